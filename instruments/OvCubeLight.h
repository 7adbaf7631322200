#pragma once
// TOvCubeLight: one square lamp, on or off, for rows of indicators.
//
// A lamp is lit by giving its lamp element the lamp colour and pointing its shine overlay at
// the bright gradient ("GradientShine"); it is dark with OffColor and the dim gradient
// ("GradientDim"). The lamps' group ("Lights") is the active element of the layer cache and
// holds everything a lamp change touches, so switching lamps repaints without rebuilding the
// cached layers.
//
// Neither light streams Design or FormatStr (nor, on the traffic light, the single Decoration,
// which the per-lamp decorations replace): they stay writable by name at run time.

#include <array>

#include "instruments/OvInstrument.h"
#include "platform/core/Set.h"

namespace ov {

class TOvCubeLight : public TOvSVGCustomInstrument {
  OV_CLASS(TOvCubeLight, TOvSVGCustomInstrument)

 public:
  enum TPart : uint8_t { clFrame, clLight, clLightHousing, clDecoration };
  using TParts = TSet<TPart, 4>;

  static constexpr TParts AllParts = TParts::FromBits(15);

  static void PublishProperties(TPropertyBuilder<TOvCubeLight>& B);
  explicit TOvCubeLight(TComponent* AOwner);

  std::string GetTemplateName() const override { return "CubeLightSVG"; }
  void LoadFromResource(const std::string& ResName) override;

  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  TParts GetParts() const { return FParts; }
  void SetParts(TParts Value);
  TAlphaColor GetOnColor() const { return FOnColor; }
  void SetOnColor(TAlphaColor Value);
  TAlphaColor GetOffColor() const { return FOffColor; }
  void SetOffColor(TAlphaColor Value);
  TAlphaColor GetFrameColor() const { return FFrameColor; }
  void SetFrameColor(TAlphaColor Value);
  TAlphaColor GetHousingColor() const { return FHousingColor; }
  void SetHousingColor(TAlphaColor Value);

 protected:
  void ApplyGradients(bool Enabled) override;
  void ApplyParts() override;
  // The lamp colour and shine overlay from Checked; repaint.
  virtual void ApplyLight();

  TParts FParts = AllParts;
  TAlphaColor FFrameColor = 0xFF2A2A2A;
  TAlphaColor FOnColor = 0xFFFF0000;
  TAlphaColor FHousingColor = 0xFF242424;
  TAlphaColor FOffColor = 0xFF000000;
  bool FChecked = true;
};

OV_ENUM_INFO(TOvCubeLight::TPart, "clFrame", "clLight", "clLightHousing", "clDecoration")

}  // namespace ov
