// The pixel kernels of the heavier filter primitives, on tiny images whose results are worked
// out by hand from the primitives' formulas: morphology, convolution (kernel rotation, divisor,
// bias, edge modes, preserveAlpha, clamping), turbulence (seeding, lattice points, stitching,
// range), displacement, and lighting (Sobel normals at the edges and corners, the three light
// kinds, diffuse and specular shading).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "svg/document/SVGFilterKernels.h"

namespace ov {
namespace {

struct TRGBA {
  float R = 0, G = 0, B = 0, A = 0;
};

void Put(TFilterImage& Img, int X, int Y, TRGBA C) {
  float* p = Img.At(X, Y);
  p[0] = C.R;
  p[1] = C.G;
  p[2] = C.B;
  p[3] = C.A;
}

TFilterImage Filled(int W, int H, TRGBA C) {
  TFilterImage img(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) Put(img, x, y, C);
  return img;
}

::testing::AssertionResult PixelNear(const TFilterImage& Img, int X, int Y, TRGBA E, float Tol = 1e-4f) {
  const float* p = Img.At(X, Y);
  const float e[4] = {E.R, E.G, E.B, E.A};
  for (int c = 0; c < 4; ++c)
    if (!(std::fabs(p[c] - e[c]) <= Tol)) {
      char text[160];
      std::snprintf(text, sizeof text, "pixel (%d, %d) is (%.5f %.5f %.5f %.5f), expected (%.5f %.5f %.5f %.5f)", X, Y,
                    p[0], p[1], p[2], p[3], e[0], e[1], e[2], e[3]);
      return ::testing::AssertionFailure() << text;
    }
  return ::testing::AssertionSuccess();
}

bool AllTransparent(const TFilterImage& Img) {
  return std::all_of(Img.Px.begin(), Img.Px.end(), [](float v) { return v == 0.0f; });
}

// Distinct, valid premultiplied pixels.
TFilterImage RandomImage(int W, int H, unsigned Seed) {
  std::mt19937 gen(Seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  TFilterImage img(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const float a = u(gen);
      Put(img, x, y, {u(gen) * a, u(gen) * a, u(gen) * a, a});
    }
  return img;
}

// ---------------------------------------------------------------------------------------------
// Morphology

TEST(MorphologyKernel, ASinglePixelGrowsIntoTheBoxOrVanishes) {
  const TRGBA dot{0.2f, 0.4f, 0.6f, 0.8f};
  TFilterImage img(7, 5);
  Put(img, 3, 2, dot);
  struct Case {
    TMorphologyOperator Op;
    float Rx, Ry;
    int Left, Top, Right, Bottom;  // the box that holds the dot's colour; empty when Left > Right
  } cases[] = {
      // The box of (x, y) is x - rx .. x + rx - 1 by y - ry .. y + ry - 1, so the dot reaches
      // rx - 1 pixels to its left and rx to its right.
      {moDilate, 1, 1, 3, 2, 4, 3},
      {moDilate, 2, 1, 2, 2, 5, 3},
      {moDilate, 1, 0, 3, 2, 4, 2},    // one axis only
      {moDilate, 0, 2, 3, 1, 3, 4},
      {moDilate, 1.4f, 0.6f, 3, 2, 4, 3},  // radii round to whole pixels
      {moDilate, 3, 2, 1, 1, 6, 4},
      {moDilate, 50, 50, 0, 0, 6, 4},  // a huge radius covers the image
      {moErode, 1, 1, 1, 0, 0, 0},
      {moErode, 1, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const TFilterImage out = Morphology(img, c.Op, c.Rx, c.Ry);
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) {
        const bool inside = x >= c.Left && x <= c.Right && y >= c.Top && y <= c.Bottom;
        EXPECT_TRUE(PixelNear(out, x, y, inside ? dot : TRGBA{}, 0))
            << "op " << c.Op << " radii " << c.Rx << " " << c.Ry;
      }
  }
}

TEST(MorphologyKernel, ErodeOpensAHoleAndKeepsTheImageEdges) {
  // An opaque field with one transparent pixel: erosion widens the hole to the box (2 × 4 here),
  // and the edges of the image do not erode (the window only sees pixels of the image).
  TFilterImage img = Filled(6, 6, {0.5f, 0.5f, 0.5f, 1});
  Put(img, 1, 1, {});
  const TFilterImage out = Morphology(img, moErode, 1, 2);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool hole = x >= 1 && x <= 2 && y <= 3;
      EXPECT_TRUE(PixelNear(out, x, y, hole ? TRGBA{} : TRGBA{0.5f, 0.5f, 0.5f, 1}, 0));
    }
}

TEST(MorphologyKernel, EveryChannelTakesTheExtremeOfTheClippedBox) {
  // Against a plain search of the box, for radii around the block sizes of the fast method and
  // past the image's size, on both operators.
  const TFilterImage img = RandomImage(23, 17, 7);
  for (TMorphologyOperator op : {moErode, moDilate})
    for (int rx : {0, 1, 2, 3, 7, 11, 40})
      for (int ry : {0, 1, 4, 8, 16}) {
        if (rx == 0 && ry == 0) continue;
        const TFilterImage out = Morphology(img, op, float(rx), float(ry));
        for (int y = 0; y < img.Height; ++y)
          for (int x = 0; x < img.Width; ++x)
            for (int c = 0; c < 4; ++c) {
              float e = op == moErode ? 2.0f : -1.0f;
              const int x0 = rx ? x - rx : x, x1 = rx ? x + rx - 1 : x;
              const int y0 = ry ? y - ry : y, y1 = ry ? y + ry - 1 : y;
              for (int yy = std::max(0, y0); yy <= std::min(img.Height - 1, y1); ++yy)
                for (int xx = std::max(0, x0); xx <= std::min(img.Width - 1, x1); ++xx)
                  e = op == moErode ? std::min(e, img.At(xx, yy)[c]) : std::max(e, img.At(xx, yy)[c]);
              ASSERT_EQ(out.At(x, y)[c], e) << "op " << op << " radii " << rx << " " << ry << " at " << x << "," << y;
            }
      }
}

TEST(MorphologyKernel, ZeroRadiiReturnTheInputAndNegativeOnesNothing) {
  const TFilterImage img = RandomImage(5, 4, 3);
  EXPECT_EQ(Morphology(img, moErode, 0, 0).Px, img.Px);
  EXPECT_EQ(Morphology(img, moDilate, 0.2f, 0.3f).Px, img.Px);
  for (auto radii : {std::pair{-1.0f, 2.0f}, std::pair{2.0f, -0.5f}, std::pair{NAN, 1.0f}}) {
    const TFilterImage out = Morphology(img, moDilate, radii.first, radii.second);
    EXPECT_EQ(out.Width, 5);
    EXPECT_EQ(out.Height, 4);
    EXPECT_TRUE(AllTransparent(out));
  }
}

// ---------------------------------------------------------------------------------------------
// ConvolveMatrix

// 5 × 5, opaque, red = (x + 5y) / 100: every pixel tells where it came from.
TFilterImage Ramp5() {
  TFilterImage img(5, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) Put(img, x, y, {float(x + 5 * y) / 100, 0, 0, 1});
  return img;
}

TEST(ConvolveMatrixKernel, TheKernelIsTurnedAndEachEdgeModeExtendsTheImage) {
  // Kernel as written: 1 in the top left, 2 in the bottom right, divisor by default their sum.
  // Turned by 180°, output (x, y) with the target in the middle is
  // (S(x+1, y+1) + 2·S(x-1, y-1)) / 3; with the target in the top left cell it is
  // (S(x+2, y+2) + 2·S(x, y)) / 3.
  struct Case {
    TConvolveEdgeMode Mode;
    int TargetX, TargetY;
    int X, Y;
    float R, A;
  } cases[] = {
      {ceDuplicate, 1, 1, 2, 2, 0.10f, 1},     // (0.18 + 2·0.06) / 3
      {ceDuplicate, 1, 1, 0, 0, 0.02f, 1},     // (0.06 + 2·S(0,0)=0) / 3
      {ceWrap, 1, 1, 0, 0, 0.18f, 1},          // (0.06 + 2·S(4,4)=0.48) / 3
      {ceNone, 1, 1, 0, 0, 0.02f, 1.0f / 3},   // the missing tap is transparent black
      {ceDuplicate, 1, 1, 4, 4, 0.20f, 1},     // (S(4,4)=0.24 + 2·0.18) / 3
      {ceWrap, 1, 1, 4, 4, 0.12f, 1},          // (S(0,0)=0 + 0.36) / 3
      {ceNone, 1, 1, 4, 4, 0.12f, 2.0f / 3},
      {ceWrap, 1, 1, 4, 0, 0.17f, 1},          // (S(0,1)=0.05 + 2·S(3,4)=0.23) / 3
      {ceDuplicate, 0, 0, 2, 2, 0.16f, 1},     // (S(4,4)=0.24 + 2·0.12) / 3
      {ceNone, 0, 0, 3, 3, 0.12f, 2.0f / 3},   // (nothing + 2·0.18) / 3
  };
  TConvolveParams p;
  p.Kernel = {1, 0, 0, 0, 0, 0, 0, 0, 2};
  const TFilterImage img = Ramp5();
  for (const Case& c : cases) {
    p.EdgeMode = c.Mode;
    p.TargetX = c.TargetX;
    p.TargetY = c.TargetY;
    const TFilterImage out = ConvolveMatrix(img, p);
    EXPECT_TRUE(PixelNear(out, c.X, c.Y, {c.R, 0, 0, c.A})) << "edge mode " << c.Mode << " target " << c.TargetX;
  }
}

TEST(ConvolveMatrixKernel, AnOffCentreOneShiftsTheImageTheOtherWay) {
  // A 1 right of the centre, turned, reads the left neighbour: the image moves right.
  TConvolveParams p;
  p.Kernel = {0, 0, 0, 0, 0, 1, 0, 0, 0};
  p.EdgeMode = ceNone;
  const TFilterImage out = ConvolveMatrix(Ramp5(), p);
  for (int y = 0; y < 5; ++y) {
    EXPECT_TRUE(PixelNear(out, 0, y, {}));
    for (int x = 1; x < 5; ++x) EXPECT_TRUE(PixelNear(out, x, y, {float(x - 1 + 5 * y) / 100, 0, 0, 1}));
  }
}

TEST(ConvolveMatrixKernel, PreserveAlphaConvolvesStraightColourAndKeepsAlpha) {
  // One row: straight red 1, 0.2, 0.6 at alphas 0.5, 1, 0.25; a 3 × 1 box.
  TFilterImage img(3, 1);
  Put(img, 0, 0, {0.5f, 0, 0, 0.5f});
  Put(img, 1, 0, {0.2f, 0, 0, 1});
  Put(img, 2, 0, {0.15f, 0, 0, 0.25f});
  TConvolveParams p;
  p.OrderX = 3;
  p.OrderY = 1;
  p.TargetY = 0;
  p.Kernel = {1, 1, 1};
  p.PreserveAlpha = true;
  TFilterImage out = ConvolveMatrix(img, p);
  EXPECT_TRUE(PixelNear(out, 1, 0, {0.6f, 0, 0, 1}));  // (1 + 0.2 + 0.6) / 3, alpha kept
  EXPECT_TRUE(PixelNear(out, 0, 0, {0.7333333f * 0.5f, 0, 0, 0.5f}));  // (1 + 1 + 0.2) / 3 at 0.5
  // Without it the premultiplied values and the alpha are averaged.
  p.PreserveAlpha = false;
  out = ConvolveMatrix(img, p);
  EXPECT_TRUE(PixelNear(out, 1, 0, {0.85f / 3, 0, 0, 1.75f / 3}));
}

TEST(ConvolveMatrixKernel, DivisorBiasAndClamping) {
  struct Case {
    const char* What;
    std::vector<float> Kernel;  // 3 × 1, target in the middle
    float Divisor, Bias;
    TRGBA Left, Mid, Right;
    TRGBA Expected;  // at the middle pixel
  } cases[] = {
      {"a given divisor", {1, 1, 1}, 6, 0, {0.3f, 0, 0, 1}, {0.3f, 0, 0, 1}, {0.3f, 0, 0, 1}, {0.15f, 0, 0, 0.5f}},
      {"a kernel summing to zero divides by 1", {-1, 0, 1}, 0, 0, {0.3f, 0, 0, 1}, {}, {0.1f, 0.4f, 0, 0.5f},
       // Turned: left weight 1, right weight -1; the negative green clamps to 0.
       {0.2f, 0, 0, 0.5f}},
      {"the bias lifts colour and alpha", {0, 1, 0}, 0, 0.25f, {}, {0.5f, 0, 0, 0.5f}, {}, {0.5f + 0.25f * 0.75f, 0.1875f, 0.1875f, 0.75f}},
      // Turned: left weight -1, middle 2: red 1 over alpha 0.5.
      {"colour never exceeds alpha", {0, 2, -1}, 1, 0, {0, 0, 0, 0.5f}, {0.5f, 0, 0, 0.5f}, {}, {0.5f, 0, 0, 0.5f}},
      {"results stop at 1", {1, 1, 1}, 1, 0, {0.6f, 0, 0, 1}, {0.6f, 0, 0, 1}, {0.6f, 0, 0, 1}, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    TFilterImage img(3, 1);
    Put(img, 0, 0, c.Left);
    Put(img, 1, 0, c.Mid);
    Put(img, 2, 0, c.Right);
    TConvolveParams p;
    p.OrderX = 3;
    p.OrderY = 1;
    p.TargetY = 0;
    p.Kernel = c.Kernel;
    p.Divisor = c.Divisor;
    p.Bias = c.Bias;
    EXPECT_TRUE(PixelNear(ConvolveMatrix(img, p), 1, 0, c.Expected)) << c.What;
  }
}

TEST(ConvolveMatrixKernel, InvalidParametersGiveATransparentImage) {
  struct Case {
    const char* What;
    int OrderX, OrderY, TargetX, TargetY;
    size_t KernelSize;
  } cases[] = {
      {"too few values", 3, 3, 1, 1, 8},
      {"too many values", 3, 3, 1, 1, 10},
      {"order 0", 0, 3, 0, 1, 0},
      {"target left of the kernel", 3, 3, -1, 1, 9},
      {"target below the kernel", 3, 3, 1, 3, 9},
  };
  const TFilterImage img = Filled(4, 4, {0.5f, 0.5f, 0.5f, 1});
  for (const Case& c : cases) {
    TConvolveParams p;
    p.OrderX = c.OrderX;
    p.OrderY = c.OrderY;
    p.TargetX = c.TargetX;
    p.TargetY = c.TargetY;
    p.Kernel.assign(c.KernelSize, 1.0f);
    const TFilterImage out = ConvolveMatrix(img, p);
    EXPECT_EQ(out.Width, 4) << c.What;
    EXPECT_TRUE(AllTransparent(out)) << c.What;
  }
}

// ---------------------------------------------------------------------------------------------
// Turbulence

TTurbulenceParams Noise(float Frequency, int Octaves, float Seed, bool Fractal) {
  TTurbulenceParams p;
  p.BaseFrequencyX = p.BaseFrequencyY = Frequency;
  p.NumOctaves = Octaves;
  p.Seed = Seed;
  p.FractalNoise = Fractal;
  return p;
}

// Pixel (x, y) samples user point (x, y).
const TMatrix kAtCorners = TMatrix::CreateTranslation(-0.5f, -0.5f);

float MeanDifference(const TFilterImage& A, const TFilterImage& B) {
  double d = 0;
  for (size_t i = 0; i < A.Px.size(); ++i) d += std::fabs(A.Px[i] - B.Px[i]);
  return float(d / double(A.Px.size()));
}

TEST(TurbulenceKernel, TheSameSeedGivesTheSameNoiseAndSeedsAreWholeNumbers) {
  const TFilterImage base = Turbulence(40, 30, TMatrix::Identity(), Noise(0.07f, 3, 4, false));
  EXPECT_EQ(Turbulence(40, 30, TMatrix::Identity(), Noise(0.07f, 3, 4, false)).Px, base.Px);
  EXPECT_GT(MeanDifference(Turbulence(40, 30, TMatrix::Identity(), Noise(0.07f, 3, 5, false)), base), 0.03f);
  // A seed is cut towards zero, and one at or below zero becomes 1 - seed: 0 and 1 seed alike,
  // as do -1 and 2.
  const std::pair<float, float> same[] = {{4.9f, 4}, {0, 1}, {-1, 2}, {-5, 6}, {-1.7f, 2}};
  for (auto [a, b] : same)
    EXPECT_EQ(Turbulence(24, 24, TMatrix::Identity(), Noise(0.1f, 2, a, true)).Px,
              Turbulence(24, 24, TMatrix::Identity(), Noise(0.1f, 2, b, true)).Px)
        << "seeds " << a << " and " << b;
}

TEST(TurbulenceKernel, LatticePointsCarryNoNoise) {
  // At whole lattice coordinates every octave's noise is 0: turbulence is transparent, fractal
  // noise is (0 + 1) / 2 in every channel, alpha included, so 0.25 premultiplied.
  for (bool fractal : {false, true}) {
    const TFilterImage out = Turbulence(9, 7, kAtCorners, Noise(1, 4, 3, fractal));
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x)
        ASSERT_TRUE(PixelNear(out, x, y, fractal ? TRGBA{0.25f, 0.25f, 0.25f, 0.5f} : TRGBA{}, 1e-6f));
  }
  // Between them it is not.
  const TFilterImage off = Turbulence(9, 7, TMatrix::Identity(), Noise(1, 1, 3, false));
  EXPECT_FALSE(AllTransparent(off));
}

TEST(TurbulenceKernel, ValuesArePremultipliedInRangeAndFractalNoiseCentresOnHalf) {
  for (bool fractal : {false, true})
    for (int octaves : {1, 4, 9}) {
      const TFilterImage out = Turbulence(128, 128, TMatrix::Identity(), Noise(0.1f, octaves, 11, fractal));
      double straight[4] = {0, 0, 0, 0};
      for (size_t i = 0; i < out.Px.size(); i += 4) {
        const float* p = &out.Px[i];
        ASSERT_GE(p[3], 0.0f);
        ASSERT_LE(p[3], 1.0f);
        for (int c = 0; c < 3; ++c) {
          ASSERT_GE(p[c], 0.0f);
          ASSERT_LE(p[c], p[3] + 1e-6f);
          straight[c] += p[3] > 0 ? p[c] / p[3] : 0;
        }
        straight[3] += p[3];
      }
      if (fractal)
        for (double s : straight) EXPECT_NEAR(s / (128.0 * 128.0), 0.5, 0.05) << octaves << " octaves";
      else
        for (double s : straight) EXPECT_GT(s / (128.0 * 128.0), 0.05) << octaves << " octaves";
    }
}

TEST(TurbulenceKernel, StitchedTilesContinueAcrossTheirEdges) {
  // Tile 0..32 (frequency 0.09 becomes 3/32): the column just past the tile repeats its first
  // column, and the row past it the first row. Unstitched they differ.
  TTurbulenceParams p = Noise(0.09f, 3, 2, false);
  p.Tile = TRectF(0, 0, 32, 32);
  p.StitchTiles = true;
  const TFilterImage out = Turbulence(33, 33, kAtCorners, p);
  for (int i = 0; i < 33; ++i) {
    ASSERT_TRUE(PixelNear(out, 32, i, {out.At(0, i)[0], out.At(0, i)[1], out.At(0, i)[2], out.At(0, i)[3]}, 1e-5f));
    ASSERT_TRUE(PixelNear(out, i, 32, {out.At(i, 0)[0], out.At(i, 0)[1], out.At(i, 0)[2], out.At(i, 0)[3]}, 1e-5f));
  }
  // A tile that starts elsewhere stitches the same way.
  p.Tile = TRectF(5, 3, 5 + 20, 3 + 24);
  const TFilterImage moved = Turbulence(30, 30, kAtCorners, p);
  for (int y = 0; y < 30; ++y)
    ASSERT_TRUE(std::equal(moved.At(5, y), moved.At(5, y) + 4, moved.At(25, y), [](float a, float b) {
      return std::fabs(a - b) < 1e-5f;
    })) << "row " << y;
  p.StitchTiles = false;
  p.Tile = TRectF(0, 0, 32, 32);
  const TFilterImage loose = Turbulence(33, 33, kAtCorners, p);
  float d = 0;
  for (int i = 0; i < 33; ++i) d += std::fabs(loose.At(32, i)[3] - loose.At(0, i)[3]);
  EXPECT_GT(d, 0.1f);
}

TEST(TurbulenceKernel, TheNoiseIsAFunctionOfUserSpace) {
  // Pixels twice as large in user space at half the frequency sample the same lattice points.
  const TFilterImage a = Turbulence(30, 20, TMatrix::CreateScaling(2, 2), Noise(0.05f, 2, 9, true));
  const TFilterImage b = Turbulence(30, 20, TMatrix::Identity(), Noise(0.1f, 2, 9, true));
  for (size_t i = 0; i < a.Px.size(); ++i) ASSERT_NEAR(a.Px[i], b.Px[i], 1e-5f);
}

// ---------------------------------------------------------------------------------------------
// DisplacementMap

TEST(DisplacementMapKernel, AUniformMapMovesTheImage) {
  const TFilterImage img = Ramp5();
  struct Case {
    const char* What;
    TRGBA Map;  // premultiplied, as every filter image
    float ScaleX, ScaleY;
    int XChannel, YChannel;
    int Dx, Dy;  // output (x, y) shows input (x + Dx, y + Dy)
  } cases[] = {
      {"straight red 0.75, green 0.25", {0.75f, 0.25f, 0, 1}, 4, 4, 0, 1, 1, -1},
      {"the same at half alpha: un-premultiplied", {0.375f, 0.125f, 0, 0.5f}, 4, 4, 0, 1, 1, -1},
      {"blue and alpha", {0, 0, 1, 1}, 2, -6, 2, 3, 1, -3},
      {"half-way values stay put", {0.5f, 0.5f, 0.5f, 1}, 100, 100, 0, 2, 0, 0},
      {"rounded to the nearest pixel", {0.6f, 0.4f, 0, 1}, 6, 6, 0, 1, 1, -1},  // 0.6 px each way
  };
  for (const Case& c : cases) {
    const TFilterImage map = Filled(5, 5, c.Map);
    const TFilterImage out = DisplacementMap(img, map, c.ScaleX, c.ScaleY, c.XChannel, c.YChannel);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        const int sx = x + c.Dx, sy = y + c.Dy;
        const bool inside = sx >= 0 && sx < 5 && sy >= 0 && sy < 5;
        EXPECT_TRUE(PixelNear(out, x, y, inside ? TRGBA{float(sx + 5 * sy) / 100, 0, 0, 1} : TRGBA{}))
            << c.What;
      }
  }
}

TEST(DisplacementMapKernel, EachPixelFollowsItsOwnMapPixel) {
  // Map: left half pushes right by 2, right half leaves alone (red 0.5); where the map is
  // transparent its channel reads 0 and pulls from the left.
  const TFilterImage img = Ramp5();
  TFilterImage map = Filled(5, 5, {0.5f, 0.5f, 0, 1});
  Put(map, 0, 2, {1, 0.5f, 0, 1});
  Put(map, 3, 2, {});
  const TFilterImage out = DisplacementMap(img, map, 4, 0, 0, 1);
  EXPECT_TRUE(PixelNear(out, 0, 2, {0.12f, 0, 0, 1}));  // from (2, 2)
  EXPECT_TRUE(PixelNear(out, 3, 2, {0.11f, 0, 0, 1}));  // from (1, 2)
  EXPECT_TRUE(PixelNear(out, 4, 2, {0.14f, 0, 0, 1}));
}

// ---------------------------------------------------------------------------------------------
// Lighting

TLightingParams Lighting(TLightSource Light, float Constant = 1, float SurfaceScale = 1) {
  TLightingParams p;
  p.Light = Light;
  p.Constant = Constant;
  p.SurfaceScale = SurfaceScale;
  return p;
}

TLightSource Distant(float Azimuth, float Elevation) {
  TLightSource l;
  l.Kind = lkDistant;
  l.Azimuth = Azimuth;
  l.Elevation = Elevation;
  return l;
}

TLightSource Point(float X, float Y, float Z) {
  TLightSource l;
  l.Kind = lkPoint;
  l.X = X;
  l.Y = Y;
  l.Z = Z;
  return l;
}

TEST(LightingKernel, AFlatSurfaceUnderADistantLight) {
  struct Case {
    float Elevation, Kd;
    TRGBA Colour;
    TRGBA Expected;
  } cases[] = {
      {90, 0.5f, {1, 0.5f, 0.2f, 1}, {0.5f, 0.25f, 0.1f, 1}},  // straight above: kd · colour
      {30, 1, {1, 0.5f, 0.2f, 1}, {0.5f, 0.25f, 0.1f, 1}},     // N·L = sin 30°
      {90, 3, {1, 0.5f, 0.2f, 1}, {1, 1, 0.6f, 1}},            // clamped
      {-20, 1, {1, 1, 1, 1}, {0, 0, 0, 1}},                    // from below: dark but opaque
  };
  for (const Case& c : cases)
    for (float alpha : {0.0f, 0.6f}) {
      TLightingParams p = Lighting(Distant(37, c.Elevation), c.Kd, 4);
      p.Red = c.Colour.R;
      p.Green = c.Colour.G;
      p.Blue = c.Colour.B;
      const TFilterImage out = DiffuseLighting(Filled(4, 3, {0, 0, 0, alpha}), p);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_TRUE(PixelNear(out, x, y, c.Expected)) << "elevation " << c.Elevation;
    }
}

TEST(LightingKernel, SobelNormalsIncludingEdgesAndCorners) {
  // Alpha surface 3 × 3; surfaceScale -1, so N = (Nx, Ny, 1) with Nx, Ny the factor times the
  // kernel sums of the interior, edge and corner formulas, worked out by hand for every pixel.
  const float alpha[3][3] = {{0.0f, 0.2f, 0.4f}, {0.1f, 0.3f, 0.6f}, {0.2f, 0.5f, 0.9f}};
  TFilterImage img(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) Put(img, x, y, {0, 0, 0, alpha[y][x]});
  struct Case {
    int X, Y;
    float Nx, Ny;
  } cases[] = {
      {0, 0, 2.0f / 3 * 0.6f, 2.0f / 3 * 0.3f},   // top left
      {1, 0, 1.3f / 3, 0.5f / 2},                 // top row
      {2, 0, 2.0f / 3 * 0.7f, 2.0f / 3 * 0.5f},   // top right
      {0, 1, 0.9f / 2, 0.7f / 3},                 // left column
      {1, 1, 2.1f / 4, 1.3f / 4},                 // interior
      {2, 1, 1.2f / 2, 1.3f / 3},                 // right column
      {0, 2, 2.0f / 3 * 0.8f, 2.0f / 3 * 0.4f},   // bottom left
      {1, 2, 1.9f / 3, 0.8f / 2},                 // bottom row
      {2, 2, 2.0f / 3 * 1.1f, 2.0f / 3 * 0.8f},   // bottom right
  };
  // Light along +x, along +y, and from straight above: N·L reads Nx, Ny and 1 over |N|.
  const TFilterImage alongX = DiffuseLighting(img, Lighting(Distant(0, 0), 1, -1));
  const TFilterImage alongY = DiffuseLighting(img, Lighting(Distant(90, 0), 1, -1));
  const TFilterImage above = DiffuseLighting(img, Lighting(Distant(0, 90), 1, -1));
  for (const Case& c : cases) {
    const float n = std::sqrt(c.Nx * c.Nx + c.Ny * c.Ny + 1);
    EXPECT_NEAR(alongX.At(c.X, c.Y)[0], c.Nx / n, 1e-5f) << c.X << "," << c.Y;
    EXPECT_NEAR(alongY.At(c.X, c.Y)[0], c.Ny / n, 1e-5f) << c.X << "," << c.Y;
    EXPECT_NEAR(above.At(c.X, c.Y)[0], 1 / n, 1e-5f) << c.X << "," << c.Y;
  }
  // A positive surfaceScale turns the normals the other way: the slope faces away from +x.
  const TFilterImage flipped = DiffuseLighting(img, Lighting(Distant(0, 0), 1, 1));
  EXPECT_EQ(flipped.At(1, 1)[0], 0.0f);
}

TEST(LightingKernel, APointLightSeesTheSurfaceHeight) {
  // Flat opaque surface at height surfaceScale · alpha = 1; light 1 px to the side and 1 above
  // it: N·L = cos 45°. Directly under the light N·L = 1.
  TLightingParams p = Lighting(Point(2.5f, 1.5f, 2), 0.8f, 1);
  const TFilterImage out = DiffuseLighting(Filled(5, 3, {0, 0, 0, 1}), p);
  EXPECT_TRUE(PixelNear(out, 2, 1, {0.8f, 0.8f, 0.8f, 1}));
  EXPECT_TRUE(PixelNear(out, 3, 1, {0.8f * 0.7071068f, 0.8f * 0.7071068f, 0.8f * 0.7071068f, 1}));
  EXPECT_TRUE(PixelNear(out, 1, 1, {0.8f * 0.7071068f, 0.8f * 0.7071068f, 0.8f * 0.7071068f, 1}));
}

TEST(LightingKernel, ASpecularHighlightCentresUnderAPointLight) {
  // 9 × 9 flat surface, light 10 px above the middle pixel's centre, exponent 20. Under it
  // N·H = 1, so the colour is ks · light colour and alpha the largest channel; one pixel aside
  // L = (-1, 0, 10)/√101, H = normalised L + (0, 0, 1), N·H = 0.998759, ^20 = 0.975461.
  TLightingParams p = Lighting(Point(4.5f, 4.5f, 10), 1, 1);
  p.SpecularExponent = 20;
  p.Red = 1;
  p.Green = 0.5f;
  p.Blue = 0.25f;
  const TFilterImage out = SpecularLighting(TFilterImage(9, 9), p);
  EXPECT_TRUE(PixelNear(out, 4, 4, {1, 0.5f, 0.25f, 1}));
  const float k = 0.975461f;
  for (auto [x, y] : {std::pair{5, 4}, std::pair{3, 4}, std::pair{4, 5}, std::pair{4, 3}})
    EXPECT_TRUE(PixelNear(out, x, y, {k, 0.5f * k, 0.25f * k, k}, 2e-5f));
  // Falling off from the middle.
  for (int x = 5; x < 9; ++x) EXPECT_LT(out.At(x, 4)[3], out.At(x - 1, 4)[3]);
  // A dimmer light: colour and alpha follow the largest channel.
  p.Red = 0.3f;
  p.Green = 0.6f;
  p.Blue = 0.1f;
  p.Constant = 0.5f;
  EXPECT_TRUE(PixelNear(SpecularLighting(TFilterImage(9, 9), p), 4, 4, {0.15f, 0.3f, 0.05f, 0.3f}));
}

TEST(LightingKernel, ASpotLightNarrowsWithItsExponentAndCone) {
  // Light 4 px above the middle of a flat surface at height 0, pointing straight down. One pixel
  // aside the angle off the axis has cosine 4/√17, four pixels aside cos 45°.
  TLightSource spot;
  spot.Kind = lkSpot;
  spot.X = 4.5f;
  spot.Y = 4.5f;
  spot.Z = 4;
  spot.PointsAtX = 4.5f;
  spot.PointsAtY = 4.5f;
  spot.PointsAtZ = 0;
  spot.SpotExponent = 2;
  const float c1 = 4 / std::sqrt(17.0f), c4 = std::sqrt(0.5f);
  struct Case {
    bool Cone;
    float Angle;
    int X;
    float Expected;  // diffuse, kd 1, white: (N·L) · cos^2
  } cases[] = {
      {false, 0, 4, 1},
      {false, 0, 5, c1 * c1 * c1},
      {false, 0, 8, c4 * c4 * c4},
      {true, 30, 5, c1 * c1 * c1},  // 14° off the axis: well inside
      {true, 30, 8, 0},             // 45°: outside
      {true, -30, 8, 0},            // the cone's sign does not matter
      {true, 50, 8, c4 * c4 * c4},
  };
  for (const Case& c : cases) {
    spot.HasConeAngle = c.Cone;
    spot.LimitingConeAngle = c.Angle;
    const TFilterImage out = DiffuseLighting(TFilterImage(9, 9), Lighting(spot));
    EXPECT_NEAR(out.At(c.X, 4)[1], c.Expected, 1e-5f) << "cone " << c.Angle << " pixel " << c.X;
    EXPECT_EQ(out.At(c.X, 4)[3], 1.0f);
  }
  // The cone's edge is smooth over about one pixel and stays in place: light 10 px above pixel
  // 0's centre, cone 45°, so the edge passes through pixel 10's centre, which gets half of its
  // light N·L · cos = cos² 45° = 0.5.
  spot.X = spot.PointsAtX = 0.5f;
  spot.Y = spot.PointsAtY = 0.5f;
  spot.Z = 10;
  spot.SpotExponent = 1;
  spot.HasConeAngle = true;
  spot.LimitingConeAngle = 45;
  const TFilterImage edge = DiffuseLighting(TFilterImage(16, 1), Lighting(spot));
  const auto lit = [&](int x) { return edge.At(x, 0)[0]; };
  const auto unclipped = [](int x) { const float dx = float(x); return 100 / (100 + dx * dx); };
  EXPECT_NEAR(lit(8), unclipped(8), 1e-5f);
  EXPECT_NEAR(lit(10), 0.25f, 0.01f);
  EXPECT_GT(lit(9), lit(10));
  EXPECT_GT(lit(10), lit(11));
  EXPECT_EQ(lit(12), 0.0f);
  // Pointing away from the surface lights nothing.
  spot.HasConeAngle = false;
  spot.PointsAtZ = 10;
  EXPECT_TRUE(AllTransparent(SpecularLighting(TFilterImage(9, 9), Lighting(spot))));
}

// ---------------------------------------------------------------------------------------------
// Degenerate sizes

TEST(FilterKernelSizes, EmptyAndSinglePixelImages) {
  const TFilterImage none;
  TConvolveParams p;
  p.Kernel.assign(9, 1.0f);
  EXPECT_TRUE(Morphology(none, moDilate, 3, 3).Empty());
  EXPECT_TRUE(ConvolveMatrix(none, p).Empty());
  EXPECT_TRUE(Turbulence(0, 5, TMatrix::Identity(), Noise(0.1f, 1, 0, false)).Empty());
  EXPECT_TRUE(DisplacementMap(none, none, 5, 5, 0, 0).Empty());
  EXPECT_TRUE(DiffuseLighting(none, Lighting(Distant(0, 90))).Empty());
  EXPECT_TRUE(SpecularLighting(none, Lighting(Distant(0, 90))).Empty());

  // One pixel: the box, the kernel (duplicated edges) and the surface are all that pixel.
  const TRGBA c{0.1f, 0.2f, 0.3f, 0.5f};
  const TFilterImage one = Filled(1, 1, c);
  EXPECT_TRUE(PixelNear(Morphology(one, moErode, 4, 4), 0, 0, c));
  EXPECT_TRUE(PixelNear(ConvolveMatrix(one, p), 0, 0, c));
  EXPECT_TRUE(PixelNear(DiffuseLighting(one, Lighting(Distant(0, 90), 0.5f)), 0, 0, {0.5f, 0.5f, 0.5f, 1}));
  // A one-pixel-wide column still has a vertical slope: alpha 0, 0.5, 1 with surfaceScale -1
  // gives Ny = 1 in the middle, no Nx.
  TFilterImage column(1, 3);
  for (int y = 0; y < 3; ++y) Put(column, 0, y, {0, 0, 0, 0.5f * float(y)});
  const TFilterImage lit = DiffuseLighting(column, Lighting(Distant(90, 0), 1, -1));
  EXPECT_NEAR(lit.At(0, 1)[0], 1 / std::sqrt(2.0f), 1e-5f);
  EXPECT_EQ(DiffuseLighting(column, Lighting(Distant(0, 0), 1, -1)).At(0, 1)[0], 0.0f);
}

}  // namespace
}  // namespace ov
