/*
 * Builds SVG paint, stroke, font and property-set values on top of the platform's brush, stroke
 * and font objects, and reads them from attribute text. Changes end in Changed, which defers to
 * the base class while an update is open and otherwise raises the owner's event, so operations
 * with several steps are wrapped in BeginUpdate and EndUpdate. The owner answers back through
 * events, saying whether a property is inherited and what the length units are worth. Dash
 * patterns are held in pixels or fractions, with parallel lists of units and percent flags for
 * writing them back. A font's family list chooses its family whenever the list changes.
 */
#include "svg/values/SVGRecords.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/StrUtils.h"
#include "platform/graphics/Glyphs.h"
#include "svg/values/SVGColors.h"

namespace ov {
namespace {

float Clamp01(float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; }  // NaN gives 0

// Names of the platform enumerations, for streaming the records.
const TEnumInfo& BrushKindInfo() {
  static const TEnumInfo FInfo{"TBrushKind", {"bkNone", "bkSolid", "bkGradient", "bkBitmap"}};
  return FInfo;
}
const TEnumInfo& StrokeCapInfo() {
  static const TEnumInfo FInfo{"TStrokeCap", {"scFlat", "scRound", "scSquare"}};
  return FInfo;
}
const TEnumInfo& StrokeJoinInfo() {
  static const TEnumInfo FInfo{"TStrokeJoin", {"sjMiter", "sjRound", "sjBevel"}};
  return FInfo;
}
const TEnumInfo& StrokeDashInfo() {
  static const TEnumInfo FInfo{"TStrokeDash", {"sdSolid", "sdDash", "sdDot", "sdDashDot", "sdDashDotDot", "sdCustom"}};
  return FInfo;
}

// The platform re-fires for a preset or custom dash set again; these stay silent then.
void SetSolidDash(TStrokeBrush& Pen) {
  if (Pen.GetDash() != sdSolid) Pen.SetDash(sdSolid);
}
void SetCustomDashIfChanged(TStrokeBrush& Pen, const TDashArray& Values, float Offset) {
  if (Pen.GetDash() == sdCustom && Pen.GetDashArray() == Values && Pen.GetDashOffset() == Offset) return;
  Pen.SetCustomDash(Values, Offset);
}

// Without a handler nothing counts as inherited, and a handler that leaves the flag alone also
// answers false. The const_cast is there because the event takes a mutable sender while the query
// is const.
bool AskInherited(const TSVGIsInheritedEvent& Handler, const TObject* Sender, TSVGStyleProperty P) {
  if (!Handler) return false;
  bool inherited = false;
  Handler(const_cast<TObject*>(Sender), P, inherited);
  return inherited;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TSVGBrush

TSVGBrush::TSVGBrush(TBrushKind ADefaultKind, TAlphaColor ADefaultColor) : TBrush(ADefaultKind, ADefaultColor) {}

// URI comes after Kind because SetKind empties the URI when it changes the kind to bkNone or
// bkSolid; in the other order a URI already set could be lost.
void TSVGBrush::PublishProperties(TPropertyBuilder<TSVGBrush>& B) {
  B.Color("Color", &TSVGBrush::GetColor, &TSVGBrush::SetColor)
      .Stored(&TSVGBrush::IsColorStored)
      .Float("Opacity", &TSVGBrush::GetOpacity, [](TSVGBrush& b, double v) { b.SetOpacity(float(v)); })
      .Stored(&TSVGBrush::IsOpacityStored)
      .Enum("Kind", &TSVGBrush::GetKind, &TSVGBrush::SetKind, BrushKindInfo(), false, bkNone)
      .Stored(&TSVGBrush::IsKindStored)
      .String("URI", &TSVGBrush::GetURI, &TSVGBrush::SetURI, "")
      .Float("DefaultOpacity", &TSVGBrush::GetDefaultOpacity,
             [](TSVGBrush& b, double v) { b.SetDefaultOpacity(float(v)); }, 1.0)
      .Bool("ParentColor", &TSVGBrush::GetParentColor)
      .Bool("ParentOpacity", &TSVGBrush::GetParentOpacity);
}

void TSVGBrush::Changed() {
  // While suspended the platform records the change and calls back at the outer EndUpdate.
  if (IsUpdating()) return TBrush::Changed();
  if (OnChanged) OnChanged(this);
}

bool TSVGBrush::IsInherited(TSVGStyleProperty P) const { return AskInherited(OnIsInherited, this, P); }

// Opacity goes back to FDefaultOpacity, not to a fixed 1, so the default has to be set before
// Clear for it to count.
void TSVGBrush::Clear() {
  BeginUpdate();
  SetColor(claBlack);
  SetURI("");
  SetOpacity(FDefaultOpacity);
  SetKind(bkSolid);
  EndUpdate();
}

// Opacity, its default and the URI are copied here only from another TSVGBrush; with a plain
// TBrush this brush keeps its own. The event handlers are not copied here, so the brush goes on
// reporting to its own owner.
void TSVGBrush::Assign(const TBrush& Source) {
  if (&Source == this) return;
  BeginUpdate();
  if (auto* src = dynamic_cast<const TSVGBrush*>(&Source)) {
    FDefaultOpacity = src->FDefaultOpacity;
    SetOpacity(src->FOpacity);
    SetURI(src->FURI);
  }
  TBrush::Assign(Source);
  EndUpdate();
}

// A null or foreign source fails the cast and is left to TPersistent::Assign.
void TSVGBrush::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGBrush*>(Source)) return Assign(static_cast<const TBrush&>(*src));
  TPersistent::Assign(Source);
}

// A URI only goes with the other kinds, so a change to bkNone or bkSolid drops it. Setting the
// kind the brush already has returns first and leaves the URI in place.
void TSVGBrush::SetKind(TBrushKind Value) {
  if (Value == GetKind()) return;
  BeginUpdate();
  if (Value == bkNone || Value == bkSolid) SetURI("");
  TBrush::SetKind(Value);
  EndUpdate();
}

void TSVGBrush::SetOpacity(float Value) {
  if (Value == FOpacity) return;
  // The second comparison catches values that clamp to the one already held: with an opacity of 1,
  // setting 1.5 clamps to 1 and raises no change.
  Value = Clamp01(Value);
  if (Value == FOpacity) return;
  FOpacity = Value;
  Changed();
}

// Raises no change, since the drawn opacity stays as it is until Clear takes the default over.
void TSVGBrush::SetDefaultOpacity(float Value) { FDefaultOpacity = Clamp01(Value); }

void TSVGBrush::SetURI(const std::string& Value) {
  if (Value == FURI) return;
  FURI = Value;
  Changed();
}

// Puts the current opacity into the colour. SetOpacity itself does not touch the colour, so this
// is a separate step, to be repeated after the opacity or the colour has changed.
void TSVGBrush::UpdateColorOpacity() { SetColor(ColorWithOpacity(GetColor(), FOpacity)); }

// ---------------------------------------------------------------------------------------------
// TSVGPen

TSVGPen::TSVGPen(TBrushKind ADefaultKind, TAlphaColor ADefaultColor)
    : TStrokeBrush(ADefaultKind, ADefaultColor), FSVGDashOffset(std::make_unique<TSVGLength>()) {
  // A change inside the offset object counts as a change of the pen. Both lambdas hold this pen's
  // address, so they are valid only while the pen stays where it is.
  FSVGDashOffset->OnChange = [this](TObject*) { Changed(); };
  // An offset in em or ex is of the element's font, which only the pen's owner knows.
  FSVGDashOffset->OnUnitFactors = [this](TObject*, TSVGUnitFactors& Factors) {
    if (OnUnitFactors) OnUnitFactors(this, Factors);
  };
  // These are SVG's initial values for stroke-width and stroke-miterlimit.
  SetThickness(1);
  SetMiterLimit(4);
}

// Detached before the members are destroyed, so that nothing happening to the length on its way
// out can call Changed on a dying pen.
TSVGPen::~TSVGPen() { FSVGDashOffset->OnChange = nullptr; }

// SVGDashOffset comes before CustomDashArray because SetCustomDashArray hands the offset's current
// value to the platform together with the pattern. The const_cast is needed since writing the
// pattern asks the owner for unit factors, which is not a const operation.
void TSVGPen::PublishProperties(TPropertyBuilder<TSVGPen>& B) {
  B.Float("Opacity", &TSVGPen::GetOpacity, [](TSVGPen& p, double v) { p.SetOpacity(float(v)); })
      .Stored(&TSVGPen::IsOpacityStored)
      .Bool("ThicknessIsPercent", &TSVGPen::GetThicknessIsPercent, &TSVGPen::SetThicknessIsPercent, false)
      .Enum("ThicknessPreferredUnit", &TSVGPen::GetThicknessPreferredUnit, &TSVGPen::SetThicknessPreferredUnit,
            suNone)
      .Object("SVGDashOffset", &TSVGPen::GetSVGDashOffset)
      .Stored(&TSVGPen::IsSVGDashOffsetStored)
      .String("CustomDashArray", [](const TSVGPen& p) { return const_cast<TSVGPen&>(p).GetCustomDashArray(); },
              [](TSVGPen& p, const std::string& v) { p.SetCustomDashArray(v); })
      .Stored(&TSVGPen::IsCustomDashArrayStored)
      .Enum("Kind", &TSVGPen::GetKind, &TSVGPen::SetKind, BrushKindInfo(), false, bkNone)
      .Stored(&TSVGPen::IsKindStored)
      .Enum("Cap", &TSVGPen::GetCap, &TSVGPen::SetCap, StrokeCapInfo(), false, scFlat)
      .Stored(&TSVGPen::IsCapStored)
      .Enum("Join", &TSVGPen::GetJoin, &TSVGPen::SetJoin, StrokeJoinInfo(), false, sjMiter)
      .Stored(&TSVGPen::IsJoinStored)
      .Enum("Dash", &TSVGPen::GetDash, &TSVGPen::SetDash, StrokeDashInfo(), false, sdSolid)
      .Stored(&TSVGPen::IsDashStored)
      .Float("MiterLimit", &TSVGPen::GetMiterLimit, [](TSVGPen& p, double v) { p.SetMiterLimit(float(v)); })
      .Stored(&TSVGPen::IsMiterLimitStored)
      .Color("Color", &TSVGPen::GetColor, &TSVGPen::SetColor)
      .Stored(&TSVGPen::IsColorStored)
      .Float("Thickness", &TSVGPen::GetThickness, [](TSVGPen& p, double v) { p.SetThickness(float(v)); })
      .Stored(&TSVGPen::IsThicknessStored)
      // The paint server of the stroke, as for the fill; after Kind, which empties it.
      .String("URI", &TSVGPen::GetURI, &TSVGPen::SetURI, "")
      .Float("DefaultOpacity", &TSVGPen::GetDefaultOpacity,
             [](TSVGPen& p, double v) { p.SetDefaultOpacity(float(v)); }, 1.0)
      .Bool("ParentColor", &TSVGPen::GetParentColor)
      .Bool("ParentOpacity", &TSVGPen::GetParentOpacity)
      .Bool("ParentDasharray", &TSVGPen::GetParentDasharray)
      .Bool("ParentDashOffset", &TSVGPen::GetParentDashOffset)
      .Bool("ParentLinecap", &TSVGPen::GetParentLinecap)
      .Bool("ParentLineJoin", &TSVGPen::GetParentLineJoin)
      .Bool("ParentMiterLimit", &TSVGPen::GetParentMiterLimit)
      .Bool("ParentThickness", &TSVGPen::GetParentThickness);
}

void TSVGPen::Changed() {
  if (IsUpdating()) return TStrokeBrush::Changed();
  if (OnChanged) OnChanged(this);
}

bool TSVGPen::IsInherited(TSVGStyleProperty P) const { return AskInherited(OnIsInherited, this, P); }

TSVGUnitFactors TSVGPen::GetUnitFactors() {
  // Starting from the defaults lets a handler fill in just the factors it knows, and gives usable
  // values when there is no handler.
  TSVGUnitFactors f = SVGDefaultUnitFactors;
  if (OnUnitFactors) OnUnitFactors(this, f);
  return f;
}

void TSVGPen::Clear() {
  BeginUpdate();
  SetKind(bkNone);
  SetColor(claBlack);
  SetSolidDash(*this);
  SetThicknessPreferredUnit(suNone);
  SetThicknessIsPercent(false);
  SetThickness(1);
  SetCap(scFlat);
  SetMiterLimit(4);
  const TSVGLength& offset = *FSVGDashOffset;
  if (offset.GetRaw() != 0 || offset.GetaUnit() != suNone || offset.GetIsPercent() != offset.GetDefaultIsPercent())
    FSVGDashOffset->Clear();  // a length's Clear always notifies; the pen only reports real changes
  // The two lists describe the entries of the dash pattern by index, so they go when the pattern
  // does.
  FDashArrayIsPercent.clear();
  FDashArrayPreferredUnits.clear();
  SetJoin(sjMiter);
  SetURI("");
  SetOpacity(FDefaultOpacity);
  EndUpdate();
}

void TSVGPen::Assign(const TBrush& Source) {
  if (&Source == this) return;
  BeginUpdate();
  if (auto* src = dynamic_cast<const TSVGPen*>(&Source)) {
    SetMiterLimit(src->GetMiterLimit());
    SetOpacity(src->FOpacity);
    FDefaultOpacity = src->FDefaultOpacity;
    SetURI(src->FURI);
    // This may fire the offset's OnChange and so Changed; the open update holds that back until
    // the whole pen has been copied.
    FSVGDashOffset->Assign(src->FSVGDashOffset.get());
    SetThicknessIsPercent(src->FThicknessIsPercent);
    SetThicknessPreferredUnit(src->FThicknessPreferredUnit);
    // Copied as they are, to match by index the pattern that is left to TStrokeBrush::Assign
    // below.
    FDashArrayPreferredUnits = src->FDashArrayPreferredUnits;
    FDashArrayIsPercent = src->FDashArrayIsPercent;
  }
  TStrokeBrush::Assign(Source);
  EndUpdate();
}

void TSVGPen::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGPen*>(Source)) return Assign(static_cast<const TBrush&>(*src));
  TPersistent::Assign(Source);
}

