#pragma once
// The retained-mode control tree. TFmxObject gives components a parent and ordered children
// (controls, animations, timers); TControl adds bounds, alignment, transforms, opacity, hit
// testing, mouse events and painting through the scene's TCanvas.
//
// Geometry: a control's local matrix is Scale, then RotationAngle (degrees, clockwise) about
// RotationCenter (fractions of the size), then the translation to Position; its absolute matrix
// is the local matrix followed by the parent's absolute matrix, ending in form client units.
// Painting sets the canvas matrix to the absolute matrix times the display scale; it never
// applies Opacity itself: controls pass GetAbsoluteOpacity() to their canvas calls.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "platform/graphics/GraphicsTypes.h"

namespace ov {

class TCanvas;
class TControl;
class TFmxObject;

// --- input -------------------------------------------------------------------------------------

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, float X, float Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, float X, float Y)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, bool& Handled)>;
using TOnPaintEvent = std::function<void(TObject* Sender, TCanvas* Canvas, const TRectF& ARect)>;

// --- layout enumerations ---------------------------------------------------------------------------

// How a control is placed inside its parent's content rectangle (the parent's local rectangle
// less its Padding), each aligned control taking its Margins around it:
// - Top/Bottom/Left/Right: docked against that side of what is still free, in child order,
//   keeping the height (Top/Bottom) or width (Left/Right); the Most* forms are placed first.
// - Client: the free rectangle that remains. Contents: the parent's whole local rectangle.
// - Center: centred in the free rectangle, own size. VertCenter: centred vertically, full
//   width. HorzCenter: centred horizontally, full height. Horizontal / Vertical: full width /
//   height of the free rectangle, keeping the other coordinate.
// Order of the passes: MostTop, MostBottom, MostLeft, MostRight, Top, Bottom, Left, Right, then
// the rest in child order.
enum TAlignLayout : uint8_t {
  alNone, alTop, alLeft, alRight, alBottom, alMostTop, alMostBottom, alMostLeft, alMostRight,
  alClient, alContents, alCenter, alVertCenter, alHorzCenter, alHorizontal, alVertical,
};
OV_ENUM_INFO(TAlignLayout, "alNone", "alTop", "alLeft", "alRight", "alBottom", "alMostTop", "alMostBottom",
             "alMostLeft", "alMostRight", "alClient", "alContents", "alCenter", "alVertCenter", "alHorzCenter",
             "alHorizontal", "alVertical")

