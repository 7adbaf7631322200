#pragma once
// Open-addressing dictionary and the hash table built on it.
//
// The slot array has a power-of-two length and is probed linearly; the load never exceeds
// three quarters, and removal shifts later entries of a probe chain back instead of leaving
// tombstones. Iteration runs in slot order, which the key hash (lookup3 over UTF-16, see
// Lookup3.h) makes reproducible: the CSS cascade and the text form of style rules rely on it.
//
// References handed out (GetItems, KeyByIndex, iteration) stay valid until the next change of
// the table; the operations themselves accept arguments that refer into the table.

#include <cstdint>
#include <functional>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "collections/Lookup3.h"
#include "platform/core/Events.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Lists.h"
#include "platform/core/Object.h"
#include "platform/core/Streaming.h"

namespace ov {

// Equality and hash of keys.
template <typename T>
class IEqualityComparer {
 public:
  virtual ~IEqualityComparer() = default;
  virtual bool Equals(const T& Left, const T& Right) const = 0;
  virtual int32_t GetHashCode(const T& Value) const = 0;
};

// Ordinal, case-sensitive equality; strings hash with lookup3 over their UTF-16 code units,
// seed 0.
template <typename T>
class TDefaultEqualityComparer final : public IEqualityComparer<T> {
 public:
  bool Equals(const T& Left, const T& Right) const override { return Left == Right; }
  int32_t GetHashCode(const T& Value) const override {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return static_cast<int32_t>(HashLittleUtf8AsUtf16(std::string_view(Value)));
    } else {
      return static_cast<int32_t>(std::hash<T>{}(Value));
    }
  }
};

template <typename T>
using TEqualityComparerRef = std::shared_ptr<const IEqualityComparer<T>>;

template <typename T>
TEqualityComparerRef<T> DefaultEqualityComparer() {
  static const TEqualityComparerRef<T> comparer = std::make_shared<TDefaultEqualityComparer<T>>();
  return comparer;
}

template <typename T>
class TOvEnumerable : public TPersistent {
  OV_CLASS(TOvEnumerable, TPersistent)

 public:
  std::unique_ptr<TEnumerator<T>> GetEnumerator() const { return DoGetEnumerator(); }

  virtual std::vector<T> ToArray() const {
    std::vector<T> result;
    result.reserve(10);
    for (auto e = GetEnumerator(); e->MoveNext();) result.push_back(e->GetCurrent());
    result.shrink_to_fit();
    return result;
  }

 protected:
  virtual std::unique_ptr<TEnumerator<T>> DoGetEnumerator() const = 0;

  // For views whose length is known in advance.
  std::vector<T> ToArrayImpl(int Count) const {
    std::vector<T> result;
    result.reserve(static_cast<size_t>(Count));
    for (auto e = GetEnumerator(); e->MoveNext();) result.push_back(e->GetCurrent());
    return result;
  }
};

template <typename TKey, typename TValue>
class TOvDictionary : public TOvEnumerable<TPair<TKey, TValue>> {
  using Inherited = TOvEnumerable<TPair<TKey, TValue>>;
  OV_CLASS(TOvDictionary, Inherited)

 public:
  using TPairType = TPair<TKey, TValue>;
  using TComparer = TEqualityComparerRef<TKey>;

  struct TItem {
    int32_t HashCode = -1;  // -1: empty slot
    TKey Key{};
    TValue Value{};
  };
  using TItemArray = std::vector<TItem>;

  // ---- enumerators and views; they read the live slot array -------------------------------

  template <typename T, typename Read>
  class TSlotEnumerator : public TEnumerator<T> {
   public:
    explicit TSlotEnumerator(const TOvDictionary* Dictionary) : FDictionary(Dictionary) {}
    bool MoveNext() override {
      const auto& items = FDictionary->FItems;
      while (FIndex < static_cast<int>(items.size()) - 1) {
        ++FIndex;
        if (items[FIndex].HashCode != -1) return true;
      }
      FIndex = static_cast<int>(items.size());
      return false;
    }
    // Before MoveNext or past the end there is no current item: the default value.
    T GetCurrent() const override {
      const auto& items = FDictionary->FItems;
      if (FIndex < 0 || FIndex >= static_cast<int>(items.size())) return T{};
      return Read{}(items[FIndex]);
    }

   protected:
    const TOvDictionary* FDictionary;
    int FIndex = -1;
  };

