#pragma once
// Published properties: a small reflection layer. Each class lists the properties it streams
// (name, kind, getter, setter, declared default, stored rule) in a static PublishProperties:
//
//   static void PublishProperties(TPropertyBuilder<TGauge>& B) {
//     B.Float("Value", &TGauge::GetValue, &TGauge::SetValue, 0.0)
//      .Enum("Kind", &TGauge::GetKind, &TGauge::SetKind, gkRound)      // names via GetEnumInfo
//      .Color("FrameColor", &TGauge::GetFrameColor, &TGauge::SetFrameColor)  // no default: always stored
//      .Object("Font", &TGauge::GetFont)                               // written as Font.Size, ...
//      .Strings("Labels", &TGauge::GetLabels).Stored(&TGauge::IsLabelsStored)
//      .Integer("Red", [](const TGauge& g) { return g.GetPart(0); },   // indexed: capture the index
//               [](TGauge& g, int v) { g.SetPart(0, v); }, 0);
//   }
//
// Getters take the object as const (member functions must be const); Object/Strings/Collection
// getters hand out the owned sub-object, which is read in place. A property without a setter is
// visible to the run-time lookups below but never streamed. Inherited properties come first.
// Enumerations name their values once, next to the enum, in namespace ov:
//
//   enum TGaugeKind : uint8_t { gkRound, gkLinear };
//   OV_ENUM_INFO(TGaugeKind, "gkRound", "gkLinear")

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/core/Set.h"

namespace ov {

class TStrings;
class TCollection;

// Raised by the run-time property access functions for an unknown or mistyped property.
class EPropertyError : public Exception {
 public:
  using Exception::Exception;
};

enum TPropKind : uint8_t {
  pkInteger,     // int32
  pkInt64,       // int64
  pkFloat,       // float or double, streamed as double
  pkBool,
  pkString,      // UTF-8
  pkEnum,        // streamed by identifier name
  pkSet,         // TSet<E>, streamed as the list of member names
  pkColor,       // TAlphaColor (uint32 ARGB)
  pkDateTime,    // TDateTime (days since 1899-12-30)
  pkPersistent,  // nested TPersistent, streamed as dotted names (Font.Size)
  pkStrings,     // TStrings, streamed as a list of strings
  pkCollection,  // TCollection, streamed as a collection of items with properties
  pkComponent,   // reference to another component, streamed by name, fixed up after loading
};

// The names of an enumeration's values, in ordinal order (values are 0 .. Count-1).
struct TEnumInfo {
  std::string TypeName;
  std::vector<std::string> Names;

