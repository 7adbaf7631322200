#pragma once
// TSVGElement: the base of every SVG element object. It holds the tree (parent, owned
// children, owning document), the identity (id, type, tag), the core and conditional-processing
// attributes, the content model, listeners, change propagation and the geometric helpers.
// Also the document options, the element states and the element class registry.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "collections/AssignList.h"
#include "collections/StringHashTables.h"
#include "platform/core/Object.h"
#include "platform/core/Set.h"
#include "platform/core/Strings.h"
#include "platform/core/Types.h"
#include "platform/xml/XmlDom.h"
#include "svg/values/SVGLength.h"
#include "svg/values/SVGTypes.h"

namespace ov {

class TCanvas;
class TSVGDocument;
class TSVGElement;
class TSVGGraphicElement;
class TSVGCustomViewBox;

// ---------------------------------------------------------------------------------------------
// Options and states

enum TSVGOption : uint8_t {
  soSkipUnknownXML,
  soUseLocaleForLanguage,
  soEnforceUniqueID,
  soApplyClipping,
  soCompactExport,
  soExportUnknownXML,
  soExportDisabled,
  soExportOptimizedBinaryStyleProperties,
  soFMXRadialGradientPatch,
  soUseFillText,
  soApplyFillRule,
  // Lets image references name any local file (absolute paths, file: URLs, paths leaving the
  // document's folder). Off by default: a document is outside input and must not read the
  // machine's files.
  soAllowLocalFiles,
  // Beyond the library's default drawing (off in SVGDefaultOptions, on in `ovsvg render`):
  // group opacity composited in one layer per group where it can differ from fading each
  // leaf, clip-path applied, and mask elements drawn.
  soCompositeGroupOpacity,
  soApplyClipPaths,
  soMasks,
  // SVG 1.1 where the library's own default differs (off in SVGDefaultOptions, on in `ovsvg
  // render`): a paint reference that finds no paint server takes its fallback ("url(#a) red",
  // "url(#a) none", none without one), currentColor without any color is black, and a circle or
  // ellipse with a negative radius is not drawn.
  soSVGRules,
  // SVG 1.1 filter effects (off in SVGDefaultOptions, on in `ovsvg render`): the filter
  // property runs its filter element over the element's drawing.
  soFilters
};
OV_ENUM_INFO(TSVGOption, "soSkipUnknownXML", "soUseLocaleForLanguage", "soEnforceUniqueID", "soApplyClipping",
             "soCompactExport", "soExportUnknownXML", "soExportDisabled", "soExportOptimizedBinaryStyleProperties",
             "soFMXRadialGradientPatch", "soUseFillText", "soApplyFillRule", "soAllowLocalFiles",
             "soCompositeGroupOpacity", "soApplyClipPaths", "soMasks", "soSVGRules", "soFilters")
using TSVGOptions = TSet<TSVGOption, 32>;
// Every option marked as a default: 1467.
inline constexpr TSVGOptions SVGDefaultOptions = TSVGOptions::FromBits(1467);
// What SVG 1.1 asks beyond the defaults: compositing, clip paths and masks.
inline constexpr TSVGOptions SVGCompositingOptions{soCompositeGroupOpacity, soApplyClipPaths, soMasks};
// Everything `ovsvg render` adds to the defaults to draw by the recommendation.
inline constexpr TSVGOptions SVGRecommendationOptions = SVGCompositingOptions + soSVGRules + soFilters;

enum TSVGElementState : uint8_t { esReading, esWriting, esDestroying };
using TSVGElementStates = TSet<TSVGElementState>;

// ---------------------------------------------------------------------------------------------
// Content model

// The groups of the element table (SVGTypes.h).
inline constexpr TSVGElementTypes SVGDescriptiveTypes = SVGElementTypesIn(egDescriptive);
inline constexpr TSVGElementTypes SVGShapeTypes = SVGElementTypesIn(egShape);
inline constexpr TSVGElementTypes SVGStructuralTypes = SVGElementTypesIn(egStructural);
inline constexpr TSVGElementTypes SVGGradientTypes = SVGElementTypesIn(egGradient);
inline constexpr TSVGElementTypes SVGContainerTypes =
    SVGElementTypesIn(egDescriptive | egShape | egStructural | egGradient | egContent);
// Kinds reached only by reference: never drawn in the tree walk.
inline constexpr TSVGElementTypes SVGNeverDrawnTypes = SVGElementTypesIn(egNeverDrawn);
inline constexpr TSVGElementTypes SVGAllTypes = TSVGElementTypes::FromBits((uint64_t(1) << kSVGElementTypeCount) - 1);

// Element trees are limited to this many levels below the root. The XML parser stops at 256
// levels and the binary component reader at 200 nested property lists; keeping the element
// limit below both makes every path (text, binary, cloning, saving, destruction) agree, and
// keeps the recursive walks far from the stack limit even under AddressSanitizer.
inline constexpr int SVGMaxNestingDepth = 190;

// A document read from text or from the binary form may hold at most this many elements,
// counting with each `use` the elements it shows as the drawing expands it (nested uses
// included). Twice what a large real drawing holds; it bounds the memory a small file can claim
// (an element takes a few kilobytes) and refuses a file of nested uses that multiply on every
// level (a "billion laughs"), which would otherwise take ages to draw.
inline constexpr int SVGMaxElementCount = 2'000'000;

// While one is open on a thread, every element added to a tree there counts against
// SVGMaxElementCount; the one past it raises an ESVGException. Loading a document opens one.
class TSVGElementCountGuard {
 public:
  TSVGElementCountGuard();
  ~TSVGElementCountGuard();
  TSVGElementCountGuard(const TSVGElementCountGuard&) = delete;
  TSVGElementCountGuard& operator=(const TSVGElementCountGuard&) = delete;

