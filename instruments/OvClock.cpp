/*
 * Drives an analog clock by editing the elements and gradients of a loaded SVG template, which it
 * finds by id. LoadFromResource copies colours and shadow offsets out of the artwork into fields
 * and ends with ApplyTime, which turns the hands. A fill setter stores its colour, rewrites the
 * gradient stops and finishes in FillColorChanged; a stroke setter goes through ApplyStroke. The
 * Apply hooks put gradients, design, light colour and part visibility onto the elements from those
 * same fields, so a field must be stored before the code that reads it runs.
 */
#include "instruments/OvClock.h"

#include <algorithm>
#include <cmath>

#include "controls/SVGGraphicsFactory.h"
#include "instruments/OvClockHelpers.h"
#include "instruments/OvInstrumentHelpers.h"
#include "platform/core/Guards.h"
#include "svg/document/SVGPaintServers.h"

namespace ov {

using instrument::ReadStop;
using instrument::Scaled;
using instrument::SetAllStops;
using instrument::SetStop;
using namespace clocks;

void TOvClock::PublishProperties(TPropertyBuilder<TOvClock>& B) {
  using C = TOvClock;
  // The colour defaults in this table repeat the field initialisers in the header and the
  // decoration colours set in the constructor, so a default changed in one place has to be changed
  // in the other. FrameColor is published without a default.
  B.Color("DecorationFillColor", &C::GetDecorationFillColor, &C::SetDecorationFillColor, 0xFF000000u);
  B.Color("DecorationStrokeColor", &C::GetDecorationStrokeColor, &C::SetDecorationStrokeColor, 0xFF000000u);
  B.Set("Parts", &C::GetParts, &C::SetParts, AllParts);
  B.DateTime("Time", &C::GetTime, &C::SetTime, 0.0);
  B.Color("FrameColor", &C::GetFrameColor, &C::SetFrameColor);
  B.Color("BackfaceColor", &C::GetBackfaceColor, &C::SetBackfaceColor, 0xFF266080u);
  B.Color("SecondHandFillColor", &C::GetSecondHandFillColor, &C::SetSecondHandFillColor, 0xFF3CA1F6u);
  B.Color("SecondHandStrokeColor", &C::GetSecondHandStrokeColor, &C::SetSecondHandStrokeColor, 0xFF000000u);
  B.Color("MinuteHandFillColor", &C::GetMinuteHandFillColor, &C::SetMinuteHandFillColor, 0xFFF5F5F5u);
  B.Color("MinuteHandStrokeColor", &C::GetMinuteHandStrokeColor, &C::SetMinuteHandStrokeColor, 0xFF000000u);
  B.Color("HourHandFillColor", &C::GetHourHandFillColor, &C::SetHourHandFillColor, 0xFFF5F5F5u);
  B.Color("HourHandStrokeColor", &C::GetHourHandStrokeColor, &C::SetHourHandStrokeColor, 0xFF000000u);
  B.Color("LabelsFillColor", &C::GetLabelsFillColor, &C::SetLabelsFillColor, 0xFF000000u);
  B.Color("LabelsStrokeColor", &C::GetLabelsStrokeColor, &C::SetLabelsStrokeColor, 0xFF000000u);
  B.Color("KnobFillColor", &C::GetKnobFillColor, &C::SetKnobFillColor, 0xFFF7F7F7u);
  B.Color("KnobStrokeColor", &C::GetKnobStrokeColor, &C::SetKnobStrokeColor, 0xFF9C9C9Cu);
}

TOvClock::TOvClock(TComponent* AOwner) : TOvSVGCustomInstrument(AOwner) {
  FDecorationID = "Decoration";
  FDecorationFillColor = FDecorationStrokeColor = 0xFF000000;
  SetParts(AllParts);
  SetTime(Now());  // only stored: the template is loaded after construction
}

void TOvClock::LoadFromResource(const std::string& ResName) {
  // The base load comes first because everything below looks up elements of the new document.
  TOvSVGCustomInstrument::LoadFromResource(ResName);
  TSVGGraphicElement* Element = nullptr;
  if (TryGetElement("ClockHands", Element)) SetActiveSVGElement(Element);
  // When the id is missing the field keeps the colour it had.
  auto Stroke = [&](const char* Id, TAlphaColor& Field) {
    if (TryGetElement(Id, Element)) Field = Element->GetPen()->GetColor();
  };
  ReadStop(*this, "radialGradientBackface", 0, FBackfaceColor);
  ReadStop(*this, "radialGradientKnob", 0, FKnobFillColor);
  Stroke("Knob", FKnobStrokeColor);
  Stroke("Labels10to3", FLabelsStrokeColor);
  ReadStop(*this, "linearGradientDarkLabels", 0, FLabelsFillColor);
  ReadStop(*this, "linearGradientSecondHand", 0, FSecondHandFillColor);
  Stroke("SecondHandNeedle", FSecondHandStrokeColor);
  ReadStop(*this, "linearGradientMinuteHand", 0, FMinuteHandFillColor);
  Stroke("MinuteHandNeedle", FMinuteHandStrokeColor);
  ReadStop(*this, "linearGradientHourHand", 0, FHourHandFillColor);
  Stroke("HourHandNeedle", FHourHandStrokeColor);
  // How far each shadow lies from its needle in the artwork (the hands at rest).
  const char* const Pairs[3][2] = {{"HourHandNeedle", "HourHandShadow"},
                                   {"MinuteHandNeedle", "MinuteHandShadow"},
                                   {"SecondHandNeedle", "SecondHandShadow"}};
  for (int i = 0; i < 3; ++i) {
    // Cleared on each load, so a template without one of the two elements does not inherit the
    // offset of the template before it.
    FShadowOffsets[i] = TPointF(0, 0);
    TSVGGraphicElement *Needle = nullptr, *Shadow = nullptr;
    if (TryGetElement(Pairs[i][0], Needle) && TryGetElement(Pairs[i][1], Shadow)) {
      // Both centres are taken under the identity matrix, in artwork units, as ApplyTime takes the
      // knob's centre. This has to happen before ApplyTime below, which gives the shadows matrices
      // of their own.
      const TPointF N = Needle->GetBoundsRect(TMatrix::Identity()).CenterPoint();
      const TPointF S = Shadow->GetBoundsRect(TMatrix::Identity()).CenterPoint();
      // A NaN or infinite difference would pass into the shadow's matrix on each later ApplyTime,
      // so the offset stays at zero instead.
      if (std::isfinite(S.X - N.X) && std::isfinite(S.Y - N.Y)) FShadowOffsets[i] = TPointF(S.X - N.X, S.Y - N.Y);
    }
  }
  // Runs last, since it needs the offsets just measured. It also shows a time that was set while
  // no document was loaded.
  ApplyTime();
}

void TOvClock::SetTime(TDateTime Value) {
  // The finite test is needed besides the comparison: a NaN is unequal to everything, itself
  // included, so it would be stored and then decoded.
  if (!std::isfinite(Value) || Value == FTime) return;
  FTime = Value;
  // The hands are turned before DoChange, so they already agree with FTime when it runs.
  ApplyTime();
  DoChange();
}

void TOvClock::SetParts(TParts Value) {
  if (Value == FParts) return;
  FParts = Value;
  PartsChanged();
}

void TOvClock::ApplyTime() {
  if (FSVG->GetCount() == 0) return;  // nothing loaded yet
  int H, M, S, Ms;
  DecodeTime(FTime, H, M, S, Ms);
  {
    // The guard covers the changes to all three hands and their shadows; the inner block ends it
    // before Repaint is called.
    TUpdateGuard Update(FSVG.get());
    TPointF Centre(0, 0);
    TSVGGraphicElement* Element = nullptr;
    // The pivot is read from the artwork on each call, so a template may place the knob anywhere.
    // Without a Knob element it stays at the origin.
    if (TryGetElement("Knob", Element)) Centre = Element->GetBoundsRect(TMatrix::Identity()).CenterPoint();
    // Each hand turns from the direction the artwork draws it in.
    const float Hour = (float(M) / 60 + float(H % 12)) / 12 * 360 - HourHandRest;
    // At 15:30:15 the hour hand stands at 3.5 / 12 * 360 = 105 degrees and turns by 105 - 225 =
    // -120. The minute hand stands at 30.25 / 60 * 360 = 181.5 and turns by 76.5. The hour hand
    // moves on with the minutes but not with the seconds.
    const float Minute = (float(S) / 60 + float(M)) / 60 * 360 - MinuteHandRest;
    // Adding 360 - 330 = 30 is the same turn as subtracting the rest angle: 15 seconds give 90 +
    // 30 = 120 degrees, which brings a hand drawn at 330 round to 90.
    const float Second = float(S) / 60 * 360 + (360 - SecondHandRest);
    struct THand {
      const char* Group;
      const char* Shadow;
      float Angle;
      TPointF Offset;
    } Hands[] = {{"HourHand", "HourHandShadow", Hour, FShadowOffsets[0]},
                 {"MinuteHand", "MinuteHandShadow", Minute, FShadowOffsets[1]},
                 {"SecondHand", "SecondHandShadow", Second, FShadowOffsets[2]}};
    for (const THand& Hand : Hands) {
      if (!TryGetElement(Hand.Group, Element)) continue;
      // The angle is measured from the drawn position, not from the previous tick, so rounding
      // errors do not add up while the clock runs.
      Element->SetMatrix(TSVGGraphicsFactory::RotationStep(Centre, Hand.Angle));
      // The shadow is cast the same way at every hour: its offset from the needle is turned
      // back, so the light does not go round with the hand.
      if (TryGetElement(Hand.Shadow, Element)) {
        // With an offset of (2, 3) and a half turn, Back is (-2, -3) and the shadow is moved by
        // (-4, -6). It then lies at (-2, -3) from the needle inside the group, and the group's
        // half turn brings that to (2, 3) on screen.
        const TPointF Back = TSVGGraphicsFactory::RotationStep(TPointF(0, 0), -Hand.Angle).Transform(Hand.Offset);
        Element->SetMatrix(TMatrix::CreateTranslation(Back.X - Hand.Offset.X, Back.Y - Hand.Offset.Y));
      }
    }
  }
  Repaint();
}

// --- colour writers

void TOvClock::WriteStops(const char* GradientId, TAlphaColor Stop0, TAlphaColor Stop1) {
  // Without the gradient nothing is written, but the caller has already stored the colour in its
  // field.
  TSVGCustomGradient* Gradient = nullptr;
  if (!TryGetElement(GradientId, Gradient)) return;
  SetStop(Gradient, 0, Stop0);
  SetStop(Gradient, 1, Stop1);
}

TAlphaColor TOvClock::BackfaceGlow() const {
  // Summed as int, because a byte would wrap: 200 plus half of 255 is 327, limited to 255, while
  // 38 + 127 gives 165. The alpha comes from the backface alone.
  auto Add = [](uint8_t C, uint8_t L) { return uint8_t(std::min(255, int(C) + (L >> 1))); };
  return MakeColor(Add(GetRed(FBackfaceColor), GetRed(FLightColor)), Add(GetGreen(FBackfaceColor), GetGreen(FLightColor)),
                   Add(GetBlue(FBackfaceColor), GetBlue(FLightColor)), GetAlpha(FBackfaceColor));
}

// Callers write their stops before calling this, because the reset below is what makes the
// document pick them up. FlatIds must name the elements that ApplyGradients paints with the same
// colour, or switching gradients and setting a colour would disagree.
void TOvClock::FillColorChanged(const char* const* FlatIds, int FlatCount, TAlphaColor Flat) {
  if (!FEnableGradients) {
    TSVGGraphicElement* Element = nullptr;
    for (int i = 0; i < FlatCount; ++i)
      if (TryGetElement(FlatIds[i], Element)) SetFlatFill(Element, Flat);
  }
  // The rewritten stops are resolved again.
  FSVG->Reset();
  InvalidateBuffers();
}

void TOvClock::WriteBackfaceStops() {
  // The colour goes into the stop it is read back from, so writing the template's colour
  // gives the template's dial.
  WriteStops("radialGradientBackface", FBackfaceColor, Scaled(FBackfaceColor, 0.5));
  // The glass reflection is mixed from the backface colour, so it has to follow it.
  // ApplyLightColor writes the same pair when the other half of the mix changes.
  WriteStops("radialGradientGlassBottom", BackfaceGlow(), FBackfaceColor);
}

void TOvClock::WriteFrameStops() {
  // No stop holds the frame colour itself, only fractions of it, and LoadFromResource reads none
  // back into FFrameColor.
  WriteStops("linearGradientFrame10to3", Scaled(FFrameColor, 0.968), Scaled(FFrameColor, 0.88));
  WriteStops("radialGradientFrame4to9", Scaled(FFrameColor, 0.6), Scaled(FFrameColor, 0.27));
  WriteStops("linearGradientBevel", Scaled(FFrameColor, 0.337), 0xFFFFFFFF);
}

void TOvClock::SetBackfaceColor(TAlphaColor Value) {
  if (Value == FBackfaceColor) return;
  // Stored first, since WriteBackfaceStops and BackfaceGlow read the field and not the argument.
  FBackfaceColor = Value;
  WriteBackfaceStops();
  static const char* const Flat[] = {"BackfaceCircle"};
  FillColorChanged(Flat, 1, Value);
}

void TOvClock::SetFrameColor(TAlphaColor Value) {
  if (Value == FFrameColor) return;
  FFrameColor = Value;
  WriteFrameStops();
  // The halves lie over the flat ring: flat, all three take the colour.
  static const char* const Flat[] = {"FrameTop", "Frame10to3", "Frame4to9"};
  FillColorChanged(Flat, 3, Value);
}

void TOvClock::SetHourHandFillColor(TAlphaColor Value) {
  if (Value == FHourHandFillColor) return;
  FHourHandFillColor = Value;
  // The second stop is 40 lower in each channel, so 0xFFF5F5F5 ends in 0xFFCDCDCD. Channels below
  // 40 stop at 0, and the alpha is kept.
  WriteStops("linearGradientHourHand", Value, Offset(Value, -40));
  static const char* const Flat[] = {"HourHandNeedle"};
  FillColorChanged(Flat, 1, Value);
}

void TOvClock::SetMinuteHandFillColor(TAlphaColor Value) {
  if (Value == FMinuteHandFillColor) return;
  FMinuteHandFillColor = Value;
  WriteStops("linearGradientMinuteHand", Value, Offset(Value, -40));
  static const char* const Flat[] = {"MinuteHandNeedle"};
  FillColorChanged(Flat, 1, Value);
}

void TOvClock::SetSecondHandFillColor(TAlphaColor Value) {
  if (Value == FSecondHandFillColor) return;
  FSecondHandFillColor = Value;
  // As the backface: the read-back stop takes the colour, the other a third darker.
  WriteStops("linearGradientSecondHand", Value, Scaled(Value, 2.0 / 3.0));
  static const char* const Flat[] = {"SecondHandNeedle"};
  FillColorChanged(Flat, 1, Value);
}

void TOvClock::SetKnobFillColor(TAlphaColor Value) {
  if (Value == FKnobFillColor) return;
  FKnobFillColor = Value;
  // Stop 0 takes the unscaled colour because LoadFromResource reads the knob's fill from there.
  WriteStops("radialGradientKnob", Value, Scaled(Value, 0.5));
  static const char* const Flat[] = {"Knob"};
  FillColorChanged(Flat, 1, Value);
}

void TOvClock::SetLabelsFillColor(TAlphaColor Value) {
  if (Value == FLabelsFillColor) return;
  FLabelsFillColor = Value;
  // The two halves of the numerals run opposite ways: the light gradient ends in the full colour,
  // the dark one starts with it. LoadFromResource reads stop 0 of the dark one, so that stop must
  // stay unscaled.
  WriteStops("linearGradientLightLabels", Scaled(Value, 0.815), Value);
  WriteStops("linearGradientDarkLabels", Value, Scaled(Value, 0.38));
  static const char* const Flat[] = {"Labels4to9", "Labels10to3"};
  FillColorChanged(Flat, 2, Value);
}

// --- stroke writers

bool TOvClock::ApplyStroke(std::initializer_list<const char*> Ids, TAlphaColor Color) {
  bool Any = false;
  // The call stands to the left of the || on purpose: the other way round, the first success would
  // short-circuit the rest and leave later ids with the old stroke.
  for (const char* Id : Ids) Any = instrument::SetOwnStroke(*this, Id, Color) || Any;
  return Any;
}

void TOvClock::SetHourHandStrokeColor(TAlphaColor Value) {
  if (Value == FHourHandStrokeColor) return;
  FHourHandStrokeColor = Value;
  // When no element took the stroke the picture is unchanged, and the buffers are kept.
  if (ApplyStroke({"HourHandNeedle"}, Value)) InvalidateBuffers();
}

void TOvClock::SetMinuteHandStrokeColor(TAlphaColor Value) {
  if (Value == FMinuteHandStrokeColor) return;
  FMinuteHandStrokeColor = Value;
  if (ApplyStroke({"MinuteHandNeedle"}, Value)) InvalidateBuffers();
}

void TOvClock::SetSecondHandStrokeColor(TAlphaColor Value) {
  if (Value == FSecondHandStrokeColor) return;
  FSecondHandStrokeColor = Value;
  if (ApplyStroke({"SecondHandNeedle"}, Value)) InvalidateBuffers();
}

void TOvClock::SetKnobStrokeColor(TAlphaColor Value) {
  if (Value == FKnobStrokeColor) return;
  FKnobStrokeColor = Value;
  ApplyStroke({"Knob"}, Value);
  InvalidateBuffers();
}

void TOvClock::SetLabelsStrokeColor(TAlphaColor Value) {
  if (Value == FLabelsStrokeColor) return;
  FLabelsStrokeColor = Value;
  ApplyStroke({"Labels4to9", "Labels10to3"}, Value);
  InvalidateBuffers();
}

// --- hooks

void TOvClock::ApplyGradients(bool Enabled) {
  // Each call pairs an element with its gradient and with the flat colour that stands in for it
  // when Enabled is false. The ids have to match those the fill setters use.
  SetElementPaint("BackfaceCircle", "radialGradientBackface", true, FBackfaceColor, Enabled);
  SetElementPaint("Labels4to9", "linearGradientLightLabels", true, FLabelsFillColor, Enabled);
  SetElementPaint("Labels10to3", "linearGradientDarkLabels", true, FLabelsFillColor, Enabled);
  SetElementPaint("Knob", "radialGradientKnob", true, FKnobFillColor, Enabled);
  SetElementPaint("SecondHandNeedle", "linearGradientSecondHand", true, FSecondHandFillColor, Enabled);
  SetElementPaint("MinuteHandNeedle", "linearGradientMinuteHand", true, FMinuteHandFillColor, Enabled);
  SetElementPaint("HourHandNeedle", "linearGradientHourHand", true, FHourHandFillColor, Enabled);
  SetElementPaint("Frame10to3", "linearGradientFrame10to3", true, FFrameColor, Enabled);
  SetElementPaint("Frame4to9", "radialGradientFrame4to9", true, FFrameColor, Enabled);
  // Both bevels share one gradient, but flat they differ: the outer takes the light colour, the
  // inner the shadow colour. ApplyLightColor keeps the same pairing.
  SetElementPaint("FrameOuterBevel", "linearGradientBevel", true, FLightColor, Enabled);
  SetElementPaint("FrameInnerBevel", "linearGradientBevel", true, GetShadowColor(), Enabled);
  TSVGGraphicElement* Element = nullptr;
  for (const char* Id : {"TopRightShine", "BottomShine"})
    if (TryGetElement(Id, Element)) Element->SetVisible(Enabled);
}

void TOvClock::ApplyDesign() {
  TOvSVGCustomInstrument::ApplyDesign();
  // With the two frame halves hidden, the flat ring they lie over is what remains of the frame.
  if (FDesign != sdSimple) return;
  TSVGGraphicElement* Element = nullptr;
  for (const char* Id : {"FrameInnerBevel", "FrameOuterBevel", "Frame4to9", "Frame10to3", "Glass"})
    if (TryGetElement(Id, Element)) Element->SetVisible(false);
}

void TOvClock::ApplyLightColor() {
  const TAlphaColor Shadow = GetShadowColor();
  TSVGGraphicElement* Element = nullptr;
  if (TryGetElement("ClockHands", Element)) {
    // The group gets a solid fill of its own, which by SVG inheritance reaches the children that
    // set none. Needles with a fill of their own keep it.
    Element->SetInherited(ipFill, false);
    Element->GetOwnBrush()->SetKind(bkSolid);
    Element->GetOwnBrush()->SetColor(Shadow);
    Element->Reset();
  }
  TSVGCustomGradient* Gradient = nullptr;
  if (TryGetElement("radialGradientFrameShadow", Gradient)) SetAllStops(Gradient, Shadow);
  WriteStops("radialGradientGlassTopRight", FLightColor, FLightColor);
  // BackfaceGlow contains half of the light colour, so this gradient must be rewritten here
  // although the backface has not changed.
  WriteStops("radialGradientGlassBottom", BackfaceGlow(), FBackfaceColor);
  if (!FEnableGradients) {
    // The flat bevels are the light and the shadow colour themselves.
    if (TryGetElement("FrameOuterBevel", Element)) SetFlatFill(Element, FLightColor);
    if (TryGetElement("FrameInnerBevel", Element)) SetFlatFill(Element, Shadow);
  }
}

void TOvClock::ApplyParts() {
  TSVGGraphicElement* Element = nullptr;
  auto Show = [&](const std::string& Id, bool Visible) {
    if (TryGetElement(Id, Element)) Element->SetVisible(Visible);
  };
  // One flag governs four elements: the frame's shadow and those of the three hands.
  const bool Shadows = FParts.Contains(cpShadows);
  Show(FDecorationID, FParts.Contains(cpDecoration));
  Show("Frame", FParts.Contains(cpFrame));
  for (const char* Id : {"FrameShadow", "SecondHandShadow", "MinuteHandShadow", "HourHandShadow"}) Show(Id, Shadows);
  Show("FrameTwoTone", FParts.Contains(cpFrameDecoration));
  Show("Backface", FParts.Contains(cpBackface));
  Show("Labels", FParts.Contains(cpLabels));
  Show("HourHand", FParts.Contains(cpHourHand));
  Show("MinuteHand", FParts.Contains(cpMinuteHand));
  Show("SecondHand", FParts.Contains(cpSecondHand));
  // The simple design keeps the glass off whatever the parts say.
  Show("Glass", FParts.Contains(cpGlass) && FDesign == sdDetailed);
  Show("Knob", FParts.Contains(cpKnob));
}

}  // namespace ov
