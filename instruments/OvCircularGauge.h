#pragma once
// TOvCustomCircularGauge: a round dial with up to three hands, two generated tick rings, a ring
// of generated labels on a hidden guide circle, a caption and a detail line, a decoration, a
// frame with bolts, a knob and a glass. Every circular family is this class with its own
// defaults and a few overrides; all of them share the template CircularGaugeSVG.
//
// Angles are degrees clockwise from 12 o'clock. The template's hands point to 9 o'clock at
// rest, so a hand is turned by angle + 90 about the centre of the Knob's bounds. The Hands
// group is the active element of the layer cache: value and time changes redraw only it.
//
// For family authors (derive with OV_CLASS(TOvX, TOvCustomCircularGauge)):
// - Constructor: fields and writers only (the document is empty, so only fields and the label
//   list change), e.g. SetMax, SetStartAngle/SetStopAngle, SetMajorMarkers/SetMinorMarkers,
//   SetMajorMarker, SetCaption plus FDefaultCaption, FDefaultMin/FDefaultMax (the stored rules),
//   FDefaultHands with SetHands, FBigHandId (the element Value turns as the big hand).
// - After construction the template loads, then UpdateAll and ApplyValue run; the end of any
//   outer BeginUpdate/EndUpdate of the control runs UpdateAll again.
// - Publish your selection in PublishProperties (the base publishes everything with its
//   defaults; republishing a name replaces it, e.g. to give Max another default).
// - Override GenerateLabels to keep fixed label texts (it runs from ApplyAll, the scale writers
//   and FormatStr), GetDefaultLabels for the Labels stored rule, GetMarkerPathData for other
//   tick shapes, ApplyValue/ApplyTime for other hand rules, ApplyParts/ApplyDesign/
//   ApplyGradients (call the inherited one) for extra template elements.
// - Value and Time changes touch only the Hands group (the cache's active element); anything
//   else ends with InvalidateBuffers().

#include <memory>
#include <string>

#include "instruments/OvInstrument.h"
#include "platform/core/DateTime.h"
#include "platform/core/Set.h"
#include "platform/core/Strings.h"

namespace ov {

class TOvPathData;
class TSVGFont;

enum TGaugeHand : uint8_t { ghBig, ghLittle, ghThin };
OV_ENUM_INFO(TGaugeHand, "ghBig", "ghLittle", "ghThin")
using TGaugeHands = TSet<TGaugeHand, 3>;

enum TGaugeMarker : uint8_t { gmCustom, gmLine, gmCircle, gmDiamond, gmInArrow, gmOutArrow, gmCWArrow, gmCCWArrow };
OV_ENUM_INFO(TGaugeMarker, "gmCustom", "gmLine", "gmCircle", "gmDiamond", "gmInArrow", "gmOutArrow", "gmCWArrow",
             "gmCCWArrow")

enum TGaugePart : uint8_t {
  gpFrame, gpBackface, gpHands, gpDecoration, gpMajorMarkers, gpMinorMarkers, gpLabels, gpMeasurementLabels,
  gpMainLabel, gpDetailLabel, gpKnob, gpGlass, gpBolts,
};
OV_ENUM_INFO(TGaugePart, "gpFrame", "gpBackface", "gpHands", "gpDecoration", "gpMajorMarkers", "gpMinorMarkers",
             "gpLabels", "gpMeasurementLabels", "gpMainLabel", "gpDetailLabel", "gpKnob", "gpGlass", "gpBolts")
using TGaugeParts = TSet<TGaugePart, 16>;

// Per-channel blends of premultiplied colours (the flat bevel colours when gradients are off).
TAlphaColor PremultiplyColor(TAlphaColor Color);
TAlphaColor ColorDodge(TAlphaColor Dest, TAlphaColor Source);
TAlphaColor ColorBurn(TAlphaColor Dest, TAlphaColor Source);

class TOvCustomCircularGauge : public TOvSVGCustomInstrument {
  OV_CLASS(TOvCustomCircularGauge, TOvSVGCustomInstrument)

 public:
  using THand = TGaugeHand;
  using THands = TGaugeHands;
  using TMarker = TGaugeMarker;
  using TPart = TGaugePart;
  using TParts = TGaugeParts;
  using enum TGaugeHand;
  using enum TGaugeMarker;
  using enum TGaugePart;

  static constexpr THands AllHands{ghBig, ghLittle, ghThin};
  static constexpr TParts AllParts = TParts::FromBits(0x1FFF);
  static constexpr TAlphaColor FlatBevelGrey = 0xFF808080;

  static void PublishProperties(TPropertyBuilder<TOvCustomCircularGauge>& B);

