/*
 * Keeps the dial's settings in fields and pushes them into an SVG document whose elements are
 * looked up by id; a failed lookup ends that step quietly. A writer stores its field first and
 * then updates the elements concerned, so it also works while the document is still empty.
 * ApplyAll later writes texts, ticks, labels, hand visibility, parts and the label font in one go.
 * Tick rings and labels are derived from the angles, the range and the marker counts, and edits to
 * the marker paths or the label list come back through change handlers. Value and time turn the
 * same hand elements, so the one applied last decides where they point.
 */
#include "instruments/OvCircularGauge.h"

#include <algorithm>
#include <cmath>

#include "controls/SVGGraphicsFactory.h"
#include "platform/core/Format.h"
#include "platform/core/Guards.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/document/SVGStructure.h"
#include "svg/geometry/OvPathData.h"
#include "svg/text/SVGText.h"
#include "svg/values/SVGRecords.h"

namespace ov {

namespace {

// Entry k belongs to the k-th tick from the start angle. With the default 0 degrees and 12 ticks,
// XII stands at the top and III at 90 degrees.
const char* const kRomanNumerals[12] = {"XII", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI"};

// Fixed marker shapes in the 100 x 100 marker box, each centred on x = 50 at the top edge.
struct TMarkerShape {
  const char* Major;
  const char* Minor;
};
// Indexed directly by TGaugeMarker, so the rows must keep the order of that enum. Row 1 is gmLine:
// a bar 1 wide and 5 long for major ticks, 0.5 wide and 3 long for minor ones.
const TMarkerShape kMarkerShapes[] = {
    {"", ""},  // gmCustom: the current path stays
    {"m 49.5,0 1,0 0,5 -1,0 z", "m 49.75,0 0.5,0 0,3 -0.5,0 z"},
    {"m 52,2.5 a 2,2 0 0 1 -2,2 2,2 0 0 1 -2,-2 2,2 0 0 1 2,-2 2,2 0 0 1 2,2 z",
     "m 51,2.5 a 1,1 0 0 1 -1,1 1,1 0 0 1 -1,-1 1,1 0 0 1 1,-1 1,1 0 0 1 1,1 z"},
    {"m 50,0 1,2.5 -1,2.5 -1,-2.5 1,-2.5 z", "m 50,0 0.5,1.5 -0.5,1.5 -0.5,-1.5 0.5,-1.5 z"},
    {"m 48,0 4,0 -2,5 -2,-5 z", "m 49,0 2,0 -1,3 -1,-3 z"},
    {"m 50,0 2,5 -4,0 2,-5 z", "m 50,0 1,3 -2,0 1,-3 z"},
    {"m 50,0 2,2.5 -2,2.5 0,-5 z", "m 50,0 1,1.5 -1,1.5 0,-3 z"},
    {"m 50,0 -2,2.5 2,2.5 0,-5 z", "m 50,0 -1,1.5 1,1.5 0,-3 z"},
};

// Turning a shape drawn at the top edge about this point carries it round a circle of radius 50;
// the unturned shape stands at angle 0.
const TPointF kMarkerCentre(50, 50);

// Ticks (and labels) generated at most per ring: one every tenth of a degree. More cannot be
// told apart, and a huge count would only exhaust memory.
constexpr int kMaxTicks = 3600;

bool Finite(double Value) { return std::isfinite(Value); }

// Rounds first, then clamps. The blend formulas can leave the byte range: burning opaque black
// with opaque 0x80 grey gives about -253, which has to become 0 and not wrap.
int Limit(double Value) { return int(std::clamp(std::lround(Value), 0L, 255L)); }

TSVGCustomGradient* Gradient(const TOvSVGCustomInstrument& Gauge, const std::string& Id) {
  TSVGCustomGradient* Result = nullptr;
  return Gauge.TryGetElement(Id, Result) ? Result : nullptr;
}

}  // namespace

// --- colour blends

TAlphaColor PremultiplyColor(TAlphaColor Color) {
  const int A = GetAlpha(Color);
  // With zero alpha no colour is left after multiplying, so transparent colours collapse to one
  // value, whatever their channels held.
  if (A == 0) return 0;
  if (A == 255) return Color;
  // Scales a channel by the alpha: 200 at alpha 128 gives 200 * 128 / 255 = 100.4, stored as 100.
  // A premultiplied channel therefore never exceeds its alpha, which the blends below rely on.
  auto P = [A](int C) { return uint8_t(std::lround(C * A / 255.0)); };
  return MakeColor(P(GetRed(Color)), P(GetGreen(Color)), P(GetBlue(Color)), uint8_t(A));
}

namespace {

// Runs one channel formula over red, green and blue. Channel receives both colours premultiplied,
// with their alphas, plus the destination's channel as it was passed in; the result is built
// without dividing the alpha out again.
template <class F>
TAlphaColor Blend(TAlphaColor Dest, TAlphaColor Source, F Channel) {
  const TAlphaColor D = PremultiplyColor(Dest), S = PremultiplyColor(Source);
  const double Da = GetAlpha(D), Sa = GetAlpha(S);
  // Alpha of two layers laid over each other: 128 over 128 gives 128 + 128 - 64.25, stored as 192.
  // If either one is opaque, the result is 255.
  const int A = Limit(Sa + Da - Sa * Da / 255);
  auto C = [&](uint8_t (*Get)(TAlphaColor)) { return uint8_t(Channel(double(Get(D)), Da, double(Get(S)), Sa, Get(Dest))); };
  return MakeColor(C(GetRed), C(GetGreen), C(GetBlue), uint8_t(A));
}

}  // namespace

TAlphaColor ColorDodge(TAlphaColor Dest, TAlphaColor Source) {
  return Blend(Dest, Source, [](double D, double Da, double S, double Sa, uint8_t Own) -> int {
    // Equality covers a full source channel and also a transparent source, where both are 0 and
    // the destination comes through unchanged. Taking it first keeps Sa - S in the next branch
    // from being a zero divisor.
    if (S == Sa) {
      if (D == 0) return Limit(S * (1 - Da / 255));
      return Limit(Sa * Da / 255 + S * (1 - Da / 255) + D * (1 - Sa / 255));
    }
    if (S < Sa) {
      if (Da == 0) return 0;
      // Brightens by dividing by what the source leaves free. With opaque colours and source 128,
      // a destination of 100 gives 100 / 127 * 255 = 201, while 169 passes 1.0 and is capped at
      // 255.
      const double T = std::min(1.0, (D / Da) * Sa / (Sa - S));
      return Limit(Sa * Da / 255 * T);
    }
    return Own;
  });
}

TAlphaColor ColorBurn(TAlphaColor Dest, TAlphaColor Source) {
  return Blend(Dest, Source, [](double D, double Da, double S, double Sa, uint8_t) -> int {
    // A zero source channel cannot be divided by below, so it is settled here: a full destination
    // channel stays full in the overlap, and any other keeps only what the source does not cover.
    if (S == 0) {
      if (D == Da) return Limit(Sa * Da / 255 + D * (1 - Sa / 255));
      return Limit(D * (1 - Sa / 255));
    }
    if (Da == 0) return 0;
    // With opaque colours, destination 169 and source 128, T is about 0.00263. The line below then
    // takes 65025 * T = 171.3 from 255 and returns 84.
    const double T = std::min(1.0, ((1 - D / 255) / Da) * Sa / S);
    return Limit(Sa * Da / 255 - Sa * Da * T);
  });
}

// --- construction

void TOvCustomCircularGauge::PublishProperties(TPropertyBuilder<TOvCustomCircularGauge>& B) {
  using C = TOvCustomCircularGauge;
  // The two limits may be read one after the other, because each writer moves the opposite limit
  // when needed. From 0..12, reading Min 50 lifts Max to 51, and the Max read next sets the real
  // end.
  B.Float("Min", &C::GetMin, &C::SetMin).Stored(&C::IsMinStored);
  B.Float("Max", &C::GetMax, &C::SetMax).Stored(&C::IsMaxStored);
  // After the range: read before it, a value outside the constructor's range would be clamped.
  B.Float("Value", &C::GetValue, &C::SetValue, 0.0);
  B.Integer("StartAngle", &C::GetStartAngle, &C::SetStartAngle, 0);
  B.Integer("StopAngle", &C::GetStopAngle, &C::SetStopAngle, 360);
  B.Integer("MajorMarkers", &C::GetMajorMarkers, &C::SetMajorMarkers, 12);
  B.Integer("MinorMarkers", &C::GetMinorMarkers, &C::SetMinorMarkers, 4);
  B.Enum("MajorMarker", &C::GetMajorMarker, &C::SetMajorMarker, gmLine);
  B.Enum("MinorMarker", &C::GetMinorMarker, &C::SetMinorMarker, gmLine);
  B.String("Caption", &C::GetCaption, &C::SetCaption).Stored(&C::IsCaptionStored);
  B.String("DetailText", &C::GetDetailText, &C::SetDetailText).Stored(&C::IsDetailTextStored);
  B.Object("Font", [](C& G) { return G.GetFont(); });
  B.Object("CaptionFont", [](C& G) { return G.GetCaptionFont(); });
  B.Set("Hands", &C::GetHands, &C::SetHands).Stored(&C::IsHandsStored);
  B.Set("Parts", &C::GetParts, &C::SetParts, AllParts);
  B.DateTime("Time", &C::GetTime, &C::SetTime, 0.0);
  B.Color("FrameColor", &C::GetFrameColor, &C::SetFrameColor, 0xFFA9A9A9u);
  B.Color("BoltColor", &C::GetBoltColor, &C::SetBoltColor, 0xFFA9A9A9u);
  B.Color("KnobColor", &C::GetKnobColor, &C::SetKnobColor, 0xFFA9A9A9u);
  B.Color("BackfaceColor", &C::GetBackfaceColor, &C::SetBackfaceColor, 0xFF000000u);
  B.Color("MajorMarkersColor", &C::GetMajorMarkersColor, &C::SetMajorMarkersColor, 0xFFFFFFFFu);
  B.Color("MinorMarkersColor", &C::GetMinorMarkersColor, &C::SetMinorMarkersColor, 0xFFFFFFFFu);
  B.Color("LabelsFillColor", &C::GetLabelsFillColor, &C::SetLabelsFillColor, 0xFFFFFFFFu);
  B.Color("LabelsStrokeColor", &C::GetLabelsStrokeColor, &C::SetLabelsStrokeColor, 0xFF000000u);
  B.Color("BigHandColor", &C::GetBigHandColor, &C::SetBigHandColor);
  B.Color("LittleHandColor", &C::GetLittleHandColor, &C::SetLittleHandColor);
  B.Color("ThinHandColor", &C::GetThinHandColor, &C::SetThinHandColor);
  B.Color("DecorationFillColor", &C::GetDecorationFillColor, &C::SetDecorationFillColor, 0xFF87CEEBu);
  B.Color("DecorationStrokeColor", &C::GetDecorationStrokeColor, &C::SetDecorationStrokeColor, 0xFF000000u);
  // After the scale properties, whose writers regenerate the labels.
  B.Strings("Labels", [](C& G) { return G.GetLabels(); }).Stored(&C::IsLabelsStored);
}

TOvCustomCircularGauge::TOvCustomCircularGauge(TComponent* AOwner)
    : TOvSVGCustomInstrument(AOwner),
      FFont(std::make_unique<TSVGFont>()),
      FLabels(std::make_unique<TStringList>()),
      FMinorMarkerPath(std::make_unique<TOvPathData>()),
      FMajorMarkerPath(std::make_unique<TOvPathData>()),
      FCaptionFont(std::make_unique<TSVGFont>()) {
  FDecorationID = "Decoration";
  std::string Text;
  // A virtual call in a constructor resolves to this class, so a derived family with other default
  // labels has to fill the list again in its own constructor.
  GetDefaultLabels(Text);
  FLabels->SetText(Text);
  FMajorMarkerPath->SetData(kMarkerShapes[gmLine].Major);
  FMinorMarkerPath->SetData(kMarkerShapes[gmLine].Minor);
  // Wired after the initial content, so construction regenerates nothing.
  FFont->OnChanged = [this](TObject* Sender) { FontChanged(Sender); };
  FCaptionFont->OnChanged = [this](TObject* Sender) { FontChanged(Sender); };
  FLabels->SetChangeSender(this);
  FLabels->SetOnChange([this](TObject*) { LabelsChanged(); });
  FMajorMarkerPath->OnChanged = [this](TObject*) { MarkerPathChanged(); };
  FMinorMarkerPath->OnChanged = [this](TObject*) { MarkerPathChanged(); };
}

TOvCustomCircularGauge::~TOvCustomCircularGauge() {
  // The document's children go before the handlers' targets.
  FFont->OnChanged = nullptr;
  FCaptionFont->OnChanged = nullptr;
  FLabels->SetOnChange(nullptr);
  FMajorMarkerPath->OnChanged = nullptr;
  FMinorMarkerPath->OnChanged = nullptr;
}

void TOvCustomCircularGauge::AfterConstruction() {
  TOvSVGCustomInstrument::AfterConstruction();
  UpdateAll();
  // UpdateAll shows and colours the hands but does not turn them, so the stored value needs this
  // step of its own.
  ApplyValue();
}

void TOvCustomCircularGauge::LoadFromResource(const std::string& ResName) {
  TOvSVGCustomInstrument::LoadFromResource(ResName);
  TSVGGraphicElement* E = nullptr;
  if (TryGetElement("Hands", E)) SetActiveSVGElement(E);
  // The template supplies the starting colours. A field is overwritten whenever its element
  // exists, so a colour assigned before the load does not survive it; a missing element leaves the
  // field alone.
  auto Fill = [&](const std::string& Id, TAlphaColor& Field) {
    TSVGGraphicElement* Element = nullptr;
    if (TryGetElement(Id, Element)) Field = Element->GetBrush()->GetColor();
  };
  Fill("FrameColor", FFrameColor);
  Fill("DialColor", FBackfaceColor);
  Fill("BigMarkers", FMajorMarkersColor);
  Fill("SmallMarkers", FMinorMarkersColor);
  Fill("Bolt", FBoltColor);
  Fill("Knob", FKnobColor);
  Fill("Labels", FLabelsFillColor);
  if (TryGetElement("Labels", E)) FLabelsStrokeColor = E->GetPen()->GetColor();
  Fill(FBigHandId, FBigHandColor);
  Fill("LittleHand", FLittleHandColor);
  Fill("ThinHand", FThinHandColor);
  // The template's fonts are the starting fonts (ApplyAll writes FFont back into it), except
  // where a family's constructor chose its own (the barometer's size 8).
  auto ReadFont = [&](const std::string& Id, TSVGFont& Font) {
    TSVGGraphicElement* Element = nullptr;
    if (!TryGetElement(Id, Element)) return;
    TSVGIsInheritedEvent Saved = std::move(Font.OnIsInherited);
    auto Handler = std::move(Font.OnChanged);
    // Moving a handler out need not leave it empty, so it is cleared explicitly. Otherwise the
    // writes below could push a half-merged font back into the document through FontChanged.
    Font.OnChanged = nullptr;
    // A freshly made font serves as the yardstick for what was chosen before the load: an
    // attribute that differs from it is put back after Assign. One that was deliberately set to
    // the default value looks untouched and takes the template's.
    const TSVGFont Fresh;
    const float Size = Font.GetSize();
    const std::string Family = Font.GetFamily();
    const TFontStyles Style = Font.GetStyle();
    const TSVGFontWeight Weight = Font.GetWeight();
    Font.Assign(Element->GetFont());
    if (Size != Fresh.GetSize()) Font.SetSize(Size);
    if (Family != Fresh.GetFamily()) Font.SetFamily(Family);
    if (Style != Fresh.GetStyle()) Font.SetStyle(Style);
    if (Weight != Fresh.GetWeight()) Font.SetWeight(Weight);
    Font.OnChanged = std::move(Handler);
    Font.OnIsInherited = std::move(Saved);
  };
  ReadFont("Labels", *FFont);
  ReadFont("GaugeLabels", *FCaptionFont);
}

void TOvCustomCircularGauge::DoEndUpdate() {
  TOvSVGCustomInstrument::DoEndUpdate();
  // A stream read brackets the properties it writes, and each writer has applied itself: a
  // whole re-apply then would undo the last visibility switch read (a streamed sdSimple would
  // show its bolts and glass again).
  if (!IsUpdating() && !IsLoading()) UpdateAll();
}

// --- writers

void TOvCustomCircularGauge::SetValue(float Value) {
  if (!Finite(Value) || Value == FValue) return;
  // std::clamp requires an upper bound that is not below the lower one; the inner max guarantees
  // that even for a reversed range.
  FValue = std::clamp(Value, FMin, std::max(FMin, FMax));
  ApplyValue();
  DoChange();
}

void TOvCustomCircularGauge::SetTime(TDateTime Value) {
  if (!Finite(Value) || Value == FTime) return;
  FTime = Value;
  ApplyTime();
  DoChange();
}

void TOvCustomCircularGauge::SetMin(float Value) {
  if (!Finite(Value) || Value == FMin) return;
  // Keeps the range in order before anything reads it: Min 20 against Max 12 moves Max to 21, and
  // a value below 20 rises with it. Min equal to Max is let through; ValueToAngle then yields NaN
  // and the hands stay put.
  if (Value > FMax) FMax = Value + 1;
  if (Value > FValue) FValue = Value;
  FMin = Value;
  GenerateLabels();
  // The hands follow the new scale (they would point at a stale angle otherwise).
  ApplyValue();
  InvalidateBuffers();
}

void TOvCustomCircularGauge::SetMax(float Value) {
  if (!Finite(Value) || Value == FMax) return;
  // The mirror of SetMin: Max -5 against Min 0 moves Min to -6, and a value above -5 drops to -5.
  // All three fields must be settled before the labels and the hand angle are computed from them.
  if (Value < FMin) FMin = Value - 1;
  if (Value < FValue) FValue = Value;
  FMax = Value;
  GenerateLabels();
  ApplyValue();
  InvalidateBuffers();
}

void TOvCustomCircularGauge::SetStartAngle(int Value) {
  if (Value == FStartAngle) return;
  FStartAngle = Value;
  GenerateMarkers();
  GenerateLabels();
  ApplyValue();
  InvalidateBuffers();
}

void TOvCustomCircularGauge::SetStopAngle(int Value) {
  if (Value == FStopAngle) return;
  FStopAngle = Value;
  GenerateMarkers();
  // The texts are regenerated too, not just their places, because the arc may change between full
  // and partial. Going from 360 to 270 with 12 major ticks and a start of 0 raises the label count
  // from 12 to 13.
  GenerateLabels();
  ApplyValue();
  InvalidateBuffers();
}

void TOvCustomCircularGauge::SetMajorMarkers(int Value) {
  Value = std::max(0, Value);
  if (Value == FMajorMarkers) return;
  FMajorMarkers = Value;
  // Rebuilds both rings, since the number of minor ticks is a multiple of the major ones. The
  // hands need no update: their angle depends only on the range and the two end angles.
  GenerateMarkers();
  GenerateLabels();
  InvalidateBuffers();
}

void TOvCustomCircularGauge::SetMinorMarkers(int Value) {
  Value = std::max(0, Value);
  if (Value == FMinorMarkers) return;
  FMinorMarkers = Value;
  GenerateMarkers();
  InvalidateBuffers();
}

void TOvCustomCircularGauge::SetMajorMarker(TMarker Value) {
  if (Value == FMajorMarker) return;
  FMajorMarker = Value;
  std::string Data;
  GetMarkerPathData(Value, false, Data);
  FMajorMarkerPath->SetData(Data);
  GenerateMarkers();
  InvalidateBuffers();
}

void TOvCustomCircularGauge::SetMinorMarker(TMarker Value) {
  if (Value == FMinorMarker) return;
  FMinorMarker = Value;
  std::string Data;
  GetMarkerPathData(Value, true, Data);
  FMinorMarkerPath->SetData(Data);
  GenerateMarkers();
  InvalidateBuffers();
}

void TOvCustomCircularGauge::SetLabels(const TStrings& Value) { FLabels->Assign(Value); }

void TOvCustomCircularGauge::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  TSVGCustomText* Text = nullptr;
  // Without the element, as during construction, the text stays in the field and ApplyAll writes
  // it once the document is there.
  if (!TryGetElement("GaugeText", Text)) return;
  Text->SetText(Value);
  InvalidateBuffers();
}

void TOvCustomCircularGauge::SetDetailText(const std::string& Value) {
  if (Value == FDetailText) return;
  FDetailText = Value;
  TSVGCustomText* Text = nullptr;
  if (!TryGetElement("GaugeDetailText", Text)) return;
  Text->SetText(Value);
  InvalidateBuffers();
}

void TOvCustomCircularGauge::SetFont(const TSVGFont* Value) {
  if (Value) FFont->Assign(Value);
}

void TOvCustomCircularGauge::SetCaptionFont(const TSVGFont* Value) {
  if (Value) FCaptionFont->Assign(Value);
}

void TOvCustomCircularGauge::SetHands(THands Value) {
  if (Value == FHands) return;
  FHands = Value;
  ApplyHands();
  // The hands belong to the active element of the layer cache, so a repaint is enough and the
  // cached layers stay valid.
  Repaint();
}

void TOvCustomCircularGauge::SetParts(TParts Value) {
  // The set type has room for 16 members while 0x1FFF covers the 13 that exist. Masking first
  // keeps stray bits out of the field and out of the comparison.
  Value = Value * AllParts;
  if (Value == FParts) return;
  FParts = Value;
  PartsChanged();
}

bool TOvCustomCircularGauge::IsLabelsStored() const {
  std::string Default;
  GetDefaultLabels(Default);
  // The default text goes through a list as well, so that both sides carry the same line breaks
  // and only the lines themselves can differ.
  TStringList List;
  List.SetText(Default);
  return FLabels->GetText() != List.GetText();
}

void TOvCustomCircularGauge::GetDefaultLabels(std::string& Text) const {
  Text.clear();
  for (int i = 0; i < 12; ++i) {
    if (i) Text += "\r\n";
    Text += kRomanNumerals[i];
  }
}

// --- colours

void TOvCustomCircularGauge::SetFill(const std::string& Id, TAlphaColor Color, bool OwnFill, bool ResetDocument) {
  TSVGGraphicElement* Element = nullptr;
  if (!TryGetElement(Id, Element)) return;
  // Passed as true for the tick rings and the measurement labels. Their generated children get no
  // fill of their own, so the colour is kept on the group and survives each rebuild of its
  // contents.
  if (OwnFill) Element->SetInherited(ipFill, false);
  Element->GetOwnBrush()->SetKind(bkSolid);
  Element->GetOwnBrush()->SetColor(Color);
  // A shape drawn through use elements (the bolt) is resolved again by the whole document.
  if (ResetDocument) FSVG->Reset();
  else Element->Reset();
  InvalidateBuffers();
}

void TOvCustomCircularGauge::SetFrameColor(TAlphaColor Value) {
  if (Value == FFrameColor) return;
  FFrameColor = Value;
  TSVGGraphicElement* Frame = nullptr;
  if (!TryGetElement("Frame", Frame)) return;
  Frame->GetOwnBrush()->SetColor(Value);
  Frame->Reset();
  // With gradients off the bevels are flat tones computed from the frame colour, so they have to
  // follow it. The default channel 0xA9 gives 0xFF as the light tone and 0x54 as the dark one. The
  // backface takes the two the other way round from the frame.
  if (!FEnableGradients) {
    const TAlphaColor Dodge = DodgeColor(), Burn = BurnColor();
    SetElementPaint("FrameBevelUpper", "", true, Dodge, false);
    SetElementPaint("FrameBevelLower", "", true, Burn, false);
    SetElementPaint("BackfaceBevelLower", "", true, Dodge, false);
    SetElementPaint("BackfaceBevelUpper", "", true, Burn, false);
  }
  InvalidateBuffers();
}

void TOvCustomCircularGauge::SetBackfaceColor(TAlphaColor Value) {
  if (Value == FBackfaceColor) return;
  FBackfaceColor = Value;
  SetFill("DialColor", Value, false, false);
}

void TOvCustomCircularGauge::SetBoltColor(TAlphaColor Value) {
  if (Value == FBoltColor) return;
  FBoltColor = Value;
  SetFill("Bolt", Value, false, true);
}

void TOvCustomCircularGauge::SetKnobColor(TAlphaColor Value) {
  if (Value == FKnobColor) return;
  FKnobColor = Value;
  SetFill("Knob", Value, false, false);
}

void TOvCustomCircularGauge::SetBigHandColor(TAlphaColor Value) {
  if (Value == FBigHandColor) return;
  FBigHandColor = Value;
  SetFill(FBigHandId, Value, false, true);
}

void TOvCustomCircularGauge::SetLittleHandColor(TAlphaColor Value) {
  if (Value == FLittleHandColor) return;
  FLittleHandColor = Value;
  SetFill("LittleHand", Value, false, true);
}

void TOvCustomCircularGauge::SetThinHandColor(TAlphaColor Value) {
  if (Value == FThinHandColor) return;
  FThinHandColor = Value;
  SetFill("ThinHand", Value, false, true);
}

void TOvCustomCircularGauge::SetMajorMarkersColor(TAlphaColor Value) {
  if (Value == FMajorMarkersColor) return;
  FMajorMarkersColor = Value;
  SetFill("BigMarkers", Value, true, false);
}

void TOvCustomCircularGauge::SetMinorMarkersColor(TAlphaColor Value) {
  if (Value == FMinorMarkersColor) return;
  FMinorMarkersColor = Value;
  SetFill("SmallMarkers", Value, true, false);
}

void TOvCustomCircularGauge::SetLabelsFillColor(TAlphaColor Value) {
  if (Value == FLabelsFillColor) return;
  FLabelsFillColor = Value;
  SetFill("MeasurementLabels", Value, true, false);
}

void TOvCustomCircularGauge::SetLabelsStrokeColor(TAlphaColor Value) {
  if (Value == FLabelsStrokeColor) return;
  FLabelsStrokeColor = Value;
  TSVGGraphicElement* Element = nullptr;
  if (!TryGetElement("MeasurementLabels", Element)) return;
  Element->SetInherited(ipStroke, false);
  // The value 0 switches the outline off altogether. Any other value counts as solid, including
  // one with zero alpha but non-zero channels.
  Element->GetOwnPen()->SetKind(Value != 0 ? bkSolid : bkNone);
  Element->GetOwnPen()->SetColor(Value);
  Element->Reset();
  InvalidateBuffers();
}

// --- change handlers

void TOvCustomCircularGauge::FontChanged(TObject* Sender) {
  // Both fonts share this handler and are told apart by identity: one is written to the Labels
  // element, the other to GaugeLabels.
  if (Sender == FFont.get()) ApplyFont();
  else if (Sender == FCaptionFont.get()) ApplyCaptionFont();
}

void TOvCustomCircularGauge::LabelsChanged() {
  // Rebuilds only the elements. Calling GenerateLabels here would replace the texts just edited
  // and change the list again from inside its own change handler.
  GenerateMeasurementLabels();
  InvalidateBuffers();
}

void TOvCustomCircularGauge::MarkerPathChanged() {
  GenerateMarkers();
  InvalidateBuffers();
}

// --- operations

void TOvCustomCircularGauge::ApplyAll() {
  TSVGCustomText* Text = nullptr;
  if (TryGetElement("GaugeText", Text)) Text->SetText(FCaption);
  if (TryGetElement("GaugeDetailText", Text)) Text->SetText(FDetailText);
  // Must come before GenerateMarkers, which copies the ticks from the two paths filled here.
  ApplyMarkerShapes();
  GenerateMarkers();
  // Labels read from a stream come after the scale that generated them: regenerating them at
  // the end of the read would lose them.
  if (IsLoading()) GenerateMeasurementLabels();
  else GenerateLabels();
  ApplyHands();
  ApplyParts();
  ApplyDecoration();
  ApplyFont();
  TSVGGraphicElement* Hand = nullptr;
  if (TryGetElement(FBigHandId, Hand)) {
    Hand->GetOwnBrush()->SetColor(FBigHandColor);
    Hand->Reset();
  }
}

void TOvCustomCircularGauge::UpdateAll() {
  // An empty document is the normal state while constructors run, so a batch of writes that ends
  // there changes nothing but fields.
  if (FSVG->GetCount() == 0) return;
  TUpdateGuard Update(FSVG.get());
  ApplyAll();
}

float TOvCustomCircularGauge::ValueToAngle(float Value) const {
  // Worked out in double, because the difference of two large floats can overflow a float. On a
  // 0..100 scale from 260 to 460 degrees, 25 gives 310 and 100 gives 460: the angle is not reduced
  // to one turn, and a value outside the scale is not clamped.
  const double Range = double(FMax) - double(FMin);
  if (Range == 0 || !Finite(Range)) return NAN;
  return float((double(Value) - FMin) / Range * (double(FStopAngle) - FStartAngle) + FStartAngle);
}

// Angle is absolute, not a further turn, because the matrix is replaced on each call. The knob
// supplies the pivot, so a template without one leaves the hands still, as does a NaN angle from
// an empty range.
void TOvCustomCircularGauge::RotateHand(const std::string& Id, float Angle) {
  if (!Finite(Angle)) return;
  TSVGGraphicElement* Hand = nullptr;
  TSVGGraphicElement* Knob = nullptr;
  if (!TryGetElement(Id, Hand) || !TryGetElement("Knob", Knob)) return;
  const TRectF Box = Knob->GetBoundsRect(TMatrix::Identity());
  const TPointF C((Box.Left + Box.Right) / 2, (Box.Top + Box.Bottom) / 2);
  if (!Finite(C.X) || !Finite(C.Y)) return;
  // The artwork points left: a quarter turn more makes angle 0 point up.
  Hand->SetMatrix(TSVGGraphicsFactory::RotationStep(C, Angle + 90));
  Hand->Reset();
}

void TOvCustomCircularGauge::ApplyValue() {
  const float A = ValueToAngle(FValue);
  {
    // The inner block closes the document's update batch before Repaint is called, so all the hand
    // changes are complete by then.
    TUpdateGuard Update(FSVG.get());
    if (Finite(A)) {
      // Follows FBigHandId, which a family may point at another element, whereas ApplyTime and
      // ApplyHands address BigHand by its fixed id.
      RotateHand(FBigHandId, A);
      RotateHand("LittleHand", A);
      RotateHand("ThinHand", A);
    }
  }
  Repaint();
}

void TOvCustomCircularGauge::ApplyTime() {
  int Hour = 0, Minute = 0, Second = 0, MSec = 0;
  DecodeTime(FTime, Hour, Minute, Second, MSec);
  {
    TUpdateGuard Update(FSVG.get());
    // At 15:30:00 the little hand gets (0.5 + 3) / 12 * 360 = 105 degrees, the big hand 180 and
    // the thin hand 0. The hour is taken modulo 12 so that afternoon times stay within one turn;
    // the seconds do not move the little hand.
    RotateHand("LittleHand", (Minute / 60.0f + float(Hour % 12)) / 12 * 360);
    RotateHand("BigHand", (Second / 60.0f + float(Minute)) / 60 * 360);
    RotateHand("ThinHand", Second / 60.0f * 360);
  }
  Repaint();
}

void TOvCustomCircularGauge::ShowElement(const std::string& Id, bool Visible) {
  TSVGGraphicElement* Element = nullptr;
  if (TryGetElement(Id, Element)) Element->SetVisible(Visible);
}

void TOvCustomCircularGauge::ApplyHands() {
  ShowElement("BigHand", FHands.Contains(ghBig));
  ShowElement("LittleHand", FHands.Contains(ghLittle));
  ShowElement("ThinHand", FHands.Contains(ghThin));
}

void TOvCustomCircularGauge::ApplyFontTo(const std::string& Id, const TSVGFont& Font) {
  TSVGGraphicElement* Element = nullptr;
  if (!TryGetElement(Id, Element)) return;
  // Each font property is marked as the element's own before the font is set; one left inherited
  // would still follow the parent element.
  for (TSVGStyleProperty P : {ipFont, ipFontFamily, ipFontSize, ipFontStyle, ipFontVariant, ipFontWeight,
                              ipTextDecoration})
    Element->SetInherited(P, false);
  Element->SetFont(&Font);
  Element->Reset();
  InvalidateBuffers();
}

void TOvCustomCircularGauge::ApplyFont() { ApplyFontTo("Labels", *FFont); }

void TOvCustomCircularGauge::ApplyCaptionFont() { ApplyFontTo("GaugeLabels", *FCaptionFont); }

void TOvCustomCircularGauge::GetMarkerPathData(TMarker Marker, bool IsMinor, std::string& Data) {
  // The range test keeps a number outside the enum from indexing past the table and treats it like
  // gmCustom. Both return the path's present data, so callers that write the result back leave the
  // shape as it was.
  if (Marker == gmCustom || size_t(Marker) >= std::size(kMarkerShapes)) {
    Data = (IsMinor ? FMinorMarkerPath : FMajorMarkerPath)->GetData();
    return;
  }
  Data = IsMinor ? kMarkerShapes[Marker].Minor : kMarkerShapes[Marker].Major;
}

void TOvCustomCircularGauge::ApplyMarkerShapes() {
  std::string Data;
  GetMarkerPathData(FMajorMarker, false, Data);
  FMajorMarkerPath->SetData(Data);
  GetMarkerPathData(FMinorMarker, true, Data);
  FMinorMarkerPath->SetData(Data);
}

void TOvCustomCircularGauge::RebuildRing(const std::string& GroupId, const TOvPathData& Shape, int Count) {
  TSVGGraphicElement* Group = nullptr;
  if (!TryGetElement(GroupId, Group)) return;
  // Cleared before the count is tested, so setting a count to 0 empties the ring instead of
  // leaving the old ticks.
  Group->GetItems().Clear();
  if (Count <= 0) return;
  Count = std::min(Count, kMaxTicks);
  auto* Ring = Group->Add<TSVGPath>();
  TOvPathData* Data = Ring->GetData();
  Data->BeginUpdate();
  Data->Assign(Shape);
  // The first tick is turned to the start angle, and the copies then continue from it in equal
  // steps.
  Data->ApplyMatrix(TSVGGraphicsFactory::RotationStep(kMarkerCentre, float(FStartAngle)));
  // Twelve ticks over 0 to 360 give a step of 30 and 11 further copies, 12 ticks in all. Four over
  // 260 to 460 give a step of 50 and 4 copies, so 5 ticks, the last at 460.
  const float Step = float((double(FStopAngle) - FStartAngle) / Count);
  // On a full arc the last tick would land on the first.
  TSVGGraphicsFactory::Duplicate(Data, kMarkerCentre, Step, IsFullArc() ? Count - 1 : Count);
  Data->EndUpdate();
  Ring->Reset();
}

void TOvCustomCircularGauge::GenerateMarkers() {
  TUpdateGuard Update(FSVG.get());
  // Each major interval is cut into FMinorMarkers + 1 pieces: 12 major and 4 minor give 60
  // positions, 6 degrees apart, and every fifth coincides with a major tick. The product is formed
  // in 64 bits and capped before it is narrowed, so large counts cannot overflow.
  const int64_t Minor = FMinorMarkers > 0 ? int64_t(FMajorMarkers) * (int64_t(FMinorMarkers) + 1) : 0;
  RebuildRing("SmallMarkers", *FMinorMarkerPath, int(std::min<int64_t>(Minor, kMaxTicks)));
  RebuildRing("BigMarkers", *FMajorMarkerPath, FMajorMarkers);
}

int TOvCustomCircularGauge::LabelCount() const {
  if (FMajorMarkers <= 0) return 0;
  // Adding the closing label in 64 bits avoids overflow at the largest int. The cap holds the
  // labels to the same limit as the ticks.
  return int(std::min<int64_t>(int64_t(FMajorMarkers) + (IsFullArc() ? 0 : 1), kMaxTicks));
}

void TOvCustomCircularGauge::GenerateLabels() {
  const int Count = LabelCount();
  // Grouping the edits lets the change handler see the finished list rather than rebuild the label
  // elements after each line. The catch block closes the batch before passing the exception on, so
  // the list is not left locked in an update.
  FLabels->BeginUpdate();
  try {
    FLabels->Clear();
    for (int k = 0; k < Count; ++k) {
      // Each number is computed from k, so rounding does not build up along the scale. The
      // defaults 0..12 with 12 ticks on a full circle give 0 to 11, as Max would fall on Min; a
      // partial arc ends with Max itself.
      const double V = FMin + double(k) / FMajorMarkers * (double(FMax) - FMin);
      FLabels->Add(FormatFloat(FFormatStr, V));
    }
  } catch (...) {
    FLabels->EndUpdate();
    throw;
  }
  FLabels->EndUpdate();
}

void TOvCustomCircularGauge::GenerateMeasurementLabels() {
  TSVGGraphicElement* Group = nullptr;
  if (!TryGetElement("MeasurementLabels", Group)) return;
  TUpdateGuard Update(FSVG.get());
  Group->GetItems().Clear();
  const int Count = LabelCount();
  // Leaves after the clearing above, so the old labels go, and before the division by
  // FMajorMarkers, which may be 0 here.
  if (Count == 0) return;
  const double Step = (double(FStopAngle) - FStartAngle) / FMajorMarkers;
  double A = FStartAngle;
  for (int k = 0; k < Count; ++k) {
    auto* Text = Group->Add<TSVGText>();
    auto* Path = Text->Add<TSVGTextPath>();
    // The guide circles twice from 45 degrees before 12 o'clock: half its length is one turn.
    const double Turn = (A - 360 * std::trunc(A / 360)) / 360;
    // One eighth of a turn is 0.0625 of the doubled path, so 0 degrees maps to 0.0625 and 90
    // degrees to 0.1875. An angle of 460 is first reduced to 100 and lands at about 0.201.
    Path->GetStartOffset()->SetAsUnit(suPercent, float(Turn * 0.5 + 0.0625));
    Path->SetReference("TextCircle");
    // A list shorter than the number of ticks leaves the remaining labels without text, and
    // surplus lines are ignored, so an edited list of any length is accepted.
    if (k < FLabels->GetCount()) Path->SetText((*FLabels)[k]);
    A += Step;
  }
}

// --- overrides of the instrument hooks

void TOvCustomCircularGauge::ApplyGradients(bool Enabled) {
  // The shadow and highlight elements need both gradients and the detailed design, while the
  // bevels below follow Enabled alone and fall back to the flat tones without it.
  const bool Shading = Enabled && FDesign == sdDetailed;
  ShowElement("FrameBackfaceShadow", Shading);
  const TAlphaColor Dodge = DodgeColor(), Burn = BurnColor();
  SetElementPaint("FrameBevelUpper", "linearGradient7738", true, Dodge, Enabled);
  SetElementPaint("FrameBevelLower", "linearGradient5799", true, Burn, Enabled);
  SetElementPaint("BackfaceBevelUpper", "linearGradient4348", true, Burn, Enabled);
  SetElementPaint("BackfaceBevelLower", "linearGradient4575", true, Dodge, Enabled);
  for (const char* Id : {"DialLight", "GlassGroup", "KnobHighlight", "BoltShadow", "AttachmentFaceHighlight"})
    ShowElement(Id, Shading);
}

void TOvCustomCircularGauge::ApplyDesign() {
  ShowElement("Bolts", FDesign == sdDetailed);
  ShowElement("GlassGroup", FDesign == sdDetailed);
  // Runs last because it sets GlassGroup again by its own rule: with gradients off the glass stays
  // hidden even in the detailed design.
  ApplyGradients(FEnableGradients);
}

void TOvCustomCircularGauge::ApplyLightColor() {
  // The shading lives in the stops' opacity: only the colour changes.
  auto Recolour = [](TSVGCustomGradient* G, TAlphaColor Color) {
    // The lookup helper returns null when the gradient is not found, and the remaining colours are
    // still applied.
    if (!G) return;
    for (int i = 0; i < G->GetCount(); ++i)
      if (auto* Stop = dynamic_cast<TSVGGradientStop*>(G->GetItem(i))) Stop->GetStopBrush()->SetColor(Color);
  };
  Recolour(Gradient(*this, "GradientDarken"), GetShadowColor());
  Recolour(Gradient(*this, "GradientLighten"), FLightColor);
}

void TOvCustomCircularGauge::ApplyParts() {
  TOvSVGCustomInstrument::ApplyParts();
  auto Has = [this](TPart P) { return FParts.Contains(P); };
  ShowElement("DecorationUse", Has(gpDecoration));
  ShowElement("Frame", Has(gpFrame));
  // The bolts go with the frame: without gpFrame they are hidden even when gpBolts is in the set.
  // The label texts depend on gpLabels in the same way.
  ShowElement("Bolts", Has(gpFrame) && Has(gpBolts));
  for (const char* Id : {"DialColor", "DialLight", "Backface"}) ShowElement(Id, Has(gpBackface));
  ShowElement("Knob", Has(gpKnob));
  ShowElement("Hands", Has(gpHands));
  ShowElement("Labels", Has(gpLabels));
  ShowElement("MeasurementLabels", Has(gpLabels) && Has(gpMeasurementLabels));
  ShowElement("GaugeText", Has(gpLabels) && Has(gpMainLabel));
  ShowElement("GaugeDetailText", Has(gpLabels) && Has(gpDetailLabel));
  ShowElement("BigMarkers", Has(gpMajorMarkers));
  ShowElement("SmallMarkers", Has(gpMinorMarkers));
  ShowElement("GlassGroup", Has(gpGlass));
}

// --- click mapping

int TOvCustomCircularGauge::AngleToMajorMarker(float Angle) const {
  if (FMajorMarkers <= 0 || !Finite(Angle)) return 0;
  const int Stop = FStopAngle % 360, Start = FStartAngle % 360;
  const double X = Angle;
  // Lifts an angle past the top into the range of an arc that crosses 12 o'clock. On 260 to 460
  // with 4 intervals, a pointer at 50 becomes 410, and (410 - 260) / 50 gives tick 3.
  const double C = (FStartAngle > X && X < Stop) ? X + 360 : X;
  const double Step = (double(FStopAngle) - FStartAngle) / FMajorMarkers;
  if (Step == 0) return 0;
  const double K = std::nearbyint((C - FStartAngle) / Step);
  // A full circle has no gap, so the rounded index is returned directly; with 12 ticks from 0, an
  // angle of 350 gives 12, the same position as tick 0.
  if (Start == Stop || (K >= 0 && K <= FMajorMarkers)) return int(K);
  auto D = [](double A, double B) {
    double R = std::fabs(B - A);
    if (R > 180) R = std::fabs(A + 360 - B);
    return R;
  };
  // The pointer lies in the gap of a partial arc, so the nearer end is chosen. On 260 to 460, an
  // angle of 150 is 110 from the start and 50 from the stop at 100, which gives the last tick; a
  // tie goes to 0.
  return D(X, Start) > D(X, Stop) ? FMajorMarkers : 0;
}

}  // namespace ov
