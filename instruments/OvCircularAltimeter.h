#pragma once
// TOvCircularAltimeter: the circular gauge as an altimeter, an altitude in feet: the thin hand
// shows hundreds, the big hand thousands, the little hand tens of thousands (the scale angle is
// not used).
//
// Base properties the family does not stream stay readable by name, but not writable, so a
// form or a clone never carries them.

#include "instruments/OvCircularGauge.h"

namespace ov {

class TOvCircularAltimeter : public TOvCustomCircularGauge {
  OV_CLASS(TOvCircularAltimeter, TOvCustomCircularGauge)

 public:
  static void PublishProperties(TPropertyBuilder<TOvCircularAltimeter>& B);
  explicit TOvCircularAltimeter(TComponent* AOwner);
  // Labels "0" .. count - 1 (thousands of feet on the ten-tick dial).
  void GenerateLabels() override;
  // Each hand turns once per 1000, 10000 and 100000 feet; above 1,000,000 the little hand
  // stays at 12 o'clock.
  void ApplyValue() override;
  // Where the hands point for a value, in degrees (as ApplyValue turns them).
  static void HandAngles(float Value, float& Thin, float& Big, float& Little);
};

}  // namespace ov
