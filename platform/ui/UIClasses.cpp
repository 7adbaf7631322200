/*
 * Registers the control classes for streaming and clones a control by writing it to a memory
 * stream and reading it into a new instance.
 */
#include "platform/ui/UIClasses.h"

#include <memory>

#include "platform/core/Streaming.h"
#include "platform/core/Streams.h"
#include "platform/ui/Animations.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Timers.h"

namespace ov {

void RegisterUIClasses() {
  // The initialiser of a local static runs once, even with concurrent callers, so calling this
  // repeatedly is cheap.
  static const bool Done = [] {
    RegisterClasses({&TFmxObject::StaticClass(), &TControl::StaticClass(), &TLayout::StaticClass(),
                     &TPanel::StaticClass(), &TGridLayout::StaticClass(), &TVertScrollBox::StaticClass(),
                     &TShape::StaticClass(), &TRectangle::StaticClass(), &TEllipse::StaticClass(),
                     &TCircle::StaticClass(), &TLine::StaticClass(), &TText::StaticClass(), &TLabel::StaticClass(),
                     &TImage::StaticClass(), &TTimer::StaticClass(), &TFloatAnimation::StaticClass(),
                     &TForm::StaticClass()});
    return true;
  }();
  (void)Done;
}

TControl* CloneControl(TControl* Source, TComponent* AOwner, TFmxObject* AParent) {
  if (!Source) return nullptr;
  RegisterUIClasses();
  TMemoryStream Stream;
  WriteComponent(Stream, Source);
  // Writing left the position at the end; reading must start at the beginning.
  Stream.SetPosition(0);
  // Guard deletes the half-built copy if parenting or reading throws; ownership is released only
  // after the stream has been read.
  std::unique_ptr<TObject> Guard(Source->ClassType().Create(AOwner));
  auto* Copy = &Guard->As<TControl>();
  if (AParent) Copy->SetParent(AParent);
  ReadComponent(Stream, Copy);
  return static_cast<TControl*>(Guard.release());
}

}  // namespace ov
