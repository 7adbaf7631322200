// Patterns drawn through the document: tiles in both unit systems with pattern transforms,
// content units and view boxes, references between patterns, tiles of no or enormous size,
// self-reference, and the tile drawn once per rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "svg/document/SVGDocument.h"
#include "tests/support/SVGPixels.h"
#include "svg/document/SVGPaintServers.h"

namespace ov {
namespace {

std::unique_ptr<TSVGDocument> Load(const std::string& Body, int W = 100, int H = 100) {
  return testsupport::LoadSized(Body, W, H);
}

TBitmap Render(TSVGDocument& Doc) { return testsupport::RenderAtOwnSize(Doc); }

bool IsRed(const TBitmap& B, int X, int Y) { return B.GetPixel(X, Y) == 0xFFFF0000u; }
bool IsClear(const TBitmap& B, int X, int Y) { return (B.GetPixel(X, Y) >> 24) == 0; }

// A pattern whose tile has its top-left quarter red (10 x 10 of a 20 x 20 tile in user space).
std::string Quarter(const std::string& Attributes, const std::string& Content = R"svg(<rect width="10" height="10" fill="red"/>)svg") {
  return "<defs><pattern id=\"p\" " + Attributes + ">" + Content + "</pattern></defs>";
}

TEST(SVGPatternPixels, TilesInBothUnitSystemsWithPatternTransforms) {
  struct Case {
    std::string Body;
    std::vector<std::pair<int, int>> Red, Clear;
  } cases[] = {
      // User space: tiles from the origin, whatever the shape's corner.
      {Quarter(R"svg(patternUnits="userSpaceOnUse" width="20" height="20")svg") +
           R"svg(<rect x="3" y="3" width="97" height="97" fill="url(#p)"/>)svg",
       {{5, 5}, {25, 5}, {45, 45}, {85, 65}},
       {{15, 5}, {5, 15}, {35, 35}, {1, 1}}},
      // The transform moves the whole tiling.
      {Quarter(R"svg(patternUnits="userSpaceOnUse" width="20" height="20" patternTransform="translate(5,5)")svg") +
           R"svg(<rect width="100" height="100" fill="url(#p)"/>)svg",
       {{7, 7}, {27, 27}, {14, 6}},
       {{2, 2}, {17, 7}, {21, 21}}},
      {Quarter(R"svg(patternUnits="userSpaceOnUse" width="20" height="20" patternTransform="scale(2)")svg") +
           R"svg(<rect width="100" height="100" fill="url(#p)"/>)svg",
       {{5, 5}, {15, 15}, {45, 5}},
       {{25, 5}, {5, 25}, {65, 65}}},
      // Bounding-box units: tiles a quarter of the box, from its corner.
      {Quarter(R"svg(width="0.25" height="0.25")svg") + R"svg(<rect x="20" y="20" width="80" height="80" fill="url(#p)"/>)svg",
       {{25, 25}, {45, 25}, {65, 85}},
       {{35, 25}, {25, 35}, {10, 10}}},
      {Quarter(R"svg(width="0.25" height="0.25" patternTransform="translate(10,0)")svg") +
           R"svg(<rect x="20" y="20" width="80" height="80" fill="url(#p)"/>)svg",
       {{35, 25}, {55, 25}},
       {{25, 25}, {45, 25}}},
      // Content in bounding-box units and through a view box.
      {Quarter(R"svg(width="0.5" height="0.5" patternContentUnits="objectBoundingBox")svg",
               R"svg(<rect width="0.25" height="0.25" fill="red"/>)svg") +
           R"svg(<rect width="100" height="100" fill="url(#p)"/>)svg",
       {{10, 10}, {60, 10}},
       {{30, 10}, {10, 30}}},
      {Quarter(R"svg(patternUnits="userSpaceOnUse" width="40" height="40" viewBox="0 0 2 2")svg",
               R"svg(<rect width="1" height="1" fill="red"/>)svg") +
           R"svg(<rect width="100" height="100" fill="url(#p)"/>)svg",
       {{10, 10}, {50, 10}},
       {{30, 10}, {10, 30}}},
      // A stroke paints with the pattern too.
      {Quarter(R"svg(patternUnits="userSpaceOnUse" width="20" height="20")svg") +
           R"svg(<line x1="0" y1="5" x2="100" y2="5" stroke="url(#p)" stroke-width="4"/>)svg",
       {{5, 5}, {25, 5}},
       {{15, 5}, {5, 15}}},
  };
  for (const Case& c : cases) {
    auto doc = Load(c.Body);
    const TBitmap b = Render(*doc);
    for (auto [x, y] : c.Red) EXPECT_TRUE(IsRed(b, x, y)) << c.Body << " red at " << x << "," << y;
    for (auto [x, y] : c.Clear) EXPECT_TRUE(IsClear(b, x, y)) << c.Body << " clear at " << x << "," << y;
  }
}

TEST(SVGPatternPixels, ReferencedPatternsGiveContentAndAttributes) {
  auto doc = Load(Quarter(R"svg(patternUnits="userSpaceOnUse" width="20" height="20")svg") +
                  R"svg(<defs><pattern id="q" xlink:href="#p" patternTransform="translate(10,10)"/></defs>
                  <rect width="100" height="100" fill="url(#q)"/>)svg");
  const TBitmap b = Render(*doc);
  EXPECT_TRUE(IsRed(b, 15, 15));
  EXPECT_TRUE(IsClear(b, 5, 5));
}

TEST(SVGPatternPixels, BadPatternsEndInNothingPainted) {
  const std::string cases[] = {
      Quarter(R"svg(width="0" height="0.5")svg"),
      Quarter(R"svg(patternUnits="userSpaceOnUse" width="20" height="-3")svg"),
      Quarter(R"svg(width="0.5" height="0.5")svg", R"svg(<rect width="10" height="10" fill="url(#p)"/>)svg"),
      R"svg(<defs><pattern id="p" xlink:href="#q"/><pattern id="q" xlink:href="#p"/></defs>)svg",
  };
  for (const std::string& c : cases) {
    auto doc = Load(c + R"svg(<rect width="100" height="100" fill="url(#p)"/>)svg");
    const TBitmap b = Render(*doc);
    for (int y = 0; y < 100; y += 7)
      for (int x = 0; x < 100; x += 7) ASSERT_TRUE(IsClear(b, x, y)) << c << " at " << x << "," << y;
  }
}

TEST(SVGPatternTile, SizeFollowsTheDrawingAndIsCapped) {
  struct Case {
    std::string Attributes;
    TMatrix Matrix;
    TRectF Bounds;
    float TileWidth;          // one tile in canvas pixels (0: not checked)
    int MaxWidth, MaxHeight;  // the bitmap stays within these
  } cases[] = {
      // A whole number of tiles that meets whole pixels: 3 x 10.7 = 32.1.
      {R"svg(patternUnits="userSpaceOnUse" width="10.7" height="10")svg", TMatrix::Identity(), TRectF(0, 0, 50, 50),
       10.7f, 100, 10},
      {R"svg(patternUnits="userSpaceOnUse" width="10" height="10")svg", TMatrix::CreateScaling(3, 2),
       TRectF(0, 0, 50, 50), 30, 30, 20},
      // An enormous tile on an enormous shape: cut to the shape, then capped.
      {R"svg(patternUnits="userSpaceOnUse" width="1e6" height="10")svg", TMatrix::Identity(), TRectF(0, 0, 20000, 10),
       0, SVGMaxPatternTileSize, 10},
      // Rotated over a shape far larger than any drawing: within the pixel budget, not 8096 square.
      {R"svg(patternUnits="userSpaceOnUse" width="1e5" height="1e5")svg", TMatrix::CreateRotation(0.5f),
       TRectF(0, 0, 1e6f, 1e6f), 0, 4096, 4096},
  };
  for (const Case& c : cases) {
    auto doc = Load(Quarter(c.Attributes));
    auto* p = dynamic_cast<TSVGPattern*>(doc->FindElement("p"));
    std::unique_ptr<TBitmap> tile = p->GetPattern(p, c.Matrix, c.Bounds);
    ASSERT_NE(tile, nullptr);
    EXPECT_LE(tile->GetWidth(), c.MaxWidth) << c.Attributes;
    EXPECT_LE(tile->GetHeight(), c.MaxHeight) << c.Attributes;
    EXPECT_GE(tile->GetWidth(), c.TileWidth > 0 ? int(c.TileWidth) : 1000) << c.Attributes;
    if (c.TileWidth > 0) {
      // Repeating the bitmap lays the tiles where they belong, within half a pixel.
      const float tiles = tile->GetWidth() / c.TileWidth;
      EXPECT_NEAR(tiles, std::round(tiles), 0.5f / c.TileWidth) << c.Attributes;
    }
  }
}

TEST(SVGPatternTile, DrawnOncePerRebuild) {
  auto doc = Load(Quarter(R"svg(patternUnits="userSpaceOnUse" width="20" height="20")svg",
                          R"svg(<rect id="content" width="10" height="10" fill="red"/>)svg") +
                  R"svg(<rect width="100" height="100" fill="url(#p)"/><rect y="50" width="100" height="50" stroke="url(#p)"/>)svg");
  int contentDraws = 0;
  TSVGElement* content = doc->FindElement("content");
  doc->OnDrawing = [&](TObject* Sender, TMatrix, TCanvas*, TRectF, bool&) {
    if (Sender == content) ++contentDraws;
  };
  Render(*doc);
  EXPECT_GT(contentDraws, 0);
  contentDraws = 0;
  const TBitmap warm = Render(*doc);
  EXPECT_EQ(contentDraws, 0);
  EXPECT_TRUE(IsRed(warm, 5, 5));
  // A change inside the pattern reaches the users after the document's Reset.
  dynamic_cast<TSVGGraphicElement*>(content)->GetOwnBrush()->SetColor(0xFF0000FF);
  doc->Reset();
  const TBitmap changed = Render(*doc);
  EXPECT_GT(contentDraws, 0);
  EXPECT_EQ(changed.GetPixel(5, 5), 0xFF0000FFu);
}

TBitmap RenderAt(TSVGDocument& Doc, int Size) {
  TBitmap bitmap(Size, Size);
  TCanvas& canvas = bitmap.Canvas();
  EXPECT_TRUE(canvas.BeginScene());
  Doc.Draw(&canvas, bitmap.BoundsF());
  canvas.EndScene();
  return bitmap;
}

TEST(SVGPatternTile, FillAndStrokeTilesFollowTheDrawingScale) {
  // A 100-unit document with a 20-unit tile (red top-left quarter) as fill and as a wide stroke.
  auto doc = Load(Quarter(R"svg(patternUnits="userSpaceOnUse" width="20" height="20")svg",
                          R"svg(<rect id="content" width="10" height="10" fill="red"/>)svg") +
                  R"svg(<rect x="40" y="40" width="20" height="20" fill="url(#p)"/>
                        <rect width="100" height="100" fill="none" stroke="url(#p)" stroke-width="40"/>)svg");
  int contentDraws = 0;
  TSVGElement* content = doc->FindElement("content");
  doc->OnDrawing = [&](TObject* Sender, TMatrix, TCanvas*, TRectF, bool&) {
    if (Sender == content) ++contentDraws;
  };
  // Twice the size: a tile is 40 pixels, red over its first 20.
  const TBitmap big = RenderAt(*doc, 200);
  EXPECT_TRUE(IsRed(big, 15, 5));    // stroke, user (7.5, 2.5)
  EXPECT_FALSE(IsRed(big, 25, 5));   // stroke, user (12.5, 2.5): outside the red quarter
  EXPECT_TRUE(IsRed(big, 85, 85));   // fill, user (42.5, 42.5)
  EXPECT_FALSE(IsRed(big, 105, 85)); // fill, user (52.5, 42.5)
  // Drawn smaller without a Reset: the tiles are drawn again for the new scale.
  const TBitmap small = RenderAt(*doc, 100);
  EXPECT_TRUE(IsRed(small, 5, 5));
  EXPECT_FALSE(IsRed(small, 15, 5));
  EXPECT_TRUE(IsRed(small, 42, 42));
  EXPECT_FALSE(IsRed(small, 52, 42));
  // At the same scale again the cached tiles serve.
  contentDraws = 0;
  RenderAt(*doc, 100);
  EXPECT_EQ(contentDraws, 0);
}

TEST(SVGPatternTile, GridOffByHalfAPixelStaysSharp) {
  // x = 0.5: the tile grid starts half a pixel in. It starts on the pixel before instead, so
  // the red quarter covers whole pixels (0..9 of every 20) rather than blurring its edges.
  auto doc = Load(Quarter(R"svg(patternUnits="userSpaceOnUse" x="0.5" width="20" height="20")svg") +
                  R"svg(<rect width="100" height="100" fill="url(#p)"/>)svg");
  const TBitmap b = Render(*doc);
  for (int x : {0, 9, 20, 29}) EXPECT_TRUE(IsRed(b, x, 5)) << x;
  for (int x : {10, 19, 30}) EXPECT_TRUE(IsClear(b, x, 5)) << x;
}

// Tiles repeat at exact multiples of their size. 10.3 px has no whole number of pixels in a
// few tiles (3 tiles: 30.9), so repeating a bitmap would drift about 0.1 px per period: 3 px
// by x = 927. With soSVGRules every tile stays in place; the red band is x 0..3 of each tile.
TEST(SVGPatternTile, FractionalTilesDoNotDrift) {
  TSVGDocument doc;
  doc.SetOptions(doc.GetOptions() + soSVGRules);
  doc.LoadFromText(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="10"><defs><pattern id="p"
      patternUnits="userSpaceOnUse" width="10.3" height="10"><rect width="3" height="10" fill="red"/></pattern></defs>
      <rect width="1000" height="10" fill="url(#p)"/></svg>)svg");
  const TBitmap b = Render(doc);
  for (int n : {0, 1, 30, 60, 90}) {
    const double left = n * 10.3;
    const int inside = int(std::ceil(left)) + 1, after = int(std::ceil(left + 3)) + 1, before = int(std::floor(left)) - 2;
    EXPECT_TRUE(IsRed(b, inside, 5)) << "tile " << n << " at " << inside;
    EXPECT_TRUE(IsClear(b, after, 5)) << "tile " << n << " at " << after;
    if (before >= 0) {
      EXPECT_TRUE(IsClear(b, before, 5)) << "tile " << n << " at " << before;
    }
  }
}

TEST(SVGPatternWriting, AttributesRoundTrip) {
  auto doc = Load(R"svg(<defs><pattern id="p" x="1" y="2" width="30" height="40" patternUnits="userSpaceOnUse"
      patternContentUnits="objectBoundingBox" patternTransform="rotate(30)" viewBox="0 0 3 4" xlink:href="#z">
      <circle r="1"/></pattern></defs>)svg");
  ASSERT_EQ(doc->GetPatterns().size(), 1u);
  TSVGDocument again;
  again.LoadFromText(doc->SaveToText());
  auto* a = dynamic_cast<TSVGPattern*>(doc->FindElement("p"));
  EXPECT_EQ(doc->GetPatterns()[0], a);
  auto* b = dynamic_cast<TSVGPattern*>(again.FindElement("p"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->GetUnits(), csuUserSpaceOnUse);
  EXPECT_EQ(b->GetContentUnits(), csuObjectBoundingBox);
  EXPECT_EQ(b->GetReference(), "z");
  EXPECT_TRUE(b->GetPatternMatrix().SameMatrix(a->GetPatternMatrix(), 1e-5f));
  EXPECT_FALSE(b->GetPatternMatrix().IsIdentity());
  EXPECT_FLOAT_EQ(b->GetWidth(), 30);
  EXPECT_FLOAT_EQ(b->GetY(), 2);
  EXPECT_TRUE(b->GetViewBoxSpecified());
  EXPECT_EQ(b->GetCount(), 1);
}

}  // namespace
}  // namespace ov
