// Text layout: where characters go (anchors, position lists, rotation, spacing, font sizes,
// white space), the decoration bands, bounds, hit-testing and the two drawing modes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/graphics/Glyphs.h"
#include "platform/graphics/RecordingCanvas.h"
#include "svg/document/SVGDocument.h"
#include "svg/text/SVGText.h"
#include "svg/text/SVGTextLayout.h"
#include "tests/support/SVGTextFixture.h"

namespace ov {
namespace {

constexpr const char* kFamily = "DejaVu Sans";

std::unique_ptr<TSVGDocument> Load(const std::string& Body) {
  return testsupport::LoadText(Body, 200, 100, 20, true);
}

TSVGCustomText* Text(TSVGDocument& Doc, const std::string& Id) { return testsupport::LaidOutText(Doc, Id); }

float Advance(char32_t Ch, float Size = 20) { return testsupport::TextAdvance(Ch, Size); }

// The pen of a placed character: where its glyph origin went.
TPointF PenOf(const TSVGPlacedChar& C) { return C.Matrix.Transform(TPointF(0, 0)); }
using testsupport::AngleOf;

std::vector<TCanvasRecord> Fills(TSVGDocument& Doc) {
  TRecordingCanvas canvas;
  Doc.Draw(&canvas, TRectF(0, 0, 200, 100));
  std::vector<TCanvasRecord> out;
  for (const TCanvasRecord& r : canvas.Records())
    if (r.Kind == crkFillPath || r.Kind == crkFillText) out.push_back(r);
  return out;
}

TRectF BoundsOf(const TCanvasRecord& R) {
  TPathData p;
  for (const TPathPoint& pt : R.Points) {
    if (pt.Kind == ppMoveTo) p.MoveTo(pt.Point);
    else if (pt.Kind == ppClose) p.ClosePath();
    else p.LineTo(pt.Point);
  }
  return p.GetPointsBounds();
}

TEST(SVGTextLayout, AnchorMovesTheChunkByPartOfItsAdvance) {
  const float advance = Advance('a') + Advance('b');
  // Letter spacing goes between the characters: none counts after the last one, so a spaced
  // text still ends (or centres) on its x.
  struct Case {
    const char* Anchor;
    const char* Spacing;
    float Shift;
    float Gap;  // between the two pens beyond the first glyph's advance
  } cases[] = {{"start", "normal", 0, 0},
               {"middle", "normal", -advance / 2, 0},
               {"end", "normal", -advance, 0},
               {"middle", "30", -(advance + 30) / 2, 30},
               {"end", "30", -(advance + 30), 30}};
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<text id="t" x="100" y="50" text-anchor=")") + c.Anchor + "\" letter-spacing=\"" +
                    c.Spacing + R"(">ab</text>)");
    const auto& placed = Text(*doc, "t")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 2u) << c.Anchor;
    EXPECT_NEAR(PenOf(placed[0]).X, 100 + c.Shift, 0.01) << c.Anchor << c.Spacing;
    EXPECT_NEAR(PenOf(placed[1]).X, 100 + c.Shift + Advance('a') + c.Gap, 0.01) << c.Anchor << c.Spacing;
    EXPECT_NEAR(PenOf(placed[0]).Y, 50, 0.01);
  }
  // Each absolute x starts a chunk of its own, anchored on its own; rtl turns start into end.
  auto doc = Load(R"(<text id="t" x="10 60 110" y="50" text-anchor="middle">abc</text>
                     <text id="r" x="100" y="50" direction="rtl">ab</text>)");
  const auto& placed = Text(*doc, "t")->GetPlacedChars();
  EXPECT_NEAR(PenOf(placed[0]).X, 10 - Advance('a') / 2, 0.01);
  EXPECT_NEAR(PenOf(placed[1]).X, 60 - Advance('b') / 2, 0.01);
  EXPECT_NEAR(PenOf(placed[2]).X, 110 - Advance('c') / 2, 0.01);
  EXPECT_NEAR(PenOf(Text(*doc, "r")->GetPlacedChars()[0]).X, 100 - advance, 0.01);
}

