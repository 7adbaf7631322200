#pragma once
// Numbers in SVG attribute text: the "inherit" keyword rule, the value-list splitting shared by
// number, point, length and dash lists and transform arguments, and the number readers and
// writers. Every conversion is invariant ('.' decimal separator) whatever the process locale.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"
#include "svg/values/SVGTypes.h"

namespace ov {

// Number format of lengths and number lists written into SVG text.
inline constexpr std::string_view SVGDefaultFormatStr = "0.###";
// What "Infinity" and "-Infinity" read as: large, but finite.
inline constexpr float SVGInfinity = 1e8f;

// The "inherit" rule of every inheritable property reader. Text is trimmed in place; IsInherited
// becomes true for exactly "inherit", stays true for an empty text that was inherited already,
// and is false otherwise. Answers whether the (trimmed, non-empty, not "inherit") text is to be
// parsed; when not, the reader returns its current value unchanged.
bool CheckInherit(std::string_view& Text, bool& IsInherited);

// Invariant float reading without exceptions: optional sign, digits with an optional '.',
// optional exponent; anything else, and values beyond the float range, fail.
bool TryParseSVGFloat(std::string_view Text, float& Value);
// The raising form: EConversionError "'%s' is not a valid floating point value".
float ParseSVGFloat(std::string_view Text);
// "Infinity" / "-Infinity" (any case) as +-SVGInfinity, otherwise TryParseSVGFloat.
bool TryParseSVGNumber(std::string_view Text, float& Value);

// Separators of value lists: comma, space, line feed and carriage return (tabs do not separate).
inline constexpr std::string_view SVGValueSeparators = ", \n\r";

// Visits the pieces of a value list without copying: the text is cut at the separators, a piece
// is cut once more before its first '+' or '-' that is not its first character and does not
// follow an exponent letter ("10-20" gives "10" and "-20"; "1e-2" stays whole), pieces are
// trimmed and empty ones dropped.
template <typename F>
void ForEachValue(std::string_view Text, F&& Visit, std::string_view Separators = SVGValueSeparators);

// The same pieces as strings.
std::vector<std::string> SplitValueList(std::string_view Text,
                                        std::string_view Separators = SVGValueSeparators);

// Inheritable numbers; a text that is not a number gives Default, never an exception.
float ParseNumber(std::string_view Text, bool& IsInherited, float Default);
// An opacity: ParseNumber, but a percentage (CSS Color 4: "50%") is taken of 1.
float ParseOpacity(std::string_view Text, bool& IsInherited, float Default);
// As ParseNumber without the infinity keywords (stroke-miterlimit).
float ParsePlainNumber(std::string_view Text, bool& IsInherited, float Default);

// Item i of the list falls back to Defaults[i] when it exists, else to 0.
std::vector<float> ParseNumberList(std::string_view Text, const std::vector<float>& Defaults = {});
// Consecutive pairs of numbers; a trailing single number is ignored. A piece that is not a
// number raises EConversionError.
// StopAtError: SVG's error rule, the points up to the first piece that is no number; otherwise
// such a piece raises the conversion error.
TPolygon ParsePoints(std::string_view Text, bool StopAtError = false);

// x in the number format followed by the unit's suffix (nothing for user units and pixels).
std::string FormatLength(TSVGUnit Unit, std::string_view FormatStr, float X);
std::string FormatNumberList(const std::vector<float>& Values, std::string_view FormatStr,
                             std::string_view Separator);
// "x,y", each coordinate written by FormatLength.
std::string FormatPoint(const TPointF& Point, TSVGUnit Unit, std::string_view FormatStr);
// Points joined by single spaces.
std::string FormatPoints(const TPolygon& Points, TSVGUnit Unit, std::string_view FormatStr);

// ---------------------------------------------------------------------------------------------

namespace svgdetail {
inline std::string_view TrimBlank(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}
}  // namespace svgdetail

template <typename F>
void ForEachValue(std::string_view Text, F&& Visit, std::string_view Separators) {
  auto visitTrimmed = [&](std::string_view piece) {
    piece = svgdetail::TrimBlank(piece);
    if (!piece.empty()) Visit(piece);
  };
  size_t start = 0;
  const size_t n = Text.size();
  while (start <= n) {
    size_t end = Text.find_first_of(Separators, start);
    if (end == std::string_view::npos) end = n;
    std::string_view piece = Text.substr(start, end - start);
    // Only the first sign after the first character splits the piece.
    size_t sign = piece.size() > 1 ? piece.find_first_of("+-", 1) : std::string_view::npos;
    if (sign != std::string_view::npos && piece[sign - 1] != 'e' && piece[sign - 1] != 'E') {
      visitTrimmed(piece.substr(0, sign));
      visitTrimmed(piece.substr(sign));
    } else {
      visitTrimmed(piece);
    }
    start = end + 1;
  }
}

}  // namespace ov
