/*
 * Sets a circular gauge up as a knob from 0 to 10: the constructor fixes the scale, ApplyAll swaps
 * the hands for the lever, and a mouse release becomes a new value.
 */
#include "instruments/OvRotaryDial.h"

#include "instruments/OvRotaryHelpers.h"

namespace ov {

using namespace rotary;

void TOvRotaryDial::PublishProperties(TPropertyBuilder<TOvRotaryDial>& B) {
  using C = TOvRotaryDial;
    B.Integer("Min", &C::GetMin, static_cast<void (C::*)(int)>(&C::SetMin));
  B.Integer("Max", &C::GetMax, static_cast<void (C::*)(int)>(&C::SetMax));
  // Must match the constructor's 225, 495 and 10: change both together.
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
  // 495 - 225 = 270 degrees over ten steps: one unit every 27 degrees.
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
  // Button is not tested; a release straight right of the centre gives 90 degrees.
  SetValue(float(AngleToMajorMarker(PointerAngle(GetClipRect(), X, Y))));
}

}  // namespace ov
