// Text layout: gathering the characters of a text into chunks, placing them (one after the
// other, or along a path), anchoring each chunk, turning the glyphs into outlines and the
// decorations into bands; and what the elements build on it: measuring, bounds, drawing in
// either mode and hit-testing.

#include "svg/text/SVGTextLayout.h"
#include "svg/text/SVGFonts.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <tuple>

#include "platform/core/Format.h"
#include "platform/core/StrUtils.h"
#include "platform/graphics/Glyphs.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGStructure.h"
#include "svg/document/SVGStyle.h"

namespace ov {

namespace {

constexpr float kPi = 3.14159265358979f;

TMatrix Rotation(float Degrees) { return TMatrix::CreateRotation(Degrees * kPi / 180); }

bool IsGenericFamily(const std::string& Name) {
  static const char* const generic[] = {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"};
  for (const char* g : generic)
    if (SameText(Name, g)) return true;
  return false;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Case mapping for the scripts with simple one-to-one cases: Latin, Greek and Cyrillic.
char32_t ToUpper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

char32_t ToLower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

bool HorizontalOrientation90(TSVGGlyphOrientationHorizontal o) { return o == oh90Deg || o == oh270Deg; }

float OrientationDegrees(TSVGGlyphOrientationHorizontal o) {
  switch (o) {
    case oh90Deg: return 90;
    case oh180Deg: return 180;
    case oh270Deg: return 270;
    default: return 0;
  }
}

// A placement that overflowed (huge offsets adding up) draws nothing rather than infinities.
bool IsFinite(const TMatrix& M) {
  return std::isfinite(M.m11) && std::isfinite(M.m12) && std::isfinite(M.m21) && std::isfinite(M.m22) &&
         std::isfinite(M.m31) && std::isfinite(M.m32);
}

// Glyphs standing upright in a vertical line (0° or upside down), as opposed to sideways.
bool IsUprightTurn(TSVGGlyphOrientationHorizontal Turn) { return Turn == oh0Deg || Turn == oh180Deg; }

bool IsVerticalMode(TSVGWritingMode Mode) { return Mode == wmTopBottom_RightLeft || Mode == wmTopBottom; }

// Whether an element fits its characters to a textLength (a negative or zero one is ignored).
bool FitsLength(const TSVGCustomText* Element) { return Element->GetTextLength()->GetRaw() > 0; }

// The length that gives an inheriting style length its value: the nearest declared one.
TSVGStylePropertyLength* DeclaredLength(TSVGStylePropertyLength* Length) {
  for (int depth = 0; Length && Length->GetParentValue() && depth < 1000; ++depth) {
    TSVGStylePropertyLength* parent = Length->GetParentLength();
    if (!parent) break;
    Length = parent;
  }
  return Length;
}

bool IsPercentLength(TSVGLength* Length) { return Length->GetIsPercent() || Length->GetaUnit() == suPercent; }

}  // namespace

bool UsesKerningLength(TSVGCustomText* Element) {
  TSVGStylePropertyAutoLength* kerning = Element->GetKerning();
  // `kerning` takes a length only: a percentage is no valid value and leaves it automatic.
  return !kerning->GetAutomatic() && !IsPercentLength(DeclaredLength(kerning));
}

float SpacingPixels(TSVGCustomText* Element, TSVGStylePropertyAutoLength* Spacing, bool Horizontal) {
  TSVGStylePropertyLength* declared = DeclaredLength(Spacing);
  // A percentage is of the viewport's size along the line, as other lengths on that axis. The
  // property holds the number as written (5 for 5 %), the lists a fraction.
  if (IsPercentLength(declared)) return Element->ListPixels(declared, Horizontal) / 100;
  return Spacing->GetValue();
}

bool IsTextSpace(char32_t Ch) { return Ch == ' ' || Ch == '\t' || Ch == '\n' || Ch == '\r' || Ch == 0xA0; }

namespace {

// CSS relative weights: the next heavier or lighter of the usual faces after the parent's.
int BolderWeight(int Parent) { return Parent < 350 ? 400 : Parent < 550 ? 700 : 900; }
int LighterWeight(int Parent) { return Parent < 550 ? 100 : Parent < 750 ? 400 : 700; }

}  // namespace

int ResolveFontWeight(TSVGGraphicElement* Element) {
  // Own values from the element up to the first absolute one; inherited ones are skipped, as an
  // inherited `bolder` means the parent's weight, not one step more.
  std::vector<TSVGFontWeight> own;
  for (TSVGGraphicElement* e = Element; e; e = e->GetGraphicParent()) {
    TSVGFont* font = e->GetFont();
    if (e->GetGraphicParent() && font->GetParentWeight()) continue;
    const TSVGFontWeight w = font->GetWeight();
    own.push_back(w);
    if (w != fwBolder && w != fwLighter) break;
  }
  int weight = 400;
  for (auto it = own.rbegin(); it != own.rend(); ++it) {
    switch (*it) {
      case fwBold: weight = 700; break;
      case fwBolder: weight = BolderWeight(weight); break;
      case fwLighter: weight = LighterWeight(weight); break;
      case fwNone: case fwNormal: weight = 400; break;
      default: weight = 100 * (int(*it) - int(fw100) + 1); break;
    }
  }
  return weight;
}

// The families drawings name most, with the installed faces made to their metrics. The font
// configuration usually says the same; a configuration without those rules (a bare container, a
// test set-up) would otherwise send Arial text to the serif default.
std::string MetricCompatibleFamily(const std::string& Name) {
  std::string found = FindFamilyAlias(Name);
  if (!found.empty()) return found;
  struct TCompatible {
    const char* Family;
    const char* Faces[2];
  };
  static const TCompatible known[] = {
      {"Arial", {"Liberation Sans", "Arimo"}},           {"Helvetica", {"Liberation Sans", "Arimo"}},
      {"Times New Roman", {"Liberation Serif", "Tinos"}}, {"Times", {"Liberation Serif", "Tinos"}},
      {"Courier New", {"Liberation Mono", "Cousine"}},    {"Courier", {"Liberation Mono", "Cousine"}},
  };
  const TFontFamilies& installed = TFontFamilies::Instance();
  for (const TCompatible& c : known)
    if (SameText(Name, c.Family))
      for (const char* face : c.Faces)
        if (installed.Contains(face)) return installed[installed.IndexOf(face)];
  return {};
}

TFont ResolveTextFont(TSVGCustomText* Element, float Scale) {
  TSVGFont& Font = *Element->GetFont();
  TFont f;
  f.SetFontWeight(ResolveFontWeight(Element));
  f.SetSize(Font.GetSize() * Scale);
  TFontStyles style = Font.GetStyle();
  style.Exclude(fsUnderline);
  style.Exclude(fsStrikeOut);
  // The numeric weight says it; a bold style set on a font of normal weight (from code) stays.
  if (Font.GetWeight() != fwNone && Font.GetWeight() != fwNormal) style.Exclude(fsBold);
  f.SetStyle(style);
  const TFontFamilies& installed = TFontFamilies::Instance();
  std::string family;
  TStringList* families = Font.GetFamilies();
  for (int i = 0; i < families->GetCount() && family.empty(); ++i) {
    const std::string& name = (*families)[i];
    if (installed.Contains(name)) family = name;
    // The platform's font configuration knows what the generic names stand for.
    else if (IsGenericFamily(name)) family = Lower(name);
    // and which installed family stands in for a well-known one it lacks (metric-compatible).
    else family = MetricCompatibleFamily(name);
  }
  if (family.empty() && families->GetCount() == 0 && installed.Contains(Font.GetFamily())) family = Font.GetFamily();
  // A list naming only families that are not installed falls back as in browsers, to their
  // default face, a serif one.
  if (family.empty() && families->GetCount() > 0) family = "serif";
  if (family.empty()) family = installed.Contains(TFont::DefaultFamily()) ? TFont::DefaultFamily() : "sans-serif";
  f.SetFamily(family);
  f.SetVariations(ResolveFontVariations(Element));
  return f;
}

bool ParseFontVariationSettings(std::string_view Text, TFontVariations& Out) {
  const std::string t = Trim(std::string(Text));
  if (t == "normal") {
    Out.clear();
    return true;
  }
  TFontVariations list;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
  };
  while (true) {
    skipBlanks();
    if (i >= t.size() || (t[i] != '"' && t[i] != '\'')) return false;
    const char quote = t[i++];
    const size_t close = t.find(quote, i);
    // The tag: exactly four printable ASCII characters.
    if (close == std::string::npos || close - i != 4) return false;
    uint32_t tag = 0;
    for (size_t k = i; k < close; ++k) {
      const unsigned char c = static_cast<unsigned char>(t[k]);
      if (c < 0x20 || c > 0x7E) return false;
      tag = tag << 8 | c;
    }
    i = close + 1;
    skipBlanks();
    const size_t end = t.find(',', i);
    const std::string number = Trim(t.substr(i, end == std::string::npos ? std::string::npos : end - i));
    double value = 0;
    if (number.empty() || !TryStrToFloat(number, value, TFormatSettings::Invariant()) || !std::isfinite(float(value)))
      return false;
    list.push_back({tag, float(value)});
    if (end == std::string::npos) break;
    i = end + 1;
  }
  Out = std::move(list);
  return true;
}

TFontVariations ResolveFontVariations(TSVGGraphicElement* Element) {
  TFontVariations out;
  for (TSVGGraphicElement* e = Element; e; e = e->GetGraphicParent()) {
    const TSVGStyle* bag = e->GetStyle();
    if (bag && bag->HasValue("font-variation-settings") &&
        ParseFontVariationSettings(bag->GetValue("font-variation-settings"), out))
      break;
  }
  return out;
}

bool UsesFontKerning(TSVGGraphicElement* Element) {
  // Only a CSS declaration counts: browsers ignore a font-kerning attribute, it is no SVG property.
  for (TSVGGraphicElement* e = Element; e; e = e->GetGraphicParent()) {
    const TSVGStyle* bag = e->GetStyle();
    if (!bag || !bag->HasValue("style")) continue;
    TSVGStyle declared;
    declared.SetStyle(bag->GetValue("style"));
    if (declared.HasValue("font-kerning")) {
      const std::string value = Lower(Trim(declared.GetValue("font-kerning")));
      if (value == "none") return false;
      if (value == "auto" || value == "normal") return true;
    }
    if (declared.HasValue("font")) return true;
  }
  return true;
}

char32_t ApplyFontVariant(char32_t Ch, TSVGFontVariant Variant, bool WordStart, bool& SmallCap) {
  SmallCap = false;
  switch (Variant) {
    case fvSmallCaps:
      if (ToUpper(Ch) != Ch) {
        SmallCap = true;
        return ToUpper(Ch);
      }
      return Ch;
    case fvUpperCase: return ToUpper(Ch);
    case fvLowerCase: return ToLower(Ch);
    case fvTitleCase: return WordStart && IsLetterOrDigit(Ch) ? ToUpper(Ch) : ToLower(Ch);
    default: return Ch;
  }
}

// ---------------------------------------------------------------------------------------------
// Glyph services

TSVGTextLayout::TSVGTextLayout(TSVGCustomText* aRoot) : Root(aRoot) {
  Vertical = IsVerticalMode(Root->GetWritingMode());
}

TSVGTextLayout::TFontInfo& TSVGTextLayout::FontFor(TSVGCustomText* Element, bool SmallCaps) {
  std::unique_ptr<TFontInfo>& slot = FFonts[{Element, SmallCaps}];
  if (!slot) {
    slot = std::make_unique<TFontInfo>();
    TFont primary = ResolveTextFont(Element, SmallCaps ? 0.66f : 1);
    // An SVG font or an @font-face face named before any installed family takes the family's
    // place.
    std::string webFamily;
    if (TSVGFontSet* fonts = Root->FSVGFonts.get()) {
      const TSVGDocument* doc = Root->GetOwnerDocument();
      const std::string base = doc ? doc->GetBaseFolder() : std::string();
      const bool any = Root->GetOptions().Contains(soAllowLocalFiles);
      const TFontFamilies& installed = TFontFamilies::Instance();
      TStringList* families = Element->GetFont()->GetFamilies();
      const bool italic = Element->GetFont()->GetStyle().Contains(fsItalic);
      const bool smallCaps = Element->GetFont()->GetFontVariant() == fvSmallCaps;
      const int weight = ResolveFontWeight(Element);
      // Small caps look for a face made for them first, then for one to make them from.
      for (int pass = smallCaps ? 0 : 1; pass < 2 && !slot->SVGFace && webFamily.empty(); ++pass)
        for (int i = 0; i < families->GetCount() && !slot->SVGFace && webFamily.empty(); ++i) {
          const std::string& name = (*families)[i];
          if (fonts->Names(name)) {
            std::string web;
            const TSVGFontFace* face = fonts->Find(name, base, any, italic, smallCaps, weight, &web);
            if (face && (pass == 1 || face->Descriptors.SmallCaps)) slot->SVGFace = face;
            else if (!web.empty() && pass == 1) webFamily = web;
          } else if (installed.Contains(name) || IsGenericFamily(name) || !MetricCompatibleFamily(name).empty()) {
            break;
          }
        }
    }
    if (!webFamily.empty()) primary.SetFamily(webFamily);
    slot->Size = primary.GetSize();
    // Below a few pixels the glyph services' 1/64 pixel steps distort outlines and advances.
    constexpr float kSmallestMeasured = 16;
    if (primary.GetSize() > 0 && primary.GetSize() < kSmallestMeasured &&
        std::isnormal(primary.GetSize() / kSmallestMeasured)) {
      slot->Unit = primary.GetSize() / kSmallestMeasured;
      primary.SetSize(kSmallestMeasured);
    }
    slot->Fonts.push_back(primary);
    // Fallbacks for characters the chosen font lacks: the generic family, then the default.
    for (const char* name : {"sans-serif", TFont::DefaultFamily()}) {
      if (SameText(primary.GetFamily(), name)) continue;
      TFont fallback(primary);
      fallback.SetFamily(name);
      slot->Fonts.push_back(fallback);
    }
    slot->PairKerning = UsesFontKerning(Element);
    const float unit = slot->Unit;
    slot->Ascent = GetFontAscent(primary) * unit;
    slot->Metrics = GetFontMetrics(primary);
    if (unit != 1) {
      TFontMetrics& m = slot->Metrics;
      for (float* v : {&m.Ascent, &m.Descent, &m.XHeight, &m.CapHeight, &m.UnderlinePosition, &m.UnderlineThickness,
                       &m.StrikeOutPosition, &m.StrikeOutThickness, &m.SubscriptOffset, &m.SuperscriptOffset})
        *v *= unit;
    }
    const float line = GetGlyphAdvance(primary, 'x').Height * unit;
    slot->Descent = line > slot->Ascent ? line - slot->Ascent : slot->Size * 0.25f;
    if (const TSVGFontFace* face = slot->SVGFace) {
      const float s = slot->Size / face->UnitsPerEm;
      slot->Ascent = face->Ascent * s;
      slot->Descent = face->Descent * s;
    }
  }
  return *slot;
}

namespace {

// Outlines and advances asked of the platform, kept for the process: the glyph services run
// the font's hinting program for every request, which would otherwise dominate each layout.
// Documents may be drawn on two threads (the GUI and a render worker), hence the lock.
class TGlyphCache {
 public:
  // Axis settings are part of the face: each set is keyed by its (tag, value) pairs.
  using TKey = std::tuple<std::string, uint64_t, int, float, char32_t, std::vector<std::pair<uint32_t, float>>>;
  static TKey Key(const TFont& Font, char32_t Ch) {
    std::vector<std::pair<uint32_t, float>> axes;
    for (const TFontVariation& v : Font.GetVariations()) axes.emplace_back(v.Tag, v.Value);
    return TKey(Font.GetFamily(), Font.GetStyle().Bits(), Font.GetFontWeight(), Font.GetSize(), Ch, std::move(axes));
  }
  bool Find(const TFont& Font, char32_t Ch, TSVGTextLayout::TGlyph& Glyph) {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FGlyphs.find(Key(Font, Ch));
    if (it == FGlyphs.end()) return false;
    Glyph = it->second;
    return true;
  }
  void Add(const TFont& Font, char32_t Ch, const TSVGTextLayout::TGlyph& Glyph) {
    std::lock_guard<std::mutex> lock(FLock);
    if (FGlyphs.size() >= 50000) FGlyphs.clear();  // bounded; refilled on demand
    FGlyphs.emplace(Key(Font, Ch), Glyph);
  }

