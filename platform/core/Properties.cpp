/*
 * Answers two questions about published properties: whether the writer stores one, and how to read
 * or set it by name at run time. The accessors by name look the property up through the instance's
 * metaclass, check its kind or its accessor, then call the std::function held in TPropInfo. Need
 * and WrongKind turn a failed lookup or check into EPropertyError before an empty function could
 * be called.
 */
#include "platform/core/Properties.h"

#include "platform/core/StrUtils.h"
#include "platform/core/Strings.h"

namespace ov {

namespace {

bool IsOrdinalKind(TPropKind Kind) {
  return Kind == pkInteger || Kind == pkInt64 || Kind == pkBool || Kind == pkEnum || Kind == pkSet || Kind == pkColor;
}

// A null Instance also ends here as "does not exist", since GetPropInfo returns nullptr for it.
// The reference points into the metaclass's table, not into the instance.
const TPropInfo& Need(const TObject* Instance, std::string_view PropName) {
  const TPropInfo* P = GetPropInfo(Instance, PropName);
  if (P == nullptr) throw EPropertyError("Property " + std::string(PropName) + " does not exist");
  return *P;
}

[[noreturn]] void WrongKind(const TPropInfo& P, const char* What) {
  throw EPropertyError("Property " + P.Name + " is not " + What);
}

}  // namespace

int TEnumInfo::IndexOf(std::string_view Name) const {
  for (size_t I = 0; I < Names.size(); ++I)
    if (SameText(Names[I], Name)) return static_cast<int>(I);
  return -1;
}

// With three names, ordinal 1 gives the second name and ordinal 5 gives "5".
std::string TEnumInfo::NameOf(int64_t Ordinal) const {
  if (Ordinal >= 0 && Ordinal < static_cast<int64_t>(Names.size())) return Names[static_cast<size_t>(Ordinal)];
  return std::to_string(Ordinal);
}

bool TPropInfo::IsStreamed() const {
  switch (Kind) {
    case pkPersistent:
    case pkCollection:
      return static_cast<bool>(GetObject);
    case pkStrings:
      return static_cast<bool>(GetStringList);
    case pkComponent:
      return GetComponent && SetComponent;
    case pkFloat:
    case pkDateTime:
      return GetFloat && SetFloat;
    case pkString:
      return GetStr && SetStr;
    // The remaining kinds share the int64 accessors. A kind added to TPropKind without its own
    // case would be tested here as an ordinal.
    default:
      return GetOrd && SetOrd;
  }
}

bool TPropInfo::IsStored(const TObject& Instance) const {
  // This test comes first so that a stored rule cannot force out a property that has no setter,
  // and so that the getters called below are known to be set.
  if (NeverStored || !IsStreamed()) return false;
  if (StoredFunc) return StoredFunc(Instance);
  switch (Kind) {
    case pkFloat:
    case pkDateTime:
      // The comparison is exact, with no tolerance: a value differing from the default in its last
      // bit is stored.
      return !HasDefault || GetFloat(Instance) != FloatDefault;
    case pkString:
      return !HasDefault || GetStr(Instance) != StrDefault;
    case pkPersistent:
    case pkCollection:
      return GetObject(Instance) != nullptr;
    case pkStrings: {
      const TStrings* List = GetStringList(Instance);
      // A missing list and an empty one are both left out.
      return List != nullptr && List->GetCount() > 0;
    }
    case pkComponent:
      return GetComponent(Instance) != nullptr;
    default:
      return !HasDefault || GetOrd(Instance) != OrdDefault;
  }
}

const TPropInfo* GetPropInfo(const TObject* Instance, std::string_view PropName) {
  // ClassType() is virtual, so the search covers the properties of the object's actual class, not
  // just those of the pointer's type.
  return Instance ? Instance->ClassType().FindProperty(PropName) : nullptr;
}

bool IsPublishedProp(const TObject* Instance, std::string_view PropName) {
  return GetPropInfo(Instance, PropName) != nullptr;
}

int64_t GetOrdProp(const TObject* Instance, std::string_view PropName) {
  const TPropInfo& P = Need(Instance, PropName);
  if (!IsOrdinalKind(P.Kind) || !P.GetOrd) WrongKind(P, "an ordinal property");
  return P.GetOrd(*Instance);
}

void SetOrdProp(TObject* Instance, std::string_view PropName, int64_t Value) {
  const TPropInfo& P = Need(Instance, PropName);
  if (!IsOrdinalKind(P.Kind) || !P.SetOrd) WrongKind(P, "a writable ordinal property");
  P.SetOrd(*Instance, Value);
}

double GetFloatProp(const TObject* Instance, std::string_view PropName) {
  const TPropInfo& P = Need(Instance, PropName);
  if (P.GetFloat) return P.GetFloat(*Instance);
  // Any ordinal kind can be read as a number, including bool, enum, set bits and colour, while
  // SetFloatProp takes only the two integer kinds.
  if (IsOrdinalKind(P.Kind) && P.GetOrd) return static_cast<double>(P.GetOrd(*Instance));
  WrongKind(P, "a numeric property");
}

void SetFloatProp(TObject* Instance, std::string_view PropName, double Value) {
  const TPropInfo& P = Need(Instance, PropName);
  if (P.SetFloat) return P.SetFloat(*Instance, Value);
  // The cast drops the fraction toward zero: 2.9 sets 2 and -2.9 sets -2.
  if ((P.Kind == pkInteger || P.Kind == pkInt64) && P.SetOrd)
    return P.SetOrd(*Instance, static_cast<int64_t>(Value));
  WrongKind(P, "a writable numeric property");
}

std::string GetStrProp(const TObject* Instance, std::string_view PropName) {
  const TPropInfo& P = Need(Instance, PropName);
  if (!P.GetStr) WrongKind(P, "a string property");
  return P.GetStr(*Instance);
}

void SetStrProp(TObject* Instance, std::string_view PropName, const std::string& Value) {
  const TPropInfo& P = Need(Instance, PropName);
  if (!P.SetStr) WrongKind(P, "a writable string property");
  P.SetStr(*Instance, Value);
}

std::string GetEnumProp(const TObject* Instance, std::string_view PropName) {
  const TPropInfo& P = Need(Instance, PropName);
  if (P.Kind != pkEnum && P.Kind != pkBool) WrongKind(P, "an enumeration property");
  int64_t V = P.GetOrd(*Instance);
  if (P.Kind == pkBool) return V ? "True" : "False";
  return P.EnumType->NameOf(V);
}

void SetEnumProp(TObject* Instance, std::string_view PropName, std::string_view Value) {
  const TPropInfo& P = Need(Instance, PropName);
  if ((P.Kind != pkEnum && P.Kind != pkBool) || !P.SetOrd) WrongKind(P, "a writable enumeration property");
  // -1 stands for no match in both branches, so one check below rejects unknown names before the
  // setter is reached. For an enumeration the position in Names is itself the ordinal passed on.
  int Index = -1;
  if (P.Kind == pkBool)
    Index = SameText(Value, "True") ? 1 : SameText(Value, "False") ? 0 : -1;
  else
    Index = P.EnumType->IndexOf(Value);
  if (Index < 0) throw EPropertyError("'" + std::string(Value) + "' is not a valid value of property " + P.Name);
  P.SetOrd(*Instance, Index);
}

TPersistent* GetObjectProp(const TObject* Instance, std::string_view PropName) {
  const TPropInfo& P = Need(Instance, PropName);
  // Nested objects and collections both fill GetObject and pass; string lists have their own
  // accessor and are refused here.
  if (!P.GetObject) WrongKind(P, "an object property");
  return P.GetObject(*Instance);
}

}  // namespace ov
