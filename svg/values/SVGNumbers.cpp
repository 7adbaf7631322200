/*
 * Reads and writes the numbers of SVG attribute text. The inheritable readers build on
 * CheckInherit, which trims the text and decides whether it is parsed at all, so their Default
 * argument serves both as the value kept for "inherit" or empty text and as the fallback for
 * malformed text. TryParseSVGFloat is the common base of the number readers, and the list readers
 * receive their pieces from ForEachValue. The writers build on one another, from FormatLength
 * through FormatPoint to FormatPoints.
 */
#include "svg/values/SVGNumbers.h"

#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/StrUtils.h"

namespace ov {

bool CheckInherit(std::string_view& Text, bool& IsInherited) {
  Text = svgdetail::TrimBlank(Text);
  IsInherited = Text == "inherit" || (IsInherited && Text.empty());
  return !IsInherited && !Text.empty();
}

bool TryParseSVGFloat(std::string_view Text, float& Value) {
  float v;
  if (!TryStrToFloat(Text, v) || !std::isfinite(v)) return false;
  Value = v;
  return true;
}

float ParseSVGFloat(std::string_view Text) {
  float v;
  if (TryParseSVGFloat(Text, v)) return v;
  // The platform reader raises the documented conversion error for malformed text; a number
  // that is well formed but beyond the float range gets the same message.
  StrToFloat(Text);
  throw EConversionError(Format("'%s' is not a valid floating point value", Text));
}

bool TryParseSVGNumber(std::string_view Text, float& Value) {
  if (SameText(Text, "Infinity")) {
    Value = SVGInfinity;
    return true;
  }
  if (SameText(Text, "-Infinity")) {
    Value = -SVGInfinity;
    return true;
  }
  return TryParseSVGFloat(Text, Value);
}

std::vector<std::string> SplitValueList(std::string_view Text, std::string_view Separators) {
  std::vector<std::string> result;
  ForEachValue(Text, [&](std::string_view piece) { result.emplace_back(piece); }, Separators);
  return result;
}

float ParseNumber(std::string_view Text, bool& IsInherited, float Default) {
  float v = Default;
  if (CheckInherit(Text, IsInherited) && !TryParseSVGNumber(Text, v)) v = Default;
  return v;
}

float ParseOpacity(std::string_view Text, bool& IsInherited, float Default) {
  const std::string_view t = svgdetail::TrimBlank(Text);
  float v;
  // "50%" gives 50 / 100 = 0.5. This path goes past CheckInherit, so it has to clear the flag
  // itself; a lone "%" fails the size test and ends as Default in ParseNumber.
  if (t.size() > 1 && t.back() == '%' && TryParseSVGFloat(t.substr(0, t.size() - 1), v)) {
    IsInherited = false;
    return v / 100;
  }
  return ParseNumber(Text, IsInherited, Default);
}

float ParsePlainNumber(std::string_view Text, bool& IsInherited, float Default) {
  float v = Default;
  if (CheckInherit(Text, IsInherited) && !TryParseSVGFloat(Text, v)) v = Default;
  return v;
}

std::vector<float> ParseNumberList(std::string_view Text, const std::vector<float>& Defaults) {
  std::vector<float> values;
  bool inherited = false;  // one flag for the whole list
  ForEachValue(Text, [&](std::string_view piece) {
    // Taken before push_back, so it is the position of this piece: with Defaults {5, 7} the text
    // "1 x" gives {1, 7}.
    size_t i = values.size();
    values.push_back(ParseNumber(piece, inherited, i < Defaults.size() ? Defaults[i] : 0.0f));
  });
  return values;
}

TPolygon ParsePoints(std::string_view Text, bool StopAtError) {
  TPolygon points;
  float x = 0;
  bool haveX = false, stopped = false;
  ForEachValue(svgdetail::TrimBlank(Text), [&](std::string_view piece) {
    // ForEachValue cannot be ended early, so the pieces after an error are still visited and
    // ignored here: "1,2 3,x 5,6" gives the single point (1,2).
    if (stopped) return;
    float v = 0;
    if (StopAtError) {
      if (!TryParseSVGNumber(piece, v)) {
        stopped = true;
        return;
      }
    } else {
      v = ParseSVGFloat(piece);
    }
    if (haveX) points.emplace_back(x, v);
    else x = v;
    haveX = !haveX;
  });
  return points;
}

std::string FormatLength(TSVGUnit Unit, std::string_view FormatStr, float X) {
  std::string s = FormatFloat(FormatStr, X);
  // The bound check keeps a unit value past the end of SVGUnitSuffixes from indexing the table;
  // such a unit writes the bare number.
  if (Unit != suNone && Unit != suPixels && Unit < kSVGUnitCount) s += SVGUnitSuffixes[Unit];
  return s;
}

std::string FormatNumberList(const std::vector<float>& Values, std::string_view FormatStr,
                             std::string_view Separator) {
  std::string s;
  for (size_t i = 0; i < Values.size(); ++i) {
    if (i) s += Separator;
    s += FormatFloat(FormatStr, Values[i]);
  }
  return s;
}

std::string FormatPoint(const TPointF& Point, TSVGUnit Unit, std::string_view FormatStr) {
  return FormatLength(Unit, FormatStr, Point.X) + "," + FormatLength(Unit, FormatStr, Point.Y);
}

std::string FormatPoints(const TPolygon& Points, TSVGUnit Unit, std::string_view FormatStr) {
  std::string s;
  for (size_t i = 0; i < Points.size(); ++i) {
    if (i) s += ' ';
    s += FormatPoint(Points[i], Unit, FormatStr);
  }
  return s;
}

}  // namespace ov
