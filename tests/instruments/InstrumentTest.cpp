// The instrument base: template loading, element lookup, recolouring, the change protocol,
// streaming of every instrument class, and the decoration shapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "instruments/InstrumentClasses.h"
#include "instruments/OvInstrument.h"
#include "platform/core/Streaming.h"
#include "platform/core/Strings.h"
#include "platform/ui/UIClasses.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/geometry/OvPathData.h"
#include "svg/text/SVGText.h"
#include "tests/fixtures/instruments/TestInstrument.h"

namespace ov {

// Exercises an instrument base class through a small test instrument and through gradients held in
// documents of their own. A test instrument fills its document from a template, the tests look
// elements up by id, call a setter, and read the result back from the element, the gradient stops
// or a painted pixel. Painting clears the flag read by GetNeedBuffers, so tests that paint first
// can then tell which writes invalidate the cached drawing. Later tests change the properties of
// the registered instrument classes and clone the controls through streaming, and the last ones
// parse the decoration shapes and match them with the shape files on disk.
class TNoTemplate : public TOvTestInstrument {
  OV_CLASS(TNoTemplate, TOvTestInstrument)
 public:
  using TOvTestInstrument::TOvTestInstrument;
  // No template has this name, so loading fails and MakeComponent raises EResNotFound instead of
  // handing back an instrument with an empty document.
  std::string GetTemplateName() const override { return "NoSuchTemplate"; }
};

// The test template without its decoration path: the lookups fail silently.
class TNoDecoration : public TOvTestInstrument {
  OV_CLASS(TNoDecoration, TOvTestInstrument)
 public:
  // Setting the id in the constructor is early enough, because the template is loaded only after
  // construction. No element is called "Missing", so the decoration setters find nothing to write
  // to.
  explicit TNoDecoration(TComponent* AOwner) : TOvTestInstrument(AOwner) { FDecorationID = "Missing"; }
  using TOvSVGCustomInstrument::FNeedBuffers;
};

namespace {

// Elements found with TryGetElement belong to this instrument's document, so a test must keep the
// returned pointer alive for as long as it uses them.
std::unique_ptr<TOvTestInstrument> NewTest() { return MakeComponent<TOvTestInstrument>(); }

// A gradient of its own with the given stop colours, in a document of its own.
struct TGradientFixture {
  TSVGDocument Doc;
  // Owned by Doc and valid as long as the fixture lives; it must not be deleted separately.
  TSVGLinearGradient* Gradient;
  explicit TGradientFixture(std::initializer_list<TAlphaColor> Colors) {
    Gradient = Doc.Add<TSVGLinearGradient>();
    for (TAlphaColor C : Colors) Gradient->Add<TSVGGradientStop>()->GetStopBrush()->SetColor(C);
  }
  // Returns the stop colours in document order. The unchecked cast holds because the tests add
  // nothing but TSVGGradientStop children to this gradient.
  std::vector<TAlphaColor> Colors() {
    std::vector<TAlphaColor> Out;
    for (int i = 0; i < Gradient->GetCount(); ++i)
      Out.push_back(static_cast<TSVGGradientStop*>(Gradient->GetItem(i))->GetStopBrush()->GetColor());
    return Out;
  }
};

using TColors = std::vector<TAlphaColor>;

TEST(Instrument, TheMostDerivedTemplateIsLoadedAfterConstruction) {
  auto I = NewTest();
  EXPECT_EQ(I->GetWidth(), 100);  // the family's size after the base's 200 x 200
  TSVGGraphicElement* Needle = nullptr;
  ASSERT_TRUE(I->TryGetElement("Needle", Needle));
  EXPECT_EQ(I->GetActiveSVGElement(), Needle);
  // The template's colours are the starting values.
  EXPECT_EQ(I->GetDecorationFillColor(), 0xFF87CEEBu);
  EXPECT_EQ(I->GetDecorationStrokeColor(), 0xFF000000u);
  EXPECT_EQ(I->GetFaceColor(), 0xFF202020u);
  EXPECT_EQ(I->GetFormatStr(), "0.#");
  EXPECT_EQ(I->GetDesign(), sdDetailed);
  EXPECT_EQ(I->GetLightColor(), 0xFFFFFFFFu);
}

TEST(Instrument, AMissingTemplateRaisesDuringConstruction) {
  EXPECT_THROW(MakeComponent<TNoTemplate>(), EResNotFound);
}

TEST(Instrument, TryGetElementFindsChecksTheClassOrLeavesTheOutputAlone) {
  auto I = NewTest();
  // A marker address that is only compared and never dereferenced. It shows that a failed lookup
  // leaves the output untouched, where starting from nullptr could not tell that apart from
  // writing null.
  TSVGPath* Path = reinterpret_cast<TSVGPath*>(uintptr_t(0x1));
  EXPECT_FALSE(I->TryGetElement("NoSuchId", Path));
  EXPECT_EQ(Path, reinterpret_cast<TSVGPath*>(uintptr_t(0x1)));
  Path = nullptr;
  EXPECT_TRUE(I->TryGetElement("NeedleShape", Path));
  EXPECT_NE(Path, nullptr);
  TSVGCustomText* Text = nullptr;
  EXPECT_TRUE(I->TryGetElement("Caption", Text));
  TSVGCustomGradient* Gradient = nullptr;
  EXPECT_TRUE(I->TryGetElement("Shade", Gradient));
  // An unknown id returns false, but an id that exists with another class raises. Callers that
  // only test the result are therefore not covered against a wrong element type.
  EXPECT_THROW(I->TryGetElement("NotAPath", Path), EInvalidCast);  // a group
  EXPECT_THROW(I->TryGetElement("Caption", Gradient), EInvalidCast);
  EXPECT_THROW(I->TryGetElement("Shade", Text), EInvalidCast);
}

TEST(Instrument, SetElementPaintSwitchesBetweenGradientAndFlatColour) {
  auto I = NewTest();
  TSVGGraphicElement* Bezel = nullptr;
  ASSERT_TRUE(I->TryGetElement("Bezel", Bezel));
  // The third argument picks the brush (true) or the pen (false), the last one the gradient (true)
  // or the flat colour (false). A flat write also clears the gradient's URI.
  I->SetElementPaint("Bezel", "Shade", true, 0xFF123456, false);
  EXPECT_EQ(Bezel->GetBrush()->GetKind(), bkSolid);
  EXPECT_EQ(Bezel->GetBrush()->GetColor(), 0xFF123456u);
  EXPECT_EQ(Bezel->GetBrush()->GetURI(), "");
  I->SetElementPaint("Bezel", "Shade", true, 0, true);
  EXPECT_EQ(Bezel->GetOwnBrush()->GetURI(), "Shade");
  EXPECT_EQ(Bezel->GetOwnBrush()->GetKind(), bkGradient);
  I->SetElementPaint("Bezel", "", false, 0xFF00FF00, false);
  EXPECT_EQ(Bezel->GetOwnPen()->GetColor(), 0xFF00FF00u);
  // A missing element is skipped without an error, so templates may leave out elements that a
  // setter paints.
  EXPECT_NO_THROW(I->SetElementPaint("Missing", "Shade", true, 0, true));
  // Drawn: gradients off paints the bezel flat.
  I->SetEnableGradients(false);
  TBitmap B = I->PaintToBitmap();
  // This grey is not one of the colours written above, so switching gradients off repaints the
  // bezel with the instrument's own flat colour.
  EXPECT_EQ(B.GetPixel(20, 12), 0xFF606060u) << std::hex << B.GetPixel(20, 12);
}

TEST(Instrument, RebaseGradientKeepsTheShading) {
  struct TCase {
    TColors Stops;
    TAlphaColor New;
    // True anchors the first stop and false the last. The anchor takes New with its alpha, and the
    // other stops are recomputed to keep their relation to it. In the red case 100 to 200 gives
    // factor 2, so 0x102030 becomes 0x204060.
    bool FromStart;
    TColors Want;
  } Cases[] = {
      // Ties go to blue: factor 0.5 (128 -> 64), 255 * 0.5 rounds to even 128.
      {{0xFF808080, 0xFF404040}, 0xFFFF0000, true, {0xFFFF0000, 0xFF800000}},
      // From the end; the new colour's alpha goes to the anchor, the others keep theirs.
      {{0x80404040, 0xFF808080}, 0x7F00FF00, false, {0x80008000, 0x7F00FF00}},
      // A stop of the anchor's colour takes the new colour outright.
      {{0xFF808080, 0xFF404040, 0xC0808080}, 0xFF0000FF, true, {0xFF0000FF, 0xFF000080, 0xC00000FF}},
      // Red changes most: factor 200 / 100.
      {{0xFF646464, 0xFFC86464}, 0xFF102030, true, {0xFF102030, 0xFF204060}},
      // Prev has 0 in the reference channel: factor 2^31, limited to 255.
      {{0xFF000000, 0xFF000010}, 0xFF010101, true, {0xFF010101, 0xFFFFFFFF}},
      {{0xFF336699}, 0x80FFFFFF, true, {0x80FFFFFF}},
      {{}, 0xFFFFFFFF, true, {}},
  };
  for (size_t n = 0; n < std::size(Cases); ++n) {
    const TCase& C = Cases[n];
    // The fixture's constructor takes an initializer_list, which a vector does not convert to, so
    // it starts empty and the stops are added one by one. The last case adds none and checks that
    // an empty gradient is left alone.
    TGradientFixture F({});
    for (TAlphaColor S : C.Stops) F.Gradient->Add<TSVGGradientStop>()->GetStopBrush()->SetColor(S);
    TOvSVGCustomInstrument::RebaseGradient(F.Gradient, C.New, C.FromStart);
    EXPECT_EQ(F.Colors(), C.Want) << "case " << n;
  }
}

TEST(Instrument, ShiftGradientMovesEveryStopByTheSameOffsets) {
  TGradientFixture F({0xFF808080, 0xFFF0F0F0, 0x40000000, 0x80808080});
  TOvSVGCustomInstrument::ShiftGradient(F.Gradient, 0xFFA08080, 0);
  // Stop 0 goes from 0x80 to 0xA0 in red, an offset of +0x20 with green and blue unchanged. 0xF0 +
  // 0x20 is limited to 0xFF, 0x00 becomes 0x20, and the alphas of the other stops stay as they
  // were.
  EXPECT_EQ(F.Colors(), (TColors{0xFFA08080, 0xFFFFF0F0, 0x40200000, 0x80A08080}));
  TGradientFixture One({0xFF000000});
  // With a single stop the index is not checked and the stop simply takes the colour. With four
  // stops, index 4 is one past the end and raises.
  TOvSVGCustomInstrument::ShiftGradient(One.Gradient, 0xFF123456, 7);
  EXPECT_EQ(One.Colors(), (TColors{0xFF123456}));
  EXPECT_THROW(TOvSVGCustomInstrument::ShiftGradient(F.Gradient, 0, 4), EListError);
}

TEST(Instrument, TintingTwiceStartsFromTheSavedTemplateColours) {
  TGradientFixture F({0xFF808080, 0xFF404040});
  TOvSVGCustomInstrument::SaveStopColors(F.Gradient);
  for (int Round = 0; Round < 2; ++Round) {
    // Restoring before each tint makes the result depend on the saved colours and the new colour
    // alone, not on the tint before it.
    TOvSVGCustomInstrument::RestoreStopColors(F.Gradient);
    TOvSVGCustomInstrument::RebaseGradient(F.Gradient, 0xFFFF0000, true);
    EXPECT_EQ(F.Colors(), (TColors{0xFFFF0000, 0xFF800000})) << "round " << Round;
  }
  // Restoring does not use up the saved colours: after two rounds they still bring back both
  // greys.
  TOvSVGCustomInstrument::RestoreStopColors(F.Gradient);
  EXPECT_EQ(F.Colors(), (TColors{0xFF808080, 0xFF404040}));
}

TEST(Instrument, ShadowColorLowersEveryChannelByTheSmallest) {
  struct TCase { TAlphaColor Light, Shadow; } Cases[] = {
      {0xFFC8643C, 0xFF8C2800}, {0xFFFFFFFF, 0xFF000000}, {0xFFFFFF00, 0xFFFFFF00}, {0x80405060, 0x80001020}};
  auto I = NewTest();
  for (auto [Light, Shadow] : Cases) {
    I->SetLightColor(Light);
    // For 0xC8643C the smallest channel is 0x3C, which leaves 0x8C, 0x28 and 0. Alpha is kept, and
    // a colour that already has a zero channel, such as 0xFFFF00, comes back unchanged.
    EXPECT_EQ(I->GetShadowColor(), Shadow) << std::hex << Light;
  }
}

TEST(Instrument, FormatStrIsTriedBeforeItIsStored) {
  auto I = NewTest();
  for (const char* Bad : {"'0.0", "0;0;0;0", "abc"}) {
    EXPECT_THROW(I->SetFormatStr(Bad), EFormatError) << Bad;
    // A refused format raises before anything is stored, so the previous one stays in force.
    EXPECT_EQ(I->GetFormatStr(), "0.#");
  }
  I->SetFormatStr("0.00");
  EXPECT_EQ(I->GetFormatStr(), "0.00");
}

TEST(Instrument, DecorationWritersReshapeAndRecolourTheDecorationPath) {
  auto I = NewTest();
  TSVGPath* Decoration = nullptr;
  ASSERT_TRUE(I->TryGetElement("Decoration", Decoration));
  I->SetDecoration(dcStar);
  // The shape text goes through TOvPathData first, because the element returns its data as that
  // class writes it, which need not match the source string character for character.
  EXPECT_EQ(Decoration->GetDataText(), TOvPathData([] {
              TOvPathData P;
              P.SetData(DecorationShape(dcStar));
              return P;
            }()).GetData());
  for (TDecoration Empty : {dcCustom, dcNone}) {
    // Sets the star again in each round, so that an empty path proves this write cleared it and
    // not the round before.
    I->SetDecoration(dcStar);
    I->SetDecoration(Empty);
    EXPECT_EQ(Decoration->GetData()->Count(), 0) << DecorationName(Empty);
  }
  (void)I->PaintToBitmap();
  I->SetDecorationFillColor(0);
  EXPECT_EQ(Decoration->GetBrush()->GetKind(), bkNone) << "transparent black switches the fill off";
  EXPECT_TRUE(I->GetNeedBuffers());
  // A colour other than 0 also turns the fill back on after bkNone; setting the colour alone would
  // leave the shape unpainted.
  I->SetDecorationFillColor(0xFF00FF00);
  EXPECT_EQ(Decoration->GetBrush()->GetKind(), bkSolid);
  EXPECT_EQ(Decoration->GetBrush()->GetColor(), 0xFF00FF00u);
  I->SetDecorationStrokeColor(0);
  EXPECT_EQ(Decoration->GetPen()->GetKind(), bkNone);
}

TEST(Instrument, WithoutTheDecorationElementShapesStillInvalidateAndColoursDoNothing) {
  auto I = MakeComponent<TNoDecoration>();
  (void)I->PaintToBitmap();
  I->SetDecorationFillColor(0xFF00FF00);
  // The colour is stored in the property, but with no element to repaint the cached drawing stays
  // valid. SetDecoration differs: it invalidates even when the element is missing.
  EXPECT_FALSE(I->GetNeedBuffers());
  EXPECT_EQ(I->GetDecorationFillColor(), 0xFF00FF00u);
  I->SetDecoration(dcStar);
  EXPECT_TRUE(I->GetNeedBuffers());
}

TEST(Instrument, TheChangeProtocol) {
  auto I = NewTest();
  int Changes = 0;
  I->OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, I.get());
    ++Changes;
  };
  (void)I->PaintToBitmap();
  I->SetValue(40);
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(I->GetNeedBuffers()) << "a value moves only the active element";

