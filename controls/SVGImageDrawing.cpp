/*
 * Places an SVG element in a rectangle by wrap mode, then draws it, caches it as a bitmap or finds
 * the part under a point. Direct drawing goes from the scaled bounds through PlacementRect to a
 * matrix that maps the element onto the result. The cached way takes three steps in order:
 * BufferSize picks the pixel size, RenderToBitmap fills the bitmap, and PaintBufferedBitmap copies
 * it to the control. The hit test builds on the same bounds and matrix helpers as the drawing.
 * Nothing here keeps state between calls.
 */
#include "controls/SVGImageDrawing.h"

#include <algorithm>
#include <cmath>

#include "svg/document/SVGDocument.h"

namespace ov {

namespace {

// Ends the scene (and restores the state) whatever the drawing does.
class TSceneGuard {
 public:
  // When BeginScene answers false no state is saved, and the destructor then leaves the canvas
  // alone. Callers must test Active() before drawing.
  explicit TSceneGuard(TCanvas& Canvas) : FCanvas(Canvas), FActive(Canvas.BeginScene()) {
    if (FActive) FState = Canvas.SaveState();
  }
  ~TSceneGuard() {
    if (!FActive) return;
    // Undone in the reverse order of the constructor: the state was saved inside the scene, so it
    // is restored before the scene ends.
    FCanvas.RestoreState(*FState);
    FCanvas.EndScene();
  }
  bool Active() const { return FActive; }

 private:
  TCanvas& FCanvas;
  bool FActive;
  std::unique_ptr<TCanvasSaveState> FState;
};

void DrawPlaced(TCanvas* Canvas, TSVGGraphicElement* Element, const TRectF& R) {
  Element->Draw(ElementDrawMatrix(Element, R), Canvas, R);
}

// One band of a nine-slice picture: stretched in one drawing, or tiled from its start along the
// band's length (both directions for the centre) with pieces cut to what is left.
void DrawBand(TCanvas& Canvas, const TBitmap& Bitmap, const TRectF& Src, const TRectF& Dst, bool Tile,
              bool AlongX, bool AlongY, const TSVGBitmapPaint& P) {
  // Margins wider than the bitmap or the control make a band's width or height negative. This
  // skips such bands and keeps the divisions below from dividing by zero.
  if (Src.Width() <= 0 || Src.Height() <= 0 || Dst.Width() <= 0 || Dst.Height() <= 0) return;
  if (!Tile) {
    Canvas.DrawBitmap(Bitmap, Src, Dst, P.Opacity, P.DisableInterpolation);
    return;
  }
  // Room for the cut last piece and one spare. With Dst 25 wide and Src 10 wide this is 4: pieces
  // at 0, 10 and 20 (cut to 5), and a fourth that lies outside and is skipped.
  const int nx = AlongX ? int(std::floor(Dst.Width() / Src.Width())) + 2 : 1;
  const int ny = AlongY ? int(std::floor(Dst.Height() / Src.Height())) + 2 : 1;
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      TRectF piece = Dst;
      if (AlongX) piece.Left = Dst.Left + Src.Width() * i, piece.Right = piece.Left + Src.Width();
      if (AlongY) piece.Top = Dst.Top + Src.Height() * j, piece.Bottom = piece.Top + Src.Height();
      const TRectF cut = TRectF::Intersect(piece, Dst);
      if (cut.IsEmpty()) continue;
      // The source shrinks with the cut piece, so a 5 wide remainder shows the first 5 pixels of
      // Src at their own size. On an axis that is not tiled the full source extent is stretched
      // over the band.
      TRectF from = Src;
      if (AlongX) from.Right = from.Left + cut.Width();
      if (AlongY) from.Bottom = from.Top + cut.Height();
      Canvas.DrawBitmap(Bitmap, from, cut, P.Opacity, true);
    }
  }
}

}  // namespace

