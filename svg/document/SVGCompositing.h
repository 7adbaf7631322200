#pragma once
// Compositing beyond the library's default drawing, all in one guard around an element's
// drawing (TSVGCompositeScope): the filter property (soFilters), group opacity in one layer
// (soCompositeGroupOpacity), the clip-path property (soApplyClipPaths) and the mask property
// with its mask element (soMasks). A filter comes first: its result is what the clip path,
// the mask and the opacity then apply to.
// The content goes into a layer; a clip path's shapes and a mask's content are drawn into a
// second layer that then scales the first (TCanvas::EndMaskLayer); the first is composited with
// the element's blend mode and opacity.

#include <vector>

#include "svg/document/SVGFilterFunctions.h"
#include "svg/document/SVGStructure.h"

namespace ov {

class TSVGClipPath;

// The mask element: a container reached only through the mask property. Its region (x, y,
// width, height, default -10 %, -10 %, 120 %, 120 %) is in maskUnits (default
// objectBoundingBox), its content in maskContentUnits (default userSpaceOnUse). Both unit
// attributes stay in the element's bag, which writes them back as read.
class TSVGMask : public TSVGCustomGroup {
  OV_CLASS(TSVGMask, TSVGCustomGroup)

 public:
  explicit TSVGMask(TSVGDocument* aOwner) : TSVGCustomGroup(aOwner) {}
  std::string SVGTypeName() const override { return "mask"; }
  bool CanRender() override { return false; }
  TSVGCoordinateSystemUnit GetMaskUnits() const;
  TSVGCoordinateSystemUnit GetMaskContentUnits() const;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
};

// Whether this thread is drawing a clip path's content: shapes are then filled in one opaque
// colour by their clip-rule, without stroke, markers, opacity or masks.
bool SVGDrawingClipContent();

// What an element's drawing composites, decided when the scope opens. A clip path or mask that
// gives nothing (bounding-box units on an element without a box) hides the element; a
// reference back to a clip path or mask being drawn is ignored.
class TSVGCompositeScope {
 public:
  TSVGCompositeScope(TSVGGraphicElement& Element, TCanvas* Canvas, const TMatrix& M, const TRectF& aRect);
  // Composites what was drawn since the scope opened; an error while drawing the clip or mask
  // content is dropped (the layers are closed either way).
  ~TSVGCompositeScope();
  TSVGCompositeScope(const TSVGCompositeScope&) = delete;
  TSVGCompositeScope& operator=(const TSVGCompositeScope&) = delete;
  // Whether the scope has drawn the element already (its filter's result, or nothing for a
  // filter in error): the caller then draws nothing more.
  bool Replaced() const { return FReplaced; }

 private:
  void ApplyFilter();

  TSVGGraphicElement& FElement;
  TCanvas* FCanvas;
  TMatrix FMatrix;
  TRectF FRect;
  TSVGClipPath* FClip = nullptr;
  TSVGMask* FMask = nullptr;
  // The filter property's items with their filter elements resolved; empty when none runs.
  std::vector<TSVGFilterItem> FFilters;
  bool FReplaced = false;
  int FLayerCount = 0;
  bool FLayer = false;
  bool FOpacityInLayer = false;
};

}  // namespace ov
