#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/core/Colors.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Animations.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/Shapes.h"

using namespace ov;
using namespace ov::test;

TEST(HitTest, TopmostVisibleHitTestableControlUnderRotationAndScale) {
  auto Form = MakeForm(300, 300);
  // 100 x 20 at (50, 50) turned 90 degrees about its centre (100, 60): now x 90..110, y 10..110.
  auto* Turned = Make<TRectangle>(Form.get(), Form.get(), "Turned");
  Turned->SetBounds(50, 50, 100, 20);
  Turned->SetRotationAngle(90);
  // A layout scaled by 2 holding a 10 x 10 child at (10, 10): absolute 170..190 in a layout at 150.
  auto* Zoom = Make<TLayout>(Form.get(), Form.get(), "Zoom");
  Zoom->SetBounds(150, 150, 50, 50);
  Zoom->GetScale().SetPoint({2, 2});
  auto* Small = Make<TRectangle>(Form.get(), Zoom, "Small");
  Small->SetBounds(10, 10, 10, 10);
  // Overlapping siblings: the later one is on top; one without HitTest lets the mouse through,
  // a hidden one is ignored.
  auto* Below = Make<TRectangle>(Form.get(), Form.get(), "Below");
  Below->SetBounds(200, 20, 50, 50);
  auto* Above = Make<TRectangle>(Form.get(), Form.get(), "Above");
  Above->SetBounds(220, 20, 50, 50);
  auto* Glass = Make<TRectangle>(Form.get(), Form.get(), "Glass");
  Glass->SetBounds(200, 20, 30, 50);
  Glass->SetHitTest(false);
  auto* Ghost = Make<TRectangle>(Form.get(), Form.get(), "Ghost");
  Ghost->SetBounds(240, 20, 30, 50);
  Ghost->SetVisible(false);

  struct TCase {
    TPointF P;
    TControl* Want;
  } Cases[] = {
      {{100, 30}, Turned},   // inside only once rotated
      {{140, 60}, nullptr},  // inside the unrotated rectangle only
      {{180, 180}, Small},   // inside the scaled child
      {{165, 165}, Zoom},    // the scaled layout outside its child
      {{205, 40}, Below},    // through the glass
      {{225, 40}, Above},    // later sibling wins
      {{245, 40}, Above},    // hidden Ghost ignored
      {{5, 5}, nullptr},     // bare form
  };
  for (const TCase& C : Cases) {
    TControl* Hit = Form->ObjectAtPoint(C.P);
    if (Hit == Form.get()) Hit = nullptr;
    EXPECT_EQ(Hit, C.Want) << "at (" << C.P.X << ", " << C.P.Y << ") got " << (Hit ? Hit->GetName() : "nothing");
  }
  // Local coordinates round-trip through the absolute matrix.
  TPointF L = Turned->AbsoluteToLocal({100, 30});
  EXPECT_NEAR(L.X, 20, 1e-3);
  EXPECT_NEAR(L.Y, 10, 1e-3);
  EXPECT_TRUE(Turned->LocalToAbsolute(L) == TPointF(100, 30));
  // A disabled control is no target.
  Small->SetEnabled(false);
  EXPECT_EQ(Form->ObjectAtPoint({180, 180}), Zoom);
}

TEST(Mouse, EnterLeaveClickCaptureAndCursor) {
  TFakeHost* Host = nullptr;
  auto Form = MakeForm(200, 200, &Host);
  auto* A = Make<TRectangle>(Form.get(), Form.get(), "A");
  A->SetBounds(10, 10, 50, 50);
  A->SetCursor(crHandPoint);
  auto* B = Make<TRectangle>(Form.get(), Form.get(), "B");
  B->SetBounds(100, 10, 50, 50);
  std::vector<std::string> Log;
  for (TControl* C : {static_cast<TControl*>(A), static_cast<TControl*>(B)}) {
    std::string N = C->GetName();
    C->OnMouseEnter = [&Log, N](TObject*) { Log.push_back("enter " + N); };
    C->OnMouseLeave = [&Log, N](TObject*) { Log.push_back("leave " + N); };
    C->OnClick = [&Log, N](TObject*) { Log.push_back("click " + N); };
    C->OnMouseMove = [&Log, N](TObject*, TShiftState, float X, float Y) {
      Log.push_back("move " + N + " " + std::to_string(int(X)) + "," + std::to_string(int(Y)));
    };
  }

  Form->HandleMouseMove({}, 20, 30);
  EXPECT_TRUE(A->GetIsMouseOver());
  EXPECT_EQ(Host->Cursor, crHandPoint);
  Form->HandleMouseMove({}, 110, 20);
  EXPECT_FALSE(A->GetIsMouseOver());
  EXPECT_TRUE(B->GetIsMouseOver());
  EXPECT_EQ(Host->Cursor, crDefault);
  // Press and release on B: a click. Press on B, release on A: none, and while pressed the
  // moves go to B (in B's coordinates).
  Form->HandleMouseDown(mbLeft, {ssLeft}, 110, 20);
  Form->HandleMouseUp(mbLeft, {}, 110, 20);
  Form->HandleMouseDown(mbLeft, {ssLeft}, 110, 20);
  Form->HandleMouseMove({ssLeft}, 20, 20);
  Form->HandleMouseUp(mbLeft, {}, 20, 20);
  Form->HandleMouseLeave();
  std::vector<std::string> Want = {"enter A",       "move A 10,20",  "leave A", "enter B", "move B 10,10",
                                   "click B",       "leave B",       "move B -80,10", "enter A", "leave A"};
  EXPECT_EQ(Log, Want);
  EXPECT_EQ(Form->GetHovered(), nullptr);

  // The second press of a double click comes flagged ssDouble.
  int Doubles = 0;
  B->OnDblClick = [&](TObject*) { ++Doubles; };
  Form->HandleMouseDown(mbLeft, {ssLeft, ssDouble}, 110, 20);
  Form->HandleMouseUp(mbLeft, {}, 110, 20);
  EXPECT_EQ(Doubles, 1);
  Form->HandleMouseLeave();

  // A hovered control that is destroyed leaves no dangling hover behind.
  Form->HandleMouseMove({}, 20, 20);
  ASSERT_EQ(Form->GetHovered(), A);
  delete A;
  EXPECT_EQ(Form->GetHovered(), nullptr);
  Form->HandleMouseMove({}, 25, 25);
  EXPECT_EQ(Form->GetHovered(), nullptr);
}

