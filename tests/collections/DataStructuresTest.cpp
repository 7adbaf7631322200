/*
 * Tests the priority list, the integer heap, the object queue and the assign list through their
 * public calls. Named objects make item order readable as text, and an optional counter in them
 * shows when a container frees what it holds. Most of the tests follow one container through a
 * sequence of changes, so later expectations depend on the earlier steps.
 */
#include "collections/DataStructures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "collections/AssignList.h"

namespace ov {
namespace {

// Test item that counts living instances through Live: the constructor adds one and the destructor
// takes one away. The counter is not owned and must outlive the object; with null nothing is
// counted.
class TNamed : public TObject {
 public:
  explicit TNamed(std::string AName, int* ALive = nullptr) : Name(std::move(AName)), Live(ALive) {
    if (Live) ++*Live;
  }
  ~TNamed() override {
    if (Live) --*Live;
  }
  std::string Name;
  int* Live;
};

// The cast is unchecked, so each non-null item must be a TNamed. A null item reads as "nil".
std::string NameOf(TObject* o) { return o ? static_cast<TNamed*>(o)->Name : "nil"; }

std::vector<std::string> Names(const TPriorityList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) names.push_back(NameOf(list.GetItem(i)));
  return names;
}

// Passes only when action throws an E with exactly this message. An exception of another type is
// not caught here and fails the test through the framework.
template <typename E, typename F>
void ExpectError(F&& action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

// The list points at members of the fixture, which are not heap objects, so it must not free them.
// They are declared before the list and therefore outlive it.
struct PriorityListTest : ::testing::Test {
  TNamed a{"A"}, b{"B"}, c{"C"}, d{"D"};
  TPriorityList list;
  void SetUp() override {
    list.Add(&a, 5);
    list.Add(&b, 1);
    list.Add(&c, 5);
    list.Add(&d, 999);
  }
};

// A and C share priority 5, and C comes first because it was added later. Reversing the order
// swaps the levels but not the items inside one: D (999), then C and A (5), then B (1).
TEST_F(PriorityListTest, OrdersByPriorityThenMostRecentFirst) {
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "C", "A", "D"}));
  list.SetOrder(hpDecreasing);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"D", "C", "A", "B"}));
}

TEST_F(PriorityListTest, IndexOutsideTheItemsRaises) {
  ExpectError<EListError>([&] { list.GetItem(4); }, "List index out of bounds (4)");
  ExpectError<EListError>([&] { list.GetItem(-1); }, "List index out of bounds (-1)");
  ExpectError<EListError>([&] { list.Delete(4); }, "List index out of bounds (4)");
}

// Positions shift after each deletion: once B is gone, position 0 is C. SetItem then puts B in D's
// position at the end, although B was first added with priority 1.
TEST_F(PriorityListTest, DeletingTheLastItemOfALevelRemovesTheLevel) {
  EXPECT_GE(list.IndexOf(1), 0);
  EXPECT_EQ(list.Delete(0), &b);
  EXPECT_EQ(list.IndexOf(1), -1);
  EXPECT_EQ(list.Delete(0), &c);  // level 5 keeps A
  EXPECT_GE(list.IndexOf(5), 0);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "D"}));
  list.SetItem(1, &b);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(list.GetCount(), 2);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.IndexOf(999), -1);
}

TEST_F(PriorityListTest, AssignCopiesLevelsIndependently) {
  TPriorityList copy;
  // An entry of its own shows that Assign replaces the contents instead of merging them.
  copy.Add(&d, 3);
  copy.Assign(&list);
  EXPECT_EQ(Names(copy), Names(list));
  copy.Delete(0);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "C", "A", "D"}));
  EXPECT_EQ(Names(copy), (std::vector<std::string>{"C", "A", "D"}));

  TIntHeap heap;
  EXPECT_THROW(copy.Assign(&heap), EConversionError);
}

// Three items make live 3. Delete(0) frees "y", the one with priority 1, leaving 2. SetItem
// creates "w" and frees the item it replaces, so the count stays 2. The list's destructor frees
// the last two.
TEST(PriorityList, FreeIfNoPopOwnsTheItems) {
  int live = 0;
  {
    TPriorityList list;
    list.SetFreeIfNoPop(true);
    list.Add(new TNamed("x", &live), 2);
    list.Add(new TNamed("y", &live), 1);
    list.Add(new TNamed("z", &live), 2);
    EXPECT_EQ(list.Delete(0), nullptr);  // freed instead of returned
    EXPECT_EQ(live, 2);
    list.SetItem(0, new TNamed("w", &live));
    EXPECT_EQ(live, 2);
  }
  EXPECT_EQ(live, 0);
}

