#include "platform/ui/Platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/ui/Forms.h"

namespace ov {

namespace {
TPlatformServices* gServices = nullptr;
// Constant-initialised, so a host library's initialiser may set it before main.
constinit TPlatformServices* gDefaultServices = nullptr;

// For a program that links no host: forms have no window and the loop returns at once.
class THeadlessServices final : public TPlatformServices {
 public:
  void Initialize(int&, char**) override {}
  std::unique_ptr<IFormHost> CreateFormHost(TCustomForm&) override { return nullptr; }
  int RunLoop(TApplication&) override {
    // Said once: a desktop program that forgot its host would otherwise just end.
    static const bool FTold = (std::fprintf(stderr, "No windowing host linked (ov_qt_host): the program runs headless.\n"), true);
    (void)FTold;
    return 0;
  }
  void TerminateLoop() override {}
  void ProcessMessages() override {}
  void ScheduleTimers(double) override {}
  void ShowMessage(const std::string& Text) override { std::fprintf(stderr, "%s\n", Text.c_str()); }
};
}  // namespace

TPlatformServices& PlatformServices() {
  if (gServices) return *gServices;
  if (gDefaultServices) return *gDefaultServices;
  static THeadlessServices Headless;
  return Headless;
}

void SetDefaultPlatformServices(TPlatformServices* Services) { gDefaultServices = Services; }

// The pointer is not owned and must stay valid while set; null brings back the default services.
void SetPlatformServices(TPlatformServices* Services) { gServices = Services; }

void ShowMessage(const std::string& Text) { PlatformServices().ShowMessage(Text); }

bool SelectOpenFile(const std::string& Title, const std::string& Filter, std::string& FileName) {
  return PlatformServices().SelectOpenFile(Title, Filter, FileName);
}

// --- TTimerQueue ---

TTimerQueue& TTimerQueue::Instance() {
  static TTimerQueue Queue;
  return Queue;
}

double TTimerQueue::Now() const {
  if (FClock) return FClock();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void TTimerQueue::SetClock(TClock Clock) {
  // Deadlines were taken on the old clock: restart them on the new one.
  FClock = std::move(Clock);
  double T = Now();
  for (auto& [Id, Item] : FItems) Item.Due = T + Item.Interval;
  Reschedule();
}

int TTimerQueue::Add(double IntervalSeconds, TCallback Callback) {
  int Id = FNextId++;
  if (IntervalSeconds < 0.001) IntervalSeconds = 0.001;
  FItems[Id] = TItem{IntervalSeconds, Now() + IntervalSeconds, std::move(Callback)};
  Reschedule();
  return Id;
}

void TTimerQueue::Remove(int Id) {
  if (FItems.erase(Id)) Reschedule();
}

double TTimerQueue::NextDelay() const {
  if (FItems.empty()) return -1;
  double Next = FItems.begin()->second.Due;
  for (const auto& [Id, Item] : FItems) Next = std::min(Next, Item.Due);
  // An overdue timer gives 0, which keeps -1 free to mean that the queue is empty.
  return std::max(0.0, Next - Now());
}

double TTimerQueue::Process() {
  double T = Now();
  std::vector<std::pair<double, int>> Due;
  for (const auto& [Id, Item] : FItems)
    if (Item.Due <= T) Due.emplace_back(Item.Due, Id);
  std::sort(Due.begin(), Due.end());
  for (const auto& [When, Id] : Due) {
    auto It = FItems.find(Id);
    if (It == FItems.end()) continue;  // removed by an earlier callback
    // Counted from T, so missed periods merge into one call: a 1 s timer due at 10 and processed
    // at 13.5 is next due at 14.5. Set before the call, since the callback may erase the entry and
    // leave It invalid.
    It->second.Due = T + It->second.Interval;
    TCallback Callback = It->second.Callback;  // the callback may remove its own entry
    SafeCall(nullptr, Callback);
  }
  Reschedule();
  return NextDelay();
}

void TTimerQueue::Reschedule() { PlatformServices().ScheduleTimers(NextDelay()); }

// --- display scale ---

namespace {
struct TScaleSubscribers {
  std::map<int, std::function<void(float)>> Items;
  int Next = 1;
};
TScaleSubscribers& ScaleSubscribers() {
  static TScaleSubscribers S;
  return S;
}
}  // namespace

int SubscribeDisplayScaleChanged(std::function<void(float Scale)> Handler) {
  auto& S = ScaleSubscribers();
  int Id = S.Next++;
  S.Items[Id] = std::move(Handler);
  return Id;
}

void UnsubscribeDisplayScaleChanged(int Id) { ScaleSubscribers().Items.erase(Id); }

void NotifyDisplayScaleChanged(float Scale) {
  // A copy: handlers may subscribe or unsubscribe.
  auto Items = ScaleSubscribers().Items;
  for (auto& Entry : Items) {
    // Named, not a structured binding: lambdas may capture those only from C++20 compilers on.
    auto& Handler = Entry.second;
    // The copy still lists handlers that an earlier one has unsubscribed, so each is looked up
    // again before its call. Those added during the loop wait for the next change.
    if (ScaleSubscribers().Items.count(Entry.first)) SafeCall(nullptr, [&] { Handler(Scale); });
  }
}

}  // namespace ov
