// The raster canvas, checked pixel by pixel on bitmaps.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

using namespace ov;

namespace {

constexpr TAlphaColor kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
                      kBlack = 0xFF000000;

// A bitmap whose canvas is inside a scene for the life of the fixture object.
struct Scene {
  TBitmap Bmp;
  TCanvas& C;
  Scene(int w, int h) : Bmp(w, h), C(Bmp.Canvas()) {
    EXPECT_TRUE(C.BeginScene());
    C.GetStroke().SetKind(bkSolid);
  }
  ~Scene() { C.EndScene(); }
  uint8_t A(int x, int y) const { return GetAlpha(Bmp.GetPixel(x, y)); }
  TAlphaColor P(int x, int y) const { return Bmp.GetPixel(x, y); }
};

TPathData Rect(float l, float t, float r, float b) {
  TPathData p;
  p.AddRectangle({l, t, r, b}, 0, 0);
  return p;
}

TPathData Line(TPointF a, TPointF b) {
  TPathData p;
  p.MoveTo(a);
  p.LineTo(b);
  return p;
}

int ChannelDiff(TAlphaColor a, TAlphaColor b) {
  int d = 0;
  for (int s = 0; s < 32; s += 8) d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
  return d;
}

#define EXPECT_COLOR_NEAR(actual, expected, tol) \
  EXPECT_LE(ChannelDiff(actual, expected), tol) << std::hex << "actual " << (actual) << " expected " << (expected)

}  // namespace

TEST(Canvas, ScenesNestAndEmptyBitmapsRefuse) {
  TBitmap empty;
  EXPECT_FALSE(empty.Canvas().BeginScene());
  EXPECT_EQ(empty.Canvas().GetBeginSceneCount(), 0);

  TBitmap b(4, 4);
  TCanvas& c = b.Canvas();
  c.GetFill().SetColor(kRed);
  c.FillRect({0, 0, 4, 4}, 0, 0, AllCorners, 1);  // outside a scene: ignored
  EXPECT_EQ(b.GetPixel(1, 1), 0u);
  ASSERT_TRUE(c.BeginScene());
  ASSERT_TRUE(c.BeginScene());
  EXPECT_EQ(c.GetBeginSceneCount(), 2);
  EXPECT_THROW(b.SetSize(8, 8), EInvalidOperation);
  c.EndScene();
  c.FillRect({0, 0, 4, 4}, 0, 0, AllCorners, 1);  // still inside the outer scene
  c.EndScene();
  c.EndScene();  // unmatched: ignored
  EXPECT_EQ(c.GetBeginSceneCount(), 0);
  EXPECT_EQ(b.GetPixel(1, 1), kRed);
  b.SetSize(8, 8);  // allowed again, pixels cleared
  EXPECT_EQ(b.GetPixel(1, 1), 0u);
  EXPECT_FALSE(c.IsGPU());
  EXPECT_EQ(c.GetScale(), 1);
  c.SetScale(0);  // 0 counts as 1
  EXPECT_EQ(c.GetScale(), 1);
  c.SetScale(2);
  EXPECT_EQ(c.GetScale(), 2);
}

TEST(Canvas, AxisAlignedRectangleFillsExactColours) {
  Scene s(12, 12);
  s.C.GetFill().SetColor(0xFF336699);
  s.C.FillPath(Rect(2, 3, 8, 9), 1);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      bool inside = x >= 2 && x < 8 && y >= 3 && y < 9;
      EXPECT_EQ(s.P(x, y), inside ? 0xFF336699u : 0u) << x << "," << y;
    }
}

TEST(Canvas, ClearReplacesPixelsAndBitmapScenesClearToTransparent) {
  Scene s(4, 4);
  s.C.Clear(0x80FF0000);
  EXPECT_EQ(s.Bmp.GetPremultipliedPixel(1, 1), PremultiplyAlpha(0x80FF0000));
  s.C.Clear(0);
  EXPECT_EQ(s.P(1, 1), 0u);
}

