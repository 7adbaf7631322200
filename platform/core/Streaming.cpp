/*
 * Writes component trees and single persistent objects to a binary stream and reads them back. A
 * component is stored as class name, name, a list of properties and a list of children; a property
 * is its name followed by a tagged value, and a zero byte closes each list. TWriter and TReader
 * mirror each other, so a change to the format on one side needs the same change on the other.
 * Components that do not exist yet are created through the class registry, so their classes must
 * be registered before reading. References between components are stored by name and set after the
 * tree has been read.
 */
#include "platform/core/Streaming.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#include "platform/core/StrUtils.h"
#include "platform/core/Strings.h"

namespace ov {

namespace {

constexpr char kSignature[4] = {'O', 'V', 'C', 'S'};
// The reader accepts this version only, so raising it shuts out the streams written with the old
// number.
constexpr uint8_t kVersion = 1;
// Deep enough for any real tree, shallow enough that a hostile stream cannot exhaust the stack.
constexpr int kMaxNesting = 200;

// Lock guards Classes. The std::less<> comparison lets GetClass search with a string_view without
// building a string.
struct TRegistry {
  std::mutex Lock;
  std::map<std::string, TClass, std::less<>> Classes;
};

// Built on first use, so classes can be registered while other static objects are still being set
// up.
TRegistry& Registry() {
  static TRegistry R;
  return R;
}

// A name for Component under Owner: Name itself when free, else Name_1, Name_2, ...
std::string UniqueName(const TComponent* Owner, const TComponent* Component, const std::string& Name) {
  auto Free = [&](const std::string& N) {
    // Without an owner every name is free, and Component does not clash with its own name.
    const TComponent* Other = Owner ? Owner->FindComponent(N) : nullptr;
    return Other == nullptr || Other == Component;
  };
  if (Name.empty() || Free(Name)) return Name;
  for (int I = 1;; ++I) {
    std::string Candidate = Name + "_" + std::to_string(I);
    if (Free(Candidate)) return Candidate;
  }
}

// A component held directly by Parent wins over one deeper down. Parent itself is not compared;
// FindComponentByName does that for the root.
TComponent* FindInTree(TComponent* Parent, std::string_view Name) {
  if (TComponent* C = Parent->FindComponent(Name)) return C;
  for (TComponent* C : Parent->ComponentList())
    if (TComponent* Found = FindInTree(C, Name)) return Found;
  return nullptr;
}

}  // namespace

// --- registry --------------------------------------------------------------------------------

void RegisterClass(TClass AClass) { RegisterClassAlias(AClass, AClass->ClassName()); }

void RegisterClasses(std::initializer_list<TClass> Classes) {
  for (TClass C : Classes) RegisterClass(C);
}

// A class may have several names, but a name keeps its first class: repeating the same pair does
// nothing, while another class under a taken name raises.
void RegisterClassAlias(TClass AClass, const std::string& Alias) {
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  auto [It, Inserted] = R.Classes.emplace(Alias, AClass);
  if (!Inserted && It->second != AClass) throw EInvalidOperation("Class " + Alias + " already registered");
}

// Removes by class and not by name, so its aliases go as well.
void UnRegisterClass(TClass AClass) {
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  std::erase_if(R.Classes, [&](const auto& Entry) { return Entry.second == AClass; });
}

TClass GetClass(std::string_view ClassName) {
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  auto It = R.Classes.find(ClassName);
  return It == R.Classes.end() ? nullptr : It->second;
}

// For callers that cannot go on without the class; GetClass answers nullptr instead.
TClass FindClass(std::string_view ClassName) {
  TClass C = GetClass(ClassName);
  if (C == nullptr) throw EClassNotFound("Class " + std::string(ClassName) + " not found");
  return C;
}

// The table is indexed by the tag's value, so its order must follow TValueType and its last entry
// must belong to vaDate.
std::string ValueTypeName(int Value) {
  static const char* const Names[] = {"vaNull", "vaList",  "vaInt8",  "vaInt16", "vaInt32",  "vaInt64",
                                      "vaDouble", "vaString", "vaIdent", "vaFalse", "vaTrue", "vaBinary",
                                      "vaSet",  "vaNil",   "vaCollection", "vaDate"};
  if (Value >= 0 && Value <= vaDate) return Names[Value];
  return "unknown (" + std::to_string(Value) + ")";
}

// --- TFiler ----------------------------------------------------------------------------------------

TFiler::TFiler(TStream& Stream, int BufSize) : FStream(Stream), FBufSize(BufSize > 0 ? BufSize : 4096) {}

// --- TWriter ---------------------------------------------------------------------------------------

TWriter::TWriter(TStream& Stream, int BufSize) : TFiler(Stream, BufSize) {
  // Write never lets the buffer grow past FBufSize, so this one allocation is enough.
  FBuffer.reserve(static_cast<size_t>(FBufSize));
}

TWriter::~TWriter() {
  try {
    FlushBuffer();
  } catch (...) {
    // Destructors must not throw; FlushBuffer reports the failure to callers who ask.
  }
}

void TWriter::FlushBuffer() {
  if (FBuffer.empty()) return;
  int64_t Size = static_cast<int64_t>(FBuffer.size());
  int64_t Done = FStream.Write(FBuffer.data(), Size);
  // Cleared before the count is checked, so that after a short write a later flush, such as the
  // destructor's, does not send the same bytes again.
  FBuffer.clear();
  if (Done != Size) throw EStreamError("Stream write error");
}

// Data that does not fit behind the buffered bytes flushes them first, which keeps the order. With
// a 4096-byte buffer holding 4000 bytes, a write of 200 flushes the 4000 and buffers the 200,
// while a write of 5000 goes straight to the stream after the flush.
void TWriter::Write(const void* Data, size_t Size) {
  FWritten += static_cast<int64_t>(Size);
  if (FBuffer.size() + Size > static_cast<size_t>(FBufSize)) {
    FlushBuffer();
    if (Size >= static_cast<size_t>(FBufSize)) {
      if (FStream.Write(Data, static_cast<int64_t>(Size)) != static_cast<int64_t>(Size))
        throw EStreamError("Stream write error");
      return;
    }
  }
  auto* P = static_cast<const uint8_t*>(Data);
  FBuffer.insert(FBuffer.end(), P, P + Size);
}

// Stores seven bits per byte, lowest first, with the top bit set while more bytes follow: 300
// becomes AC 02, and zero takes one byte. Ten bytes are enough for 64 bits.
void TWriter::WriteVarUInt(uint64_t Value) {
  uint8_t Bytes[10];
  size_t N = 0;
  do {
    uint8_t B = Value & 0x7F;
    Value >>= 7;
    Bytes[N++] = Value ? (B | 0x80) : B;
  } while (Value);
  Write(Bytes, N);
}

// Writes a length and the bytes without a type tag, for places where the reader knows that text
// comes next. WriteString and WriteIdent put a tag in front.
void TWriter::WriteRaw(std::string_view Text) {
  WriteVarUInt(Text.size());
  Write(Text.data(), Text.size());
}

// The writing half of TReader::DefineProperty: only WriteData is used here. Without data not even
// the name is written, because a name must be followed by a value.
void TWriter::DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) {
  (void)ReadData;
  if (!HasData || !WriteData) return;
  WritePropName(FPropPath + Name);
  // Whatever the callback writes (children's properties, say) is named from the top again.
  std::string Saved = std::move(FPropPath);
  // A moved-from string has an unspecified value, so it has to be emptied explicitly.
  FPropPath.clear();
  WriteData(*this);
  FPropPath = std::move(Saved);
}

