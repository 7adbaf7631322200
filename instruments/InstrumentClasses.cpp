#include "instruments/InstrumentClasses.h"

#include <algorithm>
#include <mutex>

#include "controls/OvPlatform.h"
#include "instruments/OvCircularCompass.h"
#include "instruments/OvCircularFamilies.h"
#include "instruments/OvCircularGauge.h"
#include "instruments/OvBatteries.h"
#include "instruments/OvCompass.h"
#include "instruments/OvClocks.h"
#include "instruments/OvDecorations.h"
#include "instruments/OvSpeedometer.h"
#include "instruments/OvSwitches.h"
#include "instruments/OvLights.h"
#include "instruments/OvThermometer.h"
#include "platform/core/Streaming.h"
#include "platform/ui/UIClasses.h"

namespace ov {

namespace {

std::mutex& ListLock() {
  static std::mutex Lock;
  return Lock;
}

std::vector<TClass>& ClassList() {
  static std::vector<TClass> List;
  return List;
}

}  // namespace

void RegisterInstrumentClass(TClass AClass) {
  if (!AClass) return;
  RegisterClass(AClass);
  std::lock_guard Guard(ListLock());
  std::vector<TClass>& List = ClassList();
  if (std::find(List.begin(), List.end(), AClass) == List.end()) List.push_back(AClass);
}

void RegisterInstrumentClasses() {
  static const bool Done = [] {
    RegisterUIClasses();
    InitializeOvPlatform();
    RegisterInstrumentResources();
    // One line per family, each naming its concrete classes:
    //   for (TClass C : {&TOvCircularGauge::StaticClass(), ...}) RegisterInstrumentClass(C);
    for (TClass C : {&TOvCustomCircularGauge::StaticClass()}) RegisterInstrumentClass(C);
    for (TClass C : {&TOvCircularSpeedometer::StaticClass(), &TOvCircularBarometer::StaticClass(),
                     &TOvCircularAltimeter::StaticClass(), &TOvCircularFuelGauge::StaticClass(),
                     &TOvCircularClock::StaticClass(), &TOvAnalogCalendar::StaticClass()})
      RegisterInstrumentClass(C);
    for (TClass C : {&TOvTrafficLight::StaticClass(), &TOvCubeLight::StaticClass()}) RegisterInstrumentClass(C);
    for (TClass C : {&TOvBattery::StaticClass(), &TOvBatteryModern::StaticClass(), &TOvThermometer::StaticClass()})
      RegisterInstrumentClass(C);
    for (TClass C : {&TOvSpeedometer::StaticClass(), &TOvCompass::StaticClass()}) RegisterInstrumentClass(C);
    for (TClass C : {&TOvClock::StaticClass(), &TOvDigitalClock::StaticClass()}) RegisterInstrumentClass(C);
    for (TClass C : {&TOvRotarySwitch::StaticClass(), &TOvRotaryDial::StaticClass()}) RegisterInstrumentClass(C);
    for (TClass C : {&TOvCircularCompass::StaticClass()}) RegisterInstrumentClass(C);
    return true;
  }();
  (void)Done;
}

const std::vector<TClass>& InstrumentClasses() {
  RegisterInstrumentClasses();
  return ClassList();
}

}  // namespace ov
