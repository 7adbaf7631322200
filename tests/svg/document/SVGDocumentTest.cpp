/*
 * Checks loading, querying, view geometry and saving of SVG documents through the public interface
 * of TSVGDocument. Documents are local to a test, mostly read from a short literal, and are then
 * judged by their tree, their id table, their events or the message of an exception. The round
 * trips load, save and load again, then compare the saved text and an outline of class names and
 * ids; one also compares attribute names taken straight from the XML, so that a loss during
 * loading shows as well. The language test changes environment variables of the whole process and
 * has to restore them before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Streaming.h"
#include "platform/core/Streams.h"
#include "platform/core/Strings.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGImage.h"
#include "svg/document/SVGMarkers.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/shapes/SVGShapes.h"
#include "svg/text/SVGText.h"
#include "tests/support/SVGTestHelpers.h"

namespace ov {
namespace {

// The round-trip test lists classes this fixture must contain, and the resource list test counts
// its gradients, markers and patterns, so an edit of the file can break either of them.
const std::string kMixed = std::string(OV_TEST_DATA_DIR) + "/document/mixed.svg";

using testsupport::MessageOf;

// "Class#id" of every element, depth first.
void Collect(const TSVGElement* e, std::vector<std::string>& Out) {
  // An element is recorded before its children, so the list fixes document order but not depth: a
  // group holding a rect and a group followed by a rect look alike here. Differences in nesting
  // show up in the comparison of saved text.
  Out.push_back(e->ClassName() + "#" + e->GetID());
  for (TSVGElement* child : e->GetItems()) Collect(child, Out);
}
std::vector<std::string> Outline(const TSVGDocument& Doc) {
  std::vector<std::string> out;
  Collect(&Doc, out);
  return out;
}

// Attribute names per element id of a DOM tree; zero values are left out (compact export drops
// them).
void AttributeNames(const IXMLNode& Node, std::map<std::string, std::vector<std::string>>& Out) {
  // Text, comments and other nodes that are not elements end the recursion here.
  if (Node.GetNodeType() != ntElement) return;
  std::vector<std::string> names;
  // The comparison is with the exact text "0", so a value such as "0.0" is still listed and has to
  // survive saving.
  for (int i = 0; i < Node.GetAttributeCount(); ++i)
    if (Node.GetAttributeNode(i).GetText() != "0") names.push_back(Node.GetAttributeNode(i).GetLocalName());
  std::sort(names.begin(), names.end());
  // The last element visited under an id wins. Elements without one all fall under the empty key,
  // which the caller skips.
  Out[Node.GetAttribute("id")] = names;
  const IXMLNodeList children = Node.GetChildNodes();
  for (int i = 0; i < children.GetCount(); ++i) AttributeNames(children[i], Out);
}

TEST(SVGDocumentLoad, EmptySvgHasTheDefaults) {
  TSVGDocument doc;
  doc.LoadFromText("<svg/>");
  EXPECT_EQ(doc.GetCount(), 0);
  EXPECT_FLOAT_EQ(doc.GetWidth(), 100);
  EXPECT_FLOAT_EQ(doc.GetHeight(), 100);
  // The view box has a usable rectangle even though the next check shows that none was specified.
  EXPECT_EQ(doc.GetViewBox()->GetRect(), TRectF(0, 0, 100, 100));
  EXPECT_FALSE(doc.GetViewBoxSpecified());
  EXPECT_EQ(doc.GetAllItems().GetCount(), 0);
  // The whole option set is compared as one number, so a change to any default option has to be
  // carried over here.
  EXPECT_EQ(doc.GetOptions().Bits(), 1467u);
  EXPECT_EQ(doc.GetShapeRendering(), srnGeometricPrecision);
}

// A root with one side missing keeps the view box's proportions; a percentage side has no
// viewport to refer to, so the missing side takes the same share instead of a length in pixels
// made from the fraction.
TEST(SVGDocumentLoad, MissingRootSideFollowsTheViewBox) {
  // Worked rows: width 120 with a 60 x 10 view box gives a height of 120 * 10 / 60 = 20, and
  // height 90 with a 10 x 30 box gives a width of 90 * 10 / 30 = 30. With neither side given, the
  // size of the box itself is used. A percentage is copied as a fraction, so 50% gives 0.5 on both
  // sides whatever the proportions.
  struct Case {
    const char* Attributes;
    bool WidthPercent, HeightPercent;
    float Width, Height;  // raw values: pixels, or fractions for percentages
  } cases[] = {
      {R"(width="120" viewBox="0 0 60 10")", false, false, 120, 20},
      {R"(height="90" viewBox="0 0 10 30")", false, false, 30, 90},
      {R"(viewBox="0 0 60 10")", false, false, 60, 10},
      {R"(width="100%" viewBox="0 0 60 10")", true, true, 1, 1},
      {R"(height="50%" viewBox="0 0 60 10")", true, true, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    TSVGDocument doc;
    doc.LoadFromText(std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + c.Attributes + "/>");
    // The unit is checked as well as the number, because a raw value of 1 means a full share for a
    // percentage but one pixel otherwise.
    EXPECT_EQ(doc.GetWidthU()->GetIsPercent(), c.WidthPercent) << c.Attributes;
    EXPECT_EQ(doc.GetHeightU()->GetIsPercent(), c.HeightPercent) << c.Attributes;
    EXPECT_FLOAT_EQ(doc.GetWidthU()->GetRaw(), c.Width) << c.Attributes;
    EXPECT_FLOAT_EQ(doc.GetHeightU()->GetRaw(), c.Height) << c.Attributes;
  }
}

TEST(SVGDocumentLoad, RootChecksAndFailedLoadsKeepTheDocument) {
  TSVGDocument doc;
  // The id "kept" marks this content; finding it after a failed load proves that the old tree is
  // still in place.
  doc.LoadFromText(R"svg(<svg><rect id="kept"/></svg>)svg");
  struct Case {
    const char* Text;
    const char* Message;  // nullptr: the XML parser's own message
  } cases[] = {
      {"<SVG/>", "Not a valid SVG"},
      {"<html/>", "Not a valid SVG"},
      {"<svg><g></svg>", nullptr},
      {"not xml at all", nullptr},
  };
  // The same document takes all the bad inputs in turn, so each failure also has to leave it fit
  // for the next load. The first row shows that the root name is case sensitive.
  for (const Case& k : cases) {
    const std::string message = MessageOf([&] { doc.LoadFromText(k.Text); });
    if (k.Message)
      EXPECT_EQ(message, k.Message) << k.Text;
    else
      EXPECT_NE(message, "(no exception)") << k.Text;
    EXPECT_NE(doc.FindElement("kept"), nullptr) << k.Text;
  }
  // A document node without a root element raises, unlike the element node at the end of this
  // test, which is ignored without an exception.
  EXPECT_EQ(MessageOf([&] { doc.LoadFromXML(NewXMLDocument()); }), "Empty XML document");

  // This load succeeds and replaces the earlier content, so from here on "p" is the marker for an
  // untouched document.
  doc.LoadFromText(R"svg(<svg:svg xmlns:svg="http://www.w3.org/2000/svg"><svg:g id="p"/></svg:svg>)svg");
  EXPECT_NE(doc.FindElement("p"), nullptr);

  // A node that is not svg changes nothing.
  IXMLDocument xml = LoadXMLData("<g><rect/></g>");
  doc.LoadFromXML(xml.GetDocumentElement());
  EXPECT_NE(doc.FindElement("p"), nullptr);
}

// A gzip-compressed file (.svgz) loads as its text does; a corrupt one raises and keeps the
// document.
TEST(SVGDocumentLoad, CompressedDocumentsInflate) {
  const std::string file = std::string(OV_TEST_DATA_DIR) + "/image/green.svgz";
  TSVGDocument doc;
  doc.LoadFromFile(file);
  ASSERT_EQ(doc.GetCount(), 1);
  EXPECT_FLOAT_EQ(doc.GetViewBox()->GetWidth()->GetValue(), 30);

  // Binary mode matters: any newline translation would alter the compressed bytes.
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TSVGDocument fromStream;
  TStringStream stream(bytes);
  fromStream.LoadFromStream(stream);
  EXPECT_EQ(fromStream.SaveToText(), doc.SaveToText());

  // The first input is the front half of a real file, so its header is right but the data stops
  // early. The second keeps only the two leading bytes that identify gzip and continues with
  // filler, so it is still taken for compressed data and then fails to inflate.
  for (const std::string& bad : {bytes.substr(0, bytes.size() / 2), bytes.substr(0, 2) + std::string(40, 'x')}) {
    const std::string message = MessageOf([&] { fromStream.LoadFromText(bad); });
    // Searching backwards from position 0 makes this a prefix test; the detail after the colon is
    // left open.
    EXPECT_EQ(message.rfind("Cannot read the compressed SVG document: ", 0), 0u) << message;
    EXPECT_EQ(fromStream.GetCount(), 1);
  }
}

TEST(SVGDocumentLoad, UnknownElementsAreSkippedOrReported) {
  const char* text = R"svg(<svg><g id="g"><foo/><rect id="r"/></g></svg>)svg";
  TSVGDocument doc;
  doc.LoadFromText(text);
  ASSERT_NE(doc.FindElement("g"), nullptr);
  // With the default options the unknown child is dropped and its sibling is still read, which
  // leaves one child.
  EXPECT_EQ(doc.FindElement("g")->GetCount(), 1);
  doc.SetOptions(doc.GetOptions() - soSkipUnknownXML);
  // Without the skip option the same text raises, and the message names the offending element.
  EXPECT_EQ(MessageOf([&] { doc.LoadFromText(text); }), "Unknown SVG element <ntElement> in document: foo");
  // Editor markup is skipped even then; a filter is an element of its own.
  doc.LoadFromText(R"svg(<svg><namedview/><filter/></svg>)svg");
  // Only the filter counts: the other element was dropped although skipping is switched off.
  ASSERT_EQ(doc.GetCount(), 1);
  EXPECT_EQ(doc.GetItem(0)->SVGTypeName(), "filter");
}

TEST(SVGDocumentLoad, MarkupOfOtherNamespacesIsNoSVG) {
  // Only the namespace decides: a "rect" of another vocabulary is skipped with what it holds,
  // an SVG element under a prefix is read.
  const char* text = R"svg(<svg xmlns="http://www.w3.org/2000/svg"><s:g id="g" xmlns="http://example.org/x"
      xmlns:s="http://www.w3.org/2000/svg"><s:rect id="a"/><rect id="b"><s:rect id="c"/></rect></s:g></svg>)svg";
  TSVGDocument doc;
  // With skipping off, an unknown SVG element would raise. That the load below succeeds shows that
  // foreign elements are passed over whatever this option says.
  doc.SetOptions(doc.GetOptions() - soSkipUnknownXML);
  doc.LoadFromText(text);
  ASSERT_NE(doc.FindElement("g"), nullptr);
  // The one child is "a". The element "b" is dropped for its namespace and takes "c" with it,
  // although "c" itself is in the SVG namespace.
  EXPECT_EQ(doc.FindElement("g")->GetCount(), 1);
  EXPECT_NE(doc.FindElement("a"), nullptr);
  EXPECT_EQ(doc.FindElement("b"), nullptr);
  EXPECT_EQ(doc.FindElement("c"), nullptr);
}

TEST(SVGDocumentLoad, DescriptiveChildrenAndStyleSheets) {
  TSVGDocument doc;
  std::vector<std::string> added;
  doc.OnAddStyle = [&](TObject*, TSVGStyle* s) { added.push_back(s->GetName()); };
  doc.LoadFromText(R"svg(<svg><g id="g"><title>The title</title><desc>About it</desc></g>
      <style><![CDATA[rect { fill: red } /* note */ .a, .b { stroke: blue }]]></style>
      <style>circle { fill: red; fill: green }</style></svg>)svg");
  TSVGElement* g = doc.FindElement("g");
  // Title and description become properties of the group and are not counted as children.
  EXPECT_EQ(g->GetCount(), 0);
  EXPECT_EQ(g->GetTitle(), "The title");
  // The text comes back with a line break after its last line, which the source did not have.
  EXPECT_EQ(g->GetDescription()->GetText(), "About it\r\n");
  // Both style elements feed one table, and the selector list ".a, .b" is split into two entries;
  // with "rect" and "circle" that makes four, each announced once through OnAddStyle.
  EXPECT_EQ(doc.GetStyles().GetCount(), 4);
  TSVGStyle* b = nullptr;
  ASSERT_TRUE(doc.GetStyles().TryGetValue(".b", b));
  EXPECT_EQ(b->GetValue("stroke"), "blue");
  TSVGStyle* circle = nullptr;
  ASSERT_TRUE(doc.GetStyles().TryGetValue("circle", circle));
  // When a rule sets a property twice, the later declaration wins.
  EXPECT_EQ(circle->GetValue("fill"), "green");
  EXPECT_EQ(added.size(), 4u);

  // Two rules with the same selector are refused, even if the first is empty.
  EXPECT_EQ(MessageOf([&] { doc.LoadFromText("<svg><style>rect {} rect { fill: red }</style></svg>"); }),
            "Duplicates not allowed");
}

