/*
 * Turns property writes into edits of the loaded SVG template and does the colour arithmetic for
 * its gradients. A setter ignores an equal value, stores a new one and calls a change method;
 * except for the format, that method edits the document itself or runs an Apply hook inside an
 * update guard, and normally ends by asking for a repaint. Loading runs the other way: after
 * construction the template fills the document, and the decoration colours are copied from it into
 * the fields. SaveStopColors has to run before a gradient is tinted, because RestoreStopColors
 * reads back what it kept.
 */
#include "instruments/OvInstrument.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/core/Format.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/document/SVGStructure.h"

namespace ov {

namespace {

// Children that are not stops are skipped, so an index into the result counts stops only. A null
// gradient gives an empty list, which makes the callers below do nothing.
std::vector<TSVGGradientStop*> StopsOf(TSVGCustomGradient* Gradient) {
  std::vector<TSVGGradientStop*> Stops;
  if (!Gradient) return Stops;
  for (int i = 0; i < Gradient->GetCount(); ++i)
    if (auto* Stop = dynamic_cast<TSVGGradientStop*>(Gradient->GetItem(i))) Stops.push_back(Stop);
  return Stops;
}

TAlphaColor StopColor(TSVGGradientStop* Stop) { return Stop->GetStopBrush()->GetColor(); }
void SetStopColor(TSVGGradientStop* Stop, TAlphaColor Color) { Stop->GetStopBrush()->SetColor(Color); }

bool SameRGB(TAlphaColor A, TAlphaColor B) { return (A & 0x00FFFFFFu) == (B & 0x00FFFFFFu); }

// Limits the value before narrowing it, since converting an out-of-range double to uint8_t is
// undefined.
uint8_t ClampChannel(double Value) { return uint8_t(std::clamp(Value, 0.0, 255.0)); }

}  // namespace

void TOvSVGCustomInstrument::PublishProperties(TPropertyBuilder<TOvSVGCustomInstrument>& B) {
  using C = TOvSVGCustomInstrument;
  // The defaults given here repeat the field initialisers in the header, so change both together.
  // The decoration colours have none because they come from the template, and ShadowColor has no
  // writer because it is computed from LightColor.
  B.Enum("Decoration", &C::GetDecoration, &C::SetDecoration, dcNone);
  B.Color("DecorationFillColor", &C::GetDecorationFillColor, &C::SetDecorationFillColor);
  B.Color("DecorationStrokeColor", &C::GetDecorationStrokeColor, &C::SetDecorationStrokeColor);
  B.Enum("Design", &C::GetDesign, &C::SetDesign, sdDetailed);
  B.Bool("EnableGradients", &C::GetEnableGradients, &C::SetEnableGradients, true);
  B.Color("LightColor", &C::GetLightColor, &C::SetLightColor, 0xFFFFFFFFu);
  B.Color("ShadowColor", &C::GetShadowColor);
  B.String("FormatStr", &C::GetFormatStr, &C::SetFormatStr, std::string("0.#"));
}

TOvSVGCustomInstrument::TOvSVGCustomInstrument(TComponent* AOwner) : TOvSVGControl(AOwner) {
  SetSize(200, 200);
}

TOvSVGCustomInstrument::~TOvSVGCustomInstrument() = default;

void TOvSVGCustomInstrument::AfterConstruction() {
  TOvSVGControl::AfterConstruction();
  // Virtual calls made inside a constructor would not reach a family's overrides, so the load
  // waits for this point.
  LoadFromResource(GetTemplateName());
}

void TOvSVGCustomInstrument::LoadFromResource(const std::string& ResName) {
  TOvSVGControl::LoadFromResource(ResName);
  TSVGGraphicElement* Decoration = nullptr;
  // The fields are assigned directly, not through the setters, so reading the colours back does
  // not restyle the element. Without a decoration element they keep their earlier values.
  if (TryGetElement(FDecorationID, Decoration)) {
    FDecorationFillColor = Decoration->GetBrush()->GetColor();
    FDecorationStrokeColor = Decoration->GetPen()->GetColor();
  }
}

// --- writers

void TOvSVGCustomInstrument::SetDecoration(TDecoration Value) {
  if (Value == FDecoration) return;
  FDecoration = Value;
  ApplyDecoration();
}

void TOvSVGCustomInstrument::SetDecorationFillColor(TAlphaColor Value) {
  if (Value == FDecorationFillColor) return;
  FDecorationFillColor = Value;
  DecorationFillColorChanged();
}

void TOvSVGCustomInstrument::SetDecorationStrokeColor(TAlphaColor Value) {
  if (Value == FDecorationStrokeColor) return;
  FDecorationStrokeColor = Value;
  DecorationStrokeColorChanged();
}

void TOvSVGCustomInstrument::SetDesign(TSVGDesign Value) {
  if (Value == FDesign) return;
  FDesign = Value;
  DesignChanged();
}

void TOvSVGCustomInstrument::SetEnableGradients(bool Value) {
  if (Value == FEnableGradients) return;
  FEnableGradients = Value;
  EnableGradientsChanged();
}

void TOvSVGCustomInstrument::SetLightColor(TAlphaColor Value) {
  if (Value == FLightColor) return;
  FLightColor = Value;
  LightColorChanged();
}

void TOvSVGCustomInstrument::SetFormatStr(const std::string& Value) {
  if (Value == FFormatStr) return;
  (void)FormatFloat(Value, FormatProbe);  // raises for an unusable format; nothing is stored then
  FFormatStr = Value;
  FormatChanged();
}

TAlphaColor TOvSVGCustomInstrument::ShadowColorOf(TAlphaColor Light) {
  const uint8_t R = GetRed(Light), G = GetGreen(Light), B = GetBlue(Light);
  // Removes the grey share of the colour: 200, 180, 150 has the minimum 150 and gives 50, 30, 0.
  // Any pure grey, white included, therefore gives black with the same alpha.
  const uint8_t Low = std::min({R, G, B});
  return MakeColor(uint8_t(R - Low), uint8_t(G - Low), uint8_t(B - Low), GetAlpha(Light));
}

// --- the change protocol

void TOvSVGCustomInstrument::DesignChanged() {
  {
    // The inner block ends the update before the repaint is requested; keep InvalidateBuffers
    // outside it.
    TUpdateGuard Update(FSVG.get());
    ApplyDesign();
  }
  InvalidateBuffers();
}

void TOvSVGCustomInstrument::EnableGradientsChanged() {
  {
    TUpdateGuard Update(FSVG.get());
    ApplyGradients(FEnableGradients);
  }
  InvalidateBuffers();
}

void TOvSVGCustomInstrument::LightColorChanged() {
  {
    TUpdateGuard Update(FSVG.get());
    ApplyLightColor();
    // Recoloured stops are resolved again.
    FSVG->Reset();
    FNeedBuffers = true;
  }
  Repaint();
}

void TOvSVGCustomInstrument::PartsChanged() {
  if (FSVG->GetCount() == 0) return;
  {
    TUpdateGuard Update(FSVG.get());
    ApplyParts();
    FNeedBuffers = true;
  }
  Repaint();
}

void TOvSVGCustomInstrument::DoChange() {
  if (OnChange) OnChange(this);
}

void TOvSVGCustomInstrument::ApplyDesign() {
  // The call is virtual, so a family's own load steps run again too, and the decoration colour
  // fields return to the template's values. Other designs change nothing here.
  if (FDesign == sdDetailed) LoadFromResource(GetTemplateName());
}

void TOvSVGCustomInstrument::ApplyDecoration() {
  TSVGPath* Path = nullptr;
  if (TryGetElement(FDecorationID, Path)) {
    // Both values leave the path empty; the other decorations get their outline from
    // DecorationShapeFor, which a family can override.
    if (FDecoration == dcNone || FDecoration == dcCustom) Path->GetData()->Clear();
    else Path->SetDataText(DecorationShapeFor(FDecoration));
  }
  InvalidateBuffers();
}

void TOvSVGCustomInstrument::DecorationFillColorChanged() {
  TSVGGraphicElement* Element = nullptr;
  if (!TryGetElement(FDecorationID, Element)) return;
  Element->SetInherited(ipFill, false);
  TSVGBrush* Brush = Element->GetOwnBrush();
  // Fully transparent black switches the fill off rather than painting nothing.
  Brush->SetKind(FDecorationFillColor != 0 ? bkSolid : bkNone);
  Brush->SetColor(FDecorationFillColor);
  Element->Reset();
  InvalidateBuffers();
}

void TOvSVGCustomInstrument::DecorationStrokeColorChanged() {
  TSVGGraphicElement* Element = nullptr;
  if (!TryGetElement(FDecorationID, Element)) return;
  Element->SetInherited(ipStroke, false);
  TSVGPen* Pen = Element->GetOwnPen();
  // The test is on the whole value, alpha and channels together: 0x00000000 switches the stroke
  // off, while 0x00FF0000, equally transparent, keeps a solid pen.
  Pen->SetKind(FDecorationStrokeColor != 0 ? bkSolid : bkNone);
  Pen->SetColor(FDecorationStrokeColor);
  Element->Reset();
  InvalidateBuffers();
}

// --- paint helpers

void TOvSVGCustomInstrument::SetElementPaint(const std::string& Id, const std::string& GradientId, bool IsFill,
                                             TAlphaColor SolidColor, bool UseGradient) {
  TSVGGraphicElement* Element = nullptr;
  if (!TryGetElement(Id, Element)) return;
  // Generic because a brush and a pen are different types that share these calls. The solid branch
  // also clears the URI, so no reference to the gradient is left behind. Nothing is repainted
  // here; that is up to the caller.
  auto Apply = [&](auto* Paint) {
    if (UseGradient) {
      Paint->SetURI(GradientId);
      Paint->SetKind(bkGradient);
    } else {
      Paint->SetURI(std::string());
      Paint->SetKind(bkSolid);
      Paint->SetColor(SolidColor);
    }
  };
  if (IsFill) Apply(Element->GetOwnBrush());
  else Apply(Element->GetOwnPen());
  Element->Reset();
}

void TOvSVGCustomInstrument::SaveStopColors(TSVGCustomGradient* Gradient) {
  // Call this while the stops still hold the template's colours; after a tint it would make the
  // tinted colours the new starting point.
  for (TSVGGradientStop* Stop : StopsOf(Gradient)) Stop->SetTag(intptr_t(StopColor(Stop)));
}

void TOvSVGCustomInstrument::RestoreStopColors(TSVGCustomGradient* Gradient) {
  // Going through uint32_t recovers the exact colour bits even where intptr_t has 32 bits and an
  // opaque colour was stored as a negative number.
  for (TSVGGradientStop* Stop : StopsOf(Gradient)) SetStopColor(Stop, TAlphaColor(uint32_t(Stop->GetTag())));
}

void TOvSVGCustomInstrument::RebaseGradient(TSVGCustomGradient* Gradient, TAlphaColor NewColor, bool FromStart) {
  const std::vector<TSVGGradientStop*> Stops = StopsOf(Gradient);
  const int Count = int(Stops.size());
  if (Count == 0) return;
  if (Count == 1) {
    SetStopColor(Stops[0], NewColor);
    return;
  }
  const int Anchor = FromStart ? 0 : Count - 1;
  const int Step = FromStart ? 1 : -1;
  // Read before the anchor is overwritten, because the ratios below are taken between old colours.
  // Prev walks along the old stops while Acc carries the new colour from stop to stop. Example:
  // old greys 200 then 100 give the factor 0.5, so a new anchor of 128, 64, 32 makes the next stop
  // 64, 32, 16.
  const TAlphaColor OldAnchor = StopColor(Stops[Anchor]);
  SetStopColor(Stops[Anchor], NewColor);
  TAlphaColor Prev = OldAnchor;
  TAlphaColor Acc = NewColor;
  for (int i = Anchor + Step; i >= 0 && i < Count; i += Step) {
    const TAlphaColor Old = StopColor(Stops[i]);
    // A stop that repeats the old anchor's colour gets NewColor exactly, keeping its own alpha.
    // This also restarts Acc, dropping rounding and clamping gathered on the way.
    if (SameRGB(Old, OldAnchor)) {
      Acc = SetAlpha(NewColor, GetAlpha(Old));
    } else {
      const int dR = int(GetRed(Old)) - GetRed(Prev);
      const int dG = int(GetGreen(Old)) - GetGreen(Prev);
      const int dB = int(GetBlue(Old)) - GetBlue(Prev);
      const int aR = std::abs(dR), aG = std::abs(dG), aB = std::abs(dB);
      // The channel that changes most; ties go to blue, then green, then red.
      int Delta, Base;
      if (aG < aR && aB < aR) {
        Delta = dR, Base = GetRed(Prev);
      } else if (aG < aR && aR <= aB) {
        Delta = dB, Base = GetBlue(Prev);
      } else if (aR <= aG && aB < aG) {
        Delta = dG, Base = GetGreen(Prev);
      } else {
        Delta = dB, Base = GetBlue(Prev);
      }
      // A base of 0 offers no ratio. The huge factor then drives every non-zero channel of Acc to
      // 255, while zero channels stay 0.
      const double Factor = Base == 0 ? 2147483648.0 : 1.0 + double(Delta) / double(Base);
      // Ties to even, as the default floating-point rounding does.
      auto Scale = [Factor](uint8_t Channel) { return ClampChannel(std::nearbyint(double(Channel) * Factor)); };
      Acc = MakeColor(Scale(GetRed(Acc)), Scale(GetGreen(Acc)), Scale(GetBlue(Acc)), GetAlpha(Old));
    }
    SetStopColor(Stops[i], Acc);
    // Must be the old colour, as the stop itself now holds the new one.
    Prev = Old;
  }
}

void TOvSVGCustomInstrument::ShiftGradient(TSVGCustomGradient* Gradient, TAlphaColor NewColor, int StopIndex) {
  const std::vector<TSVGGradientStop*> Stops = StopsOf(Gradient);
  const int Count = int(Stops.size());
  if (Count == 0) return;
  if (Count == 1) {
    SetStopColor(Stops[0], NewColor);
    return;
  }
  // Reached only with two or more stops: an empty gradient and a single stop return earlier,
  // whatever StopIndex is.
  if (StopIndex < 0 || StopIndex >= Count)
    throw EListError(Format("List index out of bounds (%d)", StopIndex));
  // Copied before the loop, which overwrites the reference stop too when it gets there.
  const TAlphaColor Ref = StopColor(Stops[StopIndex]);
  for (TSVGGradientStop* Stop : Stops) {
    const TAlphaColor C = StopColor(Stop);
    if (SameRGB(C, Ref)) {
      SetStopColor(Stop, SetAlpha(NewColor, GetAlpha(C)));
    } else {
      // Adds the stop's distance from the reference to the new colour: new 100, stop 180,
      // reference 150 gives 130. With new 240 and stop 200 the sum is 290 and is cut to 255, so
      // the distance between stops can shrink near the limits.
      auto Move = [](uint8_t N, uint8_t S, uint8_t R) { return ClampChannel(double(int(N) + int(S) - int(R))); };
      SetStopColor(Stop, MakeColor(Move(GetRed(NewColor), GetRed(C), GetRed(Ref)),
                                   Move(GetGreen(NewColor), GetGreen(C), GetGreen(Ref)),
                                   Move(GetBlue(NewColor), GetBlue(C), GetBlue(Ref)), GetAlpha(C)));
    }
  }
}

}  // namespace ov
