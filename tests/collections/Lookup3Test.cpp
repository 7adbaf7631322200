#include "collections/Lookup3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ov {
namespace {

// Published check values of lookup3's own test driver.
TEST(Lookup3, MatchesReferenceVectors) {
  EXPECT_EQ(HashLittle("", 0, 0), 0xdeadbeefu);
  EXPECT_EQ(HashLittle("", 0, 0xdeadbeef), 0xbd5b7ddeu);
  const char* text = "Four score and seven years ago";
  EXPECT_EQ(HashLittle(text, std::strlen(text), 0), 0x17770551u);
  EXPECT_EQ(HashLittle(text, std::strlen(text), 1), 0xcd628161u);
}

std::vector<uint8_t> Utf16LeBytes(std::u16string_view text) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

// The string forms feed bytes one at a time; they must agree with the block form over the
// UTF-16 LE bytes, in particular around the 12-byte block boundaries.
TEST(Lookup3, StringFormsHashUtf16LittleEndianBytes) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const std::vector<Case> cases = {
      {"", u""},
      {"a", u"a"},
      {"abcde", u"abcde"},                // 10 bytes
      {"abcdef", u"abcdef"},              // 12 bytes: one block, no mixing
      {"abcdefg", u"abcdefg"},            // 14 bytes
      {"abcdefghijkl", u"abcdefghijkl"},  // 24 bytes
      {"stroke-width", u"stroke-width"},
      {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},                   // two-byte sequences
      {"\xE2\x82\xAC 5", u"\u20AC 5"},                           // three-byte sequence
      {"x\xF0\x9F\x98\x80y", u"x\U0001F600y"},                   // surrogate pair
      {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", u"\u4E2D\u6587\u5B57"},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = Utf16LeBytes(c.utf16);
    const uint32_t expected = HashLittle(bytes.data(), bytes.size(), 0);
    EXPECT_EQ(HashLittleUtf16(c.utf16), expected) << c.utf8;
    EXPECT_EQ(HashLittleUtf8AsUtf16(c.utf8), expected) << c.utf8;
  }
  std::string ascii;
  std::u16string wide;
  for (size_t n = 0; n <= 40; ++n) {
    const std::vector<uint8_t> bytes = Utf16LeBytes(wide);
    EXPECT_EQ(HashLittleUtf16(wide, 7), HashLittle(bytes.data(), bytes.size(), 7)) << n;
    EXPECT_EQ(HashLittleUtf8AsUtf16(ascii, 7), HashLittle(bytes.data(), bytes.size(), 7)) << n;
    ascii += static_cast<char>('a' + n % 26);
    wide += static_cast<char16_t>(u'a' + n % 26);
  }
}

TEST(Lookup3, MalformedUtf8HashesAsReplacementCharacters) {
  EXPECT_EQ(HashLittleUtf8AsUtf16("a\xFF" "b"), HashLittleUtf16(u"a\uFFFDb"));
  EXPECT_EQ(HashLittleUtf8AsUtf16("\xE2\x82"), HashLittleUtf16(u"\uFFFD\uFFFD"));  // truncated
}

}  // namespace
}  // namespace ov
