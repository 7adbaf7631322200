// SVG 2 and CSS painting on top of the pipeline: paint-order, mix-blend-mode and isolation
// (offscreen layers), context-fill / context-stroke in markers and uses, marker angle units and
// nested markers. Checked through the recording canvas and, for blending, through pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGMarkers.h"
#include "tests/support/SVGTestHelpers.h"

namespace ov {
namespace {

std::unique_ptr<TSVGDocument> Load(const std::string& Body) { return testsupport::LoadSVG(Body); }

// The painting calls, one word each: "F#RRGGBB" for a fill, "S#RRGGBB" for a stroke,
// "[" and "]n" for a layer and its blend mode.
std::string Calls(TSVGDocument& Doc) {
  TRecordingCanvas canvas;
  canvas.BeginScene();
  Doc.Draw(TMatrix::Identity(), &canvas, TRectF(0, 0, 100, 100));
  canvas.EndScene();
  std::string out;
  char buf[32];
  for (const TCanvasRecord& r : canvas.Records()) {
    buf[0] = 0;
    if (r.Kind == crkFillPath) std::snprintf(buf, sizeof buf, "F%06X", unsigned(r.Fill.GetColor() & 0xFFFFFF));
    if (r.Kind == crkDrawPath) std::snprintf(buf, sizeof buf, "S%06X", unsigned(r.Stroke.GetColor() & 0xFFFFFF));
    if (r.Kind == crkBeginLayer) std::snprintf(buf, sizeof buf, "[");
    if (r.Kind == crkEndLayer) std::snprintf(buf, sizeof buf, "]%d", int(r.Blend));
    if (!buf[0]) continue;
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

using testsupport::PixelAt;

void ExpectNear(TAlphaColor Actual, TAlphaColor Expected) {
  for (int shift : {0, 8, 16, 24})
    EXPECT_NEAR(int((Actual >> shift) & 0xFF), int((Expected >> shift) & 0xFF), 2)
        << std::hex << Actual << " vs " << Expected;
}

// A red marker square; the shape is a blue-stroked green line with one start marker.
const std::string kMarker =
    R"~(<marker id="m" markerWidth="4" markerHeight="4" markerUnits="userSpaceOnUse" overflow="visible">)~"
    R"~(<rect width="2" height="2" fill="#FF0000"/></marker>)~";

TEST(PaintOrder, PartsFollowTheOrderAndTheRestKeepTheirs) {
  struct Case {
    const char* Order;
    const char* Expected;
  };
  const Case cases[] = {
      {"normal", "F00FF00 S0000FF FFF0000"},
      {"stroke", "S0000FF F00FF00 FFF0000"},
      {"markers", "FFF0000 F00FF00 S0000FF"},
      {"stroke markers", "S0000FF FFF0000 F00FF00"},
      {"fill markers stroke", "F00FF00 FFF0000 S0000FF"},
      {"fill fill", "F00FF00 S0000FF FFF0000"},  // invalid: stays normal
  };
  for (const Case& c : cases) {
    auto doc = Load(kMarker + R"~(<path d="M10 10 L50 10 L50 50" fill="#00FF00" stroke="#0000FF" )~"
                                  R"~(marker-start="url(#m)" paint-order=")~" +
                    c.Order + R"~("/>)~");
    EXPECT_EQ(Calls(*doc), c.Expected) << c.Order;
  }
}

TEST(PaintOrder, InheritsAndAppliesToShapesWithoutMarkers) {
  auto doc = Load(R"~(<g paint-order="stroke"><rect width="10" height="10" fill="#00FF00" stroke="#0000FF"/></g>)~");
  EXPECT_EQ(Calls(*doc), "S0000FF F00FF00");
}

TEST(Blending, ModeFromStyleDrawsTheElementThroughALayer) {
  struct Case {
    const char* Markup;
    const char* Expected;
  };
  const Case cases[] = {
      {R"~(<rect width="10" height="10" fill="#00FF00" style="mix-blend-mode:multiply"/>)~", "[ F00FF00 ]1"},
      {R"~(<rect width="10" height="10" fill="#00FF00" style="mix-blend-mode:luminosity"/>)~", "[ F00FF00 ]15"},
      // CSS gives these properties no presentation attribute.
      {R"~(<rect width="10" height="10" fill="#00FF00" mix-blend-mode="multiply"/>)~", "F00FF00"},
      {R"~(<rect width="10" height="10" fill="#00FF00" style="mix-blend-mode:bogus"/>)~", "F00FF00"},
      {R"~(<g style="isolation:isolate"><rect width="10" height="10" fill="#00FF00"/></g>)~", "[ F00FF00 ]0"},
      {R"~(<g isolation="isolate"><rect width="10" height="10" fill="#00FF00"/></g>)~", "F00FF00"},
  };
  for (const Case& c : cases) {
    auto doc = Load(c.Markup);
    EXPECT_EQ(Calls(*doc), c.Expected) << c.Markup;
  }
}

TEST(Blending, StyleSheetRulesSetTheMode) {
  auto doc = Load(R"~(<style>rect { mix-blend-mode: screen }</style><rect width="10" height="10"/>)~");
  EXPECT_EQ(Calls(*doc), "[ F000000 ]2");
}

TEST(Blending, LayersCompositeWithTheBackdrop) {
  // Backdrop (255, 128, 0); source (128, 255, 255).
  const std::string backdrop = R"~(<rect width="100" height="100" fill="#FF8000"/>)~";
  auto over = [&](const std::string& Mode) {
    return Load(backdrop + R"~(<rect width="50" height="50" fill="#80FFFF" style="mix-blend-mode:)~" + Mode +
                R"~("/>)~");
  };
  ExpectNear(PixelAt(*over("multiply"), 10, 10), 0xFF808000);
  ExpectNear(PixelAt(*over("screen"), 10, 10), 0xFFFFFFFF);
  ExpectNear(PixelAt(*over("difference"), 10, 10), 0xFF7F7FFF);
  // Luminosity: the backdrop's hue and saturation with the source's luminosity (0.85), brought
  // back into range towards the grey of that luminosity: (255, 208, 161).
  ExpectNear(PixelAt(*over("luminosity"), 10, 10), 0xFFFFD0A1);
  // Outside the blended element the backdrop is untouched.
  ExpectNear(PixelAt(*over("luminosity"), 80, 80), 0xFFFF8000);
}

TEST(Blending, AnIsolatedGroupBlendsOnlyWithItsOwnContent) {
  auto doc = Load(R"~(<rect width="100" height="100" fill="#FF8000"/><g style="isolation:isolate">)~"
                  R"~(<rect width="50" height="50" fill="#80FFFF" style="mix-blend-mode:multiply"/></g>)~");
  ExpectNear(PixelAt(*doc, 10, 10), 0xFF80FFFF);
}

TEST(ContextPaint, MarkerContentTakesTheShapesPaint) {
  auto doc = Load(R"~(<marker id="m" markerUnits="userSpaceOnUse" overflow="visible">)~"
                  R"~(<rect width="2" height="2" fill="context-stroke" stroke="context-fill"/></marker>)~"
                  R"~(<path d="M10 10 L50 10" fill="#00FF00" stroke="#0000FF" marker-start="url(#m)"/>)~"
                  R"~(<path d="M10 20 L50 20" fill="#FFFF00" stroke="#FF00FF" marker-start="url(#m)"/>)~");
  // The same marker content follows each shape it is drawn for.
  EXPECT_EQ(Calls(*doc), "F00FF00 S0000FF F0000FF S00FF00 FFFFF00 SFF00FF FFF00FF SFFFF00");
}

TEST(ContextPaint, UseContentTakesTheNearestUsesPaint) {
  auto doc = Load(R"~(<defs><rect id="r" width="10" height="10" fill="context-stroke" stroke="context-fill"/></defs>)~"
                  R"~(<use id="u2" xlink:href="#r" fill="context-fill" stroke="#00FF00"/>)~"
                  R"~(<use xlink:href="#u2" fill="#0000FF" stroke="#FF0000"/>)~");
  // u2 alone has no context for its fill; shown by the second use it takes that use's fill.
  EXPECT_EQ(Calls(*doc), "F00FF00 F00FF00 S0000FF");
}

TEST(ContextPaint, ServerPaintIsPlacedForTheContextNotTheShape) {
  // Two squares side by side inside a use: the use's box spans both, so a red-to-blue gradient
  // of the use runs across the pair (red at the far left, blue at the far right), and the
  // pattern's tiles keep their user-space grid (a 20-unit tile, left half red) in the square
  // that starts at 30 instead of restarting at its corner.
  const std::string group = R"~(<defs><g id="g"><rect x="0" width="20" height="20" fill="context-fill"/>)~"
                            R"~(<rect x="30" width="20" height="20" fill="context-fill"/></g></defs>)~";
  auto gradient = Load(R"~(<linearGradient id="lg"><stop offset="0" stop-color="#FF0000"/>)~"
                       R"~(<stop offset="1" stop-color="#0000FF"/></linearGradient>)~" +
                       group + R"~(<use xlink:href="#g" x="10" y="10" fill="url(#lg)"/>)~");
  ExpectNear(PixelAt(*gradient, 10, 20), 0xFFFF0000);
  ExpectNear(PixelAt(*gradient, 59, 20), 0xFF0000FF);
  const TAlphaColor inner = PixelAt(*gradient, 29, 20);  // the first square's right edge: mid-way
  EXPECT_GT(int((inner >> 16) & 0xFF), 100);
  EXPECT_GT(int(inner & 0xFF), 60);

  auto pattern = Load(R"~(<pattern id="p" patternUnits="userSpaceOnUse" width="20" height="20">)~"
                      R"~(<rect width="10" height="20" fill="#FF0000"/><rect x="10" width="10" height="20" )~"
                      R"~(fill="#0000FF"/></pattern>)~" +
                      group + R"~(<use xlink:href="#g" fill="url(#p)"/>)~");
  ExpectNear(PixelAt(*pattern, 5, 10), 0xFFFF0000);
  ExpectNear(PixelAt(*pattern, 15, 10), 0xFF0000FF);
  // x 30..40 is the blue half of the second tile, 40..50 the red half of the third.
  ExpectNear(PixelAt(*pattern, 35, 10), 0xFF0000FF);
  ExpectNear(PixelAt(*pattern, 45, 10), 0xFFFF0000);
}

TEST(ContextPaint, WithoutAContextNothingIsPainted) {
  auto doc = Load(R"~(<rect width="10" height="10" fill="context-fill" stroke="context-stroke"/>)~");
  EXPECT_EQ(Calls(*doc), "");
}

TEST(Markers, OrientTakesAngleUnitsGluedToTheNumber) {
  struct Case {
    const char* Orient;
    float Radians;
  };
  const Case cases[] = {{"0.25turn", float(std::numbers::pi / 2)},
                        {"40grad", float(std::numbers::pi / 5)},
                        {"1rad", 1.0f},
                        {"90deg", float(std::numbers::pi / 2)},
                        {"30", float(std::numbers::pi / 6)}};
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"~(<marker id="m" orient=")~") + c.Orient + R"~("/>)~");
    auto* m = dynamic_cast<TSVGMarker*>(doc->FindElement("m"));
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->GetAutomaticOrientation()) << c.Orient;
    EXPECT_NEAR(m->GetOrientation(), c.Radians, 1e-5f) << c.Orient;
  }
}

TEST(Markers, MarkerContentHasItsOwnMarkersButNeverTheSameAgain) {
  auto doc = Load(R"~(<marker id="inner" markerUnits="userSpaceOnUse" overflow="visible">)~"
                  R"~(<rect width="1" height="1" fill="#0000FF"/></marker>)~"
                  R"~(<marker id="outer" markerUnits="userSpaceOnUse" overflow="visible">)~"
                  R"~(<path d="M0 0 L2 0" fill="none" stroke="#FF0000" marker-start="url(#inner)" )~"
                  R"~(marker-end="url(#outer)"/></marker>)~"
                  R"~(<path d="M10 10 L50 10" fill="none" stroke="#00FF00" marker-start="url(#outer)"/>)~");
  // outer's content draws inner at its start; its own marker-end naming outer is skipped.
  EXPECT_EQ(Calls(*doc), "S00FF00 SFF0000 F0000FF");
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(Strokes, ZeroLengthSubpathsWithRoundCapsAreDots) {
  auto doc = Load(R"~(<path d="M20 20 L20 20 M60 60 L60 60" stroke="#00FF00" stroke-width="10" )~"
                  R"~(stroke-linecap="round" fill="none"/>)~");
  for (const TPointF& p : {TPointF(20, 23), TPointF(63, 60)}) ExpectNear(PixelAt(*doc, int(p.X), int(p.Y)), 0xFF00FF00);
  EXPECT_EQ(PixelAt(*doc, 40, 40) >> 24, 0u);
  // A butt cap has nothing to show.
  auto butt = Load(R"~(<path d="M20 20 L20 20" stroke="#00FF00" stroke-width="10" fill="none"/>)~");
  EXPECT_EQ(PixelAt(*butt, 20, 20) >> 24, 0u);
}

TEST(Strokes, PercentDashOffsetIsOfTheViewportDiagonal) {
  // 100 x 100: the normalised diagonal is 100, so 10 % is 10 units, 5 stroke widths of 2.
  auto doc = Load(R"~(<path d="M0 0 L90 0" stroke="#000000" stroke-width="2" stroke-dasharray="4 4" )~"
                  R"~(stroke-dashoffset="10%"/>)~");
  TRecordingCanvas canvas;
  canvas.BeginScene();
  doc->Draw(TMatrix::Identity(), &canvas, TRectF(0, 0, 100, 100));
  canvas.EndScene();
  int strokes = 0;
  for (const TCanvasRecord& r : canvas.Records())
    if (r.Kind == crkDrawPath) {
      ++strokes;
      EXPECT_FLOAT_EQ(r.Stroke.GetDashOffset(), 5.0f);
    }
  EXPECT_EQ(strokes, 1);
}

// The pen works in user space: under an uneven scale its outline is stretched with the shape, so
// a horizontal line scaled 1 x 3 is three times as thick and a vertical one keeps its width,
// with caps stretched along it.
TEST(Strokes, OutlineIsTransformedWithTheShape) {
  struct Probe {
    int X, Y;
    bool Painted;
  };
  struct Case {
    const char* Shape;
    std::vector<Probe> Probes;
  } cases[] = {
      // Width 4 at y = 10 becomes y 24..36.
      {R"~(<line x1="10" y1="10" x2="90" y2="10" stroke-width="4" transform="scale(1 3)"/>)~",
       {{50, 24, true}, {50, 35, true}, {50, 37, false}, {50, 22, false}}},
      // Width 4 about x = 50 stays 48..52; the square caps reach 2 user units = 6 pixels.
      {R"~(<line x1="50" y1="5" x2="50" y2="25" stroke-width="4" stroke-linecap="square" transform="scale(1 3)"/>)~",
       {{51, 50, true}, {48, 50, true}, {53, 50, false}, {46, 50, false}, {50, 10, true}, {50, 8, false},
        {50, 80, true}, {50, 82, false}}},
      // The same under a turned frame: scale(3 1) after a quarter turn is the first case again.
      {R"~(<line x1="10" y1="-10" x2="10" y2="-90" stroke-width="4" transform="rotate(90) scale(3 1)"/>)~",
       {{50, 24, true}, {50, 35, true}, {50, 37, false}, {50, 22, false}}},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"~(<g stroke="#000000" fill="none">)~") + c.Shape + "</g>");
    TBitmap bmp(100, 100);
    bmp.Canvas().BeginScene();
    doc->Draw(TMatrix::Identity(), &bmp.Canvas(), TRectF(0, 0, 100, 100));
    bmp.Canvas().EndScene();
    for (const Probe& p : c.Probes) {
      const unsigned alpha = bmp.GetPixel(p.X, p.Y) >> 24;
      if (p.Painted) EXPECT_GT(alpha, 200u) << c.Shape << " at " << p.X << "," << p.Y;
      else EXPECT_LT(alpha, 40u) << c.Shape << " at " << p.X << "," << p.Y;
    }
  }
}

// stroke-miterlimit bounds the ratio of the miter length to the stroke width. Legs meeting at
// 60 degrees have a ratio of 1 / sin(30) = 2: a limit below 2 bevels the join, one above keeps
// the miter, whose tip lies 10 units above the apex for a width of 10 (the bevel 2.5).
TEST(Strokes, MiterLimitIsTheRatioOfMiterLengthToWidth) {
  struct Case {
    const char* Limit;
    bool Miter;
  } cases[] = {{"1.8", false}, {"2.2", true}, {"4", true}, {"1", false}};
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"~(<path d="M20 71.96 L50 20 L80 71.96" fill="none" stroke="#000000" )~") +
                    R"~(stroke-width="10" stroke-miterlimit=")~" + c.Limit + R"~("/>)~");
    const unsigned tip = PixelAt(*doc, 50, 13) >> 24;
    if (c.Miter) EXPECT_GT(tip, 200u) << c.Limit;
    else EXPECT_LT(tip, 40u) << c.Limit;
    // The bevel is there either way.
    EXPECT_GT(PixelAt(*doc, 50, 18) >> 24, 200u) << c.Limit;
  }
}

// With soSVGRules the recommendation's painting rules hold where the library's defaults differ:
// a reference to no paint server takes its fallback (or paints nothing), currentColor without
// any color is black, a negative radius of a circle draws nothing and one of an ellipse stands
// for the other.
TEST(SVGRules, PaintFallbacksCurrentColorAndNegativeRadii) {
  struct Case {
    const char* Shape;
    TAlphaColor Rules, Default;  // the pixel at (10, 10) with and without the option
  } cases[] = {
      {R"~(<rect width="20" height="20" fill="url(#missing) #00FF00"/>)~", 0xFF00FF00, 0xFF000000},
      {R"~(<rect width="20" height="20" fill="url(#missing) none"/>)~", 0, 0xFF000000},
      {R"~(<rect width="20" height="20" fill="url(#missing)"/>)~", 0, 0xFF000000},
      {R"~(<rect width="20" height="20" fill="url(#notapaint) #00FF00"/><g id="notapaint"/>)~", 0xFF00FF00, 0xFF000000},
      {R"~(<rect width="20" height="20" fill="url(#g) #00FF00"/><linearGradient id="g"><stop stop-color="#0000FF"/></linearGradient>)~",
       0xFF0000FF, 0xFF000000},  // without the rules the text is no reference at all
      {R"~(<g fill="url(#missing) #00FF00"><rect width="20" height="20"/></g>)~", 0xFF00FF00, 0xFF000000},
      // A server in bounding-box units is ignored on a shape whose box has no height: its
      // fallback paints the stroke of a horizontal line (and without one, nothing does).
      {R"~(<linearGradient id="g"><stop stop-color="#0000FF"/></linearGradient>)~"
       R"~(<path d="M0 10 H20" stroke-width="8" stroke="url(#g) #00FF00"/>)~",
       0xFF00FF00, 0xFF000000},
      {R"~(<linearGradient id="g"><stop stop-color="#0000FF"/></linearGradient>)~"
       R"~(<path d="M0 10 H20" stroke-width="8" stroke="url(#g)"/>)~",
       0, 0},
      {R"~(<linearGradient id="g" gradientUnits="userSpaceOnUse"><stop stop-color="#0000FF"/></linearGradient>)~"
       R"~(<path d="M0 10 H20" stroke-width="8" stroke="url(#g) #00FF00"/>)~",
       0xFF0000FF, 0xFF000000},
      {R"~(<rect width="20" height="20" fill="currentColor"/>)~", 0xFF000000, 0},
      {R"~(<g color="#FF0000"><rect width="20" height="20" fill="currentColor"/></g>)~", 0xFFFF0000, 0xFFFF0000},
      // A stroke of currentColor paints even where the stroke was none before (the library
      // keeps it none). Its value is the color of the element that declares it, and that colour
      // is inherited (SVG 1.1, 11.2: the computed value), not the keyword.
      {R"~(<path d="M0 10 H20" stroke="currentColor" stroke-width="8" color="#FF0000"/>)~", 0xFFFF0000, 0},
      {R"~(<g stroke="currentColor" stroke-width="8"><g color="#0000FF"><path d="M0 10 H20"/></g></g>)~", 0xFF000000, 0},
      {R"~(<g fill="currentColor" color="#FF0000"><rect width="20" height="20" color="#0000FF"/></g>)~", 0xFFFF0000,
       0xFFFF0000},
      // The declaring element's color is the one it has where it is drawn: shown by a use, the
      // use's (the library fixes it when the document is read).
      {R"~(<g color="#FF0000"><rect id="r" x="40" width="20" height="20" fill="currentColor"/></g>)~"
       R"~(<use xlink:href="#r" x="-40" color="#0000FF"/>)~",
       0xFF0000FF, 0xFFFF0000},
      {R"~(<g color="#FF0000"><path id="p" d="M40 10 H60" stroke-width="8" stroke="currentColor"/></g>)~"
       R"~(<use xlink:href="#p" x="-40" color="#0000FF"/>)~",
       0xFF0000FF, 0},
      // markerUnits="strokeWidth" scales the marker's content and its reference point with the
      // stroke width even without a view box: the 2 x 2 viewport is 10 x 10 about the vertex
      // (14, 14). The library keeps the content in user units, so the reference point moves the
      // viewport by one unit only.
      {R"~(<marker id="m" refX="1" refY="1" markerWidth="2" markerHeight="2"><rect x="-50" y="-50" width="100" )~"
       R"~(height="100" fill="#0000FF"/></marker><path d="M14 14 H90" fill="none" stroke-width="5" marker-start="url(#m)"/>)~",
       0xFF0000FF, 0},
      {R"~(<circle cx="10" cy="10" r="-5" fill="#0000FF"/>)~", 0, 0xFF0000FF},
      {R"~(<ellipse cx="10" cy="10" rx="-5" ry="-5" fill="#0000FF"/>)~", 0, 0xFF0000FF},
      // One negative radius stands for the other: a circle of radius 8 about (4, 10) covers (10, 10).
      {R"~(<ellipse cx="4" cy="10" rx="-2" ry="8" fill="#0000FF"/>)~", 0xFF0000FF, 0},
      {R"~(<rect width="20" height="20" fill="#00FF0080"/>)~", 0x8000FF00, 0x8000FF00},
      // The clip property's edges may be separated by commas (CSS 2.1): a top inset of 12 hides
      // (10, 10). The library reads "12," as 0.
      {R"~(<svg width="20" height="20" overflow="hidden" clip="rect(12, 0, 0, 0)"><rect width="20" height="20" )~"
       R"~(fill="#0000FF"/></svg>)~",
       0, 0xFF0000FF},
      // The CSS 2 system colours are colours by SVG's rules; the library knows only the named ones.
      {R"~(<rect width="20" height="20" fill="Highlight"/>)~", 0xFF000080, 0xFF000000},
      {R"~(<g color="infobackground"><rect width="20" height="20" fill="currentColor"/></g>)~", 0xFFFFFFE1, 0},
      // A colour that does not parse drops its declaration (the library refuses the document;
      // see below): the inherited fill stays.
      {R"~(<g fill="#00FF00"><rect width="20" height="20" fill="#aaz"/></g>)~", 0xFF00FF00, 0},
      // Zero dashes are dots under round caps: the gap between the first two dots stays empty
      // by SVG's rule; the library ignores the dash array and strokes solid.
      {R"~(<path d="M-10 10 H90" stroke="#0000FF" stroke-width="8" stroke-dasharray="0 40" stroke-linecap="round"/>)~",
       0, 0xFF0000FF},
      {R"~(<path d="M10 10 H90" stroke="#0000FF" stroke-width="8" stroke-dasharray="0 40" stroke-linecap="round"/>)~",
       0xFF0000FF, 0xFF0000FF},
  };
  for (const Case& c : cases)
    for (const bool rules : {true, false}) {
      TSVGDocument doc;
      if (rules) doc.SetOptions(doc.GetOptions() + soSVGRules);
      const std::string text =
          R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)~" + std::string(c.Shape) + "</svg>";
      if (!rules && std::string(c.Shape).find("#aaz") != std::string::npos) {
        EXPECT_THROW(doc.LoadFromText(text), EConversionError);
        continue;
      }
      doc.LoadFromText(text);
      const TAlphaColor want = rules ? c.Rules : c.Default;
      const TAlphaColor got = PixelAt(doc, 10, 10);
      if (want >> 24 == 0) EXPECT_EQ(got >> 24, 0u) << c.Shape << (rules ? " (rules)" : "");
      else EXPECT_EQ(got, want) << c.Shape << (rules ? " (rules)" : "");
    }
}

// visibility (SVG 1.1, 11.5) with soSVGRules: hidden keeps back the element's own painting only,
// so a visible child of a hidden group is drawn; display none takes the whole subtree away.
TEST(SVGRules, VisibilityAndDisplay) {
  struct Case {
    const char* Body;
    bool Rules, Default;  // whether (10, 10) is painted with and without the option
  } cases[] = {
      {R"~(<g visibility="hidden"><rect width="20" height="20" visibility="visible"/></g>)~", true, false},
      {R"~(<g visibility="hidden"><rect width="20" height="20"/></g>)~", false, false},
      {R"~(<g display="none"><rect width="20" height="20" visibility="visible"/></g>)~", false, false},
      {R"~(<g display="none"><rect width="20" height="20" display="inline"/></g>)~", false, false},
      {R"~(<rect width="20" height="20" visibility="hidden"/>)~", false, false},
      {R"~(<g visibility="hidden"><g visibility="visible"><rect width="20" height="20"/></g></g>)~", true, false},
  };
  for (const Case& c : cases)
    for (const bool rules : {true, false}) {
      TSVGDocument doc;
      if (rules) doc.SetOptions(doc.GetOptions() + soSVGRules);
      doc.LoadFromText(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)~" + std::string(c.Body) +
                       "</svg>");
      EXPECT_EQ(PixelAt(doc, 10, 10) >> 24 != 0, rules ? c.Rules : c.Default) << c.Body << (rules ? " (rules)" : "");
    }
}

// Points with an error: by SVG's rules the points before it are drawn; the library refuses the
// document.
TEST(SVGRules, PointsUpToAnError) {
  const std::string text = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)~"
                           R"~(<polygon points="0 0 20 0 20 20 0 20 text 5"/></svg>)~";
  TSVGDocument rules;
  rules.SetOptions(rules.GetOptions() + soSVGRules);
  rules.LoadFromText(text);
  EXPECT_EQ(PixelAt(rules, 10, 10), 0xFF000000u);
  EXPECT_EQ(PixelAt(rules, 30, 10) >> 24, 0u);
  TSVGDocument plain;
  EXPECT_THROW(plain.LoadFromText(text), EConversionError);
}

}  // namespace
}  // namespace ov
