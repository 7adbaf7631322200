// Filter effects behind the document option soFilters: the filter region and primitive
// subregions, the inputs and named results, colour interpolation, the pixel primitives, the
// error rules (the element is not drawn), the order against clip paths and opacity, and
// reading and writing the elements. Checked by pixels at known points of small drawings.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Base64.h"
#include "platform/graphics/Bitmap.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGFilterFunctions.h"
#include "svg/document/SVGFilterKernels.h"
#include "svg/document/SVGFilters.h"
#include "tests/support/SVGPixels.h"

namespace ov {
namespace {

std::unique_ptr<TSVGDocument> Load(const std::string& Body, bool Filters = true) {
  auto doc = std::make_unique<TSVGDocument>();
  if (Filters) doc->SetOptions(doc->GetOptions() + SVGRecommendationOptions);
  doc->LoadFromText(R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )~"
                    R"~(width="100" height="100" viewBox="0 0 100 100">)~" +
                    Body + "</svg>");
  return doc;
}

TBitmap Render(const std::string& Body, bool Filters = true) {
  auto doc = Load(Body, Filters);
  return testsupport::RenderAtOwnSize(*doc);
}

int Channel(TAlphaColor C, int Shift) { return int((C >> Shift) & 0xFF); }

// The pixel's straight ARGB against the expected one, channel by channel.
::testing::AssertionResult Near(const TBitmap& B, int X, int Y, TAlphaColor Expected, int Tolerance = 4) {
  const TAlphaColor got = B.GetPixel(X, Y);
  // Colour means nothing where the pixel is transparent.
  const bool clear = Channel(Expected, 24) == 0 && Channel(got, 24) <= Tolerance;
  if (!clear)
    for (int shift : {0, 8, 16, 24})
      if (std::abs(Channel(got, shift) - Channel(Expected, shift)) > Tolerance) {
        char text[96];
        std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, expected %08X", X, Y, got, Expected);
        return ::testing::AssertionFailure() << text;
      }
  return ::testing::AssertionSuccess();
}

constexpr TAlphaColor kClear = 0x00000000;
constexpr TAlphaColor kRed = 0xFFFF0000;
constexpr TAlphaColor kBlue = 0xFF0000FF;
constexpr TAlphaColor kGreen = 0xFF008000;

// ---------------------------------------------------------------------------------------------
// The option and the error rules

TEST(Filter, WithTheOptionOffTheElementDrawsAsBefore) {
  const std::string body = R"~(<filter id="f"><feFlood flood-color="#0000FF"/></filter>)~"
                           R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter="url(#f)"/>)~";
  const TBitmap off = Render(body, false);
  EXPECT_TRUE(Near(off, 50, 50, kRed));
  EXPECT_TRUE(Near(off, 16, 16, kClear));
  const TBitmap on = Render(body);
  EXPECT_TRUE(Near(on, 50, 50, kBlue));
  // The default region reaches 10 % of the box beyond it.
  EXPECT_TRUE(Near(on, 16, 16, kBlue));
}

