#pragma once
// TOvSVGControl: a control that owns one SVG document and paints it scaled into its bounds,
// with a two-bitmap layer cache around one "active" element. Everything drawn before the active
// element is kept in a background bitmap, everything after it in a foreground bitmap; a paint
// blits the background, draws the active element live and blits the foreground, so moving a
// hand redraws only the hand. The bitmaps are rendered at Quality times the control's size
// (supersampling) and scaled down once per rebuild; the active element is drawn live at
// device resolution.
//
// The cache is stale after construction, a change of the active element, Stretch, Quality or
// size, and whenever a subclass changes something outside the active element (it sets
// FNeedBuffers itself). It is rebuilt lazily, by the next buffered paint.

#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Controls.h"
#include "svg/document/SVGDocument.h"

namespace ov {

class TOvSVGControl : public TControl {
  OV_CLASS(TOvSVGControl, TControl)

 public:
  static void PublishProperties(TPropertyBuilder<TOvSVGControl>& B);

  // No bitmap side ever exceeds this (the fit computation caps it).
  static constexpr float MaxBitmapSide = 8096;

  explicit TOvSVGControl(TComponent* AOwner);
  ~TOvSVGControl() override;

  TSVGDocument* GetSVG() const { return FSVG.get(); }

  // Loads the document from the named program resource (Resources.h). A missing resource
  // raises EResNotFound, a malformed document the document's load errors. Neither marks the
  // cache stale nor repaints: callers do that.
  virtual void LoadFromResource(const std::string& ResName);
  // Rebuilds the two cached bitmaps; nothing without an active element or when fresh.
  virtual void UpdateBuffers();

  TSVGGraphicElement* GetActiveSVGElement() const { return FActiveSVGElement; }
  // A different element marks the cache stale (no repaint).
  void SetActiveSVGElement(TSVGGraphicElement* Element);

  bool GetBuffered() const { return FBuffered; }
  // Switching off also clears the stale flag, so switching on again always rebuilds.
  void SetBuffered(bool Value);
  bool GetStretch() const { return FStretch; }
  void SetStretch(bool Value);
  int GetQuality() const { return FQuality; }
  // Clamped to 1..8.
  void SetQuality(int Value);

  // Kept in the document.
  TSVGDrawingQEvent GetOnDrawing() const { return FSVG->OnDrawing; }
  void SetOnDrawing(TSVGDrawingQEvent Value) { FSVG->OnDrawing = std::move(Value); }
  TSVGDrawingEvent GetOnDrawn() const { return FSVG->OnDrawn; }
  void SetOnDrawn(TSVGDrawingEvent Value) { FSVG->OnDrawn = std::move(Value); }

  // Where the document is drawn: its bounds fitted into the control (or stretched), centred,
  // with whole-pixel offsets.
  TRectF CalcDestRect();
  // FitImageSize with iwStretch when Stretch, else iwFit, scale 1: at most MaxBitmapSide a
  // side; a source without area counts as stretch.
  TSizeF FitSize(float TargetWidth, float TargetHeight, float SourceWidth, float SourceHeight) const;

  // The cache, for inspection (nullptr until the first rebuild).
  bool GetNeedBuffers() const { return FNeedBuffers; }
  const TBitmap* GetBackground() const { return FBackground.get(); }
  const TBitmap* GetForeground() const { return FForeground.get(); }

  // Paints the control alone into a new Width x Height bitmap (rounded up, at least 1 x 1)
  // on a transparent background: what a form shows of it, without a form.
  TBitmap PaintToBitmap(int AWidth = 0, int AHeight = 0);

 protected:
  // Draws the document (buffered or not); OnPaint is not raised for this control.
  void Paint() override;
  void Resize() override;
  // Paint onto any canvas, inside the local rectangle.
  void PaintDocument(TCanvas& Canvas);
  // Stale cache, then repaint: what every change outside the active element ends with.
  void InvalidateBuffers() {
    FNeedBuffers = true;
    Repaint();
  }

  std::unique_ptr<TSVGDocument> FSVG;
  TSVGGraphicElement* FActiveSVGElement = nullptr;
  bool FBuffered = true;
  bool FNeedBuffers = true;
  std::unique_ptr<TBitmap> FForeground;
  std::unique_ptr<TBitmap> FBackground;
  bool FStretch = false;
  int FQuality = 2;

 private:
  void DrawUnbuffered(TCanvas& Canvas, const TRectF& DstRect);
  void DrawBuffered(TCanvas& Canvas, const TRectF& DstRect);
  // Blits Layer into DstRect. On an unrotated canvas the scaled-down copy Scaled (remade only
  // when the layer was rebuilt or the device size changed) is drawn pixel for pixel: scaling
  // each layer once per rebuild instead of once per paint is what keeps a value change cheap.
  void BlitLayer(TCanvas& Canvas, const TBitmap& Layer, std::unique_ptr<TBitmap>& Scaled, const TRectF& DstRect);
  // The document's view matrix for a target rectangle (what the unbuffered paint uses).
  TMatrix ViewMatrixFor(const TRectF& Rect);
  // The active element, live, at the canvas's device resolution.
  void DrawActive(TCanvas& Canvas, const TRectF& DstRect);
  // The part of a layer the active element can cover, in layer pixels (false: the whole
  // layer): its bounds through its ancestors' transforms, with a margin for strokes.
  bool ActiveBoundsInLayer(const TRectF& LayerRect, TRectF& Bounds);
  // The active element drawn into its device-sized layer on the backend's serial path and
  // copied into Pixels (device coordinates) of the canvas.
  void DrawActiveLayer(TCanvas& Canvas, const TRect& Pixels);
  // The active element's device-sized layer and what the last paint drew into it.
  std::unique_ptr<TBitmap> FActiveLayer;
  TRectF FLayerDirty;
  // Timed paints per way before the faster way of drawing the active element is kept, the
  // best times seen (ms), and the device size they were measured at.
  static constexpr int LiveTrialRounds = 3;
  int FLiveTrials = 0;
  double FDirectMs = 0, FLayerMs = 0;
  TRect FTrialSize;
  std::unique_ptr<TBitmap> FBackgroundScaled, FForegroundScaled;
  bool FScaledStale = true;
};

}  // namespace ov