void TSVGPen::SetKind(TBrushKind Value) {
  if (Value == GetKind()) return;
  BeginUpdate();
  // As in the brush, only a real change of kind empties the URI, so a URI has to be set after the
  // kind.
  if (Value == bkNone || Value == bkSolid) SetURI("");
  TStrokeBrush::SetKind(Value);
  EndUpdate();
}

void TSVGPen::SetOpacity(float Value) {
  if (Value == FOpacity) return;
  Value = Clamp01(Value);
  if (Value == FOpacity) return;
  FOpacity = Value;
  Changed();
}

void TSVGPen::SetDefaultOpacity(float Value) { FDefaultOpacity = Clamp01(Value); }

void TSVGPen::SetURI(const std::string& Value) {
  if (Value == FURI) return;
  FURI = Value;
  Changed();
}

void TSVGPen::UpdateColorOpacity() { SetColor(ColorWithOpacity(GetColor(), FOpacity)); }

void TSVGPen::SetThicknessIsPercent(bool Value) {
  if (Value == FThicknessIsPercent) return;
  FThicknessIsPercent = Value;
  Changed();
}

void TSVGPen::SetThicknessPreferredUnit(TSVGUnit Value) {
  if (Value == FThicknessPreferredUnit) return;
  FThicknessPreferredUnit = Value;
  Changed();
}

