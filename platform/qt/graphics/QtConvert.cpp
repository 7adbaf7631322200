#include "platform/qt/graphics/QtConvert.h"

#include <algorithm>

namespace ov {

QPainterPath ToQPainterPath(const TPathData& path) {
  QPainterPath q;
  q.setFillRule(path.GetFillMode() == fmNonZero ? Qt::WindingFill : Qt::OddEvenFill);
  const auto& pts = path.Points();
  size_t n = pts.size();
  QPointF start;
  bool closed = false;  // Qt restarts at (0, 0) after closeSubpath; SVG continues at the figure start
  for (size_t i = 0; i < n; ++i) {
    const TPathPoint& e = pts[i];
    QPointF p(e.Point.X, e.Point.Y);
    if (closed && e.Kind != ppMoveTo && e.Kind != ppClose) q.moveTo(start);
    closed = false;
    switch (e.Kind) {
      case ppMoveTo:
        q.moveTo(p);
        start = p;
        break;
      case ppLineTo:
        q.lineTo(p);
        break;
      case ppCurveTo:
        if (i + 2 < n) {
          q.cubicTo(p, QPointF(pts[i + 1].Point.X, pts[i + 1].Point.Y), QPointF(pts[i + 2].Point.X, pts[i + 2].Point.Y));
          i += 2;
        } else {
          q.lineTo(QPointF(pts[n - 1].Point.X, pts[n - 1].Point.Y));
          i = n;
        }
        break;
      case ppClose:
        q.closeSubpath();
        closed = true;
        break;
    }
  }
  return q;
}

QFont ToQFont(const TFont& font, int pixelSize) {
  QFont f(ToQString(font.GetFamily()));
  f.setPixelSize(std::max(1, pixelSize));
  // Qt 6 weights are the CSS numbers: the face nearest to it is picked (Thin, Light, Black...).
  f.setWeight(QFont::Weight(font.EffectiveWeight()));
  f.setItalic(font.GetStyle().Contains(fsItalic));
  f.setUnderline(font.GetStyle().Contains(fsUnderline));
  f.setStrikeOut(font.GetStyle().Contains(fsStrikeOut));
  // Outlines and advances must scale linearly with the size.
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

}  // namespace ov
