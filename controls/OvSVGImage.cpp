/*
 * Shows an SVG document, or the element named by a root id, either by drawing it directly or by
 * painting a cached bitmap. Changes that affect the rendering mark the bitmap stale and request a
 * repaint; Paint then fetches it through GetBitmap, which renders on demand. The control enters
 * itself in the document component's viewer list to hear of changes. Mouse positions are mapped
 * back to elements with the same size, scale and wrap mode as the drawing.
 */
#include "controls/OvSVGImage.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Canvas.h"

namespace ov {

void TOvSVGImage::PublishProperties(TPropertyBuilder<TOvSVGImage>& B) {
  using C = TOvSVGImage;
  B.Integer("Quality", &C::GetQuality, &C::SetQuality, 2);
  B.Bool("Buffered", &C::GetBuffered, &C::SetBuffered, true);
  B.Component("SVGDocument", &C::GetSVGDocument, &C::SetSVGDocument);
  B.String("SVGRootID", &C::GetSVGRootID, &C::SetSVGRootID, "");
  B.Object("SVGMargins", [](C& c) { return &c.GetSVGMargins(); });
  B.Bool("CursorTracking", &C::GetCursorTracking, &C::SetCursorTracking, false);
  B.Bool("DisableInterpolation", &C::GetDisableInterpolation, &C::SetDisableInterpolation, false);
  B.Enum("MarginWrapMode", &C::GetMarginWrapMode, &C::SetMarginWrapMode, iwStretch);
  B.Float("ScaleOriginal", &C::GetScaleOriginal, &C::SetScaleOriginal, 1.0);
  B.Set("FindOptions", &C::GetFindOptions, &C::SetFindOptions, TSVGFindOptions{});
  B.Enum("WrapMode", &C::GetWrapMode, &C::SetWrapMode, iwFit);
}

TOvSVGImage::TOvSVGImage(TComponent* AOwner) : TControl(AOwner) {
  // Margins are edited in place, without a setter here. They count as a rendering change because
  // non-empty margins switch the control to the bitmap even when Buffered is off.
  FSVGMargins.OnChange = [this](TObject*) {
    MarkStale();
    Repaint();
  };
  SetSize(100, 100);
}

// Leaves the viewer list, so the document cannot notify a control that no longer exists.
TOvSVGImage::~TOvSVGImage() { SetSVGDocument(nullptr); }

void TOvSVGImage::MarkStale() { FNeedBitmapUpdate = true; }

TBitmap& TOvSVGImage::GetBitmap() {
  if (FNeedBitmapUpdate) UpdateBitmap();
  return FBitmap;
}

void TOvSVGImage::SetSVGDocument(TOvFmxSVGDocument* Value) {
  if (Value == FSVGDocument) return;
  if (FSVGDocument) {
    // A document being destroyed clears its own viewer list, so that list is left alone here.
    if (!FSVGDocument->IsDestroying()) FSVGDocument->GetViewers().Remove(this);
    RemoveFreeNotification(FSVGDocument);
  }
  FSVGDocument = Value;
  // The root points into the document's element tree and must change together with FSVGDocument.
  FSVGRoot = FindRoot();
  if (FSVGDocument) {
    FreeNotification(FSVGDocument);
    // The viewer list is publicly editable, so this control may already be in it; a second entry
    // would notify it twice.
    if (!FSVGDocument->GetViewers().Contains(this)) FSVGDocument->GetViewers().Add(this);
  }
  MarkStale();
  Repaint();
}

void TOvSVGImage::Notification(TComponent* AComponent, TOperation Operation) {
  TControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSVGDocument) SetSVGDocument(nullptr);
}

// Loading replaces the elements, so the old root pointer may dangle and is looked up again before
// anything paints.
void TOvSVGImage::SVGDocumentChanged(TObject*) {
  FSVGRoot = FindRoot();
  MarkStale();
  Repaint();
}

// An empty id selects the whole document. An unknown id, or one naming a non-graphic element,
// gives null, and the bitmap is then emptied.
TSVGGraphicElement* TOvSVGImage::FindRoot() {
  if (!FSVGDocument) return nullptr;
  TSVGDocument* doc = FSVGDocument->GetSVG();
  if (FSVGRootID.empty()) return doc;
  return dynamic_cast<TSVGGraphicElement*>(doc->FindElement(FSVGRootID));
}

void TOvSVGImage::SetSVGRootID(const std::string& Value) {
  if (Value == FSVGRootID) return;
  FSVGRootID = Value;
  FSVGRoot = FindRoot();
  MarkStale();
  Repaint();
}

void TOvSVGImage::SetBuffered(bool Value) {
  if (Value == FBuffered) return;
  FBuffered = Value;
  // While unbuffered, UpdateBitmap clears the stale flag without rendering, so the bitmap may be
  // out of date when buffering starts.
  if (Value) MarkStale();
  Repaint();
}

void TOvSVGImage::SetWrapMode(TSVGImageWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  MarkStale();
  Repaint();
}

void TOvSVGImage::SetMarginWrapMode(TSVGImageWrapMode Value) {
  if (Value == FMarginWrapMode) return;
  FMarginWrapMode = Value;
  // Margin wrapping applies when the finished bitmap is painted, so no new rendering is needed;
  // the same goes for DisableInterpolation.
  Repaint();
}

