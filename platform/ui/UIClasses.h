#pragma once
// Registration of the control classes for streaming, and cloning a control by streaming it.

#include "platform/ui/Controls.h"

namespace ov {

// Registers every class of this folder with the class registry. This library's initialiser
// (INIT in its CMakeLists.txt): every program that links ov_ui calls it before main, so
// streams and clones find the control classes by name from the start. Idempotent.
void RegisterUIClasses();

// A copy of Source made the way a form designer would: Source (with its stored properties and
// stored children, e.g. its animations) is written into a memory stream and read into a new
// instance of its own class, created with AOwner and placed under AParent before reading.
// Events are not streamed, so the copy has none. Owned by AOwner (by the caller when nullptr).
TControl* CloneControl(TControl* Source, TComponent* AOwner, TFmxObject* AParent);

}  // namespace ov
