#pragma once
// Path geometry the canvas fills and strokes: a list of (kind, point) entries. A cubic is three
// consecutive ppCurveTo entries (control 1, control 2, end); ppClose carries the figure start.
// Pure data without global state, so worker threads may build paths freely.

#include <cstdint>
#include <vector>

#include "platform/core/Events.h"
#include "platform/core/Set.h"
#include "platform/core/Types.h"

namespace ov {

enum TPathPointKind : uint8_t { ppMoveTo, ppLineTo, ppCurveTo, ppClose };

// Fill rule honoured by TCanvas::FillPath and PtInPath. Paths start even-odd, the mode the
// SVG path data class starts with; the SVG layer sets non-zero where fill-rule asks for it.
enum TOvFillMode : uint8_t { fmEvenOdd, fmNonZero };

// Corners of a rectangle and how they are cut.
enum TCorner : uint8_t { crTopLeft, crTopRight, crBottomLeft, crBottomRight };
using TCorners = TSet<TCorner>;
inline constexpr TCorners AllCorners{crTopLeft, crTopRight, crBottomLeft, crBottomRight};
enum TCornerType : uint8_t { ctRound, ctBevel, ctInnerRound, ctInnerLine };

struct TPathPoint {
  TPathPointKind Kind = ppMoveTo;
  TPointF Point;
  bool operator==(const TPathPoint& o) const { return Kind == o.Kind && Point == o.Point; }
};

// Flatten tolerance used throughout the engine (maximum chord error in path units).
inline constexpr float kDefaultFlattenTolerance = 0.25f;

class TPathData {
 public:
  TPathData() = default;
  TPathData(const TPathData& other);
  TPathData& operator=(const TPathData& other);
  virtual ~TPathData() = default;

  // --- entries
  int Count() const { return int(FPoints.size()); }
  bool IsEmpty() const { return FPoints.empty(); }
  const TPathPoint& GetPoint(int index) const;  // raises EListError when out of range
  const TPathPoint& operator[](int index) const { return GetPoint(index); }
  void SetPoint(int index, const TPathPoint& p);
  const std::vector<TPathPoint>& Points() const { return FPoints; }
  // Point of the last entry; (0, 0) for an empty path.
  TPointF LastPoint() const;
  // Start of the current figure: set by every MoveTo, (0, 0) before the first one.
  TPointF FigureStart() const { return FStartPoint; }

  void Clear();

  // --- building (the Rel forms are relative to LastPoint)
  void MoveTo(const TPointF& p);
  void MoveToRel(const TPointF& d);
  void LineTo(const TPointF& p);
  void LineToRel(const TPointF& d);
  void HLineTo(float x);  // to (x, LastPoint.Y)
  void HLineToRel(float dx);
  void VLineTo(float y);  // to (LastPoint.X, y)
  void VLineToRel(float dy);
  void CurveTo(const TPointF& c1, const TPointF& c2, const TPointF& end);
  // All three points are relative to the same current point.
  void CurveToRel(const TPointF& c1, const TPointF& c2, const TPointF& end);
  // First control = reflection of the second-to-last entry about LastPoint when Count >= 3,
  // otherwise c2 itself.
  void SmoothCurveTo(const TPointF& c2, const TPointF& end);
  void SmoothCurveToRel(const TPointF& c2, const TPointF& end);
  // Quadratic curve, stored as the equivalent cubic.
  void QuadCurveTo(const TPointF& c, const TPointF& end);
  // A ppClose entry at the figure start.
  void ClosePath();

  // A closed figure of four cubic quarter curves inscribed in r, clockwise from the right.
  void AddEllipse(const TRectF& r);
  // Closed rectangle with the given corners cut by cornerType. Radii are clamped to half the
  // side; zero radii or a zero-size rectangle give a plain (possibly degenerate) rectangle.
  void AddRectangle(const TRectF& r, float xRadius, float yRadius, TCorners corners = AllCorners,
                    TCornerType cornerType = ctRound);
  // Appends all entries of other.
  void AddPath(const TPathData& other);

  // --- transforms
  void ApplyMatrix(const TMatrix& m);
  void Translate(float dx, float dy);
  void Translate(const TPointF& d) { Translate(d.X, d.Y); }
  void Scale(float sx, float sy);
  // Scales and translates the path so that its bounds become r (each axis on its own;
  // a zero extent of the path is only translated on that axis).
  void FitToRect(const TRectF& r);

  // Tight geometric bounds (curve extrema, as SVG defines the bounding box); a lone MoveTo
  // counts as a point. Empty path: an empty rectangle at (0, 0).
  TRectF GetBounds() const;
  // Box of every stored point, control points included.
  TRectF GetPointsBounds() const;

  // Replaces every curve by line segments whose chord error stays within tolerance
  // (tolerance <= 0 means kDefaultFlattenTolerance). Keeps only MoveTo, LineTo and Close.
  void Flatten(float tolerance = kDefaultFlattenTolerance);
  TPathData Flattened(float tolerance = kDefaultFlattenTolerance) const;
  // The flattened figures as polygons (open figures are treated as closed, as for filling).
  std::vector<TPolygon> ToPolygons(float tolerance = kDefaultFlattenTolerance) const;

  // Pure geometry in the path's own coordinates with the path's fill mode; no canvas matrix.
  // Points exactly on an edge count as inside for the left/top edges only (half-open rule).
  bool PtInPath(const TPointF& p) const;

  TOvFillMode GetFillMode() const { return FFillMode; }
  // The fill mode is a drawing attribute, not geometry: setting it does not call Changed.
  void SetFillMode(TOvFillMode mode) { FFillMode = mode; }

  // Copies entries and fill mode from source.
  virtual void Assign(const TPathData& source);

  // Change hook, called after every modification of the entries. Subclasses override
  // Changed (batching, cache reset); the default fires OnChanged.
  TNotifyEvent OnChanged;

 protected:
  virtual void Changed();
  void AddPointRaw(TPathPointKind kind, const TPointF& p) { FPoints.push_back({kind, p}); }

  std::vector<TPathPoint> FPoints;
  TPointF FStartPoint;
  TOvFillMode FFillMode = fmEvenOdd;
};

}  // namespace ov
