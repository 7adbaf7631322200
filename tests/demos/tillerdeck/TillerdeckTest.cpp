// The dashboard: its form, its handlers and a copy on the centre stage. The timers and the
// animation clock run on a clock the tests move by hand.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "demos/tillerdeck/TillerdeckMain.h"
#include "platform/core/DateTime.h"
#include "platform/core/Properties.h"
#include "platform/core/PropertyText.h"
#include "platform/ui/Animations.h"
#include "platform/ui/Platform.h"

namespace ov {
namespace {

// Drives a real dashboard form without any window and checks it through its published properties.
// The fixture installs empty platform services and a clock read from gNow, then builds a fresh
// form for each test. Tests send input straight to the form and call Advance, which moves gNow and
// runs the timer queue, and then read the results by property name. Handler exceptions collect in
// Errors, and TearDown fails the test if one is left there. gNow carries on from test to test, so
// only differences in time matter, not its value.
double gNow = 1000;

// With a null form host and an empty ScheduleTimers, nothing here wakes the timer queue by itself:
// timers fire when Advance calls Process.
class TNoWindows : public TPlatformServices {
 public:
  void Initialize(int&, char**) override {}
  std::unique_ptr<IFormHost> CreateFormHost(TCustomForm&) override { return nullptr; }
  int RunLoop(TApplication&) override { return 0; }
  void TerminateLoop() override {}
  void ProcessMessages() override {}
  void ScheduleTimers(double) override {}
  void ShowMessage(const std::string&) override {}
};

class TillerdeckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the object outlives each fixture that hands out its address. The services and the
    // clock are in place before the form creates its timers.
    static TNoWindows Services;
    SetPlatformServices(&Services);
    TTimerQueue::Instance().SetClock([] { return gNow; });
    // The handler captures this fixture, so TearDown has to clear it before the fixture is
    // destroyed.
    Application().OnException = [this](TObject*, const std::exception& E) { Errors.push_back(E.what()); };
    Form.reset(CreateComponent<TfrmDashboard>(nullptr));
  }
  void TearDown() override {
    // The form goes first, because the count below is about animations that remain after their
    // form is gone.
    Form.reset();
    EXPECT_EQ(TAnimationClock::Instance().Count(), 0) << "an animation outlived its form";
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(Errors.empty()) << Errors.front();
    Application().OnException = nullptr;
    TTimerQueue::Instance().SetClock(nullptr);
    SetPlatformServices(nullptr);
  }

  // Moves the clock from deadline to deadline of the timer queue, so every timer and the
  // animation clock fire on time (a late timer would count its next interval from then).
  static void Advance(double Seconds) {
    const double Target = gNow + Seconds;
    while (gNow < Target) {
      const double Next = TTimerQueue::Instance().NextDelay();
      // A negative delay means that no timer is waiting, and the clock jumps straight to the
      // target. Otherwise it stops at the next deadline: with timers of 250 and 1000 ms,
      // Advance(1) halts at least at each quarter second.
      gNow = Next < 0 ? Target : std::min(Target, gNow + Next);
      TTimerQueue::Instance().Process();
    }
  }
  // Reports a missing name but still returns the null, since a fatal assertion cannot be used in a
  // function that returns a value.
  TControl* Control(const std::string& Name) {
    TControl* C = Form->FindControlByName(Name);
    EXPECT_NE(C, nullptr) << Name;
    return C;
  }
  // Reads from the instance that the path resolved to, which the reference carries along with the
  // property info.
  std::string Text(TObject* Instance, const std::string& Path) {
    TPropertyRef Ref = FindPropertyPath(Instance, Path);
    return PropertyValueText(*Ref.Info, *Ref.Instance);
  }

  std::unique_ptr<TfrmDashboard> Form;
  std::vector<std::string> Errors;
};

