// Web fonts: @font-face rules naming TrueType and WOFF files beside the document, the WOFF
// container decoded back to its font, broken sources skipped, linked-file rules, and the faces
// living with the document. The font files are made at test time from installed fonts.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/Glyphs.h"
#include "svg/document/SVGDocument.h"
#include "svg/text/SVGText.h"
#include "svg/text/SVGWebFonts.h"
#include "tests/support/FontFiles.h"
#include "tests/support/SVGPixels.h"
#include "tests/support/SVGTextFixture.h"

namespace ov {
namespace {

namespace fs = std::filesystem;

using testsupport::Be32;
using testsupport::InstalledFontFile;
using testsupport::ReadBytes;
void Put32(std::string& S, size_t At, uint32_t V) {
  for (int i = 0; i < 4; ++i) S[At + size_t(i)] = char(V >> (24 - 8 * i));
}

struct TSfntTable {
  uint32_t Tag, Checksum;
  std::string Bytes;
};

std::vector<TSfntTable> SfntTables(const std::string& Sfnt) {
  std::vector<TSfntTable> tables;
  const size_t count = size_t(uint8_t(Sfnt[4]) << 8 | uint8_t(Sfnt[5]));
  for (size_t i = 0; i < count; ++i) {
    const size_t r = 12 + 16 * i;
    tables.push_back({Be32(Sfnt, r), Be32(Sfnt, r + 4), Sfnt.substr(Be32(Sfnt, r + 8), Be32(Sfnt, r + 12))});
  }
  return tables;
}

// A WOFF 1.0 file wrapping Sfnt, each table compressed unless that does not make it smaller.
std::string MakeWOFF(const std::string& Sfnt) {
  const std::vector<TSfntTable> tables = SfntTables(Sfnt);
  const size_t n = tables.size();
  std::string out(44 + 20 * n, '\0');
  out.replace(0, 4, "wOFF");
  Put32(out, 4, Be32(Sfnt, 0));
  out[12] = char(n >> 8);
  out[13] = char(n);
  Put32(out, 16, uint32_t(Sfnt.size()));
  for (size_t i = 0; i < n; ++i) {
    const TSfntTable& t = tables[i];
    uLongf size = compressBound(uLong(t.Bytes.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(t.Bytes.data()),
              uLong(t.Bytes.size()), 9);
    packed.resize(size);
    if (packed.size() >= t.Bytes.size()) packed = t.Bytes;
    const size_t e = 44 + 20 * i;
    Put32(out, e, t.Tag);
    Put32(out, e + 4, uint32_t(out.size()));
    Put32(out, e + 8, uint32_t(packed.size()));
    Put32(out, e + 12, uint32_t(t.Bytes.size()));
    Put32(out, e + 16, t.Checksum);
    out += packed;
    out.resize((out.size() + 3) & ~size_t(3), '\0');
  }
  Put32(out, 8, uint32_t(out.size()));
  return out;
}

float Advance(const std::string& Family, char32_t Ch, float Size = 20) {
  TFont f;
  f.SetFamily(Family);
  f.SetSize(Size);
  return GetGlyphAdvance(f, Ch).Width;
}

// A temporary folder with a document folder "doc" holding the fonts made from two installed
// families: mono.ttf and mono.woff (DejaVu Sans Mono, whose glyphs all advance alike) and
// serif.ttf (DejaVu Serif), and a copy of mono.ttf outside the document's folder.
class WebFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string mono = InstalledFontFile("DejaVu Sans Mono"), serif = InstalledFontFile("DejaVu Serif");
    if (mono.empty() || serif.empty() || !fs::exists(mono) || !fs::exists(serif)) GTEST_SKIP() << "fonts not installed";
    Root = fs::temp_directory_path() / ("ov-webfont-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Root);
    fs::create_directories(Root / "doc");
    Mono = ReadBytes(mono);
    Write("doc/mono.ttf", Mono);
    Write("doc/mono.woff", MakeWOFF(Mono));
    Write("doc/serif.ttf", ReadBytes(serif));
    Write("outside.ttf", Mono);
  }
  void TearDown() override {
    if (!Root.empty()) fs::remove_all(Root);
  }
  void Write(const std::string& Name, const std::string& Bytes) { std::ofstream(Root / Name, std::ios::binary) << Bytes; }
  // A document in doc/ with the style sheet Css and a text "iW" in Families.
  std::unique_ptr<TSVGDocument> Load(const std::string& Css, const std::string& TextAttributes = {},
                                     bool AllowAny = false, const std::string& Families = "Probe, 'DejaVu Sans'") {
    const fs::path file = Root / "doc" / "text.svg";
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="40"><style>)" << Css
                        << R"(</style><text id="t" font-family=")" << Families
                        << R"(" font-size="20" x="5" y="28" )" << TextAttributes << ">iW</text></svg>";
    auto doc = std::make_unique<TSVGDocument>();
    if (AllowAny) doc->SetOptions(doc->GetOptions() + soAllowLocalFiles);
    doc->LoadFromFile(file.string());
    return doc;
  }
  // The advances of "iW" in the document.
  static std::pair<float, float> Advances(TSVGDocument& Doc) {
    const auto& placed = testsupport::LaidOutText(Doc, "t")->GetPlacedChars();
    EXPECT_EQ(placed.size(), 2u);
    return placed.size() == 2 ? std::make_pair(placed[0].Advance, placed[1].Advance) : std::make_pair(0.f, 0.f);
  }
  fs::path Root;
  std::string Mono;
};

