#pragma once
// Paint descriptions handed to TCanvas: gradients, bitmap brushes, fill brushes and stroke
// brushes. Every property change fires OnChanged unless the owner suspended it with
// BeginUpdate/EndUpdate (one notification at the outer EndUpdate when something changed).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Events.h"
#include "platform/core/Types.h"
#include "platform/graphics/GraphicsTypes.h"

namespace ov {

class TBitmap;

// Base of the paint objects: change notification with suspension.
class TGraphicsObject {
 public:
  virtual ~TGraphicsObject() = default;
  TNotifyEvent OnChanged;
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }

 protected:
  // Fires OnChanged now, or once at the outer EndUpdate.
  virtual void Changed();

 private:
  int FUpdateCount = 0;
  bool FPendingChange = false;
};

// ---------------------------------------------------------------------------------------------
// Gradients. Geometry is relative to the bounds of the path being filled: (0, 0) is its
// top-left corner and (1, 1) its bottom-right corner. Colours pad beyond the end stops.

enum TGradientStyle : uint8_t { gsLinear, gsRadial };

struct TGradientPoint {
  TAlphaColor Color = 0;
  float Offset = 0;  // 0..1
  bool operator==(const TGradientPoint&) const = default;
};

class TGradient;

// The colour stops. Offsets are kept as given (the canvas sorts a copy when painting).
class TGradientPoints {
 public:
  explicit TGradientPoints(TGradient* owner) : FOwner(owner) {}
  int Count() const { return int(FItems.size()); }
  const TGradientPoint& GetItem(int index) const;  // EListError when out of range
  const TGradientPoint& operator[](int index) const { return GetItem(index); }
  void SetItem(int index, const TGradientPoint& p);
  void SetColor(int index, TAlphaColor c);
  void SetOffset(int index, float offset);
  int Add(TAlphaColor color, float offset);
  void Delete(int index);
  void Clear();
  // Batches change notifications of the owning gradient.
  void BeginUpdate();
  void EndUpdate();
  const std::vector<TGradientPoint>& Items() const { return FItems; }

 private:
  friend class TGradient;
  void Changed();
  TGradient* FOwner;
  std::vector<TGradientPoint> FItems;
};

// Radial geometry in fractions of the bounds: the ellipse is centred at RotationCenter, its
// radii are Scale * (width / 2, height / 2), and the focal point sits at RotationCenter + Position.
// Defaults: centre (0.5, 0.5), focal offset (0, 0), scale (1, 1): the ellipse inscribed in the bounds.
// An ellipse that is not axis-aligned on the device (a gradient under rotation or skew) is the
// axis-aligned one sheared by Skew.X (x grows by Skew.X times y), then turned by RotationAngle
// (degrees, clockwise on a y-down device) about its centre; the radii are then taken in device
// pixels of the bounds. FocalRadius is the radius of the focal circle as a fraction of the
// ellipse (0: a focal point); a focal circle outside the ellipse paints only the cone that
// touches both, as a two-circle gradient does.
struct TRadialTransform {
  TPointF RotationCenter{0.5f, 0.5f};
  TPointF Position{0, 0};
  TPointF Scale{1, 1};
  float RotationAngle = 0;
  TPointF Skew{0, 0};
  float FocalRadius = 0;
  bool operator==(const TRadialTransform& o) const {
    return RotationCenter == o.RotationCenter && Position == o.Position && Scale == o.Scale &&
           RotationAngle == o.RotationAngle && Skew == o.Skew && FocalRadius == o.FocalRadius;
  }
};

// Linear: colour runs from StartPosition (offset 0) to StopPosition (offset 1), both fractions of
// the bounds; defaults (0, 0) to (0, 1), top to bottom.
// Radial: offset 1 is the focal point / centre and offset 0 the ellipse edge (the SVG layer
// reverses its stops into this order).
class TGradient : public TGraphicsObject {
 public:
  TGradient();
  TGradient(const TGradient& other);
  TGradient& operator=(const TGradient& other);