TEST(SVGTextLayout, PositionListsPlaceSingleCharacters) {
  const float a = Advance('a'), b = Advance('b');
  struct Case {
    const char* Attributes;
    float X[3], Y[3];
  } cases[] = {
      {R"(x="10" y="50" dx="5 10")", {15, 15 + a + 10, 15 + a + 10 + b}, {50, 50, 50}},
      {R"(x="10" y="50" dy="0 7")", {10, 10 + a, 10 + a + b}, {50, 57, 57}},
      {R"(x="10 40" y="50 60 70")", {10, 40, 40 + b}, {50, 60, 70}},
      // More values than characters: the surplus is ignored.
      {R"(x="10" y="50" dx="1 1 1 1 1 1")", {11, 12 + a, 13 + a + b}, {50, 50, 50}},
      // A percentage is taken of the view box width.
      {R"(x="10%" y="50")", {20, 20 + a, 20 + a + b}, {50, 50, 50}},
      // An entry that is not a number reads as 0; the others keep their places.
      {R"(x="10 foo 30" y="50")", {10, 0, 30}, {50, 50, 50}},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<text id="t" )") + c.Attributes + ">abc</text>");
    const auto& placed = Text(*doc, "t")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 3u) << c.Attributes;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(PenOf(placed[i]).X, c.X[i], 0.01) << c.Attributes << " char " << i;
      EXPECT_NEAR(PenOf(placed[i]).Y, c.Y[i], 0.01) << c.Attributes << " char " << i;
    }
  }
}

TEST(SVGTextLayout, SpansTakeTheirEntriesFromTheAncestorsLists) {
  // The span's characters are the text's third and fourth: they take x entries 2 and 3.
  auto doc = Load(R"(<text id="t" x="10 20 30 40" y="50">ab<tspan id="s">cd</tspan></text>)");
  Text(*doc, "t");
  const auto& span = Text(*doc, "s")->GetPlacedChars();
  ASSERT_EQ(span.size(), 2u);
  EXPECT_NEAR(PenOf(span[0]).X, 30, 0.01);
  EXPECT_NEAR(PenOf(span[1]).X, 40, 0.01);
  // A character outside the Basic Multilingual Plane is one character: one list entry.
  auto wide = Load(R"(<text id="t" x="10 50 90" y="50">a&#x1D400;b</text>)");
  const auto& placed = Text(*wide, "t")->GetPlacedChars();
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_NEAR(PenOf(placed[2]).X, 90, 0.01);
}

TEST(SVGTextLayout, RotateTurnsCharactersTheLastValueRepeating) {
  struct Case {
    const char* Rotate;
    float Angles[3];
  } cases[] = {{"30", {30, 30, 30}}, {"10 20", {10, 20, 20}}, {"0 -45 90", {0, -45, 90}}};
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<text id="t" x="10" y="50" rotate=")") + c.Rotate + R"(">abc</text>)");
    const auto& placed = Text(*doc, "t")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(AngleOf(placed[i]), c.Angles[i], 0.01) << c.Rotate << " " << i;
    // Turning does not move the pens.
    EXPECT_NEAR(PenOf(placed[1]).X, 10 + Advance('a'), 0.01);
  }
}

// The box a placed character's font line takes (ascent to descent over its advance).
TRectF CellOf(const TSVGPlacedChar& C) {
  TPathData cell;
  cell.AddRectangle(TRectF(0, -C.Ascent, C.Advance, C.Descent), 0, 0);
  cell.ApplyMatrix(C.Matrix);
  return cell.GetBounds();
}

TEST(SVGTextLayout, VerticalLinesRunDownTurningLatinLetters) {
  auto doc = Load(R"(<text id="t" x="100" y="10" writing-mode="tb">a&#x65E5;b</text>)");
  const auto& placed = Text(*doc, "t")->GetPlacedChars();
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_NEAR(AngleOf(placed[0]), 90, 0.01);
  EXPECT_NEAR(AngleOf(placed[1]), 0, 0.01);  // a wide character stands upright
  EXPECT_NEAR(AngleOf(placed[2]), 90, 0.01);
  // Sideways letters take their advance down the line, centred across it.
  const TRectF a = CellOf(placed[0]), wide = CellOf(placed[1]), b = CellOf(placed[2]);
  EXPECT_NEAR(a.Top, 10, 0.01);
  EXPECT_NEAR(a.Bottom, 10 + Advance('a'), 0.01);
  EXPECT_NEAR((a.Left + a.Right) / 2, 100, 2);
  // The upright one takes one em (the font size), its line box centred on that em.
  const float em = 10 + Advance('a');
  EXPECT_NEAR((wide.Top + wide.Bottom) / 2, em + 10, 0.01);
  EXPECT_NEAR((wide.Left + wide.Right) / 2, 100, 0.01);
  EXPECT_NEAR(b.Top, em + 20, 0.01);
}

