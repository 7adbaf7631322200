/*
 * Creates one instrument control without any window and either lists its properties or paints it
 * into a picture file. The command line is parsed completely before a control exists, so usage
 * errors cost no construction. After that the order matters: property texts are applied first,
 * then quality and size, then the timers run for the time asked, and only then is the picture
 * measured and painted. The platform services are replaced by stubs that do nothing, which is why
 * the timer queue is pumped by hand here.
 */
#include "tools/ovsvg/Instrument.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

#include "instruments/InstrumentClasses.h"
#include "instruments/OvSVGControl.h"
#include "platform/core/Colors.h"
#include "platform/core/Format.h"
#include "platform/core/Properties.h"
#include "platform/core/PropertyText.h"
#include "platform/core/StrUtils.h"
#include "platform/core/Streaming.h"
#include "platform/core/Strings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Platform.h"
#include "tools/ovsvg/Errors.h"

namespace ov::tool {

namespace {

// Largest picture side in pixels: the upper limit for --width and --height, and the clamp for a
// control that brings its own size.
constexpr int kMaxSide = 16384;
// --after-ms runs the timers at most this long, so no input makes the tool wait for ages.
constexpr int kMaxAfterMs = 60000;
// Nested properties are listed this deep (Font.Size is 2).
constexpr int kMaxNesting = 4;

// No windows and no event loop: timers are driven by hand for --after-ms.
class THeadlessServices : public TPlatformServices {
 public:
  void Initialize(int&, char**) override {}
  std::unique_ptr<IFormHost> CreateFormHost(TCustomForm&) override { return nullptr; }
  int RunLoop(TApplication&) override { return 0; }
  void TerminateLoop() override {}
  void ProcessMessages() override {}
  // Nothing needs to be scheduled, because RunInstrument calls the timer queue itself.
  void ScheduleTimers(double) override {}
  void ShowMessage(const std::string&) override {}
};

[[noreturn]] void Refuse(const std::string& Message) { throw Exception(Message); }

// Both limits are inclusive, and text that is not an integer is refused in the same way as a
// number out of range.
int ParseOption(const std::string& Text, const char* Option, int Min, int Max) {
  int Value = 0;
  if (!TryStrToInt(Text, Value) || Value < Min || Value > Max)
    throw UsageError{std::string("bad value for ") + Option + ": '" + Text + "' (" + std::to_string(Min) + ".." +
                     std::to_string(Max) + ")"};
  return Value;
}

void ListProperties(const TObject& Instance, const std::string& Prefix, int Depth) {
  for (const TPropInfo* P : Instance.ClassType().Properties()) {
    const std::string Name = Prefix + P->Name;
    if (P->Kind == pkPersistent) {
      TPersistent* Sub = P->GetObject(Instance);
      // A nested object gets no line of its own, only its properties do, with a dotted prefix. A
      // null one is skipped, and the depth limit also ends the recursion if objects refer back to
      // each other.
      if (Sub && Depth < kMaxNesting) ListProperties(*Sub, Name + ".", Depth + 1);
      continue;
    }
    if (P->Kind == pkCollection || P->Kind == pkComponent) continue;
    const bool Writable = IsPropertyWritable(*P);
    std::printf("%s %s %s%s\n", Name.c_str(), PropertyKindName(*P, Instance).c_str(), PropertyValueText(*P, Instance).c_str(),
                Writable ? "" : " (read only)");
  }
}

TClass FindInstrumentClass(const std::string& Name) {
  for (TClass C : InstrumentClasses())
    if (C->ClassName() == Name) return C;
  Refuse("unknown instrument class '" + Name + "' (try 'ovsvg instrument --list')");
}

}  // namespace

int RunInstrument(const std::vector<std::string>& Args) {
  if (Args.empty()) throw UsageError{"instrument needs --list, CLASS --props or CLASS OUT.png"};
  // Static, so that the pointer handed to the platform layer stays valid after this function
  // returns.
  static THeadlessServices Headless;
  SetPlatformServices(&Headless);
  RegisterInstrumentClasses();
  if (Args[0] == "--list") {
    if (Args.size() != 1) throw UsageError{"--list takes no other arguments"};
    for (TClass C : InstrumentClasses()) std::printf("%s\n", C->ClassName().c_str());
    return 0;
  }

  std::string ClassName, Out;
  bool Props = false;
  int Width = 0, Height = 0, Quality = 0, AfterMs = 0;
  TAlphaColor Background = 0;
  std::vector<std::pair<std::string, std::string>> Sets;
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& A = Args[i];
    if (A == "--props") {
      Props = true;
      continue;
    }
    if (A == "--width" || A == "--height" || A == "--quality" || A == "--set" || A == "--after-ms" ||
        A == "--background") {
      // The next argument is taken as the value whatever it looks like, even if it starts with
      // "--".
      if (i + 1 >= Args.size()) throw UsageError{A + " needs a value"};
      const std::string& V = Args[++i];
      if (A == "--width") Width = ParseOption(V, "--width", 1, kMaxSide);
      else if (A == "--height") Height = ParseOption(V, "--height", 1, kMaxSide);
      else if (A == "--quality") Quality = ParseOption(V, "--quality", 1, 8);
      else if (A == "--after-ms") AfterMs = ParseOption(V, "--after-ms", 0, kMaxAfterMs);
      else if (A == "--background") {
        if (!ParseColorText(V, Background) && !ColorFromName(V, Background))
          throw UsageError{"bad colour for --background: '" + V + "'"};
      } else {
        const size_t Eq = V.find('=');
        if (Eq == std::string::npos || Eq == 0) throw UsageError{"--set needs PROP=VALUE, got '" + V + "'"};
        // Split at the first "=", so "Text=a=b" sets Text to "a=b", and "Text=" gives an empty
        // value.
        Sets.emplace_back(V.substr(0, Eq), V.substr(Eq + 1));
      }
      continue;
    }
    if (A.rfind("--", 0) == 0) throw UsageError{"unknown option " + A};
    if (ClassName.empty()) ClassName = A;
    else if (Out.empty()) Out = A;
    else throw UsageError{"unexpected argument '" + A + "'"};
  }
  if (ClassName.empty()) throw UsageError{"instrument needs a class name"};
  if (!Props && Out.empty()) throw UsageError{"instrument needs an output picture (or --props)"};

