// The variations gallery: start-up (rows, greeting), the layout of the cells, the instruments'
// settings as the form gives them, and the cells whose look the gallery is about.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "demos/swatchgrid/SwatchgridMain.h"
#include "instruments/InstrumentClasses.h"
#include "instruments/OvInstrument.h"
#include "platform/core/FormText.h"
#include "platform/core/PropertyText.h"
#include "platform/core/Resources.h"
#include "platform/core/Streaming.h"
#include "platform/ui/Platform.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/UIClasses.h"

namespace ov {
namespace {

// No windows; what the program asks of the platform is written down in order.
class TRecordingPlatform : public TPlatformServices {
 public:
  void Initialize(int&, char**) override {}
  // Without a host the form has no window. The log entry marks the moment the form asks for one,
  // which the greeting test compares with the moment of the message.
  std::unique_ptr<IFormHost> CreateFormHost(TCustomForm&) override {
    Log.push_back("window");
    return nullptr;
  }
  int RunLoop(TApplication&) override { return 0; }
  void TerminateLoop() override {}
  void ProcessMessages() override {}
  void ScheduleTimers(double) override {}
  void ShowMessage(const std::string& Text) override {
    // The text is recorded before OnMessage runs, so a handler that looks at the log already finds
    // this message in it.
    Log.push_back("message");
    Messages.push_back(Text);
    if (OnMessage) OnMessage();
  }

  // Log keeps the kinds of request in the order they came, Messages just the texts. OnMessage lets
  // a test look at the program's state while the message is being shown.
  std::vector<std::string> Log;
  std::vector<std::string> Messages;
  std::function<void()> OnMessage;
};

// Compared character for character, including the two spaces between the sentences.
const char* const kGreeting =
    "This demo shows some of the instruments in Morrowgate NIMBAR and the potential variations you can do.  "
    "Each horizontal line displays one instrument and 6 variations";

constexpr int kRows = 8;

// Puts a recording platform under the application for each test and collects the errors that reach
// the application's handler. SetUp doesn't make the form: a test calls MakeForm itself, after
// setting whatever has to be in place during construction, such as OnMessage or a screenshot path.
class SwatchgridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before MakeForm, because the form shows its greeting through these services
    // while it is being created.
    SetPlatformServices(&Platform);
    // Errors that end in the application's handler would otherwise pass unnoticed by the test;
    // TearDown fails if one was collected.
    Application().OnException = [this](TObject*, const std::exception& E) { Errors.push_back(E.what()); };
  }
  void TearDown() override {
    // The form goes first, while the platform and the error handler are still in place, so an
    // error reported during its destruction is also caught by the check below.
    Owner.reset();
    // The streamed part is evaluated on failure alone, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(Errors.empty()) << Errors.front();
    Application().OnException = nullptr;
    // The application object outlives the test. A screenshot path left behind would suppress the
    // greeting in the next one.
    Application().SetScreenshot("", 500);
    // Platform is a member of the fixture and dies with it, so the global pointer must not keep
    // its address.
    SetPlatformServices(nullptr);
  }
  // The form is owned by Owner, so the greeting's handler can reach it while it is being made.
  void MakeForm() {
    // Owner is filled by a statement of its own before the form is created. Form is assigned after
    // the creation returns, so it is still null while the greeting is shown.
    Owner.reset(CreateComponent<TComponent>(nullptr));
    Form = CreateComponent<TfrmVariations>(Owner.get());
  }
  // For use inside OnMessage, when Form is not yet set. The form is the first component Owner
  // receives, hence index 0; the result is null before there is one.
  TfrmVariations* FormBeingMade() const {
    return Owner && Owner->GetComponentCount() ? dynamic_cast<TfrmVariations*>(Owner->GetComponents(0)) : nullptr;
  }

  // Looks up a component by name and type. A missing name, a wrong type or a null Where records a
  // failure but still returns null, so a caller that goes on to use the result should assert on it
  // first.
  template <class T = TControl>
  static T* Find(TComponent* Where, const std::string& Name) {
    auto* C = dynamic_cast<T*>(Where ? Where->FindComponent(Name) : nullptr);
    EXPECT_NE(C, nullptr) << Name;
    return C;
  }
  // Searches from Form and so works after MakeForm has returned. Code running during the greeting
  // uses the static overload with FormBeingMade.
  template <class T = TControl>
  T* Find(const std::string& Name) {
    return Find<T>(Form, Name);
  }
  // Reads a property as text. The path may lead through a sub-object, as in "CaptionFont.Size";
  // the reference then holds that inner object along with the property's description.
  static std::string Text(TObject* Instance, const std::string& Path) {
    TPropertyRef Ref = FindPropertyPath(Instance, Path);
    return PropertyValueText(*Ref.Info, *Ref.Instance);
  }
  // Row names count from 1, while the vectors of labels and classes count from 0.
  static std::string Row(int I) { return "GridLayout" + std::to_string(I); }

