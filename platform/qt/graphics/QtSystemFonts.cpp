// The installed font families as fontconfig lists them (the system's order, not sorted).
#include <fontconfig/fontconfig.h>

#include "platform/qt/graphics/QtFonts.h"

namespace ov {

std::vector<std::string> FontConfigFamilies() {
  std::vector<std::string> Families;
  if (!FcInit()) return Families;
  FcPattern* Pattern = FcPatternCreate();
  FcObjectSet* Objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* Set = (Pattern && Objects) ? FcFontList(nullptr, Pattern, Objects) : nullptr;
  if (Set) {
    for (int i = 0; i < Set->nfont; ++i) {
      FcChar8* Family = nullptr;
      if (FcPatternGetString(Set->fonts[i], FC_FAMILY, 0, &Family) == FcResultMatch && Family)
        Families.emplace_back(reinterpret_cast<const char*>(Family));
    }
    FcFontSetDestroy(Set);
  }
  if (Objects) FcObjectSetDestroy(Objects);
  if (Pattern) FcPatternDestroy(Pattern);
  return Families;
}

}  // namespace ov
