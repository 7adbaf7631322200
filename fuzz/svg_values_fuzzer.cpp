// SVG attribute values: the whole input goes through every value reader. The readers document
// the exceptions bad text may raise (EConversionError, ESVGException; EBase64Error and
// EFormatError for data: URIs); any other exception is a finding. What a writer produces must
// read back without an error.

#include <cmath>

#include "fuzz/FuzzCommon.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/graphics/Bitmap.h"
#include "svg/values/SVGColors.h"
#include "svg/values/SVGLength.h"
#include "svg/values/SVGNumbers.h"
#include "svg/values/SVGProperties.h"
#include "svg/values/SVGRecords.h"
#include "svg/values/SVGTransform.h"
#include "svg/values/SVGViewBox.h"

using namespace ov;
using ovfuzz::Expect;

namespace {

// Most results are dropped, because the check is that the calls return at all. Calls outside
// Expect may not raise on any text, while those inside may raise only the listed types.
void Numbers(std::string_view T) {
  float F = 0;
  TryParseSVGFloat(T, F);
  TryParseSVGNumber(T, F);
  Expect<EConversionError>([&] { ParseSVGFloat(T); });
  bool Inh = false;
  ParseNumber(T, Inh, 1);
  ParsePlainNumber(T, Inh, 1);
  SplitValueList(T);
  std::vector<float> List = ParseNumberList(T, {1, 2, 3});
  // Writes the parsed list with a space between numbers and parses that text outside Expect, so an
  // exception from the second reading is a finding.
  const std::string Written = FormatNumberList(List, SVGDefaultFormatStr, " ");
  ParseNumberList(Written);
  Expect<EConversionError>([&] {
    TPolygon Points = ParsePoints(T);
    const std::string Text = FormatPoints(Points, suNone, SVGDefaultFormatStr);
    ParsePoints(Text);  // written points must read back
  });
}

// No call here is wrapped, so bad text has to be handled without an exception. The written form
// goes into a new object, which keeps values of the first parse from hiding a failure.
void Lengths(std::string_view T) {
  TSVGLength L;
  ParseLength(T, L);
  L.GetValue();
  const std::string Written = L.ToString(SVGDefaultFormatStr, 0, 100);
  TSVGLength Back;
  ParseLength(Written, Back);
  TSVGLength R;
  ParseLengthInRange(T, R, -10, 10);
  bool Inh = false;
  TSVGLength I;
  ParseInheritableLength(T, I, Inh, 0, 1);
  TSVGLengths List;
  ParseLengthList(T, List, 0, 100);
  for (int i = 0; i < List.Count(); ++i) List[i]->ToString(SVGDefaultFormatStr, 0, 100);
}

void Colors(std::string_view T) {
  bool IsNone = false, Inh = false;
  Expect<EConversionError>([&] {
    TAlphaColor C = ParseColor(T, claBlack, IsNone, claRed, Inh);
    const std::string Written = FormatColor(C);
    // Separate flags keep the second reading apart from the results of the first.
    bool N2 = false, I2 = false;
    ParseColor(Written, claBlack, N2, claRed, I2);  // written colours must read back
  });
  IsHexColor(T);
}

// The inner handler is needed because the outer Expect accepts the same exception types: without
// it, a written transform that fails to read would pass as ordinary bad input.
void Transforms(std::string_view T) {
  Expect<ESVGException, EConversionError>([&] {
    TMatrix M = ParseTransform(T);
    const std::string Written = FormatTransform(M);
    try {
      ParseTransform(Written);
    } catch (const Exception& E) {
      ovfuzz::Fail(__FILE__, __LINE__, "written transform reads back",
                   "input: " + std::string(T) + "\nwritten: " + Written + "\nerror: " + E.Message());
    }
  });
}

// The result of ParseViewBox is not tested, so the rectangle reaches ViewBoxMatrix even when the
// text was no view box, and the matrix code has to cope with it.
void ViewBoxes(std::string_view T) {
  TSVGViewBox VB;
  ParseViewBox(T, VB);
  VB.GetRect();
  const std::string Written = VB.ToString(SVGDefaultFormatStr, 0, 100);
  TSVGViewBox Back;
  ParseViewBox(Written, Back);
  ViewBoxMatrix(VB.GetRect(), TRectF(0, 0, 100, 50), saXMidYMid, false);
  TSVGPreserveAspectRatio AR;
  ParsePreserveAspectRatio(T, AR);
  TSVGPreserveAspectRatio ARBack;
  ParsePreserveAspectRatio(AR.ToString(false), ARBack);
  // Compares the parsed fields rather than the text, so different spellings of the same setting in
  // the input do not matter.
  FUZZ_CHECK(ARBack.GetAlign() == AR.GetAlign() && ARBack.GetSlice() == AR.GetSlice() &&
                 ARBack.GetDefer() == AR.GetDefer(),
             AR.ToString(false));
}

void Records(std::string_view T) {
  TSVGPen Pen;
  TSVGStylePropertiesSet Inherits;
  // The same text serves as both string arguments, and Inherits is filled here before FromString
  // reads the text into it.
  ParseDashArray(T, T, Pen, SVGDefaultUnitFactors, Inherits);
  Pen.GetSVGDashArray();
  TStringList Families;
  bool Inh = false;
  ParseFontFamilies(T, Families, Inh);
  Inherits.FromString(T);
}

// The flags are shared by all the calls and never read, so a value left by one parser has no
// effect on the checks.
void Properties(std::string_view T) {
  bool Inh = false, Auto = false;
  ParseAlignmentBaseline(T, Inh, abAuto);
  ParseDominantBaseline(T, Inh, dbAuto);
  ParseFontWeight(T, Inh, fwNormal);
  ParseTextAnchor(T, Inh, staLeading);
  ParseDisplay(T, Inh, true);
  ParseGlyphOrientationHorizontal(T, Inh, TSVGGlyphOrientationHorizontal{});
  ParseGlyphOrientationVertical(T, Inh, TSVGGlyphOrientationVertical{});
  ParseTextPathMethod(T);
  ParseOrientation(T, Auto, 0);
  ParseClipRect(T, TRectF(0, 0, 1, 1), Inh, SVGDefaultUnitFactors);
  ParseCursor(T, 0, Inh);
  TSVGUnit Unit = suNone;
  ParseStrokeWidth(T, Inh, Unit, 0, 100, SVGDefaultUnitFactors, 1);
  ParseFontSize(T, Inh, SVGDefaultUnitFactors, 12, 12);
  TFontStyles Style;
  ParseFontStyle(T, Style, Inh);
  TSVGBaselineShiftLength Shift;
  ParseBaselineShift(T, Shift);
  TSVGStylePropertyAutoLength Spacing;
  ParseKerning(T, Spacing);
  ParseSpacing(T, Spacing);
  ParseReference(T);
  ParseLocalReference(T);
  ParseInheritableReference(T, "d", Inh);
  NormalizeSpaces(T);
}

void DataURIs(std::string_view T) {
  Expect<EBase64Error, EFormatError>([&] {
    TBitmap Bitmap;
    ParseDataURI(T, Bitmap);
  });
}

// The length lies between 1 and 64: 'A' is 65, which gives 1 + 65 % 64 = 2. The unsigned cast
// matters for bytes from 0x80 up, since 0xFF gives 64, but as a signed -1 it would give 0.
void SplitLines(std::string_view T) {
  // The first byte picks the line length, the rest is the document text.
  const int MaxLength = T.empty() ? 10 : 1 + static_cast<unsigned char>(T[0]) % 64;
  // The empty case is tested first because substr(1) on an empty view throws. A single byte leaves
  // an empty body.
  const std::string_view Body = T.empty() ? T : T.substr(1);
  TStringList Lines;
  Lines.SetText(Body);
  // Taken before SVGSplitLines, which changes Lines in place. The lines are joined without
  // separators, so "abcd" split into "ab" and "cd" still compares equal, while a lost or repeated
  // character shows.
  const std::string Joined = [&] {
    std::string S;
    for (int i = 0; i < Lines.GetCount(); ++i) S += Lines[i];
    return S;
  }();
  SVGSplitLines(Lines, MaxLength);
  // Breaking lines only inserts line breaks.
  std::string After;
  for (int i = 0; i < Lines.GetCount(); ++i) After += Lines[i];
  FUZZ_CHECK(After == Joined, "before: " + Joined + "\nafter:  " + After);
}

}  // namespace

// Every group gets the same text and builds its own objects, so no state passes between them. An
// exception that leaves one group ends the run before the later ones.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view T = ovfuzz::AsText(Data, Size);
  Numbers(T);
  Lengths(T);
  Colors(T);
  Transforms(T);
  ViewBoxes(T);
  Records(T);
  Properties(T);
  DataURIs(T);
  SplitLines(T);
  return 0;
}
