#pragma once
// The object model: TObject with run-time class identity (a metaclass per class, with a
// virtual constructor and a table of published properties), TPersistent (Assign/AssignTo,
// DefineProperties), interfaces, and the BeginUpdate/EndUpdate bracket.
//
// Every class of the model declares itself with one line at the top of its body:
//
//   class TSVGRect : public TSVGShape {
//     OV_CLASS(TSVGRect, TSVGShape)
//    public:
//     static void PublishProperties(TPropertyBuilder<TSVGRect>& B);   // optional
//     ...
//   };
//
// OV_CLASS gives ClassName() == "TSVGRect", StaticClass()/ClassType() (the metaclass) and a
// factory: when the class is concrete and constructible from (TComponent* AOwner) or from
// nothing, ClassType().Create(...) makes "a new object of the same class".

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Guards.h"

namespace ov {

class TObject;
class TPersistent;
class TComponent;
class TFiler;
class TMetaClass;
struct TPropInfo;
template <class C>
class TPropertyBuilder;

// A class reference ("class of TObject"): the metaclass of a class, or nullptr.
using TClass = const TMetaClass*;

// The run-time description of one class: its name, its parent class, how to create an
// instance, and its published properties (its own after the inherited ones).
class TMetaClass {
 public:
  // Creates a bare instance (before AfterConstruction). AOwner is passed to components and
  // ignored by other classes.
  using TCreateFunc = TObject* (*)(TComponent* AOwner);
  // Fills the class's own property list; called once, on first use.
  using TPublishFunc = void (*)(std::vector<TPropInfo>& Props);

  TMetaClass(const char* AName, TClass AParent, TCreateFunc ACreate, TPublishFunc APublish);
  ~TMetaClass();
  TMetaClass(const TMetaClass&) = delete;
  TMetaClass& operator=(const TMetaClass&) = delete;

  const std::string& ClassName() const { return FName; }
  TClass ClassParent() const { return FParent; }
  // True when this class is AClass or derives from it.
  bool InheritsFrom(TClass AClass) const;
  // False for abstract classes and classes without a usable constructor.
  bool CanCreate() const { return FCreate != nullptr; }

  // A new instance with AfterConstruction already run. A component created with an owner is
  // owned by it; otherwise the caller owns the result. Raises EAbstractError when the class
  // cannot be created.
  TObject* Create(TComponent* AOwner) const;
  std::unique_ptr<TObject> Create() const;

  // Published properties: the inherited ones first, then the class's own, in declaration order.
  const std::vector<const TPropInfo*>& Properties() const;
  // Case-insensitive lookup, nullptr when absent.
  const TPropInfo* FindProperty(std::string_view Name) const;

 private:
  std::string FName;
  TClass FParent;
  TCreateFunc FCreate;
  TPublishFunc FPublish;
  mutable std::once_flag FPublished;
  mutable std::vector<TPropInfo> FOwnProps;
  mutable std::vector<const TPropInfo*> FAllProps;
};

namespace detail {
// The factory of a class, or nullptr when it is abstract or has no usable constructor.
template <class C>
constexpr TMetaClass::TCreateFunc CreateFuncFor();
template <class C>
void PublishClass(std::vector<TPropInfo>& Props);
}  // namespace detail

// Declares the class identity; put it first in the class body (it ends in "private:", the
// default access of a class, so the members that follow need their own access label).
#define OV_CLASS(Name, Parent)                                                                  \
 public:                                                                                       \
  static const ::ov::TMetaClass& StaticClass() {                                               \
    static const ::ov::TMetaClass FMeta(#Name, &Parent::StaticClass(),                         \
                                        ::ov::detail::CreateFuncFor<Name>(),                   \
                                        ::ov::detail::PublishClass<Name>);                     \
    return FMeta;                                                                              \
  }                                                                                            \
  const ::ov::TMetaClass& ClassType() const override { return StaticClass(); }                 \
                                                                                               \
 private:

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  virtual ~TObject() = default;

  static const TMetaClass& StaticClass();
  virtual const TMetaClass& ClassType() const { return StaticClass(); }
  // The documented class name ("TSVGRect").
  virtual const std::string& ClassName() const { return ClassType().ClassName(); }
  bool InheritsFrom(TClass AClass) const { return ClassType().InheritsFrom(AClass); }
  template <class T>
  bool Is() const { return dynamic_cast<const T*>(this) != nullptr; }
  // Checked casts: raise EInvalidCast when the object is not a T.
  template <class T>
  T& As();
  template <class T>
  const T& As() const;

