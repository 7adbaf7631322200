#pragma once
// Font files for tests that build fonts at run time from installed ones: where fontconfig finds
// a family, the bytes of a file, and big-endian reads.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ov::testsupport {

// The file fontconfig gives for a family; empty when it has none.
inline std::string InstalledFontFile(const std::string& Family) {
  const std::string command = "fc-match --format='%{file}' '" + Family + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

inline std::string ReadBytes(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline uint32_t Be32(const std::string& D, size_t At) {
  return uint32_t(uint8_t(D[At])) << 24 | uint32_t(uint8_t(D[At + 1])) << 16 | uint32_t(uint8_t(D[At + 2])) << 8 |
         uint8_t(D[At + 3]);
}

}  // namespace ov::testsupport
