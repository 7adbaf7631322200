/*
 * Holds a bitmap's size and premultiplied pixels and keeps them in step, so FPixels has FWidth
 * times FHeight entries after a resize, copy or move. Pixel access goes straight to that vector,
 * while drawing, decoding and PNG encoding go through the graphics backend. The canvas is made on
 * demand for one bitmap object and stays with it; SetSize, Assign and moves throw while it is
 * inside a scene, since they replace the buffer.
 */
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/graphics/Backend.h"
#include "platform/graphics/Canvas.h"

namespace ov {

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

TBitmap::TBitmap(const TBitmap& other)
    : FWidth(other.FWidth), FHeight(other.FHeight), FBitmapScale(other.FBitmapScale), FPixels(other.FPixels) {}

// Members start from their defaults, so this side has no canvas yet and only a scene on other can
// make it throw. It is not noexcept, so a growing std::vector of bitmaps copies them instead.
TBitmap::TBitmap(TBitmap&& other) { *this = std::move(other); }

TBitmap& TBitmap::operator=(TBitmap&& other) {
  if (&other == this) return *this;
  if ((FCanvas && FCanvas->GetBeginSceneCount() > 0) || (other.FCanvas && other.FCanvas->GetBeginSceneCount() > 0))
    throw EInvalidOperation("Cannot move the pixels of a bitmap while a canvas is drawing on them");
  // FCanvas is left out on both sides, because each canvas was created for its own bitmap object.
  FWidth = std::exchange(other.FWidth, 0);
  FHeight = std::exchange(other.FHeight, 0);
  FBitmapScale = other.FBitmapScale;
  FPixels = std::move(other.FPixels);
  other.FPixels.clear();
  return *this;
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  Assign(other);
  return *this;
}

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (FCanvas && FCanvas->GetBeginSceneCount() > 0)
    throw EInvalidOperation("Cannot resize a bitmap while its canvas is drawing");
  FWidth = width;
  FHeight = height;
  // Either side being 0 empties both, so 5 x 0 is stored as 0 x 0.
  if (width == 0 || height == 0) FWidth = FHeight = 0;
  FPixels.assign(size_t(FWidth) * size_t(FHeight), 0u);
}

void TBitmap::Clear(TAlphaColor color) {
  const uint32_t p = PremultiplyAlpha(color);
  // Transparent is by far the common case, and memset beats a word-by-word fill.
  if (p == 0) std::memset(FPixels.data(), 0, FPixels.size() * sizeof(uint32_t));
  else std::fill(FPixels.begin(), FPixels.end(), p);
}

uint32_t TBitmap::GetPremultipliedPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0;
  // Widened before multiplying so a large bitmap can't overflow int; with width 10, pixel (3, 2)
  // is entry 23.
  return FPixels[size_t(y) * size_t(FWidth) + size_t(x)];
}

void TBitmap::SetPremultipliedPixel(int x, int y, uint32_t p) {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
  FPixels[size_t(y) * size_t(FWidth) + size_t(x)] = p;
}

TAlphaColor TBitmap::GetPixel(int x, int y) const { return UnpremultiplyAlpha(GetPremultipliedPixel(x, y)); }

void TBitmap::SetPixel(int x, int y, TAlphaColor c) { SetPremultipliedPixel(x, y, PremultiplyAlpha(c)); }

TCanvas& TBitmap::Canvas() {
  if (!FCanvas) FCanvas = GraphicsBackend().CreateBitmapCanvas(*this);
  return *FCanvas;
}

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this) return;
  if (FCanvas && FCanvas->GetBeginSceneCount() > 0)
    throw EInvalidOperation("Cannot resize a bitmap while its canvas is drawing");
  FWidth = source.FWidth;
  FHeight = source.FHeight;
  FBitmapScale = source.FBitmapScale;
  FPixels = source.FPixels;
}

// The sizes must be compared too, since 2 x 3 and 3 x 2 both hold six pixels; the scale is
// ignored.
bool TBitmap::SamePixels(const TBitmap& other) const {
  return FWidth == other.FWidth && FHeight == other.FHeight && FPixels == other.FPixels;
}

void TBitmap::LoadFromBytes(const std::string& bytes) {
  // A failed decode throws before Assign, so this bitmap keeps its pixels. On success the scale
  // comes from the decoded bitmap as well.
  TBitmap decoded;
  GraphicsBackend().DecodeImage(bytes, decoded);
  Assign(decoded);
}

void TBitmap::LoadFromStream(TStream& stream) { LoadFromBytes(stream.ReadAll()); }

void TBitmap::LoadFromFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LoadFromBytes(bytes);
}

std::string TBitmap::SaveToPNGBytes() const { return GraphicsBackend().EncodePNG(*this); }

void TBitmap::SaveToStream(TStream& stream) const {
  std::string bytes = SaveToPNGBytes();
  stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

void TBitmap::SaveToFile(const std::string& fileName) const {
  // Encoded before the file is opened, because trunc would otherwise wipe an existing file even
  // when encoding fails.
  std::string bytes = SaveToPNGBytes();
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw EFOpenError("Cannot create file \"" + fileName + "\". " + std::strerror(errno));
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) throw EStreamError("Stream write error");
}

}  // namespace ov
