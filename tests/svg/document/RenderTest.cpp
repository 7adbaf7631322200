// The drawing pipeline, seen through what reaches the canvas (a recording canvas) or the pixels
// of a bitmap: transforms, strokes, opacity, visibility, partial drawing, hit-testing,
// viewports, use, markers and clip outlines.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGMarkers.h"
#include "tests/support/SVGTestHelpers.h"

namespace ov {
namespace {

std::unique_ptr<TSVGDocument> Load(const std::string& Attributes, const std::string& Body) {
  return testsupport::LoadSVG(Body, Attributes);
}

// A missing id or wrong type is reported as a test failure, but null is still returned, and
// callers that dereference it would then crash.
template <class T = TSVGGraphicElement>
T* Find(TSVGDocument& Doc, const std::string& Id) {
  auto* e = dynamic_cast<T*>(Doc.FindElement(Id));
  EXPECT_NE(e, nullptr) << Id;
  return e;
}

// Draws the document at its own size (identity view) and answers the records.
std::vector<TCanvasRecord> Record(TSVGDocument& Doc, TRecordingCanvas& Canvas) {
  // The caller owns the canvas, so it can inspect the matrix after the drawing or reuse the canvas
  // for hit-testing. The records are returned by value and stay valid independently of it.
  Canvas.BeginScene();
  Doc.Draw(TMatrix::Identity(), &Canvas, TRectF(0, 0, 100, 100));
  Canvas.EndScene();
  return Canvas.Records();
}

// Keeps the fills and strokes in drawing order and drops the other records. Counts and indexes in
// the tests therefore refer to painted paths alone; a shape with both a fill and a stroke
// contributes two entries.
std::vector<TCanvasRecord> Painted(const std::vector<TCanvasRecord>& Records) {
  std::vector<TCanvasRecord> out;
  for (const TCanvasRecord& r : Records)
    if (r.Kind == crkFillPath || r.Kind == crkDrawPath) out.push_back(r);
  return out;
}

// The fill colours of the filled paths, in drawing order, as "#RRGGBB" without alpha.
std::string FillColors(const std::vector<TCanvasRecord>& Records) {
  std::string out;
  char buf[16];
  for (const TCanvasRecord& r : Records)
    if (r.Kind == crkFillPath) {
      // The mask drops alpha, leaving six digits. With a separating space and the terminator that
      // is 8 characters at most, within the buffer of 16.
      std::snprintf(buf, sizeof buf, "%s%06X", out.empty() ? "" : " ", unsigned(r.Fill.GetColor() & 0xFFFFFF));
      out += buf;
    }
  return out;
}

// Renders into a w x h bitmap at the document's own scale.
TBitmap Pixels(TSVGDocument& Doc, int W = 100, int H = 100) {
  // The identity matrix makes one user unit one pixel, so the coordinates in the markup can be
  // read directly as pixel positions.
  TBitmap bmp(W, H);
  TCanvas& c = bmp.Canvas();
  c.BeginScene();
  Doc.Draw(TMatrix::Identity(), &c, TRectF(0, 0, float(W), float(H)));
  c.EndScene();
  return bmp;
}

// Asks for more than half opacity, so a faintly covered pixel on an antialiased edge does not
// count as painted.
bool Painted(const TBitmap& Bmp, int X, int Y) { return (Bmp.GetPixel(X, Y) >> 24) > 128; }

// ---------------------------------------------------------------------------------------------

TEST(RenderPipeline, OwnTransformAppliesBeforeTheParents) {
  // The point (1, 1) is first doubled to (2, 2) and then moved to (12, 2). The other order would
  // give (22, 2).
  auto doc = Load("", R"~(<g transform="translate(10,0)"><path d="M1 1 L3 1 L3 3 Z" transform="scale(2)"/></g>)~");
  TRecordingCanvas canvas;
  const auto fills = Painted(Record(*doc, canvas));
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].Points[0].Point, TPointF(12, 2));
  EXPECT_EQ(fills[0].Points[1].Point, TPointF(16, 2));
}

TEST(RenderPipeline, StrokeThicknessFollowsTheDrawingScale) {
  struct Case {
    const char* Transform;
    const char* Stroke;
    float Expected;
  } cases[] = {
      {"", R"~(stroke-width="0.01")~", 0.1f},  // the floor
      {"scale(3)", R"~(stroke-width="1")~", 3},
      {"scale(3)", R"~(stroke-width="1" vector-effect="non-scaling-stroke")~", 1},
      {"rotate(30) scale(3)", R"~(stroke-width="1")~", 3},  // turning does not change it
      // An uneven scale stretches the pen with the path: the width stays in user units and the
      // matrix goes to the canvas.
      {"scale(4,1)", R"~(stroke-width="1")~", 1},
  };
  for (const Case& c : cases) {
    auto doc = Load("", std::string(R"~(<path d="M0 0 L10 0" fill="none" stroke="black" transform=")~") + c.Transform +
                            "\" " + c.Stroke + "/>");
    TRecordingCanvas canvas;
    const auto painted = Painted(Record(*doc, canvas));
    ASSERT_EQ(painted.size(), 1u) << c.Transform;
    EXPECT_NEAR(painted[0].Stroke.GetThickness(), c.Expected, 1e-4) << c.Transform << " " << c.Stroke;
  }
}

