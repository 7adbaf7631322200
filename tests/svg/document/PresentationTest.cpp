/*
 * Checks that presentation properties survive the way from SVG text into the element objects and
 * back out, both as written attributes and as the resolved look. Documents are loaded from text,
 * changed by code in some tests, and saved. The saved XML is parsed separately so that the exact
 * attributes can be compared, while a map of resolved values compares elements between documents
 * or within one. The property writer is also called directly on bare nodes, and a style rule
 * captured from one element is applied to another to see that it reproduces the look.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "svg/document/SVGDocument.h"
#include "svg/document/SVGPresentation.h"
#include "svg/values/SVGColors.h"

namespace ov {
namespace {

using TAttributes = std::map<std::string, std::string>;

// Depth-first search in document order, so the first of several elements with the same id wins.
// The node itself is tested before its children, and an empty node, which converts to false, means
// not found.
IXMLNode FindNode(const IXMLNode& Node, const std::string& Id) {
  if (Node.GetNodeType() == ntElement && Node.GetAttribute("id") == Id) return Node;
  const IXMLNodeList children = Node.GetChildNodes();
  for (int i = 0; i < children.GetCount(); ++i)
    if (IXMLNode found = FindNode(children[i], Id)) return found;
  return IXMLNode();
}

// Every attribute of the element with that id in SVG text, but the id.
TAttributes WrittenAttributes(const std::string& Text, const std::string& Id) {
  IXMLDocument xml = NewXMLDocument();
  xml.LoadFromXML(Text);
  const IXMLNode node = FindNode(xml.GetDocumentElement(), Id);
  TAttributes attributes;
  // A marker entry rather than an empty map: several cases expect no attributes at all, and a lost
  // element would otherwise pass them.
  if (!node) return {{"<missing>", Id}};
  for (int i = 0; i < node.GetAttributeCount(); ++i) {
    const IXMLNode a = node.GetAttributeNode(i);
    // Keyed by local name, so a namespace prefix is dropped and xlink:href would appear as href.
    if (a.GetLocalName() != "id") attributes[a.GetLocalName()] = a.GetText();
  }
  return attributes;
}

// Gives null when the id is unknown or belongs to an element that is not graphic. The callers
// dereference the result at once, so the ids in the test documents must exist.
TSVGGraphicElement* Graphic(TSVGDocument& Doc, const char* Id) {
  return dynamic_cast<TSVGGraphicElement*>(Doc.FindElement(Id));
}

// What an element looks like, as text per property, resolved through inheritance.
std::map<std::string, std::string> Look(TSVGGraphicElement* E) {
  // These getters give the values in effect, inherited ones included, unlike GetOwnBrush and
  // GetOwnPen, which the tests below use to set an element's own values. Two elements can
  // therefore look equal although one inherits what the other states.
  TSVGBrush* b = E->GetBrush();
  TSVGPen* p = E->GetPen();
  TSVGFont* f = E->GetFont();
  // Enumerations become their number and floats get six decimals from std::to_string, so map
  // equality ignores differences too small for the sixth decimal.
  return {{"fill", FormatColor(b->GetColor()) + "/" + std::to_string(b->GetKind()) + "/" + b->GetURI()},
          {"fill-opacity", std::to_string(b->GetOpacity())},
          {"fill-rule", std::to_string(E->GetFillRule())},
          {"stroke", FormatColor(p->GetColor()) + "/" + std::to_string(p->GetKind())},
          {"stroke-width", std::to_string(p->GetThickness())},
          {"stroke-dasharray", p->GetSVGDashArray()},
          {"stroke-linejoin", std::to_string(p->GetJoin())},
          {"stroke-linecap", std::to_string(p->GetCap())},
          {"opacity", std::to_string(E->GetOpacity())},
          {"visible", std::to_string(E->GetVisible())},
          {"font-size", std::to_string(f->GetSize())},
          {"font-style", std::to_string(f->GetStyle().Contains(fsItalic))},
          {"text-decoration", std::to_string(f->GetStyle().Contains(fsUnderline))},
          {"font-family", f->FamiliesToString()},
          {"text-anchor", std::to_string(E->GetTextAlign())},
          {"marker-end", E->GetMarkerEndURI()},
          {"transform", E->GetTransformMatrix()}};
}

// Each case is saved once and checked three ways: the exact attributes written, the look after
// reloading, and the text of a second save. The last catches a writer whose output changes with
// each round even though the look stays the same.
TEST(Presentation, WriteThenReadKeepsValuesAndPlacement) {
  struct Case {
    const char* Svg;  // the element under test has the id "e"
    TAttributes Written;
  } cases[] = {
      {R"svg(<g id="e"/>)svg", {}},
      {R"svg(<g id="e" fill="red" stroke="blue" stroke-width="3" opacity="0.5" font-size="20"/>)svg",
       {{"fill", "red"}, {"stroke", "blue"}, {"stroke-width", "3"}, {"opacity", "0.5"}, {"font-size", "20"}}},
      // The style attribute's properties go back into style, in the writer's order.
      {R"svg(<g id="e" fill="red" style="stroke-width:2; fill:blue" stroke="green"/>)svg",
       {{"stroke", "green"}, {"style", "fill:blue; stroke-width:2"}}},
      {R"svg(<g id="e" fill="none" fill-rule="evenodd" stroke="red" stroke-linejoin="round"/>)svg",
       {{"fill", "none"}, {"fill-rule", "evenodd"}, {"stroke", "red"}, {"stroke-linejoin", "round"}}},
      {R"svg(<g id="e" fill="url(#grad)" marker-end="url(#m)" text-anchor="middle"/>)svg",
       {{"fill", "url(#grad)"}, {"marker-end", "url(#m)"}, {"text-anchor", "middle"}}},
      {R"svg(<g id="e" font-family="DejaVu Sans, serif" font-style="italic" text-decoration="underline"/>)svg",
       {{"font-family", "'DejaVu Sans', serif"}, {"font-style", "italic"}, {"text-decoration", "underline"}}},
      // A value equal to the initial one still overrides what the parent gives.
      {R"svg(<g stroke="red" fill="blue"><g id="e" stroke="none" fill="black"/></g>)svg",
       {{"stroke", "none"}, {"fill", "black"}}},
      // Not inherited by default: an explicit inherit is kept, also when the own value is 1.
      {R"svg(<g opacity="0.5"><g id="e" style="opacity:inherit"/></g>)svg", {{"style", "opacity:inherit"}}},
      {R"svg(<g id="e" opacity="inherit"/>)svg", {}},
      // A transform within 0.00001 of the identity is not written.
      {R"svg(<g id="e" transform="matrix(1 0 0 1 0.000001 0)"/>)svg", {}},
      // Attributes no field holds are kept.
      {R"svg(<g id="e" data-note="x" flood-color="red"/>)svg", {{"data-note", "x"}, {"flood-color", "red"}}},
  };
  for (const Case& c : cases) {
    TSVGDocument doc;
    // The bare svg wrapper sets no presentation properties, so whatever the element inherits comes
    // from the case's own markup.
    doc.LoadFromText(std::string("<svg>") + c.Svg + "</svg>");
    const std::string text = doc.SaveToText();
    EXPECT_EQ(WrittenAttributes(text, "e"), c.Written) << c.Svg << "\n" << text;

    TSVGDocument again;
    again.LoadFromText(text);
    EXPECT_EQ(Look(Graphic(again, "e")), Look(Graphic(doc, "e"))) << c.Svg;
    // Saving must reach a fixed point after one round: property order, font name quoting and
    // number format may differ from the source text but not from the first save.
    EXPECT_EQ(again.SaveToText(), text) << c.Svg;
  }
}

// Covers both starting points: "a" has a fill attribute that is replaced, while "b" inherits red
// and must come out with a fill of its own. Neither uses a style attribute, so the new values are
// expected as plain attributes.
TEST(Presentation, ValuesSetByCodeAreWritten) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg><g fill="red"><rect id="a" fill="red" width="5" height="5"/>
                     <rect id="b" width="5" height="5" transform="translate(3 4)"/></g></svg>)svg");
  Graphic(doc, "a")->GetOwnBrush()->SetColor(claBlue);
  // An instrument recolours a shape that inherits its fill: the flag goes first.
  TSVGGraphicElement* b = Graphic(doc, "b");
  b->SetInherited(ipFill, false);
  b->GetOwnBrush()->SetColor(claLime);
  b->GetOwnPen()->SetKind(bkSolid);
  b->GetOwnPen()->SetColor(claNavy);
  // Clearing the flag after the pen has been set must work as well: the navy stroke is still
  // expected in the output.
  b->SetInherited(ipStroke, false);
  b->SetOpacity(0.25f);
  // Replaces the loaded translate(3 4). An identity matrix is not written, so the attribute must
  // vanish rather than keep its old text.
  b->SetMatrix(TMatrix::Identity());

  const std::string text = doc.SaveToText();
  EXPECT_EQ(WrittenAttributes(text, "a")["fill"], "blue");
  const TAttributes written = WrittenAttributes(text, "b");
  EXPECT_EQ(written.at("fill"), "lime");
  EXPECT_EQ(written.at("stroke"), "navy");
  EXPECT_EQ(written.at("opacity"), "0.25");
  EXPECT_EQ(written.count("transform"), 0u);

  TSVGDocument again;
  again.LoadFromText(text);
  EXPECT_EQ(Look(Graphic(again, "a")), Look(Graphic(doc, "a")));
  EXPECT_EQ(Look(Graphic(again, "b")), Look(Graphic(doc, "b")));
}

// Isolates the decision of whether and where a property is written. An inherited value is written
// just for a property that does not inherit by default, and then only when style is preferred. An
// own value equal to the initial one is dropped for opacity, where leaving it out means the same,
// but kept for fill, where leaving it out would let the parent's colour through. An empty
// marker-end becomes "none", while an empty cursor writes nothing.
TEST(Presentation, WriteStylePropertyRule) {
  struct Case {
    TSVGStyleProperty P;
    const char* Value;
    bool Inherited, Preferred;
    TAttributes Written;
  } cases[] = {
      {ipOpacity, "0.5", false, false, {{"opacity", "0.5"}}},
      {ipOpacity, "1", false, false, {}},
      {ipOpacity, "0.5", true, false, {}},
      {ipOpacity, "0.5", true, true, {{"style", "opacity:inherit"}}},
      {ipFill, "red", true, true, {}},
      {ipFill, "black", false, false, {{"fill", "black"}}},
      {ipFill, "red", false, true, {{"style", "fill:red"}}},
      {ipMarkerEnd, "", false, false, {{"marker-end", "none"}}},
      {ipCursor, "", false, false, {}},
  };
  for (const Case& c : cases) {
    IXMLDocument xml = NewXMLDocument();
    xml.SetDocumentElement(xml.CreateElement("g"));
    IXMLNode node = xml.GetDocumentElement();
    // The initial value is passed in by the caller; here it comes from the property table, while
    // the calls below spell it out.
    WriteStyleProperty(node, c.P, c.Value, SVGStyleInitialValue(c.P), c.Inherited, c.Preferred);
    TAttributes written;
    for (int i = 0; i < node.GetAttributeCount(); ++i)
      written[node.GetAttributeNode(i).GetLocalName()] = node.GetAttributeNode(i).GetText();
    EXPECT_EQ(written, c.Written) << SVGStylePropertyNames[c.P] << " " << c.Value;
  }
  // Declarations accumulate in one style attribute.
  IXMLDocument xml = NewXMLDocument();
  xml.SetDocumentElement(xml.CreateElement("g"));
  IXMLNode node = xml.GetDocumentElement();
  // The second call must append to the style text left by the first, separated by "; ", instead of
  // replacing it.
  WriteStyleProperty(node, ipFill, "red", "black", false, true);
  WriteStyleProperty(node, ipStroke, "blue", "none", false, true);
  EXPECT_EQ(node.GetAttribute("style"), "fill:red; stroke:blue");
}

// The captured rule restyles another element into the same look.
TEST(Presentation, CaptureRestylesASecondElementIdentically) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg>
      <g stroke="green" font-size="20">
        <rect id="a" fill="red" fill-rule="evenodd" stroke-width="3" stroke-dasharray="4 2" stroke-linejoin="round"
              stroke-linecap="round" opacity="0.5" font-size="24" font-style="italic" text-decoration="underline"
              font-family="DejaVu Sans" text-anchor="end" marker-end="url(#m)"/>
        <rect id="none" fill="none" stroke="red"/>
      </g>
      <g stroke="green" font-size="20"><rect id="b"/><rect id="c" fill="blue"/></g></svg>)svg");
  TSVGGraphicElement* a = Graphic(doc, "a");

  // The rule starts with a stroke of its own, which shows that capturing overwrites what the
  // source element states itself and leaves the rest of the rule as it was.
  TSVGStyle* rule = doc.AddStyleRule("#b", "stroke: purple");
  rule->Assign(a);
  EXPECT_EQ(rule->GetName(), "#b");
  EXPECT_EQ(rule->GetStyleProp(ipFill), "red");
  EXPECT_EQ(rule->GetStyleProp(ipStroke), "purple");  // a's stroke is inherited: left alone
  EXPECT_EQ(rule->GetStyleProp(ipFontSize), "larger");  // 24 = 20 x 1.2

  // b sits where a does (font sizes are captured relative to the parent's).
  doc.ApplyStyles();
  // Stroke is left out because "a" inherits green while the rule gives "b" purple, which is
  // checked separately below. Everything else must match, including the font size: "larger" under
  // a parent of 20 gives 24 again.
  std::map<std::string, std::string> want = Look(a), got = Look(Graphic(doc, "b"));
  for (const char* inherited : {"stroke", "transform"}) want.erase(inherited), got.erase(inherited);
  EXPECT_EQ(got, want);
  EXPECT_EQ(Graphic(doc, "b")->GetPen()->GetColor(), claPurple);

  // A fill of none is captured as none.
  TSVGStyle none;
  none.Assign(Graphic(doc, "none"));
  TSVGGraphicElement* c = Graphic(doc, "c");
  // "c" starts with a blue fill, so a capture that dropped the missing fill instead of recording
  // it would leave the brush solid.
  c->ApplyStyle(none);
  EXPECT_EQ(c->GetBrush()->GetKind(), bkNone);
}

}  // namespace
}  // namespace ov
