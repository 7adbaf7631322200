// The thermometer template: the ids the thermometer looks up with their classes (the required
// rectangles and label columns), the colours read on load (equal to the declared defaults), the
// mercury drawn as the full column with whole-number geometry, and the printed scale at the
// heights the column reaches for each value.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/templates/TemplateContract.h"

namespace ov::templatetest {
namespace {

constexpr const char* kName = "ThermometerSVG";

// The column covers Min - round(0.0875 d) .. Max + round(0.1 d), d = Max - Min; for the default
// 0..120 that is -10..132.
constexpr float kMin = 0, kMax = 120, kMinMercury = -10, kMaxMercury = 132;

bool IsWhole(float V) { return V == std::round(V); }

void CheckThermometer(TContract& c) {
  c.RootSize(300, 800);
  c.Graphics({"GlassPipette", "Bulb", "BulbHighlight", "MercuryGroup", "Pipette", "Glass", "Frame", "frameRect",
              "FrameBevel", "Backface", "Labels", "textLeft", "textRight", "Markers", "MarkersLeftMajor",
              "MarkersLeftMinor", "MarkersRightMajor", "MarkersRightMinor"});
  c.Gradients({"linearGradientFrame", "linearGradientFrameBevel", "GradientBackface", "linearGradientMercury",
               "linearGradientGlassHighlight", "linearGradientGlassHighlightLeft", "linearGradientMercuryHighlight",
               "linearGradientBulbHighlight"});

  // Required: the two rectangles, full column, whole-number top and height, moving together.
  auto* mercury = c.Rect("Mercury");
  auto* highlight = c.Rect("MercuryHighlight");
  for (auto* r : {mercury, highlight})
    if (r && (!IsWhole(r->GetY()) || !IsWhole(r->GetHeight())))
      c.Fail(r->GetID() + ": y and height must be whole numbers (they are read rounded)");
  if (mercury && highlight && (mercury->GetY() != highlight->GetY() || mercury->GetHeight() != highlight->GetHeight()))
    c.Fail("MercuryHighlight: does not span the same column as Mercury");
  for (const char* id : {"Mercury", "MercuryHighlight"}) {
    c.NoTransform(id);
    c.Inside(id, "GlassPipette");
    c.Inside(id, "MercuryGroup");
  }
  // Required: label columns holding only text, top to bottom, the right one at least as long.
  auto* left = c.Graphic("textLeft");
  auto* right = c.Graphic("textRight");
  for (auto* column : {left, right}) {
    if (!column) continue;
    for (int i = 0; i < column->GetCount(); ++i)
      if (!dynamic_cast<TSVGCustomText*>(column->GetItem(i))) c.Fail(column->GetID() + ": a child is not a text");
  }
  if (left && left->GetCount() < 2) c.Fail("textLeft: needs at least two labels");
  if (left && right && right->GetCount() < left->GetCount()) c.Fail("textRight: fewer labels than textLeft");
  c.Inside("textLeft", "Labels");
  c.Inside("textRight", "Labels");

  // Colours read on load.
  c.StopColor("linearGradientMercury", 0, 0xFFFF0000);
  c.StopColor("GradientBackface", 0, 0xFFFFF1FF);
  c.AllStopsRGB("GradientBackface", 0xFFFFF1FF);  // a write sets every stop to one colour
  c.FillColor("Markers", 0xFF000000);
  c.OwnStroke("Markers");
  c.FillColor("Labels", 0xFF000000);
  c.StrokeColor("Labels", 0xFF000000);
  c.StopColor("linearGradientFrame", 0, 0xFFD3D7CF);
  c.MinStops("linearGradientFrameBevel", 2);
  c.StopColor("linearGradientFrameBevel", 0, 0xFF53574F);  // frame colour less 128
  c.StopColor("linearGradientFrameBevel", 1, 0xFFFFFFFF);  // the light colour
  for (const char* id : {"linearGradientGlassHighlight", "linearGradientGlassHighlightLeft",
                         "linearGradientMercuryHighlight", "linearGradientBulbHighlight"})
    c.AllStopsRGB(id, 0xFFFFFFFF);

  // What the gradient switch paints; the parts that follow the marker and label colours.
  c.FillURI("Mercury", "linearGradientMercury");
  c.FillURI("Bulb", "linearGradientMercury");
  c.FillURI("frameRect", "linearGradientFrame");
  c.FillURI("FrameBevel", "linearGradientFrameBevel");
  c.FillURI("Backface", "GradientBackface");
  c.Inside("frameRect", "Frame");
  for (const char* id : {"MarkersLeftMajor", "MarkersLeftMinor", "MarkersRightMajor", "MarkersRightMinor"}) {
    c.Inside(id, "Markers");
    c.NoOwnPaint(id);
  }
  for (auto* column : {left, right})
    if (column)
      for (int i = 0; i < column->GetCount(); ++i)
        if (auto* t = dynamic_cast<TSVGGraphicElement*>(column->GetItem(i));
            t && (!t->IsInherited(ipFill) || !t->IsInherited(ipStroke)))
          c.Fail(column->GetID() + ": a label has colours of its own");

  // The layer cache: the mercury moves inside the active element, the scale lies under it.
  for (const char* id : {"Bulb", "BulbHighlight", "MercuryGroup", "Pipette", "Glass"}) c.Inside(id, "GlassPipette");
  for (const char* id : {"Frame", "FrameBevel", "Backface", "Markers", "Labels"}) c.Before(id, "GlassPipette");
  c.Before("Pipette", "MercuryGroup");
  c.Before("MercuryGroup", "Glass");
  for (const char* id : {"GlassPipette", "Mercury", "MercuryHighlight", "textLeft", "textRight", "Markers", "Labels",
                         "Frame", "Glass", "MercuryGroup"}) {
    c.Shown(id);
    c.InRootScope(id);
  }
}

TEST(ThermometerTemplate, MeetsTheContract) {
  ExpectContractMet(kName, CheckThermometer);
}

// Where the top of the column stands for value V.
float MercuryTop(float Y0, float H, float V) {
  const float f = (V - kMinMercury) / (kMaxMercury - kMinMercury);
  return (1 - f) * H + Y0;
}

// The y of every horizontal tick of a marker path.
std::set<float> TickHeights(TSVGPath* P) {
  std::set<float> ys;
  for (const TPathPoint& p : P->GetData()->Points())
    if (p.Kind == ppMoveTo) ys.insert(p.Point.Y);
  return ys;
}

TEST(ThermometerTemplate, PrintedScaleLinesUpWithTheMercury) {
  auto doc = LoadTemplateText(ReadTemplateText(kName));
  TContract c(*doc);
  auto* mercury = c.Rect("Mercury");
  auto* left = c.Graphic("textLeft");
  auto* right = c.Graphic("textRight");
  ASSERT_TRUE(mercury && left && right);
  const float y0 = mercury->GetY(), h = mercury->GetHeight();
  const int n = left->GetCount();
  ASSERT_EQ(n, 13) << "labels 120, 110 ... 0";
  // Label i shows Max - i (Max - Min) / (n - 1); both columns share one baseline offset from
  // the height the mercury reaches for that value.
  const float offset = dynamic_cast<TSVGCustomText*>(left->GetItem(0))->GetY() - MercuryTop(y0, h, kMax);
  EXPECT_GT(offset, 0) << "a label's baseline lies a little below its tick";
  EXPECT_LT(offset, 16);
  for (auto* column : {left, right})
    for (int i = 0; i < n; ++i) {
      const float v = kMax - i * (kMax - kMin) / (n - 1);
      auto* text = dynamic_cast<TSVGCustomText*>(column->GetItem(i));
      ASSERT_TRUE(text);
      EXPECT_NEAR(text->GetY() - MercuryTop(y0, h, v), offset, 0.01) << column->GetID() << " label " << i;
      EXPECT_EQ(text->GetText(), std::to_string(int(v))) << "the template shows the default scale";
    }
  // Major ticks every 10 and minor ticks between them, on both sides.
  std::set<float> major, minor;
  for (int v = 0; v <= 120; v += 10) major.insert(MercuryTop(y0, h, float(v)));
  for (int v = 5; v < 120; v += 10) minor.insert(MercuryTop(y0, h, float(v)));
  for (const char* id : {"MarkersLeftMajor", "MarkersRightMajor", "MarkersLeftMinor", "MarkersRightMinor"}) {
    auto* p = c.Path(id);
    ASSERT_TRUE(p) << id;
    const std::set<float>& expected = std::string(id).find("Major") != std::string::npos ? major : minor;
    const std::set<float> got = TickHeights(p);
    ASSERT_EQ(got.size(), expected.size()) << id;
    auto g = got.begin();
    for (float e : expected) EXPECT_NEAR(*g++, e, 0.01) << id;
  }
  // The column runs from the bulb (the value MinMercury) to the top of the tube.
  auto* bulb = c.Graphic("Bulb");
  auto* tube = c.Graphic("Pipette");
  ASSERT_TRUE(bulb && tube);
  EXPECT_GE(y0 + h, bulb->GetBoundsRect().Top) << "the empty column must still touch the bulb";
  EXPECT_GE(y0, tube->GetBoundsRect().Top) << "the full column stays inside the tube";
}

TEST(ThermometerTemplate, EditsThatBreakTheContractAreCaught) {
  ExpectEditsCaught(
      kName,
      {
          {R"~(<rect id="Mercury" x="142" y="96")~", R"~(<rect id="Mercury" x="142" y="96.5")~",
           "Mercury: y and height must be whole"},
          {R"~(<rect id="MercuryHighlight" x="144.4" y="96" width="5.2" height="568")~",
           R"~(<rect id="MercuryHighlight" x="144.4" y="100" width="5.2" height="564")~", "does not span the same column"},
          {R"~(<rect id="Mercury")~", R"~(<path id="Mercury")~", "Mercury: not a rect"},
          {R"~(<g id="textRight" text-anchor="start">)~", R"~(<g id="textRight" text-anchor="start"><g/>)~",
           "textRight: a child is not a text"},
          {R"~(<stop offset="0" stop-color="#ff0000"/>)~", R"~(<stop offset="0" stop-color="#ee0000"/>)~",
           "linearGradientMercury: stop 0"},
          {R"~(<stop offset="1" stop-color="#fff1ff" stop-opacity="0.84"/>)~",
           R"~(<stop offset="1" stop-color="#fff0ff" stop-opacity="0.84"/>)~", "GradientBackface: a stop"},
          {R"~(<g id="Markers" fill="#000000" stroke="#000000")~", R"~(<g id="Markers" stroke="#000000")~",
           "Markers: fill is inherited"},
          {R"~(<path id="MarkersLeftMajor" stroke-width="4.4")~", R"~(<path id="MarkersLeftMajor" stroke="#000000" stroke-width="4.4")~",
           "MarkersLeftMajor: has a stroke of its own"},
          {R"~(<g id="textLeft" text-anchor="end">)~", R"~(<g id="textLeftX" text-anchor="end">)~", "textLeft: missing"},
      },
      CheckThermometer);
}

}  // namespace
}  // namespace ov::templatetest
