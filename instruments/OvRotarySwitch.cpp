/*
 * Turns a circular gauge into an Off/On lever whose position is read and written as an int.
 * Checked has no state of its own: it, SetValue and a mouse release all end in the base's value
 * setter.
 */
#include "instruments/OvRotarySwitch.h"

#include "instruments/OvRotaryHelpers.h"

namespace ov {

using namespace rotary;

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
  // While the base constructor runs, a virtual call cannot reach this class's GetDefaultLabels, so
  // the text is set here.
  GetDefaultLabels(Text);
  FLabels->SetText(Text);
  GetFont()->SetSize(kSwitchLabelSize);
  EndUpdate();
}

// A gauge value of 0.6 reads as 1, and so as checked.
int TOvRotarySwitch::GetValue() const { return RoundToInt(FValue); }

// Qualified, as a plain call would find this int overload again and recurse.
void TOvRotarySwitch::SetValue(int Value) { TOvCustomCircularGauge::SetValue(float(Value)); }

// At 2 GetChecked is false, just as at 0, so the number itself must be written.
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

}  // namespace ov
