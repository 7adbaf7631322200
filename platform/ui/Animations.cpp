/*
 * Moves a progress value between 0 and 1 over time, eases it and writes the result into a property
 * of the parent object. A run begins in Start or PlayTowards, which set the target and register
 * the animation with the shared clock; the clock's timer then calls Tick, which advances the
 * progress and goes through Apply to ProcessAnimation. Trigger texts are matched against the live
 * properties of the object whose state changed and choose the direction of play. The clock holds
 * plain pointers, so an animation must leave it before it dies.
 */
#include "platform/ui/Animations.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Properties.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Platform.h"

namespace ov {

namespace {

// The casts to unsigned char matter: tolower is undefined for the negative values that bytes above
// 127 take where char is signed.
bool SameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I]))) return false;
  return true;
}

std::string_view Trim(std::string_view S) {
  while (!S.empty() && std::isspace(static_cast<unsigned char>(S.front()))) S.remove_prefix(1);
  while (!S.empty() && std::isspace(static_cast<unsigned char>(S.back()))) S.remove_suffix(1);
  return S;
}

// The value of Instance's property Name as trigger text ("true", "alClient", "3"); false when
// the object has no such property.
bool ReadTriggerProperty(TFmxObject* Instance, std::string_view Name, std::string& Value) {
  if (auto* C = dynamic_cast<TControl*>(Instance)) {
    // Run-time states, not published.
    if (SameText(Name, "IsMouseOver")) {
      Value = C->GetIsMouseOver() ? "true" : "false";
      return true;
    }
    if (SameText(Name, "IsVisible")) {
      Value = C->GetVisible() ? "true" : "false";
      return true;
    }
  }
  // This check also keeps the P->Kind access below from running for a name that is not published.
  if (!IsPublishedProp(Instance, Name)) return false;
  const TPropInfo* P = GetPropInfo(Instance, Name);
  switch (P->Kind) {
    case pkBool: Value = GetOrdProp(Instance, Name) ? "true" : "false"; return true;
    case pkEnum: Value = GetEnumProp(Instance, Name); return true;
    case pkString: Value = GetStrProp(Instance, Name); return true;
    case pkInteger:
    case pkInt64: Value = std::to_string(GetOrdProp(Instance, Name)); return true;
    default: return false;
  }
}

// Whether Trigger ("A=x;B=y") names the property that changed and all its conditions hold.
bool TriggerMatches(const std::string& Trigger, TFmxObject* Instance, const std::string& Changed) {
  if (Trigger.empty() || !Instance) return false;
  // It is not enough that the conditions hold: the changed property must be named too. With
  // "IsMouseOver=true;Enabled=true" and both true, a change of IsMouseOver matches, but a change
  // of Opacity does not.
  bool Names = false;
  std::string_view Rest = Trigger;
  while (!Rest.empty()) {
    size_t Semi = Rest.find(';');
    std::string_view Cond = Trim(Rest.substr(0, Semi));
    Rest = Semi == std::string_view::npos ? std::string_view() : Rest.substr(Semi + 1);
    // Lets a trailing or doubled ';' pass. A text of nothing but ';' still gives no match, as
    // Names stays false.
    if (Cond.empty()) continue;
    size_t Eq = Cond.find('=');
    if (Eq == std::string_view::npos) return false;
    std::string_view Name = Trim(Cond.substr(0, Eq)), Want = Trim(Cond.substr(Eq + 1));
    if (SameText(Name, Changed)) Names = true;
    std::string Have;
    if (!ReadTriggerProperty(Instance, Name, Have) || !SameText(Have, Want)) return false;
  }
  return Names;
}

// Expects T in 0..1 and defines the ease-in shape alone; InterpolateValue mirrors it for the other
// two types.
float EaseIn(TInterpolationType Kind, float T) {
  switch (Kind) {
    case itLinear: return T;
    case itQuadratic: return T * T;
    case itCubic: return T * T * T;
    case itQuartic: return T * T * T * T;
    case itQuintic: return T * T * T * T * T;
    case itSinusoidal: return 1 - std::cos(T * std::numbers::pi_v<float> / 2);
    case itExponential: return T <= 0 ? 0 : std::pow(2.0f, 10 * (T - 1));
    case itCircular: return 1 - std::sqrt(std::max(0.0f, 1 - T * T));
  }
  return T;
}

}  // namespace

// atOut is the ease-in curve mirrored at both axes, and atInOut joins two half-size copies at 0.5.
// For itQuadratic at T = 0.25, atIn gives 0.0625, atOut 1 - 0.75 * 0.75 = 0.4375 and atInOut 0.5 *
// 0.5 / 2 = 0.125.
float InterpolateValue(TInterpolationType Kind, TAnimationType Type, float T) {
  T = std::clamp(T, 0.0f, 1.0f);
  if (T == 0 || T == 1) return T;  // the ends are exact whatever the curve
  switch (Type) {
    case atIn: return EaseIn(Kind, T);
    case atOut: return 1 - EaseIn(Kind, 1 - T);
    case atInOut: return T < 0.5f ? EaseIn(Kind, 2 * T) / 2 : 1 - EaseIn(Kind, 2 - 2 * T) / 2;
  }
  return T;
}

