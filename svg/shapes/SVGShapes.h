#pragma once
// The six basic shapes: circle, ellipse, line, rect, polyline and polygon. Each reads and writes
// its geometry attributes into the drawable element's lengths (or its own point list).
//
// The classes register themselves in the element class registry when this module initialises
// (a static registrar in SVGShapes.cpp); programs link the module through the ov_svg target,
// which keeps the registrar in the link. RegisterShapeElements() does the same on demand.

#include "svg/document/SVGGraphicElement.h"

namespace ov {

void RegisterShapeElements();

// The shapes accept only descriptive children.
class TSVGShape : public TSVGGraphicElement {
  OV_CLASS(TSVGShape, TSVGGraphicElement)

 public:
  explicit TSVGShape(TSVGDocument* aOwner) : TSVGGraphicElement(aOwner) {}
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }

 protected:
  // Clears the four lengths and reads them from the given attribute names.
  void ReadGeometry(const IXMLNode& Node, const char* XName, const char* YName, const char* WName,
                    const char* HName);
  void WriteGeometry(IXMLNode& Node, const char* XName, const char* YName, const char* WName, const char* HName);
};

class TSVGCircle : public TSVGShape {
  OV_CLASS(TSVGCircle, TSVGShape)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGCircle>& B);
  explicit TSVGCircle(TSVGDocument* aOwner) : TSVGShape(aOwner) {}
  static TSVGElementType SVGType() { return etCircle; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  using TSVGShape::GetBoundsRect;
  TRectF GetBoundsRect() override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override { return Name == "cx" || Name == "cy" || Name == "r"; }
};

class TSVGEllipse : public TSVGShape {
  OV_CLASS(TSVGEllipse, TSVGShape)

 public:
  explicit TSVGEllipse(TSVGDocument* aOwner) : TSVGShape(aOwner) {}
  static TSVGElementType SVGType() { return etEllipse; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  using TSVGShape::GetBoundsRect;
  TRectF GetBoundsRect() override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override { return Name == "cx" || Name == "cy" || Name == "rx" || Name == "ry"; }
};

class TSVGLine : public TSVGShape {
  OV_CLASS(TSVGLine, TSVGShape)

 public:
  explicit TSVGLine(TSVGDocument* aOwner) : TSVGShape(aOwner) {}
  static TSVGElementType SVGType() { return etLine; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  using TSVGShape::GetBoundsRect;
  TRectF GetBoundsRect() override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override { return Name == "x1" || Name == "y1" || Name == "x2" || Name == "y2"; }
};

class TSVGRectangle : public TSVGShape {
  OV_CLASS(TSVGRectangle, TSVGShape)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGRectangle>& B);
  explicit TSVGRectangle(TSVGDocument* aOwner);
  static TSVGElementType SVGType() { return etRectangle; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  TSVGLength* GetRX() const { return FRX.get(); }
  TSVGLength* GetRY() const { return FRY.get(); }
  using TSVGShape::GetBoundsRect;
  TRectF GetBoundsRect() override;
  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override { return IsXYWH(Name) || Name == "rx" || Name == "ry"; }

  std::unique_ptr<TSVGLength> FRX, FRY;
};

class TSVGPolyline : public TSVGShape {
  OV_CLASS(TSVGPolyline, TSVGShape)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGPolyline>& B);
  explicit TSVGPolyline(TSVGDocument* aOwner) : TSVGShape(aOwner) {}
  static TSVGElementType SVGType() { return etPolyline; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  const TPolygon& GetPoints() const { return FPoints; }
  void SetPoints(const TPolygon& Value);
  std::string GetPolygon() const;
  void SetPolygon(const std::string& Value);
  using TSVGShape::GetBoundsRect;
  TRectF GetBoundsRect() override;
  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override { return Name == "points"; }

  TPolygon FPoints;
};

class TSVGPolygon : public TSVGPolyline {
  OV_CLASS(TSVGPolygon, TSVGPolyline)

 public:
  explicit TSVGPolygon(TSVGDocument* aOwner) : TSVGPolyline(aOwner) {}
  static TSVGElementType SVGType() { return etPolygon; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
};

}  // namespace ov
