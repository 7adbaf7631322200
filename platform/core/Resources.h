#pragma once
// Named, read-only program resources: byte arrays compiled into the executable by
// ov_add_resources() in CMake and opened by name with TResourceStream.

#include <cstddef>
#include <string>
#include <vector>

namespace ov {

// Registers (or replaces) a resource. data must stay valid for the life of the program:
// the generated code passes static arrays. Safe to call from static initialisers.
void RegisterResource(const char* name, const unsigned char* data, size_t size);
// Exact, case-sensitive name lookup.
bool FindResource(const char* name, const unsigned char*& data, size_t& size);
bool FindResource(const std::string& name, const unsigned char*& data, size_t& size);
// Names of all registered resources, sorted.
std::vector<std::string> ResourceNames();

}  // namespace ov
