// uidemo: a small form on the control layer: shapes, a label, a timer that turns a bar, and a
// disc that grows while the mouse is over it. Runs in a window, or headless with
//   uidemo --screenshot out.png [--after-ms N]

#include <string>

#include "platform/ui/Animations.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Timers.h"
#include "platform/ui/UIClasses.h"

using namespace ov;

namespace {

template <class T>
T* Add(TComponent* Owner, TFmxObject* Parent, const std::string& Name) {
  T* C = CreateComponent<T>(Owner);
  C->SetName(Name);
  C->SetParent(Parent);
  return C;
}

class TDemoForm : public TForm {
 public:
  explicit TDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("Nimbar controls");
    SetSize(360, 240);

    auto* back = Add<TRectangle>(this, this, "Back");
    back->SetAlign(alClient);
    back->GetFill().SetColor(0xFF20262E);
    back->GetStroke().SetKind(bkNone);

    auto* title = Add<TText>(this, back, "Title");
    title->SetAlign(alTop);
    title->SetHeight(36);
    title->SetText("Hover the disc");
    title->SetColor(0xFFE8EEF4);
    title->GetFont().SetSize(18);

    FBar = Add<TRectangle>(this, back, "Bar");
    FBar->SetBounds(40, 100, 120, 24);
    FBar->SetXRadius(6);
    FBar->SetYRadius(6);
    FBar->GetFill().SetColor(0xFFF2A93B);
    FBar->GetStroke().SetKind(bkNone);

    auto* disc = Add<TCircle>(this, back, "Disc");
    disc->SetBounds(220, 70, 90, 90);
    disc->GetFill().SetColor(0xFF3BA7F2);
    disc->GetStroke().SetColor(0xFFE8EEF4);
    disc->GetStroke().SetThickness(3);

    // Grows while hovered, shrinks back when the mouse leaves.
    auto* grow = Add<TFloatAnimation>(this, disc, "Grow");
    grow->SetPropertyName("Scale.X");
    grow->SetStartValue(1);
    grow->SetStopValue(1.25f);
    grow->SetDuration(0.25f);
    grow->SetTrigger("IsMouseOver=true");
    grow->SetTriggerInverse("IsMouseOver=false");
    auto* growY = Add<TFloatAnimation>(this, disc, "GrowY");
    growY->SetPropertyName("Scale.Y");
    growY->SetStartValue(1);
    growY->SetStopValue(1.25f);
    growY->SetDuration(0.25f);
    growY->SetTrigger("IsMouseOver=true");
    growY->SetTriggerInverse("IsMouseOver=false");

    // Turns the bar a little on every tick.
    auto* timer = Add<TTimer>(this, nullptr, "Tick");
    timer->SetInterval(30);
    timer->OnTimer = [this](TObject*) { FBar->SetRotationAngle(FBar->GetRotationAngle() + 3); };
  }

 private:
  TRectangle* FBar = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  RegisterUIClasses();
  Application().Initialize(argc, argv);
  Application().CreateForm<TDemoForm>();
  return Application().Run();
}
