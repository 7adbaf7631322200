#pragma once
// Markers and clip paths: referenced by drawable elements, never drawn where they stand. A marker
// is stamped at the vertices of paths, lines, polylines and polygons; a clip path collects the
// outlines of its shapes into one path for callers that ask (drawing does not clip by it).

#include "svg/document/SVGStructure.h"

namespace ov {

class TCanvas;

class TSVGMarker : public TSVGCustomViewBox {
  OV_CLASS(TSVGMarker, TSVGCustomViewBox)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGMarker>& B);
  explicit TSVGMarker(TSVGDocument* aOwner);
  ~TSVGMarker() override;
  static TSVGElementType SVGType() { return etMarker; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGContainerTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
  // A marker is drawn only where a shape names it.
  bool CanRender() override { return false; }

  TSVGLength* GetRefX() const { return FRefX.get(); }
  void SetRefX(const TSVGLength* Value) { FRefX->Assign(Value); }
  TSVGLength* GetRefY() const { return FRefY.get(); }
  void SetRefY(const TSVGLength* Value) { FRefY->Assign(Value); }
  TSVGLength* GetMarkerWidth() const { return FMarkerWidth.get(); }
  void SetMarkerWidth(const TSVGLength* Value) { FMarkerWidth->Assign(Value); }
  TSVGLength* GetMarkerHeight() const { return FMarkerHeight.get(); }
  void SetMarkerHeight(const TSVGLength* Value) { FMarkerHeight->Assign(Value); }
  TSVGMarkerUnit GetUnits() const { return FUnits; }
  void SetUnits(TSVGMarkerUnit Value);
  // The fixed angle, in radians.
  float GetOrientation() const { return FOrientation; }
  void SetOrientation(float Value);
  bool GetAutomaticOrientation() const { return FAutomaticOrientation; }
  void SetAutomaticOrientation(bool Value);

  // Draw this marker at aPoint for the shape Referrer; aMatrix is the shape's drawing matrix
  // and the neighbour points give the direction for automatic orientation.
  virtual void DrawStartMarker(TSVGGraphicElement* Referrer, const TPointF& aPoint, const TRectF& aRect,
                               TCanvas* Canvas, const TMatrix& aMatrix, const TPointF& NextPoint);
  virtual void DrawMidMarker(TSVGGraphicElement* Referrer, const TPointF& PrevPoint, const TRectF& aRect,
                             TCanvas* Canvas, const TMatrix& aMatrix, const TPointF& NextPoint, const TPointF& aPoint);
  virtual void DrawEndMarker(TSVGGraphicElement* Referrer, const TPointF& PrevPoint, const TRectF& aRect,
                             TCanvas* Canvas, const TMatrix& aMatrix, const TPointF& aPoint);
  using TSVGCustomViewBox::Draw;
  // Draws the marker at aPoint turned by Angle (radians).
  virtual void Draw(TSVGGraphicElement* Referrer, const TPointF& aPoint, const TRectF& aRect, TCanvas* Canvas,
                    const TMatrix& aMatrix, float Angle);
  // The element of the marker's content under PosPt, or nil.
  virtual TSVGGraphicElement* MarkerAtPos(const TPointF& aPoint, const TMatrix& aMatrix, TSVGFindOptions Options,
                                          const TRectF& aRect, const TPointF& PosPt, TCanvas* Canvas, float Angle);
  virtual TSVGGraphicElement* StartMarkerAtPos(const TPointF& aPoint, const TMatrix& aMatrix,
                                               TSVGFindOptions Options, const TRectF& aRect, const TPointF& PosPt,
                                               TCanvas* Canvas, const TPointF& NextPoint);
  virtual TSVGGraphicElement* MidMarkerAtPos(const TPointF& PrevPoint, const TPointF& aPoint,
                                             const TMatrix& aMatrix, TSVGFindOptions Options, const TRectF& aRect,
                                             const TPointF& PosPt, TCanvas* Canvas, const TPointF& NextPoint);
  virtual TSVGGraphicElement* EndMarkerAtPos(const TPointF& PrevPoint, const TPointF& aPoint, const TMatrix& aMatrix,
                                             TSVGFindOptions Options, const TRectF& aRect, const TPointF& PosPt,
                                             TCanvas* Canvas);

  // The angle at a vertex: false when automatic orientation finds no direction.
  bool StartAngle(const TPointF& aPoint, const TPointF& NextPoint, float& Angle) const;
  bool MidAngle(const TPointF& PrevPoint, const TPointF& aPoint, const TPointF& NextPoint, float& Angle) const;
  bool EndAngle(const TPointF& PrevPoint, const TPointF& aPoint, float& Angle) const;
  // Maps marker content to the canvas for a vertex; Viewport gets the marker viewport and
  // ViewportMatrix the matrix it lies under (for the overflow clip). StrokeWidth sizes a
  // viewport in stroke-width units.
  TMatrix MarkerMatrix(const TPointF& aPoint, const TMatrix& aMatrix, float Angle, float StrokeWidth,
                       TRectF& Viewport, TMatrix& ViewportMatrix);

  // The shape the marker is being drawn for (what context-fill and context-stroke in its
  // content refer to); nil outside its drawing.
  TSVGGraphicElement* GetReferrer() const { return FReferrer; }

  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override {
    return Name == "refX" || Name == "refY" || Name == "markerWidth" || Name == "markerHeight" ||
           Name == "markerUnits" || Name == "orient" || TSVGCustomViewBox::IsOwnAttribute(Name);
  }

  std::unique_ptr<TSVGLength> FRefX, FRefY;
  std::unique_ptr<TSVGLength> FMarkerHeight, FMarkerWidth;
  TSVGMarkerUnit FUnits = muStrokeWidth;
  float FOrientation = 0;
  bool FAutomaticOrientation = false;
  TSVGGraphicElement* FReferrer = nullptr;
};

class TSVGClipPath : public TSVGGraphicElement {
  OV_CLASS(TSVGClipPath, TSVGGraphicElement)

 public:
  explicit TSVGClipPath(TSVGDocument* aOwner) : TSVGGraphicElement(aOwner) {}
  static TSVGElementType SVGType() { return etClipPath; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGShapeTypes + SVGDescriptiveTypes + etUse + etText; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
  bool CanRender() override { return false; }
  // The outline of the clip path's shapes (own transform applied), flattened; owned by the
  // clip path and rebuilt on every call.
  virtual TOvPathData* GetClipPath(TCanvas* Canvas);

 protected:
  // Only shapes, paths, text and use make children; the rest goes to the base step.
  int CreateChild(const IXMLNode& Node) override;
};

}  // namespace ov