void TWriter::WriteSignature() {
  Write(kSignature, sizeof kSignature);
  WriteByte(kVersion);
}

void TWriter::WriteRootComponent(TComponent* Root) {
  // The root must be set first, because WriteComponent passes it to GetChildren.
  SetRoot(Root);
  WriteSignature();
  WriteComponent(Root);
}

// The order here is the one ReadChild and ReadComponentBody expect: class, name, properties, end
// mark, children, end mark. csWriting goes back to its earlier value on both ways out, so a
// component already being written keeps the flag.
void TWriter::WriteComponent(TComponent* Component) {
  bool WasWriting = Component->GetComponentState().Contains(csWriting);
  Component->SetState(csWriting, true);
  try {
    WriteRaw(Component->ClassName());
    WriteRaw(Component->GetName());
    WriteProperties(Component);
    WriteListEnd();
    // Each child is written whole, with its own children, before the next one starts.
    Component->GetChildren([this](TComponent* Child) { WriteComponent(Child); }, FRoot);
    WriteListEnd();
  } catch (...) {
    Component->SetState(csWriting, WasWriting);
    throw;
  }
  Component->SetState(csWriting, WasWriting);
}

// Writes no end mark; the caller does that. A nested object needs it this way, since its
// properties go into the same list as those of the object around it.
void TWriter::WriteProperties(const TPersistent* Instance) {
  for (const TPropInfo* P : Instance->ClassType().Properties()) WriteProperty(Instance, *P);
  // DefineProperties serves reading as well and is not const, hence the cast.
  const_cast<TPersistent*>(Instance)->DefineProperties(*this);
}

// A nested object gets no entry of its own. Its name becomes a prefix instead, so Size inside Font
// is stored as "Font.Size", which ReadProperty takes apart again. A property that is not stored
// leaves no trace in the stream.
void TWriter::WriteProperty(const TPersistent* Instance, const TPropInfo& P) {
  if (!P.IsStored(*Instance)) return;
  if (P.Kind == pkPersistent) {
    TPersistent* Nested = P.GetObject(*Instance);
    std::string Saved = FPropPath;
    FPropPath += P.Name + ".";
    try {
      WriteProperties(Nested);
    } catch (...) {
      // The path has to be restored on failure too, or later names would carry the wrong prefix.
      FPropPath = std::move(Saved);
      throw;
    }
    FPropPath = std::move(Saved);
    return;
  }
  WritePropName(FPropPath + P.Name);
  switch (P.Kind) {
    case pkInteger:
    case pkInt64:
      WriteInteger(P.GetOrd(*Instance));
      break;
    case pkColor:
      // The unsigned cast keeps colours with a high alpha positive: 0xFFFF0000 is written as
      // 4294901760 and not as -65536, which the reader would refuse.
      WriteInteger(static_cast<uint32_t>(P.GetOrd(*Instance)));
      break;
    case pkBool:
      WriteBoolean(P.GetOrd(*Instance) != 0);
      break;
    case pkEnum: {
      int64_t V = P.GetOrd(*Instance);
      // Enumerations are stored by name, so a value without a name cannot be written. In return,
      // values can be renumbered without breaking existing streams.
      if (V < 0 || V >= P.EnumType->Count())
        throw EStreamError("Property " + P.Name + " has no " + P.EnumType->TypeName + " value " + std::to_string(V));
      WriteIdent(P.EnumType->Names[static_cast<size_t>(V)]);
      break;
    }
    case pkSet:
      WriteSet(static_cast<uint64_t>(P.GetOrd(*Instance)), *P.EnumType);
      break;
    case pkFloat:
      WriteFloat(P.GetFloat(*Instance));
      break;
    case pkDateTime:
      WriteDate(P.GetFloat(*Instance));
      break;
    case pkString:
      WriteString(P.GetStr(*Instance));
      break;
    case pkStrings:
      WriteStrings(*P.GetStringList(*Instance));
      break;
    case pkCollection: {
      auto* C = dynamic_cast<const TCollection*>(P.GetObject(*Instance));
      if (C == nullptr) throw EStreamError("Property " + P.Name + " is not a collection");
      WriteCollection(C);
      break;
    }
    case pkComponent:
      WriteComponentRef(P.GetComponent(*Instance));
      break;
    // Dealt with above, before the name was written.
    case pkPersistent:
      break;
  }
}

