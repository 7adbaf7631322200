#include "svg/shapes/SVGShapes.h"

#include <algorithm>
#include <cmath>

#include "svg/document/SVGDocument.h"
#include "svg/values/SVGNumbers.h"
#include "svg/values/SVGXmlHelpers.h"

namespace ov {

void RegisterShapeElements() {
  static const bool FDone = [] {
    RegisterSVGElementClass<TSVGCircle>(etCircle);
    RegisterSVGElementClass<TSVGEllipse>(etEllipse);
    RegisterSVGElementClass<TSVGRectangle>(etRectangle);
    RegisterSVGElementClass<TSVGLine>(etLine);
    RegisterSVGElementClass<TSVGPolyline>(etPolyline);
    RegisterSVGElementClass<TSVGPolygon>(etPolygon);
    return true;
  }();
  (void)FDone;
}

namespace {

// Stores a value in user units. A percentage cannot hold a pixel value in its own unit, so it
// becomes a plain number.
void StorePixels(TSVGLength& Length, float Pixels) {
  if (Length.GetIsPercent()) Length.SetAsUnit(suNone, Pixels);
  else Length.SetPixels(Pixels);
}

// Width and height are tested as well, because two finite edges can lie so far apart that their
// difference overflows: from -3e38 to 3e38 is infinite in float.
bool IsFinite(const TRectF& R) {
  return std::isfinite(R.Left) && std::isfinite(R.Top) && std::isfinite(R.Right) && std::isfinite(R.Bottom) &&
         std::isfinite(R.Width()) && std::isfinite(R.Height());
}

bool AllFinite(const TPathData& Path) {
  return std::all_of(Path.Points().begin(), Path.Points().end(), [](const TPathPoint& p) {
    return std::isfinite(p.Point.X) && std::isfinite(p.Point.Y);
  });
}

// Draws the ellipse of Bounds when the cached shape could not hold it: radii may be negative
// (the figure then runs backwards), never zero.
bool PaintEllipseOf(TSVGGraphicElement& Element, const TRectF& Bounds, const TMatrix& M, const TRectF& aRect,
                    TCanvas* Canvas) {
  // False tells DrawShape that nothing was painted. The path below is a local one, so the cached
  // shape stays empty for other callers of GetShape.
  if (Bounds.Width() == 0 || Bounds.Height() == 0 || !IsFinite(Bounds)) return false;
  TOvPathData path;
  path.AddEllipse(Bounds);
  Element.PaintPath(path, M, aRect, Canvas);
  return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared plumbing

TOvPathData* TSVGShape::GetShape() {
  // The cache is emptied before AddShapeGeometry runs, so implementations only append, and
  // TSVGPolygon can look at the path's last entry to decide on a close. The inherited call comes
  // last, once the path is up to date.
  if (IsShapeCacheChanged()) {
    TOvPathData& shape = *GetShapeCache();
    shape.Clear();
    AddShapeGeometry(shape);
    // Lengths near the float limit overflow into infinities (and NaN where two meet): such a
    // figure cannot be drawn or measured, so the shape stays empty instead.
    if (!AllFinite(shape)) shape.Clear();
  }
  return TSVGGraphicElement::GetShape();
}

// Callers say which attribute fills which inherited length, and a null name leaves that length
// untouched. Each named length is cleared first, so it keeps nothing from an earlier read.
void TSVGShape::ReadGeometry(const IXMLNode& Node, const char* XName, const char* YName, const char* WName,
                             const char* HName) {
  const std::pair<const char*, TSVGLength*> lengths[] = {
      {XName, FX.get()}, {YName, FY.get()}, {WName, FWidth.get()}, {HName, FHeight.get()}};
  for (const auto& [name, length] : lengths) {
    if (!name) continue;
    length->Clear();
    ReadLengthAttribute(Node, name, *length, 0, 1);
  }
}

void TSVGShape::WriteGeometry(IXMLNode& Node, const char* XName, const char* YName, const char* WName,
                              const char* HName) {
  const std::pair<const char*, TSVGLength*> lengths[] = {
      {XName, FX.get()}, {YName, FY.get()}, {WName, FWidth.get()}, {HName, FHeight.get()}};
  for (const auto& [name, length] : lengths)
    if (name) WriteLengthAttribute(Node, name, *length, 0, 100);
}

// ---------------------------------------------------------------------------------------------
// circle

void TSVGCircle::PublishProperties(TPropertyBuilder<TSVGCircle>& B) {
  // Aliases of the inherited lengths, which stream themselves.
  B.Object("CenterX", &TSVGCircle::GetCenterX).Stored(false);
  B.Object("CenterY", &TSVGCircle::GetCenterY).Stored(false);
  B.Object("Radius", &TSVGCircle::GetRadius).Stored(false);
}

void TSVGCircle::SetRadius(const TSVGLength* Value) {
  TUpdateGuard update(this);
  FWidth->Assign(Value);
  FHeight->Assign(Value);
}

// Value is taken as the radius, not the diameter: 10 gives bounds 20 units wide.
void TSVGCircle::SetWidth(float Value) {
  TUpdateGuard update(this);
  StorePixels(*FWidth, Value);
  StorePixels(*FHeight, Value);
}

void TSVGCircle::ReadAttributes(const IXMLNode& Node) {
  TSVGShape::ReadAttributes(Node);
  ReadGeometry(Node, "cx", "cy", "r", nullptr);
  // No attribute was read for FHeight, so it is copied from the r just read. The bounds use FWidth
  // alone, which keeps the figure round whatever FHeight resolves to.
  FHeight->Assign(FWidth.get());
}

void TSVGCircle::WriteAttributes(IXMLNode& Node) {
  TSVGShape::WriteAttributes(Node);
  WriteGeometry(Node, "cx", "cy", "r", nullptr);
}

// Around (50, 50) a radius of 10 gives (40, 40, 60, 60), and -10 gives (60, 60, 40, 40) with a
// width of -20. AddShapeGeometry leaves the second out of the cached path, and DrawShape relies on
// the reversed bounds to paint it.
TRectF TSVGCircle::GetBoundsRect() {
  const float x = FX->GetValue(), y = FY->GetValue(), r = FWidth->GetValue();
  return TRectF(x - r, y - r, x + r, y + r);
}

void TSVGCircle::AddShapeGeometry(TOvPathData& Path) {
  const TRectF b = GetBoundsRect();
  if (b.Width() > 0 && b.Height() > 0) Path.AddEllipse(b);
}

bool TSVGCircle::DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  // A negative radius leaves the cached shape empty but is still drawn, mirrored.
  // A negative radius is an error in SVG, and nothing is drawn; the library draws it by size.
  if (TSVGShape::DrawShape(M, Canvas, aRect)) return true;
  return !GetOptions().Contains(soSVGRules) && PaintEllipseOf(*this, GetBoundsRect(), M, aRect, Canvas);
}

// ---------------------------------------------------------------------------------------------
// ellipse

void TSVGEllipse::PublishProperties(TPropertyBuilder<TSVGEllipse>& B) {
  B.Object("CenterX", &TSVGEllipse::GetCenterX).Stored(false);
  B.Object("CenterY", &TSVGEllipse::GetCenterY).Stored(false);
  B.Object("RadiusX", &TSVGEllipse::GetRadiusX).Stored(false);
  B.Object("RadiusY", &TSVGEllipse::GetRadiusY).Stored(false);
}

void TSVGEllipse::ReadAttributes(const IXMLNode& Node) {
  TSVGShape::ReadAttributes(Node);
  ReadGeometry(Node, "cx", "cy", "rx", "ry");
}

void TSVGEllipse::WriteAttributes(IXMLNode& Node) {
  TSVGShape::WriteAttributes(Node);
  WriteGeometry(Node, "cx", "cy", "rx", "ry");
}

TRectF TSVGEllipse::GetBoundsRect() {
  const float x = FX->GetValue(), y = FY->GetValue(), rx = FWidth->GetValue(), ry = FHeight->GetValue();
  return TRectF(x - rx, y - ry, x + rx, y + ry);
}

// Both radii must be positive here. With rx 10 and ry -5 the cached path stays empty, and
// DrawShape falls back on painting from the bounds.
void TSVGEllipse::AddShapeGeometry(TOvPathData& Path) {
  const TRectF b = GetBoundsRect();
  if (b.Width() > 0 && b.Height() > 0) Path.AddEllipse(b);
}

bool TSVGEllipse::DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  if (TSVGShape::DrawShape(M, Canvas, aRect)) return true;
  // The library draws negative radii by their size. By SVG's rules a negative radius is not
  // valid and stands for the other one (auto); with both negative nothing is drawn.
  if (!GetOptions().Contains(soSVGRules)) return PaintEllipseOf(*this, GetBoundsRect(), M, aRect, Canvas);
  const float x = FX->GetValue(), y = FY->GetValue(), rx = FWidth->GetValue(), ry = FHeight->GetValue();
  const float r = rx < 0 && ry > 0 ? ry : ry < 0 && rx > 0 ? rx : 0;
  return r > 0 && PaintEllipseOf(*this, TRectF(x - r, y - r, x + r, y + r), M, aRect, Canvas);
}

// ---------------------------------------------------------------------------------------------
// line

void TSVGLine::PublishProperties(TPropertyBuilder<TSVGLine>& B) {
  B.Object("StartX", &TSVGLine::GetStartX).Stored(false);
  B.Object("StartY", &TSVGLine::GetStartY).Stored(false);
  B.Object("EndX", &TSVGLine::GetEndX).Stored(false);
  B.Object("EndY", &TSVGLine::GetEndY).Stored(false);
  B.Float("Width", [](const TSVGLine& l) { return double(l.GetWidth()); },
          [](TSVGLine& l, double v) { l.SetWidth(float(v)); })
      .Stored(false);
  B.Float("Height", [](const TSVGLine& l) { return double(l.GetHeight()); },
          [](TSVGLine& l, double v) { l.SetHeight(float(v)); })
      .Stored(false);
}

// FWidth and FHeight hold the end point, x2 and y2, so the extent is a difference: a line from x
// 30 to x 10 has width 20.
float TSVGLine::GetWidth() const { return std::abs(FWidth->GetValue() - FX->GetValue()); }
float TSVGLine::GetHeight() const { return std::abs(FHeight->GetValue() - FY->GetValue()); }
// Moves the end point and leaves the start alone. A positive Value puts the end to the right: with
// the start at 30, 20 gives an end at 50, even if the line ran left before.
void TSVGLine::SetWidth(float Value) { StorePixels(*FWidth, FX->GetValue() + Value); }
void TSVGLine::SetHeight(float Value) { StorePixels(*FHeight, FY->GetValue() + Value); }

void TSVGLine::ReadAttributes(const IXMLNode& Node) {
  TSVGShape::ReadAttributes(Node);
  ReadGeometry(Node, "x1", "y1", "x2", "y2");
}

void TSVGLine::WriteAttributes(IXMLNode& Node) {
  TSVGShape::WriteAttributes(Node);
  // Zero coordinates are the attributes' defaults: never written, whatever the export mode.
  const std::pair<const char*, TSVGLength*> lengths[] = {
      {"x1", FX.get()}, {"y1", FY.get()}, {"x2", FWidth.get()}, {"y2", FHeight.get()}};
  for (const auto& [name, length] : lengths)
    WriteAttribute(Node, name, FormatLengthValue(*length, FormatStr(), 0, 100), length->GetRaw() == 0, true);
}

// Not normalised: the rectangle runs from the start to the end point. A flat side gets one
// unit so that the bounds never have zero area.
TRectF TSVGLine::GetBoundsRect() {
  const TPointF a = GetStartPoint(), b = GetEndPoint();
  // A vertical line from (10, 20) to (10, 80) gives (10, 20, 11, 80); a line running left keeps
  // Left greater than Right.
  return TRectF(a.X, a.Y, b.X - a.X == 0 ? b.X + 1 : b.X, b.Y - a.Y == 0 ? b.Y + 1 : b.Y);
}

// Bounding-box paint on a straight line has no box to span (W3C SVG 1.1, 7.11): the true
// extents, without the unit GetBoundsRect adds.
TRectF TSVGLine::GetPaintBox() {
  const TPointF a = GetStartPoint(), b = GetEndPoint();
  return TRectF(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
}

void TSVGLine::AddShapeGeometry(TOvPathData& Path) {
  const TPointF a = GetStartPoint(), b = GetEndPoint();
  if (a == b) return;
  Path.MoveTo(a);
  Path.LineTo(b);
}

bool TSVGLine::DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  const TPointF a = GetStartPoint(), b = GetEndPoint();
  // A line of zero length draws nothing, not even its markers (in SVG its markers stay).
  // Any other line has a non-empty cached shape, which the inherited step paints.
  if (a == b) {
    if (!GetOptions().Contains(soSVGRules)) return false;
    const TPathPoint vertices[] = {{ppMoveTo, a}, {ppLineTo, b}};
    DrawMarkers(M, Canvas, aRect, vertices, false);
    return true;
  }
  const bool painted = TSVGShape::DrawShape(M, Canvas, aRect);
  const TPathPoint vertices[] = {{ppMoveTo, a}, {ppLineTo, b}};
  DrawMarkers(M, Canvas, aRect, vertices, false);
  return painted;
}

// A line has no area: its bounds say nothing, only the stroke outline counts.
TSVGGraphicElement* TSVGLine::HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options,
                                          const TRectF& aRect, const TPointF& Pt) {
  return HitTestShape(M, Canvas, Options, *GetShape(), aRect, Pt);
}

