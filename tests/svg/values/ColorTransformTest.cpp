// Colours (keywords, hex, rgb(), none, currentColor, inherit) and transform lists.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Exceptions.h"
#include "svg/values/SVGColors.h"
#include "svg/values/SVGTransform.h"

namespace ov {
namespace {

// Pins down how colour and transform text turns into values and back. Most tests walk a table of
// cases, feeding each text to a parser or formatter and comparing the result. Colour tests pass
// kDefault as the fallback and kCurrent as the value of currentColor, so the returned number shows
// which path was taken. Transform tests push a sample point through the parsed matrix instead of
// comparing matrix elements. Failure cases check either the exception raised or, for the CSS
// forms, a false result with the output left untouched.
constexpr TAlphaColor kDefault = 0x12345678, kCurrent = 0xFF0000FF;

// Values hold alpha in the top byte, then red, green and blue, while hex text puts alpha last:
// "#0A08" doubles its digits to 00 AA 00 88 and becomes 0x8800AA00. Halves differ by notation: a
// 50% rgb component gives 127 (0x7F), but the number 127.5 and an alpha of 0.5 give 128 (0x80).
// Hue wraps by full turns, so 480 and -240 both mean 120.
TEST(ParseColor, Table) {
  struct Case {
    const char* text;
    TAlphaColor expected;
    bool isNone;
  } cases[] = {
      {"red", 0xFFFF0000, false},
      {"RED", 0xFFFF0000, false},
      {" CornflowerBlue ", 0xFF6495ED, false},
      {"null", 0x00000000, false},
      {"#F0A", 0xFFFF00AA, false},
      {"#0f8", 0xFF00FF88, false},
      {"#123456", 0xFF123456, false},
      {"rgb(100%, 0, 50%)", 0xFFFF007F, false},
      {"RGB( 1 , 2 , 3 )", 0xFF010203, false},
      {"rgb(300, -20, 128, 99)", 0xFFFF0080, false},  // clamped; a fourth component is ignored
      {"rgb(150%, 0%, -5%)", 0xFFFF0000, false},
      {"rgb(10)", 0xFF0A0000, false},
      {"rgb(0.8, 127.5, 14.2)", 0xFF01800E, false},  // fractions rounded
      {"rgb(0 128 0)", 0xFF008000, false},           // the space form
      {"rgb(0 128 0 / 50%)", 0x80008000, false},
      {"#0A08", 0x8800AA00, false},
      {"#00aa0080", 0x8000AA00, false},
      {"rgba(0, 127, 0, 0.5)", 0x80007F00, false},
      {"RGBA(0%, 50%, 0%, 2)", 0xFF007F00, false},  // alpha clamped
      {"rgba(0, 127, 0, -1)", 0x00007F00, false},
      {"rgba(0, 50%, 0, 0.5)", kDefault, false},  // numbers and percentages not mixed here
      {"rgba(0, 127, x, 0.5)", kDefault, false},
      {"rgba(1, 2)", kDefault, false},
      {"hsl(120, 100%, 25%)", 0xFF008000, false},
      {"hsl(480, 200%, 25%)", 0xFF008000, false},  // hue wraps, saturation clamped
      {"hsl(-240deg 100% 25%)", 0xFF008000, false},
      {"hsl(0, 100%, 50%, 0.5)", 0x80FF0000, false},
      {"hsla(240, 100%, 50%, 25%)", 0x400000FF, false},
      {"hsl(0, 0%, 100%)", 0xFFFFFFFF, false},
      {"hsl(red, 0%, 0%)", kDefault, false},
      {"transparent", 0x00000000, false},
      {"nosuchcolour", kDefault, false},
      {"none", kDefault, true},
      {"currentColor", kCurrent, false},
  };
  for (const auto& c : cases) {
    // Both flags start false for each row, so a row cannot pass on a flag left over from the one
    // before.
    bool isNone = false, inherited = false;
    EXPECT_EQ(ParseColor(c.text, kDefault, isNone, kCurrent, inherited), c.expected) << c.text;
    EXPECT_EQ(isNone, c.isNone) << c.text;
    EXPECT_FALSE(inherited) << c.text;
  }
}

// The two flags are passed on from call to call, so the order of these calls matters: each
// expectation depends on what the previous call left behind.
TEST(ParseColor, NoneAndInheritFlags) {
  bool isNone = true, inherited = false;
  EXPECT_EQ(ParseColor("currentColor", kDefault, isNone, kCurrent, inherited), kCurrent);
  EXPECT_TRUE(isNone);  // currentColor leaves the none flag as it was
  // Blue has the same value as kCurrent, so the colour alone cannot tell the two apart; the none
  // flag, cleared here but kept by currentColor, does.
  EXPECT_EQ(ParseColor("blue", kDefault, isNone, kCurrent, inherited), 0xFF0000FFu);
  EXPECT_FALSE(isNone);
  EXPECT_EQ(ParseColor("inherit", kDefault, isNone, kCurrent, inherited), kDefault);
  EXPECT_TRUE(inherited);
  // The inherited flag is already true here, so this shows that empty text does not clear it, not
  // that it sets it.
  EXPECT_EQ(ParseColor("", kDefault, isNone, kCurrent, inherited), kDefault);
  EXPECT_TRUE(inherited);
  EXPECT_EQ(ParseColor("lime", kDefault, isNone, kCurrent, inherited), 0xFF00FF00u);
  EXPECT_FALSE(inherited);
}

// Bad digits in hex and bad components in rgb() raise, unlike rgba() and hsl(), where the table
// above expects the default colour for a bad component. The hex cases cover a wrong digit, no
// digits and nine digits.
TEST(ParseColor, MalformedHexAndRgbRaise) {
  for (const char* text : {"#ggg", "#", "#123456789", "rgb(1, x, 3)", "rgb(1,,3)", "rgb()", "rgb(a%, 0, 0)",
                           "rgb(1e999%, 0, 0)"}) {
    bool isNone = false, inherited = false;
    EXPECT_THROW(ParseColor(text, kDefault, isNone, kCurrent, inherited), EConversionError) << text;
  }
  bool isNone = false, inherited = false;
  // This block checks just the message and would pass if nothing were thrown; the loop above
  // already proves that the same text raises.
  try {
    ParseColor("rgb(1, x, 3)", kDefault, isNone, kCurrent, inherited);
  } catch (const EConversionError& e) {
    EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
  }
}

// A known name is preferred to hex, and alpha is written as the last two digits when the colour is
// not opaque. A value of 0 therefore comes out as "#00000000", not as "transparent".
TEST(FormatColor, NamesHexAndOpacity) {
  struct Case {
    TAlphaColor color;
    const char* text;
  } cases[] = {
      {0, "#00000000"},          {0xFFFF0000, "red"},     {0xFF6495ED, "cornflowerblue"},
      {0x80FF0000, "#ff000080"}, {0xFF123456, "#123456"}, {0xFF00FFFF, "aqua"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatColor(c.color), c.text);
  // Colours with alpha write back as text that reads back the same colour.
  for (const char* text : {"red", "#123456", "cornflowerblue", "#0a0b0c0d", "#ff000000"}) {
    bool isNone = false, inherited = false;
    // The fallback is 0, so a text that was not understood would be written as "#00000000" and
    // fail the comparison.
    EXPECT_EQ(FormatColor(ParseColor(text, 0, isNone, 0, inherited)), text);
  }
  EXPECT_TRUE(IsHexColor("#abc"));
  EXPECT_TRUE(IsHexColor("#A0b1C2"));
  // Four digits are refused here although ParseColor reads them as a colour with alpha.
  EXPECT_FALSE(IsHexColor("#abcd"));
  EXPECT_FALSE(IsHexColor("#abg"));
  EXPECT_FALSE(IsHexColor("abc"));
  // The opacity replaces the old alpha rather than multiplying it: 0x00102030 becomes opaque with
  // 1.5, which is clamped to 1. Negative values and NaN end at alpha 0.
  EXPECT_EQ(ColorWithOpacity(0xFF102030, 0.5f), 0x80102030u);
  EXPECT_EQ(ColorWithOpacity(0x00102030, 1.5f), 0xFF102030u);
  EXPECT_EQ(ColorWithOpacity(0xFF102030, -1), 0x00102030u);
  EXPECT_EQ(ColorWithOpacity(0xFF102030, NAN), 0x00102030u);
  // The grey level is rounded, 142.8 to 143 (0x8F), and the alpha of 0x80 is kept.
  EXPECT_EQ(GrayscaleColor(0x80FF0000), 0x808F8F8Fu);  // 0.56 x 255 = 142.8
  EXPECT_EQ(GrayscaleColor(0xFFFFFFFF), 0xFFFFFFFFu);
  EXPECT_EQ(GrayscaleColor(0xFF0000FF), 0xFF1C1C1Cu);  // 0.11 x 255 = 28.05
}

// The rightmost transform acts on the point first: "translate(5,5) scale(2)" takes (1,1) to (2,2)
// and then (7,7), while the reverse order gives (6,6) and then (12,12). A matrix lists its values
// by column, so (1,1) maps to 1+3+5 = 9 and 2+4+6 = 12. A minus sign also separates numbers, as in
// "translate(10-5)".
TEST(ParseTransform, Table) {
  struct Case {
    const char* text;
    TPointF in, out;
  } cases[] = {
      {"", {3, 4}, {3, 4}},
      {"translate(10)", {1, 1}, {11, 1}},
      {"translate(10,-5)", {1, 1}, {11, -4}},
      {"translate(10-5)", {1, 1}, {11, -4}},
      {"scale(2)", {1, 3}, {2, 6}},
      {"scale(2 3)", {1, 1}, {2, 3}},
      {"rotate(90)", {1, 0}, {0, 1}},
      {"rotate(90 10 10)", {20, 10}, {10, 20}},
      {"rotate(-90,10,10)", {20, 10}, {10, 0}},
      {"skewX(45)", {0, 2}, {2, 2}},
      {"skewY(45)", {2, 0}, {2, 2}},
      {"skewX()", {1, 2}, {1, 2}},
      {"matrix(1 2 3 4 5 6)", {1, 1}, {9, 12}},
      {"matrix(1,2,3,4,5,6)", {1, 1}, {9, 12}},
      {"translate(5,5) scale(2)", {1, 1}, {7, 7}},
      {"translate(5,5),scale(2)", {1, 1}, {7, 7}},
      {"scale(2)translate(5,5)", {1, 1}, {12, 12}},
      {" translate(1) translate(2) translate(3) ", {0, 0}, {6, 0}},
      {"translate(10", {1, 1}, {1, 1}},          // no closing parenthesis: nothing more is read
      {"scale(2) rotate(90", {1, 0}, {2, 0}},
      {"garbage without parentheses", {1, 1}, {1, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTransform(c.text).Transform(c.in), c.out) << c.text;
}

// Messages quote the argument text as written, or the name when the function is unknown; names are
// case-sensitive. In the last row each factor fits a float, but the product 1e60 does not, so the
// whole list is quoted.
TEST(ParseTransform, ErrorsCarryTheDocumentedMessages) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"matrix(1 2 3)", "Invalid matrix: 1 2 3"},
      {"translate()", "Invalid translate transformation matrix: "},
      {"translate(1 2 3)", "Invalid translate transformation matrix: 1 2 3"},
      {"scale(1,2,3)", "Invalid scale transformation matrix: 1,2,3"},
      {"rotate(1 2)", "Invalid rotation transformation matrix: 1 2"},
      {"skew(5)", "Invalid transformation: skew"},
      {"Translate(5)", "Invalid transformation: Translate"},
      {"scale(1e30) scale(1e30)", "Invalid matrix: scale(1e30) scale(1e30)"},
  };
  for (const auto& c : cases) {
    try {
      ParseTransform(c.text);
      ADD_FAILURE() << "no exception for " << c.text;
    } catch (const ESVGException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // An argument that cannot be read as a number raises the conversion error instead of a message
  // about the transform.
  EXPECT_THROW(ParseTransform("translate(x)"), EConversionError);
  EXPECT_THROW(ParseTransform("scale(1e999)"), EConversionError);
}

// A pure scale or translation gets its short form and a mix of both falls back to matrix().
// Deviations as small as 0.000001 count as identity, which is written as empty text.
TEST(FormatTransform, ShortestForm) {
  struct Case {
    TMatrix m;
    const char* text;
  } cases[] = {
      {TMatrix::Identity(), ""},
      {TMatrix::FromAffine(1.000001f, 0, 0, 1, 0, 0), ""},
      {TMatrix::FromAffine(2, 0, 0, 2, 0, 0), "scale(2 2)"},
      {TMatrix::FromAffine(1, 0, 0, 1, 5, 6), "translate(5 6)"},
      {TMatrix::FromAffine(2, 0, 0, 1, 5, 6), "matrix(2 0 0 1 5 6)"},
      {TMatrix::FromAffine(0.1f, 0.2f, -0.3f, 1.5f, 0, -7.25f), "matrix(0.1 0.2 -0.3 1.5 0 -7.25)"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatTransform(c.m), c.text);
  const TMatrix m = ParseTransform("rotate(30 4 5) scale(1.5) translate(-2 3)");
  // The matrices are compared with a tolerance because the numbers have passed through decimal
  // text.
  EXPECT_TRUE(ParseTransform(FormatTransform(m)).SameMatrix(m, 1e-5f));
}

TEST(ParseTransform, ManyTransformsAndUnbalancedText) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "translate(1,2) ";
  // Both sums are whole numbers below 2^24, which a float holds exactly, so an exact comparison is
  // valid.
  EXPECT_EQ(ParseTransform(text).Transform({0, 0}), TPointF(10000, 20000));
  for (const char* odd : {"(", ")", "((()", "translate)(1)", "scale(((2)", ",,,(1)"}) {
    try {
      const TMatrix m = ParseTransform(odd);
      EXPECT_TRUE(std::isfinite(m.m11) && std::isfinite(m.m31)) << odd;
    } catch (const Exception&) {
      // a documented error is fine; anything else is not
    }
  }
}

// Angles go through trigonometric functions in floating point, so a quarter turn may miss whole
// coordinates by a tiny amount.
void ExpectNear(TPointF Actual, TPointF Expected, const char* Text) {
  EXPECT_NEAR(Actual.X, Expected.X, 1e-3f) << Text;
  EXPECT_NEAR(Actual.Y, Expected.Y, 1e-3f) << Text;
}

TEST(ParseCSSTransform, UnitsAndExtraFunctions) {
  struct Case {
    const char* text;
    TPointF in, out;
  } cases[] = {
      {"scale(2)", {1, 3}, {2, 6}},
      {"rotate(90deg)", {1, 0}, {0, 1}},
      {"rotate(0.25turn)", {1, 0}, {0, 1}},
      {"rotate(100grad)", {1, 0}, {0, 1}},
      {"rotate(1.5707963rad)", {1, 0}, {0, 1}},
      {"translate(10px, -5px)", {1, 1}, {11, -4}},
      {"translateX(10px)", {1, 1}, {11, 1}},
      {"translateY(10px)", {1, 1}, {1, 11}},
      {"scaleX(2)", {1, 1}, {2, 1}},
      {"scaleY(2)", {1, 1}, {1, 2}},
      {"skew(45deg)", {0, 2}, {2, 2}},
      {"skew(0deg, 45deg)", {2, 0}, {2, 2}},
      {"translate(5px,5px) scale(2)", {1, 1}, {7, 7}},
      {"none", {3, 4}, {3, 4}},
  };
  for (const auto& c : cases) {
    // The matrix starts with an offset of 100 that appears in no expected point: a successful
    // parse replaces it, and "none" gives the identity.
    TMatrix m = TMatrix::CreateTranslation(100, 100);
    EXPECT_TRUE(ParseCSSTransform(c.text, m)) << c.text;
    ExpectNear(m.Transform(c.in), c.out, c.text);
  }
  // An invalid declaration is dropped: the matrix stays.
  for (const char* bad : {"", "scale(2", "rotate(45foo)", "spin(3)", "translateX(1px 2px)", "scale(2) junk",
                          "matrix(1 2 3)", "scale(1e30) scale(1e30)"}) {
    // A valid beginning is not kept either: "scale(2) junk" leaves the matrix alone, whereas
    // ParseTransform keeps the scale in front of an unfinished function.
    TMatrix m = TMatrix::CreateTranslation(7, 8);
    EXPECT_FALSE(ParseCSSTransform(bad, m)) << bad;
    EXPECT_EQ(m.Transform({0, 0}), TPointF(7, 8)) << bad;
  }
}

// Percentages refer to the 200 by 100 box, so "30%" gives x = 60 and the missing y falls to the
// centre, 50. Two keywords may come in either order, but next to a length or percentage a keyword
// must stand in the place of its own axis: "25% top" is read, "top 25%" is not. A third length is
// accepted without affecting the point.
TEST(ParseTransformOrigin, KeywordsLengthsAndPercentages) {
  TSVGUnitFactors factors = SVGDefaultUnitFactors;
  factors[suFontSize] = 10;
  struct Case {
    const char* text;
    TPointF origin;
  } cases[] = {
      {"center", {100, 50}},       {"left", {0, 50}},           {"right", {200, 50}},
      {"top", {100, 0}},           {"bottom", {100, 100}},      {"top left", {0, 0}},
      {"bottom right", {200, 100}}, {"right top", {200, 0}},    {"center top", {100, 0}},
      {"top center", {100, 0}},    {"25% top", {50, 0}},        {"50% 50%", {100, 50}},
      {"10px 20px", {10, 20}},     {"10 20", {10, 20}},         {"2em 1em", {20, 10}},
      {"30%", {60, 50}},           {"left 10px 5px", {0, 10}},  {"0.5 0.5", {0.5f, 0.5f}},
  };
  for (const auto& c : cases) {
    // A start value outside the expected results shows whether the point was written.
    TPointF o(-1, -1);
    EXPECT_TRUE(ParseTransformOrigin(c.text, 200, 100, factors, o)) << c.text;
    ExpectNear(o, c.origin, c.text);
  }
  for (const char* bad : {"", "left right", "top bottom", "top 25%", "10px left", "1 2 3 4", "x", "left 1 top"}) {
    TPointF o(-1, -1);
    EXPECT_FALSE(ParseTransformOrigin(bad, 200, 100, factors, o)) << bad;
    EXPECT_EQ(o, TPointF(-1, -1)) << bad;
  }
}

TEST(TransformAbout, TurnsAroundTheOrigin) {
  const TMatrix m = TransformAbout(ParseTransform("rotate(90)"), TPointF(10, 10));
  ExpectNear(m.Transform({10, 10}), {10, 10}, "fixed point");
  ExpectNear(m.Transform({20, 10}), {10, 20}, "turned");
  // Wrapping again with the opposite point cancels the first shift and leaves the plain rotation
  // about zero.
  ExpectNear(TransformAbout(m, TPointF(-10, -10)).Transform({1, 0}), {0, 1}, "taken out again");
}

}  // namespace
}  // namespace ov
