#include "controls/SVGGraphicsFactory.h"

#include <numbers>

#include "svg/geometry/OvPathData.h"

namespace ov {

namespace {

// Appends Num copies of Path's content, each moved by Step once more than the one before.
void AppendSteps(TOvPathData* Path, const TMatrix& Step, int Num) {
  if (!Path) return;
  // One change for the whole call, also when Append raises.
  struct TUpdate {
    TOvPathData* P;
    explicit TUpdate(TOvPathData* AP) : P(AP) { P->BeginUpdate(); }
    ~TUpdate() { P->EndUpdate(); }
  } Update(Path);
  TOvPathData Copy(*Path);
  for (int k = 0; k < Num; ++k) {
    Copy.ApplyMatrix(Step);
    Path->Append(Copy);
  }
}

}  // namespace

TMatrix TSVGGraphicsFactory::RotationStep(const TPointF& CenterPoint, float Angle) {
  const float Radians = Angle * std::numbers::pi_v<float> / 180.0f;
  return TMatrix::CreateTranslation(-CenterPoint.X, -CenterPoint.Y) * TMatrix::CreateRotation(Radians) *
         TMatrix::CreateTranslation(CenterPoint.X, CenterPoint.Y);
}

void TSVGGraphicsFactory::Duplicate(TOvPathData* Path, const TPointF& CenterPoint, float Angle, int Num) {
  AppendSteps(Path, RotationStep(CenterPoint, Angle), Num);
}

void TSVGGraphicsFactory::Duplicate(TOvPathData* Path, float DeltaX, float DeltaY, int Num) {
  AppendSteps(Path, TMatrix::CreateTranslation(DeltaX, DeltaY), Num);
}

}  // namespace ov