// A plain vector of priorities serves as the model. The fixed seed repeats the same sequence on
// every run.
TEST(IntHeap, KeepsHeapOrderThroughAddsDeletesAndOrderChanges) {
  std::mt19937 rng(7);
  TIntHeap heap;
  std::vector<int> priorities;
  for (int i = 0; i < 200; ++i) {
    // The range is -25 to 24, so 200 elements must include many equal priorities as well as
    // negative ones.
    const int p = static_cast<int>(rng() % 50) - 25;
    heap.Add(nullptr, p);
    priorities.push_back(p);
  }
  // Delete from the middle a few times; the last element refills the hole.
  for (int i = 0; i < 20; ++i) {
    const int index = static_cast<int>(rng() % heap.GetCount());
    // The priority is read before the deletion, since afterwards the index may hold another
    // element. Only one match is erased, because duplicates are still in the heap.
    priorities.erase(std::find(priorities.begin(), priorities.end(), heap.GetPriority(index)));
    heap.Delete(index);
  }
  // A new order reorders the whole heap.
  heap.SetOrder(hpDecreasing);
  std::vector<int> popped;
  while (heap.GetCount() > 0) {
    popped.push_back(heap.GetPriority(0));
    heap.Delete(0);
  }
  // Taking the top until the heap is empty must give the 180 remaining priorities from largest to
  // smallest.
  std::sort(priorities.begin(), priorities.end(), std::greater<>());
  EXPECT_EQ(popped, priorities);
}

TEST(IntHeap, FindsAndRepositionsElements) {
  TNamed x("x"), y("y");
  TIntHeap heap;
  for (int p : {10, 20, 30, 40, 50}) heap.Add(nullptr, p);
  heap.Add(&x, 35);
  heap.Add(&y, 35);
  // Both x and y have priority 35, so the search has to compare the item as well as the priority.
  EXPECT_EQ(heap.GetItem(heap.IndexOf(&y, 35)), &y);
  EXPECT_EQ(heap.IndexOf(&x, 36), -1);
  EXPECT_EQ(heap.IndexOf(60), -1);
  EXPECT_EQ(heap.IndexOf(&x), -1);  // searches priority 0

  // The element pointer is kept across both moves; only its index changes. Priority 100 exceeds
  // all the others, so x leaves the top and 10 returns there.
  TIntHeapElement* element = heap.GetElement(heap.IndexOf(&x, 35));
  EXPECT_EQ(heap.ModifyPriority(element, 1), 0);  // now the smallest: the top
  EXPECT_EQ(heap.GetItem(0), &x);
  const int moved = heap.ModifyPriority(element, 100);
  EXPECT_EQ(moved, element->GetIndex());
  EXPECT_EQ(heap.GetElement(moved), element);
  EXPECT_EQ(heap.GetPriority(0), 10);

  TIntHeapElement stranger;
  EXPECT_THROW(heap.ModifyPriority(&stranger, 3), EListError);
  // Five unnamed elements plus x and y make seven, so 6 is the last valid index.
  ExpectError<EListError>([&] { heap.Delete(7); }, "List index out of bounds (7)");

  auto clone = element->Clone();
  auto* copy = dynamic_cast<TIntHeapElement*>(clone.get());
  // Stops the test here if the clone has another type, before the null pointer is used.
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetItem(), &x);
  EXPECT_EQ(copy->GetPriority(), 100);
  copy->Clear();
  EXPECT_EQ(copy->GetItem(), nullptr);
  EXPECT_EQ(copy->GetPriority(), TIntHeapElement::kNoPriority);
}

TEST(OvObjectQueue, FirstInFirstOutAndErrors) {
  TNamed a("a"), b("b");
  TOvObjectQueue queue;
  ExpectError<EListError>([&] { queue.Pop(); }, "List is empty");
  ExpectError<EListError>([&] { queue.Top(); }, "List is empty");
  queue.Push(&a);
  queue.Push(&b);
  EXPECT_EQ(queue.Top(), &a);

  // The clone is taken while both items are queued, so it must still deliver "a" after the source
  // has been emptied.
  auto clone = queue.Clone();
  EXPECT_EQ(clone->ClassName(), "TOvObjectQueue");
  EXPECT_EQ(clone->GetCount(), 2);

  EXPECT_EQ(queue.Pop(), &a);
  EXPECT_EQ(queue.Pop(), &b);
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(clone->Pop(), &a);  // the clone has its own items

  TIntHeap heap;
  ExpectError<EConversionError>([&] { queue.Assign(&heap); }, "Cannot assign a TIntHeap to a TOvObjectQueue");
  // A null source is named "nil" in the message.
  ExpectError<EConversionError>([&] { queue.Assign(nullptr); }, "Cannot assign a nil to a TOvObjectQueue");
}

// The 9 held before must be gone, not followed by the new items.
TEST(OvAssignList, AssignReplacesTheItems) {
  TOvAssignList<int> source{1, 2, 3};
  TOvAssignList<int> target{9};
  target.Assign(source);
  EXPECT_EQ(target.ToVector(), (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace ov
