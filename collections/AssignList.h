#pragma once
// A list that can copy another list of its kind: element child lists, listener lists and the
// viewers of a document component.

#include "platform/core/Lists.h"
#include "platform/core/Object.h"

namespace ov {

template <typename T>
class TOvAssignList : public TList<T> {
 public:
  using TList<T>::TList;

  // Clears, then appends the items of Source in order (shared pointers keep their counts).
  virtual void Assign(const TOvAssignList& Source) {
    if (&Source == this) return;
    this->Clear();
    for (const T& item : Source) this->Add(item);
  }
};

}  // namespace ov
