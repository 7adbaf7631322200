#pragma once
// TSVGGraphicElement: the base of every element with presentation properties. It owns the
// fill, stroke and font records, the transform, position and size lengths and one field per
// presentation property; it reads attributes and the `style` attribute into its own property
// bag, runs the cascade (ApplyStyles / ApplyStyle), resolves inherited values lazily up the
// parent chain, and keeps the brush, pen, font, clip-path and shape caches.

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsTypes.h"
#include "svg/document/SVGElement.h"
#include "svg/document/SVGStyle.h"
#include "svg/geometry/OvPathData.h"
#include "svg/values/SVGRecords.h"
#include "svg/values/SVGTransform.h"

namespace ov {

class TSVGClipPath;
class TCanvasSaveState;

// Hit-test options of ElementAtPos.
enum TSVGFindOption : uint8_t {
  foFindHiddenElements,  // also test elements that ShouldDraw refuses
  foFindGroups,          // answer the outermost group that holds the hit
  foFindNoRecursion,     // kept for callers; nothing depends on it
  foUseBoundingBox,      // a point inside the transformed bounds is enough
  foFindNonFilled,       // test the fill area even when the fill is none
  foFindDisabled         // also test disabled elements
};
OV_ENUM_INFO(TSVGFindOption, "foFindHiddenElements", "foFindGroups", "foFindNoRecursion", "foUseBoundingBox",
             "foFindNonFilled", "foFindDisabled")
using TSVGFindOptions = TSet<TSVGFindOption>;

// One part of `paint-order`. An order is packed as first * 16 + second * 4 + third; 0 stands
// for "not set here" (the property inherits).
enum TSVGPaintPart : uint8_t { sppFill = 1, sppStroke = 2, sppMarkers = 3 };
constexpr uint8_t SVGPaintOrderNormal = sppFill * 16 + sppStroke * 4 + sppMarkers;

// `fill` or `stroke` given as "context-fill" / "context-stroke" (SVG 2): the paint of the
// element a marker or a use is drawn for.
enum TSVGContextPaint : uint8_t { scpNone, scpFill, scpStroke };

class TSVGGraphicElement : public TSVGElement {
  OV_CLASS(TSVGGraphicElement, TSVGElement)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGGraphicElement>& B);

  explicit TSVGGraphicElement(TSVGDocument* aOwner);
  ~TSVGGraphicElement() override;

  // The standard inherited set: what inherits by default.
  static TSVGStyleProperties DefaultInherits();
  // Every presentation property: the attributes a drawable element accepts.
  static TSVGStyleProperties AllStyleProperties();

  // --- the cascade
  void ApplyStyles() override;
  virtual void ApplyStyle(const TSVGStyle& aStyle);

  // --- resolved records
  TSVGBrush* GetBrush(const TMatrix& aMatrix, const TRectF& aRect);
  TSVGPen* GetPen(const TMatrix& aMatrix, const TRectF& aRect);
  // Resolved with the identity and the local bounds (as they stand while reading).
  TSVGBrush* GetBrush();
  TSVGPen* GetPen();
  TSVGFont* GetFont();
  void SetBrush(const TSVGBrush* Value) { FBrush->Assign(Value); }
  void SetPen(const TSVGPen* Value) { FPen->Assign(Value); }
  void SetFont(const TSVGFont* Value) { FFont->Assign(Value); }
  // The records as the cascade left them, without inheritance.
  TSVGBrush* GetOwnBrush() const { return FBrush.get(); }
  TSVGPen* GetOwnPen() const { return FPen.get(); }
  TSVGFont* GetOwnFont() const { return FFont.get(); }

