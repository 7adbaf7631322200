#pragma once
// Stand-alone drawing controls: shapes with a fill and a stroke (rectangle, ellipse, circle,
// line), text, label and image. They paint with GetAbsoluteOpacity(); Fill, Stroke and Font are
// streamed as nested objects ("Fill.Color", "Stroke.Thickness", "Font.Size").

#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brushes.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PathData.h"
#include "platform/ui/Controls.h"

namespace ov {

// --- streamed views of the graphics objects (which are plain C++ values) --------------------------------

// Streams a TBrush it does not own: Kind and Color.
class TBrushObject : public TPersistent {
  OV_CLASS(TBrushObject, TPersistent)

 public:
  explicit TBrushObject(TBrush& ABrush) : FBrush(ABrush) {}
  static void PublishProperties(TPropertyBuilder<TBrushObject>& B);
  TBrush& Brush() const { return FBrush; }
  void Assign(const TPersistent* Source) override;

 private:
  TBrush& FBrush;
};

// Streams a TStrokeBrush: Kind, Color, Thickness, Cap, Join, Dash.
class TStrokeBrushObject : public TPersistent {
  OV_CLASS(TStrokeBrushObject, TPersistent)

 public:
  explicit TStrokeBrushObject(TStrokeBrush& ABrush) : FBrush(ABrush) {}
  static void PublishProperties(TPropertyBuilder<TStrokeBrushObject>& B);
  TStrokeBrush& Brush() const { return FBrush; }
  void Assign(const TPersistent* Source) override;

 private:
  TStrokeBrush& FBrush;
};

// Streams a TFont: Family, Size, Style (bits of TFontStyles).
class TFontObject : public TPersistent {
  OV_CLASS(TFontObject, TPersistent)

 public:
  explicit TFontObject(TFont& AFont) : FFont(AFont) {}
  static void PublishProperties(TPropertyBuilder<TFontObject>& B);
  TFont& Font() const { return FFont; }
  void Assign(const TPersistent* Source) override;

 private:
  TFont& FFont;
};

// --- shapes ---------------------------------------------------------------------------------------------

class TShape : public TControl {
  OV_CLASS(TShape, TControl)

 public:
  explicit TShape(TComponent* AOwner);
  static void PublishProperties(TPropertyBuilder<TShape>& B);

  TBrush& GetFill() { return FFill; }
  const TBrush& GetFill() const { return FFill; }
  void SetFill(const TBrush& Value) { FFill.Assign(Value); }
  TStrokeBrush& GetStroke() { return FStroke; }
  const TStrokeBrush& GetStroke() const { return FStroke; }
  void SetStroke(const TStrokeBrush& Value) { FStroke.Assign(Value); }
  // Shorthands for the stroke.
  float GetStrokeThickness() const { return FStroke.GetThickness(); }
  void SetStrokeThickness(float Value) { FStroke.SetThickness(Value); }

  // The local rectangle, inset by half the stroke thickness when there is a stroke, so the
  // stroke stays inside the bounds.
  virtual TRectF GetShapeRect() const;

 protected:
  // Puts Fill and Stroke on the canvas.
  void PrepareCanvas(TCanvas& Canvas) const;
  virtual void FillChanged();
  virtual void StrokeChanged();

 private:
  TBrush FFill{bkSolid, 0xFFE0E0E0};
  TStrokeBrush FStroke{bkSolid, 0xFF000000};
  TBrushObject FFillObject{FFill};
  TStrokeBrushObject FStrokeObject{FStroke};
};

class TRectangle : public TShape {
  OV_CLASS(TRectangle, TShape)

 public:
  explicit TRectangle(TComponent* AOwner) : TShape(AOwner) {}
  static void PublishProperties(TPropertyBuilder<TRectangle>& B);

  float GetXRadius() const { return FXRadius; }
  void SetXRadius(float Value);
  float GetYRadius() const { return FYRadius; }
  void SetYRadius(float Value);
  TCorners GetCorners() const { return FCorners; }
  void SetCorners(TCorners Value);
  TCornerType GetCornerType() const { return FCornerType; }
  void SetCornerType(TCornerType Value);

 protected:
  void Paint() override;

 private:
  float FXRadius = 0, FYRadius = 0;
  TCorners FCorners = AllCorners;
  TCornerType FCornerType = ctRound;
};

// The ellipse inscribed in the shape rectangle.
class TEllipse : public TShape {
  OV_CLASS(TEllipse, TShape)

