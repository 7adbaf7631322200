// The drawing pipeline of drawable elements: Draw / Render / BeginDraw / DrawShape /
// DrawChildren / EndDraw, stroke scaling, painting a path, drawing one element inside its
// ancestors, and hit-testing. Structural overrides (groups, switch, viewports, use, path) live
// here too, because they are the same pipeline seen from a container.

#include <algorithm>
#include <cmath>

#include "platform/core/Exceptions.h"
#include "svg/document/SVGCompositing.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGMarkers.h"
#include "svg/values/SVGColors.h"

namespace ov {

namespace {

// The document whose events an element's drawing fires: the outermost one (a nested svg owns
// its content, but the host listens to the document it loaded).
TSVGDocument* EventDocument(TSVGElement* Element) {
  TSVGDocument* doc = Element->GetOwnerDocument();
  if (!doc) return dynamic_cast<TSVGDocument*>(Element);
  while (TSVGDocument* outer = doc->GetOwnerDocument()) doc = outer;
  return doc;
}

// Elements that are only ever reached by reference: hidden-element searches skip them too.
bool IsNonRendering(const TSVGElement* Element) { return SVGNeverDrawnTypes.Contains(Element->GetSVGType()); }

// The diagonal factor percentages of a stroke refer to: sqrt(w² + h²) / sqrt(2) of the
// nearest view box, else of the outermost document's size.
float ViewportDiagonal(TSVGElement* Element) {
  float w = 0, h = 0;
  if (TSVGCustomViewBox* box = Element->GetNearestViewBox()) {
    w = box->GetViewBox()->GetWidth()->GetValue();
    h = box->GetViewBox()->GetHeight()->GetValue();
  } else {
    TSVGElement* top = Element;
    while (top->GetParent()) top = top->GetParent();
    if (auto* g = dynamic_cast<TSVGGraphicElement*>(top)) {
      w = g->GetWidth();
      h = g->GetHeight();
    }
  }
  return std::sqrt(w * w + h * h) / std::sqrt(2.0f);
}

void GreyGradient(TGradient& Gradient) {
  TGradientPoints& points = Gradient.Points();
  points.BeginUpdate();
  for (int i = 0; i < points.Count(); ++i) points.SetColor(i, GrayscaleColor(points[i].Color));
  points.EndUpdate();
}

}  // namespace

TSVGElement* TSVGGraphicElement::FindReferencedElement(const std::string& Id) const {
  if (Id.empty()) return nullptr;
  for (TSVGDocument* doc = FOwner; doc; doc = doc->GetOwnerDocument())
    if (TSVGElement* found = doc->FindElement(Id)) return found;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TSVGGraphicElement::Draw(TCanvas* Canvas, const TRectF& aRect) { Draw(GetViewMatrix(aRect), Canvas, aRect); }

void TSVGGraphicElement::Draw(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect) {
  if (ShouldDraw()) Render(aMatrix, Canvas, aRect);
}

void TSVGGraphicElement::Render(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect) {
  const TMatrix m = FMatrix * aMatrix;
  // Filter, opacity, blending, clip path and mask are composited in this one place, around
  // everything the element draws; a filter draws the element itself (or nothing).
  TSVGCompositeScope composite(*this, Canvas, m, aRect);
  if (composite.Replaced()) return;
  // What BeginDraw puts on the canvas is undone when the element is done, however that ends.
  TCanvasStateGuard state(*Canvas);
  const bool paint = BeginDraw(m, Canvas, aRect);
  try {
    if (paint) DrawShape(m, Canvas, aRect);
    DrawChildren(m, Canvas, aRect);
  } catch (...) {
    // OnDrawn comes also for an element whose drawing raised; the first error is the one the
    // caller sees.
    try {
      EndDraw(m, Canvas, aRect);
    } catch (...) {
    }
    throw;
  }
  EndDraw(m, Canvas, aRect);
}

namespace {
// The canvas's whole surface in the coordinates drawing hands it (under its own matrix); empty
// when the canvas does not know its size.
TRectF VisibleCanvasArea(const TCanvas& Canvas) {
  const int w = Canvas.GetWidth(), h = Canvas.GetHeight();
  const TMatrix m = Canvas.GetMatrix();
  if (w <= 0 || h <= 0 || !(std::fabs(m.Determinant()) > 1e-12f)) return {};
  return TransformRect(TRectF(0, 0, float(w), float(h)), m.Inverse());
}
}  // namespace

bool TSVGGraphicElement::BeginDraw(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  FPaintVisible = VisibleCanvasArea(*Canvas);
  // The bounds matter only when the brush must be resolved again (bounding-box gradients).
  RefreshServerPaint(M);
  const TRectF bounds = FBrushChanged || FBrushFromContext ? GetPaintBox() : TRectF();
  Canvas->SetFill(*GetBrush(M, bounds));
  ApplyStroke(Canvas, M, GetVectorEffect() == veNone);
  Canvas->SetFont(*GetFont());
  if (SVGDrawingClipContent()) {
    // A clip path's shapes count by their geometry alone.
    Canvas->GetFill().SetKind(bkSolid);
    Canvas->GetFill().SetColor(0xFF000000);
    Canvas->GetStroke().SetKind(bkNone);
  } else if (!IsEnabled()) {
    ApplyDisabledAppearance(M, Canvas, aRect);
  }
  UpdateShape(M, Canvas, aRect);
  return DoDrawing(M, Canvas, aRect);
}

float TSVGGraphicElement::StrokeScale(const TMatrix& M) {
  // sqrt((m11² + m12² + m21² + m22²) / 2): for a matrix without rotation or skew this is
  // sqrt((m11² + m22²) / 2), the normalised diagonal percentages use too; with rotation it
  // stays the same however the drawing turns, since rotating keeps the sum of the squares.
  return std::sqrt((M.m11 * M.m11 + M.m12 * M.m12 + M.m21 * M.m21 + M.m22 * M.m22) / 2);
}

namespace {

// Whether server paint resolved under matrix A still serves for B. A gradient is placed in
// canvas coordinates, so the whole matrix counts; a tile bitmap is placed at the corner of the
// shape's bounds and aligned to the device pixels, so the translation must agree up to whole
// pixels.
bool PaintServesMatrix(const TMatrix& A, const TMatrix& B, bool Tile) {
  auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max({1.0f, std::fabs(a), std::fabs(b)}); };
  if (!near(A.m11, B.m11) || !near(A.m12, B.m12) || !near(A.m21, B.m21) || !near(A.m22, B.m22)) return false;
  const float dx = A.m31 - B.m31, dy = A.m32 - B.m32;
  if (!Tile) return std::fabs(dx) < 1e-4f && std::fabs(dy) < 1e-4f;
  return std::fabs(dx - std::round(dx)) < 1e-3f && std::fabs(dy - std::round(dy)) < 1e-3f;
}

}  // namespace

void TSVGGraphicElement::RefreshServerPaint(const TMatrix& M) {
  if (!FBrushChanged && !FBrush->GetURI().empty() && FBrush->GetKind() != bkSolid &&
      (!PaintServesMatrix(FBrushServerMatrix, M, FBrush->GetKind() == bkBitmap && !FBrushCropped) ||
       (FBrushCropped && !(FBrushServerVisible == FPaintVisible))))
    FBrushChanged = true;
  if (!FPenChanged && !FPen->GetURI().empty() && FPen->GetKind() != bkSolid &&
      (!PaintServesMatrix(FPenServerMatrix, M, FPen->GetKind() == bkBitmap && !FPenCropped) ||
       (FPenCropped && !(FPenServerVisible == FPaintVisible))))
    FPenChanged = true;
}

void TSVGGraphicElement::ApplyStroke(TCanvas* Canvas, const TMatrix& M, bool Scaling) {
  // Server paint is resolved for the device, like the fill: a tile at device resolution.
  TSVGPen* pen = GetPen(M, FPenChanged || FPenFromContext ? GetPaintBox() : TRectF());
  TStrokeBrush& stroke = Canvas->GetStroke();
  stroke.Assign(*pen);
  float diagonal = -1;
  auto percentBase = [&] {
    if (diagonal < 0) diagonal = ViewportDiagonal(this);
    return diagonal;
  };
  float t = pen->GetThickness();
  if (pen->GetThicknessIsPercent()) t *= percentBase();
  const float s = Scaling ? StrokeScale(M) : 1;
  t *= s;
  if (!(t >= 0.1f)) t = 0.1f;
  stroke.SetThickness(t);
  // The canvas takes dash entries in units of the thickness; the pen holds user units. A
  // non-scaling stroke needs the same conversion (with factor 1), or its dashes would grow
  // with the stroke width.
  if (pen->GetKind() != bkNone && pen->GetDash() == sdCustom) {
    TDashArray dash = pen->GetDashArray();
    const std::vector<bool>& percent = pen->GetDashArrayIsPercent();
    for (size_t i = 0; i < dash.size(); ++i) {
      const float d = (i < percent.size() && percent[i]) ? dash[i] * percentBase() : dash[i];
      dash[i] = d * s / t;
    }
    // A percentage offset, like a percentage entry, is of the viewport's normalised diagonal.
    TSVGLength* offset = pen->GetSVGDashOffset();
    const float o = offset->GetIsPercent() ? offset->GetValue() * percentBase() : offset->GetValue();
    stroke.SetCustomDash(dash, o * s / t);
  }
}

void TSVGGraphicElement::ApplyDisabledAppearance(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  bool doDefault = true;
  if (TSVGDocument* doc = EventDocument(this); doc && doc->OnDisableAppearance) {
    TMatrix m = M;
    TRectF r = aRect;
    doc->OnDisableAppearance(this, m, Canvas, r, doDefault);
  }
  if (!doDefault) return;
  TBrush& fill = Canvas->GetFill();
  fill.SetColor(GrayscaleColor(fill.GetColor()));
  if (fill.GetKind() == bkGradient) GreyGradient(fill.GetGradient());
  TStrokeBrush& stroke = Canvas->GetStroke();
  stroke.SetColor(GrayscaleColor(stroke.GetColor()));
  if (stroke.GetKind() == bkGradient) GreyGradient(stroke.GetGradient());
}

void TSVGGraphicElement::UpdateShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  (void)aRect;
  if (FShapeCacheChanged) BuildShape(M, Canvas);
}

