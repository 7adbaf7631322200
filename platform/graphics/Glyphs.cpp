/*
 * Answers questions about fonts and glyphs, mostly by forwarding them to the graphics backend, and
 * supplies default answers for backends that lack a service. It also keeps process-wide state: a
 * cache of family aliases, the installed families read at first use, and a registry of fonts held
 * in memory. The cache and the registry are each guarded by their own mutex. A memory font enters
 * the registry in Load, is reached by its private family name through Find, and leaves when its
 * object is destroyed.
 */
#include "platform/graphics/Glyphs.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "platform/graphics/Backend.h"

namespace ov {

namespace {

bool SameTextIgnoreCase(const std::string& a, const std::string& b) {
  // The size test comes first because std::equal reads b for the whole length of a. The casts
  // matter because std::tolower is undefined for negative char values, which UTF-8 bytes can be.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool GetGlyphOutline(const TFont& font, char32_t ch, TPathData& path) {
  return GraphicsBackend().GlyphOutline(font, ch, path);
}

void GetTextOutline(const TFont& font, const std::string& text, TPathData& path) {
  path.Clear();
  float x = 0;
  TPathData glyph;
  for (char32_t ch : Utf8ToUtf32(text)) {
    // A character without an outline, such as a space, adds nothing to the path but still moves x
    // by its advance. With advances 7 and 5 the third glyph starts at x = 12; kerning is not
    // applied.
    if (GetGlyphOutline(font, ch, glyph) && !glyph.IsEmpty()) {
      glyph.Translate(x, 0);
      path.AddPath(glyph);
    }
    x += GetGlyphAdvance(font, ch).Width;
  }
}

float GetFontAscent(const TFont& font) { return GraphicsBackend().FontAscent(font); }

TFontMetrics GetFontMetrics(const TFont& font) { return GraphicsBackend().FontMetrics(font); }

TFontMetrics TGraphicsBackend::FontMetrics(const TFont& font) {
  // Proportions of common Latin fonts, for backends that cannot read the font's tables.
  const float size = font.GetSize();
  // Only ascent and descent come from the backend; the rest scales with the size. At 12 pixels the
  // x-height is 6, the cap height 8.4 and the underline 0.6 thick.
  TFontMetrics m;
  m.Ascent = FontAscent(font);
  m.Descent = FontDescent(font);
  m.XHeight = 0.5f * size;
  m.CapHeight = 0.7f * size;
  m.UnderlineThickness = m.StrikeOutThickness = 0.05f * size;
  m.UnderlinePosition = 0.1f * size;
  m.StrikeOutPosition = 0.3f * size;
  m.SubscriptOffset = m.SuperscriptOffset = 0.4f * size;
  return m;
}

bool TGraphicsBackend::GlyphOutlineByIndex(const TFont& font, uint32_t glyph, TPathData& path) {
  (void)font, (void)glyph;
  // Cleared even on failure, so a path reused between calls never keeps the previous glyph.
  path.Clear();
  return false;
}

TSizeF GetGlyphAdvance(const TFont& font, char32_t ch) { return GraphicsBackend().GlyphAdvance(font, ch); }

float GetGlyphKerning(const TFont& font, char32_t left, char32_t right) {
  return GraphicsBackend().GlyphKerning(font, left, right);
}

std::string FindFallbackFamily(char32_t ch) { return GraphicsBackend().FallbackFamily(ch); }

std::string FindFamilyAlias(const std::string& family) {
  static std::mutex lock;
  static std::map<std::string, std::string> known;
  {
    // The lock covers only the lookup, so the backend is queried without holding it. Two threads
    // may then work out the same family at once; emplace keeps the first entry and the second
    // changes nothing.
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = known.find(family); it != known.end()) return it->second;
  }
  std::string found;
  const TFontFamilies& installed = TFontFamilies::Instance();
  for (const std::string& alias : GraphicsBackend().FamilyAliases(family))
    if (installed.Contains(alias)) {
      // Takes the spelling from the installed list, which may differ in case from the alias.
      found = installed[installed.IndexOf(alias)];
      break;
    }
  std::lock_guard<std::mutex> guard(lock);
  // Bounds the memory: the whole cache is dropped once it passes 4096 entries and refills on
  // demand. Results are returned by value, so clearing invalidates nothing a caller holds. Empty
  // results are cached too.
  if (known.size() > 4096) known.clear();
  known.emplace(family, found);
  return found;
}

std::vector<TShapedGlyph> ShapeText(const TFont& font, const std::u32string& text, bool rightToLeft, bool kerning,
                                    const std::vector<uint32_t>& features) {
  if (text.empty()) return {};
  return GraphicsBackend().ShapeText(font, text, rightToLeft, kerning, features);
}

TJoiningType GetJoiningType(char32_t ch) { return GraphicsBackend().JoiningType(ch); }

char32_t GetBidiMirror(char32_t ch) { return GraphicsBackend().BidiMirror(ch); }

bool GetBidiOrder(const std::u32string& text, bool rightToLeft, std::vector<uint8_t>& Levels, std::vector<int>& Visual) {
  return GraphicsBackend().BidiOrder(text, rightToLeft, Levels, Visual);
}

bool GetGlyphOutlineByIndex(const TFont& font, uint32_t glyph, TPathData& path) {
  return GraphicsBackend().GlyphOutlineByIndex(font, glyph, path);
}

uint32_t TGraphicsBackend::GlyphIndex(const TFont& font, char32_t ch) {
  (void)font, (void)ch;
  return 0;
}

bool TGraphicsBackend::ColorGlyph(const TFont& font, uint32_t glyph, TColorGlyph& out) {
  (void)font, (void)glyph;
  out = TColorGlyph();
  return false;
}

uint32_t GetGlyphIndex(const TFont& font, char32_t ch) { return GraphicsBackend().GlyphIndex(font, ch); }

bool GetColorGlyph(const TFont& font, uint32_t glyph, TColorGlyph& out) {
  out = TColorGlyph();
  // Index 0 means the font has no glyph, so the backend is not asked. A backend that reports
  // success but fills in nothing counts as having no colour form.
  return glyph != 0 && GraphicsBackend().ColorGlyph(font, glyph, out) && !out.IsEmpty();
}

const TFontFamilies& TFontFamilies::Instance() {
  // Built once, at the first call, so families installed later do not appear here;
  // SystemFontFamilies asks the backend anew each time.
  static const TFontFamilies instance(GraphicsBackend().FontFamilies());
  return instance;
}

std::vector<std::string> SystemFontFamilies() { return GraphicsBackend().SystemFontFamilies(); }

TFontFamilies::TFontFamilies(const std::vector<std::string>& names) {
  FNames.reserve(names.size());
  // Compares only with the last name kept: "Arial", "ARIAL" becomes "Arial", but equal names with
  // another between them both stay.
  for (const auto& n : names)
    if (FNames.empty() || !SameTextIgnoreCase(FNames.back(), n)) FNames.push_back(n);
}

int TFontFamilies::IndexOf(const std::string& family) const {
  for (size_t i = 0; i < FNames.size(); ++i)
    if (SameTextIgnoreCase(FNames[i], family)) return int(i);
  return -1;
}

std::u32string Utf8ToUtf32(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  while (i < n) {
    unsigned char c = s[i];
    // The lead byte's high bits give the sequence length, and 0 marks a byte that cannot start
    // one. For E2 82 AC the length is 3 and cp runs 0x2, 0x82, 0x20AC.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    bool ok = len > 0 && i + size_t(len) <= n;
    for (int k = 1; ok && k < len; ++k) {
      if ((s[i + size_t(k)] & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (s[i + size_t(k)] & 0x3F);
    }
    // Reject overlong forms, surrogates and values past U+10FFFF.
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
               (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
      ok = false;
    if (ok) {
      out.push_back(cp);
      i += size_t(len);
    } else {
      out.push_back(0xFFFD);
      // Skips one byte only, so valid text after a broken sequence survives: E2 82 41 gives
      // U+FFFD, U+FFFD, 'A'.
      ++i;
    }
  }
  return out;
}

}  // namespace ov

namespace ov {

namespace {

// The live memory fonts by their private family. The prefix starts with a control character,
// which no family name in a document or on the system holds.
constexpr const char* kMemoryFamilyPrefix = "\x1Fmemory-font:";

std::mutex& MemoryFontLock() {
  static std::mutex m;
  return m;
}

// Holds weak pointers, so the registry never keeps font bytes alive. Hold MemoryFontLock while
// using the map.
std::map<std::string, std::weak_ptr<const std::string>>& MemoryFonts() {
  static std::map<std::string, std::weak_ptr<const std::string>> fonts;
  return fonts;
}

}  // namespace

std::shared_ptr<const TMemoryFont> TMemoryFont::Load(std::string bytes) {
  if (bytes.empty() || !GraphicsBackend().ReadsFontData(bytes)) return nullptr;
  static uint64_t next = 0;
  // Declared before the guard, so if an insertion below throws, the mutex is released before
  // ~TMemoryFont locks it again. The constructor is private, which rules out std::make_shared.
  std::shared_ptr<TMemoryFont> font(new TMemoryFont());
  font->FBytes = std::make_shared<const std::string>(std::move(bytes));
  // Also protects the counter next, which all loads share.
  std::lock_guard<std::mutex> guard(MemoryFontLock());
  // Names are never reused, so caches keyed by family never serve a freed font's glyphs.
  font->FFamily = kMemoryFamilyPrefix + std::to_string(++next);
  MemoryFonts()[font->FFamily] = font->FBytes;
  return font;
}

std::shared_ptr<const std::string> TMemoryFont::Find(const std::string& family) {
  if (!IsMemoryFamily(family)) return nullptr;
  std::lock_guard<std::mutex> guard(MemoryFontLock());
  auto it = MemoryFonts().find(family);
  // The returned pointer shares ownership, so the bytes stay valid for the caller even if the
  // TMemoryFont is destroyed meanwhile.
  return it == MemoryFonts().end() ? nullptr : it->second.lock();
}

std::vector<std::string> TMemoryFont::LiveFamilies() {
  std::lock_guard<std::mutex> guard(MemoryFontLock());
  std::vector<std::pair<uint64_t, std::string>> live;
  // Sorting by the number keeps creation order; the map orders names as text, which puts 10 before
  // 2.
  for (const auto& [family, bytes] : MemoryFonts())
    if (!bytes.expired()) live.emplace_back(std::stoull(family.substr(std::string(kMemoryFamilyPrefix).size())), family);
  std::sort(live.begin(), live.end());
  std::vector<std::string> out;
  for (auto& l : live) out.push_back(std::move(l.second));
  return out;
}

// Tests the prefix only, so it is also true for a font that no longer exists; Find tells whether
// it is alive.
bool TMemoryFont::IsMemoryFamily(const std::string& family) { return family.rfind(kMemoryFamilyPrefix, 0) == 0; }

// The entry goes before the members are destroyed, so Find cannot meet a name whose object has
// already released its bytes.
TMemoryFont::~TMemoryFont() {
  std::lock_guard<std::mutex> guard(MemoryFontLock());
  MemoryFonts().erase(FFamily);
}

}  // namespace ov
