// Variable fonts at chosen axis settings. Qt 6.4 draws a variable font only at its default
// instance (or a named one), so outlines and advances of such faces are read with FreeType from
// the file the font configuration gives for the face Qt picked, with the design coordinates set
// from the font's weight, style and variation settings. Glyph indexes are the ones Qt maps
// characters to: both read the same file.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H

#include <QFont>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/qt/graphics/QtConvert.h"
#include "platform/qt/graphics/QtFonts.h"

namespace ov {

FT_Library FreeTypeLibrary() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return library;
}

namespace {

struct TAxis {
  FT_ULong Tag;
  FT_Fixed Min, Default, Max;
};

}  // namespace

// One variable face opened from its file, kept for the process (faces are few).
struct TVariableFace {
  FT_Face Face = nullptr;
  std::vector<TAxis> Axes;
  std::vector<FT_Fixed> Current;  // coordinates last given to FreeType
  ~TVariableFace() {
    if (Face) FT_Done_Face(Face);
  }
};

namespace {

// The variable face for the face Qt picked, or nullptr when that face has no variation axes
// or its file cannot be found.
std::unique_ptr<TVariableFace> OpenVariableFace(const QRawFont& raw) {
  if (!FreeTypeLibrary() || raw.fontTable("fvar").isEmpty()) return nullptr;
  const std::string family = FromQString(raw.familyName());
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_SLANT, raw.style() == QFont::StyleNormal ? FC_SLANT_ROMAN : FC_SLANT_ITALIC);
  FcPatternAddBool(pattern, FC_VARIABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  std::unique_ptr<TVariableFace> face;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    face = std::make_unique<TVariableFace>();
    // The low 16 bits are the face in a collection; the high ones a named instance, which we
    // replace by coordinates of our own.
    if (FT_New_Face(FreeTypeLibrary(), reinterpret_cast<const char*>(file), index & 0xFFFF, &face->Face) != 0) face->Face = nullptr;
  }
  FcPatternDestroy(match);
  if (!face || !face->Face || !FT_HAS_MULTIPLE_MASTERS(face->Face) || !face->Face->family_name ||
      QString::fromUtf8(face->Face->family_name).compare(raw.familyName(), Qt::CaseInsensitive) != 0)
    return nullptr;
  FT_MM_Var* mm = nullptr;
  if (FT_Get_MM_Var(face->Face, &mm) != 0 || !mm) return nullptr;
  for (FT_UInt i = 0; i < mm->num_axis; ++i)
    face->Axes.push_back({mm->axis[i].tag, mm->axis[i].minimum, mm->axis[i].def, mm->axis[i].maximum});
  FT_Done_MM_Var(FreeTypeLibrary(), mm);
  // Sizes in font units: outlines come back in 26.6 design units and are scaled by us, so one
  // face serves every size.
  const FT_UShort upem = face->Face->units_per_EM;
  if (face->Axes.empty() || upem == 0 || FT_Set_Char_Size(face->Face, FT_F26Dot6(upem) * 64, 0, 72, 72) != 0)
    return nullptr;
  return face;
}

// Coordinates for font: the axes' defaults, 'wght' from the weight, 'ital' from the style and
// 'opsz' from the size, then the explicit settings; each clamped to its axis.
std::vector<FT_Fixed> Coordinates(const TVariableFace& face, const TFont& font) {
  std::vector<FT_Fixed> coords;
  coords.reserve(face.Axes.size());
  for (const TAxis& axis : face.Axes) {
    double value = axis.Default / 65536.0;
    if (axis.Tag == FontTag("wght")) value = font.EffectiveWeight();
    if (axis.Tag == FontTag("ital") && font.GetStyle().Contains(fsItalic)) value = 1;
    // Optical size follows the font size (CSS font-optical-sizing: auto).
    if (axis.Tag == FontTag("opsz")) value = font.GetSize();
    for (const TFontVariation& v : font.GetVariations())
      if (v.Tag == axis.Tag && std::isfinite(v.Value)) value = v.Value;
    coords.push_back(std::clamp(FT_Fixed(std::lround(value * 65536.0)), axis.Min, axis.Max));
  }
  return coords;
}

