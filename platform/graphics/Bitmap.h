#pragma once
// TBitmap: our own pixel buffer, 32-bit premultiplied ARGB (0xAARRGGBB in a native uint32_t,
// rows top to bottom, no padding). Decoding, encoding and the drawing canvas come from the
// graphics backend (platform/qt). Bitmaps and their canvases may be used on worker threads,
// one thread per bitmap at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Streams.h"
#include "platform/core/Types.h"
#include "platform/graphics/GraphicsTypes.h"

namespace ov {

class TCanvas;

class TBitmap {
 public:
  TBitmap();  // empty, 0 x 0
  TBitmap(int width, int height);  // transparent pixels
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  // Takes the pixels; other is left empty (its canvas, if any, stays with it). Raises
  // EInvalidOperation while other's canvas is inside a scene.
  TBitmap(TBitmap&& other);
  TBitmap& operator=(TBitmap&& other);  // also raises while this bitmap's canvas is drawing
  ~TBitmap();

  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  // No pixels (either side 0).
  bool IsEmpty() const { return FWidth <= 0 || FHeight <= 0; }
  // Resizes and clears to transparent; negative sizes become 0. Raises EInvalidOperation while
  // the bitmap's canvas is inside a scene.
  void SetSize(int width, int height);
  TRectF BoundsF() const { return {0, 0, float(FWidth), float(FHeight)}; }

  // Pixel density of the bitmap (device pixels per logical unit); 1 by default.
  float GetBitmapScale() const { return FBitmapScale; }
  void SetBitmapScale(float scale) { FBitmapScale = scale > 0 ? scale : 1; }

  // Fills every pixel with the colour (straight ARGB).
  void Clear(TAlphaColor color);

  // Raw premultiplied pixels; Pitch() bytes per row (always Width * 4).
  uint32_t* Bits() { return FPixels.data(); }
  const uint32_t* Bits() const { return FPixels.data(); }
  int Pitch() const { return FWidth * 4; }
  uint32_t* ScanLine(int y) { return FPixels.data() + size_t(y) * size_t(FWidth); }
  const uint32_t* ScanLine(int y) const { return FPixels.data() + size_t(y) * size_t(FWidth); }
  // Premultiplied pixel; coordinates outside the bitmap read 0 and ignore writes.
  uint32_t GetPremultipliedPixel(int x, int y) const;
  void SetPremultipliedPixel(int x, int y, uint32_t p);
  // Straight (unpremultiplied) ARGB forms.
  TAlphaColor GetPixel(int x, int y) const;
  void SetPixel(int x, int y, TAlphaColor c);

  // The drawing canvas of this bitmap, created on first use and owned by the bitmap.
  TCanvas& Canvas();
  bool HasCanvas() const { return FCanvas != nullptr; }

  // Copies pixels, size and scale.
  void Assign(const TBitmap& source);
  bool SamePixels(const TBitmap& other) const;

  // Decodes PNG, JPEG, GIF (first frame) or BMP, the format told by the content, from the
  // stream's current position to its end. Unknown, corrupt or truncated data raises
  // EFormatError and leaves the bitmap unchanged.
  void LoadFromStream(TStream& stream);
  void LoadFromBytes(const std::string& bytes);
  // Raises EFOpenError when the file cannot be read, EFormatError as above.
  void LoadFromFile(const std::string& fileName);
  // Writes PNG (lossless, alpha kept).
  void SaveToStream(TStream& stream) const;
  std::string SaveToPNGBytes() const;
  void SaveToFile(const std::string& fileName) const;  // PNG whatever the extension

 private:
  friend class TCanvas;
  int FWidth = 0, FHeight = 0;
  float FBitmapScale = 1;
  std::vector<uint32_t> FPixels;
  std::unique_ptr<TCanvas> FCanvas;
};

}  // namespace ov