TEST(SVGTextLayout, GlyphOrientationVerticalTurnsEveryGlyph) {
  struct Case {
    const char* Value;
    float Angle;
    bool Upright;  // advances by the em rather than by the glyph's width
  } cases[] = {{"0", 0, true}, {"90", 90, false}, {"180", 180, true}, {"270", -90, false}};
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<text id="t" x="100" y="10" writing-mode="tb" glyph-orientation-vertical=")") +
                    c.Value + R"(">ab</text>)");
    const auto& placed = Text(*doc, "t")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 2u) << c.Value;
    EXPECT_NEAR(std::remainder(AngleOf(placed[0]) - c.Angle, 360.0f), 0, 0.01) << c.Value;
    // Each glyph's cell lies within its own stretch of the line: the first from y 10 down by
    // its advance, the next right after it.
    const float step = c.Upright ? 20 : Advance('a');
    const TRectF first = CellOf(placed[0]), second = CellOf(placed[1]);
    EXPECT_NEAR((first.Top + first.Bottom) / 2, 10 + step / 2, 0.01) << c.Value;
    EXPECT_NEAR((second.Left + second.Right) / 2, 100, c.Upright ? 0.01 : 2) << c.Value;
    EXPECT_NEAR(c.Upright ? (second.Top + second.Bottom) / 2 : second.Top, 10 + step + (c.Upright ? 10 : 0), 0.01)
        << c.Value;
  }
}

TEST(SVGTextLayout, SpansInheritAndOverrideTheFontSize) {
  auto doc = Load(R"(<text id="t" x="10" y="50">a<tspan id="same">a</tspan><tspan id="big" font-size="40">a</tspan></text>)");
  const TRectF text = Text(*doc, "t")->GetShapeCache()->GetBounds();
  const TRectF same = Text(*doc, "same")->GetShapeCache()->GetBounds();
  const TRectF big = Text(*doc, "big")->GetShapeCache()->GetBounds();
  EXPECT_NEAR(same.Height(), text.Height(), 0.01);
  EXPECT_NEAR(same.Width(), text.Width(), 0.01);
  EXPECT_NEAR(big.Height(), 2 * text.Height(), 0.05);
  // The bigger glyph follows the two smaller ones.
  EXPECT_NEAR(PenOf(Text(*doc, "big")->GetPlacedChars()[0]).X, 10 + 2 * Advance('a'), 0.01);
}

TEST(SVGTextLayout, SpacingAddsToTheAdvances) {
  const float a = Advance('a'), space = Advance(' ');
  struct Case {
    const char* Style;
    float Second, Third;  // pens of "a", " " and "a"
  } cases[] = {
      // Letter spacing follows every character, the space too; word spacing adds to it.
      {R"(letter-spacing="2")", 10 + a + 2, 10 + a + 2 + space + 2},
      {R"(word-spacing="5")", 10 + a, 10 + a + space + 5},
      {R"(letter-spacing="2" word-spacing="5")", 10 + a + 2, 10 + a + 2 + space + 2 + 5},
      {R"(kerning="10")", 10 + a + 10, 10 + a + 10 + space + 10},
      // Percentages of spacing are of the view box width (200); kerning takes no percentage.
      {R"(word-spacing="5%")", 10 + a, 10 + a + space + 10},
      {R"(letter-spacing="1%")", 10 + a + 2, 10 + a + 2 + space + 2},
      {R"(kerning="10%")", 10 + a, 10 + a + space},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<text id="t" x="10" y="50" )") + c.Style + ">a a</text>");
    const auto& placed = Text(*doc, "t")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 3u) << c.Style;
    EXPECT_NEAR(PenOf(placed[1]).X, c.Second, 0.01) << c.Style;
    EXPECT_NEAR(PenOf(placed[2]).X, c.Third, 0.01) << c.Style;
  }
}

