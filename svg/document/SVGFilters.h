#pragma once
// Filter effects: the filter element, its primitives (fe*), their transfer functions, merge
// nodes and light sources, and the engine that runs a filter over an element's drawing.
//
// Every element here is reached only through the filter property and is never drawn in the
// tree walk. Their attributes stay in the element's bag (read as given, written back as read);
// the engine reads them from there when it runs. Work is done on a float image aligned with the
// filtered element's user space, scaled by the scale factors of its drawing matrix, so lengths
// of the primitives map through those factors; the result is drawn back under the remaining
// transform.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "svg/document/SVGFilterFunctions.h"
#include "svg/document/SVGStructure.h"

namespace ov {

struct TFilterImage;

// The pixel budget of one filter image: at most this many pixels a side and in all. A larger
// region is worked on at a lower resolution, so hostile input cannot claim unbounded memory.
inline constexpr int SVGMaxFilterSide = 4096;
inline constexpr long long SVGMaxFilterPixels = 4LL * 1024 * 1024;
// And at most this many pixel steps for the whole filter: the pixels times the primitives'
// weights (1 each, a merge node each, a convolution's kernel cells, turbulence's octaves), so
// a long or costly chain is worked on at a lower resolution instead of running for minutes.
inline constexpr long long SVGMaxFilterWork = 64LL * 1024 * 1024;

// The filter element. Its region (x, y, width, height, default -10 %, -10 %, 120 %, 120 %) is
// in filterUnits (default objectBoundingBox), primitive lengths in primitiveUnits (default
// userSpaceOnUse); xlink:href names a filter whose attributes and primitives it takes where it
// gives none of its own.
class TSVGFilter : public TSVGCustomGroup {
  OV_CLASS(TSVGFilter, TSVGCustomGroup)

 public:
  explicit TSVGFilter(TSVGDocument* aOwner) : TSVGCustomGroup(aOwner) {}
  std::string SVGTypeName() const override { return "filter"; }
  bool CanRender() override { return false; }

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
};

// A filter primitive or one of its parts (feFuncX, feMergeNode, light sources): one class per
// tag, since the binary form finds an element by its class name.
class TSVGFilterPrimitive : public TSVGCustomGroup {
  OV_CLASS(TSVGFilterPrimitive, TSVGCustomGroup)

 public:
  explicit TSVGFilterPrimitive(TSVGDocument* aOwner) : TSVGCustomGroup(aOwner) {}
  bool CanRender() override { return false; }
  // The attribute as read ("" when missing) and whether it was given.
  std::string Attr(const std::string& Name) const;
  bool HasAttr(const std::string& Name) const;
};

#define OV_FILTER_ELEMENT(Class, Tag)                                         \
  class Class : public TSVGFilterPrimitive {                                  \
    OV_CLASS(Class, TSVGFilterPrimitive)                                      \
                                                                              \
   public:                                                                    \
    explicit Class(TSVGDocument* aOwner) : TSVGFilterPrimitive(aOwner) {}     \
    std::string SVGTypeName() const override { return Tag; }                  \
  };

OV_FILTER_ELEMENT(TSVGFEBlend, "feBlend")
OV_FILTER_ELEMENT(TSVGFEColorMatrix, "feColorMatrix")
OV_FILTER_ELEMENT(TSVGFEComponentTransfer, "feComponentTransfer")
OV_FILTER_ELEMENT(TSVGFEFuncR, "feFuncR")
OV_FILTER_ELEMENT(TSVGFEFuncG, "feFuncG")
OV_FILTER_ELEMENT(TSVGFEFuncB, "feFuncB")
OV_FILTER_ELEMENT(TSVGFEFuncA, "feFuncA")
OV_FILTER_ELEMENT(TSVGFEComposite, "feComposite")
OV_FILTER_ELEMENT(TSVGFEConvolveMatrix, "feConvolveMatrix")
OV_FILTER_ELEMENT(TSVGFEDiffuseLighting, "feDiffuseLighting")
OV_FILTER_ELEMENT(TSVGFEDisplacementMap, "feDisplacementMap")
OV_FILTER_ELEMENT(TSVGFEFlood, "feFlood")
OV_FILTER_ELEMENT(TSVGFEGaussianBlur, "feGaussianBlur")
OV_FILTER_ELEMENT(TSVGFEMerge, "feMerge")
OV_FILTER_ELEMENT(TSVGFEMergeNode, "feMergeNode")
OV_FILTER_ELEMENT(TSVGFEMorphology, "feMorphology")
OV_FILTER_ELEMENT(TSVGFEOffset, "feOffset")
OV_FILTER_ELEMENT(TSVGFESpecularLighting, "feSpecularLighting")
OV_FILTER_ELEMENT(TSVGFETile, "feTile")
OV_FILTER_ELEMENT(TSVGFETurbulence, "feTurbulence")
OV_FILTER_ELEMENT(TSVGFEDistantLight, "feDistantLight")
OV_FILTER_ELEMENT(TSVGFEPointLight, "fePointLight")
OV_FILTER_ELEMENT(TSVGFESpotLight, "feSpotLight")
OV_FILTER_ELEMENT(TSVGFEDropShadow, "feDropShadow")

#undef OV_FILTER_ELEMENT

class TSVGImage;

// feImage keeps the picture an external reference names, loaded once by the image element's
// rules (the reference must name a file it may read), owned by a document of its own so that
// placing it while drawing tells the real document of no change.
class TSVGFEImage : public TSVGFilterPrimitive {
  OV_CLASS(TSVGFEImage, TSVGFilterPrimitive)

