/*
 * Draws a charge level in two SVG battery instruments by scaling one loaded element towards its
 * bottom edge. Loading a template records that element's bounds and transform, and a later change
 * of value or range rebuilds the transform from those records, so scalings do not pile up. Colour
 * setters keep the new colour in a field, then tint a gradient or set a flat fill, depending on
 * FEnableGradients. The Apply methods write the same fields to the template's elements by id.
 * Loading has to come first: until FHasLevel is true, a value is stored but nothing is scaled.
 */
#include "instruments/OvBatteries.h"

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

namespace {

// The level's top and height and its transform as loaded; false (nothing read) when the
// template has no such element or its bounds are unusable.
bool ReadLevel(TSVGGraphicElement* Level, float& Y, float& Height, TMatrix& Matrix) {
  if (!Level) return false;
  const TRectF R = Level->GetBoundsRect();
  // Only the vertical edges are tested, as the level is scaled in y alone. Both tests come before
  // the first write, so on false the caller's Y, Height and Matrix keep what they held.
  if (!level::Finite(R.Top) || !level::Finite(R.Bottom)) return false;
  Y = R.Top;
  Height = R.Height();
  // This has to be the matrix from before any scaling. ScaleLevel multiplies by it every time, and
  // an already scaled one would shrink the level twice.
  Matrix = Level->GetMatrix();
  return true;
}

// Scales Level by F towards its bottom edge Y + Height, then the loaded transform.
void ScaleLevel(TSVGGraphicElement* Level, float Y, float Height, const TMatrix& Loaded, float F) {
  const float Bottom = Y + Height;
  // The factors act from left to right: the bottom edge moves to y = 0, the scaling happens there,
  // and the edge moves back. With Y = 20, Height = 80 and F = 0.25, Bottom is 100; the top goes
  // from 20 to -80, -20 and then 80, while the bottom edge goes from 100 to 0, 0 and 100. Without
  // the two translations the level would shrink towards y = 0 instead.
  Level->SetMatrix(TMatrix::CreateTranslation(0, -Bottom) * TMatrix::CreateScaling(1, F) *
                   TMatrix::CreateTranslation(0, Bottom) * Loaded);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TOvBattery

void TOvBattery::PublishProperties(TPropertyBuilder<TOvBattery>& B) {
  using C = TOvBattery;
  B.Enum("Decoration", &C::GetDecoration, &C::SetDecoration, dcBolt);
  B.Color("DecorationFillColor", &C::GetDecorationFillColor, &C::SetDecorationFillColor, 0xFFFFEF42u);
  B.Color("DecorationStrokeColor", &C::GetDecorationStrokeColor, &C::SetDecorationStrokeColor, 0xFF6B0101u);
  B.Color("FillColor", &C::GetFillColor, &C::SetFillColor, 0xFF68BAF4u);
  B.Color("TopColor", &C::GetTopColor, &C::SetTopColor, 0xFF666666u);
  B.Color("BottomColor", &C::GetBottomColor, &C::SetBottomColor, 0xFF666666u);
  B.Color("MarkersFillColor", &C::GetMarkersFillColor, &C::SetMarkersFillColor, 0xFFFFF51Fu);
  B.Color("MarkersStrokeColor", &C::GetMarkersStrokeColor, &C::SetMarkersStrokeColor, 0xFF860101u);
  // Min and Max are stored only when they differ from the default fields, so the rule follows
  // those fields and repeats no number here. With defaults of 0 and 100, a range of 0 to 50 stores
  // Max alone.
  B.Float("Min", &C::GetMin, &C::SetMin).Stored([](const C& I) { return I.FMin != I.FDefaultMin; });
  B.Float("Max", &C::GetMax, &C::SetMax).Stored([](const C& I) { return I.FMax != I.FDefaultMax; });
  B.Float("Value", &C::GetValue, &C::SetValue, 0.0);
  B.Set("Parts", &C::GetParts, &C::SetParts, AllParts());
  B.Float("DefaultMin", &C::GetDefaultMin);
  B.Float("DefaultMax", &C::GetDefaultMax);
}

TOvBattery::TOvBattery(TComponent* AOwner) : TOvSVGCustomInstrument(AOwner) {
  FDecoration = dcBolt;
  FDecorationID = "Decoration";
  SetWidth(100);
}

void TOvBattery::LoadFromResource(const std::string& ResName) {
  // The inherited load comes first, because the lookups below search the template it brings in.
  TOvSVGCustomInstrument::LoadFromResource(ResName);
  TSVGGraphicElement* Level = nullptr;
  TryGetElement("LevelGroup", Level);
  SetActiveSVGElement(Level);
  // With no LevelGroup the pointer is null and FHasLevel becomes false, which keeps ApplyValue
  // from scaling with bounds left from an earlier template.
  FHasLevel = ReadLevel(Level, FLevelY, FLevelHeight, FLevelMatrix);
  for (const char* Id : {"GradientLevel", "GradientTop", "GradientBottom", "GradientConnector"}) SaveStops(*this, Id);
  ReadStop(*this, "GradientLevel", -1, FFillColor);
  ReadStop(*this, "GradientTop", 0, FTopColor);
  ReadStop(*this, "GradientBottom", 0, FBottomColor);
  TSVGGraphicElement* Markers = nullptr;
  if (TryGetElement("Markers", Markers)) {
    FMarkersFillColor = Markers->GetBrush()->GetColor();
    FMarkersStrokeColor = Markers->GetPen()->GetColor();
  }
  // A fresh template shows its level at the loaded height, so the current value has to be applied
  // to it again.
  ApplyValue();
}

void TOvBattery::SetMin(float Value) {
  // The helper gets the range and the value together, and its result decides whether the level is
  // drawn again. Unlike SetValue, a change of range does not call DoChange here.
  if (level::WriteMin(FMin, FMax, FValue, Value)) ApplyValue();
}

void TOvBattery::SetMax(float Value) {
  if (level::WriteMax(FMin, FMax, FValue, Value)) ApplyValue();
}

void TOvBattery::SetValue(float Value) {
  if (!level::WriteValue(FValue, Value, FMin, FMax)) return;
  ApplyValue();
  // Raised after ApplyValue, so a handler finds the level already set to the new value.
  DoChange();
}

void TOvBattery::SetParts(TParts Value) {
  if (Value == FParts) return;
  FParts = Value;
  PartsChanged();
}

void TOvBattery::ApplyValue() {
  TSVGGraphicElement* Level = nullptr;
  const double F = level::Fraction(FValue, FMin, FMax);
  // The finite test is what handles Max equal to Min: there is no usable fraction, so the level
  // keeps its last transform. Repaint still runs in that case.
  if (FHasLevel && level::Finite(F) && TryGetElement("LevelGroup", Level))
    ScaleLevel(Level, FLevelY, FLevelHeight, FLevelMatrix, float(F));
  Repaint();
}

// Shift is true for the top, bottom and connector gradients and false for the level's. FSVG is not
// reset here but by the callers, so SetTopColor can tint two gradients and reset once.
void TOvBattery::TintGradient(const std::string& Id, TAlphaColor Color, bool Shift) {
  TSVGCustomGradient* Gradient = nullptr;
  if (!TryGetElement(Id, Gradient)) return;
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
    SetFill(*this, "BottomGlowLevel", Value);
  }
  InvalidateBuffers();
}

void TOvBattery::SetTopColor(TAlphaColor Value) {
  if (Value == FTopColor) return;
  FTopColor = Value;
  if (FEnableGradients) {
    // The guard covers both tints and the reset, and it ends with this block, before the buffers
    // are invalidated.
    TUpdateGuard Update(FSVG.get());
    TintGradient("GradientTop", Value, true);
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
    // Only the value 0 turns the fill off. A colour such as 0x00FFFFFF has zero alpha but is not
    // 0, so it still gets bkSolid.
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
    Markers->GetOwnPen()->SetKind(Value != 0 ? bkSolid : bkNone);
    Markers->GetOwnPen()->SetColor(Value);
  }
  InvalidateBuffers();
}

void TOvBattery::ApplyGradients(bool Enabled) {
  SetElementPaint("BatteryTop", "GradientBatteryTop", true, FTopColor, Enabled);
  SetElementPaint("BatteryTopBump", "GradientConnector", true, FTopColor, Enabled);
  SetElementPaint("BatteryBottom", "GradientBatteryBottom", true, FBottomColor, Enabled);
  SetElementPaint("BottomGlowLevel", "GradientLevel", true, FFillColor, Enabled);
  // Both conditions are needed: gradients on with sdSimple gives false, and so does sdDetailed
  // with gradients off. MarkersLevel below follows Enabled alone.
  const bool Detail = Enabled && FDesign == sdDetailed;
  for (const char* Id : {"TopHighlights", "BottomHighlights", "LevelHighlights", "GlassHighlightsGroup"})
    Show(*this, Id, Detail);
  Show(*this, "MarkersLevel", Enabled);
}

void TOvBattery::ApplyDesign() {
  TOvSVGCustomInstrument::ApplyDesign();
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
  Show(*this, FDecorationID, FParts.Has(bpDecoration));
  Show(*this, "LevelGroup", FParts.Has(bpLevel));
  Show(*this, "TopGroup", FParts.Has(bpTop));
  Show(*this, "Connector", FParts.Has(bpConnector));
  Show(*this, "BottomGroup", FParts.Has(bpBottom));
  Show(*this, "Markers", FParts.Has(bpMarkers));
  // The glass is spread over three elements, so they are switched together. GlassHighlightsGroup
  // is also set by ApplyGradients and ApplyDesign, so the order in which these run matters.
  for (const char* Id : {"GlassGroup", "GlassHighlightsGroup", "GlassEdge"}) Show(*this, Id, FParts.Has(bpGlass));
}

// ---------------------------------------------------------------------------------------------
// TOvBatteryModern

void TOvBatteryModern::PublishProperties(TPropertyBuilder<TOvBatteryModern>& B) {
  using C = TOvBatteryModern;
  B.Color("DecorationFillColor", &C::GetDecorationFillColor, &C::SetDecorationFillColor, 0xFFFFEF42u);
  B.Color("DecorationStrokeColor", &C::GetDecorationStrokeColor, &C::SetDecorationStrokeColor, 0xFF6B0101u);
  B.Color("BackfaceColor", &C::GetBackfaceColor, &C::SetBackfaceColor);
  B.Color("BandsColor", &C::GetBandsColor, &C::SetBandsColor);
  B.Color("FillColor", &C::GetFillColor, &C::SetFillColor, 0xFF68BAF4u);
  B.Color("TopColor", &C::GetTopColor, &C::SetTopColor, 0xFF666666u);
  B.Color("BottomColor", &C::GetBottomColor, &C::SetBottomColor, 0xFF666666u);
  B.Float("Min", &C::GetMin, &C::SetMin).Stored([](const C& I) { return I.FMin != I.FDefaultMin; });
  B.Float("Max", &C::GetMax, &C::SetMax).Stored([](const C& I) { return I.FMax != I.FDefaultMax; });
  B.Float("Value", &C::GetValue, &C::SetValue, 0.0);
  B.Set("Parts", &C::GetParts, &C::SetParts, AllParts());
  B.Float("DefaultMin", &C::GetDefaultMin);
  B.Float("DefaultMax", &C::GetDefaultMax);
}

TOvBatteryModern::TOvBatteryModern(TComponent* AOwner) : TOvSVGCustomInstrument(AOwner) {
  FDecorationID = "Decoration";
  SetWidth(105);
}

void TOvBatteryModern::LoadFromResource(const std::string& ResName) {
  TOvSVGCustomInstrument::LoadFromResource(ResName);
  TSVGGraphicElement* Group = nullptr;
  TryGetElement("LevelGroup", Group);
  // The active element is the whole group, while the bounds are read from Level inside it. Scaling
  // the group would squash the surface LevelTop along with the liquid.
  SetActiveSVGElement(Group);
  TSVGGraphicElement* Level = nullptr;
  TryGetElement("Level", Level);
  FHasLevel = ReadLevel(Level, FLevelY, FLevelHeight, FLevelMatrix);
  // Saved while the stops still have the template's colours, so before a colour setter can retint
  // them.
  for (const char* Id : {"GradientLevel", "GradientTop", "GradientBottom", "GradientBackface"}) SaveStops(*this, Id);
  ReadStop(*this, "GradientLevel", 2, FFillColor);
  ReadStop(*this, "GradientTop", -1, FTopColor);
  ReadStop(*this, "GradientBottom", -1, FBottomColor);
  ReadStop(*this, "GradientBackface", 2, FBackfaceColor);
  TSVGGraphicElement* Rim = nullptr;
  if (TryGetElement("InnerRim", Rim)) FBandsColor = Rim->GetBrush()->GetColor();
  ApplyValue();
}

void TOvBatteryModern::SetMin(float Value) {
  if (level::WriteMin(FMin, FMax, FValue, Value)) ApplyValue();
}

void TOvBatteryModern::SetMax(float Value) {
  if (level::WriteMax(FMin, FMax, FValue, Value)) ApplyValue();
}

void TOvBatteryModern::SetValue(float Value) {
  if (!level::WriteValue(FValue, Value, FMin, FMax)) return;
  ApplyValue();
  DoChange();
}

void TOvBatteryModern::SetParts(TParts Value) {
  if (Value == FParts) return;
  FParts = Value;
  PartsChanged();
}

void TOvBatteryModern::ApplyValue() {
  TSVGGraphicElement* Level = nullptr;
  const double F = level::Fraction(FValue, FMin, FMax);
  if (FHasLevel && level::Finite(F) && TryGetElement("Level", Level)) {
    // The level and its surface change under one guard, which closes before Repaint.
    TUpdateGuard Update(FSVG.get());
    ScaleLevel(Level, FLevelY, FLevelHeight, FLevelMatrix, float(F));
    TSVGGraphicElement* Surface = nullptr;
    // The surface is moved to the top of the scaled level. With FLevelY = 20, FLevelHeight = 80
    // and F = 0.25 this gives 20 + 80 - 20 = 80, the same y that ScaleLevel gives the top edge. At
    // F = 0 it lies on the bottom edge, 100.
    if (TryGetElement("LevelTop", Surface)) Surface->SetY(float(FLevelY + FLevelHeight - FLevelHeight * F));
  }
  Repaint();
}

// Retints one gradient and resets FSVG itself, so the setters only have to ask for repainting.
// When the template has no such gradient it returns before the reset.
void TOvBatteryModern::Rebase(const std::string& Id, TAlphaColor Color, bool FromStart) {
  TSVGCustomGradient* Gradient = FindGradient(*this, Id);
  if (!Gradient) return;
  instrument::Retint(Gradient, Color, FromStart);
  FSVG->Reset();
}

void TOvBatteryModern::SetFillColor(TAlphaColor Value) {
  if (Value == FFillColor) return;
  FFillColor = Value;
  if (FEnableGradients) {
    Rebase("GradientLevel", Value, true);
  } else {
    TUpdateGuard Update(FSVG.get());
    SetFill(*this, "LevelColor", Value);
    SetFill(*this, "LevelTop", Value);
  }
  // The liquid is all inside the active element.
  Repaint();
}

void TOvBatteryModern::SetTopColor(TAlphaColor Value) {
  if (Value == FTopColor) return;
  FTopColor = Value;
  if (FEnableGradients) {
    Rebase("GradientTop", Value, true);
  } else {
    // The group's children carry fills of their own, so the two flat parts are painted too.
    TUpdateGuard Update(FSVG.get());
    for (const char* Id : {"BatteryTopGroup", "BatteryTop", "BatteryConnector"}) SetFill(*this, Id, Value);
  }
  InvalidateBuffers();
}

void TOvBatteryModern::SetBottomColor(TAlphaColor Value) {
  if (Value == FBottomColor) return;
  FBottomColor = Value;
  if (FEnableGradients) Rebase("GradientBottom", Value, true);
  else SetFill(*this, "BatteryBottom", Value);
  InvalidateBuffers();
}

void TOvBatteryModern::SetBackfaceColor(TAlphaColor Value) {
  if (Value == FBackfaceColor) return;
  FBackfaceColor = Value;
  // The backface passes false for FromStart, where the level, top and bottom pass true.
  if (FEnableGradients) Rebase("GradientBackface", Value, false);
  else SetFill(*this, "Backface", Value, true);
  InvalidateBuffers();
}

void TOvBatteryModern::SetBandsColor(TAlphaColor Value) {
  if (Value == FBandsColor) return;
  FBandsColor = Value;
  // The bands have no gradient branch: InnerRim gets a flat fill whether or not gradients are on,
  // matching the load, which reads the colour from its brush.
  SetFill(*this, "InnerRim", Value, true);
  InvalidateBuffers();
}

void TOvBatteryModern::ApplyGradients(bool Enabled) {
  SetElementPaint("BatteryTop", "linearGradientTop", true, FTopColor, Enabled);
  SetElementPaint("BatteryConnector", "linearGradientConn", true, FTopColor, Enabled);
  SetElementPaint("BatteryBottom", "linearGradientBottom", true, FBottomColor, Enabled);
  SetElementPaint("LeftHighlight", "GradientLeftHighlight", true, FLightColor, Enabled);
  SetElementPaint("LevelColor", "linearGradientLevel", true, FFillColor, Enabled);
  SetElementPaint("LevelTop", "linearGradientLevelTop", true, FFillColor, Enabled);
  // Flat too when gradients are off, so that a flat BackfaceColor shows.
  SetElementPaint("Backface", "GradientBackface", true, FBackfaceColor, Enabled);
  const bool Detail = Enabled && FDesign == sdDetailed;
  for (const char* Id : {"RightShadow", "ThinLeftHighlight", "BackfaceShine", "Shadow"}) Show(*this, Id, Detail);
}

void TOvBatteryModern::ApplyDesign() {
  TOvSVGCustomInstrument::ApplyDesign();
  // This only hides elements. Showing Shadow and BackfaceShine again is left to ApplyGradients,
  // which does it when gradients are on and the design is sdDetailed.
  if (FDesign == sdSimple)
    for (const char* Id : {"LevelHighlight", "Shadow", "BackfaceShine"}) Show(*this, Id, false);
}

void TOvBatteryModern::ApplyLightColor() {
  // Two colours are used: the right side and the shadow take the shadow colour, the left, thin and
  // level highlights take FLightColor.
  const TAlphaColor Shadow = GetShadowColor();
  SetAllStops(FindGradient(*this, "GradientRightHighlight"), Shadow);
  SetAllStops(FindGradient(*this, "GradientShadow"), Shadow);
  SetAllStops(FindGradient(*this, "GradientLeftHighlight"), FLightColor);
  SetAllStops(FindGradient(*this, "GradientThinHighlight"), FLightColor);
  for (const char* Id : {"LevelHighlight", "LeftHighlight", "ThinLeftHighlight"}) SetFill(*this, Id, FLightColor);
  SetFill(*this, "RightShadow", Shadow);
}

void TOvBatteryModern::ApplyParts() {
  Show(*this, FDecorationID, FParts.Has(bmDecoration));
  Show(*this, "LevelGroup", FParts.Has(bmLevel));
  Show(*this, "BatteryTopGroup", FParts.Has(bmTop));
  Show(*this, "BatteryConnector", FParts.Has(bmConnector));
  Show(*this, "BatteryBottom", FParts.Has(bmBottom));
  Show(*this, "Glass", FParts.Has(bmGlass));
  // Shadow depends on more than its part flag, since ApplyGradients and ApplyDesign write its
  // visibility too; the last one to run decides.
  Show(*this, "Shadow", FParts.Has(bmShadow));
}

}  // namespace ov