  TRecordingPlatform Platform;
  std::unique_ptr<TComponent> Owner;
  // Not owned: Owner deletes the form, and this pointer is invalid after that.
  TfrmVariations* Form = nullptr;
  std::vector<std::string> Errors;
};

TEST_F(SwatchgridTest, GreetsOnceAfterSizingTheRowsAndBeforeTheWindowShows) {
  std::vector<float> HeightsAtGreeting;
  // Starts as true so that the check below fails if the handler didn't run or left early.
  bool ShownAtGreeting = true;
  // Runs inside MakeForm, at the moment the message is shown. The ASSERT in it leaves just this
  // lambda; the heights then stay empty and the comparison after MakeForm fails too.
  Platform.OnMessage = [&] {
    TfrmVariations* F = FormBeingMade();
    ASSERT_NE(F, nullptr);
    ShownAtGreeting = F->GetShown();
    for (int I = 1; I <= kRows; ++I) HeightsAtGreeting.push_back(Find(F, Row(I))->GetHeight());
  };
  MakeForm();
  ASSERT_EQ(Platform.Messages.size(), 1u);
  EXPECT_EQ(Platform.Messages[0], kGreeting);
  EXPECT_FALSE(ShownAtGreeting);
  EXPECT_EQ(HeightsAtGreeting, std::vector<float>(kRows, 200.0f));
  Form->Show();
  // The whole log is compared, so a second greeting or a window requested earlier would show up
  // here.
  EXPECT_EQ(Platform.Log, (std::vector<std::string>{"message", "window"})) << "one greeting, then the window";
}

TEST_F(SwatchgridTest, HeadlessScreenshotRunsAreNotGreeted) {
  // Set before MakeForm because the form decides about the greeting while it is being created. The
  // rows have to be sized all the same.
  Application().SetScreenshot("unused.png", 0);
  MakeForm();
  EXPECT_TRUE(Platform.Messages.empty());
  EXPECT_FLOAT_EQ(Find(Row(8))->GetHeight(), 200);
}

TEST_F(SwatchgridTest, EightRowsOf200MakeA1600HighContentThatScrolls) {
  MakeForm();
  EXPECT_EQ(Form->GetCaption(), "NIMBAR Variations Demo (FMX)");
  EXPECT_FLOAT_EQ(Form->GetClientWidth(), 1450);
  EXPECT_FLOAT_EQ(Form->GetClientHeight(), 766);
  TVertScrollBox* Box = Form->ScrollBox1;
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->GetAlign(), alClient);
  // The rows are children of the scroll box's content, not of the box itself, which also has its
  // scroll bar.
  ASSERT_EQ(Box->GetContent()->Controls().size(), size_t(kRows));
  for (int I = 1; I <= kRows; ++I) {
    SCOPED_TRACE(Row(I));
    auto* Grid = Find<TGridLayout>(Row(I));
    ASSERT_NE(Grid, nullptr);
    EXPECT_EQ(Box->GetContent()->Controls()[size_t(I - 1)], Grid) << "stacked in order";
    EXPECT_FLOAT_EQ(Grid->GetHeight(), 200);
    // Row 1 starts at 0 and row 8 at 1400, so the last one ends at 1600, the content height
    // checked below.
    EXPECT_FLOAT_EQ(Grid->GetPosition().GetY(), 200.0f * (I - 1));
    EXPECT_FLOAT_EQ(Grid->GetItemWidth(), 200);
    EXPECT_FLOAT_EQ(Grid->GetItemHeight(), 200);
    EXPECT_EQ(Grid->GetOrientation(), orHorizontal);
  }
  EXPECT_FLOAT_EQ(Box->GetContentHeight(), 1600);
  // The furthest scroll position puts the content's end at the bottom of the client area: 1600 -
  // 766 = 834.
  EXPECT_FLOAT_EQ(Box->GetMaxViewportY(), 1600 - 766);
  EXPECT_TRUE(Box->GetBar()->GetVisible());
  // The wheel over an instrument scrolls the box; far down stops at the last row.
  Form->HandleMouseWheel({}, -120, 700, 300);
  // The point (700, 300) lies in the second row, in the cell from x = 600 to 800, so the wheel
  // event has to pass from the instrument to the box. One notch of -120 moves the view down by one
  // step.
  EXPECT_FLOAT_EQ(Box->GetViewportY(), TVertScrollBox::kWheelStep);
  // A hundred notches at once ask for far more than is left, and the position is held at its
  // maximum.
  Form->HandleMouseWheel({}, -120 * 100, 700, 300);
  EXPECT_FLOAT_EQ(Box->GetViewportY(), 1600 - 766);
  // Row 8 starts at 1400 in the content; scrolled by 834 it appears at 566, with its 200 units
  // ending exactly at the client area's lower edge.
  EXPECT_FLOAT_EQ(Find(Row(8))->LocalToAbsolute({0, 0}).Y, 766 - 200);
}

