/*
 * Keeps one callback registered with the GUI-thread timer queue while the timer is able to run.
 * The setters and Loaded go through UpdateTimer, which drops the old registration and adds a new
 * one if the conditions hold, so a changed interval starts counting afresh.
 */
#include "platform/ui/Timers.h"

#include "platform/ui/Platform.h"

namespace ov {

TTimer::TTimer(TComponent* AOwner) : TFmxObject(AOwner) { UpdateTimer(); }

TTimer::~TTimer() {
  // The queued callback captures this, so it must leave the queue before the object dies.
  if (FTimerId) TTimerQueue::Instance().Remove(FTimerId);
  FTimerId = 0;
}

void TTimer::PublishProperties(TPropertyBuilder<TTimer>& B) {
  B.Bool("Enabled", &TTimer::GetEnabled, &TTimer::SetEnabled, true);
  B.Integer("Interval", &TTimer::GetInterval, &TTimer::SetInterval, 1000);
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::Loaded() {
  TFmxObject::Loaded();
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  TTimerQueue& Queue = TTimerQueue::Instance();
  if (FTimerId) Queue.Remove(FTimerId);
  FTimerId = 0;
  // Not while streaming in (Loaded starts it) nor in a designer.
  if (FEnabled && FInterval > 0 && !IsLoading() && !IsDesigning() && !IsDestroying())
    FTimerId = Queue.Add(FInterval / 1000.0, [this] { DoOnTimer(); });
}

void TTimer::DoOnTimer() {
  if (OnTimer) OnTimer(this);
}

}  // namespace ov
