/*
 * Follows selectors from text to painted colour: ParseSelector splits the text into typed tokens,
 * Matches weighs them against one element, and the cascade uses that weight to decide which rule
 * sets a fill. The cases build on each other, since a selector that tokenizes wrongly would also
 * match and cascade wrongly.
 */
#include <gtest/gtest.h>

#include <string>

#include "svg/document/SVGDocument.h"
#include "svg/document/SVGSelectors.h"

namespace ov {
namespace {

TEST(SVGSelectors, Tokens) {
  struct Case {
    const char* Selector;
    // A combinator has no token of its own but becomes the type of the name after it, so "g >
    // rect" gives two tokens, not three. An attribute test splits in two, name then value, with
    // quotes and blanks removed.
    TSVGSelectorTokens Expected;
  } cases[] = {
      {"g > rect", {{sttString, "g"}, {sttHasChild, "rect"}}},
      {"g rect", {{sttString, "g"}, {sttHasDescendant, "rect"}}},
      {"g #a", {{sttString, "g"}, {sttIDHashChar, "a"}}},
      {"*.a", {{sttUniversalChar, ""}, {sttClassChar, "a"}}},
      {":lang(en)", {{sttColonChar, "lang"}, {sttLanguage, "en"}}},
      {"[x^=ab]", {{sttHasAttribute, "x"}, {sttPrefixMatch, "ab"}}},
      {"[ class ~= 'big' ]", {{sttHasAttribute, "class"}, {sttContainsWord, "big"}}},
      {"[id=\"r\"]", {{sttHasAttribute, "id"}, {sttExactMatch, "r"}}},
      {"a + b", {{sttString, "a"}, {sttHasFollower, "b"}}},
  };
  for (const Case& k : cases) EXPECT_EQ(ParseSelector(k.Selector), k.Expected) << k.Selector;
  EXPECT_EQ(SelectorTokenTypeFromText("|="), sttDashMatch);
  EXPECT_EQ(SelectorTokenTypeFromText(""), sttNone);
  // Caught by hand rather than with EXPECT_THROW because the message, which must quote the whole
  // selector, is checked too.
  try {
    ParseSelector("[x");
    FAIL() << "no exception";
  } catch (const ESVGException& e) {
    EXPECT_STREQ(e.what(), "Invalid selector: [x");
  }
}

TEST(SVGSelectors, MatchesAnswersTheSpecificity) {
  TSVGDocument doc;
  // The class is written "A" while the selectors below say ".a", so class names have to match
  // regardless of case.
  doc.LoadFromText(R"svg(<svg><g id="g"><rect id="rect" class="A big"/><circle id="abc" lang="en-GB"/></g>
                         <g id="empty"/></svg>)svg");
  // FindElement's result is dereferenced unchecked, so each Id in the table must exist in the
  // document above.
  auto m = [&](const char* Id, const char* Selector) { return doc.FindElement(Id)->Matches(Selector); };
  struct Case {
    const char* Id;
    const char* Selector;
    // -1 means no match; otherwise an id adds 100, a class or attribute 10 and a type 1, so
    // "#rect.big.a" gives 100 + 10 + 10 = 120. An attribute value test adds 10 to the 10 for
    // presence, hence 20 for "[id^=ab]". With a combinator the left-hand element answers: "g >
    // rect" gives 11 on the g and -1 on the rect.
    int Expected;
  } cases[] = {
      {"rect", "rect", 1},           {"abc", "rect", -1},          {"rect", "#rect", 100},
      {"rect", "rect.a", 11},        {"abc", "*.a", -1},           {"rect", "*.a", 10},
      {"g", "g > rect", 11},         {"empty", "g > rect", -1},    {"rect", "g > rect", -1},
      {"g", "g rect", 11},           {"rect", "[fill]", 10},       {"rect", "[x]", -1},
      {"abc", "[id^=ab]", 20},       {"abc", "[id$=bc]", 20},      {"abc", "[id*=b]", 20},
      {"rect", "[class~=big]", 20},  {"abc", ":lang(en)", 10},     {"g", "g:hover", 1},
      {"rect", "#rect.big.a", 120},
  };
  for (const Case& k : cases) EXPECT_EQ(m(k.Id, k.Selector), k.Expected) << k.Id << " " << k.Selector;
  // A malformed selector throws instead of answering -1.
  EXPECT_THROW(m("rect", "[x"), ESVGException);
}

TEST(SVGSelectors, RulesEnterTheCascade) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg>
      <rect id="early" width="1"/>
      <style>rect { fill: green } .blue { fill: blue } #strong.blue.x.y.z.w.v.u.t.s.r { fill: yellow }</style>
      <rect id="attr" fill="red"/>
      <rect id="classed" class="blue"/>
      <rect id="styled" class="blue" style="fill: red"/>
      <rect id="strong" fill="red" class="blue x y z w v u t s r"/></svg>)svg");
  auto fill = [&](const char* Id) {
    return static_cast<TSVGGraphicElement*>(doc.FindElement(Id))->GetBrush()->GetColor();
  };
  EXPECT_EQ(fill("early"), claGreen);    // rules apply before the style element too
  EXPECT_EQ(fill("attr"), claGreen);     // a rule beats a presentation attribute
  EXPECT_EQ(fill("classed"), claBlue);   // 10 beats 1
  EXPECT_EQ(fill("styled"), claRed);     // the style attribute beats every rule
  EXPECT_EQ(fill("strong"), claYellow);

  TSVGStyle* rule = nullptr;
  // Rules are looked up by their selector text.
  ASSERT_TRUE(doc.GetStyles().TryGetValue(".blue", rule));
  rule->SetEnabled(false);
  // Running the cascade again without the disabled rule leaves "classed" with the green of the
  // rect rule.
  doc.ApplyStyles();
  EXPECT_EQ(fill("classed"), claGreen);
}

}  // namespace
}  // namespace ov
