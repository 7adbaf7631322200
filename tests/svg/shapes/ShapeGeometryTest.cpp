// Basic shapes as read from SVG text: their lengths, radii, point lists, bounds and the cached
// shape path built from them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Exceptions.h"
#include "svg/document/SVGDocument.h"
#include "svg/shapes/SVGShapes.h"

namespace ov {
namespace {

// A document 200 wide and 100 high holding Body.
std::unique_ptr<TSVGDocument> Load(const std::string& Body) {
  auto doc = std::make_unique<TSVGDocument>();
  // The body is pasted in as raw markup, so it must be well-formed XML. The viewBox is what
  // percentages are measured against: 10% is 20 along x and 10 along y.
  doc->LoadFromText(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">)" + Body + "</svg>");
  return doc;
}

// Finds an element by id and casts it, so a missing id and a wrong type both end as null. The
// check is an EXPECT because gtest's ASSERT macros need a void function; the null is still
// returned after the failure is recorded, and callers dereference it at once.
template <class T>
T* Get(const TSVGDocument& Doc, const std::string& Id) {
  auto* e = dynamic_cast<T*>(Doc.FindElement(Id));
  EXPECT_NE(e, nullptr) << Id;
  return e;
}

// The kinds of a path as letters (M, L, C per curve, Z), e.g. "MLLZ".
std::string Kinds(const TPathData& Path) {
  std::string s;
  for (int i = 0; i < Path.Count(); ++i) {
    switch (Path[i].Kind) {
      case ppMoveTo: s += 'M'; break;
      case ppLineTo: s += 'L'; break;
      // A curve is stored as three consecutive points of the same kind (two controls and the end),
      // so the other two are skipped to get one letter per curve. An ellipse of four curves has 1
      // + 12 + 1 points and reads "MCCCCZ".
      case ppCurveTo: s += 'C'; i += 2; break;
      case ppClose: s += 'Z'; break;
    }
  }
  return s;
}

// Compares edge by edge, so a rectangle with Left greater than Right can be expected as it stands;
// the rows with a negative radius or a rising line rely on that. The label names the failing row.
void ExpectRect(const TRectF& Actual, const TRectF& Expected, const std::string& Label) {
  EXPECT_NEAR(Actual.Left, Expected.Left, 1e-3) << Label;
  EXPECT_NEAR(Actual.Top, Expected.Top, 1e-3) << Label;
  EXPECT_NEAR(Actual.Right, Expected.Right, 1e-3) << Label;
  EXPECT_NEAR(Actual.Bottom, Expected.Bottom, 1e-3) << Label;
}

// ---------------------------------------------------------------------------------------------

TEST(SVGRectangle, CornerRadiiFollowTheAutoAndLimitRules) {
  // RX and RY are the radii in effect, not the attributes as written. Order matters: with width 40
  // and rx 30, ry takes over 30 before rx is cut to 20, so the result is 20 and 30; copying after
  // the cut would give 20 and 20.
  struct Case {
    std::string Attrs;
    float RX, RY;
  } cases[] = {
      {R"(width="100" height="80")", 0, 0},
      {R"(width="100" height="80" rx="5")", 5, 5},
      {R"(width="100" height="80" ry="7")", 7, 7},
      {R"(width="100" height="80" rx="5" ry="8")", 5, 8},
      {R"(width="40" height="80" rx="30")", 20, 30},           // rx limited to half the width
      {R"(width="160" height="80" rx="200")", 80, 40},         // ry copied first, then limited
      {R"(width="100" height="80" rx="-3")", 0, 0},            // negative becomes 0, and is copied
      {R"(width="100" height="80" rx="-20" ry="20")", 0, 20},  // only the negative one is zeroed
      {R"(width="100" height="80" rx="10%")", 20, 20},         // 10 % of the viewport width, both axes
      {R"(width="100" height="80" ry="10%")", 10, 10},         // 10 % of the viewport height
      {R"(width="-10" height="80" rx="5")", 0, 5},             // no room on a negative width
      {R"(width="100" height="80" rx="20" ry="2 3")", 20, 20},  // a radius in error is a missing one
      {R"(width="100" height="80" rx="x" ry="6")", 6, 6},
      {R"(width="100" height="80" rx="auto" ry="6")", 6, 6},
      {R"(width="100" height="80" rx="bad" ry="")", 0, 0},
  };
  for (const Case& c : cases) {
    auto doc = Load(R"(<rect id="r" )" + c.Attrs + "/>");
    auto* r = Get<TSVGRectangle>(*doc, "r");
    EXPECT_NEAR(r->GetRX()->GetValue(), c.RX, 1e-4) << c.Attrs;
    EXPECT_NEAR(r->GetRY()->GetValue(), c.RY, 1e-4) << c.Attrs;
  }
}

// The same limits must hold for radii set from code as for those read from markup. Half of the
// width 40 is 20, so 30 comes back as 20, while 8 fits and stays; -4 comes back as 0.
TEST(SVGRectangle, SettingARadiusKeepsItWithinTheRectangle) {
  auto doc = Load(R"(<rect id="r" width="40" height="20"/>)");
  auto* r = Get<TSVGRectangle>(*doc, "r");
  const struct {
    float Value, RX;
  } cases[] = {{8, 8}, {30, 20}, {-4, 0}};
  for (const auto& c : cases) {
    TSVGLength v(c.Value, false, suNone);
    r->SetRX(&v);
    EXPECT_FLOAT_EQ(r->GetRX()->GetValue(), c.RX) << c.Value;
  }
  // The y radius is limited by the height instead: half of 20 is 10.
  TSVGLength big(50, false, suNone);
  r->SetRY(&big);
  EXPECT_FLOAT_EQ(r->GetRY()->GetValue(), 10);
}

TEST(SVGRectangle, ShapeIsTheRoundedRectangleOfItsBounds) {
  auto doc = Load(R"(<rect id="plain" x="10" y="5" width="40" height="20"/>
                     <rect id="round" x="10" y="5" width="40" height="20" rx="4"/>
                     <rect id="half" x="10" y="5" width="40" height="20" rx="0" ry="6"/>
                     <rect id="flat" x="10" y="5" width="0" height="20"/>)");
  auto* plain = Get<TSVGRectangle>(*doc, "plain");
  EXPECT_EQ(Kinds(*plain->GetShape()), "MLLLLZ");
  ExpectRect(plain->GetShape()->GetBounds(), TRectF(10, 5, 50, 25), "plain");
  ExpectRect(plain->GetBoundsRect(), TRectF(10, 5, 50, 25), "plain bounds");

  auto* round = Get<TSVGRectangle>(*doc, "round");
  // After the move come four pairs of a straight edge and a corner curve, then the close.
  EXPECT_EQ(Kinds(*round->GetShape()), "MLCLCLCLCZ");
  ExpectRect(round->GetShape()->GetBounds(), TRectF(10, 5, 50, 25), "round");
  // The corner curve starts rx from the corner along the top edge.
  EXPECT_EQ(round->GetShape()->GetPoint(0).Point, TPointF(14, 5));

  // One zero radius means square corners (SVG 1.1).
  EXPECT_EQ(Kinds(*Get<TSVGRectangle>(*doc, "half")->GetShape()), "MLLLLZ");

  // Without width the shape is a degenerate rectangle on the left edge.
  auto* flat = Get<TSVGRectangle>(*doc, "flat");
  // All four edges are kept although two have no length, so the path is not empty; a circle or
  // ellipse with a zero radius gives an empty one.
  EXPECT_EQ(Kinds(*flat->GetShape()), "MLLLLZ");
  ExpectRect(flat->GetShape()->GetBounds(), TRectF(10, 5, 10, 25), "flat");
}

// Bounds are computed from centre and radii even where no path is built. A radius of -10 around x
// = 50 gives Left 50 + 10 = 60 and Right 50 - 10 = 40, swapped and left so. Unlike on a rectangle,
// a missing ellipse radius counts as 0 and is not copied from the other.
TEST(SVGCircleEllipse, ShapeIsAnEllipseOnlyWithPositiveRadii) {
  struct Case {
    std::string Element;
    bool HasShape;
    TRectF Bounds;
  } cases[] = {
      {R"(<circle id="e" cx="50" cy="40" r="10"/>)", true, TRectF(40, 30, 60, 50)},
      {R"(<circle id="e" cx="50" cy="40" r="0"/>)", false, TRectF(50, 40, 50, 40)},
      {R"(<circle id="e" cx="50" cy="40"/>)", false, TRectF(50, 40, 50, 40)},
      {R"(<circle id="e" cx="50" cy="40" r="-10"/>)", false, TRectF(60, 50, 40, 30)},
      {R"(<circle id="e" r="5"/>)", true, TRectF(-5, -5, 5, 5)},
      {R"(<ellipse id="e" cx="50" cy="40" rx="20" ry="10"/>)", true, TRectF(30, 30, 70, 50)},
      {R"(<ellipse id="e" cx="50" cy="40" rx="20"/>)", false, TRectF(30, 40, 70, 40)},
      {R"(<ellipse id="e" cx="50" cy="40" ry="10"/>)", false, TRectF(50, 30, 50, 50)},
      {R"(<ellipse id="e" cx="50%" cy="50%" rx="10%" ry="10%"/>)", true, TRectF(80, 40, 120, 60)},
  };
  for (const Case& c : cases) {
    auto doc = Load(c.Element);
    // Fetched as the common shape type because the rows mix circles and ellipses.
    auto* e = Get<TSVGShape>(*doc, "e");
    ExpectRect(e->GetBoundsRect(), c.Bounds, c.Element);
    const TOvPathData& shape = *e->GetShape();
    if (c.HasShape) {
      EXPECT_EQ(Kinds(shape), "MCCCCZ") << c.Element;
      ExpectRect(shape.GetBounds(), c.Bounds, c.Element + " shape");
    } else {
      EXPECT_TRUE(shape.IsEmpty()) << c.Element;
    }
  }
}

// For a circle the height property stands for the radius, not the diameter: r = 4 reads as 4.
// Setting it to 7 changes the radius, so the shape spans 10 - 7 = 3 to 10 + 7 = 17 on both axes.
TEST(SVGCircle, RadiusIsBothExtents) {
  auto doc = Load(R"(<circle id="c" cx="10" cy="10" r="4"/>)");
  auto* c = Get<TSVGCircle>(*doc, "c");
  EXPECT_FLOAT_EQ(c->GetHeightU()->GetValue(), 4);
  c->SetHeight(7);
  EXPECT_FLOAT_EQ(c->GetRadius()->GetValue(), 7);
  EXPECT_FLOAT_EQ(c->GetHeightU()->GetValue(), 7);
  ExpectRect(c->GetShape()->GetBounds(), TRectF(3, 3, 17, 17), "after SetHeight");
}

// An extent of zero is widened to 1 in the bounds only: a horizontal line at y = 10 has bounds
// from 10 to 11 but a height of 0. Width and height are absolute, so going from y = 20 to 5 gives
// 15, while the bounds keep the direction. Coinciding end points give an empty path.
TEST(SVGLine, BoundsExtentsAndShape) {
  struct Case {
    std::string Element;
    TRectF Bounds;
    std::string Kinds;
    float Width, Height;
  } cases[] = {
      {R"(<line id="l" x1="10" y1="20" x2="50" y2="5"/>)", TRectF(10, 20, 50, 5), "ML", 40, 15},  // not normalised
      {R"(<line id="l" x1="10" y1="10" x2="10" y2="10"/>)", TRectF(10, 10, 11, 11), "", 0, 0},
      {R"(<line id="l" x1="10" y1="10" x2="30" y2="10"/>)", TRectF(10, 10, 30, 11), "ML", 20, 0},
      {R"(<line id="l" x2="30"/>)", TRectF(0, 0, 30, 1), "ML", 30, 0},
      {R"(<line id="l"/>)", TRectF(0, 0, 1, 1), "", 0, 0},
  };
  for (const Case& c : cases) {
    auto doc = Load(c.Element);
    auto* l = Get<TSVGLine>(*doc, "l");
    ExpectRect(l->GetBoundsRect(), c.Bounds, c.Element);
    EXPECT_EQ(Kinds(*l->GetShape()), c.Kinds) << c.Element;
    EXPECT_FLOAT_EQ(l->GetWidth(), c.Width) << c.Element;
    EXPECT_FLOAT_EQ(l->GetHeight(), c.Height) << c.Element;
  }
}

// The setters take signed values and leave the start alone: the end becomes 10 + 5 = 15 and 20 - 8
// = 12.
TEST(SVGLine, SettingTheExtentsMovesTheEndPoint) {
  auto doc = Load(R"(<line id="l" x1="10" y1="20" x2="50" y2="5"/>)");
  auto* l = Get<TSVGLine>(*doc, "l");
  l->SetWidth(5);
  l->SetHeight(-8);
  EXPECT_EQ(l->GetStartPoint(), TPointF(10, 20));
  EXPECT_EQ(l->GetEndPoint(), TPointF(15, 12));
  // The cached shape follows the change.
  EXPECT_EQ(l->GetShape()->GetPoint(1).Point, TPointF(15, 12));
}

// When the last point equals the first, the close takes the place of the final line: four points
// give "MLLZ", not "MLLLZ", though the list still holds four. An unpaired last number is dropped,
// so five numbers make two points. Commas and spaces both separate, and 20e1 is read as 200.
TEST(SVGPolyline, PointListsAndTheirShapes) {
  struct Case {
    std::string Element;
    std::string Kinds;
    size_t Count;
    TRectF Bounds;
  } cases[] = {
      {R"(<polyline id="p" points="0,0 10,0 10,10"/>)", "MLL", 3, TRectF(0, 0, 10, 10)},
      {R"(<polygon id="p" points="0,0 10,0 10,10"/>)", "MLLZ", 3, TRectF(0, 0, 10, 10)},
      {R"(<polyline id="p" points="0,0 10,0 10,10 0,0"/>)", "MLLZ", 4, TRectF(0, 0, 10, 10)},  // closes itself
      {R"(<polygon id="p" points="0,0 10,0 10,10 0,0"/>)", "MLLZ", 4, TRectF(0, 0, 10, 10)},   // not twice
      {R"(<polygon id="p" points="0,0 10,0 10"/>)", "MLZ", 2, TRectF(0, 0, 10, 0)},            // odd count
      {R"(<polyline id="p" points=" 5 -5,20e1 7 "/>)", "ML", 2, TRectF(5, -5, 200, 7)},
      {R"(<polyline id="p" points="3,4"/>)", "MZ", 1, TRectF(3, 4, 3, 4)},  // last point = first
      {R"(<polyline id="p"/>)", "", 0, TRectF()},
      {R"(<polygon id="p" points=""/>)", "", 0, TRectF()},
  };
  for (const Case& c : cases) {
    auto doc = Load(c.Element);
    // This cast covers the polygon rows too, as a polygon is also a polyline.
    auto* p = Get<TSVGPolyline>(*doc, "p");
    EXPECT_EQ(p->GetPoints().size(), c.Count) << c.Element;
    EXPECT_EQ(Kinds(*p->GetShape()), c.Kinds) << c.Element;
    ExpectRect(p->GetBoundsRect(), c.Bounds, c.Element);
  }
}

TEST(SVGPolyline, MalformedPointsFailTheLoad) {
  TSVGDocument doc;
  // A word among the numbers is an error for the whole load, even after two good pairs. This is
  // stricter than an odd count, which is accepted, and than a bad rectangle radius, which counts
  // as missing.
  EXPECT_THROW(doc.LoadFromText(R"(<svg xmlns="http://www.w3.org/2000/svg"><polygon points="20 40 160 180 text"/></svg>)"),
               EConversionError);
}

TEST(SVGPolyline, PolygonPropertyParsesAndFormats) {
  auto doc = Load(R"(<polygon id="p" points="1,2 3,4"/>)");
  auto* p = Get<TSVGPolygon>(*doc, "p");
  EXPECT_EQ(p->GetPolygon(), "1,2 3,4");
  // Parsing takes looser separators than the getter writes, which puts a comma within a pair and a
  // space between pairs.
  p->SetPolygon("0 0, 8 0 8 6");
  ASSERT_EQ(p->GetPoints().size(), 3u);
  EXPECT_EQ(p->GetPoints()[2], TPointF(8, 6));
  EXPECT_EQ(Kinds(*p->GetShape()), "MLLZ");
  EXPECT_THROW(p->SetPolygon("1 x"), EConversionError);
  EXPECT_EQ(p->GetPoints().size(), 3u);  // a failed parse leaves the points alone
  // The path was already built above, so clearing the points must also drop the cached one.
  p->Clear();
  EXPECT_TRUE(p->GetShape()->IsEmpty());
}

TEST(SVGShapes, ChangesRebuildTheCachedShape) {
  auto doc = Load(R"(<rect id="r" width="10" height="10"/><circle id="c" r="2"/>)");
  auto* r = Get<TSVGRectangle>(*doc, "r");
  ExpectRect(r->GetShape()->GetBounds(), TRectF(0, 0, 10, 10), "before");
  // The flag is down only because GetShape has just built the path. Setting the width raises it
  // without rebuilding; the next GetShape does the work, moving the right edge from 10 to 30.
  EXPECT_FALSE(r->IsShapeCacheChanged());
  r->SetWidth(30);
  EXPECT_TRUE(r->IsShapeCacheChanged());
  ExpectRect(r->GetShape()->GetBounds(), TRectF(0, 0, 30, 10), "after");

  auto* c = Get<TSVGCircle>(*doc, "c");
  // Reading the shape first puts a non-empty path in the cache, so the later check shows that a
  // new radius replaces it.
  EXPECT_FALSE(c->GetShape()->IsEmpty());
  TSVGLength zero;
  c->SetRadius(&zero);
  EXPECT_TRUE(c->GetShape()->IsEmpty());
}

// The values lie close to the float maximum of about 3.4e38, so intermediate results can overflow:
// the circle's diameter would be 6e38, although its edges at plus and minus 3e38 still fit.
TEST(SVGShapes, HugeAndNonFiniteValuesStayFinite) {
  auto doc = Load(R"(<rect id="r" width="1e38" height="1e38" rx="1e38"/>
                     <circle id="c" r="3e38"/>
                     <line id="l" x1="-1e38" x2="1e38"/>
                     <polygon id="p" points="1e38,1e38 -1e38,0 0,1e38"/>)");
  for (const char* id : {"r", "c", "l", "p"}) {
    auto* e = Get<TSVGShape>(*doc, id);
    // Looks at every stored point, curve controls included, since one infinite or NaN coordinate
    // among them is enough to fail.
    for (const TPathPoint& p : e->GetShape()->Points())
      EXPECT_TRUE(std::isfinite(p.Point.X) && std::isfinite(p.Point.Y)) << id;
  }
}

}  // namespace
}  // namespace ov
