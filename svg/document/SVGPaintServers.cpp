// Gradients and their stops. The pattern lives in SVGPattern.cpp.
#include "svg/document/SVGPaintServers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Format.h"
#include "platform/core/StrUtils.h"
#include "platform/core/Streaming.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGFilters.h"
#include "svg/values/SVGColors.h"
#include "svg/values/SVGNumbers.h"
#include "svg/values/SVGProperties.h"
#include "svg/values/SVGTransform.h"
#include "svg/values/SVGXmlHelpers.h"

namespace ov {

namespace {

// The fraction of [Lo, Lo + Extent] at V; 1 for an empty extent.

// Periods of a repeated or reflected gradient beyond which the rest is padded, and the most
// points a gradient hands to the canvas (periods times stops).
constexpr int kMaxSpreadPeriods = 1024;
constexpr int kMaxSpreadPoints = 65536;

// The periods a gradient of StopCount stops may repeat over.
float MaxPeriods(size_t StopCount) {
  return float(std::clamp(kMaxSpreadPoints / int(std::max<size_t>(StopCount, 1)), 1, kMaxSpreadPeriods));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Users of a server

namespace {

void RestyleUsers(TSVGElement* Element, const std::string& Id) {
  if (auto* g = dynamic_cast<TSVGGraphicElement*>(Element)) {
    // PropertyChanged also reaches the descendants, which may inherit the paint.
    if (g->GetOwnBrush()->GetURI() == Id) g->PropertyChanged(g->GetOwnBrush());
    if (g->GetOwnPen()->GetURI() == Id) g->PropertyChanged(g->GetOwnPen());
  }
  for (TSVGElement* child : Element->GetItems()) RestyleUsers(child, Id);
}

}  // namespace

void TSVGPaintServerLink::ServerChanged(TSVGGraphicElement* Server, bool& UsersStale) {
  // While nobody has resolved the server since the last change there is nothing to restyle;
  // this also keeps loading (many changes, no users yet) linear.
  if (UsersStale) return;
  UsersStale = true;
  TSVGDocument* doc = Server->GetOwnerDocument();
  if (!doc || Server->GetElementState().Contains(esDestroying) || doc->GetElementState().Contains(esDestroying))
    return;
  RestyleUsers(doc, Server->GetID());
}

// ---------------------------------------------------------------------------------------------
// TSVGCustomGradient

void TSVGCustomGradient::PublishProperties(TPropertyBuilder<TSVGCustomGradient>& B) {
  using G = TSVGCustomGradient;
  B.String("Reference", &G::GetReference, &G::SetReference, std::string());
  B.Enum("Spread", &G::GetSpread, &G::SetSpread, gsPad);
  B.Enum("Units", &G::GetUnits, &G::SetUnits, csuObjectBoundingBox);
  B.Int64("SpecifiedAttributes", [](const G& e) { return int64_t(e.FSpecified.Bits()); },
          [](G& e, int64_t v) { e.FSpecified = TSVGPaintServerAttributes::FromBits(uint64_t(v)); }, int64_t{0});
}

TSVGCustomGradient::TSVGCustomGradient(TSVGDocument* aOwner) : TSVGGraphicElement(aOwner) {}

TSVGCustomGradient::~TSVGCustomGradient() {
  FElementState.Include(esDestroying);
  Listen(nullptr);
}

TSVGCustomGradient* TSVGCustomGradient::GetReferencedGradient() const {
  if (FReference.empty() || !FOwner) return nullptr;
  return dynamic_cast<TSVGCustomGradient*>(FOwner->FindElement(FReference));
}

void TSVGCustomGradient::Listen(TSVGElement* Element) {
  if (Element == this) Element = nullptr;
  if (Element == FListenedTo) return;
  if (FListenedTo) FListenedTo->RemoveChangeNotification(this);
  FListenedTo = Element;
  if (FListenedTo) FListenedTo->ChangeNotification(this);
}

void TSVGCustomGradient::SetReference(const std::string& Value) {
  if (Value == FReference) return;
  Listen(nullptr);
  FReference = Value;
  if (FOwner && !FReference.empty()) Listen(dynamic_cast<TSVGGraphicElement*>(FOwner->FindElement(FReference)));
  Changed(this);
}

void TSVGCustomGradient::ReferenceChanged(TSVGElement* Sender) {
  // The referenced element goes away: forget it before it is gone (the id may come back).
  if (Sender == FListenedTo && Sender->GetElementState().Contains(esDestroying)) FListenedTo = nullptr;
  TSVGGraphicElement::ReferenceChanged(Sender);
}

void TSVGCustomGradient::SetSpread(TSVGGradientSpread Value) {
  FSpecified.Include(psaSpread);
  if (Value == FSpread) return;
  FSpread = Value;
  Changed(this);
}

void TSVGCustomGradient::SetUnits(TSVGCoordinateSystemUnit Value) {
  FSpecified.Include(psaUnits);
  if (Value == FUnits) return;
  FUnits = Value;
  Changed(this);
}

void TSVGCustomGradient::Changed(TObject* Sender) {
  FBrushChanged = FPenChanged = FPointsChanged = true;
  TSVGGraphicElement::Changed(Sender);
  if (!FUsersStale) {
    TSVGPaintServerLink::ServerChanged(this, FUsersStale);
    // Gradients that take stops or attributes from this one restyle their users too.
    NotifyListeners();
  }
}

void TSVGCustomGradient::StopChanged(TSVGGradientStop* Stop) {
  (void)Stop;
  Changed(this);
}

void TSVGCustomGradient::ItemsNotify(TSVGElement* Sender, TSVGElement* Item, TCollectionNotification Action) {
  TSVGGraphicElement::ItemsNotify(Sender, Item, Action);
  // (The document's list hook already signals Changed; without a document nobody else does.)
  if (!FOwner && Sender == this) FBrushChanged = FPenChanged = FPointsChanged = true;
}

void TSVGCustomGradient::MarkUsed() {
  for (TSVGCustomGradient* g : Chain()) g->FUsersStale = false;
}

std::vector<TSVGCustomGradient*> TSVGCustomGradient::Chain() {
  std::vector<TSVGCustomGradient*> chain{this};
  TSVGCustomGradient* next = GetReferencedGradient();
  while (next && int(chain.size()) < SVGMaxReferenceChain &&
         std::find(chain.begin(), chain.end(), next) == chain.end()) {
    chain.push_back(next);
    next = next->GetReferencedGradient();
  }
  return chain;
}

template <class T>
T* TSVGCustomGradient::Giver(TSVGPaintServerAttribute A) {
  for (TSVGCustomGradient* g : Chain())
    if (g->FSpecified.Contains(A)) return dynamic_cast<T*>(g);
  return nullptr;
}

TSVGCoordinateSystemUnit TSVGCustomGradient::EffectiveUnits() {
  TSVGCustomGradient* g = Giver<TSVGCustomGradient>(psaUnits);
  return g ? g->FUnits : FUnits;
}

TSVGGradientSpread TSVGCustomGradient::EffectiveSpread() {
  TSVGCustomGradient* g = Giver<TSVGCustomGradient>(psaSpread);
  return g ? g->FSpread : FSpread;
}

TMatrix TSVGCustomGradient::EffectiveMatrix() {
  TSVGCustomGradient* g = FMatrix.IsIdentity() ? Giver<TSVGCustomGradient>(psaTransform) : this;
  const TMatrix m = g ? g->FMatrix : FMatrix;
  // A transform that flattens everything is an invalid value: it is ignored.
  return std::fabs(m.Determinant()) < 1e-12f ? TMatrix::Identity() : m;
}

float TSVGCustomGradient::Fraction(TSVGLength& Length) {
  return Length.GetIsPercent() ? Length.GetRaw() : Length.GetValue();
}

std::string TSVGCustomGradient::FormatLengths(std::initializer_list<TSVGLength*> Lengths) {
  std::string text;
  for (TSVGLength* l : Lengths) {
    if (!text.empty()) text += ' ';
    text += FormatLengthValue(*l, "0.#########", 0, 100);
  }
  return text;
}

void TSVGCustomGradient::ParseLengths(const std::string& Text, std::initializer_list<TSVGLength*> Lengths) {
  size_t pos = 0;
  for (TSVGLength* l : Lengths) {
    while (pos < Text.size() && Text[pos] == ' ') ++pos;
    const size_t end = std::min(Text.find(' ', pos), Text.size());
    if (end > pos) {
      l->Clear();
      ParseLengthInRange(std::string_view(Text).substr(pos, end - pos), *l, 0, 1);
    }
    pos = end;
  }
}

std::unique_ptr<TSVGLength> TSVGCustomGradient::CreateFractionLength(bool Horizontal) {
  // Percentages of a user-space gradient refer to the viewport, as x and width do.
  if (Horizontal)
    return CreateLength([this](TSVGLength* S, float& Min, float& Max, bool& Do) { HorizontalRange(S, Min, Max, Do); });
  return CreateLength([this](TSVGLength* S, float& Min, float& Max, bool& Do) { VerticalRange(S, Min, Max, Do); });
}

std::vector<TGradientPoint> TSVGCustomGradient::GetStops() {
  std::vector<TGradientPoint> stops;
  for (TSVGCustomGradient* g : Chain()) {
    bool any = false;
    float last = 0;
    for (TSVGElement* child : g->GetItems()) {
      auto* stop = dynamic_cast<TSVGGradientStop*>(child);
      if (!stop) continue;
      any = true;
      // Offsets are clamped to 0..1 and never go back (W3C SVG 1.1, 13.2.4).
      const float o = std::max(std::clamp(stop->GetOffsetValue(), 0.0f, 1.0f), last);
      last = o;
      TSVGBrush* brush = stop->GetStopBrush();
      stops.push_back({brush->GetKind() == bkNone ? TAlphaColor(0) : brush->GetColor(), o});
    }
    if (any) break;
  }
  // With linearRGB the colours blend in linear light (SVG 1.1, 12.3, color-interpolation): the
  // canvas blends sRGB values, so points between the stops follow the linear blend closely.
  if (GetOptions().Contains(soSVGRules) && GetColorInterpolation() == sciLinearRGB && stops.size() > 1 &&
      stops.size() < 1024) {
    constexpr int kSteps = 64;
    std::vector<TGradientPoint> blended;
    blended.push_back(stops.front());
    for (size_t i = 1; i < stops.size(); ++i) {
      const TGradientPoint& a = stops[i - 1];
      const TGradientPoint& b = stops[i];
      if (b.Offset > a.Offset && a.Color != b.Color)
        for (int k = 1; k < kSteps; ++k) {
          const float f = float(k) / kSteps;
          auto channel = [&](uint8_t A, uint8_t B) {
            const float l = SRGBToLinear(A / 255.0f) * (1 - f) + SRGBToLinear(B / 255.0f) * f;
            return uint8_t(std::lround(std::clamp(LinearToSRGB(l), 0.0f, 1.0f) * 255));
          };
          const uint8_t alpha = uint8_t(std::lround(GetAlpha(a.Color) * (1 - f) + GetAlpha(b.Color) * f));
          blended.push_back({MakeColor(channel(GetRed(a.Color), GetRed(b.Color)),
                                       channel(GetGreen(a.Color), GetGreen(b.Color)),
                                       channel(GetBlue(a.Color), GetBlue(b.Color)), alpha),
                             a.Offset + (b.Offset - a.Offset) * f});
        }
      blended.push_back(b);
    }
    stops = std::move(blended);
  }
  return stops;
}

void TSVGCustomGradient::FillGradientPoints(TGradientPoints& Points, int Direction) {
  TUpdateGuard update(Points);
  if (FFilling) {
    // A reference loop came back here: the gradient has no stops to give.
    Points.Clear();
    return;
  }
  bool hasStops = false;
  for (TSVGElement* child : *FItems)
    if (dynamic_cast<TSVGGradientStop*>(child)) hasStops = true;
  if (!hasStops && !FReference.empty()) {
    if (TSVGCustomGradient* ref = GetReferencedGradient(); ref && ref != this) {
      struct TFlag {
        bool& F;
        ~TFlag() { F = false; }
      } flag{FFilling};
      FFilling = true;
      ref->FillGradientPoints(Points, Direction);
      return;
    }
  }
  Points.Clear();
  if (!hasStops) return;
  // The stops in document order, offsets clamped and ordered.
  std::vector<TGradientPoint> stops;
  float last = 0;
  for (TSVGElement* child : *FItems)
    if (auto* stop = dynamic_cast<TSVGGradientStop*>(child)) {
      const float o = std::max(std::clamp(stop->GetOffsetValue(), 0.0f, 1.0f), last);
      last = o;
      TSVGBrush* brush = stop->GetStopBrush();
      stops.push_back({brush->GetKind() == bkNone ? TAlphaColor(0) : brush->GetColor(), o});
    }
  const int n = int(stops.size());
  auto at = [&](int k, int dir) -> const TGradientPoint& { return stops[size_t(dir > 0 ? k : n - 1 - k)]; };
  int dir = Direction < 0 ? -1 : 1;
  float lastOffset = 0;
  for (int k = 0; k < n; ++k) {
    Points.Add(at(k, dir).Color, at(k, dir).Offset);
    lastOffset = at(k, dir).Offset;
  }
  if (FSpread != gsReflect && FSpread != gsRepeat) return;
  // Each pass continues from the last point; a pass that adds nothing past 1 would never end.
  for (int pass = 0; lastOffset < 1 && pass < kMaxSpreadPeriods * 4; ++pass) {
    if (FSpread == gsReflect) dir = -dir;
    float offset = lastOffset;
    for (int k = 0; k < n; ++k) {
      offset += k == 0 ? 1e-4f : std::fabs(at(k, dir).Offset - at(k - 1, dir).Offset);
      Points.Add(at(k, dir).Color, offset);
      if (offset >= 1) break;
    }
    lastOffset = offset;
  }
}

void TSVGCustomGradient::SetSpreadPoints(TGradient& G, const std::vector<TGradientPoint>& Stops,
                                         TSVGGradientSpread Spread, float T0, float T1, bool Radial) {
  std::vector<TGradientPoint> out;
  const float span = T1 - T0;
  auto add = [&](TAlphaColor Color, float T) { out.push_back({Color, span > 0 ? (T - T0) / span : T}); };
  const bool periodic = (Spread == gsReflect || Spread == gsRepeat) && Stops.size() > 1;
  if (!periodic) {
    for (const TGradientPoint& s : Stops) add(s.Color, s.Offset);
  } else {
    const int first = int(std::floor(T0)), last = int(std::ceil(T1)) - 1;
    for (int p = first; p <= last; ++p) {
      const bool mirrored = Spread == gsReflect && (p % 2 != 0);
      if (!mirrored) {
        for (const TGradientPoint& s : Stops) add(s.Color, float(p) + s.Offset);
      } else {
        for (auto it = Stops.rbegin(); it != Stops.rend(); ++it) add(it->Color, float(p) + 1 - it->Offset);
      }
    }
  }
  // Stops at one offset make a sharp change; the canvas keeps only one of equal positions, so
  // they are pulled a hair apart (the later one up, or the earlier ones down at the end).
  constexpr float kApart = 1e-5f;
  for (size_t i = 1; i < out.size(); ++i) out[i].Offset = std::max(out[i].Offset, out[i - 1].Offset + kApart);
  for (size_t i = out.size(); i-- > 0;) {
    const float limit = i + 1 < out.size() ? out[i + 1].Offset - kApart : 1.0f;
    if (out[i].Offset > limit) out[i].Offset = limit;
  }
  TGradientPoints& points = G.Points();
  TUpdateGuard update(points);
  points.Clear();
  auto put = [&](TAlphaColor Color, float Offset) { points.Add(Color, Radial ? 1 - Offset : Offset); };
  for (size_t i = 0; i < out.size(); ++i) {
    // SVG blends stops without premultiplying; the canvas premultiplies. Between stops of
    // different alpha a few extra points keep the colour close to the unpremultiplied blend.
    if (i > 0 && (out[i - 1].Color >> 24) != (out[i].Color >> 24) && out.size() < 4096) {
      constexpr int kSteps = 8;
      TGradient pair;
      pair.Points().Add(out[i - 1].Color, 0);
      pair.Points().Add(out[i].Color, 1);
      for (int k = 1; k < kSteps; ++k) {
        const float f = float(k) / kSteps;
        put(pair.InterpolateColor(f), out[i - 1].Offset + (out[i].Offset - out[i - 1].Offset) * f);
      }
    }
    put(out[i].Color, out[i].Offset);
  }
}

TSVGBrush* TSVGCustomGradient::BuildBrush(const TMatrix& aMatrix, const TRectF& aRect, TGradientStyle Style) {
  // A reader of the brush hears of the next change of this gradient or of those it refers to.
  MarkUsed();
  if (!FPointsChanged && !FBrushChanged) return FBrush.get();
  (void)aMatrix;
  (void)aRect;
  // The drawable element's own fill resolution is left out: a gradient painting itself would
  // ask itself for its paint without end.
  TChangeEventSilencer quiet(FBrush->OnChanged);
  FBrush->GetGradient().SetStyle(Style);
  FillGradientPoints(FBrush->GetGradient().Points(), Style == gsLinear ? 1 : -1);
  if (Style == gsRadial) {
    TGradientPoints& points = FBrush->GetGradient().Points();
    TUpdateGuard update(points);
    for (int i = 0; i < points.Count(); ++i) points.SetOffset(i, 1 - points[i].Offset);
  }
  FBrushChanged = FPointsChanged = false;
  return FBrush.get();
}

int TSVGCustomGradient::CreateChild(const IXMLNode& Node) {
  if (Node.GetNodeType() == ntElement && ElementTypeFromName(Node.GetLocalName()) == etGradientStop) {
    std::unique_ptr<TSVGElement> stop(new TSVGGradientStop(ChildOwner()));
    const int index = AddChild(stop.get());
    stop.release();
    return index;
  }
  return CreateChildBase(Node);
}

void TSVGCustomGradient::ApplyStyles() {
  // The reference was read without registering (it may name a gradient further down the
  // file); now that the tree is complete the gradient listens to it.
  if (FOwner && !FReference.empty()) Listen(dynamic_cast<TSVGGraphicElement*>(FOwner->FindElement(FReference)));
  TSVGGraphicElement::ApplyStyles();
}

void TSVGCustomGradient::Clear() {
  TUpdateGuard update(this);
  SetReference(std::string());
  FUnits = csuObjectBoundingBox;
  FSpread = gsPad;
  FSpecified.Clear();
  TSVGGraphicElement::Clear();
}

void TSVGCustomGradient::AssignProperties(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGCustomGradient*>(Source)) {
    FSpread = src->FSpread;
    FUnits = src->FUnits;
    FSpecified = src->FSpecified;
    SetReference(src->FReference);
  }
  TSVGGraphicElement::AssignProperties(Source);
}

void TSVGCustomGradient::ReadAttributes(const IXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  if (Node.HasAttribute("gradientTransform")) {
    FMatrix = ParseTransform(Node.GetAttribute("gradientTransform"));
    FSpecified.Include(psaTransform);
  }
  Listen(nullptr);
  FReference = ReadReferenceAttribute(Node, "href", std::string(), "xlink");
  // SVG 2 drops the XLink namespace: a plain href is read when there is no xlink:href.
  if (FReference.empty()) FReference = ReadReferenceAttribute(Node, "href", std::string());
  if (Node.HasAttribute("gradientUnits")) {
    const TSVGCoordinateSystemUnit u = ParseCoordinateSystemUnit(Trim(Node.GetAttribute("gradientUnits")), csuNone);
    if (u != csuNone) {
      FUnits = u;
      FSpecified.Include(psaUnits);
    }
  }
  if (Node.HasAttribute("spreadMethod")) {
    const TSVGGradientSpread s = ParseGradientSpread(Trim(Node.GetAttribute("spreadMethod")), gsNone);
    if (s != gsNone) {
      FSpread = s;
      FSpecified.Include(psaSpread);
    }
  }
}

bool TSVGCustomGradient::IsOwnAttribute(std::string_view Name) const {
  return Name == "gradientTransform" || Name == "gradientUnits" || Name == "spreadMethod" || Name == "href" ||
         Name == "transform";
}

void TSVGCustomGradient::WriteAttributes(IXMLNode& Node) {
  TSVGGraphicElement::WriteAttributes(Node);
  // A default is left out only when the element did not give it: a given one overrides what the
  // referenced gradient has, and must read back that way.
  // The matrix is the gradient transform: written under its own name, never as "transform".
  Node.RemoveAttribute("transform");
  const TMatrix written = WrittenTransform(FMatrix);
  WriteAttribute(Node, "gradientTransform", FormatTransform(written),
                 written.SameMatrix(TMatrix::Identity(), 0.00001f) && !FSpecified.Contains(psaTransform), true);
  WriteAttribute(Node, "gradientUnits", FUnits <= csuUserSpaceOnUse ? SVGCoordinateSystemUnitNames[FUnits] : "",
                 FUnits == csuNone || (FUnits != csuUserSpaceOnUse && !FSpecified.Contains(psaUnits)), true);
  if (FReference.empty())
    Node.RemoveAttribute("href", XLinkNamespaceURI);
  else
    Node.SetAttribute("xlink:href", XLinkNamespaceURI, "#" + FReference);
  WriteAttribute(Node, "spreadMethod", FSpread <= gsRepeat ? SVGGradientSpreadNames[FSpread] : std::string_view(),
                 FSpread == gsNone || (FSpread == gsPad && !FSpecified.Contains(psaSpread)), true);
}

// ---------------------------------------------------------------------------------------------
// TSVGLinearGradient

void TSVGLinearGradient::PublishProperties(TPropertyBuilder<TSVGLinearGradient>& B) {
  B.Object("X1", [](const TSVGLinearGradient& e) { return e.FX1.get(); });
  B.Object("Y1", [](const TSVGLinearGradient& e) { return e.FY1.get(); });
  B.Object("X2", [](const TSVGLinearGradient& e) { return e.FX2.get(); });
  B.Object("Y2", [](const TSVGLinearGradient& e) { return e.FY2.get(); });
}

TSVGLinearGradient::TSVGLinearGradient(TSVGDocument* aOwner) : TSVGCustomGradient(aOwner) {
  FX1 = CreateFractionLength(true);
  FY1 = CreateFractionLength(false);
  FX2 = CreateFractionLength(true);
  FY2 = CreateFractionLength(false);
  ClearLengths();
}

TSVGLinearGradient::~TSVGLinearGradient() {
  for (TSVGLength* l : {FX1.get(), FY1.get(), FX2.get(), FY2.get()}) l->OnChange = nullptr;
}

void TSVGLinearGradient::ClearLengths() {
  for (TSVGLength* l : {FX1.get(), FY1.get(), FX2.get(), FY2.get()}) {
    TChangeEventSilencer quiet(l->OnChange);
    l->Clear();
  }
  // The default vector spans the box: x2 = 100 %.
  TChangeEventSilencer quiet(FX2->OnChange);
  FX2->SetAsUnit(suPercent, 1);
}

void TSVGLinearGradient::SetLength(TSVGLength& Field, const TSVGLength* Value, TSVGPaintServerAttribute A) {
  FSpecified.Include(A);
  Field.Assign(Value);
  // The brush's own gradient keeps the vector in its positions.
  TChangeEventSilencer quiet(FBrush->OnChanged);
  TGradient& g = FBrush->GetGradient();
  g.SetStartPosition({Fraction(*FX1), Fraction(*FY1)});
  g.SetStopPosition({Fraction(*FX2), Fraction(*FY2)});
}

TSVGBrush* TSVGLinearGradient::GetBrush(const TMatrix& aMatrix, const TRectF& aRect) {
  return BuildBrush(aMatrix, aRect, gsLinear);
}

std::unique_ptr<TGradient> TSVGLinearGradient::GetGradient(const TMatrix& aMatrix, const TRectF& aRect) {
  MarkUsed();
  const bool bbox = EffectiveUnits() != csuUserSpaceOnUse;
  // Bounding-box numbers are fractions of the box; user-space percentages are of the viewport.
  auto length = [&](TSVGPaintServerAttribute A, std::unique_ptr<TSVGLength> TSVGLinearGradient::*Field) {
    TSVGLinearGradient* giver = Giver<TSVGLinearGradient>(A);
    TSVGLength& l = *((giver ? giver : this)->*Field);
    return bbox ? Fraction(l) : l.GetValue();
  };
  TPointF s(length(psaX1, &TSVGLinearGradient::FX1), length(psaY1, &TSVGLinearGradient::FY1));
  TPointF e(length(psaX2, &TSVGLinearGradient::FX2), length(psaY2, &TSVGLinearGradient::FY2));
  {
    TChangeEventSilencer quiet(FBrush->OnChanged);
    FBrush->GetGradient().SetStartPosition(s);
    FBrush->GetGradient().SetStopPosition(e);
  }
  auto g = std::make_unique<TGradient>(GetBrush(aMatrix, aRect)->GetGradient());
  // (The drawable element's resolution may have run on this element's brush: the style and the
  // points below never depend on it.)
  g->SetStyle(gsLinear);
  // A bounding box without area has no gradient space (W3C SVG 1.1, 7.11): nothing is painted.
  if (bbox && (aRect.Width() == 0 || aRect.Height() == 0)) {
    g->Points().Clear();
    return g;
  }
  // Gradient space to canvas space: the gradient transform, the box for bounding-box units,
  // then the element's drawing matrix.
  TMatrix toCanvas = EffectiveMatrix();
  if (bbox)
    toCanvas = toCanvas * TMatrix::CreateScaling(aRect.Width(), aRect.Height()) *
               TMatrix::CreateTranslation(aRect.Left, aRect.Top);
  toCanvas = toCanvas * aMatrix;
  // Colour is an affine function of the point, t = (p - s)·(e - s) / |e - s|², so under any
  // affine map it stays one: its gradient there is the inverse transpose applied to the
  // vector. The canvas draws from the mapped start along that gradient.
  const TPointF d(e.X - s.X, e.Y - s.Y);
  const float len2 = d.X * d.X + d.Y * d.Y;
  const TPointF S = toCanvas.Transform(s);
  TPointF E = toCanvas.Transform(e);
  if (len2 > 0) {
    const TMatrix inv = toCanvas.Inverse();
    // Gradient of t in canvas space: inv's linear part applied to d / |d|² (row vectors).
    const TPointF k(d.X / len2, d.Y / len2);
    const TPointF grad(inv.m11 * k.X + inv.m12 * k.Y, inv.m21 * k.X + inv.m22 * k.Y);
    const float g2 = grad.X * grad.X + grad.Y * grad.Y;
    if (g2 > 0) E = TPointF(S.X + grad.X / g2, S.Y + grad.Y / g2);
  }
  const TRectF box = TransformRect(aRect, aMatrix);
  // How far the box reaches along the vector decides how many periods reflect and repeat need.
  float t0 = 0, t1 = 1;
  const TSVGGradientSpread spread = EffectiveSpread();
  const std::vector<TGradientPoint> stops = GetStops();
  const TPointF v(E.X - S.X, E.Y - S.Y);
  const float v2 = v.X * v.X + v.Y * v.Y;
  if ((spread == gsReflect || spread == gsRepeat) && v2 > 0) {
    for (const TPointF& c : {box.TopLeft(), box.TopRight(), box.BottomRight(), box.BottomLeft()}) {
      const float t = ((c.X - S.X) * v.X + (c.Y - S.Y) * v.Y) / v2;
      t0 = std::min(t0, t);
      t1 = std::max(t1, t);
    }
    const float half = std::floor(MaxPeriods(stops.size()) / 2);
    t0 = std::max(std::floor(t0), -half);
    t1 = std::min(std::ceil(t1), std::max(half, 1.0f));
  }
  const TPointF from(S.X + v.X * t0, S.Y + v.Y * t0), to(S.X + v.X * t1, S.Y + v.Y * t1);
  TChangeEventSilencer quiet(g->OnChanged);
  // Placed in canvas coordinates: the painted path's bounds may have no height (a horizontal
  // line) or differ from the element's box turned onto the device.
  g->SetInCanvasSpace(true);
  g->SetStartPosition(from);
  g->SetStopPosition(to);
  SetSpreadPoints(*g, stops, spread, t0, t1, false);
  return g;
}

void TSVGLinearGradient::Assign(const TGradient& Source) {
  TUpdateGuard update(this);
  Clear();
  SetUnits(csuObjectBoundingBox);
  auto set = [](TSVGLength& L, float V) {
    L.Clear();
    L.SetAsUnit(suNone, V);
  };
  set(*FX1, Source.GetStartPosition().X);
  set(*FY1, Source.GetStartPosition().Y);
  set(*FX2, Source.GetStopPosition().X);
  set(*FY2, Source.GetStopPosition().Y);
  FSpecified += TSVGPaintServerAttributes{psaX1, psaY1, psaX2, psaY2};
  for (const TGradientPoint& p : Source.Points().Items()) {
    TSVGGradientStop* stop = Add<TSVGGradientStop>();
    stop->GetOffset()->SetAsUnit(suNone, p.Offset);
    stop->GetStopBrush()->SetColor(p.Color);
  }
}

void TSVGLinearGradient::Clear() {
  TUpdateGuard update(this);
  TSVGCustomGradient::Clear();
  ClearLengths();
}

void TSVGLinearGradient::AssignProperties(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGLinearGradient*>(Source)) {
    FX1->Assign(src->FX1.get());
    FY1->Assign(src->FY1.get());
    FX2->Assign(src->FX2.get());
    FY2->Assign(src->FY2.get());
  }
  TSVGCustomGradient::AssignProperties(Source);
}

void TSVGLinearGradient::DefineProperties(TFiler& Filer) {
  TSVGCustomGradient::DefineProperties(Filer);
  Filer.DefineProperty(
      "Vector", [this](TReader& Reader) { ParseLengths(Reader.ReadString(), {FX1.get(), FY1.get(), FX2.get(), FY2.get()}); },
      [this](TWriter& Writer) { Writer.WriteString(FormatLengths({FX1.get(), FY1.get(), FX2.get(), FY2.get()})); },
      true);
}

void TSVGLinearGradient::ReadAttributes(const IXMLNode& Node) {
  TSVGCustomGradient::ReadAttributes(Node);
  const struct {
    const char* Name;
    TSVGLength* Length;
    TSVGPaintServerAttribute Attr;
  } lengths[] = {{"x1", FX1.get(), psaX1}, {"y1", FY1.get(), psaY1}, {"x2", FX2.get(), psaX2}, {"y2", FY2.get(), psaY2}};
  for (const auto& l : lengths)
    if (Node.HasAttribute(l.Name)) {
      ReadLengthAttribute(Node, l.Name, *l.Length, 0, 1);
      FSpecified.Include(l.Attr);
    }
}

bool TSVGLinearGradient::IsOwnAttribute(std::string_view Name) const {
  return Name == "x1" || Name == "y1" || Name == "x2" || Name == "y2" || TSVGCustomGradient::IsOwnAttribute(Name);
}

void TSVGLinearGradient::WriteAttributes(IXMLNode& Node) {
  TSVGCustomGradient::WriteAttributes(Node);
  const bool compact = IsCompactExport();
  const struct {
    const char* Name;
    TSVGLength* Length;
    float Default;
    TSVGPaintServerAttribute Attr;
  } lengths[] = {{"x1", FX1.get(), 0, psaX1}, {"y1", FY1.get(), 0, psaY1}, {"x2", FX2.get(), 1, psaX2},
                 {"y2", FY2.get(), 0, psaY2}};
  for (const auto& l : lengths)
    WriteAttribute(Node, l.Name, FormatLengthValue(*l.Length, FormatStr(), 0, 100),
                   compact && l.Length->GetRaw() == l.Default && !FSpecified.Contains(l.Attr), true);
}

// ---------------------------------------------------------------------------------------------
// TSVGRadialGradient

void TSVGRadialGradient::PublishProperties(TPropertyBuilder<TSVGRadialGradient>& B) {
  using G = TSVGRadialGradient;
  B.Object("FocalX", [](const G& e) { return e.FFocalX.get(); });
  B.Object("FocalY", [](const G& e) { return e.FFocalY.get(); });
  B.Bool("FocalXSpecified", &G::GetFocalXSpecified, &G::SetFocalXSpecified, false);
  B.Bool("FocalYSpecified", &G::GetFocalYSpecified, &G::SetFocalYSpecified, false);
}

TSVGRadialGradient::TSVGRadialGradient(TSVGDocument* aOwner) : TSVGCustomGradient(aOwner) {
  FFocalX = CreateFractionLength(true);
  FFocalY = CreateFractionLength(false);
  FFocalRadius = CreateFractionLength(true);
  ResetGeometry();
}

TSVGRadialGradient::~TSVGRadialGradient() {
  FFocalX->OnChange = nullptr;
  FFocalY->OnChange = nullptr;
  FFocalRadius->OnChange = nullptr;
}

void TSVGRadialGradient::ResetGeometry() {
  for (TSVGLength* l :
       {FX.get(), FY.get(), FWidth.get(), FHeight.get(), FFocalX.get(), FFocalY.get(), FFocalRadius.get()}) {
    TChangeEventSilencer quiet(l->OnChange);
    l->Clear();
    // 50 % in the percent unit too, so that the text forms say "50%".
    if (l != FFocalX.get() && l != FFocalY.get() && l != FFocalRadius.get()) l->SetAsUnit(suPercent, 0.5f);
  }
  FFocalXSpecified = FFocalYSpecified = false;
}

void TSVGRadialGradient::SetFocalRadius(const TSVGLength* Value) {
  FSpecified.Include(psaFocalRadius);
  FFocalRadius->Assign(Value);
}

void TSVGRadialGradient::SetFocalXSpecified(bool Value) {
  if (Value == FFocalXSpecified) return;
  FFocalXSpecified = Value;
  Changed(this);
}

void TSVGRadialGradient::SetFocalYSpecified(bool Value) {
  if (Value == FFocalYSpecified) return;
  FFocalYSpecified = Value;
  Changed(this);
}

TSVGBrush* TSVGRadialGradient::GetBrush(const TMatrix& aMatrix, const TRectF& aRect) {
  return BuildBrush(aMatrix, aRect, gsRadial);
}

std::unique_ptr<TGradient> TSVGRadialGradient::GetGradient(const TMatrix& aMatrix, const TRectF& aRect) {
  MarkUsed();
  auto g = std::make_unique<TGradient>(GetBrush(aMatrix, aRect)->GetGradient());
  g->SetStyle(gsRadial);
  const bool bbox = EffectiveUnits() != csuUserSpaceOnUse;
  if (bbox && (aRect.Width() == 0 || aRect.Height() == 0)) {
    g->Points().Clear();
    return g;
  }
  // Without the patch the platform's own radial stands: centred in the box and filling it.
  if (!GetOptions().Contains(soFMXRadialGradientPatch)) return g;
  auto giver = [&](TSVGPaintServerAttribute A) {
    TSVGRadialGradient* r = Giver<TSVGRadialGradient>(A);
    return r ? r : this;
  };
  auto number = [&](TSVGLength& L) { return bbox ? Fraction(L) : L.GetValue(); };
  const float cx = number(*giver(psaCenterX)->FX), cy = number(*giver(psaCenterY)->FY);
  const float r = number(*giver(psaRadius)->FWidth);
  // A negative focal radius is an error (SVG 2): a focal point is drawn.
  const float fr = std::max(0.0f, number(*giver(psaFocalRadius)->FFocalRadius));
  // The focal point defaults to the centre; fx and fy are taken from the gradient giving each.
  TSVGRadialGradient* fxGiver = this;
  TSVGRadialGradient* fyGiver = this;
  for (TSVGCustomGradient* c : Chain())
    if (auto* rg = dynamic_cast<TSVGRadialGradient*>(c)) {
      if (!fxGiver->FFocalXSpecified && rg->FFocalXSpecified) fxGiver = rg;
      if (!fyGiver->FFocalYSpecified && rg->FFocalYSpecified) fyGiver = rg;
    }
  float fx = fxGiver->FFocalXSpecified ? number(*fxGiver->FFocalX) : cx;
  float fy = fyGiver->FFocalYSpecified ? number(*fyGiver->FFocalY) : cy;
  // By SVG 1.1's rule (13.2.3) a focal point outside the end circle moves onto it, along the line
  // from the centre (a hair inside, where the cone of circles is still defined).
  if (GetOptions().Contains(soSVGRules) && r > 0) {
    const double d = std::hypot(double(fx) - cx, double(fy) - cy), limit = 0.999 * double(r);
    if (d > limit) {
      fx = float(cx + (fx - cx) * limit / d);
      fy = float(cy + (fy - cy) * limit / d);
    }
  }

  TMatrix toCanvas = EffectiveMatrix();
  if (bbox)
    toCanvas = toCanvas * TMatrix::CreateScaling(aRect.Width(), aRect.Height()) *
               TMatrix::CreateTranslation(aRect.Left, aRect.Top);
  toCanvas = toCanvas * aMatrix;
  const TRectF box = TransformRect(aRect, aMatrix);
  const TPointF c = toCanvas.Transform(TPointF(cx, cy));
  const TPointF f = toCanvas.Transform(TPointF(fx, fy));
  // The circle of radius r on the device is the unit circle under A = r * L (L the linear part
  // of toCanvas, as columns). A = turn * shear * diag(rx, ry) splits it into what the brush
  // holds: the first column gives the turn and rx, the second the shear and ry.
  const double a11 = double(r) * toCanvas.m11, a21 = double(r) * toCanvas.m12;
  const double a12 = double(r) * toCanvas.m21, a22 = double(r) * toCanvas.m22;
  const double rx = std::hypot(a11, a21);
  const double det = a11 * a22 - a12 * a21;
  if (!(r > 0) || !(rx > 0) || !(std::fabs(det) > 1e-12)) {
    // A zero radius paints the last stop's colour (W3C SVG 1.1, 13.2.3); a negative one is an
    // error, painted the same way.
    std::vector<TGradientPoint> stops = GetStops();
    TGradientPoints& points = g->Points();
    TUpdateGuard update(points);
    points.Clear();
    if (!stops.empty()) points.Add(stops.back().Color, 0);
    return g;
  }
  const double q1x = a11 / rx, q1y = a21 / rx;
  const double shearTerm = q1x * a12 + q1y * a22, ry = q1x * a22 - q1y * a12;
  // Reflect and repeat need the circles grown to reach every corner of the box: the end circle
  // k times as large about the focal point (circle t of the gradient is circle t / k of that).
  float k = 1;
  const TSVGGradientSpread spread = EffectiveSpread();
  const std::vector<TGradientPoint> stops = GetStops();
  // A device offset in unit-circle terms (A⁻¹ applied).
  auto unit = [&](double X, double Y) {
    return TPointF(float((a22 * X - a12 * Y) / det), float((a11 * Y - a21 * X) / det));
  };
  if (spread == gsReflect || spread == gsRepeat) {
    // In unit-circle terms, circle t has its centre at t * e from the focal point and radius t:
    // a point u lies on the circle t with t² (1 - |e|²) + 2 t (u·e) - |u|² = 0. The largest t
    // over the box is at a corner (the discs grow into each other).
    const TPointF e = unit(c.X - f.X, c.Y - f.Y);
    const double e2 = double(e.X) * e.X + double(e.Y) * e.Y;
    if (e2 < 0.999)
      for (const TPointF& p : {box.TopLeft(), box.TopRight(), box.BottomRight(), box.BottomLeft()}) {
        const TPointF u = unit(p.X - f.X, p.Y - f.Y);
        const double ue = double(u.X) * e.X + double(u.Y) * e.Y, u2 = double(u.X) * u.X + double(u.Y) * u.Y;
        k = std::max(k, float((-ue + std::sqrt(ue * ue + u2 * (1 - e2))) / (1 - e2)));
      }
    k = std::min(std::ceil(k), MaxPeriods(stops.size()));
  }
  // A focal circle as large as the end circle leaves no room between them: the first stop
  // fills it, the last pads outside.
  const float frFraction = r > 0 ? std::min(fr / r, 0.999f) : 0;
  // The end circle grown by k about the focal point; the focal circle keeps its size.
  const TPointF cK(f.X + (c.X - f.X) * k, f.Y + (c.Y - f.Y) * k);
  const float grow = frFraction + (1 - frFraction) * k;
  TChangeEventSilencer quiet(g->OnChanged);
  TRadialTransform t;
  // Placed in canvas coordinates (the unit square stands for the bounds): the painted path's
  // bounds are those of the turned shape, not of its box turned onto the device.
  g->SetInCanvasSpace(true);
  t.RotationCenter = cK;
  t.Position = {f.X - cK.X, f.Y - cK.Y};
  t.Scale = {float(grow * rx * 2), float(grow * ry * 2)};
  t.RotationAngle = float(std::atan2(q1y, q1x) * 180 / std::numbers::pi);
  t.Skew = {float(shearTerm / ry), 0};
  t.FocalRadius = grow > 0 ? frFraction / grow : 0;
  g->SetRadialTransform(t);
  SetSpreadPoints(*g, stops, spread, 0, k, true);
  return g;
}

void TSVGRadialGradient::Assign(const TGradient& Source) {
  TUpdateGuard update(this);
  Clear();
  SetUnits(csuObjectBoundingBox);
  const TRadialTransform& t = Source.GetRadialTransform();
  auto set = [](TSVGLength& L, float V) {
    L.Clear();
    L.SetAsUnit(suNone, V);
  };
  set(*FFocalX, t.RotationCenter.X);
  set(*FFocalY, t.RotationCenter.Y);
  set(*FX, t.RotationCenter.X);
  set(*FY, t.RotationCenter.Y);
  set(*FWidth, t.Scale.X / 2);
  set(*FHeight, t.Scale.X / 2);
  FSpecified += TSVGPaintServerAttributes{psaCenterX, psaCenterY, psaRadius};
  // The platform runs from the edge (0) to the centre (1); SVG stops run outwards.
  const std::vector<TGradientPoint>& items = Source.Points().Items();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    TSVGGradientStop* stop = Add<TSVGGradientStop>();
    stop->GetOffset()->SetAsUnit(suNone, 1 - it->Offset);
    stop->GetStopBrush()->SetColor(it->Color);
  }
}

