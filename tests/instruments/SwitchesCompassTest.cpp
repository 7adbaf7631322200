// The rotary switch, the rotary dial and the circular compass: their defaults and stored
// rules, the freed hands and the shown lever, clicks, the compass's three turning parts and
// its angle accessors, stream round trips by pixels, and random writes to every property.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>

#include "instruments/InstrumentClasses.h"
#include "instruments/OvCircularCompass.h"
#include "instruments/OvSwitches.h"
#include "platform/core/Strings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/UIClasses.h"
#include "svg/document/SVGElement.h"
#include "svg/text/SVGText.h"

namespace ov {

// Counts rebuilds of the cached layers.
template <class T>
class TCounting : public T {
 public:
  using T::T;
  int Rebuilds = 0;
  void UpdateBuffers() override {
    if (this->FNeedBuffers) ++Rebuilds;
    T::UpdateBuffers();
  }
};

namespace {

using G = TOvCustomCircularGauge;

template <class T>
std::unique_ptr<T> Make() {
  RegisterInstrumentClasses();
  return MakeComponent<T>();
}

TSVGGraphicElement* Find(const G& Gauge, const std::string& Id) {
  TSVGGraphicElement* E = nullptr;
  return Gauge.TryGetElement(Id, E) ? E : nullptr;
}

// Where an element's rest direction points after its transform, degrees clockwise from 12.
// Hands rest pointing left (to 100, 200), cards upright (north at 200, 100).
double Pointing(const G& Gauge, const std::string& Id, TPointF Rest) {
  TSVGGraphicElement* E = Find(Gauge, Id);
  EXPECT_TRUE(E) << Id;
  if (!E) return NAN;
  const TMatrix& M = E->GetMatrix();
  const TPointF C = TPointF(200, 200) * M, Tip = Rest * M;
  const double A = std::atan2(Tip.X - C.X, -(Tip.Y - C.Y)) * 180 / std::numbers::pi;
  return A < 0 ? A + 360 : A;
}
const TPointF kHandRest(100, 200), kCardRest(200, 100);

::testing::AssertionResult SameAngle(double A, double B) {
  if (std::fabs(std::remainder(A - B, 360.0)) < 1e-3) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << A << " is not " << B;
}

std::vector<std::string> LabelTexts(const G& Gauge) {
  std::vector<std::string> Out;
  TSVGGraphicElement* Group = Find(Gauge, "MeasurementLabels");
  if (!Group) return Out;
  for (int i = 0; i < Group->GetCount(); ++i) {
    auto* Path = dynamic_cast<TSVGTextPath*>(Group->GetItem(i)->GetItem(0));
    Out.push_back(Path ? Path->GetText() : "?");
  }
  return Out;
}

// Names of the published properties the stream would write.
std::vector<std::string> StoredNames(const TObject& Instance) {
  std::vector<std::string> Out;
  for (const TPropInfo* P : Instance.ClassType().Properties())
    if (P->IsStored(Instance)) Out.push_back(P->Name);
  return Out;
}

bool Has(const std::vector<std::string>& Names, const std::string& Name) {
  return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

// Share of pixels whose channels differ by more than a little.
double DifferentShare(const TBitmap& A, const TBitmap& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight()) return 1;
  int Different = 0;
  for (int y = 0; y < A.GetHeight(); ++y)
    for (int x = 0; x < A.GetWidth(); ++x) {
      const TAlphaColor P = A.GetPixel(x, y), Q = B.GetPixel(x, y);
      const int D = std::max({std::abs(GetRed(P) - GetRed(Q)), std::abs(GetGreen(P) - GetGreen(Q)),
                              std::abs(GetBlue(P) - GetBlue(Q)), std::abs(GetAlpha(P) - GetAlpha(Q))});
      if (D > 8) ++Different;
    }
  return double(Different) / (A.GetWidth() * A.GetHeight());
}

int Brightness(TAlphaColor C) { return (GetRed(C) + GetGreen(C) + GetBlue(C)) / 3; }

// The pixel Radius template units from the centre of a 400 px render, at Angle from 12.
TAlphaColor At(const TBitmap& B, double Angle, double Radius) {
  const double R = Angle * std::numbers::pi / 180;
  return B.GetPixel(int(std::lround(200 + Radius * std::sin(R))), int(std::lround(200 - Radius * std::cos(R))));
}

// --- the switches

TEST(RotarySwitch, ShowsTheLeverInsteadOfHandsKnobAndGlass) {
  auto S = Make<TOvRotarySwitch>();
  for (const char* Freed : {"BigHand", "LittleHand", "ThinHand"}) EXPECT_EQ(Find(*S, Freed), nullptr) << Freed;
  ASSERT_NE(Find(*S, "KnobSwitch"), nullptr);
  EXPECT_TRUE(Find(*S, "KnobSwitch")->GetOwnVisible());
  EXPECT_EQ(S->GetActiveSVGElement()->GetID(), "Hands");
  EXPECT_FALSE(Find(*S, "Knob")->GetOwnVisible());
  EXPECT_FALSE(Find(*S, "GlassGroup")->GetOwnVisible());
  EXPECT_TRUE(S->GetHands().Empty());
  EXPECT_EQ(S->GetLabels()->GetText(), "Off\r\nOn\r\n");
  EXPECT_EQ(LabelTexts(*S), (std::vector<std::string>{"Off", "On"}));
  EXPECT_FLOAT_EQ(S->GetFont()->GetSize(), 8);
  EXPECT_FLOAT_EQ(Find(*S, "Labels")->GetFont()->GetSize(), 8);
  EXPECT_EQ(S->GetValue(), 0);
  EXPECT_TRUE(SameAngle(Pointing(*S, "KnobSwitch", kHandRest), 270));
  // The lever takes the big hand's colour.
  S->SetBigHandColor(0xFF336699);
  EXPECT_EQ(Find(*S, "KnobSwitch")->GetBrush()->GetColor(), 0xFF336699u);
  // A later update of the whole control finds nothing more to free and keeps the lever.
  S->BeginUpdate();
  S->EndUpdate();
  EXPECT_TRUE(Find(*S, "KnobSwitch")->GetOwnVisible());
}

TEST(RotarySwitch, ClicksPickTheNearestEndAndCheckedFollows) {
  auto S = Make<TOvRotarySwitch>();
  S->SetSize(200, 200);
  int Changes = 0;
  S->OnChange = [&](TObject*) { ++Changes; };
  struct TCase {
    const char* Where;
    float X, Y;
    int Value;
  } Cases[] = {{"12 o'clock", 100, 10, 1}, {"9 o'clock", 10, 100, 0}, {"1 o'clock", 150, 20, 1},
               {"6 o'clock (in the gap, nearer the start)", 100, 190, 0}, {"3 o'clock", 190, 100, 1},
               {"12 o'clock again", 100, 10, 1}};
  for (const TCase& C : Cases) {
    S->MouseUp(mbLeft, {}, C.X, C.Y);
    EXPECT_EQ(S->GetValue(), C.Value) << C.Where;
    EXPECT_EQ(S->GetChecked(), C.Value == 1) << C.Where;
    EXPECT_TRUE(SameAngle(Pointing(*S, "KnobSwitch", kHandRest), C.Value ? 0 : 270)) << C.Where;
  }
  EXPECT_EQ(Changes, 5) << "a click that keeps the position changes nothing";
  S->SetChecked(false);
  EXPECT_EQ(S->GetValue(), 0);
  S->SetValue(7);  // clamped to the scale
  EXPECT_EQ(S->GetValue(), 1);
  EXPECT_TRUE(S->GetChecked());
}

TEST(RotarySwitch, PointerAngleRunsClockwiseFromTwelve) {
  const TRectF R(0, 0, 50, 50);
  EXPECT_FLOAT_EQ(PointerAngle(R, 25, 0), 0);
  EXPECT_FLOAT_EQ(PointerAngle(R, 50, 25), 90);
  EXPECT_FLOAT_EQ(PointerAngle(R, 25, 50), 180);
  EXPECT_FLOAT_EQ(PointerAngle(R, 0, 25), 270);
  EXPECT_NEAR(PointerAngle(R, 24, 0), 360, 3);
}

TEST(RotaryDial, ClickAtTwelveGivesFiveAndTheGapGoesToTheNearerEnd) {
  auto D = Make<TOvRotaryDial>();
  D->SetSize(100, 100);
  EXPECT_EQ(LabelTexts(*D), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  for (const char* Freed : {"BigHand", "LittleHand", "ThinHand"}) EXPECT_EQ(Find(*D, Freed), nullptr) << Freed;
  EXPECT_TRUE(Find(*D, "KnobSwitch")->GetOwnVisible());
  struct TCase {
    float X, Y, Value;
  } Cases[] = {{50, 5, 5}, {95, 50, 8}, {5, 50, 2}, {5, 95, 0}, {95, 95, 10}, {50, 95, 0}};
  for (const TCase& C : Cases) {
    D->MouseUp(mbLeft, {}, C.X, C.Y);
    EXPECT_EQ(D->GetValue(), C.Value) << C.X << "," << C.Y;
    EXPECT_TRUE(SameAngle(Pointing(*D, "KnobSwitch", kHandRest), 225 + 27 * C.Value)) << C.X << "," << C.Y;
  }
}

TEST(RotaryDial, IntegerScaleEndsRegenerateTheLabels) {
  auto D = Make<TOvRotaryDial>();
  D->SetMax(20);
  EXPECT_EQ(D->GetMax(), 20);
  EXPECT_EQ(LabelTexts(*D)[10], "20");
  EXPECT_EQ(LabelTexts(*D)[1], "2");
  D->SetMin(30);  // above Max: Max moves on
  EXPECT_EQ(D->GetMin(), 30);
  EXPECT_EQ(D->GetMax(), 31);
  D->TOvCustomCircularGauge::SetMax(1e30f);  // beyond an int: read back at the limit
  EXPECT_EQ(D->GetMax(), std::numeric_limits<int>::max());
}

// Tick counts from a stream or a script are drawn within what a ring can show; angles far apart
// still give the sweep between them.
TEST(RotaryDial, ExtremeScalesAreLimitedOrExact) {
  auto D = Make<TOvRotaryDial>();
  D->SetMajorMarkers(2000000000);
  D->SetMinorMarkers(std::numeric_limits<int>::max());
  EXPECT_LE(LabelTexts(*D).size(), 3600u);
  (void)D->PaintToBitmap(50, 50);
  D->SetStartAngle(-2000000000);
  D->SetStopAngle(2000000000);
  EXPECT_NEAR(D->ValueToAngle(5), 0, 1e-3);
  EXPECT_NEAR(D->ValueToAngle(10), 2e9, 1e3);
}

TEST(Switches, StoredRules) {
  auto S = Make<TOvRotarySwitch>();
  std::vector<std::string> Stored = StoredNames(*S);
  // The declared defaults are the constructor's: a default switch writes none of its own.
  for (const char* Name : {"MajorMarkers", "MinorMarkers", "StartAngle", "StopAngle", "Parts", "Checked", "Labels",
                           "Min", "Max", "Hands", "Value", "Time", "Decoration"})
    EXPECT_FALSE(Has(Stored, Name)) << Name;
  // The gauge's defaults are values of their own for a switch.
  S->SetStartAngle(0);
  S->SetMinorMarkers(4);
  S->SetParts(G::AllParts);
  Stored = StoredNames(*S);
  for (const char* Name : {"StartAngle", "MinorMarkers", "Parts"}) EXPECT_TRUE(Has(Stored, Name)) << Name;
  S->SetChecked(true);
  S->GetLabels()->SetText("0\r\n1");
  Stored = StoredNames(*S);
  EXPECT_TRUE(Has(Stored, "Checked"));
  EXPECT_TRUE(Has(Stored, "Labels"));
  EXPECT_FALSE(Has(Stored, "Value")) << "the position is streamed as Checked";
  // A third position is more than Checked can tell: the stream keeps it.
  S->SetMax(2);
  S->SetMajorMarkers(2);
  S->SetValue(2);
  EXPECT_TRUE(Has(StoredNames(*S), "Value"));
  std::unique_ptr<TControl> Copy(CloneControl(S.get(), nullptr, nullptr));
  EXPECT_EQ(Copy->As<TOvRotarySwitch>().GetValue(), 2);

  auto D = Make<TOvRotaryDial>();
  Stored = StoredNames(*D);
  // Min and Max have no declared default; the generated labels differ from the numerals.
  for (const char* Name : {"Min", "Max", "Labels"}) EXPECT_TRUE(Has(Stored, Name)) << Name;
  for (const char* Name : {"Value", "MajorMarkers", "StartAngle", "StopAngle", "MinorMarkers", "Parts", "Hands", "Time"})
    EXPECT_FALSE(Has(Stored, Name)) << Name;
}

// --- the compass

TEST(CircularCompass, DefaultsTurnTheWholeCardUnderANorthNeedle) {
  auto C = Make<TOvCircularCompass>();
  EXPECT_EQ(C->GetRotate(), cmpFaceNRose);
  EXPECT_EQ(C->GetActiveSVGElement()->GetID(), "Dial");
  EXPECT_EQ(LabelTexts(*C), (std::vector<std::string>{"N", "E", "S", "W"}));
  EXPECT_EQ(C->GetDecoration(), dcStar);
  EXPECT_FLOAT_EQ(C->GetMax(), 360);
  EXPECT_TRUE(Find(*C, "BigHand")->GetOwnVisible());
  EXPECT_FALSE(Find(*C, "LittleHand")->GetOwnVisible());
  EXPECT_TRUE(SameAngle(Pointing(*C, "BigHand", kHandRest), 0)) << "the needle shows north";
  C->SetAngle(27);
  EXPECT_TRUE(SameAngle(Pointing(*C, "Dial", kCardRest), 27));
  EXPECT_TRUE(SameAngle(Pointing(*C, "BigHand", kHandRest), 0));
  EXPECT_TRUE(SameAngle(Pointing(*C, "MarkersAndLabels", kCardRest), 0)) << "inside the turning card";
  const std::vector<std::string> Stored = StoredNames(*C);
  // The letters differ from the numerals, the default labels of every family but the switch's.
  EXPECT_TRUE(Has(Stored, "Labels"));
  EXPECT_TRUE(Has(Stored, "Angle"));
  for (const char* Name : {"Value", "Max", "MajorMarkers", "MinorMarkers", "Decoration", "Rotate", "Hands", "Degrees"})
    EXPECT_FALSE(Has(Stored, Name)) << Name;
}

TEST(CircularCompass, FaceModeTurnsTheScaleAndSwitchingBackTurnsTheNeedle) {
  auto C = Make<TCounting<TOvCircularCompass>>();
  C->SetRotate(cmpFace);
  EXPECT_EQ(C->GetActiveSVGElement()->GetID(), "MarkersAndLabels");
  C->SetAngle(90);
  EXPECT_TRUE(SameAngle(Pointing(*C, "MarkersAndLabels", kCardRest), 90));
  EXPECT_TRUE(SameAngle(Pointing(*C, "BigHand", kHandRest), 0));
  EXPECT_TRUE(SameAngle(Pointing(*C, "Dial", kCardRest), 0));
  C->SetRotate(cmpNeedle);
  EXPECT_EQ(C->GetActiveSVGElement()->GetID(), "Hands");
  EXPECT_TRUE(SameAngle(Pointing(*C, "MarkersAndLabels", kCardRest), 0));
  EXPECT_TRUE(SameAngle(Pointing(*C, "BigHand", kHandRest), 90));
  EXPECT_FLOAT_EQ(C->GetAngle(), 90);
  C->SetRotate(cmpFaceNRose);
  EXPECT_TRUE(SameAngle(Pointing(*C, "BigHand", kHandRest), 0));
  EXPECT_TRUE(SameAngle(Pointing(*C, "Dial", kCardRest), 90));
  // In every mode a heading change redraws only the turning part.
  for (TCompassMovablePart Mode : {cmpNeedle, cmpFace, cmpFaceNRose}) {
    C->SetRotate(Mode);
    (void)C->PaintToBitmap(100, 100);
    const int Rebuilds = C->Rebuilds;
    C->SetAngle(C->GetAngle() + 33);
    (void)C->PaintToBitmap(100, 100);
    EXPECT_EQ(C->Rebuilds, Rebuilds) << int(Mode);
  }
}

TEST(CircularCompass, DegreesMinutesAndSeconds) {
  auto C = Make<TOvCircularCompass>();
  C->SetAngle(10.5f);
  EXPECT_EQ(C->GetDegrees(), 10);
  EXPECT_EQ(C->GetMinutes(), 30);
  EXPECT_NEAR(C->GetSeconds(), 0, 1e-3);
  C->SetMinutes(15);
  EXPECT_FLOAT_EQ(C->GetAngle(), 10.25f);
  C->SetDegrees(200);  // keeps the fraction
  EXPECT_FLOAT_EQ(C->GetAngle(), 200.25f);
  C->SetSeconds(36);
  EXPECT_NEAR(C->GetAngle(), 200.26, 1e-4);
  C->SetAngle(45, 30, 0);
  EXPECT_FLOAT_EQ(C->GetAngle(), 45.5f);
  C->SetAngle(-20.0f);  // clamped to north
  EXPECT_EQ(C->GetAngle(), 0);
  C->SetAngle(400.0f);
  EXPECT_EQ(C->GetAngle(), 360);
  C->SetSeconds(NAN);
  EXPECT_EQ(C->GetAngle(), 360);
  C->TOvCustomCircularGauge::SetMax(3e38f);
  C->SetAngle(3e38f);
  EXPECT_EQ(C->GetDegrees(), std::numeric_limits<int>::max());
}

// --- pixels and streams

// The lever's pointer line is light: it lies where the position says.
TEST(RotarySwitch, TheLeverIsDrawnAtItsPosition) {
  auto S = Make<TOvRotarySwitch>();
  S->SetSize(400, 400);
  S->SetEnableGradients(false);
  G::TParts P = S->GetParts();
  P.Exclude(G::gpLabels);
  P.Exclude(G::gpMajorMarkers);
  S->SetParts(P);
  TBitmap B = S->PaintToBitmap();
  EXPECT_GT(Brightness(At(B, 270, 70)), 200) << "off: the pointer line at 9 o'clock";
  EXPECT_LT(Brightness(At(B, 0, 90)), 60) << "the dial above the lever";
  S->SetChecked(true);
  B = S->PaintToBitmap();
  EXPECT_GT(Brightness(At(B, 0, 70)), 200) << "on: the pointer line at 12 o'clock";
  EXPECT_LT(Brightness(At(B, 270, 90)), 60);
}

std::unique_ptr<G> Configured(const char* ClassName) {
  RegisterInstrumentClasses();
  std::unique_ptr<G> Gauge(&GetClass(ClassName)->Create(nullptr)->As<G>());
  Gauge->SetSize(200, 200);
  if (auto* S = dynamic_cast<TOvRotarySwitch*>(Gauge.get())) {
    S->SetChecked(true);
    S->GetFont()->SetSize(22);
    S->SetBackfaceColor(0xFF203040);
  } else if (auto* D = dynamic_cast<TOvRotaryDial*>(Gauge.get())) {
    D->SetMax(20);
    D->SetValue(15);  // beyond the default scale: the stream holds it before Max
    D->SetMajorMarker(G::gmDiamond);
  } else if (auto* C = dynamic_cast<TOvCircularCompass*>(Gauge.get())) {
    C->SetRotate(cmpFace);
    C->SetDecoration(dcCar);
    C->SetAngle(27);
    C->SetCaption("Compass");
  }
  return Gauge;
}

TEST(Switches, StreamRoundTripKeepsWhatIsShown) {
  for (const char* Name : {"TOvRotarySwitch", "TOvRotaryDial", "TOvCircularCompass"}) {
    SCOPED_TRACE(Name);
    auto Source = Configured(Name);
    const TBitmap Before = Source->PaintToBitmap();
    std::unique_ptr<TControl> Copy(CloneControl(Source.get(), nullptr, nullptr));
    Copy->SetSize(200, 200);
    const TBitmap After = Copy->As<G>().PaintToBitmap();
    EXPECT_FLOAT_EQ(Copy->As<G>().GetValue(), Source->GetValue());
    EXPECT_LT(DifferentShare(Before, After), 1e-4);
    // The configuration changed the picture (the comparison is not between defaults).
    std::unique_ptr<G> Default(&GetClass(Name)->Create(nullptr)->As<G>());
    Default->SetSize(200, 200);
    EXPECT_GT(DifferentShare(Before, Default->PaintToBitmap()), 0.01);
  }
}

// Random writes to every published property never crash and leave a control that paints.
TEST(Switches, RandomWritesToEveryPropertyLeaveAPaintableControl) {
  std::mt19937 Random(20270102);
  const double Numbers[] = {0, 1, -1, 0.5, 27, 359.9, 1e9, -1e9, 3.4e38, -3.4e38, NAN, INFINITY, -INFINITY};
  const std::string Long(5000, 'W');
  for (const char* Name : {"TOvRotarySwitch", "TOvRotaryDial", "TOvCircularCompass"}) {
    SCOPED_TRACE(Name);
    RegisterInstrumentClasses();
    std::unique_ptr<G> Gauge(&GetClass(Name)->Create(nullptr)->As<G>());
    Gauge->SetSize(60, 60);
    std::vector<const TPropInfo*> Props;
    for (const TPropInfo* P : Gauge->ClassType().Properties())
      // The control's own layout properties are the platform's; the instrument's are tested.
      if (!TControl::StaticClass().FindProperty(P->Name)) Props.push_back(P);
    for (int Round = 0; Round < 150; ++Round) {
      const TPropInfo* P = Props[Random() % Props.size()];
      const double N = Numbers[Random() % std::size(Numbers)];
      SCOPED_TRACE(P->Name);
      try {
        switch (P->Kind) {
          case pkBool: if (P->SetOrd) P->SetOrd(*Gauge, Random() % 2); break;
          case pkColor: if (P->SetOrd) P->SetOrd(*Gauge, Random()); break;
          case pkEnum: if (P->SetOrd) P->SetOrd(*Gauge, int64_t(Random() % (P->EnumType->Count() + 2))); break;
          case pkSet: if (P->SetOrd) P->SetOrd(*Gauge, int64_t(Random() % 0x10000)); break;
          case pkInteger: case pkInt64:
            if (P->SetOrd) P->SetOrd(*Gauge, std::isfinite(N) ? int64_t(std::clamp(N, -2e9, 2e9)) : 0);
            break;
          case pkFloat: case pkDateTime: if (P->SetFloat) P->SetFloat(*Gauge, N); break;
          case pkString: if (P->SetStr) P->SetStr(*Gauge, Random() % 2 ? Long : ""); break;
          case pkStrings: {
            TStrings* L = P->GetStringList(*Gauge);
            const int Kind = int(Random() % 3);
            L->Clear();
            if (Kind == 1) for (int i = 0; i < 500; ++i) L->Add(std::to_string(i));
            if (Kind == 2) L->Add(Long);
            break;
          }
          default: break;
        }
      } catch (const Exception&) {
        // A refused value is fine; a crash is not.
      }
      if (Round % 30 == 0) (void)Gauge->PaintToBitmap();
    }
    for (const TPropInfo* P : Gauge->ClassType().Properties())
      if (P->Kind == pkFloat && P->GetFloat) {
        if (P->Name == "Seconds") continue;  // its range follows Max
        EXPECT_TRUE(std::isfinite(P->GetFloat(*Gauge))) << P->Name;
      }
    // Back to all parts and a sane size: the frame is drawn again.
    Gauge->SetParts(G::AllParts);
    Gauge->SetDesign(sdDetailed);
    Gauge->SetStretch(false);
    Gauge->SetFrameColor(0xFFA9A9A9);
    Gauge->SetSize(100, 100);
    const TBitmap B = Gauge->PaintToBitmap();
    ASSERT_EQ(B.GetWidth(), 100);
    EXPECT_GT(GetAlpha(B.GetPixel(8, 50)), 200) << "the frame at the left edge";
  }
}

}  // namespace
}  // namespace ov
