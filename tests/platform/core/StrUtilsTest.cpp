/*
 * Checks the string helpers with literal input and output: trimming, case handling, searching,
 * file name parts, character classes and conversion between UTF-8, UTF-16 and code points. UTF-8
 * text beyond ASCII is spelled as byte escapes, so the exact bytes, damaged ones included, are
 * under the test's control.
 */
#include <gtest/gtest.h>

#include "platform/core/StrUtils.h"

using namespace ov;

TEST(StrUtils, TrimAndCase) {
  EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x "), "  x");
  // U+00A0 is above the space: Trim leaves it.
  EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x");
  // Case conversion touches ASCII letters; the two bytes of a capital E with acute pass through
  // unchanged.
  EXPECT_EQ(LowerCase("AbC-\xC3\x89"), "abc-\xC3\x89");
  EXPECT_EQ(UpperCase("abc"), "ABC");
  EXPECT_TRUE(SameText("Image/PNG", "image/png"));
  EXPECT_FALSE(SameText("abc", "abcd"));
  // A plain byte comparison would put "Banana" first, since capital B has a lower code than a.
  EXPECT_LT(CompareText("apple", "Banana"), 0);
  EXPECT_GT(CompareText("b", "A"), 0);
  EXPECT_TRUE(StartsText("DATA:", "data:image/png"));
  EXPECT_FALSE(StartsText("data:image/png", "data:"));
  EXPECT_TRUE(EndsText(".SVG", "a/b.svg"));
  EXPECT_FALSE(EndsStr(".SVG", "a/b.svg"));
  // Positions count from 1, which frees 0 to mean not found. The optional start is also counted
  // from 1: searching from 3 finds the b at 4.
  EXPECT_EQ(Pos("b", "abcb"), 2u);
  EXPECT_EQ(Pos("b", "abcb", 3), 4u);
  EXPECT_EQ(Pos("x", "abc"), 0u);
}

TEST(StrUtils, UnicodeClasses) {
  for (char32_t cp : {U' ', U'\t', U'\n', U'\r', U'\v', U'\f', U'\u0085', U'\u00A0', U'\u1680', U'\u2000', U'\u200A',
                      U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'})
    EXPECT_TRUE(IsWhiteSpace(cp)) << std::hex << uint32_t(cp);
  for (char32_t cp : {U'a', U'\0', U'\u200B', U'\uFEFF', U'\u00AD'}) EXPECT_FALSE(IsWhiteSpace(cp)) << uint32_t(cp);
  // The index is a byte offset: C2 85 at offset 1 decodes to U+0085.
  EXPECT_TRUE(IsWhiteSpaceAt("a\xC2\x85", 1));
  EXPECT_FALSE(IsWhiteSpaceAt("a\xC2", 1));  // truncated sequence
  EXPECT_FALSE(IsWhiteSpaceAt("a", 5));
  for (char32_t cp : {U'a', U'Z', U'7', U'\u00E9', U'\u03A9', U'\u0416', U'\u4E2D'}) EXPECT_TRUE(IsLetterOrDigit(cp));
  for (char32_t cp : {U'-', U'_', U' ', U'\u00D7', U'\u2014', U'\u3001', U'\u00A0'}) EXPECT_FALSE(IsLetterOrDigit(cp));
}

TEST(StrUtils, FileNames) {
  EXPECT_EQ(ExtractFileExt("/a/b.c/file.SVG"), ".SVG");
  // The dot in the folder name b.c must not be taken for an extension.
  EXPECT_EQ(ExtractFileExt("/a/b.c/file"), "");
  EXPECT_EQ(ExtractFileExt("archive.tar.gz"), ".gz");
  EXPECT_EQ(ExtractFileName("/a/b/c.svg"), "c.svg");
  EXPECT_EQ(ChangeFileExt("/a.b/c.svg", ".png"), "/a.b/c.png");
  EXPECT_EQ(ChangeFileExt("/a.b/c", ".png"), "/a.b/c.png");
}

TEST(StrUtils, Utf8Conversions) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
  EXPECT_EQ(Utf8ToCodePoints(text), (std::u32string{U'a', U'\u00E9', U'\u20AC', U'\U0001F600'}));
  EXPECT_EQ(CodePointsToUtf8(Utf8ToCodePoints(text)), text);
  std::u16string u16 = Utf8ToUtf16(text);
  // U+1F600 minus 0x10000 is 0xF600; its upper ten bits 0x3D give D83D and its lower ten 0x200
  // give DE00. Four code points thus make five units.
  EXPECT_EQ(u16, (std::u16string{u'a', u'\u00E9', u'\u20AC', char16_t(0xD83D), char16_t(0xDE00)}));
  EXPECT_EQ(Utf16Length(text), 5u);
  EXPECT_EQ(Utf16ToUtf8(u16), text);
  // A lone surrogate is replaced, not passed through.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xD800), u'x'}), "\xEF\xBF\xBDx");

  // Invalid input: each bad byte becomes one U+FFFD and decoding resynchronises.
  const struct {
    std::string In;
    std::u32string Out;
  } bad[] = {
      {"\xFF", U"\uFFFD"},
      {"\xC3", U"\uFFFD"},                       // truncated at the end
      {"\xE2\x82", U"\uFFFD\uFFFD"},             // truncated three-byte sequence
      {"\xC0\xAF", U"\uFFFD\uFFFD"},             // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},   // encoded surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xC3(", U"\uFFFD("},                     // bad continuation byte kept as the next char
  };
  for (const auto& c : bad) EXPECT_EQ(Utf8ToCodePoints(c.In), c.Out);
  std::string out;
  // A value above U+10FFFF and a surrogate each come out as the bytes of U+FFFD.
  AppendUtf8(out, 0x110000);
  AppendUtf8(out, 0xDC00);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}