TEST(SVGDocumentLoad, DuplicateIdsInAFile) {
  const char* text = R"svg(<svg><g id="a"/><rect id="a"/></svg>)svg";
  TSVGDocument doc;
  doc.LoadFromText(text);
  // The first holder keeps the id, and the later one is renamed instead of being dropped. With
  // soEnforceUniqueID set, the same text raises.
  EXPECT_TRUE(doc.FindElement("a")->Is<TSVGGroup>());
  EXPECT_TRUE(doc.FindElement("a Copy")->Is<TSVGRectangle>());
  doc.SetOptions(doc.GetOptions() + soEnforceUniqueID);
  EXPECT_EQ(MessageOf([&] { doc.LoadFromText(text); }), "Duplicates not allowed");
}

TEST(SVGDocumentQueries, SupportsLanguageAndFeature) {
  TSVGDocument doc;
  // Without this, the language settings of the machine running the test could take part in the
  // result.
  doc.SetOptions(doc.GetOptions() - soUseLocaleForLanguage);
  // A bare language matches a preferred regional one, so "en" fits "en-US", but "en-US" does not
  // fit a preferred "en". Case is ignored, one matching entry of a list is enough, and a list of
  // blanks or an empty preference matches nothing.
  struct Case {
    const char* Preferred;
    const char* Language;
    bool Expected;
  } cases[] = {
      {"en-US,fr", "en", true},   {"en", "en-US", false}, {"en-US,fr", ", ", false},
      {"de-DE", "fr, DE", true},  {"en-US,fr", "FR", true}, {"", "en", false},
  };
  for (const Case& k : cases) {
    doc.SetPreferredLanguage(k.Preferred);
    EXPECT_EQ(doc.SupportsLanguage(k.Language), k.Expected) << k.Preferred << " / " << k.Language;
  }
  const std::string base = "http://www.w3.org/TR/SVG11/feature#";
  EXPECT_TRUE(doc.SupportsFeature(base + "Gradient"));
  EXPECT_TRUE(doc.SupportsFeature(base + "Shape"));
  EXPECT_FALSE(doc.SupportsFeature(base + "Pattern"));
  EXPECT_FALSE(doc.SupportsFeature(""));
  // The full feature address is required; the bare name is not recognised.
  EXPECT_FALSE(doc.SupportsFeature("Gradient"));
}