TEST_F(SwatchgridTest, EachRowIsTheFamilyThenSixLabelledVariations) {
  MakeForm();
  // One line per row, one label per variation. The unlabelled first cell has no entry, so cell C
  // reads index C - 1.
  static const std::vector<std::vector<std::string>> Labels = {
      {"Simple", "Flat", "Colorful", "Simplified Parts", "No Labels", "Fontastic Labels"},
      {"Simple", "Flat", "Colorful", "Simplified Parts", "Rotated Range", "Fontastic Labels"},
      {"Simple", "Flat", "Colorful", "Simplified Parts", "Rotated Needle", "Rotated Face and Rose"},
      {"Simple", "Flat", "Colorful", "Simplified Parts", "Rotated Needle", "Rotated Face and Rose"},
      {"Simple", "Flat", "Colorful", "Simplified Parts", "Stop Watch", "Customized Labels"},
      {"Simple", "Flat", "Colorful", "Simplified Parts", "Stop Watch", "Minimalist"},
      {"Simple", "Flat", "Colorful", "Simplified Parts", "Progress Bar", "Canister"},
      {"Simple", "Flat", "Colorful", "Simplified Parts", "Progress Bar/Modified Range", "Stretched"},
  };
  // Counts cells that really are instruments. The class name alone wouldn't tell this, so each
  // cell is also cast: 8 rows of 7 give the 56 expected at the end.
  int Instruments = 0;
  for (int R = 1; R <= kRows; ++R) {
    SCOPED_TRACE(Row(R));
    // PlacedClasses lists the classes in row order, and all seven cells of a row must have the
    // class of that row.
    const std::string& Class = TfrmVariations::PlacedClasses()[size_t(R - 1)];
    const auto& Cells = Find(Row(R))->Controls();
    ASSERT_EQ(Cells.size(), 7u);
    // The family as it comes: the whole cell, no label.
    TControl* First = Cells[0];
    EXPECT_EQ(First->ClassName(), Class);
    EXPECT_EQ(First->GetBoundsRect(), TRectF(0, 0, 200, 200));
    EXPECT_TRUE(First->Controls().empty());
    Instruments += dynamic_cast<TOvSVGCustomInstrument*>(First) != nullptr;
    for (int C = 1; C <= 6; ++C) {
      SCOPED_TRACE("cell " + std::to_string(C));
      TControl* Cell = Cells[size_t(C)];
      // The layouts are numbered through the whole form, six to a row: cell 2 of row 3 is
      // Layout14, and the last one is Layout48.
      EXPECT_EQ(Cell->GetName(), "Layout" + std::to_string((R - 1) * 6 + C));
      // Cell 0 is the family itself, so variation C starts at 200 * C. The sixth ends at 1400,
      // within the form's width of 1450, and the seven cells stay on one line.
      EXPECT_EQ(Cell->GetBoundsRect(), TRectF(200.0f * C, 0, 200.0f * C + 200, 200));
      ASSERT_EQ(Cell->Controls().size(), 2u);
      // The order of the children matters: the label comes first and the instrument second, which
      // is how both are picked here.
      auto* Label = dynamic_cast<TLabel*>(Cell->Controls()[0]);
      ASSERT_NE(Label, nullptr);
      EXPECT_EQ(Label->GetText(), Labels[size_t(R - 1)][size_t(C - 1)]);
      // The label takes the lowest 17 units of the cell and leaves 183 to the instrument, so the
      // two don't overlap.
      EXPECT_EQ(Label->GetBoundsRect(), TRectF(0, 183, 200, 200));
      EXPECT_EQ(Label->GetHorzTextAlign(), taCenter);
      TControl* Instrument = Cell->Controls()[1];
      EXPECT_EQ(Instrument->ClassName(), Class);
      EXPECT_EQ(Instrument->GetBoundsRect(), TRectF(0, 0, 200, 183));
      Instruments += dynamic_cast<TOvSVGCustomInstrument*>(Instrument) != nullptr;
    }
  }
  EXPECT_EQ(Instruments, 56);
}

