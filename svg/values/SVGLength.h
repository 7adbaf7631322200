#pragma once
// Lengths: a number in a unit (or a percentage) that turns itself into user-space pixels through
// two callbacks of its owner, one for the pixel size of each unit and one for the reference
// range of a percentage. Also the style-property lengths that may inherit from the parent
// element, the owning list of lengths, and the text readers and writers of lengths.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Events.h"
#include "platform/core/Object.h"
#include "svg/values/SVGNumbers.h"
#include "svg/values/SVGTypes.h"

namespace ov {

class TSVGLength;
class TSVGStylePropertyLength;

// Supplies the range a percentage maps into; clearing DoRange leaves the fraction unmapped.
using TSVGLengthRangeEvent = std::function<void(TSVGLength* Sender, float& Min, float& Max, bool& DoRange)>;
using TSVGLengthGetInheritedEvent = std::function<void(TSVGStylePropertyLength* Sender, bool& IsInherited)>;
using TSVGLengthSetInheritedEvent = std::function<void(TSVGStylePropertyLength* Sender, bool IsInherited)>;
using TSVGLengthParentEvent =
    std::function<void(TSVGStylePropertyLength* Sender, TSVGStylePropertyLength*& Parent)>;

class TSVGLength : public TPersistent {
  OV_CLASS(TSVGLength, TPersistent)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGLength>& B);
  TSVGLength() = default;
  TSVGLength(float aValue, bool aPercent, TSVGUnit vUnit);

  // The length in user units; a percentage is mapped through OnRange (0 to 1 without a handler).
  virtual float GetValue();
  // Stores x pixels in the current unit (same as SetPixels).
  virtual void SetValue(float x);
  virtual void Clear();
  // A copy of the values (not the events), of the same class.
  virtual std::unique_ptr<TSVGLength> Clone() const;
  virtual void Initialize(float aValue, bool aPercent, TSVGUnit vUnit);
  // The text form: FormatLength of the unit and of GetPercentValue(Min, Max).
  virtual std::string ToString(std::string_view FormatStr, float Min, float Max);
  void Assign(const TPersistent* Source) override;

  // The owner's factor table when OnUnitFactors is assigned, else the default table.
  virtual TSVGUnitFactors GetUnitFactors();

  float GetPixels();
  void SetPixels(float x) { SetValue(x); }
  // Min + (Max - Min) x raw for a percentage, the raw number otherwise.
  float GetPercentValue(float Min, float Max) const;
  // The same physical length expressed in unit u.
  float GetAsUnit(TSVGUnit u);
  // Sets unit and raw number at once (always notifies).
  void SetAsUnit(TSVGUnit u, float v);
  TSVGUnit GetaUnit() const { return FUnit; }
  // Changes the unit keeping the physical length.
  void SetaUnit(TSVGUnit u);
  float GetRaw() const { return FRaw; }
  void SetRaw(float v);
  bool GetIsPercent() const { return FIsPercent; }
  void SetIsPercent(bool v);
  bool GetDefaultIsPercent() const { return FDefaultIsPercent; }
  void SetDefaultIsPercent(bool v) { FDefaultIsPercent = v; }
  // The number the owner gives the length when it creates it (a marker's size of 3, say): the
  // binary form leaves out only that number, so that any other, zero included, reads back. It
  // belongs to the owner and is not copied by Assign.
  float GetDefaultRaw() const { return FDefaultRaw; }
  void SetDefaultRaw(float v) { FDefaultRaw = v; }

  // Stored rules of the streamed properties.
  bool IsUnitStored() const { return FUnit != suNone && FUnit != suPixels; }
  bool IsRawStored() const { return FRaw != FDefaultRaw; }
  bool IsIsPercentStored() const { return FIsPercent != FDefaultIsPercent; }

  TNotifyEvent OnChange;
  TSVGLengthRangeEvent OnRange;
  TSVGUnitFactorsEvent OnUnitFactors;

 protected:
  virtual void Changed();
  void CopyValuesTo(TSVGLength& Dest) const;

  bool FDefaultIsPercent = false;
  float FDefaultRaw = 0;
  float FRaw = 0;
  bool FIsPercent = false;
  TSVGUnit FUnit = suNone;
};

