// The half-dial speedometer and the metal compass: values, labels, needle and face turns, the
// colour rules, parts and designs, and pixel probes of where the needle points on the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "controls/SVGGraphicsFactory.h"
#include "instruments/OvCompass.h"
#include "instruments/OvSpeedometer.h"
#include "platform/core/Component.h"
#include "platform/core/Format.h"
#include "platform/ui/UIClasses.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/document/SVGStructure.h"
#include "svg/geometry/OvPathData.h"
#include "svg/text/SVGText.h"

namespace ov {
namespace {

constexpr double kPi = std::numbers::pi;
const TPointF kKnob{170.25f, 167};  // the speedometer's pivot in the template
const TPointF kDial{200, 200};      // the compass's

template <class T>
T* Get(TOvSVGCustomInstrument& I, const char* Id) {
  T* Element = nullptr;
  EXPECT_TRUE(I.TryGetElement(Id, Element)) << Id;
  return Element;
}

TSVGGraphicElement* Elem(TOvSVGCustomInstrument& I, const char* Id) { return Get<TSVGGraphicElement>(I, Id); }

TAlphaColor StopColor(TOvSVGCustomInstrument& I, const char* Id, int Index) {
  auto* G = Get<TSVGCustomGradient>(I, Id);
  int Seen = 0;
  for (int i = 0; i < G->GetCount(); ++i)
    if (auto* S = dynamic_cast<TSVGGradientStop*>(G->GetItem(i)))
      if (Seen++ == Index) return S->GetStopBrush()->GetColor();
  ADD_FAILURE() << Id << " has no stop " << Index;
  return 0;
}

bool SameRotation(const TMatrix& M, const TPointF& Centre, double Degrees) {
  return M.SameMatrix(TSVGGraphicsFactory::RotationStep(Centre, float(Degrees)), 1e-4f);
}

std::vector<std::string> LabelTexts(TOvSVGCustomInstrument& I) {
  std::vector<std::string> Out;
  TSVGGraphicElement* Labels = Elem(I, "Labels");
  for (int i = 0; i < Labels->GetCount(); ++i) Out.push_back(Labels->GetItem(i)->As<TSVGCustomText>().GetText());
  return Out;
}

int Brightness(TAlphaColor C) { return (GetRed(C) + GetGreen(C) + GetBlue(C)) / 3; }

// Degrees clockwise from straight up of P seen from Centre.
double Heading(const TPointF& Centre, const TPointF& P) {
  double A = std::atan2(P.X - Centre.X, Centre.Y - P.Y) * 180 / kPi;
  return A < 0 ? A + 360 : A;
}

double AngleGap(double A, double B) {
  const double D = std::fmod(std::fabs(A - B), 360.0);
  return std::min(D, 360 - D);
}

// Pixel <-> document coordinates of an instrument drawn at its own size.
struct TView {
  TRectF Dest;
  float DocW, DocH;
  TPointF ToPixel(const TPointF& P) const {
    return {Dest.Left + P.X * Dest.Width() / DocW, Dest.Top + P.Y * Dest.Height() / DocH};
  }
  TPointF ToDoc(float X, float Y) const {
    return {(X - Dest.Left) * DocW / Dest.Width(), (Y - Dest.Top) * DocH / Dest.Height()};
  }
};

// The pixels (in document coordinates) that Mask picks from two drawings of the same size.
template <class F>
std::vector<TPointF> Pixels(const TView& V, const TBitmap& With, const TBitmap& Without, F Mask) {
  std::vector<TPointF> Out;
  for (int y = 0; y < With.GetHeight(); ++y)
    for (int x = 0; x < With.GetWidth(); ++x)
      if (Mask(With.GetPixel(x, y), Without.GetPixel(x, y))) Out.push_back(V.ToDoc(x + 0.5f, y + 0.5f));
  return Out;
}

TPointF Farthest(const std::vector<TPointF>& Points, const TPointF& From) {
  TPointF Best = From;
  float BestD = -1;
  for (const TPointF& P : Points)
    if (const float D = std::hypot(P.X - From.X, P.Y - From.Y); D > BestD) BestD = D, Best = P;
  return Best;
}

// The centroid of the points within Window degrees of Around and between two radii.
TPointF CentroidNear(const std::vector<TPointF>& Points, const TPointF& Centre, double Around, double Window,
                     float RMin, float RMax, int& Count) {
  double X = 0, Y = 0;
  Count = 0;
  for (const TPointF& P : Points) {
    const float R = std::hypot(P.X - Centre.X, P.Y - Centre.Y);
    if (R < RMin || R > RMax || AngleGap(Heading(Centre, P), Around) > Window) continue;
    X += P.X, Y += P.Y, ++Count;
  }
  return Count ? TPointF(float(X / Count), float(Y / Count)) : Centre;
}

// ============================================================================================
// Speedometer

std::unique_ptr<TOvSpeedometer> NewSpeedometer() { return MakeComponent<TOvSpeedometer>(); }

// The rotation the needle formula gives for the default range (-10..250).
double DefaultAngle(double Value) { return (Value + 10) / 260 * 200.2 - 100.05; }

TEST(Speedometer, ANewSpeedometerShowsTheDefaultScale) {
  auto S = NewSpeedometer();
  EXPECT_EQ(LabelTexts(*S), (std::vector<std::string>{"0", "40", "80", "120", "160", "200", "240"}));
  EXPECT_FLOAT_EQ(S->GetMinSpeed(), -10);
  EXPECT_FLOAT_EQ(S->GetMaxSpeed(), 250);
  EXPECT_NEAR(S->GetNeedleAngle(), -92.35, 1e-3);
  EXPECT_TRUE(SameRotation(Elem(*S, "NeedleGroup")->GetMatrix(), kKnob, -92.35));
  EXPECT_EQ(S->GetActiveSVGElement(), Elem(*S, "NeedleGroup"));
  EXPECT_EQ(S->GetDecoration(), dcFuelTank);
  // The template's colours are the declared defaults.
  EXPECT_EQ(S->GetFrameColor(), 0xFF888A85u);
  EXPECT_EQ(S->GetBackfaceColor(), 0xFF555753u);
  EXPECT_EQ(S->GetNeedleFillColor(), 0xFFFFFFFFu);
  EXPECT_EQ(S->GetKnobFillColor(), 0xFFFFFFFFu);
  EXPECT_EQ(S->GetKnobStrokeColor(), 0xFF000000u);
  EXPECT_EQ(S->GetDecorationFillColor(), 0xFF000000u);
  // The fuel pump already drawn is the shape writing dcFuelTank puts there.
  auto* Decoration = Get<TSVGPath>(*S, "Decoration");
  const std::string Drawn = Decoration->GetDataText();
  S->SetDecoration(dcNone);
  EXPECT_TRUE(Decoration->GetDataText().empty());
  S->SetDecoration(dcFuelTank);
  EXPECT_EQ(Decoration->GetDataText(), Drawn);
}

TEST(Speedometer, ValueIsLimitedToTheNeedleRangeAndRaisesOnChange) {
  auto S = NewSpeedometer();
  int Changes = 0;
  S->OnChange = [&](TObject*) { ++Changes; };
  struct TCase {
    float Write, Stored;
    double Angle;
  } Cases[] = {{300, 250, 100.15}, {-50, -10, -100.05}, {120, 120, 0.05}, {245, 245, DefaultAngle(245)}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Write);
    const int Before = Changes;
    S->SetValue(C.Write);
    EXPECT_FLOAT_EQ(S->GetValue(), C.Stored);
    EXPECT_NEAR(S->GetNeedleAngle(), C.Angle, 1e-3);
    EXPECT_TRUE(SameRotation(Elem(*S, "NeedleGroup")->GetMatrix(), kKnob, C.Angle));
    EXPECT_EQ(Changes, Before + 1);
  }
  // Unchanged or not a number: nothing at all.
  const TMatrix Kept = Elem(*S, "NeedleGroup")->GetMatrix();
  for (float V : {245.0f, std::nanf(""), INFINITY}) S->SetValue(V);
  EXPECT_EQ(Changes, 4);
  EXPECT_FLOAT_EQ(S->GetValue(), 245);
  EXPECT_TRUE(Elem(*S, "NeedleGroup")->GetMatrix().SameMatrix(Kept, 0));
}

TEST(Speedometer, MinAndMaxRelabelAndKeepTheNeedleOnTheValue) {
  auto S = NewSpeedometer();
  S->SetValue(50);
  int Changes = 0;
  S->OnChange = [&](TObject*) { ++Changes; };
  S->SetMax(100);
  EXPECT_FLOAT_EQ(S->GetMaxSpeed(), 104);
  EXPECT_FLOAT_EQ(S->GetMinSpeed(), -4);
  EXPECT_EQ(LabelTexts(*S), (std::vector<std::string>{"0", "16.7", "33.3", "50", "66.7", "83.3", "100"}));
  // 50 is the middle of the new scale: the needle stands straight up.
  EXPECT_NEAR(S->GetNeedleAngle(), 0.05, 1e-3);
  EXPECT_EQ(Changes, 0);
  S->SetFormatStr("0.00");
  EXPECT_EQ(LabelTexts(*S)[1], "16.67");

  // Crossing writes drag the other end and the value along.
  struct TCase {
    bool IsMin;
    float Write, Min, Max, Value;
  } Cases[] = {{true, 300, 300, 301, 300}, {false, -5, -6, -5, -5}, {true, -20, -20, -5, -5}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Write);
    C.IsMin ? S->SetMin(C.Write) : S->SetMax(C.Write);
    EXPECT_FLOAT_EQ(S->GetMin(), C.Min);
    EXPECT_FLOAT_EQ(S->GetMax(), C.Max);
    EXPECT_FLOAT_EQ(S->GetValue(), C.Value);
    EXPECT_EQ(LabelTexts(*S).front(), FormatFloat("0.00", C.Min));
    EXPECT_EQ(LabelTexts(*S).back(), FormatFloat("0.00", C.Max));
    const double Want = (C.Value - S->GetMinSpeed()) / (S->GetMaxSpeed() - S->GetMinSpeed()) * 200.2 - 100.05;
    EXPECT_NEAR(S->GetNeedleAngle(), Want, 1e-3);
  }
  // Stored only away from the defaults.
  auto Fresh = NewSpeedometer();
  EXPECT_FALSE(Fresh->IsMinStored());
  EXPECT_FALSE(Fresh->IsMaxStored());
  EXPECT_TRUE(S->IsMinStored());
}