// ---------------------------------------------------------------------------------------------
// rect

void TSVGRectangle::PublishProperties(TPropertyBuilder<TSVGRectangle>& B) {
  B.Object("RX", &TSVGRectangle::GetRX);
  B.Object("RY", &TSVGRectangle::GetRY);
}

TSVGRectangle::TSVGRectangle(TSVGDocument* aOwner) : TSVGShape(aOwner) {
  // rx works with the horizontal range and ry with the vertical one, so the same percentage can
  // give two different radii.
  FRX = CreateLength([this](TSVGLength* S, float& Min, float& Max, bool& Do) { HorizontalRange(S, Min, Max, Do); });
  FRY = CreateLength([this](TSVGLength* S, float& Min, float& Max, bool& Do) { VerticalRange(S, Min, Max, Do); });
}

// Only this axis takes the new value; copying a lone radius to the other axis is left to
// ReadAttributes. LimitRadii then checks both.
void TSVGRectangle::SetRX(const TSVGLength* Value) {
  TUpdateGuard update(this);
  FRX->Assign(Value);
  LimitRadii();
}

void TSVGRectangle::SetRY(const TSVGLength* Value) {
  TUpdateGuard update(this);
  FRY->Assign(Value);
  LimitRadii();
}

// Holds each radius between zero and half its side. On a rectangle of 100 by 40, radii of 30 and
// 30 become 30 and 20. Width and height must be set before the call.
void TSVGRectangle::LimitRadii() {
  const std::pair<TSVGLength*, float> radii[] = {{FRX.get(), FWidth->GetValue() / 2},
                                                 {FRY.get(), FHeight->GetValue() / 2}};
  for (const auto& [radius, half] : radii) {
    const float r = radius->GetValue();
    // A rectangle of negative size has no room for a corner at all.
    const float limited = std::clamp(r, 0.0f, std::max(half, 0.0f));
    // Written only when the limit bites, so a radius within range keeps its unit, a percentage
    // included.
    if (limited != r) StorePixels(*radius, limited);
  }
}

