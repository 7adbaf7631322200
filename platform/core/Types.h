/*
 * Provides inline 2D arithmetic on small value types, from points and rectangles up to matrix
 * products and inverses. Points pass through a matrix by Transform or the * operator, and
 * TransformRect builds on that to give the bounds of a moved rectangle. Rectangles are stored as
 * four edges, not as an origin and size, and treat right and bottom as exclusive. Floating-point
 * comparisons go through SameValue and its tolerance, while the integer rectangle compares
 * exactly.
 */
#pragma once
// Geometry records shared by the whole tree: single-precision points, sizes, rectangles and
// 3x3 affine matrices with points as row vectors (x' = x*m11 + y*m21 + m31), so "A then B" is A*B.

#include <cmath>
#include <cstdint>
#include <vector>

namespace ov {

// Tolerance used when comparing single-precision coordinates for equality.
constexpr float kEpsilon = 1e-5f;

// The tolerance is absolute, not relative. Neighbouring floats from 128 up are more than 1e-5
// apart, so for such values the default amounts to exact equality. A NaN on either side compares
// unequal.
inline bool SameValue(float a, float b, float eps = kEpsilon) { return std::fabs(a - b) <= eps; }
inline bool IsZero(float a, float eps = kEpsilon) { return std::fabs(a) <= eps; }

// Tolerant equality is not transitive: X values 0, 0.000008 and 0.000016 match their neighbours,
// but the first and last differ. Do not use it for hashing or as a strict key.
struct TPointF {
  float X = 0, Y = 0;

  constexpr TPointF() = default;
  constexpr TPointF(float x, float y) : X(x), Y(y) {}

  TPointF operator+(const TPointF& o) const { return {X + o.X, Y + o.Y}; }
  TPointF operator-(const TPointF& o) const { return {X - o.X, Y - o.Y}; }
  TPointF operator-() const { return {-X, -Y}; }
  TPointF operator*(float k) const { return {X * k, Y * k}; }
  // k must not be zero if the result is to be finite; there is no check here.
  TPointF operator/(float k) const { return {X / k, Y / k}; }
  TPointF& operator+=(const TPointF& o) { X += o.X; Y += o.Y; return *this; }
  TPointF& operator-=(const TPointF& o) { X -= o.X; Y -= o.Y; return *this; }
  TPointF& operator*=(float k) { X *= k; Y *= k; return *this; }
  // Equality is within kEpsilon: points come out of float arithmetic.
  bool operator==(const TPointF& o) const { return SameValue(X, o.X) && SameValue(Y, o.Y); }
  bool operator!=(const TPointF& o) const { return !(*this == o); }

  float Length() const { return std::sqrt(X * X + Y * Y); }
  float Distance(const TPointF& o) const { return (*this - o).Length(); }
  // The ov:: prefix is needed because this member hides the free function of the same name.
  bool IsZero() const { return ov::IsZero(X) && ov::IsZero(Y); }
  float Dot(const TPointF& o) const { return X * o.X + Y * o.Y; }
  // Positive when o lies clockwise from this vector on a y-down screen: (1,0) with (0,1) gives 1.
  // Zero means the two are parallel or one has no length.
  float Cross(const TPointF& o) const { return X * o.Y - Y * o.X; }
  // (3,4) has length 5 and gives (0.6,0.8); a zero vector stays zero instead of dividing by zero.
  TPointF Normalize() const { float l = Length(); return l > 0 ? TPointF{X / l, Y / l} : TPointF{}; }
};

inline TPointF operator*(float k, const TPointF& p) { return p * k; }

using TPolygon = std::vector<TPointF>;

struct TSizeF {
  float Width = 0, Height = 0;
  constexpr TSizeF() = default;
  constexpr TSizeF(float w, float h) : Width(w), Height(h) {}
  bool operator==(const TSizeF& o) const { return SameValue(Width, o.Width) && SameValue(Height, o.Height); }
  bool operator!=(const TSizeF& o) const { return !(*this == o); }
  bool IsZero() const { return ov::IsZero(Width) && ov::IsZero(Height); }
};

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool operator==(const TRect&) const = default;
};

struct TRectF {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;

  constexpr TRectF() = default;
  constexpr TRectF(float l, float t, float r, float b) : Left(l), Top(t), Right(r), Bottom(b) {}
  TRectF(const TPointF& tl, const TPointF& br) : Left(tl.X), Top(tl.Y), Right(br.X), Bottom(br.Y) {}
  TRectF(const TPointF& tl, float w, float h) : Left(tl.X), Top(tl.Y), Right(tl.X + w), Bottom(tl.Y + h) {}
  explicit TRectF(const TRect& r)
      : Left(float(r.Left)), Top(float(r.Top)), Right(float(r.Right)), Bottom(float(r.Bottom)) {}

  // Takes a size, whereas the constructor with four floats takes edges: 10, 20, 30, 40 gives right
  // 40 and bottom 60 here, but right 30 and bottom 40 there.
  static TRectF FromSize(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }
  static TRectF Empty() { return {}; }

