#pragma once
// CSS selectors of style sheets: the token list a selector text splits into, and the matching
// of a drawable element against it (TSVGGraphicElement::Matches) with its specificity number.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

namespace ov {

enum TSVGSelectorTokenType : uint8_t {
  sttNone,
  sttString,
  sttHasAttribute,
  sttPrefixMatch,
  sttSuffixMatch,
  sttSubstringMatch,
  sttExactMatch,
  sttDashMatch,
  sttContainsWord,
  sttIDHashChar,
  sttUniversalChar,
  sttColonChar,
  sttClassChar,
  sttHasDescendant,
  sttHasChild,
  sttHasFollower,
  sttLanguage
};
OV_ENUM_INFO(TSVGSelectorTokenType, "sttNone", "sttString", "sttHasAttribute", "sttPrefixMatch", "sttSuffixMatch",
             "sttSubstringMatch", "sttExactMatch", "sttDashMatch", "sttContainsWord", "sttIDHashChar",
             "sttUniversalChar", "sttColonChar", "sttClassChar", "sttHasDescendant", "sttHasChild", "sttHasFollower",
             "sttLanguage")

struct TSVGSelectorToken {
  TSVGSelectorTokenType TokenType = sttNone;
  std::string Value;
  bool operator==(const TSVGSelectorToken&) const = default;
};
using TSVGSelectorTokens = std::vector<TSVGSelectorToken>;

// The token type an operator text introduces ("^=", "#", ">", ...); sttNone for anything else.
TSVGSelectorTokenType SelectorTokenTypeFromText(std::string_view Text);
// Appends (t, s) to Tokens: s trimmed and unquoted, nothing for sttNone, and a name after a
// name or a relation becomes a descendant relation.
void AddSelectorToken(TSVGSelectorTokens& Tokens, TSVGSelectorTokenType t, std::string_view s);
// Splits a selector into tokens; an attribute test that is neither closed nor followed by a
// known operator raises ESVGException "Invalid selector: %s".
TSVGSelectorTokens ParseSelector(std::string_view Text);
// The value test of an attribute selector token on an actual text.
bool CompareSelectorValue(TSVGSelectorTokenType Type, std::string_view Actual, std::string_view Expected);

}  // namespace ov
