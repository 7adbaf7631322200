#pragma once
// Paint servers: gradients with their stops, and patterns. Their geometry and the paint they
// produce (GetGradient, GetPattern) come with the drawing code; here they are tree elements
// that read, keep and write their attributes.

#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brushes.h"
#include "svg/document/SVGStructure.h"

namespace ov {

class TSVGCustomGradient : public TSVGGraphicElement {
  OV_CLASS(TSVGCustomGradient, TSVGGraphicElement)

 public:
  explicit TSVGCustomGradient(TSVGDocument* aOwner) : TSVGGraphicElement(aOwner) {}
  // Referenced, never drawn where it stands.
  bool CanRender() override { return false; }
  // The platform gradient for an element with the drawing matrix aMatrix and local bounds
  // aRect; nil while gradients are not drawn.
  virtual std::unique_ptr<TGradient> GetGradient(const TMatrix& aMatrix, const TRectF& aRect);

 protected:
  int CreateChild(const IXMLNode& Node) override;
};

class TSVGLinearGradient : public TSVGCustomGradient {
  OV_CLASS(TSVGLinearGradient, TSVGCustomGradient)

 public:
  explicit TSVGLinearGradient(TSVGDocument* aOwner) : TSVGCustomGradient(aOwner) {}
  static TSVGElementType SVGType() { return etLinearGradient; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes + etGradientStop; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
};

class TSVGRadialGradient : public TSVGCustomGradient {
  OV_CLASS(TSVGRadialGradient, TSVGCustomGradient)

 public:
  explicit TSVGRadialGradient(TSVGDocument* aOwner) : TSVGCustomGradient(aOwner) {}
  static TSVGElementType SVGType() { return etRadialGradient; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes + etGradientStop; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
};

class TSVGGradientStop : public TSVGGraphicElement {
  OV_CLASS(TSVGGradientStop, TSVGGraphicElement)

 public:
  explicit TSVGGradientStop(TSVGDocument* aOwner) : TSVGGraphicElement(aOwner) {}
  static TSVGElementType SVGType() { return etGradientStop; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
};

class TSVGPattern : public TSVGCustomViewBox {
  OV_CLASS(TSVGPattern, TSVGCustomViewBox)

 public:
  explicit TSVGPattern(TSVGDocument* aOwner) : TSVGCustomViewBox(aOwner) {}
  static TSVGElementType SVGType() { return etPattern; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGContainerTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
  bool CanRender() override { return false; }
  // A new tile bitmap for Element; nil while patterns are not drawn.
  virtual std::unique_ptr<TBitmap> GetPattern(TSVGGraphicElement* Element, const TMatrix& aMatrix,
                                              const TRectF& aRect);
};

}  // namespace ov