void TSVGRadialGradient::Clear() {
  TUpdateGuard update(this);
  TSVGCustomGradient::Clear();
  ResetGeometry();
}

void TSVGRadialGradient::AssignProperties(const TPersistent* Source) {
  TSVGCustomGradient::AssignProperties(Source);
  // After the drawable part, which copies the centre and radius lengths.
  if (auto* src = dynamic_cast<const TSVGRadialGradient*>(Source)) {
    FFocalX->Assign(src->FFocalX.get());
    FFocalY->Assign(src->FFocalY.get());
    FFocalRadius->Assign(src->FFocalRadius.get());
    FFocalXSpecified = src->FFocalXSpecified;
    FFocalYSpecified = src->FFocalYSpecified;
  }
}

void TSVGRadialGradient::DefineProperties(TFiler& Filer) {
  TSVGCustomGradient::DefineProperties(Filer);
  Filer.DefineProperty(
      "Circle",
      [this](TReader& Reader) {
        ParseLengths(Reader.ReadString(),
                     {FX.get(), FY.get(), FWidth.get(), FFocalX.get(), FFocalY.get(), FFocalRadius.get()});
        FHeight->Assign(FWidth.get());
      },
      [this](TWriter& Writer) {
        Writer.WriteString(
            FormatLengths({FX.get(), FY.get(), FWidth.get(), FFocalX.get(), FFocalY.get(), FFocalRadius.get()}));
      },
      true);
}

