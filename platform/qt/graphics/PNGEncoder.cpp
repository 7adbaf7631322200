#include "platform/qt/graphics/PNGEncoder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "platform/core/Exceptions.h"

namespace ov {

namespace {

struct TPNGOutput {
  std::string* Bytes;
  bool OutOfMemory = false;
};

void WriteBytes(png_structp Png, png_bytep Data, size_t Length) {
  auto* out = static_cast<TPNGOutput*>(png_get_io_ptr(Png));
  try {
    out->Bytes->append(reinterpret_cast<const char*>(Data), Length);
  } catch (const std::bad_alloc&) {
    out->OutOfMemory = true;
    png_error(Png, "out of memory");
  }
}

void FlushBytes(png_structp) {}

// libpng reports errors by longjmp; nothing with a destructor lives between the setjmp here and
// the library calls, so jumping back skips no clean-up. Rows come converted, one at a time,
// through Convert(y, Row).
template <typename TConvert>
bool WriteImage(png_structp Png, png_infop Info, int Width, int Height, bool Alpha, png_bytep Row,
                TConvert& Convert) {
  if (setjmp(png_jmpbuf(Png))) return false;
  png_set_IHDR(Png, Info, png_uint_32(Width), png_uint_32(Height), 8,
               Alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Drawings are mostly flat areas and straight edges: the cheap "sub" and "up" filters with a
  // fast deflate level keep files small at a fraction of the default cost.
  png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
  png_set_compression_level(Png, 2);
  png_write_info(Png, Info);
  for (int y = 0; y < Height; ++y) {
    Convert(y, Row);
    png_write_row(Png, Row);
  }
  png_write_end(Png, Info);
  return true;
}

}  // namespace

std::string EncodePNGBytes(const TBitmap& Bitmap) {
  if (Bitmap.IsEmpty()) throw EInvalidOperation("Cannot save an empty bitmap");
  const int width = Bitmap.GetWidth(), height = Bitmap.GetHeight();
  bool opaque = true;
  for (int y = 0; y < height && opaque; ++y) {
    const uint32_t* line = Bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x)
      if (line[x] < 0xFF000000u) {
        opaque = false;
        break;
      }
  }
  std::vector<png_byte> row(size_t(width) * (opaque ? 3 : 4));
  auto convert = [&Bitmap, width, opaque](int Y, png_bytep Out) {
    const uint32_t* line = Bitmap.ScanLine(Y);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = line[x];
      const uint32_t a = p >> 24;
      uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (a != 255 && a != 0) {
        // Rounded division, the same as UnpremultiplyAlpha; premultiplied channels never
        // exceed alpha in our bitmaps, the clamp guards foreign pixels.
        r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
      } else if (a == 0) {
        r = g = b = 0;
      }
      *Out++ = png_byte(r);
      *Out++ = png_byte(g);
      *Out++ = png_byte(b);
      if (!opaque) *Out++ = png_byte(a);
    }
  };

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw EStreamError("Cannot encode PNG: out of memory");
  }
  std::string bytes;
  bytes.reserve(size_t(width) * size_t(height) / 4 + 1024);
  TPNGOutput output{&bytes};
  png_set_write_fn(png, &output, WriteBytes, FlushBytes);
  const bool ok = WriteImage(png, info, width, height, !opaque, row.data(), convert);
  png_destroy_write_struct(&png, &info);
  if (!ok) throw EStreamError(output.OutOfMemory ? "Cannot encode PNG: out of memory" : "Cannot encode PNG");
  return bytes;
}

}  // namespace ov
