// Pair kerning in the text layout: the font's pairs pull adjacent characters of one family
// together, in a chunk and along a path, unless `kerning` gives an explicit length or
// `font-kerning` is none.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>
#include <string>

#include "platform/graphics/Glyphs.h"
#include "svg/document/SVGDocument.h"
#include "svg/text/SVGText.h"
#include "svg/text/SVGTextLayout.h"
#include "tests/support/SVGTextFixture.h"

namespace ov {
namespace {

std::unique_ptr<TSVGDocument> Load(const std::string& Body) {
  return testsupport::LoadText(Body, 400, 100, 40);
}

const std::vector<TSVGPlacedChar>& Placed(TSVGDocument& Doc, const std::string& Id) {
  return testsupport::LaidOutText(Doc, Id)->GetPlacedChars();
}

TFont Font(float Size, bool Bold = false) {
  TFont f;
  f.SetFamily("DejaVu Sans");
  f.SetSize(Size);
  if (Bold) f.SetStyle({fsBold});
  return f;
}

TFont Serif(float Size) {
  TFont f = Font(Size);
  f.SetFamily("DejaVu Serif");
  return f;
}

float PenX(const TSVGPlacedChar& C) { return C.Matrix.Transform(TPointF(0, 0)).X; }

// Pens of the characters of Element and its content children (text after a child has an
// element of its own), in the order they run.
void CollectPens(TSVGElement* Element, std::vector<float>& Pens) {
  if (auto* t = dynamic_cast<TSVGCustomText*>(Element)) {
    t->UpdateLayout();
    for (const TSVGPlacedChar& c : t->GetPlacedChars()) Pens.push_back(PenX(c));
  }
  for (int i = 0; i < Element->GetCount(); ++i) CollectPens(Element->GetItem(i), Pens);
}

}  // namespace

TEST(SVGTextKerning, PairsOfOneFontMoveTheNextCharacters) {
  const float a = GetGlyphAdvance(Font(40), 'A').Width, v = GetGlyphAdvance(Font(40), 'V').Width;
  const float kern = GetGlyphKerning(Font(40), 'A', 'V');
  ASSERT_LT(kern, -1);  // the test needs a kerned pair
  struct TCase {
    const char* Markup;
    float V, A;  // pens of the second and third character of "AVA"
  } cases[] = {
      {R"(<text id="t" x="10" y="50">AVA</text>)", 10 + a + kern, 10 + a + v + 2 * kern},
      // Across spans of the same font.
      {R"(<text id="t" x="10" y="50">A<tspan>V</tspan>A</text>)", 10 + a + kern, 10 + a + v + 2 * kern},
      // Sizes may differ: the first character's size scales the pair.
      {R"(<text id="t" x="10" y="50">A<tspan font-size="60">V</tspan>A</text>)", 10 + a + kern,
       10 + a + kern + GetGlyphAdvance(Font(60), 'V').Width + GetGlyphKerning(Font(60), 'V', 'A')},
      // An explicit kerning length turns the pairs off and is added to every advance.
      {R"(<text id="t" x="10" y="50" kerning="30">AVA</text>)", 10 + a + 30, 10 + a + v + 60},
      {R"(<text id="t" x="10" y="50" kerning="0">AVA</text>)", 10 + a, 10 + a + v},
      // Nor across an absolute y, which starts a chunk of its own.
      {R"(<text id="t" x="10" y="50 60">AVA</text>)", 10 + a, 10 + a + v + GetGlyphKerning(Font(40), 'V', 'A')},
      // Across weights of one family: each pair by the face of its first character.
      {R"(<text id="t" x="10" y="50">A<tspan font-weight="bold">V</tspan>A</text>)", 10 + a + kern,
       10 + a + kern + GetGlyphAdvance(Font(40, true), 'V').Width + GetGlyphKerning(Font(40, true), 'V', 'A')},
      // Not between families: the pair belongs to no one font.
      {R"(<text id="t" x="10" y="50">A<tspan font-family="DejaVu Serif">V</tspan>A</text>)", 10 + a,
       10 + a + GetGlyphAdvance(Serif(40), 'V').Width},
  };
  for (const TCase& c : cases) {
    auto doc = Load(c.Markup);
    std::vector<float> pens;
    CollectPens(doc->FindElement("t"), pens);
    std::sort(pens.begin(), pens.end());
    ASSERT_EQ(pens.size(), 3u) << c.Markup;
    EXPECT_NEAR(pens[0], 10, 0.01) << c.Markup;
    EXPECT_NEAR(pens[1], c.V, 0.01) << c.Markup;
    EXPECT_NEAR(pens[2], c.A, 0.01) << c.Markup;
  }
  // The anchor moves the chunk by its kerned advance.
  auto doc = Load(R"(<text id="t" x="200" y="50" text-anchor="end">AV</text>)");
  EXPECT_NEAR(PenX(Placed(*doc, "t")[0]), 200 - (a + v + kern), 0.01);
}

TEST(SVGTextKerning, FontKerningNoneInAStyleTurnsPairsOff) {
  const float a = GetGlyphAdvance(Font(40), 'A').Width;
  const float kern = GetGlyphKerning(Font(40), 'A', 'V');
  struct TCase {
    const char* Markup;
    bool Kerned;
  } cases[] = {
      {R"(<text id="t" x="10" y="50" style="font-kerning: none">AV</text>)", false},
      {R"(<g style="font-kerning:none"><text id="t" x="10" y="50">AV</text></g>)", false},
      {R"(<g style="font-kerning:none"><text id="t" x="10" y="50" style="font-kerning:auto">AV</text></g>)", true},
      // Not an SVG property: as an attribute it means nothing.
      {R"(<text id="t" x="10" y="50" font-kerning="none">AV</text>)", true},
      // The font shorthand resets it.
      {R"(<g style="font-kerning:none"><text id="t" x="10" y="50" style="font: 40px 'DejaVu Sans'">AV</text></g>)", true},
  };
  for (const TCase& c : cases) {
    auto doc = Load(c.Markup);
    const auto& placed = Placed(*doc, "t");
    ASSERT_EQ(placed.size(), 2u) << c.Markup;
    EXPECT_NEAR(PenX(placed[1]), 10 + a + (c.Kerned ? kern : 0), 0.01) << c.Markup;
  }
}

TEST(SVGTextKerning, CharactersOnAPathAreKernedToo) {
  const float a = GetGlyphAdvance(Font(40), 'A').Width, v = GetGlyphAdvance(Font(40), 'V').Width;
  const float kern = GetGlyphKerning(Font(40), 'A', 'V');
  auto doc = Load(R"(<path id="p" d="M 10 50 L 390 50"/>
      <text><textPath id="t" xlink:href="#p">AV</textPath></text>)");
  const auto& placed = Placed(*doc, "t");
  ASSERT_EQ(placed.size(), 2u);
  // Glyphs sit by their middles: V's middle is A's advance plus the pair from the start.
  EXPECT_NEAR(placed[1].Matrix.Transform(TPointF(v / 2, 0)).X, 10 + a + kern + v / 2, 0.05);
}

}  // namespace ov

