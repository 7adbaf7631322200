/*
 * Builds the message and throws, so a failed index check never returns.
 */
#include "platform/core/Lists.h"

namespace ov {

void RaiseListIndexError(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

}  // namespace ov
