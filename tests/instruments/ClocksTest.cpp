// The analog and the digital clock: hands and segments from Time, the colour writers and their
// gradient stops, parts, design and gradients, and what a user sees in pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

#include "instruments/InstrumentClasses.h"
#include "instruments/OvClocks.h"
#include "svg/document/SVGPaintServers.h"

namespace ov {

namespace {

std::unique_ptr<TOvClock> NewClock() { return MakeComponent<TOvClock>(); }
std::unique_ptr<TOvDigitalClock> NewDigital() { return MakeComponent<TOvDigitalClock>(); }

TDateTime At(int H, int M, int S = 0, int Ms = 0) { return EncodeTime(H, M, S, Ms); }

template <class T>
T* Element(TOvSVGCustomInstrument& I, const std::string& Id) {
  T* E = nullptr;
  EXPECT_TRUE(I.TryGetElement(Id, E)) << Id;
  return E;
}

TSVGGraphicElement* Graphic(TOvSVGCustomInstrument& I, const std::string& Id) {
  return Element<TSVGGraphicElement>(I, Id);
}

std::pair<TAlphaColor, TAlphaColor> Stops(TOvSVGCustomInstrument& I, const std::string& Id) {
  auto* G = Element<TSVGCustomGradient>(I, Id);
  auto Color = [&](int i) { return static_cast<TSVGGradientStop*>(G->GetItem(i))->GetStopBrush()->GetColor(); };
  return {Color(0), Color(1)};
}

using TStopPair = std::pair<TAlphaColor, TAlphaColor>;

// Where a point of the template lands in a bitmap the control painted.
struct TPixel {
  int X, Y;
};
TPixel PixelOf(TOvSVGControl& C, TPointF DocPoint) {
  const TRectF Dest = C.CalcDestRect();
  const float Sx = Dest.Width() / C.GetSVG()->GetWidth(), Sy = Dest.Height() / C.GetSVG()->GetHeight();
  return {int(std::floor(Dest.Left + DocPoint.X * Sx)), int(std::floor(Dest.Top + DocPoint.Y * Sy))};
}

// --- analog clock: hands

TPointF KnobCentre(TOvClock& C) { return Graphic(C, "Knob")->GetBoundsRect(TMatrix::Identity()).CenterPoint(); }

// Where the hand Id points, degrees clockwise from 12: its rest direction taken through the
// hand's matrix. Also checks the matrix keeps the knob's centre in place.
double PointsAt(TOvClock& C, const char* Id, float Rest) {
  const TPointF Centre = KnobCentre(C);
  const TMatrix& M = Graphic(C, Id)->GetMatrix();
  const TPointF Pivot = M.Transform(Centre);
  EXPECT_NEAR(Pivot.X, Centre.X, 1e-3) << Id;
  EXPECT_NEAR(Pivot.Y, Centre.Y, 1e-3) << Id;
  const double R = Rest * std::numbers::pi / 180;
  const TPointF Tip = M.Transform(TPointF(Centre.X + 100 * float(std::sin(R)), Centre.Y - 100 * float(std::cos(R))));
  double A = std::atan2(Tip.X - Centre.X, -(Tip.Y - Centre.Y)) * 180 / std::numbers::pi;
  return A < 0 ? A + 360 : A;
}

// A - B in degrees, in -180..180.
double AngleDiff(double A, double B) { return std::fmod(std::fmod(A - B, 360) + 540, 360) - 180; }

// The turn of the hand's matrix, degrees clockwise.
double Turn(TOvClock& C, const char* Id) {
  const TMatrix& M = Graphic(C, Id)->GetMatrix();
  return std::atan2(M.m12, M.m11) * 180 / std::numbers::pi;
}

TEST(Clock, HandsTurnFromTheirRestDirectionsToTheTime) {
  auto C = NewClock();
  struct Case {
    TDateTime Time;
    double HourTurn, MinuteTurn, SecondTurn;  // from the rest directions
    double Hour, Minute, Second;              // where they point
  } Cases[] = {
      {At(3, 0, 0), -135, -105, 30, 90, 0, 0},
      {At(6, 30, 15), -30, 76.5, 120, 195, 181.5, 90},
      {At(15, 0, 0) + 45000, -135, -105, 30, 90, 0, 0},  // the date and the afternoon change nothing
      {At(0, 0, 59, 999), 135, -99.1, 24, 0, 5.9, 354},  // the milliseconds too
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Time);
    C->SetTime(K.Time);
    EXPECT_NEAR(AngleDiff(Turn(*C, "HourHand"), K.HourTurn), 0, 1e-3);
    EXPECT_NEAR(AngleDiff(Turn(*C, "MinuteHand"), K.MinuteTurn), 0, 1e-3);
    EXPECT_NEAR(AngleDiff(Turn(*C, "SecondHand"), K.SecondTurn), 0, 1e-3);
    EXPECT_NEAR(AngleDiff(PointsAt(*C, "HourHand", TOvClock::HourHandRest), K.Hour), 0, 1e-3);
    EXPECT_NEAR(AngleDiff(PointsAt(*C, "MinuteHand", TOvClock::MinuteHandRest), K.Minute), 0, 1e-3);
    EXPECT_NEAR(AngleDiff(PointsAt(*C, "SecondHand", TOvClock::SecondHandRest), K.Second), 0, 1e-3);
  }
}

TEST(Clock, HandShadowsFallTheSameWayAtEveryHour) {
  auto C = NewClock();
  for (const char* Hand : {"Hour", "Minute", "Second"}) {
    SCOPED_TRACE(Hand);
    TSVGGraphicElement* Group = Graphic(*C, std::string(Hand) + "Hand");
    TSVGGraphicElement* Needle = Graphic(*C, std::string(Hand) + "HandNeedle");
    TSVGGraphicElement* Shadow = Graphic(*C, std::string(Hand) + "HandShadow");
    // The shadow's offset from the needle on screen (the bounds apply each one's own matrix).
    auto Offset = [&] {
      const TPointF N = Group->GetMatrix().Transform(Needle->GetBoundsRect(TMatrix::Identity()).CenterPoint());
      const TPointF S = Group->GetMatrix().Transform(Shadow->GetBoundsRect(TMatrix::Identity()).CenterPoint());
      return TPointF(S.X - N.X, S.Y - N.Y);
    };
    C->SetTime(At(1, 7, 0));
    const TPointF First = Offset();
    ASSERT_GT(std::hypot(First.X, First.Y), 1);  // the artwork casts one
    for (TDateTime T : {At(4, 40, 20), At(7, 30, 45), At(10, 15, 0)}) {
      C->SetTime(T);
      EXPECT_NEAR(Offset().X, First.X, 0.05) << T;
      EXPECT_NEAR(Offset().Y, First.Y, 0.05) << T;
    }
  }
}

TEST(Clock, TheHourHandCoversThePixelsOfItsHour) {
  // 03:00 with the hour hand alone over the dial: it covers the dial right of the knob, and
  // nothing covers the dial left of it.
  auto C = NewClock();
  C->SetSize(410, 416);
  C->SetParts({TOvClock::cpBackface, TOvClock::cpHourHand});
  C->SetEnableGradients(false);
  C->SetHourHandFillColor(0xFFFF0000);
  C->SetTime(At(3, 0, 0));
  C->SetBuffered(false);  // the document drawn as it stands, not its layers
  const TBitmap B = C->PaintToBitmap();
  const TPointF Centre = KnobCentre(*C);
  for (float R : {30.f, 60.f, 85.f}) {
    const TPixel Right = PixelOf(*C, TPointF(Centre.X + R, Centre.Y));
    const TPixel Left = PixelOf(*C, TPointF(Centre.X - R, Centre.Y));
    EXPECT_EQ(B.GetPixel(Right.X, Right.Y), 0xFFFF0000u) << R;
    EXPECT_NE(B.GetPixel(Left.X, Left.Y), 0xFFFF0000u) << R;
  }
}

TEST(Clock, TimeWritesMoveOnlyTheHandsAndReportOnce) {
  auto C = NewClock();
  int Changes = 0;
  C->OnChange = [&](TObject*) { ++Changes; };
  C->SetTime(At(10, 15, 0));
  (void)C->PaintToBitmap(100, 100);
  ASSERT_FALSE(C->GetNeedBuffers());
  C->SetTime(At(10, 15, 27));
  EXPECT_EQ(Changes, 2);
  EXPECT_FALSE(C->GetNeedBuffers());  // the dial stays cached
  C->SetTime(At(10, 15, 27));         // unchanged: nothing
  for (double Bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    C->SetTime(Bad);
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(C->GetTime(), At(10, 15, 27));
  EXPECT_NEAR(AngleDiff(PointsAt(*C, "SecondHand", TOvClock::SecondHandRest), 27 * 6), 0, 1e-3);
}

// --- analog clock: colours

TEST(Clock, TemplateColoursAreTheDefaults) {
  auto C = NewClock();
  EXPECT_EQ(C->GetActiveSVGElement(), Graphic(*C, "ClockHands"));
  EXPECT_EQ(C->GetBackfaceColor(), 0xFF266080u);
  EXPECT_EQ(C->GetKnobFillColor(), 0xFFF7F7F7u);
  EXPECT_EQ(C->GetKnobStrokeColor(), 0xFF9C9C9Cu);
  EXPECT_EQ(C->GetSecondHandFillColor(), 0xFF3CA1F6u);
  EXPECT_EQ(C->GetHourHandFillColor(), 0xFFF5F5F5u);
  EXPECT_EQ(C->GetMinuteHandFillColor(), 0xFFF5F5F5u);
  EXPECT_EQ(C->GetLabelsFillColor(), 0xFF000000u);
  EXPECT_EQ(C->GetFrameColor(), 0u);  // not read: the template's frame shows
  EXPECT_EQ(C->GetParts(), TOvClock::AllParts);
}

TEST(Clock, ColourWritersRewriteTheirGradientStops) {
  auto C = NewClock();
  C->SetFrameColor(0xFFFFFFFF);
  EXPECT_EQ(Stops(*C, "linearGradientFrame10to3"), TStopPair(0xFFF7F7F7, 0xFFE0E0E0));
  EXPECT_EQ(Stops(*C, "radialGradientFrame4to9"), TStopPair(0xFF999999, 0xFF454545));
  EXPECT_EQ(Stops(*C, "linearGradientBevel"), TStopPair(0xFF565656, 0xFFFFFFFF));
  C->SetHourHandFillColor(0xFF202020);
  EXPECT_EQ(Stops(*C, "linearGradientHourHand"), TStopPair(0xFF202020, 0xFF000000));  // 32 - 40 stops at 0
  C->SetMinuteHandFillColor(0x80FF3010);
  EXPECT_EQ(Stops(*C, "linearGradientMinuteHand"), TStopPair(0x80FF3010, 0x80D70800));  // alpha kept
  C->SetKnobFillColor(0xFF8040FF);
  EXPECT_EQ(Stops(*C, "radialGradientKnob"), TStopPair(0xFF8040FF, 0xFF402080));
  C->SetLabelsFillColor(0xFFC8C8C8);
  EXPECT_EQ(Stops(*C, "linearGradientLightLabels"), TStopPair(0xFFA3A3A3, 0xFFC8C8C8));
  EXPECT_EQ(Stops(*C, "linearGradientDarkLabels"), TStopPair(0xFFC8C8C8, 0xFF4C4C4C));
  // The backface and the second hand put the colour where it is read back from.
  C->SetBackfaceColor(0xFF204060);
  EXPECT_EQ(Stops(*C, "radialGradientBackface"), TStopPair(0xFF204060, 0xFF102030));
  // The lower glass glow adds half the light colour; its stops keep their template opacity.
  EXPECT_EQ(Stops(*C, "radialGradientGlassBottom"), TStopPair(0x8C9FBFDF, 0x00204060));
  C->SetSecondHandFillColor(0xFFF09030);
  EXPECT_EQ(Stops(*C, "linearGradientSecondHand"), TStopPair(0xFFF09030, 0xFFA06020));
}

TEST(Clock, WritingTheTemplateColoursBackGivesTheTemplatesGradients) {
  auto C = NewClock();
  const TStopPair Backface = Stops(*C, "radialGradientBackface");
  const TStopPair Second = Stops(*C, "linearGradientSecondHand");
  const TStopPair Knob = Stops(*C, "radialGradientKnob");
  C->SetBackfaceColor(0xFF00FF00);
  C->SetSecondHandFillColor(0xFFFF0000);
  C->SetKnobFillColor(0xFF0000FF);
  C->SetBackfaceColor(0xFF266080);
  C->SetSecondHandFillColor(0xFF3CA1F6);
  C->SetKnobFillColor(0xFFF7F7F7);
  EXPECT_EQ(Stops(*C, "radialGradientBackface"), Backface);
  EXPECT_EQ(Stops(*C, "linearGradientSecondHand"), Second);
  EXPECT_EQ(Stops(*C, "radialGradientKnob"), Knob);
}

TEST(Clock, FlatColoursPaintTheElementsAndTheGradientsFollowForLater) {
  auto C = NewClock();
  C->SetEnableGradients(false);
  EXPECT_FALSE(Graphic(*C, "TopRightShine")->GetVisible());
  C->SetFrameColor(0xFF3050A0);
  C->SetBackfaceColor(0xFF105010);
  for (const char* Id : {"FrameTop", "Frame10to3", "Frame4to9"})
    EXPECT_EQ(Graphic(*C, Id)->GetBrush()->GetColor(), 0xFF3050A0u) << Id;
  EXPECT_EQ(Graphic(*C, "BackfaceCircle")->GetBrush()->GetColor(), 0xFF105010u);
  // Back to gradients: the stops already carry the colours written while flat.
  C->SetEnableGradients(true);
  EXPECT_EQ(Graphic(*C, "BackfaceCircle")->GetBrush()->GetURI(), "radialGradientBackface");
  EXPECT_EQ(Stops(*C, "radialGradientBackface").first, 0xFF105010u);
  EXPECT_EQ(Stops(*C, "linearGradientFrame10to3").second, 0xFF2A468Du);  // x 0.88
  EXPECT_TRUE(Graphic(*C, "TopRightShine")->GetVisible());
}

TEST(Clock, StrokeWritersSwitchThePenAndZeroSwitchesItOff) {
  auto C = NewClock();
  C->SetSecondHandStrokeColor(0xFF112233);
  EXPECT_EQ(Graphic(*C, "SecondHandNeedle")->GetPen()->GetColor(), 0xFF112233u);
  EXPECT_EQ(Graphic(*C, "SecondHandNeedle")->GetPen()->GetKind(), bkSolid);
  C->SetLabelsStrokeColor(0);
  for (const char* Id : {"Labels4to9", "Labels10to3"}) EXPECT_EQ(Graphic(*C, Id)->GetPen()->GetKind(), bkNone) << Id;
  C->SetKnobStrokeColor(0);
  EXPECT_EQ(Graphic(*C, "Knob")->GetPen()->GetKind(), bkNone);
}

TEST(Clock, LightColourTintsShadowsAndGlass) {
  auto C = NewClock();
  C->SetLightColor(0xFFFFFF80);  // shadow: 0xFF7F7F00
  EXPECT_EQ(Graphic(*C, "ClockHands")->GetBrush()->GetColor(), 0xFF7F7F00u);
  EXPECT_EQ(Graphic(*C, "HourHandShadow")->GetBrush()->GetColor(), 0xFF7F7F00u);  // inherited
  EXPECT_EQ(Stops(*C, "radialGradientFrameShadow").first & 0x00FFFFFF, 0x7F7F00u);
  EXPECT_EQ(Stops(*C, "radialGradientGlassTopRight").second & 0x00FFFFFF, 0xFFFF80u);
  EXPECT_EQ(Stops(*C, "radialGradientGlassBottom").first & 0x00FFFFFF, 0xA5DFC0u);  // 266080 + 7F7F40
}

TEST(Clock, PartsAndDesignShowAndHideTheirElements) {
  auto C = NewClock();
  C->SetParts({TOvClock::cpFrame, TOvClock::cpBackface, TOvClock::cpHourHand, TOvClock::cpMinuteHand, TOvClock::cpGlass});
  struct {
    const char* Id;
    bool Visible;
  } Expect[] = {{"Frame", true},       {"FrameTwoTone", false},   {"FrameShadow", false}, {"HourHandShadow", false},
                {"Backface", true},    {"Labels", false},         {"Decoration", false},  {"HourHand", true},
                {"MinuteHand", true},  {"SecondHand", false},     {"Knob", false},        {"Glass", true}};
  for (const auto& E : Expect) EXPECT_EQ(Graphic(*C, E.Id)->GetVisible(), E.Visible) << E.Id;
  C->SetDesign(sdSimple);
  for (const char* Id : {"FrameInnerBevel", "FrameOuterBevel", "Frame4to9", "Frame10to3", "Glass"})
    EXPECT_FALSE(Graphic(*C, Id)->GetVisible()) << Id;
  C->SetParts(TOvClock::AllParts);
  EXPECT_FALSE(Graphic(*C, "Glass")->GetVisible());  // still simple
  C->SetDesign(sdDetailed);                            // the template again, at the same time
  EXPECT_TRUE(Graphic(*C, "Glass")->GetVisible());
  EXPECT_TRUE(Graphic(*C, "Frame10to3")->GetVisible());
}

// --- digital clock

// The segment table, child by child (lower left, lower right, upper left, upper right, top,
// middle, bottom), and a blank.
const char* const kDigitSegments[] = {"1111101", "0101000", "1001111", "0101111", "0111010",
                                      "0110111", "1110111", "0101100", "1111111", "0111111"};

// What the display shows, read back from the segments, e.g. "12:05 PM" or " 9:30 AM".
std::string Display(TOvDigitalClock& C) {
  std::string Out;
  for (const char* Id : {"d1", "d2", "d3", "d4"}) {
    TSVGElement* G = Graphic(C, Id);
    std::string Lit;
    for (int i = 0; i < G->GetCount(); ++i) Lit += static_cast<TSVGGraphicElement*>(G->GetItem(i))->GetVisible() ? '1' : '0';
    char Shown = '?';
    if (Lit == "0000000") Shown = ' ';
    for (int D = 0; D < 10; ++D)
      if (Lit == kDigitSegments[D]) Shown = char('0' + D);
    Out += Shown;
    if (Out.size() == 2) Out += ':';
  }
  const bool Am = Graphic(C, "AM")->GetVisible(), Pm = Graphic(C, "PM")->GetVisible();
  Out += Am == Pm ? " ??" : (Pm ? " PM" : " AM");
  return Out;
}

TEST(DigitalClock, StartsAtMidnightShownAsTwelveAM) {
  auto C = NewDigital();
  EXPECT_EQ(C->GetWidth(), 200);
  EXPECT_EQ(C->GetHeight(), 75);
  EXPECT_EQ(C->GetTime(), 0);
  EXPECT_EQ(Display(*C), "12:00 AM");
  EXPECT_EQ(C->GetActiveSVGElement(), Graphic(*C, "digits"));
  // The template's colours are the starting values.
  EXPECT_EQ(C->GetFrameColor(), 0xFF042B00u);
  EXPECT_EQ(C->GetBackfaceColor(), 0xFF010000u);
  EXPECT_EQ(C->GetLabelsFillColor(), 0xFF06FF06u);
  EXPECT_EQ(C->GetLabelsStrokeColor(), 0xFF007B00u);
}

TEST(DigitalClock, ShowsTheTimeOnATwelveHourDial) {
  auto C = NewDigital();
  struct Case {
    TDateTime Time;
    const char* Shown;
  } Cases[] = {
      {At(0, 5), "12:05 AM"},   {At(0, 59), "12:59 AM"},  {At(1, 0), " 1:00 AM"},   {At(6, 58), " 6:58 AM"},
      {At(7, 17), " 7:17 AM"},  {At(9, 30), " 9:30 AM"},  {At(10, 42), "10:42 AM"}, {At(11, 59), "11:59 AM"},
      // noon to 12:59 is afternoon
      {At(12, 0), "12:00 PM"},  {At(12, 30), "12:30 PM"}, {At(12, 59), "12:59 PM"}, {At(13, 45), " 1:45 PM"},
      {At(19, 6), " 7:06 PM"},  {At(22, 10), "10:10 PM"}, {At(23, 59), "11:59 PM"},
      {At(0, 0), "12:00 AM"},  // back from the afternoon
      {At(16, 20, 59, 999) + 46000, " 4:20 PM"},  // date, seconds and milliseconds ignored
      {-1.75, " 6:00 PM"},                       // before the epoch the time counts forwards too
  };
  for (const Case& K : Cases) {
    C->SetTime(K.Time);
    EXPECT_EQ(Display(*C), K.Shown) << K.Time;
    EXPECT_EQ(C->GetIsPM(), std::string(K.Shown).ends_with("PM")) << K.Time;
  }
}

TEST(DigitalClock, ASecondsOnlyChangeReportsButRewritesNoDigit) {
  auto C = NewDigital();
  int Changes = 0;
  C->OnChange = [&](TObject*) { ++Changes; };
  C->SetTime(At(10, 42, 5));
  (void)C->PaintToBitmap();
  ASSERT_FALSE(C->GetNeedBuffers());
  // A segment switched off behind the clock's back stays off while only the seconds move:
  // the digits are not written again.
  auto* Top = static_cast<TSVGGraphicElement*>(Graphic(*C, "d4")->GetItem(4));
  Top->SetVisible(false);
  C->SetTime(At(10, 42, 6));
  C->SetTime(At(10, 42, 59));
  EXPECT_EQ(Changes, 3);
  EXPECT_FALSE(Top->GetVisible());
  EXPECT_FALSE(C->GetNeedBuffers());
  C->SetTime(At(10, 43, 0));  // the next minute relights every digit
  EXPECT_EQ(Display(*C), "10:43 AM");
}

TEST(DigitalClock, MissingOrShortDigitGroupsFailTheTimeWrite) {
  auto C = NewDigital();
  TSVGElement* D2 = Graphic(*C, "d2");
  D2->GetItems().Delete(6);
  EXPECT_THROW(C->SetTime(At(3, 4)), EListError);
  TSVGElement* D3 = Graphic(*C, "d3");
  D3->GetParent()->GetItems().Remove(D3);
  EXPECT_THROW(C->SetTime(At(5, 6)), EListError);
}

TEST(DigitalClock, ColourWriters) {
  auto C = NewDigital();
  C->SetFrameColor(0xFF203040);
  EXPECT_EQ(Stops(*C, "linearGradientFrame").first, 0xFF203040u);
  C->SetLabelsFillColor(0xFFFF8000);
  EXPECT_EQ(Graphic(*C, "digits")->GetBrush()->GetColor(), 0xFFFF8000u);
  EXPECT_EQ(Graphic(*C, "d1")->GetItem(0)->As<TSVGGraphicElement>().GetBrush()->GetColor(), 0xFFFF8000u);
  EXPECT_EQ(Stops(*C, "linearGradientBackface").second & 0x00FFFFFF, 0xFF8000u);
  C->SetLabelsStrokeColor(0xFF804000);
  EXPECT_EQ(Graphic(*C, "digits")->GetPen()->GetColor(), 0xFF804000u);
  C->SetLightColor(0xFFFFE0C0);
  EXPECT_EQ(Stops(*C, "linearGradientFrame").second, 0xFFFFE0C0u);
  EXPECT_EQ(Stops(*C, "linearGradientGlassTop").first & 0x00FFFFFF, 0xFFE0C0u);
  // Flat: the bezel and the highlight cover take the flat colours.
  C->SetEnableGradients(false);
  EXPECT_FALSE(Graphic(*C, "Glass")->GetVisible());
  C->SetBackfaceColor(0xFF302010);
  C->SetFrameColor(0xFF405060);
  EXPECT_EQ(Graphic(*C, "Backface")->GetBrush()->GetColor(), 0xFF302010u);
  EXPECT_EQ(Graphic(*C, "BackfaceHighlight")->GetBrush()->GetColor(), 0xFF302010u);
  EXPECT_EQ(Graphic(*C, "Frame")->GetBrush()->GetColor(), 0xFF405060u);
  C->SetEnableGradients(true);
  EXPECT_EQ(Graphic(*C, "Frame")->GetBrush()->GetURI(), "GradientFrame");
  EXPECT_EQ(Stops(*C, "linearGradientFrame").first, 0xFF405060u);
  EXPECT_TRUE(Graphic(*C, "Glass")->GetVisible());
}

TEST(DigitalClock, PartsDesignAndGlass) {
  auto C = NewDigital();
  C->SetParts({TOvDigitalClock::dpFrame, TOvDigitalClock::dpLabels, TOvDigitalClock::dpGlass});
  struct {
    const char* Id;
    bool Visible;
  } Expect[] = {{"Frame", true}, {"Backface", false}, {"Decoration", false}, {"digits", true}, {"AMPM", false}, {"Glass", true}};
  for (const auto& E : Expect) EXPECT_EQ(Graphic(*C, E.Id)->GetVisible(), E.Visible) << E.Id;
  C->SetDesign(sdSimple);
  EXPECT_FALSE(Graphic(*C, "Glass")->GetVisible());
  EXPECT_FALSE(Graphic(*C, "BackfaceHighlight")->GetVisible());
  C->SetParts(TOvDigitalClock::AllParts);
  EXPECT_FALSE(Graphic(*C, "Glass")->GetVisible());  // the simple design keeps it off
  C->SetTime(At(14, 0));
  C->SetDesign(sdDetailed);  // reloaded: the same time, PM lit
  EXPECT_EQ(Display(*C), " 2:00 PM");
  EXPECT_TRUE(Graphic(*C, "Glass")->GetVisible());
}

TEST(DigitalClock, LitSegmentsShowAndUnlitOnesStayDark) {
  auto C = NewDigital();
  C->SetSize(338, 128);
  C->SetTime(At(13, 7));  // " 1:07 PM": d2 lights only its right-hand segments
  C->SetBuffered(false);
  const TBitmap B = C->PaintToBitmap();
  TSVGElement* D2 = Graphic(*C, "d2");
  auto Green = [&](int Segment) {
    const TPixel P = PixelOf(*C, D2->GetItem(Segment)->GetBoundsRect().CenterPoint());
    return int(GetGreen(B.GetPixel(P.X, P.Y)));
  };
  EXPECT_GT(Green(1), 200);  // lower right, lit
  EXPECT_GT(Green(3), 200);  // upper right, lit
  EXPECT_LT(Green(0), 80);   // lower left, dark
  EXPECT_LT(Green(5), 80);   // middle, dark
  // The indicator: PM drawn, AM not.
  auto LitIn = [&](const char* Id) {
    const TRectF R = Graphic(*C, Id)->GetBoundsRect();
    const TPixel A = PixelOf(*C, R.TopLeft()), Z = PixelOf(*C, R.BottomRight());
    int Lit = 0;
    for (int Y = A.Y; Y <= Z.Y; ++Y)
      for (int X = A.X; X <= Z.X; ++X) Lit += GetGreen(B.GetPixel(X, Y)) > 200;
    return Lit;
  };
  EXPECT_GT(LitIn("PM"), 20);
  EXPECT_EQ(LitIn("AM"), 0);
}

}  // namespace
}  // namespace ov
