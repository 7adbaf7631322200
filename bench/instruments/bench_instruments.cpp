// bench_instruments: for each row (an instrument class, the property that moves only its active
// element, and a colour property outside it), at 200 x 200 and 800 x 800 with Quality 2, the
// time of a repaint after a value change (cached layers), after a colour change (layers rebuilt)
// and of an unbuffered full draw after a value change. Prints per row and size:
//   time CLASS WxH active=MS stale=MS full=MS
//   speedup CLASS WxH RATIO        (full / active)
// Families add one line each to kRows.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "instruments/InstrumentClasses.h"
#include "instruments/OvCompass.h"
#include "instruments/OvSVGControl.h"
#include "platform/core/Properties.h"
#include "platform/core/Streaming.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "svg/document/SVGDocument.h"
#include "tests/fixtures/instruments/TestInstrument.h"

namespace ov {

// The test instrument over a fuller dial (60 ticks, 12 labels, gradients): closer to what a
// family draws than the tests' minimal template.
class TOvBenchInstrument : public TOvTestInstrument {
  OV_CLASS(TOvBenchInstrument, TOvTestInstrument)

 public:
  using TOvTestInstrument::TOvTestInstrument;
  std::string GetTemplateName() const override { return "BenchInstrumentSVG"; }
};

// The compass in its other two rotation modes (it turns the face and rose by default).
class TOvBenchCompassNeedle : public TOvCompass {
  OV_CLASS(TOvBenchCompassNeedle, TOvCompass)

 public:
  explicit TOvBenchCompassNeedle(TComponent* AOwner) : TOvCompass(AOwner) { FRotate = cmpNeedle; }
};

class TOvBenchCompassFace : public TOvCompass {
  OV_CLASS(TOvBenchCompassFace, TOvCompass)

 public:
  explicit TOvBenchCompassFace(TComponent* AOwner) : TOvCompass(AOwner) { FRotate = cmpFace; }
};

[[maybe_unused]] static const bool kCompassModesRegistered = [] {
  RegisterInstrumentClass(&TOvBenchCompassNeedle::StaticClass());
  RegisterInstrumentClass(&TOvBenchCompassFace::StaticClass());
  return true;
}();

}  // namespace ov

