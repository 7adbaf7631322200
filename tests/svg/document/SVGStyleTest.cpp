#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Strings.h"
#include "svg/document/SVGStyle.h"

using namespace ov;

TEST(StripComments, RemovesCompleteCommentsOnly) {
  struct Case {
    const char* In;
    const char* Out;
  } cases[] = {
      {"a/* x */b", "ab"},
      {"/**/a/* y */b/* z */", "ab"},
      {"a /* open", "a /* open"},
      {"a/*/b", "a/*/b"},  // the closing search starts after the opening pair
      {"a/* 1 */ /* 2", "a /* 2"},
      {"/*/**/*/", "*/"},
      // A '/' and a '*' brought together by a removal open a new comment.
      {"a//**/* x */b", "ab"},
      {"a//**/*b", "a/*b"},
      // Inside strings and after a backslash "/*" is text.
      {"content:'/* kept */'/* x */;", "content:'/* kept */';"},
      {R"(a:"x\"/*y*/"b)", R"(a:"x\"/*y*/"b)"},
      {R"(a\/* b */c)", R"(a\/* b */c)"},
      {"'open /* x */", "'open /* x */"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripComments(c.In), c.Out) << c.In;
  // Many comments in one sheet (a fuzzer's favourite) all go.
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "/**/x";
  EXPECT_EQ(StripComments(many), std::string(20000, 'x'));
}

TEST(SVGStyle, DeclarationsLastOneWinsAndBadPiecesAreSkipped) {
  TSVGStyle s("rect", "fill: red; fill : green ;; nocolon; :novalue; stroke:/* c */blue ; x-y: 1:2");
  EXPECT_EQ(s.GetName(), "rect");
  EXPECT_EQ(s.GetStyleProp(ipFill), "green");
  EXPECT_EQ(s.GetStyleProp(ipStroke), "blue");
  EXPECT_EQ(s.GetValue("x-y"), "1:2");  // only the first colon splits
  EXPECT_EQ(s.GetStyleValues().GetCount(), 3);
}

// A ";" ends a declaration only outside quoted strings and parentheses (CSS 2, 4.1.8).
TEST(SVGStyle, DeclarationsEndAtSemicolonsOutsideStringsAndParentheses) {
  struct Case {
    const char* In;
    std::vector<std::pair<std::string, std::string>> Out;
  } cases[] = {
      {"fill: url(data:image/png;base64,AAAA); stroke: blue",
       {{"fill", "url(data:image/png;base64,AAAA)"}, {"stroke", "blue"}}},
      {"font-family: 'a;b', \"c;d\"; fill: red", {{"font-family", "'a;b', \"c;d\""}, {"fill", "red"}}},
      // An escaped quote does not end the string; an escaped ";" is no delimiter.
      {R"(font-family: 'a\';b'; fill: red)", {{"font-family", R"('a\';b')"}, {"fill", "red"}}},
      {R"(--x: a\;b; fill: red)", {{"--x", R"(a\;b)"}, {"fill", "red"}}},
      // Nested parentheses; a stray ")" does not open anything.
      {"--x: f(g(1;2);3); fill: red", {{"--x", "f(g(1;2);3)"}, {"fill", "red"}}},
      {"--x: a); fill: red", {{"--x", "a)"}, {"fill", "red"}}},
      // An unterminated string or parenthesis runs to the end.
      {"--x: 'a; fill: red", {{"--x", "'a; fill: red"}}},
      {"--x: f(a; fill: red", {{"--x", "f(a; fill: red"}}},
      // Quotes and parentheses count in values only: an odd name takes in nothing.
      {"da'a q: 1; fill: red", {{"da'a q", "1"}, {"fill", "red"}}},
      {"f(x: 1; nocolon(; fill: red", {{"f(x", "1"}, {"fill", "red"}}},
  };
  for (const Case& c : cases) {
    TSVGStyle s("", c.In);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& item : s.GetStyleValues()) got.emplace_back(item.Key, item.Value);
    std::sort(got.begin(), got.end());
    std::vector<std::pair<std::string, std::string>> expected = c.Out;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << c.In;
  }
}