TEST(SVGDocumentQueries, OperatingSystemLanguages) {
  // Had tells a variable that was unset from one that was set to an empty text, so that both can
  // be restored exactly.
  struct Env {
    const char* Name;
    std::string Saved;
    bool Had;
  } env[] = {{"LANGUAGE", "", false}, {"LC_ALL", "", false}, {"LC_MESSAGES", "", false}, {"LANG", "", false}};
  // The value is copied into a string at once, because the pointer from getenv may become invalid
  // when the environment is changed below.
  for (Env& e : env)
    if (const char* v = std::getenv(e.Name)) e.Saved = v, e.Had = true;
  // Clearing all four first makes each scenario independent of the previous one and of the host.
  // LC_MESSAGES is only ever cleared here, so it cannot influence a result.
  auto set = [&](const char* language, const char* lcAll, const char* lang) {
    for (Env& e : env) unsetenv(e.Name);
    if (language) setenv("LANGUAGE", language, 1);
    if (lcAll) setenv("LC_ALL", lcAll, 1);
    if (lang) setenv("LANG", lang, 1);
  };
  set("de_DE:en_GB", nullptr, "fr_FR.UTF-8");
  // The colon-separated LANGUAGE list comes first and LANG is appended; underscores become hyphens
  // and the encoding is cut off.
  EXPECT_EQ(GetUserPreferredLanguages(), "de-DE,en-GB,fr-FR");
  set(nullptr, "pt_BR.UTF-8@euro", "fr_FR.UTF-8");
  // LC_ALL hides LANG, and both the encoding and the modifier after "@" are removed.
  EXPECT_EQ(GetUserPreferredLanguages(), "pt-BR");
  // No language named: English, which documents choosing by systemLanguage expect most.
  set(nullptr, nullptr, "C.UTF-8");
  EXPECT_EQ(GetUserPreferredLanguages(), "en-US");
  {
    TSVGDocument doc;
    // No preferred language was set on this document, so the answer comes from the environment
    // prepared above.
    EXPECT_TRUE(doc.SupportsLanguage("en"));
    EXPECT_FALSE(doc.SupportsLanguage("ru"));
  }
  set(nullptr, nullptr, "en_US.UTF-8");
  TSVGDocument doc;
  EXPECT_EQ(doc.GetPreferredLanguage(), "en-US");
  EXPECT_TRUE(doc.SupportsLanguage("en"));
  // This must be reached even when a check fails. EXPECT macros carry on, whereas an ASSERT above
  // would return early and leave later tests with the changed environment.
  for (Env& e : env) {
    unsetenv(e.Name);
    if (e.Had) setenv(e.Name, e.Saved.c_str(), 1);
  }
}

