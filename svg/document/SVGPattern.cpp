// Patterns: a tile drawn into a bitmap for each element that paints with it.
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "platform/core/StrUtils.h"
#include "platform/core/Streaming.h"
#include "platform/graphics/Canvas.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/values/SVGProperties.h"
#include "svg/values/SVGTransform.h"
#include "svg/values/SVGXmlHelpers.h"

namespace ov {

namespace {

// Tiles drawn one by one when the pattern is rotated or skewed on the canvas; past this the
// rest of the shape stays empty.
constexpr int kMaxDrawnTiles = 4096;

// The scale at which a bitmap of W x H pixels stays within the side and pixel caps.
double BitmapScale(double W, double H, double Pixels = SVGMaxPatternPixels) {
  double f = 1;
  if (W > SVGMaxPatternTileSize || H > SVGMaxPatternTileSize) f = double(SVGMaxPatternTileSize) / std::max(W, H);
  if (W * H * f * f > Pixels) f = std::sqrt(Pixels / (W * H));
  return f;
}

// Pixels of a bitmap over a whole turned shape that is too large to be drawn at the device's
// resolution anyway (a shape far larger than any drawing): past the cap every pixel already
// stands for several, and each one costs a resampling step, so such a bitmap gets far fewer.
constexpr double kOversizedShapePixels = SVGMaxPatternPixels / 16;

// A tile wider (or taller) than this and than the shape is cut to the shape's size: the part
// beyond the shape never shows.
constexpr int kCropTileSize = 2048;

bool IsAxisAligned(const TMatrix& M) { return std::fabs(M.m12) < 1e-6f && std::fabs(M.m21) < 1e-6f; }

// The fewest tiles (up to 8) of Size pixels that add up to nearly whole pixels.
int TilesPerPeriod(double Size) {
  int best = 1;
  double bestError = 1;
  for (int k = 1; k <= 8 && Size * k <= 4096; ++k) {
    const double error = std::fabs(Size * k - std::round(Size * k));
    if (error < 0.02) return k;
    if (error < bestError - 1e-9) {
      bestError = error;
      best = k;
    }
  }
  return best;
}

// Out filled from Src through M (a point of Out, in pixels, to one of Src), bilinear on the
// premultiplied pixels. A wrapped axis repeats Src, so the sampling has no seam where one copy
// meets the next; elsewhere Src is transparent outside. Positions within a thousandth of a whole
// pixel are taken as whole: a whole-pixel shift copies pixels unchanged.
// Columns from FoldX on (rows from FoldY on) stand for the places one bitmap width (height)
// before them: the canvas repeats the bitmap, and shows them left of (above) its corner.
// Only the output pixels whose place before folding lies in [Limit.Left, Limit.Right) x
// [Limit.Top, Limit.Bottom) are worked out; the others stay as they are.
void Resample(TBitmap& Out, const TBitmap& Src, const TMatrix& M, bool WrapX, bool WrapY,
              int FoldX = INT_MAX, int FoldY = INT_MAX, TRect Limit = TRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX)) {
  const int W = Src.GetWidth(), H = Src.GetHeight();
  if (W <= 0 || H <= 0) return;
  const auto snap = [](double v) {
    const double r = std::round(v);
    return std::fabs(v - r) < 1e-3 ? r : v;
  };
  // Positions on a wrapped axis are kept within [0, N) as they advance along a row.
  const auto reduce = [](double v, int N) { return v >= 0 && v < N ? v : v - std::floor(v / N) * N; };
  const auto fetch = [&](int64_t x, int64_t y) -> uint32_t {
    if (WrapX && x >= W) x -= W;
    if (WrapY && y >= H) y -= H;
    if (x < 0 || y < 0 || x >= W || y >= H) return 0;
    return Src.ScanLine(int(y))[x];
  };
  const int OW = Out.GetWidth();
  for (int y = 0; y < Out.GetHeight(); ++y) {
    const int64_t placeY = y - int64_t(y >= FoldY ? Out.GetHeight() : 0);
    if (placeY < Limit.Top || placeY >= Limit.Bottom) continue;
    uint32_t* row = Out.ScanLine(y);
    const double cy = y + 0.5 - (y >= FoldY ? Out.GetHeight() : 0);
    // The row in two runs: before the fold and from it.
    for (int run = 0; run < 2; ++run) {
      int x0 = run == 0 ? 0 : std::min(FoldX, OW), x1 = run == 0 ? std::min(FoldX, OW) : OW;
      const int64_t shift = run == 1 ? OW : 0;  // place = x - shift
      x0 = int(std::clamp<int64_t>(int64_t(Limit.Left) + shift, x0, x1));
      x1 = int(std::clamp<int64_t>(int64_t(Limit.Right) + shift, x0, x1));
      if (x0 >= x1) continue;
      const double cx = x0 + 0.5 - (run == 1 ? OW : 0);
      double u = cx * M.m11 + cy * M.m21 + M.m31 - 0.5, v = cx * M.m12 + cy * M.m22 + M.m32 - 0.5;
      if (!(std::fabs(u) < 1e12) || !(std::fabs(v) < 1e12) || !std::isfinite(M.m11) || !std::isfinite(M.m12)) continue;
      for (int x = x0; x < x1; ++x, u += M.m11, v += M.m12) {
        if (WrapX) u = reduce(u, W);
        if (WrapY) v = reduce(v, H);
        const double su = snap(u), sv = snap(v);
        const double fu = std::floor(su), fv = std::floor(sv);
        const uint32_t wx = uint32_t((su - fu) * 256 + 0.5), wy = uint32_t((sv - fv) * 256 + 0.5);
        const int64_t ix = int64_t(fu), iy = int64_t(fv);
        if ((wx == 0 || wx == 256) && (wy == 0 || wy == 256)) {
          row[x] = fetch(ix + (wx == 256), iy + (wy == 256));
          continue;
        }
        const uint32_t p00 = fetch(ix, iy), p10 = fetch(ix + 1, iy), p01 = fetch(ix, iy + 1), p11 = fetch(ix + 1, iy + 1);
        uint32_t r = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const uint32_t c00 = (p00 >> shift) & 255, c10 = (p10 >> shift) & 255;
          const uint32_t c01 = (p01 >> shift) & 255, c11 = (p11 >> shift) & 255;
          const uint32_t top = c00 * (256 - wx) + c10 * wx, bottom = c01 * (256 - wx) + c11 * wx;
          r |= std::min<uint32_t>(255, (top * (256 - wy) + bottom * wy + 32768) >> 16) << shift;
        }
        row[x] = r;
      }
    }
  }
}

