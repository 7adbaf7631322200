/*
 * Exercises hash tables keyed by strings, one kind holding strings and one holding object
 * pointers, chiefly through their exchange with string lists, a text property and streams. Two
 * helpers flatten a list and a table into vectors so the two can be compared. Keys come back in
 * slot order, so expectations are taken from the table's own walk or looked up by key, not written
 * out as a fixed sequence. Change handlers count notifications, which shows that a bulk operation
 * is bracketed as one update even when it fails halfway.
 */
#include "collections/StringHashTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Streaming.h"
#include "platform/core/Streams.h"

namespace ov {
namespace {

using TNames = TOvStringHashTable<std::string>;

class TTag : public TPersistent {
  OV_CLASS(TTag, TPersistent)

 public:
  explicit TTag(std::string AName = "") : FName(std::move(AName)) {}
  std::string FName;
};

using TTags = TOvStringObjectHashTable<TTag>;

// Any persistent object with a streamed string property "Text" can take a table's keys.
class TTextHolder : public TPersistent {
  OV_CLASS(TTextHolder, TPersistent)

 public:
  const std::string& GetText() const { return FText; }
  void SetText(const std::string& Value) { FText = Value; }
  // Publishing "Text" is what makes this class a valid target: the table has only a persistent
  // pointer and must reach the setter through the property's name.
  static void PublishProperties(TPropertyBuilder<TTextHolder>& B) {
    B.String("Text", &TTextHolder::GetText, &TTextHolder::SetText);
  }

