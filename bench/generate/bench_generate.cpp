// bench_generate DIR: writes the large generated documents of the comparisons into DIR.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/common/GeneratedDocuments.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bench_generate DIR\n", stderr);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  // With an error code passed, create_directories reports failure through it instead of throwing;
  // a directory that could not be made shows up below, when the first file fails to open.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Labels and sizes match the generated set in compare_qtsvg, and the generators are seeded, so
  // the files hold the same text.
  const std::pair<const char*, std::string> documents[] = {
      {"50000-paths", ov::bench::ManyPathsDocument(50000)},
      {"2MB-path", ov::bench::BigPathDocument(2 << 20)},
      {"5000-gradient-shapes", ov::bench::GradientShapesDocument(5000)},
      {"10000-text-runs", ov::bench::TextRunsDocument(10000)},
  };
  for (const auto& [name, text] : documents) {
    const std::filesystem::path file = dir / (std::string(name) + ".svg");
    std::ofstream out(file, std::ios::binary);
    out << text;
    // A failed open also sets the stream's fail state, so this test covers it too.
    if (!out) {
      std::fprintf(stderr, "bench_generate: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
