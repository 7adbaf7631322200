/*
 * Draws nothing: each drawing call is turned into a record that can later be printed as stable
 * text, so drawing output can be compared as strings. The Do methods append through Add, which
 * stamps the current matrix, clip count and opacity, and then fill in the fields their operation
 * needs. Log walks the records in call order and prints one entry per record through ToString,
 * which relies on the formatting helpers at the top. Those helpers leave out defaults and trailing
 * zeros to keep the lines short.
 */
#include "platform/graphics/RecordingCanvas.h"

#include <cstdio>

#include "platform/core/Exceptions.h"

namespace ov {

namespace {

// Rounds to three decimals, then trims: 1.5 prints as "1.500" and becomes "1.5". The fixed
// decimals guarantee a point, which stops the zero trimming, so 100 goes from "100.000" to "100."
// and then "100". The buffer holds even the largest float, which needs 39 digits before the point.
std::string Num(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f", double(v));
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // Tiny negatives such as -0.0001 round to "-0.000" and trim to "-0"; folding them into "0" keeps
  // rounding noise out of the text.
  if (s == "-0") s = "0";
  return s;
}

std::string Pt(const TPointF& p) { return Num(p.X) + "," + Num(p.Y); }

std::string RectText(const TRectF& r) {
  return "(" + Num(r.Left) + "," + Num(r.Top) + "," + Num(r.Right) + "," + Num(r.Bottom) + ")";
}

std::string ColorText(TAlphaColor c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%08X", unsigned(c));
  return buf;
}

std::string BrushText(const char* label, const TBrush& b) {
  std::string s = std::string(label) + "=";
  switch (b.GetKind()) {
    case bkNone: return s + "none";
    case bkSolid: return s + "solid " + ColorText(b.GetColor());
    case bkBitmap: {
      // Only the size is printed, so bitmaps of equal size but different pixels give the same
      // text.
      const TBitmap& bmp = b.GetBitmap().GetBitmap();
      return s + "bitmap " + std::to_string(bmp.GetWidth()) + "x" + std::to_string(bmp.GetHeight());
    }
    case bkGradient: {
      const TGradient& g = b.GetGradient();
      s += g.GetStyle() == gsLinear ? "linear" : "radial";
      for (const auto& p : g.Points().Items()) s += " " + ColorText(p.Color) + "@" + Num(p.Offset);
      if (g.GetStyle() == gsLinear) {
        s += " " + Pt(g.GetStartPosition()) + "->" + Pt(g.GetStopPosition());
      } else {
        const TRadialTransform& t = g.GetRadialTransform();
        s += " c=" + Pt(t.RotationCenter) + " f=" + Pt(t.Position) + " s=" + Pt(t.Scale);
      }
      if (g.GetInCanvasSpace()) s += " canvas";
      return s;
    }
  }
  return s;
}

std::string StrokeText(const TStrokeBrush& b) {
  // Both tables are indexed by the enum's numeric value, so their order must follow the cap and
  // join enums.
  static const char* caps[] = {"flat", "round", "square"};
  static const char* joins[] = {"miter", "round", "bevel"};
  std::string s = BrushText("stroke", b) + " w=" + Num(b.GetThickness()) + " cap=" + caps[b.GetCap()] +
                  " join=" + joins[b.GetJoin()] + " ml=" + Num(b.GetMiterLimit());
  // Dash lengths 3 and 1 with offset 0.5 print as " dash=[3,1]@0.5"; a solid stroke prints nothing
  // here.
  if (b.GetDash() != sdSolid) {
    s += " dash=[";
    for (size_t i = 0; i < b.GetDashArray().size(); ++i) s += (i ? "," : "") + Num(b.GetDashArray()[i]);
    s += "]@" + Num(b.GetDashOffset());
  }
  return s;
}

std::string PointsText(const std::vector<TPathPoint>& pts) {
  std::string s;
  for (size_t i = 0; i < pts.size(); ++i) {
    const TPathPoint& p = pts[i];
    switch (p.Kind) {
      case ppMoveTo: s += " M" + Pt(p.Point); break;
      case ppLineTo: s += " L" + Pt(p.Point); break;
      // The point is left out because a close entry only repeats the figure start.
      case ppClose: s += " Z"; break;
      case ppCurveTo:
        // A cubic's three entries print as one C group.
        if (i + 2 < pts.size()) {
          s += " C" + Pt(p.Point) + " " + Pt(pts[i + 1].Point) + " " + Pt(pts[i + 2].Point);
          // Together with the loop's own increment this steps over the whole cubic: one starting
          // at entry 1 uses entries 1 to 3 and the loop resumes at 4.
          i += 2;
        } else {
          // With fewer than three entries left, each prints alone, which avoids reading past the
          // end.
          s += " C" + Pt(p.Point);
        }
        break;
    }
  }
  return s;
}

}  // namespace

std::string TCanvasRecord::ToString() const {
  // Indexed by Kind, so a new record kind needs its name at the matching position.
  static const char* names[] = {"BeginScene", "EndScene", "Clear",   "FillPath",   "DrawPath",
                                "FillRect",   "DrawRect", "DrawLine", "DrawBitmap", "FillText",
                                "BeginLayer", "EndLayer", "EndMaskLayer"};
  std::string s = names[Kind];
  // Scene, layer and clear records return early, so their stored matrix and clip count never reach
  // the text.
  if (Kind == crkBeginScene || Kind == crkEndScene || Kind == crkBeginLayer) return s;
  if (Kind == crkEndLayer) return s + " o=" + Num(Opacity) + " blend=" + std::to_string(int(Blend));
  if (Kind == crkEndMaskLayer) return s + (Mask == mmLuminance ? " luminance" : " alpha");
  if (Kind == crkClear) return s + " " + ColorText(Color);
  s += " o=" + Num(Opacity);
  if (!Matrix.IsIdentity())
    s += " m=[" + Num(Matrix.m11) + "," + Num(Matrix.m12) + "," + Num(Matrix.m21) + "," + Num(Matrix.m22) + "," +
         Num(Matrix.m31) + "," + Num(Matrix.m32) + "]";
  if (ClipCount > 0) s += " clip=" + std::to_string(ClipCount);
  switch (Kind) {
    case crkFillPath:
      s += " " + BrushText("fill", Fill) + (FillMode == fmNonZero ? " nonzero" : "") + PointsText(Points);
      break;
    case crkDrawPath: s += " " + StrokeText(Stroke) + PointsText(Points); break;
    case crkFillRect:
      s += " " + BrushText("fill", Fill) + " r=" + RectText(Rect) + " rx=" + Num(XRadius) + " ry=" + Num(YRadius);
      break;
    case crkDrawRect:
      s += " " + StrokeText(Stroke) + " r=" + RectText(Rect) + " rx=" + Num(XRadius) + " ry=" + Num(YRadius);
      break;
    case crkDrawLine: s += " " + StrokeText(Stroke) + " " + Pt(P1) + "->" + Pt(P2); break;
    case crkDrawBitmap:
      s += " " + std::to_string(BitmapWidth) + "x" + std::to_string(BitmapHeight) + " src=" + RectText(SrcRect) +
           " dst=" + RectText(Rect) + (HighSpeed ? " nearest" : "");
      break;
    case crkFillText: {
      static const char* aligns[] = {"center", "leading", "trailing"};
      // The order of aligns matches TTextAlign: center 0, leading 1, trailing 2.
      s += " " + BrushText("fill", Fill) + " r=" + RectText(Rect) + " \"" + Text + "\" " + aligns[HAlign] + "/" +
           aligns[VAlign];
      break;
    }
    default: break;
  }
  return s;
}

std::string TRecordingCanvas::Log(bool withScenes) const {
  std::string s;
  for (const auto& r : FRecords) {
    if (!withScenes && (r.Kind == crkBeginScene || r.Kind == crkEndScene)) continue;
    s += r.ToString();
    s += '\n';
  }
  return s;
}

// Captures matrix and clip count at the moment of the call, so later state changes don't alter
// earlier records. Clips are kept as a number only, not as shapes. Callers complete the record
// through the returned reference straight away.
TCanvasRecord& TRecordingCanvas::Add(TCanvasRecordKind kind, float opacity) {
  TCanvasRecord& r = FRecords.emplace_back();
  r.Kind = kind;
  r.Matrix = FMatrix;
  r.ClipCount = int(FClips.size());
  r.Opacity = opacity;
  return r;
}

bool TRecordingCanvas::DoBeginScene() {
  Add(crkBeginScene, 1);
  return true;
}

void TRecordingCanvas::DoEndScene() { Add(crkEndScene, 1); }

void TRecordingCanvas::DoClear(TAlphaColor color) { Add(crkClear, 1).Color = color; }

void TRecordingCanvas::DoBeginLayer() { Add(crkBeginLayer, 1); }

// A layer's opacity and blend mode are known only when it ends, so they sit on this record and not
// on the BeginLayer one.
void TRecordingCanvas::DoEndLayer(TBlendMode mode, float opacity) { Add(crkEndLayer, opacity).Blend = mode; }

void TRecordingCanvas::DoEndMaskLayer(TMaskMode mode) { Add(crkEndMaskLayer, 1).Mask = mode; }

void TRecordingCanvas::DoFillPath(const TPathData& path, float opacity, const TBrush& brush) {
  // Checked before Add, so a refused fill throws without leaving a record behind. Strokes are not
  // subject to this refusal.
  if (FRefuseGradients && brush.GetKind() == bkGradient)
    throw EInvalidCallingConditions("The canvas cannot fill with this gradient");
  TCanvasRecord& r = Add(crkFillPath, opacity);
  r.Points = path.Points();
  r.FillMode = path.GetFillMode();
  r.Fill.Assign(brush);
}

void TRecordingCanvas::DoDrawPath(const TPathData& path, float opacity, const TStrokeBrush& stroke) {
  TCanvasRecord& r = Add(crkDrawPath, opacity);
  r.Points = path.Points();
  r.FillMode = path.GetFillMode();
  r.Stroke.Assign(stroke);
}

// The brush comes from the canvas's current fill, as no brush is passed in. Corner set and corner
// type are not recorded, so calls differing only in those log alike.
void TRecordingCanvas::DoFillRect(const TRectF& rect, float xRadius, float yRadius, TCorners, float opacity,
                                  TCornerType) {
  if (FRefuseGradients && FFill.GetKind() == bkGradient)
    throw EInvalidCallingConditions("The canvas cannot fill with this gradient");
  TCanvasRecord& r = Add(crkFillRect, opacity);
  r.Rect = rect;
  r.XRadius = xRadius;
  r.YRadius = yRadius;
  r.Fill.Assign(FFill);
}

void TRecordingCanvas::DoDrawRect(const TRectF& rect, float xRadius, float yRadius, TCorners, float opacity,
                                  TCornerType) {
  TCanvasRecord& r = Add(crkDrawRect, opacity);
  r.Rect = rect;
  r.XRadius = xRadius;
  r.YRadius = yRadius;
  r.Stroke.Assign(FStroke);
}

void TRecordingCanvas::DoDrawLine(const TPointF& p1, const TPointF& p2, float opacity) {
  TCanvasRecord& r = Add(crkDrawLine, opacity);
  r.P1 = p1;
  r.P2 = p2;
  r.Stroke.Assign(FStroke);
}

void TRecordingCanvas::DoDrawBitmap(const TBitmap& bmp, const TRectF& srcRect, const TRectF& dstRect, float opacity,
                                    bool highSpeed) {
  TCanvasRecord& r = Add(crkDrawBitmap, opacity);
  r.BitmapWidth = bmp.GetWidth();
  r.BitmapHeight = bmp.GetHeight();
  r.SrcRect = srcRect;
  r.Rect = dstRect;
  r.HighSpeed = highSpeed;
}

// The unnamed bool and the text flags are dropped, so they make no difference to the log.
void TRecordingCanvas::DoFillText(const TRectF& rect, const std::string& text, bool, float opacity, TFillTextFlags,
                                  TTextAlign hAlign, TTextAlign vAlign) {
  TCanvasRecord& r = Add(crkFillText, opacity);
  r.Rect = rect;
  r.Text = text;
  r.HAlign = hAlign;
  r.VAlign = vAlign;
  r.Fill.Assign(FFill);
}

}  // namespace ov
