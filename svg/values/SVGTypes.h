#pragma once
// Enumerations and small shared types of the SVG engine: units and their pixel factors, the
// presentation properties, keyword-valued property types and element kinds, with the keyword
// tables that read and write them.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Set.h"

namespace ov {

class TObject;

// ---------------------------------------------------------------------------------------------
// Units

enum TSVGUnit : uint8_t {
  // A bare number in user units: factor 1, no suffix. It is also the value of a zero-initialised
  // unit.
  suNone,
  suPixels,
  // A point is 96 / 72 pixels, kept as the rounded 1.333, so 12pt gives 15.996 pixels rather than
  // 16.
  suPoints,
  // Twelve points, and the factor is built that way: 12 x 1.333 = 15.996.
  suPicas,
  // 96 / 25.4 is about 3.7795, rounded to 3.78. The centimetre factor is ten times this, so 10mm
  // and 1cm both give 37.8 pixels.
  suMillimeters,
  suCentimeters,
  suInches,
  // Written "em". The default factor 1 stands for a font size of one pixel; with a font size of 16
  // the owner's factor becomes 16, and 2em gives 32 pixels.
  suFontSize,
  // Written "ex". Its default factor equals that of em, so the table itself makes no difference
  // between x-height and font size.
  suFontXHeight,
  // The factor 1 leaves the number as it is, so turning a percentage into a length needs a
  // reference size from elsewhere. Keep this one last, because kSVGUnitCount is computed from it.
  suPercent
};
// 10 at present; it sizes both the factor and the suffix arrays.
constexpr int kSVGUnitCount = suPercent + 1;

using TSVGUnits = std::vector<TSVGUnit>;
// Pixels per unit, indexed by TSVGUnit.
using TSVGUnitFactors = std::array<float, kSVGUnitCount>;

// Factors at 96 DPI with a font size of one pixel; owners scale em and ex by their font size.
inline constexpr TSVGUnitFactors SVGDefaultUnitFactors = {1.0f,  1.0f,   1.333f, 15.996f, 3.78f,
                                                          37.8f, 96.0f, 1.0f,   1.0f,    1.0f};
// Suffix written after a number in each unit ("" for user units and pixels, which are written bare).
extern const std::array<std::string_view, kSVGUnitCount> SVGUnitSuffixes;

using TSVGUnitFactorsEvent = std::function<void(TObject* Sender, TSVGUnitFactors& UnitFactors)>;

// ---------------------------------------------------------------------------------------------
// Presentation properties

enum TSVGStyleProperty : uint8_t {
  // The answer for a name that is not a known property. Code that walks the real properties starts
  // at 1 to skip it.
  ipNone,
  ipAlignmentBaseline,
  ipBaselineShift,
  ipClip,
  ipClipPath,
  ipClipRule,
  ipColor,
  ipColorInterpolation,
  ipColorRendering,
  ipCursor,
  ipDirection,
  ipDisplay,
  ipDominantBaseline,
  ipFill,
  ipFillOpacity,
  ipFillRule,
  ipFloodColor,
  ipFloodOpacity,
  // In CSS this is a shorthand that sets several of the font properties below at once. Here it has
  // a number of its own, so a set can hold it without holding ipFontFamily or ipFontSize.
  ipFont,
  ipFontFamily,
  ipFontSize,
  ipFontStyle,
  ipFontVariant,
  ipFontWeight,
  ipGlyphOrientationHorizontal,
  ipGlyphOrientationVertical,
  ipKerning,
  ipLetterSpacing,
  // The CSS shorthand for the three marker positions that follow, again with its own number.
  ipMarker,
  ipMarkerEnd,
  ipMarkerMid,
  ipMarkerStart,
  ipOpacity,
  ipOverflow,
  ipShapeRendering,
  ipStopColor,
  ipStopOpacity,
  ipStroke,
  ipStrokeDasharray,
  ipStrokeDashOffset,
  ipStrokeLinecap,
  ipStrokeLineJoin,
  ipStrokeMiterLimit,
  ipStrokeOpacity,
  ipStrokeWidth,
  ipTextAnchor,
  ipTextDecoration,
  ipTextRendering,
  ipVectorEffect,
  ipVisibility,
  ipWordSpacing,
  ipWritingMode
};
// 52 at present. A property added after ipWritingMode would not be counted until this expression
// names it instead.
constexpr int kSVGStylePropertyCount = ipWritingMode + 1;
using TSVGStyleProperties = TSet<TSVGStyleProperty>;

// CSS property names, indexed by TSVGStyleProperty ("" for ipNone).
extern const std::array<std::string_view, kSVGStylePropertyCount> SVGStylePropertyNames;
// Enumerator names ("ipNone", "ipAlignmentBaseline", ...), used by the textual set form.
extern const std::array<std::string_view, kSVGStylePropertyCount> SVGStylePropertyIdents;

// Takes the CSS spelling, such as "stroke-width", not the enumerator name; an unknown or empty
// name gives ipNone.
TSVGStyleProperty StylePropertyFromName(std::string_view Name);

using TSVGIsInheritedEvent = std::function<void(TObject* Sender, TSVGStyleProperty aProperty, bool& IsInherited)>;

// ---------------------------------------------------------------------------------------------
// Keyword-valued property types

enum TSVGFontWeight : uint8_t {
  // Keywords and numeric weights are separate values, so fwNormal and fw400 do not compare equal
  // although CSS gives them the same weight. The numeric ones run without gaps from 5 to 13, so
  // the weight is (value - 4) x 100: fw700 is 11, and 7 x 100 = 700.
  fwNone, fwNormal, fwBold, fwBolder, fwLighter,
  fw100, fw200, fw300, fw400, fw500, fw600, fw700, fw800, fw900
};
enum TSVGFontVariant : uint8_t { fvNone, fvNormal, fvSmallCaps, fvUpperCase, fvLowerCase, fvTitleCase };
// Has no "none" value because it is used through a set, where an empty set means neither style.
enum TExtendedFontStyle : uint8_t { fsOverline, fsBlink };
using TExtendedFontStyles = TSet<TExtendedFontStyle>;

enum TSVGAlignmentBaseline : uint8_t {
  abNone, abAuto, abBaseline, abBeforeEdge, abTextBeforeEdge, abMiddle, abCentral,
  abAfterEdge, abTextAfterEdge, abIdeographic, abAlphabetic, abHanging, abMathematical
};
// The last two say only that the shift is a number and of which kind; the number itself has to be
// kept beside the enumerator.
enum TSVGBaselineShift : uint8_t { bsNone, bsBaseline, bsSubscript, bsSuperscript, bsPercentage, bsLength };
enum TSVGDominantBaseline : uint8_t {
  dbNone, dbAuto, dbUseScript, dbNoChange, dbResetSize, dbIdeographic, dbAlphabetic,
  dbHanging, dbMathematical, dbCentral, dbMiddle, dbTextAfterEdge, dbTextBeforeEdge
};
enum TSVGWritingMode : uint8_t {
  // SVG 1.1 gives the short keywords lr, rl and tb the same meaning as lr-tb, rl-tb and tb-rl.
  // They are distinct values here, so code that tests a direction has to check both members of a
  // pair.
  wmNone, wmLeftRight_TopBottom, wmRightLeft_TopBottom, wmTopBottom_RightLeft,
  wmLeftRight, wmRightLeft, wmTopBottom
};
enum TSVGDirection : uint8_t { dirNone, dirLeftToRight, dirRightToLeft };
// Only the four right angles can be expressed.
enum TSVGGlyphOrientationHorizontal : uint8_t { ohNone, oh0Deg, oh90Deg, oh180Deg, oh270Deg };
// The extra ovAuto shifts the angles by one against the horizontal type: 90 degrees is 2 there and
// 3 here, so a value must not be cast from one to the other.
enum TSVGGlyphOrientationVertical : uint8_t { ovNone, ovAuto, ov0Deg, ov90Deg, ov180Deg, ov270Deg };
// Unlike most of its neighbours it has no "none" value, so a zero-initialised field means centred.
enum TSVGTextAlign : uint8_t { staCenter, staLeading, staTrailing };
enum TSVGTextPathMethod : uint8_t { tpmNone, tpmAlign, tpmStretch };
enum TSVGTextPathSpacing : uint8_t { tpsNone, tpsExact, tpsAuto };
enum TSVGColorInterpolation : uint8_t { sciNone, sciAuto, sciSRGB, sciLinearRGB };
enum TSVGColorRendering : uint8_t { clrnNone, clrnAuto, clrnOptimizeSpeed, clrnOptimizeQuality };
enum TSVGShapeRendering : uint8_t { srnNone, srnAuto, srnOptimizeSpeed, srnCrispEdges, srnGeometricPrecision };
enum TSVGTextRendering : uint8_t {
  txrnNone, txrnAuto, txrnOptimizeSpeed, txrnOptimizeLegibility, txrnGeometricPrecision
};
enum TSVGFillRule : uint8_t { frNone, frNonZero, frEvenOdd };
// "none" is itself a keyword of vector-effect, meaning that the stroke scales with the drawing as
// usual.
enum TSVGVectorEffect : uint8_t { veNone, veNonScalingStroke };
// Under objectBoundingBox, coordinates are fractions of the painted object's box, so 0.5 is its
// middle; under userSpaceOnUse they are ordinary user-space lengths.
enum TSVGCoordinateSystemUnit : uint8_t { csuNone, csuObjectBoundingBox, csuUserSpaceOnUse };
enum TSVGGradientSpread : uint8_t { gsNone, gsPad, gsReflect, gsRepeat };
// With strokeWidth, the SVG default, a marker grows with the line: a marker 3 wide on a stroke of
// 2 is drawn 6 wide.
enum TSVGMarkerUnit : uint8_t { muNone, muStrokeWidth, muUserSpaceOnUse };

// How a drawing is placed into a rectangle.
enum TSVGImageWrapMode : uint8_t { iwOriginal, iwFit, iwStretch, iwTile, iwCenter };

// ---------------------------------------------------------------------------------------------
// Element kinds

// The element kinds, one row each: the type, its tag ("" for etNone) and the groups of the
// content model it belongs to. The enumeration, the tags, the streamed enumeration names, the
// content-model groups (SVGElement.h) and the never-drawn set all come from this table, so a
// new kind is one row here (plus its class and its registration).
//   egDescriptive  desc, title, metadata: allowed in every element
//   egShape        the basic shapes and path
//   egStructural   svg, g, defs, use, symbol
//   egGradient     the two gradients
//   egContent      the other kinds a container holds
//   egNeverDrawn   reached only by reference (hit tests for hidden elements skip them too)
enum : uint8_t {
  egDescriptive = 1, egShape = 2, egStructural = 4, egGradient = 8, egContent = 16, egNeverDrawn = 32
};
#define OV_SVG_ELEMENT_TABLE(X) \
  X(etNone,           "",               0)                           \
  X(etDoc,            "svg",            egStructural)                \
  X(etGroup,          "g",              egStructural)                \
  X(etImage,          "image",          egContent)                   \
  X(etDefs,           "defs",           egStructural | egNeverDrawn) \
  X(etUse,            "use",            egStructural)                \
  X(etCircle,         "circle",         egShape)                     \
  X(etEllipse,        "ellipse",        egShape)                     \
  X(etRectangle,      "rect",           egShape)                     \
  X(etLine,           "line",           egShape)                     \
  X(etPolyline,       "polyline",       egShape)                     \
  X(etPolygon,        "polygon",        egShape)                     \
  X(etPath,           "path",           egShape)                     \
  X(etText,           "text",           egContent)                   \
  X(etSwitch,         "switch",         egContent)                   \
  X(etDesc,           "desc",           egDescriptive)               \
  X(etTitle,          "title",          egDescriptive)               \
  X(etStyle,          "style",          egContent)                   \
  X(etTSpan,          "tspan",          0)                           \
  X(etTextPath,       "textPath",       0)                           \
  X(etTRef,           "tref",           0)                           \
  X(etClipPath,       "clipPath",       egContent | egNeverDrawn)    \
  X(etLinearGradient, "linearGradient", egGradient | egNeverDrawn)   \
  X(etRadialGradient, "radialGradient", egGradient | egNeverDrawn)   \
  X(etGradientStop,   "stop",           egNeverDrawn)                \
  X(etMarker,         "marker",         egContent | egNeverDrawn)    \
  X(etMetadata,       "metadata",       egDescriptive)               \
  X(etScript,         "script",         egContent)                   \
  X(etComment,        "comment",        0)                           \
  X(etSymbol,         "symbol",         egStructural)                \
  X(etPattern,        "pattern",        egContent | egNeverDrawn)

#define OV_SVG_ELEMENT_ENUM(Type, Tag, Groups) Type,
enum TSVGElementType : uint8_t { OV_SVG_ELEMENT_TABLE(OV_SVG_ELEMENT_ENUM) };
#undef OV_SVG_ELEMENT_ENUM
#define OV_SVG_ELEMENT_COUNT(Type, Tag, Groups) +1
constexpr int kSVGElementTypeCount = 0 OV_SVG_ELEMENT_TABLE(OV_SVG_ELEMENT_COUNT);
#undef OV_SVG_ELEMENT_COUNT
using TSVGElementTypes = TSet<TSVGElementType, 32>;
static_assert(kSVGElementTypeCount <= 32, "TSVGElementTypes holds 32 kinds");

// The kinds in any of Groups (egShape | egGradient, ...).
constexpr TSVGElementTypes SVGElementTypesIn(uint8_t Groups) {
  constexpr uint8_t kGroups[] = {
#define OV_SVG_ELEMENT_GROUPS(Type, Tag, G) uint8_t(G),
      OV_SVG_ELEMENT_TABLE(OV_SVG_ELEMENT_GROUPS)
#undef OV_SVG_ELEMENT_GROUPS
  };
  uint64_t bits = 0;
  for (int t = 0; t < kSVGElementTypeCount; ++t)
    if (kGroups[t] & Groups) bits |= uint64_t(1) << t;
  return TSVGElementTypes::FromBits(bits);
}

// Tag of each element type ("" for etNone).
extern const std::array<std::string_view, kSVGElementTypeCount> SVGElementTypeNames;
// Compares the tag exactly, so a prefixed name such as "svg:rect" gives etNone.
TSVGElementType ElementTypeFromName(std::string_view Name);

// ---------------------------------------------------------------------------------------------
// Feature strings of SVG 1.1 conditional processing ("http://www.w3.org/TR/SVG11/feature#...").

extern const std::vector<std::string_view> SVGFeatureStrings;
// 1-based position in SVGFeatureStrings; 0 when unknown.
int FeatureFromString(std::string_view Feature);

// Value names for streaming.
OV_ENUM_INFO(TSVGUnit, "suNone", "suPixels", "suPoints", "suPicas", "suMillimeters", "suCentimeters",
             "suInches", "suFontSize", "suFontXHeight", "suPercent")
OV_ENUM_INFO(TSVGFontWeight, "fwNone", "fwNormal", "fwBold", "fwBolder", "fwLighter", "fw100", "fw200",
             "fw300", "fw400", "fw500", "fw600", "fw700", "fw800", "fw900")
OV_ENUM_INFO(TSVGFontVariant, "fvNone", "fvNormal", "fvSmallCaps", "fvUpperCase", "fvLowerCase",
             "fvTitleCase")
OV_ENUM_INFO(TExtendedFontStyle, "fsOverline", "fsBlink")
OV_ENUM_INFO(TSVGAlignmentBaseline, "abNone", "abAuto", "abBaseline", "abBeforeEdge", "abTextBeforeEdge",
             "abMiddle", "abCentral", "abAfterEdge", "abTextAfterEdge", "abIdeographic", "abAlphabetic",
             "abHanging", "abMathematical")
OV_ENUM_INFO(TSVGBaselineShift, "bsNone", "bsBaseline", "bsSubscript", "bsSuperscript", "bsPercentage",
             "bsLength")
OV_ENUM_INFO(TSVGDominantBaseline, "dbNone", "dbAuto", "dbUseScript", "dbNoChange", "dbResetSize",
             "dbIdeographic", "dbAlphabetic", "dbHanging", "dbMathematical", "dbCentral", "dbMiddle",
             "dbTextAfterEdge", "dbTextBeforeEdge")
OV_ENUM_INFO(TSVGWritingMode, "wmNone", "wmLeftRight_TopBottom", "wmRightLeft_TopBottom",
             "wmTopBottom_RightLeft", "wmLeftRight", "wmRightLeft", "wmTopBottom")
OV_ENUM_INFO(TSVGDirection, "dirNone", "dirLeftToRight", "dirRightToLeft")
OV_ENUM_INFO(TSVGGlyphOrientationHorizontal, "ohNone", "oh0Deg", "oh90Deg", "oh180Deg", "oh270Deg")
OV_ENUM_INFO(TSVGGlyphOrientationVertical, "ovNone", "ovAuto", "ov0Deg", "ov90Deg", "ov180Deg", "ov270Deg")
OV_ENUM_INFO(TSVGTextAlign, "staCenter", "staLeading", "staTrailing")
OV_ENUM_INFO(TSVGTextPathMethod, "tpmNone", "tpmAlign", "tpmStretch")
OV_ENUM_INFO(TSVGTextPathSpacing, "tpsNone", "tpsExact", "tpsAuto")
OV_ENUM_INFO(TSVGColorInterpolation, "sciNone", "sciAuto", "sciSRGB", "sciLinearRGB")
OV_ENUM_INFO(TSVGColorRendering, "clrnNone", "clrnAuto", "clrnOptimizeSpeed", "clrnOptimizeQuality")
OV_ENUM_INFO(TSVGShapeRendering, "srnNone", "srnAuto", "srnOptimizeSpeed", "srnCrispEdges",
             "srnGeometricPrecision")
OV_ENUM_INFO(TSVGTextRendering, "txrnNone", "txrnAuto", "txrnOptimizeSpeed", "txrnOptimizeLegibility",
             "txrnGeometricPrecision")
OV_ENUM_INFO(TSVGFillRule, "frNone", "frNonZero", "frEvenOdd")
OV_ENUM_INFO(TSVGVectorEffect, "veNone", "veNonScalingStroke")
OV_ENUM_INFO(TSVGCoordinateSystemUnit, "csuNone", "csuObjectBoundingBox", "csuUserSpaceOnUse")
OV_ENUM_INFO(TSVGGradientSpread, "gsNone", "gsPad", "gsReflect", "gsRepeat")
OV_ENUM_INFO(TSVGMarkerUnit, "muNone", "muStrokeWidth", "muUserSpaceOnUse")
OV_ENUM_INFO(TSVGImageWrapMode, "iwOriginal", "iwFit", "iwStretch", "iwTile", "iwCenter")
#define OV_SVG_ELEMENT_NAME(Type, Tag, Groups) #Type,
OV_ENUM_INFO(TSVGElementType, OV_SVG_ELEMENT_TABLE(OV_SVG_ELEMENT_NAME))
#undef OV_SVG_ELEMENT_NAME
const TEnumInfo& GetEnumInfo(TSVGStyleProperty);

}  // namespace ov
