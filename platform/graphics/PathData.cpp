/*
 * Keeps a path as one flat list of entries and builds, transforms, measures, flattens and
 * hit-tests it. The building calls append to FPoints, and the relative forms take their origin
 * from LastPoint. FStartPoint runs alongside the list, so a close can record where its figure
 * began. Operations that add several entries append them raw and call Changed once at the end, so
 * a listener sees whole curves and figures. Hit testing goes through ToPolygons, which works on
 * the output of Flattened; these queries recompute from the entries on each call and leave the
 * path untouched.
 */
#include "platform/graphics/PathData.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Exceptions.h"

namespace ov {

namespace {

// Control-point distance for a quarter ellipse drawn with one cubic.
constexpr float kKappa = 0.5522847498f;

// Weights the four points by the Bernstein polynomials, which sum to 1; at t = 0.5 they are 1/8,
// 3/8, 3/8 and 1/8.
TPointF CubicAt(const TPointF& p0, const TPointF& p1, const TPointF& p2, const TPointF& p3, float t) {
  float u = 1 - t;
  float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y};
}

// Parameters in (0, 1) where one coordinate of a cubic has a zero derivative.
int CubicExtrema(float p0, float p1, float p2, float p3, float out[2]) {
  // B'(t)/3 = a t^2 + b t + c
  double a = -p0 + 3.0 * p1 - 3.0 * p2 + p3;
  double b = 2.0 * (p0 - 2.0 * p1 + p2);
  double c = p1 - p0;
  int n = 0;
  // Roots at or beyond 0 and 1 are dropped because the caller adds the curve's end points itself.
  auto keep = [&](double t) {
    if (t > 0 && t < 1) out[n++] = float(t);
  };
  // The derivative is practically linear here, and the quadratic formula would divide by almost
  // zero. For the values 0, 10, 10, 0, a is 0, b is -20 and c is 10, so t = 0.5, where the cubic
  // reaches 7.5.
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) > 1e-12) keep(-c / b);
    return n;
  }
  double disc = b * b - 4 * a * c;
  if (disc < 0) return 0;
  double sq = std::sqrt(disc);
  // At most two roots are stored, which is what out has room for; a zero discriminant stores the
  // same root twice, harmless for a bounding box.
  keep((-b + sq) / (2 * a));
  keep((-b - sq) / (2 * a));
  return n;
}

// Number of uniform segments that keeps a cubic's chord error within tol: the error of a
// uniform split into n pieces is at most max|B''| / (8 n^2), and max|B''| <= 6 * the larger
// second difference of the control polygon.
int CubicSegments(const TPointF& p0, const TPointF& p1, const TPointF& p2, const TPointF& p3, float tol) {
  float d1 = (p0 - p1 * 2 + p2).Length(), d2 = (p1 - p2 * 2 + p3).Length();
  float dd = std::max(d1, d2);
  // Zero second differences mean evenly spaced points on a straight line, so one segment is exact.
  // The negated test also sends a NaN here.
  if (!(dd > 0)) return 1;
  // 0.75 is the 6 / 8 of the bound above. With dd = 14.14 and tol = 0.25 the root is about 6.5,
  // giving 7 segments.
  double n = std::ceil(std::sqrt(0.75 * dd / tol));
  // Clamping before the conversion keeps a huge or infinite n within int range; at the cap of 4096
  // the chord error may exceed tol.
  return int(std::clamp(n, 1.0, 4096.0));
}

}  // namespace

// OnChanged is not copied, so the new path starts without a listener.
TPathData::TPathData(const TPathData& other)
    : FPoints(other.FPoints), FStartPoint(other.FStartPoint), FFillMode(other.FFillMode) {}

TPathData& TPathData::operator=(const TPathData& other) {
  // Goes through the virtual Assign, so a subclass that overrides it also governs assignment.
  if (this != &other) Assign(other);
  return *this;
}

const TPathPoint& TPathData::GetPoint(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FPoints[size_t(index)];
}

