/*
 * Runs the flatter battery, whose liquid is drawn by two elements inside LevelGroup: Level is
 * scaled and LevelTop is moved to sit on it. Loading reads the bounds, the transform and the
 * starting colours from the template and then applies the current value. Later changes go through
 * setters that store a field, recolour by gradient or flat fill, and choose between Repaint, for
 * what lies inside the active element, and InvalidateBuffers for the rest. The Apply methods write
 * the stored colours and part flags back by element id.
 */
#include "instruments/OvBatteryModern.h"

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

void TOvBatteryModern::PublishProperties(TPropertyBuilder<TOvBatteryModern>& B) {
  using C = TOvBatteryModern;
  B.Color("DecorationFillColor", &C::GetDecorationFillColor, &C::SetDecorationFillColor, 0xFFFFEF42u);
  B.Color("DecorationStrokeColor", &C::GetDecorationStrokeColor, &C::SetDecorationStrokeColor, 0xFF6B0101u);
  // No default is given for these two colours; LoadFromResource takes them from GradientBackface
  // and InnerRim.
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
  // Set from the group even when Level itself is absent. The two lookups are separate, and only
  // the second decides FHasLevel.
  SetActiveSVGElement(Group);
  TSVGGraphicElement* Level = nullptr;
  TryGetElement("Level", Level);
  FHasLevel = ReadLevel(Level, FLevelY, FLevelHeight, FLevelMatrix);
  for (const char* Id : {"GradientLevel", "GradientTop", "GradientBottom", "GradientBackface"}) SaveStops(*this, Id);
  // The colour fields are taken from the template, so the getters report what is drawn before a
  // colour has been set.
  ReadStop(*this, "GradientLevel", 2, FFillColor);
  ReadStop(*this, "GradientTop", -1, FTopColor);
  ReadStop(*this, "GradientBottom", -1, FBottomColor);
  ReadStop(*this, "GradientBackface", 2, FBackfaceColor);
  TSVGGraphicElement* Rim = nullptr;
  if (TryGetElement("InnerRim", Rim)) FBandsColor = Rim->GetBrush()->GetColor();
  // Comes last because it needs FHasLevel and the bounds read above.
  ApplyValue();
}

void TOvBatteryModern::SetMin(float Value) {
  // Only the level is updated from here; DoChange belongs to SetValue, so moving a limit raises no
  // change by this path.
  if (level::WriteMin(FMin, FMax, FValue, Value)) ApplyValue();
}

void TOvBatteryModern::SetMax(float Value) {
  if (level::WriteMax(FMin, FMax, FValue, Value)) ApplyValue();
}

void TOvBatteryModern::SetValue(float Value) {
  if (!level::WriteValue(FValue, Value, FMin, FMax)) return;
  ApplyValue();
  // The order matters to handlers: by now the liquid and its surface both match the new value.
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
    TUpdateGuard Update(FSVG.get());
    ScaleLevel(Level, FLevelY, FLevelHeight, FLevelMatrix, float(F));
    TSVGGraphicElement* Surface = nullptr;
    // The surface keeps its own height and only its y changes. With FLevelY = 10, FLevelHeight =
    // 40 and F = 0.5 it goes to 10 + 40 - 20 = 30, which is also where the scaled level's top ends
    // up.
    if (TryGetElement("LevelTop", Surface)) Surface->SetY(float(FLevelY + FLevelHeight - FLevelHeight * F));
  }
  Repaint();
}

void TOvBatteryModern::Rebase(const std::string& Id, TAlphaColor Color, bool FromStart) {
  TSVGCustomGradient* Gradient = FindGradient(*this, Id);
  if (!Gradient) return;
  instrument::Retint(Gradient, Color, FromStart);
  // The reset follows the change of stops, so a caller must not redraw before Rebase returns.
  FSVG->Reset();
}