  struct ReadKey {
    const TKey& operator()(const TItem& Item) const { return Item.Key; }
  };
  struct ReadValue {
    const TValue& operator()(const TItem& Item) const { return Item.Value; }
  };
  struct ReadPair {
    TPairType operator()(const TItem& Item) const { return TPairType(Item.Key, Item.Value); }
  };
  using TKeyEnumerator = TSlotEnumerator<TKey, ReadKey>;
  using TValueEnumerator = TSlotEnumerator<TValue, ReadValue>;
  using TPairEnumerator = TSlotEnumerator<TPairType, ReadPair>;

  // Range-for over the occupied slots, yielding the slot itself (Key, Value).
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TItem;
    using difference_type = std::ptrdiff_t;
    using pointer = const TItem*;
    using reference = const TItem&;

    const_iterator() = default;
    const_iterator(const TItem* Slot, const TItem* End) : FSlot(Slot), FEnd(End) { Skip(); }
    reference operator*() const { return *FSlot; }
    pointer operator->() const { return FSlot; }
    const_iterator& operator++() {
      ++FSlot;
      Skip();
      return *this;
    }
    const_iterator operator++(int) {
      auto old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator& Other) const { return FSlot == Other.FSlot; }

   private:
    void Skip() {
      while (FSlot != FEnd && FSlot->HashCode == -1) ++FSlot;
    }
    const TItem* FSlot = nullptr;
    const TItem* FEnd = nullptr;
  };

  template <typename T, typename Enum, typename Read>
  class TView : public TOvEnumerable<T> {
   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = std::remove_cvref_t<T>;
      using difference_type = std::ptrdiff_t;
      iterator() = default;
      explicit iterator(const_iterator It) : FIt(It) {}
      decltype(auto) operator*() const { return Read{}(*FIt); }
      iterator& operator++() {
        ++FIt;
        return *this;
      }
      iterator operator++(int) {
        auto old = *this;
        ++FIt;
        return old;
      }
      bool operator==(const iterator& Other) const { return FIt == Other.FIt; }

     private:
      const_iterator FIt;
    };

    explicit TView(const TOvDictionary* Dictionary) : FDictionary(Dictionary) {}
    int GetCount() const { return FDictionary->FCount; }
    std::vector<T> ToArray() const override { return this->ToArrayImpl(GetCount()); }
    iterator begin() const { return iterator(FDictionary->begin()); }
    iterator end() const { return iterator(FDictionary->end()); }

   protected:
    std::unique_ptr<TEnumerator<T>> DoGetEnumerator() const override {
      return std::make_unique<Enum>(FDictionary);
    }

   private:
    const TOvDictionary* FDictionary;
  };
  using TKeyCollection = TView<TKey, TKeyEnumerator, ReadKey>;
  using TValueCollection = TView<TValue, TValueEnumerator, ReadValue>;

  // ---- construction ---------------------------------------------------------------------------

  explicit TOvDictionary(int ACapacity = 0, TComparer AComparer = nullptr)
      : FComparer(AComparer ? std::move(AComparer) : DefaultEqualityComparer<TKey>()) {
    if (ACapacity < 0) throw EArgumentOutOfRangeException("Argument out of range");
    SetCapacity(ACapacity);
  }
  explicit TOvDictionary(TComparer AComparer) : TOvDictionary(0, std::move(AComparer)) {}

  // Later duplicates of the collection overwrite earlier ones.
  template <std::ranges::input_range R>
    requires requires(std::ranges::range_reference_t<R> p) {
      p.Key;
      p.Value;
    }
  explicit TOvDictionary(const R& Collection, TComparer AComparer = nullptr) : TOvDictionary(0, std::move(AComparer)) {
    for (const auto& pair : Collection) AddOrSetValue(pair.Key, pair.Value);
  }

  TOvDictionary(const TOvDictionary&) = delete;
  TOvDictionary& operator=(const TOvDictionary&) = delete;

  ~TOvDictionary() override { TOvDictionary::Clear(); }

  // ---- operations -----------------------------------------------------------------------------

  void Add(const TKey& Key, const TValue& Value) { Insert(TKey(Key), TValue(Value), false); }
  void AddOrSetValue(const TKey& Key, const TValue& Value) { Insert(TKey(Key), TValue(Value), true); }

  // The removed value, or the default value when the key is absent.
  TValue Remove(const TKey& Key) { return TakeOut(Key, Hash(Key), cnRemoved); }

  TPairType ExtractPair(const TKey& Key) {
    const int32_t hc = Hash(Key);
    if (FindSlot(Key, hc) < 0) return TPairType(Key, TValue{});
    TKey key = Key;  // Key may be the stored key itself, which the removal clears
    TValue value = TakeOut(key, hc, cnExtracted);
    return TPairType(std::move(key), std::move(value));
  }

  bool TryGetValue(const TKey& Key, TValue& Value) const {
    const int index = FindSlot(Key, Hash(Key));
    if (index < 0) {
      Value = TValue{};
      return false;
    }
    Value = FItems[index].Value;
    return true;
  }

  bool ContainsKey(const TKey& Key) const { return FindSlot(Key, Hash(Key)) >= 0; }

  bool ContainsValue(const TValue& Value) const {
    for (const TItem& item : *this)
      if (item.Value == Value) return true;
    return false;
  }

  virtual void Clear() {
    TItemArray old = std::move(FItems);
    FItems = TItemArray();
    FCount = 0;
    FGrowThreshold = 0;
    SlotsChanged();
    for (const TItem& item : old) {
      if (item.HashCode == -1) continue;
      NotifyKey(item.Key, cnRemoved);
      NotifyValue(item.Value, cnRemoved);
    }
  }

  void TrimExcess() { SetCapacity(FCount + 1); }

  std::vector<TPairType> ToArray() const override { return this->ToArrayImpl(FCount); }

  int GetCount() const { return FCount; }
  int GetCapacity() const { return static_cast<int>(FItems.size()); }

  // Raises "Argument out of range" below Count; otherwise 0 or the next power of two >= 4.
  void SetCapacity(int N) {
    if (N < FCount) throw EArgumentOutOfRangeException("Argument out of range");
    if (N == 0) {
      RebuildSlots(0);
      return;
    }
    if (N > (1 << 30)) throw EArgumentOutOfRangeException("Argument out of range");
    int capacity = 4;
    while (capacity < N) capacity <<= 1;
    RebuildSlots(capacity);
  }

  const TKeyCollection& Keys() const {
    if (!FKeyCollection) FKeyCollection = std::make_unique<TKeyCollection>(this);
    return *FKeyCollection;
  }
  const TValueCollection& Values() const {
    if (!FValueCollection) FValueCollection = std::make_unique<TValueCollection>(this);
    return *FValueCollection;
  }

  // Items[Key]: reading and replacing both require the key to be present.
  const TValue& GetItems(const TKey& Key) const {
    const int index = FindSlot(Key, Hash(Key));
    if (index < 0) throw EListError("Item not found");
    return FItems[index].Value;
  }
  void SetItems(const TKey& Key, const TValue& Value) {
    const int index = FindSlot(Key, Hash(Key));
    if (index < 0) throw EListError("Item not found");
    ReplaceInSlot(index, TValue(Value));
  }

  const TCollectionNotifyEvent<TKey>& GetOnKeyNotify() const { return FOnKeyNotify; }
  void SetOnKeyNotify(TCollectionNotifyEvent<TKey> Value) { FOnKeyNotify = std::move(Value); }
  const TCollectionNotifyEvent<TValue>& GetOnValueNotify() const { return FOnValueNotify; }
  void SetOnValueNotify(TCollectionNotifyEvent<TValue> Value) { FOnValueNotify = std::move(Value); }

  // From a dictionary of the same kind: Clear, then Add every pair in its slot order.
  void Assign(const TPersistent* Source) override {
    if (const auto* other = dynamic_cast<const TOvDictionary*>(Source)) {
      if (other == this) return;
      Clear();
      for (const TItem& item : *other) Add(item.Key, item.Value);
      return;
    }
    TPersistent::Assign(Source);
  }

  const_iterator begin() const { return const_iterator(FItems.data(), FItems.data() + FItems.size()); }
  const_iterator end() const {
    const TItem* last = FItems.data() + FItems.size();
    return const_iterator(last, last);
  }

 protected:
  // Sign bit cleared, plus one, sign bit cleared again: never -1, the empty marker.
  int32_t Hash(const TKey& Key) const {
    const uint32_t h = static_cast<uint32_t>(FComparer->GetHashCode(Key));
    return static_cast<int32_t>(((h & 0x7FFFFFFFu) + 1u) & 0x7FFFFFFFu);
  }

  // The slot of the key when present; otherwise the complement of the empty slot where it
  // would go (-1 with no slots at all: an insertion grows first).
  int FindSlot(const TKey& Key, int32_t HashCode) const {
    const int capacity = static_cast<int>(FItems.size());
    if (capacity == 0) return ~0;
    const int mask = capacity - 1;
    int i = HashCode & mask;
    for (;;) {
      const TItem& item = FItems[i];
      if (item.HashCode == -1) return ~i;
      if (item.HashCode == HashCode && FComparer->Equals(item.Key, Key)) return i;
      i = (i + 1) & mask;
    }
  }

  // Key and Value arrive as copies, so arguments that refer into the slots survive growth.
  void Insert(TKey Key, TValue Value, bool Replace) {
    if (FCount >= FGrowThreshold) Grow();  // before the duplicate test, as documented
    const int32_t hc = Hash(Key);
    const int index = FindSlot(Key, hc);
    if (index < 0)
      StoreInSlot(~index, hc, std::move(Key), std::move(Value));
    else if (Replace)
      ReplaceInSlot(index, std::move(Value));
    else
      throw EListError("Duplicates not allowed");
  }

  void Grow() {
    const int capacity = static_cast<int>(FItems.size());
    if (capacity >= (1 << 30)) throw EArgumentOutOfRangeException("Argument out of range");
    RebuildSlots(capacity == 0 ? 4 : capacity * 2);
  }

  // Reinserts every entry, in old slot order, without notifications.
  void RebuildSlots(int NewCapacity) {
    if (NewCapacity == static_cast<int>(FItems.size())) return;
    TItemArray rebuilt(static_cast<size_t>(NewCapacity));
    FGrowThreshold = NewCapacity / 2 + NewCapacity / 4;
    const int mask = NewCapacity - 1;
    for (TItem& item : FItems) {
      if (item.HashCode == -1) continue;
      int i = item.HashCode & mask;
      while (rebuilt[i].HashCode != -1) i = (i + 1) & mask;
      rebuilt[i] = std::move(item);
    }
    FItems = std::move(rebuilt);
    SlotsChanged();
  }

  virtual void StoreInSlot(int Index, int32_t HashCode, TKey Key, TValue Value) {
    TItem& item = FItems[Index];
    item.HashCode = HashCode;
    item.Key = std::move(Key);
    item.Value = std::move(Value);
    ++FCount;
    NotifyKey(item.Key, cnAdded);
    NotifyValue(item.Value, cnAdded);
  }

  virtual void ReplaceInSlot(int Index, TValue Value) {
    TValue old = std::exchange(FItems[Index].Value, std::move(Value));
    NotifyValue(old, cnRemoved);
    NotifyValue(FItems[Index].Value, cnAdded);
  }

  // Backward-shift deletion: entries later in the probe chain move into the gap unless their
  // home slot lies cyclically in (gap, i], so no tombstones are needed.
  virtual TValue TakeOut(const TKey& Key, int32_t HashCode, TCollectionNotification Notification) {
    const int index = FindSlot(Key, HashCode);
    if (index < 0) return TValue{};
    const int mask = static_cast<int>(FItems.size()) - 1;
    TKey removedKey = std::move(FItems[index].Key);
    TValue removedValue = std::move(FItems[index].Value);
    FItems[index].HashCode = -1;
    int gap = index;
    for (int i = (gap + 1) & mask; FItems[i].HashCode != -1; i = (i + 1) & mask) {
      const int home = FItems[i].HashCode & mask;
      const bool stays = (gap < home && home <= i) || (i < gap && gap < home) || (home <= i && i < gap);
      if (stays) continue;
      FItems[gap] = std::move(FItems[i]);
      FItems[i].HashCode = -1;
      gap = i;
    }
    FItems[gap] = TItem();
    --FCount;
    NotifyKey(removedKey, Notification);
    NotifyValue(removedValue, Notification);
    return removedValue;
  }

  virtual void NotifyKey(const TKey& Key, TCollectionNotification Action) {
    if (FOnKeyNotify) FOnKeyNotify(this, Key, Action);
  }
  virtual void NotifyValue(const TValue& Value, TCollectionNotification Action) {
    if (FOnValueNotify) FOnValueNotify(this, Value, Action);
  }

  // Called whenever the slot array is replaced (growth, trimming, clearing).
  virtual void SlotsChanged() {}

  std::unique_ptr<TEnumerator<TPairType>> DoGetEnumerator() const override {
    return std::make_unique<TPairEnumerator>(this);
  }

  int FCount = 0;
  TComparer FComparer;
  int FGrowThreshold = 0;
  TItemArray FItems;
  TCollectionNotifyEvent<TKey> FOnKeyNotify;
  TCollectionNotifyEvent<TValue> FOnValueNotify;
  mutable std::unique_ptr<TKeyCollection> FKeyCollection;
  mutable std::unique_ptr<TValueCollection> FValueCollection;
};

