#pragma once
// Paint servers: linear and radial gradients with their stops, and patterns. A fill or stroke
// that names one (url(#id)) asks it for a platform paint each time its brush or pen is rebuilt:
// a gradient answers a TGradient placed in fractions of the filled shape's bounds, a pattern a
// bitmap holding one tile. Attributes a server does not specify come from the server its
// xlink:href names (followed along the chain, which may loop and is then cut).

#include <memory>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brushes.h"
#include "svg/document/SVGStructure.h"

namespace ov {

// Attributes of a paint server that were given (read or set) on the element itself; the rest
// are taken from the server it references.
enum TSVGPaintServerAttribute : uint8_t {
  psaUnits,
  psaSpread,
  psaTransform,
  psaX1,
  psaY1,
  psaX2,
  psaY2,
  psaCenterX,
  psaCenterY,
  psaRadius,
  psaContentUnits,
  psaX,
  psaY,
  psaWidth,
  psaHeight,
  psaViewBox,
  psaFocalRadius
};
using TSVGPaintServerAttributes = TSet<TSVGPaintServerAttribute>;

// G, placed in fractions of the device rectangle From, re-expressed in fractions of To: the same
// colours land on the same device points when another shape (bounds To) paints with it.
TGradient RebaseGradient(const TGradient& G, const TRectF& From, const TRectF& To);

// Longest xlink:href chain followed; a longer one (or a loop) ends where it is cut.
inline constexpr int SVGMaxReferenceChain = 32;
// Largest side of a pattern tile bitmap; a larger tile is drawn scaled down to fit.
inline constexpr int SVGMaxPatternTileSize = 8096;
// Most pixels of a pattern bitmap (64 MB): a larger one, such as a bitmap over a rotated shape
// far larger than the drawing, is drawn at a lower resolution.
inline constexpr double SVGMaxPatternPixels = 16.0 * 1024 * 1024;

// The shared part of gradients and patterns: the reference to another server, the listener
// registration on it, and restyling the elements that paint with this server when it changes.
class TSVGPaintServerLink {
 public:
  // Marks the brushes and pens that name Server (and what inherits them) stale, then tells
  // the servers that reference it. Runs once until some user resolves the server again.
  static void ServerChanged(TSVGGraphicElement* Server, bool& UsersStale);
};

class TSVGGradientStop;

class TSVGCustomGradient : public TSVGGraphicElement {
  OV_CLASS(TSVGCustomGradient, TSVGGraphicElement)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGCustomGradient>& B);
  explicit TSVGCustomGradient(TSVGDocument* aOwner);
  ~TSVGCustomGradient() override;
  // Referenced, never drawn where it stands.
  bool CanRender() override { return false; }

  const std::string& GetReference() const { return FReference; }
  void SetReference(const std::string& Value);
  TSVGGradientSpread GetSpread() const { return FSpread; }
  void SetSpread(TSVGGradientSpread Value);
  TSVGCoordinateSystemUnit GetUnits() const { return FUnits; }
  void SetUnits(TSVGCoordinateSystemUnit Value);
  TSVGPaintServerAttributes GetSpecified() const { return FSpecified; }
  void SetSpecified(TSVGPaintServerAttributes Value) { FSpecified = Value; }
  // The gradient the reference names, or nil.
  TSVGCustomGradient* GetReferencedGradient() const;

  // Fills Points with the stops (offsets clamped to 0..1 and never decreasing), walking the
  // children forward (Direction +1) or backward (-1); reflect and repeat continue the sequence
  // up to offset 1. Without stops of its own the referenced gradient fills them.
  virtual void FillGradientPoints(TGradientPoints& Points, int Direction);
  // The platform gradient for an element with the drawing matrix aMatrix and local bounds
  // aRect (in its user space). The caller owns the answer.
  virtual std::unique_ptr<TGradient> GetGradient(const TMatrix& aMatrix, const TRectF& aRect) = 0;

  // The colour stops in document order as (offset, colour), offsets clamped and ordered; from
  // the referenced gradient when this one has none.
  std::vector<TGradientPoint> GetStops();
  // The effective units, spread and transform (own when given, else along the reference chain).
  TSVGCoordinateSystemUnit EffectiveUnits();
  TSVGGradientSpread EffectiveSpread();
  TMatrix EffectiveMatrix();

