/*
 * Shows a time of day on four seven-segment digits with an AM or PM sign, in twelve-hour form.
 * SetTime stores the value and calls ApplyTime, which splits it into digits; SetDigit switches the
 * segments by the masks from SegmentMask. FShownMinute remembers what the segments show, so they
 * are rewritten only when the minute changes. The digits are the active element, so changes to
 * them need only a repaint, while changes elsewhere must also renew the cached layers.
 */
#include "instruments/OvDigitalClock.h"

#include <cmath>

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

uint8_t TOvDigitalClock::SegmentMask(int Digit) {
  // Bits from child 0: lower left, lower right, upper left, upper right, top, middle, bottom.
  static constexpr uint8_t kMasks[10] = {
      0b1011111,  // 0
      0b0001010,  // 1
      0b1111001,  // 2
      0b1111010,  // 3
      0b0101110,  // 4
      0b1110110,  // 5
      0b1110111,  // 6
      0b0011010,  // 7
      0b1111111,  // 8
      0b1111110,  // 9
  };
  // Anything outside 0..9 lights no segment, which ApplyTime uses to blank the leading digit. For
  // 1 the mask has bits 1 and 3 set, the two right-hand segments.
  return Digit >= 0 && Digit <= 9 ? kMasks[Digit] : 0;
}

void TOvDigitalClock::PublishProperties(TPropertyBuilder<TOvDigitalClock>& B) {
  using C = TOvDigitalClock;
  B.Set("Parts", &C::GetParts, &C::SetParts, AllParts);
  B.DateTime("Time", &C::GetTime, &C::SetTime, 0.0);
  B.Color("FrameColor", &C::GetFrameColor, &C::SetFrameColor);
  B.Color("BackfaceColor", &C::GetBackfaceColor, &C::SetBackfaceColor);
  B.Color("LabelsFillColor", &C::GetLabelsFillColor, &C::SetLabelsFillColor);
  B.Color("LabelsStrokeColor", &C::GetLabelsStrokeColor, &C::SetLabelsStrokeColor);
}

TOvDigitalClock::TOvDigitalClock(TComponent* AOwner) : TOvSVGCustomInstrument(AOwner) {
  SetHeight(75);
  FDecorationID = "Decoration";
  SetParts(AllParts);
}

void TOvDigitalClock::LoadFromResource(const std::string& ResName) {
  TOvSVGCustomInstrument::LoadFromResource(ResName);
  TSVGGraphicElement* Element = nullptr;
  if (TryGetElement("digits", Element)) SetActiveSVGElement(Element);
  // Whatever the indicator showed before, the fresh artwork now shows AM.
  SetIsPM(true);
  // SetIsPM returns early on an unchanged value. Going through true first makes sure this call is
  // a real change, so both signs are written whatever FIsPM held before.
  SetIsPM(false);
  ReadStop(*this, "linearGradientFrame", 0, FFrameColor);
  if (TryGetElement("Backface", Element)) FBackfaceColor = Element->GetBrush()->GetColor();
  if (TryGetElement("digits", Element)) {
    FLabelsFillColor = Element->GetBrush()->GetColor();
    FLabelsStrokeColor = Element->GetPen()->GetColor();
  }
  // No time of day gives minute -1, so the next ApplyTime sets every digit of the new artwork.
  FShownMinute = -1;
  ApplyTime();
}

void TOvDigitalClock::SetTime(TDateTime Value) {
  if (!std::isfinite(Value) || Value == FTime) return;
  FTime = Value;
  ApplyTime();
  // Raised for each new time, even when only the seconds differ and the digits stay the same.
  DoChange();
}

void TOvDigitalClock::SetParts(TParts Value) {
  if (Value == FParts) return;
  FParts = Value;
  PartsChanged();
}

// The group must exist and its first seven children must be the segments in the bit order of
// SegmentMask. Each one is set on or off, so nothing of the former digit remains.
void TOvDigitalClock::SetDigit(const std::string& GroupId, int Digit) {
  TSVGElement* Group = FSVG->GetAllItems().GetItems(GroupId);
  const uint8_t Mask = SegmentMask(Digit);
  for (int i = 0; i < 7; ++i) Group->GetItem(i)->As<TSVGGraphicElement>().SetVisible((Mask >> i) & 1);
}

void TOvDigitalClock::SetIsPM(bool Value) {
  if (Value == FIsPM) return;
  FIsPM = Value;
  TSVGGraphicElement* Element = nullptr;
  if (TryGetElement("AM", Element)) Element->SetVisible(!Value);
  if (TryGetElement("PM", Element)) Element->SetVisible(Value);
  // The sign is not among the digits, so the cached layers must be rebuilt. The repaint is left to
  // ApplyTime.
  FNeedBuffers = true;
}

void TOvDigitalClock::ApplyTime() {
  if (FSVG->GetCount() == 0) return;  // nothing loaded yet
  int H, M, S, Ms;
  DecodeTime(FTime, H, M, S, Ms);
  // A change of the seconds alone leaves every segment as it is.
  const int Minute = H * 60 + M;
  // At 13:05 the minute is 785: d4 shows 5, d3 shows 0, PM is on, d1 is blank and d2 shows 1.
  if (Minute != FShownMinute) {
    // Groups the many segment changes into one document update.
    TUpdateGuard Update(FSVG.get());
    SetDigit("d4", M % 10);
    SetDigit("d3", M / 10);
    // Noon to 12:59 is afternoon: PM from 12:00 on.
    SetIsPM(H >= 12);
    // Twelve-hour form has no hour 0, so midnight and noon both give K = 0 and are shown as 12;
    // 00:30 reads 12:30 AM.
    const int K = H % 12;
    if (K == 0) {
      SetDigit("d1", 1);
      SetDigit("d2", 2);
    } else {
      // Hours 10 and 11 light the leading 1, and 1 to 9 leave that place dark instead of showing
      // 0.
      SetDigit("d1", K >= 10 ? 1 : 10);  // 10: blank
      SetDigit("d2", K % 10);
    }
    FShownMinute = Minute;
  }
  Repaint();
}

