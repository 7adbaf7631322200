/*
 * Adds instrument classes to the streaming registry and to a duplicate-free list, and runs the
 * shared set-up once before that list is handed out.
 */
#include "instruments/InstrumentClasses.h"

#include <algorithm>
#include <mutex>

#include "controls/OvPlatform.h"
#include "instruments/OvDecorations.h"
#include "platform/core/Streaming.h"
#include "platform/ui/UIClasses.h"

namespace ov {

namespace {

std::mutex& ListLock() {
  // Built on first use, so it is ready even for initialisers that run before main.
  static std::mutex Lock;
  return Lock;
}

std::vector<TClass>& ClassList() {
  static std::vector<TClass> List;
  return List;
}

}  // namespace

void RegisterInstrumentClass(TClass AClass) {
  if (!AClass) return;
  RegisterClass(AClass);
  std::lock_guard Guard(ListLock());
  std::vector<TClass>& List = ClassList();
  if (std::find(List.begin(), List.end(), AClass) == List.end()) List.push_back(AClass);
}

void RegisterInstrumentBase() {
  // The static's initialiser runs once, even with concurrent callers.
  static const bool Done = [] {
    RegisterUIClasses();
    InitializeOvPlatform();
    RegisterInstrumentResources();
    return true;
  }();
  (void)Done;
}

const std::vector<TClass>& InstrumentClasses() {
  RegisterInstrumentBase();
  return ClassList();
}

}  // namespace ov
