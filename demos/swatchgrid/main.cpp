// Swatchgrid: the gallery of instrument variations, eight rows of seven, in a window that
// scrolls.
//
//   swatchgrid [--screenshot FILE.png [--after-ms N]]
//   swatchgrid --screenshot-content FILE.png

#include <cstdio>
#include <string>

#include "demos/swatchgrid/SwatchgridMain.h"

using namespace ov;

namespace {

const char* const kUsage =
    "usage: swatchgrid [--screenshot FILE.png [--after-ms N]]\n"
    "       swatchgrid --screenshot-content FILE.png\n"
    "\n"
    "Without options: the greeting box, then the gallery in a window (scroll bar and wheel).\n"
    "--screenshot FILE.png   run without a window and write what it shows (1450 x 766) after N ms\n"
    "                        (default 500); the greeting box is not shown.\n"
    "--screenshot-content FILE.png\n"
    "                        write the whole 1600-high content, every row, and end; no box, no window.\n";

}  // namespace

int main(int argc, char** argv) {
  std::string ContentFile;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A == "--screenshot" || A == "--after-ms" || A == "--screenshot-content") {
      if (I + 1 >= argc) {
        std::fprintf(stderr, "swatchgrid: %s needs a value\n%s", A.c_str(), kUsage);
        return 2;
      }
      ++I;
      if (A == "--screenshot-content") ContentFile = argv[I];
    } else if (A == "--help" || A == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "swatchgrid: unknown argument %s\n%s", A.c_str(), kUsage);
      return 2;
    }
  }
  try {
    // A content picture is a headless run: no window, and no box nobody could close.
    if (!ContentFile.empty()) Application().SetScreenshot(ContentFile, 0);
    Application().Initialize(argc, argv);
    auto* Form = Application().CreateForm<TfrmVariations>();
    if (!ContentFile.empty()) {
      Form->RenderContent().SaveToFile(ContentFile);
      delete Form;  // as Run would, before the statics go
      return 0;
    }
    return Application().Run();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "swatchgrid: %s\n", E.what());
    return 1;
  }
}
