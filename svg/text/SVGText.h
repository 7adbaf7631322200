#pragma once
// Text elements: text, tspan, textPath and tref. Each keeps its own character data and its
// x, y, dx, dy and rotate lists, reads mixed content (a run of characters after the first one
// becomes an anonymous tspan) and writes it back.
//
// Layout is done for a whole text at once, by its root text element: the characters of the
// text and of all its content children are gathered in document order, cut into anchored
// chunks, placed (or set along a path) and turned into glyph outlines. Each element keeps the
// outlines of its own characters as its cached shape and paints them with its own fill and
// stroke; the canvas-text mode (soUseFillText, or a GPU canvas) draws the same placements with
// the canvas's text drawing instead.
//
// RegisterTextElements() puts the classes into the element class registry; it is this
// library's initialiser (INIT in its CMakeLists.txt), called before main in every program that
// links the library. Calling it again does nothing.

#include <memory>
#include <string>
#include <vector>

#include "svg/document/SVGGraphicElement.h"

namespace ov {

void RegisterTextElements();

class TSVGCustomText;
class TSVGTextPath;
class TSVGTextLayout;
class TSVGPath;
class TSVGFontSet;
struct TSVGAltGlyphs;

// How a textLength is met: by the space between the glyphs, or by that and the glyphs'
// widths together.
enum TSVGLengthAdjust : uint8_t { laSpacing, laSpacingAndGlyphs };
OV_ENUM_INFO(TSVGLengthAdjust, "laSpacing", "laSpacingAndGlyphs")

// One character of a text during layout.
struct TSVGCharChunk {
  float X = 0;
  bool XIsSpecified = false;
  float Y = 0;
  bool YIsSpecified = false;
  float DX = 0, DY = 0;
  float Rotate = 0;  // degrees, clockwise
  bool IsClipped = false;  // not drawn (off the end of its text path)
  TSVGCustomText* Element = nullptr;  // the element that owns the character
  char32_t Char = 0;
};
using TSVGCharChunks = std::vector<TSVGCharChunk>;

// A run of characters laid out and anchored together.
struct TSVGTextChunk {
  std::u32string Text;
  TSVGCharChunks Chars;  // one entry per character of Text
  TSVGTextPath* Path = nullptr;  // the text path the chunk follows, or nil

  TSVGTextChunk() = default;
  explicit TSVGTextChunk(std::u32string aText) : Text(std::move(aText)) {}
  void Clear() {
    Text.clear();
    Chars.clear();
  }
};
using TSVGTextChunks = std::vector<TSVGTextChunk>;

// Where a laid-out character went: its glyph space (baseline origin, x along the advance)
// mapped into the text's user space, for canvas-text drawing and hit-testing.
struct TSVGPlacedChar {
  char32_t Char = 0;
  TMatrix Matrix;
  float Advance = 0;
  float Ascent = 0, Descent = 0;
  float FontScale = 1;  // 0.66 for small capitals
};

class TSVGCustomText : public TSVGGraphicElement {
  OV_CLASS(TSVGCustomText, TSVGGraphicElement)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGCustomText>& B);
  explicit TSVGCustomText(TSVGDocument* aOwner);
  ~TSVGCustomText() override;

