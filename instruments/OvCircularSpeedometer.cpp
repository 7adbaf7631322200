#include "instruments/OvCircularSpeedometer.h"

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

void TOvCircularSpeedometer::PublishProperties(TPropertyBuilder<TOvCircularSpeedometer>& B) {
  using C = TOvCircularSpeedometer;
  B.Enum("Decoration", &C::GetDecoration, &C::SetDecoration, dcFuelTank);
  RunTimeOnly(B, {"Time", "LittleHandColor", "ThinHandColor"});
}

TOvCircularSpeedometer::TOvCircularSpeedometer(TComponent* AOwner) : TOvCustomCircularGauge(AOwner) {
  SetDecoration(dcFuelTank);
  TUpdateGuard Update(this);
  SetHands({ghBig});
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
