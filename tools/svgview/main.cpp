// svgview: a small SVG viewer on the controls. The drawing is loaded and rendered by a
// TOvSVGThreadImage in its worker thread, so a large file never freezes the window.
//
//   svgview [FILE.svg] [--wrap original|fit|stretch|tile|centre] [--quality 1..8]
//           [--screenshot OUT.png [--after-ms N]] [--report-latency]
//
// Keys: 1-5 wrap mode (original, fit, stretch, tile, centre), W next wrap mode, + and - the
// quality, O open, R or F5 reload, Esc quit. A click shows the id and tag of the element under
// the pointer in the status line. The file is reloaded when it changes on disk.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>

#include "controls/ControlClasses.h"
#include "controls/OvSVGThreadImage.h"
#include "platform/core/Format.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/Platform.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Timers.h"

using namespace ov;

namespace {

using TClock = std::chrono::steady_clock;

// Whether a picture came back from the worker (a headless screenshot run checks it).
bool gPainted = false;

// Indexed by the numeric value of TSVGImageWrapMode: the buttons, the digit keys, --wrap and the
// status line all convert between index and mode by a cast. The order must therefore match the
// enumeration.
const std::string kWrapNames[] = {"original", "fit", "stretch", "tile", "centre"};

// Counts E itself and everything below it, so a root with two childless children gives 3. E must
// not be null.
int CountElements(const TSVGElement* E) {
  int n = 1;
  for (int i = 0; i < E->GetCount(); ++i) n += CountElements(E->GetItem(i));
  return n;
}

// Two stamps are equal only if time, size and existence all agree, so a rewrite that keeps the
// time but changes the size is still noticed.
struct TFileStamp {
  std::filesystem::file_time_type Time{};
  uintmax_t Size = 0;
  bool Exists = false;
  bool operator==(const TFileStamp&) const = default;
};

// Never throws for a file system error: a missing or unreadable file gives Exists = false.
// Repeated looks at a missing file compare equal, so its absence counts as one change and not as a
// new one on each check.
TFileStamp StampOf(const std::string& File) {
  TFileStamp s;
  std::error_code ec;
  s.Time = std::filesystem::last_write_time(File, ec);
  if (ec) return s;
  s.Size = std::filesystem::file_size(File, ec);
  s.Exists = !ec;
  return s;
}

// The window and all its state. Open starts a load and resets the per-file fields; the image then
// reports back through Loaded, which counts elements, and Painted, which ends the time
// measurement. Each step ends in UpdateStatus, which rebuilds the status line from the fields, so
// a handler changes state first and calls it last. Two timers run beside this: one watches the
// file, one measures how long the event loop was held up.
class TViewerForm : public TForm {
 public:
  TViewerForm(TComponent* AOwner, std::string File, bool ReportLatency, TSVGImageWrapMode Wrap, int Quality)
      : TForm(AOwner), FReportLatency(ReportLatency) {
    SetCaption("svgview");
    SetSize(900, 640);
    SetFill(0xFFE9ECEF);

    FBar = Add<TRectangle>(this);
    FBar->SetAlign(alTop);
    FBar->SetHeight(34);
    FBar->GetFill().SetColor(0xFF2B3138);
    FBar->GetStroke().SetKind(bkNone);
    // The button actions reach FImage through this when clicked, so they may be set up before
    // FImage is created further down.
    AddButton("Open", [this] { OpenDialog(); });
    AddButton("Reload", [this] { Reload(); });
    AddSeparator();
    for (int m = 0; m < 5; ++m) {
      FWrapButtons[m] = AddButton(kWrapNames[m], [this, m] { SetWrap(TSVGImageWrapMode(m)); });
    }
    AddSeparator();
    AddButton("Quality -", [this] { SetQuality(FImage->GetQuality() - 1); });
    AddButton("Quality +", [this] { SetQuality(FImage->GetQuality() + 1); });

    FStatusBar = Add<TRectangle>(this);
    FStatusBar->SetAlign(alBottom);
    FStatusBar->SetHeight(24);
    FStatusBar->GetFill().SetColor(0xFFF8F9FA);
    FStatusBar->GetStroke().SetColor(0xFFCED4DA);
    FStatus = Add<TText>(FStatusBar);
    FStatus->SetAlign(alClient);
    FStatus->GetMargins().SetRect(TRectF(8, 0, 8, 0));
    FStatus->SetHorzTextAlign(taLeading);
    FStatus->SetWordWrap(false);
    FStatus->GetFont().SetSize(12);
    FStatus->SetColor(0xFF343A40);
    FStatus->SetHitTest(false);

    // Takes the client area left between the bar at the top and the status line at the bottom. Its
    // handlers are set before Open is called below, so that no report of the first load is missed.
    FImage = Add<TOvSVGThreadImage>(this);
    FImage->SetAlign(alClient);
    FImage->GetMargins().SetRect(TRectF(8, 8, 8, 8));
    FImage->SetQuality(Quality);
    FImage->SetWrapMode(Wrap);
    FImage->SetCursor(crDefault);
    FImage->SetCursorTracking(true);
    FImage->OnLoaded = [this](TObject*) { Loaded(); };
    FImage->OnPainted = [this](TObject*) { Painted(); };
    // E is null when the click hit no element. An element with the id "a" shows as "#a" followed
    // by its tag, one without an id as "(no id)" and its tag.
    FImage->OnClickElement = [this](TObject*, TSVGGraphicElement* E) {
      FClicked = E ? (E->GetID().empty() ? std::string("(no id)") : "#" + E->GetID()) + " <" + E->SVGTypeName() + ">"
                   : "nothing";
      UpdateStatus();
    };

    OnKeyDown = [this](TObject*, uint16_t& Key, char32_t& Ch, TShiftState) { KeyDown(Key, Ch); };

    // The file on disk is looked at twice a second; a change reloads it.
    FWatch = CreateComponent<TTimer>(this);
    FWatch->SetInterval(500);
    FWatch->OnTimer = [this](TObject*) { CheckFile(); };

    // The event loop's heartbeat: the longest gap between ticks is how long the window could
    // not answer.
    FBeat = CreateComponent<TTimer>(this);
    FBeat->SetInterval(10);
    FBeat->OnTimer = [this](TObject*) { Beat(); };

    // Needs both FImage, for the current mode, and the five wrap buttons.
    UpdateWrapButtons();
    if (!File.empty()) {
      Open(File);
    } else if (Application().GetScreenshotFile().empty()) {
      // Asked once the window is up.
      auto* ask = CreateComponent<TTimer>(this);
      ask->SetInterval(50);
      ask->OnTimer = [this, ask](TObject*) {
        // Makes the timer fire once. It is disabled before the dialog opens, so that a further
        // tick cannot open a second dialog while the first is up.
        ask->SetEnabled(false);
        OpenDialog();
      };
    }
    UpdateStatus();
  }

