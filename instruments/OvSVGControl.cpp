#include "instruments/OvSVGControl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "controls/OvPlatform.h"
#include "instruments/OvDecorations.h"
#include "platform/core/Streams.h"
#include "platform/graphics/Backend.h"
#include "platform/graphics/Canvas.h"
#include "svg/document/SVGStructure.h"
#include "svg/values/SVGProperties.h"
#include "svg/values/SVGViewBox.h"

namespace ov {

namespace {

// Closes a scene it opened, also when drawing raises.
class TSceneScope {
 public:
  explicit TSceneScope(TCanvas& Canvas) : FCanvas(Canvas), FOpen(Canvas.BeginScene()) {}
  ~TSceneScope() {
    if (FOpen) FCanvas.EndScene();
  }
  TSceneScope(const TSceneScope&) = delete;
  TSceneScope& operator=(const TSceneScope&) = delete;
  bool IsOpen() const { return FOpen; }

 private:
  TCanvas& FCanvas;
  bool FOpen;
};

// Whole pixels for a bitmap side (at least 1, so a scene can open).
int PixelSide(float Value) { return std::max(1, int(std::lround(Value))); }

}  // namespace

void TOvSVGControl::PublishProperties(TPropertyBuilder<TOvSVGControl>& B) {
  B.Bool("Buffered", &TOvSVGControl::GetBuffered, &TOvSVGControl::SetBuffered, true);
  B.Bool("Stretch", &TOvSVGControl::GetStretch, &TOvSVGControl::SetStretch, false);
  B.Integer("Quality", &TOvSVGControl::GetQuality, &TOvSVGControl::SetQuality, 2);
}

TOvSVGControl::TOvSVGControl(TComponent* AOwner) : TControl(AOwner), FSVG(std::make_unique<TSVGDocument>()) {
  // A control made before the initialisers ran still finds the decoration shapes.
  RegisterInstrumentResources();
  InitializeOvPlatform();
}

TOvSVGControl::~TOvSVGControl() = default;

void TOvSVGControl::LoadFromResource(const std::string& ResName) {
  TResourceStream Stream(ResName);
  // The old tree (and the active element in it) goes away with the load; a subclass names the
  // new active element after this returns.
  FActiveSVGElement = nullptr;
  FSVG->LoadFromStream(Stream);
}

void TOvSVGControl::SetActiveSVGElement(TSVGGraphicElement* Element) {
  if (Element == FActiveSVGElement) return;
  FActiveSVGElement = Element;
  FNeedBuffers = true;
}

void TOvSVGControl::SetBuffered(bool Value) {
  if (Value == FBuffered) return;
  FBuffered = Value;
  FNeedBuffers = Value;
}

void TOvSVGControl::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  InvalidateBuffers();
}

void TOvSVGControl::SetQuality(int Value) {
  if (Value == FQuality) return;
  FQuality = std::clamp(Value, 1, 8);
  InvalidateBuffers();
}

void TOvSVGControl::Resize() {
  TControl::Resize();
  FNeedBuffers = true;
}

TSizeF TOvSVGControl::FitSize(float TargetWidth, float TargetHeight, float SourceWidth, float SourceHeight) const {
  return FitImageSize(FStretch ? iwStretch : iwFit, TargetWidth, TargetHeight, SourceWidth, SourceHeight, 1);
}

TRectF TOvSVGControl::CalcDestRect() {
  const TRectF Bounds = FSVG->GetBoundsRect();
  const TSizeF Size = FitSize(GetWidth(), GetHeight(), Bounds.Width(), Bounds.Height());
  const float X = std::round((GetWidth() - Size.Width) / 2);
  const float Y = std::round((GetHeight() - Size.Height) / 2);
  return {X, Y, X + Size.Width, Y + Size.Height};
}

void TOvSVGControl::Paint() {
  if (TCanvas* Canvas = PaintCanvas()) PaintDocument(*Canvas);
}

