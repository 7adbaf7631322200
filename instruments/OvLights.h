#pragma once
// The signal lights: TOvTrafficLight (red, yellow and green lamps, any of them lit, each with a
// symbol of its own) and TOvCubeLight (one square lamp, on or off, for rows of indicators).
//
// Each light has a header and a library of its own; this header includes both.

#include "instruments/OvTrafficLight.h"
#include "instruments/OvCubeLight.h"
