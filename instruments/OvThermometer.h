#pragma once
// TOvThermometer: a glass tube on a printed scale (template ThermometerSVG). The mercury is a
// rect whose top and height follow the value; the column as drawn in the template stands for
// MinMercury..MaxMercury, a range that reaches 10 % of the scale above Max and 8.75 % below
// Min, so a value may stand a little outside the printed scale. The labels of both scale
// columns are rewritten from Min and Max.
//
// Mercury, MercuryHighlight, textLeft and textRight are required: a template without them
// fails construction with EListError "Item not found". The two rects' geometry is read once
// per template load (the column is drawn full there); a range without width (Max equal to
// Min) leaves the column where it was.

#include <memory>

#include "instruments/OvInstrument.h"
#include "platform/core/Set.h"

namespace ov {

class TSVGFont;

class TOvThermometer : public TOvSVGCustomInstrument {
  OV_CLASS(TOvThermometer, TOvSVGCustomInstrument)

 public:
  enum TPart : uint8_t {
    tpFrame,
    tpBackface,
    tpDecoration,
    tpLeftMarkers,
    tpRightMarkers,
    tpLeftMinorMarkers,
    tpRightMinorMarkers,
    tpLeftLabels,
    tpRightLabels,
    tpMercury,
    tpPipette,
    tpGlass
  };
  using TParts = TSet<TPart, 16>;
  static constexpr TParts AllParts() { return TParts::FromBits(0xFFF); }

  static void PublishProperties(TPropertyBuilder<TOvThermometer>& B);
  explicit TOvThermometer(TComponent* AOwner);
  ~TOvThermometer() override;

  void AfterConstruction() override;
  std::string GetTemplateName() const override { return "ThermometerSVG"; }
  void LoadFromResource(const std::string& ResName) override;

  float GetMin() const { return FMin; }
  void SetMin(float Value);
  float GetMax() const { return FMax; }
  void SetMax(float Value);
  float GetValue() const { return FValue; }
  // Clamped to MinMercury..MaxMercury.
  void SetValue(float Value);
  float GetMinMercury() const { return FMinMercury; }
  float GetMaxMercury() const { return FMaxMercury; }
  float GetDefaultMin() const { return FDefaultMin; }
  float GetDefaultMax() const { return FDefaultMax; }
  TParts GetParts() const { return FParts; }
  void SetParts(TParts Value);
  TSVGFont* GetFont() const { return FFont.get(); }
  void SetFont(const TSVGFont* Value);

  TAlphaColor GetFrameColor() const { return FFrameColor; }
  void SetFrameColor(TAlphaColor Value);
  TAlphaColor GetMercuryColor() const { return FMercuryColor; }
  void SetMercuryColor(TAlphaColor Value);
  TAlphaColor GetBackfaceColor() const { return FBackfaceColor; }
  void SetBackfaceColor(TAlphaColor Value);
  TAlphaColor GetMarkersColor() const { return FMarkersColor; }
  void SetMarkersColor(TAlphaColor Value);
  TAlphaColor GetLabelsFillColor() const { return FLabelsFillColor; }
  void SetLabelsFillColor(TAlphaColor Value);
  TAlphaColor GetLabelsStrokeColor() const { return FLabelsStrokeColor; }
  void SetLabelsStrokeColor(TAlphaColor Value);

 protected:
  void ApplyGradients(bool Enabled) override;
  void ApplyDesign() override;
  void ApplyLightColor() override;
  void ApplyParts() override;
  void FormatChanged() override;
  // Both label columns from Max (top) down to Min (bottom), formatted with FormatStr.
  virtual void ApplyLabels();
  // The labels, then the mercury range from Min and Max.
  virtual void MeasureMercury();
  // The column's top and height for Value; repaints.
  virtual void ApplyValue();
  virtual void FontChanged();

  float FMax = 120, FMin = 0, FValue = 0;
  float FMinMercury = 0, FMaxMercury = 120;
  int FMercuryY = 0, FMercuryHighlightY = 0, FMercuryHeight = 0, FMercuryHighlightHeight = 0;
  TParts FParts = AllParts();
  std::unique_ptr<TSVGFont> FFont;
  TAlphaColor FLabelsFillColor = 0xFF000000, FMercuryColor = 0xFFFF0000, FLabelsStrokeColor = 0xFF000000;
  TAlphaColor FFrameColor = 0, FMarkersColor = 0xFF000000, FBackfaceColor = 0xFFFFF1FF;
  float FDefaultMax = 120, FDefaultMin = 0;
};

OV_ENUM_INFO(TOvThermometer::TPart, "tpFrame", "tpBackface", "tpDecoration", "tpLeftMarkers", "tpRightMarkers",
             "tpLeftMinorMarkers", "tpRightMinorMarkers", "tpLeftLabels", "tpRightLabels", "tpMercury", "tpPipette",
             "tpGlass")

}  // namespace ov
