#include "svg/document/SVGStructure.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/core/Format.h"
#include "platform/core/StrUtils.h"
#include "platform/core/Streaming.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGImage.h"
#include "svg/values/SVGNumbers.h"
#include "svg/values/SVGProperties.h"
#include "svg/values/SVGXmlHelpers.h"

namespace ov {

// ---------------------------------------------------------------------------------------------
// Groups

TRectF TSVGCustomGroup::GetBoundsRect() {
  // FBoundsRect is valid only while FCalcBR is false; Changed sets the flag again, so repeated
  // calls between edits do not walk the children.
  if (FCalcBR) {
    TRectF r = TRectF::FromSize(GetX(), GetY(), GetWidth(), GetHeight());
    for (TSVGElement* child : *FItems) {
      const TRectF b = child->GetBoundsRect();
      // An empty own rectangle is replaced, not united: a group without a size around a child at
      // 10,10 to 20,20 answers exactly that, not 0,0 to 20,20.
      r = r.IsEmpty() ? b : TRectF::Union(r, b);
    }
    FBoundsRect = r;
    FCalcBR = false;
  }
  return FBoundsRect;
}

// Bounds in the space of aMatrix. The group's own matrix is put in front, and each child receives
// the product and adds its own, so nested transforms accumulate on the way down.
TRectF TSVGCustomGroup::GetBoundsRect(const TMatrix& aMatrix) {
  const TMatrix m = FMatrix * aMatrix;
  TRectF r = TRectF::FromSize(GetX(), GetY(), GetWidth(), GetHeight());
  if (!m.IsIdentity()) r = TransformRect(r, m);
  for (TSVGElement* child : *FItems) {
    const TRectF b = child->GetBoundsRect(m);
    r = r.IsEmpty() ? b : TRectF::Union(r, b);
  }
  FBoundsRect = r;
  // The rectangle just stored is in the caller's space, so the cache stays marked stale; otherwise
  // the overload without a matrix would return transformed bounds.
  FCalcBR = true;
  return r;
}

void TSVGCustomGroup::Changed(TObject* Sender) {
  // Marked stale before the base class passes the change on, so whoever asks for the bounds during
  // that notification gets fresh ones.
  FCalcBR = true;
  TSVGGraphicElement::Changed(Sender);
}

// With SVGRules an element we do not know, or one its parent may not hold, is not drawn, yet
// the SVG elements inside it stay in the document for references (a `use` may show them). It
// becomes a defs: kept, never drawn. Without element children nothing needs keeping.
bool TSVGGraphicElement::IsReferenceHolder(const IXMLNode& Node) const {
  if (Node.GetNodeType() != ntElement || !GetOptions().Contains(soSVGRules) || !GetOptions().Contains(soSkipUnknownXML))
    return false;
  const std::string name = Node.GetLocalName();
  if (name == "desc" || name == "title" || !Node.HasChildNodes()) return false;
  const IXMLNodeList children = Node.GetChildNodes();
  for (int i = 0; i < children.GetCount(); ++i)
    if (children[i].GetNodeType() == ntElement) return true;
  return false;
}

int TSVGGraphicElement::AddReferenceHolder() {
  std::unique_ptr<TSVGElement> holder(new TSVGDefs(ChildOwner()));
  const int index = AddChild(holder.get());
  holder.release();
  return index;
}

int TSVGCustomGroup::CreateChild(const IXMLNode& Node) {
  const TXMLNodeType kind = Node.GetNodeType();
  if (kind != ntElement && kind != ntEntityRef) return -1;
  const TSVGElementType t = ElementTypeFromName(Node.GetLocalName());
  std::unique_ptr<TSVGElement> child;
  if (t == etNone) {
    if (kind == ntEntityRef) {
      child.reset(new TSVGGroup(ChildOwner()));
    } else if (const TSVGElementClassEntry* entry = SVGElementClassByTag(Node.GetLocalName())) {
      child.reset(entry->Create(ChildOwner()));
    } else if (IsReferenceHolder(Node) && GetChildSVGTypes().Contains(etDefs)) {
      // (A switch holds no defs: there the unknown element is skipped, as its conditions are.)
      child.reset(new TSVGDefs(ChildOwner()));
    } else {
      return CreateChildBase(Node);
    }
  } else if (t == etStyle) {
    if (TSVGDocument* doc = ChildOwner()) doc->SheetDocument()->ReadStyleElement(Node);
    return -1;
  } else {
    const TSVGElementClassEntry& entry = SVGElementClasses(t);
    if (!entry) return -1;
    // A misplaced element (a stop in a defs, a gradient in a switch) is skipped: viewers draw
    // the rest of such a document.
    if (!GetChildSVGTypes().Contains(t) && GetOptions().Contains(soSVGRules)) return -1;
    child.reset(entry.Create(ChildOwner()));
  }
  const int index = AddChild(child.get());
  child.release();
  return index;
}

void TSVGGroup::WriteAttributes(IXMLNode& Node) {
  TSVGCustomGroup::WriteAttributes(Node);
  WriteXYWH(Node);
}

void TSVGAnchor::PublishProperties(TPropertyBuilder<TSVGAnchor>& B) {
  B.String("HRef", &TSVGAnchor::GetHRef, &TSVGAnchor::SetHRef, std::string());
}

bool TSVGAnchor::IsLink() const { return !Trim(FHRef).empty(); }

void TSVGAnchor::SetHRef(const std::string& Value) {
  if (Value == FHRef) return;
  FHRef = Value;
  Changed(this);
}

void TSVGAnchor::Clear() {
  TUpdateGuard update(this);
  TSVGGroup::Clear();
  SetHRef(std::string());
}

void TSVGAnchor::AssignProperties(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGAnchor*>(Source)) SetHRef(src->FHRef);
  TSVGGroup::AssignProperties(Source);
}

