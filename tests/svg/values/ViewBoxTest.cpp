// View boxes and preserveAspectRatio: text forms, change notification, and the mapping of a
// view box into a viewport for every alignment.

#include <gtest/gtest.h>

#include "svg/values/SVGViewBox.h"

namespace ov {
namespace {

// One vb runs through all the parses, so each starts from what the one before left and the order
// of these lines matters.
TEST(ViewBox, ParsesSeparatorsAndKeepsMissingPieces) {
  TSVGViewBox vb;
  EXPECT_EQ(ParseViewBox("0 0 100 50", vb).GetRect(), TRectF(0, 0, 100, 50));
  EXPECT_EQ(ParseViewBox(" 0,0,100,50 ", vb).GetRect(), TRectF(0, 0, 100, 50));
  // Three numbers after 0 0 100 50: the width becomes 30 and the height stays 50, so the far edges
  // are 10 + 30 = 40 and 20 + 50 = 70.
  EXPECT_EQ(ParseViewBox("10\n20\r\n30", vb).GetRect(), TRectF(10, 20, 40, 70));  // height kept
  EXPECT_EQ(ParseViewBox("-10 -20 5 5", vb).GetRect(), TRectF(-10, -20, -5, -15));
  // The -10 is the X of the previous parse: an unreadable piece keeps its old value, just as a
  // missing one does.
  EXPECT_EQ(ParseViewBox("1-2 3 4", vb).GetX()->GetRaw(), -10);  // no sign splitting: "1-2" is not a number
  EXPECT_TRUE(vb.GetSpecified());
  // A stray percentage writes back as it was read, not scaled by 100 on every round.
  EXPECT_EQ(ParseViewBox("0 0 20% 200", vb).ToString("0.###", 0, 100), "0 0 20% 200");
  EXPECT_EQ(ParseViewBox(vb.ToString("0.###", 0, 100), vb).ToString("0.###", 0, 100), "0 0 20% 200");
  // Blank text is not taken as four missing pieces: it zeroes the numbers and drops the flag.
  ParseViewBox("  ", vb);
  EXPECT_FALSE(vb.GetSpecified());
  EXPECT_EQ(vb.GetRect(), TRectF(0, 0, 0, 0));
}

TEST(ViewBox, BatchesChangeNotifications) {
  TSVGViewBox vb;
  int changes = 0;
  vb.OnChange = [&](TObject*) { ++changes; };
  // The arguments are edges, so this is a 10 x 20 box; four values change with one notification.
  vb.SetRect({1, 2, 11, 22});
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(vb.GetSpecified());
  ParseViewBox("0 0 30 40", vb);
  EXPECT_EQ(changes, 2);
  // The parse left 0 0 30 40. Right then ends up before left, and the width is the distance
  // between them, 5 and not -5.
  vb.SetLeft(10);
  vb.SetRight(5);  // Width = |5 - 10|
  EXPECT_EQ(vb.GetWidth()->GetValue(), 5);
  vb.SetBottom(0);
  EXPECT_EQ(vb.GetHeight()->GetValue(), 0);
  changes = 0;
  TSVGViewBox other(0, 0, 8, 9);
  // SetRect turned the flag on above, so a source with its flag off shows that Assign copies the
  // flag and does not derive it from the numbers.
  other.SetSpecified(false);
  vb.Assign(&other);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(vb.GetSpecified());  // the source's flag
  EXPECT_EQ(vb.GetRect(), TRectF(0, 0, 8, 9));
  vb.Clear();
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(vb.GetSpecified());
}

TEST(ViewBox, WritesItsLengthsAndSharesUnitFactors) {
  TSVGViewBox vb;
  ParseViewBox("0 -1.5 10mm 5", vb);
  EXPECT_EQ(vb.ToString("0.###", 0, 100), "0 -1.5 10mm 5");
  // The factor arrives after the parse and still counts: the width keeps 10mm and now reads as 10
  // * 2 = 20.
  vb.SetOnUnitFactors([](TObject*, TSVGUnitFactors& f) { f[suMillimeters] = 2; });
  EXPECT_EQ(vb.GetWidth()->GetValue(), 20);
  EXPECT_EQ(vb.GetUnitFactors()[suMillimeters], 2);
}

TEST(PreserveAspectRatio, ReadsAndWrites) {
  struct Case {
    const char* text;
    TSVGAlign align;
    bool defer, slice;
    // The two expected texts are for ToString(false) and ToString(true); the compact form leaves
    // out meet but keeps slice.
    const char* full;
    const char* compact;
  } cases[] = {
      {"xMidYMid", saXMidYMid, false, false, "xMidYMid meet", "xMidYMid"},
      {"xMinYMin slice", saXMinYMin, false, true, "xMinYMin slice", "xMinYMin slice"},
      {"defer xMinYMax slice", saXMinYMax, true, true, "defer xMinYMax slice", "defer xMinYMax slice"},
      {"  none  meet ", saNone, false, false, "none meet", "none"},
      {"xMaxYMid bogus", saXMaxYMid, false, false, "xMaxYMid meet", "xMaxYMid"},
      {"XMINYMIN", saNone, false, false, "none meet", "none"},
      {"defer", saNone, false, false, "none meet", "none"},
  };
  for (const auto& c : cases) {
    // The start values make leftovers visible: a missing or unknown alignment must read as saNone,
    // not as this xMidYMax, and a missing slice must switch slicing off.
    TSVGPreserveAspectRatio ar(saXMidYMax, false, true);
    ParsePreserveAspectRatio(c.text, ar);
    EXPECT_EQ(ar.GetAlign(), c.align) << c.text;
    EXPECT_EQ(ar.GetDefer(), c.defer) << c.text;
    EXPECT_EQ(ar.GetSlice(), c.slice) << c.text;
    EXPECT_EQ(ar.ToString(false), c.full) << c.text;
    EXPECT_EQ(ar.ToString(true), c.compact) << c.text;
  }
  // Blank text resets nothing, unlike "defer" above, which sets the alignment to none.
  TSVGPreserveAspectRatio unchanged(saXMaxYMax, true, true);
  ParsePreserveAspectRatio("   ", unchanged);
  EXPECT_EQ(unchanged.ToString(false), "defer xMaxYMax slice");
}

TEST(PreserveAspectRatio, NotifiesOnEffectiveChangesAndStoresDifferences) {
  TSVGPreserveAspectRatio ar(saXMidYMid, false, false);
  EXPECT_EQ(ar.ToString(false), "xMidYMid meet");
  // The property counts as stored when it differs from the default, which is the alignment given
  // to the constructor.
  const TPropInfo* align = ar.ClassType().FindProperty("Align");
  ASSERT_NE(align, nullptr);
  EXPECT_FALSE(align->IsStored(ar));
  int changes = 0;
  ar.OnChange = [&](TObject*) { ++changes; };
  ar.SetAlign(saXMidYMid);
  ar.SetSlice(false);
  EXPECT_EQ(changes, 0);
  ar.SetAlign(saNone);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(align->IsStored(ar));
  // Clear returns to the constructor's alignment, not to saNone.
  ar.Clear();
  EXPECT_EQ(ar.GetAlign(), saXMidYMid);
  EXPECT_EQ(changes, 2);
  TSVGPreserveAspectRatio other(saNone, true, true);
  // Assign takes over the source's default alignment too, so the saXMidYMid from the constructor
  // no longer applies. Several values change with one notification.
  ar.Assign(&other);
  EXPECT_EQ(ar.GetDefaultAlign(), saNone);
  EXPECT_TRUE(ar.GetDefer());
  EXPECT_EQ(changes, 3);
}

TEST(ViewBoxMatrix, EveryAlignmentMeetAndSlice) {
  // A 100 x 50 view box at (10, 20) into a 200 x 200 viewport at (5, 5): meet scales by 2 and
  // leaves 100 px of vertical room; slice scales by 4 and overflows 200 px horizontally.
  const TRectF vb(10, 20, 110, 70), port(5, 5, 205, 205);
  // The offsets are where the view box corner (10, 20) lands, not the matrix's translation. With
  // slice the box is 100 * 4 = 400 wide in 200, so the middle alignment starts at 5 - 100 = -95
  // and the right one at 5 - 200 = -195. Meet fills the width exactly, so there the x alignment
  // changes nothing.
  struct Case {
    TSVGAlign align;
    bool slice;
    float scale, offsetX, offsetY;
  } cases[] = {
      {saXMinYMin, false, 2, 5, 5},    {saXMidYMin, false, 2, 5, 5},      {saXMaxYMin, false, 2, 5, 5},
      {saXMinYMid, false, 2, 5, 55},   {saXMidYMid, false, 2, 5, 55},     {saXMaxYMid, false, 2, 5, 55},
      {saXMinYMax, false, 2, 5, 105},  {saXMidYMax, false, 2, 5, 105},    {saXMaxYMax, false, 2, 5, 105},
      {saXMinYMin, true, 4, 5, 5},     {saXMidYMin, true, 4, -95, 5},     {saXMaxYMin, true, 4, -195, 5},
      {saXMinYMid, true, 4, 5, 5},     {saXMidYMid, true, 4, -95, 5},     {saXMaxYMid, true, 4, -195, 5},
      {saXMinYMax, true, 4, 5, 5},     {saXMidYMax, true, 4, -95, 5},     {saXMaxYMax, true, 4, -195, 5},
  };
  for (const auto& c : cases) {
    const TMatrix m = ViewBoxMatrix(vb, port, c.align, c.slice);
    // Two opposite corners pin down scale and offset together: for saXMidYMid with slice, (110,
    // 70) must land on (-95 + 400, 5 + 200) = (305, 205).
    const TPointF origin = m.Transform({10, 20}), corner = m.Transform({110, 70});
    EXPECT_EQ(origin, TPointF(c.offsetX, c.offsetY)) << int(c.align) << " slice " << c.slice;
    EXPECT_EQ(corner, TPointF(c.offsetX + 100 * c.scale, c.offsetY + 50 * c.scale)) << int(c.align);
  }
  // none stretches both ways, whatever slice says.
  for (bool slice : {false, true}) {
    // The axes scale apart here: 200 / 100 = 2 across and 200 / 50 = 4 down.
    const TMatrix m = ViewBoxMatrix(vb, port, saNone, slice);
    EXPECT_EQ(m.Transform({10, 20}), TPointF(5, 5));
    EXPECT_EQ(m.Transform({110, 70}), TPointF(205, 205));
  }
  // The usual unit box of bounding-box content fills the viewport; empty boxes do not divide by zero.
  EXPECT_EQ(ViewBoxMatrix({0, 0, 1, 1}, {0, 0, 100, 100}, saXMidYMid, false).Transform({1, 1}), TPointF(100, 100));
  const TMatrix degenerate = ViewBoxMatrix({0, 0, 0, 0}, {0, 0, 100, 50}, saNone, false);
  EXPECT_EQ(degenerate.Transform({1, 1}), TPointF(1, 1));
}

}  // namespace
}  // namespace ov
