/*
 * Turns the attributes, style declarations and sheet rules of a drawn element into the values it
 * is painted with, and hands these out resolved against its graphic parent. ReadAttributes fills
 * the own style bag and lengths, ApplyStyles runs the cascade by passing bag after bag through
 * ApplyStyle, and the getters later follow the flags in FInherits up the tree. Brush, pen, font
 * and clip path are caches behind the F...Changed flags: a change marks them stale, and the next
 * GetBrush, GetPen, GetFont or GetClipPath works them out again. While a record is being resolved
 * its change event is silenced, since storing the result would otherwise report a change of its
 * own. Streaming writes most fields directly, without the inherit-flag changes the setters make.
 */
#include "svg/document/SVGGraphicElement.h"

#include <algorithm>
#include <cctype>
#include <array>

#include "collections/DataStructures.h"
#include "platform/core/Format.h"
#include "platform/core/StrUtils.h"
#include "platform/core/Streaming.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/document/SVGMarkers.h"
#include "svg/values/SVGColors.h"
#include "svg/values/SVGNumbers.h"
#include "svg/values/SVGProperties.h"
#include "svg/values/SVGTransform.h"
#include "svg/values/SVGXmlHelpers.h"

namespace ov {

// ---------------------------------------------------------------------------------------------
// Creation

TSVGStyleProperties TSVGGraphicElement::DefaultInherits() {
  // These are the flags a new or cleared element starts with. The clip path is among them, so an
  // element that names no clip answers its parent's in GetClipPath. Opacity, display, overflow,
  // clip, vector effect and the baseline properties are left out: their getters answer the
  // element's own field until the flag is set. The shorthand entries for font and marker have
  // flags of their own beside those of their longhands.
  return TSVGStyleProperties{ipNone,
                             ipClipPath,
                             ipClipRule,
                             ipColor,
                             ipColorInterpolation,
                             ipColorRendering,
                             ipCursor,
                             ipDirection,
                             ipFill,
                             ipFillOpacity,
                             ipFillRule,
                             ipFont,
                             ipFontFamily,
                             ipFontSize,
                             ipFontStyle,
                             ipFontVariant,
                             ipFontWeight,
                             ipGlyphOrientationHorizontal,
                             ipGlyphOrientationVertical,
                             ipKerning,
                             ipLetterSpacing,
                             ipMarker,
                             ipMarkerEnd,
                             ipMarkerMid,
                             ipMarkerStart,
                             ipShapeRendering,
                             ipStroke,
                             ipStrokeDasharray,
                             ipStrokeDashOffset,
                             ipStrokeLinecap,
                             ipStrokeLineJoin,
                             ipStrokeMiterLimit,
                             ipStrokeOpacity,
                             ipStrokeWidth,
                             ipTextAnchor,
                             ipTextDecoration,
                             ipTextRendering,
                             ipVisibility,
                             ipWordSpacing,
                             ipWritingMode};
}

TSVGStyleProperties TSVGGraphicElement::AllStyleProperties() {
  TSVGStyleProperties all;
  // Counts on the order of the enumeration, with ipAlignmentBaseline first and ipWritingMode last.
  // A property added outside that span would be missing from the set, and so from FAttributes,
  // which the constructor fills from here.
  for (int p = ipAlignmentBaseline; p <= ipWritingMode; ++p) all.Include(TSVGStyleProperty(p));
  return all;
}

TSVGGraphicElement::TSVGGraphicElement(TSVGDocument* aOwner) : TSVGElement(aOwner) {
  FAttributes = AllStyleProperties();
  // Captures the element and not the set, because the pen, font and brush receive this handler
  // before FInherits has been created. The set is looked up when the handler is called, so nothing
  // may ask a record about inheritance until the constructor has made it.
  auto isInherited = [this](TObject*, TSVGStyleProperty P, bool& Inherited) { Inherited = FInherits->Contains(P); };
  FPen = std::make_unique<TSVGPen>();
  FPen->OnChanged = [this](TObject* S) { PropertyChanged(S); };
  FPen->OnIsInherited = isInherited;
  FPen->OnUnitFactors = [this](TObject*, TSVGUnitFactors& F) { F = GetUnitFactors(); };
  FFont = std::make_unique<TSVGFont>();
  FFont->OnChanged = [this](TObject* S) { PropertyChanged(S); };
  FFont->OnIsInherited = isInherited;
  FBrush = std::make_unique<TSVGBrush>();
  FBrush->OnChanged = [this](TObject* S) { PropertyChanged(S); };
  FBrush->OnIsInherited = isInherited;
  FStyle = std::make_unique<TSVGStyle>();
  FStyle->SetOnChange([this](TObject* S) { PropertyChanged(S); });
  // Preferred styles report through Changed and not through PropertyChanged: they take no part in
  // resolving brush, pen or font, so those caches stay valid.
  FPreferredStyles = std::make_unique<TSVGStylePropertiesSet>();
  FPreferredStyles->OnChange = [this](TObject*) { Changed(this); };
  FInherits = std::make_unique<TSVGStylePropertiesSet>(DefaultInherits());
  FInherits->OnChange = [this](TObject* S) { PropertyChanged(S); };

  // x and width share the horizontal range and y and height the vertical one, so a percentage is
  // measured along the axis the length belongs to.
  auto horizontal = [this](TSVGLength* S, float& Min, float& Max, bool& Do) { HorizontalRange(S, Min, Max, Do); };
  auto vertical = [this](TSVGLength* S, float& Min, float& Max, bool& Do) { VerticalRange(S, Min, Max, Do); };
  FX = CreateLength(horizontal);
  FWidth = CreateLength(horizontal);
  FY = CreateLength(vertical);
  FHeight = CreateLength(vertical);
}

// Makes the length the first time somebody asks for it and wires it to this element. That happens
// inside const getters, hence the const_cast. A null field therefore means that the length was
// never needed. Code that just wants to know whether there is one has to test the field, as Clear,
// AssignProperties and the Stored conditions of PublishProperties do, because calling the getter
// would create it.
template <class T>
T* TSVGGraphicElement::StyleLength(std::unique_ptr<T>& Field, TSVGStyleProperty P) const {
  if (!Field) {
    auto* self = const_cast<TSVGGraphicElement*>(this);
    auto length = std::make_unique<T>(P);
    length->OnChange = [self](TObject* S) { self->SubObjectChanged(S); };
    length->OnUnitFactors = [self](TObject*, TSVGUnitFactors& F) { F = self->GetUnitFactors(); };
    // The inherit flag lives in the element's set and not in the length. Reading and writing it
    // through these two handlers keeps the length in agreement with SetInherited, the cascade and
    // the streamed set.
    length->OnGetInherited = [self](TSVGStylePropertyLength* L, bool& Inherited) {
      Inherited = self->FInherits->Contains(L->GetStyleProperty());
    };
    length->OnSetInherited = [self](TSVGStylePropertyLength* L, bool Inherited) {
      self->FInherits->SetProperty(L->GetStyleProperty(), Inherited);
    };
    // Finds the length of the same property on the graphic parent. Asking creates that length
    // there if the parent had none. The answer is null at the top of the graphic tree.
    length->OnGetParent = [self](TSVGStylePropertyLength* L, TSVGStylePropertyLength*& Parent) {
      TSVGGraphicElement* g = self->GetGraphicParent();
      Parent = g ? g->GetStyleLength(L->GetStyleProperty()) : nullptr;
    };
    Field = std::move(length);
  }
  return Field.get();
}

TSVGStylePropertyAutoLength* TSVGGraphicElement::GetLetterSpacing() const {
  return StyleLength(FLetterSpacing, ipLetterSpacing);
}
TSVGStylePropertyAutoLength* TSVGGraphicElement::GetKerning() const { return StyleLength(FKerning, ipKerning); }
TSVGStylePropertyAutoLength* TSVGGraphicElement::GetWordSpacing() const {
  return StyleLength(FWordSpacing, ipWordSpacing);
}
TSVGBaselineShiftLength* TSVGGraphicElement::GetBaselineShift() const {
  return StyleLength(FBaselineShift, ipBaselineShift);
}

// Covers the four properties that are kept as length objects and answers null for the others, so a
// caller with an arbitrary property must test the result. For one of the four it creates a length
// that did not exist yet.
TSVGStylePropertyLength* TSVGGraphicElement::GetStyleLength(TSVGStyleProperty P) const {
  switch (P) {
    case ipLetterSpacing: return GetLetterSpacing();
    case ipKerning: return GetKerning();
    case ipWordSpacing: return GetWordSpacing();
    case ipBaselineShift: return GetBaselineShift();
    default: return nullptr;
  }
}

TSVGGraphicElement::~TSVGGraphicElement() {
  // The records must not report into an element that is going away.
  FPen->OnChanged = nullptr;
  FFont->OnChanged = nullptr;
  FBrush->OnChanged = nullptr;
  FStyle->SetOnChange(nullptr);
  FInherits->OnChange = nullptr;
  FPreferredStyles->OnChange = nullptr;
}

// An element's position and size are percentages of the viewport it stands in: the nearest
// specified view box above it (for a viewport element, not its own).
void TSVGGraphicElement::HorizontalRange(TSVGLength*, float& Min, float& Max, bool& DoRange) {
  TSVGCustomViewBox* box = FParent ? FParent->GetNearestViewBox() : nullptr;
  // With no view box above, Min and Max stay as the caller set them and DoRange turns false. A
  // caller has to look at DoRange before it uses them, as ApplyStyles does when it takes 0 for the
  // reference size.
  if (!box) {
    DoRange = false;
    return;
  }
  Min = 0;
  Max = box->GetViewBox()->GetWidth()->GetValue();
}

// Counterpart of HorizontalRange for y and height. The length argument is used by neither of the
// two, which lets ApplyStyles pass null when it needs the viewport's size for a transform origin.
void TSVGGraphicElement::VerticalRange(TSVGLength*, float& Min, float& Max, bool& DoRange) {
  TSVGCustomViewBox* box = FParent ? FParent->GetNearestViewBox() : nullptr;
  if (!box) {
    DoRange = false;
    return;
  }
  Min = 0;
  Max = box->GetViewBox()->GetHeight()->GetValue();
}

// The font-relative entries are scaled by the font size: with a size of 16 the em entry is
// multiplied by 16 and the ex entry by 8, an x-height being taken as half the size. The size is
// read from FFont as it stands, without resolving it through GetFont, which is why ReadAttributes
// stores an inherited size in the record before it reads lengths. An element without an owner gets
// the default factors unscaled.
TSVGUnitFactors TSVGGraphicElement::GetUnitFactors() {
  if (!FOwner) return SVGDefaultUnitFactors;
  TSVGUnitFactors f = FOwner->GetDocumentUnitFactors();
  f[suFontSize] *= FFont->GetSize();
  f[suFontXHeight] *= FFont->GetSize() / 2;
  return f;
}

// Null both for an element without a parent and for one whose parent is no graphic element. Either
// way the inheritance chain ends here, and the getters fall back to the element's own field even
// while the inherit flag is set.
TSVGGraphicElement* TSVGGraphicElement::GetGraphicParent() const {
  return dynamic_cast<TSVGGraphicElement*>(FParent);
}

std::string TSVGGraphicElement::FormatStr() const {
  if (const TSVGDocument* doc = ChildOwner()) return doc->GetFormatStr();
  return std::string(SVGDefaultFormatStr);
}

// ---------------------------------------------------------------------------------------------
// Inherited properties: a getter answers the graphic parent's value while the flag is set.

template <class T>
void TSVGGraphicElement::SetInheritable(T& Field, T Value, T Effective, TSVGStyleProperty P) {
  // Effective is the value the getter answers now, worked out by the caller before the flag
  // changes. An equal field is not enough to stop: with an own opacity of 1, the flag set and a
  // parent at 0.5, setting 1 must still clear the flag, or the getter would go on answering 0.5.
  // If field, new value and effective value all agree, nothing happens and the flag stays set.
  const bool inherited = FInherits->Contains(P);
  if (Value == Field && !(inherited && Value != Effective)) return;
  Field = Value;
  // An explicit value ends the inheritance. The set's event is kept quiet here because the marking
  // and the single Changed below report the whole change at once.
  if (inherited) {
    TChangeEventSilencer quiet(FInherits->OnChange);
    FInherits->SetProperty(P, false);
  }
  MarkAllCachesStale();
  Changed(this);
}

// The getter climbs from parent to parent until it meets an element whose flag is off or that has
// no graphic parent, and answers that element's field. A top element with the flag set thus
// answers its own value. The setter asks the getter first and passes the result on as the
// effective value.
#define OV_INHERITED_PROPERTY(Type, Name, Field, Prop)                                      \
  Type TSVGGraphicElement::Get##Name() const {                                              \
    if (FInherits->Contains(Prop))                                                          \
      if (const TSVGGraphicElement* p = GetGraphicParent()) return p->Get##Name();          \
    return Field;                                                                           \
  }                                                                                         \
  void TSVGGraphicElement::Set##Name(Type Value) { SetInheritable(Field, Value, Get##Name(), Prop); }