void TOvDigitalClock::SetFrameColor(TAlphaColor Value) {
  if (Value == FFrameColor) return;
  FFrameColor = Value;
  TSVGCustomGradient* Gradient = nullptr;
  // The stop follows in both modes, so switching gradients on later shows the colour.
  if (TryGetElement("linearGradientFrame", Gradient)) {
    SetStop(Gradient, 0, Value);
    FSVG->Reset();
  }
  TSVGGraphicElement* Element = nullptr;
  if (!FEnableGradients && TryGetElement("Frame", Element)) SetFlatFill(Element, Value);
  InvalidateBuffers();
}

void TOvDigitalClock::SetBackfaceColor(TAlphaColor Value) {
  if (Value == FBackfaceColor) return;
  FBackfaceColor = Value;
  TSVGGraphicElement* Element = nullptr;
  if (!TryGetElement("Backface", Element)) return;
  SetFlatFill(Element, Value);
  // Flat, the highlight is an opaque cover of the backface colour.
  if (!FEnableGradients && TryGetElement("BackfaceHighlight", Element)) SetFlatFill(Element, Value);
  InvalidateBuffers();
}

void TOvDigitalClock::SetLabelsFillColor(TAlphaColor Value) {
  if (Value == FLabelsFillColor) return;
  FLabelsFillColor = Value;
  TSVGGraphicElement* Element = nullptr;
  if (TryGetElement("digits", Element)) {
    // The digits must stop inheriting their fill, or the colour set on their own brush would not
    // be the one used.
    Element->SetInherited(ipFill, false);
    Element->GetOwnBrush()->SetColor(Value);
    Element->Reset();
  }
  TSVGCustomGradient* Gradient = nullptr;
  if (TryGetElement("linearGradientBackface", Gradient)) {
    // The backface gradient takes the label colour in its second stop. It lies outside the active
    // element, hence the buffer flag that the stroke setter does without.
    SetStop(Gradient, 1, Value);
    FSVG->Reset();
    FNeedBuffers = true;
  }
  Repaint();
}

void TOvDigitalClock::SetLabelsStrokeColor(TAlphaColor Value) {
  if (Value == FLabelsStrokeColor) return;
  FLabelsStrokeColor = Value;
  TSVGGraphicElement* Element = nullptr;
  if (TryGetElement("digits", Element)) {
    Element->GetOwnPen()->SetColor(Value);
    Element->Reset();
  }
  Repaint();
}

// The glass needs its part, gradients and the detailed design all at once. ApplyGradients and
// ApplyParts both ask here, so the order in which they run does not change the result.
bool TOvDigitalClock::GlassShown() const {
  return FParts.Contains(dpGlass) && FEnableGradients && FDesign == sdDetailed;
}

void TOvDigitalClock::ApplyGradients(bool Enabled) {
  SetElementPaint("Frame", "GradientFrame", true, FFrameColor, Enabled);
  SetElementPaint("BackfaceHighlight", "GradientBackface", true, FBackfaceColor, Enabled);
  TSVGGraphicElement* Element = nullptr;
  if (TryGetElement("Glass", Element)) Element->SetVisible(GlassShown());
}

void TOvDigitalClock::ApplyDesign() {
  TOvSVGCustomInstrument::ApplyDesign();
  if (FDesign != sdSimple) return;
  TSVGGraphicElement* Element = nullptr;
  // ApplyParts never touches BackfaceHighlight, and it asks GlassShown for the glass, so neither
  // comes back on a parts change in this design.
  for (const char* Id : {"Glass", "BackfaceHighlight"})
    if (TryGetElement(Id, Element)) Element->SetVisible(false);
}

void TOvDigitalClock::ApplyLightColor() {
  TSVGCustomGradient* Gradient = nullptr;
  // The two stops of the frame gradient have separate owners: stop 1 follows the light here, and
  // stop 0 follows FrameColor in SetFrameColor.
  if (TryGetElement("linearGradientFrame", Gradient)) SetStop(Gradient, 1, FLightColor);
  for (const char* Id : {"linearGradientGlassTop", "linearGradientGlassBottom"})
    if (TryGetElement(Id, Gradient)) SetAllStops(Gradient, FLightColor);
}

void TOvDigitalClock::ApplyParts() {
  TSVGGraphicElement* Element = nullptr;
  auto Show = [&](const std::string& Id, bool Visible) {
    if (TryGetElement(Id, Element)) Element->SetVisible(Visible);
  };
  Show(FDecorationID, FParts.Contains(dpDecoration));
  Show("Frame", FParts.Contains(dpFrame));
  Show("Backface", FParts.Contains(dpBackface));
  Show("digits", FParts.Contains(dpLabels));
  // This switches the sign as a whole; SetIsPM sets AM and PM under their own ids, so the choice
  // between them is kept while the part is off.
  Show("AMPM", FParts.Contains(dpTimeOfDay));
  Show("Glass", GlassShown());
}

}  // namespace ov
