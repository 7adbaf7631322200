/*
 * Shows a value as the height of a mercury column in an SVG template and keeps its two label
 * columns, fonts and colours in step with the properties. Loading records the full column's
 * geometry; ApplyValue then scales from that record, so it can run any number of times.
 * MeasureMercury must run before ApplyValue after a range change, since it derives the limits that
 * the fraction is taken from. Colour setters choose between editing gradient stops and setting
 * flat fills by FEnableGradients, and the Apply overrides put the stored state back into the
 * document.
 */
#include "instruments/OvThermometer.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "instruments/OvInstrumentHelpers.h"
#include "instruments/OvLevelRange.h"
#include "platform/core/Format.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/shapes/SVGShapes.h"
#include "svg/text/SVGText.h"

namespace ov {

using instrument::FindGradient;
using instrument::ReadStop;
using instrument::SaveStops;
using instrument::SetAllStops;
using instrument::SetStop;
using instrument::Show;

namespace {

// The element's own fill colour, its caches left as they are.
void SetFill(const TOvSVGCustomInstrument& I, const std::string& Id, TAlphaColor Color) {
  TSVGGraphicElement* Element = nullptr;
  if (I.TryGetElement(Id, Element)) Element->GetOwnBrush()->SetColor(Color);
}

// Template geometry as a whole number; anything unusable counts as 0.
int Whole(float Value) { return level::Finite(Value) && std::fabs(Value) < 1e7f ? int(std::nearbyint(Value)) : 0; }

// Converting a double beyond the float range to float is undefined, and a Max near FLT_MAX plus
// its overrun would be beyond it, so the value is limited first.
float ToSingle(double Value) { return float(std::clamp(Value, double(-FLT_MAX), double(FLT_MAX))); }

// The colour with red, green and blue each lowered by 128 (not below 0), alpha kept.
TAlphaColor Darken128(TAlphaColor C) {
  // The test keeps the subtraction from wrapping round in a byte: 200 gives 72, while 128 and
  // anything lower give 0.
  auto D = [](uint8_t V) { return uint8_t(V > 128 ? V - 128 : 0); };
  return MakeColor(D(GetRed(C)), D(GetGreen(C)), D(GetBlue(C)), GetAlpha(C));
}

}  // namespace

// Min and Max precede Value, so that a streamed value meets the streamed range. The mercury limits
// and the two defaults are published without a setter. FrameColor declares no default, unlike the
// other colours.
void TOvThermometer::PublishProperties(TPropertyBuilder<TOvThermometer>& B) {
  using C = TOvThermometer;
  B.Float("Min", &C::GetMin, &C::SetMin).Stored([](const C& I) { return I.FMin != I.FDefaultMin; });
  B.Float("Max", &C::GetMax, &C::SetMax).Stored([](const C& I) { return I.FMax != I.FDefaultMax; });
  B.Float("Value", &C::GetValue, &C::SetValue, 0.0);
  B.Set("Parts", &C::GetParts, &C::SetParts, AllParts());
  B.Object("Font", &C::GetFont);
  B.Color("FrameColor", &C::GetFrameColor, &C::SetFrameColor);
  B.Color("MercuryColor", &C::GetMercuryColor, &C::SetMercuryColor, 0xFFFF0000u);
  B.Color("BackfaceColor", &C::GetBackfaceColor, &C::SetBackfaceColor, 0xFFFFF1FFu);
  B.Color("MarkersColor", &C::GetMarkersColor, &C::SetMarkersColor, 0xFF000000u);
  B.Color("LabelsFillColor", &C::GetLabelsFillColor, &C::SetLabelsFillColor, 0xFF000000u);
  B.Color("LabelsStrokeColor", &C::GetLabelsStrokeColor, &C::SetLabelsStrokeColor, 0xFF000000u);
  B.Float("MinMercury", &C::GetMinMercury);
  B.Float("MaxMercury", &C::GetMaxMercury);
  B.Float("DefaultMin", &C::GetDefaultMin);
  B.Float("DefaultMax", &C::GetDefaultMax);
}

TOvThermometer::TOvThermometer(TComponent* AOwner)
    : TOvSVGCustomInstrument(AOwner), FFont(std::make_unique<TSVGFont>()) {
  // Gives the upper limit a usable start until MeasureMercury computes the real one with its
  // overrun.
  FMaxMercury = FMax;
  FFont->OnChanged = [this](TObject*) { FontChanged(); };
  SetWidth(75);
}

// The font outlives the destructor body, so its handler is removed first; a late change would
// otherwise call into an instrument being destroyed.
TOvThermometer::~TOvThermometer() { FFont->OnChanged = nullptr; }

// The base call comes first because MeasureMercury writes the label texts and ApplyValue the
// column, and both need the loaded template.
void TOvThermometer::AfterConstruction() {
  TOvSVGCustomInstrument::AfterConstruction();
  MeasureMercury();
  ApplyValue();
}

void TOvThermometer::LoadFromResource(const std::string& ResName) {
  TOvSVGCustomInstrument::LoadFromResource(ResName);
  TSVGGraphicElement* Pipette = nullptr;
  TryGetElement("GlassPipette", Pipette);
  SetActiveSVGElement(Pipette);
  // The column as drawn in a freshly loaded template is the full one. It is read here, once
  // per load, and not again by the range writers: by then the value has shortened it.
  auto& Mercury = level::Required<TSVGRectangle>(*FSVG, "Mercury");
  // Both rectangles are taken by reference with no branch for a missing one, so a template must
  // contain them.
  auto& Highlight = level::Required<TSVGRectangle>(*FSVG, "MercuryHighlight");
  FMercuryY = Whole(Mercury.GetY());
  FMercuryHeight = Whole(Mercury.GetHeight());
  FMercuryHighlightY = Whole(Highlight.GetY());
  FMercuryHighlightHeight = Whole(Highlight.GetHeight());

  // Saved while the stops still have the artwork's colours: SetMercuryColor restores them before
  // each new tint.
  for (const char* Id : {"linearGradientFrame", "linearGradientMercury"})
    SaveStops(*this, Id);
  // Stop 0 stands for the whole gradient when its colour is reported as a property.
  ReadStop(*this, "linearGradientFrame", 0, FFrameColor);
  ReadStop(*this, "linearGradientMercury", 0, FMercuryColor);
  ReadStop(*this, "GradientBackface", 0, FBackfaceColor);
  TSVGGraphicElement* Element = nullptr;
  if (TryGetElement("Labels", Element)) {
    FLabelsFillColor = Element->GetBrush()->GetColor();
    FLabelsStrokeColor = Element->GetPen()->GetColor();
    // The template's label font is the starting font, so that writing one of its parts (the
    // family, say) keeps the others; read without applying it back.
    auto Handler = std::move(FFont->OnChanged);
    auto Inherited = std::move(FFont->OnIsInherited);
    FFont->OnChanged = nullptr;
    FFont->Assign(Element->GetFont());
    FFont->OnChanged = std::move(Handler);
    FFont->OnIsInherited = std::move(Inherited);
  }
  if (TryGetElement("Markers", Element)) FMarkersColor = Element->GetBrush()->GetColor();
}

// --- range and value

void TOvThermometer::SetMin(float Value) {
  // WriteMin reports whether anything changed. The limits are measured before the column is
  // placed, because the same value is a different fraction of the new scale.
  if (!level::WriteMin(FMin, FMax, FValue, Value)) return;
  MeasureMercury();
  ApplyValue();
  InvalidateBuffers();
}

void TOvThermometer::SetMax(float Value) {
  if (!level::WriteMax(FMin, FMax, FValue, Value)) return;
  MeasureMercury();
  ApplyValue();
  InvalidateBuffers();
}

void TOvThermometer::SetValue(float Value) {
  // A write that leaves the value as it was returns here, so it neither moves the column nor
  // raises the change event.
  if (!level::WriteValue(FValue, Value, FMinMercury, FMaxMercury)) return;
  ApplyValue();
  DoChange();
}

// The overrun is wider above than below: a scale of 0 to 100 gives 100 + 10 = 110 at the top and 0
// - 9 = -9 at the bottom, 8.75 being rounded to 9. The difference is taken in double because it
// could overflow a float.
void TOvThermometer::MeasureMercury() {
  ApplyLabels();
  const double D = double(FMax) - double(FMin);
  FMaxMercury = ToSingle(double(FMax) + std::nearbyint(D * 0.1));
  FMinMercury = ToSingle(double(FMin) - std::nearbyint(D * 0.0875));
}

void TOvThermometer::ApplyValue() {
  const double F = level::Fraction(FValue, FMinMercury, FMaxMercury);
  // A fraction that is not finite, or a document with no content, leaves the column where it is.
  if (level::Finite(F) && FSVG->GetCount() > 0) {
    TUpdateGuard Update(FSVG.get());
    auto Place = [&](const char* Id, int Y, int Height) {
      TSVGGraphicElement* Rect = nullptr;
      if (!TryGetElement(Id, Rect)) return;
      // The bottom edge stays fixed while the top moves. With Y 40, Height 200 and F 0.25 the top
      // is 0.75 * 200 + 40 = 190 and the height 50, so the bottom is still 240. Y and Height are
      // the values recorded at load, not the current ones, so rounding does not build up.
      Rect->SetY(float((1 - F) * Height + Y));
      Rect->SetHeight(float(F * Height));
    };
    Place("Mercury", FMercuryY, FMercuryHeight);
    Place("MercuryHighlight", FMercuryHighlightY, FMercuryHighlightHeight);
  }
  Repaint();
}

// Labels run from Max at the first child down to Min at the last: 11 labels on 0 to 100 read 100,
// 90 and so on to 0. Each value is computed from its index instead of by repeated subtraction. The
// left column sets the count, and both columns must exist.
void TOvThermometer::ApplyLabels() {
  auto& Left = level::Required<TSVGGraphicElement>(*FSVG, "textLeft");
  auto& Right = level::Required<TSVGGraphicElement>(*FSVG, "textRight");
  const int N = Left.GetCount();
  TUpdateGuard Update(FSVG.get());
  for (int i = 0; i < N; ++i) {
    // A single label shows Max.
    const double V = N > 1 ? double(FMax) - i * (double(FMax) - double(FMin)) / (N - 1) : double(FMax);
    const std::string Text = FormatFloat(FFormatStr, V);
    Left.GetItem(i)->As<TSVGCustomText>().SetText(Text);
    // A shorter right column is left short rather than read past its end.
    if (i < Right.GetCount()) Right.GetItem(i)->As<TSVGCustomText>().SetText(Text);
  }
}

void TOvThermometer::SetParts(TParts Value) {
  if (Value == FParts) return;
  FParts = Value;
  PartsChanged();
}

void TOvThermometer::SetFont(const TSVGFont* Value) {
  // A null font is ignored. Otherwise the assignment reaches the labels through OnChanged and
  // FontChanged.
  if (Value) FFont->Assign(Value);
}

void TOvThermometer::FontChanged() {
  TSVGGraphicElement* Labels = nullptr;
  if (!TryGetElement("Labels", Labels)) return;
  instrument::SetOwnFont(Labels, FFont.get());
  InvalidateBuffers();
}

void TOvThermometer::FormatChanged() {
  ApplyLabels();
  InvalidateBuffers();
}

// --- colours

void TOvThermometer::SetBackfaceColor(TAlphaColor Value) {
  if (Value == FBackfaceColor) return;
  FBackfaceColor = Value;
  if (FEnableGradients) {
    // Each stop gets the same colour, so the backface looks flat even with gradients on; the frame
    // is retinted instead.
    SetAllStops(FindGradient(*this, "GradientBackface"), Value);
    FSVG->Reset();
  } else {
    SetFill(*this, "Backface", Value);
  }
  InvalidateBuffers();
}

void TOvThermometer::SetFrameColor(TAlphaColor Value) {
  if (Value == FFrameColor) return;
  FFrameColor = Value;
  if (FEnableGradients) {
    // The guard covers the edits to both gradients and the reset, and ends with this branch,
    // before the buffers are invalidated.
    TUpdateGuard Update(FSVG.get());
    instrument::Retint(FindGradient(*this, "linearGradientFrame"), Value, true);
    TSVGCustomGradient* Bevel = FindGradient(*this, "linearGradientFrameBevel");
    // The bevel runs from a dark version of the frame colour to the light colour: a frame of
    // 0xFF888A85 gives 0xFF080A05 at stop 0.
    SetStop(Bevel, 0, Darken128(Value));
    SetStop(Bevel, 1, FLightColor);
    FSVG->Reset();
  } else {
    SetFill(*this, "frameRect", Value);
  }
  InvalidateBuffers();
}

void TOvThermometer::SetMercuryColor(TAlphaColor Value) {
  if (Value == FMercuryColor) return;
  FMercuryColor = Value;
  if (FEnableGradients) {
    if (TSVGCustomGradient* G = FindGradient(*this, "linearGradientMercury")) {
      // The tint starts from the saved stops each time. Without the restore, a second colour would
      // be applied on top of the first.
      RestoreStopColors(G);
      RebaseGradient(G, Value, true);
      FSVG->Reset();
    }
  } else {
    TUpdateGuard Update(FSVG.get());
    // The column and the bulb share one gradient, so the flat branch has to colour both or they
    // would differ.
    SetFill(*this, "Mercury", Value);
    SetFill(*this, "Bulb", Value);
  }
  InvalidateBuffers();
}

void TOvThermometer::SetLabelsFillColor(TAlphaColor Value) {
  if (Value == FLabelsFillColor) return;
  FLabelsFillColor = Value;
  TSVGGraphicElement* Labels = nullptr;
  if (TryGetElement("Labels", Labels)) {
    // The labels must stop inheriting their fill for a colour of their own to take effect.
    Labels->SetInherited(ipFill, false);
    Labels->GetOwnBrush()->SetColor(Value);
  }
  InvalidateBuffers();
}

void TOvThermometer::SetLabelsStrokeColor(TAlphaColor Value) {
  if (Value == FLabelsStrokeColor) return;
  FLabelsStrokeColor = Value;
  instrument::SetOwnStroke(*this, "Labels", Value);
  InvalidateBuffers();
}

void TOvThermometer::SetMarkersColor(TAlphaColor Value) {
  if (Value == FMarkersColor) return;
  FMarkersColor = Value;
  TSVGGraphicElement* Markers = nullptr;
  if (TryGetElement("Markers", Markers)) {
    Markers->SetInherited(ipStroke, false);
    // Colour 0 switches the stroke off altogether; any other value, even one with zero alpha,
    // keeps a solid pen.
    Markers->GetOwnPen()->SetKind(Value != 0 ? bkSolid : bkNone);
    Markers->GetOwnPen()->SetColor(Value);
  }
  InvalidateBuffers();
}

// --- hooks

void TOvThermometer::ApplyGradients(bool Enabled) {
  SetElementPaint("Backface", "GradientBackface", true, FBackfaceColor, Enabled);
  SetElementPaint("Mercury", "linearGradientMercury", true, FMercuryColor, Enabled);
  SetElementPaint("Bulb", "linearGradientMercury", true, FMercuryColor, Enabled);
  SetElementPaint("frameRect", "linearGradientFrame", true, FFrameColor, Enabled);
  SetElementPaint("FrameBevel", "linearGradientFrameBevel", true, GetShadowColor(), Enabled);
  // The highlights and the glass need both gradients and the detailed design; if either is off
  // they are hidden.
  const bool Detail = Enabled && FDesign == sdDetailed;
  for (const char* Id : {"MercuryHighlight", "BulbHighlight", "Glass"}) Show(*this, Id, Detail);
}

// The range has not moved, so the limits still hold and MeasureMercury is not needed; rewriting
// the texts and the column is enough.
void TOvThermometer::ApplyDesign() {
  TOvSVGCustomInstrument::ApplyDesign();
  if (FDesign == sdSimple)
    for (const char* Id : {"Frame", "Glass", "FrameBevel", "MercuryHighlight", "BulbHighlight"}) Show(*this, Id, false);
  // A reload shows the template's labels and column otherwise.
  ApplyLabels();
  ApplyValue();
}

void TOvThermometer::ApplyLightColor() {
  for (const char* Id : {"linearGradientGlassHighlight", "linearGradientGlassHighlightLeft",
                         "linearGradientMercuryHighlight", "linearGradientBulbHighlight"})
    SetAllStops(FindGradient(*this, Id), FLightColor);
  // Just stop 1 follows the light colour. Stop 0 is derived from the frame colour in SetFrameColor
  // and must be left alone here.
  SetStop(FindGradient(*this, "linearGradientFrameBevel"), 1, FLightColor);
}

// The bevel goes with the backface part, not with the frame. Minor markers also need the major
// ones on their side: with tpLeftMarkers off, tpLeftMinorMarkers stays in the set but shows
// nothing until the major ones return.
void TOvThermometer::ApplyParts() {
  Show(*this, "Frame", FParts.Has(tpFrame));
  Show(*this, "Backface", FParts.Has(tpBackface));
  Show(*this, "FrameBevel", FParts.Has(tpBackface));
  Show(*this, "textLeft", FParts.Has(tpLeftLabels));
  Show(*this, "textRight", FParts.Has(tpRightLabels));
  Show(*this, "MarkersLeftMajor", FParts.Has(tpLeftMarkers));
  Show(*this, "MarkersLeftMinor", FParts.Has(tpLeftMinorMarkers) && FParts.Has(tpLeftMarkers));
  Show(*this, "MarkersRightMajor", FParts.Has(tpRightMarkers));
  Show(*this, "MarkersRightMinor", FParts.Has(tpRightMinorMarkers) && FParts.Has(tpRightMarkers));
  Show(*this, "MercuryGroup", FParts.Has(tpMercury));
  Show(*this, "Pipette", FParts.Has(tpPipette));
  Show(*this, "Glass", FParts.Has(tpGlass));
}

}  // namespace ov
