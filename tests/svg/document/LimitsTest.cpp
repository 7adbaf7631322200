// The limits that keep hostile documents from exhausting memory, stack or time: nesting depth,
// the number of elements a document shows (uses included), reference chains and cycles, linked
// documents and the largest bitmap side.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGImage.h"
#include "svg/document/SVGPaintServers.h"
#include "tests/support/SVGTestHelpers.h"

namespace ov {
namespace {

namespace fs = std::filesystem;

const std::string kHead = R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )~";
const std::string kTooManyElements =
    "SVG document has more than 2000000 elements (counting those that use elements show)";

std::string Svg(const std::string& Body, const std::string& Attributes = "width=\"100\" height=\"100\"") {
  return kHead + Attributes + ">" + Body + "</svg>";
}

using testsupport::MessageOf;

TBitmap Pixels(TSVGDocument& Doc, int W = 100, int H = 100) { return testsupport::DrawUnscaled(Doc, W, H); }

// Levels of groups in defs, each with Fanout uses of the level below, over one square, and a
// use of the top level: the drawing shows Fanout^Levels squares.
std::string Laughs(int Levels, int Fanout) {
  std::string body = R"~(<defs><path id="l0" d="M0 0 H1 V1 Z"/>)~";
  for (int level = 1; level <= Levels; ++level) {
    body += "<g id=\"l" + std::to_string(level) + "\">";
    for (int i = 0; i < Fanout; ++i) body += "<use xlink:href=\"#l" + std::to_string(level - 1) + "\"/>";
    body += "</g>";
  }
  return Svg(body + "</defs><use xlink:href=\"#l" + std::to_string(Levels) + "\"/>");
}

// ---------------------------------------------------------------------------------------------
// Nesting

TEST(Limits, NestingDeeperThanTheLimitIsRefused) {
  auto deep = [](int Depth) {
    std::string s;
    for (int i = 0; i < Depth; ++i) s += "<g>";
    for (int i = 0; i < Depth; ++i) s += "</g>";
    return Svg(s);
  };
  TSVGDocument doc;
  doc.LoadFromText(deep(SVGMaxNestingDepth));
  EXPECT_EQ(MessageOf([&] { doc.LoadFromText(deep(SVGMaxNestingDepth + 1)); }),
            "SVG elements are nested deeper than 190 levels");
  // Past the XML parser's own depth limit the text does not even parse, and the document keeps
  // what it had.
  doc.LoadFromText(Svg(R"~(<rect id="kept" width="1" height="1"/>)~"));
  EXPECT_THROW(doc.LoadFromText(deep(1000)), EXMLParseError);
  EXPECT_NE(doc.FindElement("kept"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Element count

TEST(Limits, UsesThatMultiplyPastTheElementLimitAreRefused) {
  struct Case {
    std::string Text;
    bool Loads;
  } cases[] = {
      {Laughs(5, 10), true},    // a hundred thousand squares
      {Laughs(9, 10), false},   // a billion
      {Laughs(60, 2), false},   // 2^60, through a chain within the use depth
      // Uses that show their own ancestors draw nothing there, so they multiply nothing.
      {Svg(R"~(<g id="a"><use xlink:href="#a"/><use xlink:href="#a"/><use xlink:href="#b"/></g>
               <g id="b"><use xlink:href="#a"/><use xlink:href="#b"/><use xlink:href="#a"/></g>)~"),
       true},
  };
  for (const Case& c : cases) {
    TSVGDocument doc;
    doc.LoadFromText(Svg(R"~(<rect id="old"/>)~"));
    const std::string message = MessageOf([&] { doc.LoadFromText(c.Text); });
    if (c.Loads) {
      EXPECT_EQ(message, "(no exception)") << c.Text.substr(0, 300);
    } else {
      EXPECT_EQ(message, kTooManyElements) << c.Text.substr(0, 300);
      // Nothing of the refused document is kept, nor of the one before.
      EXPECT_EQ(doc.GetCount(), 0);
      EXPECT_EQ(doc.FindElement("old"), nullptr);
    }
  }
}

TEST(Limits, ElementLimitHoldsForTheBinaryFormAndForSavedText) {
  // Code may build what no file may hold: three more levels on top of a hundred thousand.
  TSVGDocument doc;
  doc.LoadFromText(Laughs(5, 10));
  TSVGElement* defs = doc.FindElement("l5")->GetParent();
  for (int level = 6; level <= 8; ++level) {
    auto* g = defs->Add<TSVGGroup>();
    g->SetID("l" + std::to_string(level));
    for (int i = 0; i < 10; ++i) g->Add<TSVGUse>()->SetReference("l" + std::to_string(level - 1));
  }
  doc.Add<TSVGUse>()->SetReference("l8");

  TMemoryStream binary;
  doc.SaveToBinaryStream(binary);
  binary.SetPosition(0);
  TSVGDocument fromBinary;
  EXPECT_EQ(MessageOf([&] { fromBinary.LoadFromBinaryStream(binary); }), kTooManyElements);
  EXPECT_EQ(fromBinary.GetCount(), 0);

  TSVGDocument fromText;
  EXPECT_EQ(MessageOf([&] { fromText.LoadFromText(doc.SaveToText()); }), kTooManyElements);
}

// ---------------------------------------------------------------------------------------------
// Reference chains and cycles

TEST(Limits, UseChainsDrawUpToTheUseDepth) {
  // u0 shows u1, which shows u2, ..., down to a square.
  auto chain = [](int Uses) {
    std::string body = "<defs><path id=\"u" + std::to_string(Uses) + "\" d=\"M0 0 H100 V100 H0 Z\"/>";
    for (int i = Uses - 1; i >= 1; --i)
      body += "<use id=\"u" + std::to_string(i) + "\" xlink:href=\"#u" + std::to_string(i + 1) + "\"/>";
    return Svg(body + "</defs><use xlink:href=\"#u1\"/>");
  };
  for (int uses : {SVGMaxUseDepth, SVGMaxUseDepth + 1}) {
    TSVGDocument doc;
    doc.LoadFromText(chain(uses));
    EXPECT_EQ(Pixels(doc).GetPixel(50, 50) >> 24, uses <= SVGMaxUseDepth ? 0xFFu : 0u) << uses;
  }
}

TEST(Limits, PaintServerChainsEndAtTheChainLimit) {
  // Each server refers to the next; only the last one has content (a stop, a square).
  auto chain = [](const std::string& Kind, int Length) {
    std::string body = "<defs>";
    for (int i = 0; i < Length - 1; ++i)
      body += "<" + Kind + " id=\"p" + std::to_string(i) + "\" xlink:href=\"#p" + std::to_string(i + 1) +
              "\" width=\"100\" height=\"100\" patternUnits=\"userSpaceOnUse\"/>";
    body += "<" + Kind + " id=\"p" + std::to_string(Length - 1) +
            "\" width=\"100\" height=\"100\" patternUnits=\"userSpaceOnUse\">" +
            (Kind == "pattern" ? "<rect width=\"100\" height=\"100\" fill=\"#0000FF\"/>" : "<stop stop-color=\"#0000FF\"/>") +
            "</" + Kind + ">";
    return Svg(body + "</defs><rect width=\"100\" height=\"100\" fill=\"url(#p0)\"/>");
  };
  for (const std::string kind : {"linearGradient", "pattern"}) {
    for (int length : {SVGMaxReferenceChain, SVGMaxReferenceChain + 1}) {
      TSVGDocument doc;
      doc.LoadFromText(chain(kind, length));
      const TAlphaColor centre = Pixels(doc).GetPixel(50, 50);
      if (length <= SVGMaxReferenceChain)
        EXPECT_EQ(centre, 0xFF0000FFu) << kind << " " << length;
      else
        EXPECT_EQ(centre >> 24, 0u) << kind << " " << length;
    }
  }
}

TEST(Limits, ReferenceCyclesLoadAndDrawNothingForever) {
  const char* bodies[] = {
      // gradients and patterns that refer to each other, and a pattern whose content is
      // filled with itself
      R"~(<linearGradient id="a" xlink:href="#b"/><radialGradient id="b" xlink:href="#a"/>
          <pattern id="p" xlink:href="#q" width="10" height="10"/><pattern id="q" xlink:href="#p"/>
          <pattern id="s" width="1" height="1"><rect width="5" height="5" fill="url(#s)"/></pattern>
          <rect width="50" height="50" fill="url(#a)" stroke="url(#p)"/><rect width="9" height="9" fill="url(#s)"/>)~",
      // text references to the text that holds them, to each other and to a non-path
      R"~(<text id="t" x="10" y="20">A<tref xlink:href="#t"/></text>
          <text id="t2" x="10" y="40">B<tref xlink:href="#t3"/></text><text id="t3">C<tref xlink:href="#t2"/></text>
          <text x="10" y="60"><textPath xlink:href="#t">D</textPath></text>)~",
  };
  for (const char* body : bodies) {
    TSVGDocument doc;
    doc.LoadFromText(Svg(body));
    TRecordingCanvas canvas;
    canvas.BeginScene();
    doc.Draw(TMatrix::Identity(), &canvas, TRectF(0, 0, 100, 100));
    canvas.EndScene();
    const std::string saved = doc.SaveToText();
    TSVGDocument again;
    again.LoadFromText(saved);
    EXPECT_EQ(again.SaveToText(), saved);
  }
}

TEST(Limits, LinkedDocumentsNestEightDeep) {
  // f0 links f1, which links f2, ... f11: each draws its own grey and, inside it, the next
  // file's picture, so the centre shows the deepest file drawn.
  const fs::path dir = fs::temp_directory_path() / "ov-limits-links";
  fs::create_directories(dir);
  const int files = 12;
  for (int i = 0; i < files; ++i) {
    char grey[8];
    std::snprintf(grey, sizeof grey, "#%02X%02X%02X", 10 * i, 10 * i, 10 * i);
    std::ofstream(dir / ("f" + std::to_string(i) + ".svg"))
        << Svg("<rect width=\"100\" height=\"100\" fill=\"" + std::string(grey) +
               "\"/><image x=\"10\" y=\"10\" width=\"80\" height=\"80\" xlink:href=\"f" + std::to_string(i + 1) +
               ".svg\"/>");
  }
  TSVGDocument doc;
  doc.LoadFromFile((dir / "f0.svg").string());
  const TAlphaColor centre = Pixels(doc).GetPixel(50, 50);
  fs::remove_all(dir);
  EXPECT_EQ(centre, 0xFF505050u);  // f8
}

// ---------------------------------------------------------------------------------------------
// Bitmap side

TEST(Limits, NoBitmapSideExceedsTheLimitWhateverTheDocumentAsks) {
  ASSERT_EQ(SVGMaxImageSide, 8096);
  ASSERT_EQ(SVGMaxPatternTileSize, 8096);
  TSVGDocument doc;
  doc.LoadFromText(Svg(R"~(
      <pattern id="p" patternUnits="userSpaceOnUse" width="1e7" height="4">
        <rect width="1e7" height="2" fill="red"/></pattern>
      <rect width="1e6" height="4" fill="url(#p)" stroke="url(#p)"/>
      <image width="1e6" height="4" preserveAspectRatio="none"
             xlink:href="data:image/svg+xml,&lt;svg xmlns='http://www.w3.org/2000/svg' width='1e6' height='4'/&gt;"/>)~",
                       "width=\"1e6\" height=\"4\""));
  TRecordingCanvas canvas;
  canvas.BeginScene();
  doc.Draw(TMatrix::CreateScaling(4, 4), &canvas, TRectF(0, 0, 4e6f, 16));
  canvas.EndScene();
  int bitmaps = 0;
  auto check = [&](int W, int H) {
    ++bitmaps;
    EXPECT_GT(W, 0);
    EXPECT_LE(W, SVGMaxImageSide);
    EXPECT_LE(H, SVGMaxImageSide);
  };
  for (const TCanvasRecord& r : canvas.Records()) {
    if (r.Kind == crkDrawBitmap) check(r.BitmapWidth, r.BitmapHeight);
    if (r.Kind == crkFillPath && r.Fill.GetKind() == bkBitmap)
      check(r.Fill.GetBitmap().GetBitmap().GetWidth(), r.Fill.GetBitmap().GetBitmap().GetHeight());
    if (r.Kind == crkDrawPath && r.Stroke.GetKind() == bkBitmap)
      check(r.Stroke.GetBitmap().GetBitmap().GetWidth(), r.Stroke.GetBitmap().GetBitmap().GetHeight());
  }
  EXPECT_EQ(bitmaps, 3);  // the fill, the stroke and the picture
}

}  // namespace
}  // namespace ov
