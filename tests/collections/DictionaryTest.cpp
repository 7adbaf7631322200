/*
 * Tests TOvHashTable and TOvDictionary, from capacity and slot layout to notifications and access
 * by position. Where the layout matters, HomeSlot computes a key's slot apart from the table,
 * KeysWithHome searches for keys that collide, and KeysInOrder reads the resulting slot order back
 * by iteration. Other tests compare the table with a standard map or with the texts collected by
 * TNotifyLog. A change to the hash, the key encoding, the probing or the growth rule therefore
 * shows up here as a changed order or capacity.
 */
#include "collections/Dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "collections/Lookup3.h"

namespace ov {
namespace {

using TTable = TOvHashTable<std::string, int>;
using TDict = TOvDictionary<std::string, int>;

// Home slot of a key, computed from the documented hash independently of the table.
int HomeSlot(const std::string& key, int capacity) {
  // Each character becomes two bytes, low byte first, as in UTF-16LE: "k1" is hashed as 6B 00 31
  // 00.
  std::vector<uint8_t> bytes;
  for (unsigned char ch : key) {  // the test keys are ASCII
    bytes.push_back(ch);
    bytes.push_back(0);
  }
  const uint32_t h = HashLittle(bytes.data(), bytes.size(), 0);
  // Keeps 31 bits, adds one and masks again, so the code is never negative as an int: a hash of 0
  // gives 1, and 0x7FFFFFFF wraps to 0.
  const uint32_t code = ((h & 0x7FFFFFFFu) + 1u) & 0x7FFFFFFFu;
  // The mask equals a remainder only while capacity is a power of two: code 75 with 64 slots gives
  // 75 & 63 = 11.
  return static_cast<int>(code & static_cast<uint32_t>(capacity - 1));
}

// The first `count` keys "k<n>" whose home slot is `home`.
std::vector<std::string> KeysWithHome(int home, int capacity, size_t count, int skip = 0) {
  // The loop ends only when enough keys are found, so home must lie in 0 to capacity - 1. With 64
  // slots and an even spread, about one candidate in 64 fits.
  std::vector<std::string> keys;
  for (int n = skip; keys.size() < count; ++n) {
    std::string key = "k" + std::to_string(n);
    if (HomeSlot(key, capacity) == home) keys.push_back(key);
  }
  return keys;
}

std::vector<std::string> KeysInOrder(const TTable& table) {
  std::vector<std::string> keys;
  for (const auto& item : table) keys.push_back(item.Key);
  return keys;
}

// Compares the whole message, and catches only E; any other exception leaves this function and
// fails the test.
template <typename E, typename F>
void ExpectError(F&& action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

TEST(OvDictionary, CapacityIsZeroOrAPowerOfTwoOfAtLeastFour) {
  // Each pair is the requested capacity and the one expected: 5 rounds up to 8, 61 to 64, and 65
  // to 128. A request of 0 gives no slots at all.
  const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {61, 64}, {64, 64}, {65, 128}};
  for (const auto& [requested, capacity] : cases) {
    TDict d(requested);
    EXPECT_EQ(d.GetCapacity(), capacity) << requested;
  }
  ExpectError<EArgumentOutOfRangeException>([] { TDict d(-1); }, "Argument out of range");
  TDict d;
  for (int i = 0; i < 5; ++i) d.Add("k" + std::to_string(i), i);
  // Five entries cannot fit in four slots, so the request is refused, and the lookups below show
  // that the entries are still there.
  ExpectError<EArgumentOutOfRangeException>([&] { d.SetCapacity(4); }, "Argument out of range");
  d.TrimExcess();  // room for Count + 1 = 6
  EXPECT_EQ(d.GetCapacity(), 8);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d.GetItems("k" + std::to_string(i)), i);
}

// The limit is three quarters of the slots: 3 of 4, or 48 of 64. An insertion that finds the count
// already at the limit doubles the table first, so the 48th key still fits in 64 slots and the
// 49th makes it 128.
TEST(OvDictionary, GrowsWhenTheCountReachesThreeQuarters) {
  TDict d;
  d.Add("a", 1);
  d.Add("b", 2);
  d.Add("c", 3);
  EXPECT_EQ(d.GetCapacity(), 4);
  d.Add("d", 4);  // count 3 = threshold of 4 slots: doubles before storing
  EXPECT_EQ(d.GetCapacity(), 8);

  TDict big(64);
  for (int i = 0; i < 48; ++i) big.Add("k" + std::to_string(i), i);
  EXPECT_EQ(big.GetCapacity(), 64);
  big.Add("k48", 48);
  EXPECT_EQ(big.GetCapacity(), 128);
  for (int i = 0; i <= 48; ++i) EXPECT_TRUE(big.ContainsKey("k" + std::to_string(i)));

  // The growth test comes before the duplicate test.
  TDict full;
  full.Add("a", 1);
  full.Add("b", 2);
  full.Add("c", 3);
  // The key is refused, yet the table has already doubled from 4 to 8 slots, and the old value 1
  // remains.
  ExpectError<EListError>([&] { full.Add("a", 9); }, "Duplicates not allowed");
  EXPECT_EQ(full.GetCapacity(), 8);
  EXPECT_EQ(full.GetItems("a"), 1);
}

TEST(OvDictionary, IterationFollowsTheSlotsOfTheDocumentedHash) {
  // Distinct home slots: slot order is the order of the homes, whatever the insertion order.
  std::vector<std::string> keys;
  std::vector<int> homes;
  for (int n = 0; keys.size() < 12; ++n) {
    const std::string key = "id" + std::to_string(n);
    const int home = HomeSlot(key, 64);
    // Skipping homes already in use means no key is pushed out of its home by another, so the
    // order can be predicted without following any probing.
    if (std::find(homes.begin(), homes.end(), home) != homes.end()) continue;
    keys.push_back(key);
    homes.push_back(home);
  }
  // 61 rounds up to 64 slots, the capacity given to HomeSlot. Twelve keys stay below the limit of
  // 48, so the table does not grow.
  TTable table(61);
  // Adding in reverse shows that the order comes from the homes and not from the insertions.
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) table.Add(*it, 0);
  std::vector<std::string> expected = keys;
  std::sort(expected.begin(), expected.end(),
            [](const std::string& a, const std::string& b) { return HomeSlot(a, 64) < HomeSlot(b, 64); });
  EXPECT_EQ(KeysInOrder(table), expected);