bool ReadDashValues(std::string_view Text, const TSVGUnitFactors& Factors, TDashArray& Values, TSVGUnits& Units,
                    std::vector<bool>& IsPercent) {
  // Appends to the three lists, which the caller must pass in empty: entries already there would
  // be counted in the odd-length test and repeated with the rest. The result is false when a piece
  // is not a finite length.
  bool ok = true;
  ForEachValue(Text, [&](std::string_view piece) {
    TSVGUnit unit;
    // NAN as the default makes an unreadable piece recognisable below, where a default of 0 would
    // look like a real zero entry.
    float v = LengthToPixels(piece, unit, Factors, NAN);
    if (unit == suPercent) v /= 100;  // the percent factor is applied by LengthToPixels
    if (!std::isfinite(v)) {
      ok = false;
      // A bad piece still takes its place as 0, so that the three lists keep the same length and
      // index.
      v = 0;
    }
    Values.push_back(v);
    Units.push_back(unit);
    IsPercent.push_back(unit == suPercent);
  });
  // SVG repeats a list of odd length to make it even, so dashes and gaps alternate properly: "5 3
  // 2" becomes 5 3 2 5 3 2.
  if (Values.size() % 2 == 1) {
    // The count is taken before the loop, because the list grows inside it and a live bound would
    // never be reached.
    const size_t n = Values.size();
    for (size_t i = 0; i < n; ++i) {
      Values.push_back(Values[i]);
      Units.push_back(Units[i]);
      IsPercent.push_back(IsPercent[i]);
    }
  }
  return ok;
}

