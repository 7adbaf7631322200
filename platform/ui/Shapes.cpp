/*
 * Paints the basic visual controls and registers the properties they stream. A setter stores its
 * value and asks for a repaint, and the drawing itself happens later in Paint, which takes the
 * canvas from PaintCanvas and passes the absolute opacity to each draw call. Shapes share one
 * path: PrepareCanvas loads the brushes, the virtual GetShapeRect gives the area, and each shape
 * draws into it. Brushes and fonts are plain values, so small wrapper objects that refer to them
 * carry their properties to and from the stream.
 */
#include "platform/ui/Shapes.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Streaming.h"
#include "platform/graphics/Canvas.h"

namespace ov {

// Graphics enumerations travel as ordinals: their names belong to the graphics layer.
namespace {
// Wraps a TStrokeBrush getter so that it answers an int for B.Integer. It goes through Brush()
// because this free function has no access to the private FBrush. Get is captured by value, as the
// lambda outlives this call.
template <class E>
auto OrdGetter(E (TStrokeBrush::*Get)() const) {
  return [Get](const TStrokeBrushObject& O) { return int((O.Brush().*Get)()); };
}
}  // namespace

// --- streamed views -----------------------------------------------------------------------------------

void TBrushObject::PublishProperties(TPropertyBuilder<TBrushObject>& B) {
  // The ordinal is clamped before the cast, so a number outside the enumeration still gives a
  // valid kind: -3 becomes 0, and one past bkBitmap becomes bkBitmap. Stored compares with the
  // brush's own default rather than a constant, because one class serves brushes that start out
  // differently.
  B.Integer(
       "Kind", [](const TBrushObject& O) { return int(O.FBrush.GetKind()); },
       [](TBrushObject& O, int V) { O.FBrush.SetKind(TBrushKind(std::clamp(V, 0, int(bkBitmap)))); })
      .Stored([](const TBrushObject& O) { return O.FBrush.GetKind() != O.FBrush.GetDefaultKind(); });
  // The default is again asked of the brush: a shape's fill starts at 0xFFE0E0E0 and a panel's at
  // 0xFFF0F0F0, so no single constant would suit both.
  B.Color(
       "Color", [](const TBrushObject& O) { return O.FBrush.GetColor(); },
       [](TBrushObject& O, TAlphaColor V) { O.FBrush.SetColor(V); })
      .Stored([](const TBrushObject& O) { return O.FBrush.GetColor() != O.FBrush.GetDefaultColor(); });
}

// Copies the value into the brush this wrapper refers to; the reference itself stays bound to the
// same owner. A null source or another class fails the cast and is left to TPersistent::Assign.
void TBrushObject::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TBrushObject*>(Source)) {
    FBrush.Assign(S->FBrush);
    return;
  }
  TPersistent::Assign(Source);
}

void TStrokeBrushObject::PublishProperties(TPropertyBuilder<TStrokeBrushObject>& B) {
  B.Integer(
       "Kind", [](const TStrokeBrushObject& O) { return int(O.FBrush.GetKind()); },
       [](TStrokeBrushObject& O, int V) { O.FBrush.SetKind(TBrushKind(std::clamp(V, 0, int(bkBitmap)))); })
      .Stored([](const TStrokeBrushObject& O) { return O.FBrush.GetKind() != O.FBrush.GetDefaultKind(); });
  B.Color(
       "Color", [](const TStrokeBrushObject& O) { return O.FBrush.GetColor(); },
       [](TStrokeBrushObject& O, TAlphaColor V) { O.FBrush.SetColor(V); })
      .Stored([](const TStrokeBrushObject& O) { return O.FBrush.GetColor() != O.FBrush.GetDefaultColor(); });
  B.Float(
      "Thickness", [](const TStrokeBrushObject& O) { return O.FBrush.GetThickness(); },
      [](TStrokeBrushObject& O, float V) { O.FBrush.SetThickness(V); }, 1.0);
  // Cap, Join and Dash use the fixed default 0, the first ordinal, unlike Kind and Color, which
  // ask the brush. Reordering those enumerations would change the meaning of numbers already
  // streamed.
  B.Integer("Cap", OrdGetter(&TStrokeBrush::GetCap),
            [](TStrokeBrushObject& O, int V) { O.FBrush.SetCap(TStrokeCap(std::clamp(V, 0, int(scSquare)))); }, 0);
  B.Integer("Join", OrdGetter(&TStrokeBrush::GetJoin),
            [](TStrokeBrushObject& O, int V) { O.FBrush.SetJoin(TStrokeJoin(std::clamp(V, 0, int(sjBevel)))); }, 0);
  B.Integer("Dash", OrdGetter(&TStrokeBrush::GetDash),
            [](TStrokeBrushObject& O, int V) { O.FBrush.SetDash(TStrokeDash(std::clamp(V, 0, int(sdCustom)))); }, 0);
}

