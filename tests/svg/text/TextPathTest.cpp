// Text on a path, text references, bad references and writing text back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/Streams.h"
#include "platform/graphics/Glyphs.h"
#include "platform/graphics/RecordingCanvas.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGStructure.h"
#include "svg/text/SVGText.h"
#include "tests/support/SVGTextFixture.h"

namespace ov {
namespace {

std::unique_ptr<TSVGDocument> Load(const std::string& Body) {
  return testsupport::LoadText(Body, 200, 200, 20, true);
}

TSVGCustomText* Text(TSVGDocument& Doc, const std::string& Id) { return testsupport::LaidOutText(Doc, Id); }

float Advance(char32_t Ch) { return testsupport::TextAdvance(Ch); }

// The middle of a placed character's baseline, and its angle in degrees.
TPointF MiddleOf(const TSVGPlacedChar& C) { return C.Matrix.Transform(TPointF(C.Advance / 2, 0)); }
using testsupport::AngleOf;

size_t DrawnCount(TSVGCustomText* T) {
  size_t n = T->GetShapeCache()->IsEmpty() ? 0 : T->GetPlacedChars().size();
  for (int i = 0; i < T->GetCount(); ++i)
    if (auto* c = dynamic_cast<TSVGCustomText*>(T->GetItem(i))) n += DrawnCount(c);
  return n;
}

TEST(SVGTextPath, CharactersSitOnTheLineTurnedWithIt) {
  struct Case {
    const char* Path;
    TPointF First;  // middle of the first glyph's baseline
    float Angle;
  } cases[] = {
      {"M0,50 L200,50", TPointF(Advance('a') / 2, 50), 0},
      {"M50,0 L50,200", TPointF(50, Advance('a') / 2), 90},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<defs><path id="p" d=")") + c.Path +
                    R"("/></defs><text><textPath id="tp" xlink:href="#p">ab</textPath></text>)");
    const auto& placed = Text(*doc, "tp")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 2u) << c.Path;
    EXPECT_NEAR(MiddleOf(placed[0]).X, c.First.X, 0.01) << c.Path;
    EXPECT_NEAR(MiddleOf(placed[0]).Y, c.First.Y, 0.01) << c.Path;
    EXPECT_NEAR(AngleOf(placed[1]), c.Angle, 0.01) << c.Path;
  }
}

TEST(SVGTextPath, StartOffsetAndAnchorMoveAlongThePath) {
  const float a = Advance('a'), total = 2 * Advance('a');
  struct Case {
    const char* Attributes;
    float FirstMiddle;
  } cases[] = {
      {R"(startOffset="50%")", 100 + a / 2},
      {R"(startOffset="30")", 30 + a / 2},
      {R"(startOffset="100" text-anchor="middle")", 100 - total / 2 + a / 2},
      {R"(startOffset="100" text-anchor="end")", 100 - total + a / 2},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<defs><path id="p" d="M0,50 L200,50"/></defs><text><textPath id="tp" xlink:href="#p" )") +
                    c.Attributes + ">aa</textPath></text>");
    const auto& placed = Text(*doc, "tp")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 2u) << c.Attributes;
    EXPECT_NEAR(MiddleOf(placed[0]).X, c.FirstMiddle, 0.01) << c.Attributes;
  }
}