// Loads glyph g of face at font's coordinates into the face's glyph slot.
bool LoadGlyph(TVariableFace& face, const TFont& font, quint32 g) {
  std::vector<FT_Fixed> coords = Coordinates(face, font);
  if (coords != face.Current) {
    if (FT_Set_Var_Design_Coordinates(face.Face, FT_UInt(coords.size()), coords.data()) != 0) return false;
    face.Current = std::move(coords);
  }
  return FT_Load_Glyph(face.Face, g, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
         face.Face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

// Decomposition into our path: design units scaled to pixels, y down, baseline at Ascent.
struct TDecompose {
  TPathData* Path;
  double Scale;
  float Ascent;
  TPointF Last;
  TPointF Map(const FT_Vector* v) const {
    return {float(v->x / 64.0 * Scale), float(Ascent - v->y / 64.0 * Scale)};
  }
  static TDecompose& Of(void* user) { return *static_cast<TDecompose*>(user); }
  static int MoveTo(const FT_Vector* to, void* user) {
    TDecompose& d = Of(user);
    if (!d.Path->IsEmpty() && d.Path->Points().back().Kind != ppClose) d.Path->ClosePath();
    d.Last = d.Map(to);
    d.Path->MoveTo(d.Last);
    return 0;
  }
  static int LineTo(const FT_Vector* to, void* user) {
    TDecompose& d = Of(user);
    d.Last = d.Map(to);
    d.Path->LineTo(d.Last);
    return 0;
  }
  static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    TDecompose& d = Of(user);
    const TPointF c = d.Map(control), p = d.Map(to);
    // The quadratic as the cubic with the same curve.
    d.Path->CurveTo(d.Last + (c - d.Last) * (2.0f / 3), p + (c - p) * (2.0f / 3), p);
    d.Last = p;
    return 0;
  }
  static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    TDecompose& d = Of(user);
    d.Last = d.Map(to);
    d.Path->CurveTo(d.Map(c1), d.Map(c2), d.Last);
    return 0;
  }
};

}  // namespace

TVariableFace* VariableFaceFor(const QRawFont& raw) {
  if (!raw.isValid()) return nullptr;
  static std::map<std::string, std::unique_ptr<TVariableFace>> faces;
  std::string key = FromQString(raw.familyName()) + '\n' + std::to_string(int(raw.style()));
  auto it = faces.find(key);
  if (it == faces.end()) it = faces.emplace(std::move(key), OpenVariableFace(raw)).first;
  return it->second.get();
}

bool VariableGlyphOutline(TVariableFace& face, const TFont& font, quint32 g, float ascent, TPathData& path) {
  path.Clear();
  if (!LoadGlyph(face, font, g)) return false;
  TDecompose d{&path, double(font.GetSize()) / face.Face->units_per_EM, ascent, {}};
  FT_Outline_Funcs funcs{};
  funcs.move_to = &TDecompose::MoveTo;
  funcs.line_to = &TDecompose::LineTo;
  funcs.conic_to = &TDecompose::ConicTo;
  funcs.cubic_to = &TDecompose::CubicTo;
  if (FT_Outline_Decompose(&face.Face->glyph->outline, &funcs, &d) != 0) {
    path.Clear();
    return false;
  }
  if (!path.IsEmpty() && path.Points().back().Kind != ppClose) path.ClosePath();
  path.SetFillMode(fmNonZero);
  return true;
}

float VariableGlyphAdvance(TVariableFace& face, const TFont& font, quint32 g) {
  if (!LoadGlyph(face, font, g)) return 0;
  // The linear advance follows the variation (HVAR or the outline's phantom points), unrounded.
  return float(face.Face->glyph->linearHoriAdvance / 65536.0 * font.GetSize() / face.Face->units_per_EM);
}

}  // namespace ov
