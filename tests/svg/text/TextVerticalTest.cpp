// Vertical text: which glyphs stand upright, how sideways runs of right-to-left letters read,
// decorations down the side of the line, rotate values and vertical text on a path.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/graphics/Glyphs.h"
#include "svg/document/SVGDocument.h"
#include "svg/text/SVGText.h"
#include "tests/support/SVGTextFixture.h"

namespace ov {
namespace {

std::unique_ptr<TSVGDocument> Load(const std::string& Body) {
  return testsupport::LoadText(Body, 200, 200, 20);
}

TSVGCustomText* Text(TSVGDocument& Doc, const std::string& Id) { return testsupport::LaidOutText(Doc, Id); }

using testsupport::AngleOf;

// The box a placed character's font line takes (ascent to descent over its advance).
TRectF CellOf(const TSVGPlacedChar& C) {
  TPathData cell;
  cell.AddRectangle(TRectF(0, -C.Ascent, C.Advance, C.Descent), 0, 0);
  cell.ApplyMatrix(C.Matrix);
  return cell.GetBounds();
}

float Middle(float A, float B) { return (A + B) / 2; }

}  // namespace

TEST(SVGTextVertical, IdeographsKanaAndFullwidthFormsStandUprightOthersTurn) {
  auto doc = Load(R"(<text id="t" x="100" y="10" writing-mode="tb">x</text>)");
  TSVGCustomText* t = Text(*doc, "t");
  struct Case {
    char32_t Ch;
    TSVGGlyphOrientationHorizontal Turn;
  } cases[] = {
      {U'A', oh90Deg},      {U'\x0416', oh90Deg},  // Latin, Cyrillic
      {U'\x05D0', oh90Deg}, {U'\x0628', oh90Deg},  // Hebrew, Arabic
      {U'\x65E5', oh0Deg},  {U'\x3042', oh0Deg},   // ideograph, hiragana
      {U'\xAC00', oh0Deg},  {U'\xFF21', oh0Deg},   // Hangul syllable, fullwidth A
      {U'\x300C', oh90Deg}, {U'\x30FC', oh90Deg},  // corner bracket and prolonged sound mark lie down
      {U'\x00D7', oh0Deg},  {U'\x1F600', oh0Deg},  // multiplication sign, emoji
      {U'\x20000', oh0Deg},                        // ideograph beyond the Basic Multilingual Plane
  };
  for (const Case& c : cases) EXPECT_EQ(t->GetGlyphOrientation(c.Ch), c.Turn) << std::hex << uint32_t(c.Ch);
  // An explicit orientation wins over the character's own.
  auto upright = Load(R"(<text id="t" x="100" y="10" writing-mode="tb" glyph-orientation-vertical="0">x</text>)");
  EXPECT_EQ(Text(*upright, "t")->GetGlyphOrientation(U'A'), oh0Deg);
}

TEST(SVGTextVertical, SidewaysRightToLeftRunsReadUpwards) {
  // Two Hebrew letters turned sideways read as on a horizontal line turned with the line: the
  // first from the bottom. Standing upright they go down in character order.
  struct Case {
    const char* Orientation;
    bool FirstBelow;
  } cases[] = {{"auto", true}, {"0", false}};
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<text id="t" x="100" y="10" writing-mode="tb" glyph-orientation-vertical=")") +
                    c.Orientation + "\">\u05D0\u05D1</text>");
    const auto& placed = Text(*doc, "t")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 2u) << c.Orientation;
    const TRectF first = CellOf(placed[0]), second = CellOf(placed[1]);
    const float a = Middle(first.Top, first.Bottom), b = Middle(second.Top, second.Bottom);
    EXPECT_EQ(a > b, c.FirstBelow) << c.Orientation;
    // Either way they keep their own places: no overlap.
    EXPECT_GT(std::fabs(a - b), 5) << c.Orientation;
    EXPECT_GT(std::min(first.Top, second.Top), 10 - 2) << c.Orientation;
  }
}

