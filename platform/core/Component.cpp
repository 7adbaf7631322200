/*
 * Implements the ownership tree of components and the item lists of collections. An owner destroys
 * its components, and components linked by FreeNotification learn of each other's death through
 * Notification with opRemove. Construction has two phases: the constructor only links the object
 * to its owner, and FinishConstruction later reports the insertion. Destruction first marks the
 * whole subtree, then drops links, leaves the owner and frees the children. Collections own their
 * items in a similar way: an item's destructor takes it out of the list, and changes made between
 * BeginUpdate and EndUpdate are reported once.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/Lists.h"
#include "platform/core/StrUtils.h"

namespace ov {

// "Led_1" passes; "1Led" and the empty string do not.
bool IsValidIdent(std::string_view Name) {
  // ASCII only, whatever the process locale says.
  auto Alpha = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
  auto Digit = [](char C) { return C >= '0' && C <= '9'; };
  if (Name.empty() || !Alpha(Name[0])) return false;
  return std::all_of(Name.begin() + 1, Name.end(), [&](char C) { return Alpha(C) || Digit(C); });
}

namespace {

// Removes the first match from the list without deleting the object; a value that is not there is
// no error, which the two-sided unlinking below relies on.
template <class T>
void EraseValue(std::vector<T*>& List, const T* Value) {
  auto It = std::find(List.begin(), List.end(), Value);
  if (It != List.end()) List.erase(It);
}

}  // namespace

// --- TComponent ----------------------------------------------------------------------------------

void FinishConstruction(TObject* Obj) {
  // Runs once the object is complete, so virtual calls reach the derived class. If anything here
  // throws, Obj is deleted and the exception passed on, so the caller must not use or free it
  // afterwards.
  try {
    Obj->AfterConstruction();
    // The flag is cleared before the notification, and InsertComponent clears it too, so a
    // component that changed owner during AfterConstruction is not announced twice.
    if (auto* C = dynamic_cast<TComponent*>(Obj); C && C->FInsertPending) {
      C->FInsertPending = false;
      if (C->FOwner) C->FOwner->Notification(C, opInsert);
    }
  } catch (...) {
    delete Obj;  // a component leaves its owner on the way out
    throw;
  }
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner == nullptr) return;
  // Only ownership here: the notification waits for FinishConstruction, since the derived
  // parts of this object do not exist yet.
  AOwner->FComponents.push_back(this);
  FOwner = AOwner;
  FInsertPending = true;
}

// A destroying delete receives the object while it is still whole, so notifications sent during
// the teardown still reach derived overrides. In return it has to call the destructor and release
// the memory itself.
void TComponent::operator delete(TComponent* Self, std::destroying_delete_t) {
  void* Memory = dynamic_cast<void*>(Self);  // the complete object, before it is gone
  // Marking comes first: from here on this object and everything it owns no longer forward
  // notifications to their children.
  Self->Destroying();
  Self->RemoveFreeNotifications();
  if (Self->FOwner) Self->FOwner->RemoveComponent(Self);
  Self->DestroyComponents();
  Self->~TComponent();
  ::operator delete(Memory);
}

// After the delete operator above these steps find nothing left to do. They matter for an object
// that dies another way, such as a local variable or one whose derived constructor threw; virtual
// calls then stop at TComponent's own versions.
TComponent::~TComponent() {
  Destroying();
  RemoveFreeNotifications();
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::RemoveFreeNotifications() {
  // Everyone who asked to hear about our death forgets us now.
  while (!FFreeNotifies.empty()) {
    TComponent* Other = FFreeNotifies.back();
    // Both sides of the link are cut before Other is told, so a handler that changes the lists
    // cannot meet this pair again. The loop reads the list afresh each time round.
    FFreeNotifies.pop_back();
    EraseValue(Other->FFreeNotifies, this);
    Other->Notification(this, opRemove);
  }
}

void TComponent::PublishProperties(TPropertyBuilder<TComponent>& B) {
  // The name travels in the component header, so the property itself is never written.
  B.String("Name", &TComponent::GetName, &TComponent::SetName).Stored(false);
  B.Int64("Tag", &TComponent::GetTag, &TComponent::SetTag, 0);
}

TComponent* TComponent::GetComponents(int Index) const {
  if (Index < 0 || Index >= GetComponentCount()) RaiseListIndexError(Index);
  return FComponents[static_cast<size_t>(Index)];
}

// Returns -1 without an owner; otherwise searches the owner's list, so the cost grows with its
// length.
int TComponent::GetComponentIndex() const {
  if (!FOwner) return -1;
  auto It = std::find(FOwner->FComponents.begin(), FOwner->FComponents.end(), this);
  return static_cast<int>(It - FOwner->FComponents.begin());
}

void TComponent::SetComponentIndex(int Value) {
  if (!FOwner) return;
  auto& List = FOwner->FComponents;
  int Count = static_cast<int>(List.size());
  // Out-of-range positions go to the nearest end: with 3 components, 7 becomes 2 and -1 becomes 0.
  Value = std::clamp(Value, 0, Count - 1);
  int Cur = GetComponentIndex();
  if (Cur == Value) return;
  // Value is the final position, counted after the removal. Moving A to 2 in A, B, C gives B, C
  // and then B, C, A.
  List.erase(List.begin() + Cur);
  List.insert(List.begin() + Value, this);
}

// Looks at direct children only. An empty name finds nothing, even though several components may
// be unnamed.
TComponent* TComponent::FindComponent(std::string_view AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* C : FComponents)
    if (SameText(C->FName, AName)) return C;
  return nullptr;
}

// An empty name is always accepted, and without an owner only the spelling is checked.
void TComponent::ValidateName(const std::string& NewName, const TComponent* NewOwner) const {
  if (NewName.empty()) return;
  if (!IsValidIdent(NewName)) throw EComponentError("'" + NewName + "' is not a valid component name");
  if (NewOwner) {
    TComponent* Other = NewOwner->FindComponent(NewName);
    // Finding itself is allowed, so a component can change just the case of its name, from "led1"
    // to "Led1".
    if (Other && Other != this) throw EComponentError("A component named " + NewName + " already exists");
  }
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner == this) return;
  // Walks up from this component to the root. A cycle of owners would make this walk, and the
  // recursive teardown, endless.
  for (TComponent* O = this; O; O = O->FOwner)
    if (O == AComponent) throw EComponentError("A component cannot own itself or one of its owners");
  // The last check that can reject the insertion runs before the old owner is touched, so a name
  // clash leaves the component where it was.
  AComponent->ValidateName(AComponent->FName, this);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  // The insertion is announced right below, so FinishConstruction must not do it again.
  AComponent->FInsertPending = false;
  Notification(AComponent, opInsert);
}

// Gives up ownership without deleting. The opRemove notification goes out while the component is
// still in the list and still has its owner.
void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner != this) return;
  if (!IsDestroying()) Notification(AComponent, opRemove);
  EraseValue(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    // Works from the newest component to the oldest. Each is detached before its delete, so its
    // own teardown does not call back into RemoveComponent.
    TComponent* C = FComponents.back();
    if (!IsDestroying()) Notification(C, opRemove);
    FComponents.pop_back();
    C->FOwner = nullptr;
    delete C;
  }
}

void TComponent::SetName(const std::string& NewName) {
  if (NewName == FName) return;
  ValidateName(NewName, FOwner);
  FName = NewName;
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  // The children are always told to pass the state on, so SetChildren reaches the whole subtree.
  FComponentState.Set(csDesigning, Value);
  if (SetChildren)
    for (TComponent* C : FComponents) C->SetDesigning(Value, true);
}

// The link is made in both lists, so whichever of the two dies first tells the other and leaves no
// stale pointer behind. Repeated calls add no second entry.
void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) return;
  FComponentState.Include(csFreeNotification);
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
      AComponent->FFreeNotifies.end()) {
    AComponent->FFreeNotifies.push_back(this);
    AComponent->FComponentState.Include(csFreeNotification);
  }
}

// Cuts both directions; the csFreeNotification state stays set.
void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr) return;
  EraseValue(FFreeNotifies, AComponent);
  EraseValue(AComponent->FFreeNotifies, this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // The entry is dropped even when this component is itself being destroyed; only the forwarding
  // to children stops then.
  if (Operation == opRemove && AComponent) EraseValue(FFreeNotifies, AComponent);
  if (IsDestroying()) return;
  // By index: a handler may add or remove components while we walk.
  for (size_t I = 0; I < FComponents.size(); ++I)
    if (FComponents[I] != AComponent) FComponents[I]->Notification(AComponent, Operation);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  (void)Root;
  // Walks by index for the same reason as Notification: Proc may change the list.
  for (size_t I = 0; I < FComponents.size(); ++I) Proc(FComponents[I]);
}

void TComponent::Destroying() {
  // An object already marked has marked its children too, so a second call ends here.
  if (IsDestroying()) return;
  FComponentState.Include(csDestroying);
  for (TComponent* C : FComponents) C->Destroying();
}

// --- TCollectionItem ------------------------------------------------------------------------------

TCollectionItem::~TCollectionItem() {
  // This is what shortens the list when an item is deleted; the loops that delete FItems.back()
  // depend on it.
  if (FCollection) FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
  if (Value == FCollection) return;
  // Leaves the old collection first, then joins the end of the new one and gets a new ID there. A
  // null Value only detaches.
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this, Value->GetCount());
}

int TCollectionItem::GetIndex() const {
  if (!FCollection) return -1;
  auto& Items = FCollection->FItems;
  return static_cast<int>(std::find(Items.begin(), Items.end(), this) - Items.begin());
}

void TCollectionItem::SetIndex(int Value) {
  if (!FCollection) return;
  auto& Items = FCollection->FItems;
  Value = std::clamp(Value, 0, static_cast<int>(Items.size()) - 1);
  int Cur = GetIndex();
  if (Cur == Value) return;
  Items.erase(Items.begin() + Cur);
  Items.insert(Items.begin() + Value, this);
  // A move shifts other items as well, so the change is reported for the whole collection.
  Changed(true);
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection) FCollection->Changed(AllItems ? nullptr : this);
}

// --- TCollection ---------------------------------------------------------------------------------

TCollection::TCollection(TClass ItemClass, TPersistent* AOwner) : FItemClass(ItemClass), FOwner(AOwner) {
  if (FItemClass == nullptr || !FItemClass->InheritsFrom(&TCollectionItem::StaticClass()))
    throw EConversionError("A collection needs a TCollectionItem class");
}

TCollection::~TCollection() {
  FUpdateCount = 1;  // no change notification while dying
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::GetItems(int Index) const {
  if (Index < 0 || Index >= GetCount()) RaiseListIndexError(Index);
  return FItems[static_cast<size_t>(Index)];
}

TCollectionItem* TCollection::Add() { return Insert(GetCount()); }

// Index may equal the count, which appends.
TCollectionItem* TCollection::Insert(int Index) {
  if (Index < 0 || Index > GetCount()) RaiseListIndexError(Index);
  // The smart pointer keeps the new object until the cast has succeeded, so a wrong class is freed
  // when RaiseInvalidCast throws.
  std::unique_ptr<TObject> Obj = FItemClass->Create();
  auto* Item = dynamic_cast<TCollectionItem*>(Obj.get());
  if (Item == nullptr) RaiseInvalidCast(Obj.get(), "TCollectionItem");
  Obj.release();
  InsertItem(Item, Index);
  return Item;
}

// The index check is left to GetItems, and the item's destructor does the unlinking.
void TCollection::Delete(int Index) { delete GetItems(Index); }

void TCollection::Clear() {
  if (FItems.empty()) return;
  // Clearing three items thus leads to one Update(nullptr) instead of three.
  TUpdateGuard update(this);
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* Item : FItems)
    if (Item->FID == ID) return Item;
  return nullptr;
}

void TCollection::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TCollection*>(Source);
  if (Other == nullptr) return TPersistent::Assign(Source);
  // Without this test the Clear below would empty the source before it is copied.
  if (Other == this) return;
  TUpdateGuard update(this);
  Clear();
  // Items are created from this collection's own item class and get new IDs; only their content
  // comes from the source.
  for (TCollectionItem* Item : Other->FItems) Add()->Assign(Item);
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

// Updates nest: after two BeginUpdate calls the first EndUpdate lowers the count to 1 and the
// second reports. The report comes even when nothing changed, and a surplus EndUpdate is ignored.
void TCollection::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) Update(nullptr);
}

// A null Item stands for the whole collection.
void TCollection::Update(TCollectionItem* Item) {
  if (OnUpdate) OnUpdate(this, Item);
}

void TCollection::Changed(TCollectionItem* Item) {
  // Inside an update the closing EndUpdate reports everything at once.
  if (FUpdateCount == 0) Update(Item);
}

// Does not check Index; callers pass one from 0 to the count. The item has its collection and ID
// before Notify, so a handler sees it in place.
void TCollection::InsertItem(TCollectionItem* Item, int Index) {
  FItems.insert(FItems.begin() + Index, Item);
  Item->FCollection = this;
  Item->FID = FNextID++;
  Notify(Item, true);
  Changed(nullptr);
}

// Notify comes while the item is still in the list, Changed once it is gone. The item is not
// deleted here.
void TCollection::RemoveItem(TCollectionItem* Item) {
  Notify(Item, false);
  EraseValue(FItems, Item);
  Item->FCollection = nullptr;
  Changed(nullptr);
}

}  // namespace ov
