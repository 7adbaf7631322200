#pragma once
// The platform's service registry: interfaces registered under a fixed identifier (the GUID of
// the interface) by the modules that provide them, and looked up by the ones that use them.
// Registration is meant for start-up; look-ups may come from any thread.

#include <memory>
#include <string>

#include "platform/core/Object.h"

namespace ov {

// Registers (or replaces) the service for ServiceId.
void AddPlatformService(const std::string& ServiceId, std::shared_ptr<IInterface> Service);
void RemovePlatformService(const std::string& ServiceId);
// The registered service, or nullptr.
std::shared_ptr<IInterface> GetPlatformService(const std::string& ServiceId);
bool SupportsPlatformService(const std::string& ServiceId);

// The service for ServiceId as interface I, or nullptr when absent or of another type.
template <class I>
std::shared_ptr<I> GetPlatformServiceAs(const std::string& ServiceId) {
  return std::dynamic_pointer_cast<I>(GetPlatformService(ServiceId));
}

}  // namespace ov
