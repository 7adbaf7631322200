#pragma once
// Six circular gauge families over the shared CircularGaugeSVG template: each one is the
// circular gauge with its own defaults, its own selection of streamed properties and a few
// overrides.
//   TOvCircularSpeedometer  a speed on a 230 degree arc (0..120, ten major ticks)
//   TOvCircularBarometer    air pressure, 950..1050 hPa on a 270 degree arc; one hand
//   TOvCircularAltimeter    an altitude in feet: thin hand hundreds, big hand thousands, little
//                           hand tens of thousands (the scale angle is not used)
//   TOvCircularFuelGauge    a fill level from E to F on a 200 degree arc
//   TOvCircularClock        the time of day (hour, minute and second hands)
//   TOvAnalogCalendar       the date: one hand turning once a year over the months' labels,
//                           and a ring of one tick per day of the current month
//
// Base properties a family does not stream stay readable by name, but not writable, so a form
// or a clone never carries them (the clock's Value, the barometer's Hands...).

#include "instruments/OvCircularGauge.h"

namespace ov {

class TOvCircularSpeedometer : public TOvCustomCircularGauge {
  OV_CLASS(TOvCircularSpeedometer, TOvCustomCircularGauge)

 public:
  static void PublishProperties(TPropertyBuilder<TOvCircularSpeedometer>& B);
  explicit TOvCircularSpeedometer(TComponent* AOwner);
};

class TOvCircularBarometer : public TOvCustomCircularGauge {
  OV_CLASS(TOvCircularBarometer, TOvCustomCircularGauge)

 public:
  static void PublishProperties(TPropertyBuilder<TOvCircularBarometer>& B);
  explicit TOvCircularBarometer(TComponent* AOwner);
  // The inherited one, then the little and thin hands are freed (one pressure hand).
  void ApplyAll() override;
};

class TOvCircularAltimeter : public TOvCustomCircularGauge {
  OV_CLASS(TOvCircularAltimeter, TOvCustomCircularGauge)

 public:
  static void PublishProperties(TPropertyBuilder<TOvCircularAltimeter>& B);
  explicit TOvCircularAltimeter(TComponent* AOwner);
  // Labels "0" .. count - 1 (thousands of feet on the ten-tick dial).
  void GenerateLabels() override;
  // Each hand turns once per 1000, 10000 and 100000 feet; above 1,000,000 the little hand
  // stays at 12 o'clock.
  void ApplyValue() override;
  // Where the hands point for a value, in degrees (as ApplyValue turns them).
  static void HandAngles(float Value, float& Thin, float& Big, float& Little);
};

class TOvCircularFuelGauge : public TOvCustomCircularGauge {
  OV_CLASS(TOvCircularFuelGauge, TOvCustomCircularGauge)

 public:
  static void PublishProperties(TPropertyBuilder<TOvCircularFuelGauge>& B);
  explicit TOvCircularFuelGauge(TComponent* AOwner);
  // The label list keeps its text ("E" .. "F"); only the label elements are rebuilt.
  void GenerateLabels() override { GenerateMeasurementLabels(); }

 protected:
  // "E", three empty lines, "F": one line per major tick of the partial arc.
  void GetDefaultLabels(std::string& Text) const override;
};

class TOvCircularClock : public TOvCustomCircularGauge {
  OV_CLASS(TOvCircularClock, TOvCustomCircularGauge)

 public:
  static void PublishProperties(TPropertyBuilder<TOvCircularClock>& B);
  explicit TOvCircularClock(TComponent* AOwner);
  void GenerateLabels() override { GenerateMeasurementLabels(); }
  // The hands show the time whatever turned them (a scale write would point them at Value).
  void ApplyValue() override { ApplyTime(); }
};

class TOvAnalogCalendar : public TOvCustomCircularGauge {
  OV_CLASS(TOvAnalogCalendar, TOvCustomCircularGauge)

 public:
  static void PublishProperties(TPropertyBuilder<TOvAnalogCalendar>& B);
  explicit TOvAnalogCalendar(TComponent* AOwner);

  // 1 for 1 January of Time's year. Writing d moves Time to midnight of day d of its year
  // (0 reads as 1, beyond the year's length as its last day).
  uint16_t GetDayOfYear() const;
  void SetDayOfYear(uint16_t Value);

  // The inherited one, then the little and thin hands are freed (the big hand shows the date).
  void ApplyAll() override;
  void GenerateLabels() override { GenerateMeasurementLabels(); }
  // The major ring as the gauge draws it; the minor ring (when MinorMarkers is above 0) has
  // one tick per day of Time's month.
  void GenerateMarkers() override;
  // One turn a year: the month's sector plus the fraction of the month gone. A new month with
  // another number of days redraws the day ring.
  void ApplyTime() override;
  void ApplyValue() override { ApplyTime(); }

 private:
  int FRingDays = 0;  // days of the month the minor ring was drawn for
};

}  // namespace ov
