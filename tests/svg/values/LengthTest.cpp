// Lengths: reading every unit, pixels at 96 DPI, writing back, unit changes, percentages and
// their range callback, inheritance of style-property lengths, and length lists.

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "svg/values/SVGLength.h"

namespace ov {
namespace {

// Exercises length values from text to number, unit, pixels and back, and the callbacks that feed
// them. A length keeps a raw number with its unit; unit factors, percentage ranges and, for style
// properties, a parent's value come from handlers and are applied on reading. ChangeCounter is
// attached as the change handler wherever a test must prove that a setter notified once or stayed
// silent. The later tests cover inheritance, the derived length kinds, length lists and direct
// conversion to pixels.
struct ChangeCounter {
  int Count = 0;
  TNotifyEvent Handler() {
    // The handler keeps a pointer to this counter, so the counter must stay alive and in place for
    // as long as the handler can be called.
    return [this](TObject*) { ++Count; };
  }
};

// Pixels are the raw number times the unit's factor: 10mm is 10 x 3.78 = 37.8. Without a handler
// the em and ex factors are 1. Infinity is stored as 1e8, and px is dropped on writing because
// plain numbers mean the same size.
TEST(Length, ReadsEveryUnitAndWritesItBack) {
  struct Case {
    const char* text;
    float raw;
    TSVGUnit unit;
    float pixels;
    const char* written;  // ToString with the attribute range 0..100
  } cases[] = {
      {"12", 12, suNone, 12, "12"},
      {"12px", 12, suPixels, 12, "12"},
      {"12PX", 12, suPixels, 12, "12"},
      {"3pt", 3, suPoints, 3.999f, "3pt"},
      {"2pc", 2, suPicas, 31.992f, "2pc"},
      {"10mm", 10, suMillimeters, 37.8f, "10mm"},
      {"1.5cm", 1.5f, suCentimeters, 56.7f, "1.5cm"},
      {"1in", 1, suInches, 96, "1in"},
      {"1.5em", 1.5f, suFontSize, 1.5f, "1.5em"},
      {"2ex", 2, suFontXHeight, 2, "2ex"},
      {"50%", 0.5f, suPercent, 0.5f, "50%"},
      {" -0.25e1mm ", -2.5f, suMillimeters, -9.45f, "-2.5mm"},
      {"1.23456", 1.23456f, suNone, 1.23456f, "1.235"},
      {"Infinity", 1e8f, suNone, 1e8f, "100000000"},
      {"-infinity", -1e8f, suNone, -1e8f, "-100000000"},
  };
  for (const auto& c : cases) {
    TSVGLength l;
    // With the range 0 to 1 a percentage is stored as a fraction, so "50%" becomes 0.5; ToString
    // below maps it back with 0 to 100.
    ParseLengthInRange(c.text, l, 0, 1);
    EXPECT_FLOAT_EQ(l.GetRaw(), c.raw) << c.text;
    EXPECT_EQ(l.GetaUnit(), c.unit) << c.text;
    EXPECT_EQ(l.GetIsPercent(), c.unit == suPercent) << c.text;
    // The tolerance grows with the value, since a fixed 0.001 is finer than a float can resolve
    // near 1e8.
    EXPECT_NEAR(l.GetPixels(), c.pixels, 1e-3 * std::max(1.0f, std::fabs(c.pixels))) << c.text;
    EXPECT_EQ(l.ToString("0.###", 0, 100), c.written) << c.text;
  }
}

// When the number cannot be read but a unit can, the old length is converted to that unit: 10mm is
// 37.8 pixels, and "xin" makes it 37.8 / 96 = 0.39375 inches. Blank text changes neither number
// nor unit.
TEST(Length, BadTextKeepsThePhysicalLength) {
  struct Case {
    const char* text;
    TSVGUnit unit;
    float raw;
  } cases[] = {
      {"", suMillimeters, 10},       // empty: unchanged
      {"   ", suMillimeters, 10},
      {"%", suNone, 37.8f},          // one character: no unit, previous length in user units
      {"abcpx", suPixels, 37.8f},
      {"1e999", suNone, 37.8f},      // out of range is not a number
      {"NaN", suNone, 37.8f},
      {"-", suNone, 37.8f},
      {"xin", suInches, 0.39375f},
  };
  for (const auto& c : cases) {
    TSVGLength l;
    ParseLength("10mm", l);
    ParseLength(c.text, l);
    EXPECT_EQ(l.GetaUnit(), c.unit) << c.text;
    EXPECT_NEAR(l.GetRaw(), c.raw, 1e-4) << c.text;
    EXPECT_TRUE(std::isfinite(l.GetValue())) << c.text;
  }
}

TEST(Length, UnitChangesKeepThePhysicalLength) {
  TSVGLength l;
  ParseLength("10mm", l);
  EXPECT_NEAR(l.GetAsUnit(suInches), 0.39375f, 1e-5);
  // The raw number is recomputed for the new unit: 37.8 pixels at 37.8 per centimetre give 1.
  l.SetaUnit(suCentimeters);
  EXPECT_NEAR(l.GetRaw(), 1, 1e-6);
  EXPECT_NEAR(l.GetPixels(), 37.8f, 1e-4);

  ChangeCounter changes;
  l.OnChange = changes.Handler();
  l.SetaUnit(suCentimeters);  // same unit: silent
  EXPECT_EQ(changes.Count, 0);
  // Unit and number both change here, yet one notification is expected.
  l.SetAsUnit(suPercent, 25);
  EXPECT_TRUE(l.GetIsPercent());
  EXPECT_EQ(changes.Count, 1);
}

// Factors are asked for on reading and on writing: 2em reads as 2 x 16 = 32, and storing 40 pixels
// in ex gives 40 / 8 = 5.
TEST(Length, UnitFactorsCallbackScalesUnits) {
  TSVGLength l;
  l.OnUnitFactors = [](TObject*, TSVGUnitFactors& f) { f[suFontSize] = 16; f[suFontXHeight] = 8; };
  ParseLength("2em", l);
  EXPECT_EQ(l.GetValue(), 32);
  ParseLength("2ex", l);
  EXPECT_EQ(l.GetValue(), 16);
  l.SetValue(40);  // pixels, kept in ex
  EXPECT_EQ(l.GetaUnit(), suFontXHeight);
  EXPECT_EQ(l.GetRaw(), 5);
}

TEST(Length, PercentageRangeCallback) {
  TSVGLength l;
  ParseLengthInRange("50%", l, 0, 1);
  EXPECT_EQ(l.GetRaw(), 0.5f);
  EXPECT_EQ(l.GetValue(), 0.5f);  // no handler: the bare fraction
  // The handler's range turns the stored fraction into a length, 0.5 of 0 to 200 being 100;
  // clearing doRange gives the bare fraction again.
  l.OnRange = [](TSVGLength*, float& mn, float& mx, bool&) { mn = 0; mx = 200; };
  EXPECT_EQ(l.GetValue(), 100);
  l.OnRange = [](TSVGLength*, float& mn, float& mx, bool& doRange) { mn = 0; mx = 200; doRange = false; };
  EXPECT_EQ(l.GetValue(), 0.5f);
  EXPECT_EQ(FormatLengthValue(l, "0.###", 0, 100), "50%");
  ParseLengthInRange("25%", l, 10, 20);
  // The range given to the parser shapes the raw number itself: 10 + 0.25 x (20 - 10) = 12.5.
  EXPECT_EQ(l.GetRaw(), 12.5f);
}

TEST(Length, SettersNotifyOnlyOnEffectiveChange) {
  TSVGLength l(1, false, suInches);
  ChangeCounter changes;
  l.OnChange = changes.Handler();
  // One inch is already 96 pixels, so nothing changes and no notification is due. 9216 pixels then
  // give 9216 / 96 = 96 inches.
  l.SetPixels(96);
  EXPECT_EQ(changes.Count, 0);
  l.SetPixels(9216);
  EXPECT_EQ(l.GetRaw(), 96);
  EXPECT_EQ(changes.Count, 1);
  l.SetRaw(96);
  l.SetIsPercent(false);
  EXPECT_EQ(changes.Count, 1);
  // A value that is not finite is ignored: the raw number stays and no change is reported.
  l.SetValue(std::numeric_limits<float>::infinity());
  EXPECT_EQ(l.GetRaw(), 96);
  l.OnUnitFactors = [](TObject*, TSVGUnitFactors& f) { f[suInches] = 0; };
  l.SetValue(5);  // a zero factor cannot store a length
  EXPECT_EQ(l.GetRaw(), 96);
  EXPECT_EQ(l.GetAsUnit(suInches), 0);
  EXPECT_EQ(changes.Count, 1);
}

TEST(Length, AssignCloneClearAndStoredRules) {
  // The percent flag given to the constructor also becomes the default, so it need not be stored.
  // Assign copies that default along with the value.
  TSVGLength a(0.5f, true, suPercent);
  EXPECT_FALSE(a.IsIsPercentStored());
  EXPECT_TRUE(a.IsUnitStored());
  EXPECT_TRUE(a.IsRawStored());
  ChangeCounter changes;
  TSVGLength b;
  b.OnChange = changes.Handler();
  b.Assign(&a);
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(b.GetRaw(), 0.5f);
  EXPECT_TRUE(b.GetIsPercent());
  EXPECT_TRUE(b.GetDefaultIsPercent());
  auto c = b.Clone();
  // A clone takes the value but not the change handler, so editing it does not notify the
  // original's listener.
  EXPECT_FALSE(c->OnChange);
  EXPECT_EQ(c->GetaUnit(), suPercent);
  b.Clear();
  EXPECT_EQ(b.GetRaw(), 0);
  EXPECT_EQ(b.GetaUnit(), suNone);
  EXPECT_TRUE(b.GetIsPercent());  // back to the default
  EXPECT_EQ(changes.Count, 2);
  EXPECT_THROW(b.Assign(nullptr), EConversionError);
}

// A parent and a child style-property length wired as elements wire them.
struct InheritFixture {
  TSVGStylePropertyLength parent{ipLetterSpacing}, child{ipLetterSpacing};
  bool childFlag = false;
  // The handlers capture this fixture's address, so it must not be copied or moved once built.
  InheritFixture() {
    child.OnGetParent = [this](TSVGStylePropertyLength*, TSVGStylePropertyLength*& p) { p = &parent; };
    child.OnGetInherited = [this](TSVGStylePropertyLength*, bool& f) { f = childFlag; };
    child.OnSetInherited = [this](TSVGStylePropertyLength*, bool f) { childFlag = f; };
  }
};

TEST(StylePropertyLength, InheritsFromParentUntilSet) {
  InheritFixture f;
  f.parent.SetValue(7);
  f.child.SetValue(3);
  // The flag is set directly, so the child keeps its own 3 underneath while reads return the
  // parent's 7.
  f.childFlag = true;
  EXPECT_TRUE(f.child.GetParentValue());
  EXPECT_EQ(f.child.GetValue(), 7);
  f.child.SetValue(3);  // equals the own raw number but differs from the inherited value
  EXPECT_FALSE(f.childFlag);
  EXPECT_EQ(f.child.GetValue(), 3);

  ChangeCounter changes;
  f.child.OnChange = changes.Handler();
  // The child stopped inheriting when its value was set, so this repeats the current state and
  // must stay silent.
  f.child.SetParentValue(false);
  EXPECT_EQ(changes.Count, 0);
  f.child.SetParentValue(true);
  EXPECT_TRUE(f.childFlag);
  EXPECT_EQ(changes.Count, 1);
  f.child.Clear();
  EXPECT_FALSE(f.childFlag);
}

// The flag starts out true, so the child reads its parent's automatic setting until it is given
// one of its own.
TEST(StylePropertyLength, AutoLengthAndBaselineShift) {
  TSVGStylePropertyAutoLength parent(ipKerning), child(ipKerning);
  bool flag = true;
  child.OnGetParent = [&](TSVGStylePropertyLength*, TSVGStylePropertyLength*& p) { p = &parent; };
  child.OnGetInherited = [&](TSVGStylePropertyLength*, bool& f) { f = flag; };
  child.OnSetInherited = [&](TSVGStylePropertyLength*, bool f) { flag = f; };
  EXPECT_TRUE(child.GetAutomatic());
  parent.SetAutomatic(false);
  EXPECT_FALSE(child.GetAutomatic());  // inherited reading
  child.SetAutomatic(true);            // equals the own flag, differs from the inherited one
  EXPECT_FALSE(flag);
  EXPECT_TRUE(child.GetAutomatic());
  auto clone = child.Clone();
  // The clone must keep the derived type; a plain length would lose the automatic setting.
  EXPECT_NE(dynamic_cast<TSVGStylePropertyAutoLength*>(clone.get()), nullptr);
  EXPECT_EQ(static_cast<TSVGStylePropertyLength*>(clone.get())->GetStyleProperty(), ipKerning);

  TSVGBaselineShiftLength shift(ipBaselineShift);
  EXPECT_EQ(shift.GetShift(), bsBaseline);
  shift.SetShift(bsSubscript);
  TSVGBaselineShiftLength copy;
  copy.Assign(&shift);
  EXPECT_EQ(copy.GetShift(), bsSubscript);
  copy.Clear();
  EXPECT_EQ(copy.GetShift(), bsBaseline);
}

TEST(LengthList, ReadsReusesAndWrites) {
  TSVGLengths list;
  for (int i = 0; i < 5; ++i) list.Add(std::make_unique<TSVGLength>());
  // Remembering the address lets the test tell a reused object from a new one with equal contents.
  // Parsing three values into five objects must drop the surplus from the end.
  TSVGLength* first = list[0];
  ParseLengthList("1,2 3", list, 0, 1);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], first);  // existing objects are reused
  EXPECT_EQ(list[2]->GetRaw(), 3);
  // The list grows again from three to four, and the minus sign starts a new item without a
  // separator.
  ParseLengthList("10 20% 5mm-4", list, 0, 1);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list[1]->GetRaw(), 0.2f);
  EXPECT_EQ(FormatLengthList(list, "0.###", " "), "10 20% 5mm -4");
  auto copy = list.Clone();
  EXPECT_EQ(FormatLengthList(*copy, "0.###", ","), "10,20%,5mm,-4");
  EXPECT_THROW(list.GetItem(4), EListError);
  // Empty text empties a list, whereas it leaves a single length unchanged.
  ParseLengthList("", list, 0, 1);
  EXPECT_EQ(list.Count(), 0);
}

// The last argument is the result for unreadable text, so "zz" returns -1. The unit comes back
// through the second argument, and infinity is limited to 1e8 as in the other readers.
TEST(LengthToPixels, UsesTheGivenFactors) {
  TSVGUnitFactors f = SVGDefaultUnitFactors;
  f[suFontSize] = 10;
  TSVGUnit unit;
  EXPECT_EQ(LengthToPixels("2em", unit, f, -1), 20);
  EXPECT_EQ(unit, suFontSize);
  EXPECT_EQ(LengthToPixels("1in", unit, f, -1), 96);
  EXPECT_EQ(LengthToPixels("5", unit, f, -1), 5);
  EXPECT_EQ(unit, suNone);
  EXPECT_EQ(LengthToPixels("zz", unit, f, -1), -1);
  EXPECT_EQ(LengthToPixels("-Infinity", unit, f, -1), -1e8f);
}

}  // namespace
}  // namespace ov
