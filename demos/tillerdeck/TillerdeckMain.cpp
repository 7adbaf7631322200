/*
 * Runs a dashboard whose components and event bindings come from a text resource. The constructor
 * gives the form reader a table of handlers and a slot lookup, and Notification catches the named
 * components and stores them in the fields. A field is null while its component is absent, so the
 * handlers test it before use. Both timers keep their place in a cycle in their own tag. A click
 * swaps the single copy on the stage, and the scripted functions at the end find controls and send
 * mouse input through the form.
 */
#include "demos/tillerdeck/TillerdeckMain.h"

#include <type_traits>

#include "instruments/OvInstrument.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormText.h"
#include "platform/core/Properties.h"
#include "platform/core/PropertyText.h"
#include "platform/core/Resources.h"
#include "platform/core/StrUtils.h"
#include "platform/ui/UIClasses.h"

namespace ov {

namespace {

const char* const kFormResource = "TfrmDashboard";

// Where a control keeps the events a form may bind.
TNotifyEvent* EventSlot(TObject& Instance, std::string_view Name) {
  // An object can pass more than one of these casts; when the name does not match under one type,
  // the search goes on to the next.
  if (auto* Form = dynamic_cast<TCustomForm*>(&Instance)) {
    if (Name == "OnCreate") return &Form->OnCreate;
    if (Name == "OnDestroy") return &Form->OnDestroy;
  }
  if (auto* Timer = dynamic_cast<TTimer*>(&Instance); Timer && Name == "OnTimer") return &Timer->OnTimer;
  if (auto* Control = dynamic_cast<TControl*>(&Instance)) {
    if (Name == "OnClick") return &Control->OnClick;
    if (Name == "OnDblClick") return &Control->OnDblClick;
    if (Name == "OnMouseEnter") return &Control->OnMouseEnter;
    if (Name == "OnMouseLeave") return &Control->OnMouseLeave;
    if (Name == "OnResize") return &Control->OnResize;
  }
  if (auto* Instrument = dynamic_cast<TOvSVGCustomInstrument*>(&Instance); Instrument && Name == "OnChange")
    return &Instrument->OnChange;
  return nullptr;
}

}  // namespace

TfrmDashboard::TfrmDashboard(TComponent* AOwner) : TForm(AOwner) {
  const unsigned char* Data = nullptr;
  size_t Size = 0;
  if (!FindResource(kFormResource, Data, Size)) throw EResNotFound(std::string("Resource ") + kFormResource + " not found");
  TFormEvents Events;
  auto Bind = [this](void (TfrmDashboard::*Handler)(TObject*)) {
    return [this, Handler](TObject* Sender) { (this->*Handler)(Sender); };
  };
  // The keys are the handler names as the form text spells them, so renaming one means changing
  // both places.
  Events.Handlers = {
      {"FormCreate", Bind(&TfrmDashboard::FormCreate)},
      {"OvAnalogCalendar1Change", Bind(&TfrmDashboard::OvAnalogCalendar1Change)},
      {"OvCircularAltimeter1Click", Bind(&TfrmDashboard::OvCircularAltimeter1Click)},
      {"OvRotarySwitch1Change", Bind(&TfrmDashboard::OvRotarySwitch1Change)},
      {"Timer1Timer", Bind(&TfrmDashboard::Timer1Timer)},
      {"Timer2Timer", Bind(&TfrmDashboard::Timer2Timer)},
  };
  Events.Slot = EventSlot;
  ReadFormText(std::string_view(reinterpret_cast<const char*>(Data), Size), this, Events, "Dashboard.form");
}

void TfrmDashboard::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  // Copies on the stage are owned by CenterStage and may share a name with the original; without
  // this test a copy would take over the original's field. Removals pass whatever the owner, as
  // they are matched by address.
  if (AComponent->GetOwner() != this && Operation == opInsert) return;
  // T is the field's own class, deduced from the argument, so a component with the right name but
  // another type leaves the field null.
  auto Bind = [&](const char* Name, auto*& Field) {
    using T = std::remove_pointer_t<std::remove_reference_t<decltype(Field)>>;
    if (Operation == opInsert) {
      if (SameText(AComponent->GetName(), Name)) Field = dynamic_cast<T*>(AComponent);
    } else if (static_cast<TComponent*>(Field) == AComponent) {
      Field = nullptr;
    }
  };
  Bind("CenterStage", CenterStage);
  Bind("Timer1", Timer1);
  Bind("Timer2", Timer2);
  Bind("OvAnalogCalendar1", OvAnalogCalendar1);
  Bind("OvDigitalClock1", OvDigitalClock1);
  Bind("OvClock1", OvClock1);
  Bind("OvCircularClock1", OvCircularClock1);
  Bind("OvTrafficLight1", OvTrafficLight1);
  Bind("OvRotarySwitch1", OvRotarySwitch1);
  // Names count from 1 and the array from 0: OvCubeLight1 goes to slot 0, OvCubeLight7 to slot 6.
  for (int I = 0; I < kCubeLights; ++I) Bind(("OvCubeLight" + std::to_string(I + 1)).c_str(), OvCubeLight[I]);
}

// --- handlers

void TfrmDashboard::FormCreate(TObject*) {
  if (OvAnalogCalendar1) SetFloatProp(OvAnalogCalendar1, "Time", Now());
}

// Winter is what remains, which lets it span the turn of the year: day 356 and day 79 both fall
// through to it, while day 80 is spring.
TfrmDashboard::TSeason TfrmDashboard::SeasonOf(int Day) {
  if (Day >= 80 && Day <= 171) return {"dcSpring", 0xFF00FF7F};
  if (Day >= 172 && Day <= 265) return {"dcSummer", 0xFFFFFF00};
  if (Day >= 266 && Day <= 355) return {"dcAutumn", 0xFFFF4500};
  return {"dcWinter", 0xFFFFFFFF};
}