 private:
  std::string FText;
};

std::vector<std::string> Lines(const TStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.GetCount(); ++i) lines.push_back(list.GetStrings(i));
  return lines;
}

std::vector<std::string> KeysInOrder(const TNames& table) {
  std::vector<std::string> keys;
  for (const auto& item : table) keys.push_back(item.Key);
  return keys;
}

TEST(OvStringHashTable, GetUniqueNameAddsTheSuffixThenNumbersIt) {
  struct Case {
    std::vector<std::string> taken;
    std::string name;
    std::string expected;
  };
  // Once the plain suffix is taken, the name is cut where the suffix is found and " Copy (n)" is
  // appended. The space before the cut stays, so blanks pile up: "a Copy" is cut to "a " and gives
  // "a  Copy (1)", which is cut to "a  " and gives "a   Copy (2)". "Copy1" has the suffix at its
  // start, so nothing is left in front of " Copy (1)".
  const std::vector<Case> cases = {
      {{}, "x", "x"},
      {{"x"}, "x", "x Copy"},
      {{"a", "a Copy"}, "a", "a  Copy (1)"},
      {{"a", "a Copy", "a  Copy (1)"}, "a", "a   Copy (2)"},
      {{"Copy1"}, "Copy1", " Copy (1)"},
  };
  for (const Case& c : cases) {
    TNames table;
    for (const auto& key : c.taken) table.Add(key, "");
    EXPECT_EQ(table.GetUniqueName(c.name, "Copy"), c.expected) << c.name;
  }
  TNames table;
  table.Add("x", "");
  EXPECT_EQ(table.GetUniqueName("x", ""), "x ");  // an empty suffix is never "found"
}

TEST(OvStringHashTable, ExchangesKeysWithStringLists) {
  TStringList source{"fill", "stroke", "opacity"};
  TNames table;
  table.Add("old", "value");
  int changes = 0;
  // Attached after "old" was added, so the counter sees just the assignment: removing one key and
  // adding three must be reported once.
  table.SetOnChange([&](TObject*) { ++changes; });
  table.Assign(source);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(table.GetCount(), 3);
  EXPECT_FALSE(table.ContainsKey("old"));
  EXPECT_EQ(table.Get("stroke"), "");

  TStringList target{"stale"};
  int listChanges = 0;
  target.SetOnChange([&](TObject*) { ++listChanges; });
  table.AssignTo(target);
  EXPECT_EQ(listChanges, 1);
  EXPECT_EQ(Lines(target), KeysInOrder(table));

  TTextHolder holder;
  table.AssignTo(&holder);
  // Joining the keys through a list gives the same line breaks as the table's own text, so the
  // test does not depend on which break is used.
  TStringList expected;
  for (const auto& key : KeysInOrder(table)) expected.Add(key);
  EXPECT_EQ(holder.GetText(), expected.GetText());

  // TTag publishes no "Text" property, so there is nowhere to put the keys.
  TTag plain;
  EXPECT_THROW(table.AssignTo(&plain), EConversionError);
}

TEST(OvStringHashTable, AssignFromAListWithARepeatedLineRaisesAndEndsTheUpdate) {
  TStringList source{"a", "b", "a"};
  TNames table;
  int changes = 0;
  table.SetOnChange([&](TObject*) { ++changes; });
  try {
    table.Assign(source);
    // A non-fatal failure, so the checks on the table's state below still run when nothing is
    // thrown.
    ADD_FAILURE() << "expected a duplicate error";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "Duplicates not allowed");
  }
  // The third line fails after "a" and "b" went in. The update counter must still return to zero,
  // or later changes would stay silent; the two keys remain and one notification covers them.
  EXPECT_EQ(table.GetUpdating(), 0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(table.GetCount(), 2);
  table.Add("c", "");  // notifications flow again
  EXPECT_EQ(changes, 2);
}

TEST(OvStringHashTable, IteratorsWalkTheSlotsOnce) {
  TNames table;
  for (const char* k : {"one", "two", "three", "four", "five"}) table.Add(k, "");
  auto it = table.Indices();
  EXPECT_EQ(it->GetCount(), 5);
  EXPECT_EQ(it->get_Count(), 5);
  EXPECT_EQ(it->CurrentElement(), "");  // before the first element
  std::vector<std::string> seen;
  // NextElement moves on, while CurrentElement repeats the element just returned without moving.
  while (it->HasMoreElements()) {
    seen.push_back(it->NextElement());
    EXPECT_EQ(it->CurrentElement(), seen.back());
  }
  EXPECT_EQ(seen, KeysInOrder(table));
  EXPECT_EQ(it->NextElement(), "");  // past the end: nothing, and no read outside the slots
  it->Reset();
  EXPECT_TRUE(it->HasMoreElements());
  EXPECT_EQ(it->NextElement(), seen.front());
}

TEST(OvStringObjectHashTable, ExchangesKeysAndObjectsWithStringLists) {
  // Declared before the table, so the objects outlive the pointers it holds.
  TTag a("a"), b("b"), c("c");
  TStringList source;
  source.AddObject("#a", &a);
  source.AddObject("#b", &b);
  source.AddObject("#c", &c);
  TTags tags;
  tags.Assign(source);
  EXPECT_EQ(tags.Get("#b"), &b);
  EXPECT_TRUE(tags.ContainsItem(&c));

  TStringList target;
  tags.AssignTo(target);
  ASSERT_EQ(target.GetCount(), 3);
  // Pairs are checked by key, because the table may hand them over in another order than the
  // source list had.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(target.GetObjects(i), tags.Get(target.GetStrings(i)));

  std::vector<TObject*> objects;
  for (auto it = tags.Elements(); it->HasMoreElements();) objects.push_back(it->NextElement());
  ASSERT_EQ(objects.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(objects[i], tags.ItemByIndex(i));

  // Persistent but not a TTag: the element type is checked at run time for each object taken from
  // a list, and the failure must still close the update.
  TTextHolder wrongKind;
  TStringList bad;
  bad.AddObject("x", &wrongKind);
  EXPECT_THROW(tags.Assign(bad), EInvalidCast);
  EXPECT_EQ(tags.GetUpdating(), 0);
}

TEST(OvHashTable, OldStreamPropertiesAreReadAndDropped) {
  TMemoryStream stream;
  {
    // The inner scope ends the writer before the stream is rewound and read.
    TWriter writer(stream);
    writer.WriteSignature();
    writer.WritePropName("LoadFactor");
    writer.WriteFloat(0.75);
    writer.WritePropName("HashType");
    // Needs more than 32 bits, so the reader has to accept a wide integer even for a value it
    // drops.
    writer.WriteInteger(int64_t{1} << 40);
    writer.WritePropName("Capacity");
    writer.WriteInteger(256);
    writer.WriteListEnd();
  }
  stream.SetPosition(0);
  TNames table;
  table.Add("kept", "1");
  ReadPersistent(stream, &table);
  // Reading neither clears the existing entry nor applies the streamed capacity of 256.
  EXPECT_EQ(table.GetCount(), 1);
  EXPECT_EQ(table.GetCapacity(), 4);

  TMemoryStream written;  // and they are never written
  WritePersistent(written, &table);
  const std::string bytes = [&] {
    written.SetPosition(0);
    return written.ReadAll();
  }();
  EXPECT_EQ(bytes.find("LoadFactor"), std::string::npos);
  EXPECT_EQ(bytes.find("Capacity"), std::string::npos);
}

}  // namespace
}  // namespace ov
