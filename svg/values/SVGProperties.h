#pragma once
// Readers and writers of presentation-property values: keyword-valued properties, glyph
// orientations, references and url(#id), data: URIs, marker orientation, the clip rectangle,
// cursors, font size and style, stroke width, spacing and baseline-shift lengths; and the text
// helpers NormalizeSpaces, FitImageSize and SVGSplitLines.
//
// Readers marked "inheritable" follow the inherit rule (see CheckInherit): they take the
// current value and answer it unchanged for "inherit" and for an empty text.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"
#include "platform/graphics/Brushes.h"
#include "platform/graphics/GraphicsTypes.h"
#include "svg/values/SVGLength.h"
#include "svg/values/SVGTypes.h"

namespace ov {

class TBitmap;
class TStringList;

// ---------------------------------------------------------------------------------------------
// Keyword tables: entry i is the keyword of enumeration value i ("" for the "none" value).

extern const std::array<std::string_view, abMathematical + 1> SVGAlignmentBaselineNames;
extern const std::array<std::string_view, dbTextBeforeEdge + 1> SVGDominantBaselineNames;
extern const std::array<std::string_view, bsLength + 1> SVGBaselineShiftNames;
extern const std::array<std::string_view, sciLinearRGB + 1> SVGColorInterpolationNames;
extern const std::array<std::string_view, clrnOptimizeQuality + 1> SVGColorRenderingNames;
extern const std::array<std::string_view, srnGeometricPrecision + 1> SVGShapeRenderingNames;
extern const std::array<std::string_view, txrnGeometricPrecision + 1> SVGTextRenderingNames;
extern const std::array<std::string_view, dirRightToLeft + 1> SVGDirectionNames;
extern const std::array<std::string_view, wmTopBottom + 1> SVGWritingModeNames;
extern const std::array<std::string_view, frEvenOdd + 1> SVGFillRuleNames;
extern const std::array<std::string_view, veNonScalingStroke + 1> SVGVectorEffectNames;
extern const std::array<std::string_view, fvTitleCase + 1> SVGFontVariantNames;
extern const std::array<std::string_view, fw900 + 1> SVGFontWeightNames;
extern const std::array<std::string_view, csuUserSpaceOnUse + 1> SVGCoordinateSystemUnitNames;
extern const std::array<std::string_view, muUserSpaceOnUse + 1> SVGMarkerUnitNames;
extern const std::array<std::string_view, gsRepeat + 1> SVGGradientSpreadNames;
extern const std::array<std::string_view, tpmStretch + 1> SVGTextPathMethodNames;
extern const std::array<std::string_view, tpsAuto + 1> SVGTextPathSpacingNames;
// Indexed by TSVGTextAlign: "middle", "start", "end".
extern const std::array<std::string_view, staTrailing + 1> SVGTextAnchorNames;

// Inheritable keyword readers: an unknown keyword gives the "none" value.
TSVGAlignmentBaseline ParseAlignmentBaseline(std::string_view Text, bool& IsInherited, TSVGAlignmentBaseline Current);
TSVGDominantBaseline ParseDominantBaseline(std::string_view Text, bool& IsInherited, TSVGDominantBaseline Current);
TSVGColorInterpolation ParseColorInterpolation(std::string_view Text, bool& IsInherited,
                                               TSVGColorInterpolation Current);
TSVGColorRendering ParseColorRendering(std::string_view Text, bool& IsInherited, TSVGColorRendering Current);
TSVGShapeRendering ParseShapeRendering(std::string_view Text, bool& IsInherited, TSVGShapeRendering Current);
TSVGTextRendering ParseTextRendering(std::string_view Text, bool& IsInherited, TSVGTextRendering Current);
TSVGDirection ParseDirection(std::string_view Text, bool& IsInherited, TSVGDirection Current);
TSVGWritingMode ParseWritingMode(std::string_view Text, bool& IsInherited, TSVGWritingMode Current);
TSVGFillRule ParseFillRule(std::string_view Text, bool& IsInherited, TSVGFillRule Current);
TSVGVectorEffect ParseVectorEffect(std::string_view Text, bool& IsInherited, TSVGVectorEffect Current);
TSVGFontVariant ParseFontVariant(std::string_view Text, bool& IsInherited, TSVGFontVariant Current);
TSVGFontWeight ParseFontWeight(std::string_view Text, bool& IsInherited, TSVGFontWeight Current);
// "middle" and "end"; "start" and unknown texts give staLeading.
TSVGTextAlign ParseTextAnchor(std::string_view Text, bool& IsInherited, TSVGTextAlign Current);
// display: false only for "none".
bool ParseDisplay(std::string_view Text, bool& IsInherited, bool Current);
// visibility: true only for "visible".
bool ParseVisibility(std::string_view Text, bool& IsInherited, bool Current);
// overflow: true (visible) for "visible" and "auto".
bool ParseOverflow(std::string_view Text, bool& IsInherited, bool Current);
TStrokeCap ParseLineCap(std::string_view Text, bool& IsInherited, TStrokeCap Current);
TStrokeJoin ParseLineJoin(std::string_view Text, bool& IsInherited, TStrokeJoin Current);
// A number of degrees (a trailing "deg" allowed) rounded to a multiple of 90.
TSVGGlyphOrientationHorizontal ParseGlyphOrientationHorizontal(std::string_view Text, bool& IsInherited,
                                                               TSVGGlyphOrientationHorizontal Current);
TSVGGlyphOrientationVertical ParseGlyphOrientationVertical(std::string_view Text, bool& IsInherited,
                                                           TSVGGlyphOrientationVertical Current);

// Attributes that do not inherit: an unknown keyword keeps Current.
TSVGCoordinateSystemUnit ParseCoordinateSystemUnit(std::string_view Text, TSVGCoordinateSystemUnit Current);
TSVGMarkerUnit ParseMarkerUnit(std::string_view Text, TSVGMarkerUnit Current);
TSVGGradientSpread ParseGradientSpread(std::string_view Text, TSVGGradientSpread Current);
// textPath method and spacing: an unknown keyword gives the "none" value.
TSVGTextPathMethod ParseTextPathMethod(std::string_view Text);
TSVGTextPathSpacing ParseTextPathSpacing(std::string_view Text);

// "round" for the round cap, "butt" otherwise.
std::string FormatLineCap(TStrokeCap Cap);
// "miter", "round" or "bevel".
std::string FormatLineJoin(TStrokeJoin Join);

// ---------------------------------------------------------------------------------------------
// Lengths with keywords

// baseline-shift: "baseline", "sub", "super" set the shift; anything else is read as a length
// (percentages as fractions) and gives bsPercentage or bsLength. Inheritance is the length's.
void ParseBaselineShift(std::string_view Text, TSVGBaselineShiftLength& Length);
// kerning ("auto") and letter- / word-spacing ("normal"): the keyword sets Automatic, anything
// else is read as a length.
void ParseKerning(std::string_view Text, TSVGStylePropertyAutoLength& Length);
void ParseSpacing(std::string_view Text, TSVGStylePropertyAutoLength& Length);
// Inheritable stroke-width in pixels with the element's factors; a percentage n gives
// Min + (Max - Min) x n / 100 and reports suPercent. Unit is left alone when nothing is read.
float ParseStrokeWidth(std::string_view Text, bool& IsInherited, TSVGUnit& Unit, float Min, float Max,
                       const TSVGUnitFactors& Factors, float Default);
// Inheritable font-size in pixels: a number with a unit, an absolute keyword ("medium" = 12),
// or "larger" / "smaller" relative to ParentSize. em and percentages are of ParentSize.
float ParseFontSize(std::string_view Text, bool& IsInherited, const TSVGUnitFactors& Factors, float ParentSize,
                    float Default);
// Inheritable font-style: "italic" and "oblique" set italic, "normal" clears it.
void ParseFontStyle(std::string_view Text, TFontStyles& Style, bool& IsInherited);
// The CSS `font` shorthand, "[style || variant || weight || stretch] size[/line-height] family",
// split into the texts of its longhands; style, variant and weight it leaves out are "normal".
// "inherit" makes every longhand "inherit". False, Out untouched, for anything else (the system
// font keywords included): such a declaration is ignored.
struct TSVGFontShorthand {
  std::string Style, Variant, Weight, Size, Family;
};
bool ParseFontShorthand(std::string_view Text, TSVGFontShorthand& Out);

// Marker orient in radians: degrees by default, "grad" or "rad" as a separate second piece.
// "auto" sets Automatic and answers Default; a text that is not a number answers Default.
float ParseOrientation(std::string_view Text, bool& Automatic, float Default);
// Inheritable clip property: "auto" is the empty rectangle, "rect(top right bottom left)" the
// given insets (pieces cut at spaces), anything else Default.
TRectF ParseClipRect(std::string_view Text, const TRectF& Default, bool& IsInherited, const TSVGUnitFactors& Factors);

// Cursor keywords in lookup order, and the cursor of each.
extern const std::array<std::string_view, 16> SVGCursorNames;
extern const std::array<TCursor, 16> SVGCursorValues;
// Inheritable cursor: the keyword's cursor, crNone for anything else; for url("...") lists the
// last entry counts.
TCursor ParseCursor(std::string_view Text, TCursor Default, bool& IsInherited);
// Index of the first keyword of Cursor in SVGCursorNames, -1 when none.
int CursorToIndex(TCursor Cursor);

// ---------------------------------------------------------------------------------------------
// References

// "#id" (unless a hex colour), "url(#id)" and "uri(#id)" give id; any other text is answered whole.
std::string ParseReference(std::string_view Text);
// The same, but any other text gives "".
std::string ParseLocalReference(std::string_view Text);
// Inheritable forms: Default when the result is empty.
std::string ParseInheritableReference(std::string_view Text, const std::string& Default, bool& IsInherited);
std::string ParseInheritableLocalReference(std::string_view Text, const std::string& Default, bool& IsInherited);

// Decodes a "data:image/...;base64," URI into Bitmap; other URIs leave it untouched. Base64 and
// image errors propagate (EBase64Error, EFormatError).
TBitmap& ParseDataURI(std::string_view Text, TBitmap& Bitmap);
std::unique_ptr<TBitmap> ParseDataURI(std::string_view Text);

// ---------------------------------------------------------------------------------------------
// Text helpers

// Collapses runs of spaces; keeps one space at either end where the text had white space there
// (line breaks at the ends do not count).
std::string NormalizeSpaces(std::string_view Text);
// Size of the bitmap a drawing of Width x Height is rendered into under WrapMode, at most 8096
// on either side.
TSizeF FitImageSize(TSVGImageWrapMode WrapMode, float DefaultWidth, float DefaultHeight, float Width, float Height,
                    float Scale);
// Breaks lines longer than MaxLength at the d attribute of path elements (for exports with short
// lines). Raises EAssertionFailed "SVGSplitLines Failed" if the pieces would not rejoin.
void SVGSplitLines(TStringList& Lines, int MaxLength);
// The pieces one line breaks into (the line itself when it is not broken).
std::vector<std::string> SVGSplitLine(std::string_view Line, int MaxLength);

}  // namespace ov
