// SVG fonts: glyphs, advances, kerning and metrics of `font` elements in the document and in
// linked files, and the fall back to installed fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "svg/document/SVGDocument.h"
#include "svg/text/SVGText.h"
#include "tests/support/SVGTextFixture.h"

namespace ov {
namespace {

namespace fs = std::filesystem;

// Boxes: 'a' a 500 x 700 box advancing 600, 'b' a 400 x 400 box with the font's advance 500;
// the pair "ab" kerned by 100; a missing glyph advancing 300. 1000 units to the em.
constexpr const char* kBoxes =
    R"(<font id="boxes" horiz-adv-x="500"><font-face font-family="Boxes" units-per-em="1000" ascent="800" descent="-200"/>)"
    R"(<missing-glyph horiz-adv-x="300" d="M0 0H100V100H0Z"/>)"
    R"(<glyph unicode="a" glyph-name="a" horiz-adv-x="600" d="M0 0H500V700H0Z"/>)"
    R"(<glyph unicode="b" glyph-name="b" d="M0 0H400V400H0Z"/><hkern u1="a" g2="b" k="100"/></font>)";

float PenX(const TSVGPlacedChar& C) { return C.Matrix.Transform(TPointF(0, 0)).X; }

TEST(SVGFonts, GlyphsAdvancesAndKerningComeFromTheFont) {
  auto doc = testsupport::LoadText(std::string("<defs>") + kBoxes +
                                       R"(</defs><text id="t" font-family="Boxes, sans-serif" x="10" y="50">aba</text>)",
                                   200, 100, 20);
  TSVGCustomText* t = testsupport::LaidOutText(*doc, "t");
  const auto& placed = t->GetPlacedChars();
  ASSERT_EQ(placed.size(), 3u);
  // 20 px to 1000 units: 0.02 px a unit.
  EXPECT_NEAR(placed[0].Advance, 12, 1e-4);
  EXPECT_NEAR(placed[1].Advance, 10, 1e-4);
  EXPECT_NEAR(PenX(placed[1]), 10 + 12 - 2, 1e-4);  // kerned
  EXPECT_NEAR(PenX(placed[2]), 10 + 12 - 2 + 10, 1e-4);
  EXPECT_NEAR(placed[0].Ascent, 16, 1e-4);
  EXPECT_NEAR(placed[0].Descent, 4, 1e-4);
  // The outlines stand on the baseline, y up in the font: the 'a' box from 10 to 20, 14 high.
  const TRectF box = t->GetShapeCache()->GetBounds();
  EXPECT_NEAR(box.Left, 10, 1e-3);
  EXPECT_NEAR(box.Bottom, 50, 1e-3);
  EXPECT_NEAR(box.Top, 50 - 14, 1e-3);
  EXPECT_NEAR(box.Right, 10 + 12 - 2 + 10 + 10, 1e-3);
}

TEST(SVGFonts, FamiliesFallBackInTheirOrder) {
  struct Case {
    const char* Family;
    const char* Text;
    float FirstAdvance;  // < 0: the installed font's advance of the first character
  } cases[] = {
      {"Boxes", "a", 12},
      // An installed family named first wins over the SVG font.
      {"'DejaVu Sans', Boxes", "a", -1},
      // A character the SVG font lacks comes from the installed fonts.
      {"Boxes, sans-serif", "Z", -1},
      // One no font has takes the font's missing glyph.
      {"Boxes", "\U0010FFFD", 6},
  };
  for (const Case& c : cases) {
    auto doc = testsupport::LoadText(std::string("<defs>") + kBoxes + R"(</defs><text id="t" font-family=")" + c.Family +
                                         R"(" x="10" y="50">)" + c.Text + "</text>",
                                     200, 100, 20);
    const auto& placed = testsupport::LaidOutText(*doc, "t")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 1u) << c.Family;
    const float expected = c.FirstAdvance >= 0 ? c.FirstAdvance : testsupport::TextAdvance(placed[0].Char);
    EXPECT_NEAR(placed[0].Advance, expected, 1e-3) << c.Family << " " << c.Text;
  }
}

