// Image decoding (format told by content) and PNG encoding.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/Exceptions.h"
#include "platform/core/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

using namespace ov;

namespace {

std::string Fixture(const std::string& name) { return std::string(OV_TEST_DATA_DIR) + "/graphics/" + name; }

// Reads in binary mode so that no byte is translated on the way. A file that can't be opened gives
// an empty string rather than an error, so a missing fixture only shows up in the checks that use
// the bytes.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The position goes back to 0 because writing leaves it behind the last byte, and a loader has to
// start at the first one.
TMemoryStream StreamOf(const std::string& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  s.SetPosition(0);
  return s;
}

}  // namespace

TEST(Codecs, LoadsEachFormatFromAStreamByContent) {
  // The fixtures hold red, green, blue / white, black, half-transparent orange (3 x 2), the GIF
  // red, blue (2 x 1). Names are not consulted: the bytes go through an anonymous stream.
  struct Case {
    const char* File;
    int W, H;
    // Row by row with alpha in the top byte: entry i is the pixel at x = i % W, y = i / W, so
    // entry 4 of a 3 x 2 picture is (1, 1), black.
    std::vector<TAlphaColor> Pixels;
  } cases[] = {
      {"rgba3x2.png", 3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0x80FF8000}},
      {"rgb3x2.bmp", 3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFFFF8000}},
      {"redblue2x1.gif", 2, 1, {0xFFFF0000, 0xFF0000FF}},
  };
  for (const auto& c : cases) {
    TMemoryStream s = StreamOf(ReadBytes(Fixture(c.File)));
    TBitmap b;
    b.LoadFromStream(s);
    // The size is asserted, not just expected, so that a wrong one ends the test before the pixel
    // loop compares unrelated positions.
    ASSERT_EQ(b.GetWidth(), c.W) << c.File;
    ASSERT_EQ(b.GetHeight(), c.H) << c.File;
    for (int i = 0; i < c.W * c.H; ++i) {
      TAlphaColor got = b.GetPixel(i % c.W, i / c.W), want = c.Pixels[size_t(i)];
      // Half-transparent pixels go through premultiplication: one step of rounding.
      for (int sh = 0; sh < 32; sh += 8) EXPECT_NEAR(int((got >> sh) & 0xFF), int((want >> sh) & 0xFF), 1) << c.File << " pixel " << i;
    }
  }
  TBitmap jpeg;  // lossy: the colour comes back close
  jpeg.LoadFromFile(Fixture("solid16.jpg"));
  ASSERT_EQ(jpeg.GetWidth(), 16);
  TAlphaColor p = jpeg.GetPixel(8, 8);
  // JPEG has no alpha channel, so this must be exactly 255 while the colours get a tolerance of 4.
  EXPECT_EQ(GetAlpha(p), 255);
  EXPECT_NEAR(GetRed(p), 0x20, 4);
  EXPECT_NEAR(GetGreen(p), 0x60, 4);
  EXPECT_NEAR(GetBlue(p), 0xA0, 4);
}

TEST(Codecs, CorruptTruncatedOrUnknownDataRaisesAndKeepsTheBitmap) {
  std::string png = ReadBytes(Fixture("rgba3x2.png"));
  std::string flipped = png;
  // The match is at the four-letter chunk type, so idat + 4 is the first data byte and idat + 6
  // the third. The assertion must come before the write: npos + 6 would wrap round to 5 and damage
  // the signature instead.
  size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  flipped[idat + 6] ^= 0x5A;  // damaged image data (the chunk CRC no longer matches)
  const std::string bad[] = {
      "",                              // nothing
      "not an image at all",           // unknown format
      png.substr(0, 8),                // signature only
      png.substr(0, png.size() - 20),  // truncated inside the data
      flipped,
      ReadBytes(Fixture("solid16.jpg")).substr(0, 100),
  };
  for (const auto& bytes : bad) {
    // Each round starts from a bitmap with known content, so that the size and pixel checks after
    // the throw show that a failed load left it alone.
    TBitmap b(2, 2);
    b.SetPixel(0, 0, 0xFF123456);
    TMemoryStream s = StreamOf(bytes);
    EXPECT_THROW(b.LoadFromStream(s), EFormatError) << bytes.size() << " bytes";
    EXPECT_EQ(b.GetWidth(), 2);
    EXPECT_EQ(b.GetPixel(0, 0), 0xFF123456u);
  }
  TBitmap b;
  // A file that can't be opened is reported with a different exception from data that can't be
  // decoded.
  EXPECT_THROW(b.LoadFromFile(Fixture("no-such-file.png")), EFOpenError);
}