  // The same operations always give the same order.
  auto build = [] {
    TTable t;
    for (int i = 0; i < 40; ++i) t.Add("n" + std::to_string(i), i);
    // Removes 14 of the 40 keys, so the comparison also covers entries moved by growth and by
    // removal.
    for (int i = 0; i < 40; i += 3) t.Remove("n" + std::to_string(i));
    return KeysInOrder(t);
  };
  EXPECT_EQ(build(), build());
}

// Deleting an entry must not leave a gap that cuts off keys stored further along. The chain takes
// slots 10 to 13, which pushes the key with home 11 on to slot 14; the wrapping keys take 63, 0
// and 1.
TEST(OvDictionary, RemovalInsideAProbeChainKeepsTheChainReachable) {
  constexpr int kCapacity = 64;
  // A chain of four keys sharing home 10, then one key whose home 11 is taken by the chain;
  // and a chain that wraps from the last slot to slot 0.
  const std::vector<std::string> chain = KeysWithHome(10, kCapacity, 4);
  const std::string displaced = KeysWithHome(11, kCapacity, 1)[0];
  const std::vector<std::string> wrapping = KeysWithHome(kCapacity - 1, kCapacity, 3);

  // Each position in the chain is removed once, from a freshly built table, because the entries
  // that must move differ with the position.
  for (size_t victim = 0; victim < chain.size(); ++victim) {
    TTable table(61);
    for (const auto& k : chain) table.Add(k, 1);
    table.Add(displaced, 2);
    for (const auto& k : wrapping) table.Add(k, 3);
    // The keys were chosen for 64 slots; with any other capacity they would no longer collide as
    // planned.
    ASSERT_EQ(table.GetCapacity(), kCapacity);

    EXPECT_EQ(table.Remove(chain[victim]), 1);
    EXPECT_FALSE(table.ContainsKey(chain[victim]));
    for (size_t i = 0; i < chain.size(); ++i) {
      EXPECT_EQ(table.ContainsKey(chain[i]), i != victim) << victim << " " << i;
    }
    EXPECT_EQ(table.GetItems(displaced), 2);
    for (const auto& k : wrapping) EXPECT_EQ(table.GetItems(k), 3);
    // Four chain keys, one displaced key and three wrapping keys make eight, less the one removed.
    EXPECT_EQ(table.GetCount(), 7);
  }

  TTable table(61);
  for (const auto& k : wrapping) table.Add(k, 3);
  table.Remove(wrapping[0]);  // the slot before the wrap empties; slot 0 must move back
  EXPECT_TRUE(table.ContainsKey(wrapping[1]));
  EXPECT_TRUE(table.ContainsKey(wrapping[2]));
  // Removing the first key empties slot 63. The second moves back from 0 to 63 and the third from
  // 1 to 0, so iteration, which starts at slot 0, meets the third key first.
  EXPECT_EQ(KeysInOrder(table), (std::vector<std::string>{wrapping[2], wrapping[1]}));
}

