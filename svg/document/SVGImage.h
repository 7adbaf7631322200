#pragma once
// The image element: a viewport that shows an external or embedded (data: URI) picture. The
// picture itself is loaded and drawn with the drawing code; here the element reads, keeps and
// writes its attributes.

#include "svg/document/SVGStructure.h"

namespace ov {

class TSVGImage : public TSVGCustomViewBox {
  OV_CLASS(TSVGImage, TSVGCustomViewBox)

 public:
  explicit TSVGImage(TSVGDocument* aOwner) : TSVGCustomViewBox(aOwner) {}
  static TSVGElementType SVGType() { return etImage; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }

 protected:
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override {
    return IsXYWH(Name) || TSVGCustomViewBox::IsOwnAttribute(Name);
  }
};

}  // namespace ov
