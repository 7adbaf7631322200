/*
 * Holds the state that canvases share and turns the public drawing calls into protected virtuals
 * that a concrete canvas implements. Opacity is clamped on the way, so the Do methods receive a
 * value in 0..1. Shapes without an override of their own become paths and end in DoFillPath or
 * DoDrawPath. Matrix and clip changes are stored first and then announced through DoStateChanged,
 * while brushes and font change without notice. The scene and layer counters decide which begin
 * and end calls reach the implementation.
 */
#include "platform/graphics/Canvas.h"

#include "platform/graphics/Backend.h"
#include "platform/graphics/Bitmap.h"

namespace ov {

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

bool TCanvas::BeginScene() {
  // Only the outermost call asks the implementation. When it refuses, the counter stays 0, so a
  // later BeginScene asks again.
  if (FSceneCount == 0 && !DoBeginScene()) return false;
  ++FSceneCount;
  return true;
}

void TCanvas::EndScene() {
  if (FSceneCount == 0) return;
  // With two nested scenes the count goes 2, 1, 0, and DoEndScene runs only at the last step.
  if (--FSceneCount == 0) {
    DoEndScene();  // composites layers left open
    // Reset after DoEndScene, so an EndLayer that arrives after the scene finds 0 and is ignored.
    FLayerCount = 0;
  }
}

std::unique_ptr<TCanvasSaveState> TCanvas::SaveState() const {
  auto s = std::make_unique<TCanvasSaveState>();
  s->Matrix = FMatrix;
  s->Clips = FClips;
  s->Fill.Assign(FFill);
  s->Stroke.Assign(FStroke);
  s->Font.Assign(FFont);
  return s;
}

void TCanvas::RestoreState(const TCanvasSaveState& state) noexcept {
  FMatrix = state.Matrix;
  FClips = state.Clips;
  FFill.Assign(state.Fill);
  FStroke.Assign(state.Stroke);
  FFont.Assign(state.Font);
  // One notice after all parts are in place, so an override sees the restored matrix and clips
  // together.
  DoStateChanged();
}

void TCanvas::SetMatrix(const TMatrix& m) {
  FMatrix = m;
  DoStateChanged();
}

void TCanvas::IntersectClipRect(const TRectF& r) {
  // The matrix is stored with the rectangle, so a later SetMatrix does not move this clip.
  FClips.push_back({r, FMatrix});
  DoStateChanged();
}

void TCanvas::BeginLayer() {
  ++FLayerCount;
  DoBeginLayer();
}

void TCanvas::EndLayer(TBlendMode mode, float opacity) {
  // EndMaskLayer shares this counter: either call closes the innermost layer, and neither reaches
  // the implementation when none is open.
  if (FLayerCount == 0) return;
  --FLayerCount;
  DoEndLayer(mode, ClampOpacity(opacity));
}

void TCanvas::EndMaskLayer(TMaskMode mode) {
  if (FLayerCount == 0) return;
  --FLayerCount;
  DoEndMaskLayer(mode);
}

void TCanvas::Clear(TAlphaColor color) { DoClear(color); }

// ClampOpacity turns 1.5 into 1 and NaN into 0, since NaN fails both range tests and then o == o.
void TCanvas::FillPath(const TPathData& path, float opacity) { DoFillPath(path, ClampOpacity(opacity), FFill); }

void TCanvas::DrawPath(const TPathData& path, float opacity) { DoDrawPath(path, ClampOpacity(opacity), FStroke); }

void TCanvas::FillRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                       TCornerType cornerType) {
  DoFillRect(r, xRadius, yRadius, corners, ClampOpacity(opacity), cornerType);
}

void TCanvas::DrawRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                       TCornerType cornerType) {
  DoDrawRect(r, xRadius, yRadius, corners, ClampOpacity(opacity), cornerType);
}

void TCanvas::FillEllipse(const TRectF& r, float opacity) {
  TPathData p;
  p.AddEllipse(r);
  FillPath(p, opacity);
}

void TCanvas::DrawEllipse(const TRectF& r, float opacity) {
  TPathData p;
  p.AddEllipse(r);
  DrawPath(p, opacity);
}

void TCanvas::DrawLine(const TPointF& p1, const TPointF& p2, float opacity) { DoDrawLine(p1, p2, ClampOpacity(opacity)); }

void TCanvas::DrawDashRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                           TAlphaColor color) {
  // A local pen leaves FStroke untouched; DoDrawPath is called directly because DrawPath would
  // paint with FStroke.
  TStrokeBrush pen(bkSolid, color);
  pen.SetThickness(1);
  pen.SetDash(sdDash);
  TPathData p;
  p.AddRectangle(r, xRadius, yRadius, corners, ctRound);
  DoDrawPath(p, ClampOpacity(opacity), pen);
}

void TCanvas::DrawBitmap(const TBitmap& bmp, const TRectF& srcRect, const TRectF& dstRect, float opacity,
                         bool highSpeed) {
  DoDrawBitmap(bmp, srcRect, dstRect, ClampOpacity(opacity), highSpeed);
}

void TCanvas::FillText(const TRectF& r, const std::string& text, bool wordWrap, float opacity,
                       TFillTextFlags flags, TTextAlign hAlign, TTextAlign vAlign) {
  DoFillText(r, text, wordWrap, ClampOpacity(opacity), flags, hAlign, vAlign);
}

float TCanvas::TextWidth(const std::string& text) { return GraphicsBackend().TextWidth(FFont, text); }

float TCanvas::TextHeight(const std::string& text) { return GraphicsBackend().TextHeight(FFont, text); }

// Fallback for canvases without a rectangle operation of their own. FillRect has already clamped
// the opacity, so the path goes straight to DoFillPath.
void TCanvas::DoFillRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                         TCornerType cornerType) {
  TPathData p;
  p.AddRectangle(r, xRadius, yRadius, corners, cornerType);
  DoFillPath(p, opacity, FFill);
}

void TCanvas::DoDrawRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                         TCornerType cornerType) {
  TPathData p;
  p.AddRectangle(r, xRadius, yRadius, corners, cornerType);
  DoDrawPath(p, opacity, FStroke);
}

void TCanvas::DoDrawLine(const TPointF& p1, const TPointF& p2, float opacity) {
  TPathData p;
  p.MoveTo(p1);
  p.LineTo(p2);
  DoDrawPath(p, opacity, FStroke);
}

}  // namespace ov