void TSVGRectangle::ReadAttributes(const IXMLNode& Node) {
  TSVGShape::ReadAttributes(Node);
  ReadGeometry(Node, "x", "y", "width", "height");
  // A radius in error counts as missing: the other one serves both axes.
  const bool hasRX = HasLengthAttribute(Node, "rx"), hasRY = HasLengthAttribute(Node, "ry");
  if (!hasRX && !hasRY) return;
  if (hasRX) {
    FRX->Clear();
    ReadLengthAttribute(Node, "rx", *FRX, 0, 1);
    if (FRX->GetValue() < 0) StorePixels(*FRX, 0);
  }
  if (hasRY) {
    FRY->Clear();
    ReadLengthAttribute(Node, "ry", *FRY, 0, 1);
    if (FRY->GetValue() < 0) StorePixels(*FRY, 0);
  }
  // A lone radius serves both axes, by its resolved value: a percentage of the width is not
  // the same percentage of the height.
  TSVGLength* given = hasRX ? FRX.get() : FRY.get();
  TSVGLength* other = hasRX ? FRY.get() : FRX.get();
  if (hasRX != hasRY) {
    if (given->GetIsPercent()) other->SetAsUnit(suNone, given->GetValue());
    else other->Assign(given);
  }
  LimitRadii();
}