  const TClass Class = FindInstrumentClass(ClassName);
  std::unique_ptr<TObject> Made(Class->Create(nullptr));
  auto* Control = &Made->As<TControl>();
  // Listing happens before the --set values are applied, so it shows the control as constructed.
  if (Props) {
    ListProperties(*Control, "", 0);
    return 0;
  }
  for (const auto& [Path, Text] : Sets) SetPropertyFromText(Control, Path, Text);
  // Quality 0 means not given, since the option starts at 1. Controls of other classes ignore it.
  if (auto* SVG = dynamic_cast<TOvSVGControl*>(Control); SVG && Quality > 0) SVG->SetQuality(Quality);
  // A side that was not given keeps the control's current size, including one changed by --set.
  if (Width > 0 || Height > 0)
    Control->SetSize(Width > 0 ? float(Width) : Control->GetWidth(), Height > 0 ? float(Height) : Control->GetHeight());

  // Timers and animations run for the time asked, driven here (no event loop).
  if (AfterMs > 0) {
    using Clock = std::chrono::steady_clock;
    const auto End = Clock::now() + std::chrono::milliseconds(AfterMs);
    while (Clock::now() < End) {
      double Next = TTimerQueue::Instance().Process();
      const auto Left = std::chrono::duration<double>(End - Clock::now()).count();
      // A negative Next is treated as no timer waiting. With 120 ms left and no timers, the 0.05 s
      // cap below gives sleeps of about 50, 50 and 20 ms.
      if (Next < 0 || Next > Left) Next = Left;
      if (Next > 0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(Next, 0.05)));
    }
    // The loop can end straight after a sleep, so this last pass runs timers that came due during
    // it.
    TTimerQueue::Instance().Process();
  }

  // Rounded up so a fractional edge keeps its pixel: a width of 250.2 gives 251.
  const int W = std::clamp(int(std::ceil(Control->GetWidth())), 1, kMaxSide);
  const int H = std::clamp(int(std::ceil(Control->GetHeight())), 1, kMaxSide);
  TBitmap Picture(W, H);
  if (Background != 0) Picture.Clear(Background);
  {
    TCanvas& C = Picture.Canvas();
    if (C.BeginScene()) {
      try {
        Control->PaintTo(C, TRectF(0, 0, float(W), float(H)));
      } catch (...) {
        // The scene is closed before the exception travels on, so BeginScene and EndScene stay
        // paired.
        C.EndScene();
        throw;
      }
      C.EndScene();
    }
  }
  try {
    Picture.SaveToFile(Out);
  } catch (const std::exception& E) {
    throw FileError{Out, E.what()};
  }
  return 0;
}

}  // namespace ov::tool
