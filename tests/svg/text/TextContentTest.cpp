// Which characters take part in a text's layout: elements taken out by display.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "svg/document/SVGDocument.h"
#include "svg/text/SVGText.h"
#include "tests/support/SVGTextFixture.h"

namespace ov {
namespace {

std::unique_ptr<TSVGDocument> Load(const std::string& Body) {
  return testsupport::LoadText(Body, 200, 200, 20);
}

const std::vector<TSVGPlacedChar>& Placed(TSVGDocument& Doc, const std::string& Id) {
  return testsupport::LaidOutText(Doc, Id)->GetPlacedChars();
}

using testsupport::AngleOf;

TEST(SVGTextContent, DisplayNoneTakesNoPlaceAndNoListEntries) {
  // The character after a span that is not displayed follows the one before it directly and
  // takes the next rotate entry; a hidden span keeps both its place and its entries.
  struct Case {
    const char* Span;
    bool TakesPart;
  } cases[] = {
      {R"(<tspan display="none">ex</tspan>)", false},
      {R"(<tspan style="display: none">ex</tspan>)", false},
      {R"(<tspan visibility="hidden">ex</tspan>)", true},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<text id="t" x="10" y="50" rotate="10 30 50 70">T)") + c.Span +
                    R"(<tspan id="last">t</tspan></text>)");
    const auto& first = Placed(*doc, "t");
    ASSERT_EQ(first.size(), 1u) << c.Span;
    const auto& last = Placed(*doc, "last");
    ASSERT_EQ(last.size(), 1u) << c.Span;
    EXPECT_NEAR(AngleOf(last[0]), c.TakesPart ? 70 : 30, 0.01) << c.Span;
    // A glyph turns about its origin, so the origin is the pen (give or take the pair's kerning).
    const float x = last[0].Matrix.Transform(TPointF(0, 0)).X;
    if (c.TakesPart) EXPECT_GT(x, 10 + first[0].Advance + 10) << c.Span;
    else EXPECT_NEAR(x, 10 + first[0].Advance, 2) << c.Span;
  }
}

// A span that is not displayed on load joins the layout once it is made visible (how an
// instrument shows a label it keeps hidden in its template), and leaves it when hidden again.
TEST(SVGTextContent, ASpanMadeVisibleAfterLoadingTakesPart) {
  auto doc = Load(R"(<text id="t" x="10" y="50">T<tspan id="pm" display="none">PM</tspan></text>)");
  TSVGElement* e = nullptr;
  ASSERT_TRUE(doc->GetAllItems().TryGetValue("pm", e));
  auto* pm = dynamic_cast<TSVGGraphicElement*>(e);
  ASSERT_NE(pm, nullptr);
  EXPECT_FALSE(pm->GetVisible());
  EXPECT_TRUE(Placed(*doc, "pm").empty());
  pm->SetVisible(true);
  EXPECT_EQ(Placed(*doc, "pm").size(), 2u);
  pm->SetVisible(false);
  EXPECT_TRUE(Placed(*doc, "pm").empty());
}

}  // namespace
}  // namespace ov
