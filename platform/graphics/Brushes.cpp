/*
 * Stores paint settings and reports their changes upward. A gradient's stops notify the gradient,
 * the gradient and the bitmap notify the brush holding them through OnChanged handlers, and the
 * brush then calls its own OnChanged. Each level has its own update count, except the stops, which
 * use their gradient's. Copying a gradient, bitmap brush or brush takes the settings but not the
 * listener, so the copy doesn't report to the source's listener.
 */
#include "platform/graphics/Brushes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/graphics/Bitmap.h"

namespace ov {

// ---------------------------------------------------------------------------------------------
// TGraphicsObject

void TGraphicsObject::EndUpdate() {
  // An unmatched call is ignored, so the count can't go negative.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FPendingChange) {
    // Cleared before notifying, so a listener that opens and closes its own update without changes
    // doesn't trigger a second call.
    FPendingChange = false;
    Changed();
  }
}

void TGraphicsObject::Changed() {
  if (FUpdateCount > 0) {
    FPendingChange = true;
    return;
  }
  if (OnChanged) OnChanged(nullptr);
}

// ---------------------------------------------------------------------------------------------
// TGradientPoints

const TGradientPoint& TGradientPoints::GetItem(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FItems[size_t(index)];
}

void TGradientPoints::SetItem(int index, const TGradientPoint& p) {
  // Called only for its range check, which throws before anything is modified.
  GetItem(index);
  FItems[size_t(index)] = p;
  Changed();
}

void TGradientPoints::SetColor(int index, TAlphaColor c) {
  GetItem(index);
  FItems[size_t(index)].Color = c;
  Changed();
}

void TGradientPoints::SetOffset(int index, float offset) {
  GetItem(index);
  FItems[size_t(index)].Offset = offset;
  Changed();
}

int TGradientPoints::Add(TAlphaColor color, float offset) {
  FItems.push_back({color, offset});
  Changed();
  return Count() - 1;
}

