#pragma once
// Registration of the instrument classes for streaming and for creating them by name
// (ovsvg instrument, cloning), and the list of them.
//
// A family adds its classes with one line in InstrumentClasses.cpp (explicit, because a
// static registrar in a static library is dropped by the linker when nothing names it).

#include <vector>

#include "platform/core/Object.h"

namespace ov {

// Registers every instrument class (and the UI classes and platform services they stand on)
// with the class registry; idempotent, cheap after the first call.
void RegisterInstrumentClasses();

// The registered instrument classes, in registration order.
const std::vector<TClass>& InstrumentClasses();

// Adds AClass to the class registry and to InstrumentClasses() (for classes defined outside
// the library, such as test instruments). Adding it twice keeps one entry.
void RegisterInstrumentClass(TClass AClass);

}  // namespace ov
