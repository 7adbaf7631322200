#pragma once
// TOvCircularClock: the circular gauge as a clock, the time of day on the hour, minute and
// second hands.
//
// Base properties the family does not stream stay readable by name, but not writable, so a
// form or a clone never carries them.

#include "instruments/OvCircularGauge.h"

namespace ov {

class TOvCircularClock : public TOvCustomCircularGauge {
  OV_CLASS(TOvCircularClock, TOvCustomCircularGauge)

 public:
  static void PublishProperties(TPropertyBuilder<TOvCircularClock>& B);
  explicit TOvCircularClock(TComponent* AOwner);
  void GenerateLabels() override { GenerateMeasurementLabels(); }
  // The hands show the time whatever turned them (a scale write would point them at Value).
  void ApplyValue() override { ApplyTime(); }
};

}  // namespace ov
