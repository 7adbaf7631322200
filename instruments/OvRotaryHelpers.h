#pragma once
// What the two rotary switches share: their label size and the pointer's angle, and (in
// ov::rotary) whole-number rounding, the parts they never show, the lever in place of the hands
// and the properties they publish alike.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "instruments/OvCircularGauge.h"
#include "svg/document/SVGElement.h"

namespace ov {

// The label size of both switches (the template's own labels are larger).
inline constexpr float kSwitchLabelSize = 8;

// The pointer angle about the centre of Rect, in degrees clockwise from 12 o'clock (0..360).
inline float PointerAngle(const TRectF& Rect, float X, float Y) {
  const double Cx = (double(Rect.Left) + Rect.Right) / 2, Cy = (double(Rect.Top) + Rect.Bottom) / 2;
  const double A = std::atan2(Y - Cy, X - Cx) * 180 / std::numbers::pi;
  // atan2 counts from 3 o'clock in -180..180; 12 o'clock is -90.
  return float(A >= -90 ? A + 90 : A + 450);
}

}  // namespace ov

namespace ov::rotary {

// Rounded, limited to the int range (the scale may be set far beyond it).
inline int RoundToInt(double Value) {
  constexpr double Lo = std::numeric_limits<int>::min(), Hi = std::numeric_limits<int>::max();
  return int(std::clamp(std::nearbyint(Value), Lo, Hi));
}

inline TOvCustomCircularGauge::TParts WithoutKnobAndGlass(TOvCustomCircularGauge::TParts Parts) {
  Parts.Exclude(gpKnob);
  Parts.Exclude(gpGlass);
  return Parts;
}

// The switches turn the lever, never the template's hands: those go for good, and the lever
// (hidden in the artwork) is shown in their place.
inline void FreeHandsShowLever(TOvCustomCircularGauge& Gauge) {
  for (const char* Id : {"LittleHand", "ThinHand", "BigHand"}) {
    TSVGGraphicElement* Hand = nullptr;
    if (Gauge.TryGetElement(Id, Hand) && Hand->GetParent()) Hand->GetParent()->GetItems().Remove(Hand);
  }
  TSVGGraphicElement* Lever = nullptr;
  if (Gauge.TryGetElement("KnobSwitch", Lever)) Lever->SetVisible(true);
}

// The declared defaults of the scale and the parts are what the constructor sets: with the
// gauge's (StartAngle 0, MinorMarkers 4, all parts) a switch given exactly those values would
// come back from a stream with the constructor's instead.
template <class C>
void PublishScaleDefaults(TPropertyBuilder<C>& B, int Start, int Stop, int Major) {
  B.Integer("StartAngle", &C::GetStartAngle, &C::SetStartAngle, Start);
  B.Integer("StopAngle", &C::GetStopAngle, &C::SetStopAngle, Stop);
  B.Integer("MajorMarkers", &C::GetMajorMarkers, &C::SetMajorMarkers, Major);
  B.Integer("MinorMarkers", &C::GetMinorMarkers, &C::SetMinorMarkers, 0);
  B.Set("Parts", &C::GetParts, &C::SetParts, WithoutKnobAndGlass(C::AllParts));
}

// Hands, time and the extra hand colours mean nothing on a switch: kept for run-time use but
// never written to a stream.
template <class C>
void PublishRunTimeOnly(TPropertyBuilder<C>& B) {
  B.Set("Hands", &C::GetHands, &C::SetHands).Stored(false);
  B.DateTime("Time", &C::GetTime, &C::SetTime).Stored(false);
  B.Color("LittleHandColor", &C::GetLittleHandColor, &C::SetLittleHandColor).Stored(false);
  B.Color("ThinHandColor", &C::GetThinHandColor, &C::SetThinHandColor).Stored(false);
}

}  // namespace ov::rotary
