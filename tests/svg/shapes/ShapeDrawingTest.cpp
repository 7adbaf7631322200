// Basic shapes drawn: what reaches the canvas (recording canvas), the pixels of a rounded
// corner and of polygons, markers at the vertices, and hit-testing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "svg/document/SVGDocument.h"
#include "svg/shapes/SVGShapes.h"
#include "tests/support/SVGPixels.h"

namespace ov {
namespace {

// A document of W x H user units drawn at that size.
std::unique_ptr<TSVGDocument> Load(const std::string& Body, int W = 100, int H = 60) {
  return testsupport::LoadSized(Body, W, H);
}

// Draws the document and returns just its painting calls, in the order they were made. The tests
// count and index these records, so other kinds of record are filtered out; a new painting kind
// has to be added to the filter, or shapes drawn with it would look as if they drew nothing.
std::vector<TCanvasRecord> Record(TSVGDocument& Doc) {
  TRecordingCanvas canvas;
  // The target rectangle has the document's own size, so one user unit is one canvas unit and
  // recorded points can be compared directly with the attributes in the markup.
  Doc.Draw(&canvas, TRectF(0, 0, Doc.GetWidth(), Doc.GetHeight()));
  std::vector<TCanvasRecord> out;
  for (const TCanvasRecord& r : canvas.Records())
    if (r.Kind == crkFillPath || r.Kind == crkDrawPath || r.Kind == crkFillRect || r.Kind == crkDrawRect ||
        r.Kind == crkDrawLine)
      out.push_back(r);
  return out;
}

// Rebuilds a path from the recorded points and takes its bounds. Curve entries go in one by one as
// lines, so control points count too. For the quarter arcs of circles and rounded corners they
// stay within the curve's own box, which keeps the result exact: a circle at (50, 30) with radius
// 10 gives 40 to 60 by 20 to 40.
TRectF BoundsOf(const TCanvasRecord& R) {
  TPathData p;
  for (const TPathPoint& pt : R.Points) {
    switch (pt.Kind) {
      case ppMoveTo: p.MoveTo(pt.Point); break;
      case ppLineTo: p.LineTo(pt.Point); break;
      case ppCurveTo: p.LineTo(pt.Point); break;  // control points bound the curve
      case ppClose: p.ClosePath(); break;
    }
  }
  return p.GetPointsBounds();
}

TEST(SVGShapesDrawing, DegenerateShapesDrawNothing) {
  // Zero, negative and missing sizes. Wherever an element sets both fill and stroke, a leak of
  // either operation leaves a record; in the line case a drawn marker would show up through its
  // blue rectangle.
  const std::string cases[] = {
      R"svg(<rect width="0" height="10" fill="red" stroke="red"/>)svg",
      R"svg(<rect width="-5" height="10" fill="red" stroke="red"/>)svg",
      R"svg(<rect width="10" fill="red" stroke="red"/>)svg",
      R"svg(<circle cx="5" cy="5" r="0" fill="red" stroke="red"/>)svg",
      R"svg(<circle cx="5" cy="5" fill="red" stroke="red"/>)svg",
      R"svg(<ellipse cx="5" cy="5" rx="4" fill="red" stroke="red"/>)svg",
      R"svg(<polyline fill="red" stroke="red"/>)svg",
      // No line and no markers for a line of zero length.
      R"svg(<defs><marker id="m" markerUnits="userSpaceOnUse" markerWidth="4" markerHeight="4">
           <rect width="4" height="4" fill="blue"/></marker></defs>
         <line x1="10" y1="10" x2="10" y2="10" stroke="red" marker-start="url(#m)" marker-end="url(#m)"/>)svg",
  };
  for (const std::string& c : cases) {
    auto doc = Load(c);
    EXPECT_TRUE(Record(*doc).empty()) << c;
  }
}

// Each element has either a fill or a stroke, never both, so exactly one record is expected and
// its kind tells which operation ran.
TEST(SVGShapesDrawing, ShapesReachTheCanvasAsTheirPaths) {
  struct Case {
    std::string Element;
    TCanvasRecordKind Kind;
    // In canvas coordinates, after all transforms and without the stroke width. For the polygon
    // the inner scale applies first, then the translation: x = 20 becomes 20 * 2 + 10 = 50, and y
    // = 5 becomes 10.
    TRectF Bounds;
  } cases[] = {
      {R"svg(<rect x="10" y="5" width="30" height="20" rx="5" fill="red"/>)svg", crkFillPath, TRectF(10, 5, 40, 25)},
      {R"svg(<circle cx="50" cy="30" r="10" fill="red"/>)svg", crkFillPath, TRectF(40, 20, 60, 40)},
      // A negative radius still draws, mirrored.
      {R"svg(<circle cx="50" cy="30" r="-10" fill="red"/>)svg", crkFillPath, TRectF(40, 20, 60, 40)},
      {R"svg(<ellipse cx="50" cy="30" rx="20" ry="5" fill="none" stroke="red"/>)svg", crkDrawPath, TRectF(30, 25, 70, 35)},
      {R"svg(<line x1="5" y1="50" x2="95" y2="10" fill="none" stroke="red"/>)svg", crkDrawPath, TRectF(5, 10, 95, 50)},
      {R"svg(<polyline points="0,0 10,5 20,0" fill="red"/>)svg", crkFillPath, TRectF(0, 0, 20, 5)},
      {R"svg(<g transform="translate(10,0)"><polygon points="0,0 10,5 20,0" fill="red" transform="scale(2)"/></g>)svg",
       crkFillPath, TRectF(10, 0, 50, 10)},
  };
  for (const Case& c : cases) {
    auto doc = Load(c.Element);
    const std::vector<TCanvasRecord> records = Record(*doc);
    ASSERT_EQ(records.size(), 1u) << c.Element;
    EXPECT_EQ(records[0].Kind, c.Kind) << c.Element;
    const TRectF b = BoundsOf(records[0]);
    EXPECT_NEAR(b.Left, c.Bounds.Left, 0.01) << c.Element;
    EXPECT_NEAR(b.Top, c.Bounds.Top, 0.01) << c.Element;
    EXPECT_NEAR(b.Right, c.Bounds.Right, 0.01) << c.Element;
    EXPECT_NEAR(b.Bottom, c.Bounds.Bottom, 0.01) << c.Element;
  }
}

TEST(SVGShapesDrawing, MarkersSitAtTheVertices) {
  // With no refX, refY or orient, the marker's origin lands unrotated on the vertex, so the top
  // left corner of its rectangle is the vertex itself. User space units keep its size independent
  // of the stroke width.
  const std::string marker = R"svg(<defs><marker id="m" markerUnits="userSpaceOnUse" markerWidth="4" markerHeight="4"
      overflow="visible"><rect width="2" height="2" fill="blue"/></marker></defs>)svg";
  struct Case {
    std::string Element;
    std::vector<TPointF> Vertices;
  } cases[] = {
      {R"svg(<line x1="10" y1="10" x2="50" y2="20" fill="none" marker-start="url(#m)" marker-end="url(#m)"/>)svg",
       {{10, 10}, {50, 20}}},
      {R"svg(<polyline points="10,10 50,10 50,50" fill="none" marker-start="url(#m)" marker-mid="url(#m)"
           marker-end="url(#m)"/>)svg",
       {{10, 10}, {50, 10}, {50, 50}}},
      // Two points: a start and an end marker, no mid marker.
      {R"svg(<polyline points="10,10 30,30" fill="none" marker-start="url(#m)" marker-mid="url(#m)"
           marker-end="url(#m)"/>)svg",
       {{10, 10}, {30, 30}}},
      {R"svg(<polygon points="10,10 50,10 50,50" fill="none" marker-mid="url(#m)"/>)svg", {{50, 10}}},
  };
  for (const Case& c : cases) {
    auto doc = Load(marker + c.Element);
    const std::vector<TCanvasRecord> records = Record(*doc);
    // The shapes have no fill and no stroke, so every record comes from a marker. The count
    // catches a surplus or lost marker, and the loop below relies on markers being painted in
    // vertex order.
    ASSERT_EQ(records.size(), c.Vertices.size()) << c.Element;
    for (size_t i = 0; i < records.size(); ++i) {
      const TRectF b = BoundsOf(records[i]);
      EXPECT_NEAR(b.Left, c.Vertices[i].X, 0.01) << c.Element << " marker " << i;
      EXPECT_NEAR(b.Top, c.Vertices[i].Y, 0.01) << c.Element << " marker " << i;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Pixels

TBitmap Render(TSVGDocument& Doc, int W, int H) {
  TBitmap bitmap(W, H);
  TCanvas& canvas = bitmap.Canvas();
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns a
  // bitmap. The scene must be ended before the pixels are read.
  EXPECT_TRUE(canvas.BeginScene());
  Doc.Draw(&canvas, bitmap.BoundsF());
  canvas.EndScene();
  return bitmap;
}

// Exact match of opaque blue, with alpha in the top byte. An antialiased edge pixel is neither
// blue nor clear, so probe points must lie fully inside or fully outside the shape.
bool IsBlue(const TBitmap& B, int X, int Y) { return B.GetPixel(X, Y) == 0xFF0000FFu; }
bool IsClear(const TBitmap& B, int X, int Y) { return (B.GetPixel(X, Y) >> 24) == 0; }

TEST(SVGShapesPixels, RoundedCornerLeavesItsCornerEmpty) {
  auto doc = Load(R"svg(<rect x="10" y="10" width="80" height="40" rx="15" fill="#0000ff"/>)svg");
  const TBitmap b = Render(*doc, 100, 60);
  // The corner arc is centred at (25, 25) with radius 15.
  EXPECT_TRUE(IsClear(b, 11, 11));
  // The pixel's nearest corner, (14, 14), is 11 * 1.414 = 15.6 from the arc's centre, just beyond
  // the radius of 15, so no coverage reaches it.
  EXPECT_TRUE(IsClear(b, 13, 13));
  EXPECT_TRUE(IsBlue(b, 20, 20));
  EXPECT_TRUE(IsBlue(b, 25, 11));
  EXPECT_TRUE(IsBlue(b, 11, 25));
  EXPECT_TRUE(IsClear(b, 88, 48));  // the opposite corner is round too
  EXPECT_TRUE(IsBlue(b, 50, 30));
}

TEST(SVGShapesPixels, PolygonFillFollowsTheFillRule) {
  const std::string star = R"svg(points="50,0 79,90 2,35 98,35 21,90" fill="#0000ff")svg";
  // No fill-rule here: the default is nonzero, and the other polygon differs in that attribute
  // alone.
  auto nonzero = Load("<polygon " + star + "/>", 100, 100);
  auto evenodd = Load("<polygon " + star + R"svg( fill-rule="evenodd"/>)svg", 100, 100);
  const TBitmap a = Render(*nonzero, 100, 100);
  const TBitmap b = Render(*evenodd, 100, 100);
  // The outline winds twice around the middle: nonzero fills it, while an even count leaves a
  // hole. The tips are wound once and are filled under both rules.
  EXPECT_TRUE(IsBlue(a, 50, 50));  // the pentagon in the middle
  EXPECT_TRUE(IsClear(b, 50, 50));
  for (const TBitmap* bm : {&a, &b}) {
    EXPECT_TRUE(IsBlue(*bm, 50, 10));  // a point of the star
    EXPECT_TRUE(IsClear(*bm, 10, 10));
    EXPECT_TRUE(IsClear(*bm, 50, 95));
  }
}

// ---------------------------------------------------------------------------------------------
// Hit-testing

TEST(SVGShapesHit, LinesAndPolylinesAreFoundOnTheirStrokeAndMarkers) {
  auto doc = Load(R"svg(<defs><marker id="m" markerUnits="userSpaceOnUse" markerWidth="10" markerHeight="10"
      refX="5" refY="5"><rect width="10" height="10" fill="blue"/></marker></defs>
    <line id="l" x1="10" y1="10" x2="90" y2="10" stroke="black" stroke-width="0.5"/>
    <polyline id="p" points="10,30 50,50" fill="none" stroke="black" marker-end="url(#m)"/>)svg");
  TRecordingCanvas canvas;
  // Same size as the document, so the points below are in user units.
  const TRectF r(0, 0, 100, 60);
  struct Case {
    TPointF Pt;
    const char* Id;
  } cases[] = {
      {{50, 10}, "l"}, {{50, 11}, "l"},  // within 3 of a thin stroke
      {{50, 14}, nullptr},               // beyond it
      {{30, 40}, "p"},  {{53, 53}, "p"},  // on the marker past the end point
      {{30, 30}, nullptr},
  };
  for (const Case& c : cases) {
    TSVGGraphicElement* found = doc->ElementAtPos(&canvas, c.Pt, r, {});
    if (c.Id) {
      // Stops the test on null, since the next line dereferences the element.
      ASSERT_NE(found, nullptr) << c.Pt.X << "," << c.Pt.Y;
      EXPECT_EQ(found->GetID(), c.Id);
    } else {
      EXPECT_EQ(found, nullptr) << c.Pt.X << "," << c.Pt.Y;
    }
  }
}

}  // namespace
}  // namespace ov