void TPathData::SetPoint(int index, const TPathPoint& p) {
  // Throws before anything is written, so a bad index changes nothing and notifies nobody.
  GetPoint(index);  // range check
  FPoints[size_t(index)] = p;
  Changed();
}

TPointF TPathData::LastPoint() const { return FPoints.empty() ? TPointF{} : FPoints.back().Point; }

void TPathData::Clear() {
  FPoints.clear();
  FStartPoint = {};
  Changed();
}

void TPathData::Changed() {
  if (OnChanged) OnChanged(nullptr);
}

void TPathData::MoveTo(const TPointF& p) {
  AddPointRaw(ppMoveTo, p);
  FStartPoint = p;
  Changed();
}

void TPathData::MoveToRel(const TPointF& d) { MoveTo(LastPoint() + d); }

void TPathData::LineTo(const TPointF& p) {
  AddPointRaw(ppLineTo, p);
  Changed();
}

void TPathData::LineToRel(const TPointF& d) { LineTo(LastPoint() + d); }
void TPathData::HLineTo(float x) { LineTo({x, LastPoint().Y}); }
void TPathData::HLineToRel(float dx) { LineTo({LastPoint().X + dx, LastPoint().Y}); }
void TPathData::VLineTo(float y) { LineTo({LastPoint().X, y}); }
void TPathData::VLineToRel(float dy) { LineTo({LastPoint().X, LastPoint().Y + dy}); }

void TPathData::CurveTo(const TPointF& c1, const TPointF& c2, const TPointF& end) {
  AddPointRaw(ppCurveTo, c1);
  AddPointRaw(ppCurveTo, c2);
  AddPointRaw(ppCurveTo, end);
  Changed();
}

void TPathData::CurveToRel(const TPointF& c1, const TPointF& c2, const TPointF& end) {
  TPointF o = LastPoint();
  CurveTo(o + c1, o + c2, o + end);
}

void TPathData::SmoothCurveTo(const TPointF& c2, const TPointF& end) {
  TPointF c1 = c2;
  if (Count() >= 3) {
    TPointF last = LastPoint();
    // Mirroring the previous control point keeps the tangent direction across the joint: with
    // control (8, 4) and end (10, 0) the new first control is (12, -4).
    c1 = last * 2 - FPoints[FPoints.size() - 2].Point;
  }
  CurveTo(c1, c2, end);
}

void TPathData::SmoothCurveToRel(const TPointF& c2, const TPointF& end) {
  TPointF o = LastPoint();
  SmoothCurveTo(o + c2, o + end);
}

void TPathData::QuadCurveTo(const TPointF& c, const TPointF& end) {
  TPointF s = LastPoint();
  // Raises the degree exactly: each cubic control lies two thirds of the way from its end point to
  // c. From (0, 0) with c = (3, 6) and end = (6, 0) the controls are (2, 4) and (4, 4).
  CurveTo(s + (c - s) * (2.0f / 3), end + (c - end) * (2.0f / 3), end);
}

void TPathData::ClosePath() {
  // The entry carries the figure start, so LastPoint returns it afterwards and relative commands
  // continue from there.
  AddPointRaw(ppClose, FStartPoint);
  Changed();
}

