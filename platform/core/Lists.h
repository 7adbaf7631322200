#pragma once
// Generic lists: TList<T> with change notification, TObjectList<T> that owns its items,
// TThreadList<T> behind a lock, TPair and TEnumerator.

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Events.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"

namespace ov {

// Raises EListError "List index out of bounds (<Index>)".
[[noreturn]] void RaiseListIndexError(int Index);

template <class K, class V>
struct TPair {
  K Key{};
  V Value{};

  TPair() = default;
  TPair(K AKey, V AValue) : Key(std::move(AKey)), Value(std::move(AValue)) {}
  bool operator==(const TPair&) const = default;
};

// A pull-style enumerator, for containers that hand one out.
template <class T>
class TEnumerator {
 public:
  virtual ~TEnumerator() = default;
  // Advances to the next item; false when there is none.
  virtual bool MoveNext() = 0;
  virtual T GetCurrent() const = 0;
};

// A list of values. Every addition, removal and extraction reaches Notify (and OnNotify):
// cnAdded after the item is in, cnRemoved / cnExtracted after it is out.
template <class T>
class TList : public TObject {
 public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  TList() = default;
  TList(std::initializer_list<T> Items) : FItems(Items) {}
  TList(const TList& Other) : TObject(Other), FItems(Other.FItems) {}  // the handler stays behind
  TList& operator=(const TList& Other) {
    if (this != &Other) {
      Clear();
      for (const T& Item : Other.FItems) Add(Item);
    }
    return *this;
  }
  ~TList() override = default;

  int GetCount() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  const T& GetItems(int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)];
  }
  void SetItems(int Index, const T& Value) {
    CheckIndex(Index);
    T Old = std::move(FItems[static_cast<size_t>(Index)]);
    FItems[static_cast<size_t>(Index)] = Value;
    Notify(Old, cnRemoved);
    Notify(FItems[static_cast<size_t>(Index)], cnAdded);
  }
  const T& operator[](int Index) const { return GetItems(Index); }
  const T& First() const { return GetItems(0); }
  const T& Last() const { return GetItems(GetCount() - 1); }

  int Add(const T& Item) {
    FItems.push_back(Item);
    Notify(FItems.back(), cnAdded);
    return GetCount() - 1;
  }
  void AddRange(const std::vector<T>& Items) {
    for (const T& Item : Items) Add(Item);
  }
  // Index may equal Count (append).
  void Insert(int Index, const T& Item) {
    if (Index < 0 || Index > GetCount()) RaiseListIndexError(Index);
    auto It = FItems.insert(FItems.begin() + Index, Item);
    Notify(*It, cnAdded);
  }
  void Delete(int Index) { RemoveAt(Index, cnRemoved); }
  // Removes the first equal item; returns its former index, or -1.
  int Remove(const T& Item) {
    int Index = IndexOf(Item);
    if (Index >= 0) RemoveAt(Index, cnRemoved);
    return Index;
  }
  // Takes the first equal item out (notifying cnExtracted); returns it, or T{} when absent.
  T Extract(const T& Item) {
    int Index = IndexOf(Item);
    if (Index < 0) return T{};
    return RemoveAt(Index, cnExtracted);
  }
  // Removes every item, first to last.
  void Clear() {
    std::vector<T> Old;
    Old.swap(FItems);
    for (const T& Item : Old) Notify(Item, cnRemoved);
  }
  int IndexOf(const T& Item) const {
    auto It = std::find(FItems.begin(), FItems.end(), Item);
    return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
  }
  bool Contains(const T& Item) const { return IndexOf(Item) >= 0; }
  void Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
  }
  // Moves an item to NewIndex (no notification: nothing enters or leaves).
  void Move(int CurIndex, int NewIndex) {
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    T Item = std::move(FItems[static_cast<size_t>(CurIndex)]);
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, std::move(Item));
  }
  template <class Less = std::less<T>>
  void Sort(Less Compare = Less()) {
    std::stable_sort(FItems.begin(), FItems.end(), Compare);
  }
  const std::vector<T>& ToVector() const { return FItems; }

  const_iterator begin() const { return FItems.begin(); }
  const_iterator end() const { return FItems.end(); }

  TCollectionNotifyEvent<T> OnNotify;

 protected:
  virtual void Notify(const T& Item, TCollectionNotification Action) {
    if (OnNotify) OnNotify(this, Item, Action);
  }

 private:
  void CheckIndex(int Index) const {
    if (Index < 0 || Index >= GetCount()) RaiseListIndexError(Index);
  }
  T RemoveAt(int Index, TCollectionNotification Action) {
    CheckIndex(Index);
    T Item = std::move(FItems[static_cast<size_t>(Index)]);
    FItems.erase(FItems.begin() + Index);
    Notify(Item, Action);
    return Item;
  }

  std::vector<T> FItems;
};