TEST(Filter, AFilterInErrorHidesTheElement) {
  const struct {
    const char* Name;
    const char* Body;
  } cases[] = {
      {"missing reference", R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter="url(#nothing)"/>)~"},
      {"reference to a non-filter", R"~(<linearGradient id="g"/>)~"
                                    R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter="url(#g)"/>)~"},
      {"no primitives", R"~(<filter id="f"/>)~"
                        R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter="url(#f)"/>)~"},
      {"zero-size region", R"~(<filter id="f" width="0"><feOffset/></filter>)~"
                           R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter="url(#f)"/>)~"},
      {"negative filterRes", R"~(<filter id="f" filterRes="-5"><feOffset/></filter>)~"
                             R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter="url(#f)"/>)~"},
      {"bounding-box units without a box", R"~(<filter id="f"><feFlood flood-color="#FF0000"/></filter>)~"
                                           R"~(<g filter="url(#f)"/>)~"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBitmap b = Render(c.Body);
    EXPECT_TRUE(Near(b, 50, 50, kClear));
    EXPECT_TRUE(Near(b, 25, 25, kClear));
  }
  // "none" is no filter at all.
  EXPECT_TRUE(Near(Render(R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter="none"/>)~"), 50, 50,
                   kRed));
}

// ---------------------------------------------------------------------------------------------
// Region and subregions

TEST(Filter, TheRegionClipsWhatThePrimitivesMake) {
  const struct {
    const char* Filter;
    int InX, InY, OutX, OutY;
  } cases[] = {
      // objectBoundingBox fractions of the 40 x 40 box at (30, 30): 26..74 by default.
      {R"~(<filter id="f">)~", 27, 27, 25, 50},
      {R"~(<filter id="f" x="0.25" y="0" width="0.5" height="1">)~", 41, 31, 39, 50},
      {R"~(<filter id="f" x="25%" y="0%" width="50%" height="100%">)~", 41, 31, 39, 50},
      {R"~(<filter id="f" filterUnits="userSpaceOnUse" x="10" y="10" width="20" height="80">)~", 11, 80, 31, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Filter);
    const TBitmap b = Render(std::string(c.Filter) + R"~(<feFlood flood-color="#0000FF"/></filter>)~"
                                                     R"~(<rect x="30" y="30" width="40" height="40" filter="url(#f)"/>)~");
    EXPECT_TRUE(Near(b, c.InX, c.InY, kBlue));
    EXPECT_TRUE(Near(b, c.OutX, c.OutY, kClear));
  }
}

TEST(Filter, TheRegionClipsTheBlur) {
  // A blur that would spread far beyond the default region is cut at its edge (26..74).
  const TBitmap b = Render(R"~(<filter id="f"><feGaussianBlur stdDeviation="6"/></filter>)~"
                           R"~(<rect x="30" y="30" width="40" height="40" fill="#0000FF" filter="url(#f)"/>)~");
  EXPECT_GT(Channel(b.GetPixel(27, 50), 24), 20);
  EXPECT_TRUE(Near(b, 25, 50, kClear));
  EXPECT_TRUE(Near(b, 75, 50, kClear));
  // The middle keeps its colour; the edge of the rectangle is half covered.
  EXPECT_TRUE(Near(b, 50, 50, kBlue, 8));
  EXPECT_NEAR(Channel(b.GetPixel(30, 50), 24), 128, 16);
}

TEST(Filter, PrimitiveSubregions) {
  const struct {
    const char* Name;
    const char* Filter;
    int InX, InY, OutX, OutY;
  } cases[] = {
      {"user space", R"~(<filter id="f"><feFlood flood-color="#0000FF" x="40" y="40" width="10" height="10"/>)~", 45, 45,
       55, 45},
      {"only width given", R"~(<filter id="f"><feFlood flood-color="#0000FF" width="10"/>)~", 27, 70, 37, 50},
      {"bounding-box primitive units",
       R"~(<filter id="f" primitiveUnits="objectBoundingBox"><feFlood flood-color="#0000FF" x="0.5" y="0.5" )~"
       R"~(width="0.25" height="0.25"/>)~",
       55, 55, 45, 55},
      // An offset without a subregion keeps to its input's: the flood's 10 x 10 square moves out
      // of it and leaves nothing.
      {"the inputs' union", R"~(<filter id="f"><feFlood flood-color="#0000FF" x="40" y="40" width="10" height="10"/>)~"
                            R"~(<feOffset dx="20"/>)~",
       0, 0, 65, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBitmap b = Render(std::string(c.Filter) + R"~(</filter>)~"
                                                     R"~(<rect x="30" y="30" width="40" height="40" filter="url(#f)"/>)~");
    if (c.InX || c.InY) {
      EXPECT_TRUE(Near(b, c.InX, c.InY, kBlue));
    }
    EXPECT_TRUE(Near(b, c.OutX, c.OutY, kClear));
  }
}

// Under a rotating or skewing transform the region, the subregions and every length and
// position of the primitives stay in the element's user space: they turn and slant with it.
TEST(Filter, RegionAndLengthsFollowARotatingOrSkewingTransform) {
  const char* userRegion = R"~(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="100" height="100" )~"
                           R"~(color-interpolation-filters="sRGB">)~";
  const struct {
    const char* Name;
    const char* Filter;  // after the filter's start tag
    const char* Shape;   // the filtered element's attributes
    int InX, InY;        // where the result shows (kBlue)
    int OutX, OutY;      // where it does not
  } cases[] = {
      // rotate(90 50 50) maps user (x, y) to (100 - y, x): dx moves the square down the page.
      {"offset along the user x axis", R"~(<feOffset dx="20"/>)~",
       R"~(x="20" y="40" width="20" height="20" transform="rotate(90 50 50)")~", 50, 50, 50, 30},
      // skewX(45) maps (x, y) to (x + y, y): dy moves the square down and to the right.
      {"offset along the user y axis", R"~(<feOffset dy="10"/>)~",
       R"~(x="20" y="20" width="20" height="20" transform="skewX(45)")~", 65, 35, 55, 25},
      // The 40 x 40 subregion turns by 45 degrees: a diamond, not its bounding box.
      {"subregion is a user-space rectangle",
       R"~(<feFlood flood-color="#0000FF" x="30" y="30" width="40" height="40"/>)~",
       R"~(x="30" y="30" width="40" height="40" transform="rotate(45 50 50)")~", 50, 24, 24, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBitmap b = Render(std::string(userRegion) + c.Filter + "</filter><rect " + c.Shape +
                             R"~( fill="#0000FF" filter="url(#f)"/>)~");
    EXPECT_TRUE(Near(b, c.InX, c.InY, kBlue));
    EXPECT_TRUE(Near(b, c.OutX, c.OutY, kClear));
  }
  // The default region (bounding-box units) is the box grown by a tenth, turned with it: the
  // corner of the turned square's device bounds stays clear.
  const TBitmap flood = Render(R"~(<filter id="f"><feFlood flood-color="#0000FF"/></filter>)~"
                               R"~(<rect x="30" y="30" width="40" height="40" transform="rotate(45 50 50)" )~"
                               R"~(filter="url(#f)"/>)~");
  EXPECT_TRUE(Near(flood, 50, 22, kBlue));
  EXPECT_TRUE(Near(flood, 24, 24, kClear));
  // A blur along the user x axis only spreads down the page under rotate(90): the edges across
  // user x (device top and bottom) soften, those across user y (device left and right) stay sharp.
  const TBitmap blur = Render(std::string(userRegion) + R"~(<feGaussianBlur stdDeviation="4 0"/></filter>)~"
                              R"~(<rect x="30" y="30" width="40" height="40" fill="#0000FF" )~"
                              R"~(transform="rotate(90 50 50)" filter="url(#f)"/>)~");
  EXPECT_NEAR(Channel(blur.GetPixel(50, 30), 24), 128, 24);
  EXPECT_GT(Channel(blur.GetPixel(50, 27), 24), 40);
  EXPECT_TRUE(Near(blur, 31, 50, kBlue));
  EXPECT_TRUE(Near(blur, 28, 50, kClear));
  // A point light's position is a user-space point: at user (30, 50), device (50, 30) under the
  // rotation, the flat surface right below it is lit fully; 28 units away (z = 10) a third.
  const TBitmap lit = Render(std::string(userRegion) +
                             R"~(<feDiffuseLighting lighting-color="#FFFFFF"><fePointLight x="30" y="50" z="10"/>)~"
                             R"~(</feDiffuseLighting></filter><rect x="10" y="10" width="80" height="80" )~"
                             R"~(transform="rotate(90 50 50)" filter="url(#f)"/>)~");
  EXPECT_GT(Channel(lit.GetPixel(50, 30), 16), 240);
  EXPECT_NEAR(Channel(lit.GetPixel(30, 50), 16), 85, 20);
}

// ---------------------------------------------------------------------------------------------
// Inputs, results, colour spaces

TEST(Filter, FilterResSetsTheImageResolution) {
  const std::string tail = R"~(><feOffset/></filter><rect width="50" height="100" fill="#FF0000" filter="url(#f)"/>)~";
  const std::string head = R"~(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="100" height="100")~";
  const TBitmap sharp = Render(head + tail);
  EXPECT_TRUE(Near(sharp, 48, 50, kRed));
  EXPECT_TRUE(Near(sharp, 52, 50, kClear));
  // Two filter pixels across: the edge is spread over the drawing when drawn back.
  const TBitmap coarse = Render(head + R"~( filterRes="2")~" + tail);
  EXPECT_GT(Channel(coarse.GetPixel(52, 50), 24), 40);
  EXPECT_LT(Channel(coarse.GetPixel(48, 50), 24), 230);
  EXPECT_TRUE(Near(coarse, 5, 50, kRed, 8));
}

TEST(Filter, OffsetMovesByDxUnderAScaledTransform) {
  const TBitmap b = Render(R"~(<filter id="f" x="0" y="0" width="2" height="1"><feOffset dx="10"/></filter>)~"
                           R"~(<g transform="scale(2)"><rect x="10" y="10" width="10" height="10" fill="#FF0000" )~"
                           R"~(filter="url(#f)"/></g>)~");
  // 10 user units are 20 pixels: the square's 20..40 lands on 40..60.
  EXPECT_TRUE(Near(b, 41, 30, kRed));
  EXPECT_TRUE(Near(b, 58, 30, kRed));
  EXPECT_TRUE(Near(b, 38, 30, kClear));
  EXPECT_TRUE(Near(b, 62, 30, kClear));
}

TEST(Filter, OffsetMovesByWholePixels) {
  // 2.5 pixels: the copy lands 2 pixels on, with edges as sharp as the input's.
  const TBitmap b = Render(R"~(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="100" height="100">)~"
                           R"~(<feOffset dx="2.5" dy="-2.5"/></filter>)~"
                           R"~(<rect x="20" y="20" width="20" height="20" fill="#FF0000" filter="url(#f)"/>)~");
  EXPECT_TRUE(Near(b, 22, 30, kRed));
  EXPECT_TRUE(Near(b, 21, 30, kClear));
  EXPECT_TRUE(Near(b, 41, 30, kRed));
  EXPECT_TRUE(Near(b, 42, 30, kClear));
  EXPECT_TRUE(Near(b, 30, 17, kRed));
  EXPECT_TRUE(Near(b, 30, 16, kClear));
}

TEST(Filter, SourceAlphaIsTheShapeInBlack) {
  const TBitmap b = Render(R"~(<filter id="f"><feOffset in="SourceAlpha"/></filter>)~"
                           R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" fill-opacity="0.5" )~"
                           R"~(filter="url(#f)"/>)~");
  EXPECT_TRUE(Near(b, 50, 50, 0x80000000));
}

TEST(Filter, FillAndStrokePaintCoverTheRegion) {
  // Under scale(2): the region is the whole drawing, the gradient runs across it.
  const std::string region = R"~(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="50" height="50">)~";
  const struct {
    const char* Name;
    const char* Input;
    const char* Paint;
    int X;
    TAlphaColor Expected;
  } cases[] = {
      {"fill with its opacity", "FillPaint", R"~(fill="#0000FF" fill-opacity="0.5")~", 5, 0x800000FF},
      {"stroke", "StrokePaint", R"~(stroke="#00FF00")~", 95, 0xFF00FF00},
      {"no stroke", "StrokePaint", R"~(fill="#0000FF")~", 5, kClear},
      {"user-space gradient, start", "FillPaint", R"~(fill="url(#g)")~", 2, kRed},
      {"user-space gradient, end", "FillPaint", R"~(fill="url(#g)")~", 97, kBlue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBitmap b = Render(std::string(R"~(<linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" x2="50">)~"
                                         R"~(<stop offset="0" stop-color="#FF0000"/><stop offset="1" stop-color="#0000FF"/>)~"
                                         R"~(</linearGradient>)~") +
                             region + "<feOffset in=\"" + c.Input +
                             R"~("/></filter><g transform="scale(2)"><rect x="20" y="20" width="10" )~" +
                             "height=\"10\" " + c.Paint + R"~( filter="url(#f)"/></g>)~");
    EXPECT_TRUE(Near(b, c.X, 50, c.Expected, 8));
  }
}

TEST(Filter, TheBackgroundIsTransparent) {
  const TBitmap b = Render(R"~(<rect width="100" height="100" fill="#00FF00"/>)~"
                           R"~(<filter id="f"><feMerge><feMergeNode in="BackgroundImage"/></feMerge></filter>)~"
                           R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter="url(#f)"/>)~");
  EXPECT_TRUE(Near(b, 50, 50, 0xFF00FF00));
}

TEST(Filter, ColourInterpolationGivesTheMidValueOfItsSpace) {
  // Halving white: 0.5 in linearRGB is 188 in sRGB; in sRGB it stays 128.
  const struct {
    const char* Attribute;
    int Expected;
  } cases[] = {{"", 188}, {R"~( color-interpolation-filters="linearRGB")~", 188},
               {R"~( color-interpolation-filters="sRGB")~", 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Attribute);
    const TBitmap b = Render(std::string(R"~(<filter id="f")~") + c.Attribute +
                             R"~(><feComponentTransfer><feFuncR type="linear" slope="0.5"/></feComponentTransfer>)~"
                             R"~(</filter><rect x="20" y="20" width="60" height="60" fill="#FFFFFF" filter="url(#f)"/>)~");
    EXPECT_NEAR(Channel(b.GetPixel(50, 50), 16), c.Expected, 3);
    EXPECT_EQ(Channel(b.GetPixel(50, 50), 8), 255);
  }
  // The property inherits from the filter into its primitives, and the primitive's own wins.
  const TBitmap own = Render(R"~(<filter id="f" color-interpolation-filters="sRGB"><feComponentTransfer )~"
                             R"~(color-interpolation-filters="linearRGB"><feFuncR type="linear" slope="0.5"/>)~"
                             R"~(</feComponentTransfer></filter>)~"
                             R"~(<rect x="20" y="20" width="60" height="60" fill="#FFFFFF" filter="url(#f)"/>)~");
  EXPECT_NEAR(Channel(own.GetPixel(50, 50), 16), 188, 3);
}

TEST(Filter, NamedResultsAndMissingReferences) {
  const struct {
    const char* Name;
    const char* Primitives;
    TAlphaColor Expected;
  } cases[] = {
      {"named result", R"~(<feFlood flood-color="#0000FF" result="a"/><feFlood flood-color="#FF0000"/>)~"
                       R"~(<feOffset in="a"/>)~",
       kBlue},
      {"unknown name takes the previous result", R"~(<feFlood flood-color="#0000FF" result="a"/>)~"
                                                 R"~(<feFlood flood-color="#FF0000"/><feOffset in="b"/>)~",
       kRed},
      {"unknown name on the first takes the source", R"~(<feOffset in="b"/>)~", kGreen},
      {"a later result replaces the name", R"~(<feFlood flood-color="#0000FF" result="a"/>)~"
                                           R"~(<feFlood flood-color="#FF0000" result="a"/><feOffset in="SourceGraphic"/>)~"
                                           R"~(<feOffset in="a"/>)~",
       kRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBitmap b = Render(std::string(R"~(<filter id="f">)~") + c.Primitives +
                             R"~(</filter><rect x="20" y="20" width="60" height="60" fill="#008000" filter="url(#f)"/>)~");
    EXPECT_TRUE(Near(b, 50, 50, c.Expected));
  }
}

TEST(Filter, HrefTakesAttributesAndPrimitivesOfTheReferencedFilter) {
  const TBitmap b = Render(R"~(<filter id="a" filterUnits="userSpaceOnUse" x="0" y="0" width="40" height="100">)~"
                           R"~(<feFlood flood-color="#0000FF"/></filter>)~"
                           R"~(<filter id="b" xlink:href="#a" width="60"/>)~"
                           R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter="url(#b)"/>)~");
  // The region is a's but 60 wide, the primitives a's.
  EXPECT_TRUE(Near(b, 55, 50, kBlue));
  EXPECT_TRUE(Near(b, 5, 5, kBlue));
  EXPECT_TRUE(Near(b, 65, 50, kClear));
  // A filter with primitives of its own keeps them.
  const TBitmap own = Render(R"~(<filter id="a"><feFlood flood-color="#0000FF"/></filter>)~"
                             R"~(<filter id="b" xlink:href="#a"><feOffset/></filter>)~"
                             R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter="url(#b)"/>)~");
  EXPECT_TRUE(Near(own, 50, 50, kRed));
  // A loop of references ends.
  const TBitmap loop = Render(R"~(<filter id="a" xlink:href="#b"/><filter id="b" xlink:href="#a"/>)~"
                              R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter="url(#a)"/>)~");
  EXPECT_TRUE(Near(loop, 50, 50, kClear));
}

// ---------------------------------------------------------------------------------------------
// Primitives

TEST(Filter, BlendModes) {
  // in is a 50 % grey over in2, a colour; both opaque, in sRGB.
  const struct {
    const char* Mode;
    TAlphaColor Expected;
  } cases[] = {
      {"normal", 0xFF808080}, {"multiply", 0xFF402040}, {"screen", 0xFFC0A0C0},
      {"darken", 0xFF804080}, {"lighten", 0xFF808080}, {"unknown", 0xFF808080},
      // More of CSS Compositing's modes, separable and not.
      {"difference", 0xFF004000}, {"color-dodge", 0xFFFF80FF}, {"hue", 0xFF5A5A5A},
      {"luminosity", 0xFFA666A6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    const TBitmap b = Render(std::string(R"~(<filter id="f" color-interpolation-filters="sRGB">)~"
                                         R"~(<feFlood flood-color="#804080" result="back"/>)~"
                                         R"~(<feFlood flood-color="#808080"/><feBlend in2="back" mode=")~") +
                             c.Mode + R"~("/></filter><rect x="20" y="20" width="60" height="60" filter="url(#f)"/>)~");
    EXPECT_TRUE(Near(b, 50, 50, c.Expected, 3));
  }
  // A half-transparent layer: where only one of the two is, it shows as it is.
  const TBitmap half = Render(R"~(<filter id="f" color-interpolation-filters="sRGB" filterUnits="userSpaceOnUse" )~"
                              R"~(x="0" y="0" width="100" height="100">)~"
                              R"~(<feFlood flood-color="#0000FF" width="50" result="back"/>)~"
                              R"~(<feFlood flood-color="#FF0000" flood-opacity="0.5"/>)~"
                              R"~(<feBlend in2="back" mode="multiply"/></filter>)~"
                              R"~(<rect x="20" y="20" width="60" height="60" filter="url(#f)"/>)~");
  EXPECT_TRUE(Near(half, 25, 50, 0xFF000080, 3));  // half blue, plus red × blue = 0
  EXPECT_TRUE(Near(half, 75, 50, 0x80FF0000, 3));
}

TEST(Filter, CompositeOperators) {
  // in: red over the left half; in2: blue over the top half; both opaque.
  const std::string in = R"~(<feFlood flood-color="#0000FF" y="0" height="50" result="b"/>)~"
                         R"~(<feFlood flood-color="#FF0000" x="0" width="50"/>)~";
  const struct {
    const char* Operator;
    TAlphaColor TopLeft, TopRight, BottomLeft;
  } cases[] = {
      {R"~(operator="over")~", kRed, kBlue, kRed},
      {R"~(operator="in")~", kRed, kClear, kClear},
      {R"~(operator="out")~", kClear, kClear, kRed},
      {R"~(operator="atop")~", kRed, kBlue, kClear},
      {R"~(operator="xor")~", kClear, kBlue, kRed},
      // k2·in + k3·in2, clamped.
      {R"~(operator="arithmetic" k2="1" k3="1")~", 0xFFFF00FF, kBlue, kRed},
      {R"~(operator="arithmetic" k2="0.5")~", 0x80FF0000, kClear, 0x80FF0000},
      {R"~(operator="arithmetic" k4="1")~", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Operator);
    const TBitmap b =
        Render(std::string(R"~(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="100" height="100" )~"
                           R"~(color-interpolation-filters="sRGB">)~") +
               in + "<feComposite in2=\"b\" " + c.Operator +
               R"~(/></filter><rect x="20" y="20" width="60" height="60" filter="url(#f)"/>)~");
    EXPECT_TRUE(Near(b, 25, 25, c.TopLeft, 3));
    EXPECT_TRUE(Near(b, 75, 25, c.TopRight, 3));
    EXPECT_TRUE(Near(b, 25, 75, c.BottomLeft, 3));
  }
}

TEST(Filter, ColorMatrixTypes) {
  const struct {
    const char* Attributes;
    TAlphaColor Expected;
  } cases[] = {
      {R"~(type="matrix" values="0 0 1 0 0  0 1 0 0 0  1 0 0 0 0  0 0 0 1 0")~", 0xFF2040C0},
      {R"~(type="matrix" values="0 0 1 0 0")~", 0xFFC04020},  // not twenty values: identity
      {R"~(type="saturate" values="0")~", 0xFF595959},
      {R"~(type="saturate" values="1")~", 0xFFC04020},
      {R"~(type="luminanceToAlpha")~", 0x59000000},
      {R"~(type="hueRotate" values="0")~", 0xFFC04020},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Attributes);
    const TBitmap b = Render(std::string(R"~(<filter id="f" color-interpolation-filters="sRGB"><feColorMatrix )~") +
                             c.Attributes +
                             R"~(/></filter><rect x="20" y="20" width="60" height="60" fill="#C04020" )~"
                             R"~(filter="url(#f)"/>)~");
    // 0x59: about 0.21·0.753 + 0.72·0.251 + 0.07·0.125 of full scale.
    EXPECT_TRUE(Near(b, 50, 50, c.Expected, 3));
  }
}

TEST(Filter, ComponentTransferFunctions) {
  const struct {
    const char* Function;
    int Expected;  // red of #804000 after the function
  } cases[] = {
      {R"~(type="identity")~", 128},
      {R"~(type="table" tableValues="1 0")~", 127},
      {R"~(type="table" tableValues="0 0.5 1")~", 128},
      {R"~(type="discrete" tableValues="0.2 0.8")~", 204},
      {R"~(type="linear" slope="2" intercept="-0.8")~", 52},
      {R"~(type="gamma" amplitude="1" exponent="2" offset="0")~", 64},
      {R"~(type="table")~", 128},  // no values: identity
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Function);
    const TBitmap b = Render(std::string(R"~(<filter id="f" color-interpolation-filters="sRGB">)~"
                                         R"~(<feComponentTransfer><feFuncR )~") +
                             c.Function +
                             R"~(/></feComponentTransfer></filter>)~"
                             R"~(<rect x="20" y="20" width="60" height="60" fill="#804000" filter="url(#f)"/>)~");
    EXPECT_NEAR(Channel(b.GetPixel(50, 50), 16), c.Expected, 2);
    EXPECT_EQ(Channel(b.GetPixel(50, 50), 8), 0x40);
  }
}

TEST(Filter, TileRepeatsTheInputSubregion) {
  const TBitmap b = Render(R"~(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="100" height="100">)~"
                           R"~(<feFlood flood-color="#0000FF" x="0" y="0" width="10" height="10"/>)~"
                           R"~(<feOffset dx="5" x="0" y="0" width="20" height="10"/>)~"
                           R"~(<feTile x="0" y="0" width="100" height="100"/></filter>)~"
                           R"~(<rect x="20" y="20" width="60" height="60" filter="url(#f)"/>)~");
  // The tile is 20 x 10: clear for 0..5, blue for 5..15, clear for 15..20.
  for (int x : {7, 27, 47, 87}) EXPECT_TRUE(Near(b, x, 55, kBlue)) << x;
  for (int x : {2, 17, 22, 97}) EXPECT_TRUE(Near(b, x, 55, kClear)) << x;
  // Without a subregion of its own the tile fills the filter region, not its input's.
  const TBitmap whole = Render(R"~(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="100" height="100">)~"
                               R"~(<feFlood flood-color="#0000FF" x="0" y="0" width="10" height="10"/>)~"
                               R"~(<feOffset dx="5"/><feTile/></filter>)~"
                               R"~(<rect x="20" y="20" width="60" height="60" filter="url(#f)"/>)~");
  // The offset keeps to the flood's 10 x 10 (5..10 blue), which the tile repeats.
  for (int x : {7, 27, 87}) EXPECT_TRUE(Near(whole, x, 55, kBlue)) << x;
  for (int x : {2, 22, 82}) EXPECT_TRUE(Near(whole, x, 55, kClear)) << x;
}

TEST(Filter, TilesKeepTheirPeriodWhenItIsNotWholePixels) {
  // 10 user units are 12.5 pixels under scale(1.25): tile 7 still starts at 70 (87.5 pixels).
  const TBitmap b = Render(R"~(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="80" height="80">)~"
                           R"~(<feFlood flood-color="#0000FF" x="0" y="0" width="5" height="5"/>)~"
                           R"~(<feOffset x="0" y="0" width="10" height="10"/><feTile/></filter>)~"
                           R"~(<g transform="scale(1.25)"><rect width="80" height="80" filter="url(#f)"/></g>)~");
  for (int x : {2, 15, 90, 92}) EXPECT_TRUE(Near(b, x, 2, kBlue)) << x;
  for (int x : {8, 21, 96, 98}) EXPECT_TRUE(Near(b, x, 2, kClear)) << x;
  // And down the page alike.
  EXPECT_TRUE(Near(b, 2, 91, kBlue));
  EXPECT_TRUE(Near(b, 2, 97, kClear));
}

TEST(Filter, ImageShowsAnElementAtTheSubregionCorner) {
  const TBitmap b = Render(R"~(<defs><rect id="r" width="10" height="10" fill="#0000FF"/></defs>)~"
                           R"~(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="100" height="100">)~"
                           R"~(<feImage xlink:href="#r" x="40" y="50"/></filter>)~"
                           R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter="url(#f)"/>)~");
  EXPECT_TRUE(Near(b, 45, 55, kBlue));
  EXPECT_TRUE(Near(b, 35, 55, kClear));
  EXPECT_TRUE(Near(b, 5, 5, kClear));
}

TEST(Filter, ImagePlacesAPictureIntoTheSubregion) {
  // A 2 x 1 picture, green then blue, stretched (none) or fitted (the default, xMidYMid meet).
  TBitmap picture(2, 1);
  picture.SetPixel(0, 0, 0xFF00FF00);
  picture.SetPixel(1, 0, kBlue);
  const std::string uri = "data:image/png;base64," + Base64Encode(picture.SaveToPNGBytes());
  const std::string head = R"~(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="100" height="100">)~"
                           R"~(<feImage x="20" y="20" width="60" height="60" xlink:href=")~" + uri + "\" ";
  const std::string tail = R"~(/></filter><rect x="40" y="40" width="20" height="20" filter="url(#f)"/>)~";
  const TBitmap stretched = Render(head + R"~(preserveAspectRatio="none")~" + tail);
  EXPECT_TRUE(Near(stretched, 25, 25, 0xFF00FF00, 8));
  EXPECT_TRUE(Near(stretched, 75, 75, kBlue, 8));
  EXPECT_TRUE(Near(stretched, 15, 50, kClear));
  const TBitmap fitted = Render(head + tail);
  // 60 x 30 in the middle of the 60 x 60 subregion.
  EXPECT_TRUE(Near(fitted, 25, 50, 0xFF00FF00, 8));
  EXPECT_TRUE(Near(fitted, 75, 50, kBlue, 8));
  EXPECT_TRUE(Near(fitted, 50, 30, kClear));
}

TEST(Filter, ImageFilesFollowTheImageElementsRules) {
  // A file outside the document's folder needs soAllowLocalFiles, as for the image element.
  const std::string pic = std::filesystem::canonical(std::string(OV_TEST_DATA_DIR) + "/image/pic.png").string();
  const std::string body = R"~(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="100" height="100">)~"
                           R"~(<feImage preserveAspectRatio="none" xlink:href=")~" +
                           pic + R"~("/></filter><rect x="20" y="20" width="60" height="60" filter="url(#f)"/>)~";
  for (bool allow : {false, true}) {
    SCOPED_TRACE(allow);
    auto doc = std::make_unique<TSVGDocument>();
    doc->SetOptions(doc->GetOptions() + SVGRecommendationOptions + (allow ? TSVGOptions{soAllowLocalFiles} : TSVGOptions{}));
    doc->LoadFromText(R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )~"
                      R"~(width="100" height="100">)~" + body + "</svg>");
    const TBitmap b = testsupport::RenderAtOwnSize(*doc);
    EXPECT_TRUE(Near(b, 10, 50, allow ? kRed : kClear, 8));
    EXPECT_TRUE(Near(b, 90, 50, allow ? kBlue : kClear, 8));
  }
}

TEST(Filter, AnImageOfTheFilteredElementLeavesTheFilterOut) {
  for (const char* body : {R"~(<filter id="f"><feImage xlink:href="#r"/></filter>)~"
                           R"~(<rect id="r" x="20" y="20" width="60" height="60" fill="#FF0000" filter="url(#f)"/>)~",
                           R"~(<filter id="f"><feImage xlink:href="#g"/></filter><g id="g">)~"
                           R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter="url(#f)"/></g>)~"}) {
    SCOPED_TRACE(body);
    const TBitmap b = Render(body);
    EXPECT_TRUE(Near(b, 21, 21, kRed));
    EXPECT_TRUE(Near(b, 79, 79, kRed));
    EXPECT_TRUE(Near(b, 82, 50, kClear));
  }
}

TEST(Filter, DrawingTellsTheDocumentOfNoChange) {
  // Filtering draws the content again under other matrices and may load a picture; none of it
  // is a change of the document (which would also defeat its render cache).
  auto doc = Load(R"~(<defs><rect id="r" width="10" height="10" fill="#0000FF"/></defs>)~"
                  R"~(<linearGradient id="g"><stop offset="0" stop-color="#FF0000"/><stop offset="1"/></linearGradient>)~"
                  R"~(<filter id="f"><feGaussianBlur stdDeviation="2"/><feImage xlink:href="#r"/>)~"
                  R"~(<feImage xlink:href="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="/>)~"
                  R"~(<feMerge><feMergeNode in="SourceGraphic"/></feMerge></filter>)~"
                  R"~(<rect x="20" y="20" width="60" height="60" fill="url(#g)" filter="url(#f)"/>)~");
  int changes = 0;
  doc->OnChange = [&](TObject*) { ++changes; };
  TBitmap first = testsupport::RenderAtOwnSize(*doc);
  TBitmap second = testsupport::RenderAtOwnSize(*doc);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(doc->HasCachedDrawing());
  EXPECT_TRUE(first.SamePixels(second));
  EXPECT_GT(Channel(first.GetPixel(50, 50), 16), 40);
}

TEST(Filter, FloodColourAndOpacity) {
  const TBitmap b = Render(R"~(<filter id="f"><feFlood flood-color="#0000FF" flood-opacity="0.5"/></filter>)~"
                           R"~(<rect x="20" y="20" width="60" height="60" filter="url(#f)"/>)~");
  EXPECT_TRUE(Near(b, 50, 50, 0x800000FF));
  const TBitmap current = Render(R"~(<filter id="f" color="#00FF00"><feFlood flood-color="currentColor"/></filter>)~"
                                 R"~(<rect x="20" y="20" width="60" height="60" filter="url(#f)"/>)~");
  EXPECT_TRUE(Near(current, 50, 50, 0xFF00FF00));
}

TEST(Filter, AppliesBeforeClipPathMaskAndOpacity) {
  // The flood fills the whole region, then the clip cuts it and the opacity fades it.
  const TBitmap b = Render(R"~(<clipPath id="c"><rect x="40" y="40" width="20" height="20"/></clipPath>)~"
                           R"~(<filter id="f"><feFlood flood-color="#0000FF"/></filter>)~"
                           R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter="url(#f)" )~"
                           R"~(clip-path="url(#c)" opacity="0.5"/>)~");
  EXPECT_TRUE(Near(b, 50, 50, 0x800000FF));
  EXPECT_TRUE(Near(b, 30, 30, kClear));
  // And before the mask.
  const TBitmap masked = Render(R"~(<mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100">)~"
                                R"~(<rect x="40" y="40" width="20" height="20" fill="#FFFFFF"/></mask>)~"
                                R"~(<filter id="f"><feFlood flood-color="#0000FF"/></filter>)~"
                                R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter="url(#f)" )~"
                                R"~(mask="url(#m)"/>)~");
  EXPECT_TRUE(Near(masked, 50, 50, kBlue));
  EXPECT_TRUE(Near(masked, 30, 30, kClear));
  EXPECT_TRUE(Near(masked, 17, 50, kClear));
  // The opacity applies once, to the result, also without group compositing.
  auto doc = Load(R"~(<filter id="f"><feOffset/></filter><g opacity="0.5" filter="url(#f)">)~"
                  R"~(<rect x="20" y="20" width="40" height="40" fill="#FF0000"/>)~"
                  R"~(<rect x="40" y="40" width="40" height="40" fill="#0000FF"/></g>)~");
  doc->SetOptions(SVGDefaultOptions + soFilters);
  const TBitmap g = testsupport::RenderAtOwnSize(*doc);
  EXPECT_TRUE(Near(g, 50, 50, 0x800000FF));
}

TEST(Filter, BeyondTheBudgetTheFilterRunsAtALowerResolution) {
  // A region far beyond the pixel budget on the device, and a chain of primitives far beyond
  // the work budget: both still give their result.
  const TBitmap huge = Render(R"~(<filter id="f"><feFlood flood-color="#0000FF"/></filter>)~"
                              R"~(<g transform="translate(-50000 -50000) scale(1000)">)~"
                              R"~(<rect x="50" y="50" width="1" height="1" filter="url(#f)"/></g>)~");
  EXPECT_TRUE(Near(huge, 50, 50, kBlue));
  std::string chain = R"~(<filter id="f"><feFlood flood-color="#0000FF" result="a"/>)~";
  for (int i = 0; i < 3000; ++i) chain += R"~(<feOffset in="a" result="a"/>)~";
  const TBitmap longChain = Render(chain + R"~(</filter><g transform="scale(10)"><rect x="2" y="2" width="6" )~"
                                           R"~(height="6" filter="url(#f)"/></g>)~");
  EXPECT_TRUE(Near(longChain, 50, 50, kBlue, 8));
  EXPECT_TRUE(Near(longChain, 16, 16, kBlue, 8));
  EXPECT_TRUE(Near(longChain, 5, 50, kClear));
}

// ---------------------------------------------------------------------------------------------
// Attributes of the primitives the pixel kernels run

TEST(Filter, MorphologyRadiusInUserUnits) {
  const struct {
    const char* Attributes;
    int InX, OutX;
  } cases[] = {
      // Under scale(2) the square covers 20..40 pixels; 5 user units are 10 pixels.
      {R"~(operator="dilate" radius="5")~", 12, 7},
      {R"~(operator="erode" radius="2")~", 26, 22},
      {R"~(radius="2")~", 26, 22},  // erode by default
      {R"~(radius="0")~", 21, 18},   // no radius: the input
      {R"~(radius="-5")~", 21, 18},  // a negative one: the input too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Attributes);
    const TBitmap b = Render(std::string(R"~(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="50" )~"
                                         R"~(height="50"><feMorphology )~") +
                             c.Attributes +
                             R"~(/></filter><g transform="scale(2)"><rect x="10" y="10" width="10" height="10" )~"
                             R"~(fill="#0000FF" filter="url(#f)"/></g>)~");
    EXPECT_TRUE(Near(b, c.InX, 30, kBlue));
    EXPECT_TRUE(Near(b, c.OutX, 30, kClear));
  }
}

TEST(Filter, ConvolveMatrixParameters) {
  const struct {
    const char* Attributes;
    bool Drawn;
  } cases[] = {
      {R"~(kernelMatrix="0 0 0 0 1 0 0 0 0")~", true},
      {R"~(order="1" kernelMatrix="1")~", true},
      {R"~(order="3 1" kernelMatrix="0 1 0" targetX="1")~", true},
      {R"~(kernelMatrix="0 0 0 0 1 0 0 0")~", false},  // not order × order values
      {R"~(order="0" kernelMatrix="1")~", false},
      {R"~(order="1.5" kernelMatrix="1")~", false},
      {R"~(kernelMatrix="0 0 0 0 1 0 0 0 0" targetX="3")~", false},
      {R"~(order="40" kernelMatrix="1")~", false},  // far too large: refused
      {"", false},                                  // no kernel
      {R"~(kernelMatrix="0 0 0 0 1 0 0 0 0" divisor="0")~", false},
      {R"~(kernelMatrix="0 0 0 0 2 0 0 0 0" divisor="2")~", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Attributes);
    const TBitmap b = Render(std::string(R"~(<filter id="f"><feConvolveMatrix )~") + c.Attributes +
                             R"~(/></filter><rect x="20" y="20" width="60" height="60" fill="#0000FF" )~"
                             R"~(filter="url(#f)"/>)~");
    EXPECT_TRUE(Near(b, 50, 50, c.Drawn ? kBlue : kClear));
  }
}

TEST(Filter, StitchedTurbulenceTilesItsUserSpaceSubregion) {
  // The 20 x 20 subregion at (10, 10), 40 x 40 pixels under scale(2), repeated by feTile. With
  // stitching the noise runs on across each seam as smoothly as between any two columns (column
  // X + 1 is close to the line through columns X - 1 and X); without, it jumps.
  auto kink = [](const char* Stitch, int X) {
    const TBitmap b = Render(std::string(R"~(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="50" )~"
                                         R"~(height="50"><feTurbulence baseFrequency="0.1" type="fractalNoise" )~") +
                             Stitch + R"~( x="10" y="10" width="20" height="20"/><feTile/></filter>)~"
                                      R"~(<g transform="scale(2)"><rect width="50" height="50" filter="url(#f)"/></g>)~");
    int total = 0;
    for (int y = 20; y < 60; ++y) {
      auto a = [&](int x) { return Channel(b.GetPixel(x, y), 24); };
      total += std::abs(a(X + 1) - (2 * a(X) - a(X - 1)));
    }
    return total;
  };
  const int inside = kink(R"~(stitchTiles="stitch")~", 40);
  const int stitched = kink(R"~(stitchTiles="stitch")~", 59);
  const int plain = kink(R"~(stitchTiles="noStitch")~", 59);
  EXPECT_LT(stitched, 3 * inside + 40) << inside;
  EXPECT_GT(plain, 3 * stitched) << inside;
}

TEST(Filter, TurbulenceColoursAreInTheWorkingSpace) {
  // At frequency 0 the noise is 0 everywhere: fractal noise gives 0.5 in every channel, which
  // is 188 when it stands for linearRGB and 128 in sRGB.
  const struct {
    const char* Space;
    int Red;
  } cases[] = {{"linearRGB", 188}, {"sRGB", 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Space);
    const TBitmap b = Render(std::string(R"~(<filter id="f" color-interpolation-filters=")~") + c.Space +
                             R"~("><feTurbulence type="fractalNoise" baseFrequency="0"/></filter>)~"
                             R"~(<rect x="20" y="20" width="60" height="60" filter="url(#f)"/>)~");
    EXPECT_NEAR(Channel(b.GetPixel(50, 50), 24), 128, 2);
    EXPECT_NEAR(Channel(b.GetPixel(50, 50), 16), c.Red, 3);
  }
  // A negative frequency is in error: nothing.
  const TBitmap bad = Render(R"~(<filter id="f"><feTurbulence baseFrequency="-0.1"/></filter>)~"
                             R"~(<rect x="20" y="20" width="60" height="60" filter="url(#f)"/>)~");
  EXPECT_TRUE(Near(bad, 50, 50, kClear));
}

TEST(Filter, DisplacementMapScaleAndChannel) {
  // The map's red is 1 everywhere: x moves by scale · 0.5 (10 units), y (alpha, also 1) too.
  const std::string map = R"~(<feFlood flood-color="#FF0000" result="m"/>)~";
  const struct {
    const char* Attributes;
    int InX, InY;
  } cases[] = {
      {R"~(scale="0")~", 45, 45},
      {R"~(scale="20" xChannelSelector="R" yChannelSelector="B")~", 35, 55},
      {R"~(scale="20" xChannelSelector="R")~", 35, 35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Attributes);
    const TBitmap b = Render(R"~(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="100" height="100">)~" +
                             map + R"~(<feDisplacementMap in="SourceGraphic" in2="m" )~" + c.Attributes +
                             R"~(/></filter><rect x="40" y="40" width="20" height="20" fill="#0000FF" )~"
                             R"~(filter="url(#f)"/>)~");
    EXPECT_TRUE(Near(b, c.InX, c.InY, kBlue));
  }
}

TEST(Filter, LightingOnAFlatSurface) {
  // Light from straight above a flat opaque surface: N·L = N·H = 1, so the result is the
  // constant times lighting-color (sRGB here).
  const struct {
    const char* Primitive;
    TAlphaColor Expected;
  } cases[] = {
      {R"~(<feDiffuseLighting lighting-color="#FF0000"><feDistantLight elevation="90"/></feDiffuseLighting>)~", kRed},
      {R"~(<feDiffuseLighting lighting-color="#FF0000" diffuseConstant="0.5"><feDistantLight elevation="90"/>)~"
       R"~(</feDiffuseLighting>)~",
       0xFF800000},
      {R"~(<feSpecularLighting lighting-color="#0000FF"><feDistantLight elevation="90"/></feSpecularLighting>)~", kBlue},
      {R"~(<feDiffuseLighting lighting-color="rgba(255, 0, 0, 0.5)"><feDistantLight elevation="90"/>)~"
       R"~(</feDiffuseLighting>)~",
       kRed},
      {R"~(<feDiffuseLighting lighting-color="#FF0000"/>)~", kClear},  // no light source
      // A negative constant gives no light: black.
      {R"~(<feDiffuseLighting diffuseConstant="-1"><feDistantLight elevation="90"/></feDiffuseLighting>)~",
       0xFF000000},
      // A specular exponent outside 1..128 is in error.
      {R"~(<feSpecularLighting specularExponent="0"><feDistantLight elevation="90"/></feSpecularLighting>)~",
       kClear},
      {R"~(<feSpecularLighting specularExponent="129"><feDistantLight elevation="90"/></feSpecularLighting>)~",
       kClear},
      // A spot light's negative exponent is out of range: the default 1, here cos 45 degrees
      // of white (the spot at 45 degrees off the point's ray, z = 30 above it).
      {R"~(<feDiffuseLighting><feSpotLight x="50" y="50" z="30" pointsAtX="80" pointsAtY="50" )~"
       R"~(specularExponent="-10"/></feDiffuseLighting>)~",
       0xFFB4B4B4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Primitive);
    const TBitmap b = Render(std::string(R"~(<filter id="f" color-interpolation-filters="sRGB">)~") + c.Primitive +
                             R"~(</filter><rect x="20" y="20" width="60" height="60" filter="url(#f)"/>)~");
    EXPECT_TRUE(Near(b, 50, 50, c.Expected));
  }
}

// ---------------------------------------------------------------------------------------------
// CSS filter functions and lists

TEST(FilterFunctions, ParsingTheList) {
  using K = TSVGFilterFunction;
  const struct {
    const char* Text;
    bool Valid;
    int Items;
    K::TKind Kind;
    float Amount;
  } cases[] = {
      {"blur(4)", true, 1, K::ffBlur, 4},
      {"blur()", true, 1, K::ffBlur, 0},
      {"blur(1in)", true, 1, K::ffBlur, 96},
      {"blur(-1)", false, 0, K::ffBlur, 0},
      {"blur(5%)", false, 0, K::ffBlur, 0},
      {"drop-shadow(blue 4 5 6)", true, 1, K::ffDropShadow, 6},
      {"drop-shadow(4 5 rgb(0, 0, 255))", true, 1, K::ffDropShadow, 0},
      {"drop-shadow(4 blue 5)", false, 0, K::ffBlur, 0},
      {"drop-shadow(4)", false, 0, K::ffBlur, 0},
      {"drop-shadow(red, 10, 15)", false, 0, K::ffBlur, 0},
      {"drop-shadow(4 5 6 7)", false, 0, K::ffBlur, 0},
      {"hue-rotate(45deg)", true, 1, K::ffHueRotate, 45},
      {"hue-rotate(0.5turn)", true, 1, K::ffHueRotate, 180},
      {"hue-rotate(0)", true, 1, K::ffHueRotate, 0},
      {"hue-rotate(45)", false, 0, K::ffBlur, 0},
      {"grayscale(200%)", true, 1, K::ffGrayscale, 1},
      {"saturate(200%)", true, 1, K::ffSaturate, 2},
      {"contrast()", true, 1, K::ffContrast, 1},
      {"grayscale(-1)", false, 0, K::ffBlur, 0},
      {"url(#a) grayscale(0.5)", true, 2, K::ffBlur, 0},
      {"url(other.svg#a)", false, 0, K::ffBlur, 0},
      {"frobnicate(1)", false, 0, K::ffBlur, 0},
      {"none", false, 0, K::ffBlur, 0},
      {"", false, 0, K::ffBlur, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto items = SVGParseFilterList(c.Text);
    ASSERT_EQ(items.has_value(), c.Valid);
    if (!c.Valid) continue;
    ASSERT_EQ(int(items->size()), c.Items);
    if (c.Items == 1) {
      EXPECT_TRUE((*items)[0].IsFunction);
      EXPECT_EQ((*items)[0].Function.Kind, c.Kind);
      EXPECT_NEAR((*items)[0].Function.Amount, c.Amount, 1e-3);
    } else {
      EXPECT_EQ((*items)[0].Id, "a");
      EXPECT_TRUE((*items)[1].IsFunction);
    }
  }
}

TEST(FilterFunctions, ColourFunctionsInSRGB) {
  const struct {
    const char* Filter;
    TAlphaColor Expected;
  } cases[] = {
      {"grayscale(1)", 0xFF4B4B4B}, {"sepia(0)", 0xFF804020},      {"invert(1)", 0xFF7FBFDF},
      {"opacity(0.5)", 0x80804020}, {"brightness(2)", 0xFFFF8040}, {"contrast(0)", 0xFF808080},
      {"saturate(1)", 0xFF804020},  {"hue-rotate(0deg)", 0xFF804020},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Filter);
    const TBitmap b = Render(std::string(R"~(<rect x="20" y="20" width="60" height="60" fill="#804020" filter=")~") +
                             c.Filter + "\"/>");
    EXPECT_TRUE(Near(b, 50, 50, c.Expected, 3));
  }
}

TEST(FilterFunctions, DropShadowHasNoRegionOfItsOwn) {
  // The shadow lands 30 units away, beyond where a filter element's default region would end.
  const TBitmap b = Render(R"~(<rect x="20" y="20" width="30" height="30" fill="#FF0000" )~"
                           R"~(filter="drop-shadow(#0000FF 30 30)"/>)~");
  EXPECT_TRUE(Near(b, 35, 35, kRed));
  EXPECT_TRUE(Near(b, 75, 75, kBlue));
  EXPECT_TRUE(Near(b, 55, 35, kClear));
  // Without a colour it takes currentColor.
  const TBitmap current = Render(R"~(<rect x="20" y="20" width="30" height="30" fill="#FF0000" color="#00FF00" )~"
                                 R"~(filter="drop-shadow(30 30)"/>)~");
  EXPECT_TRUE(Near(current, 75, 75, 0xFF00FF00));
}

TEST(FilterFunctions, EachItemFiltersThePreviousResult) {
  const std::string flood = R"~(<filter id="f"><feFlood flood-color="#0000FF"/></filter>)~";
  const struct {
    const char* Filter;
    TAlphaColor Expected;
  } cases[] = {
      {"url(#f) grayscale(1)", 0xFF121212},  // the flood greyed
      {"grayscale(1) url(#f)", kBlue},       // the flood replaces the greyed source
      {"url(#f) opacity(0.5)", 0x800000FF},
      // A reference to nothing in a list makes the whole list be ignored: drawn unfiltered.
      {"url(#missing) opacity(0.5)", kRed},
      {"grayscale(1) url(#missing) opacity(0.5)", kRed},
      {"url(#f) url(#missing)", kRed},
      {"opacity(0.5) blur(-1)", kRed},         // a list that does not parse is no filter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Filter);
    const TBitmap b = Render(flood + R"~(<rect x="20" y="20" width="60" height="60" fill="#FF0000" filter=")~" +
                             c.Filter + "\"/>");
    EXPECT_TRUE(Near(b, 50, 50, c.Expected, 3));
  }
}

TEST(Filter, HugeValuesMoveOrSpreadEverythingAway) {
  // Far beyond any image: nothing is left at the centre, and nothing overflows on the way.
  const char* primitives[] = {
      R"~(<feOffset dx="1e30" dy="-1e30"/>)~",
      R"~(<feGaussianBlur stdDeviation="1e30"/>)~",
      R"~(<feFlood flood-color="#FF0000" x="1e30" y="1e30" width="10" height="10"/><feTile/>)~",
      R"~(<feDropShadow dx="1e30" dy="1e30" stdDeviation="0"/><feComposite operator="xor" in2="SourceGraphic"/>)~",
  };
  for (const char* p : primitives) {
    SCOPED_TRACE(p);
    const TBitmap b = Render(std::string(R"~(<filter id="f">)~") + p +
                             R"~(</filter><rect x="20" y="20" width="60" height="60" fill="#0000FF" filter="url(#f)"/>)~");
    EXPECT_TRUE(Near(b, 50, 50, kClear));
  }
  for (const char* f : {"drop-shadow(#FF0000 1e30 1e30) opacity(0)", "blur(1e30)"}) {
    SCOPED_TRACE(f);
    const TBitmap b = Render(std::string(R"~(<rect x="20" y="20" width="60" height="60" fill="#0000FF" filter=")~") +
                             f + "\"/>");
    EXPECT_TRUE(Near(b, 50, 50, kClear));
  }
}

// ---------------------------------------------------------------------------------------------
// The blur kernel

TEST(FilterBlur, KeepsTheTotalAndSpreadsBySigma) {
  for (float sigma : {0.8f, 1.5f, 3.0f, 8.0f}) {
    SCOPED_TRACE(sigma);
    const int n = 121, c = 60;
    TFilterImage img(n, n);
    img.At(c, c)[3] = 1;
    GaussianBlur(img, sigma, sigma);
    double total = 0, varX = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const double a = img.At(x, y)[3];
        total += a;
        varX += a * (x - c) * (x - c);
      }
    EXPECT_NEAR(total, 1.0, 1e-3);
    // Three boxes approximate the variance to within a few per cent.
    EXPECT_NEAR(std::sqrt(varX / total), sigma, sigma * 0.08 + 0.05);
    // Symmetric about the centre.
    EXPECT_NEAR(img.At(c - 3, c)[3], img.At(c + 3, c)[3], 2e-3);
  }
}

TEST(FilterBlur, DeviationsPerAxisAndInvalidOnes) {
  const struct {
    const char* Deviation;
    bool BlurX, BlurY;
  } cases[] = {{"4", true, true}, {"0 4", false, true}, {"4 0", true, false}, {"-4", false, false}, {"0", false, false},
               {"", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Deviation);
    const TBitmap b = Render(std::string(R"~(<filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="100" )~"
                                         R"~(height="100"><feGaussianBlur stdDeviation=")~") +
                             c.Deviation +
                             R"~("/></filter><rect x="30" y="30" width="40" height="40" fill="#0000FF" )~"
                             R"~(filter="url(#f)"/>)~");
    // Beside the square's left edge, and above its top edge.
    EXPECT_EQ(Channel(b.GetPixel(28, 50), 24) > 20, c.BlurX);
    EXPECT_EQ(Channel(b.GetPixel(50, 28), 24) > 20, c.BlurY);
    // The negative and zero cases pass the input through.
    EXPECT_TRUE(Near(b, 50, 50, kBlue, 8));
  }
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

TEST(Filter, ElementsRoundTripThroughSaving) {
  const std::string body =
      R"~(<filter id="f" x="0" y="0" width="1" height="1" filterUnits="objectBoundingBox" )~"
      R"~(primitiveUnits="userSpaceOnUse" color-interpolation-filters="sRGB">)~"
      R"~(<feGaussianBlur in="SourceAlpha" stdDeviation="2 3" result="blur"/>)~"
      R"~(<feOffset dx="1" dy="2" result="o"/>)~"
      R"~(<feFlood flood-color="#123456" flood-opacity="0.5"/>)~"
      R"~(<feComposite in2="o" operator="arithmetic" k1="0.1" k2="0.2" k3="0.3" k4="0.4"/>)~"
      R"~(<feComponentTransfer><feFuncR type="table" tableValues="0 1"/><feFuncA type="gamma" exponent="2"/>)~"
      R"~(</feComponentTransfer>)~"
      R"~(<feMerge><feMergeNode in="blur"/><feMergeNode in="SourceGraphic"/></feMerge>)~"
      R"~(<feDiffuseLighting lighting-color="#FFFFFF" surfaceScale="2"><feSpotLight x="1" y="2" z="3" )~"
      R"~(limitingConeAngle="30"/></feDiffuseLighting>)~"
      R"~(</filter><rect width="10" height="10" filter="url(#f)"/>)~";
  const std::string saved = Load(body)->SaveToText();
  for (const char* part :
       {"<filter", "filterUnits=\"objectBoundingBox\"", "primitiveUnits=\"userSpaceOnUse\"",
        "color-interpolation-filters=\"sRGB\"", "<feGaussianBlur", "stdDeviation=\"2 3\"", "result=\"blur\"",
        "in=\"SourceAlpha\"", "<feOffset", "dx=\"1\"", "<feFlood", "flood-color=\"#123456\"", "flood-opacity=\"0.5\"",
        "operator=\"arithmetic\"", "k4=\"0.4\"", "<feFuncR", "tableValues=\"0 1\"", "<feFuncA", "<feMergeNode",
        "in=\"SourceGraphic\"", "<feDiffuseLighting", "lighting-color=\"#FFFFFF\"", "<feSpotLight",
        "limitingConeAngle=\"30\"", "filter=\"url(#f)\""})
    EXPECT_NE(saved.find(part), std::string::npos) << part << "\n" << saved;
  // What was written reads back and writes the same again, also through the binary form.
  auto again = std::make_unique<TSVGDocument>();
  again->LoadFromText(saved);
  EXPECT_EQ(again->SaveToText(), saved);
  TMemoryStream stream;
  again->SaveToBinaryStream(stream);
  stream.SetPosition(0);
  auto binary = std::make_unique<TSVGDocument>();
  binary->LoadFromBinaryStream(stream);
  EXPECT_EQ(binary->SaveToText(), saved);
}

TEST(Filter, ElementsAreNeverDrawnInTheTree) {
  // Primitives sit in the filter; neither draws by itself, with or without the option.
  for (bool filters : {false, true}) {
    const TBitmap b = Render(R"~(<filter id="f"><feFlood flood-color="#FF0000" x="0" y="0" width="100" )~"
                             R"~(height="100"/></filter>)~",
                             filters);
    EXPECT_TRUE(Near(b, 50, 50, kClear));
  }
}

}  // namespace
}  // namespace ov