std::string TSVGPen::GetCustomDashArray() {
  if (GetDash() != sdCustom) return "none";
  // The reverse of ReadDashValues, using the owner's factors as they are now: if the font size has
  // changed since the pattern was read, an em entry is written with a different number for the
  // same pixels.
  const TSVGUnitFactors f = GetUnitFactors();
  const TDashArray& dash = TStrokeBrush::GetDashArray();
  std::string s;
  for (size_t i = 0; i < dash.size(); ++i) {
    // Entries beyond the end of the unit lists, as when the pattern was set directly on the
    // platform pen, are treated as having no unit and not being percentages.
    const TSVGUnit unit = i < FDashArrayPreferredUnits.size() ? FDashArrayPreferredUnits[i] : suNone;
    const bool percent = i < FDashArrayIsPercent.size() && FDashArrayIsPercent[i];
    // Values are held in pixels (fractions for percentages): written back in their own unit.
    float v = dash[i];
    // A held fraction of 0.5 is written as 50 percent. A unit whose factor is 0 cannot be divided
    // out, so its value stays in pixels.
    if (percent) v *= 100;
    else if (f[unit] != 0) v /= f[unit];
    if (i) s += ' ';
    s += FormatLength(percent ? suPercent : unit, SVGDefaultFormatStr, v);
  }
  return s;
}

// Takes its unit factors from the pen's owner, where ParseDashArray is handed them by its caller.
// Blank text and "none" both give a solid line.
void TSVGPen::SetCustomDashArray(std::string_view Value) {
  FDashArrayIsPercent.clear();
  FDashArrayPreferredUnits.clear();
  Value = svgdetail::TrimBlank(Value);
  if (Value.empty() || Value == "none") return SetSolidDash(*this);
  TDashArray values;
  TSVGUnits units;
  std::vector<bool> percent;
  const bool ok = ReadDashValues(Value, GetUnitFactors(), values, units, percent);
  FDashArrayPreferredUnits = units;
  FDashArrayIsPercent = percent;
  if (values.empty()) return SetSolidDash(*this);
  // This setter wants every entry above 0; ParseDashArray can be told to accept zeros.
  if (!ok || std::any_of(values.begin(), values.end(), [](float v) { return !(v > 0); })) return;
  SetCustomDashIfChanged(*this, values, FSVGDashOffset->GetValue());
}

std::string TSVGPen::GetSVGDashArray() {
  // The preset dashes are multiples of the stroke's thickness, written with at most two decimals:
  // at thickness 2, sdDash gives "6 2" and sdDashDot gives "6 2 2 2".
  auto t = [this](float k) { return FormatFloat("0.##", k * GetThickness()); };
  switch (GetDash()) {
    case sdSolid: return "none";
    case sdDash: return t(3) + " " + t(1);
    case sdDot: return t(1) + " " + t(1);
    case sdDashDot: return t(3) + " " + t(1) + " " + t(1) + " " + t(1);
    case sdDashDotDot: return t(3) + " " + t(1) + " " + t(1) + " " + t(1) + " " + t(1) + " " + t(1);
    default: return GetCustomDashArray();
  }
}

