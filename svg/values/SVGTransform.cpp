/*
 * Turns SVG and CSS transform text into matrices, resolves a transform origin to a point, and
 * writes a matrix back as text. Both list readers cut the text into name(arguments) pieces and
 * multiply each new matrix on the left of the running result, because points are row vectors. The
 * CSS path first brings arguments to degrees and px, then hands the names it does not build itself
 * to the SVG function reader. The SVG path throws ESVGException on a bad function, while the CSS
 * and origin readers return false and leave their output parameter untouched.
 */
#include "svg/values/SVGTransform.h"

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "svg/values/SVGLength.h"
#include "svg/values/SVGNumbers.h"

namespace ov {
namespace {

// Spaces, control characters and commas around a transform name.
std::string_view TrimName(std::string_view s) {
  // The cast keeps bytes from 0x80 up out of the junk range where char is signed. Commas count
  // because in "translate(1), scale(2)" the second name arrives as ", scale".
  auto junk = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == ','; };
  size_t b = 0, e = s.size();
  while (b < e && junk(s[b])) ++b;
  while (e > b && junk(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool IsFinite(const TMatrix& m) {
  return std::isfinite(m.m11) && std::isfinite(m.m12) && std::isfinite(m.m13) && std::isfinite(m.m21) &&
         std::isfinite(m.m22) && std::isfinite(m.m23) && std::isfinite(m.m31) && std::isfinite(m.m32) &&
         std::isfinite(m.m33);
}

// [[noreturn]] lets callers end a branch with this call and no return value.
[[noreturn]] void RaiseCount(const char* Word, std::string_view Args) {
  throw ESVGException(Format("Invalid %s transformation matrix: %s", Word, Args));
}

constexpr double kDegToRad = std::numbers::pi / 180.0;

TMatrix OneTransform(std::string_view Name, std::string_view Args) {
  // Entries from n on stay uninitialised, so each branch checks n before it reads v.
  float v[7];
  size_t n = 0;
  ForEachValue(Args, [&](std::string_view piece) {
    float x = ParseSVGFloat(piece);
    if (n < 7) v[n] = x;
    ++n;  // counted beyond 7 too, so that an over-long list is still reported
  });
  if (Name == "matrix") {
    if (n != 6) throw ESVGException(Format("Invalid matrix: %s", Args));
    return TMatrix::FromAffine(v[0], v[1], v[2], v[3], v[4], v[5]);
  }
  if (Name == "translate") {
    if (n == 1) return TMatrix::CreateTranslation(v[0], 0);
    if (n == 2) return TMatrix::CreateTranslation(v[0], v[1]);
    RaiseCount("translate", Args);
  }
  if (Name == "scale") {
    if (n == 1) return TMatrix::CreateScaling(v[0], v[0]);
    if (n == 2) return TMatrix::CreateScaling(v[0], v[1]);
    RaiseCount("scale", Args);
  }
  if (Name == "rotate") {
    // Two arguments are refused: a centre needs both coordinates.
    if (n != 1 && n != 3) RaiseCount("rotation", Args);
    const double a = v[0] * kDegToRad;
    TMatrix r;
    // For row vectors, sine in m12 and its negative in m21 take (1, 0) to (0, 1) at 90 degrees.
    r.m11 = float(std::cos(a));
    r.m12 = float(std::sin(a));
    r.m21 = -r.m12;
    r.m22 = r.m11;
    if (n == 1) return r;
    // Moves the centre to the origin, rotates, and moves it back, so the centre itself stays
    // fixed.
    return TMatrix::CreateTranslation(-v[1], -v[2]) * r * TMatrix::CreateTranslation(v[1], v[2]);
  }
  if (Name == "skewX" || Name == "skewY") {
    TMatrix m;
    // skewX fills m21, which adds y * tan(a) to x: at 45 degrees (0, 10) goes to about (10, 10).
    // An empty list leaves the identity.
    if (n > 0) (Name == "skewX" ? m.m21 : m.m12) = float(std::tan(v[0] * kDegToRad));
    return m;
  }
  throw ESVGException(Format("Invalid transformation: %s", Name));
}

}  // namespace

// Text without a complete "name(...)" gives the identity, and whatever follows the last complete
// one is ignored.
TMatrix ParseTransform(std::string_view Text) {
  std::string_view rest = svgdetail::TrimBlank(Text);
  TMatrix result;
  bool first = true;
  for (;;) {
    size_t open = rest.find('(');
    if (open == std::string_view::npos) break;
    size_t close = rest.find(')', open + 1);
    if (close == std::string_view::npos) break;
    TMatrix t = OneTransform(TrimName(rest.substr(0, open)), rest.substr(open + 1, close - open - 1));
    // The function written last acts on the point first. "translate(10 0) scale(2)" becomes scale
    // * translate, so x = 1 goes to 2 and then 12.
    result = first ? t : t * result;
    first = false;
    // Checked after each product, since finite factors can still overflow when multiplied.
    if (!IsFinite(result)) throw ESVGException(Format("Invalid matrix: %s", Text));
    rest = rest.substr(close + 1);
  }
  return result;
}

namespace {

// One CSS transform argument in SVG's units: angles in degrees, lengths in px.
bool CSSArgument(std::string_view Piece, bool Angle, float& Value) {
  struct TUnit {
    std::string_view Suffix;
    double Factor;
  };
  // "grad" must precede "rad": "100grad" ends with both, and matching "rad" first would leave
  // "100g" as the number. With 0.9 it gives 90 degrees.
  static constexpr TUnit kAngles[] = {
      {"grad", 0.9}, {"turn", 360.0}, {"deg", 1.0}, {"rad", 180.0 / std::numbers::pi}};
  static constexpr TUnit kLengths[] = {{"px", 1.0}};
  for (const TUnit& u : Angle ? std::span<const TUnit>(kAngles) : std::span<const TUnit>(kLengths)) {
    // The strict size test keeps a bare suffix such as "deg" from being cut down to an empty
    // number.
    if (Piece.size() > u.Suffix.size() && Piece.ends_with(u.Suffix)) {
      if (!TryParseSVGFloat(Piece.substr(0, Piece.size() - u.Suffix.size()), Value)) return false;
      Value = float(Value * u.Factor);
      return true;
    }
  }
  return TryParseSVGFloat(Piece, Value);
}

// One CSS transform function as a matrix; false for an unknown name or a bad argument.
bool CSSFunction(std::string_view Name, std::string_view Args, TMatrix& Result) {
  const bool angle = Name.starts_with("rotate") || Name.starts_with("skew");
  std::vector<float> v;
  bool ok = true;
  ForEachValue(Args, [&](std::string_view piece) {
    float x = 0;
    ok = ok && CSSArgument(piece, angle, x);
    v.push_back(x);
  });
  // Empty lists fail here, before OneTransform could read an empty skewX as the identity.
  if (!ok || v.empty()) return false;
  auto single = [&](auto Make) {
    if (v.size() != 1) return false;
    Result = Make(v[0]);
    return true;
  };
  if (Name == "translateX") return single([](float x) { return TMatrix::CreateTranslation(x, 0); });
  if (Name == "translateY") return single([](float y) { return TMatrix::CreateTranslation(0, y); });
  if (Name == "scaleX") return single([](float s) { return TMatrix::CreateScaling(s, 1); });
  if (Name == "scaleY") return single([](float s) { return TMatrix::CreateScaling(1, s); });
  // The two-axis skew is built here because OneTransform knows only skewX and skewY; a missing
  // second angle leaves m12 at 0.
  if (Name == "skew") {
    if (v.size() > 2) return false;
    Result = TMatrix();
    Result.m21 = float(std::tan(v[0] * kDegToRad));
    if (v.size() == 2) Result.m12 = float(std::tan(v[1] * kDegToRad));
    return true;
  }
  // The converted values are written out as plain numbers, since OneTransform takes text:
  // "rotate(0.5turn)" is passed on as 180.
  std::string svgArgs;
  for (float x : v) svgArgs += SingleToStr(x) + " ";
  // OneTransform reports unknown names and wrong counts by throwing; this path answers with false.
  try {
    Result = OneTransform(Name, svgArgs);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

}  // namespace

bool ParseCSSTransform(std::string_view Text, TMatrix& Matrix) {
  std::string_view rest = svgdetail::TrimBlank(Text);
  if (rest == "none") {
    Matrix = TMatrix();
    return true;
  }
  TMatrix result;
  bool any = false;
  while (!(rest = svgdetail::TrimBlank(rest)).empty()) {
    const size_t open = rest.find('(');
    const size_t close = open == std::string_view::npos ? open : rest.find(')', open + 1);
    // Unlike ParseTransform, leftover text that forms no complete function fails the whole list.
    if (close == std::string_view::npos) return false;
    TMatrix t;
    if (!CSSFunction(TrimName(rest.substr(0, open)), rest.substr(open + 1, close - open - 1), t)) return false;
    result = t * result;
    any = true;
    rest = rest.substr(close + 1);
  }
  // Blank text reaches this point with no function read and is refused; only "none" gives the
  // identity.
  if (!any || !IsFinite(result)) return false;
  Matrix = result;
  return true;
}

bool ParseTransformOrigin(std::string_view Text, float Width, float Height, const TSVGUnitFactors& Factors,
                          TPointF& Origin) {
  // Each value: a keyword's fraction of the box, or a length; Axis says which axis a keyword
  // is bound to (0 either, 1 horizontal, 2 vertical, -1 a length).
  struct TValue {
    int Axis = -1;
    float Fraction = 0;
    std::string_view Length;
  };
  std::vector<TValue> values;
  ForEachValue(Text, [&](std::string_view piece) {
    TValue v;
    if (piece == "left" || piece == "right") v = {1, piece == "left" ? 0.0f : 1.0f, {}};
    else if (piece == "top" || piece == "bottom") v = {2, piece == "top" ? 0.0f : 1.0f, {}};
    else if (piece == "center") v = {0, 0.5f, {}};
    else v.Length = piece;
    values.push_back(v);
  }, " \t\n\r");
  if (values.empty() || values.size() > 3) return false;
  // A third value may not be a keyword, and it does not affect Origin.
  if (values.size() == 3 && values[2].Axis >= 0) return false;  // the depth is a length
  const TValue center{0, 0.5f, {}};
  TValue x = values[0], y = values.size() > 1 ? values[1] : center;
  // A lone "top" belongs to y, so the default centre moves to x.
  if (values.size() == 1 && x.Axis == 2) std::swap(x, y);
  // Two keywords may come vertical first ("top left"); a length fixes the order.
  if (values.size() > 1 && (x.Axis == 2 || y.Axis == 1) && x.Axis >= 0 && y.Axis >= 0) std::swap(x, y);
  // Still on the wrong axis after the swaps: "left right" names one axis twice, and "10px left"
  // was not swapped because of its length.
  if (x.Axis == 2 || y.Axis == 1) return false;
  auto resolve = [&](const TValue& v, float Size, float& Out) {
    if (v.Axis >= 0) {
      Out = v.Fraction * Size;
      return true;
    }
    size_t suffix;
    const TSVGUnit unit = DetectLengthUnit(v.Length, suffix);
    float n;
    if (!TryParseSVGFloat(v.Length.substr(0, v.Length.size() - suffix), n)) return false;
    // A percentage is taken of the box side: 25% of a width of 200 is 50. Other units are
    // multiplied by their factor.
    Out = unit == suPercent ? n / 100 * Size : n * Factors[unit];
    return true;
  };
  // Filled locally so that Origin changes only when both coordinates resolve.
  TPointF p;
  if (!resolve(x, Width, p.X) || !resolve(y, Height, p.Y)) return false;
  Origin = p;
  return true;
}

// With origin (10, 0) and a scale of 2, x = 10 stays at 10 while x = 15 goes to 20.
TMatrix TransformAbout(const TMatrix& M, TPointF Origin) {
  if (Origin.X == 0 && Origin.Y == 0) return M;
  return TMatrix::CreateTranslation(-Origin.X, -Origin.Y) * M * TMatrix::CreateTranslation(Origin.X, Origin.Y);
}

// Picks the shortest form that exact comparison allows. The identity gives an empty string, a
// scale always gets both factors, and a scale combined with a translation needs the matrix form,
// which writes the two affine columns and leaves out m13, m23 and m33.
std::string FormatTransform(const TMatrix& M) {
  if (M.IsIdentity()) return "";
  const bool pureScale = M.m12 == 0 && M.m13 == 0 && M.m21 == 0 && M.m23 == 0 && M.m31 == 0 && M.m32 == 0 &&
                         M.m33 == 1;
  if (pureScale) return "scale(" + SingleToStr(M.m11) + " " + SingleToStr(M.m22) + ")";
  if (M.m11 == 1 && M.m22 == 1 && M.m12 == 0 && M.m13 == 0 && M.m21 == 0 && M.m23 == 0 && M.m33 == 1)
    return "translate(" + SingleToStr(M.m31) + " " + SingleToStr(M.m32) + ")";
  return "matrix(" + SingleToStr(M.m11) + " " + SingleToStr(M.m12) + " " + SingleToStr(M.m21) + " " +
         SingleToStr(M.m22) + " " + SingleToStr(M.m31) + " " + SingleToStr(M.m32) + ")";
}

}  // namespace ov