void TStrokeBrushObject::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TStrokeBrushObject*>(Source)) {
    FBrush.Assign(S->FBrush);
    return;
  }
  TPersistent::Assign(Source);
}

void TFontObject::PublishProperties(TPropertyBuilder<TFontObject>& B) {
  B.String(
      "Family", [](const TFontObject& O) { return O.FFont.GetFamily(); },
      [](TFontObject& O, const std::string& V) { O.FFont.SetFamily(V); }, std::string(kDefaultFontFamily));
  B.Float(
      "Size", [](const TFontObject& O) { return O.FFont.GetSize(); }, [](TFontObject& O, float V) { O.FFont.SetSize(V); },
      double(kDefaultFontSize));
  // The style set travels as a bit mask. Only the low four bits are kept, so 0x13 is read as 0x3
  // and unknown higher bits never reach the font.
  B.Integer(
      "Style", [](const TFontObject& O) { return int(O.FFont.GetStyle().Bits()); },
      [](TFontObject& O, int V) { O.FFont.SetStyle(TFontStyles::FromBits(uint64_t(V) & 0xF)); }, 0);
}

void TFontObject::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TFontObject*>(Source)) {
    FFont.Assign(S->FFont);
    return;
  }
  TPersistent::Assign(Source);
}

// --- TShape ----------------------------------------------------------------------------------------------

TShape::TShape(TComponent* AOwner) : TControl(AOwner) {
  // The handlers capture this, so they hold only while the shape stays at its address. They call
  // virtual methods, so a descendant can override FillChanged or StrokeChanged to do more than
  // repaint.
  FFill.OnChanged = [this](TObject*) { FillChanged(); };
  FStroke.OnChanged = [this](TObject*) { StrokeChanged(); };
  SetSize(50, 50);
}

void TShape::PublishProperties(TPropertyBuilder<TShape>& B) {
  // Hands out the wrapper, not the brush. The wrapper refers to FFill, so values read from a
  // stream land directly in the brush that Paint uses.
  B.Object("Fill", [](TShape& S) { return &S.FFillObject; });
  B.Object("Stroke", [](TShape& S) { return &S.FStrokeObject; });
}

void TShape::FillChanged() { Repaint(); }
void TShape::StrokeChanged() { Repaint(); }

// Half the thickness is taken off each side: a 50 x 50 shape with a stroke of 4 gives (2, 2) to
// (48, 48). A stroke thicker than the control leaves no positive size, which callers that divide
// by the size must check.
TRectF TShape::GetShapeRect() const {
  TRectF R = GetLocalRect();
  if (FStroke.GetKind() != bkNone) {
    float Half = FStroke.GetThickness() / 2;
    R.Inflate(-Half, -Half);
  }
  return R;
}

void TShape::PrepareCanvas(TCanvas& Canvas) const {
  Canvas.SetFill(FFill);
  Canvas.SetStroke(FStroke);
}

// --- TRectangle

