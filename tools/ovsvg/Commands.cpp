#include "tools/ovsvg/Commands.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>

#include "platform/core/Format.h"
#include "platform/graphics/Bitmap.h"
#include "svg/document/SVGDocument.h"
#include "tools/ovsvg/Errors.h"

namespace ov::tool {
namespace {

// Runs Step, turning whatever it raises into a failure of File.
void OnFile(const std::string& File, const std::function<void()>& Step) {
  try {
    Step();
  } catch (const std::exception& e) {
    throw FileError{File, OneLine(e.what())};
  }
}

// Reads Step's input from File. A device or a pipe (/dev/zero, a FIFO) could be read forever:
// only regular files are opened; a missing one is left to the loader's own message.
void FromFile(const std::string& File, const std::function<void()>& Step) {
  std::error_code ec;
  const auto status = std::filesystem::status(File, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
      !std::filesystem::is_directory(status))
    throw FileError{File, "not a regular file"};
  OnFile(File, Step);
}

// Splits options (starting with "--") from positional arguments; a lone "-5" is a number.
struct TArguments {
  std::vector<std::string> Positional;
  std::vector<std::string> Options;
};

TArguments SplitArguments(const std::vector<std::string>& Args, const std::vector<std::string>& WithValue,
                          std::vector<std::string>& Values) {
  TArguments out;
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& a = Args[i];
    if (a.rfind("--", 0) != 0) {
      out.Positional.push_back(a);
      continue;
    }
    out.Options.push_back(a);
    if (std::find(WithValue.begin(), WithValue.end(), a) != WithValue.end()) {
      if (i + 1 >= Args.size()) throw UsageError{a + " needs a value"};
      Values.push_back(Args[++i]);
    } else {
      Values.emplace_back();
    }
  }
  return out;
}

// IN OUT with no options.
void TwoFiles(const char* Command, const std::vector<std::string>& Args, std::string& In, std::string& Out) {
  for (const std::string& a : Args)
    if (a.rfind("--", 0) == 0) throw UsageError{"unknown option " + a};
  if (Args.size() != 2) throw UsageError{std::string(Command) + " needs an input and an output file"};
  In = Args[0];
  Out = Args[1];
}

float ParseCoordinate(const std::string& Text, const char* What) {
  float v = 0;
  if (!TryStrToFloat(Text, v) || !std::isfinite(v)) throw UsageError{std::string("bad ") + What + ": '" + Text + "'"};
  return v;
}

// "WxH" with positive finite numbers.
TSizeF ParseSize(const std::string& Text) {
  const size_t x = Text.find_first_of("xX");
  float w = 0, h = 0;
  if (x == std::string::npos || !TryStrToFloat(Text.substr(0, x), w) || !TryStrToFloat(Text.substr(x + 1), h) ||
      !(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
    throw UsageError{"--size needs WxH with positive numbers, not '" + Text + "'"};
  return TSizeF(w, h);
}

}  // namespace

int RunSave(const std::vector<std::string>& Args) {
  std::string in, out;
  TwoFiles("save", Args, in, out);
  TSVGDocument doc;
  FromFile(in, [&] { doc.LoadFromFile(in); });
  OnFile(out, [&] { doc.SaveToFile(out); });
  return 0;
}

int RunBinary(const std::vector<std::string>& Args) {
  std::string in, out;
  TwoFiles("binary", Args, in, out);
  TSVGDocument doc;
  FromFile(in, [&] { doc.LoadFromFile(in); });
  OnFile(out, [&] { doc.SaveToBinaryFile(out); });
  return 0;
}

int RunLoadBinary(const std::vector<std::string>& Args) {
  std::string in, out;
  TwoFiles("load-binary", Args, in, out);
  TSVGDocument doc;
  FromFile(in, [&] { doc.LoadFromBinaryFile(in); });
  OnFile(out, [&] { doc.SaveToFile(out); });
  return 0;
}

int RunHit(const std::vector<std::string>& Args) {
  std::vector<std::string> values;
  const TArguments args = SplitArguments(Args, {"--size"}, values);
  TSVGFindOptions options;
  bool hasSize = false;
  TSizeF size;
  for (size_t i = 0; i < args.Options.size(); ++i) {
    const std::string& o = args.Options[i];
    if (o == "--size") {
      size = ParseSize(values[i]);
      hasSize = true;
    } else if (o == "--groups") {
      options.Include(foFindGroups);
    } else if (o == "--hidden") {
      options.Include(foFindHiddenElements);
    } else {
      throw UsageError{"unknown option " + o};
    }
  }
  if (args.Positional.size() != 3) throw UsageError{"hit needs a file and a point X Y"};
  const std::string& file = args.Positional[0];
  const TPointF pt(ParseCoordinate(args.Positional[1], "X"), ParseCoordinate(args.Positional[2], "Y"));

  TSVGDocument doc;
  FromFile(file, [&] { doc.LoadFromFile(file); });
  // The drawing's own size (rounded up, as render uses it) unless one is asked for.
  if (!hasSize) size = TSizeF(std::ceil(doc.GetWidth()), std::ceil(doc.GetHeight()));
  // Hit-testing paints nothing: the canvas only carries the fill and stroke state.
  TBitmap bitmap(1, 1);
  TSVGGraphicElement* found = nullptr;
  OnFile(file, [&] {
    found = doc.ElementAtPos(&bitmap.Canvas(), pt, TRectF(0, 0, size.Width, size.Height), options);
  });
  if (found) std::printf("%s %s\n", found->GetID().c_str(), found->SVGTypeName().c_str());
  return 0;
}

}  // namespace ov::tool
