/*
 * Exercises the list classes through their public calls: change notifications, bounds errors,
 * reordering, ownership of held objects and locking between threads. The notification tests
 * collect a text log through Describe and compare the whole sequence, so both order and kind of
 * each event matter.
 */
#include "platform/core/Lists.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ov {
namespace {

// Action is used as an index, so the three strings must follow the enumerator order; the logs read
// them as added, removed and extracted.
std::string Describe(int Item, TCollectionNotification Action) {
  static const char* const Names[] = {"+", "-", "x"};
  return Names[Action] + std::to_string(Item);
}

TEST(ListsTest, EveryChangeIsNotified) {
  TList<int> L;
  std::vector<std::string> Log;
  L.OnNotify = [&](TObject* Sender, const int& Item, TCollectionNotification Action) {
    EXPECT_EQ(Sender, &L);
    Log.push_back(Describe(Item, Action));
  };
  EXPECT_EQ(L.Add(10), 0);
  EXPECT_EQ(L.Add(20), 1);
  L.Insert(0, 5);
  L.Insert(3, 30);  // Count is a valid insertion point
  EXPECT_EQ(L.IndexOf(20), 2);
  EXPECT_EQ(L.Remove(20), 2);
  EXPECT_EQ(L.Remove(99), -1);
  EXPECT_EQ(L.Extract(30), 30);
  // A missing item yields the default value 0 and no log entry.
  EXPECT_EQ(L.Extract(99), 0);
  L.Delete(0);
  L.Add(7);
  L.Clear();
  std::vector<std::string> Expected = {"+10", "+20", "+5", "+30", "-20", "x30", "-5", "+7", "-10", "-7"};
  EXPECT_EQ(Log, Expected);
  EXPECT_EQ(L.GetCount(), 0);
}

TEST(ListsTest, IndexErrorsNameTheIndex) {
  TList<int> L{1, 2, 3};
  struct TCase {
    std::function<void()> Call;
    const char* Message;
  };
  // With three items, 3 is out of range for SetItems but is still a place to insert; Insert first
  // fails at 4.
  const TCase Cases[] = {
      {[&] { L.GetItems(5); }, "List index out of bounds (5)"},
      {[&] { L.Delete(-1); }, "List index out of bounds (-1)"},
      {[&] { L.Insert(4, 0); }, "List index out of bounds (4)"},
      {[&] { L.SetItems(3, 0); }, "List index out of bounds (3)"},
  };
  for (const TCase& C : Cases) {
    try {
      C.Call();
      ADD_FAILURE() << C.Message;
    } catch (const EListError& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
  }
  EXPECT_EQ(L.GetCount(), 3);
}

TEST(ListsTest, ReorderingAndIteration) {
  TList<std::string> L{"a", "b", "c", "d"};
  // Moving a to the end gives b, c, d, a; swapping the first two then gives c, b, d, a.
  L.Move(0, 3);
  L.Exchange(0, 1);
  std::string Joined;
  for (const std::string& S : L) Joined += S;
  EXPECT_EQ(Joined, "cbda");
  L.Sort();
  EXPECT_EQ(L.First(), "a");
  EXPECT_EQ(L.Last(), "d");
  TList<std::string> Copy = L;
  EXPECT_EQ(Copy.ToVector(), L.ToVector());
}

// Counts living instances in the caller's variable, which must outlive them, so the test can see
// when the list frees an item.
struct TTracked {
  explicit TTracked(int V, int& Live) : Value(V), FLive(Live) { ++FLive; }
  ~TTracked() { --FLive; }
  int Value;
  int& FLive;
};

TEST(ListsTest, ObjectListOwnsItsItems) {
  int Live = 0;
  std::vector<std::string> Log;
  {
    TObjectList<TTracked> L;
    // The handler reads Item->Value, so the list must notify before it frees the item.
    L.OnNotify = [&](TObject*, TTracked* const& Item, TCollectionNotification Action) {
      Log.push_back(Describe(Item->Value, Action));
    };
    for (int I = 0; I < 4; ++I) L.Add(std::make_unique<TTracked>(I, Live));
    EXPECT_EQ(Live, 4);
    TTracked* Two = L[2];
    L.Delete(0);  // freed
    EXPECT_EQ(Live, 3);
    std::unique_ptr<TTracked> Taken = L.Extract(Two);  // handed back, not freed
    EXPECT_EQ(Live, 3);
    EXPECT_EQ(Taken->Value, 2);
    EXPECT_EQ(L.Extract(Two), nullptr);
    EXPECT_EQ(L.Remove(L[0]), 0);
    EXPECT_EQ(Live, 2);
    int Sum = 0;
    for (TTracked* T : L) Sum += T->Value;
    EXPECT_EQ(Sum, 3);
    EXPECT_THROW(L.GetItems(1), EListError);
  }
  EXPECT_EQ(Live, 0);  // the list freed what it held, Taken freed its own
  // The final "-3" comes from the list's destruction, which still notifies.
  EXPECT_EQ(Log, (std::vector<std::string>{"+0", "+1", "+2", "+3", "-0", "x2", "-1", "-3"}));
}

TEST(ListsTest, ThreadListTakesAddsFromManyThreads) {
  TThreadList<int> L;
  std::vector<std::thread> Threads;
  for (int T = 0; T < 4; ++T)
    Threads.emplace_back([&L] {
      for (int I = 0; I < 1000; ++I) L.Add(I % 10);  // duplicates are accepted
    });
  for (auto& T : Threads) T.join();
  // Holds the lock until UnlockList; the reference must not be used after that.
  TList<int>& Locked = L.LockList();
  EXPECT_EQ(Locked.GetCount(), 4000);
  L.Add(-1);  // the lock is re-entrant for its holder
  L.UnlockList();
  EXPECT_EQ(L.GetCount(), 4001);
}

TEST(ListsTest, PairCompares) {
  TPair<std::string, int> P("a", 1);
  EXPECT_EQ(P, (TPair<std::string, int>("a", 1)));
  EXPECT_NE(P, (TPair<std::string, int>("a", 2)));
}

}  // namespace
}  // namespace ov
