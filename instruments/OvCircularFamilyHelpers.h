#pragma once
// What several circular gauge families share: base properties republished read-only, freeing
// a template element, and the share of a turn.

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "instruments/OvCircularGauge.h"

namespace ov::circular {

using G = TOvCustomCircularGauge;

// Republishes base properties the family does not stream with a getter only: still readable
// by name, never written to a form or a clone.
template <class C>
void RunTimeOnly(TPropertyBuilder<C>& B, std::initializer_list<std::string_view> Names) {
  for (std::string_view N : Names) {
    if (N == "Value") B.Float("Value", &G::GetValue);
    else if (N == "Min") B.Float("Min", &G::GetMin);
    else if (N == "Max") B.Float("Max", &G::GetMax);
    else if (N == "StartAngle") B.Integer("StartAngle", &G::GetStartAngle);
    else if (N == "StopAngle") B.Integer("StopAngle", &G::GetStopAngle);
    else if (N == "MajorMarkers") B.Integer("MajorMarkers", &G::GetMajorMarkers);
    else if (N == "MinorMarkers") B.Integer("MinorMarkers", &G::GetMinorMarkers);
    else if (N == "Hands") B.Set("Hands", &G::GetHands);
    else if (N == "Time") B.DateTime("Time", &G::GetTime);
    else if (N == "LittleHandColor") B.Color("LittleHandColor", &G::GetLittleHandColor);
    else if (N == "ThinHandColor") B.Color("ThinHandColor", &G::GetThinHandColor);
  }
}

// Frees the element Id (it leaves its parent and the id table); nothing when it is missing.
inline void FreeElement(const TOvSVGCustomInstrument& I, const std::string& Id) {
  TSVGElement* Element = nullptr;
  if (I.TryGetElement(Id, Element)) delete Element;
}

// The remainder of the whole part of V by N, as a share of N (0 <= share < 1 for V >= 0).
inline double TurnOf(double V, double N) { return std::fmod(std::trunc(V), N) / N; }

}  // namespace ov::circular
