/*
 * Publishes the value and scale with getters only, because the time, not the scale, places the
 * hands here.
 */
#include "instruments/OvCircularClock.h"

#include "instruments/OvCircularFamilyHelpers.h"

namespace ov {

using namespace circular;

void TOvCircularClock::PublishProperties(TPropertyBuilder<TOvCircularClock>& B) {
  RunTimeOnly(B, {"Value", "Min", "Max", "StartAngle", "StopAngle", "MajorMarkers", "MinorMarkers"});
}

TOvCircularClock::TOvCircularClock(TComponent* AOwner) : TOvCustomCircularGauge(AOwner) {}

}  // namespace ov