// For alignment baseline, dominant baseline, vector effect and overflow the flag is off in
// DefaultInherits, so these getters stay with the own field until an explicit inherit or
// SetInherited turns it on. The flag of TextAlign is the one of the text-anchor property.
OV_INHERITED_PROPERTY(TAlphaColor, Color, FColor, ipColor)
OV_INHERITED_PROPERTY(TSVGColorInterpolation, ColorInterpolation, FColorInterpolation, ipColorInterpolation)
OV_INHERITED_PROPERTY(TSVGColorRendering, ColorRendering, FColorRendering, ipColorRendering)
OV_INHERITED_PROPERTY(TSVGShapeRendering, ShapeRendering, FShapeRendering, ipShapeRendering)
OV_INHERITED_PROPERTY(TSVGTextRendering, TextRendering, FTextRendering, ipTextRendering)
OV_INHERITED_PROPERTY(TCursor, Cursor, FCursor, ipCursor)
OV_INHERITED_PROPERTY(TSVGDirection, Direction, FDirection, ipDirection)
OV_INHERITED_PROPERTY(TSVGAlignmentBaseline, AlignmentBaseline, FAlignmentBaseline, ipAlignmentBaseline)
OV_INHERITED_PROPERTY(TSVGDominantBaseline, DominantBaseline, FDominantBaseline, ipDominantBaseline)
OV_INHERITED_PROPERTY(TSVGGlyphOrientationHorizontal, GlyphOrientationHorizontal, FGlyphOrientationHorizontal,
                      ipGlyphOrientationHorizontal)
OV_INHERITED_PROPERTY(TSVGGlyphOrientationVertical, GlyphOrientationVertical, FGlyphOrientationVertical,
                      ipGlyphOrientationVertical)
OV_INHERITED_PROPERTY(TSVGWritingMode, WritingMode, FWritingMode, ipWritingMode)
OV_INHERITED_PROPERTY(TSVGTextAlign, TextAlign, FTextAlign, ipTextAnchor)
OV_INHERITED_PROPERTY(TSVGVectorEffect, VectorEffect, FVectorEffect, ipVectorEffect)
OV_INHERITED_PROPERTY(TSVGFillRule, FillRule, FFillRule, ipFillRule)
OV_INHERITED_PROPERTY(TSVGFillRule, ClipRule, FClipRule, ipClipRule)
OV_INHERITED_PROPERTY(bool, Overflow, FOverflow, ipOverflow)
#undef OV_INHERITED_PROPERTY

#define OV_INHERITED_STRING(Name, Field, Prop)                                              \
  std::string TSVGGraphicElement::Get##Name() const {                                       \
    if (FInherits->Contains(Prop))                                                          \
      if (const TSVGGraphicElement* p = GetGraphicParent()) return p->Get##Name();          \
    return Field;                                                                           \
  }                                                                                         \
  void TSVGGraphicElement::Set##Name(const std::string& Value) {                            \
    SetInheritable(Field, Value, Get##Name(), Prop);                                        \
  }

OV_INHERITED_STRING(MarkerStartURI, FMarkerStartURI, ipMarkerStart)
OV_INHERITED_STRING(MarkerMidURI, FMarkerMidURI, ipMarkerMid)
OV_INHERITED_STRING(MarkerEndURI, FMarkerEndURI, ipMarkerEnd)
#undef OV_INHERITED_STRING

float TSVGGraphicElement::GetOpacity() const {
  // This is the value of the property alone. The product with the ancestors' opacities is formed
  // in GetAbsoluteOpacity.
  if (FInherits->Contains(ipOpacity))
    if (const TSVGGraphicElement* p = GetGraphicParent()) return p->GetOpacity();
  return FOpacity;
}

// The value is clamped before it is compared, so setting 1.5 on an element that is already at 1
// counts as no change.
void TSVGGraphicElement::SetOpacity(float Value) {
  SetInheritable(FOpacity, std::clamp(Value, 0.0f, 1.0f), GetOpacity(), ipOpacity);
}

// No value means that neither a rule nor the element names a filter, which is different from a
// filter given as empty text. FSheetFilter is filled by ApplyStyles and outranks the bag; when the
// style attribute wins over the rules the cascade empties it, and the bag answers again.
// GetMaskText works the same way.
std::optional<std::string> TSVGGraphicElement::GetFilterText() const {
  if (FSheetFilter) return FSheetFilter;
  if (!FStyle->HasValue("filter")) return std::nullopt;
  return FStyle->GetValue("filter");
}

std::optional<std::string> TSVGGraphicElement::GetMaskText() const {
  if (FSheetMask) return FSheetMask;
  if (!FStyle->HasValue("mask")) return std::nullopt;
  return FStyle->GetValue("mask");
}

std::string TSVGGraphicElement::GetClipURI() const {
  if (FInherits->Contains(ipClipPath))
    if (const TSVGGraphicElement* p = GetGraphicParent()) return p->GetClipURI();
  return FClipURI;
}

// The clip is marked for a new look-up even when SetInheritable finds the id unchanged, so the
// next GetClipPath searches for the element again and copies its path anew.
void TSVGGraphicElement::SetClipURI(const std::string& Value) {
  const std::string before = FClipURI;
  SetInheritable(FClipURI, Value, GetClipURI(), ipClipPath);
  FClippingChanged = true;
}

TRectF TSVGGraphicElement::GetClipRect() const {
  if (FInherits->Contains(ipClip))
    if (const TSVGGraphicElement* p = GetGraphicParent()) return p->GetClipRect();
  return FClipRect;
}

// FVisible holds the outcome of visibility and display together, so the parent is asked only when
// both are inherited. Display is not inherited by default, and with the default flags the own
// field therefore answers.
bool TSVGGraphicElement::GetVisible() const {
  if (FInherits->Contains(ipVisibility) && FInherits->Contains(ipDisplay))
    if (const TSVGGraphicElement* p = GetGraphicParent()) return p->GetVisible();
  return FVisible;
}

// Either flag counts as inherited here and both are cleared together. The comparison with
// GetVisible catches the case in which the field already has the value but the parent's is the one
// being shown.
void TSVGGraphicElement::SetVisible(bool Value) {
  const bool inherited = FInherits->Contains(ipVisibility) || FInherits->Contains(ipDisplay);
  if (Value == FVisible && !(inherited && Value != GetVisible())) return;
  FVisible = Value;
  if (inherited) {
    TChangeEventSilencer quiet(FInherits->OnChange);
    FInherits->SetProperty(ipVisibility, false);
    FInherits->SetProperty(ipDisplay, false);
  }
  Changed(this);
}

// The set's event is not silenced here, unlike in the setters: it is what carries the change to
// PropertyChanged, which marks brush, pen and font for a new resolution.
void TSVGGraphicElement::SetInherited(TSVGStyleProperty P, bool Value) {
  if (FInherits->Contains(P) == Value) return;
  FInherits->SetProperty(P, Value);
}

// While the parent's styles are used, this is the ancestor's own set and not a copy. A change made
// through the pointer is a change of that ancestor, seen by the other elements that share the set.
TSVGStylePropertiesSet* TSVGGraphicElement::GetPreferredStyles() const {
  if (FParentPreferredStyles)
    if (const TSVGGraphicElement* p = GetGraphicParent()) return p->GetPreferredStyles();
  return FPreferredStyles.get();
}

// Giving an element its own styles ends the sharing first. With the flag still set,
// GetPreferredStyles would keep answering the parent's set and the new one would have no effect.
void TSVGGraphicElement::SetPreferredStyles(const TSVGStylePropertiesSet* Value) {
  FParentPreferredStyles = false;
  FPreferredStyles->Assign(Value);
}

void TSVGGraphicElement::SetParentPreferredStyles(bool Value) {
  if (Value == FParentPreferredStyles) return;
  FParentPreferredStyles = Value;
  Changed(this);
}

// ---------------------------------------------------------------------------------------------
// Transform and geometry

void TSVGGraphicElement::SetMatrix(const TMatrix& Value) {
  FMatrix = Value;
  Changed(this);
}

// Streamed as written: the cascade folds the origin in again after reading.
std::string TSVGGraphicElement::GetTransformMatrix() const { return FormatTransform(WrittenTransform(FMatrix)); }

void TSVGGraphicElement::SetTransformMatrix(const std::string& Value) { SetMatrix(ParseTransform(Value)); }

float TSVGGraphicElement::GetX() const { return FX->GetValue(); }
float TSVGGraphicElement::GetY() const { return FY->GetValue(); }
float TSVGGraphicElement::GetWidth() const { return FWidth->GetValue(); }
float TSVGGraphicElement::GetHeight() const { return FHeight->GetValue(); }
void TSVGGraphicElement::SetX(float Value) { FX->SetPixels(Value); }
void TSVGGraphicElement::SetY(float Value) { FY->SetPixels(Value); }
// A negative size is stored as 0, so -5 gives 0, while x and y accept either sign.
void TSVGGraphicElement::SetWidth(float Value) { FWidth->SetPixels(std::max(Value, 0.0f)); }
void TSVGGraphicElement::SetHeight(float Value) { FHeight->SetPixels(std::max(Value, 0.0f)); }

// The own transform stands to the left of the caller's, so it acts first. BakeTransformation
// composes in the same order, and mixing the two orders would misplace anything that is both
// scaled and moved.
TRectF TSVGGraphicElement::GetBoundsRect(const TMatrix& aMatrix) {
  return TSVGElement::GetBoundsRect(FMatrix * aMatrix);
}

// ---------------------------------------------------------------------------------------------
// Caches and change propagation

void TSVGGraphicElement::MarkAllCachesStale() {
  // This sets flags and tells nobody. Callers whose change has to be seen outside follow it with
  // Changed.
  FBrushChanged = FPenChanged = FFontChanged = FClippingChanged = FShapeCacheChanged = true;
}

// A plain change makes the shape cache stale but leaves brush, pen, font and clip as they are.
// Those are marked by PropertyChanged or MarkAllCachesStale.
void TSVGGraphicElement::Changed(TObject* Sender) {
  FShapeCacheChanged = true;
  TSVGElement::Changed(Sender);
}

void TSVGGraphicElement::PropertyChanged(TObject* Sender) {
  // An ancestor's inherited set is the usual sender (the cascade tells every descendant), so
  // it is asked first; the record types do not derive from one another.
  // No sender: anything may have changed (a use lending its content a new parent).
  if (!Sender || Sender == FInherits.get() || dynamic_cast<TSVGStylePropertiesSet*>(Sender)) {
    // A set of flags can concern the fill, the stroke and the font alike, so the three records are
    // resolved again without looking at which flag moved.
    FBrushChanged = FPenChanged = FFontChanged = true;
  } else if (dynamic_cast<TSVGBrush*>(Sender)) {
    FBrushChanged = true;
  } else if (dynamic_cast<TSVGPen*>(Sender)) {
    FPenChanged = true;
  } else if (dynamic_cast<TSVGFont*>(Sender)) {
    FFontChanged = true;
  }
  TSVGElement::PropertyChanged(Sender);
}

void TSVGGraphicElement::Reset() {
  MarkAllCachesStale();
  TSVGElement::Reset();
}

void TSVGGraphicElement::EnabledChanged() {
  MarkAllCachesStale();
  Changed(this);
}

// What was resolved so far was inherited from the former parent. The caches are marked after the
// base class has attached the element, so the next read climbs the new chain.
void TSVGGraphicElement::SetParent(TSVGElement* Value) {
  TSVGElement::SetParent(Value);
  MarkAllCachesStale();
}

bool TSVGGraphicElement::CanRender() {
  // Without SVG's rules the combined flag decides for containers and shapes alike. The separate
  // display and visibility fields below are consulted just under the rules.
  if (!GetOptions().Contains(soSVGRules)) return GetVisible() && TSVGElement::CanRender();
  // SVG's rules: display none takes the element and everything in it away; visibility hidden
  // only keeps the element's own painting back, so a container still draws its children, which
  // may be visible again.
  if (FDisplayNone) return false;
  const TSVGElementType type = GetSVGType();
  // A use counts as a container although it is tested by its type: the content it shows may set
  // visibility to visible again and must still be reached.
  const bool container = dynamic_cast<TSVGCustomGroup*>(this) || type == etUse;
  if (!container && !IsVisibilityVisible()) return false;
  return TSVGElement::CanRender();
}

// FOwnVisibility is 1 for visible, 0 for hidden and -1 when the element says nothing, and the
// nearest ancestor-or-self with a word on it decides. In a hidden group a path with -1 answers
// false and a path with 1 answers true. If nobody says anything the element is visible.
bool TSVGGraphicElement::IsVisibilityVisible() const {
  for (const TSVGGraphicElement* e = this; e; e = e->GetGraphicParent())
    if (e->FOwnVisibility >= 0) return e->FOwnVisibility == 1;
  return true;
}

void TSVGGraphicElement::Clear() {
  // Holds the notifications together while the fields go back to their start values one at a time.
  TUpdateGuard update(this);
  TSVGElement::Clear();
  FStyle->Clear();
  FClipPath.reset();
  for (TSVGLength* l : {FX.get(), FY.get(), FWidth.get(), FHeight.get()}) l->Clear();
  FMatrix = TMatrix::Identity();
  FOpacity = 1;
  FVisible = true;
  FOwnVisibility = -1;
  FDisplayNone = false;
  FColor = 0;
  FBrush->Clear();
  FPen->Clear();
  FFont->Clear();
  FVectorEffect = veNone;
  FTextAlign = staLeading;
  {
    // The flags return to the default set without an event, since the caches are marked at the end
    // of the method in any case.
    TChangeEventSilencer quiet(FInherits->OnChange);
    FInherits->SetValue(DefaultInherits());
  }
  FColorInterpolation = sciSRGB;
  FColorRendering = clrnAuto;
  FTextRendering = txrnAuto;
  FShapeRendering = srnAuto;
  FGlyphOrientationHorizontal = oh0Deg;
  FGlyphOrientationVertical = ovAuto;
  FWritingMode = wmLeftRight_TopBottom;
  FDirection = dirLeftToRight;
  FAlignmentBaseline = abAuto;
  FDominantBaseline = dbAuto;
  // Reads the fields and not the getters, because the getters would create the lengths just to
  // clear them.
  for (TSVGLength* l : std::initializer_list<TSVGLength*>{FBaselineShift.get(), FLetterSpacing.get(), FKerning.get(),
                                                       FWordSpacing.get()})
    if (l) l->Clear();
  FCursor = 0;
  FFillRule = FClipRule = frNonZero;
  FClipURI.clear();
  FClipRect = TRectF();
  FMarkerStartURI.clear();
  FMarkerMidURI.clear();
  FMarkerEndURI.clear();
  FOverflow = true;
  FMixBlendMode = bmNormal;
  FIsolated = false;
  // Here -1 and, for the paint order, 0 mean that nothing was given. GetPixelatedImages and
  // GetPaintOrder then ask the ancestors.
  FImageRendering = -1;
  FPaintOrder = 0;
  FFillContext = FStrokeContext = scpNone;
  MarkAllCachesStale();
}

