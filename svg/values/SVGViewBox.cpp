/*
 * Keeps the viewBox and preserveAspectRatio values, reads and writes their text, and turns them
 * into the matrix that places a drawing in its viewport. A change to one of the four view box
 * lengths comes back through its OnChange to the view box, which marks itself specified and tells
 * its own listener; a BeginUpdate and EndUpdate pair folds several changes into one such call. The
 * aspect ratio object has no such counter and reports changes one by one. For drawing,
 * CalcViewBoxScale works out scale and offset, and ViewBoxMatrix puts them in order.
 */
#include "svg/values/SVGViewBox.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ov {

// Indexed by TSVGAlign. After "none" the x part changes fastest, so "xMidYMid" is at position 5.
// ToString indexes this table and ParsePreserveAspectRatio searches it.
const std::array<std::string_view, saXMaxYMax + 1> SVGAlignNames = {
    "none",     "xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid",
    "xMidYMid", "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};

// ---------------------------------------------------------------------------------------------
// TSVGPreserveAspectRatio

TSVGPreserveAspectRatio::TSVGPreserveAspectRatio(TSVGAlign aDefaultAlign, bool aDefaultDefer, bool aDefaultSlice)
    : FAlign(aDefaultAlign),
      FDefer(aDefaultDefer),
      FSlice(aDefaultSlice),
      FDefaultSlice(aDefaultSlice),
      FDefaultAlign(aDefaultAlign),
      FDefaultDefer(aDefaultDefer) {}

void TSVGPreserveAspectRatio::PublishProperties(TPropertyBuilder<TSVGPreserveAspectRatio>& B) {
  // The Stored conditions compare with the defaults given to this object's constructor, not with
  // fixed values. A property left out of a stream therefore reads back correctly only into an
  // object built with the same defaults.
  B.Enum("Align", &TSVGPreserveAspectRatio::GetAlign, &TSVGPreserveAspectRatio::SetAlign)
      .Stored([](const TSVGPreserveAspectRatio& a) { return a.FAlign != a.FDefaultAlign; })
      .Bool("Defer", &TSVGPreserveAspectRatio::GetDefer, &TSVGPreserveAspectRatio::SetDefer)
      .Stored([](const TSVGPreserveAspectRatio& a) { return a.FDefer != a.FDefaultDefer; })
      .Bool("Slice", &TSVGPreserveAspectRatio::GetSlice, &TSVGPreserveAspectRatio::SetSlice)
      .Stored([](const TSVGPreserveAspectRatio& a) { return a.FSlice != a.FDefaultSlice; });
}

void TSVGPreserveAspectRatio::Changed() {
  if (OnChange) OnChange(this);
}

// Copies the defaults as well, so a later Clear returns to the source's defaults. The listener is
// called once, even when nothing differs.
void TSVGPreserveAspectRatio::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGPreserveAspectRatio*>(Source)) {
    FAlign = src->FAlign;
    FDefer = src->FDefer;
    FSlice = src->FSlice;
    FDefaultAlign = src->FDefaultAlign;
    FDefaultDefer = src->FDefaultDefer;
    FDefaultSlice = src->FDefaultSlice;
    Changed();
    return;
  }
  // Reached for a null source or one of another type.
  TPersistent::Assign(Source);
}

void TSVGPreserveAspectRatio::Clear() {
  FAlign = FDefaultAlign;
  FDefer = FDefaultDefer;
  FSlice = FDefaultSlice;
  Changed();
}

// Gives, for example, "defer xMidYMid slice". Compact drops only " meet", which is what a reader
// assumes when the word is absent, so both forms read back alike.
std::string TSVGPreserveAspectRatio::ToString(bool Compact) const {
  std::string s;
  if (FDefer) s = "defer ";
  s += SVGAlignNames[FAlign];
  if (FSlice) s += " slice";
  else if (!Compact) s += " meet";
  return s;
}

void TSVGPreserveAspectRatio::SetAlign(TSVGAlign v) {
  // The upper bound matters because FAlign is used as an index into SVGAlignNames; a larger value
  // is ignored.
  if (v == FAlign || v > saXMaxYMax) return;
  FAlign = v;
  Changed();
}

void TSVGPreserveAspectRatio::SetDefer(bool v) {
  if (v == FDefer) return;
  FDefer = v;
  Changed();
}