TEST(SVGFonts, FacesAreChosenByTheirDescriptors) {
  // Each face's 'a' advances by its own width (font size 20, 1000 units: 0.02 px a unit).
  auto face = [](const char* Family, const char* Descriptors, int Advance) {
    return std::string(R"(<font><font-face font-family=")") + Family + "\" " + Descriptors + "/><glyph unicode=\"a\" horiz-adv-x=\"" +
           std::to_string(Advance) + "\"/></font>";
  };
  const std::string defs = face("F", "", 100) + face("F", R"(font-variant="small-caps")", 200) +
                           face("G", R"(font-variant="small-caps")", 300) + face("H", R"(font-style="italic")", 400) +
                           face("W", R"(font-weight="bold")", 500) + face("W", R"(font-weight="normal")", 600);
  struct Case {
    const char* Style;
    float Advance;
  } cases[] = {
      {R"(font-family="F")", 2},
      {R"(font-family="F" font-variant="small-caps")", 4},
      // A face made for small caps serves no normal text: the next family does.
      {R"(font-family="G, F")", 2},
      // Small caps take a face made for them in any family of the list first.
      {R"(font-family="F, G" font-variant="small-caps")", 4},
      {R"(font-family="H" font-style="italic")", 8},
      {R"(font-family="H, F")", 2},
      {R"(font-family="W" font-weight="bold")", 10},
      {R"(font-family="W" font-weight="300")", 12},
  };
  for (const Case& c : cases) {
    auto doc = testsupport::LoadText("<defs>" + defs + R"(</defs><text id="t" x="10" y="50" )" + c.Style + ">a</text>", 200, 100, 20);
    const auto& placed = testsupport::LaidOutText(*doc, "t")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 1u) << c.Style;
    EXPECT_NEAR(placed[0].Advance, c.Advance, 1e-4) << c.Style;
  }
}

TEST(SVGFonts, GlyphsAreSelectedInTheFontsOrderByFormAndLanguage) {
  // The first glyph in the font's order that fits: a ligature placed before the single letter,
  // the arabic-form for how a letter joins (beh: isolated, initial, medial, terminal), the lang
  // of the text. Advances of 0.02 px a unit tell the glyphs apart.
  const std::string font =
      R"(<font horiz-adv-x="500"><font-face font-family="Sel" units-per-em="1000"/>)"
      R"(<glyph unicode="ff" horiz-adv-x="900"/><glyph unicode="f" horiz-adv-x="300"/>)"
      R"(<glyph unicode="a" lang="fr" horiz-adv-x="700"/><glyph unicode="a" horiz-adv-x="400"/>)"
      R"(<glyph unicode="b" lang="de" horiz-adv-x="800"/>)"
      "<glyph unicode=\"\u0628\" arabic-form=\"isolated\" horiz-adv-x=\"100\"/>"
      "<glyph unicode=\"\u0628\" arabic-form=\"initial\" horiz-adv-x=\"200\"/>"
      "<glyph unicode=\"\u0628\" arabic-form=\"medial\" horiz-adv-x=\"300\"/>"
      "<glyph unicode=\"\u0628\" arabic-form=\"terminal\" horiz-adv-x=\"400\"/></font>";
  struct Case {
    const char* Attributes;
    const char* Text;
    std::vector<float> Advances;
  } cases[] = {
      {"", "ff", {18, 0}},
      {"", "f", {6}},
      {"", "a", {8}},
      {R"(xml:lang="fr")", "a", {14}},
      {R"(xml:lang="fr-CA")", "a", {14}},
      // No glyph of the font is for English: an installed font draws the letter.
      {R"(xml:lang="en")", "b", {-1}},
      {"", "\u0628", {2}},
      {"", "\u0628\u0628", {4, 8}},
      {"", "\u0628\u0628\u0628", {4, 6, 8}},
  };
  for (const Case& c : cases) {
    auto doc = testsupport::LoadText("<defs>" + font + R"(</defs><text id="t" font-family="Sel, 'DejaVu Sans'" x="10" y="50" )" + c.Attributes +
                                         ">" + c.Text + "</text>",
                                     200, 100, 20);
    const auto& placed = testsupport::LaidOutText(*doc, "t")->GetPlacedChars();
    ASSERT_EQ(placed.size(), c.Advances.size()) << c.Text;
    for (size_t i = 0; i < placed.size(); ++i) {
      const float expected = c.Advances[i] >= 0 ? c.Advances[i] : testsupport::TextAdvance(placed[i].Char);
      EXPECT_NEAR(placed[i].Advance, expected, 1e-3) << c.Attributes << " " << c.Text << " " << i;
    }
  }
}

