/*
 * Reads SVG fonts and CSS font rules out of an XML document and picks the face that suits a
 * family, style, variant and weight. OfDocument walks the tree once and gathers embedded faces,
 * links to other files and @font-face rules; Find scores them and opens linked files and web
 * sources only when a lookup needs them. A face then answers glyph, ligature and kerning queries
 * in font units. Referenced alternate glyphs take a separate path straight from the XML nodes. Two
 * caches are shared: linked faces process-wide under a mutex, and the last document's set per
 * thread.
 */
#include "svg/text/SVGFonts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/graphics/Glyphs.h"
#include "svg/document/SVGImage.h"
#include "svg/geometry/OvPathData.h"
#include "svg/text/SVGWebFonts.h"
#include "svg/values/SVGNumbers.h"

namespace ov {

namespace {

// Default stands in both for a missing attribute and for one that does not parse as a number.
float Number(const IXMLNode& Node, std::string_view Name, float Default) {
  float v = 0;
  return Node.HasAttribute(Name) && TryParseSVGFloat(svgdetail::TrimBlank(Node.GetAttribute(Name)), v) ? v : Default;
}

// The xlink attribute wins over a plain href. An undeclared xlink prefix falls back to the
// standard namespace, then to the literal qualified name, so carelessly written files still link.
std::string LinkText(const IXMLNode& Node) {
  const std::string uri = Node.FindNamespaceURI("xlink");
  const std::string ns = uri.empty() ? std::string(XLinkNamespaceURI) : uri;
  if (Node.HasAttribute("href", ns)) return Node.GetAttribute("href", ns);
  if (Node.HasAttribute("xlink:href")) return Node.GetAttribute("xlink:href");
  return Node.GetAttribute("href");
}

// The elements of a subtree in document order.
template <typename F>
void ForEachElement(const IXMLNode& Root, F&& Visit) {
  // An explicit stack replaces recursion, so deeply nested input cannot exhaust the call stack.
  // Visit returning false skips that element's subtree but does not end the walk: its siblings
  // still come, which is why searching callers also test whether they have found their node.
  std::vector<IXMLNode> stack{Root};
  while (!stack.empty()) {
    IXMLNode n = stack.back();
    stack.pop_back();
    if (n.GetNodeType() == ntElement && !Visit(n)) continue;
    std::vector<IXMLNode> children;
    for (IXMLNode c = n.GetFirstChild(); c; c = c.GetNextSibling())
      if (c.GetNodeType() == ntElement || c.GetNodeType() == ntDocument) children.push_back(c);
    // Children go on in reverse so that the first child is popped first, which gives document
    // order.
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
}

// Elements without a namespace count as SVG, so files lacking the xmlns declaration are still
// read.
bool IsSVGNamed(const IXMLNode& Node, std::string_view Name) {
  const std::string ns = Node.GetNamespaceURI();
  return Node.GetLocalName() == Name && (ns.empty() || ns == SVGNamespaceURI);
}

// Compares byte by byte, ignoring case. The cast to unsigned char is needed because tolower is
// undefined for negative values, which UTF-8 bytes may be where char is signed.
bool SameFamily(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i]))) return false;
  return true;
}