TEST(SVGTextVertical, UnderlineRunsDownTheSideOfTheWholeLine) {
  // Sideways and upright glyphs alike: one band along the edge of the line box on the descent
  // side, unbroken from the top of the line to its end.
  auto doc = Load(R"(<text id="t" x="100" y="10" writing-mode="tb" text-decoration="underline">a&#x65E5;b</text>)");
  TSVGCustomText* t = Text(*doc, "t");
  const auto& placed = t->GetPlacedChars();
  ASSERT_EQ(placed.size(), 3u);
  TFont font;
  font.SetFamily("DejaVu Sans");
  font.SetSize(20);
  const float thickness = GetFontMetrics(font).UnderlineThickness;
  ASSERT_GT(thickness, 0);
  const float x = 100 - (placed[0].Ascent + placed[0].Descent + thickness) / 2;
  const float bottom = CellOf(placed[2]).Bottom;
  ASSERT_GT(bottom, 10 + 20);
  const TPathData shape(*t->GetShapeCache());
  for (float y = 10.5f; y < bottom - 0.5f; y += 1) EXPECT_TRUE(shape.PtInPath(TPointF(x, y))) << y;
  EXPECT_FALSE(shape.PtInPath(TPointF(x, bottom + 1)));
}

TEST(SVGTextVertical, RotateTurnsGlyphsAboutTheirOwnOrigin) {
  // A sideways glyph keeps its baseline origin; an upright one turns about the same point of
  // the line, so its em box moves.
  auto plain = Load(R"(<text id="t" x="100" y="10" writing-mode="tb">a&#x65E5;</text>)");
  auto turned = Load(R"(<text id="t" x="100" y="10" writing-mode="tb" rotate="30">a&#x65E5;</text>)");
  const auto& p = Text(*plain, "t")->GetPlacedChars();
  const auto& r = Text(*turned, "t")->GetPlacedChars();
  ASSERT_EQ(p.size(), 2u);
  ASSERT_EQ(r.size(), 2u);
  for (size_t k = 0; k < 2; ++k) EXPECT_NEAR(AngleOf(r[k]) - AngleOf(p[k]), 30, 0.01) << k;
  const TPointF o = p[0].Matrix.Transform(TPointF(0, 0)), ro = r[0].Matrix.Transform(TPointF(0, 0));
  EXPECT_NEAR(o.X, ro.X, 0.01);
  EXPECT_NEAR(o.Y, ro.Y, 0.01);
  // The pens do not move: the upright glyph still starts one advance of 'a' down the line.
  const TRectF up = CellOf(p[1]);
  EXPECT_NEAR(Middle(up.Top, up.Bottom), 10 + p[0].Advance + 10, 0.01);
}

TEST(SVGTextVertical, OnAPathTheLineRunsAlongIt) {
  // Down a straight path to the right: upright glyphs lie with their tops towards its start,
  // one em apart and centred on it; sideways letters read along it like horizontal text.
  auto doc = Load(R"(<path id="p" d="M 10 100 L 190 100"/>
      <text writing-mode="tb"><textPath id="tp" xlink:href="#p">&#x65E5;&#x65E5;ab</textPath></text>)");
  const auto& placed = Text(*doc, "tp")->GetPlacedChars();
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_NEAR(AngleOf(placed[0]), -90, 0.01);
  EXPECT_NEAR(AngleOf(placed[2]), 0, 0.01);
  for (size_t k = 0; k < 2; ++k) {
    const TRectF cell = CellOf(placed[k]);
    EXPECT_NEAR(Middle(cell.Left, cell.Right), 10 + 10 + 20 * float(k), 0.01) << k;
    EXPECT_NEAR(Middle(cell.Top, cell.Bottom), 100, 0.01) << k;
  }
  const TRectF a = CellOf(placed[2]);
  EXPECT_NEAR(a.Left, 50, 0.01);
  EXPECT_NEAR(Middle(a.Top, a.Bottom), 100, 2);
}

}  // namespace ov
