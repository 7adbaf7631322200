#include "platform/qt/QtCanvas.h"

#include <QBrush>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtFonts.h"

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
};

namespace {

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
bool MakeQBrush(const TBrush& brush, const TRectF& b, QBrush& out) {
  switch (brush.GetKind()) {
    case bkNone:
      return false;
    case bkSolid:
      out = QBrush(ToQColor(brush.GetColor()));
      return true;
    case bkGradient: {
      const TGradient& g = brush.GetGradient();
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
      // Built on the unit circle, then mapped onto the ellipse by the brush transform.
      QPointF f(t.Position.X * w / rx, t.Position.Y * h / ry);
      double fl = std::hypot(f.x(), f.y());
      if (fl > 0.999) f *= 0.999 / fl;
      QRadialGradient rg(QPointF(0, 0), 1.0, f);
      rg.setStops(SortedStops(g, true));
      rg.setSpread(QGradient::PadSpread);
      out = QBrush(rg);
      out.setTransform(QTransform(rx, 0, 0, ry, cx, cy));
      return true;
    }
    case bkBitmap: {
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
  d.AppliedClips.assign(1, TCanvasClipRect{TRectF(-1, -1, -1, -1), TMatrix()});
  DoStateChanged();
  return true;
}

void TQtCanvas::DoEndScene() {
  TImpl& d = *FImpl;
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
  pen.setCapStyle(stroke.GetCap() == scRound ? Qt::RoundCap : Qt::FlatCap);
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
  // Qt measures the miter from the join point (half the SVG miter length).
  pen.setMiterLimit(stroke.GetMiterLimit() / 2);
  const TDashArray& dash = stroke.GetDashArray();
  bool dashed = false;
  if (stroke.GetDash() != sdSolid && !dash.empty()) {
    bool usable = dash.size() % 2 == 0;
    float sum = 0;
    for (float v : dash) {
      if (!(v >= 0)) usable = false;
      sum += v;
    }
    if (usable && sum > 0) {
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
