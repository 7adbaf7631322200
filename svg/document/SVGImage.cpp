#include "svg/document/SVGImage.h"

namespace ov {

void TSVGImage::WriteAttributes(IXMLNode& Node) {
  TSVGCustomViewBox::WriteAttributes(Node);
  WriteXYWH(Node);
}

}  // namespace ov
