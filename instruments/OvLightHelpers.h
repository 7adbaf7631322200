#pragma once
// What the two lights share: reading a template gradient's colour, pointing a shine overlay at
// the bright or dim gradient, and shading a body colour.

#include <initializer_list>

#include "instruments/OvInstrumentHelpers.h"
#include "platform/core/Format.h"
#include "platform/core/Guards.h"
#include "svg/document/SVGPaintServers.h"

namespace ov::light {

using instrument::SetFill;

// Colour of the Index-th stop of a gradient; a template with fewer stops raises the list's
// index error.
inline TAlphaColor StopColorAt(TSVGCustomGradient* Gradient, int Index) {
  int Seen = 0;
  for (int i = 0; i < Gradient->GetCount(); ++i)
    if (auto* Stop = dynamic_cast<TSVGGradientStop*>(Gradient->GetItem(i)))
      if (Seen++ == Index) return Stop->GetStopBrush()->GetColor();
  throw EListError(Format("List index out of bounds (%d)", Index));
}

// Saves the template stops of a gradient and answers its StopIndex-th colour into Color; a
// missing gradient leaves Color alone.
inline void ReadGradient(const TOvSVGCustomInstrument& I, const char* Id, int StopIndex, TAlphaColor& Color) {
  TSVGCustomGradient* Gradient = nullptr;
  if (!I.TryGetElement(Id, Gradient)) return;
  TOvSVGCustomInstrument::SaveStopColors(Gradient);
  Color = StopColorAt(Gradient, StopIndex);
}

inline void SetShine(const TOvSVGCustomInstrument& I, const char* Id, bool Lit) {
  TSVGGraphicElement* Element = nullptr;
  if (!I.TryGetElement(Id, Element)) return;
  Element->GetOwnBrush()->SetURI(Lit ? "GradientShine" : "GradientDim");
  Element->Reset();
}

// A shaded body colour: with gradients on, every stop of the template gradient moves by the
// offset that takes stop StopIndex to Value (so the shading survives); with them off, the flat
// fills of the elements become Value.
inline void ShadeOrFill(TOvSVGCustomInstrument& I, const char* GradientId, int StopIndex,
                        std::initializer_list<const char*> FlatIds, TAlphaColor Value) {
  TUpdateGuard Update(I.GetSVG());
  if (I.GetEnableGradients()) {
    TSVGCustomGradient* Gradient = nullptr;
    if (I.TryGetElement(GradientId, Gradient)) {
      TOvSVGCustomInstrument::RestoreStopColors(Gradient);
      TOvSVGCustomInstrument::ShiftGradient(Gradient, Value, StopIndex);
    }
    I.GetSVG()->Reset();
  } else {
    for (const char* Id : FlatIds) SetFill(I, Id, Value);
  }
}

}  // namespace ov::light