std::string ReadLinkTarget(const IXMLNode& Node) {
  // SVG 2's plain href wins over xlink:href. The target is any IRI, so it is kept as written.
  const std::string xlink = Node.FindNamespaceURI("xlink");
  const std::string ns = xlink.empty() ? std::string(XLinkNamespaceURI) : xlink;
  if (Node.HasAttribute("href")) return Node.GetAttribute("href");
  if (Node.HasAttribute("href", ns)) return Node.GetAttribute("href", ns);
  return {};
}

void WriteLinkTarget(IXMLNode& Node, const std::string& HRef) {
  if (HRef.empty())
    Node.RemoveAttribute("href", XLinkNamespaceURI);
  else
    Node.SetAttribute("xlink:href", XLinkNamespaceURI, HRef);
}

void TSVGAnchor::ReadAttributes(const IXMLNode& Node) {
  TSVGGroup::ReadAttributes(Node);
  FHRef = ReadLinkTarget(Node);
}

void TSVGAnchor::WriteAttributes(IXMLNode& Node) {
  TSVGGroup::WriteAttributes(Node);
  WriteLinkTarget(Node, FHRef);
}

bool TSVGSwitch::CanRender() { return TSVGElement::CanRender(); }

// ---------------------------------------------------------------------------------------------
// View-box elements

void TSVGCustomViewBox::PublishProperties(TPropertyBuilder<TSVGCustomViewBox>& B) {
  // The view box is stored only when it was specified, because otherwise it holds a derived
  // rectangle. The flag itself travels separately, through DefineProperties.
  B.Object("ViewBox", [](const TSVGCustomViewBox& e) { return e.FViewBox.get(); })
      .Stored([](const TSVGCustomViewBox& e) { return e.FViewBox->GetSpecified(); });
  B.Object("AspectRatio", [](const TSVGCustomViewBox& e) { return e.FAspectRatio.get(); });
}

