// Text styling: decorations that add up through the text and are painted by the element that
// declares them, lines that run on across spacing, and the CSS `font` shorthand.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/graphics/Glyphs.h"
#include "svg/document/SVGDocument.h"
#include "svg/text/SVGText.h"
#include "svg/text/SVGTextLayout.h"
#include "tests/support/SVGTextFixture.h"

namespace ov {
namespace {

std::unique_ptr<TSVGDocument> Load(const std::string& Body) {
  return testsupport::LoadText(Body, 200, 100, 20);
}

TSVGCustomText* Text(TSVGDocument& Doc, const std::string& Id) { return testsupport::LaidOutText(Doc, Id); }

bool Covers(TSVGCustomText* T, float X, float Y) {
  TPathData shape(*T->GetShapeCache());
  shape.SetFillMode(fmNonZero);
  return shape.PtInPath(TPointF(X, Y));
}

TFontMetrics Metrics() {
  TFont f;
  f.SetFamily("DejaVu Sans");
  f.SetSize(20);
  return GetFontMetrics(f);
}

float Advance(char32_t Ch) { return testsupport::TextAdvance(Ch); }

}  // namespace

TEST(SVGTextStyle, DecorationsAddUpAndArePaintedByTheirDeclaringElement) {
  const TFontMetrics m = Metrics();
  const float under = 50 + m.UnderlinePosition, through = 50 - m.StrikeOutPosition, over = 50 - m.Ascent;
  // "l l": probed in the gap between the glyphs, where only lines can be.
  const float gap = 10 + Advance('l') + Advance(' ') / 2;

  // A list draws every line it names.
  auto doc = Load(R"(<text id="t" x="10" y="50" text-decoration="underline overline line-through">l l</text>)");
  for (float y : {under, through, over}) EXPECT_TRUE(Covers(Text(*doc, "t"), gap, y)) << y;
  // Groups around the text add theirs, each its own.
  doc = Load(R"(<g text-decoration="underline"><g text-decoration="overline"><text id="t" x="10" y="50"
      text-decoration="line-through">l l</text></g></g>)");
  for (float y : {under, through, over}) EXPECT_TRUE(Covers(Text(*doc, "t"), gap, y)) << y;
  // An unknown word voids the whole value.
  doc = Load(R"(<text id="t" x="10" y="50" text-decoration="underline wavy">l l</text>)");
  EXPECT_FALSE(Covers(Text(*doc, "t"), gap, under));

  // The group's line-through reaches the text, which paints it; the span adds its underline,
  // painted by the span, and still shows the text's line-through.
  doc = Load(R"(<g text-decoration="line-through"><text id="t" x="10" y="50">l<tspan id="s"
      text-decoration="underline"> l</tspan></text></g>)");
  TSVGCustomText* t = Text(*doc, "t");
  TSVGCustomText* s = Text(*doc, "s");
  EXPECT_TRUE(Covers(t, gap, through));
  EXPECT_FALSE(Covers(t, gap, under));
  EXPECT_TRUE(Covers(s, gap, under));
  EXPECT_FALSE(Covers(s, gap, through));
  // The list is written back whole.
  for (const char* list : {"underline overline line-through", "blink line-through"}) {
    auto saved = Load(std::string(R"(<text id="t" x="10" y="50" text-decoration=")") + list + R"(">l l</text>)");
    TSVGDocument copy;
    copy.LoadFromText(saved->SaveToText());
    const TSVGFont* a = Text(*saved, "t")->GetFont();
    const TSVGFont* b = Text(copy, "t")->GetFont();
    EXPECT_EQ(a->GetStyle(), b->GetStyle()) << list;
    EXPECT_EQ(a->GetExtendStyles(), b->GetExtendStyles()) << list;
  }
  // "none" on a span cannot take its parent's line away.
  doc = Load(R"(<text id="t" x="10" y="50" text-decoration="underline">l<tspan text-decoration="none"> l</tspan></text>)");
  EXPECT_TRUE(Covers(Text(*doc, "t"), gap, under));
}

TEST(SVGTextStyle, DecorationsFollowTheGlyphsFontAndRunAcrossSpacing) {
  const TFontMetrics m = Metrics();
  // A big span declares the line, the small glyphs inside it place it: their underline.
  auto doc = Load(R"(<text x="10" y="50"><tspan id="big" font-size="80" text-decoration="underline"><tspan
      font-size="20">l l</tspan></tspan></text>)");
  TSVGCustomText* big = Text(*doc, "big");
  const float gap = 10 + Advance('l') + Advance(' ') / 2;
  EXPECT_TRUE(Covers(big, gap, 50 + m.UnderlinePosition));
  EXPECT_FALSE(Covers(big, gap, 50 + 4 * m.UnderlinePosition));
  // Letter spacing: the line goes on under the space it adds between the glyphs.
  doc = Load(R"(<text id="t" x="10" y="50" letter-spacing="12" text-decoration="underline">ll</text>)");
  EXPECT_TRUE(Covers(Text(*doc, "t"), 10 + Advance('l') + 6, 50 + m.UnderlinePosition));
}

TEST(SVGTextStyle, FontShorthandSetsTheLonghands) {
  struct TCase {
    const char* Style;
    float Size;
    const char* Family;
    int Weight;
    bool Italic;
    TSVGFontVariant Variant;
  } cases[] = {
      // Left-out parts reset to normal, whatever the parent says.
      {"font: 30px 'DejaVu Serif'", 30, "DejaVu Serif", 400, false, fvNormal},
      {"font: italic small-caps bold 25px/2 serif", 25, "serif", 700, true, fvSmallCaps},
      {"font: 300 condensed 2em / 1.2 &quot;DejaVu Sans Mono&quot;, monospace", 80, "DejaVu Sans Mono", 300, false, fvNormal},
      // A longhand of the same declaration block wins.
      {"font: bold 30px serif; font-size: 12px", 12, "serif", 700, false, fvNormal},
      // Not a shorthand (no family, a system font): ignored, all inherited.
      {"font: bold 30px", 40, "DejaVu Sans", 700, true, fvSmallCaps},
      {"font: caption", 40, "DejaVu Sans", 700, true, fvSmallCaps},
  };
  for (const TCase& c : cases) {
    auto doc = Load(std::string(R"(<g font-size="40" font-weight="bold" font-style="italic" font-variant="small-caps">)") +
                    R"(<text id="t" x="10" y="50" style=")" + c.Style + R"(">A</text></g>)");
    TSVGCustomText* t = Text(*doc, "t");
    TSVGFont* font = t->GetFont();
    EXPECT_NEAR(font->GetSize(), c.Size, 0.01) << c.Style;
    ASSERT_GT(font->GetFamilies()->GetCount(), 0) << c.Style;
    EXPECT_EQ((*font->GetFamilies())[0], c.Family) << c.Style;
    EXPECT_EQ(ResolveFontWeight(t), c.Weight) << c.Style;
    EXPECT_EQ(font->GetStyle().Contains(fsItalic), c.Italic) << c.Style;
    EXPECT_EQ(font->GetFontVariant(), c.Variant) << c.Style;
  }
}

}  // namespace ov
