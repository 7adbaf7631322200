/*
 * Keeps one process-wide map from identifier to service and holds its mutex around each access.
 */
#include "platform/core/ServiceRegistry.h"

#include <map>
#include <mutex>

namespace ov {

namespace {

struct TServices {
  std::mutex Lock;
  std::map<std::string, std::shared_ptr<IInterface>, std::less<>> Items;
};

// Built on first use, so it is ready even for a static initialiser in another file.
TServices& Services() {
  static TServices Registry;
  return Registry;
}

}  // namespace

void AddPlatformService(const std::string& ServiceId, std::shared_ptr<IInterface> Service) {
  TServices& S = Services();
  std::lock_guard Guard(S.Lock);
  S.Items[ServiceId] = std::move(Service);
}

void RemovePlatformService(const std::string& ServiceId) {
  TServices& S = Services();
  std::lock_guard Guard(S.Lock);
  S.Items.erase(ServiceId);
}

// The shared pointer is copied under the lock, so the caller's service outlives a later removal.
std::shared_ptr<IInterface> GetPlatformService(const std::string& ServiceId) {
  TServices& S = Services();
  std::lock_guard Guard(S.Lock);
  auto It = S.Items.find(ServiceId);
  return It == S.Items.end() ? nullptr : It->second;
}

bool SupportsPlatformService(const std::string& ServiceId) { return GetPlatformService(ServiceId) != nullptr; }

}  // namespace ov