TEST(Speedometer, AnEmptyRangeAndASingleLabelAreSafe) {
  auto S = NewSpeedometer();
  S->SetValue(120);
  const TMatrix Upright = Elem(*S, "NeedleGroup")->GetMatrix();
  S->SetMin(240);  // equal to Max: no scale for the needle to follow
  EXPECT_FLOAT_EQ(S->GetMinSpeed(), 240);
  EXPECT_FLOAT_EQ(S->GetMaxSpeed(), 240);
  EXPECT_FLOAT_EQ(S->GetValue(), 240);
  S->SetValue(0);
  EXPECT_FLOAT_EQ(S->GetValue(), 240);
  EXPECT_TRUE(Elem(*S, "NeedleGroup")->GetMatrix().SameMatrix(Upright, 0));  // it stays where it was
  EXPECT_TRUE(std::isfinite(S->GetNeedleAngle()));
  EXPECT_EQ(LabelTexts(*S), std::vector<std::string>(7, "240"));
  (void)S->PaintToBitmap();

  // One label child shows Min; a child that is not text is refused.
  S->SetMin(0);
  TSVGGraphicElement* Labels = Elem(*S, "Labels");
  while (Labels->GetCount() > 1) Labels->GetItems().Delete(1);
  S->SetMax(100);
  EXPECT_EQ(LabelTexts(*S), std::vector<std::string>{"0"});
  Labels->Add<TSVGPath>();
  EXPECT_THROW(S->SetMax(120), EInvalidCast);
}