 public:
  explicit TEllipse(TComponent* AOwner) : TShape(AOwner) {}
  bool PointInObjectLocal(float X, float Y) override;

 protected:
  void Paint() override;
};

// The largest circle centred in the shape rectangle.
class TCircle : public TEllipse {
  OV_CLASS(TCircle, TEllipse)

 public:
  explicit TCircle(TComponent* AOwner) : TEllipse(AOwner) {}
  TRectF GetShapeRect() const override;
};

// Diagonal: top-left to bottom-right of the shape rectangle; Top / Left: along that edge.
enum TLineType : uint8_t { ltDiagonal, ltTop, ltLeft };
OV_ENUM_INFO(TLineType, "ltDiagonal", "ltTop", "ltLeft")

class TLine : public TShape {
  OV_CLASS(TLine, TShape)

 public:
  explicit TLine(TComponent* AOwner) : TShape(AOwner) {}
  static void PublishProperties(TPropertyBuilder<TLine>& B);

  TLineType GetLineType() const { return FLineType; }
  void SetLineType(TLineType Value);

 protected:
  void Paint() override;

 private:
  TLineType FLineType = ltDiagonal;
};

// --- text -----------------------------------------------------------------------------------------------

class TText : public TControl {
  OV_CLASS(TText, TControl)

 public:
  explicit TText(TComponent* AOwner);
  static void PublishProperties(TPropertyBuilder<TText>& B);

  const std::string& GetText() const { return FText; }
  void SetText(const std::string& Value);
  TFont& GetFont() { return FFont; }
  const TFont& GetFont() const { return FFont; }
  void SetFont(const TFont& Value) { FFont.Assign(Value); }
  TAlphaColor GetColor() const { return FColor; }
  void SetColor(TAlphaColor Value);
  TTextAlign GetHorzTextAlign() const { return FHorzTextAlign; }
  void SetHorzTextAlign(TTextAlign Value);
  TTextAlign GetVertTextAlign() const { return FVertTextAlign; }
  void SetVertTextAlign(TTextAlign Value);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  void Paint() override;

 private:
  std::string FText;
  TFont FFont;
  TFontObject FFontObject{FFont};
  TAlphaColor FColor = 0xFF000000;
  TTextAlign FHorzTextAlign = taCenter;
  TTextAlign FVertTextAlign = taCenter;
  bool FWordWrap = true;
};

// A line of text: 120 x 17, leading-aligned, not a mouse target.
class TLabel : public TText {
  OV_CLASS(TLabel, TText)

 public:
  explicit TLabel(TComponent* AOwner);
};

// --- image ----------------------------------------------------------------------------------------------

// Original: natural size at the top-left. Fit: scaled up or down to fit, centred, aspect kept.
// Stretch: fills the control. Tile: repeated from the top-left. Center: natural size, centred.
// Place: like Fit but never enlarged.
enum TImageWrapMode : uint8_t { iwmOriginal, iwmFit, iwmStretch, iwmTile, iwmCenter, iwmPlace };
OV_ENUM_INFO(TImageWrapMode, "iwmOriginal", "iwmFit", "iwmStretch", "iwmTile", "iwmCenter", "iwmPlace")

class TImage : public TControl {
  OV_CLASS(TImage, TControl)

 public:
  explicit TImage(TComponent* AOwner);
  static void PublishProperties(TPropertyBuilder<TImage>& B);

  TBitmap& GetBitmap() { return FBitmap; }
  const TBitmap& GetBitmap() const { return FBitmap; }
  // Copies the pixels and repaints.
  void SetBitmap(const TBitmap& Value);
  // Call after drawing into GetBitmap() directly.
  void BitmapChanged() { Repaint(); }
  TImageWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TImageWrapMode Value);
  bool GetDisableInterpolation() const { return FDisableInterpolation; }
  void SetDisableInterpolation(bool Value);

  // The pixels travel as PNG bytes in the extra property "BitmapPNG".
  void DefineProperties(TFiler& Filer) override;

 protected:
  void Paint() override;

 private:
  TBitmap FBitmap;
  TImageWrapMode FWrapMode = iwmFit;
  bool FDisableInterpolation = false;
};

}  // namespace ov