  TSVGGraphicElement* GetGraphicParent() const;
  float GetAbsoluteOpacity();
  TOvPathData* GetClipPath(TCanvas* Canvas);
  TSVGClipPath* GetClipURIElement();
  // SVG's visibility of the element itself (its own, else the nearest ancestor's; visible at the
  // top) and whether display none takes it away.
  bool IsVisibilityVisible() const;
  bool GetDisplayNone() const { return FDisplayNone; }
  // The colour currentColor stands for: the effective color, or with soSVGRules black when no
  // element up the tree names one.
  TAlphaColor GetEffectiveCurrentColor() const;
  // The element Id names for a paint, looked up in the document the reference was declared in.
  TSVGElement* FindServer(const std::string& Id, TSVGDocument* Declared) const;
  // The clip path named on this element itself ("" when it only inherits one).
  std::string GetOwnClipURI() const { return FInherits->Contains(ipClipPath) ? std::string() : FClipURI; }
  // `filter` and `mask` as the cascade leaves them: the winning style-sheet rule's text, else
  // the element's own entry (attribute or style declaration); nothing when neither names it.
  std::optional<std::string> GetFilterText() const;
  std::optional<std::string> GetMaskText() const;
  // The element with that id in this element's document, else in the documents that enclose
  // it (the content of a nested svg may name what stands outside it); nil when none.
  TSVGElement* FindReferencedElement(const std::string& Id) const;
  // The document's factors with em and ex scaled by this element's font size.
  TSVGUnitFactors GetUnitFactors() override;
  void BakeTransformation(const TMatrix& aMatrix);

  // --- inherit flags and preferred styles
  TSVGStylePropertiesSet* GetInherits() const { return FInherits.get(); }
  void SetInherits(const TSVGStylePropertiesSet* Value) { FInherits->Assign(Value); }
  bool IsInherited(TSVGStyleProperty P) const { return FInherits->Contains(P); }
  // Sets or clears one inherit flag.
  void SetInherited(TSVGStyleProperty P, bool Value);
  TSVGStylePropertiesSet* GetPreferredStyles() const;
  void SetPreferredStyles(const TSVGStylePropertiesSet* Value);
  bool GetParentPreferredStyles() const { return FParentPreferredStyles; }
  void SetParentPreferredStyles(bool Value);
  TSVGStyle* GetStyle() const { return FStyle.get(); }
  void SetStyle(const TSVGStyle* Value) { FStyle->Assign(Value); }

  // --- properties resolved through the inherit flags
  bool GetVisible() const;
  // The element's own visibility, ignoring inheritance.
  bool GetOwnVisible() const { return FVisible; }
  void SetVisible(bool Value);
  TAlphaColor GetColor() const;
  void SetColor(TAlphaColor Value);
  TSVGColorInterpolation GetColorInterpolation() const;
  void SetColorInterpolation(TSVGColorInterpolation Value);
  TSVGColorRendering GetColorRendering() const;
  void SetColorRendering(TSVGColorRendering Value);
  TSVGShapeRendering GetShapeRendering() const;
  void SetShapeRendering(TSVGShapeRendering Value);
  TSVGTextRendering GetTextRendering() const;
  void SetTextRendering(TSVGTextRendering Value);
  TCursor GetCursor() const;
  void SetCursor(TCursor Value);
  TSVGDirection GetDirection() const;
  void SetDirection(TSVGDirection Value);
  TSVGAlignmentBaseline GetAlignmentBaseline() const;
  void SetAlignmentBaseline(TSVGAlignmentBaseline Value);
  TSVGDominantBaseline GetDominantBaseline() const;
  void SetDominantBaseline(TSVGDominantBaseline Value);
  TSVGGlyphOrientationHorizontal GetGlyphOrientationHorizontal() const;
  void SetGlyphOrientationHorizontal(TSVGGlyphOrientationHorizontal Value);
  TSVGGlyphOrientationVertical GetGlyphOrientationVertical() const;
  void SetGlyphOrientationVertical(TSVGGlyphOrientationVertical Value);
  virtual TSVGWritingMode GetWritingMode() const;
  void SetWritingMode(TSVGWritingMode Value);
  TSVGTextAlign GetTextAlign() const;
  void SetTextAlign(TSVGTextAlign Value);
  TSVGVectorEffect GetVectorEffect() const;
  void SetVectorEffect(TSVGVectorEffect Value);
  TSVGFillRule GetFillRule() const;
  void SetFillRule(TSVGFillRule Value);
  TSVGFillRule GetClipRule() const;
  void SetClipRule(TSVGFillRule Value);
  bool GetOverflow() const;
  void SetOverflow(bool Value);
  float GetOpacity() const;
  void SetOpacity(float Value);
  TSVGUnit GetOpacityPreferredUnit() const { return FOpacityPreferredUnit; }
  void SetOpacityPreferredUnit(TSVGUnit Value) { FOpacityPreferredUnit = Value; }
  std::string GetClipURI() const;
  void SetClipURI(const std::string& Value);
  std::string GetMarkerStartURI() const;
  void SetMarkerStartURI(const std::string& Value);
  std::string GetMarkerMidURI() const;
  void SetMarkerMidURI(const std::string& Value);
  std::string GetMarkerEndURI() const;
  void SetMarkerEndURI(const std::string& Value);
  TRectF GetClipRect() const;

