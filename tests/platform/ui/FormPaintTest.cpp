// The form repaints only what changed: a control outside the changed area keeps its pixels and
// is not painted again, and a control that moves, hides or goes leaves nothing behind.

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Shapes.h"

using namespace ov;
using namespace ov::test;

namespace {

struct TScene {
  std::unique_ptr<TForm> Form = MakeForm(200, 100);
  TRectangle* A = Box(10, 0xFFFF0000);
  TRectangle* B = Box(120, 0xFF0000FF);
  int PaintsOfB = 0;

  TScene() {
    Form->SetFill(0xFFFFFFFF);
    B->OnPaint = [this](TObject*, TCanvas*, const TRectF&) { ++PaintsOfB; };
    Form->PaintBuffer();
  }
  TRectangle* Box(float X, TAlphaColor Color) {
    auto* R = Make<TRectangle>(Form.get(), Form.get());
    R->SetBounds(X, 10, 20, 20);
    R->GetFill().SetColor(Color);
    R->GetStroke().SetKind(bkNone);
    return R;
  }
  TAlphaColor At(int X, int Y) { return Form->PaintBuffer().GetPixel(X, Y); }
};

}  // namespace

TEST(FormPaint, OnlyTheChangedAreaIsPaintedAgain) {
  TScene S;
  ASSERT_EQ(S.PaintsOfB, 1);
  S.A->GetFill().SetColor(0xFF00FF00);
  S.A->Repaint();
  EXPECT_EQ(S.At(20, 20), 0xFF00FF00u);
  EXPECT_EQ(S.At(130, 20), 0xFF0000FFu) << "kept";
  EXPECT_EQ(S.PaintsOfB, 1) << "B lies outside what changed";
  S.B->Repaint();
  S.Form->PaintBuffer();
  EXPECT_EQ(S.PaintsOfB, 2);
}

TEST(FormPaint, AMovedHiddenOrFreedControlLeavesNothingBehind) {
  TScene S;
  S.A->GetPosition().SetPoint(TPointF(60, 60));
  EXPECT_EQ(S.At(20, 20), 0xFFFFFFFFu) << "the old place is cleared";
  EXPECT_EQ(S.At(70, 70), 0xFFFF0000u);
  S.A->SetVisible(false);
  EXPECT_EQ(S.At(70, 70), 0xFFFFFFFFu);
  delete S.B;
  EXPECT_EQ(S.At(130, 20), 0xFFFFFFFFu);
  // A new size paints everything.
  S.Form->SetSize(300, 120);
  EXPECT_EQ(S.Form->PaintBuffer().GetWidth(), 300);
  EXPECT_EQ(S.At(250, 110), 0xFFFFFFFFu);
}
