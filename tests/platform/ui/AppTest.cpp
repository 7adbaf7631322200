/*
 * Drives timers, form creation and whole application runs, at first against fake platform services
 * and a clock moved by hand, so that ticks fall at exact moments. Errors thrown in callbacks are
 * collected through the application's exception handler. One screenshot test swaps in the real
 * services, runs a form with a timer and a worker thread, and reads the written PNG back to see
 * both effects. Handler, services and clock are shared by the whole process, so a test that
 * replaces them has to put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "UiTestSupport.h"
#include "platform/threads/Threads.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Timers.h"

using namespace ov;
using namespace ov::test;

TEST(Timer, FiresOnTheGuiThreadAtItsIntervalAndKeepsTagWhenToggled) {
  auto Owner = MakeComponent<TLayout>();
  auto* Timer = Make<TTimer>(Owner.get(), nullptr);
  Timer->SetInterval(250);
  std::vector<std::thread::id> Threads;
  Timer->OnTimer = [&](TObject* S) {
    Threads.push_back(std::this_thread::get_id());
    auto* T = static_cast<TTimer*>(S);
    T->SetTag((T->GetTag() + 1) % 7);
  };
  EXPECT_NEAR(FakeServices().LastDelay, 0.25, 1e-9) << "the host is told when to wake the queue";
  Advance(0.249);
  EXPECT_EQ(Threads.size(), 0u);
  Advance(0.001);
  EXPECT_EQ(Threads.size(), 1u);
  // Late by several intervals: one tick, and the next one a whole interval later.
  Advance(1.0);
  // The clock now stands at 1.25 s. The next tick is due at 1.5 s, so 1.45 s brings nothing and
  // the 0.05 s after it brings the third.
  EXPECT_EQ(Threads.size(), 2u);
  Advance(0.2);
  EXPECT_EQ(Threads.size(), 2u);
  Advance(0.05);
  EXPECT_EQ(Threads.size(), 3u);
  for (auto Id : Threads) EXPECT_EQ(Id, MainThreadID());

  Timer->SetEnabled(false);
  EXPECT_FALSE(Timer->GetActive());
  Advance(5);
  EXPECT_EQ(Threads.size(), 3u);
  Timer->SetEnabled(true);
  Advance(0.25);
  EXPECT_EQ(Threads.size(), 4u);
  // Four ticks so far, each adding 1 modulo 7 from 0, give 4.
  EXPECT_EQ(Timer->GetTag(), 4) << "toggling keeps the counter";

  delete Timer;
  EXPECT_LT(FakeServices().LastDelay, 0) << "nothing left to wake for";
}

TEST(Timer, ExceptionInOnTimerGoesToTheApplicationHandler) {
  auto Owner = MakeComponent<TLayout>();
  auto* Timer = Make<TTimer>(Owner.get(), nullptr);
  Timer->SetInterval(100);
  Timer->OnTimer = [](TObject*) { throw EInvalidOperation("tick failed"); };
  std::vector<std::string> Seen;
  Application().OnException = [&](TObject* Sender, const std::exception& E) {
    EXPECT_EQ(Sender, nullptr);
    Seen.push_back(E.what());
  };
  EXPECT_NO_THROW(Advance(0.1));
  EXPECT_NO_THROW(Advance(0.1));
  // The handler refers to the local Seen, so it must be gone before the test returns.
  Application().OnException = nullptr;
  // Two entries show that a throwing tick does not stop the timer.
  EXPECT_EQ(Seen, (std::vector<std::string>{"tick failed", "tick failed"}));
}

namespace {
class TMyForm : public TForm {
 public:
  explicit TMyForm(TComponent* AOwner) : TForm(AOwner) {
    Box = Make<TRectangle>(this, this, "Box");
    OnCreate = [this](TObject*) {
      // Runs after the constructor: the tree is complete.
      Seen = Box != nullptr && Box->GetParent() == this;
      throw EInvalidOperation("create failed");
    };
  }
  // Out of line: GCC misreads an inlined destroying delete next to the inlined new.
  [[gnu::noinline]] ~TMyForm() override {}
  TRectangle* Box = nullptr;
  bool Seen = false;
};
}  // namespace

TEST(Form, OnCreateRunsOnceBuiltAndErrorsReachTheHandler) {
  std::string Error;
  Application().OnException = [&](TObject*, const std::exception& E) { Error = E.what(); };
  // OnCreate fires and throws inside this call, so the handler has to be installed before it. The
  // form is still returned.
  auto Form = MakeComponent<TMyForm>();
  Application().OnException = nullptr;
  EXPECT_TRUE(Form->Seen);
  EXPECT_EQ(Error, "create failed");
  ShowMessage("hello");
  EXPECT_EQ(FakeServices().Messages.back(), "hello");
}

namespace {
// A form whose colour is set from a timer and from a worker thread, during a headless run.
class TShotForm : public TForm {
 public:
  explicit TShotForm(TComponent* AOwner) : TForm(AOwner) {
    SetSize(40, 30);
    Left = Make<TRectangle>(this, this, "Left");
    Left->SetBounds(0, 0, 20, 30);
    Left->GetStroke().SetKind(bkNone);
    Left->GetFill().SetColor(0xFF0000FF);
    Right = Make<TRectangle>(this, this, "Right");
    Right->SetBounds(20, 0, 20, 30);
    Right->GetStroke().SetKind(bkNone);
    Right->GetFill().SetColor(0xFF0000FF);
    Timer = Make<TTimer>(this, nullptr, "Timer1");
    Timer->SetInterval(10);
    Timer->OnTimer = [this](TObject*) {
      Left->GetFill().SetColor(0xFFFF0000);
      // One tick is enough, so the timer switches itself off.
      Timer->SetEnabled(false);
    };
    Worker = std::make_unique<TWorker>(this);
    Worker->Start();
  }
  // Joins the worker while the form's members still exist, because its call reaches through Form
  // to Right.
  ~TShotForm() override { Worker.reset(); }

  class TWorker : public TThread {
   public:
    explicit TWorker(TShotForm* F) : Form(F) {}
    // The wait belongs in this destructor: Execute uses Form, which is gone once the derived part
    // is destroyed.
    ~TWorker() override { TerminateAndWait(); }
    TShotForm* Form;

   protected:
    void Execute() override {
      Synchronize([this] {
        // Off the main thread the colour would stay blue, so a green pixel in the picture proves
        // where the call ran.
        if (IsMainThread()) Form->Right->GetFill().SetColor(0xFF00FF00);
      });
    }
  };

  TRectangle* Left;
  TRectangle* Right;
  TTimer* Timer;
  std::unique_ptr<TWorker> Worker;
};
}  // namespace

// The real Qt services, headless: --screenshot runs the loop for the given time (timers and
// worker calls included), writes the PNG and ends with status 0.
TEST(Screenshot, HeadlessRunWritesThePictureAfterTimersAndWorkerCalls) {
  std::string File = (std::filesystem::temp_directory_path() / "ov_ui_screenshot_test.png").string();
  std::filesystem::remove(File);
  // Without the fakes and the test clock, the 10 ms timer and the 200 ms delay run in real time.
  SetPlatformServices(nullptr);
  TTimerQueue::Instance().SetClock(nullptr);
  std::string Arg0 = "test", Arg1 = "--screenshot", Arg3 = "--after-ms", Arg4 = "200";
  // The entries point into the strings above, which must outlive Initialize and Run. The closing
  // null is not counted in Argc.
  char* Argv[] = {Arg0.data(), Arg1.data(), File.data(), Arg3.data(), Arg4.data(), nullptr};
  int Argc = 5;
  Application().Initialize(Argc, Argv);
  EXPECT_EQ(Application().GetScreenshotDelayMs(), 200);
  auto* Form = Application().CreateForm<TShotForm>();
  (void)Form;
  int Status = Application().Run();
  // Restored before the first ASSERT, which could leave the test early and let later tests run on
  // the real services.
  SetPlatformServices(&FakeServices());
  TTimerQueue::Instance().SetClock([] { return gNow; });
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(Application().GetMainForm(), nullptr) << "Run frees the forms";

  TBitmap Shot;
  ASSERT_NO_THROW(Shot.LoadFromFile(File));
  ASSERT_EQ(Shot.GetWidth(), 40);
  ASSERT_EQ(Shot.GetHeight(), 30);
  // x=5 lies in Left, which covers 0 to 19, and x=35 in Right, which covers 20 to 39.
  EXPECT_EQ(Shot.GetPixel(5, 15), 0xFFFF0000u) << "the timer ran before the picture";
  EXPECT_EQ(Shot.GetPixel(35, 15), 0xFF00FF00u) << "the worker's call ran on the GUI thread";
  std::filesystem::remove(File);
}

namespace {
// Called only in the death test's child process, so the removed variables do not affect other
// tests.
void InitializeWithoutDisplay() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  std::string Arg0 = "prog";
  char* Argv[] = {Arg0.data(), nullptr};
  int Argc = 1;
  TApplication App(nullptr);
  App.Initialize(Argc, Argv);
}
}  // namespace

TEST(Screenshot, WithoutADisplayAndWithoutScreenshotTheProgramSaysSoAndExits1) {
  // This style starts the test program afresh for the child instead of only forking, which matters
  // because other tests here start threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(InitializeWithoutDisplay(), testing::ExitedWithCode(1), "No display");
}