  int DocChanges = 0;
  I->GetSVG()->OnChange = [&](TObject*) { ++DocChanges; };
  I->SetLightColor(0xFF3465A4);  // tints the bezel gradient inside one update
  // The light colour is written to gradient stops, yet the document reports once because the
  // writes are grouped into one update.
  EXPECT_EQ(DocChanges, 1);
  EXPECT_TRUE(I->GetNeedBuffers());
  TSVGCustomGradient* Shade = nullptr;
  ASSERT_TRUE(I->TryGetElement("Shade", Shade));
  EXPECT_EQ(static_cast<TSVGGradientStop*>(Shade->GetItem(0))->GetStopBrush()->GetColor(), 0xFF3465A4u);

  (void)I->PaintToBitmap();
  I->SetShowGlass(false);
  TSVGGraphicElement* Glass = nullptr;
  ASSERT_TRUE(I->TryGetElement("Glass", Glass));
  EXPECT_FALSE(Glass->GetVisible());
  EXPECT_TRUE(I->GetNeedBuffers());

  // Back to the detailed design reloads the template: every change is gone.
  I->SetFaceColor(0xFF00FF00);
  // The design starts as sdDetailed, so passing through sdSimple makes the next write a real
  // change that reloads the template.
  I->SetDesign(sdSimple);
  I->SetDesign(sdDetailed);
  EXPECT_EQ(I->GetFaceColor(), 0xFF202020u);
  // Looked up again because the reload builds the elements anew; the pointer fetched before it
  // must not be used any more.
  ASSERT_TRUE(I->TryGetElement("Glass", Glass));
  EXPECT_TRUE(Glass->GetVisible());
  ASSERT_NE(I->GetActiveSVGElement(), nullptr);
  TBitmap B = I->PaintToBitmap();
  EXPECT_EQ(B.GetPixel(2, 2), 0xFF202020u);
}

