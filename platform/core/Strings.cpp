/*
 * Builds text parsing, searching and name=value access on a handful of virtual storage calls,
 * which the concrete list implements over one vector of string and object pairs. The modifying
 * storage methods end in Changed, which either raises the event or records it for the closing
 * EndUpdate, so bulk operations hold an update guard. A sorted list takes new lines through
 * AddObject, which asks Find for the place, and refuses InsertObject and SetStrings because they
 * could break the order Find depends on. Objects are stored as plain pointers and are not freed
 * here.
 */
#include "platform/core/Strings.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Guards.h"
#include "platform/core/StrUtils.h"
#include "platform/core/Streams.h"

namespace ov {

namespace {

// The lower bound excludes NUL, and bytes of 0x80 and above fail one of the two tests whether char
// is signed or not, so UTF-8 letters never count as blanks.
bool IsBlank(char c) { return c >= 1 && c <= ' '; }

void AppendQuoted(std::string& out, std::string_view s, char quote) {
  out += quote;
  for (char c : s) {
    // Doubling an inner quote lets the parsers tell it from the closing one: a"b becomes "a""b".
    if (c == quote) out += quote;
    out += c;
  }
  out += quote;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStrings

void TStrings::ListIndexError(int index) { throw EListError(Format("List index out of bounds (%d)", index)); }

bool TStrings::SameString(std::string_view a, std::string_view b) const {
  return FCaseSensitive ? a == b : SameText(a, b);
}

void TStrings::Changed() {
  if (FUpdateCount > 0) {
    // Only the fact of a change is kept, not how many there were.
    FChangedWhileUpdating = true;
    return;
  }
  if (FOnChange) FOnChange(FChangeSender);
}

void TStrings::BeginUpdate() { ++FUpdateCount; }

void TStrings::EndUpdate() {
  // An unmatched call is ignored, so the counter cannot go negative and swallow later
  // notifications.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FChangedWhileUpdating) {
    // Cleared before Changed runs, so a handler that opens its own batch starts with no pending
    // change.
    FChangedWhileUpdating = false;
    Changed();
  }
}

int TStrings::AddObject(const std::string& s, TObject* obj) {
  int index = GetCount();
  InsertObject(index, s, obj);
  return index;
}

void TStrings::AddStrings(const TStrings& source) {
  TUpdateGuard guard(*this);
  const int n = source.GetCount();  // fixed first: source may be this list
  // AddObject is virtual, so a sorted destination places each line and applies its duplicate rule
  // instead of appending.
  for (int i = 0; i < n; ++i) AddObject(source.GetStrings(i), source.GetObjects(i));
}

int TStrings::IndexOf(std::string_view s) const {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (SameString(GetStrings(i), s)) return i;
  return -1;
}

int TStrings::IndexOfObject(const TObject* obj) const {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (GetObjects(i) == obj) return i;
  return -1;
}

void TStrings::Assign(const TStrings& source) {
  // Without this exit, Clear would empty the source before it is copied.
  if (&source == this) return;
  TUpdateGuard guard(*this);
  Clear();
  FDelimiter = source.FDelimiter;
  FQuoteChar = source.FQuoteChar;
  AddStrings(source);
}

bool TStrings::Equals(const TStrings& other) const {
  if (GetCount() != other.GetCount()) return false;
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (GetStrings(i) != other.GetStrings(i)) return false;
  return true;
}

void TStrings::Exchange(int index1, int index2) {
  TUpdateGuard guard(*this);
  // The first line is copied by value because the next SetStrings overwrites the storage that
  // GetStrings refers to.
  std::string s1 = GetStrings(index1);
  TObject* o1 = GetObjects(index1);
  SetStrings(index1, GetStrings(index2));
  SetObjects(index1, GetObjects(index2));
  SetStrings(index2, s1);
  SetObjects(index2, o1);
}

void TStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  TUpdateGuard guard(*this);
  std::string s = GetStrings(curIndex);
  TObject* obj = GetObjects(curIndex);
  // Checked before Delete, so an index out of range raises while the line is still in place. The
  // target counts positions after the removal: moving 0 to 2 in a, b, c gives b, c, a.
  if (newIndex < 0 || newIndex >= GetCount()) ListIndexError(newIndex);
  Delete(curIndex);
  InsertObject(newIndex, s, obj);
}

std::string TStrings::GetText() const {
  std::string out;
  for (int i = 0, n = GetCount(); i < n; ++i) {
    out += GetStrings(i);
    out += "\r\n";
  }
  return out;
}

void TStrings::SetText(std::string_view text) {
  TUpdateGuard guard(*this);
  Clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      Add(std::string(text.substr(start)));
      break;
    }
    Add(std::string(text.substr(start, end - start)));
    // CR LF is skipped as one terminator, otherwise it would yield an extra empty line. "a\r\n\nb"
    // gives a, an empty line and b.
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
}

