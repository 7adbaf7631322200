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

// Documents read with SVG's rules, as the renderer of the command-line tool reads them.
std::unique_ptr<TSVGDocument> LoadWithRules(const std::string& Body, int W = 100, int H = 100,
                                            const std::string& ViewBox = std::string()) {
  auto doc = std::make_unique<TSVGDocument>();
  doc->SetOptions(doc->GetOptions() + soSVGRules);
  const std::string w = std::to_string(W), h = std::to_string(H);
  doc->LoadFromText(R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width=")svg" +
                    w + "\" height=\"" + h + "\" viewBox=\"" + (ViewBox.empty() ? "0 0 " + w + " " + h : ViewBox) +
                    "\">" + Body + "</svg>");
  return doc;
}

bool IsColor(const TBitmap& B, int X, int Y, TAlphaColor C) { return B.GetPixel(X, Y) == C; }

// Channels within Tolerance of C (antialiasing and resampling leave a little off exact).
bool NearColor(const TBitmap& B, int X, int Y, TAlphaColor C, int Tolerance = 24) {
  const TAlphaColor p = B.GetPixel(X, Y);
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((p >> shift) & 255) - int((C >> shift) & 255)) > Tolerance) return false;
  return true;
}

TEST(SVGPatternRules, InvalidUnitsFallBackToTheirDefaults) {
  // patternUnits defaults to objectBoundingBox, patternContentUnits to userSpaceOnUse: a tile of
  // half the box (40 of 80) whose content is in user units (a 20 x 20 red square).
  // Enumerated values are case-sensitive.
  for (const std::string& units : {std::string(R"svg(patternUnits="qwe" patternContentUnits="qwe")svg"),
                                  std::string(R"svg(patternUnits="userspaceonuse" patternContentUnits="objectboundingbox")svg"),
                                  std::string(R"svg(patternUnits="" patternContentUnits=" ")svg"), std::string()}) {
    auto doc = LoadWithRules(Quarter(units + R"svg( width="0.5" height="0.5")svg",
                                     R"svg(<rect width="20" height="20" fill="red"/>)svg") +
                             R"svg(<rect x="10" y="10" width="80" height="80" fill="url(#p)"/>)svg");
    const TBitmap b = Render(*doc);
    // Tiles from the box's corner (10, 10) every 40; the content is not scaled by the box.
    for (auto [x, y] : {std::pair{15, 15}, {55, 15}, {15, 55}, {25, 25}}) EXPECT_TRUE(IsRed(b, x, y)) << units << " " << x << "," << y;
    for (auto [x, y] : {std::pair{35, 15}, {15, 35}, {45, 45}, {5, 5}}) EXPECT_TRUE(IsClear(b, x, y)) << units << " " << x << "," << y;
  }
}

TEST(SVGPatternRules, ReferencesReachPatternsLaterInTheFile) {
  struct Case {
    std::string Body;
    std::vector<std::pair<int, int>> Red, Clear;
  } cases[] = {
      // Attributes and content through an href to a pattern written after the one that names it.
      {R"svg(<defs><pattern id="q" xlink:href="#p" patternTransform="translate(10,10)"/></defs>)svg" +
           Quarter(R"svg(patternUnits="userSpaceOnUse" width="20" height="20")svg") +
           R"svg(<rect width="100" height="100" fill="url(#q)"/>)svg",
       {{15, 15}, {35, 35}},
       {{5, 5}, {25, 15}}},
      // Content of one pattern painting with a pattern written after it.
      {R"svg(<defs><pattern id="outer" patternUnits="userSpaceOnUse" width="50" height="50">
           <rect width="40" height="40" fill="url(#p)"/></pattern></defs>)svg" +
           Quarter(R"svg(patternUnits="userSpaceOnUse" width="20" height="20")svg") +
           R"svg(<rect width="100" height="100" fill="url(#outer)"/>)svg",
       // The inner tiles run from the inner rectangle's user space (the outer tile's origin).
       {{5, 5}, {25, 25}, {55, 5}, {75, 25}},
       {{15, 5}, {45, 5}, {5, 45}}},
  };
  for (const Case& c : cases) {
    auto doc = LoadWithRules(c.Body);
    const TBitmap b = Render(*doc);
    for (auto [x, y] : c.Red) EXPECT_TRUE(IsRed(b, x, y)) << c.Body << " red at " << x << "," << y;
    for (auto [x, y] : c.Clear) EXPECT_TRUE(IsClear(b, x, y)) << c.Body << " clear at " << x << "," << y;
  }
}

TEST(SVGPatternRules, ChildrenOfAPatternPaintedShapePaintWithTheirOwnPatterns) {
  // A group filled with one pattern; its child names another and its own box.
  auto doc = LoadWithRules(Quarter(R"svg(width="0.5" height="0.5" patternContentUnits="objectBoundingBox")svg",
                                   R"svg(<rect width="0.25" height="0.25" fill="red"/>)svg") +
                           R"svg(<defs><pattern id="blue" patternUnits="userSpaceOnUse" width="100" height="100">
                           <rect width="100" height="100" fill="blue"/></pattern></defs>
                           <g fill="url(#blue)"><rect width="50" height="50"/><rect x="50" y="50" width="40" height="40" fill="url(#p)"/></g>)svg");
  const TBitmap b = Render(*doc);
  EXPECT_TRUE(IsColor(b, 10, 10, 0xFF0000FFu));
  // The child's tiles follow its own box: 20 x 20 from (50, 50), red quarter 10 x 10.
  for (auto [x, y] : {std::pair{55, 55}, {75, 55}, {55, 75}}) EXPECT_TRUE(IsRed(b, x, y)) << x << "," << y;
  for (auto [x, y] : {std::pair{65, 55}, {55, 65}, {85, 85}}) EXPECT_TRUE(IsClear(b, x, y)) << x << "," << y;
}

TEST(SVGPatternRules, PercentagesInUserSpaceAreOfTheReferringElementsViewport) {
  // The pattern is defined at the top (viewport 200 wide); the shape stands in a nested
  // viewport of 100 user units: 50% is a 50-unit tile there, drawn at 1 px a unit.
  auto doc = LoadWithRules(R"svg(<defs><pattern id="p" patternUnits="userSpaceOnUse" x="10%" width="50%" height="50%">
      <rect width="25" height="25" fill="red"/></pattern></defs>
      <svg width="100" height="100" viewBox="0 0 100 100"><rect width="100" height="100" fill="url(#p)"/></svg>)svg",
                           200, 200);
  const TBitmap b = Render(*doc);
  // x = 10% = 10 units: tiles from 10, every 50.
  for (auto [x, y] : {std::pair{15, 5}, {65, 5}, {15, 55}, {65, 55}, {80, 20}}) EXPECT_TRUE(IsRed(b, x, y)) << x << "," << y;
  for (auto [x, y] : {std::pair{40, 5}, {15, 40}, {5, 5}, {95, 5}, {150, 150}}) EXPECT_TRUE(IsClear(b, x, y)) << x << "," << y;
}

TEST(SVGPatternRules, ATileWithoutAreaPaintsTheFallback) {
  const std::string cases[] = {
      Quarter(""),  // width and height default to 0
      Quarter(R"svg(width="0" height="0.5")svg"),
      Quarter(R"svg(patternUnits="userSpaceOnUse" width="20" height="-3")svg"),
      Quarter(R"svg(patternUnits="userSpaceOnUse" height="20" xlink:href="#missing")svg"),
  };
  for (const std::string& c : cases) {
    auto doc = LoadWithRules(c + R"svg(<rect width="50" height="100" fill="url(#p) lime"/>
        <rect x="50" width="50" height="100" fill="none" stroke="url(#p) blue" stroke-width="10"/>)svg");
    const TBitmap b = Render(*doc);
    EXPECT_TRUE(IsColor(b, 25, 50, 0xFF00FF00u)) << c;
    EXPECT_TRUE(IsColor(b, 51, 50, 0xFF0000FFu)) << c;
    EXPECT_TRUE(IsClear(b, 75, 50)) << c;
  }
}

TEST(SVGPatternRules, ContentPaintingWithItsOwnPatternGetsNothing) {
  // Directly, through a reference to itself, and through a second pattern: the recursive
  // paint is none, the rest of the content (the stroke) is drawn.
  const std::string cases[] = {
      R"svg(<defs><pattern id="p" patternUnits="userSpaceOnUse" width="50" height="50">
          <rect x="5" y="5" width="40" height="40" fill="url(#p)" stroke="lime" stroke-width="2"/></pattern></defs>)svg",
      R"svg(<defs><pattern id="p" xlink:href="#p" patternUnits="userSpaceOnUse" width="50" height="50">
          <rect x="5" y="5" width="40" height="40" fill="url(#p)" stroke="lime" stroke-width="2"/></pattern></defs>)svg",
      R"svg(<defs><pattern id="p" patternUnits="userSpaceOnUse" width="50" height="50">
          <rect x="5" y="5" width="40" height="40" fill="url(#q)" stroke="lime" stroke-width="2"/></pattern>
          <pattern id="q" patternUnits="userSpaceOnUse" width="10" height="10">
          <rect width="10" height="10" fill="url(#p)"/></pattern></defs>)svg",
  };
  for (const std::string& c : cases) {
    auto doc = LoadWithRules(c + R"svg(<rect width="100" height="100" fill="url(#p)"/>)svg");
    const TBitmap b = Render(*doc);
    for (auto [x, y] : {std::pair{5, 25}, {55, 25}, {25, 55}}) EXPECT_TRUE(IsColor(b, x, y, 0xFF00FF00u)) << c << x << "," << y;
    for (auto [x, y] : {std::pair{25, 25}, {75, 75}, {2, 2}}) EXPECT_TRUE(IsClear(b, x, y)) << c << x << "," << y;
  }
  // The circular reference is in error: its fallback paints instead.
  auto doc = LoadWithRules(R"svg(<defs><pattern id="p" patternUnits="userSpaceOnUse" width="50" height="50">
      <rect x="5" y="5" width="40" height="40" fill="url(#p) blue"/></pattern></defs>
      <rect width="100" height="100" fill="url(#p)"/>)svg");
  const TBitmap b = Render(*doc);
  for (auto [x, y] : {std::pair{25, 25}, {75, 75}}) EXPECT_TRUE(IsColor(b, x, y, 0xFF0000FFu)) << x << "," << y;
  EXPECT_TRUE(IsClear(b, 2, 2));
}

// A turned or skewed tiling, filled and stroked: every probe away from a colour edge has the
// colour of the tile cell it falls in (computed here from the inverse transform), also in the
// outer half of a wide stroke beyond the shape's bounds, and nothing shows a seam.
TEST(SVGPatternRules, TurnedTilesLieInPlaceWithoutSeams) {
  struct Case {
    std::string Transform;
    double A, B, C, D, E, F;  // the same transform, x' = A x + C y + E, y' = B x + D y + F
  } cases[] = {
      {"rotate(30)", std::cos(M_PI / 6), std::sin(M_PI / 6), -std::sin(M_PI / 6), std::cos(M_PI / 6), 0, 0},
      {"rotate(-45) translate(3 7)", std::cos(-M_PI / 4), std::sin(-M_PI / 4), -std::sin(-M_PI / 4), std::cos(-M_PI / 4),
       std::cos(-M_PI / 4) * 3 - std::sin(-M_PI / 4) * 7, std::sin(-M_PI / 4) * 3 + std::cos(-M_PI / 4) * 7},
      {"skewX(20)", 1, 0, std::tan(M_PI / 9), 1, 0, 0},
  };
  for (const Case& c : cases) {
    // Tile 20 x 20: left half red, right half blue.
    auto doc = LoadWithRules(R"svg(<defs><pattern id="p" patternUnits="userSpaceOnUse" width="20" height="20" patternTransform=")svg" +
                                 c.Transform + R"svg("><rect width="10" height="20" fill="red"/><rect x="10" width="10" height="20" fill="blue"/></pattern></defs>
        <rect x="10" y="10" width="70" height="35" fill="url(#p)"/>
        <rect x="20" y="65" width="60" height="20" fill="none" stroke="url(#p)" stroke-width="16"/>)svg",
                             100, 100);
    const TBitmap b = Render(*doc);
    const double det = c.A * c.D - c.B * c.C;
    auto expected = [&](double X, double Y, bool& Near) -> TAlphaColor {
      const double x = X - c.E, y = Y - c.F;
      const double u = (c.D * x - c.C * y) / det;
      double m = std::fmod(u, 20.0);
      if (m < 0) m += 20;
      // Colour edges at u = 0 and 10 (mod 20): 2 units of margin (the skew stretches little).
      Near = std::fabs(m - 10) < 2 || m < 2 || m > 18;
      return m < 10 ? 0xFFFF0000u : 0xFF0000FFu;
    };
    int checked = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const bool inFill = x >= 11 && x < 79 && y >= 11 && y < 44;
        // The stroke's band, 8 units each side of the outline, less a pixel at its edges.
        const bool outside = x < 13 || x > 86 || y < 58 || y > 91;
        const bool hole = x >= 27 && x <= 72 && y >= 72 && y <= 77;
        const bool inStroke = !outside && !hole;
        if (!inFill && !inStroke) continue;
        bool near = false;
        const TAlphaColor want = expected(x + 0.5, y + 0.5, near);
        if (near) continue;
        ++checked;
        ASSERT_TRUE(NearColor(b, x, y, want)) << c.Transform << " at " << x << "," << y << ": " << std::hex
                                              << b.GetPixel(x, y) << " for " << want;
      }
    EXPECT_GT(checked, 2000) << c.Transform;
  }
}

