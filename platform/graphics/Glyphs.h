#pragma once
// Glyph services used by text layout, and the installed font families.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Backend.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PathData.h"

namespace ov {

// Outline of ch in font: top-left of the line box at (0, 0), baseline at y = GetFontAscent(font).
// False and an empty path when the font has no glyph for ch.
bool GetGlyphOutline(const TFont& font, char32_t ch, TPathData& path);
// Outline of a whole UTF-8 string laid out on one line from (0, 0) by the glyph advances.
void GetTextOutline(const TFont& font, const std::string& text, TPathData& path);
// Baseline of the font: distance from the top of the line box, in pixels.
float GetFontAscent(const TFont& font);
// Baseline and decoration metrics of the font (see TFontMetrics).
TFontMetrics GetFontMetrics(const TFont& font);
// (advance width, line height); (0, 0) when there is no glyph for ch.
TSizeF GetGlyphAdvance(const TFont& font, char32_t ch);
// Pair kerning from the font's own tables: the change of left's advance when right follows it,
// in pixels (negative brings them closer); 0 when the font has no pair or no glyph for either.
float GetGlyphKerning(const TFont& font, char32_t left, char32_t right);
// The first installed family the platform's font configuration puts in the place of family (a
// metric-compatible stand-in, as Liberation Sans for Arial); empty when none. Cached.
std::string FindFamilyAlias(const std::string& family);
// The first installed family (in the platform's order) with a glyph for ch; empty when none.
std::string FindFallbackFamily(char32_t ch);
// Shapes a run of text in one font with the font's own substitution and positioning rules
// (joining forms, ligatures, marks; see TShapedGlyph); Kerning false leaves out the font's pair
// kerning. Features are OpenType feature tags turned on for the whole run (as 'smcp').
// Empty when the backend cannot shape.
std::vector<TShapedGlyph> ShapeText(const TFont& font, const std::u32string& text, bool rightToLeft,
                                    bool kerning = true, const std::vector<uint32_t>& features = {});
// How a character joins its neighbours in cursive scripts (the Unicode Joining_Type).
TJoiningType GetJoiningType(char32_t ch);
// The character that mirrors ch in right-to-left text (Bidi_Mirroring_Glyph: ')' for '('); ch
// itself when there is none.
char32_t GetBidiMirror(char32_t ch);
// The Unicode bidirectional algorithm over one paragraph of code points (explicit embedding and
// override controls included), with a right-to-left or left-to-right base direction: Levels
// gets the resolved embedding level of each code point (odd: right to left) and Visual the
// logical index of each position from left to right. False (both untouched) when the backend
// has no bidi support.
bool GetBidiOrder(const std::u32string& text, bool rightToLeft, std::vector<uint8_t>& Levels, std::vector<int>& Visual);
// Outline of the glyph with that index in font (as ShapeText gives them), placed as
// GetGlyphOutline places a character's; false and an empty path when there is none.
bool GetGlyphOutlineByIndex(const TFont& font, uint32_t glyph, TPathData& path);
// The font's glyph index for ch; 0 when it has none.
uint32_t GetGlyphIndex(const TFont& font, char32_t ch);

// One layer of a layered colour glyph (COLR): an outline filled with one colour.
struct TColorGlyphLayer {
  TPathData Outline;
  TAlphaColor Color = 0;   // straight ARGB, from the font's first palette
  bool TextColor = false;  // painted with the text's own fill instead (palette entry 0xFFFF)
};
// The colour form of a glyph from the font's colour tables, placed as GetGlyphOutlineByIndex
// places its outline (baseline at y = GetFontAscent(font), pixels of the font's size). One of
// three kinds, the first the font has: layers, an SVG glyph document, a bitmap.
struct TColorGlyph {
  std::vector<TColorGlyphLayer> Layers;  // bottom first
  // An SVG glyph (OpenType 'SVG '): the document as the font holds it (maybe gzip-compressed),
  // the id of the element that draws this glyph, and the map from document units to pixels.
  std::shared_ptr<const std::string> Document;
  std::string ElementId;
  TMatrix DocumentMatrix;
  // A bitmap glyph (CBDT, sbix): the picture and the rectangle it covers.
  std::shared_ptr<const TBitmap> Image;
  TRectF ImageRect;
  bool IsEmpty() const { return Layers.empty() && !Document && !Image; }
};
// False (out empty) when the font has no colour form for the glyph.
bool GetColorGlyph(const TFont& font, uint32_t glyph, TColorGlyph& out);

// A font file held in memory (TrueType or OpenType bytes) that text names through Family(): a
// private family name no installed font has, usable in a TFont while the object lives. Nothing
// is registered with the system, so one document's fonts never reach another's text.
class TMemoryFont {
 public:
  // nullptr when the backend cannot read the bytes as a font.
  static std::shared_ptr<const TMemoryFont> Load(std::string bytes);
  // The bytes of the memory font a family names; nullptr when Family names none (or no more).
  // For backends.
  static std::shared_ptr<const std::string> Find(const std::string& family);
  static bool IsMemoryFamily(const std::string& family);
  // The private families of the memory fonts alive now, in the order they were made.
  static std::vector<std::string> LiveFamilies();
  ~TMemoryFont();
  TMemoryFont(const TMemoryFont&) = delete;
  TMemoryFont& operator=(const TMemoryFont&) = delete;

  const std::string& Family() const { return FFamily; }
  const std::string& Bytes() const { return *FBytes; }

 private:
  TMemoryFont() = default;
  std::string FFamily;
  std::shared_ptr<const std::string> FBytes;
};

// Installed font families, built once: the platform's list with adjacent duplicates that differ
// only in case removed. IndexOf ignores case; -1 when absent.
class TFontFamilies {
 public:
  static const TFontFamilies& Instance();
  explicit TFontFamilies(const std::vector<std::string>& names);

  int Count() const { return int(FNames.size()); }
  const std::string& operator[](int index) const { return FNames.at(size_t(index)); }
  const std::vector<std::string>& Names() const { return FNames; }
  int IndexOf(const std::string& family) const;
  bool Contains(const std::string& family) const { return IndexOf(family) >= 0; }

 private:
  std::vector<std::string> FNames;
};

// The installed families in the system's order, as the platform reports them (see
// TGraphicsBackend::SystemFontFamilies); not cached.
std::vector<std::string> SystemFontFamilies();

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string Utf8ToUtf32(const std::string& text);

}  // namespace ov