void TfrmDashboard::OvAnalogCalendar1Change(TObject* Sender) {
  const TSeason Season = SeasonOf(int(GetOrdProp(Sender, "DayOfYear")));
  SetEnumProp(Sender, "Decoration", Season.Decoration);
  SetOrdProp(Sender, "DecorationFillColor", Season.FillColor);
}

void TfrmDashboard::OvCircularAltimeter1Click(TObject* Sender) {
  auto& Source = Sender->As<TControl>();
  if (!CenterStage) return;
  // The previous copy goes first, so the stage never holds two.
  if (CenterStage->GetComponentCount() > 0) delete CenterStage->GetComponents(0);
  // CenterStage is passed as the owner too, which is why the copy is found as its component 0,
  // here and in GetStageCopy.
  TControl* Copy = CloneControl(&Source, CenterStage, CenterStage);
  Copy->SetAlign(alClient);
  // With this handler still attached, a click on the copy would make Source the very component
  // deleted above, before it could be cloned.
  Copy->OnClick = nullptr;
}

void TfrmDashboard::OvRotarySwitch1Change(TObject* Sender) {
  const bool On = GetOrdProp(Sender, "Checked") != 0;
  if (Timer1) Timer1->SetEnabled(On);
  if (Timer2) Timer2->SetEnabled(On);
}

// Expects a position already reduced to 0..11, as Timer1Timer does: 4 is still green, 5 and 6 are
// yellow, 7 starts red.
const char* TfrmDashboard::TrafficLightsAt(int T) {
  if (T <= 4) return "[ltGreen]";
  if (T <= 6) return "[ltYellow]";
  return "[ltRed]";
}

void TfrmDashboard::Timer1Timer(TObject* Sender) {
  auto& Timer = Sender->As<TTimer>();
  if (OvDigitalClock1) {
    SetFloatProp(OvDigitalClock1, "Time", Now());
    // The value is read back once and passed on, so the other two clocks get the same time instead
    // of later calls of Now. Without the digital clock they are not updated.
    const double Time = GetFloatProp(OvDigitalClock1, "Time");
    if (OvClock1) SetFloatProp(OvClock1, "Time", Time);
    if (OvCircularClock1) SetFloatProp(OvCircularClock1, "Time", Time);
  }
  // The remainder of a negative number is negative in C++, so 12 is added before the second one: a
  // tag of -1 gives 11, a tag of 12 gives 0.
  const int T = int((Timer.GetTag() % 12 + 12) % 12);
  if (OvTrafficLight1) SetPropertyFromText(OvTrafficLight1, "Lights", TrafficLightsAt(T));
  Timer.SetTag((T + 1) % 12);
}

void TfrmDashboard::Timer2Timer(TObject* Sender) {
  auto& Timer = Sender->As<TTimer>();
  // Same wrapping as in Timer1Timer: a tag of -1 lights the last cube, index 6, and the tag then
  // becomes 0.
  const int Lit = int((Timer.GetTag() % kCubeLights + kCubeLights) % kCubeLights);
  for (int I = 0; I < kCubeLights; ++I)
    if (OvCubeLight[I]) SetOrdProp(OvCubeLight[I], "Checked", I == Lit ? 1 : 0);
  Timer.SetTag((Lit + 1) % kCubeLights);
}

// --- scripted runs

TControl* TfrmDashboard::GetStageCopy() const {
  if (!CenterStage || CenterStage->GetComponentCount() == 0) return nullptr;
  return dynamic_cast<TControl*>(CenterStage->GetComponents(0));
}

// Splits at the first dot only, so "A.B.C" looks for "B.C" inside A. A name without a dot tries
// the stage first, then the form. An unknown owner or name, or a component that is not a control,
// answers nullptr.
TControl* TfrmDashboard::FindControlByName(const std::string& Name) const {
  const size_t Dot = Name.find('.');
  if (Dot != std::string::npos) {
    const std::string Owner = Name.substr(0, Dot), Rest = Name.substr(Dot + 1);
    // The form is not among its own components, so its name is compared separately.
    const TComponent* Where = SameText(Owner, GetName()) ? this : FindComponent(Owner);
    return Where ? dynamic_cast<TControl*>(Where->FindComponent(Rest)) : nullptr;
  }
  if (CenterStage)
    if (auto* Copy = dynamic_cast<TControl*>(CenterStage->FindComponent(Name))) return Copy;
  return dynamic_cast<TControl*>(FindComponent(Name));
}

void TfrmDashboard::PointAt(TControl* Control) {
  // Control must not be null. The form receives only a position, here the middle: (100, 50) in
  // local terms for a control of 200 by 100.
  const TPointF P = Control->LocalToAbsolute(TPointF(Control->GetWidth() / 2, Control->GetHeight() / 2));
  HandleMouseMove({}, P.X, P.Y);
}

void TfrmDashboard::ClickAt(TControl* Control) {
  // The point is worked out once, before any event is sent, and Control is not touched afterwards,
  // so a click handler may replace it.
  const TPointF P = Control->LocalToAbsolute(TPointF(Control->GetWidth() / 2, Control->GetHeight() / 2));
  // The move comes first so the pointer is over the spot before the button goes down, as with a
  // real mouse.
  HandleMouseMove({}, P.X, P.Y);
  HandleMouseDown(mbLeft, {ssLeft}, P.X, P.Y);
  HandleMouseUp(mbLeft, {}, P.X, P.Y);
}

}  // namespace ov
