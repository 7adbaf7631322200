#pragma once
// TStrings / TStringList: an ordered list of text lines, each with an optional non-owning
// object, change notification with update batching, and the Text / CommaText /
// DelimitedText views.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Events.h"

namespace ov {

class TStream;

enum TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

class TStrings {
 public:
  virtual ~TStrings() = default;

  // --- storage, implemented by the concrete list -------------------------------------------
  virtual int GetCount() const = 0;
  // Raise EListError "List index out of bounds (%d)" for a bad index.
  virtual const std::string& GetStrings(int index) const = 0;
  virtual void SetStrings(int index, const std::string& s) = 0;
  virtual TObject* GetObjects(int index) const = 0;
  virtual void SetObjects(int index, TObject* obj) = 0;
  // Inserts before index (index == Count appends).
  virtual void InsertObject(int index, const std::string& s, TObject* obj) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  // --- built on the storage ----------------------------------------------------------------
  const std::string& operator[](int index) const { return GetStrings(index); }
  // Returns the index of the new line.
  virtual int Add(const std::string& s) { return AddObject(s, nullptr); }
  virtual int AddObject(const std::string& s, TObject* obj);
  void Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }
  void AddStrings(const TStrings& source);
  // First index of s, -1 when absent; ignores ASCII case unless CaseSensitive is set.
  virtual int IndexOf(std::string_view s) const;
  int IndexOfObject(const TObject* obj) const;
  bool Contains(std::string_view s) const { return IndexOf(s) >= 0; }
  // Copies the lines and their objects (one change notification).
  virtual void Assign(const TStrings& source);
  bool Equals(const TStrings& other) const;
  void Exchange(int index1, int index2);
  void Move(int curIndex, int newIndex);
  bool IsEmpty() const { return GetCount() == 0; }

  bool GetCaseSensitive() const { return FCaseSensitive; }
  virtual void SetCaseSensitive(bool value) { FCaseSensitive = value; }

  // Lines joined with CR LF, each line terminated ("a\r\nb\r\n"; empty list -> "").
  std::string GetText() const;
  // Splits at CR LF, LF or CR; a final terminator does not add an empty line.
  void SetText(std::string_view text);

  // Items separated by ','; items containing a space, a comma, a quote or a control character
  // (or empty items) are quoted with '"' and inner quotes doubled.
  std::string GetCommaText() const;
  // Reads CommaText: a quoted item may contain anything; unquoted items end at ',' or at a
  // space or control character; blanks around items are skipped.
  void SetCommaText(std::string_view text);

  char GetDelimiter() const { return FDelimiter; }
  void SetDelimiter(char value) { FDelimiter = value; }
  char GetQuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char value) { FQuoteChar = value; }
  // Items joined with Delimiter; an item containing the delimiter, the quote character or a
  // control character (or an empty item) is quoted.
  std::string GetDelimitedText() const;
  // Splits only at Delimiter. QuoteChar groups ("a, b" stays one item, a doubled quote inside
  // quotes is a literal quote); text outside quotes is kept as is, including spaces.
  void SetDelimitedText(std::string_view text);

  // name=value lines.
  std::string GetNames(int index) const;
  std::string GetValue(std::string_view name) const;
  void SetValue(std::string_view name, const std::string& value);
  int IndexOfName(std::string_view name) const;

  // Reads the whole stream from its position as Text (a UTF-8 byte order mark is skipped).
  void LoadFromStream(TStream& stream);
  // Writes Text.
  void SaveToStream(TStream& stream) const;
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;

  // Changes between BeginUpdate and the matching EndUpdate raise OnChange once, at the end.
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }

  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }
  // Sender passed to OnChange (the owner of the list, typically); nullptr by default.
  TObject* GetChangeSender() const { return FChangeSender; }
  void SetChangeSender(TObject* sender) { FChangeSender = sender; }

 protected:
  // Called by every modifying operation: raises OnChange now, or at EndUpdate when updating.
  void Changed();
  bool SameString(std::string_view a, std::string_view b) const;
  [[noreturn]] static void ListIndexError(int index);

 private:
  TNotifyEvent FOnChange;
  TObject* FChangeSender = nullptr;
  int FUpdateCount = 0;
  bool FChangedWhileUpdating = false;
  bool FCaseSensitive = false;
  char FDelimiter = ',';
  char FQuoteChar = '"';
};

class TStringList : public TStrings {
 public:
  TStringList() = default;
  TStringList(const TStringList& other);
  TStringList& operator=(const TStringList& other);
  explicit TStringList(std::initializer_list<std::string> lines);

  int GetCount() const override { return static_cast<int>(FItems.size()); }
  const std::string& GetStrings(int index) const override;
  void SetStrings(int index, const std::string& s) override;
  TObject* GetObjects(int index) const override;
  void SetObjects(int index, TObject* obj) override;
  void InsertObject(int index, const std::string& s, TObject* obj) override;
  void Delete(int index) override;
  void Clear() override;
  int AddObject(const std::string& s, TObject* obj) override;
  int IndexOf(std::string_view s) const override;

  // Sorted lists keep their lines in (case-insensitive unless CaseSensitive) order; Add
  // places the line, and Duplicates decides what happens to an equal line
  // (dupError raises EListError "Duplicates not allowed").
  bool GetSorted() const { return FSorted; }
  void SetSorted(bool value);
  TDuplicates GetDuplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  void SetCaseSensitive(bool value) override;
  void Sort();
  // Binary search in a sorted list: true with the index of s, else false with the insertion point.
  bool Find(std::string_view s, int& index) const;

 private:
  struct TItem {
    std::string FString;
    TObject* FObject = nullptr;
  };
  void CheckIndex(int index) const;
  int CompareStrings(std::string_view a, std::string_view b) const;

  std::vector<TItem> FItems;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
};

}  // namespace ov
