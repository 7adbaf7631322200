#pragma once
// The two rotary switches over CircularGaugeSVG: TOvRotarySwitch (Off/On on a quarter arc) and
// TOvRotaryDial (0 to 10 on a 270-degree arc). Neither shows hands, knob cap or glass: the
// template's three hands are freed and its KnobSwitch lever, which lies in the Hands group
// (the active element), is shown and turned instead. A mouse release sets the value to the
// major tick nearest to the pointer's angle about the control's centre; there is no dragging.

#include "instruments/OvCircularGauge.h"

namespace ov {

// The label size of both switches (the template's own labels are larger).
constexpr float kSwitchLabelSize = 8;

// The pointer angle about the centre of Rect, in degrees clockwise from 12 o'clock (0..360).
float PointerAngle(const TRectF& Rect, float X, float Y);

class TOvRotarySwitch : public TOvCustomCircularGauge {
  OV_CLASS(TOvRotarySwitch, TOvCustomCircularGauge)

 public:
  static void PublishProperties(TPropertyBuilder<TOvRotarySwitch>& B);

  explicit TOvRotarySwitch(TComponent* AOwner);

  // The position as a whole number (0 off, 1 on with the default scale). Streamed only when
  // Checked cannot tell it (a switch with more positions).
  int GetValue() const;
  void SetValue(int Value);
  bool IsValueStored() const;
  bool GetChecked() const { return GetValue() == 1; }
  void SetChecked(bool Value) { SetValue(Value ? 1 : 0); }

  void ApplyAll() override;
  // The labels keep their text: only the label elements are rebuilt.
  void GenerateLabels() override { GenerateMeasurementLabels(); }
  // The release point picks the nearest major tick.
  void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;

 protected:
  // "Off" and "On".
  void GetDefaultLabels(std::string& Text) const override;
};

class TOvRotaryDial : public TOvCustomCircularGauge {
  OV_CLASS(TOvRotaryDial, TOvCustomCircularGauge)

 public:
  static void PublishProperties(TPropertyBuilder<TOvRotaryDial>& B);

  explicit TOvRotaryDial(TComponent* AOwner);

  // The scale ends as whole numbers.
  int GetMin() const;
  void SetMin(int Value) { TOvCustomCircularGauge::SetMin(float(Value)); }
  int GetMax() const;
  void SetMax(int Value) { TOvCustomCircularGauge::SetMax(float(Value)); }

  void ApplyAll() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
};

}  // namespace ov