// Adds Layer's premultiplied pixels into Out at (X, Y), channel by channel, saturating.
void AddPixels(TBitmap& Out, const TBitmap& Layer, int X, int Y) {
  for (int y = 0; y < Layer.GetHeight(); ++y) {
    if (Y + y < 0 || Y + y >= Out.GetHeight()) continue;
    const uint32_t* src = Layer.ScanLine(y);
    uint32_t* dst = Out.ScanLine(Y + y);
    for (int x = 0; x < Layer.GetWidth(); ++x) {
      if (X + x < 0 || X + x >= Out.GetWidth() || !src[x]) continue;
      const uint32_t a = src[x], b = dst[X + x];
      uint32_t r = 0;
      for (int shift = 0; shift < 32; shift += 8)
        r |= std::min<uint32_t>(255, ((a >> shift) & 255) + ((b >> shift) & 255)) << shift;
      dst[X + x] = r;
    }
  }
}

}  // namespace

bool TSVGPattern::AddTile(TSVGGraphicElement* Referrer, TBitmap& Out, const TMatrix& Matrix, const TRectF& Tile,
                          const TRectF& Region, const TRectF& aRect) {
  const double x0 = std::max(std::floor(double(Tile.Left)), double(Region.Left));
  const double y0 = std::max(std::floor(double(Tile.Top)), double(Region.Top));
  const double x1 = std::min(std::ceil(double(Tile.Right)), double(Region.Right));
  const double y1 = std::min(std::ceil(double(Tile.Bottom)), double(Region.Bottom));
  if (!(x1 > x0) || !(y1 > y0)) return true;
  // Where Out is still clear, the tile is drawn straight onto it (the same pixels, without a
  // second bitmap as large as the tile).
  bool clear = true;
  for (int y = int(y0); y < int(y1) && clear; ++y) {
    const uint32_t* row = Out.ScanLine(y);
    for (int x = int(x0); x < int(x1); ++x)
      if (row[x]) {
        clear = false;
        break;
      }
  }
  if (clear) {
    TCanvas& canvas = Out.Canvas();
    TCanvasSceneGuard scene(canvas);
    if (!scene.Active()) return false;
    TCanvasStateGuard state(canvas);
    canvas.IntersectClipRect(TRectF(float(x0), float(y0), float(x1), float(y1)));
    DrawContent(Referrer, Matrix, &canvas, aRect);
    return true;
  }
  TBitmap layer{int(x1 - x0), int(y1 - y0)};
  {
    TCanvas& canvas = layer.Canvas();
    TCanvasSceneGuard scene(canvas);
    if (!scene.Active()) return false;
    canvas.Clear(0);
    DrawContent(Referrer, Matrix * TMatrix::CreateTranslation(-float(x0), -float(y0)), &canvas, aRect);
  }
  AddPixels(Out, layer, int(x0), int(y0));
  return true;
}