TRectF FitRectInto(const TRectF& R, const TRectF& Target) {
  // An empty side would make a ratio below zero or a division by zero.
  if (R.Width() <= 0 || R.Height() <= 0 || Target.Width() <= 0 || Target.Height() <= 0) return Target;
  // The larger ratio wins so that both sides fit. For 200 x 100 in a 100 x 100 target at the
  // origin, r is 2, the size 100 x 50, and the result (0, 25, 100, 75).
  const float r = std::max(R.Width() / Target.Width(), R.Height() / Target.Height());
  const float w = R.Width() / r, h = R.Height() / r;
  const float l = Target.Left + (Target.Width() - w) / 2, t = Target.Top + (Target.Height() - h) / 2;
  return {std::round(l), std::round(t), std::round(l + w), std::round(t + h)};
}

TRectF CenterRectIn(const TRectF& R, const TRectF& Target) {
  const float l = Target.Left + (Target.Width() - R.Width()) / 2, t = Target.Top + (Target.Height() - R.Height()) / 2;
  return {l, t, l + R.Width(), t + R.Height()};
}

TRectF ScaledElementBounds(TSVGGraphicElement* Element, float ScaleOriginal) {
  TRectF b = Element->GetBoundsRect();
  if (ScaleOriginal != 1) {
    b.SetWidth(b.Width() * ScaleOriginal);
    b.SetHeight(b.Height() * ScaleOriginal);
  }
  return b;
}

// Only the size of Bounds counts here; an element whose bounds start away from the origin is moved
// into place by ElementDrawMatrix.
TRectF PlacementRect(const TRectF& Bounds, const TRectF& Target, TSVGImageWrapMode WrapMode) {
  const float w = Bounds.Width(), h = Bounds.Height();
  switch (WrapMode) {
    case iwOriginal: return {Target.Left, Target.Top, Target.Left + w, Target.Top + h};
    case iwFit: return FitRectInto(TRectF(0, 0, w, h), Target);
    case iwStretch: return Target;
    case iwCenter: return CenterRectIn(TRectF(0, 0, w, h), TRectF(0, 0, Target.Width(), Target.Height()));
    case iwTile: break;
  }
  return {0, 0, w, h};
}

// The bounds are taken unscaled on purpose: R already carries ScaleOriginal, and mapping onto it
// does the scaling.
TMatrix ElementDrawMatrix(TSVGGraphicElement* Element, const TRectF& R) {
  const TRectF b = Element->GetBoundsRect();
  TMatrix m = Element->FitToRect(R, b);
  if (auto* doc = dynamic_cast<TSVGDocument*>(Element)) m = doc->GetViewMatrix(m, R);
  return m;
}

void DrawInRect(TCanvas* Canvas, TSVGGraphicElement* Element, const TRectF& Target, float ScaleOriginal,
                TSVGImageWrapMode WrapMode) {
  if (!Canvas || !Element) return;
  const TRectF b = ScaledElementBounds(Element, ScaleOriginal);
  const float w = b.Width(), h = b.Height();
  // Tested before the scene begins; the tile counts below divide by both values.
  if (w == 0 || h == 0) return;
  TSceneGuard scene(*Canvas);
  if (!scene.Active()) return;
  if (WrapMode != iwTile) {
    DrawPlaced(Canvas, Element, PlacementRect(b, Target, WrapMode));
    return;
  }
  // Tiles stop where they leave the target: a huge target of tiny tiles stays bounded.
  const int nx = int(std::floor(Target.Width() / std::fabs(w))) + 1;
  const int ny = int(std::floor(Target.Height() / std::fabs(h))) + 1;
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= ny; ++j) DrawPlaced(Canvas, Element, TRectF(w * i, h * j, w * i + w, h * j + h));
}

