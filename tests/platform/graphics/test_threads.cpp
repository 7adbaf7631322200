// Bitmaps, canvases, codecs and glyph services used from worker threads at the same time.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Glyphs.h"

using namespace ov;

namespace {

// Draws a gradient disc and the outline of a glyph, then round-trips the result through PNG.
TBitmap Render(int seed) {
  TBitmap b(64, 64);
  TCanvas& c = b.Canvas();
  c.BeginScene();
  c.GetFill().SetKind(bkGradient);
  c.GetFill().GetGradient().SetStyle(gsRadial);
  c.GetFill().GetGradient().Points().Add(0xFF000000 | uint32_t(seed * 40), 0);
  c.GetFill().GetGradient().Points().Add(0xFFFFFFFF, 1);
  c.FillEllipse({4, 4, 60, 60}, 1);
  TFont f;
  f.SetSize(30);
  TPathData glyph;
  GetGlyphOutline(f, char32_t(U'A' + seed), glyph);
  c.GetFill().SetKind(bkSolid);
  c.GetFill().SetColor(0xFF0000FF);
  c.FillPath(glyph, 1);
  c.EndScene();
  TBitmap back;
  back.LoadFromBytes(b.SaveToPNGBytes());
  return back;
}

}  // namespace

TEST(Threads, WorkersRenderTheSameAsTheMainThread) {
  constexpr int kThreads = 4;
  std::vector<TBitmap> expected;
  for (int i = 0; i < kThreads; ++i) expected.push_back(Render(i));
  std::vector<TBitmap> got(kThreads);
  std::vector<std::thread> workers;
  for (int i = 0; i < kThreads; ++i)
    workers.emplace_back([i, &got] {
      for (int round = 0; round < 3; ++round) got[size_t(i)] = Render(i);
    });
  for (auto& w : workers) w.join();
  for (int i = 0; i < kThreads; ++i) EXPECT_TRUE(got[size_t(i)].SamePixels(expected[size_t(i)])) << i;
}
