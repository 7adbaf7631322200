#pragma once
// viewBox and preserveAspectRatio: the view box as four lengths with a "specified" flag and
// batched change notification, the alignment with its defer and slice flags, their text forms,
// and the mapping of a view box into a viewport rectangle.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Events.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "svg/values/SVGLength.h"

namespace ov {

enum TSVGAlign : uint8_t {
  saNone,
  saXMinYMin,
  saXMidYMin,
  saXMaxYMin,
  saXMinYMid,
  saXMidYMid,
  saXMaxYMid,
  saXMinYMax,
  saXMidYMax,
  saXMaxYMax
};
OV_ENUM_INFO(TSVGAlign, "saNone", "saXMinYMin", "saXMidYMin", "saXMaxYMin", "saXMinYMid", "saXMidYMid",
             "saXMaxYMid", "saXMinYMax", "saXMidYMax", "saXMaxYMax")

// The attribute keyword of each alignment ("none", "xMinYMin", ...).
extern const std::array<std::string_view, saXMaxYMax + 1> SVGAlignNames;

class TSVGPreserveAspectRatio : public TPersistent {
  OV_CLASS(TSVGPreserveAspectRatio, TPersistent)

 public:
  TSVGPreserveAspectRatio() : TSVGPreserveAspectRatio(saXMidYMid, false, false) {}
  TSVGPreserveAspectRatio(TSVGAlign aDefaultAlign, bool aDefaultDefer, bool aDefaultSlice);
  static void PublishProperties(TPropertyBuilder<TSVGPreserveAspectRatio>& B);

  // Copies the current values and the defaults; one change notification.
  void Assign(const TPersistent* Source) override;
  // Back to the defaults; one change notification.
  virtual void Clear();
  // "[defer ]align[ slice| meet]"; Compact leaves out " meet".
  virtual std::string ToString(bool Compact) const;

  TSVGAlign GetAlign() const { return FAlign; }
  void SetAlign(TSVGAlign v);
  bool GetDefer() const { return FDefer; }
  void SetDefer(bool v);
  bool GetSlice() const { return FSlice; }
  void SetSlice(bool v);
  TSVGAlign GetDefaultAlign() const { return FDefaultAlign; }
  void SetDefaultAlign(TSVGAlign v) { FDefaultAlign = v; }
  bool GetDefaultDefer() const { return FDefaultDefer; }
  void SetDefaultDefer(bool v) { FDefaultDefer = v; }
  bool GetDefaultSlice() const { return FDefaultSlice; }
  void SetDefaultSlice(bool v) { FDefaultSlice = v; }

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();

  TSVGAlign FAlign;
  bool FDefer;
  bool FSlice;
  bool FDefaultSlice;
  TSVGAlign FDefaultAlign;
  bool FDefaultDefer;
};

class TSVGViewBox : public TPersistent {
  OV_CLASS(TSVGViewBox, TPersistent)

 public:
  TSVGViewBox();
  TSVGViewBox(float aLeft, float aTop, float aRight, float aBottom);
  explicit TSVGViewBox(const TRectF& aRect);
  TSVGViewBox(const TSVGViewBox&) = delete;
  TSVGViewBox& operator=(const TSVGViewBox&) = delete;
  static void PublishProperties(TPropertyBuilder<TSVGViewBox>& B);

  // Nesting counter; the EndUpdate that reaches zero notifies once.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  // The four lengths and the Specified flag of another view box; one notification.
  void Assign(const TPersistent* Source) override;
  // Clears the four lengths; one notification; Specified becomes false.
  virtual void Clear();
  // X, Y, Width and Height written by their ToString, joined by spaces.
  virtual std::string ToString(std::string_view FormatStr, float Min, float Max) const;

  TSVGLength* GetX() const { return FX.get(); }
  TSVGLength* GetY() const { return FY.get(); }
  TSVGLength* GetWidth() const { return FWidth.get(); }
  TSVGLength* GetHeight() const { return FHeight.get(); }
  // Writing one assigns into the owned length.
  void SetX(const TSVGLength* v) { FX->Assign(v); }
  void SetY(const TSVGLength* v) { FY->Assign(v); }
  void SetWidth(const TSVGLength* v) { FWidth->Assign(v); }
  void SetHeight(const TSVGLength* v) { FHeight->Assign(v); }

  float GetLeft() const { return FX->GetValue(); }
  float GetTop() const { return FY->GetValue(); }
  float GetRight() const { return FX->GetValue() + FWidth->GetValue(); }
  float GetBottom() const { return FY->GetValue() + FHeight->GetValue(); }
  void SetLeft(float v) { FX->SetValue(v); }
  void SetTop(float v) { FY->SetValue(v); }
  // Width := |Right - X|.
  void SetRight(float v);
  // Height := |Bottom - Y|.
  void SetBottom(float v);
  TRectF GetRect() const { return {GetLeft(), GetTop(), GetRight(), GetBottom()}; }
  // X, Y, Width and Height in one update.
  void SetRect(const TRectF& r);

  bool GetSpecified() const { return FSpecified; }
  void SetSpecified(bool v) { FSpecified = v; }
  TSVGUnitFactorsEvent GetOnUnitFactors() const { return FX->OnUnitFactors; }
  // Installs the handler on all four lengths.
  void SetOnUnitFactors(const TSVGUnitFactorsEvent& Handler);
  virtual TSVGUnitFactors GetUnitFactors() const { return FX->GetUnitFactors(); }

  TNotifyEvent OnChange;

 protected:
  // Does nothing while updating; otherwise marks the box specified and fires OnChange.
  virtual void Changed();
  virtual void LengthChanged(TObject* Sender);

 private:
  std::unique_ptr<TSVGLength> FWidth, FHeight, FY, FX;
  bool FSpecified = false;
  int FUpdateCount = 0;
};

// Reads a viewBox value: pieces separated by commas and white space (no splitting at signs);
// no pieces clears the view box; missing pieces keep their lengths.
TSVGViewBox& ParseViewBox(std::string_view Text, TSVGViewBox& ViewBox);
// Reads a preserveAspectRatio value; a blank text changes nothing.
TSVGPreserveAspectRatio& ParsePreserveAspectRatio(std::string_view Text, TSVGPreserveAspectRatio& AspectRatio);

// The view-box mapping into Viewport under an alignment: scale factors and the viewport
// position of the view box's origin. A view box dimension of zero or less scales by 1.
struct TSVGViewBoxScale {
  float ScaleX = 1, ScaleY = 1;
  float OffsetX = 0, OffsetY = 0;
};
TSVGViewBoxScale CalcViewBoxScale(const TRectF& ViewBox, const TRectF& Viewport, TSVGAlign Align, bool Slice);
// Translation by -ViewBox origin, then the scale, then the offset.
TMatrix ViewBoxMatrix(const TRectF& ViewBox, const TRectF& Viewport, TSVGAlign Align, bool Slice);

}  // namespace ov
