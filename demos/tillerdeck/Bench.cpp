#include "demos/tillerdeck/Bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>

#include "demos/tillerdeck/TillerdeckMain.h"
#include "platform/ui/Platform.h"

namespace ov {

namespace {

// No windows and no event loop: the loop below wakes the timer queue itself.
class TBenchServices : public TPlatformServices {
 public:
  void Initialize(int&, char**) override {}
  std::unique_ptr<IFormHost> CreateFormHost(TCustomForm&) override { return nullptr; }
  int RunLoop(TApplication&) override { return 0; }
  void TerminateLoop() override {}
  void ProcessMessages() override {}
  void ScheduleTimers(double) override {}
  void ShowMessage(const std::string& Text) override { std::fprintf(stderr, "%s\n", Text.c_str()); }
};

// CPU seconds of the whole process, or of the calling thread alone.
double CpuSeconds(clockid_t Clock = CLOCK_PROCESS_CPUTIME_ID) {
  timespec T{};
  clock_gettime(Clock, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

// Runs the dashboard for Seconds with the pointer moving between A and B every half second and
// prints what it cost.
void Measure(TfrmDashboard& Form, TControl* A, TControl* B, double Seconds, const char* What) {
  using TClock = std::chrono::steady_clock;
  TControl* Hover[2] = {A, B};
  constexpr double kFrame = 1.0 / 60, kSwitch = 0.5;
  const auto Start = TClock::now();
  auto Elapsed = [&] { return std::chrono::duration<double>(TClock::now() - Start).count(); };
  const double CpuStart = CpuSeconds(), GuiStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  double NextFrame = 0, NextSwitch = 0, PaintMs = 0, MaxPaintMs = 0;
  int Frames = 0, Which = 0;
  for (double Now = 0; Now < Seconds; Now = Elapsed()) {
    if (Now >= NextSwitch) {
      Form.PointAt(Hover[Which]);
      Which = 1 - Which;
      NextSwitch += kSwitch;
    }
    const double Next = TTimerQueue::Instance().Process();
    if (Now >= NextFrame) {
      if (Form.GetNeedsRepaint()) {
        const auto P0 = TClock::now();
        Form.PaintBuffer();
        const double Ms = std::chrono::duration<double, std::milli>(TClock::now() - P0).count();
        PaintMs += Ms;
        MaxPaintMs = std::max(MaxPaintMs, Ms);
        ++Frames;
      }
      while (NextFrame <= Now) NextFrame += kFrame;
    }
    double Wait = NextFrame - Elapsed();
    if (Next >= 0) Wait = std::min(Wait, Next);
    Wait = std::min(Wait, NextSwitch - Elapsed());
    if (Wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(Wait));
  }
  const double Wall = Elapsed(), Cpu = CpuSeconds() - CpuStart, Gui = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - GuiStart;
  std::printf("%s, %.1f s, both timers running, two hover animations playing:\n", What, Wall);
  // The rest is the graphics library's own helper threads (it splits large fills among them).
  std::printf("  CPU: %.1f %% of one core (the GUI thread %.1f %%)\n", 100 * Cpu / Wall, 100 * Gui / Wall);
  std::printf("  frames painted: %d (%.1f per second)\n", Frames, Frames / Wall);
  std::printf("  one frame: %.2f ms on average, %.2f ms at most\n", Frames ? PaintMs / Frames : 0.0, MaxPaintMs);
}

}  // namespace

int RunBench(double Seconds) {
  using TClock = std::chrono::steady_clock;
  static TBenchServices Services;
  SetPlatformServices(&Services);
  std::unique_ptr<TfrmDashboard> Form(CreateComponent<TfrmDashboard>(nullptr));
  // The first paint fills every instrument's cache; it is reported on its own.
  auto T0 = TClock::now();
  Form->PaintBuffer();
  const double FirstMs = std::chrono::duration<double, std::milli>(TClock::now() - T0).count();
  std::printf("tillerdeck bench: the first paint, filling every instrument's cache: %.1f ms\n", FirstMs);

  TControl* Speedometer = Form->FindControlByName("frmDashboard.OvCircularSpeedometer2");
  TControl* FuelGauge = Form->FindControlByName("frmDashboard.OvCircularFuelGauge1");
  if (!Speedometer || !FuelGauge) {
    std::fprintf(stderr, "tillerdeck: the bench's instruments are missing from the form\n");
    return 1;
  }
  Measure(*Form, Speedometer, FuelGauge, Seconds, "the dashboard");
  // The same with the enlarged copy of the speedometer on the stage as one of the two.
  Form->ClickAt(Speedometer);
  Measure(*Form, Form->GetStageCopy(), FuelGauge, Seconds, "with an enlarged copy animating");
  Form.reset();
  SetPlatformServices(nullptr);
  return 0;
}

}  // namespace ov