void TOvSVGControl::PaintDocument(TCanvas& Canvas) {
  const TSVGAlign Align = FStretch ? saNone : saXMidYMid;
  FSVG->GetDefaultAspectRatio()->SetAlign(Align);
  FSVG->GetAspectRatio()->SetAlign(Align);
  const TRectF DstRect = CalcDestRect();
  TSceneScope Scene(Canvas);
  if (!Scene.IsOpen()) return;
  if (!FActiveSVGElement || !FBuffered) DrawUnbuffered(Canvas, DstRect);
  else DrawBuffered(Canvas, DstRect);
}

TMatrix TOvSVGControl::ViewMatrixFor(const TRectF& Rect) {
  // The fit matrix only matters to a document without a view box and without alignment; it
  // walks the whole tree for its bounds, which a live paint cannot afford.
  TSVGCustomViewBox* Doc = FSVG.get();
  const bool NeedsFit = !Doc->GetViewBox()->GetSpecified() && Doc->GetAspectRatio()->GetAlign() == saNone;
  return FSVG->GetViewMatrix(NeedsFit ? FSVG->FitToRect(Rect) : TMatrix::Identity(), Rect);
}

void TOvSVGControl::DrawUnbuffered(TCanvas& Canvas, const TRectF& DstRect) {
  FSVG->Draw(ViewMatrixFor(DstRect), &Canvas, DstRect);
}

void TOvSVGControl::DrawBuffered(TCanvas& Canvas, const TRectF& DstRect) {
  if (FNeedBuffers) UpdateBuffers();
  if (!FBackground || !FForeground) return;
  BlitLayer(Canvas, *FBackground, FBackgroundScaled, DstRect);
  DrawActive(Canvas, DstRect);
  BlitLayer(Canvas, *FForeground, FForegroundScaled, DstRect);
  FScaledStale = false;
}

void TOvSVGControl::DrawActive(TCanvas& Canvas, const TRectF& DstRect) {
  // The active element is drawn at device resolution (antialiased), not supersampled: scaling a
  // supersampled layer down on every paint cost more than the rest of the paint together.
  const TMatrix M = Canvas.GetMatrix();
  const bool Upright = M.m12 == 0 && M.m21 == 0 && M.m11 > 0 && M.m22 > 0;
  const TRectF Device = TransformRect(DstRect, M);
  const TRect Pixels(int(std::lround(Device.Left)), int(std::lround(Device.Top)), int(std::lround(Device.Right)),
                     int(std::lround(Device.Bottom)));
  // Quality 1 draws straight onto the canvas; so do drawing events (the program's own code
  // runs on the calling thread) and a rotated or mirrored canvas.
  if (FQuality == 1 || !Upright || Pixels.IsEmpty() || FSVG->OnDrawing || FSVG->OnDrawn) {
    FSVG->DrawElement(FActiveSVGElement, ViewMatrixFor(DstRect), &Canvas, DstRect);
    return;
  }
  // Otherwise the element is either drawn straight onto the canvas or into a device-sized
  // layer of its own, drawn serially (see RunSerialDrawing) and blitted pixel for pixel. The
  // layer wins for larger elements, where the raster engine would split each fill across
  // threads; direct drawing wins for small ones, where the hand-over costs more than the fill.
  // The first paints after a resize time both ways, the faster one is kept.
  if (Pixels.Width() != FTrialSize.Width() || Pixels.Height() != FTrialSize.Height()) {
    FTrialSize = TRect(0, 0, Pixels.Width(), Pixels.Height());
    FLiveTrials = 0;
    FDirectMs = FLayerMs = HUGE_VAL;
  }
  const bool Trial = FLiveTrials < 2 * LiveTrialRounds;
  const bool UseLayer = Trial ? FLiveTrials % 2 == 0 : FLayerMs < FDirectMs;
  const auto Start = std::chrono::steady_clock::now();
  if (UseLayer) DrawActiveLayer(Canvas, Pixels);
  else FSVG->DrawElement(FActiveSVGElement, ViewMatrixFor(DstRect), &Canvas, DstRect);
  if (Trial) {
    const double Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
    double& Best = UseLayer ? FLayerMs : FDirectMs;
    Best = std::min(Best, Ms);
    ++FLiveTrials;
  }
}

