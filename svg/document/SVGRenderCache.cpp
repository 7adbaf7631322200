#include "svg/document/SVGRenderCache.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "svg/document/SVGDocument.h"

namespace ov {

namespace {

// Exact comparison: a matrix that moved by a rounding error may already move an edge pixel.
bool SameBits(const TMatrix& A, const TMatrix& B) {
  return A.m11 == B.m11 && A.m12 == B.m12 && A.m13 == B.m13 && A.m21 == B.m21 && A.m22 == B.m22 &&
         A.m23 == B.m23 && A.m31 == B.m31 && A.m32 == B.m32 && A.m33 == B.m33;
}

bool SameBits(const TRectF& A, const TRectF& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

bool SameClips(const std::vector<TCanvasClipRect>& A, const std::vector<TCanvasClipRect>& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (!SameBits(A[i].Rect, B[i].Rect) || !SameBits(A[i].Matrix, B[i].Matrix)) return false;
  return true;
}

}  // namespace

bool TSVGRenderCache::TKey::operator==(const TKey& Other) const {
  return Stamp == Other.Stamp && SameBits(Matrix, Other.Matrix) && SameBits(CanvasMatrix, Other.CanvasMatrix) &&
         SameBits(Rect, Other.Rect) && SameClips(Clips, Other.Clips) && Width == Other.Width && Height == Other.Height && Scale == Other.Scale;
}

TSVGRenderCache::TSVGRenderCache() = default;
TSVGRenderCache::~TSVGRenderCache() = default;

bool TSVGRenderCache::Accepts(const TCanvas& Canvas) {
  const int64_t w = Canvas.GetWidth(), h = Canvas.GetHeight();
  return w > 0 && h > 0 && w * h <= MaxPixels;
}

void TSVGRenderCache::Clear() {
  FValid = false;
  FBitmap.reset();
}

void TSVGRenderCache::Draw(uint64_t Stamp, const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect,
                           const std::function<void(TCanvas*)>& Paint) {
  const TKey key{Stamp,         aMatrix,           Canvas->GetMatrix(),      aRect, Canvas->GetClipRects(),
                 Canvas->GetWidth(), Canvas->GetHeight(), Canvas->GetScale()};
  if (!FValid || !(key == FKey)) {
    FValid = false;
    // Held here while it is drawn: a drawing that raises leaves no half-drawn bitmap behind.
    std::unique_ptr<TBitmap> bitmap = std::move(FBitmap);
    if (!bitmap || bitmap->GetWidth() != key.Width || bitmap->GetHeight() != key.Height)
      bitmap = std::make_unique<TBitmap>(key.Width, key.Height);
    else
      bitmap->Clear(0);
    TCanvas& layer = bitmap->Canvas();
    {
      TCanvasSceneGuard scene(layer);
      if (!scene.Active()) {
        FBitmap = std::move(bitmap);
        return;
      }
      // The bitmap's canvas keeps its state between scenes: it starts from a clean one each time.
      TCanvasStateGuard clean(layer);
      // The same clip as the canvas: edge pixels then come out as drawn directly.
      for (const TCanvasClipRect& clip : key.Clips) {
        layer.SetMatrix(clip.Matrix);
        layer.IntersectClipRect(clip.Rect);
      }
      layer.SetMatrix(key.CanvasMatrix);
      layer.SetScale(key.Scale);
      layer.SetFill(Canvas->GetFill());
      layer.SetStroke(Canvas->GetStroke());
      layer.SetFont(Canvas->GetFont());
      Paint(&layer);
    }
    FBitmap = std::move(bitmap);
    FKey = key;
    FValid = true;
  }
  // One pixel of the bitmap per device pixel, no filtering.
  TCanvasStateGuard saved(Canvas);
  Canvas->SetMatrix(TMatrix::Identity());
  const TRectF all = FBitmap->BoundsF();
  Canvas->DrawBitmap(*FBitmap, all, all, 1, true);
}

// ---------------------------------------------------------------------------------------------
// The document's whole drawing goes through its cache when nothing watches single elements.

void TSVGDocument::Draw(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect) {
  // Hosts that handle the drawing events see (or steer) every element, so they always get a
  // real walk; so does a nested svg, drawn as part of its outermost document.
  const bool cached = FRenderCaching && !FOwner && Canvas && !OnDrawing && !OnDrawn && !OnShouldDraw &&
                      !OnDisableAppearance && TSVGRenderCache::Accepts(*Canvas);
  if (!cached) {
    TSVGCustomViewBox::Draw(aMatrix, Canvas, aRect);
    return;
  }
  if (!FRenderCache) FRenderCache = std::make_unique<TSVGRenderCache>();
  const uint64_t stamp = FDrawingStamp;
  FRenderCache->Draw(stamp, aMatrix, Canvas, aRect,
                     [&](TCanvas* Target) { TSVGCustomViewBox::Draw(aMatrix, Target, aRect); });
  // A change made while drawing (an event handler of a paint server, say) leaves nothing to reuse.
  if (FDrawingStamp != stamp) FRenderCache->Clear();
}

void TSVGDocument::SetRenderCaching(bool Value) {
  FRenderCaching = Value;
  if (!Value && FRenderCache) FRenderCache->Clear();
}

bool TSVGDocument::HasCachedDrawing() const { return FRenderCache && FRenderCache->HasDrawing(); }

}  // namespace ov
