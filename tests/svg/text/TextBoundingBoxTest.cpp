// The object bounding box of text under SVG rules: the glyph cells (advance by the font's ascent
// and descent) where the glyphs were placed, for filters, paint servers and clip paths in
// bounding-box units; a tile's repeat still starts at the drawn glyphs.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "svg/document/SVGDocument.h"
#include "svg/text/SVGText.h"
#include "tests/support/SVGPixels.h"
#include "tests/support/SVGTextFixture.h"

namespace ov {
namespace {

using testsupport::kTextFamily;

std::unique_ptr<TSVGDocument> Load(const std::string& Body, bool Rules = true) {
  auto doc = std::make_unique<TSVGDocument>();
  if (Rules) doc->SetOptions(doc->GetOptions() + SVGRecommendationOptions);
  doc->LoadFromText(std::string(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" )~") +
                    R"~(viewBox="0 0 200 200" font-family=")~" + kTextFamily + R"~(" font-size="40">)~" + Body + "</svg>");
  return doc;
}

TSVGCustomText* Text(TSVGDocument& Doc, const std::string& Id) { return testsupport::LaidOutText(Doc, Id); }

TPointF PenOf(const TSVGPlacedChar& C) { return C.Matrix.Transform(TPointF(0, 0)); }

::testing::AssertionResult SameRect(const TRectF& Got, const TRectF& Expected, float Tolerance = 0.05f) {
  if (std::fabs(Got.Left - Expected.Left) > Tolerance || std::fabs(Got.Top - Expected.Top) > Tolerance ||
      std::fabs(Got.Right - Expected.Right) > Tolerance || std::fabs(Got.Bottom - Expected.Bottom) > Tolerance) {
    char text[160];
    std::snprintf(text, sizeof text, "(%g %g %g %g), expected (%g %g %g %g)", Got.Left, Got.Top, Got.Right,
                  Got.Bottom, Expected.Left, Expected.Top, Expected.Right, Expected.Bottom);
    return ::testing::AssertionFailure() << text;
  }
  return ::testing::AssertionSuccess();
}

int Channel(TAlphaColor C, int Shift) { return int((C >> Shift) & 0xFF); }
bool IsRed(TAlphaColor C) { return Channel(C, 16) > 200 && Channel(C, 8) < 60 && Channel(C, 0) < 60; }
bool IsBlue(TAlphaColor C) { return Channel(C, 0) > 200 && Channel(C, 16) < 60 && Channel(C, 8) < 60; }
bool IsGreen(TAlphaColor C) { return Channel(C, 8) > 100 && Channel(C, 16) < 60 && Channel(C, 0) < 60; }
bool IsClear(TAlphaColor C) { return Channel(C, 24) < 10; }

TEST(SVGTextBoundingBox, CellsOfTheGlyphsWherePlaced) {
  // One glyph turned by rotate and one set along a vertical path: the cell turns with it.
  auto doc = Load(R"~(<path id="down" d="M 150 10 L 150 190"/>
                     <text id="plain" x="10" y="60">HIH</text>
                     <text id="spaced" x="10" y="60" letter-spacing="12">HIH</text>
                     <text id="mid" x="100" y="60" text-anchor="middle">HIH</text>
                     <text id="turned" x="40" y="100" rotate="90">H</text>
                     <text id="onpath"><textPath href="#down">HI</textPath></text>
                     <text id="parent" x="10" y="160">a<tspan id="span" fill="red">b</tspan>c</text>)~");
  const TSVGPlacedChar& h = Text(*doc, "plain")->GetPlacedChars().front();
  const float ascent = h.Ascent, descent = h.Descent;
  ASSERT_GT(ascent, 20);
  ASSERT_GT(descent, 2);
  // The tight outline of H sits on the baseline, well below the ascent: the boxes differ.
  EXPECT_GT(Text(*doc, "plain")->GetBoundsRect().Top, 60 - ascent + 3);

  // Horizontal runs: from the first pen to the end of the last glyph's advance, over the
  // characters of the text and of its spans.
  for (const char* id : {"plain", "spaced", "mid", "parent"}) {
    float left = INFINITY, right = -INFINITY;
    std::vector<TSVGCustomText*> stack{Text(*doc, id)};
    while (!stack.empty()) {
      TSVGCustomText* e = stack.back();
      stack.pop_back();
      for (const TSVGPlacedChar& p : e->GetPlacedChars()) {
        left = std::min(left, PenOf(p).X);
        right = std::max(right, PenOf(p).X + p.Advance);
      }
      for (int i = 0; i < e->GetCount(); ++i)
        if (auto* c = dynamic_cast<TSVGCustomText*>(e->GetItem(i))) stack.push_back(c);
    }
    const float y = PenOf(Text(*doc, id)->GetPlacedChars().front()).Y;
    EXPECT_TRUE(SameRect(Text(*doc, id)->GetPaintBox(), TRectF(left, y - ascent, right, y + descent))) << id;
  }
  // Letter spacing goes between glyphs only: no room after the last one.
  const float plainWidth = Text(*doc, "plain")->GetPaintBox().Width();
  EXPECT_NEAR(Text(*doc, "spaced")->GetPaintBox().Width(), plainWidth + 2 * 12, 0.05);
  EXPECT_NEAR(Text(*doc, "mid")->GetPaintBox().Left, 100 - plainWidth / 2, 0.05);

  // Turned a quarter clockwise about its origin: the ascent goes right, the advance down.
  const TSVGPlacedChar& t = Text(*doc, "turned")->GetPlacedChars().front();
  EXPECT_TRUE(SameRect(Text(*doc, "turned")->GetPaintBox(), TRectF(40 - descent, 100, 40 + ascent, 100 + t.Advance)));
  // Down the path from its start: the same turn, the run's advance along it.
  TSVGCustomText* onPath = Text(*doc, "onpath");
  auto* path = dynamic_cast<TSVGCustomText*>(onPath->GetItem(0));
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->GetPlacedChars().size(), 2u);
  const float run = path->GetPlacedChars()[0].Advance + path->GetPlacedChars()[1].Advance;
  EXPECT_TRUE(SameRect(onPath->GetPaintBox(), TRectF(150 - descent, 10, 150 + ascent, 10 + run), 0.2f));

