// Brush, pen, font and style-property set: Assign, clearing, stored rules and change
// notification (one event per effective change, none when nothing changes).

#include <gtest/gtest.h>

#include "platform/core/PropertyText.h"
#include "platform/graphics/Glyphs.h"
#include "svg/values/SVGRecords.h"

namespace ov {
namespace {

// Counts change events and remembers the last sender.
struct Changes {
  int Count = 0;
  TObject* Sender = nullptr;
  TNotifyEvent Handler() {
    // The handler captures this, so a Changes must stay where it is while the object it listens to
    // can still raise events; a copy would not receive the counts.
    return [this](TObject* s) { ++Count; Sender = s; };
  }
};

TEST(SVGBrush, OpacityUriKindAndNotifications) {
  TSVGBrush brush;
  Changes changes;
  brush.OnChanged = changes.Handler();
  EXPECT_EQ(brush.GetKind(), bkSolid);
  EXPECT_EQ(brush.GetColor(), claBlack);

  brush.SetOpacity(1.5f);
  EXPECT_EQ(brush.GetOpacity(), 1);
  EXPECT_EQ(changes.Count, 0);  // clamped to the current value: silent
  // -0.2 clamps to 0, which differs from the current 1, so this is the first write to raise an
  // event.
  brush.SetOpacity(-0.2f);
  EXPECT_EQ(brush.GetOpacity(), 0);
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(changes.Sender, static_cast<TObject*>(&brush));
  // NaN fails every ordinary comparison, so a plain range clamp could let it through. The opacity
  // has to stay an ordinary number, here 0, with no event.
  brush.SetOpacity(NAN);
  EXPECT_EQ(brush.GetOpacity(), 0);
  EXPECT_EQ(changes.Count, 1);

  brush.SetURI("grad1");
  brush.SetURI("grad1");
  EXPECT_EQ(changes.Count, 2);
  // Switching to a gradient keeps the reference and raises the third event. Going back to solid
  // changes both kind and reference but raises only the fourth.
  brush.SetKind(bkGradient);
  EXPECT_EQ(brush.GetURI(), "grad1");
  brush.SetKind(bkSolid);  // drops the reference; one event for both changes
  EXPECT_EQ(brush.GetURI(), "");
  EXPECT_EQ(changes.Count, 4);

  brush.SetDefaultOpacity(3);
  EXPECT_EQ(brush.GetDefaultOpacity(), 1);
  EXPECT_EQ(changes.Count, 4);

  brush.SetColor(0xFF102030);
  brush.SetOpacity(0.5f);
  // The opacity is folded into the colour's alpha byte: 0.5 * 255 = 127.5, rounded to 128 = 0x80,
  // while the RGB part stays 102030.
  brush.UpdateColorOpacity();
  EXPECT_EQ(brush.GetColor(), 0x80102030u);
  // The counter restarts here so that the next check sees Clear alone, which resets colour,
  // opacity and kind under a single event.
  changes.Count = 0;
  brush.Clear();
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(brush.GetColor(), claBlack);
  EXPECT_EQ(brush.GetOpacity(), 1);
  EXPECT_EQ(brush.GetKind(), bkSolid);
}

TEST(SVGBrush, AssignAndStoredRules) {
  TSVGBrush a(bkNone, claWhite), b;
  a.SetDefaultOpacity(0.5f);
  a.SetOpacity(0.25f);
  a.SetKind(bkGradient);
  a.SetURI("g");
  a.SetColor(claRed);
  Changes changes;
  b.OnChanged = changes.Handler();
  // The cast makes the call go through the platform type. Opacity, default opacity and reference
  // must still arrive, so Assign has to recognise the source by its run-time type, not its
  // declared one.
  b.Assign(static_cast<const TBrush&>(a));
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(b.GetOpacity(), 0.25f);
  EXPECT_EQ(b.GetDefaultOpacity(), 0.5f);
  EXPECT_EQ(b.GetURI(), "g");
  EXPECT_EQ(b.GetKind(), bkGradient);
  EXPECT_EQ(b.GetColor(), claRed);

  // Assigning a solid platform brush leaves the reference "g" in place, whereas SetKind(bkSolid)
  // on the brush itself drops it.
  TBrush plain(bkSolid, claBlue);
  b.Assign(plain);  // a platform brush: colour and kind only
  EXPECT_EQ(b.GetColor(), claBlue);
  EXPECT_EQ(b.GetURI(), "g");

  EXPECT_TRUE(a.IsColorStored());
  EXPECT_TRUE(a.IsOpacityStored());
  bool fillInherited = true;
  // Inheritance is asked of the owner per property. This handler says yes for ipFill alone, so the
  // colour counts as inherited and is no longer stored, even though claRed was set explicitly,
  // while the opacity does not.
  a.OnIsInherited = [&](TObject*, TSVGStyleProperty p, bool& inh) { inh = fillInherited && p == ipFill; };
  EXPECT_TRUE(a.GetParentColor());
  EXPECT_FALSE(a.GetParentOpacity());
  EXPECT_FALSE(a.IsColorStored());
  const TPropInfo* color = a.ClassType().FindProperty("Color");
  ASSERT_NE(color, nullptr);
  // The property table must give the same answer as IsColorStored, because code working through
  // the table sees only this stored rule.
  EXPECT_FALSE(color->IsStored(a));
}

TEST(SVGPen, DashArraysOfEveryStyle) {
  TSVGPen pen;
  // Dash lengths are written in absolute units, scaled by the thickness. At thickness 2 a dash of
  // three thicknesses and a gap of one reads "6 2", and a dot with its gap reads "2 2".
  pen.SetThickness(2);
  struct Case {
    TStrokeDash dash;
    const char* text;
  } cases[] = {
      {sdSolid, "none"},     {sdDash, "6 2"},        {sdDot, "2 2"},
      {sdDashDot, "6 2 2 2"}, {sdDashDotDot, "6 2 2 2 2 2"},
  };
  for (const auto& c : cases) {
    pen.SetDash(c.dash);
    EXPECT_EQ(pen.GetSVGDashArray(), c.text);
  }
  // Lengths are rounded to two decimals in the text, so a dot of one thickness, 1.256, is written
  // as 1.26.
  pen.SetThickness(1.256f);
  pen.SetDash(sdDot);
  EXPECT_EQ(pen.GetSVGDashArray(), "1.26 1.26");
}

TEST(SVGPen, CustomDashArrayReadAndWritten) {
  TSVGPen pen;
  // A pattern alternates dashes and gaps, so an odd list is repeated once to make it even: 5 3 2
  // becomes 5 3 2 5 3 2. The doubled list is also what reads back, separated by spaces.
  pen.SetCustomDashArray("5,3,2");
  EXPECT_EQ(pen.GetDash(), sdCustom);
  EXPECT_EQ(pen.TStrokeBrush::GetDashArray(), (TDashArray{5, 3, 2, 5, 3, 2}));
  EXPECT_EQ(pen.GetCustomDashArray(), "5 3 2 5 3 2");

  Changes changes;
  pen.OnChanged = changes.Handler();
  pen.SetCustomDashArray("5 0");  // a zero entry leaves the dash as it was
  EXPECT_EQ(pen.TStrokeBrush::GetDashArray().size(), 6u);
  // One unreadable entry rejects the whole list, so the valid 5 before it is not applied and no
  // event is raised.
  pen.SetCustomDashArray("5 x");
  EXPECT_EQ(pen.TStrokeBrush::GetDashArray().size(), 6u);
  EXPECT_EQ(changes.Count, 0);

  // Percent is remembered per entry, so a plain number and a percentage can stand in one list and
  // both read back as written.
  pen.SetCustomDashArray("10 5%");
  EXPECT_EQ(pen.GetCustomDashArray(), "10 5%");
  // The numeric array holds user units at 96 to the inch: 2mm is 2 * 96 / 25.4 = 7.559, held as
  // 7.56, and 1in is 96. Each entry also keeps its unit, so the text converts back to what was
  // written.
  pen.SetCustomDashArray("2mm 1in");
  EXPECT_EQ(pen.TStrokeBrush::GetDashArray(), (TDashArray{7.56f, 96}));
  EXPECT_EQ(pen.GetCustomDashArray(), "2mm 1in");
  pen.SetCustomDashArray("none");
  EXPECT_EQ(pen.GetDash(), sdSolid);
  EXPECT_EQ(pen.GetCustomDashArray(), "none");
  pen.SetCustomDashArray("  ");
  EXPECT_EQ(pen.GetDash(), sdSolid);
}

TEST(SVGPen, ClearAssignAndDashOffsetNotifications) {
  TSVGPen a, b;
  a.SetKind(bkSolid);
  a.SetColor(claRed);
  a.SetThickness(3);
  a.SetThicknessIsPercent(true);
  a.SetThicknessPreferredUnit(suPercent);
  a.SetMiterLimit(9);
  a.SetCap(scRound);
  a.SetJoin(sjBevel);
  a.SetOpacity(0.3f);
  a.SetURI("p");
  // The length is parsed straight into the offset object the pen hands out, so its unit has to
  // survive Assign along with its value.
  ParseLength("4mm", *a.GetSVGDashOffset());
  a.SetCustomDashArray("1 2");

  Changes changes;
  b.OnChanged = changes.Handler();
  // Many fields and the nested offset change here, yet the listener hears once. Offset changes
  // normally reach the pen's own event, so Assign must hold them back until it is done.
  b.Assign(static_cast<const TBrush&>(a));
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(b.GetMiterLimit(), 9);
  EXPECT_EQ(b.GetOpacity(), 0.3f);
  EXPECT_EQ(b.GetURI(), "p");
  EXPECT_EQ(b.GetSVGDashOffset()->GetaUnit(), suMillimeters);
  EXPECT_TRUE(b.GetThicknessIsPercent());
  EXPECT_EQ(b.GetThicknessPreferredUnit(), suPercent);
  EXPECT_EQ(b.GetCustomDashArray(), "1 2");
  EXPECT_EQ(b.GetCap(), scRound);
  EXPECT_EQ(b.GetThickness(), 3);

  b.GetSVGDashOffset()->SetRaw(2);  // the offset's change is the pen's change
  EXPECT_EQ(changes.Count, 2);
  EXPECT_TRUE(b.IsSVGDashOffsetStored());
  EXPECT_TRUE(b.IsMiterLimitStored());

  b.Clear();
  EXPECT_EQ(changes.Count, 3);
  EXPECT_EQ(b.GetKind(), bkNone);
  EXPECT_EQ(b.GetDash(), sdSolid);
  EXPECT_EQ(b.GetThickness(), 1);
  EXPECT_EQ(b.GetMiterLimit(), 4);
  EXPECT_EQ(b.GetSVGDashOffset()->GetRaw(), 0);
  // The percent flags run parallel to the dash entries, so they have to go when the dashes do.
  EXPECT_TRUE(b.GetDashArrayIsPercent().empty());
  EXPECT_EQ(b.GetURI(), "");
  EXPECT_FALSE(b.IsThicknessStored());
  b.Clear();
  EXPECT_EQ(changes.Count, 3);  // nothing left to change
}

TEST(ParseDashArray, InheritFlagsLiveInTheSet) {
  TSVGPen pen;
  TSVGStylePropertiesSet inherits;
  Changes changes;
  pen.OnChanged = changes.Handler();
  // Dash list and offset are both applied under one event. The same pattern written with a comma
  // below compares equal and is silent.
  ParseDashArray("4 2", "1", pen, SVGDefaultUnitFactors, inherits);
  EXPECT_EQ(pen.GetDash(), sdCustom);
  EXPECT_EQ(pen.GetDashOffset(), 1);
  EXPECT_EQ(changes.Count, 1);
  ParseDashArray("4,2", "1", pen, SVGDefaultUnitFactors, inherits);  // the same dash again
  EXPECT_EQ(changes.Count, 1);
  // "inherit" only records a flag in the set; the pen keeps the dash it had, so it can be resolved
  // later by whoever reads the flags.
  ParseDashArray("inherit", "inherit", pen, SVGDefaultUnitFactors, inherits);
  EXPECT_TRUE(inherits.Contains(ipStrokeDasharray));
  EXPECT_TRUE(inherits.Contains(ipStrokeDashOffset));
  EXPECT_EQ(pen.GetDash(), sdCustom);
  // Empty text means nothing was specified and leaves the flag standing. Only an explicit value
  // such as "none" below removes it.
  ParseDashArray("", "", pen, SVGDefaultUnitFactors, inherits);
  EXPECT_TRUE(inherits.Contains(ipStrokeDasharray));
  ParseDashArray("none", "", pen, SVGDefaultUnitFactors, inherits);
  EXPECT_FALSE(inherits.Contains(ipStrokeDasharray));
  EXPECT_EQ(pen.GetDash(), sdSolid);
  // A negative entry makes no pattern, so the pen stays solid instead of dashing with the 3.
  ParseDashArray("3 -1", "", pen, SVGDefaultUnitFactors, inherits);
  EXPECT_EQ(pen.GetDash(), sdSolid);
  // A zero entry turns dashing off too (only entries above 0 make a pattern).
  ParseDashArray("0 4", "", pen, SVGDefaultUnitFactors, inherits);
  EXPECT_EQ(pen.GetDash(), sdSolid);
  // A percentage is held as a fraction, 10% as 0.1, and the single entry is doubled to fill the
  // gap. The text multiplies back to "10% 10%".
  ParseDashArray("10%", "", pen, SVGDefaultUnitFactors, inherits);
  EXPECT_EQ(pen.TStrokeBrush::GetDashArray(), (TDashArray{0.1f, 0.1f}));
  EXPECT_EQ(pen.GetCustomDashArray(), "10% 10%");
}

TEST(ParseDashArray, OffsetInEmUsesTheOwnersFont) {
  TSVGPen pen;
  // The pen asks its owner for unit factors, and that answer wins over the defaults passed to the
  // parser: 1.5em at a font size of 20 gives 30, both in the offset object and in the stroke's
  // dash offset.
  pen.OnUnitFactors = [](TObject*, TSVGUnitFactors& F) { F[suFontSize] = 20; };
  TSVGStylePropertiesSet inherits;
  ParseDashArray("10 20", "1.5em", pen, SVGDefaultUnitFactors, inherits);
  EXPECT_FLOAT_EQ(pen.GetSVGDashOffset()->GetValue(), 30);
  EXPECT_FLOAT_EQ(pen.GetDashOffset(), 30);
}

// A program writing Family by name means that family, also when the font holds a document's
// list (an instrument starts from its template's font); a stored font read back keeps its list.
TEST(SVGFont, FamilyWrittenByNameReplacesTheList) {
  TSVGFont font;
  bool inh = false;
  // The first name is not available, so the choice falls through to the generic one, which
  // resolves to Tahoma. The list still holds both entries.
  ParseFontFamilies("'Nonexistent Family Xyz', sans-serif", *font.GetFamilies(), inh);
  ASSERT_EQ(font.GetFamily(), "Tahoma");
  SetPropertyFromText(&font, "Family", "Other Family Xyz");
  EXPECT_EQ(font.GetFamily(), "Other Family Xyz");
  ASSERT_EQ(font.GetFamilies()->GetCount(), 1);
  EXPECT_EQ((*font.GetFamilies())[0], "Other Family Xyz");
  // A generic name stays generic in the list (the platform's configuration knows it).
  SetPropertyFromText(&font, "Family", "monospace");
  EXPECT_EQ(font.GetFamily(), "Courier New");
  ASSERT_EQ(font.GetFamilies()->GetCount(), 1);
  EXPECT_EQ((*font.GetFamilies())[0], "monospace");
  // The order a stored font is read in: the list, then the family the list chose.
  TSVGFont stored;
  ParseFontFamilies("'Nonexistent Family Xyz', serif", *stored.GetFamilies(), inh);
  // Writing the family the list already resolved to must not replace the list. Otherwise reading a
  // stored font would cut two entries down to one and lose the fallback.
  SetPropertyFromText(&stored, "Family", stored.GetFamily());
  EXPECT_EQ(stored.GetFamilies()->GetCount(), 2);
}

TEST(SVGFont, FamiliesResolveToAvailableNames) {
  TSVGFont font;
  Changes changes;
  font.OnChanged = changes.Handler();
  bool inh = false;
  ParseFontFamilies("Nonexistent Family Xyz, monospace", *font.GetFamilies(), inh);
  EXPECT_EQ(font.GetFamily(), "Courier New");
  EXPECT_EQ(changes.Count, 1);
  // Generic names match whatever their case.
  ParseFontFamilies("SANS-SERIF", *font.GetFamilies(), inh);
  EXPECT_EQ(font.GetFamily(), "Tahoma");
  // Installed fonts depend on the machine, so this part runs only where there are some. The
  // installed name stands second and must win over the generic name after it.
  const auto& installed = TFontFamilies::Instance();
  if (installed.Count() > 0) {
    ParseFontFamilies("Nonexistent Family Xyz, \"" + installed[0] + "\", serif", *font.GetFamilies(), inh);
    EXPECT_EQ(font.GetFamily(), installed[0]);
  }
  // With no usable candidate the family keeps its last value, which depends on whether the block
  // above ran.
  ParseFontFamilies("Nonexistent Family Xyz", *font.GetFamilies(), inh);
  EXPECT_EQ(font.GetFamily(), installed.Count() > 0 ? installed[0] : std::string("Tahoma"));  // unchanged

  font.GetFamilies()->Clear();
  font.GetFamilies()->Add("Times New Roman");
  font.GetFamilies()->Add("Arial");
  EXPECT_EQ(font.FamiliesToString(), "'Times New Roman', Arial");
  // Blanks around names are trimmed, the empty entry between two commas is dropped, and the quoted
  // comma does not split, which leaves three names.
  ParseFontFamilies(" 'Times New Roman' , \"A, B\" ,, C ", *font.GetFamilies(), inh);
  ASSERT_EQ(font.GetFamilies()->GetCount(), 3);
  EXPECT_EQ((*font.GetFamilies())[0], "Times New Roman");
  EXPECT_EQ((*font.GetFamilies())[1], "A, B");
  EXPECT_EQ((*font.GetFamilies())[2], "C");
}

// A family name written into the list reads back as the same name, whatever it holds; the
// reader undoes CSS string escapes and keeps a comma inside either kind of quotes.
TEST(SVGFont, FamilyNamesRoundTripThroughTheirText) {
  // Plain identifiers stay bare; anything else is quoted. "inherit" needs quotes or it would read
  // as the keyword, and a tab becomes the hex escape \9, whose trailing space ends the escape and
  // is not part of the name.
  const std::vector<std::pair<std::string, std::string>> written = {
      {"Arial", "Arial"},
      {"sans-serif", "sans-serif"},
      {"Times New Roman", "'Times New Roman'"},
      {"It's", "'It\\'s'"},
      {"a;b", "'a;b'"},
      {"x, y", "'x, y'"},
      {"back\\slash", "'back\\\\slash'"},
      {"inherit", "'inherit'"},
      {"3D", "'3D'"},
      {"tab\tname", "'tab\\9 name'"},
      {"''Times bold'; font-size:200", "'\\'\\'Times bold\\'; font-size:200'"},
  };
  for (const auto& [name, text] : written) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FormatFontFamily(name), text);
    TStringList families;
    bool inh = false;
    // The extra entry shows that the written name ends where it should: a quote or comma leaking
    // out would change the count of 2.
    ParseFontFamilies(text + ", serif", families, inh);
    ASSERT_EQ(families.GetCount(), 2);
    EXPECT_EQ(families[0], name);
    EXPECT_FALSE(inh);
  }
  // In quotes, \41 followed by a space is the letter A, and the space is swallowed, giving "AB".
  // An unclosed quote is kept as an ordinary character and its comma does not split. Outside
  // quotes a backslash stays in the name but still protects the comma after it.
  const std::vector<std::pair<std::string, std::vector<std::string>>> read = {
      {"'A, B', C", {"A, B", "C"}},
      {"\"\\41 B\", 'x\\\"y'", {"AB", "x\"y"}},
      {"'open, quote", {"'open, quote"}},
      {"a\\,b, c", {"a\\,b", "c"}},
  };
  for (const auto& [text, names] : read) {
    SCOPED_TRACE(text);
    TStringList families;
    bool inh = false;
    ParseFontFamilies(text, families, inh);
    ASSERT_EQ(families.GetCount(), int(names.size()));
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(families[int(i)], names[i]);
  }
}

