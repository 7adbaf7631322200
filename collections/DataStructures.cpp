/*
 * Keeps objects in a binary heap held in one array, and builds on it a list that groups items by
 * integer priority. Adding appends an element and sifts it up; extraction fills the hole with the
 * last element and sifts that up or down. Every move also updates the index stored in the element,
 * which is how an element is found again when its priority changes. In the priority list a heap
 * element's item is a whole list of objects, so heap positions and list positions are different
 * numbers. A sorted table of levels translates between them and is rebuilt on the next read after
 * a change.
 */
#include "collections/DataStructures.h"

#include <algorithm>
#include <string>

#include "platform/core/Exceptions.h"

namespace ov {

namespace {

[[noreturn]] void ListIndexError(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

}  // namespace

// ---- ordered lists ------------------------------------------------------------------------------

void TOvObjectOrderedList::Assign(const TObject* Source) {
  // The cast gives null for a nil Source as well as for a foreign class, so both end in the error
  // below.
  const auto* other = dynamic_cast<const TOvObjectOrderedList*>(Source);
  if (other == nullptr) {
    throw EConversionError("Cannot assign a " + (Source ? Source->ClassName() : std::string("nil")) + " to a " +
                           ClassName());
  }
  // Without this test, Clear would empty the list before its own items could be copied.
  if (other == this) return;
  Clear();
  for (TObject* item : *other) Add(item);
}

std::unique_ptr<TOvObjectOrderedList> TOvObjectOrderedList::Clone() const {
  std::unique_ptr<TObject> object = NewInstance();
  std::unique_ptr<TOvObjectOrderedList> list(&object.release()->As<TOvObjectOrderedList>());
  list->Assign(this);
  return list;
}

void TOvObjectQueue::Push(TObject* Item) { Add(Item); }

// Top raises on an empty list before Delete runs, so a failed Pop changes nothing.
TObject* TOvObjectQueue::Pop() {
  TObject* item = Top();
  Delete(0);
  return item;
}

TObject* TOvObjectQueue::Top() const {
  if (Empty()) throw EListError("List is empty");
  return GetItems(0);
}

// ---- heap elements ------------------------------------------------------------------------------

std::unique_ptr<THeapElement> THeapElement::Clone() const {
  std::unique_ptr<TObject> object = NewInstance();
  std::unique_ptr<THeapElement> element(&object.release()->As<THeapElement>());
  element->Assign(this);
  return element;
}

// The index is copied too, so a clone placed at the same position of another heap array needs no
// renumbering.
void THeapElement::Assign(const TPersistent* Source) {
  if (const auto* other = dynamic_cast<const THeapElement*>(Source)) {
    FItem = other->FItem;
    FIndex = other->FIndex;
    return;
  }
  TPersistent::Assign(Source);
}

void TIntHeapElement::Clear() {
  THeapElement::Clear();
  FPriority = kNoPriority;
}

// A source that is a heap element without an integer priority leaves FPriority as it was.
void TIntHeapElement::Assign(const TPersistent* Source) {
  THeapElement::Assign(Source);
  if (const auto* other = dynamic_cast<const TIntHeapElement*>(Source)) FPriority = other->FPriority;
}

void TIntHeapElement::PublishProperties(TPropertyBuilder<TIntHeapElement>& B) {
  B.Integer("Priority", &TIntHeapElement::GetPriority, &TIntHeapElement::SetPriority, kNoPriority);
}

// ---- heaps --------------------------------------------------------------------------------------

TCustomHeap::TCustomHeap(TClass ElementClass) : FElementClass(ElementClass) {
  if (FElementClass == nullptr || !FElementClass->InheritsFrom(&THeapElement::StaticClass()))
    throw EInvalidCast("Heap element class must derive from THeapElement");
}

void TCustomHeap::PublishProperties(TPropertyBuilder<TCustomHeap>& B) {
  B.Enum("Order", &TCustomHeap::GetOrder, &TCustomHeap::SetOrder, hpIncreasing);
}

TObject* TCustomHeap::GetItem(int Index) const { return GetElement(Index)->GetItem(); }

THeapElement* TCustomHeap::GetElement(int Index) const {
  CheckIndex(Index);
  return FHeap[Index].get();
}

void TCustomHeap::CheckIndex(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FHeap.size())) ListIndexError(Index);
}