void TSVGRadialGradient::ReadAttributes(const IXMLNode& Node) {
  TSVGCustomGradient::ReadAttributes(Node);
  ResetGeometry();
  const struct {
    const char* Name;
    TSVGLength* Length;
    TSVGPaintServerAttribute Attr;
  } lengths[] = {{"cx", FX.get(), psaCenterX}, {"cy", FY.get(), psaCenterY}, {"r", FWidth.get(), psaRadius}};
  for (const auto& l : lengths)
    if (Node.HasAttribute(l.Name)) {
      ReadLengthAttribute(Node, l.Name, *l.Length, 0, 1);
      FSpecified.Include(l.Attr);
    }
  FHeight->Assign(FWidth.get());
  FFocalXSpecified = Node.HasAttribute("fx");
  FFocalYSpecified = Node.HasAttribute("fy");
  ReadLengthAttribute(Node, "fx", *FFocalX, 0, 1);
  ReadLengthAttribute(Node, "fy", *FFocalY, 0, 1);
  if (Node.HasAttribute("fr")) {
    ReadLengthAttribute(Node, "fr", *FFocalRadius, 0, 1);
    FSpecified.Include(psaFocalRadius);
  }
}

bool TSVGRadialGradient::IsOwnAttribute(std::string_view Name) const {
  return Name == "cx" || Name == "cy" || Name == "r" || Name == "fx" || Name == "fy" || Name == "fr" ||
         TSVGCustomGradient::IsOwnAttribute(Name);
}