 private:
  // The form owns each control whatever its Parent is; Parent only decides where it is shown.
  template <class T>
  T* Add(TFmxObject* Parent) {
    T* C = CreateComponent<T>(this);
    C->SetParent(Parent);
    return C;
  }

  TRectangle* AddButton(const std::string& Caption, std::function<void()> Action) {
    auto* b = Add<TRectangle>(FBar);
    b->SetAlign(alLeft);
    // Estimates 9 units per character plus 18 for padding, but at least 56: "fit" would get 45 and
    // is widened to 56, "original" gets 90.
    b->SetWidth(std::max(56.0f, 9.0f * float(Caption.size()) + 18));
    b->GetMargins().SetRect(TRectF(4, 5, 0, 5));
    b->SetXRadius(4);
    b->SetYRadius(4);
    b->GetFill().SetColor(0xFF3D4650);
    b->GetStroke().SetKind(bkNone);
    b->SetCursor(crHandPoint);
    b->OnClick = [Action](TObject*) { Action(); };
    // The tag is 1 on the button of the current wrap mode and 0 otherwise. Hovering reads it at
    // that moment, so leaving a button restores the right colour even if the mode changed under
    // the pointer.
    b->OnMouseEnter = [b](TObject*) { b->GetFill().SetColor(b->GetTag() ? 0xFF2F80ED : 0xFF56606B); b->Repaint(); };
    b->OnMouseLeave = [b](TObject*) { b->GetFill().SetColor(b->GetTag() ? 0xFF1C6DD0 : 0xFF3D4650); b->Repaint(); };
    auto* t = Add<TText>(b);
    t->SetAlign(alClient);
    t->SetText(Caption);
    t->SetColor(0xFFF1F3F5);
    t->GetFont().SetSize(12);
    // Lets the mouse through to the rectangle below, which holds the click and hover handlers.
    t->SetHitTest(false);
    return b;
  }

  void AddSeparator() {
    auto* s = Add<TLayout>(FBar);
    s->SetAlign(alLeft);
    s->SetWidth(14);
  }

  // Reads the mode back from FImage instead of being told it. It must run after each mode change,
  // as the tags it sets also steer the hover colours.
  void UpdateWrapButtons() {
    for (int m = 0; m < 5; ++m) {
      const bool on = FImage->GetWrapMode() == TSVGImageWrapMode(m);
      FWrapButtons[m]->SetTag(on ? 1 : 0);
      FWrapButtons[m]->GetFill().SetColor(on ? 0xFF1C6DD0 : 0xFF3D4650);
      FWrapButtons[m]->Repaint();
    }
  }

