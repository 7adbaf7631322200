#pragma once
// Six circular gauge families over the shared CircularGaugeSVG template: each one is the
// circular gauge with its own defaults, its own selection of streamed properties and a few
// overrides.
//   TOvCircularSpeedometer  a speed on a 230 degree arc (0..120, ten major ticks)
//   TOvCircularBarometer    air pressure, 950..1050 hPa on a 270 degree arc; one hand
//   TOvCircularAltimeter    an altitude in feet: thin hand hundreds, big hand thousands, little
//                           hand tens of thousands (the scale angle is not used)
//   TOvCircularFuelGauge    a fill level from E to F on a 200 degree arc
//   TOvCircularClock        the time of day (hour, minute and second hands)
//   TOvAnalogCalendar       the date: one hand turning once a year over the months' labels,
//                           and a ring of one tick per day of the current month
//
// Base properties a family does not stream stay readable by name, but not writable, so a form
// or a clone never carries them (the clock's Value, the barometer's Hands...).
//
// Each family has a header and a library of its own; this header includes them all.

#include "instruments/OvCircularSpeedometer.h"
#include "instruments/OvCircularBarometer.h"
#include "instruments/OvCircularAltimeter.h"
#include "instruments/OvCircularFuelGauge.h"
#include "instruments/OvCircularClock.h"
#include "instruments/OvAnalogCalendar.h"
