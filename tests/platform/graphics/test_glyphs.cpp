// Glyph services and installed font families.

#include <gtest/gtest.h>

#include "platform/graphics/Glyphs.h"

using namespace ov;

namespace {

// DejaVu Sans is the default because the expected metrics in these tests are that font's
// proportions, multiplied by the size.
TFont Font(float size, const char* family = "DejaVu Sans", TFontStyles style = {}) {
  TFont f;
  f.SetFamily(family);
  f.SetSize(size);
  f.SetStyle(style);
  return f;
}

}  // namespace

TEST(Glyphs, OutlineSitsOnTheBaselineAtTheAscentAndScalesWithTheSize) {
  TFont f = Font(40);
  float ascent = GetFontAscent(f);
  EXPECT_NEAR(ascent, 40 * 0.928f, 1.5f);  // DejaVu Sans: ascent 0.928 em

  TPathData a;
  ASSERT_TRUE(GetGlyphOutline(f, U'A', a));
  ASSERT_FALSE(a.IsEmpty());
  EXPECT_EQ(a[0].Kind, ppMoveTo);
  EXPECT_EQ(a.Points().back().Kind, ppClose);
  TRectF b = a.GetBounds();
  // Outline coordinates have y growing downwards from the top of the line, so the baseline lies at
  // y = ascent and the lowest point of "A" must be there.
  EXPECT_NEAR(b.Bottom, ascent, 0.5f);            // "A" stands on the baseline
  EXPECT_NEAR(b.Height(), 40 * 0.729f, 1.5f);     // cap height of DejaVu Sans
  EXPECT_GE(b.Left, -0.5f);

  TSizeF adv = GetGlyphAdvance(f, U'A');
  EXPECT_NEAR(adv.Width, 40 * 0.684f, 1.0f);      // advance of "A"
  EXPECT_GT(adv.Height, 40.0f);                   // line height
  // Together with the check on the left side this keeps the letter inside its advance, give or
  // take a unit.
  EXPECT_LE(b.Right, adv.Width + 1);

  TPathData big;
  GetGlyphOutline(Font(80), U'A', big);
  // Size 80 is twice 40, so the height has to double; the tolerance leaves room for small
  // differences in the outline.
  EXPECT_NEAR(big.GetBounds().Height(), 2 * b.Height(), 0.5f);
  EXPECT_NEAR(GetGlyphAdvance(Font(80), U'A').Width, 2 * adv.Width, 0.1f);

  // Fractional sizes are honoured, not rounded to whole pixels.
  EXPECT_NEAR(GetGlyphAdvance(Font(10.5f), U'A').Width, 10.5f * adv.Width / 40, 0.05f);
}

TEST(Glyphs, SpacesAndMissingGlyphs) {
  TFont f = Font(20);
  TPathData p;
  // The result tells whether the font has the glyph, not whether there is anything to draw: a
  // space gives true with an empty path.
  EXPECT_TRUE(GetGlyphOutline(f, U' ', p));
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_GT(GetGlyphAdvance(f, U' ').Width, 0);
  // A private-use code point has no glyph in DejaVu Sans: no outline, advance (0, 0).
  p.MoveTo({1, 1});
  // The path was given a point just before, so finding it empty afterwards proves that a failed
  // call clears old content too.
  EXPECT_FALSE(GetGlyphOutline(f, char32_t(0xF8FF), p));
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_EQ(GetGlyphAdvance(f, char32_t(0xF8FF)), TSizeF(0, 0));
}

TEST(Glyphs, StylesAndSubstitutedFamiliesStillGiveOutlines) {
  TPathData regular, bold;
  GetGlyphOutline(Font(40), U'l', regular);
  GetGlyphOutline(Font(40, "DejaVu Sans", {fsBold}), U'l', bold);
  // The letter "l" is little more than one stem, so its width shows the heavier weight directly.
  EXPECT_GT(bold.GetBounds().Width(), regular.GetBounds().Width() + 1);
  // Families that Debian lacks fall back through fontconfig.
  for (const char* family : {"Times New Roman", "Courier New", "Segoe Script", "No Such Family"}) {
    TPathData p;
    EXPECT_TRUE(GetGlyphOutline(Font(20, family), U'x', p)) << family;
    EXPECT_FALSE(p.IsEmpty()) << family;
  }
  TPathData text;
  GetTextOutline(Font(20), "AV", text);
  // The outline can only be wider than the advance of "A" if the second letter is placed after the
  // first instead of on top of it.
  EXPECT_GT(text.GetBounds().Width(), GetGlyphAdvance(Font(20), U'A').Width);
}

TEST(Glyphs, Utf8Decoding) {
  // Covers sequences of one, two, three and four bytes: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9. In
  // the malformed inputs below, each bad byte yields its own U+FFFD, so three surrogate bytes give
  // three.
  EXPECT_EQ(Utf8ToUtf32("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600}));
  EXPECT_EQ(Utf8ToUtf32("\xC3"), std::u32string(1, 0xFFFD));        // truncated
  EXPECT_EQ(Utf8ToUtf32("\xC0\xAF"), std::u32string(2, 0xFFFD));    // overlong
  EXPECT_EQ(Utf8ToUtf32("\xED\xA0\x80"), std::u32string(3, 0xFFFD));  // surrogate
}

TEST(FontFamilies, InstalledListIsDeduplicatedAndSearchedIgnoringCase) {
  const TFontFamilies& all = TFontFamilies::Instance();
  EXPECT_GT(all.Count(), 0);
  EXPECT_GE(all.IndexOf("dejavu sans"), 0);
  EXPECT_EQ(all.IndexOf("DejaVu Sans"), all.IndexOf("DEJAVU SANS"));
  EXPECT_EQ(all.IndexOf("No Such Family"), -1);
  EXPECT_EQ(&all, &TFontFamilies::Instance());  // built once

  // The list isn't sorted here. A name is dropped when it equals its predecessor without regard to
  // case, and the first spelling stays; the last "Arial" survives because "Courier" stands
  // between.
  TFontFamilies list({"Arial", "arial", "ARIAL", "Courier", "Arial"});
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"Arial", "Courier", "Arial"}));  // adjacent only
  // Indices refer to the list after duplicates are dropped: "Courier" was fourth in the input and
  // is now at 1.
  EXPECT_EQ(list.IndexOf("courier"), 1);
}

TEST(Glyphs, PairKerningComesFromTheFontAndScalesWithTheSize) {
  // Kerning is a signed change to the distance between two glyphs, in the same units as the
  // advance, so halving the size halves it.
  const float av = GetGlyphKerning(Font(100), U'A', U'V');
  EXPECT_LT(av, -2);  // DejaVu Sans pulls "AV" together
  EXPECT_NEAR(GetGlyphKerning(Font(50), U'A', U'V'), av / 2, 0.01f);
  // A pair the font doesn't adjust gives 0, the same answer as a pair with a missing glyph.
  EXPECT_EQ(GetGlyphKerning(Font(100), U'a', U'b'), 0);
  EXPECT_EQ(GetGlyphKerning(Font(100), U'A', char32_t(0xF8FF)), 0);  // no glyph
}
