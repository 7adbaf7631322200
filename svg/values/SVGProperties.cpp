/*
 * Converts the text of SVG presentation attributes into enums, lengths, colours' keywords,
 * references and bitmaps, and holds some helpers for text, image sizes and long path lines.
 * Keyword properties share name tables whose positions are the enum values, searched by
 * KeywordIndex. Inheritable readers rely on CheckInherit: when it answers false they hand back the
 * caller's current value, and otherwise an unknown word ends in a value that each reader chooses.
 * References go through LocalId, which separates ids within the document from other text. The line
 * splitter works on single lines in SVGSplitLine, and SVGSplitLines applies it to a whole list.
 */
#include "svg/values/SVGProperties.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Base64.h"
#include "platform/core/Exceptions.h"
#include "platform/core/StrUtils.h"
#include "platform/core/Strings.h"
#include "platform/graphics/Bitmap.h"
#include "svg/values/SVGColors.h"

namespace ov {

using svgdetail::TrimBlank;

// In the tables searched by KeywordIndex the position of a name is cast straight to the enum, so
// names and enumerators must stay in the same order. Each array takes its size from the last
// enumerator; one added after that needs both the bound and the names changed.
const std::array<std::string_view, abMathematical + 1> SVGAlignmentBaselineNames = {
    "",           "auto",    "baseline",    "before-edge", "text-before-edge", "middle",      "central",
    "after-edge", "text-after-edge", "ideographic", "alphabetic",  "hanging",          "mathematical"};
const std::array<std::string_view, dbTextBeforeEdge + 1> SVGDominantBaselineNames = {
    "",           "auto",    "use-script",   "no-change", "reset-size",      "ideographic",
    "alphabetic", "hanging", "mathematical", "central",   "middle",          "text-after-edge",
    "text-before-edge"};
// The last two names describe kinds of value and are not accepted as keywords; ParseBaselineShift
// filters them out.
const std::array<std::string_view, bsLength + 1> SVGBaselineShiftNames = {"",      "baseline",   "sub",
                                                                          "super", "percentage", "length"};
const std::array<std::string_view, sciLinearRGB + 1> SVGColorInterpolationNames = {"", "auto", "sRGB", "linearRGB"};
const std::array<std::string_view, clrnOptimizeQuality + 1> SVGColorRenderingNames = {
    "", "auto", "optimizeSpeed", "optimizeQuality"};
const std::array<std::string_view, srnGeometricPrecision + 1> SVGShapeRenderingNames = {
    "", "auto", "optimizeSpeed", "crispEdges", "geometricPrecision"};
const std::array<std::string_view, txrnGeometricPrecision + 1> SVGTextRenderingNames = {
    "", "auto", "optimizeSpeed", "optimizeLegibility", "geometricPrecision"};
const std::array<std::string_view, dirRightToLeft + 1> SVGDirectionNames = {"", "ltr", "rtl"};
const std::array<std::string_view, wmTopBottom + 1> SVGWritingModeNames = {"",   "lr-tb", "rl-tb", "tb-rl",
                                                                           "lr", "rl",    "tb"};
const std::array<std::string_view, frEvenOdd + 1> SVGFillRuleNames = {"", "nonzero", "evenodd"};
const std::array<std::string_view, veNonScalingStroke + 1> SVGVectorEffectNames = {"", "non-scaling-stroke"};
const std::array<std::string_view, fvTitleCase + 1> SVGFontVariantNames = {
    "", "normal", "small-caps", "uppercase", "lowercase", "titlecase"};
const std::array<std::string_view, fw900 + 1> SVGFontWeightNames = {
    "", "normal", "bold", "bolder", "lighter", "100", "200", "300", "400", "500", "600", "700", "800", "900"};
const std::array<std::string_view, csuUserSpaceOnUse + 1> SVGCoordinateSystemUnitNames = {
    "", "objectBoundingBox", "userSpaceOnUse"};
const std::array<std::string_view, muUserSpaceOnUse + 1> SVGMarkerUnitNames = {"", "strokeWidth",
                                                                               "userSpaceOnUse"};
const std::array<std::string_view, gsRepeat + 1> SVGGradientSpreadNames = {"", "pad", "reflect", "repeat"};
const std::array<std::string_view, tpmStretch + 1> SVGTextPathMethodNames = {"", "align", "stretch"};
const std::array<std::string_view, tpsAuto + 1> SVGTextPathSpacingNames = {"", "exact", "auto"};
// Entry 0 is a real name here, unlike in the tables above, so KeywordIndex would miss "middle".
// ParseTextAnchor therefore compares the words itself.
const std::array<std::string_view, staTrailing + 1> SVGTextAnchorNames = {"middle", "start", "end"};

namespace {

// Position of Text in the table (exact), or -1; entry 0 stands for "none" and never matches.
template <size_t N>
int KeywordIndex(std::string_view Text, const std::array<std::string_view, N>& Names) {
  for (size_t i = 1; i < N; ++i)
    if (Names[i] == Text) return int(i);
  return -1;
}

// Unknown words become enumerator 0, the empty name, instead of keeping Current. Current comes
// back only when CheckInherit says there is nothing to parse.
template <class E, size_t N>
E ParseInheritableKeyword(std::string_view Text, bool& IsInherited, E Current,
                          const std::array<std::string_view, N>& Names) {
  if (!CheckInherit(Text, IsInherited)) return Current;
  // KeywordIndex reports a miss as -1; max lifts it to 0 before the cast, so no negative value
  // reaches the enum.
  return E(std::max(KeywordIndex(Text, Names), 0));
}

// For attributes without an inherit flag: "inherit" is just another unknown word here, and like
// empty text it keeps Current.
template <class E, size_t N>
E ParseKeywordOrKeep(std::string_view Text, E Current, const std::array<std::string_view, N>& Names) {
  const int i = KeywordIndex(TrimBlank(Text), Names);
  return i < 0 ? Current : E(i);
}

// A number of degrees (optionally followed by "deg") as a multiple of 90 in 0..270, or -1.
int QuarterTurns(std::string_view Text) {
  if (Text.size() >= 3 && Text.substr(Text.size() - 3) == "deg") Text = TrimBlank(Text.substr(0, Text.size() - 3));
  float v;
  if (!TryParseSVGFloat(Text, v)) return -1;
  // Rounds to the nearest quarter: "100deg" is 1.11 turns and gives 1, "-30" rounds to zero and
  // gives 0, while "-90" gives -1 and "350" rounds to 4, both outside 0..3 and so reported as -1.
  const double q = std::nearbyint(double(v) / 90.0);
  return q >= 0 && q <= 3 ? int(q) : -1;
}

}  // namespace

TSVGAlignmentBaseline ParseAlignmentBaseline(std::string_view Text, bool& IsInherited,
                                             TSVGAlignmentBaseline Current) {
  return ParseInheritableKeyword(Text, IsInherited, Current, SVGAlignmentBaselineNames);
}
TSVGDominantBaseline ParseDominantBaseline(std::string_view Text, bool& IsInherited, TSVGDominantBaseline Current) {
  return ParseInheritableKeyword(Text, IsInherited, Current, SVGDominantBaselineNames);
}
TSVGColorInterpolation ParseColorInterpolation(std::string_view Text, bool& IsInherited,
                                               TSVGColorInterpolation Current) {
  return ParseInheritableKeyword(Text, IsInherited, Current, SVGColorInterpolationNames);
}
TSVGColorRendering ParseColorRendering(std::string_view Text, bool& IsInherited, TSVGColorRendering Current) {
  return ParseInheritableKeyword(Text, IsInherited, Current, SVGColorRenderingNames);
}
TSVGShapeRendering ParseShapeRendering(std::string_view Text, bool& IsInherited, TSVGShapeRendering Current) {
  return ParseInheritableKeyword(Text, IsInherited, Current, SVGShapeRenderingNames);
}
TSVGTextRendering ParseTextRendering(std::string_view Text, bool& IsInherited, TSVGTextRendering Current) {
  return ParseInheritableKeyword(Text, IsInherited, Current, SVGTextRenderingNames);
}
TSVGDirection ParseDirection(std::string_view Text, bool& IsInherited, TSVGDirection Current) {
  return ParseInheritableKeyword(Text, IsInherited, Current, SVGDirectionNames);
}
TSVGWritingMode ParseWritingMode(std::string_view Text, bool& IsInherited, TSVGWritingMode Current) {
  // The CSS Writing Modes names (SVG 2) stand for their SVG 1.1 equivalents.
  const std::string_view name = svgdetail::TrimBlank(Text);
  // These names are missing from SVGWritingModeNames, so they are matched before the table lookup.
  // The match returns without calling CheckInherit, which is why the flag is cleared by hand.
  for (const auto& [css, mode] : {std::pair{"horizontal-tb", wmLeftRight_TopBottom}, std::pair{"vertical-rl", wmTopBottom_RightLeft},
                                  std::pair{"vertical-lr", wmTopBottom}})
    if (name == css) {
      IsInherited = false;
      return mode;
    }
  return ParseInheritableKeyword(Text, IsInherited, Current, SVGWritingModeNames);
}
TSVGFillRule ParseFillRule(std::string_view Text, bool& IsInherited, TSVGFillRule Current) {
  return ParseInheritableKeyword(Text, IsInherited, Current, SVGFillRuleNames);
}
TSVGVectorEffect ParseVectorEffect(std::string_view Text, bool& IsInherited, TSVGVectorEffect Current) {
  return ParseInheritableKeyword(Text, IsInherited, Current, SVGVectorEffectNames);
}
TSVGFontVariant ParseFontVariant(std::string_view Text, bool& IsInherited, TSVGFontVariant Current) {
  return ParseInheritableKeyword(Text, IsInherited, Current, SVGFontVariantNames);
}
TSVGFontWeight ParseFontWeight(std::string_view Text, bool& IsInherited, TSVGFontWeight Current) {
  return ParseInheritableKeyword(Text, IsInherited, Current, SVGFontWeightNames);
}

// "start" and unknown words both end as staLeading; unlike the table-driven readers there is no
// "none" result for a misspelt word.
TSVGTextAlign ParseTextAnchor(std::string_view Text, bool& IsInherited, TSVGTextAlign Current) {
  if (!CheckInherit(Text, IsInherited)) return Current;
  if (Text == "middle") return staCenter;
  if (Text == "end") return staTrailing;
  return staLeading;
}

// Tests for the one word that hides, so an unknown value still displays. ParseVisibility does the
// reverse and tests for the word that shows.
bool ParseDisplay(std::string_view Text, bool& IsInherited, bool Current) {
  return CheckInherit(Text, IsInherited) ? Text != "none" : Current;
}

// Only "visible" gives true; "hidden", "collapse" and unknown words all give false.
bool ParseVisibility(std::string_view Text, bool& IsInherited, bool Current) {
  return CheckInherit(Text, IsInherited) ? Text == "visible" : Current;
}

// True means content may show outside the box: "visible" and "auto" give it, while "hidden",
// "scroll" and unknown words give false.
bool ParseOverflow(std::string_view Text, bool& IsInherited, bool Current) {
  return CheckInherit(Text, IsInherited) ? Text == "visible" || Text == "auto" : Current;
}

// "butt" has no test of its own: it shares the scFlat result with unknown words, and FormatLineCap
// writes scFlat back as "butt".
TStrokeCap ParseLineCap(std::string_view Text, bool& IsInherited, TStrokeCap Current) {
  if (!CheckInherit(Text, IsInherited)) return Current;
  return Text == "round" ? scRound : Text == "square" ? scSquare : scFlat;
}

// "miter" and unknown words share the last return, matching the default branch of FormatLineJoin.
TStrokeJoin ParseLineJoin(std::string_view Text, bool& IsInherited, TStrokeJoin Current) {
  if (!CheckInherit(Text, IsInherited)) return Current;
  if (Text == "bevel") return sjBevel;
  if (Text == "round") return sjRound;
  return sjMiter;
}

TSVGGlyphOrientationHorizontal ParseGlyphOrientationHorizontal(std::string_view Text, bool& IsInherited,
                                                               TSVGGlyphOrientationHorizontal Current) {
  if (!CheckInherit(Text, IsInherited)) return Current;
  const int q = QuarterTurns(Text);
  // Adding q relies on the four enumerators from oh0Deg on being consecutive in steps of 90
  // degrees; q = 2 must land on the one for 180. The vertical reader relies on the same order from
  // ov0Deg.
  return q < 0 ? ohNone : TSVGGlyphOrientationHorizontal(oh0Deg + q);
}

TSVGGlyphOrientationVertical ParseGlyphOrientationVertical(std::string_view Text, bool& IsInherited,
                                                           TSVGGlyphOrientationVertical Current) {
  if (!CheckInherit(Text, IsInherited)) return Current;
  // Has to come before QuarterTurns, which would report the word as no number and so turn it into
  // ovNone.
  if (Text == "auto") return ovAuto;
  const int q = QuarterTurns(Text);
  return q < 0 ? ovNone : TSVGGlyphOrientationVertical(ov0Deg + q);
}

TSVGCoordinateSystemUnit ParseCoordinateSystemUnit(std::string_view Text, TSVGCoordinateSystemUnit Current) {
  return ParseKeywordOrKeep(Text, Current, SVGCoordinateSystemUnitNames);
}
TSVGMarkerUnit ParseMarkerUnit(std::string_view Text, TSVGMarkerUnit Current) {
  return ParseKeywordOrKeep(Text, Current, SVGMarkerUnitNames);
}
TSVGGradientSpread ParseGradientSpread(std::string_view Text, TSVGGradientSpread Current) {
  return ParseKeywordOrKeep(Text, Current, SVGGradientSpreadNames);
}
TSVGTextPathMethod ParseTextPathMethod(std::string_view Text) {
  return TSVGTextPathMethod(std::max(KeywordIndex(TrimBlank(Text), SVGTextPathMethodNames), 0));
}
TSVGTextPathSpacing ParseTextPathSpacing(std::string_view Text) {
  return TSVGTextPathSpacing(std::max(KeywordIndex(TrimBlank(Text), SVGTextPathSpacingNames), 0));
}

std::string FormatLineCap(TStrokeCap Cap) { return Cap == scRound ? "round" : Cap == scSquare ? "square" : "butt"; }

std::string FormatLineJoin(TStrokeJoin Join) {
  switch (Join) {
    case sjRound: return "round";
    case sjBevel: return "bevel";
    default: return "miter";
  }
}

// ---------------------------------------------------------------------------------------------
// Lengths with keywords

void ParseBaselineShift(std::string_view Text, TSVGBaselineShiftLength& Length) {
  // The inherit flag lives inside the length object, so it is copied out for CheckInherit and
  // written back before the early return. That way "inherit" updates the flag even though shift
  // and number stay as they were.
  bool inherited = Length.GetParentValue();
  const bool parse = CheckInherit(Text, inherited);
  Length.SetParentValue(inherited);
  if (!parse) return;
  const int k = KeywordIndex(Text, SVGBaselineShiftNames);
  // The table also contains "percentage" and "length", so a hit alone is not enough. Those two
  // words fall through to the length parser like any other text.
  if (k == bsBaseline || k == bsSubscript || k == bsSuperscript) {
    Length.SetShift(TSVGBaselineShift(k));
    return;
  }
  ParseLengthInRange(Text, Length, 0, 1);
  // Asked after the parse, so that the kind follows the text just read and not the length's
  // earlier content.
  Length.SetShift(Length.GetIsPercent() ? bsPercentage : bsLength);
}

namespace {
// Shared by kerning and spacing, which differ only in the word that stands for automatic. The word
// must match exactly; any other text clears the automatic state first and is then read as a
// length.
void ParseAutoLength(std::string_view Text, TSVGStylePropertyAutoLength& Length, std::string_view Keyword) {
  bool inherited = Length.GetParentValue();
  const bool parse = CheckInherit(Text, inherited);
  Length.SetParentValue(inherited);
  if (!parse) return;
  const bool automatic = Text == Keyword;
  Length.SetAutomatic(automatic);
  if (!automatic) ParseLength(Text, Length);
}
}  // namespace

void ParseKerning(std::string_view Text, TSVGStylePropertyAutoLength& Length) { ParseAutoLength(Text, Length, "auto"); }

void ParseSpacing(std::string_view Text, TSVGStylePropertyAutoLength& Length) {
  ParseAutoLength(Text, Length, "normal");
}

// Unit is written only when a width was really read; on "inherit", empty, malformed or overflowing
// text the caller's Unit stays and Default is returned.
float ParseStrokeWidth(std::string_view Text, bool& IsInherited, TSVGUnit& Unit, float Min, float Max,
                       const TSVGUnitFactors& Factors, float Default) {
  if (!CheckInherit(Text, IsInherited)) return Default;
  size_t suffix;
  const TSVGUnit unit = DetectLengthUnit(Text, suffix);
  float n;
  // suffix is the number of characters the unit takes at the end of Text, so cutting it off leaves
  // the digits.
  if (!TryParseSVGNumber(Text.substr(0, Text.size() - suffix), n)) return Default;
  // A percentage is placed within the range Min..Max: "25%" with Min 10 and Max 110 gives 10 + 100
  // * 25 / 100 = 35. Other units are scaled by their factor.
  const float v = unit == suPercent ? Min + (Max - Min) * n / 100 : n * Factors[unit];
  // The number itself was finite, but the multiplication can still overflow, so the product is
  // checked again.
  if (!std::isfinite(v)) return Default;
  Unit = unit;
  return v;
}

float ParseFontSize(std::string_view Text, bool& IsInherited, const TSVGUnitFactors& Factors, float ParentSize,
                    float Default) {
  static constexpr std::string_view kNames[] = {"xx-small", "x-small", "small",   "medium",
                                                "large",    "x-large", "xx-large"};
  // Runs parallel to kNames. Each step is a factor of 1.2 around medium: 12 / 1.2 = 10 for small
  // and 12 * 1.2 = 14.4 for large, the same ratio "larger" and "smaller" apply to the parent size.
  static constexpr float kSizes[] = {6.944f, 8.333f, 10.0f, 12.0f, 14.4f, 17.28f, 20.736f};
  if (!CheckInherit(Text, IsInherited)) return Default;
  size_t suffix;
  const TSVGUnit unit = DetectLengthUnit(Text, suffix);
  const std::string_view number = Text.substr(0, Text.size() - suffix);
  // Words are looked up before the number parser sees the text, and every route then passes
  // through the unit scaling below. With ParentSize 20, "1.5em" gives 30, "2ex" gives 20, "50%"
  // gives 10 and "larger" starts from 24.
  float v = 0;
  const auto* k = std::find(std::begin(kNames), std::end(kNames), number);
  if (k != std::end(kNames)) v = kSizes[k - std::begin(kNames)];
  else if (number == "larger") v = ParentSize * 1.2f;
  else if (number == "smaller") v = ParentSize / 1.2f;
  else if (!TryParseSVGNumber(number, v)) return Default;
  // em, ex (half an em, as elsewhere) and percentages are relative to the parent's font size
  // (CSS), the rest are physical units.
  if (unit == suFontSize) v *= ParentSize;
  else if (unit == suFontXHeight) v *= ParentSize / 2;
  else if (unit == suPercent) v = v * ParentSize / 100;
  else v *= Factors[unit];
  return std::isfinite(v) ? v : Default;
}

// Touches only fsItalic, so bold and other styles already in the set survive. An unknown word
// changes nothing in Style, though CheckInherit has cleared IsInherited by then.
void ParseFontStyle(std::string_view Text, TFontStyles& Style, bool& IsInherited) {
  if (!CheckInherit(Text, IsInherited)) return;
  if (Text == "normal") Style.Exclude(fsItalic);
  else if (Text == "italic" || Text == "oblique") Style.Include(fsItalic);
}

// Builds the result in a local and moves it to Out at the very end, so each return of false leaves
// Out as the caller passed it. Size and family are mandatory; the leading keywords are optional.
bool ParseFontShorthand(std::string_view Text, TSVGFontShorthand& Out) {
  Text = TrimBlank(Text);
  if (Text == "inherit") {
    Out = {"inherit", "inherit", "inherit", "inherit", "inherit"};
    return true;
  }
  static constexpr std::string_view kStretches[] = {"ultra-condensed", "extra-condensed", "condensed",
                                                    "semi-condensed",  "semi-expanded",   "expanded",
                                                    "extra-expanded",  "ultra-expanded"};
  // The keywords not named in the text are reset to "normal", while size and family start empty
  // because the code below must fill them or fail.
  TSVGFontShorthand r{"normal", "normal", "normal", "", ""};
  size_t i = 0;
  // Returns the next run of non-blank characters and moves i just past it, or an empty view at the
  // end of the text. The position is shared with the code after the loop, which uses it to find
  // where the family starts.
  auto nextWord = [&] {
    while (i < Text.size() && static_cast<unsigned char>(Text[i]) <= ' ') ++i;
    size_t end = i;
    while (end < Text.size() && static_cast<unsigned char>(Text[end]) > ' ') ++end;
    const std::string_view word = Text.substr(i, end - i);
    i = end;
    return word;
  };
  // The optional keywords come first, at most one of each kind; the first other word is the size.
  std::string_view word;
  // k counts the words taken, so up to four keywords may stand before the size. In "bold 12px
  // Arial" the first pass sets the weight and the second breaks out with "12px" in word.
  for (int k = 0;; ++k) {
    word = nextWord();
    if (word.empty() || k > 4) return false;
    if (word == "normal") continue;
    // Accepts "100" to "900" in whole hundreds. Because this is tested ahead of the size, "400
    // 12px Arial" reads 400 as the weight.
    const bool weightNumber = word.size() == 3 && word[1] == '0' && word[2] == '0' && word[0] >= '1' && word[0] <= '9';
    // A stretch word matches none of the first three tests and is found in kStretches, so the loop
    // goes on without storing it; a word found nowhere ends the loop.
    if (word == "italic" || word == "oblique") r.Style = word;
    else if (word == "small-caps") r.Variant = word;
    else if (word == "bold" || word == "bolder" || word == "lighter" || weightNumber) r.Weight = word;
    else if (std::find(std::begin(kStretches), std::end(kStretches), word) == std::end(kStretches)) break;
  }
  // The size, with the line height (of no use here) after a slash, joined or apart.
  std::string_view size = word;
  const size_t slash = size.find('/');
  if (slash != std::string_view::npos) {
    if (slash + 1 == size.size()) nextWord();  // "12px/ 1.5"
    size = size.substr(0, slash);
  } else {
    // Looking for a detached slash consumes a word that may already belong to the family. In "12px
    // Arial" that word is "Arial", and setting i back to rest returns it.
    const size_t rest = i;
    const std::string_view after = nextWord();
    if (after == "/") nextWord();                  // "12px / 1.5"
    else if (after.empty() || after.front() != '/') i = rest;  // "12px /1.5" skips it, else no line height
  }
  float v;
  size_t suffix;
  DetectLengthUnit(size, suffix);
  static constexpr std::string_view kSizeWords[] = {"xx-small", "x-small", "small",  "medium", "large",
                                                    "x-large",  "xx-large", "larger", "smaller"};
  // The number is read only to validate the size; what gets stored is the text, so words, units
  // and percentages are kept as written.
  if (std::find(std::begin(kSizeWords), std::end(kSizeWords), size) == std::end(kSizeWords) &&
      !TryParseSVGNumber(size.substr(0, size.size() - suffix), v))
    return false;
  r.Size = size;
  // The family is everything that remains, including commas, quotes and inner blanks, and not just
  // the next word.
  r.Family = TrimBlank(Text.substr(i));
  if (r.Family.empty()) return false;
  Out = std::move(r);
  return true;
}

// Returns radians. Automatic becomes true for "auto" and false once a number was read; text
// without a number returns Default and leaves the flag alone.
float ParseOrientation(std::string_view Text, bool& Automatic, float Default) {
  Text = TrimBlank(Text);
  if (Text == "auto") {
    Automatic = true;
    return Default;
  }
  std::string_view first, second;
  size_t start = 0;
  // Collects the first two space-separated words, the number and its unit, and stops once second
  // is filled. Runs of spaces give end == start and are skipped.
  while (start < Text.size() && second.empty()) {
    size_t end = std::min(Text.find(' ', start), Text.size());
    if (end > start) (first.empty() ? first : second) = Text.substr(start, end - start);
    start = end + 1;
  }
  float v;
  if (!TryParseSVGFloat(first, v)) return Default;
  Automatic = false;
  // Without a unit, or with one not tested here, the number counts as degrees: "90" gives pi / 2,
  // the same as "100 grad" with 100 * pi / 200.
  if (SameText(second, "rad")) return v;
  if (SameText(second, "grad")) return float(v * std::numbers::pi / 200);
  return float(v * std::numbers::pi / 180);
}

TRectF ParseClipRect(std::string_view Text, const TRectF& Default, bool& IsInherited, const TSVGUnitFactors& Factors) {
  if (!CheckInherit(Text, IsInherited)) return Default;
  // "auto" yields a rectangle of four zeros and not Default, which is kept for inherited text and
  // for text that is no rect().
  if (Text == "auto") return TRectF(0, 0, 0, 0);
  if (!StartsText("rect(", Text)) return Default;
  std::string_view inside = Text.substr(5);
  if (!inside.empty() && inside.back() == ')') inside.remove_suffix(1);
  // Sides missing from the text stay 0, and the loop below stops after four values, so further
  // ones are ignored.
  float v[4] = {0, 0, 0, 0};  // top, right, bottom, left as CSS lists them
  int n = 0;
  size_t start = 0;
  while (start < inside.size() && n < 4) {
    size_t end = std::min(inside.find(' ', start), inside.size());
    if (end > start) {
      TSVGUnit unit;
      v[n++] = LengthToPixels(inside.substr(start, end - start), unit, Factors, 0);
    }
    start = end + 1;
  }
  // Reorders the CSS sequence into left, top, right, bottom: "rect(1 2 3 4)" gives TRectF(4, 1, 2,
  // 3).
  return TRectF(v[3], v[0], v[1], v[2]);
}

const std::array<std::string_view, 16> SVGCursorNames = {
    "auto",      "crosshair", "default",   "pointer",   "move",     "e-resize", "ne-resize", "nw-resize",
    "n-resize",  "se-resize", "sw-resize", "s-resize",  "w-resize", "text",     "wait",      "help"};
// Parallel to SVGCursorNames, so an entry must be added to or removed from both at the same
// position. Several names share a cursor, as "e-resize" and "w-resize" share crSizeWE.
const std::array<TCursor, 16> SVGCursorValues = {
    crDefault,  crCross,    crDefault, crHandPoint, crDrag,  crSizeWE,    crSizeNESW, crSizeNWSE,
    crSizeNS,   crSizeNWSE, crSizeNESW, crSizeNS,   crSizeWE, crIBeam,    crHourGlass, crHelp};

// Returns Default only for inherited or empty text; a name that is not in the table gives crNone.
TCursor ParseCursor(std::string_view Text, TCursor Default, bool& IsInherited) {
  if (!CheckInherit(Text, IsInherited)) return Default;
  if (StartsText("url(\"", Text)) {
    // The keyword after the last comma is the fallback for the image, which is itself not loaded
    // here. Searching from the end steps over commas inside the URL; with no comma the whole text
    // stays and matches no name.
    const size_t comma = Text.rfind(',');
    if (comma != std::string_view::npos) Text = TrimBlank(Text.substr(comma + 1));
  }
  for (size_t i = 0; i < SVGCursorNames.size(); ++i)
    if (SVGCursorNames[i] == Text) return SVGCursorValues[i];
  return crNone;
}

// The first match wins where names share a cursor: "w-resize" parses to crSizeWE, which comes back
// as index 5, "e-resize".
int CursorToIndex(TCursor Cursor) {
  for (size_t i = 0; i < SVGCursorValues.size(); ++i)
    if (SVGCursorValues[i] == Cursor) return int(i);
  return -1;
}

// ---------------------------------------------------------------------------------------------
// References

namespace {
// The id of "#id" / "url(#id)" / "uri(#id)", and whether the text had one of those forms.
// Inside the parentheses blanks around the IRI and quotes (CSS, SVG 2) are allowed:
// "url( #id )", "url('#id')".
bool LocalId(std::string_view Text, std::string_view& Id) {
  // A bare "#..." that IsHexColor accepts is left alone, since a paint value may be either a
  // colour or an id. The url() form below has no such doubt and skips the test.
  if (!Text.empty() && Text[0] == '#' && !IsHexColor(Text)) {
    Id = Text.substr(1);
    return true;
  }
  if ((StartsText("url(", Text) || StartsText("uri(", Text)) && Text.back() == ')') {
    // The 5 characters taken off are the four of "url(" and the closing parenthesis: "url(#a)" has
    // 7, which leaves the 2 of "#a". Id ends up as a view into Text and lives no longer than it.
    std::string_view inner = TrimBlank(Text.substr(4, Text.size() - 5));
    // At least two characters are required so that a single quote mark is not taken as both the
    // opening and the closing one.
    if (inner.size() >= 2 && (inner[0] == '\'' || inner[0] == '"') && inner.back() == inner[0])
      inner = TrimBlank(inner.substr(1, inner.size() - 2));
    if (inner.empty() || inner[0] != '#') return false;
    Id = inner.substr(1);
    return true;
  }
  return false;
}
}  // namespace

// Text that is no local reference comes back trimmed but otherwise whole, so "url(a.svg#b)" stays
// as it is. ParseLocalReference answers the same text with an empty string.
std::string ParseReference(std::string_view Text) {
  Text = TrimBlank(Text);
  std::string_view id;
  return std::string(LocalId(Text, id) ? id : Text);
}

std::string ParseLocalReference(std::string_view Text) {
  std::string_view id;
  return LocalId(TrimBlank(Text), id) ? std::string(id) : std::string();
}

std::string ParseInheritableReference(std::string_view Text, const std::string& Default, bool& IsInherited) {
  if (!CheckInherit(Text, IsInherited)) return Default;
  std::string id = ParseReference(Text);
  // "url(#)" counts as a local reference with an empty id, and that falls back to Default as well.
  // IsInherited is already false at this point.
  return id.empty() ? Default : id;
}

// Besides an empty id, a reference that is not local also ends in Default here, because
// ParseLocalReference returns it as empty.
std::string ParseInheritableLocalReference(std::string_view Text, const std::string& Default, bool& IsInherited) {
  if (!CheckInherit(Text, IsInherited)) return Default;
  std::string id = ParseLocalReference(Text);
  return id.empty() ? Default : id;
}

// Hands back the bitmap it was given in every case. Text that is no data URI, is not base64 or
// names a media type other than an image returns before the bitmap is touched.
TBitmap& ParseDataURI(std::string_view Text, TBitmap& Bitmap) {
  TDataURI parts;
  if (!SplitDataURI(TrimBlank(Text), parts)) return Bitmap;
  // Without a media type (the splitter then reports its default) the decoder tells the format
  // from the content.
  const std::string_view type = Text.substr(0, std::min(Text.find(','), Text.find(';')));
  // The part before the first ',' or ';' is "data:image/png" for a typed URI and just "data:" for
  // "data:;base64,...", so a missing '/' shows that no type was written.
  const bool untyped = type.find('/') == std::string_view::npos;
  if (!parts.IsBase64 || !(untyped || StartsText("image/", parts.MediaType))) return Bitmap;
  std::string payload;
  // Line breaks are common in embedded images; they are dropped so that the decoder receives one
  // unbroken run.
  payload.reserve(parts.Payload.size());
  for (char c : parts.Payload)
    if (c != '\n' && c != '\r') payload += c;
  const std::vector<uint8_t> bytes = Base64Decode(payload);
  Bitmap.LoadFromBytes(std::string(bytes.begin(), bytes.end()));
  return Bitmap;
}

// The caller owns the result, which is not null even when the text was rejected; the bitmap then
// stays as constructed.
std::unique_ptr<TBitmap> ParseDataURI(std::string_view Text) {
  auto bitmap = std::make_unique<TBitmap>();
  ParseDataURI(Text, *bitmap);
  return bitmap;
}

// ---------------------------------------------------------------------------------------------
// Text helpers

std::string NormalizeSpaces(std::string_view Text) {
  // Cuts at spaces and trims each piece, so line breaks and tabs next to a space vanish with it:
  // "a \n b" gives "a b". The outer blanks are lost in this step and are restored at the end.
  std::string out;
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = std::min(Text.find(' ', start), Text.size());
    std::string_view piece = TrimBlank(Text.substr(start, end - start));
    if (!piece.empty()) {
      if (!out.empty()) out += ' ';
      out += piece;
    }
    start = end + 1;
  }
  // Line breaks at either end do not count as spacing: "\nabc\n" gives "abc", while "\n  abc "
  // still has blanks after the breaks are removed and gives " abc ".
  std::string_view t = Text;
  while (!t.empty() && (t.front() == '\r' || t.front() == '\n')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.remove_suffix(1);
  if (t.empty()) return out;
  const bool lead = IsWhiteSpaceAt(t, 0);
  // Steps back over UTF-8 continuation bytes, at most three, to the first byte of the last
  // character, so that a multi-byte blank is tested as a whole.
  size_t last = t.size() - 1;
  while (last > 0 && t.size() - last < 4 && (static_cast<unsigned char>(t[last]) & 0xC0) == 0x80) --last;
  const bool trail = IsWhiteSpaceAt(t, last);
  if (out.empty()) return lead || trail ? " " : "";  // blank text keeps a single separating space
  if (lead) out.insert(out.begin(), ' ');
  if (trail) out += ' ';
  return out;
}

TSizeF FitImageSize(TSVGImageWrapMode WrapMode, float DefaultWidth, float DefaultHeight, float Width, float Height,
                    float Scale) {
  constexpr float kMaxSide = 8096;
  // Written as a negated comparison so that NaN is caught along with zero and negative areas; an
  // image without a usable size takes the default one.
  if (!(Width * Height > 0)) WrapMode = iwStretch;
  TSizeF s;
  switch (WrapMode) {
    case iwFit: {
      // The larger ratio decides, so that both sides fit and the proportions stay: 200 x 100 into
      // 100 x 100 gives r = 2 and the size 100 x 50. A zero default side makes r infinite and is
      // handled by the fallback.
      const float r = std::max(Height / DefaultHeight, Width / DefaultWidth);
      s = r > 0 && std::isfinite(r) ? TSizeF(Width / r, Height / r) : TSizeF(DefaultWidth, DefaultHeight);
      break;
    }
    case iwStretch:
      s = {DefaultWidth, DefaultHeight};
      break;
    default:
      s = {Width * Scale, Height * Scale};
      break;
  }
  // Has to precede the cap, where an infinite side would turn the other one into zero or NaN.
  if (!std::isfinite(s.Width) || !std::isfinite(s.Height)) return {};
  // Both sides are checked in turn because the first reduction may not be enough: 10000 x 20000
  // becomes 8096 x 16192 and then 4048 x 8096.
  if (s.Width > kMaxSide) {
    s.Height = s.Height * kMaxSide / s.Width;
    s.Width = kMaxSide;
  }
  if (s.Height > kMaxSide) {
    s.Width = s.Width * kMaxSide / s.Height;
    s.Height = kMaxSide;
  }
  return s;
}

namespace {
// Position of Needle at or after From outside double-quoted text, npos when absent.
size_t FindUnquoted(std::string_view Line, std::string_view Needle, size_t From) {
  bool quoted = false;
  // Starts at 0 even when From is larger, because only the quotes counted from the beginning of
  // the line tell whether From lies inside a quoted value.
  for (size_t i = 0; i < Line.size(); ++i) {
    if (Line[i] == '"') quoted = !quoted;
    else if (!quoted && i >= From && Line.compare(i, Needle.size(), Needle) == 0) return i;
  }
  return std::string_view::npos;
}

// The d attribute after From: position of the blank before "d", and of the value's first character.
bool FindPathData(std::string_view Line, size_t From, size_t& AttrStart, size_t& ValueStart) {
  // " d" is also the start of longer names such as " data-x"; these fail the test for '=' and the
  // search goes on behind them. Blanks around '=' are accepted, but the value must open with a
  // double quote.
  for (size_t at = FindUnquoted(Line, " d", From); at != std::string_view::npos;
       at = FindUnquoted(Line, " d", at + 1)) {
    size_t i = at + 2;
    while (i < Line.size() && Line[i] == ' ') ++i;
    if (i >= Line.size() || Line[i] != '=') continue;
    ++i;
    while (i < Line.size() && Line[i] == ' ') ++i;
    if (i >= Line.size() || Line[i] != '"') continue;
    AttrStart = at;
    ValueStart = i + 1;
    return true;
  }
  return false;
}
}  // namespace

// Breaks a long line only inside the path data of its first path element, and possibly just before
// that attribute. Separators stay at the head of the following piece, so the pieces joined
// together give exactly the input. Lines without such data come back whole.
std::vector<std::string> SVGSplitLine(std::string_view Line, int MaxLength) {
  if (MaxLength <= 0 || Line.size() <= size_t(MaxLength)) return {std::string(Line)};
  const size_t max = size_t(MaxLength);
  const size_t path = FindUnquoted(Line, "<path ", 0);
  size_t attrStart, valueStart;
  // path + 5 is the blank after "<path", which must be part of the search so that a d attribute
  // standing first is found.
  if (path == std::string_view::npos || !FindPathData(Line, path + 5, attrStart, valueStart))
    return {std::string(Line)};
  size_t valueEnd = Line.find('"', valueStart);
  if (valueEnd == std::string_view::npos) valueEnd = Line.size();

  std::vector<std::string> pieces;
  size_t cur = 0;
  // If a long run of other attributes comes first, it becomes a piece of its own and the next one
  // begins with the blank before d.
  if (attrStart > max) {
    pieces.emplace_back(Line.substr(0, attrStart));
    cur = attrStart;
  }
  for (;;) {
    // Searches from MaxLength characters on, so each break falls at the first separator at or
    // after that distance, never before the value starts. With MaxLength 10, <path d="M0 0 L10 10
    // 20 20"/> is cut at 11 and 23 into three pieces. The quote is in the set so that the search
    // halts at the end of the value.
    const size_t stop = Line.find_first_of(" ,\"", std::max(cur + max, valueStart));
    if (stop == std::string_view::npos || stop >= valueEnd) break;
    pieces.emplace_back(Line.substr(cur, stop - cur));
    cur = stop;
  }
  pieces.emplace_back(Line.substr(cur));
  return pieces;
}

void SVGSplitLines(TStringList& Lines, int MaxLength) {
  TUpdateGuard update(Lines);
  for (int i = 0; i < Lines.GetCount(); ++i) {
    // A copy, because the entry is deleted from the list further down. The count in the loop
    // condition is read anew on each pass, as the list grows with every split.
    const std::string line = Lines[i];
    std::vector<std::string> pieces = SVGSplitLine(line, MaxLength);
    if (pieces.size() < 2) continue;
    std::string joined;
    for (const auto& p : pieces) joined += p;
    // Checked before the list is changed, so a mismatch raises the exception with this line still
    // in place.
    if (joined != line) throw EAssertionFailed("SVGSplitLines Failed");
    Lines.Delete(i);
    // Leaves i one past the last piece, and the decrement makes up for the loop's own increment. A
    // line at 2 split in three fills 2 to 4, and the loop continues at 5 without splitting the
    // pieces again.
    for (const auto& p : pieces) Lines.Insert(i++, p);
    --i;
  }
}

}  // namespace ov