TEST(SVGFonts, AltGlyphPutsItsGlyphsInThePlaceOfItsCharacters) {
  // The glyphs go on the first character as one cluster; a reference that gives no glyphs
  // leaves the characters drawn as in a tspan. The element is written back as read.
  const std::string defs =
      R"(<defs><font horiz-adv-x="300"><font-face font-family="Alt" units-per-em="1000"/>)"
      R"(<glyph id="g1" horiz-adv-x="700" d="M0 0H600V600H0Z"/><glyph id="g2" d="M0 0H200V200H0Z"/></font>)"
      R"(<altGlyphDef id="pair"><glyphRef xlink:href="#g1"/><glyphRef xlink:href="#g2"/></altGlyphDef>)"
      R"(<altGlyphDef id="items"><altGlyphItem><glyphRef xlink:href="#none"/></altGlyphItem>)"
      R"(<altGlyphItem><glyphRef xlink:href="#g2"/></altGlyphItem></altGlyphDef></defs>)";
  struct Case {
    const char* Href;
    float First;  // < 0: the installed font's own 'x'
  } cases[] = {{"#g1", 14}, {"#pair", 20}, {"#items", 6}, {"#none", -1}};
  for (const Case& c : cases) {
    auto doc = testsupport::LoadText(defs + R"(<text x="10" y="50">a<altGlyph id="alt" xlink:href=")" + c.Href +
                                         R"(">xy</altGlyph></text>)",
                                     200, 100, 20);
    const auto& placed = testsupport::LaidOutText(*doc, "alt")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 2u) << c.Href;
    if (c.First >= 0) {
      EXPECT_NEAR(placed[0].Advance, c.First, 1e-3) << c.Href;
      EXPECT_NEAR(placed[1].Advance, 0, 1e-3) << c.Href;
    } else {
      EXPECT_NEAR(placed[0].Advance, testsupport::TextAdvance('x'), 1e-3) << c.Href;
      EXPECT_NEAR(placed[1].Advance, testsupport::TextAdvance('y'), 1e-3) << c.Href;
    }
    const std::string saved = doc->SaveToText();
    EXPECT_NE(saved.find(std::string(R"(<altGlyph id="alt" xlink:href=")") + c.Href + R"(">xy</altGlyph>)"), std::string::npos)
        << saved;
  }
}

TEST(SVGFonts, LinkedFontFilesAreReadInsideTheDocumentsFolder) {
  // A font-face whose font-face-uri names a font in another SVG file: inside the document's
  // folder it is read; outside it only with local files allowed.
  const fs::path root = fs::temp_directory_path() / ("ov-svgfont-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  fs::create_directories(root / "doc");
  const std::string font = std::string(R"(<svg xmlns="http://www.w3.org/2000/svg"><defs>)") + kBoxes + "</defs></svg>";
  std::ofstream(root / "doc" / "boxes.svg") << font;
  std::ofstream(root / "outside.svg") << font;
  struct Case {
    const char* Link;
    bool AllowAny;
    bool Read;
  } cases[] = {{"boxes.svg#boxes", false, true},
               {"boxes.svg", false, true},
               {"boxes.svg#nothing", false, false},
               {"../outside.svg#boxes", false, false},
               {"../outside.svg#boxes", true, true}};
  for (const Case& c : cases) {
    const fs::path file = root / "doc" / "text.svg";
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="200" height="100">)"
                        << R"(<defs><font-face font-family="Linked"><font-face-src><font-face-uri xlink:href=")" << c.Link
                        << R"("/></font-face-src></font-face></defs>)"
                        << R"(<text id="t" font-family="Linked, 'DejaVu Sans'" font-size="20" x="10" y="50">a</text></svg>)";
    TSVGDocument doc;
    if (c.AllowAny) doc.SetOptions(doc.GetOptions() + soAllowLocalFiles);
    doc.LoadFromFile(file.string());
    const auto& placed = testsupport::LaidOutText(doc, "t")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 1u) << c.Link;
    EXPECT_NEAR(placed[0].Advance, c.Read ? 12 : testsupport::TextAdvance('a'), 1e-3) << c.Link << " " << c.AllowAny;
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace ov
