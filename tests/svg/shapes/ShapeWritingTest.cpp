// Basic shapes written back: which attributes appear, in which form, and that text and binary
// round trips keep the geometry.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/core/Streams.h"
#include "platform/xml/XmlDom.h"
#include "svg/document/SVGDocument.h"
#include "svg/shapes/SVGShapes.h"

namespace ov {
namespace {

// Loads small SVG documents, writes them back as text or through the binary stream, or clones
// their elements, and compares the results with expected attributes and geometry. The text tests
// parse the saved output again as plain XML, so they judge the written attributes themselves and
// not what the SVG reader makes of them. Sources start with this root tag and close it themselves;
// its 200 by 100 view box is what percentages resolve against.
const std::string kOpen = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">)";

// The attributes of the element with the given id in SVG text, geometry names only.
std::map<std::string, std::string> AttributesOf(const std::string& Text, const std::string& Id) {
  // A name missing from this list is dropped from the result, so a geometry attribute under test
  // must be listed here before its presence or absence can be noticed.
  static const char* const kGeometry[] = {"x", "y", "width", "height", "rx", "ry", "cx", "cy",
                                          "r", "x1", "y1", "x2", "y2", "points"};
  std::map<std::string, std::string> out;
  IXMLDocument xml = LoadXMLData(Text);
  // Only direct children of the root are searched, so a shape inside a group would not be found.
  // An id without a match gives an empty map, the same as an element with no geometry attributes.
  const IXMLNodeList children = xml.GetDocumentElement().GetChildNodes();
  for (int i = 0; i < children.GetCount(); ++i) {
    const IXMLNode node = children[i];
    if (node.GetNodeType() != ntElement || node.GetAttribute("id") != Id) continue;
    for (const char* name : kGeometry)
      if (node.HasAttribute(name)) out[name] = node.GetAttribute(name);
  }
  return out;
}

using TAttrs = std::map<std::string, std::string>;

TEST(SVGShapesWriting, AttributesComeBackInTheirOwnUnits) {
  TSVGDocument doc;
  doc.LoadFromText(kOpen + R"(
    <rect id="r" x="1cm" y="5" width="50%" height="20" rx="3"/>
    <circle id="c" cx="50%" cy="25" r="2mm"/>
    <ellipse id="e" cx="10" cy="20" rx="10%" ry="5"/>
    <line id="l" x1="1" y1="2" x2="3.5" y2="4"/>
    <polyline id="pl" points="0,0 10.25,0 10,-10"/>
    <polygon id="pg" points="1 2 3 4 5"/></svg>)");
  // Percentages read as fractions of the viewport and written on the 0 to 100 scale.
  auto* circle = dynamic_cast<TSVGCircle*>(doc.FindElement("c"));
  // Stops the test here on a missing or differently typed element, before the pointer is used.
  ASSERT_NE(circle, nullptr);
  // 50% of the view box width of 200 is 100.
  EXPECT_FLOAT_EQ(circle->GetX(), 100);
  const std::string text = doc.SaveToText();
  // The maps must match exactly, so an extra attribute fails as surely as a missing one. The
  // source gives only rx, and ry comes back with the same 3.
  EXPECT_EQ(AttributesOf(text, "r"),
            (TAttrs{{"x", "1cm"}, {"y", "5"}, {"width", "50%"}, {"height", "20"}, {"rx", "3"}, {"ry", "3"}}));
  EXPECT_EQ(AttributesOf(text, "c"), (TAttrs{{"cx", "50%"}, {"cy", "25"}, {"r", "2mm"}}));
  EXPECT_EQ(AttributesOf(text, "e"), (TAttrs{{"cx", "10"}, {"cy", "20"}, {"rx", "10%"}, {"ry", "5"}}));
  EXPECT_EQ(AttributesOf(text, "l"), (TAttrs{{"x1", "1"}, {"y1", "2"}, {"x2", "3.5"}, {"y2", "4"}}));
  EXPECT_EQ(AttributesOf(text, "pl"), (TAttrs{{"points", "0,0 10.25,0 10,-10"}}));
  // Five numbers make two pairs; the 5 left over is dropped. Pairs are written with a comma inside
  // and a space between.
  EXPECT_EQ(AttributesOf(text, "pg"), (TAttrs{{"points", "1,2 3,4"}}));

  // Reading what was written gives the same text again.
  TSVGDocument again;
  again.LoadFromText(text);
  // The comparison is with the first output and not with the source, whose radii and point
  // separators were written differently.
  EXPECT_EQ(again.SaveToText(), text);
}

TEST(SVGShapesWriting, ZeroLengthsFollowTheExportMode) {
  const std::string source = kOpen + R"(<circle id="c" r="5"/><rect id="r" width="4" height="4"/>
      <line id="l" x2="7"/><polyline id="p"/></svg>)";
  struct Case {
    bool Compact;
    TAttrs Circle, Rect, Line, Poly;
  } cases[] = {
      {true, {{"r", "5"}}, {{"width", "4"}, {"height", "4"}}, {{"x2", "7"}}, {}},
      // Lines never write zero coordinates; an empty point list is never written.
      {false,
       {{"cx", "0"}, {"cy", "0"}, {"r", "5"}},
       {{"x", "0"}, {"y", "0"}, {"width", "4"}, {"height", "4"}, {"rx", "0"}, {"ry", "0"}},
       {{"x2", "7"}},
       {}},
  };
  for (const Case& c : cases) {
    TSVGDocument doc;
    doc.LoadFromText(source);
    // The options are changed in a copy, which takes effect only through SetOptions; the other
    // options keep their values.
    TSVGOptions options = doc.GetOptions();
    options.Set(soCompactExport, c.Compact);
    doc.SetOptions(options);
    const std::string text = doc.SaveToText();
    EXPECT_EQ(AttributesOf(text, "c"), c.Circle) << c.Compact;
    EXPECT_EQ(AttributesOf(text, "r"), c.Rect) << c.Compact;
    EXPECT_EQ(AttributesOf(text, "l"), c.Line) << c.Compact;
    EXPECT_EQ(AttributesOf(text, "p"), c.Poly) << c.Compact;
  }
}

TEST(SVGShapesWriting, BinaryRoundTripKeepsTheGeometry) {
  TSVGDocument doc;
  doc.LoadFromText(kOpen + R"(
    <rect id="r" x="3" y="4" width="50%" height="20" rx="6" ry="2"/>
    <circle id="c" cx="7" cy="8" r="9"/>
    <line id="l" x1="1" y1="2" x2="30" y2="40"/>
    <polygon id="p" points="0,0 10,0 10,10"/></svg>)");
  TMemoryStream stream;
  doc.SaveToBinaryStream(stream);
  // Writing leaves the position at the end, so reading needs the rewind.
  stream.SetPosition(0);
  TSVGDocument again;
  again.LoadFromBinaryStream(stream);
  for (const char* id : {"r", "c", "l", "p"}) {
    auto* a = dynamic_cast<TSVGShape*>(doc.FindElement(id));
    auto* b = dynamic_cast<TSVGShape*>(again.FindElement(id));
    // A cast of null gives null, so this covers both a missing element and one that is not a
    // shape.
    ASSERT_TRUE(a && b) << id;
    EXPECT_EQ(b->ClassName(), a->ClassName());
    EXPECT_EQ(b->GetShape()->Points(), a->GetShape()->Points()) << id;
  }
  auto* r = static_cast<TSVGRectangle*>(again.FindElement("r"));
  EXPECT_FLOAT_EQ(r->GetRX()->GetValue(), 6);
  EXPECT_FLOAT_EQ(r->GetRY()->GetValue(), 2);
  // Equal points alone would not show this: a width stored as a plain 100 covers the same length
  // as 50% of 200.
  EXPECT_TRUE(r->GetWidthU()->GetIsPercent());
  EXPECT_EQ(again.SaveToText(), doc.SaveToText());
}

TEST(SVGShapesWriting, CloningCopiesRadiiAndPoints) {
  TSVGDocument doc;
  doc.LoadFromText(kOpen + R"(<rect id="r" width="10" height="10" rx="2" ry="3"/>
                               <polyline id="p" points="1,1 2,2"/></svg>)");
  // The caller owns the clone. Being declared after doc, it is destroyed before it.
  std::unique_ptr<TSVGElement> rect(doc.FindElement("r")->Clone(&doc));
  auto* r = dynamic_cast<TSVGRectangle*>(rect.get());
  ASSERT_NE(r, nullptr);
  // The radii differ so that a clone taking one from the other would fail.
  EXPECT_FLOAT_EQ(r->GetRX()->GetValue(), 2);
  EXPECT_FLOAT_EQ(r->GetRY()->GetValue(), 3);
  std::unique_ptr<TSVGElement> poly(doc.FindElement("p")->Clone(&doc));
  EXPECT_EQ(dynamic_cast<TSVGPolyline*>(poly.get())->GetPolygon(), "1,1 2,2");
}

}  // namespace
}  // namespace ov
