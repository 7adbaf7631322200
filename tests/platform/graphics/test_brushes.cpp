// Paint objects: change notification, suspension, assignment, dash presets, fonts.

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brushes.h"
#include "platform/graphics/Font.h"

using namespace ov;

TEST(Brush, DefaultsKindsAndChangeNotification) {
  // The first argument sets both the current kind and the default kind; SetKind later changes only
  // the current one.
  TBrush b(bkNone, 0xFF000000);
  EXPECT_EQ(b.GetKind(), bkNone);
  EXPECT_EQ(b.GetDefaultKind(), bkNone);
  EXPECT_EQ(b.GetColor(), 0xFF000000u);
  int changes = 0;
  b.OnChanged = [&](TObject*) { ++changes; };
  b.SetKind(bkSolid);
  b.SetColor(0xFFFF0000);
  b.SetColor(0xFFFF0000);  // same value: no event
  b.GetGradient().Points().Add(0xFF00FF00, 0.5f);  // sub-objects report through the brush
  b.GetBitmap().SetWrapMode(wmTileStretch);
  // The four events are the kind, the first colour change, the added gradient point and the wrap
  // mode.
  EXPECT_EQ(changes, 4);

  // Suspended: one event at the outer EndUpdate, none when nothing changed.
  b.BeginUpdate();
  b.BeginUpdate();
  // This change and the gradient style below are held back together, so a change in a sub-object
  // obeys the brush's suspension too.
  b.SetColor(0xFF0000FF);
  b.GetGradient().SetStyle(gsRadial);
  b.EndUpdate();
  EXPECT_EQ(changes, 4);
  b.EndUpdate();
  EXPECT_EQ(changes, 5);
  b.BeginUpdate();
  b.EndUpdate();
  b.EndUpdate();  // unmatched: ignored
  EXPECT_EQ(changes, 5);
}

TEST(Brush, AssignCopiesKindColourGradientAndBitmapButNotDefaultsOrHandlers) {
  TBrush src(bkSolid, 0xFFFFFFFF);
  src.SetKind(bkGradient);
  src.SetColor(0xFF112233);
  src.GetGradient().Points().Add(0xFFFF0000, 0);
  src.GetGradient().Points().Add(0xFF0000FF, 1);
  src.GetGradient().SetStopPosition({1, 0});
  src.GetBitmap().SetBitmap(TBitmap(3, 4));
  int changes = 0;
  TBrush dst(bkNone, 0xFF000000);
  // Attached before Assign so that its events are counted. Assign must also leave this handler in
  // place, or the count would stay at 0.
  dst.OnChanged = [&](TObject*) { ++changes; };
  dst.Assign(src);
  EXPECT_EQ(changes, 1);  // one event for the whole copy
  EXPECT_EQ(dst.GetKind(), bkGradient);
  EXPECT_EQ(dst.GetColor(), 0xFF112233u);
  EXPECT_TRUE(dst.GetGradient() == src.GetGradient());
  EXPECT_EQ(dst.GetBitmap().GetBitmap().GetWidth(), 3);
  EXPECT_EQ(dst.GetDefaultKind(), bkNone);
  // The copy is deep: changing the source leaves the copy alone.
  src.GetGradient().Points().SetColor(0, 0xFF00FF00);
  EXPECT_EQ(dst.GetGradient().Points()[0].Color, 0xFFFF0000u);
  TBrush copy(src);
  // A copy-constructed brush starts without a handler, so changes to it aren't reported to the
  // source's listener.
  EXPECT_FALSE(copy.OnChanged);
  EXPECT_TRUE(copy.GetGradient() == src.GetGradient());
}

TEST(Gradient, PointsFirstColourInterpolationAndRadialTransform) {
  TGradient g;
  EXPECT_EQ(g.GetStyle(), gsLinear);
  EXPECT_EQ(g.GetStartPosition(), TPointF(0, 0));
  EXPECT_EQ(g.GetStopPosition(), TPointF(0, 1));
  EXPECT_EQ(g.FirstColor(), claNull);
  g.Points().Add(0xFFFFFFFF, 1);  // out of order on purpose
  g.Points().Add(0xFF000000, 0);
  EXPECT_EQ(g.FirstColor(), 0xFFFFFFFFu);  // the first point, not the lowest offset
  // Offsets outside the range take the colour of the nearest end. The ends are found by offset,
  // not by storage order: black at 0 is the low end although it was added second.
  EXPECT_EQ(g.InterpolateColor(-1), 0xFF000000u);
  EXPECT_EQ(g.InterpolateColor(2), 0xFFFFFFFFu);
  // Halfway between 0 and 255 is 127.5, so the tolerance of 1 allows either rounding.
  EXPECT_NEAR(GetRed(g.InterpolateColor(0.5f)), 128, 1);
  EXPECT_THROW(g.Points()[5], EListError);
  // Indexes follow insertion order, so this removes the white point at offset 1 and keeps the
  // black one.
  g.Points().Delete(0);
  EXPECT_EQ(g.Points().Count(), 1);

  TRadialTransform t;
  EXPECT_EQ(t.RotationCenter, TPointF(0.5f, 0.5f));
  EXPECT_EQ(t.Scale, TPointF(1, 1));
  g.SetRotationCenter({0.25f, 0.75f});
  g.SetRadialPosition({0.1f, 0});
  g.SetRadialScale({2, 3});
  TGradient c;
  c.Assign(g);
  EXPECT_TRUE(c == g);
  EXPECT_EQ(c.GetRadialTransform().Scale, TPointF(2, 3));

  int changes = 0;
  g.OnChanged = [&](TObject*) { ++changes; };
  // The point list has its own update bracket: the clear and both adds reach the gradient's
  // handler as one event.
  g.Points().BeginUpdate();
  g.Points().Clear();
  g.Points().Add(1, 0);
  g.Points().Add(2, 1);
  g.Points().EndUpdate();
  EXPECT_EQ(changes, 1);
}

