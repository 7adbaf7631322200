/*
 * Reads @font-face rules from style sheet text and unpacks WOFF 1 fonts into plain sfnt data held
 * in memory. For rules, comments are stripped first, then each block is split into declarations
 * and its src list into single sources; a rule counts only if it ends with a family and at least
 * one valid source. The helpers pass string views into the caller's text, and the finished rules
 * hold their own strings. Font decoding is a separate entry point: it checks the header and whole
 * table directory before it allocates the output, then copies or inflates table by table.
 */
#include "svg/text/SVGWebFonts.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/core/StrUtils.h"
#include "svg/document/SVGStyle.h"

namespace ov {

namespace {

// Pieces are trimmed and empty ones kept: "a,,b" gives three pieces and empty text gives one, so
// callers must cope with an empty piece. The views point into Text, which has to outlive them.
std::vector<std::string_view> SplitOuter(std::string_view Text, char Separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = FindCSSDelimiter(Text, Separator, start);
    parts.push_back(TrimView(Text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

// The size test keeps a lone quote character from counting as both the opening and the closing
// quote.
std::string Unquote(std::string_view s) {
  s = TrimView(s);
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) return std::string(s.substr(1, s.size() - 2));
  // An unquoted family is its identifiers with single spaces between them.
  std::string out;
  bool blank = false;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      // A gap is only remembered here and written before the next character, so runs collapse and
      // none is left at the end: "Foo   Bar" becomes "Foo Bar".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// The argument of a function call Name(...) at the start of Text (case-insensitive name);
// Rest gets what follows the ")". False when Text does not start with that call.
bool FunctionArgument(std::string_view Text, std::string_view Name, std::string& Argument, std::string_view& Rest) {
  Text = TrimView(Text);
  // Name has to be passed in lower case, since only Text is lowered. The two extra characters are
  // the parentheses, which also keeps the index of "(" in range.
  if (Text.size() < Name.size() + 2 || LowerCase(Text.substr(0, Name.size())) != Name || Text[Name.size()] != '(') return false;
  const size_t open = Name.size();
  size_t close = std::string_view::npos;
  for (size_t i = open + 1; i < Text.size(); ++i) {
    if (Text[i] == '"' || Text[i] == '\'') {
      const size_t q = Text.find(Text[i], i + 1);
      if (q == std::string_view::npos) return false;
      // Jumps to the closing quote so that a ")" inside a string does not end the call:
      // url("a)b.woff") yields the whole quoted string. A string that never closes fails the call.
      i = q;
    } else if (Text[i] == ')') {
      close = i;
      break;
    }
  }
  if (close == std::string_view::npos) return false;
  Argument = std::string(TrimView(Text.substr(open + 1, close - open - 1)));
  Rest = TrimView(Text.substr(close + 1));
  return true;
}

// Valid stays false until the whole item has been accepted, so on the early returns the result may
// be half filled and must be dropped.
TWebFontSource ParseSource(std::string_view Item, bool& Valid) {
  TWebFontSource src;
  std::string arg;
  std::string_view rest;
  Valid = false;
  if (FunctionArgument(Item, "local", arg, rest)) {
    src.Local = Unquote(arg);
    Valid = !src.Local.empty() && rest.empty();
    return src;
  }
  if (!FunctionArgument(Item, "url", arg, rest) || Unquote(arg).empty()) return src;
  src.Url = Unquote(arg);
  if (!rest.empty()) {
    // format() holds one or more strings.
    std::string hints;
    std::string_view after;
    // After the url only a single format(...) may follow; anything else rejects this source, while
    // the others in the list still stand.
    if (!FunctionArgument(rest, "format", hints, after) || !after.empty()) return src;
    for (std::string_view h : SplitOuter(hints, ','))
      if (!Unquote(h).empty()) src.Formats.push_back(LowerCase(Unquote(h)));
  }
  Valid = true;
  return src;
}

void ReadWeights(std::string_view Value, TSVGFontDescriptors& D) {
  // An empty list is also what "all" and "auto" leave behind, and what remains when no word is
  // recognised.
  D.Weights.clear();
  std::string v = LowerCase(Value);
  std::replace(v.begin(), v.end(), ',', ' ');
  size_t i = 0;
  while (i < v.size()) {
    while (i < v.size() && v[i] == ' ') ++i;
    size_t j = i;
    while (j < v.size() && v[j] != ' ') ++j;
    const std::string word = v.substr(i, j - i);
    i = j;
    if (word.empty()) continue;
    if (word == "all" || word == "auto") {
      D.Weights.clear();
      return;
    }
    if (word == "normal") D.Weights.push_back(400);
    else if (word == "bold") D.Weights.push_back(700);
    else if (std::all_of(word.begin(), word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
             word.size() <= 4)
      D.Weights.push_back(std::clamp(std::stoi(word), 1, 1000));
  }
  // A range "100 900" stands for every weight in it: keep its ends and what lies between in
  // hundreds, so the nearest weight is found inside it.
  if (D.Weights.size() == 2 && D.Weights[0] < D.Weights[1])
    for (int w = (D.Weights[0] / 100 + 1) * 100; w < D.Weights[1]; w += 100) D.Weights.push_back(w);
}

void ReadStyles(std::string_view Value, TSVGFontDescriptors& D) {
  D.AnyStyle = D.Italic = D.Oblique = D.Normal = false;
  // Kept in a local because the pieces split from it are views into it.
  const std::string lower = LowerCase(Value);
  for (std::string_view s : SplitOuter(lower, ',')) {
    // Only the first word counts, so "oblique 10deg" is read as oblique.
    const std::string word(TrimView(s).substr(0, TrimView(s).find(' ')));
    if (word == "all" || word == "auto") D.AnyStyle = true;
    else if (word == "italic") D.Italic = true;
    else if (word == "oblique") D.Oblique = true;
    else if (word == "normal") D.Normal = true;
  }
  // A value with no known keyword accepts every style rather than none.
  if (!D.Italic && !D.Oblique && !D.Normal) D.AnyStyle = true;
}

// The caller must have checked that four bytes exist at At. Going through uint8_t stops bytes of
// 0x80 and above from being sign-extended where char is signed.
uint32_t Be32(std::string_view D, size_t At) {
  return uint32_t(uint8_t(D[At])) << 24 | uint32_t(uint8_t(D[At + 1])) << 16 | uint32_t(uint8_t(D[At + 2])) << 8 |
         uint8_t(D[At + 3]);
}
uint16_t Be16(std::string_view D, size_t At) { return uint16_t(uint8_t(D[At]) << 8 | uint8_t(D[At + 1])); }
void Put32(std::string& S, size_t At, uint32_t V) {
  for (int i = 0; i < 4; ++i) S[At + size_t(i)] = char(V >> (24 - 8 * i));
}
void Put16(std::string& S, size_t At, uint16_t V) {
  S[At] = char(V >> 8);
  S[At + 1] = char(V);
}

}  // namespace

std::vector<TWebFontRule> ParseFontFaceRules(std::string_view Sheet) {
  std::vector<TWebFontRule> rules;
  const std::string text = StripComments(Sheet);
  // Used only to find the at-rule in any letter case; positions found here index text, so both
  // strings must keep the same length.
  const std::string lower = LowerCase(text);
  size_t pos = 0;
  while ((pos = lower.find("@font-face", pos)) != std::string::npos) {
    const size_t open = text.find('{', pos);
    if (open == std::string::npos) break;
    const size_t close = FindCSSDelimiter(text, '}', open + 1);
    const std::string_view body =
        std::string_view(text).substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    // A block that is never closed runs to the end of the sheet, and moving pos there ends the
    // search.
    pos = close == std::string::npos ? text.size() : close + 1;
    TWebFontRule rule;
    // The CSS Fonts initial values: a normal face of weight 400 unless the rule says otherwise.
    rule.Descriptors.AnyStyle = false;
    rule.Descriptors.Normal = true;
    rule.Descriptors.Weights = {400};
    for (std::string_view decl : SplitOuter(body, ';')) {
      const size_t colon = decl.find(':');
      if (colon == std::string_view::npos) continue;
      const std::string name = LowerCase(TrimView(decl.substr(0, colon)));
      std::string_view value = TrimView(decl.substr(colon + 1));
      if (value.size() >= 10 && LowerCase(value.substr(value.size() - 10)) == "!important") value = TrimView(value.substr(0, value.size() - 10));
      if (name == "font-family") {
        rule.Family = Unquote(value);
      } else if (name == "src") {
        // A later src declaration replaces the earlier list instead of adding to it.
        rule.Sources.clear();
        for (std::string_view item : SplitOuter(value, ',')) {
          bool valid = false;
          TWebFontSource src = ParseSource(item, valid);
          if (valid) rule.Sources.push_back(std::move(src));
        }
      } else if (name == "font-weight") {
        ReadWeights(value, rule.Descriptors);
      } else if (name == "font-style") {
        ReadStyles(value, rule.Descriptors);
      } else if (name == "font-variant") {
        rule.Descriptors.SmallCaps = LowerCase(value).find("small-caps") != std::string::npos;
      }
    }
    if (!rule.Family.empty() && !rule.Sources.empty()) rules.push_back(std::move(rule));
  }
  return rules;
}

bool IsWOFF(std::string_view Data) { return Data.size() >= 4 && Data.substr(0, 4) == "wOFF"; }

// Sfnt is assigned only on success, so a failed decode leaves the caller's string as it was.
bool DecodeWOFF(std::string_view Data, std::string& Sfnt) {
  constexpr size_t kHeader = 44, kEntry = 20;
  if (!IsWOFF(Data) || Data.size() < kHeader || Data.size() > SVGMaxWebFontBytes) return false;
  const uint32_t flavor = Be32(Data, 4), length = Be32(Data, 8);
  const uint16_t numTables = Be16(Data, 12), reserved = Be16(Data, 14);
  const uint32_t totalSfntSize = Be32(Data, 16);
  // The declared total is only checked against the limit; the output size is computed below from
  // the table lengths.
  if (length != Data.size() || numTables == 0 || reserved != 0 || totalSfntSize > SVGMaxWebFontBytes) return false;
  const size_t directoryEnd = kHeader + kEntry * size_t(numTables);
  if (directoryEnd > Data.size()) return false;
  struct TTable {
    uint32_t Tag, Offset, CompLength, OrigLength, Checksum;
  };
  std::vector<TTable> tables(numTables);
  // An sfnt starts with a 12-byte header and 16 bytes per table record, against 44 and 20 in WOFF.
  size_t total = 12 + 16 * size_t(numTables);
  for (size_t i = 0; i < numTables; ++i) {
    const size_t e = kHeader + kEntry * i;
    TTable& t = tables[i];
    t = {Be32(Data, e), Be32(Data, e + 4), Be32(Data, e + 8), Be32(Data, e + 12), Be32(Data, e + 16)};
    // Each table lies after the directory and inside the file, and never shrinks when inflated.
    if (t.Offset < directoryEnd || t.CompLength > Data.size() || t.Offset > Data.size() - t.CompLength) return false;
    if (t.CompLength > t.OrigLength || t.OrigLength > SVGMaxWebFontBytes) return false;
    if (i > 0 && t.Tag <= tables[i - 1].Tag) return false;  // sorted, no tag twice
    // Tables start on 4-byte boundaries, so a 13-byte table takes 16.
    total += (size_t(t.OrigLength) + 3) & ~size_t(3);
    if (total > SVGMaxWebFontBytes) return false;
  }
  // Filling with zeros up front also supplies the padding bytes between tables.
  std::string out(total, '\0');
  Put32(out, 0, flavor);
  Put16(out, 4, numTables);
  // The largest power of two not above the table count, for the header's binary search fields.
  // With 10 tables the selector is 3, the search range 16 * 8 = 128 and the last field 160 - 128 =
  // 32.
  uint16_t entrySelector = 0;
  while ((2u << entrySelector) <= numTables) ++entrySelector;
  const uint16_t searchRange = uint16_t(16u << entrySelector);
  Put16(out, 6, searchRange);
  Put16(out, 8, entrySelector);
  Put16(out, 10, uint16_t(numTables * 16 - searchRange));
  size_t at = 12 + 16 * size_t(numTables);
  for (size_t i = 0; i < numTables; ++i) {
    const TTable& t = tables[i];
    const size_t record = 12 + 16 * i;
    Put32(out, record, t.Tag);
    Put32(out, record + 4, t.Checksum);
    Put32(out, record + 8, uint32_t(at));
    Put32(out, record + 12, t.OrigLength);
    // Equal lengths mark a table stored without compression, which must be copied, not inflated.
    if (t.CompLength == t.OrigLength) {
      std::copy_n(Data.data() + t.Offset, t.OrigLength, out.begin() + std::ptrdiff_t(at));
    } else {
      // Goes in as the room available and comes back as the bytes written. A stream that needs
      // more room makes uncompress fail, and one that yields less is caught by the size
      // comparison.
      uLongf size = t.OrigLength;
      if (uncompress(reinterpret_cast<Bytef*>(out.data() + at), &size, reinterpret_cast<const Bytef*>(Data.data() + t.Offset),
                     t.CompLength) != Z_OK ||
          size != t.OrigLength)
        return false;
    }
    // Has to round exactly as the sum for total did, so that the last table ends at the end of
    // out.
    at += (size_t(t.OrigLength) + 3) & ~size_t(3);
  }
  Sfnt = std::move(out);
  return true;
}

}  // namespace ov
