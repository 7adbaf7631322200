#pragma once
// Web fonts: the @font-face rules of a document's style sheets, and the WOFF 1.0 container
// turned back into the TrueType/OpenType file it wraps. Private to the text module.

#include <string>
#include <string_view>
#include <vector>

#include "svg/text/SVGFonts.h"

namespace ov {

// One source of a face's src list: url(...) with its optional format(...) hints, or local(...).
struct TWebFontSource {
  std::string Url;                   // empty for a local() source
  std::string Local;                 // the installed face a local() source names
  std::vector<std::string> Formats;  // lower case; empty when the rule gives no hint
};

struct TWebFontRule {
  std::string Family;
  std::vector<TWebFontSource> Sources;
  TSVGFontDescriptors Descriptors;
};

// The @font-face rules of a style sheet in their order (comments allowed); rules without a
// family or a source are left out. Other rules are skipped.
std::vector<TWebFontRule> ParseFontFaceRules(std::string_view Sheet);

// Files larger than this are not read as fonts.
inline constexpr size_t SVGMaxWebFontBytes = 32u << 20;

// Whether Data starts as a WOFF 1.0 file does.
bool IsWOFF(std::string_view Data);
// The sfnt file a WOFF 1.0 file wraps, every table inflated; false (Sfnt untouched) when the
// container is malformed: an offset or length outside the file, a table that does not inflate
// to its stated length, or an output larger than SVGMaxWebFontBytes.
bool DecodeWOFF(std::string_view Data, std::string& Sfnt);

}  // namespace ov