  // Serves first opens and reloads alike. A failure is caught and kept in FError for the status
  // line, so the window stays up; FFile and FStamp remain set, and CheckFile tries again once the
  // file changes.
  void Open(const std::string& File) {
    FFile = File;
    // Taken before the load starts, so a write during loading leaves a different stamp on disk and
    // leads to another reload.
    FStamp = StampOf(File);
    FClicked.clear();
    // -1 means not counted yet; Loaded puts in the real number.
    FElements = -1;
    FLoadStart = TClock::now();
    FLongestGap = 0;
    FMeasuring = true;
    // Restarts the beat, or the time since the last tick before opening would count towards this
    // load's longest gap.
    FLastBeat = TClock::now();
    SetCaption("svgview - " + std::filesystem::path(File).filename().string());
    try {
      // Opening the current path again asks for a reload explicitly, because the name itself does
      // not change.
      if (FImage->GetFilename() == File)
        FImage->Reload();
      else
        FImage->SetFilename(File);
      FError.clear();
    } catch (const std::exception& E) {
      FError = E.what();
      // A failed load has no first picture to wait for, so the measurement ends here.
      FMeasuring = false;
    }
    UpdateStatus();
  }

  void OpenDialog() {
    std::string file = FFile;
    // The dialog gets the current path in file and Open runs only if it reports a choice, so
    // cancelling leaves the drawing as it is.
    if (SelectOpenFile("Open an SVG file", "SVG files (*.svg);;All files (*)", file)) Open(file);
  }

  void Reload() {
    if (!FFile.empty()) Open(FFile);
  }

  void CheckFile() {
    if (FFile.empty()) return;
    const TFileStamp now = StampOf(FFile);
    if (now == FStamp) return;
    // Stored even if the file is gone. A deleted file keeps its drawing on screen, and when it
    // comes back its stamp differs again and it is reloaded. This also covers programs that save
    // by deleting and recreating the file.
    FStamp = now;
    if (now.Exists) Reload();
  }

  void SetWrap(TSVGImageWrapMode Mode) {
    FImage->SetWrapMode(Mode);
    UpdateWrapButtons();
    UpdateStatus();
  }

  void SetQuality(int Value) {
    FImage->SetQuality(Value);
    UpdateStatus();
  }

  // Key carries special keys such as Esc and F5, Ch the typed character. Both are copies, so
  // handling a key here does not change the caller's values.
  void KeyDown(uint16_t Key, char32_t Ch) {
    if (FReportLatency) {
      // Wall-clock milliseconds, to be matched with when the key was sent.
      const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
      std::fprintf(stderr, "svgview: key %u/%u handled at %lld ms%s\n", unsigned(Key), unsigned(Ch), ms,
                   FImage->IsLoadPending() || !gPainted ? " (while loading)" : "");
    }
    if (Key == vkEscape) return Close();
    if (Key == vkF5) return Reload();
    switch (Ch) {
      // '1' gives mode 0 and '5' gives mode 4.
      case '1': case '2': case '3': case '4': case '5': SetWrap(TSVGImageWrapMode(Ch - '1')); break;
      // Wraps round after the last mode: 4 + 1 = 5, and 5 % 5 is 0.
      case 'w': case 'W': SetWrap(TSVGImageWrapMode((int(FImage->GetWrapMode()) + 1) % 5)); break;
      case '+': case '=': SetQuality(FImage->GetQuality() + 1); break;
      case '-': case '_': SetQuality(FImage->GetQuality() - 1); break;
      case 'o': case 'O': OpenDialog(); break;
      case 'r': case 'R': Reload(); break;
      default: break;
    }
  }

  void Beat() {
    const auto now = TClock::now();
    // Ticks are due every 10 ms, so a handler that blocks the loop for 200 ms shows up as a gap of
    // at least about 200. Gaps count only between Open and the first picture.
    if (FMeasuring) FLongestGap = std::max(FLongestGap, std::chrono::duration<double, std::milli>(now - FLastBeat).count());
    FLastBeat = now;
    ++FBeats;
  }

  void Loaded() {
    FLoadedMs = std::chrono::duration<double, std::milli>(TClock::now() - FLoadStart).count();
    // The document is shared with the image's worker, so its lock is held while the tree is
    // walked.
    std::lock_guard<std::mutex> lock(FImage->GetSVG()->Lock);
    FElements = CountElements(FImage->GetSVG()->SVG.get());
    UpdateStatus();
  }

  // Runs for later pictures too, such as after a change of quality, but only the first one after
  // Open ends the measurement and prints the latency line.
  void Painted() {
    gPainted = true;
    if (FMeasuring) {
      FMeasuring = false;
      const double shown = std::chrono::duration<double, std::milli>(TClock::now() - FLoadStart).count();
      if (FReportLatency)
        std::fprintf(stderr, "svgview: %s: loaded in %.0f ms, first picture after %.0f ms; longest event-loop gap %.0f ms\n",
                     FFile.c_str(), FLoadedMs, shown, FLongestGap);
    }
    UpdateStatus();
  }

