#pragma once
// TOvDigitalClock: a four-digit seven-segment display on a 12-hour dial with an AM/PM indicator.
// It shows Time (a TDateTime; the date, the seconds and the milliseconds are ignored). The group
// holding the digits is the active element, so a ticking clock redraws only that group.

#include <string>

#include "instruments/OvInstrument.h"
#include "platform/core/DateTime.h"
#include "platform/core/Set.h"

namespace ov {

class TSVGCustomGradient;

class TOvDigitalClock : public TOvSVGCustomInstrument {
  OV_CLASS(TOvDigitalClock, TOvSVGCustomInstrument)

 public:
  enum TPart : uint8_t { dpFrame, dpBackface, dpDecoration, dpLabels, dpTimeOfDay, dpGlass };
  using TParts = TSet<TPart, 8>;
  static constexpr TParts AllParts = TParts::FromBits(0x3F);

  // Segment bits of the digits 0 to 9, bit i for child i of a digit group (lower left, lower
  // right, upper left, upper right, top, middle, bottom); any other digit lights nothing.
  static uint8_t SegmentMask(int Digit);

  static void PublishProperties(TPropertyBuilder<TOvDigitalClock>& B);
  // 200 x 75, every part, Time 0 (12:00 AM once the template is loaded).
  explicit TOvDigitalClock(TComponent* AOwner);

  std::string GetTemplateName() const override { return "ClockDigitalSVG"; }
  // The digits become the active element; AM is shown; the colours are read back; the time
  // is shown. A template without d1..d4 raises EListError "Item not found".
  void LoadFromResource(const std::string& ResName) override;

  TDateTime GetTime() const { return FTime; }
  // A value that is not finite is ignored.
  void SetTime(TDateTime Value);
  TParts GetParts() const { return FParts; }
  void SetParts(TParts Value);
  bool GetIsPM() const { return FIsPM; }

  TAlphaColor GetFrameColor() const { return FFrameColor; }
  void SetFrameColor(TAlphaColor Value);
  TAlphaColor GetBackfaceColor() const { return FBackfaceColor; }
  void SetBackfaceColor(TAlphaColor Value);
  TAlphaColor GetLabelsFillColor() const { return FLabelsFillColor; }
  void SetLabelsFillColor(TAlphaColor Value);
  TAlphaColor GetLabelsStrokeColor() const { return FLabelsStrokeColor; }
  void SetLabelsStrokeColor(TAlphaColor Value);

  // Lights the segments of the digit group GroupId for Digit (blank above 9). The group is
  // required: EListError when missing, a list-index error with fewer than seven children,
  // EInvalidCast for a child that is not drawable.
  void SetDigit(const std::string& GroupId, int Digit);
  // Shows PM (true) or AM; marks the cache stale without repainting.
  void SetIsPM(bool Value);

 protected:
  // Relights the four digits and the indicator from FTime; repaints.
  virtual void ApplyTime();
  void ApplyGradients(bool Enabled) override;
  void ApplyDesign() override;
  void ApplyLightColor() override;
  void ApplyParts() override;

 private:
  // The glass shows with its part, gradients and the detailed design.
  bool GlassShown() const;

  TParts FParts = AllParts;
  TAlphaColor FFrameColor = 0;
  TDateTime FTime = 0;
  TAlphaColor FBackfaceColor = 0;
  bool FIsPM = false;
  TAlphaColor FLabelsFillColor = 0;
  TAlphaColor FLabelsStrokeColor = 0;
  // Hour * 60 + minute the segments show; -1 until they are lit.
  int FShownMinute = -1;
};

OV_ENUM_INFO(TOvDigitalClock::TPart, "dpFrame", "dpBackface", "dpDecoration", "dpLabels", "dpTimeOfDay", "dpGlass")

}  // namespace ov