// --- TAnimation -------------------------------------------------------------------------------------

TAnimation::TAnimation(TComponent* AOwner) : TFmxObject(AOwner) {}

TAnimation::~TAnimation() { TAnimationClock::Instance().Remove(this); }

void TAnimation::PublishProperties(TPropertyBuilder<TAnimation>& B) {
  B.Float("Duration", &TAnimation::GetDuration, &TAnimation::SetDuration, 0.2);
  B.Float("Delay", &TAnimation::GetDelay, &TAnimation::SetDelay, 0.0);
  B.Bool("Loop", &TAnimation::GetLoop, &TAnimation::SetLoop, false);
  B.Bool("AutoReverse", &TAnimation::GetAutoReverse, &TAnimation::SetAutoReverse, false);
  B.Bool("Inverse", &TAnimation::GetInverse, &TAnimation::SetInverse, false);
  B.Enum("Interpolation", &TAnimation::GetInterpolation, &TAnimation::SetInterpolation, itLinear);
  B.Enum("AnimationType", &TAnimation::GetAnimationType, &TAnimation::SetAnimationType, atIn);
  B.String("Trigger", &TAnimation::GetTrigger, &TAnimation::SetTrigger, std::string());
  B.String("TriggerInverse", &TAnimation::GetTriggerInverse, &TAnimation::SetTriggerInverse, std::string());
  B.Bool("Enabled", &TAnimation::GetEnabled, &TAnimation::SetEnabled, false);
}

// While loading, only the flag is kept and Loaded starts the run once the other properties are in.
// The flag is the setting, not the running state: Finish leaves it alone.
void TAnimation::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (IsLoading() || IsDesigning()) return;
  if (Value)
    Start();
  else
    Stop();
}

void TAnimation::Loaded() {
  TFmxObject::Loaded();
  if (FEnabled && !IsDesigning()) Start();
}

float TAnimation::GetNormalizedValue() const {
  // Inverse flips the progress before easing, not the eased result. With itQuadratic, atIn and
  // progress 0.25 it yields 0.75 * 0.75 = 0.5625, not 1 - 0.0625.
  return InterpolateValue(FInterpolation, FAnimationType, FInverse ? 1 - FProgress : FProgress);
}

void TAnimation::Apply() {
  ProcessAnimation();
  if (OnProcess) OnProcess(this);
}

void TAnimation::Start() {
  FProgress = 0;
  FTarget = 1;
  FRunning = true;
  FLastTick = TTimerQueue::Instance().Now();
  FDelayLeft = FDelay;
  // Must come before the first Apply, which would otherwise overwrite the value that
  // StartFromCurrent wants to read.
  FirstFrame();
  TAnimationClock::Instance().Add(this);
  // Without a delay the start value shows at once instead of one tick later; with one, the
  // property stays untouched until the delay is over.
  if (FDelayLeft <= 0) Apply();
}

void TAnimation::PlayTowards(float Target) {
  Target = Target >= 0.5f ? 1.0f : 0.0f;
  // A run in progress just turns round: progress, last tick and any delay left carry on, so there
  // is no jump and no second wait.
  if (FRunning) {
    FTarget = Target;
    return;
  }
  if (FProgress == Target) return;  // already there: nothing moves
  // The start value is captured only when leaving the 0 end; doing it half-way would take an
  // animated value as the new start.
  if (FProgress == 0) FirstFrame();
  FTarget = Target;
  FRunning = true;
  FLastTick = TTimerQueue::Instance().Now();
  FDelayLeft = FDelay;
  TAnimationClock::Instance().Add(this);
}

void TAnimation::Stop() {
  if (!FRunning) return;
  // The jump goes to the end being played towards, which is 0 for a run playing back.
  FProgress = FTarget;
  Apply();
  Finish();
}

void TAnimation::StopAtCurrent() {
  FRunning = false;
  TAnimationClock::Instance().Remove(this);
}

// The running state is cleared and the clock left before OnFinish, so a handler can start the
// animation again.
void TAnimation::Finish() {
  FRunning = false;
  TAnimationClock::Instance().Remove(this);
  if (OnFinish) OnFinish(this);
}

void TAnimation::StartTrigger(TFmxObject* Instance, const std::string& ATrigger) {
  if (IsDesigning() || !Instance) return;
  if (TriggerMatches(FTrigger, Instance, ATrigger))
    PlayTowards(1);
  else if (TriggerMatches(FTriggerInverse, Instance, ATrigger))
    PlayTowards(0);
}