TEST(SVGTextLayout, WhiteSpaceCollapsesUnlessPreserved) {
  struct Case {
    const char* Markup;
    size_t Count;  // characters placed for the whole text
  } cases[] = {
      {R"(<text id="t">  a   b  </text>)", 3},
      {R"(<text id="t">a <tspan> b</tspan> </text>)", 3},
      {R"(<text id="t" xml:space="preserve"> a  b</text>)", 5},
      // Indented spans are words apart, as the line breaks between them are white space.
      {"<text id=\"t\">\n  <tspan>a</tspan>\n  <tspan>b</tspan>\n</text>", 3},
      // Collapsing runs over span boundaries and empty spans; leading white space of the whole
      // text goes even when it stands in a span; tabs and line breaks are spaces.
      {R"(<text id="t"><tspan>  a</tspan></text>)", 1},
      {R"(<text id="t">a<tspan> </tspan> <tspan> </tspan>b</text>)", 3},
      {"<text id=\"t\">a \n\t b</text>", 3},
      // A preserved run keeps its spaces after a collapsible one.
      {R"(<text id="t">a <tspan xml:space="preserve">  b</tspan></text>)", 5},
  };
  for (const Case& c : cases) {
    auto doc = Load(c.Markup);
    TSVGCustomText* t = Text(*doc, "t");
    size_t count = t->GetPlacedChars().size();
    for (int i = 0; i < t->GetCount(); ++i)
      if (auto* s = dynamic_cast<TSVGCustomText*>(t->GetItem(i))) count += s->GetPlacedChars().size();
    EXPECT_EQ(count, c.Count) << c.Markup;
  }
  // A run after a span stays after it.
  auto doc = Load(R"(<text id="t" x="10" y="50"><tspan id="s">a</tspan>b</text>)");
  TSVGCustomText* t = Text(*doc, "t");
  EXPECT_EQ(t->GetLineText(), "ab");
  ASSERT_EQ(t->GetCount(), 2);
  EXPECT_NEAR(PenOf(dynamic_cast<TSVGCustomText*>(t->GetItem(1))->GetPlacedChars()[0]).X, 10 + Advance('a'), 0.01);
}

TEST(SVGTextLayout, BaselineShiftRaisesAndLowersSpans) {
  // sub and super go where the font puts subscripts and superscripts (DejaVu Sans: 286 and 983
  // of its 2048 units); shifts of nested spans add up, each in its own font size.
  TFont font;
  font.SetFamily(kFamily);
  font.SetSize(20);
  const TFontMetrics m = GetFontMetrics(font);
  EXPECT_NEAR(m.SubscriptOffset, 20 * 286 / 2048.0f, 0.05);
  EXPECT_NEAR(m.SuperscriptOffset, 20 * 983 / 2048.0f, 0.05);
  struct Case {
    const char* Outer;
    const char* Inner;
    float Y;  // of the inner span's pen
  } cases[] = {{"0", "super", 50 - m.SuperscriptOffset},
               {"0", "sub", 50 + m.SubscriptOffset},
               {"0", "50%", 40},
               {"0", "-3", 53},
               {"super", "super", 50 - 2 * m.SuperscriptOffset},
               {"-3", "50%", 50 + 3 - 10},
               {"sub", "-25%", 50 + m.SubscriptOffset + 5}};
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<text x="10" y="50">a<tspan baseline-shift=")") + c.Outer + R"(">b<tspan id="s" baseline-shift=")" +
                    c.Inner + R"(">c</tspan></tspan></text>)");
    EXPECT_NEAR(PenOf(Text(*doc, "s")->GetPlacedChars()[0]).Y, c.Y, 0.01) << c.Outer << " " << c.Inner;
  }
}

