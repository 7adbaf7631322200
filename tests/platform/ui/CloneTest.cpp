/*
 * Builds component trees in code, passes them through a stream and compares the results with their
 * sources. Two tests use CloneControl, which puts the copy under a new owner and parent; the other
 * two read a stream themselves, one filled by WriteComponent and one holding broken bytes.
 * Controls and animations are reached through their parent, a timer without a parent through its
 * owner. The animation test also relies on the shared test clock, which Advance moves, and on the
 * form's mouse handling to fire the trigger.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/core/Streaming.h"
#include "platform/ui/Animations.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Timers.h"
#include "platform/ui/UIClasses.h"

using namespace ov;
using namespace ov::test;

namespace {
// Hears of components being freed.
class TWatcher : public TComponent {
 public:
  TWatcher() : TComponent(nullptr) {}
  std::vector<TComponent*> Freed;
  void Notification(TComponent* C, TOperation Op) override {
    TComponent::Notification(C, Op);
    // Only the address is kept. The component is on its way out, so compare the pointer later but
    // do not follow it.
    if (Op == opRemove) Freed.push_back(C);
  }
};
}  // namespace

TEST(Clone, ControlWithAnimationChildRoundTripsThroughAStream) {
  auto Form = MakeForm(300, 300);
  auto* Source = Make<TRectangle>(Form.get(), Form.get(), "Gauge1");
  Source->SetBounds(12, 34, 80, 60);
  Source->SetRotationAngle(30);
  // These fractions are exact in binary, so the == comparisons of points further down need no
  // tolerance.
  Source->GetRotationCenter().SetPoint({0.25f, 0.75f});
  Source->GetScale().SetPoint({1.5f, 2});
  Source->SetOpacity(0.75f);
  Source->GetMargins().SetBottom(5);
  Source->SetAnchors({akTop, akRight});
  Source->SetHitTest(false);
  Source->SetCursor(crHandPoint);
  Source->SetHint("a hint");
  Source->SetTag(7);
  Source->SetXRadius(4);
  Source->SetCorners({crTopLeft});
  Source->GetFill().SetColor(0xFF123456);
  Source->GetStroke().SetThickness(3);
  Source->GetStroke().SetKind(bkNone);
  Source->OnClick = [](TObject*) {};
  // The form owns the animation while Source is only its parent, so the clone has to find it
  // through the parent link.
  auto* Anim = Make<TFloatAnimation>(Form.get(), Source, "FloatAnimation9");
  Anim->SetPropertyName("Opacity");
  Anim->SetStartValue(0);
  Anim->SetStopValue(1);
  Anim->SetDuration(2);
  Anim->SetInverse(true);
  Anim->SetTrigger("IsMouseOver=true");
  Anim->SetTriggerInverse("IsMouseOver=false");

  // The stage sits at (100, 100) in the form, so a copy with the same local bounds still gets a
  // different absolute matrix.
  auto* Stage = Make<TLayout>(Form.get(), Form.get(), "CenterStage");
  Stage->SetBounds(100, 100, 200, 200);
  TControl* Copy = CloneControl(Source, Stage, Stage);
  ASSERT_NE(Copy, nullptr);
  auto* R = dynamic_cast<TRectangle*>(Copy);
  ASSERT_NE(R, nullptr) << Copy->ClassName();
  EXPECT_EQ(Copy->GetOwner(), Stage);
  EXPECT_EQ(Copy->GetParent(), Stage);
  EXPECT_EQ(R->GetName(), "Gauge1");
  EXPECT_TRUE(R->GetBoundsRect() == Source->GetBoundsRect());
  EXPECT_FLOAT_EQ(R->GetRotationAngle(), 30);
  EXPECT_TRUE(R->GetRotationCenter().GetPoint() == TPointF(0.25f, 0.75f));
  EXPECT_TRUE(R->GetScale().GetPoint() == TPointF(1.5f, 2));
  EXPECT_FLOAT_EQ(R->GetOpacity(), 0.75f);
  EXPECT_FLOAT_EQ(R->GetMargins().GetBottom(), 5);
  EXPECT_TRUE(R->GetAnchors() == TAnchors({akTop, akRight}));
  EXPECT_FALSE(R->GetHitTest());
  EXPECT_EQ(R->GetCursor(), crHandPoint);
  EXPECT_EQ(R->GetHint(), "a hint");
  EXPECT_EQ(R->GetTag(), 7);
  EXPECT_FLOAT_EQ(R->GetXRadius(), 4);
  EXPECT_TRUE(R->GetCorners() == TCorners({crTopLeft}));
  EXPECT_EQ(R->GetFill().GetColor(), 0xFF123456u);
  EXPECT_EQ(R->GetStroke().GetKind(), bkNone);
  EXPECT_FLOAT_EQ(R->GetStroke().GetThickness(), 3);
  EXPECT_TRUE(R->GetAbsoluteMatrix() != Source->GetAbsoluteMatrix()) << "placed under the stage";
  EXPECT_FALSE(R->OnClick) << "events are not streamed";

  ASSERT_EQ(R->GetChildrenCount(), 1);
  auto* A = dynamic_cast<TFloatAnimation*>(R->GetChild(0));
  ASSERT_NE(A, nullptr);
  // Ownership changes in the copy: the source's animation belongs to the form, this one to the
  // cloned rectangle, and so it goes when the rectangle goes.
  EXPECT_EQ(A->GetOwner(), R);
  EXPECT_EQ(A->GetName(), "FloatAnimation9");
  EXPECT_EQ(A->GetPropertyName(), "Opacity");
  EXPECT_FLOAT_EQ(A->GetStopValue(), 1);
  EXPECT_FLOAT_EQ(A->GetDuration(), 2);
  EXPECT_TRUE(A->GetInverse());
  EXPECT_EQ(A->GetTrigger(), "IsMouseOver=true");
  EXPECT_EQ(A->GetTriggerInverse(), "IsMouseOver=false");

  // The copy's animation plays when the pointer is over the copy.
  Copy->SetAlign(alClient);
  // HitTest came through the stream as false, and the mouse would pass through the copy without
  // this. Filling the stage with no rotation or scale puts the copy at 100 to 300 across and 100
  // to 295 down (bottom margin 5), so (200, 200) hits it.
  Copy->SetHitTest(true);
  Copy->SetRotationAngle(0);
  Copy->GetScale().SetPoint({1, 1});
  Form->HandleMouseMove({}, 200, 200);
  ASSERT_TRUE(A->GetRunning());
  Advance(1);
  // One second of a two second run between 0 and 1 gives 0.5, whichever direction it plays in.
  EXPECT_NEAR(R->GetOpacity(), 0.5f, 0.01);

  // Freeing the copy frees its animation (and the clock forgets it).
  TWatcher Watch;
  // Must be registered before the delete, and Watch must outlive the animation that will notify
  // it.
  A->FreeNotification(&Watch);
  delete Copy;
  EXPECT_EQ(Watch.Freed, std::vector<TComponent*>{A});
  // The animation was still running when it was freed; an entry left in the clock would be a
  // dangling pointer at the next tick.
  EXPECT_EQ(TAnimationClock::Instance().Count(), 0);
  EXPECT_EQ(Stage->GetComponentCount(), 0);
  EXPECT_EQ(Form->GetHovered(), nullptr);
}

TEST(Clone, ContainersCloneTheirStoredChildrenOnly) {
  auto Owner = MakeComponent<TLayout>();
  auto* Box = Make<TVertScrollBox>(Owner.get(), Owner.get(), "Box");
  auto* Grid = Make<TGridLayout>(Owner.get(), Box, "Grid");
  Grid->SetItemWidth(200);
  auto* Label = Make<TLabel>(Owner.get(), Grid, "Caption");
  Label->SetText("Hello");
  Label->SetAlign(alBottom);

  // One opaque and one half-transparent pixel, so the comparison of the copy covers alpha as well
  // as colour.
  auto* Picture = Make<TImage>(Owner.get(), Grid, "Picture");
  Picture->GetBitmap().SetSize(2, 1);
  Picture->GetBitmap().SetPixel(0, 0, 0xFFFF0000);
  Picture->GetBitmap().SetPixel(1, 0, 0x800000FF);
  Picture->SetWrapMode(iwmTile);

  auto Other = MakeComponent<TLayout>();
  TControl* Copy = CloneControl(Box, Other.get(), Other.get());
  auto* B = dynamic_cast<TVertScrollBox*>(Copy);
  ASSERT_NE(B, nullptr);
  // Only the grid went into the stream: the content and bar are the box's own.
  ASSERT_EQ(B->GetContent()->GetChildrenCount(), 1);
  auto* G = dynamic_cast<TGridLayout*>(B->GetContent()->GetChild(0));
  ASSERT_NE(G, nullptr);
  EXPECT_FLOAT_EQ(G->GetItemWidth(), 200);
  // Children keep their order, so the label made first is child 0 and the picture child 1.
  ASSERT_EQ(G->GetChildrenCount(), 2);
  auto* I = dynamic_cast<TImage*>(G->GetChild(1));
  ASSERT_NE(I, nullptr);
  EXPECT_EQ(I->GetWrapMode(), iwmTile);
  EXPECT_TRUE(I->GetBitmap().SamePixels(Picture->GetBitmap())) << "pixels travel as PNG";
  auto* L = dynamic_cast<TLabel*>(G->GetChild(0));
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->GetText(), "Hello");
  EXPECT_EQ(L->GetAlign(), alBottom);
  // The source never sets this property, so the copy is expected to show the default.
  EXPECT_EQ(L->GetHorzTextAlign(), taLeading);
}

TEST(Clone, CorruptStreamRaisesAndLeavesNothingBehind) {
  RegisterUIClasses();
  auto Owner = MakeComponent<TLayout>();
  TMemoryStream S;
  // The 12 bytes are the four letters OVCS, one byte of value 1 and the seven letters of garbage.
  // The hex escape ends at the g, which is no hex digit, and the closing zero is left out.
  S.WriteBuffer("OVCS\x01garbage", 12);
  S.SetPosition(0);
  EXPECT_THROW(ReadComponent(S, nullptr, Owner.get()), Exception);
  // Whatever was built before the throw must be gone from the owner.
  EXPECT_EQ(Owner->GetComponentCount(), 0);
}

TEST(Clone, FormStreamsItsControlsAndItsTimers) {
  auto Form = MakeForm(300, 200);
  Form->SetCaption("Dashboard");
  auto* Panel = Make<TLayout>(Form.get(), Form.get(), "Panel1");
  Panel->SetWidth(100);
  Panel->SetAlign(alLeft);
  auto* Gauge = Make<TRectangle>(Form.get(), Panel, "Gauge1");
  Gauge->SetHeight(40);
  Gauge->SetAlign(alTop);
  // With a null parent Make skips SetParent, so the timer hangs on the form by ownership alone.
  auto* Timer = Make<TTimer>(Form.get(), nullptr, "Timer1");
  Timer->SetInterval(250);
  Timer->SetEnabled(false);

  TMemoryStream S;
  WriteComponent(S, Form.get());
  // Writing leaves the position at the end; reading has to start from the first byte.
  S.SetPosition(0);
  auto Copy = ReadComponentAs<TForm>(S);
  EXPECT_EQ(Copy->GetCaption(), "Dashboard");
  EXPECT_FLOAT_EQ(Copy->GetClientWidth(), 300);
  auto* P = dynamic_cast<TLayout*>(Copy->FindComponent("Panel1"));
  auto* G = dynamic_cast<TRectangle*>(Copy->FindComponent("Gauge1"));
  auto* T = dynamic_cast<TTimer*>(Copy->FindComponent("Timer1"));
  ASSERT_TRUE(P && G && T);
  EXPECT_EQ(G->GetParent(), P);
  // The width 100 comes from the panel through alTop, the height 40 is the gauge's own.
  EXPECT_TRUE(G->GetBoundsRect() == TRectF(0, 0, 100, 40)) << "laid out once loaded";
  EXPECT_EQ(T->GetInterval(), 250);
  EXPECT_FALSE(T->GetActive());
}
