// ovsvg: the command-line face of the engine.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/core/Format.h"
#include "tools/ovsvg/Commands.h"
#include "tools/ovsvg/Compare.h"
#include "tools/ovsvg/Errors.h"
#include "tools/ovsvg/Instrument.h"
#include "tools/ovsvg/Render.h"

namespace {

// The command named by the first argument picks one handler, which gets the remaining arguments
// and whose return value becomes the exit code. Handlers report trouble by throwing: UsageError
// for a bad command line, FileError for a file that could not be handled. main turns these into a
// stderr message and exit code 2 or 1, so a handler needs no error printing of its own. Only
// compare is implemented here, parsing its options before it loads any picture. This help text
// states the option defaults and exit codes as plain text, so it has to be edited along with the
// code.
const char* kHelp =
    "Usage: ovsvg <command> [arguments]\n"
    "\n"
    "Commands:\n"
    "  compare A.png B.png [--tolerance N] [--strip OUT.png]\n"
    "               prints the share of pixels whose channels differ by more than N\n"
    "               (default 32) after compositing both on white; exits 0 when under 1 %,\n"
    "               else 1. --strip writes A | B | difference for looking at it.\n"
    "  save IN.svg OUT.svg\n"
    "               reads SVG text and writes it back\n"
    "  binary IN.svg OUT.bin\n"
    "               reads SVG text and writes the binary form\n"
    "  load-binary IN.bin OUT.svg\n"
    "               reads the binary form and writes SVG text\n"
    "  hit IN.svg X Y [--size WxH] [--groups] [--hidden]\n"
    "               prints \"id tag\" of the topmost element under the point X, Y of the\n"
    "               drawing at its own size (or WxH), or nothing; --groups answers the\n"
    "               outermost group holding the hit, --hidden also finds hidden elements\n"
    "  render IN.svg OUT.png [--width W] [--height H] [--wrap fit|stretch|original|center]\n"
    "         [--background COLOR] [--dpi N] [--allow-local-files] [--library-defaults]\n"
    "  render IN.svg... --out-dir DIR [options]\n"
    "               draws the document into a picture of its own size (rounded up), or W x H\n"
    "               (one of them given: the other follows the aspect ratio, rounded to the\n"
    "               nearest pixel, and the drawing keeps its origin), placed by the wrap mode\n"
    "               (default fit; with both given, a root sized in percentages fills that\n"
    "               much of the picture, its view box placed by its preserveAspectRatio),\n"
    "               on a transparent or COLOR background; saves PNG. Group\n"
    "               opacity is composited, clip paths, masks and filters are applied and\n"
    "               paint fallbacks taken, as SVG asks; --library-defaults draws with the\n"
    "               library's default options instead\n"
    "  instrument --list\n"
    "  instrument CLASS --props\n"
    "  instrument CLASS OUT.png [--width W] [--height H] [--quality N] [--set PROP=VALUE]...\n"
    "             [--after-ms N] [--background COLOR]\n"
    "               lists the instrument classes, lists a class's published properties (name,\n"
    "               type, default), or creates the instrument, sets each property in order\n"
    "               (numbers; colours #RRGGBB, #AARRGGBB, 0xAARRGGBB or cla names; enumerations\n"
    "               and sets [a,b] by value name; string lists with | between lines; nested\n"
    "               as Font.Size=18), runs its timers N ms and saves it as PNG (its default\n"
    "               size unless given; transparent unless --background)\n"
    "  --help       shows this help\n"
    "  --version    shows the version\n"
    "\n"
    "Exit codes: 0 success, 1 failure (one line on stderr names the file and the problem),\n"
    "2 usage error.\n";

using ov::tool::FileError;
using ov::tool::UsageError;

// The option name serves only the error message: "x" for --tolerance gives "bad number for
// --tolerance: 'x'". Range checks are left to the caller.
int ParseInt(const std::string& text, const char* option) {
  int value = 0;
  if (!ov::TryStrToInt(text, value)) throw UsageError{std::string("bad number for ") + option + ": '" + text + "'"};
  return value;
}

// Rethrows a load failure as FileError, because the message of the original exception need not
// name the file, and with two pictures the user must know which one failed.
ov::TBitmap LoadPicture(const std::string& file) {
  ov::TBitmap bitmap;
  try {
    bitmap.LoadFromFile(file);
  } catch (const std::exception& e) {
    throw FileError{file, e.what()};
  }
  return bitmap;
}

// Options and pictures may come in any order, since whatever is not an option is collected and
// counted afterwards. A repeated option overrides the earlier one. An empty strip name means that
// no strip is written.
int RunCompare(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  int tolerance = 32;
  std::string strip;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Both options take the next argument unseen, so "--strip --tolerance" would write to a file
    // called "--tolerance". The bounds check comes first because ++i below reads that argument.
    if (a == "--tolerance" || a == "--strip") {
      if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
      if (a == "--tolerance") tolerance = ParseInt(args[++i], "--tolerance");
      else strip = args[++i];
    } else if (a.rfind("--", 0) == 0) {
      throw UsageError{"unknown option " + a};
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) throw UsageError{"compare needs two pictures"};
  // Checked before loading, so a bad value ends with exit code 2 even if the pictures are missing
  // too.
  if (tolerance < 0 || tolerance > 255) throw UsageError{"--tolerance must be 0..255"};
  ov::TBitmap a = LoadPicture(files[0]);
  ov::TBitmap b = LoadPicture(files[1]);
  ov::tool::TCompareResult r = ov::tool::ComparePictures(a, b, tolerance);
  // BadShare is a fraction and is printed as a percentage: 0.0123 comes out as 1.23. Printing
  // before the strip is saved keeps the result on stdout even when saving fails.
  std::printf("%s\n", ov::FormatFloat("0.###", r.BadShare * 100).c_str());
  if (!strip.empty()) {
    try {
      ov::tool::MakeDifferenceStrip(a, b, tolerance).SaveToFile(strip);
    } catch (const std::exception& e) {
      throw FileError{strip, e.what()};
    }
  }
  // The limit itself fails: a share of exactly 0.01 returns 1. A failed load also ends in 1, but
  // then stdout has no number and stderr has a message.
  return r.BadShare < 0.01 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Without a command the help goes to stderr with code 2, while a requested --help goes to stdout
  // with code 0.
  if (argc < 2) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  const std::string command = argv[1];
  // argc is at least 2 here, so the range is valid; with a command alone it is empty.
  const std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (command == "--help" || command == "-h" || command == "help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (command == "--version") {
      std::printf("ovsvg %s\n", OV_VERSION);
      return 0;
    }
    if (command == "compare") return RunCompare(args);
    if (command == "render") return ov::tool::RunRender(args);
    if (command == "save") return ov::tool::RunSave(args);
    if (command == "binary") return ov::tool::RunBinary(args);
    if (command == "load-binary") return ov::tool::RunLoadBinary(args);
    if (command == "hit") return ov::tool::RunHit(args);
    if (command == "instrument") return ov::tool::RunInstrument(args);
    std::fprintf(stderr, "ovsvg: unknown command '%s' (try 'ovsvg --help')\n", command.c_str());
    return 2;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "ovsvg %s: %s (try 'ovsvg --help')\n", command.c_str(), e.Message.c_str());
    return 2;
  } catch (const FileError& e) {
    // OneLine is applied to the message to keep the promise in the help text of one line per
    // failure.
    std::fprintf(stderr, "ovsvg: %s: %s\n", e.File.c_str(), ov::tool::OneLine(e.Message).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ovsvg: %s\n", ov::tool::OneLine(e.what()).c_str());
    return 1;
  }
}
