#pragma once
// The seam between our graphics types and the platform that renders them. ov_graphics declares
// the backend; ov_qt_graphics (platform/qt/graphics) implements it over Qt and installs it as
// the default from its library initialiser, so every program that links ov_qt_graphics (ov_svg
// does) draws through Qt without any set-up call. Geometry alone needs no backend.
//
// Threading: bitmaps, bitmap canvases and image codecs may be used on worker threads. Font
// services (glyph outlines, metrics, families, text drawing) are safest on the GUI thread: the
// Qt backend serialises them with a lock, so concurrent calls are safe but do not run in
// parallel.
//
// The Qt backend needs a QGuiApplication for fonts. When none exists it creates one on first
// use (with the "offscreen" platform unless QT_QPA_PLATFORM is set or a display is available);
// a program that makes its own QApplication must do so before its first drawing call.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/graphics/GraphicsTypes.h"

namespace ov {

class TBitmap;
class TCanvas;
class TFont;
class TPathData;
struct TColorGlyph;

// Vertical metrics of a font in pixels, from its baseline, y growing downwards: ascent above
// (positive), descent below; x-height and cap height as heights; the underline's centre below
// the baseline (positive) and the strike-out's centre above it (positive), with their
// thicknesses.
struct TFontMetrics {
  float Ascent = 0, Descent = 0;
  float XHeight = 0, CapHeight = 0;
  float UnderlinePosition = 0, UnderlineThickness = 0;
  float StrikeOutPosition = 0, StrikeOutThickness = 0;
  // How far subscripts go down and superscripts up from the baseline (both > 0).
  float SubscriptOffset = 0, SuperscriptOffset = 0;
};

// One glyph of a shaped run. Glyphs come in logical order, clusters rising (for a right-to-left
// run too); the glyphs of one cluster in visual order, left to right. A cluster is the smallest
// group of characters the font draws as a whole: a ligature, a letter with its marks.
struct TShapedGlyph {
  uint32_t Glyph = 0;     // index in the font; 0 when the font has no glyph for the character
  int Cluster = 0;        // index in the run (code points) of the cluster's first character
  float Advance = 0;      // pen advance along the line, pixels
  TPointF Offset;         // from the pen, pixels, y down
};

// How a character joins its neighbours in cursive scripts (the Unicode Joining_Type).
enum TJoiningType : uint8_t { jtNonJoining, jtRight, jtLeft, jtDual, jtCausing, jtTransparent };

class TGraphicsBackend {
 public:
  virtual ~TGraphicsBackend() = default;

  // A canvas drawing into bmp; bmp must outlive it (TBitmap::Canvas owns the one it makes).
  virtual std::unique_ptr<TCanvas> CreateBitmapCanvas(TBitmap& bmp) = 0;