void TSVGGraphicElement::AssignProperties(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGGraphicElement*>(Source)) {
    TUpdateGuard update(this);
    // Where a property is read through its getter, the copy receives the effective value, with
    // inheritance already followed in the source. The inherit flags are copied as well, so under a
    // graphic parent the copy inherits from that parent, and the copied values show where there is
    // none. The clip reference, the clip rectangle and the matrix are taken from the source's own
    // fields.
    FVisible = src->GetVisible();
    FOwnVisibility = src->FOwnVisibility;
    FDisplayNone = src->FDisplayNone;
    FColor = src->GetColor();
    FCursor = src->GetCursor();
    FTextAlign = src->GetTextAlign();
    FColorInterpolation = src->GetColorInterpolation();
    FColorRendering = src->GetColorRendering();
    FShapeRendering = src->GetShapeRendering();
    FTextRendering = src->GetTextRendering();
    FClipRule = src->GetClipRule();
    FFillRule = src->GetFillRule();
    FOpacity = src->GetOpacity();
    FOverflow = src->GetOverflow();
    FAlignmentBaseline = src->GetAlignmentBaseline();
    FDominantBaseline = src->GetDominantBaseline();
    FDirection = src->GetDirection();
    FGlyphOrientationHorizontal = src->GetGlyphOrientationHorizontal();
    FGlyphOrientationVertical = src->GetGlyphOrientationVertical();
    FWritingMode = src->GetWritingMode();
    FMarkerStartURI = src->GetMarkerStartURI();
    FMarkerMidURI = src->GetMarkerMidURI();
    FMarkerEndURI = src->GetMarkerEndURI();
    FVectorEffect = src->GetVectorEffect();
    FMixBlendMode = src->FMixBlendMode;
    FIsolated = src->FIsolated;
    FImageRendering = src->FImageRendering;
    FPaintOrder = src->FPaintOrder;
    FFillContext = src->FFillContext;
    FStrokeContext = src->FStrokeContext;
    {
      TChangeEventSilencer quiet(FInherits->OnChange);
      FInherits->SetValue(src->FInherits->GetValue());
    }
    FStyle->Assign(src->FStyle.get());
    FMatrix = src->FMatrix;
    FClipURI = src->FClipURI;
    FClipRect = src->FClipRect;
    FX->Assign(src->FX.get());
    FY->Assign(src->FY.get());
    FWidth->Assign(src->FWidth.get());
    FHeight->Assign(src->FHeight.get());
    // The source's fields are tested first so that copying an element does not create spacing
    // lengths in the source and the copy when none were in use. Once a length is known to exist,
    // GetStyleLength cannot answer null for these four.
    for (TSVGStyleProperty p : {ipBaselineShift, ipLetterSpacing, ipKerning, ipWordSpacing}) {
      const bool has = p == ipBaselineShift ? bool(src->FBaselineShift)
                       : p == ipLetterSpacing ? bool(src->FLetterSpacing)
                       : p == ipKerning       ? bool(src->FKerning)
                                              : bool(src->FWordSpacing);
      if (has) GetStyleLength(p)->Assign(src->GetStyleLength(p));
    }
    FParentPreferredStyles = src->FParentPreferredStyles;
    FPreferredStyles->Assign(src->GetPreferredStyles());
    FPen->Assign(src->FPen.get());
    FFont->Assign(src->FFont.get());
    FBrush->Assign(src->FBrush.get());
    // The clip path and the shape are results worked out from other data. They are dropped and not
    // copied, and the caches marked stale below have them made again for this element.
    FClipPath.reset();
    if (FShape) FShape->Clear();
    MarkAllCachesStale();
  }
  // This stands outside the type test, so the base class also gets a source that is no graphic
  // element and decides for itself what to do with it.
  TSVGElement::AssignProperties(Source);
}

// Moves transforms into the geometry. The combined matrix goes to the element's own shape and is
// handed to the graphic children, which add their own before baking. With a translation by 10 on
// the parent and by 5 on the child, the child's shape moves by 15 and both matrices end as
// identity. The product has to be formed before SetMatrix resets FMatrix. Children that are no
// graphic elements are passed over.
void TSVGGraphicElement::BakeTransformation(const TMatrix& aMatrix) {
  TUpdateGuard update(this);
  const TMatrix m = FMatrix * aMatrix;
  TransformShape(m);
  for (TSVGElement* child : *FItems)
    if (auto* g = dynamic_cast<TSVGGraphicElement*>(child)) g->BakeTransformation(m);
  SetMatrix(TMatrix::Identity());
}

// The base has no geometry to change. BakeTransformation resets the matrix regardless, so a class
// that keeps coordinates has to apply the matrix to them here or its transform is lost.
void TSVGGraphicElement::TransformShape(const TMatrix& aMatrix) { (void)aMatrix; }

// ---------------------------------------------------------------------------------------------
// Resolving the records

TSVGBrush* TSVGGraphicElement::GetBrush() {
  // While the document is being read the record is handed out as it stands. Parents, paint servers
  // and bounds may still be incomplete, and resolving now would clear the stale flag on a
  // half-read state.
  if (FElementState.Contains(esReading)) return FBrush.get();
  return GetBrush(TMatrix::Identity(), GetBoundsRect());
}

TSVGPen* TSVGGraphicElement::GetPen() {
  if (FElementState.Contains(esReading)) return FPen.get();
  return GetPen(TMatrix::Identity(), GetBoundsRect());
}

TSVGFont* TSVGGraphicElement::GetFont() {
  // Resolves just when there is a parent to inherit from. Without one the record already holds the
  // element's own font, and the flag stays set so that a parent given later is taken into account.
  if (FFontChanged && !FElementState.Contains(esReading) && GetGraphicParent()) ResolveFont();
  return FFont.get();
}

namespace {

// How far (device pixels) a stroke of Pen drawn through M reaches beyond its path: half its
// width, as far as its miter joins may go. A percentage width (of the viewport) is taken as
// a generous 64 pixels.
float StrokeReach(const TSVGPen& Pen, const TMatrix& M) {
  const float w = Pen.GetThicknessIsPercent()
                      ? 64.0f
                      : Pen.GetThickness() * std::max(1.0f, TSVGGraphicElement::StrokeScale(M));
  // The miter limit is the factor by which a joint may stick out beyond half the width. A
  // thickness of 10 at a stroke scale of 2 with a miter limit of 4 gives 20 / 2 * 4 + 1 = 41
  // pixels, the last one being spare. A scale or limit below 1 counts as 1, and a result that is
  // not finite gives 0 so that no size is computed from it later.
  const float reach = w / 2 * std::max(1.0f, Pen.GetMiterLimit()) + 1;
  return std::isfinite(reach) ? reach : 0.0f;
}

// The fallback of a paint text "url(#a) fallback" (SVG 1.1, 11.2): what follows the reference.
std::string PaintFallback(std::string_view Text) {
  // For "url(#a) red" the answer is "red". A plain colour and a reference without its closing
  // parenthesis both give an empty text, which ApplyPaintFallback reads as no paint.
  const std::string t = Trim(Text);
  if (!StartsText("url(", t)) return std::string();
  const size_t close = t.find(')');
  return close == std::string::npos ? std::string() : Trim(std::string_view(t).substr(close + 1));
}

// The reference part of a paint text: "url(#a)" of "url(#a) red".
std::string PaintReference(std::string_view Text) {
  // Text that is no reference comes back trimmed but whole, and so does one whose parenthesis is
  // not closed, so the result can go straight to the reference parser.
  const std::string t = Trim(Text);
  const size_t close = StartsText("url(", t) ? t.find(')') : std::string::npos;
  return close == std::string::npos ? t : t.substr(0, close + 1);
}

bool IsPaintServer(TSVGElement* Element) {
  return dynamic_cast<TSVGCustomGradient*>(Element) || dynamic_cast<TSVGPattern*>(Element);
}

}  // namespace

// Whether a paint server paints nothing for an element with bounds Box, so that the paint's
// fallback is used (with SVG's rules): one in bounding-box units for a box without width or
// height (SVG 1.1, 7.11), a pattern whose tile has no area (13.3: it disables the paint, and
// the common renderers then take the fallback, as the W3C suite asks), and a pattern named by
// its own content (a circular reference is in error, and renderers take the fallback too).
static bool IgnoredForEmptyBox(TSVGElement* Server, TSVGGraphicElement* Referrer, const TRectF& Box) {
  // The four numbers receive the tile, but here only the yes or no of GetTile matters. The pattern
  // test comes before the test of the box because a tile without area, or a pattern that is just
  // being drawn, rules the pattern out for a box of normal size too.
  float x, y, w, h;
  if (auto* p = dynamic_cast<TSVGPattern*>(Server); p && (p->IsDrawingTile() || !p->GetTile(Referrer, Box, x, y, w, h)))
    return true;
  // From here on the box lacks a side, as that of a horizontal line, whose height is 0. A gradient
  // in bounding-box units cannot be placed on it and is ignored, while one in user space still
  // paints the line.
  if (Box.Width() != 0 && Box.Height() != 0) return false;
  if (auto* g = dynamic_cast<TSVGCustomGradient*>(Server)) return g->EffectiveUnits() == csuObjectBoundingBox;
  if (auto* p = dynamic_cast<TSVGPattern*>(Server)) return p->EffectiveUnits() == csuObjectBoundingBox;
  return false;
}

// A reference that finds no paint server paints its fallback, or nothing (SVG 1.1, 11.2: the
// reference is then in error, which renderers answer by not painting).
void TSVGGraphicElement::ApplyPaintFallback(TBrush& Paint, const std::string& Fallback) {
  // Starts from painting nothing and leaves that state just when the fallback is a colour that can
  // be read. An empty text, "none" and a colour that raises an error all end with bkNone, in which
  // case the colour in the record is left untouched.
  bool none = true, inherited = false;
  TAlphaColor color = 0;
  if (!Fallback.empty() && !SameText(Fallback, "none")) {
    none = false;
    try {
      color = ParseColor(Fallback, 0, none, GetEffectiveCurrentColor(), inherited);
    } catch (const std::exception&) {
      none = true;
    }
  }
  Paint.SetKind(none ? bkNone : bkSolid);
  if (!none) Paint.SetColor(color);
}

// Declared is the document an inherited paint was written in, and null for the element's own
// paint; GetBrush and GetPen pass it that way. The sheet documents are compared besides the
// documents themselves, so two documents that share one still search in FOwner.
TSVGElement* TSVGGraphicElement::FindServer(const std::string& Id, TSVGDocument* Declared) const {
  if (!FOwner) return nullptr;
  // By SVG's rules a reference inherited from another document (through a use showing that
  // document's content) names an element of the document it was written in.
  if (Declared && Declared != FOwner && GetOptions().Contains(soSVGRules) &&
      Declared->SheetDocument() != FOwner->SheetDocument())
    return Declared->FindElement(Id);
  return FOwner->FindElement(Id);
}

TAlphaColor TSVGGraphicElement::GetEffectiveCurrentColor() const {
  if (!GetOptions().Contains(soSVGRules)) return GetColor();
  // No element up the tree names a color: the initial value, black.
  const TSVGGraphicElement* e = this;
  // Climbs as long as the colour is inherited and answers the first element that sets one.
  // GetColor will not do here: at a top element that still inherits it answers FColor, which is 0
  // after Clear, where SVG's rules want opaque black.
  while (e->FInherits->Contains(ipColor)) {
    const TSVGGraphicElement* p = e->GetGraphicParent();
    if (!p) return 0xFF000000;
    e = p;
  }
  return e->FColor;
}

