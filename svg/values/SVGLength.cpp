/*
 * A length is held as a raw number, a unit and a percent flag. It becomes pixels through the
 * factor of its unit, which the owner can adjust in OnUnitFactors, and a percentage is then placed
 * in the range OnRange gives. Style lengths add inheritance: reads climb the parents while the
 * inherited flag is set, and writing a different value ends it. The text functions split off the
 * unit suffix and store through the ordinary setters, so parsing notifies OnChange just as editing
 * does.
 */
#include "svg/values/SVGLength.h"

#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/StrUtils.h"

namespace ov {

// ---------------------------------------------------------------------------------------------
// TSVGLength

TSVGLength::TSVGLength(float aValue, bool aPercent, TSVGUnit vUnit)
    : FDefaultIsPercent(aPercent), FRaw(aValue), FIsPercent(aPercent), FUnit(vUnit) {}

// Pixels is derived from Raw and the unit, so it is not stored. Applied in this order, Raw has the
// last word on the number; setting the unit afterwards would rescale it.
void TSVGLength::PublishProperties(TPropertyBuilder<TSVGLength>& B) {
  B.Enum("aUnit", &TSVGLength::GetaUnit, &TSVGLength::SetaUnit)
      .Stored(&TSVGLength::IsUnitStored)
      .Float("Raw", &TSVGLength::GetRaw, [](TSVGLength& l, double v) { l.SetRaw(float(v)); })
      .Stored(&TSVGLength::IsRawStored)
      .Float("Pixels", [](const TSVGLength& l) { return const_cast<TSVGLength&>(l).GetPixels(); },
             [](TSVGLength& l, double v) { l.SetPixels(float(v)); })
      .Stored(false)
      .Bool("IsPercent", &TSVGLength::GetIsPercent, &TSVGLength::SetIsPercent)
      .Stored(&TSVGLength::IsIsPercentStored);
}

void TSVGLength::Changed() {
  if (OnChange) OnChange(this);
}

// Starts from the defaults on each call and lets the owner overwrite entries; nothing is cached,
// so results follow the owner's current state.
TSVGUnitFactors TSVGLength::GetUnitFactors() {
  TSVGUnitFactors f = SVGDefaultUnitFactors;
  if (OnUnitFactors) OnUnitFactors(this, f);
  return f;
}

float TSVGLength::GetPixels() { return GetUnitFactors()[FUnit] * FRaw; }

float TSVGLength::GetValue() {
  const float p = GetPixels();
  if (!FIsPercent) return p;
  float mn = 0, mx = 1;
  bool doRange = true;
  if (OnRange) OnRange(this, mn, mx, doRange);
  return doRange ? mn + (mx - mn) * p : p;
}

// The unit stays and the raw number moves: x = 10 with a factor of 2 stores 5.
void TSVGLength::SetValue(float x) {
  const float raw = x / GetUnitFactors()[FUnit];
  if (!std::isfinite(raw) || raw == FRaw) return;  // a zero factor or a non-finite x is ignored
  FRaw = raw;
  Changed();
}

// Uses the raw number without unit factors or OnRange: a percentage held as 0.25 gives 25 for the
// range 0 to 100.
float TSVGLength::GetPercentValue(float Min, float Max) const {
  return FIsPercent ? Min + (Max - Min) * FRaw : FRaw;
}

// Converts by way of pixels: raw 10 at factor 2 is 20 pixels, or 5 in a unit of factor 4. A zero
// target factor ends in the 0 fallback.
float TSVGLength::GetAsUnit(TSVGUnit u) {
  const TSVGUnitFactors f = GetUnitFactors();
  const float v = f[FUnit] * FRaw / f[u];
  return std::isfinite(v) ? v : 0.0f;
}

// Stores v without conversion and ties the percent flag to the unit. A non-finite v still changes
// the unit but keeps the old number.
void TSVGLength::SetAsUnit(TSVGUnit u, float v) {
  FUnit = u;
  if (std::isfinite(v)) FRaw = v;
  FIsPercent = u == suPercent;
  Changed();
}

// Keeps the pixel length and recomputes the number; GetAsUnit has to run before SetAsUnit replaces
// FUnit.
void TSVGLength::SetaUnit(TSVGUnit u) {
  if (u != FUnit) SetAsUnit(u, GetAsUnit(u));
}

void TSVGLength::SetRaw(float v) {
  if (v == FRaw || !std::isfinite(v)) return;
  FRaw = v;
  Changed();
}

void TSVGLength::SetIsPercent(bool v) {
  if (v == FIsPercent) return;
  FIsPercent = v;
  Changed();
}

// The percent flag returns to its default, not to false, so it can be set while the unit is
// suNone.
void TSVGLength::Clear() {
  FRaw = 0;
  FIsPercent = FDefaultIsPercent;
  FUnit = suNone;
  Changed();
}

// Writes the fields directly: Dest is not notified and keeps its own callbacks.
void TSVGLength::CopyValuesTo(TSVGLength& Dest) const {
  Dest.FRaw = FRaw;
  Dest.FIsPercent = FIsPercent;
  Dest.FDefaultIsPercent = FDefaultIsPercent;
  Dest.FUnit = FUnit;
}

std::unique_ptr<TSVGLength> TSVGLength::Clone() const {
  auto c = std::make_unique<TSVGLength>();
  CopyValuesTo(*c);
  return c;
}

// Also replaces the percent default that Clear goes back to.
void TSVGLength::Initialize(float aValue, bool aPercent, TSVGUnit vUnit) {
  FRaw = std::isfinite(aValue) ? aValue : 0.0f;
  FIsPercent = aPercent;
  FDefaultIsPercent = aPercent;
  FUnit = vUnit;
  Changed();
}

void TSVGLength::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGLength*>(Source)) {
    src->CopyValuesTo(*this);
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

std::string TSVGLength::ToString(std::string_view FormatStr, float Min, float Max) {
  return FormatLength(FUnit, FormatStr, GetPercentValue(Min, Max));
}

// ---------------------------------------------------------------------------------------------
// TSVGStylePropertyLength

void TSVGStylePropertyLength::PublishProperties(TPropertyBuilder<TSVGStylePropertyLength>& B) {
  // The getters consult the owner's callbacks, hence not const.
  B.Bool("ParentValue",
         [](const TSVGStylePropertyLength& l) { return const_cast<TSVGStylePropertyLength&>(l).GetParentValue(); },
         &TSVGStylePropertyLength::SetParentValue)
      .Stored(false)
      .Enum("StyleProperty", &TSVGStylePropertyLength::GetStyleProperty, &TSVGStylePropertyLength::SetStyleProperty);
}

// With both callbacks set, the owner's answer can overwrite FInherited, so even a read may change
// the field. Otherwise the stored flag counts.
bool TSVGStylePropertyLength::GetParentValue() {
  if (OnGetInherited && OnGetParent) OnGetInherited(this, FInherited);
  return FInherited;
}

void TSVGStylePropertyLength::SetParentValue(bool v) {
  if (v == GetParentValue()) return;
  FInherited = v;
  // The owner is told before Changed, so OnChange listeners find it already informed.
  if (OnSetInherited) OnSetInherited(this, v);
  Changed();
}

// A length named as its own parent counts as having none; GetValue would otherwise call itself
// without end.
TSVGStylePropertyLength* TSVGStylePropertyLength::GetParentLength() {
  TSVGStylePropertyLength* parent = nullptr;
  if (OnGetParent) OnGetParent(this, parent);
  return parent == this ? nullptr : parent;
}

float TSVGStylePropertyLength::GetValue() {
  if (GetParentValue())
    if (TSVGStylePropertyLength* parent = GetParentLength()) return parent->GetValue();
  return TSVGLength::GetValue();
}

void TSVGStylePropertyLength::SetValue(float x) {
  // Writing a value always ends inheritance when it differs from what was read, even if the
  // number equals the element's own (hidden) raw number.
  if (x != FRaw || (GetParentValue() && x != GetValue())) {
    // With a hidden raw 5 and an inherited 12, writing 5 gets here by the second condition. Ending
    // inheritance is what makes the 5 visible, since at a factor of 1 the base SetValue sees no
    // change.
    SetParentValue(false);
    TSVGLength::SetValue(x);
  }
}

void TSVGStylePropertyLength::Clear() {
  TSVGLength::Clear();
  SetParentValue(false);
}

// Copies the stored flag without asking the source's owner, whereas Assign asks through
// GetParentValue and leaves the style property alone.
void TSVGStylePropertyLength::CopyStyleValuesTo(TSVGStylePropertyLength& Dest) const {
  CopyValuesTo(Dest);
  Dest.FStyleProperty = FStyleProperty;
  Dest.FInherited = FInherited;
}

std::unique_ptr<TSVGLength> TSVGStylePropertyLength::Clone() const {
  auto c = std::make_unique<TSVGStylePropertyLength>(FStyleProperty);
  CopyStyleValuesTo(*c);
  return c;
}

void TSVGStylePropertyLength::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGStylePropertyLength*>(Source))
    SetParentValue(const_cast<TSVGStylePropertyLength*>(src)->GetParentValue());
  TSVGLength::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// TSVGStylePropertyAutoLength

