#include "svg/values/SVGColors.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
// Four and eight digits carry alpha last (CSS Color 4: "#0f88", "#00ff8880").
TAlphaColor ParseHexColor(std::string_view Text) {
  std::string digits;
  for (char c : Text.substr(1))
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        static_cast<unsigned char>(c) >= 0x80)
      digits += c;
  if (digits.size() == 3 || digits.size() == 4) {
    std::string doubled;
    for (char c : digits) doubled += {c, c};
    digits = doubled;
  }
  if (digits.empty() || digits.size() > 8) RaiseInteger(Text);
  uint32_t v = 0;
  for (char c : digits) {
    int d = HexDigit(c);
    if (d < 0) RaiseInteger(Text);
    v = (v << 4) | uint32_t(d);
  }
  if (digits.size() == 8) return (v >> 8) | (v << 24);
  return 0xFF000000u | (v & 0x00FFFFFFu);
}

uint8_t ClampChannel(double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); }

// The arguments of a colour function: the comma form "r, g, b[, a]", or the CSS Color 4 space
// form "r g b [/ a]". Pieces are trimmed; empty ones are kept so that "rgb(1,,3)" stays
// malformed.
struct TColorArgs {
  std::vector<std::string_view> Items;
  bool Commas = false;
  bool Slash = false;  // the space form named its alpha after "/"
};