TSVGCustomViewBox::TSVGCustomViewBox(TSVGDocument* aOwner) : TSVGCustomGroup(aOwner) {
  FAspectRatio = std::make_unique<TSVGPreserveAspectRatio>(saXMidYMid, false, false);
  FAspectRatio->OnChange = [this](TObject* S) { SubObjectChanged(S); };
  FViewBox = std::make_unique<TSVGViewBox>();
  // Lengths inside the view box are resolved with the unit factors of this element, asked for at
  // the time they are needed.
  FViewBox->SetOnUnitFactors([this](TObject*, TSVGUnitFactors& F) { F = GetUnitFactors(); });
  FViewBox->OnChange = [this](TObject* S) { SubObjectChanged(S); };
  FOverflow = false;
}

TSVGCustomViewBox::~TSVGCustomViewBox() {
  // The handlers capture this and the sub-objects are destroyed after this body, so they are
  // detached first; a late notification would reach an element already partly destroyed.
  FAspectRatio->OnChange = nullptr;
  FViewBox->OnChange = nullptr;
}

void TSVGCustomViewBox::SetViewBox(const TSVGViewBox* Value) {
  FViewBox->Assign(Value);
  // Setting a view box from outside makes it count as specified, whatever the flag of Value was.
  // AssignProperties differs: it copies the flag of the source.
  FViewBox->SetSpecified(true);
}

void TSVGCustomViewBox::SetViewBoxSpecified(bool Value) {
  if (Value == FViewBox->GetSpecified()) return;
  FViewBox->SetSpecified(Value);
  Changed(this);
}

// Computes scale and offset for fitting the view box size into aRect; its left and top are left to
// GetViewMatrix. Example: a 100 x 50 view box in a 200 x 200 rectangle at 0,0 with xMidYMid has
// raw scales 2 and 4. Without slice both become 2 and the offset is 0,50; with slice both become 4
// and the offset is -100,0. Note that the Y results come before the X results in the parameter
// list.
void TSVGCustomViewBox::CalcViewBoxScale(const TRectF& aRect, const TSVGPreserveAspectRatio& AspectRatio,
                                         float& ScaleY, float& ScaleX, float& OffsetY, float& OffsetX) {
  const float w = FViewBox->GetWidth()->GetValue();
  const float h = FViewBox->GetHeight()->GetValue();
  // A view box of any positive size is fitted into the rectangle: "0 0 1 1" in a 100-wide
  // viewport scales by 100, as SVG requires. A zero or negative size (an error in SVG) maps
  // nothing: scale 1.
  auto scale = [](float dim, float extent) { return dim > 0 ? extent / dim : 1.0f; };
  ScaleX = scale(w, aRect.Width());
  ScaleY = scale(h, aRect.Height());
  const TSVGAlign align = AspectRatio.GetAlign();
  if (align != saNone) {
    // One scale for both axes keeps the proportions: the larger covers the rectangle and may
    // overflow it, the smaller fits inside and may leave a margin. With saNone the axes keep their
    // own scales and the content is stretched.
    const float s = AspectRatio.GetSlice() ? std::max(ScaleX, ScaleY) : std::min(ScaleX, ScaleY);
    ScaleX = ScaleY = s;
  }
  // The offset uses the scaled size, so it has to follow the choice of the common scale. Min
  // alignments keep the rectangle's edge, Mid ones centre, Max ones align the far edge.
  OffsetX = aRect.Left;
  if (align == saXMidYMin || align == saXMidYMid || align == saXMidYMax)
    OffsetX = aRect.Left + aRect.Width() / 2 - w * ScaleX / 2;
  else if (align == saXMaxYMin || align == saXMaxYMid || align == saXMaxYMax)
    OffsetX = aRect.Right - w * ScaleX;
  OffsetY = aRect.Top;
  if (align == saXMinYMid || align == saXMidYMid || align == saXMaxYMid)
    OffsetY = aRect.Top + aRect.Height() / 2 - h * ScaleY / 2;
  else if (align == saXMinYMax || align == saXMidYMax || align == saXMaxYMax)
    OffsetY = aRect.Bottom - h * ScaleY;
}