// Runs the same operations on the table and on a std::unordered_map and compares them after each
// step. The fixed seed makes a failure repeatable.
TEST(OvDictionary, BehavesLikeAMapUnderRandomOperations) {
  std::mt19937 rng(1234);
  TTable table;
  std::unordered_map<std::string, int> model;
  for (int step = 0; step < 20000; ++step) {
    // Only 300 different keys over 20000 steps, so present and absent keys both come up often.
    const std::string key = "key" + std::to_string(rng() % 300);
    const int value = static_cast<int>(rng() % 1000);
    switch (rng() % 5) {
      case 0:
      case 1:
        table.AddOrSetValue(key, value);
        model[key] = value;
        break;
      case 2:
        if (model.count(key)) {
          EXPECT_THROW(table.Add(key, value), EListError);
        } else {
          table.Add(key, value);
          model[key] = value;
        }
        break;
      case 3:
        // Remove raises on an empty table, but on a table with entries it answers an absent key
        // with 0, the default value.
        if (table.Empty()) {
          EXPECT_THROW(table.Remove(key), EGHashtableError);
        } else {
          const auto it = model.find(key);
          EXPECT_EQ(table.Remove(key), it == model.end() ? 0 : it->second);
          model.erase(key);
        }
        break;
      default: {
        int found = -1;
        const auto it = model.find(key);
        ASSERT_EQ(table.TryGetValue(key, found), it != model.end());
        if (it != model.end()) {
          EXPECT_EQ(found, it->second);
        }
      }
    }
    ASSERT_EQ(table.GetCount(), static_cast<int>(model.size()));
    // The ratio in whole numbers: 48 entries in 64 slots give 192 <= 192, which is still allowed.
    // An empty table without slots passes as 0 <= 0.
    ASSERT_LE(table.GetCount() * 4, table.GetCapacity() * 3);  // load never above three quarters
  }
  // Both sides go into sorted maps because the table and the model iterate in different orders.
  std::map<std::string, int> seen;
  for (const auto& item : table) seen[item.Key] = item.Value;
  const std::map<std::string, int> expected(model.begin(), model.end());
  EXPECT_EQ(seen, expected);
  for (const auto& [key, value] : model) EXPECT_EQ(table.Get(key), value);
}

TEST(OvDictionary, KeysAreCaseSensitive) {
  TDict d;
  d.Add("Fill", 1);
  d.Add("fill", 2);
  EXPECT_EQ(d.GetCount(), 2);
  EXPECT_EQ(d.GetItems("Fill"), 1);
  EXPECT_EQ(d.GetItems("fill"), 2);
  EXPECT_FALSE(d.ContainsKey("FILL"));
}