  void Changed(TObject* Sender) override;
  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;
  void ApplyStyles() override;
  // A stop below this gradient changed.
  virtual void StopChanged(TSVGGradientStop* Stop);
  // The number of a length: its fraction for a percentage, else its value in user units.
  static float Fraction(TSVGLength& Length);
  // The lengths as text ("50% 0 10mm"), and back. The binary form streams them this way: their
  // defaults are not the lengths' own (0), so the stored rules of a length would lose them.
  static std::string FormatLengths(std::initializer_list<TSVGLength*> Lengths);
  static void ParseLengths(const std::string& Text, std::initializer_list<TSVGLength*> Lengths);

 protected:
  // This gradient and the ones its reference chain names, first to last, without repeats.
  std::vector<TSVGCustomGradient*> Chain();
  // The first gradient of the chain that gives attribute A, of class T; nil when none does.
  template <class T>
  T* Giver(TSVGPaintServerAttribute A);
  // Builds the gradient brush (style, points) when it is marked changed.
  TSVGBrush* BuildBrush(const TMatrix& aMatrix, const TRectF& aRect, TGradientStyle Style);
  // Replaces G's points by Stops repeated or reflected over [T0, T1] of the gradient vector
  // (padded beyond), mapped onto 0..1; Radial reverses them for the platform (1 at the centre).
  static void SetSpreadPoints(TGradient& G, const std::vector<TGradientPoint>& Stops, TSVGGradientSpread Spread,
                              float T0, float T1, bool Radial);

  int CreateChild(const IXMLNode& Node) override;
  void ItemsNotify(TSVGElement* Sender, TSVGElement* Item, TCollectionNotification Action) override;
  void ReferenceChanged(TSVGElement* Sender) override;
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override;
  void Listen(TSVGElement* Element);
  // Marks the chain read by a user, so the next change restyles the users again.
  void MarkUsed();
  std::unique_ptr<TSVGLength> CreateFractionLength(bool Horizontal);

  std::string FReference;
  TSVGGradientSpread FSpread = gsPad;
  TSVGCoordinateSystemUnit FUnits = csuObjectBoundingBox;
  TSVGPaintServerAttributes FSpecified;
  TSVGElement* FListenedTo = nullptr;
  bool FUsersStale = true;
  // The brush's points must be filled again. Kept apart from FBrushChanged, which the drawable
  // element's own resolution clears without filling them.
  bool FPointsChanged = true;
  // Set while this gradient fills points, so a reference loop ends.
  bool FFilling = false;
};

class TSVGLinearGradient : public TSVGCustomGradient {
  OV_CLASS(TSVGLinearGradient, TSVGCustomGradient)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGLinearGradient>& B);
  explicit TSVGLinearGradient(TSVGDocument* aOwner);
  ~TSVGLinearGradient() override;
  static TSVGElementType SVGType() { return etLinearGradient; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes + etGradientStop; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }

  TSVGLength* GetX1() const { return FX1.get(); }
  TSVGLength* GetY1() const { return FY1.get(); }
  TSVGLength* GetX2() const { return FX2.get(); }
  TSVGLength* GetY2() const { return FY2.get(); }
  // The setters copy the length and mark it given.
  void SetX1(const TSVGLength* Value) { SetLength(*FX1, Value, psaX1); }
  void SetY1(const TSVGLength* Value) { SetLength(*FY1, Value, psaY1); }
  void SetX2(const TSVGLength* Value) { SetLength(*FX2, Value, psaX2); }
  void SetY2(const TSVGLength* Value) { SetLength(*FY2, Value, psaY2); }

  // The gradient brush of this element (linear style, points filled forward). Hides the
  // drawable element's resolution: a gradient's brush is its paint, not a fill of its own.
  using TSVGGraphicElement::GetBrush;
  TSVGBrush* GetBrush(const TMatrix& aMatrix, const TRectF& aRect);
  std::unique_ptr<TGradient> GetGradient(const TMatrix& aMatrix, const TRectF& aRect) override;
  using TSVGCustomGradient::Assign;
  // Rebuilds the element from a platform gradient (bounding-box units, one stop per point).
  void Assign(const TGradient& Source);

  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;
  void DefineProperties(TFiler& Filer) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override;
  void SetLength(TSVGLength& Field, const TSVGLength* Value, TSVGPaintServerAttribute A);
  void ClearLengths();

  std::unique_ptr<TSVGLength> FX1, FY1, FX2, FY2;
};

