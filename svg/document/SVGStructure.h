#pragma once
// Structural elements: groups, switch, defs, the view-box base shared by the document, nested
// svg, symbol, marker, pattern and image; use, path, metadata and script.

#include <memory>
#include <string>

#include "svg/document/SVGGraphicElement.h"
#include "svg/values/SVGViewBox.h"

namespace ov {

class TSVGCustomGroup : public TSVGGraphicElement {
  OV_CLASS(TSVGCustomGroup, TSVGGraphicElement)

 public:
  explicit TSVGCustomGroup(TSVGDocument* aOwner) : TSVGGraphicElement(aOwner) {}
  static TSVGElementType SVGType() { return etGroup; }
  TSVGElementType GetSVGType() const override { return SVGType(); }

  using TSVGGraphicElement::GetBoundsRect;
  TRectF GetBoundsRect() override;
  TRectF GetBoundsRect(const TMatrix& aMatrix) override;
  void Changed(TObject* Sender) override;

 protected:
  int CreateChild(const IXMLNode& Node) override;
  // A group never hits itself; with foFindGroups it answers itself for a hit below it.
  TSVGGraphicElement* HitTestTree(const TMatrix& aMatrix, TCanvas* Canvas, TSVGFindOptions Options,
                                  const TRectF& aRect, const TPointF& Pt) override;
  TSVGGraphicElement* HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options, const TRectF& aRect,
                                  const TPointF& Pt) override;

  bool FCalcBR = true;
  TRectF FBoundsRect;
};

class TSVGGroup : public TSVGCustomGroup {
  OV_CLASS(TSVGGroup, TSVGCustomGroup)

 public:
  explicit TSVGGroup(TSVGDocument* aOwner) : TSVGCustomGroup(aOwner) {}
  static TSVGElementTypes ChildSVGTypes() { return SVGContainerTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }

 protected:
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override { return IsXYWH(Name); }
};

// The target of a link element as written (href, else xlink:href), and writing it back.
std::string ReadLinkTarget(const IXMLNode& Node);
void WriteLinkTarget(IXMLNode& Node, const std::string& HRef);

// The link `a`: drawn as a group; its target is kept and written back, never followed.
class TSVGAnchor : public TSVGGroup {
  OV_CLASS(TSVGAnchor, TSVGGroup)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGAnchor>& B);
  explicit TSVGAnchor(TSVGDocument* aOwner) : TSVGGroup(aOwner) {}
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
    return Name == "href" || TSVGGroup::IsOwnAttribute(Name);
  }

  std::string FHRef;
};

class TSVGSwitch : public TSVGCustomGroup {
  OV_CLASS(TSVGSwitch, TSVGCustomGroup)

 public:
  explicit TSVGSwitch(TSVGDocument* aOwner) : TSVGCustomGroup(aOwner) {}
  static TSVGElementType SVGType() { return etSwitch; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() {
    return SVGShapeTypes + SVGDescriptiveTypes + TSVGElementTypes{etDoc, etGroup, etImage, etUse, etText, etSwitch};
  }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
  // Its own visibility is not asked.
  bool CanRender() override;

 protected:
  // Only the first child whose conditions all hold is drawn.
  void DrawChildren(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) override;
};

class TSVGDefs : public TSVGCustomGroup {
  OV_CLASS(TSVGDefs, TSVGCustomGroup)

 public:
  explicit TSVGDefs(TSVGDocument* aOwner) : TSVGCustomGroup(aOwner) {}
  static TSVGElementType SVGType() { return etDefs; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGContainerTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
  // Content of defs is reached only by reference.
  bool CanRender() override { return false; }
};

// The view-box base: a viewport with its view box and aspect ratio.
class TSVGCustomViewBox : public TSVGCustomGroup {
  OV_CLASS(TSVGCustomViewBox, TSVGCustomGroup)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGCustomViewBox>& B);
  explicit TSVGCustomViewBox(TSVGDocument* aOwner);
  ~TSVGCustomViewBox() override;