TMatrix TSVGCustomViewBox::GetViewMatrix(const TMatrix& OldTransformation, const TRectF& aRect) {
  const bool specified = FViewBox->GetSpecified();
  if (specified || FAspectRatio->GetAlign() != saNone) {
    // Without a specified view box the content is only moved to the corner of aRect, unscaled.
    if (!specified) return TMatrix::CreateTranslation(aRect.Left, aRect.Top);
    // (An unspecified view box only remembers the content bounds; it must not move the content.)
    float sx, sy, tx, ty;
    CalcViewBoxScale(aRect, *FAspectRatio, sy, sx, ty, tx);
    // The factors apply from left to right: the view box corner goes to the origin, then scaling,
    // then the offset. With the view box "10 10 100 50" in a 200 x 200 rectangle at 0,0 and
    // xMidYMid, the point 10,10 becomes 0,0 and ends at 0,50.
    return TMatrix::CreateTranslation(-FViewBox->GetLeft(), -FViewBox->GetTop()) * TMatrix::CreateScaling(sx, sy) *
           TMatrix::CreateTranslation(tx, ty);
  }
  // Reached with neither a view box nor an alignment: of the old transformation only the diagonal
  // scale factors survive, while its translation is replaced by the corner of aRect.
  return TMatrix::CreateScaling(OldTransformation.m11, OldTransformation.m22) *
         TMatrix::CreateTranslation(aRect.Left, aRect.Top);
}

TRectF TSVGCustomViewBox::GetBoundsRect() {
  if (FViewBox->GetSpecified() && !FOwner) return FViewBox->GetRect();
  TRectF r = TRectF::FromSize(GetX(), GetY(), GetWidth(), GetHeight());
  if (r.IsEmpty()) {
    r = TSVGCustomGroup::GetBoundsRect();
    TChangeEventSilencer quiet(FViewBox->OnChange);
    FViewBox->SetRect(r);
    FViewBox->SetSpecified(false);
  }
  return r;
}

TRectF TSVGCustomViewBox::GetBoundsRect(const TMatrix& aMatrix) {
  const bool OwnBox = (FViewBox->GetSpecified() && !FOwner) ||
                      !TRectF::FromSize(GetX(), GetY(), GetWidth(), GetHeight()).IsEmpty();
  if (!OwnBox) return TSVGCustomGroup::GetBoundsRect(aMatrix);
  return TSVGGraphicElement::GetBoundsRect(aMatrix);
}

TSVGCustomViewBox* TSVGCustomViewBox::GetNearestViewBox() {
  // A nested svg is a viewport even without a view box: percentages inside it refer to its
  // own size (which its unspecified view box holds), not to the enclosing document's.
  // By SVG's rules the outermost svg is such a viewport as well (SVG 1.1, 7.10).
  if (FViewBox->GetSpecified() || (GetSVGType() == etDoc && (FOwner || GetOptions().Contains(soSVGRules)))) return this;
  return TSVGCustomGroup::GetNearestViewBox();
}

void TSVGCustomViewBox::Clear() {
  TUpdateGuard update(this);
  TSVGCustomGroup::Clear();
  FViewBox->Clear();
  FViewBox->SetSpecified(false);
  FAspectRatio->Clear();
  FOverflow = false;
}

void TSVGCustomViewBox::AssignProperties(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGCustomViewBox*>(Source)) {
    FViewBox->Assign(src->FViewBox.get());
    FAspectRatio->Assign(src->FAspectRatio.get());
  }
  TSVGCustomGroup::AssignProperties(Source);
  // The flag is copied last, after the view box and the base class properties, so that nothing
  // done by those steps can override it.
  if (auto* src = dynamic_cast<const TSVGCustomViewBox*>(Source)) FViewBox->SetSpecified(src->FViewBox->GetSpecified());
}

void TSVGCustomViewBox::DefineProperties(TFiler& Filer) {
  TSVGCustomGroup::DefineProperties(Filer);
  Filer.DefineProperty(
      "ViewBoxSpecified",
      [this](TReader& Reader) {
        const bool specified = Reader.ReadBoolean();
        if (!specified) {
          TChangeEventSilencer quiet(FViewBox->OnChange);
          FViewBox->SetRect(TRectF::FromSize(GetX(), GetY(), GetWidth(), GetHeight()));
        }
        FViewBox->SetSpecified(specified);
      },
      [this](TWriter& Writer) { Writer.WriteBoolean(FViewBox->GetSpecified()); }, true);
}

