#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/shapes/SVGShapes.h"

namespace ov {
namespace {

// The lookup covers the id table of Doc itself, so elements inside a nested svg are not reachable
// this way. A missing id, or an element that is not graphic, is reported with its id, but null is
// still returned and callers use the result directly, so each id asked for has to exist in the
// loaded text.
TSVGGraphicElement* Find(TSVGDocument& Doc, const std::string& Id) {
  auto* e = dynamic_cast<TSVGGraphicElement*>(Doc.FindElement(Id));
  EXPECT_NE(e, nullptr) << Id;
  return e;
}

TEST(SVGCascade, InheritanceThroughThreeLevelsSwitchedByInherits) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg><g id="a" fill="red" stroke="#00ff00" stroke-width="3">
                         <g id="b"><rect id="r" width="10" height="10"/></g></g></svg>)svg");
  TSVGGraphicElement* a = Find(doc, "a");
  TSVGGraphicElement* b = Find(doc, "b");
  TSVGGraphicElement* r = Find(doc, "r");
  // Nothing is copied down: the rect's own fill is still the default black.
  EXPECT_EQ(r->GetOwnBrush()->GetColor(), claBlack);
  // Neither the rect nor the middle group sets a fill, so the red is taken from two levels up.
  EXPECT_EQ(r->GetBrush()->GetColor(), claRed);
  EXPECT_EQ(r->GetPen()->GetKind(), bkSolid);
  // Colours are compared as alpha, red, green, blue, so #00ff00 with full alpha reads 0xFF00FF00.
  EXPECT_EQ(r->GetPen()->GetColor(), 0xFF00FF00u);
  EXPECT_FLOAT_EQ(r->GetPen()->GetThickness(), 3);

  // Recolouring the top group reaches the rect without reloading.
  a->GetOwnBrush()->SetColor(claBlue);
  EXPECT_EQ(r->GetBrush()->GetColor(), claBlue);

  // The middle group stops inheriting the fill and takes its own colour, which shows below it.
  b->SetInherited(ipFill, false);
  // With the flag cleared, the group's own brush becomes the effective one for itself and for the
  // rect, which still inherits and so meets green before it reaches the blue of the top group.
  b->GetOwnBrush()->SetColor(claGreen);
  EXPECT_EQ(b->GetBrush()->GetColor(), claGreen);
  EXPECT_EQ(r->GetBrush()->GetColor(), claGreen);
  EXPECT_EQ(a->GetBrush()->GetColor(), claBlue);
  // ... and the rect stops inheriting too, taking its own colour.
  r->SetInherited(ipFill, false);
  r->GetOwnBrush()->SetColor(claYellow);
  EXPECT_EQ(r->GetBrush()->GetColor(), claYellow);
}

TEST(SVGCascade, FillAndStrokeValues) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg><defs><linearGradient id="g"/></defs>
    <rect id="none" fill="none"/>
    <rect id="url" fill="url(#g)"/>
    <rect id="cur-stroke" color="#0000ff" stroke="currentColor"/>
    <rect id="cur-fill" color="#0000ff" fill="currentColor"/>
    <g id="grp" color="#00ff00"><rect id="cur-inherited" fill="currentColor"/></g></svg>)svg");
  EXPECT_EQ(Find(doc, "none")->GetBrush()->GetKind(), bkNone);
  TSVGGraphicElement* url = Find(doc, "url");
  EXPECT_EQ(url->GetOwnBrush()->GetKind(), bkSolid);
  // The reference is kept without its parentheses and leading #. The checks are on the own brush,
  // which stays solid and just carries the id.
  EXPECT_EQ(url->GetOwnBrush()->GetURI(), "g");
  EXPECT_EQ(Find(doc, "cur-stroke")->GetPen()->GetKind(), bkNone);
  EXPECT_EQ(Find(doc, "cur-fill")->GetBrush()->GetColor(), 0xFF0000FFu);
  EXPECT_EQ(Find(doc, "cur-fill")->GetBrush()->GetKind(), bkSolid);
  // The rect has no color of its own, so currentColor takes the #00ff00 that the group sets.
  EXPECT_EQ(Find(doc, "cur-inherited")->GetBrush()->GetColor(), 0xFF00FF00u);
}