void TOvBatteryModern::SetFillColor(TAlphaColor Value) {
  if (Value == FFillColor) return;
  FFillColor = Value;
  if (FEnableGradients) {
    // The gradient branch changes one gradient, while the flat branch has to fill the liquid and
    // its surface one by one.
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
  if (FEnableGradients) Rebase("GradientBackface", Value, false);
  else SetFill(*this, "Backface", Value, true);
  InvalidateBuffers();
}

void TOvBatteryModern::SetBandsColor(TAlphaColor Value) {
  if (Value == FBandsColor) return;
  FBandsColor = Value;
  // Applied whatever FEnableGradients says, as the bands are always a flat fill.
  SetFill(*this, "InnerRim", Value, true);
  InvalidateBuffers();
}

void TOvBatteryModern::ApplyGradients(bool Enabled) {
  SetElementPaint("BatteryTop", "linearGradientTop", true, FTopColor, Enabled);
  // The connector shares FTopColor with the top, just as SetTopColor fills both when gradients are
  // off.
  SetElementPaint("BatteryConnector", "linearGradientConn", true, FTopColor, Enabled);
  SetElementPaint("BatteryBottom", "linearGradientBottom", true, FBottomColor, Enabled);
  SetElementPaint("LeftHighlight", "GradientLeftHighlight", true, FLightColor, Enabled);
  SetElementPaint("LevelColor", "linearGradientLevel", true, FFillColor, Enabled);
  SetElementPaint("LevelTop", "linearGradientLevelTop", true, FFillColor, Enabled);
  // Flat too when gradients are off, so that a flat BackfaceColor shows.
  SetElementPaint("Backface", "GradientBackface", true, FBackfaceColor, Enabled);
  // With gradients off or a design other than sdDetailed, all four elements below are hidden.
  // Shadow is among them, so its part flag in ApplyParts is not the only thing that governs it.
  const bool Detail = Enabled && FDesign == sdDetailed;
  for (const char* Id : {"RightShadow", "ThinLeftHighlight", "BackfaceShine", "Shadow"}) Show(*this, Id, Detail);
}

void TOvBatteryModern::ApplyDesign() {
  TOvSVGCustomInstrument::ApplyDesign();
  // Runs after the inherited method and only hides; leaving sdSimple shows nothing again from
  // here.
  if (FDesign == sdSimple)
    for (const char* Id : {"LevelHighlight", "Shadow", "BackfaceShine"}) Show(*this, Id, false);
}

void TOvBatteryModern::ApplyLightColor() {
  // Fetched once, so the right highlight, the shadow gradient and RightShadow get the same colour.
  const TAlphaColor Shadow = GetShadowColor();
  SetAllStops(FindGradient(*this, "GradientRightHighlight"), Shadow);
  SetAllStops(FindGradient(*this, "GradientShadow"), Shadow);
  SetAllStops(FindGradient(*this, "GradientLeftHighlight"), FLightColor);
  SetAllStops(FindGradient(*this, "GradientThinHighlight"), FLightColor);
  for (const char* Id : {"LevelHighlight", "LeftHighlight", "ThinLeftHighlight"}) SetFill(*this, Id, FLightColor);
  SetFill(*this, "RightShadow", Shadow);
}

void TOvBatteryModern::ApplyParts() {
  // The flags here are the bm ones of this class, and each governs one element. Hiding LevelGroup
  // takes the liquid and its surface away together, but FValue is kept.
  Show(*this, FDecorationID, FParts.Has(bmDecoration));
  Show(*this, "LevelGroup", FParts.Has(bmLevel));
  Show(*this, "BatteryTopGroup", FParts.Has(bmTop));
  Show(*this, "BatteryConnector", FParts.Has(bmConnector));
  Show(*this, "BatteryBottom", FParts.Has(bmBottom));
  Show(*this, "Glass", FParts.Has(bmGlass));
  Show(*this, "Shadow", FParts.Has(bmShadow));
}

}  // namespace ov
