#pragma once
// Event types. Handlers are std::function: they can be empty, copied, swapped and restored.

#include <cstdint>
#include <functional>

#include "platform/core/Guards.h"

namespace ov {

class TObject;

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TCollectionNotification : uint8_t { cnAdded, cnRemoved, cnExtracted };

template <typename T>
using TCollectionNotifyEvent = std::function<void(TObject* Sender, const T& Item, TCollectionNotification Action)>;

}  // namespace ov