  // The character data laid out for this element (a text reference answers its target's).
  virtual std::string GetText() const { return FText; }
  // The element's own character data as read or set.
  const std::string& GetOwnText() const { return FText; }
  void SetText(const std::string& Value);
  // The element's text followed by the texts of its text children.
  std::string GetLineText() const;
  TSVGLengths& GetXList() { return *FXList; }
  TSVGLengths& GetYList() { return *FYList; }
  TSVGLengths& GetDXList() { return *FDX; }
  TSVGLengths& GetDYList() { return *FDY; }
  void SetXList(const TSVGLengths& Value);
  void SetYList(const TSVGLengths& Value);
  void SetDXList(const TSVGLengths& Value);
  void SetDYList(const TSVGLengths& Value);
  const std::vector<float>& GetRotate() const { return FRotate; }
  void SetRotate(const std::vector<float>& Value);
  std::string GetXStr() const { return FormatLengthList(*FXList, FormatStr(), " "); }
  std::string GetYStr() const { return FormatLengthList(*FYList, FormatStr(), " "); }
  std::string GetDXStr() const { return FormatLengthList(*FDX, FormatStr(), " "); }
  std::string GetDYStr() const { return FormatLengthList(*FDY, FormatStr(), " "); }
  void SetXStr(const std::string& Value);
  void SetYStr(const std::string& Value);
  void SetDXStr(const std::string& Value);
  void SetDYStr(const std::string& Value);
  std::string GetRotateStr() const;
  void SetRotateStr(const std::string& Value);
  // The first x (y) in pixels; with an empty list the text parent's, else 0.
  float GetX() const override;
  float GetY() const override;
  void SetX(float Value) override;
  void SetY(float Value) override;
  // textLength: the advance the element's characters (its children's included) are fitted
  // to when it is above 0; lengthAdjust: how.
  TSVGLength* GetTextLength() const { return FTextLength.get(); }
  void SetTextLength(const TSVGLength* Value) { FTextLength->Assign(Value); }
  TSVGLengthAdjust GetLengthAdjust() const { return FLengthAdjust; }
  void SetLengthAdjust(TSVGLengthAdjust Value);
  // Whether xml:space="preserve" holds for this element's character data.
  bool GetPreserveSpaces() const { return FPreserveSpaces; }
  void SetPreserveSpaces(bool Value);

  void Clear() override;
  void Reset() override;
  void AssignProperties(const TPersistent* Source) override;
  void LoadFromXML(const IXMLNode& Node) override;
  void Changed(TObject* Sender) override;
  void SetParent(TSVGElement* Value) override;

  // --- layout
  // The text parent, or nil.
  TSVGCustomText* GetTextParent() const { return FParent ? FTextParent : nullptr; }
  // The topmost text element this one belongs to (itself for a text).
  TSVGCustomText* GetTextRoot() const;
  // Lays the whole text out again when something changed since the last layout.
  void UpdateLayout();
  // The glyph outlines of this element's own characters, in user space.
  TOvPathData* GetShape() override;
  // Bounds of the drawn glyphs: of the whole text for a text element, of the own glyphs for
  // a content child.
  using TSVGGraphicElement::GetBoundsRect;
  TRectF GetBoundsRect() override;
  // The object bounding box (bounding-box units of filters, paint servers, clip paths and
  // masks): with soSVGRules the union of the glyph cells of the whole text, each glyph's
  // advance by its font's ascent and descent where the glyph was placed, for a content child
  // too (a span has no box of its own); else the drawn glyphs' bounds.
  TRectF GetPaintBox() override;
  // The bounds of the element's own glyphs, which the canvas fills.
  TRectF GetTileAnchor(const TRectF& PaintBox) override;
  // Size of the text: advance of the element's characters and of its children's, line height.
  virtual TSizeF MeasureText(TCanvas* Canvas);
  // The pen after aChar: aKerning is its glyph advance (width, height).
  TPointF NextTextPosition(const TPointF& OldPosition, const TSizeF& aKerning, char32_t aChar,
                           bool AutomaticSpacing, float aSpacing);
  // Orientation of a glyph, in degrees as a TSVGGlyphOrientationHorizontal code.
  TSVGGlyphOrientationHorizontal GetGlyphOrientation(char32_t aChar);
  // Whether canvas-text mode may draw each run of this element with one call.
  virtual bool ShouldDrawTextAllAtOnce();
  // Whether this element draws with the canvas's text drawing.
  bool UseFillText(TCanvas* Canvas) const;
  // Draws Text with the canvas text engine at (X, Y), baseline at Y.
  void FillText(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect, const std::string& Text, float X,
                float Y, TSVGTextAlign TextAlign);
  // Where the element's own characters were placed by the last layout.
  const std::vector<TSVGPlacedChar>& GetPlacedChars() const { return FPlacedChars; }

