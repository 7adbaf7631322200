#pragma once
// TOvCircularBarometer: the circular gauge as a barometer, air pressure from 950 to 1050 hPa on
// a 270 degree arc with one hand.
//
// Base properties the family does not stream stay readable by name, but not writable, so a
// form or a clone never carries them.

#include "instruments/OvCircularGauge.h"

namespace ov {

class TOvCircularBarometer : public TOvCustomCircularGauge {
  OV_CLASS(TOvCircularBarometer, TOvCustomCircularGauge)

 public:
  static void PublishProperties(TPropertyBuilder<TOvCircularBarometer>& B);
  explicit TOvCircularBarometer(TComponent* AOwner);
  // The inherited one, then the little and thin hands are freed (one pressure hand).
  void ApplyAll() override;
};

}  // namespace ov
