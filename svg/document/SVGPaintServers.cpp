#include "svg/document/SVGPaintServers.h"

#include "svg/document/SVGDocument.h"

namespace ov {

std::unique_ptr<TGradient> TSVGCustomGradient::GetGradient(const TMatrix& aMatrix, const TRectF& aRect) {
  (void)aMatrix;
  (void)aRect;
  return nullptr;
}

int TSVGCustomGradient::CreateChild(const IXMLNode& Node) {
  if (Node.GetNodeType() == ntElement && ElementTypeFromName(Node.GetLocalName()) == etGradientStop) {
    std::unique_ptr<TSVGElement> stop(new TSVGGradientStop(ChildOwner()));
    const int index = AddChild(stop.get());
    stop.release();
    return index;
  }
  return CreateChildBase(Node);
}

std::unique_ptr<TBitmap> TSVGPattern::GetPattern(TSVGGraphicElement* Element, const TMatrix& aMatrix,
                                                 const TRectF& aRect) {
  (void)Element;
  (void)aMatrix;
  (void)aRect;
  return nullptr;
}

}  // namespace ov
