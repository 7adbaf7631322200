#pragma once
// The batteries: level instruments whose charge is a group scaled vertically towards its own
// bottom edge. TOvBattery is an upright cell (template BatterySVG, the level group LevelGroup
// is also the active element); TOvBatteryModern is a flatter cell with a coloured liquid
// (Level, scaled) and a separate surface (LevelTop, a rect whose y follows the level), both
// inside the active element LevelGroup (template BatteryModernSVG).
//
// A template without its level element draws no level: the value is still kept and OnChange
// raised, nothing is scaled. A range without width (Max equal to Min) leaves the level where
// it was.
//
// Each battery has a header and a library of its own; this header includes both.

#include "instruments/OvBattery.h"
#include "instruments/OvBatteryModern.h"