TEST(Instrument, PartsWithAnEmptyDocumentDoNothing) {
  auto I = NewTest();
  I->GetSVG()->Clear();
  // The active element was part of the document just cleared, so the reference is dropped before
  // painting can follow it.
  I->SetActiveSVGElement(nullptr);
  (void)I->PaintToBitmap();
  EXPECT_NO_THROW(I->SetShowGlass(false));
  EXPECT_FALSE(I->GetShowGlass());
}

// Every published property of every instrument class comes back from a stream.
TEST(Instrument, EveryPublishedPropertyOfEveryInstrumentClassStreams) {
  RegisterInstrumentClasses();
  // Without this check an empty class list would skip the loop and the test would pass without
  // testing anything.
  ASSERT_FALSE(InstrumentClasses().empty());
  for (TClass Class : InstrumentClasses()) {
    SCOPED_TRACE(Class->ClassName());
    std::unique_ptr<TObject> Made(Class->Create(nullptr));
    auto& Source = Made->As<TControl>();
    // Move every value property away from its default where the type allows it.
    for (const TPropInfo* P : Class->Properties()) {
      if (!P->IsStreamed()) continue;
      try {
        switch (P->Kind) {
          case pkBool: P->SetOrd(Source, !P->GetOrd(Source)); break;
          case pkColor: P->SetOrd(Source, 0xFF102030); break;
          // Picks the last value of the enum. A property whose default is already the last value
          // stays at its default.
          case pkEnum: P->SetOrd(Source, P->EnumType->Count() - 1); break;
          case pkInteger: P->SetOrd(Source, P->GetOrd(Source) + 1); break;
          case pkFloat: P->SetFloat(Source, P->GetFloat(Source) + 1.5); break;
          // FormatStr is left out because it refuses text that is not a number format.
          case pkString: if (P->Name != "Name" && P->Name != "FormatStr") P->SetStr(Source, "Streamed"); break;
          case pkStrings: P->GetStringList(Source)->SetText("a\nb"); break;
          // Kinds not listed, such as pkSet, pkInt64 and pkDateTime, keep their default here but
          // are still compared after the copy.
          default: break;
        }
      } catch (const Exception&) {
        // A value the property refuses keeps its old one; still streamed.
      }
    }
    std::unique_ptr<TControl> Copy(CloneControl(&Source, nullptr, nullptr));
    for (const TPropInfo* P : Class->Properties()) {
      // A property a class never stores (run-time only) stays at what the copy was made with.
      if (!P->IsStreamed() || P->NeverStored) continue;
      SCOPED_TRACE(P->Name);
      switch (P->Kind) {
        case pkBool: case pkColor: case pkEnum: case pkInteger: case pkInt64: case pkSet:
          // Compares with what the source holds now, not with the constants written above, since a
          // setter may have refused or adjusted them.
          EXPECT_EQ(P->GetOrd(*Copy), P->GetOrd(Source)); break;
        case pkFloat: case pkDateTime: EXPECT_DOUBLE_EQ(P->GetFloat(*Copy), P->GetFloat(Source)); break;
        case pkString: EXPECT_EQ(P->GetStr(*Copy), P->GetStr(Source)); break;
        case pkStrings: EXPECT_EQ(P->GetStringList(*Copy)->GetText(), P->GetStringList(Source)->GetText()); break;
        default: break;
      }
    }
  }
}