TEST(SVGTextPath, CharactersOffThePathsEndsAreNotDrawnAndACloseIsPartOfIt) {
  // A glyph is drawn when the middle of its advance lies on the path. The closing segment of a
  // closed path counts: the distance runs on along it, the glyph turned with it.
  const float a = Advance('a');
  struct Case {
    const char* Path;
    const char* Offset;
    size_t Drawn;
    TPointF Middle;  // of the first drawn glyph
    float Angle;
  } cases[] = {
      {"M0,50 L200,50", "-10", 1, TPointF(-10 + a + a / 2, 50), 0},
      {"M0,50 L200,50", "195", 0, TPointF(), 0},
      {"M0,50 L100,50 L100,150 Z", "250", 2,
       TPointF(100 - (50 + a / 2) / std::sqrt(2.0f), 150 - (50 + a / 2) / std::sqrt(2.0f)), -135},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<defs><path id="p" d=")") + c.Path + R"("/></defs><text><textPath id="tp" xlink:href="#p" startOffset=")" +
                    c.Offset + R"(">aa</textPath></text>)");
    const auto& placed = Text(*doc, "tp")->GetPlacedChars();
    ASSERT_EQ(placed.size(), c.Drawn) << c.Path << " " << c.Offset;
    if (placed.empty()) continue;
    EXPECT_NEAR(MiddleOf(placed[0]).X, c.Middle.X, 0.05) << c.Path << " " << c.Offset;
    EXPECT_NEAR(MiddleOf(placed[0]).Y, c.Middle.Y, 0.05) << c.Path << " " << c.Offset;
    EXPECT_NEAR(AngleOf(placed[0]), c.Angle, 0.5) << c.Path << " " << c.Offset;
  }
}

TEST(SVGTextPath, TextLengthFitsTheRunAlongThePath) {
  // The run from its first pen to the end of its last advance is the length asked for:
  // spacing spreads the difference between the glyphs, spacingAndGlyphs stretches them too.
  const float natural = Advance('a') + Advance('b') + Advance('c');
  struct Case {
    const char* Adjust;
    float Stretch;
  } cases[] = {{"spacing", 1}, {"spacingAndGlyphs", 120 / natural}};
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<defs><path id="p" d="M10,50 L200,50"/></defs><text><textPath id="tp" xlink:href="#p" textLength="120" lengthAdjust=")") +
                    c.Adjust + R"(">abc</textPath></text>)");
    const auto& placed = Text(*doc, "tp")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 3u) << c.Adjust;
    const TSVGPlacedChar& last = placed[2];
    const float end = last.Matrix.Transform(TPointF(last.Advance, 0)).X;
    EXPECT_NEAR(placed[0].Matrix.Transform(TPointF(0, 0)).X, 10, 0.01) << c.Adjust;
    EXPECT_NEAR(end, 130, 0.01) << c.Adjust;
    EXPECT_NEAR(last.Matrix.m11, c.Stretch, 1e-3) << c.Adjust;
  }
}

TEST(SVGTextPath, CharactersFollowACircleAndStopAtItsEnd) {
  // A circle of radius 40 about (100, 100), about 251 long: a long text runs off its end.
  auto doc = Load(R"(<defs><path id="c" d="M140,100 A40,40 0 1 1 60,100 A40,40 0 1 1 140,100"/></defs>
      <text><textPath id="tp" xlink:href="#c">aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa</textPath></text>)");
  TSVGCustomText* tp = Text(*doc, "tp");
  const auto& placed = tp->GetPlacedChars();
  const float length = float(dynamic_cast<TSVGTextPath*>(tp)->GetLength());
  EXPECT_NEAR(length, 2 * 3.14159265f * 40, 0.5);
  EXPECT_EQ(placed.size(), size_t(std::floor((length - Advance('a') / 2) / Advance('a'))) + 1);
  for (const TSVGPlacedChar& c : placed) {
    const TPointF m = MiddleOf(c);
    EXPECT_NEAR(std::hypot(m.X - 100, m.Y - 100), 40, 0.1);
    // The baseline runs along the tangent, at right angles to the radius (a glyph turned with a
    // coarse chord would be off by degrees).
    const float radius = std::atan2(m.Y - 100, m.X - 100) * 180 / 3.14159265f;
    EXPECT_NEAR(std::remainder(AngleOf(c) - radius - 90, 360.0f), 0, 2.5);
  }
  for (int i = 0; i < 36; ++i) EXPECT_EQ(tp->IsCharClipped(i), size_t(i) >= placed.size()) << i;
}