void TSVGStylePropertyAutoLength::PublishProperties(TPropertyBuilder<TSVGStylePropertyAutoLength>& B) {
  B.Bool("Automatic",
         [](const TSVGStylePropertyAutoLength& l) { return const_cast<TSVGStylePropertyAutoLength&>(l).GetAutomatic(); },
         &TSVGStylePropertyAutoLength::SetAutomatic, true);
}

// An inherited flag counts only if the parent is an auto length too; otherwise the own flag
// answers.
bool TSVGStylePropertyAutoLength::GetAutomatic() {
  if (GetParentValue())
    if (auto* parent = dynamic_cast<TSVGStylePropertyAutoLength*>(GetParentLength())) return parent->GetAutomatic();
  return FAutomatic;
}

void TSVGStylePropertyAutoLength::SetAutomatic(bool v) {
  if (v != FAutomatic || (GetParentValue() && v != GetAutomatic())) {
    // Stored before inheritance ends, because SetParentValue can notify and listeners should then
    // read the new flag.
    FAutomatic = v;
    SetParentValue(false);
    Changed();
  }
}

void TSVGStylePropertyAutoLength::Clear() {
  // Set ahead of the base Clear, whose notification would otherwise show the old flag.
  FAutomatic = true;
  TSVGStylePropertyLength::Clear();
}

