/*
 * Sets the shared circular gauge up as a 0 to 120 dial with one big hand, entirely through
 * inherited setters, and publishes the property table that goes with it.
 */
#include "instruments/OvCircularSpeedometer.h"

#include "instruments/OvCircularFamilyHelpers.h"
#include "platform/core/Guards.h"

namespace ov {

using namespace circular;

void TOvCircularSpeedometer::PublishProperties(TPropertyBuilder<TOvCircularSpeedometer>& B) {
  using C = TOvCircularSpeedometer;
  B.Enum("Decoration", &C::GetDecoration, &C::SetDecoration, dcFuelTank);
  RunTimeOnly(B, {"Time", "LittleHandColor", "ThinHandColor"});
}

TOvCircularSpeedometer::TOvCircularSpeedometer(TComponent* AOwner) : TOvCustomCircularGauge(AOwner) {
  SetDecoration(dcFuelTank);
  TUpdateGuard Update(this);
  SetHands({ghBig});
  // Copied after the setter has run, so the default matches what the gauge holds.
  FDefaultHands = FHands;
  SetStartAngle(240);
  SetStopAngle(470);
  SetMin(0);
  FDefaultMin = FMin;
  SetMax(120);
  FDefaultMax = FMax;
  SetMajorMarkers(10);
}

}  // namespace ov
