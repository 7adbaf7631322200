// The batteries and the thermometer: the level scaled about its bottom edge, the modern
// battery's surface, the mercury range and column, the label columns, the bevel colour, the
// required template elements and the safe outcomes for a missing level and an empty range,
// and pixel probes of what is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>

#include "instruments/InstrumentClasses.h"
#include "instruments/OvBatteries.h"
#include "instruments/OvThermometer.h"
#include "platform/core/Resources.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/text/SVGText.h"

namespace ov {

// The families over a template of the test's making (a resource registered under Name).
template <class Base>
class TVariant : public Base {
 public:
  explicit TVariant(TComponent* AOwner) : Base(AOwner) {}
  static inline std::string Name;
  std::string GetTemplateName() const override { return Name; }
};
class TThermometerVariant : public TVariant<TOvThermometer> {
  OV_CLASS(TThermometerVariant, TOvThermometer)
 public:
  using TVariant::TVariant;
};
class TBatteryVariant : public TVariant<TOvBattery> {
  OV_CLASS(TBatteryVariant, TOvBattery)
 public:
  using TVariant::TVariant;
};
class TModernVariant : public TVariant<TOvBatteryModern> {
  OV_CLASS(TModernVariant, TOvBatteryModern)
 public:
  using TVariant::TVariant;
};

namespace {

std::string TemplateText(const std::string& Name) {
  std::ifstream In(std::string(OV_TEMPLATES_DIR) + "/" + Name + ".svg");
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// The template with From replaced by To, registered as a resource of its own; returns its name.
std::string Edited(const std::string& Template, const std::string& From, const std::string& To) {
  static std::deque<std::string> Keep;  // resources must outlive the program's use of them
  std::string Text = TemplateText(Template);
  const size_t At = Text.find(From);
  EXPECT_NE(At, std::string::npos) << From;
  if (At != std::string::npos) Text.replace(At, From.size(), To);
  Keep.push_back(Text);
  const std::string Name = Template + "Edit" + std::to_string(Keep.size());
  Keep.push_back(Name);
  RegisterResource(Keep.back().c_str(), reinterpret_cast<const unsigned char*>(Keep[Keep.size() - 2].data()),
                   Keep[Keep.size() - 2].size());
  return Name;
}

template <class T>
T* Element(const TOvSVGCustomInstrument& I, const std::string& Id) {
  T* E = nullptr;
  EXPECT_TRUE(I.TryGetElement(Id, E)) << Id;
  return E;
}

// Where the level element maps the point (X, Y) of its own coordinates.
float MappedY(const TOvSVGCustomInstrument& I, const std::string& Id, float Y) {
  return Element<TSVGGraphicElement>(I, Id)->GetMatrix().Transform(TPointF(50, Y)).Y;
}

TAlphaColor StopColor(const TOvSVGCustomInstrument& I, const std::string& Id, int Index) {
  auto* G = Element<TSVGCustomGradient>(I, Id);
  return static_cast<TSVGGradientStop*>(G->GetItem(Index))->GetStopBrush()->GetColor();
}

std::vector<std::string> Labels(const TOvThermometer& T, const std::string& Column) {
  std::vector<std::string> Out;
  auto* G = Element<TSVGGraphicElement>(T, Column);
  for (int i = 0; i < G->GetCount(); ++i) Out.push_back(G->GetItem(i)->As<TSVGCustomText>().GetText());
  return Out;
}

void ExpectMercury(const TOvThermometer& T, float Value) {
  SCOPED_TRACE(Value);
  // The template column runs from y 96 to 664 for -10 .. 132, 4 units a degree: the top is at 624 - 4 v.
  for (const char* Id : {"Mercury", "MercuryHighlight"}) {
    auto* R = Element<TSVGGraphicElement>(T, Id);
    EXPECT_NEAR(R->GetY(), 624 - 4 * Value, 1e-3) << Id;
    EXPECT_NEAR(R->GetY() + R->GetHeight(), 664, 1e-3) << Id;
  }
}

// The first row from Top down whose pixel in column X satisfies Is; -1 when none.
int FirstRow(const TBitmap& B, int X, int Top, const std::function<bool(TAlphaColor)>& Is) {
  for (int Y = Top; Y < B.GetHeight(); ++Y)
    if (Is(B.GetPixel(X, Y))) return Y;
  return -1;
}

bool Reddish(TAlphaColor C) { return GetRed(C) > 150 && GetGreen(C) < 90 && GetBlue(C) < 90; }
// A printed tick against the pale plate (its edges are antialiased to grey).
bool Dark(TAlphaColor C) { return GetAlpha(C) > 200 && GetRed(C) < 170 && GetGreen(C) < 170 && GetBlue(C) < 170; }
bool Bluish(TAlphaColor C) { return int(GetBlue(C)) > int(GetRed(C)) + 50; }

TEST(Battery, TheLevelScalesAboutItsBottomEdge) {
  auto B = MakeComponent<TOvBattery>();
  EXPECT_EQ(B->GetWidth(), 100);
  EXPECT_EQ(B->GetActiveSVGElement(), Element<TSVGGraphicElement>(*B, "LevelGroup"));
  int Changes = 0;
  B->OnChange = [&](TObject*) { ++Changes; };
  B->SetValue(25);
  // Level bounds y 36..170: a quarter of 134 above the bottom edge, which stays.
  EXPECT_NEAR(MappedY(*B, "LevelGroup", 170), 170, 1e-3);
  EXPECT_NEAR(MappedY(*B, "LevelGroup", 36), 170 - 134 * 0.25f, 1e-3);
  EXPECT_EQ(Changes, 1);
  B->SetValue(150);
  EXPECT_EQ(B->GetValue(), 100);
  EXPECT_EQ(Changes, 2);
  EXPECT_NEAR(MappedY(*B, "LevelGroup", 36), 36, 1e-3);

  auto M = MakeComponent<TOvBatteryModern>();
  EXPECT_EQ(M->GetWidth(), 105);
  M->SetValue(25);
  // Level bounds y 44..176; the surface's top follows the level's.
  EXPECT_NEAR(MappedY(*M, "Level", 176), 176, 1e-3);
  EXPECT_NEAR(MappedY(*M, "Level", 44), 176 - 132 * 0.25f, 1e-3);
  EXPECT_NEAR(Element<TSVGGraphicElement>(*M, "LevelTop")->GetY(), 176 - 132 * 0.25f, 1e-3);
  M->SetValue(150);
  EXPECT_EQ(M->GetValue(), 100);
  EXPECT_NEAR(Element<TSVGGraphicElement>(*M, "LevelTop")->GetY(), 44, 1e-3);
}

TEST(Battery, NonFiniteWritesAndAnEmptyRangeKeepTheLevel) {
  const float Bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  auto B = MakeComponent<TOvBattery>();
  B->SetValue(40);
  const TMatrix Before = Element<TSVGGraphicElement>(*B, "LevelGroup")->GetMatrix();
  for (float V : Bad) {
    B->SetValue(V);
    B->SetMin(V);
    B->SetMax(V);
  }
  EXPECT_EQ(B->GetValue(), 40);
  EXPECT_EQ(B->GetMin(), 0);
  EXPECT_EQ(B->GetMax(), 100);
  EXPECT_EQ(Element<TSVGGraphicElement>(*B, "LevelGroup")->GetMatrix(), Before);

  // Max equal to Min: the value is pulled to the single point, the level stays as it was.
  B->SetMax(0);
  EXPECT_EQ(B->GetMin(), 0);
  EXPECT_EQ(B->GetValue(), 0);
  EXPECT_EQ(Element<TSVGGraphicElement>(*B, "LevelGroup")->GetMatrix(), Before);
  B->SetMax(80);  // a range again: the level follows
  EXPECT_NEAR(MappedY(*B, "LevelGroup", 36), 170, 1e-3);
  // A range wider than a float holds still gives a finite level.
  B->SetMin(-3e38f);
  B->SetMax(3e38f);
  B->SetValue(1.5e38f);
  EXPECT_NEAR(MappedY(*B, "LevelGroup", 36), 170 - 134 * 0.75f, 1e-2);
  EXPECT_NO_THROW((void)B->PaintToBitmap());
}

TEST(Battery, ATemplateWithoutItsLevelDrawsNoLevelButKeepsTheValue) {
  TBatteryVariant::Name = Edited("BatterySVG", "id=\"LevelGroup\"", "id=\"Gone\"");
  auto B = MakeComponent<TBatteryVariant>();
  EXPECT_EQ(B->GetActiveSVGElement(), nullptr);
  int Changes = 0;
  B->OnChange = [&](TObject*) { ++Changes; };
  B->SetValue(30);
  EXPECT_EQ(B->GetValue(), 30);
  EXPECT_EQ(Changes, 1);
  EXPECT_NO_THROW((void)B->PaintToBitmap());

  TModernVariant::Name = Edited("BatteryModernSVG", "id=\"Level\"", "id=\"Gone\"");
  auto M = MakeComponent<TModernVariant>();
  M->SetValue(30);
  EXPECT_EQ(M->GetValue(), 30);
  EXPECT_NEAR(Element<TSVGGraphicElement>(*M, "LevelTop")->GetY(), 44, 1e-3) << "the surface stays";
  EXPECT_NO_THROW((void)M->PaintToBitmap());
}

TEST(Battery, ColourWritersTintTheGradientsOrPaintFlat) {
  auto B = MakeComponent<TOvBattery>();
  EXPECT_EQ(B->GetFillColor(), 0xFF68BAF4u);
  EXPECT_EQ(B->GetMarkersFillColor(), 0xFFFFF51Fu);
  B->SetFillColor(0xFF00FF00);
  EXPECT_EQ(StopColor(*B, "GradientLevel", 3), 0xFF00FF00u);  // rebased from the last stop
  B->SetTopColor(0xFF4B0082);
  EXPECT_EQ(StopColor(*B, "GradientTop", 2), 0xFF4B0082u);  // shifted by stop 2
  EXPECT_EQ(StopColor(*B, "GradientConnector", 2), 0xFF4B0082u);
  B->SetEnableGradients(false);
  B->SetFillColor(0xFFDC143C);
  auto* Glow = Element<TSVGGraphicElement>(*B, "BottomGlowLevel");
  EXPECT_EQ(Glow->GetBrush()->GetKind(), bkSolid);
  EXPECT_EQ(Glow->GetBrush()->GetColor(), 0xFFDC143Cu);
  EXPECT_FALSE(Element<TSVGGraphicElement>(*B, "MarkersLevel")->GetVisible());

  // The modern battery's flat top and backface colours reach what is drawn: the top group's
  // children and the backface have fills of their own.
  auto M = MakeComponent<TOvBatteryModern>();
  M->SetEnableGradients(false);
  M->SetTopColor(0xFF000000);
  M->SetBackfaceColor(0xFF000080);
  for (const char* Id : {"BatteryTop", "BatteryConnector"})
    EXPECT_EQ(Element<TSVGGraphicElement>(*M, Id)->GetBrush()->GetColor(), 0xFF000000u) << Id;
  auto* Back = Element<TSVGGraphicElement>(*M, "Backface");
  EXPECT_EQ(Back->GetBrush()->GetKind(), bkSolid);
  EXPECT_EQ(Back->GetBrush()->GetColor(), 0xFF000080u);
  M->SetEnableGradients(true);
  EXPECT_EQ(Back->GetBrush()->GetKind(), bkGradient);
}

TEST(Thermometer, TheMercuryRangeAndColumn) {
  auto T = MakeComponent<TOvThermometer>();
  EXPECT_EQ(T->GetWidth(), 75);
  EXPECT_EQ(T->GetActiveSVGElement(), Element<TSVGGraphicElement>(*T, "GlassPipette"));
  EXPECT_EQ(T->GetMaxMercury(), 132);
  EXPECT_EQ(T->GetMinMercury(), -10);
  ExpectMercury(*T, 0);
  T->SetValue(130);  // above Max, inside the column
  EXPECT_EQ(T->GetValue(), 130);
  ExpectMercury(*T, 130);
  T->SetValue(-20);
  EXPECT_EQ(T->GetValue(), -10);
  ExpectMercury(*T, -10);

  T->SetValue(60);
  T->SetMax(200);
  EXPECT_EQ(T->GetMaxMercury(), 220);
  EXPECT_EQ(T->GetMinMercury(), -18);  // 17.5 rounds to even
  T->SetMax(120);
  EXPECT_EQ(T->GetMaxMercury(), 132);
  EXPECT_EQ(T->GetMinMercury(), -10);
  // The column was read from the template once: the round trip leaves it whole.
  ExpectMercury(*T, 60);

  for (float V : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    T->SetValue(V);
    T->SetMin(V);
    T->SetMax(-V);
  }
  EXPECT_EQ(T->GetValue(), 60);
  EXPECT_EQ(T->GetMin(), 0);
  EXPECT_EQ(T->GetMax(), 120);
  ExpectMercury(*T, 60);

  auto Wide = MakeComponent<TOvThermometer>();
  Wide->SetMin(-3e38f);
  Wide->SetMax(3e38f);
  EXPECT_TRUE(std::isfinite(Wide->GetMaxMercury()) && std::isfinite(Wide->GetMinMercury()));
  Wide->SetValue(3e38f);
  EXPECT_TRUE(std::isfinite(Element<TSVGGraphicElement>(*Wide, "Mercury")->GetY()));

  // Max equal to Min: every label shows it, the column stays where it was.
  T->SetMin(120);
  EXPECT_EQ(T->GetMax(), 120);
  EXPECT_EQ(T->GetValue(), 120);
  EXPECT_EQ(T->GetMinMercury(), 120);
  EXPECT_EQ(T->GetMaxMercury(), 120);
  EXPECT_EQ(Labels(*T, "textLeft"), std::vector<std::string>(13, "120"));
  ExpectMercury(*T, 60);
  EXPECT_NO_THROW((void)T->PaintToBitmap());
}

TEST(Thermometer, LabelsRunFromMaxDownToMinOnBothColumns) {
  auto T = MakeComponent<TOvThermometer>();
  const std::vector<std::string> Scale = {"120", "110", "100", "90", "80", "70", "60",
                                          "50",  "40",  "30",  "20", "10", "0"};
  EXPECT_EQ(Labels(*T, "textLeft"), Scale);
  EXPECT_EQ(Labels(*T, "textRight"), Scale);
  T->SetMin(50);
  T->SetMax(90);
  EXPECT_EQ(Labels(*T, "textLeft").front(), "90");
  EXPECT_EQ(Labels(*T, "textLeft")[1], "86.7");
  EXPECT_EQ(Labels(*T, "textRight").back(), "50");
  T->SetFormatStr("0.00");
  EXPECT_EQ(Labels(*T, "textRight")[1], "86.67");
  // Detailed again reloads the template; the labels and the column are those of the range.
  T->SetValue(77);
  T->SetDesign(sdSimple);
  T->SetDesign(sdDetailed);
  EXPECT_EQ(Labels(*T, "textLeft").front(), "90.00");
  EXPECT_GT(Element<TSVGGraphicElement>(*T, "Mercury")->GetY(), 96);
}

TEST(Thermometer, FrameColourDarkensTheBevelAndTheLightColourLightsIt) {
  auto T = MakeComponent<TOvThermometer>();
  EXPECT_EQ(T->GetFrameColor(), 0xFFD3D7CFu);
  T->SetFrameColor(0xFFA0B0C0);
  EXPECT_EQ(StopColor(*T, "linearGradientFrameBevel", 0), 0xFF203040u);
  EXPECT_EQ(StopColor(*T, "linearGradientFrame", 0), 0xFFA0B0C0u);
  T->SetLightColor(0xFFFFE0C0);
  EXPECT_EQ(StopColor(*T, "linearGradientFrameBevel", 1), 0xFFFFE0C0u);
  T->SetFrameColor(0xFF102030);  // channels below 128 stop at 0
  EXPECT_EQ(StopColor(*T, "linearGradientFrameBevel", 0), 0xFF000000u);
}

TEST(Thermometer, PartsShowTheMinorTicksOnlyWithTheirMajorOnes) {
  auto T = MakeComponent<TOvThermometer>();
  T->SetParts(TOvThermometer::TParts{TOvThermometer::tpLeftMinorMarkers, TOvThermometer::tpRightMarkers,
                                     TOvThermometer::tpRightMinorMarkers, TOvThermometer::tpMercury});
  EXPECT_FALSE(Element<TSVGGraphicElement>(*T, "MarkersLeftMinor")->GetVisible());
  EXPECT_TRUE(Element<TSVGGraphicElement>(*T, "MarkersRightMinor")->GetVisible());
  EXPECT_FALSE(Element<TSVGGraphicElement>(*T, "Frame")->GetVisible());
  EXPECT_FALSE(Element<TSVGGraphicElement>(*T, "FrameBevel")->GetVisible());
  EXPECT_TRUE(Element<TSVGGraphicElement>(*T, "MercuryGroup")->GetVisible());
  EXPECT_FALSE(Element<TSVGGraphicElement>(*T, "Pipette")->GetVisible());
}

TEST(Thermometer, ATemplateWithoutARequiredElementFailsConstruction) {
  for (const char* Id : {"Mercury", "MercuryHighlight", "textLeft", "textRight"}) {
    SCOPED_TRACE(Id);
    TThermometerVariant::Name = Edited("ThermometerSVG", std::string("id=\"") + Id + "\"", "id=\"Gone\"");
    try {
      (void)MakeComponent<TThermometerVariant>();
      ADD_FAILURE() << "constructed";
    } catch (const EListError& E) {
      EXPECT_STREQ(E.what(), "Item not found");
    }
  }
  // A label that is not a text element.
  TThermometerVariant::Name =
      Edited("ThermometerSVG", "<g id=\"textRight\" text-anchor=\"start\">",
             "<g id=\"textRight\" text-anchor=\"start\"><rect x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>");
  EXPECT_THROW((void)MakeComponent<TThermometerVariant>(), EInvalidCast);
}

// --- what is drawn, at the instruments' own sizes (batteries 1 px a unit, the thermometer 4 units a px)

TEST(Thermometer, TheMercuryTopMeetsTheTickOfItsValue) {
  auto T = MakeComponent<TOvThermometer>();
  (void)T->PaintToBitmap();
  for (float V : {0.0f, 30.0f, 60.0f, 90.0f, 120.0f}) {
    SCOPED_TRACE(V);
    T->SetValue(V);
    EXPECT_FALSE(T->GetNeedBuffers()) << "the column lies inside the active element";
    TBitmap B = T->PaintToBitmap();
    ASSERT_EQ(B.GetHeight(), 200);
    // The printed major tick of V on the left scale, found near where the scale puts it.
    const int Tick = FirstRow(B, 25, int(156 - V) - 4, Dark);
    const int Top = FirstRow(B, 38, 20, Reddish);
    EXPECT_NEAR(Tick, 156 - V, 1);
    EXPECT_NEAR(Top, Tick, 1);
  }
}

TEST(Battery, TheDrawnLevelTopStandsAtItsHeight) {
  auto B = MakeComponent<TOvBattery>();
  auto M = MakeComponent<TOvBatteryModern>();
  (void)B->PaintToBitmap();
  (void)M->PaintToBitmap();
  for (float V : {25.0f, 75.0f}) {
    SCOPED_TRACE(V);
    B->SetValue(V);
    M->SetValue(V);
    EXPECT_FALSE(B->GetNeedBuffers() || M->GetNeedBuffers()) << "the level lies inside the active element";
    // Column x 68 clears the markers, the bolt and the highlights.
    EXPECT_NEAR(FirstRow(B->PaintToBitmap(), 68, 30, Bluish), 170 - 134 * V / 100, 1);
    // The surface's top in the middle of the cell.
    EXPECT_NEAR(FirstRow(M->PaintToBitmap(), 52, 30, Bluish), 176 - 132 * V / 100, 1);
  }
}

}  // namespace
}  // namespace ov
