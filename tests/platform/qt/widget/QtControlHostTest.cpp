// The Qt control host: the mouse reaches the control at its local point and the picture covers
// the widget at its device-pixel ratio (this program runs again at a ratio of 2), hover,
// layout and size hint, the one animation clock running in the program's own Qt loop,
// exceptions kept out of Qt, and teardown while animations run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/widget/QtControlHost.h"
#include "platform/threads/Threads.h"
#include "platform/ui/Animations.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Shapes.h"
#include "tests/fixtures/instruments/TestInstrument.h"

using namespace ov;

namespace {

// One QApplication for the program, made before any control (text and canvases need it).
class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { FApp = std::make_unique<QApplication>(FArgc, FArgv); }
  void TearDown() override { FApp.reset(); }

 private:
  int FArgc = 1;
  char FArg0[16] = "test_qt_widget";
  char* FArgv[2] = {FArg0, nullptr};
  std::unique_ptr<QApplication> FApp;
};
[[maybe_unused]] ::testing::Environment* const gQt = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// The ratio of this run: the second ctest run sets Qt's scale factor to 2 and says so.
qreal ExpectedRatio() {
  const char* V = std::getenv("OV_EXPECT_DPR");
  return V ? std::atof(V) : 1.0;
}

// Events as the window system delivers them: positions in logical pixels.
void SendMouse(QWidget* W, QEvent::Type Type, QPointF P, Qt::MouseButton B = Qt::NoButton,
               Qt::MouseButtons Bs = Qt::NoButton) {
  QMouseEvent E(Type, P, W->mapToGlobal(P), B, Bs, Qt::NoModifier);
  QCoreApplication::sendEvent(W, &E);
}
void SendEnter(QWidget* W, QPointF P) {
  QEnterEvent E(P, P, W->mapToGlobal(P));
  QCoreApplication::sendEvent(W, &E);
}
void SendLeave(QWidget* W) {
  QEvent E(QEvent::Leave);
  QCoreApplication::sendEvent(W, &E);
}
void SendWheel(QWidget* W, QPointF P, int Delta) {
  QWheelEvent E(P, W->mapToGlobal(P), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QCoreApplication::sendEvent(W, &E);
}

void ShowAndWait(QWidget& W) {
  W.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
}

// Where the mouse reached a control.
struct TMouseLog {
  std::vector<TPointF> Downs, Ups;
  int Clicks = 0;
  int WheelDelta = 0;
  void Attach(TControl* C) {
    C->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, float X, float Y) { Downs.push_back({X, Y}); };
    C->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, float X, float Y) { Ups.push_back({X, Y}); };
    C->OnClick = [this](TObject*) { ++Clicks; };
    C->OnMouseWheel = [this](TObject*, TShiftState, int Delta, bool& Handled) {
      WheelDelta += Delta;
      Handled = true;
    };
  }
};

TRectangle* MakeBox(TComponent* Owner, TFmxObject* Parent, const TRectF& R, TAlphaColor Color) {
  auto* Box = CreateComponent<TRectangle>(Owner);
  if (Parent) Box->SetParent(Parent);
  Box->SetBoundsRect(R);
  Box->GetFill().SetColor(Color);
  Box->GetStroke().SetKind(bkNone);
  return Box;
}

// A float animation of the parent's Opacity.
TFloatAnimation* MakeFade(TFmxObject* Parent, float Duration, bool Loop) {
  auto* Fade = CreateComponent<TFloatAnimation>(nullptr);
  Fade->SetParent(Parent);
  Fade->SetPropertyName("Opacity");
  Fade->SetStartValue(1);
  Fade->SetStopValue(0.5f);
  Fade->SetDuration(Duration);
  Fade->SetLoop(Loop);
  return Fade;
}

// Counts its destruction.
class TProbe : public TRectangle {
 public:
  TProbe(TComponent* AOwner, int* Freed) : TRectangle(AOwner), FFreed(Freed) {}
  ~TProbe() override { ++*FFreed; }

 private:
  int* FFreed;
};

class QtControlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application().OnException = [this](TObject*, const std::exception& E) { Errors.push_back(E.what()); };
  }
  void TearDown() override { Application().OnException = nullptr; }
  std::vector<std::string> Errors;
};