  // --- SVG 2 and CSS painting. mix-blend-mode and isolation have no presentation attributes
  // (CSS defines them), so only style sheets and `style` set them; paint-order inherits.
  TBlendMode GetMixBlendMode() const { return FMixBlendMode; }
  void SetMixBlendMode(TBlendMode Value);
  bool GetIsolated() const { return FIsolated; }
  // CSS image-rendering, inherited: whether images scale by the nearest pixel ("optimizeSpeed",
  // "pixelated", "crisp-edges") instead of smoothly.
  bool GetPixelatedImages() const;
  void SetIsolated(bool Value);
  // The effective order (SVGPaintOrderNormal when nothing sets it).
  uint8_t GetPaintOrder() const;
  void SetPaintOrder(uint8_t Value);
  TSVGContextPaint GetFillContext() const { return FFillContext; }
  TSVGContextPaint GetStrokeContext() const { return FStrokeContext; }
  // The element context-fill and context-stroke refer to: the nearest use this element is
  // shown by, or the shape a marker around it is drawn for; nil outside both.
  TSVGGraphicElement* GetContextElement() const;

  // The spacing and baseline-shift lengths, made on first use (text needs them, shapes never).
  TSVGStylePropertyAutoLength* GetLetterSpacing() const;
  TSVGStylePropertyAutoLength* GetKerning() const;
  TSVGStylePropertyAutoLength* GetWordSpacing() const;
  TSVGBaselineShiftLength* GetBaselineShift() const;
  // The style-property length of P (one of the four above).
  TSVGStylePropertyLength* GetStyleLength(TSVGStyleProperty P) const;

  // --- transform and geometry
  const TMatrix& GetMatrix() const { return FMatrix; }
  void SetMatrix(const TMatrix& Value);
  std::string GetTransformMatrix() const;
  void SetTransformMatrix(const std::string& Value);
  // `transform-origin` is folded into the transform it acts on (the cascade does it, so CSS
  // can set it): the matrix then draws as is.
  virtual TMatrix& OriginTransform() { return FMatrix; }
  TPointF GetTransformOrigin() const { return FTransformOrigin; }
  // M as the transform attribute is written: an origin the element's own attributes give is
  // written back with them, so it is taken out; one from a style sheet (not written) stays in.
  TMatrix WrittenTransform(const TMatrix& M) const {
    return FOwnTransformOrigin ? TransformAbout(M, TPointF(-FTransformOrigin.X, -FTransformOrigin.Y)) : M;
  }
  virtual float GetX() const;
  virtual float GetY() const;
  virtual float GetWidth() const;
  virtual float GetHeight() const;
  virtual void SetX(float Value);
  virtual void SetY(float Value);
  virtual void SetWidth(float Value);
  virtual void SetHeight(float Value);
  TSVGLength* GetXu() const { return FX.get(); }
  TSVGLength* GetYu() const { return FY.get(); }
  TSVGLength* GetWidthU() const { return FWidth.get(); }
  TSVGLength* GetHeightU() const { return FHeight.get(); }
  using TSVGElement::GetBoundsRect;
  TRectF GetBoundsRect(const TMatrix& aMatrix) override;
  // The box paint servers in bounding-box units refer to: the geometry's own, which may lack
  // width or height (a straight line), where GetBoundsRect keeps an area.
  virtual TRectF GetPaintBox() { return GetBoundsRect(); }
  // Where the canvas starts repeating a pattern tile painted over this element's geometry
  // (user space): the bounds of what is drawn, which is the paint box unless the element's box
  // is not its geometry's (text, whose box is made of glyph cells).
  virtual TRectF GetTileAnchor(const TRectF& PaintBox) { return PaintBox; }

