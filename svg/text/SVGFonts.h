#pragma once
// SVG fonts: `font` elements with their `font-face`, `glyph`, `missing-glyph` and `hkern`
// children, defined inside the document or in an SVG file a `font-face-uri` links. The tree of
// the document keeps no such elements, so the fonts are read from the XML when a text is read,
// and a linked file when a text first asks for its family. Private to the text module.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/graphics/Glyphs.h"
#include "platform/graphics/PathData.h"
#include "platform/xml/XmlDom.h"

namespace ov {

// What a face is for (the font-face descriptors): the text asks for a style, variant and
// weight and takes the face that matches best (CSS 2, 15.5).
struct TSVGFontDescriptors {
  bool AnyStyle = true, Italic = false, Oblique = false, Normal = false;  // font-style: all, or a list
  bool SmallCaps = false;                                                // font-variant
  std::vector<int> Weights;                                              // font-weight; empty: all
  static TSVGFontDescriptors Read(const IXMLNode& FontFace);
};

struct TSVGFontGlyph {
  TPathData Outline;  // font units, y up, origin on the baseline
  float Advance = 0;  // font units
  std::string Name;
};

class TSVGFontFace {
 public:
  std::string Family;
  TSVGFontDescriptors Descriptors;
  float UnitsPerEm = 1000;
  float Ascent = 800, Descent = 200;  // font units, both > 0 for a face above and below the baseline
  // Glyphs of single characters; glyphs for sequences (ligatures) are not used.
  std::unordered_map<char32_t, TSVGFontGlyph> Glyphs;
  bool HasMissing = false;
  TSVGFontGlyph Missing;

  // Reads a `font` element (Family from its font-face unless given).
  static std::shared_ptr<TSVGFontFace> Read(const IXMLNode& Font, const std::string& Family = std::string());
  const TSVGFontGlyph* Find(char32_t Ch) const;
  // The glyph for the characters of Text from Pos (SVG 1.1, 20.8.3): the first glyph in the
  // font's order whose unicode the text starts with there (a ligature covers several), whose
  // arabic-form (when it has one) is Form and whose lang (when it has one) covers Lang. Length
  // gets the characters it covers; nullptr when none matches.
  const TSVGFontGlyph* Match(std::u32string_view Text, size_t Pos, std::string_view Form, const std::string& Lang,
                             size_t& Length) const;
  bool HasForms() const { return FHasForms; }
  // The hkern value between two characters in font units (subtracted from the advance of
  // the first); 0 without a pair.
  float Kerning(char32_t Left, char32_t Right) const;

 private:
  struct TKern {
    std::vector<std::pair<char32_t, char32_t>> U1, U2;  // ranges of characters
    std::vector<std::string> G1, G2;                      // glyph names
    float K = 0;
  };
  std::vector<TKern> FKerns;
  struct TEntry {
    std::u32string Unicode;
    std::string Form;
    std::vector<std::string> Langs;
    TSVGFontGlyph Glyph;
  };
  std::vector<TEntry> FEntries;                                        // document order
  std::unordered_map<char32_t, std::vector<size_t>> FEntriesByFirst;  // by first character
  bool FHasForms = false;
  std::unordered_map<char32_t, std::string> FNames;  // glyph name of each character
  static bool Matches(const std::vector<std::pair<char32_t, char32_t>>& Ranges, const std::vector<std::string>& Names,
                      char32_t Ch, const std::string& Name);
};

// The glyphs an `altGlyph` puts in the place of its characters: a glyph of an SVG font, or the
// glyphRef sequence of an altGlyphDef (its own, or its first altGlyphItem whose references all
// resolve). Only glyphs of this document are found.
struct TSVGAltGlyphs {
  std::vector<TSVGFontGlyph> Glyphs;
  float UnitsPerEm = 1000;
  // nullptr when the reference gives no glyphs: the characters are then drawn as in a tspan.
  static std::shared_ptr<const TSVGAltGlyphs> Read(const IXMLNode& AltGlyph);
};

// The SVG fonts a document defines or links, by family name.
class TSVGFontSet {
 public:
  // The fonts of the document Node belongs to (read once per document as read); nullptr when
  // it has none.
  static std::shared_ptr<TSVGFontSet> OfDocument(const IXMLNode& Node);
  // The face of that family, loading a linked file the first time (files resolve as linked
  // images do: inside BaseFolder unless AllowAnyLocalFile); nullptr when none.
  // The face of that family that best matches the style asked for (none when no face of the
  // family matches its style or variant: the next family is tried).
  // Faces of @font-face rules take part after the SVG fonts of the family: one whose source
  // is a font file gives no SVG face but WebFamily, the family to draw with (a memory font's
  // private name, or the installed family a local() source names).
  const TSVGFontFace* Find(const std::string& Family, const std::string& BaseFolder, bool AllowAnyLocalFile,
                           bool Italic = false, bool SmallCaps = false, int Weight = 400,
                           std::string* WebFamily = nullptr);
  bool Names(const std::string& Family) const;

 private:
  struct TLink {
    std::string Family, Href;
    TSVGFontDescriptors Descriptors;
    bool Tried = false;
    std::shared_ptr<const TSVGFontFace> Face;
  };
  std::vector<std::shared_ptr<const TSVGFontFace>> FFaces;
  std::vector<TLink> FLinks;
  // A face of an @font-face rule, loaded from its first usable source when first asked for.
  struct TWebFace {
    std::string Family;
    std::vector<std::pair<std::string, std::string>> Sources;  // (url, local name), one of them set
    std::vector<std::vector<std::string>> Formats;             // the format hints of each source
    TSVGFontDescriptors Descriptors;
    bool Tried = false;
    std::shared_ptr<const TMemoryFont> Memory;
    std::shared_ptr<const TSVGFontFace> SVG;
    std::string Installed;
  };
  std::vector<TWebFace> FWebFaces;
  void LoadWebFace(TWebFace& Face, const std::string& BaseFolder, bool AllowAnyLocalFile);
  std::mutex FLock;
};

}  // namespace ov