// Anchored sides keep their distance to the parent's edges when the parent resizes (for
// non-aligned controls). Both sides of an axis stretch; neither keeps the control centred.
enum TAnchorKind : uint8_t { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
OV_ENUM_INFO(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom")
inline constexpr TAnchors AnchorAlign{akLeft, akTop};

// Streamed, without behaviour (no drag and drop in this toolkit).
enum TDragMode : uint8_t { dmManual, dmAutomatic };
OV_ENUM_INFO(TDragMode, "dmManual", "dmAutomatic")

// --- small persistent values -------------------------------------------------------------------

// Four distances (Margins, Padding). OnChange fires after every effective change.
class TBounds : public TPersistent {
  OV_CLASS(TBounds, TPersistent)

 public:
  TBounds() = default;
  explicit TBounds(const TRectF& ADefault) : FRect(ADefault), FDefault(ADefault) {}
  static void PublishProperties(TPropertyBuilder<TBounds>& B);

  float GetLeft() const { return FRect.Left; }
  float GetTop() const { return FRect.Top; }
  float GetRight() const { return FRect.Right; }
  float GetBottom() const { return FRect.Bottom; }
  void SetLeft(float V) { SetRect({V, FRect.Top, FRect.Right, FRect.Bottom}); }
  void SetTop(float V) { SetRect({FRect.Left, V, FRect.Right, FRect.Bottom}); }
  void SetRight(float V) { SetRect({FRect.Left, FRect.Top, V, FRect.Bottom}); }
  void SetBottom(float V) { SetRect({FRect.Left, FRect.Top, FRect.Right, V}); }
  const TRectF& GetRect() const { return FRect; }
  void SetRect(const TRectF& R);
  bool IsEmpty() const { return FRect == TRectF(); }
  // R shrunk by these distances.
  TRectF PaddingRect(const TRectF& R) const;
  void Assign(const TPersistent* Source) override;

  TNotifyEvent OnChange;

 private:
  TRectF FRect, FDefault;
};

// A point property (Position, RotationCenter, Scale). OnChange fires after every effective change.
class TPosition : public TPersistent {
  OV_CLASS(TPosition, TPersistent)

 public:
  TPosition() = default;
  explicit TPosition(const TPointF& ADefault) : FPoint(ADefault), FDefault(ADefault) {}
  static void PublishProperties(TPropertyBuilder<TPosition>& B);

  float GetX() const { return FPoint.X; }
  float GetY() const { return FPoint.Y; }
  void SetX(float V) { SetPoint({V, FPoint.Y}); }
  void SetY(float V) { SetPoint({FPoint.X, V}); }
  const TPointF& GetPoint() const { return FPoint; }
  void SetPoint(const TPointF& P);
  const TPointF& GetDefaultValue() const { return FDefault; }
  void Assign(const TPersistent* Source) override;

  TNotifyEvent OnChange;

 private:
  TPointF FPoint, FDefault;
};

// --- the scene: what a tree of controls is painted onto (a form) ------------------------------------

class IScene {
 public:
  virtual ~IScene() = default;
  // The canvas the scene paints with; it stays available between paints (text measurement).
  virtual TCanvas* GetCanvas() = 0;
  // Device pixels per logical unit.
  virtual float GetSceneScale() const = 0;
  // Asks for a repaint of R (scene coordinates); coalesced until the next paint.
  virtual void AddUpdateRect(const TRectF& R) = 0;
  // The control's Cursor changed; the scene refreshes the pointer when it is the hovered one.
  virtual void ControlCursorChanged(TControl* Control) = 0;
  // Control (and its subtree) is leaving the scene: forget any reference to it.
  virtual void ControlRemoved(TControl* Control) = 0;
  // Whether the paint under way covers R (scene units); a scene that repaints only what changed
  // answers false for controls outside it, and they skip their own painting.
  virtual bool PaintCovers(const TRectF& R) const {
    (void)R;
    return true;
  }
};

// --- TFmxObject ----------------------------------------------------------------------------------------

// A component with a parent and children. A parent frees its children when it dies; a child
// may also be owned by a component (the usual case), and deleting it from either side is safe.
class TFmxObject : public TComponent {
  OV_CLASS(TFmxObject, TComponent)

 public:
  explicit TFmxObject(TComponent* AOwner);
  ~TFmxObject() override;

  TFmxObject* GetParent() const { return FParent; }
  // Moves this object under Value (nullptr: detached), at the end of its children.
  void SetParent(TFmxObject* Value);
  const std::vector<TFmxObject*>& Children() const { return FChildren; }
  int GetChildrenCount() const { return int(FChildren.size()); }
  TFmxObject* GetChild(int Index) const;
  void AddObject(TFmxObject* AObject);
  void InsertObject(int Index, TFmxObject* AObject);
  void RemoveObject(TFmxObject* AObject);
  int IndexOfChild(const TFmxObject* AObject) const;
  // Frees every child, last first.
  void DeleteChildren();
  bool IsAncestorOf(const TFmxObject* AObject) const;

  // Not owned, never streamed. Holds the SVG element a generated control came from.
  TObject* GetTagObject() const { return FTagObject; }
  void SetTagObject(TObject* Value) { FTagObject = Value; }
  float GetTagFloat() const { return FTagFloat; }
  void SetTagFloat(float Value) { FTagFloat = Value; }
  // False for internal children that their parent recreates itself (not written by streaming).
  bool GetStored() const { return FStored; }
  void SetStored(bool Value) { FStored = Value; }

  // Tells every child that Instance's property changed ("IsMouseOver" and the like); child
  // animations whose triggers name it start or reverse.
  void StartTriggerAnimation(TFmxObject* Instance, const std::string& ATrigger);
  // Called on a child by its parent's StartTriggerAnimation; animations override it.
  virtual void StartTrigger(TFmxObject* Instance, const std::string& ATrigger);

  // Streaming: children are the stored child objects; they are read back with this object as
  // their parent.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  TComponent* GetParentComponent() const override { return FParent; }
  void SetParentComponent(TComponent* Value) override;
  bool HasParent() const override { return true; }
  // Children read from a stream belong to the root being read (the form, or a cloned control).
  TComponent* GetChildOwner() override { return nullptr; }

 protected:
  // Hooks around changes of the child list; overrides call the inherited form.
  virtual void DoAddObject(TFmxObject* AObject);
  virtual void DoRemoveObject(TFmxObject* AObject);
  // After this object moved to another parent (or none).
  virtual void ParentChanged() {}
  // After the child list changed.
  virtual void ChildrenChanged() {}
  // Where a new child really goes (a container may keep its children in an inner object).
  virtual TFmxObject* GetContentParent(TFmxObject* AObject) {
    (void)AObject;
    return this;
  }

 private:
  TFmxObject* FParent = nullptr;
  std::vector<TFmxObject*> FChildren;
  TObject* FTagObject = nullptr;
  float FTagFloat = 0;
  bool FStored = true;
};

// --- TControl ------------------------------------------------------------------------------------------

class TControl : public TFmxObject, public TUpdateBracket {
  OV_CLASS(TControl, TFmxObject)

 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  static void PublishProperties(TPropertyBuilder<TControl>& B);

  // --- tree
  // The parent when it is a control (forms included), else nullptr.
  TControl* GetParentControl() const { return FParentControl; }
  // The child controls in paint order (animations and other objects skipped).
  const std::vector<TControl*>& Controls() const { return FControls; }
  // The scene of the form this control sits in, or nullptr.
  virtual IScene* GetScene() const;
  // The scene's canvas (nullptr outside a scene).
  TCanvas* GetCanvas() const;

  // --- size and place
  TPosition& GetPosition() { return FPosition; }
  const TPosition& GetPosition() const { return FPosition; }
  float GetWidth() const { return FWidth; }
  float GetHeight() const { return FHeight; }
  void SetWidth(float Value) { SetSize(Value, FHeight); }
  void SetHeight(float Value) { SetSize(FWidth, Value); }
  TSizeF GetSize() const { return {FWidth, FHeight}; }
  void SetSize(const TSizeF& Value) { SetSize(Value.Width, Value.Height); }
  void SetSize(float AWidth, float AHeight);
  // Position and size at once (one Resize at most). Negative sizes become 0.
  virtual void SetBounds(float X, float Y, float AWidth, float AHeight);
  // (X, Y, X + Width, Y + Height) in the parent's units, transforms ignored.
  TRectF GetBoundsRect() const { return {FPosition.GetX(), FPosition.GetY(), FPosition.GetX() + FWidth, FPosition.GetY() + FHeight}; }
  void SetBoundsRect(const TRectF& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  // (0, 0, Width, Height).
  TRectF GetLocalRect() const { return {0, 0, FWidth, FHeight}; }
  // The local rectangle's bounds in scene units.
  TRectF GetAbsoluteRect() const { return TransformRect(GetLocalRect(), GetAbsoluteMatrix()); }
  // The local rectangle (clip rectangle of the children).
  virtual TRectF GetClipRect() const { return GetLocalRect(); }

  TAlignLayout GetAlign() const { return FAlign; }
  void SetAlign(TAlignLayout Value);
  TAnchors GetAnchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TBounds& GetMargins() { return FMargins; }
  const TBounds& GetMargins() const { return FMargins; }
  TBounds& GetPadding() { return FPadding; }
  const TBounds& GetPadding() const { return FPadding; }

  // --- transform
  float GetRotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(float Value);
  TPosition& GetRotationCenter() { return FRotationCenter; }
  const TPosition& GetRotationCenter() const { return FRotationCenter; }
  TPosition& GetScale() { return FScale; }
  const TPosition& GetScale() const { return FScale; }
  const TMatrix& GetLocalMatrix() const { return FLocalMatrix; }
  const TMatrix& GetAbsoluteMatrix() const;
  const TMatrix& GetInvertAbsoluteMatrix() const;
  TPointF AbsoluteToLocal(const TPointF& P) const { return GetInvertAbsoluteMatrix().Transform(P); }
  TPointF LocalToAbsolute(const TPointF& P) const { return GetAbsoluteMatrix().Transform(P); }

  // --- look and state
  float GetOpacity() const { return FOpacity; }
  void SetOpacity(float Value);  // clamped to 0..1
  // Opacity times the parents' absolute opacity.
  float GetAbsoluteOpacity() const;
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  // Visible here and in every parent.
  bool GetParentedVisible() const;
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool GetAbsoluteEnabled() const;
  bool GetHitTest() const { return FHitTest; }
  void SetHitTest(bool Value) { FHitTest = Value; }
  bool GetLocked() const { return FLocked; }
  void SetLocked(bool Value) { FLocked = Value; }
  bool GetClipChildren() const { return FClipChildren; }
  void SetClipChildren(bool Value);
  bool GetClipParent() const { return FClipParent; }
  void SetClipParent(bool Value) { FClipParent = Value; }
  TCursor GetCursor() const { return FCursor; }
  virtual void SetCursor(TCursor Value);
  const std::string& GetHint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; }
  TDragMode GetDragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }
  bool GetEnableDragHighlight() const { return FEnableDragHighlight; }
  void SetEnableDragHighlight(bool Value) { FEnableDragHighlight = Value; }
  // The pointer is over this control (it is the hit-testable control under the pointer).
  bool GetIsMouseOver() const { return FIsMouseOver; }
  // True while the control paints into a canvas other than its scene's (PaintTo).
  bool GetInPaintTo() const { return FInPaintTo; }

  // --- hit testing (points in scene units)
  // Whether the point lies in this control; the base tests the local rectangle.
  virtual bool PointInObject(float X, float Y);
  virtual bool PointInObjectLocal(float X, float Y);
  // The topmost visible, enabled, hit-testable control at P among this control and its
  // descendants (last child first), or nullptr. ClipChildren hides children outside the clip.
  virtual TControl* ObjectAtPoint(const TPointF& P);

  // --- painting and invalidation
  // Invalidates the control's area in its scene; the paint follows later.
  void Repaint();
  // Invalidates R (local units).
  void InvalidateRect(const TRectF& R);
  // Paints this control and its children into Canvas (e.g. a bitmap's), with the control's
  // top-left at ARect's top-left, scaled to ARect; Canvas must be inside a scene.
  void PaintTo(TCanvas& Canvas, const TRectF& ARect);
  // Paints the subtree with the canvas matrix set from the absolute matrices times BaseMatrix.
  // Forms call it on their children; exposed for hosts and containers.
  void PaintTree(TCanvas& Canvas, const TMatrix& BaseMatrix);

  // --- layout
  // Lays out the aligned and anchored children now (deferred while updating or loading).
  void Realign();

  // --- mouse (X, Y in local units). The form's routing calls these; overrides call the base
  // form to keep the events.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y);
  virtual void MouseMove(TShiftState Shift, float X, float Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y);
  virtual void MouseWheel(TShiftState Shift, int WheelDelta, bool& Handled);
  virtual void Click();
  virtual void DblClick();
  virtual void DoMouseEnter();
  virtual void DoMouseLeave();

  // --- display scale
  // Called when the scene's display scale changes; the base repaints.
  virtual void ScaleChanged() { Repaint(); }

  void Loaded() override;

  // --- events (never streamed)
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TOnPaintEvent OnPainting;
  TOnPaintEvent OnPaint;
  TNotifyEvent OnResize;
  TNotifyEvent OnResized;

 protected:
  // First step of destruction, while the object is whole: leaves the scene (hover, capture).
  void Destroying() override;
  // Recomputes the local matrix from position, scale and rotation, then the absolute ones, and
  // repaints unless painting elsewhere or updating. Overrides may post-multiply FLocalMatrix
  // (e.g. by an extra SVG transform) and then call RecalcAbsolute and RepaintAfterMatrix.
  virtual void MatrixChanged();
  // The matrix from position, scale and rotation alone.
  TMatrix CalcLocalMatrix() const;
  // Marks the absolute matrices of this subtree stale.
  void RecalcAbsolute();
  void RecalcUpdateRect() {}
  // Effects are not supported: these stay no-ops for subclasses that ask.
  void UpdateEffects() {}
  bool HasDisablePaintEffect() const { return false; }
  void RepaintAfterMatrix();

  // Painting steps, in this order for each visible control: Painting (fires OnPainting),
  // Paint (the overridable step; the base fires OnPaint), the children, AfterPaint.
  virtual void Painting();
  virtual void Paint();
  virtual void AfterPaint() {}
  // The canvas during Paint (the scene's or PaintTo's).
  TCanvas* PaintCanvas() const { return FPaintCanvas; }

  // After a size change; the base fires OnResize.
  virtual void Resize();
  // Lays out the children; the base does the Align/Anchors layout.
  virtual void DoRealign();
  // Ends the outermost BeginUpdate: realigns and repaints.
  void DoEndUpdate() override;
  // The control is being placed by its parent's layout (no anchor capture, no parent realign).
  bool IsAligning() const { return FAligning; }

  void DoAddObject(TFmxObject* AObject) override;
  void DoRemoveObject(TFmxObject* AObject) override;
  void ParentChanged() override;

  // True for containers that place every child themselves (grids): any change of a child's
  // size, margins or visibility then realigns them, aligned or not.
  virtual bool ArrangesAllChildren() const { return false; }
  // The place an aligned child gets: used by layouts that position children themselves.
  void PlaceChild(TControl* Child, const TRectF& R);

  TMatrix FLocalMatrix;

 private:
  friend class TCustomForm;
  void SizeChanged(float OldWidth, float OldHeight);
  void PositionChanged(TObject*);
  void TransformChanged(TObject*);
  void MarginsChanged(TObject*);
  void PaddingChanged(TObject*);
  void ParentRealign();
  void CaptureAnchorRules();
  void ApplyAnchors(TControl* Child, const TSizeF& ParentSize);
  void InvalidateAbsolute();
  void SetIsMouseOver(bool Value);
  void DoPaintTree(TCanvas& Canvas, const TMatrix& BaseMatrix);
  void RemovedFromScene();
  void SetInPaintTo(bool Value);

  TControl* FParentControl = nullptr;
  std::vector<TControl*> FControls;
  TPosition FPosition;
  float FWidth = 0, FHeight = 0;
  TAlignLayout FAlign = alNone;
  TAnchors FAnchors = AnchorAlign;
  // Distances to the parent's right and bottom edges, and the size, when the bounds were last
  // set by hand; anchors keep them.
  TRectF FAnchorRules;
  bool FAnchorRulesValid = false;
  TBounds FMargins, FPadding;
  float FRotationAngle = 0;
  TPosition FRotationCenter{TPointF(0.5f, 0.5f)};
  TPosition FScale{TPointF(1, 1)};
  mutable TMatrix FAbsoluteMatrix, FInvAbsoluteMatrix;
  mutable bool FAbsoluteValid = false, FInvAbsoluteValid = false;
  float FOpacity = 1;
  bool FVisible = true;
  bool FEnabled = true;
  bool FHitTest = true;
  bool FLocked = false;
  bool FClipChildren = false;
  bool FClipParent = false;
  TCursor FCursor = crDefault;
  std::string FHint;
  bool FShowHint = false;
  TDragMode FDragMode = dmManual;
  bool FEnableDragHighlight = true;
  bool FIsMouseOver = false;
  bool FInPaintTo = false;
  // Where the scene last painted this control (scene units): a repaint covers it too, so a
  // control that moved or shrank leaves nothing behind.
  TRectF FPaintedRect;
  bool FAligning = false;
  bool FRealigning = false;
  bool FNeedRealign = false;
  TCanvas* FPaintCanvas = nullptr;
};

}  // namespace ov