void TSVGGraphicElement::BuildShape(const TMatrix& M, TCanvas* Canvas) {
  (void)M;
  (void)Canvas;
}

TOvPathData* TSVGGraphicElement::GetShape() {
  FShapeCacheChanged = false;
  return GetShapeCache();
}

bool TSVGGraphicElement::DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  TOvPathData* shape = GetShape();
  if (shape->IsEmpty()) return false;
  PaintPath(*shape, M, aRect, Canvas);
  return true;
}

bool TSVGGraphicElement::HasMarkers() const {
  switch (GetSVGType()) {
    case etPath:
    case etLine:
    case etPolyline:
    case etPolygon:
    case etCircle:
    case etEllipse:
      return !GetMarkerStartURI().empty() || !GetMarkerMidURI().empty() || !GetMarkerEndURI().empty();
    default:
      return false;
  }
}

namespace {

// Whether a device stroke of the scaled width serves for M: only when M keeps angles and
// proportions (a uniform scale, rotation, reflection and shift). Any other matrix, a plain
// uneven scale included, stretches the pen's outline with the shape.
bool DeviceStrokeServes(const TMatrix& M) {
  const float a = M.m11 * M.m11 + M.m12 * M.m12, b = M.m21 * M.m21 + M.m22 * M.m22;
  const float dot = M.m11 * M.m21 + M.m12 * M.m22;
  const float tolerance = 1e-4f * std::max(a, b);
  return std::fabs(a - b) <= tolerance && std::fabs(dot) <= tolerance;
}

// Strokes Path (user space) under a skewing or unevenly scaling M the way SVG does: the pen
// works in user space, so its outline is skewed and stretched with the path. The canvas
// matrix carries M for the call and the width goes back to user units (dash entries are in
// units of the width, so they stay). Answers false when the device stroke will do.
bool StrokeThroughMatrix(const TPathData& Path, const TMatrix& M, float Scale, TCanvas* Canvas, float Opacity) {
  TStrokeBrush& stroke = Canvas->GetStroke();
  // Server paint was placed for the device; only a plain colour can move over.
  if (stroke.GetKind() != bkSolid || DeviceStrokeServes(M) || !(Scale > 0) || M.Determinant() == 0) return false;
  const float width = stroke.GetThickness();
  const TMatrix old = Canvas->GetMatrix();
  stroke.SetThickness(width / Scale);
  Canvas->SetMatrix(M * old);
  try {
    Canvas->DrawPath(Path, Opacity);
  } catch (...) {
    Canvas->SetMatrix(old);
    stroke.SetThickness(width);
    throw;
  }
  Canvas->SetMatrix(old);
  stroke.SetThickness(width);
  return true;
}

}  // namespace