TEST(SVGDocumentQueries, IsValidSVG) {
  EXPECT_FALSE(TSVGDocument::IsValidSVG(false, "not xml"));
  EXPECT_FALSE(TSVGDocument::IsValidSVG(false, "<html/>"));
  EXPECT_TRUE(TSVGDocument::IsValidSVG(false, "<svg/>"));
  EXPECT_TRUE(TSVGDocument::IsValidSVG(true, "<svg><foo/></svg>"));
  // With the flag off, a proper svg root is enough. With it on, the content is examined too, so
  // the duplicate style rules of the next line are refused, while an unknown element passes either
  // way.
  EXPECT_TRUE(TSVGDocument::IsValidSVG(false, "<svg><style>a{} a{}</style></svg>"));
  EXPECT_FALSE(TSVGDocument::IsValidSVG(true, "<svg><style>a{} a{}</style></svg>"));
  // The position of the flag selects the overload: flag first for text, flag last for a file name
  // or a stream. A file that does not exist gives false rather than an exception.
  EXPECT_TRUE(TSVGDocument::IsValidSVG(kMixed, true));
  EXPECT_FALSE(TSVGDocument::IsValidSVG(kMixed + ".missing", false));
  TStringStream stream("<svg/>");
  EXPECT_TRUE(TSVGDocument::IsValidSVG(stream, false));
}

