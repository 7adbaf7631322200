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
#include "platform/core/StrUtils.h"
#include "platform/core/Streaming.h"
#include "platform/core/Strings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Platform.h"
#include "tools/ovsvg/Errors.h"

namespace ov::tool {

namespace {

constexpr int kMaxSide = 16384;
// --after-ms runs the timers at most this long, so no input makes the tool wait for ages.
constexpr int kMaxAfterMs = 60000;
// Nested properties are followed this deep (Font.Size is 2).
constexpr int kMaxNesting = 4;

// No windows and no event loop: timers are driven by hand for --after-ms.
class THeadlessServices : public TPlatformServices {
 public:
  void Initialize(int&, char**) override {}
  std::unique_ptr<IFormHost> CreateFormHost(TCustomForm&) override { return nullptr; }
  int RunLoop(TApplication&) override { return 0; }
  void TerminateLoop() override {}
  void ProcessMessages() override {}
  void ScheduleTimers(double) override {}
  void ShowMessage(const std::string&) override {}
};

std::vector<std::string> Split(std::string_view Text, char Sep) {
  std::vector<std::string> Out;
  size_t Start = 0;
  for (;;) {
    const size_t At = Text.find(Sep, Start);
    Out.emplace_back(Text.substr(Start, At == std::string_view::npos ? std::string_view::npos : At - Start));
    if (At == std::string_view::npos) return Out;
    Start = At + 1;
  }
}

[[noreturn]] void Refuse(const std::string& Message) { throw Exception(Message); }

int ParseOption(const std::string& Text, const char* Option, int Min, int Max) {
  int Value = 0;
  if (!TryStrToInt(Text, Value) || Value < Min || Value > Max)
    throw UsageError{std::string("bad value for ") + Option + ": '" + Text + "' (" + std::to_string(Min) + ".." +
                     std::to_string(Max) + ")"};
  return Value;
}

bool IsHex(std::string_view Text) {
  return !Text.empty() && std::all_of(Text.begin(), Text.end(), [](char c) { return std::isxdigit(uint8_t(c)) != 0; });
}

// #RRGGBB, #AARRGGBB, 0xAARRGGBB or a cla name (claRed, claNull); false for anything else.
bool ParseColorText(const std::string& Text, TAlphaColor& Color) {
  std::string_view T(Text);
  if (T.size() == 7 && T[0] == '#' && IsHex(T.substr(1))) {
    Color = 0xFF000000u | uint32_t(std::stoul(std::string(T.substr(1)), nullptr, 16));
    return true;
  }
  if (T.size() == 9 && T[0] == '#' && IsHex(T.substr(1))) {
    Color = uint32_t(std::stoul(std::string(T.substr(1)), nullptr, 16));
    return true;
  }
  if (T.size() == 10 && (T.substr(0, 2) == "0x" || T.substr(0, 2) == "0X") && IsHex(T.substr(2))) {
    Color = uint32_t(std::stoul(std::string(T.substr(2)), nullptr, 16));
    return true;
  }
  if (T.size() > 3 && SameText(T.substr(0, 3), "cla")) return ColorFromName(T.substr(3), Color);
  return false;
}

std::string ColorText(TAlphaColor Color) { return "#" + IntToHex(Color, 8); }

std::string KindName(const TPropInfo& P, const TObject& Instance) {
  switch (P.Kind) {
    case pkInteger: return "Integer";
    case pkInt64: return "Int64";
    case pkFloat: return "Float";
    case pkBool: return "Boolean";
    case pkString: return "String";
    case pkEnum: return P.EnumType ? P.EnumType->TypeName : "Enum";
    case pkSet: return "set of " + (P.EnumType ? P.EnumType->TypeName : std::string("?"));
    case pkColor: return "TAlphaColor";
    case pkDateTime: return "TDateTime";
    case pkStrings: return "TStrings";
    case pkCollection: return "TCollection";
    case pkComponent: return "TComponent";
    case pkPersistent: {
      TPersistent* Sub = P.GetObject(Instance);
      return Sub ? Sub->ClassName() : "TPersistent";
    }
  }
  return "?";
}

std::string SetText(uint64_t Bits, const TEnumInfo& Info) {
  std::string Out = "[";
  for (int i = 0; i < Info.Count() && i < 64; ++i)
    if (Bits & (uint64_t(1) << i)) {
      if (Out.size() > 1) Out += ",";
      Out += Info.Names[size_t(i)];
    }
  return Out + "]";
}

// The value of a property in the syntax --set reads.
std::string ValueText(const TPropInfo& P, const TObject& Instance) {
  switch (P.Kind) {
    case pkInteger:
    case pkInt64: return IntToStr(P.GetOrd(Instance));
    case pkFloat: return FloatToStr(P.GetFloat(Instance));
    case pkDateTime: return FloatToStr(P.GetFloat(Instance));
    case pkBool: return P.GetOrd(Instance) ? "True" : "False";
    case pkString: return "'" + P.GetStr(Instance) + "'";
    case pkEnum: return P.EnumType ? P.EnumType->NameOf(P.GetOrd(Instance)) : IntToStr(P.GetOrd(Instance));
    case pkSet: return P.EnumType ? SetText(uint64_t(P.GetOrd(Instance)), *P.EnumType) : "[]";
    case pkColor: return ColorText(TAlphaColor(P.GetOrd(Instance)));
    case pkStrings: {
      TStrings* S = P.GetStringList(Instance);
      std::string Out;
      for (int i = 0; S && i < S->GetCount(); ++i) Out += (i ? "|" : "") + (*S)[i];
      return "'" + Out + "'";
    }
    default: return "";
  }
}

void ListProperties(const TObject& Instance, const std::string& Prefix, int Depth) {
  for (const TPropInfo* P : Instance.ClassType().Properties()) {
    const std::string Name = Prefix + P->Name;
    if (P->Kind == pkPersistent) {
      TPersistent* Sub = P->GetObject(Instance);
      if (Sub && Depth < kMaxNesting) ListProperties(*Sub, Name + ".", Depth + 1);
      continue;
    }
    if (P->Kind == pkCollection || P->Kind == pkComponent) continue;
    const bool Writable = P->Kind == pkStrings || P->SetOrd || P->SetFloat || P->SetStr;
    std::printf("%s %s %s%s\n", Name.c_str(), KindName(*P, Instance).c_str(), ValueText(*P, Instance).c_str(),
                Writable ? "" : " (read only)");
  }
}

TClass FindInstrumentClass(const std::string& Name) {
  for (TClass C : InstrumentClasses())
    if (C->ClassName() == Name) return C;
  Refuse("unknown instrument class '" + Name + "' (try 'ovsvg instrument --list')");
}

uint64_t ParseSet(const TPropInfo& P, const std::string& Path, const std::string& Text) {
  std::string_view T = TrimView(Text);
  if (T.size() < 2 || T.front() != '[' || T.back() != ']')
    Refuse(Path + ": bad set '" + Text + "' (write [a,b])");
  uint64_t Bits = 0;
  for (const std::string& Item : Split(T.substr(1, T.size() - 2), ',')) {
    std::string_view Name = TrimView(Item);
    if (Name.empty()) continue;
    const int Index = P.EnumType->IndexOf(Name);
    if (Index < 0 || Index >= 64) Refuse(Path + ": unknown value '" + std::string(Name) + "'");
    Bits |= uint64_t(1) << Index;
  }
  return Bits;
}

void SetValue(TObject* Instance, const TPropInfo& P, const std::string& Path, const std::string& Text) {
  const bool Writable = P.Kind == pkStrings || P.SetOrd || P.SetFloat || P.SetStr;
  if (!Writable) Refuse(Path + ": the property is read only");
  auto Bad = [&](const char* What) { Refuse(Path + ": bad " + What + " '" + Text + "'"); };
  try {
    switch (P.Kind) {
      case pkInteger: {
        int V = 0;
        if (!TryStrToInt(Text, V)) Bad("integer");
        P.SetOrd(*Instance, V);
        break;
      }
      case pkInt64: {
        int64_t V = 0;
        if (!TryStrToInt64(Text, V)) Bad("integer");
        P.SetOrd(*Instance, V);
        break;
      }
      case pkFloat:
      case pkDateTime: {
        double V = 0;
        if (!TryStrToFloat(Text, V)) Bad("number");
        P.SetFloat(*Instance, V);
        break;
      }
      case pkBool: {
        if (SameText(Text, "true") || Text == "1") P.SetOrd(*Instance, 1);
        else if (SameText(Text, "false") || Text == "0") P.SetOrd(*Instance, 0);
        else Bad("boolean");
        break;
      }
      case pkColor: {
        TAlphaColor C = 0;
        if (!ParseColorText(Text, C)) Bad("colour");
        P.SetOrd(*Instance, C);
        break;
      }
      case pkEnum: {
        const int Index = P.EnumType ? P.EnumType->IndexOf(TrimView(Text)) : -1;
        if (Index < 0) Refuse(Path + ": unknown value '" + Text + "'");
        P.SetOrd(*Instance, Index);
        break;
      }
      case pkSet: P.SetOrd(*Instance, int64_t(ParseSet(P, Path, Text))); break;
      case pkString: P.SetStr(*Instance, Text); break;
      case pkStrings: {
        TStringList Lines;
        for (const std::string& Line : Split(Text, '|')) Lines.Add(Line);
        P.GetStringList(*Instance)->Assign(Lines);
        break;
      }
      default: Refuse(Path + ": properties of this kind cannot be set from text");
    }
  } catch (const Exception& E) {
    // The setter refused the value (an invalid FormatStr, say): name the property.
    const std::string Message = E.Message();
    if (Message.rfind(Path + ":", 0) == 0) throw;
    Refuse(Path + ": " + Message);
  }
}

std::string ExtractName(const std::string& Path, size_t& Pos) {
  const size_t Dot = Path.find('.', Pos);
  std::string Part = Path.substr(Pos, Dot == std::string::npos ? std::string::npos : Dot - Pos);
  Pos = Dot == std::string::npos ? Path.size() : Dot + 1;
  return Part;
}

}  // namespace

void SetPropertyFromText(TObject* Instance, const std::string& Path, const std::string& Text) {
  TObject* Target = Instance;
  size_t Pos = 0;
  for (int Depth = 0; Target; ++Depth) {
    const std::string Name = ExtractName(Path, Pos);
    const TPropInfo* P = Name.empty() ? nullptr : Target->ClassType().FindProperty(Name);
    if (!P) Refuse("unknown property '" + Path + "' of " + Instance->ClassName());
    if (Pos >= Path.size()) {
      if (P->Kind == pkPersistent) Refuse(Path + ": set its properties (" + Path + ".NAME=VALUE)");
      SetValue(Target, *P, Path, Text);
      return;
    }
    if (P->Kind != pkPersistent || Depth >= kMaxNesting) Refuse("unknown property '" + Path + "' of " + Instance->ClassName());
    Target = P->GetObject(*Target);
  }
  Refuse("unknown property '" + Path + "' of " + Instance->ClassName());
}

int RunInstrument(const std::vector<std::string>& Args) {
  if (Args.empty()) throw UsageError{"instrument needs --list, CLASS --props or CLASS OUT.png"};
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
  if (Props) {
    ListProperties(*Control, "", 0);
    return 0;
  }
  for (const auto& [Path, Text] : Sets) SetPropertyFromText(Control, Path, Text);
  if (auto* SVG = dynamic_cast<TOvSVGControl*>(Control); SVG && Quality > 0) SVG->SetQuality(Quality);
  if (Width > 0 || Height > 0)
    Control->SetSize(Width > 0 ? float(Width) : Control->GetWidth(), Height > 0 ? float(Height) : Control->GetHeight());

  // Timers and animations run for the time asked, driven here (no event loop).
  if (AfterMs > 0) {
    using Clock = std::chrono::steady_clock;
    const auto End = Clock::now() + std::chrono::milliseconds(AfterMs);
    while (Clock::now() < End) {
      double Next = TTimerQueue::Instance().Process();
      const auto Left = std::chrono::duration<double>(End - Clock::now()).count();
      if (Next < 0 || Next > Left) Next = Left;
      if (Next > 0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(Next, 0.05)));
    }
    TTimerQueue::Instance().Process();
  }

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
