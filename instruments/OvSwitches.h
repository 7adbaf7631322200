#pragma once
// The two rotary switches over CircularGaugeSVG: TOvRotarySwitch (Off/On on a quarter arc) and
// TOvRotaryDial (0 to 10 on a 270-degree arc). Neither shows hands, knob cap or glass: the
// template's three hands are freed and its KnobSwitch lever, which lies in the Hands group
// (the active element), is shown and turned instead. A mouse release sets the value to the
// major tick nearest to the pointer's angle about the control's centre; there is no dragging.
//
// Each switch has a header and a library of its own; this header includes both.

#include "instruments/OvRotarySwitch.h"
#include "instruments/OvRotaryDial.h"
