#include "platform/threads/Threads.h"

#include <algorithm>
#include <deque>
#include <memory>

namespace ov {

namespace {

enum TSyncState : uint8_t { ssPending, ssDone, ssCancelled };

struct TSyncRequest {
  TThreadProcedure Proc;
  const void* Owner = nullptr;
  bool Blocking = false;
  TSyncState State = ssPending;
  std::exception_ptr Error;
};

using TSyncRequestPtr = std::shared_ptr<TSyncRequest>;

// One queue for the whole program. gChanged wakes whoever waits for the queue or for a thread to
// finish (the GUI thread in CheckSynchronize and WaitFor); gDone wakes workers whose call ended.
struct TSyncQueue {
  std::mutex Lock;
  std::condition_variable Changed;
  std::condition_variable Done;
  std::deque<TSyncRequestPtr> Items;
  std::function<void()> Wake;
};

TSyncQueue& SyncQueue() {
  static TSyncQueue q;
  return q;
}

std::thread::id& MainThreadSlot() {
  static std::thread::id id = std::this_thread::get_id();
  return id;
}
// Bind the GUI thread at program start, before any worker can ask.
[[maybe_unused]] const std::thread::id gBoundAtStart = MainThreadSlot();

void Enqueue(const TSyncRequestPtr& r) {
  auto& q = SyncQueue();
  std::function<void()> wake;
  {
    std::lock_guard g(q.Lock);
    q.Items.push_back(r);
    wake = q.Wake;
  }
  q.Changed.notify_all();
  if (wake) wake();
}

// Runs one request on the GUI thread and reports its end to the waiting worker.
void RunRequest(const TSyncRequestPtr& r) {
  std::exception_ptr error;
  try {
    r->Proc();
  } catch (...) {
    error = std::current_exception();
  }
  auto& q = SyncQueue();
  {
    std::lock_guard g(q.Lock);
    r->State = ssDone;
    r->Error = error;
  }
  q.Done.notify_all();
  // A queued call has nobody to report to: its error surfaces on the GUI thread.
  if (error && !r->Blocking) std::rethrow_exception(error);
}

// Blocks the calling worker until the GUI thread has run or cancelled r.
bool WaitForRequest(const TSyncRequestPtr& r) {
  auto& q = SyncQueue();
  std::unique_lock g(q.Lock);
  q.Done.wait(g, [&] { return r->State != ssPending; });
  if (r->Error) std::rethrow_exception(r->Error);
  return r->State == ssDone;
}

}  // namespace

std::thread::id MainThreadID() { return MainThreadSlot(); }
void SetMainThreadID(std::thread::id id) { MainThreadSlot() = id; }
bool IsMainThread() { return std::this_thread::get_id() == MainThreadSlot(); }

void SetWakeMainThread(std::function<void()> wake) {
  auto& q = SyncQueue();
  std::lock_guard g(q.Lock);
  q.Wake = std::move(wake);
}

bool CheckSynchronize(int timeoutMs) {
  if (!IsMainThread()) return false;
  auto& q = SyncQueue();
  size_t count;
  {
    std::unique_lock g(q.Lock);
    if (q.Items.empty() && timeoutMs > 0)
      q.Changed.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return !q.Items.empty(); });
    // Only what is waiting now: calls queued by these calls wait for the next round.
    count = q.Items.size();
  }
  bool ran = false;
  for (size_t i = 0; i < count; ++i) {
    TSyncRequestPtr r;
    {
      std::lock_guard g(q.Lock);
      if (q.Items.empty()) break;
      r = std::move(q.Items.front());
      q.Items.pop_front();
    }
    ran = true;
    RunRequest(r);
  }
  return ran;
}

// --- TSimpleEvent ---

void TSimpleEvent::SetEvent() {
  {
    std::lock_guard g(FLock);
    FSignaled = true;
  }
  FCond.notify_all();
}

void TSimpleEvent::ResetEvent() {
  std::lock_guard g(FLock);
  FSignaled = false;
}

TWaitResult TSimpleEvent::WaitFor(int timeoutMs) {
  std::unique_lock g(FLock);
  if (timeoutMs < 0) {
    FCond.wait(g, [&] { return FSignaled; });
    return wrSignaled;
  }
  return FCond.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return FSignaled; }) ? wrSignaled
                                                                                            : wrTimeout;
}

// --- TThread ---

TThread::~TThread() {
  TerminateAndWait();
  RemoveQueuedEvents(this);
}

void TThread::Start() {
  if (FStarted) return;
  FStarted = true;
  FThread = std::thread([this] { Run(); });
  FThreadID = FThread.get_id();
}

void TThread::Run() {
  try {
    Execute();
  } catch (...) {
    FFatalException = std::current_exception();
  }
  auto& q = SyncQueue();
  {
    std::lock_guard g(q.Lock);
    FFinished = true;
  }
  q.Changed.notify_all();
}

void TThread::Terminate() {
  FTerminated = true;
  TerminatedSet();
}

void TThread::WaitFor() {
  if (!FStarted || !FThread.joinable()) return;
  if (std::this_thread::get_id() == FThreadID) return;  // a thread cannot wait for itself
  if (IsMainThread()) {
    // The worker may be blocked on a call only this thread can run: run its calls, or cancel
    // them once it has been told to stop (they would act on a dying object).
    auto& q = SyncQueue();
    std::unique_lock g(q.Lock);
    while (!FFinished) {
      auto mine = std::find_if(q.Items.begin(), q.Items.end(),
                               [&](const TSyncRequestPtr& r) { return r->Owner == this && r->Blocking; });
      if (mine == q.Items.end()) {
        q.Changed.wait(g);
        continue;
      }
      TSyncRequestPtr r = *mine;
      q.Items.erase(mine);
      if (FTerminated) {
        r->State = ssCancelled;
        q.Done.notify_all();
      } else {
        g.unlock();
        RunRequest(r);
        g.lock();
      }
    }
  }
  FThread.join();
}

void TThread::TerminateAndWait() {
  if (!FStarted) return;
  Terminate();
  WaitFor();
}

bool TThread::Synchronize(TThreadProcedure fn) {
  if (IsMainThread()) {
    fn();
    return true;
  }
  auto r = std::make_shared<TSyncRequest>();
  r->Proc = std::move(fn);
  r->Owner = this;
  r->Blocking = true;
  Enqueue(r);
  return WaitForRequest(r);
}

void TThread::Queue(TThreadProcedure fn) {
  if (IsMainThread()) {
    fn();
    return;
  }
  auto r = std::make_shared<TSyncRequest>();
  r->Proc = std::move(fn);
  r->Owner = this;
  Enqueue(r);
}

void TThread::SynchronizeCall(TThreadProcedure fn) {
  if (IsMainThread()) {
    fn();
    return;
  }
  auto r = std::make_shared<TSyncRequest>();
  r->Proc = std::move(fn);
  r->Blocking = true;
  Enqueue(r);
  WaitForRequest(r);
}

void TThread::QueueCall(TThreadProcedure fn) {
  if (IsMainThread()) {
    fn();
    return;
  }
  auto r = std::make_shared<TSyncRequest>();
  r->Proc = std::move(fn);
  Enqueue(r);
}

void TThread::RemoveQueuedEvents(const void* owner) {
  if (!owner) return;
  auto& q = SyncQueue();
  {
    std::lock_guard g(q.Lock);
    for (auto it = q.Items.begin(); it != q.Items.end();) {
      if ((*it)->Owner == owner) {
        (*it)->State = ssCancelled;
        it = q.Items.erase(it);
      } else {
        ++it;
      }
    }
  }
  q.Done.notify_all();
}

}  // namespace ov