TEST(Speedometer, NeedleColoursAndTheHighlight) {
  auto S = NewSpeedometer();
  TSVGGraphicElement *Needle = Elem(*S, "Needle"), *Highlight = Elem(*S, "NeedleHighlight");
  S->SetNeedleFillColor(0xFF808080);
  EXPECT_EQ(Needle->GetBrush()->GetColor(), 0xFF808080u);
  EXPECT_EQ(Highlight->GetBrush()->GetColor(), 0xFF404040u);
  S->SetNeedleFillColor(0x80FF3311);  // halves round to even, alpha kept
  EXPECT_EQ(Highlight->GetBrush()->GetColor(), 0x80801A08u);
  // Moving only the active element keeps the cached layers.
  (void)S->PaintToBitmap();
  S->SetNeedleFillColor(0xFF00FF00);
  EXPECT_FALSE(S->GetNeedBuffers());
  S->SetDesign(sdSimple);
  const TAlphaColor Kept = Highlight->GetBrush()->GetColor();
  S->SetNeedleFillColor(0xFF2040FF);
  EXPECT_EQ(Needle->GetBrush()->GetColor(), 0xFF2040FFu);
  EXPECT_EQ(Highlight->GetBrush()->GetColor(), Kept);
  // A stroke colour of 0 switches the stroke off.
  S->SetNeedleStrokeColor(0);
  EXPECT_EQ(Needle->GetPen()->GetKind(), bkNone);
  S->SetKnobStrokeColor(0);
  EXPECT_EQ(Elem(*S, "Knob")->GetPen()->GetKind(), bkNone);
}

