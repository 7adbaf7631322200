#pragma once
// TOvAnalogCalendar: the circular gauge as a calendar, the date: one hand turning once a year
// over the months' labels, and a ring of one tick per day of the current month.
//
// Base properties the family does not stream stay readable by name, but not writable, so a
// form or a clone never carries them.

#include "instruments/OvCircularGauge.h"

namespace ov {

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
