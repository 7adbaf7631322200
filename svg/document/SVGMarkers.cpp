#include "svg/document/SVGMarkers.h"

#include "svg/document/SVGDocument.h"

namespace ov {

TOvPathData* TSVGClipPath::GetClipPath(TCanvas* Canvas) {
  (void)Canvas;
  return nullptr;
}

int TSVGClipPath::CreateChild(const IXMLNode& Node) {
  const TSVGElementType t =
      Node.GetNodeType() == ntElement ? ElementTypeFromName(Node.GetLocalName()) : etNone;
  if (t >= etUse && t <= etText) {
    if (const TSVGElementClassEntry& entry = SVGElementClasses(t)) {
      std::unique_ptr<TSVGElement> child(entry.Create(ChildOwner()));
      const int index = AddChild(child.get());
      child.release();
      return index;
    }
    return -1;
  }
  return CreateChildBase(Node);
}

}  // namespace ov