class TSVGRadialGradient : public TSVGCustomGradient {
  OV_CLASS(TSVGRadialGradient, TSVGCustomGradient)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGRadialGradient>& B);
  explicit TSVGRadialGradient(TSVGDocument* aOwner);
  ~TSVGRadialGradient() override;
  static TSVGElementType SVGType() { return etRadialGradient; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes + etGradientStop; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }

  // Centre and radius are the element's X, Y and Width lengths; Height mirrors the radius.
  TSVGLength* GetCenterX() const { return FX.get(); }
  TSVGLength* GetCenterY() const { return FY.get(); }
  TSVGLength* GetRadius() const { return FWidth.get(); }
  TSVGLength* GetFocalX() const { return FFocalX.get(); }
  TSVGLength* GetFocalY() const { return FFocalY.get(); }
  // The focal circle's radius (SVG 2 fr); 0 by default, a focal point.
  TSVGLength* GetFocalRadius() const { return FFocalRadius.get(); }
  void SetFocalRadius(const TSVGLength* Value);
  void SetFocalX(const TSVGLength* Value) { FFocalX->Assign(Value); }
  void SetFocalY(const TSVGLength* Value) { FFocalY->Assign(Value); }
  bool GetFocalXSpecified() const { return FFocalXSpecified; }
  void SetFocalXSpecified(bool Value);
  bool GetFocalYSpecified() const { return FFocalYSpecified; }
  void SetFocalYSpecified(bool Value);

  // The gradient brush (radial style, offsets reversed for the platform: 1 at the centre).
  using TSVGGraphicElement::GetBrush;
  TSVGBrush* GetBrush(const TMatrix& aMatrix, const TRectF& aRect);
  std::unique_ptr<TGradient> GetGradient(const TMatrix& aMatrix, const TRectF& aRect) override;
  using TSVGCustomGradient::Assign;
  void Assign(const TGradient& Source);

  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;
  void DefineProperties(TFiler& Filer) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override;
  void ResetGeometry();

  std::unique_ptr<TSVGLength> FFocalX, FFocalY, FFocalRadius;
  bool FFocalXSpecified = false, FFocalYSpecified = false;
};

class TSVGGradientStop : public TSVGGraphicElement {
  OV_CLASS(TSVGGradientStop, TSVGGraphicElement)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGGradientStop>& B);
  explicit TSVGGradientStop(TSVGDocument* aOwner);
  ~TSVGGradientStop() override;
  static TSVGElementType SVGType() { return etGradientStop; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
  bool CanRender() override { return false; }

  // The offset is the element's X length (a fraction for a percentage).
  TSVGLength* GetOffset() const { return FX.get(); }
  float GetOffsetValue() const;
  // The stop colour; its opacity is folded into the colour's alpha when read after a change.
  TSVGBrush* GetStopBrush();
  void SetStopBrush(const TSVGBrush* Value) { FStopBrush->Assign(Value); }

  void ApplyStyle(const TSVGStyle& aStyle) override;
  void Changed(TObject* Sender) override;
  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override {
    return Name == "offset" || Name == "stop-color" || Name == "stop-opacity";
  }

  std::unique_ptr<TSVGBrush> FStopBrush;
  bool FStopBrushChanged = true;
};

