// The traffic light template: the ids the light looks up with their classes, the colours read on
// load (equal to the declared defaults), the gradients it shifts (stop counts, the stops read and
// shifted), the housing uses and what they show, and the lamps inside the active element.
#include <gtest/gtest.h>

#include <string>

#include "tests/templates/TemplateContract.h"

namespace ov::templatetest {
namespace {

constexpr const char* kName = "TrafficLightSVG";
const char* const kLamps[] = {"Red", "Yellow", "Green"};

void CheckTrafficLight(TContract& c) {
  c.RootSize(200, 200);
  c.Graphics({"Lights", "Frame", "TopDome", "LeftHood", "RightHood", "FrontHousing", "LeftHousing", "RightHousing",
              "Decorations"});
  c.Gradients({"GradientShine", "GradientDim", "linearGradientFrame", "radialGradientDome", "linearGradientHousing",
               "GradientLeftHousing", "GradientRightHousing"});
  c.IsGroup("Decorations");

  // Colours read on load.
  c.FillColor("Decorations", 0xFFFFFFFF);
  c.StrokeColor("Decorations", 0xFF000000);
  c.FillColor("RedLight", 0xFFFF0000);
  c.FillColor("YellowLight", 0xFFFEFF90);
  c.FillColor("GreenLight", 0xFF00E400);
  c.FillColor("FrontHousing", 0xFF242424);
  c.FillColor("LeftHousing", 0xFF242424);   // written with the housing colour
  c.FillColor("RightHousing", 0xFF242424);
  c.MinStops("radialGradientDome", 2);
  c.StopColor("radialGradientDome", 1, 0xFF393939);
  c.MinStops("linearGradientFrame", 4);     // stop 2 read, stop 3 the writer's reference
  c.StopColor("linearGradientFrame", 2, 0xFF2A2A2A);
  c.StopColor("linearGradientFrame", 3, 0xFF2A2A2A);
  c.MinStops("linearGradientHousing", 2);
  c.StopColor("linearGradientHousing", 1, 0xFF242424);
  c.Borrows("GradientLeftHousing", "linearGradientHousing");
  c.Borrows("GradientRightHousing", "linearGradientHousing");

  // What the gradient switch paints.
  c.FillURI("Frame", "linearGradientFrame");
  c.FillURI("TopDome", "radialGradientDome");
  c.FillURI("LeftHood", "GradientLeftHousing");
  c.FillURI("RightHood", "GradientRightHousing");
  c.Inside("LeftHood", "LeftHousing");
  c.Inside("RightHood", "RightHousing");

  // The default state lights only the red lamp.
  c.FillURI("RedLightShine", "GradientShine");
  c.FillURI("YellowLightShine", "GradientDim");
  c.FillURI("GreenLightShine", "GradientDim");
  c.TranslucentOverlay("GradientShine");
  c.TranslucentOverlay("GradientDim");

  c.Before("Frame", "Lights");
  c.Before("TopDome", "Lights");
  for (const std::string lamp : kLamps) {
    const std::string assembly = "Assembly" + lamp, light = lamp + "Light", shine = lamp + "LightShine";
    c.Graphic(assembly);
    c.Graphic(light);
    c.Graphic(shine);
    c.Inside(assembly, "Lights");
    c.Inside(light, assembly);
    c.Inside(shine, assembly);
    c.Before(light, shine);
    for (const char* part : {"FrontHousing", "LeftHousing", "RightHousing"}) {
      const std::string use = "use" + lamp + part;
      if (auto* u = c.Use(use); u && u->GetReferencedElement() != c.Find(part)) c.Fail(use + ": does not show " + part);
      c.Shown(use);
    }
    c.Before("use" + lamp + "FrontHousing", "Lights");
    c.Before("Lights", "use" + lamp + "LeftHousing");
    c.Before("Lights", "use" + lamp + "RightHousing");
    c.Graphic(lamp + "LeftShadow");
    c.Before("Lights", lamp + "LeftShadow");
    // Symbols: paths inside the coloured group, without colours of their own, empty by default.
    const std::string decoration = "Decoration" + lamp;
    if (auto* p = c.Path(decoration); p && !p->GetDataText().empty()) c.Fail(decoration + ": not empty");
    c.Inside(decoration, "Decorations");
    c.NoOwnPaint(decoration);
    c.NotInside(decoration, "Lights");
    for (const std::string& id : {assembly, light, shine, decoration}) {
      c.Shown(id);
      c.InRootScope(id);
    }
  }
  c.Before("Lights", "Decorations");
}

TEST(TrafficLightTemplate, MeetsTheContract) {
  ExpectContractMet(kName, CheckTrafficLight);
}

TEST(TrafficLightTemplate, EachLampSitsInItsOwnHousing) {
  // The lamp discs, their housings and their symbols line up: a lamp drawn beside its housing
  // (or a symbol on the wrong lamp) passes every id check but looks broken.
  auto doc = LoadTemplateText(ReadTemplateText(kName));
  TContract c(*doc);
  float lastY = -1;
  for (const std::string lamp : kLamps) {
    auto* light = c.Graphic(lamp + "Light");
    auto* use = c.Use("use" + lamp + "FrontHousing");
    auto* decoration = c.Path("Decoration" + lamp);
    ASSERT_TRUE(light && use && decoration) << lamp;
    TSVGGraphicElement* assembly = c.Graphic("Assembly" + lamp);
    const TPointF lampCentre = assembly->GetMatrix().Transform(light->GetBoundsRect().CenterPoint());
    const TPointF housingCentre = use->GetMatrix().Transform(TPointF(0, 0));
    // The decoration box's centre, (50, 50) in box units.
    const TPointF symbolCentre = decoration->GetMatrix().Transform(TPointF(50, 50));
    EXPECT_NEAR(lampCentre.X, housingCentre.X, 0.01) << lamp;
    EXPECT_NEAR(lampCentre.Y, housingCentre.Y, 0.01) << lamp;
    EXPECT_NEAR(lampCentre.X, symbolCentre.X, 0.01) << lamp;
    EXPECT_NEAR(lampCentre.Y, symbolCentre.Y, 0.01) << lamp;
    EXPECT_GT(lampCentre.Y, lastY) << "lamps run red, yellow, green from the top";
    lastY = lampCentre.Y;
  }
}

TEST(TrafficLightTemplate, EditsThatBreakTheContractAreCaught) {
  ExpectEditsCaught(
      kName,
      {
          {R"~(<g id="YellowLight" fill="#feff90">)~", R"~(<g id="YellowLight" fill="#ffff90">)~", "YellowLight: fill reads"},
          {R"~(<stop offset="0.45" stop-color="#393939"/>)~", R"~(<stop offset="0.45" stop-color="#3a3939"/>)~",
           "radialGradientDome: stop 1"},
          {R"~(<stop offset="0.75" stop-color="#2a2a2a"/>)~", R"~(<stop offset="0.75" stop-color="#202020"/>)~",
           "linearGradientFrame: stop 3"},
          {R"~(<stop offset="0.6" stop-color="#242424"/>)~", R"~(<stop offset="0.6" stop-color="#252424"/>)~",
           "linearGradientHousing: stop 1"},
          {R"~(<g id="Decorations" fill="#ffffff")~", R"~(<g id="Decorations" fill="#fffffe")~", "Decorations: fill reads"},
          {R"~(<path id="DecorationGreen" d="")~", R"~(<path id="DecorationGreen" fill="#00ff00" d="")~",
           "DecorationGreen: has a fill of its own"},
          {R"~(<linearGradient id="GradientLeftHousing" xlink:href="#linearGradientHousing")~",
           R"~(<linearGradient id="GradientLeftHousing" xlink:href="#linearGradientFrame")~", "GradientLeftHousing: refers to"},
          {R"~(<use id="useYellowRightHousing" xlink:href="#RightHousing")~",
           R"~(<use id="useYellowRightHousing" xlink:href="#LeftHousing")~", "useYellowRightHousing: does not show"},
          {R"~(<circle id="GreenLightShine" r="19" fill="url(#GradientDim)"/>)~", "", "GreenLightShine: missing"},
          {R"~(<g id="TopDome")~", R"~(<g id="TopDomeX")~", "TopDome: missing"},
      },
      CheckTrafficLight);
}

}  // namespace
}  // namespace ov::templatetest
