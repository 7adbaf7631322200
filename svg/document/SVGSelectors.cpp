#include "svg/document/SVGSelectors.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/core/Format.h"
#include "platform/core/StrUtils.h"
#include "svg/document/SVGDocument.h"

namespace ov {

// Looks the text up by whole, exact comparison; empty or unknown text gives sttNone, which
// AddSelectorToken later drops.
TSVGSelectorTokenType SelectorTokenTypeFromText(std::string_view Text) {
  struct TEntry {
    std::string_view Text;
    TSVGSelectorTokenType Type;
  };
  static constexpr TEntry kTable[] = {
      {"[", sttHasAttribute}, {"^=", sttPrefixMatch}, {"$=", sttSuffixMatch}, {"*=", sttSubstringMatch},
      {"=", sttExactMatch},   {"|=", sttDashMatch},   {"~=", sttContainsWord}, {"#", sttIDHashChar},
      {"*", sttUniversalChar}, {":", sttColonChar},   {".", sttClassChar},     {" ", sttHasDescendant},
      {">", sttHasChild},     {"+", sttHasFollower},  {"lang", sttLanguage}};
  if (Text.empty()) return sttNone;
  for (const TEntry& e : kTable)
    if (e.Text == Text) return e.Type;
  return sttNone;
}

// Trims the text first, so that quotes at its ends become visible, then takes at most one quote
// off each end. The ends are handled independently, so an unpaired quote goes too.
void AddSelectorToken(TSVGSelectorTokens& Tokens, TSVGSelectorTokenType t, std::string_view s) {
  std::string value = Trim(s);
  auto isQuote = [](char c) { return c == '\'' || c == '"'; };
  if (!value.empty() && isQuote(value.front())) value.erase(0, 1);
  if (!value.empty() && isQuote(value.back())) value.pop_back();
  // Dropping sttNone here lets the parser flush at every separator without asking whether a token
  // is open.
  if (t == sttNone) return;
  // A bare name after another name or a combinator has only white space between them, so it
  // becomes a descendant token: "g rect" gives a string token "g" and an sttHasDescendant token
  // "rect".
  if (t == sttString && !Tokens.empty()) {
    const TSVGSelectorTokenType last = Tokens.back().TokenType;
    if (last == sttString || last == sttHasDescendant || last == sttHasChild || last == sttHasFollower)
      t = sttHasDescendant;
  }
  Tokens.push_back({t, std::move(value)});
}

TSVGSelectorTokens ParseSelector(std::string_view Text) {
  // Style sheets break selectors over lines and indent them with tabs: any white space
  // separates like a space.
  std::string text = Trim(Text);
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\f'; },
                  ' ');
  TSVGSelectorTokens tokens;
  // t is the type of the token being collected and s its text so far; sttNone means that no token
  // is open.
  TSVGSelectorTokenType t = sttNone;
  std::string s;
  auto flush = [&] {
    AddSelectorToken(tokens, t, s);
    s.clear();
  };
  const size_t n = text.size();
  size_t i = 0;
  auto skipSpaces = [&] {
    while (i < n && text[i] == ' ') ++i;
  };
  while (i < n) {
    const char c = text[i];
    if (c == ' ') {
      flush();
      skipSpaces();
      t = sttNone;
    } else if (c == '(') {
      // The name before the parenthesis is stored first, then the argument as its own token:
      // ":lang(en)" gives sttColonChar "lang" and sttLanguage "en". Without a ")" the argument
      // runs to the end of the text.
      flush();
      const size_t close = text.find(')', i + 1);
      const size_t end = close == std::string::npos ? n : close;
      AddSelectorToken(tokens, sttLanguage, std::string_view(text).substr(i + 1, end - i - 1));
      i = end == n ? n : end + 1;
      t = sttNone;
    } else if (c == '[') {
      flush();
      ++i;
      skipSpaces();
      // The name ends at the first operator character or "]". With none of them left, npos is cut
      // down to n.
      const size_t nameEnd = std::min(text.find_first_of("^$*|~=]", i), n);
      AddSelectorToken(tokens, sttHasAttribute, std::string_view(text).substr(i, nameEnd - i));
      i = nameEnd;
      TSVGSelectorTokenType op = sttNone;
      if (i < n && text[i] == '=') {
        op = sttExactMatch;
        i += 1;
      } else if (i + 1 < n && text[i + 1] == '=') {
        op = SelectorTokenTypeFromText(std::string_view(text).substr(i, 2));
        i += 2;
      } else if (i >= n || text[i] != ']') {
        // A name must be followed by an operator or "]", so both "[fill" and "[a^b]" end here.
        throw ESVGException(Format("Invalid selector: %s", text));
      }
      // i has moved past nameEnd only if an operator was read. "[id]" thus yields a single token,
      // while "[fill=red]" yields sttHasAttribute "fill" followed by sttExactMatch "red".
      if (i > nameEnd) {
        // After an operator (even one no token type knows), the value runs to the "]".
        const size_t close = std::min(text.find(']', i), n);
        AddSelectorToken(tokens, op, std::string_view(text).substr(i, close - i));
        i = close;
      }
      if (i < n) ++i;  // past the "]"
      t = sttNone;
    } else if (c == '*') {
      flush();
      t = sttUniversalChar;
      ++i;
    } else if (c == '#' || c == '+' || c == '>' || c == ':' || c == '.') {
      flush();
      t = SelectorTokenTypeFromText(std::string_view(&c, 1));
      ++i;
      // In "> rect" the space would otherwise flush an empty sttHasChild token, and "rect" would
      // then turn into a descendant token.
      skipSpaces();
    } else {
      s += c;
      // After "#", "." or a combinator t is already set, so the characters that follow become the
      // value of that token.
      if (t == sttNone) t = sttString;
      ++i;
    }
  }
  if (t != sttNone) flush();
  return tokens;
}

