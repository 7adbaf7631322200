// A program that links the libraries and names none of their classes: whatever it creates by
// name must have been registered by the libraries' initialisers alone.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Streaming.h"
#include "platform/graphics/Backend.h"
#include "svg/document/SVGDocument.h"

namespace ov {
namespace {

TEST(LibraryInitialisers, RegisterEveryClassCreatedByName) {
  // One class of each registering library: document, shapes, text (element registry) and the
  // control tree (streaming registry).
  for (const char* name : {"TSVGGroup", "TSVGCircle", "TSVGPolygon", "TSVGText", "TSVGTextPath"})
    EXPECT_TRUE(GetSVGElementClass(name)) << name;
  for (const char* name : {"TRectangle", "TLayout", "TFloatAnimation", "TForm"})
    EXPECT_NE(GetClass(name), nullptr) << name;
}

TEST(LibraryInitialisers, LoadedShapesAndTextAreTheirOwnClasses) {
  TSVGDocument doc;
  doc.LoadFromText(R"(<svg xmlns="http://www.w3.org/2000/svg"><circle id="c" r="2"/><text id="t">a</text></svg>)");
  ASSERT_NE(doc.FindElement("c"), nullptr);
  ASSERT_NE(doc.FindElement("t"), nullptr);
  EXPECT_EQ(doc.FindElement("c")->ClassName(), "TSVGCircle");
  EXPECT_EQ(doc.FindElement("t")->ClassName(), "TSVGText");
}

TEST(LibraryInitialisers, InstallTheGraphicsBackend) {
  EXPECT_NO_THROW(GraphicsBackend());
  EXPECT_FALSE(GraphicsBackend().FontFamilies().empty());
}

}  // namespace
}  // namespace ov
