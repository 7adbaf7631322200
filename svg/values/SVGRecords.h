#pragma once
// The fill, stroke and font records of drawable elements, extending the platform brush, stroke
// brush and font with what SVG adds (separate opacity, paint-server reference, dash arrays with
// units and percentages, dash offset, font families, weights and variants, and a callback that
// tells which properties inherit), and the set of presentation properties used for inherit flags.
//
// Change notification: every setter compares first and stays silent when nothing changes; the
// records report with themselves as the sender of OnChanged.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Colors.h"
#include "platform/core/Object.h"
#include "platform/core/Strings.h"
#include "platform/graphics/Brushes.h"
#include "platform/graphics/Font.h"
#include "svg/values/SVGLength.h"
#include "svg/values/SVGTypes.h"

namespace ov {

// ---------------------------------------------------------------------------------------------
// Fill

class TSVGBrush : public TBrush, public TPersistent {
  OV_CLASS(TSVGBrush, TPersistent)

 public:
  TSVGBrush() : TSVGBrush(bkSolid, claBlack) {}
  TSVGBrush(TBrushKind ADefaultKind, TAlphaColor ADefaultColor);
  TSVGBrush(const TSVGBrush&) = delete;
  TSVGBrush& operator=(const TSVGBrush&) = delete;
  static void PublishProperties(TPropertyBuilder<TSVGBrush>& B);

  // Opaque black solid colour, no paint server, the default opacity.
  virtual void Clear();
  // From another TSVGBrush also copies DefaultOpacity, Opacity and URI; then the platform copy.
  void Assign(const TBrush& Source) override;
  void Assign(const TPersistent* Source) override;

  // Changing to none or solid drops the paint-server reference first.
  void SetKind(TBrushKind Value);
  float GetOpacity() const { return FOpacity; }
  // Clamped to 0..1.
  void SetOpacity(float Value);
  float GetDefaultOpacity() const { return FDefaultOpacity; }
  // Clamped to 0..1; no notification.
  void SetDefaultOpacity(float Value);
  const std::string& GetURI() const { return FURI; }
  void SetURI(const std::string& Value);
  // Alpha of Color := Round(Opacity x 255).
  void UpdateColorOpacity();

  // Asked through OnIsInherited (false without a handler).
  bool GetParentColor() const { return IsInherited(ipFill); }
  bool GetParentOpacity() const { return IsInherited(ipFillOpacity); }

  bool IsColorStored() const { return GetColor() != GetDefaultColor() && !GetParentColor(); }
  bool IsKindStored() const { return GetKind() != GetDefaultKind(); }
  bool IsOpacityStored() const { return FOpacity != FDefaultOpacity && !GetParentOpacity(); }

  TSVGIsInheritedEvent OnIsInherited;

 protected:
  void Changed() override;
  bool IsInherited(TSVGStyleProperty P) const;

  float FOpacity = 1;
  std::string FURI;
  float FDefaultOpacity = 1;
};

// ---------------------------------------------------------------------------------------------
// Stroke

class TSVGPen : public TStrokeBrush, public TPersistent {
  OV_CLASS(TSVGPen, TPersistent)

 public:
  TSVGPen() : TSVGPen(bkNone, claBlack) {}
  TSVGPen(TBrushKind ADefaultKind, TAlphaColor ADefaultColor);
  TSVGPen(const TSVGPen&) = delete;
  TSVGPen& operator=(const TSVGPen&) = delete;
  ~TSVGPen() override;
  static void PublishProperties(TPropertyBuilder<TSVGPen>& B);

  // No stroke, opaque black, solid, thickness 1 (plain units), flat cap, miter join, miter
  // limit 4, dash offset and dash units cleared, no paint server, the default opacity.
  virtual void Clear();
  // From another TSVGPen also copies miter limit, opacities, URI, dash offset, thickness and
  // dash units and percent flags; then the platform copy.
  void Assign(const TBrush& Source) override;
  void Assign(const TPersistent* Source) override;

  void SetKind(TBrushKind Value);
  float GetOpacity() const { return FOpacity; }
  void SetOpacity(float Value);
  float GetDefaultOpacity() const { return FDefaultOpacity; }
  void SetDefaultOpacity(float Value);
  const std::string& GetURI() const { return FURI; }
  void SetURI(const std::string& Value);
  void UpdateColorOpacity();

  bool GetThicknessIsPercent() const { return FThicknessIsPercent; }
  void SetThicknessIsPercent(bool Value);
  TSVGUnit GetThicknessPreferredUnit() const { return FThicknessPreferredUnit; }
  void SetThicknessPreferredUnit(TSVGUnit Value);
  const std::vector<bool>& GetDashArrayIsPercent() const { return FDashArrayIsPercent; }
  void SetDashArrayIsPercent(const std::vector<bool>& Value) { FDashArrayIsPercent = Value; }
  const TSVGUnits& GetDashArrayPreferredUnits() const { return FDashArrayPreferredUnits; }
  void SetDashArrayPreferredUnits(const TSVGUnits& Value) { FDashArrayPreferredUnits = Value; }
  // The stroke-dashoffset length; its changes are the pen's changes.
  TSVGLength* GetSVGDashOffset() const { return FSVGDashOffset.get(); }
  void SetSVGDashOffset(const TSVGLength* Value) { FSVGDashOffset->Assign(Value); }

