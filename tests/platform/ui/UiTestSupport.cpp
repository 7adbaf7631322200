/*
 * Gives the UI tests a clock that moves only when told to and forms attached to a fake window.
 */
#include "UiTestSupport.h"

namespace ov::test {

double gNow = 1000;

void Advance(double Seconds) {
  gNow += Seconds;
  TTimerQueue::Instance().Process();
}

TFakeServices& FakeServices() {
  static TFakeServices S;
  return S;
}

std::unique_ptr<TForm> MakeForm(float W, float H, TFakeHost** Host) {
  auto Form = MakeComponent<TForm>();
  auto FakeHost = std::make_unique<TFakeHost>();
  if (Host) *Host = FakeHost.get();
  // The raw pointer was taken before this move; the form owns the host from here, so the pointer
  // is good only while the form keeps it.
  Form->SetHost(std::move(FakeHost));
  Form->SetSize(W, H);
  return Form;
}

namespace {
// Every test starts on the fake services and the hand-moved clock.
class TUiEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    SetPlatformServices(&FakeServices());
    TTimerQueue::Instance().SetClock([] { return gNow; });
  }
};
// Registered during static initialization, before the tests run; googletest takes ownership of the
// object.
[[maybe_unused]] testing::Environment* const gEnv = testing::AddGlobalTestEnvironment(new TUiEnvironment);
}  // namespace

}  // namespace ov::test