TEST(SVGFont, WeightStylesAssignAndClear) {
  TSVGFont font;
  Changes changes;
  font.OnChanged = changes.Handler();
  // The weight drives the platform's bold style: 700 and bolder set it, 400 removes it. Both
  // change under one event.
  font.SetWeight(fw700);
  EXPECT_TRUE(font.GetStyle().Contains(fsBold));
  EXPECT_EQ(changes.Count, 1);
  font.SetWeight(fw700);
  EXPECT_EQ(changes.Count, 1);
  font.SetWeight(fw400);
  EXPECT_FALSE(font.GetStyle().Contains(fsBold));
  font.SetWeight(fwBolder);
  font.SetWeight(fwNone);
  EXPECT_TRUE(font.GetStyle().Contains(fsBold));  // none leaves the style alone

  bool inh = false;
  ParseTextDecoration("overline", font, inh);
  EXPECT_TRUE(font.IsDecorated());
  EXPECT_TRUE(font.GetExtendStyles().Contains(fsOverline));
  // Blink is kept as an extended style and also sets the platform underline. Each later value
  // replaces the earlier decoration, so line-through removes that underline.
  ParseTextDecoration("blink", font, inh);
  EXPECT_TRUE(font.GetStyle().Contains(fsUnderline));
  EXPECT_TRUE(font.GetExtendStyles().Contains(fsBlink));
  ParseTextDecoration("line-through", font, inh);
  EXPECT_TRUE(font.GetStyle().Contains(fsStrikeOut));
  EXPECT_FALSE(font.GetStyle().Contains(fsUnderline));
  ParseTextDecoration("none", font, inh);
  EXPECT_FALSE(font.IsDecorated());
  EXPECT_TRUE(font.GetExtendStyles().Empty());

  font.SetSize(30);
  font.SetFontVariant(fvSmallCaps);
  font.GetFamilies()->Add("serif");
  changes.Count = 0;
  font.Clear();
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(font.GetWeight(), fwNone);  // Clear keeps the weight
  EXPECT_TRUE(font.GetStyle().Empty());
  EXPECT_EQ(font.GetSize(), TFont::DefaultSize());
  EXPECT_EQ(font.GetFontVariant(), fvNormal);
  EXPECT_EQ(font.GetFamilies()->GetCount(), 0);

  TSVGFont other;
  other.SetWeight(fw900);
  other.SetFontVariant(fvTitleCase);
  other.SetSizePreferredUnit(suPoints);
  other.GetFamilies()->Add("monospace");
  changes.Count = 0;
  // As with the brush, the source is passed as its platform type and the weight, variant, size
  // unit and family list must still be copied.
  font.Assign(static_cast<const TFont&>(other));
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(font.GetWeight(), fw900);
  EXPECT_EQ(font.GetFontVariant(), fvTitleCase);
  EXPECT_EQ(font.GetSizePreferredUnit(), suPoints);
  EXPECT_EQ(font.GetFamily(), "Courier New");
  EXPECT_EQ(font.GetFamilies()->GetCount(), 1);

  TFont plain;
  // A platform font knows only bold or not, so the weight is derived from its style: fwBold with
  // it, fwNormal without. The normal weight is then not stored.
  plain.SetStyle({fsBold});
  font.Assign(plain);
  EXPECT_EQ(font.GetWeight(), fwBold);
  plain.SetStyle({});
  font.Assign(plain);
  EXPECT_EQ(font.GetWeight(), fwNormal);
  EXPECT_FALSE(font.IsWeightStored());
}