TEST(Speedometer, ColourWritersWithAndWithoutGradients) {
  auto S = NewSpeedometer();
  S->SetFrameColor(0xFF204080);
  EXPECT_EQ(StopColor(*S, "linearGradientFrame", 0), 0xFF204080u);
  S->SetBackfaceColor(0xFF102030);
  EXPECT_EQ(StopColor(*S, "linearGradientBackface", 0), 0xFF102030u);
  EXPECT_EQ(StopColor(*S, "linearGradientBackfaceHighlight", 0), 0xFF102030u);
  S->SetKnobFillColor(0xFFC0C000);
  EXPECT_EQ(StopColor(*S, "GradientKnob", 0), 0xFFC0C000u);
  S->SetDecorationFillColor(0xFFFF8000);
  EXPECT_EQ(StopColor(*S, "GradientDecoration", 0), 0xFFFF8000u);
  EXPECT_EQ(Elem(*S, "Decoration")->GetBrush()->GetKind(), bkGradient);
  S->SetMarkersFillColor(0xFFFFFF00);
  EXPECT_EQ(Elem(*S, "MarkersMinor")->GetBrush()->GetColor(), 0xFFFFFF00u);

  S->SetEnableGradients(false);
  struct TFlat {
    const char* Id;
    TAlphaColor Color;
  } Flat[] = {{"BackfaceFlat", 0xFF102030}, {"BackfaceHighlight", 0xFF102030}, {"OuterFrame", 0xFF204080},
              {"Knob", 0xFFC0C000},        {"Decoration", 0xFFFF8000}};
  for (const TFlat& F : Flat) {
    EXPECT_EQ(Elem(*S, F.Id)->GetBrush()->GetKind(), bkSolid) << F.Id;
    EXPECT_EQ(Elem(*S, F.Id)->GetBrush()->GetColor(), F.Color) << F.Id;
  }
  S->SetBackfaceColor(0xFF300000);
  S->SetFrameColor(0xFF003000);
  S->SetKnobFillColor(0xFF000030);
  S->SetDecorationFillColor(0xFF00FFFF);  // flat: the decoration shows it at once
  EXPECT_EQ(Elem(*S, "BackfaceFlat")->GetBrush()->GetColor(), 0xFF300000u);
  EXPECT_EQ(Elem(*S, "OuterFrame")->GetBrush()->GetColor(), 0xFF003000u);
  EXPECT_EQ(Elem(*S, "Knob")->GetBrush()->GetColor(), 0xFF000030u);
  EXPECT_EQ(Elem(*S, "Decoration")->GetBrush()->GetColor(), 0xFF00FFFFu);
  EXPECT_EQ(StopColor(*S, "linearGradientFrame", 0), 0xFF204080u);  // the gradient is left alone
  S->SetEnableGradients(true);
  EXPECT_EQ(Elem(*S, "OuterFrame")->GetBrush()->GetURI(), "linearGradientFrame");
}

TEST(Speedometer, ALightColourTintKeepsTheGlassTranslucent) {
  auto S = NewSpeedometer();
  S->SetSize(340.5f, 233.86f);
  // A point under the glass, on the dark dial between the ticks.
  const TPointF Spot{95, 110};
  const int Before = Brightness(S->PaintToBitmap().GetPixel(int(Spot.X), int(Spot.Y)));
  S->SetLightColor(0xFFFFE0A0);
  EXPECT_EQ(StopColor(*S, "linearGradientShine", 0), 0xFFFFE0A0u);
  EXPECT_EQ(Elem(*S, "NeedleShadow")->GetBrush()->GetColor(), TOvSVGCustomInstrument::ShadowColorOf(0xFFFFE0A0));
  const int After = Brightness(S->PaintToBitmap().GetPixel(int(Spot.X), int(Spot.Y)));
  EXPECT_LT(After, 150);  // the dial still shows through
  EXPECT_NEAR(After, Before, 20);
}

