// Bidirectional reordering with ICU's implementation of the Unicode algorithm (UAX #9): Qt's
// own runs on the same library but keeps it behind its private text engine.

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <memory>

#include "platform/qt/graphics/QtFonts.h"

namespace ov {

TJoiningType UnicodeJoiningType(char32_t ch) {
  if (ch > 0x10FFFF) return jtNonJoining;
  switch (u_getIntPropertyValue(UChar32(ch), UCHAR_JOINING_TYPE)) {
    case U_JT_RIGHT_JOINING: return jtRight;
    case U_JT_LEFT_JOINING: return jtLeft;
    case U_JT_DUAL_JOINING: return jtDual;
    case U_JT_JOIN_CAUSING: return jtCausing;
    case U_JT_TRANSPARENT: return jtTransparent;
    default: return jtNonJoining;
  }
}

char32_t UnicodeBidiMirror(char32_t ch) {
  if (ch > 0x10FFFF) return ch;
  return char32_t(u_charMirror(UChar32(ch)));
}

bool ResolveBidi(const std::u32string& text, bool rightToLeft, std::vector<uint8_t>& levels, std::vector<int>& visual) {
  const size_t n = text.size();
  if (n == 0 || n > 1000000) return false;
  // UTF-16 for ICU, and the code point each unit belongs to.
  std::vector<UChar> units;
  std::vector<size_t> first(n);
  units.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    first[i] = units.size();
    const char32_t c = text[i] <= 0x10FFFF && !(text[i] >= 0xD800 && text[i] <= 0xDFFF) ? text[i] : 0xFFFD;
    if (c < 0x10000) {
      units.push_back(UChar(c));
    } else {
      units.push_back(UChar(U16_LEAD(c)));
      units.push_back(UChar(U16_TRAIL(c)));
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UBiDi, void (*)(UBiDi*)> bidi(ubidi_openSized(int32_t(units.size()), 0, &status), &ubidi_close);
  if (U_FAILURE(status) || !bidi) return false;
  ubidi_setPara(bidi.get(), units.data(), int32_t(units.size()), rightToLeft ? 1 : 0, nullptr, &status);
  if (U_FAILURE(status)) return false;
  const UBiDiLevel* unitLevels = ubidi_getLevels(bidi.get(), &status);
  if (U_FAILURE(status) || !unitLevels) return false;
  std::vector<UBiDiLevel> own(n);
  for (size_t i = 0; i < n; ++i) own[i] = unitLevels[first[i]];
  // The order of the code points (as the units of one code point stay together) from their
  // levels: rule L2 as ICU applies it.
  std::vector<int32_t> map(n);
  ubidi_reorderVisual(own.data(), int32_t(n), map.data());
  levels.assign(own.begin(), own.end());
  visual.assign(map.begin(), map.end());
  return true;
}

}  // namespace ov