  float Width() const { return Right - Left; }
  float Height() const { return Bottom - Top; }
  // The left edge stays fixed and the right edge moves.
  void SetWidth(float w) { Right = Left + w; }
  void SetHeight(float h) { Bottom = Top + h; }
  TSizeF Size() const { return {Width(), Height()}; }
  TPointF TopLeft() const { return {Left, Top}; }
  TPointF BottomRight() const { return {Right, Bottom}; }
  TPointF TopRight() const { return {Right, Top}; }
  TPointF BottomLeft() const { return {Left, Bottom}; }
  TPointF CenterPoint() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }

  // Zero or negative extent in either direction.
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }

  void Offset(float dx, float dy) { Left += dx; Right += dx; Top += dy; Bottom += dy; }
  void Offset(const TPointF& d) { Offset(d.X, d.Y); }
  // Each side moves, so the width changes by twice dx. Negative values shrink and can cross the
  // edges: (0,0,10,10) inflated by -6 becomes (6,6,4,4), which IsEmpty reports as empty.
  void Inflate(float dx, float dy) { Left -= dx; Right += dx; Top -= dy; Bottom += dy; }

  // Swaps edges so that Left <= Right and Top <= Bottom.
  TRectF Normalize() const {
    return {std::fmin(Left, Right), std::fmin(Top, Bottom), std::fmax(Left, Right), std::fmax(Top, Bottom)};
  }

  // Left and top are inside, right and bottom are not, so a point on the edge shared by two
  // adjacent rectangles belongs to one of them.
  bool Contains(const TPointF& p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  bool IntersectsWith(const TRectF& o) const {
    // Strict comparisons mean that rectangles which merely touch do not intersect.
    return Left < o.Right && o.Left < Right && Top < o.Bottom && o.Top < Bottom;
  }

  // Union of two rectangles; an empty operand does not contribute.
  static TRectF Union(const TRectF& a, const TRectF& b) {
    // Skipping empty operands lets a caller start from an empty rectangle and gather bounds,
    // without the origin being pulled into the result.
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::fmin(a.Left, b.Left), std::fmin(a.Top, b.Top), std::fmax(a.Right, b.Right),
            std::fmax(a.Bottom, b.Bottom)};
  }
  // Intersection; empty (all zero) when the rectangles do not overlap.
  static TRectF Intersect(const TRectF& a, const TRectF& b) {
    TRectF r{std::fmax(a.Left, b.Left), std::fmax(a.Top, b.Top), std::fmin(a.Right, b.Right),
             std::fmin(a.Bottom, b.Bottom)};
    // Without overlap the computed edges meet or cross, so they are replaced by zeros. (0,0,10,10)
    // and (5,5,20,20) give (5,5,10,10).
    return r.IsEmpty() ? TRectF{} : r;
  }
  // Rounds each coordinate to the nearest integer.
  TRect Round() const {
    // Halves round away from zero. Edges are rounded separately, so shared edges stay shared but
    // the width may change: 0.4 to 1.6 becomes 0 to 2.
    return {int(std::lround(Left)), int(std::lround(Top)), int(std::lround(Right)), int(std::lround(Bottom))};
  }

  bool operator==(const TRectF& o) const {
    return SameValue(Left, o.Left) && SameValue(Top, o.Top) && SameValue(Right, o.Right) &&
           SameValue(Bottom, o.Bottom);
  }
  bool operator!=(const TRectF& o) const { return !(*this == o); }
};

// Homogeneous point (x, y, w) for projective use of the matrix.
struct TVector {
  // With W at 1 translation applies in full; with W at 0 it has no effect, as for a direction.
  float X = 0, Y = 0, W = 1;
};

// The defaults form the identity, so the factories below set just the coefficients they change.
struct TMatrix {
  float m11 = 1, m12 = 0, m13 = 0;
  float m21 = 0, m22 = 1, m23 = 0;
  float m31 = 0, m32 = 0, m33 = 1;

  static constexpr TMatrix Identity() { return {}; }
  // Positive angles turn clockwise on a y-down screen.
  static TMatrix CreateRotation(float radians) {
    TMatrix m;
    float c = std::cos(radians), s = std::sin(radians);
    // A quarter turn has c = 0 and s = 1, which sends (1,0) to (0,1), downwards on a y-down
    // screen.
    m.m11 = c; m.m12 = s; m.m21 = -s; m.m22 = c;
    return m;
  }
  // Scales about the origin. To keep another point fixed, translate it to the origin, scale, then
  // translate back: about x = 10 with factor 2, 15 goes to 5, 10 and finally 20.
  static TMatrix CreateScaling(float sx, float sy) {
    TMatrix m;
    m.m11 = sx; m.m22 = sy;
    return m;
  }
  static TMatrix CreateTranslation(float tx, float ty) {
    TMatrix m;
    m.m31 = tx; m.m32 = ty;
    return m;
  }
  // The six affine coefficients in SVG's matrix(a b c d e f) order.
  static TMatrix FromAffine(float a, float b, float c, float d, float e, float f) {
    TMatrix m;
    m.m11 = a; m.m12 = b; m.m21 = c; m.m22 = d; m.m31 = e; m.m32 = f;
    return m;
  }

