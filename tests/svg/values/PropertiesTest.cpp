// Presentation-property readers: keywords with the inherit rule, references, data: URIs,
// orientation, clip, cursor, font size and style, stroke width, spacing lengths, and the text
// helpers NormalizeSpaces, FitImageSize and SVGSplitLines.

#include <gtest/gtest.h>

#include <numbers>

#include "platform/core/Base64.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/graphics/Bitmap.h"
#include "svg/values/SVGProperties.h"

namespace ov {
namespace {

// The third argument is the current value. In most of these readers an unknown word does not
// return it but gives the property's own default: "Central" with abAuto yields abNone, "heavy"
// with fwBold yields fwNone, and "bogus" with scRound yields scFlat. Current values that differ
// from the expected result are what make this visible, so keep them different when adding cases.
TEST(Keywords, InheritRuleAndLookups) {
  bool inh = false;
  EXPECT_EQ(ParseAlignmentBaseline("text-after-edge", inh, abNone), abTextAfterEdge);
  EXPECT_EQ(ParseAlignmentBaseline("Central", inh, abAuto), abNone);  // exact comparison
  EXPECT_EQ(ParseDominantBaseline("text-before-edge", inh, dbNone), dbTextBeforeEdge);
  EXPECT_EQ(ParseColorInterpolation("linearRGB", inh, sciNone), sciLinearRGB);
  EXPECT_EQ(ParseColorRendering("optimizeQuality", inh, clrnNone), clrnOptimizeQuality);
  EXPECT_EQ(ParseShapeRendering("crispEdges", inh, srnNone), srnCrispEdges);
  EXPECT_EQ(ParseTextRendering("optimizeLegibility", inh, txrnNone), txrnOptimizeLegibility);
  EXPECT_EQ(ParseDirection("rtl", inh, dirNone), dirRightToLeft);
  EXPECT_EQ(ParseWritingMode("tb-rl", inh, wmNone), wmTopBottom_RightLeft);
  // The newer names share the enum values of the older ones: vertical-rl equals tb-rl, while
  // vertical-lr becomes plain wmTopBottom.
  EXPECT_EQ(ParseWritingMode("vertical-rl", inh, wmNone), wmTopBottom_RightLeft);
  EXPECT_EQ(ParseWritingMode("vertical-lr", inh, wmNone), wmTopBottom);
  EXPECT_EQ(ParseWritingMode("horizontal-tb", inh, wmTopBottom), wmLeftRight_TopBottom);
  EXPECT_EQ(ParseFillRule("evenodd", inh, frNone), frEvenOdd);
  EXPECT_EQ(ParseVectorEffect("non-scaling-stroke", inh, veNone), veNonScalingStroke);
  EXPECT_EQ(ParseFontVariant("small-caps", inh, fvNone), fvSmallCaps);
  EXPECT_EQ(ParseFontWeight("700", inh, fwNone), fw700);
  EXPECT_EQ(ParseFontWeight("heavy", inh, fwBold), fwNone);
  EXPECT_EQ(ParseTextAnchor("middle", inh, staLeading), staCenter);
  EXPECT_EQ(ParseTextAnchor("end", inh, staLeading), staTrailing);
  EXPECT_EQ(ParseTextAnchor("bogus", inh, staTrailing), staLeading);
  // Each of the six boolean checks passes the opposite of the result it expects, so a reader that
  // merely returned the current value would fail. For overflow, "auto" counts as visible and
  // "scroll" as hidden.
  EXPECT_FALSE(ParseDisplay("none", inh, true));
  EXPECT_TRUE(ParseDisplay("inline", inh, false));
  EXPECT_TRUE(ParseVisibility("visible", inh, false));
  EXPECT_FALSE(ParseVisibility("collapse", inh, true));
  EXPECT_TRUE(ParseOverflow("auto", inh, false));
  EXPECT_FALSE(ParseOverflow("scroll", inh, true));
  EXPECT_EQ(ParseLineCap("round", inh, scFlat), scRound);
  EXPECT_EQ(ParseLineCap("square", inh, scRound), scSquare);
  EXPECT_EQ(ParseLineCap("bogus", inh, scRound), scFlat);
  EXPECT_EQ(ParseLineJoin("bevel", inh, sjMiter), sjBevel);
  EXPECT_EQ(ParseLineJoin("arcs", inh, sjRound), sjMiter);
  EXPECT_FALSE(inh);

  // "inherit" keeps the current value and sets the flag; an empty text keeps both.
  EXPECT_EQ(ParseFillRule("inherit", inh, frEvenOdd), frEvenOdd);
  EXPECT_TRUE(inh);
  // Blanks alone count as empty text. The empty case is tried once with the flag set and once with
  // it cleared, because a reader that wrote a constant into the flag would pass one of the two.
  EXPECT_EQ(ParseFillRule("  ", inh, frEvenOdd), frEvenOdd);
  EXPECT_TRUE(inh);
  // An ordinary keyword clears the flag left by "inherit", which also sets up the second empty
  // case below.
  EXPECT_EQ(ParseFillRule("nonzero", inh, frEvenOdd), frNonZero);
  EXPECT_FALSE(inh);
  EXPECT_EQ(ParseFillRule("", inh, frEvenOdd), frEvenOdd);
  EXPECT_FALSE(inh);

  // These readers have no inherit flag; the second argument is what an empty text gives back, as
  // gsRepeat shows. The textPath readers further down take no current value either, so an unknown
  // word gives their None value.
  EXPECT_EQ(ParseCoordinateSystemUnit("userSpaceOnUse", csuObjectBoundingBox), csuUserSpaceOnUse);
  EXPECT_EQ(ParseCoordinateSystemUnit("bogus", csuObjectBoundingBox), csuObjectBoundingBox);
  EXPECT_EQ(ParseMarkerUnit("strokeWidth", muUserSpaceOnUse), muStrokeWidth);
  EXPECT_EQ(ParseGradientSpread("reflect", gsPad), gsReflect);
  EXPECT_EQ(ParseGradientSpread("", gsRepeat), gsRepeat);
  EXPECT_EQ(ParseTextPathMethod("stretch"), tpmStretch);
  EXPECT_EQ(ParseTextPathSpacing("bogus"), tpsNone);
  EXPECT_EQ(FormatLineCap(scRound), "round");
  EXPECT_EQ(FormatLineCap(scFlat), "butt");
  EXPECT_EQ(FormatLineCap(scSquare), "square");
  EXPECT_EQ(FormatLineJoin(sjBevel), "bevel");
  EXPECT_EQ(FormatLineJoin(sjMiter), "miter");
}

TEST(Keywords, GlyphOrientations) {
  // Every text goes through both readers with 90 degrees as the current value, so a None result
  // shows that unreadable input does not keep it. Angles are not wrapped into one turn: "360" and
  // "-90" give None, not 0 and 270. "auto" has a value of its own only for vertical text.
  struct Case {
    const char* text;
    TSVGGlyphOrientationHorizontal h;
    TSVGGlyphOrientationVertical v;
  } cases[] = {
      {"0", oh0Deg, ov0Deg},      {"90.4", oh90Deg, ov90Deg}, {"180deg", oh180Deg, ov180Deg},
      {"270", oh270Deg, ov270Deg}, {"360", ohNone, ovNone},   {"-90", ohNone, ovNone},
      {"auto", ohNone, ovAuto},   {"x", ohNone, ovNone},
  };
  for (const auto& c : cases) {
    bool inh = false;
    EXPECT_EQ(ParseGlyphOrientationHorizontal(c.text, inh, oh90Deg), c.h) << c.text;
    EXPECT_EQ(ParseGlyphOrientationVertical(c.text, inh, ov90Deg), c.v) << c.text;
  }
}

TEST(Lookups, ElementsPropertiesFeatures) {
  // Names are matched with exact case, so "textpath", "Fill" and "#gradient" find nothing. A
  // feature lookup reports failure as 0, and known features are positive.
  EXPECT_EQ(ElementTypeFromName("svg"), etDoc);
  EXPECT_EQ(ElementTypeFromName("textPath"), etTextPath);
  EXPECT_EQ(ElementTypeFromName("pattern"), etPattern);
  EXPECT_EQ(ElementTypeFromName("textpath"), etNone);
  EXPECT_EQ(StylePropertyFromName("alignment-baseline"), ipAlignmentBaseline);
  EXPECT_EQ(StylePropertyFromName("stroke-dashoffset"), ipStrokeDashOffset);
  EXPECT_EQ(StylePropertyFromName("writing-mode"), ipWritingMode);
  EXPECT_EQ(StylePropertyFromName("Fill"), ipNone);
  EXPECT_EQ(FeatureFromString("http://www.w3.org/TR/SVG11/feature#SVG"), 1);
  EXPECT_GT(FeatureFromString("http://www.w3.org/TR/SVG11/feature#Gradient"), 0);
  EXPECT_EQ(FeatureFromString("http://www.w3.org/TR/SVG11/feature#gradient"), 0);
}

TEST(References, LenientStrictAndInheritable) {
  // Function name, letter case, inner and outer blanks and either kind of quote make no difference
  // to the id, for the lenient and the strict reader alike.
  for (const char* text : {"url(#grad1)", "#grad1", "uri(#grad1)", " URL(#grad1) ", "url(  #grad1   )", "url('#grad1')",
                           "url( \"#grad1\" )"}) {
    EXPECT_EQ(ParseReference(text), "grad1") << text;
    EXPECT_EQ(ParseLocalReference(text), "grad1") << text;
  }
  EXPECT_EQ(ParseReference("#abc"), "#abc");  // a hex colour, not a reference
  // What the lenient reader does not take as a local reference it hands back unchanged, '#'
  // included; the strict one answers with an empty string. The same goes for a file name before
  // the '#', and the strict reader also refuses a missing parenthesis or an unclosed quote.
  EXPECT_EQ(ParseLocalReference("#abc"), "");
  EXPECT_EQ(ParseReference("other.svg#x"), "other.svg#x");
  EXPECT_EQ(ParseLocalReference("url(#x"), "");
  EXPECT_EQ(ParseLocalReference("url(other.svg#x)"), "");
  EXPECT_EQ(ParseLocalReference("url('#x)"), "");
  bool inh = false;
  // The strict inheritable reader keeps the current value when the text is no local reference,
  // whereas the lenient one below replaces it with the text itself, "plain".
  EXPECT_EQ(ParseInheritableLocalReference("red", "keep", inh), "keep");
  EXPECT_EQ(ParseInheritableLocalReference("url(#m)", "keep", inh), "m");
  EXPECT_EQ(ParseInheritableReference("inherit", "keep", inh), "keep");
  EXPECT_TRUE(inh);
  EXPECT_EQ(ParseInheritableReference("plain", "keep", inh), "plain");
  EXPECT_FALSE(inh);
}

TEST(DataURI, DecodesBase64ImagesOnly) {
  TBitmap source(3, 2);
  source.Clear(0xFF336699);
  std::string png = source.SaveToPNGBytes();
  // The encoder is asked for line breaks, and the assertion after it makes sure they are there;
  // otherwise the decoding check would not show that breaks inside the data are skipped.
  std::string b64 = Base64Encode(png, true);  // MIME lines
  ASSERT_NE(b64.find("\r\n"), std::string::npos);

  auto bitmap = ParseDataURI("data:image/png;base64," + b64);
  EXPECT_EQ(bitmap->GetWidth(), 3);
  EXPECT_EQ(bitmap->GetPixel(1, 1), 0xFF336699u);

  TBitmap untouched;
  // A URI of the wrong form gives an empty bitmap without throwing: no base64 marker, a type that
  // is not an image, no data scheme, or no comma before the data.
  EXPECT_TRUE(ParseDataURI("data:image/png," + b64, untouched).IsEmpty());
  EXPECT_TRUE(ParseDataURI("data:text/plain;base64," + b64, untouched).IsEmpty());
  EXPECT_TRUE(ParseDataURI("file.png", untouched).IsEmpty());
  EXPECT_TRUE(ParseDataURI("data:image/png;base64", untouched).IsEmpty());
  // Once the header is accepted, bad content throws instead. "@@@@" fails in the base64 decoder,
  // while "AAAA" decodes to three zero bytes that are no image. The bitmap passed in stays empty
  // after both.
  EXPECT_THROW(ParseDataURI("data:image/png;base64,@@@@", untouched), EBase64Error);
  EXPECT_THROW(ParseDataURI("data:image/png;base64,AAAA", untouched), Exception);
  EXPECT_TRUE(untouched.IsEmpty());
}

TEST(Orientation, UnitsAndAuto) {
  bool automatic = false;
  EXPECT_NEAR(ParseOrientation("90", automatic, 0), std::numbers::pi / 2, 1e-6);
  // Results are in radians: 100 grad is a quarter turn, the same as 90 degrees without a unit.
  EXPECT_NEAR(ParseOrientation("100 grad", automatic, 0), std::numbers::pi / 2, 1e-6);
  EXPECT_NEAR(ParseOrientation("1.5 RAD", automatic, 0), 1.5, 1e-6);
  EXPECT_EQ(ParseOrientation("45deg", automatic, 9), 9);  // the unit must be a separate piece
  EXPECT_FALSE(automatic);
  // "auto" sets the flag and still returns the passed angle, so a caller has to look at the flag
  // to tell it from the fallback for unreadable text above.
  EXPECT_EQ(ParseOrientation("auto", automatic, 9), 9);
  EXPECT_TRUE(automatic);
}

TEST(ClipRect, AutoRectAndFallback) {
  bool inh = false;
  const TRectF def(1, 2, 3, 4);
  EXPECT_EQ(ParseClipRect("auto", def, inh, SVGDefaultUnitFactors), TRectF(0, 0, 0, 0));
  // The values come in CSS order, top, right, bottom, left, while TRectF takes left, top, right,
  // bottom. So 1 2 3 4 becomes (4, 1, 2, 3), and 1in as the top becomes 96 pixels.
  EXPECT_EQ(ParseClipRect("rect(1 2 3 4)", def, inh, SVGDefaultUnitFactors), TRectF(4, 1, 2, 3));
  EXPECT_EQ(ParseClipRect("RECT(1in 2 3 4)", def, inh, SVGDefaultUnitFactors), TRectF(4, 96, 2, 3));
  // With a comma and a space between the values only the last one counts: 4 becomes the left edge
  // and the others are 0.
  EXPECT_EQ(ParseClipRect("rect(1, 2, 3, 4)", def, inh, SVGDefaultUnitFactors), TRectF(4, 0, 0, 0));
  // Missing values are 0; a single value is the top. Only another shape or "inherit" gives the
  // default rectangle, and "auto" gives an empty one.
  EXPECT_EQ(ParseClipRect("rect(5)", def, inh, SVGDefaultUnitFactors), TRectF(0, 5, 0, 0));
  EXPECT_EQ(ParseClipRect("circle(5)", def, inh, SVGDefaultUnitFactors), def);
  EXPECT_EQ(ParseClipRect("inherit", def, inh, SVGDefaultUnitFactors), def);
  EXPECT_TRUE(inh);
}

TEST(Cursor, KeywordsAndUrlLists) {
  bool inh = false;
  EXPECT_EQ(ParseCursor("pointer", crDefault, inh), crHandPoint);
  EXPECT_EQ(ParseCursor("se-resize", crDefault, inh), crSizeNWSE);
  // The url entry is passed over and the keyword after it decides.
  EXPECT_EQ(ParseCursor("url(\"a.cur\"), crosshair", crDefault, inh), crCross);
  EXPECT_EQ(ParseCursor("grab", crDefault, inh), crNone);
  EXPECT_EQ(ParseCursor("", crHelp, inh), crHelp);
  EXPECT_EQ(CursorToIndex(crSizeNWSE), 7);  // nw-resize comes first
  EXPECT_EQ(SVGCursorNames[CursorToIndex(crDefault)], "auto");
  // A cursor without a name gives -1, so the index must be checked before it is used on
  // SVGCursorNames.
  EXPECT_EQ(CursorToIndex(crNo), -1);
}

TEST(FontSize, UnitsKeywordsAndRelativeSizes) {
  // Relative sizes are taken from 20, and 7 is the fallback. So 2em is 40, 3ex is 30 at half an em
  // each, "larger" is 20 * 1.2 = 24 and "smaller" is 20 / 1.2. The named sizes ignore the 20:
  // medium is 12 and xx-large is 12 * 1.2^3 = 20.736. "1e999" is too large for a float and falls
  // back like an unknown word.
  TSVGUnitFactors f = SVGDefaultUnitFactors;
  struct Case {
    const char* text;
    float expected;
  } cases[] = {
      {"20", 20},       {"10px", 10},     {"12pt", 15.996f}, {"2em", 40},     {"150%", 30}, {"3ex", 30},
      {"medium", 12},   {"xx-small", 6.944f}, {"xx-large", 20.736f}, {"larger", 24},
      {"smaller", 16.6667f}, {"big", 7}, {"1e999", 7},
  };
  for (const auto& c : cases) {
    bool inh = false;
    EXPECT_NEAR(ParseFontSize(c.text, inh, f, 20, 7), c.expected, 1e-3) << c.text;
  }
  bool inh = false;
  EXPECT_EQ(ParseFontSize("inherit", inh, f, 20, 7), 7);
  EXPECT_TRUE(inh);
}

TEST(FontStyle, ItalicOnly) {
  TFontStyles style{fsBold};
  bool inh = false;
  ParseFontStyle("oblique", style, inh);
  EXPECT_EQ(style, (TFontStyles{fsBold, fsItalic}));
  // An unknown word leaves the style as it was, so italic from the step before must survive.
  // "normal" then removes italic alone and bold stays.
  ParseFontStyle("bogus", style, inh);
  EXPECT_TRUE(style.Contains(fsItalic));
  ParseFontStyle("normal", style, inh);
  EXPECT_EQ(style, TFontStyles{fsBold});
}

TEST(StrokeWidth, PixelsPercentAndUnit) {
  bool inh = false;
  // The unit starts as one that no case below produces, so the first check proves it was written.
  TSVGUnit unit = suInches;
  EXPECT_EQ(ParseStrokeWidth("2mm", inh, unit, 0, 1, SVGDefaultUnitFactors, 1), 7.56f);
  EXPECT_EQ(unit, suMillimeters);
  // A percentage comes back as a fraction, 5% as 0.05, and only the unit tells it from a pixel
  // width.
  EXPECT_EQ(ParseStrokeWidth("5%", inh, unit, 0, 1, SVGDefaultUnitFactors, 1), 0.05f);
  EXPECT_EQ(unit, suPercent);
  EXPECT_EQ(ParseStrokeWidth("thick", inh, unit, 0, 1, SVGDefaultUnitFactors, 3), 3);
  EXPECT_EQ(unit, suPercent);  // nothing read: unit untouched
}

TEST(SpacingAndBaselineShift, KeywordsLengthsAndInherit) {
  // One object runs through all the steps, and each check depends on the state the previous call
  // left. The kerning call must clear the automatic flag that "normal" set as a spacing keyword,
  // and the empty text must keep the inherited state.
  TSVGStylePropertyAutoLength spacing(ipLetterSpacing);
  ParseSpacing("2px", spacing);
  EXPECT_FALSE(spacing.GetAutomatic());
  EXPECT_EQ(spacing.GetValue(), 2);
  ParseSpacing("normal", spacing);
  EXPECT_TRUE(spacing.GetAutomatic());
  ParseKerning("normal", spacing);  // kerning's keyword is "auto"
  EXPECT_FALSE(spacing.GetAutomatic());
  ParseKerning("inherit", spacing);
  EXPECT_TRUE(spacing.GetParentValue());
  ParseKerning("", spacing);
  EXPECT_TRUE(spacing.GetParentValue());

  TSVGBaselineShiftLength shift(ipBaselineShift);
  ParseBaselineShift("super", shift);
  EXPECT_EQ(shift.GetShift(), bsSuperscript);
  ParseBaselineShift("40%", shift);
  EXPECT_EQ(shift.GetShift(), bsPercentage);
  // The raw value of a percentage shift is stored as a fraction, 0.4 for 40%.
  EXPECT_EQ(shift.GetRaw(), 0.4f);
  ParseBaselineShift("3mm", shift);
  EXPECT_EQ(shift.GetShift(), bsLength);
  EXPECT_EQ(shift.GetaUnit(), suMillimeters);
}

TEST(NormalizeSpaces, CollapsesAndKeepsEdgeSpaces) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"a  b   c", "a b c"},     {"  a b ", " a b "},       {"\na b\r\n", "a b"},
      {"\n a\n", " a"},         {"\xC2\xA0x", " \xC2\xA0x"}, {"x\xE2\x80\x83", "x\xE2\x80\x83 "},
      {"   ", " "},             {"", ""},                   {"\tx", " x"},
  };
  // Line breaks vanish, while tabs and runs of blanks become one space, kept even at the edges. A
  // no-break space or em space at an edge is not collapsed but gets an ordinary space on its outer
  // side.
  for (const auto& c : cases) EXPECT_EQ(NormalizeSpaces(c.text), c.expected) << c.text;
}