template <typename TKey, typename TValue>
class TOvHashTable : public TOvDictionary<TKey, TValue> {
  using Base = TOvDictionary<TKey, TValue>;
  OV_CLASS(TOvHashTable, Base)

 public:
  using Base::Base;
  using Base::ContainsKey;

  // No notification of any kind while the table dies.
  ~TOvHashTable() override {
    ++FUpdating;
    this->FOnKeyNotify = nullptr;
    this->FOnValueNotify = nullptr;
  }

  virtual void BeginUpdate() { ++FUpdating; }
  // The outermost EndUpdate fires OnChange once, even when nothing changed inside.
  virtual void EndUpdate() {
    if (FUpdating-- == 1) Changed();
  }
  int GetUpdating() const { return FUpdating; }

  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  bool Empty() const { return this->FCount == 0; }

  const TValue& Get(const TKey& Key) const { return this->GetItems(Key); }

  // The previous value (default when the key was absent), then add or replace.
  TValue Put(const TKey& Key, const TValue& Value) {
    TValue previous{};
    this->TryGetValue(Key, previous);
    this->AddOrSetValue(Key, Value);
    return previous;
  }

  // The default indexed property Item: read as Get, write adds or replaces.
  const TValue& GetItem(const TKey& Key) const { return Get(Key); }
  void SetItem(const TKey& Key, const TValue& Value) { this->AddOrSetValue(Key, Value); }

