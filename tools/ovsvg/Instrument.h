#pragma once
// ovsvg instrument: creates a registered instrument class by name, sets published properties
// from text and paints the control into a PNG.

#include <string>
#include <vector>

namespace ov {
class TObject;
}

namespace ov::tool {

// `ovsvg instrument --list`, `ovsvg instrument CLASS --props` or
// `ovsvg instrument CLASS OUT.png [--width W] [--height H] [--quality N] [--set PROP=VALUE]...
//  [--after-ms N] [--background COLOR]`.
int RunInstrument(const std::vector<std::string>& Args);

// Sets the published property Path ("Value", "Font.Size") of Instance from Text, by the
// property's type: numbers; colours as #RRGGBB, #AARRGGBB, 0xAARRGGBB or cla names;
// enumerations by value name; sets as [a,b]; string lists with '|' between lines. Raises
// ov::Exception (message names the property or value) for an unknown property, a value of the
// wrong form, a read-only property, or a value the property's setter refuses.
void SetPropertyFromText(TObject* Instance, const std::string& Path, const std::string& Text);

}  // namespace ov::tool
