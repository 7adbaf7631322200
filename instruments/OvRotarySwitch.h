#pragma once
// TOvRotarySwitch: an Off/On switch on a quarter arc over CircularGaugeSVG. It shows no hands,
// knob cap or glass: the template's KnobSwitch lever is shown and turned instead, and a mouse
// release sets the value to the major tick nearest to the pointer's angle.

#include "instruments/OvCircularGauge.h"
#include "instruments/OvRotaryHelpers.h"

namespace ov {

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

}  // namespace ov