TEST_F(TillerdeckTest, TheFormHasTheLayoutOfTheDashboard) {
  EXPECT_EQ(Form->GetCaption(), "NIMBAR Dashboard Demo (FMX)");
  EXPECT_FLOAT_EQ(Form->GetClientWidth(), 752);
  EXPECT_FLOAT_EQ(Form->GetClientHeight(), 527);
  struct TColumn {
    const char* Panel;
    float Left;
    std::vector<const char*> Instruments;
  };
  const TColumn Columns[] = {
      {"Panel1", 0, {"OvCircularAltimeter1", "OvCircularBarometer1", "OvCircularCompass1", "OvCompass1", "OvRotaryDial1"}},
      {"Panel2", 552, {"OvTrafficLight1", "OvAnalogCalendar1", "OvCircularClock1", "OvClock1", "OvThermometer1"}},
      {"Panel4", 652, {"OvCircularFuelGauge1", "OvCircularSpeedometer2", "OvSpeedometer2", "OvBattery1", "OvBatteryModern1"}},
  };
  for (const TColumn& C : Columns) {
    TControl* Panel = Control(C.Panel);
    EXPECT_TRUE(Panel->GetBoundsRect() == TRectF(C.Left, 0, C.Left + 100, 527)) << C.Panel;
    // Bottom carries the lower edge of the previous instrument, so the list order above is also
    // the required order from top to bottom. Five instruments of 100 leave 27 of the 527 units for
    // gaps.
    float Bottom = 0;
    for (const char* Name : C.Instruments) {
      TControl* I = Control(Name);
      EXPECT_EQ(I->GetParent(), Panel) << Name;
      EXPECT_FLOAT_EQ(I->GetHeight(), 100) << Name;
      EXPECT_FLOAT_EQ(I->GetWidth(), 100) << Name;
      EXPECT_GE(I->GetPosition().GetY(), Bottom) << Name << " is below the one before it";
      Bottom = I->GetPosition().GetY() + I->GetHeight();
      EXPECT_TRUE(I->OnClick) << Name;
    }
    EXPECT_LE(Bottom, 527) << C.Panel << " fits";
  }
  TControl* Centre = Control("Panel3");
  EXPECT_TRUE(Centre->GetBoundsRect() == TRectF(100, 0, 552, 527));
  // Lamps are 64 units square and start at the left edge of Panel3. The seventh spans 484 to 548,
  // inside the panel's right edge at 552, and their top at 463 is where the centre stage ends.
  for (int I = 0; I < TfrmDashboard::kCubeLights; ++I) {
    TControl* Light = Form->OvCubeLight[I];
    ASSERT_NE(Light, nullptr);
    EXPECT_TRUE(Light->GetAbsoluteRect() == TRectF(100 + 64.0f * I, 463, 164 + 64.0f * I, 527)) << I;
  }
  EXPECT_TRUE(Form->OvDigitalClock1->GetBoundsRect() == TRectF(308, 8, 444, 58));
  EXPECT_TRUE(Form->OvRotarySwitch1->GetBoundsRect() == TRectF(104, 8, 154, 58));
  EXPECT_EQ(Form->OvRotarySwitch1->GetParent(), Form.get());
  EXPECT_FALSE(Form->OvRotarySwitch1->OnClick);
  EXPECT_TRUE(Form->CenterStage->GetAbsoluteRect() == TRectF(100, 62, 552, 463));
  EXPECT_EQ(Form->Timer1->GetInterval(), 1000);
  EXPECT_EQ(Form->Timer2->GetInterval(), 250);
  EXPECT_TRUE(Form->Timer1->GetActive() && Form->Timer2->GetActive());
  EXPECT_EQ(Text(Form->OvRotarySwitch1, "Checked"), "True");

  // Resizing keeps the columns at their edges and the digital clock at the top right.
  Form->HandleResize(900, 600);
  EXPECT_TRUE(Control("Panel4")->GetBoundsRect() == TRectF(800, 0, 900, 600));
  EXPECT_TRUE(Control("Panel2")->GetBoundsRect() == TRectF(700, 0, 800, 600));
  EXPECT_TRUE(Form->OvDigitalClock1->GetBoundsRect() == TRectF(456, 8, 592, 58));
  EXPECT_TRUE(Form->OvCubeLight[0]->GetAbsoluteRect() == TRectF(100, 536, 164, 600));
}

