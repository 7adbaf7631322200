/*
 * Keeps a process-wide map from resource name to a borrowed data pointer and size. Registration,
 * lookup and listing all reach the same function-local registry and hold its mutex while they
 * touch the map, and the resource bytes themselves are not copied.
 */
#include "platform/core/Resources.h"

#include <map>
#include <mutex>
#include <utility>

namespace ov {

namespace {

struct TRegistry {
  std::mutex Lock;
  std::map<std::string, std::pair<const unsigned char*, size_t>, std::less<>> Items;
};

// Function-local, so registrations from static initialisers in other units find it built.
TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

}  // namespace

void RegisterResource(const char* name, const unsigned char* data, size_t size) {
  TRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  // A null name is filed under the empty string, the same key the lookup uses for null. Assignment
  // makes the last registration win.
  r.Items[name ? name : ""] = {data, size};
}

bool FindResource(const std::string& name, const unsigned char*& data, size_t& size) {
  TRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  auto it = r.Items.find(name);
  if (it == r.Items.end()) return false;
  data = it->second.first;
  size = it->second.second;
  return true;
}

bool FindResource(const char* name, const unsigned char*& data, size_t& size) {
  return FindResource(std::string(name ? name : ""), data, size);
}

std::vector<std::string> ResourceNames() {
  TRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  std::vector<std::string> names;
  names.reserve(r.Items.size());
  for (const auto& item : r.Items) names.push_back(item.first);
  return names;
}

}  // namespace ov
