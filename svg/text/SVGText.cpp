#include "svg/text/SVGText.h"

#include "platform/core/StrUtils.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGStructure.h"
#include "svg/values/SVGNumbers.h"
#include "svg/values/SVGProperties.h"
#include "svg/values/SVGXmlHelpers.h"
#include "svg/text/SVGFonts.h"

namespace ov {

void RegisterTextElements() {
  static const bool FDone = [] {
    RegisterSVGElementClass<TSVGText>(etText);
    RegisterSVGElementClass<TSVGTextSpan>(etTSpan);
    RegisterSVGElementClass<TSVGTextPath>(etTextPath);
    RegisterSVGElementClass<TSVGTextRef>(etTRef);
    RegisterSVGElementClassName<TSVGTextLink>();
    return true;
  }();
  (void)FDone;
}

namespace {

// The text of an element's link: xlink:href, else a plain href.
std::string HrefText(const IXMLNode& Node) {
  const std::string uri = Node.FindNamespaceURI("xlink");
  const std::string ns = uri.empty() ? std::string(XLinkNamespaceURI) : uri;
  if (Node.HasAttribute("href", ns)) return Node.GetAttribute("href", ns);
  if (Node.HasAttribute("xlink:href")) return Node.GetAttribute("xlink:href");
  return Node.HasAttribute("href") ? Node.GetAttribute("href") : std::string();
}

// The first element of the subtree (document order) with that id.
IXMLNode FindElementById(const IXMLNode& Root, const std::string& Id) {
  std::vector<IXMLNode> stack{Root};
  while (!stack.empty()) {
    IXMLNode n = stack.back();
    stack.pop_back();
    if (n.GetNodeType() == ntElement && (n.GetAttribute("id") == Id || n.GetAttribute("xml:id") == Id)) return n;
    std::vector<IXMLNode> children;
    for (IXMLNode c = n.GetFirstChild(); c; c = c.GetNextSibling())
      if (c.GetNodeType() == ntElement || c.GetNodeType() == ntDocument) children.push_back(c);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return IXMLNode();
}

// Whether SVG 1.1 defines an element of that name.
bool IsSVGElementName(std::string_view Name) {
  static const char* const names[] = {
      "a", "altGlyph", "altGlyphDef", "altGlyphItem", "animate", "animateColor", "animateMotion", "animateTransform",
      "circle", "clipPath", "color-profile", "cursor", "defs", "desc", "ellipse", "feBlend", "feColorMatrix",
      "feComponentTransfer", "feComposite", "feConvolveMatrix", "feDiffuseLighting", "feDisplacementMap",
      "feDistantLight", "feFlood", "feFuncA", "feFuncB", "feFuncG", "feFuncR", "feGaussianBlur", "feImage", "feMerge",
      "feMergeNode", "feMorphology", "feOffset", "fePointLight", "feSpecularLighting", "feSpotLight", "feTile",
      "feTurbulence", "filter", "font", "font-face", "font-face-format", "font-face-name", "font-face-src",
      "font-face-uri", "foreignObject", "g", "glyph", "glyphRef", "hkern", "image", "line", "linearGradient", "marker",
      "mask", "metadata", "missing-glyph", "mpath", "path", "pattern", "polygon", "polyline", "radialGradient", "rect",
      "script", "set", "stop", "style", "svg", "switch", "symbol", "text", "textPath", "title", "tref", "tspan", "use",
      "view", "vkern"};
  for (const char* n : names)
    if (Name == n) return true;
  return false;
}

// The character data a text reference takes from an element: all its text, its descendants'
// included. An element of the SVG namespace that SVG does not define is in error and gives
// none; elements of other namespaces are foreign content whose text may be referenced.
std::string ReferableCharacterData(const IXMLNode& Element) {
  if (Element.GetNamespaceURI() == SVGNamespaceURI && !IsSVGElementName(Element.GetLocalName())) return std::string();
  std::string text;
  std::vector<IXMLNode> stack{Element};
  while (!stack.empty()) {
    IXMLNode n = stack.back();
    stack.pop_back();
    if (n.GetNodeType() == ntText || n.GetNodeType() == ntCData) {
      text += n.GetText();
      continue;
    }
    std::vector<IXMLNode> children;
    for (IXMLNode c = n.GetFirstChild(); c; c = c.GetNextSibling()) children.push_back(c);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return text;
}

// xml:space of a node: its own attribute or the nearest ancestor's.
bool PreservesSpaces(IXMLNode Node) {
  // The walk starts at the node itself, so an inner xml:space="default" ends the search with false
  // even below a preserving ancestor. After 256 levels, or when no element carries the attribute,
  // white space counts as not preserved.
  for (int depth = 0; Node && depth < 256; ++depth, Node = Node.GetParentNode()) {
    // Text and CDATA nodes carry no attributes; continue still runs the loop's step, so the search
    // goes on at their parent.
    if (Node.GetNodeType() != ntElement) continue;
    if (Node.HasAttribute("xml:space")) return Node.GetAttribute("xml:space") == "preserve";
  }
  return false;
}

// Character data as the text holds it: normalised, or with xml:space="preserve" every line
// break and tab turned into a space and nothing collapsed.
std::string ReadCharacterData(const IXMLNode& Node, bool Preserve) {
  std::string text = Node.GetText();
  if (!Preserve) return NormalizeSpaces(text);
  // Characters are replaced one for one, so the length stays the same: a tab followed by a line
  // feed becomes two spaces.
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return text;
}

// Decides whether a position list is worth an attribute. Compact export drops an empty list and a
// single raw zero, but keeps "0 0", because in SVG a second entry positions the second character.
// Full export answers true even for an empty list.
bool IsWritten(TSVGLengths& List, bool Compact) {
  return !Compact || List.Count() >= 2 || (List.Count() == 1 && List[0]->GetRaw() != 0);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TSVGCustomText

void TSVGCustomText::PublishProperties(TPropertyBuilder<TSVGCustomText>& B) {
  using T = TSVGCustomText;
  B.String("Text", &T::GetOwnText, &T::SetText, std::string());
  B.String("XStr", &T::GetXStr, &T::SetXStr, std::string());
  B.String("YStr", &T::GetYStr, &T::SetYStr, std::string());
  B.String("DXStr", &T::GetDXStr, &T::SetDXStr, std::string());
  B.String("DYStr", &T::GetDYStr, &T::SetDYStr, std::string());
  B.String("RotateStr", &T::GetRotateStr, &T::SetRotateStr, std::string());
  B.Bool("PreserveSpaces", &T::GetPreserveSpaces, &T::SetPreserveSpaces, false);
  B.Bool(
      "AltGlyph", [](const T& t) { return t.FAltGlyph; }, [](T& t, bool v) { t.FAltGlyph = v; }, false);
  B.Object("TextLength", &T::GetTextLength);
  B.Enum("LengthAdjust", &T::GetLengthAdjust, &T::SetLengthAdjust, laSpacing);
}

// The text length comes from CreateLength, while the four position lists are plain containers.
// Their x and y entries are therefore turned into pixels by ListPixels, which supplies this
// element's viewport and font size.
TSVGCustomText::TSVGCustomText(TSVGDocument* aOwner)
    : TSVGGraphicElement(aOwner),
      FXList(std::make_unique<TSVGLengths>()),
      FYList(std::make_unique<TSVGLengths>()),
      FDX(std::make_unique<TSVGLengths>()),
      FDY(std::make_unique<TSVGLengths>()),
      FTextLength(CreateLength()) {}

TSVGCustomText::~TSVGCustomText() {
  // Leaves the listened element's list first, so that it keeps no pointer to an object that is
  // gone.
  ListenTo(nullptr);
  // The text this element leaves must be laid out again (not while it goes away itself).
  if (FParent && !FParent->GetElementState().Contains(esDestroying)) InvalidateLayout();
}

void TSVGCustomText::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  // A negative size marks the measurement as out of date; the old numbers belonged to the old
  // text.
  FTextWidth = FTextHeight = -1;
  Changed(this);
}

// Joins the text depth first in document order: own text, then each text child's line. "Hello "
// with a span "big " and a following run "world" gives "Hello big world". Children that are not
// text elements, such as descriptive ones, add nothing.
std::string TSVGCustomText::GetLineText() const {
  std::string s = GetText();
  for (TSVGElement* child : *FItems)
    if (auto* t = dynamic_cast<const TSVGCustomText*>(child)) s += t->GetLineText();
  return s;
}

void TSVGCustomText::SetLengthAdjust(TSVGLengthAdjust Value) {
  if (Value == FLengthAdjust) return;
  FLengthAdjust = Value;
  Changed(this);
}

// FText keeps the spacing it was read with, since normalising happens while reading; the flag does
// not bring collapsed spaces back.
void TSVGCustomText::SetPreserveSpaces(bool Value) {
  if (Value == FPreserveSpaces) return;
  FPreserveSpaces = Value;
  Changed(this);
}

// Fills the existing list object instead of replacing it, so FXList keeps its address. There is no
// comparison with the old entries: each call invalidates the layout, also for an equal list. The
// other list setters work the same way.
void TSVGCustomText::SetXList(const TSVGLengths& Value) {
  Value.Clone(FXList.get());
  Changed(this);
}
void TSVGCustomText::SetYList(const TSVGLengths& Value) {
  Value.Clone(FYList.get());
  Changed(this);
}
void TSVGCustomText::SetDXList(const TSVGLengths& Value) {
  Value.Clone(FDX.get());
  Changed(this);
}
void TSVGCustomText::SetDYList(const TSVGLengths& Value) {
  Value.Clone(FDY.get());
  Changed(this);
}
void TSVGCustomText::SetRotate(const std::vector<float>& Value) {
  FRotate = Value;
  Changed(this);
}

// Uses the same bounds as ReadAttributes, so that a string set here and the same string in an
// attribute give the same list.
void TSVGCustomText::SetXStr(const std::string& Value) {
  ParseLengthList(Value, *FXList, 0, 1);
  Changed(this);
}
void TSVGCustomText::SetYStr(const std::string& Value) {
  ParseLengthList(Value, *FYList, 0, 1);
  Changed(this);
}
void TSVGCustomText::SetDXStr(const std::string& Value) {
  ParseLengthList(Value, *FDX, 0, 1);
  Changed(this);
}
void TSVGCustomText::SetDYStr(const std::string& Value) {
  ParseLengthList(Value, *FDY, 0, 1);
  Changed(this);
}

std::string TSVGCustomText::GetRotateStr() const { return FormatNumberList(FRotate, FormatStr(), " "); }

void TSVGCustomText::SetRotateStr(const std::string& Value) {
  FRotate = ParseNumberList(Value, FRotate);
  Changed(this);
}

// Without an x of its own, an element takes the one of the nearest text ancestor that has it, and
// 0 if none does. The ancestor converts its entry itself: x="2em" on a text with font size 10
// stays 20 for a span with font size 30.
float TSVGCustomText::GetX() const {
  if (FXList->Count() > 0) return const_cast<TSVGCustomText*>(this)->ListPixels((*FXList)[0], true);
  if (TSVGCustomText* parent = GetTextParent()) return parent->GetX();
  return 0;
}

float TSVGCustomText::GetY() const {
  if (FYList->Count() > 0) return const_cast<TSVGCustomText*>(this)->ListPixels((*FYList)[0], false);
  if (TSVGCustomText* parent = GetTextParent()) return parent->GetY();
  return 0;
}

void TSVGCustomText::SetX(float Value) {
  // The count is tested as well because GetX may return an inherited value. With 10 inherited from
  // the parent, SetX(10) must still create an entry here, or the span would go on following its
  // parent.
  if (FXList->Count() > 0 && GetX() == Value) return;
  // A list without entries gets a unitless one to receive the pixels. In a longer list the first
  // entry changes and the rest stay as they are.
  if (FXList->Count() == 0) FXList->Add(std::make_unique<TSVGLength>(0.0f, false, suNone));
  (*FXList)[0]->SetPixels(Value);
  Changed(this);
}

void TSVGCustomText::SetY(float Value) {
  // As in SetX, an inherited y equal to Value does not count as already set.
  if (FYList->Count() > 0 && GetY() == Value) return;
  if (FYList->Count() == 0) FYList->Add(std::make_unique<TSVGLength>(0.0f, false, suNone));
  (*FYList)[0]->SetPixels(Value);
  Changed(this);
}

float TSVGCustomText::ListPixels(TSVGLength* Length, bool Horizontal) {
  if (Length->GetIsPercent() || Length->GetaUnit() == suPercent) {
    // Percentages are held as fractions of the viewport they stand in.
    float base = 0;
    // The nearest view box counts only if its viewBox was specified; otherwise the document's size
    // is used directly, without trying boxes further out. With neither, the base stays 0 and so
    // does the result.
    if (TSVGCustomViewBox* box = GetNearestViewBox(); box && box->GetViewBox()->GetSpecified()) {
      base = Horizontal ? box->GetViewBox()->GetWidth()->GetValue() : box->GetViewBox()->GetHeight()->GetValue();
    } else if (TSVGDocument* doc = GetOwnerDocument()) {
      base = Horizontal ? doc->GetWidth() : doc->GetHeight();
    }
    // For example, a raw value of 0.25 in a viewport 400 wide gives 100.
    return Length->GetRaw() * base;
  }
  // em and ex follow this element's font size.
  return Length->GetRaw() * GetUnitFactors()[Length->GetaUnit()];
}

void TSVGCustomText::Clear() {
  // The guard lives to the end of the method, so it also covers the inherited Clear.
  TUpdateGuard update(this);
  FText.clear();
  FXList->Clear();
  FYList->Clear();
  FDX->Clear();
  FDY->Clear();
  FRotate.clear();
  FTextLength->Clear();
  FLengthAdjust = laSpacing;
  FTextWidth = FTextHeight = -1;
  TSVGGraphicElement::Clear();
}

void TSVGCustomText::Reset() {
  FTextWidth = FTextHeight = -1;
  InvalidateLayout();
  TSVGGraphicElement::Reset();
}

void TSVGCustomText::AssignProperties(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGCustomText*>(Source)) {
    FText = src->FText;
    FTextWidth = src->FTextWidth;
    FTextHeight = src->FTextHeight;
    src->FXList->Clone(FXList.get());
    src->FYList->Clone(FYList.get());
    src->FDX->Clone(FDX.get());
    src->FDY->Clone(FDY.get());
    FRotate = src->FRotate;
    FPreserveSpaces = src->FPreserveSpaces;
    FTextLength->Assign(src->FTextLength.get());
    FLengthAdjust = src->FLengthAdjust;
    FSVGFonts = src->FSVGFonts;
    FAltGlyph = src->FAltGlyph;
    FAltGlyphs = src->FAltGlyphs;
  }
  TSVGGraphicElement::AssignProperties(Source);
}

// The setters above end here. During destruction it stops after the inherited step, because
// walking up to the root and calling listeners would touch objects that may be half gone.
void TSVGCustomText::Changed(TObject* Sender) {
  TSVGGraphicElement::Changed(Sender);
  if (FElementState.Contains(esDestroying)) return;
  // Another font gives other glyph sizes, so the measurement is dropped. Changes from other
  // senders keep it; SetText resets it on its own.
  if (dynamic_cast<TSVGFont*>(Sender)) FTextWidth = FTextHeight = -1;
  InvalidateLayout();
  // Text references show this element's text: they are its listeners.
  if (FListeners->GetCount() > 0) NotifyListeners();
}

// Counts on the outermost text element, because a change in one span can move the text after it:
// an edit three spans deep raises the root's counter. While the root is being laid out the counter
// stands still, so changes caused by the layout do not make its result stale at once.
void TSVGCustomText::InvalidateLayout() {
  TSVGCustomText* root = GetTextRoot();
  if (!root->FInLayout) ++root->FRootGeneration;
}

void TSVGCustomText::SetParent(TSVGElement* Value) {
  // Both the text the element leaves and the one it joins must be laid out again.
  if (!FElementState.Contains(esDestroying)) InvalidateLayout();
  TSVGGraphicElement::SetParent(Value);
  // Null when the element is detached or its new parent is not a text element. It has to be set
  // between the two InvalidateLayout calls: the first must still reach the old root, the second
  // the new one.
  FTextParent = dynamic_cast<TSVGCustomText*>(Value);
  if (!FElementState.Contains(esDestroying)) InvalidateLayout();
}

TSVGCustomText* TSVGCustomText::GetTextRoot() const {
  const TSVGCustomText* t = this;
  while (TSVGCustomText* parent = t->GetTextParent()) t = parent;
  return const_cast<TSVGCustomText*>(t);
}

void TSVGCustomText::ListenTo(TSVGElement* Element) {
  // Hearing itself or the text it stands in, a change would come back to it without end.
  if (Element && (Element == this || HasAncestor(Element))) Element = nullptr;
  if (Element == FListenedTo) return;
  if (FListenedTo) FListenedTo->RemoveChangeNotification(this);
  FListenedTo = Element;
  if (FListenedTo) FListenedTo->ChangeNotification(this);
}

// The pointer is dropped without RemoveChangeNotification; if it stayed, the next ListenTo would
// call into a destroyed element.
void TSVGCustomText::ReferenceChanged(TSVGElement* Sender) {
  // A referenced element that goes away forgets its listeners with it.
  if (Sender == FListenedTo && Sender->GetElementState().Contains(esDestroying)) FListenedTo = nullptr;
  TSVGGraphicElement::ReferenceChanged(Sender);
}

void TSVGCustomText::LoadFromXML(const IXMLNode& Node) {
  TSVGGraphicElement::LoadFromXML(Node);
  // Indentation before the first run of a text element is not part of its text.
  if (!GetTextParent() && !FPreserveSpaces) {
    // A text made up of spaces alone becomes empty; " Hi" becomes "Hi". Spans are left alone,
    // because their leading space may separate them from the word before.
    const size_t first = FText.find_first_not_of(' ');
    FText.erase(0, first == std::string::npos ? FText.size() : first);
  }
}

void TSVGCustomText::ReadAttributes(const IXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  FText.clear();
  FPreserveSpaces = PreservesSpaces(Node);
  if (dynamic_cast<TSVGText*>(this)) FSVGFonts = TSVGFontSet::OfDocument(Node);
  FAltGlyph = Node.GetNodeType() == ntElement && Node.GetLocalName() == "altGlyph";
  FAltGlyphs = FAltGlyph ? TSVGAltGlyphs::Read(Node) : nullptr;
  const TXMLNodeType kind = Node.GetNodeType();
  if (kind == ntText || kind == ntCData) FText = ReadCharacterData(Node, FPreserveSpaces);
  ReadLengthListAttribute(Node, "x", *FXList, 0, 1);
  ReadLengthListAttribute(Node, "y", *FYList, 0, 1);
  ReadLengthListAttribute(Node, "dx", *FDX, 0, 1);
  ReadLengthListAttribute(Node, "dy", *FDY, 0, 1);
  FRotate = ReadNumberListAttribute(Node, "rotate");
  ReadLengthAttribute(Node, "textLength", *FTextLength, 0, 1);
  const std::string adjust = Node.GetAttribute("lengthAdjust");
  if (adjust == "spacingAndGlyphs") FLengthAdjust = laSpacingAndGlyphs;
  else if (adjust == "spacing") FLengthAdjust = laSpacing;
}

void TSVGCustomText::WriteAttributes(IXMLNode& Node) {
  TSVGGraphicElement::WriteAttributes(Node);
  const bool compact = IsCompactExport();
  WriteAttribute(Node, "x", GetXStr(), !IsWritten(*FXList, compact), true);
  WriteAttribute(Node, "y", GetYStr(), !IsWritten(*FYList, compact), true);
  WriteAttribute(Node, "dx", GetDXStr(), !IsWritten(*FDX, compact), true);
  WriteAttribute(Node, "dy", GetDYStr(), !IsWritten(*FDY, compact), true);
  // The same rule as IsWritten, for plain numbers: compact export drops an empty list or a lone 0.
  const bool rotate = !compact || FRotate.size() >= 2 || (FRotate.size() == 1 && FRotate[0] != 0);
  WriteAttribute(Node, "rotate", GetRotateStr(), !rotate, true);
  if (FTextLength->GetRaw() != 0) Node.SetAttribute("textLength", FTextLength->ToString(FormatStr(), 0, 100));
  // Spacing is the default, so only the other mode needs an attribute.
  if (FLengthAdjust == laSpacingAndGlyphs) Node.SetAttribute("lengthAdjust", "spacingAndGlyphs");
  // A text node (even an empty one) keeps the writer from indenting the children: indentation
  // inside a text would read back as white space between its spans.
  if (!FText.empty() || GetCount() > 0) Node.AddText(FText);
}

bool TSVGCustomText::AcceptsChild(TSVGElementType Type) const { return GetChildSVGTypes().Contains(Type); }

std::string TSVGCustomText::ChildNodeName(TSVGElement* Child) const {
  if (auto* t = dynamic_cast<TSVGCustomText*>(Child); t && t->FAltGlyph) return "altGlyph";
  return TSVGGraphicElement::ChildNodeName(Child);
}

int TSVGCustomText::CreateChild(const IXMLNode& Node) {
  const TXMLNodeType kind = Node.GetNodeType();
  if (kind == ntText || kind == ntCData) {
    const bool preserve = PreservesSpaces(Node);
    // White space between spans separates their words, as in any other run of text; at the
    // start and end of the text it collapses away when the text is laid out.
    const std::string text = ReadCharacterData(Node, preserve);
    if (text.empty()) return -1;
    // The first run is the element's own text only when nothing came before it; a run after a
    // child element keeps its place after that child as an anonymous span.
    if (FText.empty() && GetCount() == 0) {
      FText = text;
      return -1;
    }
    std::unique_ptr<TSVGElement> span(new TSVGTextSpan(ChildOwner()));
    const int index = AddChild(span.get());
    span.release();
    return index;
  }
  if (kind == ntElement) {
    // An altGlyph is a span whose characters may take other glyphs (SVG 1.1, 10.14).
    const TSVGElementType t = Node.GetLocalName() == "altGlyph" ? etTSpan : ElementTypeFromName(Node.GetLocalName());
    // By SVG's rules a link inside text holds text content, laid out as a span is.
    if (Node.GetLocalName() == "a" && GetOptions().Contains(soSVGRules) && AcceptsChild(etTSpan)) {
      std::unique_ptr<TSVGElement> span(new TSVGTextLink(ChildOwner()));
      const int index = AddChild(span.get());
      span.release();
      return index;
    }
    if ((t == etTSpan || t == etTextPath || t == etTRef) && AcceptsChild(t)) {
      if (const TSVGElementClassEntry& entry = SVGElementClasses(t)) {
        std::unique_ptr<TSVGElement> child(entry.Create(ChildOwner()));
        const int index = AddChild(child.get());
        child.release();
        return index;
      }
    }
  }
  return CreateChildBase(Node);
}

// ---------------------------------------------------------------------------------------------
// TSVGCustomTextContentChild

TSVGWritingMode TSVGCustomTextContentChild::GetWritingMode() const {
  // Writing direction is a matter of the whole text, so a span asks its parent and uses its own
  // value only when it has none.
  if (TSVGGraphicElement* parent = GetGraphicParent()) return parent->GetWritingMode();
  return TSVGCustomText::GetWritingMode();
}

// Both the element and the text around it must agree: if the parent has to draw piece by piece,
// its spans do so too.
bool TSVGCustomTextContentChild::ShouldDrawTextAllAtOnce() {
  TSVGCustomText* parent = GetTextParent();
  return TSVGCustomText::ShouldDrawTextAllAtOnce() && (!parent || parent->ShouldDrawTextAllAtOnce());
}

void TSVGCustomTextContentChild::PublishProperties(TPropertyBuilder<TSVGCustomTextContentChild>& B) {
  B.String("SpanTransformMatrix", &TSVGCustomTextContentChild::GetUnusedTransformText,
           &TSVGCustomTextContentChild::SetUnusedTransformText, std::string());
}

std::string TSVGCustomTextContentChild::GetUnusedTransformText() const {
  return FormatTransform(WrittenTransform(FUnusedTransform));
}

// No layout is invalidated, because this matrix takes no part in placing glyphs and serves only to
// write the attribute back.
void TSVGCustomTextContentChild::SetUnusedTransformText(const std::string& Value) {
  FUnusedTransform = ParseTransform(Value);
}

void TSVGCustomTextContentChild::Clear() {
  FUnusedTransform = TMatrix::Identity();
  TSVGCustomText::Clear();
}

void TSVGCustomTextContentChild::AssignProperties(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGCustomTextContentChild*>(Source)) FUnusedTransform = src->FUnusedTransform;
  TSVGCustomText::AssignProperties(Source);
}

void TSVGCustomTextContentChild::ReadAttributes(const IXMLNode& Node) {
  TSVGCustomText::ReadAttributes(Node);
  // The transform attribute is no attribute of a span: browsers leave the glyphs in place.
  FUnusedTransform = FMatrix;
  // The inherited read has just put the attribute into FMatrix. It is moved aside and FMatrix
  // reset, so that drawing sees a transform only if code sets one later.
  FMatrix = TMatrix::Identity();
}

void TSVGCustomTextContentChild::WriteAttributes(IXMLNode& Node) {
  // Written back as read (with any transform set from code on top).
  TScopedValue written(FMatrix, FUnusedTransform * FMatrix);
  TSVGCustomText::WriteAttributes(Node);
}

// ---------------------------------------------------------------------------------------------
// TSVGTextPath

// ---------------------------------------------------------------------------------------------
// Links inside text

void TSVGTextLink::PublishProperties(TPropertyBuilder<TSVGTextLink>& B) {
  B.String("HRef", &TSVGTextLink::GetHRef, &TSVGTextLink::SetHRef, std::string());
}

bool TSVGTextLink::IsLink() const { return !Trim(FHRef).empty(); }

void TSVGTextLink::SetHRef(const std::string& Value) {
  if (Value == FHRef) return;
  FHRef = Value;
  Changed(this);
}

void TSVGTextLink::Clear() {
  TUpdateGuard update(this);
  TSVGTextSpan::Clear();
  SetHRef(std::string());
}

void TSVGTextLink::AssignProperties(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGTextLink*>(Source)) SetHRef(src->FHRef);
  TSVGTextSpan::AssignProperties(Source);
}

void TSVGTextLink::ReadAttributes(const IXMLNode& Node) {
  TSVGTextSpan::ReadAttributes(Node);
  FHRef = ReadLinkTarget(Node);
}

void TSVGTextLink::WriteAttributes(IXMLNode& Node) {
  TSVGTextSpan::WriteAttributes(Node);
  WriteLinkTarget(Node, FHRef);
}

// ---------------------------------------------------------------------------------------------

void TSVGTextPath::PublishProperties(TPropertyBuilder<TSVGTextPath>& B) {
  using T = TSVGTextPath;
  B.Enum("Method", &T::GetMethod, &T::SetMethod, tpmAlign);
  B.String(
      "Path", [](const T& t) { return t.FPath->GetData(); },
      [](T& t, const std::string& v) { t.FPath->SetData(v); }, std::string());
  B.String("Reference", &T::GetReference, &T::SetReference, std::string());
  // After the reference, whose setter takes an id.
  B.Bool(
      "ExternalReference", [](const T& t) { return t.FExternalReference; },
      [](T& t, bool v) {
        t.FExternalReference = v;
        t.FUpdatePath = true;
      },
      false);
  B.Object("StartOffset", &T::GetStartOffset);
  B.Enum("Spacing", &T::GetSpacing, &T::SetSpacing, tpsExact);
}

TSVGTextPath::TSVGTextPath(TSVGDocument* aOwner)
    : TSVGCustomTextContentChild(aOwner), FPath(std::make_unique<TOvPathData>()) {
  // A percentage start offset is a fraction of the path's length.
  FStartOffset = CreateLength([this](TSVGLength*, float& Min, float& Max, bool&) {
    // The limits are read from FLength each time they are asked for, so a new path length counts
    // at once. With a length of 200, an offset of 25% is 50.
    Min = 0;
    Max = float(FLength);
  });
  // Edits made directly on the path object are reported as changes of this element.
  FPath->OnChanged = [this](TObject* Sender) { PropertyChanged(Sender); };
}

// The callback captures this, so it is disconnected before the members are destroyed.
TSVGTextPath::~TSVGTextPath() { FPath->OnChanged = nullptr; }

void TSVGTextPath::SetReference(const std::string& Value) {
  if (Value == FReference && !FExternalReference) return;
  FReference = Value;
  FExternalReference = false;
  ListenTo(GetOwnerDocument() ? dynamic_cast<TSVGGraphicElement*>(GetOwnerDocument()->FindElement(FReference))
                              : nullptr);
  FUpdatePath = true;
  Changed(this);
}

void TSVGTextPath::SetMethod(TSVGTextPathMethod Value) {
  if (Value == FMethod) return;
  FMethod = Value;
  Changed(this);
}

void TSVGTextPath::SetSpacing(TSVGTextPathSpacing Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Changed(this);
}

// Rebuilds on demand, so several changes in a row cost one rebuild. The returned path stays owned
// by this element.
TOvPathData* TSVGTextPath::GetPath() {
  if (FUpdatePath) RebuildPath();
  return FPath.get();
}

// Null leaves the current path alone.
void TSVGTextPath::SetPath(const TOvPathData* Value) {
  if (Value) FPath->Assign(*Value);
}

TSVGPath* TSVGTextPath::GetPathElement() const {
  if (FReference.empty() || FExternalReference || !GetOwnerDocument()) return nullptr;
  return dynamic_cast<TSVGPath*>(GetOwnerDocument()->FindElement(FReference));
}

// Compares the element found now with what RebuildPath last recorded, which also catches edits
// that sent no notification. FSourceElement is compared but not dereferenced, so it may point to
// an element that no longer exists.
bool TSVGTextPath::SourceChanged() const {
  TSVGPath* element = GetPathElement();
  if (element != FSourceElement) return true;
  return element && (!(element->GetMatrix() == FSourceMatrix) || element->GetData()->Points() != FSourcePoints);
}

void TSVGTextPath::RebuildPath() {
  FUpdatePath = false;
  TSVGPath* element = GetPathElement();
  FSourceElement = element;
  FSourcePoints = element ? element->GetData()->Points() : std::vector<TPathPoint>();
  FSourceMatrix = element ? element->GetMatrix() : TMatrix();
  if (!element) {
    // A reference that names nothing usable leaves nothing to follow; a path set directly
    // (without a reference) stays.
    if (!FReference.empty()) {
      TChangeEventSilencer quiet(FPath->OnChanged);
      FPath->Clear();
    }
    return;
  }
  // Listening from the first use on, so that the path's removal is heard also for a reference
  // read from a document.
  ListenTo(element);
  TChangeEventSilencer quiet(FPath->OnChanged);
  FPath->Assign(*element->GetData());
  // The path's own transform moves the text with it; its ancestors' transforms do not.
  FPath->ApplyMatrix(element->GetMatrix());
}

void TSVGTextPath::ReferenceChanged(TSVGElement* Sender) {
  // Set before the inherited step, so that whatever this step triggers gets a fresh path from
  // GetPath.
  FUpdatePath = true;
  TSVGCustomTextContentChild::ReferenceChanged(Sender);
}

void TSVGTextPath::Clear() {
  TUpdateGuard update(this);
  TSVGCustomTextContentChild::Clear();
  FReference.clear();
  FStartOffset->Clear();
  FCharDistances.clear();
  FMethod = tpmAlign;
  FSpacing = tpsExact;
  FUpdatePath = true;
}

void TSVGTextPath::AssignProperties(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGTextPath*>(Source)) {
    FCharDistances = src->FCharDistances;
    FStartOffset->Assign(src->FStartOffset.get());
    FMethod = src->FMethod;
    FSpacing = src->FSpacing;
    FLength = src->FLength;
    SetReference(src->FReference);
    // The source may still have a rebuild pending, so its path is fetched through GetPath, which
    // can modify it; hence the const_cast.
    FPath->Assign(*const_cast<TSVGTextPath*>(src)->GetPath());
    // A copy in another document finds its own path element on first use.
    FUpdatePath = true;
  }
  TSVGCustomTextContentChild::AssignProperties(Source);
}

