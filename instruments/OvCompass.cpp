/*
 * Turns one part of a loaded SVG compass to a heading, and recolours, shows or hides its named
 * elements. A heading write is checked and clamped in SetAngle, kept in FAngle and drawn by
 * ApplyValue, which picks the element from FRotate; degrees, minutes and seconds are views of that
 * one float. Colour setters store their value before they touch the artwork, and the Apply hooks
 * write the stored state back when gradients, design, light or parts change. LoadFromResource
 * makes the moving part active, takes the artwork's colours into the fields and applies a heading
 * that was set earlier.
 */
#include "instruments/OvCompass.h"

#include <algorithm>
#include <cmath>

#include "controls/SVGGraphicsFactory.h"
#include "instruments/OvInstrumentHelpers.h"
#include "svg/document/SVGPaintServers.h"

namespace ov {

using instrument::ReadStop;
using instrument::SaveStops;
using instrument::Scaled;
using instrument::SetStop;

namespace {

// The centre of an element's own bounds (its transform not applied), or the origin.
TPointF LocalCentre(TSVGGraphicElement* Element) {
  // LoadFromResource passes its screw pointer on without testing the lookup, so null has to give a
  // usable point here.
  return Element ? Element->GetBoundsRect().CenterPoint() : TPointF(0, 0);
}

}  // namespace

// The defaults for the heading, Rotate, Parts and the compass's own colours repeat the field
// initialisers in the class; change both together, or a new compass would differ from its
// published default.
void TOvCompass::PublishProperties(TPropertyBuilder<TOvCompass>& B) {
  using C = TOvCompass;
  B.Enum("Rotate", &C::GetRotate, &C::SetRotate, cmpFaceNRose);
  B.Enum("Decoration", &C::GetDecoration, &C::SetDecoration, dcNone);
  B.Color("DecorationFillColor", &C::GetDecorationFillColor, &C::SetDecorationFillColor, 0xFFAFC6C5u);
  B.Color("DecorationStrokeColor", &C::GetDecorationStrokeColor, &C::SetDecorationStrokeColor, 0xFFAFC6C5u);
  // SetAngle has two overloads, so the cast is needed to pick the one that takes a float.
  B.Float("Angle", &C::GetAngle, static_cast<void (C::*)(float)>(&C::SetAngle), 0.0);
  B.Set("Parts", &C::GetParts, &C::SetParts, AllParts);
  B.Color("FrameColor", &C::GetFrameColor, &C::SetFrameColor, 0xFFD3D7CFu);
  B.Color("BackfaceColor", &C::GetBackfaceColor, &C::SetBackfaceColor, 0xFFF2F2F2u);
  B.Color("BackfaceLinesFillColor", &C::GetBackfaceLinesFillColor, &C::SetBackfaceLinesFillColor, 0xFF000000u);
  B.Color("BackfaceLinesStrokeColor", &C::GetBackfaceLinesStrokeColor, &C::SetBackfaceLinesStrokeColor, 0xFFD3D7CFu);
  B.Color("MarkersFillColor", &C::GetMarkersFillColor, &C::SetMarkersFillColor, 0xFF000000u);
  B.Color("MarkersStrokeColor", &C::GetMarkersStrokeColor, &C::SetMarkersStrokeColor, 0xFF000000u);
  B.Color("NumbersFillColor", &C::GetNumbersFillColor, &C::SetNumbersFillColor, 0xFF2E3436u);
  B.Color("NumbersStrokeColor", &C::GetNumbersStrokeColor, &C::SetNumbersStrokeColor, 0xFF000000u);
  B.Color("LabelsFillColor", &C::GetLabelsFillColor, &C::SetLabelsFillColor, 0xFF000000u);
  B.Color("LabelsStrokeColor", &C::GetLabelsStrokeColor, &C::SetLabelsStrokeColor, 0xFF000000u);
  B.Color("KnobFillColor", &C::GetKnobFillColor, &C::SetKnobFillColor, 0xFF808080u);
  B.Color("KnobStrokeColor", &C::GetKnobStrokeColor, &C::SetKnobStrokeColor, 0xFF000000u);
  B.Color("NeedleHighColor", &C::GetNeedleHighColor, &C::SetNeedleHighColor, 0xFFCC0000u);
  B.Color("NeedleLowColor", &C::GetNeedleLowColor, &C::SetNeedleLowColor, 0xFF3465A4u);
}

// ApplyParts uses this id for cpRose, so the part and the decoration are one and the same element.
TOvCompass::TOvCompass(TComponent* AOwner) : TOvSVGCustomInstrument(AOwner) { FDecorationID = "Rose"; }

TSVGGraphicElement* TOvCompass::MovingPart(TCompassMovablePart Part) const {
  // Ids is indexed by the enum value, so its order must stay that of TCompassMovablePart. A value
  // above cmpFaceNRose is read as cmpFaceNRose, which keeps the index inside the table.
  static const char* const Ids[] = {"Needle", "BackfaceDetail", "Backface"};
  TSVGGraphicElement* Element = nullptr;
  return TryGetElement(Ids[Part <= cmpFaceNRose ? Part : cmpFaceNRose], Element) ? Element : nullptr;
}

// The base load comes first because every lookup below needs the new elements. Colours set before
// a load give way to those found in the artwork.
void TOvCompass::LoadFromResource(const std::string& ResName) {
  TOvSVGCustomInstrument::LoadFromResource(ResName);
  SetActiveSVGElement(MovingPart(FRotate));
  // The needle gets its rest position even when Rotate names the face. ApplyValue writes only to
  // the part that turns, so without this step an idle needle would keep the template's 18 degrees
  // and point off north.
  TSVGGraphicElement *Needle = nullptr, *Screw = nullptr;
  TryGetElement("ScrewDriveUp", Screw);
  if (TryGetElement("Needle", Needle))
    Needle->SetMatrix(TSVGGraphicsFactory::RotationStep(LocalCentre(Screw), -NeedleTemplateAngle));

  ReadStop(*this, "linearGradientBackface", 1, FBackfaceColor);
  ReadStop(*this, "linearGradientFrame", 0, FFrameColor);
  ReadStop(*this, "linearGradientKnobHead", 0, FKnobFillColor);
  // Copies the colours an element is painted with into the given fields; a null pointer leaves
  // that colour out, and a missing element leaves both fields as they were.
  auto Paint = [this](const char* Id, TAlphaColor* Fill, TAlphaColor* Stroke) {
    TSVGGraphicElement* E = nullptr;
    if (!TryGetElement(Id, E)) return;
    if (Fill) *Fill = E->GetBrush()->GetColor();
    if (Stroke) *Stroke = E->GetPen()->GetColor();
  };
  Paint("BackfaceLines", &FBackfaceLinesFillColor, &FBackfaceLinesStrokeColor);
  // Only the stroke is read here, since the knob's fill has already come from its head gradient.
  Paint("Knob", nullptr, &FKnobStrokeColor);
  Paint("Labels", &FLabelsFillColor, &FLabelsStrokeColor);
  Paint("Markers", &FMarkersFillColor, &FMarkersStrokeColor);
  Paint("Numbers", &FNumbersFillColor, &FNumbersStrokeColor);
  // No stroke is read for the needle halves: NeedleColorChanged derives their outline from the
  // fill colour.
  Paint("NeedleHigh", &FNeedleHighColor, nullptr);
  Paint("NeedleLow", &FNeedleLowColor, nullptr);
  for (const char* Id : {"linearGradientBackface", "linearGradientFrame"}) SaveStops(*this, Id);
  // A heading set before the load was only stored, because ApplyValue does nothing on an empty
  // document; this call puts it on the new artwork.
  ApplyValue();
}

// --- the heading

void TOvCompass::SetAngle(float Value) {
  // The finite test has to come before the clamp, since std::clamp would let NaN through into
  // FAngle and from there into the matrix.
  if (!std::isfinite(Value) || Value == FAngle) return;
  // The range is limited, not wrapped: 370 becomes 360, -10 becomes 0, and 360 stays distinct from
  // 0 although both look the same.
  FAngle = std::clamp(Value, 0.0f, 360.0f);
  ApplyValue();
}

void TOvCompass::SetAngle(int aDegrees, int aMinutes, float aSeconds) {
  // The sum is made in double and narrowed once. For example 12 degrees, 30 minutes and 36 seconds
  // give 12 + 0.5 + 0.01 = 12.51.
  SetAngle(float(aMinutes / 60.0 + aDegrees + aSeconds / 3600.0));
}

int TOvCompass::GetDegrees() const { return int(std::trunc(FAngle)); }

// Takes the old whole degrees out and puts the new ones in: at 12.5 a write of 90 gives 90.5. The
// clamp still applies, so a write of 360 there ends at 360 and the fraction is lost.
void TOvCompass::SetDegrees(int Value) { SetAngle(float(FAngle - std::trunc(FAngle) + Value)); }

// Truncates the minutes left after the whole degrees: 12.51 leaves 0.51 * 60 = 30.6, so 30.
int TOvCompass::GetMinutes() const { return int(std::trunc((FAngle - GetDegrees()) * 60.0)); }

// Minutes outside 0..59 are not refused but carry into the degrees: at exactly 12 degrees a write
// of 90 gives 13.5.
void TOvCompass::SetMinutes(int Value) { SetAngle(GetDegrees(), Value, GetSeconds()); }

// What remains after whole degrees and whole minutes. At 12.51 that is about 0.01 degree, or 36
// seconds; the result is only as fine as the float in FAngle allows.
float TOvCompass::GetSeconds() const {
  return float((double(FAngle) - GetDegrees() - GetMinutes() / 60.0) * 3600.0);
}

void TOvCompass::SetSeconds(float Value) { SetAngle(GetDegrees(), GetMinutes(), Value); }

void TOvCompass::SetRotate(TCompassMovablePart Value) {
  if (Value == FRotate) return;
  // The heading is saved because the next call overwrites FAngle with 0.
  const float Kept = FAngle;
  // This must run while FRotate still names the old part, as ApplyValue reads FRotate to choose
  // what to turn. Done after the switch, the old part would stay turned.
  SetAngle(0.0f);
  FRotate = Value;
  SetActiveSVGElement(MovingPart(FRotate));
  // Another element is now the active one, so the cached layers no longer split the drawing in the
  // right place and have to be rebuilt.
  FNeedBuffers = true;
  SetAngle(Kept);
  // With a kept heading of 0 both SetAngle calls return early and paint nothing, so the change of
  // part needs its own repaint.
  Repaint();
}

void TOvCompass::SetParts(TParts Value) {
  if (Value == FParts) return;
  FParts = Value;
  PartsChanged();
}

// Builds the matrix from the whole heading each time, not from the change since the last call, so
// calls can be repeated freely. Only the element chosen by FRotate is written, and the choice must
// agree with MovingPart or the turning element would not be the active one.
void TOvCompass::ApplyValue() {
  if (FSVG->GetCount() == 0) return;
  TSVGGraphicElement* Element = nullptr;
  if (FRotate == cmpNeedle) {
    TSVGGraphicElement* Screw = nullptr;
    // The needle turns about the centre of the screw. A heading of 90 gives it 72 degrees, and the
    // template's 18 bring it to 90.
    const TPointF Centre = TryGetElement("ScrewDriveUp", Screw) ? LocalCentre(Screw) : TPointF(0, 0);
    if (TryGetElement("Needle", Element))
      Element->SetMatrix(TSVGGraphicsFactory::RotationStep(Centre, FAngle / 360 * 360 - NeedleTemplateAngle));
  } else {
    // Both face modes turn about the inner circle and take the heading as it is, with no template
    // angle to subtract.
    TSVGGraphicElement* Inner = nullptr;
    const TPointF Centre = TryGetElement("InnerCircle", Inner) ? LocalCentre(Inner) : TPointF(0, 0);
    if (TryGetElement(FRotate == cmpFace ? "BackfaceDetail" : "Backface", Element))
      Element->SetMatrix(TSVGGraphicsFactory::RotationStep(Centre, FAngle));
  }
  // The turned part is the active element, so a repaint is enough and the cached layers are kept.
  Repaint();
}

// --- colours

void TOvCompass::FillOf(const char* Id, TAlphaColor Color) { instrument::SetOwnFill(*this, Id, Color); }

void TOvCompass::StrokeOf(const char* Id, TAlphaColor Color) { instrument::SetOwnStroke(*this, Id, Color); }

void TOvCompass::SetBackfaceColor(TAlphaColor Value) {
  if (Value == FBackfaceColor) return;
  FBackfaceColor = Value;
  // Only the paint now in use is changed. The field already holds the colour, and ApplyGradients
  // passes it on as the flat colour when gradients are switched.
  if (FEnableGradients) {
    TSVGCustomGradient* Gradient = nullptr;
    if (!TryGetElement("linearGradientBackface", Gradient)) return;
    instrument::Retint(Gradient, Value, false);
    FSVG->Reset();
  } else {
    FillOf("BackfaceCircle", Value);
  }
  InvalidateBuffers();
}

void TOvCompass::SetFrameColor(TAlphaColor Value) {
  if (Value == FFrameColor) return;
  FFrameColor = Value;
  if (FEnableGradients) {
    TSVGCustomGradient* Gradient = nullptr;
    if (!TryGetElement("linearGradientFrame", Gradient)) return;
    instrument::Retint(Gradient, Value, true);
    FSVG->Reset();
  } else {
    FillOf("frameRect", Value);
  }
  InvalidateBuffers();
}

void TOvCompass::SetKnobFillColor(TAlphaColor Value) {
  if (Value == FKnobFillColor) return;
  FKnobFillColor = Value;
  if (FEnableGradients) {
    // The knob gets its metal look from three shades of one colour: the value itself, a lighter
    // one and a darker one.
    const TAlphaColor Light = Scaled(Value, 2), Dark = Scaled(Value, 0.5);
    struct TStops {
      const char* Id;
      TAlphaColor First, Second;
    };
    // The head runs from the colour to light and the frame from light back to the colour, while
    // both screw slots run from dark to light. A gradient that is not found is skipped and the
    // others are still set.
    const TStops Knob[] = {{"linearGradientKnobHead", Value, Light},
                           {"linearGradientKnobDriveUp", Dark, Light},
                           {"linearGradientKnobDriveAcross", Dark, Light},
                           {"linearGradientKnobFrame", Light, Value}};
    for (const TStops& S : Knob) {
      TSVGCustomGradient* Gradient = nullptr;
      if (!TryGetElement(S.Id, Gradient)) continue;
      SetStop(Gradient, 0, S.First);
      SetStop(Gradient, 1, S.Second);
    }
    FSVG->Reset();
  } else {
    // All four parts wear the flat colour (as when gradients were switched off), not the head
    // alone.
    for (const char* Id : {"KnobHead", "ScrewDriveUp", "ScrewDriveAcross", "KnobFrame"}) FillOf(Id, Value);
  }
  InvalidateBuffers();
}

void TOvCompass::SetKnobStrokeColor(TAlphaColor Value) {
  if (Value == FKnobStrokeColor) return;
  FKnobStrokeColor = Value;
  StrokeOf("Knob", Value);
  InvalidateBuffers();
}

// Labels, markers, numbers and the knob's stroke have no gradient in this class, so their setters
// write the same plain colour in both modes.
void TOvCompass::SetLabelsFillColor(TAlphaColor Value) {
  if (Value == FLabelsFillColor) return;
  FLabelsFillColor = Value;
  FillOf("Labels", Value);
  InvalidateBuffers();
}

void TOvCompass::SetLabelsStrokeColor(TAlphaColor Value) {
  if (Value == FLabelsStrokeColor) return;
  FLabelsStrokeColor = Value;
  StrokeOf("Labels", Value);
  InvalidateBuffers();
}

void TOvCompass::SetMarkersFillColor(TAlphaColor Value) {
  if (Value == FMarkersFillColor) return;
  FMarkersFillColor = Value;
  FillOf("Markers", Value);
  InvalidateBuffers();
}

void TOvCompass::SetMarkersStrokeColor(TAlphaColor Value) {
  if (Value == FMarkersStrokeColor) return;
  FMarkersStrokeColor = Value;
  StrokeOf("Markers", Value);
  InvalidateBuffers();
}

void TOvCompass::SetNumbersFillColor(TAlphaColor Value) {
  if (Value == FNumbersFillColor) return;
  FNumbersFillColor = Value;
  FillOf("Numbers", Value);
  InvalidateBuffers();
}

void TOvCompass::SetNumbersStrokeColor(TAlphaColor Value) {
  if (Value == FNumbersStrokeColor) return;
  FNumbersStrokeColor = Value;
  StrokeOf("Numbers", Value);
  InvalidateBuffers();
}

void TOvCompass::SetBackfaceLinesFillColor(TAlphaColor Value) {
  if (Value == FBackfaceLinesFillColor) return;
  FBackfaceLinesFillColor = Value;
  FillOf("BackfaceLines", Value);
  // The inner circle shares the colours of the backface lines, as it shares their part in
  // ApplyParts; the stroke setter below does the same.
  FillOf("InnerCircle", Value);
  InvalidateBuffers();
}

void TOvCompass::SetBackfaceLinesStrokeColor(TAlphaColor Value) {
  if (Value == FBackfaceLinesStrokeColor) return;
  FBackfaceLinesStrokeColor = Value;
  StrokeOf("BackfaceLines", Value);
  StrokeOf("InnerCircle", Value);
  InvalidateBuffers();
}

// One needle colour drives three things: the fill of the half, a brighter outline, and a shadow
// gradient running from dark to bright. The gradient is set whether or not gradients are enabled.
void TOvCompass::NeedleColorChanged(const char* Id, const char* ShadowId, TAlphaColor Color) {
  const TAlphaColor Bright = Scaled(Color, 1.2), Dark = Scaled(Color, 0.3);
  TSVGGraphicElement* Half = nullptr;
  if (TryGetElement(Id, Half)) {
    FillOf(Id, Color);
    Half->GetOwnPen()->SetColor(Bright);
  }
  TSVGCustomGradient* Shadow = nullptr;
  if (TryGetElement(ShadowId, Shadow)) {
    SetStop(Shadow, 0, Dark);
    SetStop(Shadow, 1, Bright);
  }
  FSVG->Reset();
  InvalidateBuffers();
}

void TOvCompass::SetNeedleHighColor(TAlphaColor Value) {
  if (Value == FNeedleHighColor) return;
  FNeedleHighColor = Value;
  NeedleColorChanged("NeedleHigh", "linearGradientNeedleHighShadow", Value);
}

void TOvCompass::SetNeedleLowColor(TAlphaColor Value) {
  if (Value == FNeedleLowColor) return;
  FNeedleLowColor = Value;
  NeedleColorChanged("NeedleLow", "linearGradientNeedleLowShadow", Value);
}

// --- hooks

void TOvCompass::ApplyGradients(bool Enabled) {
  // Each call names an element, its gradient and the flat colour that replaces it. All four knob
  // elements fall back to FKnobFillColor, matching the flat branch of SetKnobFillColor.
  SetElementPaint("BackfaceCircle", "linearGradientBackface", true, FBackfaceColor, Enabled);
  SetElementPaint("ReflectionLow", "linearGradientReflectionLow", true, FLightColor, Enabled);
  SetElementPaint("ReflectionHigh", "linearGradientReflectionHigh", true, FLightColor, Enabled);
  SetElementPaint("frameRect", "linearGradientFrame", true, FFrameColor, Enabled);
  SetElementPaint("KnobHead", "linearGradientKnobHead", true, FKnobFillColor, Enabled);
  SetElementPaint("ScrewDriveUp", "linearGradientKnobDriveUp", true, FKnobFillColor, Enabled);
  SetElementPaint("ScrewDriveAcross", "linearGradientKnobDriveAcross", true, FKnobFillColor, Enabled);
  SetElementPaint("KnobFrame", "linearGradientKnobFrame", true, FKnobFillColor, Enabled);
  TSVGGraphicElement* Ornament = nullptr;
  // The ornament has no flat form, so it is hidden without gradients; the design is tested too, or
  // switching gradients on would bring it back in the simple design.
  if (TryGetElement("FrameOrnamentation", Ornament)) Ornament->SetVisible(Enabled && FDesign == sdDetailed);
}

void TOvCompass::ApplyDesign() {
  TOvSVGCustomInstrument::ApplyDesign();
  // This override only hides elements for the simple design and makes none visible again itself.
  if (FDesign != sdSimple) return;
  // ApplyParts also sets Numbers and Markers, which is why it tests the design for those two; the
  // other ids here are not touched by it.
  for (const char* Id : {"FrameOrnamentation", "ReflectionLow", "ReflectionHigh", "BackfaceShadow", "Numbers",
                         "Markers", "NeedleHighShadow", "NeedleHighHighlight", "NeedleLowShadow",
                         "NeedleLowHighlight", "ScrewDriveUp", "ScrewDriveAcross", "KnobFrame"}) {
    TSVGGraphicElement* Element = nullptr;
    if (TryGetElement(Id, Element)) Element->SetVisible(false);
  }
}

void TOvCompass::ApplyLightColor() {
  for (const char* Id : {"BackfaceShadow", "NeedleShadow"}) {
    TSVGGraphicElement* Element = nullptr;
    if (!TryGetElement(Id, Element)) continue;
    Element->GetOwnBrush()->SetColor(GetShadowColor());
    Element->Reset();
  }
  // Flat reflections are painted in the light colour itself, so they follow it.
  if (!FEnableGradients)
    for (const char* Id : {"ReflectionLow", "ReflectionHigh"}) SetElementPaint(Id, "", true, FLightColor, false);
}

// Sets the visibility of every listed element from FParts on each call, so no earlier state
// matters. cpBackfaceLines governs two elements, the lines and the inner circle.
void TOvCompass::ApplyParts() {
  const bool Detailed = FDesign == sdDetailed;
  struct TItem {
    const char* Id;
    bool Shown;
  };
  const TItem Items[] = {
      {"Frame", FParts.Contains(cpFrame)},
      {"Backface", FParts.Contains(cpBackface)},
      {"BackfaceLines", FParts.Contains(cpBackfaceLines)},
      {"InnerCircle", FParts.Contains(cpBackfaceLines)},
      {FDecorationID.c_str(), FParts.Contains(cpRose)},
      // The simple design has no ticks and no numbers whatever the parts say.
      {"Markers", FParts.Contains(cpMarkers) && Detailed},
      {"Numbers", FParts.Contains(cpNumbers) && Detailed},
      {"Labels", FParts.Contains(cpLabels)},
      {"Needle", FParts.Contains(cpNeedle)},
      {"NeedleShadow", FParts.Contains(cpNeedleShadow)},
      {"Knob", FParts.Contains(cpKnob)},
  };
  for (const TItem& Item : Items) {
    TSVGGraphicElement* Element = nullptr;
    if (TryGetElement(Item.Id, Element)) Element->SetVisible(Item.Shown);
  }
}

}  // namespace ov
