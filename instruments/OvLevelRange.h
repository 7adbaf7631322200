#pragma once
// What the range instruments (the batteries, the thermometer, the speedometer) share: the
// Min/Max/Value writers' bookkeeping and the lookup of elements a template must have.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Exceptions.h"
#include "svg/document/SVGDocument.h"

namespace ov::level {

// Non-finite numbers never get past a writer: the previous state stays.
inline bool Finite(double Value) { return std::isfinite(Value); }

// Min := X: a Max below X moves to X + 1 and a Value below X is pulled up. False when nothing
// changes (X is not finite or already Min).
inline bool WriteMin(float& Min, float& Max, float& Value, float X) {
  if (!Finite(X) || X == Min) return false;
  if (X > Max) Max = X + 1;
  if (X > Value) Value = X;
  Min = X;
  return true;
}

// Max := X, the mirror image of WriteMin.
inline bool WriteMax(float& Min, float& Max, float& Value, float X) {
  if (!Finite(X) || X == Max) return false;
  if (X < Min) Min = X - 1;
  if (X < Value) Value = X;
  Max = X;
  return true;
}

// Value clamped to Low..High (Low <= High).
inline float Clamp(float Value, float Low, float High) { return std::max(Low, std::min(Value, High)); }

// Value := X clamped to Low..High. False when nothing changes (X is not finite or already Value).
inline bool WriteValue(float& Value, float X, float Low, float High) {
  if (!Finite(X) || X == Value) return false;
  Value = Clamp(X, Low, High);
  return true;
}

// The part of Low..High that Value stands at, or NAN for a range without width (Max equal to
// Min) or one too wide to compute: callers then leave the column where it is.
inline double Fraction(double Value, double Low, double High) {
  const double Range = High - Low;
  if (!(Range > 0) || !Finite(Range)) return NAN;
  const double F = (Value - Low) / Range;
  return Finite(F) ? std::clamp(F, 0.0, 1.0) : NAN;
}

// An element the family cannot work without: a missing id raises the id table's EListError
// "Item not found", an element of another class EInvalidCast.
template <class T>
T& Required(const TSVGDocument& Doc, const std::string& Id) {
  TSVGElement* Found = Doc.GetAllItems().Get(Id);
  if (!Found) throw EListError("Item not found");
  return Found->As<T>();
}

}  // namespace ov::level
