// Path data throughput: reading and writing path strings (MB/s) and flattening plus measuring
// long curved paths (curves/s). Reading must stay linear in the text length, broken text
// included, so the same figures are taken at 1 MB and 10 MB.

#include <benchmark/benchmark.h>

#include <string>

#include "svg/geometry/OvPathData.h"

using namespace ov;

namespace {

// Every command kind, relative and absolute, in the compact forms editors write.
std::string MakePathText(size_t bytes) {
  std::string s = "M0,0";
  while (s.size() < bytes)
    s += " l1.5,-2.25 c1,1 2,2 3,3 s4-4 8,0 q1,1 2,0 t2,0 a5,5 0 0 1 4,0 h2v-3 C10.5.5 11,1 12,2 z";
  return s;
}

void BM_ParsePathData(benchmark::State& state) {
  std::string text = MakePathText(size_t(state.range(0)));
  TOvPathData path;
  for (auto _ : state) {
    path.SetData(text);
    benchmark::DoNotOptimize(path.Count());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParsePathData)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_ParseBrokenPathData(benchmark::State& state) {
  // Every other command holds a bad number: the reader drops it and goes on without going back.
  std::string text = "M0,0";
  while (text.size() < size_t(state.range(0))) text += " L1e,5 L2,2 l-.e1 1 h1e999 v3";
  TOvPathData path;
  for (auto _ : state) {
    path.SetData(text);
    benchmark::DoNotOptimize(path.Count());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseBrokenPathData)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_WritePathData(benchmark::State& state) {
  TOvPathData path;
  path.SetData(MakePathText(1 << 20));
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = path.GetData();
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_WritePathData)->Unit(benchmark::kMillisecond);

void BM_FlattenAndMeasure(benchmark::State& state) {
  TOvPathData path;
  path.MoveTo({0, 0});
  for (int i = 0; i < 100000; ++i) {
    float x = float(i % 1000) * 10;
    path.CurveTo({x + 3, 20}, {x + 7, -20}, {x + 10, 0});
  }
  for (auto _ : state) {
    path.Translate(0, 0);  // a change: the caches are rebuilt each round
    benchmark::DoNotOptimize(path.GetLength());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 100000);
  state.SetLabel("items = curves");
}
BENCHMARK(BM_FlattenAndMeasure)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
