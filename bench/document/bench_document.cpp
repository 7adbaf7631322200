// Document throughput: a generated 5 MB SVG (50,000 styled paths in nested groups) loaded from
// text and from the binary form and saved back, in MB of SVG text per second; and flat documents
// of 100,000 and 1,000,000 elements, whose load time per element must stay flat (linear loading).

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Streams.h"
#include "svg/document/SVGDocument.h"

using namespace ov;

namespace {

// 50,000 paths: groups of ten inside groups of ten, with presentation attributes, style
// attributes, transforms and ids.
const std::string& SampleText() {
  static const std::string text = [] {
    std::string s = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000" viewBox="0 0 1000 1000">)";
    s += "<style>.odd { stroke: navy }</style>";
    int n = 0;
    for (int outer = 0; outer < 500; ++outer) {
      s += "<g id=\"o" + std::to_string(outer) + "\" fill=\"#336699\" stroke-width=\"1.5\" transform=\"translate(" +
           std::to_string(outer % 50) + " 3)\">";
      for (int inner = 0; inner < 10; ++inner) {
        s += "<g class=\"odd\" style=\"opacity: 0.8; stroke: #aa0000\">";
        for (int k = 0; k < 10; ++k, ++n) {
          s += "<path id=\"p" + std::to_string(n) + "\" fill=\"rgb(10,20," + std::to_string(n % 255) +
               ")\" d=\"M" + std::to_string(n % 997) + " 10 L 20.5 30.25 C 1 2 3 4 5.5 6 Q 7 8 9 10 Z\"/>";
        }
        s += "</g>";
      }
      s += "</g>";
    }
    s += "</svg>";
    return s;
  }();
  return text;
}

void BM_LoadText(benchmark::State& state) {
  const std::string& text = SampleText();
  for (auto _ : state) {
    TSVGDocument doc;
    doc.LoadFromText(text);
    benchmark::DoNotOptimize(doc.GetAllItems().GetCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);

void BM_LoadBinary(benchmark::State& state) {
  const std::string& text = SampleText();
  TSVGDocument source;
  source.LoadFromText(text);
  TMemoryStream binary;
  source.SaveToBinaryStream(binary);
  for (auto _ : state) {
    binary.SetPosition(0);
    TSVGDocument doc;
    doc.LoadFromBinaryStream(binary);
    benchmark::DoNotOptimize(doc.GetAllItems().GetCount());
  }
  // Measured against the SVG text it stands for, so the figure compares with BM_LoadText.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["binaryMB"] = double(binary.GetSize()) / 1e6;
}
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);

void BM_SaveText(benchmark::State& state) {
  TSVGDocument doc;
  doc.LoadFromText(SampleText());
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = doc.SaveToText();
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_SaveText)->Unit(benchmark::kMillisecond);

void BM_SaveBinary(benchmark::State& state) {
  TSVGDocument doc;
  doc.LoadFromText(SampleText());
  for (auto _ : state) {
    TMemoryStream out;
    doc.SaveToBinaryStream(out);
    benchmark::DoNotOptimize(out.GetSize());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SampleText().size()));
}
BENCHMARK(BM_SaveBinary)->Unit(benchmark::kMillisecond);

// Flat documents: the time per element (items/s) must not fall as the count grows.
void BM_LoadFlat(benchmark::State& state) {
  const int count = int(state.range(0));
  std::string text = "<svg>";
  for (int i = 0; i < count; ++i) text += "<g/>";
  text += "</svg>";
  for (auto _ : state) {
    TSVGDocument doc;
    doc.LoadFromText(text);
    benchmark::DoNotOptimize(doc.GetCount());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_LoadFlat)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Thousands of elements sharing one id: repairing the ids stays linear too.
void BM_LoadCollidingIds(benchmark::State& state) {
  const int count = int(state.range(0));
  std::string text = "<svg>";
  for (int i = 0; i < count; ++i) text += "<g id=\"same\"/>";
  text += "</svg>";
  for (auto _ : state) {
    TSVGDocument doc;
    doc.LoadFromText(text);
    benchmark::DoNotOptimize(doc.GetCount());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_LoadCollidingIds)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