void TSVGRectangle::WriteAttributes(IXMLNode& Node) {
  TSVGShape::WriteAttributes(Node);
  WriteGeometry(Node, "x", "y", "width", "height");
  // A zero radius may be left out only beside another zero: alone, the other would stand for it.
  const bool square = FRX->GetRaw() == 0 && FRY->GetRaw() == 0;
  WriteLengthAttribute(Node, "rx", *FRX, 0, 100, square);
  WriteLengthAttribute(Node, "ry", *FRY, 0, 100, square);
}

TRectF TSVGRectangle::GetBoundsRect() {
  return TRectF::FromSize(FX->GetValue(), FY->GetValue(), FWidth->GetValue(), FHeight->GetValue());
}

void TSVGRectangle::AddShapeGeometry(TOvPathData& Path) {
  Path.AddRectangle(GetBoundsRect(), FRX->GetValue(), FRY->GetValue(), AllCorners, ctRound);
}

bool TSVGRectangle::DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  // A rectangle without area draws nothing, though its (degenerate) shape exists.
  if (!(FWidth->GetValue() > 0 && FHeight->GetValue() > 0)) return false;
  return TSVGShape::DrawShape(M, Canvas, aRect);
}

void TSVGRectangle::Clear() {
  TUpdateGuard update(this);
  TSVGShape::Clear();
  FRX->Clear();
  FRY->Clear();
}

