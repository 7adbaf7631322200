// Colour glyphs. Qt 6.4's raw fonts give outlines only, so the colour tables of the face Qt
// picked are read with FreeType from the same file: COLR/CPAL layers, bitmap glyphs (CBDT,
// sbix) through FT_LOAD_COLOR, and the SVG documents of the 'SVG ' table. Glyph indexes are the
// ones Qt maps characters to, as both read the same file (checked by the 'head' table).

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_COLOR_H
#include FT_TRUETYPE_TABLES_H

#include <QByteArray>
#include <QFont>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/graphics/Glyphs.h"
#include "platform/qt/graphics/QtConvert.h"
#include "platform/qt/graphics/QtFonts.h"

namespace ov {

namespace {

uint16_t ReadU16(const std::string& d, size_t at) {
  return at + 2 <= d.size() ? uint16_t(uint8_t(d[at]) << 8 | uint8_t(d[at + 1])) : 0;
}
uint32_t ReadU32(const std::string& d, size_t at) {
  return at + 4 <= d.size() ? uint32_t(ReadU16(d, at)) << 16 | ReadU16(d, at + 2) : 0;
}

std::string SfntTable(FT_Face face, FT_ULong tag) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return {};
  std::string bytes(length, '\0');
  if (FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(bytes.data()), &length) != 0) return {};
  return bytes;
}

// One face with colour tables, kept while it is among the last faces asked for.
struct TColorFace {
  FT_Face Face = nullptr;
  std::shared_ptr<const std::string> Memory;  // the bytes of a memory font, kept for FreeType
  std::vector<TAlphaColor> Palette;           // the first palette, straight ARGB
  bool Layers = false;
  std::string SVGTable;
  // Documents of the 'SVG ' table, read once each: (first glyph, last glyph, bytes).
  struct TDocument {
    uint16_t First, Last;
    uint32_t Offset, Length;
    std::shared_ptr<const std::string> Bytes;
  };
  std::vector<TDocument> Documents;
  // Bitmap glyphs by (glyph, strike): the picture and its bearings in strike pixels, shared by
  // every size drawn from that strike.
  struct TPicture {
    std::shared_ptr<const TBitmap> Image;
    int Left = 0, Top = 0;
  };
  std::map<std::pair<uint32_t, int>, TPicture> Pictures;
  ~TColorFace() {
    if (Face) FT_Done_Face(Face);
  }
};

FT_ULong Tag(const char* t) {
  return FT_ULong(uint8_t(t[0])) << 24 | FT_ULong(uint8_t(t[1])) << 16 | FT_ULong(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}

bool SameFace(FT_Face face, const QRawFont& raw) {
  const QByteArray head = raw.fontTable("head");
  const std::string ours = SfntTable(face, Tag("head"));
  return !head.isEmpty() && size_t(head.size()) == ours.size() && std::equal(ours.begin(), ours.end(), head.constData());
}

// The file of the installed face raw stands for: the fontconfig faces of its family whose
// 'head' table is the one Qt reads.
FT_Face OpenInstalledFace(const QRawFont& raw) {
  const std::string family = FromQString(raw.familyName());
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  FT_Face found = nullptr;
  for (int i = 0; set && i < set->nfont && !found; ++i) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
    FT_Face face = nullptr;
    if (FT_New_Face(FreeTypeLibrary(), reinterpret_cast<const char*>(file), index & 0xFFFF, &face) != 0) continue;
    if (SameFace(face, raw)) found = face;
    else FT_Done_Face(face);
  }
  if (set) FcFontSetDestroy(set);
  return found;
}

std::unique_ptr<TColorFace> OpenColorFace(const TFont& font, const QRawFont& raw) {
  if (!FreeTypeLibrary() || !raw.isValid()) return nullptr;
  const bool colr = !raw.fontTable("COLR").isEmpty() && !raw.fontTable("CPAL").isEmpty();
  const bool svg = !raw.fontTable("SVG ").isEmpty();
  const bool bitmaps = !raw.fontTable("CBDT").isEmpty() || !raw.fontTable("sbix").isEmpty();
  if (!colr && !svg && !bitmaps) return nullptr;
  auto face = std::make_unique<TColorFace>();
  if (TMemoryFont::IsMemoryFamily(font.GetFamily())) {
    face->Memory = TMemoryFont::Find(font.GetFamily());
    if (!face->Memory ||
        FT_New_Memory_Face(FreeTypeLibrary(), reinterpret_cast<const FT_Byte*>(face->Memory->data()),
                           FT_Long(face->Memory->size()), 0, &face->Face) != 0)
      face->Face = nullptr;
  } else {
    face->Face = OpenInstalledFace(raw);
  }
  if (!face->Face) return nullptr;
  if (colr) {
    FT_Palette_Data data;
    FT_Color* colors = nullptr;
    if (FT_Palette_Data_Get(face->Face, &data) == 0 && data.num_palette_entries > 0 &&
        FT_Palette_Select(face->Face, 0, &colors) == 0 && colors) {
      for (FT_UShort i = 0; i < data.num_palette_entries; ++i)
        face->Palette.push_back(TAlphaColor(colors[i].alpha) << 24 | TAlphaColor(colors[i].red) << 16 |
                                TAlphaColor(colors[i].green) << 8 | colors[i].blue);
      face->Layers = true;
    }
  }
  if (svg) {
    face->SVGTable = SfntTable(face->Face, Tag("SVG "));
    const std::string& t = face->SVGTable;
    const uint32_t index = ReadU32(t, 2);
    const uint16_t count = ReadU16(t, index);
    for (uint32_t i = 0; i < count; ++i) {
      const size_t at = index + 2 + size_t(i) * 12;
      if (at + 12 > t.size()) break;
      TColorFace::TDocument d{ReadU16(t, at), ReadU16(t, at + 2), ReadU32(t, at + 4), ReadU32(t, at + 8), nullptr};
      // Offsets count from the document index.
      if (d.First <= d.Last && d.Length > 0 && size_t(index) + d.Offset + d.Length <= t.size()) face->Documents.push_back(d);
    }
  }
  return face;
}

