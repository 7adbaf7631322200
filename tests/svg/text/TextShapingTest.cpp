// Complex scripts in the text layout (runs shaped as a whole, characters keeping their own
// positions) and the font-variation-settings property.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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

TSVGCustomText* Text(TSVGDocument& Doc, const std::string& Id) { return testsupport::LaidOutText(Doc, Id); }

TFont DejaVu() {
  TFont f;
  f.SetFamily("DejaVu Sans");
  f.SetSize(40);
  return f;
}

float PenX(const TSVGPlacedChar& C) { return C.Matrix.Transform(TPointF(0, 0)).X; }

}  // namespace

TEST(SVGTextShaping, ArabicCharactersTakeTheShapedGlyphsAndAdvances) {
  // Beh, beh, beh: the run's shaped advances (joining forms), read from the right: the first
  // character ends the run on the right, the last starts it at the text's x.
  auto doc = Load("<text id=\"t\" x=\"10\" y=\"50\">\u0628\u0628\u0628</text>");
  const std::vector<TShapedGlyph> shaped = ShapeText(DejaVu(), {0x0628, 0x0628, 0x0628}, true);
  ASSERT_EQ(shaped.size(), 3u);
  const auto& placed = Text(*doc, "t")->GetPlacedChars();
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_NEAR(placed[0].Advance, shaped[0].Advance, 0.01f);
  EXPECT_NEAR(PenX(placed[2]), 10, 0.01f);
  EXPECT_NEAR(PenX(placed[1]) - PenX(placed[2]), shaped[2].Advance, 0.01f);
  EXPECT_NEAR(PenX(placed[0]) - PenX(placed[1]), shaped[1].Advance, 0.01f);
  // Joined letters take no letter spacing (they would come apart); the word still moves on.
  auto spaced = Load("<text id=\"t\" x=\"10\" y=\"50\" letter-spacing=\"10\">\u0628\u0628\u0628</text>");
  const auto& tracked = Text(*spaced, "t")->GetPlacedChars();
  ASSERT_EQ(tracked.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(PenX(tracked[k]), PenX(placed[k]), 0.01f) << k;
  // Shaping runs across spans of one font: the span's beh joins the next letter, and its
  // initial form is narrower than the isolated letter.
  auto spans = Load("<text id=\"t\" x=\"10\" y=\"50\"><tspan id=\"s\">\u0628</tspan>\u0628\u0628</text>");
  TPathData isolated;
  ASSERT_TRUE(GetGlyphOutline(DejaVu(), 0x0628, isolated));
  const float initial = Text(*spans, "s")->GetBoundsRect().Width();
  EXPECT_GT(initial, 1);
  EXPECT_LT(initial, isolated.GetBounds().Width() * 0.8f);
}

// The characters of a text and its spans in logical order, as placed.
void CollectPlaced(TSVGCustomText* T, std::vector<TSVGPlacedChar>& Out) {
  Out.insert(Out.end(), T->GetPlacedChars().begin(), T->GetPlacedChars().end());
  for (int i = 0; i < T->GetCount(); ++i)
    if (auto* c = dynamic_cast<TSVGCustomText*>(T->GetItem(i))) CollectPlaced(c, Out);
}

TEST(SVGTextShaping, BidiReordersByTheTextsDirectionAndUnicodeBidi) {
  // The Unicode bidirectional algorithm with the text's direction as the paragraph's, and the
  // embeddings and overrides of unicode-bidi. Hebrew alef (U+05D0) and bet (U+05D1).
  struct Case {
    const char* Attributes;
    const char* Content;
    std::vector<size_t> Visual;  // logical indices from left to right
  } cases[] = {
      {"", "ab \u05D0\u05D1", {0, 1, 2, 4, 3}},
      {R"(direction="rtl")", "ab \u05D0\u05D1", {4, 3, 2, 0, 1}},
      {R"(direction="rtl")", "\u05D0\u05D1 12", {3, 4, 2, 1, 0}},
      {R"(unicode-bidi="bidi-override" direction="ltr")", "\u05D0\u05D1", {0, 1}},
      {R"(unicode-bidi="bidi-override" direction="rtl")", "ab", {1, 0}},
      {"", R"(a<tspan unicode-bidi="bidi-override" direction="rtl">bc</tspan>d)", {0, 2, 1, 3}},
      {"", "a<tspan style=\"unicode-bidi: embed\" direction=\"rtl\">\u05D0 b</tspan>", {0, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<text id="t" x="10" y="50" )") + c.Attributes + ">" + c.Content + "</text>");
    std::vector<TSVGPlacedChar> placed;
    CollectPlaced(Text(*doc, "t"), placed);
    ASSERT_EQ(placed.size(), c.Visual.size()) << c.Content;
    for (size_t i = 1; i < c.Visual.size(); ++i)
      EXPECT_LT(PenX(placed[c.Visual[i - 1]]), PenX(placed[c.Visual[i]])) << c.Attributes << " " << c.Content << " " << i;
  }
  // Right to left, start is the right end: the text ends at its x.
  auto doc = Load("<text id=\"t\" x=\"200\" y=\"50\" direction=\"rtl\">ab \u05D0\u05D1</text>");
  float right = 0;
  for (const TSVGPlacedChar& p : Text(*doc, "t")->GetPlacedChars()) right = std::max(right, PenX(p) + p.Advance);
  EXPECT_NEAR(right, 200, 0.01f);
  // Read from the right, a bracket shows its mirror image: the opening one (first, rightmost)
  // draws as ')'.
  struct Mirror {
    const char* Markup;
    char32_t First, Last;
  } mirrors[] = {{"<text id=\"t\" direction=\"rtl\">(\u05D0)</text>", U')', U'('},
                 {"<text id=\"t\">(a)</text>", U'(', U')'}};
  for (const Mirror& m : mirrors) {
    auto bracketed = Load(m.Markup);
    const auto& placed = Text(*bracketed, "t")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 3u) << m.Markup;
    EXPECT_EQ(placed[0].Char, m.First) << m.Markup;
    EXPECT_EQ(placed[2].Char, m.Last) << m.Markup;
  }
}

TEST(SVGTextShaping, LigatureKeepsPositionListsPerCharacter) {
  // Lam-alef is one glyph carried by the lam; the alef has no advance and no outline of its
  // own but still takes its own entry of the dy list.
  auto doc = Load("<text id=\"t\" x=\"10\" y=\"50\" dy=\"0 5 10\">\u0644\u0627\u0628</text>");
  const auto& placed = Text(*doc, "t")->GetPlacedChars();
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_GT(placed[0].Advance, 0);
  EXPECT_EQ(placed[1].Advance, 0);
  EXPECT_FLOAT_EQ(placed[1].Matrix.Transform(TPointF(0, 0)).Y, 55);
  EXPECT_FLOAT_EQ(placed[2].Matrix.Transform(TPointF(0, 0)).Y, 65);
  // Beh starts the run on the left, the ligature ends it on the right.
  EXPECT_NEAR(PenX(placed[2]), 10, 0.01f);
  EXPECT_NEAR(PenX(placed[0]), 10 + placed[2].Advance, 0.01f);
  // Latin text next to it is not shaped: its pens follow the characters' advances.
  auto latin = Load(R"(<text id="t" x="10" y="50">ab</text>)");
  const auto& ab = Text(*latin, "t")->GetPlacedChars();
  ASSERT_EQ(ab.size(), 2u);
  EXPECT_NEAR(PenX(ab[1]) - PenX(ab[0]), GetGlyphAdvance(DejaVu(), 'a').Width, 0.01f);
}

TEST(SVGTextShaping, CombiningMarksSitOnTheirLetter) {
  // e + combining acute: one cluster drawn by the e, the accent above it, no advance for the
  // mark; the next letter follows the e.
  auto doc = Load("<text id=\"t\" x=\"10\" y=\"50\">e\u0301e</text>");
  const auto& placed = Text(*doc, "t")->GetPlacedChars();
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[1].Advance, 0);
  EXPECT_NEAR(PenX(placed[2]) - PenX(placed[0]), GetGlyphAdvance(DejaVu(), 'e').Width, 0.01f);
  auto plain = Load(R"(<text id="t" x="10" y="50">ee</text>)");
  const TRectF accented = Text(*doc, "t")->GetBoundsRect(), bare = Text(*plain, "t")->GetBoundsRect();
  EXPECT_LT(accented.Top, bare.Top - 3);
  EXPECT_NEAR(accented.Left, bare.Left, 0.5f);
}