// A new order invalidates the whole array, not just its last element: rebuild it bottom-up.
void TCustomHeap::SetOrder(THeapOrder Value) {
  if (Value == FOrder) return;
  FOrder = Value;
  // Starts at the last position that has a child: with 7 elements that is 7 / 2 - 1 = 2, whose
  // children are 5 and 6. Later positions are leaves and already valid heaps.
  for (int i = static_cast<int>(FHeap.size()) / 2 - 1; i >= 0; --i) SiftDown(i);
}

// Strict in both orders: a tie answers false, which is what stops the sifting loops on equal
// priorities.
bool TCustomHeap::Beats(const THeapElement& A, const THeapElement& B) const {
  const int c = ComparePriority(A, B);
  return FOrder == hpIncreasing ? c < 0 : c > 0;
}

// Keeps each element's index equal to its array position; ModifyPriority depends on that.
void TCustomHeap::Swap(int I, int J) {
  std::swap(FHeap[I], FHeap[J]);
  FHeap[I]->SetIndex(I);
  FHeap[J]->SetIndex(J);
}

int TCustomHeap::SiftUp(int Index) {
  while (Index > 0) {
    const int parent = (Index - 1) / 2;
    if (!Beats(*FHeap[Index], *FHeap[parent])) break;
    Swap(Index, parent);
    Index = parent;
  }
  return Index;
}

int TCustomHeap::SiftDown(int Index) {
  const int count = static_cast<int>(FHeap.size());
  for (;;) {
    int child = 2 * Index + 1;
    if (child >= count) break;
    // Picks the child that comes first in heap order. Moving up the other one would place it above
    // a sibling that beats it.
    if (child + 1 < count && Beats(*FHeap[child + 1], *FHeap[child])) ++child;
    if (!Beats(*FHeap[child], *FHeap[Index])) break;
    Swap(Index, child);
    Index = child;
  }
  return Index;
}

std::unique_ptr<THeapElement> TCustomHeap::NewElement(TObject* Item) const {
  std::unique_ptr<TObject> object = FElementClass->Create();
  std::unique_ptr<THeapElement> element(&object.release()->As<THeapElement>());
  element->SetItem(Item);
  return element;
}

int TCustomHeap::AppendElement(std::unique_ptr<THeapElement> Element) {
  Element->SetIndex(static_cast<int>(FHeap.size()));
  FHeap.push_back(std::move(Element));
  return SiftUp(static_cast<int>(FHeap.size()) - 1);
}

int TCustomHeap::Add(TObject* Item) { return AppendElement(NewElement(Item)); }

void TCustomHeap::Clear() { FHeap.clear(); }

std::unique_ptr<THeapElement> TCustomHeap::ExtractElement(int Index) {
  CheckIndex(Index);
  std::unique_ptr<THeapElement> removed = std::move(FHeap[Index]);
  const int last = static_cast<int>(FHeap.size()) - 1;
  if (Index != last) {
    FHeap[Index] = std::move(FHeap[last]);
    FHeap[Index]->SetIndex(Index);
  }
  FHeap.pop_back();
  if (Index < last) {
    // The replacement may come from another subtree, so it can belong higher as well as lower. In
    // 1, 10, 2, 11, 12, 3, 4 (increasing), removing position 3 moves the 4 below the 10, and it
    // must rise to position 1.
    if (Index > 0 && Beats(*FHeap[Index], *FHeap[(Index - 1) / 2]))
      SiftUp(Index);
    else
      SiftDown(Index);
  }
  // Marks the element as being in no heap, so ModifyPriority rejects it.
  removed->SetIndex(-1);
  return removed;
}

