#include "svg/text/SVGText.h"

#include "svg/document/SVGDocument.h"
#include "svg/values/SVGNumbers.h"
#include "svg/values/SVGProperties.h"
#include "svg/values/SVGXmlHelpers.h"

namespace ov {

void RegisterTextElements() {
  RegisterSVGElementClass<TSVGText>(etText);
  RegisterSVGElementClass<TSVGTextSpan>(etTSpan);
  RegisterSVGElementClass<TSVGTextPath>(etTextPath);
  RegisterSVGElementClass<TSVGTextRef>(etTRef);
}

namespace {
const bool FTextRegistered = (RegisterTextElements(), true);
}  // namespace

void TSVGCustomText::PublishProperties(TPropertyBuilder<TSVGCustomText>& B) {
  using T = TSVGCustomText;
  B.String("Text", &T::GetText, &T::SetText, std::string());
  B.String("XStr", &T::GetXStr, &T::SetXStr, std::string());
  B.String("YStr", &T::GetYStr, &T::SetYStr, std::string());
  B.String("DXStr", &T::GetDXStr, &T::SetDXStr, std::string());
  B.String("DYStr", &T::GetDYStr, &T::SetDYStr, std::string());
  B.String("RotateStr", &T::GetRotateStr, &T::SetRotateStr, std::string());
}

TSVGCustomText::TSVGCustomText(TSVGDocument* aOwner)
    : TSVGGraphicElement(aOwner),
      FXList(std::make_unique<TSVGLengths>()),
      FYList(std::make_unique<TSVGLengths>()),
      FDX(std::make_unique<TSVGLengths>()),
      FDY(std::make_unique<TSVGLengths>()) {}

void TSVGCustomText::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  Changed(this);
}

std::string TSVGCustomText::GetLineText() const {
  std::string s = FText;
  for (TSVGElement* child : *FItems)
    if (auto* t = dynamic_cast<const TSVGCustomText*>(child)) s += t->GetLineText();
  return s;
}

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

void TSVGCustomText::Clear() {
  TUpdateGuard update(this);
  FText.clear();
  FXList->Clear();
  FYList->Clear();
  FDX->Clear();
  FDY->Clear();
  FRotate.clear();
  TSVGGraphicElement::Clear();
}

void TSVGCustomText::AssignProperties(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGCustomText*>(Source)) {
    FText = src->FText;
    src->FXList->Clone(FXList.get());
    src->FYList->Clone(FYList.get());
    src->FDX->Clone(FDX.get());
    src->FDY->Clone(FDY.get());
    FRotate = src->FRotate;
  }
  TSVGGraphicElement::AssignProperties(Source);
}

void TSVGCustomText::LoadFromXML(const IXMLNode& Node) {
  TSVGGraphicElement::LoadFromXML(Node);
  // Indentation before the first run of a text element is not part of its text.
  if (!dynamic_cast<TSVGCustomText*>(FParent)) {
    const size_t first = FText.find_first_not_of(" \t\r\n");
    FText.erase(0, first == std::string::npos ? FText.size() : first);
  }
}

void TSVGCustomText::ReadAttributes(const IXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  FText.clear();
  const TXMLNodeType kind = Node.GetNodeType();
  if (kind == ntText || kind == ntCData) FText = NormalizeSpaces(Node.GetText());
  ReadLengthListAttribute(Node, "x", *FXList, 0, 1);
  ReadLengthListAttribute(Node, "y", *FYList, 0, 1);
  ReadLengthListAttribute(Node, "dx", *FDX, 0, 1);
  ReadLengthListAttribute(Node, "dy", *FDY, 0, 1);
  FRotate = ReadNumberListAttribute(Node, "rotate");
}

namespace {
bool IsWritten(TSVGLengths& List, bool Compact) {
  return !Compact || List.Count() >= 2 || (List.Count() == 1 && List[0]->GetRaw() != 0);
}
}  // namespace

void TSVGCustomText::WriteAttributes(IXMLNode& Node) {
  TSVGGraphicElement::WriteAttributes(Node);
  const bool compact = IsCompactExport();
  WriteAttribute(Node, "x", GetXStr(), !IsWritten(*FXList, compact), true);
  WriteAttribute(Node, "y", GetYStr(), !IsWritten(*FYList, compact), true);
  WriteAttribute(Node, "dx", GetDXStr(), !IsWritten(*FDX, compact), true);
  WriteAttribute(Node, "dy", GetDYStr(), !IsWritten(*FDY, compact), true);
  const bool rotate = !compact || FRotate.size() >= 2 || (FRotate.size() == 1 && FRotate[0] != 0);
  WriteAttribute(Node, "rotate", GetRotateStr(), !rotate, true);
  if (!FText.empty()) Node.AddText(FText);
}

bool TSVGCustomText::AcceptsChild(TSVGElementType Type) const { return GetChildSVGTypes().Contains(Type); }

int TSVGCustomText::CreateChild(const IXMLNode& Node) {
  const TXMLNodeType kind = Node.GetNodeType();
  if (kind == ntText || kind == ntCData) {
    // White space with a line break is the indentation of the markup, not text.
    const std::string raw = Node.GetText();
    if (raw.find_first_not_of(" \t\r\n") == std::string::npos && raw.find('\n') != std::string::npos) return -1;
    if (FText.empty()) {
      FText = NormalizeSpaces(Node.GetText());
      return -1;
    }
    // A later run of characters keeps its place among the spans as an anonymous span.
    std::unique_ptr<TSVGElement> span(new TSVGTextSpan(ChildOwner()));
    const int index = AddChild(span.get());
    span.release();
    return index;
  }
  if (kind == ntElement) {
    const TSVGElementType t = ElementTypeFromName(Node.GetLocalName());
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

}  // namespace ov