// ---------------------------------------------------------------------------------------------
// TSVGFont

TSVGFont::TSVGFont() : FFamilies(std::make_unique<TStringList>()) {
  // Every change to the list chooses the family afresh, so code that edits the list without
  // wanting that has to take the handler off, as Clear does.
  FFamilies->SetOnChange([this](TObject*) { FamiliesChanged(); });
}

void TSVGFont::PublishProperties(TPropertyBuilder<TSVGFont>& B) {
  B.Set("ExtendStyles", &TSVGFont::GetExtendStyles, &TSVGFont::SetExtendStyles, TExtendedFontStyles{})
      .Enum("SizePreferredUnit", &TSVGFont::GetSizePreferredUnit, &TSVGFont::SetSizePreferredUnit, suNone)
      .Enum("FontVariant", &TSVGFont::GetFontVariant, &TSVGFont::SetFontVariant)
      .Stored(&TSVGFont::IsFontVariantStored)
      .Strings("Families", &TSVGFont::GetFamilies)
      // A family written by name is the one-name list font-family: v, so a list the font holds
      // from a document (a template's) cannot overrule it when text is drawn. Reading a stored
      // font gives its list first, then the family that list chose: that keeps the list.
      .String("Family", &TSVGFont::GetFamily,
              [](TSVGFont& f, const std::string& v) {
                if (!SameText(v, f.GetFamily())) {
                  TStringList One;
                  One.Add(v);
                  f.SetFamilies(&One);
                }
                // FamiliesChanged takes up a name only when it is available, so this call is what
                // sets a family that is not installed.
                f.SetFamily(v);
              })
      .Stored(&TSVGFont::IsFamilyStored)
      .Float("Size", &TSVGFont::GetSize, [](TSVGFont& f, double v) { f.SetSize(float(v)); })
      .Stored(&TSVGFont::IsSizeStored)
      // The platform's font styles as their bit set (fsBold = 1, fsItalic = 2, ...).
      .Integer("Style", [](const TSVGFont& f) { return int(f.GetStyle().Bits()); },
               [](TSVGFont& f, int v) { f.SetStyle(TFontStyles::FromBits(uint64_t(v) & 0xF)); })
      .Stored(&TSVGFont::IsStyleStored)
      .Enum("Weight", &TSVGFont::GetWeight, &TSVGFont::SetWeight)
      .Stored(&TSVGFont::IsWeightStored)
      .Bool("ParentFamily", &TSVGFont::GetParentFamily)
      .Bool("ParentFontVariant", &TSVGFont::GetParentFontVariant)
      .Bool("ParentSize", &TSVGFont::GetParentSize)
      .Bool("ParentStyle", &TSVGFont::GetParentStyle)
      .Bool("ParentDecorated", &TSVGFont::GetParentDecorated)
      .Bool("ParentWeight", &TSVGFont::GetParentWeight);
}

void TSVGFont::Changed() {
  if (IsUpdating()) return TFont::Changed();
  if (OnChanged) OnChanged(this);
}

bool TSVGFont::IsInherited(TSVGStyleProperty P) const { return AskInherited(OnIsInherited, this, P); }

void TSVGFont::Clear() {
  BeginUpdate();
  SetExtendStyles({});
  SetStyle({});
  SetSize(TFont::DefaultSize());
  SetFontVariant(fvNormal);
  SetSizePreferredUnit(suNone);
  // The handler is taken off while the list is emptied and then put back, so the reset does not
  // run the family choice.
  TNotifyEvent handler = FFamilies->GetOnChange();
  FFamilies->SetOnChange(nullptr);
  FFamilies->Clear();
  FFamilies->SetOnChange(handler);
  EndUpdate();
}

void TSVGFont::Assign(const TFont& Source) {
  if (&Source == this) return;
  BeginUpdate();
  if (auto* src = dynamic_cast<const TSVGFont*>(&Source)) {
    SetExtendStyles(src->FExtendStyles);
    SetFontVariant(src->FFontVariant);
    SetWeight(src->FWeight);
    SetSizePreferredUnit(src->FSizePreferredUnit);
    FFamilies->Assign(*src->FFamilies);
  } else {
    // A plain font has no numeric weight, so the weight is derived from its bold flag.
    SetWeight(Source.GetStyle().Contains(fsBold) ? fwBold : fwNormal);
  }
  // Comes after the list has been assigned, because that assignment can pick a family through
  // FamiliesChanged, and the source's own values should have the last word.
  TFont::Assign(Source);
  EndUpdate();
}

void TSVGFont::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGFont*>(Source)) return Assign(static_cast<const TFont&>(*src));
  TPersistent::Assign(Source);
}