void TCustomHeap::Assign(const TPersistent* Source) {
  const auto* other = dynamic_cast<const TCustomHeap*>(Source);
  if (other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (other == this) return;
  // The clones are complete before anything here is cleared, so an exception while cloning leaves
  // this heap as it was.
  std::vector<std::unique_ptr<THeapElement>> heap;
  heap.reserve(other->FHeap.size());
  for (const auto& element : other->FHeap) heap.push_back(element->Clone());
  Clear();
  // Set directly, not through SetOrder: the cloned array already obeys this order position by
  // position, so no sifting is needed.
  FOrder = other->FOrder;
  FHeap = std::move(heap);
}

// ---- int heap -----------------------------------------------------------------------------------

int TIntHeap::ComparePriority(const THeapElement& A, const THeapElement& B) const {
  const int a = static_cast<const TIntHeapElement&>(A).GetPriority();
  const int b = static_cast<const TIntHeapElement&>(B).GetPriority();
  return a < b ? -1 : (a > b ? 1 : 0);
}

TIntHeapElement* TIntHeap::GetElement(int Index) const {
  return static_cast<TIntHeapElement*>(TCustomHeap::GetElement(Index));
}

int TIntHeap::Add(TObject* Item, int Priority) {
  std::unique_ptr<THeapElement> element = NewElement(Item);
  static_cast<TIntHeapElement&>(*element).SetPriority(Priority);
  return AppendElement(std::move(element));
}

// Depth-first from Index, skipping subtrees whose root already lies beyond Priority in heap
// order (nothing below it can match).
int TIntHeap::Search(int Index, int Priority, const TObject* Item, bool MatchItem) const {
  // Running past the end of the array is how a missing child ends the recursion.
  if (Index >= static_cast<int>(FHeap.size())) return -1;
  const auto& element = static_cast<const TIntHeapElement&>(*FHeap[Index]);
  const int p = element.GetPriority();
  if (FOrder == hpIncreasing ? p > Priority : p < Priority) return -1;
  if (p == Priority && (!MatchItem || element.GetItem() == Item)) return Index;
  const int left = Search(2 * Index + 1, Priority, Item, MatchItem);
  if (left >= 0) return left;
  return Search(2 * Index + 2, Priority, Item, MatchItem);
}

int TIntHeap::IndexOf(int Priority) const { return Search(0, Priority, nullptr, false); }
int TIntHeap::IndexOf(TObject* Item, int Priority) const { return Search(0, Priority, Item, true); }
int TIntHeap::IndexOf(TObject* Item) const { return IndexOf(Item, 0); }

int TIntHeap::ModifyPriority(THeapElement* Element, int NewPriority) {
  auto* element = dynamic_cast<TIntHeapElement*>(Element);
  const int index = element ? element->GetIndex() : -1;
  // The stored index is only a hint. Comparing the pointer in that slot also rejects an element of
  // another heap that happens to carry the same index.
  if (index < 0 || index >= static_cast<int>(FHeap.size()) || FHeap[index].get() != element)
    throw EListError("Item not found");
  element->SetPriority(NewPriority);
  if (index > 0 && Beats(*element, *FHeap[(index - 1) / 2])) return SiftUp(index);
  return SiftDown(index);
}

// The extracted element is destroyed at the end of this statement; its item is not owned by it and
// survives.
TObject* TIntHeap::Delete(int Index) { return ExtractElement(Index)->GetItem(); }

// ---- priority list ------------------------------------------------------------------------------

TPriorityList::TPriorityList(TClass OrderedListClass) : FOrderedListClass(OrderedListClass) {
  if (FOrderedListClass == nullptr || !FOrderedListClass->InheritsFrom(&TOvObjectOrderedList::StaticClass()) ||
      !FOrderedListClass->CanCreate())
    throw EInvalidCast("Priority list levels must be a creatable TOvObjectOrderedList class");
}

// The heap elements do not own their items, so the level lists must be freed here before the base
// class drops the elements.
TPriorityList::~TPriorityList() { FreeLevels(); }

TOvObjectOrderedList* TPriorityList::LevelList(int HeapIndex) const {
  return static_cast<TOvObjectOrderedList*>(FHeap[HeapIndex]->GetItem());
}

void TPriorityList::FreeLevels() {
  for (int i = 0; i < static_cast<int>(FHeap.size()); ++i) {
    TOvObjectOrderedList* list = LevelList(i);
    if (list == nullptr) continue;
    if (FFreeIfNoPop)
      for (int k = 0; k < list->GetCount(); ++k) delete list->GetItems(k);
    delete list;
    // Cleared so that the element holds no dangling pointer and a repeated call skips it.
    FHeap[i]->SetItem(nullptr);
  }
}

int TPriorityList::Add(TObject* Item, int Priority) {
  int index = IndexOf(Priority);
  if (index < 0) {
    std::unique_ptr<TObject> object = FOrderedListClass->Create();
    auto* list = &object->As<TOvObjectOrderedList>();
    // The qualified call adds the list itself as a heap item; an unqualified one would come back
    // to this method. The list stays in the smart pointer until the heap refers to it, so an
    // exception here frees it.
    index = TIntHeap::Add(list, Priority);
    object.release();
  }
  LevelList(index)->Push(Item);
  // Needed even when the level already existed, since one more item shifts the start of the levels
  // after it.
  FLevelsValid = false;
  ++FCount;
  return index;
}

const TPriorityList::TLevel& TPriorityList::Locate(int Index, int& ListIndex) const {
  if (Index < 0 || Index >= FCount) ListIndexError(Index);
  if (!FLevelsValid) {
    std::vector<const TIntHeapElement*> levels;
    levels.reserve(FHeap.size());
    for (const auto& element : FHeap) levels.push_back(static_cast<const TIntHeapElement*>(element.get()));
    // The heap array is only partly ordered: priorities 1, 5, 2 form a valid heap but must be read
    // as 1, 2, 5.
    std::stable_sort(levels.begin(), levels.end(),
                     [this](const TIntHeapElement* a, const TIntHeapElement* b) { return Beats(*a, *b); });
    FLevels.clear();
    int start = 0;
    for (const TIntHeapElement* level : levels) {
      auto* list = static_cast<TOvObjectOrderedList*>(level->GetItem());
      FLevels.push_back({level, list, start});
      start += list->GetCount();
    }
    FLevelsValid = true;
  }
  // Finds the first level that starts after Index and steps back one. The first level starts at 0
  // and Index is not negative, so there is always one to step back to. With levels of 2 and 3
  // items the starts are 0 and 2; Index 3 lands in the second level, at list index 3 - 1 - (3 - 2)
  // = 1.
  auto it = std::upper_bound(FLevels.begin(), FLevels.end(), Index,
                             [](int i, const TLevel& level) { return i < level.Start; });
  --it;
  // Within a level the most recently pushed item comes first.
  ListIndex = it->List->GetCount() - 1 - (Index - it->Start);
  return *it;
}

TObject* TPriorityList::GetItem(int Index) const {
  int listIndex;
  return Locate(Index, listIndex).List->GetItems(listIndex);
}

void TPriorityList::SetItem(int Index, TObject* Item) {
  int listIndex;
  TOvObjectOrderedList* list = Locate(Index, listIndex).List;
  TObject* old = list->GetItems(listIndex);
  // The item count of the level is unchanged, so the level table stays valid. The test below keeps
  // an item from being freed when it replaces itself.
  list->SetItems(listIndex, Item);
  if (FFreeIfNoPop && old != Item) delete old;
}

TObject* TPriorityList::Delete(int Index) {
  int listIndex;
  const TLevel& level = Locate(Index, listIndex);
  TOvObjectOrderedList* list = level.List;
  // The level table is in sorted order, so the heap position has to come from the element.
  const int heapIndex = level.Element->GetIndex();
  TObject* item = list->GetItems(listIndex);
  list->Delete(listIndex);
  --FCount;
  FLevelsValid = false;
  // Empty levels are removed at once, element first and then its list, so each remaining level has
  // at least one item.
  if (list->Empty()) {
    TIntHeap::Delete(heapIndex);
    delete list;
  }
  if (FFreeIfNoPop) {
    delete item;
    return nullptr;
  }
  return item;
}

void TPriorityList::Clear() {
  FreeLevels();
  TIntHeap::Clear();
  FCount = 0;
  FLevelsValid = false;
}

void TPriorityList::SetOrder(THeapOrder Value) {
  TIntHeap::SetOrder(Value);
  FLevelsValid = false;
}

int TPriorityList::ModifyPriority(THeapElement* Element, int NewPriority) {
  // Invalidated before the base call, which may raise; the cost is then just one needless rebuild.
  FLevelsValid = false;
  return TIntHeap::ModifyPriority(Element, NewPriority);
}

void TPriorityList::Assign(const TPersistent* Source) {
  const auto* other = dynamic_cast<const TPriorityList*>(Source);
  if (other == nullptr) {
    AssignError(Source);
  }
  if (other == this) return;
  Clear();
  TIntHeap::Assign(Source);
  // The cloned elements still point at the source's lists: give each level its own copy.
  std::vector<const TOvObjectOrderedList*> sources;
  for (const auto& element : FHeap) {
    sources.push_back(static_cast<const TOvObjectOrderedList*>(element->GetItem()));
    // Detached first, so that if a copy fails, Clear frees the lists already cloned and leaves the
    // source's lists alone.
    element->SetItem(nullptr);
  }
  try {
    for (size_t i = 0; i < sources.size(); ++i) FHeap[i]->SetItem(sources[i]->Clone().release());
  } catch (...) {
    Clear();
    throw;
  }
  FCount = other->FCount;
  FLevelsValid = false;
}

}  // namespace ov
