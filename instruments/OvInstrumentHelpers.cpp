/*
 * Finds, reads and recolours template elements and gradient stops for the instrument families.
 * Lookups by id go through TryGetElement, so a missing element is skipped but one of the wrong
 * class still raises. The functions edit the document and request no repaint themselves, so the
 * calling writer has to finish with InvalidateBuffers() or Repaint(). Retint depends on SaveStops
 * having been called for the gradient after loading.
 */
#include "instruments/OvInstrumentHelpers.h"

#include <algorithm>
#include <cmath>

namespace ov::instrument {

std::vector<TSVGGradientStop*> Stops(TSVGCustomGradient* Gradient) {
  std::vector<TSVGGradientStop*> Out;
  for (int i = 0; Gradient && i < Gradient->GetCount(); ++i)
    if (auto* Stop = dynamic_cast<TSVGGradientStop*>(Gradient->GetItem(i))) Out.push_back(Stop);
  return Out;
}

TSVGGradientStop* StopAt(TSVGCustomGradient* Gradient, int Index) {
  const std::vector<TSVGGradientStop*> S = Stops(Gradient);
  // With three stops, -1 becomes 2 and -3 becomes 0; -4 becomes -1, which the range check turns
  // into null.
  const int At = Index < 0 ? int(S.size()) + Index : Index;
  return At >= 0 && At < int(S.size()) ? S[size_t(At)] : nullptr;
}

void SetStop(TSVGCustomGradient* Gradient, int Index, TAlphaColor Color) {
  if (TSVGGradientStop* Stop = StopAt(Gradient, Index)) Stop->GetStopBrush()->SetColor(Color);
}

void SetAllStops(TSVGCustomGradient* Gradient, TAlphaColor Color) {
  for (TSVGGradientStop* Stop : Stops(Gradient)) Stop->GetStopBrush()->SetColor(Color);
}

void Retint(TSVGCustomGradient* Gradient, TAlphaColor Color, bool FromStart) {
  if (!Gradient) return;
  // Restoring first keeps repeated tints from building on each other, where rounding and clamping
  // would gradually lose the template's ratios.
  TOvSVGCustomInstrument::RestoreStopColors(Gradient);
  TOvSVGCustomInstrument::RebaseGradient(Gradient, Color, FromStart);
}

TSVGCustomGradient* FindGradient(const TOvSVGCustomInstrument& I, const std::string& Id) {
  // Has to start as null, because a failed lookup leaves it untouched and it is returned either
  // way.
  TSVGCustomGradient* Gradient = nullptr;
  I.TryGetElement(Id, Gradient);
  return Gradient;
}

void ReadStop(const TOvSVGCustomInstrument& I, const std::string& Id, int Index, TAlphaColor& Color) {
  // Color keeps its value when the gradient or stop is missing, so the caller's current colour
  // serves as the fallback.
  if (TSVGGradientStop* Stop = StopAt(FindGradient(I, Id), Index)) Color = Stop->GetStopBrush()->GetColor();
}

void SaveStops(const TOvSVGCustomInstrument& I, const std::string& Id) {
  if (TSVGCustomGradient* Gradient = FindGradient(I, Id)) TOvSVGCustomInstrument::SaveStopColors(Gradient);
}

void Show(const TOvSVGCustomInstrument& I, const std::string& Id, bool Visible) {
  TSVGGraphicElement* Element = nullptr;
  if (I.TryGetElement(Id, Element)) Element->SetVisible(Visible);
}

void SetFill(const TOvSVGCustomInstrument& I, const std::string& Id, TAlphaColor Color, bool Own) {
  TSVGGraphicElement* Element = nullptr;
  if (!I.TryGetElement(Id, Element)) return;
  // With Own false the inherited flag is left as it was.
  if (Own) Element->SetInherited(ipFill, false);
  Element->GetOwnBrush()->SetColor(Color);
  Element->Reset();
}

void ReadFill(const TOvSVGCustomInstrument& I, const std::string& Id, TAlphaColor& Color) {
  TSVGGraphicElement* Element = nullptr;
  if (I.TryGetElement(Id, Element)) Color = Element->GetBrush()->GetColor();
}

void SetOwnFill(TSVGGraphicElement* Element, TAlphaColor Color) {
  Element->SetInherited(ipFill, false);
  TSVGBrush* Brush = Element->GetOwnBrush();
  // The kind is written in both directions, so a later non-zero colour switches a fill back on
  // after 0 turned it off.
  Brush->SetKind(Color != 0 ? bkSolid : bkNone);
  Brush->SetColor(Color);
  Element->Reset();
}

void SetOwnStroke(TSVGGraphicElement* Element, TAlphaColor Color) {
  Element->SetInherited(ipStroke, false);
  TSVGPen* Pen = Element->GetOwnPen();
  Pen->SetKind(Color != 0 ? bkSolid : bkNone);
  Pen->SetColor(Color);
  Element->Reset();
}

bool SetOwnFill(const TOvSVGCustomInstrument& I, const std::string& Id, TAlphaColor Color) {
  TSVGGraphicElement* Element = nullptr;
  if (!I.TryGetElement(Id, Element)) return false;
  SetOwnFill(Element, Color);
  return true;
}

bool SetOwnStroke(const TOvSVGCustomInstrument& I, const std::string& Id, TAlphaColor Color) {
  TSVGGraphicElement* Element = nullptr;
  if (!I.TryGetElement(Id, Element)) return false;
  SetOwnStroke(Element, Color);
  return true;
}

void SetOwnFont(TSVGGraphicElement* Element, const TSVGFont* Font) {
  // Each font property has its own inherited flag, so all seven are cleared; one left out would
  // remain marked as inherited despite the new font.
  for (TSVGStyleProperty P : {ipFont, ipFontFamily, ipFontSize, ipFontStyle, ipFontVariant, ipFontWeight,
                              ipTextDecoration})
    Element->SetInherited(P, false);
  Element->SetFont(Font);
  Element->Reset();
}

TAlphaColor Scaled(TAlphaColor Color, double Factor) {
  // The clamp precedes the narrowing cast, so large or negative factors stay in range. With a
  // factor of 1.5, 200 becomes 300 and is cut to 255, while 75 becomes 112.5 and rounds to the
  // even 112.
  auto Channel = [Factor](uint8_t C) { return uint8_t(std::clamp(std::nearbyint(C * Factor), 0.0, 255.0)); };
  return MakeColor(Channel(GetRed(Color)), Channel(GetGreen(Color)), Channel(GetBlue(Color)), GetAlpha(Color));
}

}  // namespace ov::instrument