// Tests one text of an attribute. Lists such as class arrive from Matches one entry at a time, so
// sttContainsWord compares whole entries.
bool CompareSelectorValue(TSVGSelectorTokenType Type, std::string_view Actual, std::string_view Expected) {
  switch (Type) {
    case sttPrefixMatch:
    case sttDashMatch:
      return StartsStr(Expected, Actual);
    case sttSuffixMatch:
      return EndsStr(Expected, Actual);
    case sttSubstringMatch:
      return Actual.find(Expected) != std::string_view::npos;
    case sttExactMatch:
    case sttContainsWord:
      return Actual == Expected;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------

int TSVGGraphicElement::Matches(const std::string& Selector) { return Matches(ParseSelector(Selector)); }

int TSVGGraphicElement::Matches(const TSVGSelectorTokens& tokens) {
  if (tokens.empty()) return -1;
  // A leading universal selector matches any element; the rest of the selector must still hold
  // (CSS 2, 5.3). Answering 0 for a failed rest would style every element with it, above its
  // presentation attributes.
  size_t first = 0;
  const int fail = -1;
  if (tokens[0].TokenType == sttUniversalChar) first = 1;
  int ids = 0, others = 0, types = 0;
  const bool cssSpecificity = GetOptions().Contains(soSVGRules);
  TSVGElement* p = this;
  TSVGDocument* doc = ChildOwner();
  auto find = [&](const std::string& Id) { return doc ? doc->FindElement(Id) : nullptr; };
  // The element's own presentation values as a captured rule holds them, made when a value
  // test first needs them.
  std::unique_ptr<TSVGStyle> captured;
  // The texts an attribute value test looks at (the element's own, never inherited, values).
  auto actualTexts = [&](const std::string& Name) {
    std::vector<std::string> texts;
    auto listTexts = [&](const TStrings* List) {
      for (int k = 0; k < List->GetCount(); ++k) texts.push_back(List->GetStrings(k));
    };
    if (Name == "id")
      texts.push_back(FID);
    else if (Name == "lang")
      texts.push_back(FLanguage);
    else if (Name == "systemLanguage")
      listTexts(&Strings(FSystemLanguages));
    else if (Name == "class")
      listTexts(&Strings(FClasses));
    else {
      // The text the element read comes first: the cascade is about to apply it (it overrides
      // any value set by code), and on a first load the fields still hold their defaults, so
      // matching them would depend on whether the cascade ran before. Values that only code
      // set are compared as the writer's capture formats them.
      std::string value;
      if (!FStyle->GetStyleValues().TryGetValue(Name, value)) {
        if (!captured) {
          captured = std::make_unique<TSVGStyle>();
          CaptureStyle(*captured);
        }
        if (!captured->GetStyleValues().TryGetValue(Name, value)) return texts;
      }
      texts.push_back(std::move(value));
    }
    return texts;
  };
  for (size_t k = first; k < tokens.size(); ++k) {
    const TSVGSelectorToken& token = tokens[k];
    switch (token.TokenType) {
      case sttNone:
      case sttColonChar:
        break;
      case sttString:
        if (p->SVGTypeName() != token.Value) return fail;
        ++types;
        break;
      case sttHasAttribute: {
        const TSVGStyleProperty prop = StylePropertyFromName(token.Value);
        const bool known = (prop != ipNone && p->GetAttributes().Contains(prop)) || token.Value == "id" ||
                           token.Value == "lang" || token.Value == "systemLanguage" || token.Value == "class";
        if (!known) return fail;
        ++others;
        break;
      }
      case sttPrefixMatch:
      case sttSuffixMatch:
      case sttSubstringMatch:
      case sttExactMatch:
      case sttDashMatch:
      case sttContainsWord: {
        const std::string name = k > 0 ? tokens[k - 1].Value : std::string();
        const std::vector<std::string> texts = actualTexts(name);
        const bool pass = std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
          return CompareSelectorValue(token.TokenType, t, token.Value);
        });
        if (!pass) return fail;
        ++others;
        break;
      }
      case sttIDHashChar:
        if (p->GetID() != token.Value) return fail;
        ++ids;
        break;
      case sttClassChar:
        if (!p->HasClass(token.Value)) return fail;
        ++others;
        break;
      case sttUniversalChar:
      case sttHasDescendant:
      case sttHasChild:
      case sttHasFollower: {
        TSVGElement* x = find(token.Value);
        if (!x) return fail;
        bool related = false;
        switch (token.TokenType) {
          case sttHasDescendant: related = p->HasDescendant(x); break;
          case sttHasChild: related = p->HasChild(x); break;
          case sttHasFollower: related = p->HasFollowing(x); break;
          default: related = x->HasAncestor(p); break;
        }
        if (!related) return fail;
        p = x;
        // CSS 2 (6.4.3) gives combinators and the universal selector no weight.
        if (!cssSpecificity) ++others;
        break;
      }
      case sttLanguage:
        if (!p->HasLanguage(token.Value)) return fail;
        ++others;
        break;
    }
  }
  if (cssSpecificity) {
    // The three counts compared in order (CSS 2, 6.4.3), each kept below the next one's unit.
    auto cap = [](int v) { return std::min(v, 999); };
    return std::min(cap(ids), 2000) * 1000000 + cap(others) * 1000 + cap(types);
  }
  // The counts written one after the other, read as one decimal number.
  const std::string digits = std::to_string(ids) + std::to_string(others) + std::to_string(types);
  int result = 0;
  for (char d : digits) {
    if (result > (std::numeric_limits<int>::max() - 9) / 10) return std::numeric_limits<int>::max();
    result = result * 10 + (d - '0');
  }
  return result;
}

}  // namespace ov
