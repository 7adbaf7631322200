// Flattening, lengths, distances, points along the path and hit-testing.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "svg/geometry/GraphicsHelpers.h"
#include "svg/geometry/OvPathData.h"

namespace ov {
namespace {

TOvPathData Parse(std::string_view d, TOvFillMode mode = fmEvenOdd) {
  TOvPathData p;
  p.SetData(d);
  p.SetFillMode(mode);
  return p;
}

TEST(PathMeasure, PolylineLengthsAndDistances) {
  TOvPathData p = Parse("M0,0 L3,4 L3,10");
  EXPECT_DOUBLE_EQ(p.GetLength(), 11);
  ASSERT_EQ(p.GetDistances().size(), 1u);
  EXPECT_EQ(p.GetDistances()[0], (std::vector<float>{0, 5, 11}));

  // A move adds nothing: the second figure carries on from the first one's total.
  TOvPathData two = Parse("M0,0 L10,0 M0,5 L10,5");
  EXPECT_DOUBLE_EQ(two.GetLength(), 20);
  EXPECT_EQ(two.GetDistances(), (TOvPathData::TDistances{{0, 10}, {10, 20}}));

  // A close adds the way back to the figure start.
  EXPECT_DOUBLE_EQ(Parse("M0,0 L10,0 L10,10 Z").GetLength(), 20 + std::sqrt(200.0));
}

TEST(PathMeasure, EmptyPathHasNothingToMeasure) {
  TOvPathData p;
  EXPECT_EQ(p.GetLength(), 0);
  EXPECT_TRUE(p.ToPolygons().empty());
  EXPECT_TRUE(p.GetDistances().empty());
  TPointF at;
  float angle;
  EXPECT_FALSE(p.GetPointAtDistance(0, at, angle));
  EXPECT_FALSE(p.PointInPath(0, 0));
  EXPECT_FALSE(p.PointInPathOutline(0, 0, 10));
}

TEST(PathMeasure, CircleAndCurveLengths) {
  // Two half circles of radius 100: flattened at 0.25 the length stays within 0.1 %.
  TOvPathData circle = Parse("M-100,0 a100,100 0 1 0 200,0 a100,100 0 1 0 -200,0");
  EXPECT_NEAR(circle.GetLength(), 2 * std::numbers::pi * 100, 2 * std::numbers::pi * 100 * 0.001);
  // The polygon is one closed figure around the centre.
  ASSERT_EQ(circle.ToPolygons().size(), 1u);
  for (const TPointF& q : circle.ToPolygons()[0]) EXPECT_NEAR(q.Length(), 100, 0.3);

  // A cubic against a dense evaluation of the same curve.
  TPointF p0(0, 0), p1(0, 100), p2(100, 100), p3(100, 0);
  double reference = 0;
  TPointF prev = p0;
  for (int i = 1; i <= 100000; ++i) {
    double t = i / 100000.0, u = 1 - t;
    TPointF q(float(u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X),
              float(u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y));
    reference += prev.Distance(q);
    prev = q;
  }
  EXPECT_NEAR(Parse("M0,0 C0,100 100,100 100,0").GetLength(), reference, reference * 0.001);
}

TEST(PathMeasure, PointAtDistanceAndDirection) {
  TOvPathData p = Parse("M0,0 L10,0 L10,10 M20,10 L20,0");
  struct Case {
    double D;
    float X, Y, Angle;
  } cases[] = {
      {0, 0, 0, 0},   {5, 5, 0, 0},      {10, 10, 0, 0},      {15, 10, 5, 90},
      {20, 10, 10, 90}, {25, 20, 5, -90}, {30, 20, 0, -90},
  };
  for (const Case& c : cases) {
    TPointF at;
    float angle = 123;
    ASSERT_TRUE(p.GetPointAtDistance(c.D, at, angle)) << c.D;
    EXPECT_NEAR(at.X, c.X, 1e-4) << c.D;
    EXPECT_NEAR(at.Y, c.Y, 1e-4) << c.D;
    EXPECT_NEAR(angle, c.Angle, 1e-3) << c.D;
  }
  TPointF at;
  float angle;
  EXPECT_FALSE(p.GetPointAtDistance(-0.5, at, angle));
  EXPECT_FALSE(p.GetPointAtDistance(30.5, at, angle));
  EXPECT_FALSE(p.GetPointAtDistance(std::nan(""), at, angle));

  // Along a circle the direction follows the tangent, within half a chord's turn.
  TOvPathData circle = Parse("M100,0 A100,100 0 0 1 0,100");
  ASSERT_TRUE(circle.GetPointAtDistance(circle.GetLength() / 2, at, angle));
  EXPECT_NEAR(angle, 135, 4);  // the direction of the flattened chord
}

TEST(PathHitTest, HoleUnderBothFillRules) {
  const char* sameTurn = "M0,0 L10,0 L10,10 L0,10 Z M2,2 L8,2 L8,8 L2,8 Z";
  const char* oppositeTurn = "M0,0 L10,0 L10,10 L0,10 Z M2,2 L2,8 L8,8 L8,2 Z";
  struct Case {
    const char* Data;
    TOvFillMode Mode;
    bool InHole, InRing;
  } cases[] = {
      {sameTurn, fmEvenOdd, false, true},
      {sameTurn, fmNonZero, true, true},
      {oppositeTurn, fmEvenOdd, false, true},
      {oppositeTurn, fmNonZero, false, true},
  };
  for (const Case& c : cases) {
    TOvPathData p = Parse(c.Data, c.Mode);
    EXPECT_EQ(p.PointInPath(5, 5), c.InHole) << c.Data << " mode " << int(c.Mode);
    EXPECT_EQ(p.PointInPath(1, 5), c.InRing) << c.Data << " mode " << int(c.Mode);
    EXPECT_FALSE(p.PointInPath(11, 5));
  }
}

TEST(PathHitTest, SelfIntersectingStar) {
  const char* star = "M50,0 L79,90 L2,35 L98,35 L21,90 Z";
  TOvPathData evenOdd = Parse(star, fmEvenOdd), nonZero = Parse(star, fmNonZero);
  // The pentagon in the middle is crossed twice: out under even-odd, in under non-zero.
  EXPECT_FALSE(evenOdd.PointInPath(50, 50));
  EXPECT_TRUE(nonZero.PointInPath(50, 50));
  for (const TOvPathData* p : {&evenOdd, &nonZero}) {
    EXPECT_TRUE(p->PointInPath(50, 20));   // a tip
    EXPECT_FALSE(p->PointInPath(50, 85));  // between two lower tips
    EXPECT_FALSE(p->PointInPath(-5, 35));
  }
}

TEST(PathHitTest, CurvesAndOpenFigures) {
  TOvPathData circle = Parse("M-10,0 a10,10 0 1 0 20,0 a10,10 0 1 0 -20,0");
  EXPECT_TRUE(circle.PointInPath(0, 0));
  EXPECT_TRUE(circle.PointInPath(0, 9.5f));
  EXPECT_FALSE(circle.PointInPath(7.5f, 7.5f));  // inside the bounds, outside the circle
  // An open figure is filled as if closed.
  EXPECT_TRUE(Parse("M0,0 L10,0 L10,10").PointInPath(8, 2));
}

TEST(PathHitTest, NearTheOutline) {
  TOvPathData line = Parse("M0,0 L10,0");
  EXPECT_TRUE(line.PointInPathOutline(5, 0.9f, 2));
  EXPECT_TRUE(line.PointInPathOutline(5, -0.9f, 2));
  EXPECT_FALSE(line.PointInPathOutline(5, 1.1f, 2));
  EXPECT_FALSE(Parse("M5,5").PointInPathOutline(5, 5, 2));  // a point draws no stroke

  // A thin ring: hit at distance 1 from the curve with a 3-wide band, missed at distance 2.
  TOvPathData circle = Parse("M-50,0 a50,50 0 1 0 100,0 a50,50 0 1 0 -100,0");
  for (double a = 0; a < 2 * std::numbers::pi; a += 0.37) {
    float c = float(std::cos(a)), s = float(std::sin(a));
    EXPECT_TRUE(circle.PointInPathOutline(51 * c, 51 * s, 3)) << a;
    EXPECT_TRUE(circle.PointInPathOutline(49 * c, 49 * s, 3)) << a;
    EXPECT_FALSE(circle.PointInPathOutline(52 * c, 52 * s, 3)) << a;
    EXPECT_FALSE(circle.PointInPathOutline(48 * c, 48 * s, 3)) << a;
  }
}

TEST(PathHitTest, OutlineBandsCoverTheStroke) {
  TOvPathData band;
  band.SetFillMode(fmNonZero);
  // The way back over the same segment must not cancel the way out.
  band.AddPathOutline(Parse("M0,0 L10,0 L10,10 L10,0"), 2);
  EXPECT_EQ(band.ToPolygons().size(), 3u);
  EXPECT_TRUE(band.PointInPath(5, 0.5f));
  EXPECT_TRUE(band.PointInPath(5, -0.5f));
  EXPECT_TRUE(band.PointInPath(10.5f, 5));
  EXPECT_FALSE(band.PointInPath(5, 1.5f));
  EXPECT_FALSE(band.PointInPath(5, 5));

  // Outlining itself reads the figures before adding bands.
  TOvPathData self = Parse("M0,0 L10,0");
  self.AddPathOutline(self, 4);
  EXPECT_EQ(self.ToPolygons().size(), 2u);
}

// --- helpers

TEST(GraphicsHelpers, RectanglesAndPoints) {
  TRectF r(0, 0, 200, 100);
  EXPECT_FLOAT_EQ(FitRect(r, TRectF(0, 0, 100, 100), false), 2);
  EXPECT_EQ(r, TRectF(0, 25, 100, 75));
  TRectF small(0, 0, 10, 20);
  EXPECT_FLOAT_EQ(FitRect(small, TRectF(0, 0, 100, 100), false), 0.2f);
  EXPECT_EQ(small, TRectF(45, 40, 55, 60));  // kept its size, centred
  TRectF grown(0, 0, 10, 20);
  FitRect(grown, TRectF(0, 0, 100, 100), true);
  EXPECT_EQ(grown, TRectF(25, 0, 75, 100));
  EXPECT_FLOAT_EQ(FitRect(grown, TRectF(0, 0, 0, 10), true), 1);
  EXPECT_EQ(CenterRect(TRectF(0, 0, 3, 3), TRectF(10, 10, 20, 20)), TRectF(14, 14, 17, 17));  // 3.5 -> 4
  EXPECT_EQ(RectCenter(TRectF(2, 4, 6, 10)), TPointF(4, 7));

  EXPECT_TRUE(SameFloat(1, 1.00009));
  EXPECT_FALSE(SameFloat(1, 1.0002));
  EXPECT_EQ(SafeDivide(-1, 6, 0), -1);
  EXPECT_EQ(SafeDivide(-1, 6, 3), 2);
  EXPECT_EQ(InterpolatePoint({0, 5}, {10, 5}, 0.25f), TPointF(2.5f, 5));
}

TEST(GraphicsHelpers, MatricesAndPolygons) {
  TMatrix turn = RotationAboutPoint({10, 10}, float(std::numbers::pi / 2));
  EXPECT_EQ(turn.Transform({10, 10}), TPointF(10, 10));
  EXPECT_EQ(turn.Transform({20, 10}), TPointF(10, 20));  // clockwise on screen
  TVector v = TransformPoint(MultiplyMatrix(ScalingMatrix(2, 3), TranslationMatrix(1, 1)), {1, 1, 1});
  EXPECT_FLOAT_EQ(v.X, 3);
  EXPECT_FLOAT_EQ(v.Y, 4);
  EXPECT_TRUE(SameMatrix(RotationMatrix(0), TMatrix::Identity(), 1e-6f));

  std::vector<TPointF> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(PointInPolygon(square, 5, 5));
  EXPECT_TRUE(PointInPolygon(square, 0, 0));  // top-left edges belong to the polygon
  EXPECT_FALSE(PointInPolygon(square, 10, 5));
  EXPECT_FALSE(PointInPolygon(std::vector<TPointF>{{0, 0}, {10, 0}}, 5, 0));
}

TEST(GraphicsHelpers, SplineSampling) {
  std::vector<TPointF> pts{{0, 0}, {10, 0}, {10, 10}}, samples;
  // Catmull-Rom passes through its points, at about one sample per unit.
  SampleSpline(pts, skCatmullRom, false, samples, 1);
  EXPECT_EQ(samples.size(), 22u);
  EXPECT_EQ(samples.front(), TPointF(0, 0));
  EXPECT_EQ(samples[11], TPointF(10, 0));
  // The B-spline of points on a line stays on that line.
  std::vector<TPointF> line{{0, 0}, {5, 0}, {10, 0}, {20, 0}};
  SampleSpline(line, skBSpline, true, samples, 2);
  EXPECT_FALSE(samples.empty());
  for (const TPointF& s : samples) EXPECT_FLOAT_EQ(s.Y, 0);
  SampleSpline(std::vector<TPointF>{{1, 1}}, skBSpline, false, samples, 1);
  EXPECT_TRUE(samples.empty());
}

}  // namespace
}  // namespace ov
