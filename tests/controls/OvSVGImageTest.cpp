/*
 * Checks how an image control turns an SVG document into pixels: the size of its cached bitmap,
 * where that is drawn, when it is rendered again, and which element lies under the mouse. Most
 * tests use a rig that joins a form, a document component and an image, change the image's
 * properties and then read the bitmap, the painted form or the recorded draw calls. Asking for the
 * bitmap renders it if an update is due, so tests look at the update flag before they ask.
 * Expected positions follow from one 100 x 50 drawing with a red square on white.
 */
#include <gtest/gtest.h>

#include <string>

#include "ControlsFixture.h"
#include "controls/OvSVGImage.h"
#include "platform/graphics/RecordingCanvas.h"

using namespace ov;
using namespace ov::controlstest;

namespace {

// Members are initialised in the order they are declared, so the form has to come first: the other
// two take it as their owner. Doc and Image are plain pointers, valid as long as the form lives.
struct TImageRig {
  std::unique_ptr<TForm> Form = MakeForm(600, 400);
  TOvFmxSVGDocument* Doc = Make<TOvFmxSVGDocument>(Form.get(), nullptr);
  TOvSVGImage* Image = Make<TOvSVGImage>(Form.get(), Form.get());

  explicit TImageRig(const std::string& Text = kSmallSVG) {
    TStringList lines;
    lines.SetText(Text);
    Doc->SetLines(lines);
    Image->SetSVGDocument(Doc);
  }
  // The bitmap drawings of one paint, recorded.
  std::vector<TCanvasRecord> PaintRecords() {
    TRecordingCanvas canvas;
    // An ASSERT cannot be used here, because GoogleTest allows it only in functions that return
    // void.
    EXPECT_TRUE(canvas.BeginScene());
    Image->PaintTo(canvas, Image->GetLocalRect());
    canvas.EndScene();
    std::vector<TCanvasRecord> out;
    // An image that paints vectors therefore gives an empty result, which the unbuffered test
    // relies on.
    for (const auto& r : canvas.Records())
      if (r.Kind == crkDrawBitmap) out.push_back(r);
    return out;
  }
};

}  // namespace

// Values out of range are clamped without an error, quality to 1..8 and the scale to 0.01..100;
// values inside the range pass unchanged.
TEST(SVGImage, SettersClampQualityAndScaleOriginal) {
  auto image = MakeComponent<TOvSVGImage>();
  struct {
    int In, Out;
  } quality[] = {{10, 8}, {0, 1}, {-3, 1}, {5, 5}};
  for (auto c : quality) {
    image->SetQuality(c.In);
    EXPECT_EQ(image->GetQuality(), c.Out) << c.In;
  }
  struct {
    float In, Out;
  } scale[] = {{0, 0.01f}, {-1, 0.01f}, {250, 100}, {100, 100}, {2.5f, 2.5f}};
  for (auto c : scale) {
    image->SetScaleOriginal(c.In);
    EXPECT_FLOAT_EQ(image->GetScaleOriginal(), c.Out) << c.In;
  }
}

TEST(SVGImage, BufferSizeByWrapModeWithTheSideLimit) {
  struct {
    TSVGImageWrapMode Mode;
    float Scale, BW, BH, CW, CH, W, H;
  } cases[] = {
      {iwFit, 1, 100, 50, 800, 600, 800, 400},
      {iwFit, 1, 100, 50, 100, 200, 100, 50},
      {iwStretch, 1, 100, 50, 10000, 200, 8096, 162},  // the height shrinks in proportion
      {iwStretch, 1, 100, 50, 300, 20000, 121, 8096},
      {iwOriginal, 2, 100, 50, 1, 1, 200, 100},
      {iwTile, 0.5f, 100, 50, 1, 1, 50, 25},
      {iwCenter, 1, 100.4f, 49.6f, 1, 1, 100, 50},
      {iwOriginal, 1, 0, 50, 70, 30, 70, 30},  // empty bounds count as stretch
  };
  for (const auto& c : cases) {
    // Fit takes the smaller ratio: 800/100 = 8 and 600/50 = 12 give 8, so 800 x 400. A stretch to
    // 10000 x 200 is over the limit of 8096, so both sides shrink by 0.8096 and 161.92 rounds to
    // 162. Original, tile and centre ignore the control's size and multiply the drawing's own by
    // the scale, rounded to whole pixels.
    const TSizeF s = BufferSize(c.Mode, c.Scale, c.BW, c.BH, c.CW, c.CH);
    EXPECT_FLOAT_EQ(s.Width, c.W) << int(c.Mode) << " " << c.CW;
    EXPECT_FLOAT_EQ(s.Height, c.H) << int(c.Mode) << " " << c.CW;
  }
}