TEST(RenderPipeline, SkewedStrokeIsDrawnInUserSpaceUnderTheMatrix) {
  // A skew bends the pen with the path: the path goes to the canvas untransformed, in user
  // units, with the drawing matrix on the canvas.
  auto doc = Load("", R"~(<g transform="translate(5,0)"><line x1="0" y1="0" x2="0" y2="10" fill="none" stroke="black"
      stroke-width="4" transform="skewX(45)"/></g>)~");
  TRecordingCanvas canvas;
  const auto painted = Painted(Record(*doc, canvas));
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].Kind, crkDrawPath);
  EXPECT_FLOAT_EQ(painted[0].Stroke.GetThickness(), 4);
  EXPECT_EQ(painted[0].Points[1].Point, TPointF(0, 10));
  // Applying the recorded matrix shows where the path ends up: the skew takes (0, 10) to (10, 10),
  // and the group's translation moves it to (15, 10).
  const TPointF end = TPointF(0, 10) * painted[0].Matrix;
  EXPECT_NEAR(end.X, 15, 1e-4);
  EXPECT_NEAR(end.Y, 10, 1e-4);
  // The matrix is put back for what follows.
  EXPECT_TRUE(canvas.GetMatrix() == TMatrix::Identity());
}

// The canvas takes dash lengths as multiples of the stroke thickness. Dividing by the stroke width
// of 2 turns 4 and 2 into 2 and 1, and the offset of 1 into 0.5. The scale of 3 affects only the
// thickness, 2 x 3 = 6; multiplying the dashes by it too would scale them twice.
TEST(RenderPipeline, DashEntriesAreScaledIntoThicknessUnits) {
  auto doc = Load("", R"~(<path d="M0 0 L10 0" fill="none" stroke="black" stroke-width="2"
      stroke-dasharray="4 2" stroke-dashoffset="1" transform="scale(3)"/>)~");
  TRecordingCanvas canvas;
  const auto painted = Painted(Record(*doc, canvas));
  ASSERT_EQ(painted.size(), 1u);
  const TStrokeBrush& s = painted[0].Stroke;
  EXPECT_FLOAT_EQ(s.GetThickness(), 6);
  EXPECT_EQ(s.GetDash(), sdCustom);
  ASSERT_EQ(s.GetDashArray().size(), 2u);
  EXPECT_FLOAT_EQ(s.GetDashArray()[0], 2);
  EXPECT_FLOAT_EQ(s.GetDashArray()[1], 1);
  EXPECT_FLOAT_EQ(s.GetDashOffset(), 0.5f);
}

// The two records carry different outlines of the same shape: the fill gets a closing segment,
// while the stroke must not, or a line would appear from (10, 10) back to the start. The fill
// comes first so that the stroke lies on top of it.
TEST(RenderPipeline, OpenPathIsFilledClosedAndStrokedOpen) {
  auto doc = Load("", R"~(<path d="M0 0 L10 0 L10 10" fill="red" stroke="blue"/>)~");
  TRecordingCanvas canvas;
  const auto painted = Painted(Record(*doc, canvas));
  ASSERT_EQ(painted.size(), 2u);
  EXPECT_EQ(painted[0].Kind, crkFillPath);
  EXPECT_EQ(painted[0].Points.back().Kind, ppClose);
  EXPECT_EQ(painted[1].Kind, crkDrawPath);
  EXPECT_EQ(painted[1].Points.back().Kind, ppLineTo);
}

// The group is not composited as a layer here: its 0.5 is multiplied into each paint, giving 0.5 x
// 0.5 = 0.25 for the fill and 0.5 x 0.2 = 0.1 for the stroke.
TEST(RenderPipeline, GroupOpacityMultipliesIntoTheLeaves) {
  auto doc = Load("", R"~(<g opacity="0.5"><path d="M0 0 L10 0 L10 10 Z" fill-opacity="0.5" stroke="black"
      stroke-opacity="0.2"/></g>)~");
  TRecordingCanvas canvas;
  const auto painted = Painted(Record(*doc, canvas));
  ASSERT_EQ(painted.size(), 2u);
  EXPECT_FLOAT_EQ(painted[0].Opacity, 0.25f);
  EXPECT_FLOAT_EQ(painted[1].Opacity, 0.1f);
}

// PaintPath is called directly, so the brushes have to be prepared on the canvas as they would be
// during a drawing. The canvas then turns the gradient down, and the shape must still be painted,
// with the colour of the first point.
TEST(RenderPipeline, GradientRefusedByTheCanvasFallsBackToItsFirstColour) {
  auto doc = Load("", R"~(<path id="p" d="M0 0 L10 0 L10 10 Z"/>)~");
  TRecordingCanvas canvas;
  canvas.SetRefuseGradients(true);
  canvas.BeginScene();
  TGradient g;
  g.Points().Add(0xFF123456, 0);
  g.Points().Add(0xFFFFFFFF, 1);
  canvas.GetFill().SetGradient(g);
  canvas.GetFill().SetKind(bkGradient);
  // With no stroke, the single record expected below can only be the fill.
  canvas.GetStroke().SetKind(bkNone);
  TSVGGraphicElement* p = Find(*doc, "p");
  p->PaintPath(*p->GetShape(), TMatrix::Identity(), TRectF(0, 0, 100, 100), &canvas);
  const auto painted = Painted(canvas.Records());
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].Fill.GetKind(), bkSolid);
  EXPECT_EQ(painted[0].Fill.GetColor(), 0xFF123456u);
}

