#pragma once
// The working state of one layout pass over a text and its content children, and the glyph
// services it uses: fonts resolved through the family list with fallbacks, and glyph outlines
// and advances cached for the pass. Private to the text module.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/Glyphs.h"
#include "platform/graphics/PathData.h"
#include "svg/text/SVGText.h"

namespace ov {

// The platform font a text element's font resolves to: the first installed family of its list,
// else the first generic family named there, else the platform's default or any installed
// family; the weight as ResolveFontWeight gives it. Decorations are left out: they are drawn
// as bands. Scale serves small capitals.
TFont ResolveTextFont(TSVGCustomText* Element, float Scale = 1);

// The installed family standing in for a well-known one that is missing (Arial: Liberation Sans),
// from the font configuration or else from the metric-compatible faces; empty when none is.
std::string MetricCompatibleFamily(const std::string& Name);
// The numeric (CSS) weight of an element's font: keywords and numbers, `bolder` and `lighter`
// relative to the parent's weight (400 at the root).
int ResolveFontWeight(TSVGGraphicElement* Element);

// `font-variation-settings` (CSS Fonts 4): "normal" (no settings) or a comma-separated list of
// a quoted four-letter axis tag and a number. False for anything else, Out untouched: such a
// declaration is void and the inherited value stands.
bool ParseFontVariationSettings(std::string_view Text, TFontVariations& Out);
// The settings an element's text uses: its own valid declaration, else the nearest ancestor's
// (the property inherits); none by default.
TFontVariations ResolveFontVariations(TSVGGraphicElement* Element);

// Whether an element's text uses the font's pair kerning: `font-kerning` (CSS Fonts 3) from the
// nearest `style` declaration that sets it or the `font` shorthand (which resets it to auto).
bool UsesFontKerning(TSVGGraphicElement* Element);

// A character whose case the font variant changes; WordStart tells titlecase where words begin.
char32_t ApplyFontVariant(char32_t Ch, TSVGFontVariant Variant, bool WordStart, bool& SmallCap);

// Whether an element's `kerning` is an explicit length (which replaces the font's pair kerning).
bool UsesKerningLength(TSVGCustomText* Element);
// letter-spacing or word-spacing of an element in pixels (its value when not automatic).
float SpacingPixels(TSVGCustomText* Element, TSVGStylePropertyAutoLength* Spacing, bool Horizontal);

bool IsTextSpace(char32_t Ch);
// Whether a character stands upright in a vertical line under glyph-orientation-vertical auto
// (ideographs, kana, Hangul, fullwidth forms, most symbols) rather than turning with the line.
bool IsUprightInVerticalLine(char32_t Ch);

class TSVGFontFace;

class TSVGTextLayout {
 public:
  struct TGlyph {
    TPathData Outline;  // baseline at y = 0, origin at the pen
    float Advance = 0;  // along the line
    bool Found = false;
    bool FromSVGFont = false;  // a glyph of the document's SVG font (drawn as it is, not shaped)
  };
  struct TFontInfo {
    std::vector<TFont> Fonts;  // the resolved font, then the fallbacks asked for missing glyphs
    float Ascent = 0, Descent = 0, Size = 0;
    TFontMetrics Metrics;  // baselines and decorations
    std::unordered_map<char32_t, TGlyph> Glyphs;
    std::unordered_map<char32_t, TGlyph> SmallCaps;  // the font's own small capitals; Found false: none
    std::unordered_map<uint64_t, float> Kerning;  // pair (left << 32 | right) -> pixels
    bool PairKerning = true;  // false under `font-kerning: none`
    // The SVG font of the family list, when it names one before any installed family; its
    // glyphs go first, the platform fonts stand in for characters it lacks.
    const TSVGFontFace* SVGFace = nullptr;
    // Layout pixels per pixel of Fonts: a tiny font is measured at a larger size (the glyph
    // services work in 1/64 pixel steps) and its glyphs, advances and metrics scaled down.
    float Unit = 1;
  };
  // A character measured for placement.
  struct TMetrics {
    TFontInfo* Font = nullptr;
    const TGlyph* Glyph = nullptr;
    char32_t Shown = 0;        // the character drawn (after the font variant)
    float Advance = 0;         // glyph advance along the line
    float Height = 0;          // line height of the font
    float Step = 0;            // pen advance: glyph (or kerning) plus spacing
    float LetterSpacing = 0;   // the part of Step that letter-spacing adds
    float Scale = 1;           // 0.66 for small capitals
    bool Shaped = false;       // glyph and advance come from shaping its run (ShapeRuns)
    bool SmallCaps = false;    // set in small caps by the font's own feature: shaped with it
  };

  explicit TSVGTextLayout(TSVGCustomText* Root);

  // Builds the chunks, places them and stores every element's glyphs, placements and cells.
  void Run();

  // --- state used while building chunks (TSVGCustomText::BuildChunks)
  TSVGCustomText* Root;
  TSVGTextChunks Chunks;
  int Index = 0;              // characters gathered so far (the root's character index)
  bool LastWasSpace = true;   // collapses white space across elements; leading space dropped
  bool Vertical = false;
  TSVGTextPath* CurrentPath = nullptr;
  bool HasTextLength = false;  // some element of the text has a textLength to meet

