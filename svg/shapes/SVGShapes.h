#pragma once
// The six basic shapes: circle, ellipse, line, rect, polyline and polygon. Each reads and writes
// its geometry attributes into the drawable element's four lengths (or its own point list),
// turns them into the cached shape path that painting and hit-testing work from, and reports
// its bounds; line, polyline and polygon also hand their vertices to the marker step.
//
// RegisterShapeElements() puts the classes into the element class registry; it is this
// library's initialiser (INIT in its CMakeLists.txt), so every program that links the library
// calls it before main. Calling it again does nothing.

#include <string>

#include "svg/document/SVGGraphicElement.h"

namespace ov {

void RegisterShapeElements();

// The shapes accept only descriptive children and share the shape-cache plumbing.
class TSVGShape : public TSVGGraphicElement {
  OV_CLASS(TSVGShape, TSVGGraphicElement)

 public:
  explicit TSVGShape(TSVGDocument* aOwner) : TSVGGraphicElement(aOwner) {}
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }

  // Appends the element's geometry in user space to Path (the cached shape's rule; also what
  // a conversion into a path control uses).
  virtual void AddShapeGeometry(TOvPathData& Path) { (void)Path; }
  // The cached shape, rebuilt from the geometry while the element is marked changed (the
  // inherited step then clears the mark).
  TOvPathData* GetShape() override;

 protected:
  // Clears the four lengths and reads them from the given attribute names (nullptr: skipped).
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

  TSVGLength* GetCenterX() const { return FX.get(); }
  TSVGLength* GetCenterY() const { return FY.get(); }
  TSVGLength* GetRadius() const { return FWidth.get(); }
  void SetCenterX(const TSVGLength* Value) { FX->Assign(Value); }
  void SetCenterY(const TSVGLength* Value) { FY->Assign(Value); }
  // The radius is both the Width and the Height length.
  void SetRadius(const TSVGLength* Value);
  void SetWidth(float Value) override;
  void SetHeight(float Value) override { SetWidth(Value); }

  using TSVGShape::GetBoundsRect;
  TRectF GetBoundsRect() override;
  void AddShapeGeometry(TOvPathData& Path) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) override;
  bool IsOwnAttribute(std::string_view Name) const override { return Name == "cx" || Name == "cy" || Name == "r"; }
};

class TSVGEllipse : public TSVGShape {
  OV_CLASS(TSVGEllipse, TSVGShape)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGEllipse>& B);
  explicit TSVGEllipse(TSVGDocument* aOwner) : TSVGShape(aOwner) {}
  static TSVGElementType SVGType() { return etEllipse; }
  TSVGElementType GetSVGType() const override { return SVGType(); }

  TSVGLength* GetCenterX() const { return FX.get(); }
  TSVGLength* GetCenterY() const { return FY.get(); }
  TSVGLength* GetRadiusX() const { return FWidth.get(); }
  TSVGLength* GetRadiusY() const { return FHeight.get(); }
  void SetCenterX(const TSVGLength* Value) { FX->Assign(Value); }
  void SetCenterY(const TSVGLength* Value) { FY->Assign(Value); }
  void SetRadiusX(const TSVGLength* Value) { FWidth->Assign(Value); }
  void SetRadiusY(const TSVGLength* Value) { FHeight->Assign(Value); }

  using TSVGShape::GetBoundsRect;
  TRectF GetBoundsRect() override;
  void AddShapeGeometry(TOvPathData& Path) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) override;
  bool IsOwnAttribute(std::string_view Name) const override {
    return Name == "cx" || Name == "cy" || Name == "rx" || Name == "ry";
  }
};

class TSVGLine : public TSVGShape {
  OV_CLASS(TSVGLine, TSVGShape)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGLine>& B);
  explicit TSVGLine(TSVGDocument* aOwner) : TSVGShape(aOwner) {}
  static TSVGElementType SVGType() { return etLine; }
  TSVGElementType GetSVGType() const override { return SVGType(); }

  TSVGLength* GetStartX() const { return FX.get(); }
  TSVGLength* GetStartY() const { return FY.get(); }
  TSVGLength* GetEndX() const { return FWidth.get(); }
  TSVGLength* GetEndY() const { return FHeight.get(); }
  void SetStartX(const TSVGLength* Value) { FX->Assign(Value); }
  void SetStartY(const TSVGLength* Value) { FY->Assign(Value); }
  void SetEndX(const TSVGLength* Value) { FWidth->Assign(Value); }
  void SetEndY(const TSVGLength* Value) { FHeight->Assign(Value); }
  // The extents |x2 - x1| and |y2 - y1|; setting one moves the end point.
  float GetWidth() const override;
  float GetHeight() const override;
  void SetWidth(float Value) override;
  void SetHeight(float Value) override;
  TPointF GetStartPoint() const { return TPointF(FX->GetValue(), FY->GetValue()); }
  TPointF GetEndPoint() const { return TPointF(FWidth->GetValue(), FHeight->GetValue()); }

  using TSVGShape::GetBoundsRect;
  TRectF GetBoundsRect() override;
  TRectF GetPaintBox() override;
  void AddShapeGeometry(TOvPathData& Path) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) override;
  TSVGGraphicElement* HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options, const TRectF& aRect,
                                  const TPointF& Pt) override;
  bool IsOwnAttribute(std::string_view Name) const override {
    return Name == "x1" || Name == "y1" || Name == "x2" || Name == "y2";
  }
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
  // Assign the radius, then keep it within 0 and half the width (height).
  void SetRX(const TSVGLength* Value);
  void SetRY(const TSVGLength* Value);

  using TSVGShape::GetBoundsRect;
  TRectF GetBoundsRect() override;
  void AddShapeGeometry(TOvPathData& Path) override;
  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) override;
  bool IsOwnAttribute(std::string_view Name) const override { return IsXYWH(Name) || Name == "rx" || Name == "ry"; }
  // Negative radii become 0, radii beyond half the side become half the side.
  void LimitRadii();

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
  // The points as attribute text; setting it parses (a bad number raises EConversionError).
  std::string GetPolygon() const;
  void SetPolygon(const std::string& Value);

  using TSVGShape::GetBoundsRect;
  TRectF GetBoundsRect() override;
  void AddShapeGeometry(TOvPathData& Path) override;
  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) override;
  TSVGGraphicElement* HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options, const TRectF& aRect,
                                  const TPointF& Pt) override;
  bool IsOwnAttribute(std::string_view Name) const override { return Name == "points"; }
  std::vector<TPathPoint> MarkerVertices() const;

  TPolygon FPoints;
};

class TSVGPolygon : public TSVGPolyline {
  OV_CLASS(TSVGPolygon, TSVGPolyline)

 public:
  explicit TSVGPolygon(TSVGDocument* aOwner) : TSVGPolyline(aOwner) {}
  static TSVGElementType SVGType() { return etPolygon; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  void AddShapeGeometry(TOvPathData& Path) override;
};

}  // namespace ov
