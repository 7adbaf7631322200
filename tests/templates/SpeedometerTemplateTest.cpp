// SpeedometerSVG: the ids the half-dial speedometer looks up, the needle turned about the knob
// from straight up, the printed 0..240 scale at the angles the needle formula gives, and the
// colours the instrument reads as its defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/templates/TemplateContract.h"

namespace ov::templatetest {
namespace {

constexpr TAlphaColor kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

TContractSpec SpeedometerContract() {
  TContractSpec c;
  c.Width = 340.5f;
  c.Height = 233.86f;
  const TKind g = TKind::Graphic, gr = TKind::Gradient;
  c.Ids = {{"NeedleGroup", g},     {"Needle", g},
           {"NeedleHighlight", g}, {"NeedleShadow", g},
           {"KnobGroup", g},       {"Knob", g},
           {"radialGradientKnob", gr}, {"GradientKnob", gr},
           {"Labels", g},          {"MarkersMajor", g},
           {"MarkersMinor", g},    {"Frame", g},
           {"OuterFrame", g},      {"InnerFrame", g},
           {"linearGradientFrame", gr}, {"Backface", g},
           {"BackfaceFlat", g},    {"BackfaceHighlight", g},
           {"linearGradientBackface", gr}, {"linearGradientBackfaceHighlight", gr},
           {"Decoration", TKind::Path}, {"linearGradientDecorationFill", gr},
           {"linearGradientDecorationStroke", gr}, {"GradientDecoration", gr},
           {"Glass", g},           {"linearGradientShine", gr}};
  c.Order = {{"Frame", "Backface"},          {"Backface", "MarkersMinor"}, {"MarkersMinor", "MarkersMajor"},
             {"MarkersMajor", "Labels"},     {"Labels", "NeedleGroup"},    {"Decoration", "NeedleGroup"},
             {"NeedleShadow", "Needle"},     {"Needle", "NeedleHighlight"}, {"NeedleGroup", "KnobGroup"},
             {"KnobGroup", "Glass"}};
  c.Inside = {{"Needle", "NeedleGroup"}, {"NeedleHighlight", "NeedleGroup"}, {"NeedleShadow", "NeedleGroup"},
              {"Knob", "KnobGroup"},     {"OuterFrame", "Frame"},            {"InnerFrame", "Frame"},
              {"BackfaceFlat", "Backface"}, {"BackfaceHighlight", "Backface"}};
  c.NoTransform = {"NeedleGroup", "Knob", "Needle"};
  // The needle turns in its parent's space about a centre taken in the knob's: both plain.
  c.PlainAncestry = {"NeedleGroup", "Knob"};
  c.OwnFill = {"Needle", "NeedleHighlight", "NeedleShadow", "Knob", "Labels", "MarkersMajor", "MarkersMinor",
               "OuterFrame", "BackfaceFlat", "BackfaceHighlight", "Decoration", "Glass"};
  c.OwnStroke = {"Needle", "Knob", "Labels", "MarkersMajor", "MarkersMinor", "Decoration"};
  c.Colours = {{"linearGradientFrame", TPaint::Stop, 0, 0xFF888A85},
               {"linearGradientBackface", TPaint::Stop, 0, 0xFF555753},
               {"Needle", TPaint::Fill, 0, kWhite},
               {"Needle", TPaint::Stroke, 0, kBlack},
               {"Labels", TPaint::Fill, 0, kWhite},
               {"Labels", TPaint::Stroke, 0, kBlack},
               {"MarkersMajor", TPaint::Fill, 0, kWhite},
               {"MarkersMajor", TPaint::Stroke, 0, kBlack},
               {"MarkersMinor", TPaint::Fill, 0, kWhite},
               {"MarkersMinor", TPaint::Stroke, 0, kBlack},
               {"GradientKnob", TPaint::Stop, 0, kWhite},
               {"Knob", TPaint::Stroke, 0, kBlack},
               // url() paint reads as the default black, which is the declared default
               {"Decoration", TPaint::Fill, 0, kBlack},
               {"Decoration", TPaint::Stroke, 0, kBlack},
               {"GradientDecoration", TPaint::Stop, 0, kBlack},
               {"NeedleHighlight", TPaint::Fill, 0, 0xFF808080},
               {"NeedleShadow", TPaint::Fill, 0, kBlack}};
  c.Borrows = {{"radialGradientKnob", "GradientKnob"},
               {"linearGradientDecorationFill", "GradientDecoration"},
               {"linearGradientDecorationStroke", "GradientDecoration"}};
  c.Children = {{"Labels", 7, TKind::Text}};
  c.ChildrenFollow = {"Labels"};
  return c;
}

std::vector<std::string> CheckSpeedometer(TSVGDocument& Doc) { return CheckContract(Doc, SpeedometerContract()); }

// The needle angle of the instrument for the default 0..240 scale (needle range -10..250).
double NeedleAngle(double Value) { return (Value + 10) / 260 * 200.2 - 100.05; }

TPointF Pivot(TSVGDocument& Doc) {
  auto* knob = FindAs<TSVGGraphicElement>(Doc, "Knob");
  return knob ? knob->GetBoundsRect(knob->GetMatrix()).CenterPoint() : TPointF{};
}

TEST(SpeedometerTemplate, MeetsItsContract) {
  auto doc = LoadTemplateFile("SpeedometerSVG");
  const auto bad = CheckContract(*doc, SpeedometerContract());
  EXPECT_TRUE(bad.empty()) << Lines(bad);
  // The default fuel pump is already drawn: the instrument does not write it at start-up.
  auto* decoration = FindAs<TSVGPath>(*doc, "Decoration");
  ASSERT_NE(decoration, nullptr);
  EXPECT_GT(decoration->GetBoundsRect().Width(), 0.0f);
}

TEST(SpeedometerTemplate, NeedlePointsUpFromTheKnobAndStaysInsideAtBothStops) {
  auto doc = LoadTemplateFile("SpeedometerSVG");
  const TPointF c = Pivot(*doc);
  EXPECT_NEAR(c.X, 340.5f / 2, 0.01f);  // the scale is symmetric about the pivot
  auto* needle = FindAs<TSVGGraphicElement>(*doc, "Needle");
  ASSERT_NE(needle, nullptr);
  const TRectF rest = needle->GetBoundsRect(TMatrix::Identity());
  EXPECT_NEAR(rest.CenterPoint().X, c.X, 0.01f);
  EXPECT_LT(rest.Top, c.Y - 100);  // the long end points up
  for (const double angle : {-100.05, 100.15}) {
    const double rad = angle * std::numbers::pi / 180;
    const TMatrix turn = TMatrix::CreateTranslation(-c.X, -c.Y) * TMatrix::CreateRotation(float(rad)) *
                         TMatrix::CreateTranslation(c.X, c.Y);
    const TRectF r = needle->GetBoundsRect(turn);
    EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= 340.5f && r.Bottom <= 233.86f) << "at " << angle;
  }
}

TEST(SpeedometerTemplate, PrintedScaleMatchesTheNeedleAngles) {
  auto doc = LoadTemplateFile("SpeedometerSVG");
  const TPointF c = Pivot(*doc);
  // Labels: the i-th shows 40 i, centred on the direction of its value.
  auto* labels = Find(*doc, "Labels");
  ASSERT_NE(labels, nullptr);
  ASSERT_EQ(labels->GetCount(), 7);
  for (int i = 0; i < 7; ++i) {
    auto* t = dynamic_cast<TSVGCustomText*>(labels->GetItem(i));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetText(), std::to_string(40 * i));
    const TPointF m = t->GetBoundsRect(TMatrix::Identity()).CenterPoint();
    const double angle = std::atan2(m.X - c.X, c.Y - m.Y) * 180 / std::numbers::pi;
    EXPECT_NEAR(angle, NeedleAngle(40 * i), 1.5) << "label " << i;
  }
  // Ticks, looked at in the drawing (twice the size): white on the major tick of each label's
  // value, the dark dial half way between a major and the next minor tick.
  // The needle and the glass are taken away so that only the printed scale is looked at.
  for (const char* id : {"NeedleGroup", "Glass"}) FindAs<TSVGGraphicElement>(*doc, id)->SetVisible(false);
  const float scale = 2;
  const TBitmap b = Render(*doc, scale);
  auto at = [&](double Angle, double Radius) {
    const double rad = Angle * std::numbers::pi / 180;
    return b.GetPixel(int(std::lround((c.X + Radius * std::sin(rad)) * scale)),
                      int(std::lround((c.Y - Radius * std::cos(rad)) * scale)));
  };
  for (int v = 0; v <= 240; v += 40) {
    EXPECT_GT(Brightness(at(NeedleAngle(v), 130)), 200) << "major tick at " << v;
    if (v < 240) {
      EXPECT_LT(Brightness(at(NeedleAngle(v + 5), 136)), 120) << "dial after " << v;
      EXPECT_GT(Brightness(at(NeedleAngle(v + 10), 136)), 200) << "minor tick at " << v + 10;
    }
  }
}