void TSVGRadialGradient::WriteAttributes(IXMLNode& Node) {
  TSVGCustomGradient::WriteAttributes(Node);
  const bool compact = IsCompactExport();
  const struct {
    const char* Name;
    TSVGLength* Length;
    TSVGPaintServerAttribute Attr;
  } lengths[] = {{"cx", FX.get(), psaCenterX}, {"cy", FY.get(), psaCenterY}, {"r", FWidth.get(), psaRadius}};
  for (const auto& l : lengths)
    WriteAttribute(Node, l.Name, FormatLengthValue(*l.Length, FormatStr(), 0, 100),
                   compact && l.Length->GetRaw() == 0.5f && !FSpecified.Contains(l.Attr), true);
  WriteAttribute(Node, "fx", FormatLengthValue(*FFocalX, FormatStr(), 0, 100), !FFocalXSpecified, true);
  WriteAttribute(Node, "fy", FormatLengthValue(*FFocalY, FormatStr(), 0, 100), !FFocalYSpecified, true);
  WriteAttribute(Node, "fr", FormatLengthValue(*FFocalRadius, FormatStr(), 0, 100),
                 !FSpecified.Contains(psaFocalRadius), true);
}

// ---------------------------------------------------------------------------------------------
// TSVGGradientStop

void TSVGGradientStop::PublishProperties(TPropertyBuilder<TSVGGradientStop>& B) {
  B.Object("OffsetU", [](const TSVGGradientStop& e) { return e.FX.get(); });
  B.Object("StopBrush", [](const TSVGGradientStop& e) { return e.FStopBrush.get(); });
}