 private:
  std::mutex FLock;
  std::map<TKey, TSVGTextLayout::TGlyph> FGlyphs;
};

TGlyphCache& GlyphCache() {
  static TGlyphCache cache;
  return cache;
}

}  // namespace

const TSVGTextLayout::TGlyph& TSVGTextLayout::Glyph(TFontInfo& Font, char32_t Ch) {
  auto it = Font.Glyphs.find(Ch);
  if (it != Font.Glyphs.end()) return it->second;
  TGlyph g;
  if (Font.SVGFace) {
    // The SVG font's glyph in font units, y up: scaled to the size and turned y down.
    const TSVGFontGlyph* own = Font.SVGFace->Find(Ch);
    // A character no installed font has either takes the font's missing glyph.
    if (!own && Font.SVGFace->HasMissing && !IsTextSpace(Ch) && !GetGlyphAdvance(Font.Fonts.front(), Ch).Width)
      own = &Font.SVGFace->Missing;
    if (own) {
      const float s = Font.Size / Font.SVGFace->UnitsPerEm;
      g.Outline = own->Outline;
      g.Outline.ApplyMatrix(TMatrix::CreateScaling(s, -s));
      g.Advance = own->Advance * s;
      g.Found = true;
      g.FromSVGFont = true;
      return Font.Glyphs.emplace(Ch, std::move(g)).first->second;
    }
  }
  return Font.Glyphs.emplace(Ch, PlatformGlyph(Font, Ch)).first->second;
}

TSVGTextLayout::TGlyph TSVGTextLayout::PlatformGlyph(TFontInfo& Font, char32_t Ch) {
  TGlyph g;
  if (!GlyphCache().Find(Font.Fonts.front(), Ch, g)) {
    auto take = [&](const TFont& f) {
      const TSizeF advance = GetGlyphAdvance(f, Ch);
      TPathData outline;
      const bool found = GetGlyphOutline(f, Ch, outline);
      if (!found && advance.Width == 0) return false;
      g.Found = true;
      g.Advance = advance.Width;
      // The platform puts the baseline at the font's ascent; ours is at 0.
      if (!outline.IsEmpty()) outline.Translate(0, -GetFontAscent(f));
      g.Outline = std::move(outline);
      return true;
    };
    for (const TFont& f : Font.Fonts)
      if (take(f)) break;
    // A character of a script none of those fonts covers: any installed family that has it.
    if (!g.Found && !IsTextSpace(Ch)) {
      const std::string family = FindFallbackFamily(Ch);
      if (!family.empty()) {
        TFont f(Font.Fonts.front());
        f.SetFamily(family);
        take(f);
      }
    }
    // A space with no advance of its own gets the advance of a hyphen.
    if (IsTextSpace(Ch) && g.Advance == 0 && Ch != '-') g.Advance = PlatformGlyph(Font, '-').Advance / Font.Unit;
    GlyphCache().Add(Font.Fonts.front(), Ch, g);
  }
  if (Font.Unit != 1) {
    g.Advance *= Font.Unit;
    g.Outline.Scale(Font.Unit, Font.Unit);
  }
  return g;
}

const TSVGTextLayout::TGlyph* TSVGTextLayout::SmallCapGlyph(TFontInfo& Font, char32_t Ch) {
  if (Font.SVGFace) return nullptr;  // SVG fonts have no substitutions
  auto it = Font.SmallCaps.find(Ch);
  if (it == Font.SmallCaps.end()) {
    TGlyph g;
    g.Found = false;
    const TFont& f = Font.Fonts.front();
    const std::u32string text(1, Ch);
    constexpr uint32_t kSmallCapitals = uint32_t('s') << 24 | uint32_t('m') << 16 | uint32_t('c') << 8 | uint32_t('p');
    const std::vector<TShapedGlyph> plain = ShapeText(f, text, false, false);
    const std::vector<TShapedGlyph> caps = ShapeText(f, text, false, false, {kSmallCapitals});
    // The feature is there when it substitutes another glyph for the letter.
    if (plain.size() == 1 && caps.size() == 1 && plain[0].Glyph != 0 && caps[0].Glyph != 0 &&
        caps[0].Glyph != plain[0].Glyph) {
      GetGlyphOutlineByIndex(f, caps[0].Glyph, g.Outline);
      if (!g.Outline.IsEmpty()) g.Outline.Translate(0, -GetFontAscent(f));
      g.Advance = caps[0].Advance;
      g.Found = true;
      if (Font.Unit != 1) {
        g.Advance *= Font.Unit;
        g.Outline.Scale(Font.Unit, Font.Unit);
      }
    }
    it = Font.SmallCaps.emplace(Ch, std::move(g)).first;
  }
  return it->second.Found ? &it->second : nullptr;
}

TSVGTextLayout::TMetrics TSVGTextLayout::Measure(const TSVGCharChunk& Char, bool& WordStart) {
  TSVGCustomText* e = Char.Element;
  TMetrics m;
  bool smallCap = false;
  m.Shown = ApplyFontVariant(Char.Char, e->GetFont()->GetFontVariant(), WordStart, smallCap);
  WordStart = IsTextSpace(Char.Char);
  const TGlyph* own = smallCap ? SmallCapGlyph(FontFor(e, false), Char.Char) : nullptr;
  // A font with small capitals sets the whole run with its feature, capitals and all, so
  // that its pairs kern as the font means them.
  m.SmallCaps = e->GetFont()->GetFontVariant() == fvSmallCaps && !IsTextSpace(Char.Char) &&
                (smallCap ? own != nullptr : SmallCapGlyph(FontFor(e, false), 'a') != nullptr);
  // An SVG font made for small caps draws the letter itself.
  if (smallCap && FontFor(e, false).SVGFace && FontFor(e, false).SVGFace->Descriptors.SmallCaps) {
    m.Shown = Char.Char;
    m.Font = &FontFor(e, false);
    m.Glyph = &Glyph(*m.Font, m.Shown);
  } else if (own) {
    // The font's small capital, at the font's size; it kerns by its own rules, not as the
    // letter it stands for.
    m.Shown = Char.Char;
    m.Font = &FontFor(e, false);
    m.Glyph = own;
    m.Shaped = true;
  } else {
    m.Font = &FontFor(e, smallCap);
    m.Scale = smallCap ? 0.66f : 1;
    m.Glyph = &Glyph(*m.Font, m.Shown);
  }
  m.Advance = m.Glyph->Advance;
  m.Height = m.Font->Ascent + m.Font->Descent;
  // Upright glyphs in a vertical line advance by the em, as ideographs are set.
  if (Vertical && IsUprightTurn(e->GetGlyphOrientation(Char.Char))) m.Height = m.Font->Size;
  // letter-spacing goes after every character, spaces included; word-spacing adds to a
  // space's advance on top of it (CSS 2, 16.4).
  TSVGStylePropertyAutoLength* letter = e->GetLetterSpacing();
  TSVGStylePropertyAutoLength* word = Char.Char == ' ' ? e->GetWordSpacing() : nullptr;
  const bool letterAuto = letter->GetAutomatic(), wordAuto = !word || word->GetAutomatic();
  const bool automatic = letterAuto && wordAuto;
  m.LetterSpacing = letterAuto ? 0 : SpacingPixels(e, letter, !Vertical);
  const float pixels = m.LetterSpacing + (wordAuto ? 0 : SpacingPixels(e, word, !Vertical));
  const TPointF next = e->NextTextPosition(TPointF(0, 0), TSizeF(m.Advance, m.Height), Char.Char, automatic, pixels);
  m.Step = Vertical ? next.Y : next.X;
  return m;
}

float TSVGTextLayout::PairKerning(const TSVGCharChunk& Left, const TMetrics& LeftMetrics, const TMetrics& RightMetrics) {
  TSVGCustomText* e = Left.Element;
  if (!LeftMetrics.Font || !RightMetrics.Font || UsesKerningLength(e) || !LeftMetrics.Font->PairKerning)
    return 0;
  // An SVG font kerns its own glyphs by its hkern pairs.
  if (LeftMetrics.Glyph && RightMetrics.Glyph && (LeftMetrics.Glyph->FromSVGFont || RightMetrics.Glyph->FromSVGFont)) {
    const TSVGFontFace* face = LeftMetrics.Font->SVGFace;
    if (!face || face != RightMetrics.Font->SVGFace || !LeftMetrics.Glyph->FromSVGFont || !RightMetrics.Glyph->FromSVGFont ||
        Vertical)
      return 0;
    return -face->Kerning(LeftMetrics.Shown, RightMetrics.Shown) * LeftMetrics.Font->Size / face->UnitsPerEm;
  }
  // Glyphs turned sideways in a vertical line kern as they would on a horizontal one.
  if (Vertical ? e->GetGlyphOrientation(Left.Char) != oh90Deg || e->GetGlyphOrientation(RightMetrics.Shown) != oh90Deg
               : HorizontalOrientation90(e->GetGlyphOrientationHorizontal()) ||
                     e->GetGlyphOrientationHorizontal() == oh180Deg)
    return 0;
  // Pairs of one family and style, whatever their sizes and weights: the text is shaped as one
  // run, so a bold span still kerns with its neighbours, by the first character's face and size.
  // Small capitals are shrunk capitals, not glyphs the font kerns against full-size ones.
  if (LeftMetrics.Scale != RightMetrics.Scale) return 0;
  TFontInfo& font = *LeftMetrics.Font;
  const TFont& a = font.Fonts.front();
  const TFont& b = RightMetrics.Font->Fonts.front();
  if (a.GetFamily() != b.GetFamily() || a.GetStyle() != b.GetStyle()) return 0;
  const uint64_t key = uint64_t(LeftMetrics.Shown) << 32 | RightMetrics.Shown;
  auto it = font.Kerning.find(key);
  if (it == font.Kerning.end())
    it = font.Kerning.emplace(key, GetGlyphKerning(font.Fonts.front(), LeftMetrics.Shown, RightMetrics.Shown) * font.Unit)
             .first;
  return it->second;
}

namespace {

// Scripts whose letters change shape with their neighbours or stack marks: Hebrew, Arabic,
// Syriac, Thaana, N'Ko and the Arabic extensions; the Indic scripts, Thai to Tibetan, Myanmar,
// Khmer; Arabic presentation forms.
bool NeedsShaping(char32_t Ch) {
  return (Ch >= 0x0590 && Ch <= 0x08FF) || (Ch >= 0x0900 && Ch <= 0x0FFF) || (Ch >= 0x1000 && Ch <= 0x109F) ||
         (Ch >= 0x1780 && Ch <= 0x17FF) || (Ch >= 0xFB1D && Ch <= 0xFDFF) || (Ch >= 0xFE70 && Ch <= 0xFEFF);
}

// Combining marks: drawn over their base letter, as the font places them.
bool IsCombiningMark(char32_t Ch) {
  return (Ch >= 0x0300 && Ch <= 0x036F) || (Ch >= 0x1AB0 && Ch <= 0x1AFF) || (Ch >= 0x1DC0 && Ch <= 0x1DFF) ||
         (Ch >= 0x20D0 && Ch <= 0x20FF) || (Ch >= 0xFE20 && Ch <= 0xFE2F);
}

// Hebrew to N'Ko and their presentation forms run right to left.
bool IsRightToLeftChar(char32_t Ch) {
  return (Ch >= 0x0590 && Ch <= 0x08FF) || (Ch >= 0xFB1D && Ch <= 0xFDFF) || (Ch >= 0xFE70 && Ch <= 0xFEFF);
}

// Scripts whose letters join: Arabic (with its extensions and presentation forms), Syriac,
// N'Ko, Mongolian.
bool IsCursiveChar(char32_t Ch) {
  return (Ch >= 0x0600 && Ch <= 0x07FF) || (Ch >= 0x0860 && Ch <= 0x08FF) || (Ch >= 0x1800 && Ch <= 0x18AF) ||
         (Ch >= 0xFB50 && Ch <= 0xFDFF) || (Ch >= 0xFE70 && Ch <= 0xFEFF);
}

// Shaped glyphs share the process-wide glyph cache under keys past the last code point.
constexpr char32_t kGlyphIndexKey = 0x40000000;

}  // namespace

void TSVGTextLayout::ShapeRuns(const TSVGTextChunk& Chunk, std::vector<TMetrics>& Metrics) {
  const size_t n = Chunk.Chars.size();
  // Complex scripts, and letters with combining marks (a letter and its marks are one cluster).
  auto shapes = [&](size_t k) {
    if (Metrics[k].Glyph && Metrics[k].Glyph->FromSVGFont) return false;
    return Metrics[k].SmallCaps || NeedsShaping(Metrics[k].Shown) || IsCombiningMark(Metrics[k].Shown) ||
           (k + 1 < n && IsCombiningMark(Metrics[k + 1].Shown));
  };
  for (size_t first = 0; first < n;) {
    if (!shapes(first) || !Metrics[first].Font) {
      ++first;
      continue;
    }
    // The run: following characters of those scripts in the same font (across elements).
    const TFont& font = Metrics[first].Font->Fonts.front();
    size_t last = first + 1;
    while (last < n && shapes(last) && Metrics[last].Font && Metrics[last].SmallCaps == Metrics[first].SmallCaps &&
           Metrics[last].Scale == Metrics[first].Scale && Metrics[last].Font->Fonts.front() == font)
      ++last;
    std::u32string text;
    for (size_t k = first; k < last; ++k) text.push_back(Metrics[k].Shown);
    const bool rtl = IsRightToLeftChar(text.front());
    // The first of the text's fonts that has every glyph, else a family that has the script.
    std::vector<TFont> candidates = Metrics[first].Font->Fonts;
    const std::string fallback = FindFallbackFamily(text.front());
    if (!fallback.empty()) {
      candidates.push_back(font);
      candidates.back().SetFamily(fallback);
    }
    // Pairs off under `font-kerning: none` or an explicit kerning length, as for other text.
    const bool kerning = Metrics[first].Font->PairKerning && !UsesKerningLength(Chunk.Chars[first].Element);
    std::vector<TShapedGlyph> shaped;
    const TFont* used = nullptr;
    for (const TFont& f : candidates) {
      constexpr uint32_t kSmallCapitals = uint32_t('s') << 24 | uint32_t('m') << 16 | uint32_t('c') << 8 | uint32_t('p');
      shaped = Metrics[first].SmallCaps ? ShapeText(f, text, rtl, kerning, {kSmallCapitals}) : ShapeText(f, text, rtl, kerning);
      if (!shaped.empty() && std::none_of(shaped.begin(), shaped.end(), [](const TShapedGlyph& g) { return g.Glyph == 0; })) {
        used = &f;
        break;
      }
    }
    if (used) {
      const float ascent = GetFontAscent(*used);
      for (size_t i = 0; i < shaped.size();) {
        const int cluster = shaped[i].Cluster;
        TGlyph glyph;
        glyph.Found = true;
        for (; i < shaped.size() && shaped[i].Cluster == cluster; ++i) {
          const TShapedGlyph& s = shaped[i];
          TGlyph one;
          if (!GlyphCache().Find(*used, kGlyphIndexKey + s.Glyph, one)) {
            one.Found = GetGlyphOutlineByIndex(*used, s.Glyph, one.Outline);
            if (!one.Outline.IsEmpty()) one.Outline.Translate(0, -ascent);
            GlyphCache().Add(*used, kGlyphIndexKey + s.Glyph, one);
          }
          if (!one.Outline.IsEmpty()) {
            TPathData placed(one.Outline);
            placed.Translate(glyph.Advance + s.Offset.X, s.Offset.Y);
            glyph.Outline.AddPath(placed);
          }
          glyph.Advance += s.Advance;
        }
        if (cluster < 0 || size_t(cluster) >= text.size()) continue;
        FShapedGlyphs.push_back(std::move(glyph));
        // The cluster's first character carries it; the rest keep only their spacing.
        const size_t head = first + size_t(cluster);
        size_t end = head + 1;
        while (end < last && (i >= shaped.size() || first + size_t(shaped[i].Cluster) > end)) ++end;
        for (size_t k = head; k < end; ++k) {
          TMetrics& m = Metrics[k];
          const float advance = k == head ? FShapedGlyphs.back().Advance : 0;
          // Letters of cursive scripts stay joined: no letter spacing between them (CSS Text,
          // cursive tracking).
          if (IsCursiveChar(m.Shown)) {
            m.Step = m.Advance;
            m.LetterSpacing = 0;
          }
          m.Step += advance - m.Advance;
          m.Advance = advance;
          m.Glyph = k == head ? &FShapedGlyphs.back() : &FNoGlyph;
          m.Shaped = true;
        }
      }
    }
    first = last;
  }
}

namespace {

// unicode-bidi of an element (not inherited): 0 normal, 1 embed, 2 bidi-override; from its
// style declarations or presentation attribute.
int UnicodeBidi(const TSVGCustomText* Element) {
  const TSVGStyle* bag = Element->GetStyle();
  if (!bag || !bag->HasValue("unicode-bidi")) return 0;
  const std::string v = Lower(Trim(bag->GetValue("unicode-bidi")));
  return v == "embed" ? 1 : v == "bidi-override" ? 2 : 0;
}

}  // namespace

void TSVGTextLayout::BidiOffsets(const TSVGTextChunk& Chunk, std::vector<TMetrics>& Metrics,
                                 const std::vector<TFit>& Fit, size_t First, size_t End, std::vector<float>& Offsets) {
  // The characters with the controls their elements' unicode-bidi asks for around them (CSS 2,
  // 9.10): embed opens an embedding in the element's direction, bidi-override an override.
  std::u32string text;
  std::vector<int> source;  // character of each code point of text; -1 for a control
  std::vector<const TSVGCustomText*> open;
  auto close = [&] {
    text.push_back(0x202C);  // pop directional formatting
    source.push_back(-1);
    open.pop_back();
  };
  for (size_t k = First; k < End; ++k) {
    std::vector<const TSVGCustomText*> chain;
    for (const TSVGCustomText* e = Chunk.Chars[k].Element; e; e = e->GetTextParent())
      if (UnicodeBidi(e) != 0) chain.insert(chain.begin(), e);
    size_t same = 0;
    while (same < open.size() && same < chain.size() && open[same] == chain[same]) ++same;
    while (open.size() > same) close();
    for (size_t i = same; i < chain.size(); ++i) {
      const bool rtl = chain[i]->GetDirection() == dirRightToLeft;
      text.push_back(UnicodeBidi(chain[i]) == 2 ? (rtl ? 0x202E : 0x202D) : (rtl ? 0x202B : 0x202A));
      source.push_back(-1);
      open.push_back(chain[i]);
    }
    text.push_back(Chunk.Chars[k].Char);
    source.push_back(int(k));
  }
  while (!open.empty()) close();
  // Left-to-right text with nothing that reads from the right keeps its order.
  const bool rtl = Root->GetDirection() == dirRightToLeft;
  auto readsFromRight = [](char32_t c) {
    return IsRightToLeftChar(c) || (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
  };
  if (!rtl && text.size() == End - First && std::none_of(text.begin(), text.end(), readsFromRight)) return;
  std::vector<uint8_t> levels;
  std::vector<int> visual;
  if (!GetBidiOrder(text, rtl, levels, visual) || visual.size() != text.size()) return;
  // Shaped runs have their mirrored forms from the shaper.
  for (size_t i = 0; i < text.size(); ++i) {
    if (source[i] < 0 || levels[i] % 2 == 0) continue;
    TMetrics& m = Metrics[size_t(source[i])];
    const char32_t mirror = m.Shaped || !m.Font ? m.Shown : GetBidiMirror(m.Shown);
    if (mirror == m.Shown) continue;
    const TGlyph& g = Glyph(*m.Font, mirror);
    if (!g.Found) continue;
    m.Shown = mirror;
    m.Step += g.Advance - m.Advance;
    m.Advance = g.Advance;
    m.Glyph = &g;
  }
  // The glyphs from left to right in visual order; a right-to-left glyph has the spacing that
  // follows it in reading order on its left.
  float logical = 0;
  std::vector<float> pen(End - First);
  for (size_t k = First; k < End; ++k) {
    pen[k - First] = logical;
    logical += Metrics[k].Step * Fit[k].Stretch + Fit[k].Extra;
  }
  float x = 0;
  for (int i : visual) {
    if (i < 0 || size_t(i) >= source.size() || source[size_t(i)] < 0) continue;
    const size_t k = size_t(source[size_t(i)]);
    const float step = Metrics[k].Step * Fit[k].Stretch + Fit[k].Extra;
    const float glyph = levels[size_t(i)] % 2 ? x + step - Metrics[k].Advance * Fit[k].Stretch : x;
    Offsets[k] = glyph - pen[k - First];
    x += step;
  }
}

void TSVGTextLayout::SVGFontRuns(const TSVGTextChunk& Chunk, std::vector<TMetrics>& Metrics) {
  const size_t n = Chunk.Chars.size();
  auto face = [&](size_t k) { return Metrics[k].Font ? Metrics[k].Font->SVGFace : nullptr; };
  std::u32string text;
  for (const TMetrics& m : Metrics) text.push_back(m.Shown);
  size_t end = 0;
  for (size_t k = 0; k < n; ++k) {
    const TSVGFontFace* f = face(k);
    if (!f) continue;
    // A ligature stays inside one font and does not reach an absolutely placed character.
    if (end <= k) {
      end = k + 1;
      while (end < n && Metrics[end].Font == Metrics[k].Font && !Chunk.Chars[end].XIsSpecified &&
             !Chunk.Chars[end].YIsSpecified)
        ++end;
    }
    // How the letter joins its neighbours in the same font (marks between them let it through).
    std::string_view form;
    const TJoiningType type = f->HasForms() ? GetJoiningType(text[k]) : jtNonJoining;
    if (type != jtNonJoining && type != jtTransparent) {
      auto neighbour = [&](long Step) {
        for (long j = long(k) + Step; j >= 0 && j < long(n) && face(size_t(j)) == f; j += Step)
          if (const TJoiningType t = GetJoiningType(text[size_t(j)]); t != jtTransparent) return t;
        return jtNonJoining;
      };
      const TJoiningType before = neighbour(-1), after = neighbour(1);
      const bool joinsBefore = (type == jtDual || type == jtRight || type == jtCausing) &&
                               (before == jtDual || before == jtLeft || before == jtCausing);
      const bool joinsAfter = (type == jtDual || type == jtLeft || type == jtCausing) &&
                              (after == jtDual || after == jtRight || after == jtCausing);
      form = joinsBefore && joinsAfter ? "medial" : joinsBefore ? "terminal" : joinsAfter ? "initial" : "isolated";
    }
    std::string lang;
    for (TSVGElement* e = Chunk.Chars[k].Element; e && lang.empty(); e = e->GetParent()) lang = e->GetLanguage();
    size_t length = 0;
    const TSVGFontGlyph* g = f->Match(std::u32string_view(text).substr(k, end - k), 0, form, lang, length);
    TGlyph glyph;
    if (g && length > 0) {
      const float s = Metrics[k].Font->Size / f->UnitsPerEm;
      glyph.Outline = g->Outline;
      glyph.Outline.ApplyMatrix(TMatrix::CreateScaling(s, -s));
      glyph.Advance = g->Advance * s;
      glyph.Found = glyph.FromSVGFont = true;
    } else if (Metrics[k].Glyph && Metrics[k].Glyph->FromSVGFont && f->Find(text[k])) {
      // None of the font's glyphs for the character is for this language or form: the
      // installed fonts draw it.
      glyph = PlatformGlyph(*Metrics[k].Font, text[k]);
      length = 1;
    } else {
      continue;
    }
    FShapedGlyphs.push_back(std::move(glyph));
    TMetrics& head = Metrics[k];
    head.Step += FShapedGlyphs.back().Advance - head.Advance;
    head.Advance = FShapedGlyphs.back().Advance;
    head.Glyph = &FShapedGlyphs.back();
    for (size_t j = k + 1; j < k + length; ++j) {
      Metrics[j].Step -= Metrics[j].Advance;
      Metrics[j].Advance = 0;
      Metrics[j].Glyph = &FNoGlyph;
      Metrics[j].Shaped = true;
    }
    if (length > 1) head.Shaped = true;
    k += length - 1;
  }
}

void TSVGTextLayout::AltGlyphRuns(const TSVGTextChunk& Chunk, std::vector<TMetrics>& Metrics) {
  const size_t n = Chunk.Chars.size();
  for (size_t k = 0; k < n; ++k) {
    TSVGCustomText* e = Chunk.Chars[k].Element;
    if (!e->FAltGlyphs || !Metrics[k].Font || (k > 0 && Chunk.Chars[k - 1].Element == e)) continue;
    const TSVGAltGlyphs& alt = *e->FAltGlyphs;
    const float s = Metrics[k].Font->Size / alt.UnitsPerEm;
    TGlyph glyph;
    float x = 0;
    for (const TSVGFontGlyph& g : alt.Glyphs) {
      TPathData outline(g.Outline);
      outline.ApplyMatrix(TMatrix::CreateScaling(s, -s) * TMatrix::CreateTranslation(x, 0));
      glyph.Outline.AddPath(outline);
      x += g.Advance * s;
    }
    glyph.Advance = x;
    glyph.Found = glyph.FromSVGFont = true;
    FShapedGlyphs.push_back(std::move(glyph));
    TMetrics& head = Metrics[k];
    head.Step += FShapedGlyphs.back().Advance - head.Advance;
    head.Advance = FShapedGlyphs.back().Advance;
    head.Glyph = &FShapedGlyphs.back();
    head.Shaped = true;
    for (size_t j = k + 1; j < n && Chunk.Chars[j].Element == e; ++j) {
      Metrics[j].Step -= Metrics[j].Advance;
      Metrics[j].Advance = 0;
      Metrics[j].Glyph = &FNoGlyph;
      Metrics[j].Shaped = true;
    }
  }
}

std::vector<float> TSVGTextLayout::RightToLeftOffsets(const TSVGTextChunk& Chunk, std::vector<TMetrics>& Metrics,
                                                      const std::vector<TFit>& Fit) {
  const size_t n = Chunk.Chars.size();
  std::vector<float> offsets(n, 0);
  auto jumps = [&](size_t k) {
    const TSVGCharChunk& c = Chunk.Chars[k];
    return Vertical ? c.YIsSpecified || c.DY != 0 : c.XIsSpecified || c.DX != 0;
  };
  if (!Vertical) {
    // Each stretch that the pen runs through without a jump is reordered as one paragraph of
    // the text's direction.
    for (size_t first = 0; first < n;) {
      size_t end = first + 1;
      while (end < n && !jumps(end)) ++end;
      BidiOffsets(Chunk, Metrics, Fit, first, end, offsets);
      first = end;
    }
    return offsets;
  }
  // In a vertical line only the glyphs turned sideways read as on a horizontal one; upright
  // ones go down in character order.
  auto rightToLeft = [&](size_t k) {
    return IsRightToLeftChar(Metrics[k].Shown) &&
           !(Vertical && IsUprightTurn(Chunk.Chars[k].Element->GetGlyphOrientation(Chunk.Chars[k].Char)));
  };
  auto neutral = [&](size_t k) {
    const char32_t c = Metrics[k].Shown;
    return IsTextSpace(c) || (c < 0x80 && !IsLetterOrDigit(c)) || (c >= 0x0300 && c <= 0x036F);
  };
  for (size_t first = 0; first < n;) {
    if (!rightToLeft(first)) {
      ++first;
      continue;
    }
    // The run: up to its last right-to-left character, through the spaces and punctuation
    // between them, while the pen moves on without a jump.
    size_t last = first + 1, end = first + 1;
    for (; end < n && !jumps(end); ++end) {
      if (rightToLeft(end)) last = end + 1;
      else if (!neutral(end)) break;
    }
    float total = 0;
    for (size_t k = first; k < last; ++k) total += Metrics[k].Step * Fit[k].Stretch + Fit[k].Extra;
    float before = 0;
    for (size_t k = first; k < last; ++k) {
      const float step = Metrics[k].Step * Fit[k].Stretch + Fit[k].Extra;
      // The pen of k stands at `before` into the run; its glyph goes to the mirrored place, the
      // spacing after it (in reading order) on its left.
      offsets[k] = total - 2 * before - Metrics[k].Advance * Fit[k].Stretch;
      before += step;
    }
    first = last;
  }
  return offsets;
}

// ---------------------------------------------------------------------------------------------
// Layout pass

void TSVGTextLayout::Run() {
  // Characters are Unicode code points throughout: a character outside the Basic
  // Multilingual Plane is one character, with one entry in the x, y, dx, dy and rotate lists.
  Root->BuildChunks(*this);
  // Trailing white space of the whole text is dropped like leading white space.
  while (!Chunks.empty()) {
    TSVGTextChunk& last = Chunks.back();
    if (!last.Chars.empty() && last.Chars.back().Char == ' ' && !last.Chars.back().Element->GetPreserveSpaces()) {
      last.Chars.pop_back();
      last.Text.pop_back();
    } else if (last.Chars.empty()) {
      Chunks.pop_back();
    } else {
      break;
    }
  }
  if (HasTextLength)
    for (const TSVGTextChunk& chunk : Chunks)
      for (const TSVGCharChunk& c : chunk.Chars)
        for (TSVGCustomText* e = c.Element; e; e = e->GetTextParent())
          if (FitsLength(e)) ++FLengthTotals[e];
  Pen = TPointF(0, 0);
  for (TSVGTextChunk& chunk : Chunks) {
    if (chunk.Path) chunk.Path->PlaceCharsOnPath(*this, chunk);
    else PlaceChunk(chunk);
    FlushDecorations();
  }
}

float TSVGTextLayout::AnchoredAdvance(float Run, const std::vector<TMetrics>& Metrics, const std::vector<TFit>& Fit) {
  // A run fitted to a textLength is as long as asked, its last spacing included.
  if (Metrics.empty() || Fit.back().Extra != 0 || Fit.back().Stretch != 1) return Run;
  return Run - Metrics.back().LetterSpacing;
}

std::vector<TSVGTextLayout::TFit> TSVGTextLayout::FitLengths(const TSVGTextChunk& Chunk,
                                                             const std::vector<TMetrics>& Metrics) {
  std::vector<TFit> fit(Chunk.Chars.size());
  if (!HasTextLength) return fit;
  // The elements with a textLength that have characters here, with their range in the chunk.
  struct TRun {
    TSVGCustomText* Element;
    int Depth;
    size_t First, Last;
    int Count;
  };
  std::vector<TRun> runs;
  for (size_t k = 0; k < Chunk.Chars.size(); ++k) {
    for (TSVGCustomText* e = Chunk.Chars[k].Element; e; e = e->GetTextParent()) {
      if (!FitsLength(e)) continue;
      auto it = std::find_if(runs.begin(), runs.end(), [e](const TRun& r) { return r.Element == e; });
      if (it != runs.end()) {
        it->Last = k;
        ++it->Count;
        continue;
      }
      int depth = 0;
      for (TSVGCustomText* p = e->GetTextParent(); p; p = p->GetTextParent()) ++depth;
      runs.push_back({e, depth, k, k, 1});
    }
  }
  // Inner elements first: an outer length then spreads over what the inner ones made of theirs.
  std::stable_sort(runs.begin(), runs.end(), [](const TRun& a, const TRun& b) { return a.Depth > b.Depth; });
  for (const TRun& r : runs) {
    // Characters split over several chunks (absolute positions inside) have no one advance to fit.
    if (r.Count != FLengthTotals[r.Element]) continue;
    const float length = r.Element->ListPixels(r.Element->GetTextLength(), !Vertical);
    if (!(length > 0) || !std::isfinite(length)) continue;
    float total = 0;
    for (size_t k = r.First; k <= r.Last; ++k) total += Metrics[k].Step * fit[k].Stretch + fit[k].Extra;
    if (r.Element->GetLengthAdjust() == laSpacingAndGlyphs) {
      if (!(total > 0)) continue;
      const float s = length / total;
      for (size_t k = r.First; k <= r.Last; ++k) {
        fit[k].Stretch *= s;
        fit[k].Extra *= s;
      }
    } else if (r.Last > r.First) {
      // The space goes between the characters: the last one ends the length.
      const float extra = (length - total) / float(r.Last - r.First);
      for (size_t k = r.First; k < r.Last; ++k) fit[k].Extra += extra;
    }
  }
  return fit;
}

float TSVGTextLayout::BaselineShift(TSVGCustomText* Element) {
  float shift = Element->GetBaselineShiftPixels(*this);
  // Vertical lines keep their central baseline.
  if (Vertical) return shift;
  // The element's own alignment-baseline, else the nearest dominant-baseline up the text that
  // names one; either sets that baseline of the element's font on the line (not cumulative).
  enum TBase { bAlphabetic, bHanging, bMiddle, bCentral, bMathematical, bBeforeEdge, bAfterEdge, bUnset };
  TBase base = bUnset;
  switch (Element->GetAlignmentBaseline()) {
    case abHanging: base = bHanging; break;
    case abMiddle: base = bMiddle; break;
    case abCentral: base = bCentral; break;
    case abMathematical: base = bMathematical; break;
    case abBeforeEdge: case abTextBeforeEdge: base = bBeforeEdge; break;
    case abAfterEdge: case abTextAfterEdge: case abIdeographic: base = bAfterEdge; break;
    case abAlphabetic: base = bAlphabetic; break;
    default: break;
  }
  for (TSVGCustomText* e = Element; e && base == bUnset; e = e->GetTextParent()) {
    switch (e->GetDominantBaseline()) {
      case dbHanging: base = bHanging; break;
      case dbMiddle: base = bMiddle; break;
      case dbCentral: base = bCentral; break;
      case dbMathematical: base = bMathematical; break;
      case dbTextBeforeEdge: base = bBeforeEdge; break;
      case dbTextAfterEdge: case dbIdeographic: base = bAfterEdge; break;
      case dbAlphabetic: base = bAlphabetic; break;
      default: break;  // auto, no-change, use-script, reset-size: as the parent
    }
  }
  const TFontMetrics& m = FontFor(Element, false).Metrics;
  // Height of the chosen baseline above the alphabetic one.
  float height = 0;
  switch (base) {
    case bHanging: height = 0.8f * m.Ascent; break;
    case bMiddle: height = m.XHeight / 2; break;
    case bCentral: height = (m.Ascent - m.Descent) / 2; break;
    case bMathematical: height = 0.5f * m.Ascent; break;
    case bBeforeEdge: height = m.Ascent; break;
    case bAfterEdge: height = -m.Descent; break;
    default: break;
  }
  return shift - height;
}

TMatrix TSVGTextLayout::VerticalGlyphMatrix(TSVGGlyphOrientationHorizontal Turn, const TMetrics& M, float Rotate) {
  const TFontInfo& f = *M.Font;
  if (IsUprightTurn(Turn)) {
    // Upright: centred across the line; the em box sits in the middle of the font's line
    // height, its top at the pen. Turned upside down about the middle of that box for 180°.
    const float top = (f.Ascent + f.Descent - f.Size) / 2;
    TMatrix m = TMatrix::CreateTranslation(-M.Advance / 2, f.Ascent - top);
    if (Turn == oh180Deg) m = m * TMatrix::CreateTranslation(0, -f.Size / 2) * Rotation(180) * TMatrix::CreateTranslation(0, f.Size / 2);
    if (Rotate == 0) return m;
    // A rotate value turns it about the point a sideways glyph would turn about: where the
    // baseline of the line, turned with it, crosses the top of the glyph's advance.
    const float c = (f.Ascent - f.Descent) / 2;
    return m * TMatrix::CreateTranslation(c, 0) * Rotation(Rotate) * TMatrix::CreateTranslation(-c, 0);
  }
  // Sideways: a quarter turn clockwise (270°: anticlockwise, the glyph then runs upwards from
  // the far end of its advance), the middle of the line height on the line.
  const TMatrix centre = Rotation(Rotate) * TMatrix::CreateTranslation(0, (f.Ascent - f.Descent) / 2);
  if (Turn == oh270Deg) return centre * TMatrix::CreateTranslation(-M.Advance, 0) * Rotation(270);
  return centre * Rotation(90);
}

void TSVGTextLayout::PlaceChunk(TSVGTextChunk& Chunk) {
  struct TPlaced {
    TMetrics Metrics;
    TMatrix Matrix;
    TMatrix Line;  // where its part of the decoration lines goes (glyph space of a horizontal glyph)
    TSVGCustomText* Element;
    bool Break;   // starts a new decoration segment
    float Width;  // decorated length along the line, in glyph space: up to the next pen
  };
  std::vector<TPlaced> placed;
  placed.reserve(Chunk.Chars.size());
  std::vector<TMetrics> metrics;
  metrics.reserve(Chunk.Chars.size());
  bool wordStart = true;
  for (size_t k = 0; k < Chunk.Chars.size(); ++k) metrics.push_back(Measure(Chunk.Chars[k], wordStart));
  ShapeRuns(Chunk, metrics);
  SVGFontRuns(Chunk, metrics);
  AltGlyphRuns(Chunk, metrics);
  // Pair kerning belongs to the advance of the left character; none across an absolute x or y
  // (each starts a text chunk in SVG 1.1, and pairs are not kerned across chunks). Shaped runs
  // have their font's positioning already.
  for (size_t k = 1; k < Chunk.Chars.size(); ++k)
    if (!Chunk.Chars[k].XIsSpecified && !Chunk.Chars[k].YIsSpecified && !metrics[k - 1].Shaped && !metrics[k].Shaped)
      metrics[k - 1].Step += PairKerning(Chunk.Chars[k - 1], metrics[k - 1], metrics[k]);
  const std::vector<TFit> fit = FitLengths(Chunk, metrics);
  const std::vector<float> visual = RightToLeftOffsets(Chunk, metrics, fit);
  float start = 0;
  for (size_t k = 0; k < Chunk.Chars.size(); ++k) {
    const TSVGCharChunk& c = Chunk.Chars[k];
    TSVGCustomText* e = c.Element;
    if (c.XIsSpecified) Pen.X = c.X;
    if (c.YIsSpecified) Pen.Y = c.Y;
    Pen.X += c.DX;
    Pen.Y += c.DY;
    if (k == 0) start = Vertical ? Pen.Y : Pen.X;
    const TMetrics& m = metrics[k];
    const float shift = BaselineShift(e);
    // A stretch for textLength acts along the line, about the pen.
    const TMatrix stretch =
        Vertical ? TMatrix::CreateScaling(1, fit[k].Stretch) : TMatrix::CreateScaling(fit[k].Stretch, 1);
    TMatrix matrix;
    if (!Vertical) {
      const float turn = OrientationDegrees(e->GetGlyphOrientationHorizontal());
      matrix = Rotation(c.Rotate + turn) * stretch * TMatrix::CreateTranslation(Pen.X + visual[k], Pen.Y - shift);
    } else {
      matrix = VerticalGlyphMatrix(e->GetGlyphOrientation(c.Char), m, c.Rotate) * stretch *
               TMatrix::CreateTranslation(Pen.X + shift, Pen.Y + visual[k]);
    }
    const bool brk = k == 0 || c.XIsSpecified || c.YIsSpecified || (Vertical ? c.DX != 0 : c.DY != 0) ||
                     c.Rotate != 0 || placed.back().Element != e;
    const float step = m.Step * fit[k].Stretch + fit[k].Extra;
    // Lines run from pen to pen, so that kerning and spacing leave no gaps in them; a turned
    // or vertical glyph keeps its own advance.
    const bool upright = !Vertical && c.Rotate == 0 && e->GetGlyphOrientationHorizontal() == oh0Deg;
    TMatrix line = matrix;
    float width = upright && step > 0 ? step / fit[k].Stretch : m.Advance;
    if (Vertical) {
      // Lines of a vertical line run down its side whatever the glyphs' orientation (turned
      // with the glyph's own rotate value), from pen to pen.
      line = VerticalGlyphMatrix(oh90Deg, m, c.Rotate) * stretch * TMatrix::CreateTranslation(Pen.X + shift, Pen.Y + visual[k]);
      if (c.Rotate == 0 && step > 0) width = step / fit[k].Stretch;
      else if (IsUprightTurn(e->GetGlyphOrientation(c.Char))) width = m.Height;
    }
    placed.push_back({m, matrix, line, e, brk, width});
    if (Vertical) Pen.Y += step;
    else Pen.X += step;
  }
  if (placed.empty()) return;
  // Anchoring: the chunk moves back by none, half or all of its advance.
  const float advance = AnchoredAdvance((Vertical ? Pen.Y : Pen.X) - start, metrics, fit);
  TSVGCustomText* first = Chunk.Chars.front().Element;
  TSVGTextAlign anchor = first->GetTextAlign();
  if (Root->GetDirection() == dirRightToLeft && anchor != staCenter)
    anchor = anchor == staLeading ? staTrailing : staLeading;
  const float move = anchor == staCenter ? -advance / 2 : anchor == staTrailing ? -advance : 0;
  const TMatrix shift = Vertical ? TMatrix::CreateTranslation(0, move) : TMatrix::CreateTranslation(move, 0);
  if (Vertical) Pen.Y += move;
  else Pen.X += move;
  for (TPlaced& p : placed) {
    p.Matrix = p.Matrix * shift;
    p.Line = p.Line * shift;
    Emit(p.Element, p.Metrics, p.Matrix);
    if (p.Break) FlushDecorations();
    // Decorations of horizontal glyphs run on the baseline of the line, whatever the
    // glyph's own turn; vertical ones follow the glyph.
    Decorate(p.Element, 0, p.Width, p.Line);
  }
}

void TSVGTextLayout::Emit(TSVGCustomText* Element, const TMetrics& M, const TMatrix& Matrix) {
  if (!IsFinite(Matrix)) return;
  TOutput& out = Output(Element);
  if (!M.Glyph->Outline.IsEmpty()) {
    TPathData glyph(M.Glyph->Outline);
    glyph.ApplyMatrix(Matrix);
    out.Glyphs.AddPath(glyph);
  }
  TPathData cell;
  cell.AddRectangle(TRectF(0, -M.Font->Ascent, M.Advance, M.Font->Descent), 0, 0);
  cell.ApplyMatrix(Matrix);
  out.Cells.AddPath(cell);
  TSVGPlacedChar pc;
  pc.Char = M.Shown;
  pc.Matrix = Matrix;
  pc.Advance = M.Advance;
  pc.Ascent = M.Font->Ascent;
  pc.Descent = M.Font->Descent;
  pc.FontScale = M.Scale;
  out.Placed.push_back(pc);
}

void TSVGTextLayout::Decorate(TSVGCustomText* Element, float X0, float X1, const TMatrix& Matrix) {
  if (!IsFinite(Matrix) || !std::isfinite(X1 - X0)) return;
  // Decorations add up (CSS): every text element up the chain that declares its own draws its
  // lines with its own paint, and the text root also those it inherits from outside the text.
  for (TSVGCustomText* owner = Element; owner; owner = owner->GetTextParent()) {
    const bool root = !owner->GetTextParent();
    if (!root && owner->IsInherited(ipTextDecoration)) continue;
    bool under = false, over = false, through = false;
    // The root's own lines and those declared by the groups around it.
    for (TSVGGraphicElement* e = owner; e; e = root ? e->GetGraphicParent() : nullptr) {
      if (e != owner && e->IsInherited(ipTextDecoration)) continue;
      const TSVGFont* font = e->GetFont();
      under = under || font->GetStyle().Contains(fsUnderline);
      over = over || font->GetExtendStyles().Contains(fsOverline);
      through = through || font->GetStyle().Contains(fsStrikeOut);
    }
    if (!under && !over && !through) continue;
    // Centres below the baseline (positive) or above it, and thicknesses, from the font of the
    // glyphs the line runs under; its paint is the owner's.
    const TFontMetrics& metrics = FontFor(Element, false).Metrics;
    // A vertical line is underlined along its side, just beyond the descent of its glyphs.
    if (under)
      AddBand(owner,
              Vertical ? FontFor(Element, false).Descent + metrics.UnderlineThickness / 2 : metrics.UnderlinePosition,
              metrics.UnderlineThickness, X0, X1, Matrix);
    if (over) AddBand(owner, -metrics.Ascent, metrics.UnderlineThickness, X0, X1, Matrix);
    if (through) AddBand(owner, -metrics.StrikeOutPosition, metrics.StrikeOutThickness, X0, X1, Matrix);
  }
}

void TSVGTextLayout::AddBand(TSVGCustomText* Owner, float Offset, float Thickness, float X0, float X1,
                             const TMatrix& Matrix) {
  // Continues the open band of the same owner and line when the glyph follows on.
  for (TBand& b : FOpenBands) {
    if (b.Owner == Owner && b.Offset == Offset) {
      const TPointF end = b.Matrix.Transform(TPointF(b.X1, 0));
      const TPointF here = Matrix.Transform(TPointF(X0, 0));
      const bool sameTurn = std::fabs(b.Matrix.m11 - Matrix.m11) < 1e-4f && std::fabs(b.Matrix.m12 - Matrix.m12) < 1e-4f;
      if (sameTurn && std::fabs(end.X - here.X) < 0.01f && std::fabs(end.Y - here.Y) < 0.01f) {
        b.X1 += X1 - X0;
        return;
      }
      break;
    }
  }
  TBand band;
  band.Owner = Owner;
  band.Offset = Offset;
  band.Thickness = Thickness;
  band.Matrix = TMatrix::CreateTranslation(X0, 0) * Matrix;
  band.X0 = 0;
  band.X1 = X1 - X0;
  // A band of the same owner and offset that did not continue is finished.
  for (size_t i = 0; i < FOpenBands.size(); ++i) {
    if (FOpenBands[i].Owner == Owner && FOpenBands[i].Offset == Offset) {
      TBand done = FOpenBands[i];
      FOpenBands.erase(FOpenBands.begin() + long(i));
      TPathData rect;
      rect.AddRectangle(TRectF(done.X0, done.Offset - done.Thickness / 2, done.X1, done.Offset + done.Thickness / 2), 0, 0);
      rect.ApplyMatrix(done.Matrix);
      Output(done.Owner).Glyphs.AddPath(rect);
      break;
    }
  }
  FOpenBands.push_back(band);
}

void TSVGTextLayout::FlushDecorations() {
  for (const TBand& b : FOpenBands) {
    TPathData rect;
    rect.AddRectangle(TRectF(b.X0, b.Offset - b.Thickness / 2, b.X1, b.Offset + b.Thickness / 2), 0, 0);
    rect.ApplyMatrix(b.Matrix);
    Output(b.Owner).Glyphs.AddPath(rect);
  }
  FOpenBands.clear();
}

// ---------------------------------------------------------------------------------------------
// Chunks

void TSVGCustomText::BuildChunks(TSVGTextLayout& Layout) {
  FCurrentTextIndex = Layout.Index;
  const std::u32string text = Utf8ToUtf32(GetText());
  const bool preserve = FPreserveSpaces;
  int i = 0;
  for (char32_t c : text) {
    if (!preserve) {
      // Line breaks and tabs count as spaces; a space after a space is not a character at all
      // (also across elements), so the position lists address only what is drawn.
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
      if (c == ' ' && Layout.LastWasSpace) continue;
    } else if (c == '\n' || c == '\r' || c == '\t') {
      c = ' ';
    }
    Layout.LastWasSpace = c == ' ' && !preserve;
    // The characters are code points, so the lists are addressed per code point.
    const bool absolute = Layout.Vertical ? IsCharYSpecified(i) : IsCharXSpecified(i);
    if (FitsLength(this)) Layout.HasTextLength = true;
    TSVGTextChunks& chunks = Layout.Chunks;
    if (chunks.empty() || chunks.back().Path != Layout.CurrentPath || (!Layout.CurrentPath && absolute)) {
      chunks.emplace_back();
      chunks.back().Path = Layout.CurrentPath;
    }
    TSVGCharChunk ch;
    ch.XIsSpecified = IsCharXSpecified(i);
    ch.X = ch.XIsSpecified ? GetCharX(i) : 0;
    ch.YIsSpecified = IsCharYSpecified(i);
    ch.Y = ch.YIsSpecified ? GetCharY(i) : 0;
    ch.DX = GetCharDX(i);
    ch.DY = GetCharDY(i);
    ch.Rotate = GetCharRotate(i);
    ch.Element = this;
    ch.Char = c;
    chunks.back().Text.push_back(c);
    chunks.back().Chars.push_back(ch);
    ++i;
    ++Layout.Index;
  }
  BuildChildChunks(Layout);
}

namespace {

// display: none (attribute or style declaration) takes a content element out of the text: its
// characters take no place and no entries of the position and rotate lists. Hidden ones
// (visibility) still do. An element made visible after loading (Visible := True, as the
// instruments do to show a part) counts as displayed again, although its declaration stays.
bool IsDisplayNone(const TSVGCustomText* Element) {
  if (Element->GetOwnVisible()) return false;
  const TSVGStyle* bag = Element->GetStyle();
  return bag && bag->HasValue("display") && Lower(Trim(bag->GetValue("display"))) == "none";
}

}  // namespace

void TSVGCustomText::BuildChildChunks(TSVGTextLayout& Layout) {
  for (TSVGElement* child : *FItems)
    if (auto* t = dynamic_cast<TSVGCustomText*>(child); t && !IsDisplayNone(t)) t->BuildChunks(Layout);
}

void TSVGTextPath::BuildChunks(TSVGTextLayout& Layout) {
  // Everything inside a text path follows the path, in one chunk of its own; the text after
  // it starts a new one.
  TSVGTextPath* outer = Layout.CurrentPath;
  Layout.CurrentPath = this;
  Layout.Root->FTextPaths.push_back(this);
  if (Layout.Chunks.empty() || Layout.Chunks.back().Path != this || !Layout.Chunks.back().Chars.empty()) {
    Layout.Chunks.emplace_back();
    Layout.Chunks.back().Path = this;
  }
  TSVGCustomTextContentChild::BuildChunks(Layout);
  Layout.CurrentPath = outer;
}

// ---------------------------------------------------------------------------------------------
// Per-character values

float TSVGCustomText::GetCharX(int i) {
  if (i < FXList->Count()) return ListPixels((*FXList)[i], true);
  if (TSVGCustomText* p = GetTextParent()) return p->GetCharX(i + FCurrentTextIndex - p->FCurrentTextIndex);
  return 0;
}

float TSVGCustomText::GetCharY(int i) {
  if (i < FYList->Count()) return ListPixels((*FYList)[i], false);
  if (TSVGCustomText* p = GetTextParent()) return p->GetCharY(i + FCurrentTextIndex - p->FCurrentTextIndex);
  return 0;
}

float TSVGCustomText::GetCharDX(int i) {
  if (i < FDX->Count()) return ListPixels((*FDX)[i], true);
  if (TSVGCustomText* p = GetTextParent()) return p->GetCharDX(i + FCurrentTextIndex - p->FCurrentTextIndex);
  return 0;
}

float TSVGCustomText::GetCharDY(int i) {
  if (i < FDY->Count()) return ListPixels((*FDY)[i], false);
  if (TSVGCustomText* p = GetTextParent()) return p->GetCharDY(i + FCurrentTextIndex - p->FCurrentTextIndex);
  return 0;
}

float TSVGCustomText::GetCharRotate(int i) {
  if (!FRotate.empty()) return FRotate[std::min(size_t(i), FRotate.size() - 1)];
  if (TSVGCustomText* p = GetTextParent()) return p->GetCharRotate(i + FCurrentTextIndex - p->FCurrentTextIndex);
  return 0;
}

bool TSVGCustomText::IsCharXSpecified(int i) {
  if (i < FXList->Count()) return true;
  if (TSVGCustomText* p = GetTextParent()) return p->IsCharXSpecified(i + FCurrentTextIndex - p->FCurrentTextIndex);
  return false;
}

bool TSVGCustomText::IsCharYSpecified(int i) {
  if (i < FYList->Count()) return true;
  if (TSVGCustomText* p = GetTextParent()) return p->IsCharYSpecified(i + FCurrentTextIndex - p->FCurrentTextIndex);
  return false;
}

bool TSVGCustomText::IsCharClipped(int i) {
  (void)i;
  return false;
}

float TSVGCustomText::GetBaselineShiftPixels(TSVGTextLayout& Layout) {
  // Shifts add up through nested spans; the text element itself stays on its baseline.
  float total = 0;
  for (TSVGCustomText* e = this; e && e->GetTextParent(); e = e->GetTextParent()) {
    TSVGBaselineShiftLength* bs = e->GetBaselineShift();
    const float size = e->GetFont()->GetSize();
    switch (bs->GetShift()) {
      case bsSubscript: total -= Layout.FontFor(e, false).Metrics.SubscriptOffset; break;
      case bsSuperscript: total += Layout.FontFor(e, false).Metrics.SuperscriptOffset; break;
      case bsPercentage: total += bs->GetRaw() * size; break;
      case bsLength: total += bs->GetValue(); break;
      default: break;
    }
  }
  return total;
}

TPointF TSVGCustomText::NextTextPosition(const TPointF& OldPosition, const TSizeF& aKerning, char32_t aChar,
                                         bool AutomaticSpacing, float aSpacing) {
  TPointF r = OldPosition;
  // An explicit kerning length turns the font's pair kerning off and is added to every advance
  // (SVG 1.1: it acts like letter-spacing); kerning="0" is plain unkerned text.
  const float extra = UsesKerningLength(this) ? GetKerning()->GetValue() : 0;
  if (IsVerticalMode(GetTextRoot()->GetWritingMode())) {
    const TSVGGlyphOrientationHorizontal o = GetGlyphOrientation(aChar);
    r.Y += (o == oh0Deg || o == oh180Deg ? aKerning.Height : aKerning.Width) + extra;
    if (!AutomaticSpacing) r.Y += aSpacing;
  } else {
    const TSVGGlyphOrientationHorizontal o = GetGlyphOrientationHorizontal();
    if (HorizontalOrientation90(o)) r.X += aKerning.Height;
    else if (o <= oh270Deg) r.X += aKerning.Width;
    r.X += extra;
    if (!AutomaticSpacing) r.X += aSpacing;
  }
  return r;
}

TSVGGlyphOrientationHorizontal TSVGCustomText::GetGlyphOrientation(char32_t aChar) {
  if (!IsVerticalMode(GetTextRoot()->GetWritingMode())) return GetGlyphOrientationHorizontal();
  switch (GetGlyphOrientationVertical()) {
    case ov0Deg: return oh0Deg;
    case ov90Deg: return oh90Deg;
    case ov180Deg: return oh180Deg;
    case ov270Deg: return oh270Deg;
    // Wide (East Asian) characters stand upright, the others turn with the line.
    default: return IsUprightInVerticalLine(aChar) ? oh0Deg : oh90Deg;
  }
}

// ---------------------------------------------------------------------------------------------
// Running the layout and handing out its results

void TSVGCustomText::UpdateLayout() {
  TSVGCustomText* root = GetTextRoot();
  if (root != this) {
    root->UpdateLayout();
    return;
  }
  if (FInLayout) return;
  if (FLayoutGeneration == FRootGeneration) {
    // Edits of a followed path reach no listener: they are found here.
    bool edited = false;
    for (TSVGTextPath* path : FTextPaths)
      if (path->SourceChanged()) {
        path->FUpdatePath = true;
        edited = true;
      }
    if (!edited) return;
  }
  TScopedValue inLayout(FInLayout, true);
  FTextPaths.clear();
  TSVGTextLayout layout(this);
  layout.Run();
  // Every element of the text gets its results, also those that drew nothing this time.
  std::vector<TSVGCustomText*> stack{this};
  TRectF bounds, cells;
  bool any = false, anyCell = false;
  while (!stack.empty()) {
    TSVGCustomText* e = stack.back();
    stack.pop_back();
    TSVGTextLayout::TOutput& out = layout.Output(e);
    TOvPathData* shape = e->GetShapeCache();
    {
      TUpdateGuard update(shape);
      shape->Clear();
      shape->AddPath(out.Glyphs);
      shape->SetFillMode(fmNonZero);
    }
    e->FCells = std::move(out.Cells);
    if (!e->FCells.IsEmpty()) {
      const TRectF r = e->FCells.GetPointsBounds();
      cells = anyCell ? TRectF::Union(cells, r) : r;
      anyCell = true;
    }
    e->FPlacedChars = std::move(out.Placed);
    e->FLayoutGeneration = FRootGeneration;
    if (!shape->IsEmpty()) {
      const TRectF r = shape->GetBounds();
      bounds = any ? TRectF::Union(bounds, r) : r;
      any = true;
    }
    for (int i = e->GetCount() - 1; i >= 0; --i)
      if (auto* t = dynamic_cast<TSVGCustomText*>(e->GetItem(i))) stack.push_back(t);
  }
  FTextBounds = any ? bounds : TRectF(GetX(), GetY(), GetX(), GetY());
  FCellBounds = anyCell ? cells : TRectF();
  FTextWidth = FTextBounds.Width();
  FTextHeight = FTextBounds.Height();
}

void TSVGCustomText::UpdateShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  (void)M, (void)Canvas, (void)aRect;
  UpdateLayout();
}

void TSVGCustomText::BuildShape(const TMatrix& M, TCanvas* Canvas) {
  (void)M, (void)Canvas;
  UpdateLayout();
}

TOvPathData* TSVGCustomText::GetShape() {
  UpdateLayout();
  FShapeCacheChanged = false;
  return GetShapeCache();
}

TRectF TSVGCustomText::GetBoundsRect() {
  UpdateLayout();
  if (!GetTextParent()) return FTextBounds;
  TOvPathData* shape = GetShapeCache();
  if (shape->IsEmpty()) return TRectF(GetX(), GetY(), GetX(), GetY());
  return shape->GetBounds();
}

TRectF TSVGCustomText::GetPaintBox() {
  if (!GetOptions().Contains(soSVGRules)) return GetBoundsRect();
  TSVGCustomText* root = GetTextRoot();
  root->UpdateLayout();
  // A text without any character has no box: its position, without area, as GetBoundsRect.
  if (root->FCellBounds.IsEmpty()) return root->GetBoundsRect();
  return root->FCellBounds;
}

TRectF TSVGCustomText::GetTileAnchor(const TRectF& PaintBox) {
  if (!GetOptions().Contains(soSVGRules)) return PaintBox;
  UpdateLayout();
  TOvPathData* shape = GetShapeCache();
  return shape->IsEmpty() ? PaintBox : shape->GetBounds();
}

TSizeF TSVGCustomText::MeasureText(TCanvas* Canvas) {
  (void)Canvas;
  TSVGTextLayout layout(GetTextRoot());
  float width = 0, height = 0;
  bool wordStart = true;
  // The element's characters as the layout sees them (white space collapsed), then the
  // children's, each measured in its own font.
  std::vector<TSVGCustomText*> stack{this};
  while (!stack.empty()) {
    TSVGCustomText* e = stack.back();
    stack.pop_back();
    bool lastSpace = false;
    for (char32_t c : Utf8ToUtf32(e->GetText())) {
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
      if (!e->FPreserveSpaces && c == ' ' && lastSpace) continue;
      lastSpace = c == ' ';
      TSVGCharChunk ch;
      ch.Element = e;
      ch.Char = c;
      const TSVGTextLayout::TMetrics m = layout.Measure(ch, wordStart);
      width += m.Step;
      height = std::max(height, m.Height);
    }
    for (int i = e->GetCount() - 1; i >= 0; --i)
      if (auto* t = dynamic_cast<TSVGCustomText*>(e->GetItem(i))) stack.push_back(t);
  }
  return TSizeF(std::round(width), std::round(height));
}

// ---------------------------------------------------------------------------------------------
// Text on a path

bool TSVGTextPath::PointAtPen(TPointF& P, float& Angle) {
  const float d = FCharDistance;
  if (FPolygons.empty() || d < 0 || d > FLength) return false;
  auto polygonOk = [&](int pi) { return pi < int(FPolygons.size()) && pi < int(FDistances.size()); };
  // The cursor only moves forward; the layout sends it back to the start when the pen does.
  while (polygonOk(FPolygonIndex)) {
    const std::vector<float>& dist = FDistances[size_t(FPolygonIndex)];
    const int n = int(std::min(dist.size(), FPolygons[size_t(FPolygonIndex)].size()));
    if (FPointIndex < n && dist[size_t(FPointIndex)] < d) {
      ++FPointIndex;
      continue;
    }
    if (FPointIndex < n) break;
    ++FPolygonIndex;
    FPointIndex = 0;
  }
  if (!polygonOk(FPolygonIndex)) return false;
  const TPolygon& poly = FPolygons[size_t(FPolygonIndex)];
  const TPointF c = poly[size_t(FPointIndex)];
  auto direction = [](const TPointF& a, const TPointF& b) {
    return std::atan2(b.Y - a.Y, b.X - a.X) * 180 / kPi;
  };
  if (FPolygonIndex == 0 && FPointIndex == 0) {
    P = c;
    Angle = poly.size() > 1 ? direction(c, poly[1]) : 0;
    return true;
  }
  // The point before the cursor in path order, and the distance there.
  TPointF q;
  float dq;
  if (FPointIndex > 0) {
    q = poly[size_t(FPointIndex - 1)];
    dq = FDistances[size_t(FPolygonIndex)][size_t(FPointIndex - 1)];
  } else {
    const TPolygon& prev = FPolygons[size_t(FPolygonIndex - 1)];
    q = prev.back();
    dq = FDistances[size_t(FPolygonIndex - 1)].back();
  }
  const float dc = FDistances[size_t(FPolygonIndex)][size_t(FPointIndex)];
  float t = 1;
  if (std::fabs(dc - d) < 1e-4f || dc <= dq) {
    P = c;
  } else {
    t = (d - dq) / (dc - dq);
    P = TPointF(q.X + (c.X - q.X) * t, q.Y + (c.Y - q.Y) * t);
  }
  Angle = (q.X == c.X && q.Y == c.Y) ? 0 : direction(q, c);
  // On a flattened curve the chords meet at small turns: there the direction is blended
  // towards the neighbouring chords, which follows the curve's own tangent. Real corners
  // (larger turns) keep the direction of the segment.
  constexpr float kSmoothTurn = 15;
  auto turn = [](float From, float To) { return std::remainder(To - From, 360.0f); };
  if (FPointIndex >= 1) {
    float blend = 0;
    if (FPointIndex >= 2 && t < 0.5f) {
      const TPointF p = poly[size_t(FPointIndex - 2)];
      const float before = turn(Angle, direction(p, q));
      if (std::fabs(before) < kSmoothTurn && !(p.X == q.X && p.Y == q.Y)) blend = before * (0.5f - t);
    } else if (size_t(FPointIndex) + 1 < poly.size() && t >= 0.5f) {
      const TPointF n = poly[size_t(FPointIndex + 1)];
      const float after = turn(Angle, direction(c, n));
      if (std::fabs(after) < kSmoothTurn && !(n.X == c.X && n.Y == c.Y)) blend = after * (t - 0.5f);
    }
    Angle += blend;
  }
  return true;
}

void TSVGTextPath::PlaceCharsOnPath(TSVGTextLayout& Layout, TSVGTextChunk& Chunk) {
  FCharDistances.clear();
  FPolygons.clear();
  FDistances.clear();
  FLength = 0;
  TOvPathData* path = GetPath();
  if (!path->IsEmpty()) {
    // Flattened finer than the path's own measure (a copy at kFine times the size): the
    // glyphs turn with the chords, and coarse chords on a tight curve tilt them visibly. The
    // flattening works to a fixed tolerance, so a small path (tiny user units under a large
    // scale) is enlarged further, to some thousand units.
    const TRectF box = path->GetBounds();
    const float extent = std::max(box.Width(), box.Height());
    const float kFine = extent > 0 && std::isfinite(extent) ? std::clamp(4000 / extent, 8.0f, 1e6f) : 8.0f;
    TOvPathData fine;
    path->AssignTo(fine);
    fine.ApplyMatrix(TMatrix::CreateScaling(kFine, kFine));
    FPolygons = fine.ToPolygons();
    FDistances = fine.GetDistances();
    FLength = fine.GetLength() / kFine;
    for (TPolygon& poly : FPolygons)
      for (TPointF& pt : poly) pt = TPointF(pt.X / kFine, pt.Y / kFine);
    for (std::vector<float>& dist : FDistances)
      for (float& d : dist) d /= kFine;
  }
  // Measure first: the anchor moves the start by part of the whole advance.
  std::vector<TSVGTextLayout::TMetrics> metrics;
  metrics.reserve(Chunk.Chars.size());
  bool wordStart = true;
  for (size_t k = 0; k < Chunk.Chars.size(); ++k) {
    TSVGTextLayout::TMetrics m = Layout.Measure(Chunk.Chars[k], wordStart);
    if (k > 0) metrics.back().Step += Layout.PairKerning(Chunk.Chars[k - 1], metrics.back(), m);
    metrics.push_back(m);
  }
  const std::vector<TSVGTextLayout::TFit> fit = Layout.FitLengths(Chunk, metrics);
  float total = 0;
  for (size_t k = 0; k < metrics.size(); ++k) total += metrics[k].Step * fit[k].Stretch + fit[k].Extra;
  total = Layout.AnchoredAdvance(total, metrics, fit);
  FCharDistance = FStartOffset->GetValue();
  const TSVGTextAlign anchor = GetTextAlign();
  if (anchor == staCenter) FCharDistance -= total / 2;
  else if (anchor == staTrailing) FCharDistance -= total;
  FPolygonIndex = FPointIndex = 0;
  float offset = 0;  // across the path, from the descendants' dy
  TPointF lastPoint = Layout.Pen;
  // White space ending the path's text takes no place on it: it is set after the path, along
  // the line, as the text that follows.
  size_t trailing = Chunk.Chars.size();
  while (trailing > 0 && IsTextSpace(Chunk.Chars[trailing - 1].Char)) --trailing;
  for (size_t k = 0; k < Chunk.Chars.size(); ++k) {
    TSVGCharChunk& c = Chunk.Chars[k];
    const TSVGTextLayout::TMetrics& m = metrics[k];
    // A vertical text runs down the path: y and dy act along it, dx across, and an upright
    // glyph takes its em.
    const bool vertical = Layout.Vertical;
    const bool upright = vertical && IsUprightTurn(c.Element->GetGlyphOrientation(c.Char));
    const float half = (upright ? m.Height : m.Advance) * fit[k].Stretch / 2;
    const float before = FCharDistance;
    if (vertical ? c.YIsSpecified : c.XIsSpecified) FCharDistance = (vertical ? c.Y : c.X);
    FCharDistance += vertical ? c.DY : c.DX;
    offset += vertical ? c.DX : c.DY;
    FCharDistance += half;
    if (FCharDistance < before + half) FPolygonIndex = FPointIndex = 0;
    if (c.Element == this) FCharDistances.push_back(FCharDistance);
    TPointF p;
    float angle = 0;
    c.IsClipped = !PointAtPen(p, angle);
    if (!c.IsClipped) {
      // The middle of the glyph's baseline sits on the path, turned with it.
      const float shift = Layout.BaselineShift(c.Element);
      // A rotate value turns the glyph about its own origin, on top of the path's direction.
      TMatrix matrix = Rotation(c.Rotate) * TMatrix::CreateTranslation(-m.Advance / 2, offset - shift) *
                       TMatrix::CreateScaling(fit[k].Stretch, 1) * Rotation(angle) * TMatrix::CreateTranslation(p.X, p.Y);
      if (vertical) {
        // Laid out as in a vertical line (its pen at the top of the glyph's advance), then
        // turned so that the line's downward direction follows the path.
        matrix = Layout.VerticalGlyphMatrix(c.Element->GetGlyphOrientation(c.Char), m, c.Rotate) *
                 TMatrix::CreateTranslation(offset + shift, -half / fit[k].Stretch) *
                 TMatrix::CreateScaling(1, fit[k].Stretch) * Rotation(-90 + angle) * TMatrix::CreateTranslation(p.X, p.Y);
      }
      c.X = p.X;
      c.Y = p.Y;
      c.XIsSpecified = c.YIsSpecified = true;
      c.Rotate = angle;
      Layout.Emit(c.Element, m, matrix);
      Layout.FlushDecorations();
      Layout.Decorate(c.Element, 0, m.Advance, matrix);
      if (vertical) lastPoint = TPointF(p.X + half, p.Y + offset);
      // The pen moves on from the middle of the glyph by its whole advance, as for a glyph set
      // at its own x (the middle of a glyph on a path is its x).
      else if (k < trailing) lastPoint = TPointF(p.X + m.Step * fit[k].Stretch + fit[k].Extra, p.Y + offset);
    }
    FCharDistance += m.Step * fit[k].Stretch + fit[k].Extra - half;
  }
  // The text after the path goes on from the last glyph drawn on it, along the line (not
  // turned with the path), after the white space that ends the path's text.
  if (!Layout.Vertical)
    for (size_t k = trailing; k < Chunk.Chars.size(); ++k) lastPoint.X += metrics[k].Step * fit[k].Stretch + fit[k].Extra;
  Layout.Pen = lastPoint;
}

// ---------------------------------------------------------------------------------------------
// Drawing

bool TSVGCustomText::UseFillText(TCanvas* Canvas) const {
  return GetOptions().Contains(soUseFillText) || (Canvas && Canvas->IsGPU());
}

bool TSVGCustomText::ShouldDrawTextAllAtOnce() {
  const TSVGFontVariant v = GetFont()->GetFontVariant();
  return FXList->Count() <= 1 && FYList->Count() <= 1 && FDX->Count() <= 1 && FDY->Count() <= 1 &&
         FRotate.empty() && GetGlyphOrientationVertical() == ovAuto &&
         (v == fvNone || v == fvNormal || v == fvUpperCase || v == fvLowerCase) &&
         !IsVerticalMode(GetTextRoot()->GetWritingMode()) && GetLetterSpacing()->GetAutomatic() &&
         GetWordSpacing()->GetAutomatic() && !UsesKerningLength(this);
}

bool TSVGCustomText::DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  UpdateLayout();
  FShapeCacheChanged = false;
  if (UseFillText(Canvas)) {
    if (FPlacedChars.empty()) return false;
    DrawCanvasText(M, Canvas, aRect);
    return true;
  }
  TOvPathData* shape = GetShapeCache();
  if (shape->IsEmpty()) return false;
  PaintPath(*shape, M, aRect, Canvas);
  return true;
}

void TSVGCustomText::FillText(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect, const std::string& Text,
                              float X, float Y, TSVGTextAlign TextAlign) {
  (void)aRect;
  if (Text.empty()) return;
  TCanvasStateGuard state(Canvas);
  TMatrix m = aMatrix;
  if (X != 0 || Y != 0) m = TMatrix::CreateTranslation(X, Y) * m;
  Canvas->SetMatrix(m * Canvas->GetMatrix());
  const float ascent = GetFontAscent(Canvas->GetFont());
  const float height = Canvas->TextHeight(Text);
  const float w = Canvas->TextWidth(Text);
  const float left = TextAlign == staCenter ? -w / 2 : TextAlign == staTrailing ? -w : 0;
  const TTextAlign align = TextAlign == staCenter ? taCenter : TextAlign == staTrailing ? taTrailing : taLeading;
  const float opacity = GetAbsoluteOpacity() * GetBrush()->GetOpacity();
  Canvas->FillText(TRectF(left, -ascent, left + w, height - ascent), Text, false, opacity, {}, align, taLeading);
}

void TSVGCustomText::DrawCanvasText(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  TSVGFont* font = GetFont();
  TFont canvasFont = ResolveTextFont(this);
  TFontStyles style = canvasFont.GetStyle();
  if (font->GetStyle().Contains(fsUnderline)) style.Include(fsUnderline);
  if (font->GetStyle().Contains(fsStrikeOut)) style.Include(fsStrikeOut);
  canvasFont.SetStyle(style);
  TCanvasStateGuard state(Canvas);
  Canvas->SetFont(canvasFont);
  if (ShouldDrawTextAllAtOnce()) {
    // One run, from the first character's place: the layout already anchored it.
    std::string text;
    for (const TSVGPlacedChar& c : FPlacedChars) AppendUtf8(text, c.Char);
    FillText(FPlacedChars.front().Matrix * M, Canvas, aRect, text, 0, 0, staLeading);
  } else {
    TFont scaled = canvasFont;
    for (const TSVGPlacedChar& c : FPlacedChars) {
      if (c.Char == ' ') continue;
      scaled.SetSize(canvasFont.GetSize() * c.FontScale);
      Canvas->SetFont(scaled);
      std::string text;
      AppendUtf8(text, c.Char);
      FillText(c.Matrix * M, Canvas, aRect, text, 0, 0, staLeading);
    }
  }
}

TSVGGraphicElement* TSVGCustomText::HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options,
                                                const TRectF& aRect, const TPointF& Pt) {
  (void)Canvas, (void)aRect;
  UpdateLayout();
  if (FCells.IsEmpty()) return nullptr;
  // Text is hit on the cells of its characters (advance by line height), not only on the ink.
  TPathData cells(FCells);
  cells.SetFillMode(fmNonZero);
  cells.ApplyMatrix(M);
  if (Options.Contains(foUseBoundingBox)) {
    const TRectF r = cells.GetBounds();
    return Pt.X >= r.Left && Pt.X <= r.Right && Pt.Y >= r.Top && Pt.Y <= r.Bottom ? DoElementFound(this) : nullptr;
  }
  return cells.PtInPath(Pt) ? DoElementFound(this) : nullptr;
}

}  // namespace ov
