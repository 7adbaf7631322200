// Paint servers: 10,000 rectangles filled with 100 distinct gradients (half linear, half radial,
// some in user space), drawn into a 1000 x 1000 bitmap. Cold: every brush and the shapes are
// stale (the document's Reset) and the gradients are resolved again. Warm: the same draw again,
// which must take every brush from its cache; the "rebuilt" counter reports how many shapes had
// a stale brush when a timed draw began (all of them cold, none warm).

#include <benchmark/benchmark.h>

#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGPaintServers.h"

using namespace ov;

namespace {

const std::string& SampleText() {
  static const std::string text = [] {
    std::string s = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000" viewBox="0 0 1000 1000"><defs>)";
    for (int g = 0; g < 100; ++g) {
      const std::string id = std::to_string(g);
      const std::string stops = "<stop offset=\"0\" stop-color=\"rgb(" + std::to_string(g * 2) +
                                ",40,200)\"/><stop offset=\"0.5\" stop-color=\"#ffcc00\" stop-opacity=\"0.7\"/>"
                                "<stop offset=\"1\" stop-color=\"rgb(20," + std::to_string(250 - g * 2) + ",90)\"/>";
      if (g % 2 == 0)
        s += "<linearGradient id=\"g" + id + "\" spreadMethod=\"" + (g % 4 == 0 ? "pad" : "reflect") + "\"" +
             (g % 10 == 0 ? std::string(" gradientUnits=\"userSpaceOnUse\" x1=\"0\" x2=\"1000\"")
                          : " x2=\"" + std::to_string(0.2 + (g % 7) * 0.1) + "\"") +
             ">" + stops + "</linearGradient>";
      else
        s += "<radialGradient id=\"g" + id + "\" fx=\"0.3\" r=\"" + std::to_string(0.3 + (g % 5) * 0.1) +
             "\">" + stops + "</radialGradient>";
    }
    s += "</defs>";
    for (int i = 0; i < 10000; ++i) {
      const int x = (i % 100) * 10, y = (i / 100) * 10;
      s += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"9\" height=\"9\" fill=\"url(#g" + std::to_string(i % 100) + ")\"/>";
    }
    s += "</svg>";
    return s;
  }();
  return text;
}

int StaleBrushes(TSVGDocument& Doc) {
  int n = 0;
  for (TSVGElement* e : Doc.GetItems())
    if (auto* g = dynamic_cast<TSVGGraphicElement*>(e); g && g->IsBrushChanged() && e->GetSVGType() == etRectangle) ++n;
  return n;
}

void Draw(TSVGDocument& Doc, TBitmap& Bitmap) {
  TCanvas& canvas = Bitmap.Canvas();
  canvas.BeginScene();
  Doc.Draw(&canvas, Bitmap.BoundsF());
  canvas.EndScene();
}

void BM_GradientsCold(benchmark::State& state) {
  TSVGDocument doc;
  doc.LoadFromText(SampleText());
  TBitmap bitmap(1000, 1000);
  int rebuilt = 0;
  for (auto _ : state) {
    state.PauseTiming();
    doc.Reset();
    rebuilt = StaleBrushes(doc);
    state.ResumeTiming();
    Draw(doc, bitmap);
  }
  state.counters["rebuilt"] = rebuilt;
  state.counters["shapes/s"] = benchmark::Counter(10000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GradientsWarm(benchmark::State& state) {
  TSVGDocument doc;
  doc.LoadFromText(SampleText());
  TBitmap bitmap(1000, 1000);
  Draw(doc, bitmap);
  int rebuilt = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rebuilt += StaleBrushes(doc);
    state.ResumeTiming();
    Draw(doc, bitmap);
  }
  state.counters["rebuilt"] = rebuilt;
  state.counters["shapes/s"] = benchmark::Counter(10000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_GradientsCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradientsWarm)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