TEST(FitImageSize, ModesAndLimit) {
  // The drawing of w by h goes into a 100 by 100 box. Fit keeps the proportions, so 200 by 100 is
  // halved to 100 by 50. Original multiplies by the scale, and a result that is too large is
  // reduced in proportion until its longer side is 8096: 20000 by 10000 becomes 8096 by 4048.
  struct Case {
    TSVGImageWrapMode mode;
    float w, h, scale;
    TSizeF expected;
  } cases[] = {
      {iwFit, 200, 100, 1, {100, 50}},
      {iwFit, 50, 100, 1, {50, 100}},
      {iwStretch, 200, 100, 1, {100, 100}},
      {iwOriginal, 200, 100, 2, {400, 200}},
      {iwCenter, 200, 100, 1, {200, 100}},
      {iwOriginal, 200, 100, 100, {8096, 4048}},
      {iwTile, 100, 200, 100, {4048, 8096}},
      {iwOriginal, 0, 100, 1, {100, 100}},  // an empty drawing counts as stretch
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitImageSize(c.mode, 100, 100, c.w, c.h, c.scale), c.expected) << int(c.mode) << " " << c.w;
  EXPECT_EQ(FitImageSize(iwFit, 0, 0, 10, 10, 1), TSizeF(0, 0));
  // An infinite scale gives an empty size and is not brought down to the limit.
  EXPECT_EQ(FitImageSize(iwOriginal, 100, 100, 10, 10, INFINITY), TSizeF(0, 0));
}