TEST(SVGImage, FitModeRendersQualityTimesLargerAndDrawsCentred) {
  TImageRig rig;
  rig.Image->SetSize(400, 300);
  rig.Image->SetQuality(2);
  // Fitting 100 x 50 into 400 x 300 gives a factor of 4, and quality 2 doubles it to 8, hence 800
  // x 400.
  const TBitmap& bmp = rig.Image->GetBitmap();
  EXPECT_EQ(bmp.GetWidth(), 800);
  EXPECT_EQ(bmp.GetHeight(), 400);
  // The red square (40..60, 10..30 of 100 x 50) lands at 8x in the bitmap.
  EXPECT_EQ(bmp.GetPixel(400, 160), 0xFFFF0000u);
  EXPECT_EQ(bmp.GetPixel(100, 160), 0xFFFFFFFFu);
  auto draws = rig.PaintRecords();
  ASSERT_EQ(draws.size(), 1u);
  // The picture covers 400 x 200 of the control, and half of the 100 units left over goes above
  // it. The larger bitmap is scaled down to this rectangle while drawing.
  EXPECT_EQ(draws[0].Rect, TRectF(0, 50, 400, 250));
  EXPECT_EQ(draws[0].SrcRect, TRectF(0, 0, 800, 400));
}

TEST(SVGImage, StretchModeBitmapKeepsToTheSideLimit) {
  TImageRig rig;
  rig.Image->SetWrapMode(iwStretch);
  rig.Image->SetSize(5000, 100);
  rig.Image->SetQuality(2);
  // Quality 2 asks for 10000 x 200, and the side limit reduces that in proportion.
  EXPECT_EQ(rig.Image->GetBitmap().GetWidth(), 8096);
  EXPECT_EQ(rig.Image->GetBitmap().GetHeight(), 162);
}

TEST(SVGImage, MarginsOpacityAndTileForceBuffering) {
  TImageRig rig;
  rig.Image->SetBuffered(false);
  EXPECT_FALSE(rig.Image->IsBuffered());
  // Buffering stays switched off by request throughout. The margin and the tile mode are undone
  // before the next condition is set, so each answer has a single cause.
  rig.Image->GetSVGMargins().SetLeft(4);
  EXPECT_TRUE(rig.Image->IsBuffered());
  rig.Image->GetSVGMargins().SetLeft(0);
  rig.Image->SetWrapMode(iwTile);
  EXPECT_TRUE(rig.Image->IsBuffered());
  rig.Image->SetWrapMode(iwFit);
  rig.Image->SetOpacity(0.5f);
  EXPECT_TRUE(rig.Image->IsBuffered());
}

TEST(SVGImage, UnbufferedPaintingDrawsVectorsAndNoBitmap) {
  TImageRig rig;
  rig.Image->SetBuffered(false);
  rig.Image->SetBounds(0, 0, 200, 100);
  const TBitmap& shot = rig.Form->PaintBuffer();
  // At twice the size the red square covers 80..120, 20..60.
  EXPECT_EQ(shot.GetPixel(100, 40), 0xFFFF0000u);
  EXPECT_EQ(shot.GetPixel(20, 40), 0xFFFFFFFFu);
  EXPECT_TRUE(rig.PaintRecords().empty());
}

