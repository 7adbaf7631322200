// Compositing by the SVG rules, behind the document options soCompositeGroupOpacity,
// soApplyClipPaths and soMasks: group opacity applied to the group as a whole, clip paths
// (units, clip-rule, transforms, a clip on the clip, text and use inside) and luminance masks
// (region units, content units, a mask on the mask). Checked by pixels at known points, and
// through the recording canvas for where layers are made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "svg/document/SVGDocument.h"
#include "tests/support/SVGPixels.h"

namespace ov {
namespace {

std::unique_ptr<TSVGDocument> Load(const std::string& Body, bool Compositing = true) {
  auto doc = testsupport::LoadSized(Body);
  if (Compositing) doc->SetOptions(doc->GetOptions() + SVGCompositingOptions);
  return doc;
}

int Channel(TAlphaColor C, int Shift) { return int((C >> Shift) & 0xFF); }

::testing::AssertionResult Near(const TBitmap& B, int X, int Y, TAlphaColor Expected, int Tolerance = 8) {
  const TAlphaColor got = B.GetPixel(X, Y);
  for (int shift : {0, 8, 16, 24})
    if (std::abs(Channel(got, shift) - Channel(Expected, shift)) > Tolerance) {
      char text[96];
      std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, expected %08X", X, Y, got, Expected);
      return ::testing::AssertionFailure() << text;
    }
  return ::testing::AssertionSuccess();
}

// Premultiplied-free colour of an opaque colour at alpha A over nothing (what the bitmap holds,
// unpremultiplied).
TAlphaColor WithAlpha(TAlphaColor C, int A) { return (TAlphaColor(A) << 24) | (C & 0xFFFFFF); }

int Layers(TSVGDocument& Doc) {
  TRecordingCanvas canvas;
  canvas.BeginScene();
  Doc.Draw(TMatrix::Identity(), &canvas, TRectF(0, 0, 100, 100));
  canvas.EndScene();
  return int(std::count_if(canvas.Records().begin(), canvas.Records().end(),
                           [](const TCanvasRecord& r) { return r.Kind == crkBeginLayer; }));
}

// ---------------------------------------------------------------------------------------------
// Group opacity (SVG 1.1, 14.5): the group is drawn, then faded as a whole.

TEST(GroupOpacity, OverlappingChildrenDoNotShowThroughEachOther) {
  const std::string group = R"~(<g opacity="0.5"><rect x="10" y="10" width="50" height="50" fill="#FF0000"/>)~"
                            R"~(<rect x="30" y="30" width="50" height="50" fill="#0000FF"/></g>)~";
  const TBitmap b = testsupport::RenderAtOwnSize(*Load(group));
  // Where they overlap only the upper one shows, at half strength.
  EXPECT_TRUE(Near(b, 45, 45, WithAlpha(0xFF0000FF, 128)));
  EXPECT_TRUE(Near(b, 15, 15, WithAlpha(0xFFFF0000, 128)));
  // The library's default fades each child: red shows through blue.
  const TBitmap leaves = testsupport::RenderAtOwnSize(*Load(group, false));
  EXPECT_GT(Channel(leaves.GetPixel(45, 45), 16), 40);
}

TEST(GroupOpacity, AStrokeOverItsOwnFillHidesIt) {
  auto doc = Load(R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" stroke="#0000FF" )~"
                  R"~(stroke-width="10" opacity="0.5"/>)~");
  const TBitmap b = testsupport::RenderAtOwnSize(*doc);
  // The inner half of the stroke lies over the fill.
  EXPECT_TRUE(Near(b, 22, 50, WithAlpha(0xFF0000FF, 128)));
  EXPECT_TRUE(Near(b, 50, 50, WithAlpha(0xFFFF0000, 128)));
}

TEST(GroupOpacity, ALayerOnlyWhereFadingTheWholeCanDiffer) {
  struct Case {
    const char* Body;
    int Layers;
  } cases[] = {
      {R"~(<rect width="10" height="10" opacity="0.5"/>)~", 0},                              // fill only
      {R"~(<g opacity="0.5"><rect width="10" height="10"/></g>)~", 0},                     // one simple child
      {R"~(<g opacity="0.5"><rect width="10" height="10"/><circle r="5"/></g>)~", 1},      // two children
      {R"~(<rect width="10" height="10" stroke="#000000" opacity="0.5"/>)~", 1},            // fill and stroke
      {R"~(<g><rect width="10" height="10"/><circle r="5"/></g>)~", 0},                    // opaque
      // A blending child blends inside the faded group: its layer and the group's.
      {R"~(<g opacity="0.5"><rect width="10" height="10" style="mix-blend-mode:multiply"/></g>)~", 2},
  };
  for (const Case& c : cases) {
    auto doc = Load(c.Body);
    EXPECT_EQ(Layers(*doc), c.Layers) << c.Body;
  }
  // Without the option nothing is composited.
  auto plain = Load(cases[2].Body, false);
  EXPECT_EQ(Layers(*plain), 0);
}

// ---------------------------------------------------------------------------------------------
// Clip paths (SVG 1.1, 14.3): the union of the children's geometry, in the referencing
// element's user space or its bounding box; paint, stroke and opacity of the children do not
// count; clip-rule decides the inside.

struct Probe {
  int X, Y;
  bool Painted;
};

void ExpectProbes(const std::string& Body, const std::vector<Probe>& Probes) {
  const TBitmap b = testsupport::RenderAtOwnSize(*Load(Body));
  for (const Probe& p : Probes) {
    const unsigned alpha = b.GetPixel(p.X, p.Y) >> 24;
    if (p.Painted) EXPECT_GT(alpha, 230u) << Body << " at " << p.X << "," << p.Y;
    else EXPECT_LT(alpha, 25u) << Body << " at " << p.X << "," << p.Y;
  }
}

const std::string kSquare = R"~(<rect id="r" width="100" height="100" fill="#008000" clip-path="url(#c)"/>)~";

TEST(ClipPaths, ChildrenGeometryInUserSpaceOrTheBoundingBox) {
  // A circle of radius 20 about (50, 50).
  ExpectProbes(R"~(<clipPath id="c"><circle cx="50" cy="50" r="20" fill="none" stroke="#FF0000" stroke-width="30" opacity="0"/></clipPath>)~" +
                   kSquare,
               {{50, 50, true}, {66, 50, true}, {75, 50, false}, {10, 10, false}});
  // The same circle in fractions of a box from 20 to 80.
  ExpectProbes(R"~(<clipPath id="c" clipPathUnits="objectBoundingBox"><circle cx="0.5" cy="0.5" r="0.5"/></clipPath>)~"
               R"~(<rect x="20" y="20" width="60" height="60" fill="#008000" clip-path="url(#c)"/>)~",
               {{50, 50, true}, {50, 22, true}, {22, 22, false}, {78, 78, false}});
  // The clip path's transform moves its children; a child's transform moves it alone.
  ExpectProbes(R"~(<clipPath id="c" transform="translate(50 0)"><rect width="20" height="20" transform="translate(0 50)"/></clipPath>)~" +
                   kSquare,
               {{60, 60, true}, {10, 10, false}, {60, 10, false}, {10, 60, false}});
  // Two children: their union.
  ExpectProbes(R"~(<clipPath id="c"><rect width="20" height="20"/><rect x="80" y="80" width="20" height="20"/></clipPath>)~" +
                   kSquare,
               {{10, 10, true}, {90, 90, true}, {50, 50, false}});
}

TEST(ClipPaths, ClipRuleDecidesTheInside) {
  // Two squares, one inside the other, in one path: even-odd leaves a hole.
  const std::string path = R"~(d="M10 10 H90 V90 H10 Z M30 30 H70 V70 H30 Z")~";
  ExpectProbes(R"~(<clipPath id="c"><path clip-rule="evenodd" )~" + path + "/></clipPath>" + kSquare,
               {{20, 20, true}, {50, 50, false}});
  ExpectProbes(R"~(<clipPath id="c"><path )~" + path + "/></clipPath>" + kSquare, {{20, 20, true}, {50, 50, true}});
  // The fill rule of the child plays no part.
  ExpectProbes(R"~(<clipPath id="c"><path fill-rule="evenodd" )~" + path + "/></clipPath>" + kSquare,
               {{50, 50, true}});
}

TEST(ClipPaths, AClipOnTheClipAndOnAChildIntersect) {
  // Left half by the outer clip, top half by the inner: only the top left quarter stays.
  ExpectProbes(R"~(<clipPath id="half"><rect width="100" height="50"/></clipPath>)~"
               R"~(<clipPath id="c" clip-path="url(#half)"><rect width="50" height="100"/></clipPath>)~" +
                   kSquare,
               {{25, 25, true}, {25, 75, false}, {75, 25, false}});
  ExpectProbes(R"~(<clipPath id="half"><rect width="100" height="50"/></clipPath>)~"
               R"~(<clipPath id="c"><rect width="50" height="100" clip-path="url(#half)"/><rect x="80" width="20" height="100"/></clipPath>)~" +
                   kSquare,
               {{25, 25, true}, {25, 75, false}, {90, 75, true}});
  // A clip path reaching itself again ignores that reference rather than looping.
  ExpectProbes(R"~(<clipPath id="c" clip-path="url(#c)"><rect width="50" height="100"/></clipPath>)~" + kSquare,
               {{25, 25, true}, {75, 25, false}});
}

TEST(ClipPaths, UseAndTextInsideAClipPath) {
  ExpectProbes(R"~(<defs><rect id="shape" x="60" y="60" width="30" height="30"/></defs>)~"
               R"~(<clipPath id="c"><use xlink:href="#shape"/></clipPath>)~" +
                   kSquare,
               {{75, 75, true}, {20, 20, false}});
  // A use showing a group is not a clip path child.
  ExpectProbes(R"~(<defs><g id="grp"><rect width="100" height="100"/></g></defs>)~"
               R"~(<clipPath id="c"><use xlink:href="#grp"/></clipPath>)~" +
                   kSquare,
               {{50, 50, false}});
  // Text clips by its glyphs: a big dash of a character leaves most of the square out.
  auto doc = Load(R"~(<clipPath id="c"><text x="10" y="80" font-size="80" font-family="DejaVu Sans">I</text></clipPath>)~" +
                  kSquare);
  const TBitmap b = testsupport::RenderAtOwnSize(*doc);
  int painted = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) painted += (b.GetPixel(x, y) >> 24) > 128;
  EXPECT_GT(painted, 300);
  EXPECT_LT(painted, 3000);
}

// clip-path applies to containers and graphics elements: on a span it is not applied.
TEST(ClipPaths, NotOnTheSpansOfAText) {
  auto doc = Load(R"~(<clipPath id="c"><rect width="1" height="1"/></clipPath>)~"
                  R"~(<text x="10" y="80" font-size="80" font-family="DejaVu Sans"><tspan clip-path="url(#c)">I</tspan></text>)~");
  const TBitmap b = testsupport::RenderAtOwnSize(*doc);
  int painted = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) painted += (b.GetPixel(x, y) >> 24) > 128;
  EXPECT_GT(painted, 300);
}

TEST(ClipPaths, OnlyWithTheOption) {
  auto doc = Load(R"~(<clipPath id="c"><rect width="10" height="10"/></clipPath>)~" + kSquare, false);
  const TBitmap b = testsupport::RenderAtOwnSize(*doc);
  EXPECT_GT(b.GetPixel(50, 50) >> 24, 230u);
}

// ---------------------------------------------------------------------------------------------
// Masks (SVG 1.1, 14.4): the mask's content drawn, its luminance times its alpha scales the
// element, within the mask region.

TEST(Masks, LuminanceScalesTheElement) {
  auto doc = Load(R"~(<mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100">)~"
                  R"~(<rect width="50" height="100" fill="#FFFFFF"/><rect x="50" width="25" height="100" fill="#808080"/>)~"
                  R"~(<rect x="75" width="25" height="100" fill="#FFFFFF" fill-opacity="0.5"/></mask>)~"
                  R"~(<rect width="100" height="100" fill="#008000" mask="url(#m)"/>)~");
  const TBitmap b = testsupport::RenderAtOwnSize(*doc);
  EXPECT_TRUE(Near(b, 25, 50, 0xFF008000));
  EXPECT_TRUE(Near(b, 60, 50, WithAlpha(0xFF008000, 128)));
  EXPECT_TRUE(Near(b, 90, 50, WithAlpha(0xFF008000, 128)));
  // Black hides.
  auto black = Load(R"~(<mask id="m"><rect width="100" height="100" fill="#000000"/></mask>)~"
                    R"~(<rect width="100" height="100" fill="#008000" mask="url(#m)"/>)~");
  EXPECT_EQ(testsupport::RenderAtOwnSize(*black).GetPixel(50, 50) >> 24, 0u);
}

TEST(Masks, RegionAndContentUnits) {
  const std::string white = R"~(<rect width="100" height="100" fill="#FFFFFF"/>)~";
  // The default region is the box grown by 10 % on each side: a white mask covers the element.
  ExpectProbes("<mask id=\"m\">" + white + R"~(</mask><rect x="20" y="20" width="60" height="60" fill="#008000" mask="url(#m)"/>)~",
               {{21, 21, true}, {78, 78, true}});
  // A region of the box's left half.
  ExpectProbes(R"~(<mask id="m" x="0" y="0" width="0.5" height="1">)~" + white +
                   R"~(</mask><rect x="20" y="20" width="60" height="60" fill="#008000" mask="url(#m)"/>)~",
               {{30, 50, true}, {70, 50, false}});
  // Content in fractions of the box: the right half white.
  ExpectProbes(R"~(<mask id="m" maskContentUnits="objectBoundingBox"><rect x="0.5" width="0.5" height="1" fill="#FFFFFF"/>)~"
               R"~(</mask><rect x="20" y="20" width="60" height="60" fill="#008000" mask="url(#m)"/>)~",
               {{30, 50, false}, {70, 50, true}});
}

TEST(Masks, AMaskOnTheMaskAndAlphaMasks) {
  // The outer mask keeps the top half of the inner one's content.
  ExpectProbes(R"~(<mask id="top" maskUnits="userSpaceOnUse"><rect width="100" height="50" fill="#FFFFFF"/></mask>)~"
               R"~(<mask id="m" maskUnits="userSpaceOnUse" mask="url(#top)"><rect width="50" height="100" fill="#FFFFFF"/></mask>)~"
               R"~(<rect width="100" height="100" fill="#008000" mask="url(#m)"/>)~",
               {{25, 25, true}, {25, 75, false}, {75, 25, false}});
  // mask-type alpha: black content with full alpha keeps the element.
  ExpectProbes(R"~(<mask id="m" mask-type="alpha"><rect width="50" height="100" fill="#000000"/></mask>)~"
               R"~(<rect width="100" height="100" fill="#008000" mask="url(#m)"/>)~",
               {{25, 50, true}, {75, 50, false}});
  // A mask reaching itself again ignores that reference.
  ExpectProbes(R"~(<mask id="m" mask="url(#m)"><rect width="50" height="100" fill="#FFFFFF"/></mask>)~"
               R"~(<rect width="100" height="100" fill="#008000" mask="url(#m)"/>)~",
               {{25, 50, true}, {75, 50, false}});
}

TEST(Masks, ReadAndWrittenBack) {
  auto doc = Load(R"~(<mask id="m" maskUnits="userSpaceOnUse" x="5"><rect width="5" height="5" fill="#FFFFFF"/></mask>)~"
                  R"~(<rect width="10" height="10" mask="url(#m)"/>)~");
  const std::string text = doc->SaveToText();
  EXPECT_NE(text.find("<mask"), std::string::npos) << text;
  EXPECT_NE(text.find("maskUnits=\"userSpaceOnUse\""), std::string::npos) << text;
  EXPECT_NE(text.find("mask=\"url(#m)\""), std::string::npos) << text;
  // The binary form keeps the mask element too.
  TBytesStream stream;
  doc->SaveToBinaryStream(stream);
  stream.SetPosition(0);
  TSVGDocument back;
  back.LoadFromBinaryStream(stream);
  EXPECT_EQ(back.SaveToText(), text);
  // Not drawn on its own.
  EXPECT_EQ(testsupport::RenderAtOwnSize(*Load(R"~(<mask id="m"><rect width="100" height="100"/></mask>)~")).GetPixel(50, 50), 0u);
}

// ---------------------------------------------------------------------------------------------
// filter, mask and clip-path take part in the cascade like any presentation property (CSS 2,
// 6.4): presentation attribute < sheet rules by specificity, then order < style attribute, and
// !important declarations above all plain ones. In every case the winner names the "w" effect
// and the loser the "l" one, which leave different pixels.

TEST(CompositingCascade, FilterMaskAndClipPathFromStyleSheets) {
  struct Kind {
    const char* Property;
    const char* Defs;  // defines w<suffix> and l<suffix>
    const char* Suffix;
    std::vector<std::pair<TPointF, TAlphaColor>> Expected;  // 0: nothing drawn there
  } kinds[] = {
      {"filter",
       R"~(<filter id="wf" filterUnits="userSpaceOnUse" x="0" y="0" width="100" height="100"><feFlood flood-color="#0000FF"/></filter>)~"
       R"~(<filter id="lf" filterUnits="userSpaceOnUse" x="0" y="0" width="100" height="100"><feFlood flood-color="#FF0000"/></filter>)~",
       "f", {{TPointF(25, 50), 0xFF0000FF}, {TPointF(75, 50), 0xFF0000FF}}},
      {"mask",
       R"~(<mask id="wm" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100"><rect width="50" height="100" fill="#FFFFFF"/></mask>)~"
       R"~(<mask id="lm" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100"><rect x="50" width="50" height="100" fill="#FFFFFF"/></mask>)~",
       "m", {{TPointF(25, 50), 0xFF008000}, {TPointF(75, 50), 0}}},
      {"clip-path",
       R"~(<clipPath id="wc"><rect width="50" height="100"/></clipPath><clipPath id="lc"><rect x="50" width="50" height="100"/></clipPath>)~",
       "c", {{TPointF(25, 50), 0xFF008000}, {TPointF(75, 50), 0}}},
  };
  struct Case {
    const char* Sheet;  // W and L stand for the winner's and the loser's url(#...)
    const char* Attributes;
  } cases[] = {
      {".a { P: W }", R"~(class="a")~"},
      // Specificity, not order: the id rule comes first.
      {"#e { P: W } .a { P: L }", R"~(id="e" class="a")~"},
      {".a { P: L } .b { P: W }", R"~(class="a b")~"},
      {"#e { P: L }", R"~(id="e" style="P: W")~"},
      {".a { P: W }", R"~(class="a" P="L")~"},
      {".a { P: W !important }", R"~(class="a" style="P: L")~"},
      {"#e { P: L !important }", R"~(id="e" style="P: W !important")~"},
      {".a { P: L }", R"~(class="a" style="P: W !important; P: L")~"},
  };
  auto expand = [](std::string Text, const Kind& K) {
    for (auto [from, to] : {std::pair<std::string, std::string>{"P", K.Property},
                            {"W", std::string("url(#w") + K.Suffix + ")"}, {"L", std::string("url(#l") + K.Suffix + ")"}})
      for (size_t at = Text.find(from); at != std::string::npos; at = Text.find(from, at + to.size()))
        Text.replace(at, from.size(), to);
    return Text;
  };
  auto bodyOf = [&](const Case& C, const Kind& K) {
    return std::string("<style>") + expand(C.Sheet, K) + "</style>" + K.Defs +
           R"~(<rect width="100" height="100" fill="#008000" )~" + expand(C.Attributes, K) + "/>";
  };
  auto render = [](const std::string& Body) {
    TSVGDocument doc;
    doc.SetOptions(doc.GetOptions() + SVGRecommendationOptions);
    doc.LoadFromText(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)~" + Body + "</svg>");
    return testsupport::RenderAtOwnSize(doc);
  };
  for (const Kind& k : kinds)
    for (const Case& c : cases) {
      const std::string body = bodyOf(c, k);
      const TBitmap b = render(body);
      for (const auto& [at, color] : k.Expected) {
        if (color == 0)
          EXPECT_LT(b.GetPixel(int(at.X), int(at.Y)) >> 24, 25u) << body;
        else
          EXPECT_TRUE(Near(b, int(at.X), int(at.Y), color)) << body;
      }
    }
  // "none" as the winner takes the loser's effect away: the rect is drawn as it is.
  const Case none[] = {{".a { P: none }", R"~(class="a" P="L")~"}, {".a { P: L }", R"~(class="a" style="P: none")~"}};
  for (const Kind& k : kinds)
    for (const Case& c : none) {
      const std::string body = bodyOf(c, k);
      const TBitmap b = render(body);
      EXPECT_TRUE(Near(b, 25, 50, 0xFF008000)) << body;
      EXPECT_TRUE(Near(b, 75, 50, 0xFF008000)) << body;
    }
}

}  // namespace
}  // namespace ov
