#pragma once
// The filter property's value: a list of filter element references and the CSS filter
// functions (blur, drop-shadow, grayscale, sepia, saturate, hue-rotate, invert, opacity,
// brightness, contrast), and the pixel work of those functions on a filter image (in sRGB).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Colors.h"
#include "platform/core/Types.h"

namespace ov {

struct TFilterImage;
class TSVGFilter;

struct TSVGFilterFunction {
  enum TKind {
    ffBlur, ffDropShadow, ffGrayscale, ffSepia, ffSaturate, ffHueRotate, ffInvert, ffOpacity, ffBrightness, ffContrast
  };
  TKind Kind = ffBlur;
  // The amount (1 = 100 %), the angle in degrees, or the blur's deviation in user units.
  float Amount = 0;
  // drop-shadow's offset in user units and its colour (currentColor when not given).
  float Dx = 0, Dy = 0;
  TAlphaColor Color = 0;
  bool CurrentColor = true;
};

// One entry of the list: a filter element by id (Filter is filled in by the caller when it
// resolves the id), or a function.
struct TSVGFilterItem {
  std::string Id;
  TSVGFilter* Filter = nullptr;
  bool IsFunction = false;
  TSVGFilterFunction Function;
};

// The items of a filter value; nullopt for "none", an empty text or one that does not parse
// (the property then does nothing). Lengths take px, mm, cm, in, pt, pc or no unit.
std::optional<std::vector<TSVGFilterItem>> SVGParseFilterList(std::string_view Text);

// How far a function spreads the content, in user units (blur and shadow), for its region.
float SVGFilterFunctionReach(const TSVGFilterFunction& F);

// Applies F to Image (premultiplied sRGB); lengths map to pixels by Sx and Sy. CurrentColor is
// the element's colour for a drop-shadow without one.
void SVGApplyFilterFunction(TFilterImage& Image, const TSVGFilterFunction& F, float Sx, float Sy,
                            TAlphaColor CurrentColor);

}  // namespace ov