TEST_F(TillerdeckTest, TenHoverAnimationsAreChildrenOfTheirInstruments) {
  struct TAnim {
    const char* Name;
    const char* Parent;
    const char* Property;
    float From, To, Duration;
  };
  const TAnim Anims[] = {
      {"FloatAnimation9", "OvCircularAltimeter1", "Value", 0, 30000, 2},
      {"FloatAnimation5", "OvCircularBarometer1", "Value", 950, 1050, 0.5f},
      {"FloatAnimation4", "OvCircularCompass1", "Angle", 0, 360, 2},
      {"FloatAnimation3", "OvCompass1", "Angle", 0, 360, 2},
      {"FloatAnimation10", "OvThermometer1", "Value", 0, 120, 0.5f},
      {"FloatAnimation6", "OvCircularFuelGauge1", "Value", 0, 100, 0.5f},
      {"FloatAnimation7", "OvCircularSpeedometer2", "Value", 0, 120, 0.5f},
      {"FloatAnimation8", "OvSpeedometer2", "Value", 0, 240, 0.5f},
      {"FloatAnimation1", "OvBattery1", "Value", 0, 100, 0.5f},
      {"FloatAnimation2", "OvBatteryModern1", "Value", 0, 100, 0.5f},
  };
  for (const TAnim& A : Anims) {
    SCOPED_TRACE(A.Name);
    auto* F = dynamic_cast<TFloatAnimation*>(Form->FindComponent(A.Name));
    ASSERT_NE(F, nullptr);
    EXPECT_EQ(F->GetParent(), Control(A.Parent));
    EXPECT_EQ(F->GetPropertyName(), A.Property);
    EXPECT_FLOAT_EQ(F->GetStartValue(), A.From);
    EXPECT_FLOAT_EQ(F->GetStopValue(), A.To);
    EXPECT_FLOAT_EQ(F->GetDuration(), A.Duration);
    // FloatAnimation9 alone is expected to have Inverse set. The name is wrapped in a string so
    // that the text is compared, not the pointers.
    EXPECT_EQ(F->GetInverse(), std::string(A.Name) == "FloatAnimation9");
    EXPECT_EQ(F->GetTrigger(), "IsMouseOver=true");
    EXPECT_EQ(F->GetTriggerInverse(), "IsMouseOver=false");
  }
  // Hovering plays one, leaving plays it back.
  TControl* Battery = Control("OvBattery1");
  Form->PointAt(Battery);
  Advance(0.25);
  // Half of the 0.5 s duration gives half of 0 to 100. The value moves 200 a second, so the
  // tolerance of 4 allows about 0.02 s of frame step.
  EXPECT_NEAR(GetFloatProp(Battery, "Value"), 50, 4);
  // Pointing at another control is what makes the pointer leave the battery. The following half
  // second is longer than the quarter second that has to be played back.
  Form->PointAt(Form->OvRotarySwitch1);
  Advance(0.5);
  EXPECT_NEAR(GetFloatProp(Battery, "Value"), 0, 0.01);
}

TEST_F(TillerdeckTest, TrafficLightCyclesFiveGreenTwoYellowFiveRed) {
  const char* Expected[] = {"[ltGreen]", "[ltGreen]", "[ltGreen]", "[ltGreen]", "[ltGreen]", "[ltYellow]", "[ltYellow]",
                            "[ltRed]", "[ltRed]", "[ltRed]", "[ltRed]", "[ltRed]", "[ltGreen]"};
  // One cycle is 5 + 2 + 5 = 12 ticks, so the thirteenth is there to show the wrap to green.
  for (int Tick = 1; Tick <= 13; ++Tick) {
    Advance(1);
    EXPECT_EQ(Text(Form->OvTrafficLight1, "Lights"), Expected[Tick - 1]) << "tick " << Tick;
  }
  // The counter wraps with the cycle: it stands at 1 after thirteen ticks, not at 13.
  EXPECT_EQ(Form->Timer1->GetTag(), 1);
  // The clocks show the time of the last tick.
  const double Shown = GetFloatProp(Form->OvDigitalClock1, "Time");
  // Times are counted in days, so 2.0 / SecsPerDay is a tolerance of two seconds. The two exact
  // comparisons below hold only if all three clocks were given the same reading.
  EXPECT_NEAR(Shown, Now(), 2.0 / SecsPerDay);
  EXPECT_DOUBLE_EQ(GetFloatProp(Form->OvClock1, "Time"), Shown);
  EXPECT_DOUBLE_EQ(GetFloatProp(Form->OvCircularClock1, "Time"), Shown);
}

TEST_F(TillerdeckTest, CubeLightChaseMovesOneLampLeftToRight) {
  // Writes one digit per lamp in array order, so a second lit lamp or a dark row shows up as well
  // as a wrong position.
  auto Lit = [&] {
    std::string S;
    for (TControl* L : Form->OvCubeLight) S += GetOrdProp(L, "Checked") ? '1' : '0';
    return S;
  };
  Advance(0.25);
  EXPECT_EQ(Lit(), "1000000");
  Advance(0.25);
  EXPECT_EQ(Lit(), "0100000");
  // Six more ticks make eight in all, one more than the seven lamps, so the first is lit again.
  Advance(1.5);
  EXPECT_EQ(Lit(), "1000000") << "round again after the seventh";
}

