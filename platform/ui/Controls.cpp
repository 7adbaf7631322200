/*
 * Keeps a tree of parented objects and, on top of it, lays out, transforms, hit-tests and paints
 * controls. Tree edits go through InsertObject and RemoveObject, whose hooks let TControl keep
 * FControls, its typed list of child controls, in step with the child list. A change of size,
 * position, margins or alignment leads to Realign on the control or its parent, which places
 * children through PlaceChild; FAligning and FRealigning stop those placements from starting new
 * passes. Matrices are cached and dropped for a whole subtree when a transform changes. Painting
 * walks FControls forwards and hit testing walks it backwards, so what is drawn last is found
 * first.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Lists.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/UIClasses.h"

namespace ov {

// --- TBounds / TPosition ------------------------------------------------------------------------------

void TBounds::PublishProperties(TPropertyBuilder<TBounds>& B) {
  B.Float("Left", &TBounds::GetLeft, &TBounds::SetLeft).Stored([](const TBounds& O) { return O.FRect.Left != O.FDefault.Left; });
  B.Float("Top", &TBounds::GetTop, &TBounds::SetTop).Stored([](const TBounds& O) { return O.FRect.Top != O.FDefault.Top; });
  B.Float("Right", &TBounds::GetRight, &TBounds::SetRight).Stored([](const TBounds& O) { return O.FRect.Right != O.FDefault.Right; });
  B.Float("Bottom", &TBounds::GetBottom, &TBounds::SetBottom).Stored([](const TBounds& O) { return O.FRect.Bottom != O.FDefault.Bottom; });
}

void TBounds::SetRect(const TRectF& R) {
  // Equal values return before OnChange, so rewriting the same padding or margins does not cost
  // the owning control a layout pass.
  if (R.Left == FRect.Left && R.Top == FRect.Top && R.Right == FRect.Right && R.Bottom == FRect.Bottom) return;
  FRect = R;
  if (OnChange) OnChange(this);
}

// Shrinks R by the four stored sides: {0, 0, 100, 50} with sides 5, 5, 10, 10 gives {5, 5, 90,
// 40}. Nothing is clamped, so sides larger than R yield an inverted rectangle; SetBounds later
// turns a negative size into 0.
TRectF TBounds::PaddingRect(const TRectF& R) const {
  return {R.Left + FRect.Left, R.Top + FRect.Top, R.Right - FRect.Right, R.Bottom - FRect.Bottom};
}

void TBounds::Assign(const TPersistent* Source) {
  // A null Source fails the cast too, and so goes on to the base class like any foreign type.
  if (auto* B = dynamic_cast<const TBounds*>(Source)) {
    SetRect(B->FRect);
    return;
  }
  TPersistent::Assign(Source);
}

void TPosition::PublishProperties(TPropertyBuilder<TPosition>& B) {
  B.Float("X", &TPosition::GetX, &TPosition::SetX).Stored([](const TPosition& O) { return O.FPoint.X != O.FDefault.X; });
  B.Float("Y", &TPosition::GetY, &TPosition::SetY).Stored([](const TPosition& O) { return O.FPoint.Y != O.FDefault.Y; });
}

void TPosition::SetPoint(const TPointF& P) {
  // A NaN or infinite coordinate would poison every matrix built from it: keep the last point.
  if (!std::isfinite(P.X) || !std::isfinite(P.Y)) return;
  if (P.X == FPoint.X && P.Y == FPoint.Y) return;
  FPoint = P;
  if (OnChange) OnChange(this);
}

void TPosition::Assign(const TPersistent* Source) {
  if (auto* P = dynamic_cast<const TPosition*>(Source)) {
    SetPoint(P->FPoint);
    return;
  }
  TPersistent::Assign(Source);
}

// --- TFmxObject ------------------------------------------------------------------------------------------

TFmxObject::TFmxObject(TComponent* AOwner) : TComponent(AOwner) {}

// Destroying comes first so that RemoveObject, called for each child by DeleteChildren, skips
// ChildrenChanged on an object that is going away.
TFmxObject::~TFmxObject() {
  Destroying();
  DeleteChildren();
  if (FParent) FParent->RemoveObject(this);
}

TFmxObject* TFmxObject::GetChild(int Index) const {
  if (Index < 0 || Index >= GetChildrenCount()) RaiseListIndexError(Index);
  return FChildren[size_t(Index)];
}

void TFmxObject::SetParent(TFmxObject* Value) {
  // Past this test a null Value implies that FParent is set, which is why the last branch can use
  // it unchecked.
  if (Value == FParent) return;
  if (Value)
    Value->AddObject(this);  // a container may place it in its content: FParent can differ from Value
  else
    FParent->RemoveObject(this);
}

void TFmxObject::AddObject(TFmxObject* AObject) {
  // At the end of the container that takes it: a scroll box's own child count says nothing of
  // its content's.
  if (TFmxObject* Target = AObject && AObject != this ? GetContentParent(AObject) : nullptr; Target && Target != this) {
    Target->AddObject(AObject);
    return;
  }
  // The count is taken before InsertObject detaches the object. Adding a child again to a parent
  // with 3 children passes 3, which is clamped to 2 after the detach, so the child moves to the
  // end.
  InsertObject(GetChildrenCount(), AObject);
}

void TFmxObject::InsertObject(int Index, TFmxObject* AObject) {
  if (!AObject || AObject == this) return;
  // Index is handed on unchanged and so counts among the children of the container that finally
  // takes the object.
  if (TFmxObject* Target = GetContentParent(AObject); Target && Target != this) {
    Target->InsertObject(Index, AObject);
    return;
  }
  // Checked before anything is detached, so a refused insert leaves both the old and the new
  // parent as they were.
  if (AObject->IsAncestorOf(this)) throw EInvalidOperation("Cannot make an object a child of its own descendant");
  if (AObject->FParent) AObject->FParent->RemoveObject(AObject);
  Index = std::clamp(Index, 0, GetChildrenCount());
  FChildren.insert(FChildren.begin() + Index, AObject);
  // The object is in the list and has its parent before the hook runs, because
  // TControl::DoAddObject rebuilds its control list from the children. ParentChanged comes after
  // the hook since it needs FParentControl, which the hook sets.
  AObject->FParent = this;
  DoAddObject(AObject);
  AObject->ParentChanged();
  ChildrenChanged();
}

// Detaches without deleting; the caller decides what happens to the object. An object that is not
// a child is ignored.
void TFmxObject::RemoveObject(TFmxObject* AObject) {
  auto It = std::find(FChildren.begin(), FChildren.end(), AObject);
  if (It == FChildren.end()) return;
  // The hook runs while the object is still linked, so an override can still reach the scene
  // through it. The list is searched again afterwards because a hook that changes it would
  // invalidate the iterator.
  DoRemoveObject(AObject);
  FChildren.erase(std::find(FChildren.begin(), FChildren.end(), AObject));
  AObject->FParent = nullptr;
  AObject->ParentChanged();
  if (!IsDestroying()) ChildrenChanged();
}

int TFmxObject::IndexOfChild(const TFmxObject* AObject) const {
  auto It = std::find(FChildren.begin(), FChildren.end(), AObject);
  return It == FChildren.end() ? -1 : int(It - FChildren.begin());
}

// Reads the list anew on each round, so changes made by a child's destructor are seen. A child is
// detached before it is deleted, so its destructor finds no parent to remove itself from.
void TFmxObject::DeleteChildren() {
  while (!FChildren.empty()) {
    TFmxObject* Child = FChildren.back();
    RemoveObject(Child);
    delete Child;
  }
}

// Starts at the parent of AObject, so an object is not its own ancestor, and null answers false.
bool TFmxObject::IsAncestorOf(const TFmxObject* AObject) const {
  for (const TFmxObject* P = AObject ? AObject->FParent : nullptr; P; P = P->FParent)
    if (P == this) return true;
  return false;
}

void TFmxObject::StartTriggerAnimation(TFmxObject* Instance, const std::string& ATrigger) {
  // A copy: a trigger handler may add or remove children.
  std::vector<TFmxObject*> Items = FChildren;
  // The membership test compares only the pointer, so a child that an earlier handler removed is
  // skipped without being touched.
  for (TFmxObject* Child : Items)
    if (IndexOfChild(Child) >= 0) Child->StartTrigger(Instance, ATrigger);
}

void TFmxObject::StartTrigger(TFmxObject* Instance, const std::string& ATrigger) {
  (void)Instance;
  (void)ATrigger;
}

void TFmxObject::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  (void)Root;
  // Walks the live list, unlike StartTriggerAnimation, so Proc must not add or remove children
  // here.
  for (TFmxObject* Child : FChildren)
    if (Child->FStored) Proc(Child);
}

// A component that is not a TFmxObject casts to null, which detaches this object from its parent.
void TFmxObject::SetParentComponent(TComponent* Value) { SetParent(dynamic_cast<TFmxObject*>(Value)); }

void TFmxObject::DoAddObject(TFmxObject* AObject) { (void)AObject; }
void TFmxObject::DoRemoveObject(TFmxObject* AObject) { (void)AObject; }

// --- TControl --------------------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TFmxObject(AOwner) {
  // Position has its own handler because moving also affects anchors and the parent's layout,
  // while rotation centre and scale change only the matrix. The handlers capture this, so they are
  // tied to this one control.
  FPosition.OnChange = [this](TObject* S) { PositionChanged(S); };
  FRotationCenter.OnChange = [this](TObject* S) { TransformChanged(S); };
  FScale.OnChange = [this](TObject* S) { TransformChanged(S); };
  FMargins.OnChange = [this](TObject* S) { MarginsChanged(S); };
  FPadding.OnChange = [this](TObject* S) { PaddingChanged(S); };
}

void TControl::Destroying() {
  // The flag is read before the base call so that a repeated call does not notify the scene again.
  // The notice is sent while the parent chain, through which the scene is found, still exists.
  bool First = !IsDestroying();
  TFmxObject::Destroying();
  if (First) RemovedFromScene();
}

TControl::~TControl() {
  Destroying();
  RemovedFromScene();
  // Children go first while this object is still a whole TControl.
  DeleteChildren();
  // Detaching must happen here and not be left to ~TFmxObject: by then the object is no longer a
  // TControl, the parent's dynamic_cast in DoRemoveObject would fail, and its FControls would keep
  // a dangling pointer.
  if (GetParent()) GetParent()->RemoveObject(this);
}

void TControl::PublishProperties(TPropertyBuilder<TControl>& B) {
  B.Enum("Align", &TControl::GetAlign, &TControl::SetAlign, alNone);
  B.Set("Anchors", &TControl::GetAnchors, &TControl::SetAnchors, AnchorAlign);
  B.Bool("ClipChildren", &TControl::GetClipChildren, &TControl::SetClipChildren, false);
  B.Bool("ClipParent", &TControl::GetClipParent, &TControl::SetClipParent, false);
  B.Integer("Cursor", &TControl::GetCursor, &TControl::SetCursor, crDefault);
  B.Enum("DragMode", &TControl::GetDragMode, &TControl::SetDragMode, dmManual);
  B.Bool("EnableDragHighlight", &TControl::GetEnableDragHighlight, &TControl::SetEnableDragHighlight, true);
  B.Bool("Enabled", &TControl::GetEnabled, &TControl::SetEnabled, true);
  B.Bool("Locked", &TControl::GetLocked, &TControl::SetLocked, false);
  B.Bool("HitTest", &TControl::GetHitTest, &TControl::SetHitTest, true);
  // Object properties hand out the control's own member, not a copy, so changes made through them
  // reach the OnChange handlers set in the constructor.
  B.Object("Padding", [](TControl& C) { return &C.FPadding; });
  B.Float("Opacity", &TControl::GetOpacity, &TControl::SetOpacity, 1.0);
  B.Object("Margins", [](TControl& C) { return &C.FMargins; });
  B.Object("Position", [](TControl& C) { return &C.FPosition; });
  B.Float("RotationAngle", &TControl::GetRotationAngle, &TControl::SetRotationAngle, 0.0);
  B.Object("RotationCenter", [](TControl& C) { return &C.FRotationCenter; });
  B.Object("Scale", [](TControl& C) { return &C.FScale; });
  B.Bool("Visible", &TControl::GetVisible, &TControl::SetVisible, true);
  B.Float("Width", &TControl::GetWidth, &TControl::SetWidth);
  B.Float("Height", &TControl::GetHeight, &TControl::SetHeight);
  B.String("Hint", &TControl::GetHint, &TControl::SetHint, std::string());
  B.Bool("ShowHint", &TControl::GetShowHint, &TControl::SetShowHint, false);
}

// --- tree

IScene* TControl::GetScene() const { return FParentControl ? FParentControl->GetScene() : nullptr; }

// While the control paints, its current canvas wins over the scene's, so drawing code also gets
// the right target during PaintTo. Answers null when the control is not painting and has no scene.
TCanvas* TControl::GetCanvas() const {
  if (FPaintCanvas) return FPaintCanvas;
  IScene* Scene = GetScene();
  return Scene ? Scene->GetCanvas() : nullptr;
}

void TControl::DoAddObject(TFmxObject* AObject) {
  TFmxObject::DoAddObject(AObject);
  auto* Child = dynamic_cast<TControl*>(AObject);
  if (!Child) return;
  // Keep the control list in child order.
  FControls.clear();
  // Rebuilt from the children and not appended to, because an insert may be in the middle;
  // children that are not controls are left out.
  for (TFmxObject* O : Children())
    if (auto* C = dynamic_cast<TControl*>(O)) FControls.push_back(C);
  Child->FParentControl = this;
}

void TControl::DoRemoveObject(TFmxObject* AObject) {
  auto* Child = dynamic_cast<TControl*>(AObject);
  if (Child) {
    // Repaint and the scene notice need FParentControl to find the scene, so they precede the
    // unlinking. Realign comes last, when the child is out of FControls and its strip can go to
    // its siblings.
    if (!IsDestroying()) Child->Repaint();
    Child->RemovedFromScene();
    FControls.erase(std::remove(FControls.begin(), FControls.end(), Child), FControls.end());
    Child->FParentControl = nullptr;
    if (Child->FAlign != alNone && !IsDestroying()) Realign();
  }
  TFmxObject::DoRemoveObject(AObject);
}

void TControl::ParentChanged() {
  TFmxObject::ParentChanged();
  if (IsDestroying()) return;
  // The cached absolute matrices still include the old parent. Anchor distances are then measured
  // against the new parent before ParentRealign may move the control.
  InvalidateAbsolute();
  CaptureAnchorRules();
  ParentRealign();
  Repaint();
}

// Also called when the control is hidden, disabled or destroyed, not just when it leaves the tree.
// Without a scene it does nothing.
void TControl::RemovedFromScene() {
  if (IScene* Scene = GetScene()) Scene->ControlRemoved(this);
}

// --- size and place

void TControl::SetSize(float AWidth, float AHeight) {
  // The argument order matters: std::max returns its first argument when the comparison is false,
  // so a NaN becomes 0 just as a negative size does.
  AWidth = std::max(0.0f, AWidth);
  AHeight = std::max(0.0f, AHeight);
  if (AWidth == FWidth && AHeight == FHeight) return;
  float OldW = FWidth, OldH = FHeight;
  FWidth = AWidth;
  FHeight = AHeight;
  SizeChanged(OldW, OldH);
}

void TControl::SetBounds(float X, float Y, float AWidth, float AHeight) {
  // Size first, so the position change sees the final size (one matrix update for both).
  float OldW = FWidth, OldH = FHeight;
  FWidth = std::max(0.0f, AWidth);
  FHeight = std::max(0.0f, AHeight);
  // Compared after clamping, so a width of -5 on a control that already has width 0 does not count
  // as a resize.
  bool Sized = FWidth != OldW || FHeight != OldH;
  bool Moved = X != FPosition.GetX() || Y != FPosition.GetY();
  if (Moved)
    FPosition.SetPoint({X, Y});  // PositionChanged updates the matrix
  if (Sized) SizeChanged(OldW, OldH);
}

void TControl::SizeChanged(float OldWidth, float OldHeight) {
  (void)OldWidth;
  (void)OldHeight;
  if (IsDestroying()) return;
  // Rotation turns about a point given in fractions of the size.
  if (FRotationAngle != 0) MatrixChanged();
  // When the parent is doing the placing, the anchor distances must stay as captured, or each pass
  // would overwrite the ones it works from, and another parent pass would be redundant.
  if (!FAligning) {
    CaptureAnchorRules();
    ParentRealign();
  }
  // OnResize runs before the children are laid out, so a handler sees the new size of this control
  // but the old bounds of its children.
  Resize();
  Realign();
  Repaint();
}

void TControl::PositionChanged(TObject*) {
  MatrixChanged();
  if (!FAligning && !IsDestroying()) {
    CaptureAnchorRules();
    ParentRealign();
  }
}

// Layout works with position and unscaled size, so neither rotation nor scale calls for a realign.
void TControl::TransformChanged(TObject*) { MatrixChanged(); }

void TControl::MarginsChanged(TObject*) {
  if (FParentControl && !FAligning && (FAlign != alNone || FParentControl->ArrangesAllChildren())) FParentControl->Realign();
}

void TControl::PaddingChanged(TObject*) { Realign(); }

void TControl::SetAlign(TAlignLayout Value) {
  if (Value == FAlign) return;
  TAlignLayout Old = FAlign;
  FAlign = Value;
  // A control that leaves docking keeps the bounds docking gave it, and its anchors are measured
  // from there. The parent still realigns, because the strip it held is free for the siblings.
  if (Value == alNone) CaptureAnchorRules();
  if ((Old != alNone || Value != alNone) && FParentControl && !FAligning) FParentControl->Realign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (Value == FAnchors) return;
  FAnchors = Value;
  CaptureAnchorRules();
}

// Stores distances, not a rectangle: Left and Top are the position, Right and Bottom the gaps to
// the parent's far edges. At X = 20 and width 50 in a parent 200 wide, Right is 200 - (20 + 50) =
// 130.
void TControl::CaptureAnchorRules() {
  if (!FParentControl) {
    FAnchorRulesValid = false;
    return;
  }
  float X = FPosition.GetX(), Y = FPosition.GetY();
  FAnchorRules = {X, Y, FParentControl->FWidth - (X + FWidth), FParentControl->FHeight - (Y + FHeight)};
  FAnchorRulesValid = true;
}

// Continuing that example with the parent grown to 300: both sides anchored gives width 300 - 20 -
// 130 = 150; right alone gives X = 300 - 130 - 50 = 120; neither gives X = 20 + (300 - 200) / 2 =
// 70, half the growth. The vertical axis works the same way. If the parent shrinks so far that the
// width turns negative, SetBounds makes it 0, but the kept distances bring the width back when the
// parent grows again.
void TControl::ApplyAnchors(TControl* Child, const TSizeF& ParentSize) {
  if (!Child->FAnchorRulesValid || Child->FAnchors == AnchorAlign) return;
  const TRectF& R = Child->FAnchorRules;
  TAnchors A = Child->FAnchors;
  float X = Child->FPosition.GetX(), Y = Child->FPosition.GetY(), W = Child->FWidth, H = Child->FHeight;
  if (A.Contains(akLeft) && A.Contains(akRight)) {
    X = R.Left;
    W = ParentSize.Width - R.Left - R.Right;
  } else if (A.Contains(akRight)) {
    X = ParentSize.Width - R.Right - W;
  } else if (!A.Contains(akLeft)) {
    X = R.Left + (ParentSize.Width - (R.Left + W + R.Right)) / 2;
  }
  if (A.Contains(akTop) && A.Contains(akBottom)) {
    Y = R.Top;
    H = ParentSize.Height - R.Top - R.Bottom;
  } else if (A.Contains(akBottom)) {
    Y = ParentSize.Height - R.Bottom - H;
  } else if (!A.Contains(akTop)) {
    Y = R.Top + (ParentSize.Height - (R.Top + H + R.Bottom)) / 2;
  }
  PlaceChild(Child, {X, Y, X + W, Y + H});
}

void TControl::ParentRealign() {
  if (FParentControl && !FAligning && (FAlign != alNone || FParentControl->ArrangesAllChildren()))
    FParentControl->Realign();
}

void TControl::Realign() {
  // Placing a child can call back into its parent's Realign, for instance from a resize handler;
  // such nested requests are dropped.
  if (FRealigning) return;
  // The request is only remembered here. DoEndUpdate carries it out after an update, and Loaded
  // realigns in any case.
  if (IsUpdating() || IsLoading() || IsDestroying()) {
    FNeedRealign = true;
    return;
  }
  {
    TScopedValue Realigning(FRealigning, true);
    DoRealign();
  }
  FNeedRealign = false;
}

// Layout moves children through here. FAligning on the child keeps SetBounds from recapturing its
// anchors or asking this control for another pass.
void TControl::PlaceChild(TControl* Child, const TRectF& R) {
  TScopedValue Aligning(Child->FAligning, true);
  Child->SetBounds(R.Left, R.Top, R.Width(), R.Height());
}

// Works in two stages: docked controls cut strips off the free rectangle, then the rest is placed
// in what remains. With 200 x 100 free, a top control 20 high leaves {0, 20, 200, 100}, and a left
// control 50 wide then leaves {50, 20, 200, 100} for a client.
void TControl::DoRealign() {
  if (FControls.empty()) return;
  TRectF Free = FPadding.PaddingRect(GetLocalRect());
  // Docked controls, pass by pass, each taking its strip (margins included) off the free rect.
  static constexpr TAlignLayout kDocked[] = {alMostTop, alMostBottom, alMostLeft, alMostRight,
                                             alTop,     alBottom,     alLeft,     alRight};
  // A copy, because resize handlers run during placement and may change FControls.
  std::vector<TControl*> Items = FControls;
  for (TAlignLayout Pass : kDocked) {
    for (TControl* C : Items) {
      // Hidden controls take no strip. Within one pass child order decides, so the first alTop
      // child lies nearest the edge.
      if (!C->FVisible || C->FAlign != Pass) continue;
      const TRectF& M = C->FMargins.GetRect();
      TRectF R;
      switch (Pass) {
        case alMostTop:
        case alTop:
          // A docked control keeps its own thickness and is stretched along the edge.
          R = {Free.Left + M.Left, Free.Top + M.Top, Free.Right - M.Right, Free.Top + M.Top + C->FHeight};
          Free.Top = R.Bottom + M.Bottom;
          break;
        case alMostBottom:
        case alBottom:
          R = {Free.Left + M.Left, Free.Bottom - M.Bottom - C->FHeight, Free.Right - M.Right, Free.Bottom - M.Bottom};
          Free.Bottom = R.Top - M.Top;
          break;
        case alMostLeft:
        case alLeft:
          R = {Free.Left + M.Left, Free.Top + M.Top, Free.Left + M.Left + C->FWidth, Free.Bottom - M.Bottom};
          Free.Left = R.Right + M.Right;
          break;
        default:  // right
          R = {Free.Right - M.Right - C->FWidth, Free.Top + M.Top, Free.Right - M.Right, Free.Bottom - M.Bottom};
          Free.Right = R.Left - M.Left;
          break;
      }
      PlaceChild(C, R);
    }
  }
  TSizeF Size = GetSize();
  // The free rectangle is final from here on, and these controls take nothing from it, so several
  // alClient children overlap. Anchors measure against the full size, without padding or docked
  // strips.
  for (TControl* C : Items) {
    if (!C->FVisible) continue;
    const TRectF& M = C->FMargins.GetRect();
    TRectF Inner = C->FMargins.PaddingRect(Free);
    float W = C->FWidth, H = C->FHeight, X = C->FPosition.GetX(), Y = C->FPosition.GetY();
    switch (C->FAlign) {
      case alNone:
        ApplyAnchors(C, Size);
        break;
      case alClient:
        PlaceChild(C, Inner);
        break;
      case alContents:
        // Covers the whole local rectangle less the margins, ignoring padding and docked controls.
        PlaceChild(C, C->FMargins.PaddingRect(GetLocalRect()));
        break;
      case alCenter: {
        float CX = Inner.Left + (Inner.Width() - W) / 2, CY = Inner.Top + (Inner.Height() - H) / 2;
        PlaceChild(C, {CX, CY, CX + W, CY + H});
        break;
      }
      case alVertCenter: {
        float CY = Inner.Top + (Inner.Height() - H) / 2;
        // Centred on one axis only: the height is kept while the width fills the free space.
        // alHorzCenter does the reverse.
        PlaceChild(C, {Inner.Left, CY, Inner.Right, CY + H});
        break;
      }
      case alHorzCenter: {
        float CX = Inner.Left + (Inner.Width() - W) / 2;
        PlaceChild(C, {CX, Inner.Top, CX + W, Inner.Bottom});
        break;
      }
      case alHorizontal:
        // Stretched sideways but left at its own Y and height; alVertical does the same with the
        // axes swapped.
        PlaceChild(C, {Free.Left + M.Left, Y, Free.Right - M.Right, Y + H});
        break;
      case alVertical:
        PlaceChild(C, {X, Free.Top + M.Top, X + W, Free.Bottom - M.Bottom});
        break;
      default:
        break;  // docked above
    }
  }
}

void TControl::DoEndUpdate() {
  if (FNeedRealign) Realign();
  Repaint();
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::Loaded() {
  TFmxObject::Loaded();
  MatrixChanged();
  // Taken from the loaded bounds before the layout passes below can move the control.
  CaptureAnchorRules();
  Realign();
  ParentRealign();
}

// --- transform

void TControl::SetRotationAngle(float Value) {
  if (!std::isfinite(Value) || Value == FRotationAngle) return;
  FRotationAngle = Value;
  MatrixChanged();
}

// Factors apply from left to right: scale, turn about the centre, then move, so the position
// itself is not scaled. The centre is a fraction of the scaled size: 0.5 at width 100 and scale 2
// puts CX at 100. Since it depends on the size, SizeChanged rebuilds the matrix of a rotated
// control.
TMatrix TControl::CalcLocalMatrix() const {
  TMatrix M;
  float SX = FScale.GetX(), SY = FScale.GetY();
  if (SX != 1 || SY != 1) M = TMatrix::CreateScaling(SX, SY);
  if (FRotationAngle != 0) {
    float CX = FRotationCenter.GetX() * FWidth * SX, CY = FRotationCenter.GetY() * FHeight * SY;
    M = M * TMatrix::CreateTranslation(-CX, -CY) *
        TMatrix::CreateRotation(FRotationAngle * std::numbers::pi_v<float> / 180) * TMatrix::CreateTranslation(CX, CY);
  }
  return M * TMatrix::CreateTranslation(FPosition.GetX(), FPosition.GetY());
}

// The new local matrix must be stored and the cached absolute ones dropped before the repaint,
// which computes the new area from them. The old area is still covered through FPaintedRect.
void TControl::MatrixChanged() {
  FLocalMatrix = CalcLocalMatrix();
  RecalcAbsolute();
  RecalcUpdateRect();
  UpdateEffects();
  RepaintAfterMatrix();
}

void TControl::RepaintAfterMatrix() {
  // During an update the repaint is left to DoEndUpdate, which does it once.
  if (!FInPaintTo && !IsUpdating()) Repaint();
}

void TControl::RecalcAbsolute() { InvalidateAbsolute(); }

void TControl::InvalidateAbsolute() {
  FAbsoluteValid = FInvAbsoluteValid = false;
  // Descendants' absolute matrices contain this one, so the whole subtree is marked; each is
  // recomputed when next asked for.
  for (TControl* C : FControls) C->InvalidateAbsolute();
}

// Recomputes on demand, climbing only as far as the nearest ancestor whose cache is valid. The
// reference is to the cache itself, so its content changes with later moves.
const TMatrix& TControl::GetAbsoluteMatrix() const {
  if (!FAbsoluteValid) {
    FAbsoluteMatrix = FParentControl ? FLocalMatrix * FParentControl->GetAbsoluteMatrix() : FLocalMatrix;
    FAbsoluteValid = true;
  }
  return FAbsoluteMatrix;
}

const TMatrix& TControl::GetInvertAbsoluteMatrix() const {
  if (!FInvAbsoluteValid || !FAbsoluteValid) {
    FInvAbsoluteMatrix = GetAbsoluteMatrix().Inverse();
    FInvAbsoluteValid = true;
  }
  return FInvAbsoluteMatrix;
}

// --- look and state

void TControl::SetOpacity(float Value) {
  // Clamped before the comparison, so an out-of-range value that ends up equal to the current one
  // causes no repaint.
  Value = ClampOpacity(Value);
  if (Value == FOpacity) return;
  FOpacity = Value;
  Repaint();
}

float TControl::GetAbsoluteOpacity() const {
  // Opacities multiply up the parent chain: 0.5 inside a parent of 0.5 gives 0.25.
  return FParentControl ? FOpacity * FParentControl->GetAbsoluteOpacity() : FOpacity;
}

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  // Invalidate while still visible, so the area it leaves is painted again.
  Repaint();
  FVisible = Value;
  if (!Value) RemovedFromScene();
  // DoRealign skips hidden controls, so the siblings have to close or reopen the gap.
  ParentRealign();
  Repaint();
}

bool TControl::GetParentedVisible() const {
  for (const TControl* C = this; C; C = C->FParentControl)
    if (!C->FVisible) return false;
  return true;
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (!Value) RemovedFromScene();
  Repaint();
}

bool TControl::GetAbsoluteEnabled() const {
  for (const TControl* C = this; C; C = C->FParentControl)
    if (!C->FEnabled) return false;
  return true;
}

void TControl::SetClipChildren(bool Value) {
  if (Value == FClipChildren) return;
  FClipChildren = Value;
  Repaint();
}

void TControl::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  if (IScene* Scene = GetScene()) Scene->ControlCursorChanged(this);
}

void TControl::SetIsMouseOver(bool Value) {
  if (Value == FIsMouseOver) return;
  // Set before the handlers and triggers run, so they see the new state. Triggers get only the
  // property name and can read its value from the control passed along.
  FIsMouseOver = Value;
  if (Value)
    DoMouseEnter();
  else
    DoMouseLeave();
  StartTriggerAnimation(this, "IsMouseOver");
}

// --- hit testing

bool TControl::PointInObject(float X, float Y) {
  // The point is taken into local coordinates, so the plain rectangle test also holds for rotated
  // and scaled controls.
  TPointF P = AbsoluteToLocal({X, Y});
  return PointInObjectLocal(P.X, P.Y);
}

bool TControl::PointInObjectLocal(float X, float Y) { return GetLocalRect().Contains({X, Y}); }

// A hidden or disabled control hides its whole subtree from the search, whereas HitTest off
// excludes just the control itself. Children outside its bounds can still be hit unless
// ClipChildren is set.
TControl* TControl::ObjectAtPoint(const TPointF& P) {
  if (!FVisible || !FEnabled) return nullptr;
  bool ChildrenReachable = true;
  if (FClipChildren) ChildrenReachable = GetClipRect().Contains(AbsoluteToLocal(P));
  if (ChildrenReachable)
    for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
      if (TControl* Hit = (*It)->ObjectAtPoint(P)) return Hit;
  if (FHitTest && PointInObject(P.X, P.Y)) return this;
  return nullptr;
}

// --- painting

void TControl::Repaint() {
  if (IsDestroying()) return;
  // Joins the present area with the one last painted, so a moved control is also erased from its
  // old place: from 0..50 to 100..150 marks 0..150.
  if (IScene* Scene = GetScene()) Scene->AddUpdateRect(TRectF::Union(GetAbsoluteRect(), FPaintedRect));
}

void TControl::InvalidateRect(const TRectF& R) {
  if (IScene* Scene = GetScene()) Scene->AddUpdateRect(TransformRect(R, GetAbsoluteMatrix()));
}

void TControl::Painting() {
  if (OnPainting) OnPainting(this, FPaintCanvas, GetLocalRect());
}

void TControl::Paint() {
  if (OnPaint) OnPaint(this, FPaintCanvas, GetLocalRect());
}

void TControl::PaintTree(TCanvas& Canvas, const TMatrix& BaseMatrix) { DoPaintTree(Canvas, BaseMatrix); }

// BaseMatrix maps absolute coordinates to the canvas and is passed unchanged down the tree, as
// each control brings its own absolute matrix.
void TControl::DoPaintTree(TCanvas& Canvas, const TMatrix& BaseMatrix) {
  if (!FVisible) return;
  TCanvasStateGuard Saved(Canvas);
  // FPaintCanvas names the canvas only while this control paints, also when a paint raises.
  TScopedValue<TCanvas*> PaintCanvas(FPaintCanvas, &Canvas);
  Canvas.SetMatrix(GetAbsoluteMatrix() * BaseMatrix);
  // In the scene, a control outside the region being repainted keeps its pixels; its children
  // are still visited (they may lie outside it).
  bool Covered = true;
  // PaintTo draws elsewhere, so it skips the region test and leaves FPaintedRect describing the
  // place in the scene, which Repaint relies on.
  if (!FInPaintTo) {
    const TRectF Bounds = GetAbsoluteRect();
    IScene* Scene = GetScene();
    Covered = !Scene || !FParentControl || Scene->PaintCovers(Bounds);
    FPaintedRect = Bounds;
  }
  if (Covered) {
    Painting();
    Paint();
  }
  if (!FControls.empty()) {
    if (FClipChildren) {
      // Set again because Paint may have changed the matrix, and the clip rectangle is in this
      // control's coordinates.
      Canvas.SetMatrix(GetAbsoluteMatrix() * BaseMatrix);
      Canvas.IntersectClipRect(GetClipRect());
    }
    std::vector<TControl*> Items = FControls;
    for (TControl* C : Items) C->DoPaintTree(Canvas, BaseMatrix);
    Canvas.SetMatrix(GetAbsoluteMatrix() * BaseMatrix);
  }
  AfterPaint();
}

// Covers the whole subtree, since each control consults its own flag in DoPaintTree and
// RepaintAfterMatrix.
void TControl::SetInPaintTo(bool Value) {
  FInPaintTo = Value;
  for (TControl* C : FControls) C->SetInPaintTo(Value);
}

// Multiplying by the inverse cancels this control's own absolute matrix, leaving only Target,
// while descendants keep their place relative to it. A 100 x 50 control drawn into 200 x 100 is
// scaled by 2; a zero size uses scale 1 to avoid dividing by zero.
void TControl::PaintTo(TCanvas& Canvas, const TRectF& ARect) {
  float SX = FWidth > 0 ? ARect.Width() / FWidth : 1, SY = FHeight > 0 ? ARect.Height() / FHeight : 1;
  TMatrix Target = TMatrix::CreateScaling(SX, SY) * TMatrix::CreateTranslation(ARect.Left, ARect.Top);
  SetInPaintTo(true);
  try {
    DoPaintTree(Canvas, GetInvertAbsoluteMatrix() * Target);
  } catch (...) {
    // The flag must be cleared on failure too, or the subtree would go on skipping repaints after
    // matrix changes.
    SetInPaintTo(false);
    throw;
  }
  SetInPaintTo(false);
}

// --- mouse

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, float X, float Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseWheel(TShiftState Shift, int WheelDelta, bool& Handled) {
  // Without a handler, Handled keeps the value the caller gave it.
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, Handled);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::DoMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::DoMouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

}  // namespace ov