  // OnUnitFactors when assigned, else the default factors.
  virtual TSVGUnitFactors GetUnitFactors();
  TSVGUnitFactorsEvent OnUnitFactors;

  // "none" unless the dash is custom; else the dash values in their recorded units, percentages
  // on the 0 to 100 scale, joined by spaces.
  std::string GetCustomDashArray();
  // Reads a stroke-dasharray value: "" / "none" give a solid line, no values too; a value not
  // greater than 0 leaves the dash as it was; otherwise a custom dash (odd lists repeated).
  void SetCustomDashArray(std::string_view Value);
  // The SVG dash array of the current dash style with the thickness t: "none", "3t t", "t t",
  // "3t t t t", "3t t t t t t" or the custom array.
  virtual std::string GetSVGDashArray();

  bool GetParentColor() const { return IsInherited(ipStroke); }
  bool GetParentOpacity() const { return IsInherited(ipStrokeOpacity); }
  bool GetParentDasharray() const { return IsInherited(ipStrokeDasharray); }
  bool GetParentDashOffset() const { return IsInherited(ipStrokeDashOffset); }
  bool GetParentLinecap() const { return IsInherited(ipStrokeLinecap); }
  bool GetParentLineJoin() const { return IsInherited(ipStrokeLineJoin); }
  bool GetParentMiterLimit() const { return IsInherited(ipStrokeMiterLimit); }
  bool GetParentThickness() const { return IsInherited(ipStrokeWidth); }

  bool IsColorStored() const { return GetColor() != GetDefaultColor() && !GetParentColor(); }
  bool IsKindStored() const { return GetKind() != GetDefaultKind(); }
  bool IsOpacityStored() const { return FOpacity != FDefaultOpacity && !GetParentOpacity(); }
  bool IsCapStored() const { return GetCap() != scFlat && !GetParentLinecap(); }
  bool IsJoinStored() const { return GetJoin() != sjMiter && !GetParentLineJoin(); }
  bool IsDashStored() const { return GetDash() != sdSolid && !GetParentDasharray(); }
  bool IsMiterLimitStored() const { return GetMiterLimit() != 4 && !GetParentMiterLimit(); }
  bool IsThicknessStored() const { return GetThickness() != 1 && !GetParentThickness(); }
  bool IsSVGDashOffsetStored() const { return FSVGDashOffset->GetRaw() != 0 && !GetParentDashOffset(); }
  bool IsCustomDashArrayStored() const { return GetDash() == sdCustom; }

  TSVGIsInheritedEvent OnIsInherited;

 protected:
  void Changed() override;
  bool IsInherited(TSVGStyleProperty P) const;

  float FOpacity = 1;
  std::string FURI;
  bool FThicknessIsPercent = false;
  TSVGUnit FThicknessPreferredUnit = suNone;
  std::vector<bool> FDashArrayIsPercent;
  TSVGUnits FDashArrayPreferredUnits;
  float FDefaultOpacity = 1;
  std::unique_ptr<TSVGLength> FSVGDashOffset;
};

// The dash-value rule: the value list in pixels with the given factors, a percentage n% as the
// fraction n / 100 (flagged), odd lists repeated once. False when a piece is not a number.
bool ReadDashValues(std::string_view Text, const TSVGUnitFactors& Factors, TDashArray& Values, TSVGUnits& Units,
                    std::vector<bool>& IsPercent);

// ---------------------------------------------------------------------------------------------
// Font

class TSVGFont : public TFont, public TPersistent {
  OV_CLASS(TSVGFont, TPersistent)

 public:
  TSVGFont();
  TSVGFont(const TSVGFont&) = delete;
  TSVGFont& operator=(const TSVGFont&) = delete;
  static void PublishProperties(TPropertyBuilder<TSVGFont>& B);

  // No styles, default size, normal variant, plain units, no families (the family and the
  // weight stay).
  virtual void Clear();
  // From a TSVGFont also copies extended styles, variant, weight, size unit and families; from
  // another font the weight follows its bold style. Then the platform copy.
  void Assign(const TFont& Source);
  void Assign(const TPersistent* Source) override;

  // Maps the generic names: serif, sans-serif and monospace (ignoring case).
  void SetFamily(const std::string& Value);
  // True for the generic names and for installed families.
  static bool IsFontFamilyAvailable(std::string_view Name);
  // Who answers "is this family installed" for IsFontFamilyAvailable (the generic names never
  // reach it): the system-fonts service installs its test at start-up; without one (nullptr)
  // the graphics backend's family list answers.
  using TFamilyInstalledTest = bool (*)(std::string_view Name);
  static void SetFamilyInstalledTest(TFamilyInstalledTest Test);