// A few settings per instrument, read back. Each is also checked to differ from the class's
// default, so a setting the form lost cannot pass by coinciding with it.
TEST_F(SwatchgridTest, EveryInstrumentHasItsSettings) {
  MakeForm();
  // Path may name a sub-property, and Want is written as it would stand in a form file.
  // TemplatesOwn reverses the check against the default for a setting that merely repeats it.
  struct TCase {
    const char* Name;
    const char* Path;
    const char* Want;
    // The gallery writes the value the template already has (the thermometer's label size).
    bool TemplatesOwn = false;
  };
  // Name is the component's name in the form. To add a case, choose a setting that differs from
  // what a newly created instrument has, or the check in the loop refuses it.
  static const TCase Cases[] = {
      // circular altimeter
      {"OvCircularAltimeter1", "Value", "21546"},
      {"OvCircularAltimeter1", "ThinHandColor", "claBlue"},
      {"OvCircularAltimeter2", "Design", "sdSimple"},
      {"OvCircularAltimeter3", "EnableGradients", "False"},
      {"OvCircularAltimeter3", "MajorMarker", "gmCWArrow"},
      {"OvCircularAltimeter4", "Decoration", "dcPartlyCloudy"},
      {"OvCircularAltimeter4", "CaptionFont.Size", "20"},
      {"OvCircularAltimeter4", "Value", "21568"},
      {"OvCircularAltimeter4", "MinorMarkersColor", "claTurquoise"},
      {"OvCircularAltimeter5", "Parts",
       "[gpBackface,gpHands,gpDecoration,gpMajorMarkers,gpLabels,gpMeasurementLabels,gpMainLabel,gpDetailLabel,gpGlass,"
       "gpBolts]"},
      {"OvCircularAltimeter5", "MajorMarker", "gmCircle"},
      {"OvCircularAltimeter6", "Decoration", "dcJet"},
      {"OvCircularAltimeter6", "MinorMarker", "gmCircle"},
      {"OvCircularAltimeter6", "ThinHandColor", "claChartreuse"},
      {"OvCircularAltimeter7", "Labels", "Land|10|20|30|40|50|60|70|80|90"},
      {"OvCircularAltimeter7", "Caption", "Super Duper Altimeter"},
      {"OvCircularAltimeter7", "DetailText", "Object in window are closer than they appear"},
      {"OvCircularAltimeter7", "LabelsStrokeColor", "claCornflowerblue"},
      // circular barometer (the first one's settings are all the class's defaults)
      {"OvCircularBarometer2", "Design", "sdSimple"},
      {"OvCircularBarometer2", "Value", "1010"},
      {"OvCircularBarometer2", "FrameColor", "claBlue"},
      {"OvCircularBarometer3", "Decoration", "dcSnowy"},
      {"OvCircularBarometer3", "DecorationFillColor", "claRoyalblue"},
      {"OvCircularBarometer4", "KnobColor", "claBlue"},
      {"OvCircularBarometer4", "MajorMarker", "gmInArrow"},
      {"OvCircularBarometer5", "Parts",
       "[gpHands,gpDecoration,gpMinorMarkers,gpLabels,gpMeasurementLabels,gpMainLabel,gpKnob,gpGlass,gpBolts]"},
      {"OvCircularBarometer5", "MinorMarkersColor", "claDarkred"},
      {"OvCircularBarometer6", "StartAngle", "300"},
      {"OvCircularBarometer6", "StopAngle", "540"},
      {"OvCircularBarometer6", "Value", "951"},
      {"OvCircularBarometer7", "CaptionFont.Family", "Comic Sans MS"},
      {"OvCircularBarometer7", "Font.Family", "Courier New"},
      {"OvCircularBarometer7", "BoltColor", "claDarkred"},
      // circular compass
      {"OvCircularCompass1", "Angle", "27"},
      {"OvCircularCompass2", "Rotate", "cmpFace"},
      {"OvCircularCompass2", "Design", "sdSimple"},
      {"OvCircularCompass2", "DecorationFillColor", "claLime"},
      {"OvCircularCompass3", "Decoration", "dcSimpleBoat"},
      {"OvCircularCompass3", "EnableGradients", "False"},
      {"OvCircularCompass4", "Caption", "Compass"},
      {"OvCircularCompass4", "Font.Size", "18"},
      {"OvCircularCompass4", "MinorMarker", "gmOutArrow"},
      {"OvCircularCompass5", "Decoration", "dcGlobe"},
      {"OvCircularCompass5", "Parts",
       "[gpBackface,gpHands,gpDecoration,gpMajorMarkers,gpLabels,gpMeasurementLabels,gpMainLabel,gpDetailLabel,gpBolts]"},
      {"OvCircularCompass6", "Rotate", "cmpNeedle"},
      {"OvCircularCompass6", "BigHandColor", "claRed"},
      {"OvCircularCompass6", "DecorationStrokeColor", "claAqua"},
      {"OvCircularCompass7", "Decoration", "dcCar"},
      {"OvCircularCompass7", "BackfaceColor", "claBlue"},
      // circular clock
      {"OvCircularClock", "Time", "0.4270833333333333"},
      {"OvCircularClock1", "Decoration", "dcSnowy"},
      {"OvCircularClock1", "KnobColor", "claDarkred"},
      {"OvCircularClock2", "MajorMarker", "gmDiamond"},
      {"OvCircularClock2", "MinorMarker", "gmDiamond"},
      {"OvCircularClock3", "Caption", "Washington DC"},
      {"OvCircularClock3", "Font.Size", "16"},
      {"OvCircularClock3", "Font.Style", "1"},
      {"OvCircularClock3", "MajorMarker", "gmCCWArrow"},
      {"OvCircularClock4", "Hands", "[ghBig,ghLittle]"},
      {"OvCircularClock4", "BackfaceColor", "claDarkred"},
      {"OvCircularClock5", "Hands", "[ghThin]"},
      {"OvCircularClock5", "Time", "0.4273958333333333"},
      {"OvCircularClock5", "ThinHandColor", "claBlanchedalmond"},
      {"OvCircularClock6", "DetailText", "Ville des Lumi\xC3\xA8res"},
      {"OvCircularClock6", "CaptionFont.Size", "20"},
      {"OvCircularClock6", "Font.Size", "9"},
      {"OvCircularClock6", "MinorMarker", "gmCircle"},
      // compass
      {"OvCompass1", "Angle", "27"},
      {"OvCompass2", "Design", "sdSimple"},
      {"OvCompass2", "Angle", "27"},
      {"OvCompass3", "EnableGradients", "False"},
      {"OvCompass3", "DecorationFillColor", "claAqua"},
      {"OvCompass3", "BackfaceColor", "claCrimson"},
      {"OvCompass4", "Decoration", "dcCar"},
      {"OvCompass4", "LightColor", "claSkyblue"},
      {"OvCompass4", "NeedleLowColor", "claChartreuse"},
      {"OvCompass4", "KnobFillColor", "claFuchsia"},
      {"OvCompass5", "Rotate", "cmpNeedle"},
      {"OvCompass5", "Parts", "[cpBackface,cpBackfaceLines,cpRose,cpNumbers,cpLabels,cpNeedle,cpKnob]"},
      {"OvCompass5", "NeedleHighColor", "claDeeppink"},
      {"OvCompass6", "Decoration", "dcModern"},
      {"OvCompass6", "Parts", "[cpFrame,cpBackface,cpRose,cpMarkers,cpLabels,cpNeedle,cpNeedleShadow,cpKnob]"},
      {"OvCompass6", "LabelsFillColor", "claAzure"},
      {"OvCompass7", "Decoration", "dcPlaneTop"},
      {"OvCompass7", "FrameColor", "claBlack"},
      {"OvCompass7", "BackfaceLinesStrokeColor", "claBlack"},
      // analog clock
      {"OvClock1", "Time", "0.4270833333333333"},
      {"OvClock2", "Design", "sdSimple"},
      {"OvClock3", "EnableGradients", "False"},
      {"OvClock4", "Decoration", "dcPlane"},
      {"OvClock4", "Parts",
       "[cpFrame,cpFrameDecoration,cpBackface,cpDecoration,cpLabels,cpHourHand,cpMinuteHand,cpSecondHand,cpKnob,"
       "cpShadows]"},
      {"OvClock4", "LightColor", "claYellow"},
      {"OvClock4", "KnobFillColor", "claChartreuse"},
      {"OvClock5", "Parts", "[cpFrame,cpBackface,cpDecoration,cpLabels,cpHourHand,cpMinuteHand]"},
      {"OvClock5", "BackfaceColor", "claDarkcyan"},
      {"OvClock6", "Decoration", "dcWheel"},
      {"OvClock6", "LabelsStrokeColor", "claCrimson"},
      {"OvClock7", "Parts", "[cpFrameDecoration,cpBackface,cpDecoration,cpHourHand,cpMinuteHand,cpSecondHand,cpShadows]"},
      {"OvClock7", "BackfaceColor", "claBlack"},
      // battery
      {"OvBattery1", "Value", "66"},
      {"OvBattery2", "Design", "sdSimple"},
      {"OvBattery2", "Value", "33"},
      {"OvBattery3", "FillColor", "claCrimson"},
      {"OvBattery3", "Value", "93"},
      {"OvBattery4", "Decoration", "dcBiohazard"},
      {"OvBattery4", "TopColor", "claIndigo"},
      {"OvBattery4", "MarkersFillColor", "claBlue"},
      {"OvBattery5", "Parts", "[bpConnector,bpBottom,bpDecoration,bpLevel]"},
      {"OvBattery5", "BottomColor", "claMaroon"},
      {"OvBattery6", "Parts", "[bpConnector,bpDecoration,bpMarkers,bpLevel]"},
      {"OvBattery6", "FillColor", "claAqua"},
      {"OvBattery7", "Parts", "[bpTop,bpBottom,bpDecoration,bpLevel,bpGlass]"},
      {"OvBattery7", "Value", "100"},
      {"OvBattery7", "BottomColor", "claBlueviolet"},
      // thermometer
      {"OvThermometer1", "Value", "66"},
      {"OvThermometer2", "Design", "sdSimple"},
      {"OvThermometer2", "BackfaceColor", "claBurlywood"},
      {"OvThermometer3", "EnableGradients", "False"},
      {"OvThermometer4", "MercuryColor", "claYellow"},
      {"OvThermometer4", "FrameColor", "claBlue"},
      {"OvThermometer5", "Parts", "[tpRightMarkers,tpRightLabels,tpMercury,tpPipette]"},
      {"OvThermometer5", "Font.Family", "Courier New"},
      {"OvThermometer5", "Font.Size", "28", true},
      {"OvThermometer5", "Font.Style", "1"},
      {"OvThermometer6", "Min", "50"},
      {"OvThermometer6", "Max", "90"},
      {"OvThermometer6", "Value", "77"},
      {"OvThermometer6", "LightColor", "claViolet"},
      {"OvThermometer7", "Stretch", "True"},
      {"OvThermometer7", "BackfaceColor", "claLimegreen"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + "." + C.Path);
    TControl* Instrument = Find(C.Name);
    ASSERT_NE(Instrument, nullptr);
    // The wanted text as the property itself writes it.
    std::unique_ptr<TObject> Fresh(Instrument->ClassType().Create(nullptr));
    // The default has to be read before the next line overwrites it on the same object.
    const std::string Default = Text(Fresh.get(), C.Path);
    // The wanted text goes through the property's own setter and back. Both sides of the final
    // comparison are then written by the same code, whatever spelling the table uses for a colour,
    // a set or a number.
    SetPropertyFromText(Fresh.get(), C.Path, C.Want);
    const std::string Want = Text(Fresh.get(), C.Path);
    if (C.TemplatesOwn)
      EXPECT_EQ(Want, Default) << "the template's own value";
    else
      EXPECT_NE(Want, Default) << "the case does not tell a setting from the default";
    EXPECT_EQ(Text(Instrument, C.Path), Want);
  }
}

