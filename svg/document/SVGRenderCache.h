#pragma once
// TSVGRenderCache: the last finished drawing of a whole document, kept as a bitmap of the
// target canvas's size. Hosts such as the instruments repaint unchanged documents all the
// time; with the cache such a repaint is one bitmap copy instead of a walk of the tree and
// the rasteriser.
//
// The drawing is made into a transparent bitmap with the canvas's matrix and then composited
// onto the canvas (source-over), which gives the same pixels as drawing directly onto a
// transparent target; over existing content the document acts as one isolated group, as an
// SVG image does in a browser page. It is reused only while everything it depends on is
// unchanged: the document's change stamp (bumped by every change the document hears of), the
// matrix handed in, the canvas's own matrix and clip, the viewport rectangle, the canvas's
// size and display scale.
//
// Bounded: one bitmap per document, and none for targets above MaxPixels.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Canvas.h"

namespace ov {

class TBitmap;

class TSVGRenderCache {
 public:
  // Largest target cached: 4096 x 4096 pixels (64 MB).
  static constexpr int64_t MaxPixels = int64_t(4096) * 4096;

  TSVGRenderCache();
  ~TSVGRenderCache();

  // Whether Canvas can be served: a raster surface of known size within MaxPixels.
  static bool Accepts(const TCanvas& Canvas);
  // Puts the drawing onto Canvas: the kept one when Stamp, aMatrix, aRect and the canvas agree
  // with it, else a new one made by Paint (which draws the document onto the canvas it is
  // given with aMatrix and aRect) and kept. Errors of Paint propagate and drop the bitmap.
  // Call only for a canvas that Accepts.
  void Draw(uint64_t Stamp, const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect,
            const std::function<void(TCanvas*)>& Paint);
  // Frees the bitmap.
  void Clear();
  bool HasDrawing() const { return FValid; }

 private:
  struct TKey {
    uint64_t Stamp = 0;
    TMatrix Matrix, CanvasMatrix;
    TRectF Rect;
    std::vector<TCanvasClipRect> Clips;
    int Width = 0, Height = 0;
    float Scale = 1;
    bool operator==(const TKey& Other) const;
  };

  TKey FKey;
  bool FValid = false;
  std::unique_ptr<TBitmap> FBitmap;
};

}  // namespace ov