TEST(SVGDocumentQueries, ResourceListsFollowTheIdTable) {
  TSVGDocument doc;
  doc.LoadFromFile(kMixed);
  EXPECT_EQ(doc.GetGradients().size(), 2u);
  EXPECT_EQ(doc.GetMarkers().size(), 1u);
  EXPECT_EQ(doc.GetPatterns().size(), 1u);
  // No id is set here; the automatic one the element receives is enough for it to appear in the
  // gradient list.
  auto* added = doc.Add<TSVGLinearGradient>();
  const auto& gradients = doc.GetGradients();
  EXPECT_EQ(gradients.size(), 3u);
  EXPECT_NE(std::find(gradients.begin(), gradients.end(), added), gradients.end());
}

TEST(SVGDocumentLoad, ParsingEventsAndOneChangeAtTheEnd) {
  TSVGDocument doc;
  std::vector<std::string> parsing, parsed;
  std::vector<TObject*> changes;
  // This event fires before the children are read and so runs from the root downwards.
  // OnParsedNode fires after them and runs from the innermost element up to the document.
  doc.OnParsingNode = [&](TObject* Sender, const IXMLNode& Node) {
    parsing.push_back(Node.GetLocalName() + ":" + static_cast<TSVGElement*>(Sender)->ClassName());
  };
  doc.OnParsedNode = [&](TObject* Sender, TSVGElement* e) {
    EXPECT_EQ(Sender, &doc);
    // An element is still marked as reading when its parsed event arrives; the last line of the
    // test checks that the mark is gone after loading.
    EXPECT_TRUE(e->GetElementState().Contains(esReading));
    parsed.push_back(e->ClassName());
  };
  doc.OnChange = [&](TObject* Sender) { changes.push_back(Sender); };
  doc.LoadFromText(R"svg(<svg><g><rect/></g></svg>)svg");
  EXPECT_EQ(parsing, (std::vector<std::string>{"svg:TSVGDocument", "g:TSVGGroup", "rect:TSVGRectangle"}));
  EXPECT_EQ(parsed, (std::vector<std::string>{"TSVGRectangle", "TSVGGroup", "TSVGDocument"}));
  // The load reports a single change, and its null sender means no particular element.
  EXPECT_EQ(changes, std::vector<TObject*>{nullptr});
  doc.LoadFromText(R"svg(<svg><g id="g" xml:lang="de"/></svg>)svg");
  EXPECT_EQ(doc.FindElement("g")->GetLanguage(), "de");
  EXPECT_FALSE(doc.GetElementState().Contains(esReading));
}