void TSVGPreserveAspectRatio::SetSlice(bool v) {
  if (v == FSlice) return;
  FSlice = v;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TSVGViewBox

TSVGViewBox::TSVGViewBox()
    : FWidth(std::make_unique<TSVGLength>()),
      FHeight(std::make_unique<TSVGLength>()),
      FY(std::make_unique<TSVGLength>()),
      FX(std::make_unique<TSVGLength>()) {
  // The callbacks hold this object's address, so the lengths must stay with the view box that
  // created them.
  for (TSVGLength* l : {FWidth.get(), FHeight.get(), FY.get(), FX.get()})
    l->OnChange = [this](TObject* Sender) { LengthChanged(Sender); };
}

// Delegating to the default constructor first means that the lengths exist when SetRect fills
// them. SetRect ends in Changed, so a box built this way counts as specified, even with zero size.
TSVGViewBox::TSVGViewBox(float aLeft, float aTop, float aRight, float aBottom) : TSVGViewBox() {
  SetRect({aLeft, aTop, aRight, aBottom});
}

TSVGViewBox::TSVGViewBox(const TRectF& aRect) : TSVGViewBox() { SetRect(aRect); }

void TSVGViewBox::PublishProperties(TPropertyBuilder<TSVGViewBox>& B) {
  B.Object("X", &TSVGViewBox::GetX)
      .Object("Y", &TSVGViewBox::GetY)
      .Object("Width", &TSVGViewBox::GetWidth)
      .Object("Height", &TSVGViewBox::GetHeight);
}

void TSVGViewBox::EndUpdate() {
  // A surplus EndUpdate is ignored, so the counter cannot drop below zero. The outermost call
  // reports a change whether or not a length really changed.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) Changed();
}

void TSVGViewBox::Changed() {
  // Inside an update nothing is recorded here; the last EndUpdate calls again with the counter at
  // zero.
  if (FUpdateCount > 0) return;
  FSpecified = true;
  if (OnChange) OnChange(this);
}

void TSVGViewBox::LengthChanged(TObject*) { Changed(); }

void TSVGViewBox::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGViewBox*>(Source)) {
    if (src == this) return;
    BeginUpdate();
    FX->Assign(src->FX.get());
    FY->Assign(src->FY.get());
    FWidth->Assign(src->FWidth.get());
    FHeight->Assign(src->FHeight.get());
    EndUpdate();
    // Has to follow EndUpdate, which sets FSpecified to true through Changed. Copied earlier, the
    // source's false would be lost.
    FSpecified = src->FSpecified;
    return;
  }
  TPersistent::Assign(Source);
}

void TSVGViewBox::Clear() {
  BeginUpdate();
  FX->Clear();
  FY->Clear();
  FWidth->Clear();
  FHeight->Clear();
  EndUpdate();
  // After EndUpdate for the same reason: a cleared box must end up as not specified.
  FSpecified = false;
}

std::string TSVGViewBox::ToString(std::string_view FormatStr, float Min, float Max) const {
  return FX->ToString(FormatStr, Min, Max) + " " + FY->ToString(FormatStr, Min, Max) + " " +
         FWidth->ToString(FormatStr, Min, Max) + " " + FHeight->ToString(FormatStr, Min, Max);
}

// The edge is stored as a width measured from X, so set X first: with X at 10, SetRight(110) gives
// a width of 100. fabs keeps the width from becoming negative.
void TSVGViewBox::SetRight(float v) { FWidth->SetValue(std::fabs(v - FX->GetValue())); }

void TSVGViewBox::SetBottom(float v) { FHeight->SetValue(std::fabs(v - FY->GetValue())); }

void TSVGViewBox::SetRect(const TRectF& r) {
  BeginUpdate();
  FX->SetValue(r.Left);
  FY->SetValue(r.Top);
  FWidth->SetValue(r.Width());
  FHeight->SetValue(r.Height());
  EndUpdate();
}

// The four lengths get the same handler, replacing any earlier one, so they convert units alike.
void TSVGViewBox::SetOnUnitFactors(const TSVGUnitFactorsEvent& Handler) {
  for (TSVGLength* l : {FWidth.get(), FHeight.get(), FY.get(), FX.get()}) l->OnUnitFactors = Handler;
}

// ---------------------------------------------------------------------------------------------
// Text forms

TSVGViewBox& ParseViewBox(std::string_view Text, TSVGViewBox& ViewBox) {
  std::string_view pieces[4];
  int n = 0;
  Text = svgdetail::TrimBlank(Text);
  size_t start = 0;
  // "<=" lets start equal the text size without harm: the piece is then empty and dropped. After
  // the last piece start becomes size + 1, which ends the loop. Pieces after the fourth are not
  // read.
  while (start <= Text.size() && n < 4) {
    size_t end = Text.find_first_of(SVGValueSeparators, start);
    if (end == std::string_view::npos) end = Text.size();
    std::string_view piece = svgdetail::TrimBlank(Text.substr(start, end - start));
    // Dropping empty pieces lets a comma followed by spaces count as one separator.
    if (!piece.empty()) pieces[n++] = piece;
    start = end + 1;
  }
  if (n == 0) {
    // A blank text means no view box, so the lengths are reset and the box becomes unspecified.
    ViewBox.Clear();
    return ViewBox;
  }
  // In the order of the attribute. With fewer than four pieces the remaining lengths keep their
  // values.
  TSVGLength* targets[4] = {ViewBox.GetX(), ViewBox.GetY(), ViewBox.GetWidth(), ViewBox.GetHeight()};
  ViewBox.BeginUpdate();
  // A percentage (not valid here, but read) is kept as a fraction, the form ToString writes back.
  for (int i = 0; i < n; ++i) ParseLengthInRange(pieces[i], *targets[i], 0, 1);
  ViewBox.EndUpdate();
  return ViewBox;
}

