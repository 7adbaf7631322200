#pragma once
// The two stand-alone clocks: TOvClock, an analog wall clock (hour, minute and second hands
// turned about the knob over a numeral ring, a two-tone bevelled frame and a glass cover), and
// TOvDigitalClock, a four-digit seven-segment display on a 12-hour dial with an AM/PM
// indicator. Both show Time (a TDateTime; the date and the milliseconds are ignored, the digital
// clock also ignores the seconds). The group holding the hands, or the digits, is the active
// element, so a ticking clock redraws only that group.
//
// Each clock has a header and a library of its own; this header includes both.

#include "instruments/OvClock.h"
#include "instruments/OvDigitalClock.h"