  // Runs once the most-derived constructor has finished (through TMetaClass::Create and
  // CreateComponent), before any streamed property is read.
  virtual void AfterConstruction() {}

  // A new object of the same class (see TMetaClass::Create).
  std::unique_ptr<TObject> NewInstance() const { return ClassType().Create(); }
};

// Ends the creation of Obj: runs AfterConstruction, then tells a component's owner about its
// new component. The factories (TMetaClass::Create, CreateComponent) call it; on an exception
// Obj is freed.
void FinishConstruction(TObject* Obj);

[[noreturn]] void RaiseInvalidCast(const TObject* Obj, const char* TargetName);

namespace detail {
template <class T>
const char* CastTargetName() {
  if constexpr (requires { T::StaticClass(); })
    return T::StaticClass().ClassName().c_str();
  else
    return typeid(T).name();
}
}  // namespace detail
// For methods a class must override: raises EAbstractError "Abstract method Class.Method called".
[[noreturn]] void AbstractError(const TObject* Obj, const char* Method);

template <class T>
T& TObject::As() {
  if (auto* p = dynamic_cast<T*>(this)) return *p;
  RaiseInvalidCast(this, detail::CastTargetName<T>());
}
template <class T>
const T& TObject::As() const {
  if (auto* p = dynamic_cast<const T*>(this)) return *p;
  RaiseInvalidCast(this, detail::CastTargetName<T>());
}

// Free forms that accept nullptr: Is() is false for it, As() passes it through (like "nil as T").
template <class T>
bool Is(const TObject* Obj) { return dynamic_cast<const T*>(Obj) != nullptr; }
template <class T>
T* As(TObject* Obj) {
  if (Obj == nullptr) return nullptr;
  if (auto* p = dynamic_cast<T*>(Obj)) return p;
  RaiseInvalidCast(Obj, detail::CastTargetName<T>());
}
template <class T>
const T* As(const TObject* Obj) {
  if (Obj == nullptr) return nullptr;
  if (auto* p = dynamic_cast<const T*>(Obj)) return p;
  RaiseInvalidCast(Obj, detail::CastTargetName<T>());
}

class TPersistent : public TObject {
  OV_CLASS(TPersistent, TObject)

 public:
  // Copies Source into this object. The base form hands over to Source->AssignTo(this); a
  // class that can take Source overrides Assign and calls the inherited one for other sources.
  virtual void Assign(const TPersistent* Source);
  // Copies this object into Dest. The base form raises EConversionError
  // "Cannot assign a <this class> to a <Dest class>".
  virtual void AssignTo(TPersistent* Dest) const;
  // Declares extra streamed values (TFiler::DefineProperty); the base declares none.
  virtual void DefineProperties(TFiler& Filer);
  virtual TPersistent* GetOwner() const { return nullptr; }

 protected:
  // Raises "Cannot assign a <Source class or nil> to a <this class>".
  [[noreturn]] void AssignError(const TPersistent* Source) const;
};

// Interfaces are abstract classes, held through std::shared_ptr and queried with dynamic_cast.
class IInterface {
 public:
  virtual ~IInterface() = default;
};

// A reference-counted object implementing interfaces: create it with std::make_shared.
class TInterfacedObject : public TObject, public IInterface, public std::enable_shared_from_this<TInterfacedObject> {
  OV_CLASS(TInterfacedObject, TObject)
};

// "Does this object implement I?": the interface pointer, or nullptr.
template <class I>
I* Supports(TObject* Obj) { return dynamic_cast<I*>(Obj); }
template <class I, class U>
std::shared_ptr<I> Supports(const std::shared_ptr<U>& Obj) { return std::dynamic_pointer_cast<I>(Obj); }

// The BeginUpdate/EndUpdate bracket. Brackets nest; the EndUpdate that closes the outermost one
// calls DoEndUpdate. The streaming reader opens a bracket around the properties it applies to
// any object that has one.
class TUpdateBracket {
 public:
  virtual ~TUpdateBracket() = default;
  virtual void BeginUpdate();
  // An EndUpdate without a matching BeginUpdate does nothing.
  virtual void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }
  int GetUpdateCount() const { return FUpdateCount; }

 protected:
  // Runs when the outermost bracket opens / closes.
  virtual void DoBeginUpdate() {}
  virtual void DoEndUpdate() {}

 private:
  int FUpdateCount = 0;
};


}  // namespace ov

// The property builder and the definitions of the detail:: templates above.
#include "platform/core/Properties.h"