void TSVGGraphicElement::PaintPath(const TOvPathData& Path, const TMatrix& M, const TRectF& aRect, TCanvas* Canvas) {
  PaintParts(Path, M, aRect, Canvas, true);
}

void TSVGGraphicElement::PaintParts(const TOvPathData& Path, const TMatrix& M, const TRectF& aRect, TCanvas* Canvas,
                                    bool BeforeMarkers) {
  const uint8_t order = GetPaintOrder();
  // The parts to paint now, in order. Without markers to wait for, everything is painted now;
  // in the normal order the markers come last anyway.
  uint8_t parts[2] = {sppFill, sppStroke};
  int count = 0;
  if (order == SVGPaintOrderNormal) {
    if (BeforeMarkers) count = 2;
  } else {
    const bool markers = HasMarkers();
    bool afterMarkers = false;
    for (int shift = 4; shift >= 0; shift -= 2) {
      const uint8_t part = (order >> shift) & 3;
      if (part == sppMarkers) {
        afterMarkers = markers;
        continue;
      }
      if (afterMarkers != !BeforeMarkers) continue;
      parts[count++] = part;
    }
  }
  if (count == 0) return;
  const bool fillOn = Canvas->GetFill().GetKind() != bkNone, strokeOn = Canvas->GetStroke().GetKind() != bkNone;
  if (!fillOn && !strokeOn) return;
  TPathData p(Path);
  const bool clipping = SVGDrawingClipContent();
  switch (clipping ? GetClipRule() : GetFillRule()) {
    case frNonZero: p.SetFillMode(fmNonZero); break;
    case frEvenOdd: p.SetFillMode(fmEvenOdd); break;
    default: break;
  }
  p.ApplyMatrix(M);
  const float opacity = clipping ? 1 : GetAbsoluteOpacity();
  for (int i = 0; i < count; ++i) {
    if (parts[i] == sppFill && fillOn) {
      TBrush& fill = Canvas->GetFill();
      const float fillOpacity = clipping ? 1 : opacity * GetBrush(M, aRect)->GetOpacity();
      // An open figure is filled as if closed; its stroke stays open.
      TPathData closed;
      const bool open = !p.IsEmpty() && p.Points().back().Kind != ppClose;
      if (open) {
        closed = p;
        closed.ClosePath();
      }
      const TPathData& target = open ? closed : p;
      try {
        Canvas->FillPath(target, fillOpacity);
      } catch (const EInvalidCallingConditions&) {
        if (fill.GetKind() != bkGradient) throw;
        fill.SetColor(fill.GetGradient().FirstColor());
        fill.SetKind(bkSolid);
        Canvas->FillPath(target, fillOpacity);
      }
    } else if (parts[i] == sppStroke && strokeOn) {
      const float strokeOpacity = opacity * GetPen(M, aRect)->GetOpacity();
      // A non-scaling stroke keeps its device width whatever M does.
      if (GetVectorEffect() != veNone || !StrokeThroughMatrix(Path, M, StrokeScale(M), Canvas, strokeOpacity))
        Canvas->DrawPath(p, strokeOpacity);
    }
  }
}

void TSVGGraphicElement::DrawChildren(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  for (TSVGElement* child : *FItems)
    if (auto* g = dynamic_cast<TSVGGraphicElement*>(child)) g->Draw(M, Canvas, aRect);
}