// A list that owns its objects: removing or clearing frees them, Extract hands ownership back.
// Items are handed out as plain pointers; notifications carry the pointer (for cnRemoved the
// object is freed right after the notification).
template <class T>
class TObjectList : public TObject {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;
    explicit const_iterator(typename std::vector<std::unique_ptr<T>>::const_iterator It) : FIt(It) {}
    T* operator*() const { return FIt->get(); }
    const_iterator& operator++() { ++FIt; return *this; }
    const_iterator operator++(int) { auto Old = *this; ++FIt; return Old; }
    bool operator==(const const_iterator& O) const { return FIt == O.FIt; }
   private:
    typename std::vector<std::unique_ptr<T>>::const_iterator FIt;
  };

  TObjectList() = default;
  TObjectList(const TObjectList&) = delete;
  TObjectList& operator=(const TObjectList&) = delete;
  ~TObjectList() override { Clear(); }

  int GetCount() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  T* GetItems(int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)].get();
  }
  T* operator[](int Index) const { return GetItems(Index); }
  T* First() const { return GetItems(0); }
  T* Last() const { return GetItems(GetCount() - 1); }

  // Takes ownership; returns the index.
  int Add(std::unique_ptr<T> Item) {
    FItems.push_back(std::move(Item));
    Notify(FItems.back().get(), cnAdded);
    return GetCount() - 1;
  }
  int Add(T* Item) { return Add(std::unique_ptr<T>(Item)); }
  void Insert(int Index, std::unique_ptr<T> Item) {
    if (Index < 0 || Index > GetCount()) RaiseListIndexError(Index);
    auto It = FItems.insert(FItems.begin() + Index, std::move(Item));
    Notify(It->get(), cnAdded);
  }
  // Frees the item.
  void Delete(int Index) { RemoveAt(Index, cnRemoved); }
  // Frees the item; returns its former index, or -1.
  int Remove(const T* Item) {
    int Index = IndexOf(Item);
    if (Index >= 0) RemoveAt(Index, cnRemoved);
    return Index;
  }
  // Takes the item out without freeing it; nullptr when absent.
  std::unique_ptr<T> Extract(const T* Item) {
    int Index = IndexOf(Item);
    if (Index < 0) return nullptr;
    return RemoveAt(Index, cnExtracted);
  }
  std::unique_ptr<T> ExtractAt(int Index) { return RemoveAt(Index, cnExtracted); }
  // Frees every item, first to last.
  void Clear() {
    std::vector<std::unique_ptr<T>> Old;
    Old.swap(FItems);
    for (auto& Item : Old) {
      Notify(Item.get(), cnRemoved);
      Item.reset();
    }
  }
  int IndexOf(const T* Item) const {
    for (size_t I = 0; I < FItems.size(); ++I)
      if (FItems[I].get() == Item) return static_cast<int>(I);
    return -1;
  }
  bool Contains(const T* Item) const { return IndexOf(Item) >= 0; }
  void Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
  }
  void Move(int CurIndex, int NewIndex) {
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    auto Item = std::move(FItems[static_cast<size_t>(CurIndex)]);
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, std::move(Item));
  }

  const_iterator begin() const { return const_iterator(FItems.begin()); }
  const_iterator end() const { return const_iterator(FItems.end()); }

  TCollectionNotifyEvent<T*> OnNotify;

 protected:
  virtual void Notify(T* Item, TCollectionNotification Action) {
    if (OnNotify) OnNotify(this, Item, Action);
  }

 private:
  void CheckIndex(int Index) const {
    if (Index < 0 || Index >= GetCount()) RaiseListIndexError(Index);
  }
  std::unique_ptr<T> RemoveAt(int Index, TCollectionNotification Action) {
    CheckIndex(Index);
    std::unique_ptr<T> Item = std::move(FItems[static_cast<size_t>(Index)]);
    FItems.erase(FItems.begin() + Index);
    Notify(Item.get(), Action);
    return Item;
  }

  std::vector<std::unique_ptr<T>> FItems;
};

// A list shared between threads. LockList gives the list with the lock held (re-entrant for
// the holding thread) until UnlockList; the other members lock for their own duration.
// Duplicates are accepted.
template <class T>
class TThreadList {
 public:
  TList<T>& LockList() {
    FLock.lock();
    return FList;
  }
  void UnlockList() { FLock.unlock(); }

  void Add(const T& Item) {
    std::lock_guard<std::recursive_mutex> Guard(FLock);
    FList.Add(Item);
  }
  void Remove(const T& Item) {
    std::lock_guard<std::recursive_mutex> Guard(FLock);
    FList.Remove(Item);
  }
  void Clear() {
    std::lock_guard<std::recursive_mutex> Guard(FLock);
    FList.Clear();
  }
  int GetCount() {
    std::lock_guard<std::recursive_mutex> Guard(FLock);
    return FList.GetCount();
  }
  // A copy of the items, taken under the lock.
  std::vector<T> Snapshot() {
    std::lock_guard<std::recursive_mutex> Guard(FLock);
    return FList.ToVector();
  }

 private:
  std::recursive_mutex FLock;
  TList<T> FList;
};

}  // namespace ov
