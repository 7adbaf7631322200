/*
 * Places and draws container controls: plain boxes, a wrapping grid and a vertical scroll box. The
 * grid's setters end in a realign, which puts the children in position through PlaceChild. The
 * scroll box builds a content control and a bar of its own; children given to it go into the
 * content, and the content reports back after aligning them so that the box measures again. Bar
 * drags, track clicks and the wheel meet in SetViewportY, which clamps the offset before
 * UpdateContent shifts the content.
 */
#include "platform/ui/Layouts.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Canvas.h"

namespace ov {

namespace {
constexpr TAlphaColor kDesignFrameColor = 0xA0909090;
}

// --- TLayout / TPanel --------------------------------------------------------------------------------

TLayout::TLayout(TComponent* AOwner) : TControl(AOwner) { SetSize(50, 50); }

void TLayout::Paint() {
  if (TCanvas* Canvas = PaintCanvas(); Canvas && IsDesigning() && !GetLocked() && !GetInPaintTo()) {
    TRectF R = GetLocalRect();
    R.Inflate(-0.5f, -0.5f);
    Canvas->DrawDashRect(R, 0, 0, AllCorners, GetAbsoluteOpacity(), kDesignFrameColor);
  }
  TControl::Paint();
}

TPanel::TPanel(TComponent* AOwner) : TControl(AOwner) {
  FFill.OnChanged = [this](TObject*) { Repaint(); };
  FStroke.OnChanged = [this](TObject*) { Repaint(); };
  SetSize(120, 100);
}

void TPanel::PublishProperties(TPropertyBuilder<TPanel>& B) {
  B.Object("Fill", [](TPanel& P) { return &P.FFillObject; });
  B.Object("Stroke", [](TPanel& P) { return &P.FStrokeObject; });
}

void TPanel::Paint() {
  if (TCanvas* Canvas = PaintCanvas()) {
    float O = GetAbsoluteOpacity();
    TRectF R = GetLocalRect();
    Canvas->SetFill(FFill);
    Canvas->SetStroke(FStroke);
    if (FFill.GetKind() != bkNone) Canvas->FillRect(R, 0, 0, AllCorners, O);
    if (FStroke.GetKind() != bkNone) {
      // The line is centred on its rectangle; thickness 4 on a 120 by 100 panel insets it by 2, to
      // 2..118 and 2..98, so the outer edge meets the bounds.
      float Half = FStroke.GetThickness() / 2;
      R.Inflate(-Half, -Half);
      Canvas->DrawRect(R, 0, 0, AllCorners, O);
    }
  }
  TControl::Paint();
}

// --- TGridLayout -------------------------------------------------------------------------------------

TGridLayout::TGridLayout(TComponent* AOwner) : TControl(AOwner) { SetSize(100, 100); }

void TGridLayout::PublishProperties(TPropertyBuilder<TGridLayout>& B) {
  B.Float("ItemWidth", &TGridLayout::GetItemWidth, &TGridLayout::SetItemWidth, 64.0);
  B.Float("ItemHeight", &TGridLayout::GetItemHeight, &TGridLayout::SetItemHeight, 64.0);
  B.Enum("Orientation", &TGridLayout::GetOrientation, &TGridLayout::SetOrientation, orHorizontal);
}

void TGridLayout::SetItemWidth(float Value) {
  if (Value == FItemWidth) return;
  FItemWidth = std::max(0.0f, Value);
  Realign();
}

void TGridLayout::SetItemHeight(float Value) {
  if (Value == FItemHeight) return;
  FItemHeight = std::max(0.0f, Value);
  Realign();
}

void TGridLayout::SetOrientation(TOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Realign();
}

void TGridLayout::DoRealign() {
  TRectF Area = GetPadding().PaddingRect(GetLocalRect());
  float X = Area.Left, Y = Area.Top;
  bool First = true;
  for (TControl* C : std::vector<TControl*>(Controls())) {
    if (!C->GetVisible()) continue;
    if (FOrientation == orHorizontal) {
      // Wrap before a cell that would pass the right edge, but never leave a row empty.
      if (!First && X + FItemWidth > Area.Right + 0.001f) {
        // At 200 wide without padding, cells 64 wide start at 0, 64 and 128; a fourth would end at
        // 256, so it starts the next row at 0.
        X = Area.Left;
        Y += FItemHeight;
      }
    } else if (!First && Y + FItemHeight > Area.Bottom + 0.001f) {
      Y = Area.Top;
      X += FItemWidth;
    }
    First = false;
    // Margins shrink the child inside its cell; the step to the next cell stays the full item
    // size.
    PlaceChild(C, C->GetMargins().PaddingRect(TRectF::FromSize(X, Y, FItemWidth, FItemHeight)));
    if (FOrientation == orHorizontal)
      X += FItemWidth;
    else
      Y += FItemHeight;
  }
}

// --- TVertScrollBox ------------------------------------------------------------------------------------

void TScrollContent::DoRealign() {
  // Children are aligned first, because UpdateContent measures where they ended up.
  TControl::DoRealign();
  if (auto* Box = dynamic_cast<TVertScrollBox*>(GetParentControl())) Box->UpdateContent();
}

void TScrollContent::ChildrenChanged() { Realign(); }

TVertScrollBox* TScrollBoxBar::Box() const { return dynamic_cast<TVertScrollBox*>(GetParentControl()); }

TRectF TScrollBoxBar::GetThumbRect() const {
  TVertScrollBox* B = Box();
  float H = GetHeight();
  if (!B || B->GetContentHeight() <= 0) return {};
  // With a 200 high box over 800 of content the thumb is 50 long; at viewport 300 of 600 its top
  // is 75. The inner min keeps the clamp bounds in order on a bar shorter than 20.
  float Len = std::clamp(H * B->GetHeight() / B->GetContentHeight(), std::min(20.0f, H), H);
  float Top = B->GetMaxViewportY() > 0 ? (H - Len) * B->GetViewportY() / B->GetMaxViewportY() : 0;
  return {0, Top, GetWidth(), Top + Len};
}

void TScrollBoxBar::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
  TControl::MouseDown(Button, Shift, X, Y);
  TVertScrollBox* B = Box();
  if (!B || Button != mbLeft) return;
  TRectF Thumb = GetThumbRect();
  if (Y >= Thumb.Top && Y < Thumb.Bottom) {
    FDragging = true;
    // Remembers where the thumb was gripped, so it does not jump to the pointer on the first move.
    FDragOffset = Y - Thumb.Top;
  } else {
    // A click on the track moves one view up or down.
    B->SetViewportY(B->GetViewportY() + (Y < Thumb.Top ? -B->GetHeight() : B->GetHeight()));
  }
}

