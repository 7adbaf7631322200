#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "svg/document/SVGDocument.h"
#include "tests/support/SVGTestHelpers.h"

namespace ov {
namespace {

std::vector<std::string> RuleNames(TSVGDocument& Doc) {
  std::vector<std::string> names;
  for (const auto& item : Doc.GetStyles()) names.push_back(item.Key);
  std::sort(names.begin(), names.end());
  return names;
}

std::string RuleValue(TSVGDocument& Doc, const std::string& Rule, const std::string& Name) {
  TSVGStyle* rule = nullptr;
  if (!Doc.GetStyles().TryGetValue(Rule, rule)) return "<no rule>";
  return rule->GetValue(Name);
}

TSVGGraphicElement* Graphic(TSVGDocument& Doc, const char* Id) {
  return dynamic_cast<TSVGGraphicElement*>(Doc.FindElement(Id));
}

TEST(StyleSheet, RulesFromSheetsOfTheWild) {
  struct Case {
    const char* Sheet;
    std::vector<std::string> Rules;
    const char* FillOfFirst;  // fill entry of the first expected rule (sorted), or nullptr
  } cases[] = {
      {"rect { fill: red } /* note */ .a, .b { stroke: blue }", {".a", ".b", "rect"}, ""},
      {"rect { fill: red; fill: green }", {"rect"}, "green"},
      // Comments inside values and a trailing !important leave the plain value.
      {"rect { fill: /* first */ red /* ! */ !important ; }", {"rect"}, "red"},
      {"rect { fill: red ! IMPORTANT }", {"rect"}, "red"},
      // At-rules are skipped whole: nothing inside styles elements, the rules around stay.
      {"@import url(x.css); @charset \"utf-8\"; rect { fill: red }", {"rect"}, "red"},
      {"@import \"x.css\"", {}, nullptr},
      {"@media screen { rect { fill: red } circle { fill: blue } } g { fill: green }", {"g"}, "green"},
      {"@font-face { font-family: X; src: url(x.ttf) } text { fill: blue }", {"text"}, "blue"},
      {"@media print { rect { fill: red }", {}, nullptr},
      // A stray closing brace does not become part of the next selector.
      {"rect { fill: red } } circle { fill: blue }", {"circle", "rect"}, "blue"},
      // An unterminated block ends the sheet; a block opened inside declarations ends at the
      // first closing brace.
      {"rect { fill: red", {}, nullptr},
      {"rect { fill: red; circle { fill: blue } g { fill: green }", {"g", "rect"}, "green"},
      // Selector lists over several lines; empty selectors are dropped.
      {"rect,\n\tcircle , , g\n{ fill: red }", {"circle", "g", "rect"}, "red"},
  };
  for (const Case& c : cases) {
    TSVGDocument doc;
    doc.ParseStyleSheet(c.Sheet);
    EXPECT_EQ(RuleNames(doc), c.Rules) << c.Sheet;
    if (c.FillOfFirst) {
      EXPECT_EQ(RuleValue(doc, c.Rules.front(), "fill"), c.FillOfFirst) << c.Sheet;
    }
  }
}

TEST(StyleSheet, UnknownPropertiesAreKeptAndIgnored) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg><style>rect { -webkit-thing: 3; fill: lime; colour: red }</style>
                         <rect id="r"/></svg>)svg");
  EXPECT_EQ(RuleValue(doc, "rect", "-webkit-thing"), "3");
  EXPECT_EQ(Graphic(doc, "r")->GetBrush()->GetColor(), claLime);
}

TEST(StyleSheet, ASecondRuleWithTheSameSelectorRaisesAndKeepsTheRulesReadSoFar) {
  TSVGDocument doc;
  try {
    doc.ParseStyleSheet("rect { fill: red } circle { fill: blue } rect { stroke: green } g { fill: red }");
    FAIL() << "no exception";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "Duplicates not allowed");
  }
  EXPECT_EQ(RuleNames(doc), (std::vector<std::string>{"circle", "rect"}));
  EXPECT_EQ(RuleValue(doc, "rect", "fill"), "red");

  // Through a load the error reaches the caller.
  TSVGDocument loaded;
  EXPECT_THROW(loaded.LoadFromText("<svg><style>#a { fill: red } #a { fill: blue }</style></svg>"), EListError);
}

