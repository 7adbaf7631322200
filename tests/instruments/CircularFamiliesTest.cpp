// Six circular gauge families: their defaults and stored rules, hands, labels, freed elements,
// the altimeter's three hands, the calendar's day ring and date hand, stream round trips
// compared in pixels, and random writes to every published property.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "instruments/InstrumentClasses.h"
#include "tests/instruments/GaugeProbes.h"
#include "instruments/OvCircularFamilies.h"
#include "platform/core/DateTime.h"
#include "platform/core/Properties.h"
#include "platform/core/Strings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/UIClasses.h"
#include "svg/document/SVGStructure.h"
#include "svg/geometry/OvPathData.h"
#include "svg/text/SVGText.h"
#include "svg/values/SVGRecords.h"

namespace ov {
namespace {

using G = TOvCustomCircularGauge;
using namespace gaugeprobes;

// The result is typed as the concrete family rather than the common base, so tests can call
// members such as SetDayOfYear without a cast.
template <class T>
std::unique_ptr<T> Make() {
  return MakeComponent<T>();
}

// Copies the list into a vector so that one EXPECT_EQ covers length, order and text, and a failure
// prints both lists.
std::vector<std::string> Lines(const TStrings& List) {
  std::vector<std::string> Out;
  for (int i = 0; i < List.GetCount(); ++i) Out.push_back(List[i]);
  return Out;
}

// Asks for the general element type, so false means that the id is gone from the document. A
// merely hidden element still counts as existing, which is how the tests tell a freed hand from
// one switched off.
bool Exists(G& Gauge, const std::string& Id) {
  TSVGElement* E = nullptr;
  return Gauge.TryGetElement(Id, E);
}

// Reads the element's own flag and ignores a hidden parent. A missing id fails the calling test
// and then yields false, so an EXPECT_FALSE on a misspelt id cannot pass unnoticed.
bool Visible(G& Gauge, const std::string& Id) {
  TSVGGraphicElement* E = nullptr;
  EXPECT_TRUE(Gauge.TryGetElement(Id, E)) << Id;
  return E && E->GetOwnVisible();
}

// The value properties a default instance writes to a stream (the control's own layout
// properties and nested objects left out).
std::set<std::string> StoredValues(const TObject& Instance) {
  // A set makes the comparison independent of the order in which a class declares its properties.
  std::set<std::string> Out;
  for (const TPropInfo* P : Instance.ClassType().Properties()) {
    // Inherited layout properties are recognised by looking the name up in TControl, so a property
    // that a family redeclares under the same name is left out too.
    if (TControl::StaticClass().FindProperty(P->Name) || P->Kind == pkPersistent) continue;
    if (P->IsStored(Instance)) Out.insert(P->Name);
  }
  return Out;
}

// To is included when the steps land on it: Numbers(0, 120, 12) gives the eleven strings "0", "12"
// up to "120". Step must be positive, or the loop does not end.
std::vector<std::string> Numbers(int From, int To, int Step) {
  std::vector<std::string> Out;
  for (int V = From; V <= To; V += Step) Out.push_back(std::to_string(V));
  return Out;
}

// --- the families' defaults

TEST(CircularFamilies, EachDefaultInstanceStoresOnlyWhatDiffersFromItsDeclaredDefaults) {
  // Stored is the complete expected set. A property that starts being stored fails the test just
  // as one that stops does, so a changed constructor default has to be matched here.
  struct TCase {
    TClass Class;
    std::set<std::string> Stored;
  };
  // Labels is absent for the fuel gauge and the clock although both start with label lines; their
  // own tests check that IsLabelsStored is false for those starting texts.
  const TCase Cases[] = {
      {&TOvCircularSpeedometer::StaticClass(), {"StartAngle", "StopAngle", "MajorMarkers", "Labels", "BigHandColor"}},
      {&TOvCircularBarometer::StaticClass(), {"StartAngle", "StopAngle", "Labels", "BigHandColor", "Value"}},
      {&TOvCircularAltimeter::StaticClass(),
       {"MajorMarkers", "Labels", "BigHandColor", "LittleHandColor", "ThinHandColor"}},
      {&TOvCircularFuelGauge::StaticClass(), {"StartAngle", "StopAngle", "BigHandColor"}},
      {&TOvCircularClock::StaticClass(), {"BigHandColor", "LittleHandColor", "ThinHandColor"}},
      {&TOvAnalogCalendar::StaticClass(), {"Labels", "BigHandColor", "DayOfYear"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Class->ClassName());
    // Created without an owner, so the unique_ptr is what destroys the instance.
    std::unique_ptr<TObject> Made(C.Class->Create(nullptr));
    EXPECT_EQ(StoredValues(*Made), C.Stored);
    bool Registered = false;
    // Registration is checked by the identity of the class object, not by its name.
    for (TClass R : InstrumentClasses()) Registered = Registered || R == C.Class;
    EXPECT_TRUE(Registered);
  }
}

TEST(CircularFamilies, PropertiesAFamilyDoesNotStreamAreReadOnlyByName) {
  // Hidden properties must still be found by name; they differ from streamed ones in IsStreamed
  // alone. A family that removed such a property altogether would fail the ASSERT before the null
  // pointer is used.
  struct TCase {
    TClass Class;
    std::vector<std::string> Hidden, Streamed;
  };
  const TCase Cases[] = {
      {&TOvCircularSpeedometer::StaticClass(), {"Time", "LittleHandColor", "ThinHandColor"},
       {"Hands", "MajorMarkers", "MinorMarkers", "StartAngle", "StopAngle", "Min", "Max", "Value"}},
      {&TOvCircularBarometer::StaticClass(), {"Hands", "Time", "LittleHandColor", "ThinHandColor"},
       {"MajorMarkers", "MinorMarkers", "StartAngle", "StopAngle", "Min", "Max", "Value"}},
      {&TOvCircularAltimeter::StaticClass(), {"Min", "Max", "Time"},
       {"Hands", "LittleHandColor", "ThinHandColor", "MajorMarkers", "StartAngle", "Value"}},
      {&TOvCircularFuelGauge::StaticClass(), {"Hands", "Time", "LittleHandColor"},
       {"MajorMarkers", "MinorMarkers", "Min", "Max", "Value"}},
      {&TOvCircularClock::StaticClass(), {"Value", "Min", "Max", "StartAngle", "StopAngle", "MajorMarkers"},
       {"Time", "Hands", "LittleHandColor", "ThinHandColor", "MajorMarker", "Labels"}},
      {&TOvAnalogCalendar::StaticClass(), {"Value", "Hands", "MinorMarkers", "ThinHandColor"},
       {"Time", "DayOfYear", "Parts", "BigHandColor"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Class->ClassName());
    for (const std::string& N : C.Hidden) {
      const TPropInfo* P = C.Class->FindProperty(N);
      ASSERT_TRUE(P) << N;
      EXPECT_FALSE(P->IsStreamed()) << N;
    }
    for (const std::string& N : C.Streamed) {
      const TPropInfo* P = C.Class->FindProperty(N);
      ASSERT_TRUE(P) << N;
      EXPECT_TRUE(P->IsStreamed()) << N;
    }
  }
}

// The scale runs from 240 degrees through 12 o'clock to 470, a sweep of 230. Value 60 of 120 is
// half of it: 240 + 115 = 355. The clamped 500 ends at 470, which is 110 after a full turn. Ten
// steps on a partial arc need a closing tick, hence 11 major ticks and 10 * 5 + 1 = 51 minor ones.
TEST(CircularSpeedometer, ElevenTicksNumberLabelsOneHandAndSixtyAt355) {
  auto S = Make<TOvCircularSpeedometer>();
  EXPECT_EQ(S->GetDecoration(), dcFuelTank);
  EXPECT_EQ(RingTicks(*S, "BigMarkers"), 11);
  EXPECT_EQ(RingTicks(*S, "SmallMarkers"), 51);
  EXPECT_EQ(Lines(*S->GetLabels()), Numbers(0, 120, 12));
  EXPECT_EQ(LabelTexts(*S), Numbers(0, 120, 12));
  EXPECT_TRUE(Visible(*S, "BigHand"));
  EXPECT_FALSE(Visible(*S, "LittleHand"));
  EXPECT_FALSE(Visible(*S, "ThinHand"));
  EXPECT_TRUE(SameAngle(HandAngle(*S, "BigHand"), 240));
  S->SetValue(60);
  EXPECT_TRUE(SameAngle(HandAngle(*S, "BigHand"), 355));
  S->SetValue(500);
  EXPECT_EQ(S->GetValue(), 120);
  EXPECT_TRUE(SameAngle(HandAngle(*S, "BigHand"), 110));
}

// The scale covers 950 to 1050 from 225 to 495 degrees, 2.7 degrees per unit. Value 1000 therefore
// stands at 225 + 50 * 2.7 = 360, straight up, and 900 is raised to 950 at the start angle.
TEST(CircularBarometer, PressureLabelsClampToTheScaleAndTheSpareHandsAreGone) {
  auto B = Make<TOvCircularBarometer>();
  EXPECT_EQ(Lines(*B->GetLabels()), Numbers(950, 1050, 10));
  EXPECT_EQ(LabelTexts(*B).front(), "950");
  EXPECT_EQ(B->GetValue(), 950);
  B->SetValue(900);
  EXPECT_EQ(B->GetValue(), 950);
  EXPECT_TRUE(SameAngle(HandAngle(*B, "BigHand"), 225));
  B->SetValue(1000);
  EXPECT_TRUE(SameAngle(HandAngle(*B, "BigHand"), 360));
  EXPECT_FALSE(Exists(*B, "LittleHand"));
  EXPECT_FALSE(Exists(*B, "ThinHand"));
  // Writers of the freed hands find nothing and change nothing.
  B->SetThinHandColor(0xFF00FF00);
  B->SetHands(G::AllHands);
  // Half past twelve puts the minute hand at 30 * 6 = 180 degrees. The hour and second hands no
  // longer exist here, so the time writer has to cope with their absence and still reach the big
  // hand.
  B->SetTime(EncodeTime(12, 30, 0, 0));
  EXPECT_TRUE(SameAngle(HandAngle(*B, "BigHand"), 180)) << "the minute hand rule still turns the big hand";
  EXPECT_EQ(B->GetCaption(), "Barometer");
  EXPECT_EQ(B->GetDetailText(), "hPa");
  // The label size the family chose survives the template's font.
  EXPECT_FLOAT_EQ(B->GetFont()->GetSize(), 8);
  // The size is read again from the SVG group, because the control's font and the template's own
  // font are separate objects and the drawn text follows the group.
  TSVGGraphicElement* Labels = nullptr;
  ASSERT_TRUE(B->TryGetElement("Labels", Labels));
  EXPECT_FLOAT_EQ(Labels->GetFont()->GetSize(), 8);
  EXPECT_EQ(Labels->GetFont()->GetFamily(), "DejaVu Sans");
  (void)B->PaintToBitmap();
}

// The thin hand turns once per 1,000 feet, the big hand once per 10,000 and the little hand once
// per 100,000. For 12345 that is 345 * 0.36 = 124.2, 2345 * 0.036 = 84.42 and 12345 * 0.0036 =
// 44.442 degrees.
TEST(CircularAltimeter, ThreeHandsCountHundredsThousandsAndTensOfThousands) {
  auto A = Make<TOvCircularAltimeter>();
  EXPECT_EQ(A->GetMax(), FLT_MAX);
  EXPECT_EQ(Lines(*A->GetLabels()), Numbers(0, 9, 1));
  EXPECT_EQ(RingTicks(*A, "BigMarkers"), 10);
  EXPECT_EQ(A->GetCaption(), "Altimeter");
  EXPECT_EQ(A->GetDetailText(), "Feet");
  struct TCase {
    float Value;
    double Thin, Big, Little;
  };
  // Round values check the wrap: 30000 brings the two faster hands back to zero while the little
  // hand shows 108. At 999.9 the fraction is dropped first, so the thin hand stands at 999 * 0.36
  // = 359.64. The maximum of FLT_MAX keeps the two million from being clamped.
  const TCase Cases[] = {
      {12345, 124.2, 84.42, 44.442},
      {30000, 0, 0, 108},
      {999.9f, 359.64, 35.964, 3.5964},  // the whole feet only
      {1000000, 0, 0, 0},
      {2000000, 0, 0, 360},
      {21546, 196.56, 55.656, 77.5656},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Value);
    A->SetValue(C.Value);
    EXPECT_TRUE(SameAngle(HandAngle(*A, "ThinHand"), C.Thin, 1e-2));
    EXPECT_TRUE(SameAngle(HandAngle(*A, "BigHand"), C.Big, 1e-2));
    EXPECT_TRUE(SameAngle(HandAngle(*A, "LittleHand"), C.Little, 1e-2));
  }
  // The scale angles play no part.
  A->SetValue(12345);
  // A hand placed through the scale would move with the start angle; the thin hand has to stay at
  // 124.2.
  A->SetStartAngle(90);
  EXPECT_TRUE(SameAngle(HandAngle(*A, "ThinHand"), 124.2, 1e-2));
  A->SetFormatStr("0.0");
  EXPECT_EQ((*A->GetLabels())[3], "3.0");
}

TEST(CircularFuelGauge, EmptyToFullLabelsStayWhenTheScaleChanges) {
  auto F = Make<TOvCircularFuelGauge>();
  // The blanks are real lines, one for each of the five major ticks; without them "F" would land
  // on the second tick instead of the last.
  const std::vector<std::string> EF{"E", "", "", "", "F"};
  EXPECT_EQ(Lines(*F->GetLabels()), EF);
  EXPECT_EQ(LabelTexts(*F), EF);
  EXPECT_FALSE(F->IsLabelsStored());
  EXPECT_EQ(RingTicks(*F, "BigMarkers"), 5);
  EXPECT_EQ(RingTicks(*F, "SmallMarkers"), 0);
  EXPECT_FALSE(Visible(*F, "ThinHand"));
  EXPECT_EQ(F->GetCaption(), "Fuel");
  F->SetValue(50);
  EXPECT_TRUE(SameAngle(HandAngle(*F, "BigHand"), 0));
  // Raising Max and changing the tick count would renumber a numeric dial. Here the five lines
  // stay as they are, while the drawn texts follow the ticks: two steps on a partial arc make
  // three texts, which take the first three lines, so "F" is no longer shown.
  F->SetMax(200);
  F->SetMajorMarkers(2);
  EXPECT_EQ(Lines(*F->GetLabels()), EF);
  EXPECT_EQ(LabelTexts(*F), (std::vector<std::string>{"E", "", ""}));
}

TEST(CircularClock, HandsShowTheTimeAndTheLabelsKeepTheirText) {
  auto C = Make<TOvCircularClock>();
  EXPECT_EQ((*C->GetLabels())[0], "XII");
  EXPECT_FALSE(C->IsLabelsStored());
  EXPECT_EQ(RingTicks(*C, "BigMarkers"), 12);
  // The hour hand stands at 3.5 * 30 = 105 and ignores the seconds. The minute hand includes them:
  // 30 * 6 + 45 * 0.1 = 184.5. The second hand is at 45 * 6 = 270.
  C->SetTime(EncodeTime(15, 30, 45, 0));
  EXPECT_TRUE(SameAngle(HandAngle(*C, "LittleHand"), 105));
  EXPECT_TRUE(SameAngle(HandAngle(*C, "BigHand"), 184.5));
  EXPECT_TRUE(SameAngle(HandAngle(*C, "ThinHand"), 270));
  // Scale writes neither renumber the dial nor move the hands off the time.
  C->SetMax(100);
  C->SetStartAngle(30);
  C->SetMajorMarkers(6);
  EXPECT_EQ((*C->GetLabels())[3], "III");
  EXPECT_EQ(LabelTexts(*C).back(), "VI");  // seven on the partial arc
  EXPECT_TRUE(SameAngle(HandAngle(*C, "LittleHand"), 105));
  EXPECT_TRUE(SameAngle(HandAngle(*C, "ThinHand"), 270));
}

// Each month takes 30 degrees and the day moves the hand in proportion to the month's length. The
// 15th of a 28-day February gives (15 / 28 + 1) * 30, about 46.07 degrees. The last day of March
// reaches (31 / 31 + 2) * 30 = 90.
TEST(AnalogCalendar, TheHandTurnsOnceAYearAndTheRingHasADayTickPerDay) {
  auto A = Make<TOvAnalogCalendar>();
  EXPECT_EQ((*A->GetLabels())[1], "Feb");
  EXPECT_EQ(LabelTexts(*A).size(), 12u);
  // The day ring is hidden by default but still generated, so the tick counts below can be read
  // without showing the part.
  EXPECT_FALSE(A->GetParts().Contains(G::gpMinorMarkers));
  EXPECT_FALSE(Visible(*A, "SmallMarkers"));
  EXPECT_FALSE(Exists(*A, "LittleHand"));
  EXPECT_FALSE(Exists(*A, "ThinHand"));
  // The added 0.75 is a time of 18:00. The expected angle has no share for it: the hand moves by
  // whole days.
  A->SetTime(EncodeDate(2027, 2, 15) + 0.75);
  EXPECT_TRUE(SameAngle(HandAngle(*A, "BigHand"), (15.0 / 28 + 1) / 12 * 360));
  // The same angle as a plain number, so that a slip in the formula above cannot hide an equal
  // slip in the gauge. The wider tolerance covers the rounding to two decimals.
  EXPECT_TRUE(SameAngle(HandAngle(*A, "BigHand"), 46.07, 5e-3));
  EXPECT_EQ(RingTicks(*A, "SmallMarkers"), 28);
  EXPECT_EQ(RingTicks(*A, "BigMarkers"), 12);
  // Into a month of another length: the ring follows (it lies outside the live layer).
  (void)A->PaintToBitmap();
  A->SetTime(EncodeDate(2027, 3, 31));
  EXPECT_EQ(RingTicks(*A, "SmallMarkers"), 31);
  // The paint before the date change had built the buffers. The flag must be up again now, or the
  // screen would go on showing the 28-tick ring from the cache.
  EXPECT_TRUE(A->GetNeedBuffers());
  EXPECT_TRUE(SameAngle(HandAngle(*A, "BigHand"), 90));
  // Without minor ticks the ring is empty; on a partial arc the last tick lands on the stop.
  A->SetMinorMarkers(0);
  EXPECT_EQ(RingTicks(*A, "SmallMarkers"), 0);
  A->SetMinorMarkers(1);
  // Shortening the arc adds the closing tick: 31 days give 32 ticks.
  A->SetStopAngle(180);
  EXPECT_EQ(RingTicks(*A, "SmallMarkers"), 32);
}

// Writing a day keeps the year of the current time and drops the time of day. Numbers outside the
// year are brought to its ends: 400 becomes 31 December and 0 becomes 1 January.
TEST(AnalogCalendar, DayOfYearStaysInsideTheYear) {
  auto A = Make<TOvAnalogCalendar>();
  int Changes = 0;
  A->OnChange = [&](TObject*) { ++Changes; };
  A->SetTime(EncodeDate(2028, 3, 1) + 0.5);
  // 31 days of January, 29 of February and the first of March make 61.
  EXPECT_EQ(A->GetDayOfYear(), 61);  // a leap year
  struct TCase {
    uint16_t Written;
    TDateTime Time;
  };
  // The order matters for the count of changes: 366 follows 400 so that it names the day already
  // set. The first SetTime and the writes of 400, 0 and 32 make the four notifications.
  const TCase Cases[] = {
      {400, EncodeDate(2028, 12, 31)},
      {366, EncodeDate(2028, 12, 31)},
      {0, EncodeDate(2028, 1, 1)},
      {32, EncodeDate(2028, 2, 1)},
  };
  for (const TCase& C : Cases) {
    A->SetDayOfYear(C.Written);
    EXPECT_EQ(A->GetTime(), C.Time) << C.Written;
  }
  EXPECT_EQ(Changes, 4);  // 366 finds the time already on 31 December
  // In a year of 365 days the same 400 has to stop one day number earlier, so the limit depends on
  // the year and is not a fixed 366.
  A->SetTime(EncodeDate(2027, 6, 1));
  A->SetDayOfYear(400);
  EXPECT_EQ(A->GetTime(), EncodeDate(2027, 12, 31));
  EXPECT_EQ(A->GetDayOfYear(), 365);
}

// Counts too large to draw (or to multiply) are drawn as a tick per tenth of a degree.
TEST(CircularFamilies, HugeTickCountsAreDrawnAtMostATickPerTenthOfADegree) {
  auto S = Make<TOvCircularSpeedometer>();  // a partial arc: one tick more than steps
  // 360 * 360 would be 129,600 minor steps; the limit is 3,600, plus the closing tick. The 360
  // major steps are below the limit and are drawn in full.
  S->SetMajorMarkers(360);
  S->SetMinorMarkers(360);
  EXPECT_EQ(RingTicks(*S, "BigMarkers"), 361);
  EXPECT_EQ(RingTicks(*S, "SmallMarkers"), 3601);
  // This count times 360 minor steps does not fit in 32 bits, nor does the distance from an
  // INT32_MIN start to a positive stop angle. The checks give bounds instead of exact counts: some
  // major ticks remain, and neither rings nor labels pass 3601.
  S->SetMajorMarkers(INT32_MAX);
  S->SetStartAngle(INT32_MIN);
  EXPECT_GT(RingTicks(*S, "BigMarkers"), 0);
  EXPECT_LE(RingTicks(*S, "BigMarkers"), 3601);
  EXPECT_LE(RingTicks(*S, "SmallMarkers"), 3601);
  EXPECT_LE(S->GetLabels()->GetCount(), 3601);
  (void)S->PaintToBitmap();
}

// --- streaming and robustness over all six

TBitmap Render(TControl& C) {
  // Takes a TControl because cloned and freshly created instances arrive as that type. Setting the
  // size here gives the compared bitmaps equal dimensions.
  auto& I = C.As<TOvSVGControl>();
  I.SetSize(200, 200);
  return I.PaintToBitmap();
}

int DifferentPixels(const TBitmap& A, const TBitmap& B) {
  // The -1 for unequal sizes fails both uses below, since it is neither 0 nor above 200. Pixels
  // are compared exactly, without tolerance.
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight()) return -1;
  int N = 0;
  for (int i = 0; i < A.GetWidth() * A.GetHeight(); ++i) N += A.Bits()[i] != B.Bits()[i];
  return N;
}

// Returns a temporary list that lives until the end of the SetLabels call it is passed to.
TStringList LinesOf(std::initializer_list<const char*> Items) {
  TStringList L;
  for (const char* S : Items) L.Add(S);
  return L;
}

// Each family in a look of the variations gallery, away from its defaults.
std::vector<std::unique_ptr<G>> Varied() {
  std::vector<std::unique_ptr<G>> Out;
  auto S = Make<TOvCircularSpeedometer>();
  // Max goes first: under the default maximum of 120 the value 130 would be clamped and the case
  // would lose its setting.
  S->SetMax(200);
  S->SetValue(130);
  S->SetMajorMarker(G::gmDiamond);
  S->SetBackfaceColor(0xFF1E3050);
  Out.push_back(std::move(S));

  auto B = Make<TOvCircularBarometer>();
  B->SetDecoration(dcStormy);
  B->SetStartAngle(300);
  B->SetStopAngle(540);
  B->SetValue(951);
  B->SetFrameColor(0xFFFF0000);
  B->SetMinorMarker(G::gmCircle);
  Out.push_back(std::move(B));

  auto A = Make<TOvCircularAltimeter>();
  A->SetDecoration(dcJet);
  // The hands are spread apart: 896 * 0.36 = 322.56 for the thin one, 7896 * 0.036 = 284.256 for
  // the big one, and 208.4256 for the little one after four full turns are taken off.
  A->SetValue(457896);
  A->SetBackfaceColor(0xFFDC143C);
  A->SetThinHandColor(0xFF7FFF00);
  A->SetMajorMarker(G::gmOutArrow);
  A->SetLabels(LinesOf({"Land", "10", "20", "30", "40", "50", "60", "70", "80", "90"}));
  A->SetCaption("Super Duper Altimeter");
  Out.push_back(std::move(A));

  auto F = Make<TOvCircularFuelGauge>();
  F->SetValue(80);
  F->SetEnableGradients(false);
  F->SetLabels(LinesOf({"0", "1/4", "1/2", "3/4", "1"}));
  Out.push_back(std::move(F));

  auto C = Make<TOvCircularClock>();
  // This fraction of a day is 10:15:27. With the thin hand alone switched on, the dial shows just
  // the 27 seconds, at 162 degrees.
  C->SetTime(0.4273958333333333);
  C->SetHands({G::ghThin});
  C->SetLabels(LinesOf({"60", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55"}));
  C->SetCaption("Countdown Stopwatch");
  C->SetDesign(sdSimple);
  // The font is changed through the nested object, so the copy matches only if nested objects are
  // streamed along with plain values.
  C->GetFont()->SetSize(16);
  Out.push_back(std::move(C));

  auto K = Make<TOvAnalogCalendar>();
  K->SetTime(EncodeDate(2027, 2, 15));
  // Switches on the day ring that this family hides by default, so the copy has to carry the part
  // set too.
  K->SetParts(G::AllParts);
  K->SetDecoration(dcWinter);
  K->SetLabelsFillColor(0xFFFFD700);
  Out.push_back(std::move(K));
  return Out;
}

TEST(CircularFamilies, AStreamedCopyLooksTheSameAsItsSource) {
  for (const auto& Source : Varied()) {
    SCOPED_TRACE(Source->ClassName());
    const TBitmap Before = Render(*Source);
    // No owner is passed, so the unique_ptr destroys the copy.
    std::unique_ptr<TControl> Copy(CloneControl(Source.get(), nullptr, nullptr));
    ASSERT_EQ(Copy->ClassType().ClassName(), Source->ClassName());
    EXPECT_EQ(DifferentPixels(Before, Render(*Copy)), 0);
    // And the copy is not simply a default instance.
    std::unique_ptr<TObject> Fresh(Source->ClassType().Create(nullptr));
    // Equality alone would prove little if the source looked like a new instance, because a stream
    // that lost everything would pass as well. More than 200 of the 40,000 pixels must differ from
    // the default look.
    EXPECT_GT(DifferentPixels(Before, Render(Fresh->As<TControl>())), 200);
  }
}

// Random writes, the hostile values included, to every published property of each family
// (the control's layout properties aside): nothing raises but a refused format, and the
// control still paints; with all its parts back it covers its square again.
TEST(CircularFamilies, RandomWritesToEveryPropertyNeverBreakPainting) {
  // The fixed seed repeats the engine's sequence from run to run. The standard leaves the
  // distributions' algorithms open, so another standard library may draw other values from it.
  std::mt19937 Rng(20270102);
  auto Pick = [&](auto... V) {
    const double Values[] = {double(V)...};
    return Values[std::uniform_int_distribution<size_t>(0, sizeof...(V) - 1)(Rng)];
  };
  // One draw in three is an ordinary number; the other two come from the extremes, with NaN, both
  // infinities and values far outside any integer range.
  auto Float = [&] {
    return std::uniform_int_distribution<int>(0, 2)(Rng) == 0
               ? std::uniform_real_distribution<double>(-2000, 2000)(Rng)
               : Pick(NAN, INFINITY, -INFINITY, 1e30, -1e30, FLT_MAX, -FLT_MAX, 0, 1e-30, 3e9, 46067.5);
  };
  // Pick passes the integers through double, which holds each 32-bit value exactly, so the cast
  // back loses nothing.
  auto Int = [&] {
    return std::uniform_int_distribution<int>(0, 1)(Rng) == 0
               ? std::uniform_int_distribution<int>(-400, 800)(Rng)
               : int(Pick(INT32_MIN, INT32_MAX, -1, 0, 1, 100000, 65535));
  };
  const std::string Long(5000, 'W');
  // The families share one generator. Adding, removing or reordering a class or a property shifts
  // the writes for whatever comes later.
  for (TClass Class : {&TOvCircularSpeedometer::StaticClass(), &TOvCircularBarometer::StaticClass(),
                       &TOvCircularAltimeter::StaticClass(), &TOvCircularFuelGauge::StaticClass(),
                       &TOvCircularClock::StaticClass(), &TOvAnalogCalendar::StaticClass()}) {
    SCOPED_TRACE(Class->ClassName());
    std::unique_ptr<TObject> Made(Class->Create(nullptr));
    auto& Gauge = Made->As<G>();
    Gauge.SetSize(120, 120);
    // The same instance goes through all rounds without a reset, so settings pile up into
    // combinations that single writes to a new gauge would not reach.
    for (int Round = 0; Round < 12; ++Round) {
      SCOPED_TRACE(Round);
      for (const TPropInfo* P : Class->Properties()) {
        if (TControl::StaticClass().FindProperty(P->Name)) continue;
        SCOPED_TRACE(P->Name);
        // The try encloses a single write, so a refused format does not skip the remaining
        // properties. Other exception types are not caught and fail the test.
        try {
          switch (P->Kind) {
            case pkFloat: case pkDateTime: if (P->SetFloat) P->SetFloat(Gauge, Float()); break;
            case pkInteger: if (P->SetOrd) P->SetOrd(Gauge, Int()); break;
            case pkBool: if (P->SetOrd) P->SetOrd(Gauge, Rng() % 2); break;
            case pkColor: if (P->SetOrd) P->SetOrd(Gauge, Rng()); break;
            // The remainder keeps the ordinal within the enumeration, unlike the numeric kinds,
            // which are sent out of range on purpose.
            case pkEnum: if (P->SetOrd) P->SetOrd(Gauge, Rng() % P->EnumType->Count()); break;
            // Sixteen random bits are written whatever the number of members in the set type.
            case pkSet: if (P->SetOrd) P->SetOrd(Gauge, Rng() & 0xFFFF); break;
            case pkString:
              // Empty text, the 5,000-character text and a valid number format come up about
              // equally often.
              if (P->SetStr) P->SetStr(Gauge, Rng() % 3 == 0 ? "" : Rng() % 2 ? Long : "0.00");
              break;
            case pkStrings: {
              // Lists are edited in place through the gauge's own object, so the gauge has to
              // react to changes that do not pass through a property setter.
              TStrings* L = P->GetStringList(Gauge);
              const int Kind = int(Rng() % 3);
              if (Kind == 0) L->Clear();
              else if (Kind == 1) L->SetText(Long);
              else {
                TStringList Many;
                for (int i = 0; i < 400; ++i) Many.Add(std::to_string(i));
                L->Assign(Many);
              }
              break;
            }
            case pkPersistent:
              // Other nested objects fail the cast and are left alone.
              if (auto* Font = dynamic_cast<TSVGFont*>(P->GetObject(Gauge))) Font->SetSize(float(Float()));
              break;
            default: break;
          }
        } catch (const EFormatError&) {
          // A format the instrument refuses is not stored.
        }
      }
      EXPECT_NO_THROW((void)Gauge.PaintToBitmap());
      EXPECT_TRUE(std::isfinite(Gauge.GetValue()));
      EXPECT_GE(Gauge.GetMajorMarkers(), 0);
    }
    // The random writes may have hidden parts or left transparent colours. Parts and opaque plate
    // colours are restored first, so that the pixel count below tests the painting and not the
    // last random state.
    Gauge.SetParts(G::AllParts);
    Gauge.SetFrameColor(0xFF808080);
    Gauge.SetBackfaceColor(0xFF000000);
    Gauge.SetStretch(false);
    Gauge.SetQuality(2);
    Gauge.SetSize(200, 200);
    const TBitmap B = Gauge.PaintToBitmap();
    int Opaque = 0;
    for (int i = 0; i < 200 * 200; ++i) Opaque += GetAlpha(B.Bits()[i]) == 255;
    // At least nine tenths of the 40,000 pixels, more than 36,000, must be fully opaque.
    EXPECT_GT(Opaque, 200 * 200 * 9 / 10) << "the frame plate covers the square";
  }
}

}  // namespace
}  // namespace ov
