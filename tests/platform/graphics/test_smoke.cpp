/*
 * Fills a 5x5 corner of a 10x10 bitmap with opaque red and reads one pixel back.
 */
#include <gtest/gtest.h>
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
TEST(Smoke, Fill) {
  ov::TBitmap b(10, 10);
  auto& c = b.Canvas();
  ASSERT_TRUE(c.BeginScene());
  c.GetFill().SetColor(0xFFFF0000);
  c.FillRect({0, 0, 5, 5}, 0, 0, ov::AllCorners, 1);
  c.EndScene();
  EXPECT_EQ(b.GetPixel(2, 2), 0xFFFF0000u);
}