TEST(SVGTextLayout, DecorationsAreBandsUnderOverAndThroughTheGlyphs) {
  // Between the two glyphs of "l l" only the band can be hit; it lies where the font puts it.
  TFont font;
  font.SetFamily(kFamily);
  font.SetSize(20);
  const TFontMetrics m = GetFontMetrics(font);
  ASSERT_GT(m.UnderlinePosition, 0);
  ASSERT_GT(m.StrikeOutPosition, m.XHeight / 4);
  struct Case {
    const char* Decoration;
    float Offset;  // of the band's middle from the baseline (down > 0)
    float Thickness;
  } cases[] = {{"underline", m.UnderlinePosition, m.UnderlineThickness},
               {"overline", -m.Ascent, m.UnderlineThickness},
               {"line-through", -m.StrikeOutPosition, m.StrikeOutThickness}};
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<text id="t" x="10" y="50" text-decoration=")") + c.Decoration + R"(">l l</text>)");
    TSVGCustomText* t = Text(*doc, "t");
    TPathData shape(*t->GetShapeCache());
    shape.SetFillMode(fmNonZero);
    const float gapX = 10 + Advance('l') + Advance(' ') / 2;
    const float bandY = 50 + c.Offset;
    EXPECT_TRUE(shape.PtInPath(TPointF(gapX, bandY))) << c.Decoration;
    EXPECT_FALSE(shape.PtInPath(TPointF(gapX, bandY - c.Thickness / 2 - 0.2f))) << c.Decoration;
    EXPECT_FALSE(shape.PtInPath(TPointF(gapX, bandY + c.Thickness / 2 + 0.2f))) << c.Decoration;
  }
  // A span that inherits the decoration shares its parent's band, painted with the parent's fill.
  auto doc = Load(R"(<text id="t" x="10" y="50" text-decoration="underline">l <tspan id="s" fill="red">l</tspan></text>)");
  TPathData parent(*Text(*doc, "t")->GetShapeCache());
  const float underSpan = 10 + Advance('l') + Advance(' ') + Advance('l') / 2;
  EXPECT_TRUE(parent.PtInPath(TPointF(underSpan, 50 + m.UnderlinePosition)));
  EXPECT_FALSE(TPathData(*Text(*doc, "s")->GetShapeCache()).PtInPath(TPointF(underSpan, 50 + m.UnderlinePosition)));
}

TEST(SVGTextLayout, BaselinesComeFromTheFontMetrics) {
  // The chosen baseline of the span's font sits on the line: its glyphs move down by its
  // height above the alphabetic baseline. A span's alignment-baseline wins over the nearest
  // dominant-baseline; baselines of nested spans do not add up.
  TFont font;
  font.SetFamily(kFamily);
  font.SetSize(20);
  const TFontMetrics m = GetFontMetrics(font);
  struct Case {
    const char* Outer;
    const char* Inner;
    float Down;
  } cases[] = {
      {"", R"(dominant-baseline="middle")", m.XHeight / 2},
      {"", R"(dominant-baseline="hanging")", 0.8f * m.Ascent},
      {"", R"(alignment-baseline="central")", (m.Ascent - m.Descent) / 2},
      {"", R"(dominant-baseline="mathematical")", 0.5f * m.Ascent},
      {"", R"(dominant-baseline="text-before-edge")", m.Ascent},
      {"", R"(alignment-baseline="text-after-edge")", -m.Descent},
      {R"(dominant-baseline="middle")", R"(dominant-baseline="no-change")", m.XHeight / 2},
      {R"(dominant-baseline="middle")", R"(dominant-baseline="hanging")", 0.8f * m.Ascent},
      {R"(dominant-baseline="middle")", R"(alignment-baseline="baseline")", m.XHeight / 2},
      {R"(dominant-baseline="middle")", R"(alignment-baseline="alphabetic")", 0},
      {"", R"(dominant-baseline="hanging" baseline-shift="5")", 0.8f * m.Ascent - 5},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<text x="10" y="50"><tspan )") + c.Outer + R"(>a<tspan id="s" )" + c.Inner +
                    R"(>b</tspan></tspan></text>)");
    EXPECT_NEAR(PenOf(Text(*doc, "s")->GetPlacedChars()[0]).Y, 50 + c.Down, 0.01) << c.Outer << " " << c.Inner;
  }
}

TEST(SVGTextLayout, TextLengthFitsTheAdvance) {
  // "spacing" spreads the difference between the characters, so the last glyph ends the length;
  // "spacingAndGlyphs" stretches glyphs and advances alike. Either way the text after it
  // starts at x + textLength. A span split by an absolute position is left alone.
  const float natural = Advance('a') + Advance('b') + Advance('c');
  struct Case {
    const char* Attributes;
    float Pen1;     // pen of the second character
    float Stretch;  // horizontal scale of the glyphs
  } cases[] = {
      {R"(textLength="100")", 10 + Advance('a') + (100 - natural) / 2, 1},
      {R"(textLength="100" lengthAdjust="spacingAndGlyphs")", 10 + Advance('a') * 100 / natural, 100 / natural},
      {R"(textLength="50%")", 10 + Advance('a') + (100 - natural) / 2, 1},
      {R"(textLength="-5")", 10 + Advance('a'), 1},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<text x="10" y="50"><tspan id="s" )") + c.Attributes +
                    R"(>abc</tspan><tspan id="n">d</tspan></text>)");
    const auto& placed = Text(*doc, "s")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 3u) << c.Attributes;
    EXPECT_NEAR(PenOf(placed[1]).X, c.Pen1, 0.01) << c.Attributes;
    EXPECT_NEAR(placed[1].Matrix.m11, c.Stretch, 1e-4) << c.Attributes;
    if (c.Pen1 != 10 + Advance('a')) {
      EXPECT_NEAR(PenOf(Text(*doc, "n")->GetPlacedChars()[0]).X, 110, 0.01) << c.Attributes;
    }
  }
  auto doc = Load(R"(<text x="10" y="50"><tspan id="s" textLength="100">a<tspan x="80">b</tspan></tspan></text>)");
  EXPECT_NEAR(PenOf(Text(*doc, "s")->GetPlacedChars()[0]).X, 10, 0.01);
  EXPECT_NEAR(Text(*doc, "s")->GetPlacedChars()[0].Matrix.m11, 1, 1e-6);
}

