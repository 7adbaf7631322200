#pragma once
// TOvCircularCompass: a heading on CircularGaugeSVG, shown in one of three ways (Rotate): the
// needle (BigHand) turns over a still card, the ticks and letters (MarkersAndLabels) turn
// under a still needle, or the whole card with its rose (Dial) turns. The part that turns is
// the active element of the layer cache, so a heading change redraws only it. Angle is the
// gauge's Value on a 0..360 full-circle scale; Degrees, Minutes and Seconds split it.

#include "instruments/OvCircularGauge.h"
#include "instruments/OvCompassRotation.h"

namespace ov {

class TOvCircularCompass : public TOvCustomCircularGauge {
  OV_CLASS(TOvCircularCompass, TOvCustomCircularGauge)

 public:
  static void PublishProperties(TPropertyBuilder<TOvCircularCompass>& B);

  explicit TOvCircularCompass(TComponent* AOwner);

  void LoadFromResource(const std::string& ResName) override;

  // The heading in degrees (the gauge's value, limited to Min..Max, 0..360 by default).
  float GetAngle() const { return FValue; }
  void SetAngle(float Value) { SetValue(Value); }
  void SetAngle(int aDegrees, int aMinutes, float aSeconds);
  // Whole degrees (toward zero); a write keeps the fraction.
  int GetDegrees() const;
  void SetDegrees(int Value);
  int GetMinutes() const;
  void SetMinutes(int Value);
  float GetSeconds() const;
  void SetSeconds(float Value);

  TCompassMovablePart GetRotate() const { return FRotate; }
  // The old moving part returns to north before the new one takes the heading.
  void SetRotate(TCompassMovablePart Value);

  // Turns the part Rotate names to the heading.
  void ApplyValue() override;
  // The letters keep their text: only the label elements are rebuilt.
  void GenerateLabels() override { GenerateMeasurementLabels(); }

 protected:
  TCompassMovablePart FRotate = cmpFaceNRose;

 private:
  // The element Rotate turns (nullptr when the template lacks it).
  TSVGGraphicElement* MovingPart(TCompassMovablePart Part) const;
};

}  // namespace ov
