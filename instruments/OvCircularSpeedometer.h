#pragma once
// TOvCircularSpeedometer: the circular gauge as a speedometer, a speed on a 230 degree arc
// (0..120, ten major ticks).
//
// Base properties the family does not stream stay readable by name, but not writable, so a
// form or a clone never carries them.

#include "instruments/OvCircularGauge.h"

namespace ov {

class TOvCircularSpeedometer : public TOvCustomCircularGauge {
  OV_CLASS(TOvCircularSpeedometer, TOvCustomCircularGauge)

 public:
  static void PublishProperties(TPropertyBuilder<TOvCircularSpeedometer>& B);
  explicit TOvCircularSpeedometer(TComponent* AOwner);
};

}  // namespace ov