void TSVGGraphicElement::EndDraw(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) { DoDrawn(M, Canvas, aRect); }

bool TSVGGraphicElement::DoDrawing(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  bool doDraw = true;
  if (TSVGDocument* doc = EventDocument(this); doc && doc->OnDrawing) doc->OnDrawing(this, M, Canvas, aRect, doDraw);
  return doDraw;
}

void TSVGGraphicElement::DoDrawn(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  if (TSVGDocument* doc = EventDocument(this); doc && doc->OnDrawn) doc->OnDrawn(this, M, Canvas, aRect);
}

void TSVGGraphicElement::DrawElement(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect) {
  if (!ShouldDraw() || !GetVisible()) return;
  TCanvasStateGuard scope(Canvas);
  TMatrix m = aMatrix;
  if (TSVGGraphicElement* parent = GetGraphicParent()) parent->ApplyAncestorTransforms(m, Canvas, aRect);
  Draw(m, Canvas, aRect);
}

void TSVGGraphicElement::ApplyAncestorTransforms(TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect) {
  if (TSVGGraphicElement* parent = GetGraphicParent()) parent->ApplyAncestorTransforms(aMatrix, Canvas, aRect);
  if (ShouldDraw()) {
    aMatrix = FMatrix * aMatrix;
    UpdateShape(aMatrix, Canvas, aRect);
  }
}

// ---------------------------------------------------------------------------------------------
// Hit-testing

TSVGGraphicElement* TSVGGraphicElement::ElementAtPos(TCanvas* Canvas, const TPointF& Pt, const TRectF& aRect,
                                                     TSVGFindOptions Options) {
  return ElementAtPos(GetViewMatrix(aRect), Canvas, Pt, aRect, Options);
}

TSVGGraphicElement* TSVGGraphicElement::ElementAtPos(const TMatrix& aMatrix, TCanvas* Canvas, const TPointF& Pt,
                                                     const TRectF& aRect, TSVGFindOptions Options) {
  if (!ShouldDraw()) {
    // Hidden elements may be searched; what is only ever referenced (defs, markers, clip
    // paths, paint servers) is not hidden, it is not there.
    if (!Options.Contains(foFindHiddenElements) || IsNonRendering(this)) return nullptr;
  }
  if (!IsEnabled() && !Options.Contains(foFindDisabled)) return nullptr;
  return HitTestTree(aMatrix, Canvas, Options, aRect, Pt);
}

TSVGGraphicElement* TSVGGraphicElement::HitTestTree(const TMatrix& aMatrix, TCanvas* Canvas, TSVGFindOptions Options,
                                                    const TRectF& aRect, const TPointF& Pt) {
  const TMatrix m = FMatrix * aMatrix;
  for (int i = GetCount() - 1; i >= 0; --i)
    if (auto* g = dynamic_cast<TSVGGraphicElement*>(GetItem(i)))
      if (TSVGGraphicElement* found = g->ElementAtPos(m, Canvas, Pt, aRect, Options)) return found;
  return HitTestSelf(m, Canvas, Options, aRect, Pt);
}

TSVGGraphicElement* TSVGGraphicElement::HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options,
                                                    const TRectF& aRect, const TPointF& Pt) {
  // The transformed bounds, widened by half the widest stroke a hit test accepts, so a point
  // near a horizontal or vertical line (whose bounds have no area) still reaches the shape test.
  const TRectF bounds = GetBoundsRect();
  TPathData box;
  box.AddRectangle(bounds, 0, 0);
  box.ApplyMatrix(M);
  TRectF r = box.GetPointsBounds();
  const float margin = std::max(3.0f, GetPen()->GetThickness() * StrokeScale(M)) / 2;
  r = TRectF(r.Left - margin, r.Top - margin, r.Right + margin, r.Bottom + margin);
  if (!(Pt.X >= r.Left && Pt.X <= r.Right && Pt.Y >= r.Top && Pt.Y <= r.Bottom)) return nullptr;
  UpdateShape(M, Canvas, aRect);
  TOvPathData* shape = GetShape();
  if (Options.Contains(foUseBoundingBox) || shape->IsEmpty()) return box.PtInPath(Pt) ? DoElementFound(this) : nullptr;
  return HitTestShape(M, Canvas, Options, *shape, aRect, Pt);
}

TSVGGraphicElement* TSVGGraphicElement::HitTestShape(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options,
                                                     const TOvPathData& Shape, const TRectF& aRect,
                                                     const TPointF& Pt) {
  TOvPathData p(Shape);
  switch (GetFillRule()) {
    case frNonZero: p.SetFillMode(fmNonZero); break;
    case frEvenOdd: p.SetFillMode(fmEvenOdd); break;
    default: break;
  }
  p.ApplyMatrix(M);
  const bool filled = Options.Contains(foFindNonFilled) || GetBrush(M, aRect)->GetKind() != bkNone;
  bool hit = false;
  {
    TCanvasStateGuard scope(Canvas);
    ApplyStroke(Canvas, M, GetVectorEffect() == veNone);
    TStrokeBrush& stroke = Canvas->GetStroke();
    if (stroke.GetThickness() < 3) stroke.SetThickness(3);
    UpdateShape(M, Canvas, aRect);
    // A filled shape is hit inside its area and on its stroke.
    if (filled && p.Count() > 2) hit = Canvas->PtInPath(Pt, p);
    if (!hit && stroke.GetKind() != bkNone) hit = p.PointInPathOutline(Pt, stroke.GetThickness());
  }
  return hit ? DoElementFound(this) : nullptr;
}