// A length that is also a presentation property and may take its value from the parent element.
// ParentValue is the "inherit" flag; GetParentLength answers the parent element's length of the
// same property (through OnGetParent), or nullptr.
class TSVGStylePropertyLength : public TSVGLength {
  OV_CLASS(TSVGStylePropertyLength, TSVGLength)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGStylePropertyLength>& B);
  TSVGStylePropertyLength() = default;
  explicit TSVGStylePropertyLength(TSVGStyleProperty aStyleProperty) : FStyleProperty(aStyleProperty) {}

  float GetValue() override;
  void SetValue(float x) override;
  void Clear() override;
  std::unique_ptr<TSVGLength> Clone() const override;
  void Assign(const TPersistent* Source) override;

  bool GetParentValue();
  void SetParentValue(bool v);
  virtual TSVGStylePropertyLength* GetParentLength();
  TSVGStyleProperty GetStyleProperty() const { return FStyleProperty; }
  void SetStyleProperty(TSVGStyleProperty p) { FStyleProperty = p; }

  TSVGLengthGetInheritedEvent OnGetInherited;
  TSVGLengthSetInheritedEvent OnSetInherited;
  TSVGLengthParentEvent OnGetParent;

 protected:
  void CopyStyleValuesTo(TSVGStylePropertyLength& Dest) const;

  TSVGStyleProperty FStyleProperty = ipNone;
  bool FInherited = false;
};

// kerning, letter-spacing and word-spacing: "auto" / "normal" means no explicit length.
class TSVGStylePropertyAutoLength : public TSVGStylePropertyLength {
  OV_CLASS(TSVGStylePropertyAutoLength, TSVGStylePropertyLength)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGStylePropertyAutoLength>& B);
  TSVGStylePropertyAutoLength() = default;
  explicit TSVGStylePropertyAutoLength(TSVGStyleProperty aStyleProperty)
      : TSVGStylePropertyLength(aStyleProperty) {}

  void Clear() override;
  std::unique_ptr<TSVGLength> Clone() const override;
  void Assign(const TPersistent* Source) override;

  // The parent's reading while inheriting, else the own flag.
  bool GetAutomatic();
  void SetAutomatic(bool v);

 protected:
  bool FAutomatic = true;
};

// baseline-shift: a keyword (baseline, sub, super) or a length / percentage.
class TSVGBaselineShiftLength : public TSVGStylePropertyLength {
  OV_CLASS(TSVGBaselineShiftLength, TSVGStylePropertyLength)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGBaselineShiftLength>& B);
  TSVGBaselineShiftLength() = default;
  explicit TSVGBaselineShiftLength(TSVGStyleProperty aStyleProperty) : TSVGStylePropertyLength(aStyleProperty) {}

  void Clear() override;
  std::unique_ptr<TSVGLength> Clone() const override;
  void Assign(const TPersistent* Source) override;

  TSVGBaselineShift GetShift();
  void SetShift(TSVGBaselineShift v);

 protected:
  TSVGBaselineShift FShift = bsBaseline;
};

// A list that owns its lengths.
class TSVGLengths {
 public:
  TSVGLengths() = default;
  TSVGLengths(const TSVGLengths&) = delete;
  TSVGLengths& operator=(const TSVGLengths&) = delete;

  int Count() const { return int(FItems.size()); }
  // Raises EListError "List index out of bounds (%d)" for a bad index.
  TSVGLength* GetItem(int Index) const;
  TSVGLength* operator[](int Index) const { return GetItem(Index); }
  TSVGLength* Add(std::unique_ptr<TSVGLength> Item);
  void Delete(int Index);
  void Clear() { FItems.clear(); }
  // Clones every item into Dest (emptied first), or into a new list when Dest is null.
  TSVGLengths* Clone(TSVGLengths* Dest) const;
  std::unique_ptr<TSVGLengths> Clone() const;

 private:
  std::vector<std::unique_ptr<TSVGLength>> FItems;
};

// ---------------------------------------------------------------------------------------------
// Text forms

// Reads "12", "12px", "1.5em", "50%" ... into Length (unit suffixes ignore case). An empty text
// changes nothing; a number that does not read keeps the previous length, re-expressed in the
// new unit. A percentage keeps its number as written (50 for "50%").
TSVGLength& ParseLength(std::string_view Text, TSVGLength& Length);
// ParseLength, then a percentage n becomes Min + (Max - Min) x n / 100.
TSVGLength& ParseLengthInRange(std::string_view Text, TSVGLength& Length, float Min, float Max);
// ParseLengthInRange after the inherit rule.
TSVGLength& ParseInheritableLength(std::string_view Text, TSVGLength& Length, bool& IsInherited, float Min,
                                   float Max);
// Reads the value list into Lengths: surplus lengths are deleted, missing ones appended.
void ParseLengthList(std::string_view Text, TSVGLengths& Lengths, float Min, float Max);
// A length straight into pixels with the given factors (no percentage mapping); Unit receives
// the detected unit, and a number that does not read gives Default.
float LengthToPixels(std::string_view Text, TSVGUnit& Unit, const TSVGUnitFactors& Factors, float Default);
// The unit of a length text and the length of its suffix (one-character texts have none).
TSVGUnit DetectLengthUnit(std::string_view Text, size_t& SuffixLength);

std::string FormatLengthValue(TSVGLength& Length, std::string_view FormatStr, float Min, float Max);
// Every item written on the 0 to 100 percentage scale, joined by Separator.
std::string FormatLengthList(const TSVGLengths& Lengths, std::string_view FormatStr, std::string_view Separator);

}  // namespace ov
