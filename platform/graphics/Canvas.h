#pragma once
// TCanvas: the drawing surface the engine paints on. The base class owns the state every
// canvas shares (matrix, clip rectangles, fill, stroke, font, scene counter, display scale)
// and funnels each drawing call into one protected virtual, so that the raster canvas
// (platform/qt) and the recording canvas (tests) implement the same operations.
//
// Rules:
// - Coordinates given to the drawing calls are in canvas space and pass through the current
//   matrix (row vectors: device = p * Matrix). SetMatrix replaces the matrix; callers compose.
// - Stroke widths scale with the matrix (no cosmetic pens); dash lengths are multiples of the
//   stroke thickness.
// - Opacity (clamped to 0..1) multiplies the alpha of the paint.
// - A bitmap canvas draws only between BeginScene and EndScene; outside a scene the raster
//   canvas ignores drawing calls. BeginScene nests (counter) and answers false, drawing
//   nothing, for an empty (0-size) bitmap.
// - SaveState captures matrix, clip, fill, stroke and font; RestoreState never raises.
// - BeginLayer / EndLayer bracket drawing that goes into a transparent offscreen layer of the
//   surface's size; EndLayer composites it onto what lies below with a blend mode (W3C
//   Compositing and Blending, in sRGB) and an opacity. Layers nest; the state (matrix, clip,
//   brushes) carries over unchanged. Canvases without pixels just draw through. EndMaskLayer
//   ends a layer as a mask over the layer below it.
// - Gradient geometry is in fractions of the painted path's bounds, or, for a gradient marked
//   InCanvasSpace, in canvas coordinates (under the matrix like the path).
// - A canvas may refuse a gradient fill with EInvalidCallingConditions; the engine then
//   retries with a solid fill of the first gradient colour. The raster canvas never refuses.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/graphics/Brushes.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/PathData.h"

namespace ov {

class TBitmap;

// What a mask layer contributes per pixel: its alpha, or its luminance (sRGB, with the
// coefficients 0.2125, 0.7154, 0.0721) times its alpha.
enum TMaskMode : uint8_t { mmAlpha, mmLuminance };

// How a layer meets its backdrop (CSS mix-blend-mode keywords, in their order).
enum TBlendMode : uint8_t {
  bmNormal, bmMultiply, bmScreen, bmOverlay, bmDarken, bmLighten, bmColorDodge, bmColorBurn,
  bmHardLight, bmSoftLight, bmDifference, bmExclusion, bmHue, bmSaturation, bmColor, bmLuminosity
};

// One IntersectClipRect call: the rectangle as given and the matrix in force at the time.
struct TCanvasClipRect {
  TRectF Rect;
  TMatrix Matrix;
};

// What SaveState captures.
class TCanvasSaveState {
 public:
  TMatrix Matrix;
  std::vector<TCanvasClipRect> Clips;
  TBrush Fill;
  TStrokeBrush Stroke;
  TFont Font;
};

class TCanvas {
 public:
  TCanvas();
  virtual ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // --- scenes
  bool BeginScene();
  void EndScene();  // unmatched calls are ignored
  int GetBeginSceneCount() const { return FSceneCount; }

  // Size of the surface in device pixels (0 when unknown).
  virtual int GetWidth() const { return 0; }
  virtual int GetHeight() const { return 0; }
  // Display scale of the scene (device pixels per logical unit); 0 or negative counts as 1.
  float GetScale() const { return FScale; }
  void SetScale(float scale) { FScale = scale > 0 ? scale : 1; }
  // Whether this is a GPU canvas (text then goes through FillText). Never for our canvases.
  virtual bool IsGPU() const { return false; }

  // --- state
  std::unique_ptr<TCanvasSaveState> SaveState() const;
  void RestoreState(const TCanvasSaveState& state) noexcept;

  const TMatrix& GetMatrix() const { return FMatrix; }
  void SetMatrix(const TMatrix& m);
  // Intersects the clip with r taken under the current matrix (so it may be a rotated
  // rectangle on the device); it stays until a RestoreState brings back an earlier clip.
  void IntersectClipRect(const TRectF& r);
  const std::vector<TCanvasClipRect>& GetClipRects() const { return FClips; }

  TBrush& GetFill() { return FFill; }
  void SetFill(const TBrush& b) { FFill.Assign(b); }
  TStrokeBrush& GetStroke() { return FStroke; }
  void SetStroke(const TStrokeBrush& b) { FStroke.Assign(b); }
  TFont& GetFont() { return FFont; }
  void SetFont(const TFont& f) { FFont.Assign(f); }

  // --- layers
  void BeginLayer();
  // Unmatched calls are ignored.
  void EndLayer(TBlendMode mode, float opacity = 1);
  // Ends the innermost layer as a mask: instead of being composited, its pixels scale every
  // pixel of the layer below (which stays open) by their value in mode. Clip paths and masks
  // are drawn this way, so their edges are antialiased. Without a layer below it is dropped.
  void EndMaskLayer(TMaskMode mode);
  int GetLayerCount() const { return FLayerCount; }