TEST(Canvas, AntialiasedCircleHasPartialCoverageAtItsEdge) {
  Scene s(40, 40);
  s.C.GetFill().SetColor(kBlack);
  // Radius 10.5 about (20, 20): the edge crosses the middle of pixel (30, 20).
  s.C.FillEllipse({9.5f, 9.5f, 30.5f, 30.5f}, 1);
  EXPECT_EQ(s.A(20, 20), 255);
  EXPECT_EQ(s.A(29, 20), 255);
  EXPECT_EQ(s.A(2, 2), 0);
  EXPECT_EQ(s.A(31, 20), 0);
  uint8_t a = s.A(30, 20);
  EXPECT_GT(a, 90);
  EXPECT_LT(a, 170);
}

TEST(Canvas, EvenOddAndNonZeroFillRules) {
  TPathData p = Rect(0, 0, 20, 20);
  p.AddPath(Rect(5, 5, 15, 15));
  for (TOvFillMode mode : {fmEvenOdd, fmNonZero}) {
    Scene s(20, 20);
    s.C.GetFill().SetColor(kRed);
    p.SetFillMode(mode);
    s.C.FillPath(p, 1);
    EXPECT_EQ(s.A(2, 2), 255);
    EXPECT_EQ(s.A(10, 10), mode == fmNonZero ? 255 : 0);
  }
}

TEST(Canvas, OpacityMultipliesThePaintAlpha) {
  struct Case {
    TAlphaColor Color;
    float Opacity;
    int Alpha;
  } cases[] = {{kRed, 0.5f, 128}, {0x80FF0000, 0.5f, 64}, {kRed, 0, 0}, {kRed, 2.0f, 255}};
  for (const auto& c : cases) {
    Scene s(4, 4);
    s.C.GetFill().SetColor(c.Color);
    s.C.FillPath(Rect(0, 0, 4, 4), c.Opacity);
    EXPECT_NEAR(s.A(1, 1), c.Alpha, 1) << c.Opacity;
    if (c.Alpha > 0) {
      EXPECT_EQ(GetRed(s.P(1, 1)), 255);
    }
  }
}

TEST(Canvas, StrokeThicknessCapsAndScalingWithTheMatrix) {
  {
    Scene s(40, 20);
    s.C.GetStroke().SetColor(kBlue);
    s.C.GetStroke().SetThickness(4);
    s.C.DrawPath(Line({10, 10}, {30, 10}), 1);
    for (int y : {8, 9, 10, 11}) EXPECT_EQ(s.A(20, y), 255) << y;
    EXPECT_EQ(s.A(20, 7), 0);
    EXPECT_EQ(s.A(20, 12), 0);
    EXPECT_EQ(s.A(9, 10), 0);  // flat cap ends at the end point
    EXPECT_EQ(s.A(30, 10), 0);
  }
  {
    Scene s(40, 20);
    s.C.GetStroke().SetThickness(4);
    s.C.GetStroke().SetCap(scRound);
    s.C.DrawPath(Line({10, 10}, {30, 10}), 1);
    EXPECT_GT(s.A(8, 10), 200);  // round cap reaches 2 px further
    EXPECT_GT(s.A(31, 10), 200);
    EXPECT_EQ(s.A(7, 10), 0);
  }
  {
    Scene s(40, 40);  // widths scale with the canvas matrix
    s.C.GetStroke().SetThickness(2);
    s.C.SetMatrix(TMatrix::CreateScaling(2, 2));
    s.C.DrawPath(Line({5, 10}, {15, 10}), 1);
    for (int y : {18, 19, 20, 21}) EXPECT_EQ(s.A(20, y), 255) << y;
    EXPECT_EQ(s.A(20, 17), 0);
    EXPECT_EQ(s.A(20, 22), 0);
  }
  {
    Scene s(10, 10);  // zero thickness and kind none draw nothing
    s.C.GetStroke().SetThickness(0);
    s.C.DrawPath(Line({0, 5}, {10, 5}), 1);
    s.C.GetStroke().SetThickness(2);
    s.C.GetStroke().SetKind(bkNone);
    s.C.DrawPath(Line({0, 5}, {10, 5}), 1);
    EXPECT_EQ(s.A(5, 5), 0);
  }
}

