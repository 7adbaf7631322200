#pragma once
// TSVGGraphicsFactory: repeats path geometry by rotation or translation. The circular
// instruments build their tick rings with it: one tick shape turned around the dial.

#include "platform/core/Object.h"
#include "platform/core/Types.h"

namespace ov {

class TOvPathData;

class TSVGGraphicsFactory : public TObject {
  OV_CLASS(TSVGGraphicsFactory, TObject)

 public:
  TSVGGraphicsFactory() = delete;

  // Appends Num copies of Path's content: the k-th turned by k * Angle degrees (clockwise on a
  // y-down screen) about CenterPoint. Path reports one change, also when Num <= 0 and when a
  // truncated curve makes Append raise "Path Copying Error" (which propagates).
  static void Duplicate(TOvPathData* Path, const TPointF& CenterPoint, float Angle, int Num);
  // The same with the k-th copy moved by (k * DeltaX, k * DeltaY).
  static void Duplicate(TOvPathData* Path, float DeltaX, float DeltaY, int Num);
  // The matrix of one rotation step: about CenterPoint by Angle degrees.
  static TMatrix RotationStep(const TPointF& CenterPoint, float Angle);
};

}  // namespace ov
