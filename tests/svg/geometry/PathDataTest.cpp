// Path data: grammar, writer, arcs, batching and copying.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/graphics/RecordingCanvas.h"
#include "svg/geometry/OvPathData.h"

namespace ov {
namespace {

// Entries in a compact text: kind letter and point, e.g. "M10,10 L20,20 C... Z10,10".
std::string Dump(const std::vector<TPathPoint>& points) {
  std::string out;
  char buf[64];
  for (const TPathPoint& e : points) {
    const char* k = e.Kind == ppMoveTo ? "M" : e.Kind == ppLineTo ? "L" : e.Kind == ppCurveTo ? "C" : "Z";
    // Rounded to 3 decimals so expected values can be written by hand.
    auto r = [](float v) { double x = std::round(double(v) * 1000) / 1000; return x == 0 ? 0.0 : x; };
    std::snprintf(buf, sizeof buf, "%s%g,%g ", k, r(e.Point.X), r(e.Point.Y));
    out += buf;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

std::string Dump(const TPathData& p) { return Dump(p.Points()); }

TOvPathData Parse(std::string_view d) {
  TOvPathData p;
  p.SetData(d);
  return p;
}

struct ParseCase {
  const char* Data;
  const char* Entries;
};

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, GivesTheEntries) {
  EXPECT_EQ(Dump(Parse(GetParam().Data)), GetParam().Entries) << GetParam().Data;
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, ParseTable,
    ::testing::Values(
        // moves, implicit lines, the closing of a lone move
        ParseCase{"M10 10 20 20", "M10,10 L20,20"},
        ParseCase{"M10,10", "M10,10 Z10,10"},
        ParseCase{"m10,10 20,0 0,20z", "M10,10 L30,10 L30,30 Z10,10"},
        ParseCase{"M0,0 L10,0 L10,10 zm5,5 l1,0", "M0,0 L10,0 L10,10 Z0,0 M5,5 L6,5"},
        ParseCase{"M1,1 2,2 M3,3 4,4", "M1,1 L2,2 M3,3 L4,4"},
        // lines, horizontal and vertical, absolute and relative
        ParseCase{"M0 0 H10 V10 H0 Z", "M0,0 L10,0 L10,10 L0,10 Z0,0"},
        ParseCase{"M0,0 10,0 10,10 0,10 Z", "M0,0 L10,0 L10,10 L0,10 Z0,0"},
        ParseCase{"M5,5 h3 v4 h-3 z", "M5,5 L8,5 L8,9 L5,9 Z5,5"},
        ParseCase{"M0,0 H1 2 3 v1 2", "M0,0 L1,0 L2,0 L3,0 L3,1 L3,3"},
        ParseCase{"M1,1 l1,1 1,1 L5,5", "M1,1 L2,2 L3,3 L5,5"},
        // compact numbers and exponents
        ParseCase{"M0,0L10-5", "M0,0 L10,-5"},
        ParseCase{"M0,0L1e1,2", "M0,0 L10,2"},
        ParseCase{"M1-2.5.5.5", "M1,-2.5 L0.5,0.5"},
        ParseCase{"M1-2.5.5", "M1,-2.5 Z1,-2.5"},
        ParseCase{"M1e2,-2E-1 L.5e1,3 L2e+1-1", "M100,-0.2 L5,3 L20,-1"},
        ParseCase{"M-.5-.5-1-1", "M-0.5,-0.5 L-1,-1"},
        ParseCase{"M0,0 L+5,+.5+1+2", "M0,0 L5,0.5 L1,2"},  // SVG allows an explicit '+'
        ParseCase{"M\t1\r\n2,,3 , 4", "M1,2 L3,4"},
        // cubic curves and their smooth forms
        ParseCase{"M0,0 C1,2 3,4 5,6", "M0,0 C1,2 C3,4 C5,6"},
        ParseCase{"M1,1 c1,2 3,4 5,6 1,1 2,2 3,3", "M1,1 C2,3 C4,5 C6,7 C7,8 C8,9 C9,10"},
        ParseCase{"M0,0 C1,2 3,4 5,6 S7,8 9,10", "M0,0 C1,2 C3,4 C5,6 C7,8 C7,8 C9,10"},
        ParseCase{"M0,0 c1,2 3,4 5,6 s2,2 4,4", "M0,0 C1,2 C3,4 C5,6 C7,8 C7,8 C9,10"},
        ParseCase{"M0,0 L5,5 S7,8 9,10", "M0,0 L5,5 C5,5 C7,8 C9,10"},
        ParseCase{"M0,0 Q1,1 2,0 S3,3 4,0", "M0,0 C0.667,0.667 C1.333,0.667 C2,0 C2,0 C3,3 C4,0"},
        // quadratic curves and their smooth forms
        ParseCase{"M0,0 Q10,0 10,10", "M0,0 C6.667,0 C10,3.333 C10,10"},
        ParseCase{"M0,0 Q5,5 10,0 T20,0", "M0,0 C3.333,3.333 C6.667,3.333 C10,0 C13.333,-3.333 C16.667,-3.333 C20,0"},
        ParseCase{"m0,0 q5,5 10,0 t10,0", "M0,0 C3.333,3.333 C6.667,3.333 C10,0 C13.333,-3.333 C16.667,-3.333 C20,0"},
        ParseCase{"M0,0 L10,0 T20,0", "M0,0 L10,0 C10,0 C13.333,0 C20,0"},
        // arcs: a zero radius is a straight line
        ParseCase{"M0,0 A0,5 0 0 1 20,0", "M0,0 L20,0"},
        ParseCase{"M0,0 a5,0 0 0 1 20,10", "M0,0 L20,10"},
        // a run of letters, repeated closes
        ParseCase{"M0,0 L5,5 Z Z z", "M0,0 L5,5 Z0,0"},
        ParseCase{"M0,0 L5,0 L5,5 zM1,1 L2,2", "M0,0 L5,0 L5,5 Z0,0 M1,1 L2,2"}));

INSTANTIATE_TEST_SUITE_P(
    Malformed, ParseTable,
    ::testing::Values(
        ParseCase{"", ""}, ParseCase{"   ", ""}, ParseCase{"Z", ""}, ParseCase{"zzzz", ""},
        ParseCase{"12 34 56", ""},                     // numbers before any command
        ParseCase{"M10,10 L20,20 L#30,30", "M10,10 L20,20"},
        ParseCase{"M10,10 L20", "M10,10 Z10,10"},      // truncated pair
        ParseCase{"M5,5 L", "M5,5 Z5,5"},              // no invented point at the end
        ParseCase{"M0,0 C1,1 2,2", "M0,0 Z0,0"},       // truncated curve
        ParseCase{"M0,0 A5,5 0 2", "M0,0 Z0,0"},       // truncated arc
        ParseCase{"M0,0 L5,5 NaN 7,7", "M0,0 L5,5"},
        ParseCase{"M0,0 L5,5 X L10,10", "M0,0 L5,5"},
        ParseCase{"M0,0 L1e39,5", "M0,0 Z0,0"},        // beyond float range
        ParseCase{"M0,0 L1e999,5 L1,1", "M0,0 L1,1"},  // a bad number drops its command only
        ParseCase{"M0,0 L1e,5", "M0,0 Z0,0"},
        ParseCase{"M1,2 L3,4 5", "M1,2 L3,4"},
        ParseCase{"M-,- L1,1", "L1,1"},
        ParseCase{"M0,0 L1,1 \xC3\xA9 L2,2", "M0,0 L1,1"},
        // numbers in range whose sum is not: the path ends before the overflowing command
        ParseCase{"M3e38,0 l3e38,0 L1,1", "M3e+38,0 Z3e+38,0"},
        ParseCase{"M3e38,0 C3e38,0 3e38,0 3e38,0 c0,0 3e38,0 0,0 L1,1",
                  "M3e+38,0 C3e+38,0 C3e+38,0 C3e+38,0"},
        ParseCase{"M0,0 C0,0 -3e38,0 3e38,0 S1,1 2,2", "M0,0 C0,0 C-3e+38,0 C3e+38,0"}));

TEST(PathDataParse, ArcFlagsNeedNoSeparators) {
  // "11" holds both flags, and "0110" the flags 0 and 1 followed by x = 10.
  EXPECT_EQ(Dump(Parse("M0,0 a1 1 0 11 2 2")), Dump(Parse("M0,0 a1 1 0 1 1 2 2")));
  EXPECT_EQ(Dump(Parse("M0,0 A5,5 0 0110,0")), Dump(Parse("M0,0 A5,5 0 0 1 10,0")));
  EXPECT_EQ(Parse("M0,0 a1 1 0 11 2 2").LastPoint(), TPointF(2, 2));
}

// SVG's error rule (SVGErrors): the grammar asks for a leading move and flags of 0 or 1, and
// the path ends before the command that holds the first error. The lenient default differs.
TEST(PathDataParse, SVGErrorRule) {
  struct Case {
    const char* Data;
    const char* SVG;      // with SVGErrors
    const char* Lenient;  // without
  } cases[] = {
      {"M0,0 h10 a5 5 0 1 -1 5 5 z", "M0,0 L10,0", nullptr},
      {"M0,0 h10 a5 5 0 2 1 5 5 L0,0", "M0,0 L10,0", nullptr},
      {"M0,0 h10 a5 5 0 .1 5 5", "M0,0 L10,0", nullptr},
      {"L10,10 L20,0", "", nullptr},
      {"  m1,1 l1,0", "M1,1 L2,1", "M1,1 L2,1"},
      // An error in numbers ends the path there too, the good commands before it kept.
      {"M0,0 L10,0 L5 x L0,10", "M0,0 L10,0", nullptr},
      {"M0,0 L10,0 10", "M0,0 L10,0", nullptr},
      // Good data reads the same both ways, flags without separators included.
      {"M0,0 a1 1 0 11 2 2", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    TOvPathData svg;
    svg.SetData(c.Data, true);
    if (c.SVG) {
      EXPECT_EQ(Dump(svg), c.SVG) << c.Data;
    } else {
      EXPECT_EQ(Dump(svg), Dump(Parse(c.Data))) << c.Data;
    }
    if (c.Lenient) {
      EXPECT_EQ(Dump(Parse(c.Data)), c.Lenient) << c.Data;
    }
  }
  // The lenient reading keeps a flag of 2 as set and draws the arc.
  EXPECT_EQ(Parse("M0,0 h10 a5 5 0 2 1 5 5").LastPoint(), TPointF(15, 5));
}

TEST(PathDataParse, RandomInputNeverFailsAndKeepsPathsUsable) {
  // Bytes drawn from the grammar's alphabet plus junk: every reader path and every exit.
  const std::string alphabet = "MmLlHhVvCcSsQqTtAaZz0123456789.-+eE ,\t#x\x01\xFF";
  // Overflowing sums give infinite and NaN coordinates: still no hang, crash or huge allocation.
  const char* extremes[] = {"m3e38,3e38 3e38,3e38 3e38,3e38 c3e38,0 -3e38,3e38 3e38,1 l1,1 z",
                            "M0,0 a3e38,1 0 1 1 3e38,3e38 a1e-38,1e-38 0 0 0 1e-30,0",
                            "M0,0 q3e38,3e38 -3e38,-3e38 t3e38,3e38 t-3e38,0 s3e38,1 1,1"};
  std::mt19937 rng(12345);
  for (int round = 0; round < 3003; ++round) {
    std::string s(size_t(rng() % 60), ' ');
    for (char& c : s) c = alphabet[rng() % alphabet.size()];
    if (round >= 3000) s = extremes[round - 3000];
    TOvPathData p;
    ASSERT_NO_THROW(p.SetData(s)) << s;
    // The result is a well-formed path whatever came in.
    ASSERT_NO_THROW(p.SetData(p.GetData())) << s;
    TPointF at;
    float angle;
    (void)p.GetPointAtDistance(p.GetLength() / 3, at, angle);
    (void)p.PointInPath(1, 1);
    (void)p.PointInPathOutline(1, 1, 2);
  }
}

TEST(PathDataParse, LargeInputKeepsEveryCommand) {
  std::string s = "M0,0";
  for (int i = 0; i < 100000; ++i) s += " l1,1 c1,1 2,2 3,3 a5,5 0 0 1 4,0";
  TOvPathData p;
  p.SetData(s);
  EXPECT_EQ(p.Count(), 1 + 100000 * (1 + 3 + 3));
  EXPECT_NEAR(p.LastPoint().X, 800000, 1);
}

// --- arcs

TEST(PathDataArc, HalfCircleThroughTheTopOrTheBottom) {
  // Centre (10, 0): sweep 1 runs clockwise on screen, over the top.
  TOvPathData over = Parse("M0,0 A10,10 0 0 1 20,0");
  ASSERT_EQ(over.Count(), 7);
  EXPECT_EQ(over[3].Point, TPointF(10, -10));
  EXPECT_EQ(over[6].Point.X, 20.0f);  // the end point is exact
  EXPECT_EQ(over[6].Point.Y, 0.0f);
  TOvPathData under = Parse("M0,0 A10,10 0 0 0 20,0");
  EXPECT_EQ(under[3].Point, TPointF(10, 10));
  // Radii too small for the end points grow until the arc fits; signs do not matter.
  EXPECT_EQ(Dump(Parse("M0,0 A1,1 0 0 1 20,0")), Dump(over));
  EXPECT_EQ(Dump(Parse("M0,0 A-10,-10 0 0 1 20,0")), Dump(over));
}

TEST(PathDataArc, QuarterCircleMidpointLiesOnTheCircle) {
  TOvPathData p = Parse("M10,0 A10,10 0 0 1 0,10");
  ASSERT_EQ(p.Count(), 4);
  TPointF a = p[0].Point, b = p[1].Point, c = p[2].Point, d = p[3].Point;
  TPointF mid = (a + b * 3 + c * 3 + d) / 8;
  EXPECT_NEAR(mid.X, 10 / std::sqrt(2.0), 0.01);
  EXPECT_NEAR(mid.Y, 10 / std::sqrt(2.0), 0.01);
}

TEST(PathDataArc, FlagsChooseTheArc) {
  // From (0,0) to (10,10) with radius 10 there are two centres and two directions; the
  // midpoint of the drawn arc tells which of the four arcs was taken.
  struct Case {
    const char* Flags;
    float X, Y;
  } cases[] = {{"0 1", 7.071f, 2.929f}, {"0 0", 2.929f, 7.071f}, {"1 1", 17.071f, -7.071f}, {"1 0", -7.071f, 17.071f}};
  for (const Case& c : cases) {
    TOvPathData p = Parse(std::string("M0,0 A10,10 0 ") + c.Flags + " 10,10");
    TPointF mid;
    float angle;
    ASSERT_TRUE(p.GetPointAtDistance(p.GetLength() / 2, mid, angle)) << c.Flags;
    EXPECT_NEAR(mid.X, c.X, 0.3) << c.Flags;
    EXPECT_NEAR(mid.Y, c.Y, 0.3) << c.Flags;
    EXPECT_EQ(p.LastPoint(), TPointF(10, 10));
  }
}

TEST(PathDataArc, RotationTurnsTheEllipse) {
  // Rotated a quarter turn, the 20-wide ellipse stands upright: from its top to its bottom
  // clockwise it passes the right end of its short axis.
  TOvPathData p = Parse("M0,0 A20,10 90 0 1 0,40");
  ASSERT_EQ(p.Count(), 7);
  EXPECT_EQ(p[3].Point, TPointF(10, 20));
  EXPECT_EQ(p.LastPoint(), TPointF(0, 40));
}

TEST(PathDataArc, SameEndPointsDrawTheWholeEllipse) {
  TOvPathData p = Parse("M10,10 A5,5 0 0 1 10,10");
  TOvPathData ellipse;
  ellipse.AddEllipse({5, 0, 15, 10});
  // The move of the command, then the ellipse figure as the platform draws it.
  EXPECT_EQ(Dump(p), "M10,10 " + Dump(ellipse));
}

// --- writer

TEST(PathDataWrite, AbsoluteCommandsWithTheFormat) {
  EXPECT_EQ(Parse("M0,0 L10,0 L10,10 L0,10 Z").GetData(), "M0,0 L10,0 L10,10 L0,10 Z ");
  EXPECT_EQ(Parse("m1 2 h3").GetData(), "M1,2 L4,2 ");
  EXPECT_EQ(Parse("M0.1,-0.2 C1.5,2.25 3,4 5,6").GetData(), "M0.1,-0.2 C1.5,2.25 3,4 5,6 ");
  EXPECT_EQ(TOvPathData().GetData(), "");

  TOvPathData p = Parse("M1.23456,2 L-0.001,3");
  p.SetFormatStr("0.##");
  EXPECT_EQ(p.GetData(), "M1.23,2 L0,3 ");
}

TEST(PathDataWrite, DefaultFormatMatchesTheGeneralFormatter) {
  // The default picture is written by a fast path; "#0.#########" means the same to the
  // general formatter, so both must give the same text for every kind of value.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1, 1);
  TOvPathData fast, general;
  general.SetFormatStr("#0.#########");
  float specials[] = {0.0f, -0.0f, 1e-10f, -1e-10f, 5e-10f, 0.1f, 2.5f, 123456.789f, -9.999999e14f, 3e15f, 1e20f};
  for (float v : specials) fast.LineTo({v, -v});
  for (int i = 0; i < 2000; ++i) fast.LineTo({unit(rng) * std::pow(10.0f, float(rng() % 16) - 6), unit(rng)});
  general.Assign(fast);
  general.SetFormatStr("#0.#########");
  EXPECT_EQ(fast.GetData(), general.GetData());
}

TEST(PathDataWrite, UnusableFormatIsRefusedAndTheOldOneKept) {
  TOvPathData p = Parse("M1.5,2");
  EXPECT_THROW(p.SetFormatStr("abc"), EFormatError);
  EXPECT_EQ(p.GetFormatStr(), "0.#########");
  EXPECT_EQ(p.GetData(), "M1.5,2 Z ");
}

TEST(PathDataWrite, RoundTripKeepsEveryEntry) {
  const char* sources[] = {
      "M10,10 20,20 30,10 Z m5,5 q5,5 10,0 t10,0 s4,4 8,0 a3,4 30 1 0 6,6 h-5 v-5 z",
      "M0.333,0.125 C1e-3,2.5 -3.75,4 5,6 L1e6,-1e6",
  };
  for (const char* s : sources) {
    TOvPathData p = Parse(s);
    TOvPathData q = Parse(p.GetData());
    ASSERT_EQ(q.Count(), p.Count()) << s;
    for (int i = 0; i < p.Count(); ++i) {
      EXPECT_EQ(q[i].Kind, p[i].Kind) << s << " @" << i;
      EXPECT_NEAR(q[i].Point.X, p[i].Point.X, 1e-3 * (1 + std::fabs(p[i].Point.X))) << s << " @" << i;
      EXPECT_NEAR(q[i].Point.Y, p[i].Point.Y, 1e-3 * (1 + std::fabs(p[i].Point.Y))) << s << " @" << i;
    }
  }
}

TEST(PathDataWrite, SplitByLengthBreaksBetweenCommands) {
  TOvPathData p = Parse("M0,0 L10,0 L10,10 L0,10 L0,0 L5,5");
  std::string text = p.SplitDataByLength(10, "\n");
  std::string joined;
  size_t start = 0, lines = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    ++lines;
    EXPECT_TRUE(line[0] == 'M' || line[0] == 'L') << line;  // starts with a whole command
    EXPECT_LE(line.size(), 10u + 7u) << line;               // at most one command past the limit
    joined += line;
    start = end + 1;
  }
  EXPECT_EQ(joined, p.GetData());
  EXPECT_GE(lines, 3u);
}

// --- building, batching and copying

TEST(PathDataBuild, PolygonsAndRectangles) {
  TOvPathData p;
  std::vector<TPointF> closed{{0, 0}, {4, 0}, {4, 4}, {0, 0}}, open{{1, 1}, {2, 1}, {2, 2}};
  p.AddPolygon(closed);
  p.AddPolygon(open);
  p.AddPolygon(std::vector<TPointF>{});
  EXPECT_EQ(Dump(p), "M0,0 L4,0 L4,4 Z0,0 M1,1 L2,1 L2,2");
  TOvPathData r;
  r.AddRectangle(TRectF(1, 2, 3, 4));
  EXPECT_EQ(Dump(r), "M1,2 L3,2 L3,4 L1,4 Z1,2");
}

TEST(PathDataBuild, SmoothCurveMirrorsOnlyACurve) {
  TOvPathData p = Parse("M0,0 C1,2 3,4 5,6");
  p.SmoothCurveTo({7, 8}, {9, 10});
  EXPECT_EQ(p[4].Point, TPointF(7, 8));
  TOvPathData q = Parse("M0,0 L5,5");
  q.SmoothCurveToRel({2, 3}, {4, 5});
  EXPECT_EQ(Dump(q), "M0,0 L5,5 C5,5 C7,8 C9,10");
}

TEST(PathDataNotify, OneNotificationPerOperation) {
  TOvPathData p;
  int count = 0;
  p.OnChanged = [&](TObject*) { ++count; };
  struct Step {
    const char* Name;
    std::function<void()> Run;
  } steps[] = {
      {"SetData", [&] { p.SetData("M0,0 L1,1 C1,2 3,4 5,6 A5,5 0 1 1 20,20 Z"); }},
      {"Append text", [&] { p.Append("M5,5 L6,6 L7,7"); }},
      {"Append path", [&] { p.Append(Parse("M1,1 L2,2 Z")); }},
      {"AddRectangle", [&] { p.AddRectangle(TRectF(0, 0, 1, 1)); }},
      {"AddPolygon", [&] { p.AddPolygon(std::vector<TPointF>{{0, 0}, {1, 0}, {1, 1}}); }},
      {"AddPolygons", [&] { p.AddPolygons(std::vector<TPolygon>{{{0, 0}, {1, 0}}, {{2, 2}, {3, 3}}}); }},
      {"ArcTo", [&] { p.ArcTo({5, 5}, 0, false, true, {30, 30}); }},
      {"AddPathOutline", [&] { p.AddPathOutline(Parse("M0,0 L10,0 L10,10"), 2); }},
      {"Assign", [&] { p.Assign(Parse("M0,0 L3,3")); }},
      {"nested updates", [&] {
         p.BeginUpdate();
         p.LineTo({1, 1});
         p.BeginUpdate();
         p.SetData("M0,0 L1,0");
         p.EndUpdate();
         p.MoveTo({4, 4});
         p.EndUpdate();
       }},
  };
  for (const Step& s : steps) {
    count = 0;
    s.Run();
    EXPECT_EQ(count, 1) << s.Name;
  }
  count = 0;
  p.SetFillMode(fmNonZero);
  p.SetFormatStr("0.#");
  p.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(count, 0);
}

TEST(PathDataNotify, CachesFollowEveryChange) {
  TOvPathData p = Parse("M0,0 L10,0");
  EXPECT_DOUBLE_EQ(p.GetLength(), 10);
  p.BeginUpdate();
  p.LineTo({10, 5});
  EXPECT_DOUBLE_EQ(p.GetLength(), 15);  // fresh even before the batch ends
  p.EndUpdate();
  p.SetData("M0,0 L0,3");
  EXPECT_DOUBLE_EQ(p.GetLength(), 3);
  EXPECT_EQ(p.GetPolygons().size(), 1u);
}

// A platform path whose last curve lacks its control and end points.
TPathData TruncatedCurve() {
  TPathData t;
  t.MoveTo({0, 0});
  t.LineTo({1, 1});
  t.SetPoint(1, {ppCurveTo, {1, 1}});
  return t;
}

TEST(PathDataCopy, TruncatedCurveRaisesAndChangesNothing) {
  TOvPathData p = Parse("M5,5 L6,6");
  std::string before = Dump(p);
  for (int mode = 0; mode < 2; ++mode) {
    try {
      if (mode == 0) {
        p.Append(TruncatedCurve());
      } else {
        TOvPathData bad;
        bad.Assign(TruncatedCurve());
        TPathData dest;
        bad.AssignTo(dest);
      }
      ADD_FAILURE() << "no exception, mode " << mode;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Path Copying Error");
    }
  }
  EXPECT_EQ(Dump(p), before);
  TOvPathData empty;
  EXPECT_THROW(empty.Append(TruncatedCurve()), Exception);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(PathDataCopy, AppendAssignToAndClone) {
  TOvPathData p = Parse("M0,0 C1,1 2,2 3,3 Z");
  p.SetFormatStr("0.##");
  p.SetFillMode(fmNonZero);

  TOvPathData empty;
  empty.Append(p);  // an empty path becomes a copy
  EXPECT_EQ(Dump(empty), Dump(p));
  EXPECT_EQ(empty.GetFormatStr(), "0.##");

  TOvPathData q = Parse("M9,9 L8,8");
  q.Append(p);
  EXPECT_EQ(Dump(q), "M9,9 L8,8 M0,0 C1,1 C2,2 C3,3 Z0,0");
  EXPECT_EQ(q.GetFormatStr(), "0.#########");

  q.Append(q);  // itself: the entries twice
  EXPECT_EQ(Dump(q), "M9,9 L8,8 M0,0 C1,1 C2,2 C3,3 Z0,0 M9,9 L8,8 M0,0 C1,1 C2,2 C3,3 Z0,0");

  TOvPathData text;
  text.SetFormatStr("0.#");
  text.Append("M1,1 L2,2");  // text keeps this path's settings
  EXPECT_EQ(text.GetFormatStr(), "0.#");
  EXPECT_EQ(text.GetFillMode(), fmEvenOdd);
  EXPECT_EQ(Dump(text), "M1,1 L2,2");

  TPathData plain;
  plain.MoveTo({7, 7});
  p.AssignTo(plain);
  EXPECT_EQ(Dump(plain), Dump(p));
  EXPECT_EQ(plain.GetFillMode(), fmNonZero);

  std::unique_ptr<TOvPathData> clone = p.Clone();
  EXPECT_EQ(Dump(*clone), Dump(p));
  EXPECT_EQ(clone->GetFormatStr(), "0.##");
  EXPECT_EQ(clone->GetFillMode(), fmNonZero);
}

TEST(PathDataDraw, FillClosesAnOpenFigureOnACopy) {
  TOvPathData p = Parse("M0,0 L10,0 L10,10");
  TRecordingCanvas canvas;
  p.FillPath(canvas, 0.5f);
  p.DrawPath(canvas, 1);
  ASSERT_EQ(canvas.Records().size(), 2u);
  EXPECT_EQ(Dump(canvas.Records()[0].Points), "M0,0 L10,0 L10,10 Z0,0");
  EXPECT_FLOAT_EQ(canvas.Records()[0].Opacity, 0.5f);
  EXPECT_EQ(canvas.Records()[1].Points.size(), 3u);  // the stroke draws the open path
  EXPECT_EQ(p.Count(), 3);                            // and the path itself is untouched
}

}  // namespace
}  // namespace ov
