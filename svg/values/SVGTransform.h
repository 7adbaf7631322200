#pragma once
// The SVG "transform" attribute: a list of matrix, translate, scale, rotate, skewX and skewY
// transforms read into one 3x3 matrix (row vectors), and the matrix written back.

#include <string>
#include <string_view>

#include "platform/core/Types.h"

namespace ov {

// The identity for an empty text. Transforms listed later act first on a point, so the result
// of "A B" is B x A. Raises ESVGException for a wrong argument count ("Invalid matrix: %s",
// "Invalid %s transformation matrix: %s") or an unknown name ("Invalid transformation: %s"),
// and EConversionError for an argument that is not a number. A list whose product overflows
// the float range raises "Invalid matrix: %s" with the whole text.
TMatrix ParseTransform(std::string_view Text);

// "" for the identity, "translate(x y)", "scale(sx sy)" or "matrix(a b c d e f)".
std::string FormatTransform(const TMatrix& Matrix);

}  // namespace ov