// CSS generic names are replaced by a concrete family here, so the font reports "Tahoma" after
// "sans-serif" was set; the generic name survives only in the family list.
void TSVGFont::SetFamily(const std::string& Value) {
  if (SameText(Value, "serif")) TFont::SetFamily("Times New Roman");
  else if (SameText(Value, "sans-serif")) TFont::SetFamily("Tahoma");
  else if (SameText(Value, "monospace")) TFont::SetFamily("Courier New");
  else TFont::SetFamily(Value);
}

namespace {
// Shared by all fonts of the process and atomic, so it can be replaced while other threads look up
// families. Null means that the platform's own list is asked.
std::atomic<TSVGFont::TFamilyInstalledTest> GFamilyInstalledTest{nullptr};
}  // namespace

// Only later lookups see the new test; fonts that have already chosen a family do not choose
// again.
void TSVGFont::SetFamilyInstalledTest(TFamilyInstalledTest Test) { GFamilyInstalledTest.store(Test); }

bool TSVGFont::IsFontFamilyAvailable(std::string_view Name) {
  // The generic names always count as available because SetFamily maps them to concrete families.
  if (SameText(Name, "serif") || SameText(Name, "sans-serif") || SameText(Name, "monospace")) return true;
  // Loaded once into a local, so that the pointer tested for null is the one called even if
  // another thread replaces it in between.
  if (TFamilyInstalledTest Test = GFamilyInstalledTest.load()) return Test(Name);
  return TFontFamilies::Instance().Contains(std::string(Name));
}

// The first available name wins, as in CSS: for "Foo, Arial, serif" without Foo installed, Arial
// is chosen if it is there, otherwise the family for serif. If no name is available, the current
// family stays.
void TSVGFont::FamiliesChanged() {
  for (int i = 0; i < FFamilies->GetCount(); ++i) {
    const std::string& name = (*FFamilies)[i];
    if (IsFontFamilyAvailable(name)) {
      SetFamily(name);
      return;
    }
  }
}

void TSVGFont::SetExtendStyles(TExtendedFontStyles Value) {
  if (Value == FExtendStyles) return;
  FExtendStyles = Value;
  Changed();
}

void TSVGFont::SetFontVariant(TSVGFontVariant Value) {
  if (Value == FFontVariant) return;
  FFontVariant = Value;
  Changed();
}

void TSVGFont::SetWeight(TSVGFontWeight Value) {
  if (Value == FWeight) return;
  // Keeps the platform's bold flag in step with the weight: the weights listed below clear it,
  // fwNone leaves it alone and the remaining ones set it.
  FWeight = Value;
  BeginUpdate();
  TFontStyles style = GetStyle();
  switch (Value) {
    case fwNormal: case fwLighter: case fw100: case fw200: case fw300: case fw400: case fw500:
      style.Exclude(fsBold);
      break;
    case fwNone:
      break;
    default:
      style.Include(fsBold);
      break;
  }
  SetStyle(style);
  // Needed besides SetStyle because many weight changes leave the style as it was: going from 100
  // to 300 keeps bold off, yet the weight is new. The open update joins the two notifications.
  Changed();
  EndUpdate();
}

// Blink alone does not count as decoration, though ParseTextDecoration sets underline along with
// it.
bool TSVGFont::IsDecorated() const {
  return GetStyle().Contains(fsUnderline) || GetStyle().Contains(fsStrikeOut) || FExtendStyles.Contains(fsOverline);
}

// FormatFontFamily quotes the names that need it, so a comma inside a name does not split it when
// ParseFontFamilies reads the text back.
std::string TSVGFont::FamiliesToString() const {
  std::string s;
  for (int i = 0; i < FFamilies->GetCount(); ++i) {
    if (i) s += ", ";
    s += FormatFontFamily((*FFamilies)[i]);
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// TSVGStylePropertiesSet

void TSVGStylePropertiesSet::PublishProperties(TPropertyBuilder<TSVGStylePropertiesSet>& B) {
  // Entry 0 is left out, as in FromString. The published name is the identifier without its first
  // two characters. The lambdas capture i by value because they run after the loop has ended.
  for (int i = 1; i < kSVGStylePropertyCount; ++i)
    B.Bool(std::string(SVGStylePropertyIdents[i].substr(2)),
           [i](const TSVGStylePropertiesSet& s) { return s.GetProperty(i); },
           [i](TSVGStylePropertiesSet& s, bool v) { s.SetProperty(i, v); }, false);
}

void TSVGStylePropertiesSet::Changed() {
  if (OnChange) OnChange(this);
}

void TSVGStylePropertiesSet::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGStylePropertiesSet*>(Source)) return SetValue(src->FValue);
  TPersistent::Assign(Source);
}

// Replaces the whole set with at most one notification, and with none when nothing differs.
void TSVGStylePropertiesSet::SetValue(TSVGStyleProperties Value) {
  if (Value == FValue) return;
  FValue = Value;
  Changed();
}

// An index out of range answers false here and is ignored by SetProperty, so callers need not
// check it.
bool TSVGStylePropertiesSet::GetProperty(int Index) const {
  return Index >= 0 && Index < kSVGStylePropertyCount && FValue.Contains(TSVGStyleProperty(Index));
}

