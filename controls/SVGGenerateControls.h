#pragma once
// Converting SVG elements into controls: one control per drawable element, nested as the
// elements are nested, each with the element's id, geometry, paint and transform. The engine
// knows nothing of controls, so the conversion protocol lives here, dispatched on the element's
// type; the control class of each type comes from a table an application may change.

#include <functional>

#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "platform/ui/Controls.h"
#include "svg/document/SVGElement.h"

namespace ov {

class TSVGMarker;

// Called once per generated control.
using TSVGControlElementEvent = std::function<void(TSVGElement* Element, TControl* Control)>;

// The control class made for an element type; nullptr makes no control (nor any for the
// element's descendants). Filled on first use.
TClass& SVGControlClasses(TSVGElementType Type);

// The element's control (and its descendants') under Parent; answers it or nullptr.
TControl* GenerateControls(TSVGElement* Element, TControl* Parent, const TMatrix& aMatrix, const TRectF& aRect,
                           const TSVGControlElementEvent& Callback);
// The same with the element's view matrix for aRect.
TControl* GenerateControls(TSVGElement* Element, TControl* Parent, const TRectF& aRect,
                           const TSVGControlElementEvent& Callback);

// The protocol's steps, for tests and for callers that assemble their own conversion.
TControl* CreateControl(TSVGElement* Element, TControl* Parent);
void AssignToControl(TSVGElement* Element, TControl* Control);
void SetupControl(TSVGElement* Element, TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                  TRectF& aRect);
void GenerateChildControls(TSVGElement* Element, TControl* Control, const TMatrix& aMatrix,
                           const TSVGControlElementEvent& Callback, const TRectF& aRect);
void GenerateMarkerControls(TSVGMarker* Marker, TControl* Control, const TPointF& aPoint,
                            const TSVGControlElementEvent& Callback, const TMatrix& aMatrix, float StrokeWidth,
                            float Angle);

// A text control's size doubles (plus one) while its far corner maps to negative
// coordinates; a mirroring transform would never end that, so it stops after this many rounds.
inline constexpr int SVGTextGrowthRounds = 16;

}  // namespace ov