TEST(Speedometer, PartsDesignAndFont) {
  auto S = NewSpeedometer();
  S->SetParts(TOvSpeedometer::AllParts - TOvSpeedometer::spGlass - TOvSpeedometer::spLabels);
  EXPECT_FALSE(Elem(*S, "Glass")->GetVisible());
  EXPECT_FALSE(Elem(*S, "Labels")->GetVisible());
  EXPECT_TRUE(Elem(*S, "NeedleGroup")->GetVisible());
  S->SetParts(TOvSpeedometer::AllParts);
  S->SetDesign(sdSimple);
  for (const char* Id : {"BackfaceHighlight", "InnerFrame", "NeedleHighlight", "Glass", "NeedleShadow"})
    EXPECT_FALSE(Elem(*S, Id)->GetVisible()) << Id;
  S->SetParts(TOvSpeedometer::AllParts - TOvSpeedometer::spKnob);
  EXPECT_FALSE(Elem(*S, "Glass")->GetVisible());  // still the simple design
  EXPECT_FALSE(Elem(*S, "KnobGroup")->GetVisible());
  // The detailed design reloads the template; labels and needle follow Min, Max and Value.
  S->SetMax(120);
  S->SetValue(60);
  S->SetDesign(sdDetailed);
  EXPECT_TRUE(Elem(*S, "Glass")->GetVisible());
  EXPECT_EQ(LabelTexts(*S).back(), "120");
  EXPECT_NEAR(S->GetNeedleAngle(), 0.05, 1e-3);
  EXPECT_TRUE(SameRotation(Elem(*S, "NeedleGroup")->GetMatrix(), kKnob, 0.05));

  S->GetFont()->SetSize(23);
  TSVGGraphicElement* Labels = Elem(*S, "Labels");
  EXPECT_FALSE(Labels->IsInherited(ipFontSize));
  EXPECT_FLOAT_EQ(Labels->GetFont()->GetSize(), 23);
  EXPECT_FLOAT_EQ(Labels->GetItem(0)->As<TSVGGraphicElement>().GetFont()->GetSize(), 23);

  // The font and the parts come back from a stream and restyle the copy.
  S->SetParts(TOvSpeedometer::AllParts - TOvSpeedometer::spDecoration);
  std::unique_ptr<TControl> Copy(CloneControl(S.get(), nullptr, nullptr));
  auto& C = Copy->As<TOvSpeedometer>();
  EXPECT_FLOAT_EQ(C.GetFont()->GetSize(), 23);
  EXPECT_FLOAT_EQ(Elem(C, "Labels")->GetFont()->GetSize(), 23);
  EXPECT_EQ(C.GetParts(), S->GetParts());
  EXPECT_FALSE(Elem(C, "Decoration")->GetVisible());
  EXPECT_EQ(LabelTexts(C).back(), "120");
}

// The needle, found in the drawing, points at the printed label of its value.
TEST(Speedometer, TheNeedleTipPointsAtThePrintedLabelOfItsValue) {
  auto S = NewSpeedometer();
  S->SetSize(681, 468);
  const TView V{S->CalcDestRect(), 340.5f, 233.86f};
  struct TCase {
    float Max, Value;
    const char* Label;
  } Cases[] = {{240, 0, "0"}, {240, 120, "120"}, {240, 200, "200"}, {100, 50, "50"}, {100, 100, "100"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Label);
    S->SetMax(C.Max);
    S->SetValue(C.Value);
    S->SetParts(TOvSpeedometer::AllParts);
    const TBitmap With = S->PaintToBitmap();
    S->SetParts(TOvSpeedometer::AllParts - TOvSpeedometer::spNeedle);
    const TBitmap Without = S->PaintToBitmap();
    S->SetParts(TOvSpeedometer::AllParts - TOvSpeedometer::spNeedle - TOvSpeedometer::spLabels);
    const TBitmap Bare = S->PaintToBitmap();
    // The needle's own pixels are those it brightens (its shadow only darkens).
    const auto Needle = Pixels(V, With, Without, [](TAlphaColor A, TAlphaColor B) { return Brightness(A) > Brightness(B) + 60; });
    ASSERT_GT(Needle.size(), 200u);
    const TPointF Tip = Farthest(Needle, kKnob);
    // (the last few units of the tip lie on the white major tick, which it cannot brighten)
    EXPECT_GT(std::hypot(Tip.X - kKnob.X, Tip.Y - kKnob.Y), 110);
    const double TipAngle = Heading(kKnob, Tip);
    // The printed labels: what the labels brighten on the bare dial.
    const auto Printed = Pixels(V, Without, Bare, [](TAlphaColor A, TAlphaColor B) { return Brightness(A) > Brightness(B) + 60; });
    int Count = 0;
    const TPointF Mark = CentroidNear(Printed, kKnob, TipAngle, 12, 80, 130, Count);
    ASSERT_GT(Count, 40) << "no label in the needle's direction " << TipAngle;
    EXPECT_LT(AngleGap(Heading(kKnob, Mark), TipAngle), 2.0);
    // ...and that label reads the value.
    std::string Under;
    TSVGGraphicElement* Labels = Elem(*S, "Labels");
    for (int i = 0; i < Labels->GetCount(); ++i) {
      auto& T = Labels->GetItem(i)->As<TSVGCustomText>();
      if (T.GetBoundsRect(TMatrix::Identity()).Contains(Mark)) Under = T.GetText();
    }
    EXPECT_EQ(Under, C.Label);
  }
}

// ============================================================================================
// Compass