void TRectangle::PublishProperties(TPropertyBuilder<TRectangle>& B) {
  B.Float("XRadius", &TRectangle::GetXRadius, &TRectangle::SetXRadius, 0.0);
  B.Float("YRadius", &TRectangle::GetYRadius, &TRectangle::SetYRadius, 0.0);
  // One bit per corner, masked to four bits on reading. The default is the mask of AllCorners, so
  // a rectangle with all its corners selected matches it.
  B.Integer(
      "Corners", [](const TRectangle& R) { return int(R.FCorners.Bits()); },
      [](TRectangle& R, int V) { R.SetCorners(TCorners::FromBits(uint64_t(V) & 0xF)); }, int(AllCorners.Bits()));
  B.Integer(
      "CornerType", [](const TRectangle& R) { return int(R.FCornerType); },
      [](TRectangle& R, int V) { R.SetCornerType(TCornerType(std::clamp(V, 0, int(ctInnerLine)))); }, 0);
}

// An unchanged value returns early and costs no repaint; the other property setters here follow
// the same pattern.
void TRectangle::SetXRadius(float Value) {
  if (Value == FXRadius) return;
  FXRadius = Value;
  Repaint();
}

void TRectangle::SetYRadius(float Value) {
  if (Value == FYRadius) return;
  FYRadius = Value;
  Repaint();
}

void TRectangle::SetCorners(TCorners Value) {
  if (Value == FCorners) return;
  FCorners = Value;
  Repaint();
}

void TRectangle::SetCornerType(TCornerType Value) {
  if (Value == FCornerType) return;
  FCornerType = Value;
  Repaint();
}

void TRectangle::Paint() {
  if (TCanvas* Canvas = PaintCanvas()) {
    PrepareCanvas(*Canvas);
    TRectF R = GetShapeRect();
    float O = GetAbsoluteOpacity();
    // The fill goes first so that the stroke, drawn along the same rectangle, lies over the fill's
    // edge.
    if (GetFill().GetKind() != bkNone) Canvas->FillRect(R, FXRadius, FYRadius, FCorners, O, FCornerType);
    if (GetStroke().GetKind() != bkNone) Canvas->DrawRect(R, FXRadius, FYRadius, FCorners, O, FCornerType);
  }
  TShape::Paint();
}

// --- TEllipse / TCircle

void TEllipse::Paint() {
  if (TCanvas* Canvas = PaintCanvas()) {
    PrepareCanvas(*Canvas);
    TRectF R = GetShapeRect();
    float O = GetAbsoluteOpacity();
    if (GetFill().GetKind() != bkNone) Canvas->FillEllipse(R, O);
    if (GetStroke().GetKind() != bkNone) Canvas->DrawEllipse(R, O);
  }
  TShape::Paint();
}

// Scales the offset from the centre by the radii, which turns the test into one against a unit
// circle. With a 100 x 50 shape rectangle at the origin, (85, 37.5) gives 0.7 and 0.5, so 0.74 and
// inside; (90, 45) gives 0.8 and 0.8, so 1.28 and outside.
bool TEllipse::PointInObjectLocal(float X, float Y) {
  TRectF R = GetShapeRect();
  float RX = R.Width() / 2, RY = R.Height() / 2;
  // Keeps the divisions below away from zero; a collapsed ellipse is never hit.
  if (RX <= 0 || RY <= 0) return false;
  TPointF C = R.CenterPoint();
  float DX = (X - C.X) / RX, DY = (Y - C.Y) / RY;
  return DX * DX + DY * DY <= 1;
}

// Being virtual, this is all a circle needs: the painting and hit test of TEllipse both work on
// the square it answers. A 100 x 60 rectangle at the origin has a side of 60 and gives (20, 0) to
// (80, 60).
TRectF TCircle::GetShapeRect() const {
  TRectF R = TShape::GetShapeRect();
  float Side = std::min(R.Width(), R.Height());
  TPointF C = R.CenterPoint();
  return {C.X - Side / 2, C.Y - Side / 2, C.X + Side / 2, C.Y + Side / 2};
}

// --- TLine

