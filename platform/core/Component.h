#pragma once
// TComponent: an owner owns its components (in creation order) and frees them when it dies;
// names are unique per owner; free notification lets a component clear its references to
// another one that is being destroyed. Also TCollection/TCollectionItem, the streamed list of
// items with properties.
//
// Ownership: a component created with an owner belongs to that owner (a raw pointer handed out
// for convenience); deleting it yourself is allowed and removes it from its owner first. A
// component created without an owner belongs to whoever created it.
//
// Create components with CreateComponent (or through their metaclass): the owner hears about
// its new component (Notification opInsert) only once the most-derived constructor and
// AfterConstruction are done, never about a half-constructed object.
//
// Destruction: "delete" on a heap component first marks it (and its components) csDestroying,
// notifies everyone registered through FreeNotification, leaves its owner (which, with its
// other components, hears opRemove) and frees its owned components (last first), all while
// the object is still whole; only then do the destructors run. So a destructor finds its
// owned components gone and must not free them itself. (A component on the stack goes
// through the same steps from ~TComponent, after the derived destructors.)

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Set.h"

namespace ov {

enum TComponentState : uint8_t {
  csLoading,     // being streamed in, until Loaded
  csReading,     // its properties are being read
  csWriting,     // being streamed out
  csDestroying,  // its destructor has started
  csDesigning,   // shown in a designer
  csUpdating,
  csFreeNotification,
};
using TComponentStates = TSet<TComponentState>;

enum TOperation : uint8_t { opInsert, opRemove };

class TComponent;
using TGetChildProc = std::function<void(TComponent* Child)>;

class TComponent : public TPersistent {
  OV_CLASS(TComponent, TPersistent)

 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  // Runs the destruction steps that need the whole object before the destructors (see above).
  static void operator delete(TComponent* Self, std::destroying_delete_t);
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  static void PublishProperties(TPropertyBuilder<TComponent>& B);

  TComponent* GetOwner() const override { return FOwner; }

  // Owned components, in the order they were inserted.
  int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
  // Raises EListError "List index out of bounds (%d)" for a bad index.
  TComponent* GetComponents(int Index) const;
  const std::vector<TComponent*>& ComponentList() const { return FComponents; }
  // Position in the owner's list (-1 without an owner); setting it moves the component.
  int GetComponentIndex() const;
  void SetComponentIndex(int Value);
  // The owned component with this name (case-insensitive), or nullptr.
  TComponent* FindComponent(std::string_view AName) const;

  // Takes ownership of AComponent (which leaves its previous owner). Raises EComponentError
  // when the name is already used here.
  void InsertComponent(TComponent* AComponent);
  // Hands ownership of AComponent back to the caller.
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component, last first.
  void DestroyComponents();

  const std::string& GetName() const { return FName; }
  // Empty, or an identifier ([A-Za-z_][A-Za-z0-9_]*) unique among the owner's components
  // (case-insensitive); raises EComponentError otherwise.
  virtual void SetName(const std::string& NewName);
  intptr_t GetTag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }

  TComponentStates GetComponentState() const { return FComponentState; }
  bool IsLoading() const { return FComponentState.Contains(csLoading); }
  bool IsDestroying() const { return FComponentState.Contains(csDestroying); }
  bool IsDesigning() const { return FComponentState.Contains(csDesigning); }
  // Switches design mode, for the owned components too when SetChildren.
  void SetDesigning(bool Value, bool SetChildren = true);

  // AComponent will call Notification(AComponent, opRemove) on this component when it is
  // destroyed (and vice versa). Calling it twice is harmless.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);
  // Called on the owner when a component is inserted or removed, on every component that
  // asked for free notification when one dies. The base forgets a dying component's free
  // notification and passes the call on to the owned components (unless destroying).
  virtual void Notification(TComponent* AComponent, TOperation Operation);

  // Called once a stream has been read into this component and all references are fixed up.
  virtual void Loaded();

  // Streaming hooks. The children written after this component's properties: by default
  // every owned component. A reader creates those children owned by GetChildOwner() (this
  // component by default) and tells each its parent through SetParentComponent.
  virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
  virtual TComponent* GetChildOwner() { return this; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent* Value) { (void)Value; }
  virtual bool HasParent() const { return false; }

 protected:
  // Sets csDestroying here and in the owned components; the destructor calls it first, and a
  // derived destructor may call it earlier.
  virtual void Destroying();