TEST(SVGDocumentGeometry, ViewMatrix) {
  TSVGDocument doc;
  // Worked rows: a 200 x 100 box in a 100 x 100 target is scaled by min(0.5, 1) = 0.5 to 100 x 50
  // and centred with 25 above. With slice the factor is max(0.5, 1) = 1, the width stays 200 and
  // the left edge lands at (100 - 200) / 2 = -50. With none the axes scale apart, 50 / 100 and 50
  // / 50.
  struct Case {
    const char* Attributes;
    TRectF Rect;
    TPointF Origin, Corner;  // where (viewBox left, top) and (right, bottom) land
  } cases[] = {
      {R"(viewBox="0 0 200 100")", {0, 0, 100, 100}, {0, 25}, {100, 75}},
      {R"(viewBox="0 0 200 100" preserveAspectRatio="xMidYMid slice")", {0, 0, 100, 100}, {-50, 0}, {150, 100}},
      {R"(viewBox="0 0 100 50" preserveAspectRatio="none")", {0, 0, 50, 50}, {0, 0}, {50, 50}},
      // No view box: the document's own 100 x 100 box, placed by the default aspect ratio.
      {"", {0, 0, 200, 100}, {50, 0}, {150, 100}},
  };
  for (const Case& k : cases) {
    // The document is reused, so the row without attributes also proves that a load resets the
    // view box and aspect ratio left by the row before.
    doc.LoadFromText(std::string("<svg ") + k.Attributes + "/>");
    const TMatrix m = doc.GetViewMatrix(k.Rect);
    const TRectF v = doc.GetViewBox()->GetRect();
    // Two opposite corners determine both scale and offset on each axis.
    EXPECT_EQ(m.Transform(v.TopLeft()), k.Origin) << k.Attributes;
    EXPECT_EQ(m.Transform(v.BottomRight()), k.Corner) << k.Attributes;
  }
}

TEST(SVGDocumentSave, FormatStr) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg><g x="1.23456"/></svg>)svg");
  EXPECT_NE(doc.SaveToText().find("x=\"1.235\""), std::string::npos);
  doc.SetFormatStr("0.#");
  EXPECT_NE(doc.SaveToText().find("x=\"1.2\""), std::string::npos);
  // The unclosed quote makes the format invalid, and the format set before has to stay in force.
  EXPECT_THROW(doc.SetFormatStr("0.#'"), EFormatError);
  EXPECT_EQ(doc.GetFormatStr(), "0.#");
}

TEST(SVGDocumentSave, SplitPathLines) {
  // The data built here is 474 characters long, far beyond the width of 80 asked for below.
  std::string d = "M 0 0";
  for (int i = 1; i < 60; ++i) d += " L " + std::to_string(i) + " " + std::to_string(i * 2);
  TSVGDocument doc;
  doc.LoadFromText("<svg><path d=\"" + d + "\"/></svg>");
  // The line of the root tag is left out of the measurement, unless the path starts on that same
  // line.
  auto longest = [](const std::string& text) {
    TStringList lines;
    lines.SetText(text);
    size_t n = 0;
    for (int i = 0; i < lines.GetCount(); ++i)
      if (lines[i].find("<path") != std::string::npos || lines[i].find("<svg") == std::string::npos)
        n = std::max(n, lines[i].size());
    return n;
  };
  // A width of 32 yields the same unsplit output as 0.
  const std::string plain = doc.SaveToText(32);
  EXPECT_EQ(plain, doc.SaveToText(0));
  EXPECT_GT(longest(plain), 80u);
  const std::string split = doc.SaveToText(80);
  // The width is a target rather than a strict bound, so ten extra characters are tolerated.
  EXPECT_LE(longest(split), 90u);
  TSVGDocument again;
  again.LoadFromText(split);
  auto* path = dynamic_cast<TSVGPath*>(again.GetItem(0));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetDataText(), dynamic_cast<TSVGPath*>(doc.GetItem(0))->GetDataText());
}

