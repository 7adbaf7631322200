#pragma once
// Property animations. An animation is a child of the object it animates (its parent) and
// writes the parent's published property by name on every tick of one shared ~60 Hz clock.
//
// The rule for playing: an animation keeps its progress p in [0, 1] (0 = StartValue end,
// 1 = StopValue end, both swapped when Inverse is set). Start plays p from 0 to 1. The trigger
// ("IsMouseOver=true") plays from wherever p is towards 1, the inverse trigger
// ("IsMouseOver=false") from wherever p is back towards 0, each at the speed of one Duration for
// the whole way; so a pointer that leaves half-way turns the animation round where it is.
// Reaching the end applies the end value exactly and fires OnFinish.

#include <string>
#include <vector>

#include "platform/core/Events.h"
#include "platform/ui/Controls.h"

namespace ov {

enum TInterpolationType : uint8_t {
  itLinear, itQuadratic, itCubic, itQuartic, itQuintic, itSinusoidal, itExponential, itCircular,
};
OV_ENUM_INFO(TInterpolationType, "itLinear", "itQuadratic", "itCubic", "itQuartic", "itQuintic", "itSinusoidal",
             "itExponential", "itCircular")

// Which end of the curve eases: In eases the start, Out the end, InOut both.
enum TAnimationType : uint8_t { atIn, atOut, atInOut };
OV_ENUM_INFO(TAnimationType, "atIn", "atOut", "atInOut")

// The eased value of t (0..1).
float InterpolateValue(TInterpolationType Kind, TAnimationType Type, float T);

class TAnimation : public TFmxObject {
  OV_CLASS(TAnimation, TFmxObject)

 public:
  explicit TAnimation(TComponent* AOwner);
  ~TAnimation() override;
  static void PublishProperties(TPropertyBuilder<TAnimation>& B);

  // Seconds for the whole way from one end to the other.
  float GetDuration() const { return FDuration; }
  void SetDuration(float Value) { FDuration = Value < 0 ? 0 : Value; }
  // Seconds to wait after Start before moving.
  float GetDelay() const { return FDelay; }
  void SetDelay(float Value) { FDelay = Value < 0 ? 0 : Value; }
  bool GetLoop() const { return FLoop; }
  void SetLoop(bool Value) { FLoop = Value; }
  // At the end, play back to the start (then stop, or go on when looping).
  bool GetAutoReverse() const { return FAutoReverse; }
  void SetAutoReverse(bool Value) { FAutoReverse = Value; }
  bool GetInverse() const { return FInverse; }
  void SetInverse(bool Value) { FInverse = Value; }
  TInterpolationType GetInterpolation() const { return FInterpolation; }
  void SetInterpolation(TInterpolationType Value) { FInterpolation = Value; }
  TAnimationType GetAnimationType() const { return FAnimationType; }
  void SetAnimationType(TAnimationType Value) { FAnimationType = Value; }
  // "Property=value" conditions on the parent, joined by ';' ("IsMouseOver=true").
  const std::string& GetTrigger() const { return FTrigger; }
  void SetTrigger(const std::string& Value) { FTrigger = Value; }
  const std::string& GetTriggerInverse() const { return FTriggerInverse; }
  void SetTriggerInverse(const std::string& Value) { FTriggerInverse = Value; }
  // Setting it at run time starts (true) or stops (false) the animation; after streaming, an
  // enabled animation starts.
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);

  bool GetRunning() const { return FRunning; }
  // Progress between the two ends (see the rule above).
  float GetProgress() const { return FProgress; }
  // The eased progress, with Inverse applied: 0 at StartValue, 1 at StopValue.
  float GetNormalizedValue() const;

  // Plays from the start (p = 0) to the end.
  virtual void Start();
  // Jumps to the end of the current run, applies it and fires OnFinish.
  virtual void Stop();
  // Stops where it is.
  void StopAtCurrent();
  // Plays from the current progress towards Target (0 or 1).
  void PlayTowards(float Target);

  void StartTrigger(TFmxObject* Instance, const std::string& ATrigger) override;
  void Loaded() override;

  // Advances by the clock's time (seconds); called by the animation clock.
  void Tick(double Now);

  TNotifyEvent OnProcess;
  TNotifyEvent OnFinish;

 protected:
  // Applies the current value to the parent.
  virtual void ProcessAnimation() = 0;
  // Called at the start of a run (before the first value is applied).
  virtual void FirstFrame() {}

 private:
  void Finish();
  void Apply();

  float FDuration = 0.2f;
  float FDelay = 0;
  bool FLoop = false;
  bool FAutoReverse = false;
  bool FInverse = false;
  TInterpolationType FInterpolation = itLinear;
  TAnimationType FAnimationType = atIn;
  std::string FTrigger, FTriggerInverse;
  bool FEnabled = false;
  bool FRunning = false;
  float FProgress = 0;
  float FTarget = 1;
  double FLastTick = 0;
  double FDelayLeft = 0;
};

// Animates a float property of the parent ("Value", "Angle", "Opacity", "Position.X").
class TFloatAnimation : public TAnimation {
  OV_CLASS(TFloatAnimation, TAnimation)

 public:
  explicit TFloatAnimation(TComponent* AOwner) : TAnimation(AOwner) {}
  static void PublishProperties(TPropertyBuilder<TFloatAnimation>& B);

  const std::string& GetPropertyName() const { return FPropertyName; }
  void SetPropertyName(const std::string& Value) { FPropertyName = Value; }
  float GetStartValue() const { return FStartValue; }
  void SetStartValue(float Value) { FStartValue = Value; }
  float GetStopValue() const { return FStopValue; }
  void SetStopValue(float Value) { FStopValue = Value; }
  // Take the parent's current value as StartValue when a run starts.
  bool GetStartFromCurrent() const { return FStartFromCurrent; }
  void SetStartFromCurrent(bool Value) { FStartFromCurrent = Value; }

  // The value for the current progress.
  float CurrentValue() const;

 protected:
  void ProcessAnimation() override;
  void FirstFrame() override;

 private:
  std::string FPropertyName;
  float FStartValue = 0;
  float FStopValue = 0;
  bool FStartFromCurrent = false;
};

// The one clock that steps every running animation (~60 Hz, on the timer queue).
class TAnimationClock {
 public:
  static TAnimationClock& Instance();
  static constexpr double kInterval = 1.0 / 60;

  void Add(TAnimation* Animation);
  void Remove(TAnimation* Animation);
  bool Contains(const TAnimation* Animation) const;
  int Count() const { return int(FItems.size()); }
  // Steps every running animation to the queue clock's present time.
  void Tick();

 private:
  std::vector<TAnimation*> FItems;
  int FTimerId = 0;
};

}  // namespace ov
