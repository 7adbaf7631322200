#pragma once
// String-keyed hash tables: key exchange with string lists, unique names, key and object
// iterators. The document's id table, its CSS rule table and each rule's property values are
// instances of these.

#include <memory>
#include <string>

#include "collections/CommonInterfaces.h"
#include "collections/Dictionary.h"
#include "platform/core/Strings.h"

namespace ov {

namespace detail {
// Writes Text into the streamed string property "Text" of Dest; false when Dest has none.
bool AssignTextProperty(TPersistent* Dest, const std::string& Text);
}  // namespace detail

template <typename TValue>
class TOvStringHashTable : public TOvHashTable<std::string, TValue> {
  using Base = TOvHashTable<std::string, TValue>;
  OV_CLASS(TOvStringHashTable, Base)

 public:
  using Base::Base;
  using Base::Assign;
  using Base::AssignTo;

  // Walks the occupied slots; Value reads what the iterator answers from a slot.
  template <typename TInterface, typename TResult, typename Value>
  class TSlotIterator final : public TInterface {
   public:
    explicit TSlotIterator(const TOvStringHashTable* Table) : FTable(Table) {}

    // Off an occupied slot (before the first NextElement, or past the end) it answers the
    // default value rather than reading outside the slots.
    TResult CurrentElement() const override {
      const auto& items = FTable->FItems;
      if (FIndex < 0 || FIndex >= static_cast<int>(items.size()) || items[FIndex].HashCode == -1) return TResult{};
      return Value{}(items[FIndex]);
    }
    int GetCount() const override { return FTable->GetCount(); }
    int get_Count() const override { return GetCount(); }
    bool HasMoreElements() const override { return FElementCount < FTable->GetCount(); }
    TResult NextElement() override {
      const auto& items = FTable->FItems;
      const int size = static_cast<int>(items.size());
      do ++FIndex;
      while (FIndex < size && items[FIndex].HashCode == -1);
      if (FIndex >= size) {
        FIndex = size;
        return TResult{};
      }
      ++FElementCount;
      return Value{}(items[FIndex]);
    }
    void Reset() override {
      FIndex = -1;
      FElementCount = 0;
    }

   private:
    const TOvStringHashTable* FTable;
    int FIndex = -1;
    int FElementCount = 0;
  };

  struct ReadKey {
    std::string operator()(const typename Base::TItem& Item) const { return Item.Key; }
  };
  using TStringIterator = TSlotIterator<IStringIterator, std::string, ReadKey>;

  // From a string list: one key per line with the default value, inside one update (which
  // ends even when a duplicate line raises "Duplicates not allowed").
  void Assign(const TStrings& Source) {
    this->BeginUpdate();
    try {
      this->Clear();
      for (int i = 0; i < Source.GetCount(); ++i) this->Add(Source.GetStrings(i), TValue{});
    } catch (...) {
      this->EndUpdate();
      throw;
    }
    this->EndUpdate();
  }

  // Into a string list: one line per key, in key order.
  virtual void AssignTo(TStrings& Dest) const {
    Dest.BeginUpdate();
    try {
      Dest.Clear();
      for (const auto& item : *this) Dest.Add(item.Key);
    } catch (...) {
      Dest.EndUpdate();
      throw;
    }
    Dest.EndUpdate();
  }

  // Into any object with a streamed string property "Text": the keys as lines of text.
  void AssignTo(TPersistent* Dest) const override {
    TStringList keys;
    AssignTo(keys);
    if (!detail::AssignTextProperty(Dest, keys.GetText())) Base::AssignTo(Dest);
  }

  // aName when free; otherwise aName with Append added, then numbered "(1)", "(2)", ...
  // Each numbered try cuts at the first Append, keeping the space an earlier try put before it,
  // so the gap before Append grows by one space per try.
  std::string GetUniqueName(const std::string& aName, const std::string& Append) const {
    std::string result = aName;
    int counter = 0;
    while (this->ContainsKey(result)) {
      const size_t p = Append.empty() ? std::string::npos : result.find(Append);
      if (p == std::string::npos) {
        result += " " + Append;
      } else {
        ++counter;
        result = result.substr(0, p) + " " + Append + " (" + std::to_string(counter) + ")";
      }
    }
    return result;
  }

  // A new iterator over the keys.
  std::shared_ptr<IStringIterator> Indices() const { return std::make_shared<TStringIterator>(this); }
};

// Values are objects (T derives from TObject); the table does not own them.
template <typename T>
class TOvStringObjectHashTable : public TOvStringHashTable<T*> {
  using Base = TOvStringHashTable<T*>;
  OV_CLASS(TOvStringObjectHashTable, Base)

 public:
  using Base::Base;
  using Base::Assign;
  using Base::AssignTo;

  struct ReadObject {
    TObject* operator()(const typename Base::TItem& Item) const { return Item.Value; }
  };
  using TObjectIterator = typename Base::template TSlotIterator<IObjectIterator, TObject*, ReadObject>;

  // From a string list: each line with the object beside it. An object that is not a T raises
  // EInvalidCast; the update ends in all cases.
  void Assign(const TStrings& Source) {
    this->BeginUpdate();
    try {
      this->Clear();
      for (int i = 0; i < Source.GetCount(); ++i) this->Add(Source.GetStrings(i), As<T>(Source.GetObjects(i)));
    } catch (...) {
      this->EndUpdate();
      throw;
    }
    this->EndUpdate();
  }

  // Into a string list: each key with its value as the line's object.
  void AssignTo(TStrings& Dest) const override {
    Dest.BeginUpdate();
    try {
      Dest.Clear();
      for (const auto& item : *this) Dest.AddObject(item.Key, item.Value);
    } catch (...) {
      Dest.EndUpdate();
      throw;
    }
    Dest.EndUpdate();
  }

  // A new iterator over the values.
  std::shared_ptr<IObjectIterator> Elements() const { return std::make_shared<TObjectIterator>(this); }
};

}  // namespace ov