TEST(SVGDocumentSave, EventsAndDisabledElements) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg><rect id="a"/><rect id="b"/><circle id="c"/></svg>)svg");
  doc.FindElement("a")->SetEnabled(false);
  // The handler vetoes an element through the reference parameter; one that is refused does not
  // reach OnSavedElement either.
  doc.OnSavingElement = [](TObject*, TSVGElement* e, const IXMLNode&, bool& DoSave) {
    if (e->GetID() == "c") DoSave = false;
  };
  int saved = 0;
  doc.OnSavedElement = [&](TObject*, TSVGElement*, const IXMLNode&) { ++saved; };
  const std::string text = doc.SaveToText();
  EXPECT_EQ(text.find("id=\"a\""), std::string::npos);
  EXPECT_NE(text.find("id=\"b\""), std::string::npos);
  EXPECT_EQ(text.find("circle"), std::string::npos);
  EXPECT_EQ(saved, 2);  // the document and b
  doc.SetOptions(doc.GetOptions() + soExportDisabled);
  EXPECT_NE(doc.SaveToText().find("id=\"a\""), std::string::npos);
}

TEST(SVGDocumentRoundTrip, TextKeepsEveryElementIdAndAttribute) {
  TSVGDocument doc;
  doc.LoadFromFile(kMixed);
  const std::vector<std::string> outline = Outline(doc);
  // Every SVG 1.1 kind of the fixture made its class.
  for (const char* cls : {"TSVGLinearGradient", "TSVGRadialGradient", "TSVGGradientStop", "TSVGPattern", "TSVGMarker",
                          "TSVGClipPath", "TSVGSymbol", "TSVGRectangle", "TSVGCircle", "TSVGEllipse", "TSVGLine",
                          "TSVGPolyline", "TSVGPolygon", "TSVGPath", "TSVGSwitch", "TSVGText", "TSVGTextSpan",
                          "TSVGTextPath", "TSVGTextRef", "TSVGUse", "TSVGImage", "TSVGDocument", "TSVGMetadata",
                          "TSVGScript", "TSVGDefs", "TSVGGroup"}) {
    // The "#" after the class name keeps "TSVGText" from being satisfied by "TSVGTextSpan".
    const bool found = std::any_of(outline.begin(), outline.end(),
                                   [&](const std::string& s) { return s.rfind(std::string(cls) + "#", 0) == 0; });
    EXPECT_TRUE(found) << cls;
  }

  const std::string saved = doc.SaveToText();
  TSVGDocument again;
  again.LoadFromText(saved);
  EXPECT_EQ(Outline(again), outline);
  // Saving what was loaded from saved text has to give the same text again, so one pass already
  // reaches the final form.
  EXPECT_EQ(again.SaveToText(), saved);

  // Reading both files as plain XML bypasses the element classes. An attribute dropped while
  // loading would be absent from both saved texts and so escape the comparison above.
  std::map<std::string, std::vector<std::string>> original, written;
  AttributeNames(LoadXMLDocument(kMixed).GetDocumentElement(), original);
  AttributeNames(LoadXMLData(saved).GetDocumentElement(), written);
  // Only names are compared, and only in one direction: saving may add attributes but not lose
  // any.
  for (const auto& [id, names] : original) {
    if (id.empty()) continue;
    ASSERT_TRUE(written.count(id)) << id;
    for (const std::string& name : names)
      EXPECT_NE(std::find(written[id].begin(), written[id].end(), name), written[id].end()) << id << " " << name;
  }
  // The text and the metadata markup survive as written.
  EXPECT_NE(saved.find("Hello"), std::string::npos);
  EXPECT_NE(saved.find("On a path"), std::string::npos);
  EXPECT_NE(saved.find("kept as written"), std::string::npos);
  EXPECT_NE(saved.find("var x = 1;"), std::string::npos);
}

