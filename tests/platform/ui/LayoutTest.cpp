#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "UiTestSupport.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/Shapes.h"

using namespace ov;
using namespace ov::test;

namespace {

void ExpectRect(const TControl* C, const TRectF& R, const char* When) {
  TRectF B = C->GetBoundsRect();
  EXPECT_TRUE(B == R) << C->GetName() << " " << When << ": got (" << B.Left << ", " << B.Top << ", " << B.Right << ", "
                      << B.Bottom << ") want (" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom
                      << ")";
}

}  // namespace

// A panel with padding 10 holds docked children in declaration order; margins separate them.
// The same tree is checked at two form sizes: layout follows the resize.
TEST(Layout, DockedChildrenWithMarginsAndPaddingFollowResize) {
  auto Form = MakeForm(400, 300);
  auto* Panel = Make<TLayout>(Form.get(), Form.get(), "Panel");
  Panel->GetPadding().SetRect({10, 10, 10, 10});
  Panel->SetAlign(alClient);

  struct TCase {
    const char* Name;
    TAlignLayout Align;
    float W, H;
    TRectF Margins;
    TRectF At400x300, At500x400;
  };
  const TCase Cases[] = {
      {"Top1", alTop, 0, 20, {0, 0, 0, 5}, {10, 10, 390, 30}, {10, 10, 490, 30}},
      {"Bottom1", alBottom, 0, 30, {0, 5, 0, 5}, {10, 255, 390, 285}, {10, 355, 490, 385}},
      {"Left1", alLeft, 50, 0, {}, {10, 35, 60, 250}, {10, 35, 60, 350}},
      // Two right columns: the first declared takes the outer edge.
      {"Right1", alRight, 40, 0, {}, {350, 35, 390, 250}, {450, 35, 490, 350}},
      {"Right2", alRight, 30, 0, {}, {320, 35, 350, 250}, {420, 35, 450, 350}},
      {"Client1", alClient, 0, 0, {2, 2, 2, 2}, {62, 37, 318, 248}, {62, 37, 418, 348}},
  };
  std::map<std::string, TControl*> Made;
  for (const TCase& C : Cases) {
    auto* R = Make<TRectangle>(Form.get(), Panel, C.Name);
    R->SetSize(C.W, C.H);
    R->GetMargins().SetRect(C.Margins);
    R->SetAlign(C.Align);
    Made[C.Name] = R;
  }
  // A hidden docked control takes no room.
  auto* Hidden = Make<TRectangle>(Form.get(), Panel, "Hidden");
  Hidden->SetVisible(false);
  Hidden->SetHeight(40);
  Hidden->SetAlign(alTop);

  ExpectRect(Panel, {0, 0, 400, 300}, "panel");
  for (const TCase& C : Cases) ExpectRect(Made[C.Name], C.At400x300, "at 400x300");

  int Resizes = 0;
  Made["Client1"]->OnResize = [&](TObject*) { ++Resizes; };
  Form->HandleResize(500, 400);
  for (const TCase& C : Cases) ExpectRect(Made[C.Name], C.At500x400, "at 500x400");
  EXPECT_EQ(Resizes, 1);
}

TEST(Layout, AnchorsKeepTheRightDistanceAndStretch) {
  auto Form = MakeForm(400, 300);
  auto* Clock = Make<TRectangle>(Form.get(), Form.get(), "Clock");
  Clock->SetBounds(300, 8, 80, 20);  // 20 from the right edge
  Clock->SetAnchors({akTop, akRight});
  auto* Bar = Make<TRectangle>(Form.get(), Form.get(), "Bar");
  Bar->SetBounds(10, 250, 380, 40);  // 10 from left and right, 10 from the bottom
  Bar->SetAnchors({akLeft, akRight, akBottom});
  auto* Plain = Make<TRectangle>(Form.get(), Form.get(), "Plain");
  Plain->SetBounds(5, 5, 10, 10);

  Form->HandleResize(500, 350);
  ExpectRect(Clock, {400, 8, 480, 28}, "after resize");
  ExpectRect(Bar, {10, 300, 490, 340}, "after resize");
  ExpectRect(Plain, {5, 5, 15, 15}, "after resize");
}

TEST(Layout, CenterHorizontalAndContents) {
  auto Form = MakeForm(200, 100);
  auto* Top = Make<TRectangle>(Form.get(), Form.get(), "Top");
  Top->SetHeight(20);
  Top->SetAlign(alTop);
  auto* Center = Make<TRectangle>(Form.get(), Form.get(), "Center");
  Center->SetSize(40, 20);
  Center->SetAlign(alCenter);
  auto* Contents = Make<TRectangle>(Form.get(), Form.get(), "Contents");
  Contents->SetAlign(alContents);
  ExpectRect(Center, {80, 50, 120, 70}, "centred in what Top leaves");
  ExpectRect(Contents, {0, 0, 200, 100}, "whole parent");
}