TEST(SpeedometerTemplate, BrokenCopiesAreCaught) {
  const std::string text = ReadTemplateText("SpeedometerSVG");
  ASSERT_FALSE(text.empty());
  ExpectBreachesCaught(text, CheckSpeedometer, {
      {"<g id=\"NeedleGroup\">", "<g id=\"NeedleGroup\" transform=\"rotate(5 170.25 167)\">", "NeedleGroup carries a transform"},
      {"id=\"Knob\"", "id=\"Knob\" transform=\"translate(0 1)\"", "Knob carries a transform"},
      {"<stop offset=\"0\" stop-color=\"#888a85\"/>", "<stop offset=\"0\" stop-color=\"#888a86\"/>", "linearGradientFrame reads"},
      {"id=\"Labels\" fill=\"#ffffff\"", "id=\"Labels\" fill=\"#fffffe\"", "Labels reads"},
      {"id=\"Glass\"", "id=\"Glas\"", "missing id Glass"},
      {"<text ", "<text font-size=\"3\" ", "a child of Labels has paint or a font size of its own"},
  });
  // Glass moved under the needle: the cover no longer lies over it.
  const size_t glass = text.find("<path id=\"Glass\"");
  const size_t glassEnd = text.find("/>", glass) + 2;
  EXPECT_TRUE(Catches(text.substr(0, glass) + text.substr(glassEnd), CheckSpeedometer, "<g id=\"NeedleGroup\">",
                      text.substr(glass, glassEnd - glass) + "<g id=\"NeedleGroup\">", "KnobGroup does not come before Glass"));
}

}  // namespace
}  // namespace ov::templatetest