std::string TStrings::GetCommaText() const {
  std::string out;
  for (int i = 0, n = GetCount(); i < n; ++i) {
    if (i > 0) out += ',';
    const std::string& s = GetStrings(i);
    // An empty item is written as "" so that a list holding one empty line differs from an empty
    // list.
    bool quote = s.empty() ||
                 std::any_of(s.begin(), s.end(), [](char c) { return IsBlank(c) || c == '"' || c == ','; });
    if (quote) AppendQuoted(out, s, '"');
    else out += s;
  }
  return out;
}

void TStrings::SetCommaText(std::string_view text) {
  TUpdateGuard guard(*this);
  Clear();
  size_t i = 0;
  const size_t n = text.size();
  auto skipBlanks = [&] {
    while (i < n && IsBlank(text[i])) ++i;
  };
  skipBlanks();
  // Each pass consumes input: an unquoted item of zero length can only arise at a comma, which is
  // then stepped over. So ",a" gives an empty item and a.
  while (i < n) {
    std::string item;
    if (text[i] == '"') {
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      size_t start = i;
      while (i < n && !IsBlank(text[i]) && text[i] != ',') ++i;
      item.assign(text.substr(start, i - start));
    }
    Add(item);
    skipBlanks();
    if (i < n && text[i] == ',') {
      ++i;
      if (i == n) Add(std::string());  // "a," ends with an empty item
      skipBlanks();
    }
  }
}

std::string TStrings::GetDelimitedText() const {
  std::string out;
  for (int i = 0, n = GetCount(); i < n; ++i) {
    if (i > 0) out += FDelimiter;
    const std::string& s = GetStrings(i);
    // Spaces do not force quotes here, because the matching parser keeps them as part of the item.
    bool quote = s.empty() || std::any_of(s.begin(), s.end(), [&](char c) {
                   return c == FDelimiter || c == FQuoteChar || c == '\r' || c == '\n';
                 });
    if (quote) AppendQuoted(out, s, FQuoteChar);
    else out += s;
  }
  return out;
}

void TStrings::SetDelimitedText(std::string_view text) {
  TUpdateGuard guard(*this);
  Clear();
  // Empty text means no items; without this exit the final Add would create one empty line.
  if (text.empty()) return;
  std::string item;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c != FQuoteChar) {
        item += c;
      } else if (i + 1 < text.size() && text[i + 1] == FQuoteChar) {
        item += c;
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == FDelimiter) {
      Add(item);
      item.clear();
    } else if (c == FQuoteChar) {
      // A quote opens a group anywhere in an item, not just at its start, and the quote itself is
      // dropped: x"a,b"y reads as the single item xa,by.
      quoted = true;
    } else {
      item += c;
    }
  }
  // The last item has no delimiter after it, so it is added here; "a," therefore ends with an
  // empty item.
  Add(item);
}

int TStrings::IndexOfName(std::string_view name) const {
  for (int i = 0, n = GetCount(); i < n; ++i) {
    std::string_view s = GetStrings(i);
    size_t eq = s.find('=');
    // Lines without '=' are passed over, and the first '=' ends the name, so a value may itself
    // contain '='.
    if (eq != std::string_view::npos && SameString(s.substr(0, eq), name)) return i;
  }
  return -1;
}

