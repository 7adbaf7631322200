/*
 * Builds a form from text compiled in as a resource and can paint its full content into one
 * bitmap. The constructor hands the reader a handler table and a slot lookup; Notification picks
 * up the scroll box as components arrive and drops it when it goes. RenderContent needs that
 * pointer to learn how tall the content is.
 */
#include "demos/swatchgrid/SwatchgridMain.h"

#include "platform/core/FormText.h"
#include "platform/core/Resources.h"
#include "platform/core/StrUtils.h"
#include "platform/ui/Platform.h"

namespace ov {

namespace {

const char* const kFormResource = "TfrmVariations";

// Resolves one event, a form's OnCreate; any other object or name answers nullptr.
TNotifyEvent* EventSlot(TObject& Instance, std::string_view Name) {
  if (auto* Form = dynamic_cast<TCustomForm*>(&Instance); Form && Name == "OnCreate") return &Form->OnCreate;
  return nullptr;
}

}  // namespace

const char* const TfrmVariations::kGreeting =
    "This demo shows some of the instruments in Morrowgate NIMBAR and the potential variations you can do.  "
    "Each horizontal line displays one instrument and 6 variations";

const std::vector<std::string>& TfrmVariations::PlacedClasses() {
  static const std::vector<std::string> Classes = {
      "TOvCircularAltimeter", "TOvCircularBarometer", "TOvCircularCompass", "TOvCompass",
      "TOvCircularClock",     "TOvClock",             "TOvBattery",         "TOvThermometer"};
  return Classes;
}

TfrmVariations::TfrmVariations(TComponent* AOwner) : TForm(AOwner) {
  const unsigned char* Data = nullptr;
  size_t Size = 0;
  if (!FindResource(kFormResource, Data, Size)) throw EResNotFound(std::string("Resource ") + kFormResource + " not found");
  TFormEvents Events;
  Events.Handlers = {{"FormCreate", [this](TObject* Sender) { FormCreate(Sender); }}};
  Events.Slot = EventSlot;
  ReadFormText(std::string_view(reinterpret_cast<const char*>(Data), Size), this, Events, "Variations.form");
}

void TfrmVariations::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opInsert) {
    // The owner test keeps out a namesake that belongs to another component.
    if (AComponent->GetOwner() == this && SameText(AComponent->GetName(), "ScrollBox1"))
      ScrollBox1 = dynamic_cast<TVertScrollBox*>(AComponent);
  } else if (AComponent == ScrollBox1) {
    ScrollBox1 = nullptr;
  }
}

void TfrmVariations::FormCreate(TObject*) {
  for (int I = 0; I < GetComponentCount(); ++I)
    if (auto* Row = dynamic_cast<TGridLayout*>(GetComponents(I))) Row->SetHeight(200);
  if (Application().GetScreenshotFile().empty()) ShowMessage(kGreeting);
}

TBitmap TfrmVariations::RenderContent() {
  const float Height = GetClientHeight();
  // Adds back the part of the client area outside the scroll box: with a client height of 766, a
  // box of 726 and content of 1600, Tall is 1600 + 40 = 1640.
  const float Tall = ScrollBox1 ? ScrollBox1->GetContentHeight() + (Height - ScrollBox1->GetHeight()) : Height;
  SetClientHeight(Tall);
  TBitmap Picture;
  try {
    Picture = PaintBuffer();
  } catch (...) {
    // A failed paint must not leave the form at the tall size.
    SetClientHeight(Height);
    throw;
  }
  SetClientHeight(Height);
  return Picture;
}

}  // namespace ov