TEST(Codecs, PngRoundTripIsLosslessIncludingAlpha) {
  // Alpha is x * 16 + y cut to a byte: it grows from left to right, and in the last column 16 * 16
  // + 3 = 259 wraps to 3. Almost transparent pixels are therefore covered at both sides.
  TBitmap b(17, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 17; ++x)
      b.SetPixel(x, y, MakeColor(uint8_t(x * 15), uint8_t(y * 60), uint8_t(x * y), uint8_t(x * 16 + y)));
  TMemoryStream s;
  b.SaveToStream(s);
  s.SetPosition(0);
  TBitmap back;
  back.LoadFromStream(s);
  // The comparison is with the pixels b stores, already premultiplied, not with the colours passed
  // to SetPixel, which low alpha has rounded.
  EXPECT_TRUE(back.SamePixels(b));

  std::string file = testing::TempDir() + "/graphics_roundtrip.png";
  b.SaveToFile(file);
  TBitmap fromFile;
  fromFile.LoadFromFile(file);
  EXPECT_TRUE(fromFile.SamePixels(b));
  std::remove(file.c_str());
  // A default-constructed bitmap has no pixels to encode, and saving it raises instead of giving
  // an empty file.
  EXPECT_THROW(TBitmap().SaveToPNGBytes(), EInvalidOperation);
}

// Every premultiplied value survives the trip through straight-alpha PNG, and a picture
// without transparency is written as RGB and still reads back exactly.
TEST(Codecs, PngRoundTripKeepsEveryPremultipliedValueAndOpaquePictures) {
  TBitmap all(256, 256);
  // The row is the alpha and the column a channel value. Stopping at c = a keeps each channel
  // within its alpha, as premultiplied data requires: a = 200, c = 50 stores red 50, green 150,
  // blue 25.
  for (int a = 0; a < 256; ++a)
    for (int c = 0; c <= a; ++c)
      all.SetPremultipliedPixel(c, a, uint32_t(a) << 24 | uint32_t(c) << 16 | uint32_t(a - c) << 8 | uint32_t(c / 2));
  TBitmap back;
  back.LoadFromBytes(all.SaveToPNGBytes());
  EXPECT_TRUE(back.SamePixels(all));

  TBitmap opaque(7, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) opaque.SetPixel(x, y, MakeColor(uint8_t(x * 36), uint8_t(y * 99), uint8_t(x ^ y), 255));
  const std::string png = opaque.SaveToPNGBytes();
  // Guards the index below. Byte 25 is the colour type: 8 signature bytes, 4 of chunk length, 4 of
  // chunk type, 4 of width, 4 of height and 1 of bit depth come before it.
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png[25], 2) << "colour type: RGB without an alpha channel";
  // The target still holds the 256 x 256 picture, so this load also has to replace the old size.
  back.LoadFromBytes(png);
  EXPECT_TRUE(back.SamePixels(opaque));
}

TEST(Bitmap, PremultipliedPixelAccessSizeAndCopies) {
  TBitmap b(3, 2);
  EXPECT_FALSE(b.IsEmpty());
  EXPECT_EQ(b.Pitch(), 12);
  b.SetPixel(1, 1, 0x80FF0000);
  EXPECT_EQ(b.GetPremultipliedPixel(1, 1), 0x80800000u);
  EXPECT_EQ(b.ScanLine(1)[1], 0x80800000u);
  EXPECT_EQ(b.GetPixel(1, 1), 0x80FF0000u);
  b.SetPremultipliedPixel(0, 0, 0x40202020);
  EXPECT_EQ(b.GetPixel(0, 0), 0x40808080u);
  EXPECT_EQ(b.GetPixel(-1, 0), 0u);  // outside reads 0, writes are ignored
  b.SetPixel(3, 0, 0xFFFFFFFF);
  b.Clear(0xFF00FF00);
  EXPECT_EQ(b.GetPixel(2, 1), 0xFF00FF00u);

  TBitmap copy(b);
  EXPECT_TRUE(copy.SamePixels(b));
  copy.SetPixel(0, 0, 0);
  EXPECT_FALSE(copy.SamePixels(b));
  b.SetBitmapScale(2);
  TBitmap assigned;
  assigned.Assign(b);
  EXPECT_EQ(assigned.GetBitmapScale(), 2);
  assigned.SetSize(0, 5);
  EXPECT_TRUE(assigned.IsEmpty());
  EXPECT_EQ(assigned.GetHeight(), 0);
  TBitmap negative(-4, 3);
  EXPECT_TRUE(negative.IsEmpty());

  // A move hands the pixels over and leaves the source empty, but not from under a drawing.
  TBitmap moved(std::move(copy));
  EXPECT_EQ(moved.GetWidth(), 3);
  EXPECT_EQ(moved.GetPixel(2, 1), 0xFF00FF00u);
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(copy.Bits(), nullptr);
  ASSERT_TRUE(b.Canvas().BeginScene());
  EXPECT_THROW(assigned = std::move(b), EInvalidOperation);
  EXPECT_THROW(b = std::move(moved), EInvalidOperation);
  b.Canvas().EndScene();
  EXPECT_EQ(moved.GetWidth(), 3);
  assigned = std::move(b);
  EXPECT_EQ(assigned.GetBitmapScale(), 2);
  EXPECT_TRUE(b.IsEmpty());
}