// The rotation a matrix applies, in degrees clockwise.
double TurnOf(const TMatrix& M) { return std::atan2(M.m12, M.m11) * 180 / M_PI; }
// Brings a difference of angles into -180 to 180. TurnOf jumps from 180 to -180, so a needle
// turned from 163 to 190 degrees reads as -170; the plain difference is -333, and this gives 27.
double Gap(double A, double B) { return std::remainder(A - B, 360.0); }

TEST_F(SwatchgridTest, TheCompassTurnsItsNeedleOrItsFaceAndRose) {
  MakeForm();
  // Returns the matrix of one named element in the instrument's drawing. An unknown id records a
  // failure and yields a default matrix, so the comparisons still run.
  auto Element = [](TControl* Instrument, const char* Id) {
    TSVGGraphicElement* E = nullptr;
    EXPECT_TRUE(dynamic_cast<TOvSVGCustomInstrument&>(*Instrument).TryGetElement(Id, E)) << Id;
    return E ? E->GetMatrix() : TMatrix();
  };
  // The same instrument at heading 0, for what "turned" is measured against.
  auto AtNorth = [](TControl* Instrument) {
    // A copy keeps all other settings, so a difference between the two can come from the heading
    // alone. It has no owner and no parent; the unique_ptr deletes it.
    std::unique_ptr<TControl> Copy(CloneControl(Instrument, nullptr, nullptr));
    SetPropertyFromText(Copy.get(), "Angle", "0");
    return Copy;
  };
  {
    SCOPED_TRACE("Rotated Needle");
    TControl* C = Find("OvCompass6");
    auto North = AtNorth(C);
    // The sign is part of the check: the needle must turn 27 degrees clockwise, not just by that
    // amount.
    EXPECT_NEAR(Gap(TurnOf(Element(C, "Needle")), TurnOf(Element(North.get(), "Needle"))), 27, 1e-3);
    for (const char* Face : {"Backface", "BackfaceDetail"})
      EXPECT_TRUE(Element(C, Face).SameMatrix(Element(North.get(), Face), 1e-5f)) << Face << " stays";
  }
  {
    SCOPED_TRACE("Rotated Face and Rose");
    TControl* C = Find("OvCompass7");
    auto North = AtNorth(C);
    EXPECT_TRUE(Element(C, "Needle").SameMatrix(Element(North.get(), "Needle"), 1e-5f)) << "the needle stays up";
    // Here the absolute value is taken, so the face may turn either way. The needle must keep its
    // matrix, which tells this mode from the one above.
    EXPECT_NEAR(std::fabs(Gap(TurnOf(Element(C, "Backface")), TurnOf(Element(North.get(), "Backface")))), 27, 1e-3);
    // The rose is part of the face group: both turn together.
    EXPECT_TRUE(Element(C, "BackfaceDetail").SameMatrix(Element(North.get(), "BackfaceDetail"), 1e-5f));
  }
}

