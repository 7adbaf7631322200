// The decoration shapes: one file per built-in value, each a single path "shape" whose data the
// instrument code copies into a template's decoration path. The checks follow what that code
// relies on: the file loads, the path is there and is the only child, its data stays within the
// box the templates scale (with the small overhang allowed), it is centred, and it avoids the
// path-data forms the reader stops at. The three strings the instruments were given are kept
// exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "svg/document/SVGDocument.h"
#include "svg/document/SVGStructure.h"

namespace ov {
namespace {

const std::string kDir = OV_DECORATIONS_DIR;

// Every value from dcStar to dcAutumn (dcNone and dcCustom clear the path and have no file).
const std::vector<std::string> kBaseShapes = {
    "dcStar",   "dcModern",     "dcDragon", "dcAnchor", "dcWheel",    "dcPlane",     "dcPlaneTop",
    "dcJet",    "dcCar",        "dcSimpleBoat", "dcGlobe", "dcFuelTank", "dcBolt",   "dcBiohazard",
    "dcWifi",   "dcCloudy",     "dcSunny",  "dcStormy", "dcRainy",    "dcSnowy",     "dcPartlyCloudy",
    "dcWinter", "dcSpring",     "dcSummer", "dcAutumn"};
// The circular gauge's larger artwork, centred on (50, 50) and reaching about 30 units beyond the box.
const std::vector<std::string> kGaugeShapes = {"gauge/dcStar", "gauge/dcModern", "gauge/dcGlobe"};

std::string ReadText(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The d attribute exactly as written in the file.
std::string RawData(const std::string& Text) {
  std::smatch m;
  if (!std::regex_search(Text, m, std::regex(R"re(<path id="shape" d="([^"]*)")re"))) return {};
  return m[1];
}

struct TShapeCase {
  std::string Name;
  bool Gauge;
};

void PrintTo(const TShapeCase& c, std::ostream* os) { *os << c.Name; }

class DecorationFile : public ::testing::TestWithParam<TShapeCase> {};

TEST_P(DecorationFile, OnePathShapeWithinTheBoxAndCentred) {
  const TShapeCase& c = GetParam();
  const std::string path = kDir + "/" + c.Name + ".svg";
  ASSERT_TRUE(std::filesystem::exists(path)) << path;

  // The root's size equals its view box, as the templates' scaling expects.
  const std::string text = ReadText(path);
  const std::string root = c.Gauge ? R"(width="160" height="160" viewBox="-30 -30 160 160")"
                                   : R"(width="100" height="100" viewBox="0 0 100 100")";
  EXPECT_NE(text.find(root), std::string::npos) << c.Name;
  // Only the path data is copied into a template, so a transform here would silently be lost.
  EXPECT_EQ(text.find("transform"), std::string::npos) << c.Name;

  TSVGDocument doc;
  doc.LoadFromFile(path);
  ASSERT_EQ(doc.GetCount(), 1) << c.Name << ": exactly one child";
  auto* shape = dynamic_cast<TSVGPath*>(doc.FindElement("shape"));
  ASSERT_NE(shape, nullptr) << c.Name << ": a path with id \"shape\"";
  EXPECT_EQ(doc.GetItem(0), shape);
  ASSERT_FALSE(shape->GetDataText().empty()) << c.Name;

  const TRectF b = shape->GetBoundsRect();
  const float lo = c.Gauge ? -35.f : -6.f, hi = c.Gauge ? 135.f : 106.f;
  EXPECT_GE(b.Left, lo) << c.Name;
  EXPECT_GE(b.Top, lo) << c.Name;
  EXPECT_LE(b.Right, hi) << c.Name;
  EXPECT_LE(b.Bottom, hi) << c.Name;
  // Centred on (50, 50) and filling most of its box: the longer side at least 70 units
  // (120 for the gauge artwork, which must reach well beyond the base box).
  EXPECT_NEAR((b.Left + b.Right) / 2, 50.f, 6.f) << c.Name;
  EXPECT_NEAR((b.Top + b.Bottom) / 2, 50.f, 6.f) << c.Name;
  EXPECT_GE(std::max(b.Right - b.Left, b.Bottom - b.Top), c.Gauge ? 120.f : 70.f) << c.Name;

  // Forms the path reader stops at or misreads: a plus sign, an exponent, a number starting
  // with a bare point (read as a new move-to after M).
  const std::string d = RawData(text);
  ASSERT_FALSE(d.empty()) << c.Name;
  EXPECT_EQ(d.find('+'), std::string::npos) << c.Name;
  EXPECT_EQ(d.find_first_of("eE"), std::string::npos) << c.Name;
  EXPECT_FALSE(std::regex_search(d, std::regex(R"((^|[^0-9])\.)"))) << c.Name << ": a number without a leading digit";
}

std::vector<TShapeCase> AllShapes() {
  std::vector<TShapeCase> all;
  for (const auto& n : kBaseShapes) all.push_back({n, false});
  for (const auto& n : kGaugeShapes) all.push_back({n, true});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Decorations, DecorationFile, ::testing::ValuesIn(AllShapes()),
                         [](const ::testing::TestParamInfo<TShapeCase>& info) {
                           std::string name = info.param.Name;
                           for (char& ch : name)
                             if (ch == '/') ch = '_';
                           return name;
                         });

TEST(DecorationGivenStrings, KeptExactly) {
  const std::pair<const char*, const char*> given[] = {
      {"dcStar",
       "M49.9 0 47.2 44.6 25.2 25.3 44.5 47.2 0 49.9 44.6 52.8 25.2 74.7 47.2 55.4 49.9 100 52.8 55.4 74.7 74.8 "
       "55.3 52.8 100 49.9 55.4 47.2 74.7 25.2 52.8 44.6 49.9 0Z"},
      {"dcBolt", "m 50,0 0,43 24,0 -24,57 0,-43 -24,0 24,-57 z"},
      {"gauge/dcStar",
       "M 49.839794,-12.239232 46.416284,43.516755 18.423291,19.379157 43.068155,46.717068 -13.579729,50.065949 "
       "43.10033,53.696163 18.42559,81.063877 46.418582,56.926278 49.842092,112.68227 53.537258,56.984985 "
       "81.364314,81.211089 56.780126,53.710161 113.57969,50.065045 56.826089,46.701263 81.365233,19.230136 "
       "53.538176,43.456243 49.843012,-12.24104 Z"},
  };
  for (const auto& [name, d] : given) EXPECT_EQ(RawData(ReadText(kDir + "/" + name + ".svg")), d) << name;
}

// No file for a value that has no shape, and no stray file beside the expected ones.
TEST(DecorationFiles, ExactlyTheExpectedSet) {
  std::vector<std::string> found;
  for (const auto& sub : {std::string(), std::string("gauge/")})
    for (const auto& entry : std::filesystem::directory_iterator(kDir + "/" + sub))
      if (entry.path().extension() == ".svg") found.push_back(sub + entry.path().stem().string());
  std::sort(found.begin(), found.end());
  std::vector<TShapeCase> all = AllShapes();
  std::vector<std::string> expected;
  for (const auto& c : all) expected.push_back(c.Name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace ov