TEST(Hover, IsMouseOverTriggerPlaysAnimationForwardAndBack) {
  auto Form = MakeForm(200, 200);
  auto* Gauge = Make<TRectangle>(Form.get(), Form.get(), "Gauge");
  Gauge->SetBounds(10, 10, 50, 50);
  auto* Anim = Make<TFloatAnimation>(Form.get(), Gauge, "Anim");
  Anim->SetPropertyName("RotationAngle");
  Anim->SetStartValue(0);
  Anim->SetStopValue(100);
  Anim->SetDuration(1);
  Anim->SetTrigger("IsMouseOver=true");
  Anim->SetTriggerInverse("IsMouseOver=false");
  int Finished = 0;
  Anim->OnFinish = [&](TObject*) { ++Finished; };

  Form->HandleMouseMove({}, 30, 30);
  ASSERT_TRUE(Anim->GetRunning());
  Advance(0.5);
  EXPECT_NEAR(Gauge->GetRotationAngle(), 50, 0.5);
  // Leaving half-way turns it round where it is.
  Form->HandleMouseMove({}, 150, 150);
  Advance(0.25);
  EXPECT_NEAR(Gauge->GetRotationAngle(), 25, 0.5);
  Advance(1);
  EXPECT_FLOAT_EQ(Gauge->GetRotationAngle(), 0);
  EXPECT_FALSE(Anim->GetRunning());
  EXPECT_EQ(Finished, 1);
  EXPECT_EQ(TAnimationClock::Instance().Count(), 0) << "the clock stops when nothing runs";

  // Inverse flips both directions: hovering now plays 100 -> 0.
  Anim->SetInverse(true);
  Form->HandleMouseMove({}, 30, 30);
  Advance(0.25);
  EXPECT_NEAR(Gauge->GetRotationAngle(), 75, 0.5);
  Advance(2);
  EXPECT_FLOAT_EQ(Gauge->GetRotationAngle(), 0);
  // A trigger naming another property does nothing.
  Anim->SetTrigger("Visible=true");
  Form->HandleMouseMove({}, 150, 150);
  Form->HandleMouseMove({}, 30, 30);
  EXPECT_TRUE(Anim->GetRunning()) << "the inverse trigger still fires on leave";
  Advance(2);
  EXPECT_FLOAT_EQ(Gauge->GetRotationAngle(), 100);
}

TEST(Animation, StartStopLoopAndInterpolation) {
  auto Owner = MakeComponent<TLayout>();
  auto* Target = Make<TRectangle>(Owner.get(), Owner.get());
  auto* Anim = Make<TFloatAnimation>(Owner.get(), Target);
  Anim->SetPropertyName("Position.X");
  Anim->SetStartValue(10);
  Anim->SetStopValue(20);
  Anim->SetDuration(2);
  Anim->Start();
  EXPECT_FLOAT_EQ(Target->GetPosition().GetX(), 10) << "the start value applies at once";
  Advance(1);
  EXPECT_NEAR(Target->GetPosition().GetX(), 15, 0.01);
  Anim->Stop();
  EXPECT_FLOAT_EQ(Target->GetPosition().GetX(), 20) << "Stop jumps to the end";

  Anim->SetAutoReverse(true);
  Anim->Start();
  Advance(2);
  EXPECT_TRUE(Anim->GetRunning());
  Advance(1);
  EXPECT_NEAR(Target->GetPosition().GetX(), 15, 0.01);
  Advance(1);
  EXPECT_FALSE(Anim->GetRunning());
  EXPECT_FLOAT_EQ(Target->GetPosition().GetX(), 10);

  struct TCase {
    TInterpolationType Kind;
    TAnimationType Type;
    float T, Want;
  } Cases[] = {
      {itLinear, atIn, 0.25f, 0.25f},     {itQuadratic, atIn, 0.5f, 0.25f}, {itQuadratic, atOut, 0.5f, 0.75f},
      {itCubic, atInOut, 0.25f, 0.0625f}, {itSinusoidal, atIn, 1, 1},       {itExponential, atIn, 0, 0},
  };
  for (const TCase& C : Cases) EXPECT_NEAR(InterpolateValue(C.Kind, C.Type, C.T), C.Want, 1e-5) << int(C.Kind);
}

