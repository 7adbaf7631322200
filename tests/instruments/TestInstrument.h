#pragma once
// A small instrument over a template of the tests' own (data/TestInstrument.svg): a face, a
// gradient bezel, a decoration, a caption, a needle group (the active element) and a cap and
// glass drawn over it. It exercises the base the way a family does.

#include "instruments/OvInstrument.h"

namespace ov {

class TOvTestInstrument : public TOvSVGCustomInstrument {
  OV_CLASS(TOvTestInstrument, TOvSVGCustomInstrument)

 public:
  static void PublishProperties(TPropertyBuilder<TOvTestInstrument>& B);
  explicit TOvTestInstrument(TComponent* AOwner);

  std::string GetTemplateName() const override { return "TestInstrumentSVG"; }
  void LoadFromResource(const std::string& ResName) override;
  void UpdateBuffers() override;

  // 0..100, turning the needle by 3.6 degrees a unit: moves only the active element.
  float GetValue() const { return FValue; }
  void SetValue(float Value);
  // The face colour: outside the active element.
  TAlphaColor GetFaceColor() const { return FFaceColor; }
  void SetFaceColor(TAlphaColor Value);
  bool GetShowGlass() const { return FShowGlass; }
  void SetShowGlass(bool Value);
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TStrings* GetNotes() { return &FNotes; }

  // Rebuilds that really happened (the cache was stale).
  int RebuildCount = 0;

 protected:
  void ApplyGradients(bool Enabled) override;
  void ApplyLightColor() override;
  void ApplyParts() override;
  void ApplyValue();

  float FValue = 0;
  TAlphaColor FFaceColor = 0xFF202020;
  bool FShowGlass = true;
  std::string FCaption{"Test"};
  TStringList FNotes;
};

}  // namespace ov
