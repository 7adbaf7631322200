#pragma once
// TOvPathData: the SVG engine's path container. Adds to the platform path the SVG path-data
// grammar (all twenty commands), arcs and quadratic curves as cubics, a writer with its own
// number format, update batching, and cached flattening, measurement and hit-testing.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"
#include "platform/graphics/PathData.h"
#include "svg/geometry/PathGeometry.h"

namespace ov {

class TCanvas;

class TOvPathData : public TPathData {
 public:
  // Cumulative length at every point of every flattened figure.
  using TDistances = std::vector<std::vector<float>>;

  static constexpr std::string_view DefaultFormatStr = "0.#########";
  // Message of the exception raised when a curve lacks its control or end points.
  static constexpr std::string_view SPathCopyingError = "Path Copying Error";

  TOvPathData();
  // Copies entries, fill mode and number format; the change handler stays with the original.
  TOvPathData(const TOvPathData& Other);
  TOvPathData& operator=(const TOvPathData& Other);
  ~TOvPathData() override = default;

  virtual std::unique_ptr<TOvPathData> Clone() const;

  // Nested batching: changes inside notify once, when the outermost EndUpdate is reached.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // --- SVG path data
  // Writes absolute M, L, C and Z commands with FormatStr and '.' as decimal separator.
  std::string GetData() const;
  // Replaces the path with the parsed text. Never raises: a malformed command is skipped and
  // parsing stops where it makes no progress, keeping what was built so far. With SVGErrors
  // the reading follows SVG's error rule instead: the data must start with a move, arc flags
  // are 0 or 1, and the path ends before the command holding the first error.
  void SetData(std::string_view Value, bool SVGErrors = false);
  const std::string& GetFormatStr() const { return FFormatStr; }
  // Streamed only when it differs from the default.
  bool IsFormatStrStored() const { return FFormatStr != DefaultFormatStr; }
  // Tried once on a sample number first, so an unusable picture raises and is not stored.
  void SetFormatStr(const std::string& Value);
  // The path text in lines: Delimiter follows a command once more than Len characters were
  // written since the last one. Commands are never broken.
  std::string SplitDataByLength(int Len, std::string_view Delimiter) const;

  // --- building
  using TPathData::AddRectangle;
  // MoveTo the first point, LineTo the others; closed when the last point repeats the first.
  void AddPolygon(std::span<const TPointF> Poly);
  void AddPolygons(std::span<const TPolygon> Polys);
  void AddRectangle(const TRectF& R);
  // The first control point reflects the previous curve's second one; after anything other
  // than a curve it is the current point.
  void SmoothCurveTo(const TPointF& ControlPoint2, const TPointF& EndPoint);
  void SmoothCurveToRel(const TPointF& ControlPoint2, const TPointF& EndPoint);
  // Adds the SVG elliptical arc from the current point to EndPoint.
  void ArcTo(const TPointF& Radii, float XAxisRotation, bool LargeArc, bool Sweep, const TPointF& EndPoint);
  // The points as vertices of the path data: an arc drawn as several cubics is one segment,
  // so the joins between its cubics are no vertices (a marker's mid places). Each arc left is
  // one cubic from its first control point over its last to its end, keeping its tangents.
  std::vector<TPathPoint> SegmentVertices() const;

  // Replays Source's figures after this path's (a copy when this path is empty). A curve
  // without its three points raises "Path Copying Error" and leaves this path unchanged.
  virtual void Append(const TPathData& Source);
  void Append(std::string_view PathString);
  // Entries, fill mode and, from another TOvPathData, the number format; one notification.
  void Assign(const TPathData& Source) override;
  // Makes Dest a copy of this path (one notification); raises "Path Copying Error" like Append.
  void AssignTo(TPathData& Dest) const;

  // --- drawing with the canvas's current stroke and fill
  void DrawPath(TCanvas& Canvas, float Opacity) const;
  // An open last figure is filled as if closed; the path itself stays as it is.
  void FillPath(TCanvas& Canvas, float Opacity) const;

  // --- measurement (cached until the next change)
  // The flattened figures (tolerance 0.25): one polygon per figure, a closed figure ending
  // on its first point.
  const TOvPolygons& ToPolygons() const;
  const TOvPolygons& GetPolygons() const { return ToPolygons(); }
  double GetLength() const;
  const TDistances& GetDistances() const;
  // Point at Distance along the flattened path and the direction of travel there, in degrees
  // (clockwise on a y-down screen). False, with (0, 0) and 0, when Distance lies off the path.
  bool GetPointAtDistance(double Distance, TPointF& Point, float& Angle) const;

  // --- hit-testing
  // Inside test with the path's fill mode over all figures, open figures closed implicitly.
  bool PointInPath(const TPointF& P) const;
  bool PointInPath(float X, float Y) const { return PointInPath(TPointF(X, Y)); }
  // True when P lies within StrokeWidth / 2 of the flattened outline.
  bool PointInPathOutline(const TPointF& P, float StrokeWidth) const;
  bool PointInPathOutline(float X, float Y, float StrokeWidth) const {
    return PointInPathOutline(TPointF(X, Y), StrokeWidth);
  }
  // Adds one closed band per segment of P's flattened outline, all wound the same way, so
  // that filling with the non-zero rule covers P's stroke (without joins or caps).
  void AddPathOutline(const TPathData& P, float StrokeWidth);

 protected:
  // Drops the caches on every change; notifies only outside updates.
  void Changed() override;

 private:
  // Keeps a batch balanced when the work inside throws.
  class TUpdateScope {
   public:
    explicit TUpdateScope(TOvPathData& Path) : FPath(Path) { FPath.BeginUpdate(); }
    ~TUpdateScope() { FPath.EndUpdate(); }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

   private:
    TOvPathData& FPath;
  };

  void ComputeMeasures() const;
  // Source's entries added to Dest one operation each; the curves must be complete.
  static void Replay(const TPathData& Source, TPathData& Dest);
  static void CheckCurves(const TPathData& Source);
  void AppendCommandText(std::string& Out, int& Index) const;
  void AppendNumber(std::string& Out, float Value) const;

  int FUpdateCount = 0;
  std::string FFormatStr{DefaultFormatStr};
  // Where arcs joined their cubics: the join's index and point (a join whose point no longer
  // stands there is stale, the path having been rebuilt since).
  std::vector<std::pair<size_t, TPointF>> FArcJoins;
  // Caches; FMeasured and FFlattened tell them apart from a path of length 0.
  mutable double FLength = 0;
  mutable TOvPolygons FPolygons;
  mutable TDistances FDistances;
  mutable bool FFlattened = false;
  mutable bool FMeasured = false;
};

}  // namespace ov
