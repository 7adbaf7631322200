// Flattening, measuring and hit-testing of TOvPathData.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "svg/geometry/GraphicsHelpers.h"
#include "svg/geometry/OvPathData.h"

namespace ov {

namespace {

// The figures of Path, flattened by the platform: one polygon per figure, a closed figure
// ending on its first point. A figure that continues after a close starts at the close point.
TOvPolygons FlattenToPolygons(const TPathData& Path) {
  TOvPolygons result;
  TPathData flat = Path.Flattened(kDefaultFlattenTolerance);
  TPolygon current;
  TPointF last;
  for (const TPathPoint& e : flat.Points()) {
    switch (e.Kind) {
      case ppMoveTo:
        if (!current.empty()) result.push_back(std::move(current));
        current.clear();
        current.push_back(e.Point);
        break;
      case ppLineTo:
      case ppCurveTo:
        if (current.empty()) current.push_back(last);
        current.push_back(e.Point);
        break;
      case ppClose:
        if (!current.empty()) {
          current.push_back(current.front());
          result.push_back(std::move(current));
          current.clear();
        }
        break;
    }
    last = e.Point;
  }
  if (!current.empty()) result.push_back(std::move(current));
  return result;
}

float Direction(const TPointF& From, const TPointF& To) {
  return float(std::atan2(double(To.Y) - From.Y, double(To.X) - From.X) * 180 / std::numbers::pi);
}

}  // namespace

const TOvPolygons& TOvPathData::ToPolygons() const {
  if (!FFlattened) {
    FPolygons = FlattenToPolygons(*this);
    FFlattened = true;
  }
  return FPolygons;
}

void TOvPathData::ComputeMeasures() const {
  if (FMeasured) return;
  const TOvPolygons& polygons = ToPolygons();
  // Figures follow each other without a gap: a move adds nothing to the running length.
  double sum = 0;
  FDistances.assign(polygons.size(), {});
  for (size_t k = 0; k < polygons.size(); ++k) {
    const TPolygon& poly = polygons[k];
    std::vector<float>& d = FDistances[k];
    d.reserve(poly.size());
    for (size_t j = 0; j < poly.size(); ++j) {
      if (j > 0) sum += std::hypot(double(poly[j].X) - poly[j - 1].X, double(poly[j].Y) - poly[j - 1].Y);
      d.push_back(float(sum));
    }
  }
  FLength = sum;
  FMeasured = true;
}

double TOvPathData::GetLength() const {
  ComputeMeasures();
  return FLength;
}

const TOvPathData::TDistances& TOvPathData::GetDistances() const {
  ComputeMeasures();
  return FDistances;
}

bool TOvPathData::GetPointAtDistance(double Distance, TPointF& Point, float& Angle) const {
  Point = {};
  Angle = 0;
  ComputeMeasures();
  if (FPolygons.empty() || !(Distance >= 0) || Distance > FLength + 1e-4) return false;
  // First point whose cumulative distance is not below Distance; the segment that ends there
  // carries the point. At the very start, the first segment gives the direction.
  for (size_t k = 0; k < FPolygons.size(); ++k) {
    const std::vector<float>& d = FDistances[k];
    const TPolygon& poly = FPolygons[k];
    bool lastFigure = k + 1 == FPolygons.size();
    if (d.back() < Distance && !lastFigure) continue;
    size_t j = size_t(std::lower_bound(d.begin(), d.end(), float(Distance)) - d.begin());
    if (j == d.size()) j = d.size() - 1;  // rounding just past the end
    if (j == 0) {
      Point = poly[0];
      for (size_t i = 1; i < poly.size(); ++i)
        if (poly[i] != poly[0]) {
          Angle = Direction(poly[0], poly[i]);
          break;
        }
      return true;
    }
    const TPointF &q = poly[j - 1], &c = poly[j];
    float span = d[j] - d[j - 1];
    Point = SameFloat(d[j], Distance) || span <= 0 ? c : InterpolatePoint(q, c, float((Distance - d[j - 1]) / span));
    Angle = Direction(q, c);
    return true;
  }
  return false;
}

bool TOvPathData::PointInPath(const TPointF& P) const { return PointInPolygons(ToPolygons(), P, GetFillMode()); }

bool TOvPathData::PointInPathOutline(const TPointF& P, float StrokeWidth) const {
  if (Count() < 2) return false;
  float half = std::fabs(StrokeWidth) / 2, limit = half * half;
  for (const TPolygon& poly : ToPolygons())
    for (size_t j = 1; j < poly.size(); ++j) {
      // A segment without length draws nothing under a butt cap, so it is not hit either.
      if (poly[j - 1].X == poly[j].X && poly[j - 1].Y == poly[j].Y) continue;
      if (SquaredDistanceToSegment(P, poly[j - 1], poly[j]) <= limit) return true;
    }
  return false;
}

void TOvPathData::AddPathOutline(const TPathData& P, float StrokeWidth) {
  if (P.Count() < 2) return;
  float h = std::fabs(StrokeWidth) / 2;
  if (!(h > 0)) return;
  // Computed before anything is added: P may be this very path.
  TOvPolygons polygons = FlattenToPolygons(P);
  TUpdateScope scope(*this);
  for (const TPolygon& poly : polygons)
    for (size_t j = 1; j < poly.size(); ++j) {
      const TPointF &a = poly[j - 1], &b = poly[j];
      TPointF d = b - a;
      float len = d.Length();
      if (!(len > 0)) continue;
      // The same construction for every direction, so every band winds the same way and
      // overlapping bands add up under the non-zero rule instead of cancelling.
      TPointF off(h * d.Y / len, -h * d.X / len);
      MoveTo(a + off);
      LineTo(a - off);
      LineTo(b - off);
      LineTo(b + off);
      ClosePath();
    }
}

}  // namespace ov
