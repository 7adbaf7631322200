#pragma once
// TOvCompass: the square metal compass over the CompassMetallicSVG template. The heading (Angle,
// 0..360 degrees) turns the needle, the dial face, or the face together with the rose, as Rotate
// says; the part that turns is the active element. The needle is drawn north inside a group
// the template turns 18 degrees clockwise, so the needle itself is given Angle - 18.

#include "instruments/OvCompassRotation.h"
#include "instruments/OvInstrument.h"
#include "platform/core/Set.h"

namespace ov {

class TOvCompass : public TOvSVGCustomInstrument {
  OV_CLASS(TOvCompass, TOvSVGCustomInstrument)

 public:
  enum TPart : uint8_t {
    cpFrame, cpBackface, cpBackfaceLines, cpRose, cpMarkers, cpNumbers, cpLabels, cpNeedle, cpNeedleShadow, cpKnob
  };
  friend const TEnumInfo& GetEnumInfo(TPart) {
    static const TEnumInfo FInfo{"TPart",
                                 {"cpFrame", "cpBackface", "cpBackfaceLines", "cpRose", "cpMarkers", "cpNumbers",
                                  "cpLabels", "cpNeedle", "cpNeedleShadow", "cpKnob"}};
    return FInfo;
  }
  using TParts = TSet<TPart, 16>;
  static constexpr TParts AllParts{cpFrame,   cpBackface, cpBackfaceLines, cpRose,         cpMarkers,
                                   cpNumbers, cpLabels,   cpNeedle,        cpNeedleShadow, cpKnob};

  // The turn the template gives the needle's ancestor, clockwise.
  static constexpr float NeedleTemplateAngle = 18;

  static void PublishProperties(TPropertyBuilder<TOvCompass>& B);

  explicit TOvCompass(TComponent* AOwner);

  std::string GetTemplateName() const override { return "CompassMetallicSVG"; }
  void LoadFromResource(const std::string& ResName) override;

  // --- the heading. Limited to 0..360; non-finite writes are ignored; OnChange is not raised.
  float GetAngle() const { return FAngle; }
  void SetAngle(float Value);
  void SetAngle(int aDegrees, int aMinutes, float aSeconds);
  // Whole degrees (toward zero); a write keeps the fraction.
  int GetDegrees() const;
  void SetDegrees(int Value);
  int GetMinutes() const;
  void SetMinutes(int Value);
  float GetSeconds() const;
  void SetSeconds(float Value);

  TCompassMovablePart GetRotate() const { return FRotate; }
  // The old moving part returns to rest before the new one takes the heading.
  void SetRotate(TCompassMovablePart Value);
  TParts GetParts() const { return FParts; }
  void SetParts(TParts Value);

  // --- colours
  TAlphaColor GetNeedleHighColor() const { return FNeedleHighColor; }
  void SetNeedleHighColor(TAlphaColor Value);
  TAlphaColor GetNeedleLowColor() const { return FNeedleLowColor; }
  void SetNeedleLowColor(TAlphaColor Value);
  TAlphaColor GetFrameColor() const { return FFrameColor; }
  void SetFrameColor(TAlphaColor Value);
  TAlphaColor GetBackfaceColor() const { return FBackfaceColor; }
  void SetBackfaceColor(TAlphaColor Value);
  TAlphaColor GetLabelsFillColor() const { return FLabelsFillColor; }
  void SetLabelsFillColor(TAlphaColor Value);
  TAlphaColor GetLabelsStrokeColor() const { return FLabelsStrokeColor; }
  void SetLabelsStrokeColor(TAlphaColor Value);
  TAlphaColor GetMarkersFillColor() const { return FMarkersFillColor; }
  void SetMarkersFillColor(TAlphaColor Value);
  TAlphaColor GetMarkersStrokeColor() const { return FMarkersStrokeColor; }
  void SetMarkersStrokeColor(TAlphaColor Value);
  TAlphaColor GetNumbersFillColor() const { return FNumbersFillColor; }
  void SetNumbersFillColor(TAlphaColor Value);
  TAlphaColor GetNumbersStrokeColor() const { return FNumbersStrokeColor; }
  void SetNumbersStrokeColor(TAlphaColor Value);
  TAlphaColor GetKnobFillColor() const { return FKnobFillColor; }
  void SetKnobFillColor(TAlphaColor Value);
  TAlphaColor GetKnobStrokeColor() const { return FKnobStrokeColor; }
  void SetKnobStrokeColor(TAlphaColor Value);
  TAlphaColor GetBackfaceLinesFillColor() const { return FBackfaceLinesFillColor; }
  void SetBackfaceLinesFillColor(TAlphaColor Value);
  TAlphaColor GetBackfaceLinesStrokeColor() const { return FBackfaceLinesStrokeColor; }
  void SetBackfaceLinesStrokeColor(TAlphaColor Value);

 protected:
  // Turns the part Rotate names to Angle.
  virtual void ApplyValue();

  void ApplyGradients(bool Enabled) override;
  void ApplyDesign() override;
  void ApplyLightColor() override;
  void ApplyParts() override;
  // The rose takes the circular gauge's larger star, cog and globe.
  std::string DecorationShapeFor(TDecoration Value) const override { return GaugeDecorationShape(Value); }

  float FAngle = 0;
  TParts FParts = AllParts;
  TAlphaColor FNeedleHighColor = 0xFFCC0000;
  TAlphaColor FFrameColor = 0xFFD3D7CF;
  TAlphaColor FLabelsFillColor = 0xFF000000;
  TAlphaColor FMarkersFillColor = 0xFF000000;
  TAlphaColor FBackfaceColor = 0xFFF2F2F2;
  TAlphaColor FNeedleLowColor = 0xFF3465A4;
  TAlphaColor FLabelsStrokeColor = 0xFF000000;
  TAlphaColor FNumbersFillColor = 0xFF2E3436;
  TAlphaColor FMarkersStrokeColor = 0xFF000000;
  TAlphaColor FKnobFillColor = 0xFF808080;
  TAlphaColor FNumbersStrokeColor = 0xFF000000;
  TAlphaColor FBackfaceLinesFillColor = 0xFF000000;
  TAlphaColor FKnobStrokeColor = 0xFF000000;
  TAlphaColor FBackfaceLinesStrokeColor = 0xFFD3D7CF;
  TCompassMovablePart FRotate = cmpFaceNRose;

 private:
  // The element Rotate turns (nullptr when the template lacks it).
  TSVGGraphicElement* MovingPart(TCompassMovablePart Part) const;
  void NeedleColorChanged(const char* Id, const char* ShadowId, TAlphaColor Color);
  void FillOf(const char* Id, TAlphaColor Color);
  void StrokeOf(const char* Id, TAlphaColor Color);
};

}  // namespace ov
