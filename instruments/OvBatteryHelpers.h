#pragma once
// What the two batteries share: reading the level element as loaded and scaling it towards its
// bottom edge.

#include "instruments/OvInstrument.h"
#include "instruments/OvLevelRange.h"

namespace ov::battery {

// The level's top and height and its transform as loaded; false (nothing read) when the
// template has no such element or its bounds are unusable.
inline bool ReadLevel(TSVGGraphicElement* Level, float& Y, float& Height, TMatrix& Matrix) {
  if (!Level) return false;
  const TRectF R = Level->GetBoundsRect();
  if (!level::Finite(R.Top) || !level::Finite(R.Bottom)) return false;
  Y = R.Top;
  Height = R.Height();
  Matrix = Level->GetMatrix();
  return true;
}

// Scales Level by F towards its bottom edge Y + Height, then the loaded transform.
inline void ScaleLevel(TSVGGraphicElement* Level, float Y, float Height, const TMatrix& Loaded, float F) {
  const float Bottom = Y + Height;
  Level->SetMatrix(TMatrix::CreateTranslation(0, -Bottom) * TMatrix::CreateScaling(1, F) *
                   TMatrix::CreateTranslation(0, Bottom) * Loaded);
}

}  // namespace ov::battery