std::unique_ptr<TOvCompass> NewCompass() { return MakeComponent<TOvCompass>(); }

TEST(Compass, ANewCompassTurnsItsFaceAndHoldsTheNeedleNorth) {
  auto C = NewCompass();
  EXPECT_EQ(C->GetRotate(), cmpFaceNRose);
  EXPECT_EQ(C->GetActiveSVGElement(), Elem(*C, "Backface"));
  // The needle is drawn 18 degrees east of north by its ancestor: given -18, it reads north.
  EXPECT_TRUE(SameRotation(Elem(*C, "Needle")->GetMatrix(), kDial, -18));
  EXPECT_EQ(C->GetDecorationFillColor(), 0xFFAFC6C5u);
  EXPECT_EQ(C->GetBackfaceColor(), 0xFFF2F2F2u);
  EXPECT_EQ(C->GetKnobFillColor(), 0xFF808080u);
  EXPECT_EQ(C->GetNeedleHighColor(), 0xFFCC0000u);
  EXPECT_EQ(C->GetNeedleLowColor(), 0xFF3465A4u);
  EXPECT_EQ(C->GetNumbersFillColor(), 0xFF2E3436u);
  EXPECT_EQ(C->GetBackfaceLinesStrokeColor(), 0xFFD3D7CFu);
  C->SetAngle(30.0f);
  EXPECT_TRUE(SameRotation(Elem(*C, "Backface")->GetMatrix(), kDial, 30));
  EXPECT_TRUE(Elem(*C, "BackfaceDetail")->GetMatrix().IsIdentity());
}

TEST(Compass, AngleIsLimitedWithoutOnChange) {
  auto C = NewCompass();
  int Changes = 0;
  C->OnChange = [&](TObject*) { ++Changes; };
  struct TCase {
    float Write, Stored;
  } Cases[] = {{370, 360}, {-5, 0}, {123.5f, 123.5f}, {NAN, 123.5f}, {INFINITY, 123.5f}};
  for (const TCase& K : Cases) {
    C->SetAngle(K.Write);
    EXPECT_FLOAT_EQ(C->GetAngle(), K.Stored) << K.Write;
  }
  EXPECT_EQ(Changes, 0);
}

TEST(Compass, DegreesMinutesAndSeconds) {
  auto C = NewCompass();
  C->SetAngle(10.5f);
  EXPECT_EQ(C->GetDegrees(), 10);
  EXPECT_EQ(C->GetMinutes(), 30);
  EXPECT_NEAR(C->GetSeconds(), 0, 1e-3);
  C->SetMinutes(15);
  EXPECT_FLOAT_EQ(C->GetAngle(), 10.25f);
  C->SetAngle(10, 30, 36);
  EXPECT_NEAR(C->GetAngle(), 10.51, 1e-5);
  EXPECT_NEAR(C->GetSeconds(), 36, 0.1);
  C->SetDegrees(200);  // the fraction stays
  EXPECT_NEAR(C->GetAngle(), 200.51, 1e-4);
  C->SetSeconds(0);
  EXPECT_NEAR(C->GetAngle(), 200.5, 1e-4);
  C->SetAngle(359, 59, 3600);  // past 360: limited
  EXPECT_FLOAT_EQ(C->GetAngle(), 360);
}

TEST(Compass, SwitchingTheMovingPartPutsTheOldOneBackToRest) {
  auto C = NewCompass();
  C->SetAngle(90.0f);
  (void)C->PaintToBitmap();
  C->SetRotate(cmpNeedle);
  EXPECT_TRUE(SameRotation(Elem(*C, "Backface")->GetMatrix(), kDial, 0));
  EXPECT_TRUE(SameRotation(Elem(*C, "Needle")->GetMatrix(), kDial, 72));  // 90 - 18: east
  EXPECT_FLOAT_EQ(C->GetAngle(), 90);
  EXPECT_EQ(C->GetActiveSVGElement(), Elem(*C, "Needle"));
  EXPECT_TRUE(C->GetNeedBuffers());
  C->SetRotate(cmpFace);
  EXPECT_TRUE(SameRotation(Elem(*C, "Needle")->GetMatrix(), kDial, -18));
  EXPECT_TRUE(SameRotation(Elem(*C, "BackfaceDetail")->GetMatrix(), kDial, 90));
  EXPECT_TRUE(SameRotation(Elem(*C, "Backface")->GetMatrix(), kDial, 0));
  EXPECT_EQ(C->GetActiveSVGElement(), Elem(*C, "BackfaceDetail"));
  // A heading change moves only the active element: the layers stay.
  (void)C->PaintToBitmap();
  C->SetAngle(45.0f);
  EXPECT_FALSE(C->GetNeedBuffers());
}

