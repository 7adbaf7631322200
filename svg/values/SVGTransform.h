#pragma once
// The SVG "transform" attribute: a list of matrix, translate, scale, rotate, skewX and skewY
// transforms read into one 3x3 matrix (row vectors), and the matrix written back.

#include <string>
#include <string_view>

#include "platform/core/Types.h"
#include "svg/values/SVGTypes.h"

namespace ov {

// The identity for an empty text. Transforms listed later act first on a point, so the result
// of "A B" is B x A. Raises ESVGException for a wrong argument count ("Invalid matrix: %s",
// "Invalid %s transformation matrix: %s") or an unknown name ("Invalid transformation: %s"),
// and EConversionError for an argument that is not a number. A list whose product overflows
// the float range raises "Invalid matrix: %s" with the whole text.
TMatrix ParseTransform(std::string_view Text);

// The CSS form of a transform (SVG 2 lets style sheets and `style` declarations set it): the
// SVG functions with angle units (deg, rad, grad, turn) and px lengths, plus translateX/Y,
// scaleX/Y and skew; "none" is the identity. A text that does not read answers false and
// leaves Matrix as it was, as CSS drops an invalid declaration.
bool ParseCSSTransform(std::string_view Text, TMatrix& Matrix);

// `transform-origin` (CSS Transforms): one to three values of left, center, right, top,
// bottom or lengths; the third (a depth) is ignored. Percentages and keywords are taken of a
// reference box of Width x Height at the user-space origin; lengths convert with Factors.
// Answers false (Origin unchanged) for a text it does not understand.
bool ParseTransformOrigin(std::string_view Text, float Width, float Height, const TSVGUnitFactors& Factors,
                          TPointF& Origin);

// M acting about Origin instead of the user-space origin: translate(-Origin), M, then
// translate(Origin).
TMatrix TransformAbout(const TMatrix& M, TPointF Origin);

// "" for the identity, "translate(x y)", "scale(sx sy)" or "matrix(a b c d e f)".
std::string FormatTransform(const TMatrix& Matrix);

}  // namespace ov
