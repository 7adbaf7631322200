// The pixel kernels of the heavier filter primitives on a 1024 × 1024 image, in ms per call:
// morphology at a small and a large radius (the cost must not grow with the radius),
// convolution at 3 × 3 and 5 × 5, turbulence at 1 and 4 octaves (with stitching), displacement,
// and diffuse and specular lighting under each light kind. And whole filters run by the engine
// over a 512 × 512 drawing (an offset by a fraction of a pixel, a tile of a subregion, a blur
// and a merge), in ms per render: axis-aligned and under a rotation.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench/common/GeneratedDocuments.h"
#include "platform/graphics/Bitmap.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGFilterKernels.h"

using namespace ov;

namespace {

constexpr int kSize = 1024;

// Soft noise-like content: valid premultiplied pixels with a varied alpha surface.
const TFilterImage& Source() {
  static const TFilterImage img = [] {
    TFilterImage i(kSize, kSize);
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (size_t p = 0; p < i.Px.size(); p += 4) {
      const float a = u(gen);
      i.Px[p] = u(gen) * a;
      i.Px[p + 1] = u(gen) * a;
      i.Px[p + 2] = u(gen) * a;
      i.Px[p + 3] = a;
    }
    return i;
  }();
  return img;
}

void BM_Morphology(benchmark::State& state) {
  const float r = float(state.range(0));
  const TMorphologyOperator op = state.range(1) ? moDilate : moErode;
  for (auto _ : state) benchmark::DoNotOptimize(Morphology(Source(), op, r, r).Px.data());
}
BENCHMARK(BM_Morphology)->ArgNames({"radius", "dilate"})->Args({2, 0})->Args({2, 1})->Args({50, 1})->Args({500, 1})
    ->Unit(benchmark::kMillisecond);

void BM_ConvolveMatrix(benchmark::State& state) {
  TConvolveParams p;
  p.OrderX = p.OrderY = int(state.range(0));
  p.TargetX = p.TargetY = p.OrderX / 2;
  p.Kernel.assign(size_t(p.OrderX * p.OrderY), 1.0f);
  p.Kernel[0] = -2;
  p.PreserveAlpha = state.range(1) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(ConvolveMatrix(Source(), p).Px.data());
}
BENCHMARK(BM_ConvolveMatrix)->ArgNames({"order", "preserveAlpha"})->Args({3, 0})->Args({3, 1})->Args({5, 0})
    ->Unit(benchmark::kMillisecond);

void BM_Turbulence(benchmark::State& state) {
  TTurbulenceParams p;
  p.BaseFrequencyX = p.BaseFrequencyY = 0.02f;
  p.NumOctaves = int(state.range(0));
  p.StitchTiles = state.range(1) != 0;
  p.Tile = TRectF(0, 0, kSize, kSize);
  p.FractalNoise = true;
  for (auto _ : state) benchmark::DoNotOptimize(Turbulence(kSize, kSize, TMatrix::Identity(), p).Px.data());
}
BENCHMARK(BM_Turbulence)->ArgNames({"octaves", "stitch"})->Args({1, 0})->Args({4, 0})->Args({4, 1})
    ->Unit(benchmark::kMillisecond);

void BM_DisplacementMap(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DisplacementMap(Source(), Source(), 30, 30, 0, 3).Px.data());
}
BENCHMARK(BM_DisplacementMap)->Unit(benchmark::kMillisecond);

TLightingParams Light(TLightKind Kind) {
  TLightingParams p;
  p.SurfaceScale = 5;
  p.SpecularExponent = 20;
  p.Light.Kind = Kind;
  p.Light.Azimuth = 30;
  p.Light.Elevation = 40;
  p.Light.X = p.Light.Y = kSize / 2;
  p.Light.Z = 300;
  p.Light.PointsAtX = kSize / 3;
  p.Light.PointsAtY = kSize / 3;
  p.Light.SpotExponent = 4;
  p.Light.HasConeAngle = true;
  p.Light.LimitingConeAngle = 40;
  return p;
}

void BM_DiffuseLighting(benchmark::State& state) {
  const TLightingParams p = Light(TLightKind(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(DiffuseLighting(Source(), p).Px.data());
}
BENCHMARK(BM_DiffuseLighting)->ArgName("light")->Arg(lkDistant)->Arg(lkPoint)->Arg(lkSpot)
    ->Unit(benchmark::kMillisecond);

void BM_SpecularLighting(benchmark::State& state) {
  const TLightingParams p = Light(TLightKind(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(SpecularLighting(Source(), p).Px.data());
}
BENCHMARK(BM_SpecularLighting)->ArgName("light")->Arg(lkDistant)->Arg(lkPoint)->Arg(lkSpot)
    ->Unit(benchmark::kMillisecond);

void BM_FilterDocument(benchmark::State& State) {
  const bool rotated = State.range(0) != 0;
  std::string text = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">)~"
                     R"~(<filter id="f" x="0" y="0" width="1" height="1">)~"
                     R"~(<feOffset dx="7.5" dy="-3.5" result="moved"/>)~"
                     R"~(<feOffset in="SourceGraphic" x="40" y="40" width="37" height="29"/><feTile result="tiles"/>)~"
                     R"~(<feGaussianBlur in="moved" stdDeviation="3"/>)~"
                     R"~(<feMerge><feMergeNode in="tiles"/><feMergeNode/></feMerge></filter>)~"
                     R"~(<g filter="url(#f)")~";
  text += rotated ? R"~( transform="rotate(30 256 256)">)~" : ">";
  text += bench::CircleGrid();
  text += "</g></svg>";
  TSVGDocument doc;
  doc.SetOptions(doc.GetOptions() + soFilters);
  // Every iteration renders: the kept drawing of an unchanged document would be a copy.
  doc.SetRenderCaching(false);
  doc.LoadFromText(text);
  TBitmap bitmap(512, 512);
  for (auto _ : State) {
    bitmap.Clear(0);
    TCanvas& canvas = bitmap.Canvas();
    canvas.BeginScene();
    doc.Draw(&canvas, bitmap.BoundsF());
    canvas.EndScene();
  }
}
BENCHMARK(BM_FilterDocument)->ArgName("rotated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