void TSVGCustomViewBox::ReadAttributes(const IXMLNode& Node) {
  if (GetSVGType() == etDoc && FOwner) {
    // A nested svg without a size fills the viewport it stands in.
    if (!Node.HasAttribute("width")) ParseLengthInRange("100%", *FWidth, 0, 1);
    if (!Node.HasAttribute("height")) ParseLengthInRange("100%", *FHeight, 0, 1);
  }
  TSVGCustomGroup::ReadAttributes(Node);
  {
    TChangeEventSilencer quiet(FViewBox->OnChange);
    FViewBox->SetRect(TRectF::FromSize(GetX(), GetY(), GetWidth(), GetHeight()));
    if (Node.HasAttribute("viewBox")) {
      ParseViewBox(Node.GetAttribute("viewBox"), *FViewBox);
      FViewBox->SetSpecified(true);
    } else {
      FViewBox->SetSpecified(false);
    }
  }
  if (Node.HasAttribute("preserveAspectRatio"))
    ParsePreserveAspectRatio(Node.GetAttribute("preserveAspectRatio"), *FAspectRatio);
  if (GetSVGType() == etDoc && !FOwner) SizeFromViewBox(Node.HasAttribute("width"), Node.HasAttribute("height"));
}

// A picture without a size has the size of its view box; with one side given, the other keeps
// the view box's proportions. (Without a view box the default of 100 stays.)
void TSVGCustomViewBox::SizeFromViewBox(bool HasWidth, bool HasHeight) {
  const float vw = FViewBox->GetWidth()->GetValue(), vh = FViewBox->GetHeight()->GetValue();
  if (!FViewBox->GetSpecified() || !(vw > 0) || !(vh > 0) || (HasWidth && HasHeight)) return;
  // A percentage has no viewport to refer to here: the missing side takes the same share of the
  // view box, which keeps its proportions too.
  auto derive = [&](TSVGLength& Missing, TSVGLength& Given, float Ratio) {
    if (Given.GetIsPercent()) {
      Missing.SetaUnit(suPercent);
      Missing.SetRaw(Given.GetRaw());
      Missing.SetIsPercent(true);
    }
    else Missing.SetPixels(Given.GetValue() * Ratio);
  };
  if (!HasWidth) {
    if (HasHeight) derive(*FWidth, *FHeight, vw / vh);
    else FWidth->SetPixels(vw);
  }
  if (!HasHeight) {
    if (HasWidth) derive(*FHeight, *FWidth, vh / vw);
    else FHeight->SetPixels(vh);
  }
}

void TSVGCustomViewBox::WriteViewBoxAttributes(IXMLNode& Node) {
  const bool specified = FViewBox->GetSpecified();
  WriteAttribute(Node, "viewBox", specified ? FViewBox->ToString(FormatStr(), 0, 100) : "", !specified, true);
  // The aspect ratio is written only beside a specified view box; otherwise its text stays empty.
  const std::string aspect = specified ? FAspectRatio->ToString(IsCompactExport()) : "";
  WriteAttribute(Node, "preserveAspectRatio", aspect, aspect.empty(), true);
}

void TSVGCustomViewBox::WriteAttributes(IXMLNode& Node) {
  TSVGCustomGroup::WriteAttributes(Node);
  WriteViewBoxAttributes(Node);
}

void TSVGSymbol::ReadAttributes(const IXMLNode& Node) {
  TSVGCustomViewBox::ReadAttributes(Node);
  // The symbol takes its position and size from the view box. Without a viewBox attribute the base
  // class has just filled that from the symbol's own rectangle, so the values come back unchanged.
  SetX(FViewBox->GetLeft());
  SetY(FViewBox->GetTop());
  SetWidth(FViewBox->GetWidth()->GetValue());
  SetHeight(FViewBox->GetHeight()->GetValue());
}

