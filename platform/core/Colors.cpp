/*
 * Turns colour keywords into 32-bit ARGB values and back, and does arithmetic on such values
 * channel by channel. Both lookups share one constant table: name to colour bisects its sorted
 * part, colour to name walks it from the front. The arithmetic unpacks a colour into a
 * TAlphaColorRec, works on its bytes and packs a new value, so no state is kept and calls may come
 * in any order. Scaling by a float goes through ClampByte, while premultiplying, its reverse and
 * the luma use integer division with a rounding term.
 */
#include "platform/core/Colors.h"

#include <algorithm>
#include <cmath>

#include "platform/core/StrUtils.h"

namespace ov {

namespace {

// The SVG 1.1 colour keywords (https://www.w3.org/TR/SVG11/types.html#ColorKeywords) in strict
// alphabetical order, so lookups can bisect and the first of two equal values is the
// alphabetically first name. "null" follows, outside the sorted range.
constexpr TColorName kColorNames[] = {
    {"aliceblue", 0xFFF0F8FF},
    {"antiquewhite", 0xFFFAEBD7},
    {"aqua", 0xFF00FFFF},
    {"aquamarine", 0xFF7FFFD4},
    {"azure", 0xFFF0FFFF},
    {"beige", 0xFFF5F5DC},
    {"bisque", 0xFFFFE4C4},
    {"black", 0xFF000000},
    {"blanchedalmond", 0xFFFFEBCD},
    {"blue", 0xFF0000FF},
    {"blueviolet", 0xFF8A2BE2},
    {"brown", 0xFFA52A2A},
    {"burlywood", 0xFFDEB887},
    {"cadetblue", 0xFF5F9EA0},
    {"chartreuse", 0xFF7FFF00},
    {"chocolate", 0xFFD2691E},
    {"coral", 0xFFFF7F50},
    {"cornflowerblue", 0xFF6495ED},
    {"cornsilk", 0xFFFFF8DC},
    {"crimson", 0xFFDC143C},
    {"cyan", 0xFF00FFFF},
    {"darkblue", 0xFF00008B},
    {"darkcyan", 0xFF008B8B},
    {"darkgoldenrod", 0xFFB8860B},
    {"darkgray", 0xFFA9A9A9},
    {"darkgreen", 0xFF006400},
    {"darkgrey", 0xFFA9A9A9},
    {"darkkhaki", 0xFFBDB76B},
    {"darkmagenta", 0xFF8B008B},
    {"darkolivegreen", 0xFF556B2F},
    {"darkorange", 0xFFFF8C00},
    {"darkorchid", 0xFF9932CC},
    {"darkred", 0xFF8B0000},
    {"darksalmon", 0xFFE9967A},
    {"darkseagreen", 0xFF8FBC8F},
    {"darkslateblue", 0xFF483D8B},
    {"darkslategray", 0xFF2F4F4F},
    {"darkslategrey", 0xFF2F4F4F},
    {"darkturquoise", 0xFF00CED1},
    {"darkviolet", 0xFF9400D3},
    {"deeppink", 0xFFFF1493},
    {"deepskyblue", 0xFF00BFFF},
    {"dimgray", 0xFF696969},
    {"dimgrey", 0xFF696969},
    {"dodgerblue", 0xFF1E90FF},
    {"firebrick", 0xFFB22222},
    {"floralwhite", 0xFFFFFAF0},
    {"forestgreen", 0xFF228B22},
    {"fuchsia", 0xFFFF00FF},
    {"gainsboro", 0xFFDCDCDC},
    {"ghostwhite", 0xFFF8F8FF},
    {"gold", 0xFFFFD700},
    {"goldenrod", 0xFFDAA520},
    {"gray", 0xFF808080},
    {"green", 0xFF008000},
    {"greenyellow", 0xFFADFF2F},
    {"grey", 0xFF808080},
    {"honeydew", 0xFFF0FFF0},
    {"hotpink", 0xFFFF69B4},
    {"indianred", 0xFFCD5C5C},
    {"indigo", 0xFF4B0082},
    {"ivory", 0xFFFFFFF0},
    {"khaki", 0xFFF0E68C},
    {"lavender", 0xFFE6E6FA},
    {"lavenderblush", 0xFFFFF0F5},
    {"lawngreen", 0xFF7CFC00},
    {"lemonchiffon", 0xFFFFFACD},
    {"lightblue", 0xFFADD8E6},
    {"lightcoral", 0xFFF08080},
    {"lightcyan", 0xFFE0FFFF},
    {"lightgoldenrodyellow", 0xFFFAFAD2},
    {"lightgray", 0xFFD3D3D3},
    {"lightgreen", 0xFF90EE90},
    {"lightgrey", 0xFFD3D3D3},
    {"lightpink", 0xFFFFB6C1},
    {"lightsalmon", 0xFFFFA07A},
    {"lightseagreen", 0xFF20B2AA},
    {"lightskyblue", 0xFF87CEFA},
    {"lightslategray", 0xFF778899},
    {"lightslategrey", 0xFF778899},
    {"lightsteelblue", 0xFFB0C4DE},
    {"lightyellow", 0xFFFFFFE0},
    {"lime", 0xFF00FF00},
    {"limegreen", 0xFF32CD32},
    {"linen", 0xFFFAF0E6},
    {"magenta", 0xFFFF00FF},
    {"maroon", 0xFF800000},
    {"mediumaquamarine", 0xFF66CDAA},
    {"mediumblue", 0xFF0000CD},
    {"mediumorchid", 0xFFBA55D3},
    {"mediumpurple", 0xFF9370DB},
    {"mediumseagreen", 0xFF3CB371},
    {"mediumslateblue", 0xFF7B68EE},
    {"mediumspringgreen", 0xFF00FA9A},
    {"mediumturquoise", 0xFF48D1CC},
    {"mediumvioletred", 0xFFC71585},
    {"midnightblue", 0xFF191970},
    {"mintcream", 0xFFF5FFFA},
    {"mistyrose", 0xFFFFE4E1},
    {"moccasin", 0xFFFFE4B5},
    {"navajowhite", 0xFFFFDEAD},
    {"navy", 0xFF000080},
    {"oldlace", 0xFFFDF5E6},
    {"olive", 0xFF808000},
    {"olivedrab", 0xFF6B8E23},
    {"orange", 0xFFFFA500},
    {"orangered", 0xFFFF4500},
    {"orchid", 0xFFDA70D6},
    {"palegoldenrod", 0xFFEEE8AA},
    {"palegreen", 0xFF98FB98},
    {"paleturquoise", 0xFFAFEEEE},
    {"palevioletred", 0xFFDB7093},
    {"papayawhip", 0xFFFFEFD5},
    {"peachpuff", 0xFFFFDAB9},
    {"peru", 0xFFCD853F},
    {"pink", 0xFFFFC0CB},
    {"plum", 0xFFDDA0DD},
    {"powderblue", 0xFFB0E0E6},
    {"purple", 0xFF800080},
    {"red", 0xFFFF0000},
    {"rosybrown", 0xFFBC8F8F},
    {"royalblue", 0xFF4169E1},
    {"saddlebrown", 0xFF8B4513},
    {"salmon", 0xFFFA8072},
    {"sandybrown", 0xFFF4A460},
    {"seagreen", 0xFF2E8B57},
    {"seashell", 0xFFFFF5EE},
    {"sienna", 0xFFA0522D},
    {"silver", 0xFFC0C0C0},
    {"skyblue", 0xFF87CEEB},
    {"slateblue", 0xFF6A5ACD},
    {"slategray", 0xFF708090},
    {"slategrey", 0xFF708090},
    {"snow", 0xFFFFFAFA},
    {"springgreen", 0xFF00FF7F},
    {"steelblue", 0xFF4682B4},
    {"tan", 0xFFD2B48C},
    {"teal", 0xFF008080},
    {"thistle", 0xFFD8BFD8},
    {"tomato", 0xFFFF6347},
    {"turquoise", 0xFF40E0D0},
    {"violet", 0xFFEE82EE},
    {"wheat", 0xFFF5DEB3},
    {"white", 0xFFFFFFFF},
    {"whitesmoke", 0xFFF5F5F5},
    {"yellow", 0xFFFFFF00},
    {"yellowgreen", 0xFF9ACD32},
    {"null", 0x00000000},
};

// Leaves out the final "null" entry, which would break the ordering that the binary search depends
// on. A new keyword must go in at its alphabetical place, and the assertion below must be raised
// with it.
constexpr size_t kKeywordCount = std::size(kColorNames) - 1;
static_assert(kKeywordCount == 147);

uint8_t ClampByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f))); }

}  // namespace