TEST(Instrument, RotationScaleAndRotationCenterArePublished) {
  auto I = NewTest();
  I->SetRotationAngle(30);
  I->GetScale().SetPoint(TPointF(2, 2));
  I->GetRotationCenter().SetPoint(TPointF(0.25f, 0.75f));
  std::unique_ptr<TControl> Copy(CloneControl(I.get(), nullptr, nullptr));
  EXPECT_FLOAT_EQ(Copy->GetRotationAngle(), 30);
  // These values are exact in binary floating point, so plain equality works, and the differing X
  // and Y of the rotation centre would reveal swapped axes.
  EXPECT_EQ(Copy->GetScale().GetPoint(), TPointF(2, 2));
  EXPECT_EQ(Copy->GetRotationCenter().GetPoint(), TPointF(0.25f, 0.75f));
}

// --- decoration shapes

TEST(DecorationShapes, EveryValueHasAShapeThatParsesInsideItsBox) {
  for (int i = 0; i < DecorationCount; ++i) {
    const auto V = TDecoration(i);
    SCOPED_TRACE(DecorationName(V));
    if (V == dcNone || V == dcCustom) {
      EXPECT_EQ(DecorationShape(V), "");
      continue;
    }
    // ASSERT leaves the whole test, so the first value without a shape hides the ones after it.
    ASSERT_FALSE(DecorationShape(V).empty()) << "no shape: instruments/decorations/" << DecorationName(V) << ".svg";
    TOvPathData P;
    P.SetData(DecorationShape(V));
    ASSERT_GT(P.Count(), 2);
    const TRectF B = P.GetBounds();
    // Artwork may overhang the 100 x 100 box by about 6 units.
    EXPECT_GE(B.Left, -8);
    EXPECT_GE(B.Top, -8);
    EXPECT_LE(B.Right, 108);
    EXPECT_LE(B.Bottom, 108);
    EXPECT_GT(B.Width(), 40) << "fills its box";
    if (HasGaugeDecorationShape(V)) {
      ASSERT_FALSE(GaugeDecorationShape(V).empty()) << "no gauge variant";
      EXPECT_NE(GaugeDecorationShape(V), DecorationShape(V));
      TOvPathData G;
      G.SetData(GaugeDecorationShape(V));
      const TRectF GB = G.GetBounds();
      EXPECT_GE(GB.Left, -40);
      EXPECT_LE(GB.Right, 140);
      // The gauge star reaches from about -13.58 to 113.58, which gives a centre of 50 and a width
      // of about 127. Only the horizontal placement is checked.
      EXPECT_NEAR((GB.Left + GB.Right) / 2, 50, 3) << "centred on the dial";
      EXPECT_GT(GB.Width(), 110) << "larger than the base shape";
    } else {
      // Values without a gauge variant fall back to the base shape, so callers can ask for the
      // gauge shape of any value.
      EXPECT_EQ(GaugeDecorationShape(V), DecorationShape(V));
    }
  }
}