// A hidden group stops the walk for everything below it, even a child that declares itself
// visible. The same point is searched twice to show that the find option lifts this rule for
// hit-testing.
TEST(RenderPipeline, HiddenGroupHidesItsWholeSubtreeButHiddenSearchFindsIt) {
  auto doc = Load("", R"~(<g visibility="hidden"><path id="p" d="M0 0 L50 0 L50 50 L0 50 Z" visibility="visible"/></g>)~");
  TRecordingCanvas canvas;
  EXPECT_TRUE(Painted(Record(*doc, canvas)).empty());
  EXPECT_EQ(doc->ElementAtPos(TMatrix::Identity(), &canvas, TPointF(10, 10), TRectF(0, 0, 100, 100), {}), nullptr);
  EXPECT_EQ(doc->ElementAtPos(TMatrix::Identity(), &canvas, TPointF(10, 10), TRectF(0, 0, 100, 100),
                              {foFindHiddenElements}),
            Find(*doc, "p"));
}

TEST(RenderPipeline, DisabledElementIsGreyAndNotFoundUnlessAsked) {
  auto doc = Load("", R"~(<path id="p" d="M0 0 L50 0 L50 50 L0 50 Z" fill="#FF0000"/>)~");
  TSVGGraphicElement* p = Find(*doc, "p");
  p->SetEnabled(false);
  TRecordingCanvas canvas;
  // The red fill is replaced by equal channels: 0.56 x 255 = 142.8, rounded to 143, which is 8F in
  // hexadecimal.
  EXPECT_EQ(FillColors(Record(*doc, canvas)), "8F8F8F");  // round(0.56 x 255)
  const TRectF r(0, 0, 100, 100);
  EXPECT_EQ(doc->ElementAtPos(TMatrix::Identity(), &canvas, TPointF(10, 10), r, {}), nullptr);
  EXPECT_EQ(doc->ElementAtPos(TMatrix::Identity(), &canvas, TPointF(10, 10), r, {foFindDisabled}), p);
}

TEST(RenderPipeline, EveryStateIsRestoredWhenDrawingRaises) {
  auto doc = Load(R"~(width="100" height="100")~", R"~(<svg x="10" y="10" width="20" height="20" overflow="hidden">
      <g transform="translate(5,5)"><path id="p" d="M0 0 L5 0 L5 5 Z"/></g></svg>)~");
  // The handler throws when the innermost path is reached. By then the nested viewport has set a
  // clip and the group has changed the matrix, so both have to be undone while the exception
  // passes through.
  doc->OnDrawing = [](TObject* Sender, TMatrix, TCanvas*, TRectF, bool&) {
    if (static_cast<TSVGElement*>(Sender)->GetID() == "p") throw EInvalidOperation("stop");
  };
  TRecordingCanvas canvas;
  canvas.BeginScene();
  // A starting matrix other than the identity shows that the caller's matrix is restored, rather
  // than the canvas merely being reset.
  canvas.SetMatrix(TMatrix::CreateScaling(2, 2));
  EXPECT_THROW(doc->Draw(&canvas, TRectF(0, 0, 100, 100)), EInvalidOperation);
  EXPECT_TRUE(canvas.GetMatrix().SameMatrix(TMatrix::CreateScaling(2, 2)));
  EXPECT_TRUE(canvas.GetClipRects().empty());
}

// Three squares, red, green and blue; which of them the partial drawings paint.
TEST(RenderPipeline, DrawBeforeAndAfterAnElement) {
  // The middle square sits inside a group, so the cut has to work inside a subtree too: drawing
  // before "b" still includes "a", and drawing after "b" goes on with "c" once the group is left.
  // The last argument decides whether the target itself is painted.
  auto doc = Load("", R"~(<path id="a" d="M0 0 H10 V10 Z" fill="#FF0000"/><g><path id="b" d="M0 0 H10 V10 Z"
      fill="#00FF00"/></g><path id="c" d="M0 0 H10 V10 Z" fill="#0000FF"/>)~");
  struct Case {
    bool Before;
    const char* Target;
    bool Include;
    const char* Expected;
  } cases[] = {
      {true, "c", false, "FF0000 00FF00"},       {true, "c", true, "FF0000 00FF00 0000FF"},
      {true, "b", false, "FF0000"},              {true, "a", false, ""},
      {false, "a", false, "00FF00 0000FF"},      {false, "a", true, "FF0000 00FF00 0000FF"},
      {false, "b", false, "0000FF"},             {false, "c", true, "0000FF"},
  };
  int drawn = 0;
  doc->OnDrawn = [&](TObject*, TMatrix, TCanvas*, TRectF) { ++drawn; };
  for (const Case& c : cases) {
    // A new canvas for each case keeps the recorded colours of one partial drawing out of the
    // next.
    TRecordingCanvas canvas;
    canvas.BeginScene();
    TSVGGraphicElement* target = Find(*doc, c.Target);
    if (c.Before)
      doc->DrawBeforeElement(target, TMatrix::Identity(), &canvas, TRectF(0, 0, 100, 100), c.Include);
    else
      doc->DrawAfterElement(target, TMatrix::Identity(), &canvas, TRectF(0, 0, 100, 100), c.Include);
    EXPECT_EQ(FillColors(canvas.Records()), c.Expected) << (c.Before ? "before " : "after ") << c.Target;
    // The document's own handlers are back and still called through the wrapper.
    EXPECT_TRUE(bool(doc->OnDrawn));
    EXPECT_FALSE(canvas.GetClipRects().size());
  }
  EXPECT_GT(drawn, 0);
}

// The ancestors contribute their transforms but not their other content: the red sibling must be
// absent. The view box doubles user units, so the group's offset of 10 becomes 20.
TEST(RenderPipeline, DrawElementDrawsOneElementInsideItsAncestors) {
  auto doc = Load(R"~(viewBox="0 0 50 50" width="100" height="100")~",
                  R"~(<path d="M0 0 H10 V10 Z" fill="#FF0000"/><g transform="translate(10,0)">
      <path id="p" d="M0 0 H10 V10 Z" fill="#00FF00"/></g>)~");
  TRecordingCanvas canvas;
  canvas.BeginScene();
  doc->DrawElement(Find(*doc, "p"), &canvas, TRectF(0, 0, 100, 100));
  const auto painted = Painted(canvas.Records());
  ASSERT_EQ(FillColors(painted), "00FF00");
  EXPECT_EQ(painted[0].Points[0].Point, TPointF(20, 0));  // view box x2, then the group
}

// ---------------------------------------------------------------------------------------------
// Hit-testing

TEST(RenderHitTest, TopmostGroupsAndThinStrokes) {
  // The squares overlap between 20 and 50, where the later one wins. The point (60, 10) lies
  // inside the group's bounding box but in neither square, so it finds nothing, and the bounding
  // box option does not change that because it is outside both squares' own boxes too. The thin
  // line reaches only 0.25 from y = 90, yet is found at a distance of 1 but not at 3.
  auto doc = Load("", R"~(<g id="g"><path id="a" d="M0 0 H50 V50 H0 Z"/><path id="b" d="M20 20 H70 V70 H20 Z"/></g>
      <path id="line" d="M0 90 H100" fill="none" stroke="black" stroke-width="0.5"/>)~");
  struct Case {
    TPointF Pt;
    TSVGFindOptions Options;
    const char* Expected;  // "" for nothing
  } cases[] = {
      {{30, 30}, {}, "b"},           {{10, 10}, {}, "a"},
      {{30, 30}, {foFindGroups}, "g"}, {{60, 10}, {}, ""},
      {{50, 91}, {}, "line"},        {{50, 89}, {}, "line"},  // 1 outside a 0.5-wide stroke
      {{50, 93}, {}, ""},            {{60, 10}, {foUseBoundingBox}, ""},
  };
  TRecordingCanvas canvas;
  for (const Case& c : cases) {
    TSVGGraphicElement* found = doc->ElementAtPos(TMatrix::Identity(), &canvas, c.Pt, TRectF(0, 0, 100, 100), c.Options);
    EXPECT_EQ(found ? found->GetID() : std::string(), c.Expected) << c.Pt.X << "," << c.Pt.Y;
  }
}

// The point lies in "a", so getting "b" back proves that the element left in the event's reference
// parameter becomes the answer.
TEST(RenderHitTest, ElementFoundEventMayReplaceTheAnswer) {
  auto doc = Load("", R"~(<path id="a" d="M0 0 H50 V50 H0 Z"/><path id="b" d="M60 0 H90 V50 H60 Z"/>)~");
  TSVGGraphicElement* b = Find(*doc, "b");
  doc->OnElementFound = [b](TObject*, TSVGGraphicElement*& Element) { Element = b; };
  TRecordingCanvas canvas;
  EXPECT_EQ(doc->ElementAtPos(TMatrix::Identity(), &canvas, TPointF(10, 10), TRectF(0, 0, 100, 100), {}), b);
}

// ---------------------------------------------------------------------------------------------
// Viewports and use

TEST(RenderViewports, NestedSvgClipsItsContentUnlessOverflowIsVisible) {
  // The viewport covers 10 to 30 and the path starts at its corner. The pixel at 15 is painted
  // either way, 5 lies before the path, and 50 is inside the path but outside the viewport, so it
  // tells the two overflow values apart.
  for (const char* overflow : {"hidden", "visible"}) {
    auto doc = Load(R"~(width="100" height="100")~", std::string(R"~(<svg x="10" y="10" width="20" height="20" overflow=")~") +
                                                       overflow + R"~("><path d="M0 0 H100 V100 H0 Z"/></svg>)~");
    const TBitmap bmp = Pixels(*doc);
    EXPECT_TRUE(Painted(bmp, 15, 15)) << overflow;
    EXPECT_FALSE(Painted(bmp, 5, 5)) << overflow;
    EXPECT_EQ(Painted(bmp, 50, 50), std::string(overflow) == "visible") << overflow;
  }
  // The viewport's transform moves its clip with its content.
  auto doc = Load(R"~(width="100" height="100")~", R"~(<svg width="20" height="20" transform="translate(50 50)">
      <path d="M0 0 H100 V100 H0 Z"/></svg>)~");
  // The translated viewport covers 50 to 70. A clip left behind at 0 to 20 would have removed the
  // pixel at 65, and a missing clip would have painted the one at 75.
  const TBitmap bmp = Pixels(*doc);
  EXPECT_TRUE(Painted(bmp, 65, 65));
  EXPECT_FALSE(Painted(bmp, 75, 75));
  EXPECT_FALSE(Painted(bmp, 15, 15));
}

// The 200 x 100 box fits into 100 x 100 at scale 0.5, leaving 50 of the height free, and centring
// puts 25 above it. With slice the scale is 1, and the 100 units of surplus width are split,
// giving -50. With none each axis gets its own scale, 1 and 2. An empty aspect value behaves like
// the centred fit.
TEST(RenderViewports, ViewBoxScalesItsContentWhateverItsSize) {
  struct Case {
    const char* ViewBox;
    const char* Aspect;
    TMatrix Expected;
  } cases[] = {
      {"0 0 1 1", "", TMatrix::CreateScaling(100, 100)},
      {"0 0 200 100", "", TMatrix::CreateScaling(0.5f, 0.5f) * TMatrix::CreateTranslation(0, 25)},
      {"0 0 200 100", "xMidYMid slice", TMatrix::CreateTranslation(-50, 0)},
      {"0 0 100 50", "none", TMatrix::CreateScaling(1, 2)},
  };
  for (const Case& c : cases) {
    auto doc = Load(R"~(width="100" height="100")~", std::string(R"~(<svg id="s" width="100" height="100" viewBox=")~") +
                                                       c.ViewBox + "\" preserveAspectRatio=\"" + c.Aspect + "\"/>");
    auto* s = Find<TSVGCustomViewBox>(*doc, "s");
    EXPECT_TRUE(s->ViewportMatrix().SameMatrix(c.Expected, 1e-4f))
        << c.ViewBox << " " << c.Aspect;
  }
}

TEST(RenderViewports, UseOfASymbolFitsItsViewBoxIntoTheUseBox) {
  auto doc = Load(R"~(width="100" height="100")~", R"~(<defs><symbol id="s" viewBox="0 0 10 10">
      <path d="M0 0 H5 V5 H0 Z"/></symbol></defs><symbol id="free"><path d="M0 0 H100 V100 H0 Z"/></symbol>
      <use xlink:href="#s" x="20" y="20" width="50" height="50"/>)~");
  // The use box is five times the symbol's view box, so the square runs from 20 to 20 + 5 x 5 =
  // 45. The second symbol would cover the whole canvas if it were drawn in place, which the pixel
  // at (10, 10) rules out.
  const TBitmap bmp = Pixels(*doc);
  EXPECT_TRUE(Painted(bmp, 22, 22));
  EXPECT_TRUE(Painted(bmp, 43, 43));
  EXPECT_FALSE(Painted(bmp, 47, 47));  // 5 of 10 units of a 50-wide box end at 45
  EXPECT_FALSE(Painted(bmp, 10, 10));  // a symbol outside defs is still drawn only by a use
}

TEST(RenderViewports, UseDrawsItsReferenceMovedAndWithItsInheritedPaint) {
  auto doc = Load("", R"~(<defs><path id="r" d="M5 0 H15 V10 H5 Z"/></defs>
      <use id="u" xlink:href="#r" x="10" fill="#00FF00"/>)~");
  TRecordingCanvas canvas;
  // The path has no fill of its own, so it takes green from the use that shows it, and x="10"
  // moves its first point from 5 to 15.
  const auto painted = Painted(Record(*doc, canvas));
  ASSERT_EQ(FillColors(painted), "00FF00");
  EXPECT_EQ(painted[0].Points[0].Point, TPointF(15, 0));
  // A hit on the referenced shape is reported as the use element, not as the path inside defs.
  EXPECT_EQ(doc->ElementAtPos(TMatrix::Identity(), &canvas, TPointF(16, 5), TRectF(0, 0, 100, 100), {}),
            Find(*doc, "u"));
  // The referenced element's parent is put back.
  EXPECT_EQ(Find(*doc, "r")->GetParent()->GetSVGType(), etDefs);
}

// Covers references that lead back to an ancestor, to the element itself, round three groups and
// through a nested svg. Nothing is asserted about the output of these; the test is that each
// operation returns.
TEST(RenderViewports, UseCyclesAreRefusedAndLongChainsEnd) {
  const char* cycles[] = {
      R"~(<g id="g"><path d="M0 0 H10 V10 Z"/><use xlink:href="#g"/></g>)~",
      R"~(<use id="u" xlink:href="#u"/>)~",
      R"~(<g id="a"><use xlink:href="#b"/></g><g id="b"><use xlink:href="#c"/></g><g id="c"><use xlink:href="#a"/></g>)~",
      R"~(<svg id="s" width="50" height="50"><g><use xlink:href="#s"/></g></svg>)~",
  };
  for (const char* body : cycles) {
    auto doc = Load("", body);
    TRecordingCanvas canvas;
    Record(*doc, canvas);
    doc->ElementAtPos(TMatrix::Identity(), &canvas, TPointF(5, 5), TRectF(0, 0, 100, 100), {foFindGroups});
    // Drawing, hit-testing and bounds each follow references, so each needs its own protection
    // against a cycle, and the bounds are asked of every use in the document.
    for (const auto& item : doc->GetAllItems())
      if (auto* use = dynamic_cast<TSVGUse*>(item.Value)) use->GetBoundsRect(TMatrix::Identity());
  }
  // A chain of uses, each showing the next, down to a square: short chains draw it; a chain
  // of 10,000 draws nothing and returns.
  for (int length : {10, 10000}) {
    std::string body = R"~(<defs><path id="u)~" + std::to_string(length) + R"~(" d="M0 0 H10 V10 Z"/>)~";
    // Built from the far end: the path is u10 for a length of 10, u9 shows u10, and so on down to
    // u1. They all sit in defs, so what is painted can only come through u0, which is added after
    // it.
    for (int i = length - 1; i >= 1; --i)
      body += "<use id=\"u" + std::to_string(i) + "\" xlink:href=\"#u" + std::to_string(i + 1) + "\"/>";
    body += R"~(</defs><use id="u0" xlink:href="#u1"/>)~";
    auto doc = Load("", body);
    TRecordingCanvas canvas;
    // The long chain has no cycle, so detecting repeated elements would not end it; a limit on the
    // depth has to, before the call stack runs out.
    EXPECT_EQ(Painted(Record(*doc, canvas)).empty(), length == 10000) << length;
  }
}

// ---------------------------------------------------------------------------------------------
// Markers

// The marker content is a stroke from (0, 0) to (4, 0): where it lands shows the marker's
// position and direction.
TEST(RenderMarkers, PositionsAndOrientations) {
  struct Case {
    const char* Path;
    const char* Markers;
    std::vector<TPointF> Expected;  // start and end of each marker's stroke
  } cases[] = {
      // start, one mid at the corner (bisector of +x and +y), end pointing down
      {"M10 50 L50 50 L50 90", R"~(marker-start="url(#m)" marker-mid="url(#m)" marker-end="url(#m)")~",
       {{10, 50}, {14, 50}, {50, 50}, {50 + 4 / std::sqrt(2.0f), 50 + 4 / std::sqrt(2.0f)}, {50, 90}, {50, 94}}},
      // a repeated first point does not hide the start direction
      {"M10 10 L10 10 L20 10", R"~(marker-start="url(#m)")~", {{10, 10}, {14, 10}}},
      // two points: start and end, no mid
      {"M0 0 L0 10", R"~(marker-start="url(#m)" marker-mid="url(#m)" marker-end="url(#m)")~",
       {{0, 0}, {0, 4}, {0, 10}, {0, 14}}},
      // a cubic gets its mid marker at its end point, along the bisector of its tangents
      {"M0 0 C5 0 5 0 10 0 C10 5 10 15 10 20", R"~(marker-mid="url(#m)")~",
       {{10, 0}, {10 + 4 / std::sqrt(2.0f), 4 / std::sqrt(2.0f)}}},
      // a quadratic ends along the line from its control point
      {"M0 0 Q10 0 10 10 L10 20", R"~(marker-mid="url(#m)")~", {{10, 10}, {10, 14}}},
      // a closed subpath ends on its first point, along the closing segment
      {"M10 10 H50 V50 Z", R"~(marker-end="url(#m)")~",
       {{10, 10}, {10 - 4 / std::sqrt(2.0f), 10 - 4 / std::sqrt(2.0f)}}},
  };
  for (const Case& c : cases) {
    auto doc = Load("", std::string(R"~(<defs><marker id="m" orient="auto" markerUnits="userSpaceOnUse"
        overflow="visible"><path d="M0 0 L4 0" stroke="black" fill="none"/></marker></defs><path d=")~") +
                            c.Path + R"~(" fill="none" )~" + c.Markers + "/>");
    TRecordingCanvas canvas;
    std::vector<TPointF> got;
    for (const TCanvasRecord& r : Painted(Record(*doc, canvas)))
      if (r.Kind == crkDrawPath) {
        got.push_back(r.Points[0].Point);
        got.push_back(r.Points[1].Point);
      }
    ASSERT_EQ(got.size(), c.Expected.size()) << c.Path;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].X, c.Expected[i].X, 1e-3) << c.Path << " #" << i;
      EXPECT_NEAR(got[i].Y, c.Expected[i].Y, 1e-3) << c.Path << " #" << i;
    }
  }
}

// Calls MarkerMatrix directly to check the steps that make it up: sizing by stroke width, fitting
// the view box, turning, and placing the reference point. The call also fills in the viewport and
// a second matrix, and the orientation is passed in radians.
TEST(RenderMarkers, StrokeWidthUnitsFixedAnglesAndViewBoxes) {
  auto doc = Load("", R"~(<defs><marker id="m" orient="45" markerWidth="3" markerHeight="3" refX="1" refY="2"
      viewBox="0 0 10 10"><path d="M0 0 L4 0"/></marker></defs>
      <path id="p" d="M0 0 L10 0" stroke="black" stroke-width="4" marker-start="url(#m)"/>)~");
  auto* m = Find<TSVGMarker>(*doc, "m");
  TRectF viewport;
  TMatrix vm;
  const TMatrix content = m->MarkerMatrix(TPointF(5, 5), TMatrix::Identity(), m->GetOrientation(), 4, viewport, vm);
  EXPECT_FLOAT_EQ(viewport.Width(), 12);  // 3 stroke widths of 4
  EXPECT_NEAR(m->GetOrientation(), float(M_PI) / 4, 1e-6);
  // The reference point lands on the vertex; the content is scaled by 12 / 10 and turned by 45°.
  const TPointF ref = content.Transform(TPointF(1, 2));
  EXPECT_NEAR(ref.X, 5, 1e-4);
  EXPECT_NEAR(ref.Y, 5, 1e-4);
  // One content unit to the right of the reference point. It is scaled to 1.2 and turned by 45
  // degrees, so it moves about 0.85 on both axes.
  const TPointF unit = content.Transform(TPointF(2, 2));
  EXPECT_NEAR(unit.X - 5, 1.2f / std::sqrt(2.0f), 1e-4);
  EXPECT_NEAR(unit.Y - 5, 1.2f / std::sqrt(2.0f), 1e-4);
}

TEST(RenderMarkers, DrawnOnAPolylineAndHitThroughItsShape) {
  auto doc = Load(R"~(width="100" height="100")~", R"~(<defs><marker id="m" orient="auto" markerUnits="userSpaceOnUse"
      markerWidth="10" markerHeight="10" refY="5"><path id="arrow" d="M0 3 H10 V7 H0 Z" fill="#0000FF"/></marker></defs>
      <path id="p" d="M10 50 L50 50 L50 90" fill="none" stroke="none" marker-mid="url(#m)" marker-end="url(#m)"/>)~");
  // The arrow is a band 4 wide and 10 long, centred on the path by refY. At the end marker it
  // covers x from 48 to 52 and y from 90 to 100, so (50, 97) is painted, while (57, 90) would be
  // painted only if the marker still pointed along +x.
  const TBitmap bmp = Pixels(*doc);
  EXPECT_TRUE(Painted(bmp, 53, 53));   // mid: along the bisector
  EXPECT_TRUE(Painted(bmp, 50, 97));   // end: pointing down
  EXPECT_FALSE(Painted(bmp, 57, 90));  // not along +x
  EXPECT_FALSE(Painted(bmp, 14, 50));  // no start marker
  TRecordingCanvas canvas;
  // A point on the marker belongs to the shape that carries it: the arrow is not reported, and the
  // shape is found although it has no paint of its own there.
  EXPECT_EQ(doc->ElementAtPos(TMatrix::Identity(), &canvas, TPointF(50, 97), TRectF(0, 0, 100, 100), {}),
            Find(*doc, "p"));
}

TEST(RenderMarkers, AMarkerThatNamesItselfDrawsOnce) {
  // The path inside the marker asks for the same marker at its own vertices, which would nest
  // without end. Those inner requests must be ignored, while the three markers on the outer path
  // are still drawn.
  auto doc = Load("", R"~(<marker id="m" markerUnits="userSpaceOnUse" overflow="visible">
      <path d="M0 0 L2 0 L2 2" stroke="black" marker-start="url(#m)" marker-mid="url(#m)" marker-end="url(#m)"/>
      </marker><path d="M0 0 L10 0 L10 10" marker-start="url(#m)" marker-mid="url(#m)" marker-end="url(#m)"/>)~");
  TRecordingCanvas canvas;
  // The shape (fill and stroke count 1 + 0) and three markers of one fill and one stroke each.
  EXPECT_EQ(Painted(Record(*doc, canvas)).size(), 1u + 3 * 2);
}

// With soSVGRules markers follow SVG where the library's placement differs. Each case draws a
// 6 x 6 blue square marker (or the one it names) and probes where it must and must not land.
TEST(RenderMarkers, SVGRulesPlacement) {
  const std::string square = R"~(<marker id="m" markerUnits="userSpaceOnUse" markerWidth="6" markerHeight="6" refX="3"
      refY="3"><rect width="6" height="6" fill="blue"/></marker>)~";
  struct Case {
    const char* Body;
    std::vector<std::pair<int, int>> Lit, Dark;
  } cases[] = {
      // A polygon is the path "M p0 L p1 L p2 z": its last vertex is p0 again, p2 is a mid one.
      {R"~(<polygon points="10,10 50,10 50,50" fill="none" marker-end="url(#m)"/>)~", {{10, 10}}, {{50, 50}}},
      {R"~(<polygon points="10,10 50,10 50,50" fill="none" marker-mid="url(#m)"/>)~", {{50, 10}, {50, 50}}, {{10, 10}}},
      {R"~(<polyline points="10,10 50,10 50,50" fill="none" marker-end="url(#m)"/>)~", {{50, 50}}, {{10, 10}}},
      // An arc is one segment, however many cubics draw it: no mid marker on top of the half
      // circle, one where it meets the line.
      {R"~(<path d="M10 50 A20 20 0 0 1 50 50 L90 50" fill="none" marker-mid="url(#m)"/>)~", {{50, 50}},
       {{30, 30}, {16, 36}, {44, 36}}},
      // A view box is fitted xMidYMid meet unless preserveAspectRatio says otherwise: 10 x 20
      // into 20 x 20 keeps its shape (10 wide), the reference point (0, 0) on the vertex.
      {R"~(<marker id="v" markerUnits="userSpaceOnUse" markerWidth="20" markerHeight="20" viewBox="0 0 10 20">
          <rect width="10" height="20" fill="blue"/></marker><path d="M10 10 H50" marker-start="url(#v)"/>)~",
       {{12, 12}, {18, 28}}, {{23, 12}, {27, 12}}},
      {R"~(<marker id="v" markerUnits="userSpaceOnUse" markerWidth="20" markerHeight="20" viewBox="0 0 10 20"
          preserveAspectRatio="none"><rect width="10" height="20" fill="blue"/></marker>
          <path d="M10 10 H50" marker-start="url(#v)"/>)~",
       {{12, 12}, {27, 12}}, {{32, 12}}},
      // Every vertex gets its marker, also without a direction: then auto points along +x, and
      // a mid vertex with one zero-length side takes the other side's direction.
      {R"~(<marker id="z" markerUnits="userSpaceOnUse" orient="auto" markerWidth="10" markerHeight="10" refY="2">
          <rect width="10" height="4" fill="blue"/></marker><path d="M10 10 L10 10" marker-start="url(#z)"/>
          <line x1="10" y1="30" x2="10" y2="30" marker-end="url(#z)"/>
          <path d="M10 50 L10 50 L10 90" fill="none" marker-mid="url(#z)"/>)~",
       {{15, 10}, {15, 30}, {10, 55}}, {{10, 5}, {10, 25}, {15, 50}}},
  };
  for (const Case& c : cases) {
    TSVGDocument doc;
    doc.SetOptions(doc.GetOptions() + soSVGRules);
    doc.LoadFromText(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)~" + square + c.Body + "</svg>");
    const TBitmap bmp = Pixels(doc);
    for (auto [x, y] : c.Lit) EXPECT_TRUE(Painted(bmp, x, y)) << c.Body << " at " << x << "," << y;
    for (auto [x, y] : c.Dark) EXPECT_FALSE(Painted(bmp, x, y)) << c.Body << " at " << x << "," << y;
  }
  // The library's own placement stays: a polygon's end marker on its last listed point.
  auto doc = Load(R"~(width="100" height="100")~", square + R"~(<polygon points="10,10 50,10 50,50" fill="none"
      marker-end="url(#m)"/>)~");
  const TBitmap bmp = Pixels(*doc);
  EXPECT_TRUE(Painted(bmp, 50, 50));
  EXPECT_FALSE(Painted(bmp, 10, 10));
}

TEST(RenderClipPaths, OutlineCollectsTheShapesWithTheirTransforms) {
  auto doc = Load("", R"~(<clipPath id="c" transform="translate(100,0)"><path d="M0 0 H10 V10 H0 Z"/>
      <path d="M20 0 H30 V10 H20 Z" transform="translate(0,5)"/></clipPath>
      <path id="p" d="M0 0 H5 V5 Z" clip-path="url(#c)"/>)~");
  TRecordingCanvas canvas;
  // The outline combines the transforms of the clip path and of its shapes. The first square lands
  // on 100 to 110; the second is moved down by 5 and lands on 120 to 130, from 5 to 15. Their
  // union is the rectangle expected below.
  TOvPathData* outline = Find(*doc, "p")->GetClipPath(&canvas);
  ASSERT_NE(outline, nullptr);
  int figures = 0, closes = 0;
  for (const TPathPoint& pt : outline->Points()) {
    // The comparison adds one for each match. Equal counts of starts and closes show that the
    // squares stay separate closed figures instead of being joined into one.
    figures += pt.Kind == ppMoveTo;
    closes += pt.Kind == ppClose;
  }
  EXPECT_EQ(figures, 2);
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(outline->GetBounds(), TRectF(100, 0, 130, 15));
  // Collecting the outline must leave the clip path element in the document, so that it is still
  // saved.
  EXPECT_NE(doc->SaveToText().find("clipPath"), std::string::npos);
}

}  // namespace
}  // namespace ov
