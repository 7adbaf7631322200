/*
 * Covers the colour keyword table, lookups in both directions, the named constants and the channel
 * arithmetic on 32-bit colours. The table is first checked entry by entry for its own consistency,
 * then against literal values, since a mistyped colour would still agree with itself. The
 * arithmetic tests pin down rounding, clamping and the treatment of alpha.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/Colors.h"

using namespace ov;

TEST(Colors, KeywordTable) {
  auto names = ColorNames();
  ASSERT_EQ(names.size(), 148u);  // 147 SVG 1.1 keywords + "null"
  std::set<std::string_view> seen;
  for (const TColorName& entry : names) {
    EXPECT_TRUE(seen.insert(entry.Name).second) << "duplicate " << entry.Name;
    for (char c : entry.Name) EXPECT_TRUE(c >= 'a' && c <= 'z') << entry.Name;
    EXPECT_EQ(GetAlpha(entry.Color), entry.Name == "null" ? 0 : 255) << entry.Name;
    // Starts at a value other than zero, so a lookup that reports success without storing anything
    // is caught for "null" too.
    TAlphaColor found = 1;
    EXPECT_TRUE(ColorFromName(entry.Name, found)) << entry.Name;
    EXPECT_EQ(found, entry.Color) << entry.Name;
  }
  // Spot checks across the table, including the easily mistyped ones.
  const std::pair<const char*, TAlphaColor> values[] = {
      {"aliceblue", 0xFFF0F8FF},      {"darkgoldenrod", 0xFFB8860B}, {"lightgoldenrodyellow", 0xFFFAFAD2},
      {"mediumspringgreen", 0xFF00FA9A}, {"navajowhite", 0xFFFFDEAD}, {"rebeccapurple", 0},
      {"yellowgreen", 0xFF9ACD32},    {"darkslategrey", 0xFF2F4F4F}, {"grey", 0xFF808080},
      {"green", 0xFF008000},          {"lime", 0xFF00FF00},          {"null", 0x00000000},
  };
  for (auto [name, color] : values) {
    TAlphaColor found = 1;
    // Zero in the list has two meanings: "null" is a keyword whose colour is zero, while
    // "rebeccapurple" must not be found at all. The name tells them apart.
    EXPECT_EQ(ColorFromName(name, found), color != 0 || std::string(name) == "null") << name;
    if (color != 0) {
      EXPECT_EQ(found, color) << name;
    }
  }
  // rebeccapurple is CSS 4, not SVG 1.1.
}

TEST(Colors, LookupIgnoresCaseAndReverseLookupPicksOneName) {
  TAlphaColor c = 0;
  EXPECT_TRUE(ColorFromName("CornFlowerBlue", c));
  EXPECT_EQ(c, claCornflowerblue);
  EXPECT_TRUE(ColorFromName("NULL", c));
  EXPECT_EQ(c, claNull);
  // The whole text has to match: blanks are not trimmed and a keyword followed by another letter
  // does not count.
  EXPECT_FALSE(ColorFromName(" red", c));
  EXPECT_FALSE(ColorFromName("", c));
  EXPECT_FALSE(ColorFromName("reds", c));

  EXPECT_EQ(ColorToName(claRed), "red");
  // Several colours have two keywords, such as aqua and cyan or gray and grey. The reverse lookup
  // must settle on the same one each time, or written output would vary.
  EXPECT_EQ(ColorToName(0xFF00FFFF), "aqua");
  EXPECT_EQ(ColorToName(0xFFFF00FF), "fuchsia");
  EXPECT_EQ(ColorToName(0xFF808080), "gray");
  EXPECT_EQ(ColorToName(0xFF778899), "lightslategray");
  EXPECT_EQ(ColorToName(claNull), "null");
  EXPECT_EQ(ColorToName(0x80FF0000), "");  // translucent red has no keyword
  EXPECT_EQ(ColorToName(0xFF123456), "");
}

TEST(Colors, ConstantsMatchTheirKeywords) {
  const std::pair<const char*, TAlphaColor> constants[] = {
      {"aqua", claAqua},         {"blanchedalmond", claBlanchedalmond}, {"burlywood", claBurlywood},
      {"crimson", claCrimson},   {"darkturquoise", claDarkturquoise},   {"deeppink", claDeeppink},
      {"indigo", claIndigo},     {"mediumvioletred", claMediumvioletred}, {"midnightblue", claMidnightblue},
      {"seashell", claSeashell}, {"slategray", claSlategray},           {"springgreen", claSpringgreen},
      {"white", claWhite},       {"black", claBlack},                   {"green", claGreen},
  };
  for (auto [name, value] : constants) {
    TAlphaColor c = 0;
    // Fatal on purpose: without a found colour the comparison below would only test the initial
    // zero.
    ASSERT_TRUE(ColorFromName(name, c));
    EXPECT_EQ(c, value) << name;
  }
}

TEST(Colors, ChannelsAndHelpers) {
  // Channels run from the top byte down: alpha 80, red FF, green 40, blue 20.
  TAlphaColorRec rec(0x80FF4020);
  EXPECT_EQ(rec.A, 0x80);
  EXPECT_EQ(rec.R, 0xFF);
  EXPECT_EQ(rec.G, 0x40);
  EXPECT_EQ(rec.B, 0x20);
  rec.G = 0x41;
  EXPECT_EQ(rec.Color(), 0x80FF4120u);
  EXPECT_EQ(MakeColor(1, 2, 3), 0xFF010203u);
  // Half of 255 is 127.5 and rounds up to 0x80. Opacities outside 0 to 1 are clamped, and the red
  // channel survives even at zero alpha.
  EXPECT_EQ(MakeColor(claRed, 0.5f), 0x80FF0000u);
  EXPECT_EQ(MakeColor(claRed, 2.0f), claRed);
  EXPECT_EQ(MakeColor(claRed, -1.0f), 0x00FF0000u);
  // With alpha 128, green 128 becomes 128 * 128 / 255 = 64.25, stored as 0x40. Going back, 64 *
  // 255 / 128 = 127.5 rounds up to 0x80, so this pair survives the round trip.
  EXPECT_EQ(PremultiplyAlpha(0x80FF8000), 0x80804000u);
  EXPECT_EQ(UnpremultiplyAlpha(0x80804000), 0x80FF8000u);
  // Zero alpha leaves nothing to divide by, so the result is fully zero whatever the channels
  // hold.
  EXPECT_EQ(UnpremultiplyAlpha(0x00123456), 0u);
  EXPECT_EQ(Grayscale(0xFF808080), 0xFF808080u);
  EXPECT_EQ(Grayscale(0x40FF0000), 0x404C4C4Cu);  // 0.299 * 255 = 76.2
  EXPECT_EQ(InterpolateColor(0xFF000000, 0xFFFFFFFF, 0.5f), 0xFF808080u);
}
