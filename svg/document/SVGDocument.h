#pragma once
// TSVGDocument: the root `svg` element and the owner of every element below it. It holds the
// id table, the CSS rule table, the options, the resolution for physical units, the preferred
// languages and the host events; it loads SVG text (file, stream, text, XML DOM) and the binary
// form, and writes both back. A nested `svg` is a document too, owned by the enclosing one.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Streams.h"
#include "svg/document/SVGStructure.h"

namespace ov {

class TSVGCustomGradient;
class TSVGMarker;
class TSVGPattern;
class TSVGRenderCache;

using TSVGStyleTable = TOvStringObjectHashTable<TSVGStyle>;
using TSVGStyleEvent = std::function<void(TObject* Sender, TSVGStyle* aStyle)>;

// The operating system's user-interface languages, comma-separated, most preferred first
// ("de-DE,en-US"), as GetUserUILanguages reads them from the locale: "en-US" when the locale
// names no language (C, POSIX or unset).
std::string GetUserPreferredLanguages();

class TSVGDocument : public TSVGCustomViewBox {
  OV_CLASS(TSVGDocument, TSVGCustomViewBox)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGDocument>& B);

  explicit TSVGDocument(TSVGDocument* aOwner = nullptr);
  ~TSVGDocument() override;

  static TSVGElementType SVGType() { return etDoc; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGContainerTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }

  // --- loading and saving SVG text
  void LoadFromFile(const std::string& FileName);
  virtual void LoadFromStream(TStream& Stream);
  virtual void LoadFromText(const std::string& Text);
  void LoadFromXML(const IXMLDocument& XML);
  void LoadFromXML(const IXMLNode& Node) override;
  void SaveToFile(const std::string& FileName, int SplitPathLines = 0);
  virtual void SaveToStream(TStream& Stream, int SplitPathLines = 0);
  void SaveToXML(const IXMLDocument& XML);
  using TSVGCustomViewBox::SaveToXML;
  // The document as SVG text.
  std::string SaveToText(int SplitPathLines = 0);

  // --- the binary form
  void LoadFromBinaryFile(const std::string& FileName);
  virtual void LoadFromBinaryStream(TStream& Stream);
  void SaveToBinaryFile(const std::string& FileName);
  virtual void SaveToBinaryStream(TStream& Stream);

  static bool IsValidSVG(const std::string& FileName, bool StrictVerification);
  static bool IsValidSVG(TStream& Stream, bool StrictVerification);
  static bool IsValidSVG(const IXMLDocument& XML, bool StrictVerification);
  static bool IsValidSVG(bool StrictVerification, const std::string& Text);

  virtual bool SupportsFeature(const std::string& Feature) const;
  virtual bool SupportsLanguage(const std::string& Language) const;

  // --- the element table and the style sheet
  TSVGElementTable& GetAllItems() { return *FAllItems; }
  const TSVGElementTable& GetAllItems() const { return *FAllItems; }
  // The element with that id in this document's own table, or nil. With soSVGRules ids name
  // elements of the whole XML document: then come the tables of the svg elements this one is
  // nested in (nearest first), then those of every svg nested anywhere in the outermost one.
  TSVGElement* FindElement(const std::string& Id) const;
  TSVGStyleTable& GetStyles() { return *FStyles; }
  // The document whose style sheet styles this one's elements: itself, or with soSVGRules the
  // outermost document a nested svg belongs to (a sheet styles the whole document, CSS 2, 6.4).
  TSVGDocument* SheetDocument();
  void SetStyles(const TSVGStyleTable& Value);
  virtual TSVGStyle* AddStyleRule(const std::string& aName, const std::string& aStyles);
  virtual void ParseStyleSheet(const std::string& Text);
  // With soSVGRules: reads the sheet an @import rule (the text after the keyword) names.
  void ImportStyleSheet(std::string_view Prelude);
  // With soSVGRules: reads the sheet file Reference names when Media (a comma-separated list of
  // media types, empty for all) includes the screen.
  void LinkStyleSheet(const std::string& Reference, std::string_view Media);
  // With soSVGRules: reads the CSS sheets the xml-stylesheet processing instructions before the
  // root element Root link (the data of each, href="..." type="text/css" ...).
  void ReadStyleSheetInstructions(const IXMLNode& Root);
  virtual void ReadStyleElement(const IXMLNode& Node);
  const std::vector<TSVGCustomGradient*>& GetGradients();
  const std::vector<TSVGMarker*>& GetMarkers();
  const std::vector<TSVGPattern*>& GetPatterns();
  virtual void RebuildResourceLists();