TSVGGraphicElement* TSVGGraphicElement::DoElementFound(TSVGGraphicElement* Element) {
  TSVGDocument* doc = EventDocument(this);
  if (doc && doc->OnElementFound) doc->OnElementFound(doc, Element);
  return Element;
}

// ---------------------------------------------------------------------------------------------
// Groups and switch

TSVGGraphicElement* TSVGCustomGroup::HitTestTree(const TMatrix& aMatrix, TCanvas* Canvas, TSVGFindOptions Options,
                                                 const TRectF& aRect, const TPointF& Pt) {
  TSVGGraphicElement* found = TSVGGraphicElement::HitTestTree(aMatrix, Canvas, Options, aRect, Pt);
  // The outermost group below the document answers for everything inside it.
  if (found && Options.Contains(foFindGroups) && FOwner) return DoElementFound(this);
  return found;
}

TSVGGraphicElement* TSVGCustomGroup::HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options,
                                                 const TRectF& aRect, const TPointF& Pt) {
  (void)M, (void)Canvas, (void)Options, (void)aRect, (void)Pt;
  return nullptr;
}

void TSVGSwitch::DrawChildren(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  for (TSVGElement* child : *FItems) {
    auto* g = dynamic_cast<TSVGGraphicElement*>(child);
    if (g && g->HasFeatures() && g->HasExtensions() && g->HasLanguages()) {
      g->Draw(M, Canvas, aRect);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Viewports

bool TSVGSymbol::CanRender() {
  return dynamic_cast<TSVGUse*>(FParent) != nullptr && TSVGCustomViewBox::CanRender();
}

TMatrix TSVGCustomViewBox::ViewportMatrix() {
  // The document's own variant fits an unspecified view box too, which suits the outermost
  // svg only; a nested one maps its content like any viewport (moved to its x and y).
  if (FOwner) return TSVGCustomViewBox::GetViewMatrix(TMatrix::Identity(), ViewportRect());
  return GetViewMatrix(TMatrix::Identity(), ViewportRect());
}

TRectF TSVGCustomViewBox::ViewportRect() {
  if (FOwner || !FViewBox->GetSpecified()) return GetBoundsRect();
  return FViewBox->GetRect();
}

void TSVGCustomViewBox::Draw(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect) {
  if (!ShouldDraw()) return;
  TCanvasStateGuard scope(Canvas);
  // The viewport's own transform moves its clip along with its content.
  ClipToViewport(FMatrix * aMatrix, Canvas, aRect);
  Render(ViewportMatrix() * aMatrix, Canvas, aRect);
}

void TSVGCustomViewBox::ApplyAncestorTransforms(TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect) {
  if (TSVGGraphicElement* parent = GetGraphicParent()) parent->ApplyAncestorTransforms(aMatrix, Canvas, aRect);
  if (ShouldDraw()) {
    ClipToViewport(FMatrix * aMatrix, Canvas, aRect);
    // The own transform follows the view matrix, as Render applies it when drawing.
    aMatrix = FMatrix * ViewportMatrix() * aMatrix;
    UpdateShape(aMatrix, Canvas, aRect);
  }
}

TSVGGraphicElement* TSVGCustomViewBox::ElementAtPos(const TMatrix& aMatrix, TCanvas* Canvas, const TPointF& Pt,
                                                    const TRectF& aRect, TSVGFindOptions Options) {
  return TSVGCustomGroup::ElementAtPos(ViewportMatrix() * aMatrix, Canvas, Pt,
                                       aRect, Options);
}

void TSVGCustomViewBox::ClipToViewport(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect) {
  if (GetOverflow() || !GetOptions().Contains(soApplyClipping)) return;
  if (!FOwner) {
    // The outermost viewport is the rectangle the host draws into, in canvas space.
    if (!aRect.IsEmpty()) Canvas->IntersectClipRect(aRect);
    return;
  }
  const TRectF bounds = GetBoundsRect();
  const TRectF inset = GetClipRect();
  TRectF c(bounds.Left + inset.Left, bounds.Top + inset.Top, bounds.Right - inset.Right, bounds.Bottom - inset.Bottom);
  c = TRectF(std::min(c.Left, c.Right), std::min(c.Top, c.Bottom), std::max(c.Left, c.Right),
             std::max(c.Top, c.Bottom));
  if (c.IsEmpty()) return;
  const TMatrix old = Canvas->GetMatrix();
  Canvas->SetMatrix(aMatrix * old);
  Canvas->IntersectClipRect(c);
  Canvas->SetMatrix(old);
}

// ---------------------------------------------------------------------------------------------
// use

namespace {

// Nested use expansions on this thread. A chain of uses (each showing the next) would otherwise
// recurse once per link; past the limit a use draws as if its reference were unknown.
constexpr int kMaxUseDepth = SVGMaxUseDepth;
thread_local int gUseDepth = 0;

// Shows Element as the content of a use for a scope: marks the use busy, lends the element to
// it as parent (so it inherits the use's properties), and puts everything back afterwards.
class TUseExpansion {
 public:
  TUseExpansion(TSVGUse* Use, TSVGGraphicElement* Element, bool Reparent, bool& Busy)
      : FElement(Element), FOldParent(Element->GetParent()), FReparent(Reparent), FBusy(Busy) {
    FBusy = true;
    ++gUseDepth;
    if (FReparent) Lend(Use);
  }
  ~TUseExpansion() {
    if (FReparent) Lend(FOldParent);
    --gUseDepth;
    FBusy = false;
  }
  TUseExpansion(const TUseExpansion&) = delete;
  TUseExpansion& operator=(const TUseExpansion&) = delete;

 private:
  void Lend(TSVGElement* Parent) {
    FElement->SetParent(Parent);
    // What the subtree inherits changes with the parent.
    FElement->PropertyChanged(nullptr);
  }

  TSVGGraphicElement* FElement;
  TSVGElement* FOldParent;
  bool FReparent;
  bool& FBusy;
};

bool IsViewportReference(const TSVGElement* Element) {
  return Element->GetSVGType() == etSymbol || Element->GetSVGType() == etDoc;
}

}  // namespace

TRectF TSVGUse::ReferenceViewport(TSVGCustomViewBox* Box) {
  // A missing width or height is 100 %: of the viewport the use stands in for a symbol, the
  // nested svg's own for an svg.
  float w = GetWidth(), h = GetHeight();
  if (w <= 0 || h <= 0) {
    float vw = Box->GetWidth(), vh = Box->GetHeight();
    if (Box->GetSVGType() == etSymbol) {
      if (TSVGCustomViewBox* near = GetNearestViewBox()) {
        vw = near->GetViewBox()->GetWidth()->GetValue();
        vh = near->GetViewBox()->GetHeight()->GetValue();
      } else if (auto* doc = dynamic_cast<TSVGGraphicElement*>(FOwner)) {
        vw = doc->GetWidth();
        vh = doc->GetHeight();
      }
    }
    if (w <= 0) w = vw;
    if (h <= 0) h = vh;
  }
  // A nested svg keeps its own position inside the use's.
  const TPointF at = Box->GetSVGType() == etDoc ? TPointF(Box->GetX(), Box->GetY()) : TPointF();
  return TRectF::FromSize(GetX() + at.X, GetY() + at.Y, w, h);
}

TMatrix TSVGUse::ContentMatrix(TSVGCustomViewBox* Box, const TRectF& Viewport) {
  const TMatrix view = Box->TSVGCustomViewBox::GetViewMatrix(TMatrix::Identity(), Viewport);
  // A symbol has no transform of its own in SVG 1.1; Render would apply one, so it is undone.
  return Box->GetSVGType() == etSymbol ? Box->GetMatrix().Inverse() * view : view;
}

TSVGGraphicElement* TSVGUse::ExpandableReference() {
  if (FExpanding || gUseDepth >= kMaxUseDepth) return nullptr;
  TSVGGraphicElement* ref = GetReferencedElement();
  if (!ref) return nullptr;
  // A reference to this use or to one of its ancestors (as they stand now, with the parents
  // lent by the uses being expanded) would contain the use again.
  for (TSVGElement* e = this; e; e = e->GetParent())
    if (e == ref) return nullptr;
  return ref;
}

bool TSVGUse::DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  TSVGGraphicElement* ref = ExpandableReference();
  if (!ref) return false;
  TUseExpansion expansion(this, ref, true, FExpanding);
  if (IsViewportReference(ref)) {
    auto* box = static_cast<TSVGCustomViewBox*>(ref);
    if (!ref->ShouldDraw()) return true;
    // The use's box is the viewport the symbol's view box is fitted into, in the use's own
    // user space (M already holds the use's transform), so rotations and skews carry over.
    const TRectF r = ReferenceViewport(box);
    TCanvasStateGuard scope(Canvas);
    if (!box->GetOverflow() && GetOptions().Contains(soApplyClipping) && !r.IsEmpty()) {
      const TMatrix old = Canvas->GetMatrix();
      Canvas->SetMatrix(M * old);
      Canvas->IntersectClipRect(r);
      Canvas->SetMatrix(old);
    }
    box->Render(ContentMatrix(box, r) * M, Canvas, aRect);
  } else {
    ref->Draw(TMatrix::CreateTranslation(GetX(), GetY()) * M, Canvas, aRect);
  }
  return true;
}

TSVGGraphicElement* TSVGUse::HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options,
                                         const TRectF& aRect, const TPointF& Pt) {
  TSVGGraphicElement* ref = ExpandableReference();
  if (!ref) return nullptr;
  TSVGGraphicElement* found = nullptr;
  {
    TUseExpansion expansion(this, ref, true, FExpanding);
    if (IsViewportReference(ref)) {
      auto* box = static_cast<TSVGCustomViewBox*>(ref);
      if (ref->ShouldDraw() || Options.Contains(foFindHiddenElements))
        found = box->TSVGCustomGroup::ElementAtPos(ContentMatrix(box, ReferenceViewport(box)) * M, Canvas, Pt, aRect,
                                                   Options);
    } else {
      found = ref->ElementAtPos(TMatrix::CreateTranslation(GetX(), GetY()) * M, Canvas, Pt, aRect, Options);
    }
  }
  // The use stands for what it shows.
  return found ? DoElementFound(this) : nullptr;
}

TRectF TSVGUse::GetBoundsRect(const TMatrix& aMatrix) {
  const TMatrix m = FMatrix * aMatrix;
  TRectF r = TRectF::FromSize(GetX(), GetY(), GetWidth(), GetHeight());
  if (!r.IsEmpty()) return m.IsIdentity() ? r : TransformRect(r, m);
  TSVGGraphicElement* ref = ExpandableReference();
  if (!ref) return m.IsIdentity() ? r : TransformRect(r, m);
  TUseExpansion expansion(this, ref, false, FExpanding);
  return ref->GetBoundsRect(TMatrix::CreateTranslation(GetX(), GetY()) * m);
}

TRectF TSVGUse::GetBoundsRect() {
  TRectF r = TRectF::FromSize(GetX(), GetY(), GetWidth(), GetHeight());
  TSVGGraphicElement* ref = ExpandableReference();
  if (!ref) return r;
  TUseExpansion expansion(this, ref, false, FExpanding);
  const TRectF b = ref->GetBoundsRect();
  if (IsViewportReference(ref)) {
    r = TRectF::FromSize(r.Left + b.Left, r.Top + b.Top, GetWidth() > 0 ? r.Width() : b.Width(),
                         GetHeight() > 0 ? r.Height() : b.Height());
    return r;
  }
  return TRectF(b.Left + GetX(), b.Top + GetY(), b.Right + GetX(), b.Bottom + GetY());
}

void TSVGUse::AddClipOutline(TOvPathData& Target, const TMatrix& aMatrix, const TRectF& aRect, TCanvas* Canvas) {
  if (!IsEnabled()) return;
  TSVGGraphicElement* ref = ExpandableReference();
  if (!ref || IsViewportReference(ref)) return;
  TUseExpansion expansion(this, ref, true, FExpanding);
  ref->AddClipOutline(Target, TMatrix::CreateTranslation(GetX(), GetY()) * FMatrix * aMatrix, aRect, Canvas);
}

// ---------------------------------------------------------------------------------------------
// path

TOvPathData* TSVGPath::GetShape() {
  // The path data is the shape: no copy is kept.
  FShapeCacheChanged = false;
  return FData.get();
}

bool TSVGPath::DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  if (FData->IsEmpty()) return false;
  if (!TSVGGraphicElement::DrawShape(M, Canvas, aRect)) PaintPath(*FData, M, aRect, Canvas);
  // In SVG an arc is one segment, however many cubics draw it: its joins get no mid markers.
  if (HasMarkers() && GetOptions().Contains(soSVGRules))
    DrawMarkers(M, Canvas, aRect, FData->SegmentVertices(), true);
  else
    DrawMarkers(M, Canvas, aRect, FData->Points(), true);
  return true;
}