void TGradientPoints::Delete(int index) {
  GetItem(index);
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TGradientPoints::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

void TGradientPoints::BeginUpdate() { FOwner->BeginUpdate(); }
void TGradientPoints::EndUpdate() { FOwner->EndUpdate(); }
void TGradientPoints::Changed() { FOwner->Changed(); }

// ---------------------------------------------------------------------------------------------
// TGradient

TGradient::TGradient() = default;

// The base is default-constructed so the listener and update count stay behind. Only the stop list
// is copied into FPoints; copying the whole object would also take its FOwner, and edits here
// would then notify the other gradient.
TGradient::TGradient(const TGradient& other)
    : TGraphicsObject(),
      FStyle(other.FStyle),
      FStartPosition(other.FStartPosition),
      FStopPosition(other.FStopPosition),
      FRadialTransform(other.FRadialTransform),
      FInCanvasSpace(other.FInCanvasSpace) {
  FPoints.FItems = other.FPoints.FItems;
}

TGradient& TGradient::operator=(const TGradient& other) {
  Assign(other);
  return *this;
}

void TGradient::SetStyle(TGradientStyle s) {
  if (s == FStyle) return;
  FStyle = s;
  Changed();
}

void TGradient::SetStartPosition(const TPointF& p) {
  FStartPosition = p;
  Changed();
}

void TGradient::SetStopPosition(const TPointF& p) {
  FStopPosition = p;
  Changed();
}

void TGradient::SetRadialTransform(const TRadialTransform& t) {
  FRadialTransform = t;
  Changed();
}

void TGradient::SetInCanvasSpace(bool v) {
  if (v == FInCanvasSpace) return;
  FInCanvasSpace = v;
  Changed();
}

void TGradient::SetRotationCenter(const TPointF& p) {
  FRadialTransform.RotationCenter = p;
  Changed();
}

void TGradient::SetRadialPosition(const TPointF& p) {
  FRadialTransform.Position = p;
  Changed();
}

void TGradient::SetRadialScale(const TPointF& p) {
  FRadialTransform.Scale = p;
  Changed();
}

// First in stored order, which need not be the lowest offset.
TAlphaColor TGradient::FirstColor() const { return FPoints.FItems.empty() ? claNull : FPoints.FItems.front().Color; }

TAlphaColor TGradient::InterpolateColor(float offset) const {
  const auto& items = FPoints.FItems;
  if (items.empty()) return claNull;
  std::vector<TGradientPoint> sorted = items;
  // Stable, so stops sharing an offset keep their stored order and form a hard edge: with two at
  // 0.5 between outer stops, exactly 0.5 gives the earlier colour and anything just above blends
  // from the later one.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TGradientPoint& a, const TGradientPoint& b) { return a.Offset < b.Offset; });
  // Written as a negation so a NaN offset also returns here.
  if (!(offset > sorted.front().Offset)) return sorted.front().Color;
  if (offset >= sorted.back().Offset) return sorted.back().Color;
  for (size_t i = 1; i < sorted.size(); ++i) {
    const auto &a = sorted[i - 1], &b = sorted[i];
    if (offset <= b.Offset) {
      float span = b.Offset - a.Offset;
      float t = span > 0 ? (offset - a.Offset) / span : 1;
      return ov::InterpolateColor(a.Color, b.Color, t);
    }
  }
  return sorted.back().Color;
}

void TGradient::Assign(const TGradient& source) {
  if (&source == this) return;
  FStyle = source.FStyle;
  FPoints.FItems = source.FPoints.FItems;
  FStartPosition = source.FStartPosition;
  FStopPosition = source.FStopPosition;
  FRadialTransform = source.FRadialTransform;
  FInCanvasSpace = source.FInCanvasSpace;
  Changed();
}

// Stops compare in stored order, so the same stops added in another order count as different.
bool TGradient::operator==(const TGradient& o) const {
  return FStyle == o.FStyle && FPoints.FItems == o.FPoints.FItems && FStartPosition == o.FStartPosition &&
         FStopPosition == o.FStopPosition && FRadialTransform == o.FRadialTransform &&
         FInCanvasSpace == o.FInCanvasSpace;
}

// ---------------------------------------------------------------------------------------------
// TBrushBitmap

TBrushBitmap::TBrushBitmap() : FBitmap(std::make_unique<TBitmap>()) {}

TBrushBitmap::TBrushBitmap(const TBrushBitmap& other)
    : TGraphicsObject(), FBitmap(std::make_unique<TBitmap>(*other.FBitmap)), FWrapMode(other.FWrapMode) {}

TBrushBitmap& TBrushBitmap::operator=(const TBrushBitmap& other) {
  Assign(other);
  return *this;
}

TBrushBitmap::~TBrushBitmap() = default;

void TBrushBitmap::SetBitmap(const TBitmap& b) {
  FBitmap->Assign(b);
  Changed();
}

void TBrushBitmap::SetBitmap(TBitmap&& b) {
  *FBitmap = std::move(b);
  Changed();
}

void TBrushBitmap::SetWrapMode(TWrapMode m) {
  if (m == FWrapMode) return;
  FWrapMode = m;
  Changed();
}

void TBrushBitmap::Assign(const TBrushBitmap& source) {
  if (&source == this) return;
  FBitmap->Assign(*source.FBitmap);
  FWrapMode = source.FWrapMode;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TBrush

TBrush::TBrush(TBrushKind defaultKind, TAlphaColor defaultColor)
    : FKind(defaultKind), FColor(defaultColor), FDefaultKind(defaultKind), FDefaultColor(defaultColor) {
  // The handlers capture this, so each brush must install its own. Replacing OnChanged on a
  // sub-object from outside would cut the brush off from its changes.
  FGradient.OnChanged = [this](TObject*) { SubChanged(); };
  FBitmap.OnChanged = [this](TObject*) { SubChanged(); };
}

// Delegates so the handlers point at the new brush, then copies the values. No listener is
// attached yet, so the Assign calls notify nobody.
TBrush::TBrush(const TBrush& other) : TBrush(other.FDefaultKind, other.FDefaultColor) {
  FKind = other.FKind;
  FColor = other.FColor;
  FGradient.Assign(other.FGradient);
  FBitmap.Assign(other.FBitmap);
}

TBrush& TBrush::operator=(const TBrush& other) {
  if (this != &other) {
    Assign(other);
    // Copied here because Assign leaves the defaults alone.
    FDefaultKind = other.FDefaultKind;
    FDefaultColor = other.FDefaultColor;
  }
  return *this;
}

TBrush::~TBrush() {
  // The sub-objects die after this body; keep them from calling back into a dead brush.
  FGradient.OnChanged = nullptr;
  FBitmap.OnChanged = nullptr;
}

void TBrush::SetKind(TBrushKind k) {
  if (k == FKind) return;
  FKind = k;
  Changed();
}

void TBrush::SetColor(TAlphaColor c) {
  if (c == FColor) return;
  FColor = c;
  Changed();
}

void TBrush::SubChanged() { Changed(); }

void TBrush::Changed() { TGraphicsObject::Changed(); }

void TBrush::Assign(const TBrush& source) {
  if (&source == this) return;
  // Both nested Assign calls come back through SubChanged; the open update folds them and the kind
  // and colour change into one notification.
  BeginUpdate();
  FKind = source.FKind;
  FColor = source.FColor;
  FGradient.Assign(source.FGradient);
  FBitmap.Assign(source.FBitmap);
  Changed();
  EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// TStrokeBrush

TDashArray StrokeDashPattern(TStrokeDash dash) {
  // Entries alternate on and off: {3, 1} at thickness 2 draws 6 and skips 2. sdSolid and sdCustom
  // have no preset, so both give an empty array.
  switch (dash) {
    case sdDash: return {3, 1};
    case sdDot: return {1, 1};
    case sdDashDot: return {3, 1, 1, 1};
    case sdDashDotDot: return {3, 1, 1, 1, 1, 1};
    case sdSolid:
    case sdCustom: break;
  }
  return {};
}

TStrokeBrush::TStrokeBrush(TBrushKind defaultKind, TAlphaColor defaultColor) : TBrush(defaultKind, defaultColor) {}

TStrokeBrush::TStrokeBrush(const TStrokeBrush& other)
    : TBrush(other),
      FThickness(other.FThickness),
      FCap(other.FCap),
      FJoin(other.FJoin),
      FMiterLimit(other.FMiterLimit),
      FDash(other.FDash),
      FDashArray(other.FDashArray),
      FDashOffset(other.FDashOffset) {}

TStrokeBrush& TStrokeBrush::operator=(const TStrokeBrush& other) {
  // This reaches TStrokeBrush::Assign by virtual dispatch, which copies the pen fields too.
  TBrush::operator=(other);
  return *this;
}

void TStrokeBrush::SetThickness(float t) {
  // The negated test also turns NaN into 0; a stored NaN would defeat the equality check below.
  if (!(t > 0)) t = 0;
  if (t == FThickness) return;
  FThickness = t;
  Changed();
}

void TStrokeBrush::SetCap(TStrokeCap c) {
  if (c == FCap) return;
  FCap = c;
  Changed();
}

void TStrokeBrush::SetJoin(TStrokeJoin j) {
  if (j == FJoin) return;
  FJoin = j;
  Changed();
}

void TStrokeBrush::SetMiterLimit(float m) {
  if (!(m >= 1)) m = 1;
  if (m == FMiterLimit) return;
  FMiterLimit = m;
  Changed();
}

void TStrokeBrush::SetDash(TStrokeDash d) {
  if (d == sdCustom) {
    // Custom keeps the current dashes: after sdDash, switching to sdCustom leaves {3, 1} and
    // offset 0.
    if (FDash == sdCustom) return;
    FDash = sdCustom;
  } else {
    FDash = d;
    FDashArray = StrokeDashPattern(d);
    FDashOffset = 0;
  }
  Changed();
}

void TStrokeBrush::SetCustomDash(const TDashArray& dash, float offset) {
  FDash = sdCustom;
  FDashArray = dash;
  // {3, 1, 2} becomes {3, 1, 2, 3, 1, 2}. FDashArray therefore always has an even length, so
  // passing GetDashArray() back in never reaches the insert.
  if (FDashArray.size() % 2 == 1) FDashArray.insert(FDashArray.end(), dash.begin(), dash.end());
  FDashOffset = std::isfinite(offset) ? offset : 0;
  Changed();
}

void TStrokeBrush::Assign(const TBrush& source) {
  if (&source == this) return;
  // TBrush::Assign opens a second level inside this one, so its EndUpdate doesn't notify and
  // listeners hear once, after the pen fields are in.
  BeginUpdate();
  TBrush::Assign(source);
  // A plain TBrush source leaves the pen fields as they are.
  if (auto* s = dynamic_cast<const TStrokeBrush*>(&source)) {
    FThickness = s->FThickness;
    FCap = s->FCap;
    FJoin = s->FJoin;
    FMiterLimit = s->FMiterLimit;
    FDash = s->FDash;
    FDashArray = s->FDashArray;
    FDashOffset = s->FDashOffset;
    Changed();
  }
  EndUpdate();
}

}  // namespace ov
