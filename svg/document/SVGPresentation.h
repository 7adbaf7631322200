#pragma once
// Writing presentation properties back to SVG: the initial text of each property and the rule
// that sends one value into an attribute of its own, into the `style` attribute, or nowhere.
// The element-side writer and the capture into a CSS rule are TSVGGraphicElement's
// WriteAttributes and AssignTo (SVGPresentation.cpp).

#include <string_view>

#include "platform/xml/XmlDom.h"
#include "svg/values/SVGTypes.h"

namespace ov {

// The text a property has when nothing sets it ("black" for fill, "none" for stroke, "" for
// color). Viewports start hidden; their caller passes "hidden" for overflow instead.
std::string_view SVGStyleInitialValue(TSVGStyleProperty P);

// Writes one property P with the value text Value:
// - attribute form (not Preferred): nothing when Inherited, nothing when Value is Initial and P
//   does not inherit by default; otherwise the attribute P = Value;
// - style form (Preferred): nothing when Inherited and P inherits by default, "P:inherit" when
//   Inherited otherwise; else the same initial-value rule, then "P:Value" appended to `style`
//   (after "; " when it already has text).
// An empty Value is written as "none" when that is the initial text, and never otherwise.
void WriteStyleProperty(IXMLNode& Node, TSVGStyleProperty P, std::string_view Value, std::string_view Initial,
                        bool Inherited, bool Preferred);

}  // namespace ov
