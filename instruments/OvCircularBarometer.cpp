#include "instruments/OvCircularBarometer.h"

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

void TOvCircularBarometer::PublishProperties(TPropertyBuilder<TOvCircularBarometer>& B) {
  using C = TOvCircularBarometer;
  B.Integer("MajorMarkers", &C::GetMajorMarkers, &C::SetMajorMarkers, 10);
  RunTimeOnly(B, {"Hands", "Time", "LittleHandColor", "ThinHandColor"});
}

TOvCircularBarometer::TOvCircularBarometer(TComponent* AOwner) : TOvCustomCircularGauge(AOwner) {
  TUpdateGuard Update(this);
  SetCaption("Barometer");
  FDefaultCaption = FCaption;
  SetDetailText("hPa");
  FDefaultDetailText = FDetailText;
  SetHands({ghBig});
  FDefaultHands = FHands;
  SetStartAngle(225);
  SetStopAngle(495);
  SetMin(950);
  FDefaultMin = FMin;
  SetMax(1050);
  FDefaultMax = FMax;
  SetMajorMarkers(10);
  FFont->SetSize(8);
}

void TOvCircularBarometer::ApplyAll() {
  TOvCustomCircularGauge::ApplyAll();
  FreeElement(*this, "LittleHand");
  FreeElement(*this, "ThinHand");
}

}  // namespace ov