  // Counts Count more elements in the innermost open guard of this thread, if any.
  static void Add(int64_t Count = 1);
  // Counts what the uses of Root's tree show when drawn.
  void AddShownByUses(TSVGElement* Root);
  bool Exceeded() const { return FExceeded; }

 private:
  TSVGElementCountGuard* FOuter;
  int64_t FCount = 0;
  bool FExceeded = false;
};

// ---------------------------------------------------------------------------------------------
// Element class registry: one class per element type, or none. Each library registers its own
// classes with one idempotent function, its initialiser (INIT in its CMakeLists.txt, called
// before main in every program that links it): RegisterDocumentElementClasses() here (also run
// on the registry's first use), RegisterShapeElements() and RegisterTextElements() above.

using TSVGElementFactory = TSVGElement* (*)(TSVGDocument* aOwner);

struct TSVGElementClassEntry {
  TClass Class = nullptr;
  TSVGElementFactory Create = nullptr;
  explicit operator bool() const { return Class != nullptr; }
};

// The classes of this folder (document, groups, paths, paint servers, markers, ...).
void RegisterDocumentElementClasses();
// The registry entry of a type (empty when no class makes that element).
const TSVGElementClassEntry& SVGElementClasses(TSVGElementType Type);
void RegisterSVGElementClass(TSVGElementType Type, TClass Class, TSVGElementFactory Create);
template <class T>
void RegisterSVGElementClass(TSVGElementType Type) {
  RegisterSVGElementClass(Type, &T::StaticClass(), [](TSVGDocument* aOwner) -> TSVGElement* { return new T(aOwner); });
}
// Elements without a type of their own (the `a` of SVG 2, drawn as a group) are registered by
// tag: the loader finds them by their tag, the binary form by their class name.
void RegisterSVGElementTag(std::string_view Tag, TClass Class, TSVGElementFactory Create);
template <class T>
void RegisterSVGElementTag(std::string_view Tag) {
  RegisterSVGElementTag(Tag, &T::StaticClass(), [](TSVGDocument* aOwner) -> TSVGElement* { return new T(aOwner); });
}
// Classes their parent creates itself (a link inside text), known to the binary form by name only.
void RegisterSVGElementClassName(TClass Class, TSVGElementFactory Create);
template <class T>
void RegisterSVGElementClassName() {
  RegisterSVGElementClassName(&T::StaticClass(), [](TSVGDocument* aOwner) -> TSVGElement* { return new T(aOwner); });
}
// The entry registered for Tag, or nil.
const TSVGElementClassEntry* SVGElementClassByTag(std::string_view Tag);
// The first registry entry (from etNone to etPattern, then the classes registered by tag) whose
// class name is ClassName; raises EClassNotFound "Class %s not found".
const TSVGElementClassEntry& GetSVGElementClass(std::string_view ClassName);

// ---------------------------------------------------------------------------------------------
// Events

using TSVGParserNodeEvent = std::function<void(TObject* Sender, const IXMLNode& Node)>;
using TSVGElementEvent = std::function<void(TObject* Sender, TSVGElement* Element)>;
using TSVGShouldDrawQEvent = std::function<void(TObject* Sender, bool& DoDraw)>;
using TSVGDrawingQEvent =
    std::function<void(TObject* Sender, TMatrix Matrix, TCanvas* Canvas, TRectF aRect, bool& DoDraw)>;
using TSVGDrawingEvent = std::function<void(TObject* Sender, TMatrix Matrix, TCanvas* Canvas, TRectF aRect)>;
using TSVGDrawingModificationEvent =
    std::function<void(TObject* Sender, TMatrix& aMatrix, TCanvas* Canvas, TRectF& aRect, bool& DoDefault)>;
using TSVGGraphicElementFoundEvent = std::function<void(TObject* Sender, TSVGGraphicElement*& Element)>;
using TSVGSavingElementEvent =
    std::function<void(TObject* Sender, TSVGElement* Element, const IXMLNode& Node, bool& DoSave)>;
using TSVGSaveElementEvent = std::function<void(TObject* Sender, TSVGElement* Element, const IXMLNode& Node)>;

using TSVGElementList = TOvAssignList<TSVGElement*>;
// The id table of a document.
using TSVGElementTable = TOvStringObjectHashTable<TSVGElement>;

// ---------------------------------------------------------------------------------------------

class TSVGElement : public TPersistent, public TUpdateBracket {
  OV_CLASS(TSVGElement, TPersistent)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGElement>& B);