// With an own list of 10 and 20, glyph 0 turns by 10, glyph 1 by 20 and glyph 2 by 0.
float TSVGTextPath::GetCharRotate(int i) {
  // Its own list, when it has one, is not repeated past its end; without one, the rotate list
  // of the text around it turns the glyphs on top of the path's direction (SVG 1.1, 10.13.3).
  if (!FRotate.empty()) return i >= 0 && size_t(i) < FRotate.size() ? FRotate[size_t(i)] : 0;
  return TSVGCustomTextContentChild::GetCharRotate(i);
}

// A glyph without a recorded distance counts as clipped. Both ends of the path belong to it: with
// a length of 100, distances 0 and 100 are shown, while -1 and 100.5 are clipped.
bool TSVGTextPath::IsCharClipped(int i) {
  if (i < 0 || size_t(i) >= FCharDistances.size()) return true;
  const float d = FCharDistances[size_t(i)];
  return d < 0 || d > FLength;
}

void TSVGTextPath::ReadAttributes(const IXMLNode& Node) {
  TSVGCustomTextContentChild::ReadAttributes(Node);
  FReference = ReadReferenceAttribute(Node, "href", std::string(), "xlink");
  // SVG 2 drops the xlink namespace; documents written for it use a plain href.
  if (FReference.empty()) FReference = ReadReferenceAttribute(Node, "href", std::string());
  // Only a fragment ("#id") names an element of this document; "id" alone is a relative IRI
  // of another file.
  FExternalReference = !FReference.empty() && ParseLocalReference(HrefText(Node)).empty();
  if (FExternalReference) FReference = std::string(svgdetail::TrimBlank(HrefText(Node)));
  FUpdatePath = true;
  ReadLengthAttribute(Node, "startOffset", *FStartOffset, 0, 1);
  if (Node.HasAttribute("method"))
    if (TSVGTextPathMethod m = ParseTextPathMethod(ReadAttribute(Node, "method")); m != tpmNone) FMethod = m;
  if (Node.HasAttribute("spacing"))
    if (TSVGTextPathSpacing s = ParseTextPathSpacing(ReadAttribute(Node, "spacing")); s != tpsNone) FSpacing = s;
}