TEST_F(TillerdeckTest, TheSwitchStopsAndResumesBothTimersKeepingTheirCounters) {
  Advance(6);  // traffic light yellow, position 6 next
  const std::string Lights = Text(Form->OvTrafficLight1, "Lights");
  ASSERT_EQ(Lights, "[ltYellow]");
  const intptr_t Tag1 = Form->Timer1->GetTag(), Tag2 = Form->Timer2->GetTag();
  // A click left of the switch's centre turns it off, one above the centre on again.
  auto ClickSwitch = [&](float DX, float DY) {
    const TPointF P = Form->OvRotarySwitch1->LocalToAbsolute(TPointF(25 + DX, 25 + DY));
    Form->HandleMouseMove({}, P.X, P.Y);
    Form->HandleMouseDown(mbLeft, {ssLeft}, P.X, P.Y);
    Form->HandleMouseUp(mbLeft, {}, P.X, P.Y);
  };
  ClickSwitch(-20, 0);
  ASSERT_EQ(Text(Form->OvRotarySwitch1, "Checked"), "False");
  EXPECT_FALSE(Form->Timer1->GetEnabled());
  EXPECT_FALSE(Form->Timer2->GetEnabled());
  // Five running seconds would have taken the light on to red at the eighth tick, so an unchanged
  // yellow proves that the timer stood still.
  Advance(5);
  EXPECT_EQ(Text(Form->OvTrafficLight1, "Lights"), Lights) << "frozen";
  EXPECT_EQ(Form->Timer1->GetTag(), Tag1);
  EXPECT_EQ(Form->Timer2->GetTag(), Tag2);
  ClickSwitch(0, -20);
  ASSERT_EQ(Text(Form->OvRotarySwitch1, "Checked"), "True");
  // Had the counter started over, this tick would show green. Yellow here and red on the next tick
  // are the seventh and eighth of the cycle.
  Advance(1);
  EXPECT_EQ(Text(Form->OvTrafficLight1, "Lights"), "[ltYellow]") << "the seventh tick of the cycle";
  Advance(1);
  EXPECT_EQ(Text(Form->OvTrafficLight1, "Lights"), "[ltRed]");
}

TEST_F(TillerdeckTest, TheCalendarShowsTodayInItsSeason) {
  TControl* Calendar = Form->OvAnalogCalendar1;
  EXPECT_EQ(GetOrdProp(Calendar, "DayOfYear"), DayOfYear(Now()));
  struct TCase {
    int Day;
    const char* Decoration;
    TAlphaColor Fill;
  };
  // The days come in pairs on either side of each change of season: 79 and 80, 171 and 172, 265
  // and 266, 355 and 356. Day 1 checks that winter continues across the new year.
  const TCase Cases[] = {{79, "dcWinter", 0xFFFFFFFF}, {80, "dcSpring", 0xFF00FF7F}, {171, "dcSpring", 0xFF00FF7F},
                         {172, "dcSummer", 0xFFFFFF00}, {265, "dcSummer", 0xFFFFFF00}, {266, "dcAutumn", 0xFFFF4500},
                         {355, "dcAutumn", 0xFFFF4500}, {356, "dcWinter", 0xFFFFFFFF}, {1, "dcWinter", 0xFFFFFFFF}};
  for (const TCase& C : Cases) {
    // Only the day is written; the decoration and its colour have to follow from that change.
    SetOrdProp(Calendar, "DayOfYear", C.Day);
    ASSERT_EQ(GetOrdProp(Calendar, "DayOfYear"), C.Day);
    EXPECT_EQ(GetEnumProp(Calendar, "Decoration"), C.Decoration) << C.Day;
    EXPECT_EQ(TAlphaColor(GetOrdProp(Calendar, "DecorationFillColor")), C.Fill) << C.Day;
  }
}

