#pragma once
// Small template-element chores the instrument families share: the stops of a gradient, read
// and written by position, and lookups by id that quietly do nothing when a template lacks the
// element (a family's own template always has it; a replaced one may not).

#include <string>
#include <vector>

#include "instruments/OvInstrument.h"
#include "svg/document/SVGPaintServers.h"

namespace ov::instrument {

// The gradient's stops in document order; none for a null gradient.
std::vector<TSVGGradientStop*> Stops(TSVGCustomGradient* Gradient);

// Stop Index of the gradient (negative: counted from the end, -1 the last), or null when the
// gradient or the stop is missing.
TSVGGradientStop* StopAt(TSVGCustomGradient* Gradient, int Index);

// Stop Index (as for StopAt) becomes Color; nothing when there is no such stop.
void SetStop(TSVGCustomGradient* Gradient, int Index, TAlphaColor Color);
void SetAllStops(TSVGCustomGradient* Gradient, TAlphaColor Color);

// The template's stops again, then rebased on Color (TOvSVGCustomInstrument::RebaseGradient);
// nothing for a null gradient.
void Retint(TSVGCustomGradient* Gradient, TAlphaColor Color, bool FromStart);

// The gradient with that id, or null (a missing id; an element of another class raises).
TSVGCustomGradient* FindGradient(const TOvSVGCustomInstrument& I, const std::string& Id);

// Stop Index (as for StopAt) of the gradient Id into Color; nothing when either is missing.
void ReadStop(const TOvSVGCustomInstrument& I, const std::string& Id, int Index, TAlphaColor& Color);
// Keeps the template stops of the gradient Id for a later RestoreStopColors.
void SaveStops(const TOvSVGCustomInstrument& I, const std::string& Id);

void Show(const TOvSVGCustomInstrument& I, const std::string& Id, bool Visible);

// The element's own fill colour (its kind stays), optionally no longer inherited; its caches go stale.
void SetFill(const TOvSVGCustomInstrument& I, const std::string& Id, TAlphaColor Color, bool Own = false);
// The element's fill colour as drawn into Color; nothing for a missing element.
void ReadFill(const TOvSVGCustomInstrument& I, const std::string& Id, TAlphaColor& Color);

// A solid own fill (stroke) of Color, no longer inherited; fully transparent black switches it
// off rather than painting nothing. The element's caches go stale.
void SetOwnFill(TSVGGraphicElement* Element, TAlphaColor Color);
void SetOwnStroke(TSVGGraphicElement* Element, TAlphaColor Color);
// The same by id; false (nothing done) when the template lacks the element.
bool SetOwnFill(const TOvSVGCustomInstrument& I, const std::string& Id, TAlphaColor Color);
bool SetOwnStroke(const TOvSVGCustomInstrument& I, const std::string& Id, TAlphaColor Color);

// The element's font becomes Font, every font property its own (no longer inherited); its
// caches go stale.
void SetOwnFont(TSVGGraphicElement* Element, const TSVGFont* Font);

// Red, green and blue each times Factor (rounded to nearest, ties to even, limited to 0..255);
// the alpha is kept.
TAlphaColor Scaled(TAlphaColor Color, double Factor);

}  // namespace ov::instrument
