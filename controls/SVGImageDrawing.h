#pragma once
// The drawing operations shared by the image controls and the render server: placing an element
// into a rectangle by wrap mode, sizing and rendering the cache bitmap, and painting a cached
// bitmap into a control (by wrap mode, or nine-slice by margins).

#include "platform/core/Types.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "svg/document/SVGGraphicElement.h"
#include "svg/values/SVGTypes.h"

namespace ov {

// Bitmaps never get a side longer than this (a limit kept from the original control family).
inline constexpr float SVGMaxBufferSide = 8096;

// R scaled by 1 / max(R.Width / Target.Width, R.Height / Target.Height) and centred in Target,
// each coordinate rounded.
// The scale of ScaleOriginal, held to 0.01..100 (anything not above 0, NaN included, is 0.01).
inline float ClampScaleOriginal(float Value) { return !(Value > 0) ? 0.01f : Value >= 100 ? 100.0f : Value; }

TRectF FitRectInto(const TRectF& R, const TRectF& Target);
// R (its size) centred in Target.
TRectF CenterRectIn(const TRectF& R, const TRectF& Target);

// The element's bounds with width and height multiplied by ScaleOriginal (when not 1).
TRectF ScaledElementBounds(TSVGGraphicElement* Element, float ScaleOriginal);
// Where one drawing of an element of size w x h goes in Target (not for iwTile, which repeats).
TRectF PlacementRect(const TRectF& Bounds, const TRectF& Target, TSVGImageWrapMode WrapMode);
// The matrix that maps the element's bounds onto R; a document uses its view-box matrix for R.
TMatrix ElementDrawMatrix(TSVGGraphicElement* Element, const TRectF& R);

// Draws Element into Target by wrap mode on Canvas (inside a scene of its own).
void DrawInRect(TCanvas* Canvas, TSVGGraphicElement* Element, const TRectF& Target, float ScaleOriginal,
                TSVGImageWrapMode WrapMode);

// The size of the cache bitmap for an element of bw x bh wanted at cw x ch.
TSizeF BufferSize(TSVGImageWrapMode WrapMode, float ScaleOriginal, float bw, float bh, float cw, float ch);

// Renders Element into the whole bitmap, edge to edge (cleared to transparent first when Clear).
void RenderToBitmap(TBitmap& Bitmap, TSVGGraphicElement* Element, bool Clear);

// How a cached bitmap is painted into a control of Width x Height.
struct TSVGBitmapPaint {
  TSVGImageWrapMode WrapMode = iwFit;
  TSVGImageWrapMode MarginWrapMode = iwStretch;
  TRectF Margins;  // left, top, right, bottom
  bool DisableInterpolation = false;
  float Opacity = 1;
  float DisplayScale = 1;
};
void PaintBufferedBitmap(TCanvas& Canvas, const TBitmap& Bitmap, float Width, float Height,
                         const TSVGBitmapPaint& Paint);

// The element under Pt (control coordinates) when Root is shown in (0, 0, Width, Height) by
// wrap mode: the hit test of the click and cursor rules, Pt folded into the first tile for
// iwTile.
TSVGGraphicElement* ElementAtControlPoint(TSVGGraphicElement* Root, TCanvas* Canvas, float Width, float Height,
                                          float ScaleOriginal, TSVGImageWrapMode WrapMode,
                                          TSVGFindOptions Options, TPointF Pt);

}  // namespace ov
