/*
 * Converts an element tree into a tree of controls by recursion. For each element GenerateControls
 * creates a control of the class registered for its type, copies the look, places it, reports it
 * to the callback and then descends to the children. The matrix and rectangle travel downwards:
 * SetupControl changes them in place, and the children receive the changed values. A use takes its
 * own path, borrowing the referenced element for the time of the conversion, and markers are added
 * as further children of the shape's control.
 */
#include "controls/SVGGenerateControls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "controls/OvSVGControls.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGImage.h"
#include "svg/document/SVGMarkers.h"
#include "svg/shapes/SVGShapes.h"
#include "svg/text/SVGText.h"

namespace ov {

namespace {

// Built on first use. Types not named here keep a null class, and for them CreateControl makes
// nothing, which also leaves out their children. The table is handed out by reference through
// SVGControlClasses, so an entry can be exchanged, and controls created later follow it.
std::array<TClass, kSVGElementTypeCount>& ClassTable() {
  static std::array<TClass, kSVGElementTypeCount> table = [] {
    std::array<TClass, kSVGElementTypeCount> t{};
    for (TSVGElementType e : {etDoc, etGroup, etUse, etSwitch, etMarker, etSymbol, etPattern})
      t[e] = &TOvSVGLayout::StaticClass();
    t[etImage] = &TOvSVG_Image::StaticClass();
    for (TSVGElementType e : {etCircle, etEllipse, etRectangle, etLine, etPolyline, etPolygon, etPath})
      t[e] = &TOvSVGPath::StaticClass();
    t[etText] = &TOvSVGText::StaticClass();
    return t;
  }();
  return table;
}

// The stroke width of the element as the control gets it (before the 0.1 floor).
float StrokeThickness(TSVGGraphicElement* G, const TMatrix& M) {
  TSVGPen* pen = G->GetPen();
  float t = pen->GetThickness();
  if (pen->GetThicknessIsPercent()) {
    if (TSVGCustomViewBox* box = G->GetNearestViewBox()) {
      // A percentage is taken of the box diagonal divided by the root of two. In a box of 300 by
      // 400 the diagonal is 500, so a thickness of 0.1 becomes 0.1 * 500 / 1.414, about 35.4.
      const TRectF vb = box->GetViewBox()->GetRect();
      t *= std::sqrt(vb.Width() * vb.Width() + vb.Height() * vb.Height()) / std::sqrt(2.0f);
    }
  }
  // A non-scaling stroke keeps its width whatever the matrix does.
  const float s = G->GetVectorEffect() == veNonScalingStroke ? 1 : TSVGGraphicElement::StrokeScale(M);
  return t * s;
}

// The geometry of a shape element in its own user space.
void ShapeGeometry(TSVGGraphicElement* G, TOvPathData& Data) {
  Data.Clear();
  const TRectF b = G->GetBoundsRect();
  switch (G->GetSVGType()) {
    case etCircle:
    case etEllipse: Data.AddEllipse(b); break;
    case etRectangle: {
      auto* r = static_cast<TSVGRectangle*>(G);
      Data.AddRectangle(b, r->GetRX()->GetValue(), r->GetRY()->GetValue(), AllCorners);
      break;
    }
    case etLine: {
      auto* l = static_cast<TSVGLine*>(G);
      Data.MoveTo(l->GetStartPoint());
      Data.LineTo(l->GetEndPoint());
      break;
    }
    case etPolyline:
    case etPolygon: {
      Data.Assign(*G->GetShape());
      // Any other rule value leaves the fill mode of the data as it is.
      const TSVGFillRule rule = G->GetFillRule();
      if (rule == frNonZero) Data.SetFillMode(fmNonZero);
      if (rule == frEvenOdd) Data.SetFillMode(fmEvenOdd);
      break;
    }
    case etPath: Data.Assign(*static_cast<TSVGPath*>(G)->GetData()); break;
    default: break;
  }
}

// A copy of a text element that draws alone: the look it inherits is made its own.
void BakeInheritedLook(TSVGText* Copy, TSVGGraphicElement* Original) {
  Copy->SetBrush(Original->GetBrush());
  Copy->SetPen(Original->GetPen());
  Copy->SetFont(Original->GetFont());
  Copy->SetOpacity(1);  // the control carries the opacity
}

// The element's own transform acts first and M after it; swapping the factors would move the
// element in the wrong space.
TMatrix ElementTransformThen(TSVGGraphicElement* G, const TMatrix& M) { return G->GetMatrix() * M; }

// Marker controls of a shape whose vertices (in the shape's user space) are Points.
void ShapeMarkers(TSVGGraphicElement* G, TControl* Control, const std::vector<TPathPoint>& Points, bool PathData,
                  const TMatrix& M, const TSVGControlElementEvent& Callback) {
  TSVGDocument* doc = G->GetOwnerDocument();
  const int n = int(Points.size());
  if (!doc || n < 2) return;
  // Accepts the id with or without the leading '#'. An id that belongs to something other than a
  // marker counts as no marker.
  auto markerOf = [&](const std::string& Uri) -> TSVGMarker* {
    if (Uri.empty()) return nullptr;
    std::string id = Uri;
    if (!id.empty() && id[0] == '#') id.erase(0, 1);
    return dynamic_cast<TSVGMarker*>(doc->FindElement(id));
  };
  TSVGMarker* start = markerOf(G->GetMarkerStartURI());
  TSVGMarker* mid = markerOf(G->GetMarkerMidURI());
  TSVGMarker* end = markerOf(G->GetMarkerEndURI());
  if (!start && !mid && !end) return;
  float w = G->GetPen()->GetThickness();
  if (G->GetPen()->GetThicknessIsPercent()) {
    if (TSVGCustomViewBox* box = G->GetNearestViewBox()) {
      const TRectF vb = box->GetViewBox()->GetRect();
      w *= std::sqrt(vb.Width() * vb.Width() + vb.Height() * vb.Height()) / std::sqrt(2.0f);
    }
  }
  // A missing, zero or NaN width would spoil the marker scale, so 1 stands in.
  if (!(w > 0)) w = 1;
  auto p = [&](int i) { return Points[size_t(i)].Point; };
  // Two coinciding points have no direction and give angle 0.
  auto direction = [](const TPointF& d) { return d.IsZero() ? 0.0f : std::atan2(d.Y, d.X); };
  auto angleOf = [&](TSVGMarker* m, float automatic) { return m->GetAutomaticOrientation() ? automatic : m->GetOrientation(); };
  if (start) GenerateMarkerControls(start, Control, p(0), Callback, M, w, angleOf(start, direction(p(1) - p(0))));
  if (mid && n >= 3) {
    auto midAt = [&](int i) {
      // The marker follows the bisector: arriving along (1, 0) and leaving along (0, 1) gives the
      // sum (1, 1), an angle of 45 degrees. Normalizing first keeps a long segment from
      // outweighing a short one.
      const TPointF u1 = (p(i) - p(i - 1)).Normalize(), u2 = (p(i + 1) - p(i)).Normalize();
      GenerateMarkerControls(mid, Control, p(i), Callback, M, w, angleOf(mid, direction(u1 + u2)));
    };
    if (!PathData) {
      for (int i = 1; i <= n - 2; ++i) midAt(i);
    } else {
      // A curve takes three entries, the last being its end point, so the index jumps by three to
      // skip control points. With a move, one curve and a line there are five points: i starts at
      // 3, gets a marker there, then steps to 4, the last point, which belongs to the end marker.
      int i = (Points[0].Kind == ppMoveTo && Points[1].Kind == ppCurveTo) ? 3 : 1;
      while (i < n - 1) {
        midAt(i);
        i += (Points[size_t(i + 1)].Kind == ppCurveTo && i + 1 < n - 1) ? 3 : 1;
      }
    }
  }
  if (end) GenerateMarkerControls(end, Control, p(n - 1), Callback, M, w, angleOf(end, direction(p(n - 1) - p(n - 2))));
}

TControl* GenerateUseControls(TSVGUse* Use, TControl* Parent, const TMatrix& aMatrix, const TRectF& aRect,
                              const TSVGControlElementEvent& Callback) {
  (void)aRect;
  // The use gets a control of its own, which becomes the parent of the converted reference. It
  // stays in place, empty, when the reference cannot be resolved.
  TControl* control = CreateControl(Use, Parent);
  if (!control) return nullptr;
  AssignToControl(Use, control);
  if (Callback) Callback(Use, control);
  TSVGDocument* doc = Use->GetOwnerDocument();
  if (!doc) return control;
  std::string id = Use->GetReference();
  if (!id.empty() && id[0] == '#') id.erase(0, 1);
  auto* ref = dynamic_cast<TSVGGraphicElement*>(doc->FindElement(id));
  // A reference to an ancestor of the use would convert forever.
  if (!ref || Use->HasAncestor(ref) || ref == Use) return control;
  const TRectF lb = Use->GetBoundsRect();
  const TPointF d = aMatrix.Transform(lb.BottomRight()) - aMatrix.Transform(lb.TopLeft());
  control->SetBounds(0, 0, std::max(1.0f, std::fabs(d.X)), std::max(1.0f, std::fabs(d.Y)));
  // The referenced element is lent to the use for the conversion, as drawing does.
  TSVGElement* oldParent = ref->GetParent();
  // Gives the element back its parent on every way out, also when the conversion or the callback
  // throws.
  struct TRestore {
    TSVGGraphicElement* Ref;
    TSVGElement* Old;
    ~TRestore() { Ref->SetParent(Old); }
  } restore{ref, oldParent};
  // From here the parent chain of the element runs through the use, so it inherits the look from
  // there.
  ref->SetParent(Use);
  TMatrix m = ElementTransformThen(Use, aMatrix);
  TRectF r;
  // Documents and symbols have a view box that is fitted into the area of the use. Other elements
  // are only shifted by the position of the use, and the shift comes before the transform.
  if (ref->GetSVGType() == etDoc || ref->GetSVGType() == etSymbol) {
    r = Use->GetBoundsRect(m);
    m = ref->GetViewMatrix(m, r);
  } else {
    m = TMatrix::CreateTranslation(Use->GetX(), Use->GetY()) * m;
    r = lb;
  }
  GenerateControls(ref, control, m, r, Callback);
  return control;
}

}  // namespace

TClass& SVGControlClasses(TSVGElementType Type) { return ClassTable()[size_t(Type)]; }

TControl* CreateControl(TSVGElement* Element, TControl* Parent) {
  TClass cls = SVGControlClasses(Element->GetSVGType());
  if (!cls) return nullptr;
  // Held here until it proves to be a TControl, so that an object of another class is freed and
  // nullptr returned.
  std::unique_ptr<TObject> made(cls->Create(Parent));
  auto* control = dynamic_cast<TControl*>(made.get());
  if (!control) return nullptr;
  made.release();
  FinishConstruction(control);
  control->SetParent(Parent);
  control->SetLocked(true);
  return control;
}

// Copies what does not depend on the matrix. Path data is stored in the element's user space here,
// and SetupControl transforms it afterwards, so it has to run second and once per assignment.
void AssignToControl(TSVGElement* Element, TControl* Control) {
  auto* g = dynamic_cast<TSVGGraphicElement*>(Element);
  if (g) {
    if (auto* path = dynamic_cast<TOvSVGPath*>(Control)) {
      TOvPathData data;
      ShapeGeometry(g, data);
      path->SetData(data);
    }
    Control->SetVisible(g->ShouldDraw());
    Control->SetCursor(g->GetCursor());
    Control->SetOpacity(g->GetOpacity());
    Control->SetClipChildren(false);
    if (auto* shape = dynamic_cast<TShape*>(Control)) {
      TSVGBrush* brush = g->GetBrush();
      TSVGPen* pen = g->GetPen();
      shape->GetFill().Assign(static_cast<const TBrush&>(*brush));
      shape->GetStroke().Assign(static_cast<const TBrush&>(*pen));
      // Replaces the top byte of the colour by the opacity: 0.5 gives 128, so FF112233 turns into
      // 80112233. An alpha already in the colour is not multiplied in.
      auto alpha = [](TAlphaColor c, float o) { return (c & 0x00FFFFFFu) | (TAlphaColor(std::lround(o * 255)) << 24); };
      if (brush->GetOpacity() < 1) shape->GetFill().SetColor(alpha(shape->GetFill().GetColor(), brush->GetOpacity()));
      if (pen->GetOpacity() < 1) shape->GetStroke().SetColor(alpha(shape->GetStroke().GetColor(), pen->GetOpacity()));
    }
  }
  if (auto* base = dynamic_cast<TFmxObject*>(Control)) {
    // The id property also marks the control as generated: TOvSVGPanel finds and deletes its
    // controls by it, so a class without it would outlive a rebuild.
    if (IsPublishedProp(Control, "SVGID")) SetStrProp(Control, "SVGID", Element->GetID());
    // A plain pointer back to the element, which the control does not own; it is not set at design
    // time.
    if (!Control->IsDesigning()) base->SetTagObject(Element);
    const TStrings* desc = Element->GetDescription();
    Control->SetHint(desc && !desc->IsEmpty() ? desc->GetText() : Element->GetTitle());
  }
  if (auto* text = dynamic_cast<TOvSVGText*>(Control)) {
    if (auto* t = dynamic_cast<TSVGText*>(Element)) {
      text->SetClipChildren(false);
      // Must come before the look is baked in, since that works on the text element the control
      // now holds.
      text->SetSVGText(t);
      BakeInheritedLook(text->GetSVGText(), t);
    }
  }
  if (auto* image = dynamic_cast<TImage*>(Control)) {
    if (auto* e = dynamic_cast<TSVGImage*>(Element); e && e->GetBitmap()) image->SetBitmap(*e->GetBitmap());
  }
}

// Both aMatrix and aRect are in and out: on return they are what the element's children are
// converted with. An element that is not graphic leaves them untouched.
void SetupControl(TSVGElement* Element, TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                  TRectF& aRect) {
  auto* g = dynamic_cast<TSVGGraphicElement*>(Element);
  if (!g) return;
  // Kept because M is overwritten, while images and texts below build their matrix from the
  // original.
  const TMatrix incoming = aMatrix;
  TMatrix& M = aMatrix;
  M = ElementTransformThen(g, M);
  auto* path = dynamic_cast<TOvSVGPath*>(Control);
  float W = 1, H = 1;
  TRectF R;
  if (path) {
    path->SetWrapMode(pwOriginal);
    // The transform goes into the points themselves, so the control needs no matrix and can sit at
    // 0, 0. It must then reach the far edge: a path from x 30 to x 80 is 50 wide but gets W 80,
    // plus the stroke thickness.
    path->GetData().ApplyMatrix(M);
    R = path->GetData().GetBounds();
    W = float(std::lround(std::max({1.0f, R.Width(), R.Right, R.Left})));
    H = float(std::lround(std::max({1.0f, R.Height(), R.Top, R.Bottom})));
  } else {
    R = g->GetBoundsRect();
  }
  const TPointF p1 = M.Transform(R.TopLeft()), p2 = M.Transform(R.BottomRight());
  aRect = TRectF(p1.X, p1.Y, std::max(1.0f, std::fabs(p2.X)), std::max(1.0f, std::fabs(p2.Y)));
  if (!path) {
    W = float(std::lround(std::max({1.0f, std::fabs(p2.X - p1.X), p2.X, p1.X})));
    H = float(std::lround(std::max({1.0f, std::fabs(p2.Y - p1.Y), p2.Y, p1.Y})));
  }
  if (auto* shape = dynamic_cast<TShape*>(Control)) {
    const float s = g->GetVectorEffect() == veNonScalingStroke ? 1 : TSVGGraphicElement::StrokeScale(M);
    float ts = StrokeThickness(g, M);
    if (ts <= 0.1f) ts = 0.1f;
    shape->SetStrokeThickness(ts);
    shape->SetBounds(0, 0, W + ts, H + ts);
    TSVGPen* pen = g->GetPen();
    if (pen->GetKind() != bkNone && pen->GetDash() == sdCustom) {
      TDashArray dash = pen->GetDashArray();
      // Dash lengths become multiples of the control's stroke thickness. With thickness 2 and
      // scale 3, ts is 6, and a dash of 4 becomes 4 * 3 / 6 = 2. Because ts has the 0.1 floor, the
      // division cannot hit zero.
      for (float& d : dash) d = d * s / ts;
      shape->GetStroke().SetCustomDash(dash, pen->GetSVGDashOffset()->GetValue() * s / ts);
    }
  }
  // Overrides by element kind.
  const TSVGElementType type = g->GetSVGType();
  // For an element with a view box, the children are placed through that box fitted into aRect.
  if (auto* box = dynamic_cast<TSVGCustomViewBox*>(g)) M = box->GetViewMatrix(M, aRect);
  if (type == etImage) {
    const TMatrix v = ElementTransformThen(g, incoming);
    if (auto* img = dynamic_cast<TOvSVG_Image*>(Control)) img->SetSVGMatrix(v);
    // The bounds stay in user space because the control applies the matrix set above itself.
    Control->SetBoundsRect(g->GetBoundsRect());
  } else if (type == etText) {
    const TMatrix v = ElementTransformThen(g, incoming);
    if (auto* text = dynamic_cast<TOvSVGText*>(Control)) {
      text->SetSVGMatrix(v);
      // A text inside a text is moved up beside it, so nested pieces end up as siblings.
      if (auto* parent = dynamic_cast<TOvSVGText*>(text->GetParent())) text->SetParent(parent->GetParent());
      const TSizeF size = text->MeasureSVGText();
      float cx = size.Width, cy = size.Height;
      text->SetBounds(0, 0, cx, cy);
      // Enlarges the control while its transformed corner lies at a negative coordinate, as a
      // rotation can cause: 10 grows to 21, then 43. The number of rounds is bounded, because
      // under some matrices no size would do.
      for (int round = 0; round < SVGTextGrowthRounds; ++round) {
        const TPointF corner = v.Transform(TPointF(text->GetWidth(), text->GetHeight()));
        if (corner.X >= 0 && corner.Y >= 0) break;
        cx = 2 * cx + 1, cy = 2 * cy + 1;
        text->SetBounds(0, 0, cx, cy);
      }
    }
  } else if (type == etPath || type == etLine || type == etPolyline || type == etPolygon) {
    std::vector<TPathPoint> points;
    bool pathData = type == etPath;
    if (pathData) {
      points = static_cast<TSVGPath*>(g)->GetData()->Points();
    } else if (type == etLine) {
      auto* l = static_cast<TSVGLine*>(g);
      // Lines and polygons are brought into the point form of a path, so ShapeMarkers handles them
      // alike. Circles, ellipses and rectangles do not get here and carry no markers.
      points = {{ppMoveTo, l->GetStartPoint()}, {ppLineTo, l->GetEndPoint()}};
    } else {
      for (const TPointF& pt : static_cast<TSVGPolyline*>(g)->GetPoints())
        points.push_back({points.empty() ? ppMoveTo : ppLineTo, pt});
    }
    ShapeMarkers(g, Control, points, pathData, M, Callback);
  }
}

void GenerateChildControls(TSVGElement* Element, TControl* Control, const TMatrix& aMatrix,
                           const TSVGControlElementEvent& Callback, const TRectF& aRect) {
  const bool isSwitch = Element->GetSVGType() == etSwitch;
  for (int i = 0; i < Element->GetCount(); ++i) {
    auto* child = dynamic_cast<TSVGGraphicElement*>(Element->GetItem(i));
    if (!child) continue;
    // A switch shows just the first graphic child that passes all three tests; the break below
    // ends the search there.
    if (isSwitch && !(child->HasFeatures() && child->HasExtensions() && child->HasLanguages())) continue;
    GenerateControls(child, Control, aMatrix, aRect, Callback);
    if (isSwitch) break;
  }
}

// The marker itself gets no control. Its children go straight into the shape's control, under a
// matrix built from the point, the angle and the stroke width, so each vertex has its own copies.
void GenerateMarkerControls(TSVGMarker* Marker, TControl* Control, const TPointF& aPoint,
                            const TSVGControlElementEvent& Callback, const TMatrix& aMatrix, float StrokeWidth,
                            float Angle) {
  TRectF viewport;
  TMatrix viewportMatrix;
  const TMatrix m = Marker->MarkerMatrix(aPoint, aMatrix, Angle, StrokeWidth, viewport, viewportMatrix);
  GenerateChildControls(Marker, Control, m, Callback, TransformRect(viewport, viewportMatrix));
}

TControl* GenerateControls(TSVGElement* Element, TControl* Parent, const TMatrix& aMatrix, const TRectF& aRect,
                           const TSVGControlElementEvent& Callback) {
  if (!Element) return nullptr;
  // Tested first, since the general path would not resolve the reference.
  if (auto* use = dynamic_cast<TSVGUse*>(Element)) return GenerateUseControls(use, Parent, aMatrix, aRect, Callback);
  // Local copies, so the changes SetupControl makes reach the children but not the siblings.
  TMatrix m = aMatrix;
  TRectF r = aRect;
  TControl* control = CreateControl(Element, Parent);
  if (!control) return nullptr;
  AssignToControl(Element, control);
  SetupControl(Element, control, m, Callback, r);
  // The control is placed by now and may already hold marker controls, but the element's own
  // children are still to come.
  if (Callback) Callback(Element, control);
  GenerateChildControls(Element, control, m, Callback, r);
  return control;
}

// For callers that have just a target rectangle: the matrix is derived by fitting the element into
// it.
TControl* GenerateControls(TSVGElement* Element, TControl* Parent, const TRectF& aRect,
                           const TSVGControlElementEvent& Callback) {
  if (!Element) return nullptr;
  return GenerateControls(Element, Parent, Element->GetViewMatrix(aRect), aRect, Callback);
}

}  // namespace ov
