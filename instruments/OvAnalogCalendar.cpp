/*
 * Turns a circular gauge into a year dial whose big hand goes round once in twelve months, moving
 * within a month by the day. The date lives in the inherited time, and setting the day of the year
 * goes through SetTime. Building the markers records the month's length, which ApplyTime compares
 * to see when the ring is out of date.
 */
#include "instruments/OvAnalogCalendar.h"

#include <algorithm>

#include "instruments/OvCircularFamilyHelpers.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guards.h"

namespace ov {

using namespace circular;

void TOvAnalogCalendar::PublishProperties(TPropertyBuilder<TOvAnalogCalendar>& B) {
  using C = TOvAnalogCalendar;
  // Has to match the parts the constructor sets, since this is the published default.
  TParts Parts = AllParts;
  Parts.Exclude(gpMinorMarkers);
  B.Set("Parts", &C::GetParts, &C::SetParts, Parts);
  RunTimeOnly(B, {"Value", "Min", "Max", "StartAngle", "StopAngle", "MajorMarkers", "MinorMarkers", "Hands",
                  "LittleHandColor", "ThinHandColor"});
  // After Time: the day moves the time to midnight of that day.
  B.Integer("DayOfYear", &C::GetDayOfYear, &C::SetDayOfYear);
}

TOvAnalogCalendar::TOvAnalogCalendar(TComponent* AOwner) : TOvCustomCircularGauge(AOwner) {
  FLabels->SetText("Jan\r\nFeb\r\nMar\r\nApr\r\nMay\r\nJun\r\nJul\r\nAug\r\nSep\r\nOct\r\nNov\r\nDec");
  SetHands({ghBig});
  FDefaultHands = FHands;
  TParts Parts = FParts;
  Parts.Exclude(gpMinorMarkers);
  SetParts(Parts);
}

uint16_t TOvAnalogCalendar::GetDayOfYear() const { return uint16_t(DayOfYear(FTime)); }

void TOvAnalogCalendar::SetDayOfYear(uint16_t Value) {
  int Year = 0, Month = 0, Day = 0;
  DecodeDate(FTime, Year, Month, Day);
  const int Days = DaysInAYear(Year);
  // Clamps to the year: 0 becomes 1, and 366 in a 365-day year becomes 365.
  const int D = Value == 0 ? 1 : std::min<int>(Value, Days);
  TDateTime NewYear = 0;
  if (!TryEncodeDate(Year, 1, 1, NewYear)) return;
  SetTime(NewYear + (D - 1));
}

void TOvAnalogCalendar::ApplyAll() {
  TOvCustomCircularGauge::ApplyAll();
  // Runs after the base class, which would otherwise leave these two hands in place.
  FreeElement(*this, "LittleHand");
  FreeElement(*this, "ThinHand");
}

void TOvAnalogCalendar::GenerateMarkers() {
  TUpdateGuard Update(FSVG.get());
  FRingDays = DaysInMonth(FTime);
  RebuildRing("SmallMarkers", *FMinorMarkerPath, FMinorMarkers > 0 ? FRingDays : 0);
  RebuildRing("BigMarkers", *FMajorMarkerPath, FMajorMarkers);
}

void TOvAnalogCalendar::ApplyTime() {
  int Year = 0, Month = 0, Day = 0;
  DecodeDate(FTime, Year, Month, Day);
  const int Days = DaysInAMonth(Year, Month);
  // Rebuilds only when the month's length changes, as from March (31) to April (30).
  if (Days != FRingDays && FSVG->GetCount() > 0) {
    GenerateMarkers();
    InvalidateBuffers();
  }
  const float Share = float(Day) / float(Days);
  {
    TUpdateGuard Update(FSVG.get());
    RotateHand("LittleHand", Share * 360);
    // For 15 June, Share is 15 / 30 = 0.5 and the angle (0.5 + 5) / 12 * 360 = 165 degrees. 31
    // December gives a full 360.
    RotateHand("BigHand", (Share + float(Month - 1)) / 12 * 360);
  }
  Repaint();
}

}  // namespace ov
