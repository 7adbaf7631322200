// ClockTavrinSVG: the ids the analog clock looks up, the hands drawn at their rest directions
// about the knob's centre, the shadows following the hand group's fill, and the colours the
// clock reads as its defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "tests/templates/TemplateContract.h"

namespace ov::templatetest {
namespace {

// Checks the clock artwork in two ways: a table of ids, nesting, order and colours goes to
// CheckContract, and a pixel test renders each hand turned back to twelve o'clock. CheckClock
// joins both into one list of problem strings, so the first test can demand an empty list and the
// second can run the same function on deliberately damaged text. The pivot for the hand turns is
// measured from the knob, so a knob that has moved shows up as a hand that misses. The pixel test
// hides parts and replaces a matrix in the shared document, and it undoes this before judging,
// because the next hand uses the same document.
constexpr TAlphaColor kBlack = 0xFF000000;

TContractSpec ClockContract() {
  TContractSpec c;
  c.Width = 410;
  c.Height = 416;
  const TKind g = TKind::Graphic, gr = TKind::Gradient;
  c.Ids = {{"ClockHands", g},
           {"HourHand", g},
           {"MinuteHand", g},
           {"SecondHand", g},
           {"HourHandNeedle", g},
           {"MinuteHandNeedle", g},
           {"SecondHandNeedle", g},
           {"HourHandShadow", g},
           {"MinuteHandShadow", g},
           {"SecondHandShadow", g},
           {"Knob", g},
           {"linearGradientHourHand", gr},
           {"linearGradientMinuteHand", gr},
           {"linearGradientSecondHand", gr},
           {"radialGradientKnob", gr},
           {"Frame", g},
           {"FrameShadow", g},
           {"radialGradientFrameShadow", gr},
           {"FrameTwoTone", g},
           {"FrameTop", g},
           {"Frame10to3", g},
           {"Frame4to9", g},
           {"FrameOuterBevel", g},
           {"FrameInnerBevel", g},
           {"linearGradientFrame10to3", gr},
           {"radialGradientFrame4to9", gr},
           {"linearGradientBevel", gr},
           {"Labels", g},
           {"Labels10to3", g},
           {"Labels4to9", g},
           {"linearGradientDarkLabels", gr},
           {"linearGradientLightLabels", gr},
           {"Backface", g},
           {"BackfaceCircle", g},
           {"radialGradientBackface", gr},
           {"Decoration", TKind::Path},
           {"Glass", g},
           {"TopRightShine", g},
           {"BottomShine", g},
           {"radialGradientGlassTopRight", gr},
           {"radialGradientGlassBottom", gr}};
  // Later siblings paint over earlier ones in SVG, so each pair names the lower element first: a
  // shadow under its needle, the hour hand under the minute hand, the knob above the hands.
  c.Order = {{"Frame", "Backface"},        {"FrameShadow", "FrameTwoTone"}, {"FrameTop", "Frame10to3"},
             {"FrameTop", "Frame4to9"},    {"BackfaceCircle", "Decoration"}, {"Decoration", "Glass"},
             {"Backface", "Labels"},       {"Labels", "ClockHands"},       {"HourHand", "MinuteHand"},
             {"MinuteHand", "SecondHand"}, {"HourHandShadow", "HourHandNeedle"}, {"MinuteHandShadow", "MinuteHandNeedle"},
             {"SecondHandShadow", "SecondHandNeedle"}, {"ClockHands", "Knob"}};
  // Each pair is the element and then the group it must lie in. A needle and its shadow share
  // their hand's group, so one matrix on that group turns both.
  c.Inside = {{"HourHand", "ClockHands"},       {"MinuteHand", "ClockHands"},     {"SecondHand", "ClockHands"},
              {"HourHandNeedle", "HourHand"},   {"HourHandShadow", "HourHand"},   {"MinuteHandNeedle", "MinuteHand"},
              {"MinuteHandShadow", "MinuteHand"}, {"SecondHandNeedle", "SecondHand"}, {"SecondHandShadow", "SecondHand"},
              {"FrameShadow", "Frame"},         {"FrameTwoTone", "Frame"},        {"FrameTop", "FrameTwoTone"},
              {"Frame10to3", "FrameTwoTone"},   {"Frame4to9", "FrameTwoTone"},    {"BackfaceCircle", "Backface"},
              {"Decoration", "Backface"},       {"Glass", "Backface"},            {"TopRightShine", "Glass"},
              {"BottomShine", "Glass"},         {"Labels10to3", "Labels"},        {"Labels4to9", "Labels"}};
  // Turning a hand replaces its matrix, as PointsUp does, so a transform written in the artwork
  // would be lost at the first turn.
  c.NoTransform = {"ClockHands", "HourHand", "MinuteHand", "SecondHand", "Knob"};
  // The knob's centre serves as the pivot for matrices set on the hands. That works only while
  // both live in the same coordinates, so no group above them may move or scale them.
  c.PlainAncestry = {"HourHand", "MinuteHand", "SecondHand", "Knob"};
  c.OwnFill = {"ClockHands",    "HourHandNeedle",  "MinuteHandNeedle", "SecondHandNeedle", "Knob",
               "FrameShadow",   "FrameTop",        "Frame10to3",       "Frame4to9",        "FrameOuterBevel",
               "FrameInnerBevel", "Labels10to3",   "Labels4to9",       "BackfaceCircle",   "Decoration",
               "TopRightShine", "BottomShine"};
  c.OwnStroke = {"HourHandNeedle", "MinuteHandNeedle", "SecondHandNeedle", "Knob", "Labels10to3", "Labels4to9", "Decoration"};
  // A shadow with a fill of its own would stop following the fill of ClockHands, so even an
  // explicit black, equal to the default, counts as a breach.
  c.FollowParent = {"HourHandShadow", "MinuteHandShadow", "SecondHandShadow"};
  c.ChildrenFollow = {"Labels10to3", "Labels4to9"};
  const TPaint fill = TPaint::Fill, stroke = TPaint::Stroke, stop = TPaint::Stop;
  // An entry is the id, the kind of paint, the stop index (0 for fill and stroke) and the colour
  // as alpha, red, green, blue. The match is exact: one step in one channel is reported. Stop
  // opacity ends up in the alpha byte, so 0x8CA5DFFF is A5DFFF at 140/255, about 0.55.
  c.Colours = {{"Decoration", fill, 0, kBlack},
               {"Decoration", stroke, 0, kBlack},
               {"radialGradientBackface", stop, 0, 0xFF266080},
               {"radialGradientKnob", stop, 0, 0xFFF7F7F7},
               {"radialGradientKnob", stop, 1, 0xFF7C7C7C},
               {"Knob", stroke, 0, 0xFF9C9C9C},
               {"linearGradientDarkLabels", stop, 0, kBlack},
               {"linearGradientDarkLabels", stop, 1, kBlack},
               {"linearGradientLightLabels", stop, 0, kBlack},
               {"linearGradientLightLabels", stop, 1, kBlack},
               {"Labels10to3", stroke, 0, kBlack},
               {"Labels4to9", stroke, 0, kBlack},
               {"linearGradientSecondHand", stop, 0, 0xFF3CA1F6},
               {"linearGradientMinuteHand", stop, 0, 0xFFF5F5F5},
               {"linearGradientMinuteHand", stop, 1, 0xFFCDCDCD},
               {"linearGradientHourHand", stop, 0, 0xFFF5F5F5},
               {"linearGradientHourHand", stop, 1, 0xFFCDCDCD},
               {"HourHandNeedle", stroke, 0, kBlack},
               {"MinuteHandNeedle", stroke, 0, kBlack},
               {"SecondHandNeedle", stroke, 0, kBlack},
               {"ClockHands", fill, 0, kBlack},
               // the glow colours, faded by their stop opacity
               {"radialGradientGlassBottom", stop, 0, 0x8CA5DFFF},
               {"radialGradientGlassBottom", stop, 1, 0x00266080}};
  // Stops are addressed by index in the colour table, so a fixed count of two keeps index 1 the
  // last stop.
  c.StopCounts = {{"linearGradientHourHand", 2},   {"linearGradientMinuteHand", 2},  {"linearGradientSecondHand", 2},
                  {"radialGradientKnob", 2},       {"linearGradientFrame10to3", 2},  {"radialGradientFrame4to9", 2},
                  {"linearGradientBevel", 2},      {"linearGradientDarkLabels", 2},  {"linearGradientLightLabels", 2},
                  {"radialGradientBackface", 2},   {"radialGradientGlassTopRight", 2}, {"radialGradientGlassBottom", 2}};
  return c;
}

// Uses the bounds with the knob's own transform applied, so the result is in the space of the
// knob's parent. A missing knob gives a default point rather than a null access; the contract
// reports the missing id.
TPointF KnobCentre(TSVGDocument& Doc) {
  TSVGElement* knob = Find(Doc, "Knob");
  return knob ? knob->GetBoundsRect(TMatrix::Identity()).CenterPoint() : TPointF{};
}

// The leftmost factor acts first: move C to the origin, rotate, move back. Positive degrees turn
// clockwise because Y grows downward, so with 90 a point 100 above C lands 100 to its right.
TMatrix TurnAbout(const TPointF& C, double Degrees) {
  return TMatrix::CreateTranslation(-C.X, -C.Y) * TMatrix::CreateRotation(float(Degrees * std::numbers::pi / 180)) *
         TMatrix::CreateTranslation(C.X, C.Y);
}

// The result is the largest difference in a single channel, alpha included, not a sum. For
// FF000000 and FF102030 the channels differ by 0, 16, 32 and 48, which gives 48.
int Distance(TAlphaColor A, TAlphaColor B) {
  int d = 0;
  // Each byte becomes an int before the subtraction, since an unsigned difference would wrap when
  // B's channel is the larger.
  for (int shift = 0; shift < 32; shift += 8) d = std::max(d, std::abs(int((A >> shift) & 255) - int((B >> shift) & 255)));
  return d;
}

// Whether the hand group Hand, turned by Turn degrees about C the way the clock turns it,
// covers the vertical above C up to Reach and leaves the far side below C (past its tail) as
// it was. The hands are drawn alone, with and without the one looked at.
::testing::AssertionResult PointsUp(TSVGDocument& Doc, const char* Hand, const TPointF& C, double Turn, float Reach) {
  auto* hand = FindAs<TSVGGraphicElement>(Doc, Hand);
  if (!hand) return ::testing::AssertionFailure() << "no " << Hand;
  // The list includes the hand under test, so the first render lacks it too. ClockHands stays
  // visible because hiding the group would hide the hand inside it.
  const char* others[] = {"Frame", "Backface", "Labels", "Knob", "HourHand", "MinuteHand", "SecondHand"};
  for (const char* id : others)
    if (auto* h = FindAs<TSVGGraphicElement>(Doc, id)) h->SetVisible(false);
  // The pixels are read at document coordinates further down, so both renders must have one pixel
  // per unit.
  const TBitmap without = Render(Doc, 1);
  // Kept because SetMatrix overwrites the matrix rather than adding to it.
  const TMatrix rest = hand->GetMatrix();
  hand->SetVisible(true);
  hand->SetMatrix(TurnAbout(C, Turn));
  const TBitmap with = Render(Doc, 1);
  hand->SetMatrix(rest);
  // Everything is shown again before any pixel is compared, so an early failure return cannot
  // leave parts hidden for the next hand.
  for (const char* id : others)
    if (auto* h = FindAs<TSVGGraphicElement>(Doc, id)) h->SetVisible(true);
  const int x = int(std::lround(C.X));
  // Samples start 25 above the centre and go up in steps of 15. A reach of 85 tests 25, 40, 55, 70
  // and 85; a reach of 140 ends at 130, the last step that fits.
  for (float r = 25; r <= Reach; r += 15) {
    const int y = int(std::lround(C.Y - r));
    if (Distance(with.GetPixel(x, y), without.GetPixel(x, y)) < 40)
      return ::testing::AssertionFailure() << Hand << " does not cover the point " << r << " above the centre";
  }
  // One point as far below the centre as the hand reaches above it. Without it, a bar running both
  // ways, or a hand with an overlong tail, would pass.
  const int below = int(std::lround(C.Y + Reach));
  if (Distance(with.GetPixel(x, below), without.GetPixel(x, below)) >= 40)
    return ::testing::AssertionFailure() << Hand << " reaches " << Reach << " below the centre";
  return ::testing::AssertionSuccess();
}

// Problems are collected rather than stopping at the first, so one run lists the contract breaches
// and each hand that is off.
std::vector<std::string> CheckClock(TSVGDocument& Doc) {
  std::vector<std::string> bad = CheckContract(Doc, ClockContract());
  const TPointF c = KnobCentre(Doc);
  // Rest directions: hour 225, minute 105, second 330 degrees clockwise from 12.
  struct Rest {
    const char* Hand;
    double Angle;
    // Distance from the centre in document units, used upwards as the length to cover and
    // downwards as the point to leave alone.
    float Reach;
  } rest[] = {{"HourHand", 225, 85}, {"MinuteHand", 105, 130}, {"SecondHand", 330, 140}};
  // The angle is negated to undo the drawn direction: the hour hand at 225 clockwise is turned by
  // -225 and should then point straight up.
  for (const auto& [hand, angle, reach] : rest)
    if (auto r = PointsUp(Doc, hand, c, -angle, reach); !r) bad.push_back(std::string(hand) + " is not drawn at its rest direction: " + r.message());
  return bad;
}

TEST(ClockTemplate, MeetsItsContract) {
  auto doc = LoadTemplateFile("ClockTavrinSVG");
  const auto bad = CheckClock(*doc);
  EXPECT_TRUE(bad.empty()) << Lines(bad);
  // The decoration starts empty (no decoration by default) and the dial is centred on the knob.
  EXPECT_TRUE(Find(*doc, "Decoration")->GetBoundsRect().IsEmpty());
  // The hands turn about the knob, so a dial centred elsewhere would have them sweep off the
  // middle of its markings.
  const TPointF c = KnobCentre(*doc);
  EXPECT_TRUE(Near(Find(*doc, "BackfaceCircle")->GetBoundsRect().CenterPoint().X, c.X));
  EXPECT_TRUE(Near(Find(*doc, "BackfaceCircle")->GetBoundsRect().CenterPoint().Y, c.Y));
}

TEST(ClockTemplate, BrokenCopiesAreCaught) {
  const std::string text = ReadTemplateText("ClockTavrinSVG");
  // With no text there is nothing to edit, so the test stops here.
  ASSERT_FALSE(text.empty());
  // Each entry is the text to find, its replacement and a part of the problem that must then be
  // reported. The edits are small on purpose: half a unit of shift, one step of blue. Moving the
  // knob by 10 leaves its markup valid, and it is the pixel test that notices, because the pivot
  // no longer lies on the second hand's line.
  ExpectBreachesCaught(text, CheckClock, {
      {"<g id=\"MinuteHand\">", "<g id=\"MinuteHand\" transform=\"rotate(90 205 204)\">", "MinuteHand carries a transform"},
      {"id=\"HourHandShadow\"", "id=\"HourHandShadow\" fill=\"#000000\"", "HourHandShadow has paint of its own"},
      {"stop-color=\"#3ca1f6\"", "stop-color=\"#3ca1f7\"", "linearGradientSecondHand reads"},
      {"id=\"Knob\" cx=\"205\"", "id=\"Knob\" cx=\"215\"", "SecondHand is not drawn at its rest direction"},
      {"id=\"Knob\"", "id=\"Knob\" transform=\"translate(0 0.5)\"", "Knob carries a transform"},
      {"<g id=\"Glass\">", "<g id=\"Glas\">", "missing id Glass"},
      {"stroke=\"#9c9c9c\"", "stroke=\"#9c9c9d\"", "Knob reads"},
  });
}

}  // namespace
}  // namespace ov::templatetest