  // --- drawing
  // Sets every pixel (inside the clip) to color, replacing what was there. Bitmap scenes
  // clear to transparent 0.
  void Clear(TAlphaColor color);
  void FillPath(const TPathData& path, float opacity);
  void DrawPath(const TPathData& path, float opacity);
  void FillRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                TCornerType cornerType = ctRound);
  void DrawRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                TCornerType cornerType = ctRound);
  void FillEllipse(const TRectF& r, float opacity);
  void DrawEllipse(const TRectF& r, float opacity);
  void DrawLine(const TPointF& p1, const TPointF& p2, float opacity);
  // Design-time frame: a 1-unit dashed rectangle in color, whatever the stroke is.
  void DrawDashRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                    TAlphaColor color);
  // srcRect of bmp (pixels) into dstRect. Smooth (bilinear) filtering unless highSpeed, which
  // picks the nearest pixel (for tiles and DisableInterpolation).
  void DrawBitmap(const TBitmap& bmp, const TRectF& srcRect, const TRectF& dstRect, float opacity,
                  bool highSpeed = false);
  // Text in the canvas font and fill, laid out in r.
  void FillText(const TRectF& r, const std::string& text, bool wordWrap, float opacity,
                TFillTextFlags flags, TTextAlign hAlign, TTextAlign vAlign = taCenter);
  // Advance width and line height of text in the canvas font (logical units, unrounded).
  virtual float TextWidth(const std::string& text);
  virtual float TextHeight(const std::string& text);

  // Pure geometry: p in the path's own coordinates, the path's fill mode; the canvas matrix
  // takes no part (the engine hands in paths already in the space of p).
  bool PtInPath(const TPointF& p, const TPathData& path) const { return path.PtInPath(p); }

 protected:
  virtual bool DoBeginScene() { return true; }
  virtual void DoEndScene() {}
  // Matrix or clip changed (also after RestoreState).
  virtual void DoStateChanged() {}
  virtual void DoClear(TAlphaColor color) = 0;
  virtual void DoFillPath(const TPathData& path, float opacity, const TBrush& brush) = 0;
  virtual void DoDrawPath(const TPathData& path, float opacity, const TStrokeBrush& stroke) = 0;
  // Defaults build a path and call DoFillPath/DoDrawPath.
  virtual void DoFillRect(const TRectF& r, float xRadius, float yRadius, TCorners corners,
                          float opacity, TCornerType cornerType);
  virtual void DoDrawRect(const TRectF& r, float xRadius, float yRadius, TCorners corners,
                          float opacity, TCornerType cornerType);
  virtual void DoDrawLine(const TPointF& p1, const TPointF& p2, float opacity);
  virtual void DoDrawBitmap(const TBitmap& bmp, const TRectF& srcRect, const TRectF& dstRect,
                            float opacity, bool highSpeed) = 0;
  virtual void DoFillText(const TRectF& r, const std::string& text, bool wordWrap, float opacity,
                          TFillTextFlags flags, TTextAlign hAlign, TTextAlign vAlign) = 0;
  virtual void DoBeginLayer() {}
  virtual void DoEndLayer(TBlendMode mode, float opacity) { (void)mode, (void)opacity; }
  virtual void DoEndMaskLayer(TMaskMode mode) { (void)mode; }

  TMatrix FMatrix;
  std::vector<TCanvasClipRect> FClips;
  TBrush FFill{bkSolid, 0xFF000000};
  TStrokeBrush FStroke{bkSolid, 0xFF000000};
  TFont FFont;
  int FSceneCount = 0;
  int FLayerCount = 0;
  float FScale = 1;
};

inline float ClampOpacity(float o) { return o < 0 ? 0 : (o > 1 ? 1 : (o == o ? o : 0)); }

// --- scope guards: each pairs a canvas call with its undo when the scope ends, normally or by
// an exception, so drawing code needs no try block to keep the canvas balanced.

// Saves the state (matrix, clip, fill, stroke, font) and restores it at the end of the scope.
class TCanvasStateGuard {
 public:
  explicit TCanvasStateGuard(TCanvas& Canvas) : FCanvas(&Canvas), FState(Canvas.SaveState()) {}
  explicit TCanvasStateGuard(TCanvas* Canvas) : TCanvasStateGuard(*Canvas) {}
  ~TCanvasStateGuard() { Restore(); }
  TCanvasStateGuard(const TCanvasStateGuard&) = delete;
  TCanvasStateGuard& operator=(const TCanvasStateGuard&) = delete;
  // Restores now; the end of the scope then does nothing.
  void Restore() noexcept {
    if (FState) FCanvas->RestoreState(*FState);
    FState.reset();
  }

 private:
  TCanvas* FCanvas;
  std::unique_ptr<TCanvasSaveState> FState;
};

// Begins a scene and, when it began, ends it at the end of the scope. Draw only when Active().
class TCanvasSceneGuard {
 public:
  explicit TCanvasSceneGuard(TCanvas& Canvas) : FCanvas(Canvas), FActive(Canvas.BeginScene()) {}
  ~TCanvasSceneGuard() {
    if (FActive) FCanvas.EndScene();
  }
  TCanvasSceneGuard(const TCanvasSceneGuard&) = delete;
  TCanvasSceneGuard& operator=(const TCanvasSceneGuard&) = delete;
  bool Active() const { return FActive; }

 private:
  TCanvas& FCanvas;
  bool FActive;
};

// Opens an offscreen layer when Active and composites it with Mode and Opacity at the end of
// the scope; an inactive guard does nothing (the common, unblended element).
class TCanvasLayerGuard {
 public:
  TCanvasLayerGuard(TCanvas& Canvas, TBlendMode Mode, float Opacity = 1, bool Active = true)
      : FCanvas(Active ? &Canvas : nullptr), FMode(Mode), FOpacity(Opacity) {
    if (FCanvas) FCanvas->BeginLayer();
  }
  ~TCanvasLayerGuard() {
    if (FCanvas) FCanvas->EndLayer(FMode, FOpacity);
  }
  TCanvasLayerGuard(const TCanvasLayerGuard&) = delete;
  TCanvasLayerGuard& operator=(const TCanvasLayerGuard&) = delete;

 private:
  TCanvas* FCanvas;
  TBlendMode FMode;
  float FOpacity;
};

}  // namespace ov
