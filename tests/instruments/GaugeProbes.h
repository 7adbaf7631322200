#pragma once
// What the circular gauge tests read back from a gauge's document: generated rings, hand
// angles and label texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "instruments/OvCircularGauge.h"
#include "svg/shapes/SVGShapes.h"
#include "svg/text/SVGText.h"

namespace ov::gaugeprobes {

// Subpaths of the single generated path in a ring group (-1: the group is not one path).
inline int RingTicks(TOvCustomCircularGauge& Gauge, const std::string& Id) {
  TSVGGraphicElement* Group = nullptr;
  if (!Gauge.TryGetElement(Id, Group)) return -1;
  if (Group->GetCount() == 0) return 0;
  if (Group->GetCount() != 1) return -1;
  auto* Path = dynamic_cast<TSVGPath*>(Group->GetItem(0));
  if (!Path) return -1;
  const std::string Data = Path->GetDataText();
  return int(std::count(Data.begin(), Data.end(), 'M'));
}

// Where a hand points, in degrees clockwise from 12 o'clock (0..360).
inline double HandAngle(TOvCustomCircularGauge& Gauge, const std::string& Id) {
  TSVGGraphicElement* Hand = nullptr;
  EXPECT_TRUE(Gauge.TryGetElement(Id, Hand)) << Id;
  if (!Hand) return NAN;
  const TMatrix& M = Hand->GetMatrix();
  const TPointF C = TPointF(200, 200) * M, Tip = TPointF(100, 200) * M;
  const double A = std::atan2(Tip.X - C.X, -(Tip.Y - C.Y)) * 180 / std::numbers::pi;
  return A < 0 ? A + 360 : A;
}

// Angles compared modulo a full turn.
inline ::testing::AssertionResult SameAngle(double A, double B, double Tolerance = 1e-3) {
  const double D = std::fabs(std::remainder(A - B, 360.0));
  if (D < Tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << A << " is not " << B;
}

// The texts of the generated measurement labels, in order ("?" for a label without a path).
inline std::vector<std::string> LabelTexts(TOvCustomCircularGauge& Gauge) {
  std::vector<std::string> Out;
  TSVGGraphicElement* Group = nullptr;
  if (!Gauge.TryGetElement("MeasurementLabels", Group)) return Out;
  for (int i = 0; i < Group->GetCount(); ++i) {
    auto* Path = dynamic_cast<TSVGTextPath*>(Group->GetItem(i)->GetItem(0));
    Out.push_back(Path ? Path->GetText() : "?");
  }
  return Out;
}

}  // namespace ov::gaugeprobes