namespace {

using namespace ov;

struct TRow {
  const char* ClassName;
  const char* ValueProp;  // a float property that moves only the active element (or an
                          // ordinal one: a Boolean, a set's bits)
  double Low, High;       // two values it alternates between
  const char* ColorProp;  // a colour property outside the active element
};

const TRow kRows[] = {
    {"TOvTestInstrument", "Value", 10, 60, "FaceColor"},
    {"TOvBenchInstrument", "Value", 10, 60, "FaceColor"},
    {"TOvCustomCircularGauge", "Value", 2, 9, "BackfaceColor"},
    {"TOvCircularSpeedometer", "Value", 20, 100, "BackfaceColor"},
    {"TOvCircularBarometer", "Value", 960, 1040, "BackfaceColor"},
    {"TOvCircularAltimeter", "Value", 1234, 5678, "BackfaceColor"},
    {"TOvCircularFuelGauge", "Value", 25, 75, "BackfaceColor"},
    {"TOvCircularClock", "Time", 0.4270833333333333, 0.4273958333333333, "BackfaceColor"},
    {"TOvAnalogCalendar", "Time", 46067, 46075, "BackfaceColor"},
    {"TOvTrafficLight", "Lights", 1, 4, "FrameColor"},  // [ltRed] against [ltGreen]
    {"TOvCubeLight", "Checked", 0, 1, "FrameColor"},
    {"TOvBattery", "Value", 25, 75, "TopColor"},
    {"TOvBatteryModern", "Value", 25, 75, "TopColor"},
    {"TOvThermometer", "Value", 20, 100, "BackfaceColor"},
    {"TOvSpeedometer", "Value", 20, 200, "BackfaceColor"},
    {"TOvCompass", "Angle", 10, 200, "FrameColor"},
    {"TOvBenchCompassFace", "Angle", 10, 200, "FrameColor"},
    {"TOvBenchCompassNeedle", "Angle", 10, 200, "FrameColor"},
    {"TOvClock", "Time", 0.4270833333333333, 0.4273958333333333, "BackfaceColor"},
    {"TOvDigitalClock", "Time", 0.4270833333333333, 0.4277777777777778, "FrameColor"},
    {"TOvRotarySwitch", "Checked", 0, 1, "BackfaceColor"},
    {"TOvRotaryDial", "Value", 2, 8, "BackfaceColor"},
    {"TOvCircularCompass", "Angle", 10, 200, "FrameColor"},
};

// Templates drawn by the bare SVG control with the named active element, turned about its own
// centre for the value change; the stale change recolours the document's first element.
struct TTemplateRow {
  const char* Resource;
  const char* ActiveId;
};

const TTemplateRow kTemplateRows[] = {
    {"SpeedometerSVG", "NeedleGroup"},
    {"ClockTavrinSVG", "ClockHands"},
    {"CircularGaugeSVG", "Hands"},
};

using Clock = std::chrono::steady_clock;

// Mean milliseconds of Step (called with the iteration number), run for about a third of a
// second and at least 5 times.
template <class F>
double MeanMs(F Step) {
  Step(0);  // warm
  int N = 0;
  const auto Start = Clock::now();
  double Elapsed = 0;
  while (N < 5 || (Elapsed < 0.3 && N < 2000)) {
    Step(++N);
    Elapsed = std::chrono::duration<double>(Clock::now() - Start).count();
  }
  return Elapsed * 1000 / N;
}

void Paint(TControl& Control, TBitmap& Target) {
  TCanvas& C = Target.Canvas();
  if (!C.BeginScene()) return;
  C.Clear(0);
  Control.PaintTo(C, Target.BoundsF());
  C.EndScene();
}

// Optional arguments: a class or template name to run alone, and "active" to time only the
// value-change repaint (for profiling it).
const char* gOnly = nullptr;
bool gActiveOnly = false;

bool Selected(const char* Name) { return !gOnly || std::string(Name) == gOnly; }

void RunRow(const TRow& Row, int Side) {
  if (!Selected(Row.ClassName)) return;
  TClass Class = GetClass(Row.ClassName);
  if (!Class) {
    std::printf("# %s: not registered\n", Row.ClassName);
    return;
  }
  std::unique_ptr<TObject> Made(Class->Create(nullptr));
  auto& Control = Made->As<TOvSVGControl>();
  Control.SetSize(float(Side), float(Side));
  Control.SetQuality(2);
  TBitmap Target(Side, Side);
  const TPropInfo* Value = GetPropInfo(&Control, Row.ValueProp);
  const bool Ordinal = Value && !Value->SetFloat;
  auto SetValue = [&](int I) {
    const double V = I % 2 ? Row.High : Row.Low;
    if (Ordinal) SetOrdProp(&Control, Row.ValueProp, int64_t(V));
    else SetFloatProp(&Control, Row.ValueProp, V);
  };
  const double Active = MeanMs([&](int I) {
    SetValue(I);
    Paint(Control, Target);
  });
  if (gActiveOnly) {
    std::printf("time %s %dx%d active=%.3f\n", Row.ClassName, Side, Side, Active);
    return;
  }
  const double Stale = MeanMs([&](int I) {
    SetOrdProp(&Control, Row.ColorProp, I % 2 ? 0xFF336699 : 0xFF993366);
    Paint(Control, Target);
  });
  Control.SetBuffered(false);
  const double Full = MeanMs([&](int I) {
    SetValue(I);
    Paint(Control, Target);
  });
  std::printf("time %s %dx%d active=%.3f stale=%.3f full=%.3f\n", Row.ClassName, Side, Side, Active, Stale, Full);
  std::printf("speedup %s %dx%d %.1f\n", Row.ClassName, Side, Side, Active > 0 ? Full / Active : 0.0);
  std::fflush(stdout);
}

void RunTemplateRow(const TTemplateRow& Row, int Side) {
  if (!Selected(Row.Resource)) return;
  auto Control = MakeComponent<TOvSVGControl>();
  try {
    Control->LoadFromResource(Row.Resource);
  } catch (const Exception&) {
    std::printf("# %s: no such template\n", Row.Resource);
    return;
  }
  auto* Active = dynamic_cast<TSVGGraphicElement*>(Control->GetSVG()->FindElement(Row.ActiveId));
  TSVGGraphicElement* First = nullptr;
  for (int i = 0; i < Control->GetSVG()->GetCount() && !First; ++i)
    if (auto* G = dynamic_cast<TSVGGraphicElement*>(Control->GetSVG()->GetItem(i)); G && G != Active) First = G;
  if (!Active || !First) {
    std::printf("# %s: no element %s\n", Row.Resource, Row.ActiveId);
    return;
  }
  Control->SetActiveSVGElement(Active);
  Control->SetSize(float(Side), float(Side));
  Control->SetQuality(2);
  const TRectF B = Active->GetBoundsRect(TMatrix::Identity());
  const TPointF Centre((B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2);
  TBitmap Target(Side, Side);
  auto Turn = [&](int I) {
    const float A = (I % 2 ? 20.0f : -20.0f) * 3.14159265f / 180;
    Active->SetMatrix(TMatrix::CreateTranslation(-Centre.X, -Centre.Y) * TMatrix::CreateRotation(A) *
                      TMatrix::CreateTranslation(Centre.X, Centre.Y));
  };
  const double ActiveMs = MeanMs([&](int I) {
    Turn(I);
    Paint(*Control, Target);
  });
  const double StaleMs = MeanMs([&](int I) {
    First->GetOwnBrush()->SetColor(I % 2 ? 0xFF336699 : 0xFF993366);
    Control->SetActiveSVGElement(nullptr);  // the way to mark the cache stale from outside
    Control->SetActiveSVGElement(Active);
    Paint(*Control, Target);
  });
  Control->SetBuffered(false);
  const double FullMs = MeanMs([&](int I) {
    Turn(I);
    Paint(*Control, Target);
  });
  std::printf("time %s %dx%d active=%.3f stale=%.3f full=%.3f\n", Row.Resource, Side, Side, ActiveMs, StaleMs, FullMs);
  std::printf("speedup %s %dx%d %.1f\n", Row.Resource, Side, Side, ActiveMs > 0 ? FullMs / ActiveMs : 0.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) gOnly = argv[1];
  gActiveOnly = argc > 2 && std::string(argv[2]) == "active";
  RegisterInstrumentClasses();
  RegisterInstrumentClass(&TOvBenchInstrument::StaticClass());
  for (const TRow& Row : kRows)
    for (int Side : {200, 800}) RunRow(Row, Side);
  for (const TTemplateRow& Row : kTemplateRows)
    for (int Side : {200, 800}) RunTemplateRow(Row, Side);
  return 0;
}
