#pragma once
// The numeric core of the path container: SVG arcs as cubic curves, winding and crossing tests
// over flattened figures, and distances to line segments.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Types.h"
#include "platform/graphics/PathData.h"

namespace ov {

// Flattened figures, one polygon per figure.
using TOvPolygons = std::vector<TPolygon>;

// The curves of one arc: at most five (four quarter turns and a rest), as (control 1,
// control 2, end) triples. Fixed size, so reading arcs allocates nothing.
class TArcCurves {
 public:
  static constexpr size_t Capacity = 15;
  void push_back(const TPointF& P) {
    if (FCount < Capacity) FPoints[FCount++] = P;
  }
  size_t size() const { return FCount; }
  bool empty() const { return FCount == 0; }
  TPointF& operator[](size_t I) { return FPoints[I]; }
  const TPointF& operator[](size_t I) const { return FPoints[I]; }
  TPointF& back() { return FPoints[FCount - 1]; }
  const TPointF* begin() const { return FPoints.data(); }
  const TPointF* end() const { return FPoints.data() + FCount; }

 private:
  std::array<TPointF, Capacity> FPoints{};
  size_t FCount = 0;
};

enum TOvArcShape : uint8_t {
  asNothing,  // nothing to draw (non-finite input, or a zero-radius arc onto its own start)
  asLine,     // zero radius: a straight line to the end point (SVG 1.1, F.6.2)
  asEllipse,  // start equals end: the whole ellipse through the start point
  asCurves,   // Curves holds (control 1, control 2, end) triples
};

// Converts the SVG arc from P1 to P2 (radii RX, RY, x-axis rotation in degrees, flags) into
// cubic curves following the SVG 1.1 implementation notes (F.6.5, F.6.6): negative radii are
// taken as absolute, radii too small for the end points are scaled up. The last curve ends
// exactly at P2.
TOvArcShape ArcToCurves(const TPointF& P1, const TPointF& P2, float RX, float RY, float AngleDeg,
                        bool LargeArc, bool Sweep, TArcCurves& Curves);

// Adds the cubic curves of the arc of an axis-aligned ellipse centred at Center from angle
// Start sweeping Sweep (radians, at most one turn either way), one curve per quarter turn.
void AppendArcSegments(const TPointF& Center, double RX, double RY, double Start, double Sweep,
                       TArcCurves& Curves);

// Inside test over all figures together, each closed implicitly, with the fill rule.
bool PointInPolygons(const TOvPolygons& Polygons, const TPointF& P, TOvFillMode Mode);

// Squared distance from P to the segment AB (to A when the segment has no length).
float SquaredDistanceToSegment(const TPointF& P, const TPointF& A, const TPointF& B);

}  // namespace ov