 public:
  explicit TSVGFEImage(TSVGDocument* aOwner);
  ~TSVGFEImage() override;
  std::string SVGTypeName() const override { return "feImage"; }
  // The picture element for Reference, linked from Document's folder under its options; nil
  // when nothing could be loaded.
  TSVGImage* Picture(const std::string& Reference, const TSVGDocument& Document);

 private:
  std::unique_ptr<TSVGDocument> FScratch;
  std::unique_ptr<TSVGImage> FPicture;
  std::string FKey;
};

// Registers the classes above by tag (part of RegisterDocumentElementClasses).
void RegisterFilterElements();

// What the engine needs from the drawing code: the element's content drawn (without its
// filter, clip, mask and opacity) onto a canvas under a drawing matrix, and an element drawn
// the way `use` draws it (feImage's reference).
using TSVGFilterDrawContent = std::function<void(TCanvas& Canvas, const TMatrix& M)>;
using TSVGFilterDrawElement = std::function<void(TSVGGraphicElement& Element, TCanvas& Canvas, const TMatrix& M)>;

// Runs the items of a filter property (filter elements, already resolved, and CSS filter
// functions) in turn over Element and draws the result onto Canvas: each takes the previous
// one's result as its source graphic. M is the element's drawing matrix (its user space into
// the canvas's space, under the canvas's own matrix); Box is the element's bounding box in user
// space (empty when it has none). Draws nothing when a filter element gives nothing (no
// primitives, an empty region, bounding-box units on an element without a box), and the
// content unfiltered when a filter shows the element itself through feImage.
void SVGApplyFilters(const std::vector<TSVGFilterItem>& Items, TSVGGraphicElement& Element, TCanvas& Canvas,
                     const TMatrix& M, const TRectF& Box, const TSVGFilterDrawContent& DrawContent,
                     const TSVGFilterDrawElement& DrawElement);

// The colour conversions of color-interpolation-filters, on one channel in [0, 1].
float SRGBToLinear(float C);
float LinearToSRGB(float C);

// Gaussian blur with deviations in pixels (exact kernel below 2, three box blurs above), exposed
// for the tests.
// AlphaOnly blurs the alpha channel alone (an image whose colour channels are all zero).
void GaussianBlur(TFilterImage& Image, float SigmaX, float SigmaY, bool AlphaOnly = false);

}  // namespace ov
