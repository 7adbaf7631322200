#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "platform/threads/Threads.h"

using namespace ov;

namespace {

// A worker that runs a body given by the test.
class TLambdaThread : public TThread {
 public:
  explicit TLambdaThread(std::function<void(TLambdaThread&)> body) : FBody(std::move(body)) {}
  ~TLambdaThread() override { TerminateAndWait(); }
  using TThread::Queue;
  using TThread::Synchronize;

 protected:
  void Execute() override { FBody(*this); }

 private:
  std::function<void(TLambdaThread&)> FBody;
};

// Drains the GUI queue until pred holds (bounded, so a broken build fails instead of hanging).
template <typename Pred>
bool DrainUntil(Pred pred) {
  for (int i = 0; i < 500 && !pred(); ++i) CheckSynchronize(10);
  return pred();
}

}  // namespace

TEST(Synchronize, RunsOnTheDrainingThreadAndBlocksTheWorker) {
  ASSERT_TRUE(IsMainThread());
  std::thread::id ranOn;
  std::atomic<bool> returned{false};
  int value = 0;
  TLambdaThread t([&](TLambdaThread& self) {
    bool ok = self.Synchronize([&] {
      ranOn = std::this_thread::get_id();
      value = 42;
    });
    // The worker resumes only after the call ran, so it sees its effect.
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, 42);
    returned = true;
  });
  t.Start();
  EXPECT_TRUE(DrainUntil([&] { return returned.load(); }));
  t.WaitFor();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(t.GetFinished());
}

TEST(Synchronize, OnTheGuiThreadRunsAtOnce) {
  int calls = 0;
  TThread::SynchronizeCall([&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST(Synchronize, ExceptionReachesTheWorker) {
  std::string caught;
  std::atomic<bool> done{false};
  TLambdaThread t([&](TLambdaThread& self) {
    try {
      self.Synchronize([] { throw std::runtime_error("boom"); });
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
    done = true;
  });
  t.Start();
  EXPECT_TRUE(DrainUntil([&] { return done.load(); }));
  t.WaitFor();
  EXPECT_EQ(caught, "boom");
}

TEST(Synchronize, DestroyingAWorkerBlockedInSynchronizeDoesNotDeadlock) {
  // Nobody drains the queue: the worker sits in Synchronize when the owner destroys it.
  std::atomic<bool> waiting{false}, ran{false}, result{true};
  {
    TLambdaThread t([&](TLambdaThread& self) {
      while (!self.GetTerminated()) {
        waiting = true;
        result = self.Synchronize([&] { ran = true; });
      }
    });
    t.Start();
    while (!waiting) std::this_thread::yield();
  }  // ~TLambdaThread: terminate, cancel the pending call, join
  EXPECT_FALSE(ran);
  EXPECT_FALSE(result);
  EXPECT_FALSE(CheckSynchronize(0)) << "a cancelled call must not stay on the queue";
}

TEST(Synchronize, WaitForWithoutTerminateRunsThePendingCall) {
  std::atomic<int> runs{0};
  TLambdaThread t([&](TLambdaThread& self) {
    for (int i = 0; i < 3; ++i) self.Synchronize([&] { ++runs; });
  });
  t.Start();
  t.WaitFor();  // the GUI thread waits and serves the worker's calls meanwhile
  EXPECT_EQ(runs, 3);
}

TEST(Queue, RunsLaterOnDrainAndIsDroppedWithItsThread) {
  std::atomic<int> runs{0};
  {
    TLambdaThread t([&](TLambdaThread& self) { self.Queue([&] { ++runs; }); });
    t.Start();
    t.WaitFor();
    EXPECT_EQ(runs, 0) << "Queue must not block or run on the worker";
  }
  EXPECT_FALSE(CheckSynchronize(0));
  EXPECT_EQ(runs, 0);

  TLambdaThread t2([&](TLambdaThread& self) { self.Queue([&] { ++runs; }); });
  t2.Start();
  t2.WaitFor();
  EXPECT_TRUE(CheckSynchronize(0));
  EXPECT_EQ(runs, 1);
}

TEST(Queue, WakeHookFiresOnEnqueue) {
  std::atomic<int> wakes{0};
  SetWakeMainThread([&] { ++wakes; });
  TLambdaThread t([&](TLambdaThread&) { TThread::QueueCall([] {}); });
  t.Start();
  t.WaitFor();
  SetWakeMainThread(nullptr);
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(CheckSynchronize(0));
}

namespace {
// A worker that sleeps on an event with a timeout; TerminatedSet wakes it at once.
class TEventThread : public TThread {
 public:
  ~TEventThread() override { TerminateAndWait(); }
  std::atomic<TWaitResult> LastWait{wrError};
  std::atomic<bool> Waiting{false};
  TSimpleEvent Wake;

 protected:
  void Execute() override {
    while (!GetTerminated()) {
      // Long enough that only the event can end the wait within the test.
      Waiting = true;
      LastWait = Wake.WaitFor(60000);
      Wake.ResetEvent();
    }
  }
  void TerminatedSet() override { Wake.SetEvent(); }
};
}  // namespace

TEST(Thread, TerminatedSetWakesAWaitingWorker) {
  TEventThread t;
  t.Start();
  while (!t.Waiting) std::this_thread::yield();
  t.Terminate();
  t.WaitFor();
  EXPECT_EQ(t.LastWait.load(), wrSignaled);
}

TEST(Thread, ExceptionInExecuteIsKept) {
  TLambdaThread t([](TLambdaThread&) { throw std::logic_error("bad job"); });
  t.Start();
  t.WaitFor();
  ASSERT_TRUE(t.GetFatalException());
  EXPECT_THROW(std::rethrow_exception(t.GetFatalException()), std::logic_error);
}

TEST(Thread, NeverStartedThreadIsDestroyedQuietly) {
  TLambdaThread t([](TLambdaThread&) { FAIL() << "must not run"; });
  EXPECT_FALSE(t.GetStarted());
}

TEST(SimpleEvent, TimedWaitAndSignal) {
  TSimpleEvent e;
  EXPECT_EQ(e.WaitFor(5), wrTimeout);
  std::thread other([&] { e.SetEvent(); });
  EXPECT_EQ(e.WaitFor(2000), wrSignaled);
  other.join();
  EXPECT_EQ(e.WaitFor(0), wrSignaled) << "stays signalled until reset";
  e.ResetEvent();
  EXPECT_EQ(e.WaitFor(0), wrTimeout);
}

