/*
 * Checks the string list as a text container, a delimited-value parser, a change notifier, an
 * object map and a sorted collection. Most tests fill a list through one route, then compare its
 * whole contents with a plain vector, so order and empty entries count as well. Several parsing
 * tests run one list through a table of cases, which works only because setting text replaces the
 * earlier contents. Notification tests keep a running total of events, so each expected count
 * builds on the calls before it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Streams.h"
#include "platform/core/Strings.h"

using namespace ov;

namespace {

// Copies the entries into a vector, so that one comparison covers count, order and content, and a
// failure prints both sides.
std::vector<std::string> Lines(const TStrings& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(list[i]);
  return out;
}

using V = std::vector<std::string>;

}  // namespace

TEST(StringList, TextJoinsWithCrLfAndSplitsAnyLineEnd) {
  TStringList list{"a", "b"};
  EXPECT_EQ(list.GetText(), "a\r\nb\r\n");
  const struct {
    const char* Text;
    V Lines;
  } cases[] = {
      {"x\r\ny\nz\rw\r\n", {"x", "y", "z", "w"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"", {}},
      {"\n\r", {"", ""}},  // LF, then CR: two line ends
  };
  for (const auto& c : cases) {
    list.SetText(c.Text);
    EXPECT_EQ(Lines(list), c.Lines) << c.Text;
  }
  // The kind of line end isn't remembered: text split at LF is written with CR LF, and the last
  // line gets one even though the input had none.
  list.SetText("one\ntwo");
  EXPECT_EQ(list.GetText(), "one\r\ntwo\r\n");
}

TEST(StringList, CommaTextQuotesAndReadsBack) {
  // Each entry calls for a different quoting rule: none, a blank, the separator, an embedded quote
  // that must be doubled, and an empty entry that needs "" to stay visible when read back.
  TStringList list{"en-US", "a b", "c,d", "q\"x", ""};
  EXPECT_EQ(list.GetCommaText(), "en-US,\"a b\",\"c,d\",\"q\"\"x\",\"\"");
  TStringList back;
  back.SetCommaText(list.GetCommaText());
  EXPECT_EQ(Lines(back), Lines(list));

  const struct {
    const char* Text;
    V Lines;
  } cases[] = {
      {" en, fr ,\"a b\" ", {"en", "fr", "a b"}},
      {"a b", {"a", "b"}},  // unquoted blanks separate too
      {"a,", {"a", ""}},
      {"", {}},
  };
  for (const auto& c : cases) {
    back.SetCommaText(c.Text);
    EXPECT_EQ(Lines(back), c.Lines) << c.Text;
  }
}

TEST(StringList, DelimitedTextSplitsOnlyAtTheDelimiter) {
  TStringList list;
  // Unlike comma text, blanks here are data. In the first case the quotes around the font name go,
  // but the blank before them stays, giving " Times New Roman". A delimiter inside quotes doesn't
  // split, and a missing closing quote lets the entry run to the end.
  const struct {
    char Delimiter;
    const char* Text;
    V Lines;
  } cases[] = {
      {',', "Arial, \"Times New Roman\", serif", {"Arial", " Times New Roman", " serif"}},
      {',', "\"a, b\",c", {"a, b", "c"}},
      {',', "\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {',', "a b,,c", {"a b", "", "c"}},
      {';', "x,y;z", {"x,y", "z"}},
      {',', "\"unterminated, still one", {"unterminated, still one"}},
  };
  for (const auto& c : cases) {
    // The delimiter has to be in place before the text is set, since splitting happens in that
    // call.
    list.SetDelimiter(c.Delimiter);
    list.SetDelimitedText(c.Text);
    EXPECT_EQ(Lines(list), c.Lines) << c.Text;
  }
  TStringList out{"a b", "c;d", "", "e\"f"};
  out.SetDelimiter(';');
  // With ';' as the delimiter, "a b" needs no quotes, though comma text would quote it.
  EXPECT_EQ(out.GetDelimitedText(), "a b;\"c;d\";\"\";\"e\"\"f\"");
  TStringList back;
  back.SetDelimiter(';');
  back.SetDelimitedText(out.GetDelimitedText());
  EXPECT_EQ(Lines(back), Lines(out));
}

TEST(StringList, ChangeNotificationsAndUpdateBatching) {
  TStringList list;
  int changes = 0;
  TObject* seen = nullptr;
  char owner = 0;
  // The pointer serves only as an identity to compare with; no TObject exists at that address, so
  // the handler must not dereference it.
  TObject* sender = reinterpret_cast<TObject*>(&owner);
  list.SetChangeSender(sender);
  list.SetOnChange([&](TObject* s) {
    ++changes;
    seen = s;
  });
  list.Add("a");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(seen, sender);

  list.BeginUpdate();
  list.Add("b");
  list.BeginUpdate();
  list.Add("c");
  // Two adds and a delete are now pending at nesting depth two. The inner EndUpdate reports
  // nothing, and the outer one reports them as a single event.
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changes, 1);  // still inside the outer update
  list.EndUpdate();
  EXPECT_EQ(changes, 2);

  list.BeginUpdate();
  list.EndUpdate();
  EXPECT_EQ(changes, 2);  // nothing changed, nothing reported

  // Replacing the contents counts as one change however many lines go or come; Assign below
  // behaves the same way.
  list.SetText("x\ny\nz");
  EXPECT_EQ(changes, 3);
  TStringList other{"p", "q"};
  list.Assign(other);
  EXPECT_EQ(changes, 4);
  list.Clear();
  list.Clear();  // already empty
  EXPECT_EQ(changes, 5);

  // Detaching the handler empties the list silently.
  list.Add("k");
  // The add above raised the sixth event. The total is still 6 at the end, so neither clearing
  // without a handler nor putting the handler back raises one.
  TNotifyEvent saved = list.GetOnChange();
  list.SetOnChange(nullptr);
  list.Clear();
  list.SetOnChange(saved);
  EXPECT_EQ(changes, 6);
}

TEST(StringList, ObjectsIndexOfAndAssign) {
  char a = 0, b = 0;
  auto* objA = reinterpret_cast<TObject*>(&a);
  auto* objB = reinterpret_cast<TObject*>(&b);
  TStringList list;
  list.AddObject("Arial", objA);
  list.AddObject("Verdana", objB);
  list.Insert(1, "Courier");
  // Objects move with their strings: inserting at 1 pushes "Verdana" and its object to index 2,
  // and the new entry starts with a null object.
  EXPECT_EQ(list.GetObjects(0), objA);
  EXPECT_EQ(list.GetObjects(1), nullptr);
  EXPECT_EQ(list.IndexOfObject(objB), 2);
  EXPECT_EQ(list.IndexOf("ARIAL"), 0);  // case-insensitive by default
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("ARIAL"), -1);
  EXPECT_EQ(list.IndexOf("Arial"), 0);

  TStringList copy;
  copy.Assign(list);
  EXPECT_EQ(Lines(copy), (V{"Arial", "Courier", "Verdana"}));
  EXPECT_EQ(copy.GetObjects(2), objB);
  EXPECT_TRUE(copy.Equals(list));
  // Move takes the entry out and puts it back at the target index, shifting those between.
  // Exchange below swaps two entries and leaves the middle one alone.
  copy.Move(0, 2);
  EXPECT_EQ(Lines(copy), (V{"Courier", "Verdana", "Arial"}));
  copy.Exchange(0, 2);
  EXPECT_EQ(Lines(copy), (V{"Arial", "Verdana", "Courier"}));
  EXPECT_EQ(copy.GetObjects(0), objA);

  copy.SetText("width=10\nheight=20");
  EXPECT_EQ(copy.GetValue("HEIGHT"), "20");
  EXPECT_EQ(copy.GetNames(0), "width");
  // Setting a value edits the line in place if the name exists and appends a line if it doesn't;
  // an empty value removes the line.
  copy.SetValue("width", "11");
  copy.SetValue("depth", "3");
  copy.SetValue("height", "");
  EXPECT_EQ(Lines(copy), (V{"width=11", "depth=3"}));
}

TEST(StringList, IndexErrors) {
  TStringList list{"a", "b"};
  const struct {
    const char* What;
    // std::function gives the different lambdas one type, so they fit in a table. They capture the
    // list by reference and all act on the same two entries.
    std::function<void()> Call;
    const char* Message;
  } cases[] = {
      {"get", [&] { (void)list.GetStrings(2); }, "List index out of bounds (2)"},
      {"set", [&] { list.SetStrings(-1, "x"); }, "List index out of bounds (-1)"},
      {"delete", [&] { list.Delete(5); }, "List index out of bounds (5)"},
      {"insert", [&] { list.Insert(3, "x"); }, "List index out of bounds (3)"},
      {"objects", [&] { (void)list.GetObjects(-7); }, "List index out of bounds (-7)"},
  };
  for (const auto& c : cases) {
    try {
      c.Call();
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.What << ": no exception";
    } catch (const EListError& e) {
      EXPECT_STREQ(e.what(), c.Message) << c.What;
    }
  }
  // The count of 3 afterwards also shows that none of the failed calls altered the list.
  list.Insert(2, "c");  // appending at Count is fine
  EXPECT_EQ(list.GetCount(), 3);
}

TEST(StringList, SortedAndDuplicates) {
  TStringList list;
  list.SetSorted(true);
  list.Add("b");
  list.Add("A");
  list.Add("c");
  EXPECT_EQ(Lines(list), (V{"A", "b", "c"}));
  // Sorting and duplicate detection ignore case, so "B" matches "b" at index 1.
  EXPECT_EQ(list.Add("B"), 1);  // dupIgnore: the existing index, nothing added
  EXPECT_EQ(list.GetCount(), 3);
  list.SetDuplicates(dupError);
  try {
    list.Add("C");
    FAIL() << "no exception";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "Duplicates not allowed");
  }
  list.SetDuplicates(dupAccept);
  list.Add("C");
  EXPECT_EQ(list.GetCount(), 4);
  // A sorted list chooses positions itself, so an explicit insert is refused even while duplicates
  // are accepted.
  EXPECT_THROW(list.Insert(0, "z"), EListError);
  EXPECT_EQ(list.IndexOf("B"), 1);
}

TEST(StringList, StreamsAsTextLines) {
  // The leading three bytes are the UTF-8 byte order mark. Loading drops it from the first line,
  // and saving doesn't write it back.
  TStringStream in("\xEF\xBB\xBFline 1\nline 2\r\n\r\nlast");
  TStringList list;
  list.LoadFromStream(in);
  EXPECT_EQ(Lines(list), (V{"line 1", "line 2", "", "last"}));
  TStringStream out;
  list.SaveToStream(out);
  EXPECT_EQ(out.DataString(), "line 1\r\nline 2\r\n\r\nlast\r\n");
}
