#include "svg/document/SVGCompositing.h"

#include <algorithm>
#include <memory>

#include "platform/core/StrUtils.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGFilters.h"
#include "svg/document/SVGMarkers.h"
#include "svg/document/SVGStructure.h"
#include "svg/values/SVGProperties.h"

namespace ov {

namespace {

// Above zero while a clip path's content is drawn on this thread (the threaded image draws in
// its worker).
thread_local int tClipContent = 0;
// Clip paths and masks being drawn: one that reaches itself again draws nothing the second time.
thread_local std::vector<const TSVGElement*> tActive;

class TActiveScope {
 public:
  explicit TActiveScope(const TSVGElement* Element)
      : FLoop(std::find(tActive.begin(), tActive.end(), Element) != tActive.end()) {
    if (!FLoop) tActive.push_back(Element);
  }
  ~TActiveScope() {
    if (!FLoop) tActive.pop_back();
  }
  TActiveScope(const TActiveScope&) = delete;
  TActiveScope& operator=(const TActiveScope&) = delete;
  bool Loop() const { return FLoop; }

 private:
  bool FLoop;
};

class TClipContentScope {
 public:
  TClipContentScope() { ++tClipContent; }
  ~TClipContentScope() { --tClipContent; }
  TClipContentScope(const TClipContentScope&) = delete;
  TClipContentScope& operator=(const TClipContentScope&) = delete;
};

TSVGCoordinateSystemUnit BagUnits(const TSVGGraphicElement& Element, const std::string& Name,
                                  TSVGCoordinateSystemUnit Default) {
  const TSVGStyle* bag = Element.GetStyle();
  if (!bag || !bag->HasValue(Name)) return Default;
  const std::string v = Trim(bag->GetValue(Name));
  if (v == "userSpaceOnUse") return csuUserSpaceOnUse;
  if (v == "objectBoundingBox") return csuObjectBoundingBox;
  return Default;
}

// The unit square onto box B.
TMatrix BoxMatrix(const TRectF& B) {
  return TMatrix::CreateScaling(B.Width(), B.Height()) * TMatrix::CreateTranslation(B.Left, B.Top);
}

bool IsGroupBox(TSVGGraphicElement& Element) {
  return dynamic_cast<TSVGCustomGroup*>(&Element) && !dynamic_cast<TSVGUse*>(&Element) &&
         !dynamic_cast<TSVGCustomViewBox*>(&Element);
}

// The element's bounding box in its own user space: a container's is the union of its
// children's boxes, each under the child's transform.
TRectF ObjectBox(TSVGGraphicElement& Element) {
  if (IsGroupBox(Element)) {
    TRectF r;
    bool any = false;
    for (int i = 0; i < Element.GetCount(); ++i) {
      auto* g = dynamic_cast<TSVGGraphicElement*>(Element.GetItem(i));
      // A hidden child still counts (only display none takes an element out of the box).
      if (!g || !(g->CanRender() || (!g->GetDisplayNone() && !g->IsVisibilityVisible()))) continue;
      // A text's box is made of its glyph cells, not of its outlines: it is asked for, also
      // inside nested groups.
      const bool own = g->GetSVGType() == etText || (IsGroupBox(*g) && g->GetOptions().Contains(soSVGRules));
      const TRectF b = own ? TransformRect(ObjectBox(*g), g->GetMatrix()) : g->GetBoundsRect(TMatrix::Identity());
      if (b.Width() <= 0 && b.Height() <= 0) continue;
      r = any ? TRectF::Union(r, b) : b;
      any = true;
    }
    return r;
  }
  return Element.GetPaintBox();
}

// The element an id names, seen from Element (the outermost document finds its own).
TSVGElement* Find(TSVGGraphicElement& Element, const std::string& Id) {
  if (Id.empty()) return nullptr;
  if (auto* doc = dynamic_cast<TSVGDocument*>(&Element); doc && !Element.GetOwnerDocument()) return doc->FindElement(Id);
  return Element.FindReferencedElement(Id);
}

bool HasArea(const TRectF& R) { return R.Width() > 0 && R.Height() > 0; }

// The id the element's mask, such as "url(#m)", names, or "".
std::string MaskReference(const TSVGGraphicElement& Element) {
  const std::optional<std::string> text = Element.GetMaskText();
  return text ? ParseLocalReference(*text) : std::string();
}

// Whether fading each painted part on its own can differ from fading the whole: more than one
// drawn child, a child that blends (opacity isolates the group), a shape that is both filled and
// stroked or has markers, text (glyphs and spans may overlap), a use (whatever it shows).
bool MayOverlapItself(TSVGGraphicElement& Element) {
  const TSVGElementType type = Element.GetSVGType();
  if (type == etText || type == etTSpan || type == etTextPath || type == etTRef || type == etUse) return true;
  int drawn = 0;
  TSVGGraphicElement* only = nullptr;
  for (int i = 0; i < Element.GetCount(); ++i)
    if (auto* g = dynamic_cast<TSVGGraphicElement*>(Element.GetItem(i)); g && g->CanRender()) {
      if (++drawn > 1) return true;
      only = g;
    }
  // A child that blends must blend inside the faded group only (opacity isolates a group).
  if (only) return only->GetMixBlendMode() != bmNormal || MayOverlapItself(*only);
  if (Element.HasMarkers()) return true;
  return Element.GetBrush()->GetKind() != bkNone && Element.GetPen()->GetKind() != bkNone;
}

// A length of a region in bounding-box units: a percentage or a plain number, both fractions.
float BoxFraction(TSVGLength& L) { return L.GetIsPercent() ? L.GetRaw() : L.GetValue(); }

// Whether a clip path or mask is being drawn further out: a reference back to it is ignored,
// which breaks the loop where it closes.
bool IsActive(const TSVGElement* Server) { return std::find(tActive.begin(), tActive.end(), Server) != tActive.end(); }

// What a mask layer contributes: luminance, or alpha for mask-type="alpha" (CSS Masking).
TMaskMode MaskMode(const TSVGMask& Mask) {
  const TSVGStyle* bag = Mask.GetStyle();
  return bag && bag->HasValue("mask-type") && Trim(bag->GetValue("mask-type")) == "alpha" ? mmAlpha : mmLuminance;
}

// A use inside a clip path counts only when it shows a shape or text directly.
bool IsClipChild(TSVGGraphicElement& Child) {
  auto* use = dynamic_cast<TSVGUse*>(&Child);
  if (!use) return true;
  TSVGGraphicElement* ref = use->GetReferencedElement();
  if (!ref) return false;
  return SVGShapeTypes.Contains(ref->GetSVGType()) || ref->GetSVGType() == etText;
}

void DrawClipContent(TSVGClipPath& Clip, TCanvas* Canvas, const TMatrix& M, TSVGGraphicElement& Target,
                     const TRectF& aRect);
void DrawMaskContent(TSVGMask& Mask, TCanvas* Canvas, const TMatrix& M, TSVGGraphicElement& Target,
                     const TRectF& aRect);

}  // namespace

bool SVGDrawingClipContent() { return tClipContent > 0; }

// ---------------------------------------------------------------------------------------------
// TSVGMask

TSVGCoordinateSystemUnit TSVGMask::GetMaskUnits() const {
  return BagUnits(*this, "maskUnits", csuObjectBoundingBox);
}

TSVGCoordinateSystemUnit TSVGMask::GetMaskContentUnits() const {
  return BagUnits(*this, "maskContentUnits", csuUserSpaceOnUse);
}

void TSVGMask::ReadAttributes(const IXMLNode& Node) {
  // The region's defaults; the attributes read next replace them.
  ParseLengthInRange("-10%", *FX, 0, 1);
  ParseLengthInRange("-10%", *FY, 0, 1);
  ParseLengthInRange("120%", *FWidth, 0, 1);
  ParseLengthInRange("120%", *FHeight, 0, 1);
  TSVGCustomGroup::ReadAttributes(Node);
}

// ---------------------------------------------------------------------------------------------
// Drawing clip paths and masks into the mask layer

namespace {

// The clip path's shapes, filled opaque, into the open layer. Its transform and units place
// them in the target's user space (M is the target's drawing matrix); a clip path on the clip
// path intersects the result.
void DrawClipContent(TSVGClipPath& Clip, TCanvas* Canvas, const TMatrix& M, TSVGGraphicElement& Target,
                     const TRectF& aRect) {
  TActiveScope active(&Clip);
  if (active.Loop()) return;
  TMatrix content = Clip.GetMatrix() * M;
  if (BagUnits(Clip, "clipPathUnits", csuUserSpaceOnUse) == csuObjectBoundingBox) {
    const TRectF box = ObjectBox(Target);
    if (!HasArea(box)) return;
    content = BoxMatrix(box) * content;
  }
  TSVGClipPath* outer = nullptr;
  if (const std::string id = Clip.GetOwnClipURI(); !id.empty())
    outer = dynamic_cast<TSVGClipPath*>(Clip.FindReferencedElement(id));
  if (outer && IsActive(outer)) outer = nullptr;
  if (outer) Canvas->BeginLayer();
  {
    TClipContentScope clipping;
    for (int i = 0; i < Clip.GetCount(); ++i)
      if (auto* g = dynamic_cast<TSVGGraphicElement*>(Clip.GetItem(i)); g && IsClipChild(*g))
        g->Draw(content, Canvas, aRect);
  }
  if (outer) {
    Canvas->BeginLayer();
    DrawClipContent(*outer, Canvas, M, Target, aRect);
    Canvas->EndMaskLayer(mmAlpha);
    Canvas->EndLayer(bmNormal, 1);
  }
}

// The mask's content, drawn as usual, inside its region, into the open layer. A mask on the
// mask scales its content in turn.
void DrawMaskContent(TSVGMask& Mask, TCanvas* Canvas, const TMatrix& M, TSVGGraphicElement& Target,
                     const TRectF& aRect) {
  TActiveScope active(&Mask);
  if (active.Loop()) return;
  const TRectF box = ObjectBox(Target);
  const bool boxUnits = Mask.GetMaskUnits() == csuObjectBoundingBox;
  const bool boxContent = Mask.GetMaskContentUnits() == csuObjectBoundingBox;
  if ((boxUnits || boxContent) && !HasArea(box)) return;
  TRectF region;
  if (boxUnits)
    region = TRectF::FromSize(box.Left + BoxFraction(*Mask.GetXu()) * box.Width(),
                              box.Top + BoxFraction(*Mask.GetYu()) * box.Height(),
                              BoxFraction(*Mask.GetWidthU()) * box.Width(), BoxFraction(*Mask.GetHeightU()) * box.Height());
  else
    region = TRectF::FromSize(Mask.GetX(), Mask.GetY(), Mask.GetWidth(), Mask.GetHeight());
  if (!HasArea(region)) return;
  TSVGMask* outer = nullptr;
  if (const std::string id = MaskReference(Mask); !id.empty())
    outer = dynamic_cast<TSVGMask*>(Mask.FindReferencedElement(id));
  if (outer && IsActive(outer)) outer = nullptr;
  if (outer) Canvas->BeginLayer();
  {
    TCanvasStateGuard state(*Canvas);
    const TMatrix old = Canvas->GetMatrix();
    Canvas->SetMatrix(M * old);
    Canvas->IntersectClipRect(region);
    Canvas->SetMatrix(old);
    const TMatrix content = boxContent ? BoxMatrix(box) * M : M;
    for (int i = 0; i < Mask.GetCount(); ++i)
      if (auto* g = dynamic_cast<TSVGGraphicElement*>(Mask.GetItem(i))) g->Draw(content, Canvas, aRect);
  }
  if (outer) {
    Canvas->BeginLayer();
    DrawMaskContent(*outer, Canvas, M, Target, aRect);
    Canvas->EndMaskLayer(MaskMode(*outer));
    Canvas->EndLayer(bmNormal, 1);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TSVGCompositeScope

TSVGCompositeScope::TSVGCompositeScope(TSVGGraphicElement& Element, TCanvas* Canvas, const TMatrix& M,
                                       const TRectF& aRect)
    : FElement(Element), FCanvas(Canvas), FMatrix(M), FRect(aRect) {
  const TSVGOptions options = Element.GetOptions();
  const bool clipContent = SVGDrawingClipContent();
  // Clip paths and masks apply to containers and graphics elements: the parts of a text
  // (spans, text paths, text references) are neither.
  const TSVGElementType type = Element.GetSVGType();
  const bool textPart = type == etTSpan || type == etTextPath || type == etTRef;
  // clip-path is the element's own (the engine keeps it among the inherited properties, where
  // SVG does not: a group's clip is applied once, to the group).
  if (options.Contains(soApplyClipPaths) && !textPart)
    if (const std::string id = Element.GetOwnClipURI(); !id.empty())
      FClip = dynamic_cast<TSVGClipPath*>(Find(Element, id));
  if (!clipContent && !textPart && options.Contains(soMasks))
    if (const std::string id = MaskReference(Element); !id.empty())
      FMask = dynamic_cast<TSVGMask*>(Find(Element, id));
  // A filter reference that finds no filter element hides the element; in a list of several
  // items it makes the whole list be ignored instead (the element is drawn unfiltered). "none"
  // and a value that does not parse leave it as it is, and so does a reference back to a filter
  // being run (feImage showing its own element).
  if (!clipContent && !textPart && options.Contains(soFilters))
    if (const std::optional<std::string> filter = Element.GetFilterText())
      if (auto items = SVGParseFilterList(Trim(*filter))) {
        bool missing = false, loop = false;
        for (TSVGFilterItem& item : *items) {
          if (item.IsFunction) continue;
          item.Filter = dynamic_cast<TSVGFilter*>(Find(Element, item.Id));
          missing = missing || !item.Filter;
          loop = loop || (item.Filter && IsActive(item.Filter));
        }
        if (!loop && !(missing && items->size() > 1)) {
          FReplaced = true;
          if (!missing) FFilters = std::move(*items);
        }
      }
  const bool blends = !clipContent && (Element.FMixBlendMode != bmNormal || Element.FIsolated);
  const float opacity = Element.GetOpacity();
  if (!clipContent && options.Contains(soCompositeGroupOpacity) && opacity < 1)
    FOpacityInLayer = FClip || FMask || blends || MayOverlapItself(Element);
  // A filtered element's opacity applies to the filter's result.
  if (!FFilters.empty() && opacity < 1) FOpacityInLayer = true;
  if (FClip && IsActive(FClip)) FClip = nullptr;
  if (FMask && IsActive(FMask)) FMask = nullptr;
  if (FReplaced && FFilters.empty()) return;
  FLayer = FClip || FMask || blends || FOpacityInLayer;
  if (FLayer) {
    FLayerCount = Canvas->GetLayerCount();
    Canvas->BeginLayer();
    if (FOpacityInLayer) Element.FOpacityComposited = true;
  }
  if (FFilters.empty()) return;
  try {
    ApplyFilter();
  } catch (...) {
    // The destructor of a scope whose constructor raised never runs: close what was opened.
    Element.FOpacityComposited = false;
    if (FLayer)
      while (Canvas->GetLayerCount() > FLayerCount) Canvas->EndLayer(bmNormal, 0);
    throw;
  }
}

void TSVGCompositeScope::ApplyFilter() {
  // The filter elements are being run: a reference back to one of them is left out.
  std::vector<std::unique_ptr<TActiveScope>> active;
  for (const TSVGFilterItem& item : FFilters)
    if (item.Filter && !IsActive(item.Filter)) active.push_back(std::make_unique<TActiveScope>(item.Filter));
  TSVGGraphicElement& e = FElement;
  const TRectF rect = FRect;
  auto content = [&e, rect](TCanvas& Canvas, const TMatrix& M) {
    // The content at full opacity: the opacity applies to the result.
    const bool composited = e.FOpacityComposited;
    e.FOpacityComposited = true;
    try {
      TCanvasStateGuard state(Canvas);
      const bool paint = e.BeginDraw(M, &Canvas, rect);
      if (paint) e.DrawShape(M, &Canvas, rect);
      e.DrawChildren(M, &Canvas, rect);
      e.EndDraw(M, &Canvas, rect);
    } catch (...) {
      e.FOpacityComposited = composited;
      throw;
    }
    e.FOpacityComposited = composited;
  };
  auto element = [rect](TSVGGraphicElement& Target, TCanvas& Canvas, const TMatrix& M) {
    Target.Draw(M, &Canvas, rect);
  };
  const TRectF box = ObjectBox(e);
  SVGApplyFilters(FFilters, e, *FCanvas, FMatrix, box, content, element);
}

TSVGCompositeScope::~TSVGCompositeScope() {
  if (!FLayer) return;
  FElement.FOpacityComposited = false;
  try {
    if (FClip) {
      FCanvas->BeginLayer();
      DrawClipContent(*FClip, FCanvas, FMatrix, FElement, FRect);
      FCanvas->EndMaskLayer(mmAlpha);
    }
    if (FMask) {
      FCanvas->BeginLayer();
      DrawMaskContent(*FMask, FCanvas, FMatrix, FElement, FRect);
      FCanvas->EndMaskLayer(MaskMode(*FMask));
    }
  } catch (...) {
    // Whatever the failed content left open goes; the element's own layer is composited below.
    while (FCanvas->GetLayerCount() > FLayerCount + 1) FCanvas->EndLayer(bmNormal, 0);
  }
  FCanvas->EndLayer(FElement.FMixBlendMode, FOpacityInLayer ? FElement.GetOpacity() : 1);
}

}  // namespace ov