void TScrollBoxBar::MouseMove(TShiftState Shift, float X, float Y) {
  TControl::MouseMove(Shift, X, Y);
  TVertScrollBox* B = Box();
  if (!FDragging || !B) return;
  TRectF Thumb = GetThumbRect();
  float Travel = GetHeight() - Thumb.Height();
  // The inverse of GetThumbRect: with a travel of 150 and a range of 600, a thumb top at 75 gives
  // viewport 300. A thumb that fills the bar has no travel and would divide by zero.
  if (Travel > 0) B->SetViewportY((Y - FDragOffset) / Travel * B->GetMaxViewportY());
}

void TScrollBoxBar::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
  TControl::MouseUp(Button, Shift, X, Y);
  FDragging = false;
}

void TScrollBoxBar::Paint() {
  if (TCanvas* Canvas = PaintCanvas()) {
    float O = GetAbsoluteOpacity();
    Canvas->GetFill().SetKind(bkSolid);
    Canvas->GetFill().SetColor(0x30000000);
    Canvas->FillRect(GetLocalRect(), 0, 0, AllCorners, O);
    Canvas->GetFill().SetColor(0x90000000);
    TRectF Thumb = GetThumbRect();
    Thumb.Inflate(-2, -1);
    Canvas->FillRect(Thumb, 3, 3, AllCorners, O);
  }
  TControl::Paint();
}

