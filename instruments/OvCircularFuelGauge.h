#pragma once
// TOvCircularFuelGauge: the circular gauge as a fuel gauge, a fill level from E to F on a 200
// degree arc.
//
// Base properties the family does not stream stay readable by name, but not writable, so a
// form or a clone never carries them.

#include "instruments/OvCircularGauge.h"

namespace ov {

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

}  // namespace ov