TEST_F(QtControlHostTest, ClickReachesTheControlAtItsLocalPoint) {
  // A control hosted alone fills the widget; a form hosted whole places its controls itself.
  struct TCase {
    const char* Name;
    bool InForm;
    QPoint At;
    TPointF Local;
  };
  const TCase Cases[] = {
      {"control", false, {30, 20}, {30, 20}},
      {"control, far corner", false, {195, 95}, {195, 95}},
      {"form's child", true, {50, 45}, {10, 15}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TQtControlHost Host;
    Host.resize(200, 100);
    std::unique_ptr<TForm> Form;
    TRectangle* Target;
    if (C.InForm) {
      Form = MakeComponent<TForm>();
      Target = MakeBox(Form.get(), Form.get(), {40, 30, 140, 80}, 0xFF00FF00);
      Host.SetControl(Form.get(), hoBorrowed);
    } else {
      Target = Host.CreateControl<TRectangle>();
    }
    ShowAndWait(Host);
    EXPECT_EQ(Host.devicePixelRatioF(), ExpectedRatio());
    TMouseLog Log;
    Log.Attach(Target);

    QTest::mouseClick(&Host, Qt::LeftButton, Qt::NoModifier, C.At);
    SendWheel(&Host, C.At, 120);

    ASSERT_EQ(Log.Downs.size(), 1u);
    ASSERT_EQ(Log.Ups.size(), 1u);
    EXPECT_FLOAT_EQ(Log.Downs[0].X, C.Local.X);
    EXPECT_FLOAT_EQ(Log.Downs[0].Y, C.Local.Y);
    EXPECT_FLOAT_EQ(Log.Ups[0].X, C.Local.X);
    EXPECT_FLOAT_EQ(Log.Ups[0].Y, C.Local.Y);
    EXPECT_EQ(Log.Clicks, 1);
    EXPECT_EQ(Log.WheelDelta, 120);
  }
  EXPECT_TRUE(Errors.empty());
}

TEST_F(QtControlHostTest, AHostedFormGetsTheKeysAndTheFocus) {
  auto Form = MakeComponent<TForm>();
  std::vector<std::pair<uint16_t, char32_t>> Keys;
  Form->OnKeyDown = [&](TObject*, uint16_t& Key, char32_t& KeyChar, TShiftState) { Keys.push_back({Key, KeyChar}); };
  TQtControlHost Host(Form.get(), hoBorrowed);
  EXPECT_EQ(Host.focusPolicy(), Qt::StrongFocus);
  ShowAndWait(Host);
  QTest::keyClick(&Host, Qt::Key_Left);
  QTest::keyClick(&Host, Qt::Key_A, Qt::NoModifier);
  ASSERT_EQ(Keys.size(), 2u);
  EXPECT_EQ(Keys[0], (std::pair<uint16_t, char32_t>(vkLeft, 0)));
  EXPECT_EQ(Keys[1], (std::pair<uint16_t, char32_t>(0, U'a')));
  // A single control takes no keys, so it takes no focus from the program's widgets.
  Host.SetControl(CreateComponent<TRectangle>(nullptr), hoOwned);
  EXPECT_EQ(Host.focusPolicy(), Qt::NoFocus);
}

TEST_F(QtControlHostTest, PaintsTheSceneAtTheWidgetsDevicePixelRatio) {
  auto Form = MakeComponent<TForm>();
  Form->SetFill(0xFFFFFFFF);
  MakeBox(Form.get(), Form.get(), {10, 10, 40, 40}, 0xFF00FF00);
  TQtControlHost Host(Form.get(), hoBorrowed);
  Host.resize(80, 60);
  ShowAndWait(Host);

  qreal R = ExpectedRatio();
  QImage Shot = Host.grab().toImage();
  ASSERT_EQ(Shot.size(), QSize(int(80 * R), int(60 * R)));
  // Device pixels either side of the box's edges: a buffer drawn at the wrong scale moves them.
  auto At = [&](double X, double Y) { return Shot.pixel(int(X * R), int(Y * R)); };
  EXPECT_EQ(At(11, 11), 0xFF00FF00u);
  EXPECT_EQ(At(39.5, 39.5), 0xFF00FF00u);
  EXPECT_EQ(At(40.5, 40.5), 0xFFFFFFFFu);
  EXPECT_EQ(At(9.5, 9.5), 0xFFFFFFFFu);
  EXPECT_EQ(At(79.5, 59.5), 0xFFFFFFFFu);
  EXPECT_EQ(Form->PaintBuffer().GetWidth(), int(80 * R));
}

TEST_F(QtControlHostTest, EnterAndLeaveToggleIsMouseOverAndPlayTheHoverAnimation) {
  TQtControlHost Host;
  Host.resize(100, 100);
  auto* Box = Host.CreateControl<TRectangle>();
  TFloatAnimation* Fade = MakeFade(Box, 0.05f, false);
  Fade->SetTrigger("IsMouseOver=true");
  Fade->SetTriggerInverse("IsMouseOver=false");
  ShowAndWait(Host);

  SendEnter(&Host, {50, 50});
  EXPECT_TRUE(Box->GetIsMouseOver());
  EXPECT_TRUE(Fade->GetRunning());
  // Nobody runs Application().Run: the clock ticks in Qt's own loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Fade->GetRunning(); }, 3000));
  EXPECT_FLOAT_EQ(Box->GetOpacity(), 0.5f);

  SendLeave(&Host);
  EXPECT_FALSE(Box->GetIsMouseOver());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Fade->GetRunning(); }, 3000));
  EXPECT_FLOAT_EQ(Box->GetOpacity(), 1.0f);

  // Moving in again without an enter event hovers too.
  SendMouse(&Host, QEvent::MouseMove, {10, 10});
  EXPECT_TRUE(Box->GetIsMouseOver());
}