  TSVGViewBox* GetViewBox() const { return FViewBox.get(); }
  void SetViewBox(const TSVGViewBox* Value);
  TSVGPreserveAspectRatio* GetAspectRatio() const { return FAspectRatio.get(); }
  void SetAspectRatio(const TSVGPreserveAspectRatio* Value) { FAspectRatio->Assign(Value); }
  bool GetViewBoxSpecified() const { return FViewBox->GetSpecified(); }
  void SetViewBoxSpecified(bool Value);

  // The view-box mapping of aRect with the given aspect ratio.
  void CalcViewBoxScale(const TRectF& aRect, const TSVGPreserveAspectRatio& AspectRatio, float& ScaleY,
                        float& ScaleX, float& OffsetY, float& OffsetX);
  using TSVGCustomGroup::GetViewMatrix;
  TMatrix GetViewMatrix(const TMatrix& OldTransformation, const TRectF& aRect) override;
  using TSVGCustomGroup::GetBoundsRect;
  TRectF GetBoundsRect() override;
  // A viewport with a box of its own (a root's view box, else its x, y, width and height)
  // reaches as far as that box, mapped like any element's local bounds: content outside it is
  // clipped (or, in a root's defs, not drawn at all). Without one, the content's bounds.
  TRectF GetBoundsRect(const TMatrix& aMatrix) override;
  TSVGCustomViewBox* GetNearestViewBox() override;
  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;
  void DefineProperties(TFiler& Filer) override;

  // --- viewport drawing (SVGRender.cpp)
  using TSVGCustomGroup::Draw;
  void Draw(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect) override;
  using TSVGCustomGroup::ElementAtPos;
  TSVGGraphicElement* ElementAtPos(const TMatrix& aMatrix, TCanvas* Canvas, const TPointF& Pt, const TRectF& aRect,
                                   TSVGFindOptions Options) override;
  // Intersects the canvas clip with the viewport under aMatrix when overflow is hidden and
  // clipping is asked for.
  virtual void ClipToViewport(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect);
  // The rectangle the view box is fitted into, and the matrix that does it.
  TRectF ViewportRect();
  TMatrix ViewportMatrix();

  void ApplyAncestorTransforms(TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect) override;

 protected:
  bool DefaultOverflow() const override { return false; }
  bool IsOwnAttribute(std::string_view Name) const override {
    return Name == "viewBox" || Name == "preserveAspectRatio";
  }
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  void WriteViewBoxAttributes(IXMLNode& Node);
  // For the root: a missing width or height follows the view box.
  void SizeFromViewBox(bool HasWidth, bool HasHeight);

  std::unique_ptr<TSVGPreserveAspectRatio> FAspectRatio;
  std::unique_ptr<TSVGViewBox> FViewBox;
};

class TSVGSymbol : public TSVGCustomViewBox {
  OV_CLASS(TSVGSymbol, TSVGCustomViewBox)

 public:
  explicit TSVGSymbol(TSVGDocument* aOwner) : TSVGCustomViewBox(aOwner) {}
  static TSVGElementType SVGType() { return etSymbol; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGContainerTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
  // A symbol is drawn only as the content of a use (which lends itself as the parent).
  bool CanRender() override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override {
    return IsXYWH(Name) || TSVGCustomViewBox::IsOwnAttribute(Name);
  }
};

// Uses nested deeper than this (a use showing a use showing ...) draw nothing.
inline constexpr int SVGMaxUseDepth = 64;

class TSVGUse : public TSVGGraphicElement {
  OV_CLASS(TSVGUse, TSVGGraphicElement)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGUse>& B);
  explicit TSVGUse(TSVGDocument* aOwner) : TSVGGraphicElement(aOwner) {}
  ~TSVGUse() override;
  static TSVGElementType SVGType() { return etUse; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }

  const std::string& GetReference() const { return FReference; }
  void SetReference(const std::string& Value);
  // The drawable element named by the reference, or nil.
  TSVGGraphicElement* GetReferencedElement() const;
  bool CanRender() override;
  void ApplyStyles() override;
  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;
  using TSVGGraphicElement::GetBoundsRect;
  TRectF GetBoundsRect() override;
  TRectF GetBoundsRect(const TMatrix& aMatrix) override;
  // A use in a clip path contributes the outline of what it shows.
  void AddClipOutline(TOvPathData& Target, const TMatrix& aMatrix, const TRectF& aRect, TCanvas* Canvas) override;

 protected:
  bool DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) override;
  TSVGGraphicElement* HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options, const TRectF& aRect,
                                  const TPointF& Pt) override;
  // The referenced element when it may be expanded here: nil for an unknown or non-drawable
  // reference, and for one that would contain this use again (a cycle) or nest too deep.
  TSVGGraphicElement* ExpandableReference();
  // The viewport a referenced symbol or svg is fitted into, in the use's user space.
  TRectF ReferenceViewport(TSVGCustomViewBox* Box);
  // Maps the content of a referenced symbol or svg into Viewport (before the use's matrix).
  TMatrix ContentMatrix(TSVGCustomViewBox* Box, const TRectF& Viewport);
  void ReferenceChanged(TSVGElement* Sender) override;
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override { return IsXYWH(Name) || Name == "href"; }
  // Registers this use as a listener of Element (and leaves the previous one).
  void Listen(TSVGGraphicElement* Element);

  std::string FReference;
  // Set while this use expands its reference, so a cycle through it is refused.
  bool FExpanding = false;
  // The element this use listens to, so it can leave it even after an id changed.
  TSVGGraphicElement* FListenedTo = nullptr;
  // With soSVGRules a reference "file.svg#id" names an element of another document, read
  // (once, under the rules of linked files) into this one.
  mutable std::shared_ptr<TSVGDocument> FExternal;
  mutable std::string FExternalFile;
  TSVGGraphicElement* ExternalElement() const;
};

class TSVGPath : public TSVGGraphicElement {
  OV_CLASS(TSVGPath, TSVGGraphicElement)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGPath>& B);
  explicit TSVGPath(TSVGDocument* aOwner);
  ~TSVGPath() override;
  static TSVGElementType SVGType() { return etPath; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }

  TOvPathData* GetData() const { return FData.get(); }
  void SetData(const TOvPathData* Value);
  std::string GetDataText() const { return FData->GetData(); }
  void SetDataText(const std::string& Value) { FData->SetData(Value); }
  double GetPathLength();
  double GetLengthRatio();
  using TSVGGraphicElement::GetBoundsRect;
  TRectF GetBoundsRect() override;
  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;
  TOvPathData* GetShape() override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) override;
  TSVGGraphicElement* HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options, const TRectF& aRect,
                                  const TPointF& Pt) override;

  bool IsOwnAttribute(std::string_view Name) const override { return Name == "d" || Name == "pathLength"; }

  std::unique_ptr<TOvPathData> FData;
  double FPathLength = -1;
};

// metadata and script: kept as XML source and written back as read; never drawn or run.
class TSVGMetadata : public TSVGElement {
  OV_CLASS(TSVGMetadata, TSVGElement)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGMetadata>& B);
  explicit TSVGMetadata(TSVGDocument* aOwner) : TSVGElement(aOwner) {}
  static TSVGElementType SVGType() { return etMetadata; }
  TSVGElementType GetSVGType() const override { return SVGType(); }

  const std::string& GetXML() const { return FXML; }
  void SetXML(const std::string& Value);
  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;

  std::string FXML;
};

class TSVGScript : public TSVGMetadata {
  OV_CLASS(TSVGScript, TSVGMetadata)

 public:
  explicit TSVGScript(TSVGDocument* aOwner) : TSVGMetadata(aOwner) {}
  static TSVGElementType SVGType() { return etScript; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
};

}  // namespace ov