  // The id an element gets for Value: Value when free, otherwise Value + " Copy", then
  // Value + " Copy (n)" with the first free n (remembered per name, so thousands of equal ids
  // stay cheap).
  std::string UniqueID(const std::string& Value);

  // --- settings
  TSVGOptions GetOptions() const override;
  void SetOptions(TSVGOptions Value);
  int GetDPI() const { return FDPI; }
  void SetDPI(int Value);
  const TSVGUnitFactors& GetDocumentUnitFactors() const { return FUnitFactors; }
  TSVGUnitFactors GetUnitFactors() override;
  const std::string& GetFormatStr() const { return FFormatStr; }
  void SetFormatStr(const std::string& Value);
  TSVGPreserveAspectRatio* GetDefaultAspectRatio() const { return FDefaultAspectRatio.get(); }
  void SetDefaultAspectRatio(const TSVGPreserveAspectRatio* Value) { FDefaultAspectRatio->Assign(Value); }
  TStrings* GetPrefLanguages() const { return FPrefLanguages.get(); }
  std::string GetPreferredLanguage() const { return FPrefLanguages->GetCommaText(); }
  void SetPreferredLanguage(const std::string& Value) { FPrefLanguages->SetCommaText(Value); }
  TSVGShapeRendering GetDefaultShapeRendering() const { return FDefaultShapeRendering; }
  void SetDefaultShapeRendering(TSVGShapeRendering Value);
  TSVGColorRendering GetDefaultColorRendering() const { return FDefaultColorRendering; }
  void SetDefaultColorRendering(TSVGColorRendering Value);
  TSVGTextRendering GetDefaultTextRendering() const { return FDefaultTextRendering; }
  void SetDefaultTextRendering(TSVGTextRendering Value);
  TSVGColorInterpolation GetDefaultColorInterpolation() const { return FDefaultColorInterpolation; }
  void SetDefaultColorInterpolation(TSVGColorInterpolation Value);
  bool IsUpdatingDocument() const { return GetUpdateCount() > 0; }
  // The folder linked files resolve against and must stay inside: the folder of the file
  // LoadFromFile read, else empty for the current directory (text and streams). A nested svg
  // answers its outermost document's.
  std::string GetBaseFolder() const;
  void SetBaseFolder(const std::string& Value) { FBaseFolder = Value; }

  // --- drawing (SVGRender.cpp; Draw is the viewport drawing of TSVGCustomViewBox)
  using TSVGCustomViewBox::Draw;
  // The whole document. Drawn again unchanged, with the same matrices and rectangle onto a
  // raster canvas of the same size, it comes from the render cache (SVGRenderCache.h) unless
  // a drawing event handler is assigned.
  void Draw(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect) override;
  // On by default; switching it off frees the kept drawing.
  bool GetRenderCaching() const { return FRenderCaching; }
  void SetRenderCaching(bool Value);
  // Whether a finished drawing is kept for the next Draw.
  bool HasCachedDrawing() const;
  using TSVGCustomViewBox::DrawElement;
  // Draws Element alone inside the transforms and viewports of its ancestors.
  void DrawElement(TSVGGraphicElement* Element, const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect);
  void DrawElement(TSVGGraphicElement* Element, TCanvas* Canvas, const TRectF& aRect);
  // Draws everything that precedes Element in drawing order (and Element itself when
  // IncludeElement), then stops.
  void DrawBeforeElement(TSVGGraphicElement* Element, const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect,
                         bool IncludeElement);
  void DrawBeforeElement(TSVGGraphicElement* Element, TCanvas* Canvas, const TRectF& aRect, bool IncludeElement);
  // Draws everything that follows Element in drawing order (and Element itself when
  // IncludeElement).
  void DrawAfterElement(TSVGGraphicElement* Element, const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect,
                        bool IncludeElement);
  void DrawAfterElement(TSVGGraphicElement* Element, TCanvas* Canvas, const TRectF& aRect, bool IncludeElement);