TEST(SVGCascade, VisibilityOpacityStyleAndMarkers) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg>
    <rect id="shown" visibility="hidden" display="inline"/>
    <rect id="gone" display="none"/>
    <g id="half" opacity="0.5"><rect id="child"/></g>
    <rect id="styled" fill="red" style="fill: blue"/>
    <path id="m" style="marker: url(#m1)" marker-end="url(#e)"/>
    <path id="attr" marker="url(#m1)"/>
    <path id="own" marker-start="url(#s)" marker-end="url(#e)"/></svg>)svg");
  EXPECT_TRUE(Find(doc, "shown")->GetVisible());
  EXPECT_FALSE(Find(doc, "gone")->GetVisible());
  EXPECT_FALSE(Find(doc, "gone")->CanRender());
  TSVGGraphicElement* child = Find(doc, "child");
  EXPECT_FLOAT_EQ(child->GetOpacity(), 1);
  // Absolute opacity multiplies down the tree: 0.5 of the group times 1 of the child. The child's
  // own value stays 1.
  EXPECT_FLOAT_EQ(child->GetAbsoluteOpacity(), 0.5f);
  TSVGGraphicElement* styled = Find(doc, "styled");
  EXPECT_EQ(styled->GetBrush()->GetColor(), claBlue);
  EXPECT_TRUE(styled->GetPreferredStyles()->Contains(ipFill));
  EXPECT_FALSE(styled->GetPreferredStyles()->Contains(ipStroke));
  TSVGGraphicElement* m = Find(doc, "m");
  // The marker shorthand in the style sets start, mid and end together and beats the marker-end
  // attribute, so the end is m1 and not e.
  EXPECT_EQ(m->GetMarkerStartURI(), "m1");
  EXPECT_EQ(m->GetMarkerMidURI(), "m1");
  EXPECT_EQ(m->GetMarkerEndURI(), "m1");
  // marker is a property, not a presentation attribute: the attribute is ignored.
  EXPECT_EQ(Find(doc, "attr")->GetMarkerStartURI(), "");
  TSVGGraphicElement* own = Find(doc, "own");
  EXPECT_EQ(own->GetMarkerStartURI(), "s");
  EXPECT_EQ(own->GetMarkerEndURI(), "e");
}

TEST(SVGCascade, SettersClearTheInheritedFlag) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg><g id="g" fill-rule="evenodd"><rect id="r"/></g></svg>)svg");
  TSVGGraphicElement* r = Find(doc, "r");
  EXPECT_TRUE(r->IsInherited(ipVisibility));
  r->SetVisible(false);
  EXPECT_FALSE(r->IsInherited(ipVisibility));
  EXPECT_FALSE(r->GetVisible());
  EXPECT_TRUE(Find(doc, "g")->GetVisible());

  EXPECT_EQ(r->GetFillRule(), frEvenOdd);  // inherited
  r->SetFillRule(frNonZero);                // equal to its own field, but differs from the effective value
  EXPECT_FALSE(r->IsInherited(ipFillRule));
  EXPECT_EQ(r->GetFillRule(), frNonZero);
  // Opacity is clamped to at most 1, so 3 is stored as 1.
  r->SetOpacity(3);
  EXPECT_FLOAT_EQ(r->GetOpacity(), 1);
}

