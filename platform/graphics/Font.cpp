#include "platform/graphics/Font.h"

#include <cmath>

namespace ov {

TFont::TFont(const TFont& other) : TGraphicsObject(), FFamily(other.FFamily), FSize(other.FSize), FStyle(other.FStyle) {}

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

void TFont::Assign(const TFont& source) {
  if (&source == this) return;
  if (*this == source) return;
  FFamily = source.FFamily;
  FSize = source.FSize;
  FStyle = source.FStyle;
  Changed();
}

}  // namespace ov
