// The battery template: the ids the battery looks up with their classes, the colours read on load
// (equal to the declared defaults), the gradients it tints (stop counts, the stop read against the
// stop shifted), the level group drawn full with untransformed children, the quarter marks where
// the scaled level reaches them, and the bolt as the starting decoration.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/templates/TemplateContract.h"

namespace ov::templatetest {
namespace {

constexpr const char* kName = "BatterySVG";

void CheckBattery(TContract& c) {
  c.RootSize(100, 200);
  c.Graphics({"LevelGroup", "BottomGlowLevel", "BatteryTop", "BatteryTopBump", "BatteryBottom", "Markers", "MarkersLevel",
              "TopHighlights", "BottomHighlights", "LevelHighlights", "GlassHighlightsGroup", "BatteryTopBumpHighlight",
              "BatteryBottomToplight", "TopGroup", "Connector", "BottomGroup", "GlassGroup", "GlassEdge"});
  c.Gradients({"GradientLevel", "GradientTop", "GradientConnector", "GradientBottom", "GradientBatteryTop",
               "GradientBatteryBottom", "GradientHighlights"});
  c.Path("Decoration");

  // Colours read on load.
  c.FillColor("Decoration", 0xFFFFEF42);
  c.StrokeColor("Decoration", 0xFF6B0101);
  c.OwnStroke("Decoration");
  c.StopColor("GradientLevel", -1, 0xFF68BAF4);
  c.MinStops("GradientTop", 3);      // first stop read, stop 2 the shift reference: equal
  c.StopColor("GradientTop", 0, 0xFF666666);
  c.StopColor("GradientTop", 2, 0xFF666666);
  c.MinStops("GradientBottom", 3);
  c.StopColor("GradientBottom", 0, 0xFF666666);
  c.StopColor("GradientBottom", 2, 0xFF666666);
  c.MinStops("GradientConnector", 3);
  c.StopColor("GradientConnector", 2, 0xFF666666);
  c.FillColor("Markers", 0xFFFFF51F);
  c.StrokeColor("Markers", 0xFF860101);
  c.OwnStroke("Markers");

  // What the gradient switch paints, and the shared stops.
  c.FillURI("BatteryTop", "GradientBatteryTop");
  c.FillURI("BatteryTopBump", "GradientConnector");
  c.FillURI("BatteryBottom", "GradientBatteryBottom");
  c.FillURI("BottomGlowLevel", "GradientLevel");
  c.Borrows("GradientBatteryTop", "GradientTop");
  c.Borrows("GradientBatteryBottom", "GradientBottom");
  c.AllStopsRGB("GradientHighlights", 0xFFFFFFFF);
  c.OwnFill("BatteryTopBumpHighlight");
  c.OwnFill("BatteryBottomToplight");

  // The level: scaled about the bottom of its local bounds, which ignore the children's
  // transforms, so they have none; the fill and its shading live inside it.
  c.NoTransformBelow("LevelGroup");
  c.Inside("BottomGlowLevel", "LevelGroup");
  c.Inside("LevelHighlights", "LevelGroup");
  c.NotInside("Markers", "LevelGroup");
  c.Inside("GlassHighlightsGroup", "GlassGroup");
  c.Inside("GlassEdge", "GlassGroup");
  c.Before("BottomGroup", "LevelGroup");
  c.Before("LevelGroup", "Markers");
  c.Before("LevelGroup", "GlassGroup");
  c.Before("LevelGroup", "TopGroup");
  c.Before("LevelGroup", "Decoration");
  for (const char* id : {"LevelGroup", "Markers", "TopGroup", "Connector", "BottomGroup", "GlassGroup", "Decoration",
                         "GlassHighlightsGroup", "MarkersLevel"}) {
    c.Shown(id);
    c.InRootScope(id);
  }
}

TEST(BatteryTemplate, MeetsTheContract) {
  ExpectContractMet(kName, CheckBattery);
}

TEST(BatteryTemplate, LevelIsDrawnFullAndTheMarksSitAtItsQuarters) {
  auto doc = LoadTemplateText(ReadTemplateText(kName));
  TContract c(*doc);
  auto* level = c.Graphic("LevelGroup");
  auto* fill = c.Graphic("BottomGlowLevel");
  auto* markers = c.Graphic("Markers");
  ASSERT_TRUE(level && fill && markers);
  // The group's bounds are the fill's: a highlight reaching beyond would move the edge the code
  // scales about, and the level would no longer grow from the bottom of the tube.
  const TRectF bounds = level->GetBoundsRect();
  const TRectF column = fill->GetBoundsRect();
  EXPECT_FLOAT_EQ(bounds.Top, column.Top);
  EXPECT_FLOAT_EQ(bounds.Bottom, column.Bottom);
  EXPECT_TRUE(level->GetMatrix().IsIdentity());
  // The three marks (the direct children that are shapes) are centred where a quarter, a half
  // and three quarters of the charge reach.
  const float b = bounds.Bottom, h = bounds.Height();
  std::vector<float> centres;
  for (int i = 0; i < markers->GetCount(); ++i)
    if (auto* shape = dynamic_cast<TSVGRectangle*>(markers->GetItem(i))) centres.push_back(shape->GetBoundsRect().CenterPoint().Y);
  ASSERT_EQ(centres.size(), 3u);
  std::sort(centres.begin(), centres.end());
  EXPECT_NEAR(centres[0], b - 0.75f * h, 0.01);
  EXPECT_NEAR(centres[1], b - 0.5f * h, 0.01);
  EXPECT_NEAR(centres[2], b - 0.25f * h, 0.01);
}

TEST(BatteryTemplate, DecorationStartsAsTheBuiltInBolt) {
  // The default decoration is set before the template loads and never applied again.
  auto doc = LoadTemplateText(ReadTemplateText(kName));
  TContract c(*doc);
  auto* decoration = c.Path("Decoration");
  ASSERT_TRUE(decoration);
  TSVGPath bolt(doc.get());
  bolt.SetDataText("m 50,0 0,43 24,0 -24,57 0,-43 -24,0 24,-57 z");
  const TRectF expected = bolt.GetBoundsRect(), got = decoration->GetBoundsRect();
  EXPECT_FLOAT_EQ(got.Left, expected.Left);
  EXPECT_FLOAT_EQ(got.Top, expected.Top);
  EXPECT_FLOAT_EQ(got.Right, expected.Right);
  EXPECT_FLOAT_EQ(got.Bottom, expected.Bottom);
  EXPECT_EQ(decoration->GetDataText(), bolt.GetDataText());
  // Placed over the charge, inside the glass.
  const TRectF placed = TRectF(decoration->GetMatrix().Transform(got.TopLeft()), decoration->GetMatrix().Transform(got.BottomRight()));
  const TRectF tube = c.Graphic("BottomGlowLevel")->GetBoundsRect();
  EXPECT_GE(placed.Left, tube.Left);
  EXPECT_LE(placed.Right, tube.Right);
  EXPECT_GE(placed.Top, tube.Top);
  EXPECT_LE(placed.Bottom, tube.Bottom);
}

TEST(BatteryTemplate, EditsThatBreakTheContractAreCaught) {
  ExpectEditsCaught(
      kName,
      {
          {R"~(<stop offset="1" stop-color="#68baf4"/>)~", R"~(<stop offset="1" stop-color="#68baf5"/>)~",
           "GradientLevel: stop -1"},
          {R"~(<linearGradient id="GradientTop" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#666666"/>)~",
           R"~(<linearGradient id="GradientTop" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#777777"/>)~",
           "GradientTop: stop 0"},
          {R"~(<linearGradient id="GradientBatteryTop" xlink:href="#GradientTop"/>)~",
           R"~(<linearGradient id="GradientBatteryTop" xlink:href="#GradientTop"><stop offset="0" stop-color="#666666"/></linearGradient>)~",
           "GradientBatteryTop: has stops of its own"},
          {R"~(<g id="Markers" fill="#fff51f" stroke="#860101")~", R"~(<g id="Markers" fill="#fff51f")~",
           "Markers: stroke reads"},
          {R"~(<g id="LevelHighlights">)~", R"~(<g id="LevelHighlights" transform="translate(0 1)">)~",
           "LevelGroup: its descendant LevelHighlights has a transform"},
          {R"~(fill="#ffef42")~", R"~(fill="url(#GradientLevel)")~", "Decoration: fill is a paint server"},
          {R"~(<rect id="BatteryTopBump" x="36" y="5" width="28" height="12" rx="3" ry="3" fill="url(#GradientConnector)"/>)~",
           R"~(<rect id="BatteryTopBump" x="36" y="5" width="28" height="12" rx="3" ry="3"/>)~",
           "BatteryTopBump: fill is inherited"},
          {R"~(<g id="LevelGroup">)~", R"~(<g id="Level">)~", "LevelGroup: missing"},
      },
      CheckBattery);
}

}  // namespace
}  // namespace ov::templatetest
