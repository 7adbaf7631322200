/*
 * Keeps the process-wide backend pointer in one atomic, so installing and looking up need no lock;
 * null selects the default.
 */
#include "platform/graphics/Backend.h"

#include <atomic>

namespace ov {

namespace {
std::atomic<TGraphicsBackend*> gInstalled{nullptr};
}

TGraphicsBackend& GraphicsBackend() {
  TGraphicsBackend* b = gInstalled.load(std::memory_order_acquire);
  return b ? *b : DefaultGraphicsBackend();
}

void SetGraphicsBackend(TGraphicsBackend* backend) { gInstalled.store(backend, std::memory_order_release); }

}  // namespace ov
