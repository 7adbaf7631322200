#pragma once
// A binary heap of prioritised elements, the priority list built on it (one ordered list of
// items per distinct priority, read back by ascending priority), and the object queue used as
// the per-priority list. The CSS cascade orders matching rules with the priority list.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Lists.h"
#include "platform/core/Object.h"

namespace ov {

enum THeapOrder : uint8_t { hpIncreasing, hpDecreasing };
OV_ENUM_INFO(THeapOrder, "hpIncreasing", "hpDecreasing")

// ---- ordered lists of objects -------------------------------------------------------------------

// A list of objects with a discipline for Push / Pop / Top. Owns nothing.
class TOvObjectOrderedList : public TList<TObject*> {
  OV_CLASS(TOvObjectOrderedList, TList<TObject*>)

 public:
  virtual void Push(TObject* Item) = 0;
  // Pop and Top raise EListError "List is empty" on an empty list.
  virtual TObject* Pop() = 0;
  virtual TObject* Top() const = 0;
  bool Empty() const { return IsEmpty(); }

  // From another ordered list: the same items in the same order. Any other source raises
  // EConversionError "Cannot assign a <source class or nil> to a <this class>".
  virtual void Assign(const TObject* Source);
  // A new list of the same class with the same items.
  std::unique_ptr<TOvObjectOrderedList> Clone() const;
};

// First in, first out.
class TOvObjectQueue : public TOvObjectOrderedList {
  OV_CLASS(TOvObjectQueue, TOvObjectOrderedList)

 public:
  void Push(TObject* Item) override;
  TObject* Pop() override;
  TObject* Top() const override;
};

// ---- heap elements ------------------------------------------------------------------------------

class THeapElement : public TPersistent {
  OV_CLASS(THeapElement, TPersistent)

 public:
  // Elements are made through the metaclass (a new object of the element class), then given
  // their item; see TCustomHeap::NewElement.
  THeapElement() = default;

  // A new element of the same class for the same item, then Assign.
  virtual std::unique_ptr<THeapElement> Clone() const;
  virtual void Clear() { FItem = nullptr; }
  // Copies item and index.
  void Assign(const TPersistent* Source) override;

  TObject* GetItem() const { return FItem; }
  void SetItem(TObject* Value) { FItem = Value; }
  int GetIndex() const { return FIndex; }
  void SetIndex(int Value) { FIndex = Value; }

 protected:
  TObject* FItem = nullptr;  // not owned
  int FIndex = -1;           // position in the heap array
};

class TIntHeapElement : public THeapElement {
  OV_CLASS(TIntHeapElement, THeapElement)

 public:
  // The priority of an element created without one: the smallest integer plus one.
  static constexpr int kNoPriority = -2147483647;

  TIntHeapElement() = default;
  TIntHeapElement(TObject* Item, int Priority) : FPriority(Priority) { FItem = Item; }

  void Clear() override;
  // Also copies the priority when Source is an int heap element.
  void Assign(const TPersistent* Source) override;

  int GetPriority() const { return FPriority; }
  void SetPriority(int Value) { FPriority = Value; }

  static void PublishProperties(TPropertyBuilder<TIntHeapElement>& B);

 protected:
  int FPriority = kNoPriority;
};

// ---- heaps --------------------------------------------------------------------------------------

// The heap array: the children of position i are 2i + 1 and 2i + 2. The top (position 0) comes
// first in heap order: the smallest priority for hpIncreasing, the largest for hpDecreasing.
// Equal priorities never swap.
class TCustomHeap : public TPersistent {
  OV_CLASS(TCustomHeap, TPersistent)

 public:
  // ElementClass must derive from THeapElement and be creatable.
  explicit TCustomHeap(TClass ElementClass);
  ~TCustomHeap() override = default;

  virtual int GetCount() const { return static_cast<int>(FHeap.size()); }
  // The item of the element at a heap position.
  virtual TObject* GetItem(int Index) const;
  THeapElement* GetElement(int Index) const;

  THeapOrder GetOrder() const { return FOrder; }
  virtual void SetOrder(THeapOrder Value);

  // Appends a new element for Item and sifts it up; answers its position.
  virtual int Add(TObject* Item);
  virtual int IndexOf(TObject* Item) const = 0;
  virtual void Clear();
  virtual TObject* Delete(int Index) = 0;
  virtual int ModifyPriority(THeapElement* Element, int NewPriority) = 0;

  // From another heap: the same order and clones of its elements (for the same items).
  void Assign(const TPersistent* Source) override;

