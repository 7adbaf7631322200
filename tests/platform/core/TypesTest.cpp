/*
 * Checks the value types for geometry and sets: matrix composition and inversion, rectangle
 * algebra, and set operators on a small enum.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/core/Set.h"
#include "platform/core/Types.h"

using namespace ov;

TEST(Matrix, RowVectorConventionAndComposition) {
  // Translate then rotate 90 degrees clockwise: (1,0) -> (11,0) -> (0,11).
  TMatrix m = TMatrix::CreateTranslation(10, 0) * TMatrix::CreateRotation(std::numbers::pi_v<float> / 2);
  TPointF p = m.Transform({1, 0});
  // A tolerance is needed because the float value of pi / 2 is rounded, so its cosine isn't
  // exactly zero.
  EXPECT_NEAR(p.X, 0, 1e-4);
  EXPECT_NEAR(p.Y, 11, 1e-4);
  EXPECT_TRUE((m * m.Inverse()).IsIdentity());
  // A singular matrix has no inverse; the identity comes back instead of infinities.
  EXPECT_TRUE(TMatrix::CreateScaling(0, 1).Inverse().IsIdentity());
}

TEST(RectF, EmptyUnionIntersect) {
  // The third rectangle is 5 high but has left equal to right, and zero width alone makes it
  // empty. A union ignores it instead of stretching to its corner.
  TRectF a(0, 0, 10, 10), b(5, 5, 20, 20), none(3, 3, 3, 8);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(TRectF::Union(a, none), a);
  EXPECT_EQ(TRectF::Union(a, b), TRectF(0, 0, 20, 20));
  EXPECT_EQ(TRectF::Intersect(a, b), TRectF(5, 5, 10, 10));
  EXPECT_TRUE(TRectF::Intersect(a, TRectF(11, 11, 12, 12)).IsEmpty());
  EXPECT_EQ(TRectF(10, 8, 0, 2).Normalize(), TRectF(0, 2, 10, 8));
}

enum TColorPart : uint8_t { cpA, cpB, cpC };

TEST(Set, Operations) {
  TSet<TColorPart> s{cpA, cpC};
  EXPECT_TRUE(s.Contains(cpA));
  EXPECT_FALSE(s.Contains(cpB));
  // Subtracting a single element yields a new set and leaves s unchanged, so the later checks
  // still see both members.
  EXPECT_EQ((s - cpA).Count(), 1);
  EXPECT_TRUE(TSet<TColorPart>{cpC} <= s);
  EXPECT_TRUE((s * TSet<TColorPart>{cpB, cpC}) == TSet<TColorPart>{cpC});
}