// Share of the pixels of a strip that are drawn (not transparent).
double Drawn(const TBitmap& B, int X0, int Y0, int W, int H) {
  // Counts any pixel with some opacity, so a faint shadow or a smoothed edge is included. The
  // strip has to lie inside the bitmap.
  int N = 0;
  for (int Y = Y0; Y < Y0 + H; ++Y)
    for (int X = X0; X < X0 + W; ++X) N += GetAlpha(B.GetPixel(X, Y)) > 0;
  // The conversion comes before the division, which would otherwise cut each share below 1 to 0. W
  // and H must not be zero.
  return double(N) / (W * H);
}

TEST_F(SwatchgridTest, OnlyTheStretchedThermometerFillsItsCell) {
  MakeForm();
  // The lambda gathers the form's components into a vector, which lives as long as the loop does.
  // Components that aren't instruments, such as layouts and labels, are skipped below.
  for (TComponent* C : [&] {
         std::vector<TComponent*> All;
         for (int I = 0; I < Form->GetComponentCount(); ++I) All.push_back(Form->GetComponents(I));
         return All;
       }()) {
    auto* Instrument = dynamic_cast<TOvSVGCustomInstrument*>(C);
    if (!Instrument) continue;
    SCOPED_TRACE(Instrument->GetName());
    // Dest is the area the drawing takes inside the control, Doc the drawing's own bounds. Equal
    // proportions of the two mean that it was scaled without distortion.
    const TRectF Dest = Instrument->CalcDestRect();
    const TRectF Doc = Instrument->GetSVG()->GetBoundsRect();
    if (Instrument->GetName() == "OvThermometer7") {
      // This is the full area of the instrument, the 200 by 200 cell less the label's 17 units.
      EXPECT_EQ(Dest, TRectF(0, 0, 200, 183));
    } else {
      EXPECT_NEAR(Dest.Width() / Dest.Height(), Doc.Width() / Doc.Height(), 0.01) << "keeps its aspect ratio";
      // Keeping the proportions is not enough, as a tiny drawing would do that too. It must also
      // reach the full width or the full height, within half a unit.
      EXPECT_TRUE(Dest.Width() >= Instrument->GetWidth() - 0.5f || Dest.Height() >= Instrument->GetHeight() - 0.5f)
          << "fits its cell";
    }
  }
  // On screen: the stretched one reaches both sides of its cell, its plain neighbour a strip.
  auto* Stretched = Find<TOvSVGControl>("OvThermometer7");
  auto* Plain = Find<TOvSVGControl>("OvThermometer6");
  const TBitmap S = Stretched->PaintToBitmap(), P = Plain->PaintToBitmap();
  // Each strip is 10 pixels wide and 163 high. It keeps 2 pixels away from the side and 10 from
  // the top and bottom, so rounded corners and smoothed edges weigh little.
  EXPECT_GT(Drawn(S, 2, 10, 10, 163), 0.9) << "left edge";
  EXPECT_GT(Drawn(S, 188, 10, 10, 163), 0.9) << "right edge";
  // Of the strip's 1630 pixels at most 16 may be drawn, so the unstretched thermometer has to
  // leave both sides of its cell empty.
  EXPECT_LT(Drawn(P, 2, 10, 10, 163), 0.01);
  EXPECT_LT(Drawn(P, 188, 10, 10, 163), 0.01);
}

