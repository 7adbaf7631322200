// Gradients drawn through the document into a bitmap: colours at known points for bounding-box
// and user-space units, transforms, focal points, spread methods, references between gradients
// (with loops), degenerate stop lists; the documented point lists; restyling after a change;
// writing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>

#include "platform/core/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PathData.h"
#include "svg/document/SVGDocument.h"
#include "tests/support/SVGPixels.h"
#include "svg/document/SVGPaintServers.h"

namespace ov {
namespace {

constexpr TAlphaColor kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

std::unique_ptr<TSVGDocument> Load(const std::string& Body, int W = 100, int H = 100) {
  return testsupport::LoadSized(Body, W, H);
}

TBitmap Render(TSVGDocument& Doc) { return testsupport::RenderAtOwnSize(Doc); }

// Red to blue at fraction T, per channel.
TAlphaColor Mix(float T) {
  T = std::clamp(T, 0.0f, 1.0f);
  const int r = int(std::lround(255 * (1 - T))), b = int(std::lround(255 * T));
  return 0xFF000000u | (uint32_t(r) << 16) | uint32_t(b);
}

// Channel-wise distance (alpha included).
int Distance(TAlphaColor A, TAlphaColor B) {
  int d = 0;
  for (int shift = 0; shift < 32; shift += 8) d = std::max(d, std::abs(int((A >> shift) & 255) - int((B >> shift) & 255)));
  return d;
}

::testing::AssertionResult Near(const TBitmap& B, int X, int Y, TAlphaColor Expected, int Tolerance = 12) {
  const TAlphaColor got = B.GetPixel(X, Y);
  if (Distance(got, Expected) <= Tolerance) return ::testing::AssertionSuccess();
  char text[96];
  std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, expected %08X", X, Y, got, Expected);
  return ::testing::AssertionFailure() << text;
}

const char* kRedBlue = R"svg(<stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/>)svg";

std::string Linear(const std::string& Attributes, const std::string& Stops = kRedBlue) {
  return "<defs><linearGradient id=\"g\" " + Attributes + ">" + Stops + "</linearGradient></defs>";
}

// ---------------------------------------------------------------------------------------------

TEST(SVGGradientPixels, BoundingBoxUnitsFollowTheShapesTightBox) {
  // A curve whose control points reach far beyond it: the box is the curve's own.
  const std::string curve = "M 20 80 C -10 20, 110 20, 80 80 Z";
  TPathData p;
  p.MoveTo({20, 80});
  p.CurveTo({-10, 20}, {110, 20}, {80, 80});
  p.ClosePath();
  const TRectF tight = p.GetBounds();
  ASSERT_GT(tight.Left, 0);  // the case only means something when control points stick out
  struct Case {
    std::string Shape;
    TRectF Box;
  } cases[] = {
      {R"svg(<rect x="10" y="30" width="80" height="40" fill="url(#g)"/>)svg", TRectF(10, 30, 90, 70)},
      {"<path d=\"" + curve + "\" fill=\"url(#g)\"/>", tight},
  };
  for (const Case& c : cases) {
    auto doc = Load(Linear("") + c.Shape);
    const TBitmap b = Render(*doc);
    const int y = int(c.Box.Bottom) - 4;
    for (float t : {0.25f, 0.5f, 0.75f})
      EXPECT_TRUE(Near(b, int(c.Box.Left + t * c.Box.Width()), y, Mix(t + 0.5f / c.Box.Width()))) << c.Shape << " t=" << t;
  }
}

TEST(SVGGradientPixels, UserSpaceUnitsAndTransforms) {
  struct Case {
    std::string Body;
    int X, Y;
    float T;
  } cases[] = {
      // The vector 10..30 in the rect's user space, drawn under translate(20) scale(2):
      // user x 20 lands at canvas x 60 half way; before 10 pads red, after 30 pads blue.
      {Linear(R"svg(gradientUnits="userSpaceOnUse" x1="10" x2="30")svg") +
           R"svg(<g transform="translate(20,0) scale(2)"><rect width="40" height="40" fill="url(#g)"/></g>)svg",
       60, 40, 0.5f},
      {Linear(R"svg(gradientUnits="userSpaceOnUse" x1="10" x2="30")svg") +
           R"svg(<g transform="translate(20,0) scale(2)"><rect width="40" height="40" fill="url(#g)"/></g>)svg",
       30, 40, 0},
      {Linear(R"svg(gradientUnits="userSpaceOnUse" x1="10" x2="30")svg") +
           R"svg(<g transform="translate(20,0) scale(2)"><rect width="40" height="40" fill="url(#g)"/></g>)svg",
       95, 40, 1},
      // A gradient transform turns the horizontal vector downwards.
      {Linear(R"svg(gradientUnits="userSpaceOnUse" x1="0" x2="100" gradientTransform="rotate(90)")svg") +
           R"svg(<rect width="100" height="100" fill="url(#g)"/>)svg",
       10, 25, 0.25f},
      {Linear(R"svg(gradientUnits="userSpaceOnUse" x1="0" x2="100" gradientTransform="rotate(90)")svg") +
           R"svg(<rect width="100" height="100" fill="url(#g)"/>)svg",
       90, 75, 0.75f},
      // Percentages of a user-space gradient are of the viewport.
      {Linear(R"svg(gradientUnits="userSpaceOnUse" x1="0%" x2="100%")svg") +
           R"svg(<rect x="50" width="50" height="100" fill="url(#g)"/>)svg",
       75, 50, 0.75f},
  };
  for (const Case& c : cases) {
    auto doc = Load(c.Body);
    EXPECT_TRUE(Near(Render(*doc), c.X, c.Y, Mix(c.T + 0.005f))) << c.Body;
  }
}

TEST(SVGGradientPixels, RadialWithAnOffCentreFocalPoint) {
  auto doc = Load(R"svg(<defs><radialGradient id="g" fx="0.25">)svg" + std::string(kRedBlue) +
                  R"svg(</radialGradient></defs><rect width="100" height="100" fill="url(#g)"/>)svg");
  const TBitmap b = Render(*doc);
  // Colour runs from the focal point (25, 50) to the circle: the centre is a third of the way
  // to the right edge, (5, 50) four fifths of the way to the left edge.
  EXPECT_TRUE(Near(b, 25, 50, kRed, 16));
  EXPECT_TRUE(Near(b, 50, 50, Mix(1.0f / 3), 16));
  EXPECT_TRUE(Near(b, 5, 50, Mix(0.8f), 16));
  // Beyond the circle the last stop pads.
  EXPECT_TRUE(Near(b, 2, 2, kBlue));
}

TEST(SVGGradientPixels, RadialUnderSkewWithFocalCircleAndFocusOutside) {
  struct Case {
    const char* Attributes;
    std::vector<std::tuple<int, int, TAlphaColor>> Probes;
  } cases[] = {
      // Gradient point (u, v) lands on (50 + u + v, 50 + v): the circle becomes a slanted ellipse.
      {R"svg(gradientUnits="userSpaceOnUse" cx="0" cy="0" r="40" gradientTransform="translate(50 50) skewX(45)")svg",
       {{50, 50, kRed}, {70, 70, Mix(0.5f)}, {90, 70, Mix(0.7071f)}, {30, 70, kBlue}}},
      // A focal circle of half the radius: red inside it, then red to blue out to the circle.
      {R"svg(fr="0.25")svg", {{50, 50, kRed}, {60, 50, kRed}, {87, 50, Mix(0.48f)}, {50, 10, Mix(0.6f)}}},
      // A focal point below the circle: circle t has centre (50, 90 - 40 t) and radius 20 t; only
      // the cone touching both circles is painted.
      {R"svg(gradientUnits="userSpaceOnUse" cx="50" cy="50" r="20" fx="50" fy="90")svg",
       {{50, 80, Mix(0.5f)}, {50, 50, kBlue}, {5, 95, TAlphaColor(0)}}},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"svg(<defs><radialGradient id="g" )svg") + c.Attributes + ">" + kRedBlue +
                    R"svg(</radialGradient></defs><rect width="100" height="100" fill="url(#g)"/>)svg");
    const TBitmap b = Render(*doc);
    for (const auto& [x, y, colour] : c.Probes) EXPECT_TRUE(Near(b, x, y, colour, 16)) << c.Attributes;
  }
}

// By SVG 1.1's rule a focal point outside the end circle moves onto the circle (on the line from
// the centre), so the whole plane is painted: the library keeps the cone of SVG 2 (above).
TEST(SVGGradientPixels, FocalPointOutsideTheCircleMovesOntoItBySVGRules) {
  TSVGDocument doc;
  doc.SetOptions(doc.GetOptions() + soSVGRules);
  doc.LoadFromText(std::string(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)svg"
                               R"svg(<defs><radialGradient id="g" gradientUnits="userSpaceOnUse" cx="50" cy="50" r="20" )svg"
                               R"svg(fx="50" fy="90">)svg") +
                   kRedBlue + R"svg(</radialGradient></defs><rect width="100" height="100" fill="url(#g)"/></svg>)svg");
  const TBitmap b = Render(doc);
  // The focal point is now (50, 70): red there, half way at the centre's height 10 units up,
  // the last stop beyond the circle, the corner included.
  EXPECT_TRUE(Near(b, 50, 69, kRed, 40));
  EXPECT_TRUE(Near(b, 50, 50, Mix(0.5f), 24));
  EXPECT_TRUE(Near(b, 50, 80, kBlue, 16));
  EXPECT_TRUE(Near(b, 5, 95, kBlue, 16));
}

// By SVG's rules "inherit" on a stop takes its gradient's value, which may inherit in turn from
// the group around it; without any, the initial value (black, opaque).
TEST(SVGGradientPixels, StopPropertiesInheritAlongTheAncestors) {
  struct Case {
    const char* Gradient;  // attributes of the gradient
    const char* Stop;      // attributes of its last stop
    TAlphaColor Right;     // the colour at the right end
  } cases[] = {
      {R"svg(stop-color="inherit")svg", R"svg(stop-color="inherit")svg", kBlue},
      {"", R"svg(stop-color="inherit")svg", 0xFF000000},
      {R"svg(stop-opacity="inherit")svg", R"svg(stop-color="#FF0000" stop-opacity="inherit")svg", 0x80FF0000},
      {"", R"svg(stop-color="#FF0000" stop-opacity="inherit")svg", kRed},
  };
  for (const Case& c : cases) {
    TSVGDocument doc;
    doc.SetOptions(doc.GetOptions() + soSVGRules);
    doc.LoadFromText(std::string(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)svg"
                                 R"svg(<g stop-color="#0000FF" stop-opacity="0.5"><linearGradient id="g" )svg") +
                     c.Gradient + R"svg(><stop offset="0" stop-color="#FF0000"/><stop offset="1" )svg" + c.Stop +
                     R"svg(/></linearGradient></g><rect width="100" height="100" fill="url(#g)"/></svg>)svg");
    EXPECT_TRUE(Near(Render(doc), 99, 50, c.Right, 8)) << c.Gradient << " / " << c.Stop;
  }
}

// color-interpolation="linearRGB" on the gradient (its own or inherited from the gradient's
// ancestors, not from the painted shape) blends the stops in linear light: half-way from red
// to blue each channel is half its linear intensity, 188 in sRGB, not 128. Without SVG's rules the
// stops blend as ever.
TEST(SVGGradientPixels, LinearRGBBlendsTheStopsInLinearLight) {
  constexpr TAlphaColor kLinearHalf = 0xFFBC00BC, kSRGBHalf = 0xFF800080;
  struct Case {
    const char* Ancestor;  // attributes of a group around the gradient
    const char* Gradient;  // attributes of the gradient
    const char* Shape;     // attributes of the painted rect
    bool Rules;
    TAlphaColor Middle;
  } cases[] = {
      {"", R"(color-interpolation="linearRGB")", "", true, kLinearHalf},
      {R"(color-interpolation="linearRGB")", "", "", true, kLinearHalf},
      {R"(color-interpolation="linearRGB")", R"(color-interpolation="sRGB")", "", true, kSRGBHalf},
      {"", R"(spreadMethod="reflect" x2="50%" color-interpolation="linearRGB")", "", true, 0xFF0000FF},
      {"", "", R"(color-interpolation="linearRGB")", true, kSRGBHalf},
      {"", "", "", true, kSRGBHalf},
      {"", R"(color-interpolation="linearRGB")", "", false, kSRGBHalf},
  };
  for (const Case& c : cases) {
    TSVGDocument doc;
    if (c.Rules) doc.SetOptions(doc.GetOptions() + soSVGRules);
    doc.LoadFromText(std::string(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="101" height="20"><g )svg") +
                     c.Ancestor + R"svg(><linearGradient id="g" )svg" + c.Gradient + ">" + kRedBlue +
                     R"svg(</linearGradient></g><rect width="101" height="20" fill="url(#g)" )svg" + c.Shape +
                     "/></svg>");
    const TBitmap b = Render(doc);
    EXPECT_TRUE(Near(b, 50, 10, c.Middle, 6)) << c.Ancestor << " / " << c.Gradient << " / " << c.Shape;
    // The ends keep the stops' own colours (the first pixel is a hundredth of the way along,
    // where linear light climbs fastest in sRGB).
    EXPECT_TRUE(Near(b, 0, 10, kRed, 28)) << c.Gradient;
  }
}

// A radial gradient in bounding-box units is the circle inscribed in the shape's own box, in the
// shape's own frame: turning the shape turns the gradient with it, at every angle the same size.
// A linear one runs along the turned box's own x axis.
TEST(SVGGradientPixels, GradientsTurnWithTheShape) {
  const std::string radial = "<defs><radialGradient id=\"g\">" + std::string(kRedBlue) + "</radialGradient></defs>";
  for (int angle : {0, 30, 45, 60, 90}) {
    auto doc = Load(radial + "<circle cx=\"50\" cy=\"50\" r=\"40\" fill=\"url(#g)\" transform=\"rotate(" +
                    std::to_string(angle) + " 50 50)\"/>");
    const TBitmap b = Render(*doc);
    EXPECT_TRUE(Near(b, 50, 50, Mix(0), 16)) << angle;
    EXPECT_TRUE(Near(b, 70, 50, Mix(0.5f), 16)) << angle;
    EXPECT_TRUE(Near(b, 50, 86, Mix(0.9f), 16)) << angle;
    EXPECT_TRUE(Near(b, 22, 50, Mix(0.7f), 16)) << angle;
  }
  for (int angle : {30, 45}) {
    auto doc = Load(Linear("") + "<circle cx=\"50\" cy=\"50\" r=\"40\" fill=\"url(#g)\" transform=\"rotate(" +
                    std::to_string(angle) + " 50 50)\"/>");
    const TBitmap b = Render(*doc);
    const double a = angle * 3.14159265358979 / 180;
    // Along the turned x axis, 30 units from the centre: fraction (40 + 30) / 80 and (40 - 30) / 80.
    EXPECT_TRUE(Near(b, int(std::lround(50 + 30 * std::cos(a))), int(std::lround(50 + 30 * std::sin(a))), Mix(0.875f), 20)) << angle;
    EXPECT_TRUE(Near(b, int(std::lround(50 - 30 * std::cos(a))), int(std::lround(50 - 30 * std::sin(a))), Mix(0.125f), 20)) << angle;
    // Across it, the middle colour.
    EXPECT_TRUE(Near(b, int(std::lround(50 - 25 * std::sin(a))), int(std::lround(50 + 25 * std::cos(a))), Mix(0.5f), 20)) << angle;
  }
}

// A straight horizontal or vertical line has a box without height or width. In user-space units
// the gradient does not need the box and runs along the line; in bounding-box units there is no
// gradient space and the stroke paints nothing.
TEST(SVGGradientPixels, StrokesOfStraightLinesWithGradients) {
  struct Case {
    const char* Gradient;
    const char* Line;
    int X1, Y1, X2, Y2;  // probes at a quarter and three quarters of the way
    bool Painted;
  } cases[] = {
      {R"svg(gradientUnits="userSpaceOnUse" x1="10" y1="0" x2="90" y2="0")svg",
       R"svg(x1="10" y1="50" x2="90" y2="50")svg", 30, 50, 70, 50, true},
      {R"svg(gradientUnits="userSpaceOnUse" x1="0" y1="10" x2="0" y2="90")svg",
       R"svg(x1="50" y1="10" x2="50" y2="90")svg", 50, 30, 50, 70, true},
      {"", R"svg(x1="10" y1="50" x2="90" y2="50")svg", 30, 50, 70, 50, false},
  };
  for (const Case& c : cases) {
    auto doc = Load(Linear(c.Gradient) + "<line " + c.Line + " stroke=\"url(#g)\" stroke-width=\"10\"/>");
    const TBitmap b = Render(*doc);
    if (c.Painted) {
      EXPECT_TRUE(Near(b, c.X1, c.Y1, Mix(0.25f), 16)) << c.Gradient;
      EXPECT_TRUE(Near(b, c.X2, c.Y2, Mix(0.75f), 16)) << c.Gradient;
    } else {
      EXPECT_EQ(b.GetPixel(c.X1, c.Y1) >> 24, 0u) << c.Line;
    }
  }
  // A user-space radial on a horizontal line: red at its centre, half-way at 20 units.
  auto doc = Load("<defs><radialGradient id=\"g\" gradientUnits=\"userSpaceOnUse\" cx=\"50\" cy=\"50\" r=\"40\">" +
                  std::string(kRedBlue) + "</radialGradient></defs>" +
                  "<line x1=\"10\" y1=\"50\" x2=\"90\" y2=\"50\" stroke=\"url(#g)\" stroke-width=\"10\"/>");
  const TBitmap b = Render(*doc);
  EXPECT_TRUE(Near(b, 50, 50, Mix(0), 16));
  EXPECT_TRUE(Near(b, 70, 50, Mix(0.5f), 16));
  EXPECT_TRUE(Near(b, 30, 52, Mix(0.5f), 16));
}

// One element drawn at two places (two uses): its gradient, placed in canvas coordinates, is
// placed again for each, so each copy starts red at its own left edge.
TEST(SVGGradientPixels, AnElementDrawnTwiceGetsItsGradientAtEachPlace) {
  auto doc = Load(Linear("") + R"svg(<defs><rect id="r" width="40" height="20" fill="url(#g)"/></defs>)svg"
                               R"svg(<use xlink:href="#r"/><use xlink:href="#r" x="50" y="50"/>)svg");
  const TBitmap b = Render(*doc);
  EXPECT_TRUE(Near(b, 1, 10, Mix(1.5f / 40), 16));
  EXPECT_TRUE(Near(b, 38, 10, Mix(38.5f / 40), 16));
  EXPECT_TRUE(Near(b, 51, 60, Mix(1.5f / 40), 16));
  EXPECT_TRUE(Near(b, 88, 60, Mix(38.5f / 40), 16));
}

TEST(SVGGradientPixels, SpreadMethodsRepeatAndReflectBeyondTheVector) {
  struct Case {
    const char* Spread;
    int X;
    float T;
  } cases[] = {
      // The vector is 25 pixels long: pixel x samples (x + 0.5) / 25.
      {"pad", 50, 1},          {"pad", 12, 0.5f},       {"repeat", 37, 0.5f},     {"repeat", 55, 0.22f},
      {"repeat", 98, 0.94f},   {"reflect", 37, 0.5f},   {"reflect", 30, 0.78f},   {"reflect", 55, 0.22f},
  };
  for (const Case& c : cases) {
    auto doc = Load(Linear(std::string("x2=\"0.25\" spreadMethod=\"") + c.Spread + "\"") +
                    R"svg(<rect width="100" height="100" fill="url(#g)"/>)svg");
    EXPECT_TRUE(Near(Render(*doc), c.X, 50, Mix(c.T), 16)) << c.Spread << " x=" << c.X;
  }
  // A radial gradient repeats outwards too: the ring at 1.5 radii is half way again.
  auto doc = Load(R"svg(<defs><radialGradient id="g" r="0.2" spreadMethod="repeat">)svg" + std::string(kRedBlue) +
                  R"svg(</radialGradient></defs><rect width="100" height="100" fill="url(#g)"/>)svg");
  EXPECT_TRUE(Near(Render(*doc), 50 + 30, 50, Mix(0.5f), 20));
}

TEST(SVGGradientPixels, ReferencedGradientsGiveStopsAndUnsetAttributes) {
  const std::string base =
      R"svg(<defs><linearGradient id="base" gradientUnits="userSpaceOnUse" x2="50" spreadMethod="reflect">)svg" +
      std::string(kRedBlue) + "</linearGradient>";
  struct Case {
    std::string Gradient;
    int X, Y;
    float T;
  } cases[] = {
      // Own geometry (vertical, bounding box), stops from the base.
      {R"svg(<linearGradient id="g" xlink:href="#base" gradientUnits="objectBoundingBox" x2="0" y2="1" spreadMethod="pad"/>)svg",
       50, 25, 0.25f},
      // Nothing of its own: units, vector and spread all come from the base (x 75 reflects).
      {R"svg(<linearGradient id="g" xlink:href="#base"/>)svg", 75, 50, 0.5f},
      // Through a second link.
      {R"svg(<linearGradient id="mid" xlink:href="#base"/><linearGradient id="g" xlink:href="#mid"/>)svg", 25, 10, 0.5f},
      // A radial gradient takes the stops of a linear one.
      {R"svg(<radialGradient id="g" xlink:href="#base"/>)svg", 50, 50, 0},
  };
  for (const Case& c : cases) {
    auto doc = Load(base + c.Gradient + R"svg(</defs><rect width="100" height="100" fill="url(#g)"/>)svg");
    EXPECT_TRUE(Near(Render(*doc), c.X, c.Y, Mix(c.T + 0.01f), 16)) << c.Gradient;
  }
}

TEST(SVGGradientPixels, BadInputEndsInADefinedPaint) {
  struct Case {
    std::string Body;
    TAlphaColor Expected;  // at (50, 50)
  } cases[] = {
      // No stops: nothing is painted.
      {Linear("", "") + R"svg(<rect width="100" height="100" fill="url(#g)"/>)svg", 0},
      // One stop: its colour everywhere.
      {Linear("", R"svg(<stop offset="0.3" stop-color="blue"/>)svg") + R"svg(<rect width="100" height="100" fill="url(#g)"/>)svg",
       kBlue},
      // Out of order: blue moves up to 0.8, so the middle is still red.
      {Linear("", R"svg(<stop offset="0.8" stop-color="red"/><stop offset="0.2" stop-color="blue"/>)svg") +
           R"svg(<rect width="100" height="100" fill="url(#g)"/>)svg",
       kRed},
      // Offsets beyond 0..1 are clamped.
      {Linear("", R"svg(<stop offset="-2" stop-color="red"/><stop offset="7" stop-color="blue"/>)svg") +
           R"svg(<rect width="100" height="100" fill="url(#g)"/>)svg",
       Mix(0.5f)},
      // Offsets are numbers or percentages: a length with a unit reads as 0.
      {Linear("", R"svg(<stop offset="5mm" stop-color="red"/><stop offset="1" stop-color="blue"/>)svg") +
           R"svg(<rect width="100" height="100" fill="url(#g)"/>)svg",
       Mix(0.505f)},
      // "inherit" takes the gradient's stop-color; currentColor with no colour set is black.
      {R"svg(<defs><linearGradient id="g" stop-color="blue"><stop stop-color="inherit"/></linearGradient></defs>
          <rect width="100" height="100" fill="url(#g)"/>)svg",
       kBlue},
      {Linear("", R"svg(<stop stop-color="currentColor"/>)svg") + R"svg(<rect width="100" height="100" fill="url(#g)"/>)svg",
       0xFF000000},
      // A negative radius paints the last stop; a transform that flattens everything is ignored.
      {R"svg(<defs><radialGradient id="g" r="-1">)svg" + std::string(kRedBlue) +
           R"svg(</radialGradient></defs><rect width="100" height="100" fill="url(#g)"/>)svg",
       kBlue},
      {Linear(R"svg(gradientTransform="matrix(0 0 0 0 0 0)")svg") + R"svg(<rect width="100" height="100" fill="url(#g)"/>)svg",
       Mix(0.505f)},
      // A plain href (SVG 2) is read too.
      {R"svg(<defs><linearGradient id="b"><stop stop-color="blue"/></linearGradient><linearGradient id="g" href="#b"/>
          </defs><rect width="100" height="100" fill="url(#g)"/>)svg",
       kBlue},
      // References that loop, or name themselves, and have no stops: nothing is painted.
      {R"svg(<defs><linearGradient id="a" xlink:href="#b"/><linearGradient id="b" xlink:href="#a"/></defs>
          <rect width="100" height="100" fill="url(#a)"/>)svg",
       0},
      {R"svg(<defs><radialGradient id="a" xlink:href="#a"/></defs><rect width="100" height="100" fill="url(#a)"/>)svg", 0},
      // A fill naming a missing id or an element that is no paint server keeps the cascade's
      // solid colour.
      {R"svg(<rect width="100" height="100" fill="url(#missing)"/>)svg", 0xFF000000},
      {R"svg(<rect id="r" width="10" height="10" fill="green"/><rect width="100" height="100" fill="url(#r)"/>)svg",
       0xFF000000},
      // A bounding box without height has no gradient space: a flat path stays unpainted.
      {Linear("") + R"svg(<path d="M 0 50 H 100" stroke="url(#g)" stroke-width="10"/>)svg", 0},
  };
  for (const Case& c : cases) {
    auto doc = Load(c.Body);
    EXPECT_TRUE(Near(Render(*doc), 50, 50, c.Expected, 14)) << c.Body;
  }
}

TEST(SVGGradientPixels, AStopChangeReachesTheDrawing) {
  for (bool reset : {false, true}) {
    auto doc = Load(Linear("") + R"svg(<rect width="100" height="100" fill="url(#g)"/>)svg");
    EXPECT_TRUE(Near(Render(*doc), 2, 50, kRed));
    auto* stop = dynamic_cast<TSVGGradientStop*>(doc->FindElement("g")->GetItem(0));
    ASSERT_NE(stop, nullptr);
    stop->GetStopBrush()->SetColor(0xFF00FF00);
    if (reset) doc->Reset();
    EXPECT_TRUE(Near(Render(*doc), 2, 50, 0xFF00FF00)) << "reset " << reset;
  }
}

TEST(SVGGradientPixels, ChangingTheReferencedGradientRestylesItsUsers) {
  auto doc = Load(R"svg(<defs><linearGradient id="base">)svg" + std::string(kRedBlue) +
                  R"svg(</linearGradient><linearGradient id="g" xlink:href="#base" x2="0" y2="1"/></defs>
                  <g fill="url(#g)"><rect width="100" height="100"/></g>)svg");
  EXPECT_TRUE(Near(Render(*doc), 50, 2, kRed));
  auto* base = dynamic_cast<TSVGCustomGradient*>(doc->FindElement("base"));
  dynamic_cast<TSVGGradientStop*>(base->GetItem(0))->GetStopBrush()->SetColor(0xFF00FF00);
  EXPECT_TRUE(Near(Render(*doc), 50, 2, 0xFF00FF00));
}

// ---------------------------------------------------------------------------------------------
// The documented point lists

TEST(SVGGradientPoints, SpreadContinuesTheStopsUpToOne) {
  struct Case {
    const char* Spread;
    std::vector<TGradientPoint> Expected;
  } cases[] = {
      {"repeat",
       {{kRed, 0}, {kBlue, 0.25f}, {kRed, 0.2501f}, {kBlue, 0.5001f}, {kRed, 0.5002f}, {kBlue, 0.7502f},
        {kRed, 0.7503f}, {kBlue, 1.0003f}}},
      {"reflect",
       {{kRed, 0}, {kBlue, 0.25f}, {kBlue, 0.2501f}, {kRed, 0.5001f}, {kRed, 0.5002f}, {kBlue, 0.7502f},
        {kBlue, 0.7503f}, {kRed, 1.0003f}}},
      {"pad", {{kRed, 0}, {kBlue, 0.25f}}},
  };
  for (const Case& c : cases) {
    auto doc = Load(Linear(std::string("spreadMethod=\"") + c.Spread + "\"",
                           R"svg(<stop offset="0" stop-color="red"/><stop offset="0.25" stop-color="blue"/>)svg"));
    auto* g = dynamic_cast<TSVGCustomGradient*>(doc->FindElement("g"));
    TGradient gradient;
    g->FillGradientPoints(gradient.Points(), 1);
    const auto& got = gradient.Points().Items();
    ASSERT_EQ(got.size(), c.Expected.size()) << c.Spread;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].Color, c.Expected[i].Color) << c.Spread << " " << i;
      EXPECT_NEAR(got[i].Offset, c.Expected[i].Offset, 1e-5) << c.Spread << " " << i;
    }
  }
}

TEST(SVGGradientPoints, RepetitionOverAHugeBoxStaysBounded) {
  // A vector a millionth of the box long would need a million periods.
  for (const char* g : {R"svg(<linearGradient id="g" x2="0.000001" spreadMethod="repeat">)svg",
                        R"svg(<radialGradient id="g" r="0.000001" spreadMethod="reflect">)svg"}) {
    const std::string kind = std::string(g).substr(1, std::string(g).find(' ') - 1);
    auto doc = Load(std::string("<defs>") + g + kRedBlue + "</" + kind + "></defs>");
    auto* gradient = dynamic_cast<TSVGCustomGradient*>(doc->FindElement("g"));
    std::unique_ptr<TGradient> paint = gradient->GetGradient(TMatrix::Identity(), TRectF(0, 0, 1000, 1000));
    ASSERT_NE(paint, nullptr);
    EXPECT_GT(paint->Points().Count(), 2) << kind;
    EXPECT_LE(paint->Points().Count(), 65536) << kind;
  }
}

TEST(SVGGradientPoints, RadialBrushReversesForThePlatformAndLoopsFillNothing) {
  auto doc = Load(R"svg(<defs><radialGradient id="r">)svg" + std::string(kRedBlue) +
                  R"svg(</radialGradient><linearGradient id="a" xlink:href="#b"/>
                  <linearGradient id="b" xlink:href="#c"/><linearGradient id="c" xlink:href="#a"/></defs>)svg");
  auto* r = dynamic_cast<TSVGRadialGradient*>(doc->FindElement("r"));
  const auto& points = r->GetBrush(TMatrix::Identity(), TRectF(0, 0, 10, 10))->GetGradient().Points().Items();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].Color, kBlue);
  EXPECT_FLOAT_EQ(points[0].Offset, 0);
  EXPECT_EQ(points[1].Color, kRed);
  EXPECT_FLOAT_EQ(points[1].Offset, 1);
  TGradient loop;
  loop.Points().Add(kRed, 0);
  dynamic_cast<TSVGCustomGradient*>(doc->FindElement("a"))->FillGradientPoints(loop.Points(), 1);
  EXPECT_EQ(loop.Points().Count(), 0);
}

TEST(SVGGradientPoints, StopStyleSetsColourAndFoldsOpacity) {
  auto doc = Load(R"svg(<style>.s { stop-color: blue }</style><defs><linearGradient id="g">
      <stop offset="10%" stop-color="red" stop-opacity="0.5"/>
      <stop class="s" offset="0.6" style="stop-opacity: 0.25"/>
      <stop offset="1" stop-color="none"/></linearGradient></defs>)svg");
  TSVGElement* g = doc->FindElement("g");
  auto stop = [&](int i) { return dynamic_cast<TSVGGradientStop*>(g->GetItem(i)); };
  EXPECT_FLOAT_EQ(stop(0)->GetOffsetValue(), 0.1f);
  EXPECT_EQ(stop(0)->GetStopBrush()->GetColor(), 0x80FF0000u);
  EXPECT_EQ(stop(1)->GetStopBrush()->GetColor(), 0x400000FFu);
  EXPECT_EQ(stop(2)->GetStopBrush()->GetKind(), bkNone);
}

// ---------------------------------------------------------------------------------------------
// Writing and copying

TEST(SVGGradientWriting, CompactDefaultsAndRoundTrip) {
  auto doc = Load(R"svg(<defs><linearGradient id="d"/><linearGradient id="g" x1="0.1" y2="50%" spreadMethod="repeat"
      gradientUnits="userSpaceOnUse" gradientTransform="translate(3,4)" xlink:href="#d">
      <stop offset="0.5" stop-color="#102030" stop-opacity="0.5"/></linearGradient>
      <radialGradient id="r" fx="0.2"/></defs>)svg");
  // The document lists its gradients.
  EXPECT_EQ(doc->GetGradients().size(), 3u);
  doc->SetOptions(doc->GetOptions() + soCompactExport);
  const std::string text = doc->SaveToText();
  // The first gradient written is the one with nothing but defaults.
  const size_t d = text.find("<linearGradient");
  ASSERT_NE(d, std::string::npos);
  const std::string plain = text.substr(d, text.find('>', d) - d);
  for (const char* name : {"x1", "y1", "x2", "y2", "spreadMethod", "gradientUnits", "gradientTransform"})
    EXPECT_EQ(plain.find(name), std::string::npos) << name;
  for (const char* piece : {"spreadMethod=\"repeat\"", "gradientUnits=\"userSpaceOnUse\"", "xlink:href=\"#d\"",
                            "gradientTransform=", "stop-color=\"#102030\"", "stop-opacity=\"0.5\"", "fx=\"0.2\""})
    EXPECT_NE(text.find(piece), std::string::npos) << piece;
  EXPECT_EQ(text.find(" transform="), std::string::npos);
  // Read back, the gradient is the same.
  TSVGDocument again;
  again.LoadFromText(text);
  auto* a = dynamic_cast<TSVGLinearGradient*>(doc->FindElement("g"));
  auto* b = dynamic_cast<TSVGLinearGradient*>(again.FindElement("g"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->GetSpread(), a->GetSpread());
  EXPECT_EQ(b->GetUnits(), a->GetUnits());
  EXPECT_EQ(b->GetReference(), "d");
  EXPECT_TRUE(b->GetMatrix().SameMatrix(a->GetMatrix()));
  EXPECT_FLOAT_EQ(b->GetY2()->GetRaw(), 0.5f);
  EXPECT_TRUE(b->GetY2()->GetIsPercent());
  EXPECT_FLOAT_EQ(b->GetX1()->GetValue(), 0.1f);
}

TEST(SVGGradientWriting, BinaryFormKeepsGeometryThatDiffersFromTheDefaults) {
  // Zero where the default is not zero, and numbers where the default is a percentage.
  auto doc = Load(R"svg(<defs><linearGradient id="l" x2="0" y2="1"><stop offset="0.5" stop-color="red"/>
      </linearGradient><radialGradient id="r" cx="0" cy="0.25" r="30%" fy="0.1" xlink:href="#l"/>
      <pattern id="p" x="0" width="0.5" height="0.5" xlink:href="#q"/></defs>)svg");
  TMemoryStream stream;
  doc->SaveToBinaryStream(stream);
  stream.SetPosition(0);
  TSVGDocument again;
  again.LoadFromBinaryStream(stream);
  EXPECT_EQ(again.SaveToText(), doc->SaveToText());
  auto* r = dynamic_cast<TSVGRadialGradient*>(again.FindElement("r"));
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(r->GetCenterX()->GetValue(), 0);
  EXPECT_FALSE(r->GetCenterX()->GetIsPercent());
  EXPECT_TRUE(r->GetFocalYSpecified());
  EXPECT_FALSE(r->GetFocalXSpecified());
  EXPECT_FLOAT_EQ(dynamic_cast<TSVGLinearGradient*>(again.FindElement("l"))->GetX2()->GetRaw(), 0);
}

TEST(SVGGradientWriting, AssignFromAPlatformGradientAndClone) {
  TSVGDocument doc;
  auto* g = doc.Add<TSVGLinearGradient>();
  TGradient source;
  source.SetStartPosition({0.1f, 0.2f});
  source.SetStopPosition({0.9f, 0.8f});
  source.Points().Add(kRed, 0);
  source.Points().Add(kBlue, 0.7f);
  g->Assign(source);
  ASSERT_EQ(g->GetCount(), 2);
  EXPECT_FLOAT_EQ(g->GetX2()->GetValue(), 0.9f);
  EXPECT_FLOAT_EQ(dynamic_cast<TSVGGradientStop*>(g->GetItem(1))->GetOffsetValue(), 0.7f);
  std::unique_ptr<TSVGElement> copy(g->Clone(&doc));
  auto* c = dynamic_cast<TSVGLinearGradient*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->GetY1()->GetValue(), 0.2f);
  TGradient points;
  c->FillGradientPoints(points.Points(), 1);
  ASSERT_EQ(points.Points().Count(), 2);
  EXPECT_EQ(points.Points()[1].Color, kBlue);
}

}  // namespace
}  // namespace ov