  // Outline of one character, placed with the top-left of its line box at (0, 0) and the
  // baseline at y = FontAscent(font). Replaces path's entries; false (path empty) when the
  // font has no glyph for ch. Whitespace has a glyph with an empty outline (true, empty path).
  virtual bool GlyphOutline(const TFont& font, char32_t ch, TPathData& path) = 0;
  // Distance from the top of the line box to the baseline, in pixels.
  virtual float FontAscent(const TFont& font) = 0;
  virtual float FontDescent(const TFont& font) = 0;
  // (advance width, line height = ascent + descent); (0, 0) when there is no glyph for ch.
  virtual TSizeF GlyphAdvance(const TFont& font, char32_t ch) = 0;
  // Baseline and decoration metrics; the default estimates them from ascent, descent and size.
  virtual TFontMetrics FontMetrics(const TFont& font);
  // Pair kerning in pixels between two characters of font; a backend without it kerns nothing.
  virtual float GlyphKerning(const TFont& font, char32_t left, char32_t right) {
    (void)font, (void)left, (void)right;
    return 0;
  }
  // Families the platform's font configuration puts in the place of family (metric-compatible
  // stand-ins), in its order; installed or not. None by default.
  virtual std::vector<std::string> FamilyAliases(const std::string& family) {
    (void)family;
    return {};
  }
  // An installed family with a glyph for ch, for characters that none of a text's fonts has;
  // empty when there is none (or the backend cannot tell).
  virtual std::string FallbackFamily(char32_t ch) {
    (void)ch;
    return {};
  }
  // Shaping of a run in one font (see ShapeText in Glyphs.h); a backend without a shaper
  // answers nothing and the text layout keeps each character's own glyph.
  virtual std::vector<TShapedGlyph> ShapeText(const TFont& font, const std::u32string& text, bool rightToLeft,
                                              bool kerning, const std::vector<uint32_t>& features) {
    (void)font, (void)text, (void)rightToLeft, (void)kerning, (void)features;
    return {};
  }
  // The Unicode joining type of a character (see GetJoiningType in Glyphs.h); none joins by
  // default.
  virtual TJoiningType JoiningType(char32_t ch) {
    (void)ch;
    return jtNonJoining;
  }
  // The mirrored counterpart of a character in right-to-left text; itself by default.
  virtual char32_t BidiMirror(char32_t ch) { return ch; }
  // The bidirectional algorithm (see GetBidiOrder in Glyphs.h); a backend without one answers
  // false and text keeps its logical order.
  virtual bool BidiOrder(const std::u32string& text, bool rightToLeft, std::vector<uint8_t>& levels,
                         std::vector<int>& visual) {
    (void)text, (void)rightToLeft, (void)levels, (void)visual;
    return false;
  }
  // Whether bytes hold a font file the glyph services can use through a TMemoryFont family; a
  // backend without that answers false.
  virtual bool ReadsFontData(const std::string& bytes) {
    (void)bytes;
    return false;
  }
  // Outline of a glyph given by its index, placed as GlyphOutline places a character's.
  virtual bool GlyphOutlineByIndex(const TFont& font, uint32_t glyph, TPathData& path);
  // The font's glyph index for ch (0: none) and the colour form of a glyph (see GetColorGlyph
  // in Glyphs.h); a backend without colour fonts answers 0 and false.
  virtual uint32_t GlyphIndex(const TFont& font, char32_t ch);
  virtual bool ColorGlyph(const TFont& font, uint32_t glyph, TColorGlyph& out);
  // Advance width and line height of a UTF-8 string.
  virtual float TextWidth(const TFont& font, const std::string& text) = 0;
  virtual float TextHeight(const TFont& font, const std::string& text) = 0;

  // Installed font families, sorted as the platform lists them.
  virtual std::vector<std::string> FontFamilies() = 0;
  // Installed font families in the order the system's font configuration reports them, one
  // entry per report (not sorted, duplicates as reported). The default answers FontFamilies().
  virtual std::vector<std::string> SystemFontFamilies() { return FontFamilies(); }

  // Decodes PNG/JPEG/GIF/BMP (told by content) into bmp; EFormatError on anything else.
  virtual void DecodeImage(const std::string& bytes, TBitmap& bmp) = 0;
  virtual std::string EncodePNG(const TBitmap& bmp) = 0;

  // Runs Draw, which draws a few shapes into a bitmap canvas, to completion before returning
  // (its exception propagates), where the rasteriser fills each shape in one piece. Qt splits
  // the spans of every larger fill across a thread pool; for the handful of small shapes an
  // instrument redraws on every repaint, waking those threads costs several times the drawing.
  // The default runs Draw on the calling thread.
  virtual void RunSerialDrawing(const std::function<void()>& Draw) { Draw(); }
};

// The backend in use: the one installed by SetGraphicsBackend, else the default; raises
// EInvalidOperation "No graphics backend installed" when the program links none.
TGraphicsBackend& GraphicsBackend();
// Installs another backend (tests, tools); nullptr goes back to the default. Not owned.
void SetGraphicsBackend(TGraphicsBackend* backend);
// Sets the default backend: called by a backend library's initialiser. Not owned.
void SetDefaultGraphicsBackend(TGraphicsBackend* backend);

}  // namespace ov
