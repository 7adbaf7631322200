#pragma once
// The decoration shapes an instrument can show in its decoration element: one path each, drawn
// in a 100 x 100 box with the origin at its top-left corner. Each shape is its own small SVG
// file (instruments/decorations/<value>.svg, its first <path id="shape"> holds the data),
// compiled into the library; the circular gauge has larger variants of three of them
// (instruments/decorations/gauge/<value>.svg, centred on (50, 50), reaching about 30 units
// beyond the box).

#include <cstdint>
#include <string>

#include "platform/core/Properties.h"

namespace ov {

enum TDecoration : uint8_t {
  dcNone, dcCustom, dcStar, dcModern, dcDragon, dcAnchor, dcWheel, dcPlane, dcPlaneTop, dcJet, dcCar,
  dcSimpleBoat, dcGlobe, dcFuelTank, dcBolt, dcBiohazard, dcWifi, dcCloudy, dcSunny, dcStormy, dcRainy,
  dcSnowy, dcPartlyCloudy, dcWinter, dcSpring, dcSummer, dcAutumn,
};
OV_ENUM_INFO(TDecoration, "dcNone", "dcCustom", "dcStar", "dcModern", "dcDragon", "dcAnchor", "dcWheel", "dcPlane",
             "dcPlaneTop", "dcJet", "dcCar", "dcSimpleBoat", "dcGlobe", "dcFuelTank", "dcBolt", "dcBiohazard",
             "dcWifi", "dcCloudy", "dcSunny", "dcStormy", "dcRainy", "dcSnowy", "dcPartlyCloudy", "dcWinter",
             "dcSpring", "dcSummer", "dcAutumn")
inline constexpr int DecorationCount = 27;

// The value's name ("dcStar").
std::string DecorationName(TDecoration Value);

// The path data of the value's built-in shape; empty for dcNone and dcCustom. Read once from
// the compiled-in shape file; a value whose file is missing answers empty too.
const std::string& DecorationShape(TDecoration Value);

// The circular gauge's variant of the shape (dcStar, dcModern, dcGlobe); for every other value
// the base shape.
const std::string& GaugeDecorationShape(TDecoration Value);
// Whether the gauge has a variant of its own for the value.
bool HasGaugeDecorationShape(TDecoration Value);

// The resource names the shapes are compiled in under ("Decorations/dcStar",
// "Decorations/gauge/dcStar").
std::string DecorationResourceName(TDecoration Value);
std::string GaugeDecorationResourceName(TDecoration Value);

// Makes the compiled-in decoration shapes known as program resources (idempotent; the instrument
// base calls it itself). Defined in the generated resource table; each family's templates come
// with the family's own library.
void RegisterInstrumentResources();

}  // namespace ov
