// Selector matching by CSS 2 (chapter 5), used with soSVGRules: a selector is compound
// selectors joined by combinators (descendant " ", child ">", adjacent sibling "+", and the
// general sibling "~"), matched from the right against the element and its ancestors and
// siblings; specificity counts ids, then classes, attributes and pseudo-classes, then types.

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/StrUtils.h"
#include "svg/document/SVGGraphicElement.h"
#include "svg/document/SVGStyle.h"

namespace ov {

namespace {

// Decides whether a selector applies to an SVG element and, if so, how strongly. ParseSelector
// turns the text into a list of TCompound, each holding its simple tests as TSimple. MatchesFrom
// then starts at the last compound and recurses leftwards, using MatchesCompound for one element
// at a time and the parent links to find the next candidates. CSSMatches ties the two together and
// computes the specificity from the same list, so parsing must succeed before anything is matched
// or counted.
struct TSimple {
  char Kind;  // 't' type, '#' id, '.' class, '[' attribute, ':' pseudo-class
  std::string Name, Op, Value;
};

// Parts is a conjunction: an element must pass each entry. It stays empty for "*", which therefore
// fits any element.
struct TCompound {
  char Combinator = 0;  // how it relates to the compound on its right: ' ', '>', '+', '~'
  std::vector<TSimple> Parts;
};

// The cast keeps isalnum defined for negative char values, and the 0x80 test accepts the bytes of
// multi-byte UTF-8 characters, so non-ASCII names stay whole.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || (c & 0x80); }

// The compounds of Text, left to right; false for a selector this matcher does not read.
bool ParseSelector(std::string_view Text, std::vector<TCompound>& Out) {
  size_t i = 0;
  const size_t n = Text.size();
  auto skipBlank = [&] {
    bool any = false;
    while (i < n && std::isspace(static_cast<unsigned char>(Text[i]))) ++i, any = true;
    return any;
  };
  auto name = [&] {
    const size_t start = i;
    while (i < n && IsNameChar(Text[i])) ++i;
    return std::string(Text.substr(start, i - start));
  };
  char pending = 0;
  skipBlank();
  while (i < n) {
    TCompound c;
    // The combinator read just before this compound is stored with it, so it links the compound to
    // the one on its left. In "g > rect", g gets 0 and rect gets '>'.
    c.Combinator = pending;
    bool any = false;
    while (i < n) {
      const char ch = Text[i];
      if (ch == '*') {
        ++i;
        any = true;
      } else if (IsNameChar(ch)) {
        c.Parts.push_back({'t', name(), "", ""});
        any = true;
      } else if (ch == '#' || ch == '.') {
        ++i;
        std::string v = name();
        // A bare '#' or '.' rejects the whole selector rather than being skipped.
        if (v.empty()) return false;
        c.Parts.push_back({ch, v, "", ""});
        any = true;
      } else if (ch == '[') {
        ++i;
        skipBlank();
        TSimple s{'[', name(), "", ""};
        skipBlank();
        if (i < n && Text[i] != ']') {
          // The operator is whatever stands before '=' plus the '=' itself: [class~="a"] gives Op
          // "~=" and Value "a". For plain [class] this block is skipped and Op stays empty.
          const size_t opStart = i;
          while (i < n && Text[i] != '=' && Text[i] != ']') ++i;
          if (i >= n || Text[i] != '=') return false;
          ++i;
          s.Op = std::string(Text.substr(opStart, i - opStart));
          const size_t close = Text.find(']', i);
          if (close == std::string_view::npos) return false;
          std::string v = Trim(Text.substr(i, close - i));
          // The length test keeps a lone quote character from being taken as both the opening and
          // the closing quote.
          if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
          s.Value = v;
          // Stops on the bracket, not past it, so the check below serves the forms with and
          // without a value.
          i = close;
        }
        if (i >= n || Text[i] != ']' || s.Name.empty()) return false;
        ++i;
        c.Parts.push_back(s);
        any = true;
      } else if (ch == ':') {
        ++i;
        if (i < n && Text[i] == ':') return false;  // pseudo-elements draw nothing of their own
        TSimple s{':', name(), "", ""};
        if (i < n && Text[i] == '(') {
          const size_t close = Text.find(')', i);
          if (close == std::string_view::npos) return false;
          s.Value = Trim(Text.substr(i + 1, close - i - 1));
          i = close + 1;
        }
        c.Parts.push_back(s);
        any = true;
      } else {
        break;
      }
    }
    // Needed because "*" adds no part, so an empty Parts cannot signal failure. A leading
    // combinator such as "> g" ends here.
    if (!any) return false;
    Out.push_back(std::move(c));
    // Blanks count as the descendant combinator only when no explicit one follows: "g > rect"
    // yields '>', "g rect" yields ' '. Trailing blanks simply end the loop.
    const bool blank = skipBlank();
    if (i >= n) break;
    if (Text[i] == '>' || Text[i] == '+' || Text[i] == '~') {
      pending = Text[i++];
      skipBlank();
      if (i >= n) return false;  // a combinator with nothing on its right
    } else if (blank) {
      pending = ' ';
    } else {
      return false;
    }
  }
  return !Out.empty();
}

// The element's own value of an attribute, as read (or "" with Found false).
std::string AttributeText(TSVGElement& E, const std::string& Name, bool& Found) {
  Found = true;
  if (Name == "id") return E.GetID();
  if (Name == "class") {
    std::string all;
    for (int k = 0; k < E.GetClasses()->GetCount(); ++k) all += (k ? " " : "") + E.GetClasses()->GetStrings(k);
    Found = E.GetClasses()->GetCount() > 0;
    return all;
  }
  if (Name == "lang") {
    Found = !E.GetLanguage().empty();
    return E.GetLanguage();
  }
  // Other names are looked up among a graphic element's style values; a name missing there is
  // reported as not found.
  if (auto* g = dynamic_cast<TSVGGraphicElement*>(&E)) {
    std::string value;
    if (g->GetStyle()->GetStyleValues().TryGetValue(Name, value)) return value;
  }
  Found = false;
  return std::string();
}

// Compares whole space-separated words: "b" is found in "a b" but not in "ab". An empty Word never
// matches.
bool HasWord(const std::string& Text, const std::string& Word) {
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find(' ', start);
    if (end == std::string::npos) end = Text.size();
    if (Text.compare(start, end - start, Word) == 0 && !Word.empty()) return true;
    start = end + 1;
  }
  return false;
}

// A parentless element gets -1, so :first-child does not hold for it and PreviousSibling answers
// null.
int IndexInParent(TSVGElement& E) {
  TSVGElement* parent = E.GetParent();
  if (!parent) return -1;
  for (int k = 0; k < parent->GetCount(); ++k)
    if (parent->GetItem(k) == &E) return k;
  return -1;
}

TSVGElement* PreviousSibling(TSVGElement& E) {
  const int index = IndexInParent(E);
  return index > 0 ? E.GetParent()->GetItem(index - 1) : nullptr;
}

bool MatchesCompound(TSVGElement& E, const TCompound& C) {
  for (const TSimple& s : C.Parts) {
    switch (s.Kind) {
      case 't':
        if (E.SVGTypeName() != s.Name) return false;
        break;
      case '#':
        if (E.GetID() != s.Name) return false;
        break;
      case '.':
        if (!E.HasClass(s.Name)) return false;
        break;
      case '[': {
        bool found = false;
        const std::string v = AttributeText(E, s.Name, found);
        if (!found) return false;
        if (s.Op.empty()) break;
        // Stays false for an operator not listed below. The prefix, suffix and substring tests
        // demand a non-empty Value, since an empty one would fit any text. With "|=", "en" accepts
        // "en" and "en-US" but not "english".
        bool pass = false;
        if (s.Op == "=") pass = v == s.Value;
        else if (s.Op == "~=") pass = HasWord(v, s.Value);
        else if (s.Op == "|=") pass = v == s.Value || (v.size() > s.Value.size() && v.compare(0, s.Value.size(), s.Value) == 0 && v[s.Value.size()] == '-');
        else if (s.Op == "^=") pass = !s.Value.empty() && v.compare(0, s.Value.size(), s.Value) == 0;
        else if (s.Op == "$=") pass = !s.Value.empty() && v.size() >= s.Value.size() && v.compare(v.size() - s.Value.size(), s.Value.size(), s.Value) == 0;
        else if (s.Op == "*=") pass = !s.Value.empty() && v.find(s.Value) != std::string::npos;
        if (!pass) return false;
        break;
      }
      case ':':
        if (s.Name == "first-child") {
          if (IndexInParent(E) != 0) return false;
        } else if (s.Name == "lang") {
          if (!E.HasLanguage(s.Value)) return false;
        } else if (SameText(s.Name, "link")) {
          // Nothing has been visited in a still picture: every link is an unvisited one.
          if (!E.IsLink()) return false;
        } else {
          // Dynamic and unknown pseudo-classes never hold in a still picture.
          return false;
        }
        break;
    }
  }
  return true;
}

// Whether compounds [0, Last] match with compound Last on E.
bool MatchesFrom(TSVGElement& E, const std::vector<TCompound>& C, int Last) {
  if (!MatchesCompound(E, C[size_t(Last)])) return false;
  if (Last == 0) return true;
  switch (C[size_t(Last)].Combinator) {
    case '>':
      return E.GetParent() && MatchesFrom(*E.GetParent(), C, Last - 1);
    case '+': {
      TSVGElement* prev = PreviousSibling(E);
      return prev && MatchesFrom(*prev, C, Last - 1);
    }
    case '~':
      for (TSVGElement* prev = PreviousSibling(E); prev; prev = PreviousSibling(*prev))
        if (MatchesFrom(*prev, C, Last - 1)) return true;
      return false;
    default:
      for (TSVGElement* up = E.GetParent(); up; up = up->GetParent())
        if (MatchesFrom(*up, C, Last - 1)) return true;
      return false;
  }
}

}  // namespace

// Answers -1 for no match or an unreadable selector, so 0 is a real match, as for "*". "g#a >
// rect.b:first-child" has one id, two others and two types, giving 1002002.
int TSVGElement::CSSMatches(std::string_view Selector) {
  std::vector<TCompound> compounds;
  if (!ParseSelector(Trim(Selector), compounds) || compounds.empty()) return -1;
  if (!MatchesFrom(*this, compounds, int(compounds.size()) - 1)) return -1;
  int ids = 0, others = 0, types = 0;
  for (const TCompound& c : compounds)
    for (const TSimple& s : c.Parts) {
      if (s.Kind == '#') ++ids;
      else if (s.Kind == 't') ++types;
      else ++others;
    }
  // Capping at 999 stops a lower group carrying into the next. With ids held to 2000 the largest
  // result is 2000999999, which fits a 32-bit int.
  auto cap = [](int v) { return std::min(v, 999); };
  return std::min(ids, 2000) * 1000000 + cap(others) * 1000 + cap(types);
}

}  // namespace ov