  // A span has no box of its own: it paints in its text's.
  auto* span = dynamic_cast<TSVGCustomText*>(doc->FindElement("span"));
  ASSERT_NE(span, nullptr);
  EXPECT_TRUE(SameRect(span->GetPaintBox(), Text(*doc, "parent")->GetPaintBox()));
  EXPECT_GT(span->GetPaintBox().Width(), span->GetBoundsRect().Width() * 2);
}

TEST(SVGTextBoundingBox, WithoutSVGRulesTheDrawnGlyphsStayTheBox) {
  auto doc = Load(R"~(<text id="t" x="10" y="60">a<tspan id="s">b</tspan></text>)~", false);
  TSVGCustomText* t = Text(*doc, "t");
  EXPECT_TRUE(SameRect(t->GetPaintBox(), t->GetBoundsRect(), 0));
  auto* span = dynamic_cast<TSVGCustomText*>(doc->FindElement("s"));
  EXPECT_TRUE(SameRect(span->GetPaintBox(), span->GetBoundsRect(), 0));
}

TEST(SVGTextBoundingBox, EmptyTextHasNoBoxAndDrawsNoFilter) {
  // No characters: no box, and a bounding-box filter region without area draws nothing.
  auto doc = Load(R"~(<filter id="f" x="0" y="0" width="1" height="1"><feFlood flood-color="green"/></filter>
                     <text id="t" x="50" y="50" filter="url(#f)"></text>)~");
  EXPECT_TRUE(Text(*doc, "t")->GetPaintBox().IsEmpty());
  const TBitmap b = testsupport::RenderAtOwnSize(*doc);
  EXPECT_TRUE(IsClear(b.GetPixel(50, 45)));
}

// Drawn at the document's own size (one pixel per user unit).
struct TDrawn {
  std::unique_ptr<TSVGDocument> Doc;
  TBitmap Bitmap;
  float Ascent = 0, Descent = 0;
};

TDrawn Draw(const std::string& Body, const std::string& Probe = "t") {
  TDrawn d;
  d.Doc = Load(Body);
  TSVGCustomText* t = Text(*d.Doc, Probe);
  if (t && !t->GetPlacedChars().empty()) {
    d.Ascent = t->GetPlacedChars().front().Ascent;
    d.Descent = t->GetPlacedChars().front().Descent;
  }
  d.Bitmap = testsupport::RenderAtOwnSize(*d.Doc);
  return d;
}

TEST(SVGTextBoundingBox, FloodFilterFillsTheCells) {
  const char* filter = R"~(<filter id="f" x="0" y="0" width="1" height="1"><feFlood flood-color="#008000"/></filter>)~";
  // Plain, spaced, and inside a moved group that carries the filter.
  struct Case {
    const char* Body;
    float X, Y;  // where the text starts, in the document
    float Spacing;
  } cases[] = {
      {R"~(<text id="t" x="20" y="100" filter="url(#f)">HIH</text>)~", 20, 100, 0},
      {R"~(<text id="t" x="20" y="100" letter-spacing="20" filter="url(#f)">HIH</text>)~", 20, 100, 20},
      {R"~(<g filter="url(#f)"><g><text id="t" x="20" y="100" transform="translate(10 -20)">HIH</text></g></g>)~",
       30, 80, 0},
  };
  for (const Case& c : cases) {
    TDrawn d = Draw(std::string(filter) + c.Body);
    ASSERT_GT(d.Ascent, 20);
    TSVGCustomText* t = Text(*d.Doc, "t");
    const float width = t->GetPaintBox().Width();
    const TBitmap& b = d.Bitmap;
    // Inside the cells above the glyphs' tops and below the baseline: flooded.
    EXPECT_TRUE(IsGreen(b.GetPixel(int(c.X + 3), int(c.Y - d.Ascent + 2)))) << c.Body;
    EXPECT_TRUE(IsGreen(b.GetPixel(int(c.X + width - 3), int(c.Y + d.Descent - 2)))) << c.Body;
    // Outside: above the ascent, below the descent, before the start, after the last glyph.
    EXPECT_TRUE(IsClear(b.GetPixel(int(c.X + 3), int(c.Y - d.Ascent - 3)))) << c.Body;
    EXPECT_TRUE(IsClear(b.GetPixel(int(c.X + 3), int(c.Y + d.Descent + 3)))) << c.Body;
    EXPECT_TRUE(IsClear(b.GetPixel(int(c.X - 3), int(c.Y - 5)))) << c.Body;
    EXPECT_TRUE(IsClear(b.GetPixel(int(c.X + width + 3), int(c.Y - 5)))) << c.Body;
    // The spacing after the last glyph would reach here.
    if (c.Spacing > 0) {
      EXPECT_TRUE(IsClear(b.GetPixel(int(c.X + width + c.Spacing - 4), int(c.Y - 5)))) << c.Body;
    }
  }
}

TEST(SVGTextBoundingBox, BoundingBoxGradientAndClipSpanTheCells) {
  // A vertical gradient from red to blue with a hard step at Step of the box: placed in the
  // cells, the step falls below the baseline (half the descent), so the whole stem of the
  // I is red; placed on the glyph's own outline it would cut through the stem.
  TDrawn probe = Draw(R"~(<text id="t" x="20" y="100">I</text>)~");
  const float a = probe.Ascent, d = probe.Descent;
  ASSERT_GT(a, 20);
  const float step = (a + d / 2) / (a + d);
  const std::string stop = std::to_string(step);
  TDrawn g = Draw(R"~(<linearGradient id="g" x2="0" y2="1"><stop offset=")~" + stop +
                  R"~(" stop-color="red"/><stop offset=")~" + stop + R"~(" stop-color="blue"/></linearGradient>)~"
                  R"~(<text id="t" x="20" y="100" fill="url(#g)"><tspan id="s" font-weight="bold">I</tspan></text>)~");
  TSVGCustomText* t = Text(*g.Doc, "t");
  const float mid = (t->GetBoundsRect().Left + t->GetBoundsRect().Right) / 2;
  for (int y : {76, 86, 98}) EXPECT_TRUE(IsRed(g.Bitmap.GetPixel(int(mid), y))) << y;

  // A clip path in bounding-box units keeps the upper half of the cells: the stem of the I
  // shows above the middle of the cells only.
  TDrawn c = Draw(R"~(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="1" height="0.5"/></clipPath>)~"
                  R"~(<text id="t" x="20" y="100" fill="blue" clip-path="url(#c)">I</text>)~");
  const float middle = 100 - a + (a + d) / 2;
  EXPECT_TRUE(IsBlue(c.Bitmap.GetPixel(int(mid), int(middle - 2))));
  EXPECT_TRUE(IsClear(c.Bitmap.GetPixel(int(mid), int(middle + 2))));
}

TEST(SVGTextBoundingBox, PatternTilesRepeatFromTheUserSpaceOrigin) {
  // Rows of red and blue 5 units high, from y = 0 in user space, on the stem of an I (whose
  // top is some 8 units below the top of its cell): whatever box the text has, the rows stay
  // where the user space puts them.
  TDrawn d = Draw(R"~(<pattern id="p" patternUnits="userSpaceOnUse" width="10" height="10">)~"
                  R"~(<rect width="10" height="5" fill="red"/><rect y="5" width="10" height="5" fill="blue"/></pattern>)~"
                  R"~(<text id="t" x="20" y="100" fill="url(#p)">I</text>)~");
  TSVGCustomText* t = Text(*d.Doc, "t");
  const TRectF ink = t->GetBoundsRect();
  const int x = int((ink.Left + ink.Right) / 2);
  int probed = 0;
  for (int y = int(std::ceil(ink.Top)) + 1; y < int(ink.Bottom) - 1; ++y) {
    const int row = y % 10;
    if (row == 0 || row == 4 || row == 5 || row == 9) continue;  // near a row's edge
    EXPECT_TRUE(row < 5 ? IsRed(d.Bitmap.GetPixel(x, y)) : IsBlue(d.Bitmap.GetPixel(x, y))) << y;
    ++probed;
  }
  EXPECT_GT(probed, 8);
}

}  // namespace
}  // namespace ov
