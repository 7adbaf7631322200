// Colour fonts: layered glyphs (COLR/CPAL) read by the glyph services and painted in their
// palette colours or the text's fill, with fill-opacity, opacity and clip paths; bitmap (CBDT,
// sbix) and SVG glyphs of the conformance suite's emoji fonts (skipped when it is absent). The
// layered font is made at test time: an installed font with COLR and CPAL tables added.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/Glyphs.h"
#include "svg/document/SVGDocument.h"
#include "svg/text/SVGText.h"
#include "tests/support/FontFiles.h"
#include "tests/support/SVGTextFixture.h"

namespace ov {
namespace {

namespace fs = std::filesystem;

// The conformance suite's fonts, beside the repository (tests that need them skip without).
const std::string kSuiteFonts = std::string(OV_TEST_DATA_DIR) + "/../../../shared/conformance/resvg/fonts";

using testsupport::Be32;
using testsupport::InstalledFontFile;
using testsupport::ReadBytes;
void Add16(std::string& S, uint32_t V) {
  S.push_back(char(V >> 8));
  S.push_back(char(V));
}
void Add32(std::string& S, uint32_t V) {
  Add16(S, V >> 16);
  Add16(S, V & 0xFFFF);
}
uint32_t Tag(const char* T) {
  return uint32_t(uint8_t(T[0])) << 24 | uint32_t(uint8_t(T[1])) << 16 | uint32_t(uint8_t(T[2])) << 8 | uint8_t(T[3]);
}

// The font file Sfnt with its tables replaced or joined by Extra (by tag).
std::string WithTables(const std::string& Sfnt, const std::map<uint32_t, std::string>& Extra) {
  std::map<uint32_t, std::string> tables;
  const size_t count = size_t(uint8_t(Sfnt[4]) << 8 | uint8_t(Sfnt[5]));
  for (size_t i = 0; i < count; ++i) {
    const size_t r = 12 + 16 * i;
    tables[Be32(Sfnt, r)] = Sfnt.substr(Be32(Sfnt, r + 8), Be32(Sfnt, r + 12));
  }
  for (const auto& [tag, bytes] : Extra) tables[tag] = bytes;
  std::string out;
  Add32(out, Be32(Sfnt, 0));
  Add16(out, uint32_t(tables.size()));
  int power = 0;
  while ((2u << power) <= tables.size()) ++power;
  Add16(out, 16u << power);
  Add16(out, uint32_t(power));
  Add16(out, uint32_t(tables.size() * 16 - (16u << power)));
  size_t offset = 12 + 16 * tables.size();
  std::string body;
  for (const auto& [tag, bytes] : tables) {
    std::string padded = bytes;
    padded.resize((padded.size() + 3) & ~size_t(3), '\0');
    uint32_t sum = 0;
    for (size_t i = 0; i < padded.size(); i += 4) sum += Be32(padded, i);
    Add32(out, tag);
    Add32(out, sum);
    Add32(out, uint32_t(offset + body.size()));
    Add32(out, uint32_t(bytes.size()));
    body += padded;
  }
  return out + body;
}

struct TLayer {
  uint32_t Glyph;
  uint16_t Palette;  // 0xFFFF: the text's fill
};

// COLR version 0 with one base glyph and its layers, and a CPAL with one palette.
std::map<uint32_t, std::string> ColorTables(uint32_t Base, const std::vector<TLayer>& Layers,
                                            const std::vector<uint32_t>& ArgbPalette) {
  std::string colr;
  Add16(colr, 0);
  Add16(colr, 1);
  Add32(colr, 14);
  Add32(colr, 14 + 6);
  Add16(colr, uint32_t(Layers.size()));
  Add16(colr, Base);
  Add16(colr, 0);
  Add16(colr, uint32_t(Layers.size()));
  for (const TLayer& l : Layers) {
    Add16(colr, l.Glyph);
    Add16(colr, l.Palette);
  }
  std::string cpal;
  Add16(cpal, 0);
  Add16(cpal, uint32_t(ArgbPalette.size()));
  Add16(cpal, 1);
  Add16(cpal, uint32_t(ArgbPalette.size()));
  Add32(cpal, 14);
  Add16(cpal, 0);
  for (uint32_t c : ArgbPalette) {
    cpal.push_back(char(c));        // blue
    cpal.push_back(char(c >> 8));   // green
    cpal.push_back(char(c >> 16));  // red
    cpal.push_back(char(c >> 24));  // alpha
  }
  return {{Tag("COLR"), colr}, {Tag("CPAL"), cpal}};
}

uint8_t Red(TAlphaColor C) { return uint8_t(C >> 16); }
uint8_t Green(TAlphaColor C) { return uint8_t(C >> 8); }
uint8_t Blue(TAlphaColor C) { return uint8_t(C); }

// DejaVu Sans with a layered 'H': the H in green (palette entry 0) under the full stop in the
// text's fill. The full stop sits on the baseline inside the H's left stem.
class ColorFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string file = InstalledFontFile("DejaVu Sans");
    if (file.empty() || !fs::exists(file)) GTEST_SKIP() << "DejaVu Sans not installed";
    Plain = ReadBytes(file);
    std::shared_ptr<const TMemoryFont> plain = TMemoryFont::Load(Plain);
    ASSERT_NE(plain, nullptr);
    TFont f;
    f.SetFamily(plain->Family());
    f.SetSize(100);
    H = GetGlyphIndex(f, 'H');
    Stop = GetGlyphIndex(f, '.');
    ASSERT_NE(H, 0u);
    ASSERT_NE(Stop, 0u);
    Layered = WithTables(Plain, ColorTables(H, {{H, 0}, {Stop, 0xFFFF}}, {0xFF00FF00}));
    Root = fs::temp_directory_path() / ("ov-colorfont-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Root);
    fs::create_directories(Root);
    std::ofstream(Root / "layered.ttf", std::ios::binary) << Layered;
  }
  void TearDown() override {
    if (!Root.empty()) fs::remove_all(Root);
  }
  // A white 200 x 120 document drawing Body, with the layered font as family "Layered".
  std::unique_ptr<TSVGDocument> Load(const std::string& Body) {
    const fs::path file = Root / "doc.svg";
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120">)"
                        << R"(<style>@font-face { font-family: Layered; src: url(layered.ttf) }</style>)"
                        << R"(<rect width="200" height="120" fill="white"/>)" << Body << "</svg>";
    auto doc = std::make_unique<TSVGDocument>();
    doc->SetOptions(doc->GetOptions() + SVGRecommendationOptions);
    doc->LoadFromFile(file.string());
    return doc;
  }
  static TBitmap Render(TSVGDocument& Doc) {
    TBitmap bitmap(200, 120);
    TCanvas& canvas = bitmap.Canvas();
    EXPECT_TRUE(canvas.BeginScene());
    Doc.Draw(&canvas, bitmap.BoundsF());
    canvas.EndScene();
    return bitmap;
  }
  // Where the glyphs of "H" at 100 px from (20, 100) fall: a point of the left stem well above
  // the full stop, a point inside the full stop, one in the opening above the bar.
  struct TProbes {
    TPointF Stem, Stop, Open;
  };
  TProbes Probes() {
    std::shared_ptr<const TMemoryFont> font = TMemoryFont::Load(Plain);
    TFont f;
    f.SetFamily(font->Family());
    f.SetSize(100);
    TPathData h, stop;
    GetGlyphOutlineByIndex(f, H, h);
    GetGlyphOutlineByIndex(f, Stop, stop);
    const float ascent = GetFontAscent(f);
    const TRectF hb = h.GetBounds(), sb = stop.GetBounds();
    const TPointF origin(20, 100 - ascent);
    return {origin + TPointF(hb.Left + 4, hb.Top + 8), origin + sb.CenterPoint(), origin + TPointF(hb.CenterPoint().X, hb.Top + 8)};
  }
  std::string Plain, Layered;
  uint32_t H = 0, Stop = 0;
  fs::path Root;
};

TEST_F(ColorFonts, GlyphServicesGiveTheLayersInTheirPaletteColours) {
  std::shared_ptr<const TMemoryFont> layered = TMemoryFont::Load(Layered), plain = TMemoryFont::Load(Plain);
  ASSERT_NE(layered, nullptr);
  TFont f;
  f.SetFamily(layered->Family());
  f.SetSize(50);
  TColorGlyph g;
  ASSERT_TRUE(GetColorGlyph(f, H, g));
  ASSERT_EQ(g.Layers.size(), 2u);
  EXPECT_EQ(g.Layers[0].Color, 0xFF00FF00u);
  EXPECT_FALSE(g.Layers[0].TextColor);
  EXPECT_TRUE(g.Layers[1].TextColor);
  EXPECT_FALSE(g.Image);
  EXPECT_FALSE(g.Document);
  // Each layer is its glyph's outline, placed as the outline services place it.
  TPathData h;
  ASSERT_TRUE(GetGlyphOutlineByIndex(f, H, h));
  const TRectF want = h.GetBounds(), got = g.Layers[0].Outline.GetBounds();
  EXPECT_NEAR(got.Left, want.Left, 0.01);
  EXPECT_NEAR(got.Top, want.Top, 0.01);
  EXPECT_NEAR(got.Right, want.Right, 0.01);
  EXPECT_NEAR(got.Bottom, want.Bottom, 0.01);
  // Glyphs without a base record, fonts without colour tables, and no glyph at all: none.
  EXPECT_FALSE(GetColorGlyph(f, Stop, g));
  EXPECT_TRUE(g.IsEmpty());
  EXPECT_FALSE(GetColorGlyph(f, 0, g));
  f.SetFamily(plain->Family());
  EXPECT_FALSE(GetColorGlyph(f, H, g));
}

TEST_F(ColorFonts, LayersPaintInPaletteColoursAndTheTextFill) {
  const TProbes p = Probes();
  struct TCase {
    const char* Attributes;
    TAlphaColor Stem, Stop;  // expected straight RGB at the probes (alpha ignored)
  };
  const TCase cases[] = {
      {R"(fill="blue")", 0x00FF00, 0x0000FF},
      // fill-opacity applies to the layer in the text's fill only.
      {R"(fill="blue" fill-opacity="0.5")", 0x00FF00, 0x008080},
      // No fill: the layer in the text's fill is left out, the palette layers stay.
      {R"(fill="none")", 0x00FF00, 0x00FF00},
      // opacity applies to the glyph as a whole: the stop over the H is not seen through.
      {R"(fill="blue" opacity="0.5")", 0x80FF80, 0x8080FF},
      {R"(fill="red")", 0x00FF00, 0xFF0000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Attributes);
    auto doc = Load(std::string(R"(<text x="20" y="100" font-family="Layered" font-size="100" )") + c.Attributes +
                    ">H</text>");
    const TBitmap b = Render(*doc);
    for (auto [at, want] : {std::pair{p.Stem, c.Stem}, std::pair{p.Stop, c.Stop}}) {
      const TAlphaColor got = b.GetPixel(int(at.X), int(at.Y));
      EXPECT_NEAR(Red(got), Red(want), 3) << std::hex << got;
      EXPECT_NEAR(Green(got), Green(want), 3) << std::hex << got;
      EXPECT_NEAR(Blue(got), Blue(want), 3) << std::hex << got;
    }
    EXPECT_EQ(b.GetPixel(int(p.Open.X), int(p.Open.Y)) & 0xFFFFFF, 0xFFFFFFu);
  }
}

TEST_F(ColorFonts, AsClipPathContentTheGlyphIsItsOutline) {
  const TProbes p = Probes();
  auto doc = Load(R"(<clipPath id="c"><text x="20" y="100" font-family="Layered" font-size="100">H</text></clipPath>)"
                  R"svg(<rect width="200" height="120" fill="#800080" clip-path="url(#c)"/>)svg");
  const TBitmap b = Render(*doc);
  EXPECT_EQ(b.GetPixel(int(p.Stem.X), int(p.Stem.Y)) & 0xFFFFFF, 0x800080u);
  EXPECT_EQ(b.GetPixel(int(p.Stop.X), int(p.Stop.Y)) & 0xFFFFFF, 0x800080u);
  EXPECT_EQ(b.GetPixel(int(p.Open.X), int(p.Open.Y)) & 0xFFFFFF, 0xFFFFFFu);
  // The outline stays the text's shape: its bounds are the H's.
  auto shaped = Load(R"(<text id="t" x="20" y="100" font-family="Layered" font-size="100">H</text>)");
  const TRectF bounds = testsupport::LaidOutText(*shaped, "t")->GetBoundsRect();
  EXPECT_TRUE(bounds.Contains(p.Stem));
  EXPECT_TRUE(bounds.Contains(p.Stop));
}

TEST_F(ColorFonts, LayersTurnWithTheGlyph) {
  const TProbes p = Probes();
  // Turned half round about its origin at (120, 30), each point of the glyph goes to the
  // other side of the origin.
  auto doc = Load(R"(<text x="120" y="30" font-family="Layered" font-size="100" fill="blue" rotate="180">H</text>)");
  const TBitmap b = Render(*doc);
  auto turned = [](TPointF At) { return TPointF(120 - (At.X - 20), 30 - (At.Y - 100)); };
  EXPECT_EQ(b.GetPixel(int(turned(p.Stem).X), int(turned(p.Stem).Y)) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(b.GetPixel(int(turned(p.Stop).X), int(turned(p.Stop).Y)) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(b.GetPixel(int(p.Stem.X), int(p.Stem.Y)) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ColorFonts, DecorationsOfTextWithColourGlyphsKeepTheFill) {
  const TProbes p = Probes();
  std::shared_ptr<const TMemoryFont> font = TMemoryFont::Load(Layered);
  TFont f;
  f.SetFamily(font->Family());
  f.SetSize(100);
  const TFontMetrics m = GetFontMetrics(f);
  ASSERT_GT(m.UnderlineThickness, 2);
  auto doc = Load(R"(<text x="20" y="100" font-family="Layered" font-size="100" fill="blue" text-decoration="underline">H</text>)");
  const TBitmap b = Render(*doc);
  EXPECT_EQ(b.GetPixel(int(p.Open.X), int(100 + m.UnderlinePosition)) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(b.GetPixel(int(p.Stem.X), int(p.Stem.Y)) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(ColorFonts, OddValuesDrawWithoutRaisingOrLeavingLayersOpen) {
  for (const char* attributes :
       {R"(x="20" font-size="1e30")", R"(x="20" font-size="0")", R"(x="20" font-size="-5")",
        R"(x="20" font-size="100" rotate="NaN")", R"(x="1e38" font-size="100" opacity="0.5")",
        R"(x="20" font-size="1e-6" opacity="0.5")"}) {
    SCOPED_TRACE(attributes);
    auto doc = Load(std::string(R"(<text y="100" font-family="Layered" fill="blue" )") + attributes + ">HH</text>");
    TBitmap bitmap(200, 120);
    TCanvas& canvas = bitmap.Canvas();
    ASSERT_TRUE(canvas.BeginScene());
    EXPECT_NO_THROW(doc->Draw(&canvas, bitmap.BoundsF()));
    EXPECT_EQ(canvas.GetLayerCount(), 0);
    canvas.EndScene();
  }
}

// The emoji fonts of the conformance suite: a bitmap font (CBDT), an OpenType font with sbix
// pictures, and one with SVG glyph documents.
class SuiteColorFonts : public ColorFonts {
 protected:
  void SetUp() override {
    ColorFonts::SetUp();
    if (IsSkipped()) return;
    for (const char* name : {"NotoColorEmojiCBDT.subset.ttf", "CFF-and-SBIX.otf", "TwitterColorEmoji.subset.ttf"}) {
      const fs::path file = fs::path(kSuiteFonts) / name;
      if (!fs::exists(file)) GTEST_SKIP() << "no " << name << " in the conformance suite";
      std::ofstream(Root / name, std::ios::binary) << ReadBytes(file);
    }
  }
  // A document with Text at (20, Y) in the suite font File at 64 px.
  std::unique_ptr<TSVGDocument> LoadText(const std::string& File, const std::string& Text, const std::string& Attributes = {},
                                         const std::string& Y = "100") {
    const fs::path file = Root / "emoji.svg";
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120">)"
                        << "<style>@font-face { font-family: Probe; src: url(" << File << ") }</style>"
                        << R"(<rect width="200" height="120" fill="white"/>)"
                        << R"(<text id="t" x="20" y=")" << Y << R"(" font-family="Probe" font-size="64" )" << Attributes << ">"
                        << Text << "</text></svg>";
    auto doc = std::make_unique<TSVGDocument>();
    doc->SetOptions(doc->GetOptions() + SVGRecommendationOptions);
    doc->LoadFromFile(file.string());
    return doc;
  }
  // Pixels of a bitmap in a box that pass a test.
  template <typename F>
  static int Count(const TBitmap& B, const TRectF& Box, F Test) {
    int n = 0;
    for (int y = int(Box.Top); y < int(Box.Bottom); ++y)
      for (int x = int(Box.Left); x < int(Box.Right); ++x)
        if (x >= 0 && y >= 0 && x < B.GetWidth() && y < B.GetHeight() && Test(B.GetPixel(x, y))) ++n;
    return n;
  }
  static bool Yellow(TAlphaColor C) { return Red(C) > 200 && Green(C) > 150 && Blue(C) < 110; }
};

TEST_F(SuiteColorFonts, BitmapAndSVGGlyphsDrawInColourOverTheirEmSquare) {
  // The grinning face of each emoji font, where the glyph's em square lies on the baseline.
  const TRectF em(20, 100 - 64, 20 + 64, 100);
  for (const char* file : {"NotoColorEmojiCBDT.subset.ttf", "TwitterColorEmoji.subset.ttf"}) {
    SCOPED_TRACE(file);
    auto doc = LoadText(file, "&#x1F600;");
    const TBitmap b = Render(*doc);
    // Mostly yellow inside, and nothing of it outside, with the text's fill (black) nowhere.
    EXPECT_GT(Count(b, em, Yellow), int(em.Width() * em.Height() * 0.4));
    EXPECT_LT(Count(b, TRectF(100, 0, 200, 120), Yellow), 10);
    EXPECT_EQ(Count(b, TRectF(0, 0, 200, 120), [](TAlphaColor C) { return (C & 0xFFFFFF) == 0; }), 0);
    // opacity applies to the picture.
    auto faded = LoadText(file, "&#x1F600;", R"(opacity="0.3")");
    const TBitmap f = Render(*faded);
    EXPECT_LT(Count(f, em, Yellow), 10);
    EXPECT_GT(Count(f, em, [](TAlphaColor C) { return Red(C) > 240 && Green(C) > 220 && Blue(C) < 225; }),
              int(em.Width() * em.Height() * 0.4));
  }
  // sbix: the strike's picture of the letter, in place of its outline (black under fill).
  auto doc = LoadText("CFF-and-SBIX.otf", "A");
  const TBitmap b = Render(*doc);
  auto coloured = [](TAlphaColor C) { return std::max({Red(C), Green(C), Blue(C)}) - std::min({Red(C), Green(C), Blue(C)}) > 100; };
  EXPECT_GT(Count(b, TRectF(0, 20, 120, 120), coloured), 100);
}

TEST_F(SuiteColorFonts, EmojiSequencesShapeIntoOneGlyphUnlessPlacedApart) {
  // The rainbow flag: white flag, variation selector, zero-width joiner, rainbow.
  const std::string flag = "&#x1F3F3;&#xFE0F;&#x200D;&#x1F308;";
  auto doc = LoadText("TwitterColorEmoji.subset.ttf", flag);
  const auto& joined = testsupport::LaidOutText(*doc, "t")->GetPlacedChars();
  ASSERT_EQ(joined.size(), 4u);
  EXPECT_GT(joined[0].Advance, 30);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(joined[i].Advance, 0) << i;
  // Its stripes are drawn: red and blue inside the em square.
  const TBitmap b = Render(*doc);
  const TRectF em(20, 100 - 64, 20 + 64, 100);
  EXPECT_GT(Count(b, em, [](TAlphaColor C) { return Red(C) > 200 && Green(C) < 80 && Blue(C) < 80; }), 50);
  EXPECT_GT(Count(b, em, [](TAlphaColor C) { return Blue(C) > 150 && Red(C) < 100; }), 50);
  // A position of its own on a character starts a new chunk: the sequence is not joined there.
  auto apart = LoadText("TwitterColorEmoji.subset.ttf", flag, {}, "100 100 100 100");
  const auto& split = testsupport::LaidOutText(*apart, "t")->GetPlacedChars();
  ASSERT_EQ(split.size(), 4u);
  EXPECT_GT(split[0].Advance, 30);
  EXPECT_GT(split[3].Advance, 30);
}

}  // namespace
}  // namespace ov
