#pragma once
// TOvTrafficLight: red, yellow and green lamps, any of them lit, each with a symbol of its own.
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

class TOvTrafficLight : public TOvSVGCustomInstrument {
  OV_CLASS(TOvTrafficLight, TOvSVGCustomInstrument)

 public:
  enum TLight : uint8_t { ltRed, ltYellow, ltGreen };
  using TLights = TSet<TLight, 3>;
  enum TPart : uint8_t {
    tlTopDome, tlFrame,
    tlRedLight, tlRedLightHousing, tlRedLightLeftHood, tlRedLightRightHood, tlRedDecoration,
    tlYellowLight, tlYellowLightHousing, tlYellowLightLeftHood, tlYellowLightRightHood, tlYellowDecoration,
    tlGreenLight, tlGreenLightHousing, tlGreenLightLeftHood, tlGreenLightRightHood, tlGreenDecoration,
  };
  using TParts = TSet<TPart, 32>;
  using TLightDecorations = std::array<TDecoration, 3>;

  static constexpr TParts AllParts = TParts::FromBits((uint64_t(1) << 17) - 1);
  static constexpr TLights DefaultLights = TLights::FromBits(1);  // [ltRed]

  static void PublishProperties(TPropertyBuilder<TOvTrafficLight>& B);
  explicit TOvTrafficLight(TComponent* AOwner);

  std::string GetTemplateName() const override { return "TrafficLightSVG"; }
  void LoadFromResource(const std::string& ResName) override;

  // Whether a lamp's shape is one the traffic light can show (dcNone and dcCustom clear it);
  // any other value is kept in the property but leaves the lamp's symbol as it was.
  static bool SupportsDecoration(TDecoration Value);

  TLights GetLights() const { return FLights; }
  void SetLights(TLights Value);
  TParts GetParts() const { return FParts; }
  void SetParts(TParts Value);
  TDecoration GetLightDecoration(TLight Light) const { return FDecorations[Light]; }
  void SetLightDecoration(TLight Light, TDecoration Value);
  TAlphaColor GetRedLightColor() const { return FRedLightColor; }
  void SetRedLightColor(TAlphaColor Value);
  TAlphaColor GetYellowLightColor() const { return FYellowLightColor; }
  void SetYellowLightColor(TAlphaColor Value);
  TAlphaColor GetGreenLightColor() const { return FGreenLightColor; }
  void SetGreenLightColor(TAlphaColor Value);
  TAlphaColor GetOffColor() const { return FOffColor; }
  void SetOffColor(TAlphaColor Value);
  TAlphaColor GetDomeColor() const { return FDomeColor; }
  void SetDomeColor(TAlphaColor Value);
  TAlphaColor GetFrameColor() const { return FFrameColor; }
  void SetFrameColor(TAlphaColor Value);
  TAlphaColor GetHoodColor() const { return FHoodColor; }
  void SetHoodColor(TAlphaColor Value);
  TAlphaColor GetHousingColor() const { return FHousingColor; }
  void SetHousingColor(TAlphaColor Value);

 protected:
  void ApplyGradients(bool Enabled) override;
  void ApplyParts() override;
  // The red lamp's symbol.
  void ApplyDecoration() override;
  // Lamp colours and shine overlays from Lights; repaint.
  virtual void ApplyLights();
  void ApplyLightDecoration(TLight Light);

  TParts FParts = AllParts;
  TLightDecorations FDecorations{dcNone, dcNone, dcNone};
  TAlphaColor FYellowLightColor = 0xFFFEFF90;
  TAlphaColor FFrameColor = 0xFF2A2A2A;
  TAlphaColor FRedLightColor = 0xFFFF0000;
  TAlphaColor FGreenLightColor = 0xFF00E400;
  TAlphaColor FHoodColor = 0xFF242424;
  TAlphaColor FHousingColor = 0xFF242424;
  TAlphaColor FDomeColor = 0xFF393939;
  TLights FLights = DefaultLights;
  TAlphaColor FOffColor = 0xFF000000;
};

OV_ENUM_INFO(TOvTrafficLight::TLight, "ltRed", "ltYellow", "ltGreen")
OV_ENUM_INFO(TOvTrafficLight::TPart, "tlTopDome", "tlFrame", "tlRedLight", "tlRedLightHousing", "tlRedLightLeftHood",
             "tlRedLightRightHood", "tlRedDecoration", "tlYellowLight", "tlYellowLightHousing",
             "tlYellowLightLeftHood", "tlYellowLightRightHood", "tlYellowDecoration", "tlGreenLight",
             "tlGreenLightHousing", "tlGreenLightLeftHood", "tlGreenLightRightHood", "tlGreenDecoration")

}  // namespace ov
