/*
 * Scores how far two pictures differ and draws that difference for the eye. Scoring and drawing
 * share one test, which composites both pixels on white and compares channels, so the pixels
 * marked red are the ones that were counted. Pictures of unequal size are bad throughout in both.
 */
#include "tools/ovsvg/Compare.h"

#include <algorithm>
#include <cstdlib>

namespace ov::tool {
namespace {

// Straight ARGB over white, as 8-bit RGB channels.
inline void OnWhite(uint32_t premultiplied, int rgb[3]) {
  const int a = int(premultiplied >> 24);
  // For 0x80800000 alpha is 128 and inv 127, giving 255, 127, 127.
  const int inv = 255 - a;
  // Premultiplied channels already carry alpha: c + (1 - a) * white.
  rgb[0] = int((premultiplied >> 16) & 0xFF) + inv;
  rgb[1] = int((premultiplied >> 8) & 0xFF) + inv;
  rgb[2] = int(premultiplied & 0xFF) + inv;
  // A channel larger than its alpha would pass 255 and, in the strip, spill into the next
  // channel's bits.
  for (int i = 0; i < 3; ++i) rgb[i] = std::min(rgb[i], 255);
}

// A difference equal to the tolerance still passes.
inline bool IsBad(uint32_t a, uint32_t b, int tolerance) {
  int ca[3], cb[3];
  OnWhite(a, ca);
  OnWhite(b, cb);
  for (int i = 0; i < 3; ++i)
    if (std::abs(ca[i] - cb[i]) > tolerance) return true;
  return false;
}

}  // namespace

TCompareResult ComparePictures(const TBitmap& A, const TBitmap& B, int Tolerance) {
  TCompareResult r;
  r.Width = std::max(A.GetWidth(), B.GetWidth());
  r.Height = std::max(A.GetHeight(), B.GetHeight());
  // Widened before multiplying, so large sides cannot overflow int.
  const long long total = (long long)r.Width * r.Height;
  // Two empty pictures count as equal, and the division below never sees zero.
  if (total == 0) return r;
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight()) {
    r.BadPixels = total;
    r.BadShare = 1;
    return r;
  }
  for (int y = 0; y < A.GetHeight(); ++y) {
    const uint32_t* pa = A.ScanLine(y);
    const uint32_t* pb = B.ScanLine(y);
    for (int x = 0; x < A.GetWidth(); ++x)
      if (pa[x] != pb[x] && IsBad(pa[x], pb[x], Tolerance)) ++r.BadPixels;
  }
  r.BadShare = double(r.BadPixels) / double(total);
  return r;
}

TBitmap MakeDifferenceStrip(const TBitmap& A, const TBitmap& B, int Tolerance) {
  const int w = std::max(A.GetWidth(), B.GetWidth());
  const int h = std::max(A.GetHeight(), B.GetHeight());
  TBitmap strip(w * 3, h);
  // White fills the part of a panel that a smaller picture does not cover.
  strip.Clear(0xFFFFFFFF);
  auto place = [&](const TBitmap& src, int dx) {
    for (int y = 0; y < src.GetHeight(); ++y)
      for (int x = 0; x < src.GetWidth(); ++x) {
        int c[3];
        OnWhite(src.ScanLine(y)[x], c);
        strip.SetPixel(dx + x, y, 0xFF000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | uint32_t(c[2]));
      }
  };
  place(A, 0);
  place(B, w);
  const bool sameSize = A.GetWidth() == B.GetWidth() && A.GetHeight() == B.GetHeight();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The size tests come first so that ScanLine is not read outside either picture.
      const bool bad = !sameSize || x >= A.GetWidth() || y >= A.GetHeight() ||
                       IsBad(A.ScanLine(y)[x], B.ScanLine(y)[x], Tolerance);
      uint32_t out;
      if (bad) {
        out = 0xFFFF0000u;
      } else {
        int c[3];
        OnWhite(A.ScanLine(y)[x], c);
        // Faded so that the red marks stand out.
        auto fade = [](int v) { return uint32_t(192 + v / 4); };
        // Fading maps 0..255 to 192..255.
        out = 0xFF000000u | (fade(c[0]) << 16) | (fade(c[1]) << 8) | fade(c[2]);
      }
      strip.SetPixel(2 * w + x, y, out);
    }
  return strip;
}

}  // namespace ov::tool
