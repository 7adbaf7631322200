// The circular gauge base: generated tick rings and labels, hand angles, the scale writers,
// colours, parts, and pixel probes on the rendered template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "instruments/InstrumentClasses.h"
#include "tests/instruments/GaugeProbes.h"
#include "instruments/OvCircularGauge.h"
#include "platform/core/DateTime.h"
#include "platform/core/Strings.h"
#include "svg/document/SVGStructure.h"
#include "svg/geometry/OvPathData.h"
#include "svg/text/SVGText.h"

namespace ov {

// Exposes the buffer flag and counts cache rebuilds, so a test can tell a repaint of the live
// layer from a rebuild of the static one.
class TTestGauge : public TOvCustomCircularGauge {
  OV_CLASS(TTestGauge, TOvCustomCircularGauge)
 public:
  using TOvCustomCircularGauge::TOvCustomCircularGauge;
  using TOvSVGControl::FNeedBuffers;
  int Rebuilds = 0;
  void UpdateBuffers() override {
    // The flag is read before the inherited call, because it is down again once a paint is done.
    // Calls that find the buffers up to date are not counted.
    if (FNeedBuffers) ++Rebuilds;
    TOvCustomCircularGauge::UpdateBuffers();
  }
};

namespace {

using G = TOvCustomCircularGauge;
using namespace gaugeprobes;

std::unique_ptr<TTestGauge> NewGauge() { return MakeComponent<TTestGauge>(); }

// Gives the label's start along the text circle as a fraction of the path, although the offset is
// marked as a percentage. Index must be below the number of drawn labels. The tests expect angle /
// 360 * 0.5 + 0.0625, so a full turn takes half of the path.
float LabelOffset(G& Gauge, int Index) {
  TSVGGraphicElement* Group = nullptr;
  EXPECT_TRUE(Gauge.TryGetElement("MeasurementLabels", Group));
  auto* Path = dynamic_cast<TSVGTextPath*>(Group->GetItem(Index)->GetItem(0));
  EXPECT_EQ(Path->GetReference(), "TextCircle");
  EXPECT_TRUE(Path->GetStartOffset()->GetIsPercent());
  return Path->GetStartOffset()->GetRaw();
}

// Looks at the element's own flag, so a hidden parent does not show up here. An unknown id is
// reported as a failure instead of passing as hidden.
bool Visible(G& Gauge, const std::string& Id) {
  TSVGGraphicElement* E = nullptr;
  EXPECT_TRUE(Gauge.TryGetElement(Id, E)) << Id;
  return E && E->GetOwnVisible();
}

TEST(CircularGauge, DefaultsGenerateTwelveMajorSixtyMinorTicksAndNumberLabels) {
  auto Gauge = NewGauge();
  EXPECT_EQ(Gauge->GetActiveSVGElement()->GetID(), "Hands");
  // On a full circle the closing tick would fall on the first one and is left out: 12 steps make
  // 12 ticks, and with five minor steps each, 60. The labels stop at "11" for the same reason,
  // although Max is 12.
  EXPECT_EQ(RingTicks(*Gauge, "BigMarkers"), 12);
  EXPECT_EQ(RingTicks(*Gauge, "SmallMarkers"), 60);
  EXPECT_EQ(Gauge->GetLabels()->GetCount(), 12);
  EXPECT_EQ((*Gauge->GetLabels())[0], "0");
  EXPECT_EQ((*Gauge->GetLabels())[11], "11");
  const std::vector<std::string> Texts = LabelTexts(*Gauge);
  ASSERT_EQ(Texts.size(), 12u);
  EXPECT_EQ(Texts[5], "5");
  EXPECT_NEAR(LabelOffset(*Gauge, 0), 0.0625, 1e-6);
  // Label 3 stands at 90 degrees, a quarter turn: 0.25 * 0.5 + 0.0625 = 0.1875 of the path.
  EXPECT_NEAR(LabelOffset(*Gauge, 3), 0.25 * 0.5 + 0.0625, 1e-6);
  // Without a time set, the three hands all follow the value: 3 of 12 is a quarter turn.
  Gauge->SetValue(3);
  for (const char* Hand : {"BigHand", "LittleHand", "ThinHand"}) EXPECT_TRUE(SameAngle(HandAngle(*Gauge, Hand), 90));
  // The first major tick stands at 12 o'clock in the marker box.
  TSVGGraphicElement* Group = nullptr;
  ASSERT_TRUE(Gauge->TryGetElement("BigMarkers", Group));
  const TRectF First = static_cast<TSVGPath*>(Group->GetItem(0))->GetData()->GetBounds();
  EXPECT_NEAR(First.Top, 0, 1e-3);
  EXPECT_NEAR((First.Left + First.Right) / 2, 50, 1e-3);
}

TEST(CircularGauge, PartialArcEndsTicksAndLabelsOnTheStopAngle) {
  auto Gauge = NewGauge();
  // The scale is written as one batch, so the checks see the ticks and labels of the final
  // combination.
  Gauge->BeginUpdate();
  Gauge->SetStartAngle(240);
  Gauge->SetStopAngle(470);
  Gauge->SetMajorMarkers(10);
  Gauge->SetMax(100);
  Gauge->EndUpdate();
  // The sweep of 230 degrees is not a full turn, so the closing tick is drawn: 10 + 1 major and 10
  // * 5 + 1 minor.
  EXPECT_EQ(RingTicks(*Gauge, "BigMarkers"), 11);
  EXPECT_EQ(RingTicks(*Gauge, "SmallMarkers"), 51);
  ASSERT_EQ(Gauge->GetLabels()->GetCount(), 11);
  EXPECT_EQ((*Gauge->GetLabels())[10], "100");
  EXPECT_EQ(LabelTexts(*Gauge).size(), 11u);
  // The stop angle 470 is 110 after a full turn, and the last label must sit there, not beyond the
  // first turn of the path.
  EXPECT_NEAR(LabelOffset(*Gauge, 10), 110.0 / 360 * 0.5 + 0.0625, 1e-6);
  Gauge->SetValue(100);
  EXPECT_TRUE(SameAngle(HandAngle(*Gauge, "BigHand"), 110));
  Gauge->SetValue(0);
  EXPECT_TRUE(SameAngle(HandAngle(*Gauge, "BigHand"), 240));
}

// A write outside the range is pulled to the nearer limit and still notifies, since the value did
// move: 6 to 0, then 0 to 12.
TEST(CircularGauge, ValueIsClampedAndStillReportsTheChange) {
  auto Gauge = NewGauge();
  int Changes = 0;
  Gauge->OnChange = [&](TObject*) { ++Changes; };
  Gauge->SetValue(6);
  Gauge->SetValue(-5);
  EXPECT_EQ(Gauge->GetValue(), 0);
  EXPECT_EQ(Changes, 2);
  EXPECT_TRUE(SameAngle(HandAngle(*Gauge, "BigHand"), 0));
  Gauge->SetValue(40);
  EXPECT_EQ(Gauge->GetValue(), 12);
  EXPECT_EQ(Changes, 3);
}

TEST(CircularGauge, MinAndMaxPushEachOther) {
  auto Gauge = NewGauge();
  Gauge->SetValue(5);
  // Min may not pass Max, so Max moves to one above it, 21. The value 5 is below the new range and
  // rises to 20, and the labels start again from there.
  Gauge->SetMin(20);
  EXPECT_EQ(Gauge->GetMin(), 20);
  EXPECT_EQ(Gauge->GetMax(), 21);
  EXPECT_EQ(Gauge->GetValue(), 20);
  EXPECT_EQ((*Gauge->GetLabels())[0], "20");
  // The same rule downwards: Max -10 pushes Min to -11 and pulls the value to -10. That is the top
  // of the range, a full turn, so the hand points to 12 o'clock again.
  Gauge->SetMax(-10);
  EXPECT_EQ(Gauge->GetMax(), -10);
  EXPECT_EQ(Gauge->GetMin(), -11);
  EXPECT_EQ(Gauge->GetValue(), -10);
  EXPECT_TRUE(SameAngle(HandAngle(*Gauge, "BigHand"), 0)) << "value at max of a full arc";
  EXPECT_TRUE(Gauge->IsMinStored());
  EXPECT_TRUE(Gauge->IsMaxStored());
}

TEST(CircularGauge, EqualMinAndMaxKeepTheHandsAndFiniteLabels) {
  auto Gauge = NewGauge();
  // Puts the hands at 90 degrees first, a position that a reset to zero could not imitate.
  Gauge->SetValue(3);
  Gauge->SetMin(12);  // equal to Max: no range
  EXPECT_EQ(Gauge->GetMin(), Gauge->GetMax());
  // With no range to divide by, the angle is not a number. It must not reach the hands, which is
  // why they keep their last position while the value itself is still clamped to 12.
  EXPECT_TRUE(std::isnan(Gauge->ValueToAngle(12)));
  EXPECT_TRUE(SameAngle(HandAngle(*Gauge, "BigHand"), 90)) << "hands stay where they were";
  Gauge->SetValue(11);
  EXPECT_EQ(Gauge->GetValue(), 12);
  EXPECT_TRUE(SameAngle(HandAngle(*Gauge, "BigHand"), 90));
  // With a range of zero the steps add nothing, so the label reads 12 instead of a non-finite
  // number.
  EXPECT_EQ((*Gauge->GetLabels())[3], "12");
  (void)Gauge->PaintToBitmap();
}

TEST(CircularGauge, NoMajorTicksOnAPartialArcMakeNoTicksAndNoLabels) {
  auto Gauge = NewGauge();
  Gauge->SetStartAngle(225);
  Gauge->SetStopAngle(495);
  Gauge->SetMajorMarkers(-2);
  // A negative count is stored as zero. The closing tick of a partial arc must then vanish as
  // well; otherwise 0 + 1 would leave a single tick and label.
  EXPECT_EQ(Gauge->GetMajorMarkers(), 0);
  EXPECT_EQ(RingTicks(*Gauge, "BigMarkers"), 0);
  EXPECT_EQ(RingTicks(*Gauge, "SmallMarkers"), 0);
  EXPECT_EQ(Gauge->GetLabels()->GetCount(), 0);
  EXPECT_TRUE(LabelTexts(*Gauge).empty());
  // Returns index 0 even though no tick exists, so a caller cannot take the result as proof of
  // one.
  EXPECT_EQ(Gauge->AngleToMajorMarker(300), 0);
  // The hands do not depend on the ticks: 6 is the middle of 0 to 12, and 360 is the middle of 225
  // to 495.
  Gauge->SetValue(6);
  EXPECT_TRUE(SameAngle(HandAngle(*Gauge, "BigHand"), 360));
  (void)Gauge->PaintToBitmap();
}

// Emptying the minor ring leaves the major ring and its count alone.
TEST(CircularGauge, NegativeMinorMarkersEmptyTheMinorRing) {
  auto Gauge = NewGauge();
  Gauge->SetMinorMarkers(-3);
  EXPECT_EQ(Gauge->GetMinorMarkers(), 0);
  EXPECT_EQ(RingTicks(*Gauge, "SmallMarkers"), 0);
  EXPECT_EQ(RingTicks(*Gauge, "BigMarkers"), 12);
}

TEST(CircularGauge, NonFiniteNumbersKeepThePreviousState) {
  auto Gauge = NewGauge();
  Gauge->SetValue(4);
  // At three o'clock the minute hand stands at 0, while the value 4 would put it at 120 degrees.
  // The last check can therefore tell whether one of the refused writes moved the hands back to
  // the value.
  Gauge->SetTime(EncodeTime(3, 0, 0, 0));
  // Infinity is refused like NaN; it is not clamped to a limit, so the value stays 4 and does not
  // jump to 12.
  for (float Bad : {NAN, INFINITY, -INFINITY}) {
    Gauge->SetValue(Bad);
    Gauge->SetMin(Bad);
    Gauge->SetMax(Bad);
    Gauge->SetTime(Bad);
  }
  EXPECT_EQ(Gauge->GetValue(), 4);
  EXPECT_EQ(Gauge->GetMin(), 0);
  EXPECT_EQ(Gauge->GetMax(), 12);
  EXPECT_EQ(Gauge->GetTime(), EncodeTime(3, 0, 0, 0));
  EXPECT_TRUE(SameAngle(HandAngle(*Gauge, "BigHand"), 0)) << "the last time turned it";
}

TEST(CircularGauge, HandsOnlyToggleVisibilityWithoutRebuildingTheCache) {
  auto Gauge = NewGauge();
  (void)Gauge->PaintToBitmap();
  // The first paint has to build the cache, so the count is taken after it and serves as the
  // baseline.
  const int Rebuilds = Gauge->Rebuilds;
  Gauge->SetHands({G::ghBig});
  EXPECT_TRUE(Visible(*Gauge, "BigHand"));
  EXPECT_FALSE(Visible(*Gauge, "LittleHand"));
  EXPECT_FALSE(Visible(*Gauge, "ThinHand"));
  // Checked before the next paint, which would lower the flag and hide an unwanted request to
  // rebuild.
  EXPECT_FALSE(Gauge->FNeedBuffers);
  Gauge->SetValue(7);
  (void)Gauge->PaintToBitmap();
  EXPECT_EQ(Gauge->Rebuilds, Rebuilds);
  EXPECT_TRUE(Gauge->IsHandsStored());
}

// The hour hand is at 3 * 30 + 30 * 0.5 = 105 and the minute hand at 30 * 6 + 45 * 0.1 = 184.5.
// The 900 milliseconds are ignored: counted in, they would put the second hand at 275.4 instead of
// 270.
TEST(CircularGauge, TimeTurnsHourMinuteAndSecondHands) {
  auto Gauge = NewGauge();
  Gauge->SetTime(EncodeTime(15, 30, 45, 900));
  EXPECT_TRUE(SameAngle(HandAngle(*Gauge, "LittleHand"), 105));
  EXPECT_TRUE(SameAngle(HandAngle(*Gauge, "BigHand"), 184.5));
  EXPECT_TRUE(SameAngle(HandAngle(*Gauge, "ThinHand"), 270));
}

// The number of texts follows the ticks, not the lines. Three lines leave the remaining nine texts
// empty, and of twenty lines the first twelve are drawn.
TEST(CircularGauge, LabelLinesFillTheTextsInOrder) {
  auto Gauge = NewGauge();
  TStringList Few;
  Few.SetText("N\r\nE\r\nS");
  Gauge->SetLabels(Few);
  std::vector<std::string> Texts = LabelTexts(*Gauge);
  ASSERT_EQ(Texts.size(), 12u);
  EXPECT_EQ(Texts[2], "S");
  EXPECT_EQ(Texts[3], "");
  EXPECT_EQ(Texts[11], "");
  TStringList Many;
  for (int i = 0; i < 20; ++i) Many.Add("L" + std::to_string(i));
  Gauge->SetLabels(Many);
  Texts = LabelTexts(*Gauge);
  ASSERT_EQ(Texts.size(), 12u);
  EXPECT_EQ(Texts[11], "L11");
  EXPECT_TRUE(Gauge->IsLabelsStored());
}

// Both the stored list and the drawn texts are checked, as the list could change without the
// document following.
TEST(CircularGauge, FormatStrRegeneratesTheLabels) {
  auto Gauge = NewGauge();
  Gauge->SetFormatStr("0.00");
  EXPECT_EQ((*Gauge->GetLabels())[1], "1.00");
  EXPECT_EQ(LabelTexts(*Gauge)[1], "1.00");
}

// Ticks stand every 27 degrees from 225. Angle 315 is 90 / 27 = 3.3 steps along and gives 3; angle
// 100 counts as 460, 8.7 steps, and gives 9.
TEST(CircularGauge, AngleToMajorMarkerFindsTheNearestTickOrTheNearerEnd) {
  auto Gauge = NewGauge();
  Gauge->SetStartAngle(225);
  Gauge->SetStopAngle(495);
  Gauge->SetMajorMarkers(10);
  struct TCase {
    float Angle;
    int Tick;
  };
  // The last three angles lie in the gap between 135 and 225. 200 is nearer the start and 150
  // nearer the stop, so they give 0 and 10. 180 is 45 degrees from both, and the tie goes to the
  // start.
  for (const TCase& C : {TCase{315, 3}, TCase{100, 9}, TCase{200, 0}, TCase{150, 10}, TCase{180, 0}})
    EXPECT_EQ(Gauge->AngleToMajorMarker(C.Angle), C.Tick) << C.Angle;
  // A full arc never has a gap.
  Gauge->SetStopAngle(585);
  EXPECT_EQ(Gauge->AngleToMajorMarker(225), 0);
}

TEST(CircularGauge, MarkerShapesAndCustomShape) {
  auto Gauge = NewGauge();
  Gauge->SetMajorMarkers(1);  // one tick: the ring's bounds are the shape's
  Gauge->SetMajorMarker(G::gmCircle);
  std::string Data;
  Gauge->GetMarkerPathData(G::gmCircle, false, Data);
  // The nine characters are the opening move of the path, at the right edge of the circle.
  EXPECT_EQ(Data.substr(0, 9), "m 52,2.5 ");
  TSVGGraphicElement* Group = nullptr;
  ASSERT_TRUE(Gauge->TryGetElement("BigMarkers", Group));
  const TRectF First = static_cast<TSVGPath*>(Group->GetItem(0))->GetData()->GetBounds();
  EXPECT_NEAR(First.Bottom, 4.5, 0.05);
  // An edited custom shape is kept and regenerated.
  Gauge->SetMajorMarker(G::gmCustom);
  // The shape is edited through its own object, with no setter of the gauge called, so the ring
  // must listen for that change.
  Gauge->GetMajorMarkerPath()->SetData("M 49,0 L 51,0 L 50,9 Z");
  EXPECT_EQ(RingTicks(*Gauge, "BigMarkers"), 1);
  // The tick is fetched from the group again, since regenerating the ring may replace its items.
  const TRectF Custom = static_cast<TSVGPath*>(Group->GetItem(0))->GetData()->GetBounds();
  EXPECT_NEAR(Custom.Bottom, 9, 0.05);
}

TEST(CircularGauge, FlatBevelsUseDodgeAndBurnOfTheFrameColour) {
  // Worked per channel: dodge gives 169 * 255 / 127, above 255 and so cut to FF; burn gives 255 -
  // 86 * 255 / 128, about 84 or 54 hex. In the third case 64 * 255 / 127 is about 129, or 81 hex.
  EXPECT_EQ(ColorDodge(0xFFA9A9A9, 0xFF808080), 0xFFFFFFFFu);
  EXPECT_EQ(ColorBurn(0xFFA9A9A9, 0xFF808080), 0xFF545454u);
  EXPECT_EQ(ColorDodge(0xFF402010, 0xFF808080), 0xFF814020u);
  EXPECT_EQ(PremultiplyColor(0x80FF0000), 0x80800000u);
  auto Gauge = NewGauge();
  Gauge->SetEnableGradients(false);
  // Reads the element's own brush, so a colour inherited from a group cannot satisfy the check.
  auto Fill = [&](const char* Id) {
    TSVGGraphicElement* E = nullptr;
    EXPECT_TRUE(Gauge->TryGetElement(Id, E));
    return E->GetOwnBrush()->GetColor();
  };
  EXPECT_EQ(Fill("FrameBevelUpper"), 0xFFFFFFFFu);
  EXPECT_EQ(Fill("FrameBevelLower"), 0xFF545454u);
  // The dial swaps the two shades: its upper bevel is the dark one and its lower bevel the light
  // one, the reverse of the frame.
  EXPECT_EQ(Fill("BackfaceBevelUpper"), 0xFF545454u);
  EXPECT_EQ(Fill("BackfaceBevelLower"), 0xFFFFFFFFu);
  EXPECT_FALSE(Visible(*Gauge, "GlassGroup"));
  // A later change of the frame colour must recompute both bevels, not just recolour the plate.
  Gauge->SetFrameColor(0xFF402010);
  EXPECT_EQ(Fill("FrameBevelUpper"), ColorDodge(0xFF402010, 0xFF808080));
  EXPECT_EQ(Fill("FrameBevelLower"), ColorBurn(0xFF402010, 0xFF808080));
}

TEST(CircularGauge, DesignAndPartsDecideVisibility) {
  auto Gauge = NewGauge();
  Gauge->SetDesign(sdSimple);
  EXPECT_FALSE(Visible(*Gauge, "Bolts"));
  EXPECT_FALSE(Visible(*Gauge, "GlassGroup"));
  EXPECT_FALSE(Visible(*Gauge, "DialLight"));
  Gauge->SetDesign(sdDetailed);
  EXPECT_TRUE(Visible(*Gauge, "Bolts"));
  EXPECT_TRUE(Visible(*Gauge, "KnobHighlight"));
  // Design and parts both have a say: the design is still detailed here, yet the bolts disappear
  // because their part is excluded.
  G::TParts P = G::AllParts;
  P.Exclude(G::gpMeasurementLabels);
  P.Exclude(G::gpBolts);
  Gauge->SetParts(P);
  // Leaving out the measurement labels hides their own group and not the wider labels group.
  EXPECT_TRUE(Visible(*Gauge, "Labels"));
  EXPECT_FALSE(Visible(*Gauge, "MeasurementLabels"));
  EXPECT_FALSE(Visible(*Gauge, "Bolts"));
  EXPECT_TRUE(Visible(*Gauge, "Frame"));
}

TEST(CircularGauge, CaptionDetailAndColoursReachTheirElements) {
  auto Gauge = NewGauge();
  Gauge->SetCaption("RPM");
  Gauge->SetDetailText("x1000");
  TSVGCustomText* Text = nullptr;
  ASSERT_TRUE(Gauge->TryGetElement("GaugeText", Text));
  EXPECT_EQ(Text->GetText(), "RPM");
  ASSERT_TRUE(Gauge->TryGetElement("GaugeDetailText", Text));
  EXPECT_EQ(Text->GetText(), "x1000");
  Gauge->SetMajorMarkersColor(0xFFFF0000);
  TSVGGraphicElement* E = nullptr;
  ASSERT_TRUE(Gauge->TryGetElement("BigMarkers", E));
  EXPECT_EQ(E->GetBrush()->GetColor(), 0xFFFF0000u);
  // A fully transparent stroke colour becomes a pen of kind none instead of an invisible stroke.
  Gauge->SetLabelsStrokeColor(0);
  ASSERT_TRUE(Gauge->TryGetElement("MeasurementLabels", E));
  EXPECT_EQ(E->GetOwnPen()->GetKind(), bkNone);
  // The size is set on the font object itself, so the gauge has to pass the change on to the
  // labels group.
  Gauge->GetFont()->SetSize(20);
  ASSERT_TRUE(Gauge->TryGetElement("Labels", E));
  EXPECT_EQ(E->GetFont()->GetSize(), 20);
}

// --- pixels. At 800 px the 400-unit template is drawn at scale 2.

constexpr int kSide = 800;

// The size is fixed because At converts template units with kSide; a bitmap of another size would
// be probed at the wrong places.
TBitmap Render(TTestGauge& Gauge) {
  Gauge.SetSize(kSide, kSide);
  return Gauge.PaintToBitmap();
}

// The pixel at Radius template units from the centre, at Angle degrees clockwise from 12.
TAlphaColor At(const TBitmap& B, double Angle, double Radius) {
  // Angle 0 points up and y grows downwards, hence the minus before the cosine. At 90 degrees and
  // radius 100 the template point (300, 200) becomes pixel (600, 400).
  const double R = Angle * std::numbers::pi / 180;
  const int X = int(std::lround((200 + Radius * std::sin(R)) * kSide / 400));
  const int Y = int(std::lround((200 - Radius * std::cos(R)) * kSide / 400));
  return B.GetPixel(X, Y);
}

// The largest difference in one channel, alpha included. A change confined to one channel is thus
// not averaged away.
int MaxChannelDiff(TAlphaColor A, TAlphaColor B) {
  return std::max({std::abs(GetRed(A) - GetRed(B)), std::abs(GetGreen(A) - GetGreen(B)),
                   std::abs(GetBlue(A) - GetBlue(B)), std::abs(GetAlpha(A) - GetAlpha(B))});
}

int Brightness(TAlphaColor C) { return (GetRed(C) + GetGreen(C) + GetBlue(C)) / 3; }

TEST(CircularGauge, BigHandTipLiesOnTheTickOfItsValue) {
  auto Gauge = NewGauge();
  Gauge->SetHands({G::ghBig});
  Gauge->SetEnableGradients(false);  // no glass over the probes
  // The hand and the ticks are rendered separately, so a bright pixel at the shared radius can
  // come from just one of them. Together, each could hide the other's misplacement.
  G::TParts NoTicks = G::AllParts;
  for (G::TPart P : {G::gpMajorMarkers, G::gpMinorMarkers, G::gpLabels}) NoTicks.Exclude(P);
  for (float V : {0.0f, 2.0f, 5.0f, 9.0f, 11.0f}) {
    const double A = V * 30;
    Gauge->SetValue(V);
    Gauge->SetParts(NoTicks);
    const TBitmap Hand = Render(*Gauge);
    G::TParts NoHands = G::AllParts;
    NoHands.Exclude(G::gpHands);
    Gauge->SetParts(NoHands);
    const TBitmap Ticks = Render(*Gauge);
    // Just inside the tip: the hand's centre line and the middle of the major tick.
    // (One half of the hand is shaded.)
    EXPECT_GT(Brightness(At(Hand, A, 151)), 150) << V;
    // Both pictures are probed at the same angle and radius, which ties the hand to the tick of
    // its value and not merely to a computed angle.
    EXPECT_GT(Brightness(At(Ticks, A, 151)), 200) << V;
    // Beside it neither the hand nor a tick.
    EXPECT_LT(Brightness(At(Hand, A + 3, 151)), 60) << V;
    // Three degrees at radius 151 is about 8 template units, enough to leave the narrow tip and
    // land on the dark dial.
    EXPECT_LT(Brightness(At(Hand, A - 3, 151)), 60) << V;
  }
}

TEST(CircularGauge, HiddenPartsShowWhatLiesBehindThem) {
  auto Gauge = NewGauge();
  // Flat fills allow the exact colour comparisons below.
  Gauge->SetEnableGradients(false);
  Gauge->SetBackfaceColor(0xFF204060);
  Gauge->SetValue(3);  // hands to 3 o'clock, away from the probes
  TBitmap B = Render(*Gauge);
  EXPECT_EQ(At(B, 0, 80), 0xFF204060u) << "the dial";
  G::TParts P = G::AllParts;
  P.Exclude(G::gpBackface);
  Gauge->SetParts(P);
  B = Render(*Gauge);
  EXPECT_EQ(At(B, 0, 80), 0xFFA9A9A9u) << "the frame plate behind the dial";
  // The hands cross the centre, so they are hidden before the knob is probed.
  Gauge->SetHands({});
  Gauge->SetParts(G::AllParts);
  B = Render(*Gauge);
  EXPECT_GT(MaxChannelDiff(At(B, 0, 0), At(B, 0, 30)), 40) << "the knob";
  P = G::AllParts;
  P.Exclude(G::gpKnob);
  Gauge->SetParts(P);
  B = Render(*Gauge);
  // The dial (under its faint sheen) goes on where the knob was.
  EXPECT_LE(MaxChannelDiff(At(B, 0, 0), At(B, 0, 30)), 8) << "the dial behind the knob";
}

// Each probe lies 9.5 template units below the listed point and is doubled for the bitmap: (33,
// 33) is read at pixel (66, 85). Checking the four corners shows that the colour arrives through
// the uses as well as in the shared shape.
TEST(CircularGauge, BoltColourReachesEveryBolt) {
  auto Gauge = NewGauge();
  Gauge->SetEnableGradients(false);
  Gauge->SetBoltColor(0xFFCC2200);
  const TBitmap B = Render(*Gauge);
  // The bolts are four uses of one shape in the plate's corners.
  for (const TPointF& Bolt : {TPointF(33, 33), TPointF(367, 33), TPointF(33, 367), TPointF(367, 367)})
    EXPECT_EQ(B.GetPixel(int(Bolt.X * 2), int((Bolt.Y + 9.5) * 2)), 0xFFCC2200u) << Bolt.X << "," << Bolt.Y;
}

TEST(CircularGauge, IsRegisteredAndStreamsWithItsRules) {
  bool Found = false;
  for (TClass C : InstrumentClasses()) Found = Found || C == &TOvCustomCircularGauge::StaticClass();
  EXPECT_TRUE(Found);
  auto Gauge = NewGauge();
  // A new gauge stands at its defaults, so range, hands and caption need not be written. Other
  // tests change Min, Max and the hands and expect the opposite answer.
  EXPECT_FALSE(Gauge->IsMinStored());
  EXPECT_FALSE(Gauge->IsMaxStored());
  EXPECT_FALSE(Gauge->IsHandsStored());
  EXPECT_FALSE(Gauge->IsCaptionStored());
  // The base regenerates its labels from the scale, so they differ from the numerals.
  EXPECT_TRUE(Gauge->IsLabelsStored());
}

}  // namespace
}  // namespace ov
