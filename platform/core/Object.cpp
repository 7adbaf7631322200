/*
 * Runs the object model's metaclasses, the default Assign protocol and the counting behind update
 * brackets. A metaclass builds its property table on first use from its parent's table and its own
 * entries, and FindProperty searches the result. Assign hands over to the source's AssignTo, which
 * ends in the target's AssignError unless an override on either side takes the copy.
 */
#include "platform/core/Object.h"

#include "platform/core/StrUtils.h"

namespace ov {

TMetaClass::TMetaClass(const char* AName, TClass AParent, TCreateFunc ACreate, TPublishFunc APublish)
    : FName(AName), FParent(AParent), FCreate(ACreate), FPublish(APublish) {}

TMetaClass::~TMetaClass() = default;

bool TMetaClass::InheritsFrom(TClass AClass) const {
  for (TClass C = this; C != nullptr; C = C->FParent)
    if (C == AClass) return true;
  return false;
}

TObject* TMetaClass::Create(TComponent* AOwner) const {
  if (FCreate == nullptr) throw EAbstractError("Cannot create an instance of abstract class " + FName);
  TObject* Result = FCreate(AOwner);
  FinishConstruction(Result);
  return Result;
}

std::unique_ptr<TObject> TMetaClass::Create() const { return std::unique_ptr<TObject>(Create(nullptr)); }

const std::vector<const TPropInfo*>& TMetaClass::Properties() const {
  // FOwnProps is filled completely before the loop below takes addresses of its elements, because
  // growing the vector later would move them.
  std::call_once(FPublished, [this] {
    if (FPublish) FPublish(FOwnProps);
    if (FParent) FAllProps = FParent->Properties();
    for (const TPropInfo& P : FOwnProps) {
      // A class may republish an inherited name (new default or stored rule): it replaces the
      // inherited entry in place, keeping the stream order.
      bool Replaced = false;
      for (const TPropInfo*& Q : FAllProps)
        if (SameText(Q->Name, P.Name)) {
          // Only this class's copy of the list changes. With inherited A, B and own B, D the
          // result is A, own B, D.
          Q = &P;
          Replaced = true;
          break;
        }
      if (!Replaced) FAllProps.push_back(&P);
    }
  });
  return FAllProps;
}

const TPropInfo* TMetaClass::FindProperty(std::string_view Name) const {
  for (const TPropInfo* P : Properties())
    if (SameText(P->Name, Name)) return P;
  return nullptr;
}

const TMetaClass& TObject::StaticClass() {
  static const TMetaClass FMeta("TObject", nullptr, [](TComponent*) -> TObject* { return new TObject(); }, nullptr);
  return FMeta;
}

void RaiseInvalidCast(const TObject* Obj, const char* TargetName) {
  throw EInvalidCast("Invalid class typecast: " + (Obj ? Obj->ClassName() : std::string("nil")) + " is not a " +
                     TargetName);
}

void AbstractError(const TObject* Obj, const char* Method) {
  throw EAbstractError("Abstract method " + (Obj ? Obj->ClassName() : std::string("TObject")) + "." + Method +
                       " called");
}

void TPersistent::Assign(const TPersistent* Source) {
  // AssignError does not return, so Source is non-null below.
  if (Source == nullptr) AssignError(nullptr);
  Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) const {
  if (Dest == nullptr) throw EConversionError("Cannot assign a " + ClassName() + " to a nil");
  Dest->AssignError(this);
}

void TPersistent::DefineProperties(TFiler& Filer) { (void)Filer; }

void TPersistent::AssignError(const TPersistent* Source) const {
  throw EConversionError("Cannot assign a " + (Source ? Source->ClassName() : std::string("nil")) + " to a " +
                         ClassName());
}

void TUpdateBracket::BeginUpdate() {
  // The count rises before the hook runs, so IsUpdating() is already true inside DoBeginUpdate.
  if (FUpdateCount++ == 0) DoBeginUpdate();
}

void TUpdateBracket::EndUpdate() {
  if (FUpdateCount == 0) return;
  // Nested calls Begin, Begin, End, End count 1, 2, 1, 0; DoEndUpdate runs at 0, when IsUpdating()
  // is already false.
  if (--FUpdateCount == 0) DoEndUpdate();
}

}  // namespace ov