void TLine::PublishProperties(TPropertyBuilder<TLine>& B) {
  // Uses Enum instead of a clamped ordinal, since OV_ENUM_INFO supplies the names of this type.
  B.Enum("LineType", &TLine::GetLineType, &TLine::SetLineType, ltDiagonal);
}

void TLine::SetLineType(TLineType Value) {
  if (Value == FLineType) return;
  FLineType = Value;
  Repaint();
}

void TLine::Paint() {
  if (TCanvas* Canvas = PaintCanvas(); Canvas && GetStroke().GetKind() != bkNone) {
    PrepareCanvas(*Canvas);
    // The inset keeps edge lines within the control: at 100 x 50 with a thickness of 2, ltTop runs
    // from (1, 1) to (99, 1).
    TRectF R = GetShapeRect();
    float O = GetAbsoluteOpacity();
    switch (FLineType) {
      case ltDiagonal: Canvas->DrawLine(R.TopLeft(), R.BottomRight(), O); break;
      case ltTop: Canvas->DrawLine({R.Left, R.Top}, {R.Right, R.Top}, O); break;
      case ltLeft: Canvas->DrawLine({R.Left, R.Top}, {R.Left, R.Bottom}, O); break;
    }
  }
  TShape::Paint();
}

// --- TText / TLabel ---------------------------------------------------------------------------------------

TText::TText(TComponent* AOwner) : TControl(AOwner) {
  FFont.OnChanged = [this](TObject*) { Repaint(); };
  SetSize(100, 20);
}

void TText::PublishProperties(TPropertyBuilder<TText>& B) {
  B.String("Text", &TText::GetText, &TText::SetText, std::string());
  B.Object("Font", [](TText& T) { return &T.FFontObject; });
  B.Color("Color", &TText::GetColor, &TText::SetColor, 0xFF000000u);
  B.Integer(
      "HorzTextAlign", [](const TText& T) { return int(T.FHorzTextAlign); },
      [](TText& T, int V) { T.SetHorzTextAlign(TTextAlign(std::clamp(V, 0, int(taTrailing)))); })
      .Stored([](const TText& T) { return T.FHorzTextAlign != taCenter; });
  B.Integer(
      "VertTextAlign", [](const TText& T) { return int(T.FVertTextAlign); },
      [](TText& T, int V) { T.SetVertTextAlign(TTextAlign(std::clamp(V, 0, int(taTrailing)))); }, int(taCenter));
  B.Bool("WordWrap", &TText::GetWordWrap, &TText::SetWordWrap, true);
}

void TText::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  Repaint();
}

void TText::SetColor(TAlphaColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Repaint();
}

void TText::SetHorzTextAlign(TTextAlign Value) {
  if (Value == FHorzTextAlign) return;
  FHorzTextAlign = Value;
  Repaint();
}

void TText::SetVertTextAlign(TTextAlign Value) {
  if (Value == FVertTextAlign) return;
  FVertTextAlign = Value;
  Repaint();
}

void TText::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  Repaint();
}

void TText::Paint() {
  if (TCanvas* Canvas = PaintCanvas(); Canvas && !FText.empty()) {
    Canvas->SetFont(FFont);
    // Text is painted with the canvas fill, so the colour is placed there, and the kind is set to
    // solid in case an earlier control left another one.
    Canvas->GetFill().SetKind(bkSolid);
    Canvas->GetFill().SetColor(FColor);
    Canvas->FillText(GetLocalRect(), FText, FWordWrap, GetAbsoluteOpacity(), {}, FHorzTextAlign, FVertTextAlign);
  }
  TControl::Paint();
}

TLabel::TLabel(TComponent* AOwner) : TText(AOwner) {
  // Runs after the TText constructor and replaces the size, alignment and wrapping set there.
  SetSize(120, 17);
  SetHorzTextAlign(taLeading);
  SetWordWrap(false);
  SetHitTest(false);
}

// --- TImage ---------------------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TControl(AOwner) { SetSize(100, 100); }