TSizeF BufferSize(TSVGImageWrapMode WrapMode, float ScaleOriginal, float bw, float bh, float cw, float ch) {
  // Written as a negated comparison so that NaN bounds also land here: an element without a usable
  // area gets a bitmap of the wanted size.
  if (!(bw * bh > 0)) WrapMode = iwStretch;
  float w, h;
  switch (WrapMode) {
    case iwFit: {
      const float r = std::max(bw / cw, bh / ch);
      w = bw / r, h = bh / r;
      break;
    }
    case iwStretch: w = cw, h = ch; break;
    default: w = bw * ScaleOriginal, h = bh * ScaleOriginal; break;
  }
  // Infinite or NaN sizes end as an empty bitmap instead of reaching the limits below.
  if (!std::isfinite(w) || !std::isfinite(h)) w = h = 0;
  // Both limits keep the proportions, and the other side must be computed before this one is
  // overwritten. 10000 x 20000 first becomes 8096 x 16192, then the height check makes it 4048 x
  // 8096.
  if (w > SVGMaxBufferSide) {
    h = h * SVGMaxBufferSide / w;
    w = SVGMaxBufferSide;
  }
  if (h > SVGMaxBufferSide) {
    w = w * SVGMaxBufferSide / h;
    h = SVGMaxBufferSide;
  }
  return {std::round(std::max(0.0f, w)), std::round(std::max(0.0f, h))};
}

void RenderToBitmap(TBitmap& Bitmap, TSVGGraphicElement* Element, bool Clear) {
  if (!Element || Bitmap.IsEmpty()) return;
  TCanvas& canvas = Bitmap.Canvas();
  TSceneGuard scene(canvas);
  if (!scene.Active()) return;
  // The whole bitmap: a rectangle one pixel short would leave a transparent last row and
  // column, which show as seams between tiles.
  const TRectF r = Bitmap.BoundsF();
  // Without Clear the element is drawn over what the bitmap already holds.
  if (Clear) canvas.Clear(0);
  DrawPlaced(&canvas, Element, r);
}

void PaintBufferedBitmap(TCanvas& Canvas, const TBitmap& Bitmap, float Width, float Height,
                         const TSVGBitmapPaint& P) {
  if (Bitmap.IsEmpty()) return;
  const float k = P.DisplayScale > 0 ? P.DisplayScale : 1;
  const float BW = float(Bitmap.GetWidth()), BH = float(Bitmap.GetHeight());
  const float bs = Bitmap.GetBitmapScale();
  // The control's area in device pixels. Source rectangles below are in bitmap pixels and
  // destinations in control units, hence the divisions by k.
  const TRectF D(0, 0, std::floor(Width * k), std::floor(Height * k));
  const TRectF& m = P.Margins;
  // Any margin that is set switches to nine-slice, where WrapMode decides only how the centre is
  // filled.
  if (m == TRectF()) {
    switch (P.WrapMode) {
      case iwOriginal: {
        // One bitmap pixel per device pixel, cut at the control's edge. A 300 pixel wide bitmap in
        // a control 100 wide at scale 2 shows its first 200 pixels across 100 units.
        const TRectF C = TRectF::Intersect(TRectF(0, 0, BW, BH), D);
        if (C.IsEmpty()) return;
        Canvas.DrawBitmap(Bitmap, TRectF(0, 0, C.Width(), C.Height()), TRectF(0, 0, C.Width() / k, C.Height() / k),
                          P.Opacity, P.DisableInterpolation);
        return;
      }
      case iwFit:
        Canvas.DrawBitmap(Bitmap, Bitmap.BoundsF(), FitRectInto(TRectF(0, 0, BW / bs, BH / bs), TRectF(0, 0, Width, Height)),
                          P.Opacity, P.DisableInterpolation);
        return;
      case iwStretch:
        Canvas.DrawBitmap(Bitmap, Bitmap.BoundsF(), TRectF(0, 0, Width, Height), P.Opacity, P.DisableInterpolation);
        return;
      case iwTile: {
        const int nx = int(std::floor(D.Width() / BW)) + 1, ny = int(std::floor(D.Height() / BH)) + 1;
        for (int i = 0; i <= nx; ++i) {
          for (int j = 0; j <= ny; ++j) {
            TRectF T(0, 0, BW, BH);
            T.Offset(BW * i, BH * j);
            const TRectF C = TRectF::Intersect(T, D);
            if (C.IsEmpty()) continue;
            // Tiles ignore DisableInterpolation and are always drawn without interpolation.
            Canvas.DrawBitmap(Bitmap, TRectF(0, 0, C.Width(), C.Height()),
                              TRectF(T.Left / k, T.Top / k, (T.Left + C.Width()) / k, (T.Top + C.Height()) / k),
                              P.Opacity, true);
          }
        }
        return;
      }
      case iwCenter:
        // Dividing by the bitmap's own scale gives its size in control units. 400 pixels at scale
        // 2 are 200 units, which in a control 100 wide start at -50 and overhang both sides
        // equally.
        Canvas.DrawBitmap(Bitmap, Bitmap.BoundsF(), CenterRectIn(TRectF(0, 0, BW / bs, BH / bs), TRectF(0, 0, Width, Height)),
                          P.Opacity, P.DisableInterpolation);
        return;
    }
    return;
  }
  // Nine-slice: the margins are control units for the destination and bitmap pixels for the
  // source; corners one to one, edges and centre stretched or tiled.
  const float l = m.Left, t = m.Top, r = m.Right, b = m.Bottom, W = Width, H = Height;
  // A margin of zero leaves its corners empty, and they are skipped.
  auto one = [&](const TRectF& S, const TRectF& Dd) {
    if (S.Width() > 0 && S.Height() > 0 && Dd.Width() > 0 && Dd.Height() > 0)
      Canvas.DrawBitmap(Bitmap, S, Dd, P.Opacity, P.DisableInterpolation);
  };
  one({BW - r, BH - b, BW, BH}, {W - r, H - b, W, H});
  one({0, 0, l, t}, {0, 0, l, t});
  one({BW - r, 0, BW, t}, {W - r, 0, W, t});
  one({0, BH - b, l, BH}, {0, H - b, l, H});
  const bool tileBands = P.MarginWrapMode == iwTile;
  // With a 30 x 30 bitmap, margins of 10 and a control 100 wide, the source (10, 0, 20, 10) fills
  // (10, 0, 90, 10): stretched eightfold, or tiled eight times.
  DrawBand(Canvas, Bitmap, {l, 0, BW - r, t}, {l, 0, W - r, t}, tileBands, true, false, P);
  DrawBand(Canvas, Bitmap, {0, t, l, BH - b}, {0, t, l, H - b}, tileBands, false, true, P);
  DrawBand(Canvas, Bitmap, {BW - r, t, BW, BH - b}, {W - r, t, W, H - b}, tileBands, false, true, P);
  DrawBand(Canvas, Bitmap, {l, BH - b, BW - r, BH}, {l, H - b, W - r, H}, tileBands, true, false, P);
  DrawBand(Canvas, Bitmap, {l, t, BW - r, BH - b}, {l, t, W - r, H - b}, P.WrapMode == iwTile, true, true, P);
}