TEST(Animation, UnknownPropertyStopsTheAnimationAndReachesTheHandler) {
  auto Owner = MakeComponent<TLayout>();
  auto* Anim = Make<TFloatAnimation>(Owner.get(), Owner.get());
  Anim->SetPropertyName("Nope");
  Anim->SetDuration(1);
  std::string Seen;
  Application().OnException = [&](TObject*, const std::exception& E) { Seen = E.what(); };
  Anim->PlayTowards(1);
  Advance(0.1);
  Application().OnException = nullptr;
  EXPECT_NE(Seen.find("Nope"), std::string::npos) << Seen;
  EXPECT_FALSE(Anim->GetRunning());
}

namespace {
// Fills its local rectangle black: the opacity it is given is all that varies.
void FillBlack(TObject* Sender, TCanvas* Canvas, const TRectF& R) {
  auto* C = static_cast<TControl*>(Sender);
  Canvas->GetFill().SetKind(bkSolid);
  Canvas->GetFill().SetColor(0xFF000000);
  Canvas->FillRect(R, 0, 0, AllCorners, C->GetAbsoluteOpacity());
}
}  // namespace

TEST(Paint, OpacityMultipliesDownTheTreeAndClipChildren) {
  TFakeHost* Host = nullptr;
  auto Form = MakeForm(40, 20, &Host);
  auto* Outer = Make<TLayout>(Form.get(), Form.get());
  Outer->SetBounds(0, 0, 20, 20);
  Outer->SetOpacity(0.5f);
  auto* Inner = Make<TLayout>(Form.get(), Outer);
  Inner->SetBounds(0, 0, 20, 20);
  Inner->SetOpacity(0.5f);
  Inner->OnPaint = FillBlack;
  EXPECT_FLOAT_EQ(Inner->GetAbsoluteOpacity(), 0.25f);
  // A clipping layout cuts off the half of its child that sticks out.
  auto* Clip = Make<TLayout>(Form.get(), Form.get());
  Clip->SetBounds(20, 0, 10, 20);
  Clip->SetClipChildren(true);
  auto* Wide = Make<TLayout>(Form.get(), Clip);
  Wide->SetBounds(0, 0, 20, 20);
  Wide->OnPaint = FillBlack;

  const TBitmap& B = Form->PaintBuffer();
  ASSERT_EQ(B.GetWidth(), 40);
  // White under 25 % black: 255 * 0.75.
  TAlphaColor P = B.GetPixel(10, 10);
  EXPECT_NEAR(GetRed(P), 191, 2);
  EXPECT_EQ(GetAlpha(P), 255);
  EXPECT_EQ(B.GetPixel(25, 10), 0xFF000000u);
  EXPECT_EQ(B.GetPixel(35, 10), 0xFFFFFFFFu) << "clipped by the parent";
  EXPECT_FALSE(Form->GetNeedsRepaint());

  // Invalidation reaches the window, but not from inside a paint.
  int Before = Host->Invalidations;
  Wide->OnPainting = [](TObject* S, TCanvas*, const TRectF&) { static_cast<TControl*>(S)->Repaint(); };
  Form->PaintBuffer();
  EXPECT_EQ(Host->Invalidations, Before);
  Inner->SetOpacity(1);
  Outer->SetOpacity(1);
  EXPECT_GT(Host->Invalidations, Before);
  EXPECT_TRUE(Form->GetNeedsRepaint());
  Form->PaintBuffer();
  EXPECT_EQ(Form->PaintBuffer().GetPixel(10, 10), 0xFF000000u);
}

TEST(Paint, PaintToRendersAControlIntoAnotherBitmap) {
  auto Form = MakeForm(100, 100);
  auto* R = Make<TRectangle>(Form.get(), Form.get());
  R->SetBounds(50, 50, 10, 10);
  R->GetFill().SetColor(0xFF0000FF);
  R->GetStroke().SetKind(bkNone);
  TBitmap Target(20, 20);
  ASSERT_TRUE(Target.Canvas().BeginScene());
  R->PaintTo(Target.Canvas(), {0, 0, 20, 20});  // scaled by 2 to fill the target
  Target.Canvas().EndScene();
  EXPECT_EQ(Target.GetPixel(1, 1), 0xFF0000FFu);
  EXPECT_EQ(Target.GetPixel(18, 18), 0xFF0000FFu);
  EXPECT_FALSE(R->GetInPaintTo());
}