  bool ContainsKey(const TKey& Key, TValue& FoundItem) const { return this->TryGetValue(Key, FoundItem); }
  bool ContainsItem(const TValue& Value) const { return this->ContainsValue(Value); }

  // Value and key of the Index-th occupied slot in slot order.
  const TValue& ItemByIndex(int Index) const { return this->FItems[SlotOfPosition(Index)].Value; }
  const TKey& KeyByIndex(int Index) const { return this->FItems[SlotOfPosition(Index)].Key; }

  void Clear() override {
    BeginUpdate();
    try {
      Base::Clear();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }

 protected:
  virtual void Changed() {
    if (FUpdating <= 0 && FOnChange) FOnChange(this);
  }

  void StoreInSlot(int Index, int32_t HashCode, TKey Key, TValue Value) override {
    Base::StoreInSlot(Index, HashCode, std::move(Key), std::move(Value));
    Changed();
  }
  void ReplaceInSlot(int Index, TValue Value) override {
    Base::ReplaceInSlot(Index, std::move(Value));
    Changed();
  }
  TValue TakeOut(const TKey& Key, int32_t HashCode, TCollectionNotification Notification) override {
    if (this->FCount == 0) throw EGHashtableError("Table is empty");
    TValue result = Base::TakeOut(Key, HashCode, Notification);
    Changed();
    return result;
  }

  // Notifications during an update are dropped, not queued.
  void NotifyKey(const TKey& Key, TCollectionNotification Action) override {
    FCachedIndex = -1;
    if (FUpdating <= 0) Base::NotifyKey(Key, Action);
  }
  void NotifyValue(const TValue& Value, TCollectionNotification Action) override {
    if (FUpdating <= 0) Base::NotifyValue(Value, Action);
  }
  void SlotsChanged() override { FCachedIndex = -1; }

  // Old streams carry "LoadFactor", "HashType" and "Capacity"; they are read and dropped.
  void DefineProperties(TFiler& Filer) override {
    Base::DefineProperties(Filer);
    Filer.DefineProperty("LoadFactor", [](TReader& Reader) { (void)Reader.ReadFloat(); }, nullptr, false);
    Filer.DefineProperty("HashType", [](TReader& Reader) { (void)Reader.ReadInt64(); }, nullptr, false);
    Filer.DefineProperty("Capacity", [](TReader& Reader) { (void)Reader.ReadInt64(); }, nullptr, false);
  }

  TNotifyEvent FOnChange;
  int FUpdating = 0;
  mutable int FCachedIndex = -1;
  mutable int FCachedItemIndex = -1;

 private:
  int NextOccupied(int Slot) const {
    do ++Slot;
    while (this->FItems[Slot].HashCode == -1);
    return Slot;
  }
  int PreviousOccupied(int Slot) const {
    do --Slot;
    while (this->FItems[Slot].HashCode == -1);
    return Slot;
  }

  // Moves the cursor to position Index. Neighbouring positions cost one step, so walking the
  // table by position in either direction is linear overall.
  int SlotOfPosition(int Index) const {
    if (Index < 0 || Index >= this->FCount)
      throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    if (FCachedIndex < 0 || Index < FCachedIndex - 1) {
      FCachedIndex = 0;
      FCachedItemIndex = NextOccupied(-1);
    }
    if (Index == FCachedIndex - 1) {
      FCachedItemIndex = PreviousOccupied(FCachedItemIndex);
      FCachedIndex = Index;
    }
    while (FCachedIndex < Index) {
      FCachedItemIndex = NextOccupied(FCachedItemIndex);
      ++FCachedIndex;
    }
    return FCachedItemIndex;
  }
};

}  // namespace ov