TEST(Canvas, JoinsAndMiterLimit) {
  // A right angle at (20, 20): the outer corner square (21..22, 17..18 side) is covered by a
  // miter join only.
  TPathData corner;
  corner.MoveTo({5, 20});
  corner.LineTo({20, 20});
  corner.LineTo({20, 5});
  struct Case {
    TStrokeJoin Join;
    float Limit;
    bool CornerPainted;
  } cases[] = {{sjMiter, 4, true}, {sjBevel, 4, false}, {sjRound, 4, false}, {sjMiter, 1.2f, false}};
  for (const auto& c : cases) {
    Scene s(30, 30);
    s.C.GetStroke().SetThickness(6);
    s.C.GetStroke().SetJoin(c.Join);
    s.C.GetStroke().SetMiterLimit(c.Limit);
    s.C.DrawPath(corner, 1);
    // Outer corner of the join is (23, 23); the pixel (22, 22) lies outside both bevel and round.
    EXPECT_EQ(s.A(22, 22) > 200, c.CornerPainted) << int(c.Join) << " limit " << c.Limit;
    EXPECT_EQ(s.A(20, 20), 255);
  }
}

TEST(Canvas, DashesAreInThicknessUnitsWithOffset) {
  struct Case {
    TDashArray Dash;
    float Offset;
    const char* Row;  // painted (#) or not (.) for x = 0..19 along the line
  } cases[] = {
      {{2, 2}, 0, "####....####....####"},
      {{2, 2}, 1, "##....####....####.."},
      {{1, 3}, 0, "##......##......##.."},
      {{1}, 0, "##..##..##..##..##.."},  // an odd count repeats
  };
  for (const auto& c : cases) {
    Scene s(20, 6);
    s.C.GetStroke().SetThickness(2);
    s.C.GetStroke().SetCustomDash(c.Dash, c.Offset);
    s.C.DrawPath(Line({0, 3}, {20, 3}), 1);
    std::string row;
    for (int x = 0; x < 20; ++x) row += s.A(x, 3) > 127 ? '#' : '.';
    EXPECT_EQ(row, c.Row) << "offset " << c.Offset;
  }
  {
    // Thin pens keep their units: 0.5 wide, [4, 4] is 2 px on, 2 px off.
    Scene s(20, 4);
    s.C.GetStroke().SetThickness(0.5f);
    s.C.GetStroke().SetCustomDash({4, 4}, 0);
    s.C.DrawPath(Line({0, 2}, {20, 2}), 1);
    std::string row;
    for (int x = 0; x < 20; ++x) row += s.A(x, 1) + s.A(x, 2) > 0 ? '#' : '.';
    EXPECT_EQ(row, "##..##..##..##..##..");
  }
  {
    // Thin on the device only: 2 wide under a 0.25 scale, [1, 1] is 0.5 px on, 0.5 px off,
    // so every pixel is half covered (Qt's own dasher would draw whole-pixel dashes).
    Scene s(20, 4);
    s.C.SetMatrix(TMatrix::CreateScaling(0.25f, 0.25f));
    s.C.GetStroke().SetThickness(2);
    s.C.GetStroke().SetCustomDash({1, 1}, 0);
    s.C.DrawPath(Line({0, 8}, {80, 8}), 1);
    for (int x = 1; x < 19; ++x) EXPECT_NEAR(s.A(x, 1) + s.A(x, 2), 64, 20) << x;
  }
  Scene s(20, 6);  // a preset: sdDot is 1 on, 1 off
  s.C.GetStroke().SetThickness(2);
  s.C.GetStroke().SetDash(sdDot);
  s.C.DrawPath(Line({0, 3}, {20, 3}), 1);
  EXPECT_EQ(s.A(0, 3), 255);
  EXPECT_EQ(s.A(2, 3), 0);
}

TEST(Canvas, LinearGradientIsRelativeToThePathBoundsAndPads) {
  for (float left : {0.0f, 100.0f}) {
    Scene s(200, 10);
    TBrush& f = s.C.GetFill();
    f.SetKind(bkGradient);
    f.GetGradient().Points().Add(kRed, 0);
    f.GetGradient().Points().Add(kBlue, 1);
    f.GetGradient().SetStartPosition({0.25f, 0});
    f.GetGradient().SetStopPosition({0.75f, 0});
    s.C.FillPath(Rect(left, 0, left + 100, 10), 1);
    EXPECT_COLOR_NEAR(s.P(int(left) + 10, 5), kRed, 0);    // padded before the start
    EXPECT_COLOR_NEAR(s.P(int(left) + 90, 5), kBlue, 0);   // padded after the stop
    EXPECT_COLOR_NEAR(s.P(int(left) + 50, 5), 0xFF800080, 4);  // the midpoint
    EXPECT_COLOR_NEAR(s.P(int(left) + 37, 5), 0xFFC0003F, 8);  // a quarter of the way
  }
}