TEST(StrokeBrush, PenFieldsDashPresetsAndCustomDashes) {
  TStrokeBrush s;
  EXPECT_EQ(s.GetThickness(), 1);
  EXPECT_EQ(s.GetMiterLimit(), 4);
  EXPECT_EQ(s.GetDash(), sdSolid);
  EXPECT_TRUE(s.GetDashArray().empty());
  // Out-of-range pen values are clamped rather than refused: a negative thickness becomes 0, and a
  // miter limit below 1 becomes 1.
  s.SetThickness(-2);
  EXPECT_EQ(s.GetThickness(), 0);
  s.SetMiterLimit(0.5f);
  EXPECT_EQ(s.GetMiterLimit(), 1);

  // Pattern entries alternate between painted and gap lengths, so {3, 1, 1, 1} is a long dash, a
  // gap, a dot and a gap. The solid case comes last to show that choosing it empties the array
  // left by the preset before it.
  struct Case {
    TStrokeDash Dash;
    TDashArray Pattern;
  } presets[] = {{sdDash, {3, 1}}, {sdDot, {1, 1}}, {sdDashDot, {3, 1, 1, 1}},
                 {sdDashDotDot, {3, 1, 1, 1, 1, 1}}, {sdSolid, {}}};
  for (const auto& p : presets) {
    s.SetDash(p.Dash);
    EXPECT_EQ(s.GetDashArray(), p.Pattern) << int(p.Dash);
    EXPECT_EQ(s.GetDashOffset(), 0);
  }
  s.SetCustomDash({2, 1, 0.5f}, 1.5f);
  EXPECT_EQ(s.GetDash(), sdCustom);
  // Dashes and gaps alternate, so an odd pattern swaps roles on its second pass. Doubling three
  // entries to six writes this out: 2 on, 1 off, 0.5 on, then 2 off, 1 on, 0.5 off.
  EXPECT_EQ(s.GetDashArray(), (TDashArray{2, 1, 0.5f, 2, 1, 0.5f}));  // odd counts repeat
  EXPECT_EQ(s.GetDashOffset(), 1.5f);
  s.SetDash(sdCustom);  // keeps the custom array
  EXPECT_EQ(s.GetDashArray().size(), 6u);

  s.SetCap(scRound);
  s.SetJoin(sjBevel);
  s.SetThickness(7);
  TStrokeBrush copy;
  copy.Assign(s);
  EXPECT_EQ(copy.GetThickness(), 7);
  EXPECT_EQ(copy.GetCap(), scRound);
  EXPECT_EQ(copy.GetJoin(), sjBevel);
  EXPECT_EQ(copy.GetDashArray(), s.GetDashArray());
  // Despite the equals sign this is copy construction, a different path from the Assign call
  // above, and it has to carry the pen fields too.
  TStrokeBrush assigned = s;
  EXPECT_EQ(assigned.GetDashOffset(), 1.5f);
  // A plain brush into a stroke brush copies the paint only.
  TBrush plain(bkSolid, 0xFF00FF00);
  copy.Assign(plain);
  EXPECT_EQ(copy.GetColor(), 0xFF00FF00u);
  // A plain brush has no pen fields to give, so the thickness copied from s earlier survives.
  EXPECT_EQ(copy.GetThickness(), 7);
}

TEST(Font, DefaultsSizeRulesStyleAndAssign) {
  TFont f;
  EXPECT_EQ(f.GetFamily(), "DejaVu Sans");
  EXPECT_EQ(f.GetSize(), 12);
  int changes = 0;
  f.OnChanged = [&](TObject*) { ++changes; };
  // The fallback is 12, which is already the current size, so no event is raised. The two events
  // counted below come from the size of 14.5 and the new style.
  f.SetSize(-3);  // invalid: the default, unchanged here
  f.SetSize(14.5f);
  f.SetFamily("");
  f.SetStyle({fsBold, fsItalic});
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(f.GetSize(), 14.5f);
  TFont g;
  g.Assign(f);
  EXPECT_TRUE(g == f);
  EXPECT_TRUE(g.GetStyle().Contains(fsItalic));
}