TEST(SVGTextLayout, SmallCapsDrawsCapitalsAtTwoThirds) {
  auto doc = Load(R"(<text id="t" x="10" y="50" font-variant="small-caps">aA</text>)");
  const auto& placed = Text(*doc, "t")->GetPlacedChars();
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].Char, U'A');
  EXPECT_NEAR(placed[0].FontScale, 0.66f, 1e-6);
  EXPECT_NEAR(placed[1].FontScale, 1, 1e-6);
  EXPECT_NEAR(PenOf(placed[1]).X, 10 + Advance('A', 20 * 0.66f), 0.01);
}

TEST(SVGTextLayout, SmallCapsTakeTheFontsOwnSmallCapitalsWhenItHasThem) {
  // Noto Sans Mono has small capitals ('smcp'): a lower-case letter takes that glyph at the
  // font's size, lower than the capital but taller than a capital at two thirds. DejaVu Sans
  // has none: the capital is drawn at two thirds.
  struct Case {
    const char* Family;
    float Scale;
    float MinRatio, MaxRatio;  // ink height of the small capital over the capital's
  } cases[] = {{"Noto Sans Mono", 1, 0.7f, 0.9f}, {"DejaVu Sans", 0.66f, 0.65f, 0.67f}};
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<text id="t" x="10" y="50" font-size="40" font-variant="small-caps" font-family=")") +
                    c.Family + R"("><tspan id="s">e</tspan><tspan id="c">E</tspan></text>)");
    Text(*doc, "t");
    TSVGCustomText* small = Text(*doc, "s");
    ASSERT_EQ(small->GetPlacedChars().size(), 1u) << c.Family;
    EXPECT_NEAR(small->GetPlacedChars()[0].FontScale, c.Scale, 1e-6) << c.Family;
    const float ratio = small->GetShapeCache()->GetBounds().Height() / Text(*doc, "c")->GetShapeCache()->GetBounds().Height();
    EXPECT_GT(ratio, c.MinRatio) << c.Family;
    EXPECT_LT(ratio, c.MaxRatio) << c.Family;
  }
}

TEST(SVGTextLayout, BoundsMatchTheDrawnGlyphs) {
  auto doc = Load(R"(<text id="t" x="20" y="60" fill="blue">Hg<tspan fill="red" font-size="30">W</tspan></text>)");
  TRectF drawn;
  bool first = true;
  for (const TCanvasRecord& r : Fills(*doc)) {
    drawn = first ? BoundsOf(r) : TRectF::Union(drawn, BoundsOf(r));
    first = false;
  }
  ASSERT_FALSE(first);
  const TRectF bounds = Text(*doc, "t")->GetBoundsRect();
  // The drawn points include curve control points, which may stand slightly outside.
  EXPECT_NEAR(bounds.Left, drawn.Left, 0.5);
  EXPECT_NEAR(bounds.Right, drawn.Right, 0.5);
  EXPECT_NEAR(bounds.Top, drawn.Top, 0.5);
  EXPECT_NEAR(bounds.Bottom, drawn.Bottom, 0.5);
  EXPECT_LT(bounds.Top, 60);
  EXPECT_GT(bounds.Bottom, 60);  // the descender of g
}

