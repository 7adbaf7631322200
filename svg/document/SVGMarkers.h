#pragma once
// Markers and clip paths: referenced by drawable elements, never drawn where they stand. Their
// geometry comes with the drawing code; here they read, keep and write their attributes.

#include "svg/document/SVGStructure.h"

namespace ov {

class TCanvas;

class TSVGMarker : public TSVGCustomViewBox {
  OV_CLASS(TSVGMarker, TSVGCustomViewBox)

 public:
  explicit TSVGMarker(TSVGDocument* aOwner) : TSVGCustomViewBox(aOwner) {}
  static TSVGElementType SVGType() { return etMarker; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGContainerTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
  bool CanRender() override { return false; }
};

class TSVGClipPath : public TSVGGraphicElement {
  OV_CLASS(TSVGClipPath, TSVGGraphicElement)

 public:
  explicit TSVGClipPath(TSVGDocument* aOwner) : TSVGGraphicElement(aOwner) {}
  static TSVGElementType SVGType() { return etClipPath; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGShapeTypes + SVGDescriptiveTypes + etUse + etText; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
  bool CanRender() override { return false; }
  // The clip geometry; nil while clip paths are not resolved.
  virtual TOvPathData* GetClipPath(TCanvas* Canvas);

 protected:
  // Only shapes, paths, text and use make children; the rest goes to the base step.
  int CreateChild(const IXMLNode& Node) override;
};

}  // namespace ov
