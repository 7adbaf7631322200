// Raster canvas baseline: many small antialiased fills, a full-bitmap radial gradient, and a
// large bitmap scaled onto another. Figures only; they are the reference for later speed work.

#include <benchmark/benchmark.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

using namespace ov;

static void BM_FillSmallPaths(benchmark::State& state) {
  TBitmap bmp(1000, 1000);
  TCanvas& c = bmp.Canvas();
  std::vector<TPathData> paths(100);
  for (int i = 0; i < 100; ++i) {
    // The steps scatter the ellipses without a random generator: i = 11 gives x = 1067 % 990 = 77
    // and y = 671. With x and y at most 989, the far edges reach 998.5 and 996.5, inside the
    // bitmap.
    float x = float((i * 97) % 990), y = float((i * 61) % 990);
    paths[size_t(i)].AddEllipse({x, y, x + 9.5f, y + 7.5f});
  }
  for (auto _ : state) {
    c.BeginScene();
    c.GetFill().SetColor(0x80336699);
    // Each of the 100 prebuilt paths is filled 100 times per scene, so building them stays out of
    // the timing. The item count below must match this loop's 10000.
    for (int n = 0; n < 10000; ++n) c.FillPath(paths[size_t(n % 100)], 1);
    c.EndScene();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FillSmallPaths)->Unit(benchmark::kMillisecond);

static void BM_RadialGradientFill(benchmark::State& state) {
  TBitmap bmp(1000, 1000);
  TCanvas& c = bmp.Canvas();
  TPathData rect;
  rect.AddRectangle(bmp.BoundsF(), 0, 0);
  c.GetFill().SetKind(bkGradient);
  TGradient& g = c.GetFill().GetGradient();
  g.SetStyle(gsRadial);
  g.Points().Add(0xFF000000, 0);
  g.Points().Add(0xFF2080FF, 0.5f);
  g.Points().Add(0xFFFFFFFF, 1);
  g.SetRadialPosition({0.1f, -0.1f});
  for (auto _ : state) {
    c.BeginScene();
    c.FillPath(rect, 1);
    c.EndScene();
  }
}
BENCHMARK(BM_RadialGradientFill)->Unit(benchmark::kMillisecond);

static void BM_ScaleBitmap(benchmark::State& state) {
  TBitmap src(1000, 1000), dst(1000, 1000);
  // The largest sum is 999 * 7 + 999 * 13 = 19980, which fits in the low 16 bits, so the top byte
  // stays 0xFF for every pixel.
  for (int y = 0; y < 1000; ++y)
    for (int x = 0; x < 1000; ++x) src.SetPixel(x, y, 0xFF000000 | uint32_t(x * 7 + y * 13));
  TCanvas& c = dst.Canvas();
  bool highSpeed = state.range(0) != 0;
  for (auto _ : state) {
    c.BeginScene();
    // Shrinks 1000 pixels to 700 per side, a factor of 0.7, so source and target pixels never map
    // one to one across the image.
    c.DrawBitmap(src, src.BoundsF(), {0, 0, 700, 700}, 1, highSpeed);
    c.EndScene();
  }
}
BENCHMARK(BM_ScaleBitmap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