TEST(SVGTextShaping, VariationSettingsParse) {
  struct TCase {
    const char* Text;
    bool Valid;
    TFontVariations Expected;
  } cases[] = {
      {"normal", true, {}},
      {"'wght' 700", true, {{FontTag("wght"), 700}}},
      {" \"wdth\" 75.5 , 'slnt' -10 ", true, {{FontTag("wdth"), 75.5f}, {FontTag("slnt"), -10}}},
      {"'GRAD' -200,'XTRA' 1e2", true, {{FontTag("GRAD"), -200}, {FontTag("XTRA"), 100}}},
      {"'wgh' 700", false, {}},       // tags have four characters
      {"wght 700", false, {}},        // and are quoted
      {"'wght'", false, {}},          // a value is needed
      {"'wght' 7px", false, {}},      // a plain number
      {"'wght' 700,", false, {}},     // no empty entry
      {"", false, {}},
  };
  for (const TCase& c : cases) {
    TFontVariations out{{FontTag("keep"), 1}};
    EXPECT_EQ(ParseFontVariationSettings(c.Text, out), c.Valid) << c.Text;
    if (c.Valid) EXPECT_EQ(out, c.Expected) << c.Text;
    else EXPECT_EQ(out, (TFontVariations{{FontTag("keep"), 1}})) << c.Text;
  }
}

TEST(SVGTextShaping, VariationSettingsInheritAndReachTheFont) {
  auto doc = Load(R"(<g style="font-variation-settings: 'wdth' 30">
      <text id="a" x="10" y="50">a<tspan id="b" font-variation-settings="'wght' 900">b</tspan>
        <tspan id="c" font-variation-settings="bad">c</tspan>
        <tspan id="d" font-variation-settings="normal">d</tspan></text></g>)");
  auto font = [&](const char* id) { return ResolveTextFont(Text(*doc, id)).GetVariations(); };
  EXPECT_EQ(font("a"), (TFontVariations{{FontTag("wdth"), 30}}));
  EXPECT_EQ(font("b"), (TFontVariations{{FontTag("wght"), 900}}));
  EXPECT_EQ(font("c"), (TFontVariations{{FontTag("wdth"), 30}}));  // a void value inherits
  EXPECT_TRUE(font("d").empty());
}

}  // namespace ov
