#include "svg/document/SVGMarkers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/Format.h"
#include "platform/core/Streaming.h"
#include "svg/document/SVGCompositing.h"
#include "svg/document/SVGDocument.h"
#include "svg/values/SVGNumbers.h"
#include "svg/values/SVGProperties.h"
#include "svg/values/SVGXmlHelpers.h"

namespace ov {

namespace {

bool SamePoint(const TPointF& A, const TPointF& B) { return SameValue(A.X, B.X) && SameValue(A.Y, B.Y); }

// The walk over the vertices of a shape that places its markers: start, the mids in order,
// then end. Visit(marker, kind, prev, point, next) answers true to stop the walk.
enum TMarkerPlace : uint8_t { mpStart, mpMid, mpEnd };

// A null member means that the shape has no usable marker for that place, which includes one that
// FindMarker turned down because it is already being drawn.
struct TMarkerSet {
  TSVGMarker* Start = nullptr;
  TSVGMarker* Mid = nullptr;
  TSVGMarker* End = nullptr;
  explicit operator bool() const { return Start || Mid || End; }
};

// Finds the two points that give a start or end marker its direction: B moves forward past
// points equal to A, then A moves back. False when all the points coincide.
bool DirectionPoints(std::span<const TPathPoint> V, bool PathData, int First, int Second, int& A, int& B) {
  // The callers pass at least two vertices, so the indexes 0, 1, count - 2 and count - 1 are all
  // valid.
  const int last = int(V.size()) - 1;
  A = First;
  B = Second;
  // For an end marker B is already the last vertex, so this loop does nothing and the next one
  // does the work; for a start marker A is 0 and it is the other way round.
  while (SamePoint(V[A].Point, V[B].Point) && B < last) {
    // A close ends the subpath, so points behind it say nothing about the direction here.
    if (PathData && V[B].Kind == ppClose) break;
    ++B;
  }
  // With the points (0,0), (10,0), (10,0), an end marker starts with A = 1 and B = 2. They
  // coincide, so A steps back to 0 and the direction runs from (0,0) to (10,0).
  while (SamePoint(V[A].Point, V[B].Point) && A > 0) {
    // Going back past a move would take the direction from another subpath.
    if (PathData && V[A].Kind == ppMoveTo) break;
    --A;
  }
  return !SamePoint(V[A].Point, V[B].Point);
}

// With SVGRules every vertex gets its marker, also where the path has no direction there
// (SVG places markers on vertices; the angle then falls back, see the marker's angles).
template <class F>
void WalkMarkers(std::span<const TPathPoint> V, bool PathData, const TMarkerSet& Markers, bool SVGRules, F&& Visit) {
  const int count = int(V.size());
  int a, b;
  if (Markers.Start && (DirectionPoints(V, PathData, 0, 1, a, b) || SVGRules))
    if (Visit(Markers.Start, mpStart, V[0].Point, V[0].Point, V[b].Point)) return;
  if (Markers.Mid && count >= 3) {
    if (!PathData) {
      for (int i = 1; i <= count - 2; ++i)
        if (Visit(Markers.Mid, mpMid, V[i - 1].Point, V[i].Point, V[i + 1].Point)) return;
    } else {
      // A cubic counts by its end point: landing on its first control point skips to the end.
      auto curveRule = [&](int i) { return (i < count && V[i].Kind == ppCurveTo) ? i + 2 : i; };
      int i = V[0].Kind == ppMoveTo ? curveRule(1) : 1;
      while (i < count - 1) {
        if (Visit(Markers.Mid, mpMid, V[i - 1].Point, V[i].Point, V[i + 1].Point)) return;
        i = curveRule(i + 1);
      }
    }
  }
  if (Markers.End && (DirectionPoints(V, PathData, count - 2, count - 1, a, b) || SVGRules))
    Visit(Markers.End, mpEnd, V[a].Point, V[count - 1].Point, V[count - 1].Point);
}

// Markers being drawn or hit-tested on this thread, innermost last. Shapes inside marker
// content may have markers of their own, but never one that is already on the way (a marker
// that names itself, directly or through others, would recurse without end), and nesting
// stops at a small depth (each level multiplies the vertices).
constexpr size_t kMaxMarkerDepth = 4;
// Being per thread, it lets documents be drawn on several threads without blocking each other's
// markers.
thread_local std::vector<const TSVGMarker*> gActiveMarkers;

// Keeps a marker on the active stack for the length of one visit, and takes it off even when
// drawing throws. The destructor removes whatever is last, so these objects must be nested
// strictly.
struct TMarkerDepth {
  explicit TMarkerDepth(const TSVGMarker* Marker) { gActiveMarkers.push_back(Marker); }
  ~TMarkerDepth() { gActiveMarkers.pop_back(); }
  TMarkerDepth(const TMarkerDepth&) = delete;
  TMarkerDepth& operator=(const TMarkerDepth&) = delete;
};

// Gives null when the reference names nothing, names an element that is not a marker, or names a
// marker that is already active. Callers treat all three alike, as no marker.
TSVGMarker* FindMarker(const TSVGGraphicElement* Shape, const std::string& Id) {
  auto* marker = dynamic_cast<TSVGMarker*>(Shape->FindReferencedElement(Id));
  if (!marker || std::find(gActiveMarkers.begin(), gActiveMarkers.end(), marker) != gActiveMarkers.end())
    return nullptr;
  return marker;
}

// An angle with a unit glued to the number ("0.25turn", "40grad", "1.5rad", "30deg"), in
// radians; false for any other text.
bool ParseGluedAngle(std::string_view Text, float& Radians) {
  // For "0.25turn" the first three units do not match; "turn" does, and 0.25 * 2 * pi gives about
  // 1.571 radians. A plain "45" matches no unit and is left to the caller.
  Text = svgdetail::TrimBlank(Text);
  static constexpr std::pair<std::string_view, double> units[] = {
      {"deg", std::numbers::pi / 180}, {"grad", std::numbers::pi / 200}, {"rad", 1.0}, {"turn", 2 * std::numbers::pi}};
  for (const auto& [unit, factor] : units) {
    // A unit with no number before it is not an angle, so the text must be longer than the unit.
    if (Text.size() <= unit.size() || Text.substr(Text.size() - unit.size()) != unit) continue;
    const std::string_view number = Text.substr(0, Text.size() - unit.size());
    // "grad" also ends in "rad": the number must not end in a letter.
    if (!number.empty() && std::isalpha(static_cast<unsigned char>(number.back()))) continue;
    float v;
    // Once the unit has matched, a number that does not parse ends the search; Radians is then
    // left as it was.
    if (!TryParseSVGFloat(number, v)) return false;
    Radians = float(v * factor);
    return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The referring side: shapes and paths

std::vector<TPathPoint> TSVGGraphicElement::PointListVertices(std::span<const TPointF> Points) {
  // Gives a plain list of points the same form as path data: the first point is a move, the others
  // are lines. An empty list gives an empty result.
  std::vector<TPathPoint> v;
  v.reserve(Points.size());
  for (const TPointF& p : Points) v.push_back({v.empty() ? ppMoveTo : ppLineTo, p});
  return v;
}

void TSVGGraphicElement::DrawMarkers(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect,
                                     std::span<const TPathPoint> Vertices, bool PathData) {
  // A clip path's shapes count by their geometry alone.
  if (!HasMarkers() || SVGDrawingClipContent()) return;
  {
    // The stroke width set for the markers below must not reach the shape's own painting.
    TCanvasStateGuard scope(Canvas);
    DrawMarkerStep(M, Canvas, aRect, Vertices, PathData);
  }
  // What the paint order puts after the markers.
  PaintParts(*GetShape(), M, aRect, Canvas, false);
}

void TSVGGraphicElement::DrawMarkerStep(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect,
                                        std::span<const TPathPoint> Vertices, bool PathData) {
  if (!FOwner || Vertices.size() < 2 || gActiveMarkers.size() >= kMaxMarkerDepth) return;
  const TMarkerSet markers{FindMarker(this, GetMarkerStartURI()), FindMarker(this, GetMarkerMidURI()),
                           FindMarker(this, GetMarkerEndURI())};
  if (!markers) return;
  TSVGPen* pen = GetPen();
  float w = pen->GetThickness();
  if (pen->GetThicknessIsPercent())
    if (TSVGCustomViewBox* box = GetNearestViewBox()) {
      const float vw = box->GetViewBox()->GetWidth()->GetValue(), vh = box->GetViewBox()->GetHeight()->GetValue();
      w *= std::sqrt(vw * vw + vh * vh) / std::sqrt(2.0f);
    }
  if (!(w >= 0.1f)) w = 0.1f;
  // Markers sized in stroke widths read the width from the canvas.
  Canvas->GetStroke().SetThickness(w);
  WalkMarkers(Vertices, PathData, markers, GetOptions().Contains(soSVGRules),
              [&](TSVGMarker* marker, TMarkerPlace place, const TPointF& prev, const TPointF& a, const TPointF& next) {
                TMarkerDepth depth(marker);
                switch (place) {
                  case mpStart: marker->DrawStartMarker(this, a, aRect, Canvas, M, next); break;
                  case mpMid: marker->DrawMidMarker(this, prev, aRect, Canvas, M, next, a); break;
                  case mpEnd: marker->DrawEndMarker(this, prev, aRect, Canvas, M, a); break;
                }
                return false;
              });
}

TSVGGraphicElement* TSVGGraphicElement::MarkersAtPos(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options,
                                                     const TRectF& aRect, const TPointF& Pt,
                                                     std::span<const TPathPoint> Vertices, bool PathData) {
  if (!FOwner || Vertices.size() < 2 || gActiveMarkers.size() >= kMaxMarkerDepth) return nullptr;
  const TMarkerSet markers{FindMarker(this, GetMarkerStartURI()), FindMarker(this, GetMarkerMidURI()),
                           FindMarker(this, GetMarkerEndURI())};
  if (!markers) return nullptr;
  TCanvasStateGuard scope(Canvas);
  float w = GetPen()->GetThickness();
  if (!(w >= 0.1f)) w = 0.1f;
  Canvas->GetStroke().SetThickness(w);
  TSVGGraphicElement* found = nullptr;
  WalkMarkers(Vertices, PathData, markers, GetOptions().Contains(soSVGRules),
              [&](TSVGMarker* marker, TMarkerPlace place, const TPointF& prev, const TPointF& a, const TPointF& next) {
                TMarkerDepth depth(marker);
                switch (place) {
                  case mpStart: found = marker->StartMarkerAtPos(a, M, Options, aRect, Pt, Canvas, next); break;
                  case mpMid: found = marker->MidMarkerAtPos(prev, a, M, Options, aRect, Pt, Canvas, next); break;
                  case mpEnd: found = marker->EndMarkerAtPos(prev, a, M, Options, aRect, Pt, Canvas); break;
                }
                return found != nullptr;
              });
  return found;
}

// ---------------------------------------------------------------------------------------------
// TSVGMarker

void TSVGMarker::PublishProperties(TPropertyBuilder<TSVGMarker>& B) {
  // The lengths are published as objects that the marker keeps owning. The defaults of the plain
  // values below match what Clear() sets, so the two must be changed together.
  B.Object("RefX", [](const TSVGMarker& e) { return e.FRefX.get(); });
  B.Object("RefY", [](const TSVGMarker& e) { return e.FRefY.get(); });
  B.Object("MarkerHeight", [](const TSVGMarker& e) { return e.FMarkerHeight.get(); });
  B.Object("MarkerWidth", [](const TSVGMarker& e) { return e.FMarkerWidth.get(); });
  B.Enum("Units", &TSVGMarker::GetUnits, &TSVGMarker::SetUnits, muStrokeWidth);
  B.Float("Orientation", [](const TSVGMarker& e) { return double(e.FOrientation); },
          [](TSVGMarker& e, double v) { e.SetOrientation(float(v)); }, 0.0);
  B.Bool("AutomaticOrientation", &TSVGMarker::GetAutomaticOrientation, &TSVGMarker::SetAutomaticOrientation, false);
}

TSVGMarker::TSVGMarker(TSVGDocument* aOwner) : TSVGCustomViewBox(aOwner) {
  // Unlike other viewports, a marker stretches its view box unless told otherwise.
  FAspectRatio = std::make_unique<TSVGPreserveAspectRatio>(saNone, false, false);
  // The aspect ratio object is created here, so its change handler has to be connected here too;
  // otherwise edits to it would go unnoticed by the marker.
  FAspectRatio->OnChange = [this](TObject* S) { SubObjectChanged(S); };
  // Horizontal lengths take their range from HorizontalRange and vertical ones from VerticalRange,
  // so each must be created with the callback for its own axis. The callbacks capture this marker.
  auto horizontal = [this](TSVGLength* S, float& Min, float& Max, bool& Do) { HorizontalRange(S, Min, Max, Do); };
  auto vertical = [this](TSVGLength* S, float& Min, float& Max, bool& Do) { VerticalRange(S, Min, Max, Do); };
  FRefX = CreateLength(horizontal);
  FRefY = CreateLength(vertical);
  FMarkerWidth = CreateLength(horizontal);
  FMarkerHeight = CreateLength(vertical);
  FMarkerWidth->SetPixels(3);
  FMarkerHeight->SetPixels(3);
  // The raw default goes with the value of 3 set above; Clear() sets the same 3 again.
  FMarkerWidth->SetDefaultRaw(3);
  FMarkerHeight->SetDefaultRaw(3);
}

TSVGMarker::~TSVGMarker() {
  // The handlers are dropped before the lengths are destroyed, so that no late notification can
  // reach a marker that is being taken apart.
  for (TSVGLength* l : {FRefX.get(), FRefY.get(), FMarkerWidth.get(), FMarkerHeight.get()}) l->OnChange = nullptr;
}

void TSVGMarker::SetUnits(TSVGMarkerUnit Value) {
  if (Value == FUnits) return;
  FUnits = Value;
  Changed(this);
}

// The angle is in radians; only WriteAttributes turns it into degrees.
void TSVGMarker::SetOrientation(float Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Changed(this);
}

void TSVGMarker::SetAutomaticOrientation(bool Value) {
  if (Value == FAutomaticOrientation) return;
  FAutomaticOrientation = Value;
  Changed(this);
}

void TSVGMarker::Clear() {
  // Covers the whole method, the base class part included.
  TUpdateGuard update(this);
  FUnits = muStrokeWidth;
  FMarkerWidth->Clear();
  FMarkerHeight->Clear();
  // The size is set explicitly after clearing, so that a cleared marker is 3 x 3 like a new one.
  FMarkerWidth->SetPixels(3);
  FMarkerHeight->SetPixels(3);
  FRefX->Clear();
  FRefY->Clear();
  FOrientation = 0;
  FAutomaticOrientation = false;
  TSVGCustomViewBox::Clear();
}

// A source of another class, or null, skips the marker's own part but is still passed to the base
// class. Units and orientation are written straight to the fields, so their setters report no
// change here.
void TSVGMarker::AssignProperties(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGMarker*>(Source)) {
    FRefX->Assign(src->FRefX.get());
    FRefY->Assign(src->FRefY.get());
    FMarkerWidth->Assign(src->FMarkerWidth.get());
    FMarkerHeight->Assign(src->FMarkerHeight.get());
    FUnits = src->FUnits;
    FOrientation = src->FOrientation;
    FAutomaticOrientation = src->FAutomaticOrientation;
  }
  TSVGCustomViewBox::AssignProperties(Source);
}

void TSVGMarker::ReadAttributes(const IXMLNode& Node) {
  // SVG fits a marker's view box like any other (xMidYMid meet) unless told otherwise.
  if (GetOptions().Contains(soSVGRules) && !Node.HasAttribute("preserveAspectRatio"))
  {
    const TSVGPreserveAspectRatio fit(saXMidYMid, false, false);
    FAspectRatio->Assign(&fit);
  }
  TSVGCustomViewBox::ReadAttributes(Node);
  ReadLengthAttribute(Node, "refX", *FRefX, 0, 1);
  ReadLengthAttribute(Node, "refY", *FRefY, 0, 1);
  ReadLengthAttribute(Node, "markerHeight", *FMarkerHeight, 0, 1);
  ReadLengthAttribute(Node, "markerWidth", *FMarkerWidth, 0, 1);
  if (Node.HasAttribute("markerUnits")) FUnits = ParseMarkerUnit(Node.GetAttribute("markerUnits"), FUnits);
  if (Node.HasAttribute("orient")) {
    const std::string orient = Node.GetAttribute("orient");
    bool automatic = false;
    float angle;
    if (ParseGluedAngle(orient, angle)) {
      FAutomaticOrientation = false;
      FOrientation = angle;
    } else {
      angle = ParseOrientation(orient, automatic, FOrientation);
      FAutomaticOrientation = automatic;
      if (!automatic) FOrientation = angle;
    }
  }
  // The marker's viewport rectangle follows its view box.
  SetX(FViewBox->GetLeft());
  SetY(FViewBox->GetTop());
  SetWidth(FViewBox->GetWidth()->GetValue());
  SetHeight(FViewBox->GetHeight()->GetValue());
}

void TSVGMarker::WriteAttributes(IXMLNode& Node) {
  TSVGCustomViewBox::WriteAttributes(Node);
  WriteLengthAttribute(Node, "refX", *FRefX, 0, 100);
  WriteLengthAttribute(Node, "refY", *FRefY, 0, 100);
  // The size defaults to 3: a zero size must be written.
  WriteLengthAttribute(Node, "markerWidth", *FMarkerWidth, 0, 100, false);
  WriteLengthAttribute(Node, "markerHeight", *FMarkerHeight, 0, 100, false);
  // The units are compared with muNone before the name table is indexed, so muNone never serves as
  // an index.
  WriteAttribute(Node, "markerUnits", FUnits == muNone ? std::string_view() : SVGMarkerUnitNames[FUnits],
                 FUnits == muNone, true);
  // Automatic orientation wins: the stored angle is not written then. Otherwise radians become
  // degrees, so pi / 2 is written as 90.
  if (FAutomaticOrientation)
    WriteAttribute(Node, "orient", "auto", false, true);
  else
    WriteAttribute(Node, "orient", FormatFloat(FormatStr(), FOrientation * 180 / float(M_PI)),
                   FOrientation == 0 && IsCompactExport(), true);
}

bool TSVGMarker::StartAngle(const TPointF& aPoint, const TPointF& NextPoint, float& Angle) const {
  if (!FAutomaticOrientation) {
    Angle = FOrientation;
    return true;
  }
  const float dx = NextPoint.X - aPoint.X, dy = NextPoint.Y - aPoint.Y;
  if (dx == 0 && dy == 0) {
    // SVG still draws the marker: a path without direction points along +x.
    Angle = 0;
    return GetOptions().Contains(soSVGRules);
  }
  Angle = std::atan2(dy, dx);
  return true;
}

bool TSVGMarker::EndAngle(const TPointF& PrevPoint, const TPointF& aPoint, float& Angle) const {
  // The angle of an end marker is that of the line arriving at the vertex, so the same calculation
  // works with the points moved back by one.
  return StartAngle(PrevPoint, aPoint, Angle);
}

bool TSVGMarker::MidAngle(const TPointF& PrevPoint, const TPointF& aPoint, const TPointF& NextPoint,
                          float& Angle) const {
  if (!FAutomaticOrientation) {
    Angle = FOrientation;
    return true;
  }
  const float x1 = aPoint.X - PrevPoint.X, y1 = aPoint.Y - PrevPoint.Y;
  const float x2 = NextPoint.X - aPoint.X, y2 = NextPoint.Y - aPoint.Y;
  const float l1 = x1 * x1 + y1 * y1, l2 = x2 * x2 + y2 * y2;
  if ((l1 <= 0 || l2 <= 0) && GetOptions().Contains(soSVGRules)) {
    // A zero-length side leaves the other side's direction; with neither, +x.
    if (l2 > 0) Angle = std::atan2(y2, x2);
    else if (l1 > 0) Angle = std::atan2(y1, x1);
    else Angle = 0;
    return true;
  }
  if (l1 <= 0 || l2 <= 0) return false;
  const float s1 = 1 / std::sqrt(l1), s2 = 1 / std::sqrt(l2);
  Angle = std::atan2(y1 * s1 + y2 * s2, x1 * s1 + x2 * s2);
  return true;
}

TMatrix TSVGMarker::MarkerMatrix(const TPointF& aPoint, const TMatrix& aMatrix, float Angle, float StrokeWidth,
                                 TRectF& Viewport, TMatrix& ViewportMatrix) {
  const float k = FUnits == muStrokeWidth ? StrokeWidth : 1;
  Viewport = TRectF(0, 0, FMarkerWidth->GetValue() * k, FMarkerHeight->GetValue() * k);
  // Content to viewport: the view box fitted into the viewport; without a view box the content
  // keeps the shape's user units (the library's rule).
  TMatrix content;
  if (FViewBox->GetSpecified()) {
    float sx, sy, ox, oy;
    CalcViewBoxScale(Viewport, *FAspectRatio, sy, sx, oy, ox);
    content = TMatrix::CreateTranslation(-FViewBox->GetLeft(), -FViewBox->GetTop()) * TMatrix::CreateScaling(sx, sy) *
              TMatrix::CreateTranslation(ox, oy);
  } else if (GetOptions().Contains(soSVGRules)) {
    // By SVG's rules markerUnits scales the content's coordinate system too, view box or not.
    content = TMatrix::CreateScaling(k, k);
  }
  // The reference point, wherever the view box put it, sits on the vertex; the viewport turns
  // about it.
  const TPointF ref = content.Transform(TPointF(FRefX->GetValue(), FRefY->GetValue()));
  ViewportMatrix = TMatrix::CreateTranslation(-ref.X, -ref.Y) * TMatrix::CreateRotation(Angle) *
                   TMatrix::CreateTranslation(aPoint.X, aPoint.Y) * aMatrix;
  return content * ViewportMatrix;
}

void TSVGMarker::DrawStartMarker(TSVGGraphicElement* Referrer, const TPointF& aPoint, const TRectF& aRect,
                                 TCanvas* Canvas, const TMatrix& aMatrix, const TPointF& NextPoint) {
  float angle;
  // When no angle can be found, nothing is drawn.
  if (StartAngle(aPoint, NextPoint, angle)) Draw(Referrer, aPoint, aRect, Canvas, aMatrix, angle);
}

void TSVGMarker::DrawMidMarker(TSVGGraphicElement* Referrer, const TPointF& PrevPoint, const TRectF& aRect,
                               TCanvas* Canvas, const TMatrix& aMatrix, const TPointF& NextPoint,
                               const TPointF& aPoint) {
  float angle;
  if (MidAngle(PrevPoint, aPoint, NextPoint, angle)) Draw(Referrer, aPoint, aRect, Canvas, aMatrix, angle);
}

void TSVGMarker::DrawEndMarker(TSVGGraphicElement* Referrer, const TPointF& PrevPoint, const TRectF& aRect,
                               TCanvas* Canvas, const TMatrix& aMatrix, const TPointF& aPoint) {
  float angle;
  if (EndAngle(PrevPoint, aPoint, angle)) Draw(Referrer, aPoint, aRect, Canvas, aMatrix, angle);
}

void TSVGMarker::Draw(TSVGGraphicElement* Referrer, const TPointF& aPoint, const TRectF& aRect, TCanvas* Canvas,
                      const TMatrix& aMatrix, float Angle) {
  TRectF viewport;
  TMatrix viewportMatrix;
  const TMatrix m = MarkerMatrix(aPoint, aMatrix, Angle, Canvas->GetStroke().GetThickness(), viewport, viewportMatrix);
  // An empty viewport (a zero or negative marker size) shows nothing, as in SVG.
  if (viewport.IsEmpty()) return;
  // The marker draws as enabled as its shape is. Only the flag moves: drawing must not report
  // a change of the document.
  struct TEnabledScope {
    bool& Flag;
    bool Old;
    ~TEnabledScope() { Flag = Old; }
  } enabled{FEnabled, FEnabled};
  FEnabled = Referrer->IsEnabled();
  struct TReferrerScope {
    TSVGGraphicElement*& Field;
    TSVGGraphicElement* Old;
    ~TReferrerScope() { Field = Old; }
  } referrer{FReferrer, FReferrer};
  FReferrer = Referrer;
  TCanvasStateGuard scope(Canvas);
  if (!GetOverflow() && GetOptions().Contains(soApplyClipping)) {
    const TMatrix old = Canvas->GetMatrix();
    Canvas->SetMatrix(viewportMatrix * old);
    Canvas->IntersectClipRect(viewport);
    Canvas->SetMatrix(old);
  }
  // The marker's own transform, if any, is ignored as SVG says; Render would apply it.
  Render(FMatrix.Inverse() * m, Canvas, aRect);
}

// Uses the same matrix as Draw, so a point is tested where the marker was painted. The stroke
// width must already be on the canvas, which MarkersAtPos sees to.
TSVGGraphicElement* TSVGMarker::MarkerAtPos(const TPointF& aPoint, const TMatrix& aMatrix, TSVGFindOptions Options,
                                            const TRectF& aRect, const TPointF& PosPt, TCanvas* Canvas,
                                            float Angle) {
  TRectF viewport;
  TMatrix viewportMatrix;
  const TMatrix m = MarkerMatrix(aPoint, aMatrix, Angle, Canvas->GetStroke().GetThickness(), viewport, viewportMatrix);
  if (viewport.IsEmpty()) return nullptr;
  // Names the group's version explicitly, so overrides further down the class chain are not used.
  // The inverse cancels the marker's own transform, as in Draw.
  return TSVGCustomGroup::HitTestTree(FMatrix.Inverse() * m, Canvas, Options, aRect, PosPt);
}

TSVGGraphicElement* TSVGMarker::StartMarkerAtPos(const TPointF& aPoint, const TMatrix& aMatrix,
                                                 TSVGFindOptions Options, const TRectF& aRect, const TPointF& PosPt,
                                                 TCanvas* Canvas, const TPointF& NextPoint) {
  float angle;
  // A marker without an angle is not drawn, so it cannot be hit either.
  return StartAngle(aPoint, NextPoint, angle) ? MarkerAtPos(aPoint, aMatrix, Options, aRect, PosPt, Canvas, angle)
                                              : nullptr;
}

TSVGGraphicElement* TSVGMarker::MidMarkerAtPos(const TPointF& PrevPoint, const TPointF& aPoint,
                                               const TMatrix& aMatrix, TSVGFindOptions Options, const TRectF& aRect,
                                               const TPointF& PosPt, TCanvas* Canvas, const TPointF& NextPoint) {
  float angle;
  return MidAngle(PrevPoint, aPoint, NextPoint, angle)
             ? MarkerAtPos(aPoint, aMatrix, Options, aRect, PosPt, Canvas, angle)
             : nullptr;
}

TSVGGraphicElement* TSVGMarker::EndMarkerAtPos(const TPointF& PrevPoint, const TPointF& aPoint,
                                               const TMatrix& aMatrix, TSVGFindOptions Options, const TRectF& aRect,
                                               const TPointF& PosPt, TCanvas* Canvas) {
  float angle;
  return EndAngle(PrevPoint, aPoint, angle) ? MarkerAtPos(aPoint, aMatrix, Options, aRect, PosPt, Canvas, angle)
                                            : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Clip paths

void TSVGGraphicElement::AddClipOutline(TOvPathData& Target, const TMatrix& aMatrix, const TRectF& aRect,
                                        TCanvas* Canvas) {
  // A disabled element adds nothing, and neither do its children. Visibility is not tested here:
  // the callers do that before the call.
  if (!IsEnabled()) return;
  const TMatrix m = FMatrix * aMatrix;
  // Brings the geometry up to date before GetShape() is read.
  UpdateShape(m, Canvas, aRect);
  if (TOvPathData* shape = GetShape(); shape && !shape->IsEmpty()) {
    // Works on a copy, because the fill mode and the transform below must not change the shape's
    // own path.
    TOvPathData copy(*shape);
    switch (GetClipRule()) {
      case frNonZero: copy.SetFillMode(fmNonZero); break;
      case frEvenOdd: copy.SetFillMode(fmEvenOdd); break;
      // For any other clip rule the copy keeps the fill mode of the shape's path.
      default: break;
    }
    copy.ApplyMatrix(m);
    Target.Append(copy);
    Target.SetFillMode(copy.GetFillMode());
  }
  // Children receive m, which already includes this element's transform, so transforms add up down
  // the tree.
  for (TSVGElement* child : *FItems)
    if (auto* g = dynamic_cast<TSVGGraphicElement*>(child); g && g->GetVisible()) g->AddClipOutline(Target, m, aRect, Canvas);
}

// The outline is rebuilt on each call in the same object. The clip path owns the result, and the
// next call overwrites it, so callers must not delete it or rely on its contents beyond that.
// Without visible children the path is empty.
TOvPathData* TSVGClipPath::GetClipPath(TCanvas* Canvas) {
  if (!FClipPath) FClipPath = std::make_unique<TOvPathData>();
  FClipPath->Clear();
  // A clip path has no geometry of its own: its children give the outline.
  for (TSVGElement* child : *FItems)
    if (auto* g = dynamic_cast<TSVGGraphicElement*>(child); g && g->GetVisible())
      g->AddClipOutline(*FClipPath, FMatrix, TRectF(0, 0, 100, 100), Canvas);
  // Done last, when all the outlines are joined and transformed, so that no later scaling can make
  // the line segments coarse.
  FClipPath->Flatten(0.25f);
  return FClipPath.get();
}

int TSVGClipPath::CreateChild(const IXMLNode& Node) {
  const TSVGElementType t =
      Node.GetNodeType() == ntElement ? ElementTypeFromName(Node.GetLocalName()) : etNone;
  if (t >= etUse && t <= etText) {
    if (const TSVGElementClassEntry& entry = SVGElementClasses(t)) {
      std::unique_ptr<TSVGElement> child(entry.Create(ChildOwner()));
      const int index = AddChild(child.get());
      child.release();
      return index;
    }
    return -1;
  }
  // Clip content is shapes, text and use; what else stands here is kept only for references,
  // by the clip path's parent (a clip path holds no defs).
  if (auto* parent = dynamic_cast<TSVGGraphicElement*>(GetParent());
      parent && parent->GetChildSVGTypes().Contains(etDefs) && IsReferenceHolder(Node)) {
    parent->GetItem(parent->AddReferenceHolder())->LoadFromXML(Node);
    return -1;
  }
  return CreateChildBase(Node);
}

}  // namespace ov
