#pragma once
// TTimer: a non-visual component that fires OnTimer every Interval milliseconds on the GUI
// thread while Enabled, through the platform's timer queue.

#include "platform/core/Events.h"
#include "platform/ui/Controls.h"

namespace ov {

class TTimer : public TFmxObject {
  OV_CLASS(TTimer, TFmxObject)

 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  static void PublishProperties(TPropertyBuilder<TTimer>& B);

  bool GetEnabled() const { return FEnabled; }
  // Switching off and on again restarts the interval; Tag and everything else is kept.
  void SetEnabled(bool Value);
  // Milliseconds; 0 stops the timer.
  int GetInterval() const { return FInterval; }
  void SetInterval(int Value);
  // Whether the timer is registered with the queue now.
  bool GetActive() const { return FTimerId != 0; }

  void Loaded() override;

  TNotifyEvent OnTimer;

 protected:
  // Fires OnTimer.
  virtual void DoOnTimer();

 private:
  void UpdateTimer();

  bool FEnabled = true;
  int FInterval = 1000;
  int FTimerId = 0;
};

}  // namespace ov