TEST(Canvas, DegenerateGradientsPaintASolidColour) {
  struct Case {
    TGradientStyle Style;
    std::vector<TGradientPoint> Points;
    TPointF Stop;       // linear stop position
    float Scale;        // radial scale
    TAlphaColor Expect;
  } cases[] = {
      {gsLinear, {{kRed, 0.3f}}, {1, 0}, 1, kRed},                    // a single stop
      {gsLinear, {{kRed, 0}, {kBlue, 1}}, {0, 0}, 1, kBlue},          // start == stop: last stop
      {gsRadial, {{kRed, 0}, {kBlue, 1}}, {0, 1}, 0, kRed},           // zero radius: the edge colour
  };
  for (const auto& c : cases) {
    Scene s(10, 10);
    TGradient& g = s.C.GetFill().GetGradient();
    s.C.GetFill().SetKind(bkGradient);
    g.SetStyle(c.Style);
    for (const auto& p : c.Points) g.Points().Add(p.Color, p.Offset);
    g.SetStopPosition(c.Stop);
    g.SetRadialScale({c.Scale, c.Scale});
    s.C.FillPath(Rect(0, 0, 10, 10), 1);
    EXPECT_EQ(s.P(1, 1), c.Expect);
    EXPECT_EQ(s.P(8, 8), c.Expect);
  }
}

TEST(Canvas, RadialGradientCentreFocalPointAndEllipticalScale) {
  auto radial = [](TCanvas& c, TRadialTransform t) {
    TBrush& f = c.GetFill();
    f.SetKind(bkGradient);
    f.GetGradient().SetStyle(gsRadial);
    f.GetGradient().Points().Add(kBlack, 0);  // the edge
    f.GetGradient().Points().Add(kWhite, 1);  // the centre
    f.GetGradient().SetRadialTransform(t);
  };
  {
    Scene s(200, 100);  // default: the ellipse inscribed in the bounds
    radial(s.C, {});
    s.C.FillPath(Rect(0, 0, 200, 100), 1);
    EXPECT_GT(GetRed(s.P(100, 50)), 250);
    EXPECT_NEAR(GetRed(s.P(150, 50)), 128, 4);  // halfway along the x radius
    EXPECT_NEAR(GetRed(s.P(100, 75)), 128, 4);  // halfway along the y radius
    EXPECT_LT(GetRed(s.P(2, 2)), 2);            // padded beyond the edge
  }
  {
    Scene s(100, 100);  // focal point moved left by a quarter of the width
    TRadialTransform t;
    t.Position = {-0.25f, 0};
    radial(s.C, t);
    s.C.FillPath(Rect(0, 0, 100, 100), 1);
    EXPECT_GT(GetRed(s.P(25, 50)), 245);
    EXPECT_GT(GetRed(s.P(35, 50)), GetRed(s.P(65, 50)));
  }
  {
    Scene s(100, 100);  // centre and scale: a circle of radius 25 centred at (25, 25)
    TRadialTransform t;
    t.RotationCenter = {0.25f, 0.25f};
    t.Scale = {0.5f, 0.5f};
    radial(s.C, t);
    s.C.FillPath(Rect(0, 0, 100, 100), 1);
    EXPECT_GT(GetRed(s.P(25, 25)), 245);
    EXPECT_NEAR(GetRed(s.P(37, 25)), 128, 8);
    EXPECT_LT(GetRed(s.P(60, 60)), 2);
  }
}

