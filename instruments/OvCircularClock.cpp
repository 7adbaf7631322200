#include "instruments/OvCircularClock.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "instruments/OvCircularFamilyHelpers.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/Guards.h"
#include "svg/geometry/OvPathData.h"
#include "svg/values/SVGRecords.h"

namespace ov {

using namespace circular;

void TOvCircularClock::PublishProperties(TPropertyBuilder<TOvCircularClock>& B) {
  RunTimeOnly(B, {"Value", "Min", "Max", "StartAngle", "StopAngle", "MajorMarkers", "MinorMarkers"});
}

TOvCircularClock::TOvCircularClock(TComponent* AOwner) : TOvCustomCircularGauge(AOwner) {}

}  // namespace ov