// The span covers the whole table, "null" included, and stays valid for the life of the program
// because the table is static.
std::span<const TColorName> ColorNames() { return kColorNames; }

// Leaves color untouched when the name is unknown, so a caller can preset a default.
bool ColorFromName(std::string_view name, TAlphaColor& color) {
  const TColorName* first = kColorNames;
  const TColorName* last = kColorNames + kKeywordCount;
  // Finds the first entry not less than name, which need not be a match: "cyanish" lands on
  // "darkblue", and the SameText test below rejects it. The table order has to agree with the
  // order CompareText uses.
  const TColorName* it = std::lower_bound(first, last, name, [](const TColorName& entry, std::string_view key) {
    return CompareText(entry.Name, key) < 0;
  });
  if (it != last && SameText(it->Name, name)) {
    color = it->Color;
    return true;
  }
  // Needs its own test because the search range ends before this entry.
  if (SameText(name, "null")) {
    color = claNull;
    return true;
  }
  return false;
}

// Scans from the front because the table is sorted by name, not by value; that also makes the
// first of two equal colours win. Alpha takes part in the comparison, so half-transparent red,
// 0x80FF0000, gives an empty string.
std::string ColorToName(TAlphaColor color) {
  for (const TColorName& entry : kColorNames)
    if (entry.Color == color) return std::string(entry.Name);
  return {};
}

