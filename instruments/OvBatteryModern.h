#pragma once
// TOvBatteryModern: a flatter cell with a coloured liquid (Level, scaled towards its bottom edge)
// and a separate surface (LevelTop, a rect whose y follows the level), both inside the active
// element LevelGroup (template BatteryModernSVG).
//
// A template without its level element draws no level: the value is still kept and OnChange
// raised, nothing is scaled. A range without width (Max equal to Min) leaves the level where
// it was.

#include "instruments/OvInstrument.h"
#include "platform/core/Set.h"

namespace ov {

class TSVGCustomGradient;

class TOvBatteryModern : public TOvSVGCustomInstrument {
  OV_CLASS(TOvBatteryModern, TOvSVGCustomInstrument)

 public:
  enum TPart : uint8_t { bmTop, bmConnector, bmBottom, bmDecoration, bmLevel, bmGlass, bmShadow };
  using TParts = TSet<TPart>;
  static constexpr TParts AllParts() { return TParts::FromBits(0x7F); }

  static void PublishProperties(TPropertyBuilder<TOvBatteryModern>& B);
  explicit TOvBatteryModern(TComponent* AOwner);

  std::string GetTemplateName() const override { return "BatteryModernSVG"; }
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
  TAlphaColor GetBackfaceColor() const { return FBackfaceColor; }
  void SetBackfaceColor(TAlphaColor Value);
  TAlphaColor GetBandsColor() const { return FBandsColor; }
  void SetBandsColor(TAlphaColor Value);

 protected:
  void ApplyGradients(bool Enabled) override;
  void ApplyDesign() override;
  void ApplyLightColor() override;
  void ApplyParts() override;
  // Scales the liquid to Value and moves its surface with it; repaints.
  virtual void ApplyValue();

  float FMax = 100, FMin = 0, FValue = 0;
  TParts FParts = AllParts();
  float FLevelY = 0, FLevelHeight = 0;
  TMatrix FLevelMatrix;
  bool FHasLevel = false;
  TAlphaColor FFillColor = 0xFF68BAF4, FTopColor = 0xFF666666, FBottomColor = 0xFF666666;
  float FDefaultMax = 100, FDefaultMin = 0;
  TAlphaColor FBackfaceColor = 0, FBandsColor = 0;

 private:
  void Rebase(const std::string& Id, TAlphaColor Color, bool FromStart);
};

OV_ENUM_INFO(TOvBatteryModern::TPart, "bmTop", "bmConnector", "bmBottom", "bmDecoration", "bmLevel", "bmGlass",
             "bmShadow")

}  // namespace ov
