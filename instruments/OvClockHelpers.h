#pragma once
// What the two stand-alone clocks share: colour arithmetic and flat fills.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Colors.h"
#include "svg/document/SVGGraphicElement.h"

namespace ov::clocks {

inline uint8_t Channel(double Value) { return uint8_t(std::clamp(std::nearbyint(Value), 0.0, 255.0)); }

// Red, green and blue moved by Delta, limited to 0..255; the alpha is kept.
inline TAlphaColor Offset(TAlphaColor C, int Delta) {
  return MakeColor(Channel(GetRed(C) + Delta), Channel(GetGreen(C) + Delta), Channel(GetBlue(C) + Delta), GetAlpha(C));
}

// A solid own fill of Color (the element's gradient reference, if any, is dropped).
inline void SetFlatFill(TSVGGraphicElement* Element, TAlphaColor Color) {
  Element->SetInherited(ipFill, false);
  TSVGBrush* Brush = Element->GetOwnBrush();
  Brush->SetURI(std::string());
  Brush->SetKind(bkSolid);
  Brush->SetColor(Color);
  Element->Reset();
}

}  // namespace ov::clocks