TEST(Compass, KnobAndNeedleColours) {
  auto C = NewCompass();
  C->SetKnobFillColor(0xFF808080);
  const struct {
    const char* Id;
    TAlphaColor First, Second;
  } Knob[] = {{"linearGradientKnobHead", 0xFF808080, 0xFFFFFFFF},
              {"linearGradientKnobDriveUp", 0xFF404040, 0xFFFFFFFF},
              {"linearGradientKnobDriveAcross", 0xFF404040, 0xFFFFFFFF},
              {"linearGradientKnobFrame", 0xFFFFFFFF, 0xFF808080}};
  C->SetKnobFillColor(0xFF102030);
  C->SetKnobFillColor(0xFF808080);  // back: light 256 limited to 255, dark 64
  for (const auto& K : Knob) {
    EXPECT_EQ(StopColor(*C, K.Id, 0), K.First) << K.Id;
    EXPECT_EQ(StopColor(*C, K.Id, 1), K.Second) << K.Id;
  }
  C->SetNeedleHighColor(0xFF00CC00);
  C->SetNeedleHighColor(0xFFCC0000);
  EXPECT_EQ(Elem(*C, "NeedleHigh")->GetBrush()->GetColor(), 0xFFCC0000u);
  EXPECT_EQ(Elem(*C, "NeedleHigh")->GetPen()->GetColor(), 0xFFF50000u);
  EXPECT_EQ(StopColor(*C, "linearGradientNeedleHighShadow", 0), 0xFF3D0000u);
  EXPECT_EQ(StopColor(*C, "linearGradientNeedleHighShadow", 1), 0xFFF50000u);
  C->SetNeedleLowColor(0x80FFFF10);  // bright limited to 255, alpha kept
  EXPECT_EQ(Elem(*C, "NeedleLow")->GetPen()->GetColor(), 0x80FFFF13u);
  EXPECT_EQ(StopColor(*C, "linearGradientNeedleLowShadow", 0), 0x804C4C05u);
  // Flat: every knob part wears the fill colour.
  C->SetEnableGradients(false);
  C->SetKnobFillColor(0xFF336699);
  for (const char* Id : {"KnobHead", "ScrewDriveUp", "ScrewDriveAcross", "KnobFrame"})
    EXPECT_EQ(Elem(*C, Id)->GetBrush()->GetColor(), 0xFF336699u) << Id;
  C->SetKnobStrokeColor(0);
  EXPECT_EQ(Elem(*C, "Knob")->GetPen()->GetKind(), bkNone);
}

TEST(Compass, FaceColoursRoseAndParts) {
  auto C = NewCompass();
  C->SetBackfaceColor(0xFF204060);  // tinted from the last stop
  EXPECT_EQ(StopColor(*C, "linearGradientBackface", 1), 0xFF204060u);
  C->SetBackfaceLinesFillColor(0xFF800000);
  EXPECT_EQ(Elem(*C, "InnerCircle")->GetBrush()->GetColor(), 0xFF800000u);
  EXPECT_EQ(Elem(*C, "BackfaceLines")->GetBrush()->GetColor(), 0xFF800000u);
  // The rose takes the gauge's larger star; other shapes are the plain ones.
  auto* Rose = Get<TSVGPath>(*C, "Rose");
  C->SetDecoration(dcStar);
  EXPECT_EQ(Rose->GetDataText(), [] {
    TOvPathData P;
    P.SetData(GaugeDecorationShape(dcStar));
    return P.GetData();
  }());
  C->SetDecoration(dcCar);
  EXPECT_EQ(Rose->GetDataText(), [] {
    TOvPathData P;
    P.SetData(DecorationShape(dcCar));
    return P.GetData();
  }());
  C->SetParts(TOvCompass::AllParts - TOvCompass::cpRose - TOvCompass::cpBackfaceLines);
  EXPECT_FALSE(Rose->GetVisible());
  EXPECT_FALSE(Elem(*C, "InnerCircle")->GetVisible());
  EXPECT_TRUE(Elem(*C, "Numbers")->GetVisible());
  C->SetDesign(sdSimple);
  for (const char* Id : {"FrameOrnamentation", "ReflectionLow", "ReflectionHigh", "BackfaceShadow", "Numbers",
                         "Markers", "NeedleHighShadow", "NeedleHighHighlight", "NeedleLowShadow",
                         "NeedleLowHighlight", "ScrewDriveUp", "ScrewDriveAcross", "KnobFrame"})
    EXPECT_FALSE(Elem(*C, Id)->GetVisible()) << Id;
  C->SetParts(TOvCompass::AllParts);
  EXPECT_FALSE(Elem(*C, "Numbers")->GetVisible());  // still the simple design
  C->SetDesign(sdDetailed);
  C->SetEnableGradients(false);
  EXPECT_FALSE(Elem(*C, "FrameOrnamentation")->GetVisible());
  EXPECT_EQ(Elem(*C, "ReflectionHigh")->GetBrush()->GetColor(), C->GetLightColor());
  C->SetLightColor(0xFFFFF0C0);
  EXPECT_EQ(Elem(*C, "ReflectionLow")->GetBrush()->GetColor(), 0xFFFFF0C0u);
  EXPECT_EQ(Elem(*C, "BackfaceShadow")->GetBrush()->GetColor(), TOvSVGCustomInstrument::ShadowColorOf(0xFFFFF0C0));
}

