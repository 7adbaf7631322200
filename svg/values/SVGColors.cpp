#include "svg/values/SVGColors.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/StrUtils.h"
#include "svg/values/SVGNumbers.h"

namespace ov {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void RaiseInteger(std::string_view Text) {
  throw EConversionError(Format("'%s' is not a valid integer value", Text));
}

// "#..." keeps the letters and digits in order; three of them are doubled ("#0f8" = "#00ff88").
TAlphaColor ParseHexColor(std::string_view Text) {
  std::string digits;
  for (char c : Text.substr(1))
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        static_cast<unsigned char>(c) >= 0x80)
      digits += c;
  if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
  if (digits.empty() || digits.size() > 8) RaiseInteger(Text);
  uint32_t v = 0;
  for (char c : digits) {
    int d = HexDigit(c);
    if (d < 0) RaiseInteger(Text);
    v = (v << 4) | uint32_t(d);
  }
  return 0xFF000000u | (v & 0x00FFFFFFu);
}

uint8_t ClampChannel(double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); }

// The inside of "rgb(...)": integers, or percentages of 255 (truncated).
TAlphaColor ParseRGBColor(std::string_view Inside) {
  uint8_t channel[3] = {0, 0, 0};
  size_t start = 0;
  for (int i = 0; i < 3 && start <= Inside.size(); ++i) {
    size_t comma = Inside.find(',', start);
    if (comma == std::string_view::npos) comma = Inside.size();
    std::string_view part = svgdetail::TrimBlank(Inside.substr(start, comma - start));
    if (!part.empty() && part.back() == '%') {
      double p = ParseSVGFloat(part.substr(0, part.size() - 1));
      channel[i] = ClampChannel(std::trunc(p * 255.0 / 100.0));
    } else {
      int64_t v = 0;
      if (!TryStrToInt64(part, v)) RaiseInteger(part);
      channel[i] = ClampChannel(double(std::clamp<int64_t>(v, -1, 256)));
    }
    start = comma + 1;
  }
  return MakeColor(channel[0], channel[1], channel[2]);
}

}  // namespace

TAlphaColor ParseColor(std::string_view Text, TAlphaColor Default, bool& IsNone, TAlphaColor CurrentColor,
                       bool& IsInherited) {
  Text = svgdetail::TrimBlank(Text);
  IsNone = IsNone || Text == "none";
  const bool parse = CheckInherit(Text, IsInherited);
  if (Text == "currentColor") return CurrentColor;
  if (!parse || Text == "none") return Default;
  IsNone = false;
  if (Text[0] == '#') return ParseHexColor(Text);
  if (StartsText("rgb(", Text) && Text.back() == ')') return ParseRGBColor(Text.substr(4, Text.size() - 5));
  TAlphaColor named;
  return ColorFromName(Text, named) ? named : Default;
}

bool IsHexColor(std::string_view Text) {
  if (Text.size() != 4 && Text.size() != 7) return false;
  if (Text[0] != '#') return false;
  return std::all_of(Text.begin() + 1, Text.end(), [](char c) { return HexDigit(c) >= 0; });
}

std::string FormatColor(TAlphaColor Color) {
  if (Color == 0) return "#000000";
  std::string name = ColorToName(Color);
  if (!name.empty()) return name;
  static const char kHex[] = "0123456789abcdef";
  std::string s = "#";
  for (int shift = 20; shift >= 0; shift -= 4) s += kHex[(Color >> shift) & 0xF];
  return s;
}

TAlphaColor ColorWithOpacity(TAlphaColor Color, float Opacity) {
  if (!(Opacity > 0)) Opacity = 0;  // also NaN
  if (Opacity > 1) Opacity = 1;
  return SetAlpha(Color, uint8_t(std::nearbyint(Opacity * 255.0f)));
}

TAlphaColor GrayscaleColor(TAlphaColor Color) {
  double y = 0.56 * GetRed(Color) + 0.33 * GetGreen(Color) + 0.11 * GetBlue(Color);
  uint8_t g = ClampChannel(std::nearbyint(y));
  return MakeColor(g, g, g, GetAlpha(Color));
}

}  // namespace ov