TSVGPreserveAspectRatio& ParsePreserveAspectRatio(std::string_view Text, TSVGPreserveAspectRatio& AspectRatio) {
  std::vector<std::string_view> pieces;
  Text = svgdetail::TrimBlank(Text);
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find(' ', start);
    if (end == std::string_view::npos) end = Text.size();
    if (end > start) pieces.push_back(Text.substr(start, end - start));
    start = end + 1;
  }
  // A blank text leaves the object as it was, unlike ParseViewBox, which clears.
  if (pieces.empty()) return AspectRatio;
  // "defer" counts as a prefix only when another word follows, so pieces[alignAt] below exists.
  const bool defer = pieces.size() >= 2 && pieces[0] == "defer";
  const size_t alignAt = defer ? 1 : 0;
  TSVGAlign align = saNone;
  for (int a = saNone; a <= saXMaxYMax; ++a)
    if (pieces[alignAt] == SVGAlignNames[a]) align = TSVGAlign(a);
  // These go through the setters, so the listener hears once for each value that really changes,
  // up to three times.
  AspectRatio.SetDefer(defer);
  AspectRatio.SetAlign(align);
  AspectRatio.SetSlice(pieces.size() > alignAt + 1 && pieces[alignAt + 1] == "slice");
  return AspectRatio;
}

TSVGViewBoxScale CalcViewBoxScale(const TRectF& ViewBox, const TRectF& Viewport, TSVGAlign Align, bool Slice) {
  const float w = ViewBox.Width(), h = ViewBox.Height();
  TSVGViewBoxScale s;
  // An empty or negative size gives a scale of 1 instead of a division by zero. The finite checks
  // below also catch a size so small that the quotient overflows.
  s.ScaleX = w > 0 ? Viewport.Width() / w : 1.0f;
  s.ScaleY = h > 0 ? Viewport.Height() / h : 1.0f;
  if (!std::isfinite(s.ScaleX)) s.ScaleX = 1;
  if (!std::isfinite(s.ScaleY)) s.ScaleY = 1;
  // A 100 x 50 box in a 200 x 200 viewport has scales 2 and 4. Meet takes 2, so the whole box
  // fits; slice takes 4, so the viewport is covered. With saNone both stay and the drawing is
  // stretched.
  if (Align != saNone) s.ScaleX = s.ScaleY = Slice ? std::max(s.ScaleX, s.ScaleY) : std::min(s.ScaleX, s.ScaleY);
  s.OffsetX = Viewport.Left;
  s.OffsetY = Viewport.Top;
  switch (Align) {
    case saXMidYMin: case saXMidYMid: case saXMidYMax:
      // Lines up the two centres. In the slice example the box is 400 wide, so the offset is 0 +
      // 100 - 200 = -100 and equal parts stick out on both sides.
      s.OffsetX = Viewport.Left + Viewport.Width() / 2 - w * s.ScaleX / 2;
      break;
    case saXMaxYMin: case saXMaxYMid: case saXMaxYMax:
      s.OffsetX = Viewport.Right - w * s.ScaleX;
      break;
    default:
      break;
  }
  // The axes are aligned separately, so each alignment appears in one case per axis unless it
  // keeps the left or top offset set above.
  switch (Align) {
    case saXMinYMid: case saXMidYMid: case saXMaxYMid:
      // In the meet example the box is 100 high, so the offset is 0 + 100 - 50 = 50.
      s.OffsetY = Viewport.Top + Viewport.Height() / 2 - h * s.ScaleY / 2;
      break;
    case saXMinYMax: case saXMidYMax: case saXMaxYMax:
      s.OffsetY = Viewport.Bottom - h * s.ScaleY;
      break;
    default:
      break;
  }
  return s;
}

TMatrix ViewBoxMatrix(const TRectF& ViewBox, const TRectF& Viewport, TSVGAlign Align, bool Slice) {
  const TSVGViewBoxScale s = CalcViewBoxScale(ViewBox, Viewport, Align, Slice);
  // With row vectors the leftmost matrix acts first: move the box corner to the origin, scale,
  // then move into the viewport. For a box at (10, 20) of 100 x 50, centred with meet in 200 x
  // 200, the point (60, 45) becomes (50, 25), then (100, 50), then (100, 100), the viewport's
  // centre.
  return TMatrix::CreateTranslation(-ViewBox.Left, -ViewBox.Top) * TMatrix::CreateScaling(s.ScaleX, s.ScaleY) *
         TMatrix::CreateTranslation(s.OffsetX, s.OffsetY);
}

}  // namespace ov