TSVGBrush* TSVGGraphicElement::GetBrush(const TMatrix& aMatrix, const TRectF& aRect) {
  // The matrix and the rectangle count only when the brush is stale or comes from a context.
  // Otherwise the record resolved for an earlier matrix is returned, so a caller that needs the
  // paint placed anew has to mark the brush stale first. A context paint is worked out at each
  // call, because the context can change without this element being told.
  if (!FBrushChanged && !FBrushFromContext) return FBrush.get();
  TChangeEventSilencer quiet(FBrush->OnChanged);
  FBrushFromContext = false;
  // The context applies just to a fill the element states itself. If the fill is inherited, the
  // parent resolves the context and the branch below takes over its result, along with the mark
  // that it came from one.
  if (FFillContext != scpNone && !FInherits->Contains(ipFill)) {
    FBrushFromContext = true;
    ApplyContextPaint(*FBrush, FFillContext, aMatrix, aRect);
    FBrushChanged = false;
    return FBrush.get();
  }
  std::string id = FBrush->GetURI();
  if (TSVGGraphicElement* parent = GetGraphicParent()) {
    // Colour, kind and reference come from the parent, but a gradient or pattern is not copied:
    // the id is resolved again below, with the rectangle this caller passed. The fallback and the
    // document of the reference travel along. That document is the one the parent itself inherited
    // or, failing that, the parent's owner, so it survives several levels of inheritance.
    if (FInherits->Contains(ipFill)) {
      TSVGBrush* pb = parent->GetBrush(aMatrix, aRect);
      FBrushFromContext = parent->FBrushFromContext;
      FBrush->SetColor(pb->GetColor());
      FBrush->SetKind(pb->GetKind());
      FBrush->SetURI(pb->GetURI());
      FFillFallback = parent->FFillFallback;
      FFillIsURL = parent->FFillIsURL;
      FFillServerDocument = parent->FFillServerDocument ? parent->FFillServerDocument : parent->FOwner;
      id = pb->GetURI();
    }
    // Fill opacity has its own flag and can be inherited while the fill is not, so it is handled
    // apart from the branch above.
    if (FInherits->Contains(ipFillOpacity)) FBrush->SetOpacity(parent->GetBrush(aMatrix, aRect)->GetOpacity());
  }
  // currentColor is looked up again at each resolution, since the colour of an ancestor may have
  // changed after the cascade stored a value. An inherited fill is excluded: it keeps the colour
  // the parent computed, even if this element has another color.
  if (FFillIsCurrentColor && !FInherits->Contains(ipFill) && FBrush->GetKind() == bkSolid)
    FBrush->SetColor(GetEffectiveCurrentColor());
  if (!id.empty()) {
    // Remembers the matrix the server is placed with. ApplyContextPaint reads it from the context
    // element to ask the same server again under the same conditions.
    FBrushServerMatrix = aMatrix;
    FBrushCropped = false;
    TSVGElement* server = FindServer(id, FInherits->Contains(ipFill) ? FFillServerDocument : nullptr);
    if (FFillIsURL && !IsPaintServer(server) && GetOptions().Contains(soSVGRules))
      ApplyPaintFallback(*FBrush, FFillFallback);
    // The server exists but cannot paint this box. After the fallback is stored the pointer is
    // cleared, or the gradient or pattern branch below would overwrite it.
    if (FFillIsURL && IsPaintServer(server) && GetOptions().Contains(soSVGRules) && IgnoredForEmptyBox(server, this, aRect)) {
      ApplyPaintFallback(*FBrush, FFillFallback);
      server = nullptr;
    }
    if (server) {
      if (auto* gradient = dynamic_cast<TSVGCustomGradient*>(server)) {
        // When the server yields no gradient the brush keeps the colour and kind set above. The id
        // is stored again after the kind, because the next resolution reads the reference from the
        // record.
        if (std::unique_ptr<TGradient> g = gradient->GetGradient(aMatrix, aRect)) {
          FBrush->SetGradient(*g);
          FBrush->SetKind(bkGradient);
          FBrush->SetURI(id);
        }
      } else if (auto* pattern = dynamic_cast<TSVGPattern*>(server)) {
        const TRectF anchor = TransformRect(GetTileAnchor(aRect), aMatrix);
        FBrushServerVisible = FPaintVisible;
        // An empty visible area means that nothing is known about what the canvas shows, and the
        // pattern is then asked without that limit. The area used is kept in FBrushServerVisible
        // next to the crop result that GetPattern reports.
        const TRectF* visible = FPaintVisible.IsEmpty() ? nullptr : &FPaintVisible;
        if (std::unique_ptr<TBitmap> tile = pattern->GetPattern(this, aMatrix, aRect, &anchor, 0, visible, &FBrushCropped)) {
          FBrush->GetBitmap().SetBitmap(std::move(*tile));
          FBrush->SetKind(bkBitmap);
          FBrush->SetURI(id);
        }
      }
    }
  }
  FBrushChanged = false;
  return FBrush.get();
}

TSVGPen* TSVGGraphicElement::GetPen(const TMatrix& aMatrix, const TRectF& aRect) {
  // The same rule as for the brush: a pen that is not stale is returned whatever matrix and
  // rectangle are passed, and one that came from a context is resolved anew.
  if (!FPenChanged && !FPenFromContext) return FPen.get();
  TChangeEventSilencer quiet(FPen->OnChanged);
  FPenFromContext = false;
  if (TSVGGraphicElement* parent = GetGraphicParent()) {
    TSVGPen* pp = nullptr;
    // Fetches the parent's pen once, and not at all if no stroke property is inherited. The call
    // without arguments resolves it for the parent's own bounds, which is enough because only
    // plain values are copied from it; a gradient or pattern is placed for this element further
    // down.
    auto parentPen = [&] {
      if (!pp) pp = parent->GetPen();
      return pp;
    };
    if (FInherits->Contains(ipStroke)) {
      FPenFromContext = parent->FPenFromContext;
      FPen->SetColor(parentPen()->GetColor());
      FPen->SetKind(parentPen()->GetKind());
      FPen->SetURI(parentPen()->GetURI());
      FStrokeFallback = parent->FStrokeFallback;
      FStrokeIsURL = parent->FStrokeIsURL;
      FStrokeServerDocument = parent->FStrokeServerDocument ? parent->FStrokeServerDocument : parent->FOwner;
    }
    if (FInherits->Contains(ipStrokeWidth)) {
      FPen->SetThickness(parentPen()->GetThickness());
      FPen->SetThicknessIsPercent(parentPen()->GetThicknessIsPercent());
      FPen->SetThicknessPreferredUnit(parentPen()->GetThicknessPreferredUnit());
    }
    if (FInherits->Contains(ipStrokeOpacity)) FPen->SetOpacity(parentPen()->GetOpacity());
    if (FInherits->Contains(ipStrokeLinecap)) FPen->SetCap(parentPen()->GetCap());
    if (FInherits->Contains(ipStrokeMiterLimit)) FPen->SetMiterLimit(parentPen()->GetMiterLimit());
    if (FInherits->Contains(ipStrokeLineJoin)) FPen->SetJoin(parentPen()->GetJoin());
    if (FInherits->Contains(ipStrokeDashOffset)) FPen->SetSVGDashOffset(parentPen()->GetSVGDashOffset());
    // A dash array is taken over just when the parent has one. For a solid parent the record is
    // left as it is, as there is no array to copy.
    if (FInherits->Contains(ipStrokeDasharray) && parentPen()->GetDash() != sdSolid)
      FPen->SetCustomDash(parentPen()->GetDashArray(), parentPen()->GetDashOffset());
  }
  if (FStrokeIsCurrentColor && !FInherits->Contains(ipStroke) && FPen->GetKind() == bkSolid)
    FPen->SetColor(GetEffectiveCurrentColor());
  if (FStrokeContext != scpNone && !FInherits->Contains(ipStroke)) {
    // Width, caps and dashes stay the element's own; the paint is the context's.
    FPenFromContext = true;
    ApplyContextPaint(*FPen, FStrokeContext, aMatrix, aRect);
    FPenChanged = false;
    return FPen.get();
  }
  const std::string id = FPen->GetURI();
  if (!id.empty()) {
    FPenServerMatrix = aMatrix;
    FPenCropped = false;
    TSVGElement* server = FindServer(id, FInherits->Contains(ipStroke) ? FStrokeServerDocument : nullptr);
    // The two cases that end in the fallback are a reference that leads to no paint server and a
    // server that cannot paint this box. In the second the pointer is cleared so that the branches
    // below leave the fallback alone.
    if (FStrokeIsURL && !IsPaintServer(server) && GetOptions().Contains(soSVGRules))
      ApplyPaintFallback(*FPen, FStrokeFallback);
    if (FStrokeIsURL && IsPaintServer(server) && GetOptions().Contains(soSVGRules) && IgnoredForEmptyBox(server, this, aRect)) {
      ApplyPaintFallback(*FPen, FStrokeFallback);
      server = nullptr;
    }
    if (server) {
      if (auto* gradient = dynamic_cast<TSVGCustomGradient*>(server)) {
        if (std::unique_ptr<TGradient> g = gradient->GetGradient(aMatrix, aRect)) {
          FPen->SetGradient(*g);
          FPen->SetKind(bkGradient);
          FPen->SetURI(id);
        }
      } else if (auto* pattern = dynamic_cast<TSVGPattern*>(server)) {
        const TRectF anchor = TransformRect(GetTileAnchor(aRect), aMatrix);
        // Depends on the thickness and miter limit, so it has to come after the inherited values
        // were stored above. The pattern needs it because a stroke paints beyond the rectangle of
        // the shape: unlike the fill, which passes 0, the tile must also serve that margin.
        const float reach = StrokeReach(*FPen, aMatrix);
        FPenServerVisible = FPaintVisible;
        const TRectF* visible = FPaintVisible.IsEmpty() ? nullptr : &FPaintVisible;
        if (std::unique_ptr<TBitmap> tile = pattern->GetPattern(this, aMatrix, aRect, &anchor, reach, visible, &FPenCropped)) {
          FPen->GetBitmap().SetBitmap(std::move(*tile));
          FPen->SetKind(bkBitmap);
          FPen->SetURI(id);
        }
      }
    }
  }
  FPenChanged = false;
  return FPen.get();
}

// Needs a graphic parent, which GetFont checks before it calls. The parent's GetFont resolves the
// parent first, so one read at the bottom of the tree brings the stale fonts above it up to date.
void TSVGGraphicElement::ResolveFont() {
  TChangeEventSilencer quiet(FFont->OnChanged);
  TSVGFont* pf = GetGraphicParent()->GetFont();
  if (FInherits->Contains(ipFontFamily)) {
    FFont->GetFamilies()->Assign(*pf->GetFamilies());
    // The qualified call picks TFont's own setter over one in TSVGFont. The family list was
    // assigned just before and is meant to stay as copied.
    FFont->TFont::SetFamily(pf->GetFamily());
  }
  if (FInherits->Contains(ipFontSize)) FFont->SetSize(pf->GetSize());
  if (FInherits->Contains(ipFontWeight)) FFont->SetWeight(pf->GetWeight());
  // One style value carries the bits of two properties: italic belongs to font-style, underline
  // and strike-out to text-decoration. They are gathered in a local copy and stored once. If just
  // font-style is inherited from an italic and underlined parent, the result turns italic and
  // keeps its own underline setting.
  TFontStyles style = FFont->GetStyle();
  if (FInherits->Contains(ipFontStyle)) style.Set(fsItalic, pf->GetStyle().Contains(fsItalic));
  if (FInherits->Contains(ipTextDecoration)) {
    style.Set(fsUnderline, pf->GetStyle().Contains(fsUnderline));
    style.Set(fsStrikeOut, pf->GetStyle().Contains(fsStrikeOut));
    FFont->SetExtendStyles(pf->GetExtendStyles());
  }
  FFont->SetStyle(style);
  if (FInherits->Contains(ipFontVariant)) FFont->SetFontVariant(pf->GetFontVariant());
  FFontChanged = false;
}

float TSVGGraphicElement::GetAbsoluteOpacity() {
  // The result is the product along the tree: 0.5 inside a group of 0.5 gives 0.25. An element
  // whose own opacity is applied when its finished drawing is composited counts as 1 here, since
  // it would otherwise be applied twice.
  float opacity = FOpacityComposited ? 1.0f : GetOpacity();
  TSVGGraphicElement* parent = GetGraphicParent();
  // A marker's content is part of the shape it is drawn on: that shape's opacity covers it.
  if (GetSVGType() == etMarker)
    if (TSVGGraphicElement* referrer = static_cast<TSVGMarker*>(this)->GetReferrer()) parent = referrer;
  if (parent) opacity = float(opacity * parent->GetAbsoluteOpacity());
  return opacity;
}

// Null when no clip is named, when the element has no owner, or when the id belongs to something
// other than a clip path. GetClipPath treats these cases alike, as no clip.
TSVGClipPath* TSVGGraphicElement::GetClipURIElement() {
  const std::string id = GetClipURI();
  if (id.empty() || !FOwner) return nullptr;
  return dynamic_cast<TSVGClipPath*>(FOwner->FindElement(id));
}

TOvPathData* TSVGGraphicElement::GetClipPath(TCanvas* Canvas) {
  // The canvas is used just when the path is built. The source belongs to the parent or to the
  // clip element, so it is copied; the cached path then stays valid when they rebuild theirs. An
  // inherited clip takes the parent's path before the element's own reference is looked at, and a
  // null result means that nothing is clipped.
  if (FClippingChanged) {
    TOvPathData* source = nullptr;
    TSVGGraphicElement* parent = GetGraphicParent();
    if (FInherits->Contains(ipClipPath) && parent)
      source = parent->GetClipPath(Canvas);
    else if (TSVGClipPath* clip = GetClipURIElement())
      source = clip->GetClipPath(Canvas);
    if (source)
      FClipPath = std::make_unique<TOvPathData>(*source);
    else
      FClipPath.reset();
    FClippingChanged = false;
  }
  return FClipPath.get();
}

// ---------------------------------------------------------------------------------------------
// The cascade

