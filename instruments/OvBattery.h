#pragma once
// TOvBattery: an upright cell whose charge is the level group LevelGroup (also the active
// element), scaled vertically towards its own bottom edge (template BatterySVG).
//
// A template without its level element draws no level: the value is still kept and OnChange
// raised, nothing is scaled. A range without width (Max equal to Min) leaves the level where
// it was.

#include "instruments/OvInstrument.h"
#include "platform/core/Set.h"

namespace ov {

class TSVGCustomGradient;

class TOvBattery : public TOvSVGCustomInstrument {
  OV_CLASS(TOvBattery, TOvSVGCustomInstrument)

 public:
  enum TPart : uint8_t { bpTop, bpConnector, bpBottom, bpDecoration, bpMarkers, bpLevel, bpGlass };
  using TParts = TSet<TPart>;
  static constexpr TParts AllParts() { return TParts::FromBits(0x7F); }

  static void PublishProperties(TPropertyBuilder<TOvBattery>& B);
  explicit TOvBattery(TComponent* AOwner);

  std::string GetTemplateName() const override { return "BatterySVG"; }
  void LoadFromResource(const std::string& ResName) override;

  float GetMin() const { return FMin; }
  void SetMin(float Value);
  float GetMax() const { return FMax; }
  void SetMax(float Value);
  float GetValue() const { return FValue; }
  void SetValue(float Value);
  float GetDefaultMin() const { return FDefaultMin; }
  float GetDefaultMax() const { return FDefaultMax; }
  TParts GetParts() const { return FParts; }
  void SetParts(TParts Value);

  TAlphaColor GetFillColor() const { return FFillColor; }
  void SetFillColor(TAlphaColor Value);
  TAlphaColor GetTopColor() const { return FTopColor; }
  void SetTopColor(TAlphaColor Value);
  TAlphaColor GetBottomColor() const { return FBottomColor; }
  void SetBottomColor(TAlphaColor Value);
  TAlphaColor GetMarkersFillColor() const { return FMarkersFillColor; }
  void SetMarkersFillColor(TAlphaColor Value);
  TAlphaColor GetMarkersStrokeColor() const { return FMarkersStrokeColor; }
  void SetMarkersStrokeColor(TAlphaColor Value);

 protected:
  void ApplyGradients(bool Enabled) override;
  void ApplyDesign() override;
  void ApplyLightColor() override;
  void ApplyParts() override;
  // Scales the level to Value; repaints (the level is inside the active element).
  virtual void ApplyValue();

  float FMax = 100, FMin = 0, FValue = 0;
  TParts FParts = AllParts();
  // The level group's bounds (top and height) and transform as loaded.
  float FLevelY = 0, FLevelHeight = 0;
  TMatrix FLevelMatrix;
  bool FHasLevel = false;
  TAlphaColor FFillColor = 0xFF68BAF4, FTopColor = 0xFF666666, FBottomColor = 0xFF666666;
  TAlphaColor FMarkersFillColor = 0xFFFFF51F, FMarkersStrokeColor = 0xFF860101;
  float FDefaultMax = 100, FDefaultMin = 0;

 private:
  void TintGradient(const std::string& Id, TAlphaColor Color, bool Shift);
};

OV_ENUM_INFO(TOvBattery::TPart, "bpTop", "bpConnector", "bpBottom", "bpDecoration", "bpMarkers", "bpLevel",
             "bpGlass")

}  // namespace ov
