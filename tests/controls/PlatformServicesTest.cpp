// The system-fonts service and the path repetition of the graphics factory.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "controls/OvPlatform.h"
#include "controls/SVGGraphicsFactory.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/StrUtils.h"
#include "platform/graphics/Glyphs.h"
#include "svg/geometry/OvPathData.h"
#include "svg/values/SVGRecords.h"

namespace ov {
namespace {

// Runs the font list of TOvPlatformServices and the path copying of TSVGGraphicsFactory::Duplicate
// against small known inputs. A service built on a lambda shows how reported families become a
// list; after InitializeOvPlatform the registered service is compared with the machine's fonts.
// The path tests count OnChanged calls, since one Duplicate call has to count as one update
// however many copies it appends. Lines turns a string list into a vector, so a failed comparison
// prints the names.
std::vector<std::string> Lines(TStrings& S) {
  std::vector<std::string> Out;
  for (int i = 0; i < S.GetCount(); ++i) Out.push_back(S[i]);
  return Out;
}

TEST(SystemFonts, AdjacentReportsOfOneFamilyKeepTheFirstSpelling) {
  TOvPlatformServices Service([] {
    return std::vector<std::string>{"DejaVu Sans", "dejavu sans", "DEJAVU SANS", "Liberation Serif", "DejaVu Sans"};
  });
  TStrings* Fonts = Service.GetFonts();
  // Only neighbours collapse: a family reported again later is kept, in the system's order.
  EXPECT_EQ(Lines(*Fonts), (std::vector<std::string>{"DejaVu Sans", "Liberation Serif", "DejaVu Sans"}));
  EXPECT_EQ(Service.GetFonts(), Fonts) << "the list is built once and kept";
  // The list holds "Liberation Serif", so finding the lower-case name shows that the lookup
  // ignores case.
  EXPECT_GE(Fonts->IndexOf("liberation serif"), 0);
}

TEST(SystemFonts, AnEmptySystemLeavesOnlyTheGenericNames) {
  TOvPlatformServices Service([] { return std::vector<std::string>{}; });
  EXPECT_EQ(Service.GetFonts()->GetCount(), 0);
}

TEST(SystemFonts, TheRegisteredServiceAnswersTheFontRecord) {
  InitializeOvPlatform();
  InitializeOvPlatform();  // idempotent
  auto Registered = GetPlatformServiceAs<IOvFMXSystemFontsService>(IOvFMXSystemFontsService::GUID);
  ASSERT_NE(Registered, nullptr);
  EXPECT_EQ(Registered.get(), SystemFontsService());
  TStrings* Fonts = Registered->GetFonts();
  ASSERT_GT(Fonts->GetCount(), 0) << "the test machine has DejaVu and Liberation installed";
  EXPECT_GE(Fonts->IndexOf("DejaVu Sans"), 0);
  // Starts at 1 because each entry is compared with the one before it. A family may still occur
  // twice further apart.
  for (int i = 1; i < Fonts->GetCount(); ++i) EXPECT_NE(LowerCase((*Fonts)[i]), LowerCase((*Fonts)[i - 1]));

  struct TCase {
    const char* Name;
    bool Available;
  } Cases[] = {{"DejaVu Sans", true}, {"dejavu SANS", true}, {"Liberation Mono", true},
               {"serif", true},       {"Sans-Serif", true},  {"MONOSPACE", true},
               {"No Such Family", false}, {"", false}};
  // The free function and the font record have to agree on each name. Generic names count as
  // available in any case, and an empty name does not.
  for (auto [Name, Available] : Cases) {
    EXPECT_EQ(IsSystemFontFamilyAvailable(Name), Available) << Name;
    EXPECT_EQ(TSVGFont::IsFontFamilyAvailable(Name), Available) << "font record: " << Name;
  }
}

TEST(SystemFonts, TheListFollowsTheFontConfigurationOrder) {
  std::vector<std::string> Reported = SystemFontFamilies();
  TStringList Expected;
  // The expected list passes through the same collapsing step as the service's own, so what
  // remains to compare is the order.
  TOvPlatformServices::AddReportedFamilies(Reported, Expected);
  InitializeOvPlatform();
  EXPECT_EQ(Lines(*SystemFontsService()->GetFonts()), Lines(Expected));
}

// One tick mark at 12 o'clock of a 100 x 100 dial.
TOvPathData Tick() {
  // Five points: the move, three lines and the close. The tests below step through the copies in
  // fives.
  TOvPathData P;
  P.SetData("M 49.5,0 L 50.5,0 L 50.5,5 L 49.5,5 Z");
  return P;
}

TEST(GraphicsFactory, RotationGivesTwelveTicksWithOneNotification) {
  TOvPathData P = Tick();
  int Changes = 0;
  P.OnChanged = [&](TObject*) { ++Changes; };
  // Eleven copies and the original make twelve ticks, 30 degrees apart, which closes the circle.
  TSVGGraphicsFactory::Duplicate(&P, TPointF(50, 50), 30, 11);
  EXPECT_EQ(Changes, 1);
  ASSERT_EQ(P.Count(), 12 * 5);
  for (int k = 0; k < 12; ++k) {
    // The first corner of tick k: (49.5, 0) turned by k * 30 degrees clockwise about the centre.
    const double A = k * 30 * std::numbers::pi / 180;
    // Seen from the centre the corner is (-0.5, -50). For k = 3 the cosine is 0 and the sine 1,
    // giving X = 50 + 50 = 100 and Y = 50 - 0.5 = 49.5.
    const double X = 50 + (-0.5) * std::cos(A) - (-50) * std::sin(A);
    const double Y = 50 + (-0.5) * std::sin(A) + (-50) * std::cos(A);
    const TPointF Got = P.Points()[size_t(k * 5)].Point;
    EXPECT_NEAR(Got.X, X, 1e-3) << "tick " << k;
    EXPECT_NEAR(Got.Y, Y, 1e-3) << "tick " << k;
  }
  // Tick 3 lies at 3 o'clock.
  EXPECT_NEAR(P.Points()[15].Point.X, 100, 1e-3);
  EXPECT_NEAR(P.Points()[15].Point.Y, 49.5, 1e-3);
}

TEST(GraphicsFactory, TranslationAndEmptyCounts) {
  TOvPathData P;
  P.SetData("M 0,0 L 1,0 L 1,1 L 0,1 Z");
  TSVGGraphicsFactory::Duplicate(&P, 10, 0, 3);
  ASSERT_EQ(P.Count(), 4 * 5);
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(P.Points()[size_t(k * 5)].Point.X, 10.0f * k);
    EXPECT_FLOAT_EQ(P.Points()[size_t(k * 5 + 2)].Point.Y, 1.0f);
  }
  // A zero or negative count appends nothing, but the call still opens and closes its update.
  for (int Num : {0, -2}) {
    TOvPathData Q = Tick();
    int Changes = 0;
    Q.OnChanged = [&](TObject*) { ++Changes; };
    TSVGGraphicsFactory::Duplicate(&Q, TPointF(50, 50), 30, Num);
    EXPECT_EQ(Q.GetData(), Tick().GetData());
    EXPECT_EQ(Changes, 1) << "the update still ends once, Num " << Num;
  }
}

TEST(GraphicsFactory, AFailingAppendStillEndsTheUpdateOnce) {
  TOvPathData P;
  P.MoveTo(TPointF(0, 0));
  P.LineTo(TPointF(5, 5));
  // Done before OnChanged is set, so this edit is not counted.
  P.SetPoint(1, {ppCurveTo, {5, 5}});  // a curve missing its last two points
  int Changes = 0;
  P.OnChanged = [&](TObject*) { ++Changes; };
  EXPECT_THROW(TSVGGraphicsFactory::Duplicate(&P, 1, 1, 2), Exception);
  EXPECT_EQ(Changes, 1);
  // An update left open by the exception would show here as a count above zero.
  EXPECT_EQ(P.UpdateCount(), 0);
  EXPECT_EQ(P.Count(), 2);
}

}  // namespace
}  // namespace ov
