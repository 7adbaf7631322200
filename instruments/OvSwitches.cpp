#include "instruments/OvSwitches.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "svg/document/SVGElement.h"

namespace ov {

namespace {

// Rounded, limited to the int range (the scale may be set far beyond it).
int RoundToInt(double Value) {
  constexpr double Lo = std::numeric_limits<int>::min(), Hi = std::numeric_limits<int>::max();
  return int(std::clamp(std::nearbyint(Value), Lo, Hi));
}

TOvCustomCircularGauge::TParts WithoutKnobAndGlass(TOvCustomCircularGauge::TParts Parts) {
  Parts.Exclude(gpKnob);
  Parts.Exclude(gpGlass);
  return Parts;
}

// The switches turn the lever, never the template's hands: those go for good, and the lever
// (hidden in the artwork) is shown in their place.
void FreeHandsShowLever(TOvCustomCircularGauge& Gauge) {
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

}  // namespace

float PointerAngle(const TRectF& Rect, float X, float Y) {
  const double Cx = (double(Rect.Left) + Rect.Right) / 2, Cy = (double(Rect.Top) + Rect.Bottom) / 2;
  const double A = std::atan2(Y - Cy, X - Cx) * 180 / std::numbers::pi;
  // atan2 counts from 3 o'clock in -180..180; 12 o'clock is -90.
  return float(A >= -90 ? A + 90 : A + 450);
}

// --- TOvRotarySwitch

void TOvRotarySwitch::PublishProperties(TPropertyBuilder<TOvRotarySwitch>& B) {
  using C = TOvRotarySwitch;
  B.Integer("Value", &C::GetValue, static_cast<void (C::*)(int)>(&C::SetValue)).Stored(&C::IsValueStored);
  PublishScaleDefaults(B, 270, 360, 1);
  PublishRunTimeOnly(B);
  // After the scale, so that a streamed position is clamped to the streamed range.
  B.Bool("Checked", &C::GetChecked, &C::SetChecked, false);
}

TOvRotarySwitch::TOvRotarySwitch(TComponent* AOwner) : TOvCustomCircularGauge(AOwner) {
  FBigHandId = "KnobSwitch";
  BeginUpdate();
  SetParts(WithoutKnobAndGlass(GetParts()));
  SetHands({});
  FDefaultHands = {};
  SetStartAngle(270);
  SetStopAngle(360);
  TOvCustomCircularGauge::SetMin(0);
  FDefaultMin = 0;
  TOvCustomCircularGauge::SetMax(1);
  FDefaultMax = 1;
  SetMajorMarkers(1);
  SetMinorMarkers(0);
  std::string Text;
  GetDefaultLabels(Text);
  FLabels->SetText(Text);
  GetFont()->SetSize(kSwitchLabelSize);
  EndUpdate();
}

int TOvRotarySwitch::GetValue() const { return RoundToInt(FValue); }

void TOvRotarySwitch::SetValue(int Value) { TOvCustomCircularGauge::SetValue(float(Value)); }

bool TOvRotarySwitch::IsValueStored() const {
  const int V = GetValue();
  return V != 0 && V != 1;
}

void TOvRotarySwitch::ApplyAll() {
  TOvCustomCircularGauge::ApplyAll();
  FreeHandsShowLever(*this);
}

void TOvRotarySwitch::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
  TOvCustomCircularGauge::MouseUp(Button, Shift, X, Y);
  SetValue(AngleToMajorMarker(PointerAngle(GetClipRect(), X, Y)));
}

void TOvRotarySwitch::GetDefaultLabels(std::string& Text) const { Text = "Off\r\nOn"; }

// --- TOvRotaryDial

void TOvRotaryDial::PublishProperties(TPropertyBuilder<TOvRotaryDial>& B) {
  using C = TOvRotaryDial;
    B.Integer("Min", &C::GetMin, static_cast<void (C::*)(int)>(&C::SetMin));
  B.Integer("Max", &C::GetMax, static_cast<void (C::*)(int)>(&C::SetMax));
  PublishScaleDefaults(B, 225, 495, 10);
  PublishRunTimeOnly(B);
}

TOvRotaryDial::TOvRotaryDial(TComponent* AOwner) : TOvCustomCircularGauge(AOwner) {
  FBigHandId = "KnobSwitch";
  BeginUpdate();
  SetParts(WithoutKnobAndGlass(GetParts()));
  SetHands({});
  FDefaultHands = {};
  SetStartAngle(225);
  SetStopAngle(495);
  TOvCustomCircularGauge::SetMin(0);
  FDefaultMin = 0;
  TOvCustomCircularGauge::SetMax(10);
  FDefaultMax = 10;
  SetMajorMarkers(10);
  SetMinorMarkers(0);
  GetFont()->SetSize(kSwitchLabelSize);
  EndUpdate();
}

int TOvRotaryDial::GetMin() const { return RoundToInt(FMin); }

int TOvRotaryDial::GetMax() const { return RoundToInt(FMax); }

void TOvRotaryDial::ApplyAll() {
  TOvCustomCircularGauge::ApplyAll();
  FreeHandsShowLever(*this);
}

void TOvRotaryDial::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
  TOvCustomCircularGauge::MouseUp(Button, Shift, X, Y);
  SetValue(float(AngleToMajorMarker(PointerAngle(GetClipRect(), X, Y))));
}

}  // namespace ov