TEST(SVGDocumentRoundTrip, BinaryGivesTheSameText) {
  TSVGDocument doc;
  doc.LoadFromFile(kMixed);
  const std::string text = doc.SaveToText();
  TMemoryStream stream;
  doc.SaveToBinaryStream(stream);
  // Writing leaves the position at the end, so the stream has to be rewound before it is read.
  stream.SetPosition(0);
  TSVGDocument again;
  again.LoadFromBinaryStream(stream);
  EXPECT_EQ(again.SaveToText(), text);
  EXPECT_EQ(Outline(again), Outline(doc));

  // Truncated and foreign streams fail with a read error and never crash.
  for (int64_t cut : {int64_t(3), stream.GetSize() / 2, stream.GetSize() - 1}) {
    TMemoryStream part;
    part.WriteBuffer(stream.Memory(), cut);
    part.SetPosition(0);
    TSVGDocument broken;
    // Even a stream short of only its last byte must raise instead of returning a partial
    // document.
    EXPECT_THROW(broken.LoadFromBinaryStream(part), EReadError) << cut;
    // The reading mark has to be cleared on the way out of an exception too.
    EXPECT_FALSE(broken.GetElementState().Contains(esReading));
  }
  TStringStream foreign("<svg/>");
  TSVGDocument other;
  EXPECT_THROW(other.LoadFromBinaryStream(foreign), EReadError);
}

TEST(SVGDocumentRoundTrip, UnknownElementClassInABinaryStream) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg><g id="only"/></svg>)svg");
  TMemoryStream stream;
  doc.SaveToBinaryStream(stream);
  std::string bytes(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
  const size_t at = bytes.find("TSVGGroup");
  ASSERT_NE(at, std::string::npos);
  // The replacement has the same nine characters, so a stored length or offset would remain right
  // and only the class lookup can fail.
  bytes.replace(at, 9, "TSVGGroXp");
  TStringStream patched(bytes);
  TSVGDocument again;
  EXPECT_EQ(MessageOf([&] { again.LoadFromBinaryStream(patched); }), "Class TSVGGroXp not found");
}

TEST(SVGDocumentLimits, DeepNesting) {
  // The depth counts the groups only, not the root element.
  auto nested = [](int depth) {
    std::string s = "<svg>";
    for (int i = 0; i < depth; ++i) s += "<g>";
    for (int i = 0; i < depth; ++i) s += "</g>";
    return s + "</svg>";
  };
  TSVGDocument doc;
  doc.LoadFromText(nested(SVGMaxNestingDepth));
  const TSVGElement* e = &doc;
  int depth = 0;
  while (e->GetCount()) e = e->GetItem(0), ++depth;
  EXPECT_EQ(depth, SVGMaxNestingDepth);
  // The deepest tree we accept also survives copying, saving and the binary form.
  TSVGDocument copy;
  copy.Assign(&doc);
  EXPECT_EQ(copy.SaveToText(), doc.SaveToText());
  TMemoryStream stream;
  doc.SaveToBinaryStream(stream);
  stream.SetPosition(0);
  copy.LoadFromBinaryStream(stream);
  EXPECT_EQ(copy.SaveToText(), doc.SaveToText());

  // One level too many is refused, and the far deeper text has to end in an exception as well
  // rather than exhaust the stack.
  EXPECT_ANY_THROW(doc.LoadFromText(nested(SVGMaxNestingDepth + 1)));
  EXPECT_ANY_THROW(doc.LoadFromText(nested(100000)));

  // Trees built by code meet the same limit, also when a deep subtree is attached at once.
  TSVGElement* leaf = &copy;
  while (leaf->GetCount()) leaf = leaf->GetItem(0);
  // The copy holds the tree of maximum depth, so its innermost group cannot take even one child.
  EXPECT_THROW(leaf->Add<TSVGGroup>(), ESVGException);
  auto chain = std::make_unique<TSVGGroup>(&copy);
  chain->Add<TSVGGroup>();
  // The parent of the leaf could take a single group, but this one brings a child that would lie
  // one level too deep, so the check has to count the whole subtree.
  EXPECT_THROW(leaf->GetParent()->AddChild(chain.get()), ESVGException);
  // A refused child keeps no parent, so the unique_ptr is still its only owner.
  EXPECT_EQ(chain->GetParent(), nullptr);
}

}  // namespace
}  // namespace ov
