/*
 * Turns the text of a filter list into items and runs the function items on an image held as
 * premultiplied floating-point pixels. Parsing takes one name with its parenthesised argument at a
 * time, hands the argument to a parser for lengths, amounts, angles or shadows, and gives up the
 * whole list as soon as one piece is refused. The parsed amounts stay in user units until the
 * function is applied, when the two scale factors turn blur sizes and offsets into pixels. Colour
 * functions all become a 4 by 5 matrix run over each pixel, while blur and drop shadow use the
 * Gaussian blur kernel. No state is kept between calls.
 */
#include "svg/document/SVGFilterFunctions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>

#include "platform/core/StrUtils.h"
#include "svg/document/SVGFilterKernels.h"
#include "svg/document/SVGFilters.h"
#include "svg/values/SVGColors.h"
#include "svg/values/SVGProperties.h"

namespace ov {

namespace {

bool IsSpace(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f'; }

// A number and the rest of the text after it (its unit).
bool SplitNumber(std::string_view Text, float& Value, std::string_view& Unit) {
  const char* first = Text.data();
  const char* last = Text.data() + Text.size();
  // from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
  if (first < last && *first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, last, Value);
  // from_chars also reads words such as "inf" and "nan", which the finite test turns away. Value
  // may already be overwritten when this returns false.
  if (ec != std::errc() || !std::isfinite(Value)) return false;
  Unit = std::string_view(ptr, size_t(last - ptr));
  return true;
}

// A length in user units (CSS pixels); no percentages or font-relative units.
bool ParseLength(std::string_view Text, float& Value) {
  std::string_view unit;
  if (!SplitNumber(Text, Value, unit)) return false;
  // The empty name lets a bare number count as pixels. Units are matched exactly, so "1in" gives
  // 96, while "1IN", "1em" and "50%" are refused.
  static constexpr std::pair<std::string_view, float> kUnits[] = {
      {"", 1}, {"px", 1}, {"mm", 96 / 25.4f}, {"cm", 96 / 2.54f}, {"in", 96}, {"pt", 96 / 72.0f}, {"pc", 16}};
  for (const auto& [name, factor] : kUnits)
    if (unit == name) {
      Value *= factor;
      return true;
    }
  return false;
}

// A number or percentage (0.5 or 50 %), not negative; Default when the text is empty.
bool ParseAmount(std::string_view Text, float Default, float& Value) {
  if (Text.empty()) {
    Value = Default;
    return true;
  }
  std::string_view unit;
  if (!SplitNumber(Text, Value, unit)) return false;
  // "50%" becomes 0.5 and a bare "0.5" stays as it is; any other unit is refused.
  if (unit == "%") Value /= 100;
  else if (!unit.empty()) return false;
  return Value >= 0;
}

bool ParseAngle(std::string_view Text, float& Degrees) {
  if (Text.empty()) {
    Degrees = 0;
    return true;
  }
  std::string_view unit;
  if (!SplitNumber(Text, Degrees, unit)) return false;
  // Everything is brought to degrees: "0.5turn" gives 180 and "100grad" gives 90.
  if (unit == "rad") Degrees *= 180 / 3.14159265358979f;
  else if (unit == "grad") Degrees *= 0.9f;
  else if (unit == "turn") Degrees *= 360;
  else if (unit.empty()) return Degrees == 0;  // only a zero angle may go without its unit
  else if (unit != "deg") return false;
  return true;
}

// The arguments split at white space outside parentheses (a colour may be "rgb(1, 2, 3)").
std::vector<std::string> Tokens(std::string_view Text) {
  std::vector<std::string> out;
  std::string current;
  int depth = 0;
  for (char c : Text) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    // White space inside parentheses is kept as part of the piece, so "2px 3px rgb(1, 2, 3)" gives
    // three pieces. Runs of spaces give no empty pieces.
    if (IsSpace(c) && depth == 0) {
      if (!current.empty()) out.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

// Accepts two or three lengths and at most one colour, told apart by trying each piece as a length
// first. F may be partly filled when this fails, so the caller must drop it. Without a colour, the
// colour fields keep the values F came with.
bool ParseDropShadow(std::string_view Args, TSVGFilterFunction& F) {
  std::vector<float> lengths;
  bool colour = false, colourAfter = false;
  const std::vector<std::string> tokens = Tokens(Args);
  for (size_t i = 0; i < tokens.size(); ++i) {
    float v = 0;
    if (ParseLength(tokens[i], v)) {
      // The lengths stand together; a colour comes before or after them.
      if (colourAfter) return false;
      lengths.push_back(v);
      continue;
    }
    if (colour) return false;
    // Remembers that the colour followed at least one length, which closes the run: "red 2px 3px"
    // and "2px 3px red" pass, but "2px red 3px" fails at its last piece.
    colourAfter = !lengths.empty();
    bool none = false, inherited = false;
    try {
      const std::string t = tokens[i];
      if (t == "currentColor") {
        F.CurrentColor = true;
      } else {
        // An unknown word answers the default: a value no colour text gives.
        constexpr TAlphaColor kUnknown = 0x00010203;
        F.Color = ParseColor(t, kUnknown, none, 0, inherited);
        // The marker colour coming back means the word was not recognised. None and inherited
        // values are refused too, since a shadow needs a definite colour.
        if (none || inherited || F.Color == kUnknown) return false;
        F.CurrentColor = false;
      }
    } catch (const std::exception&) {
      return false;
    }
    colour = true;
  }
  // The third length is the blur and may not be negative; the two offsets may.
  if (lengths.size() < 2 || lengths.size() > 3) return false;
  F.Dx = lengths[0];
  F.Dy = lengths[1];
  F.Amount = lengths.size() == 3 ? lengths[2] : 0;
  return F.Amount >= 0;
}

bool ParseFunction(std::string_view Name, std::string_view Args, TSVGFilterFunction& F) {
  using K = TSVGFilterFunction;
  if (Name == "blur") {
    F.Kind = K::ffBlur;
    // An empty argument leaves Amount at the value F was created with.
    if (Args.empty()) return true;
    return ParseLength(Args, F.Amount) && F.Amount >= 0;
  }
  if (Name == "drop-shadow") {
    F.Kind = K::ffDropShadow;
    return ParseDropShadow(Args, F);
  }
  if (Name == "hue-rotate") {
    F.Kind = K::ffHueRotate;
    return ParseAngle(Args, F.Amount);
  }
  static constexpr std::pair<std::string_view, TSVGFilterFunction::TKind> kAmounts[] = {
      {"grayscale", K::ffGrayscale}, {"sepia", K::ffSepia},           {"saturate", K::ffSaturate},
      {"invert", K::ffInvert},       {"opacity", K::ffOpacity},       {"brightness", K::ffBrightness},
      {"contrast", K::ffContrast}};
  for (const auto& [name, kind] : kAmounts)
    if (Name == name) {
      F.Kind = kind;
      // An empty argument means 1, the full effect for grayscale and no change for saturate.
      // Saturate, brightness and contrast may go above 1.
      if (!ParseAmount(Args, 1, F.Amount)) return false;
      // These four stop at 100 %.
      if (kind == K::ffGrayscale || kind == K::ffSepia || kind == K::ffInvert || kind == K::ffOpacity)
        F.Amount = std::min(F.Amount, 1.0f);
      return true;
    }
  return false;
}

// M holds four rows of five: the weights of red, green, blue and alpha, then a constant. The
// weights apply to plain colour, so each pixel is divided by its alpha first and multiplied by the
// new alpha afterwards. With a full invert, the stored pixel (0.25, 0, 0, 0.5) is read as (0.5, 0,
// 0), becomes (0.5, 1, 1) and is stored as (0.25, 0.5, 0.5, 0.5).
void ApplyMatrix(TFilterImage& Image, const std::array<float, 20>& M) {
  float* p = Image.Px.data();
  for (size_t i = 0, n = Image.Px.size(); i < n; i += 4, p += 4) {
    // A fully transparent pixel has no colour to recover, so it counts as black and the division
    // by zero is avoided.
    float c[4] = {0, 0, 0, p[3]};
    if (p[3] > 0)
      for (int k = 0; k < 3; ++k) c[k] = std::min(1.0f, p[k] / p[3]);
    float r[4];
    for (int row = 0; row < 4; ++row)
      r[row] = M[size_t(row) * 5] * c[0] + M[size_t(row) * 5 + 1] * c[1] + M[size_t(row) * 5 + 2] * c[2] +
               M[size_t(row) * 5 + 3] * c[3] + M[size_t(row) * 5 + 4];
    const float a = std::clamp(r[3], 0.0f, 1.0f);
    for (int k = 0; k < 3; ++k) p[k] = std::clamp(r[k], 0.0f, 1.0f) * a;
    p[3] = a;
  }
}

// S of 1 gives the identity and S of 0 gives three equal rows, so a grey. Each colour row adds up
// to 1 for any S, which leaves greys unchanged; keep that when touching the constants.
std::array<float, 20> SaturateMatrix(float S) {
  return {0.213f + 0.787f * S, 0.715f - 0.715f * S, 0.072f - 0.072f * S, 0, 0,
          0.213f - 0.213f * S, 0.715f + 0.285f * S, 0.072f - 0.072f * S, 0, 0,
          0.213f - 0.213f * S, 0.715f - 0.715f * S, 0.072f + 0.928f * S, 0, 0,
          0, 0, 0, 1, 0};
}

}  // namespace

std::optional<std::vector<TSVGFilterItem>> SVGParseFilterList(std::string_view Text) {
  std::vector<TSVGFilterItem> items;
  size_t i = 0;
  const size_t n = Text.size();
  while (true) {
    while (i < n && IsSpace(Text[i])) ++i;
    if (i >= n) break;
    size_t start = i;
    while (i < n && (std::isalnum(static_cast<unsigned char>(Text[i])) || Text[i] == '-' || Text[i] == '_')) ++i;
    const std::string_view name = Text.substr(start, i - start);
    // The parenthesis must follow the name directly. A bare word such as "none" is therefore
    // refused here and gives no list.
    if (name.empty() || i >= n || Text[i] != '(') return std::nullopt;
    const size_t close = Text.find(')', i);
    if (close == std::string_view::npos) return std::nullopt;
    // A colour argument may hold parentheses of its own: the function ends at the matching one.
    size_t end = i + 1;
    int depth = 1;
    for (; end < n && depth > 0; ++end) {
      if (Text[end] == '(') ++depth;
      if (Text[end] == ')') --depth;
    }
    if (depth != 0) return std::nullopt;
    // At this point end is one past the matching parenthesis. For "blur(2px)" i is 4 and end is 9,
    // so three characters from position 5 remain: "2px".
    const std::string_view inner = Text.substr(i + 1, end - 1 - (i + 1));
    TSVGFilterItem item;
    if (name == "url") {
      // The reference parser gets the whole text including "url(" and its closing parenthesis, not
      // just the inner part.
      item.Id = ParseLocalReference(Text.substr(start, end - start));
      if (item.Id.empty()) return std::nullopt;
    } else {
      item.IsFunction = true;
      if (!ParseFunction(name, Trim(inner), item.Function)) return std::nullopt;
    }
    items.push_back(item);
    i = end;
  }
  // Empty or blank text gives no list rather than an empty one.
  if (items.empty()) return std::nullopt;
  return items;
}

// How far the drawing can spread past its edges, in user units before scaling. A blur is counted
// as three deviations, and a shadow adds its larger offset: offsets 4 and -6 with blur 2 give 3 ×
// 2 + 6 = 12. Colour functions change pixels in place and need no margin.
float SVGFilterFunctionReach(const TSVGFilterFunction& F) {
  if (F.Kind == TSVGFilterFunction::ffBlur) return 3 * F.Amount;
  if (F.Kind == TSVGFilterFunction::ffDropShadow) return 3 * F.Amount + std::max(std::fabs(F.Dx), std::fabs(F.Dy));
  return 0;
}

void SVGApplyFilterFunction(TFilterImage& Image, const TSVGFilterFunction& F, float Sx, float Sy,
                            TAlphaColor CurrentColor) {
  using K = TSVGFilterFunction;
  const float a = F.Amount;
  switch (F.Kind) {
    case K::ffBlur:
      GaussianBlur(Image, a * Sx, a * Sy);
      return;
    case K::ffDropShadow: {
      TFilterImage shadow(Image.Width, Image.Height);
      // Held far beyond any image, so a huge offset cannot overflow.
      auto whole = [](double V) { return V == V ? int(std::clamp(std::round(V), -268435456.0, 268435456.0)) : 0; };
      // Offsets are rounded to whole pixels after scaling. Their limit of 2^28 also keeps the
      // subtractions in the loop below within int.
      const int dx = whole(double(F.Dx) * Sx), dy = whole(double(F.Dy) * Sy);
      for (int y = 0; y < Image.Height; ++y)
        for (int x = 0; x < Image.Width; ++x) {
          const int sx = x - dx, sy = y - dy;
          // Only alpha is copied, as the shadow takes its shape from the image and its colour from
          // F. Pixels whose source lies outside the image are left as created.
          if (sx >= 0 && sy >= 0 && sx < Image.Width && sy < Image.Height) shadow.At(x, y)[3] = Image.At(sx, sy)[3];
        }
      GaussianBlur(shadow, a * Sx, a * Sy, true);
      const TAlphaColor c = F.CurrentColor ? CurrentColor : F.Color;
      const float ca = float(c >> 24) / 255;
      const float rgb[3] = {float((c >> 16) & 0xFF) / 255, float((c >> 8) & 0xFF) / 255, float(c & 0xFF) / 255};
      for (size_t i = 0, n = Image.Px.size(); i < n; i += 4) {
        const float s = shadow.Px[i + 3] * ca;
        // The shadow goes under the image, so it shows only through what the image leaves open.
        // Image alpha 0.5 over shadow alpha 0.5 gives 0.5 + 0.5 × 0.5 = 0.75.
        const float k = 1 - Image.Px[i + 3];
        for (int ch = 0; ch < 3; ++ch) Image.Px[i + size_t(ch)] += rgb[ch] * s * k;
        Image.Px[i + 3] += s * k;
      }
      return;
    }
    case K::ffGrayscale:
      // Full grayscale is zero saturation, so the amount is turned round.
      ApplyMatrix(Image, SaturateMatrix(1 - a));
      return;
    case K::ffSaturate:
      ApplyMatrix(Image, SaturateMatrix(a));
      return;
    case K::ffSepia: {
      // b is the share of the original colour kept: 1 gives the identity, 0 the full sepia
      // weights.
      const float b = 1 - a;
      ApplyMatrix(Image, {0.393f + 0.607f * b, 0.769f - 0.769f * b, 0.189f - 0.189f * b, 0, 0,
                          0.349f - 0.349f * b, 0.686f + 0.314f * b, 0.168f - 0.168f * b, 0, 0,
                          0.272f - 0.272f * b, 0.534f - 0.534f * b, 0.131f + 0.869f * b, 0, 0,
                          0, 0, 0, 1, 0});
      return;
    }
    case K::ffHueRotate: {
      // The angle arrives in degrees. At 0 the matrix is the identity, and its colour rows add up
      // to 1 at every angle, so greys keep their value.
      const float r = a * 3.14159265358979f / 180, c = std::cos(r), s = std::sin(r);
      ApplyMatrix(Image, {0.213f + c * 0.787f - s * 0.213f, 0.715f - c * 0.715f - s * 0.715f,
                          0.072f - c * 0.072f + s * 0.928f, 0, 0,
                          0.213f - c * 0.213f + s * 0.143f, 0.715f + c * 0.285f + s * 0.140f,
                          0.072f - c * 0.072f - s * 0.283f, 0, 0,
                          0.213f - c * 0.213f - s * 0.787f, 0.715f - c * 0.715f + s * 0.715f,
                          0.072f + c * 0.928f + s * 0.072f, 0, 0,
                          0, 0, 0, 1, 0});
      return;
    }
    case K::ffInvert:
      // Maps each colour c to a + (1 - 2a)c: an amount of 1 turns 0.2 into 0.8, and 0.5 makes
      // everything mid grey.
      ApplyMatrix(Image, {1 - 2 * a, 0, 0, 0, a, 0, 1 - 2 * a, 0, 0, a, 0, 0, 1 - 2 * a, 0, a, 0, 0, 0, 1, 0});
      return;
    case K::ffOpacity:
      ApplyMatrix(Image, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, a, 0});
      return;
    case K::ffBrightness:
      ApplyMatrix(Image, {a, 0, 0, 0, 0, 0, a, 0, 0, 0, 0, 0, a, 0, 0, 0, 0, 0, 1, 0});
      return;
    case K::ffContrast: {
      // The offset keeps 0.5 fixed while other values move away from or towards it. An amount of 2
      // gives an offset of -0.5, so 0.75 becomes 1 and 0.5 stays.
      const float o = 0.5f - 0.5f * a;
      ApplyMatrix(Image, {a, 0, 0, 0, o, 0, a, 0, 0, o, 0, 0, a, 0, o, 0, 0, 0, 1, 0});
      return;
    }
  }
}

}  // namespace ov
