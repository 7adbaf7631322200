/*
 * Keeps two process-wide backend pointers, neither owned, and looks them up on each request, so a
 * replacement takes effect at the next call.
 */
#include "platform/graphics/Backend.h"

#include <atomic>

#include "platform/core/Exceptions.h"

namespace ov {

namespace {
// Constant-initialised, so a backend library's initialiser may set them before main.
constinit std::atomic<TGraphicsBackend*> gInstalled{nullptr};
constinit std::atomic<TGraphicsBackend*> gDefault{nullptr};
}

TGraphicsBackend& GraphicsBackend() {
  // The acquire load pairs with the setter's release store, so a thread seeing the pointer also
  // sees the setup done before it.
  if (TGraphicsBackend* b = gInstalled.load(std::memory_order_acquire)) return *b;
  if (TGraphicsBackend* b = gDefault.load(std::memory_order_acquire)) return *b;
  throw EInvalidOperation("No graphics backend installed");
}

void SetDefaultGraphicsBackend(TGraphicsBackend* backend) { gDefault.store(backend, std::memory_order_release); }

void SetGraphicsBackend(TGraphicsBackend* backend) { gInstalled.store(backend, std::memory_order_release); }

}  // namespace ov
