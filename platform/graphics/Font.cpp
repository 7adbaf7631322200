/*
 * Each setter first normalises its value, then compares it with the stored one, and calls Changed
 * only on a real difference. Assign does the same for all fields together, so copying a font
 * notifies at most once.
 */
#include "platform/graphics/Font.h"

#include <algorithm>
#include <cmath>

namespace ov {

TFont::TFont(const TFont& other) : TGraphicsObject(), FFamily(other.FFamily), FSize(other.FSize), FStyle(other.FStyle),
      FFontWeight(other.FFontWeight), FVariations(other.FVariations) {}

TFont& TFont::operator=(const TFont& other) {
  Assign(other);
  return *this;
}

void TFont::SetFamily(const std::string& family) {
  std::string f = family.empty() ? std::string(kDefaultFontFamily) : family;
  if (f == FFamily) return;
  FFamily = std::move(f);
  Changed();
}

void TFont::SetSize(float size) {
  // Written as a negated comparison so that NaN also falls back to the default; infinity is caught
  // by isfinite.
  if (!(size > 0) || !std::isfinite(size)) size = kDefaultFontSize;
  if (size == FSize) return;
  FSize = size;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == FStyle) return;
  FStyle = style;
  Changed();
}

void TFont::SetFontWeight(int weight) {
  // Clamping comes before the comparison, so setting 1200 on a font already at 1000 is no change.
  weight = std::clamp(weight, 1, 1000);
  if (weight == FFontWeight) return;
  FFontWeight = weight;
  Changed();
}

void TFont::SetVariations(const TFontVariations& variations) {
  if (variations == FVariations) return;
  FVariations = variations;
  Changed();
}

void TFont::Assign(const TFont& source) {
  if (&source == this) return;
  if (*this == source) return;
  FFamily = source.FFamily;
  FSize = source.FSize;
  FStyle = source.FStyle;
  FFontWeight = source.FFontWeight;
  FVariations = source.FVariations;
  Changed();
}

}  // namespace ov
