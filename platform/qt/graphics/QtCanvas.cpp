#include "platform/qt/graphics/QtCanvas.h"

#include <QBrush>
#include <QImage>
#include <QPaintEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>
#include <QRadialGradient>
#include <algorithm>
#include <numbers>
#include <cmath>
#include <mutex>

#include "platform/qt/graphics/QtConvert.h"
#include "platform/qt/graphics/QtFonts.h"

namespace ov {

struct TQtCanvas::TImpl {
  TBitmap* Bitmap = nullptr;           // bitmap mode
  QPainter* External = nullptr;        // window mode
  int Width = 0, Height = 0;           // window mode
  std::unique_ptr<QImage> Image;       // bitmap mode, during a scene
  std::unique_ptr<QPainter> Own;       // bitmap mode, during a scene
  QPainter* Painter = nullptr;         // the active painter during a scene
  QTransform Base;                     // painter transform at BeginScene
  bool BaseHasClip = false;            // the host's own clip at BeginScene (window mode)
  QPainterPath BaseClip;               // in the coordinates of Base
  std::vector<TCanvasClipRect> AppliedClips;
  // Open layers, innermost last; Below is the painter drawing resumes on.
  struct TLayer {
    std::unique_ptr<QImage> Image;
    std::unique_ptr<QPainter> Painter;
    QPainter* Below = nullptr;
  };
  std::vector<TLayer> Layers;