void TImage::PublishProperties(TPropertyBuilder<TImage>& B) {
  B.Enum("WrapMode", &TImage::GetWrapMode, &TImage::SetWrapMode, iwmFit);
  B.Bool("DisableInterpolation", &TImage::GetDisableInterpolation, &TImage::SetDisableInterpolation, false);
}

// There is no comparison with the old picture, so each call copies and repaints.
void TImage::SetBitmap(const TBitmap& Value) {
  FBitmap.Assign(Value);
  Repaint();
}

void TImage::SetWrapMode(TImageWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  Repaint();
}

void TImage::SetDisableInterpolation(bool Value) {
  if (Value == FDisableInterpolation) return;
  FDisableInterpolation = Value;
  Repaint();
}

// The last argument makes the writer skip an empty bitmap. Reading fills FBitmap directly instead
// of through SetBitmap, so it has to ask for the repaint itself.
void TImage::DefineProperties(TFiler& Filer) {
  TControl::DefineProperties(Filer);
  Filer.DefineProperty(
      "BitmapPNG",
      [this](TReader& R) {
        std::string Bytes = R.ReadBinary();
        FBitmap.LoadFromBytes(Bytes);
        Repaint();
      },
      [this](TWriter& W) {
        std::string Bytes = FBitmap.SaveToPNGBytes();
        W.WriteBinary(Bytes.data(), Bytes.size());
      },
      !FBitmap.IsEmpty());
}

void TImage::Paint() {
  TCanvas* Canvas = PaintCanvas();
  if (Canvas && !FBitmap.IsEmpty()) {
    float O = GetAbsoluteOpacity();
    float Scale = FBitmap.GetBitmapScale();
    // Converts pixels to logical units: 200 x 100 pixels at a bitmap scale of 2 measure 100 x 50.
    // Src still spans the whole bitmap.
    float BW = FBitmap.GetWidth() / Scale, BH = FBitmap.GetHeight() / Scale;
    float W = GetWidth(), H = GetHeight();
    TRectF Src = FBitmap.BoundsF();
    bool Fast = FDisableInterpolation;
    // An image larger than the control gets a negative origin and so overhangs equally on both
    // sides: a width of 160 in 100 starts at -30.
    auto Centered = [&](float DW, float DH) { return TRectF::FromSize((W - DW) / 2, (H - DH) / 2, DW, DH); };
    switch (FWrapMode) {
      case iwmOriginal:
        Canvas->DrawBitmap(FBitmap, Src, {0, 0, BW, BH}, O, Fast);
        break;
      case iwmStretch:
        Canvas->DrawBitmap(FBitmap, Src, GetLocalRect(), O, Fast);
        break;
      case iwmCenter:
        Canvas->DrawBitmap(FBitmap, Src, Centered(BW, BH), O, Fast);
        break;
      case iwmFit:
      case iwmPlace: {
        // The smaller ratio keeps the whole image visible. A 100 x 50 image in a 300 x 100 control
        // has ratios 3 and 2, so Fit draws 200 x 100 at (50, 0); Place caps the factor at 1 and
        // draws 100 x 50 at (100, 25).
        float K = std::min(W / BW, H / BH);
        if (FWrapMode == iwmPlace) K = std::min(K, 1.0f);
        Canvas->DrawBitmap(FBitmap, Src, Centered(BW * K, BH * K), O, Fast);
        break;
      }
      case iwmTile: {
        // The last row and column may run past the edge: tiles 100 wide in a width of 250 start at
        // 0, 100 and 200 and end at 300. The clip cuts them off, and the guard confines that clip
        // to this block.
        TCanvasStateGuard Saved(Canvas);
        Canvas->IntersectClipRect(GetLocalRect());
        for (float Y = 0; Y < H; Y += BH)
          for (float X = 0; X < W; X += BW) Canvas->DrawBitmap(FBitmap, Src, TRectF::FromSize(X, Y, BW, BH), O, true);
        break;
      }
    }
  }
  TControl::Paint();
}

}  // namespace ov