TEST(StylePropertiesSet, MembershipTextAndNotifications) {
  TSVGStylePropertiesSet set;
  Changes changes;
  set.OnChange = changes.Handler();
  // Unknown names and ipNone are skipped without spoiling the rest, and the whole text counts as
  // one change. Order does not matter, so the swapped text below is silent.
  set.FromString("ipFill, ipStroke, nonsense, ipNone");
  EXPECT_EQ(set.GetValue(), (TSVGStyleProperties{ipFill, ipStroke}));
  EXPECT_EQ(set.ToString(), "ipFill, ipStroke");
  EXPECT_EQ(changes.Count, 1);
  set.FromString("ipStroke,ipFill");
  EXPECT_EQ(changes.Count, 1);
  set.SetProperty(ipFill, true);
  // Values outside the enumeration are ignored on writing and read as absent, so no event comes
  // from them.
  set.SetProperty(200, true);
  EXPECT_FALSE(set.GetProperty(200));
  EXPECT_FALSE(set.GetProperty(-1));
  EXPECT_EQ(changes.Count, 1);
  set.SetProperty(ipWritingMode, true);
  EXPECT_EQ(changes.Count, 2);
  // Built in another order but with the same members, so assigning it changes nothing until
  // ipOpacity is added.
  TSVGStylePropertiesSet other({ipWritingMode, ipFill, ipStroke});
  set.Assign(&other);
  EXPECT_EQ(changes.Count, 2);
  other.SetProperty(ipOpacity, true);
  set.Assign(&other);
  EXPECT_EQ(changes.Count, 3);
  EXPECT_EQ(TSVGStylePropertiesSet::ToString({ipWritingMode, ipAlignmentBaseline}),
            "ipAlignmentBaseline, ipWritingMode");
  // Each member is also reachable as a property named without its ip prefix, with 1 meaning
  // present. ipNone has no such property.
  const TPropInfo* fill = set.ClassType().FindProperty("Fill");
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->GetOrd(set), 1);
  EXPECT_NE(set.ClassType().FindProperty("WritingMode"), nullptr);
  EXPECT_EQ(set.ClassType().FindProperty("None"), nullptr);
}

}  // namespace
}  // namespace ov
