#include "svg/shapes/SVGShapes.h"

#include <algorithm>

#include "svg/document/SVGDocument.h"
#include "svg/values/SVGNumbers.h"
#include "svg/values/SVGXmlHelpers.h"

namespace ov {

void RegisterShapeElements() {
  RegisterSVGElementClass<TSVGCircle>(etCircle);
  RegisterSVGElementClass<TSVGEllipse>(etEllipse);
  RegisterSVGElementClass<TSVGRectangle>(etRectangle);
  RegisterSVGElementClass<TSVGLine>(etLine);
  RegisterSVGElementClass<TSVGPolyline>(etPolyline);
  RegisterSVGElementClass<TSVGPolygon>(etPolygon);
}

namespace {
// Fills the registry when the module initialises.
const bool FShapesRegistered = (RegisterShapeElements(), true);
}  // namespace

// ---------------------------------------------------------------------------------------------

void TSVGShape::ReadGeometry(const IXMLNode& Node, const char* XName, const char* YName, const char* WName,
                             const char* HName) {
  const std::pair<const char*, TSVGLength*> lengths[] = {
      {XName, FX.get()}, {YName, FY.get()}, {WName, FWidth.get()}, {HName, FHeight.get()}};
  for (const auto& [name, length] : lengths) {
    length->Clear();
    if (name) ReadLengthAttribute(Node, name, *length, 0, 1);
  }
}

void TSVGShape::WriteGeometry(IXMLNode& Node, const char* XName, const char* YName, const char* WName,
                              const char* HName) {
  const std::pair<const char*, TSVGLength*> lengths[] = {
      {XName, FX.get()}, {YName, FY.get()}, {WName, FWidth.get()}, {HName, FHeight.get()}};
  for (const auto& [name, length] : lengths)
    if (name) WriteLengthAttribute(Node, name, *length, 0, 100);
}

void TSVGCircle::PublishProperties(TPropertyBuilder<TSVGCircle>&) {}

void TSVGCircle::ReadAttributes(const IXMLNode& Node) {
  TSVGShape::ReadAttributes(Node);
  ReadGeometry(Node, "cx", "cy", "r", nullptr);
  FHeight->Assign(FWidth.get());
}

void TSVGCircle::WriteAttributes(IXMLNode& Node) {
  TSVGShape::WriteAttributes(Node);
  WriteGeometry(Node, "cx", "cy", "r", nullptr);
}

TRectF TSVGCircle::GetBoundsRect() {
  const float r = GetWidth();
  return TRectF(GetX() - r, GetY() - r, GetX() + r, GetY() + r);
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
  return TRectF(GetX() - GetWidth(), GetY() - GetHeight(), GetX() + GetWidth(), GetY() + GetHeight());
}

void TSVGLine::ReadAttributes(const IXMLNode& Node) {
  TSVGShape::ReadAttributes(Node);
  ReadGeometry(Node, "x1", "y1", "x2", "y2");
}

void TSVGLine::WriteAttributes(IXMLNode& Node) {
  TSVGShape::WriteAttributes(Node);
  WriteGeometry(Node, "x1", "y1", "x2", "y2");
}

TRectF TSVGLine::GetBoundsRect() { return TRectF(GetX(), GetY(), GetWidth(), GetHeight()).Normalize(); }

void TSVGRectangle::PublishProperties(TPropertyBuilder<TSVGRectangle>& B) {
  B.Object("RX", [](const TSVGRectangle& r) { return r.FRX.get(); });
  B.Object("RY", [](const TSVGRectangle& r) { return r.FRY.get(); });
}

TSVGRectangle::TSVGRectangle(TSVGDocument* aOwner) : TSVGShape(aOwner) {
  FRX = CreateLength([this](TSVGLength* S, float& Min, float& Max, bool& Do) { HorizontalRange(S, Min, Max, Do); });
  FRY = CreateLength([this](TSVGLength* S, float& Min, float& Max, bool& Do) { VerticalRange(S, Min, Max, Do); });
}

void TSVGRectangle::ReadAttributes(const IXMLNode& Node) {
  TSVGShape::ReadAttributes(Node);
  ReadGeometry(Node, "x", "y", "width", "height");
  FRX->Clear();
  FRY->Clear();
  ReadLengthAttribute(Node, "rx", *FRX, 0, 1);
  ReadLengthAttribute(Node, "ry", *FRY, 0, 1);
}

void TSVGRectangle::WriteAttributes(IXMLNode& Node) {
  TSVGShape::WriteAttributes(Node);
  WriteGeometry(Node, "x", "y", "width", "height");
  WriteLengthAttribute(Node, "rx", *FRX, 0, 100);
  WriteLengthAttribute(Node, "ry", *FRY, 0, 100);
}

TRectF TSVGRectangle::GetBoundsRect() { return TRectF::FromSize(GetX(), GetY(), GetWidth(), GetHeight()); }

void TSVGRectangle::Clear() {
  TUpdateGuard update(this);
  TSVGShape::Clear();
  FRX->Clear();
  FRY->Clear();
}

void TSVGRectangle::AssignProperties(const TPersistent* Source) {
  TSVGShape::AssignProperties(Source);
  if (auto* src = dynamic_cast<const TSVGRectangle*>(Source)) {
    FRX->Assign(src->FRX.get());
    FRY->Assign(src->FRY.get());
  }
}

void TSVGPolyline::PublishProperties(TPropertyBuilder<TSVGPolyline>& B) {
  B.String("Polygon", &TSVGPolyline::GetPolygon, &TSVGPolyline::SetPolygon, std::string());
}

void TSVGPolyline::SetPoints(const TPolygon& Value) {
  FPoints = Value;
  Changed(this);
}

std::string TSVGPolyline::GetPolygon() const { return FormatPoints(FPoints, suNone, FormatStr()); }

void TSVGPolyline::SetPolygon(const std::string& Value) { SetPoints(ParsePoints(Value)); }

TRectF TSVGPolyline::GetBoundsRect() {
  if (FPoints.empty()) return TRectF();
  TRectF r(FPoints[0], FPoints[0]);
  for (const TPointF& p : FPoints) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

void TSVGPolyline::Clear() {
  TUpdateGuard update(this);
  TSVGShape::Clear();
  FPoints.clear();
}

void TSVGPolyline::AssignProperties(const TPersistent* Source) {
  TSVGShape::AssignProperties(Source);
  if (auto* src = dynamic_cast<const TSVGPolyline*>(Source)) FPoints = src->FPoints;
}

void TSVGPolyline::ReadAttributes(const IXMLNode& Node) {
  TSVGShape::ReadAttributes(Node);
  FPoints = ReadPointsAttribute(Node, "points");
}

void TSVGPolyline::WriteAttributes(IXMLNode& Node) {
  TSVGShape::WriteAttributes(Node);
  WriteAttribute(Node, "points", GetPolygon(), FPoints.empty(), true);
}

}  // namespace ov