// Removes blanks and then one matching pair of quotes: 'My Font' in quotes becomes My Font. The
// text is taken as a single name and is not split at commas.
std::string FamilyName(std::string Name) {
  std::string_view v = svgdetail::TrimBlank(Name);
  if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

// u1/u2 of hkern: a comma-separated list of characters and unicode ranges (U+20AC, U+4??,
// U+0041-005A).
std::vector<std::pair<char32_t, char32_t>> ParseCharList(const std::string& Text) {
  std::vector<std::pair<char32_t, char32_t>> out;
  size_t start = 0;
  while (start <= Text.size()) {
    const size_t comma = Text.find(',', start);
    const std::string piece = Text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::string_view p = svgdetail::TrimBlank(piece);
    // More than two characters are required, so a lone U or + is still read as a character further
    // down.
    if (p.size() > 2 && (p[0] == 'U' || p[0] == 'u') && p[1] == '+') {
      std::string low(p.substr(2)), high;
      if (const size_t dash = low.find('-'); dash != std::string::npos) {
        high = low.substr(dash + 1);
        low.resize(dash);
      } else if (low.find('?') != std::string::npos) {
        high = low;
        for (char& c : low)
          if (c == '?') c = '0';
        for (char& c : high)
          if (c == '?') c = 'F';
      } else {
        high = low;
      }
      char* end = nullptr;
      const unsigned long a = std::strtoul(low.c_str(), &end, 16);
      const unsigned long b = std::strtoul(high.c_str(), &end, 16);
      // Reversed ranges and ranges ending beyond the last Unicode code point are dropped.
      if (a <= b && b <= 0x10FFFF) out.emplace_back(char32_t(a), char32_t(b));
    } else if (!p.empty()) {
      // A piece of several characters that is not a U+ range is ignored. A comma separates pieces,
      // so as a kerning character it has to be written U+002C.
      const std::u32string chars = Utf8ToUtf32(std::string(p));
      if (chars.size() == 1) out.emplace_back(chars[0], chars[0]);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// Splits at commas, trims each name and drops empty ones. An empty attribute therefore gives an
// empty list, which glyph matching reads as no language restriction.
std::vector<std::string> ParseNameList(const std::string& Text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= Text.size()) {
    const size_t comma = Text.find(',', start);
    const std::string_view p =
        svgdetail::TrimBlank(std::string_view(Text).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!p.empty()) out.emplace_back(p);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// A glyph without path data keeps an empty outline but still has its advance, as a space needs.
// Both stay in font units.
TSVGFontGlyph ReadGlyph(const IXMLNode& Node, float DefaultAdvance) {
  TSVGFontGlyph g;
  g.Advance = Number(Node, "horiz-adv-x", DefaultAdvance);
  g.Name = Node.GetAttribute("glyph-name");
  if (Node.HasAttribute("d")) {
    TOvPathData path;
    path.SetData(Node.GetAttribute("d"));
    g.Outline.AddPath(path);
  }
  return g;
}

// Faces read from linked files, by canonical path and fragment: a file is read once.
std::shared_ptr<const TSVGFontFace> LinkedFace(const std::string& Path, const std::string& Fragment,
                                               const std::string& Family) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<const TSVGFontFace>> faces;
  // The family is part of the key because the face carries the name it was linked under: one file
  // linked under two families makes two entries.
  const std::string key = Path + '#' + Fragment + '\n' + Family;
  // The lock is held while the file is read, so threads asking for the same face wait for one
  // parse instead of repeating it.
  std::lock_guard<std::mutex> guard(lock);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  std::shared_ptr<const TSVGFontFace> face;
  try {
    IXMLDocument doc = NewXMLDocument();
    doc.LoadFromFile(Path);
    IXMLNode found;
    ForEachElement(doc.GetNode(), [&](const IXMLNode& n) {
      if (found) return false;
      // Without a fragment the first font in the file is taken; with one, the id must be equal.
      if (IsSVGNamed(n, "font") && (Fragment.empty() || n.GetAttribute("id") == Fragment)) found = n;
      return !found;
    });
    if (found) face = TSVGFontFace::Read(found, Family);
  } catch (...) {
    // An unreadable or malformed file links no font: the text falls back to the next family.
  }
  // Emptying the cache does not invalidate faces in use, as their users hold shared pointers. A
  // failed read is stored as nullptr too, so a bad file is not reopened on each request.
  if (faces.size() > 64) faces.clear();
  faces.emplace(key, face);
  return face;
}

}  // namespace

TSVGFontDescriptors TSVGFontDescriptors::Read(const IXMLNode& FontFace) {
  TSVGFontDescriptors d;
  auto lower = [](std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  if (FontFace.HasAttribute("font-style")) {
    const std::vector<std::string> styles = ParseNameList(lower(FontFace.GetAttribute("font-style")));
    // A present but empty font-style leaves the face open to any style, as the value all does.
    d.AnyStyle = styles.empty();
    for (const std::string& s : styles) {
      if (s == "all") d.AnyStyle = true;
      d.Italic |= s == "italic";
      d.Oblique |= s == "oblique";
      d.Normal |= s == "normal";
    }
  }
  for (const std::string& v : ParseNameList(lower(FontFace.GetAttribute("font-variant")))) d.SmallCaps |= v == "small-caps";
  // The list becomes numbers: "normal, bold" gives 400 and 700. Values that are neither keywords
  // nor numbers from 1 to 1000 are skipped. An empty list means the weight costs nothing when Find
  // scores the face.
  for (const std::string& w : ParseNameList(lower(FontFace.GetAttribute("font-weight")))) {
    if (w == "all") {
      d.Weights.clear();
      break;
    }
    float v = 0;
    if (w == "normal") d.Weights.push_back(400);
    else if (w == "bold") d.Weights.push_back(700);
    else if (TryParseSVGFloat(w, v) && v >= 1 && v <= 1000) d.Weights.push_back(int(v));
  }
  return d;
}

// Looks at direct children of the font element only. A non-empty Family replaces the name the font
// gives itself, which is how linked faces get the name of the linking rule.
std::shared_ptr<TSVGFontFace> TSVGFontFace::Read(const IXMLNode& Font, const std::string& Family) {
  auto face = std::make_shared<TSVGFontFace>();
  const float advance = Number(Font, "horiz-adv-x", 0);
  for (IXMLNode c = Font.GetFirstChild(); c; c = c.GetNextSibling()) {
    if (c.GetNodeType() != ntElement) continue;
    if (IsSVGNamed(c, "font-face")) {
      face->Family = FamilyName(c.GetAttribute("font-family"));
      face->Descriptors = TSVGFontDescriptors::Read(c);
      face->UnitsPerEm = Number(c, "units-per-em", 1000);
      // Written as a negation so that NaN is caught along with zero and negative values.
      if (!(face->UnitsPerEm > 0)) face->UnitsPerEm = 1000;
      // The fallback metrics scale with the em, so units-per-em must be read first: 1000 units
      // give an ascent of 800 and a descent of 200.
      face->Ascent = Number(c, "ascent", face->UnitsPerEm * 0.8f);
      // The attribute is normally negative, below the baseline, while the field holds the distance
      // downwards: -200 is stored as 200.
      face->Descent = -Number(c, "descent", -face->UnitsPerEm * 0.2f);
    } else if (IsSVGNamed(c, "glyph")) {
      // Forms for joined scripts and vertical text are for a shaper we do not run here: the
      // first glyph of a character stands for it.
      const std::u32string chars = Utf8ToUtf32(c.GetAttribute("unicode"));
      // A glyph without unicode cannot be reached from text; it can still be drawn through an
      // altGlyph reference, which reads the XML element itself.
      if (chars.empty()) continue;
      TSVGFontGlyph g = ReadGlyph(c, advance);
      TEntry entry;
      entry.Unicode = chars;
      entry.Form = c.GetAttribute("arabic-form");
      face->FHasForms |= !entry.Form.empty();
      entry.Langs = ParseNameList(c.GetAttribute("lang"));
      entry.Glyph = g;
      // The index is taken before the push, so it names the entry about to be added. Indices stay
      // valid when the vector grows, and their order keeps the document order that Match depends
      // on.
      face->FEntriesByFirst[chars[0]].push_back(face->FEntries.size());
      face->FEntries.push_back(std::move(entry));
      // Only the first glyph of a single character enters the simple map. Ligatures and later
      // forms are found through Match alone.
      if (chars.size() != 1 || face->Glyphs.count(chars[0])) continue;
      // The name must be copied before g is moved on the next line.
      if (!g.Name.empty()) face->FNames.emplace(chars[0], g.Name);
      face->Glyphs.emplace(chars[0], std::move(g));
    } else if (IsSVGNamed(c, "missing-glyph")) {
      face->Missing = ReadGlyph(c, advance);
      face->HasMissing = true;
    } else if (IsSVGNamed(c, "hkern")) {
      TKern k;
      k.U1 = ParseCharList(c.GetAttribute("u1"));
      k.U2 = ParseCharList(c.GetAttribute("u2"));
      k.G1 = ParseNameList(c.GetAttribute("g1"));
      k.G2 = ParseNameList(c.GetAttribute("g2"));
      k.K = Number(c, "k", 0);
      if (k.K != 0) face->FKerns.push_back(std::move(k));
    }
  }
  // Done after the loop so that a font-face child cannot overwrite the caller's name.
  if (!Family.empty()) face->Family = Family;
  return face;
}

// Returns nullptr for a character without a glyph of its own; the missing glyph is not substituted
// here. The pointer belongs to the face and lives as long as it does.
const TSVGFontGlyph* TSVGFontFace::Find(char32_t Ch) const {
  auto it = Glyphs.find(Ch);
  return it == Glyphs.end() ? nullptr : &it->second;
}

// Returns the first entry in document order that fits at Pos, not the longest. If "ffi" is
// declared before "f", the text "ffi" gives Length 3; declared after it, "f" wins with Length 1.
// Length is set only on success.
const TSVGFontGlyph* TSVGFontFace::Match(std::u32string_view Text, size_t Pos, std::string_view Form,
                                         const std::string& Lang, size_t& Length) const {
  if (Pos >= Text.size()) return nullptr;
  auto it = FEntriesByFirst.find(Text[Pos]);
  if (it == FEntriesByFirst.end()) return nullptr;
  // A language covers itself and its subtags: "en" covers "en-US" but not "eng", because the next
  // character must be a hyphen.
  auto covers = [&](const std::string& L) {
    if (Lang.size() < L.size() || !SameFamily(Lang.substr(0, L.size()), L)) return false;
    return Lang.size() == L.size() || Lang[L.size()] == '-';
  };
  for (size_t i : it->second) {
    const TEntry& e = FEntries[i];
    // substr is cut at the end of the text, so a ligature that would run past it compares unequal.
    if (Text.substr(Pos, e.Unicode.size()) != e.Unicode) continue;
    // An entry without a form fits whatever form is asked for; one with a form needs an exact
    // match.
    if (!e.Form.empty() && e.Form != Form) continue;
    if (!e.Langs.empty() && std::none_of(e.Langs.begin(), e.Langs.end(), covers)) continue;
    Length = e.Unicode.size();
    return &e.Glyph;
  }
  return nullptr;
}

// Character ranges are tried before glyph names. A glyph without a name can match by range only.
bool TSVGFontFace::Matches(const std::vector<std::pair<char32_t, char32_t>>& Ranges, const std::vector<std::string>& Names,
                           char32_t Ch, const std::string& Name) {
  for (const auto& r : Ranges)
    if (Ch >= r.first && Ch <= r.second) return true;
  if (!Name.empty())
    for (const std::string& n : Names)
      if (n == Name) return true;
  return false;
}

// The first pair in file order that fits both sides decides, and 0 is returned when none does. The
// value is the raw k in font units; in SVG a positive k draws the glyphs closer.
float TSVGFontFace::Kerning(char32_t Left, char32_t Right) const {
  if (FKerns.empty()) return 0;
  auto name = [&](char32_t c) {
    auto it = FNames.find(c);
    return it == FNames.end() ? std::string() : it->second;
  };
  const std::string a = name(Left), b = name(Right);
  for (const TKern& k : FKerns)
    if (Matches(k.U1, k.G1, Left, a) && Matches(k.U2, k.G2, Right, b)) return k.K;
  return 0;
}

namespace {

IXMLNode DocumentRoot(const IXMLNode& Node) {
  IXMLNode root = Node;
  // The bound ends the climb even if the parent chain never does.
  for (int depth = 0; root.GetParentNode() && depth < 100000; ++depth) root = root.GetParentNode();
  return root;
}

// Gives the first element in document order with this id. Callers rule out an empty Id beforehand.
IXMLNode ElementById(const IXMLNode& Root, const std::string& Id) {
  IXMLNode found;
  ForEachElement(Root, [&](const IXMLNode& n) {
    if (!found && n.GetAttribute("id") == Id) found = n;
    return !found;
  });
  return found;
}

// Accepts only links within the document: "#a" gives "a", while "fonts.svg#a" and a bare "#" give
// an empty string.
std::string LocalId(const std::string& Href) {
  const std::string_view h = svgdetail::TrimBlank(Href);
  return h.size() > 1 && h[0] == '#' ? std::string(h.substr(1)) : std::string();
}

// A glyph element with its font's default advance and units.
bool ReadReferencedGlyph(const IXMLNode& Glyph, TSVGFontGlyph& Out, float& UnitsPerEm) {
  // Out and UnitsPerEm are left untouched when the node is not a glyph, so the caller can go on to
  // try it as an altGlyphDef.
  if (!Glyph || !IsSVGNamed(Glyph, "glyph")) return false;
  const IXMLNode font = Glyph.GetParentNode();
  float advance = 0;
  UnitsPerEm = 1000;
  if (font && IsSVGNamed(font, "font")) {
    advance = Number(font, "horiz-adv-x", 0);
    for (IXMLNode c = font.GetFirstChild(); c; c = c.GetNextSibling())
      if (c.GetNodeType() == ntElement && IsSVGNamed(c, "font-face")) UnitsPerEm = Number(c, "units-per-em", 1000);
    if (!(UnitsPerEm > 0)) UnitsPerEm = 1000;
  }
  Out = ReadGlyph(Glyph, advance);
  return true;
}

}  // namespace

// The link may lead to a glyph, or to an altGlyphDef holding either glyphRef elements or
// altGlyphItem alternatives. Returns nullptr when nothing resolves to at least one glyph.
std::shared_ptr<const TSVGAltGlyphs> TSVGAltGlyphs::Read(const IXMLNode& AltGlyph) {
  const std::string id = LocalId(LinkText(AltGlyph));
  if (id.empty()) return nullptr;
  const IXMLNode root = DocumentRoot(AltGlyph);
  const IXMLNode target = ElementById(root, id);
  if (!target) return nullptr;
  auto out = std::make_shared<TSVGAltGlyphs>();
  TSVGFontGlyph g;
  if (ReadReferencedGlyph(target, g, out->UnitsPerEm)) {
    out->Glyphs.push_back(std::move(g));
    return out;
  }
  if (!IsSVGNamed(target, "altGlyphDef")) return nullptr;
  // A sequence of glyphRef elements: all must resolve.
  auto sequence = [&](const IXMLNode& Parent) {
    std::vector<TSVGFontGlyph> glyphs;
    for (IXMLNode c = Parent.GetFirstChild(); c; c = c.GetNextSibling()) {
      if (c.GetNodeType() != ntElement || !IsSVGNamed(c, "glyphRef")) continue;
      TSVGFontGlyph one;
      const std::string ref = LocalId(LinkText(c));
      // One unresolved reference discards the whole sequence, so a partly substituted text is
      // never returned.
      if (ref.empty() || !ReadReferencedGlyph(ElementById(root, ref), one, out->UnitsPerEm)) return std::vector<TSVGFontGlyph>();
      glyphs.push_back(std::move(one));
    }
    return glyphs;
  };
  out->Glyphs = sequence(target);
  // Alternatives are tried in order until one resolves completely; they are not looked at when
  // direct references already gave glyphs.
  for (IXMLNode c = target.GetFirstChild(); c && out->Glyphs.empty(); c = c.GetNextSibling())
    if (c.GetNodeType() == ntElement && IsSVGNamed(c, "altGlyphItem")) out->Glyphs = sequence(c);
  return out->Glyphs.empty() ? nullptr : out;
}

std::shared_ptr<TSVGFontSet> TSVGFontSet::OfDocument(const IXMLNode& Node) {
  if (!Node) return nullptr;
  IXMLNode root = Node;
  for (int depth = 0; root.GetParentNode() && depth < 100000; ++depth) root = root.GetParentNode();
  // The texts of one document share the set: the last document read is remembered. Only the
  // texts own it, so its fonts go with the document.
  thread_local IXMLNode lastRoot;
  thread_local std::weak_ptr<TSVGFontSet> lastSet;
  // Tells a document known to have no fonts from one whose set has expired, since the weak pointer
  // is empty in both cases. The first returns at once, the second walks the tree again.
  thread_local bool lastNone = false;
  if (lastRoot && lastRoot == root) {
    if (lastNone) return nullptr;
    if (std::shared_ptr<TSVGFontSet> set = lastSet.lock()) return set;
  }
  auto set = std::make_shared<TSVGFontSet>();
  ForEachElement(root, [&](const IXMLNode& n) {
    if (IsSVGNamed(n, "font")) {
      std::shared_ptr<TSVGFontFace> face = TSVGFontFace::Read(n);
      // A face without a family cannot be asked for, so it is dropped. Not descending keeps the
      // font's own font-face from being taken for a link below.
      if (!face->Family.empty()) set->FFaces.push_back(std::move(face));
      return false;
    }
    if (IsSVGNamed(n, "style")) {
      const std::string attr = n.GetAttribute("type");
      const std::string type(svgdetail::TrimBlank(attr));
      if (type.empty() || SameFamily(type, "text/css"))
        for (TWebFontRule& rule : ParseFontFaceRules(n.GetText())) {
          TWebFace face;
          face.Family = std::move(rule.Family);
          face.Descriptors = std::move(rule.Descriptors);
          // Sources and Formats grow together; LoadWebFace relies on equal indices belonging to
          // the same source.
          for (TWebFontSource& src : rule.Sources) {
            face.Sources.emplace_back(std::move(src.Url), std::move(src.Local));
            face.Formats.push_back(std::move(src.Formats));
          }
          set->FWebFaces.push_back(std::move(face));
        }
      return false;
    }
    if (IsSVGNamed(n, "font-face")) {
      // A face outside a font element names its glyphs by a link to a font elsewhere.
      const std::string family = FamilyName(n.GetAttribute("font-family"));
      ForEachElement(n, [&](const IXMLNode& u) {
        // Only the link is recorded here. Each font-face-uri makes its own entry with the same
        // descriptors, and Find opens the file on first use.
        if (IsSVGNamed(u, "font-face-uri") && !family.empty()) set->FLinks.push_back({family, LinkText(u), TSVGFontDescriptors::Read(n), false, nullptr});
        return true;
      });
      return false;
    }
    return true;
  });
  lastRoot = root;
  lastNone = set->FFaces.empty() && set->FLinks.empty() && set->FWebFaces.empty();
  if (lastNone) set = nullptr;
  lastSet = set;
  return set;
}

// Tells whether the family is declared, without opening a file; a declared face may still fail to
// load.
bool TSVGFontSet::Names(const std::string& Family) const {
  for (const auto& f : FFaces)
    if (SameFamily(f->Family, Family)) return true;
  for (const TLink& l : FLinks)
    if (SameFamily(l.Family, Family)) return true;
  for (const TWebFace& w : FWebFaces)
    if (SameFamily(w.Family, Family)) return true;
  return false;
}

// Returns an SVG face, or nullptr with WebFamily set to the family name of a loaded or installed
// font. When nothing fits, the result is nullptr and WebFamily is left as it was.
const TSVGFontFace* TSVGFontSet::Find(const std::string& Family, const std::string& BaseFolder, bool AllowAnyLocalFile,
                                      bool Italic, bool SmallCaps, int Weight, std::string* WebFamily) {
  // The faces of the family with the descriptors they stand for: in the document, and linked.
  std::vector<std::pair<const TSVGFontFace*, const TSVGFontDescriptors*>> faces;
  for (const auto& f : FFaces)
    if (SameFamily(f->Family, Family)) faces.emplace_back(f.get(), &f->Descriptors);
  // Held to the end of the call because links and web faces are loaded in place. LinkedFace takes
  // its own lock inside this one, so that order must be kept.
  std::lock_guard<std::mutex> guard(FLock);
  for (TLink& l : FLinks) {
    if (!SameFamily(l.Family, Family)) continue;
    if (!l.Tried) {
      // Set before the attempt, so a link that fails is not tried again at each lookup.
      l.Tried = true;
      const size_t hash = l.Href.find('#');
      const std::string file = l.Href.substr(0, hash);
      const std::string fragment = hash == std::string::npos ? std::string() : l.Href.substr(hash + 1);
      // Only SVG files hold SVG fonts; other formats (woff, ttf) are not read.
      const std::string path = file.empty() ? std::string() : ResolveLinkedFile(file, BaseFolder, AllowAnyLocalFile);
      if (!path.empty()) l.Face = LinkedFace(path, fragment, Family);
    }
    if (l.Face) faces.emplace_back(l.Face.get(), &l.Descriptors);
  }
  // CSS 2 matching: the style must be met (italic by an italic, else an oblique face; a normal
  // face does not serve it), and a normal variant by a face that is not small-caps (small caps
  // are served by either, best by a small-caps face); then the nearest weight.
  const TSVGFontFace* best = nullptr;
  int bestScore = 0;
  for (const auto& [face, d] : faces) {
    int score = 1;
    if (Italic) {
      if (d->AnyStyle) score += 1;
      else if (d->Italic) score += 3;
      else if (d->Oblique) score += 2;
      else continue;
    } else if (!d->AnyStyle && !d->Normal) {
      continue;
    }
    if (SmallCaps) score += d->SmallCaps ? 8 : 0;
    else if (d->SmallCaps) continue;
    // The factor makes style and variant outrank weight, whose penalty is at most 1000. For italic
    // text at 700, an italic face at 400 scores 4 * 2000 - 300 = 7700 and beats an oblique one at
    // 700 with 3 * 2000 = 6000.
    score *= 2000;
    if (!d->Weights.empty()) {
      int nearest = 1000;
      for (int w : d->Weights) nearest = std::min(nearest, std::abs(w - Weight));
      score -= nearest;
    }
    // A tie keeps the earlier face, so embedded faces win over linked ones of equal score.
    if (score > bestScore) {
      best = face;
      bestScore = score;
    }
  }
  // Web faces are consulted only when no SVG face fits and the caller can receive a family name.
  if (best || !WebFamily) return best;
  // The faces of @font-face rules, matched as CSS Fonts does: the style first (italic, then
  // oblique, then normal for italic text; normal, then oblique, then italic for upright text),
  // then the nearest weight; a face that cannot be loaded does not take part.
  TWebFace* web = nullptr;
  int webScore = 0;
  for (TWebFace& w : FWebFaces) {
    if (!SameFamily(w.Family, Family)) continue;
    const TSVGFontDescriptors& d = w.Descriptors;
    int score = 1;
    if (d.AnyStyle) score = 3;
    else if (Italic) score = d.Italic ? 3 : d.Oblique ? 2 : 1;
    else score = d.Normal ? 3 : d.Oblique ? 2 : 1;
    if (SmallCaps && d.SmallCaps) score += 3;
    score *= 2000;
    if (!d.Weights.empty()) {
      int nearest = 1000;
      for (int v : d.Weights) nearest = std::min(nearest, std::abs(v - Weight));
      score -= nearest;
    }
    // Tested before loading, so a face that cannot win is not read. A face that fails to load
    // leaves webScore alone, and a lower-scoring one further on can still be chosen.
    if (score <= webScore) continue;
    if (!w.Tried) LoadWebFace(w, BaseFolder, AllowAnyLocalFile);
    if (!w.Memory && !w.SVG && w.Installed.empty()) continue;
    web = &w;
    webScore = score;
  }
  if (!web) return nullptr;
  if (web->SVG) return web->SVG.get();
  *WebFamily = web->Memory ? web->Memory->Family() : web->Installed;
  return nullptr;
}

namespace {

// Recognises font data by its leading tag, whatever the declared format. The first tag contains
// zero bytes, so its length has to be given explicitly.
bool IsSfnt(std::string_view Bytes) {
  if (Bytes.size() < 12) return false;
  const std::string_view tag = Bytes.substr(0, 4);
  return tag == std::string_view("\0\1\0\0", 4) || tag == "OTTO" || tag == "true" || tag == "ttcf";
}

}  // namespace

// Tries the sources in order and stops at the first that works, filling one of Installed, Memory
// or SVG. If all fail, the three stay unset and Find passes the face over. Find calls this with
// FLock held.
void TSVGFontSet::LoadWebFace(TWebFace& Face, const std::string& BaseFolder, bool AllowAnyLocalFile) {
  Face.Tried = true;
  static const char* const kKnownFormats[] = {"truetype", "opentype", "woff", "svg", "truetype-variations",
                                              "opentype-variations", "woff-variations"};
  for (size_t i = 0; i < Face.Sources.size(); ++i) {
    const auto& [url, local] = Face.Sources[i];
    if (!local.empty()) {
      // An installed face by name: its family when the system has it.
      if (TFontFamilies::Instance().Contains(local)) {
        Face.Installed = local;
        return;
      }
      continue;
    }
    const std::vector<std::string>& formats = Face.Formats[i];
    // A source without format hints is read and judged by its bytes. With hints, one known format
    // is enough to try it.
    if (!formats.empty() && std::none_of(formats.begin(), formats.end(), [](const std::string& f) {
          return std::any_of(std::begin(kKnownFormats), std::end(kKnownFormats), [&](const char* k) { return f == k; });
        }))
      continue;  // WOFF2, embedded OpenType and other formats are not read
    const size_t hash = url.find('#');
    // A data URL is passed on whole, whereas other URLs lose their fragment before the file is
    // read.
    const bool data = url.size() >= 5 && SameFamily(url.substr(0, 5), "data:");
    const std::string file = data ? url : url.substr(0, hash);
    std::string bytes, path;
    if (file.empty() || !ReadLinkedFile(file, BaseFolder, AllowAnyLocalFile, SVGMaxWebFontBytes, bytes, &path)) continue;
    // Unpacked data goes through the same tag check as a plain font file.
    if (IsWOFF(bytes)) {
      std::string sfnt;
      if (!DecodeWOFF(bytes, sfnt)) continue;
      bytes = std::move(sfnt);
    }
    if (IsSfnt(bytes)) {
      if ((Face.Memory = TMemoryFont::Load(std::move(bytes)))) return;
      continue;
    }
    // Anything else may be an SVG file holding `font` elements.
    if (!path.empty()) {
      // LinkedFace opens the file again by its path, so a source that yielded no path cannot be
      // tried as SVG.
      const std::string fragment = hash == std::string::npos ? std::string() : url.substr(hash + 1);
      if ((Face.SVG = LinkedFace(path, fragment, Face.Family))) return;
    }
  }
}

}  // namespace ov