TSVGGradientStop::TSVGGradientStop(TSVGDocument* aOwner)
    : TSVGGraphicElement(aOwner), FStopBrush(std::make_unique<TSVGBrush>(bkSolid, claBlack)) {
  FStopBrush->OnChanged = [this](TObject*) {
    FStopBrushChanged = true;
    Changed(this);
  };
}

TSVGGradientStop::~TSVGGradientStop() { FStopBrush->OnChanged = nullptr; }

float TSVGGradientStop::GetOffsetValue() const { return TSVGCustomGradient::Fraction(*FX); }

TSVGBrush* TSVGGradientStop::GetStopBrush() {
  if (FStopBrushChanged) {
    if (FStopBrush->GetOpacity() < 1) {
      TChangeEventSilencer quiet(FStopBrush->OnChanged);
      FStopBrush->UpdateColorOpacity();
    }
    FStopBrushChanged = false;
  }
  return FStopBrush.get();
}

void TSVGGradientStop::Changed(TObject* Sender) {
  TSVGGraphicElement::Changed(Sender);
  if (FElementState.Contains(esDestroying)) return;
  if (auto* gradient = dynamic_cast<TSVGCustomGradient*>(FParent)) gradient->StopChanged(this);
}

void TSVGGradientStop::ApplyStyle(const TSVGStyle& aStyle) {
  TSVGGraphicElement::ApplyStyle(aStyle);
  if (aStyle.IsEmpty()) return;
  TUpdateGuard update(this);
  TUpdateGuard stopUpdate(*FStopBrush);
  bool inherited = IsInherited(ipStopColor);
  bool none = FStopBrush->GetKind() == bkNone;
  // currentColor before any colour was set is the initial colour, black.
  const TAlphaColor current = GetColor() ? GetColor() : claBlack;
  TAlphaColor c = ParseColor(aStyle.GetStyleProp(ipStopColor), FStopBrush->GetColor(), none, current, inherited);
  // By SVG's rules "inherit" takes the parent's value, which may itself say "inherit" (the
  // gradient's, then its group's ...); where no ancestor gives one, the initial value.
  const bool rules = GetOptions().Contains(soSVGRules);
  auto declared = [&](TSVGStyleProperty P) {
    for (TSVGGraphicElement* e = GetGraphicParent(); e; e = e->GetGraphicParent()) {
      const std::string t = Trim(e->GetStyle()->GetStyleProp(P));
      if (t != "inherit" || !rules) return t;
    }
    return std::string();
  };
  if (inherited && !aStyle.GetStyleProp(ipStopColor).empty()) {
    // stop-color is not inherited by default; "inherit" takes the gradient's own value.
    if (GetGraphicParent()) {
      bool parentInherited = false;
      none = false;
      c = ParseColor(declared(ipStopColor), claBlack, none, current, parentInherited);
    }
  }
  FStopBrush->SetColor(c);
  FStopBrush->SetKind(none ? bkNone : bkSolid);
  SetInherited(ipStopColor, inherited);
  inherited = IsInherited(ipStopOpacity);
  float opacity = ParseNumber(aStyle.GetStyleProp(ipStopOpacity), inherited, FStopBrush->GetOpacity());
  if (rules && Trim(aStyle.GetStyleProp(ipStopOpacity)) == "inherit") {
    bool parentInherited = false;
    opacity = std::clamp(ParseNumber(declared(ipStopOpacity), parentInherited, 1.0f), 0.0f, 1.0f);
  }
  FStopBrush->SetOpacity(opacity);
  SetInherited(ipStopOpacity, inherited);
}

