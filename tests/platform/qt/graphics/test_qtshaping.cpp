// Shaping of complex scripts and variable-font axes through the Qt backend. Shaping uses
// DejaVu Sans (installed with the library's packages; it has Arabic with its joining forms);
// the axes use the Roboto Flex subset of the conformance suite (skipped when it is absent).

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QString>
#include <filesystem>

#include "platform/graphics/Backend.h"
#include "platform/graphics/Glyphs.h"
#include "platform/graphics/PathData.h"

using namespace ov;

namespace {

TFont DejaVu(float size) {
  TFont f;
  f.SetFamily("DejaVu Sans");
  f.SetSize(size);
  return f;
}

uint32_t IsolatedGlyph(const TFont& f, char32_t ch) {
  const std::vector<TShapedGlyph> g = ShapeText(f, std::u32string(1, ch), true);
  return g.size() == 1 ? g[0].Glyph : 0;
}

bool AddRobotoFlex() {
  static const bool added = [] {
    GetFontAscent(TFont());  // the backend starts Qt
    const std::string path = "/work/shared/conformance/resvg/fonts/RobotoFlex.subset.ttf";
    return std::filesystem::exists(path) && QFontDatabase::addApplicationFont(QString::fromStdString(path)) >= 0;
  }();
  return added;
}

TFont Flex(int weight, TFontVariations axes = {}) {
  TFont f;
  f.SetFamily("Roboto Flex");
  f.SetSize(100);
  f.SetFontWeight(weight);
  f.SetVariations(axes);
  return f;
}

float InkWidth(const TFont& f, char32_t ch) {
  TPathData p;
  GetGlyphOutline(f, ch, p);
  return p.GetBounds().Width();
}

}  // namespace

TEST(QtShaping, ArabicLettersTakeTheirJoiningForms) {
  const TFont f = DejaVu(40);
  const char32_t beh = 0x0628;
  // Three behs: initial, medial and final forms, all different from the isolated one; clusters
  // in character order although the run is right to left.
  const std::vector<TShapedGlyph> g = ShapeText(f, {beh, beh, beh}, true);
  ASSERT_EQ(g.size(), 3u);
  const uint32_t isolated = IsolatedGlyph(f, beh);
  ASSERT_NE(isolated, 0u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g[size_t(i)].Cluster, i);
    EXPECT_NE(g[size_t(i)].Glyph, 0u);
    EXPECT_NE(g[size_t(i)].Glyph, isolated) << i;
    EXPECT_GT(g[size_t(i)].Advance, 0);
  }
  EXPECT_NE(g[0].Glyph, g[1].Glyph);
  EXPECT_NE(g[1].Glyph, g[2].Glyph);
  // Each shaped glyph has an outline of its own, with the baseline where characters have it.
  TPathData initial, letter;
  ASSERT_TRUE(GetGlyphOutlineByIndex(f, g[0].Glyph, initial));
  ASSERT_TRUE(GetGlyphOutline(f, beh, letter));
  EXPECT_FALSE(initial.IsEmpty());
  EXPECT_NEAR(initial.GetBounds().Bottom, letter.GetBounds().Bottom, 0.2f * 40);
  EXPECT_FALSE(GetGlyphOutlineByIndex(f, 0, initial));
}

TEST(QtShaping, LigaturesMakeOneClusterOfTwoCharacters) {
  // Lam followed by alef is drawn as one glyph: a single cluster starting at the lam.
  const std::vector<TShapedGlyph> g = ShapeText(DejaVu(40), {0x0644, 0x0627}, true);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].Cluster, 0);
  EXPECT_NE(g[0].Glyph, 0u);
  // Latin shapes one glyph per character, in order, with the characters' own advances.
  const std::vector<TShapedGlyph> latin = ShapeText(DejaVu(40), U"Ab", false);
  ASSERT_EQ(latin.size(), 2u);
  EXPECT_EQ(latin[1].Cluster, 1);
  EXPECT_NEAR(latin[1].Advance, GetGlyphAdvance(DejaVu(40), U'b').Width, 0.01f);
  EXPECT_TRUE(ShapeText(DejaVu(40), U"", false).empty());
  // The font's pair kerning is in the advances unless it is turned off.
  const float a = GetGlyphAdvance(DejaVu(40), U'A').Width;
  EXPECT_LT(ShapeText(DejaVu(40), U"AV", false)[0].Advance, a - 1);
  EXPECT_NEAR(ShapeText(DejaVu(40), U"AV", false, false)[0].Advance, a, 0.01f);
}

TEST(QtShaping, MissingGlyphsShapeToGlyphZero) {
  const std::vector<TShapedGlyph> g = ShapeText(DejaVu(40), {char32_t(0x10FFFD)}, false);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].Glyph, 0u);
}

TEST(QtVariableFonts, AxesChangeOutlinesAndAdvances) {
  if (!AddRobotoFlex()) GTEST_SKIP() << "no Roboto Flex in the conformance suite";
  // The weight drives the 'wght' axis: the stem of "l" widens from 100 to 900.
  const float thin = InkWidth(Flex(100), U'l'), regular = InkWidth(Flex(400), U'l'), black = InkWidth(Flex(900), U'l');
  EXPECT_LT(thin + 2, regular);
  EXPECT_LT(regular + 2, black);
  // An explicit 'wght' wins over the weight; values past the axis are clamped to it.
  EXPECT_FLOAT_EQ(InkWidth(Flex(700, {{FontTag("wght"), 100}}), U'l'), thin);
  EXPECT_FLOAT_EQ(InkWidth(Flex(400, {{FontTag("wght"), 5000}}), U'l'),
                  InkWidth(Flex(400, {{FontTag("wght"), 1000}}), U'l'));
  // Width: condensed "o" advances less than extended.
  const float narrow = GetGlyphAdvance(Flex(400, {{FontTag("wdth"), 25}}), U'o').Width;
  const float wide = GetGlyphAdvance(Flex(400, {{FontTag("wdth"), 151}}), U'o').Width;
  EXPECT_LT(narrow + 10, wide);
  // Layout widths follow the axes too.
  EXPECT_NEAR(GraphicsBackend().TextWidth(Flex(400, {{FontTag("wdth"), 25}}), "o"), narrow, 0.01f);
}

TEST(QtVariableFonts, FontsWithoutAxesIgnoreSettings) {
  TPathData plain, set;
  GetGlyphOutline(DejaVu(40), U'l', plain);
  TFont f = DejaVu(40);
  f.SetVariations({{FontTag("wght"), 900}, {FontTag("wdth"), 25}});
  GetGlyphOutline(f, U'l', set);
  EXPECT_EQ(plain.GetBounds(), set.GetBounds());
  EXPECT_EQ(GetGlyphAdvance(f, U'l').Width, GetGlyphAdvance(DejaVu(40), U'l').Width);
}
