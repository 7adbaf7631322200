#pragma once
// The registry of the instrument classes, for streaming and for creating them by name (ovsvg
// instrument, cloning), and the list of them.
//
// Each family is a library of its own whose initialiser registers its classes and its
// templates (see instruments/CMakeLists.txt), so a program's list holds exactly the families it
// links. The initialisers run before main; code that runs before main itself calls the
// family's function directly.

#include <vector>

#include "platform/core/Object.h"

namespace ov {

// The instrument base's initialiser: the UI classes and platform services the instruments
// stand on, and the decoration shapes. Idempotent; every family's initialiser calls it.
void RegisterInstrumentBase();

// Every family's initialiser, for programs that link all of them (ov_instruments, which
// defines it); idempotent, cheap after the first call.
void RegisterInstrumentClasses();

// The registered instrument classes, in registration order.
const std::vector<TClass>& InstrumentClasses();

// Adds AClass to the class registry and to InstrumentClasses() (a family's initialiser does it
// for its classes; also for classes defined elsewhere, such as test instruments). Adding it
// twice keeps one entry.
void RegisterInstrumentClass(TClass AClass);

}  // namespace ov
