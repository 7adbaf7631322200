// Replays fuzz inputs without libFuzzer: every argument is a file or a folder (walked
// recursively, files in name order) and each file is handed once to LLVMFuzzerTestOneInput.
// A finding aborts the process like it would under the fuzzer, so ctest sees it fail; the last
// "running" line names the input that did it. A missing folder is skipped (a target may have no
// saved reproducers yet).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

static std::vector<char> ReadFile(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<fs::path> Files;
  for (int i = 1; i < argc; ++i) {
    fs::path Arg(argv[i]);
    std::error_code Ec;
    if (fs::is_directory(Arg, Ec)) {
      for (const auto& Entry : fs::recursive_directory_iterator(Arg))
        if (Entry.is_regular_file()) Files.push_back(Entry.path());
    } else if (fs::is_regular_file(Arg, Ec)) {
      Files.push_back(Arg);
    } else {
      std::fprintf(stderr, "skipping %s (not found)\n", argv[i]);
    }
  }
  std::sort(Files.begin(), Files.end());
  for (const auto& File : Files) {
    std::fprintf(stderr, "running %s\n", File.c_str());
    std::vector<char> Bytes = ReadFile(File);
    // Like libFuzzer, hand over an exact-size heap copy so overreads are visible to ASan.
    std::vector<uint8_t> Copy(Bytes.begin(), Bytes.end());
    LLVMFuzzerTestOneInput(Copy.empty() ? nullptr : Copy.data(), Copy.size());
  }
  std::fprintf(stderr, "%zu inputs replayed\n", Files.size());
  return Files.empty() ? 1 : 0;
}