TEST(SVGPatternRules, UprightTilesMeetWithoutSeams) {
  // Tiles that fill themselves, with sides of a fraction of a pixel: where two meet inside a
  // pixel, each brings its share, and every pixel of the shape comes out whole. Sizes that
  // repeat in a few tiles (9.6 x 5 = 48) and ones drawn tile by tile (10.3), on a shape small
  // and large, scaled by the view box too.
  struct Case {
    std::string Tile, ViewBox;
    int W, H;
  } cases[] = {
      {R"svg(width="9.6" height="12.5")svg", "", 300, 60},
      {R"svg(width="10.3" height="10.7")svg", "", 300, 60},
      {R"svg(width="10.3" height="10.3")svg", "", 700, 700},
      {R"svg(width="7" height="7" x="0.25")svg", "0 0 200 40", 300, 60},
      // Mirrored: the grid's phase lands next to a whole tile.
      {R"svg(width="9.6" height="12.5" patternTransform="scale(-1 -1)")svg", "", 300, 60},
  };
  for (const Case& c : cases) {
    auto doc = LoadWithRules(R"svg(<defs><pattern id="p" patternUnits="userSpaceOnUse" )svg" + c.Tile +
                                 R"svg(><rect width="20" height="20" fill="red"/></pattern></defs>
        <rect width="100%" height="100%" fill="url(#p)"/>)svg",
                             c.W, c.H, c.ViewBox);
    const TBitmap b = Render(*doc);
    for (int y = 0; y < c.H; ++y)
      for (int x = 0; x < c.W; ++x) ASSERT_TRUE(IsRed(b, x, y)) << c.Tile << " at " << x << "," << y << std::hex << " " << b.GetPixel(x, y);
  }
}

