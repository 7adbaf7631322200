// The modern battery template: the ids the battery looks up with their classes, the colours read
// on load (equal to the declared defaults), the gradients it tints (the stop read against the stop
// it rebases from), and the liquid: Level drawn full with untransformed children, its surface
// LevelTop a rectangle at Level's top edge in the same coordinates.
#include <gtest/gtest.h>

#include "tests/templates/TemplateContract.h"

namespace ov::templatetest {
namespace {

constexpr const char* kName = "BatteryModernSVG";

void CheckBatteryModern(TContract& c) {
  c.RootSize(105, 200);
  c.Graphics({"LevelGroup", "Level", "LevelColor", "BatteryTop", "BatteryConnector", "BatteryTopGroup", "BatteryBottom",
              "Backface", "InnerRim", "LeftHighlight", "RightShadow", "ThinLeftHighlight", "LevelHighlight",
              "BackfaceShine", "Shadow", "Glass"});
  c.Rect("LevelTop");
  c.Path("Decoration");
  c.Gradients({"linearGradientLevel", "linearGradientLevelTop", "GradientLevel", "linearGradientTop", "linearGradientConn",
               "GradientTop", "linearGradientBottom", "GradientBottom", "GradientBackface", "GradientLeftHighlight",
               "GradientThinHighlight", "GradientRightHighlight", "GradientShadow"});

  // Colours read on load, and the stops the writers start from made equal to them.
  c.FillColor("Decoration", 0xFFFFEF42);
  c.StrokeColor("Decoration", 0xFF6B0101);
  c.OwnStroke("Decoration");
  if (auto* p = c.Path("Decoration"); p && !p->GetDataText().empty()) c.Fail("Decoration: not empty");
  c.MinStops("GradientLevel", 3);
  c.StopColor("GradientLevel", 2, 0xFF68BAF4);
  c.StopColor("GradientLevel", 0, 0xFF68BAF4);
  c.StopColor("GradientTop", -1, 0xFF666666);
  c.StopColor("GradientTop", 0, 0xFF666666);
  c.StopColor("GradientBottom", -1, 0xFF666666);
  c.StopColor("GradientBottom", 0, 0xFF666666);
  c.MinStops("GradientBackface", 3);
  if (auto* g = c.Gradient("GradientBackface"); g && c.Stops(g).size() >= 3) {
    auto stops = c.Stops(g);
    if (stops[2]->GetStopBrush()->GetColor() != stops.back()->GetStopBrush()->GetColor())
      c.Fail("GradientBackface: stop 2 differs from the last stop");
    if ((stops[2]->GetStopBrush()->GetColor() >> 24) != 0xFF) c.Fail("GradientBackface: stop 2 is not opaque");
  }
  c.OwnFill("InnerRim");
  if (auto* rim = c.Graphic("InnerRim"); rim && !rim->GetBrush()->GetURI().empty()) c.Fail("InnerRim: fill is not a colour");

  // What the gradient switch paints, and the shared stops.
  c.FillURI("LevelColor", "linearGradientLevel");
  c.FillURI("LevelTop", "linearGradientLevelTop");
  c.FillURI("BatteryTop", "linearGradientTop");
  c.FillURI("BatteryConnector", "linearGradientConn");
  c.FillURI("BatteryBottom", "linearGradientBottom");
  c.FillURI("LeftHighlight", "GradientLeftHighlight");
  c.FillURI("Backface", "GradientBackface");
  c.Borrows("linearGradientLevel", "GradientLevel");
  c.Borrows("linearGradientLevelTop", "GradientLevel");
  c.Borrows("linearGradientTop", "GradientTop");
  c.Borrows("linearGradientConn", "GradientTop");
  c.Borrows("linearGradientBottom", "GradientBottom");
  c.OwnFill("BatteryTopGroup");
  for (const char* id : {"RightShadow", "ThinLeftHighlight", "LevelHighlight"}) c.OwnFill(id);
  c.AllStopsRGB("GradientLeftHighlight", 0xFFFFFFFF);
  c.AllStopsRGB("GradientThinHighlight", 0xFFFFFFFF);
  c.AllStopsRGB("GradientRightHighlight", 0);
  c.AllStopsRGB("GradientShadow", 0);

  // The liquid.
  c.Inside("Level", "LevelGroup");
  c.Inside("LevelTop", "LevelGroup");
  c.NotInside("LevelTop", "Level");
  c.Inside("LevelColor", "Level");
  c.Inside("LevelHighlight", "Level");
  c.NoTransform("Level");
  c.NoTransform("LevelTop");
  c.NoTransformBelow("Level");
  c.NoTransform("LevelGroup");  // Level and LevelTop must share one coordinate system
  c.Inside("BatteryTop", "BatteryTopGroup");
  c.Inside("BatteryConnector", "BatteryTopGroup");

  c.Before("Backface", "LevelGroup");
  c.Before("BackfaceShine", "LevelGroup");
  c.Before("Level", "LevelTop");
  for (const char* id : {"Glass", "Shadow", "InnerRim", "BatteryBottom", "BatteryTopGroup", "Decoration"}) c.Before("LevelGroup", id);
  for (const char* id : {"LevelGroup", "Level", "LevelTop", "BatteryTopGroup", "BatteryConnector", "BatteryBottom", "Glass",
                         "Shadow", "Decoration"}) {
    c.Shown(id);
    c.InRootScope(id);
  }
}

TEST(BatteryModernTemplate, MeetsTheContract) {
  ExpectContractMet(kName, CheckBatteryModern);
}

TEST(BatteryModernTemplate, SurfaceFollowsTheLiquidFromFullToEmpty) {
  auto doc = LoadTemplateText(ReadTemplateText(kName));
  TContract c(*doc);
  auto* level = c.Graphic("Level");
  auto* surface = c.Rect("LevelTop");
  auto* bottomCap = c.Graphic("BatteryBottom");
  ASSERT_TRUE(level && surface && bottomCap);
  const TRectF liquid = level->GetBoundsRect();
  // Full: the surface's top edge is the liquid's (the code puts it at b - H f).
  EXPECT_FLOAT_EQ(surface->GetY(), liquid.Top);
  // The surface is an ellipse as wide as the liquid.
  EXPECT_FLOAT_EQ(surface->GetX(), liquid.Left);
  EXPECT_FLOAT_EQ(surface->GetX() + surface->GetWidth(), liquid.Right);
  EXPECT_FLOAT_EQ(surface->GetRX()->GetValue(), surface->GetWidth() / 2);
  EXPECT_FLOAT_EQ(surface->GetRY()->GetValue(), surface->GetHeight() / 2);
  // Empty: the surface moves to y = b, where the bottom cap (drawn over the liquid) hides it.
  const TRectF cap = bottomCap->GetBoundsRect();
  EXPECT_LE(cap.Top, liquid.Bottom);
  EXPECT_GE(cap.Bottom, liquid.Bottom + surface->GetHeight());
}

TEST(BatteryModernTemplate, EditsThatBreakTheContractAreCaught) {
  ExpectEditsCaught(
      kName,
      {
          {R"~(<rect id="LevelTop")~", R"~(<ellipse id="LevelTop")~", "LevelTop: not a rect"},
          {R"~(<g id="Level">)~", R"~(<g id="Level" transform="translate(0 0.5)">)~", "Level: has a transform"},
          {R"~(<stop offset="0.58" stop-color="#68baf4"/>)~", R"~(<stop offset="0.58" stop-color="#68baf5"/>)~",
           "GradientLevel: stop 2"},
          {R"~(<stop offset="0.82" stop-color="#555753"/>)~", R"~(<stop offset="0.82" stop-color="#565753"/>)~",
           "GradientBackface: stop 2 differs"},
          {R"~(<linearGradient id="linearGradientConn" xlink:href="#GradientTop"/>)~",
           R"~(<linearGradient id="linearGradientConn" xlink:href="#GradientBottom"/>)~", "linearGradientConn: refers to"},
          {R"~(<path id="InnerRim" fill="#2e3436")~", R"~(<path id="InnerRim")~", "InnerRim: has no fill of its own"},
          {R"~(<path id="Decoration" d="")~", R"~(<path id="Decoration" d="M 0,0 H 100 V 100 Z")~", "Decoration: not empty"},
          {R"~(fill="#ffef42")~", R"~(fill="#ffef43")~", "Decoration: fill reads"},
      },
      CheckBatteryModern);
}

}  // namespace
}  // namespace ov::templatetest