// Turns notifications into text in the order they arrive. The handlers capture this, so the log
// must not move and must outlive their last call.
struct TNotifyLog {
  std::vector<std::string> entries;
  static const char* Kind(TCollectionNotification a) {
    // Any action other than cnAdded and cnRemoved is written as "extracted".
    return a == cnAdded ? "added" : a == cnRemoved ? "removed" : "extracted";
  }
  template <typename D>
  void Attach(D& d) {
    d.SetOnKeyNotify([this](TObject*, const std::string& k, TCollectionNotification a) {
      entries.push_back("key " + k + " " + Kind(a));
    });
    d.SetOnValueNotify([this](TObject*, const int& v, TCollectionNotification a) {
      entries.push_back("value " + std::to_string(v) + " " + Kind(a));
    });
  }
};

// Replacing a value reports the old value as removed and then the new one as added, with no key
// entry. Removing an absent key reports nothing. ExtractPair reports "extracted" where Remove
// reports "removed", and Clear reports each entry and also gives up the slots.
TEST(OvDictionary, NotifiesKeysAndValues) {
  TNotifyLog log;
  TDict d;
  log.Attach(d);
  d.Add("a", 1);
  d.AddOrSetValue("a", 2);
  d.SetItems("a", 3);
  d.Add("b", 4);
  EXPECT_EQ(d.Remove("b"), 4);
  EXPECT_EQ(d.Remove("absent"), 0);
  const auto pair = d.ExtractPair("a");
  EXPECT_EQ(pair.Key, "a");
  EXPECT_EQ(pair.Value, 3);
  d.Add("c", 5);
  d.Clear();
  EXPECT_EQ(d.GetCapacity(), 0);
  EXPECT_EQ(log.entries, (std::vector<std::string>{
                             "key a added", "value 1 added",                          // Add
                             "value 1 removed", "value 2 added",                      // replace
                             "value 2 removed", "value 3 added",                      // Items[]
                             "key b added", "value 4 added",                          //
                             "key b removed", "value 4 removed",                      // Remove
                             "key a extracted", "value 3 extracted",                  // ExtractPair
                             "key c added", "value 5 added",                          //
                             "key c removed", "value 5 removed",                      // Clear
                         }));
}

// Iterating the dictionary sets the reference order; the key view, the value view, the pair array
// and the enumerator must all follow it, so that equal positions belong to the same entry.
TEST(OvDictionary, ViewsArraysAndEnumeratorsAgreeWithSlotOrder) {
  TDict d;
  for (int i = 0; i < 10; ++i) d.Add("v" + std::to_string(i), i);
  std::vector<std::string> keys;
  std::vector<int> values;
  for (const auto& item : d) {
    keys.push_back(item.Key);
    values.push_back(item.Value);
  }
  EXPECT_EQ(d.Keys().ToArray(), keys);
  EXPECT_EQ(d.Values().ToArray(), values);
  EXPECT_EQ(d.Keys().GetCount(), 10);
  EXPECT_EQ(std::vector<std::string>(d.Keys().begin(), d.Keys().end()), keys);
  const auto pairs = d.ToArray();
  ASSERT_EQ(pairs.size(), keys.size());
  for (size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(pairs[i], (TPair<std::string, int>(keys[i], values[i])));
  std::vector<std::string> enumerated;
  // The enumerator starts before the first key, so MoveNext has to succeed before GetCurrent is
  // read.
  for (auto e = d.Keys().GetEnumerator(); e->MoveNext();) enumerated.push_back(e->GetCurrent());
  EXPECT_EQ(enumerated, keys);
  EXPECT_TRUE(d.ContainsValue(7));
  EXPECT_FALSE(d.ContainsValue(70));

  TDict copy(std::vector<TPair<std::string, int>>{{"x", 1}, {"y", 2}, {"x", 3}});
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.GetItems("x"), 3);  // later duplicates overwrite earlier ones
}

