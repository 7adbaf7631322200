#include "svg/values/SVGTransform.h"

#include <cmath>
#include <numbers>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "svg/values/SVGNumbers.h"

namespace ov {
namespace {

// Spaces, control characters and commas around a transform name.
std::string_view TrimName(std::string_view s) {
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

[[noreturn]] void RaiseCount(const char* Word, std::string_view Args) {
  throw ESVGException(Format("Invalid %s transformation matrix: %s", Word, Args));
}

constexpr double kDegToRad = std::numbers::pi / 180.0;

TMatrix OneTransform(std::string_view Name, std::string_view Args) {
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
    if (n != 1 && n != 3) RaiseCount("rotation", Args);
    const double a = v[0] * kDegToRad;
    TMatrix r;
    r.m11 = float(std::cos(a));
    r.m12 = float(std::sin(a));
    r.m21 = -r.m12;
    r.m22 = r.m11;
    if (n == 1) return r;
    return TMatrix::CreateTranslation(-v[1], -v[2]) * r * TMatrix::CreateTranslation(v[1], v[2]);
  }
  if (Name == "skewX" || Name == "skewY") {
    TMatrix m;
    if (n > 0) (Name == "skewX" ? m.m21 : m.m12) = float(std::tan(v[0] * kDegToRad));
    return m;
  }
  throw ESVGException(Format("Invalid transformation: %s", Name));
}

}  // namespace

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
    result = first ? t : t * result;
    first = false;
    if (!IsFinite(result)) throw ESVGException(Format("Invalid matrix: %s", Text));
    rest = rest.substr(close + 1);
  }
  return result;
}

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
