#include "svg/geometry/OvPathData.h"

#include <charconv>
#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/graphics/Canvas.h"

namespace ov {

TOvPathData::TOvPathData() = default;

TOvPathData::TOvPathData(const TOvPathData& Other)
    : TPathData(Other), FFormatStr(Other.FFormatStr), FArcJoins(Other.FArcJoins) {
  OnChanged = nullptr;
}

TOvPathData& TOvPathData::operator=(const TOvPathData& Other) {
  Assign(Other);
  return *this;
}

std::unique_ptr<TOvPathData> TOvPathData::Clone() const {
  auto copy = std::make_unique<TOvPathData>();
  copy->Assign(*this);
  return copy;
}

void TOvPathData::BeginUpdate() { ++FUpdateCount; }

void TOvPathData::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) Changed();
}

void TOvPathData::Changed() {
  // The caches go stale at once, even inside an update, so a reader never sees old figures.
  if (FFlattened || FMeasured) {
    FLength = 0;
    FPolygons.clear();
    FDistances.clear();
    FFlattened = FMeasured = false;
  }
  if (FUpdateCount > 0) return;
  TPathData::Changed();
}

void TOvPathData::SetFormatStr(const std::string& Value) {
  if (Value == FFormatStr) return;
  FormatFloat(Value, 1.5);  // raises for an unusable picture before anything is stored
  FFormatStr = Value;
}

// --- writing

void TOvPathData::AppendNumber(std::string& Out, float Value) const {
  char buf[64];
  bool fast = FFormatStr == DefaultFormatStr && std::fabs(Value) < 1e15f;
  if (fast && std::fabs(Value) < 1e7f) {
    // The default picture by hand, since writing path data is mostly number formatting.
    // Below 2^24 a float's shortest fixed form has its shortest digits, so it is the text
    // whenever it has at most nine decimals.
    auto r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed);
    std::string_view text(buf, size_t(r.ptr - buf));
    size_t dot = text.find('.');
    if (r.ec == std::errc() && (dot == text.npos || text.size() - dot - 1 <= 9)) {
      Out += text == "-0" ? "0" : text;
      return;
    }
  }
  // Widen through the float's shortest decimal form so 0.1f is written "0.1", not the
  // "0.100000001" its binary value would give with nine decimals.
  auto res = std::to_chars(buf, buf + sizeof buf, Value);
  double wide = Value;
  std::from_chars(buf, res.ptr, wide);
  if (fast) {
    // Nine rounded decimals without trailing zeros: what FormatFloat makes of the picture.
    auto r = std::to_chars(buf, buf + sizeof buf, wide, std::chars_format::fixed, 9);
    char* end = r.ptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    std::string_view text(buf, size_t(end - buf));
    Out += text == "-0" ? "0" : text;
    return;
  }
  Out += FormatFloat(FFormatStr, wide == 0 ? 0.0 : wide);
}

void TOvPathData::AppendCommandText(std::string& Out, int& Index) const {
  const std::vector<TPathPoint>& pts = Points();
  const TPathPoint& e = pts[size_t(Index)];
  auto point = [&](const TPointF& p) {
    AppendNumber(Out, p.X);
    Out += ',';
    AppendNumber(Out, p.Y);
    Out += ' ';
  };
  switch (e.Kind) {
    case ppMoveTo:
      Out += 'M';
      point(e.Point);
      ++Index;
      break;
    case ppCurveTo:
      if (size_t(Index) + 2 < pts.size() && pts[size_t(Index) + 1].Kind == ppCurveTo &&
          pts[size_t(Index) + 2].Kind == ppCurveTo) {
        Out += 'C';
        point(e.Point);
        point(pts[size_t(Index) + 1].Point);
        point(pts[size_t(Index) + 2].Point);
        Index += 3;
        break;
      }
      // A curve cut short keeps its points as lines rather than being dropped.
      [[fallthrough]];
    case ppLineTo:
      Out += 'L';
      point(e.Point);
      ++Index;
      break;
    case ppClose:
      Out += "Z ";
      ++Index;
      break;
  }
}

std::string TOvPathData::GetData() const {
  std::string out;
  out.reserve(size_t(Count()) * 12);
  for (int i = 0; i < Count();) AppendCommandText(out, i);
  return out;
}

std::string TOvPathData::SplitDataByLength(int Len, std::string_view Delimiter) const {
  std::string out;
  size_t written = 0;
  for (int i = 0; i < Count();) {
    size_t before = out.size();
    AppendCommandText(out, i);
    written += out.size() - before;
    if (written > size_t(std::max(Len, 0))) {
      out += Delimiter;
      written = 0;
    }
  }
  return out;
}

// --- building

void TOvPathData::AddPolygon(std::span<const TPointF> Poly) {
  if (Poly.empty()) return;
  TUpdateScope scope(*this);
  MoveTo(Poly.front());
  for (size_t i = 1; i + 1 < Poly.size(); ++i) LineTo(Poly[i]);
  if (Poly.back() == Poly.front())
    ClosePath();
  else
    LineTo(Poly.back());
}

void TOvPathData::AddPolygons(std::span<const TPolygon> Polys) {
  TUpdateScope scope(*this);
  for (const TPolygon& poly : Polys) AddPolygon(poly);
}

void TOvPathData::AddRectangle(const TRectF& R) {
  TUpdateScope scope(*this);
  MoveTo({R.Left, R.Top});
  LineTo({R.Right, R.Top});
  LineTo({R.Right, R.Bottom});
  LineTo({R.Left, R.Bottom});
  ClosePath();
}