TEST_F(WebFonts, TheFirstUsableSourceGivesTheFamilysFace) {
  const std::string good = MakeWOFF(Mono);
  std::string badOffset = good, badLength = good, badData = good;
  Put32(badOffset, 44 + 4, uint32_t(good.size()));  // first table starts at the end of the file
  Put32(badLength, 8, uint32_t(good.size() + 4));   // header length not the file's
  // A compressed table whose stream is damaged: inflating fails or gives another length.
  for (size_t i = 0; i < size_t(uint8_t(good[13])); ++i) {
    const size_t e = 44 + 20 * i;
    if (Be32(good, e + 8) < Be32(good, e + 12)) {
      for (size_t k = 0; k < 8; ++k) badData[Be32(good, e + 4) + 2 + k] ^= 0x5A;
      break;
    }
  }
  Write("doc/truncated.woff", good.substr(0, good.size() / 2));
  Write("doc/offset.woff", badOffset);
  Write("doc/length.woff", badLength);
  Write("doc/data.woff", badData);
  Write("doc/notafont.ttf", "this is no font at all, only some text");
  const float monoI = Advance("DejaVu Sans Mono", 'i'), monoW = Advance("DejaVu Sans Mono", 'W');
  const float sansI = Advance("DejaVu Sans", 'i'), sansW = Advance("DejaVu Sans", 'W');
  ASSERT_NEAR(monoI, monoW, 1e-3);
  ASSERT_GT(std::abs(sansI - monoI), 1);
  struct Case {
    const char* Src;
    bool Mono;  // else the next family in the list, DejaVu Sans
  } cases[] = {
      {"url(mono.ttf)", true},
      {"url('mono.woff') format('woff')", true},
      {"url(\"mono.ttf\") format(\"truetype\", \"opentype\")", true},
      {"url(truncated.woff) format('woff'), url(mono.ttf)", true},
      {"url(offset.woff), url(mono.ttf)", true},
      {"url(length.woff), url(mono.ttf)", true},
      {"url(data.woff), url(mono.ttf)", true},
      {"url(notafont.ttf), url(missing.ttf), url(mono.woff)", true},
      // A format it does not read is skipped without reading the file.
      {"url(mono.ttf) format('woff2'), url(serif.ttf) format('embedded-opentype')", false},
      {"url(truncated.woff)", false},
      {"url(../outside.ttf)", false},
      {"url(http://example.com/mono.ttf)", false},
      {"local('No Such Face'), url(mono.ttf)", true},
      {"local('DejaVu Sans Mono')", true},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string("@font-face { font-family: Probe; src: ") + c.Src + " }");
    const auto [i, w] = Advances(*doc);
    EXPECT_NEAR(i, c.Mono ? monoI : sansI, 1e-3) << c.Src;
    EXPECT_NEAR(w, c.Mono ? monoW : sansW, 1e-3) << c.Src;
  }
  // Outside the document's folder with local files allowed.
  auto doc = Load("@font-face { font-family: Probe; src: url(../outside.ttf) }", {}, true);
  EXPECT_NEAR(Advances(*doc).first, monoI, 1e-3);
  // An SVG file holding a font element is read as SVG fonts are: 'i' advances 1000 of 1000
  // units, 20 px at this size; its 'W' is missing and comes from the next family.
  Write("doc/font.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg"><font id="f" horiz-adv-x="1000"><font-face units-per-em="1000"/>)"
        R"(<glyph unicode="i" d="M0 0H500V700H0Z"/></font></svg>)");
  doc = Load("@font-face { font-family: Probe; src: url(font.woff2) format('woff2'), url(font.svg#f) format('svg') }");
  const auto [i, w] = Advances(*doc);
  EXPECT_NEAR(i, 20, 1e-3);
  EXPECT_NEAR(w, sansW, 1e-3);
}