class TSVGPattern : public TSVGCustomViewBox {
  OV_CLASS(TSVGPattern, TSVGCustomViewBox)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGPattern>& B);
  explicit TSVGPattern(TSVGDocument* aOwner);
  ~TSVGPattern() override;
  static TSVGElementType SVGType() { return etPattern; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGContainerTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
  // Drawn only into the tiles its users ask for.
  bool CanRender() override { return false; }

  const std::string& GetReference() const { return FReference; }
  void SetReference(const std::string& Value);
  TSVGCoordinateSystemUnit GetUnits() const { return FUnits; }
  void SetUnits(TSVGCoordinateSystemUnit Value);
  TSVGCoordinateSystemUnit GetContentUnits() const { return FContentUnits; }
  void SetContentUnits(TSVGCoordinateSystemUnit Value);
  const TMatrix& GetPatternMatrix() const { return FPatternMatrix; }
  void SetPatternMatrix(const TMatrix& Value);
  // `transform-origin` moves the pattern transform.
  TMatrix& OriginTransform() override { return FPatternMatrix; }
  std::string GetPatternTransformMatrix() const;
  void SetPatternTransformMatrix(const std::string& Value);
  TSVGPaintServerAttributes GetSpecified() const { return FSpecified; }
  void SetSpecified(TSVGPaintServerAttributes Value) { FSpecified = Value; }
  TSVGPattern* GetReferencedPattern() const;
  // The tile's units, own when given, else along the reference chain.
  TSVGCoordinateSystemUnit EffectiveUnits() { return Giver(psaUnits)->FUnits; }
  // While its tile is drawn: content that paints with it then gets nothing from it.
  bool IsDrawingTile() const { return FDrawingTile; }

  // The tile's place and size in the user space of Referrer, whose bounds are aRect; false
  // when the tile has no area (or is in error), which disables the paint.
  bool GetTile(TSVGGraphicElement* Referrer, const TRectF& aRect, float& X, float& Y, float& Width, float& Height);
  // A new bitmap holding the tile for Element, whose drawing matrix is aMatrix and local bounds
  // aRect. The tile is drawn at the resolution aMatrix gives and shifted so that, repeated from
  // the top-left corner of the filled shape's bounds, it lands where the pattern's tiles lie.
  // An empty bitmap when the tile has no area (the shape is then not painted).
  // Anchor, when given, is the device rectangle the bitmap is repeated from instead (another
  // shape painting with this element's tiles: context-fill and context-stroke; the drawn glyphs
  // of a text). Reach is how far (device pixels) the painted area goes beyond that rectangle:
  // half a stroke, its joins. Visible, when given, is the device rectangle the canvas shows: a
  // bitmap over a whole turned shape is worked out only there (the rest stays clear), and
  // Cropped, when given, tells whether that happened (the bitmap then serves that rectangle and
  // that matrix only).
  virtual std::unique_ptr<TBitmap> GetPattern(TSVGGraphicElement* Element, const TMatrix& aMatrix,
                                              const TRectF& aRect, const TRectF* Anchor = nullptr,
                                              float Reach = 0, const TRectF* Visible = nullptr,
                                              bool* Cropped = nullptr);

  void Changed(TObject* Sender) override;
  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;
  void ApplyStyles() override;

 protected:
  std::vector<TSVGPattern*> Chain();
  TSVGPattern* Giver(TSVGPaintServerAttribute A);
  // Draws the pattern content with Matrix (content units to canvas) onto Canvas.
  void DrawContent(TSVGGraphicElement* Referrer, const TMatrix& Matrix, TCanvas* Canvas, const TRectF& aRect);
  // Draws one upright tile (Matrix: content units to Out's pixels; Tile: its rectangle there)
  // onto a layer of the whole pixels it touches within Region, and adds the layer into Out.
  // Two tiles meeting inside a pixel each bring their share of it, so the pixel comes out
  // whole (drawn over one another, or clipped to either, it would show a seam). Content past
  // the tile is cut at those whole pixels. False when no canvas could be opened.
  bool AddTile(TSVGGraphicElement* Referrer, TBitmap& Out, const TMatrix& Matrix, const TRectF& Tile,
               const TRectF& Region, const TRectF& aRect);
  void ReferenceChanged(TSVGElement* Sender) override;
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override;
  void Listen(TSVGElement* Element);

  TSVGCoordinateSystemUnit FContentUnits = csuUserSpaceOnUse;
  TSVGCoordinateSystemUnit FUnits = csuObjectBoundingBox;
  std::string FReference;
  TMatrix FPatternMatrix;
  TSVGPaintServerAttributes FSpecified;
  TSVGElement* FListenedTo = nullptr;
  bool FUsersStale = true;
  // Set while a tile is drawn, so content that paints with this pattern gets nothing.
  bool FDrawingTile = false;
};

}  // namespace ov