void TSVGPattern::PublishProperties(TPropertyBuilder<TSVGPattern>& B) {
  using P = TSVGPattern;
  B.String("Reference", &P::GetReference, &P::SetReference, std::string());
  B.Enum("ContentUnits", &P::GetContentUnits, &P::SetContentUnits, csuUserSpaceOnUse);
  B.Enum("Units", &P::GetUnits, &P::SetUnits, csuObjectBoundingBox);
  B.String("PatternTransformMatrix", &P::GetPatternTransformMatrix, &P::SetPatternTransformMatrix, std::string());
  B.Int64("SpecifiedAttributes", [](const P& e) { return int64_t(e.FSpecified.Bits()); },
          [](P& e, int64_t v) { e.FSpecified = TSVGPaintServerAttributes::FromBits(uint64_t(v)); }, int64_t{0});
}

TSVGPattern::TSVGPattern(TSVGDocument* aOwner) : TSVGCustomViewBox(aOwner) {}

TSVGPattern::~TSVGPattern() {
  FElementState.Include(esDestroying);
  Listen(nullptr);
}

TSVGPattern* TSVGPattern::GetReferencedPattern() const {
  if (FReference.empty() || !FOwner) return nullptr;
  return dynamic_cast<TSVGPattern*>(FOwner->FindElement(FReference));
}

void TSVGPattern::Listen(TSVGElement* Element) {
  if (Element == this) Element = nullptr;
  if (Element == FListenedTo) return;
  if (FListenedTo) FListenedTo->RemoveChangeNotification(this);
  FListenedTo = Element;
  if (FListenedTo) FListenedTo->ChangeNotification(this);
}

void TSVGPattern::SetReference(const std::string& Value) {
  if (Value == FReference) return;
  Listen(nullptr);
  FReference = Value;
  if (FOwner && !FReference.empty()) Listen(dynamic_cast<TSVGGraphicElement*>(FOwner->FindElement(FReference)));
  Changed(this);
}

void TSVGPattern::ReferenceChanged(TSVGElement* Sender) {
  if (Sender == FListenedTo && Sender->GetElementState().Contains(esDestroying)) FListenedTo = nullptr;
  TSVGCustomViewBox::ReferenceChanged(Sender);
}

void TSVGPattern::SetUnits(TSVGCoordinateSystemUnit Value) {
  FSpecified.Include(psaUnits);
  if (Value == FUnits) return;
  FUnits = Value;
  Changed(this);
}

void TSVGPattern::SetContentUnits(TSVGCoordinateSystemUnit Value) {
  FSpecified.Include(psaContentUnits);
  if (Value == FContentUnits) return;
  FContentUnits = Value;
  Changed(this);
}

void TSVGPattern::SetPatternMatrix(const TMatrix& Value) {
  FSpecified.Include(psaTransform);
  if (Value.SameMatrix(FPatternMatrix, 0)) return;
  FPatternMatrix = Value;
  Changed(this);
}

// Streamed as written: the cascade folds the origin in again after reading.
std::string TSVGPattern::GetPatternTransformMatrix() const {
  return FormatTransform(WrittenTransform(FPatternMatrix));
}

void TSVGPattern::SetPatternTransformMatrix(const std::string& Value) { SetPatternMatrix(ParseTransform(Value)); }

void TSVGPattern::Changed(TObject* Sender) {
  TSVGCustomViewBox::Changed(Sender);
  if (!FUsersStale) {
    TSVGPaintServerLink::ServerChanged(this, FUsersStale);
    NotifyListeners();
  }
}

