/*
 * Moves SVG attribute and child-element text between DOM nodes and the engine's value types. The
 * readers first test that the node exists and, in most cases, that the attribute is present, then
 * hand the raw text to the matching parser; what a missing attribute means differs between them,
 * from leaving the target alone to emptying it. The writers share one rule: a default value is not
 * written and gives false, and only a stored value gives true. They do not test the node, so
 * callers must pass one that exists.
 */
#include "svg/values/SVGXmlHelpers.h"

#include "platform/core/StrUtils.h"
#include "svg/values/SVGNumbers.h"
#include "svg/values/SVGProperties.h"

namespace ov {

std::string ReadAttribute(const IXMLNode& Node, std::string_view Name) {
  return Node ? Node.GetAttribute(Name) : std::string();
}

std::string ReadChildText(const IXMLNode& Node, std::string_view ChildName, std::string_view Default) {
  // A null node and a missing child both end as a null child and give Default, while a child that
  // is present but empty gives its own text.
  IXMLNode child = Node ? Node.FindChild(ChildName) : IXMLNode();
  return child ? child.GetText() : std::string(Default);
}

// Appends without clearing, so pieces already in Strings stay.
void SplitToStrings(TStrings& Strings, std::string_view Text, std::string_view Separators) {
  size_t start = 0;
  // The bound includes Text.size(), which substr still accepts. With "a, b," and ",", the pieces
  // are "a", "b" and an empty one at 5 that is dropped; start then becomes 6 and the loop ends.
  while (start <= Text.size()) {
    size_t end = Text.find_first_of(Separators, start);
    if (end == std::string_view::npos) end = Text.size();
    std::string_view piece = svgdetail::TrimBlank(Text.substr(start, end - start));
    if (!piece.empty()) Strings.Add(std::string(piece));
    start = end + 1;
  }
}

void ReadStringsAttribute(const IXMLNode& Node, std::string_view Name, TStrings& Strings,
                          std::string_view Separators) {
  if (Node && Node.HasAttribute(Name)) SplitToStrings(Strings, Node.GetAttribute(Name), Separators);
}

void ReadLengthAttribute(const IXMLNode& Node, std::string_view Name, TSVGLength& Length, float Min, float Max) {
  if (Node && Node.HasAttribute(Name)) ParseLengthInRange(Node.GetAttribute(Name), Length, Min, Max);
}

bool HasLengthAttribute(const IXMLNode& Node, std::string_view Name) {
  if (!Node || !Node.HasAttribute(Name)) return false;
  // This local must outlive text, which is only a view into it.
  const std::string value = Node.GetAttribute(Name);
  const std::string_view text = svgdetail::TrimBlank(value);
  size_t suffix;
  DetectLengthUnit(text, suffix);
  // Only whether the number parses matters; v is discarded. For "10px" the suffix takes 2
  // characters, leaving "10" to parse.
  float v;
  return !SameText(text, "auto") && TryParseSVGNumber(text.substr(0, text.size() - suffix), v);
}

void ReadInheritableLengthAttribute(const IXMLNode& Node, std::string_view Name, TSVGLength& Length, float Min,
                                    float Max, bool& IsInherited) {
  // IsInherited is also left as it was when the attribute is missing, so callers must initialise
  // it.
  if (Node && Node.HasAttribute(Name)) ParseInheritableLength(Node.GetAttribute(Name), Length, IsInherited, Min, Max);
}

void ReadLengthListAttribute(const IXMLNode& Node, std::string_view Name, TSVGLengths& Lengths, float Min,
                             float Max) {
  if (Node && Node.HasAttribute(Name)) ParseLengthList(Node.GetAttribute(Name), Lengths, Min, Max);
  else Lengths.Clear();
}

std::vector<float> ReadNumberListAttribute(const IXMLNode& Node, std::string_view Name,
                                           const std::vector<float>& Defaults) {
  // Defaults only reaches the parser; it does not stand in for a missing attribute.
  if (!Node || !Node.HasAttribute(Name)) return {};
  return ParseNumberList(Node.GetAttribute(Name), Defaults);
}

TPolygon ReadPointsAttribute(const IXMLNode& Node, std::string_view Name) {
  if (!Node || !Node.HasAttribute(Name)) return {};
  return ParsePoints(Node.GetAttribute(Name));
}

std::string ReadReferenceAttribute(const IXMLNode& Node, std::string_view Name, const std::string& Default,
                                   std::string_view NamespacePrefix) {
  if (!Node) return Default;
  if (!NamespacePrefix.empty()) {
    const std::string uri = Node.FindNamespaceURI(NamespacePrefix);
    // Well-known prefixes work even where the document forgot to declare them.
    const std::string ns = !uri.empty()                   ? uri
                           : NamespacePrefix == "xlink" ? std::string(XLinkNamespaceURI)
                                                        : std::string();
    if (!ns.empty() && Node.HasAttribute(Name, ns)) return ParseReference(Node.GetAttribute(Name, ns));
    // Falls back to the literal prefixed name, such as "xlink:href", when the namespace lookup
    // finds nothing. The bare name is not tried once a prefix is given.
    const std::string qualified = std::string(NamespacePrefix) + ":" + std::string(Name);
    if (Node.HasAttribute(qualified)) return ParseReference(Node.GetAttribute(qualified));
    return Default;
  }
  if (!Node.HasAttribute(Name)) return Default;
  return ParseReference(Node.GetAttribute(Name));
}

bool WriteAttribute(IXMLNode& Node, std::string_view Name, std::string_view Text, bool IsDefault,
                    bool RemoveDefault) {
  if (IsDefault) {
    // Without RemoveDefault, an attribute already on the node keeps its old text.
    if (RemoveDefault && Node.HasAttribute(Name)) Node.RemoveAttribute(Name);
    return false;
  }
  Node.SetAttribute(Name, Text);
  return true;
}

bool WriteStringsAttribute(IXMLNode& Node, std::string_view Name, const TStrings& Strings, char Delimiter,
                           bool IsDefault, bool RemoveDefault) {
  // Works on a copy so that setting the delimiter does not alter the caller's list.
  TStringList list;
  list.Assign(Strings);
  list.SetDelimiter(Delimiter);
  return WriteAttribute(Node, Name, list.GetDelimitedText(), IsDefault, RemoveDefault);
}

bool WriteChildText(IXMLNode& Node, std::string_view ChildName, std::string_view Text, bool IsDefault,
                    bool RemoveDefault) {
  if (IsDefault) {
    if (RemoveDefault) Node.DeleteChild(ChildName);
    return false;
  }
  Node.FindOrAddChild(ChildName, SVGNamespaceURI).SetText(Text);
  return true;
}

}  // namespace ov