  // Builds the whole text anew each time. An error takes precedence over "loading...", and that
  // over the element count, so a stale or unset count is not shown during a load.
  void UpdateStatus() {
    std::string s;
    if (FFile.empty()) {
      s = "No file open: press O or give one on the command line (svgview FILE.svg)";
    } else {
      s = std::filesystem::path(FFile).filename().string();
      if (!FError.empty())
        s += "  |  cannot open: " + FError;
      else if (FImage->IsLoadPending())
        s += "  |  loading...";
      else if (FElements >= 0)
        s += "  |  " + std::to_string(FElements) + " elements";
      // The mode is used as an index, so it must stay within 0 to 4.
      s += "  |  wrap " + kWrapNames[FImage->GetWrapMode()] + ", quality " +
           std::to_string(FImage->GetQuality());
      // The bitmap may be null, in which case its size is left out.
      if (TBitmap* b = FImage->GetBitmap()) s += "  |  " + std::to_string(b->GetWidth()) + " x " + std::to_string(b->GetHeight()) + " px";
      if (!FClicked.empty()) s += "  |  clicked: " + FClicked;
    }
    FStatus->SetText(s);
  }

  bool FReportLatency;
  TRectangle* FBar = nullptr;
  TRectangle* FStatusBar = nullptr;
  TText* FStatus = nullptr;
  TOvSVGThreadImage* FImage = nullptr;
  TRectangle* FWrapButtons[5] = {};
  TTimer* FWatch = nullptr;
  TTimer* FBeat = nullptr;
  std::string FFile, FError, FClicked;
  TFileStamp FStamp;
  int FElements = -1;
  TClock::time_point FLoadStart, FLastBeat;
  double FLoadedMs = 0, FLongestGap = 0;
  bool FMeasuring = false;
  long FBeats = 0;
};

}  // namespace

// Checks its own options first and returns before the application is initialised if they are bad.
// The exit code is 2 for a bad option, 3 for a screenshot taken too early, else that of the event
// loop.
int main(int argc, char** argv) {
  RegisterControlClasses();
  std::string file;
  bool reportLatency = false;
  TSVGImageWrapMode wrap = iwFit;
  int quality = 2;
  for (int i = 1; i < argc; ++i) {
    // These two are left to Application().Initialize, which gets the full argument list; here they
    // are skipped with their value, so that OUT.png is not taken for the drawing.
    if (!std::strcmp(argv[i], "--screenshot") || !std::strcmp(argv[i], "--after-ms")) {
      ++i;
    } else if (!std::strcmp(argv[i], "--wrap") && i + 1 < argc) {
      const std::string name = argv[++i];
      auto* found = std::find(std::begin(kWrapNames), std::end(kWrapNames), name);
      if (found == std::end(kWrapNames)) {
        std::fprintf(stderr, "svgview: bad value for --wrap: '%s' (original, fit, stretch, tile or centre)\n", name.c_str());
        return 2;
      }
      // The position in the array is the mode: "stretch" is at 2.
      wrap = TSVGImageWrapMode(found - std::begin(kWrapNames));
    } else if (!std::strcmp(argv[i], "--quality") && i + 1 < argc) {
      char* end = nullptr;
      const long q = std::strtol(argv[++i], &end, 10);
      // *end rejects trailing characters, as in "3x". An empty value parses as 0 and fails the
      // range test.
      if (!end || *end || q < 1 || q > 8) {
        std::fprintf(stderr, "svgview: bad value for --quality: '%s' (1 to 8)\n", argv[i]);
        return 2;
      }
      quality = int(q);
    } else if (!std::strcmp(argv[i], "--report-latency")) {
      reportLatency = true;
    } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::puts("usage: svgview [FILE.svg] [--wrap original|fit|stretch|tile|centre] [--quality 1..8]\n"
                "               [--screenshot OUT.png [--after-ms N]] [--report-latency]");
      return 0;
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      std::fprintf(stderr, "svgview: unknown option %s\n", argv[i]);
      return 2;
    } else {
      file = argv[i];
    }
  }
  // Must come before the form is created, because its constructor asks for the screenshot file to
  // decide whether to show the open dialog.
  Application().Initialize(argc, argv);
  auto* form = CreateComponent<TViewerForm>(&Application(), file, reportLatency, wrap, quality);
  Application().SetMainForm(form);
  const int status = Application().Run();
  // A headless run can end well without the worker having delivered a picture. This turns that
  // into a failure, but only if a file was given, since otherwise no picture was expected.
  if (status == 0 && !Application().GetScreenshotFile().empty() && !file.empty() && !gPainted) {
    std::fprintf(stderr, "svgview: the picture was not ready when the screenshot was taken\n");
    return 3;
  }
  return status;
}