TEST_F(WebFonts, WOFFDrawsAsTheFontItWraps) {
  auto ttf = Load("@font-face { font-family: 'probe'; src: url(mono.ttf) format('truetype') }");
  auto woff = Load("@font-face { font-family: \"PROBE\"; src: url(mono.woff) format('woff') }");
  auto installed = Load("", {}, false, "DejaVu Sans Mono");
  const TBitmap a = testsupport::RenderAtOwnSize(*ttf), b = testsupport::RenderAtOwnSize(*woff),
                c = testsupport::RenderAtOwnSize(*installed);
  int inked = 0, differentFromTTF = 0, differentFromInstalled = 0;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x) {
      inked += a.GetPremultipliedPixel(x, y) != 0;
      differentFromTTF += a.GetPremultipliedPixel(x, y) != b.GetPremultipliedPixel(x, y);
      differentFromInstalled += a.GetPremultipliedPixel(x, y) != c.GetPremultipliedPixel(x, y);
    }
  EXPECT_GT(inked, 50);
  EXPECT_EQ(differentFromTTF, 0);
  EXPECT_EQ(differentFromInstalled, 0);
}

TEST_F(WebFonts, FacesAreChosenByWeightAndStyle) {
  const std::string css =
      "/* two faces */ @font-face { font-family: Probe; src: url(mono.ttf) }"
      "@media print { text { fill: red } }"
      "@font-face { font-family: Probe; font-weight: bold; src: url(serif.ttf) }"
      "@font-face { font-family: Other; src: url(serif.ttf) }";
  const float mono = Advance("DejaVu Sans Mono", 'i'), serif = Advance("DejaVu Serif", 'i');
  ASSERT_GT(std::abs(mono - serif), 0.5);
  struct Case {
    const char* Attributes;
    float Expected;
  } cases[] = {
      {"", mono},
      {"font-weight=\"bold\"", serif},
      {"font-weight=\"800\"", serif},
      {"font-weight=\"500\"", mono},
      // No italic face: the upright one serves.
      {"font-style=\"italic\"", mono},
      {"font-style=\"italic\" font-weight=\"bold\"", serif},
  };
  for (const Case& c : cases) {
    auto doc = Load(css, c.Attributes);
    EXPECT_NEAR(Advances(*doc).first, c.Expected, 1e-3) << c.Attributes;
  }
}

TEST_F(WebFonts, FacesLiveWithTheirDocument) {
  std::shared_ptr<const TMemoryFont> font = TMemoryFont::Load(Mono);
  ASSERT_NE(font, nullptr);
  const std::string family = font->Family();
  EXPECT_FALSE(TFontFamilies::Instance().Contains(family));
  EXPECT_NEAR(Advance(family, 'i'), Advance("DejaVu Sans Mono", 'i'), 1e-3);
  font.reset();
  EXPECT_EQ(TMemoryFont::Find(family), nullptr);
  EXPECT_EQ(TMemoryFont::Load("wOFF not an sfnt"), nullptr);
  // The document's face is made when its text is laid out and freed with the document; text in
  // another document does not see the family the first one defined.
  const size_t before = TMemoryFont::LiveFamilies().size();
  auto withFont = Load("@font-face { font-family: Probe; src: url(mono.woff) }");
  EXPECT_NEAR(Advances(*withFont).first, Advance("DejaVu Sans Mono", 'i'), 1e-3);
  EXPECT_EQ(TMemoryFont::LiveFamilies().size(), before + 1);
  auto without = Load("");
  EXPECT_NEAR(Advances(*without).first, Advance("DejaVu Sans", 'i'), 1e-3);
  withFont.reset();
  EXPECT_EQ(TMemoryFont::LiveFamilies().size(), before);
}

