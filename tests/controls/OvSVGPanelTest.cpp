/*
 * Checks a panel that turns the drawable elements of an SVG document into a tree of controls, and
 * the layout, path and text controls it makes. A rig wraps markup in an svg root, loads it into a
 * document component and attaches that to the panel; loading again while attached makes the panel
 * generate its controls anew. The tests find controls by SVG id and compare class, path, brush and
 * pen with values worked out from the markup. Scale is baked into the paths, so the panel's size
 * enters the expected numbers. A last test compares the panel's pixels with those of an image
 * control showing the same document.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "controls/OvSVGControls.h"
#include "controls/OvSVGImage.h"
#include "controls/OvSVGPanel.h"
#include "svg/text/SVGText.h"
#include "platform/core/Streaming.h"
#include "platform/core/Streams.h"

using namespace ov;
using namespace ov::controlstest;

namespace {

// The form is declared first because the document and the panel are created with it as their
// owner; both pointers are valid only while it lives.
struct TPanelRig {
  std::unique_ptr<TForm> Form = MakeForm(400, 300);
  TOvFmxSVGDocument* Doc = Make<TOvFmxSVGDocument>(Form.get(), nullptr);
  TOvSVGPanel* Panel = Make<TOvSVGPanel>(Form.get(), Form.get());

  // The default panel size equals the default root size, so one SVG unit is one panel unit unless
  // a test passes other sizes.
  explicit TPanelRig(const std::string& Body, float W = 100, float H = 50, const std::string& Size = "") {
    Panel->SetBounds(0, 0, W, H);
    Load(Body, Size);
    Panel->SetSVGDocument(Doc);
  }
  // Size holds whole attributes for the root element, not a number. The panel stays attached, so a
  // second call tests regeneration.
  void Load(const std::string& Body, const std::string& Size = "") {
    TStringList lines;
    lines.SetText(R"~(<svg xmlns="http://www.w3.org/2000/svg" )~" +
                  (Size.empty() ? std::string(R"~(width="100" height="50")~") : Size) + ">" + Body + "</svg>");
    Doc->SetLines(lines);
  }
  // Null means either that no control has the id or that the first one found is of another class.
  // Tests for absence therefore use the default TControl, which excludes the second meaning.
  template <class T = TControl>
  T* Find(const std::string& Id) {
    return dynamic_cast<T*>(Panel->FindControl(Id));
  }
  // Counts every control with the id at any depth, where FindControl gives just one.
  int Count(const std::string& Id) {
    int n = 0;
    // The lambda calls itself and so needs a named std::function, captured by reference.
    std::function<void(TFmxObject*)> walk = [&](TFmxObject* o) {
      for (TFmxObject* c : o->Children()) {
        // Asking first avoids reading a property the child may not have. Children without it are
        // still searched, since generated controls may lie below them.
        if (IsPublishedProp(c, "SVGID") && GetStrProp(c, "SVGID") == Id) ++n;
        walk(c);
      }
    };
    walk(Panel);
    return n;
  }
};

}  // namespace

TEST(SVGPanel, EveryDrawableElementGetsItsControlClass) {
  TPanelRig rig(R"~(<g id="g"><rect id="r" width="10" height="10"/><circle id="c" cx="5" cy="5" r="5"/>)~"
                R"~(<text id="t" x="1" y="20">Hi<tspan id="ts">!</tspan></text></g>)~"
                R"~(<defs><linearGradient id="lg"/><rect id="inDefs" width="3" height="3"/></defs>)~");
  EXPECT_NE(rig.Find<TOvSVGLayout>(""), nullptr) << "the root's layout";
  EXPECT_NE(rig.Find<TOvSVGLayout>("g"), nullptr);
  EXPECT_NE(rig.Find<TOvSVGPath>("r"), nullptr);
  EXPECT_NE(rig.Find<TOvSVGPath>("c"), nullptr);
  auto* text = rig.Find<TOvSVGText>("t");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetSVGText()->GetCount(), 1) << "the copy keeps its span";
  EXPECT_EQ(rig.Find("ts"), nullptr) << "spans are painted by the text control";
  EXPECT_EQ(rig.Find("lg"), nullptr);
  EXPECT_EQ(rig.Find("inDefs"), nullptr) << "nothing below defs";
  // The tag leads to the element in the document, while GetSVGText gives the control's own copy.
  EXPECT_EQ(text->GetTagObject(), rig.Doc->GetSVG()->FindElement("t"));
}

TEST(SVGPanel, ShapesAreBakedIntoTheParentsUnits) {
  // The panel is twice the drawing: everything scales by 2.
  TPanelRig rig(R"~(<rect id="r" x="10" y="5" width="20" height="10" fill="#ff0000"/>)~", 200, 100);
  auto* r = rig.Find<TOvSVGPath>("r");
  ASSERT_NE(r, nullptr);
  // The rectangle 10..30, 5..15 is doubled to 20..60, 10..30. The offset lies in the path data, so
  // the control itself stays at (0, 0).
  EXPECT_EQ(r->GetData().GetBounds(), TRectF(20, 10, 60, 30));
  EXPECT_EQ(r->GetPosition().GetPoint(), TPointF(0, 0));
  // The path ends at 60 and a pen of width 1 scaled by 2 is added, even though nothing is stroked.
  EXPECT_FLOAT_EQ(r->GetWidth(), 60 + 2) << "past the far corner by the (scaled) pen width";
  EXPECT_EQ(r->GetFill().GetColor(), 0xFFFF0000u);
  EXPECT_EQ(r->GetStroke().GetKind(), bkNone);
  // And it paints where the drawing has it.
  const TBitmap& shot = rig.Form->PaintBuffer();
  // The first point lies inside the scaled rectangle, the second to the right of its edge at 60.
  EXPECT_EQ(shot.GetPixel(40, 20), 0xFFFF0000u);
  EXPECT_EQ(shot.GetPixel(70, 20), 0xFFFFFFFFu);
  // Hit testing follows the path, not the control's rectangle.
  EXPECT_TRUE(r->PointInObjectLocal(40, 20));
  // This point is within the control, which starts at (0, 0), but left of and above the path.
  EXPECT_FALSE(r->PointInObjectLocal(10, 5));
}

// Pen widths scale with the panel but do not fall below 0.1: 0.05 is raised to 0.1, and 2 becomes
// 4 on a panel of double size. A non-scaling stroke keeps its 2 there.
TEST(SVGPanel, StrokeWidthFloorAndNonScalingStroke) {
  struct {
    const char* Attrs;
    float Panel, Want;
  } cases[] = {
      {R"~(stroke="#000" stroke-width="0.05")~", 100, 0.1f},
      {R"~(stroke="#000" stroke-width="2")~", 200, 4},
      {R"~(stroke="#000" stroke-width="2" vector-effect="non-scaling-stroke")~", 200, 2},
      {R"~(stroke="none")~", 100, 1},  // no stroke: the pen's own width
  };
  for (const auto& c : cases) {
    // Half the width as height keeps the 2:1 shape of the drawing, so the scale is the same both
    // ways.
    TPanelRig rig(std::string(R"~(<rect id="r" width="20" height="10" )~") + c.Attrs + "/>", c.Panel, c.Panel / 2);
    auto* r = rig.Find<TOvSVGPath>("r");
    ASSERT_NE(r, nullptr) << c.Attrs;
    EXPECT_FLOAT_EQ(r->GetStrokeThickness(), c.Want) << c.Attrs;
  }
}

TEST(SVGPanel, MidMarkersNeedThreePoints) {
  // The marker's content has an id, so each placed marker adds one control called dot, and
  // counting them counts the placements.
  const std::string marker = R"~(<defs><marker id="m" markerWidth="4" markerHeight="4" refX="2" refY="2">)~"
                             R"~(<circle id="dot" cx="2" cy="2" r="2" fill="#00f"/></marker></defs>)~";
  // The raw strings need the ~ delimiter because url(#m) is followed by a quote, which would end a
  // plain raw string. Mid markers stand on inner points: two points have none, three have one, and
  // the four-point path has two.
  struct {
    const char* Shape;
    int Dots;
  } cases[] = {
      {R"~(<polyline points="10,10 50,10" marker-mid="url(#m)"/>)~", 0},
      {R"~(<polyline points="10,10 50,10 50,40" marker-mid="url(#m)"/>)~", 1},
      {R"~(<polyline points="10,10 50,10 50,40" marker-start="url(#m)" marker-end="url(#m)"/>)~", 2},
      {R"~(<path d="M10 10 L50 10 L50 40 L80 40" marker-mid="url(#m)"/>)~", 2},
      {R"~(<line x1="10" y1="10" x2="50" y2="10" marker-start="url(#m)" marker-end="url(#m)"/>)~", 2},
      {R"~(<polyline points="10,10 50,10" marker-mid="url(#g)"/><g id="g"/>)~", 0},  // not a marker
  };
  for (const auto& c : cases) {
    TPanelRig rig(marker + c.Shape);
    EXPECT_EQ(rig.Count("dot"), c.Dots) << c.Shape;
  }
}

TEST(SVGPanel, EndMarkerOnAZeroLengthSegmentStandsAtAngleZero) {
  // The last segment runs from (30, 10) to itself, so it has no direction from which orient="auto"
  // could take an angle.
  TPanelRig rig(R"~(<defs><marker id="m" orient="auto" markerWidth="4" markerHeight="4">)~"
                R"~(<rect id="tick" width="4" height="1"/></marker></defs>)~"
                R"~(<polyline points="10,10 30,10 30,10" marker-end="url(#m)" stroke="#000"/>)~");
  auto* tick = rig.Find<TOvSVGPath>("tick");
  ASSERT_NE(tick, nullptr);
  // Unturned: the tick stays wider than high.
  const TRectF b = tick->GetData().GetBounds();
  // The tick is 4 x 1; a quarter turn would make it higher than wide.
  EXPECT_GT(b.Width(), b.Height());
  EXPECT_NEAR(b.Left, 30, 0.01);
}

TEST(SVGPanel, RegenerationKeepsTheApplicationsControls) {
  TPanelRig rig(R"~(<rect id="r" width="10" height="10"/>)~");
  // A child of the panel that the panel did not generate, so clearing must tell it from the
  // generated ones.
  auto* mine = Make<TRectangle>(rig.Form.get(), rig.Panel);
  mine->SetName("Mine");
  ASSERT_NE(rig.Find("r"), nullptr);
  rig.Load(R"~(<circle id="c" cx="5" cy="5" r="5"/>)~");
  EXPECT_EQ(rig.Find("r"), nullptr);
  EXPECT_NE(rig.Find("c"), nullptr);
  EXPECT_EQ(mine->GetParent(), rig.Panel);
  // An empty document, a zero-size panel and an unknown root all leave only the application's.
  auto onlyMine = [&] { return rig.Panel->GetChildrenCount() == 1 && rig.Panel->GetChild(0) == mine; };
  rig.Load("");
  EXPECT_TRUE(onlyMine());
  rig.Load(R"~(<circle id="c" cx="5" cy="5" r="5"/>)~");
  rig.Panel->SetSize(0, 40);
  EXPECT_TRUE(onlyMine());
  // Restoring the size is enough to generate again; the document was not reloaded.
  rig.Panel->SetSize(100, 50);
  EXPECT_NE(rig.Find("c"), nullptr);
  rig.Panel->SetSVGRootID("nothing");
  EXPECT_TRUE(onlyMine());
  // The document still holds c, so a valid root id brings its control back.
  rig.Panel->SetSVGRootID("c");
  EXPECT_NE(rig.Find("c"), nullptr);
  rig.Panel->SetSVGDocument(nullptr);
  EXPECT_TRUE(onlyMine());
}

TEST(SVGPanel, ScaleOriginalIsClamped) {
  // No document is attached: the setter clamps to 0.01..100 by itself.
  auto panel = MakeComponent<TOvSVGPanel>();
  panel->SetScaleOriginal(-1);
  EXPECT_FLOAT_EQ(panel->GetScaleOriginal(), 0.01f);
  panel->SetScaleOriginal(250);
  EXPECT_FLOAT_EQ(panel->GetScaleOriginal(), 100);
}

TEST(SVGPanel, FindControlAnswersAMatchBeforeItsDescendants) {
  TPanelRig rig(R"~(<g id="same"><rect id="same" width="5" height="5"/></g><rect id="same" width="9" height="9"/>)~");
  // Unique ids are not enforced by the options in use when loading from text? Make sure of the
  // tree either way: the group's control is the answer.
  TControl* found = rig.Panel->FindControl("same");
  ASSERT_NE(found, nullptr);
  // The class shows which match was returned, as a group becomes a layout and a rectangle a path.
  EXPECT_NE(dynamic_cast<TOvSVGLayout*>(found), nullptr);
  EXPECT_EQ(rig.Panel->FindControl("nowhere"), nullptr);
}

TEST(SVGPanel, UseMakesALayoutHoldingTheReferencedContent) {
  TPanelRig rig(R"~(<defs><rect id="proto" width="10" height="10" fill="#0f0"/></defs>)~"
                R"~(<use id="u" href="#proto" x="30" y="20"/><use id="broken" href="#missing"/>)~");
  auto* u = rig.Find<TOvSVGLayout>("u");
  ASSERT_NE(u, nullptr);
  ASSERT_EQ(u->GetChildrenCount(), 1);
  auto* copy = dynamic_cast<TOvSVGPath*>(u->GetChild(0));
  ASSERT_NE(copy, nullptr);
  // The use element's x and y are baked into the child's path: 0..10 moves by (30, 20) to 30..40,
  // 20..30.
  EXPECT_EQ(copy->GetData().GetBounds(), TRectF(30, 20, 40, 30));
  EXPECT_EQ(rig.Doc->GetSVG()->FindElement("proto")->GetParent()->GetSVGType(), etDefs) << "the parent is restored";
  // What the content inherits comes from the use.
  rig.Load(R"~(<defs><rect id="plain" width="10" height="10"/></defs><use id="red" href="#plain" fill="#ff0000"/>)~"
           R"~(<use id="broken" href="#missing"/>)~");
  auto* red = rig.Find<TOvSVGLayout>("red");
  ASSERT_NE(red, nullptr);
  ASSERT_EQ(red->GetChildrenCount(), 1);
  EXPECT_EQ(dynamic_cast<TOvSVGPath*>(red->GetChild(0))->GetFill().GetColor(), 0xFFFF0000u);
  auto* broken = rig.Find<TOvSVGLayout>("broken");
  ASSERT_NE(broken, nullptr);
  // A reference that leads nowhere still gets its layout, left empty, and does not stop the
  // conversion of the rest.
  EXPECT_EQ(broken->GetChildrenCount(), 0);
}

TEST(SVGPanel, SwitchConvertsOnlyItsFirstAcceptedChild) {
  TPanelRig rig(R"~(<switch id="s"><rect id="no" requiredExtensions="http://example.org/none" width="5" height="5"/>)~"
                R"~(<rect id="yes" width="5" height="5"/><rect id="later" width="5" height="5"/></switch>)~");
  // The first child asks for an unknown extension and is refused. The second is accepted, which
  // ends the search, so the third is left out although it has no conditions.
  EXPECT_EQ(rig.Find("no"), nullptr);
  EXPECT_NE(rig.Find("yes"), nullptr);
  EXPECT_EQ(rig.Find("later"), nullptr);
}

TEST(SVGPanel, TextGrowthStopsForAMirroringTransform) {
  TPanelRig rig(R"~(<text id="t" x="10" y="30" transform="scale(-1 1)">mirrored</text>)~");
  auto* t = rig.Find<TOvSVGText>("t");
  ASSERT_NE(t, nullptr);
  // With x negated the text runs left from -10, so widening the control to the right does not
  // bring it closer. The exact width is left open; it has to be positive and bounded.
  EXPECT_GT(t->GetWidth(), 0);
  EXPECT_LT(t->GetWidth(), 1e8f);
  EXPECT_TRUE(std::isfinite(t->GetWidth()));
}

TEST(SVGPanel, OnGenerateControlHearsEveryControl) {
  std::vector<std::string> seen;
  // The rig starts with an empty body, so the handler is in place before the content it should
  // hear about is loaded.
  TPanelRig rig("");
  rig.Panel->OnGenerateControl = [&](TObject* S, TSVGElement* E, TControl*) {
    EXPECT_EQ(S, rig.Panel);
    seen.push_back(E->GetID());
  };
  rig.Load(R"~(<g id="g"><rect id="r" width="5" height="5"/></g>)~");
  // Parents are reported before their children, starting with the root, which has no id.
  EXPECT_EQ(seen, (std::vector<std::string>{"", "g", "r"}));
}

TEST(SVGPanel, GeneratedControlsStreamTheirIdMatrixAndPath) {
  RegisterControlClasses();
  auto path = MakeComponent<TOvSVGPath>();
  path->SetSVGID("p1");
  path->SetSVGMatrix(TMatrix::CreateTranslation(5, 7));
  path->GetData().SetData("M0 0 L10 0 L10 10 Z");
  path->SetWrapMode(pwOriginal);
  // Setting the SVG matrix has to reach the local matrix, where m31 and m32 hold the translation
  // (5, 7).
  EXPECT_FLOAT_EQ(path->GetLocalMatrix().m31, 5);
  TStringStream s;
  WriteComponent(s, path.get());
  s.SetPosition(0);
  auto back = ReadComponentAs<TOvSVGPath>(s);
  EXPECT_EQ(back->GetSVGID(), "p1");
  EXPECT_FLOAT_EQ(back->GetSVGMatrix().m32, 7);
  // The stored matrix alone is not enough; reading must also bring the local matrix up to date.
  EXPECT_FLOAT_EQ(back->GetLocalMatrix().m32, 7);
  // Compared with what the first path returns rather than with the literal, so the way a path
  // words its data does not matter.
  EXPECT_EQ(back->GetData().GetData(), path->GetData().GetData());
  EXPECT_EQ(back->GetWrapMode(), pwOriginal);
  // A text control keeps its element.
  TPanelRig rig(R"~(<text id="t" x="5" y="20" font-size="12" fill="#00f">Hi<tspan fill="#f00">!</tspan></text>)~");
  auto* text = rig.Find<TOvSVGText>("t");
  ASSERT_NE(text, nullptr);
  TStringStream ts;
  WriteComponent(ts, text);
  ts.SetPosition(0);
  auto textBack = ReadComponentAs<TOvSVGText>(ts);
  ASSERT_EQ(textBack->GetSVGText()->GetCount(), 1);
  // Blue is the fill of the text itself; the red belongs to its span.
  EXPECT_EQ(textBack->GetSVGText()->GetBrush()->GetColor(), 0xFF0000FFu);
  EXPECT_EQ(textBack->GetSVGID(), "t");
  // The SVG defaults of shape controls.
  auto circle = MakeComponent<TOvSVGCircle>();
  EXPECT_EQ(circle->GetFill().GetColor(), 0xFF000000u);
  EXPECT_EQ(circle->GetStroke().GetKind(), bkNone);
}

TEST(SVGPanel, PathWrapModesPlaceTheData) {
  auto path = MakeComponent<TOvSVGPath>();
  path->SetSize(100, 100);
  path->GetData().SetData("M10 10 L30 10 L30 50 Z");  // 20 x 40
  struct {
    TPathWrapMode Mode;
    TRectF Want;
  } cases[] = {
      {pwOriginal, {10, 10, 30, 50}},
      {pwStretch, {0, 0, 100, 100}},
      {pwTile, {0, 0, 20, 40}},
      {pwFit, {40, 30, 60, 70}},  // smaller than the shape: keeps its size, centred
  };
  for (const auto& c : cases) {
    path->SetWrapMode(c.Mode);
    // Stretch fills the control, and tile moves the shape to the origin at its own size. Fit
    // leaves (100 - 20) / 2 = 40 at the sides and (100 - 40) / 2 = 30 above and below.
    EXPECT_EQ(path->GetCurrentPath().GetBounds(), c.Want) << int(c.Mode);
  }
  path->SetSize(10, 10);
  // The loop ended in pwFit, so going through pwStretch makes the next line a real change of mode.
  // Fitting 20 x 40 into 10 x 10 scales by 0.25 to 5 x 10, centred from 2.5 to 7.5.
  path->SetWrapMode(pwStretch);
  path->SetWrapMode(pwFit);
  EXPECT_EQ(path->GetCurrentPath().GetBounds(), TRectF(2.5f, 0, 7.5f, 10));
}

// The controls draw what the document draws: the panel's picture matches the image control's.
TEST(SVGPanel, ConvertedDrawingLooksLikeTheDocument) {
  std::ifstream in(std::string(OV_TEST_DATA_DIR) + "/../../tools/svgview/sample.svg");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened reads as empty text, and two blank halves would then match
  // without testing anything.
  ASSERT_FALSE(text.empty());
  auto form = MakeForm(640, 200);
  auto* doc = Make<TOvFmxSVGDocument>(form.get(), nullptr);
  TStringList lines;
  lines.SetText(text);
  doc->SetLines(lines);
  auto* panel = Make<TOvSVGPanel>(form.get(), form.get());
  panel->SetBounds(0, 0, 320, 200);
  panel->SetSVGDocument(doc);
  auto* image = Make<TOvSVGImage>(form.get(), form.get());
  image->SetBounds(320, 0, 320, 200);
  // Without a buffer the image paints vectors straight onto the form, as the panel's controls do,
  // so no bitmap scaling enters the comparison.
  image->SetBuffered(false);
  image->SetSVGDocument(doc);
  const TBitmap& shot = form->PaintBuffer();
  // Saves the picture for viewing when the environment variable names a file; the checks do not
  // depend on it.
  if (const char* dump = std::getenv("OV_DUMP_PANEL")) shot.SaveToFile(dump);
  int differing = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const TAlphaColor a = shot.GetPixel(x, y), b = shot.GetPixel(x + 320, y);
      int worst = 0;
      // Takes the largest difference among the three colour bytes and leaves alpha out.
      for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
      // Slight differences, as at smoothed edges, are let through; a pixel counts once however
      // many of its channels differ.
      if (worst > 48) ++differing;
    }
  }
  // The limit is 64000 / 50 = 1280 pixels.
  EXPECT_LT(differing, 320 * 200 / 50) << "more than 2 % of the pixels differ";
  auto* caption = dynamic_cast<TOvSVGText*>(panel->FindControl("caption"));
  ASSERT_NE(caption, nullptr);
}