TEST_F(QtControlHostTest, ResizingTheWidgetResizesTheControlAndTheHintIsItsDefaultSize) {
  {
    TQtControlHost Host;
    auto* Gauge = Host.CreateControl<TOvTestInstrument>();  // 100 x 100 when made
    EXPECT_EQ(Host.sizeHint(), QSize(100, 100));
    ShowAndWait(Host);
    Host.resize(240, 160);
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(Gauge->GetWidth(), 240);
    EXPECT_FLOAT_EQ(Gauge->GetHeight(), 160);
    EXPECT_EQ(Gauge->GetPosition().GetPoint(), TPointF(0, 0));
    EXPECT_EQ(Host.sizeHint(), QSize(100, 100));
  }
  {
    auto Form = MakeComponent<TForm>();
    Form->SetClientWidth(320);
    Form->SetClientHeight(200);
    TQtControlHost Host(Form.get(), hoBorrowed);
    EXPECT_EQ(Host.sizeHint(), QSize(320, 200));
    ShowAndWait(Host);
    Host.resize(200, 150);
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(Form->GetWidth(), 200);
    EXPECT_FLOAT_EQ(Form->GetHeight(), 150);
    // The form asking for another size changes the hint, not the widget.
    Form->SetClientWidth(400);
    EXPECT_EQ(Host.sizeHint(), QSize(400, 150));
  }
}

TEST_F(QtControlHostTest, SeveralHostsShareOneAnimationClock) {
  int Timers = TTimerQueue::Instance().Count();
  TQtControlHost A, B;
  TFloatAnimation* Fades[2];
  TQtControlHost* Hosts[2] = {&A, &B};
  for (int I = 0; I < 2; ++I) {
    Hosts[I]->resize(60, 60);
    Fades[I] = MakeFade(Hosts[I]->CreateControl<TRectangle>(), 0.08f, false);
    ShowAndWait(*Hosts[I]);
  }
  Fades[0]->Start();
  Fades[1]->Start();
  EXPECT_EQ(TAnimationClock::Instance().Count(), 2);
  EXPECT_EQ(TTimerQueue::Instance().Count(), Timers + 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Fades[0]->GetRunning() && !Fades[1]->GetRunning(); }, 3000));
  EXPECT_FLOAT_EQ(A.GetControl()->GetOpacity(), 0.5f);
  EXPECT_FLOAT_EQ(B.GetControl()->GetOpacity(), 0.5f);
}