TColorArgs SplitColorArgs(std::string_view Inside) {
  TColorArgs args;
  args.Commas = Inside.find(',') != std::string_view::npos;
  if (args.Commas) {
    size_t start = 0;
    while (true) {
      const size_t comma = Inside.find(',', start);
      args.Items.push_back(svgdetail::TrimBlank(Inside.substr(start, comma - start)));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    return args;
  }
  const size_t slash = Inside.find('/');
  args.Slash = slash != std::string_view::npos;
  ForEachValue(Inside.substr(0, slash), [&](std::string_view piece) { args.Items.push_back(piece); }, " \t\n\r");
  if (args.Slash) args.Items.push_back(svgdetail::TrimBlank(Inside.substr(slash + 1)));
  return args;
}

bool IsPercent(std::string_view Item) { return !Item.empty() && Item.back() == '%'; }

// A red, green or blue channel: a number rounded into 0..255, or a percentage of 255 truncated.
bool TryChannel(std::string_view Item, uint8_t& Channel) {
  float v = 0;
  if (IsPercent(Item)) {
    if (!TryParseSVGFloat(Item.substr(0, Item.size() - 1), v)) return false;
    Channel = ClampChannel(std::trunc(double(v) * 255.0 / 100.0));
  } else {
    if (!TryParseSVGFloat(Item, v)) return false;
    Channel = ClampChannel(std::nearbyint(double(v)));
  }
  return true;
}

// An alpha value: a number or a percentage, clamped to 0..1.
bool TryAlpha(std::string_view Item, uint8_t& Alpha) {
  float v = 0;
  const bool percent = IsPercent(Item);
  if (!TryParseSVGFloat(percent ? Item.substr(0, Item.size() - 1) : Item, v)) return false;
  if (percent) v /= 100;
  Alpha = uint8_t(std::nearbyint(std::clamp(double(v), 0.0, 1.0) * 255.0));
  return true;
}

// rgb() as SVG 1.1 has it: integers or percentages (mixed), missing components are 0, a fourth
// is ignored, anything that is not a number raises. Fractions are rounded (CSS Color 4); the
// space form may name an alpha after "/".
TAlphaColor ParseRGBColor(std::string_view Inside) {
  const TColorArgs args = SplitColorArgs(Inside);
  if (args.Items.empty()) RaiseInteger(Inside);
  uint8_t channel[3] = {0, 0, 0};
  for (size_t i = 0; i < 3 && i < args.Items.size(); ++i) {
    if (args.Slash && i == args.Items.size() - 1) break;
    if (!TryChannel(args.Items[i], channel[i])) RaiseInteger(args.Items[i]);
  }
  uint8_t alpha = 0xFF;
  if (args.Slash && args.Items.size() == 4 && !TryAlpha(args.Items[3], alpha)) RaiseInteger(args.Items[3]);
  return MakeColor(channel[0], channel[1], channel[2], alpha);
}

// rgba(), the CSS form with alpha: three channels of one kind (all numbers or all percentages)
// and an optional alpha. A malformed text is an invalid value: the caller's default.
bool TryRGBAColor(std::string_view Inside, TAlphaColor& Color) {
  const TColorArgs args = SplitColorArgs(Inside);
  const size_t n = args.Items.size();
  if (n < 3 || n > 4 || (args.Slash && n != 4) || (!args.Commas && !args.Slash && n == 4)) return false;
  if (args.Commas && (IsPercent(args.Items[0]) != IsPercent(args.Items[1]) ||
                      IsPercent(args.Items[0]) != IsPercent(args.Items[2])))
    return false;
  uint8_t channel[3], alpha = 0xFF;
  for (size_t i = 0; i < 3; ++i)
    if (!TryChannel(args.Items[i], channel[i])) return false;
  if (n == 4 && !TryAlpha(args.Items[3], alpha)) return false;
  Color = MakeColor(channel[0], channel[1], channel[2], alpha);
  return true;
}

// hsl() and hsla(): the hue in degrees wraps around, saturation and lightness are percentages
// clamped to 0..100 %, alpha optional. Converted as CSS Color 4 does.
bool TryHSLColor(std::string_view Inside, TAlphaColor& Color) {
  const TColorArgs args = SplitColorArgs(Inside);
  const size_t n = args.Items.size();
  if (n < 3 || n > 4 || (args.Slash && n != 4) || (!args.Commas && !args.Slash && n == 4)) return false;
  std::string_view hueText = args.Items[0];
  if (EndsText("deg", hueText)) hueText.remove_suffix(3);
  float hue = 0, sat = 0, light = 0;
  if (!TryParseSVGFloat(hueText, hue)) return false;
  auto fraction = [](std::string_view Item, float& Value) {
    if (IsPercent(Item)) Item.remove_suffix(1);
    if (!TryParseSVGFloat(Item, Value)) return false;
    Value = std::clamp(Value / 100.0f, 0.0f, 1.0f);
    return true;
  };
  if (!fraction(args.Items[1], sat) || !fraction(args.Items[2], light)) return false;
  uint8_t alpha = 0xFF;
  if (n == 4 && !TryAlpha(args.Items[3], alpha)) return false;
  double h = std::fmod(double(hue), 360.0);
  if (h < 0) h += 360;
  const double s = sat, l = light;
  auto channel = [&](double k0) {
    const double k = std::fmod(k0 + h / 30.0, 12.0);
    const double a = s * std::min(l, 1 - l);
    const double v = l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    return ClampChannel(std::nearbyint(v * 255.0));
  };
  Color = MakeColor(channel(0), channel(8), channel(4), alpha);
  return true;
}

// "name(...)" with the name compared ignoring case; Inside receives the text between.
bool IsFunction(std::string_view Text, std::string_view Name, std::string_view& Inside) {
  if (Text.size() < Name.size() + 2 || !StartsText(Name, Text) || Text[Name.size()] != '(' || Text.back() != ')')
    return false;
  Inside = Text.substr(Name.size() + 1, Text.size() - Name.size() - 2);
  return true;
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
  std::string_view inside;
  if (IsFunction(Text, "rgb", inside)) return ParseRGBColor(inside);
  TAlphaColor color = Default;
  if (IsFunction(Text, "rgba", inside)) return TryRGBAColor(inside, color) ? color : Default;
  if (IsFunction(Text, "hsl", inside) || IsFunction(Text, "hsla", inside))
    return TryHSLColor(inside, color) ? color : Default;
  if (SameText(Text, "transparent")) return 0;
  return ColorFromName(Text, color) ? color : Default;
}

bool SystemColorFromName(std::string_view Name, TAlphaColor& Color) {
  static constexpr std::pair<std::string_view, TAlphaColor> kSystem[] = {
      {"ActiveBorder", 0xFFC0C0C0},      {"ActiveCaption", 0xFF000080},       {"AppWorkspace", 0xFF808080},
      {"Background", 0xFF008080},        {"ButtonFace", 0xFFC0C0C0},          {"ButtonHighlight", 0xFFFFFFFF},
      {"ButtonShadow", 0xFF808080},      {"ButtonText", 0xFF000000},          {"CaptionText", 0xFFFFFFFF},
      {"GrayText", 0xFF808080},          {"Highlight", 0xFF000080},           {"HighlightText", 0xFFFFFFFF},
      {"InactiveBorder", 0xFFC0C0C0},    {"InactiveCaption", 0xFF808080},     {"InactiveCaptionText", 0xFFC0C0C0},
      {"InfoBackground", 0xFFFFFFE1},    {"InfoText", 0xFF000000},            {"Menu", 0xFFC0C0C0},
      {"MenuText", 0xFF000000},          {"Scrollbar", 0xFFC0C0C0},           {"ThreeDDarkShadow", 0xFF000000},
      {"ThreeDFace", 0xFFC0C0C0},        {"ThreeDHighlight", 0xFFFFFFFF},     {"ThreeDLightShadow", 0xFFDFDFDF},
      {"ThreeDShadow", 0xFF808080},      {"Window", 0xFFFFFFFF},              {"WindowFrame", 0xFF000000},
      {"WindowText", 0xFF000000},
  };
  const std::string_view name = svgdetail::TrimBlank(Name);
  for (const auto& [n, c] : kSystem)
    if (SameText(name, n)) {
      Color = c;
      return true;
    }
  return false;
}

bool IsHexColor(std::string_view Text) {
  if (Text.size() != 4 && Text.size() != 7) return false;
  if (Text[0] != '#') return false;
  return std::all_of(Text.begin() + 1, Text.end(), [](char c) { return HexDigit(c) >= 0; });
}

std::string FormatColor(TAlphaColor Color) {
  // A colour that is not opaque keeps its alpha as "#rrggbbaa", so that it reads back the same.
  const bool opaque = GetAlpha(Color) == 0xFF;
  if (opaque) {
    std::string name = ColorToName(Color);
    if (!name.empty()) return name;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string s = "#";
  for (int shift = 20; shift >= 0; shift -= 4) s += kHex[(Color >> shift) & 0xF];
  if (!opaque) {
    s += kHex[Color >> 28];
    s += kHex[(Color >> 24) & 0xF];
  }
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
