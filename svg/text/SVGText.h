#pragma once
// Text elements: text, tspan, textPath and tref. Each keeps its own character data and its
// x, y, dx, dy and rotate lists, reads mixed content (a run of characters after the first one
// becomes an anonymous tspan) and writes it back.
//
// The classes register themselves when this module initialises; programs link it through the
// ov_svg target. RegisterTextElements() does the same on demand.

#include <memory>
#include <string>
#include <vector>

#include "svg/document/SVGGraphicElement.h"

namespace ov {

void RegisterTextElements();

class TSVGCustomText : public TSVGGraphicElement {
  OV_CLASS(TSVGCustomText, TSVGGraphicElement)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGCustomText>& B);
  explicit TSVGCustomText(TSVGDocument* aOwner);

  const std::string& GetText() const { return FText; }
  void SetText(const std::string& Value);
  // The element's text followed by the texts of its text children.
  std::string GetLineText() const;
  TSVGLengths& GetXList() { return *FXList; }
  TSVGLengths& GetYList() { return *FYList; }
  TSVGLengths& GetDXList() { return *FDX; }
  TSVGLengths& GetDYList() { return *FDY; }
  const std::vector<float>& GetRotate() const { return FRotate; }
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

  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;
  void LoadFromXML(const IXMLNode& Node) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  int CreateChild(const IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override {
    return Name == "x" || Name == "y" || Name == "dx" || Name == "dy" || Name == "rotate";
  }
  // Whether a child element of this name makes an element here.
  virtual bool AcceptsChild(TSVGElementType Type) const;

  std::string FText;
  std::unique_ptr<TSVGLengths> FXList, FYList, FDX, FDY;
  std::vector<float> FRotate;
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
  explicit TSVGCustomTextContentChild(TSVGDocument* aOwner) : TSVGCustomText(aOwner) {}
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes + TSVGElementTypes{etTSpan, etTRef}; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
};

class TSVGTextSpan : public TSVGCustomTextContentChild {
  OV_CLASS(TSVGTextSpan, TSVGCustomTextContentChild)

 public:
  explicit TSVGTextSpan(TSVGDocument* aOwner) : TSVGCustomTextContentChild(aOwner) {}
  static TSVGElementType SVGType() { return etTSpan; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
};

class TSVGTextPath : public TSVGCustomTextContentChild {
  OV_CLASS(TSVGTextPath, TSVGCustomTextContentChild)

 public:
  explicit TSVGTextPath(TSVGDocument* aOwner) : TSVGCustomTextContentChild(aOwner) {}
  static TSVGElementType SVGType() { return etTextPath; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
};

class TSVGTextRef : public TSVGCustomTextContentChild {
  OV_CLASS(TSVGTextRef, TSVGCustomTextContentChild)

 public:
  explicit TSVGTextRef(TSVGDocument* aOwner) : TSVGCustomTextContentChild(aOwner) {}
  static TSVGElementType SVGType() { return etTRef; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }
};

}  // namespace ov