TEST(SVGImage, ShrinkingKeepsTheCacheAndGrowingPastItRenders) {
  TImageRig rig;
  rig.Image->SetSize(200, 100);
  rig.Image->SetQuality(1);
  // Called for its effect: it renders the bitmap and clears the update flag.
  rig.Image->GetBitmap();
  EXPECT_FALSE(rig.Image->GetNeedBitmapUpdate());
  rig.Image->SetSize(150, 80);
  EXPECT_FALSE(rig.Image->GetNeedBitmapUpdate()) << "shrinking reuses the bitmap";
  rig.Image->SetSize(260, 130);
  EXPECT_TRUE(rig.Image->GetNeedBitmapUpdate());
  EXPECT_EQ(rig.Image->GetBitmap().GetWidth(), 260);
}

TEST(SVGImage, NineSliceCopiesCornersAndStretchesOrTilesBands) {
  TImageRig rig;
  rig.Image->SetWrapMode(iwOriginal);  // bitmap 100 x 50
  rig.Image->SetSize(300, 50);
  rig.Image->GetSVGMargins().SetRect(TRectF(10, 0, 10, 0));
  auto draws = rig.PaintRecords();
  // Two corners have zero height here and are skipped; left and right bands, top and bottom
  // bands are empty, the centre is one stretched drawing.
  auto has = [&](const TRectF& Src, const TRectF& Dst) {
    // Exact comparison works because the rectangles looked for have whole-number coordinates.
    for (auto& d : draws)
      if (d.SrcRect == Src && d.Rect == Dst) return true;
    return false;
  };
  EXPECT_TRUE(has({0, 0, 10, 50}, {0, 0, 10, 50}));
  EXPECT_TRUE(has({90, 0, 100, 50}, {290, 0, 300, 50}));
  EXPECT_TRUE(has({10, 0, 90, 50}, {10, 0, 290, 50}));

  rig.Image->SetWrapMode(iwTile);  // the centre is tiled: 80 px pieces over 280 px
  draws = rig.PaintRecords();
  EXPECT_TRUE(has({10, 0, 90, 50}, {10, 0, 90, 50}));
  EXPECT_TRUE(has({10, 0, 90, 50}, {170, 0, 250, 50}));
  // Three whole pieces reach from 10 to 250, which leaves 40 px, so the source is cut to 10..50
  // instead of being squeezed.
  EXPECT_TRUE(has({10, 0, 50, 50}, {250, 0, 290, 50})) << "the last piece takes only its leading part";
  // The filter takes the pieces within the centre, 10..290; the side bands lie outside it.
  for (auto& d : draws)
    if (d.Rect.Left >= 10 && d.Rect.Right <= 290) {
      EXPECT_TRUE(d.HighSpeed);
    }
}

TEST(SVGImage, ClickReportsTheElementUnderThePointInEveryWrapMode) {
  struct {
    TSVGImageWrapMode Mode;
    float W, H, X, Y;
    const char* Id;
  } cases[] = {
      {iwOriginal, 300, 200, 50, 20, "red"},
      {iwOriginal, 300, 200, 20, 20, "back"},
      {iwFit, 200, 200, 100, 80, "red"},      // drawn 200 x 100 at y 50
      {iwFit, 200, 200, 100, 30, ""},         // above the drawing
      {iwStretch, 200, 200, 100, 80, "red"},  // 2 x 4
      {iwCenter, 300, 200, 150, 95, "red"},   // drawn at (100, 75)
      {iwTile, 300, 200, 250, 20, "red"},     // folded to x = 50
      {iwTile, 300, 200, 230, 20, "back"},    // folded to x = 30
  };
  for (const auto& c : cases) {
    TImageRig rig;
    rig.Image->SetWrapMode(c.Mode);
    rig.Image->SetSize(c.W, c.H);
    // Tells an event that did not fire from one that fired with no element, which stores an empty
    // string.
    std::string found = "(none)";
    rig.Image->OnClickElement = [&](TObject* S, TSVGGraphicElement* E) {
      EXPECT_EQ(S, rig.Image);
      found = E ? E->GetID() : "";
    };
    // A release without a press before it is enough to raise the event. In stretch mode (100, 80)
    // is divided by 2 and 4 and gives (50, 20), inside the red square.
    rig.Image->MouseUp(mbLeft, {}, c.X, c.Y);
    EXPECT_EQ(found, c.Id) << "mode " << int(c.Mode) << " at " << c.X << "," << c.Y;
  }
}

