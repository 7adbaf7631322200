// The recording canvas logs exactly what reaches it.

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/graphics/RecordingCanvas.h"

using namespace ov;

// State setters leave no line of their own in the log. Each drawing call is logged with the fill
// or stroke, matrix and clip in force at that moment, so the order of setters and draws decides
// the expected text.
TEST(RecordingCanvas, LogsAShortDrawingExactly) {
  TRecordingCanvas c;
  ASSERT_TRUE(c.BeginScene());
  c.Clear(0);
  TPathData p;
  p.MoveTo({0, 0});
  p.LineTo({10, 0});
  p.CurveTo({10, 5}, {5, 10}, {0, 10});
  p.ClosePath();
  c.GetFill().SetColor(0xFFFF0000);
  c.FillPath(p, 1);
  // The matrix, clip and stroke changes below last only until RestoreState: DrawPath logs m=,
  // clip=1, w=2 and the dash, while the later DrawLine is back to w=1, a flat cap and no dash.
  auto state = c.SaveState();
  c.SetMatrix(TMatrix::FromAffine(2, 0, 0, 2, 5, 5));
  c.IntersectClipRect({0, 0, 4, 4});
  c.GetStroke().SetThickness(2);
  c.GetStroke().SetCap(scRound);
  c.GetStroke().SetCustomDash({2, 1}, 0.5f);
  p.SetFillMode(fmNonZero);
  c.DrawPath(p, 0.5f);
  c.RestoreState(*state);
  c.GetFill().SetKind(bkGradient);
  c.GetFill().GetGradient().Points().Add(0xFF000000, 0);
  c.GetFill().GetGradient().Points().Add(0xFFFFFFFF, 1);
  c.FillRect({0, 0, 10, 10}, 2, 2, AllCorners, 0.25f);
  TBitmap bmp(4, 3);
  // The final true is what the log shows as "nearest".
  c.DrawBitmap(bmp, {0, 0, 4, 3}, {1, 1, 9, 7}, 1, true);
  c.DrawLine({0, 0}, {3, 4}, 1.5f);  // opacity clamps to 1
  c.FillText({0, 0, 50, 20}, "Hi", false, 1, {}, taLeading, taLeading);
  c.EndScene();

  EXPECT_EQ(c.Log(),
            "Clear #00000000\n"
            "FillPath o=1 fill=solid #FFFF0000 M0,0 L10,0 C10,5 5,10 0,10 Z\n"
            "DrawPath o=0.5 m=[2,0,0,2,5,5] clip=1 stroke=solid #FF000000 w=2 cap=round join=miter ml=4 "
            "dash=[2,1]@0.5 M0,0 L10,0 C10,5 5,10 0,10 Z\n"
            "FillRect o=0.25 fill=linear #FF000000@0 #FFFFFFFF@1 0,0->0,1 r=(0,0,10,10) rx=2 ry=2\n"
            "DrawBitmap o=1 4x3 src=(0,0,4,3) dst=(1,1,9,7) nearest\n"
            "DrawLine o=1 stroke=solid #FF000000 w=1 cap=flat join=miter ml=4 0,0->3,4\n"
            "FillText o=1 fill=linear #FF000000@0 #FFFFFFFF@1 0,0->0,1 r=(0,0,50,20) \"Hi\" leading/leading\n");
  EXPECT_EQ(c.Records().front().Kind, crkBeginScene);
  // BeginScene takes index 0 although it has no log line, then Clear is 1, FillPath 2 and DrawPath
  // 3; the setters in between add no records.
  EXPECT_EQ(c.Records()[3].FillMode, fmNonZero);  // structured access as well
  EXPECT_EQ(c.Records()[3].Stroke.GetThickness(), 2);
}

TEST(RecordingCanvas, CanRefuseGradientFillsLikeAPickyCanvas) {
  TRecordingCanvas c;
  c.SetRefuseGradients(true);
  c.GetFill().SetKind(bkGradient);
  c.GetFill().GetGradient().Points().Add(0xFF123456, 0);
  TPathData p;
  p.AddRectangle({0, 0, 1, 1}, 0, 0);
  EXPECT_THROW(c.FillPath(p, 1), EInvalidCallingConditions);
  // The engine's retry: a solid fill of the first gradient colour.
  c.GetFill().SetColor(c.GetFill().GetGradient().FirstColor());
  c.GetFill().SetKind(bkSolid);
  c.FillPath(p, 1);
  // The refused fill left no record, so the solid retry is the only one and sits at index 0, no
  // scene having been opened.
  ASSERT_EQ(c.Records().size(), 1u);
  EXPECT_EQ(c.Records()[0].Fill.GetColor(), 0xFF123456u);
}

TEST(RecordingCanvas, LogsLayersAndMaskLayers) {
  TRecordingCanvas c;
  ASSERT_TRUE(c.BeginScene());
  // Ends pair with the innermost open layer: the depth runs 1, 2, 1, 2, 1, 0, so EndLayer closes
  // this outer one.
  c.BeginLayer();
  c.BeginLayer();
  c.EndMaskLayer(mmLuminance);
  c.BeginLayer();
  c.EndMaskLayer(mmAlpha);
  c.EndLayer(bmMultiply, 0.5f);
  c.EndMaskLayer(mmAlpha);  // unmatched: ignored
  c.EndScene();
  EXPECT_EQ(c.Log(),
            "BeginLayer\nBeginLayer\nEndMaskLayer luminance\nBeginLayer\nEndMaskLayer alpha\n"
            "EndLayer o=0.5 blend=1\n");
}
