/*
 * Stateless arithmetic on points, rectangles, matrices and splines: results depend on the
 * arguments alone and come back by value, except that FitRect rewrites its rectangle and
 * SampleSpline refills the caller's vector. FitRect scales first and leaves the placement to
 * CenterRect, while SampleSpline blends four neighbouring points with the weights from
 * SplineWeights. Points multiply matrices from the left, so in a product the left factor acts
 * first.
 */
#include "svg/geometry/GraphicsHelpers.h"

#include <algorithm>
#include <cmath>

namespace ov {

bool SameFloat(double A, double B) { return std::fabs(A - B) <= 1e-4; }

double SafeDivide(double Default, double Numerator, double Denominator) {
  return Denominator == 0 ? Default : Numerator / Denominator;
}

bool SamePoint(const TPointF& A, const TPointF& B) { return SameValue(A.X, B.X) && SameValue(A.Y, B.Y); }

TPointF InterpolatePoint(const TPointF& A, const TPointF& B, float t) {
  // The equality test also keeps two equal infinities from turning into NaN through b - a.
  auto lerp = [t](float a, float b) { return a == b ? b : a + (b - a) * t; };
  return {lerp(A.X, B.X), lerp(A.Y, B.Y)};
}

TPointF RectCenter(const TRectF& R) {
  return {R.Left + (R.Right - R.Left) / 2, R.Top + (R.Bottom - R.Top) / 2};
}

TRectF OffsetRect(const TRectF& R, float DX, float DY) {
  return {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}

TRectF CenterRect(const TRectF& R, const TRectF& Bounds) {
  // nearbyint rounds halves to even, like the rest of the engine's rounding.
  float left = Bounds.Left + std::nearbyint((Bounds.Width() - R.Width()) / 2);
  // Only the offset is rounded, so a fractional Bounds.Top stays fractional. A height of 5 in 10
  // gives 2.5, which becomes 2.
  float top = Bounds.Top + std::nearbyint((Bounds.Height() - R.Height()) / 2);
  return {left, top, left + R.Width(), top + R.Height()};
}

float FitRect(TRectF& R, const TRectF& Bounds, bool AllowGrow) {
  if (Bounds.Width() <= 0 || Bounds.Height() <= 0) return 1;
  // The tighter side decides: 200x100 in 50x50 gives ratios 4 and 2, so s is 4 and R becomes
  // 50x25.
  float s = std::max(R.Width() / Bounds.Width(), R.Height() / Bounds.Height());
  // A rectangle without area cannot be scaled; it is only centred.
  if (!(s > 0) || !std::isfinite(s) || (s < 1 && !AllowGrow))
    R = {0, 0, R.Width(), R.Height()};
  else
    R = {0, 0, R.Width() / s, R.Height() / s};
  R = CenterRect(R, Bounds);
  return s > 0 && std::isfinite(s) ? s : 1;
}

bool PointInPolygon(std::span<const TPointF> Polygon, float X, float Y) {
  bool inside = false;
  size_t n = Polygon.size();
  if (n < 3) return false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const TPointF& a = Polygon[j];
    const TPointF& b = Polygon[i];
    // Half-open ranges count a vertex shared by two edges once, and they skip horizontal edges, so
    // the division below never meets a zero height.
    if ((Y >= a.Y && Y < b.Y) || (Y >= b.Y && Y < a.Y)) {
      float x = a.X + (Y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
      if (x > X) inside = !inside;
    }
  }
  return inside;
}

namespace {

void SplineWeights(TOvSplineKind kind, double t, double w[4]) {
  // Both sets of weights sum to 1. At t = 0 the B-spline gives 1/6, 2/3, 1/6, 0 and only passes
  // near p1, whereas Catmull-Rom gives 0, 1, 0, 0 and hits it.
  if (kind == skBSpline) {
    w[0] = (1 - t) * (1 - t) * (1 - t) / 6;
    w[1] = t * t * (t / 2 - 1) + 2.0 / 3;
    w[2] = t * (t * (1 - t) + 1) / 2 + 1.0 / 6;
    w[3] = t * t * t / 6;
  } else {
    w[0] = -t * (1 - t) * (1 - t) / 2;
    w[1] = t * t * (3 * t - 5) / 2 + 1;
    w[2] = t * (t * (4 - 3 * t) + 1) / 2;
    w[3] = -t * t * (1 - t) / 2;
  }
}

// Caps the samples of one span so that absurd coordinates cannot exhaust memory.
constexpr double kMaxSamplesPerSpan = 1 << 16;

}  // namespace

void SampleSpline(std::span<const TPointF> Points, TOvSplineKind Kind, bool Closed,
                  std::vector<TPointF>& Samples, float Step) {
  Samples.clear();
  size_t n = Points.size();
  if (n < 2) return;
  double step = Step > 0 && std::isfinite(Step) ? Step : 1;
  // Index into the logical point list: wrapped when closed, clamped (= doubled ends) when open.
  auto at = [&](long i) -> const TPointF& {
    long m = long(n);
    // The remainder of a negative index is negative in C++, hence the second wrap: -1 of 4 points
    // becomes 3.
    if (Closed) return Points[size_t(((i % m) + m) % m)];
    return Points[size_t(std::clamp(i, 0L, m - 1))];
  };
  long spans = Closed ? long(n) : long(n) - 1;
  for (long i = 0; i < spans; ++i) {
    const TPointF &p0 = at(i - 1), &p1 = at(i), &p2 = at(i + 1), &p3 = at(i + 2);
    double d = p1.Distance(p2);
    if (!(d > 0) || !std::isfinite(d)) d = 1;
    double dt = step / d;
    // The straight distance stands in for the curve's length. With d = 10 and step 3, count is 3
    // and t runs 0, 0.3, 0.6, 0.9; a step longer than d leaves just t = 0.
    double count = std::min(std::floor(1 / dt), kMaxSamplesPerSpan);
    // At the cap, dt is widened so that the samples still reach t = 1.
    if (count == kMaxSamplesPerSpan) dt = 1 / count;
    for (long k = 0; k <= long(count); ++k) {
      double t = k * dt, w[4];
      SplineWeights(Kind, t, w);
      Samples.push_back({float(w[0] * p0.X + w[1] * p1.X + w[2] * p2.X + w[3] * p3.X),
                         float(w[0] * p0.Y + w[1] * p1.Y + w[2] * p2.Y + w[3] * p3.Y)});
    }
  }
}

TVector TransformPoint(const TMatrix& M, const TVector& V) {
  return {V.X * M.m11 + V.Y * M.m21 + V.W * M.m31, V.X * M.m12 + V.Y * M.m22 + V.W * M.m32, 1};
}

bool SameMatrix(const TMatrix& A, const TMatrix& B, float Epsilon) { return A.SameMatrix(B, Epsilon); }

TMatrix MultiplyMatrix(const TMatrix& A, const TMatrix& B) { return A * B; }

TMatrix RotationMatrix(float Angle) { return TMatrix::CreateRotation(Angle); }

TMatrix RotationAboutPoint(const TPointF& P, float Angle) {
  // Moves P to the origin, turns, then moves back; swapping the two translations would turn about
  // -P.
  return TMatrix::CreateTranslation(-P.X, -P.Y) * RotationMatrix(Angle) * TMatrix::CreateTranslation(P.X, P.Y);
}

TMatrix ScalingMatrix(float SX, float SY) { return TMatrix::CreateScaling(SX, SY); }

TMatrix TranslationMatrix(float TX, float TY) { return TMatrix::CreateTranslation(TX, TY); }

}  // namespace ov