TEST(OvDictionary, ErrorsCarryTheDocumentedMessages) {
  TTable t;
  ExpectError<EGHashtableError>([&] { t.Remove("x"); }, "Table is empty");
  const auto pair = t.ExtractPair("x");  // an empty table answers the key with the default value
  EXPECT_EQ(pair.Key, "x");
  EXPECT_EQ(pair.Value, 0);
  EXPECT_FALSE(t.ContainsKey("x"));
  EXPECT_EQ(t.GetCount(), 0);
  t.Add("a", 1);
  ExpectError<EListError>([&] { t.Add("a", 2); }, "Duplicates not allowed");
  ExpectError<EListError>([&] { t.Get("b"); }, "Item not found");
  ExpectError<EListError>([&] { t.GetItems("b"); }, "Item not found");
  ExpectError<EListError>([&] { t.SetItems("b", 1); }, "Item not found");
  // With a single entry only index 0 is valid.
  ExpectError<EListError>([&] { t.ItemByIndex(1); }, "List index out of bounds (1)");
  ExpectError<EListError>([&] { t.KeyByIndex(-1); }, "List index out of bounds (-1)");
  // None of the refused calls may add or drop an entry.
  EXPECT_EQ(t.GetCount(), 1);
}

// Outside an update each operation fires OnChange once, beside its key and value notifications.
// Inside one, all of them are held back and the outermost EndUpdate fires a single change.
TEST(OvHashTable, UpdateBatchesNotificationsIntoOneChange) {
  TTable t;
  TNotifyLog log;
  log.Attach(t);
  int changes = 0;
  TObject* sender = nullptr;
  t.SetOnChange([&](TObject* s) {
    ++changes;
    sender = s;
  });

  t.Add("a", 1);
  t.Put("a", 2);
  t.Remove("a");
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(sender, &t);
  EXPECT_EQ(log.entries.size(), 6u);  // add: key + value; replace: two values; remove: key + value

  changes = 0;
  log.entries.clear();
  t.BeginUpdate();
  // The second BeginUpdate nests, so the first EndUpdate must stay silent and only the second one
  // fires.
  t.BeginUpdate();
  t.Add("x", 1);
  t.SetItem("y", 2);
  t.Remove("x");
  t.EndUpdate();
  EXPECT_EQ(changes, 0);
  t.EndUpdate();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(log.entries.empty());  // dropped, not queued

  changes = 0;
  // The entry "y" is still stored, so there is something to drop; unlike TDict in the test above,
  // the hash table does not report it singly.
  t.Clear();  // one change, no per-item notification
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(log.entries.empty());

  changes = 0;
  t.BeginUpdate();
  t.EndUpdate();  // fires even when nothing changed
  EXPECT_EQ(changes, 1);
}

// Put answers the value it replaced, or the default 0 when the key is new. SetItem adds a missing
// key, where SetItems raises.
TEST(OvHashTable, PutAndItemAddOrReplace) {
  TTable t;
  EXPECT_EQ(t.Put("a", 1), 0);
  EXPECT_EQ(t.Put("a", 5), 1);
  t.SetItem("b", 7);
  EXPECT_EQ(t.GetItem("a"), 5);
  EXPECT_EQ(t.GetItem("b"), 7);
  int found = 0;
  EXPECT_TRUE(t.ContainsKey("b", found));
  EXPECT_EQ(found, 7);
  EXPECT_TRUE(t.ContainsItem(5));
  EXPECT_FALSE(t.Empty());
}

TEST(OvHashTable, PositionCursorWalksBothWaysAndSurvivesLayoutChanges) {
  TTable t;
  for (int i = 0; i < 30; ++i) t.Add("p" + std::to_string(i), i);
  const std::vector<std::string> order = KeysInOrder(t);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(t.KeyByIndex(i), order[i]);
  for (int i = 29; i >= 0; --i) EXPECT_EQ(t.KeyByIndex(i), order[i]);
  // Mixes long jumps, single steps in both directions and both ends, so a position reached from
  // any earlier one must agree with a full walk.
  for (int i : {7, 3, 25, 24, 26, 0, 29}) {
    EXPECT_EQ(t.KeyByIndex(i), order[i]);
    EXPECT_EQ(t.ItemByIndex(i), t.Get(order[i]));
  }

  // The cursor must not outlive the layout it was taken on: removal, growth by a failing Add,
  // trimming.
  EXPECT_EQ(t.KeyByIndex(10), order[10]);
  t.Remove(order[5]);
  EXPECT_EQ(t.KeyByIndex(10), KeysInOrder(t)[10]);

  TTable g;
  // The fourth key doubles the table to 8 slots, whose limit is 6, so the next Add grows it even
  // though it then fails.
  for (const char* k : {"a", "b", "c", "d", "e", "f"}) g.Add(k, 0);  // 8 slots, at threshold
  EXPECT_EQ(g.KeyByIndex(3), KeysInOrder(g)[3]);
  EXPECT_THROW(g.Add("a", 1), EListError);  // grows to 16, then fails
  EXPECT_EQ(g.GetCapacity(), 16);
  EXPECT_EQ(g.KeyByIndex(4), KeysInOrder(g)[4]);
  g.SetCapacity(64);
  EXPECT_EQ(g.KeyByIndex(5), KeysInOrder(g)[5]);
  g.TrimExcess();
  EXPECT_EQ(g.KeyByIndex(4), KeysInOrder(g)[4]);
}