void TSVGGraphicElement::ApplyStyles() {
  {
    TUpdateGuard update(this);
    // The cascade may run again: start from the transform as written.
    TMatrix& target = OriginTransform();
    // Takes out the origin an earlier run folded in: one folded in for (10, 20) is removed with
    // (-10, -20). Without this step a second cascade would apply it twice. The stored origin is
    // cleared right after, so that an origin which is no longer declared leaves nothing behind.
    target = TransformAbout(target, TPointF(-FTransformOrigin.X, -FTransformOrigin.Y));
    FTransformOrigin = TPointF();
    FOwnTransformOrigin = false;
    std::string origin;
    bool ownOrigin = false;
    TSVGDocument* doc = ChildOwner() ? ChildOwner()->SheetDocument() : nullptr;
    // Values remembered from rules are dropped at the start, because a rule that matched last time
    // may not match now. Without a value here the getters read the element's bag.
    FSheetFilter.reset();
    FSheetMask.reset();
    // filter and mask are read where the element is drawn, not by ApplyStyle: a rule that
    // names one is remembered here, in the cascade's order, and a later own declaration (the
    // style attribute's, which the own bag holds) hands the property back to the bag.
    auto sheetComposite = [&](const TSVGStyle& Bag, bool Own) {
      for (auto [name, slot] : {std::pair{"filter", &FSheetFilter}, std::pair{"mask", &FSheetMask}})
        if (Bag.HasValue(name)) {
          if (Own)
            slot->reset();
          else
            *slot = Bag.GetValue(name);
        }
    };
    if (!doc || doc->GetStyles().Empty()) {
      ApplyStyle(*FStyle);
      ApplyTransformStyle(*FStyle, origin, ownOrigin);
    } else {
      // The author style sheet's rules beat the element's presentation attributes, and only its
      // `style` attribute beats the rules (CSS 2, 6.4.4; SVG 1.1, 6.4). The own bag holds both
      // the attributes and the style declarations: it goes first, and the declarations are
      // applied once more after the rules.
      TPriorityList bags;
      const bool cssRules = GetOptions().Contains(soSVGRules);
      for (const auto& item : doc->GetStyles()) {
        TSVGStyle* rule = item.Value;
        if (!rule->GetEnabled()) continue;
        // A negative answer means that the rule does not match. Under SVG's rules the whole
        // selector is matched as CSS, otherwise by its prepared tokens; the number serves as the
        // priority in the list either way.
        const int p = cssRules ? CSSMatches(rule->GetName()) : Matches(rule->GetSelectorTokens());
        if (p >= 0) bags.Add(rule, p);
      }
      ApplyStyle(*FStyle);
      ApplyTransformStyle(*FStyle, origin, ownOrigin);
      // The bags are applied from front to back, so where two rules name the same property the one
      // further back in the list decides. Transform, filter and mask have to follow the same
      // order, which is why they are handled in this loop and not after it.
      for (int i = 0; i < bags.GetCount(); ++i) {
        const TSVGStyle& bag = *static_cast<TSVGStyle*>(bags.GetItem(i));
        ApplyStyle(bag);
        ApplyTransformStyle(bag, origin, ownOrigin);
        sheetComposite(bag, false);
      }
      // The repeat is needed just when a rule was applied. Otherwise the own bag, in which the
      // declarations have already replaced the attributes, was the last word.
      if (bags.GetCount() > 0 && FStyle->HasValue("style")) {
        TSVGStyle declared;
        declared.SetStyle(FStyle->GetValue("style"));
        // The text itself too, for the order of its declarations.
        declared.GetStyleValues().AddOrSetValue("style", FStyle->GetValue("style"));
        ApplyStyle(declared);
        sheetComposite(declared, true);
        // Done by hand and not through ApplyTransformStyle, which recognises the element's own
        // origin by the address of the own bag. This temporary bag would be taken for a rule and
        // the origin marked as not the element's.
        if (declared.HasValue("transform")) ParseCSSTransform(declared.GetValue("transform"), OriginTransform());
        if (declared.HasValue("transform-origin")) {
          origin = declared.GetValue("transform-origin");
          ownOrigin = true;
        }
      }
      // An !important declaration outweighs every plain one, the `style` attribute's too; among
      // themselves they keep the order above (CSS 2, 6.4.1 and 6.4.2).
      if (cssRules)
        for (int i = 0; i < bags.GetCount(); ++i) {
          const TSVGStyle& rule = *static_cast<TSVGStyle*>(bags.GetItem(i));
          const auto found = doc->FImportant.find(rule.GetName());
          if (found == doc->FImportant.end() || found->second.empty()) continue;
          // Builds a small bag from the properties that were marked important in this rule. For
          // "fill: red !important; stroke: blue" it holds the fill alone, so applying it does not
          // bring back the plain stroke over a later rule.
          TSVGStyle important;
          for (const std::string& name : found->second)
            if (rule.HasValue(name)) important.AddStyle(name + ":" + rule.GetValue(name));
          ApplyStyle(important);
          ApplyTransformStyle(important, origin, ownOrigin);
          sheetComposite(important, false);
        }
    }
    // The `style` attribute's own !important declarations come last of all.
    if (GetOptions().Contains(soSVGRules) && FStyle->HasValue("style")) {
      const std::string text = FStyle->GetValue("style");
      // A cheap test that spares most style attributes a second parse, since an important
      // declaration cannot be written without the exclamation mark.
      if (text.find('!') != std::string::npos) {
        TSVGStyle important;
        for (const auto& [name, value] : TSVGDocument::ImportantDeclarations(text)) important.AddStyle(name + ":" + value);
        ApplyStyle(important);
        // The bag may hold a later plain declaration of the same property: the important one wins.
        sheetComposite(important, false);
        if (important.HasValue("transform")) ParseCSSTransform(important.GetValue("transform"), OriginTransform());
        if (important.HasValue("transform-origin")) {
          origin = important.GetValue("transform-origin");
          ownOrigin = true;
        }
      }
    }
    if (!origin.empty()) {
      // Percentages and keywords are of the viewport's view box (CSS transform-box view-box).
      float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
      // Without a view box the reference size is 0. In one of 200 by 100 an origin of "50% 50%"
      // stands for the point (100, 50).
      bool doX = true, doY = true;
      HorizontalRange(nullptr, x0, x1, doX);
      VerticalRange(nullptr, y0, y1, doY);
      TPointF o;
      // The origin is folded in at the very end, when the last transform is known, since a later
      // bag replaces the matrix. The point is kept in FTransformOrigin so that the next run can
      // take it out again. An origin that cannot be read leaves the transform as written.
      if (ParseTransformOrigin(origin, doX ? x1 - x0 : 0, doY ? y1 - y0 : 0, GetUnitFactors(), o)) {
        FTransformOrigin = o;
        FOwnTransformOrigin = ownOrigin;
        target = TransformAbout(target, o);
      }
    }
  }
  TSVGElement::ApplyStyles();
}

void TSVGGraphicElement::ApplyTransformStyle(const TSVGStyle& aStyle, std::string& Origin, bool& OwnOrigin) {
  // Origin is simply overwritten, so the last bag that names one wins, and OwnOrigin tells whether
  // it came from the element itself. The comparison is by address: a copy of the own bag would not
  // be recognised.
  if (aStyle.HasValue("transform-origin")) {
    Origin = aStyle.GetValue("transform-origin");
    OwnOrigin = &aStyle == FStyle.get();
  }
  if (!aStyle.HasValue("transform")) return;
  if (&aStyle != FStyle.get()) {
    ParseCSSTransform(aStyle.GetValue("transform"), OriginTransform());
    return;
  }
  // The own bag: the attribute was read with the SVG grammar; a `style` declaration overrides it.
  if (!aStyle.HasValue("style")) return;
  // The bag does not tell an attribute from a declaration of the same name, so the declarations
  // are parsed again on their own. Only a transform found there is read with the CSS grammar; the
  // attribute has already been read by ReadAttributes.
  TSVGStyle declared;
  declared.SetStyle(aStyle.GetValue("style"));
  if (declared.HasValue("transform")) ParseCSSTransform(declared.GetValue("transform"), OriginTransform());
}