void TOvSVGImage::SetDisableInterpolation(bool Value) {
  if (Value == FDisableInterpolation) return;
  FDisableInterpolation = Value;
  Repaint();
}

void TOvSVGImage::SetQuality(int Value) {
  // Clamped before the comparison, so asking for 20 when the quality is already 8 changes nothing.
  Value = std::clamp(Value, 1, 8);
  if (Value == FQuality) return;
  FQuality = Value;
  MarkStale();
  Repaint();
}

void TOvSVGImage::SetScaleOriginal(float Value) {
  if (Value == FScaleOriginal) return;
  Value = ClampScaleOriginal(Value);
  FScaleOriginal = Value;
  MarkStale();
  Repaint();
}

void TOvSVGImage::SetCursor(TCursor Value) {
  TControl::SetCursor(Value);
  FDefaultCursor = Value;
}

// Opacity, tiling and margins are applied while painting a bitmap; the direct drawing call takes
// neither opacity nor margins. Any of them therefore forces buffering.
bool TOvSVGImage::IsBuffered() const {
  return FBuffered || GetAbsoluteOpacity() < 1 || FWrapMode == iwTile || !FSVGMargins.IsEmpty();
}

void TOvSVGImage::UpdateBitmap() {
  // Cleared up front, so a rendering that throws is not repeated at every paint but waits for the
  // next MarkStale.
  FNeedBitmapUpdate = false;
  if (!FSVGRoot) {
    FBitmap.SetSize(0, 0);
    return;
  }
  if (!IsBuffered() || GetWidth() == 0 || GetHeight() == 0) return;
  const TRectF b = FSVGRoot->GetBoundsRect();
  if (b.Width() == 0 || b.Height() == 0) return;
  // Quality multiplies the space offered to the buffer: a 100 by 100 control at quality 2 passes
  // 200 by 200.
  const TSizeF size = BufferSize(FWrapMode, FScaleOriginal, b.Width(), b.Height(), GetWidth() * FQuality,
                                 GetHeight() * FQuality);
  FBitmap.SetSize(int(size.Width), int(size.Height));
  RenderToBitmap(FBitmap, FSVGRoot, true);
}

void TOvSVGImage::Resize() {
  TControl::Resize();
  // Renders again only when the bitmap has become too small. One of 200 by 200 still serves a
  // control grown to 180 by 180, but not one of 220 by 220.
  if ((FWrapMode == iwFit || FWrapMode == iwStretch) &&
      (FBitmap.GetWidth() < GetWidth() || FBitmap.GetHeight() < GetHeight()))
    MarkStale();
}

void TOvSVGImage::Paint() {
  TCanvas* canvas = PaintCanvas();
  if (!canvas) return;
  const float opacity = GetAbsoluteOpacity();
  if (IsDesigning() && !GetLocked() && !GetInPaintTo()) {
    TRectF r = GetLocalRect();
    r.Inflate(-0.5f, -0.5f);
    canvas->DrawDashRect(r, 0, 0, AllCorners, opacity, 0xA0909090);
  }
  TBitmap& bitmap = GetBitmap();
  const TRectF local = GetLocalRect();
  if (!IsBuffered()) {
    DrawInRect(canvas, FSVGRoot, local, FScaleOriginal, FWrapMode);
    return;
  }
  if (bitmap.IsEmpty()) return;
  TSVGBitmapPaint p;
  p.WrapMode = FWrapMode;
  p.MarginWrapMode = FMarginWrapMode;
  p.Margins = FSVGMargins.GetRect();
  p.DisableInterpolation = FDisableInterpolation;
  p.Opacity = opacity;
  // Outside a scene there is no display scale to ask for, so 1 is used.
  p.DisplayScale = GetScene() ? GetScene()->GetSceneScale() : 1;
  PaintBufferedBitmap(*canvas, bitmap, GetWidth(), GetHeight(), p);
}

void TOvSVGImage::ClickElement(const TPointF& Point) {
  if (IsDesigning() || !FSVGDocument || !OnClickElement) return;
  TSVGGraphicElement* found = ElementAtControlPoint(FSVGRoot, GetCanvas(), GetWidth(), GetHeight(), FScaleOriginal,
                                                    FWrapMode, FFindOptions, Point);
  // The handler also runs when no element was hit, so it must accept null.
  OnClickElement(this, found);
}

void TOvSVGImage::UpdateCursor(const TPointF& Point) {
  if (IsDesigning() || !FSVGDocument) return;
  TSVGGraphicElement* found = ElementAtControlPoint(FSVGRoot, GetCanvas(), GetWidth(), GetHeight(), FScaleOriginal,
                                                    FWrapMode, FFindOptions, Point);
  // Calls the base setter, because this class's SetCursor would overwrite FDefaultCursor, the
  // cursor to return to once the pointer leaves an element.
  TControl::SetCursor(found ? found->GetCursor() : FDefaultCursor);
}

void TOvSVGImage::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
  TControl::MouseUp(Button, Shift, X, Y);
  // Button is not examined, so releasing any mouse button reports an element click.
  ClickElement(TPointF(X, Y));
}

void TOvSVGImage::MouseMove(TShiftState Shift, float X, float Y) {
  TControl::MouseMove(Shift, X, Y);
  if (FCursorTracking) UpdateCursor(TPointF(X, Y));
}

}  // namespace ov