std::vector<TSVGPattern*> TSVGPattern::Chain() {
  std::vector<TSVGPattern*> chain{this};
  TSVGPattern* next = GetReferencedPattern();
  while (next && int(chain.size()) < SVGMaxReferenceChain &&
         std::find(chain.begin(), chain.end(), next) == chain.end()) {
    chain.push_back(next);
    next = next->GetReferencedPattern();
  }
  return chain;
}

TSVGPattern* TSVGPattern::Giver(TSVGPaintServerAttribute A) {
  for (TSVGPattern* p : Chain())
    if (p->FSpecified.Contains(A)) return p;
  return this;
}

void TSVGPattern::DrawContent(TSVGGraphicElement* Referrer, const TMatrix& Matrix, TCanvas* Canvas,
                              const TRectF& aRect) {
  // The content comes from the first pattern of the chain that has some.
  TSVGPattern* source = this;
  for (TSVGPattern* p : Chain()) {
    bool any = false;
    for (TSVGElement* child : p->GetItems())
      if (dynamic_cast<TSVGGraphicElement*>(child)) any = true;
    if (any) {
      source = p;
      break;
    }
  }
  // The tile draws as enabled as its user is. Only the flags move: drawing must not report a
  // change of the document.
  struct TScope {
    TSVGPattern* P;
    bool Enabled, Drawing;
    ~TScope() {
      P->FEnabled = Enabled;
      P->FDrawingTile = Drawing;
    }
  } self{this, FEnabled, FDrawingTile}, src{source, source->FEnabled, source->FDrawingTile};
  FEnabled = source->FEnabled = Referrer ? Referrer->IsEnabled() : true;
  FDrawingTile = source->FDrawingTile = true;
  TCanvasStateGuard state(*Canvas);
  source->DrawChildren(Matrix, Canvas, aRect);
}

bool TSVGPattern::GetTile(TSVGGraphicElement* Referrer, const TRectF& aRect, float& tx, float& ty, float& tw,
                          float& th) {
  const TSVGCoordinateSystemUnit units = Giver(psaUnits)->FUnits;
  // Percentages in user space are of the viewport the referring element stands in (SVG 1.1,
  // 13.3: its user coordinate system), wherever the pattern itself is defined.
  TSVGCustomViewBox* viewport = nullptr;
  if (units == csuUserSpaceOnUse && Referrer && Referrer->GetParent())
    viewport = Referrer->GetParent()->GetNearestViewBox();
  auto number = [&](TSVGPaintServerAttribute A, std::unique_ptr<TSVGLength> TSVGGraphicElement::*Field,
                    bool Horizontal) {
    TSVGLength& l = *(Giver(A)->*Field);
    if (!l.GetIsPercent()) return l.GetValue();
    if (units == csuObjectBoundingBox) return l.GetRaw();
    if (viewport) {
      const float size = Horizontal ? viewport->GetViewBox()->GetWidth()->GetValue()
                                    : viewport->GetViewBox()->GetHeight()->GetValue();
      if (size > 0) return l.GetRaw() * size;
    }
    return l.GetValue();
  };
  tx = number(psaX, &TSVGPattern::FX, true);
  ty = number(psaY, &TSVGPattern::FY, false);
  tw = number(psaWidth, &TSVGPattern::FWidth, true);
  th = number(psaHeight, &TSVGPattern::FHeight, false);
  if (units == csuObjectBoundingBox) {
    tx = aRect.Left + tx * aRect.Width();
    ty = aRect.Top + ty * aRect.Height();
    tw *= aRect.Width();
    th *= aRect.Height();
  } else if (units != csuUserSpaceOnUse) {
    return false;
  }
  // A tile without area disables the paint (W3C SVG 1.1, 13.3).
  return tw > 0 && th > 0 && std::isfinite(tw) && std::isfinite(th) && std::isfinite(tx) && std::isfinite(ty);
}