void TSVGSymbol::WriteAttributes(IXMLNode& Node) {
  TSVGCustomViewBox::WriteAttributes(Node);
  WriteXYWH(Node);
}

// ---------------------------------------------------------------------------------------------
// use

void TSVGUse::PublishProperties(TPropertyBuilder<TSVGUse>& B) {
  B.String("Reference", &TSVGUse::GetReference, &TSVGUse::SetReference, std::string());
}

TSVGUse::~TSVGUse() {
  // The target holds a registration for this use, which must not outlive it.
  if (FListenedTo) FListenedTo->RemoveChangeNotification(this);
}

namespace {
// "file.svg#id" names an element of another document; anything else is an id of this one, also
// one that holds a "#" itself (read from "##").
bool IsExternalReference(const std::string& Reference) {
  const size_t hash = Reference.find('#');
  return hash != std::string::npos && hash > 0;
}
}  // namespace

TSVGGraphicElement* TSVGUse::GetReferencedElement() const {
  if (GetOptions().Contains(soSVGRules) && IsExternalReference(FReference)) return ExternalElement();
  return dynamic_cast<TSVGGraphicElement*>(FindReferencedElement(FReference));
}

namespace {
// Documents being read for external use references on this thread: one that comes round again
// is not read, and the depth limit ends long chains.
thread_local std::vector<std::string> gExternalUses;
constexpr size_t kMaxExternalDepth = 8;
constexpr std::uintmax_t kMaxExternalSize = std::uintmax_t(64) << 20;
}  // namespace

TSVGGraphicElement* TSVGUse::ExternalElement() const {
  const size_t hash = FReference.find('#');
  const std::string file = FReference.substr(0, hash), id = FReference.substr(hash + 1);
  if (file != FExternalFile) {
    FExternal.reset();
    FExternalFile = file;
    if (FOwner && !StartsText("data:", file)) {
      const std::string path = ResolveLinkedFile(file, FOwner->GetBaseFolder(), GetOptions().Contains(soAllowLocalFiles));
      std::error_code ec;
      if (!path.empty() && gExternalUses.size() < kMaxExternalDepth &&
          std::find(gExternalUses.begin(), gExternalUses.end(), path) == gExternalUses.end() &&
          std::filesystem::file_size(path, ec) <= kMaxExternalSize && !ec) {
        gExternalUses.push_back(path);
        try {
          auto doc = std::make_shared<TSVGDocument>();
          doc->SetOptions(FOwner->GetOptions());
          doc->LoadFromFile(path);
          FExternal = std::move(doc);
        } catch (const std::exception&) {
          // An unreadable document shows nothing, like a missing element.
        }
        gExternalUses.pop_back();
      }
    }
  }
  if (!FExternal) return nullptr;
  // The fragment may name the other document's root.
  if (id.empty() || FExternal->GetID() == id) return FExternal.get();
  return dynamic_cast<TSVGGraphicElement*>(FExternal->FindElement(id));
}

void TSVGUse::Listen(TSVGGraphicElement* Element) {
  // Keeps at most one registration. Repeating the call for the same element does nothing, so
  // ApplyStyles may run any number of times.
  if (Element == FListenedTo) return;
  if (FListenedTo) FListenedTo->RemoveChangeNotification(this);
  FListenedTo = Element;
  if (FListenedTo) FListenedTo->ChangeNotification(this);
}

void TSVGUse::SetReference(const std::string& Value) {
  if (Value == FReference) return;
  Listen(nullptr);
  FReference = Value;
  // The lookup goes by FReference, so the new name has to be stored before it.
  Listen(GetReferencedElement());
  Changed(this);
}

void TSVGUse::ReferenceChanged(TSVGElement* Sender) {
  if (Sender == FListenedTo && Sender->GetElementState().Contains(esDestroying)) {
    // The element goes away: forget it before it is gone.
    FListenedTo = nullptr;
    // The name goes along with the pointer, so a use whose target was destroyed is from then on
    // written without an href.
    FReference.clear();
  }
  // Other changes of the target, and its destruction too, are passed on as a change of the
  // reference.
  TSVGGraphicElement::ReferenceChanged(Sender);
}

