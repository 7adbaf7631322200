// Saving and reading back: SVG text, the compact export and the binary form keep what was read,
// and the binary reader refuses what could not be written back as text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/Streaming.h"
#include "platform/core/Streams.h"
#include "platform/xml/XmlDom.h"
#include "svg/document/SVGDocument.h"

namespace ov {
namespace {

std::unique_ptr<TSVGDocument> FromText(const std::string& Text, TSVGOptions Options = SVGDefaultOptions) {
  auto doc = std::make_unique<TSVGDocument>();
  doc->SetOptions(Options);
  doc->LoadFromText(Text);
  return doc;
}

std::string ToBinary(TSVGDocument& Doc) {
  TBytesStream stream;
  Doc.SaveToBinaryStream(stream);
  const std::vector<uint8_t>& bytes = stream.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

std::unique_ptr<TSVGDocument> FromBinary(const std::string& Bytes) {
  auto doc = std::make_unique<TSVGDocument>();
  TBytesStream stream(std::vector<uint8_t>(Bytes.begin(), Bytes.end()));
  doc->LoadFromBinaryStream(stream);
  return doc;
}

// The saved text of Source must contain Expected, load again to the same text, and come back
// unchanged through the binary form.
void ExpectRoundTrips(const std::string& Source, const std::string& Expected,
                      TSVGOptions Options = SVGDefaultOptions) {
  SCOPED_TRACE(Source);
  auto doc = FromText(Source, Options);
  const std::string saved = doc->SaveToText();
  EXPECT_NE(saved.find(Expected), std::string::npos) << saved;
  EXPECT_EQ(FromText(saved, Options)->SaveToText(), saved);
  auto back = FromBinary(ToBinary(*doc));
  back->SetOptions(Options);
  EXPECT_EQ(back->SaveToText(), saved);
}

// The same stream with one run of bytes replaced by another of the same length.
std::string Patched(std::string Bytes, const std::string& From, const std::string& To) {
  const size_t at = Bytes.find(From);
  EXPECT_NE(at, std::string::npos) << From;
  if (at != std::string::npos) Bytes.replace(at, From.size(), To);
  return Bytes;
}

std::string ReadErrorOf(const std::string& Bytes) {
  try {
    FromBinary(Bytes);
  } catch (const EReadError& e) {
    return e.Message();
  }
  return "(no read error)";
}

TEST(SVGRoundTrip, ZeroLengthsAreWrittenWhereZeroIsNotTheDefault) {
  const struct {
    const char* Source;
    const char* Expected;
  } cases[] = {
      {R"(<svg><svg id="inner" width="0" height="0"/></svg>)", R"(id="inner" width="0" height="0")"},
      {R"(<svg><marker id="m" markerWidth="0" markerHeight="0"/></svg>)", R"(markerWidth="0" markerHeight="0")"},
      {R"(<svg width="0" height="0"/>)", R"(width="0" height="0")"},
      // Zero as the default is still left out.
      {R"(<svg><rect id="r" x="0" width="2" height="2"/></svg>)", R"(<rect id="r" width="2")"},
      {R"(<svg><marker id="m" refX="0" markerWidth="5"/></svg>)", R"(<marker id="m" markerWidth="5")"},
  };
  for (const auto& c : cases) ExpectRoundTrips(c.Source, c.Expected);
  auto doc = FromText(FromText(R"(<svg width="0"><marker id="m" markerHeight="0"/></svg>)")->SaveToText());
  EXPECT_EQ(doc->GetWidth(), 0);
  EXPECT_EQ(FromBinary(ToBinary(*doc))->GetWidth(), 0);
}

// A zero corner radius beside a rounded one is written: left out, the other would stand for it.
TEST(SVGRoundTrip, AZeroRadiusBesideAnotherIsKept) {
  ExpectRoundTrips(R"(<svg><rect width="50" height="40" rx="+0" ry="10"/></svg>)", R"(rx="0" ry="10")");
  ExpectRoundTrips(R"(<svg><rect width="50" height="40" rx="10" ry="0"/></svg>)", R"(rx="10" ry="0")");
}

TEST(SVGRoundTrip, PercentagesKeepTheirUnit) {
  ExpectRoundTrips(R"(<svg><marker id="m" refX="10%" markerWidth="4" markerHeight="2%"/></svg>)",
                   R"(refX="10%" refY="0" markerWidth="4" markerHeight="2%")", SVGDefaultOptions - soCompactExport);
  ExpectRoundTrips(R"(<svg><marker id="m" refX="10%" markerHeight="2%"/></svg>)", R"(markerHeight="2%")");
  // The defaults of the gradient geometry are percentages: written out in full they say so.
  ExpectRoundTrips(R"(<svg><radialGradient id="r"/><linearGradient id="l"/></svg>)",
                   R"(cx="50%" cy="50%" r="50%")", SVGDefaultOptions - soCompactExport);
  ExpectRoundTrips(R"(<svg><linearGradient id="l"/></svg>)", R"(x1="0" y1="0" x2="100%" y2="0")",
                   SVGDefaultOptions - soCompactExport);
  // Compact export leaves the defaults out, also after the binary form.
  ExpectRoundTrips(R"(<svg><radialGradient id="r" cx="50%" fx="30%"/><linearGradient id="l"/></svg>)",
                   R"(<radialGradient id="r" cx="50%" fx="30%"/>)");
}

TEST(SVGRoundTrip, ViewBoxAndStrokeServerSurviveTheBinaryForm) {
  for (const char* source : {R"(<svg viewBox="0 0 0 0"/>)", R"(<svg viewBox="0 0 100 100"/>)",
                             R"(<svg width="40"><symbol id="s" viewBox="0 0 0 0"/></svg>)"})
    ExpectRoundTrips(source, "viewBox=");
  auto doc = FromBinary(ToBinary(*FromText(R"(<svg viewBox="0 0 0 0"/>)")));
  EXPECT_TRUE(doc->GetViewBox()->GetSpecified());
  EXPECT_EQ(doc->GetViewBox()->GetRect(), TRectF(0, 0, 0, 0));
  doc = FromBinary(ToBinary(*FromText(R"(<svg width="40" height="30"/>)")));
  EXPECT_FALSE(doc->GetViewBox()->GetSpecified());
  EXPECT_EQ(doc->GetViewBox()->GetRect(), TRectF(0, 0, 40, 30));

  ExpectRoundTrips(R"svg(<svg><pattern id="p"/><rect fill="url(#p)" stroke="url(#p)" width="5" height="5"/></svg>)svg",
                   R"svg(fill="url(#p)" stroke="url(#p)")svg");
}

TEST(SVGRoundTrip, ATransformOriginIsFoldedInOnceAfterEveryForm) {
  ExpectRoundTrips(R"svg(<svg><pattern id="p" patternTransform="scale(2)" transform-origin="center"/>)svg"
                   R"svg(<linearGradient id="l" gradientTransform="scale(2)" transform-origin="5 5"/>)svg"
                   R"svg(<rect transform="rotate(90)" transform-origin="10 10" width="5" height="5"/></svg>)svg",
                   R"svg(patternTransform="scale(2 2)")svg");
}

TEST(SVGRoundTrip, DeclarationNamesThatAreNoXMLNamesStayInTheStyle) {
  ExpectRoundTrips(R"(<svg><rect style="--x:1; fill:red; 1a:2" unknown="u" width="5" height="5"/></svg>)",
                   R"(style="fill:red; --x:1; 1a:2" unknown="u")");
  // Written as an attribute, "xmlns" would move the element out of the SVG namespace.
  ExpectRoundTrips(R"(<svg><rect style="xmlns:font-kerning: none" width="5" height="5"/></svg>)",
                   R"(<rect style="xmlns:font-kerning: none" width="5" height="5"/>)");
  ExpectRoundTrips(R"(<svg :xmlns="http://example.org/x"><rect width="5" height="5"/></svg>)", R"(<rect width="5")");
  // An empty presentation value is no value, in the text as in the binary form.
  ExpectRoundTrips(R"(<svg><text style="font:; --x:" x="5">A</text></svg>)", R"(<text style="--x:" x="5">)");
}

// Such a declaration whose value holds a ";" is written so that it reads back whole; a
// prefixed attribute name that is no XML name lands there too.
TEST(SVGRoundTrip, DeclarationValuesWithSemicolonsReadBackWhole) {
  struct Case {
    const char* Source;
    const char* Expected;
  } cases[] = {
      {R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink"><image xlink:0href="data:image/png;base63,AAAA"/></svg>)",
       R"(style="0href:&quot;data:image/png;base63,AAAA&quot;")"},
      // The open string runs to the end, and is closed when written.
      {R"(<svg><rect style="--x: a'b;c; fill:red"/></svg>)", R"(style="--x:&quot;a'b;c; fill:red&quot;")"},
      {R"(<svg><rect style="--x: url(a;b); 1a: 'c;d'"/></svg>)", R"(style="--x:url(a;b); 1a:'c;d'")"},
  };
  for (const Case& c : cases) ExpectRoundTrips(c.Source, c.Expected);
}

// A family name holding quotes or a ";" is written as a CSS string, in the style attribute as
// well as in the presentation attribute.
TEST(SVGRoundTrip, FontFamilyNamesWithQuotesReadBackWhole) {
  ExpectRoundTrips(R"(<svg><g style="font-family:''Times NT bold'; font-size:20"><text>A</text></g></svg>)",
                   R"(style="font-family:'\'\'Times NT bold\'; font-size:20'")");
  ExpectRoundTrips(R"(<svg><text font-family="'a;b', 'It\'s', serif">A</text></svg>)",
                   R"(font-family="'a;b', 'It\'s', serif")");
}

// An id read from "##" holds a "#" but names no other document.
TEST(SVGRoundTrip, AUseOfAnIdWithAHashStaysLocal) {
  ExpectRoundTrips(R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink"><use xlink:href="##"/></svg>)",
                   R"(xlink:href="##")");
}

TEST(SVGRoundTrip, KeptMarkupIsWrittenTheSameWithOrWithoutARootNamespace) {
  // The first save adds xmlns to the root; the kept markup must not change on the second.
  for (const char* source : {R"(<svg><metadata><x a="1"/></metadata><desc>d</desc></svg>)",
                             R"(<svg xmlns="http://www.w3.org/2000/svg"><metadata><x a="1"/></metadata></svg>)"})
    ExpectRoundTrips(source, R"(<x a="1"/>)");
}

// The rules of a sheet an xml-stylesheet instruction links are written with the document's own.
TEST(SVGRoundTrip, RulesOfALinkedSheetAreWrittenWithTheDocument) {
  const std::filesystem::path sheet =
      std::filesystem::temp_directory_path() /
      ("ov-roundtrip-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".css");
  std::ofstream(sheet) << "rect { fill: lime }";
  ExpectRoundTrips("<?xml-stylesheet href=\"" + sheet.string() + "\"?><svg><rect width=\"5\" height=\"5\"/></svg>",
                   "lime", SVGDefaultOptions + soSVGRules + soAllowLocalFiles);
  std::filesystem::remove(sheet);
}

// With SVG's rules a link inside text keeps its target and is written as the a element it was.
TEST(SVGRoundTrip, ALinkInsideTextKeepsItsTarget) {
  ExpectRoundTrips(R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink"><text>A <a xlink:href="x.svg#y">b</a></text></svg>)",
                   R"(<a xlink:href="x.svg#y">b</a>)", SVGDefaultOptions + soSVGRules);
  ExpectRoundTrips(R"(<svg><text>A <a href="x.svg"><tspan fill="red">b</tspan></a></text></svg>)",
                   R"(xlink:href="x.svg")", SVGDefaultOptions + soSVGRules);
}

TEST(SVGBinaryReader, RefusesTextThatXMLCannotHold) {
  auto doc = FromText(R"(<svg xmlns="http://www.w3.org/2000/svg"><rect id="MARK" data-q="VALUE7" width="5" height="5"/>)"
                      R"(<metadata><x/></metadata></svg>)");
  const std::string bytes = ToBinary(*doc);
  const std::string refused = "Invalid stream format: text that is not UTF-8 or not allowed in XML";
  // A control character, a stray byte, a cut sequence, the non-characters U+FFFF and U+FFFE,
  // at the start of an id, an attribute name and an attribute value.
  for (const std::string bad : {"\x01", "\xFF", "\xC3", "\xEF\xBF\xBF", "\xEF\xBF\xBE"})
    for (const std::string token : {"MARK", "data-q", "VALUE7"}) {
      SCOPED_TRACE(token);
      EXPECT_EQ(ReadErrorOf(Patched(bytes, token, bad + token.substr(bad.size()))), refused);
    }
  // Markup kept as written must parse.
  EXPECT_EQ(ReadErrorOf(Patched(bytes, "<x/>", "<x/<")).rfind("Invalid stream format: kept markup does not parse: ", 0),
            0u);
  // A refused stream leaves no reading state behind.
  TSVGDocument target;
  const std::string bad = Patched(bytes, "MARK", "\x01" "ARK");
  TBytesStream stream(std::vector<uint8_t>(bad.begin(), bad.end()));
  EXPECT_THROW(target.LoadFromBinaryStream(stream), EReadError);
  EXPECT_FALSE(target.GetElementState().Contains(esReading));

  // Text that XML can hold loads, and a name that is no XML name is written as a declaration.
  auto fine = FromBinary(Patched(Patched(bytes, "MARK", "M\xC3\xA9K"), "data-q", "da'a q"));
  EXPECT_EQ(fine->GetItem(0)->GetID(), "M\xC3\xA9K");
  const std::string text = fine->SaveToText();
  EXPECT_NE(text.find("style=\"da'a q:VALUE7\""), std::string::npos) << text;
  EXPECT_EQ(FromText(text)->SaveToText(), text);
}

}  // namespace
}  // namespace ov
