/*
 * Turns a numeric value into the rotation of an SVG needle and turns property writes into edits of
 * named elements in the document FSVG. Loading fills the colour fields from the template; after
 * that a colour setter stores its field first, then looks its element up by id and edits it if
 * found. Range changes run MeasureSpeed and then ApplyValue, in that order, because the needle
 * angle is computed from the limits MeasureSpeed derives. Needle changes end in Repaint, changes
 * to the other parts in InvalidateBuffers. The Apply overrides write the stored state into the
 * document again.
 */
#include "instruments/OvSpeedometer.h"

#include <cmath>

#include "controls/SVGGraphicsFactory.h"
#include "instruments/OvInstrumentHelpers.h"
#include "instruments/OvLevelRange.h"
#include "platform/core/Format.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/text/SVGText.h"

namespace ov {

using instrument::Retint;
using instrument::SetOwnFill;
using instrument::SetOwnStroke;

namespace {

// Red, green and blue each halved (ties to even), alpha kept.
TAlphaColor HalfBright(TAlphaColor Color) {
  // An odd channel gives an exact half, which nearbyint sends to the even neighbour: 255 gives
  // 127.5 and becomes 128, 129 gives 64.5 and becomes 64. Results stay within 0..128, so the cast
  // back to a byte loses nothing.
  auto Half = [](uint8_t Channel) { return uint8_t(std::nearbyint(Channel * 0.5)); };
  return MakeColor(Half(GetRed(Color)), Half(GetGreen(Color)), Half(GetBlue(Color)), GetAlpha(Color));
}

}  // namespace

// Min and Max come before Value, so that a streamed value is clamped to the streamed range. The
// declared defaults must agree with what a freshly loaded instrument holds, since a property equal
// to its default is left out of the stream.
void TOvSpeedometer::PublishProperties(TPropertyBuilder<TOvSpeedometer>& B) {
  using C = TOvSpeedometer;
  B.Enum("Decoration", &C::GetDecoration, &C::SetDecoration, dcFuelTank);
  B.Color("DecorationFillColor", &C::GetDecorationFillColor, &C::SetDecorationFillColor, 0xFF000000u);
  B.Color("DecorationStrokeColor", &C::GetDecorationStrokeColor, &C::SetDecorationStrokeColor, 0xFF000000u);
  // Min and Max have no fixed default here: the Stored predicates compare with FDefaultMin and
  // FDefaultMax at run time, so moving those also moves what counts as unchanged.
  B.Float("Min", &C::GetMin, &C::SetMin).Stored(&C::IsMinStored);
  B.Float("Max", &C::GetMax, &C::SetMax).Stored(&C::IsMaxStored);
  B.Float("Value", &C::GetValue, &C::SetValue, 0.0);
  B.Set("Parts", &C::GetParts, &C::SetParts, AllParts);
  B.Object("Font", [](const C& S) { return S.FFont.get(); });
  B.Color("FrameColor", &C::GetFrameColor, &C::SetFrameColor, 0xFF888A85u);
  B.Color("BackfaceColor", &C::GetBackfaceColor, &C::SetBackfaceColor, 0xFF555753u);
  B.Color("MarkersFillColor", &C::GetMarkersFillColor, &C::SetMarkersFillColor, 0xFFFFFFFFu);
  B.Color("LabelsFillColor", &C::GetLabelsFillColor, &C::SetLabelsFillColor, 0xFFFFFFFFu);
  B.Color("KnobFillColor", &C::GetKnobFillColor, &C::SetKnobFillColor, 0xFFFFFFFFu);
  B.Color("NeedleFillColor", &C::GetNeedleFillColor, &C::SetNeedleFillColor, 0xFFFFFFFFu);
  B.Color("MarkersStrokeColor", &C::GetMarkersStrokeColor, &C::SetMarkersStrokeColor, 0xFF000000u);
  B.Color("LabelsStrokeColor", &C::GetLabelsStrokeColor, &C::SetLabelsStrokeColor, 0xFF000000u);
  B.Color("KnobStrokeColor", &C::GetKnobStrokeColor, &C::SetKnobStrokeColor, 0xFF000000u);
  B.Color("NeedleStrokeColor", &C::GetNeedleStrokeColor, &C::SetNeedleStrokeColor, 0xFF000000u);
}

TOvSpeedometer::TOvSpeedometer(TComponent* AOwner)
    : TOvSVGCustomInstrument(AOwner), FFont(std::make_unique<TSVGFont>()) {
  FDecorationID = "Decoration";
  FDecoration = dcFuelTank;  // the template already shows it
  // Edits made straight on the object returned by GetFont arrive here too, so the labels are
  // restyled without a call to SetFont.
  FFont->OnChanged = [this](TObject*) { FontChanged(); };
}

TOvSpeedometer::~TOvSpeedometer() {
  // No font change may reach a half-destroyed instrument.
  FFont->OnChanged = nullptr;
}

// Both limits start at 0, and until MeasureSpeed has run SetValue would clamp any write to 0. The
// base call goes first because the labels, the needle and the knob must be loaded before they can
// be looked up.
void TOvSpeedometer::AfterConstruction() {
  TOvSVGCustomInstrument::AfterConstruction();
  MeasureSpeed();
  ApplyValue();
}

// The colour fields are assigned directly, not through the setters: the document already shows
// these colours, and a setter would write them back and tint the gradients.
void TOvSpeedometer::LoadFromResource(const std::string& ResName) {
  TOvSVGCustomInstrument::LoadFromResource(ResName);
  TSVGGraphicElement* Element = nullptr;
  if (TryGetElement("NeedleGroup", Element)) SetActiveSVGElement(Element);
  auto FirstStop = [this](const char* Id, TAlphaColor& Into) {
    TSVGCustomGradient* Gradient = nullptr;
    if (!TryGetElement(Id, Gradient)) return;
    // Items that are not gradient stops are passed over and the first real stop wins. A gradient
    // without one leaves the field at its earlier value.
    for (int i = 0; i < Gradient->GetCount(); ++i)
      if (auto* Stop = dynamic_cast<TSVGGradientStop*>(Gradient->GetItem(i))) {
        Into = Stop->GetStopBrush()->GetColor();
        return;
      }
  };
  FirstStop("linearGradientFrame", FFrameColor);
  FirstStop("linearGradientBackface", FBackfaceColor);
  FirstStop("GradientKnob", FKnobFillColor);
  // A null pointer means that channel is not wanted: the knob passes no fill because its fill
  // colour was read from its gradient above.
  auto Paint = [this](const char* Id, TAlphaColor* Fill, TAlphaColor* Stroke) {
    TSVGGraphicElement* E = nullptr;
    if (!TryGetElement(Id, E)) return;
    if (Fill) *Fill = E->GetBrush()->GetColor();
    if (Stroke) *Stroke = E->GetPen()->GetColor();
  };
  Paint("Needle", &FNeedleFillColor, &FNeedleStrokeColor);
  Paint("Labels", &FLabelsFillColor, &FLabelsStrokeColor);
  // The major markers speak for both marker groups, as one pair of colour fields serves the major
  // and the minor ones.
  Paint("MarkersMajor", &FMarkersFillColor, &FMarkersStrokeColor);
  Paint("Knob", nullptr, &FKnobStrokeColor);
  // The stop colours are saved while they are still the artwork's, before a later colour write
  // retints these gradients.
  for (const char* Id : {"linearGradientFrame", "linearGradientBackface", "linearGradientBackfaceHighlight",
                         "GradientKnob", "GradientDecoration", "linearGradientShine"}) {
    TSVGCustomGradient* Gradient = nullptr;
    if (TryGetElement(Id, Gradient)) SaveStopColors(Gradient);
  }
}

// --- values

void TOvSpeedometer::SetValue(float Value) {
  // NaN has to be stopped before the clamp: fmax returns its other operand for NaN, so the needle
  // would silently jump to FMinSpeed.
  if (!std::isfinite(Value) || Value == FValue) return;
  // The clamp uses the overrun limits, not Min and Max. With the default scale of 0 to 240 they
  // are -10 and 250, so writing 300 stores 250.
  FValue = std::fmin(std::fmax(Value, FMinSpeed), FMaxSpeed);
  ApplyValue();
  DoChange();
}

// WriteMin reports whether the range changed; without a change the labels, needle and buffers are
// left alone.
void TOvSpeedometer::SetMin(float Value) {
  if (level::WriteMin(FMin, FMax, FValue, Value)) RangeChanged();
}

void TOvSpeedometer::SetMax(float Value) {
  if (level::WriteMax(FMin, FMax, FValue, Value)) RangeChanged();
}

// The inner block ends the update guard before the buffers are invalidated. The value may be
// clamped to the new limits here, and that does not raise OnChange.
void TOvSpeedometer::RangeChanged() {
  {
    TUpdateGuard Update(FSVG.get());
    MeasureSpeed();
    // The needle keeps showing Value on the rewritten scale (a value in the old overrun stays
    // inside the new one).
    FValue = std::fmin(std::fmax(FValue, FMinSpeed), FMaxSpeed);
    ApplyValue();
  }
  InvalidateBuffers();
}

void TOvSpeedometer::SetParts(TParts Value) {
  if (Value == FParts) return;
  FParts = Value;
  PartsChanged();
}

// The label count comes from the template, not from the range: 13 children on a 0 to 240 scale
// would give a step of 20. Labels run upwards from Min in child order, and each child must be a
// text element.
void TOvSpeedometer::ApplyLabels() {
  TSVGGraphicElement* Labels = nullptr;
  if (!TryGetElement("Labels", Labels)) return;
  const int Count = Labels->GetCount();
  // A single label shows Min: there is no step to take.
  const float Step = Count > 1 ? (FMax - FMin) / float(Count - 1) : 0.0f;
  float V = FMin;
  for (int i = 0; i < Count; ++i) {
    auto& Text = Labels->GetItem(i)->As<TSVGCustomText>();
    // The last label is Max itself, not the sum of the rounded steps; the user's separators,
    // as these are read by people.
    Text.SetText(FormatFloatLocale(FFormatStr, i == Count - 1 && Count > 1 ? FMax : V));
    V += Step;
  }
}

// The overrun is rounded to a whole number: 0 to 240 gives 240 * 0.04167 = 10.0008, so the limits
// become -10 and 250. A short scale such as 0 to 10 gives 0.4167, which rounds to 0 and leaves no
// overrun.
void TOvSpeedometer::MeasureSpeed() {
  ApplyLabels();
  const float A = (FMax - FMin) * 0.04167f;
  FMaxSpeed = FMax + std::nearbyint(A);
  FMinSpeed = FMin - std::nearbyint(A);
}

void TOvSpeedometer::ApplyValue() {
  TSVGGraphicElement *Needle = nullptr, *Knob = nullptr;
  if (!TryGetElement("NeedleGroup", Needle) || !TryGetElement("Knob", Knob)) return;
  // An empty range (Max equal to Min) has no angle for any value: the needle stays put.
  if (FMaxSpeed > FMinSpeed) {
    // The pivot is taken from the knob's bounds at each call, so a template with its knob
    // elsewhere needs no change here.
    const TPointF Centre = Knob->GetBoundsRect(Knob->GetMatrix()).CenterPoint();
    // On the default scale, value 0 gives 10 / 260 * 200.2 - 100.05 = -92.35 degrees, and 120
    // gives 0.05, almost straight up.
    FNeedleAngle = (FValue - FMinSpeed) / (FMaxSpeed - FMinSpeed) * SweepAngle + StartAngle;
    // The matrix is replaced, not multiplied, so the angle is absolute and repeated calls do not
    // add up.
    Needle->SetMatrix(TSVGGraphicsFactory::RotationStep(Centre, FNeedleAngle));
  }
  Repaint();
}

void TOvSpeedometer::FontChanged() {
  TSVGGraphicElement* Labels = nullptr;
  if (!TryGetElement("Labels", Labels)) return;
  instrument::SetOwnFont(Labels, FFont.get());
  InvalidateBuffers();
}

// The format affects the label texts but not the limits, so neither MeasureSpeed nor ApplyValue is
// needed.
void TOvSpeedometer::FormatChanged() {
  ApplyLabels();
  InvalidateBuffers();
}

// --- colours

void TOvSpeedometer::SetNeedleFillColor(TAlphaColor Value) {
  if (Value == FNeedleFillColor) return;
  // Stored before the lookup, so the property keeps the new colour even when the template has no
  // such element.
  FNeedleFillColor = Value;
  TSVGGraphicElement* Element = nullptr;
  if (!TryGetElement("Needle", Element)) return;
  SetOwnFill(Element, Value);
  // The highlight follows the needle at half brightness, so white gives a grey of 128. The simple
  // design hides it, hence the test.
  if (FDesign == sdDetailed && TryGetElement("NeedleHighlight", Element)) SetOwnFill(Element, HalfBright(Value));
  Repaint();  // the needle is the active element
}

void TOvSpeedometer::SetNeedleStrokeColor(TAlphaColor Value) {
  if (Value == FNeedleStrokeColor) return;
  FNeedleStrokeColor = Value;
  TSVGGraphicElement* Element = nullptr;
  if (!TryGetElement("Needle", Element)) return;
  SetOwnStroke(Element, Value);
  Repaint();
}

void TOvSpeedometer::SetLabelsFillColor(TAlphaColor Value) {
  if (Value == FLabelsFillColor) return;
  FLabelsFillColor = Value;
  TSVGGraphicElement* Element = nullptr;
  if (!TryGetElement("Labels", Element)) return;
  SetOwnFill(Element, Value);
  InvalidateBuffers();
}

void TOvSpeedometer::SetLabelsStrokeColor(TAlphaColor Value) {
  if (Value == FLabelsStrokeColor) return;
  FLabelsStrokeColor = Value;
  TSVGGraphicElement* Element = nullptr;
  if (!TryGetElement("Labels", Element)) return;
  SetOwnStroke(Element, Value);
  InvalidateBuffers();
}

void TOvSpeedometer::SetMarkersFillColor(TAlphaColor Value) {
  if (Value == FMarkersFillColor) return;
  FMarkersFillColor = Value;
  TSVGGraphicElement* Element = nullptr;
  // The two lookups are independent: a template lacking one marker group still gets the other
  // recoloured.
  if (TryGetElement("MarkersMajor", Element)) SetOwnFill(Element, Value);
  if (TryGetElement("MarkersMinor", Element)) SetOwnFill(Element, Value);
  InvalidateBuffers();
}

void TOvSpeedometer::SetMarkersStrokeColor(TAlphaColor Value) {
  if (Value == FMarkersStrokeColor) return;
  FMarkersStrokeColor = Value;
  TSVGGraphicElement* Element = nullptr;
  if (TryGetElement("MarkersMajor", Element)) SetOwnStroke(Element, Value);
  if (TryGetElement("MarkersMinor", Element)) SetOwnStroke(Element, Value);
  InvalidateBuffers();
}

void TOvSpeedometer::SetFrameColor(TAlphaColor Value) {
  if (Value == FFrameColor) return;
  FFrameColor = Value;
  if (FEnableGradients) {
    TSVGCustomGradient* Gradient = nullptr;
    if (!TryGetElement("linearGradientFrame", Gradient)) return;
    Retint(Gradient, Value, true);
    // Retinting edits the gradient, not the element painted with it, so the whole document is
    // reset before the redraw.
    FSVG->Reset();
  } else {
    TSVGGraphicElement* Element = nullptr;
    if (!TryGetElement("OuterFrame", Element)) return;
    SetOwnFill(Element, Value);
  }
  InvalidateBuffers();
}

void TOvSpeedometer::SetBackfaceColor(TAlphaColor Value) {
  if (Value == FBackfaceColor) return;
  FBackfaceColor = Value;
  if (FEnableGradients) {
    TSVGCustomGradient* Gradient = nullptr;
    // The highlight and the base gradient take the same tint, which keeps the two backface layers
    // in step. Either may be absent.
    if (TryGetElement("linearGradientBackfaceHighlight", Gradient)) Retint(Gradient, Value, true);
    if (TryGetElement("linearGradientBackface", Gradient)) Retint(Gradient, Value, true);
    FSVG->Reset();
  } else {
    TSVGGraphicElement* Element = nullptr;
    if (!TryGetElement("BackfaceFlat", Element)) return;
    SetOwnFill(Element, Value);
  }
  InvalidateBuffers();
}

void TOvSpeedometer::SetKnobFillColor(TAlphaColor Value) {
  if (Value == FKnobFillColor) return;
  FKnobFillColor = Value;
  if (FEnableGradients) {
    TSVGCustomGradient* Gradient = nullptr;
    if (!TryGetElement("GradientKnob", Gradient)) return;
    Retint(Gradient, Value, true);
    FSVG->Reset();
  } else {
    TSVGGraphicElement* Element = nullptr;
    if (!TryGetElement("Knob", Element)) return;
    SetOwnFill(Element, Value);
  }
  InvalidateBuffers();
}

void TOvSpeedometer::SetKnobStrokeColor(TAlphaColor Value) {
  if (Value == FKnobStrokeColor) return;
  FKnobStrokeColor = Value;
  TSVGGraphicElement* Element = nullptr;
  if (!TryGetElement("Knob", Element)) return;
  SetOwnStroke(Element, Value);
  InvalidateBuffers();
}

void TOvSpeedometer::DecorationFillColorChanged() {
  TSVGCustomGradient* Gradient = nullptr;
  const bool HasGradient = TryGetElement("GradientDecoration", Gradient);
  // In the detailed design the gradient is tinted even while gradients are switched off, so it is
  // up to date when they are switched on again.
  if (FDesign == sdDetailed && HasGradient) {
    Retint(Gradient, FDecorationFillColor, true);
    FSVG->Reset();
  }
  // A flat decoration shows the colour itself; the gradient keeps the tint for later.
  if (FDesign == sdSimple || !FEnableGradients) TOvSVGCustomInstrument::DecorationFillColorChanged();
  else if (HasGradient) InvalidateBuffers();
}

// --- hooks

void TOvSpeedometer::ApplyGradients(bool Enabled) {
  SetElementPaint("BackfaceFlat", "linearGradientBackface", true, FBackfaceColor, Enabled);
  SetElementPaint("BackfaceHighlight", "linearGradientBackfaceHighlight", true, FBackfaceColor, Enabled);
  SetElementPaint("OuterFrame", "linearGradientFrame", true, FFrameColor, Enabled);
  SetElementPaint("Knob", "radialGradientKnob", true, FKnobFillColor, Enabled);
  SetElementPaint(FDecorationID, "linearGradientDecorationFill", true, FDecorationFillColor, Enabled);
  SetElementPaint(FDecorationID, "linearGradientDecorationStroke", false, FDecorationStrokeColor, Enabled);
}

// The hiding comes after the base call so that it has the last word within this method. Labels,
// limits and needle are then written again from the fields, as the document may be showing the
// template's own.
void TOvSpeedometer::ApplyDesign() {
  TOvSVGCustomInstrument::ApplyDesign();
  if (FDesign == sdSimple)
    for (const char* Id : {"BackfaceHighlight", "InnerFrame", "NeedleHighlight", "Glass", "NeedleShadow"}) {
      TSVGGraphicElement* Element = nullptr;
      if (TryGetElement(Id, Element)) Element->SetVisible(false);
    }
  MeasureSpeed();
  ApplyValue();
}

void TOvSpeedometer::ApplyLightColor() {
  TSVGCustomGradient* Shine = nullptr;
  if (TryGetElement("linearGradientShine", Shine)) Retint(Shine, FLightColor, true);
  TSVGGraphicElement* Shadow = nullptr;
  if (TryGetElement("NeedleShadow", Shadow)) {
    // The shadow takes the colour from GetShadowColor, not the light colour itself, and just this
    // element is reset.
    Shadow->GetOwnBrush()->SetColor(GetShadowColor());
    Shadow->Reset();
  }
}

void TOvSpeedometer::ApplyParts() {
  struct TItem {
    const char* Id;
    bool Shown;
  };
  // The other elements hidden by the simple design are not in this table, so a parts change does
  // not set their visibility. FDecorationID must not change while the table holds its c_str
  // pointer.
  const TItem Items[] = {
      {"Frame", FParts.Contains(spFrame)},
      {"Backface", FParts.Contains(spBackface)},
      {FDecorationID.c_str(), FParts.Contains(spDecoration)},
      {"MarkersMajor", FParts.Contains(spMajorMarkers)},
      {"MarkersMinor", FParts.Contains(spMinorMarkers)},
      {"KnobGroup", FParts.Contains(spKnob)},
      {"Labels", FParts.Contains(spLabels)},
      {"NeedleGroup", FParts.Contains(spNeedle)},
      // The simple design has no glass whatever the parts say.
      {"Glass", FParts.Contains(spGlass) && FDesign == sdDetailed},
  };
  for (const TItem& Item : Items) {
    TSVGGraphicElement* Element = nullptr;
    if (TryGetElement(Item.Id, Element)) Element->SetVisible(Item.Shown);
  }
}

}  // namespace ov