void TOvPathData::SmoothCurveTo(const TPointF& ControlPoint2, const TPointF& EndPoint) {
  // Only a curve has a control point to mirror; after a move, line or close the curve starts
  // tangent to nothing, as SVG's "S" does.
  TPointF p0 = LastPoint(), c1 = p0;
  int n = Count();
  if (n >= 3 && Points()[size_t(n) - 1].Kind == ppCurveTo) c1 = p0 * 2 - Points()[size_t(n) - 2].Point;
  CurveTo(c1, ControlPoint2, EndPoint);
}

void TOvPathData::SmoothCurveToRel(const TPointF& ControlPoint2, const TPointF& EndPoint) {
  TPointF p0 = LastPoint();
  SmoothCurveTo(p0 + ControlPoint2, p0 + EndPoint);
}

void TOvPathData::ArcTo(const TPointF& Radii, float XAxisRotation, bool LargeArc, bool Sweep,
                        const TPointF& EndPoint) {
  TPointF start = LastPoint();
  TArcCurves curves;
  switch (ArcToCurves(start, EndPoint, Radii.X, Radii.Y, XAxisRotation, LargeArc, Sweep, curves)) {
    case asNothing:
      break;
    case asLine:
      LineTo(EndPoint);
      break;
    case asEllipse: {
      // The whole ellipse, touching the start point from above.
      float rx = std::fabs(Radii.X), ry = std::fabs(Radii.Y);
      AddEllipse({start.X - rx, start.Y - 2 * ry, start.X + rx, start.Y});
      break;
    }
    case asCurves: {
      TUpdateScope scope(*this);
      for (size_t i = 0; i + 2 < curves.size(); i += 3) {
        if (i > 0) FArcJoins.emplace_back(Points().size() - 1, LastPoint());
        CurveTo(curves[i], curves[i + 1], curves[i + 2]);
      }
      break;
    }
  }
}

// --- drawing

void TOvPathData::DrawPath(TCanvas& Canvas, float Opacity) const { Canvas.DrawPath(*this, Opacity); }

void TOvPathData::FillPath(TCanvas& Canvas, float Opacity) const {
  if (Canvas.GetFill().GetKind() != bkNone && !IsEmpty() && Points().back().Kind != ppClose) {
    TPathData closed(*this);
    closed.ClosePath();
    Canvas.FillPath(closed, Opacity);
    return;
  }
  Canvas.FillPath(*this, Opacity);
}

// --- copying

void TOvPathData::CheckCurves(const TPathData& Source) {
  const std::vector<TPathPoint>& pts = Source.Points();
  for (size_t i = 0; i < pts.size(); ++i) {
    if (pts[i].Kind != ppCurveTo) continue;
    if (i + 2 >= pts.size()) throw Exception(std::string(SPathCopyingError));
    i += 2;
  }
}

void TOvPathData::Replay(const TPathData& Source, TPathData& Dest) {
  const std::vector<TPathPoint>& pts = Source.Points();
  for (size_t i = 0; i < pts.size(); ++i) {
    const TPathPoint& e = pts[i];
    switch (e.Kind) {
      case ppMoveTo: Dest.MoveTo(e.Point); break;
      case ppLineTo: Dest.LineTo(e.Point); break;
      case ppCurveTo:
        Dest.CurveTo(e.Point, pts[i + 1].Point, pts[i + 2].Point);
        i += 2;
        break;
      case ppClose: Dest.ClosePath(); break;
    }
  }
}

void TOvPathData::Append(const TPathData& Source) {
  CheckCurves(Source);
  if (&Source == this) {
    // Replaying into ourselves would read entries while adding them.
    TOvPathData copy(*this);
    Append(copy);
    return;
  }
  if (IsEmpty()) {
    Assign(Source);
    return;
  }
  TUpdateScope scope(*this);
  Replay(Source, *this);
}

void TOvPathData::Append(std::string_view PathString) {
  TOvPathData parsed;
  parsed.SetData(PathString);
  // Appending text must not hand this path the temporary's fill mode or number format.
  parsed.SetFillMode(GetFillMode());
  parsed.FFormatStr = FFormatStr;
  Append(parsed);
}

void TOvPathData::Assign(const TPathData& Source) {
  if (&Source == this) return;
  TUpdateScope scope(*this);
  TPathData::Assign(Source);
  FArcJoins.clear();
  if (auto* ov = dynamic_cast<const TOvPathData*>(&Source)) {
    FFormatStr = ov->FFormatStr;
    FArcJoins = ov->FArcJoins;
  }
}

std::vector<TPathPoint> TOvPathData::SegmentVertices() const {
  std::vector<TPathPoint> v(Points().begin(), Points().end());
  // From the back, so the indices before each join stay put.
  for (auto it = FArcJoins.rbegin(); it != FArcJoins.rend(); ++it) {
    const size_t j = it->first;
    if (j < 2 || j + 2 >= v.size() || !(v[j].Point == it->second)) continue;
    if (v[j - 1].Kind != ppCurveTo || v[j].Kind != ppCurveTo || v[j + 1].Kind != ppCurveTo || v[j + 2].Kind != ppCurveTo)
      continue;
    v.erase(v.begin() + std::ptrdiff_t(j - 1), v.begin() + std::ptrdiff_t(j + 2));
  }
  return v;
}

void TOvPathData::AssignTo(TPathData& Dest) const {
  CheckCurves(*this);
  if (&Dest == this) return;
  TPathData copy;
  Replay(*this, copy);
  copy.SetFillMode(GetFillMode());
  Dest.Assign(copy);
}

}  // namespace ov
