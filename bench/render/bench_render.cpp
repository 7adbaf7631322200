// Drawing speed: a generated document of 50,000 paths (small filled and stroked figures in
// groups of ten, spread over the page) drawn into a 1000 x 1000 bitmap.
//   Cold: the first draw after loading (brush, pen, font and shape caches empty).
//   Warm: drawing the unchanged document again (everything cached; no cascade, no rebuild).
//   DrawElement: one small path drawn alone inside its ancestors' transforms.
//   DropShadow: a 512 x 512 drawing whose group carries a blurred drop shadow (offset, blur of
//   its alpha, flood, composite, merge) with soFilters, time per render (render cache off).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/common/GeneratedDocuments.h"
#include "platform/graphics/Bitmap.h"
#include "svg/document/SVGDocument.h"

using namespace ov;

namespace {

constexpr int kPaths = 50000;

const std::string& SampleText() {
  static const std::string text = bench::ManyPathsDocument(kPaths);
  return text;
}

std::unique_ptr<TSVGDocument> LoadSample() {
  auto doc = std::make_unique<TSVGDocument>();
  doc->LoadFromText(SampleText());
  return doc;
}

void DrawInto(TSVGDocument& Doc, TBitmap& Bitmap) {
  TCanvas& canvas = Bitmap.Canvas();
  canvas.BeginScene();
  Doc.Draw(&canvas, Bitmap.BoundsF());
  canvas.EndScene();
}

void BM_DrawCold(benchmark::State& State) {
  TBitmap bitmap(1000, 1000);
  for (auto _ : State) {
    State.PauseTiming();
    auto doc = LoadSample();
    bitmap.Clear(0);
    State.ResumeTiming();
    DrawInto(*doc, bitmap);
    State.PauseTiming();
    doc.reset();
    State.ResumeTiming();
  }
  State.counters["paths/s"] = benchmark::Counter(double(kPaths) * double(State.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawWarm(benchmark::State& State) {
  auto doc = LoadSample();
  TBitmap bitmap(1000, 1000);
  DrawInto(*doc, bitmap);
  for (auto _ : State) {
    bitmap.Clear(0);
    DrawInto(*doc, bitmap);
  }
  State.counters["paths/s"] = benchmark::Counter(double(kPaths) * double(State.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawElement(benchmark::State& State) {
  auto doc = LoadSample();
  TBitmap bitmap(1000, 1000);
  DrawInto(*doc, bitmap);
  auto* element = dynamic_cast<TSVGGraphicElement*>(doc->FindElement("p25000"));
  if (!element) {
    State.SkipWithError("p25000 not found");
    return;
  }
  TCanvas& canvas = bitmap.Canvas();
  for (auto _ : State) {
    canvas.BeginScene();
    doc->DrawElement(element, &canvas, bitmap.BoundsF());
    canvas.EndScene();
  }
}

void BM_DropShadow(benchmark::State& State) {
  std::string text = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">)~"
                     R"~(<filter id="shadow" x="-0.1" y="-0.1" width="1.3" height="1.3">)~"
                     R"~(<feGaussianBlur in="SourceAlpha" stdDeviation="6"/><feOffset dx="8" dy="8" result="b"/>)~"
                     R"~(<feFlood flood-color="#203040" flood-opacity="0.6"/><feComposite in2="b" operator="in"/>)~"
                     R"~(<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>)~"
                     R"~(<g filter="url(#shadow)">)~";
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
    DrawInto(doc, bitmap);
  }
}

}  // namespace

BENCHMARK(BM_DrawCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DrawWarm)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DrawElement)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DropShadow)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