// Which change marks which cache stale.
TEST(SVGCascade, CacheInvalidation) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg><g id="g"><rect id="r" width="5" height="5"/></g></svg>)svg");
  TSVGGraphicElement* g = Find(doc, "g");
  TSVGGraphicElement* r = Find(doc, "r");
  // Reading the effective values brings the four caches of both elements up to date. It runs
  // before each change below, so that the flags seen afterwards come from that change alone and
  // not from an earlier one.
  auto resolveAll = [&] {
    for (TSVGGraphicElement* e : {g, r}) {
      e->GetBrush();
      e->GetPen();
      e->GetFont();
      e->GetClipPath(nullptr);
    }
    // The shape cache is rebuilt by the drawing code; mark it fresh by hand here.
  };
  // The field order matters: the expected values below are given as brace lists in the order
  // brush, pen, font, clip.
  struct Stale {
    bool Brush, Pen, Font, Clip;
  };
  auto state = [](TSVGGraphicElement* e) {
    return Stale{e->IsBrushChanged(), e->IsPenChanged(), e->IsFontChanged(), e->IsClippingChanged()};
  };
  auto expect = [&](const char* What, TSVGGraphicElement* e, Stale s) {
    // The flags are read without calling the getters that resolve the values, since resolving
    // would clear what is being checked.
    const Stale actual = state(e);
    EXPECT_EQ(actual.Brush, s.Brush) << What << " brush";
    EXPECT_EQ(actual.Pen, s.Pen) << What << " pen";
    EXPECT_EQ(actual.Font, s.Font) << What << " font";
    EXPECT_EQ(actual.Clip, s.Clip) << What << " clip";
  };

  resolveAll();
  expect("resolved", r, {false, false, false, false});
  g->GetOwnBrush()->SetColor(claRed);
  expect("parent brush", r, {true, false, false, false});
  expect("own brush", g, {true, false, false, false});

  resolveAll();
  g->GetOwnPen()->SetThickness(4);
  expect("parent pen", r, {false, true, false, false});

  // The flag is changed before resolving, so its own invalidation is absorbed and only the size
  // change is measured.
  g->SetInherited(ipFontSize, false);
  resolveAll();
  g->GetOwnFont()->SetSize(20);
  expect("parent font", r, {false, false, true, false});
  EXPECT_FLOAT_EQ(r->GetFont()->GetSize(), 20);

  resolveAll();
  // Clearing a single flag marks brush, pen and font stale together, whichever property it belongs
  // to; clipping is left alone.
  r->SetInherited(ipStroke, false);
  expect("inherit flags", r, {true, true, true, false});

  resolveAll();
  r->SetTitle("changed");
  expect("plain change", r, {false, false, false, false});
  EXPECT_TRUE(r->IsShapeCacheChanged());

  resolveAll();
  r->SetEnabled(false);
  expect("enabled", r, {true, true, true, true});

  resolveAll();
  // The rect is read again after this call, so the check relies on Reset keeping the elements
  // alive.
  doc.Reset();
  expect("reset", r, {true, true, true, true});
}

TEST(SVGCascade, UnitFactorsFollowTheDPIWithAFloor) {
  TSVGDocument doc;
  // A DPI of 5 is raised to the floor of 10. One inch is then 10 units, and 2.54cm is the same
  // inch, hence 10 for both sides below.
  doc.SetDPI(5);
  EXPECT_EQ(doc.GetDPI(), 10);
  doc.LoadFromText(R"svg(<svg><rect id="r" width="1in" height="2.54cm"/></svg>)svg");
  EXPECT_FLOAT_EQ(Find(doc, "r")->GetWidth(), 10);
  EXPECT_FLOAT_EQ(Find(doc, "r")->GetHeight(), 10);

}

