// The cube light template: the ids the light looks up, with their classes, the colours it reads
// on load (they must equal the declared defaults), the shine overlay's two gradients, the frame
// gradient's stops and the lamp group as the layer cache's active element.
#include <gtest/gtest.h>

#include "tests/templates/TemplateContract.h"

namespace ov::templatetest {
namespace {

constexpr const char* kName = "CubeLightSVG";

void CheckCubeLight(TContract& c) {
  c.RootSize(100, 100);
  c.Graphics({"Lights", "AssemblyRed", "RedLight", "RedLightShine", "Frame", "FrontHousing", "useRedFrontHousing"});
  c.Use("useRedFrontHousing");
  c.Path("DecorationRed");
  c.Gradients({"GradientShine", "GradientDim", "linearGradientFrame"});
  for (const char* id : {"Lights", "AssemblyRed", "RedLight", "RedLightShine", "Frame", "FrontHousing",
                         "useRedFrontHousing", "DecorationRed", "GradientShine", "GradientDim", "linearGradientFrame"})
    c.InRootScope(id);

  // Colours read on load.
  c.FillColor("RedLight", 0xFFFF0000);     // OnColor
  c.FillColor("FrontHousing", 0xFF242424); // HousingColor
  c.FillColor("DecorationRed", 0xFF000000);
  c.StrokeColor("DecorationRed", 0xFF000000);
  c.OwnStroke("DecorationRed");
  // FrameColor: stop 2 is read, the writer shifts by stop 3, so at least four and equal.
  c.MinStops("linearGradientFrame", 4);
  c.StopColor("linearGradientFrame", 2, 0xFF2A2A2A);
  c.StopColor("linearGradientFrame", 3, 0xFF2A2A2A);

  // Paint the code switches: the overlay's URI, the body's gradient or flat colour.
  c.FillURI("RedLightShine", "GradientShine");
  c.TranslucentOverlay("GradientShine");
  c.TranslucentOverlay("GradientDim");
  c.FillURI("Frame", "linearGradientFrame");

  // The lamp assembly is the active element's content and moves nothing, but whatever the code
  // recolours must be inside it so the cached layers stay valid.
  c.Inside("AssemblyRed", "Lights");
  c.Inside("RedLight", "AssemblyRed");
  c.Inside("RedLightShine", "AssemblyRed");
  c.NotInside("DecorationRed", "Lights");
  c.Before("Frame", "Lights");
  c.Before("useRedFrontHousing", "Lights");
  c.Before("RedLight", "RedLightShine");
  c.Before("Lights", "DecorationRed");
  for (const char* id : {"Lights", "AssemblyRed", "RedLight", "RedLightShine", "Frame", "useRedFrontHousing"}) c.Shown(id);
  if (auto* use = c.Use("useRedFrontHousing"); use && use->GetReferencedElement() != c.Find("FrontHousing"))
    c.Fail("useRedFrontHousing: does not show FrontHousing");
  // The symbol starts empty (no decoration by default).
  if (auto* p = c.Path("DecorationRed"); p && !p->GetDataText().empty()) c.Fail("DecorationRed: not empty");
}

TEST(CubeLightTemplate, MeetsTheContract) {
  ExpectContractMet(kName, CheckCubeLight);
}

TEST(CubeLightTemplate, EditsThatBreakTheContractAreCaught) {
  ExpectEditsCaught(kName,
                    {
                        {R"~(id="RedLight" fill="#ff0000")~", R"~(id="RedLight" fill="#fe0000")~", "RedLight: fill reads"},
                        {R"~(id="RedLight" fill="#ff0000")~", R"~(id="RedLight")~", "RedLight: fill is inherited"},
                        {R"~(<stop offset="0.8" stop-color="#2a2a2a"/>)~", R"~(<stop offset="0.8" stop-color="#2b2a2a"/>)~",
                         "linearGradientFrame: stop 3"},
                        {R"~(<g id="AssemblyRed">)~", R"~(<g id="AssemblyRedX">)~", "AssemblyRed: missing"},
                        {R"~(<stop offset="0.4" stop-color="#ffffff" stop-opacity="0.05"/>)~",
                         R"~(<stop offset="0.4" stop-color="#ffeeee" stop-opacity="0.05"/>)~", "GradientDim: a stop is tinted"},
                        {R"~(fill="url(#GradientShine)")~", R"~(fill="url(#GradientDim)")~", "expected GradientShine"},
                        {R"~(<path id="DecorationRed")~", R"~(<rect id="DecorationRed")~", "DecorationRed: not a path"},
                        {R"~(<g id="Frame" fill="url(#linearGradientFrame)">)~", R"~(<g id="Frame">)~",
                         "Frame: fill is inherited"},
                        {R"~(<g id="FrontHousing" fill="#242424">)~", R"~(<g id="FrontHousing" fill="#242425">)~",
                         "FrontHousing: fill reads"},
                        {R"~(<use id="useRedFrontHousing")~", R"~(<use id="useRedFrontHousingX")~",
                         "useRedFrontHousing: missing"},
                    },
                    CheckCubeLight);
}

// The text rules every template test applies (shown here once, on small fragments).
TEST(TemplateArtworkRules, CatchWhatTheEngineDrawsDifferently) {
  struct Case {
    const char* Text;
    const char* Expected;
  } cases[] = {
      {R"~(<g opacity="0.5"><rect/></g>)~", "group opacity"},
      {R"~(<rect filter="url(#f)"/>)~", "uses  filter="},
      {R"~(<path clip-path="url(#c)" d="M 0,0 H 1"/>)~", "uses  clip-path="},
      {R"~(<style>rect { fill: red }</style>)~", "uses <style"},
      {R"~(<path d="M 0,0 L 1e+1,0"/>)~", "a + sign"},
      {R"~(<path d="M 0,0 .5,1"/>)~", "leading 0"},
  };
  for (const Case& c : cases) {
    const auto problems = ArtworkRuleProblems(c.Text);
    bool found = false;
    for (const std::string& p : problems) found = found || p.find(c.Expected) != std::string::npos;
    EXPECT_TRUE(found) << c.Text << "\n" << Lines(problems);
  }
  EXPECT_TRUE(ArtworkRuleProblems(R"~(<g fill-opacity="0.5"><path d="M 0.5,1 L 2,0.25 Z" opacity="0.4"/></g>)~").empty());
}

}  // namespace
}  // namespace ov::templatetest
