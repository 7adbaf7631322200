#pragma once
// Reading and writing SVG attribute values on XML DOM nodes.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/xml/XmlDom.h"
#include "svg/values/SVGLength.h"

namespace ov {

// The attribute's text, or "" when absent.
std::string ReadAttribute(const IXMLNode& Node, std::string_view Name);
// The text of the named child element, or Default when there is none.
std::string ReadChildText(const IXMLNode& Node, std::string_view ChildName, std::string_view Default);
// Adds the pieces of Text cut at any of Separators (trimmed, empty ones dropped) to Strings.
void SplitToStrings(TStrings& Strings, std::string_view Text, std::string_view Separators);
void ReadStringsAttribute(const IXMLNode& Node, std::string_view Name, TStrings& Strings,
                          std::string_view Separators);

// A present attribute goes through ParseLengthInRange / ParseInheritableLength; a missing one
// leaves the length untouched.
void ReadLengthAttribute(const IXMLNode& Node, std::string_view Name, TSVGLength& Length, float Min, float Max);
void ReadInheritableLengthAttribute(const IXMLNode& Node, std::string_view Name, TSVGLength& Length, float Min,
                                    float Max, bool& IsInherited);
// Whether the attribute holds a length that reads: a missing one, "auto" and a value in error
// all leave the length to the element's own rule, which a value written back must not change.
bool HasLengthAttribute(const IXMLNode& Node, std::string_view Name);
// A missing attribute empties the list.
void ReadLengthListAttribute(const IXMLNode& Node, std::string_view Name, TSVGLengths& Lengths, float Min,
                             float Max);
// A missing attribute gives an empty array.
std::vector<float> ReadNumberListAttribute(const IXMLNode& Node, std::string_view Name,
                                           const std::vector<float>& Defaults = {});
TPolygon ReadPointsAttribute(const IXMLNode& Node, std::string_view Name);
// The attribute (in the namespace of NamespacePrefix when one is given, as for xlink:href)
// through ParseReference; Default when absent.
std::string ReadReferenceAttribute(const IXMLNode& Node, std::string_view Name, const std::string& Default,
                                   std::string_view NamespacePrefix = {});

// With IsDefault the attribute is removed (when RemoveDefault) and the answer is false;
// otherwise it is set and the answer is true.
bool WriteAttribute(IXMLNode& Node, std::string_view Name, std::string_view Text, bool IsDefault,
                    bool RemoveDefault);
// The list as delimited text with the given delimiter.
bool WriteStringsAttribute(IXMLNode& Node, std::string_view Name, const TStrings& Strings, char Delimiter,
                           bool IsDefault, bool RemoveDefault);
// Finds or creates the named child element (in the SVG namespace) and sets its text; with
// IsDefault removes it instead (when RemoveDefault).
bool WriteChildText(IXMLNode& Node, std::string_view ChildName, std::string_view Text, bool IsDefault,
                    bool RemoveDefault);

}  // namespace ov
