#pragma once
// Colour values of SVG attributes: keywords, #rgb / #rrggbb, rgb() with integers or
// percentages, "none", "currentColor" and "inherit"; from CSS Color 4 also #rgba / #rrggbbaa,
// rgba(), hsl(), hsla(), the space-separated function form and "transparent". Alpha stays in
// the colour's top byte. And the colour writers.

#include <string>
#include <string_view>

#include "platform/core/Colors.h"

namespace ov {

// Reads a paint colour. IsNone is set for "none" (and kept otherwise unless a colour is read),
// IsInherited follows the inherit rule, "currentColor" answers CurrentColor, an unknown keyword
// answers Default. Malformed #hex and rgb() texts raise EConversionError; rgb() components are
// clamped to 0..255. Malformed rgba(), hsl() and hsla() texts answer Default.
TAlphaColor ParseColor(std::string_view Text, TAlphaColor Default, bool& IsNone, TAlphaColor CurrentColor,
                       bool& IsInherited);
// The CSS 2 system colours (18.2: "ButtonFace", "Window", ...; any case), with the classic
// desktop palette as their values. Used with SVG's rules, where they are colours (SVG 1.1, 4.2).
bool SystemColorFromName(std::string_view Name, TAlphaColor& Color);
// "#" followed by exactly 3 or 6 hexadecimal digits.
bool IsHexColor(std::string_view Text);
// The keyword of an opaque named colour, else "#rrggbb"; a colour that is not opaque is
// written "#rrggbbaa" so that it reads back the same.
std::string FormatColor(TAlphaColor Color);
// Color with its alpha byte replaced by Round(Opacity x 255); Opacity is clamped to 0..1.
TAlphaColor ColorWithOpacity(TAlphaColor Color, float Opacity);
// Keeps alpha; red, green and blue become Round(0.56 R + 0.33 G + 0.11 B).
TAlphaColor GrayscaleColor(TAlphaColor Color);

}  // namespace ov