TEST(Layout, GridLayoutWrapsCellsLeftToRight) {
  auto Form = MakeForm(300, 300);
  auto* Grid = Make<TGridLayout>(Form.get(), Form.get(), "Grid");
  Grid->SetBounds(0, 0, 200, 200);
  std::vector<TControl*> Items;
  for (int I = 0; I < 4; ++I) Items.push_back(Make<TRectangle>(Form.get(), Grid));
  Items[1]->GetMargins().SetRect({2, 2, 2, 2});
  // Three 64-wide cells fit in 200; the fourth wraps.
  ExpectRect(Items[0], {0, 0, 64, 64}, "cell 0");
  ExpectRect(Items[1], {66, 2, 126, 62}, "cell 1 less margins");
  ExpectRect(Items[2], {128, 0, 192, 64}, "cell 2");
  ExpectRect(Items[3], {0, 64, 64, 128}, "cell 3 on the next row");
  Grid->SetWidth(300);
  ExpectRect(Items[3], {192, 0, 256, 64}, "fits on the first row when wider");
}

TEST(Layout, ScrollBoxKeepsChildrenInTheOrderAdded) {
  auto Form = MakeForm(200, 200);
  auto* Box = Make<TVertScrollBox>(Form.get(), Form.get(), "Box");
  Box->SetAlign(alClient);
  std::vector<TControl*> Rows;
  for (int I = 0; I < 5; ++I) {
    Rows.push_back(Make<TRectangle>(Form.get(), Box));
    Rows.back()->SetAlign(alTop);
    Rows.back()->SetHeight(100);
  }
  ASSERT_EQ(Box->GetContent()->Controls(), Rows);
  for (int I = 0; I < 5; ++I) EXPECT_FLOAT_EQ(Rows[size_t(I)]->GetPosition().GetY(), 100.0f * I) << "row " << I;
}

TEST(Layout, ScrollBoxScrollsByWheelAndBar) {
  auto Form = MakeForm(200, 200);
  auto* Box = Make<TVertScrollBox>(Form.get(), Form.get(), "Box");
  Box->SetAlign(alClient);
  auto* Tall = Make<TRectangle>(Form.get(), Box, "Tall");
  Tall->SetHeight(1000);
  Tall->SetAlign(alTop);
  ASSERT_EQ(Tall->GetParent(), Box->GetContent()) << "children live in the content";
  EXPECT_FLOAT_EQ(Box->GetMaxViewportY(), 800);
  EXPECT_TRUE(Box->GetBar()->GetVisible());
  EXPECT_FLOAT_EQ(Tall->GetWidth(), 200 - TVertScrollBox::kBarWidth);

  // One notch down over the child: the wheel bubbles up to the box.
  Form->HandleMouseWheel({}, -120, 50, 50);
  EXPECT_FLOAT_EQ(Box->GetViewportY(), TVertScrollBox::kWheelStep);
  EXPECT_FLOAT_EQ(Tall->LocalToAbsolute({0, 0}).Y, -TVertScrollBox::kWheelStep);
  // A click on the track below the thumb pages down by the view height.
  Form->HandleMouseDown(mbLeft, {}, 195, 190);
  Form->HandleMouseUp(mbLeft, {}, 195, 190);
  EXPECT_FLOAT_EQ(Box->GetViewportY(), TVertScrollBox::kWheelStep + 200);
  // Far past the end stops at the end.
  Form->HandleMouseWheel({}, -120 * 100, 50, 50);
  EXPECT_FLOAT_EQ(Box->GetViewportY(), 800);
  // Dragging the thumb to the top goes back to the start.
  TRectF Thumb = Box->GetBar()->GetThumbRect();
  Form->HandleMouseDown(mbLeft, {}, 195, Thumb.Top + 1);
  Form->HandleMouseMove({ssLeft}, 195, 1);
  Form->HandleMouseUp(mbLeft, {}, 195, 1);
  EXPECT_FLOAT_EQ(Box->GetViewportY(), 0);
}

// Position, scale and rotation feed the control's matrix; a NaN or infinite write keeps the
// previous value, so the matrix (and every paint through it) stays finite.
TEST(Layout, NonFiniteGeometryWritesKeepThePreviousValue) {
  TRectangle R(nullptr);
  R.SetBounds(10, 20, 30, 40);
  R.SetRotationAngle(15);
  R.GetScale().SetPoint(TPointF(2, 2));
  for (float Bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    R.SetRotationAngle(Bad);
    R.GetPosition().SetPoint(TPointF(Bad, 5));
    R.GetScale().SetPoint(TPointF(1, Bad));
    EXPECT_EQ(R.GetRotationAngle(), 15);
    EXPECT_EQ(R.GetPosition().GetX(), 10);
    EXPECT_EQ(R.GetPosition().GetY(), 20);
    EXPECT_EQ(R.GetScale().GetX(), 2);
    EXPECT_EQ(R.GetScale().GetY(), 2);
  }
}