// A value written after "name:" reads back as one declaration, and writing what was read back
// gives the same text again.
TEST(SVGStyle, WrittenDeclarationValuesReadBackWhole) {
  struct Case {
    const char* Value;
    const char* Written;
  } cases[] = {
      {"blue", "blue"},
      {"url(data:image/png;base64,AAAA)", "url(data:image/png;base64,AAAA)"},
      {"'a;b'", "'a;b'"},
      {"data:image/png;base63,AAAA", R"("data:image/png;base63,AAAA")"},
      {"a'b", R"("a'b")"},
      {"f(a", R"("f(a")"},
      {R"(x"y;z\)", R"("x\"y;z\\")"},
      // A backslash at the end would escape the next declaration's ";".
      {R"(a\)", R"("a\\")"},
      // Read back, a trailing "!important" would weigh the declaration instead.
      {"x !important", R"("x !important")"},
      {"x ! IMPORTANT", R"("x ! IMPORTANT")"},
      // ... and blanks around a value would be trimmed.
      {" ptp:x", R"(" ptp:x")"},
      {"a\t", "\"a\t\""},
  };
  for (const Case& c : cases) {
    const std::string written = CSSDeclarationValue(c.Value);
    EXPECT_EQ(written, c.Written) << c.Value;
    TSVGStyle s("", "--n:" + written + "; fill: red");
    EXPECT_EQ(s.GetValue("--n"), written) << c.Value;
    EXPECT_EQ(s.GetStyleProp(ipFill), "red") << c.Value;
    EXPECT_EQ(CSSDeclarationValue(s.GetValue("--n")), written) << c.Value;
  }
}

TEST(SVGStyle, AddStyleAnswersPresentationPropertiesAndNotifiesOnce) {
  TSVGStyle s;
  int changes = 0;
  s.SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, &s);
    ++changes;
  });
  TSVGStyleProperties props = s.AddStyle("fill:red;width:3;stroke-width:2");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(props.Contains(ipFill));
  EXPECT_TRUE(props.Contains(ipStrokeWidth));
  EXPECT_EQ(props.Count(), 2);  // width is stored but is no presentation property
  EXPECT_EQ(s.GetValue("width"), "3");

  s.SetStyleProp(ipFill, "red");  // unchanged: silent
  EXPECT_EQ(changes, 1);
  s.SetEnabled(false);
  s.SetName("g");
  s.SetName("g");
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(s.AddStyle("   ").Empty());
  EXPECT_EQ(changes, 3);
}

TEST(SVGStyle, AttributesOfANodeExceptMarker) {
  IXMLDocument doc = NewXMLDocument();
  // ":" and "p:" parse (XML names may hold colons) but have no local name to store or write.
  doc.LoadFromXML(
      R"X(<rect xmlns="http://www.w3.org/2000/svg" fill="red" marker="url(#m)" x="5" style="a:b" :="1" p:="2"/>)X");
  TSVGStyle s;
  s.SetStyle("stroke: blue");
  s.LoadFromXML(doc.GetDocumentElement());
  EXPECT_EQ(s.GetStyleProp(ipFill), "red");
  EXPECT_EQ(s.GetValue("x"), "5");
  EXPECT_FALSE(s.HasValue("marker"));
  EXPECT_FALSE(s.HasValue("stroke"));  // LoadFromXML empties the bag first
  EXPECT_EQ(s.GetValue("style"), "a:b");
  EXPECT_FALSE(s.HasValue(""));
  EXPECT_EQ(s.GetStyleValues().GetCount(), 3);
}

TEST(SVGStyle, TextFormsAndAssignment) {
  TSVGStyle a("rect", "fill: red; stroke: blue");
  TSVGStyle b;
  b.Assign(&a);
  EXPECT_EQ(b.GetName(), "rect");
  EXPECT_EQ(b.StylesToString(), a.StylesToString());
  EXPECT_NE(a.StylesToString().find("fill=red"), std::string::npos);
  EXPECT_EQ(a.ToString(), "rect { " + a.StylesToString() + " }");

  TStringList lines;
  a.AssignTo(lines);
  EXPECT_EQ(lines.GetCount(), 2);
  EXPECT_EQ(lines.GetText(), a.StylesToString() + "\r\n");
}