void TOvSVGControl::DrawActiveLayer(TCanvas& Canvas, const TRect& Pixels) {
  // Only the part the element can reach is cleared, drawn and copied.
  if (!FActiveLayer) FActiveLayer = std::make_unique<TBitmap>();
  if (FActiveLayer->GetWidth() != Pixels.Width() || FActiveLayer->GetHeight() != Pixels.Height()) {
    FActiveLayer->SetSize(Pixels.Width(), Pixels.Height());
    FLayerDirty = TRectF();  // a resized bitmap is transparent
  }
  const TRectF LayerRect = FActiveLayer->BoundsF();
  TRectF Part = LayerRect;
  if (!ActiveBoundsInLayer(LayerRect, Part)) Part = LayerRect;
  GraphicsBackend().RunSerialDrawing([&] {
    TCanvas& Layer = FActiveLayer->Canvas();
    TSceneScope LayerScene(Layer);
    if (!LayerScene.IsOpen()) return;
    const auto Saved = Layer.SaveState();
    Layer.SetMatrix(TMatrix::Identity());
    Layer.IntersectClipRect(FLayerDirty.IsEmpty() ? Part : TRectF::Union(FLayerDirty, Part));
    Layer.Clear(0);
    Layer.RestoreState(*Saved);
    Layer.IntersectClipRect(Part);
    FLayerDirty = Part;
    try {
      FSVG->DrawElement(FActiveSVGElement, ViewMatrixFor(LayerRect), &Layer, LayerRect);
    } catch (...) {
      Layer.RestoreState(*Saved);
      throw;
    }
    Layer.RestoreState(*Saved);
  });
  const TMatrix SavedMatrix = Canvas.GetMatrix();
  Canvas.SetMatrix(TMatrix::Identity());
  TRectF Target = Part;
  Target.Offset(float(Pixels.Left), float(Pixels.Top));
  Canvas.DrawBitmap(*FActiveLayer, Part, Target, 1, true);
  Canvas.SetMatrix(SavedMatrix);
}

bool TOvSVGControl::ActiveBoundsInLayer(const TRectF& LayerRect, TRectF& Bounds) {
  // The ancestors' transforms, applied as DrawElement applies them; nested viewports and
  // references are not followed (the whole layer is used for them).
  std::vector<TSVGGraphicElement*> Chain;
  TSVGElement* P = FActiveSVGElement->GetParent();
  for (; P && P != FSVG.get(); P = P->GetParent()) {
    auto* G = dynamic_cast<TSVGGraphicElement*>(P);
    if (!G || dynamic_cast<TSVGCustomViewBox*>(G)) return false;
    Chain.push_back(G);
  }
  if (P != FSVG.get()) return false;
  TMatrix M = FSVG->GetMatrix() * ViewMatrixFor(LayerRect);
  for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) M = (*It)->GetMatrix() * M;
  TRectF R = FActiveSVGElement->GetBoundsRect(M);
  if (!std::isfinite(R.Left) || !std::isfinite(R.Top) || !std::isfinite(R.Right) || !std::isfinite(R.Bottom))
    return false;
  // Room for strokes and antialiasing beyond the geometric bounds.
  const float Margin = 0.04f * std::max(LayerRect.Width(), LayerRect.Height()) + 2;
  R.Inflate(Margin, Margin);
  R = TRectF(std::floor(R.Left), std::floor(R.Top), std::ceil(R.Right), std::ceil(R.Bottom));
  R = TRectF::Intersect(R, LayerRect);
  if (R.IsEmpty()) return false;
  Bounds = R;
  return true;
}

