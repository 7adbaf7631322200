// CompassMetallicSVG: the ids the metal compass looks up, one centre for the turning face and
// the turning needle, the needle drawn north under an ancestor turned 18 degrees, the rose as
// the decoration element centred on the dial, and the colours read as defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/templates/TemplateContract.h"

namespace ov::templatetest {
namespace {

// Checks the compass artwork from bounds and matrices alone, without rendering. CheckCompass runs
// the contract table and then adds what a table cannot express: both pivots lie on the dial
// centre, and the needle's direct parent carries the single 18 degree turn. The first test expects
// no problems from it, and the last one feeds it damaged copies and expects a particular problem
// from each. The two tests between them measure the needle halves and the rose directly, so what
// they check is not part of CheckCompass and not covered by the damaged copies.
constexpr TAlphaColor kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;
// Half of the 400 by 400 size. The pivots are compared with this fixed point rather than with each
// other, so they cannot drift together unnoticed.
const TPointF kCentre{200, 200};

TContractSpec CompassContract() {
  TContractSpec c;
  c.Width = 400;
  c.Height = 400;
  const TKind g = TKind::Graphic, gr = TKind::Gradient;
  // Rose is required to be a path and not just any graphic, because the decoration is held as path
  // data on that element.
  c.Ids = {{"Backface", g},
           {"BackfaceDetail", g},
           {"InnerCircle", g},
           {"BackfaceLines", g},
           {"BackfaceCircle", g},
           {"linearGradientBackface", gr},
           {"Rose", TKind::Path},
           {"Markers", g},
           {"Numbers", g},
           {"Labels", g},
           {"Needle", g},
           {"NeedleHigh", g},
           {"NeedleLow", g},
           {"NeedleHighShadow", g},
           {"NeedleLowShadow", g},
           {"linearGradientNeedleHighShadow", gr},
           {"linearGradientNeedleLowShadow", gr},
           {"NeedleHighHighlight", g},
           {"NeedleLowHighlight", g},
           {"NeedleShadow", g},
           {"Knob", g},
           {"KnobHead", g},
           {"ScrewDriveUp", g},
           {"ScrewDriveAcross", g},
           {"KnobFrame", g},
           {"linearGradientKnobHead", gr},
           {"linearGradientKnobDriveUp", gr},
           {"linearGradientKnobDriveAcross", gr},
           {"linearGradientKnobFrame", gr},
           {"Frame", g},
           {"frameRect", g},
           {"linearGradientFrame", gr},
           {"FrameOrnamentation", g},
           {"ReflectionLow", g},
           {"ReflectionHigh", g},
           {"linearGradientReflectionLow", gr},
           {"linearGradientReflectionHigh", gr},
           {"BackfaceShadow", g}};
  // From bottom to top this gives frame, face, face shadow, needle, knob and reflections. Rose
  // sits between the circle and the detail group, so lines, numbers and letters stay readable over
  // it.
  c.Order = {{"Frame", "Backface"},       {"BackfaceCircle", "Rose"},    {"Rose", "BackfaceDetail"},
             {"Backface", "BackfaceShadow"}, {"BackfaceShadow", "Needle"}, {"NeedleShadow", "NeedleHigh"},
             {"NeedleShadow", "NeedleLow"}, {"Needle", "Knob"},          {"Knob", "ReflectionLow"},
             {"Knob", "ReflectionHigh"}};
  // The shadows and highlights of both halves belong to Needle, so they turn with it. The knob is
  // ordered after Needle and has its own group.
  c.Inside = {{"BackfaceCircle", "Backface"}, {"Rose", "Backface"},
              {"BackfaceDetail", "Backface"}, {"BackfaceLines", "BackfaceDetail"},
              {"InnerCircle", "BackfaceDetail"}, {"Markers", "BackfaceDetail"},
              {"Numbers", "BackfaceDetail"},  {"Labels", "BackfaceDetail"},
              {"NeedleShadow", "Needle"},     {"NeedleHigh", "Needle"},
              {"NeedleLow", "Needle"},        {"NeedleHighShadow", "Needle"},
              {"NeedleLowShadow", "Needle"},  {"NeedleHighHighlight", "Needle"},
              {"NeedleLowHighlight", "Needle"}, {"KnobHead", "Knob"},
              {"ScrewDriveUp", "Knob"},       {"ScrewDriveAcross", "Knob"},
              {"KnobFrame", "Knob"},          {"frameRect", "Frame"},
              {"FrameOrnamentation", "Frame"}};
  // Needle is listed although it is drawn turned: the 18 degrees must sit on its parent, leaving
  // Needle's own matrix free. InnerCircle and ScrewDriveUp are measured by local bounds, which
  // would not reveal a transform of their own, so it is ruled out here.
  c.NoTransform = {"Backface", "BackfaceDetail", "InnerCircle", "Needle", "ScrewDriveUp", "Knob"};
  // The face turns about InnerCircle's centre in the space of Backface's parent; the needle
  // about ScrewDriveUp's (its own ancestor turn is checked on its own).
  c.PlainAncestry = {"Backface", "BackfaceDetail", "InnerCircle", "ScrewDriveUp"};
  c.OwnFill = {"BackfaceLines", "InnerCircle", "BackfaceCircle", "Rose",        "Markers",        "Numbers",
               "Labels",        "NeedleHigh",  "NeedleLow",      "NeedleShadow", "NeedleHighShadow", "NeedleLowShadow",
               "KnobHead",      "ScrewDriveUp", "ScrewDriveAcross", "KnobFrame", "frameRect",      "ReflectionLow",
               "ReflectionHigh", "BackfaceShadow"};
  // Knob has a stroke of its own but no entry under fills, while its four parts are the reverse:
  // they bring their fills and inherit the stroke.
  c.OwnStroke = {"BackfaceLines", "InnerCircle", "Rose", "Markers", "Numbers", "Labels", "NeedleHigh", "NeedleLow", "Knob"};
  c.ChildrenFollow = {"Numbers", "Labels"};
  const TPaint fill = TPaint::Fill, stroke = TPaint::Stroke, stop = TPaint::Stop;
  // The derived needle colours scale each channel of the fill, by 1.2 for the stroke and the light
  // stop and by 0.3 for the dark stop. Red CC is 204, which gives 244.8, rounded to 245 (F5), and
  // 61.2, rounded to 61 (3D). Blue 3465A4 gives 3E79C5 and 101E31 in the same way. If a needle
  // fill changes, its stroke and both shadow stops must change with it.
  c.Colours = {{"Rose", fill, 0, 0xFFAFC6C5},
               {"Rose", stroke, 0, 0xFFAFC6C5},
               {"linearGradientFrame", stop, 0, 0xFFD3D7CF},
               {"linearGradientBackface", stop, 1, 0xFFF2F2F2},
               {"BackfaceLines", fill, 0, kBlack},
               {"BackfaceLines", stroke, 0, 0xFFD3D7CF},
               {"InnerCircle", fill, 0, kBlack},
               {"InnerCircle", stroke, 0, 0xFFD3D7CF},
               {"Markers", fill, 0, kBlack},
               {"Markers", stroke, 0, kBlack},
               {"Numbers", fill, 0, 0xFF2E3436},
               {"Numbers", stroke, 0, kBlack},
               {"Labels", fill, 0, kBlack},
               {"Labels", stroke, 0, kBlack},
               {"linearGradientKnobHead", stop, 0, 0xFF808080},
               {"linearGradientKnobHead", stop, 1, kWhite},
               {"Knob", stroke, 0, kBlack},
               {"NeedleHigh", fill, 0, 0xFFCC0000},
               {"NeedleLow", fill, 0, 0xFF3465A4},
               // what the needle colour writers make of the default colours
               {"NeedleHigh", stroke, 0, 0xFFF50000},
               {"NeedleLow", stroke, 0, 0xFF3E79C5},
               {"linearGradientNeedleHighShadow", stop, 0, 0xFF3D0000},
               {"linearGradientNeedleHighShadow", stop, 1, 0xFFF50000},
               {"linearGradientNeedleLowShadow", stop, 0, 0xFF101E31},
               {"linearGradientNeedleLowShadow", stop, 1, 0xFF3E79C5},
               {"linearGradientKnobDriveUp", stop, 0, 0xFF404040},
               {"linearGradientKnobDriveUp", stop, 1, kWhite},
               {"linearGradientKnobDriveAcross", stop, 0, 0xFF404040},
               {"linearGradientKnobDriveAcross", stop, 1, kWhite},
               {"linearGradientKnobFrame", stop, 0, kWhite},
               {"linearGradientKnobFrame", stop, 1, 0xFF808080},
               {"BackfaceShadow", fill, 0, kBlack},
               {"NeedleShadow", fill, 0, kBlack}};
  // The count is exact, so even a duplicate of the last stop is a breach. linearGradientFrame and
  // the two reflection gradients are not listed, so their number of stops is left open here.
  c.StopCounts = {{"linearGradientBackface", 2},        {"linearGradientNeedleHighShadow", 2},
                  {"linearGradientNeedleLowShadow", 2}, {"linearGradientKnobHead", 2},
                  {"linearGradientKnobDriveUp", 2},     {"linearGradientKnobDriveAcross", 2},
                  {"linearGradientKnobFrame", 2}};
  return c;
}

bool NearPoint(const TPointF& A, const TPointF& B) { return Near(A.X, B.X) && Near(A.Y, B.Y); }

// An element that cannot be found is skipped in the centre check, since the contract already
// reports its id as missing; a missing needle does add the message about the 18 degree turn.
std::vector<std::string> CheckCompass(TSVGDocument& Doc) {
  std::vector<std::string> bad = CheckContract(Doc, CompassContract());
  // Both rotation centres are the dial centre, taken from the local bounds.
  for (const char* id : {"InnerCircle", "ScrewDriveUp"})
    if (TSVGElement* e = Find(Doc, id); e && !NearPoint(e->GetBoundsRect().CenterPoint(), kCentre))
      bad.push_back(std::string(id) + " is not centred on the dial");
  // The needle's parent turns it 18 degrees clockwise about the centre; nothing above that.
  TSVGElement* needle = Find(Doc, "Needle");
  // Only the direct parent counts. An extra group placed between the turned group and Needle would
  // make this check fail, even if the picture stayed the same.
  auto* turn = needle ? dynamic_cast<TSVGGraphicElement*>(needle->GetParent()) : nullptr;
  // Built the same way as SVG's rotate(18 200 200): centre to the origin, turn, and back. A point
  // 100 above the centre, (200, 100), goes to about (230.9, 104.9).
  const TMatrix want = TMatrix::CreateTranslation(-kCentre.X, -kCentre.Y) *
                       TMatrix::CreateRotation(float(18 * std::numbers::pi / 180)) *
                       TMatrix::CreateTranslation(kCentre.X, kCentre.Y);
  // The small tolerance absorbs float rounding from the sine, the cosine and the translations.
  if (!turn || !turn->GetMatrix().SameMatrix(want, 0.001f)) bad.push_back("the needle's parent is not turned 18 degrees");
  // A second transform higher up would combine with the 18 degrees and change the drawn direction
  // while the parent's own matrix still matched. The walk ends at the document root, which is not
  // examined itself.
  for (TSVGElement* e = turn ? turn->GetParent() : nullptr; e && e != &Doc; e = e->GetParent())
    if (HasTransform(e)) bad.push_back("an ancestor above the needle's 18 degree turn carries a transform");
  return bad;
}

TEST(CompassTemplate, MeetsItsContract) {
  auto doc = LoadTemplateFile("CompassMetallicSVG");
  const auto bad = CheckCompass(*doc);
  EXPECT_TRUE(bad.empty()) << Lines(bad);
  // The knob parts take the knob's stroke.
  for (const char* id : {"KnobHead", "ScrewDriveUp", "ScrewDriveAcross", "KnobFrame"})
    EXPECT_TRUE(FindAs<TSVGGraphicElement>(*doc, id)->IsInherited(ipStroke)) << id;
}

TEST(CompassTemplate, NeedleIsDrawnNorthRedAboveBlue) {
  auto doc = LoadTemplateFile("CompassMetallicSVG");
  // These bounds do not include the parent's 18 degree turn, so the needle can be measured as an
  // upright shape.
  const TRectF high = Find(*doc, "NeedleHigh")->GetBoundsRect();
  const TRectF low = Find(*doc, "NeedleLow")->GetBoundsRect();
  // In the needle's own space: the red half above the centre, the blue half below, both on
  // the vertical through the centre.
  EXPECT_NEAR(high.CenterPoint().X, kCentre.X, 0.01f);
  EXPECT_NEAR(low.CenterPoint().X, kCentre.X, 0.01f);
  // Y grows downward, so the red half starts above y 100 and ends within half a unit of y 200.
  EXPECT_NEAR(high.Bottom, kCentre.Y, 0.5f);
  EXPECT_LT(high.Top, kCentre.Y - 100);
  // The mirror image: the blue half starts at the centre and ends below y 300. Swapped halves
  // would fail both this and the check on the red half.
  EXPECT_NEAR(low.Top, kCentre.Y, 0.5f);
  EXPECT_GT(low.Bottom, kCentre.Y + 100);
}

TEST(CompassTemplate, RoseHoldsTheDefaultStarCentredOnTheDial) {
  auto doc = LoadTemplateFile("CompassMetallicSVG");
  auto* rose = FindAs<TSVGPath>(*doc, "Rose");
  ASSERT_NE(rose, nullptr);
  // The matrix is tested with points of the decoration's own box, because a different shape can be
  // put in the path later and must land in the same place.
  const TMatrix& m = rose->GetMatrix();
  // The decoration box centre (50, 50) lands on the dial centre, and the larger gauge
  // artwork (-30..130) stays inside the ring of letters.
  const TPointF centre = m.Transform(TPointF{50, 50});
  EXPECT_TRUE(NearPoint(centre, kCentre));
  // This point is 80 units right of the box centre, so its distance from the dial centre is 80
  // times the scale. The limits 60 and 102 therefore allow a scale above 0.75 and up to 1.275:
  // neither a tiny rose nor one running into the letters.
  const TPointF corner = m.Transform(TPointF{130, 50});
  EXPECT_LE(corner.X - kCentre.X, 102.0f);
  EXPECT_GT(corner.X - kCentre.X, 60.0f);
  // The matrix may be right while the star is drawn off centre in its box, so the bounds of the
  // outline are checked too, with half a unit of play.
  const TRectF r = rose->GetBoundsRect(TMatrix::Identity());  // own transform applied
  EXPECT_NEAR(r.CenterPoint().X, kCentre.X, 0.5f);
  EXPECT_NEAR(r.CenterPoint().Y, kCentre.Y, 0.5f);
}

TEST(CompassTemplate, BrokenCopiesAreCaught) {
  const std::string text = ReadTemplateText("CompassMetallicSVG");
  // An empty text would leave none of the edits anything to match.
  ASSERT_FALSE(text.empty());
  // The first two edits separate the two ways to get the turn wrong: removing it from the parent,
  // and adding it to Needle itself. Moving the screw slot or the inner circle by one unit is
  // enough to be caught. Renaming Rose shows that a path with the right data but another id does
  // not count.
  ExpectBreachesCaught(text, CheckCompass, {
      {"transform=\"rotate(18 200 200)\"", "", "the needle's parent is not turned 18 degrees"},
      {"<g id=\"Needle\">", "<g id=\"Needle\" transform=\"rotate(18 200 200)\">", "Needle carries a transform"},
      {"x=\"197.5\" y=\"187\"", "x=\"198.5\" y=\"187\"", "ScrewDriveUp is not centred on the dial"},
      {"id=\"InnerCircle\" cx=\"200\"", "id=\"InnerCircle\" cx=\"201\"", "InnerCircle is not centred on the dial"},
      {"<g id=\"BackfaceDetail\">", "<g id=\"BackfaceDetail\" transform=\"translate(1 0)\">", "BackfaceDetail carries a transform"},
      {"fill=\"#cc0000\"", "fill=\"#cc0001\"", "NeedleHigh reads"},
      {"<stop offset=\"1\" stop-color=\"#f2f2f2\"/>", "<stop offset=\"1\" stop-color=\"#f2f2f2\"/><stop offset=\"1\" stop-color=\"#f2f2f2\"/>",
       "linearGradientBackface does not have 2 stops"},
      {"id=\"Rose\" d=", "id=\"Rosa\" d=", "missing id Rose"},
  });
}

}  // namespace
}  // namespace ov::templatetest