  // The next DoStateChanged re-applies the clip (a new painter, or one whose clip is unknown).
  void InvalidateClip() { AppliedClips.assign(1, TCanvasClipRect{TRectF(-1, -1, -1, -1), TMatrix()}); }
};

namespace {

// --- blending

QPainter::CompositionMode QtCompositionMode(TBlendMode mode) {
  switch (mode) {
    case bmMultiply: return QPainter::CompositionMode_Multiply;
    case bmScreen: return QPainter::CompositionMode_Screen;
    case bmOverlay: return QPainter::CompositionMode_Overlay;
    case bmDarken: return QPainter::CompositionMode_Darken;
    case bmLighten: return QPainter::CompositionMode_Lighten;
    case bmColorDodge: return QPainter::CompositionMode_ColorDodge;
    case bmColorBurn: return QPainter::CompositionMode_ColorBurn;
    case bmHardLight: return QPainter::CompositionMode_HardLight;
    case bmSoftLight: return QPainter::CompositionMode_SoftLight;
    case bmDifference: return QPainter::CompositionMode_Difference;
    case bmExclusion: return QPainter::CompositionMode_Exclusion;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

bool IsSeparable(TBlendMode mode) { return mode < bmHue; }

struct TRgb {
  float C[3];
};

float Lum(const TRgb& c) { return 0.3f * c.C[0] + 0.59f * c.C[1] + 0.11f * c.C[2]; }

TRgb ClipColor(TRgb c) {
  const float l = Lum(c);
  const float n = std::min({c.C[0], c.C[1], c.C[2]});
  const float x = std::max({c.C[0], c.C[1], c.C[2]});
  for (float& v : c.C) {
    if (n < 0 && l - n > 1e-6f) v = l + (v - l) * l / (l - n);
    if (x > 1 && x - l > 1e-6f) v = l + (v - l) * (1 - l) / (x - l);
  }
  return c;
}

TRgb SetLum(TRgb c, float l) {
  const float d = l - Lum(c);
  for (float& v : c.C) v += d;
  return ClipColor(c);
}

float Sat(const TRgb& c) { return std::max({c.C[0], c.C[1], c.C[2]}) - std::min({c.C[0], c.C[1], c.C[2]}); }

TRgb SetSat(TRgb c, float s) {
  int lo = 0, mid = 1, hi = 2;
  if (c.C[lo] > c.C[mid]) std::swap(lo, mid);
  if (c.C[mid] > c.C[hi]) std::swap(mid, hi);
  if (c.C[lo] > c.C[mid]) std::swap(lo, mid);
  if (c.C[hi] > c.C[lo]) {
    c.C[mid] = (c.C[mid] - c.C[lo]) * s / (c.C[hi] - c.C[lo]);
    c.C[hi] = s;
  } else {
    c.C[mid] = c.C[hi] = 0;
  }
  c.C[lo] = 0;
  return c;
}

TRgb BlendNonSeparable(TBlendMode mode, const TRgb& cb, const TRgb& cs) {
  switch (mode) {
    case bmHue: return SetLum(SetSat(cs, Sat(cb)), Lum(cb));
    case bmSaturation: return SetLum(SetSat(cb, Sat(cs)), Lum(cb));
    case bmColor: return SetLum(cs, Lum(cb));
    default: return SetLum(cb, Lum(cs));  // luminosity
  }
}

// Composites src (premultiplied, same size) onto dst with a non-separable mode: the blended
// colour replaces the source where the backdrop is opaque, then source-over.
void CompositeNonSeparable(QImage& dst, const QImage& src, TBlendMode mode, float opacity) {
  const int w = std::min(dst.width(), src.width()), h = std::min(dst.height(), src.height());
  for (int y = 0; y < h; ++y) {
    auto* d = reinterpret_cast<QRgb*>(dst.scanLine(y));
    const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb sp = s[x];
      if (qAlpha(sp) == 0) continue;
      const QRgb dp = d[x];
      const float as = qAlpha(sp) / 255.0f * opacity, ab = qAlpha(dp) / 255.0f;
      TRgb cs{{qRed(sp) / 255.0f, qGreen(sp) / 255.0f, qBlue(sp) / 255.0f}};
      TRgb cb{{0, 0, 0}};
      for (float& v : cs.C) v /= qAlpha(sp) / 255.0f;
      if (qAlpha(dp) > 0) {
        cb = {{qRed(dp) / 255.0f, qGreen(dp) / 255.0f, qBlue(dp) / 255.0f}};
        for (float& v : cb.C) v /= ab;
      }
      const TRgb b = BlendNonSeparable(mode, cb, cs);
      const float ao = as + ab * (1 - as);
      int out[3];
      for (int i = 0; i < 3; ++i) {
        const float co = as * (1 - ab) * cs.C[i] + as * ab * std::clamp(b.C[i], 0.0f, 1.0f) + (1 - as) * ab * cb.C[i];
        out[i] = std::clamp(int(std::lround(co * 255)), 0, 255);
      }
      d[x] = qRgba(out[0], out[1], out[2], std::clamp(int(std::lround(ao * 255)), 0, 255));
    }
  }
}

bool SameClips(const std::vector<TCanvasClipRect>& a, const std::vector<TCanvasClipRect>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Rect != b[i].Rect || a[i].Matrix != b[i].Matrix) return false;
  return true;
}

QGradientStops SortedStops(const TGradient& g, bool reverse) {
  QGradientStops stops;
  for (const auto& p : g.Points().Items()) {
    float o = std::clamp(p.Offset, 0.0f, 1.0f);
    stops.push_back({reverse ? 1.0 - o : double(o), ToQColor(p.Color)});
  }
  std::stable_sort(stops.begin(), stops.end(), [](const QGradientStop& a, const QGradientStop& b) { return a.first < b.first; });
  return stops;
}

// The Qt brush for one of our brushes, placed relative to bounds b of the painted path.
// Answers false when the brush paints nothing.
bool MakeQBrush(const TBrush& brush, const TRectF& bounds, QBrush& out) {
  switch (brush.GetKind()) {
    case bkNone:
      return false;
    case bkSolid:
      out = QBrush(ToQColor(brush.GetColor()));
      return true;
    case bkGradient: {
      const TGradient& g = brush.GetGradient();
      const TRectF b = g.GetInCanvasSpace() ? TRectF(0, 0, 1, 1) : bounds;
      if (g.Points().Count() == 0) return false;
      if (g.Points().Count() == 1) {  // one stop paints its colour everywhere
        out = QBrush(ToQColor(g.Points()[0].Color));
        return true;
      }
      float w = b.Width(), h = b.Height();
      if (g.GetStyle() == gsLinear) {
        QPointF s(b.Left + g.GetStartPosition().X * w, b.Top + g.GetStartPosition().Y * h);
        QPointF e(b.Left + g.GetStopPosition().X * w, b.Top + g.GetStopPosition().Y * h);
        if (s == e) {
          out = QBrush(ToQColor(g.InterpolateColor(1)));
          return true;
        }
        QLinearGradient lg(s, e);
        lg.setStops(SortedStops(g, false));
        lg.setSpread(QGradient::PadSpread);
        out = QBrush(lg);
        return true;
      }
      const TRadialTransform& t = g.GetRadialTransform();
      float cx = b.Left + t.RotationCenter.X * w, cy = b.Top + t.RotationCenter.Y * h;
      float rx = t.Scale.X * w / 2, ry = t.Scale.Y * h / 2;
      if (!(std::fabs(rx) > 1e-6f) || !(std::fabs(ry) > 1e-6f)) {
        out = QBrush(ToQColor(g.InterpolateColor(0)));
        return true;
      }
      // Built on the unit circle, then mapped onto the ellipse by the brush transform: the
      // columns of A = turn * shear * diag(rx, ry) are the images of the unit axes.
      const double turn = double(t.RotationAngle) * std::numbers::pi / 180, c = std::cos(turn), s = std::sin(turn);
      const double k = t.Skew.X;
      const double a11 = c * rx, a12 = (c * k - s) * ry, a21 = s * rx, a22 = (s * k + c) * ry;
      const double det = a11 * a22 - a12 * a21;
      if (!(std::fabs(det) > 1e-9)) {
        out = QBrush(ToQColor(g.InterpolateColor(0)));
        return true;
      }
      // The focal point on the unit circle's plane: A⁻¹ applied to its offset from the centre.
      const double dx = double(t.Position.X) * w, dy = double(t.Position.Y) * h;
      const QPointF f((a22 * dx - a12 * dy) / det, (a11 * dy - a21 * dx) / det);
      // The two-circle form: a focal point outside the ellipse is kept (not moved inside).
      QRadialGradient rg(QPointF(0, 0), 1.0, f, std::max(0.0f, t.FocalRadius));
      rg.setStops(SortedStops(g, true));
      rg.setSpread(QGradient::PadSpread);
      out = QBrush(rg);
      out.setTransform(QTransform(a11, a21, a12, a22, cx, cy));
      return true;
    }
    case bkBitmap: {
      const TRectF& b = bounds;
      const TBitmap& bmp = brush.GetBitmap().GetBitmap();
      if (bmp.IsEmpty()) return false;
      // A deep copy: the brush may outlive this call inside Qt's paint engine caches.
      QImage img = WrapBitmap(bmp).copy();
      out = QBrush(img);
      QTransform tr;
      if (brush.GetBitmap().GetWrapMode() == wmTileStretch && b.Width() > 0 && b.Height() > 0)
        tr = QTransform(b.Width() / bmp.GetWidth(), 0, 0, b.Height() / bmp.GetHeight(), b.Left, b.Top);
      else
        tr = QTransform::fromTranslate(b.Left, b.Top);
      out.setTransform(tr);
      return true;
    }
  }
  return false;
}

}  // namespace

TQtCanvas::TQtCanvas(TBitmap& bmp) : FImpl(std::make_unique<TImpl>()) { FImpl->Bitmap = &bmp; }

TQtCanvas::TQtCanvas(QPainter* painter, int width, int height) : FImpl(std::make_unique<TImpl>()) {
  FImpl->External = painter;
  FImpl->Width = width;
  FImpl->Height = height;
}

TQtCanvas::~TQtCanvas() {
  if (FImpl->Own) FImpl->Own->end();
}

int TQtCanvas::GetWidth() const { return FImpl->Bitmap ? FImpl->Bitmap->GetWidth() : FImpl->Width; }
int TQtCanvas::GetHeight() const { return FImpl->Bitmap ? FImpl->Bitmap->GetHeight() : FImpl->Height; }

bool TQtCanvas::DoBeginScene() {
  TImpl& d = *FImpl;
  if (d.Bitmap) {
    if (d.Bitmap->IsEmpty()) return false;
    d.Image = std::make_unique<QImage>(WrapBitmap(*d.Bitmap));
    d.Own = std::make_unique<QPainter>();
    if (!d.Own->begin(d.Image.get())) {
      d.Own.reset();
      d.Image.reset();
      return false;
    }
    d.Painter = d.Own.get();
  } else {
    if (!d.External || !d.External->isActive()) return false;
    d.Painter = d.External;
    d.Painter->save();
  }
  d.Painter->setRenderHint(QPainter::Antialiasing, true);
  d.Painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  d.Base = d.Painter->transform();
  d.BaseHasClip = d.Painter->hasClipping();
  d.BaseClip = d.BaseHasClip ? d.Painter->clipPath() : QPainterPath();
  // Force the first DoStateChanged to (re)apply the clip.
  d.InvalidateClip();
  DoStateChanged();
  return true;
}

void TQtCanvas::DoEndScene() {
  TImpl& d = *FImpl;
  while (!d.Layers.empty()) DoEndLayer(bmNormal, 1);
  if (d.Own) {
    d.Own->end();
    d.Own.reset();
    d.Image.reset();
  } else if (d.Painter) {
    d.Painter->restore();
  }
  d.Painter = nullptr;
}

void TQtCanvas::DoStateChanged() {
  TImpl& d = *FImpl;
  if (!d.Painter) return;
  if (!SameClips(d.AppliedClips, FClips)) {
    // Clips are replayed under the matrix each was set with, so rotated clips stay rotated.
    d.Painter->setClipping(false);
    bool first = true;
    if (d.BaseHasClip) {
      d.Painter->setTransform(d.Base);
      d.Painter->setClipPath(d.BaseClip, Qt::ReplaceClip);
      first = false;
    }
    for (const auto& c : FClips) {
      d.Painter->setTransform(ToQTransform(c.Matrix) * d.Base);
      d.Painter->setClipRect(QRectF(c.Rect.Left, c.Rect.Top, c.Rect.Width(), c.Rect.Height()).normalized(),
                             first ? Qt::ReplaceClip : Qt::IntersectClip);
      first = false;
    }
    d.AppliedClips = FClips;
  }
  d.Painter->setTransform(ToQTransform(FMatrix) * d.Base);
}

void TQtCanvas::DoBeginLayer() {
  TImpl& d = *FImpl;
  TImpl::TLayer layer;
  layer.Below = d.Painter;
  if (d.Painter) {
    const QPaintDevice* dev = d.Painter->device();
    const qreal dpr = dev->devicePixelRatioF();
    layer.Image = std::make_unique<QImage>(int(std::ceil(dev->width() * dpr)), int(std::ceil(dev->height() * dpr)),
                                           QImage::Format_ARGB32_Premultiplied);
    layer.Image->setDevicePixelRatio(dpr);
    layer.Image->fill(Qt::transparent);
    layer.Painter = std::make_unique<QPainter>(layer.Image.get());
    layer.Painter->setRenderHints(d.Painter->renderHints());
    d.Painter = layer.Painter.get();
  }
  d.Layers.push_back(std::move(layer));
  d.InvalidateClip();
  DoStateChanged();
}

void TQtCanvas::DoEndMaskLayer(TMaskMode mode) {
  TImpl& d = *FImpl;
  if (d.Layers.empty()) return;
  TImpl::TLayer mask = std::move(d.Layers.back());
  d.Layers.pop_back();
  d.Painter = mask.Below;
  d.InvalidateClip();
  DoStateChanged();
  if (!mask.Painter) return;
  mask.Painter->end();
  // The layer below takes the mask; without one (a mask over the surface itself) it is dropped.
  if (d.Layers.empty() || !d.Layers.back().Image) return;
  QImage& target = *d.Layers.back().Image;
  const QImage& m = *mask.Image;
  if (target.size() != m.size()) return;
  const int w = target.width(), h = target.height();
  for (int y = 0; y < h; ++y) {
    auto* t = reinterpret_cast<QRgb*>(target.scanLine(y));
    const auto* s = reinterpret_cast<const QRgb*>(m.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      if (!t[x]) continue;
      // Premultiplied: the weighted sum of the channels is luminance times alpha already.
      const int k = mode == mmLuminance
                        ? int(std::lround(0.2125 * qRed(s[x]) + 0.7154 * qGreen(s[x]) + 0.0721 * qBlue(s[x])))
                        : qAlpha(s[x]);
      if (k >= 255) continue;
      if (k <= 0) {
        t[x] = 0;
        continue;
      }
      auto scale = [k](int c) { return (c * k + 127) / 255; };
      t[x] = qRgba(scale(qRed(t[x])), scale(qGreen(t[x])), scale(qBlue(t[x])), scale(qAlpha(t[x])));
    }
  }
}

void TQtCanvas::DoEndLayer(TBlendMode mode, float opacity) {
  TImpl& d = *FImpl;
  if (d.Layers.empty()) return;
  TImpl::TLayer layer = std::move(d.Layers.back());
  d.Layers.pop_back();
  d.Painter = layer.Below;
  if (!layer.Painter) return;
  layer.Painter->end();
  QPainter* p = d.Painter;
  d.InvalidateClip();
  DoStateChanged();
  if (opacity <= 0) return;
  // The layer holds device pixels: composite it under the identity, inside the painter's clip.
  QImage* backdrop = dynamic_cast<QImage*>(p->device());
  if (!IsSeparable(mode) && backdrop && backdrop->format() == QImage::Format_ARGB32_Premultiplied &&
      p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster) {
    CompositeNonSeparable(*backdrop, *layer.Image, mode, opacity);
    return;
  }
  p->save();
  p->resetTransform();
  p->setOpacity(opacity);
  p->setCompositionMode(QtCompositionMode(mode));
  p->drawImage(QPointF(0, 0), *layer.Image);
  p->restore();
}

void TQtCanvas::DoClear(TAlphaColor color) {
  QPainter* p = FImpl->Painter;
  if (!p) return;
  p->save();
  p->setTransform(FImpl->Base);
  p->setCompositionMode(QPainter::CompositionMode_Source);
  p->setRenderHint(QPainter::Antialiasing, false);
  p->fillRect(QRectF(0, 0, GetWidth(), GetHeight()), ToQColor(color));
  p->restore();
}

void TQtCanvas::DoFillPath(const TPathData& path, float opacity, const TBrush& brush) {
  QPainter* p = FImpl->Painter;
  if (!p || path.IsEmpty() || opacity <= 0 || brush.GetKind() == bkNone) return;
  // Solid paint needs no geometry; the others are placed on the path's bounds.
  TRectF bounds = brush.GetKind() == bkSolid ? TRectF() : path.GetBounds();
  QBrush qb;
  if (!MakeQBrush(brush, bounds, qb)) return;
  QPainterPath qp = ToQPainterPath(path);
  p->setOpacity(opacity);
  if (brush.GetKind() == bkBitmap && brush.GetBitmap().GetWrapMode() == wmTileOriginal) {
    // Once at the corner of the bounds, nothing elsewhere.
    p->save();
    p->setClipPath(qp, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    p->drawImage(QPointF(bounds.Left, bounds.Top), qb.textureImage());
    p->restore();
    return;
  }
  p->fillPath(qp, qb);
}

void TQtCanvas::DoDrawPath(const TPathData& path, float opacity, const TStrokeBrush& stroke) {
  QPainter* p = FImpl->Painter;
  float w = stroke.GetThickness();
  if (!p || path.IsEmpty() || opacity <= 0 || stroke.GetKind() == bkNone || !(w > 0)) return;
  TRectF bounds = stroke.GetKind() == bkSolid ? TRectF() : path.GetBounds();
  QBrush qb;
  if (!MakeQBrush(stroke, bounds, qb)) return;
  QPen pen(qb, w);
  pen.setCosmetic(false);
  switch (stroke.GetCap()) {
    case scFlat:
      pen.setCapStyle(Qt::FlatCap);
      break;
    case scRound:
      pen.setCapStyle(Qt::RoundCap);
      break;
    case scSquare:
      pen.setCapStyle(Qt::SquareCap);
      break;
  }
  switch (stroke.GetJoin()) {
    case sjMiter:
      pen.setJoinStyle(Qt::SvgMiterJoin);
      break;
    case sjRound:
      pen.setJoinStyle(Qt::RoundJoin);
      break;
    case sjBevel:
      pen.setJoinStyle(Qt::BevelJoin);
      break;
  }
  // Qt bevels a join once the distance from the join point to the miter tip passes half the
  // width times its limit, which is SVG's test of the miter length against limit times width.
  pen.setMiterLimit(stroke.GetMiterLimit());
  const TDashArray& dash = stroke.GetDashArray();
  bool dashed = false;
  if (stroke.GetDash() != sdSolid && !dash.empty()) {
    bool usable = dash.size() % 2 == 0;
    float sum = 0, gaps = 0;
    for (size_t i = 0; i < dash.size(); ++i) {
      if (!(dash[i] >= 0)) usable = false;
      sum += dash[i];
      if (i % 2) gaps += dash[i];
    }
    // Without gaps the line is solid, and keeps its joins.
    if (usable && sum > 0 && gaps > 0) {
      QList<qreal> pattern;
      // Qt cannot draw a dash of exactly 0 (a round-capped dot); a tiny length does the same.
      for (float v : dash) pattern.push_back(std::max<qreal>(v, 1e-4));
      pen.setDashPattern(pattern);
      pen.setDashOffset(stroke.GetDashOffset());
      dashed = true;
    }
  }
  p->setOpacity(opacity);
  QPainterPath qp = ToQPainterPath(path);
  if (pen.capStyle() != Qt::FlatCap) {
    // A capped subpath of zero length is a dot or a square (SVG); Qt strokes nothing for it.
    // Having no direction, the square stands square to the axes.
    const auto& pts = path.Points();
    QPainterPath dots;
    for (size_t i = 0; i < pts.size();) {
      size_t j = i + 1;
      bool flat = true;
      while (j < pts.size() && pts[j].Kind != ppMoveTo) {
        if (pts[j].Point != pts[i].Point) flat = false;
        ++j;
      }
      if (flat && j > i + 1) {
        const QPointF c(pts[i].Point.X, pts[i].Point.Y);
        if (pen.capStyle() == Qt::RoundCap) dots.addEllipse(c, w / 2, w / 2);
        else dots.addRect(QRectF(c.x() - w / 2, c.y() - w / 2, w, w));
      }
      i = j;
    }
    if (!dots.isEmpty()) p->fillPath(dots, qb);
  }
  if (dashed) {
    // Qt's own dashing measures in units of max(width, 1) and, for strokes at most one device
    // pixel wide, in device pixels. Outline the dashes ourselves at a width of at least 1 (on a
    // copy scaled up for thin pens) and fill that outline instead.
    qreal k = w < 1 ? 1.0 / w : 1.0;
    QPainterPathStroker stroker;
    stroker.setWidth(w * k);
    stroker.setCapStyle(pen.capStyle());
    stroker.setJoinStyle(pen.joinStyle());
    stroker.setMiterLimit(pen.miterLimit());
    stroker.setDashPattern(pen.dashPattern());
    stroker.setDashOffset(pen.dashOffset());
    QPainterPath outline = stroker.createStroke(QTransform::fromScale(k, k).map(qp));
    p->fillPath(QTransform::fromScale(1 / k, 1 / k).map(outline), qb);
    return;
  }
  p->strokePath(qp, pen);
}

void TQtCanvas::DoDrawBitmap(const TBitmap& bmp, const TRectF& srcRect, const TRectF& dstRect, float opacity,
                             bool highSpeed) {
  QPainter* p = FImpl->Painter;
  if (!p || bmp.IsEmpty() || opacity <= 0 || srcRect.IsEmpty() || dstRect.IsEmpty()) return;
  // Drawing a bitmap onto itself needs a copy of the source.
  QImage img = &bmp == FImpl->Bitmap ? WrapBitmap(bmp).copy() : WrapBitmap(bmp);
  p->setOpacity(opacity);
  p->setRenderHint(QPainter::SmoothPixmapTransform, !highSpeed);
  p->drawImage(QRectF(dstRect.Left, dstRect.Top, dstRect.Width(), dstRect.Height()), img,
               QRectF(srcRect.Left, srcRect.Top, srcRect.Width(), srcRect.Height()));
  p->setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void TQtCanvas::DoFillText(const TRectF& r, const std::string& text, bool wordWrap, float opacity,
                           TFillTextFlags flags, TTextAlign hAlign, TTextAlign vAlign) {
  QPainter* p = FImpl->Painter;
  if (!p || text.empty() || opacity <= 0 || FFill.GetKind() == bkNone) return;
  EnsureGuiApplication();
  std::lock_guard<std::recursive_mutex> lock(FontMutex());
  TAlphaColor color =
      FFill.GetKind() == bkGradient ? FFill.GetGradient().FirstColor() : FFill.GetColor();
  // QFont sizes are whole pixels: draw at 16x and scale down to keep fractional sizes exact.
  float size = FFont.GetSize();
  float k = std::fabs(size - std::round(size)) < 1e-3f ? 1.0f : 16.0f;
  int flagsQt = hAlign == taLeading ? Qt::AlignLeft : hAlign == taTrailing ? Qt::AlignRight : Qt::AlignHCenter;
  flagsQt |= vAlign == taLeading ? Qt::AlignTop : vAlign == taTrailing ? Qt::AlignBottom : Qt::AlignVCenter;
  if (wordWrap) flagsQt |= Qt::TextWordWrap;
  p->save();
  p->setOpacity(opacity);
  p->setLayoutDirection(flags.Contains(ftRightToLeft) ? Qt::RightToLeft : Qt::LeftToRight);
  p->setFont(ToQFont(FFont, int(std::lround(size * k))));
  p->setPen(ToQColor(color));
  p->scale(1 / k, 1 / k);
  p->drawText(QRectF(r.Left * k, r.Top * k, r.Width() * k, r.Height() * k), flagsQt, ToQString(text));
  p->restore();
}

}  // namespace ov
