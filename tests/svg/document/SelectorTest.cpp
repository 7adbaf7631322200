#include <gtest/gtest.h>

#include "svg/document/SVGDocument.h"
#include "svg/document/SVGSelectors.h"

namespace ov {
namespace {

TEST(Selector, TokensOfSelectorsWrittenOverLinesAndOddOperators) {
  struct Case {
    const char* Selector;
    TSVGSelectorTokens Expected;
  } cases[] = {
      {"g\n>\trect", {{sttString, "g"}, {sttHasChild, "rect"}}},
      {"g\r\n  rect", {{sttString, "g"}, {sttHasDescendant, "rect"}}},
      // An operator no token type knows still consumes its value up to the "]".
      {"[a]=b].c", {{sttHasAttribute, "a"}, {sttClassChar, "c"}}},
      {"[a|=en]", {{sttHasAttribute, "a"}, {sttDashMatch, "en"}}},
      {"[a=b", {{sttHasAttribute, "a"}, {sttExactMatch, "b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSelector(c.Selector), c.Expected) << c.Selector;
}

// Attribute value tests read the text the element was given, so a rule matches the same on a
// first load as on any later cascade; values only code set are compared as the capture
// writes them.
TEST(Selector, AttributeValuesOfTheElement) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg>
      <style>rect[fill=red] { stroke: blue } rect[opacity='0.5'] { stroke-width: 4 }</style>
      <rect id="r" fill="red" opacity="0.5"/><rect id="s"/></svg>)svg");
  auto* r = dynamic_cast<TSVGGraphicElement*>(doc.FindElement("r"));
  auto* s = dynamic_cast<TSVGGraphicElement*>(doc.FindElement("s"));
  EXPECT_EQ(r->GetPen()->GetColor(), claBlue);
  EXPECT_EQ(r->GetPen()->GetThickness(), 4);
  EXPECT_EQ(s->GetPen()->GetKind(), bkNone);

  struct Case {
    TSVGGraphicElement* Element;
    const char* Selector;
    int Expected;
  } cases[] = {
      {r, "[fill=red]", 20},       {r, "[fill^=re]", 20},     {r, "rect[fill$=ed]", 21}, {r, "[fill=blue]", -1},
      {r, "[opacity*='.5']", 20},  {s, "[fill=red]", -1},     {s, "[stroke-width=1]", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Element->Matches(c.Selector), c.Expected) << c.Selector;

  // Recoloured by code: no text of its own, so the captured value counts.
  s->SetInherited(ipFill, false);
  s->GetOwnBrush()->SetColor(claBlue);
  EXPECT_EQ(s->Matches("[fill=blue]"), 20);
  EXPECT_EQ(s->Matches("[fill=red]"), -1);
}

}  // namespace
}  // namespace ov