TEST(StyleSheet, RuleEvents) {
  TSVGDocument doc;
  std::vector<std::string> log;
  doc.OnAddStyle = [&](TObject* Sender, TSVGStyle* Rule) {
    EXPECT_EQ(Sender, &doc);
    log.push_back("+" + Rule->GetName() + ":" + Rule->GetValue("fill"));
  };
  doc.OnRemoveStyle = [&](TObject*, TSVGStyle* Rule) { log.push_back("-" + Rule->GetName()); };
  int changes = 0;
  doc.OnChange = [&](TObject*) { ++changes; };
  doc.ParseStyleSheet(".a, .b { fill: red }");
  TSVGStyle* added = doc.AddStyleRule("rect", "fill: blue");
  EXPECT_EQ(added->GetValue("fill"), "blue");
  doc.GetStyles().Remove(".a");
  EXPECT_EQ(log, (std::vector<std::string>{"+.a:red", "+.b:red", "+rect:blue", "-.a"}));
  EXPECT_GE(changes, 4);
}

// A type rule, a class rule, an id rule, a presentation attribute and a style attribute all
// name the fill; each element shows which one wins. An id with ten classes numbers 1100 and
// so comes after the element's own values.
TEST(StyleSheet, CascadeOrder) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg>
      <rect id="type"/>
      <rect id="class" class="c"/>
      <rect id="id" class="c"/>
      <rect id="attr" class="c" fill="yellow"/>
      <rect id="style" class="c" fill="yellow" style="fill: navy"/>
      <rect id="strong" fill="yellow" style="fill: navy" class="a b c d e f g h i j"/>
      <circle id="other"/>
      <style>
        rect { fill: red }
        .c { fill: green }
        #id, #attr, #style { fill: blue }
        #strong.a.b.c.d.e.f.g.h.i.j { fill: teal }
      </style></svg>)svg");
  struct Case {
    const char* Id;
    TAlphaColor Fill;
  } cases[] = {// Rules beat presentation attributes; only the style attribute beats the rules,
               // however specific they are.
               {"type", claRed},   {"class", claGreen}, {"id", claBlue},     {"attr", claBlue},
               {"style", claNavy}, {"strong", claNavy}, {"other", claBlack}};
  for (const Case& c : cases) EXPECT_EQ(Graphic(doc, c.Id)->GetBrush()->GetColor(), c.Fill) << c.Id;
}

// A style element is CSS when its type says so or is absent; another language is not read.
TEST(StyleSheet, OnlyCSSStyleElementsAreRead) {
  struct Case {
    const char* Type;
    TAlphaColor Fill;
  } cases[] = {{"", claRed}, {R"( type="text/css")", claRed}, {R"( type=" TEXT/CSS ")", claRed},
               {R"( type="text/x-other")", claGreen}, {R"( type="no-a-css")", claGreen}};
  for (const Case& c : cases) {
    TSVGDocument doc;
    doc.LoadFromText(std::string("<svg><style") + c.Type + ">.f { fill: red }</style>" +
                     R"(<rect id="r" class="f" fill="green"/></svg>)");
    EXPECT_EQ(Graphic(doc, "r")->GetBrush()->GetColor(), c.Fill) << c.Type;
  }
}

