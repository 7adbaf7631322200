/*
 * Shows one lamp as lit or dark and lets its frame, housing and colours be changed. FChecked,
 * FOnColor and FOffColor decide the lamp's look together, and every change to one of them goes
 * through ApplyLight, which only repaints. Frame and housing changes also drop the cached layers,
 * because they lie outside the lamp's active group. LoadFromResource takes the colours from the
 * artwork before it applies the state.
 */
#include "instruments/OvCubeLight.h"

#include "instruments/OvInstrumentHelpers.h"
#include "instruments/OvLightHelpers.h"
#include "platform/core/Guards.h"
#include "svg/document/SVGPaintServers.h"

namespace ov {

using instrument::ReadFill;
using instrument::SetFill;
using instrument::Show;
using namespace light;

void TOvCubeLight::PublishProperties(TPropertyBuilder<TOvCubeLight>& B) {
  using C = TOvCubeLight;
  B.Enum("Design", &C::GetDesign, &C::SetDesign, sdDetailed).Stored(false);
  B.String("FormatStr", &C::GetFormatStr, &C::SetFormatStr, std::string("0.#")).Stored(false);
  B.Bool("Checked", &C::GetChecked, &C::SetChecked, true);
  B.Color("DecorationFillColor", &C::GetDecorationFillColor, &C::SetDecorationFillColor, 0xFF000000u);
  B.Color("DecorationStrokeColor", &C::GetDecorationStrokeColor, &C::SetDecorationStrokeColor, 0xFF000000u);
  B.Set("Parts", &C::GetParts, &C::SetParts, AllParts);
  B.Color("FrameColor", &C::GetFrameColor, &C::SetFrameColor, 0xFF2A2A2Au);
  B.Color("HousingColor", &C::GetHousingColor, &C::SetHousingColor, 0xFF242424u);
  B.Color("OnColor", &C::GetOnColor, &C::SetOnColor, 0xFFFF0000u);
  B.Color("OffColor", &C::GetOffColor, &C::SetOffColor, 0xFF000000u);
}

TOvCubeLight::TOvCubeLight(TComponent* AOwner) : TOvSVGCustomInstrument(AOwner) {
  FDecorationID = "DecorationRed";
  FOffColor = 0xFF000000;
  FChecked = true;
  FParts = AllParts;
  SetSize(100, 100);
}

void TOvCubeLight::LoadFromResource(const std::string& ResName) {
  TOvSVGCustomInstrument::LoadFromResource(ResName);
  TSVGGraphicElement* Lights = nullptr;
  if (TryGetElement("Lights", Lights)) SetActiveSVGElement(Lights);
  ReadGradient(*this, "linearGradientFrame", 2, FFrameColor);
  ReadFill(*this, "FrontHousing", FHousingColor);
  ReadFill(*this, "RedLight", FOnColor);
  // Must follow the reads: ApplyLight paints RedLight with FOffColor when the lamp is off, and
  // reading the fill after that would take the off colour for the on colour.
  ApplyLight();
}

void TOvCubeLight::ApplyLight() {
  {
    // The guard groups the fill and shine changes into one document update; the inner block ends
    // it before the repaint.
    TUpdateGuard Update(FSVG.get());
    SetFill(*this, "RedLight", FChecked ? FOnColor : FOffColor);
    SetShine(*this, "RedLightShine", FChecked);
  }
  // The lamp is inside the active element: the cached layers stay.
  Repaint();
}

void TOvCubeLight::ApplyGradients(bool Enabled) {
  SetElementPaint("Frame", "linearGradientFrame", true, FFrameColor, Enabled);
  // This decides whether the shine is visible at all, while ApplyLight only chooses its bright or
  // dim gradient. Flat painting and the simple design go without it.
  Show(*this, "RedLightShine", Enabled && FDesign == sdDetailed);
}

void TOvCubeLight::ApplyParts() {
  Show(*this, "Frame", FParts.Contains(clFrame));
  Show(*this, "AssemblyRed", FParts.Contains(clLight));
  Show(*this, "useRedFrontHousing", FParts.Contains(clLightHousing));
  Show(*this, "DecorationRed", FParts.Contains(clDecoration));
}

void TOvCubeLight::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  // The lamp is updated before DoChange, so a handler finds the new state already applied. The
  // colour and part setters raise no change.
  ApplyLight();
  DoChange();
}

void TOvCubeLight::SetParts(TParts Value) {
  // Intersecting with AllParts drops undefined bits before the comparison, so a write that differs
  // only in those counts as no change.
  Value = Value * AllParts;
  if (Value == FParts) return;
  FParts = Value;
  PartsChanged();
}

void TOvCubeLight::SetOnColor(TAlphaColor Value) {
  if (Value == FOnColor) return;
  FOnColor = Value;
  ApplyLight();
}

void TOvCubeLight::SetOffColor(TAlphaColor Value) {
  if (Value == FOffColor) return;
  FOffColor = Value;
  ApplyLight();
}

void TOvCubeLight::SetFrameColor(TAlphaColor Value) {
  if (Value == FFrameColor) return;
  FFrameColor = Value;
  ShadeOrFill(*this, "linearGradientFrame", 3, {"Frame"}, Value);
  InvalidateBuffers();
}

void TOvCubeLight::SetHousingColor(TAlphaColor Value) {
  if (Value == FHousingColor) return;
  FHousingColor = Value;
  SetFill(*this, "FrontHousing", Value);
  InvalidateBuffers();
}

}  // namespace ov
