#pragma once
// Shared by the ui tests: fake platform services and window, a clock the tests move by hand,
// and a helper to build control trees.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Platform.h"

namespace ov::test {

// The time of the timer queue, in seconds; tests advance it and call TTimerQueue::Process.
extern double gNow;
void Advance(double Seconds);  // moves the clock and processes the timer queue

class TFakeHost : public IFormHost {
 public:
  int Invalidations = 0;
  TCursor Cursor = crDefault;
  std::string Caption;
  int Width = 0, Height = 0;
  bool Visible = false;
  float Scale = 1;
  void Invalidate() override { ++Invalidations; }
  void SetCaption(const std::string& C) override { Caption = C; }
  void SetClientSize(int W, int H) override { Width = W; Height = H; }
  void Show() override { Visible = true; }
  void Hide() override { Visible = false; }
  void SetCursor(TCursor C) override { Cursor = C; }
  float GetDisplayScale() const override { return Scale; }
};

class TFakeServices : public TPlatformServices {
 public:
  double LastDelay = -1;
  std::vector<std::string> Messages;
  void Initialize(int&, char**) override {}
  std::unique_ptr<IFormHost> CreateFormHost(TCustomForm&) override { return nullptr; }
  int RunLoop(TApplication&) override { return 0; }
  void TerminateLoop() override {}
  void ProcessMessages() override {}
  void ScheduleTimers(double Delay) override { LastDelay = Delay; }
  void ShowMessage(const std::string& Text) override { Messages.push_back(Text); }
};
TFakeServices& FakeServices();

// A new T owned by Owner, placed under Parent, with a name.
template <class T>
T* Make(TComponent* Owner, TFmxObject* Parent, const std::string& Name = {}) {
  T* C = CreateComponent<T>(Owner);
  if (!Name.empty()) C->SetName(Name);
  if (Parent) C->SetParent(Parent);
  return C;
}

// A form of the given client size with a fake window attached.
std::unique_ptr<TForm> MakeForm(float W, float H, TFakeHost** Host = nullptr);

}  // namespace ov::test
