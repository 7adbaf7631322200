/*
 * Keeps the traffic light's drawing in step with its properties. Loading a template first reads
 * its colours into the fields, and from then on the setters store a new value and write it back to
 * named elements. Setters leave early when nothing changes. Lamp state and the lamp colours share
 * one path, ApplyLights, which ends in a plain repaint; symbols and the dome, frame, hood and
 * housing colours invalidate the buffers instead.
 */
#include "instruments/OvTrafficLight.h"

#include <initializer_list>

#include "instruments/OvInstrumentHelpers.h"
#include "instruments/OvLightHelpers.h"
#include "platform/core/Guards.h"
#include "svg/document/SVGPaintServers.h"

namespace ov {

using instrument::ReadFill;
using instrument::SetFill;
using instrument::Show;
using namespace light;

namespace {

// The three tables are indexed by TLight, so their order must stay red, yellow, green:
// kLampColor[ltYellow] is "YellowLight".
constexpr const char* kLampColor[] = {"RedLight", "YellowLight", "GreenLight"};
constexpr const char* kLampShine[] = {"RedLightShine", "YellowLightShine", "GreenLightShine"};
constexpr const char* kLampDecoration[] = {"DecorationRed", "DecorationYellow", "DecorationGreen"};

}  // namespace

void TOvTrafficLight::PublishProperties(TPropertyBuilder<TOvTrafficLight>& B) {
  using C = TOvTrafficLight;
  // Run-time only on the lights.
  B.Enum("Design", &C::GetDesign, &C::SetDesign, sdDetailed).Stored(false);
  B.String("FormatStr", &C::GetFormatStr, &C::SetFormatStr, std::string("0.#")).Stored(false);
  B.Enum("Decoration", &C::GetDecoration, &C::SetDecoration, dcNone).Stored(false);
  // The accessors of a lamp's decoration take the lamp as an argument, so small lambdas fix it for
  // each of the three properties.
  B.Enum("RedDecoration", [](const C& L) { return L.GetLightDecoration(ltRed); },
         [](C& L, TDecoration V) { L.SetLightDecoration(ltRed, V); }, dcNone);
  B.Enum("YellowDecoration", [](const C& L) { return L.GetLightDecoration(ltYellow); },
         [](C& L, TDecoration V) { L.SetLightDecoration(ltYellow, V); }, dcNone);
  B.Enum("GreenDecoration", [](const C& L) { return L.GetLightDecoration(ltGreen); },
         [](C& L, TDecoration V) { L.SetLightDecoration(ltGreen, V); }, dcNone);
  // The defaults from here on repeat the field initialisers in the header; a change to one needs
  // the same change to the other.
  B.Color("DecorationFillColor", &C::GetDecorationFillColor, &C::SetDecorationFillColor, 0xFFFFFFFFu);
  B.Color("DecorationStrokeColor", &C::GetDecorationStrokeColor, &C::SetDecorationStrokeColor, 0xFF000000u);
  B.Set("Lights", &C::GetLights, &C::SetLights, DefaultLights);
  B.Set("Parts", &C::GetParts, &C::SetParts, AllParts);
  B.Color("OffColor", &C::GetOffColor, &C::SetOffColor, 0xFF000000u);
  B.Color("DomeColor", &C::GetDomeColor, &C::SetDomeColor, 0xFF393939u);
  B.Color("FrameColor", &C::GetFrameColor, &C::SetFrameColor, 0xFF2A2A2Au);
  B.Color("HoodColor", &C::GetHoodColor, &C::SetHoodColor, 0xFF242424u);
  B.Color("HousingColor", &C::GetHousingColor, &C::SetHousingColor, 0xFF242424u);
  B.Color("RedLightColor", &C::GetRedLightColor, &C::SetRedLightColor, 0xFFFF0000u);
  B.Color("YellowLightColor", &C::GetYellowLightColor, &C::SetYellowLightColor, 0xFFFEFF90u);
  B.Color("GreenLightColor", &C::GetGreenLightColor, &C::SetGreenLightColor, 0xFF00E400u);
}

TOvTrafficLight::TOvTrafficLight(TComponent* AOwner) : TOvSVGCustomInstrument(AOwner) {
  FDecorationID = "Decorations";
  FParts = AllParts;
  FLights = DefaultLights;
  FOffColor = 0xFF000000;
}

// The base class must load first, because the lookups below work on the new document. The colours
// are read before ApplyLights paints the lamps: with only red lit, reading "YellowLight"
// afterwards would pick up OffColor as the yellow lamp colour. OffColor itself is not read from
// the template.
void TOvTrafficLight::LoadFromResource(const std::string& ResName) {
  TOvSVGCustomInstrument::LoadFromResource(ResName);
  TSVGGraphicElement* Lights = nullptr;
  // A template without this group still loads; it just gets no active element here.
  if (TryGetElement("Lights", Lights)) SetActiveSVGElement(Lights);
  ReadGradient(*this, "radialGradientDome", 1, FDomeColor);
  ReadGradient(*this, "linearGradientFrame", 2, FFrameColor);
  ReadGradient(*this, "linearGradientHousing", 1, FHoodColor);
  ReadFill(*this, "FrontHousing", FHousingColor);
  ReadFill(*this, "RedLight", FRedLightColor);
  ReadFill(*this, "YellowLight", FYellowLightColor);
  ReadFill(*this, "GreenLight", FGreenLightColor);
  ApplyLights();
}

// A list of what is allowed: a shape added to TDecoration stays unsupported until it is named
// here. ApplyLightDecoration asks this before it calls DecorationShape.
bool TOvTrafficLight::SupportsDecoration(TDecoration Value) {
  switch (Value) {
    case dcNone: case dcCustom:
    case dcStar: case dcModern: case dcDragon: case dcAnchor: case dcWheel: case dcPlane:
    case dcGlobe: case dcFuelTank: case dcBolt: case dcBiohazard: case dcWifi:
      return true;
    default:
      return false;
  }
}

// Rewrites all three lamps, whichever one changed, so any setter may call it. With Lights =
// [ltRed, ltGreen] the fills become FRedLightColor, FOffColor and FGreenLightColor, and the shine
// is on, off, on.
void TOvTrafficLight::ApplyLights() {
  const TAlphaColor LampColor[] = {FRedLightColor, FYellowLightColor, FGreenLightColor};
  {
    // The inner scope ends the document update before Repaint is called.
    TUpdateGuard Update(FSVG.get());
    for (TLight L : {ltRed, ltYellow, ltGreen}) {
      const bool Lit = FLights.Contains(L);
      SetFill(*this, kLampColor[L], Lit ? LampColor[L] : FOffColor);
      SetShine(*this, kLampShine[L], Lit);
    }
  }
  // Everything a lamp change touches is inside the active element: the cached layers stay.
  Repaint();
}

void TOvTrafficLight::ApplyLightDecoration(TLight Light) {
  const TDecoration Value = FDecorations[Light];
  TSVGPath* Path = nullptr;
  // An unsupported value or a missing element leaves Path unused and the old symbol in place.
  if (SupportsDecoration(Value) && TryGetElement(kLampDecoration[Light], Path)) {
    // Removing a symbol empties its path data and leaves visibility alone, since ApplyParts
    // decides that from the decoration part.
    if (Value == dcNone || Value == dcCustom) Path->GetData()->Clear();
    else Path->SetDataText(DecorationShape(Value));
  }
  InvalidateBuffers();
}

void TOvTrafficLight::ApplyDecoration() { ApplyLightDecoration(ltRed); }

// Passes each element its gradient together with the plain colour, and Enabled chooses between
// them. The two hoods have a gradient each but share FHoodColor.
void TOvTrafficLight::ApplyGradients(bool Enabled) {
  SetElementPaint("Frame", "linearGradientFrame", true, FFrameColor, Enabled);
  SetElementPaint("LeftHood", "GradientLeftHousing", true, FHoodColor, Enabled);
  SetElementPaint("RightHood", "GradientRightHousing", true, FHoodColor, Enabled);
  SetElementPaint("TopDome", "radialGradientDome", true, FDomeColor, Enabled);
  // The shine overlays need both gradients and the detailed design; with either missing all three
  // are hidden, lit or not. Which gradient an overlay points at is decided in ApplyLights.
  for (const char* Id : kLampShine) Show(*this, Id, Enabled && FDesign == sdDetailed);
}

void TOvTrafficLight::ApplyParts() {
  auto Has = [this](TPart P) { return FParts.Contains(P); };
  Show(*this, "TopDome", Has(tlTopDome));
  Show(*this, "Frame", Has(tlFrame));
  struct TLamp {
    const char *Assembly, *Front, *Left, *Shadow, *Right, *Decoration;
    TPart First;  // tl<Colour>Light; the lamp's other four parts follow it
  };
  // Offsets from First rely on the order of TPart. In the yellow row First is 7, so Part(2) is 9,
  // tlYellowLightLeftHood, and Part(4) is 11, tlYellowDecoration. A part inserted inside a lamp's
  // group would shift the ones after it.
  static constexpr TLamp Lamps[] = {
      {"AssemblyRed", "useRedFrontHousing", "useRedLeftHousing", "RedLeftShadow", "useRedRightHousing",
       "DecorationRed", tlRedLight},
      {"AssemblyYellow", "useYellowFrontHousing", "useYellowLeftHousing", "YellowLeftShadow",
       "useYellowRightHousing", "DecorationYellow", tlYellowLight},
      {"AssemblyGreen", "useGreenFrontHousing", "useGreenLeftHousing", "GreenLeftShadow", "useGreenRightHousing",
       "DecorationGreen", tlGreenLight},
  };
  for (const TLamp& L : Lamps) {
    auto Part = [&L](int Offset) { return TPart(L.First + Offset); };
    Show(*this, L.Assembly, Has(Part(0)));
    Show(*this, L.Front, Has(Part(1)));
    Show(*this, L.Left, Has(Part(2)));
    // The shadow has no part of its own and follows the left hood.
    Show(*this, L.Shadow, Has(Part(2)));
    Show(*this, L.Right, Has(Part(3)));
    Show(*this, L.Decoration, Has(Part(4)));
  }
}

void TOvTrafficLight::SetLights(TLights Value) {
  Value = Value * TLights{ltRed, ltYellow, ltGreen};  // bits read from a stream name nothing else
  // Compared after the masking, so a value that differs only in stray bits does not count as a
  // change.
  if (Value == FLights) return;
  FLights = Value;
  ApplyLights();
  // Comes after the lamps are updated, so a handler sees the new state. The colour setters below
  // do not call DoChange.
  DoChange();
}

void TOvTrafficLight::SetParts(TParts Value) {
  // AllParts holds the lowest 17 bits, so bits 17 to 31 of the set are dropped before the
  // comparison.
  Value = Value * AllParts;
  if (Value == FParts) return;
  FParts = Value;
  PartsChanged();
}

void TOvTrafficLight::SetLightDecoration(TLight Light, TDecoration Value) {
  // Light indexes an array of three, and a TLight can carry a larger number than ltGreen, so such
  // a value is ignored.
  if (Light > ltGreen || Value == FDecorations[Light]) return;
  FDecorations[Light] = Value;
  ApplyLightDecoration(Light);
}

// The colour of a dark lamp is stored as well and shows once the lamp is lit. The yellow and green
// setters work the same way.
void TOvTrafficLight::SetRedLightColor(TAlphaColor Value) {
  if (Value == FRedLightColor) return;
  FRedLightColor = Value;
  ApplyLights();
}

void TOvTrafficLight::SetYellowLightColor(TAlphaColor Value) {
  if (Value == FYellowLightColor) return;
  FYellowLightColor = Value;
  ApplyLights();
}

void TOvTrafficLight::SetGreenLightColor(TAlphaColor Value) {
  if (Value == FGreenLightColor) return;
  FGreenLightColor = Value;
  ApplyLights();
}

// Shows on the lamps that are not in Lights; with all three lit it has no visible effect until one
// goes dark.
void TOvTrafficLight::SetOffColor(TAlphaColor Value) {
  if (Value == FOffColor) return;
  FOffColor = Value;
  ApplyLights();
}

// The dome is not among the things ApplyLights updates, so this setter and the three after it
// invalidate the buffers where a lamp change only repaints.
void TOvTrafficLight::SetDomeColor(TAlphaColor Value) {
  if (Value == FDomeColor) return;
  FDomeColor = Value;
  ShadeOrFill(*this, "radialGradientDome", 1, {"TopDome"}, Value);
  InvalidateBuffers();
}

void TOvTrafficLight::SetFrameColor(TAlphaColor Value) {
  if (Value == FFrameColor) return;
  FFrameColor = Value;
  ShadeOrFill(*this, "linearGradientFrame", 3, {"Frame"}, Value);
  InvalidateBuffers();
}

void TOvTrafficLight::SetHoodColor(TAlphaColor Value) {
  if (Value == FHoodColor) return;
  FHoodColor = Value;
  // One colour drives both hoods.
  ShadeOrFill(*this, "linearGradientHousing", 1, {"RightHood", "LeftHood"}, Value);
  InvalidateBuffers();
}

void TOvTrafficLight::SetHousingColor(TAlphaColor Value) {
  if (Value == FHousingColor) return;
  FHousingColor = Value;
  {
    TUpdateGuard Update(FSVG.get());
    // The three housing elements always get the same fill, which is why loading reads the colour
    // from "FrontHousing" alone.
    for (const char* Id : {"FrontHousing", "RightHousing", "LeftHousing"}) SetFill(*this, Id, Value);
  }
  InvalidateBuffers();
}

}  // namespace ov