  TGradientStyle GetStyle() const { return FStyle; }
  void SetStyle(TGradientStyle s);
  TGradientPoints& Points() { return FPoints; }
  const TGradientPoints& Points() const { return FPoints; }
  TPointF GetStartPosition() const { return FStartPosition; }
  void SetStartPosition(const TPointF& p);
  TPointF GetStopPosition() const { return FStopPosition; }
  void SetStopPosition(const TPointF& p);
  const TRadialTransform& GetRadialTransform() const { return FRadialTransform; }
  void SetRadialTransform(const TRadialTransform& t);
  void SetRotationCenter(const TPointF& p);
  void SetRadialPosition(const TPointF& p);
  void SetRadialScale(const TPointF& p);
  // Whether the geometry (positions, radial centre, offsets and scales) is given in canvas
  // coordinates, as if the bounds were the unit square at the origin, instead of fractions of
  // the painted path's bounds. A path without width or height (a straight line) has no bounds
  // to take fractions of, and a turned shape's bounds are not those of its frame.
  bool GetInCanvasSpace() const { return FInCanvasSpace; }
  void SetInCanvasSpace(bool v);

  // Colour of the first point; claNull (0) without points. The fallback solid colour when a
  // gradient fill is refused.
  TAlphaColor FirstColor() const;
  // Colour at offset (0..1) along the gradient, clamped to the end stops, interpolated
  // per channel in non-premultiplied ARGB.
  TAlphaColor InterpolateColor(float offset) const;

  void Assign(const TGradient& source);
  bool operator==(const TGradient& o) const;

 private:
  friend class TGradientPoints;
  TGradientStyle FStyle = gsLinear;
  TGradientPoints FPoints{this};
  TPointF FStartPosition{0, 0};
  TPointF FStopPosition{0, 1};
  TRadialTransform FRadialTransform;
  bool FInCanvasSpace = false;
};

// ---------------------------------------------------------------------------------------------
// Bitmap brush: a tile image plus how it covers the filled area.
// wmTile: the tile repeats at its pixel size, anchored at the top-left of the filled path's
// bounds (hit tests and the SVG pattern code rely on that anchor).
// wmTileOriginal: drawn once at its size at that corner, nothing elsewhere.
// wmTileStretch: stretched once over the bounds.
// An empty (0-size) bitmap paints nothing.
enum TWrapMode : uint8_t { wmTile, wmTileOriginal, wmTileStretch };

class TBrushBitmap : public TGraphicsObject {
 public:
  TBrushBitmap();
  TBrushBitmap(const TBrushBitmap& other);
  TBrushBitmap& operator=(const TBrushBitmap& other);
  ~TBrushBitmap() override;

  // Never null; starts empty (0 x 0).
  TBitmap& GetBitmap() { return *FBitmap; }
  const TBitmap& GetBitmap() const { return *FBitmap; }
  // Copies the pixels of b.
  void SetBitmap(const TBitmap& b);
  // The same without a copy of the pixels; b is left empty.
  void SetBitmap(TBitmap&& b);
  TWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TWrapMode m);
  void Assign(const TBrushBitmap& source);
  // Call after drawing into GetBitmap() directly so listeners see the change.
  void BitmapChanged() { Changed(); }

 private:
  std::unique_ptr<TBitmap> FBitmap;
  TWrapMode FWrapMode = wmTile;
};

// ---------------------------------------------------------------------------------------------
// Fill brush.

enum TBrushKind : uint8_t { bkNone, bkSolid, bkGradient, bkBitmap };

class TBrush : public TGraphicsObject {
 public:
  TBrush(TBrushKind defaultKind = bkSolid, TAlphaColor defaultColor = 0xFFFFFFFF);
  TBrush(const TBrush& other);
  TBrush& operator=(const TBrush& other);
  ~TBrush() override;