std::unique_ptr<TBitmap> TSVGPattern::GetPattern(TSVGGraphicElement* Element, const TMatrix& aMatrix,
                                                 const TRectF& aRect, const TRectF* Anchor, float Reach,
                                                 const TRectF* Visible, bool* Cropped) {
  if (Cropped) *Cropped = false;
  auto empty = std::make_unique<TBitmap>();
  const std::vector<TSVGPattern*> chain = Chain();
  for (TSVGPattern* p : chain) p->FUsersStale = false;
  // Content that paints with the pattern it is drawn into gets nothing.
  if (FDrawingTile) return empty;

  float tx, ty, tw, th;
  if (!GetTile(Element, aRect, tx, ty, tw, th)) return empty;

  // Content units to tile space: the view box fitted into the tile, or the bounding box.
  TMatrix content;
  TSVGPattern* boxGiver = Giver(psaViewBox);
  if (boxGiver->FViewBox->GetSpecified() && boxGiver->FViewBox->GetWidth()->GetValue() > 0 &&
      boxGiver->FViewBox->GetHeight()->GetValue() > 0) {
    float sx, sy, ox, oy;
    boxGiver->CalcViewBoxScale(TRectF(0, 0, tw, th), *boxGiver->FAspectRatio, sy, sx, oy, ox);
    content = TMatrix::CreateTranslation(-boxGiver->FViewBox->GetLeft(), -boxGiver->FViewBox->GetTop()) *
              TMatrix::CreateScaling(sx, sy) * TMatrix::CreateTranslation(ox, oy);
  } else if (Giver(psaContentUnits)->FContentUnits == csuObjectBoundingBox) {
    content = TMatrix::CreateScaling(aRect.Width(), aRect.Height());
  }
  // Tile space to canvas space.
  TMatrix patternMatrix = Giver(psaTransform)->FPatternMatrix;
  // A transform that flattens everything is an invalid value: it is ignored.
  if (std::fabs(patternMatrix.Determinant()) < 1e-12f) patternMatrix = TMatrix::Identity();
  const TMatrix toCanvas = TMatrix::CreateTranslation(tx, ty) * patternMatrix * FMatrix * aMatrix;
  // The canvas repeats the bitmap from the top-left corner of the filled shape's bounds.
  const TRectF bounds = Anchor ? *Anchor : TransformRect(aRect, aMatrix);

  // The canvas repeats whole pixels. A bitmap of k tiles whose width is (nearly) a whole
  // number of pixels repeats without drift; what is left over stretches the tiles a little,
  // and the tiles drift from their places by that much per period. With soSVGRules a shape
  // that spans more than one such period is drawn as a rotated one is, every tile at its
  // place (a tile repeats at exact multiples of its size, SVG 1.1 13.3).
  const auto drifts = [&](double Size, double Span) {
    const int k = TilesPerPeriod(Size);
    return std::fabs(Size * k - std::round(Size * k)) >= 0.02 && Span > std::round(Size * k);
  };
  bool exact = false;
  if (IsAxisAligned(toCanvas) && GetOptions().Contains(soSVGRules)) {
    const double wd = std::fabs(double(tw) * toCanvas.m11), hd = std::fabs(double(th) * toCanvas.m22);
    exact = wd > 0 && hd > 0 && (drifts(wd, bounds.Width()) || drifts(hd, bounds.Height())) &&
            bounds.Width() <= SVGMaxPatternTileSize && bounds.Height() <= SVGMaxPatternTileSize &&
            (double(bounds.Width()) / wd + 2) * (double(bounds.Height()) / hd + 2) <= kMaxDrawnTiles;
  }
  if (IsAxisAligned(toCanvas) && !exact) {
    const double wd = std::fabs(double(tw) * toCanvas.m11), hd = std::fabs(double(th) * toCanvas.m22);
    if (!(wd > 0) || !(hd > 0) || !std::isfinite(wd) || !std::isfinite(hd)) return empty;
    const int kx = TilesPerPeriod(wd), ky = TilesPerPeriod(hd);
    const double w = std::max(1.0, std::round(wd * kx)), h = std::max(1.0, std::round(hd * ky));
    const double cw = w / kx, ch = h / ky;  // one tile in bitmap pixels
    const TPointF a = toCanvas.Transform(TPointF(0, 0)), b = toCanvas.Transform(TPointF(tw, th));
    const float left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
    // Where the tile grid falls inside the bitmap. The canvas anchors the bitmap at the shape's
    // corner rounded to whole pixels; the content is shifted by what the rounding drops.
    const double anchorX = std::floor(double(bounds.Left) + 0.5), anchorY = std::floor(double(bounds.Top) + 0.5);
    double px = std::fmod(double(left) - anchorX, cw), py = std::fmod(double(top) - anchorY, ch);
    if (px < 0) px += cw;
    if (py < 0) py += ch;
    // The grid starts on the nearest whole pixel (a half goes left or up, whatever rounding
    // noise the matrices carry): tile content lands as sharp as it would at the origin.
    px = std::ceil(px - 0.5 - 1e-3);
    py = std::ceil(py - 0.5 - 1e-3);
    // Size of the bitmap: one period, cut to the shape when it is far larger, and never more
    // than the cap a side (a larger one is drawn smaller).
    double bw = w, bh = h;
    if (bw > kCropTileSize && bw > bounds.Width() + 64) bw = std::ceil(bounds.Width()) + 64;
    if (bh > kCropTileSize && bh > bounds.Height() + 64) bh = std::ceil(bounds.Height()) + 64;
    const double f = BitmapScale(bw, bh);
    const int iw = std::max(1, int(bw * f)), ih = std::max(1, int(bh * f));
    const TMatrix toTile = toCanvas * TMatrix::CreateTranslation(-left, -top) *
                           TMatrix::CreateScaling(float(cw / wd * f), float(ch / hd * f));
    auto tile = std::make_unique<TBitmap>(iw, ih);
    // Every tile that shows inside the bitmap, from the one the phase cuts on the left (top),
    // each drawn on its own and added in (see AddTile): no seam where tiles meet within a pixel.
    const TRectF all(0, 0, float(iw), float(ih));
    // (Snapping may have moved the phase past a whole tile: start early enough to cover 0.)
    const double firstX = px - cw * std::max(1.0, std::ceil(px / cw - 1e-9));
    const double firstY = py - ch * std::max(1.0, std::ceil(py / ch - 1e-9));
    for (double oy = firstY; oy < bh; oy += ch)
      for (double ox = firstX; ox < bw; ox += cw) {
        if (ox + cw <= 0 || oy + ch <= 0) continue;
        const TMatrix m = content * toTile * TMatrix::CreateTranslation(float(ox * f), float(oy * f));
        const TRectF place(float(ox * f), float(oy * f), float((ox + cw) * f), float((oy + ch) * f));
        if (!AddTile(Element, *tile, m, place, all, TRectF(0, 0, tw, th))) return empty;
      }
    return tile;
  }

  // Rotated or skewed (or drifting, above): one bitmap over the whole shape, every tile at its
  // place (the canvas can only repeat a bitmap along its own axes).
  if (bounds.IsEmpty()) return empty;
  // A margin for what is painted beyond the bounds (a stroke, antialiased edges), kept in the
  // far end of the bitmap, which the canvas repeats before its corner. Past 512 pixels (a
  // stroke far wider than any drawing) the rest shows the tiles of the far side.
  const double margin = std::ceil(std::isfinite(Reach) ? std::clamp(double(Reach), 1.0, 512.0) : 1.0);
  double bw = std::ceil(bounds.Width()) + 1 + 2 * margin, bh = std::ceil(bounds.Height()) + 1 + 2 * margin;
  const double f = BitmapScale(bw, bh, BitmapScale(bw, bh) < 1 ? kOversizedShapePixels : SVGMaxPatternPixels);
  const TMatrix toBitmap =
      TMatrix::CreateTranslation(-bounds.Left, -bounds.Top) * TMatrix::CreateScaling(float(f), float(f));
  const int iw = std::max(1, int(bw * f)), ih = std::max(1, int(bh * f));

  // Rotated or skewed: one tile drawn upright at the resolution it shows with, then repeated
  // over the bitmap by resampling: no seam between tiles and no jagged clip along their edges.
  // Upright tiles (that would drift), a tile that would be capped, or one far larger than the
  // bitmap, are drawn in place tile by tile: sharp, clipped on straight edges.
  const TMatrix toOut = toCanvas * toBitmap;
  const double sx = std::hypot(double(toOut.m11), double(toOut.m12));
  const double sy = std::hypot(double(toOut.m21), double(toOut.m22));
  const double W = std::max(1.0, std::ceil(tw * sx - 1e-3)), H = std::max(1.0, std::ceil(th * sy - 1e-3));
  if (!IsAxisAligned(toCanvas) && std::isfinite(W) && std::isfinite(H) && W <= SVGMaxPatternTileSize &&
      H <= SVGMaxPatternTileSize && W * H <= std::min(std::max(4.0 * iw * ih, 1024.0 * 1024), SVGMaxPatternPixels) &&
      std::fabs(toOut.Determinant()) > 1e-12f) {
    const TMatrix toTilePixels = TMatrix::CreateScaling(float(W / tw), float(H / th));
    TBitmap one{int(W), int(H)};
    {
      TCanvas& canvas = one.Canvas();
      TCanvasSceneGuard scene(canvas);
      if (!scene.Active()) return empty;
      canvas.Clear(0);
      DrawContent(Element, content * toTilePixels, &canvas, TRectF(0, 0, tw, th));
    }
    auto out = std::make_unique<TBitmap>(iw, ih);
    const int fold = int(std::floor(margin * f));
    // Bitmap pixels (before folding) of what the canvas shows, two more for smoothing. (A bitmap
    // drawn smaller than the device repeats at its own size: every pixel may show.)
    TRect limit(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    if (Visible && !Visible->IsEmpty() && f == 1) {
      const auto place = [&](double Device, double Origin, bool Up) {
        const double p = Device - Origin;
        return int(std::clamp(Up ? std::ceil(p) + 2 : std::floor(p) - 2, double(INT_MIN / 2), double(INT_MAX / 2)));
      };
      limit = TRect(place(Visible->Left, bounds.Left, false), place(Visible->Top, bounds.Top, false),
                    place(Visible->Right, bounds.Left, true), place(Visible->Bottom, bounds.Top, true));
      if (Cropped) *Cropped = limit.Left > -int(fold) || limit.Top > -int(fold) || limit.Right < iw - fold || limit.Bottom < ih - fold;
    }
    Resample(*out, one, toOut.Inverse() * toTilePixels, true, true, iw - fold, ih - fold, limit);
    return out;
  }

  // The far strips stand for the places before the corner (see the margin above).
  const int fold = int(std::floor(margin * f));
  const TMatrix toTileSpace = toCanvas.Inverse();
  auto tile = std::make_unique<TBitmap>(iw, ih);
  const bool upright = IsAxisAligned(toCanvas);
  TCanvas& canvas = tile->Canvas();
  std::optional<TCanvasSceneGuard> scene;
  if (!upright) {
    scene.emplace(canvas);
    if (!scene->Active()) return empty;
    canvas.Clear(0);
  }
  int drawn = 0;
  for (int strip = 0; strip < 4; ++strip) {
    const bool farX = strip & 1, farY = strip & 2;
    if ((farX || farY) && fold <= 0) break;
    const TRectF region(farX ? float(iw - fold) : 0, farY ? float(ih - fold) : 0, farX ? float(iw) : float(iw - fold),
                        farY ? float(ih) : float(ih - fold));
    if (region.IsEmpty()) continue;
    const TMatrix toStrip = toBitmap * TMatrix::CreateTranslation(farX ? float(iw) : 0, farY ? float(ih) : 0);
    const TMatrix fromStrip = toStrip.Inverse();
    // The tiles that meet the strip's part of the device.
    float u0 = INFINITY, u1 = -INFINITY, v0 = INFINITY, v1 = -INFINITY;
    for (const TPointF& c : {region.TopLeft(), region.TopRight(), region.BottomRight(), region.BottomLeft()}) {
      const TPointF p = toTileSpace.Transform(fromStrip.Transform(c));
      u0 = std::min(u0, p.X / tw);
      u1 = std::max(u1, p.X / tw);
      v0 = std::min(v0, p.Y / th);
      v1 = std::max(v1, p.Y / th);
    }
    if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1)) continue;
    std::optional<TCanvasStateGuard> stripClip;
    if (!upright) {
      stripClip.emplace(canvas);
      canvas.IntersectClipRect(region);
    }
    for (double j = std::floor(v0); j < std::ceil(v1) && drawn < kMaxDrawnTiles; ++j)
      for (double i = std::floor(u0); i < std::ceil(u1) && drawn < kMaxDrawnTiles; ++i, ++drawn) {
        const TMatrix place = TMatrix::CreateTranslation(float(i * tw), float(j * th)) * toCanvas * toStrip;
        if (upright) {
          // Upright tiles are added in one by one, as in the repeated bitmap above.
          const TPointF a = place.Transform(TPointF(0, 0)), b = place.Transform(TPointF(tw, th));
          const TRectF at(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
          if (!AddTile(Element, *tile, content * place, at, region, TRectF(0, 0, tw, th))) return empty;
          continue;
        }
        TCanvasStateGuard clip(canvas);
        canvas.SetMatrix(place);
        canvas.IntersectClipRect(TRectF(0, 0, tw, th));
        canvas.SetMatrix(TMatrix::Identity());
        DrawContent(Element, content * place, &canvas, TRectF(0, 0, tw, th));
      }
  }
  return tile;
}

