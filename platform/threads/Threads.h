#pragma once
// Worker threads, a simple event, and the calls that hand work to the GUI thread.
//
// The GUI thread owns a queue of calls. Worker threads put calls on it with TThread::Synchronize
// (blocks until the call has run) or TThread::Queue (returns at once). The GUI thread runs them in
// CheckSynchronize; the host wakes it through WakeMainThread whenever a call is added. Tests that
// have no event loop call CheckSynchronize themselves.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// TThreadList, the locked list the workers share with the GUI thread, lives with the other lists.
#include "platform/core/Lists.h"

namespace ov {

using TThreadProcedure = std::function<void()>;

// The thread that runs the GUI; by default the thread that started the program.
std::thread::id MainThreadID();
// Rebinds the GUI thread (a host that runs its loop elsewhere, or a test).
void SetMainThreadID(std::thread::id id);
bool IsMainThread();

// Runs the calls waiting for the GUI thread; waits up to timeoutMs for the first one when none is
// waiting. Answers whether any call ran. Only the GUI thread may call it.
bool CheckSynchronize(int timeoutMs = 0);

// Called (from any thread) when a call is put on the queue, so the host can schedule a drain.
void SetWakeMainThread(std::function<void()> wake);

enum TWaitResult : uint8_t { wrSignaled, wrTimeout, wrAbandoned, wrError };

// An event that stays signalled until reset (manual reset), initially not signalled.
class TSimpleEvent {
 public:
  explicit TSimpleEvent(bool initialState = false) : FSignaled(initialState) {}
  TSimpleEvent(const TSimpleEvent&) = delete;
  TSimpleEvent& operator=(const TSimpleEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  // Waits until signalled or timeoutMs elapsed; a negative timeout waits forever.
  TWaitResult WaitFor(int timeoutMs = -1);

 private:
  std::mutex FLock;
  std::condition_variable FCond;
  bool FSignaled;
};

enum TThreadPriority : uint8_t { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// A worker thread, created suspended: derive, override Execute, construct, then Start (a base
// constructor cannot start it, the derived Execute does not exist yet). Execute should poll
// GetTerminated and return soon after Terminate. An exception escaping Execute ends the thread
// and is kept in GetFatalException.
//
// C++ destroys the derived part before ~TThread runs, so a derived class whose Execute uses its
// own members must call TerminateAndWait in its destructor; ~TThread does it too as a safety net.
class TThread {
 public:
  TThread() = default;
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts Execute on a new thread; a second call does nothing.
  void Start();
  // Asks Execute to stop: sets Terminated and calls TerminatedSet (which may wake the worker).
  void Terminate();
  // Waits until Execute has returned. On the GUI thread, calls the worker is blocked on are run
  // while waiting, or cancelled once the thread is terminated, so waiting never deadlocks.
  void WaitFor();
  void TerminateAndWait();

  bool GetTerminated() const { return FTerminated.load(); }
  bool GetFinished() const { return FFinished.load(); }
  bool GetStarted() const { return FStarted; }
  std::exception_ptr GetFatalException() const { return FFatalException; }
  TThreadPriority GetPriority() const { return FPriority; }
  // Recorded only: the OS scheduler gives ordinary threads no lower priority without privileges.
  void SetPriority(TThreadPriority p) { FPriority = p; }
  std::thread::id GetThreadID() const { return FThreadID; }

  // Runs fn on the GUI thread and blocks until it has run. Called on the GUI thread it runs at
  // once. Answers false when the call was cancelled because the thread is being shut down.
  // Exceptions thrown by fn are re-thrown in the calling thread.
  bool Synchronize(TThreadProcedure fn);
  // Puts fn on the GUI thread's queue and returns at once; pending calls are dropped when this
  // thread object is destroyed.
  void Queue(TThreadProcedure fn);

  // Static forms, callable from any thread (no cancellation owner).
  static void SynchronizeCall(TThreadProcedure fn);
  static void QueueCall(TThreadProcedure fn);
  // Drops queued (not yet run) calls put on the queue by owner.
  static void RemoveQueuedEvents(const void* owner);

 protected:
  virtual void Execute() = 0;
  // Hook run by Terminate, e.g. to signal an event the worker waits on.
  virtual void TerminatedSet() {}

 private:
  void Run();

  std::thread FThread;
  std::thread::id FThreadID;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  bool FStarted = false;
  std::exception_ptr FFatalException;
  TThreadPriority FPriority = tpNormal;
};

}  // namespace ov
