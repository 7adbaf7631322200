// Fonts chosen and kerned through Qt, with the Noto Sans faces of the conformance suite added
// to the application's font database (skipped when the suite is not on this machine).

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QString>
#include <filesystem>

#include "platform/graphics/Glyphs.h"
#include "platform/graphics/PathData.h"

using namespace ov;

namespace {

const char* const kSuiteFonts = "/work/shared/conformance/resvg/fonts";

// Adds the suite's Noto Sans faces once; false when they are not there.
bool AddNotoSans() {
  static const bool added = [] {
    GetFontAscent(TFont());  // the backend starts Qt
    bool ok = true;
    for (const char* face : {"Regular", "Italic", "Bold", "Thin", "Light", "Black"}) {
      const std::string path = std::string(kSuiteFonts) + "/NotoSans-" + face + ".ttf";
      ok = ok && std::filesystem::exists(path) &&
           QFontDatabase::addApplicationFont(QString::fromStdString(path)) >= 0;
    }
    return ok;
  }();
  return added;
}

TFont Noto(float size) {
  TFont f;
  f.SetFamily("Noto Sans");
  f.SetSize(size);
  return f;
}

}  // namespace

TEST(QtFonts, NotoSansKernsFromItsGposTable) {
  if (!AddNotoSans()) GTEST_SKIP() << "no Noto Sans in " << kSuiteFonts;
  const float te = GetGlyphKerning(Noto(64), U'T', U'e');
  EXPECT_LT(te, -2);
  EXPECT_NEAR(GetGlyphKerning(Noto(32), U'T', U'e'), te / 2, 0.01f);
  EXPECT_LT(GetGlyphKerning(Noto(64), U'A', U'V'), -1);
  EXPECT_EQ(GetGlyphKerning(Noto(64), U'a', U'b'), 0);
  EXPECT_EQ(GetGlyphKerning(Noto(64), U'e', U'T'), 0);
}

TEST(QtFonts, WeightsAndItalicPickTheMatchingFaces) {
  if (!AddNotoSans()) GTEST_SKIP() << "no Noto Sans in " << kSuiteFonts;
  // The ink of "l" is its stem: it widens from Thin to Black.
  auto stem = [](int weight, TFontStyles style = {}) {
    TFont f = Noto(100);
    f.SetFontWeight(weight);
    f.SetStyle(style);
    TPathData p;
    GetGlyphOutline(f, U'l', p);
    return p.GetBounds().Width();
  };
  const float thin = stem(100), light = stem(300), regular = stem(400), bold = stem(700), black = stem(900);
  EXPECT_LT(thin + 2, light);
  EXPECT_LT(light + 2, regular);
  EXPECT_LT(regular + 2, bold);
  EXPECT_LT(bold + 2, black);
  // The bold style alone asks for 700; with a heavier weight the weight wins.
  EXPECT_EQ(stem(400, {fsBold}), bold);
  EXPECT_EQ(stem(900, {fsBold}), black);
  // Italic is the slanted face: the top of "l" leans right of its foot.
  TFont italic = Noto(100);
  italic.SetStyle({fsItalic});
  TPathData p;
  GetGlyphOutline(italic, U'l', p);
  EXPECT_GT(p.GetBounds().Width(), regular + 5);
}

TEST(QtFonts, CharactersNoTextFontHasFallBackToAnInstalledFamilyWithThem) {
  if (!AddNotoSans()) GTEST_SKIP() << "no Noto Sans in " << kSuiteFonts;
  const std::string mplus = std::string(kSuiteFonts) + "/MPLUS1p-Regular.ttf";
  ASSERT_GE(QFontDatabase::addApplicationFont(QString::fromStdString(mplus)), 0);
  EXPECT_EQ(GetGlyphAdvance(Noto(40), U'半').Width, 0);  // Noto Sans has no CJK
  const std::string family = FindFallbackFamily(U'半');
  ASSERT_FALSE(family.empty());
  TFont f = Noto(40);
  f.SetFamily(family);
  TPathData p;
  EXPECT_TRUE(GetGlyphOutline(f, U'半', p));
  EXPECT_FALSE(p.IsEmpty());
  EXPECT_TRUE(FindFallbackFamily(char32_t(0x10FFFD)).empty());  // private use: no font has it
}