  // Per-character values; i counts the element's own (laid-out) characters from 0.
  virtual float GetCharX(int i);
  virtual float GetCharY(int i);
  virtual float GetCharDX(int i);
  virtual float GetCharDY(int i);
  virtual float GetCharRotate(int i);
  virtual bool IsCharXSpecified(int i);
  virtual bool IsCharYSpecified(int i);
  virtual bool IsCharClipped(int i);

  // The pixels of a list entry: units with this element's factors, a percentage of the
  // nearest view box's width (Horizontal) or height.
  float ListPixels(TSVGLength* Length, bool Horizontal);

 protected:
  friend class TSVGTextLayout;
  friend class TSVGTextPath;

  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  int CreateChild(const IXMLNode& Node) override;
  std::string ChildNodeName(TSVGElement* Child) const override;
  bool IsOwnAttribute(std::string_view Name) const override {
    return Name == "x" || Name == "y" || Name == "dx" || Name == "dy" || Name == "rotate" || Name == "textLength" ||
           Name == "lengthAdjust";
  }
  // Whether a child element of this name makes an element here.
  virtual bool AcceptsChild(TSVGElementType Type) const;

  // --- layout steps
  // Gathers this element's characters (and then its children's) into Chunks.
  virtual void BuildChunks(TSVGTextLayout& Layout);
  virtual void BuildChildChunks(TSVGTextLayout& Layout);
  // The baseline shift of this element and its content-child ancestors, in pixels (up > 0):
  // sub and super at the positions their fonts give for subscripts and superscripts.
  float GetBaselineShiftPixels(TSVGTextLayout& Layout);

  void UpdateShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) override;
  void BuildShape(const TMatrix& M, TCanvas* Canvas) override;
  bool DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) override;
  TSVGGraphicElement* HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options,
                                  const TRectF& aRect, const TPointF& Pt) override;
  // Draws this element's placed characters with the canvas's text drawing.
  void DrawCanvasText(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect);

  // References (text paths and text references): the element this one listens to, so that
  // changes there lay the text out again. Kept as a pointer because the referenced element's
  // id may change; cleared when that element goes away.
  void ListenTo(TSVGElement* Element);
  void ReferenceChanged(TSVGElement* Sender) override;
  // Marks the layout of this element's text stale.
  void InvalidateLayout();

  float FTextWidth = -1, FTextHeight = -1;
  std::string FText;
  // Index, in the root's character sequence, of this element's first character.
  int FCurrentTextIndex = 0;
  std::vector<float> FRotate;
  std::unique_ptr<TSVGLengths> FXList, FYList, FDX, FDY;
  bool FPreserveSpaces = false;
  std::unique_ptr<TSVGLength> FTextLength;
  TSVGLengthAdjust FLengthAdjust = laSpacing;

  // Layout results: generation of the root's layout they belong to, own glyphs, placements,
  // and the cells (advance x line height) of the own characters for hit-testing.
  unsigned FLayoutGeneration = 0;
  std::vector<TSVGPlacedChar> FPlacedChars;
  TPathData FCells;
  // The root's: bumped by every change of the text or of any of its content children.
  unsigned FRootGeneration = 1;
  TRectF FTextBounds;
  // The root's: the union of the glyph cells of the whole text (empty without any).
  TRectF FCellBounds;
  bool FInLayout = false;
  TSVGElement* FListenedTo = nullptr;
  // The parent when it is a text element, kept by SetParent: layout asks for it per character.
  TSVGCustomText* FTextParent = nullptr;
  // The root's: the text paths of the last layout, asked before each use whether the path
  // they follow was edited since.
  std::vector<TSVGTextPath*> FTextPaths;
  // The root's: the SVG fonts its document defines or links, read with the document.
  std::shared_ptr<TSVGFontSet> FSVGFonts;
  // A span read from an altGlyph element (written back as one), and the glyphs it puts in the
  // place of its characters (none: they are drawn as in a tspan).
  bool FAltGlyph = false;
  std::shared_ptr<const TSVGAltGlyphs> FAltGlyphs;
};