std::unique_ptr<TSVGLength> TSVGStylePropertyAutoLength::Clone() const {
  auto c = std::make_unique<TSVGStylePropertyAutoLength>(FStyleProperty);
  CopyStyleValuesTo(*c);
  c->FAutomatic = FAutomatic;
  return c;
}

void TSVGStylePropertyAutoLength::Assign(const TPersistent* Source) {
  // Takes the source's own flag, not the one it inherits; the base Assign carries over the
  // inheritance.
  if (auto* src = dynamic_cast<const TSVGStylePropertyAutoLength*>(Source)) FAutomatic = src->FAutomatic;
  TSVGStylePropertyLength::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// TSVGBaselineShiftLength

void TSVGBaselineShiftLength::PublishProperties(TPropertyBuilder<TSVGBaselineShiftLength>& B) {
  B.Enum("Shift", [](const TSVGBaselineShiftLength& l) { return const_cast<TSVGBaselineShiftLength&>(l).GetShift(); },
         &TSVGBaselineShiftLength::SetShift, bsBaseline);
}

TSVGBaselineShift TSVGBaselineShiftLength::GetShift() {
  if (GetParentValue())
    if (auto* parent = dynamic_cast<TSVGBaselineShiftLength*>(GetParentLength())) return parent->GetShift();
  return FShift;
}

void TSVGBaselineShiftLength::SetShift(TSVGBaselineShift v) {
  // The second condition catches a keyword equal to the hidden own one but different from the
  // inherited one.
  if (v != FShift || (GetParentValue() && v != GetShift())) {
    FShift = v;
    SetParentValue(false);
    Changed();
  }
}

void TSVGBaselineShiftLength::Clear() {
  FShift = bsBaseline;
  TSVGStylePropertyLength::Clear();
}

std::unique_ptr<TSVGLength> TSVGBaselineShiftLength::Clone() const {
  auto c = std::make_unique<TSVGBaselineShiftLength>(FStyleProperty);
  CopyStyleValuesTo(*c);
  c->FShift = FShift;
  return c;
}

void TSVGBaselineShiftLength::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGBaselineShiftLength*>(Source)) FShift = src->FShift;
  TSVGStylePropertyLength::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// TSVGLengths

TSVGLength* TSVGLengths::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FItems[size_t(Index)].get();
}

// The list owns the item; the returned pointer stays valid while the list grows, until the item is
// removed.
TSVGLength* TSVGLengths::Add(std::unique_ptr<TSVGLength> Item) {
  FItems.push_back(std::move(Item));
  return FItems.back().get();
}

void TSVGLengths::Delete(int Index) {
  // Called for its bounds check, since erasing at a bad index is undefined.
  GetItem(Index);
  FItems.erase(FItems.begin() + Index);
}

TSVGLengths* TSVGLengths::Clone(TSVGLengths* Dest) const {
  // Clear would empty the source before the loop could copy it.
  if (Dest == this) return Dest;
  // The caller owns this new list, as the overload below does with a unique_ptr.
  if (!Dest) Dest = new TSVGLengths();
  Dest->Clear();
  for (const auto& item : FItems) Dest->Add(item->Clone());
  return Dest;
}

std::unique_ptr<TSVGLengths> TSVGLengths::Clone() const { return std::unique_ptr<TSVGLengths>(Clone(nullptr)); }

