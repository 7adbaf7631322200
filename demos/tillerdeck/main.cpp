// Tillerdeck: the dashboard of animated instruments.
//
//   tillerdeck [--screenshot FILE.png [--after-ms N]] [--hover NAME] [--click NAME] [--wait MS]...
//   tillerdeck --bench [SECONDS]
//
// --hover and --click move the pointer over / click the named control (the copy on the centre
// stage when it has that name; "frmDashboard.NAME" for the form's own), in the order given; they
// run before the window shows, and --wait lets the timers and animations run that long before
// the steps after it (the screenshot's time counts from the start).

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "demos/tillerdeck/Bench.h"
#include "demos/tillerdeck/TillerdeckMain.h"
#include "platform/core/Format.h"
#include "platform/ui/Timers.h"

using namespace ov;

namespace {

const char* const kUsage =
    "usage: tillerdeck [--screenshot FILE.png [--after-ms N]] [--hover NAME] [--click NAME] [--wait MS]...\n"
    "       tillerdeck --bench [SECONDS]\n";

enum TStepKind { skHover, skClick, skWait };
struct TStep {
  TStepKind Kind;
  std::string Name;
  int Ms = 0;
};

// Runs the scripted steps in order; a wait hands control back to the event loop for its time.
class TScript {
 public:
  TScript(TfrmDashboard* Form, std::vector<TStep> Steps) : FForm(Form), FSteps(std::move(Steps)) {
    FTimer = CreateComponent<TTimer>(Form);
    FTimer->SetEnabled(false);
    FTimer->OnTimer = [this](TObject*) {
      FTimer->SetEnabled(false);
      Continue();
    };
  }
  // False once a step named a control the form does not have.
  bool Continue() {
    while (FNext < FSteps.size()) {
      const TStep& S = FSteps[FNext++];
      if (S.Kind == skWait) {
        FTimer->SetInterval(S.Ms);
        FTimer->SetEnabled(true);
        return true;
      }
      TControl* Target = FForm->FindControlByName(S.Name);
      if (!Target) {
        std::fprintf(stderr, "tillerdeck: %s: no control named %s on the dashboard\n",
                     S.Kind == skClick ? "--click" : "--hover", S.Name.c_str());
        FFailed = true;
        Application().Terminate();
        return false;
      }
      if (S.Kind == skClick)
        FForm->ClickAt(Target);
      else
        FForm->PointAt(Target);
    }
    return true;
  }
  bool Failed() const { return FFailed; }

 private:
  TfrmDashboard* FForm;
  std::vector<TStep> FSteps;
  size_t FNext = 0;
  TTimer* FTimer = nullptr;
  bool FFailed = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<TStep> Steps;
  double BenchSeconds = 0;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A == "--hover" || A == "--click") {
      if (I + 1 >= argc) {
        std::fprintf(stderr, "tillerdeck: %s needs a component name\n%s", A.c_str(), kUsage);
        return 2;
      }
      Steps.push_back({A == "--click" ? skClick : skHover, argv[++I]});
    } else if (A == "--wait") {
      int Ms = 0;
      if (I + 1 >= argc || !TryStrToInt(argv[I + 1], Ms) || Ms < 1 || Ms > 600000) {
        std::fprintf(stderr, "tillerdeck: --wait needs 1 to 600000 milliseconds\n");
        return 2;
      }
      Steps.push_back({skWait, {}, Ms});
      ++I;
    } else if (A == "--bench") {
      BenchSeconds = 5;
      double S = 0;
      if (I + 1 < argc && TryStrToFloat(argv[I + 1], S)) {
        if (S <= 0 || S > 600) {
          std::fprintf(stderr, "tillerdeck: --bench takes 0 to 600 seconds\n");
          return 2;
        }
        BenchSeconds = S;
        ++I;
      }
    } else if (A == "--screenshot" || A == "--after-ms") {
      ++I;  // read by the application
    } else if (A == "--help" || A == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "tillerdeck: unknown argument %s\n%s", A.c_str(), kUsage);
      return 2;
    }
  }
  try {
    if (BenchSeconds > 0) return RunBench(BenchSeconds);
    Application().Initialize(argc, argv);
    auto* Form = Application().CreateForm<TfrmDashboard>();
    TScript Script(Form, std::move(Steps));
    if (!Script.Continue()) return 2;
    const int Status = Application().Run();
    return Script.Failed() ? 2 : Status;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "tillerdeck: %s\n", E.what());
    return 1;
  }
}