namespace ov {

TEST(SVGTextFont, WeightsResolveKeywordsNumbersAndRelativeSteps) {
  struct TCase {
    const char* Group;  // font-weight of the enclosing group ("" for none)
    const char* Own;    // font-weight of the text ("" for none)
    int Expected;
  } cases[] = {
      {"", "", 400},          {"", "bold", 700},       {"", "300", 300},        {"", "bolder", 700},
      {"", "lighter", 100},   {"100", "bolder", 400},  {"500", "bolder", 700},  {"600", "bolder", 900},
      {"900", "bolder", 900}, {"800", "lighter", 700}, {"600", "lighter", 400}, {"100", "lighter", 100},
      {"200", "", 200},       {"200", "inherit", 200}, {"bold", "normal", 400},
  };
  for (const TCase& c : cases) {
    const auto attr = [](const char* v) { return *v ? std::string(" font-weight=\"") + v + "\"" : std::string(); };
    auto doc = Load(std::string("<g") + attr(c.Group) + "><g><text id=\"t\" x=\"10\" y=\"50\"" + attr(c.Own) +
                    ">x<tspan id=\"s\">y</tspan></text></g></g>");
    auto* text = dynamic_cast<TSVGCustomText*>(doc->FindElement("t"));
    auto* span = dynamic_cast<TSVGCustomText*>(doc->FindElement("s"));
    ASSERT_TRUE(text && span);
    EXPECT_EQ(ResolveFontWeight(text), c.Expected) << c.Group << " / " << c.Own;
    // A span inheriting `bolder` has its parent's weight, not one step more.
    EXPECT_EQ(ResolveFontWeight(span), c.Expected) << c.Group << " / " << c.Own;
    EXPECT_EQ(ResolveTextFont(text).EffectiveWeight(), c.Expected) << c.Group << " / " << c.Own;
  }
}

}  // namespace ov