  // --- glyph services
  TFontInfo& FontFor(TSVGCustomText* Element, bool SmallCaps);
  const TGlyph& Glyph(TFontInfo& Font, char32_t Ch);
  // The glyph of the installed fonts (a text's font, then its fallbacks), leaving SVG fonts out.
  TGlyph PlatformGlyph(TFontInfo& Font, char32_t Ch);
  // The font's own small capital of a lower-case letter (its 'smcp' substitution), or nullptr
  // when the font has none: small caps are then capitals drawn smaller.
  const TGlyph* SmallCapGlyph(TFontInfo& Font, char32_t Ch);
  // Measures one character of a chunk; WordStart is updated for titlecase.
  TMetrics Measure(const TSVGCharChunk& Char, bool& WordStart);
  // What textLength asks of each character of a chunk: space added after it and a stretch of
  // its glyph and advance along the line.
  struct TFit {
    float Extra = 0;
    float Stretch = 1;
  };
  std::vector<TFit> FitLengths(const TSVGTextChunk& Chunk, const std::vector<TMetrics>& Metrics);
  // The advance of a chunk that its anchor moves by: the pens' run without the letter spacing
  // after its last character (CSS Text: none at the end of a line).
  static float AnchoredAdvance(float Run, const std::vector<TMetrics>& Metrics, const std::vector<TFit>& Fit);
  // How far an element's glyphs move up (> 0) for its baseline shift and for the baseline its
  // alignment-baseline or dominant-baseline puts on the line.
  float BaselineShift(TSVGCustomText* Element);
  // Complex scripts (Arabic joining forms, ligatures, marks): each run of such characters in
  // one font is shaped as a whole and its characters take the shaped glyphs. A cluster's glyphs
  // go to its first character; the others of the cluster keep no glyph and no advance, so x, y
  // and rotate lists still address single characters.
  void ShapeRuns(const TSVGTextChunk& Chunk, std::vector<TMetrics>& Metrics);
  // Characters in SVG fonts take the glyph the font's selection rules give them in their
  // place: a ligature over several characters (carried by the first, as a shaped cluster), the
  // arabic-form for how the letter joins its neighbours, the glyph for the text's language.
  void SVGFontRuns(const TSVGTextChunk& Chunk, std::vector<TMetrics>& Metrics);
  // The characters of an altGlyph with glyphs to show take them: all on its first character,
  // as one cluster.
  void AltGlyphRuns(const TSVGTextChunk& Chunk, std::vector<TMetrics>& Metrics);
  // Where the glyphs of right-to-left runs go: the pens advance in character order, and each
  // glyph of such a run (a stretch of right-to-left letters with the spaces and punctuation
  // between them) moves by its offset to its mirrored place in the run, so the run reads from
  // its right end. Zero elsewhere and in vertical lines.
  std::vector<float> RightToLeftOffsets(const TSVGTextChunk& Chunk, std::vector<TMetrics>& Metrics,
                                        const std::vector<TFit>& Fit);
  // The offsets of characters First to End of a horizontal chunk to their places in visual
  // order, by the Unicode bidirectional algorithm with the text's direction and the
  // embeddings and overrides of unicode-bidi.
  // Characters read from the right that have a mirrored counterpart ('(' and ')') take its
  // glyph.
  void BidiOffsets(const TSVGTextChunk& Chunk, std::vector<TMetrics>& Metrics, const std::vector<TFit>& Fit,
                   size_t First, size_t End, std::vector<float>& Offsets);
  // The font's pair kerning between two characters measured one after the other in a chunk,
  // added to the pen between them: horizontal upright glyphs of the same font, with `kerning`
  // auto on the first (an explicit kerning length is the whole advance).
  float PairKerning(const TSVGCharChunk& Left, const TMetrics& LeftMetrics, const TMetrics& RightMetrics);

  // Where a glyph of a vertical line goes, relative to the pen (the line's centre at the top
  // of the glyph's advance): its turn for the orientation and its own rotate value.
  TMatrix VerticalGlyphMatrix(TSVGGlyphOrientationHorizontal Turn, const TMetrics& M, float Rotate);

  // --- results
  // Outlines and cells are collected here and handed to the elements at the end of the pass.
  struct TOutput {
    TPathData Glyphs;
    TPathData Cells;
    std::vector<TSVGPlacedChar> Placed;
  };
  TOutput& Output(TSVGCustomText* Element) { return FOutputs[Element]; }
  // Appends a placed character's outline, cell and placement to its element's output.
  void Emit(TSVGCustomText* Element, const TMetrics& M, const TMatrix& Matrix);
  // A decoration band of Owner from x0 to x1 (glyph space of Matrix) at the owner's offsets.
  void Decorate(TSVGCustomText* Element, float X0, float X1, const TMatrix& Matrix);
  void FlushDecorations();
  // The current pen of the text (after a text path: where its last character ended).
  TPointF Pen;

 private:
  void PlaceChunk(TSVGTextChunk& Chunk);
  // Adds a line of Owner at Offset below the baseline (glyph space of Matrix) from X0 to X1.
  void AddBand(TSVGCustomText* Owner, float Offset, float Thickness, float X0, float X1, const TMatrix& Matrix);
  struct TBand {
    TSVGCustomText* Owner = nullptr;
    float Offset = 0, Thickness = 0;
    TMatrix Matrix;
    float X0 = 0, X1 = 0;
  };
  std::map<std::pair<TSVGCustomText*, bool>, std::unique_ptr<TFontInfo>> FFonts;
  std::deque<TGlyph> FShapedGlyphs;  // glyphs of shaped clusters (stable addresses)
  const TGlyph FNoGlyph{{}, 0, true};  // the later characters of a shaped cluster
  std::unordered_map<TSVGCustomText*, TOutput> FOutputs;
  std::vector<TBand> FOpenBands;
  // Characters of each element with a textLength, its children's included.
  std::unordered_map<TSVGCustomText*, int> FLengthTotals;
};

}  // namespace ov