  TMatrix operator*(const TMatrix& b) const {
    const TMatrix& a = *this;
    // Collected in a separate result because every operand is read more than once. Order matters:
    // scaling by 2 and then moving by 10 takes x = 1 to 12, the reverse order takes it to 22.
    TMatrix r;
    r.m11 = a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31;
    r.m12 = a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32;
    r.m13 = a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33;
    r.m21 = a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31;
    r.m22 = a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32;
    r.m23 = a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33;
    r.m31 = a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31;
    r.m32 = a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32;
    r.m33 = a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33;
    return r;
  }
  TMatrix& operator*=(const TMatrix& b) { return *this = *this * b; }

  // Ignores the third column and does not divide by w, so it suits affine matrices. For projective
  // ones use TransformVector3, whose W is returned undivided.
  TPointF Transform(const TPointF& p) const {
    return {p.X * m11 + p.Y * m21 + m31, p.X * m12 + p.Y * m22 + m32};
  }
  // Transforms a direction: no translation.
  TPointF TransformVector(const TPointF& p) const { return {p.X * m11 + p.Y * m21, p.X * m12 + p.Y * m22}; }
  TVector TransformVector3(const TVector& v) const {
    return {v.X * m11 + v.Y * m21 + v.W * m31, v.X * m12 + v.Y * m22 + v.W * m32,
            v.X * m13 + v.Y * m23 + v.W * m33};
  }

  float Determinant() const {
    return m11 * (m22 * m33 - m23 * m32) - m12 * (m21 * m33 - m23 * m31) + m13 * (m21 * m32 - m22 * m31);
  }
  // Inverse; a singular matrix gives the identity, so callers never divide by zero.
  TMatrix Inverse() const {
    float det = Determinant();
    // The limit is absolute, so a tiny but valid scale, such as 1e-7 on both axes, also yields the
    // identity. A caller that must tell the cases apart should look at Determinant first.
    if (std::fabs(det) < 1e-12f) return Identity();
    float id = 1.0f / det;
    TMatrix r;
    // Transposed cofactors divided by the determinant. For scale 2 with a move of 10 in x, the
    // determinant is 4, m11 becomes 0.5 and m31 becomes -5, so 12 maps back to 1.
    r.m11 = (m22 * m33 - m23 * m32) * id;
    r.m12 = (m13 * m32 - m12 * m33) * id;
    r.m13 = (m12 * m23 - m13 * m22) * id;
    r.m21 = (m23 * m31 - m21 * m33) * id;
    r.m22 = (m11 * m33 - m13 * m31) * id;
    r.m23 = (m13 * m21 - m11 * m23) * id;
    r.m31 = (m21 * m32 - m22 * m31) * id;
    r.m32 = (m12 * m31 - m11 * m32) * id;
    r.m33 = (m11 * m22 - m12 * m21) * id;
    return r;
  }

  // Length of the transformed unit x and unit y vectors.
  float ScaleX() const { return std::sqrt(m11 * m11 + m12 * m12); }
  // As a length it is not negative, so mirroring is lost: a y scale of -1 reports 1.
  float ScaleY() const { return std::sqrt(m21 * m21 + m22 * m22); }

  bool SameMatrix(const TMatrix& o, float eps = kEpsilon) const {
    return SameValue(m11, o.m11, eps) && SameValue(m12, o.m12, eps) && SameValue(m13, o.m13, eps) &&
           SameValue(m21, o.m21, eps) && SameValue(m22, o.m22, eps) && SameValue(m23, o.m23, eps) &&
           SameValue(m31, o.m31, eps) && SameValue(m32, o.m32, eps) && SameValue(m33, o.m33, eps);
  }
  bool IsIdentity() const { return SameMatrix(Identity(), 0.00001f); }
  bool operator==(const TMatrix& o) const { return SameMatrix(o); }
  bool operator!=(const TMatrix& o) const { return !SameMatrix(o); }
};

// Lets transforms be chained from left to right: p * a * b applies a first, then b.
inline TPointF operator*(const TPointF& p, const TMatrix& m) { return m.Transform(p); }

// Bounds of a rectangle's four corners after a transform.
inline TRectF TransformRect(const TRectF& r, const TMatrix& m) {
  // All four corners are needed because rotation can put any of them on the boundary. The unit
  // square turned by 45 degrees has its top-left and bottom-right corners both at x = 0, while the
  // other two reach about -0.707 and 0.707.
  TPointF a = m.Transform(r.TopLeft()), b = m.Transform(r.TopRight()), c = m.Transform(r.BottomRight()),
          d = m.Transform(r.BottomLeft());
  return {std::fmin(std::fmin(a.X, b.X), std::fmin(c.X, d.X)), std::fmin(std::fmin(a.Y, b.Y), std::fmin(c.Y, d.Y)),
          std::fmax(std::fmax(a.X, b.X), std::fmax(c.X, d.X)), std::fmax(std::fmax(a.Y, b.Y), std::fmax(c.Y, d.Y))};
}

}  // namespace ov