  explicit TOvCustomCircularGauge(TComponent* AOwner);
  ~TOvCustomCircularGauge() override;

  std::string GetTemplateName() const override { return "CircularGaugeSVG"; }
  void LoadFromResource(const std::string& ResName) override;
  void AfterConstruction() override;

  // --- properties
  float GetValue() const { return FValue; }
  void SetValue(float Value);
  float GetMin() const { return FMin; }
  void SetMin(float Value);
  float GetMax() const { return FMax; }
  void SetMax(float Value);
  int GetStartAngle() const { return FStartAngle; }
  void SetStartAngle(int Value);
  int GetStopAngle() const { return FStopAngle; }
  void SetStopAngle(int Value);
  int GetMajorMarkers() const { return FMajorMarkers; }
  void SetMajorMarkers(int Value);
  int GetMinorMarkers() const { return FMinorMarkers; }
  void SetMinorMarkers(int Value);
  TMarker GetMajorMarker() const { return FMajorMarker; }
  void SetMajorMarker(TMarker Value);
  TMarker GetMinorMarker() const { return FMinorMarker; }
  void SetMinorMarker(TMarker Value);
  TStrings* GetLabels() const { return FLabels.get(); }
  void SetLabels(const TStrings& Value);
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  const std::string& GetDetailText() const { return FDetailText; }
  void SetDetailText(const std::string& Value);
  TSVGFont* GetFont() const { return FFont.get(); }
  void SetFont(const TSVGFont* Value);
  TSVGFont* GetCaptionFont() const { return FCaptionFont.get(); }
  void SetCaptionFont(const TSVGFont* Value);
  THands GetHands() const { return FHands; }
  void SetHands(THands Value);
  TParts GetParts() const { return FParts; }
  void SetParts(TParts Value);
  TDateTime GetTime() const { return FTime; }
  void SetTime(TDateTime Value);
  // The marker shapes (100 x 100 box, centred on x = 50 at the top edge); editing one
  // regenerates its ring. Writing gmCustom keeps the shape as it is.
  TOvPathData* GetMajorMarkerPath() const { return FMajorMarkerPath.get(); }
  TOvPathData* GetMinorMarkerPath() const { return FMinorMarkerPath.get(); }

  TAlphaColor GetFrameColor() const { return FFrameColor; }
  void SetFrameColor(TAlphaColor Value);
  TAlphaColor GetBoltColor() const { return FBoltColor; }
  void SetBoltColor(TAlphaColor Value);
  TAlphaColor GetKnobColor() const { return FKnobColor; }
  void SetKnobColor(TAlphaColor Value);
  TAlphaColor GetBackfaceColor() const { return FBackfaceColor; }
  void SetBackfaceColor(TAlphaColor Value);
  TAlphaColor GetMajorMarkersColor() const { return FMajorMarkersColor; }
  void SetMajorMarkersColor(TAlphaColor Value);
  TAlphaColor GetMinorMarkersColor() const { return FMinorMarkersColor; }
  void SetMinorMarkersColor(TAlphaColor Value);
  TAlphaColor GetLabelsFillColor() const { return FLabelsFillColor; }
  void SetLabelsFillColor(TAlphaColor Value);
  TAlphaColor GetLabelsStrokeColor() const { return FLabelsStrokeColor; }
  void SetLabelsStrokeColor(TAlphaColor Value);
  TAlphaColor GetBigHandColor() const { return FBigHandColor; }
  void SetBigHandColor(TAlphaColor Value);
  TAlphaColor GetLittleHandColor() const { return FLittleHandColor; }
  void SetLittleHandColor(TAlphaColor Value);
  TAlphaColor GetThinHandColor() const { return FThinHandColor; }
  void SetThinHandColor(TAlphaColor Value);

  // Public plain fields of the stored rules (not streamed).
  const std::string& GetDefaultCaption() const { return FDefaultCaption; }
  void SetDefaultCaption(const std::string& Value) { FDefaultCaption = Value; }
  const std::string& GetDefaultDetailText() const { return FDefaultDetailText; }
  void SetDefaultDetailText(const std::string& Value) { FDefaultDetailText = Value; }
  THands GetDefaultHands() const { return FDefaultHands; }
  void SetDefaultHands(THands Value) { FDefaultHands = Value; }
  float GetDefaultMin() const { return FDefaultMin; }
  float GetDefaultMax() const { return FDefaultMax; }

  // The angle the value would point at: StartAngle..StopAngle over Min..Max; NaN when
  // Max equals Min (the hands then stay where they are).
  float ValueToAngle(float Value) const;
  // Whether StartAngle and StopAngle meet (equal modulo 360).
  bool IsFullArc() const { return FStartAngle % 360 == FStopAngle % 360; }
  // The index of the major tick nearest to a pointer angle; 0 without major ticks.
  int AngleToMajorMarker(float Angle) const;