void TSVGUse::ApplyStyles() {
  // The reference was read without registering (it may name an element further down the
  // file); now that the tree is complete the use listens to what it shows.
  Listen(GetReferencedElement());
  TSVGGraphicElement::ApplyStyles();
}

bool TSVGUse::CanRender() {
  if (!TSVGElement::CanRender()) return false;
  // Visibility comes from the target if it sets its own, and from the use if the target merely
  // inherits: a target with its own visible value can render under a hidden use. An unresolved
  // reference does not forbid rendering here.
  if (TSVGGraphicElement* ref = GetReferencedElement())
    return ref->IsInherited(ipVisibility) ? GetVisible() : ref->GetOwnVisible();
  return true;
}

void TSVGUse::Clear() {
  TUpdateGuard update(this);
  SetReference(std::string());
  TSVGGraphicElement::Clear();
}

void TSVGUse::AssignProperties(const TPersistent* Source) {
  TSVGGraphicElement::AssignProperties(Source);
  // Only the name is copied; SetReference looks the target up anew from this element rather than
  // sharing the source's pointer.
  if (auto* src = dynamic_cast<const TSVGUse*>(Source)) SetReference(src->FReference);
}

void TSVGUse::ReadAttributes(const IXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  // The old target is left here and the new one is not yet registered, since it may not have been
  // read; ApplyStyles does that later.
  Listen(nullptr);
  // SVG 2's plain href takes precedence over xlink:href.
  FReference = ReadReferenceAttribute(Node, "href", std::string());
  // An empty href falls through to xlink:href, unlike in TSVGAnchor, where the presence of href is
  // enough.
  if (FReference.empty()) FReference = ReadReferenceAttribute(Node, "href", std::string(), "xlink");
}

void TSVGUse::WriteAttributes(IXMLNode& Node) {
  TSVGGraphicElement::WriteAttributes(Node);
  WriteXYWH(Node);
  if (FReference.empty())
    Node.RemoveAttribute("href", XLinkNamespaceURI);
  else
    // A reference into another document ("file.svg#id") is written as it was read.
    Node.SetAttribute("xlink:href", XLinkNamespaceURI, IsExternalReference(FReference) ? FReference : "#" + FReference);
}

// ---------------------------------------------------------------------------------------------
// path

void TSVGPath::PublishProperties(TPropertyBuilder<TSVGPath>& B) {
  B.String("Data", &TSVGPath::GetDataText, &TSVGPath::SetDataText, std::string());
  // Goes to the field and not through GetPathLength, which would replace -1, the mark for no
  // length given, by the measured length.
  B.Float("PathLength", [](const TSVGPath& p) { return p.FPathLength; },
          [](TSVGPath& p, double v) { p.FPathLength = v; }, -1.0);
}

TSVGPath::TSVGPath(TSVGDocument* aOwner) : TSVGGraphicElement(aOwner), FData(std::make_unique<TOvPathData>()) {
  // Edits made directly on the path data are reported as a property change of this element.
  FData->OnChanged = [this](TObject*) { PropertyChanged(nullptr); };
}

// FData is destroyed after this body, so its handler, which captures this, is cleared first.
TSVGPath::~TSVGPath() { FData->OnChanged = nullptr; }

void TSVGPath::SetData(const TOvPathData* Value) { FData->Assign(*Value); }

double TSVGPath::GetPathLength() {
  if (FPathLength == -1) FPathLength = FData->GetLength();
  return FPathLength;
}

// The path's stated length relative to its measured one: pathLength 50 on a path measuring 200
// gives 0.25. A path of zero length gives 0 instead of dividing by it.
double TSVGPath::GetLengthRatio() {
  const double length = FData->GetLength();
  return length == 0 ? 0 : GetPathLength() / length;
}

TRectF TSVGPath::GetBoundsRect() { return FData->GetBounds(); }

