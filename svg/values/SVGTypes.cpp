/*
 * Holds the text tables for SVG units, presentation properties, element tags and feature
 * identifiers, and the lookups that turn text back into enumeration values or numbers. Position is
 * the only link between a text and its value: the lookups cast the index they find, so each table
 * must keep the order of its enumeration. In the property and element lookups index 0 is left out
 * of the search, and text that matches nothing yields the none value. All matching is exact and
 * case-sensitive, with no trimming.
 */
#include "svg/values/SVGTypes.h"

#include <unordered_map>

namespace ov {

// Entry 0, the empty suffix, ends every string, so code that tests suffixes in turn has to treat
// it as the fallback and not as a match.
const std::array<std::string_view, kSVGUnitCount> SVGUnitSuffixes = {"",   "px", "pt", "pc", "mm",
                                                                     "cm", "in", "em", "ex", "%"};

// Runs parallel to SVGStylePropertyIdents: index 13 is "fill" here and "ipFill" there. A new
// property needs a row at the same index in both. A missing row still compiles, because std::array
// fills the tail with empty views.
const std::array<std::string_view, kSVGStylePropertyCount> SVGStylePropertyNames = {
    "",
    "alignment-baseline",
    "baseline-shift",
    "clip",
    "clip-path",
    "clip-rule",
    "color",
    "color-interpolation",
    "color-rendering",
    "cursor",
    "direction",
    "display",
    "dominant-baseline",
    "fill",
    "fill-opacity",
    "fill-rule",
    "flood-color",
    "flood-opacity",
    "font",
    "font-family",
    "font-size",
    "font-style",
    "font-variant",
    "font-weight",
    "glyph-orientation-horizontal",
    "glyph-orientation-vertical",
    "kerning",
    "letter-spacing",
    "marker",
    "marker-end",
    "marker-mid",
    "marker-start",
    "opacity",
    "overflow",
    "shape-rendering",
    "stop-color",
    "stop-opacity",
    "stroke",
    "stroke-dasharray",
    "stroke-dashoffset",
    "stroke-linecap",
    "stroke-linejoin",
    "stroke-miterlimit",
    "stroke-opacity",
    "stroke-width",
    "text-anchor",
    "text-decoration",
    "text-rendering",
    "vector-effect",
    "visibility",
    "word-spacing",
    "writing-mode",
};

// Spelled out because the capitals can't be derived from the attribute names: "stroke-dasharray"
// gives ipStrokeDasharray, but "stroke-dashoffset" gives ipStrokeDashOffset.
const std::array<std::string_view, kSVGStylePropertyCount> SVGStylePropertyIdents = {
    "ipNone",
    "ipAlignmentBaseline",
    "ipBaselineShift",
    "ipClip",
    "ipClipPath",
    "ipClipRule",
    "ipColor",
    "ipColorInterpolation",
    "ipColorRendering",
    "ipCursor",
    "ipDirection",
    "ipDisplay",
    "ipDominantBaseline",
    "ipFill",
    "ipFillOpacity",
    "ipFillRule",
    "ipFloodColor",
    "ipFloodOpacity",
    "ipFont",
    "ipFontFamily",
    "ipFontSize",
    "ipFontStyle",
    "ipFontVariant",
    "ipFontWeight",
    "ipGlyphOrientationHorizontal",
    "ipGlyphOrientationVertical",
    "ipKerning",
    "ipLetterSpacing",
    "ipMarker",
    "ipMarkerEnd",
    "ipMarkerMid",
    "ipMarkerStart",
    "ipOpacity",
    "ipOverflow",
    "ipShapeRendering",
    "ipStopColor",
    "ipStopOpacity",
    "ipStroke",
    "ipStrokeDasharray",
    "ipStrokeDashOffset",
    "ipStrokeLinecap",
    "ipStrokeLineJoin",
    "ipStrokeMiterLimit",
    "ipStrokeOpacity",
    "ipStrokeWidth",
    "ipTextAnchor",
    "ipTextDecoration",
    "ipTextRendering",
    "ipVectorEffect",
    "ipVisibility",
    "ipWordSpacing",
    "ipWritingMode",
};

// The unnamed argument only selects the overload by its type; its value is not read.
const TEnumInfo& GetEnumInfo(TSVGStyleProperty) {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The views are copied into owned strings here.
  static const TEnumInfo FInfo{"TSVGStyleProperty",
                               std::vector<std::string>(SVGStylePropertyIdents.begin(), SVGStylePropertyIdents.end())};
  return FInfo;
}

// "fill-rule" gives ipFillRule, while "Fill-Rule" and "" both give ipNone, so a caller can't tell
// an unknown name from an empty one.
TSVGStyleProperty StylePropertyFromName(std::string_view Name) {
  // Looked up for every attribute and declaration of every element while loading: a hash
  // table built once instead of a walk over all the names.
  static const std::unordered_map<std::string_view, TSVGStyleProperty> byName = [] {
    std::unordered_map<std::string_view, TSVGStyleProperty> map;
    // Starts at 1 to keep the empty name of entry 0 out of the map. The keys are views of string
    // literals, so they outlive the map and nothing is copied.
    for (int i = 1; i < kSVGStylePropertyCount; ++i) map.emplace(SVGStylePropertyNames[i], TSVGStyleProperty(i));
    return map;
  }();
  const auto it = byName.find(Name);
  return it == byName.end() ? ipNone : it->second;
}

// Picks the tag out of each table row and drops the other two columns, so the names follow the row
// order of OV_SVG_ELEMENT_TABLE.
#define OV_SVG_ELEMENT_TAG(Type, Tag, Groups) Tag,
const std::array<std::string_view, kSVGElementTypeCount> SVGElementTypeNames = {OV_SVG_ELEMENT_TABLE(OV_SVG_ELEMENT_TAG)};
#undef OV_SVG_ELEMENT_TAG

// Walks the tags in table order; if two rows shared a tag, the lower index would win.
TSVGElementType ElementTypeFromName(std::string_view Name) {
  for (int i = 1; i < kSVGElementTypeCount; ++i)
    if (SVGElementTypeNames[i] == Name) return TSVGElementType(i);
  return etNone;
}

// The feature identifiers listed by the SVG 1.1 recommendation, in its order.
const std::vector<std::string_view> SVGFeatureStrings = {
    "http://www.w3.org/TR/SVG11/feature#SVG",
    "http://www.w3.org/TR/SVG11/feature#SVGDOM",
    "http://www.w3.org/TR/SVG11/feature#SVG-static",
    "http://www.w3.org/TR/SVG11/feature#SVGDOM-static",
    "http://www.w3.org/TR/SVG11/feature#SVG-animation",
    "http://www.w3.org/TR/SVG11/feature#SVGDOM-animation",
    "http://www.w3.org/TR/SVG11/feature#SVG-dynamic",
    "http://www.w3.org/TR/SVG11/feature#SVGDOM-dynamic",
    "http://www.w3.org/TR/SVG11/feature#CoreAttribute",
    "http://www.w3.org/TR/SVG11/feature#Structure",
    "http://www.w3.org/TR/SVG11/feature#BasicStructure",
    "http://www.w3.org/TR/SVG11/feature#ContainerAttribute",
    "http://www.w3.org/TR/SVG11/feature#ConditionalProcessing",
    "http://www.w3.org/TR/SVG11/feature#Image",
    "http://www.w3.org/TR/SVG11/feature#Style",
    "http://www.w3.org/TR/SVG11/feature#ViewportAttribute",
    "http://www.w3.org/TR/SVG11/feature#Shape",
    "http://www.w3.org/TR/SVG11/feature#Text",
    "http://www.w3.org/TR/SVG11/feature#BasicText",
    "http://www.w3.org/TR/SVG11/feature#PaintAttribute",
    "http://www.w3.org/TR/SVG11/feature#BasicPaintAttribute",
    "http://www.w3.org/TR/SVG11/feature#OpacityAttribute",
    "http://www.w3.org/TR/SVG11/feature#GraphicsAttribute",
    "http://www.w3.org/TR/SVG11/feature#BasicGraphicsAttribute",
    "http://www.w3.org/TR/SVG11/feature#Marker",
    "http://www.w3.org/TR/SVG11/feature#ColorProfile",
    "http://www.w3.org/TR/SVG11/feature#Gradient",
    "http://www.w3.org/TR/SVG11/feature#Pattern",
    "http://www.w3.org/TR/SVG11/feature#Clip",
    "http://www.w3.org/TR/SVG11/feature#BasicClip",
    "http://www.w3.org/TR/SVG11/feature#Mask",
    "http://www.w3.org/TR/SVG11/feature#Filter",
    "http://www.w3.org/TR/SVG11/feature#BasicFilter",
    "http://www.w3.org/TR/SVG11/feature#DocumentEventsAttribute",
    "http://www.w3.org/TR/SVG11/feature#GraphicalEventsAttribute",
    "http://www.w3.org/TR/SVG11/feature#AnimationEventsAttribute",
    "http://www.w3.org/TR/SVG11/feature#Cursor",
    "http://www.w3.org/TR/SVG11/feature#Hyperlinking",
    "http://www.w3.org/TR/SVG11/feature#XlinkAttribute",
    "http://www.w3.org/TR/SVG11/feature#ExternalResourcesRequired",
    "http://www.w3.org/TR/SVG11/feature#View",
    "http://www.w3.org/TR/SVG11/feature#Script",
    "http://www.w3.org/TR/SVG11/feature#Animation",
    "http://www.w3.org/TR/SVG11/feature#Font",
    "http://www.w3.org/TR/SVG11/feature#BasicFont",
    "http://www.w3.org/TR/SVG11/feature#Extensibility",
};

// Returns the 1-based position, leaving 0 free to mean "not listed", so the result also works as a
// condition. The identifier ending in "#SVG" gives 1 and the one ending in "#Structure" gives 10;
// reordering the list changes these numbers. Feature must be one whole identifier: a bare
// "Structure" or several identifiers separated by spaces give 0, so a list has to be split before
// the call.
int FeatureFromString(std::string_view Feature) {
  for (size_t i = 0; i < SVGFeatureStrings.size(); ++i)
    if (SVGFeatureStrings[i] == Feature) return int(i) + 1;
  return 0;
}

}  // namespace ov