void TPathData::AddEllipse(const TRectF& r) {
  float cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  float rx = r.Width() / 2, ry = r.Height() / 2;
  float kx = rx * kKappa, ky = ry * kKappa;
  TPointF start{cx + rx, cy};
  AddPointRaw(ppMoveTo, start);
  FStartPoint = start;
  auto curve = [&](TPointF a, TPointF b, TPointF c) {
    AddPointRaw(ppCurveTo, a);
    AddPointRaw(ppCurveTo, b);
    AddPointRaw(ppCurveTo, c);
  };
  curve({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
  curve({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
  curve({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
  // Ends on start itself rather than a recomputed point, so the figure closes without a rounding
  // gap.
  curve({cx + kx, cy - ry}, {cx + rx, cy - ky}, start);
  AddPointRaw(ppClose, start);
  Changed();
}

void TPathData::AddRectangle(const TRectF& rect, float xRadius, float yRadius, TCorners corners,
                             TCornerType cornerType) {
  TRectF r = rect.Normalize();
  // NaN and infinite radii count as zero. The clamp needs a non-negative half side, which is why
  // the rectangle is normalised first.
  float rx = std::clamp(std::isfinite(xRadius) ? xRadius : 0.0f, 0.0f, r.Width() / 2);
  float ry = std::clamp(std::isfinite(yRadius) ? yRadius : 0.0f, 0.0f, r.Height() / 2);
  if (rx <= 0 || ry <= 0) rx = ry = 0;  // one zero radius cuts nothing

  // One corner: from the point on the incoming side to the point on the outgoing side.
  // c is the rectangle corner, a and b the two cut points.
  auto corner = [&](TCorner which, const TPointF& c, const TPointF& a, const TPointF& b) {
    if (rx == 0 || !corners.Contains(which)) {
      AddPointRaw(ppLineTo, c);
      return;
    }
    AddPointRaw(ppLineTo, a);
    switch (cornerType) {
      case ctRound:  // convex quarter ellipse around the inner centre a + b - c
        // For c = (100, 0), a = (90, 0) and b = (100, 10) the first control is about (95.5, 0),
        // and the curve bends around (90, 10).
        AddPointRaw(ppCurveTo, a + (c - a) * kKappa);
        AddPointRaw(ppCurveTo, b + (c - b) * kKappa);
        AddPointRaw(ppCurveTo, b);
        break;
      case ctBevel:
        AddPointRaw(ppLineTo, b);
        break;
      case ctInnerRound: {  // concave quarter ellipse around the corner itself
        TPointF inner = a + b - c;
        AddPointRaw(ppCurveTo, a + (inner - a) * kKappa);
        AddPointRaw(ppCurveTo, b + (inner - b) * kKappa);
        AddPointRaw(ppCurveTo, b);
        break;
      }
      case ctInnerLine:  // a square notch through the inner point
        AddPointRaw(ppLineTo, a + b - c);
        AddPointRaw(ppLineTo, b);
        break;
    }
  };

  TPointF start{r.Left + rx, r.Top};
  AddPointRaw(ppMoveTo, start);
  FStartPoint = start;
  // The corners must be visited in this order, each with its incoming cut point first, or the
  // outline would cross itself.
  corner(crTopRight, {r.Right, r.Top}, {r.Right - rx, r.Top}, {r.Right, r.Top + ry});
  corner(crBottomRight, {r.Right, r.Bottom}, {r.Right, r.Bottom - ry}, {r.Right - rx, r.Bottom});
  corner(crBottomLeft, {r.Left, r.Bottom}, {r.Left + rx, r.Bottom}, {r.Left, r.Bottom - ry});
  if (rx == 0 || !corners.Contains(crTopLeft)) {
    // An uncut top-left corner needs its own point, because start lies rx to the right of it; the
    // close then draws the remaining piece of the top side.
    AddPointRaw(ppLineTo, {r.Left, r.Top});
  } else {
    // Ends at the start point, so only the closing entry follows.
    corner(crTopLeft, {r.Left, r.Top}, {r.Left, r.Top + ry}, start);
  }
  AddPointRaw(ppClose, start);
  Changed();
}

void TPathData::AddPath(const TPathData& other) {
  if (&other == this) {
    // Inserting a vector's own range into itself is undefined, since growth can invalidate the
    // source iterators, hence the copy.
    std::vector<TPathPoint> copy = other.FPoints;
    FPoints.insert(FPoints.end(), copy.begin(), copy.end());
  } else {
    FPoints.insert(FPoints.end(), other.FPoints.begin(), other.FPoints.end());
  }
  // The last MoveTo in the joined list becomes the figure start, so a later ClosePath returns to
  // the appended figure. If there is none, FStartPoint stays as it was.
  for (auto it = FPoints.rbegin(); it != FPoints.rend(); ++it)
    if (it->Kind == ppMoveTo) {
      FStartPoint = it->Point;
      break;
    }
  Changed();
}

void TPathData::ApplyMatrix(const TMatrix& m) {
  for (auto& p : FPoints) p.Point = m.Transform(p.Point);
  // The start must move with the entries, or the next ClosePath would record a point in the old
  // coordinates.
  FStartPoint = m.Transform(FStartPoint);
  Changed();
}

void TPathData::Translate(float dx, float dy) { ApplyMatrix(TMatrix::CreateTranslation(dx, dy)); }
void TPathData::Scale(float sx, float sy) { ApplyMatrix(TMatrix::CreateScaling(sx, sy)); }

void TPathData::FitToRect(const TRectF& r) {
  if (FPoints.empty()) return;
  TRectF b = GetBounds();
  float sx = b.Width() > 0 ? r.Width() / b.Width() : 1;
  float sy = b.Height() > 0 ? r.Height() / b.Height() : 1;
  // The steps are to act left to right: bounds to the origin, scale, then move to r. Fitting
  // bounds (10, 10)-(30, 20) to (0, 0)-(40, 40) scales by 2 and 4, taking (30, 20) to (20, 10) and
  // then (40, 40).
  TMatrix m = TMatrix::CreateTranslation(-b.Left, -b.Top) * TMatrix::CreateScaling(sx, sy) *
              TMatrix::CreateTranslation(r.Left, r.Top);
  ApplyMatrix(m);
}

// A cubic stays inside the hull of its control points, so this box encloses the path though it may
// be larger than GetBounds; PtInPath uses it as a cheap rejection.
TRectF TPathData::GetPointsBounds() const {
  if (FPoints.empty()) return {};
  float l = FPoints[0].Point.X, t = FPoints[0].Point.Y, rr = l, b = t;
  for (const auto& p : FPoints) {
    l = std::min(l, p.Point.X);
    rr = std::max(rr, p.Point.X);
    t = std::min(t, p.Point.Y);
    b = std::max(b, p.Point.Y);
  }
  return {l, t, rr, b};
}

TRectF TPathData::GetBounds() const {
  if (FPoints.empty()) return {};
  float l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  auto add = [&](const TPointF& p) {
    l = std::min(l, p.X);
    r = std::max(r, p.X);
    t = std::min(t, p.Y);
    b = std::max(b, p.Y);
  };
  TPointF cur;
  size_t i = 0, n = FPoints.size();
  while (i < n) {
    const TPathPoint& e = FPoints[i];
    // A curve needs all three entries; leftovers at the end of the list fall through and count as
    // plain points.
    if (e.Kind == ppCurveTo && i + 2 < n) {
      const TPointF &c1 = e.Point, &c2 = FPoints[i + 1].Point, &end = FPoints[i + 2].Point;
      // The start is added too, so a curve with no entry before it includes the origin, where cur
      // begins.
      add(cur);
      add(end);
      float ts[2];
      for (int k = 0, m = CubicExtrema(cur.X, c1.X, c2.X, end.X, ts); k < m; ++k)
        add(CubicAt(cur, c1, c2, end, ts[k]));
      for (int k = 0, m = CubicExtrema(cur.Y, c1.Y, c2.Y, end.Y, ts); k < m; ++k)
        add(CubicAt(cur, c1, c2, end, ts[k]));
      cur = end;
      i += 3;
      continue;
    }
    // A close returns to the figure start, which was already counted.
    if (e.Kind != ppClose) add(e.Point);
    cur = e.Point;
    ++i;
  }
  return {l, t, r, b};
}

TPathData TPathData::Flattened(float tolerance) const {
  // Written as a negation so that NaN also selects the default.
  if (!(tolerance > 0)) tolerance = kDefaultFlattenTolerance;
  TPathData out;
  out.FFillMode = FFillMode;
  out.FPoints.reserve(FPoints.size());
  TPointF cur, start;
  size_t i = 0, n = FPoints.size();
  while (i < n) {
    const TPathPoint& e = FPoints[i];
    switch (e.Kind) {
      case ppMoveTo:
        out.FPoints.push_back(e);
        cur = start = e.Point;
        ++i;
        break;
      case ppLineTo:
        out.FPoints.push_back(e);
        cur = e.Point;
        ++i;
        break;
      case ppClose:
        out.FPoints.push_back(e);
        cur = start;
        ++i;
        break;
      case ppCurveTo: {
        if (i + 2 >= n) {  // a truncated curve: keep its last point as a line
          cur = FPoints[n - 1].Point;
          out.FPoints.push_back({ppLineTo, cur});
          i = n;
          break;
        }
        const TPointF &c1 = e.Point, &c2 = FPoints[i + 1].Point, &end = FPoints[i + 2].Point;
        int segs = CubicSegments(cur, c1, c2, end, tolerance);
        for (int k = 1; k < segs; ++k) out.FPoints.push_back({ppLineTo, CubicAt(cur, c1, c2, end, float(k) / segs)});
        // The stored end point is pushed rather than evaluated at t = 1, so neighbouring segments
        // join exactly.
        out.FPoints.push_back({ppLineTo, end});
        cur = end;
        i += 3;
        break;
      }
    }
  }
  out.FStartPoint = FStartPoint;
  return out;
}

void TPathData::Flatten(float tolerance) {
  TPathData f = Flattened(tolerance);
  // Only the entries are taken over; the figure start and fill mode are already the same.
  FPoints = std::move(f.FPoints);
  Changed();
}

std::vector<TPolygon> TPathData::ToPolygons(float tolerance) const {
  TPathData f = Flattened(tolerance);
  std::vector<TPolygon> polys;
  TPolygon cur;
  auto flush = [&] {
    // Single points are dropped, such as a lone MoveTo or the start point left waiting after a
    // close.
    if (cur.size() > 1) polys.push_back(std::move(cur));
    cur.clear();
  };
  for (const auto& e : f.FPoints) {
    switch (e.Kind) {
      case ppMoveTo:
        flush();
        cur.push_back(e.Point);
        break;
      case ppLineTo:
        if (cur.empty()) cur.push_back(TPointF{});  // a line without a move starts at the origin
        cur.push_back(e.Point);
        break;
      case ppClose:
        flush();
        cur.push_back(e.Point);  // a figure drawn after a close starts at the figure start
        break;
      case ppCurveTo:
        break;  // not present after flattening
    }
  }
  flush();
  return polys;
}

bool TPathData::PtInPath(const TPointF& p) const {
  if (FPoints.empty()) return false;
  TRectF b = GetPointsBounds();
  if (p.X < b.Left || p.X > b.Right || p.Y < b.Top || p.Y > b.Bottom) return false;
  // Hit tests are made in device pixels; a finer tolerance than drawing keeps edges honest.
  int winding = 0;
  // Casts a ray to the right and sums signed crossings; the modulo below supplies the closing
  // edge, which the polygons do not repeat.
  for (const TPolygon& poly : ToPolygons(kDefaultFlattenTolerance / 4)) {
    size_t n = poly.size();
    for (size_t k = 0; k < n; ++k) {
      const TPointF& a = poly[k];
      const TPointF& c = poly[(k + 1) % n];
      // Half-open in y so a vertex shared by two edges counts once.
      if ((a.Y <= p.Y) == (c.Y <= p.Y)) continue;
      // The ends lie on different sides of p.Y, so the divisor is not zero. In a square from 0 to
      // 10, (0, 5) crosses only the right edge and is inside, while (10, 5) crosses none and is
      // outside.
      float x = a.X + (p.Y - a.Y) * (c.X - a.X) / (c.Y - a.Y);
      if (x > p.X) winding += c.Y > a.Y ? 1 : -1;
    }
  }
  // Each crossing adds 1 or -1, so the sum has the parity of the crossing count and serves the
  // even-odd rule as well.
  return FFillMode == fmNonZero ? winding != 0 : (winding & 1) != 0;
}

void TPathData::Assign(const TPathData& source) {
  // Self-assignment returns without a notification.
  if (&source == this) return;
  FPoints = source.FPoints;
  FStartPoint = source.FStartPoint;
  FFillMode = source.FFillMode;
  // The target keeps its own OnChanged, and that listener is told about the new contents.
  Changed();
}

}  // namespace ov