TEST(SVGTextPath, DescendantsContinueAlongThePath) {
  // dy moves across the path (to the right of travel); x restarts at that distance.
  auto doc = Load(R"(<defs><path id="p" d="M0,50 L200,50"/></defs>
      <text><textPath id="tp" xlink:href="#p">a<tspan id="s" dy="5">bc</tspan><tspan id="x" x="150">d</tspan></textPath></text>)");
  Text(*doc, "tp");
  const auto& span = Text(*doc, "s")->GetPlacedChars();
  ASSERT_EQ(span.size(), 2u);
  EXPECT_NEAR(MiddleOf(span[0]).X, Advance('a') + Advance('b') / 2, 0.01);
  EXPECT_NEAR(MiddleOf(span[0]).Y, 55, 0.01);
  EXPECT_NEAR(MiddleOf(span[1]).Y, 55, 0.01);
  EXPECT_NEAR(MiddleOf(Text(*doc, "x")->GetPlacedChars()[0]).X, 150 + Advance('d') / 2, 0.01);
}

TEST(SVGTextPath, TheTextsRelativeShiftsActOnThePathsCharacters) {
  // dx and dy of the text address the characters inside its text path like any others: dx
  // moves along the path, dy across it, and both carry on to the following characters. The
  // text's x and y place nothing on the path.
  struct Case {
    const char* Attributes;
    float Along, Across;  // of the middle of the second glyph
  } cases[] = {
      {R"(dy="15")", Advance('a') + Advance('b') / 2, 65},
      {R"(dx="0 20")", 20 + Advance('a') + Advance('b') / 2, 50},
      {R"(x="150" y="10" dx="5 5" dy="-3")", 10 + Advance('a') + Advance('b') / 2, 47},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string(R"(<defs><path id="p" d="M0,50 L200,50"/></defs><text )") + c.Attributes +
                    R"(><textPath id="tp" xlink:href="#p">abc</textPath></text>)");
    const auto& placed = Text(*doc, "tp")->GetPlacedChars();
    ASSERT_EQ(placed.size(), 3u) << c.Attributes;
    EXPECT_NEAR(MiddleOf(placed[1]).X, c.Along, 0.01) << c.Attributes;
    EXPECT_NEAR(MiddleOf(placed[1]).Y, c.Across, 0.01) << c.Attributes;
    EXPECT_NEAR(MiddleOf(placed[2]).Y, c.Across, 0.01) << c.Attributes;
  }
}

TEST(SVGTextPath, LetterSpacingSpacesEveryCharacterOnThePath) {
  auto doc = Load(R"(<defs><path id="p" d="M0,50 L200,50"/></defs>
      <text letter-spacing="10"><textPath id="tp" xlink:href="#p">a b</textPath></text>)");
  const auto& placed = Text(*doc, "tp")->GetPlacedChars();
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_NEAR(MiddleOf(placed[2]).X, Advance('a') + 10 + Advance(' ') + 10 + Advance('b') / 2, 0.01);
}

TEST(SVGTextPath, RotateOfTheTextTurnsGlyphsAboutTheirOrigin) {
  // The text's rotate list adds to the path's direction; each glyph turns about its own origin,
  // which stays where the unturned glyph would start.
  auto doc = Load(R"(<defs><path id="p" d="M0,50 L100,50 L100,150"/></defs>
      <text rotate="30 -45"><textPath id="tp" xlink:href="#p">abcdefghij</textPath></text>)");
  const auto& placed = Text(*doc, "tp")->GetPlacedChars();
  ASSERT_GE(placed.size(), 3u);
  EXPECT_NEAR(AngleOf(placed[0]), 30, 0.01);
  EXPECT_NEAR(AngleOf(placed[1]), -45, 0.01);
  EXPECT_NEAR(AngleOf(placed[2]), -45, 0.01);  // the last value goes on
  const TPointF origin = placed[1].Matrix.Transform(TPointF(0, 0));
  EXPECT_NEAR(origin.X, Advance('a'), 0.01);
  EXPECT_NEAR(origin.Y, 50, 0.01);
  // Past the corner the path runs down (90 degrees): the glyph turns 90 - 45.
  EXPECT_NEAR(AngleOf(placed.back()), 45, 0.01);
}

