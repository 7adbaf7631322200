/*
 * Splits one altitude over three hands by taking its remainder by 1000, 10000 and 100000, and
 * numbers the ticks by index instead of by scale value.
 */
#include "instruments/OvCircularAltimeter.h"

#include <cfloat>

#include "instruments/OvCircularFamilyHelpers.h"
#include "platform/core/Format.h"
#include "platform/core/Guards.h"

namespace ov {

using namespace circular;

void TOvCircularAltimeter::PublishProperties(TPropertyBuilder<TOvCircularAltimeter>& B) {
  RunTimeOnly(B, {"Min", "Max", "Time"});
}

TOvCircularAltimeter::TOvCircularAltimeter(TComponent* AOwner) : TOvCustomCircularGauge(AOwner) {
  TUpdateGuard Update(this);
  SetCaption("Altimeter");
  FDefaultCaption = FCaption;
  SetDetailText("Feet");
  FDefaultDetailText = FDetailText;
  SetMin(0);
  // No practical upper end: the hands wrap by remainder, so their angles need no range.
  SetMax(FLT_MAX);
  SetMajorMarkers(10);
}

void TOvCircularAltimeter::GenerateLabels() {
  const int Count = LabelCount();
  TUpdateGuard Update(FLabels.get());
  FLabels->Clear();
  for (int k = 0; k < Count; ++k) FLabels->Add(FormatFloat(FFormatStr, k));
}

// For 12345 the thin hand gets 345/1000 of a turn (124.2 degrees), the big hand 2345/10000 (84.42)
// and the little hand 12345/100000 (44.442).
void TOvCircularAltimeter::HandAngles(float Value, float& Thin, float& Big, float& Little) {
  Thin = float(TurnOf(Value, 1000) * 360);
  Big = float(TurnOf(Value, 10000) * 360);
  Little = Value > 1000000 ? 360.0f : float(TurnOf(Value, 100000) * 360);
}

void TOvCircularAltimeter::ApplyValue() {
  float Thin = 0, Big = 0, Little = 0;
  HandAngles(FValue, Thin, Big, Little);
  {
    TUpdateGuard Update(FSVG.get());
    RotateHand("ThinHand", Thin);
    RotateHand(FBigHandId, Big);
    RotateHand("LittleHand", Little);
  }
  Repaint();
}

}  // namespace ov
