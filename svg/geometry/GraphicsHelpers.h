#pragma once
// Small point, rectangle, matrix and spline helpers shared by the SVG engine.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Types.h"

namespace ov {

// True when the two values differ by at most 1e-4.
bool SameFloat(double A, double B);
// Numerator / Denominator, or Default when the denominator is 0.
double SafeDivide(double Default, double Numerator, double Denominator);
// Both coordinates equal within the platform's float tolerance.
bool SamePoint(const TPointF& A, const TPointF& B);
// Per coordinate A + (B - A) * t; a coordinate on which A and B agree is B's exactly.
TPointF InterpolatePoint(const TPointF& A, const TPointF& B, float t);

TPointF RectCenter(const TRectF& R);
TRectF OffsetRect(const TRectF& R, float DX, float DY);
// R moved so that it is centred in Bounds; the offsets are rounded to whole numbers so that
// bitmaps land on pixel boundaries.
TRectF CenterRect(const TRectF& R, const TRectF& Bounds);
// Scales R to fit into Bounds keeping its aspect (never enlarging it unless AllowGrow), places
// it at the origin and centres it in Bounds. Answers the scale divisor, 1 when Bounds has no area.
float FitRect(TRectF& R, const TRectF& Bounds, bool AllowGrow);

// Even-odd crossing test of one polygon; the polygon is closed implicitly.
bool PointInPolygon(std::span<const TPointF> Polygon, float X, float Y);

enum TOvSplineKind : uint8_t { skBSpline, skCatmullRom };

// Samples a uniform cubic B-spline or a Catmull-Rom spline through Points, about one sample
// per Step units of length. Open lists double their end points; closed lists wrap around.
void SampleSpline(std::span<const TPointF> Points, TOvSplineKind Kind, bool Closed,
                  std::vector<TPointF>& Samples, float Step = 1);

// (x*m11 + y*m21 + w*m31, x*m12 + y*m22 + w*m32, 1)
TVector TransformPoint(const TMatrix& M, const TVector& V);
bool SameMatrix(const TMatrix& A, const TMatrix& B, float Epsilon);
TMatrix MultiplyMatrix(const TMatrix& A, const TMatrix& B);
// Angles in radians; positive turns clockwise on a y-down screen.
TMatrix RotationMatrix(float Angle);
TMatrix RotationAboutPoint(const TPointF& P, float Angle);
TMatrix ScalingMatrix(float SX, float SY);
TMatrix TranslationMatrix(float TX, float TY);

}  // namespace ov