  // --- overrides
  using TSVGCustomViewBox::GetViewMatrix;
  TMatrix GetViewMatrix(const TMatrix& OldTransformation, const TRectF& aRect) override;
  void Changed(TObject* Sender) override;
  void Reset() override;
  void Clear() override;
  void Assign(const TPersistent* Source) override;
  void AssignProperties(const TPersistent* Source) override;
  TSVGElement* Clone(TSVGDocument* aOwner) const override;

  // --- events
  TNotifyEvent OnChange;
  TSVGParserNodeEvent OnParsingNode;
  TSVGElementEvent OnParsedNode;
  TSVGElementEvent OnAddElement;
  TSVGElementEvent OnRemoveElement;
  TSVGDrawingQEvent OnDrawing;
  TSVGDrawingEvent OnDrawn;
  TSVGShouldDrawQEvent OnShouldDraw;
  TSVGDrawingModificationEvent OnDisableAppearance;
  TSVGGraphicElementFoundEvent OnElementFound;
  TSVGSavingElementEvent OnSavingElement;
  TSVGSaveElementEvent OnSavedElement;
  TSVGStyleEvent OnAddStyle;
  TSVGStyleEvent OnRemoveStyle;

 protected:
  // With soSVGRules: the !important declaration names of each rule (the cascade applies them
  // after every plain declaration), and how a declaration block joins a rule.
  std::unordered_map<std::string, std::set<std::string>> FImportant;
  // Sheets being read through @import, innermost last: a sheet that imports itself (or one
  // importing it) is not read again.
  std::vector<std::string> FImporting;
  // How many @media blocks the sheet being read is inside.
  int FMediaDepth = 0;
  void MergeDeclarations(TSVGStyle& Rule, const std::string& Declarations);
  // The element with that id in a svg nested anywhere inside this document, or nil.
  TSVGElement* FindNestedElement(const std::string& Id);
  // The (name, value) pairs of a declaration block marked !important, in their order.
  static std::vector<std::pair<std::string, std::string>> ImportantDeclarations(const std::string& Declarations);
  friend class TSVGElement;
  friend class TSVGGraphicElement;

