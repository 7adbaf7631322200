// The installed font families as fontconfig lists them (the system's order, not sorted).
#include <fontconfig/fontconfig.h>

#include "platform/qt/graphics/QtFonts.h"

namespace ov {

// A name can come up more than once: fontconfig keeps patterns apart by their whole family list,
// so "X" and "X, X Light" both add "X" here.
std::vector<std::string> FontConfigFamilies() {
  std::vector<std::string> Families;
  if (!FcInit()) return Families;
  FcPattern* Pattern = FcPatternCreate();
  FcObjectSet* Objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* Set = (Pattern && Objects) ? FcFontList(nullptr, Pattern, Objects) : nullptr;
  if (Set) {
    for (int i = 0; i < Set->nfont; ++i) {
      FcChar8* Family = nullptr;
      // The string belongs to Set, so it is copied into Families before the set is destroyed.
      if (FcPatternGetString(Set->fonts[i], FC_FAMILY, 0, &Family) == FcResultMatch && Family)
        Families.emplace_back(reinterpret_cast<const char*>(Family));
    }
    FcFontSetDestroy(Set);
  }
  if (Objects) FcObjectSetDestroy(Objects);
  if (Pattern) FcPatternDestroy(Pattern);
  return Families;
}

std::vector<std::string> FontConfigAliases(const std::string& family) {
  std::vector<std::string> aliases;
  if (family.empty() || !FcInit()) return aliases;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return aliases;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Applies the current configuration's pattern rules in place, adding their families to the list,
  // each with its binding.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcValue value;
  FcValueBinding binding;
  // Starts at 1 because the requested name stands at 0 when rules add theirs after it: Arial,
  // Liberation Sans (same), DejaVu Sans (weak) yields only Liberation Sans. A weak entry is
  // skipped without ending the scan, since stronger ones may follow.
  for (int i = 1; i < 64 && FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i)
    if (binding != FcValueBindingWeak && value.type == FcTypeString && value.u.s)
      aliases.emplace_back(reinterpret_cast<const char*>(value.u.s));
  FcPatternDestroy(pattern);
  return aliases;
}

}  // namespace ov
