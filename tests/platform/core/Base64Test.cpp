/*
 * Checks the base64 codec and the data URI functions built around it. Encoding and decoding are
 * tried as strings and through a memory stream, with the published vectors, every byte value and
 * malformed input. Splitting a URI leaves its payload raw; a separate call then decodes it as
 * base64 or percent escapes, depending on what the header said.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Base64.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Streams.h"

using namespace ov;

TEST(Base64, EncodeDecodeRfcVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, encoded] : vectors) {
    EXPECT_EQ(Base64Encode(std::string_view(plain)), encoded);
    EXPECT_EQ(Base64DecodeToString(encoded), plain);
  }
  // Covers zero bytes and values above 0x7F, which a text-based or sign-extending conversion would
  // damage.
  std::string all;
  for (int i = 0; i < 256; ++i) all += char(i);
  EXPECT_EQ(Base64DecodeToString(Base64Encode(all)), all);

  // 76-column lines joined with CR LF, and the decoder skips them.
  std::string wrapped = Base64Encode(all, true);
  // The first break sits at 76 and takes two characters, so the second line starts at 78 and its
  // break is at 154.
  EXPECT_EQ(wrapped.find("\r\n"), 76u);
  EXPECT_EQ(wrapped.find_first_of("\r\n", 78), 78u + 76u);
  EXPECT_EQ(Base64DecodeToString(wrapped), all);

  TMemoryStream m;
  Base64Decode("Zm9vYmFy", m);
  EXPECT_EQ(m.GetSize(), 6);
  m.SetPosition(0);
  EXPECT_EQ(Base64Encode(m), "Zm9vYmFy");
}

TEST(Base64, WhiteSpacePaddingAndErrors) {
  EXPECT_EQ(Base64DecodeToString("Zm9v\r\nYmFy\n"), "foobar");
  EXPECT_EQ(Base64DecodeToString(" Zm 9v\tYg = = "), "foob");
  EXPECT_EQ(Base64DecodeToString("Zm9vYg"), "foob");  // missing padding is accepted
  EXPECT_EQ(Base64DecodeToString("Zm9vYmE"), "fooba");
  // Rejected are foreign characters (including the URL-safe '-' and '_'), a lone fifth character
  // whose six bits cannot fill a byte, padding that is short, excessive or not needed, and data
  // after padding.
  for (const char* bad : {"Zm9v!", "Zm9-", "Zm9_", "Zm9vY", "Zm9v=", "Zg=", "Zg===", "Zg==Zg==", "=", "Zm9v\x80"})
    EXPECT_THROW(Base64Decode(bad), EBase64Error) << bad;
  try {
    Base64Decode("QUJD%");
    FAIL() << "no exception";
  } catch (const EBase64Error& e) {
    // Positions count from zero: '%' follows the four characters of "QUJD".
    EXPECT_STREQ(e.what(), "Invalid character in base64 data at position 4");
  }
}

TEST(DataURI, Splitting) {
  TDataURI d;
  ASSERT_TRUE(SplitDataURI("data:image/png;base64,iVBO\r\nRw==", d));
  EXPECT_EQ(d.MediaType, "image/png");
  EXPECT_TRUE(d.IsBase64);
  EXPECT_EQ(d.Payload, "iVBO\r\nRw==");
  EXPECT_EQ(DecodeDataURIPayload(d), "\x89PNG");

  ASSERT_TRUE(SplitDataURI("DATA:image/svg+xml;charset=utf-8,%3Csvg%3E,x", d));
  EXPECT_EQ(d.MediaType, "image/svg+xml");
  EXPECT_EQ(d.Charset, "utf-8");
  // The same record was filled by the base64 URI above, so a split must also reset fields the new
  // header does not mention.
  EXPECT_FALSE(d.IsBase64);
  EXPECT_EQ(d.Payload, "%3Csvg%3E,x");  // only the first ',' ends the header
  EXPECT_EQ(DecodeDataURIPayload(d), "<svg>,x");

  ASSERT_TRUE(SplitDataURI("data:,Hello%2C%20World", d));
  EXPECT_EQ(d.MediaType, "text/plain");
  EXPECT_EQ(DecodeDataURIPayload(d), "Hello, World");

  ASSERT_TRUE(SplitDataURI("data:;Base64,SGk=", d));
  EXPECT_EQ(d.MediaType, "text/plain");
  EXPECT_TRUE(d.IsBase64);
  EXPECT_EQ(DecodeDataURIPayload(d), "Hi");

  // A piece without '/' in first place is not a media type.
  ASSERT_TRUE(SplitDataURI("data:png;base64,", d));
  EXPECT_EQ(d.MediaType, "text/plain");

  ASSERT_TRUE(SplitDataURI("data:image/png;base64,@@", d));
  // Splitting succeeds on a bad payload; the error appears when it is decoded.
  EXPECT_THROW(DecodeDataURIPayload(d), EBase64Error);

  EXPECT_FALSE(SplitDataURI("data:image/png;base64", d));  // no ','
  EXPECT_FALSE(SplitDataURI("http://example.org/a.png", d));
  EXPECT_FALSE(SplitDataURI("dat", d));

  EXPECT_EQ(PercentDecode("100%"), "100%");
  // An escape without two hex digits is kept literally instead of raising.
  EXPECT_EQ(PercentDecode("%zz%4"), "%zz%4");
  EXPECT_EQ(PercentDecode("%41%4a"), "AJ");
  EXPECT_EQ(MakeDataURI("image/png", "foo", 3), "data:image/png;base64,Zm9v");
}
