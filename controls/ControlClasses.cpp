#include "controls/ControlClasses.h"

#include "controls/OvSVGDocument.h"
#include "controls/OvSVGImage.h"
#include "controls/OvSVGThreadImage.h"
#include "platform/core/Streaming.h"
#include "platform/ui/UIClasses.h"

namespace ov {

void RegisterControlClasses() {
  static const bool Done = [] {
    RegisterUIClasses();
    RegisterClasses({&TOvFmxSVGDocument::StaticClass(), &TOvSVGImage::StaticClass(),
                     &TOvSVGThreadImage::StaticClass()});
    return true;
  }();
  (void)Done;
}

}  // namespace ov
