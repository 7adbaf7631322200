#pragma once
// Scope guards of the core: an update bracket, a silenced change event and a value set for a
// scope, each undone when the scope ends, normally or by an exception. (The canvas guards live
// beside TCanvas.)

#include <utility>

namespace ov {

// Opens an update bracket for the lifetime of the guard and closes it when the scope ends, also
// by an exception. Works for anything with BeginUpdate/EndUpdate (brackets, string lists,
// gradient points, style bags, records); a null target does nothing.
template <class T>
class TUpdateGuard {
 public:
  explicit TUpdateGuard(T* Target) : FTarget(Target) {
    if (FTarget) FTarget->BeginUpdate();
  }
  explicit TUpdateGuard(T& Target) : TUpdateGuard(&Target) {}
  ~TUpdateGuard() {
    if (FTarget) FTarget->EndUpdate();
  }
  TUpdateGuard(const TUpdateGuard&) = delete;
  TUpdateGuard& operator=(const TUpdateGuard&) = delete;

 private:
  T* FTarget;
};
template <class T>
TUpdateGuard(T*) -> TUpdateGuard<T>;
template <class T>
TUpdateGuard(T&) -> TUpdateGuard<T>;

// Silences a change event for a scope: the handler is taken out at construction and put back
// when the scope ends, also by an exception. For edits that must not report (a value set from
// what the owner already knows).
template <class E>
class TChangeEventSilencer {
 public:
  explicit TChangeEventSilencer(E& Event) : FEvent(Event), FSaved(std::move(Event)) { FEvent = nullptr; }
  ~TChangeEventSilencer() { FEvent = std::move(FSaved); }
  TChangeEventSilencer(const TChangeEventSilencer&) = delete;
  TChangeEventSilencer& operator=(const TChangeEventSilencer&) = delete;

 private:
  E& FEvent;
  E FSaved;
};

// Gives Variable a value for a scope and puts the old one back when the scope ends, also by an
// exception: re-entrancy flags (realigning, laying out) and temporarily changed fields.
template <class T>
class TScopedValue {
 public:
  TScopedValue(T& Variable, T Value) : FVariable(Variable), FSaved(std::move(Variable)) { FVariable = std::move(Value); }
  ~TScopedValue() { FVariable = std::move(FSaved); }
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;

 private:
  T& FVariable;
  T FSaved;
};

}  // namespace ov