void TSVGPath::Clear() {
  TUpdateGuard update(this);
  TSVGGraphicElement::Clear();
  FData->Clear();
  FPathLength = -1;
}

void TSVGPath::AssignProperties(const TPersistent* Source) {
  TSVGGraphicElement::AssignProperties(Source);
  if (auto* src = dynamic_cast<const TSVGPath*>(Source)) {
    FData->Assign(*src->FData);
    FPathLength = src->FPathLength;
  }
}

void TSVGPath::ReadAttributes(const IXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  FData->SetData(Node.GetAttribute("d"), GetOptions().Contains(soSVGRules));
  bool inherited = false;
  FPathLength = Node.HasAttribute("pathLength") ? ParseNumber(Node.GetAttribute("pathLength"), inherited, -1) : -1;
}

void TSVGPath::WriteAttributes(IXMLNode& Node) {
  TSVGGraphicElement::WriteAttributes(Node);
  const bool empty = FData->Count() == 0;
  WriteAttribute(Node, "d", empty ? std::string() : FData->GetData(), empty, true);
  WriteAttribute(Node, "pathLength", FormatFloat(FData->GetFormatStr(), FPathLength), FPathLength == -1, true);
}

// ---------------------------------------------------------------------------------------------
// metadata and script

void TSVGMetadata::PublishProperties(TPropertyBuilder<TSVGMetadata>& B) {
  B.String("XML", &TSVGMetadata::GetXML, &TSVGMetadata::SetXML, std::string());
}

void TSVGMetadata::SetXML(const std::string& Value) {
  if (Value == FXML) return;
  if (FElementState.Contains(esReading) && !Value.empty()) {
    // From the binary form: markup that does not parse could not be written back as text.
    try {
      // The parsed result is discarded; the call only checks the text. A parse error becomes a
      // stream error, and FXML keeps its old value because it is assigned further down.
      LoadXMLData(Value);
    } catch (const EXMLParseError& e) {
      throw EReadError("Invalid stream format: kept markup does not parse: " + e.Message());
    }
  }
  FXML = Value;
  Changed(this);
}

void TSVGMetadata::Clear() {
  TUpdateGuard update(this);
  TSVGElement::Clear();
  FXML.clear();
}

void TSVGMetadata::AssignProperties(const TPersistent* Source) {
  TSVGElement::AssignProperties(Source);
  if (auto* src = dynamic_cast<const TSVGMetadata*>(Source)) FXML = src->FXML;
}

void TSVGMetadata::ReadAttributes(const IXMLNode& Node) {
  TSVGElement::ReadAttributes(Node);
  FXML = Node.GetXML();
  // A prefixed name is left alone, because declaring a default namespace would not change what its
  // prefix means.
  if (Node.GetNamespaceURI().empty() && Node.GetNodeName().find(':') == std::string::npos) {
    // A root without xmlns: the markup is written back under a root that declares the SVG
    // namespace, where it reads as SVG markup. Keep it in that form from the start, so a
    // second save writes what the first did.
    IXMLDocument markup = LoadXMLData(FXML);
    // The declaration is added to a freshly parsed copy, so the document being read is not
    // altered.
    IXMLNode root = markup.GetDocumentElement();
    root.DeclareNamespace("", SVGNamespaceURI);
    FXML = root.GetXML();
  }
}

void TSVGMetadata::WriteAttributes(IXMLNode& Node) {
  if (FXML.empty()) return TSVGElement::WriteAttributes(Node);
  // The markup goes back as it was read: its root replaces the node prepared for it.
  const IXMLDocument source = LoadXMLData(FXML);
  IXMLNode parent = Node.GetParentNode();
  // Replacing needs a parent; a node without one is written as an ordinary element.
  if (!parent) return TSVGElement::WriteAttributes(Node);
  // From here on Node is no longer part of the output tree, and attributes already set on it go
  // with it; the kept root brings its own.
  parent.ReplaceChild(source.GetDocumentElement(), Node);
}

}  // namespace ov