// A source of another class leaves the radii as they were. From a rectangle they are taken as they
// stand, without a call to LimitRadii.
void TSVGRectangle::AssignProperties(const TPersistent* Source) {
  TUpdateGuard update(this);
  TSVGShape::AssignProperties(Source);
  if (auto* src = dynamic_cast<const TSVGRectangle*>(Source)) {
    FRX->Assign(src->FRX.get());
    FRY->Assign(src->FRY.get());
  }
}

// ---------------------------------------------------------------------------------------------
// polyline and polygon

void TSVGPolyline::PublishProperties(TPropertyBuilder<TSVGPolyline>& B) {
  B.String("Polygon", &TSVGPolyline::GetPolygon, &TSVGPolyline::SetPolygon, std::string());
}

// The cached path is emptied before Changed reports the new points, so the old outline is gone by
// then.
void TSVGPolyline::SetPoints(const TPolygon& Value) {
  FPoints = Value;
  GetShapeCache()->Clear();
  Changed(this);
}

std::string TSVGPolyline::GetPolygon() const { return FormatPoints(FPoints, suNone, FormatStr()); }

void TSVGPolyline::SetPolygon(const std::string& Value) { SetPoints(ParsePoints(Value)); }

TRectF TSVGPolyline::GetBoundsRect() {
  if (FPoints.empty()) return TRectF();
  // Starts from the first point, because starting from zeros would pull the origin in: (5, 5) and
  // (9, 7) give (5, 5, 9, 7).
  TRectF r(FPoints[0], FPoints[0]);
  for (const TPointF& p : FPoints) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

void TSVGPolyline::AddShapeGeometry(TOvPathData& Path) {
  if (!FPoints.empty()) Path.AddPolygon(FPoints);
}

void TSVGPolygon::AddShapeGeometry(TOvPathData& Path) {
  TSVGPolyline::AddShapeGeometry(Path);
  // AddPolygon has already closed a list that ends on its first point, so the test prevents a
  // second close. A list such as (0, 0), (10, 0), (10, 10) gets its close here.
  if (!Path.IsEmpty() && Path.GetPoint(Path.Count() - 1).Kind != ppClose) Path.ClosePath();
}

// The vertices the markers go on. A polygon is its path "M p0 L ... pn z" in SVG: the closing
// segment ends on p0 again, which is its last vertex.
std::vector<TPathPoint> TSVGPolyline::MarkerVertices() const {
  std::vector<TPathPoint> v = PointListVertices(FPoints);
  if (GetSVGType() == etPolygon && v.size() >= 2 && GetOptions().Contains(soSVGRules)) v.push_back({ppClose, FPoints[0]});
  return v;
}

bool TSVGPolyline::DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  // With points the cached shape is never empty, so the inherited step does the painting.
  const bool painted = TSVGShape::DrawShape(M, Canvas, aRect);
  if (!FPoints.empty()) DrawMarkers(M, Canvas, aRect, MarkerVertices(), false);
  return painted;
}

