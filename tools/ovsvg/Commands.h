#pragma once
// The document commands of ovsvg: the text and binary round trips and hit-testing.
// Each takes the arguments after the command name and answers the exit code; failures are
// raised as UsageError or FileError (Errors.h).

#include <string>
#include <vector>

namespace ov::tool {

// save IN.svg OUT.svg: reads SVG text and writes it back.
int RunSave(const std::vector<std::string>& Args);
// binary IN.svg OUT.bin: reads SVG text and writes the binary form.
int RunBinary(const std::vector<std::string>& Args);
// load-binary IN.bin OUT.svg: reads the binary form and writes SVG text.
int RunLoadBinary(const std::vector<std::string>& Args);
// hit IN.svg X Y [--size WxH] [--groups] [--hidden]: prints "id tag" of the topmost element
// under (X, Y) of the drawing at that size, or nothing.
int RunHit(const std::vector<std::string>& Args);

}  // namespace ov::tool