TEST(SVGTextPath, TinyUnitsLayOutLikeLargeOnes) {
  // The same text and curve at 1/100 of the size under scale(100): fonts of a fraction of a
  // pixel and a path a few units long must give the same placements, scaled.
  const char* body = R"svg(<defs><path id="p%s" d="M%s"/></defs>
      <text font-size="%s"><textPath id="tp%s" xlink:href="#p%s">Some long text</textPath></text>)svg";
  auto make = [&](const char* Id, const char* Path, const char* Size) {
    char buf[512];
    std::snprintf(buf, sizeof buf, body, Id, Path, Size, Id, Id);
    return std::string(buf);
  };
  auto doc = Load(make("L", "0,100 C50,0 150,200 200,100", "20") +
                  "<g transform=\"scale(100)\">" + make("S", "0,1 C0.5,0 1.5,2 2,1", "0.2") + "</g>");
  const auto& large = Text(*doc, "tpL")->GetPlacedChars();
  const auto& small = Text(*doc, "tpS")->GetPlacedChars();
  ASSERT_EQ(large.size(), 14u);
  ASSERT_EQ(small.size(), large.size());
  for (size_t i = 0; i < large.size(); ++i) {
    EXPECT_NEAR(MiddleOf(small[i]).X * 100, MiddleOf(large[i]).X, 0.1) << i;
    EXPECT_NEAR(MiddleOf(small[i]).Y * 100, MiddleOf(large[i]).Y, 0.1) << i;
    EXPECT_NEAR(AngleOf(small[i]), AngleOf(large[i]), 0.5) << i;
    EXPECT_NEAR(small[i].Advance * 100, large[i].Advance, 0.01) << i;
  }
  // The outlines too: the glyphs' bounds scale with the font.
  const TRectF a = Text(*doc, "tpL")->GetShapeCache()->GetBounds();
  const TRectF b = Text(*doc, "tpS")->GetShapeCache()->GetBounds();
  EXPECT_NEAR(b.Width() * 100, a.Width(), 0.2);
  EXPECT_NEAR(b.Height() * 100, a.Height(), 0.2);
}