TVertScrollBox::TVertScrollBox(TComponent* AOwner) : TControl(AOwner) {
  SetClipChildren(true);
  // Internal parts: owned by the box, recreated by it, never streamed.
  FContent = CreateComponent<TScrollContent>(this);
  FContent->SetStored(false);
  FContent->SetHitTest(false);
  AddObject(FContent);
  FBar = CreateComponent<TScrollBoxBar>(this);
  FBar->SetStored(false);
  AddObject(FBar);
  SetSize(200, 200);
  UpdateContent();
}

TFmxObject* TVertScrollBox::GetContentParent(TFmxObject* AObject) {
  // While the constructor runs a part is still null, so the content and the bar land on the box
  // itself; later children go to the content.
  if (!FContent || !FBar || AObject == FContent || AObject == FBar) return this;
  return FContent;
}

void TVertScrollBox::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Streams the content's children as if they were the box's own, so the inner content control
  // stays out of the stream.
  if (FContent) FContent->GetChildren(Proc, Root);
}

float TVertScrollBox::GetContentHeight() const { return FContent ? FContent->GetHeight() : 0; }

void TVertScrollBox::SetViewportY(float Value) {
  Value = std::clamp(Value, 0.0f, FMaxViewportY);
  if (Value == FViewportY) return;
  FViewportY = Value;
  UpdateContent();
}

void TVertScrollBox::DoRealign() {
  TControl::DoRealign();
  UpdateContent();
}

void TVertScrollBox::UpdateContent() {
  // Placing the content can realign it, which calls back here through TScrollContent::DoRealign;
  // FUpdating stops that loop. The null tests cover calls made before the constructor has built
  // both parts.
  if (FUpdating || !FContent || !FBar || IsDestroying()) return;
  {
    TScopedValue Updating(FUpdating, true);
    // How far the children reach (Client-filled ones follow the content, so they do not count).
    float Extent = 0;
    for (TControl* C : FContent->Controls()) {
      if (!C->GetVisible() || C->GetAlign() == alClient || C->GetAlign() == alContents) continue;
      // A child at 150, 100 high with a bottom margin of 10, reaches 260; in a box 200 high the
      // viewport can then move by 60.
      Extent = std::max(Extent, C->GetPosition().GetY() + C->GetHeight() + C->GetMargins().GetBottom());
    }
    Extent += FContent->GetPadding().GetBottom();
    float W = GetWidth(), H = GetHeight();
    bool NeedBar = Extent > H + 0.001f;
    float ContentH = std::max(H, Extent);
    FMaxViewportY = std::max(0.0f, ContentH - H);
    FViewportY = std::clamp(FViewportY, 0.0f, FMaxViewportY);
    PlaceChild(FContent, TRectF::FromSize(0, -FViewportY, std::max(0.0f, W - (NeedBar ? kBarWidth : 0)), ContentH));
    PlaceChild(FBar, TRectF::FromSize(W - kBarWidth, 0, kBarWidth, H));
    FBar->SetVisible(NeedBar);
  }
  Repaint();
}

void TVertScrollBox::MouseWheel(TShiftState Shift, int WheelDelta, bool& Handled) {
  TControl::MouseWheel(Shift, WheelDelta, Handled);
  // Left unhandled when there is nothing to scroll, so the form offers the wheel to the parents.
  if (Handled || FMaxViewportY <= 0) return;
  SetViewportY(FViewportY - WheelDelta / 120.0f * kWheelStep);
  // Set even if the offset was already at its end, so an outer scroll box does not start moving.
  Handled = true;
}

}  // namespace ov