TEST(Canvas, BitmapBrushTilesFromTheBoundsCorner) {
  TBitmap tile(2, 2);
  tile.SetPixel(0, 0, kRed);
  tile.SetPixel(1, 0, kGreen);
  tile.SetPixel(0, 1, kGreen);
  tile.SetPixel(1, 1, kRed);
  for (TWrapMode mode : {wmTile, wmTileOriginal}) {
    Scene s(16, 16);
    s.C.GetFill().SetKind(bkBitmap);
    s.C.GetFill().GetBitmap().SetBitmap(tile);
    s.C.GetFill().GetBitmap().SetWrapMode(mode);
    s.C.FillPath(Rect(3, 3, 11, 11), 1);
    EXPECT_EQ(s.P(3, 3), kRed);  // tile (0, 0) at the bounds corner, not at the canvas origin
    EXPECT_EQ(s.P(4, 3), kGreen);
    EXPECT_EQ(s.P(4, 4), kRed);
    EXPECT_EQ(s.P(2, 2), 0u);
    if (mode == wmTile) {
      EXPECT_EQ(s.P(9, 9), kRed);
      EXPECT_EQ(s.P(10, 9), kGreen);
    } else {
      EXPECT_EQ(s.P(9, 9), 0u);  // drawn once
    }
  }
  Scene s(8, 8);  // stretched over the bounds: each tile pixel covers 4 x 4
  s.C.GetFill().SetKind(bkBitmap);
  s.C.GetFill().GetBitmap().SetBitmap(tile);
  s.C.GetFill().GetBitmap().SetWrapMode(wmTileStretch);
  s.C.FillPath(Rect(0, 0, 8, 8), 1);
  // Scaled patterns are smoothed, so check which tile pixel dominates each quadrant.
  EXPECT_GT(GetRed(s.P(1, 1)), 2 * GetGreen(s.P(1, 1)));
  EXPECT_GT(GetGreen(s.P(6, 1)), 2 * GetRed(s.P(6, 1)));
  EXPECT_GT(GetRed(s.P(6, 6)), 2 * GetGreen(s.P(6, 6)));
  Scene e(4, 4);  // an empty tile paints nothing and does not crash
  e.C.GetFill().SetKind(bkBitmap);
  e.C.FillPath(Rect(0, 0, 4, 4), 1);
  EXPECT_EQ(e.P(1, 1), 0u);
}

TEST(Canvas, ClipRectangleAlsoUnderRotationAndSaveRestore) {
  Scene s(40, 40);
  s.C.GetFill().SetColor(kRed);
  auto state = s.C.SaveState();
  // A 20 x 20 square turned 45 degrees about the bitmap centre: a diamond.
  s.C.SetMatrix(TMatrix::CreateTranslation(-20, -20) * TMatrix::CreateRotation(float(M_PI / 4)) *
                TMatrix::CreateTranslation(20, 20));
  s.C.IntersectClipRect({10, 10, 30, 30});
  s.C.SetMatrix(TMatrix::Identity());  // the clip stays where it was set
  s.C.FillPath(Rect(0, 0, 40, 40), 1);
  EXPECT_EQ(s.A(20, 20), 255);
  EXPECT_EQ(s.A(20, 7), 255);   // the top tip reaches y = 20 - 14.1
  EXPECT_EQ(s.A(11, 11), 0);    // the square's own corner is cut off
  EXPECT_EQ(s.A(2, 20), 0);
  s.C.RestoreState(*state);
  s.C.GetFill().SetColor(kBlue);
  s.C.FillPath(Rect(0, 0, 40, 40), 1);
  EXPECT_EQ(s.P(11, 11), kBlue);  // clip gone after the restore
  EXPECT_EQ(s.C.GetClipRects().size(), 0u);
  // Point-in-path is pure geometry: the canvas matrix takes no part.
  s.C.SetMatrix(TMatrix::CreateScaling(10, 10));
  EXPECT_TRUE(s.C.PtInPath({30, 30}, Rect(0, 0, 40, 40)));
  EXPECT_FALSE(s.C.PtInPath({50, 5}, Rect(0, 0, 40, 40)));
  s.C.SetMatrix(TMatrix::Identity());

  // Nested clips intersect.
  s.C.IntersectClipRect({0, 0, 20, 40});
  s.C.IntersectClipRect({10, 0, 40, 40});
  s.C.Clear(0);
  s.C.GetFill().SetColor(kGreen);
  s.C.FillPath(Rect(0, 0, 40, 40), 1);
  EXPECT_EQ(s.A(5, 5), 255);  // Clear honoured the clip, this pixel kept its blue
  EXPECT_EQ(s.P(5, 5), kBlue);
  EXPECT_EQ(s.P(15, 5), kGreen);
  EXPECT_EQ(s.P(25, 5), kBlue);
}

