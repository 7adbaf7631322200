/*
 * Shows a heading by turning one of three template elements, with the heading itself kept as the
 * gauge's value. Angle writes, whole or split into degrees, minutes and seconds, all end in
 * SetValue. ApplyValue turns only the part that FRotate names, so code that changes FRotate must
 * first deal with the part it leaves behind. The active SVG element has to follow FRotate too,
 * which loading and SetRotate take care of.
 */
#include "instruments/OvCircularCompass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Guards.h"
#include "svg/document/SVGDocument.h"

namespace ov {

namespace {

// Toward zero, limited to the int range (Max may be set far beyond a compass's 360).
int TruncToInt(double Value) {
  // Both int limits are exact in a double. Without the clamp, converting a value beyond them to
  // int would be undefined behavior.
  constexpr double Lo = std::numeric_limits<int>::min(), Hi = std::numeric_limits<int>::max();
  return int(std::clamp(std::trunc(Value), Lo, Hi));
}

}  // namespace

void TOvCircularCompass::PublishProperties(TPropertyBuilder<TOvCircularCompass>& B) {
  using C = TOvCircularCompass;
  B.Enum("Decoration", &C::GetDecoration, &C::SetDecoration, dcStar);
  // The scale and the clock's properties stay usable at run time but are not streamed: the
  // heading is Angle on a fixed compass card.
  B.Float("Value", &C::GetValue, &C::SetValue).Stored(false);
  B.Float("Min", &C::GetMin, &C::SetMin).Stored(false);
  B.Float("Max", &C::GetMax, &C::SetMax).Stored(false);
  B.Integer("StartAngle", &C::GetStartAngle, &C::SetStartAngle).Stored(false);
  B.Integer("StopAngle", &C::GetStopAngle, &C::SetStopAngle).Stored(false);
  B.Integer("MajorMarkers", &C::GetMajorMarkers, &C::SetMajorMarkers).Stored(false);
  B.Integer("MinorMarkers", &C::GetMinorMarkers, &C::SetMinorMarkers).Stored(false);
  B.DateTime("Time", &C::GetTime, &C::SetTime).Stored(false);
  B.Color("LittleHandColor", &C::GetLittleHandColor, &C::SetLittleHandColor).Stored(false);
  B.Color("ThinHandColor", &C::GetThinHandColor, &C::SetThinHandColor).Stored(false);
  B.Enum("Rotate", &C::GetRotate, &C::SetRotate, cmpFaceNRose);
  // The cast picks the float overload of SetAngle over the one that takes three arguments.
  B.Float("Angle", &C::GetAngle, static_cast<void (C::*)(float)>(&C::SetAngle), 0.0);
  // Degrees, Minutes and Seconds are derived from the same value as Angle, so storing Angle alone
  // keeps the heading.
  B.Integer("Degrees", &C::GetDegrees, &C::SetDegrees).Stored(false);
  B.Integer("Minutes", &C::GetMinutes, &C::SetMinutes).Stored(false);
  B.Float("Seconds", &C::GetSeconds, &C::SetSeconds).Stored(false);
}

TOvCircularCompass::TOvCircularCompass(TComponent* AOwner) : TOvCustomCircularGauge(AOwner) {
  BeginUpdate();
  FLabels->SetText("N\r\nE\r\nS\r\nW");
  SetHands({ghBig});
  FDefaultHands = {ghBig};
  SetMax(360);
  SetDecoration(dcStar);
  SetMajorMarkers(4);
  SetMinorMarkers(3);
  FRotate = cmpFaceNRose;
  EndUpdate();
}

// The part is the index into kIds, so the ids must stay in the order of the enum's values. A part
// out of range gives nullptr, like a missing element.
TSVGGraphicElement* TOvCircularCompass::MovingPart(TCompassMovablePart Part) const {
  static const char* const kIds[] = {"Hands", "MarkersAndLabels", "Dial"};
  TSVGGraphicElement* Element = nullptr;
  if (size_t(Part) >= std::size(kIds) || !TryGetElement(kIds[Part], Element)) return nullptr;
  return Element;
}

void TOvCircularCompass::LoadFromResource(const std::string& ResName) {
  TOvCustomCircularGauge::LoadFromResource(ResName);
  // The needle points at the heading (north at rest) while a card is what turns.
  TSVGGraphicElement* Hands = nullptr;
  if (TryGetElement("Hands", Hands)) {
    // FRotate is borrowed for one ApplyValue call so that the big hand turns. Both exits restore
    // it, or an exception would leave the compass in needle mode.
    const TCompassMovablePart Kept = FRotate;
    FRotate = cmpNeedle;
    try {
      ApplyValue();
    } catch (...) {
      FRotate = Kept;
      throw;
    }
    FRotate = Kept;
  }
  if (TSVGGraphicElement* Part = MovingPart(FRotate)) SetActiveSVGElement(Part);
}

void TOvCircularCompass::ApplyValue() {
  const float A = ValueToAngle(FValue);
  {
    TUpdateGuard Update(FSVG.get());
    // An angle that is NaN or infinite turns nothing: the part keeps its last rotation.
    if (std::isfinite(A)) {
      // RotateHand adds a quarter turn for the left-pointing hands: the cards are drawn upright.
      switch (FRotate) {
        case cmpNeedle: RotateHand(FBigHandId, A); break;
        // With A at 30 the card is given -60, and the quarter turn added by RotateHand brings it
        // to 30.
        case cmpFace: RotateHand("MarkersAndLabels", A - 90); break;
        case cmpFaceNRose: RotateHand("Dial", A - 90); break;
      }
    }
  }
  Repaint();
}

void TOvCircularCompass::SetRotate(TCompassMovablePart Value) {
  if (Value == FRotate || size_t(Value) > size_t(cmpFaceNRose)) return;
  // The heading is saved first because the reset to 0 overwrites it. The reset must come before
  // FRotate changes, since afterwards ApplyValue no longer reaches the old part.
  const float Kept = GetAngle();
  SetAngle(0.0f);
  FRotate = Value;
  SetActiveSVGElement(MovingPart(FRotate));
  InvalidateBuffers();
  SetAngle(Kept);
  Repaint();
}

void TOvCircularCompass::SetAngle(int aDegrees, int aMinutes, float aSeconds) {
  // 12 degrees, 30 minutes and 36 seconds give 12 + 0.5 + 0.01 = 12.51. The divisors are doubles;
  // an integer 30 / 60 would be 0.
  SetAngle(float(aDegrees + aMinutes / 60.0 + aSeconds / 3600.0));
}

int TOvCircularCompass::GetDegrees() const { return TruncToInt(FValue); }

void TOvCircularCompass::SetDegrees(int Value) { SetAngle(float(FValue - std::trunc(FValue) + Value)); }

// For 12.51 the remainder 0.51 * 60 = 30.6 gives 30 minutes, and GetSeconds turns the 0.01 degree
// left over into about 36 seconds.
int TOvCircularCompass::GetMinutes() const { return TruncToInt((double(FValue) - GetDegrees()) * 60.0); }

// The other two parts are read back and the sum rebuilt, so 75 minutes on 12 degrees carries over
// to 13.25.
void TOvCircularCompass::SetMinutes(int Value) { SetAngle(GetDegrees(), Value, GetSeconds()); }

float TOvCircularCompass::GetSeconds() const {
  return float((double(FValue) - GetDegrees() - GetMinutes() / 60.0) * 3600.0);
}

void TOvCircularCompass::SetSeconds(float Value) { SetAngle(GetDegrees(), GetMinutes(), Value); }

}  // namespace ov
