// Value-list splitting, number and point lists, and the inherit rule.

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "svg/values/SVGNumbers.h"

namespace ov {
namespace {

// A sign starts a new piece unless it follows an exponent letter, so 1-2 gives 1 and -2 while 1e-2
// stays whole. Runs of separators produce no empty pieces, but a lone sign is still a piece.
TEST(SplitValueList, CutsAtSeparatorsAndSigns) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"1-2", {"1", "-2"}},
      {"1e-2", {"1e-2"}},
      {"1E+2,3", {"1E+2", "3"}},
      {"1-2-3", {"1", "-2-3"}},  // only the first sign of a piece splits it
      {"-1-2", {"-1", "-2"}},
      {" 10 ,, 20\r\n30 ", {"10", "20", "30"}},
      {"1\t2", {"1\t2"}},  // tabs do not separate
      {"", {}},
      {"-", {"-"}},
      {"+", {"+"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitValueList(c.text), c.pieces) << c.text;
}

// The last argument, 7, comes back for text that is no number, for NaN and for overflow such as
// 1e999, while the infinity words become plus or minus 1e8. A number clears the inherit flag, and
// an empty text leaves the flag as it was.
TEST(ParseNumber, FallsBackAndHonoursInherit) {
  struct Case {
    const char* text;
    bool inheritedBefore;
    float expected;
    bool inheritedAfter;
  } cases[] = {
      {"12.5", false, 12.5f, false},  {" -3e2 ", false, -300, false},     {".5", false, 0.5f, false},
      {"Infinity", false, 1e8f, false}, {"-INFINITY", false, -1e8f, false}, {"1e999", false, 7, false},
      {"NaN", false, 7, false},       {"abc", false, 7, false},           {"-", false, 7, false},
      {"inherit", false, 7, true},    {"", true, 7, true},                {"", false, 7, false},
      {"Inherit", false, 7, false},   {"4", true, 4, false},
  };
  for (const auto& c : cases) {
    bool inherited = c.inheritedBefore;
    EXPECT_EQ(ParseNumber(c.text, inherited, 7), c.expected) << c.text;
    EXPECT_EQ(inherited, c.inheritedAfter) << c.text;
  }
  bool inherited = false;
  // Unlike ParseNumber, the plain reader does not know the infinity words and returns the
  // fallback.
  EXPECT_EQ(ParsePlainNumber("Infinity", inherited, 4), 4);
  EXPECT_EQ(ParsePlainNumber("10", inherited, 4), 10);
}

// A percentage is divided by 100, so 50% gives 0.5. When no number stands before the sign, the
// fallback 7 is returned undivided.
TEST(ParseOpacity, PercentagesOfOne) {
  struct Case {
    const char* text;
    bool inheritedBefore;
    float expected;
    bool inheritedAfter;
  } cases[] = {
      {"50%", true, 0.5f, false}, {" 25.5% ", false, 0.255f, false}, {"0.3", false, 0.3f, false},
      {"%", false, 7, false},     {"x%", false, 7, false},           {"inherit", false, 7, true},
      {"", true, 7, true},
  };
  for (const auto& c : cases) {
    bool inherited = c.inheritedBefore;
    EXPECT_FLOAT_EQ(ParseOpacity(c.text, inherited, 7), c.expected) << c.text;
    EXPECT_EQ(inherited, c.inheritedAfter) << c.text;
  }
}

// Defaults are matched by position: x at index 1 takes 8 and y at index 3 takes 6. Past the end of
// the defaults a bad item becomes 0.
TEST(ParseNumberList, DefaultsPerItem) {
  EXPECT_EQ(ParseNumberList("1 x 3 y", {9, 8, 7, 6}), (std::vector<float>{1, 8, 3, 6}));
  EXPECT_EQ(ParseNumberList("1 x 3 y", {9}), (std::vector<float>{1, 0, 3, 0}));
  EXPECT_EQ(ParseNumberList("10-20.5e1,+3"), (std::vector<float>{10, -205, 3}));
  EXPECT_TRUE(ParseNumberList("  ").empty());
}

TEST(ParseNumberList, LargeListIsReadCompletely) {
  std::string text;
  // Odd items begin with a minus and have no other separator, so the sign alone must cut them.
  // Item 199999 is -999.5 because 199999 % 1000 is 999.
  for (int i = 0; i < 200000; ++i) text += (i % 2 ? "-" : " ") + std::to_string(i % 1000) + ".5";
  auto values = ParseNumberList(text);
  ASSERT_EQ(values.size(), 200000u);
  EXPECT_EQ(values[3], -3.5f);
  EXPECT_EQ(values[199999], -999.5f);
}

// Numbers are taken in pairs and a last one without a partner, here 30, is dropped. A bad item
// throws, where ParseNumberList would put in a default.
TEST(ParsePoints, PairsAndErrors) {
  EXPECT_EQ(ParsePoints("10,20 30"), (TPolygon{{10, 20}}));
  EXPECT_EQ(ParsePoints("0,0 10-5,-1.5e1 4"), (TPolygon{{0, 0}, {10, -5}, {-15, 4}}));
  EXPECT_TRUE(ParsePoints("").empty());
  try {
    ParsePoints("1,2 x,4");
    FAIL() << "expected a conversion error";
  } catch (const EConversionError& e) {
    EXPECT_STREQ(e.what(), "'x' is not a valid floating point value");
  }
  EXPECT_THROW(ParsePoints("1,2 1e999,4"), EConversionError);
}

// The picture allows up to three decimals and drops trailing zeros, so 0.12345 is written as
// 0.123. Pixels get no suffix, and a percentage is written as it stands, without scaling.
TEST(FormatNumbers, InvariantPicture) {
  EXPECT_EQ(FormatNumberList({1.5f, -2, 0.12345f}, "0.###", " "), "1.5 -2 0.123");
  EXPECT_EQ(FormatLength(suMillimeters, "0.###", 12.5f), "12.5mm");
  EXPECT_EQ(FormatLength(suPixels, "0.###", 3), "3");
  EXPECT_EQ(FormatLength(suPercent, "0.###", 50), "50%");
  EXPECT_EQ(FormatPoints({{1, 2}, {3.25f, -4}}, suNone, "0.###"), "1,2 3.25,-4");
  EXPECT_EQ(FormatPoint({1, 2}, suInches, "0.#"), "1in,2in");
}

}  // namespace
}  // namespace ov