  // A child list of an element this document owns (or its own) changed: the host events.
  void ElementListChanged(TSVGElement* Parent, TSVGElement* Item, TCollectionNotification Action);
  void DoParsingNode(const IXMLNode& Node) override;
  void DoParsedNode() override;
  bool DoSavingElement(const IXMLNode& Node) override;
  void DoSavedElement(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override {
    return IsXYWH(Name) || Name == "version" || TSVGCustomViewBox::IsOwnAttribute(Name);
  }
  void StyleNotify(TSVGStyle* aStyle, TCollectionNotification Action);
  void ComputeUnitFactors();
  bool IsFormatStrStored() const { return FFormatStr != SVGDefaultFormatStr; }

  std::unique_ptr<TSVGElementTable> FAllItems;
  std::unique_ptr<TSVGStyleTable> FStyles;
  TSVGOptions FOptions = SVGDefaultOptions;
  std::unique_ptr<TSVGPreserveAspectRatio> FDefaultAspectRatio;
  std::unique_ptr<TStringList> FPrefLanguages;
  int FDPI = 96;
  TSVGUnitFactors FUnitFactors{};
  TSVGShapeRendering FDefaultShapeRendering = srnGeometricPrecision;
  TSVGColorRendering FDefaultColorRendering = clrnAuto;
  TSVGTextRendering FDefaultTextRendering = txrnAuto;
  TSVGColorInterpolation FDefaultColorInterpolation = sciSRGB;
  std::string FFormatStr{SVGDefaultFormatStr};
  std::unique_ptr<std::vector<TSVGCustomGradient*>> FGradients;
  std::unique_ptr<std::vector<TSVGMarker*>> FMarkers;
  std::unique_ptr<std::vector<TSVGPattern*>> FPatterns;
  // The nested svg elements among this document's own elements.
  std::unique_ptr<std::vector<TSVGDocument*>> FNestedDocuments;
  bool FAllItemsModified = true;
  // Next copy number per id that collided, so repeated collisions do not rescan.
  std::unordered_map<std::string, int> FCopyCounters;
  std::string FBaseFolder;
  // Handed from LoadFromFile to the LoadFromStream it calls.
  std::string FLoadingFolder;
  // Bumped by every change the document hears of; the render cache compares it.
  uint64_t FDrawingStamp = 0;
  bool FRenderCaching = true;
  std::unique_ptr<TSVGRenderCache> FRenderCache;
};

// Partial drawing: while it exists, it replaces the document's OnDrawing, OnDrawn and
// OnShouldDraw with handlers that suppress or stop drawing around one element (each still
// calls the handler it replaced). Setting deReset, or destroying it, puts the old ones back.
class TSVGDrawEventWrapper : public TComponent {
  OV_CLASS(TSVGDrawEventWrapper, TComponent)

 public:
  enum TDrawEvent : uint8_t { deReset, deDrawBefore, deDraw, deDrawAfter };

  TSVGDrawEventWrapper(TSVGDocument* aDocument, TSVGGraphicElement* aElement, bool aIncludeElement,
                       TDrawEvent aDrawEvent);
  ~TSVGDrawEventWrapper() override;

  bool GetIncludeElement() const { return FIncludeElement; }
  bool GetDoDrawAfter() const { return FDoDrawAfter; }
  TSVGGraphicElement* GetElement() const { return FElement; }
  TSVGDocument* GetDocument() const { return FDocument; }
  TDrawEvent GetDrawEvent() const { return FDrawEvent; }
  void SetDrawEvent(TDrawEvent Value);
  bool GetFoundElement() const { return FFoundElement; }

 protected:
  virtual void DrawingElement(TObject* Sender, const TMatrix& M, TCanvas* Canvas, const TRectF& aRect, bool& DoDraw);
  virtual void DrawnElement(TObject* Sender, const TMatrix& M, TCanvas* Canvas, const TRectF& aRect);
  virtual void ShouldDrawElement(TObject* Sender, bool& DoDraw);
  virtual void DrawingBeforeElement(TObject* Sender, const TMatrix& M, TCanvas* Canvas, const TRectF& aRect,
                                    bool& DoDraw);
  virtual void DrawnBeforeElement(TObject* Sender, const TMatrix& M, TCanvas* Canvas, const TRectF& aRect);
  virtual void DrawingAfterElement(TObject* Sender, const TMatrix& M, TCanvas* Canvas, const TRectF& aRect,
                                   bool& DoDraw);
  virtual void DrawnAfterElement(TObject* Sender, const TMatrix& M, TCanvas* Canvas, const TRectF& aRect);

 private:
  // Calls the replaced handlers.
  void OldDrawing(TObject* Sender, const TMatrix& M, TCanvas* Canvas, const TRectF& aRect, bool& DoDraw);
  void OldDrawn(TObject* Sender, const TMatrix& M, TCanvas* Canvas, const TRectF& aRect);

  bool FIncludeElement;
  TSVGDrawingEvent FOldDrawn;
  TSVGDrawingQEvent FOldDrawing;
  bool FDoDrawAfter = false;
  TSVGGraphicElement* FElement;
  TSVGDocument* FDocument;
  TDrawEvent FDrawEvent = deReset;
  TSVGShouldDrawQEvent FOldShouldDraw;
  bool FFoundElement = false;
};

}  // namespace ov
