#pragma once
// Colours: 32-bit ARGB with alpha in the top byte, the named cla... constants and the SVG 1.1
// colour keyword table (147 names plus "null").

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ov {

using TAlphaColor = uint32_t;

// Channel access to a TAlphaColor.
struct TAlphaColorRec {
  uint8_t A = 0, R = 0, G = 0, B = 0;

  constexpr TAlphaColorRec() = default;
  constexpr explicit TAlphaColorRec(TAlphaColor c)
      : A(uint8_t(c >> 24)), R(uint8_t(c >> 16)), G(uint8_t(c >> 8)), B(uint8_t(c)) {}
  constexpr TAlphaColorRec(uint8_t a, uint8_t r, uint8_t g, uint8_t b) : A(a), R(r), G(g), B(b) {}
  constexpr TAlphaColor Color() const {
    return (TAlphaColor(A) << 24) | (TAlphaColor(R) << 16) | (TAlphaColor(G) << 8) | TAlphaColor(B);
  }
  constexpr operator TAlphaColor() const { return Color(); }
};

constexpr uint8_t GetAlpha(TAlphaColor c) { return uint8_t(c >> 24); }
constexpr uint8_t GetRed(TAlphaColor c) { return uint8_t(c >> 16); }
constexpr uint8_t GetGreen(TAlphaColor c) { return uint8_t(c >> 8); }
constexpr uint8_t GetBlue(TAlphaColor c) { return uint8_t(c); }

constexpr TAlphaColor MakeColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return TAlphaColorRec(a, r, g, b).Color();
}
// c with its alpha multiplied by opacity (clamped to 0..1, rounded to nearest).
TAlphaColor MakeColor(TAlphaColor c, float opacity);
constexpr TAlphaColor SetAlpha(TAlphaColor c, uint8_t a) { return (c & 0x00FFFFFFu) | (TAlphaColor(a) << 24); }
// Colour channels multiplied by alpha (rounded), and back.
TAlphaColor PremultiplyAlpha(TAlphaColor c);
TAlphaColor UnpremultiplyAlpha(TAlphaColor c);
// Rec. 601 luma (0.299 R + 0.587 G + 0.114 B), rounded.
uint8_t Luminance(TAlphaColor c);
// The grey of the same luma, alpha kept.
TAlphaColor Grayscale(TAlphaColor c);
// Linear interpolation per channel, t in 0..1.
TAlphaColor InterpolateColor(TAlphaColor from, TAlphaColor to, float t);

// Named colours: the CSS colour of the same name, opaque.
inline constexpr TAlphaColor claNull = 0x00000000;
inline constexpr TAlphaColor claAqua = 0xFF00FFFF;
inline constexpr TAlphaColor claAquamarine = 0xFF7FFFD4;
inline constexpr TAlphaColor claAzure = 0xFFF0FFFF;
inline constexpr TAlphaColor claBlack = 0xFF000000;
inline constexpr TAlphaColor claBlanchedalmond = 0xFFFFEBCD;
inline constexpr TAlphaColor claBlue = 0xFF0000FF;
inline constexpr TAlphaColor claBlueviolet = 0xFF8A2BE2;
inline constexpr TAlphaColor claBurlywood = 0xFFDEB887;
inline constexpr TAlphaColor claChartreuse = 0xFF7FFF00;
inline constexpr TAlphaColor claCoral = 0xFFFF7F50;
inline constexpr TAlphaColor claCornflowerblue = 0xFF6495ED;
inline constexpr TAlphaColor claCrimson = 0xFFDC143C;
inline constexpr TAlphaColor claDarkcyan = 0xFF008B8B;
inline constexpr TAlphaColor claDarkgreen = 0xFF006400;
inline constexpr TAlphaColor claDarkmagenta = 0xFF8B008B;
inline constexpr TAlphaColor claDarkred = 0xFF8B0000;
inline constexpr TAlphaColor claDarkturquoise = 0xFF00CED1;
inline constexpr TAlphaColor claDarkviolet = 0xFF9400D3;
inline constexpr TAlphaColor claDeeppink = 0xFFFF1493;
inline constexpr TAlphaColor claFuchsia = 0xFFFF00FF;
inline constexpr TAlphaColor claGray = 0xFF808080;
inline constexpr TAlphaColor claGreen = 0xFF008000;
inline constexpr TAlphaColor claIndigo = 0xFF4B0082;
inline constexpr TAlphaColor claLavender = 0xFFE6E6FA;
inline constexpr TAlphaColor claLime = 0xFF00FF00;
inline constexpr TAlphaColor claLimegreen = 0xFF32CD32;
inline constexpr TAlphaColor claMaroon = 0xFF800000;
inline constexpr TAlphaColor claMediumvioletred = 0xFFC71585;
inline constexpr TAlphaColor claMidnightblue = 0xFF191970;
inline constexpr TAlphaColor claNavy = 0xFF000080;
inline constexpr TAlphaColor claOlive = 0xFF808000;
inline constexpr TAlphaColor claOrange = 0xFFFFA500;
inline constexpr TAlphaColor claPurple = 0xFF800080;
inline constexpr TAlphaColor claRed = 0xFFFF0000;
inline constexpr TAlphaColor claRoyalblue = 0xFF4169E1;
inline constexpr TAlphaColor claSeagreen = 0xFF2E8B57;
inline constexpr TAlphaColor claSeashell = 0xFFFFF5EE;
inline constexpr TAlphaColor claSilver = 0xFFC0C0C0;
inline constexpr TAlphaColor claSkyblue = 0xFF87CEEB;
inline constexpr TAlphaColor claSlateblue = 0xFF6A5ACD;
inline constexpr TAlphaColor claSlategray = 0xFF708090;
inline constexpr TAlphaColor claSpringgreen = 0xFF00FF7F;
inline constexpr TAlphaColor claSteelblue = 0xFF4682B4;
inline constexpr TAlphaColor claTeal = 0xFF008080;
inline constexpr TAlphaColor claTurquoise = 0xFF40E0D0;
inline constexpr TAlphaColor claViolet = 0xFFEE82EE;
inline constexpr TAlphaColor claWhite = 0xFFFFFFFF;
inline constexpr TAlphaColor claYellow = 0xFFFFFF00;

struct TColorName {
  std::string_view Name;  // lower case
  TAlphaColor Color;
};

// The 147 SVG 1.1 colour keywords (alphabetical, opaque) followed by "null" (0x00000000).
std::span<const TColorName> ColorNames();

// Case-insensitive keyword lookup (surrounding blanks are not trimmed).
bool ColorFromName(std::string_view name, TAlphaColor& color);
// The lower-case keyword of color (exact ARGB match, so only opaque colours and "null" for 0),
// or "" when there is none. Where two keywords share a value the alphabetically first one is
// returned: "aqua" (not cyan), "fuchsia" (not magenta) and the "gray" spellings (not "grey").
std::string ColorToName(TAlphaColor color);

}  // namespace ov