  TExtendedFontStyles GetExtendStyles() const { return FExtendStyles; }
  void SetExtendStyles(TExtendedFontStyles Value);
  TSVGUnit GetSizePreferredUnit() const { return FSizePreferredUnit; }
  void SetSizePreferredUnit(TSVGUnit Value) { FSizePreferredUnit = Value; }
  // The family names in preference order; a change resolves Family.
  TStringList* GetFamilies() const { return FFamilies.get(); }
  void SetFamilies(const TStrings* Value) { FFamilies->Assign(*Value); }
  TSVGFontVariant GetFontVariant() const { return FFontVariant; }
  void SetFontVariant(TSVGFontVariant Value);
  TSVGFontWeight GetWeight() const { return FWeight; }
  // Also sets or clears bold in Style (fwNone leaves it).
  void SetWeight(TSVGFontWeight Value);
  // Underline, strike-out or overline.
  bool IsDecorated() const;
  // "'Times New Roman', Arial": names with spaces single-quoted, joined by ", ".
  virtual std::string FamiliesToString() const;

  bool GetParentFamily() const { return IsInherited(ipFontFamily); }
  bool GetParentFontVariant() const { return IsInherited(ipFontVariant); }
  bool GetParentSize() const { return IsInherited(ipFontSize); }
  bool GetParentStyle() const { return IsInherited(ipFontStyle); }
  bool GetParentDecorated() const { return IsInherited(ipTextDecoration); }
  bool GetParentWeight() const { return IsInherited(ipFontWeight); }

  bool IsFamilyStored() const { return GetFamily() != TFont::DefaultFamily() && !GetParentFamily(); }
  bool IsFontVariantStored() const { return FFontVariant != fvNormal && !GetParentFontVariant(); }
  bool IsSizeStored() const { return GetSize() != TFont::DefaultSize() && !GetParentSize(); }
  bool IsWeightStored() const { return FWeight != fwNormal && !GetParentWeight(); }
  bool IsStyleStored() const { return !GetStyle().Empty() && !(GetParentStyle() && GetParentDecorated()); }

  TSVGIsInheritedEvent OnIsInherited;

 protected:
  void Changed() override;
  // The first available name of Families becomes Family.
  virtual void FamiliesChanged();
  bool IsInherited(TSVGStyleProperty P) const;

  TExtendedFontStyles FExtendStyles;
  TSVGUnit FSizePreferredUnit = suNone;
  std::unique_ptr<TStringList> FFamilies;
  TSVGFontVariant FFontVariant = fvNormal;
  TSVGFontWeight FWeight = fwNormal;
};

// ---------------------------------------------------------------------------------------------
// Set of presentation properties

class TSVGStylePropertiesSet : public TPersistent {
  OV_CLASS(TSVGStylePropertiesSet, TPersistent)

 public:
  TSVGStylePropertiesSet() = default;
  explicit TSVGStylePropertiesSet(TSVGStyleProperties AValue) : FValue(AValue) {}
  static void PublishProperties(TPropertyBuilder<TSVGStylePropertiesSet>& B);

  void Assign(const TPersistent* Source) override;
  TSVGStyleProperties GetValue() const { return FValue; }
  void SetValue(TSVGStyleProperties Value);
  // Membership by property index; indexes outside the enumeration read false.
  bool GetProperty(int Index) const;
  void SetProperty(int Index, bool Value);
  bool Contains(TSVGStyleProperty P) const { return FValue.Contains(P); }

  // "ipFill, ipStroke": member names in enumeration order.
  std::string ToString() const { return ToString(FValue); }
  static std::string ToString(TSVGStyleProperties Value);
  // Replaces the value by the names listed (comma separated); unknown names and ipNone are ignored.
  void FromString(std::string_view Value);

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();

  TSVGStyleProperties FValue;
};

// ---------------------------------------------------------------------------------------------
// Readers that fill the records

// stroke-dasharray with stroke-dashoffset, for the style cascade: the inherit flags are taken
// from and written back to Inherits.
// AllowZeros: SVG's rule, zero entries allowed while the sum is above 0.
void ParseDashArray(std::string_view DashText, std::string_view OffsetText, TSVGPen& Pen,
                    const TSVGUnitFactors& Factors, TSVGStylePropertiesSet& Inherits, bool AllowZeros = false);
// Inheritable text-decoration: underline, line-through, overline, blink; anything else clears.
void ParseTextDecoration(std::string_view Text, TSVGFont& Font, bool& IsInherited);
// Inheritable font-family list: names cut at commas (double quotes group), trimmed, unquoted.
void ParseFontFamilies(std::string_view Text, TStrings& Families, bool& IsInherited);
// The text of a CSS string ('...' or "...", backslash escapes undone) that is the whole of Text;
// false when Text is not one string.
bool ReadCSSString(std::string_view Text, std::string& Value);
// A family name as the list writes it: bare when it reads back as itself, else a quoted string.
std::string FormatFontFamily(std::string_view Name);

}  // namespace ov