 private:
  friend class TReader;
  friend class TFormTextReader;
  friend class TWriter;
  friend void FinishConstruction(TObject* Obj);
  void RemoveFreeNotifications();
  void SetState(TComponentState State, bool On) { FComponentState.Set(State, On); }
  void ValidateName(const std::string& NewName, const TComponent* NewOwner) const;
  void InsertInto(TComponent* NewOwner);
  void RemoveFromOwner(bool Notify);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  std::string FName;
  intptr_t FTag = 0;
  TComponentStates FComponentState;
  bool FInsertPending = false;  // the owner has not been told yet (still constructing)
};

// A valid component name: [A-Za-z_][A-Za-z0-9_]*.
bool IsValidIdent(std::string_view Name);

// Raised for invalid or duplicate component names.
class EComponentError : public Exception {
 public:
  using Exception::Exception;
};

// Creates a T with an owner, then runs AfterConstruction (after the most-derived constructor).
// The result is owned by AOwner, or by the caller when AOwner is nullptr.
template <class T, class... A>
T* CreateComponent(TComponent* AOwner, A&&... Args) {
  T* Result = new T(AOwner, std::forward<A>(Args)...);
  FinishConstruction(Result);
  return Result;
}

// The same without an owner, as a unique_ptr.
template <class T, class... A>
std::unique_ptr<T> MakeComponent(A&&... Args) {
  return std::unique_ptr<T>(CreateComponent<T>(nullptr, std::forward<A>(Args)...));
}

class TCollection;

// One item of a TCollection. Item classes need a default constructor (the collection creates
// them through their metaclass) and publish their properties like any persistent class.
class TCollectionItem : public TPersistent {
  OV_CLASS(TCollectionItem, TPersistent)

 public:
  TCollectionItem() = default;
  ~TCollectionItem() override;

  TCollection* GetCollection() const { return FCollection; }
  // Moves the item within its collection (or adds it to another one).
  void SetCollection(TCollection* Value);
  int GetIndex() const;
  void SetIndex(int Value);
  int GetID() const { return FID; }
  virtual std::string GetDisplayName() const { return ClassName(); }
  TPersistent* GetOwner() const override;

 protected:
  // Tells the collection that this item changed (AllItems: the whole collection).
  void Changed(bool AllItems);

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int FID = 0;
};

class TCollection : public TPersistent {
  OV_CLASS(TCollection, TPersistent)

 public:
  // ItemClass: TCollectionItem or a class derived from it, creatable by default construction.
  explicit TCollection(TClass ItemClass = &TCollectionItem::StaticClass(), TPersistent* AOwner = nullptr);
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  TClass GetItemClass() const { return FItemClass; }
  TPersistent* GetOwner() const override { return FOwner; }

  int GetCount() const { return static_cast<int>(FItems.size()); }
  // Raises EListError "List index out of bounds (%d)".
  TCollectionItem* GetItems(int Index) const;
  template <class T>
  T* Item(int Index) const { return &GetItems(Index)->template As<T>(); }

  // A new item of ItemClass at the end (Add) or at Index (Insert).
  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  TCollectionItem* FindItemID(int ID) const;

  // Copies the items (same item class: each new item Assigns from its source).
  void Assign(const TPersistent* Source) override;

  // Changes between BeginUpdate and EndUpdate call Update(nullptr) once, at the end.
  virtual void BeginUpdate();
  virtual void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }

  // Change notification: Item is the item that changed, nullptr for the whole collection.
  std::function<void(TCollection* Sender, TCollectionItem* Item)> OnUpdate;

 protected:
  // Called after a change (Item == nullptr: many items). The base calls OnUpdate.
  virtual void Update(TCollectionItem* Item);
  // Called after an item is added (Added) or before it is removed.
  virtual void Notify(TCollectionItem* Item, bool Added) { (void)Item; (void)Added; }

 private:
  friend class TCollectionItem;
  void Changed(TCollectionItem* Item);
  void InsertItem(TCollectionItem* Item, int Index);
  void RemoveItem(TCollectionItem* Item);

  TClass FItemClass;
  TPersistent* FOwner;
  std::vector<TCollectionItem*> FItems;  // owned
  int FNextID = 0;
  int FUpdateCount = 0;
};

}  // namespace ov
