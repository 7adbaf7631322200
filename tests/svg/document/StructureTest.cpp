// Structural elements read from text: the link element `a`, and how `use` picks its reference.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGStructure.h"
#include "svg/shapes/SVGShapes.h"
#include "tests/support/SVGTestHelpers.h"

namespace ov {
namespace {

std::unique_ptr<TSVGDocument> Load(const std::string& Body) { return testsupport::LoadSVG(Body); }

using testsupport::PixelAt;

TEST(SVGAnchor, DrawsItsContentAndKeepsItsTarget) {
  auto doc = Load(R"~(<a id="a" xlink:href="https://example.org/x?y=1" fill="lime">
      <rect id="r" x="10" y="10" width="30" height="30"/></a>)~");
  // The cast checks the class as well: an element of another type would give null and stop the
  // test at the assertion.
  auto* a = dynamic_cast<TSVGAnchor*>(doc->FindElement("a"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetHRef(), "https://example.org/x?y=1");
  EXPECT_EQ(doc->FindElement("r")->GetParent(), a);
  EXPECT_EQ(PixelAt(*doc, 20, 20), 0xFF00FF00u);  // inherits the link's fill like a group child

  // Text, binary form and clone all keep the element and its target.
  const std::string text = doc->SaveToText(0);
  EXPECT_NE(text.find("<a "), std::string::npos) << text;
  EXPECT_NE(text.find(R"~(xlink:href="https://example.org/x?y=1")~"), std::string::npos) << text;
  TSVGDocument fromText;
  fromText.LoadFromText(text);
  auto* again = dynamic_cast<TSVGAnchor*>(fromText.FindElement("a"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetHRef(), a->GetHRef());

  TMemoryStream stream;
  doc->SaveToBinaryStream(stream);
  // Writing leaves the position at the end of the data, so the stream is rewound before it is
  // read.
  stream.SetPosition(0);
  TSVGDocument fromBinary;
  fromBinary.LoadFromBinaryStream(stream);
  auto* binary = dynamic_cast<TSVGAnchor*>(fromBinary.FindElement("a"));
  ASSERT_NE(binary, nullptr);
  EXPECT_EQ(binary->GetHRef(), a->GetHRef());
  // Drawing the reloaded document shows that the child and the inherited fill survived too, not
  // just the target.
  EXPECT_EQ(PixelAt(fromBinary, 20, 20), 0xFF00FF00u);
}

// By SVG's rules a link inside text (or inside a span of it) holds text drawn like a span's; a
// link of another vocabulary holds none. The library draws no link inside text.
TEST(SVGAnchor, LinksInsideTextHoldText) {
  struct Case {
    const char* Body;
    bool Rules, Default;  // whether blue is painted
  } cases[] = {
      {R"(<text x="5" y="40" font-size="30"><a fill="#0000FF">WW</a></text>)", true, false},
      {R"(<text x="5" y="40" font-size="30" fill="#0000FF"><tspan><a xlink:href="#x">WW</a></tspan></text>)", true,
       false},
      {R"(<text x="5" y="40" font-size="30"><a><tspan fill="#0000FF">WW</tspan></a></text>)", true, false},
      {R"(<text x="5" y="40" font-size="30" fill="#0000FF"><a xmlns="http://example.org/other">WW</a></text>)", false,
       false},
  };
  for (const Case& c : cases)
    for (const bool rules : {true, false}) {
      TSVGDocument doc;
      if (rules) doc.SetOptions(doc.GetOptions() + soSVGRules);
      doc.LoadFromText(std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                                   R"(width="100" height="50">)") +
                       c.Body + "</svg>");
      const TBitmap b = testsupport::DrawUnscaled(doc);
      int blue = 0;
      for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
          if ((b.GetPixel(x, y) & 0xFFFFFFu) == 0x0000FFu && (b.GetPixel(x, y) >> 24) == 0xFF) ++blue;
      EXPECT_EQ(blue > 20, rules ? c.Rules : c.Default) << c.Body << (rules ? " (rules)" : "");
    }
}

TEST(SVGAnchor, PlainHrefWinsAndStylesSelectTheTag) {
  auto doc = Load(R"~(<style>a { fill: blue }</style>
      <a id="a" href="#plain" xlink:href="#old"><rect x="0" y="0" width="50" height="50"/></a>)~");
  EXPECT_EQ(dynamic_cast<TSVGAnchor*>(doc->FindElement("a"))->GetHRef(), "#plain");
  // The rect has no fill of its own, so the blue can only come from the rule on the tag "a",
  // inherited through the link.
  EXPECT_EQ(PixelAt(*doc, 20, 20), 0xFF0000FFu);
}

// The third case writes xlink:href first, the anchor test above writes it last; the plain href
// wins in both. GetReference answers the id without its "#", whereas the anchor's GetHRef keeps
// the text whole.
TEST(SVGUse, PlainHrefIsReadAndWinsOverXlink) {
  struct Case {
    const char* Attributes;
    const char* Expected;
  } cases[] = {
      {R"~(href="#g")~", "g"},
      {R"~(xlink:href="#r")~", "r"},
      {R"~(xlink:href="#r" href="#g")~", "g"},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"~(<defs><rect id="r" width="9" height="9" fill="red"/>
        <rect id="g" width="9" height="9" fill="lime"/></defs><use id="u" )~") +
                    c.Attributes + "/>");
    EXPECT_EQ(dynamic_cast<TSVGUse*>(doc->FindElement("u"))->GetReference(), c.Expected) << c.Attributes;
  }
}

// systemLanguage by SVG's rule (with soSVGRules): a user language matches an attribute language
// that equals it or begins with it up to a "-"; xml:lang is no condition; the outermost svg's
// conditions count like any other element's.
TEST(ConditionalProcessing, LanguageMatchingBySVGRules) {
  struct Case {
    const char* User;
    const char* Root;     // attributes of the root
    const char* Element;  // attributes of the rectangle
    bool Drawn;
  } cases[] = {
      {"en", "", R"(systemLanguage="en")", true},
      {"en", "", R"(systemLanguage="en-US")", true},
      {"en", "", R"(systemLanguage="eng")", false},
      {"en-US", "", R"(systemLanguage="en")", true},
      {"en", "", R"(systemLanguage="ru-RU")", false},
      {"en", "", R"(systemLanguage="ru, en")", true},
      {"en", "", R"(xml:lang="ru")", true},
      {"en", R"(systemLanguage="ru")", "", false},
      {"en", R"(systemLanguage="en")", "", true},
      // A condition given as an empty attribute is false.
      {"en", "", R"(systemLanguage="")", false},
      {"en", "", R"(systemLanguage=" ")", false},
      {"en", "", R"(requiredFeatures="")", false},
      {"en", "", R"(requiredExtensions="")", false},
      {"en", "", R"(requiredFeatures="http://www.w3.org/TR/SVG11/feature#Shape")", true},
  };
  for (const Case& c : cases) {
    TSVGDocument doc;
    doc.SetOptions(doc.GetOptions() - soUseLocaleForLanguage + soSVGRules);
    doc.SetPreferredLanguage(c.User);
    doc.LoadFromText(std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" )") + c.Root +
                     "><rect width=\"100\" height=\"100\" " + c.Element + "/></svg>");
    EXPECT_EQ(PixelAt(doc, 50, 50) >> 24 != 0, c.Drawn) << c.User << " / " << c.Root << " / " << c.Element;
    // Written and read back, the condition holds the same.
    TSVGDocument again;
    again.SetOptions(doc.GetOptions());
    again.SetPreferredLanguage(c.User);
    again.LoadFromText(doc.SaveToText());
    EXPECT_EQ(PixelAt(again, 50, 50) >> 24 != 0, c.Drawn) << "saved: " << c.Element;
  }
}

// With soSVGRules the SVG elements inside an unknown element, or inside one its parent may not
// hold (a group in a clip path), are not drawn where they stand but stay for references.
// The content a use shows inherits from the use, however deep it lies in the referenced group,
// while the original keeps inheriting from its own parent; drawing again changes neither.
TEST(SVGUse, ReferencedGroupContentInheritsFromTheUse) {
  auto doc = Load(R"~(<g fill="#FF0000"><g id="r"><rect width="20" height="20"/></g></g>
      <use xlink:href="#r" x="40" fill="#00FF00"/><use xlink:href="#r" x="70" fill="none"/>)~");
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(PixelAt(*doc, 10, 10), 0xFFFF0000u) << pass;
    EXPECT_EQ(PixelAt(*doc, 50, 10), 0xFF00FF00u) << pass;
    EXPECT_EQ(PixelAt(*doc, 80, 10) >> 24, 0u) << pass;
  }
}

// With soSVGRules ids name elements of the whole file: a nested svg's elements are found from
// outside it, from inside another nested svg, and its own references reach the elements around
// it. The library's own rules keep each svg's ids to itself.
TEST(SVGViewport, IdsAcrossNestedSvgElements) {
  auto doc = std::make_unique<TSVGDocument>();
  doc->SetOptions(doc->GetOptions() + soSVGRules);
  doc->LoadFromText(R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">
      <linearGradient id="outer"><stop offset="0" stop-color="#00FF00"/><stop offset="1" stop-color="#00FF00"/></linearGradient>
      <svg width="100" height="100">
        <svg><linearGradient id="inner"><stop offset="0" stop-color="#0000FF"/><stop offset="1" stop-color="#0000FF"/></linearGradient>
          <rect id="r" x="80" width="10" height="10" fill="#FF0000"/></svg>
        <rect x="0" width="20" height="20" fill="url(#outer)"/>
      </svg>
      <rect x="30" width="20" height="20" fill="url(#inner)"/>
      <svg width="100" height="100"><use xlink:href="#r" y="40"/></svg></svg>)~");
  EXPECT_NE(doc->FindElement("r"), nullptr);
  EXPECT_NE(doc->FindElement("inner"), nullptr);
  EXPECT_EQ(doc->FindElement("missing"), nullptr);
  EXPECT_EQ(PixelAt(*doc, 10, 10), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(*doc, 40, 10), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(*doc, 85, 5), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(*doc, 85, 45), 0xFFFF0000u);
  // One added later is found too.
  auto* nested = dynamic_cast<TSVGDocument*>(doc->FindElement("r")->GetOwnerDocument());
  ASSERT_NE(nested, nullptr);
  auto added = std::make_unique<TSVGRectangle>(nested);
  added->SetID("late");
  TSVGRectangle* late = added.get();
  nested->AddChild(added.release());
  EXPECT_EQ(doc->FindElement("late"), late);
  doc->SetOptions(doc->GetOptions() - soSVGRules);
  EXPECT_EQ(doc->FindElement("late"), nullptr);
  EXPECT_EQ(nested->FindElement("late"), late);
}

// The switch an editor writes for its own data: an unknown element holding markup, with a
// requiredExtensions no viewer has, then the drawing. The switch cannot hold the defs that keeps
// such markup elsewhere, so the unknown element is skipped and the drawing is chosen.
TEST(SVGSwitch, AnUnknownFirstChildHoldingMarkupIsSkipped) {
  for (const bool rules : {false, true}) {
    auto doc = std::make_unique<TSVGDocument>();
    if (rules) doc->SetOptions(doc->GetOptions() + soSVGRules);
    doc->LoadFromText(R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:i="urn:x" width="100" height="100"><switch>
        <foreignObject requiredExtensions="urn:x" width="1" height="1"><i:ref/><rect width="100" height="100" fill="#FF0000"/></foreignObject>
        <g><rect width="20" height="20" fill="#00FF00"/></g></switch></svg>)~");
    EXPECT_EQ(PixelAt(*doc, 10, 10), 0xFF00FF00u) << rules;
  }
}

// With soSVGRules an element its parent may not hold is skipped and the rest is drawn; the
// library's own rules refuse the document.
TEST(SVGStructure, MisplacedElementsAreSkippedBySVGRules) {
  const std::string text = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
      <defs><stop offset="0"/><linearGradient id="g"><stop stop-color="#00FF00"/></linearGradient></defs>
      <switch><linearGradient id="x"/><rect width="20" height="20" fill="url(#g)"/></switch></svg>)~";
  auto doc = std::make_unique<TSVGDocument>();
  EXPECT_THROW(doc->LoadFromText(text), ESVGException);
  doc->SetOptions(doc->GetOptions() + soSVGRules);
  doc->LoadFromText(text);
  EXPECT_EQ(PixelAt(*doc, 10, 10), 0xFF00FF00u);
  EXPECT_EQ(doc->FindElement("x"), nullptr);
  // Written back, what was skipped stays away.
  TSVGDocument again;
  again.SetOptions(doc->GetOptions());
  again.LoadFromText(doc->SaveToText());
  EXPECT_EQ(again.SaveToText(), doc->SaveToText());
}

// With soSVGRules a use may name an element of another document ("file.svg#id", SVG 1.1, 5.6),
// read under the rules of linked files; its content inherits from the use. A document that
// comes round again, a file outside the folder and the library's own rules show nothing.
TEST(SVGUse, ElementsOfOtherDocuments) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() /
                        ("ov-external-use-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  fs::create_directories(root / "doc");
  auto put = [&](const fs::path& Path, const std::string& Body, const std::string& Size = "") {
    std::ofstream(Path) << R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" id="top" )"
                        << Size << ">" << Body << "</svg>";
  };
  put(root / "doc" / "parts.svg", R"(<rect id="own" width="20" height="20" fill="#00FF00"/><g id="bare"><rect )"
                                  R"(width="20" height="20"/></g><use id="back" xlink:href="d.svg#x"/>)"
                                  R"(<linearGradient id="paint"><stop stop-color="#FF0000"/></linearGradient>)",
      R"(viewBox="0 0 10 10" width="10" height="10")");
  put(root / "outside.svg", R"(<rect id="own" width="20" height="20" fill="#00FF00"/>)");
  struct Case {
    const char* Use;
    bool Painted;
  } cases[] = {
      {R"(<use xlink:href="parts.svg#own"/>)", true},
      {R"(<use xlink:href="parts.svg#bare" fill="#00FF00"/>)", true},
      // A paint reference inherited from the use names a server of the use's document.
      {R"~(<linearGradient id="paint"><stop stop-color="#00FF00"/></linearGradient>)~"
       R"~(<use xlink:href="parts.svg#bare" fill="url(#paint)"/>)~",
       true},
      {R"(<use xlink:href="parts.svg#top" width="20" height="20" fill="#00FF00"/>)", true},
      {R"(<use xlink:href="parts.svg#missing"/>)", false},
      {R"(<use xlink:href="d.svg#x"/>)", false},
      {R"(<use xlink:href="../outside.svg#own"/>)", false},
  };
  for (const Case& c : cases)
    for (const bool rules : {true, false}) {
      put(root / "doc" / "d.svg", std::string(R"(<g id="x">)") + c.Use + "</g>", R"(width="40" height="40")");
      TSVGDocument doc;
      if (rules) doc.SetOptions(doc.GetOptions() + soSVGRules);
      doc.LoadFromFile((root / "doc" / "d.svg").string());
      EXPECT_EQ(PixelAt(doc, 10, 10), rules && c.Painted ? 0xFF00FF00u : 0u) << c.Use << (rules ? " (rules)" : "");
      // Written back as read.
      EXPECT_NE(doc.SaveToText().find(std::string(c.Use).substr(5, 20)), std::string::npos) << c.Use;
    }
  fs::remove_all(root);
}

TEST(SVGUse, ReachesElementsInsideUnknownAndMisplacedElements) {
  struct Case {
    const char* Body;
    bool Drawn;  // the square at 10..30 (drawn only through the use)
  } cases[] = {
      {R"~(<random><rect id="r" x="10" y="10" width="20" height="20" fill="lime"/></random>)~", false},
      {R"~(<random><rect id="r" x="10" y="10" width="20" height="20" fill="lime"/></random><use href="#r"/>)~", true},
      {R"~(<random><g><rect id="r" x="10" y="10" width="20" height="20" fill="lime"/></g></random><use href="#r"/>)~",
       true},
      {R"~(<clipPath id="c"><g><rect id="r" x="10" y="10" width="20" height="20" fill="lime"/></g></clipPath>
          <use href="#r"/>)~",
       true},
      // The group is no clip content: a clip path holding only it clips everything away.
      {R"~(<clipPath id="c"><g><rect id="r" x="10" y="10" width="20" height="20"/></g></clipPath>
          <rect x="0" y="0" width="100" height="100" fill="lime" clip-path="url(#c)"/>)~",
       false},
  };
  for (const Case& c : cases) {
    TSVGDocument doc;
    doc.SetOptions(doc.GetOptions() + soSVGRules + soApplyClipPaths + soSkipUnknownXML);
    doc.LoadFromText(std::string(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)~") + c.Body +
                     "</svg>");
    EXPECT_EQ(PixelAt(doc, 20, 20) >> 24 != 0, c.Drawn) << c.Body;
  }
  // The library's default drops what an unknown element holds.
  TSVGDocument lenient;
  lenient.SetOptions(lenient.GetOptions() + soSkipUnknownXML);
  lenient.LoadFromText(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><random><rect id="r"
      x="10" y="10" width="20" height="20"/></random><use href="#r"/></svg>)~");
  EXPECT_EQ(lenient.FindElement("r"), nullptr);
}

// A viewport reaches as far as its own box: what lies outside (defs content drawn around the
// origin, a shadow past the edge) neither widens the root's fit nor a nested svg's bounds.
TEST(SVGViewport, BoundsUnderAMatrixAreTheViewportsOwnBox) {
  auto doc = testsupport::LoadSVG(R"~(<defs><circle id="c" r="30"/></defs>
      <rect x="40" y="40" width="90" height="20"/>
      <svg id="inner" x="10" y="20" width="30" height="40"><rect width="500" height="500"/></svg>
      <g id="g"><svg id="bare"><rect x="5" y="6" width="7" height="8"/></svg></g>)~",
                  R"(width="200" height="100" viewBox="0 0 100 50")");
  EXPECT_EQ(doc->GetBoundsRect(TMatrix::Identity()), TRectF(0, 0, 100, 50));
  EXPECT_EQ(doc->GetBoundsRect(TMatrix::CreateScaling(2, 2)), TRectF(0, 0, 200, 100));
  const TMatrix Fit = doc->FitToRect(TRectF(0, 0, 400, 200));
  EXPECT_EQ(Fit.Transform(TPointF(100, 50)), TPointF(400, 200));
  auto* inner = dynamic_cast<TSVGGraphicElement*>(doc->FindElement("inner"));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetBoundsRect(TMatrix::CreateTranslation(1, 1)), TRectF(11, 21, 41, 61));
  // Without a size of its own, a nested svg fills the viewport it stands in (100 %).
  auto* bare = dynamic_cast<TSVGGraphicElement*>(doc->FindElement("bare"));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetBoundsRect(TMatrix::Identity()), TRectF(0, 0, 100, 50));
}

// By SVG's rules the outermost svg is a viewport even without a view box: percentages inside
// it (a nested svg's default 100 % among them) are of its width and height. The library
// resolves percentages against specified view boxes only.
TEST(SVGViewport, TheOutermostSvgWithoutAViewBoxIsAViewport) {
  struct Case {
    const char* Body;
    int X, Y;
  } cases[] = {
      {R"~(<g><svg><rect width="20" height="20" fill="lime"/></svg></g>)~", 10, 10},
      {R"~(<rect x="50%" y="25%" width="50%" height="10%" fill="lime"/>)~", 30, 12},
  };
  for (const Case& c : cases)
    for (const bool rules : {true, false}) {
      TSVGDocument doc;
      if (rules) doc.SetOptions(doc.GetOptions() + soSVGRules);
      doc.LoadFromText(std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">)") + c.Body +
                       "</svg>");
      EXPECT_EQ(PixelAt(doc, c.X, c.Y), rules ? 0xFF00FF00u : 0u) << c.Body << (rules ? " (rules)" : "");
    }
}

}  // namespace
}  // namespace ov