  int Count() const { return static_cast<int>(Names.size()); }
  // Case-insensitive; -1 when absent.
  int IndexOf(std::string_view Name) const;
  // The name of an ordinal; its decimal text when out of range.
  std::string NameOf(int64_t Ordinal) const;
};

// Declares GetEnumInfo(Enum) for an enumeration; place it in the enum's namespace.
#define OV_ENUM_INFO(Enum, ...)                                      \
  inline const ::ov::TEnumInfo& GetEnumInfo(Enum) {                  \
    static const ::ov::TEnumInfo FInfo{#Enum, {__VA_ARGS__}};        \
    return FInfo;                                                    \
  }

// One published property. Which accessors are set depends on Kind:
//   GetOrd/SetOrd     pkInteger, pkInt64, pkBool, pkEnum, pkSet (the set's bits), pkColor
//   GetFloat/SetFloat pkFloat, pkDateTime
//   GetStr/SetStr     pkString
//   GetObject         pkPersistent, pkCollection
//   GetStringList     pkStrings
//   GetComponent/SetComponent pkComponent
struct TPropInfo {
  std::string Name;
  TPropKind Kind = pkInteger;
  const TEnumInfo* EnumType = nullptr;  // pkEnum, pkSet

  std::function<int64_t(const TObject&)> GetOrd;
  std::function<void(TObject&, int64_t)> SetOrd;
  std::function<double(const TObject&)> GetFloat;
  std::function<void(TObject&, double)> SetFloat;
  std::function<std::string(const TObject&)> GetStr;
  std::function<void(TObject&, const std::string&)> SetStr;
  std::function<TPersistent*(const TObject&)> GetObject;
  std::function<TStrings*(const TObject&)> GetStringList;
  std::function<TComponent*(const TObject&)> GetComponent;
  std::function<void(TObject&, TComponent*)> SetComponent;

  // Declared default; a property without one is always stored.
  bool HasDefault = false;
  int64_t OrdDefault = 0;
  double FloatDefault = 0;
  std::string StrDefault;
  // The class's own stored rule; replaces the default comparison when set.
  std::function<bool(const TObject&)> StoredFunc;
  bool NeverStored = false;

  // Streamed at all: value kinds need a setter; object kinds are read in place.
  bool IsStreamed() const;
  // Whether the writer writes this property of Instance.
  bool IsStored(const TObject& Instance) const;
};

namespace detail {
template <class T>
struct TSetTraits;
template <class E, unsigned N>
struct TSetTraits<TSet<E, N>> {
  using Enum = E;
};
}  // namespace detail

template <class C>
class TPropertyBuilder {
 public:
  explicit TPropertyBuilder(std::vector<TPropInfo>& Props) : FProps(Props) {}

  // --- values ----------------------------------------------------------------------------
  template <class G, class S = std::nullptr_t>
  TPropertyBuilder& Integer(std::string Name, G Get, S Set = nullptr) { return Ord(std::move(Name), pkInteger, Get, Set); }
  template <class G, class S>
  TPropertyBuilder& Integer(std::string Name, G Get, S Set, int32_t ADefault) { return Ord(std::move(Name), pkInteger, Get, Set).Default(int64_t{ADefault}); }
  template <class G, class S = std::nullptr_t>
  TPropertyBuilder& Int64(std::string Name, G Get, S Set = nullptr) { return Ord(std::move(Name), pkInt64, Get, Set); }
  template <class G, class S>
  TPropertyBuilder& Int64(std::string Name, G Get, S Set, int64_t ADefault) { return Ord(std::move(Name), pkInt64, Get, Set).Default(ADefault); }
  template <class G, class S = std::nullptr_t>
  TPropertyBuilder& Bool(std::string Name, G Get, S Set = nullptr) { return Ord(std::move(Name), pkBool, Get, Set); }
  template <class G, class S>
  TPropertyBuilder& Bool(std::string Name, G Get, S Set, bool ADefault) { return Ord(std::move(Name), pkBool, Get, Set).Default(int64_t{ADefault ? 1 : 0}); }
  // TAlphaColor or any unsigned 32-bit colour value.
  template <class G, class S = std::nullptr_t>
  TPropertyBuilder& Color(std::string Name, G Get, S Set = nullptr) { return Ord(std::move(Name), pkColor, Get, Set); }
  template <class G, class S>
  TPropertyBuilder& Color(std::string Name, G Get, S Set, uint32_t ADefault) { return Ord(std::move(Name), pkColor, Get, Set).Default(int64_t{ADefault}); }

  template <class G, class S = std::nullptr_t>
  TPropertyBuilder& Float(std::string Name, G Get, S Set = nullptr) { return Flt(std::move(Name), pkFloat, Get, Set); }
  template <class G, class S>
  TPropertyBuilder& Float(std::string Name, G Get, S Set, double ADefault) { return Flt(std::move(Name), pkFloat, Get, Set).Default(ADefault); }
  template <class G, class S = std::nullptr_t>
  TPropertyBuilder& DateTime(std::string Name, G Get, S Set = nullptr) { return Flt(std::move(Name), pkDateTime, Get, Set); }
  template <class G, class S>
  TPropertyBuilder& DateTime(std::string Name, G Get, S Set, double ADefault) { return Flt(std::move(Name), pkDateTime, Get, Set).Default(ADefault); }

  template <class G, class S = std::nullptr_t>
  TPropertyBuilder& String(std::string Name, G Get, S Set = nullptr) {
    TPropInfo& P = Add(std::move(Name), pkString);
    P.GetStr = [Get](const TObject& O) { return std::string(std::invoke(Get, static_cast<const C&>(O))); };
    if constexpr (!std::is_null_pointer_v<S>)
      P.SetStr = [Set](TObject& O, const std::string& V) { std::invoke(Set, static_cast<C&>(O), V); };
    return *this;
  }
  template <class G, class S>
  TPropertyBuilder& String(std::string Name, G Get, S Set, std::string ADefault) { return String(std::move(Name), Get, Set).Default(std::move(ADefault)); }

  // Enumerations: the names come from GetEnumInfo(E) (see OV_ENUM_INFO) or are given.
  template <class G, class S = std::nullptr_t>
  TPropertyBuilder& Enum(std::string Name, G Get, S Set = nullptr) {
    using E = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
    return Enum(std::move(Name), Get, Set, GetEnumInfo(E{}), false, E{});
  }
  template <class G, class S, class E>
    requires std::is_enum_v<E>
  TPropertyBuilder& Enum(std::string Name, G Get, S Set, E ADefault) {
    return Enum(std::move(Name), Get, Set, GetEnumInfo(E{}), true, ADefault);
  }
  template <class G, class S, class E>
  TPropertyBuilder& Enum(std::string Name, G Get, S Set, const TEnumInfo& Info, bool HasDefault, E ADefault) {
    using V = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
    Ord(std::move(Name), pkEnum, Get, Set);
    FProps.back().EnumType = &Info;
    if (HasDefault) Default(static_cast<int64_t>(static_cast<V>(ADefault)));
    return *this;
  }

  // Sets (TSet<E>): streamed as the names of their members.
  template <class G, class S = std::nullptr_t>
  TPropertyBuilder& Set(std::string Name, G Get, S Set = nullptr) { return SetImpl(std::move(Name), Get, Set, false, 0); }
  template <class G, class S, class TS>
    requires requires { typename detail::TSetTraits<TS>::Enum; }
  TPropertyBuilder& Set(std::string Name, G Get, S Set, TS ADefault) { return SetImpl(std::move(Name), Get, Set, true, ADefault.Bits()); }

  // --- objects ---------------------------------------------------------------------------
  // A nested persistent object owned by the instance (Font, Brush...).
  template <class G>
  TPropertyBuilder& Object(std::string Name, G Get) {
    TPropInfo& P = Add(std::move(Name), pkPersistent);
    P.GetObject = [Get](const TObject& O) -> TPersistent* { return std::invoke(Get, const_cast<C&>(static_cast<const C&>(O))); };
    return *this;
  }
  // A string list owned by the instance; stored when not empty unless a rule says otherwise.
  template <class G>
  TPropertyBuilder& Strings(std::string Name, G Get) {
    TPropInfo& P = Add(std::move(Name), pkStrings);
    P.GetStringList = [Get](const TObject& O) -> TStrings* { return std::invoke(Get, const_cast<C&>(static_cast<const C&>(O))); };
    return *this;
  }
  // A collection owned by the instance; always stored unless a rule says otherwise.
  template <class G>
  TPropertyBuilder& Collection(std::string Name, G Get) {
    TPropInfo& P = Add(std::move(Name), pkCollection);
    P.GetObject = [Get](const TObject& O) -> TPersistent* { return std::invoke(Get, const_cast<C&>(static_cast<const C&>(O))); };
    return *this;
  }
  // A reference to another component (not owned); stored when not nil.
  template <class G, class S>
  TPropertyBuilder& Component(std::string Name, G Get, S Set) {
    using T = std::remove_pointer_t<std::remove_cvref_t<std::invoke_result_t<G, const C&>>>;
    TPropInfo& P = Add(std::move(Name), pkComponent);
    P.GetComponent = [Get](const TObject& O) -> TComponent* { return std::invoke(Get, static_cast<const C&>(O)); };
    P.SetComponent = [Set](TObject& O, TComponent* V) { std::invoke(Set, static_cast<C&>(O), As<T>(V)); };
    return *this;
  }

  // --- modifiers of the property added last -------------------------------------------------
  // The class's own stored rule (a const member function or a callable taking const C&).
  template <class F>
  TPropertyBuilder& Stored(F Pred) {
    if constexpr (std::is_same_v<F, bool>) {
      FProps.back().NeverStored = !Pred;
    } else {
      FProps.back().StoredFunc = [Pred](const TObject& O) { return static_cast<bool>(std::invoke(Pred, static_cast<const C&>(O))); };
    }
    return *this;
  }
  TPropertyBuilder& Default(int64_t Value) {
    FProps.back().HasDefault = true;
    FProps.back().OrdDefault = Value;
    return *this;
  }
  TPropertyBuilder& Default(double Value) {
    FProps.back().HasDefault = true;
    FProps.back().FloatDefault = Value;
    return *this;
  }
  TPropertyBuilder& Default(std::string Value) {
    FProps.back().HasDefault = true;
    FProps.back().StrDefault = std::move(Value);
    return *this;
  }

 private:
  TPropInfo& Add(std::string Name, TPropKind Kind) {
    TPropInfo& P = FProps.emplace_back();
    P.Name = std::move(Name);
    P.Kind = Kind;
    return P;
  }
  template <class G, class S>
  TPropertyBuilder& Ord(std::string Name, TPropKind Kind, G Get, S Set) {
    using V = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
    TPropInfo& P = Add(std::move(Name), Kind);
    P.GetOrd = [Get](const TObject& O) { return static_cast<int64_t>(std::invoke(Get, static_cast<const C&>(O))); };
    if constexpr (!std::is_null_pointer_v<S>)
      P.SetOrd = [Set](TObject& O, int64_t V0) { std::invoke(Set, static_cast<C&>(O), static_cast<V>(V0)); };
    return *this;
  }
  template <class G, class S>
  TPropertyBuilder& Flt(std::string Name, TPropKind Kind, G Get, S Set) {
    using V = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
    TPropInfo& P = Add(std::move(Name), Kind);
    P.GetFloat = [Get](const TObject& O) { return static_cast<double>(std::invoke(Get, static_cast<const C&>(O))); };
    if constexpr (!std::is_null_pointer_v<S>)
      P.SetFloat = [Set](TObject& O, double V0) { std::invoke(Set, static_cast<C&>(O), static_cast<V>(V0)); };
    return *this;
  }
  template <class G, class S>
  TPropertyBuilder& SetImpl(std::string Name, G Get, S Set, bool HasDefault, uint64_t DefaultBits) {
    using TS = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
    using E = typename detail::TSetTraits<TS>::Enum;
    TPropInfo& P = Add(std::move(Name), pkSet);
    P.EnumType = &GetEnumInfo(E{});
    P.GetOrd = [Get](const TObject& O) { return static_cast<int64_t>(std::invoke(Get, static_cast<const C&>(O)).Bits()); };
    if constexpr (!std::is_null_pointer_v<S>)
      P.SetOrd = [Set](TObject& O, int64_t V0) { std::invoke(Set, static_cast<C&>(O), TS::FromBits(static_cast<uint64_t>(V0))); };
    if (HasDefault) Default(static_cast<int64_t>(DefaultBits));
    return *this;
  }

  std::vector<TPropInfo>& FProps;
};

// --- run-time access by name (case-insensitive). Unknown names, or a property of another
// kind, raise EPropertyError "Property <name> does not exist" / "Property <name> is not <kind>".
const TPropInfo* GetPropInfo(const TObject* Instance, std::string_view PropName);
bool IsPublishedProp(const TObject* Instance, std::string_view PropName);
// Ordinal kinds (integer, int64, bool, enum, set bits, colour).
int64_t GetOrdProp(const TObject* Instance, std::string_view PropName);
void SetOrdProp(TObject* Instance, std::string_view PropName, int64_t Value);
// Float kinds; integer kinds are converted.
double GetFloatProp(const TObject* Instance, std::string_view PropName);
void SetFloatProp(TObject* Instance, std::string_view PropName, double Value);
std::string GetStrProp(const TObject* Instance, std::string_view PropName);
void SetStrProp(TObject* Instance, std::string_view PropName, const std::string& Value);
// Enumerations by value name.
std::string GetEnumProp(const TObject* Instance, std::string_view PropName);
void SetEnumProp(TObject* Instance, std::string_view PropName, std::string_view Value);
TPersistent* GetObjectProp(const TObject* Instance, std::string_view PropName);

namespace detail {

template <class C>
constexpr TMetaClass::TCreateFunc CreateFuncFor() {
  if constexpr (std::is_abstract_v<C>) {
    return nullptr;
  } else if constexpr (std::is_constructible_v<C, TComponent*>) {
    return [](TComponent* AOwner) -> TObject* { return new C(AOwner); };
  } else if constexpr (std::is_default_constructible_v<C>) {
    return [](TComponent*) -> TObject* { return new C(); };
  } else {
    return nullptr;
  }
}

// Only a PublishProperties taking this very class's builder counts: an inherited one takes
// the base's builder and must not be run twice.
template <class C>
void PublishClass(std::vector<TPropInfo>& Props) {
  if constexpr (requires(TPropertyBuilder<C>& B) { C::PublishProperties(B); }) {
    TPropertyBuilder<C> B(Props);
    C::PublishProperties(B);
  } else {
    (void)Props;
  }
}

}  // namespace detail
}  // namespace ov
