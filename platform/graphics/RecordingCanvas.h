#pragma once
// A canvas that draws nothing and logs every drawing call with its arguments, so tests can
// assert exactly what the engine handed to the canvas. Each record carries the matrix and the
// clip in force, the opacity, and copies of the brush or stroke used.
//
// Text form of a record (one line, numbers with up to 3 decimals, colours as #AARRGGBB):
//   FillPath o=1 fill=solid #FFFF0000 M0,0 L10,0 L10,10 Z
//   DrawPath o=0.5 m=[2,0,0,2,5,5] stroke=solid #FF000000 w=2 cap=round join=miter ml=4 dash=[2,1]@0.5 M0,0 L10,0
//   FillRect o=1 fill=gradient r=(0,0,10,10) rx=2 ry=2
//   BeginLayer / EndLayer o=1 blend=3 (the TBlendMode ordinal)
// The matrix part (m=...) is omitted for the identity, the clip part (clip=n) when no clip is set.

#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace ov {

enum TCanvasRecordKind : uint8_t {
  crkBeginScene, crkEndScene, crkClear, crkFillPath, crkDrawPath, crkFillRect, crkDrawRect,
  crkDrawLine, crkDrawBitmap, crkFillText, crkBeginLayer, crkEndLayer, crkEndMaskLayer
};

struct TCanvasRecord {
  TCanvasRecordKind Kind = crkClear;
  TMatrix Matrix;
  int ClipCount = 0;
  float Opacity = 1;
  TAlphaColor Color = 0;              // Clear
  std::vector<TPathPoint> Points;     // FillPath, DrawPath
  TOvFillMode FillMode = fmEvenOdd;   // FillPath, DrawPath
  TBrush Fill;                        // FillPath, FillRect, FillText
  TStrokeBrush Stroke;                // DrawPath, DrawRect, DrawLine
  TRectF Rect;                        // FillRect, DrawRect, FillText, DrawBitmap (destination)
  TRectF SrcRect;                     // DrawBitmap
  float XRadius = 0, YRadius = 0;     // FillRect, DrawRect
  TPointF P1, P2;                     // DrawLine
  int BitmapWidth = 0, BitmapHeight = 0;  // DrawBitmap
  bool HighSpeed = false;             // DrawBitmap
  std::string Text;                   // FillText
  TTextAlign HAlign = taCenter, VAlign = taCenter;
  TBlendMode Blend = bmNormal;        // EndLayer
  TMaskMode Mask = mmAlpha;           // EndMaskLayer

  std::string ToString() const;
};

class TRecordingCanvas : public TCanvas {
 public:
  TRecordingCanvas() = default;

  const std::vector<TCanvasRecord>& Records() const { return FRecords; }
  // Every record's text form, one per line (scene records included when asked).
  std::string Log(bool withScenes = false) const;
  void ClearRecords() { FRecords.clear(); }

  // Simulates a canvas that refuses gradient fills (raises EInvalidCallingConditions, logs nothing).
  void SetRefuseGradients(bool refuse) { FRefuseGradients = refuse; }
  // Simulates a GPU canvas for the text-drawing mode switch.
  void SetGPU(bool gpu) { FGPU = gpu; }
  bool IsGPU() const override { return FGPU; }

 protected:
  bool DoBeginScene() override;
  void DoEndScene() override;
  void DoClear(TAlphaColor color) override;
  void DoFillPath(const TPathData& path, float opacity, const TBrush& brush) override;
  void DoDrawPath(const TPathData& path, float opacity, const TStrokeBrush& stroke) override;
  void DoFillRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                  TCornerType cornerType) override;
  void DoDrawRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                  TCornerType cornerType) override;
  void DoDrawLine(const TPointF& p1, const TPointF& p2, float opacity) override;
  void DoDrawBitmap(const TBitmap& bmp, const TRectF& srcRect, const TRectF& dstRect, float opacity,
                    bool highSpeed) override;
  void DoFillText(const TRectF& r, const std::string& text, bool wordWrap, float opacity,
                  TFillTextFlags flags, TTextAlign hAlign, TTextAlign vAlign) override;
  void DoBeginLayer() override;
  void DoEndLayer(TBlendMode mode, float opacity) override;
  void DoEndMaskLayer(TMaskMode mode) override;

 private:
  TCanvasRecord& Add(TCanvasRecordKind kind, float opacity);
  std::vector<TCanvasRecord> FRecords;
  bool FRefuseGradients = false;
  bool FGPU = false;
};

}  // namespace ov