TEST(SVGTextPath, TextAfterThePathGoesOnFromItsLastCharacter) {
  // On a path going down at 45 degrees: the next text starts a whole advance to the right of
  // the last drawn character's middle (the middle is the x of a glyph on a path), on the same
  // level; characters past the end don't count. White space ending the path's text is set
  // after the path, along the line.
  struct TCase {
    const char* Content;
    size_t FromEnd;  // the last drawn glyph, counted from the end of the placed characters
    float Space;     // advance of the white space after it
  } cases[] = {
      {"abcdefgh", 1, 0},
      {"ab ", 2, Advance(' ')},
  };
  for (const TCase& c : cases) {
    auto doc = Load(std::string(R"(<defs><path id="p" d="M0,50 L20,70"/></defs><text id="t"><textPath id="tp" xlink:href="#p" xml:space="preserve">)") +
                    c.Content + R"(</textPath><tspan id="s">z</tspan></text>)");
    const auto& placed = Text(*doc, "tp")->GetPlacedChars();
    ASSERT_GE(placed.size(), c.FromEnd) << c.Content;
    ASSERT_LT(placed.size(), 8u) << c.Content;
    const TSVGPlacedChar& last = placed[placed.size() - c.FromEnd];
    const TPointF next = Text(*doc, "s")->GetPlacedChars().at(0).Matrix.Transform(TPointF(0, 0));
    EXPECT_NEAR(next.X, MiddleOf(last).X + last.Advance + c.Space, 0.01) << c.Content;
    EXPECT_NEAR(next.Y, MiddleOf(last).Y, 0.01) << c.Content;
  }
}

TEST(SVGTextPath, DegenerateSizesDrawOnlyFiniteGeometry) {
  const char* cases[] = {
      R"(<defs><path id="p" d="M0,0 L1e-30,1e-30"/></defs><text id="t" font-size="1e-44"><textPath xlink:href="#p">ab</textPath></text>)",
      R"(<defs><path id="p" d="M0,0 L200,0"/></defs><text id="t" font-size="1e-44"><textPath xlink:href="#p">a b</textPath></text>)",
      R"(<defs><path id="p" d="M0,0 C1e-20,0 1e-20,1e-20 0,1e-20"/></defs><text id="t"><textPath xlink:href="#p">ab</textPath></text>)",
  };
  for (const char* c : cases) {
    auto doc = Load(c);
    TSVGCustomText* t = Text(*doc, "t");
    std::vector<TSVGCustomText*> stack{t};
    while (!stack.empty()) {
      TSVGCustomText* e = stack.back();
      stack.pop_back();
      for (const TPathPoint& p : e->GetShapeCache()->Points())
        EXPECT_TRUE(std::isfinite(p.Point.X) && std::isfinite(p.Point.Y)) << c;
      for (int i = 0; i < e->GetCount(); ++i)
        if (auto* k = dynamic_cast<TSVGCustomText*>(e->GetItem(i))) stack.push_back(k);
    }
  }
}

TEST(SVGTextPath, ThePathsOwnTransformMovesTheText) {
  auto doc = Load(R"svg(<defs><g transform="translate(0,100)"><path id="p" d="M0,50 L200,50" transform="translate(10,0)"/></g></defs>
      <text><textPath id="tp" xlink:href="#p">a</textPath></text>)svg");
  const auto& placed = Text(*doc, "tp")->GetPlacedChars();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_NEAR(MiddleOf(placed[0]).X, 10 + Advance('a') / 2, 0.01);
  EXPECT_NEAR(MiddleOf(placed[0]).Y, 50, 0.01);
}

TEST(SVGTextPath, BadReferencesDrawNothingOfThatPart) {
  const char* cases[] = {
      R"(<text id="t" x="10" y="50">ok<textPath id="tp" xlink:href="#missing">lost</textPath></text>)",
      R"(<rect id="r" width="100" height="100"/><text id="t" x="10" y="50">ok<textPath xlink:href="#r">lost</textPath></text>)",
      R"(<text id="t" x="10" y="50">ok<textPath id="tp" xlink:href="#tp">lost</textPath></text>)",
      R"(<text id="t" x="10" y="50">ok<textPath xlink:href="#t">lost</textPath></text>)",
      // Without '#' the link is a relative IRI of another file, not an element here.
      R"(<path id="p" d="M0,50 L200,50"/><text id="t" x="10" y="50">ok<textPath xlink:href="p">lost</textPath></text>)",
      R"(<text id="t" x="10" y="50">ok<tref xlink:href="#missing"/></text>)",
      R"(<text id="t" x="10" y="50">ok<tref xlink:href="#t"/></text>)",
      R"(<text id="t" x="10" y="50">ok<tspan id="s"><tref xlink:href="#s"/></tspan></text>)",
      R"(<text id="t" x="10" y="50">ok<tref id="self" xlink:href="#self"/></text>)",
  };
  for (const char* c : cases) {
    auto doc = Load(c);
    EXPECT_EQ(DrawnCount(Text(*doc, "t")), 2u) << c;
    // A change of the text reaches it once and ends (one naming itself or its ancestors heard
    // its own changes without end).
    if (auto* ref = dynamic_cast<TSVGTextRef*>(doc->FindElement("self"))) {
      ref->SetReference("other");
      ref->SetReference("self");
    }
    Text(*doc, "t")->SetText("ok");
    doc->SetOptions(doc->GetOptions() + soSVGRules);
    EXPECT_EQ(DrawnCount(Text(*doc, "t")), 2u) << c;
  }
}

TEST(SVGTextRef, DrawsItsTargetsTextInItsOwnStyle) {
  auto doc = Load(R"(<defs><text id="src" fill="blue">abc<tspan fill="green">de</tspan></text></defs>
      <text x="10" y="50" fill="black">x<tref id="r" fill="#ff0000" xlink:href="#src">own</tref></text>)");
  TSVGCustomText* r = Text(*doc, "r");
  EXPECT_EQ(r->GetText(), "abcde");
  const auto& placed = r->GetPlacedChars();
  ASSERT_EQ(placed.size(), 5u);
  EXPECT_NEAR(placed[0].Matrix.Transform(TPointF(0, 0)).X, 10 + Advance('x'), 0.01);
  TRecordingCanvas canvas;
  doc->Draw(&canvas, TRectF(0, 0, 200, 200));
  int red = 0;
  for (const TCanvasRecord& rec : canvas.Records())
    if (rec.Kind == crkFillPath && rec.Fill.GetColor() == 0xFFFF0000u) ++red;
  EXPECT_EQ(red, 1);
  // A later change of the target reaches the reference.
  dynamic_cast<TSVGCustomText*>(doc->FindElement("src"))->SetText("f");
  r->UpdateLayout();
  EXPECT_EQ(r->GetPlacedChars().size(), 3u);
}

TEST(SVGTextRef, TakesTheCharacterDataOfAnyReferencedElement) {
  // All the character data inside the referenced element, whatever element it is; an element of
  // the SVG namespace that SVG does not define gives none, one of another namespace is foreign
  // content whose text counts. A reference inside the target adds its own content only.
  struct Case {
    const char* Target;
    const char* Text;
  } cases[] = {
      {R"(<rect id="src">Rect</rect>)", "Rect"},
      {R"(<text id="src">F<tspan fill="red">la</tspan><tspan dx="5">t<tspan>ten</tspan></tspan></text>)", "Flatten"},
      {R"(<foreignObject><svg><text id="src">Inside</text></svg></foreignObject>)", "Inside"},
      {R"(<foo xmlns="http://example.org/foo"><bar id="src">Foreign</bar></foo>)", "Foreign"},
      {R"(<not-an-element id="src">Unknown</not-an-element>)", ""},
      {R"(<text id="other">far</text><text id="src">a<tref xlink:href="#other">b</tref></text>)", "ab"},
  };
  for (const Case& c : cases) {
    auto doc = Load(std::string("<defs>") + c.Target + R"(</defs><text x="10" y="50"><tref id="r" xlink:href="#src"/></text>)");
    TSVGCustomText* r = Text(*doc, "r");
    EXPECT_EQ(r->GetText(), c.Text) << c.Target;
    EXPECT_EQ(r->GetPlacedChars().size(), std::string(c.Text).size()) << c.Target;
    // The binary form keeps what was read.
    TMemoryStream stream;
    doc->SaveToBinaryStream(stream);
    stream.SetPosition(0);
    TSVGDocument binary;
    binary.LoadFromBinaryStream(stream);
    EXPECT_EQ(Text(binary, "r")->GetText(), c.Text) << c.Target;
  }
}

TEST(SVGTextPath, EditsOfThePathMoveTheText) {
  auto doc = Load(R"(<defs><path id="p" d="M0,50 L200,50"/></defs><text><textPath id="tp" xlink:href="#p">a</textPath></text>)");
  TSVGCustomText* tp = Text(*doc, "tp");
  dynamic_cast<TSVGPath*>(doc->FindElement("p"))->SetDataText("M0,80 L200,80");
  tp->UpdateLayout();
  EXPECT_NEAR(MiddleOf(tp->GetPlacedChars().at(0)).Y, 80, 0.01);
  // A removed path leaves nothing to follow.
  delete doc->FindElement("p");
  tp->UpdateLayout();
  EXPECT_TRUE(tp->GetPlacedChars().empty());
}

TEST(SVGTextWriting, TextElementsWriteBackWhatTheyRead) {
  const std::string body =
      R"(<defs><path id="p" d="M0,50 L200,50"/><text id="src">abc</text></defs>)"
      R"(<text id="t" x="10 20" y="50" dx="1" rotate="5 10">a<tspan id="s" dy="2" textLength="5%" lengthAdjust="spacingAndGlyphs">b</tspan>c)"
      R"(<textPath id="tp" xlink:href="#p" startOffset="5%" method="stretch" spacing="auto">d</textPath>)"
      R"(<textPath id="ext" xlink:href="paths.svg#p">e</textPath>)"
      R"(<tref id="r" xlink:href="#src"/></text>)";
  auto doc = Load(body);
  const std::string saved = doc->SaveToText();
  for (const char* piece : {R"(x="10 20")", R"(rotate="5 10")", R"(startOffset="5%")", R"(method="stretch")",
                            R"(spacing="auto")", R"(xlink:href="#p")", R"(xlink:href="#src")", R"(xlink:href="paths.svg#p")", R"(dy="2")",
                            R"(textLength="5%")", R"(lengthAdjust="spacingAndGlyphs")"})
    EXPECT_NE(saved.find(piece), std::string::npos) << piece << "\n" << saved;
  auto again = std::make_unique<TSVGDocument>();
  again->LoadFromText(saved);
  EXPECT_EQ(again->SaveToText(), saved);
  auto* tp = dynamic_cast<TSVGTextPath*>(again->FindElement("tp"));
  ASSERT_NE(tp, nullptr);
  EXPECT_EQ(tp->GetMethod(), tpmStretch);
  EXPECT_EQ(tp->GetSpacing(), tpsAuto);
  EXPECT_EQ(Text(*again, "t")->GetLineText(), "abcdeabc");
  // Drawing changes nothing that is written.
  TRecordingCanvas canvas;
  again->Draw(&canvas, TRectF(0, 0, 200, 200));
  EXPECT_EQ(again->SaveToText(), saved);
  // The binary form keeps the same.
  TMemoryStream stream;
  again->SaveToBinaryStream(stream);
  stream.SetPosition(0);
  TSVGDocument binary;
  binary.LoadFromBinaryStream(stream);
  EXPECT_EQ(binary.SaveToText(), saved);
}

TEST(SVGTextWriting, WritingDoesNotIndentInsideText) {
  // Indentation inside a text would read back as spaces between its spans.
  auto doc = Load("<g><text id=\"t\">\n  <tspan>a</tspan>\n  <tspan>b</tspan>\n</text></g>");
  const std::string saved = doc->SaveToText();
  auto again = std::make_unique<TSVGDocument>();
  again->LoadFromText(saved);
  EXPECT_EQ(again->SaveToText(), saved);
  EXPECT_EQ(Text(*again, "t")->GetLineText(), "a b");
}

TEST(SVGTextWriting, PreservedSpacesSurvive) {
  auto doc = Load(R"(<text id="t" x="10" y="50" xml:space="preserve"> a  b</text>)");
  const std::string saved = doc->SaveToText();
  EXPECT_NE(saved.find("xml:space=\"preserve\""), std::string::npos) << saved;
  auto again = std::make_unique<TSVGDocument>();
  again->LoadFromText(saved);
  EXPECT_EQ(Text(*again, "t")->GetPlacedChars().size(), 5u);
  TMemoryStream stream;
  again->SaveToBinaryStream(stream);
  stream.SetPosition(0);
  TSVGDocument binary;
  binary.LoadFromBinaryStream(stream);
  EXPECT_EQ(Text(binary, "t")->GetPlacedChars().size(), 5u);
}

}  // namespace
}  // namespace ov
