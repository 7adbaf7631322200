#pragma once
// ovsvg render: SVG files to PNG pictures.

#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace ov {
class TSVGDocument;
}

namespace ov::tool {

enum TRenderWrap : uint8_t { rwFit, rwStretch, rwOriginal, rwCenter };

// The document's own size in pixels (its width and height; percentages and missing sizes
// taken from the view box, else 100).
TSizeF DocumentSize(TSVGDocument& Document);

// The matrix that draws Document into a Width x Height picture with the wrap mode, and the
// rectangle (in picture pixels) the drawing occupies.
TMatrix RenderMatrix(TSVGDocument& Document, int Width, int Height, TRenderWrap Wrap, TRectF& Placed);

// `ovsvg render IN.svg OUT.png [options]` or `ovsvg render IN.svg... --out-dir DIR [options]`.
int RunRender(const std::vector<std::string>& Args);

}  // namespace ov::tool