void TSVGGraphicElement::ApplyStyle(const TSVGStyle& aStyle) {
  // A bag that names nothing changes nothing: every step keeps value and inherit flag.
  if (aStyle.IsEmpty()) return;
  TUpdateGuard update(this);
  // The records and the inherited set change many times below; their descendants re-resolve
  // once, at the end.
  TChangeEventSilencer quietBrush(FBrush->OnChanged);
  TChangeEventSilencer quietPen(FPen->OnChanged);
  TChangeEventSilencer quietFont(FFont->OnChanged);
  // Whether the bag names anything the painting step reads (most bags do not).
  bool painting = false;
  {
    TChangeEventSilencer quietInherits(FInherits->OnChange);
    TSVGStylePropertiesSet& inh = *FInherits;
    // One pass over the bag instead of a table look-up per property.
    std::array<const std::string*, kSVGStylePropertyCount> values{};
    // The array holds pointers into the bag, indexed by property, so the bag must not change until
    // this block ends. Names that are no style property are skipped here. They can still set the
    // painting flag, which is found by name and leads to ApplyPaintingStyle later on.
    for (const auto& item : aStyle.GetStyleValues()) {
      const TSVGStyleProperty p = StylePropertyFromName(item.Key);
      if (p != ipNone) values[p] = &item.Value;
      if (!painting)
        for (std::string_view name : {"fill", "stroke", "paint-order", "image-rendering", "mix-blend-mode", "isolation"})
          if (SameText(item.Key, name)) painting = true;
    }
    // The `font` shorthand stands for the font longhands this bag does not name itself.
    TSVGFontShorthand font;
    // In a declaration block the later of shorthand and longhand wins (CSS 2, 6.4.1), and the
    // `style` attribute's declarations beat the presentation attributes the bag also holds.
    const bool shorthand = values[ipFont] && ParseFontShorthand(*values[ipFont], font);
    const bool markerShorthand = values[ipMarker] && !Trim(*values[ipMarker]).empty();
    if ((shorthand || markerShorthand) && aStyle.HasValue("style") && GetOptions().Contains(soSVGRules)) {
      const std::string raw = aStyle.GetValue("style");
      std::vector<std::string> names;
      for (const std::string_view piece : SplitCSSDeclarations(raw))
        if (const size_t colon = piece.find(':'); colon != std::string_view::npos)
          names.push_back(std::string(TrimView(piece.substr(0, colon))));
      // Answers the position of the last declaration of a name, or -1 if the style text has none.
      // The comparison respects case, which works because ReadAttributes has put the names in
      // lower case.
      auto last = [&](std::string_view Name) {
        for (size_t k = names.size(); k-- > 0;)
          if (names[k] == Name) return int(k);
        return -1;
      };
      // In "font-size: 10px; font: 12px Arial" the shorthand stands at 1 and the size at 0, so the
      // size is dropped and 12px applies. In the opposite order the size stands at 1 and is kept.
      // A longhand that came as an attribute has position -1 and loses to the shorthand too.
      if (const int at = last("font"); at >= 0)
        for (TSVGStyleProperty p : {ipFontStyle, ipFontVariant, ipFontWeight, ipFontSize, ipFontFamily})
          if (last(SVGStylePropertyNames[p]) < at) values[p] = nullptr;
      if (const int at = last("marker"); at >= 0)
        for (TSVGStyleProperty p : {ipMarkerStart, ipMarkerMid, ipMarkerEnd})
          if (last(SVGStylePropertyNames[p]) < at) values[p] = nullptr;
    }
    // Fills the gaps with pointers into the local shorthand record, which therefore has to live as
    // long as the array is read. With "bold 12px Arial" and a font-size left over from above, the
    // size comes from the longhand and the weight and family from the shorthand.
    if (shorthand)
      for (auto [p, v] : {std::pair{ipFontStyle, &font.Style}, std::pair{ipFontVariant, &font.Variant},
                          std::pair{ipFontWeight, &font.Weight}, std::pair{ipFontSize, &font.Size},
                          std::pair{ipFontFamily, &font.Family}})
        if (!values[p]) values[p] = v;
    // Being static, the empty text can be returned by reference for a property the bag does not
    // name.
    static const std::string kAbsent;
    auto text = [&](TSVGStyleProperty P) -> const std::string& { return values[P] ? *values[P] : kAbsent; };
    // Runs Parse with the property's inherit flag and stores the flag back. The parsers keep
    // value and flag for an empty text, so a property the bag does not name is skipped: most
    // bags name a few of the forty-odd properties.
    auto with = [&](TSVGStyleProperty P, auto Parse) {
      if (!values[P]) return;
      bool flag = inh.Contains(P);
      Parse(*values[P], flag);
      inh.SetProperty(P, flag);
    };
    // The same for the steps that store more than the parsed value (a paint's kind, a width's
    // unit flags) and so run for an absent value too.
    auto always = [&](TSVGStyleProperty P, auto Parse) {
      bool flag = inh.Contains(P);
      Parse(text(P), flag);
      inh.SetProperty(P, flag);
    };
    // Taken once, before this bag's font-size is applied, so em lengths in the bag go by the size
    // stored so far. ReadAttributes has already put the element's own size there.
    const TSVGUnitFactors factors = GetUnitFactors();

    // 1-3: paint-server references.
    if (values[ipColor] || values[ipFill] || values[ipStroke]) {
      bool local = false;
      const std::string& color = text(ipColor);
      // A reference given as color goes into both brush and pen first, and fill and stroke follow
      // so that they can replace it. An empty text leaves the reference unchanged, so a property
      // that is absent does not undo what color set.
      FBrush->SetURI(ParseInheritableLocalReference(color, FBrush->GetURI(), local));
      FPen->SetURI(ParseInheritableLocalReference(color, FPen->GetURI(), local));
      // With SVG's rules a reference may be followed by its fallback.
      const bool fallbacks = GetOptions().Contains(soSVGRules);
      auto reference = [&](const std::string& t) { return fallbacks ? PaintReference(t) : t; };
      local = false;
      FBrush->SetURI(ParseInheritableLocalReference(reference(text(ipFill)), FBrush->GetURI(), local));
      local = false;
      FPen->SetURI(ParseInheritableLocalReference(reference(text(ipStroke)), FPen->GetURI(), local));
      // The fallback and the two marks change only when the bag names the fill itself. A rule that
      // sets nothing but the stroke must not wipe out the fallback an earlier bag stored.
      if (values[ipFill]) {
        FFillFallback = PaintFallback(text(ipFill));
        FFillIsURL = StartsText("url(", Trim(text(ipFill)));
        FFillIsCurrentColor = fallbacks && Trim(text(ipFill)) == "currentColor";
      }
      if (values[ipStroke]) {
        FStrokeFallback = PaintFallback(text(ipStroke));
        FStrokeIsURL = StartsText("url(", Trim(text(ipStroke)));
        FStrokeIsCurrentColor = fallbacks && Trim(text(ipStroke)) == "currentColor";
      }
    }
    // 4-5: visibility, then display.
    with(ipVisibility, [&](const std::string& t, bool& f) {
      FVisible = ParseVisibility(t, f, FVisible);
      // Kept apart for SVG's rules, where visibility is a property of each painted element.
      if (f) FOwnVisibility = -1;
      else if (t == "visible") FOwnVisibility = 1;
      else if (t == "hidden" || t == "collapse") FOwnVisibility = 0;
    });
    with(ipDisplay, [&](const std::string& t, bool& f) {
      // Both properties end up in the one FVisible. Display comes second and receives what
      // visibility left as its current value.
      FVisible = ParseDisplay(t, f, FVisible);
      if (f) {
        // An inherited display is read from the parent at this moment and stored, not looked up
        // later, so the parent's own cascade has to have run before this one.
        const TSVGGraphicElement* p = GetGraphicParent();
        FDisplayNone = p && p->FDisplayNone;
      } else {
        FDisplayNone = t == "none";
      }
    });
    with(ipAlignmentBaseline,
         [&](const std::string& t, bool& f) { FAlignmentBaseline = ParseAlignmentBaseline(t, f, FAlignmentBaseline); });
    if (const std::string& t = text(ipBaselineShift); !t.empty()) ParseBaselineShift(t, *GetBaselineShift());
    with(ipDominantBaseline,
         [&](const std::string& t, bool& f) { FDominantBaseline = ParseDominantBaseline(t, f, FDominantBaseline); });
    with(ipColorInterpolation, [&](const std::string& t, bool& f) {
      FColorInterpolation = ParseColorInterpolation(t, f, FColorInterpolation);
    });
    with(ipColorRendering,
         [&](const std::string& t, bool& f) { FColorRendering = ParseColorRendering(t, f, FColorRendering); });
    with(ipShapeRendering,
         [&](const std::string& t, bool& f) { FShapeRendering = ParseShapeRendering(t, f, FShapeRendering); });
    with(ipTextRendering,
         [&](const std::string& t, bool& f) { FTextRendering = ParseTextRendering(t, f, FTextRendering); });
    // A colour that does not parse raises (the library's rule); by SVG's rules the declaration
    // is dropped and the value stays as it was (CSS 2, 4.2).
    const bool dropBadColors = GetOptions().Contains(soSVGRules);
    auto parseColor = [&](const std::string& t, TAlphaColor Default, bool& None, TAlphaColor Current, bool& F) {
      // Without SVG's rules an unreadable colour raises out of ApplyStyle, and the steps further
      // down are not reached.
      if (!dropBadColors) return ParseColor(t, Default, None, Current, F);
      if (TAlphaColor system; SystemColorFromName(t, system)) {
        None = false;
        F = false;
        return system;
      }
      // Works on copies, because the parser may have changed them before it raises. The caller's
      // two values are replaced just after success, so a dropped declaration leaves the paint and
      // its inherit flag as they were.
      bool none = None, inherited = F;
      try {
        const TAlphaColor c = ParseColor(t, Default, none, Current, inherited);
        None = none;
        F = inherited;
        return c;
      } catch (const EConversionError&) {
        return Default;
      }
    };
    // 13: color ("currentColor" is the effective colour).
    with(ipColor, [&](const std::string& t, bool& f) {
      bool none = false;
      const TAlphaColor c = parseColor(t, FColor, none, GetColor(), f);
      FColor = none ? 0 : c;
    });
    // 14-15: fill and stroke colours; the references found above stay.
    always(ipFill, [&](const std::string& t, bool& f) {
      // Starting from the present kind keeps a fill of "none" as it is when the bag does not name
      // the fill, since this step runs for an absent value as well.
      bool none = FBrush->GetKind() == bkNone;
      const TAlphaColor c = parseColor(t, FBrush->GetColor(), none, GetEffectiveCurrentColor(), f);
      if (dropBadColors && !f && Trim(t) == "currentColor") none = false;
      // The kind goes back to solid or none even if a gradient or pattern had been resolved into
      // the record. The reference is saved across the setters and put back, and GetBrush places
      // the server again, as the caches are marked stale at the end.
      const std::string uri = FBrush->GetURI();
      FBrush->SetColor(c);
      FBrush->SetKind(none ? bkNone : bkSolid);
      FBrush->SetURI(uri);
    });
    always(ipStroke, [&](const std::string& t, bool& f) {
      bool none = FPen->GetKind() == bkNone;
      const TAlphaColor c = parseColor(t, FPen->GetColor(), none, GetEffectiveCurrentColor(), f);
      // By SVG's rules currentColor paints whatever the stroke was before.
      if (dropBadColors && !f && Trim(t) == "currentColor") none = false;
      const std::string uri = FPen->GetURI();
      FPen->SetColor(c);
      FPen->SetKind(none ? bkNone : bkSolid);
      FPen->SetURI(uri);
    });
    with(ipFillOpacity,
         [&](const std::string& t, bool& f) { FBrush->SetOpacity(ParseOpacity(t, f, FBrush->GetOpacity())); });
    with(ipFillRule, [&](const std::string& t, bool& f) { FFillRule = ParseFillRule(t, f, FFillRule); });
    with(ipStrokeLinecap, [&](const std::string& t, bool& f) { FPen->SetCap(ParseLineCap(t, f, FPen->GetCap())); });
    with(ipStrokeMiterLimit,
         [&](const std::string& t, bool& f) { FPen->SetMiterLimit(ParsePlainNumber(t, f, FPen->GetMiterLimit())); });
    with(ipStrokeLineJoin,
         [&](const std::string& t, bool& f) { FPen->SetJoin(ParseLineJoin(t, f, FPen->GetJoin())); });
    always(ipStrokeWidth, [&](const std::string& t, bool& f) {
      // The unit starts as the one in use, so an absent width can leave it alone. A percentage is
      // stored with its own mark, because its length depends on the viewport and is not known
      // here.
      TSVGUnit unit = FPen->GetThicknessPreferredUnit();
      const float w = ParseStrokeWidth(t, f, unit, 0, 1, factors, FPen->GetThickness());
      FPen->SetThickness(w);
      FPen->SetThicknessPreferredUnit(unit);
      FPen->SetThicknessIsPercent(unit == suPercent);
    });
    // Array and offset go through one parser; the one the bag does not name is passed as empty
    // text.
    if (values[ipStrokeDasharray] || values[ipStrokeDashOffset])
      ParseDashArray(text(ipStrokeDasharray), text(ipStrokeDashOffset), *FPen, factors, inh,
                     GetOptions().Contains(soSVGRules));
    with(ipStrokeOpacity,
         [&](const std::string& t, bool& f) { FPen->SetOpacity(ParseOpacity(t, f, FPen->GetOpacity())); });
    with(ipVectorEffect, [&](const std::string& t, bool& f) { FVectorEffect = ParseVectorEffect(t, f, FVectorEffect); });
    with(ipOpacity,
         [&](const std::string& t, bool& f) { FOpacity = std::clamp(ParseOpacity(t, f, FOpacity), 0.0f, 1.0f); });
    // 26-32: the font.
    with(ipFontFamily, [&](const std::string& t, bool& f) { ParseFontFamilies(t, *FFont->GetFamilies(), f); });
    with(ipFontSize, [&](const std::string& t, bool& f) {
      // A relative size refers to the parent's font, which is resolved for the purpose. At the top
      // of the graphic tree the element's own size stands in.
      TSVGGraphicElement* parent = GetGraphicParent();
      const float parentSize = parent ? parent->GetFont()->GetSize() : FFont->GetSize();
      FFont->SetSize(ParseFontSize(t, f, factors, parentSize, FFont->GetSize()));
    });
    with(ipFontStyle, [&](const std::string& t, bool& f) {
      TFontStyles style = FFont->GetStyle();
      ParseFontStyle(t, style, f);
      FFont->SetStyle(style);
    });
    with(ipFontVariant,
         [&](const std::string& t, bool& f) { FFont->SetFontVariant(ParseFontVariant(t, f, FFont->GetFontVariant())); });
    with(ipFontWeight, [&](const std::string& t, bool& f) { FFont->SetWeight(ParseFontWeight(t, f, FFont->GetWeight())); });
    with(ipTextAnchor, [&](const std::string& t, bool& f) { FTextAlign = ParseTextAnchor(t, f, FTextAlign); });
    with(ipTextDecoration, [&](const std::string& t, bool& f) { ParseTextDecoration(t, *FFont, f); });
    // 33-35: spacing lengths keep their inherit flags themselves.
    // An absent value changes neither the length nor its flag, so no length is made for it.
    if (const std::string& t = text(ipLetterSpacing); !t.empty()) ParseSpacing(t, *GetLetterSpacing());
    if (const std::string& t = text(ipKerning); !t.empty()) ParseKerning(t, *GetKerning());
    if (const std::string& t = text(ipWordSpacing); !t.empty()) ParseSpacing(t, *GetWordSpacing());
    with(ipDirection, [&](const std::string& t, bool& f) { FDirection = ParseDirection(t, f, FDirection); });
    with(ipGlyphOrientationHorizontal, [&](const std::string& t, bool& f) {
      FGlyphOrientationHorizontal = ParseGlyphOrientationHorizontal(t, f, FGlyphOrientationHorizontal);
    });
    with(ipGlyphOrientationVertical, [&](const std::string& t, bool& f) {
      FGlyphOrientationVertical = ParseGlyphOrientationVertical(t, f, FGlyphOrientationVertical);
    });
    with(ipWritingMode, [&](const std::string& t, bool& f) { FWritingMode = ParseWritingMode(t, f, FWritingMode); });
    with(ipCursor, [&](const std::string& t, bool& f) { FCursor = ParseCursor(t, FCursor, f); });
    // "none" from a later declaration (a rule over the attribute) takes the clip away again.
    with(ipClipPath, [&](const std::string& t, bool& f) {
      if (SameText(TrimView(t), "none")) {
        // Clearing the id would not be enough. The clip path is inherited by default here, and
        // with the flag still set GetClipPath would take the parent's path.
        FClipURI.clear();
        f = false;
      } else
        FClipURI = ParseInheritableLocalReference(t, FClipURI, f);
    });
    with(ipClipRule, [&](const std::string& t, bool& f) { FClipRule = ParseFillRule(t, f, FClipRule); });
    with(ipClip, [&](const std::string& t, bool& f) {
      // CSS 2.1 separates the four edges by commas (the library's reader by spaces only).
      std::string text = t;
      if (GetOptions().Contains(soSVGRules)) std::replace(text.begin(), text.end(), ',', ' ');
      FClipRect = ParseClipRect(text, FClipRect, f, factors);
    });
    with(ipOverflow, [&](const std::string& t, bool& f) { FOverflow = ParseOverflow(t, f, FOverflow); });
    // 45: a non-empty marker shorthand sets all three ids. By CSS's rules it stands only for
    // the longhands the bag does not name itself (a later longhand of a block wins; the
    // style sheet reader drops the earlier ones).
    const std::string marker = Trim(text(ipMarker));
    if (!marker.empty() && GetOptions().Contains(soSVGRules)) {
      // The shorthand is parsed once, and its id and flag go to the longhands that are still
      // absent. With "marker: url(#a); marker-end: none" start and mid get the first reference
      // while the end is parsed from its own text. Longhands written before the shorthand were
      // already dropped from the array above.
      bool f = inh.Contains(ipMarker);
      const std::string id = ParseInheritableLocalReference(marker, FMarkerStartURI, f);
      inh.SetProperty(ipMarker, f);
      for (auto [p, field] : {std::pair{ipMarkerStart, &FMarkerStartURI}, std::pair{ipMarkerMid, &FMarkerMidURI},
                              std::pair{ipMarkerEnd, &FMarkerEndURI}})
        if (values[p]) {
          bool g = inh.Contains(p);
          *field = ParseInheritableLocalReference(*values[p], *field, g);
          inh.SetProperty(p, g);
        } else {
          inh.SetProperty(p, f);
          *field = id;
        }
    } else if (!marker.empty()) {
      // Without SVG's rules the shorthand wins over longhands in the same bag, whatever their
      // order, and the three flags follow it.
      bool f = inh.Contains(ipMarker);
      const std::string id = ParseInheritableLocalReference(marker, FMarkerStartURI, f);
      inh.SetProperty(ipMarker, f);
      for (TSVGStyleProperty p : {ipMarkerStart, ipMarkerMid, ipMarkerEnd}) inh.SetProperty(p, f);
      FMarkerStartURI = FMarkerMidURI = FMarkerEndURI = id;
    } else {
      with(ipMarkerStart, [&](const std::string& t, bool& f) {
        FMarkerStartURI = ParseInheritableLocalReference(t, FMarkerStartURI, f);
      });
      with(ipMarkerMid,
           [&](const std::string& t, bool& f) { FMarkerMidURI = ParseInheritableLocalReference(t, FMarkerMidURI, f); });
      with(ipMarkerEnd,
           [&](const std::string& t, bool& f) { FMarkerEndURI = ParseInheritableLocalReference(t, FMarkerEndURI, f); });
    }
  }
  if (painting) ApplyPaintingStyle(aStyle);
  MarkAllCachesStale();
  // Descendants that inherit resolve again on their next read.
  for (TSVGElement* child : *FItems) child->PropertyChanged(FInherits.get());
  Changed(this);
}