std::string TStrings::GetNames(int index) const {
  const std::string& s = GetStrings(index);
  size_t eq = s.find('=');
  return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStrings::GetValue(std::string_view name) const {
  int i = IndexOfName(name);
  if (i < 0) return {};
  const std::string& s = GetStrings(i);
  // IndexOfName matched this line, so '=' is present. For a=b=c the result is b=c.
  return s.substr(s.find('=') + 1);
}

void TStrings::SetValue(std::string_view name, const std::string& value) {
  int i = IndexOfName(name);
  // An empty value removes the line rather than storing "name=".
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = std::string(name) + "=" + value;
  if (i >= 0) SetStrings(i, line);
  else Add(line);
}

void TStrings::LoadFromStream(TStream& stream) {
  std::string text = stream.ReadAll();
  std::string_view view = text;
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  SetText(view);
}

void TStrings::SaveToStream(TStream& stream) const {
  std::string text = GetText();
  stream.WriteBuffer(text.data(), int64_t(text.size()));
}

void TStrings::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TStrings::SaveToFile(const std::string& fileName) const {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

// ---------------------------------------------------------------------------------------------
// TStringList

TStringList::TStringList(const TStringList& other)
    : TStrings(), FItems(other.FItems), FSorted(other.FSorted), FDuplicates(other.FDuplicates) {
  // The change handler, sender and update count are not copied, so the new list starts silent and
  // outside any batch.
  SetDelimiter(other.GetDelimiter());
  SetQuoteChar(other.GetQuoteChar());
  // The base version is called because the copied items are already in the source's order and need
  // no sort.
  TStrings::SetCaseSensitive(other.GetCaseSensitive());
}

TStringList& TStringList::operator=(const TStringList& other) {
  if (this != &other) {
    TUpdateGuard guard(*this);
    // Sorting is off during the copy, so AddObject appends lines in the source's order and drops
    // no duplicates. The flag can then be restored without sorting again.
    FSorted = false;
    TStrings::SetCaseSensitive(other.GetCaseSensitive());
    Assign(other);
    FSorted = other.FSorted;
    FDuplicates = other.FDuplicates;
  }
  return *this;
}

TStringList::TStringList(std::initializer_list<std::string> lines) {
  FItems.reserve(lines.size());
  for (const std::string& s : lines) FItems.push_back({s, nullptr});
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= GetCount()) ListIndexError(index);
}

const std::string& TStringList::GetStrings(int index) const {
  CheckIndex(index);
  return FItems[size_t(index)].FString;
}

void TStringList::SetStrings(int index, const std::string& s) {
  CheckIndex(index);
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  FItems[size_t(index)].FString = s;
  Changed();
}

TObject* TStringList::GetObjects(int index) const {
  CheckIndex(index);
  return FItems[size_t(index)].FObject;
}

void TStringList::SetObjects(int index, TObject* obj) {
  CheckIndex(index);
  FItems[size_t(index)].FObject = obj;
  Changed();
}

void TStringList::InsertObject(int index, const std::string& s, TObject* obj) {
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  if (index < 0 || index > GetCount()) ListIndexError(index);
  FItems.insert(FItems.begin() + index, TItem{s, obj});
  Changed();
}

int TStringList::AddObject(const std::string& s, TObject* obj) {
  if (!FSorted) {
    // The item is built as a temporary first, so s may refer to a line of this same list.
    FItems.push_back({s, obj});
    Changed();
    return GetCount() - 1;
  }
  int index;
  if (Find(s, index)) {
    // The existing line keeps its own object; obj is not stored.
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) throw EListError("Duplicates not allowed");
  }
  // Find gives the first equal line, so an accepted duplicate goes in front of its equals.
  FItems.insert(FItems.begin() + index, TItem{s, obj});
  Changed();
  return index;
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list raises no notification.
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

int TStringList::IndexOf(std::string_view s) const {
  if (!FSorted) return TStrings::IndexOf(s);
  int index;
  return Find(s, index) ? index : -1;
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  if (GetCaseSensitive()) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  return CompareText(a, b);
}

// The lines must already be ordered by CompareStrings. In a, b, b, d a search for b gives index 1,
// and one for c gives false with index 3, where c would be inserted.
bool TStringList::Find(std::string_view s, int& index) const {
  // Lower bound, so that with duplicates the first equal line is found.
  int lo = 0, hi = GetCount();
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (CompareStrings(FItems[size_t(mid)].FString, s) < 0) lo = mid + 1;
    else hi = mid;
  }
  index = lo;
  return lo < GetCount() && CompareStrings(FItems[size_t(lo)].FString, s) == 0;
}

void TStringList::Sort() {
  // A stable sort keeps equal lines, such as those differing only in case, in their previous
  // relative order.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [&](const TItem& a, const TItem& b) { return CompareStrings(a.FString, b.FString) < 0; });
  Changed();
}

void TStringList::SetSorted(bool value) {
  if (value == FSorted) return;
  // Sorted before the flag is set; switching the flag off leaves the lines as they are.
  if (value) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == GetCaseSensitive()) return;
  // Set first, because Sort compares with the new setting and the old order may not hold under it.
  TStrings::SetCaseSensitive(value);
  if (FSorted) Sort();
}

}  // namespace ov
