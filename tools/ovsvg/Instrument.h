#pragma once
// ovsvg instrument: creates a registered instrument class by name, sets published properties
// from text (platform/core/PropertyText.h) and paints the control into a PNG.

#include <string>
#include <vector>

namespace ov::tool {

// `ovsvg instrument --list`, `ovsvg instrument CLASS --props` or
// `ovsvg instrument CLASS OUT.png [--width W] [--height H] [--quality N] [--set PROP=VALUE]...
//  [--after-ms N] [--background COLOR]`.
int RunInstrument(const std::vector<std::string>& Args);

}  // namespace ov::tool