// Growth moves the slots; arguments taken from the table must survive it.
TEST(OvHashTable, ArgumentsMayReferIntoTheTable) {
  TOvHashTable<std::string, std::string> t;
  t.Add("a", "va");
  t.Add("b", "vb");
  t.Add("c", "vc");  // at the threshold of 4 slots: the next insertion grows
  // A copy is needed because the key returned by the table may refer to a slot that the next line
  // moves.
  const std::string first = t.KeyByIndex(0);
  // The key already exists, but the count of 3 is at the limit, so the table grows to 8 slots
  // while both arguments may still refer to the old ones.
  t.SetItem(t.KeyByIndex(0), t.Get("b"));
  EXPECT_EQ(t.GetCapacity(), 8);
  EXPECT_EQ(t.Get(first), "vb");
  t.SetItem("b", t.Get("b"));
  EXPECT_EQ(t.Get("b"), "vb");
  // Copied beforehand, since the extraction empties the slot the key argument may refer to.
  const std::string extracted = t.KeyByIndex(0);
  const auto pair = t.ExtractPair(t.KeyByIndex(0));
  EXPECT_EQ(pair.Key, extracted);
  EXPECT_FALSE(t.ContainsKey(extracted));
  EXPECT_EQ(t.GetCount(), 2);
}

TEST(OvHashTable, AssignCopiesTheEntries) {
  TTable source;
  for (int i = 0; i < 9; ++i) source.Add("s" + std::to_string(i), i);
  TTable target;
  target.Add("old", 1);
  target.Assign(&source);
  // Sorted maps compare the contents alone, without requiring the two tables to share a slot
  // order.
  std::map<std::string, int> a, b;
  for (const auto& item : source) a[item.Key] = item.Value;
  for (const auto& item : target) b[item.Key] = item.Value;
  EXPECT_EQ(a, b);

  TPersistent other;
  EXPECT_THROW(target.Assign(&other), EConversionError);
  // The refused Assign leaves the nine entries in place, so the source's type must be checked
  // before anything is cleared.
  EXPECT_EQ(target.GetCount(), 9);
}

TEST(OvHashTable, SendsNothingWhileDestroyed) {
  int calls = 0;
  {
    TTable t;
    t.Add("a", 1);
    // The handlers are installed after the Add, so any call counted here would have to come from
    // the destructor.
    t.SetOnChange([&](TObject*) { ++calls; });
    t.SetOnKeyNotify([&](TObject*, const std::string&, TCollectionNotification) { ++calls; });
    t.SetOnValueNotify([&](TObject*, const int&, TCollectionNotification) { ++calls; });
  }
  EXPECT_EQ(calls, 0);

  // Declared outside the block because the dictionary's destructor still calls the handler that
  // writes to it.
  std::vector<int> removed;  // a plain dictionary reports what it drops
  {
    TDict d;
    d.Add("a", 1);
    d.SetOnValueNotify([&](TObject*, const int& v, TCollectionNotification a) {
      if (a == cnRemoved) removed.push_back(v);
    });
  }
  EXPECT_EQ(removed, std::vector<int>{1});
}

}  // namespace
}  // namespace ov
