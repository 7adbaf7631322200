#pragma once
// Containers: a plain layout, a panel with a background, a grid layout that flows its children
// into cells, and a vertical scroll box (wheel and scroll bar).

#include "platform/graphics/Brushes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Shapes.h"

namespace ov {

// A container that paints nothing (a dashed frame in a designer).
class TLayout : public TControl {
  OV_CLASS(TLayout, TControl)

 public:
  explicit TLayout(TComponent* AOwner);

 protected:
  void Paint() override;
};

// A container with a background (Fill) and a thin frame (Stroke).
class TPanel : public TControl {
  OV_CLASS(TPanel, TControl)

 public:
  explicit TPanel(TComponent* AOwner);
  static void PublishProperties(TPropertyBuilder<TPanel>& B);

  TBrush& GetFill() { return FFill; }
  TStrokeBrush& GetStroke() { return FStroke; }

 protected:
  void Paint() override;

 private:
  TBrush FFill{bkSolid, 0xFFF0F0F0};
  TStrokeBrush FStroke{bkSolid, 0xFFC8C8C8};
  TBrushObject FFillObject{FFill};
  TStrokeBrushObject FStrokeObject{FStroke};
};

enum TOrientation : uint8_t { orHorizontal, orVertical };
OV_ENUM_INFO(TOrientation, "orHorizontal", "orVertical")

// Places its visible children in ItemWidth x ItemHeight cells (less each child's margins):
// horizontally left to right, wrapping to a new row when a cell would pass the right edge, or
// vertically top to bottom, wrapping to a new column. Children's own Align is ignored.
class TGridLayout : public TControl {
  OV_CLASS(TGridLayout, TControl)

 public:
  explicit TGridLayout(TComponent* AOwner);
  static void PublishProperties(TPropertyBuilder<TGridLayout>& B);

  float GetItemWidth() const { return FItemWidth; }
  void SetItemWidth(float Value);
  float GetItemHeight() const { return FItemHeight; }
  void SetItemHeight(float Value);
  TOrientation GetOrientation() const { return FOrientation; }
  void SetOrientation(TOrientation Value);

 protected:
  void DoRealign() override;
  void ChildrenChanged() override { Realign(); }
  bool ArrangesAllChildren() const override { return true; }

 private:
  float FItemWidth = 64, FItemHeight = 64;
  TOrientation FOrientation = orHorizontal;
};

class TVertScrollBox;

// The scroll box's content: holds the children, moved up by the scroll position.
class TScrollContent : public TControl {
  OV_CLASS(TScrollContent, TControl)

 public:
  explicit TScrollContent(TComponent* AOwner) : TControl(AOwner) {}

 protected:
  void DoRealign() override;
  void ChildrenChanged() override;
  // Every child's extent sets the scroll range.
  bool ArrangesAllChildren() const override { return true; }
};

// The vertical bar of a scroll box: a track and a thumb that can be dragged; a click on the
// track pages up or down.
class TScrollBoxBar : public TControl {
  OV_CLASS(TScrollBoxBar, TControl)

 public:
  explicit TScrollBoxBar(TComponent* AOwner) : TControl(AOwner) {}
  // The thumb in local units.
  TRectF GetThumbRect() const;
  void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override;
  void MouseMove(TShiftState Shift, float X, float Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;

 protected:
  void Paint() override;

 private:
  TVertScrollBox* Box() const;
  bool FDragging = false;
  float FDragOffset = 0;
};

// Children added to the box live in its content, which is as tall as they reach (at least the
// box's height) and as wide as the box less the bar when the bar is needed. The wheel and the
// bar move the view; ViewportY is the content's offset, 0 .. GetMaxViewportY().
class TVertScrollBox : public TControl {
  OV_CLASS(TVertScrollBox, TControl)

 public:
  static constexpr float kBarWidth = 12;
  // Pixels per wheel notch (a delta of 120).
  static constexpr float kWheelStep = 48;

  explicit TVertScrollBox(TComponent* AOwner);

  TScrollContent* GetContent() const { return FContent; }
  TScrollBoxBar* GetBar() const { return FBar; }
  float GetViewportY() const { return FViewportY; }
  void SetViewportY(float Value);
  float GetMaxViewportY() const { return FMaxViewportY; }
  float GetContentHeight() const;

  void MouseWheel(TShiftState Shift, int WheelDelta, bool& Handled) override;
  // The content's children stand for the box's when streaming.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  // Recomputes the content size, the scroll range and the bar.
  void UpdateContent();

 protected:
  TFmxObject* GetContentParent(TFmxObject* AObject) override;
  void DoRealign() override;

 private:
  TScrollContent* FContent = nullptr;
  TScrollBoxBar* FBar = nullptr;
  float FViewportY = 0;
  float FMaxViewportY = 0;
  bool FUpdating = false;
};

using TScrollBox = TVertScrollBox;

}  // namespace ov
