// SVG documents. Text input is loaded, saved as text and loaded again, then saved in the binary
// form and read back; input that starts with the binary signature "OVCS" goes straight to the
// binary reader. Loading documents its errors (EXMLParseError from the XML parser,
// ESVGException for bad structure, EConversionError for the attribute values that raise,
// EBase64Error / EFormatError for embedded images, EListError "Duplicates not allowed" for a
// selector named by two style rules; EReadError and EClassNotFound for the binary form); any
// other exception is a finding. What the document writes must load again. Every
// document that loads is also drawn into a small bitmap (with the default options and with the
// options ovsvg render adds) and hit-tested, which must neither raise nor hang nor leave a layer open.

#include <memory>
#include <string>

#include "fuzz/FuzzCommon.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "svg/document/SVGDocument.h"

using namespace ov;
using ovfuzz::Expect;

namespace {

std::string Describe(const std::exception& E) { return std::string(typeid(E).name()) + ": " + E.what(); }

// Binary form of Doc, read back into a fresh document and written as text.
std::string BinaryRoundTrip(TSVGDocument& Doc) {
  TBytesStream Stream;
  Doc.SaveToBinaryStream(Stream);
  Stream.SetPosition(0);
  TSVGDocument Back;
  Back.LoadFromBinaryStream(Stream);
  return Back.SaveToText();
}

// Draws Doc fitted into a small bitmap and asks what lies under its centre, with the default
// options and again with group opacity, clip paths, masks and filters composited.
void Draw(TSVGDocument& Doc, const std::string& Text) {
  const TSVGOptions Options = Doc.GetOptions();
  for (const bool Compositing : {false, true}) {
    try {
      Doc.SetOptions(Compositing ? Options + SVGRecommendationOptions : Options);
      TBitmap Bitmap(48, 48);
      TCanvas& Canvas = Bitmap.Canvas();
      const TRectF Rect(0, 0, 48, 48);
      Canvas.BeginScene();
      Doc.Draw(&Canvas, Rect);
      FUZZ_CHECK(Canvas.GetLayerCount() == 0, "every layer the drawing opened is closed\n" + Text);
      Canvas.EndScene();
      Doc.ElementAtPos(&Canvas, TPointF(24, 24), Rect, {});
    } catch (const std::exception& E) {
      ovfuzz::Fail(__FILE__, __LINE__, "a loaded document draws", Text + "\n" + Describe(E));
    }
  }
  Doc.SetOptions(Options);
}

void FromText(std::string_view Input) {
  TSVGDocument Doc;
  try {
    if (!Expect<EXMLParseError, ESVGException, EConversionError, EBase64Error, EFormatError>(
            [&] { Doc.LoadFromText(std::string(Input)); }))
      return;
  } catch (const EListError& E) {
    // A style sheet that names one selector in two rules: the rule table's documented error.
    if (E.Message() != "Duplicates not allowed") throw;
    return;
  }
  const std::string Saved = Doc.SaveToText();
  Draw(Doc, Saved);

  TSVGDocument Again;
  try {
    Again.LoadFromText(Saved);
  } catch (const std::exception& E) {
    ovfuzz::Fail(__FILE__, __LINE__, "saved text loads again", Saved + "\n" + Describe(E));
  }
  const std::string SavedAgain = Again.SaveToText();
  FUZZ_CHECK(SavedAgain == Saved, "first:\n" + Saved + "\nsecond:\n" + SavedAgain);

  std::string FromBinary;
  try {
    FromBinary = BinaryRoundTrip(Again);
  } catch (const std::exception& E) {
    ovfuzz::Fail(__FILE__, __LINE__, "binary form reads back", Saved + "\n" + Describe(E));
  }
  FUZZ_CHECK(FromBinary == SavedAgain, "text:\n" + SavedAgain + "\nthrough binary:\n" + FromBinary);
}

void FromBinary(std::string_view Input) {
  TSVGDocument Doc;
  TBytesStream Stream(std::vector<uint8_t>(Input.begin(), Input.end()));
  // Elements kept as XML text (metadata, unknown elements) parse it again: EXMLParseError.
  if (!Expect<EReadError, EClassNotFound, ESVGException, EConversionError, EXMLParseError>(
          [&] { Doc.LoadFromBinaryStream(Stream); }))
    return;
  const std::string Text = Doc.SaveToText();
  Draw(Doc, Text);
  TSVGDocument Again;
  try {
    Again.LoadFromText(Text);
  } catch (const std::exception& E) {
    ovfuzz::Fail(__FILE__, __LINE__, "text of a binary document loads", Text + "\n" + Describe(E));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Input = ovfuzz::AsText(Data, Size);
  if (Input.substr(0, 4) == "OVCS")
    FromBinary(Input);
  else
    FromText(Input);
  return 0;
}