TEST(DecorationShapes, TheGivenShapesAreKeptWordForWord) {
  // Compares the raw strings, so rewriting a shape fails here even if it draws the same outline.
  EXPECT_EQ(DecorationShape(dcStar),
            "M49.9 0 47.2 44.6 25.2 25.3 44.5 47.2 0 49.9 44.6 52.8 25.2 74.7 47.2 55.4 49.9 100 52.8 55.4 74.7 74.8 "
            "55.3 52.8 100 49.9 55.4 47.2 74.7 25.2 52.8 44.6 49.9 0Z");
  EXPECT_EQ(DecorationShape(dcBolt), "m 50,0 0,43 24,0 -24,57 0,-43 -24,0 24,-57 z");
  EXPECT_EQ(GaugeDecorationShape(dcStar),
            "M 49.839794,-12.239232 46.416284,43.516755 18.423291,19.379157 43.068155,46.717068 -13.579729,50.065949 "
            "43.10033,53.696163 18.42559,81.063877 46.418582,56.926278 49.842092,112.68227 53.537258,56.984985 "
            "81.364314,81.211089 56.780126,53.710161 113.57969,50.065045 56.826089,46.701263 81.365233,19.230136 "
            "53.538176,43.456243 49.843012,-12.24104 Z");
}

TEST(DecorationShapes, EveryShapeFileInTheFolderIsAValue) {
  namespace fs = std::filesystem;
  // The empty name stands for the decorations folder itself. A folder that does not exist is
  // skipped and does not fail the test.
  for (const char* Sub : {"", "gauge"}) {
    const fs::path Dir = fs::path(OV_DECORATIONS_DIR) / Sub;
    if (!fs::exists(Dir)) continue;
    for (const auto& Entry : fs::directory_iterator(Dir)) {
      if (Entry.path().extension() != ".svg") continue;
      const std::string Stem = Entry.path().stem().string();
      // The counterpart of the shape test above, from file to value. Comparing with dcStar instead
      // of 0 also turns away file names that match a value placed before it.
      EXPECT_GE(GetEnumInfo(TDecoration{}).IndexOf(Stem), int(dcStar)) << Entry.path();
    }
  }
}

}  // namespace
}  // namespace ov