  // --- caches (read by the drawing code and by tests)
  bool IsBrushChanged() const { return FBrushChanged; }
  bool IsPenChanged() const { return FPenChanged; }
  bool IsFontChanged() const { return FFontChanged; }
  bool IsClippingChanged() const { return FClippingChanged; }
  bool IsShapeCacheChanged() const { return FShapeCacheChanged; }
  TOvPathData* GetShapeCache() const {
    if (!FShape) FShape = std::make_unique<TOvPathData>();
    return FShape.get();
  }

  // --- drawing (SVGRender.cpp)
  // Draws with the element's view matrix for aRect.
  void Draw(TCanvas* Canvas, const TRectF& aRect) override;
  // Draws the element and its subtree; aMatrix is the parent's drawing matrix.
  virtual void Draw(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect);
  // Draws this element alone, inside the transforms and viewports of all its ancestors.
  virtual void DrawElement(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect);
  // The topmost element under Pt (canvas space), or nil.
  virtual TSVGGraphicElement* ElementAtPos(const TMatrix& aMatrix, TCanvas* Canvas, const TPointF& Pt,
                                           const TRectF& aRect, TSVGFindOptions Options);
  TSVGGraphicElement* ElementAtPos(TCanvas* Canvas, const TPointF& Pt, const TRectF& aRect, TSVGFindOptions Options);
  // Own transform, then the pipeline steps below inside one saved canvas state (restored when
  // the element is done, also by an exception); EndDraw runs even when drawing raises.
  virtual void Render(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect);
  // The cached geometry in user space (rebuilt when marked stale); clears the mark.
  virtual TOvPathData* GetShape();
  // Applies the ancestors' transforms (root first) to aMatrix for drawing this element alone.
  virtual void ApplyAncestorTransforms(TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect);
  // Rebuilds the cached shape when it is marked stale.
  virtual void UpdateShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect);
  // Puts the resolved stroke on the canvas, scaled for M when Scaling (thickness floor 0.1).
  virtual void ApplyStroke(TCanvas* Canvas, const TMatrix& M, bool Scaling);
  // The factor a stroke drawn under M is scaled by (also used for dash entries).
  static float StrokeScale(const TMatrix& M);
  // Marks a gradient or pattern fill or stroke stale when it was resolved for another drawing
  // matrix than M: a tile is rendered at device resolution and phase, a gradient's direction
  // on the device follows the matrix's linear part.
  void RefreshServerPaint(const TMatrix& M);
  // Appends this element's shape (fill mode from clip-rule) and those of its visible drawable
  // descendants to Target, each transformed by its own transform then aMatrix (clip outlines).
  virtual void AddClipOutline(TOvPathData& Target, const TMatrix& aMatrix, const TRectF& aRect, TCanvas* Canvas);
  // Fills (as if closed) and strokes Path transformed by M with the canvas fill and stroke, in
  // paint order; on an element that draws markers, what follows the markers waits for them.
  void PaintPath(const TOvPathData& Path, const TMatrix& M, const TRectF& aRect, TCanvas* Canvas);
  // Whether the marker step of this element has markers to draw (path, line, polyline, polygon).
  bool HasMarkers() const;

  // --- overrides
  bool CanRender() override;
  // The specificity with which the element matches a CSS selector, or -1 (SVGSelectors.cpp).
  int Matches(const std::string& Selector) override;
  int Matches(const TSVGSelectorTokens& Tokens);
  // Into a TSVGStyle: the element's own presentation values become the rule's entries
  // (SVGPresentation.cpp).
  void AssignTo(TPersistent* Dest) const override;
  void Changed(TObject* Sender) override;
  void PropertyChanged(TObject* Sender) override;
  void Reset() override;
  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;
  void SetParent(TSVGElement* Value) override;
  void DefineProperties(TFiler& Filer) override;
  // With soSVGRules: an unknown or misplaced element whose SVG content must stay reachable by
  // reference, and the never-drawn defs child that keeps it (its index in Items).
  bool IsReferenceHolder(const IXMLNode& Node) const;
  int AddReferenceHolder();

 protected:
  // --- the drawing steps (SVGRender.cpp); elements override the ones they change
  // Puts fill, stroke and font on the canvas (Render restores the state afterwards), updates
  // the shape and asks OnDrawing; false skips the own painting (children are still drawn).
  virtual bool BeginDraw(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect);
  // Paints the element's own geometry; true when something was painted.
  virtual bool DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect);
  virtual void DrawChildren(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect);
  // Fires OnDrawn, still in the element's canvas state.
  virtual void EndDraw(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect);
  virtual void ApplyDisabledAppearance(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect);
  // Fills FShape with the geometry in user space; nothing in the base.
  virtual void BuildShape(const TMatrix& M, TCanvas* Canvas);
  virtual TSVGGraphicElement* HitTestTree(const TMatrix& aMatrix, TCanvas* Canvas, TSVGFindOptions Options,
                                          const TRectF& aRect, const TPointF& Pt);
  virtual TSVGGraphicElement* HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options,
                                          const TRectF& aRect, const TPointF& Pt);
  virtual TSVGGraphicElement* HitTestShape(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options,
                                           const TOvPathData& Shape, const TRectF& aRect, const TPointF& Pt);
  // The document's OnElementFound may replace the answer.
  TSVGGraphicElement* DoElementFound(TSVGGraphicElement* Element);
  bool DoDrawing(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect);
  void DoDrawn(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect);

  // --- markers, for paths and shapes (SVGMarkers.cpp). Vertices are the geometry in user
  // space: path data (PathData true: curves count by their end points, moves and closes
  // bound the direction search) or a point list (line, polyline, polygon: kinds ignored).
  // Both do nothing when no marker property names a marker.
  virtual void DrawMarkers(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect,
                           std::span<const TPathPoint> Vertices, bool PathData);
  // The markers alone (DrawMarkers adds the paint-order parts that follow them).
  void DrawMarkerStep(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect, std::span<const TPathPoint> Vertices,
                      bool PathData);
  virtual TSVGGraphicElement* MarkersAtPos(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options,
                                           const TRectF& aRect, const TPointF& Pt,
                                           std::span<const TPathPoint> Vertices, bool PathData);
  // Paints the fill and stroke parts of the paint order that come before (BeforeMarkers) or
  // after the markers.
  void PaintParts(const TOvPathData& Path, const TMatrix& M, const TRectF& aRect, TCanvas* Canvas,
                  bool BeforeMarkers);
  // Resolves context-fill / context-stroke into Record from the context element's paint; a
  // gradient or pattern keeps the context's placement, moved onto this element's device bounds
  // (its drawing matrix aMatrix, its local bounds aRect).
  template <class TRecord>
  void ApplyContextPaint(TRecord& Record, TSVGContextPaint Context, const TMatrix& aMatrix,
                         const TRectF& aRect) const;
  // The SVG 2 / CSS painting properties of one bag (ApplyStyle).
  void ApplyPaintingStyle(const TSVGStyle& aStyle);
  // CSS `transform` of one bag (a rule's, or the `style` attribute's declarations) and its
  // `transform-origin` text into Origin (ApplyStyles).
  void ApplyTransformStyle(const TSVGStyle& aStyle, std::string& Origin, bool& OwnOrigin);
  // A point list as vertices (every kind ppLineTo after a first ppMoveTo).
  static std::vector<TPathPoint> PointListVertices(std::span<const TPointF> Points);

  void EnabledChanged() override;
  // Overflow when nothing says otherwise: visible, except for viewports.
  virtual bool DefaultOverflow() const { return true; }
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  void ReadChildren(const IXMLNode& Node) override;
  void WriteChildren(IXMLNode& Node) override;
  // Creates the element for a child node: answers its index in Items, or -1. The base creates
  // nothing: it reads "desc" and "title" into this element and skips or refuses the rest.
  virtual int CreateChild(const IXMLNode& Node);
  int CreateChildBase(const IXMLNode& Node);
  // The child-node name under which a child is written.
  virtual std::string ChildNodeName(TSVGElement* Child) const;
  // Attributes the class writes from its own fields; the bag writer leaves them to it, so the
  // written text does not depend on how the bag was filled.
  virtual bool IsOwnAttribute(std::string_view Name) const;
  static bool IsXYWH(std::string_view Name) {
    return Name == "x" || Name == "y" || Name == "width" || Name == "height";
  }
  // Writing (SVGPresentation.cpp): the presentation properties from the fields, into
  // attributes or `style` by the preferred set, then the transform ...
  void WritePresentationAttributes(IXMLNode& Node);
  // ... then what the bag remembers that no field or class writes (unknown attributes, flood
  // and stop properties), so nothing read is lost.
  void WriteBagAttributes(IXMLNode& Node);
  // Sets the rule's entry of every presentation property the element does not inherit.
  void CaptureStyle(TSVGStyle& Dest) const;
  friend class TSVGDocument;
  friend class TSVGCompositeScope;
  void ApplyPaintFallback(TBrush& Paint, const std::string& Fallback);
  // Lengths as attributes: compact export leaves out a zero length, unless zero is not the
  // attribute's default (ZeroIsDefault false: a root's width, a marker's size), where leaving
  // it out would read back as the default.
  void WriteLengthAttribute(IXMLNode& Node, std::string_view Name, TSVGLength& Length, float Min, float Max,
                            bool ZeroIsDefault = true);
  void WriteXYWH(IXMLNode& Node);
  std::string FormatStr() const;
  virtual void TransformShape(const TMatrix& aMatrix);
  void MarkAllCachesStale();
  void HorizontalRange(TSVGLength* Sender, float& Min, float& Max, bool& DoRange);
  void VerticalRange(TSVGLength* Sender, float& Min, float& Max, bool& DoRange);

  bool FVisible = true;
  std::unique_ptr<TSVGPen> FPen;
  std::unique_ptr<TSVGFont> FFont;
  std::unique_ptr<TSVGBrush> FBrush;
  TCursor FCursor = 0;
  std::unique_ptr<TSVGStyle> FStyle;
  TMatrix FMatrix;
  // The origin currently folded into OriginTransform(), and whether the own bag gave it.
  TPointF FTransformOrigin;
  bool FOwnTransformOrigin = false;
  TSVGTextAlign FTextAlign = staLeading;
  bool FPenChanged = true, FFontChanged = true, FBrushChanged = true;
  // The drawing matrices the brush and the pen last asked their paint servers with.
  TMatrix FBrushServerMatrix, FPenServerMatrix;
  // The part of canvas space the canvas being drawn on shows (empty: not known), what it was
  // when the brush and the pen last asked their servers, and whether their pattern bitmaps
  // were worked out only there (a bitmap over a whole turned shape): such a bitmap serves that
  // part and that drawing matrix only.
  TRectF FPaintVisible, FBrushServerVisible, FPenServerVisible;
  bool FBrushCropped = false, FPenCropped = false;
  TSVGFillRule FClipRule = frNonZero, FFillRule = frNonZero;
  std::string FClipURI;
  // Set only while a style-sheet rule outweighs the element's own filter / mask entry.
  std::optional<std::string> FSheetFilter, FSheetMask;
  bool FClippingChanged = true;
  std::unique_ptr<TOvPathData> FClipPath;
  TRectF FClipRect;
  float FOpacity = 1;
  bool FOverflow = true;
  std::string FMarkerEndURI, FMarkerStartURI, FMarkerMidURI;
  bool FShapeCacheChanged = true;
  TAlphaColor FColor = 0;
  TSVGColorInterpolation FColorInterpolation = sciSRGB;
  TSVGColorRendering FColorRendering = clrnAuto;
  TSVGTextRendering FTextRendering = txrnAuto;
  TSVGShapeRendering FShapeRendering = srnAuto;
  TSVGVectorEffect FVectorEffect = veNone;
  std::unique_ptr<TSVGStylePropertiesSet> FPreferredStyles;
  bool FParentPreferredStyles = true;
  TSVGUnit FOpacityPreferredUnit = suNone;
  mutable std::unique_ptr<TSVGStylePropertyAutoLength> FLetterSpacing, FKerning, FWordSpacing;
  TSVGGlyphOrientationHorizontal FGlyphOrientationHorizontal = oh0Deg;
  TSVGGlyphOrientationVertical FGlyphOrientationVertical = ovAuto;
  TSVGWritingMode FWritingMode = wmLeftRight_TopBottom;
  TSVGDirection FDirection = dirLeftToRight;
  TSVGAlignmentBaseline FAlignmentBaseline = abAuto;
  mutable std::unique_ptr<TSVGBaselineShiftLength> FBaselineShift;
  TSVGDominantBaseline FDominantBaseline = dbAuto;
  std::unique_ptr<TSVGStylePropertiesSet> FInherits;
  mutable std::unique_ptr<TOvPathData> FShape;
  std::unique_ptr<TSVGLength> FWidth, FHeight, FX, FY;
  TBlendMode FMixBlendMode = bmNormal;
  bool FIsolated = false;
  // Set while the element's opacity is composited in its own layer: its content is then drawn
  // at full opacity.
  bool FOpacityComposited = false;
  // What a paint reference falls back to when it finds no paint server: the text after
  // "url(...)" of the fill and the stroke ("" for none), used with soSVGRules.
  std::string FFillFallback, FStrokeFallback;
  // The element's own visibility (-1 inherited, 0 hidden, 1 visible) and whether its display
  // is none, kept apart from FVisible for SVG's rules.
  int8_t FOwnVisibility = -1;
  bool FDisplayNone = false;
  // Whether the fill and the stroke were given as url(...) (a bare "#..." is no reference there).
  bool FFillIsURL = false, FStrokeIsURL = false;
  // Whether the element's own fill or stroke is currentColor: with soSVGRules its colour is
  // looked up when the paint is resolved, so content shown by a use takes the use's color.
  bool FFillIsCurrentColor = false, FStrokeIsCurrentColor = false;
  // The document an inherited paint reference was declared in, when it is another one than the
  // element's own (content of another document shown by a use): its id is looked up there.
  TSVGDocument* FFillServerDocument = nullptr;
  TSVGDocument* FStrokeServerDocument = nullptr;
  int8_t FImageRendering = -1;  // -1 inherited, 0 smooth, 1 nearest pixel
  uint8_t FPaintOrder = 0;
  TSVGContextPaint FFillContext = scpNone, FStrokeContext = scpNone;
  // The resolved brush or pen took paint from a context element: resolve again on every use,
  // as the same content is drawn for several contexts.
  bool FBrushFromContext = false, FPenFromContext = false;

 private:
  // Stores an enumerated property by the shared setter rule.
  template <class T>
  void SetInheritable(T& Field, T Value, T Effective, TSVGStyleProperty P);
  void ResolveFont();
  // Makes a style-property length wired to this element.
  template <class T>
  T* StyleLength(std::unique_ptr<T>& Field, TSVGStyleProperty P) const;
  bool IsInheritedFlag(TSVGStyleProperty P) const { return FInherits->Contains(P); }
  void WriteStyleSet(TWriter& Writer, TSVGStyleProperties Value) const;
  TSVGStyleProperties ReadStyleSet(TReader& Reader) const;
};

}  // namespace ov
