#pragma once
// Registration of the control classes for component streaming.

namespace ov {

// Registers the document component, the image controls, the SVG panel and the generated
// control classes with the class registry, in that order, and installs the system-fonts
// service (InitializeOvPlatform). This library's initialiser (INIT in
// its CMakeLists.txt): every program that links ov_controls calls it before main. Idempotent.
void RegisterControlClasses();

}  // namespace ov
