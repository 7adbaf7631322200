/*
 * Sets up a one-handed pressure scale through the base setters and removes the two surplus hands
 * each time the template is applied.
 */
#include "instruments/OvCircularBarometer.h"

#include "instruments/OvCircularFamilyHelpers.h"
#include "platform/core/Guards.h"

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
  // Defaults are copied from the fields after the setters ran, so they match what was really
  // stored.
  FDefaultHands = FHands;
  SetStartAngle(225);
  // 135 plus a full turn: the stop stays above the start, and the arc runs through 360 at the top.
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