TEST(SVGImage, CursorFollowsTheElementUnderTheMouse) {
  TImageRig rig;
  rig.Image->SetWrapMode(iwOriginal);
  rig.Image->SetCursor(crCross);
  rig.Image->SetCursorTracking(true);
  auto* red = dynamic_cast<TSVGGraphicElement*>(rig.Doc->GetSVG()->FindElement("red"));
  ASSERT_NE(red, nullptr);
  rig.Image->MouseMove({}, 50, 20);
  EXPECT_EQ(rig.Image->GetCursor(), red->GetCursor());
  // Guards the check above: if the element's cursor were crCross as well, tracking could not be
  // told from no change.
  EXPECT_NE(red->GetCursor(), crCross);
  rig.Image->MouseMove({}, 250, 150);  // outside the drawing
  // The cursor set by the application comes back, so tracking has to keep it apart from the
  // element's.
  EXPECT_EQ(rig.Image->GetCursor(), crCross);
}

TEST(SVGImage, RootIdShowsOneElementAndAnUnknownIdShowsNothing) {
  TImageRig rig;
  rig.Image->SetWrapMode(iwStretch);
  rig.Image->SetSize(40, 40);
  rig.Image->SetSVGRootID("red");
  EXPECT_EQ(rig.Image->GetSVGRoot()->GetID(), "red");
  const TBitmap& bmp = rig.Image->GetBitmap();
  ASSERT_FALSE(bmp.IsEmpty());
  // The middle is computed because the bitmap's size also depends on the quality, which this test
  // leaves at its default.
  EXPECT_EQ(bmp.GetPixel(bmp.GetWidth() / 2, bmp.GetHeight() / 2), 0xFFFF0000u);
  rig.Image->SetSVGRootID("nothing-here");
  EXPECT_EQ(rig.Image->GetSVGRoot(), nullptr);
  EXPECT_TRUE(rig.Image->GetBitmap().IsEmpty());
}

TEST(SVGImage, DocumentChangeReachesTheCache) {
  TImageRig rig;
  rig.Image->SetSize(100, 50);
  rig.Image->SetQuality(1);
  EXPECT_EQ(rig.Image->GetBitmap().GetPixel(50, 20), 0xFFFF0000u);
  auto* red = dynamic_cast<TSVGGraphicElement*>(rig.Doc->GetSVG()->FindElement("red"));
  red->SetVisible(false);
  // Nothing was called on the image itself, so the flag can come only from the document's
  // notification. It is read before GetBitmap, which would clear it.
  EXPECT_TRUE(rig.Image->GetNeedBitmapUpdate());
  EXPECT_EQ(rig.Image->GetBitmap().GetPixel(50, 20), 0xFFFFFFFFu);
}

TEST(SVGImage, TheDrawingFillsTheBitmapToItsLastPixel) {
  // An opaque drawing leaves no transparent edge, so tiles meet without a seam.
  TImageRig rig;
  rig.Image->SetWrapMode(iwTile);
  rig.Image->SetSize(300, 200);
  const TBitmap& bmp = rig.Image->GetBitmap();
  // The bitmap holds one tile at the drawing's size, not the control's 300 x 200.
  ASSERT_EQ(bmp.GetWidth(), 100);
  ASSERT_EQ(bmp.GetHeight(), 50);
  for (int y : {0, 25, 49}) EXPECT_EQ(bmp.GetPixel(99, y) >> 24, 0xFFu) << y;
  for (int x : {0, 50, 99}) EXPECT_EQ(bmp.GetPixel(x, 49) >> 24, 0xFFu) << x;
  const TBitmap& shot = rig.Form->PaintBuffer();
  // Columns 99 and 100 lie on either side of the first seam between tiles.
  EXPECT_EQ(shot.GetPixel(99, 40), 0xFFFFFFFFu);
  EXPECT_EQ(shot.GetPixel(100, 40), 0xFFFFFFFFu);
}
