// Attribute readers and writers on XML nodes.

#include <gtest/gtest.h>

#include "platform/core/Strings.h"
#include "svg/values/SVGXmlHelpers.h"

namespace ov {
namespace {

// The new document goes back through doc so that the caller holds it for as long as it works on
// the node.
IXMLNode Root(IXMLDocument& doc, const char* xml) {
  doc = NewXMLDocument();
  doc.LoadFromXML(xml);
  return doc.GetDocumentElement();
}

TEST(XmlHelpers, ReadAttributesOfEveryKind) {
  IXMLDocument doc;
  IXMLNode node = Root(doc,
                       "<svg xmlns='http://www.w3.org/2000/svg' xmlns:l='http://www.w3.org/1999/xlink' "
                       "width='50%' x='inherit' dx='1 2,3' points='1,2 3,4' values='1 x 3' "
                       "l:href='#target' class='a  b c'><title>Hi</title></svg>");
  EXPECT_EQ(ReadAttribute(node, "width"), "50%");
  EXPECT_EQ(ReadAttribute(node, "missing"), "");
  EXPECT_EQ(ReadChildText(node, "title", "none"), "Hi");
  EXPECT_EQ(ReadChildText(node, "desc", "none"), "none");

  TSVGLength width(7, false, suNone), height(7, false, suNone);
  // With 0 and 1 as the last arguments, 50% is held as 0.5.
  ReadLengthAttribute(node, "width", width, 0, 1);
  EXPECT_EQ(width.GetRaw(), 0.5f);
  ReadLengthAttribute(node, "height", height, 0, 1);  // absent: untouched
  EXPECT_EQ(height.GetRaw(), 7);
  bool inh = false;
  // The word inherit raises the flag and leaves the length at its earlier 7.
  ReadInheritableLengthAttribute(node, "x", height, 0, 1, inh);
  EXPECT_TRUE(inh);
  EXPECT_EQ(height.GetRaw(), 7);

  TSVGLengths list;
  ReadLengthListAttribute(node, "dx", list, 0, 1);
  EXPECT_EQ(list.Count(), 3);
  // Unlike a single length, a list is emptied when its attribute is absent, so the three items
  // from dx do not stay.
  ReadLengthListAttribute(node, "dy", list, 0, 1);
  EXPECT_EQ(list.Count(), 0);

  EXPECT_EQ(ReadPointsAttribute(node, "points"), (TPolygon{{1, 2}, {3, 4}}));
  EXPECT_TRUE(ReadPointsAttribute(node, "nopoints").empty());
  // Defaults go by position: x is not a number, so the second item takes the second default, 9. An
  // absent attribute gives an empty list, not the defaults.
  EXPECT_EQ(ReadNumberListAttribute(node, "values", {0, 9}), (std::vector<float>{1, 9, 3}));
  EXPECT_TRUE(ReadNumberListAttribute(node, "novalues").empty());

  // The document binds the namespace to the prefix l, so the lookup cannot rest on the prefix
  // being xlink. The leading # is dropped.
  EXPECT_EQ(ReadReferenceAttribute(node, "href", "dflt", "xlink"), "target");  // found by namespace
  EXPECT_EQ(ReadReferenceAttribute(node, "href", "dflt"), "dflt");             // no plain href
  EXPECT_EQ(ReadReferenceAttribute(node, "class", "dflt"), "a  b c");

  TStringList classes;
  // The double space in the attribute yields no empty item, so c sits at index 2.
  ReadStringsAttribute(node, "class", classes, " ");
  EXPECT_EQ(classes.GetCount(), 3);
  EXPECT_EQ(classes[2], "c");
}

TEST(XmlHelpers, WritersHonourTheDefaultRule) {
  IXMLDocument doc;
  IXMLNode node = Root(doc, "<svg xmlns='http://www.w3.org/2000/svg' fill='red'><desc>old</desc></svg>");
  // The last two arguments say whether the value is the default and whether a default is to be
  // removed. The answer tells whether something was written, so a removal answers false too.
  EXPECT_TRUE(WriteAttribute(node, "stroke", "blue", false, true));
  EXPECT_EQ(node.GetAttribute("stroke"), "blue");
  EXPECT_FALSE(WriteAttribute(node, "fill", "black", true, false));
  EXPECT_EQ(node.GetAttribute("fill"), "red");  // default, but removal not asked for
  EXPECT_FALSE(WriteAttribute(node, "fill", "black", true, true));
  EXPECT_FALSE(node.HasAttribute("fill"));

  TStringList names;
  names.Add("a");
  names.Add("b");
  EXPECT_TRUE(WriteStringsAttribute(node, "class", names, ' ', false, true));
  EXPECT_EQ(node.GetAttribute("class"), "a b");

  EXPECT_TRUE(WriteChildText(node, "title", "New", false, true));
  EXPECT_EQ(ReadChildText(node, "title", ""), "New");
  EXPECT_EQ(node.FindChild("title").GetNamespaceURI(), SVGNamespaceURI);
  EXPECT_TRUE(WriteChildText(node, "desc", "changed", false, true));
  EXPECT_EQ(ReadChildText(node, "desc", ""), "changed");
  // A default text removes the whole desc element, not just its content.
  EXPECT_FALSE(WriteChildText(node, "desc", "", true, true));
  EXPECT_TRUE(node.FindChild("desc").IsNil());
}

}  // namespace
}  // namespace ov
