#include <gtest/gtest.h>

#include "svg/document/SVGDocument.h"
#include "svg/shapes/SVGShapes.h"
#include "svg/text/SVGText.h"

namespace ov {
namespace {

TEST(SVGDocumentSmoke, LoadsAndSaves) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg xmlns="http://www.w3.org/2000/svg"><g id="g1" fill="red"><rect id="r" width="10" height="5"/></g></svg>)svg");
  ASSERT_EQ(doc.GetCount(), 1);
  auto* g = doc.GetItem(0);
  EXPECT_EQ(g->GetID(), "g1");
  ASSERT_EQ(g->GetCount(), 1);
  EXPECT_TRUE(g->GetItem(0)->Is<TSVGRectangle>());
  std::cout << doc.SaveToText() << std::endl;
}

}  // namespace
}  // namespace ov