void TSVGTextPath::WriteAttributes(IXMLNode& Node) {
  TSVGCustomTextContentChild::WriteAttributes(Node);
  if (!FReference.empty())
    Node.SetAttribute("xlink:href", XLinkNamespaceURI, FExternalReference ? FReference : "#" + FReference);
  if (FStartOffset->GetRaw() != 0 || !IsCompactExport())
    Node.SetAttribute("startOffset", FStartOffset->ToString(FormatStr(), 0, 100));
  Node.SetAttribute("method", SVGTextPathMethodNames[FMethod]);
  Node.SetAttribute("spacing", SVGTextPathSpacingNames[FSpacing]);
}

// ---------------------------------------------------------------------------------------------
// TSVGTextRef

void TSVGTextRef::PublishProperties(TPropertyBuilder<TSVGTextRef>& B) {
  using T = TSVGTextRef;
  B.String("Reference", &T::GetReference, &T::SetReference, std::string());
  B.String(
      "TargetText", [](const T& t) { return t.FTargetText; }, [](T& t, const std::string& v) { t.FTargetText = v; },
      std::string());
}

TSVGTextRef::~TSVGTextRef() = default;

void TSVGTextRef::SetReference(const std::string& Value) {
  if (Value == FReference) return;
  FReference = Value;
  // Any kind of element is accepted here; GetText checks whether it is a text.
  ListenTo(GetOwnerDocument() ? GetOwnerDocument()->FindElement(FReference) : nullptr);
  Changed(this);
}