namespace {

// An empty text, meaning that the bag does not name the paint, and "inherit" keep the current
// value; whether the parent's paint applies is told by the inherit flag. Any other text answers
// none, so a later "red" ends a context paint set by an earlier bag.
TSVGContextPaint ParseContextPaint(std::string_view Text, TSVGContextPaint Current) {
  const std::string t = Trim(std::string(Text));
  if (t.empty() || t == "inherit") return Current;
  if (t == "context-fill") return scpFill;
  if (t == "context-stroke") return scpStroke;
  return scpNone;
}

// "normal" or up to three of fill, stroke, markers; the ones left out follow in their normal
// order. Anything else (a repeat, an unknown word) keeps Current; "inherit" answers 0.
uint8_t ParsePaintOrder(std::string_view Text, uint8_t Current) {
  const std::string t = Trim(std::string(Text));
  if (t.empty()) return Current;
  if (t == "inherit") return 0;
  if (t == "normal") return SVGPaintOrderNormal;
  uint8_t parts[3];
  int count = 0;
  bool seen[4] = {};
  size_t i = 0;
  while (i < t.size()) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (i < t.size() && space(t[i])) ++i;
    size_t j = i;
    while (j < t.size() && !space(t[j])) ++j;
    if (j == i) break;
    const std::string_view word(t.data() + i, j - i);
    const uint8_t part = word == "fill" ? sppFill : word == "stroke" ? sppStroke : word == "markers" ? sppMarkers : 0;
    if (part == 0 || seen[part] || count == 3) return Current;
    seen[part] = true;
    parts[count++] = part;
    i = j;
  }
  // "stroke" alone is completed to stroke, fill, markers and packed as stroke * 16 + fill * 4 +
  // markers, two bits to a part. Since 0 stands for an unknown word and is refused above, a packed
  // order is not 0, the value that sends GetPaintOrder to the ancestors.
  for (uint8_t part : {sppFill, sppStroke, sppMarkers})
    if (!seen[part]) parts[count++] = part;
  return uint8_t(parts[0] * 16 + parts[1] * 4 + parts[2]);
}

TBlendMode ParseBlendMode(std::string_view Text, TBlendMode Current) {
  // The position in this table is the value of the blend mode, so the names have to stay in the
  // order of TBlendMode. The comparison respects case, and an unknown name keeps the current mode.
  static const char* const names[] = {"normal",      "multiply",   "screen",     "overlay",
                                      "darken",      "lighten",    "color-dodge", "color-burn",
                                      "hard-light",  "soft-light", "difference", "exclusion",
                                      "hue",         "saturation", "color",      "luminosity"};
  const std::string t = Trim(std::string(Text));
  for (size_t i = 0; i < std::size(names); ++i)
    if (t == names[i]) return TBlendMode(i);
  return Current;
}

}  // namespace

void TSVGGraphicElement::ApplyPaintingStyle(const TSVGStyle& aStyle) {
  // Runs when the bag names at least one of the painting properties, so each of them may still be
  // absent here. The two context parsers keep their value for an empty text, and the others are
  // asked for by name first.
  FFillContext = ParseContextPaint(aStyle.GetStyleProp(ipFill), FFillContext);
  FStrokeContext = ParseContextPaint(aStyle.GetStyleProp(ipStroke), FStrokeContext);
  if (aStyle.HasValue("paint-order")) FPaintOrder = ParsePaintOrder(aStyle.GetValue("paint-order"), FPaintOrder);
  if (aStyle.HasValue("image-rendering")) {
    const std::string t = Trim(aStyle.GetValue("image-rendering"));
    // Stores 1 for hard pixels, 0 for smooth scaling and -1 to ask the parent. A word that is none
    // of these changes nothing.
    if (t == "optimizeSpeed" || t == "pixelated" || t == "crisp-edges") FImageRendering = 1;
    else if (t == "auto" || t == "optimizeQuality" || t == "smooth" || t == "high-quality") FImageRendering = 0;
    else if (t == "inherit") FImageRendering = -1;
  }
  const bool blend = aStyle.HasValue("mix-blend-mode"), isolation = aStyle.HasValue("isolation");
  if (!blend && !isolation) return;
  // The element's own bag mixes attributes with `style` declarations; only the latter count.
  const TSVGStyle* bag = &aStyle;
  TSVGStyle declared;
  // Reading the style text into a bag of its own separates the declarations from attributes of the
  // same name. Bags from rules hold declarations alone and are used directly.
  if (&aStyle == FStyle.get()) {
    declared.SetStyle(aStyle.GetValue("style"));
    bag = &declared;
  }
  if (bag->HasValue("mix-blend-mode")) FMixBlendMode = ParseBlendMode(bag->GetValue("mix-blend-mode"), FMixBlendMode);
  if (bag->HasValue("isolation")) {
    const std::string t = Trim(bag->GetValue("isolation"));
    if (t == "isolate" || t == "auto") FIsolated = t == "isolate";
  }
}

bool TSVGGraphicElement::GetPixelatedImages() const {
  // A value given here ends the search, including an explicit 0, which turns smoothing back on
  // inside a pixelated group. With no word up to the top the answer is smooth.
  if (FImageRendering >= 0) return FImageRendering == 1;
  const TSVGGraphicElement* parent = GetGraphicParent();
  return parent && parent->GetPixelatedImages();
}

void TSVGGraphicElement::SetMixBlendMode(TBlendMode Value) {
  if (Value == FMixBlendMode) return;
  FMixBlendMode = Value;
  Changed(this);
}

void TSVGGraphicElement::SetIsolated(bool Value) {
  if (Value == FIsolated) return;
  FIsolated = Value;
  Changed(this);
}

// The nearest element with an order of its own decides, counting from this one, and 0 means that
// it has none. Setting 0 through SetPaintOrder therefore hands the choice back to the ancestors.
uint8_t TSVGGraphicElement::GetPaintOrder() const {
  for (const TSVGGraphicElement* e = this; e; e = e->GetGraphicParent())
    if (e->FPaintOrder) return e->FPaintOrder;
  return SVGPaintOrderNormal;
}

void TSVGGraphicElement::SetPaintOrder(uint8_t Value) {
  if (Value == FPaintOrder) return;
  FPaintOrder = Value;
  Changed(this);
}

// Begins at the parent, so a use or marker is not its own context, and follows plain element
// parents, so an ancestor that is no graphic element does not end the search. The nearest match
// decides. For a marker the answer is the shape it is being drawn on, which can be null.
TSVGGraphicElement* TSVGGraphicElement::GetContextElement() const {
  for (TSVGElement* e = GetParent(); e; e = e->GetParent()) {
    if (auto* use = dynamic_cast<TSVGUse*>(e)) return use;
    if (auto* marker = dynamic_cast<TSVGMarker*>(e)) return marker->GetReferrer();
  }
  return nullptr;
}

