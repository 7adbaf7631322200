#pragma once
// TOvSpeedometer: the half-dial car speedometer over the SpeedometerSVG template. One needle
// (NeedleGroup, the active element) sweeps 200.2 degrees about the knob centre, from about 100
// degrees left of straight up to about 100 degrees right of it; the printed scale labels are
// rewritten from Min and Max, and the needle may run about 1/24 of the scale beyond each end
// (MinSpeed..MaxSpeed).

#include "instruments/OvInstrument.h"
#include "platform/core/Set.h"
#include "svg/values/SVGRecords.h"

namespace ov {

class TOvSpeedometer : public TOvSVGCustomInstrument {
  OV_CLASS(TOvSpeedometer, TOvSVGCustomInstrument)

 public:
  enum TPart : uint8_t {
    spFrame, spBackface, spDecoration, spMajorMarkers, spMinorMarkers, spKnob, spLabels, spNeedle, spGlass
  };
  friend const TEnumInfo& GetEnumInfo(TPart) {
    static const TEnumInfo FInfo{"TPart",
                                 {"spFrame", "spBackface", "spDecoration", "spMajorMarkers", "spMinorMarkers",
                                  "spKnob", "spLabels", "spNeedle", "spGlass"}};
    return FInfo;
  }
  using TParts = TSet<TPart, 16>;
  static constexpr TParts AllParts{spFrame,  spBackface, spDecoration, spMajorMarkers, spMinorMarkers,
                                   spKnob,   spLabels,   spNeedle,     spGlass};

  // The needle's sweep in degrees and where it starts (MinSpeed), clockwise from straight up.
  static constexpr float SweepAngle = 200.2f;
  static constexpr float StartAngle = -100.05f;

  static void PublishProperties(TPropertyBuilder<TOvSpeedometer>& B);

  explicit TOvSpeedometer(TComponent* AOwner);
  ~TOvSpeedometer() override;

  // The template load, then the labels, the needle range and the needle.
  void AfterConstruction() override;
  std::string GetTemplateName() const override { return "SpeedometerSVG"; }
  void LoadFromResource(const std::string& ResName) override;

  // --- values. Non-finite writes are ignored.
  float GetValue() const { return FValue; }
  // Limited to MinSpeed..MaxSpeed; raises OnChange.
  void SetValue(float Value);
  float GetMin() const { return FMin; }
  void SetMin(float Value);
  float GetMax() const { return FMax; }
  void SetMax(float Value);
  float GetMinSpeed() const { return FMinSpeed; }
  float GetMaxSpeed() const { return FMaxSpeed; }
  float GetDefaultMin() const { return FDefaultMin; }
  void SetDefaultMin(float Value) { FDefaultMin = Value; }
  float GetDefaultMax() const { return FDefaultMax; }
  void SetDefaultMax(float Value) { FDefaultMax = Value; }
  bool IsMinStored() const { return FMin != FDefaultMin; }
  bool IsMaxStored() const { return FMax != FDefaultMax; }
  // The needle's current angle in degrees, clockwise from straight up.
  float GetNeedleAngle() const { return FNeedleAngle; }

  TParts GetParts() const { return FParts; }
  void SetParts(TParts Value);
  // The labels' font; a change restyles the labels.
  TSVGFont* GetFont() const { return FFont.get(); }
  void SetFont(const TSVGFont* Value) { FFont->Assign(Value); }

  // --- colours
  TAlphaColor GetNeedleFillColor() const { return FNeedleFillColor; }
  void SetNeedleFillColor(TAlphaColor Value);
  TAlphaColor GetNeedleStrokeColor() const { return FNeedleStrokeColor; }
  void SetNeedleStrokeColor(TAlphaColor Value);
  TAlphaColor GetLabelsFillColor() const { return FLabelsFillColor; }
  void SetLabelsFillColor(TAlphaColor Value);
  TAlphaColor GetLabelsStrokeColor() const { return FLabelsStrokeColor; }
  void SetLabelsStrokeColor(TAlphaColor Value);
  TAlphaColor GetMarkersFillColor() const { return FMarkersFillColor; }
  void SetMarkersFillColor(TAlphaColor Value);
  TAlphaColor GetMarkersStrokeColor() const { return FMarkersStrokeColor; }
  void SetMarkersStrokeColor(TAlphaColor Value);
  TAlphaColor GetFrameColor() const { return FFrameColor; }
  void SetFrameColor(TAlphaColor Value);
  TAlphaColor GetBackfaceColor() const { return FBackfaceColor; }
  void SetBackfaceColor(TAlphaColor Value);
  TAlphaColor GetKnobFillColor() const { return FKnobFillColor; }
  void SetKnobFillColor(TAlphaColor Value);
  TAlphaColor GetKnobStrokeColor() const { return FKnobStrokeColor; }
  void SetKnobStrokeColor(TAlphaColor Value);

 protected:
  // Writes Min..Max at equal steps into the children of Labels.
  virtual void ApplyLabels();
  // Relabels and derives MinSpeed and MaxSpeed.
  virtual void MeasureSpeed();
  // Turns the needle to Value.
  virtual void ApplyValue();
  virtual void FontChanged();

  void ApplyGradients(bool Enabled) override;
  void ApplyDesign() override;
  void ApplyLightColor() override;
  void ApplyParts() override;
  void FormatChanged() override;
  void DecorationFillColorChanged() override;

  float FMax = 240;
  float FMin = 0;
  float FValue = 0;
  TParts FParts = AllParts;
  std::unique_ptr<TSVGFont> FFont;
  float FMinSpeed = 0;
  float FMaxSpeed = 0;
  TAlphaColor FNeedleFillColor = 0xFFFFFFFF;
  TAlphaColor FLabelsFillColor = 0xFFFFFFFF;
  TAlphaColor FMarkersFillColor = 0xFFFFFFFF;
  TAlphaColor FLabelsStrokeColor = 0xFF000000;
  TAlphaColor FFrameColor = 0xFF888A85;
  TAlphaColor FMarkersStrokeColor = 0xFF000000;
  TAlphaColor FBackfaceColor = 0xFF555753;
  TAlphaColor FKnobFillColor = 0xFFFFFFFF;
  TAlphaColor FKnobStrokeColor = 0xFF000000;
  TAlphaColor FNeedleStrokeColor = 0xFF000000;
  float FDefaultMax = 240;
  float FDefaultMin = 0;
  float FNeedleAngle = 0;

 private:
  // Min and Max moved: relabel and put the needle on the new scale.
  void RangeChanged();
};

}  // namespace ov