void TSVGPattern::ApplyStyles() {
  if (FOwner && !FReference.empty()) Listen(dynamic_cast<TSVGGraphicElement*>(FOwner->FindElement(FReference)));
  TSVGCustomViewBox::ApplyStyles();
}

void TSVGPattern::Clear() {
  TUpdateGuard update(this);
  SetReference(std::string());
  FContentUnits = csuUserSpaceOnUse;
  FUnits = csuObjectBoundingBox;
  FPatternMatrix = TMatrix::Identity();
  FSpecified.Clear();
  TSVGCustomViewBox::Clear();
}

void TSVGPattern::AssignProperties(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGPattern*>(Source)) {
    FContentUnits = src->FContentUnits;
    FUnits = src->FUnits;
    FPatternMatrix = src->FPatternMatrix;
    FSpecified = src->FSpecified;
    SetReference(src->FReference);
  }
  TSVGCustomViewBox::AssignProperties(Source);
}

void TSVGPattern::ReadAttributes(const IXMLNode& Node) {
  TSVGCustomViewBox::ReadAttributes(Node);
  const std::pair<const char*, TSVGPaintServerAttribute> given[] = {
      {"x", psaX}, {"y", psaY}, {"width", psaWidth}, {"height", psaHeight}, {"viewBox", psaViewBox}};
  for (const auto& [name, attr] : given)
    if (Node.HasAttribute(name)) FSpecified.Include(attr);
  if (Node.HasAttribute("patternTransform")) {
    FPatternMatrix = ParseTransform(Node.GetAttribute("patternTransform"));
    FSpecified.Include(psaTransform);
  }
  Listen(nullptr);
  FReference = ReadReferenceAttribute(Node, "href", std::string(), "xlink");
  // SVG 2 drops the XLink namespace: a plain href is read when there is no xlink:href.
  if (FReference.empty()) FReference = ReadReferenceAttribute(Node, "href", std::string());
  if (Node.HasAttribute("patternContentUnits")) {
    const auto u = ParseCoordinateSystemUnit(Trim(Node.GetAttribute("patternContentUnits")), csuNone);
    if (u != csuNone) {
      FContentUnits = u;
      FSpecified.Include(psaContentUnits);
    }
  }
  if (Node.HasAttribute("patternUnits")) {
    const auto u = ParseCoordinateSystemUnit(Trim(Node.GetAttribute("patternUnits")), csuNone);
    if (u != csuNone) {
      FUnits = u;
      FSpecified.Include(psaUnits);
    }
  }
}