TEST(Compass, FlatReflectionsStayTranslucent) {
  auto C = NewCompass();
  C->SetEnableGradients(false);
  C->SetBackfaceColor(0xFF203040);
  const TPointF Spot{120, 150};  // inside the upper reflection, on the dial
  const int With = Brightness(C->PaintToBitmap(400, 400).GetPixel(int(Spot.X), int(Spot.Y)));
  C->SetDesign(sdSimple);  // no reflections; the flat face stays
  const int Without = Brightness(C->PaintToBitmap(400, 400).GetPixel(int(Spot.X), int(Spot.Y)));
  EXPECT_GT(With, Without + 40);
  EXPECT_LT(With, 200);
}

// The needle, found in the drawing, points at the printed number of the heading it shows: in
// needle mode the needle turns to it; in the face modes the face brings it under the needle.
TEST(Compass, TheNeedlePointsAtThePrintedHeading) {
  struct TCase {
    TCompassMovablePart Mode;
    float Angle;
    const char* Number;
  } Cases[] = {{cmpNeedle, 60, "60"},     {cmpNeedle, 240, "240"},    {cmpFace, 300, "60"},
               {cmpFace, 30, "330"},      {cmpFaceNRose, 300, "60"},  {cmpFaceNRose, 150, "210"}};
  using P = TOvCompass;
  for (const TCase& K : Cases) {
    SCOPED_TRACE(std::string(K.Number) + " in mode " + std::to_string(K.Mode));
    auto C = NewCompass();
    C->SetRotate(K.Mode);
    C->SetAngle(K.Angle);
    const TView V{C->CalcDestRect(), 400, 400};
    const TBitmap With = C->PaintToBitmap();
    C->SetParts(P::AllParts - P::cpNeedle - P::cpNeedleShadow);
    const TBitmap Face = C->PaintToBitmap();
    C->SetParts(P::AllParts - P::cpNeedle - P::cpNeedleShadow - P::cpNumbers);
    const TBitmap Bare = C->PaintToBitmap();
    // The north half: red where the face has none.
    const auto Red = Pixels(V, With, Face, [](TAlphaColor A, TAlphaColor B) {
      return GetRed(A) > 150 && GetGreen(A) < 90 && GetBlue(A) < 90 && !(GetRed(B) > 150 && GetGreen(B) < 90);
    });
    ASSERT_GT(Red.size(), 200u);
    const TPointF Tip = Farthest(Red, kDial);
    EXPECT_GT(std::hypot(Tip.X - kDial.X, Tip.Y - kDial.Y), 100);
    const double TipAngle = Heading(kDial, Tip);
    // The printed numbers: what they darken on the bare face.
    const auto Ink = Pixels(V, Face, Bare, [](TAlphaColor A, TAlphaColor B) { return Brightness(A) + 60 < Brightness(B); });
    int Count = 0;
    const TPointF Mark = CentroidNear(Ink, kDial, TipAngle, 12, 105, 140, Count);
    ASSERT_GT(Count, 20) << "no number in the needle's direction " << TipAngle;
    EXPECT_LT(AngleGap(Heading(kDial, Mark), TipAngle), 2.5);
    // ...and it is the heading's number, where the turned face prints it.
    const TMatrix FaceTurn = Elem(*C, "BackfaceDetail")->GetMatrix() * Elem(*C, "Backface")->GetMatrix();
    std::string Under;
    TSVGGraphicElement* Numbers = Elem(*C, "Numbers");
    for (int i = 0; i < Numbers->GetCount(); ++i) {
      auto& T = Numbers->GetItem(i)->As<TSVGCustomText>();
      if (T.GetBoundsRect(FaceTurn).Contains(Mark)) Under = T.GetText();
    }
    EXPECT_EQ(Under, K.Number);
  }
}

}  // namespace
}  // namespace ov