TColorFace* ColorFaceFor(const TFont& font, const QRawFont& raw) {
  static std::map<std::string, std::unique_ptr<TColorFace>> faces;
  // Memory fonts by their family (never reused); installed ones by the face Qt picked.
  std::string key = TMemoryFont::IsMemoryFamily(font.GetFamily())
                        ? font.GetFamily()
                        : FromQString(raw.familyName()) + '\n' + FromQString(raw.styleName()) + '\n' +
                              std::to_string(raw.weight()) + '\n' + std::to_string(int(raw.style()));
  auto it = faces.find(key);
  if (it == faces.end()) {
    // Bounded, as each document's web fonts are faces of their own; the colour glyphs handed
    // out keep nothing of a face.
    if (faces.size() >= 64) faces.clear();
    it = faces.emplace(std::move(key), OpenColorFace(font, raw)).first;
  }
  return it->second.get();
}

// The strike of a bitmap face for a size: the smallest at least as large, else the largest.
int StrikeFor(FT_Face face, float size) {
  int best = -1;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    const float ppem = float(face->available_sizes[i].y_ppem) / 64;
    if (best < 0) {
      best = i;
      continue;
    }
    const float have = float(face->available_sizes[best].y_ppem) / 64;
    if ((have < size && ppem > have) || (ppem >= size && ppem < have)) best = i;
  }
  return best;
}

bool BitmapGlyph(TColorFace& face, const TFont& font, uint32_t g, float ascent, TColorGlyph& out) {
  FT_Face f = face.Face;
  const int strike = StrikeFor(f, font.GetSize());
  if (strike < 0) return false;
  auto it = face.Pictures.find({g, strike});
  if (it == face.Pictures.end()) {
    TColorFace::TPicture picture;
    if (FT_Select_Size(f, strike) == 0 && FT_Load_Glyph(f, g, FT_LOAD_COLOR) == 0) {
      const FT_GlyphSlot slot = f->glyph;
      const FT_Bitmap& b = slot->bitmap;
      // Rows top down, and no picture past 4096 pixels a side (the bytes come from a font file).
      if (slot->format == FT_GLYPH_FORMAT_BITMAP && b.pixel_mode == FT_PIXEL_MODE_BGRA && b.width > 0 && b.rows > 0 &&
          b.width <= 4096 && b.rows <= 4096 && b.pitch >= int(b.width) * 4) {
        auto image = std::make_shared<TBitmap>(int(b.width), int(b.rows));
        // FreeType's BGRA is premultiplied, byte for byte our pixel format.
        for (unsigned y = 0; y < b.rows; ++y) {
          const unsigned char* row = b.buffer + std::ptrdiff_t(y) * b.pitch;
          std::copy(row, row + size_t(b.width) * 4, reinterpret_cast<unsigned char*>(image->Bits() + size_t(y) * b.width));
        }
        picture = {std::move(image), slot->bitmap_left, slot->bitmap_top};
      }
    }
    if (face.Pictures.size() > 1024) face.Pictures.clear();  // bounded; read again on demand
    it = face.Pictures.emplace(std::make_pair(g, strike), std::move(picture)).first;
  }
  const TColorFace::TPicture& p = it->second;
  if (!p.Image) return false;
  const float s = font.GetSize() / (float(f->available_sizes[strike].y_ppem) / 64);
  out.Image = p.Image;
  out.ImageRect = TRectF(float(p.Left) * s, ascent - float(p.Top) * s, float(p.Left + p.Image->GetWidth()) * s,
                         ascent - float(p.Top - p.Image->GetHeight()) * s);
  return true;
}

}  // namespace

bool ColorGlyphFor(const TFont& font, const QRawFont& raw, uint32_t g, TColorGlyph& out,
                   const std::function<bool(uint32_t, TPathData&)>& outline) {
  out = TColorGlyph();
  TColorFace* face = ColorFaceFor(font, raw);
  if (!face || g == 0 || g >= uint32_t(face->Face->num_glyphs)) return false;
  const float ascent = float(raw.ascent());
  if (face->Layers) {
    FT_UInt layer = 0, index = 0;
    FT_LayerIterator it{};
    while (FT_Get_Color_Glyph_Layer(face->Face, g, &layer, &index, &it)) {
      TColorGlyphLayer l;
      outline(layer, l.Outline);
      if (index == 0xFFFF) l.TextColor = true;
      else if (index < face->Palette.size()) l.Color = face->Palette[index];
      out.Layers.push_back(std::move(l));
    }
    if (!out.Layers.empty()) return true;
  }
  for (TColorFace::TDocument& d : face->Documents) {
    if (g < d.First || g > d.Last) continue;
    if (!d.Bytes) d.Bytes = std::make_shared<const std::string>(face->SVGTable, ReadU32(face->SVGTable, 2) + d.Offset, d.Length);
    out.Document = d.Bytes;
    out.ElementId = "glyph" + std::to_string(g);
    // Document units are font units with the origin on the glyph's baseline, y down.
    const float s = font.GetSize() / float(face->Face->units_per_EM ? face->Face->units_per_EM : 1000);
    out.DocumentMatrix = TMatrix::CreateScaling(s, s) * TMatrix::CreateTranslation(0, ascent);
    return true;
  }
  if (FT_HAS_COLOR(face->Face) && face->Face->num_fixed_sizes > 0) return BitmapGlyph(*face, font, g, ascent, out);
  return false;
}

}  // namespace ov