bool TSVGPattern::IsOwnAttribute(std::string_view Name) const {
  return IsXYWH(Name) || Name == "patternTransform" || Name == "patternUnits" || Name == "patternContentUnits" ||
         Name == "href" || TSVGCustomViewBox::IsOwnAttribute(Name);
}

void TSVGPattern::WriteAttributes(IXMLNode& Node) {
  TSVGCustomViewBox::WriteAttributes(Node);
  WriteXYWH(Node);
  // A given zero still overrides the referenced pattern.
  const std::pair<const char*, TSVGPaintServerAttribute> given[] = {
      {"x", psaX}, {"y", psaY}, {"width", psaWidth}, {"height", psaHeight}};
  TSVGLength* lengths[] = {FX.get(), FY.get(), FWidth.get(), FHeight.get()};
  for (int i = 0; i < 4; ++i)
    if (FSpecified.Contains(given[i].second) && !Node.HasAttribute(given[i].first))
      Node.SetAttribute(given[i].first, FormatLengthValue(*lengths[i], FormatStr(), 0, 100));
  if (FReference.empty())
    Node.RemoveAttribute("href", XLinkNamespaceURI);
  else
    Node.SetAttribute("xlink:href", XLinkNamespaceURI, "#" + FReference);
  const TMatrix written = WrittenTransform(FPatternMatrix);
  WriteAttribute(Node, "patternTransform", FormatTransform(written),
                 written.SameMatrix(TMatrix::Identity(), 0.00001f), true);
  WriteAttribute(Node, "patternUnits", FUnits <= csuUserSpaceOnUse ? SVGCoordinateSystemUnitNames[FUnits] : "",
                 FUnits == csuNone, true);
  WriteAttribute(Node, "patternContentUnits",
                 FContentUnits <= csuUserSpaceOnUse ? SVGCoordinateSystemUnitNames[FContentUnits] : "",
                 FContentUnits == csuNone, true);
}

}  // namespace ov