void TSVGStylePropertiesSet::SetProperty(int Index, bool Value) {
  if (Index < 0 || Index >= kSVGStylePropertyCount || GetProperty(Index) == Value) return;
  FValue.Set(TSVGStyleProperty(Index), Value);
  Changed();
}

std::string TSVGStylePropertiesSet::ToString(TSVGStyleProperties Value) {
  std::string s;
  for (int i = 0; i < kSVGStylePropertyCount; ++i)
    if (Value.Contains(TSVGStyleProperty(i))) {
      if (!s.empty()) s += ", ";
      s += SVGStylePropertyIdents[i];
    }
  return s;
}

void TSVGStylePropertiesSet::FromString(std::string_view Value) {
  // The result is collected apart and set once at the end, so listeners never see a half-read set.
  // It replaces the old set, and names that match no identifier exactly, including case, are
  // skipped.
  TSVGStyleProperties result;
  size_t start = 0;
  while (start <= Value.size()) {
    // Without a further comma find gives npos, which is cut to the text's length; start then
    // passes the end and the loop stops.
    size_t end = std::min(Value.find(',', start), Value.size());
    const std::string_view name = svgdetail::TrimBlank(Value.substr(start, end - start));
    for (int i = 1; i < kSVGStylePropertyCount; ++i)
      if (SVGStylePropertyIdents[i] == name) result.Include(TSVGStyleProperty(i));
    start = end + 1;
  }
  SetValue(result);
}

// ---------------------------------------------------------------------------------------------
// Readers

void ParseDashArray(std::string_view DashText, std::string_view OffsetText, TSVGPen& Pen,
                    const TSVGUnitFactors& Factors, TSVGStylePropertiesSet& Inherits, bool AllowZeros) {
  // The offset is read before the pattern, because the custom dash is set together with the
  // offset's value.
  Pen.BeginUpdate();
  bool offsetInherited = Inherits.Contains(ipStrokeDashOffset);
  ParseInheritableLength(OffsetText, *Pen.GetSVGDashOffset(), offsetInherited, 0, 1);
  // Written back whether or not the flag changed; SetProperty notifies only when it did.
  Inherits.SetProperty(ipStrokeDashOffset, offsetInherited);

  bool dashInherited = Inherits.Contains(ipStrokeDasharray);
  // When CheckInherit answers false there is nothing to read, and the pen keeps the pattern it
  // has.
  const bool parse = CheckInherit(DashText, dashInherited);
  Inherits.SetProperty(ipStrokeDasharray, dashInherited);
  if (parse) {
    if (DashText == "none") {
      SetSolidDash(Pen);
    } else {
      TDashArray values;
      TSVGUnits units;
      std::vector<bool> percent;
      const bool ok = ReadDashValues(DashText, Factors, values, units, percent);
      // SVG allows zero entries (a dash of length 0 is a dot under round or square caps) as long
      // as the sum is not 0; the library's own rule wants every entry above 0.
      const bool valid =
          AllowZeros ? std::all_of(values.begin(), values.end(), [](float v) { return v >= 0; }) &&
                           std::any_of(values.begin(), values.end(), [](float v) { return v > 0; })
                     : std::all_of(values.begin(), values.end(), [](float v) { return v > 0; });
      // With AllowZeros, "0 4" is a valid pattern, while "0 0" and any negative entry give a solid
      // line. Unlike SetCustomDashArray, which keeps the current dash on a bad entry, this reader
      // falls back to solid.
      if (ok && !values.empty() && valid) {
        SetCustomDashIfChanged(Pen, values, Pen.GetSVGDashOffset()->GetValue());
        Pen.SetDashArrayPreferredUnits(units);
        Pen.SetDashArrayIsPercent(percent);
      } else {
        SetSolidDash(Pen);
      }
    }
  }
  Pen.EndUpdate();
}

void ParseTextDecoration(std::string_view Text, TSVGFont& Font, bool& IsInherited) {
  if (!CheckInherit(Text, IsInherited)) return;
  // Works on copies, and only the line styles are cleared from the platform's set, so bold and
  // italic survive.
  TFontStyles style = Font.GetStyle();
  TExtendedFontStyles extended = Font.GetExtendStyles();
  style.Exclude(fsUnderline);
  style.Exclude(fsStrikeOut);
  extended.Clear();
  // A list of lines ("underline overline"); "none" or any unknown word means no decoration.
  bool valid = false;
  size_t i = 0;
  while (i < Text.size()) {
    while (i < Text.size() && static_cast<unsigned char>(Text[i]) <= ' ') ++i;
    size_t end = i;
    while (end < Text.size() && static_cast<unsigned char>(Text[end]) > ' ') ++end;
    if (end == i) break;
    const std::string_view word = Text.substr(i, end - i);
    i = end;
    // Set for each known word and withdrawn by an unknown one, so a text without any words also
    // ends as not valid.
    valid = true;
    if (word == "underline") {
      style.Include(fsUnderline);
    } else if (word == "line-through") {
      style.Include(fsStrikeOut);
    } else if (word == "overline") {
      extended.Include(fsOverline);
    } else if (word == "blink") {
      style.Include(fsUnderline);
      extended.Include(fsBlink);
    } else {
      valid = false;
      break;
    }
  }
  // One unknown word cancels the words before it: "underline foo" gives no decoration at all.
  if (!valid) {
    style.Exclude(fsUnderline);
    style.Exclude(fsStrikeOut);
    extended.Clear();
  }
  Font.BeginUpdate();
  Font.SetStyle(style);
  Font.SetExtendStyles(extended);
  Font.EndUpdate();
}

