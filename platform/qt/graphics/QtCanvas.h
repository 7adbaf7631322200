#pragma once
// The raster canvas over QPainter: antialiased, premultiplied ARGB, non-cosmetic pens, smooth
// bitmap scaling unless high speed is asked for. It draws either into a TBitmap (the bitmap
// canvas) or through a QPainter that a host window has already begun (window painting).
//
// Paint geometry rules (see Brushes.h for the model):
// - Gradients and bitmap brushes are placed relative to the tight bounds of the path being
//   filled or stroked, in the path's own coordinates, then go through the canvas matrix with it.
// - A linear gradient whose start and stop coincide, or a radial one with a zero radius, paints
//   the colour of its last stop (offset 1 for linear, offset 0, the edge, for radial), as SVG
//   does for degenerate gradients.
// - A radial focal point outside the ellipse is moved onto it (just inside), as SVG 1.1 asks.
// - Stroke widths of 0 draw nothing (Qt would draw a cosmetic hairline).
// - Miter limits are SVG ratios (miter length / stroke width); beyond the limit a join is bevelled.
// - Layers are premultiplied images of the device's size. The separable blend modes are
//   QPainter's composition modes; hue, saturation, color and luminosity are computed per pixel
//   (on a painter whose device is no image they fall back to normal). A mask layer scales the
//   premultiplied pixels of the layer below by its alpha or luminance, pixel by pixel.

#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

class QImage;
class QPainter;
class QTransform;

namespace ov {

class TQtCanvas : public TCanvas {
 public:
  // Draws into bmp, which must outlive the canvas.
  explicit TQtCanvas(TBitmap& bmp);
  // Draws through painter, already begun by the caller and valid for the canvas's lifetime.
  // Its transform at BeginScene is the base every canvas matrix is applied on.
  TQtCanvas(QPainter* painter, int width, int height);
  ~TQtCanvas() override;

  int GetWidth() const override;
  int GetHeight() const override;

 protected:
  bool DoBeginScene() override;
  void DoEndScene() override;
  void DoStateChanged() override;
  void DoClear(TAlphaColor color) override;
  void DoFillPath(const TPathData& path, float opacity, const TBrush& brush) override;
  void DoDrawPath(const TPathData& path, float opacity, const TStrokeBrush& stroke) override;
  void DoDrawBitmap(const TBitmap& bmp, const TRectF& srcRect, const TRectF& dstRect, float opacity,
                    bool highSpeed) override;
  void DoFillText(const TRectF& r, const std::string& text, bool wordWrap, float opacity, TFillTextFlags flags,
                  TTextAlign hAlign, TTextAlign vAlign) override;
  void DoBeginLayer() override;
  void DoEndLayer(TBlendMode mode, float opacity) override;
  void DoEndMaskLayer(TMaskMode mode) override;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Makes sure a QGuiApplication exists (fonts need one): when none does, one is created and
// kept for the life of the process, on the "offscreen" platform unless QT_QPA_PLATFORM is set
// or a display is available. Called by every font service; a program with its own
// QApplication creates it before drawing.
void EnsureGuiApplication();

}  // namespace ov
