#pragma once
// Pixel comparison of two pictures, as the conformance runner scores them.

#include <string>

#include "platform/graphics/Bitmap.h"

namespace ov::tool {

struct TCompareResult {
  int Width = 0, Height = 0;
  long long BadPixels = 0;
  double BadShare = 0;  // 0..1
};

// Both pictures are composited on white; a pixel is bad when any channel differs by more than
// Tolerance. Pictures of different sizes compare every pixel as bad.
TCompareResult ComparePictures(const TBitmap& A, const TBitmap& B, int Tolerance);

// A strip "A | B | difference" (bad pixels red over a faded copy of A), for looking at failures.
TBitmap MakeDifferenceStrip(const TBitmap& A, const TBitmap& B, int Tolerance);

}  // namespace ov::tool