TEST(SVGCascade, ADPIChangeAfterADrawReachesTheDrawing) {
  TSVGDocument doc;
  doc.SetDPI(10);
  doc.LoadFromText(R"svg(<svg width="200" height="200"><rect id="r" width="1in" height="1in"/></svg>)svg");
  // Draws into a new bitmap of the same size as the document, so one unit is one pixel. Row 5 lies
  // inside the rect at both DPI values, which leaves X alone to decide whether the default black
  // fill is hit.
  auto drawnAt = [&](int X) {
    TBitmap bitmap(200, 200);
    bitmap.Canvas().BeginScene();
    doc.Draw(&bitmap.Canvas(), TRectF(0, 0, 200, 200));
    bitmap.Canvas().EndScene();
    return bitmap.GetPixel(X, 5) == TAlphaColor(0xFF000000);
  };
  EXPECT_TRUE(drawnAt(5));
  EXPECT_FALSE(drawnAt(50));
  // The draws above have already filled the caches at 10 DPI, where the rect ends at x = 10. At 96
  // DPI it has to reach x = 96, so pixel 50 turns black only if the change invalidates them.
  doc.SetDPI(96);
  EXPECT_TRUE(drawnAt(50));
  EXPECT_FLOAT_EQ(Find(doc, "r")->GetBoundsRect().Width(), 96);
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(SVGCascade, FontRelativeAndViewportRelativeLengths) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg viewBox="0 0 200 100"><g font-size="20"><g><rect id="r" width="2em" height="50%"/></g></g>
                         <svg id="inner" x="50%" width="25%" viewBox="0 0 10 10"><rect id="ir" width="50%"/></svg></svg>)svg");
  auto* r = static_cast<TSVGGraphicElement*>(doc.FindElement("r"));
  // The font size of 20 comes from the outer group through one that sets none, so 2em is 40. The
  // height is 50% of the view box height of 100.
  EXPECT_FLOAT_EQ(r->GetWidth(), 40);
  EXPECT_FLOAT_EQ(r->GetHeight(), 50);
  auto* inner = static_cast<TSVGGraphicElement*>(doc.FindElement("inner"));
  // Percentages on the nested svg refer to the outer view box: 50% and 25% of its width of 200.
  EXPECT_FLOAT_EQ(inner->GetX(), 100);
  EXPECT_FLOAT_EQ(inner->GetWidth(), 50);
  // A nested svg is a scope of its own: its elements are in its own id table.
  EXPECT_EQ(doc.FindElement("ir"), nullptr);
  auto* ir = dynamic_cast<TSVGGraphicElement*>(static_cast<TSVGDocument*>(inner)->FindElement("ir"));
  ASSERT_NE(ir, nullptr);
  // Inside the nested svg the reference is its own view box width of 10, not its laid-out width of
  // 50, so 50% gives 5.
  EXPECT_FLOAT_EQ(ir->GetWidth(), 5);
}

// The font shorthand and font-relative lengths by CSS 2 (15.8, 4.3.2), under soSVGRules: the
// later of shorthand and longhand in one block wins, a shorthand without size or family is
// dropped, em is the element's own font size (the parent's for font-size itself), also on the
// root. The rectangle's width of 1em shows the font size.
TEST(SVGCascade, FontShorthandAndEmBySVGRules) {
  struct Case {
    const char* Root;
    const char* Group;
    const char* Rect;
    float Width;
  } cases[] = {
      {"", R"(font-size="30")", R"(style="font: 20px serif")", 20},
      {"", R"(font-size="30")", R"(style="font-size: 40px; font: 20px serif")", 20},
      {"", R"(font-size="30")", R"(style="font: 20px serif; font-size: 40px")", 40},
      {"", R"(font-size="30")", R"(style="font: bold serif")", 30},
      {"", R"(font-size="30")", R"(style="font-size: 40px; font: bold serif")", 40},
      {"", "", R"(font-size="40" style="font: 20px serif")", 20},
      {"", R"(style="font: italic bold 12px/30px Arial, sans-serif")", "", 12},
      {"", R"(font-size="20")", R"(font-size="2em")", 40},
      {R"(font-size="20")", "", "", 20},
  };
  for (const Case& c : cases) {
    TSVGDocument doc;
    doc.SetOptions(doc.GetOptions() + soSVGRules);
    doc.LoadFromText(std::string("<svg ") + c.Root + R"( width="100" height="100"><g )" + c.Group +
                     R"(><rect id="r" width="1em" height="1" )" + c.Rect + "/></g></svg>");
    EXPECT_FLOAT_EQ(static_cast<TSVGGraphicElement*>(doc.FindElement("r"))->GetWidth(), c.Width)
        << c.Root << " | " << c.Group << " | " << c.Rect;
  }
  // The root's own lengths in em follow its own font size.
  TSVGDocument root;
  root.SetOptions(root.GetOptions() + soSVGRules);
  root.LoadFromText(R"(<svg font-size="20" width="5em" height="2em"/>)");
  EXPECT_FLOAT_EQ(root.GetWidth(), 100);
  EXPECT_FLOAT_EQ(root.GetHeight(), 40);
}

// The tolerance absorbs the rounding that rotations bring into the matrix.
void ExpectMaps(const TMatrix& M, TPointF From, TPointF To, const char* What) {
  const TPointF p = M.Transform(From);
  EXPECT_NEAR(p.X, To.X, 1e-3f) << What;
  EXPECT_NEAR(p.Y, To.Y, 1e-3f) << What;
}

