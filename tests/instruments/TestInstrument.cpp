/*
 * Keeps one stored value for each setting and pushes it into the template's elements, which are
 * looked up by id every time. Each setter first returns if nothing changed. Turning the needle
 * then asks only for a repaint, while a new face colour or caption also invalidates the cached
 * layers, since those elements lie outside the active one. Where a setter looks up its own
 * element, a template lacking that id still keeps the new value and simply draws nothing for it.
 */
#include "tests/instruments/TestInstrument.h"

#include <algorithm>

#include "controls/SVGGraphicsFactory.h"
#include "instruments/InstrumentClasses.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/text/SVGText.h"

namespace ov {

void TOvTestInstrument::PublishProperties(TPropertyBuilder<TOvTestInstrument>& B) {
  using C = TOvTestInstrument;
  // The defaults here repeat the field initialisers in the header, so the two must change
  // together.
  B.Float("Value", &C::GetValue, &C::SetValue, 0.0);
  B.Color("FaceColor", &C::GetFaceColor, &C::SetFaceColor, 0xFF202020u);
  B.Bool("ShowGlass", &C::GetShowGlass, &C::SetShowGlass, true);
  B.String("Caption", &C::GetCaption, &C::SetCaption, std::string("Test"));
  B.Strings("Notes", &C::GetNotes);
  // Republished with this family's defaults (the template's decoration colours).
  B.Color("DecorationFillColor", &C::GetDecorationFillColor, &C::SetDecorationFillColor, 0xFF87CEEBu);
  B.Color("DecorationStrokeColor", &C::GetDecorationStrokeColor, &C::SetDecorationStrokeColor, 0xFF000000u);
  B.Enum("Decoration", &C::GetDecoration, &C::SetDecoration, dcBolt);
}

TOvTestInstrument::TOvTestInstrument(TComponent* AOwner) : TOvSVGCustomInstrument(AOwner) {
  FDecorationID = "Decoration";
  FDecoration = dcBolt;
  SetSize(100, 100);
}

void TOvTestInstrument::LoadFromResource(const std::string& ResName) {
  TOvSVGCustomInstrument::LoadFromResource(ResName);
  TSVGGraphicElement* Element = nullptr;
  if (TryGetElement("Needle", Element)) SetActiveSVGElement(Element);
  // The template's own fill replaces the field's initial colour, so the getter reports what is
  // drawn.
  if (TryGetElement("Face", Element)) FFaceColor = Element->GetBrush()->GetColor();
  TSVGCustomGradient* Shade = nullptr;
  if (TryGetElement("Shade", Shade)) SaveStopColors(Shade);
  // A newly loaded needle stands at rest and has to be turned to the value already held.
  ApplyValue();
}

void TOvTestInstrument::UpdateBuffers() {
  // Counted before the base call, while the flag still tells whether the cache is stale.
  if (FNeedBuffers && FActiveSVGElement) ++RebuildCount;
  TOvSVGCustomInstrument::UpdateBuffers();
}

void TOvTestInstrument::ApplyValue() {
  TSVGGraphicElement* Needle = nullptr;
  if (!TryGetElement("Needle", Needle)) return;
  // The matrix is replaced rather than multiplied, so turns do not add up: 25 gives 90 degrees
  // from rest, whatever came before.
  Needle->SetMatrix(TSVGGraphicsFactory::RotationStep(TPointF(50, 50), FValue * 3.6f));
  Needle->Reset();
}

void TOvTestInstrument::SetValue(float Value) {
  // Clamping comes before the comparison, so writing 150 at 100 changes nothing and reports no
  // change.
  Value = std::clamp(Value, 0.0f, 100.0f);
  if (Value == FValue) return;
  FValue = Value;
  ApplyValue();
  Repaint();
  DoChange();
}

void TOvTestInstrument::SetFaceColor(TAlphaColor Value) {
  if (Value == FFaceColor) return;
  FFaceColor = Value;
  TSVGGraphicElement* Face = nullptr;
  if (!TryGetElement("Face", Face)) return;
  Face->GetOwnBrush()->SetColor(Value);
  Face->Reset();
  InvalidateBuffers();
}

void TOvTestInstrument::SetShowGlass(bool Value) {
  if (Value == FShowGlass) return;
  FShowGlass = Value;
  PartsChanged();
}

void TOvTestInstrument::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  TSVGCustomText* Text = nullptr;
  if (!TryGetElement("Caption", Text)) return;
  Text->SetText(Value);
  InvalidateBuffers();
}

void TOvTestInstrument::ApplyGradients(bool Enabled) { SetElementPaint("Bezel", "Shade", true, 0xFF606060, Enabled); }

void TOvTestInstrument::ApplyLightColor() {
  TSVGCustomGradient* Shade = nullptr;
  if (!TryGetElement("Shade", Shade)) return;
  // Restoring the colours saved at load keeps a second light colour from being applied on top of
  // the first.
  RestoreStopColors(Shade);
  RebaseGradient(Shade, FLightColor, true);
}

void TOvTestInstrument::ApplyParts() {
  TSVGGraphicElement* Glass = nullptr;
  if (TryGetElement("Glass", Glass)) Glass->SetVisible(FShowGlass);
}

// The object file is linked straight into each program that uses the test instrument, so a
// static registrar is enough here.
[[maybe_unused]] static const bool kRegistered = [] {
  RegisterInstrumentClass(&TOvTestInstrument::StaticClass());
  return true;
}();

}  // namespace ov
