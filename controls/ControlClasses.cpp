/*
 * Runs one-time registration from the initialiser of a function-local static: the font service is
 * set up first, then the control classes go to the registry in one call. Concurrent first calls
 * wait for it, and if it throws, the next call tries again.
 */
#include "controls/ControlClasses.h"

#include "controls/OvPlatform.h"
#include "controls/OvSVGControls.h"
#include "controls/OvSVGDocument.h"
#include "controls/OvSVGImage.h"
#include "controls/OvSVGPanel.h"
#include "controls/OvSVGThreadImage.h"
#include "platform/core/Streaming.h"

namespace ov {

void RegisterControlClasses() {
  static const bool Done = [] {
    // The system-fonts service comes with the controls.
    InitializeOvPlatform();
    RegisterClasses({&TOvFmxSVGDocument::StaticClass(), &TOvSVGText::StaticClass(), &TOvSVGPath::StaticClass(),
                     &TOvSVGRectangle::StaticClass(), &TOvSVGLine::StaticClass(), &TOvSVGEllipse::StaticClass(),
                     &TOvSVG_Image::StaticClass(), &TOvSVGCircle::StaticClass(), &TOvSVGLayout::StaticClass(),
                     &TOvSVGPanel::StaticClass(), &TOvSVGImage::StaticClass(), &TOvSVGThreadImage::StaticClass()});
    return true;
  }();
  (void)Done;
}

}  // namespace ov