TEST(SVGTextLayout, EachElementPaintsItsOwnGlyphs) {
  auto doc = Load(R"(<text x="10" y="50" fill="#0000ff">ab<tspan fill="#ff0000">cd</tspan></text>)");
  const auto fills = Fills(*doc);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].Fill.GetColor(), 0xFF0000FFu);
  EXPECT_EQ(fills[1].Fill.GetColor(), 0xFFFF0000u);
  EXPECT_LT(BoundsOf(fills[0]).Right, BoundsOf(fills[1]).Left + 1);
}

TEST(SVGTextLayout, SpansTakeNoTransformButWriteItBack) {
  const std::string plain = R"(<text x="10" y="50">a<tspan id="s">bc</tspan></text>)";
  const std::string turned = R"svg(<text x="10" y="50">a<tspan id="s" transform="translate(40 0) skewX(30)">bc</tspan></text>)svg";
  auto expected = Load(plain);
  auto doc = Load(turned);
  const auto want = Fills(*expected), got = Fills(*doc);
  ASSERT_EQ(got.size(), 2u);
  ASSERT_EQ(want.size(), 2u);
  for (size_t i = 0; i < got.size(); ++i) {
    const TRectF a = BoundsOf(want[i]), b = BoundsOf(got[i]);
    EXPECT_NEAR(b.Left, a.Left, 0.01) << i;
    EXPECT_NEAR(b.Right, a.Right, 0.01) << i;
    EXPECT_NEAR(b.Top, a.Top, 0.01) << i;
  }
  // Hit-testing finds the span where it is drawn.
  TRecordingCanvas canvas;
  const TRectF span = BoundsOf(got[1]);
  EXPECT_EQ(doc->ElementAtPos(&canvas, span.CenterPoint(), TRectF(0, 0, 200, 100), {}), doc->FindElement("s"));
  const std::string saved = doc->SaveToText();
  EXPECT_NE(saved.find("transform="), std::string::npos) << saved;
  auto again = std::make_unique<TSVGDocument>();
  again->LoadFromText(saved);
  EXPECT_EQ(again->SaveToText(), saved);
  // The binary form keeps it too, and the glyphs stay in place after reading it.
  TMemoryStream stream;
  doc->SaveToBinaryStream(stream);
  stream.SetPosition(0);
  TSVGDocument binary;
  binary.LoadFromBinaryStream(stream);
  EXPECT_EQ(binary.SaveToText(), saved);
  const auto fromBinary = Fills(binary);
  ASSERT_EQ(fromBinary.size(), 2u);
  EXPECT_NEAR(BoundsOf(fromBinary[1]).Left, BoundsOf(want[1]).Left, 0.01);
}

TEST(SVGTextLayout, TextIsFoundOnItsCharacterCells) {
  auto doc = Load(R"(<text id="t" x="10" y="50">o<tspan id="s">o</tspan></text>)");
  TRecordingCanvas canvas;
  const TRectF r(0, 0, 200, 100);
  const float o = Advance('o');
  // The hole of the first "o" belongs to its cell.
  EXPECT_EQ(doc->ElementAtPos(&canvas, TPointF(10 + o / 2, 44), r, {}), doc->FindElement("t"));
  EXPECT_EQ(doc->ElementAtPos(&canvas, TPointF(10 + o * 1.5f, 44), r, {}), doc->FindElement("s"));
  EXPECT_EQ(doc->ElementAtPos(&canvas, TPointF(10 + o * 3, 44), r, {}), nullptr);
}

TEST(SVGTextLayout, CanvasTextModeDrawsRunsOrSingleCharacters) {
  struct Case {
    const char* Attributes;
    size_t Calls;
  } cases[] = {{R"(x="10" y="50")", 1}, {R"(x="10 40" y="50")", 3}, {R"(x="10" y="50" rotate="5")", 3}};
  for (const Case& c : cases) {
    auto doc = Load(std::string("<text ") + c.Attributes + ">abc</text>");
    doc->SetOptions(doc->GetOptions() + TSVGOptions{soUseFillText});
    const auto fills = Fills(*doc);
    ASSERT_EQ(fills.size(), c.Calls) << c.Attributes;
    for (const TCanvasRecord& r : fills) EXPECT_EQ(r.Kind, crkFillText);
    if (c.Calls == 1) {
      EXPECT_EQ(fills[0].Text, "abc");
    }
  }
}