  // The stored rules.
  bool IsMinStored() const { return FMin != FDefaultMin; }
  bool IsMaxStored() const { return FMax != FDefaultMax; }
  bool IsLabelsStored() const;
  bool IsCaptionStored() const { return FCaption != FDefaultCaption; }
  bool IsDetailTextStored() const { return FDetailText != FDefaultDetailText; }
  bool IsHandsStored() const { return FHands != FDefaultHands; }

  // --- operations (in this order the families override them)
  virtual void ApplyAll();
  virtual void RotateHand(const std::string& Id, float Angle);
  virtual void ApplyFont();
  virtual void ApplyCaptionFont();
  virtual void GetMarkerPathData(TMarker Marker, bool IsMinor, std::string& Data);
  virtual void GenerateLabels();
  virtual void GenerateMeasurementLabels();
  virtual void GenerateMarkers();
  virtual void ApplyMarkerShapes();
  virtual void UpdateAll();
  virtual void ApplyHands();
  virtual void ApplyValue();
  virtual void ApplyTime();

 protected:
  virtual void FontChanged(TObject* Sender);
  virtual void LabelsChanged();
  virtual void MarkerPathChanged();
  // "XII" to "XI", twelve lines joined by CR LF.
  virtual void GetDefaultLabels(std::string& Text) const;

  void ApplyGradients(bool Enabled) override;
  void ApplyDesign() override;
  void ApplyLightColor() override;
  void ApplyParts() override;
  void FormatChanged() override { GenerateLabels(); }
  std::string DecorationShapeFor(TDecoration Value) const override { return GaugeDecorationShape(Value); }
  void DoEndUpdate() override;

  // Flat colours of the bevels for the current frame colour.
  TAlphaColor DodgeColor() const { return ColorDodge(FFrameColor, FlatBevelGrey); }
  TAlphaColor BurnColor() const { return ColorBurn(FFrameColor, FlatBevelGrey); }
  // Shows or hides an element by id; a missing one is skipped.
  void ShowElement(const std::string& Id, bool Visible);
  // The number of labels (and of major tick positions): one more on a partial arc; 0
  // without major ticks.
  int LabelCount() const;
  // Replaces the children of the ring group GroupId by one path of Count copies of Shape,
  // spread from StartAngle to StopAngle (the last copy on StopAngle unless the arc is full).
  void RebuildRing(const std::string& GroupId, const TOvPathData& Shape, int Count);

  TAlphaColor FLabelsFillColor = 0xFFFFFFFF;
  TAlphaColor FMinorMarkersColor = 0xFFFFFFFF;
  TAlphaColor FMajorMarkersColor = 0xFFFFFFFF;
  TAlphaColor FLabelsStrokeColor = 0xFF000000;
  TAlphaColor FFrameColor = 0xFFA9A9A9;
  std::unique_ptr<TSVGFont> FFont;
  TParts FParts = AllParts;
  TAlphaColor FBackfaceColor = 0xFF000000;
  THands FHands = AllHands;
  float FValue = 0;
  std::string FDetailText;
  std::string FCaption;
  TAlphaColor FBoltColor = 0xFFA9A9A9;
  TAlphaColor FKnobColor = 0xFFA9A9A9;
  std::unique_ptr<TStringList> FLabels;
  int FMinorMarkers = 4;
  int FMajorMarkers = 12;
  std::unique_ptr<TOvPathData> FMinorMarkerPath;
  std::unique_ptr<TOvPathData> FMajorMarkerPath;
  int FStopAngle = 360;
  int FStartAngle = 0;
  float FMax = 12;
  float FMin = 0;
  std::string FDefaultCaption;
  THands FDefaultHands = AllHands;
  std::string FDefaultDetailText;
  TAlphaColor FThinHandColor = 0xFFCC0000;
  TAlphaColor FLittleHandColor = 0xFFFFFFFF;
  TAlphaColor FBigHandColor = 0xFFFFFFFF;
  float FDefaultMax = 12;
  float FDefaultMin = 0;
  std::string FBigHandId{"BigHand"};
  TMarker FMajorMarker = gmLine;
  TMarker FMinorMarker = gmLine;
  TDateTime FTime = 0;
  std::unique_ptr<TSVGFont> FCaptionFont;

 private:
  // Colour writers' common tail: the element's own fill or stroke, then a stale cache.
  void SetFill(const std::string& Id, TAlphaColor Color, bool OwnFill, bool ResetDocument);
  void ApplyFontTo(const std::string& Id, const TSVGFont& Font);
};

}  // namespace ov
