#pragma once
// Helpers shared by the fuzz targets.
//
// A target states, call by call, which exceptions the code under test documents; those are the
// normal answer to bad input and are swallowed. Any other exception escapes
// LLVMFuzzerTestOneInput, terminates the process and is reported as a finding, as are crashes,
// hangs, leaks and sanitizer reports. FUZZ_CHECK turns a broken invariant into a finding too.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

namespace ovfuzz {

// Runs Body; an exception of one of the types Allowed... is expected and ignored. Answers
// whether Body completed.
template <class... Allowed, class F>
bool Expect(F&& Body) {
  if constexpr (sizeof...(Allowed) == 0) {
    Body();
    return true;
  } else {
    bool Done = false;
    try {
      Body();
      Done = true;
    } catch (const std::exception& E) {
      if (!(... || (dynamic_cast<const Allowed*>(&E) != nullptr))) throw;
    }
    return Done;
  }
}

[[noreturn]] inline void Fail(const char* File, int Line, const char* What, const std::string& Detail) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n%s\n", File, Line, What, Detail.c_str());
  std::abort();
}

inline std::string_view AsText(const uint8_t* Data, size_t Size) {
  return {reinterpret_cast<const char*>(Data), Size};
}

}  // namespace ovfuzz

#define FUZZ_CHECK(Cond, Detail) \
  do {                           \
    if (!(Cond)) ::ovfuzz::Fail(__FILE__, __LINE__, #Cond, (Detail)); \
  } while (0)