TEST(SVGTextLayout, MissingFontsFallBackAndStillDraw) {
  const char* families[] = {"'No Such Font'", "'No Such Font', serif", "'No Such Font', 'Another Missing'"};
  for (const char* f : families) {
    auto doc = Load(std::string(R"(<text id="t" x="10" y="50" font-family=")") + f + R"(">Text</text>)");
    EXPECT_FALSE(Text(*doc, "t")->GetShapeCache()->IsEmpty()) << f;
  }
}

TEST(SVGTextLayout, UnknownFamiliesFallBackToTheSerifFace) {
  auto advances = [](const char* Family) {
    auto doc = Load(std::string(R"(<text id="t" x="10" y="50" font-family=")") + Family + R"(">Tim</text>)");
    std::vector<float> out;
    for (const TSVGPlacedChar& c : Text(*doc, "t")->GetPlacedChars()) out.push_back(c.Advance);
    return out;
  };
  const std::vector<float> serif = advances("serif"), sans = advances("sans-serif");
  ASSERT_EQ(serif.size(), 3u);
  ASSERT_NE(serif, sans);  // the test needs faces that tell the two apart
  EXPECT_EQ(advances("'No Such Font'"), serif);
  EXPECT_EQ(advances("'No Such Font', 'Another Missing'"), serif);
  // A missing family before an installed one gives way to it.
  EXPECT_EQ(advances("'No Such Font', sans-serif"), sans);
  // A family the font configuration gives an installed stand-in for takes that one (Arial:
  // the metric-compatible Liberation Sans), before the families after it.
  ASSERT_EQ(FindFamilyAlias("Arial"), "Liberation Sans");
  EXPECT_EQ(FindFamilyAlias("No Such Font"), "");
  EXPECT_EQ(advances("Arial, serif"), advances("'Liberation Sans'"));
  EXPECT_NE(advances("Arial"), serif);
  // The metric-compatible faces stand in even where the configuration has no rule for them.
  const std::pair<const char*, const char*> compatible[] = {
      {"Helvetica", "Liberation Sans"}, {"times new roman", "Liberation Serif"}, {"Courier", "Liberation Mono"}};
  for (const auto& [name, face] : compatible) EXPECT_EQ(MetricCompatibleFamily(name), face) << name;
  EXPECT_EQ(MetricCompatibleFamily("No Such Font"), "");
  EXPECT_EQ(advances("Helvetica"), advances("'Liberation Sans'"));
}

TEST(SVGTextLayout, ExtremeValuesDrawOnlyFiniteGeometry) {
  const char* cases[] = {
      R"(<text x="1e39" y="50">ab</text>)",
      R"(<text x="10" y="50" rotate="1e39 nan">ab</text>)",
      R"(<text x="10" y="50" letter-spacing="-1e38">abc</text>)",
      R"(<text x="10" y="50" dy="3e38 3e38 3e38">abc</text>)",
      R"(<text x="10" y="50" font-size="1e-30">abc</text>)",
      R"(<defs><path id="p" d="M0,0 L1e38,0"/></defs><text><textPath xlink:href="#p" startOffset="1e30">ab</textPath></text>)",
  };
  for (const char* c : cases) {
    auto doc = Load(c);
    for (const TCanvasRecord& r : Fills(*doc))
      for (const TPathPoint& p : r.Points)
        EXPECT_TRUE(std::isfinite(p.Point.X) && std::isfinite(p.Point.Y)) << c;
  }
}

TEST(SVGTextLayout, ChangesLayTheTextOutAgain) {
  auto doc = Load(R"(<text id="t" x="10" y="50">a<tspan id="s">b</tspan></text>)");
  TSVGCustomText* t = Text(*doc, "t");
  TSVGCustomText* s = Text(*doc, "s");
  t->SetText("aa");
  s->UpdateLayout();
  EXPECT_NEAR(PenOf(s->GetPlacedChars()[0]).X, 10 + 2 * Advance('a'), 0.01);
  t->SetX(30);
  s->UpdateLayout();
  ASSERT_EQ(s->GetPlacedChars().size(), 1u);
  EXPECT_NEAR(PenOf(s->GetPlacedChars()[0]).X, 30 + 2 * Advance('a'), 0.01);
  // An element that leaves the text takes its glyphs with it.
  t->GetItems().Delete(0);
  const TRectF bounds = t->GetBoundsRect();
  EXPECT_LT(bounds.Right, 30 + 2 * Advance('a'));
  EXPECT_GT(bounds.Right, 30 + Advance('a'));
}

}  // namespace
}  // namespace ov
