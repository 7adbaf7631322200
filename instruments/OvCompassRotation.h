#pragma once
// What a compass turns to show its heading. Both compasses use it, each in a library of its own,
// so it lies with the instrument base.

#include <cstdint>

#include "platform/core/Properties.h"

namespace ov {

enum TCompassMovablePart : uint8_t { cmpNeedle, cmpFace, cmpFaceNRose };
OV_ENUM_INFO(TCompassMovablePart, "cmpNeedle", "cmpFace", "cmpFaceNRose")

}  // namespace ov
