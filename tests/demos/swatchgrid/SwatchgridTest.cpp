#include <gtest/gtest.h>
#include <cstdio>
#include "demos/swatchgrid/SwatchgridMain.h"
#include "platform/ui/Platform.h"
namespace ov {
namespace {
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
TEST(Dbg, Order) {
  static TNoWindows S;
  SetPlatformServices(&S);
  std::unique_ptr<TfrmVariations> F(CreateComponent<TfrmVariations>(nullptr));
  for (TControl* C : F->ScrollBox1->GetContent()->Controls())
    std::printf("%s y=%g h=%g\n", C->GetName().c_str(), C->GetPosition().GetY(), C->GetHeight());
  SetPlatformServices(nullptr);
}
}
}