TEST_F(QtControlHostTest, WorkerCallsRunInTheProgramsOwnLoop) {
  TQtControlHost Host;
  bool Ran = false;
  std::thread Worker([&] { TThread::QueueCall([&] { Ran = IsMainThread(); }); });
  Worker.join();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Ran; }, 3000));
}

TEST_F(QtControlHostTest, ExceptionsFromTheControlStayOutOfQt) {
  TQtControlHost Host;
  Host.resize(100, 100);
  auto* Box = Host.CreateControl<TRectangle>();
  Box->OnMouseDown = [](TObject*, TMouseButton, TShiftState, float, float) { throw Exception("down failed"); };
  Box->OnPaint = [](TObject*, TCanvas*, const TRectF&) { throw Exception("paint failed"); };
  Box->OnResize = [](TObject*) { throw Exception("resize failed"); };
  ShowAndWait(Host);

  QTest::mouseClick(&Host, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  Host.grab();
  Host.resize(120, 120);
  QCoreApplication::processEvents();

  auto Has = [&](const std::string& Text) {
    for (const std::string& E : Errors)
      if (E == Text) return true;
    return false;
  };
  EXPECT_TRUE(Has("down failed"));
  EXPECT_TRUE(Has("paint failed"));
  EXPECT_TRUE(Has("resize failed"));
}

TEST_F(QtControlHostTest, OwnedControlsAreFreedAndBorrowedOnesLetGo) {
  int Freed = 0;
  auto Borrowed = MakeComponent<TRectangle>();
  {
    TQtControlHost Host;
    Host.SetControl(CreateComponent<TProbe>(nullptr, &Freed), hoOwned);
    Host.SetControl(Borrowed.get(), hoBorrowed);
    EXPECT_EQ(Freed, 1);  // replaced: freed
    EXPECT_NE(Borrowed->GetParent(), nullptr);
  }
  EXPECT_EQ(Borrowed->GetParent(), nullptr);  // the host is gone, the control is not

  // A borrowed control or form freed by its owner while hosted: the host forgets it.
  TQtControlHost Host;
  Host.resize(50, 50);
  ShowAndWait(Host);
  Host.SetControl(Borrowed.get(), hoBorrowed);
  SendEnter(&Host, {10, 10});
  Borrowed.reset();
  EXPECT_EQ(Host.GetControl(), nullptr);
  auto Form = MakeComponent<TForm>();
  Host.SetControl(Form.get(), hoBorrowed);
  EXPECT_EQ(Host.GetScene(), Form.get());
  Form.reset();
  EXPECT_EQ(Host.GetControl(), nullptr);
  EXPECT_NE(Host.GetScene(), nullptr);
  SendMouse(&Host, QEvent::MouseMove, {20, 20});
  Host.grab();
}

TEST_F(QtControlHostTest, DestroyingTheWidgetWhileAnimationsRunIsClean) {
  auto Borrowed = MakeComponent<TRectangle>();
  TFloatAnimation* BorrowedFade = MakeFade(Borrowed.get(), 0.05f, true);
  {
    auto Host = std::make_unique<TQtControlHost>();
    Host->resize(80, 80);
    auto* Gauge = Host->CreateControl<TOvTestInstrument>();
    MakeFade(Gauge, 0.05f, true)->Start();
    auto Other = std::make_unique<TQtControlHost>(Borrowed.get(), hoBorrowed);
    BorrowedFade->Start();
    ShowAndWait(*Host);
    SendEnter(Host.get(), {40, 40});  // hovered and painted while it goes
    QTest::qWait(40);
    EXPECT_EQ(TAnimationClock::Instance().Count(), 2);
    Host.reset();
    Other.reset();
  }
  // The owned control's animation went with it; the borrowed one plays on outside any scene.
  EXPECT_EQ(TAnimationClock::Instance().Count(), 1);
  QTest::qWait(60);
  EXPECT_TRUE(BorrowedFade->GetRunning());
  Borrowed.reset();
  EXPECT_EQ(TAnimationClock::Instance().Count(), 0);
  QTest::qWait(30);
}

}  // namespace