void ParseFontFamilies(std::string_view Text, TStrings& Families, bool& IsInherited) {
  if (!CheckInherit(Text, IsInherited)) return;
  // The update keeps the list's change handler from running on a half-filled list, where a font
  // could settle on an early name and then choose again.
  Families.BeginUpdate();
  Families.Clear();
  for (size_t start = 0; start <= Text.size();) {
    // A comma inside a string or after a backslash belongs to the name.
    size_t end = start;
    // For "'A, B', C" the comma inside the quotes is passed over, giving the two names "A, B" and
    // "C".
    for (char quote = 0; end < Text.size() && (quote || Text[end] != ','); ++end) {
      if (Text[end] == '\\')
        ++end;
      else if (quote ? Text[end] == quote : (Text[end] == '\'' || Text[end] == '"'))
        quote = quote ? 0 : Text[end];
    }
    // A backslash as the last character moves end one past the text, hence the limit.
    std::string_view piece = svgdetail::TrimBlank(Text.substr(start, std::min(end, Text.size()) - start));
    std::string name;
    // A piece that starts with a quote but is not one complete string, such as "'A' B", is kept as
    // written.
    if (!piece.empty() && (piece.front() == '\'' || piece.front() == '"') && ReadCSSString(piece, name)) {
      name = std::string(svgdetail::TrimBlank(name));
    } else {
      name = std::string(piece);
    }
    if (!name.empty()) Families.Add(name);
    start = end + 1;
  }
  Families.EndUpdate();
}

namespace {
// The character must be a hex digit, which the caller checks first. Setting bit 0x20 turns
// capitals into small letters, so 'B' and 'b' both give 11.
int HexDigitValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
}  // namespace

// The text has to be exactly one quoted string, with nothing after the closing quote. Value is
// written only on success, so a caller keeps its old content when the answer is false.
bool ReadCSSString(std::string_view Text, std::string& Value) {
  if (Text.size() < 2 || (Text.front() != '\'' && Text.front() != '"')) return false;
  const char quote = Text.front();
  std::string out;
  for (size_t i = 1; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == quote) {
      if (i + 1 != Text.size()) return false;
      Value = std::move(out);
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == Text.size()) return false;
    if (!std::isxdigit(static_cast<unsigned char>(Text[i]))) {
      // A backslash before a line break continues the string; before anything else it stands
      // for that character.
      if (Text[i] != '\n') out += Text[i];
      continue;
    }
    // A hex escape has up to six digits, and one white-space character after it belongs to it:
    // "\41 B" reads as "AB", where "\41B" would take the B as a third digit.
    char32_t cp = 0;
    size_t digits = 0;
    for (; digits < 6 && i < Text.size() && std::isxdigit(static_cast<unsigned char>(Text[i])); ++digits, ++i)
      cp = cp * 16 + char32_t(HexDigitValue(Text[i]));
    if (i < Text.size() && std::isspace(static_cast<unsigned char>(Text[i]))) ++i;  // ends the escape
    // The position is already past the escape, and the loop's own increment would skip a
    // character.
    --i;
    AppendUtf8(out, cp == 0 ? char32_t(0xFFFD) : cp);
  }
  return false;
}

std::string FormatFontFamily(std::string_view Name) {
  // Bare when it reads back as the same name: CSS identifier characters only, and not a word
  // the property gives a meaning of its own.
  const bool bare = !Name.empty() && !std::isdigit(static_cast<unsigned char>(Name.front())) &&
                    Name.substr(0, 2) != "--" && !SameText(Name, "inherit") &&
                    std::all_of(Name.begin(), Name.end(), [](char c) {
                      // Bytes from 0x80 up are parts of UTF-8 sequences, and CSS allows non-ASCII
                      // characters in identifiers, so such names can stay bare.
                      const auto u = static_cast<unsigned char>(c);
                      return u >= 0x80 || std::isalnum(u) || c == '-' || c == '_';
                    });
  if (bare) return std::string(Name);
  std::string s = "'";
  for (const char c : Name) {
    if (c == '\'' || c == '\\') {
      s += '\\';
      s += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      // A control character is written as a hex escape: a line feed becomes "\a " and 0x1f becomes
      // "\1f ". The space ends the escape, so a following character such as "b" is not read as
      // another digit; ReadCSSString swallows it again.
      const auto u = static_cast<unsigned char>(c);
      s += '\\';
      if (u >= 16) s += "0123456789abcdef"[u >> 4];
      s += "0123456789abcdef"[u & 15];
      s += ' ';
    } else {
      s += c;
    }
  }
  return s + "'";
}

}  // namespace ov
