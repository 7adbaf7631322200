// Exits 1 naming what is missing: element classes, control classes, the graphics backend, a
// loaded circle, and what the command line names:
//   probe CLASS ... [--templates NAME ...] [--absent CLASS ...]
// the instrument classes that must be registered, the templates that must be resources, and
// the classes that must not be registered (those of families the program does not link).
#include <cstdio>
#include <string>

#include <nimbar/instruments/InstrumentClasses.h>
#include <nimbar/platform/core/Resources.h>
#include <nimbar/platform/core/Streaming.h>
#include <nimbar/platform/graphics/Backend.h>
#include <nimbar/svg/document/SVGDocument.h>

int main(int argc, char** argv) {
  int Missing = 0;
  auto Expect = [&](bool Ok, const std::string& What) {
    if (!Ok) {
      std::fprintf(stderr, "missing: %s\n", What.c_str());
      ++Missing;
    }
  };
  for (const char* Name : {"TSVGGroup", "TSVGCircle", "TSVGText"})
    Expect(bool(ov::GetSVGElementClass(Name)), Name);
  for (const char* Name : {"TRectangle", "TFloatAnimation", "TForm"}) Expect(ov::GetClass(Name) != nullptr, Name);
  Expect(!ov::GraphicsBackend().FontFamilies().empty(), "the graphics backend's fonts");
  enum { Classes, Templates, Absent } Kind = Classes;
  for (int I = 1; I < argc; ++I) {
    const std::string Arg = argv[I];
    const unsigned char* Data = nullptr;
    size_t Size = 0;
    if (Arg == "--templates") Kind = Templates;
    else if (Arg == "--absent") Kind = Absent;
    else if (Kind == Classes) Expect(ov::GetClass(Arg) != nullptr, Arg);
    else if (Kind == Templates) Expect(ov::FindResource(Arg, Data, Size) && Size > 0, "the template " + Arg);
    else Expect(ov::GetClass(Arg) == nullptr, "the absence of " + Arg);
  }
  ov::TSVGDocument Doc;
  Doc.LoadFromText(R"(<svg xmlns="http://www.w3.org/2000/svg"><circle id="c" r="2"/></svg>)");
  Expect(Doc.FindElement("c") && Doc.FindElement("c")->ClassName() == "TSVGCircle", "a loaded circle");
  std::printf("%d instrument classes\n", int(ov::InstrumentClasses().size()));
  return Missing ? 1 : 0;
}