TEST_F(TillerdeckTest, AClickShowsOneLiveCopyOnTheCentreStage) {
  // The name is qualified with the form because a bare name finds the copy once there is one.
  TControl* Original = Control("frmDashboard.OvCircularSpeedometer2");
  Form->ClickAt(Original);
  TControl* First = Form->GetStageCopy();
  ASSERT_NE(First, nullptr);
  // The second click replaces the copy, so First must not be used after this point.
  Form->ClickAt(Original);
  ASSERT_EQ(Form->CenterStage->GetComponentCount(), 1) << "the first copy was freed";
  TControl* Copy = Form->GetStageCopy();
  EXPECT_EQ(Copy->ClassName(), Original->ClassName());
  EXPECT_EQ(Copy->GetParent(), Form->CenterStage);
  EXPECT_EQ(Copy->GetAlign(), alClient);
  EXPECT_TRUE(Copy->GetAbsoluteRect() == Form->CenterStage->GetAbsoluteRect());
  EXPECT_FALSE(Copy->OnClick);
  EXPECT_EQ(Text(Copy, "BigHandColor"), Text(Original, "BigHandColor"));
  EXPECT_EQ(Text(Copy, "Labels"), Text(Original, "Labels"));
  // Clicking the copy changes nothing.
  Form->ClickAt(Copy);
  EXPECT_EQ(Form->GetStageCopy(), Copy);
  EXPECT_EQ(Form->CenterStage->GetComponentCount(), 1);

  // Its hover animation came along and plays over the copy alone.
  ASSERT_EQ(Copy->GetChildrenCount(), 1);
  auto* Anim = dynamic_cast<TFloatAnimation*>(Copy->GetChild(0));
  ASSERT_NE(Anim, nullptr);
  // Takes the pointer off the instruments and lets half a second pass, so that the original's
  // value has settled before it is recorded as Resting.
  Form->PointAt(Form->OvRotarySwitch1);
  Advance(0.5);
  const double Resting = GetFloatProp(Original, "Value");
  Form->PointAt(Copy);
  Advance(0.25);
  EXPECT_TRUE(Anim->GetRunning());
  // A quarter second of the 0.5 s run from 0 to 120 gives 60. After another half second the run is
  // over and the value stays at 120.
  EXPECT_NEAR(GetFloatProp(Copy, "Value"), 60, 5);
  EXPECT_DOUBLE_EQ(GetFloatProp(Original, "Value"), Resting);
  Advance(0.5);
  EXPECT_NEAR(GetFloatProp(Copy, "Value"), 120, 0.01);
}

TEST_F(TillerdeckTest, TheDigitalClocksCopyIsNotUpdatedByTheTimer) {
  // 1.5 is a time that the timer would not write, and the clock does not advance before the click,
  // so the copy is taken with exactly this value.
  SetFloatProp(Form->OvDigitalClock1, "Time", 1.5);
  Form->ClickAt(Form->OvDigitalClock1);
  TControl* Copy = Form->GetStageCopy();
  ASSERT_NE(Copy, nullptr);
  EXPECT_DOUBLE_EQ(GetFloatProp(Copy, "Time"), 1.5);
  // Two ticks of Timer1 pass: the original moves to the current time and the copy keeps 1.5.
  Advance(2);
  EXPECT_NEAR(GetFloatProp(Form->OvDigitalClock1, "Time"), Now(), 2.0 / SecsPerDay);
  EXPECT_DOUBLE_EQ(GetFloatProp(Copy, "Time"), 1.5);
}

TEST_F(TillerdeckTest, ScriptedNamesFindTheCopyFirst) {
  // Looked up before the click, while the bare name can still only mean the original.
  TControl* Original = Form->FindControlByName("OvBattery1");
  Form->ClickAt(Original);
  TControl* Copy = Form->GetStageCopy();
  EXPECT_EQ(Form->FindControlByName("OvBattery1"), Copy);
  EXPECT_EQ(Form->FindControlByName("CenterStage.OvBattery1"), Copy);
  EXPECT_EQ(Form->FindControlByName("frmDashboard.OvBattery1"), Original);
  EXPECT_EQ(Form->FindControlByName("OvNoSuchThing"), nullptr);
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST_F(TillerdeckTest, AHandlersExceptionReachesTheApplicationAndTheProgramGoesOn) {
  // The season handler given a sender that is no calendar raises; the tick that ran it hands
  // the error to the application's handler and the timers keep running.
  Form->Timer2->OnTimer = [this](TObject* Sender) { Form->OvAnalogCalendar1Change(Sender); };
  Advance(0.5);
  // Half a second holds two ticks of the 250 ms timer, and the second error shows that the first
  // did not stop it.
  ASSERT_EQ(Errors.size(), 2u);
  EXPECT_EQ(Errors[0], "Property DayOfYear does not exist");
  Advance(1);
  // By now 1.5 s have passed, which gives Timer1 its first tick and so the first green.
  EXPECT_EQ(Text(Form->OvTrafficLight1, "Lights"), "[ltGreen]") << "Timer1 still ticks";
  // These errors were expected; left in the list, they would fail the check in TearDown.
  Errors.clear();
}

}  // namespace
}  // namespace ov