class TSVGText : public TSVGCustomText {
  OV_CLASS(TSVGText, TSVGCustomText)

 public:
  explicit TSVGText(TSVGDocument* aOwner) : TSVGCustomText(aOwner) {}
  static TSVGElementType SVGType() { return etText; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes + TSVGElementTypes{etTSpan, etTextPath, etTRef}; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
};

// Content children of a text: spans, text on a path and text references.
class TSVGCustomTextContentChild : public TSVGCustomText {
  OV_CLASS(TSVGCustomTextContentChild, TSVGCustomText)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGCustomTextContentChild>& B);
  explicit TSVGCustomTextContentChild(TSVGDocument* aOwner) : TSVGCustomText(aOwner) {}
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes + TSVGElementTypes{etTSpan, etTRef}; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
  // A content child writes with the writing mode of its graphic parent.
  TSVGWritingMode GetWritingMode() const override;
  bool ShouldDrawTextAllAtOnce() override;
  // Content children take no transform: one given by the file (attribute or style) is kept
  // here, to be written back, while the glyphs stay where the text puts them.
  TMatrix& OriginTransform() override { return FUnusedTransform; }
  const TMatrix& GetUnusedTransform() const { return FUnusedTransform; }
  // The kept transform as text, for the binary form (as TransformMatrix is for others).
  std::string GetUnusedTransformText() const;
  void SetUnusedTransformText(const std::string& Value);
  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;

 private:
  TMatrix FUnusedTransform;
};

class TSVGTextSpan : public TSVGCustomTextContentChild {
  OV_CLASS(TSVGTextSpan, TSVGCustomTextContentChild)

 public:
  explicit TSVGTextSpan(TSVGDocument* aOwner) : TSVGCustomTextContentChild(aOwner) {}
  static TSVGElementType SVGType() { return etTSpan; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
};

// A link inside text (SVG's rules): its characters are laid out as a span's are; it keeps its
// target and is written back as the a element it was read from.
class TSVGTextLink : public TSVGTextSpan {
  OV_CLASS(TSVGTextLink, TSVGTextSpan)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGTextLink>& B);
  explicit TSVGTextLink(TSVGDocument* aOwner) : TSVGTextSpan(aOwner) {}
  std::string SVGTypeName() const override { return "a"; }
  bool IsLink() const override;

  // The link target as written (an IRI, not only a local reference).
  const std::string& GetHRef() const { return FHRef; }
  void SetHRef(const std::string& Value);
  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override {
    return Name == "href" || TSVGTextSpan::IsOwnAttribute(Name);
  }

 private:
  std::string FHRef;
};