  TBrushKind GetKind() const { return FKind; }
  void SetKind(TBrushKind k);
  TAlphaColor GetColor() const { return FColor; }
  void SetColor(TAlphaColor c);
  TGradient& GetGradient() { return FGradient; }
  const TGradient& GetGradient() const { return FGradient; }
  void SetGradient(const TGradient& g) { FGradient.Assign(g); }
  TBrushBitmap& GetBitmap() { return FBitmap; }
  const TBrushBitmap& GetBitmap() const { return FBitmap; }
  void SetBitmap(const TBrushBitmap& b) { FBitmap.Assign(b); }

  // Stored defaults (what a control resets its brush to); Create sets Kind and Color to them.
  TBrushKind GetDefaultKind() const { return FDefaultKind; }
  void SetDefaultKind(TBrushKind k) { FDefaultKind = k; }
  TAlphaColor GetDefaultColor() const { return FDefaultColor; }
  void SetDefaultColor(TAlphaColor c) { FDefaultColor = c; }

  // Copies kind, colour, gradient and bitmap (not the defaults nor OnChanged); fires one change.
  virtual void Assign(const TBrush& source);

 protected:
  void Changed() override;

 private:
  void SubChanged();
  TBrushKind FKind;
  TAlphaColor FColor;
  TBrushKind FDefaultKind;
  TAlphaColor FDefaultColor;
  TGradient FGradient;
  TBrushBitmap FBitmap;
};

// ---------------------------------------------------------------------------------------------
// Stroke brush: a TBrush plus pen geometry. Dash lengths and offset are in units of the thickness.

// Square extends each open end by half the thickness, like SVG's "square" line cap.
enum TStrokeCap : uint8_t { scFlat, scRound, scSquare };
enum TStrokeJoin : uint8_t { sjMiter, sjRound, sjBevel };
enum TStrokeDash : uint8_t { sdSolid, sdDash, sdDot, sdDashDot, sdDashDotDot, sdCustom };

using TDashArray = std::vector<float>;

class TStrokeBrush : public TBrush {
 public:
  TStrokeBrush(TBrushKind defaultKind = bkSolid, TAlphaColor defaultColor = 0xFF000000);
  TStrokeBrush(const TStrokeBrush& other);
  TStrokeBrush& operator=(const TStrokeBrush& other);

  float GetThickness() const { return FThickness; }
  void SetThickness(float t);  // negative values become 0
  TStrokeCap GetCap() const { return FCap; }
  void SetCap(TStrokeCap c);
  TStrokeJoin GetJoin() const { return FJoin; }
  void SetJoin(TStrokeJoin j);
  float GetMiterLimit() const { return FMiterLimit; }
  void SetMiterLimit(float m);  // values below 1 become 1
  TStrokeDash GetDash() const { return FDash; }
  // A preset replaces the dash array with its pattern (empty for sdSolid) and offset 0;
  // sdCustom keeps the current array.
  void SetDash(TStrokeDash d);
  // Dash entries (on, off, on, ...) in thickness units; read back for every style.
  const TDashArray& GetDashArray() const { return FDashArray; }
  float GetDashOffset() const { return FDashOffset; }
  // Sets Dash to sdCustom with the given entries and offset. An odd count is repeated to make
  // it even (as SVG does); an array with a negative entry or summing to 0 draws solid lines.
  void SetCustomDash(const TDashArray& dash, float offset);

  void Assign(const TBrush& source) override;  // also copies the pen fields from a TStrokeBrush

 private:
  float FThickness = 1;
  TStrokeCap FCap = scFlat;
  TStrokeJoin FJoin = sjMiter;
  float FMiterLimit = 4;
  TStrokeDash FDash = sdSolid;
  TDashArray FDashArray;
  float FDashOffset = 0;
};

// Pattern of a dash preset in thickness units.
TDashArray StrokeDashPattern(TStrokeDash dash);

}  // namespace ov
