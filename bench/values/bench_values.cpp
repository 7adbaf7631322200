// Attribute value parsing speed: a 100,000-number list and a set of 10,000 transform
// attributes, printed as numbers per second and attributes per second.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "svg/values/SVGNumbers.h"
#include "svg/values/SVGTransform.h"

using namespace ov;

namespace {

std::string MakeNumberList(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    s += std::to_string(i % 997);
    s += (i % 3 == 0) ? ".25" : "";
    s += (i % 2 == 0) ? ", " : " ";
  }
  return s;
}

void BM_NumberList(benchmark::State& state) {
  const int count = int(state.range(0));
  const std::string text = MakeNumberList(count);
  for (auto _ : state) {
    std::vector<float> values = ParseNumberList(text);
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["numbers/s"] = benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NumberList)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TransformAttributes(benchmark::State& state) {
  // Attribute texts as editors write them, three transforms each.
  std::vector<std::string> texts;
  for (int i = 0; i < int(state.range(0)); ++i)
    texts.push_back("translate(" + std::to_string(i % 50) + ",12.5) rotate(" + std::to_string(i % 360) +
                    " 50 50) scale(1.5 0.75)");
  for (auto _ : state)
    for (const std::string& t : texts) benchmark::DoNotOptimize(ParseTransform(t));
  state.counters["attributes/s"] =
      benchmark::Counter(double(texts.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TransformAttributes)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