std::string TSVGTextRef::GetText() const {
  TSVGDocument* doc = GetOwnerDocument();
  TSVGElement* element = doc && !FReference.empty() ? doc->FindElement(FReference) : nullptr;
  auto* target = dynamic_cast<TSVGCustomText*>(element);
  if (!target) return FTargetText;
  // A reference to the text it stands in would show that text inside itself: nothing instead.
  if (target == this || HasAncestor(target)) return std::string();
  if (target != FListenedTo) const_cast<TSVGTextRef*>(this)->ListenTo(target);
  // Character data as the elements hold it: a reference inside the target adds its own
  // content, not the text it refers to.
  std::string text;
  std::vector<const TSVGCustomText*> stack{target};
  while (!stack.empty()) {
    const TSVGCustomText* e = stack.back();
    stack.pop_back();
    text += e->GetOwnText();
    for (int i = e->GetCount() - 1; i >= 0; --i)
      if (auto* t = dynamic_cast<const TSVGCustomText*>(e->GetItem(i))) stack.push_back(t);
  }
  return text;
}

void TSVGTextRef::Clear() {
  TSVGCustomTextContentChild::Clear();
  FReference.clear();
}

void TSVGTextRef::AssignProperties(const TPersistent* Source) {
  // Goes through the setter so that the copy listens to the element of that id in its own
  // document.
  if (auto* src = dynamic_cast<const TSVGTextRef*>(Source)) SetReference(src->FReference);
  TSVGCustomTextContentChild::AssignProperties(Source);
}

void TSVGTextRef::ReadAttributes(const IXMLNode& Node) {
  TSVGCustomTextContentChild::ReadAttributes(Node);
  FReference = ReadReferenceAttribute(Node, "href", std::string(), "xlink");
  if (FReference.empty()) FReference = ReadReferenceAttribute(Node, "href", std::string());
  FTargetText.clear();
  // Elements the tree keeps no text of are found in the document as read.
  if (!FReference.empty() && !ParseLocalReference(HrefText(Node)).empty()) {
    IXMLNode root = Node;
    for (int depth = 0; root.GetParentNode() && depth < 100000; ++depth) root = root.GetParentNode();
    if (IXMLNode target = FindElementById(root, FReference)) FTargetText = ReferableCharacterData(target);
  }
}

void TSVGTextRef::WriteAttributes(IXMLNode& Node) {
  TSVGCustomTextContentChild::WriteAttributes(Node);
  if (!FReference.empty()) Node.SetAttribute("xlink:href", XLinkNamespaceURI, "#" + FReference);
}

}  // namespace ov
