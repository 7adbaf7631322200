/*
 * Runs the upright battery: it holds a range and a value and shows the value as the height of
 * LevelGroup. The setters skip an unchanged input, store the field, change the template by element
 * id and then ask for redrawing. A new value needs only Repaint, because LevelGroup is the active
 * element, while the colour setters call InvalidateBuffers. The Apply methods read the stored
 * fields, so a field has to be written before the call that leads to them.
 */
#include "instruments/OvBattery.h"

#include "instruments/OvBatteryHelpers.h"
#include "instruments/OvInstrumentHelpers.h"
#include "instruments/OvLevelRange.h"
#include "svg/document/SVGPaintServers.h"

namespace ov {

using instrument::FindGradient;
using instrument::ReadStop;
using instrument::SaveStops;
using instrument::SetAllStops;
using instrument::SetFill;
using instrument::Show;
using namespace battery;

void TOvBattery::PublishProperties(TPropertyBuilder<TOvBattery>& B) {
  using C = TOvBattery;
  // The constructor sets dcBolt as well; change the two together. The fill, top, bottom and
  // markers defaults below likewise repeat the field initialisers in the class.
  B.Enum("Decoration", &C::GetDecoration, &C::SetDecoration, dcBolt);
  B.Color("DecorationFillColor", &C::GetDecorationFillColor, &C::SetDecorationFillColor, 0xFFFFEF42u);
  B.Color("DecorationStrokeColor", &C::GetDecorationStrokeColor, &C::SetDecorationStrokeColor, 0xFF6B0101u);
  B.Color("FillColor", &C::GetFillColor, &C::SetFillColor, 0xFF68BAF4u);
  B.Color("TopColor", &C::GetTopColor, &C::SetTopColor, 0xFF666666u);
  B.Color("BottomColor", &C::GetBottomColor, &C::SetBottomColor, 0xFF666666u);
  B.Color("MarkersFillColor", &C::GetMarkersFillColor, &C::SetMarkersFillColor, 0xFFFFF51Fu);
  B.Color("MarkersStrokeColor", &C::GetMarkersStrokeColor, &C::SetMarkersStrokeColor, 0xFF860101u);
  B.Float("Min", &C::GetMin, &C::SetMin).Stored([](const C& I) { return I.FMin != I.FDefaultMin; });
  B.Float("Max", &C::GetMax, &C::SetMax).Stored([](const C& I) { return I.FMax != I.FDefaultMax; });
  B.Float("Value", &C::GetValue, &C::SetValue, 0.0);
  B.Set("Parts", &C::GetParts, &C::SetParts, AllParts());
  // These two have a getter and no setter, so they can be read by name but not assigned.
  B.Float("DefaultMin", &C::GetDefaultMin);
  B.Float("DefaultMax", &C::GetDefaultMax);
}

TOvBattery::TOvBattery(TComponent* AOwner) : TOvSVGCustomInstrument(AOwner) {
  FDecoration = dcBolt;
  FDecorationID = "Decoration";
  SetWidth(100);
}

void TOvBattery::LoadFromResource(const std::string& ResName) {
  TOvSVGCustomInstrument::LoadFromResource(ResName);
  TSVGGraphicElement* Level = nullptr;
  TryGetElement("LevelGroup", Level);
  SetActiveSVGElement(Level);
  // Read before ApplyValue has touched the new template, so the kept transform is the loaded one.
  FHasLevel = ReadLevel(Level, FLevelY, FLevelHeight, FLevelMatrix);
  for (const char* Id : {"GradientLevel", "GradientTop", "GradientBottom", "GradientConnector"}) SaveStops(*this, Id);
  ReadStop(*this, "GradientLevel", -1, FFillColor);
  ReadStop(*this, "GradientTop", 0, FTopColor);
  ReadStop(*this, "GradientBottom", 0, FBottomColor);
  TSVGGraphicElement* Markers = nullptr;
  // A template without Markers leaves both colours as they were.
  if (TryGetElement("Markers", Markers)) {
    FMarkersFillColor = Markers->GetBrush()->GetColor();
    FMarkersStrokeColor = Markers->GetPen()->GetColor();
  }
  ApplyValue();
}

void TOvBattery::SetMin(float Value) {
  if (level::WriteMin(FMin, FMax, FValue, Value)) ApplyValue();
}

void TOvBattery::SetMax(float Value) {
  if (level::WriteMax(FMin, FMax, FValue, Value)) ApplyValue();
}

void TOvBattery::SetValue(float Value) {
  // When the helper returns false, the level is not redrawn and no change is raised.
  if (!level::WriteValue(FValue, Value, FMin, FMax)) return;
  ApplyValue();
  DoChange();
}

void TOvBattery::SetParts(TParts Value) {
  if (Value == FParts) return;
  // Written before PartsChanged, since ApplyParts reads the field.
  FParts = Value;
  PartsChanged();
}

void TOvBattery::ApplyValue() {
  TSVGGraphicElement* Level = nullptr;
  const double F = level::Fraction(FValue, FMin, FMax);
  // Each call scales the loaded state and not the last drawn one. Going from a fraction of 0.5 to
  // 0.25 therefore gives a quarter of the loaded height, not an eighth.
  if (FHasLevel && level::Finite(F) && TryGetElement("LevelGroup", Level))
    ScaleLevel(Level, FLevelY, FLevelHeight, FLevelMatrix, float(F));
  Repaint();
}

void TOvBattery::TintGradient(const std::string& Id, TAlphaColor Color, bool Shift) {
  TSVGCustomGradient* Gradient = nullptr;
  if (!TryGetElement(Id, Gradient)) return;
  // Going back to the saved stops makes the result depend on Color alone: red followed by blue
  // gives the same stops as blue at once. Without this each tint would build on the one before.
  RestoreStopColors(Gradient);
  if (Shift) ShiftGradient(Gradient, Color, 2);
  else RebaseGradient(Gradient, Color, false);
}

void TOvBattery::SetFillColor(TAlphaColor Value) {
  if (Value == FFillColor) return;
  FFillColor = Value;
  if (FEnableGradients) {
    TintGradient("GradientLevel", Value, false);
    FSVG->Reset();
  } else {
    // BottomGlowLevel is the element ApplyGradients paints with GradientLevel, so both branches
    // recolour the same part.
    SetFill(*this, "BottomGlowLevel", Value);
  }
  InvalidateBuffers();
}

void TOvBattery::SetTopColor(TAlphaColor Value) {
  if (Value == FTopColor) return;
  FTopColor = Value;
  if (FEnableGradients) {
    TUpdateGuard Update(FSVG.get());
    TintGradient("GradientTop", Value, true);
    // The connector has no colour of its own and follows TopColor, here and in the flat branch,
    // where BatteryTopBump is filled.
    TintGradient("GradientConnector", Value, true);
    FSVG->Reset();
  } else {
    TUpdateGuard Update(FSVG.get());
    SetFill(*this, "BatteryTop", Value);
    SetFill(*this, "BatteryTopBump", Value);
  }
  InvalidateBuffers();
}

void TOvBattery::SetBottomColor(TAlphaColor Value) {
  if (Value == FBottomColor) return;
  FBottomColor = Value;
  if (FEnableGradients) {
    TintGradient("GradientBottom", Value, true);
    FSVG->Reset();
  } else {
    SetFill(*this, "BatteryBottom", Value);
  }
  InvalidateBuffers();
}

void TOvBattery::SetMarkersFillColor(TAlphaColor Value) {
  if (Value == FMarkersFillColor) return;
  FMarkersFillColor = Value;
  TSVGGraphicElement* Markers = nullptr;
  if (TryGetElement("Markers", Markers)) {
    Markers->GetOwnBrush()->SetKind(Value != 0 ? bkSolid : bkNone);
    Markers->GetOwnBrush()->SetColor(Value);
  }
  InvalidateBuffers();
}

void TOvBattery::SetMarkersStrokeColor(TAlphaColor Value) {
  if (Value == FMarkersStrokeColor) return;
  FMarkersStrokeColor = Value;
  TSVGGraphicElement* Markers = nullptr;
  if (TryGetElement("Markers", Markers)) {
    // The value 0 removes the outline, and a later nonzero colour brings it back, because the kind
    // is set on each change.
    Markers->GetOwnPen()->SetKind(Value != 0 ? bkSolid : bkNone);
    Markers->GetOwnPen()->SetColor(Value);
  }
  InvalidateBuffers();
}

void TOvBattery::ApplyGradients(bool Enabled) {
  // Each call hands over the gradient id and the flat colour together, and Enabled chooses. This
  // is why the setters store the colour in both modes.
  SetElementPaint("BatteryTop", "GradientBatteryTop", true, FTopColor, Enabled);
  SetElementPaint("BatteryTopBump", "GradientConnector", true, FTopColor, Enabled);
  SetElementPaint("BatteryBottom", "GradientBatteryBottom", true, FBottomColor, Enabled);
  SetElementPaint("BottomGlowLevel", "GradientLevel", true, FFillColor, Enabled);
  const bool Detail = Enabled && FDesign == sdDetailed;
  for (const char* Id : {"TopHighlights", "BottomHighlights", "LevelHighlights", "GlassHighlightsGroup"})
    Show(*this, Id, Detail);
  Show(*this, "MarkersLevel", Enabled);
}

void TOvBattery::ApplyDesign() {
  TOvSVGCustomInstrument::ApplyDesign();
  // Only sdSimple acts here, and it only hides. It runs after the inherited method, so the hiding
  // has the last word within this call.
  if (FDesign == sdSimple)
    for (const char* Id :
         {"GlassHighlightsGroup", "TopHighlights", "BottomHighlights", "BatteryTopBumpHighlight", "LevelHighlights"})
      Show(*this, Id, false);
}

void TOvBattery::ApplyLightColor() {
  SetAllStops(FindGradient(*this, "GradientHighlights"), FLightColor);
  SetFill(*this, "BatteryTopBumpHighlight", FLightColor);
  SetFill(*this, "BatteryBottomToplight", FLightColor);
}

void TOvBattery::ApplyParts() {
  // The decoration goes by FDecorationID and not by a literal id; the constructor gives it its
  // first value.
  Show(*this, FDecorationID, FParts.Has(bpDecoration));
  Show(*this, "LevelGroup", FParts.Has(bpLevel));
  Show(*this, "TopGroup", FParts.Has(bpTop));
  Show(*this, "Connector", FParts.Has(bpConnector));
  Show(*this, "BottomGroup", FParts.Has(bpBottom));
  Show(*this, "Markers", FParts.Has(bpMarkers));
  for (const char* Id : {"GlassGroup", "GlassHighlightsGroup", "GlassEdge"}) Show(*this, Id, FParts.Has(bpGlass));
}

}  // namespace ov