TEST(WOFF, DecodesToTheTablesItWraps) {
  const std::string file = InstalledFontFile("DejaVu Sans");
  if (file.empty() || !fs::exists(file)) GTEST_SKIP() << "DejaVu Sans not installed";
  const std::string sfnt = ReadBytes(file), woff = MakeWOFF(sfnt);
  ASSERT_TRUE(IsWOFF(woff));
  ASSERT_LT(woff.size(), sfnt.size());
  std::string decoded;
  ASSERT_TRUE(DecodeWOFF(woff, decoded));
  const auto a = SfntTables(sfnt), b = SfntTables(decoded);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Tag, b[i].Tag);
    EXPECT_EQ(a[i].Checksum, b[i].Checksum);
    EXPECT_EQ(a[i].Bytes, b[i].Bytes) << i;
  }
  // Damaged containers are refused, never read past their end.
  struct Case {
    const char* Name;
    size_t At;  // where a big-endian value is written; SIZE_MAX: cut the file there
    uint32_t Value;
  } cases[] = {
      {"cut in the header", SIZE_MAX, 20},
      {"cut in the tables", SIZE_MAX, uint32_t(woff.size() - 100)},
      {"no tables", 12, 0},
      {"table offset past the end", 44 + 4, 0xFFFFFFF0u},
      {"table offset inside the directory", 44 + 4, 44},
      {"compressed length past the end", 44 + 8, 0x7FFFFFFFu},
      {"stored longer than original", 44 + 12, 1},
      {"original length huge", 44 + 12, 0xFFFFFFFFu},
      {"total size huge", 16, 0xFFFFFFFFu},
      {"tags out of order", 44 + 20, 0},
  };
  for (const Case& c : cases) {
    std::string broken = woff;
    if (c.At == SIZE_MAX) {
      broken.resize(c.Value);
      Put32(broken, 8, uint32_t(broken.size()));
    } else if (c.At == 12) {
      broken[12] = broken[13] = 0;
    } else {
      Put32(broken, c.At, c.Value);
    }
    std::string out = "untouched";
    EXPECT_FALSE(DecodeWOFF(broken, out)) << c.Name;
    EXPECT_EQ(out, "untouched") << c.Name;
  }
}

TEST(FontFaceRules, DescriptorsAndSourcesAreRead) {
  const auto rules = ParseFontFaceRules(
      "text { font-family: Probe }\n"
      "@font-face { font-family: \"My Face\"; src: local(\"Face Bold\"), url(a.woff) format(\"woff\"),\n"
      "  url('b.otf') format('opentype', 'truetype'), url(c.woff2) format(woff2); font-weight: bold; "
      "font-style: italic }\n"
      "@FONT-FACE { font-family: plain   name ; src: url(data:font/ttf;base64,AAAA) /* , url(no.ttf) */ ; "
      "font-weight: 300 500 }\n"
      "@font-face { src: url(nofamily.ttf) }\n"
      "@font-face { font-family: NoSource }");
  ASSERT_EQ(rules.size(), 2u);
  const TWebFontRule& a = rules[0];
  EXPECT_EQ(a.Family, "My Face");
  ASSERT_EQ(a.Sources.size(), 4u);
  EXPECT_EQ(a.Sources[0].Local, "Face Bold");
  EXPECT_EQ(a.Sources[1].Url, "a.woff");
  EXPECT_EQ(a.Sources[1].Formats, std::vector<std::string>{"woff"});
  EXPECT_EQ(a.Sources[2].Url, "b.otf");
  EXPECT_EQ(a.Sources[2].Formats, (std::vector<std::string>{"opentype", "truetype"}));
  EXPECT_EQ(a.Sources[3].Formats, std::vector<std::string>{"woff2"});
  EXPECT_EQ(a.Descriptors.Weights, std::vector<int>{700});
  EXPECT_TRUE(a.Descriptors.Italic);
  EXPECT_FALSE(a.Descriptors.Normal || a.Descriptors.AnyStyle);
  const TWebFontRule& b = rules[1];
  EXPECT_EQ(b.Family, "plain name");
  ASSERT_EQ(b.Sources.size(), 1u);
  EXPECT_EQ(b.Sources[0].Url, "data:font/ttf;base64,AAAA");
  EXPECT_EQ(b.Descriptors.Weights, (std::vector<int>{300, 500, 400}));
  EXPECT_TRUE(b.Descriptors.Normal);
}

}  // namespace
}  // namespace ov
