#pragma once
// TOvClock: an analog wall clock: hour, minute and second hands turned about the knob over a
// numeral ring, a two-tone bevelled frame and a glass cover. It shows Time (a TDateTime; the
// date and the milliseconds are ignored). The group holding the hands is the active element, so
// a ticking clock redraws only that group.

#include <string>

#include "instruments/OvInstrument.h"
#include "platform/core/DateTime.h"
#include "platform/core/Set.h"

namespace ov {

class TSVGCustomGradient;

class TOvClock : public TOvSVGCustomInstrument {
  OV_CLASS(TOvClock, TOvSVGCustomInstrument)

 public:
  enum TPart : uint8_t {
    cpFrame,
    cpFrameDecoration,
    cpBackface,
    cpDecoration,
    cpLabels,
    cpHourHand,
    cpMinuteHand,
    cpSecondHand,
    cpKnob,
    cpShadows,
    cpGlass
  };
  using TParts = TSet<TPart, 16>;
  static constexpr TParts AllParts = TParts::FromBits(0x7FF);

  static void PublishProperties(TPropertyBuilder<TOvClock>& B);
  // 200 x 200, every part, the current local time.
  explicit TOvClock(TComponent* AOwner);

  std::string GetTemplateName() const override { return "ClockTavrinSVG"; }
  // The hands become the active element; the colours are read back; the time is shown.
  void LoadFromResource(const std::string& ResName) override;

  TDateTime GetTime() const { return FTime; }
  // A value that is not finite is ignored.
  void SetTime(TDateTime Value);
  TParts GetParts() const { return FParts; }
  void SetParts(TParts Value);

  TAlphaColor GetFrameColor() const { return FFrameColor; }
  void SetFrameColor(TAlphaColor Value);
  TAlphaColor GetBackfaceColor() const { return FBackfaceColor; }
  void SetBackfaceColor(TAlphaColor Value);
  TAlphaColor GetLabelsFillColor() const { return FLabelsFillColor; }
  void SetLabelsFillColor(TAlphaColor Value);
  TAlphaColor GetLabelsStrokeColor() const { return FLabelsStrokeColor; }
  void SetLabelsStrokeColor(TAlphaColor Value);
  TAlphaColor GetHourHandFillColor() const { return FHourHandFillColor; }
  void SetHourHandFillColor(TAlphaColor Value);
  TAlphaColor GetHourHandStrokeColor() const { return FHourHandStrokeColor; }
  void SetHourHandStrokeColor(TAlphaColor Value);
  TAlphaColor GetMinuteHandFillColor() const { return FMinuteHandFillColor; }
  void SetMinuteHandFillColor(TAlphaColor Value);
  TAlphaColor GetMinuteHandStrokeColor() const { return FMinuteHandStrokeColor; }
  void SetMinuteHandStrokeColor(TAlphaColor Value);
  TAlphaColor GetSecondHandFillColor() const { return FSecondHandFillColor; }
  void SetSecondHandFillColor(TAlphaColor Value);
  TAlphaColor GetSecondHandStrokeColor() const { return FSecondHandStrokeColor; }
  void SetSecondHandStrokeColor(TAlphaColor Value);
  TAlphaColor GetKnobFillColor() const { return FKnobFillColor; }
  void SetKnobFillColor(TAlphaColor Value);
  TAlphaColor GetKnobStrokeColor() const { return FKnobStrokeColor; }
  void SetKnobStrokeColor(TAlphaColor Value);

  // The hands' rest directions in the artwork, degrees clockwise from 12 o'clock.
  static constexpr float HourHandRest = 225, MinuteHandRest = 105, SecondHandRest = 330;

 protected:
  // Turns the hands to FTime about the knob's centre, each shadow keeping its artwork offset
  // on screen; repaints (the cache stays fresh).
  virtual void ApplyTime();
  void ApplyGradients(bool Enabled) override;
  void ApplyDesign() override;
  void ApplyLightColor() override;
  void ApplyParts() override;

 private:
  // A fill colour writer's common end: the gradient stops always follow (so switching
  // gradients on later shows the colour), the flat fills only while gradients are off.
  void FillColorChanged(const char* const* FlatIds, int FlatCount, TAlphaColor Flat);
  // The stroke rule on each element that exists; false when none does.
  bool ApplyStroke(std::initializer_list<const char*> Ids, TAlphaColor Color);
  void WriteStops(const char* GradientId, TAlphaColor Stop0, TAlphaColor Stop1);
  void WriteBackfaceStops();
  void WriteFrameStops();
  // BackfaceColor brightened by half of LightColor: the glass's lower reflection.
  TAlphaColor BackfaceGlow() const;

  TParts FParts = AllParts;
  TAlphaColor FMinuteHandFillColor = 0xFFF5F5F5;
  TAlphaColor FFrameColor = 0;
  TAlphaColor FLabelsFillColor = 0xFF000000;
  TAlphaColor FSecondHandFillColor = 0xFF3CA1F6;
  TAlphaColor FBackfaceColor = 0xFF266080;
  TAlphaColor FMinuteHandStrokeColor = 0xFF000000;
  TAlphaColor FLabelsStrokeColor = 0xFF000000;
  TAlphaColor FSecondHandStrokeColor = 0xFF000000;
  TAlphaColor FKnobFillColor = 0xFFF7F7F7;
  TAlphaColor FKnobStrokeColor = 0xFF9C9C9C;
  TDateTime FTime = 0;
  TAlphaColor FHourHandFillColor = 0xFFF5F5F5;
  TAlphaColor FHourHandStrokeColor = 0xFF000000;
  // Each hand shadow's offset from its needle in the artwork: hour, minute, second.
  TPointF FShadowOffsets[3];
};

OV_ENUM_INFO(TOvClock::TPart, "cpFrame", "cpFrameDecoration", "cpBackface", "cpDecoration", "cpLabels", "cpHourHand",
             "cpMinuteHand", "cpSecondHand", "cpKnob", "cpShadows", "cpGlass")

}  // namespace ov