// ---------------------------------------------------------------------------------------------
// Text forms

TSVGUnit DetectLengthUnit(std::string_view Text, size_t& SuffixLength) {
  // SuffixLength is set on every path, so callers can cut the number off with it: "12%" gives 1. A
  // lone "%" is too short to carry a unit and counts as suNone.
  static constexpr TSVGUnit kTwoLetter[] = {suPixels,      suPoints, suPicas,     suMillimeters,
                                            suCentimeters, suInches, suFontSize, suFontXHeight};
  if (Text.size() > 1) {
    std::string_view tail = Text.substr(Text.size() - 2);
    for (TSVGUnit u : kTwoLetter)
      if (SameText(tail, SVGUnitSuffixes[u])) {
        SuffixLength = 2;
        return u;
      }
    if (Text.back() == '%') {
      SuffixLength = 1;
      return suPercent;
    }
  }
  SuffixLength = 0;
  return suNone;
}

TSVGLength& ParseLength(std::string_view Text, TSVGLength& Length) {
  Text = svgdetail::TrimBlank(Text);
  if (Text.empty()) return Length;
  size_t suffix;
  const TSVGUnit unit = DetectLengthUnit(Text, suffix);
  // Comes before SetRaw because it rescales the old number, which the parsed one then replaces. If
  // no number can be read, the rescaled one stays.
  Length.SetaUnit(unit);
  float v;
  if (TryParseSVGNumber(Text.substr(0, Text.size() - suffix), v)) Length.SetRaw(v);
  // Needed because SetaUnit leaves the flag alone when the unit is unchanged.
  Length.SetIsPercent(unit == suPercent);
  return Length;
}

// For "25%" in the range 10 to 50, ParseLength stores 25, which is then replaced by 10 + 40 * 25 /
// 100 = 20.
TSVGLength& ParseLengthInRange(std::string_view Text, TSVGLength& Length, float Min, float Max) {
  ParseLength(Text, Length);
  Text = svgdetail::TrimBlank(Text);
  float n;
  // Blank text leaves the earlier unit, possibly suPercent, so emptiness is tested before the last
  // character is cut off.
  if (Length.GetaUnit() == suPercent && !Text.empty() && TryParseSVGNumber(Text.substr(0, Text.size() - 1), n))
    Length.SetRaw(Min + (Max - Min) * n / 100);
  return Length;
}

TSVGLength& ParseInheritableLength(std::string_view Text, TSVGLength& Length, bool& IsInherited, float Min,
                                   float Max) {
  if (CheckInherit(Text, IsInherited)) ParseLengthInRange(Text, Length, Min, Max);
  return Length;
}

void ParseLengthList(std::string_view Text, TSVGLengths& Lengths, float Min, float Max) {
  std::vector<std::string_view> items;
  ForEachValue(Text, [&](std::string_view piece) { items.push_back(piece); });
  while (Lengths.Count() > int(items.size())) Lengths.Delete(Lengths.Count() - 1);
  // Existing lengths are reused in place, so a piece without a readable number keeps the previous
  // one, converted to the detected unit.
  for (size_t i = 0; i < items.size(); ++i) {
    TSVGLength* item =
        int(i) < Lengths.Count() ? Lengths[int(i)] : Lengths.Add(std::make_unique<TSVGLength>(0.0f, false, suNone));
    ParseLengthInRange(items[i], *item, Min, Max);
  }
}

// Unit is set even when Default is returned for an unreadable number or an overflow.
float LengthToPixels(std::string_view Text, TSVGUnit& Unit, const TSVGUnitFactors& Factors, float Default) {
  Text = svgdetail::TrimBlank(Text);
  size_t suffix;
  Unit = DetectLengthUnit(Text, suffix);
  float v;
  if (!TryParseSVGNumber(Text.substr(0, Text.size() - suffix), v)) return Default;
  const float px = v * Factors[Unit];
  return std::isfinite(px) ? px : Default;
}

std::string FormatLengthValue(TSVGLength& Length, std::string_view FormatStr, float Min, float Max) {
  return FormatLength(Length.GetaUnit(), FormatStr, Length.GetPercentValue(Min, Max));
}

std::string FormatLengthList(const TSVGLengths& Lengths, std::string_view FormatStr, std::string_view Separator) {
  std::string s;
  for (int i = 0; i < Lengths.Count(); ++i) {
    if (i) s += Separator;
    // The range 0 to 100 turns a percentage held as 0.5 into 50; other units ignore it.
    s += FormatLengthValue(*Lengths[i], FormatStr, 0, 100);
  }
  return s;
}

}  // namespace ov
