#pragma once
// A font request: family, size in device-independent pixels (not points) and style.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/Brushes.h"
#include "platform/graphics/GraphicsTypes.h"

namespace ov {

// Defaults chosen for this platform: DejaVu Sans is always installed with the library's
// packages, and 12 px matches the CSS "medium" keyword of the SVG layer.
inline constexpr const char* kDefaultFontFamily = "DejaVu Sans";
inline constexpr float kDefaultFontSize = 12;

// One axis setting of a variable font: a four-letter OpenType tag ('wght', 'wdth', 'slnt'...)
// packed big-endian as in the font's tables, and the value in the axis's own units.
struct TFontVariation {
  uint32_t Tag = 0;
  float Value = 0;
  bool operator==(const TFontVariation& o) const { return Tag == o.Tag && Value == o.Value; }
};
using TFontVariations = std::vector<TFontVariation>;

constexpr uint32_t FontTag(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}

class TFont : public TGraphicsObject {
 public:
  TFont() = default;
  TFont(const TFont& other);
  TFont& operator=(const TFont& other);

  const std::string& GetFamily() const { return FFamily; }
  void SetFamily(const std::string& family);  // an empty name means the default family
  float GetSize() const { return FSize; }
  void SetSize(float size);  // pixels; values <= 0 become the default size
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles style);
  // Weight as in CSS, 1 (thinnest) to 1000, 400 regular; clamped. The bold style asks for at
  // least 700, so fonts that only set bold keep working.
  int GetFontWeight() const { return FFontWeight; }
  void SetFontWeight(int weight);
  // What the platform is asked for: the weight, raised to 700 by the bold style.
  int EffectiveWeight() const { return FStyle.Contains(fsBold) && FFontWeight < 700 ? 700 : FFontWeight; }

  // Axis settings for variable fonts, applied over the font's defaults and the weight (which
  // sets 'wght' unless a setting names it); a later setting of the same tag wins. Ignored by
  // fonts without those axes.
  const TFontVariations& GetVariations() const { return FVariations; }
  void SetVariations(const TFontVariations& variations);

  static const char* DefaultFamily() { return kDefaultFontFamily; }
  static float DefaultSize() { return kDefaultFontSize; }

  void Assign(const TFont& source);
  bool operator==(const TFont& o) const {
    return FFamily == o.FFamily && FSize == o.FSize && FStyle == o.FStyle && FFontWeight == o.FFontWeight &&
           FVariations == o.FVariations;
  }

 private:
  std::string FFamily = kDefaultFontFamily;
  float FSize = kDefaultFontSize;
  TFontStyles FStyle;
  int FFontWeight = 400;
  TFontVariations FVariations;
};

}  // namespace ov