TSVGGraphicElement* ElementAtControlPoint(TSVGGraphicElement* Root, TCanvas* Canvas, float Width, float Height,
                                          float ScaleOriginal, TSVGImageWrapMode WrapMode,
                                          TSVGFindOptions Options, TPointF Pt) {
  if (!Root) return nullptr;
  TRectF R = ScaledElementBounds(Root, ScaleOriginal);
  if (!R.IsEmpty() && (WrapMode == iwFit || WrapMode == iwStretch || WrapMode == iwCenter))
    R = PlacementRect(R, TRectF(0, 0, Width, Height), WrapMode);
  if (WrapMode == iwTile) {
    // Floor, unlike a truncating remainder, also folds negative coordinates into the tile: with a
    // width of 40, 95 becomes 15 and -5 becomes 35.
    if (R.Width() > 0) Pt.X -= std::floor(Pt.X / R.Width()) * R.Width();
    if (R.Height() > 0) Pt.Y -= std::floor(Pt.Y / R.Height()) * R.Height();
  }
  // The hit test measures with a canvas; outside a scene a scratch one does.
  TBitmap scratch;
  // The scratch bitmap is declared outside this block because Canvas points into it until
  // ElementAtPos returns.
  if (!Canvas) {
    scratch.SetSize(1, 1);
    Canvas = &scratch.Canvas();
  }
  return Root->ElementAtPos(ElementDrawMatrix(Root, R), Canvas, Pt, R, Options);
}

}  // namespace ov
