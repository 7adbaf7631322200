/*
 * Checks the vector path type from building figures through to hit testing. A path is a flat list
 * of entries, each a kind and a point, in which one curve takes three entries in a row: two
 * controls and the end. Most tests build a small path, run one operation and compare entries,
 * bounds or inside tests with values worked out by hand. The curve tests use their own evaluation
 * of the cubic, so the path code isn't measured against itself. Index arithmetic on the entries
 * relies on the three-entry rule.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/graphics/PathData.h"

using namespace ov;

namespace {

// Weights the four points with the cubic Bernstein polynomials, which add up to 1. At t = 0.5 they
// are 1/8, 3/8, 3/8 and 1/8.
TPointF CubicAt(const TPointF& p0, const TPointF& p1, const TPointF& p2, const TPointF& p3, float t) {
  float u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// Projects p onto the line through a and b, then clamps to the segment. For p (5, 3) and a segment
// from (0, 0) to (4, 0), t = 20 / 16 becomes 1 and the distance is taken to (4, 0). A segment of
// zero length would divide by zero, so t stays 0 and a is used.
float DistanceToSegment(const TPointF& p, const TPointF& a, const TPointF& b) {
  TPointF ab = b - a;
  float len2 = ab.Dot(ab);
  float t = len2 > 0 ? std::clamp((p - a).Dot(ab) / len2, 0.0f, 1.0f) : 0;
  return p.Distance(a + ab * t);
}

}  // namespace

TEST(PathData, BuildingCommandsAndRelativeForms) {
  TPathData p;
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_EQ(p.LastPoint(), TPointF(0, 0));
  p.MoveTo({10, 10});
  p.LineToRel({5, 0});     // 15,10
  p.HLineTo(20);           // 20,10
  p.VLineToRel(5);         // 20,15
  p.HLineToRel(-2);        // 18,15
  p.VLineTo(30);           // 18,30
  p.CurveToRel({1, 1}, {2, 2}, {3, 3});  // all relative to 18,30
  p.ClosePath();
  // One move, five lines, three entries for the curve and one close.
  ASSERT_EQ(p.Count(), 10);
  EXPECT_EQ(p[1].Point, TPointF(15, 10));
  EXPECT_EQ(p[2].Point, TPointF(20, 10));
  EXPECT_EQ(p[3].Point, TPointF(20, 15));
  EXPECT_EQ(p[4].Point, TPointF(18, 15));
  EXPECT_EQ(p[5].Point, TPointF(18, 30));
  EXPECT_EQ(p[6].Point, TPointF(19, 31));
  EXPECT_EQ(p[7].Point, TPointF(20, 32));
  EXPECT_EQ(p[8].Point, TPointF(21, 33));
  EXPECT_EQ(p[8].Kind, ppCurveTo);
  EXPECT_EQ(p[9].Kind, ppClose);
  EXPECT_EQ(p[9].Point, TPointF(10, 10));  // the figure start
  EXPECT_EQ(p.FigureStart(), TPointF(10, 10));
  p.MoveToRel({1, 1});  // relative to the close entry's point
  EXPECT_EQ(p.LastPoint(), TPointF(11, 11));
  EXPECT_EQ(p.FigureStart(), TPointF(11, 11));
  // An index past the end raises rather than returning a default point.
  EXPECT_THROW(p.GetPoint(99), EListError);
}

TEST(PathData, SmoothCurveReflectsThePreviousControlPoint) {
  TPathData p;
  p.MoveTo({0, 0});
  p.CurveTo({0, 10}, {10, 10}, {10, 0});
  p.SmoothCurveTo({20, -10}, {20, 0});
  // Twice the current point minus the last control: (20, 0) - (10, 10) = (10, -10). Entry 4 is the
  // first control of the second curve, after the move and the three entries of the first.
  EXPECT_EQ(p[4].Point, TPointF(10, -10));  // reflection of (10,10) about (10,0)
  TPathData q;  // fewer than three entries: the first control is the given one
  q.MoveTo({0, 0});
  q.SmoothCurveToRel({5, 5}, {10, 0});
  EXPECT_EQ(q[1].Point, TPointF(5, 5));
  EXPECT_EQ(q[3].Point, TPointF(10, 0));
  TPathData quad;  // a quadratic becomes the cubic with controls 2/3 of the way to its control
  quad.MoveTo({0, 0});
  quad.QuadCurveTo({30, 30}, {60, 0});
  // From the start, 2/3 of 30 is 20 on both axes; from the end, x is 60 - 2/3 * 30 = 40 and y is
  // 20.
  EXPECT_EQ(quad[1].Point, TPointF(20, 20));
  EXPECT_EQ(quad[2].Point, TPointF(40, 20));
  EXPECT_EQ(quad[3].Point, TPointF(60, 0));
}

TEST(PathData, EllipseIsFourQuarterCurvesInscribedInTheRectangle) {
  TPathData p;
  p.AddEllipse({10, 20, 50, 40});
  // A move, four curves of three entries each, and a close.
  ASSERT_EQ(p.Count(), 14);
  EXPECT_EQ(p[0].Kind, ppMoveTo);
  EXPECT_EQ(p[13].Kind, ppClose);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(p[i].Kind, ppCurveTo);
  // The figure starts at the rightmost point and runs through the bottom, the left and the top;
  // every third entry is the end of a quarter.
  EXPECT_EQ(p[0].Point, TPointF(50, 30));
  EXPECT_EQ(p[3].Point, TPointF(30, 40));
  EXPECT_EQ(p[6].Point, TPointF(10, 30));
  EXPECT_EQ(p[9].Point, TPointF(30, 20));
  EXPECT_EQ(p.GetBounds(), TRectF(10, 20, 50, 40));
  // Quarter-curve midpoints lie on the ellipse within 0.03% of the radius.
  TPointF mid = CubicAt(p[0].Point, p[1].Point, p[2].Point, p[3].Point, 0.5f);
  // Subtracting the centre (30, 30) and dividing by the radii 20 and 10 maps the ellipse to the
  // unit circle, where the squares must add up to 1.
  float nx = (mid.X - 30) / 20, ny = (mid.Y - 30) / 10;
  EXPECT_NEAR(nx * nx + ny * ny, 1.0f, 0.001f);
}

TEST(PathData, RoundedRectangleCornersRadiiAndDegenerateSizes) {
  TPathData p;
  p.AddRectangle({0, 0, 100, 50}, 10, 5, AllCorners, ctRound);
  EXPECT_EQ(p.GetBounds(), TRectF(0, 0, 100, 50));
  // With an x radius of 10 the top edge starts at x = 10, behind the top-left corner.
  EXPECT_EQ(p[0].Point, TPointF(10, 0));
  EXPECT_EQ(p.Points().back().Kind, ppClose);
  EXPECT_FALSE(p.PtInPath({0.5f, 0.5f}));  // the cut corner
  EXPECT_TRUE(p.PtInPath({5, 5}));

  // Radii larger than half a side are clamped; corners not listed stay square.
  TPathData q;
  q.AddRectangle({0, 0, 20, 20}, 50, 50, TCorners{crTopLeft}, ctRound);
  EXPECT_EQ(q.GetBounds(), TRectF(0, 0, 20, 20));
  // The radius 50 is cut to 10, half a side. The arc is then centred on (10, 10), and (1, 1) is
  // about 12.7 away, so outside; the top-right corner is not in the set and keeps its tip.
  EXPECT_FALSE(q.PtInPath({1, 1}));
  EXPECT_TRUE(q.PtInPath({19.5f, 0.5f}));

  // Zero radii give a plain rectangle; a zero-size rectangle is allowed and has empty bounds.
  TPathData r;
  r.AddRectangle({5, 5, 15, 10}, 0, 0);
  EXPECT_EQ(r.Count(), 6);
  TPathData z;
  z.AddRectangle({5, 5, 5, 5}, 3, 3);
  EXPECT_FALSE(z.IsEmpty());
  EXPECT_EQ(z.GetBounds(), TRectF(5, 5, 5, 5));

  TPathData bevel;
  bevel.AddRectangle({0, 0, 20, 20}, 5, 5, AllCorners, ctBevel);
  // The bevel cuts straight from (5, 0) to (0, 5), so points with x + y below 5 are outside: 1 + 1
  // is, 3 + 3 isn't.
  EXPECT_FALSE(bevel.PtInPath({1, 1}));
  EXPECT_TRUE(bevel.PtInPath({3, 3}));
}

TEST(PathData, TransformsAndFitToRect) {
  TPathData p;
  p.MoveTo({0, 0});
  p.LineTo({10, 20});
  p.Translate(5, 5);
  EXPECT_EQ(p[1].Point, TPointF(15, 25));
  p.Scale(2, 0.5f);
  // Scaling works from the origin on the points already moved: 15 * 2 = 30 and 25 * 0.5 = 12.5.
  EXPECT_EQ(p[1].Point, TPointF(30, 12.5f));
  p.ApplyMatrix(TMatrix::CreateRotation(float(M_PI / 2)));  // (x, y) -> (-y, x)
  EXPECT_EQ(p[1].Point, TPointF(-12.5f, 30));
  // After the rotation the bounds run from (-12.5, 10) to (-2.5, 30). That is already 10 x 20 like
  // the target, so fitting only has to move the path here.
  p.FitToRect({100, 100, 110, 120});
  EXPECT_EQ(p.GetBounds(), TRectF(100, 100, 110, 120));
  // The remembered figure start has to follow each transform, since closing a figure takes its
  // point from there.
  EXPECT_EQ(p.FigureStart(), p[0].Point);
}

TEST(PathData, BoundsAreTightOnCurvesWhoseControlPointsOverhang) {
  TPathData p;
  p.MoveTo({0, 0});
  p.CurveTo({0, 100}, {100, 100}, {100, 0});  // peak at y = 75
  TRectF b = p.GetBounds();
  // With these controls y = 300 * t * (1 - t), which peaks at t = 0.5 with 75. The box of the raw
  // points reaches 100 because it includes the controls.
  EXPECT_NEAR(b.Bottom, 75, 1e-3);
  EXPECT_NEAR(b.Top, 0, 1e-6);
  EXPECT_EQ(p.GetPointsBounds(), TRectF(0, 0, 100, 100));
  EXPECT_EQ(TPathData().GetBounds(), TRectF());
}

TEST(PathData, FlattenKeepsOnlyLinesAndStaysWithinTolerance) {
  TPathData p;
  p.AddEllipse({0, 0, 200, 100});
  p.MoveTo({300, 0});
  p.CurveTo({300, 300}, {600, -300}, {600, 0});  // an S curve
  // The copy keeps the curves, because p itself is flattened in place at the end.
  const TPathData original = p;
  for (float tol : {0.25f, 1.0f, 0.05f}) {
    TPathData f = original.Flattened(tol);
    for (const auto& e : f.Points()) EXPECT_NE(e.Kind, ppCurveTo);
    // Every curve point lies within tol of the polyline.
    TPointF cur;
    for (int i = 0; i < original.Count(); ++i) {
      const TPathPoint& e = original[i];
      // Entries other than curves only move the current point, which is where the next curve
      // begins.
      if (e.Kind != ppCurveTo) {
        cur = e.Point;
        continue;
      }
      TPointF c1 = e.Point, c2 = original[i + 1].Point, end = original[i + 2].Point;
      for (int k = 0; k <= 64; ++k) {
        TPointF q = CubicAt(cur, c1, c2, end, k / 64.0f);
        // The nearest of all line segments counts, as nothing links a curve to the segments made
        // from it. Starting at a huge value makes the check fail if there are no lines at all.
        float best = 1e9f;
        for (int j = 1; j < f.Count(); ++j)
          if (f[j].Kind == ppLineTo) best = std::min(best, DistanceToSegment(q, f[j - 1].Point, f[j].Point));
        // The extra 1% allows for float rounding in the sampled points and distances.
        EXPECT_LE(best, tol * 1.01f) << "tolerance " << tol;
      }
      cur = end;
      // Together with the loop's own step this passes the three entries of the curve.
      i += 2;
    }
  }
  TPathData coarse = original.Flattened(1), fine = original.Flattened(0.05f);
  EXPECT_LT(coarse.Count(), fine.Count());
  p.Flatten();
  // Flatten without an argument must act like a tolerance of 0.25.
  EXPECT_EQ(p.Count(), original.Flattened(0.25f).Count());
}

TEST(PathData, PointInPathHonoursTheFillMode) {
  // Two nested squares drawn in the same direction: the hole is filled only under non-zero.
  TPathData p;
  p.AddRectangle({0, 0, 100, 100}, 0, 0);
  // From (50, 50) a ray crosses both squares in the same direction: two crossings are even, so
  // outside, while a winding of 2 isn't zero, so inside. On the edges, the top-left corner belongs
  // to the square and the right side doesn't.
  p.AddRectangle({25, 25, 75, 75}, 0, 0);
  struct Case {
    TOvFillMode Mode;
    TPointF Pt;
    bool Inside;
  } cases[] = {
      {fmEvenOdd, {10, 10}, true},  {fmEvenOdd, {50, 50}, false}, {fmEvenOdd, {150, 50}, false},
      {fmNonZero, {10, 10}, true},  {fmNonZero, {50, 50}, true},  {fmNonZero, {-1, 50}, false},
      {fmEvenOdd, {0, 0}, true},    {fmEvenOdd, {100, 50}, false},  // half-open edges
  };
  for (const auto& c : cases) {
    p.SetFillMode(c.Mode);
    EXPECT_EQ(p.PtInPath(c.Pt), c.Inside) << c.Pt.X << "," << c.Pt.Y << " mode " << int(c.Mode);
  }
  // Curved figures and open figures (implicitly closed).
  TPathData circle;
  circle.AddEllipse({0, 0, 10, 10});
  EXPECT_TRUE(circle.PtInPath({5, 5}));
  // The point is about 6.4 from the centre (5, 5) and the radius is 5, though it lies within the
  // bounding box.
  EXPECT_FALSE(circle.PtInPath({0.5f, 0.5f}));
  TPathData tri;
  tri.MoveTo({0, 0});
  tri.LineTo({10, 0});
  tri.LineTo({0, 10});
  EXPECT_TRUE(tri.PtInPath({2, 2}));
  // The missing side runs from (0, 10) back to (0, 0); (8, 8) is beyond the slanted edge x + y =
  // 10.
  EXPECT_FALSE(tri.PtInPath({8, 8}));
}

TEST(PathData, ChangeHookAssignAndCopies) {
  int changes = 0;
  TPathData p;
  p.OnChanged = [&](TObject*) { ++changes; };
  p.MoveTo({1, 1});
  p.LineTo({2, 2});
  p.CurveTo({3, 3}, {4, 4}, {5, 5});
  p.ApplyMatrix(TMatrix::CreateScaling(2, 2));
  p.SetFillMode(fmNonZero);  // not a geometry change
  // One call for each operation, not for each entry: the curve adds three entries but counts once,
  // next to the move, the line and the matrix.
  EXPECT_EQ(changes, 4);

  TPathData q;
  q.Assign(p);
  EXPECT_EQ(q.Points(), p.Points());
  EXPECT_EQ(q.GetFillMode(), fmNonZero);
  TPathData copy(p);
  EXPECT_EQ(copy.Points(), p.Points());
  EXPECT_FALSE(copy.OnChanged);  // hooks belong to the owner, not the data

  // Source and target are the same list here, so the append must not chase entries it has just
  // added.
  q.AddPath(q);  // appending a path to itself doubles it
  EXPECT_EQ(q.Count(), 2 * p.Count());
  p.Clear();
  // Only Clear has been added since the count of 4: assigning from p, copying it and changing q
  // don't fire p's hook.
  EXPECT_EQ(changes, 5);
  EXPECT_TRUE(p.IsEmpty());
}
