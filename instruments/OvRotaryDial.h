#pragma once
// TOvRotaryDial: a dial from 0 to 10 on a 270-degree arc over CircularGaugeSVG, turned like the
// rotary switch (the lever, no hands; a mouse release picks the nearest major tick).

#include "instruments/OvCircularGauge.h"
#include "instruments/OvRotaryHelpers.h"

namespace ov {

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
