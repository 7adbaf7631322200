// ovsvg: the command-line face of the engine.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* kHelp =
    "Usage: ovsvg <command> [options]\n"
    "\n"
    "Commands:\n"
    "  --help       show this help\n"
    "  --version    show the version\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kHelp, stdout);
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("ovsvg %s\n", OV_VERSION);
    return 0;
  }
  std::fprintf(stderr, "ovsvg: unknown command '%s' (try 'ovsvg --help')\n", argv[1]);
  return 2;
}
