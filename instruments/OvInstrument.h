#pragma once
// TOvSVGCustomInstrument: the base of every instrument. An instrument is an SVG template (a
// program resource named by GetTemplateName, loaded into the control's own document once the
// whole constructor chain has run) plus code that restyles it: each property writer finds
// elements by id and changes them (colours, gradient stops, visibility, path data, text,
// transforms). Nothing is drawn by hand.
//
// Writing a family (see also InstrumentClasses.h):
//   class TOvMyGauge : public TOvSVGCustomInstrument {
//     OV_CLASS(TOvMyGauge, TOvSVGCustomInstrument)
//    public:
//     static void PublishProperties(TPropertyBuilder<TOvMyGauge>& B);  // own properties and
//                                      // republished base ones with the family's defaults
//     explicit TOvMyGauge(TComponent* AOwner);   // fields only; the document is still empty
//     std::string GetTemplateName() const override { return "MyGaugeSVG"; }
//     void LoadFromResource(const std::string& ResName) override;  // inherited, then
//                                      // SetActiveSVGElement(...) and read colours back
//    protected:
//     void ApplyParts() override; ...
//   };
// Writers that change something outside the active element end with InvalidateBuffers()
// (cache stale + repaint); writers that only move the active element call Repaint() alone.
//
// Failure rules: a template element that is missing is skipped silently; one whose id matches
// but whose class does not raises EInvalidCast from the writer that looked it up.

#include <string>

#include "instruments/OvDecorations.h"
#include "instruments/OvSVGControl.h"
#include "platform/core/Events.h"

namespace ov {

class TSVGCustomGradient;
class TSVGPath;

enum TSVGDesign : uint8_t { sdDetailed, sdSimple };
OV_ENUM_INFO(TSVGDesign, "sdDetailed", "sdSimple")

class TOvSVGCustomInstrument : public TOvSVGControl {
  OV_CLASS(TOvSVGCustomInstrument, TOvSVGControl)

 public:
  // The base publishes every shared property with its base default; families republish a
  // property (same name) to give it their own default or stored rule.
  static void PublishProperties(TPropertyBuilder<TOvSVGCustomInstrument>& B);

  // Format tried on a sample number before FormatStr stores it.
  static constexpr double FormatProbe = 123.45;

  explicit TOvSVGCustomInstrument(TComponent* AOwner);
  ~TOvSVGCustomInstrument() override;

  // Loads the template: LoadFromResource(GetTemplateName()), with the most-derived overrides.
  void AfterConstruction() override;
  // The inherited load, then the decoration colours read back from the decoration element.
  void LoadFromResource(const std::string& ResName) override;
  // The resource name of the family's template; empty here.
  virtual std::string GetTemplateName() const { return {}; }

  // --- properties
  TDecoration GetDecoration() const { return FDecoration; }
  void SetDecoration(TDecoration Value);
  TAlphaColor GetDecorationFillColor() const { return FDecorationFillColor; }
  void SetDecorationFillColor(TAlphaColor Value);
  TAlphaColor GetDecorationStrokeColor() const { return FDecorationStrokeColor; }
  void SetDecorationStrokeColor(TAlphaColor Value);
  TSVGDesign GetDesign() const { return FDesign; }
  void SetDesign(TSVGDesign Value);
  bool GetEnableGradients() const { return FEnableGradients; }
  void SetEnableGradients(bool Value);
  TAlphaColor GetLightColor() const { return FLightColor; }
  void SetLightColor(TAlphaColor Value);
  // LightColor with red, green and blue each lowered by the smallest of the three.
  TAlphaColor GetShadowColor() const { return ShadowColorOf(FLightColor); }
  static TAlphaColor ShadowColorOf(TAlphaColor Light);
  const std::string& GetFormatStr() const { return FFormatStr; }
  // Tried on FormatProbe first: an unusable format raises EFormatError and is not stored.
  void SetFormatStr(const std::string& Value);
  const std::string& GetDecorationID() const { return FDecorationID; }

  TNotifyEvent OnChange;

  // --- element lookup: the document's id table. Not found: false, Element untouched. Found
  // but of another class: EInvalidCast. T is TSVGGraphicElement, TSVGPath, TSVGCustomText or
  // TSVGCustomGradient (any element class works).
  template <class T>
  bool TryGetElement(const std::string& Id, T*& Element) const {
    TSVGElement* Found = Id.empty() ? nullptr : FSVG->FindElement(Id);
    if (!Found) return false;
    Element = &Found->As<T>();
    return true;
  }

  // Switches an element's fill (IsFill) or stroke between the template gradient GradientId and
  // the flat SolidColor; a missing element is skipped.
  void SetElementPaint(const std::string& Id, const std::string& GradientId, bool IsFill, TAlphaColor SolidColor,
                       bool UseGradient);

  // --- gradient recolouring. The template's stop colours are kept in each stop's Tag, so
  // repeated tinting always starts from the template.
  static void SaveStopColors(TSVGCustomGradient* Gradient);
  static void RestoreStopColors(TSVGCustomGradient* Gradient);
  // The anchor stop (first or last) becomes NewColor; each following stop keeps its
  // brightness ratio to its neighbour on the channel that changes most.
  static void RebaseGradient(TSVGCustomGradient* Gradient, TAlphaColor NewColor, bool FromStart);
  // Every stop moves by the offsets that take stop StopIndex to NewColor.
  static void ShiftGradient(TSVGCustomGradient* Gradient, TAlphaColor NewColor, int StopIndex);

 protected:
  // --- hooks, in the order families override them
  virtual void ApplyGradients(bool Enabled) { (void)Enabled; }
  // Reloads the template for sdDetailed.
  virtual void ApplyDesign();
  virtual void ApplyLightColor() {}
  virtual void ApplyParts() {}
  // Puts the selected shape into the decoration path; cache stale, repaint.
  virtual void ApplyDecoration();
  // The update brackets around the Apply* hooks.
  virtual void DesignChanged();
  virtual void EnableGradientsChanged();
  virtual void LightColorChanged();
  virtual void FormatChanged() {}
  // Families call it from their Parts writer; nothing with an empty document.
  virtual void PartsChanged();
  // Raises OnChange.
  virtual void DoChange();
  virtual void DecorationFillColorChanged();
  virtual void DecorationStrokeColorChanged();
  // The shape ApplyDecoration writes for Value (the circular gauge answers its variants).
  virtual std::string DecorationShapeFor(TDecoration Value) const { return DecorationShape(Value); }

  TSVGDesign FDesign = sdDetailed;
  TDecoration FDecoration = dcNone;
  TAlphaColor FLightColor = 0xFFFFFFFF;
  TAlphaColor FDecorationFillColor = 0;
  TAlphaColor FDecorationStrokeColor = 0;
  std::string FDecorationID;
  std::string FFormatStr{"0.#"};
  bool FEnableGradients = true;
};

}  // namespace ov
