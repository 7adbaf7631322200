#pragma once
// A font request: family, size in device-independent pixels (not points) and style.

#include <string>

#include "platform/graphics/Brushes.h"
#include "platform/graphics/GraphicsTypes.h"

namespace ov {

// Defaults chosen for this platform: DejaVu Sans is always installed with the library's
// packages, and 12 px matches the CSS "medium" keyword of the SVG layer.
inline constexpr const char* kDefaultFontFamily = "DejaVu Sans";
inline constexpr float kDefaultFontSize = 12;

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

  static const char* DefaultFamily() { return kDefaultFontFamily; }
  static float DefaultSize() { return kDefaultFontSize; }

  void Assign(const TFont& source);
  bool operator==(const TFont& o) const {
    return FFamily == o.FFamily && FSize == o.FSize && FStyle == o.FStyle;
  }

 private:
  std::string FFamily = kDefaultFontFamily;
  float FSize = kDefaultFontSize;
  TFontStyles FStyle;
};

}  // namespace ov
