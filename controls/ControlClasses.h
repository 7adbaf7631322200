#pragma once
// Registration of the control classes for component streaming.

namespace ov {

// Registers the document component, the image controls, the SVG panel and the generated
// control classes with the class registry (the UI classes too). Safe to call many times.
void RegisterControlClasses();

}  // namespace ov