void TOvSVGControl::BlitLayer(TCanvas& Canvas, const TBitmap& Layer, std::unique_ptr<TBitmap>& Scaled,
                              const TRectF& DstRect) {
  const TMatrix M = Canvas.GetMatrix();
  const bool Upright = M.m12 == 0 && M.m21 == 0 && M.m11 > 0 && M.m22 > 0;
  const TRectF Device = TransformRect(DstRect, M);
  const TRect Pixels(int(std::lround(Device.Left)), int(std::lround(Device.Top)), int(std::lround(Device.Right)),
                     int(std::lround(Device.Bottom)));
  // Enlarging gains nothing from a copy; nor does a rotated or mirrored canvas.
  if (!Upright || Pixels.IsEmpty() || Pixels.Width() > Layer.GetWidth() || Pixels.Height() > Layer.GetHeight()) {
    Canvas.DrawBitmap(Layer, Layer.BoundsF(), DstRect, 1, false);
    return;
  }
  if (!Scaled) Scaled = std::make_unique<TBitmap>();
  if (FScaledStale || Scaled->GetWidth() != Pixels.Width() || Scaled->GetHeight() != Pixels.Height()) {
    if (Scaled->GetWidth() != Pixels.Width() || Scaled->GetHeight() != Pixels.Height())
      Scaled->SetSize(Pixels.Width(), Pixels.Height());
    TCanvas& C = Scaled->Canvas();
    TSceneScope Scene(C);
    if (Scene.IsOpen()) {
      C.Clear(0);
      C.DrawBitmap(Layer, Layer.BoundsF(), Scaled->BoundsF(), 1, false);
    }
  }
  const TMatrix Saved = Canvas.GetMatrix();
  Canvas.SetMatrix(TMatrix::Identity());
  Canvas.DrawBitmap(*Scaled, Scaled->BoundsF(),
                    TRectF(float(Pixels.Left), float(Pixels.Top), float(Pixels.Right), float(Pixels.Bottom)), 1, true);
  Canvas.SetMatrix(Saved);
}

void TOvSVGControl::UpdateBuffers() {
  if (!FActiveSVGElement || !FNeedBuffers) return;
  const TSizeF Size = FitSize(GetWidth() * float(FQuality), GetHeight() * float(FQuality), FSVG->GetWidth(),
                              FSVG->GetHeight());
  if (!FBackground) FBackground = std::make_unique<TBitmap>(1, 1);
  if (!FForeground) FForeground = std::make_unique<TBitmap>(1, 1);
  const int W = PixelSide(Size.Width), H = PixelSide(Size.Height);
  // Rendered at the rounded pixel size, so the fit matrix and the bitmap agree exactly.
  const TRectF aRect(0, 0, float(W), float(H));
  if (FBackground->GetWidth() != W || FBackground->GetHeight() != H) FBackground->SetSize(W, H);
  {
    TCanvas& C = FBackground->Canvas();
    TSceneScope Scene(C);
    if (Scene.IsOpen()) {
      C.Clear(0);
      FSVG->DrawBeforeElement(FActiveSVGElement, ViewMatrixFor(aRect), &C, aRect, false);
    }
  }
  if (FForeground->GetWidth() != W || FForeground->GetHeight() != H) FForeground->SetSize(W, H);
  {
    TCanvas& C = FForeground->Canvas();
    TSceneScope Scene(C);
    if (Scene.IsOpen()) {
      C.Clear(0);
      FSVG->DrawAfterElement(FActiveSVGElement, ViewMatrixFor(aRect), &C, aRect, false);
    }
  }
  FNeedBuffers = false;
  FScaledStale = true;
}

TBitmap TOvSVGControl::PaintToBitmap(int AWidth, int AHeight) {
  if (AWidth <= 0) AWidth = std::max(1, int(std::ceil(GetWidth())));
  if (AHeight <= 0) AHeight = std::max(1, int(std::ceil(GetHeight())));
  TBitmap Result(AWidth, AHeight);
  TCanvas& C = Result.Canvas();
  TSceneScope Scene(C);
  if (Scene.IsOpen()) PaintTo(C, TRectF(0, 0, float(AWidth), float(AHeight)));
  return Result;
}

}  // namespace ov