void TSVGGradientStop::Clear() {
  TUpdateGuard update(this);
  TSVGGraphicElement::Clear();
  FStopBrush->Clear();
  FStopBrushChanged = true;
}

void TSVGGradientStop::AssignProperties(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGGradientStop*>(Source)) FStopBrush->Assign(src->FStopBrush.get());
  TSVGGraphicElement::AssignProperties(Source);
}

void TSVGGradientStop::ReadAttributes(const IXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  FX->Clear();
  ReadLengthAttribute(Node, "offset", *FX, 0, 1);
  // An offset is a number or a percentage; anything else is invalid and reads as 0.
  if (FX->GetaUnit() != suNone && !FX->GetIsPercent()) FX->Clear();
}

void TSVGGradientStop::WriteAttributes(IXMLNode& Node) {
  TSVGGraphicElement::WriteAttributes(Node);
  WriteAttribute(Node, "offset", FormatLengthValue(*FX, FormatStr(), 0, 100),
                 FX->GetRaw() == 0 && IsCompactExport(), true);
  // The colour without the folded opacity: opacity is written on its own.
  const TSVGBrush* brush = FStopBrush.get();
  std::string color;
  if (brush->GetKind() == bkNone)
    color = "none";
  else if (!brush->GetURI().empty())
    color = "url(#" + brush->GetURI() + ")";
  else
    color = FormatColor(brush->GetColor());
  WriteAttribute(Node, "stop-color", color, false, true);
  WriteAttribute(Node, "stop-opacity", FormatFloat(FormatStr(), brush->GetOpacity()), brush->GetOpacity() == 1, true);
}

TGradient RebaseGradient(const TGradient& G, const TRectF& From, const TRectF& To) {
  TGradient out(G);
  if (!(To.Width() > 0) || !(To.Height() > 0)) return out;
  const float sx = From.Width() / To.Width(), sy = From.Height() / To.Height();
  // A point: fraction of From -> device -> fraction of To; offsets and radii only scale.
  auto point = [&](const TPointF& P) {
    return TPointF((From.Left + P.X * From.Width() - To.Left) / To.Width(),
                   (From.Top + P.Y * From.Height() - To.Top) / To.Height());
  };
  out.SetStartPosition(point(G.GetStartPosition()));
  out.SetStopPosition(point(G.GetStopPosition()));
  TRadialTransform r = G.GetRadialTransform();
  r.RotationCenter = point(r.RotationCenter);
  r.Position = TPointF(r.Position.X * sx, r.Position.Y * sy);
  r.Scale = TPointF(r.Scale.X * sx, r.Scale.Y * sy);
  out.SetRadialTransform(r);
  return out;
}

}  // namespace ov
