// Tillerdeck: the dashboard of animated instruments.
//
//   tillerdeck [--screenshot FILE.png [--after-ms N]] [--hover NAME] [--click NAME]...
//   tillerdeck --bench [SECONDS]
//
// --hover and --click move the pointer over / click the named component (the copy on the centre
// stage when it has that name; "frmDashboard.NAME" for the form's own), in the order given,
// before the window shows or the screenshot is taken.

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "demos/tillerdeck/Bench.h"
#include "demos/tillerdeck/TillerdeckMain.h"
#include "platform/core/Format.h"

using namespace ov;

namespace {

const char* const kUsage =
    "usage: tillerdeck [--screenshot FILE.png [--after-ms N]] [--hover NAME] [--click NAME]...\n"
    "       tillerdeck --bench [SECONDS]\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<bool, std::string>> Actions;  // (is a click, name)
  double BenchSeconds = 0;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A == "--hover" || A == "--click") {
      if (I + 1 >= argc) {
        std::fprintf(stderr, "tillerdeck: %s needs a component name\n%s", A.c_str(), kUsage);
        return 2;
      }
      Actions.emplace_back(A == "--click", argv[++I]);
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
    for (const auto& [Click, Name] : Actions) {
      TControl* Target = Form->FindControlByName(Name);
      if (!Target) {
        std::fprintf(stderr, "tillerdeck: %s: no control named %s on the dashboard\n", Click ? "--click" : "--hover",
                     Name.c_str());
        return 2;
      }
      if (Click)
        Form->ClickAt(Target);
      else
        Form->PointAt(Target);
    }
    return Application().Run();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "tillerdeck: %s\n", E.what());
    return 1;
  }
}