TEST(Canvas, SaveStateCapturesMatrixFillStrokeAndFont) {
  Scene s(4, 4);
  s.C.SetMatrix(TMatrix::CreateTranslation(1, 2));
  s.C.GetFill().SetColor(kRed);
  s.C.GetStroke().SetThickness(3);
  s.C.GetStroke().SetCustomDash({1, 2}, 0.5f);
  s.C.GetFont().SetSize(20);
  auto state = s.C.SaveState();
  s.C.SetMatrix(TMatrix::CreateScaling(3, 3));
  s.C.GetFill().SetKind(bkGradient);
  s.C.GetFill().SetColor(kBlue);
  s.C.GetStroke().SetThickness(1);
  s.C.GetStroke().SetDash(sdSolid);
  s.C.GetFont().SetFamily("Liberation Serif");
  s.C.IntersectClipRect({0, 0, 1, 1});
  s.C.RestoreState(*state);
  EXPECT_EQ(s.C.GetMatrix(), TMatrix::CreateTranslation(1, 2));
  EXPECT_EQ(s.C.GetFill().GetKind(), bkSolid);
  EXPECT_EQ(s.C.GetFill().GetColor(), kRed);
  EXPECT_EQ(s.C.GetStroke().GetThickness(), 3);
  EXPECT_EQ(s.C.GetStroke().GetDash(), sdCustom);
  EXPECT_EQ(s.C.GetStroke().GetDashArray(), (TDashArray{1, 2}));
  EXPECT_EQ(s.C.GetStroke().GetDashOffset(), 0.5f);
  EXPECT_EQ(s.C.GetFont().GetSize(), 20);
  EXPECT_EQ(s.C.GetFont().GetFamily(), kDefaultFontFamily);
  EXPECT_TRUE(s.C.GetClipRects().empty());
  s.C.FillPath(Rect(0, 0, 1, 1), 1);  // drawn at the restored translation
  EXPECT_EQ(s.P(1, 2), kRed);
  EXPECT_EQ(s.P(0, 0), 0u);
}

TEST(Canvas, DrawBitmapScaledSmoothOrNearestWithOpacity) {
  TBitmap src(2, 1);
  src.SetPixel(0, 0, kBlack);
  src.SetPixel(1, 0, kWhite);
  {
    Scene s(20, 2);
    s.C.DrawBitmap(src, src.BoundsF(), {0, 0, 20, 2}, 1, false);
    EXPECT_EQ(s.P(0, 0), kBlack);
    EXPECT_EQ(s.P(19, 0), kWhite);
    uint8_t mid = GetRed(s.P(10, 0));
    EXPECT_GT(mid, 60);  // smooth: a grey ramp in the middle
    EXPECT_LT(mid, 200);
  }
  {
    Scene s(20, 2);
    s.C.DrawBitmap(src, src.BoundsF(), {0, 0, 20, 2}, 1, true);
    for (int x = 0; x < 20; ++x) EXPECT_EQ(s.P(x, 0), x < 10 ? kBlack : kWhite) << x;
  }
  {
    Scene s(20, 2);  // opacity 0.5 halves the alpha, source rectangle picks the white half
    s.C.DrawBitmap(src, {1, 0, 2, 1}, {0, 0, 20, 2}, 0.5f, false);
    EXPECT_NEAR(s.A(10, 0), 128, 1);
    EXPECT_EQ(GetRed(s.P(10, 0)), 255);
  }
  {
    Scene s(4, 4);  // a bitmap drawn onto itself reads a copy
    s.C.GetFill().SetColor(kRed);
    s.C.FillPath(Rect(0, 0, 2, 2), 1);
    s.C.DrawBitmap(s.Bmp, {0, 0, 2, 2}, {2, 2, 4, 4}, 1, true);
    EXPECT_EQ(s.P(3, 3), kRed);
  }
}

