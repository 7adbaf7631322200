// Exits 1 naming what is missing: element classes, control classes, the graphics backend, the
// instrument classes named on the command line, and the instrument templates.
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
  for (int I = 1; I < argc; ++I) Expect(ov::GetClass(argv[I]) != nullptr, argv[I]);
  Expect(!ov::GraphicsBackend().FontFamilies().empty(), "the graphics backend's fonts");
  const unsigned char* Data = nullptr;
  size_t Size = 0;
  Expect(ov::FindResource("CircularGaugeSVG", Data, Size) && Size > 0, "the template CircularGaugeSVG");
  ov::TSVGDocument Doc;
  Doc.LoadFromText(R"(<svg xmlns="http://www.w3.org/2000/svg"><circle id="c" r="2"/></svg>)");
  Expect(Doc.FindElement("c") && Doc.FindElement("c")->ClassName() == "TSVGCircle", "a loaded circle");
  std::printf("%d instrument classes\n", int(ov::InstrumentClasses().size()));
  return Missing ? 1 : 0;
}