  static void PublishProperties(TPropertyBuilder<TCustomHeap>& B);

 protected:
  // <0 when A has the smaller priority, 0 when equal, >0 when larger.
  virtual int ComparePriority(const THeapElement& A, const THeapElement& B) const = 0;
  // Does A come strictly before B in heap order?
  bool Beats(const THeapElement& A, const THeapElement& B) const;
  virtual int SiftUp(int Index);
  virtual int SiftDown(int Index);
  // A new element of FElementClass for Item.
  std::unique_ptr<THeapElement> NewElement(TObject* Item) const;
  // Appends an element at the bottom and sifts it up; answers its position.
  int AppendElement(std::unique_ptr<THeapElement> Element);
  // Removes the element at Index (the last one takes its place and is re-sifted); answers it.
  std::unique_ptr<THeapElement> ExtractElement(int Index);
  void CheckIndex(int Index) const;
  void Swap(int I, int J);

  THeapOrder FOrder = hpIncreasing;
  std::vector<std::unique_ptr<THeapElement>> FHeap;
  TClass FElementClass;
};

class TIntHeap : public TCustomHeap {
  OV_CLASS(TIntHeap, TCustomHeap)

 public:
  TIntHeap() : TCustomHeap(&TIntHeapElement::StaticClass()) {}

  using TCustomHeap::Add;
  virtual int Add(TObject* Item, int Priority);
  // Heap position of an element with that priority (and that item), -1 when absent.
  int IndexOf(int Priority) const;
  int IndexOf(TObject* Item, int Priority) const;
  // Searches with priority 0.
  int IndexOf(TObject* Item) const override;
  // Sets the priority and restores the heap; answers the element's new position. Raises
  // EListError "Item not found" when the element is not in this heap.
  int ModifyPriority(THeapElement* Element, int NewPriority) override;
  // Removes the element at a heap position and answers its item.
  TObject* Delete(int Index) override;

  TIntHeapElement* GetElement(int Index) const;
  int GetPriority(int Index) const { return GetElement(Index)->GetPriority(); }

 protected:
  int ComparePriority(const THeapElement& A, const THeapElement& B) const override;

 private:
  int Search(int Index, int Priority, const TObject* Item, bool MatchItem) const;
};

// Items added with an integer priority, read back by ascending priority (for hpIncreasing) and,
// within one priority, most recently added first. Each heap element holds the ordered list of
// one priority level; the priority list owns those lists, and owns the items only when
// FreeIfNoPop is set.
class TPriorityList : public TIntHeap {
  OV_CLASS(TPriorityList, TIntHeap)

 public:
  // OrderedListClass: the class of the per-level lists, a creatable TOvObjectOrderedList.
  explicit TPriorityList(TClass OrderedListClass = &TOvObjectQueue::StaticClass());
  ~TPriorityList() override;

  // Without a priority: the lowest one.
  int Add(TObject* Item) override { return Add(Item, TIntHeapElement::kNoPriority); }
  // Answers the heap position of the item's level.
  int Add(TObject* Item, int Priority) override;

  int GetCount() const override { return FCount; }
  // The Index-th item in list order; raises EListError "List index out of bounds (%d)".
  TObject* GetItem(int Index) const override;
  void SetItem(int Index, TObject* Item);
  // Removes and answers the Index-th item (frees it and answers nullptr with FreeIfNoPop).
  TObject* Delete(int Index) override;
  void Clear() override;
  void SetOrder(THeapOrder Value) override;
  int ModifyPriority(THeapElement* Element, int NewPriority) override;

  // From another priority list: the same levels, each with a copy of the source's list.
  void Assign(const TPersistent* Source) override;

  bool GetFreeIfNoPop() const { return FFreeIfNoPop; }
  void SetFreeIfNoPop(bool Value) { FFreeIfNoPop = Value; }

 private:
  struct TLevel {
    const TIntHeapElement* Element;
    TOvObjectOrderedList* List;
    int Start;  // list position of the level's first item
  };
  TOvObjectOrderedList* LevelList(int HeapIndex) const;
  // The level holding list position Index, and the index inside its list.
  const TLevel& Locate(int Index, int& ListIndex) const;
  void FreeLevels();

  TClass FOrderedListClass;
  int FCount = 0;
  bool FFreeIfNoPop = false;
  // Levels in list order, rebuilt after any change of the levels.
  mutable std::vector<TLevel> FLevels;
  mutable bool FLevelsValid = false;
};

}  // namespace ov