TEST(SVGSplitLines, BreaksPathDataAndRejoins) {
  const std::string line =
      "<g><path fill=\"a d=x\" d=\"M 10,10 L 200,200 L 300,300 L 400,400 Z\" stroke=\"red\"/></g>";
  auto pieces = SVGSplitLine(line, 20);
  // At least three pieces are needed for the first, second and last to be different ones in the
  // checks below.
  ASSERT_GT(pieces.size(), 2u);
  std::string joined;
  for (const auto& p : pieces) joined += p;
  EXPECT_EQ(joined, line);
  // The width is not a hard limit: this piece has 21 characters for a width of 20, because the cut
  // is made before the real d attribute.
  EXPECT_EQ(pieces[0], "<g><path fill=\"a d=x\"");  // the quoted " d=" is skipped
  EXPECT_TRUE(pieces[1].starts_with(" d=\"M 10,10 L 200,200"));
  EXPECT_TRUE(pieces.back().ends_with("Z\" stroke=\"red\"/></g>"));
  // Inside the path data a cut falls before a separator, which stays with the following piece;
  // that is why joining the pieces restores the line exactly.
  for (size_t i = 2; i + 1 < pieces.size(); ++i) EXPECT_TRUE(pieces[i][0] == ' ' || pieces[i][0] == ',') << pieces[i];

  TStringList lines;
  lines.Add("short");
  lines.Add(line);
  lines.Add("<rect width=\"100000000000000000000000000000000000\"/>");
  SVGSplitLines(lines, 20);
  // Only the path line is replaced by its pieces. The other two stay whole, the long rect too
  // since it has no path data, hence the 2.
  EXPECT_EQ(lines.GetCount(), int(pieces.size()) + 2);
  EXPECT_EQ(lines[0], "short");
  EXPECT_EQ(lines[lines.GetCount() - 1], "<rect width=\"100000000000000000000000000000000000\"/>");
  // A width of 0 turns splitting off.
  EXPECT_EQ(SVGSplitLine(line, 0).size(), 1u);
}

}  // namespace
}  // namespace ov
