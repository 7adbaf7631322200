// A program that links the libraries and names none of their classes: whatever it creates by
// name must have been registered by the libraries' initialisers alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "instruments/InstrumentClasses.h"
#include "platform/core/Resources.h"
#include "platform/core/Streaming.h"
#include "platform/graphics/Backend.h"
#include "svg/document/SVGDocument.h"

namespace ov {
namespace {

std::vector<std::string> CommaList(const std::string& Text) {
  std::vector<std::string> Out;
  for (size_t Start = 0; Start <= Text.size();) {
    const size_t End = std::min(Text.find(',', Start), Text.size());
    if (End > Start) Out.push_back(Text.substr(Start, End - Start));
    Start = End + 1;
  }
  return Out;
}

TEST(LibraryInitialisers, RegisterEveryClassCreatedByName) {
  // One class of each registering library: document, shapes, text (element registry) and the
  // control tree (streaming registry).
  for (const char* name : {"TSVGGroup", "TSVGCircle", "TSVGPolygon", "TSVGText", "TSVGTextPath"})
    EXPECT_TRUE(GetSVGElementClass(name)) << name;
  for (const char* name : {"TRectangle", "TLayout", "TFloatAnimation", "TForm"})
    EXPECT_NE(GetClass(name), nullptr) << name;
}

// Every family the instruments library links registers its classes and templates; the names
// are those the family libraries declare in the build.
TEST(LibraryInitialisers, RegisterEveryInstrumentFamilyLinked) {
  const std::vector<std::string> Classes = CommaList(OV_INSTRUMENT_CLASSES);
  const std::vector<std::string> Templates = CommaList(OV_INSTRUMENT_TEMPLATES);
  ASSERT_FALSE(Classes.empty());
  ASSERT_FALSE(Templates.empty());
  std::set<std::string> Registered;
  for (TClass C : InstrumentClasses()) Registered.insert(C->ClassName());
  EXPECT_EQ(Registered, std::set<std::string>(Classes.begin(), Classes.end()));
  for (const std::string& Name : Classes) EXPECT_NE(GetClass(Name), nullptr) << Name;
  const unsigned char* Data = nullptr;
  size_t Size = 0;
  for (const std::string& Name : Templates) EXPECT_TRUE(FindResource(Name, Data, Size) && Size > 0) << Name;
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