TSVGGraphicElement* TSVGPolyline::HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options,
                                              const TRectF& aRect, const TPointF& Pt) {
  if (TSVGGraphicElement* found = TSVGShape::HitTestSelf(M, Canvas, Options, aRect, Pt)) return found;
  if (GetShape()->IsEmpty()) return nullptr;
  // A hit on a marker is a hit on the polyline.
  if (MarkersAtPos(M, Canvas, Options, aRect, Pt, MarkerVertices(), false)) return DoElementFound(this);
  return nullptr;
}

void TSVGPolyline::Clear() {
  TUpdateGuard update(this);
  TSVGShape::Clear();
  FPoints.clear();
  GetShapeCache()->Clear();
}

void TSVGPolyline::AssignProperties(const TPersistent* Source) {
  TUpdateGuard update(this);
  TSVGShape::AssignProperties(Source);
  if (auto* src = dynamic_cast<const TSVGPolyline*>(Source)) {
    // Only a source that is itself a polyline replaces the points. Changed runs inside the guard,
    // once they are in place.
    FPoints = src->FPoints;
    Changed(this);
  }
}

void TSVGPolyline::ReadAttributes(const IXMLNode& Node) {
  TSVGShape::ReadAttributes(Node);
  // By SVG's rules the points up to an error are drawn (SVG 1.1, F.2); the library refuses them.
  if (GetOptions().Contains(soSVGRules))
    FPoints = Node.HasAttribute("points") ? ParsePoints(Node.GetAttribute("points"), true) : TPolygon();
  else
    FPoints = ReadPointsAttribute(Node, "points");
}

void TSVGPolyline::WriteAttributes(IXMLNode& Node) {
  TSVGShape::WriteAttributes(Node);
  // An empty list counts as the default value, as a zero coordinate does for a line.
  WriteAttribute(Node, "points", GetPolygon(), FPoints.empty(), true);
}

}  // namespace ov
