#pragma once
// Font access shared by the Qt backend and the Qt canvas (internal to platform/qt).

#include <QRawFont>
#include <functional>
#include <mutex>

#include <string>
#include <vector>

#include "platform/graphics/Backend.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PathData.h"

struct FT_LibraryRec_;

namespace ov {

// The one FreeType library the backend opens faces with (variable and colour fonts); null when
// FreeType cannot start. Used under the backend's font lock.
FT_LibraryRec_* FreeTypeLibrary();

// Serialises every use of Qt's font machinery (font database, raw fonts, text drawing).
std::recursive_mutex& FontMutex();

// The raw font for font at its exact (fractional) pixel size, cached per thread (QRawFont
// objects must stay on the thread that made them). Call with FontMutex held.
const QRawFont& RawFontFor(const TFont& font);

// Shapes text in font (raw is its face) with HarfBuzz over the face's own tables; see ShapeText
// in Glyphs.h. Call with FontMutex held.
std::vector<TShapedGlyph> ShapeRun(const TFont& font, const QRawFont& raw, const std::u32string& text, bool rightToLeft,
                                   bool kerning, const std::vector<uint32_t>& features = {});

// The Unicode joining type of ch, from ICU's character properties.
TJoiningType UnicodeJoiningType(char32_t ch);
// The Bidi_Mirroring_Glyph of ch from ICU; ch when it has none.
char32_t UnicodeBidiMirror(char32_t ch);
// The bidirectional algorithm of ICU (which Qt is built on) over one paragraph; see
// GetBidiOrder in Glyphs.h. Thread-safe.
bool ResolveBidi(const std::u32string& text, bool rightToLeft, std::vector<uint8_t>& levels, std::vector<int>& visual);

// A variable face (one with variation axes) opened outside Qt, which cannot set the axes.
struct TVariableFace;
// The variable face of the face raw stands for; nullptr when it has no axes. Kept for the
// process. Call with FontMutex held (as for the two functions below).
TVariableFace* VariableFaceFor(const QRawFont& raw);
// Outline of glyph g at font's size and axis settings (weight, style, variations), with the
// baseline at y = ascent; false when the glyph has no outline.
bool VariableGlyphOutline(TVariableFace& face, const TFont& font, quint32 g, float ascent, TPathData& path);
// Advance width of glyph g in pixels at font's size and axis settings.
float VariableGlyphAdvance(TVariableFace& face, const TFont& font, quint32 g);

struct TColorGlyph;
// The colour form of glyph g of the face raw stands for (see GetColorGlyph in Glyphs.h);
// Outline gives a layer glyph's outline as the backend places it. Call with FontMutex held.
bool ColorGlyphFor(const TFont& font, const QRawFont& raw, uint32_t g, TColorGlyph& out,
                   const std::function<bool(uint32_t, TPathData&)>& outline);

// The family names fontconfig lists for the installed fonts, in its order: the first (default
// language) family name of each listed pattern, as reported.
std::vector<std::string> FontConfigFamilies();
// The families fontconfig's configuration binds strongly to family (the metric-compatible
// stand-ins it declares, as Liberation Sans for Arial), in its order; not the weak defaults it
// appends for any name. Empty for a family it knows nothing about.
std::vector<std::string> FontConfigAliases(const std::string& family);

}  // namespace ov