template <class TRecord>
void TSVGGraphicElement::ApplyContextPaint(TRecord& Record, TSVGContextPaint Context, const TMatrix& aMatrix,
                                           const TRectF& aRect) const {
  // Without a use or marker above there is no paint to take over, and the record ends up painting
  // nothing.
  TSVGGraphicElement* context = GetContextElement();
  if (!context) {
    Record.SetKind(bkNone);
    return;
  }
  // The context's paint as resolved for its own box and drawing.
  const bool fill = Context == scpFill;
  const TBrush& paint =
      fill ? static_cast<const TBrush&>(*context->GetBrush()) : static_cast<const TBrush&>(*context->GetPen());
  Record.SetColor(paint.GetColor());
  Record.SetKind(paint.GetKind());
  // The reference is emptied because its paint belongs to the context. Left in the record, the id
  // could be resolved as if it had been given for an element that merely borrows the result.
  Record.SetURI(std::string());
  // As resolved for the context; replaced below by the paint placed for this element.
  if (paint.GetKind() == bkGradient) Record.SetGradient(paint.GetGradient());
  if (paint.GetKind() == bkBitmap) Record.GetBitmap().SetBitmap(paint.GetBitmap().GetBitmap());
  if (paint.GetKind() != bkGradient && paint.GetKind() != bkBitmap) return;
  // The server is asked again as the context would be (its drawing matrix, where it last
  // resolved the paint, and its bounding box), and what it answers is moved from the context's
  // bounds on the device onto this element's.
  const std::string& id = fill ? context->FBrush->GetURI() : context->FPen->GetURI();
  TSVGElement* server = FOwner && !id.empty() ? FOwner->FindElement(id) : nullptr;
  const TMatrix& contextMatrix = fill ? context->FBrushServerMatrix : context->FPenServerMatrix;
  TRectF contextRect = context->GetBoundsRect();
  // A use's box is its content's, with the content's own transforms (the use is being drawn, so
  // its own bounds, which expand the reference, cannot be asked).
  if (auto* use = dynamic_cast<TSVGUse*>(context))
    if (TSVGGraphicElement* ref = use->GetReferencedElement(); ref && !dynamic_cast<TSVGCustomViewBox*>(ref))
      contextRect = ref->GetBoundsRect(TMatrix::CreateTranslation(use->GetX(), use->GetY()));
  const TRectF to = TransformRect(aRect, aMatrix);
  // Moving the paint from one box to the other needs two boxes with an area. Without them the copy
  // made above stays in use, placed as it was for the context.
  if (aRect.IsEmpty() || contextRect.IsEmpty()) return;
  if (auto* gradient = dynamic_cast<TSVGCustomGradient*>(server)) {
    // The gradient is built for the context's box and then shifted and scaled from that box on the
    // device to the one of this element. That way a shape shown by a use gets its part of one
    // continuous run of colours.
    if (std::unique_ptr<TGradient> g = gradient->GetGradient(contextMatrix, contextRect))
      // Placed in canvas coordinates it is already where the context has it.
      Record.SetGradient(g->GetInCanvasSpace() ? *g : RebaseGradient(*g, TransformRect(contextRect, contextMatrix), to));
  } else if (auto* pattern = dynamic_cast<TSVGPattern*>(server)) {
    // A fill stays within the rectangle, so 0 will do. For a stroke the width is this element's
    // own, which GetPen has resolved before it comes here.
    const float reach = fill ? 0.0f : StrokeReach(*FPen, aMatrix);
    // (Asked again at every drawing, so a bitmap worked out where the canvas shows serves.)
    const TRectF* visible = FPaintVisible.IsEmpty() ? nullptr : &FPaintVisible;
    if (std::unique_ptr<TBitmap> tile = pattern->GetPattern(context, contextMatrix, contextRect, &to, reach, visible))
      Record.GetBitmap().SetBitmap(std::move(*tile));
  }
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

void TSVGGraphicElement::ReadAttributes(const IXMLNode& Node) {
  TSVGElement::ReadAttributes(Node);
  {
    TSVGStyle::TStyleValues& bag = FStyle->GetStyleValues();
    // The bag changes many times below: attributes go in, values with bad units come out,
    // declarations are merged. The guard holds its notifications together.
    TUpdateGuard update(bag);
    FStyle->LoadFromXML(Node);
    // In a presentation attribute a unit is written in lower case (SVG 1.1, 4.1): "10PX" there is
    // an invalid value, which is ignored. CSS declarations (below) take any case.
    if (GetOptions().Contains(soSVGRules))
      for (const char* name : {"stroke-width", "stroke-dashoffset", "stroke-dasharray", "font-size", "letter-spacing",
                               "word-spacing", "kerning", "baseline-shift"}) {
        std::string value;
        if (!bag.TryGetValue(name, value)) continue;
        // Looks for letters directly after a digit or a point and checks them for upper case.
        // "10PX" is removed and "10px" stays. An E is let through because it may belong to an
        // exponent, as in "1E3", while "2EM" is still caught by its M.
        bool upperUnit = false;
        for (size_t i = 1; i < value.size() && !upperUnit; ++i) {
          const auto digit = [&](size_t k) { return std::isdigit(static_cast<unsigned char>(value[k])) || value[k] == '.'; };
          if (!std::isalpha(static_cast<unsigned char>(value[i])) || !digit(i - 1)) continue;
          // The letters right after a number: its unit.
          for (size_t k = i; k < value.size() && std::isalpha(static_cast<unsigned char>(value[k])); ++k)
            if (std::isupper(static_cast<unsigned char>(value[k])) && value[k] != 'E') upperUnit = true;
        }
        if (upperUnit) bag.Remove(name);
      }
    if (Node.HasAttribute("style")) {
      std::string declarations = Node.GetAttribute("style");
      // CSS names are case-insensitive (CSS 2, 4.1.3), in the style attribute as in a sheet;
      // a custom property ("--x") keeps its case.
      if (GetOptions().Contains(soSVGRules)) {
        for (const std::string_view piece : SplitCSSDeclarations(declarations)) {
          // The piece is a view into the declarations, so the distance between the two pointers is
          // its place in the text. Changing letters in place keeps length and storage, and the
          // remaining pieces stay valid while the loop runs.
          const size_t at = size_t(piece.data() - declarations.data());
          const size_t colon = std::min(piece.find(':'), piece.size());
          for (size_t i = 0; i < colon; ++i) {
            char& c = declarations[at + i];
            if (c == '-' && i + 1 < colon && declarations[at + i + 1] == '-') break;
            c = char(std::tolower(static_cast<unsigned char>(c)));
          }
        }
        // The text itself is kept under "style" beside the single values. ApplyStyles, ApplyStyle
        // and ApplyPaintingStyle need it to tell declarations from attributes and to know their
        // order.
        bag.AddOrSetValue("style", declarations);
      }
      // Merged after the attributes, so a declaration replaces the attribute of the same name. The
      // properties it names become the element's preferred styles, which ends the sharing with the
      // parent.
      const TSVGStyleProperties preferred = FStyle->AddStyle(declarations);
      FParentPreferredStyles = false;
      FPreferredStyles->SetValue(preferred);
    }
  }
  {
    // The font size is settled before the lengths below are read, because their em and ex values
    // go by FFont through GetUnitFactors. With a size of 20 a width of "2em" is meant as 40, and
    // it would be measured by the wrong size if this came later. The remaining font properties can
    // wait for the cascade.
    bool f = FInherits->Contains(ipFontSize);
    TSVGGraphicElement* parent = GetGraphicParent();
    const float parentSize = parent ? parent->FFont->GetSize() : FFont->GetSize();
    const std::string size = FStyle->GetStyleProp(ipFontSize);
    TChangeEventSilencer quiet(FFont->OnChanged);
    if (!size.empty()) {
      FFont->SetSize(ParseFontSize(size, f, GetUnitFactors(), parentSize, FFont->GetSize()));
      TChangeEventSilencer quietSet(FInherits->OnChange);
      FInherits->SetProperty(ipFontSize, f);
    } else if (f && parent) {
      // An inherited size is the parent's: em lengths read next depend on it.
      FFont->SetSize(parentSize);
    }
  }
  ReadLengthAttribute(Node, "x", *FX, 0, 1);
  ReadLengthAttribute(Node, "y", *FY, 0, 1);
  ReadLengthAttribute(Node, "width", *FWidth, 0, 1);
  ReadLengthAttribute(Node, "height", *FHeight, 0, 1);
  // Read with the SVG grammar and stored as written. A transform origin and a transform from CSS
  // are added by ApplyStyles.
  FMatrix = ParseTransform(Node.GetAttribute("transform"));
}

bool TSVGGraphicElement::IsOwnAttribute(std::string_view Name) const {
  (void)Name;
  return false;
}

void TSVGGraphicElement::WriteLengthAttribute(IXMLNode& Node, std::string_view Name, TSVGLength& Length, float Min,
                                              float Max, bool ZeroIsDefault) {
  // A zero is left out just when it is the default for this attribute and the export is compact.
  // The raw value is tested and not the computed one, which can be 0 for a percentage of an empty
  // viewport.
  const bool omit = ZeroIsDefault && Length.GetRaw() == 0 && IsCompactExport();
  WriteAttribute(Node, Name, FormatLengthValue(Length, FormatStr(), Min, Max), omit, true);
}

void TSVGGraphicElement::WriteXYWH(IXMLNode& Node) {
  WriteLengthAttribute(Node, "x", *FX, 0, 100);
  WriteLengthAttribute(Node, "y", *FY, 0, 100);
  WriteLengthAttribute(Node, "width", *FWidth, 0, 100);
  WriteLengthAttribute(Node, "height", *FHeight, 0, 100);
}

void TSVGGraphicElement::ReadChildren(const IXMLNode& Node) {
  if (!Node.HasChildNodes()) return;
  const IXMLNodeList children = Node.GetChildNodes();
  for (int i = 0; i < children.GetCount(); ++i) {
    const IXMLNode child = children[i];
    // Markup of another XML vocabulary is no SVG, whatever its local name.
    if (child.GetNodeType() == ntElement) {
      const std::string ns = child.GetNamespaceURI();
      if (!ns.empty() && ns != SVGNamespaceURI) continue;
    }
    // The child is created first and loaded afterwards, when it already stands in this element's
    // list. Its ReadAttributes looks at the parent's font size, so the order matters. A negative
    // index means that nothing was created, or that the node was dealt with on the spot.
    const int index = CreateChild(child);
    if (index >= 0) GetItem(index)->LoadFromXML(child);
  }
}

int TSVGGraphicElement::CreateChild(const IXMLNode& Node) { return CreateChildBase(Node); }

// Handles what does not become a child of its own and therefore answers -1 on each path:
// description and title are stored on this element, known editor markup is passed over, and text
// and comment nodes are ignored. An unknown element raises an error unless the options allow
// skipping it.
int TSVGGraphicElement::CreateChildBase(const IXMLNode& Node) {
  const TXMLNodeType kind = Node.GetNodeType();
  if (kind != ntElement && kind != ntEntityRef) return -1;
  const std::string name = Node.GetLocalName();
  if (name.empty()) return -1;
  if (name == "desc") {
    GetDescription()->SetText(Node.GetText());
  } else if (name == "title") {
    SetTitle(Node.GetText());
  } else if (name == "namedview" || name == "perspective" || name == "filter") {
    // Editor and filter markup we do not draw.
  } else if (!GetOptions().Contains(soSkipUnknownXML)) {
    throw ESVGException(Format("Unknown SVG element <%s> in document: %s", Node.GetNodeTypeName(), name));
  }
  return -1;
}

std::string TSVGGraphicElement::ChildNodeName(TSVGElement* Child) const { return Child->SVGTypeName(); }

void TSVGGraphicElement::WriteChildren(IXMLNode& Node) {
  for (TSVGElement* child : *FItems) {
    IXMLNode childNode = Node.AddChild(ChildNodeName(child), SVGNamespaceURI);
    // The node has to exist before the child can write into it, so it is added first and taken out
    // again if the child reports that it has nothing to write.
    if (!child->WriteElement(childNode)) Node.RemoveChild(childNode);
  }
}

// ---------------------------------------------------------------------------------------------
// Streaming

void TSVGGraphicElement::PublishProperties(TPropertyBuilder<TSVGGraphicElement>& B) {
  using G = TSVGGraphicElement;
  B.Bool("ParentPreferredStyles", &G::GetParentPreferredStyles, &G::SetParentPreferredStyles, true);
  // Enumerations stream the element's own field: the inherit flags come back with
  // "InheritedProperties".
  B.Enum("Direction", [](const G& e) { return e.FDirection; }, [](G& e, TSVGDirection v) { e.FDirection = v; },
         dirLeftToRight);
  // The condition looks at the field, since the getter would create the length. Just the spacing
  // lengths that were put to use are written, and the three similar entries below follow the same
  // rule.
  B.Object("LetterSpacing", &G::GetLetterSpacing).Stored([](const G& e) { return bool(e.FLetterSpacing); });
  B.Object("Kerning", &G::GetKerning).Stored([](const G& e) { return bool(e.FKerning); });
  B.Object("WordSpacing", &G::GetWordSpacing).Stored([](const G& e) { return bool(e.FWordSpacing); });
  B.Enum("AlignmentBaseline", [](const G& e) { return e.FAlignmentBaseline; },
         [](G& e, TSVGAlignmentBaseline v) { e.FAlignmentBaseline = v; }, abAuto);
  B.Object("BaselineShift", &G::GetBaselineShift).Stored([](const G& e) { return bool(e.FBaselineShift); });
  B.Enum("DominantBaseline", [](const G& e) { return e.FDominantBaseline; },
         [](G& e, TSVGDominantBaseline v) { e.FDominantBaseline = v; }, dbAuto);
  B.Enum("GlyphOrientationHorizontal", [](const G& e) { return e.FGlyphOrientationHorizontal; },
         [](G& e, TSVGGlyphOrientationHorizontal v) { e.FGlyphOrientationHorizontal = v; }, oh0Deg);
  B.Enum("GlyphOrientationVertical", [](const G& e) { return e.FGlyphOrientationVertical; },
         [](G& e, TSVGGlyphOrientationVertical v) { e.FGlyphOrientationVertical = v; }, ovAuto);
  B.Enum("WritingMode", [](const G& e) { return e.FWritingMode; }, [](G& e, TSVGWritingMode v) { e.FWritingMode = v; },
         wmLeftRight_TopBottom);
  B.String("ClipURI", [](const G& e) { return e.FClipURI; }, [](G& e, const std::string& v) { e.FClipURI = v; },
           std::string());
  B.Enum("ClipRule", [](const G& e) { return e.FClipRule; }, [](G& e, TSVGFillRule v) { e.FClipRule = v; }, frNonZero);
  B.Enum("FillRule", [](const G& e) { return e.FFillRule; }, [](G& e, TSVGFillRule v) { e.FFillRule = v; }, frNonZero);
  B.Object("Brush", [](const G& e) { return e.FBrush.get(); });
  B.Color("Color", [](const G& e) { return e.FColor; }, [](G& e, TAlphaColor v) { e.FColor = v; }, 0u);
  B.Enum("ColorInterpolation", [](const G& e) { return e.FColorInterpolation; },
         [](G& e, TSVGColorInterpolation v) { e.FColorInterpolation = v; }, sciSRGB);
  B.Enum("ColorRendering", [](const G& e) { return e.FColorRendering; },
         [](G& e, TSVGColorRendering v) { e.FColorRendering = v; }, clrnAuto);
  B.Integer("Cursor", [](const G& e) { return int32_t(e.FCursor); }, [](G& e, int32_t v) { e.FCursor = TCursor(v); },
            0);
  B.Object("Font", [](const G& e) { return e.FFont.get(); });
  B.Enum("TextAlign", [](const G& e) { return e.FTextAlign; }, [](G& e, TSVGTextAlign v) { e.FTextAlign = v; },
         staLeading);
  B.Float("Opacity", [](const G& e) { return e.FOpacity; }, [](G& e, double v) { e.FOpacity = float(v); }, 1.0);
  B.Enum("OpacityPreferredUnit", &G::GetOpacityPreferredUnit, &G::SetOpacityPreferredUnit, suNone);
  // The default for overflow is asked from the element, so a fixed value cannot be given here, and
  // the condition compares with DefaultOverflow.
  B.Bool("Overflow", [](const G& e) { return e.FOverflow; }, [](G& e, bool v) { e.FOverflow = v; })
      .Stored([](const G& e) { return e.FOverflow != e.DefaultOverflow(); });
  B.Object("Pen", [](const G& e) { return e.FPen.get(); });
  B.Object("Style", [](const G& e) { return e.FStyle.get(); });
  B.Enum("VectorEffect", [](const G& e) { return e.FVectorEffect; }, [](G& e, TSVGVectorEffect v) { e.FVectorEffect = v; },
         veNone);
  B.Bool("Visible", [](const G& e) { return e.FVisible; }, [](G& e, bool v) { e.FVisible = v; }, true);
  B.String("MarkerStartURI", [](const G& e) { return e.FMarkerStartURI; },
           [](G& e, const std::string& v) { e.FMarkerStartURI = v; }, std::string());
  B.String("MarkerMidURI", [](const G& e) { return e.FMarkerMidURI; },
           [](G& e, const std::string& v) { e.FMarkerMidURI = v; }, std::string());
  B.String("MarkerEndURI", [](const G& e) { return e.FMarkerEndURI; },
           [](G& e, const std::string& v) { e.FMarkerEndURI = v; }, std::string());
  B.Enum("ShapeRendering", [](const G& e) { return e.FShapeRendering; },
         [](G& e, TSVGShapeRendering v) { e.FShapeRendering = v; }, srnAuto);
  B.Enum("TextRendering", [](const G& e) { return e.FTextRendering; },
         [](G& e, TSVGTextRendering v) { e.FTextRendering = v; }, txrnAuto);
  // Goes through the two accessors and not the field, because the text has to be free of the
  // transform origin; the cascade would otherwise fold it in a second time after loading.
  B.String("TransformMatrix", &G::GetTransformMatrix, &G::SetTransformMatrix, std::string());
  B.Object("Xu", [](const G& e) { return e.FX.get(); });
  B.Object("Yu", [](const G& e) { return e.FY.get(); });
  B.Object("WidthU", [](const G& e) { return e.FWidth.get(); });
  B.Object("HeightU", [](const G& e) { return e.FHeight.get(); });
}

// Writes the set either as a list of numbers or as text, depending on the options. The numbers are
// positions in the enumeration, so inserting or moving a property there changes the meaning of
// streams already written in the short form.
void TSVGGraphicElement::WriteStyleSet(TWriter& Writer, TSVGStyleProperties Value) const {
  if (GetOptions().Contains(soExportOptimizedBinaryStyleProperties)) {
    Writer.WriteListBegin();
    for (int p = 0; p < kSVGStylePropertyCount; ++p)
      if (Value.Contains(TSVGStyleProperty(p))) Writer.WriteInteger(p);
    Writer.WriteListEnd();
  } else {
    Writer.WriteString(TSVGStylePropertiesSet::ToString(Value));
  }
}

TSVGStyleProperties TSVGGraphicElement::ReadStyleSet(TReader& Reader) const {
  // The two forms are told apart by the type of the next value and not by the options, so a stream
  // can be read whichever setting it was written with.
  if (Reader.NextValue() == vaList) {
    Reader.ReadListBegin();
    TSVGStyleProperties value;
    while (!Reader.EndOfList()) {
      const int p = Reader.ReadInteger();
      // Checked before the cast, since a number outside the enumeration would address a place the
      // set does not have. The count itself is already out of range, as the numbers begin at 0.
      if (p < 0 || p >= kSVGStylePropertyCount) throw EReadError("Invalid stream format: style property out of range");
      value.Include(TSVGStyleProperty(p));
    }
    Reader.ReadListEnd();
    return value;
  }
  TSVGStylePropertiesSet set;
  set.FromString(Reader.ReadString());
  return set.GetValue();
}

void TSVGGraphicElement::DefineProperties(TFiler& Filer) {
  TSVGElement::DefineProperties(Filer);
  Filer.DefineProperty(
      "InheritedProperties",
      [this](TReader& Reader) {
        // The set is read completely before anything changes, so a stream error leaves the flags
        // as they were. They are then replaced without an event, and marking the caches has the
        // records resolved by the new flags on their next read.
        const TSVGStyleProperties v = ReadStyleSet(Reader);
        TChangeEventSilencer quiet(FInherits->OnChange);
        FInherits->SetValue(v);
        MarkAllCachesStale();
      },
      [this](TWriter& Writer) { WriteStyleSet(Writer, FInherits->GetValue()); }, !FInherits->GetValue().Empty());
  // Stores the element's own set, not the effective one. Unlike SetPreferredStyles, reading leaves
  // FParentPreferredStyles alone, because that flag is streamed as a property of its own.
  Filer.DefineProperty(
      "PreferredStyleProperties",
      [this](TReader& Reader) { FPreferredStyles->SetValue(ReadStyleSet(Reader)); },
      [this](TWriter& Writer) { WriteStyleSet(Writer, FPreferredStyles->GetValue()); },
      !FPreferredStyles->GetValue().Empty());
}

}  // namespace ov