  explicit TSVGElement(TSVGDocument* aOwner);
  ~TSVGElement() override;
  TSVGElement(const TSVGElement&) = delete;
  TSVGElement& operator=(const TSVGElement&) = delete;

  // --- class operations
  static TSVGElementType SVGType() { return etNone; }
  static TSVGElementTypes ChildSVGTypes() { return SVGAllTypes; }
  // The same answers for the instance's own class.
  virtual TSVGElementType GetSVGType() const { return SVGType(); }
  virtual TSVGElementTypes GetChildSVGTypes() const { return ChildSVGTypes(); }
  // The tag of the type, or the class name for etNone; classes registered by tag answer their
  // tag.
  virtual std::string SVGTypeName() const;
  // Whether this is a link with a target (an a element with an href), for the :link selector.
  virtual bool IsLink() const { return false; }

  // --- identity and core attributes
  const std::string& GetID() const { return FID; }
  void SetID(const std::string& Value);
  // The owning document (the `Owner` property); GetOwner answers the same as a TPersistent.
  TSVGDocument* GetOwnerDocument() const { return FOwner; }
  TPersistent* GetOwner() const override;
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const std::string& GetTitle() const { return FTitle; }
  void SetTitle(const std::string& Value);
  const std::string& GetLanguage() const { return FLanguage; }
  void SetLanguage(const std::string& Value);
  intptr_t GetTag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }
  // The string lists; the setters assign into the element's own lists. Most elements never use
  // them, so each is made on first access.
  TStrings* GetDescription() const { return List(FDescription, false); }
  void SetDescription(const TStrings& Value) { GetDescription()->Assign(Value); }
  TStrings* GetClasses() const { return List(FClasses, true); }
  void SetClasses(const TStrings& Value) { GetClasses()->Assign(Value); }
  TStrings* GetSystemLanguages() const { return List(FSystemLanguages, false); }
  void SetSystemLanguages(const TStrings& Value) { GetSystemLanguages()->Assign(Value); }
  TStrings* GetRequiredFeatures() const { return List(FRequiredFeatures, true); }
  void SetRequiredFeatures(const TStrings& Value) { GetRequiredFeatures()->Assign(Value); }
  TStrings* GetRequiredExtensions() const { return List(FRequiredExtensions, true); }
  void SetRequiredExtensions(const TStrings& Value) { GetRequiredExtensions()->Assign(Value); }

  // Whether Name is one of the element's classes (ignoring case).
  bool HasClass(std::string_view Name) const { return Strings(FClasses).IndexOf(Name) >= 0; }
  TSVGStyleProperties GetAttributes() const { return FAttributes; }
  TSVGElementStates GetElementState() const { return FElementState; }
  virtual TSVGOptions GetOptions() const;
  bool IsCompactExport() const { return GetOptions().Contains(soCompactExport); }

  // --- tree
  TSVGElementList& GetItems() { return *FItems; }
  const TSVGElementList& GetItems() const { return *FItems; }
  int GetCount() const { return FItems->GetCount(); }
  TSVGElement* GetItem(int Index) const { return FItems->GetItems(Index); }
  // Appends a child (the list takes ownership; a refused child stays with the caller).
  int AddChild(TSVGElement* Child);
  template <class T>
  T* Add() {
    auto Child = std::make_unique<T>(ChildOwner());
    AddChild(Child.get());
    return Child.release();
  }
  // Clears the list and appends the given elements.
  void SetItems(const TSVGElementList& Value) { FItems->Assign(Value); }
  TSVGElement* GetParent() const { return FParent; }
  virtual void SetParent(TSVGElement* Value);
  // Levels above this element (0 at the top).
  int GetDepth() const;

  bool HasChild(const TSVGElement* aElement) const;
  bool HasDescendant(const TSVGElement* aElement) const;
  bool HasSibling(const TSVGElement* aElement) const;
  bool HasAncestor(const TSVGElement* aElement) const;
  bool HasPreceding(const TSVGElement* aElement) const;
  bool HasFollowing(const TSVGElement* aElement) const;

  // --- conditional processing
  virtual bool HasExtensions() const;
  virtual bool HasFeatures() const;
  // The document answering this element's conditions (nullptr: they hold).
  const TSVGDocument* ConditionDocument() const;
  virtual bool HasLanguage(const std::string& aLanguage) const;
  virtual bool HasLanguages() const;
  virtual bool CanRender();
  virtual bool ShouldDraw();
  virtual bool IsEnabled() const;

  // --- listeners
  virtual void ChangeNotification(TSVGElement* aListener);
  virtual void RemoveChangeNotification(TSVGElement* aListener);
  const TSVGElementList& GetListeners() const { return *FListeners; }

  // --- change propagation
  virtual void Changed(TObject* Sender);
  virtual void PropertyChanged(TObject* Sender);
  virtual void Reset();
  virtual void ApplyStyles();
  virtual void Clear();

  // --- assignment and cloning
  void Assign(const TPersistent* Source) override;
  virtual void AssignProperties(const TPersistent* Source);
  virtual TSVGElement* Clone(TSVGDocument* aOwner) const;

  // --- XML
  virtual void LoadFromXML(const IXMLNode& Node);
  virtual void SaveToXML(IXMLNode Node);
  // Writes the element into Node (the element steps of saving); false when it is not written.
  bool WriteElement(IXMLNode& Node);
  std::string ToString();

  // --- drawing (the base is not drawable)
  virtual void Draw(TCanvas* Canvas, const TRectF& aRect);

  // --- geometry
  virtual TRectF GetBoundsRect();
  virtual void SetBoundsRect(const TRectF& Value);
  virtual TRectF GetBoundsRect(const TMatrix& aMatrix);
  TMatrix FitToRect(const TRectF& aRect);
  TMatrix FitToRect(const TRectF& aRect, const TRectF& TargetRect) const;
  TMatrix GetViewMatrix(const TRectF& aRect) { return GetViewMatrix(TMatrix::Identity(), aRect); }
  virtual TMatrix GetViewMatrix(const TMatrix& OldTransformation, const TRectF& aRect);
  TMatrix GetViewMatrix(const TRect& aRect) { return GetViewMatrix(TRectF(aRect)); }
  TMatrix GetViewMatrix(const TMatrix& OldTransformation, const TRect& aRect) {
    return GetViewMatrix(OldTransformation, TRectF(aRect));
  }
  virtual TSVGCustomViewBox* GetNearestViewBox();
  TPointF ScreenToLocal(const TPointF& Pt, const TRectF& aRect);
  virtual TSVGUnitFactors GetUnitFactors();

  // CSS matching; the base matches nothing.
  virtual int Matches(const std::string& Selector);
  // Matching by CSS 2 (SVGCSSMatch.cpp), used with soSVGRules: the selector's specificity as
  // ids × 10⁶ + (classes, attributes, pseudo-classes) × 10³ + types, or −1.
  int CSSMatches(std::string_view Selector);

  void DefineProperties(TFiler& Filer) override;

 protected:
  friend class TSVGDocument;

  // The document that owns elements created by this one.
  TSVGDocument* ChildOwner() const;
  virtual void ReferenceChanged(TSVGElement* Sender);
  // A change of Enabled; drawable elements also mark their caches stale.
  virtual void EnabledChanged() { Changed(this); }
  virtual void NotifyListeners();
  virtual void ReadAttributes(const IXMLNode& Node);
  virtual void WriteAttributes(IXMLNode& Node);
  // Child reading and writing; graphic elements read and write their children.
  virtual void ReadChildren(const IXMLNode& Node);
  virtual void WriteChildren(IXMLNode& Node);
  // Every addition, removal and extraction of this element's child list (Sender is this element):
  // the content model, the parent link, releasing removed children and the document's events.
  virtual void ItemsNotify(TSVGElement* Sender, TSVGElement* Item, TCollectionNotification Action);
  void DoEndUpdate() override { Changed(nullptr); }

  virtual void DoParsingNode(const IXMLNode& Node);
  virtual void DoParsedNode();
  virtual bool DoSavingElement(const IXMLNode& Node);
  virtual void DoSavedElement(const IXMLNode& Node);

  // Lengths wired to this element: changes signal Changed, units come from GetUnitFactors.
  std::unique_ptr<TSVGLength> CreateLength(const TSVGLengthRangeEvent& OnRange = nullptr);
  template <class T>
  std::unique_ptr<T> WireLength(std::unique_ptr<T> Length, const TSVGLengthRangeEvent& OnRange = nullptr) {
    Length->OnChange = [this](TObject* S) { SubObjectChanged(S); };
    Length->OnUnitFactors = [this](TObject*, TSVGUnitFactors& F) { F = GetUnitFactors(); };
    Length->OnRange = OnRange;
    return Length;
  }
  // Sub-objects (lists, view boxes, aspect ratios, lengths) report here.
  virtual void SubObjectChanged(TObject* Sender);

  void CheckDepthFor(const TSVGElement* Child) const;
  void ReadCoreList(const IXMLNode& Node, std::string_view Name, std::unique_ptr<TStringList>& Field, bool Reports);
  // The list made on demand (Reports: its changes are a sub-object change of the element).
  TStringList* List(std::unique_ptr<TStringList>& Field, bool Reports) const;
  // The list for reading: an empty one when it was never made.
  static const TStrings& Strings(const std::unique_ptr<TStringList>& Field);
  void SetElementState(TSVGElementState State, bool On) { FElementState.Set(State, On); }

  std::string FID;
  TSVGDocument* FOwner = nullptr;
  std::unique_ptr<TSVGElementList> FItems;
  std::string FTitle;
  mutable std::unique_ptr<TStringList> FDescription;
  TSVGElement* FParent = nullptr;
  mutable std::unique_ptr<TStringList> FClasses;
  std::string FLanguage;
  mutable std::unique_ptr<TStringList> FSystemLanguages, FRequiredFeatures, FRequiredExtensions;
  // Conditions read as an empty attribute (1 requiredFeatures, 2 requiredExtensions, 4
  // systemLanguage): by SVG's rules each of them is false.
  uint8_t FEmptyConditions = 0;
  bool FEnabled = true;
  std::unique_ptr<TSVGElementList> FListeners;
  intptr_t FTag = 0;
  TSVGStyleProperties FAttributes;
  TSVGElementStates FElementState;

 private:
  void InitLists();
};

// Splits at ',' and ' ' into trimmed, non-empty pieces.
std::vector<std::string> SplitLanguageList(std::string_view Text);

}  // namespace ov