// With soSVGRules the sheet follows CSS 2: rules may share a selector (the later declarations
// join the earlier, an !important one outweighing the rest), and specificity counts ids, then
// classes and attributes, then types.
TEST(StyleSheet, CSSRulesWithTheSVGRulesOption) {
  struct Case {
    const char* Sheet;
    const char* Body;
    TAlphaColor Fill;
  } cases[] = {
      {"#r { fill: green !important } #r { fill: red }", R"(<rect id="r"/>)", claGreen},
      {"#r { fill: red } #r { fill: green; stroke: blue }", R"(<rect id="r"/>)", claGreen},
      {"#r { fill: red } #r { fill: green !important }", R"(<rect id="r"/>)", claGreen},
      {"#r { fill: green !important; fill: red }", R"(<rect id="r"/>)", claGreen},
      // Importance comes before specificity: an !important type rule beats a plain id rule.
      {"rect { fill: green !important } #r { fill: red }", R"(<rect id="r"/>)", claGreen},
      {"#r { fill: red !important } .a { fill: green !important }", R"(<rect id="r" class="a"/>)", claRed},
      // ... and before the style attribute, whose own !important in turn outweighs the rules'.
      {"rect { fill: green !important }", R"(<rect id="r" style="fill: red"/>)", claGreen},
      {"#r { fill: red !important }", R"(<rect id="r" style="fill: green !important"/>)", claGreen},
      {"rect { fill: red }", R"(<rect id="r" style="fill: green !important; fill: blue"/>)", claGreen},
      {"rect { stroke: blue }", R"(<rect id="r" style="fill: green !important; fill: red"/>)", claGreen},
      {"", R"(<rect id="r" style="fill: green !important; fill: red"/>)", claGreen},
      // Property names in a sheet are case-insensitive.
      {"#r { FiLl: green }", R"(<rect id="r" fill="red"/>)", claGreen},
      {"#r { FILL: red !IMPORTANT } #r { fill: green }", R"(<rect id="r"/>)", claRed},
      // ... and in the style attribute, where they beat the presentation attribute.
      {"", R"(<rect id="r" fill="red" style="FiLl: GrEeN"/>)", claGreen},
      {"rect { fill: red }", R"(<rect id="r" style="Stroke: blue; FILL: green !important"/>)", claGreen},
      // A presentation attribute stays below everything, !important or not.
      {"rect { fill: green !important }", R"(<rect id="r" fill="red"/>)", claGreen},
      // A ";" inside a string or parentheses ends no declaration, in a rule or the style attribute.
      {"#r { fill: green; --x: 'a;fill:red' }", R"(<rect id="r"/>)", claGreen},
      {"#r { fill: green !important; --x: f(a;fill:red !important) }", R"(<rect id="r"/>)", claGreen},
      {"", R"(<rect id="r" style="fill: green; --x: &quot;a;fill:red&quot;"/>)", claGreen},
      {"#r { fill: red }", R"(<rect id="r" style="--x: 'a;fill:red !important'; fill: green"/>)", claGreen},
      // Rules in an @media block for a screen are the sheet's own; other media are not drawn.
      {"@media screen { #r { fill: green } }", R"(<rect id="r" fill="red"/>)", claGreen},
      {"@media print, ALL { #r { fill: green } } #q { fill: blue }", R"(<rect id="r" fill="red"/>)", claGreen},
      {"@media print { #r { fill: red } }", R"(<rect id="r" fill="green"/>)", claGreen},
      {"@media (prefers-color-scheme: dark) { #r { fill: red } }", R"(<rect id="r" fill="green"/>)", claGreen},
      {"#r { fill: red } @media screen { @media all { #r { fill: green } } }", R"(<rect id="r"/>)", claGreen},
      {"@media screen { #r { fill: green !important } } #r { fill: red }", R"(<rect id="r"/>)", claGreen},
      // Eleven classes do not make an id.
      {"#r { fill: green } .a.b.c.d.e.f.g.h.i.j.k { fill: red }", R"(<rect id="r" class="a b c d e f g h i j k"/>)",
       claGreen},
  };
  for (const Case& c : cases) {
    TSVGDocument doc;
    doc.SetOptions(doc.GetOptions() + soSVGRules);
    doc.LoadFromText(std::string("<svg><style>") + c.Sheet + "</style>" + c.Body + "</svg>");
    EXPECT_EQ(Graphic(doc, "r")->GetBrush()->GetColor(), c.Fill) << c.Sheet;
  }
  // Only the names fold: a reference inside a value keeps its case.
  TSVGDocument doc;
  doc.SetOptions(doc.GetOptions() + soSVGRules);
  doc.LoadFromText(R"(<svg><linearGradient id="G"/><rect id="r" style="FILL: url(#G) red"/></svg>)");
  EXPECT_EQ(Graphic(doc, "r")->GetBrush()->GetURI(), "G");
}

// With soSVGRules a unit in a presentation attribute must be in lower case (an upper-case one
// makes the value invalid, so the inherited one stays), while CSS takes units in any case.
TEST(StyleSheet, UnitCaseInAttributesAndInCSS) {
  struct Case {
    const char* Sheet;
    const char* Attributes;
    float Rules, Default;
  } cases[] = {
      {"", R"(stroke-width="10px")", 10, 10},
      {"", R"(stroke-width="10PX")", 20, 10},
      {"", R"(stroke-width="1E1")", 10, 10},
      {"", R"(style="stroke-width: 10PX")", 10, 10},
      {"#r { stroke-width: 10Px }", "", 10, 10},
      {"#r { stroke-width: 10 }", "", 10, 10},
  };
  for (const Case& c : cases)
    for (const bool rules : {true, false}) {
      TSVGDocument doc;
      if (rules) doc.SetOptions(doc.GetOptions() + soSVGRules);
      doc.LoadFromText(std::string("<svg><style>") + c.Sheet + R"(</style><g stroke-width="20"><rect id="r" )" +
                       c.Attributes + "/></g></svg>");
      EXPECT_FLOAT_EQ(Graphic(doc, "r")->GetPen()->GetThickness(), rules ? c.Rules : c.Default)
          << c.Sheet << c.Attributes << (rules ? " (rules)" : "");
    }
}

// A shorthand (font, marker) stands for its longhands: within one block the later declaration
// wins, and importance weighs a shorthand's longhands like any declaration (CSS 2, 6.4.1 and
// 6.4.2), in the sheet and in the style attribute, above the presentation attributes.
TEST(StyleSheet, ShorthandsAndLonghandsByOrderAndImportance) {
  struct Case {
    const char* Sheet;
    const char* Attributes;
    const char* Start;  // marker-start id
    const char* End;    // marker-end id
    float FontSize;
  } cases[] = {
      {"path { marker: url(#a); marker-start: url(#b) }", "", "b", "a", 12},
      {"path { marker-start: url(#b); marker: url(#a) }", "", "a", "a", 12},
      {"path { marker: url(#a) !important; marker-start: url(#b) !important }", "", "b", "a", 12},
      {"path { marker-start: url(#b) !important; marker: url(#a) !important }", "", "a", "a", 12},
      {"path { marker-start: url(#b) !important; marker: url(#a) }", "", "b", "a", 12},
      {"path { marker: url(#a) !important; marker-start: url(#b) }", "", "a", "a", 12},
      {"path { marker: url(#a) !important } #p { marker-start: url(#b) }", "", "a", "a", 12},
      {"#p { marker-end: url(#b) !important } path { marker: url(#a) !important }", "", "a", "b", 12},
      {"path { marker: url(#a) }", R"~( style="marker-start: url(#b)")~", "b", "a", 12},
      {"path { marker-start: url(#b) }", R"~( marker-end="url(#b)" style="marker: url(#a)")~", "a", "a", 12},
      {"path { marker-start: url(#b) !important }", R"~( style="marker: url(#a)")~", "b", "a", 12},
      {"path { font-size: 40px; font: 10px serif }", "", "", "", 10},
      {"path { font: 10px serif; font-size: 40px }", "", "", "", 40},
      {"path { font-size: 40px !important; font: 10px serif !important }", "", "", "", 10},
      {"path { font-size: 40px !important; font: 10px serif }", "", "", "", 40},
      {"path { font: 10px serif !important } #p { font-size: 40px }", "", "", "", 10},
  };
  for (const Case& c : cases) {
    TSVGDocument doc;
    doc.SetOptions(doc.GetOptions() + soSVGRules);
    doc.LoadFromText(std::string("<svg><style>") + c.Sheet + R"(</style><marker id="a"/><marker id="b"/>)" +
                     R"(<path id="p" d="M0 0 H10")" + c.Attributes + "/></svg>");
    TSVGGraphicElement* p = Graphic(doc, "p");
    EXPECT_EQ(p->GetMarkerStartURI(), c.Start) << c.Sheet << c.Attributes;
    EXPECT_EQ(p->GetMarkerEndURI(), c.End) << c.Sheet << c.Attributes;
    EXPECT_FLOAT_EQ(p->GetFont()->GetSize(), c.FontSize) << c.Sheet << c.Attributes;
  }
}

// A style sheet styles the whole document: with soSVGRules its rules reach the content of a
// nested svg, and a style element inside a nested svg styles the elements outside it.
TEST(StyleSheet, OneSheetForTheWholeDocumentWithTheSVGRulesOption) {
  const std::string shape = R"(<rect width="20" height="20" fill="red"/>)";
  const std::string cases[] = {
      "<style>rect { fill: lime }</style><g><svg width=\"40\" height=\"40\">" + shape + "</svg></g>",
      "<style>g svg rect { fill: lime }</style><g><svg width=\"40\" height=\"40\">" + shape + "</svg></g>",
      "<style>svg > svg > rect { fill: lime }</style><svg width=\"40\" height=\"40\">" + shape + "</svg>",
      "<svg><style>rect { fill: lime }</style></svg>" + shape,
  };
  for (const std::string& body : cases)
    for (const bool rules : {true, false}) {
      TSVGDocument doc;
      if (rules) doc.SetOptions(doc.GetOptions() + soSVGRules);
      doc.LoadFromText(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">)" + body + "</svg>");
      EXPECT_EQ(testsupport::PixelAt(doc, 10, 10), rules ? claLime : claRed) << body << (rules ? " (rules)" : "");
    }
}

// @import (CSS 2, 6.3) with soSVGRules: the sheets named at the head of a sheet are read from
// linked files, under the rules of linked images (inside the document's folder unless local
// files are allowed), before the rules of the importing sheet; an @import after a rule, for
// another medium, naming a missing file or importing itself reads nothing more.
class StyleSheetImport : public ::testing::Test {
 protected:
  void SetUp() override {
    FRoot = std::filesystem::temp_directory_path() /
            ("ov-import-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(FRoot);
    std::filesystem::create_directories(FRoot / "doc" / "css");
    Put("doc/css/lime.css", "rect { fill: lime }");
    Put("doc/css/self.css", "@import url(self.css); @import 'lime.css'; circle { fill: blue }");
    Put("outside.css", "rect { fill: lime }");
  }
  void TearDown() override { std::filesystem::remove_all(FRoot); }
  void Put(const std::string& Name, const std::string& Text) { std::ofstream(FRoot / Name) << Text; }
  // The fill of rect "r" and of circle "c" of a document in doc/ with the given sheet.
  std::pair<TAlphaColor, TAlphaColor> Fills(const std::string& Sheet, TSVGOptions Options) {
    Put("doc/d.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><style>)" + Sheet +
                         R"(</style><rect id="r" fill="red"/><circle id="c" fill="red"/></svg>)");
    TSVGDocument doc;
    doc.SetOptions(Options);
    doc.LoadFromFile((FRoot / "doc" / "d.svg").string());
    return {Graphic(doc, "r")->GetBrush()->GetColor(), Graphic(doc, "c")->GetBrush()->GetColor()};
  }
  std::filesystem::path FRoot;
};

TEST_F(StyleSheetImport, ImportedRulesComeFirstAndFollowTheLinkRules) {
  const TSVGOptions rules = TSVGDocument().GetOptions() + soSVGRules;
  struct Case {
    std::string Sheet;
    TSVGOptions Options;
    TAlphaColor Rect, Circle;
  } cases[] = {
      {R"(@import url("css/lime.css");)", rules, claLime, claRed},
      {R"(@charset "utf-8"; @import "css/lime.css" screen, print;)", rules, claLime, claRed},
      {"@import url(css/lime.css); rect { fill: blue }", rules, claBlue, claRed},
      {"@import url(css/lime.css) print;", rules, claRed, claRed},
      {"circle { fill: blue } @import url(css/lime.css);", rules, claRed, claBlue},
      {"@import url(css/missing.css); circle { fill: blue }", rules, claRed, claBlue},
      {"@import url(css/self.css);", rules, claLime, claBlue},
      {"@import url(../outside.css);", rules, claRed, claRed},
      {"@import url(../outside.css);", rules + soAllowLocalFiles, claLime, claRed},
      {R"(@import url("css/lime.css");)", TSVGDocument().GetOptions(), claRed, claRed},
  };
  for (const Case& c : cases) {
    const auto [rect, circle] = Fills(c.Sheet, c.Options);
    EXPECT_EQ(rect, c.Rect) << c.Sheet;
    EXPECT_EQ(circle, c.Circle) << c.Sheet;
  }
}

// xml-stylesheet processing instructions before the root link CSS sheets like @import does, in
// their order and before the document's own style elements; one of another type, an alternate
// one, one for another medium or with data out of the pseudo-attribute grammar links nothing.
TEST_F(StyleSheetImport, StyleSheetInstructionsLinkSheetsBeforeTheDocumentsOwn) {
  Put("doc/css/blue.css", "rect { fill: blue } circle { fill: blue }");
  const TSVGOptions rules = TSVGDocument().GetOptions() + soSVGRules;
  struct Case {
    std::string Prolog, Sheet;
    TSVGOptions Options;
    TAlphaColor Rect, Circle;
  } cases[] = {
      {R"(<?xml-stylesheet type="text/css" href="css/lime.css"?>)", "", rules, claLime, claRed},
      {R"(<?xml-stylesheet href='css/lime.css' media="screen"?>)", "", rules, claLime, claRed},
      {R"(<?xml-stylesheet href="css/blue.css"?><?xml-stylesheet href="css/lime.css"?>)", "", rules, claLime,
       claBlue},
      {R"(<?xml-stylesheet href="css/lime.css"?>)", "rect { fill: blue }", rules, claBlue, claRed},
      {R"(<?xml-stylesheet href="css/lime.css" type="text/xsl"?>)", "", rules, claRed, claRed},
      {R"(<?xml-stylesheet href="css/lime.css" alternate="yes"?>)", "", rules, claRed, claRed},
      {R"(<?xml-stylesheet href="css/lime.css" media="print"?>)", "", rules, claRed, claRed},
      {R"(<?xml-stylesheet href="css/lime.css?>)", "", rules, claRed, claRed},
      {R"(<?xml-stylesheet href="css/l&#105;me.css"?>)", "", rules, claLime, claRed},
      {R"(<?xml-stylesheet href="../outside.css"?>)", "", rules, claRed, claRed},
      {R"(<?xml-stylesheet href="css/lime.css"?>)", "", TSVGDocument().GetOptions(), claRed, claRed},
  };
  for (const Case& c : cases) {
    Put("doc/d.svg", c.Prolog + R"(<svg xmlns="http://www.w3.org/2000/svg"><style>)" + c.Sheet +
                         R"(</style><rect id="r" fill="red"/><circle id="c" fill="red"/></svg>)");
    TSVGDocument doc;
    doc.SetOptions(c.Options);
    doc.LoadFromFile((FRoot / "doc" / "d.svg").string());
    EXPECT_EQ(Graphic(doc, "r")->GetBrush()->GetColor(), c.Rect) << c.Prolog << c.Sheet;
    EXPECT_EQ(Graphic(doc, "c")->GetBrush()->GetColor(), c.Circle) << c.Prolog << c.Sheet;
  }
}

// With soSVGRules selectors match by CSS 2: type, universal, class, id and attribute selectors,
// descendant, child and adjacent-sibling combinators, :first-child, :link (every link, none being
// visited); specificity decides, and a dynamic pseudo-class never holds.
TEST(StyleSheet, CSSSelectorsWithTheSVGRulesOption) {
  const std::string body = R"(<g id="outer" class="box"><g id="inner"><rect id="a" class="x" width="1"/>)"
                           R"(<circle id="b" lang="en-GB"/><rect id="c" foo="one two"/></g></g><rect id="d"/>)"
                           R"(<a xlink:href="x.svg"><rect id="e"/></a><a><rect id="f"/></a>)"
                           R"(<text><a id="g" xlink:href="x.svg">t</a><tspan id="h">u</tspan></text>)";
  struct Case {
    const char* Sheet;
    const char* Id;
    TAlphaColor Fill;
  } cases[] = {
      {"g rect { fill: green }", "a", claGreen},
      {"g rect { fill: green }", "d", claBlack},
      {".box rect { fill: green }", "c", claGreen},
      {"#outer > rect { fill: red } #inner > rect { fill: green }", "a", claGreen},
      {"#outer > rect { fill: green }", "a", claBlack},
      {"rect + circle { fill: green }", "b", claGreen},
      {"circle + rect { fill: green }", "a", claBlack},
      {"rect:first-child { fill: green }", "a", claGreen},
      {"rect:first-child { fill: green }", "c", claBlack},
      {"*.x { fill: green }", "a", claGreen},
      {"*.x { fill: green }", "c", claBlack},
      {"[width] { fill: green }", "a", claGreen},
      {"[foo~=two] { fill: green }", "c", claGreen},
      {"[lang|=en] { fill: green }", "b", claGreen},
      {"rect:hover { fill: red }", "a", claBlack},
      {":link rect { fill: green }", "e", claGreen},
      {"a:LINK > rect { fill: green }", "e", claGreen},
      {":link rect { fill: green }", "f", claBlack},
      {":visited rect { fill: green }", "e", claBlack},
      {":link { fill: green }", "a", claBlack},
      {":link { fill: green }", "g", claGreen},
      {"text > a { fill: green }", "g", claGreen},
      {"a + tspan { fill: green }", "h", claGreen},
      {"tspan { fill: green }", "g", claBlack},
      {"g#outer * * rect { fill: red } g#outer * rect.x { fill: green }", "a", claGreen},
      {"#inner rect { fill: green } g g rect { fill: red }", "a", claGreen},
  };
  for (const Case& c : cases) {
    TSVGDocument doc;
    doc.SetOptions(doc.GetOptions() + soSVGRules);
    doc.LoadFromText(std::string(R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink"><style>)") + c.Sheet + "</style>" + body + "</svg>");
    EXPECT_EQ(Graphic(doc, c.Id)->GetBrush()->GetColor(), c.Fill) << c.Sheet << " on " << c.Id;
  }
}

TEST(StyleSheet, EqualSpecificityFollowsTheRuleTableOrder) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg><style>.x { fill: red } .y { fill: blue }</style><rect id="r" class="x y"/></svg>)svg");
  // Among equal numbers the rule the table enumerates first wins.
  std::string first;
  for (const auto& item : doc.GetStyles())
    if (first.empty()) first = item.Key;
  EXPECT_EQ(Graphic(doc, "r")->GetBrush()->GetColor(), first == ".x" ? claRed : claBlue);
}

TEST(StyleSheet, RuleChangesReachTheNextCascade) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg><style>rect { fill: red }</style><rect id="r"/><circle id="c"/></svg>)svg");
  TSVGStyle* rule = nullptr;
  ASSERT_TRUE(doc.GetStyles().TryGetValue("rect", rule));
  // The selector's tokens are kept per rule; renaming it must not match by the old ones.
  rule->SetName("circle");
  doc.ApplyStyles();
  EXPECT_EQ(Graphic(doc, "c")->GetBrush()->GetColor(), claRed);
}

TEST(StyleSheet, InvalidSelectorAbortsTheCascade) {
  TSVGDocument doc;
  try {
    doc.LoadFromText("<svg><style>[x { fill: red }</style><rect/></svg>");
    FAIL() << "no exception";
  } catch (const ESVGException& e) {
    EXPECT_STREQ(e.what(), "Invalid selector: [x");
  }
}

// A megabyte of rules with the usual debris in between: it loads, and the rules that belong
// to elements style them.
TEST(StyleSheet, LargeSheetWithDebris) {
  std::string sheet;
  const int kRules = 20000;
  for (int i = 0; i < kRules; ++i) {
    sheet += ".c" + std::to_string(i) + " { fill: #" + (i % 2 ? std::string("00ff00") : std::string("0000ff")) +
             "; stroke-width: /* w */ 2 }\n";
    if (i % 1000 == 0) sheet += "@media screen { .c" + std::to_string(i) + " { fill: red } }\n";
    if (i % 1500 == 0) sheet += "} /* unbalanced */ @import 'x.css';\n";
  }
  while (sheet.size() < (1u << 20)) sheet += "/* padding padding padding padding */\n";
  std::string svg = "<svg>";
  for (int i = 0; i < 60; ++i) svg += "<rect id=\"r" + std::to_string(i) + "\" class=\"c" + std::to_string(i * 333) + "\"/>";
  svg += "<style><![CDATA[" + sheet + "]]></style></svg>";

  TSVGDocument doc;
  doc.LoadFromText(svg);
  EXPECT_EQ(doc.GetStyles().GetCount(), kRules);
  for (int i = 0; i < 60; ++i) {
    const std::string id = "r" + std::to_string(i);
    TSVGGraphicElement* e = Graphic(doc, id.c_str());
    EXPECT_EQ(e->GetBrush()->GetColor(), (i * 333) % 2 ? claLime : claBlue) << id;
    EXPECT_EQ(e->GetPen()->GetThickness(), 2) << id;
  }
}

}  // namespace
}  // namespace ov
