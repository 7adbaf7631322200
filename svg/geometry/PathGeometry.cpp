/*
 * Supplies the arithmetic behind SVG arcs and hit-testing. ArcToCurves turns end points, radii and
 * flags into a centre and two angles, has AppendArcSegments cut the sweep into pieces of about a
 * quarter turn, and then rotates and moves the curves into place. The point tests expect figures
 * that are already flattened. Points come in and go out as floats, while the steps between run in
 * double.
 */
#include "svg/geometry/PathGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ov {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

bool Finite(const TPointF& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// One cubic of at most a quarter turn, built symmetric about its bisector on the unit circle
// and then placed on the ellipse.
void AppendSegment(const TPointF& c, double rx, double ry, double a, double w, TArcCurves& out) {
  // These control points put the curve's middle exactly on the ellipse; for a quarter turn e1 is
  // about 1.098 and f1 about -0.317. A negative w flips sh and f1, so the arc runs backwards. w
  // must not be zero, because f1 divides by sh.
  double h = w / 2, ch = std::cos(h), sh = std::sin(h);
  double e1 = (4 - ch) / 3, f1 = -(1 - ch) * (3 - ch) / (3 * sh);
  double m = a + h, cm = std::cos(m), sm = std::sin(m);
  auto put = [&](double e, double f) {
    out.push_back({float(c.X + rx * (e * cm - f * sm)), float(c.Y + ry * (e * sm + f * cm))});
  };
  put(e1, f1);
  put(e1, -f1);
  put(ch, sh);
}

}  // namespace

void AppendArcSegments(const TPointF& Center, double RX, double RY, double Start, double Sweep,
                       TArcCurves& Curves) {
  if (!std::isfinite(Start) || !std::isfinite(Sweep)) return;
  double a = Start - kTwoPi * std::trunc(Start / kTwoPi);
  double rest = std::clamp(Sweep, -kTwoPi, kTwoPi);
  if (std::fabs(rest) < 1e-10) return;
  // The 0.01 slack keeps a sweep of a hair over a quarter turn from leaving a sliver segment.
  while (std::fabs(rest) > kPi / 2 + 0.01) {
    double w = std::copysign(kPi / 2, rest);
    AppendSegment(Center, RX, RY, a, w, Curves);
    a += w;
    rest -= w;
  }
  AppendSegment(Center, RX, RY, a, rest, Curves);
}

TOvArcShape ArcToCurves(const TPointF& P1, const TPointF& P2, float RX, float RY, float AngleDeg,
                        bool LargeArc, bool Sweep, TArcCurves& Curves) {
  if (!Finite(P1) || !Finite(P2)) return asNothing;
  double rx = std::fabs(double(RX)), ry = std::fabs(double(RY));
  if (!std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(AngleDeg) || rx == 0 || ry == 0)
    return P1 == P2 ? asNothing : asLine;
  if (P1 == P2) return asEllipse;

  double phi = AngleDeg * kPi / 180, c = std::cos(phi), s = std::sin(phi);
  double x1 = P1.X, y1 = P1.Y, x2 = P2.X, y2 = P2.Y;
  double dx = (x1 - x2) / 2, dy = (y1 - y2) / 2;
  double x1p = c * dx + s * dy, y1p = -s * dx + c * dy;

  double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
  // Radii too short to span the chord grow evenly until they just do: from (0, 0) to (10, 0) with
  // radius 3, lambda is 25/9 and both become 5.
  if (lambda > 1) {
    double k = std::sqrt(lambda);
    rx *= k;
    ry *= k;
  }
  double rx2 = rx * rx, ry2 = ry * ry;
  double den = rx2 * y1p * y1p + ry2 * x1p * x1p;
  double q = den > 0 ? std::max(0.0, (rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p) / den) : 0;
  // Two ellipses fit the end points, and the flags choose the centre. From (1, 0) to (0, 1) with
  // radius 1, the small arc is centred at (0, 0) with Sweep and at (1, 1) without it.
  double k = (LargeArc == Sweep ? -1 : 1) * std::sqrt(q);
  double cxp = k * rx * y1p / ry, cyp = -k * ry * x1p / rx;
  double cx = c * cxp - s * cyp + (x1 + x2) / 2, cy = s * cxp + c * cyp + (y1 + y2) / 2;

  double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
  double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
  // atan2 of cross and dot gives the signed angle without clamping an arccos argument.
  double theta1 = std::atan2(uy, ux);
  double dtheta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  // atan2 gives the shorter way round. A full turn is added or taken off where the flag asks for
  // the other direction, so -90 degrees becomes 270 with Sweep.
  if (!Sweep && dtheta > 0) dtheta -= kTwoPi;
  if (Sweep && dtheta < 0) dtheta += kTwoPi;
  if (!std::isfinite(theta1) || !std::isfinite(dtheta)) return asLine;

  size_t first = Curves.size();
  AppendArcSegments({0, 0}, rx, ry, theta1, dtheta, Curves);
  if (Curves.size() == first) return asLine;
  for (size_t i = first; i < Curves.size(); ++i) {
    double x = Curves[i].X, y = Curves[i].Y;
    Curves[i] = {float(c * x - s * y + cx), float(s * x + c * y + cy)};
  }
  Curves.back() = P2;
  return asCurves;
}

bool PointInPolygons(const TOvPolygons& Polygons, const TPointF& P, TOvFillMode Mode) {
  int winding = 0;
  for (const TPolygon& poly : Polygons) {
    size_t n = poly.size();
    if (n < 3) continue;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const TPointF& a = poly[j];
      const TPointF& b = poly[i];
      // Half-open ranges count an outline that crosses the ray at a vertex once, and leave out
      // level edges, so the division below never meets zero.
      bool up = a.Y <= P.Y && P.Y < b.Y, down = b.Y <= P.Y && P.Y < a.Y;
      if (!up && !down) continue;
      double x = a.X + (double(P.Y) - a.Y) * (double(b.X) - a.X) / (double(b.Y) - a.Y);
      if (x > P.X) winding += up ? 1 : -1;
    }
  }
  return Mode == fmNonZero ? winding != 0 : (winding & 1) != 0;
}

float SquaredDistanceToSegment(const TPointF& P, const TPointF& A, const TPointF& B) {
  double abx = double(B.X) - A.X, aby = double(B.Y) - A.Y;
  double apx = double(P.X) - A.X, apy = double(P.Y) - A.Y;
  double len2 = abx * abx + aby * aby;
  // Clamping t keeps the nearest point on the segment: for (5, 3) against (0, 0) to (4, 0), t is
  // 1.25, cut to 1, and the result is 10.
  double t = len2 > 0 ? std::clamp((apx * abx + apy * aby) / len2, 0.0, 1.0) : 0.0;
  double ex = apx - t * abx, ey = apy - t * aby;
  return float(ex * ex + ey * ey);
}

}  // namespace ov