TEST(SVGPatternRules, ATurnedTilingOfManyTilesCoversTheWholeShape) {
  // 10 000 tiles of 10 x 10, each filled: not one probe inside the shape is left empty.
  auto doc = LoadWithRules(R"svg(<defs><pattern id="p" patternUnits="userSpaceOnUse" width="10" height="10"
      patternTransform="rotate(30)"><rect width="10" height="10" fill="red"/></pattern></defs>
      <rect width="1000" height="1000" fill="url(#p)"/>)svg",
                           1000, 1000);
  const TBitmap b = Render(*doc);
  for (int y = 3; y < 1000; y += 31)
    for (int x = 3; x < 1000; x += 29) ASSERT_TRUE(NearColor(b, x, y, 0xFFFF0000u, 8)) << x << "," << y;
}

// A turned tiling over a shape larger than the canvas is worked out where the canvas shows it;
// drawn again moved onto another part of the shape, with the same canvas, that part is painted
// too (the bitmap kept from the first drawing would serve a move by whole pixels otherwise).
TEST(SVGPatternRules, ATurnedTilingOnALargeShapeIsPaintedWhereTheCanvasShows) {
  auto doc = LoadWithRules(R"svg(<defs><pattern id="p" patternUnits="userSpaceOnUse" width="10" height="10"
      patternTransform="rotate(30)"><rect width="10" height="10" fill="red"/></pattern></defs>
      <rect x="-1500" y="-1500" width="3000" height="3000" fill="url(#p)"/>)svg",
                           100, 100);
  doc->SetRenderCaching(false);
  for (const TPointF shift : {TPointF(0, 0), TPointF(-1200, 900), TPointF(0, 0)}) {
    TBitmap b(100, 100);
    TCanvas& canvas = b.Canvas();
    ASSERT_TRUE(canvas.BeginScene());
    doc->Draw(TMatrix::CreateTranslation(shift.X, shift.Y), &canvas, TRectF(0, 0, 100, 100));
    canvas.EndScene();
    for (int y = 5; y < 100; y += 30)
      for (int x = 5; x < 100; x += 30) ASSERT_TRUE(NearColor(b, x, y, 0xFFFF0000u, 24)) << shift.X << ": " << x << "," << y;
  }
}

TEST(SVGPatternRules, AGridOnAHalfPixelGoesLeftWhateverTheRounding) {
  // x = 7.5% of 200 = 15 units = 22.5 px at 1.5 px a unit (noise in the matrices must not tip
  // it either way): the grid starts at 22, and the cells cover whole pixels, each sharp.
  auto doc = LoadWithRules(R"svg(<defs><pattern id="p" patternUnits="userSpaceOnUse" x="7.5%" y="5%" width="10%" height="10%">
      <rect width="10" height="10" fill="red"/></pattern></defs>
      <rect x="20" y="20" width="160" height="160" fill="url(#p)"/>)svg",
                           300, 300, "0 0 200 200");
  const TBitmap b = Render(*doc);
  // Tiles every 30 px from 22 (52, 82, ...); red 15 px of each; rows from 15 (45, 75, ...).
  for (int x : {52, 66, 82, 96}) EXPECT_TRUE(IsRed(b, x, 50)) << x;
  for (int x : {51, 67, 81, 97}) EXPECT_TRUE(IsClear(b, x, 50)) << x;
}

}  // namespace
}  // namespace ov
