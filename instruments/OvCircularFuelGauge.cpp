/*
 * Sets up the circular gauge as a fuel gauge: one hand, a range of 0 to 100 and an arc of 200
 * degrees from 260 to 460, with fixed label texts in place of generated numbers.
 */
#include "instruments/OvCircularFuelGauge.h"

#include "instruments/OvCircularFamilyHelpers.h"
#include "platform/core/Guards.h"

namespace ov {

using namespace circular;

void TOvCircularFuelGauge::PublishProperties(TPropertyBuilder<TOvCircularFuelGauge>& B) {
  using C = TOvCircularFuelGauge;
  B.Enum("Decoration", &C::GetDecoration, &C::SetDecoration, dcFuelTank);
  B.Integer("MajorMarkers", &C::GetMajorMarkers, &C::SetMajorMarkers, 4);
  B.Integer("MinorMarkers", &C::GetMinorMarkers, &C::SetMinorMarkers, 0);
  RunTimeOnly(B, {"Hands", "Time", "LittleHandColor", "ThinHandColor"});
}

TOvCircularFuelGauge::TOvCircularFuelGauge(TComponent* AOwner) : TOvCustomCircularGauge(AOwner) {
  SetDecoration(dcFuelTank);
  TUpdateGuard Update(this);
  SetHands({ghBig});
  FDefaultHands = FHands;
  SetStartAngle(260);
  SetStopAngle(460);
  SetMin(0);
  SetMax(100);
  FDefaultMin = FMin;
  FDefaultMax = FMax;
  SetMajorMarkers(4);
  SetMinorMarkers(0);
  SetCaption("Fuel");
  FDefaultCaption = FCaption;
  std::string Text;
  // The base constructor could only reach its own version and filled the list with Roman numerals,
  // so the five lines are loaded here.
  GetDefaultLabels(Text);
  FLabels->SetText(Text);
  FFont->SetSize(12);
}

void TOvCircularFuelGauge::GetDefaultLabels(std::string& Text) const { Text = "E\r\n\r\n\r\n\r\nF"; }

}  // namespace ov
