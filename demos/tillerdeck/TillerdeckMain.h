#pragma once
// TfrmDashboard: the dashboard. Its layout, every stored instrument setting and the hover
// animations are a text form (Dashboard.form, compiled in as the resource "TfrmDashboard");
// this class reads it, keeps the components it names in fields, and holds the handlers the form
// binds by name. The handlers reach the instruments through their published properties, so the
// form class knows the instruments by the names and properties the form file gives them.

#include <string>

#include "platform/core/Colors.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/Timers.h"

namespace ov {

class TfrmDashboard : public TForm {
  OV_CLASS(TfrmDashboard, TForm)

 public:
  // Reads the form; a fault in it (an instrument class that is not registered, say) raises
  // EFormTextError naming the line.
  explicit TfrmDashboard(TComponent* AOwner);

  // --- handlers named by the form
  // The calendar shows today.
  void FormCreate(TObject* Sender);
  // The calendar's decoration follows the season of its date.
  void OvAnalogCalendar1Change(TObject* Sender);
  // Shared by every instrument but the switch: a live copy of Sender fills the centre stage.
  void OvCircularAltimeter1Click(TObject* Sender);
  // The switch stops and resumes both timers.
  void OvRotarySwitch1Change(TObject* Sender);
  // Once a second: the clocks, and the traffic-light cycle (5 green, 2 yellow, 5 red).
  void Timer1Timer(TObject* Sender);
  // Four times a second: one cube light lit, moving left to right.
  void Timer2Timer(TObject* Sender);

  // The decoration (a TDecoration value name) and its fill for a day of the year (1 = 1 January).
  struct TSeason {
    const char* Decoration;
    TAlphaColor FillColor;
  };
  static TSeason SeasonOf(int DayOfYear);
  // The traffic light's lamps for a position t (0..11) of the cycle, as set text ("[ltGreen]").
  static const char* TrafficLightsAt(int T);

  // The copy on the centre stage, or nullptr.
  TControl* GetStageCopy() const;
  // A control by name for scripted runs: "Name" is the copy on the centre stage when it has that
  // name, else the form's own component; "CenterStage.Name" and "frmDashboard.Name" pick one.
  TControl* FindControlByName(const std::string& Name) const;
  // Moves the pointer over the centre of Control / clicks there, through the form's own mouse
  // routing (what the window would send).
  void PointAt(TControl* Control);
  void ClickAt(TControl* Control);

  void Notification(TComponent* AComponent, TOperation Operation) override;

  // --- fields: the form's components by name, set as the form is read
  TLayout* CenterStage = nullptr;
  TTimer* Timer1 = nullptr;
  TTimer* Timer2 = nullptr;
  TControl* OvAnalogCalendar1 = nullptr;
  TControl* OvDigitalClock1 = nullptr;
  TControl* OvClock1 = nullptr;
  TControl* OvCircularClock1 = nullptr;
  TControl* OvTrafficLight1 = nullptr;
  TControl* OvRotarySwitch1 = nullptr;
  static constexpr int kCubeLights = 7;
  TControl* OvCubeLight[kCubeLights] = {};
};

}  // namespace ov