TEST_F(SwatchgridTest, TheFormPlacesOnlyTheEightFamilies) {
  MakeForm();
  // Takes a class name when it differs from the last one taken. A family that turned up again in a
  // later row would therefore be listed twice and break the comparison.
  std::vector<std::string> Seen;
  for (int I = 0; I < Form->GetComponentCount(); ++I)
    if (auto* Instrument = dynamic_cast<TOvSVGCustomInstrument*>(Form->GetComponents(I)))
      if (Seen.empty() || Seen.back() != Instrument->ClassName()) Seen.push_back(Instrument->ClassName());
  EXPECT_EQ(Seen, TfrmVariations::PlacedClasses()) << "one family per row, in row order";
}

// Linked as the program is, this test program holds only the gallery's eight families.
TEST_F(SwatchgridTest, RegistersTheInstrumentClassesOfItsEightFamiliesAndNoOther) {
  // Sets are compared, so the order of registration, which may vary with linking, has no
  // influence.
  std::set<std::string> Registered;
  for (TClass C : InstrumentClasses()) Registered.insert(C->ClassName());
  std::set<std::string> Expected(TfrmVariations::PlacedClasses().begin(), TfrmVariations::PlacedClasses().end());
  Expected.insert("TOvCustomCircularGauge");  // the base five of the eight stand on
  EXPECT_EQ(Registered, Expected);
  // Being in the instrument list and being found by name are separate matters; the form reader
  // needs the second to create a component from its class name.
  for (const std::string& Name : Expected) EXPECT_NE(GetClass(Name), nullptr) << Name;
  for (const char* Name : {"TOvTrafficLight", "TOvCubeLight", "TOvSpeedometer", "TOvDigitalClock",
                           "TOvCircularSpeedometer", "TOvCircularFuelGauge", "TOvAnalogCalendar", "TOvRotarySwitch",
                           "TOvRotaryDial", "TOvBatteryModern"})
    EXPECT_EQ(GetClass(Name), nullptr) << Name;
}