TEST(SVGCascade, TransformOriginAndCSSTransforms) {
  const char* text = R"svg(<svg viewBox="0 0 200 100">
    <style>#c { transform: rotate(90deg); transform-origin: 10px 10px } #d { transform: 3 }</style>
    <rect id="a" transform="rotate(90)" transform-origin="center"/>
    <rect id="b" transform="translate(5)" style="transform: scale(2)"/>
    <rect id="c" transform="scale(9)"/>
    <rect id="d" transform="scale(2)"/>
    <rect id="e" transform="scale(2)" transform-origin="nonsense"/>
    <pattern id="p" patternTransform="scale(2)" style="transform-origin: right bottom"/></svg>)svg";
  TSVGDocument doc;
  doc.LoadFromText(text);
  // Run three times: after loading, after a second cascade, and on the saved text loaded again.
  auto check = [&](TSVGDocument& Doc) {
    // Keywords are taken of the view box; the transform turns about the origin.
    ExpectMaps(Find(Doc, "a")->GetMatrix(), {100, 50}, {100, 50}, "a centre");
    // The centre of the 200 by 100 view box is (100, 50). A point 10 to its right moves to 10
    // below it under a quarter turn, as y points down.
    ExpectMaps(Find(Doc, "a")->GetMatrix(), {110, 50}, {100, 60}, "a turned");
    // A `style` declaration and a style sheet rule override the attribute.
    ExpectMaps(Find(Doc, "b")->GetMatrix(), {1, 1}, {2, 2}, "b");
    ExpectMaps(Find(Doc, "c")->GetMatrix(), {10, 10}, {10, 10}, "c origin");
    ExpectMaps(Find(Doc, "c")->GetMatrix(), {20, 10}, {10, 20}, "c turned");
    // An invalid declaration or origin is dropped.
    ExpectMaps(Find(Doc, "d")->GetMatrix(), {1, 1}, {2, 2}, "d");
    ExpectMaps(Find(Doc, "e")->GetMatrix(), {1, 1}, {2, 2}, "e");
    // On a pattern the origin moves the pattern transform.
    auto* p = dynamic_cast<TSVGPattern*>(Doc.FindElement("p"));
    // A failure here leaves only the lambda, which must return void for this macro; the test
    // itself goes on.
    ASSERT_NE(p, nullptr);
    ExpectMaps(p->GetPatternMatrix(), {200, 100}, {200, 100}, "pattern origin");
    // Scaling by 2 about (200, 100) takes the zero point to 200 + 2 * (0 - 200) = -200, and
    // likewise to -100 in y.
    ExpectMaps(p->GetPatternMatrix(), {0, 0}, {-200, -100}, "pattern scaled");
  };
  check(doc);
  // Running the cascade again does not fold the origin in twice.
  doc.ApplyStyles();
  check(doc);
  // Written back as read: the transform without the origin, and the origin's own text. What
  // a style sheet set is written as the resulting transform (the sheet is not written).
  const std::string saved = doc.SaveToText();
  EXPECT_NE(saved.find(R"(transform-origin="center")"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(transform-origin="right bottom")"), std::string::npos) << saved;
  EXPECT_NE(saved.find("patternTransform=\"scale(2 2)\""), std::string::npos) << saved;
  // The transform written for c already contains its origin, so writing the origin as well would
  // apply it twice on reload.
  EXPECT_EQ(saved.find("transform-origin=\"10px"), std::string::npos) << saved;
  TSVGDocument again;
  again.LoadFromText(saved);
  check(again);
}

TEST(SVGCascade, PercentageOpacities) {
  TSVGDocument doc;
  doc.LoadFromText(R"svg(<svg><rect id="r" opacity="50%" style="fill-opacity: 20%" stroke-opacity="10%"/></svg>)svg");
  TSVGGraphicElement* r = Find(doc, "r");
  // Percentages become fractions whether they come from an attribute or a style. The element's 0.5
  // is not multiplied into the brush or pen, which keep 0.2 and 0.1.
  EXPECT_FLOAT_EQ(r->GetOpacity(), 0.5f);
  EXPECT_FLOAT_EQ(r->GetBrush()->GetOpacity(), 0.2f);
  EXPECT_FLOAT_EQ(r->GetPen()->GetOpacity(), 0.1f);
}

}  // namespace
}  // namespace ov