// Characters set along the outline of a referenced path element.
class TSVGTextPath : public TSVGCustomTextContentChild {
  OV_CLASS(TSVGTextPath, TSVGCustomTextContentChild)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGTextPath>& B);
  explicit TSVGTextPath(TSVGDocument* aOwner);
  ~TSVGTextPath() override;
  static TSVGElementType SVGType() { return etTextPath; }
  TSVGElementType GetSVGType() const override { return SVGType(); }

  const std::string& GetReference() const { return FReference; }
  // Moves this element from the old referenced element's listeners to the new one's.
  void SetReference(const std::string& Value);
  TSVGTextPathMethod GetMethod() const { return FMethod; }
  void SetMethod(TSVGTextPathMethod Value);
  TSVGTextPathSpacing GetSpacing() const { return FSpacing; }
  void SetSpacing(TSVGTextPathSpacing Value);
  TSVGLength* GetStartOffset() const { return FStartOffset.get(); }
  void SetStartOffset(const TSVGLength* Value) { FStartOffset->Assign(Value); }
  // The path followed, in the text's user space (rebuilt from the reference when stale).
  TOvPathData* GetPath();
  void SetPath(const TOvPathData* Value);
  // The referenced path element, or nil (basic shapes are not followed).
  TSVGPath* GetPathElement() const;
  double GetLength() const { return FLength; }

  void SetX(float Value) override { (void)Value; }
  void SetY(float Value) override { (void)Value; }
  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;
  bool ShouldDrawTextAllAtOnce() override { return false; }

  // Characters on a path take their places from the path: no absolute positions from the
  // lists of the text path or of its ancestors (the text's x and y place the text before the
  // path). Relative ones still act: dx along the path, dy across it, from the ancestors' lists
  // as for any character (SVG 1.1, 10.13.3).
  float GetCharX(int i) override { (void)i; return 0; }
  float GetCharY(int i) override { (void)i; return 0; }
  float GetCharRotate(int i) override;
  bool IsCharXSpecified(int i) override { (void)i; return false; }
  bool IsCharYSpecified(int i) override { (void)i; return false; }
  bool IsCharClipped(int i) override;

 protected:
  friend class TSVGCustomText;
  friend class TSVGTextLayout;
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  // Written from the fields, so the property bag must not write them a second time.
  bool IsOwnAttribute(std::string_view Name) const override {
    return Name == "href" || Name == "startOffset" || Name == "method" || Name == "spacing" ||
           TSVGCustomTextContentChild::IsOwnAttribute(Name);
  }
  void ReferenceChanged(TSVGElement* Sender) override;
  void BuildChunks(TSVGTextLayout& Layout) override;

  // Sets the characters of Chunk (this path's own and its descendants') along the path.
  virtual void PlaceCharsOnPath(TSVGTextLayout& Layout, TSVGTextChunk& Chunk);
  virtual void RebuildPath();
  // Whether the referenced path (or the reference itself) changed since the last rebuild.
  bool SourceChanged() const;
  // Point and direction (degrees, clockwise) at distance FCharDistance along the flattened
  // path; false when the distance lies off the path.
  bool PointAtPen(TPointF& P, float& Angle);

  std::string FReference;
  // The reference read names no element of this document (an IRI without a fragment, or one
  // into another file): nothing to follow, and it is written back as read.
  bool FExternalReference = false;
  float FCharDistance = 0;
  TSVGTextPathMethod FMethod = tpmAlign;
  TSVGTextPathSpacing FSpacing = tpsExact;
  double FLength = 0;
  std::unique_ptr<TOvPathData> FPath;
  bool FUpdatePath = true;
  TOvPathData::TDistances FDistances;
  TOvPolygons FPolygons;
  std::unique_ptr<TSVGLength> FStartOffset;
  int FPolygonIndex = 0, FPointIndex = 0;
  std::vector<float> FCharDistances;
  // What the path was copied from: edits of the path element are found by comparing.
  TSVGPath* FSourceElement = nullptr;
  std::vector<TPathPoint> FSourcePoints;
  TMatrix FSourceMatrix;
};

// Shows the character data of a referenced text element in its own place.
class TSVGTextRef : public TSVGCustomTextContentChild {
  OV_CLASS(TSVGTextRef, TSVGCustomTextContentChild)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGTextRef>& B);
  explicit TSVGTextRef(TSVGDocument* aOwner) : TSVGCustomTextContentChild(aOwner) {}
  ~TSVGTextRef() override;
  static TSVGElementType SVGType() { return etTRef; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }

  const std::string& GetReference() const { return FReference; }
  void SetReference(const std::string& Value);
  // All the character data of the referenced element, its descendants' included: of a text
  // element of the tree as it stands now; of any other element (a shape, an element in content
  // the tree leaves out, an element of another namespace) as the document read it. Empty when
  // the reference is missing or names the text this reference stands in.
  std::string GetText() const override;

  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  // Written from the field, so the property bag must not write it a second time.
  bool IsOwnAttribute(std::string_view Name) const override {
    return Name == "href" || TSVGCustomTextContentChild::IsOwnAttribute(Name);
  }

  std::string FReference;
  // The character data of the referenced element as read, for elements that are not text
  // elements of the tree.
  std::string FTargetText;
};

}  // namespace ov