TAlphaColor MakeColor(TAlphaColor c, float opacity) {
  if (!(opacity < 1)) return c;  // also NaN: leave the colour alone
  // Red, green and blue survive at zero opacity, so the result is transparent but not necessarily
  // claNull.
  if (opacity <= 0) return SetAlpha(c, 0);
  // 0xFF336699 at opacity 0.5 gives 255 * 0.5 = 127.5, rounded to 128, hence 0x80336699.
  return SetAlpha(c, ClampByte(GetAlpha(c) * opacity));
}

// Alpha itself is kept. At alpha 0 the three channels come out as 0, so the original colour cannot
// be recovered from the result.
TAlphaColor PremultiplyAlpha(TAlphaColor c) {
  TAlphaColorRec r(c);
  if (r.A == 255) return c;
  // Adding 127 before dividing by 255 rounds to nearest: 200 at alpha 128 gives (25600 + 127) /
  // 255 = 100.
  auto mul = [&](uint8_t v) { return uint8_t((v * r.A + 127) / 255); };
  return TAlphaColorRec(r.A, mul(r.R), mul(r.G), mul(r.B)).Color();
}

// Reverses PremultiplyAlpha up to rounding: the 100 obtained from 200 at alpha 128 comes back as
// (25500 + 64) / 128 = 199. Repeated round trips can therefore lose precision.
TAlphaColor UnpremultiplyAlpha(TAlphaColor c) {
  TAlphaColorRec r(c);
  if (r.A == 255) return c;
  // Keeps the division below from dividing by zero.
  if (r.A == 0) return 0;
  // The cap matters for input that is not properly premultiplied, where a channel exceeds alpha:
  // 200 at alpha 100 works out to 510 and would wrap around in a byte without it.
  auto div = [&](uint8_t v) { return uint8_t(std::min(255, (v * 255 + r.A / 2) / r.A)); };
  return TAlphaColorRec(r.A, div(r.R), div(r.G), div(r.B)).Color();
}

// Ignores alpha. The added 500 rounds to nearest: pure red gives (76245 + 500) / 1000 = 76, and
// white gives exactly 255.
uint8_t Luminance(TAlphaColor c) {
  TAlphaColorRec r(c);
  // Integer weights summing to 1000 keep the result exact for greys.
  return uint8_t((299 * r.R + 587 * r.G + 114 * r.B + 500) / 1000);
}

// Opaque red, with a luma of 76 (0x4C), becomes 0xFF4C4C4C. A colour that is already grey comes
// back unchanged.
TAlphaColor Grayscale(TAlphaColor c) {
  uint8_t l = Luminance(c);
  return TAlphaColorRec(GetAlpha(c), l, l, l).Color();
}

// Values of t outside 0..1 are clamped, so the result does not run past either end; t = 0 gives
// from and t = 1 gives to exactly.
TAlphaColor InterpolateColor(TAlphaColor from, TAlphaColor to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  TAlphaColorRec a(from), b(to);
  // The subtraction is done in float because y may be less than x. From 200 to 100 at t = 0.25 the
  // channel is 200 - 25 = 175. Alpha is mixed like the others and does not weight them.
  auto mix = [&](uint8_t x, uint8_t y) { return ClampByte(float(x) + (float(y) - float(x)) * t); };
  return TAlphaColorRec(mix(a.A, b.A), mix(a.R, b.R), mix(a.G, b.G), mix(a.B, b.B)).Color();
}

}  // namespace ov