void TAnimation::Tick(double Now) {
  if (!FRunning) return;
  double Dt = std::max(0.0, Now - FLastTick);
  FLastTick = Now;
  if (FDelayLeft > 0) {
    // The time beyond the delay is not lost: with 0.010 s of delay left and a step of 0.016 s, the
    // remaining 0.006 s already moves the progress.
    if (Dt <= FDelayLeft) {
      FDelayLeft -= Dt;
      return;
    }
    Dt -= FDelayLeft;
    FDelayLeft = 0;
  }
  float Step = FDuration > 0 ? float(Dt / FDuration) : 1.0f;
  // Clamping to FTarget makes the exact comparison below reliable. With Duration 0.2 a tick of
  // 1/60 s adds about 0.083, so a full way takes about 12 ticks.
  FProgress = FTarget > FProgress ? std::min(FTarget, FProgress + Step) : std::max(FTarget, FProgress - Step);
  if (FProgress != FTarget) {
    Apply();
    return;
  }
  // At an end.
  if (FAutoReverse && FTarget == 1) {
    FTarget = 0;
    Apply();
    return;
  }
  if (FLoop) {
    // With AutoReverse the progress is already 0 here, because the turn at 1 was handled above.
    if (!FAutoReverse) FProgress = 0;  // round again from the start
    FTarget = 1;
    Apply();
    return;
  }
  Apply();
  Finish();
}

// --- TFloatAnimation ----------------------------------------------------------------------------------

void TFloatAnimation::PublishProperties(TPropertyBuilder<TFloatAnimation>& B) {
  B.String("PropertyName", &TFloatAnimation::GetPropertyName, &TFloatAnimation::SetPropertyName, std::string());
  B.Float("StartValue", &TFloatAnimation::GetStartValue, &TFloatAnimation::SetStartValue, 0.0);
  B.Float("StopValue", &TFloatAnimation::GetStopValue, &TFloatAnimation::SetStopValue, 0.0);
  B.Bool("StartFromCurrent", &TFloatAnimation::GetStartFromCurrent, &TFloatAnimation::SetStartFromCurrent, false);
}

// From 10 to 30 with a normalized value of 0.25 this gives 10 + 20 * 0.25 = 15.
float TFloatAnimation::CurrentValue() const { return FStartValue + (FStopValue - FStartValue) * GetNormalizedValue(); }

namespace {
// The object holding the last segment of a dotted property path ("Position.X"), and that segment.
TObject* ResolvePath(TObject* Root, const std::string& Path, std::string& Last) {
  TObject* Target = Root;
  size_t Start = 0, Dot;
  // For "Position.X" the loop steps into the Position object and leaves "X" in Last; a path
  // without a dot stays at Root. Null means a segment on the way led to no object.
  while ((Dot = Path.find('.', Start)) != std::string::npos) {
    Target = GetObjectProp(Target, std::string_view(Path).substr(Start, Dot - Start));
    if (!Target) return nullptr;
    Start = Dot + 1;
  }
  Last = Path.substr(Start);
  return Target;
}
}  // namespace

void TFloatAnimation::FirstFrame() {
  if (!FStartFromCurrent || !GetParent() || FPropertyName.empty()) return;
  std::string Last;
  if (TObject* Target = ResolvePath(GetParent(), FPropertyName, Last)) FStartValue = float(GetFloatProp(Target, Last));
}

void TFloatAnimation::ProcessAnimation() {
  // The path is resolved anew on each call, so no pointer to a sub-object is kept between ticks.
  if (!GetParent() || FPropertyName.empty()) return;
  std::string Last;
  if (TObject* Target = ResolvePath(GetParent(), FPropertyName, Last)) SetFloatProp(Target, Last, CurrentValue());
}

// --- TAnimationClock --------------------------------------------------------------------------------

TAnimationClock& TAnimationClock::Instance() {
  static TAnimationClock Clock;
  return Clock;
}

void TAnimationClock::Add(TAnimation* Animation) {
  // A second entry would step the animation twice per tick; Start relies on this when it restarts
  // a running one.
  if (Contains(Animation)) return;
  FItems.push_back(Animation);
  if (!FTimerId) FTimerId = TTimerQueue::Instance().Add(kInterval, [this] { Tick(); });
}

void TAnimationClock::Remove(TAnimation* Animation) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), Animation), FItems.end());
  // This can run inside the timer's own callback, when the last animation finishes during Tick.
  if (FItems.empty() && FTimerId) {
    TTimerQueue::Instance().Remove(FTimerId);
    FTimerId = 0;
  }
}

bool TAnimationClock::Contains(const TAnimation* Animation) const {
  return std::find(FItems.begin(), FItems.end(), Animation) != FItems.end();
}

void TAnimationClock::Tick() {
  double Now = TTimerQueue::Instance().Now();
  // Iterates over a copy because a finishing animation removes itself from FItems, and handlers
  // may add others.
  std::vector<TAnimation*> Items = FItems;
  for (TAnimation* A : Items) {
    if (!Contains(A)) continue;  // finished or destroyed by an earlier one
    try {
      A->Tick(Now);
    } catch (...) {
      // A failing animation stops instead of failing again 60 times a second.
      A->StopAtCurrent();
      Application().HandleException(A);
    }
  }
}

}  // namespace ov