TSVGGraphicElement* TSVGPath::HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options,
                                          const TRectF& aRect, const TPointF& Pt) {
  if (TSVGGraphicElement* found = TSVGGraphicElement::HitTestSelf(M, Canvas, Options, aRect, Pt)) return found;
  if (FData->IsEmpty()) return nullptr;
  const bool segments = HasMarkers() && GetOptions().Contains(soSVGRules);
  if (MarkersAtPos(M, Canvas, Options, aRect, Pt, segments ? FData->SegmentVertices() : FData->Points(), true))
    return DoElementFound(this);
  return nullptr;
}

}  // namespace ov

namespace ov {

// ---------------------------------------------------------------------------------------------
// The document's partial drawing

void TSVGDocument::DrawElement(TSVGGraphicElement* Element, const TMatrix& aMatrix, TCanvas* Canvas,
                               const TRectF& aRect) {
  if (Element && ShouldDraw() && Element->GetVisible()) Element->DrawElement(aMatrix, Canvas, aRect);
}

void TSVGDocument::DrawElement(TSVGGraphicElement* Element, TCanvas* Canvas, const TRectF& aRect) {
  DrawElement(Element, GetViewMatrix(aRect), Canvas, aRect);
}

void TSVGDocument::DrawBeforeElement(TSVGGraphicElement* Element, const TMatrix& aMatrix, TCanvas* Canvas,
                                     const TRectF& aRect, bool IncludeElement) {
  if (!ShouldDraw() || (Element == this && !IncludeElement)) return;
  TSVGDrawEventWrapper wrapper(this, Element, IncludeElement, TSVGDrawEventWrapper::deDrawBefore);
  try {
    Draw(aMatrix, Canvas, aRect);
  } catch (const EAbort&) {
    // The wrapper stops the drawing once the element is reached.
  }
}

void TSVGDocument::DrawBeforeElement(TSVGGraphicElement* Element, TCanvas* Canvas, const TRectF& aRect,
                                     bool IncludeElement) {
  DrawBeforeElement(Element, GetViewMatrix(aRect), Canvas, aRect, IncludeElement);
}

void TSVGDocument::DrawAfterElement(TSVGGraphicElement* Element, const TMatrix& aMatrix, TCanvas* Canvas,
                                    const TRectF& aRect, bool IncludeElement) {
  if (!ShouldDraw() || (Element == this && !IncludeElement)) return;
  TSVGDrawEventWrapper wrapper(this, Element, IncludeElement, TSVGDrawEventWrapper::deDrawAfter);
  Draw(aMatrix, Canvas, aRect);
}

void TSVGDocument::DrawAfterElement(TSVGGraphicElement* Element, TCanvas* Canvas, const TRectF& aRect,
                                    bool IncludeElement) {
  DrawAfterElement(Element, GetViewMatrix(aRect), Canvas, aRect, IncludeElement);
}

// ---------------------------------------------------------------------------------------------
// TSVGDrawEventWrapper

TSVGDrawEventWrapper::TSVGDrawEventWrapper(TSVGDocument* aDocument, TSVGGraphicElement* aElement,
                                           bool aIncludeElement, TDrawEvent aDrawEvent)
    : TComponent(nullptr), FIncludeElement(aIncludeElement), FElement(aElement), FDocument(aDocument) {
  SetDrawEvent(aDrawEvent);
}

TSVGDrawEventWrapper::~TSVGDrawEventWrapper() { SetDrawEvent(deReset); }

void TSVGDrawEventWrapper::SetDrawEvent(TDrawEvent Value) {
  if (Value == FDrawEvent || !FDocument) return;
  if (FDrawEvent != deReset) {
    FDocument->OnDrawing = std::move(FOldDrawing);
    FDocument->OnDrawn = std::move(FOldDrawn);
    FDocument->OnShouldDraw = std::move(FOldShouldDraw);
    FOldDrawing = nullptr;
    FOldDrawn = nullptr;
    FOldShouldDraw = nullptr;
  }
  FDrawEvent = Value;
  if (Value == deReset) return;
  FDoDrawAfter = false;
  FFoundElement = false;
  FOldDrawing = std::move(FDocument->OnDrawing);
  FOldDrawn = std::move(FDocument->OnDrawn);
  FOldShouldDraw = std::move(FDocument->OnShouldDraw);
  FDocument->OnShouldDraw = [this](TObject* Sender, bool& DoDraw) { ShouldDrawElement(Sender, DoDraw); };
  using namespace std::placeholders;
  switch (Value) {
    case deDrawBefore:
      FDocument->OnDrawing = std::bind(&TSVGDrawEventWrapper::DrawingBeforeElement, this, _1, _2, _3, _4, _5);
      FDocument->OnDrawn = std::bind(&TSVGDrawEventWrapper::DrawnBeforeElement, this, _1, _2, _3, _4);
      break;
    case deDraw:
      FDocument->OnDrawing = std::bind(&TSVGDrawEventWrapper::DrawingElement, this, _1, _2, _3, _4, _5);
      FDocument->OnDrawn = std::bind(&TSVGDrawEventWrapper::DrawnElement, this, _1, _2, _3, _4);
      break;
    default:
      FDocument->OnDrawing = std::bind(&TSVGDrawEventWrapper::DrawingAfterElement, this, _1, _2, _3, _4, _5);
      FDocument->OnDrawn = std::bind(&TSVGDrawEventWrapper::DrawnAfterElement, this, _1, _2, _3, _4);
      break;
  }
}

void TSVGDrawEventWrapper::OldDrawing(TObject* Sender, const TMatrix& M, TCanvas* Canvas, const TRectF& aRect,
                                      bool& DoDraw) {
  if (FOldDrawing) FOldDrawing(Sender, M, Canvas, aRect, DoDraw);
}

void TSVGDrawEventWrapper::OldDrawn(TObject* Sender, const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  if (FOldDrawn) FOldDrawn(Sender, M, Canvas, aRect);
}

void TSVGDrawEventWrapper::ShouldDrawElement(TObject* Sender, bool& DoDraw) {
  // An invisible target counts as reached as soon as it is asked about.
  if (Sender == FElement) FFoundElement = !FElement->GetVisible();
  if (FOldShouldDraw) FOldShouldDraw(Sender, DoDraw);
}

void TSVGDrawEventWrapper::DrawingBeforeElement(TObject* Sender, const TMatrix& M, TCanvas* Canvas,
                                                const TRectF& aRect, bool& DoDraw) {
  if (FFoundElement || (Sender == FElement && !FIncludeElement)) throw EAbort("Operation aborted");
  OldDrawing(Sender, M, Canvas, aRect, DoDraw);
}

void TSVGDrawEventWrapper::DrawnBeforeElement(TObject* Sender, const TMatrix& M, TCanvas* Canvas,
                                              const TRectF& aRect) {
  if (FFoundElement || (Sender == FElement && FIncludeElement)) throw EAbort("Operation aborted");
  OldDrawn(Sender, M, Canvas, aRect);
}

void TSVGDrawEventWrapper::DrawingAfterElement(TObject* Sender, const TMatrix& M, TCanvas* Canvas,
                                               const TRectF& aRect, bool& DoDraw) {
  DoDraw = FDoDrawAfter || FFoundElement;
  if (Sender == FElement && FIncludeElement) {
    FDoDrawAfter = true;
    DoDraw = true;
  }
  OldDrawing(Sender, M, Canvas, aRect, DoDraw);
}

void TSVGDrawEventWrapper::DrawnAfterElement(TObject* Sender, const TMatrix& M, TCanvas* Canvas,
                                             const TRectF& aRect) {
  if (Sender == FElement || FFoundElement) FDoDrawAfter = true;
  OldDrawn(Sender, M, Canvas, aRect);
}

void TSVGDrawEventWrapper::DrawingElement(TObject* Sender, const TMatrix& M, TCanvas* Canvas, const TRectF& aRect,
                                          bool& DoDraw) {
  if (Sender == FElement)
    FDoDrawAfter = true;
  else if (FFoundElement)
    throw EAbort("Operation aborted");
  DoDraw = FDoDrawAfter;
  OldDrawing(Sender, M, Canvas, aRect, DoDraw);
}

void TSVGDrawEventWrapper::DrawnElement(TObject* Sender, const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  if (Sender == FElement) throw EAbort("Operation aborted");
  OldDrawn(Sender, M, Canvas, aRect);
}

}  // namespace ov