TEST_F(SwatchgridTest, CarriesTheTemplatesOfItsFamiliesOnly) {
  // FindResource fills these two. The size is checked as well, so a template that is present but
  // empty fails.
  const unsigned char* Data = nullptr;
  size_t Size = 0;
  for (const char* Name : {"CircularGaugeSVG", "CompassMetallicSVG", "ClockTavrinSVG", "BatterySVG", "ThermometerSVG"})
    EXPECT_TRUE(FindResource(Name, Data, Size) && Size > 0) << Name;
  for (const char* Name : {"TrafficLightSVG", "CubeLightSVG", "SpeedometerSVG", "ClockDigitalSVG", "BatteryModernSVG"})
    EXPECT_FALSE(FindResource(Name, Data, Size)) << Name;
}

// A form that names an instrument of a family the program does not link fails on that line,
// naming the class; nothing of it is left in the root.
TEST_F(SwatchgridTest, AFormNamingAnUnlinkedFamilyFailsNamingTheClassAndTheLine) {
  TForm Root(nullptr);
  const char* const Text =
      "object Root: TForm\n"
      "  object OvBattery1: TOvBattery\n"
      "  end\n"
      "  object OvTrafficLight1: TOvTrafficLight\n"
      "  end\n"
      "end\n";
  try {
    ReadFormText(Text, &Root, TFormEvents{}, "Variations.form");
    // Reached if the reader didn't throw. An exception of another type isn't caught here and fails
    // the test as well.
    FAIL() << "the form was read";
  } catch (const EFormTextError& E) {
    EXPECT_EQ(E.GetLine(), 4);
    // The text names just the class; the line number is kept apart and read with GetLine.
    EXPECT_EQ(E.GetWhat(), "Class TOvTrafficLight not found");
  }
  EXPECT_EQ(Root.FindComponent("OvTrafficLight1"), nullptr);
}

TEST_F(SwatchgridTest, TheWholeContentRendersInOnePicture) {
  // Makes this a screenshot run, so the form is created without its greeting.
  Application().SetScreenshot("unused.png", 0);
  MakeForm();
  // The picture covers all eight rows at once, 1600 high, although the client area shows 766 of
  // them.
  const TBitmap Tall = Form->RenderContent();
  EXPECT_EQ(Tall.GetWidth(), 1450);
  EXPECT_EQ(Tall.GetHeight(), 1600);
  EXPECT_FLOAT_EQ(Form->GetClientHeight(), 766) << "the form keeps its size";
  // Something is drawn in the last row's first cell (the thermometer's bulb, at the bottom).
  bool Found = false;
  // The last row covers 1400 to 1600, and its first cell the columns 0 to 199. A pixel near that
  // cell's upper right corner serves as the background; the search ends at the first pixel that
  // differs from it.
  for (int Y = 1400; Y < 1600 && !Found; ++Y)
    for (int X = 0; X < 200 && !Found; ++X) Found = Tall.GetPixel(X, Y) != Tall.GetPixel(199, 1401);
  EXPECT_TRUE(Found);
}

}  // namespace
}  // namespace ov
