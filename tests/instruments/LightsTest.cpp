// The signal lights: lamp states and their overlays, per-lamp symbols, the shaded body colours,
// parts and gradients, and what a lit or dark lamp looks like at the dashboard's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "instruments/InstrumentClasses.h"
#include "instruments/OvLights.h"
#include "platform/core/Resources.h"
#include "platform/core/Streams.h"
#include "platform/core/Streaming.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/geometry/OvPathData.h"

namespace ov {

namespace {

using TTraffic = TOvTrafficLight;
using TCube = TOvCubeLight;

TSVGGraphicElement* Element(const TOvSVGCustomInstrument& I, const char* Id) {
  TSVGGraphicElement* E = nullptr;
  EXPECT_TRUE(I.TryGetElement(Id, E)) << Id;
  return E;
}

TAlphaColor Fill(const TOvSVGCustomInstrument& I, const char* Id) { return Element(I, Id)->GetBrush()->GetColor(); }
std::string ShineOf(const TOvSVGCustomInstrument& I, const char* Id) { return Element(I, Id)->GetBrush()->GetURI(); }
bool Shown(const TOvSVGCustomInstrument& I, const char* Id) { return Element(I, Id)->GetVisible(); }

std::vector<TAlphaColor> Stops(const TOvSVGCustomInstrument& I, const char* Id) {
  TSVGCustomGradient* G = nullptr;
  EXPECT_TRUE(I.TryGetElement(Id, G)) << Id;
  std::vector<TAlphaColor> Out;
  for (int i = 0; G && i < G->GetCount(); ++i)
    if (auto* S = dynamic_cast<TSVGGradientStop*>(G->GetItem(i))) Out.push_back(S->GetStopBrush()->GetColor());
  return Out;
}

std::string ShapeText(TDecoration Value) {
  TOvPathData P;
  P.SetData(DecorationShape(Value));
  return P.GetData();
}

struct TLampProbe {
  const char *Light, *Shine;
  TTraffic::TLight Lamp;
  TAlphaColor Color;
};
const TLampProbe kLamps[] = {
    {"RedLight", "RedLightShine", TTraffic::ltRed, 0xFFFF0000},
    {"YellowLight", "YellowLightShine", TTraffic::ltYellow, 0xFFFEFF90},
    {"GreenLight", "GreenLightShine", TTraffic::ltGreen, 0xFF00E400},
};

void ExpectLamps(const TTraffic& T, TTraffic::TLights Lit) {
  for (const TLampProbe& L : kLamps) {
    SCOPED_TRACE(L.Light);
    const bool On = Lit.Contains(L.Lamp);
    EXPECT_EQ(Fill(T, L.Light), On ? L.Color : T.GetOffColor());
    EXPECT_EQ(ShineOf(T, L.Shine), On ? "GradientShine" : "GradientDim");
  }
}

// A copy of a template under another name whose frame gradient holds only the given stops.
std::string RegisterFrameStops(const std::string& From, const std::string& Name, const std::string& Stops) {
  static std::vector<std::unique_ptr<std::string>> Keep;  // resources must outlive the program
  TResourceStream Stream(From);
  std::string Text(reinterpret_cast<const char*>(Stream.Memory()), size_t(Stream.GetSize()));
  const size_t Open = Text.find('>', Text.find("<linearGradient id=\"linearGradientFrame\""));
  const size_t Close = Text.find("</linearGradient>", Open);
  EXPECT_NE(Close, std::string::npos);
  if (Close != std::string::npos) Text.replace(Open + 1, Close - Open - 1, Stops);
  Keep.push_back(std::make_unique<std::string>(std::move(Text)));
  RegisterResource(Name.c_str(), reinterpret_cast<const unsigned char*>(Keep.back()->data()), Keep.back()->size());
  return Name;
}

}  // namespace

// The traffic light over a frame gradient with only three stops (the writer shifts by stop 3).
class TThreeStopTrafficLight : public TOvTrafficLight {
  OV_CLASS(TThreeStopTrafficLight, TOvTrafficLight)
 public:
  using TOvTrafficLight::TOvTrafficLight;
  std::string GetTemplateName() const override {
    static const std::string Name = RegisterFrameStops(
        "TrafficLightSVG", "TrafficLightThreeStops",
        R"(<stop offset="0" stop-color="#5d5f5b"/><stop offset="0.5" stop-color="#3d3e3c"/>)"
        R"(<stop offset="1" stop-color="#2a2a2a"/>)");
    return Name;
  }
};

// ... and the cube light with only two (the load reads stop 2).
class TTwoStopCubeLight : public TOvCubeLight {
  OV_CLASS(TTwoStopCubeLight, TOvCubeLight)
 public:
  using TOvCubeLight::TOvCubeLight;
  std::string GetTemplateName() const override {
    static const std::string Name = RegisterFrameStops(
        "CubeLightSVG", "CubeLightTwoStops",
        R"(<stop offset="0" stop-color="#6b6d69"/><stop offset="1" stop-color="#2a2a2a"/>)");
    return Name;
  }
};

TEST(Lights, BothAreRegisteredAndStartFromTheirDeclaredDefaults) {
  RegisterInstrumentClasses();
  for (const char* Name : {"TOvTrafficLight", "TOvCubeLight"}) {
    SCOPED_TRACE(Name);
    TClass Class = GetClass(Name);
    ASSERT_NE(Class, nullptr);
    std::unique_ptr<TObject> Made(Class->Create(nullptr));
    auto& Light = Made->As<TOvSVGCustomInstrument>();
    ASSERT_NE(Light.GetActiveSVGElement(), nullptr);
    EXPECT_EQ(Light.GetActiveSVGElement(), Element(Light, "Lights"));
    // Everything read back from the template equals what the class declares, so nothing is
    // streamed for a light left as it was made.
    for (const TPropInfo* P : Class->Properties()) {
      if (!P->HasDefault || !P->GetOrd) continue;
      SCOPED_TRACE(P->Name);
      EXPECT_EQ(P->GetOrd(Light), P->OrdDefault);
      EXPECT_FALSE(P->IsStored(Light));
    }
    // Run-time only: writable by name, never stored.
    SetEnumProp(&Light, "Design", "sdSimple");
    EXPECT_EQ(Light.GetDesign(), sdSimple);
    EXPECT_FALSE(Class->FindProperty("Design")->IsStored(Light));
    SetStrProp(&Light, "FormatStr", "0.00");
    EXPECT_FALSE(Class->FindProperty("FormatStr")->IsStored(Light));
  }
  auto Cube = MakeComponent<TCube>();
  EXPECT_EQ(Cube->GetWidth(), 100);
  EXPECT_EQ(Cube->GetHeight(), 100);
  auto Traffic = MakeComponent<TTraffic>();
  EXPECT_EQ(Traffic->GetWidth(), 200);
  ExpectLamps(*Traffic, {TTraffic::ltRed});
}

TEST(Lights, AnyCombinationOfLampsLightsAndOnlyTheLampsRepaint) {
  auto T = MakeComponent<TTraffic>();
  int Changes = 0;
  T->OnChange = [&](TObject*) { ++Changes; };
  (void)T->PaintToBitmap();
  const std::vector<TTraffic::TLights> States = {
      {}, {TTraffic::ltRed, TTraffic::ltGreen}, {TTraffic::ltRed, TTraffic::ltYellow, TTraffic::ltGreen},
      {TTraffic::ltYellow}};
  for (const TTraffic::TLights& Lit : States) {
    SCOPED_TRACE(Lit.Bits());
    const int Before = Changes;
    T->SetLights(Lit);
    EXPECT_EQ(Changes, Before + 1);
    ExpectLamps(*T, Lit);
    EXPECT_FALSE(T->GetNeedBuffers()) << "a lamp change stays inside the active element";
    T->SetLights(Lit);
    EXPECT_EQ(Changes, Before + 1) << "the same lamps again change nothing";
  }
  // Bits beyond the three lamps (a damaged stream) are dropped.
  SetOrdProp(T.get(), "Lights", 0xF1);
  EXPECT_EQ(T->GetLights(), TTraffic::TLights{TTraffic::ltRed});
  SetOrdProp(T.get(), "Parts", -1);
  EXPECT_EQ(T->GetParts(), TTraffic::AllParts);
  // Lamp colours and OffColor re-light the lamps at once, without raising OnChange.
  T->SetLights({TTraffic::ltRed});
  const int Before = Changes;
  T->SetRedLightColor(0xFFFF8000);
  T->SetOffColor(0xFF202020);
  EXPECT_EQ(Fill(*T, "RedLight"), 0xFFFF8000u);
  EXPECT_EQ(Fill(*T, "YellowLight"), 0xFF202020u);
  EXPECT_EQ(Fill(*T, "GreenLight"), 0xFF202020u);
  EXPECT_EQ(Changes, Before);
}

TEST(Lights, EachLampHasItsOwnSymbolAndAnUnsupportedOneKeepsThePrevious) {
  auto T = MakeComponent<TTraffic>();
  TSVGPath* Yellow = nullptr;
  TSVGPath* Red = nullptr;
  ASSERT_TRUE(T->TryGetElement("DecorationYellow", Yellow));
  ASSERT_TRUE(T->TryGetElement("DecorationRed", Red));
  T->SetLightDecoration(TTraffic::ltYellow, dcBolt);
  EXPECT_EQ(Yellow->GetDataText(), ShapeText(dcBolt));
  EXPECT_EQ(Red->GetData()->Count(), 0) << "the other lamps keep theirs";
  for (TDecoration Unsupported : {dcCar, dcPlaneTop, dcJet, dcSimpleBoat, dcCloudy, dcSunny, dcWinter, dcAutumn}) {
    SCOPED_TRACE(DecorationName(Unsupported));
    (void)T->PaintToBitmap();
    SetEnumProp(T.get(), "YellowDecoration", DecorationName(Unsupported));
    EXPECT_EQ(T->GetLightDecoration(TTraffic::ltYellow), Unsupported) << "the value itself is kept";
    EXPECT_EQ(Yellow->GetDataText(), ShapeText(dcBolt));
    T->SetLightDecoration(TTraffic::ltYellow, dcBolt);
  }
  T->SetLightDecoration(TTraffic::ltYellow, dcCustom);
  EXPECT_EQ(Yellow->GetData()->Count(), 0);
  // The single Decoration of the base re-applies the red lamp's symbol.
  T->SetLightDecoration(TTraffic::ltRed, dcWifi);
  Red->GetData()->Clear();
  T->SetDecoration(dcStar);
  EXPECT_EQ(Red->GetDataText(), ShapeText(dcWifi));
  // The cube light takes every shape.
  auto C = MakeComponent<TCube>();
  C->SetDecoration(dcCar);
  TSVGPath* Symbol = nullptr;
  ASSERT_TRUE(C->TryGetElement("DecorationRed", Symbol));
  EXPECT_EQ(Symbol->GetDataText(), ShapeText(dcCar));
}

TEST(Lights, ACubeLightMadeAtRunTimeIsLitInOnColor) {
  auto C = MakeComponent<TCube>();
  EXPECT_TRUE(C->GetChecked());
  EXPECT_EQ(C->GetOnColor(), 0xFFFF0000u);
  EXPECT_EQ(Fill(*C, "RedLight"), 0xFFFF0000u);
  EXPECT_EQ(ShineOf(*C, "RedLightShine"), "GradientShine");
  int Changes = 0;
  C->OnChange = [&](TObject*) { ++Changes; };
  (void)C->PaintToBitmap();
  C->SetChecked(false);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Fill(*C, "RedLight"), 0xFF000000u);
  EXPECT_EQ(ShineOf(*C, "RedLightShine"), "GradientDim");
  EXPECT_FALSE(C->GetNeedBuffers());
  C->SetOnColor(0xFF00FF00);
  EXPECT_EQ(Fill(*C, "RedLight"), 0xFF000000u) << "off stays off";
  C->SetChecked(true);
  EXPECT_EQ(Fill(*C, "RedLight"), 0xFF00FF00u);
  C->SetOffColor(0xFF400000);
  C->SetChecked(false);
  EXPECT_EQ(Fill(*C, "RedLight"), 0xFF400000u);
}

// FrameColor moves every stop of the frame gradient by the offset between the new colour and
// stop 3 of the template, each channel limited to 0..255; with gradients off it is a flat fill.
TEST(Lights, FrameColorShiftsEveryStopOfTheBodyShading) {
  auto Shift = [](TAlphaColor Stop, TAlphaColor New, TAlphaColor Ref) {
    auto Ch = [](int S, int N, int R) { return uint8_t(std::clamp(S + N - R, 0, 255)); };
    return MakeColor(Ch(GetRed(Stop), GetRed(New), GetRed(Ref)), Ch(GetGreen(Stop), GetGreen(New), GetGreen(Ref)),
                     Ch(GetBlue(Stop), GetBlue(New), GetBlue(Ref)), GetAlpha(Stop));
  };
  std::vector<std::unique_ptr<TOvSVGCustomInstrument>> Lights;
  Lights.push_back(MakeComponent<TTraffic>());
  Lights.push_back(MakeComponent<TCube>());
  for (auto& L : Lights) {
    SCOPED_TRACE(L->ClassName());
    const std::vector<TAlphaColor> Template = Stops(*L, "linearGradientFrame");
    ASSERT_GE(Template.size(), 4u);
    // A mid grey, then one bright enough that the light stops clip, then back from there.
    for (TAlphaColor New : {0xFF3465A4u, 0xFFF0F0F0u, 0xFF102030u}) {
      SCOPED_TRACE(New);
      (void)L->PaintToBitmap();
      SetOrdProp(L.get(), "FrameColor", New);
      EXPECT_TRUE(L->GetNeedBuffers());
      const std::vector<TAlphaColor> Now = Stops(*L, "linearGradientFrame");
      ASSERT_EQ(Now.size(), Template.size());
      for (size_t i = 0; i < Now.size(); ++i) EXPECT_EQ(Now[i], Shift(Template[i], New, Template[3])) << "stop " << i;
    }
    EXPECT_EQ(Element(*L, "Frame")->GetBrush()->GetURI(), "linearGradientFrame");
    L->SetEnableGradients(false);
    SetOrdProp(L.get(), "FrameColor", 0xFF556677);
    EXPECT_EQ(Element(*L, "Frame")->GetBrush()->GetKind(), bkSolid);
    EXPECT_EQ(Fill(*L, "Frame"), 0xFF556677u);
  }
}

TEST(Lights, AFrameGradientWithTooFewStopsFailsWithTheListIndexError) {
  auto T = MakeComponent<TThreeStopTrafficLight>();
  EXPECT_EQ(T->GetFrameColor(), 0xFF2A2A2Au) << "stop 2 is there";
  EXPECT_THROW(T->SetFrameColor(0xFF3465A4), EListError);
  EXPECT_THROW((void)MakeComponent<TTwoStopCubeLight>(), EListError);
}

TEST(Lights, DomeHoodAndHousingColours) {
  auto T = MakeComponent<TTraffic>();
  const std::vector<TAlphaColor> Dome = Stops(*T, "radialGradientDome");
  T->SetDomeColor(0xFF393949);  // stop 1 is the reference: every stop gains 0x10 blue
  const std::vector<TAlphaColor> Tinted = Stops(*T, "radialGradientDome");
  ASSERT_EQ(Tinted.size(), Dome.size());
  for (size_t i = 0; i < Dome.size(); ++i) EXPECT_EQ(Tinted[i], Dome[i] + 0x10) << "stop " << i;
  T->SetHoodColor(0xFF342424);
  EXPECT_EQ(Stops(*T, "linearGradientHousing")[1], 0xFF342424u);
  T->SetHousingColor(0xFF101820);
  for (const char* Id : {"FrontHousing", "LeftHousing", "RightHousing"}) EXPECT_EQ(Fill(*T, Id), 0xFF101820u) << Id;

  // Gradients off: flat body, dome and hoods, no shine; on again: the template gradients.
  T->SetEnableGradients(false);
  EXPECT_EQ(Fill(*T, "TopDome"), 0xFF393949u);
  for (const char* Id : {"LeftHood", "RightHood"}) EXPECT_EQ(Fill(*T, Id), 0xFF342424u) << Id;
  for (const TLampProbe& L : kLamps) EXPECT_FALSE(Shown(*T, L.Shine)) << L.Shine;
  T->SetHoodColor(0xFF505050);
  T->SetDomeColor(0xFF606060);
  for (const char* Id : {"LeftHood", "RightHood"}) EXPECT_EQ(Fill(*T, Id), 0xFF505050u) << Id;
  EXPECT_EQ(Fill(*T, "TopDome"), 0xFF606060u);
  T->SetEnableGradients(true);
  EXPECT_EQ(Element(*T, "LeftHood")->GetBrush()->GetURI(), "GradientLeftHousing");
  EXPECT_EQ(Element(*T, "RightHood")->GetBrush()->GetURI(), "GradientRightHousing");
  EXPECT_EQ(Element(*T, "TopDome")->GetBrush()->GetURI(), "radialGradientDome");
  for (const TLampProbe& L : kLamps) EXPECT_TRUE(Shown(*T, L.Shine)) << L.Shine;
  // The shine overlays belong to the detailed design only.
  T->SetDesign(sdSimple);
  T->SetEnableGradients(false);
  T->SetEnableGradients(true);
  for (const TLampProbe& L : kLamps) EXPECT_FALSE(Shown(*T, L.Shine)) << L.Shine;
}

TEST(Lights, PartsShowAndHideTheirElements) {
  auto T = MakeComponent<TTraffic>();
  // Each part, alone taken away, hides exactly its elements.
  const std::vector<std::pair<TTraffic::TPart, std::vector<const char*>>> Parts = {
      {TTraffic::tlTopDome, {"TopDome"}},
      {TTraffic::tlFrame, {"Frame"}},
      {TTraffic::tlRedLight, {"AssemblyRed"}},
      {TTraffic::tlYellowLightHousing, {"useYellowFrontHousing"}},
      {TTraffic::tlGreenLightLeftHood, {"useGreenLeftHousing", "GreenLeftShadow"}},
      {TTraffic::tlRedLightRightHood, {"useRedRightHousing"}},
      {TTraffic::tlYellowDecoration, {"DecorationYellow"}},
      {TTraffic::tlGreenLight, {"AssemblyGreen"}},
  };
  const std::vector<const char*> All = {"TopDome", "Frame", "AssemblyRed", "AssemblyGreen", "useYellowFrontHousing",
                                        "useGreenLeftHousing", "GreenLeftShadow", "useRedRightHousing",
                                        "DecorationYellow", "useRedLeftHousing", "RedLeftShadow"};
  for (const auto& [Part, Hidden] : Parts) {
    SCOPED_TRACE(GetEnumInfo(Part).NameOf(Part));
    (void)T->PaintToBitmap();
    T->SetParts(TTraffic::AllParts - Part);
    EXPECT_TRUE(T->GetNeedBuffers());
    for (const char* Id : All) {
      const bool ShouldHide = std::find_if(Hidden.begin(), Hidden.end(),
                                           [&](const char* H) { return std::string(H) == Id; }) != Hidden.end();
      EXPECT_EQ(Shown(*T, Id), !ShouldHide) << Id;
    }
  }
  auto C = MakeComponent<TCube>();
  C->SetParts({TCube::clFrame, TCube::clDecoration});
  EXPECT_TRUE(Shown(*C, "Frame"));
  EXPECT_TRUE(Shown(*C, "DecorationRed"));
  EXPECT_FALSE(Shown(*C, "AssemblyRed"));
  EXPECT_FALSE(Shown(*C, "useRedFrontHousing"));
}

// At the dashboard's 64 px a lit lamp reads bright and a dark one dark, in the cached paint
// after the lamps were switched (the cache is not rebuilt for it).
TEST(Lights, AtSixtyFourPixelsALitLampIsBrightAndADarkOneDark) {
  auto Luma = [](TAlphaColor C) { return (299 * GetRed(C) + 587 * GetGreen(C) + 114 * GetBlue(C)) / 1000; };
  auto T = MakeComponent<TTraffic>();
  T->SetSize(64, 64);
  (void)T->PaintToBitmap();
  // Lamp centres (100, 62), (100, 110), (100, 158) of the 200-unit template, scaled by 0.32;
  // probed a little below the centre, out of the white core.
  const int Y[] = {22, 37, 53};
  for (TTraffic::TLights Lit : {TTraffic::TLights{TTraffic::ltRed}, TTraffic::TLights{TTraffic::ltYellow, TTraffic::ltGreen}, TTraffic::TLights{}}) {
    SCOPED_TRACE(Lit.Bits());
    T->SetLights(Lit);
    const TBitmap B = T->PaintToBitmap();
    EXPECT_FALSE(T->GetNeedBuffers());
    for (const TLampProbe& L : kLamps) {
      const TAlphaColor P = B.GetPixel(32, Y[L.Lamp]);
      SCOPED_TRACE(L.Light);
      if (Lit.Contains(L.Lamp)) {
        EXPECT_GT(Luma(P), 90) << std::hex << P;
        // The lamp's own hue: its strongest channel stays strongest.
        const int R = GetRed(P), G = GetGreen(P), Bl = GetBlue(P);
        if (L.Lamp == TTraffic::ltRed) {
          EXPECT_GT(R, 2 * G) << std::hex << P;
        } else if (L.Lamp == TTraffic::ltGreen) {
          EXPECT_GT(G, 2 * R) << std::hex << P;
        } else {
          EXPECT_GT(std::min(R, G), Bl + 30) << std::hex << P;
        }
      } else {
        EXPECT_LT(Luma(P), 45) << std::hex << P;
      }
    }
  }
  auto C = MakeComponent<TCube>();
  C->SetSize(64, 64);
  for (bool On : {true, false, true}) {
    C->SetChecked(On);
    const TBitmap B = C->PaintToBitmap();
    const TAlphaColor P = B.GetPixel(36, 40);
    if (On) {
      EXPECT_GT(GetRed(P), 200) << std::hex << P;
      EXPECT_LT(GetGreen(P), 120) << std::hex << P;
    } else {
      EXPECT_LT(Luma(P), 45) << std::hex << P;
    }
  }
}

// The cached layers put every part where the full draw does (housings drawn from defs around
// the origin included), with two lamps lit and a symbol over one of them.
TEST(Lights, TheCachedPaintMatchesTheFullDraw) {
  std::vector<std::unique_ptr<TOvSVGCustomInstrument>> Lights;
  Lights.push_back(MakeComponent<TTraffic>());
  Lights.push_back(MakeComponent<TCube>());
  SetOrdProp(Lights[0].get(), "Lights", TTraffic::TLights{TTraffic::ltRed, TTraffic::ltGreen}.Bits());
  SetEnumProp(Lights[0].get(), "GreenDecoration", "dcBolt");
  SetEnumProp(Lights[1].get(), "Decoration", "dcStar");
  for (auto& L : Lights) {
    SCOPED_TRACE(L->ClassName());
    const TBitmap Cached = L->PaintToBitmap();
    L->SetBuffered(false);
    const TBitmap Full = L->PaintToBitmap();
    int Off = 0;
    for (int y = 0; y < Full.GetHeight(); ++y)
      for (int x = 0; x < Full.GetWidth(); ++x) {
        const TAlphaColor A = Cached.GetPixel(x, y), B = Full.GetPixel(x, y);
        for (int Shift : {0, 8, 16, 24})
          if (std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)) > 48) {
            ++Off;
            break;
          }
      }
    EXPECT_LT(Off, Full.GetWidth() * Full.GetHeight() / 100);
  }
}

}  // namespace ov