TEST(Canvas, RectanglesLinesAndDashFrame) {
  Scene s(30, 30);
  s.C.GetFill().SetColor(kRed);
  s.C.FillRect({0, 0, 20, 20}, 6, 6, AllCorners, 1);
  EXPECT_EQ(s.A(0, 0), 0);  // rounded corner
  EXPECT_EQ(s.A(10, 0), 255);
  s.C.GetStroke().SetColor(kBlue);
  s.C.GetStroke().SetThickness(2);
  s.C.DrawLine({0, 25}, {30, 25}, 1);
  EXPECT_EQ(s.P(15, 25), kBlue);
  s.C.DrawRect({22, 2, 28, 8}, 0, 0, AllCorners, 1);
  EXPECT_EQ(s.P(22, 5), kBlue);
  EXPECT_EQ(s.A(25, 5), 0);  // only the frame
  Scene d(20, 4);
  d.C.DrawDashRect({0.5f, 0.5f, 19.5f, 3.5f}, 0, 0, AllCorners, 1, 0xA0909090);
  int on = 0;
  for (int x = 0; x < 20; ++x) on += d.A(x, 0) >= 0x9F;  // fully covered pixels of the A0 colour
  EXPECT_GT(on, 4);
  EXPECT_LT(on, 18);  // dashed, not solid
}

TEST(Canvas, TextIsDrawnInTheFontAndMeasured) {
  Scene s(120, 40);
  s.C.GetFill().SetColor(kBlack);
  s.C.GetFont().SetSize(20);
  s.C.FillText({0, 0, 120, 40}, "Hello", false, 1, {}, taLeading, taLeading);
  int inked = 0, right = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x)
      if (s.A(x, y) > 0) {
        ++inked;
        right = std::max(right, x);
      }
  EXPECT_GT(inked, 50);
  float w = s.C.TextWidth("Hello");
  EXPECT_NEAR(right, w, 4);
  EXPECT_GT(s.C.TextWidth("Hello Hello"), 2 * w);
  EXPECT_NEAR(s.C.TextHeight("Hello"), 20 * 1.16f, 2);  // DejaVu Sans line height
  s.C.GetFont().SetSize(10);
  EXPECT_NEAR(s.C.TextWidth("Hello"), w / 2, 0.5f);
}

// A mask layer scales the layer below it pixel by pixel, by its alpha or by its luminance
// (premultiplied: luminance times alpha), and is itself never composited.
TEST(Canvas, MaskLayerScalesTheLayerBelow) {
  struct Case {
    TMaskMode Mode;
    TAlphaColor MaskColor;
    float MaskOpacity;
    int Alpha;  // expected alpha of the red square
  } cases[] = {
      {mmAlpha, kBlack, 1, 255},        {mmAlpha, kBlack, 0.5f, 128},  {mmLuminance, kWhite, 1, 255},
      {mmLuminance, kBlack, 1, 0},      {mmLuminance, 0xFF808080, 1, 128}, {mmLuminance, kWhite, 0.5f, 128},
      {mmLuminance, kGreen, 1, 182},  // 0.7154 of the green channel
  };
  for (const Case& c : cases) {
    Scene s(20, 10);
    s.C.BeginLayer();
    s.C.GetFill().SetColor(kRed);
    s.C.FillPath(Rect(0, 0, 20, 10), 1);
    s.C.BeginLayer();
    s.C.GetFill().SetColor(c.MaskColor);
    s.C.FillPath(Rect(0, 0, 10, 10), c.MaskOpacity);  // the right half has no mask content
    s.C.EndMaskLayer(c.Mode);
    EXPECT_EQ(s.C.GetLayerCount(), 1);
    s.C.EndLayer(bmNormal, 1);
    EXPECT_NEAR(s.A(5, 5), c.Alpha, 2) << int(c.Mode) << " " << std::hex << c.MaskColor;
    if (c.Alpha > 0) {
      EXPECT_EQ(s.P(5, 5) & 0xFFFFFF, kRed & 0xFFFFFF);
    }
    EXPECT_EQ(s.A(15, 5), 0);
  }
  // Without a layer below, the mask is dropped and nothing else changes.
  Scene s(4, 4);
  s.C.GetFill().SetColor(kRed);
  s.C.FillPath(Rect(0, 0, 4, 4), 1);
  s.C.BeginLayer();
  s.C.EndMaskLayer(mmAlpha);
  EXPECT_EQ(s.P(1, 1), kRed);
}