void TWriter::WritePropName(std::string_view Name) {
  // An empty name would be written as a single zero byte, which the reader takes for the end of
  // the list.
  if (Name.empty()) throw EStreamError("A property needs a name");
  WriteRaw(Name);
}

void TWriter::WriteValue(TValueType Value) { WriteByte(Value); }

// Each item is a plain list of properties without a class name, because the reader gets its items
// from the collection's own Add. The path is emptied meanwhile, so that names inside an item start
// at the item.
void TWriter::WriteCollection(const TCollection* Value) {
  WriteCollectionBegin();
  std::string Saved = std::move(FPropPath);
  FPropPath.clear();
  for (int I = 0; I < Value->GetCount(); ++I) {
    WriteListBegin();
    WriteProperties(Value->GetItems(I));
    WriteListEnd();
  }
  FPropPath = std::move(Saved);
  WriteListEnd();
}

void TWriter::WriteStrings(const TStrings& Value) {
  WriteListBegin();
  for (int I = 0; I < Value.GetCount(); ++I) WriteString(Value.GetStrings(I));
  WriteListEnd();
}

// Uses the narrowest of four widths that holds the value: 100 takes one byte after the tag, 200
// takes two. Bytes go lowest first on any machine, and a negative value is cut to its low bytes,
// so -2 is stored as vaInt8 and FE; ReadInt64 restores the sign.
void TWriter::WriteInteger(int64_t Value) {
  uint8_t Bytes[9];
  size_t N;
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    Bytes[0] = vaInt8;
    N = 1;
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    Bytes[0] = vaInt16;
    N = 2;
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    Bytes[0] = vaInt32;
    N = 4;
  } else {
    Bytes[0] = vaInt64;
    N = 8;
  }
  auto U = static_cast<uint64_t>(Value);
  for (size_t I = 0; I < N; ++I) Bytes[1 + I] = static_cast<uint8_t>(U >> (8 * I));
  Write(Bytes, N + 1);
}

void TWriter::WriteFloat(double Value) { WriteDouble(vaDouble, Value); }

void TWriter::WriteDate(double Value) { WriteDouble(vaDate, Value); }

