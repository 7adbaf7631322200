// Text layout throughput: a text of 10,000 and 100,000 characters (words and spaces, one span
// every hundred characters or so) laid out from scratch, and the same along a long path. The two
// sizes show whether the time grows in step with the length.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "svg/document/SVGDocument.h"
#include "svg/text/SVGText.h"

using namespace ov;

namespace {

std::string Words(size_t Count) {
  std::string s;
  for (size_t i = 0, chars = 0; chars < Count; ++i, chars += 12) s += i % 8 == 0 ? "<tspan>lorem dolor</tspan> " : "ipsum dolor ";
  return s;
}

void LayOut(benchmark::State& state, const std::string& Body, const char* Id, size_t Chars) {
  TSVGDocument doc;
  doc.LoadFromText(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
      width="100" height="100" font-family="DejaVu Sans">)" + Body + "</svg>");
  auto* text = dynamic_cast<TSVGCustomText*>(doc.FindElement(Id));
  int round = 0;
  for (auto _ : state) {
    text->SetX(float(++round % 2));  // marks the layout stale
    text->UpdateLayout();
    benchmark::DoNotOptimize(text->GetShapeCache()->Count());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(Chars));
}

void BM_LayoutText(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  LayOut(state, R"(<text id="t" x="0" y="20">)" + Words(n) + "</text>", "t", n);
}
BENCHMARK(BM_LayoutText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LayoutTextOnPath(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  std::string path = "M0,0";
  for (size_t i = 0; i < n; ++i) path += " q5,10 10,0";
  LayOut(state,
         R"(<path id="p" d=")" + path + R"("/><text id="t"><textPath xlink:href="#p">)" + Words(n) +
             "</textPath></text>",
         "t", n);
}
BENCHMARK(BM_LayoutTextOnPath)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
