/*
 * Defines six gauges that differ from the shared circular gauge in their defaults, their published
 * properties and a few overrides. Most constructors configure the base through its setters and
 * then copy the resulting fields into the matching defaults. The barometer and the calendar free
 * their surplus hands after the inherited ApplyAll. The altimeter and the calendar work out hand
 * angles on their own, from remainders and from the date. The calendar also remembers in FRingDays
 * how many day ticks it last drew, so that a month of another length rebuilds the ring.
 */
#include "instruments/OvCircularFamilies.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/Guards.h"
#include "svg/geometry/OvPathData.h"
#include "svg/values/SVGRecords.h"

namespace ov {

namespace {

using G = TOvCustomCircularGauge;

// Republishes base properties the family does not stream with a getter only: still readable
// by name, never written to a form or a clone.
template <class C>
void RunTimeOnly(TPropertyBuilder<C>& B, std::initializer_list<std::string_view> Names) {
  // A name outside this list is skipped without an error, so another read-only property needs its
  // own branch here.
  for (std::string_view N : Names) {
    if (N == "Value") B.Float("Value", &G::GetValue);
    else if (N == "Min") B.Float("Min", &G::GetMin);
    else if (N == "Max") B.Float("Max", &G::GetMax);
    else if (N == "StartAngle") B.Integer("StartAngle", &G::GetStartAngle);
    else if (N == "StopAngle") B.Integer("StopAngle", &G::GetStopAngle);
    else if (N == "MajorMarkers") B.Integer("MajorMarkers", &G::GetMajorMarkers);
    else if (N == "MinorMarkers") B.Integer("MinorMarkers", &G::GetMinorMarkers);
    else if (N == "Hands") B.Set("Hands", &G::GetHands);
    else if (N == "Time") B.DateTime("Time", &G::GetTime);
    else if (N == "LittleHandColor") B.Color("LittleHandColor", &G::GetLittleHandColor);
    else if (N == "ThinHandColor") B.Color("ThinHandColor", &G::GetThinHandColor);
  }
}

// Frees the element Id (it leaves its parent and the id table); nothing when it is missing.
void FreeElement(const TOvSVGCustomInstrument& I, const std::string& Id) {
  TSVGElement* Element = nullptr;
  if (I.TryGetElement(Id, Element)) delete Element;
}

// The remainder of the whole part of V by N, as a share of N (0 <= share < 1 for V >= 0).
double TurnOf(double V, double N) { return std::fmod(std::trunc(V), N) / N; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TOvCircularSpeedometer

void TOvCircularSpeedometer::PublishProperties(TPropertyBuilder<TOvCircularSpeedometer>& B) {
  using C = TOvCircularSpeedometer;
  // The last argument repeats the decoration set in the constructor; change both together, or the
  // published default no longer describes a new instance.
  B.Enum("Decoration", &C::GetDecoration, &C::SetDecoration, dcFuelTank);
  RunTimeOnly(B, {"Time", "LittleHandColor", "ThinHandColor"});
}

TOvCircularSpeedometer::TOvCircularSpeedometer(TComponent* AOwner) : TOvCustomCircularGauge(AOwner) {
  SetDecoration(dcFuelTank);
  TUpdateGuard Update(this);
  SetHands({ghBig});
  // Taken from the field after the setter, so the default equals what was stored.
  FDefaultHands = FHands;
  SetStartAngle(240);
  // 110 plus a full turn: the stop stays above the start, which gives a sweep of 470 - 240 = 230
  // degrees over the top of the dial.
  SetStopAngle(470);
  SetMin(0);
  FDefaultMin = FMin;
  SetMax(120);
  FDefaultMax = FMax;
  SetMajorMarkers(10);
}

// ---------------------------------------------------------------------------------------------
// TOvCircularBarometer

void TOvCircularBarometer::PublishProperties(TPropertyBuilder<TOvCircularBarometer>& B) {
  using C = TOvCircularBarometer;
  // The default of 10 has to agree with SetMajorMarkers(10) in the constructor.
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
  // 495 - 225 = 270 degrees of arc, leaving a quarter of the circle open at the bottom.
  SetStopAngle(495);
  SetMin(950);
  FDefaultMin = FMin;
  SetMax(1050);
  FDefaultMax = FMax;
  SetMajorMarkers(10);
  FFont->SetSize(8);
}

void TOvCircularBarometer::ApplyAll() {
  // The inherited pass goes first, while the template's hands are still there. A repeated call
  // finds neither id and frees nothing.
  TOvCustomCircularGauge::ApplyAll();
  FreeElement(*this, "LittleHand");
  FreeElement(*this, "ThinHand");
}

// ---------------------------------------------------------------------------------------------
// TOvCircularAltimeter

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
  // The value can grow freely because the hands wrap; the scale's end plays no part in their
  // angles.
  SetMax(FLT_MAX);
  SetMajorMarkers(10);
}

void TOvCircularAltimeter::GenerateLabels() {
  const int Count = LabelCount();
  TUpdateGuard Update(FLabels.get());
  FLabels->Clear();
  // The label is the tick's index, not a share of the range: with Max at FLT_MAX, labels computed
  // from the scale would be unreadable.
  for (int k = 0; k < Count; ++k) FLabels->Add(FormatFloat(FFormatStr, k));
}

void TOvCircularAltimeter::HandAngles(float Value, float& Thin, float& Big, float& Little) {
  // For 27450 the thin hand gets 450/1000 of a turn (162 degrees), the big hand 7450/10000 (268.2)
  // and the little hand 27450/100000 (98.82). TurnOf drops the fraction of a foot first.
  Thin = float(TurnOf(Value, 1000) * 360);
  Big = float(TurnOf(Value, 10000) * 360);
  // At exactly 1000000 the remainder is already 0, the same position as 360, so the hand does not
  // jump when the limit is passed.
  Little = Value > 1000000 ? 360.0f : float(TurnOf(Value, 100000) * 360);
}

void TOvCircularAltimeter::ApplyValue() {
  float Thin = 0, Big = 0, Little = 0;
  HandAngles(FValue, Thin, Big, Little);
  {
    // The inner scope groups the three rotations and closes the update before Repaint is called.
    TUpdateGuard Update(FSVG.get());
    RotateHand("ThinHand", Thin);
    RotateHand(FBigHandId, Big);
    RotateHand("LittleHand", Little);
  }
  Repaint();
}

// ---------------------------------------------------------------------------------------------
// TOvCircularFuelGauge

void TOvCircularFuelGauge::PublishProperties(TPropertyBuilder<TOvCircularFuelGauge>& B) {
  using C = TOvCircularFuelGauge;
  // These three defaults mirror the constructor's decoration and marker counts and must change
  // with them.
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
  // The sweep is 460 - 260 = 200 degrees, centred on 360 at the top.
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
  // While the base constructor runs, a call to GetDefaultLabels cannot reach this class's version,
  // so the text is set here.
  GetDefaultLabels(Text);
  FLabels->SetText(Text);
  FFont->SetSize(12);
}

// Five lines: E, three empty ones and F. The empty lines hold the places in between; without them
// F would move up to the second label.
void TOvCircularFuelGauge::GetDefaultLabels(std::string& Text) const { Text = "E\r\n\r\n\r\n\r\nF"; }

// ---------------------------------------------------------------------------------------------
// TOvCircularClock

void TOvCircularClock::PublishProperties(TPropertyBuilder<TOvCircularClock>& B) {
  RunTimeOnly(B, {"Value", "Min", "Max", "StartAngle", "StopAngle", "MajorMarkers", "MinorMarkers"});
}

TOvCircularClock::TOvCircularClock(TComponent* AOwner) : TOvCustomCircularGauge(AOwner) {}

// ---------------------------------------------------------------------------------------------
// TOvAnalogCalendar

void TOvAnalogCalendar::PublishProperties(TPropertyBuilder<TOvAnalogCalendar>& B) {
  using C = TOvAnalogCalendar;
  TParts Parts = AllParts;
  // The same part is excluded in the constructor, so the published default matches a new calendar.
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
  // Day 0 becomes 1, and 400 becomes 365 or 366 depending on the year already set.
  const int D = Value == 0 ? 1 : std::min<int>(Value, Days);
  TDateTime NewYear = 0;
  // If the year cannot be encoded, the date stays as it was.
  if (!TryEncodeDate(Year, 1, 1, NewYear)) return;
  // Whole units of TDateTime are days and January 1 is day 1, hence D - 1. Day 60 is February 29
  // in a leap year and March 1 in others.
  SetTime(NewYear + (D - 1));
}

void TOvAnalogCalendar::ApplyAll() {
  TOvCustomCircularGauge::ApplyAll();
  FreeElement(*this, "LittleHand");
  FreeElement(*this, "ThinHand");
}

void TOvAnalogCalendar::GenerateMarkers() {
  TUpdateGuard Update(FSVG.get());
  // Recorded even when the day ring is switched off; otherwise ApplyTime would see a difference on
  // each call and rebuild again.
  FRingDays = DaysInMonth(FTime);
  // FMinorMarkers acts only as a switch here: above 0 the ring gets one tick per day, whatever its
  // number.
  RebuildRing("SmallMarkers", *FMinorMarkerPath, FMinorMarkers > 0 ? FRingDays : 0);
  RebuildRing("BigMarkers", *FMajorMarkerPath, FMajorMarkers);
}

void TOvAnalogCalendar::ApplyTime() {
  int Year = 0, Month = 0, Day = 0;
  DecodeDate(FTime, Year, Month, Day);
  const int Days = DaysInAMonth(Year, Month);
  // Going from January to February changes 31 to 28 or 29 and rebuilds the rings; July to August
  // does not. With an empty document there is nothing to rebuild, and FRingDays keeps its old
  // value.
  if (Days != FRingDays && FSVG->GetCount() > 0) {
    GenerateMarkers();
    // The cached drawing still shows the old number of ticks.
    InvalidateBuffers();
  }
  // The casts matter: an integer division would give 0 until the last day of the month.
  const float Share = float(Day) / float(Days);
  {
    TUpdateGuard Update(FSVG.get());
    RotateHand("LittleHand", Share * 360);
    // April 15 has a share of 15/30 = 0.5, so the hand stands at (0.5 + 3) / 12 * 360 = 105
    // degrees. December 31 gives a full 360.
    RotateHand("BigHand", (Share + float(Month - 1)) / 12 * 360);
  }
  Repaint();
}

}  // namespace ov