// Stores the exact bits of the number, lowest byte first, so nothing is lost to rounding. Numbers
// and dates differ only in the tag.
void TWriter::WriteDouble(TValueType Tag, double Value) {
  uint8_t Bytes[9] = {Tag};
  auto U = std::bit_cast<uint64_t>(Value);
  for (size_t I = 0; I < 8; ++I) Bytes[1 + I] = static_cast<uint8_t>(U >> (8 * I));
  Write(Bytes, 9);
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

void TWriter::WriteString(std::string_view Value) {
  WriteValue(vaString);
  WriteRaw(Value);
}

void TWriter::WriteIdent(std::string_view Value) {
  WriteValue(vaIdent);
  WriteRaw(Value);
}

// Members are stored as untagged names. A bit without a name raises, since leaving it out would
// change the value unnoticed.
void TWriter::WriteSet(uint64_t Bits, const TEnumInfo& Info) {
  WriteValue(vaSet);
  for (int I = 0; I < 64; ++I) {
    if ((Bits & (uint64_t(1) << I)) == 0) continue;
    if (I >= Info.Count()) throw EStreamError("A " + Info.TypeName + " set holds an unknown member " + std::to_string(I));
    WriteRaw(Info.Names[static_cast<size_t>(I)]);
  }
  // A zero length reads as an empty name, which ends the loop in ReadSet.
  WriteVarUInt(0);
}

void TWriter::WriteBinary(const void* Data, size_t Size) {
  WriteValue(vaBinary);
  WriteVarUInt(Size);
  Write(Data, Size);
}

// References are stored by name, so a component without one is written like no component at all.
void TWriter::WriteComponentRef(const TComponent* Value) {
  if (Value == nullptr || Value->GetName().empty())
    WriteValue(vaNil);
  else
    WriteIdent(Value->GetName());
}

// --- TReader ---------------------------------------------------------------------------------------

struct TReader::TNestGuard {
  explicit TNestGuard(TReader& R) : FReader(R) {
    if (++FReader.FDepth > kMaxNesting) {
      // The destructor does not run when a constructor throws, so the count has to be taken back
      // here.
      --FReader.FDepth;
      throw EReadError("Invalid stream format: nesting too deep");
    }
  }
  ~TNestGuard() { --FReader.FDepth; }
  TNestGuard(const TNestGuard&) = delete;
  TNestGuard& operator=(const TNestGuard&) = delete;
  TReader& FReader;
};

// Finds the end by seeking there and back, so the stream must be seekable. FStreamPos is the
// position of the stream itself, which runs ahead of the reader by the bytes still in the buffer.
TReader::TReader(TStream& Stream, int BufSize) : TFiler(Stream, BufSize), FBuffer(static_cast<size_t>(FBufSize)) {
  FStreamPos = Stream.Seek(0, soCurrent);
  FStreamEnd = Stream.Seek(0, soEnd);
  Stream.Seek(FStreamPos, soBeginning);
  if (FStreamEnd < FStreamPos) FStreamEnd = FStreamPos;
}

// Moves the stream back over bytes that were buffered but not used, so whoever reads it next
// starts right behind this reader's data. With 4096 bytes buffered and 100 used, it goes back
// 3996.
TReader::~TReader() {
  if (FBufEnd > FBufPos) {
    try {
      FStream.Seek(-static_cast<int64_t>(FBufEnd - FBufPos), soCurrent);
    } catch (...) {
      // Nothing sensible to do from a destructor.
    }
  }
}

// Call it only when the buffer is used up, because it overwrites the buffer from the start. It
// either raises or leaves at least one byte to read.
void TReader::FillBuffer() {
  int64_t Want = std::min<int64_t>(FBufSize, FStreamEnd - FStreamPos);
  int64_t Got = Want > 0 ? FStream.Read(FBuffer.data(), Want) : 0;
  if (Got <= 0) throw EReadError("Unexpected end of stream");
  FBufPos = 0;
  FBufEnd = static_cast<size_t>(Got);
  FStreamPos += Got;
}

void TReader::Read(void* Data, size_t Size) {
  // Checking the whole size first means that a request past the end raises before anything is
  // copied.
  if (static_cast<uint64_t>(Size) > static_cast<uint64_t>(GetBytesLeft())) throw EReadError("Unexpected end of stream");
  auto* Out = static_cast<uint8_t*>(Data);
  while (Size > 0) {
    if (FBufPos == FBufEnd) FillBuffer();
    size_t N = std::min(Size, FBufEnd - FBufPos);
    std::memcpy(Out, FBuffer.data() + FBufPos, N);
    FBufPos += N;
    Out += N;
    Size -= N;
  }
}

uint8_t TReader::ReadByte() {
  if (FBufPos == FBufEnd) FillBuffer();
  return FBuffer[FBufPos++];
}

uint8_t TReader::PeekByte() {
  if (FBufPos == FBufEnd) FillBuffer();
  return FBuffer[FBufPos];
}

// Reverses WriteVarUInt: AC 02 gives 44 from the first byte plus 2 shifted left by 7, which makes
// 300.
uint64_t TReader::ReadVarUInt() {
  uint64_t Value = 0;
  for (int Shift = 0; Shift < 64; Shift += 7) {
    uint8_t B = ReadByte();
    // The tenth byte has room for bit 63 alone, so a value above 1 would overflow and is treated
    // as a bad length.
    if (Shift == 63 && B > 1) break;
    Value |= uint64_t(B & 0x7F) << Shift;
    if ((B & 0x80) == 0) return Value;
  }
  throw EReadError("Invalid stream format: bad length");
}

std::string TReader::ReadRaw() {
  uint64_t Size = ReadVarUInt();
  // Tested before the string is made, so a wrong length cannot cause a huge allocation.
  if (Size > static_cast<uint64_t>(GetBytesLeft())) throw EReadError("Unexpected end of stream");
  std::string Text(static_cast<size_t>(Size), '\0');
  Read(Text.data(), Text.size());
  return Text;
}

// FCurrentProp is filled while ReadProperty is at work; the message does without a property name
// when it is empty.
void TReader::InvalidValue(const char* Expected, TValueType Found) const {
  std::string Where = FCurrentProp.empty() ? "Invalid property value" : "Invalid value for property " + FCurrentProp;
  throw EReadError(Where + ": expected " + Expected + ", found " + ValueTypeName(Found));
}

void TReader::UnknownProperty(const std::string& Name) { throw EReadError("Property " + Name + " does not exist"); }

void TReader::ReadSignature() {
  char Sig[sizeof kSignature];
  // Tested first so that a stream too short for a signature raises the format error and not the
  // one for an unexpected end.
  if (GetBytesLeft() < static_cast<int64_t>(sizeof Sig)) throw EReadError("Invalid stream format");
  Read(Sig, sizeof Sig);
  if (std::memcmp(Sig, kSignature, sizeof Sig) != 0) throw EReadError("Invalid stream format");
  uint8_t Version = ReadByte();
  if (Version != kVersion) throw EReadError("Unsupported stream version " + std::to_string(Version));
}

// Looks at the tag without consuming it. Bytes above vaDate are refused before the cast, so
// callers get a known tag.
TValueType TReader::NextValue() {
  uint8_t B = PeekByte();
  if (B > vaDate) throw EReadError("Invalid stream format: unknown value type " + std::to_string(B));
  return static_cast<TValueType>(B);
}

TValueType TReader::ReadValue() {
  TValueType T = NextValue();
  // NextValue has already brought the byte into the buffer, so stepping over it is enough.
  ++FBufPos;
  return T;
}

// Also works where a name may follow: property and class names start with a length that is not
// zero, while vaNull is zero.
bool TReader::EndOfList() { return PeekByte() == vaNull; }

void TReader::CheckValue(TValueType Value) {
  TValueType T = ReadValue();
  if (T != Value)
    throw EReadError("Invalid stream format: expected " + ValueTypeName(Value) + ", found " + ValueTypeName(T));
}

// Accepts all four widths, because the writer chooses the width by the value and not by the
// property's type. C8 00 under vaInt16 gives 200, and FE under vaInt8 gives -2.
int64_t TReader::ReadInt64() {
  TValueType T = ReadValue();
  size_t N;
  switch (T) {
    case vaInt8: N = 1; break;
    case vaInt16: N = 2; break;
    case vaInt32: N = 4; break;
    case vaInt64: N = 8; break;
    default: InvalidValue("an integer", T);
  }
  uint8_t Bytes[8];
  Read(Bytes, N);
  uint64_t U = 0;
  for (size_t I = 0; I < N; ++I) U |= uint64_t(Bytes[I]) << (8 * I);
  // Sign-extend from N bytes.
  if (N < 8 && (U >> (8 * N - 1)) & 1) U |= ~uint64_t(0) << (8 * N);
  return static_cast<int64_t>(U);
}

int32_t TReader::ReadInteger() {
  // Kept for the error message, as ReadInt64 consumes the tag.
  TValueType T = NextValue();
  int64_t V = ReadInt64();
  if (V < INT32_MIN || V > INT32_MAX) InvalidValue("a 32-bit integer", T);
  return static_cast<int32_t>(V);
}

// Integer tags are accepted as well, so a stored 5 can fill a floating-point property. Dates and
// plain numbers share one layout and are interchangeable here.
double TReader::ReadFloat() {
  TValueType T = NextValue();
  if (T == vaDouble || T == vaDate) {
    ++FBufPos;
    uint8_t Bytes[8];
    Read(Bytes, 8);
    uint64_t U = 0;
    for (size_t I = 0; I < 8; ++I) U |= uint64_t(Bytes[I]) << (8 * I);
    return std::bit_cast<double>(U);
  }
  if (T >= vaInt8 && T <= vaInt64) return static_cast<double>(ReadInt64());
  ++FBufPos;
  InvalidValue("a number", T);
}

double TReader::ReadDate() { return ReadFloat(); }

bool TReader::ReadBoolean() {
  TValueType T = ReadValue();
  if (T == vaTrue) return true;
  if (T == vaFalse) return false;
  InvalidValue("a boolean", T);
}

std::string TReader::ReadString() {
  TValueType T = ReadValue();
  if (T != vaString) InvalidValue("a string", T);
  std::string S = ReadRaw();
  if (FStringCheck) FStringCheck(S);
  return S;
}

// Tags that stand for a word by themselves have no text behind them, so the word is supplied here.
std::string TReader::ReadIdent() {
  TValueType T = ReadValue();
  switch (T) {
    case vaIdent: return ReadRaw();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default: InvalidValue("an identifier", T);
  }
}

// Reads names up to the empty one that WriteSet puts at the end, and sets the bit at each name's
// index. An unknown name raises.
uint64_t TReader::ReadSet(const TEnumInfo& Info) {
  TValueType T = ReadValue();
  if (T != vaSet) InvalidValue("a set", T);
  uint64_t Bits = 0;
  for (;;) {
    std::string Name = ReadRaw();
    if (Name.empty()) return Bits;
    int Index = Info.IndexOf(Name);
    if (Index < 0 || Index >= 64) throw EReadError("Invalid property value: '" + Name + "' is not a " + Info.TypeName + " value");
    Bits |= uint64_t(1) << Index;
  }
}

std::string TReader::ReadBinary() {
  TValueType T = ReadValue();
  if (T != vaBinary) InvalidValue("binary data", T);
  return ReadRaw();
}

std::string TReader::ReadPropName() {
  std::string Name = ReadRaw();
  if (Name.empty()) throw EReadError("Invalid stream format: expected a property name");
  return Name;
}

// Steps over one value of any kind by its tag and lengths alone. It has to know the layout of
// every tag the writer uses, or the reader would lose its place in the stream.
void TReader::SkipValue() {
  TValueType T = ReadValue();
  // Goes through the buffer and does not seek, so FStreamPos and the buffer stay in step.
  auto Skip = [this](uint64_t N) {
    if (N > static_cast<uint64_t>(GetBytesLeft())) throw EReadError("Unexpected end of stream");
    while (N > 0) {
      if (FBufPos == FBufEnd) FillBuffer();
      size_t Step = static_cast<size_t>(std::min<uint64_t>(N, FBufEnd - FBufPos));
      FBufPos += Step;
      N -= Step;
    }
  };
  switch (T) {
    case vaNull: case vaFalse: case vaTrue: case vaNil: break;
    case vaInt8: Skip(1); break;
    case vaInt16: Skip(2); break;
    case vaInt32: Skip(4); break;
    case vaInt64: case vaDouble: case vaDate: Skip(8); break;
    case vaString: case vaIdent: case vaBinary: Skip(ReadVarUInt()); break;
    case vaSet:
      for (uint64_t N; (N = ReadVarUInt()) != 0;) Skip(N);
      break;
    case vaList: {
      // Lists inside lists recurse, so the depth is counted here as it is for real reads.
      TNestGuard G(*this);
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    }
    case vaCollection: {
      TNestGuard G(*this);
      // Follows the layout of WriteCollection: every item is a list of name and value pairs.
      while (!EndOfList()) {
        ReadListBegin();
        while (!EndOfList()) {
          ReadPropName();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
    }
  }
}

// ReadProperty leaves the wanted name in FPropName and calls the object's DefineProperties, which
// ends up here for the properties it offers. Only a matching name runs its callback. FPropHandled
// reports the match and keeps a second one from reading a value that is already consumed.
void TReader::DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) {
  (void)WriteData;
  (void)HasData;
  if (FPropHandled || !ReadData || !SameText(Name, FPropName)) return;
  // The callback may read nested properties, which reuse these fields.
  std::string Saved = FPropName;
  std::string SavedCurrent = FCurrentProp;
  ReadData(*this);
  FPropName = std::move(Saved);
  FCurrentProp = std::move(SavedCurrent);
  // Set after the callback, because properties read inside it reset the flag.
  FPropHandled = true;
}

// Reads one name and its value. The parts before the last dot lead through nested objects, so
// "Font.Size" makes Target the Font object and leaves "Size" in Rest. That last part is looked up
// among the streamed published properties first and then offered to the target's DefineProperties.
void TReader::ReadProperty(TPersistent* Instance) {
  std::string Name = ReadPropName();
  FCurrentProp = Name;
  TPersistent* Target = Instance;
  std::string_view Rest = Name;
  for (size_t Dot; (Dot = Rest.find('.')) != std::string_view::npos; Rest.remove_prefix(Dot + 1)) {
    const TPropInfo* P = Target->ClassType().FindProperty(Rest.substr(0, Dot));
    TPersistent* Nested = (P && P->Kind == pkPersistent && P->GetObject) ? P->GetObject(*Target) : nullptr;
    if (Nested == nullptr) {
      // The value must still be consumed, or its tag would be read as the start of the next name.
      if (FSkipUnknown) return SkipValue();
      UnknownProperty(Name);
    }
    Target = Nested;
  }
  const TPropInfo* P = Target->ClassType().FindProperty(Rest);
  if (P && P->Kind != pkPersistent && P->IsStreamed()) {
    ReadPropValue(Target, *P);
  } else {
    FPropName = std::string(Rest);
    FPropHandled = false;
    Target->DefineProperties(*this);
    // Copied to a local so that the shared fields can be reset before an unknown property raises.
    bool Handled = FPropHandled;
    FPropName.clear();
    FPropHandled = false;
    if (!Handled) {
      if (!FSkipUnknown) UnknownProperty(Name);
      SkipValue();
    }
  }
  FCurrentProp.clear();
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo& P) {
  switch (P.Kind) {
    case pkInteger:
      P.SetOrd(*Instance, ReadInteger());
      break;
    case pkInt64:
      P.SetOrd(*Instance, ReadInt64());
      break;
    case pkColor: {
      TValueType T = NextValue();
      int64_t V = ReadInt64();
      // A colour is an unsigned 32-bit number, which is how WriteProperty stores it.
      if (V < 0 || V > 0xFFFFFFFFll) InvalidValue("a colour", T);
      P.SetOrd(*Instance, V);
      break;
    }
    case pkBool:
      P.SetOrd(*Instance, ReadBoolean() ? 1 : 0);
      break;
    case pkEnum: {
      // ReadIdent would also accept tags such as vaTrue or vaNil; an enumeration value must be a
      // real identifier.
      TValueType T = ReadValue();
      if (T != vaIdent) InvalidValue("an identifier", T);
      std::string Name = ReadRaw();
      int Index = P.EnumType->IndexOf(Name);
      if (Index < 0)
        throw EReadError("Invalid value for property " + FCurrentProp + ": '" + Name + "' is not a " +
                         P.EnumType->TypeName + " value");
      P.SetOrd(*Instance, Index);
      break;
    }
    case pkSet:
      P.SetOrd(*Instance, static_cast<int64_t>(ReadSet(*P.EnumType)));
      break;
    case pkFloat:
    case pkDateTime:
      P.SetFloat(*Instance, ReadFloat());
      break;
    case pkString:
      P.SetStr(*Instance, ReadString());
      break;
    case pkStrings: {
      TStrings* List = P.GetStringList(*Instance);
      // With no list to fill, the value is still consumed so that reading can go on behind it.
      if (List == nullptr) return SkipValue();
      ReadStrings(*List);
      break;
    }
    case pkCollection: {
      auto* C = dynamic_cast<TCollection*>(P.GetObject(*Instance));
      if (C == nullptr) return SkipValue();
      ReadCollection(C);
      break;
    }
    case pkComponent: {
      TValueType T = ReadValue();
      if (T == vaNil) {
        P.SetComponent(*Instance, nullptr);
      } else if (T == vaIdent) {
        // The named component may come later in the stream, so the reference is only noted here
        // and set by FixupReferences. Instance has to stay alive until then.
        FFixups.push_back({Instance, &P, ReadRaw()});
      } else {
        InvalidValue("a component name", T);
      }
      break;
    }
    // ReadProperty does not pass nested objects to this method.
    case pkPersistent:
      break;
  }
}

void TReader::ReadStrings(TStrings& Value) {
  TNestGuard G(*this);
  ReadListBegin();
  // Read everything first: a broken stream leaves the list untouched.
  std::vector<std::string> Lines;
  while (!EndOfList()) Lines.push_back(ReadString());
  ReadListEnd();
  TUpdateGuard update(Value);
  Value.Clear();
  for (const std::string& Line : Lines) Value.Add(Line);
}

void TReader::ReadCollection(TCollection* Value) {
  TNestGuard G(*this);
  CheckValue(vaCollection);
  TUpdateGuard update(Value);
  try {
    // The old items go first, so the collection ends up with the stream's items and no others.
    Value->Clear();
    while (!EndOfList()) {
      ReadListBegin();
      TCollectionItem* Item = Value->Add();
      TUpdateGuard Bracket(dynamic_cast<TUpdateBracket*>(Item));
      while (!EndOfList()) ReadProperty(Item);
      ReadListEnd();
    }
    ReadListEnd();
  } catch (...) {
    // No half-read item stays in the collection.
    Value->Clear();
    throw;
  }
}

// Also consumes the end mark that WriteProperties leaves to its caller.
void TReader::ReadProperties(TPersistent* Instance) {
  TNestGuard G(*this);
  TUpdateGuard Bracket(dynamic_cast<TUpdateBracket*>(Instance));
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
}

// Reads what follows the class and the name. csReading is set for the component's own properties
// only and is off again before its children are read, while csLoading, set by the callers, lasts
// until the whole tree is done.
void TReader::ReadComponentBody(TComponent* Component) {
  TNestGuard G(*this);
  Component->SetState(csReading, true);
  try {
    ReadProperties(Component);
  } catch (...) {
    Component->SetState(csReading, false);
    throw;
  }
  Component->SetState(csReading, false);
  TComponent* ChildOwner = Component->GetChildOwner();
  // Where a component names no owner for its children, the root owns them, whatever their depth in
  // the tree.
  if (ChildOwner == nullptr) ChildOwner = FRoot ? FRoot : Component;
  while (!EndOfList()) ReadChild(Component, ChildOwner);
  ReadListEnd();
}

// Reads one child, either into a component that already exists or into a new one. A new child
// belongs to a unique_ptr until its body has been read, and only then gets its owner and its
// parent.
void TReader::ReadChild(TComponent* Parent, TComponent* ChildOwner) {
  std::string ClassName = ReadRaw();
  if (ClassName.empty()) throw EReadError("Invalid stream format: expected a class name");
  std::string Name = ReadRaw();
  if (!Name.empty() && !IsValidIdent(Name)) throw EReadError("Invalid stream format: '" + Name + "' is not a valid component name");

  // A component that already has this name and class (made by its owner's constructor, say)
  // is read in place instead of being duplicated.
  TComponent* Existing = ChildOwner->FindComponent(Name);
  if (Existing) {
    if (Existing->ClassName() != ClassName) throw EReadError("A component named " + Name + " already exists");
    Existing->SetState(csLoading, true);
    FLoaded.push_back(Existing);
    ReadComponentBody(Existing);
    return;
  }

  TClass Class = FindClass(ClassName);
  std::unique_ptr<TObject> Obj(Class->Create(nullptr));
  auto* Raw = dynamic_cast<TComponent*>(Obj.get());
  if (Raw == nullptr) throw EReadError("Class " + ClassName + " is not a component");
  std::unique_ptr<TComponent> Child(Raw);
  // Child already holds the same object, so Obj must let go or it would be deleted twice.
  Obj.release();
  Child->SetName(Name);
  Child->SetState(csLoading, true);
  // The marks let a failure cut both lists back to where they were before this child.
  size_t LoadedMark = FLoaded.size();
  size_t NewMark = FNew.size();
  FLoaded.push_back(Child.get());
  FNew.push_back(Child.get());
  try {
    ReadComponentBody(Child.get());
  } catch (...) {
    // The child and everything read under it die with the unique_ptr.
    FLoaded.resize(LoadedMark);
    FNew.resize(NewMark);
    throw;
  }
  // An owner made during this read takes its children with it when the read fails. A child given
  // to an older owner would survive, so it is noted in FAttached for ReadRootComponent to delete.
  bool OwnerIsNew = std::find(FNew.begin(), FNew.end(), ChildOwner) != FNew.end();
  ChildOwner->InsertComponent(Child.get());
  TComponent* Done = Child.release();
  if (!OwnerIsNew) FAttached.push_back(Done);
  Done->SetParentComponent(Parent);
}

// Reads a stream into Root, or into a new component of the stored class when Root is null. FLoaded
// lists the components read, FNew those created, FAttached the new ones given to older owners, and
// FFixups the references still open. The body is read first, then the references are set, and only
// then is Loaded called, so it finds the tree complete.
TComponent* TReader::ReadRootComponent(TComponent* Root, TComponent* AOwner) {
  FLoaded.clear();
  FNew.clear();
  FAttached.clear();
  FFixups.clear();
  ReadSignature();
  std::string ClassName = ReadRaw();
  if (ClassName.empty()) throw EReadError("Invalid stream format: expected a class name");
  std::string Name = ReadRaw();
  if (!Name.empty() && !IsValidIdent(Name)) throw EReadError("Invalid stream format: '" + Name + "' is not a valid component name");

  std::unique_ptr<TComponent> Created;
  if (Root == nullptr) {
    TClass Class = FindClass(ClassName);
    std::unique_ptr<TObject> Obj(Class->Create(nullptr));
    auto* Raw = dynamic_cast<TComponent*>(Obj.get());
    if (Raw == nullptr) throw EReadError("Class " + ClassName + " is not a component");
    Created.reset(Raw);
    Obj.release();
    Root = Raw;
    // Lets ReadChild see that children owned by this root are freed along with it.
    FNew.push_back(Root);
  } else if (Root->ClassName() != ClassName) {
    TClass Class = GetClass(ClassName);
    // A root of a derived class can take a stream written from its base class. A class name that
    // is not registered is refused.
    if (Class == nullptr || !Root->InheritsFrom(Class))
      throw EReadError("Cannot read a " + ClassName + " into a " + Root->ClassName());
  }

  TComponent* SavedRoot = FRoot;
  SetRoot(Root);
  auto ClearStates = [this] {
    for (TComponent* C : FLoaded) {
      C->SetState(csLoading, false);
      C->SetState(csReading, false);
    }
  };
  try {
    // The name must be free in the owner the root will have: AOwner for a new root, its present
    // owner for a given one.
    Root->SetName(UniqueName(Created ? AOwner : Root->GetOwner(), Root, Name));
    Root->SetState(csLoading, true);
    FLoaded.push_back(Root);
    ReadComponentBody(Root);
    // Done after the body, so a failure in reading leaves AOwner untouched, and before the fixups,
    // so that references can reach components around the new root.
    if (Created && AOwner) AOwner->InsertComponent(Root);
    FixupReferences();
  } catch (...) {
    // Has to run before the deletes below, as it still touches the components in FLoaded.
    ClearStates();
    // Children added to components that outlive this call go; the rest dies with Created.
    for (auto It = FAttached.rbegin(); It != FAttached.rend(); ++It) delete *It;
    FAttached.clear();
    FFixups.clear();
    FLoaded.clear();
    FNew.clear();
    SetRoot(SavedRoot);
    throw;
  }
  std::vector<TComponent*> Loaded = std::move(FLoaded);
  FLoaded.clear();
  FNew.clear();
  FAttached.clear();
  SetRoot(SavedRoot);
  try {
    // Runs in reading order, a parent before its children. csLoading goes off right after a
    // component's own Loaded, so those further down the list still carry it.
    for (TComponent* C : Loaded) {
      C->Loaded();
      C->SetState(csLoading, false);
    }
  } catch (...) {
    // Components whose Loaded did not run must not keep the flag.
    for (TComponent* C : Loaded) C->SetState(csLoading, false);
    throw;
  }
  // A new root belongs to AOwner if one was given; otherwise the caller has to free it.
  return Created ? Created.release() : Root;
}

// The list is moved to a local first, so it is empty whatever the setters do. A name that is not
// found leaves its property as it is and raises nothing.
void TReader::FixupReferences() {
  std::vector<TFixup> Fixups = std::move(FFixups);
  FFixups.clear();
  for (const TFixup& F : Fixups)
    if (TComponent* C = FindComponentByName(F.Name)) F.Prop->SetComponent(*F.Instance, C);
}

// Searches the root, then the tree below it, then outwards through the owners, so a name inside
// the tree hides the same name outside.
TComponent* TReader::FindComponentByName(std::string_view Name) const {
  if (Name.empty() || FRoot == nullptr) return nullptr;
  if (SameText(FRoot->GetName(), Name)) return FRoot;
  if (TComponent* C = FindInTree(FRoot, Name)) return C;
  for (TComponent* O = FRoot->GetOwner(); O; O = O->GetOwner()) {
    if (SameText(O->GetName(), Name)) return O;
    // Of an outer owner only the direct components are searched, not the trees below them.
    if (TComponent* C = O->FindComponent(Name)) return C;
  }
  return nullptr;
}

// --- whole-object helpers ------------------------------------------------------------------------

void WriteComponent(TStream& Stream, TComponent* Instance) {
  TWriter W(Stream);
  W.WriteRootComponent(Instance);
  // Flushed explicitly, because the writer's destructor swallows write errors.
  W.FlushBuffer();
}

// The reader's destructor leaves the stream right behind the component, so components written one
// after another can be read the same way.
TComponent* ReadComponent(TStream& Stream, TComponent* Instance, TComponent* AOwner) {
  TReader R(Stream);
  return R.ReadRootComponent(Instance, AOwner);
}

// Stores neither class nor name, so whoever reads the stream must bring an object of a fitting
// class.
void WritePersistent(TStream& Stream, const TPersistent* Instance) {
  TWriter W(Stream);
  W.WriteSignature();
  W.WriteProperties(Instance);
  W.WriteListEnd();
  W.FlushBuffer();
}

// LookupRoot is where component references are searched for; when it is null they are left as they
// are.
void ReadPersistent(TStream& Stream, TPersistent* Instance, TComponent* LookupRoot) {
  TReader R(Stream);
  R.SetRoot(LookupRoot);
  R.ReadSignature();
  R.ReadProperties(Instance);
  R.FixupReferences();
}

}  // namespace ov
