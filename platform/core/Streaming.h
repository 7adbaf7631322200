#pragma once
// Component streaming: the class registry and the binary writer / reader.
//
// The binary form (our own; it only has to read back what we write):
//   stream     = signature "OVCS", version byte (1), then one component or a property list
//   component  = class name, Name, property*, end, component* (the children), end
//   property   = name (dotted for nested objects: "Font.Size"), value
//   end        = a single 0 byte (vaNull; an empty name)
//   value      = type tag (TValueType) + payload:
//     vaInt8/16/32/64 little-endian integer     vaDouble, vaDate: IEEE double (8 bytes LE)
//     vaFalse, vaTrue, vaNil, vaNull: no payload  vaString, vaIdent: length + UTF-8 bytes
//     vaBinary: length + bytes                    vaSet: names (length + bytes), then an empty name
//     vaList: values, then vaNull                 vaCollection: (vaList property* vaNull)*, vaNull
//   names and lengths are unsigned LEB128 varints.
// Reading bounds every length by the bytes left in the stream; anything that does not fit
// raises EReadError.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/core/Properties.h"
#include "platform/core/Streams.h"

namespace ov {

class TStrings;
class TReader;
class TWriter;

// --- class registry ------------------------------------------------------------------------
// Registration is meant for start-up; look-ups may come from any thread.
void RegisterClass(TClass AClass);
template <class T>
void RegisterClass() { RegisterClass(&T::StaticClass()); }
void RegisterClasses(std::initializer_list<TClass> Classes);
// Makes AClass findable under another name as well.
void RegisterClassAlias(TClass AClass, const std::string& Alias);
void UnRegisterClass(TClass AClass);
// The registered class of that name (exact match), or nullptr.
TClass GetClass(std::string_view ClassName);
// The same, raising EClassNotFound "Class <name> not found".
TClass FindClass(std::string_view ClassName);

// --- value tags ------------------------------------------------------------------------------
enum TValueType : uint8_t {
  vaNull,        // end of a list / of a property list
  vaList,
  vaInt8,
  vaInt16,
  vaInt32,
  vaInt64,
  vaDouble,
  vaString,
  vaIdent,
  vaFalse,
  vaTrue,
  vaBinary,
  vaSet,
  vaNil,
  vaCollection,
  vaDate,
};
// "vaInt32", ... for messages; "unknown (N)" for other bytes.
std::string ValueTypeName(int Value);

using TReaderProc = std::function<void(TReader& Reader)>;
using TWriterProc = std::function<void(TWriter& Writer)>;

// What the writer and the reader share: the stream, the root component, and the hook through
// which a persistent object declares its extra ("defined") properties.
class TFiler {
 public:
  explicit TFiler(TStream& Stream, int BufSize = 4096);
  virtual ~TFiler() = default;
  TFiler(const TFiler&) = delete;
  TFiler& operator=(const TFiler&) = delete;

  TStream& GetStream() const { return FStream; }
  TComponent* GetRoot() const { return FRoot; }
  void SetRoot(TComponent* Value) { FRoot = Value; }

  // Declares a property streamed by callbacks: the writer calls WriteData (which must write
  // exactly one value) when HasData is true; the reader calls ReadData when it meets Name.
  virtual void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) = 0;

 protected:
  TStream& FStream;
  TComponent* FRoot = nullptr;
  int FBufSize;
};

class TWriter : public TFiler {
 public:
  explicit TWriter(TStream& Stream, int BufSize = 4096);
  // Flushes what is left; a failure there is swallowed, so call FlushBuffer to see it.
  ~TWriter() override;

  // Hands the buffered bytes to the stream (raises EStreamError when it refuses them).
  void FlushBuffer();
  void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) override;

  void WriteSignature();
  // Signature, then Root with its properties and children.
  void WriteRootComponent(TComponent* Root);
  // Class name, Name, stored properties, end, children, end.
  void WriteComponent(TComponent* Component);
  // The stored published properties, then the defined ones (no end marker).
  void WriteProperties(const TPersistent* Instance);

  // --- primitives ---------------------------------------------------------------------------
  void WritePropName(std::string_view Name);
  void WriteValue(TValueType Value);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  // vaCollection; then per item WriteListBegin, properties, WriteListEnd; then WriteListEnd.
  void WriteCollectionBegin() { WriteValue(vaCollection); }
  void WriteCollection(const TCollection* Value);
  void WriteStrings(const TStrings& Value);
  // The smallest integer tag that holds the value.
  void WriteInteger(int64_t Value);
  void WriteFloat(double Value);
  void WriteDate(double Value);
  void WriteBoolean(bool Value);
  void WriteString(std::string_view Value);
  void WriteIdent(std::string_view Value);
  void WriteSet(uint64_t Bits, const TEnumInfo& Info);
  void WriteBinary(const void* Data, size_t Size);
  // A reference to a component: its name, or vaNil.
  void WriteComponentRef(const TComponent* Value);

  // Bytes written so far through this writer.
  int64_t GetPosition() const { return FWritten; }

 private:
  void Write(const void* Data, size_t Size);
  void WriteByte(uint8_t Value) { Write(&Value, 1); }
  void WriteVarUInt(uint64_t Value);
  void WriteRaw(std::string_view Text);  // varint length + bytes
  void WriteDouble(TValueType Tag, double Value);
  void WriteProperty(const TPersistent* Instance, const TPropInfo& Prop);

  std::vector<uint8_t> FBuffer;
  int64_t FWritten = 0;
  std::string FPropPath;  // prefix of nested properties ("Font.")
};

class TReader : public TFiler {
 public:
  explicit TReader(TStream& Stream, int BufSize = 4096);
  // Puts back the bytes read ahead, so the stream stands right after what was consumed.
  ~TReader() override;

  void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) override;

  // Raises EReadError "Invalid stream format" (wrong signature) or
  // "Unsupported stream version N".
  void ReadSignature();
  // Reads a whole component stream. Into Root when given (its class must match the stream's),
  // otherwise into a new instance of the streamed class created through the registry; then
  // fixes up references and calls Loaded on every component read. On any error nothing created
  // by this call survives and the loading states are cleared. The caller owns a created root
  // (a new root is given AOwner when one is passed).
  TComponent* ReadRootComponent(TComponent* Root, TComponent* AOwner = nullptr);
  // Reads properties into Instance until the end marker (consumed), inside its update bracket.
  void ReadProperties(TPersistent* Instance);
  // Reads one property (name and value) into Instance.
  void ReadProperty(TPersistent* Instance);
  // Applies the pending component references (done by ReadRootComponent; call it yourself
  // after reading properties by hand). A name that resolves to nothing leaves the property
  // as it was.
  void FixupReferences();
  // Where references are looked up: Root's tree, Root, then its owners in turn.
  TComponent* FindComponentByName(std::string_view Name) const;
  // Names that no property or defined property takes: an error by default; skipped when set.
  void SetSkipUnknownProperties(bool Value) { FSkipUnknown = Value; }
  // Called with every string value read (ReadString, so also the lines of string lists) before
  // it is handed on; it may raise to refuse the stream. A format that turns its strings into
  // other text (XML, say) checks them here.
  void SetStringCheck(std::function<void(std::string_view)> Check) { FStringCheck = std::move(Check); }

  // --- primitives ---------------------------------------------------------------------------
  std::string ReadPropName();
  // Consumes and returns the next type tag.
  TValueType ReadValue();
  // The next type tag, not consumed.
  TValueType NextValue();
  // The next byte is the end marker (of a list, a property list or a child list).
  bool EndOfList();
  // Consumes a tag that must be Value (EReadError otherwise).
  void CheckValue(TValueType Value);
  void ReadListBegin() { CheckValue(vaList); }
  void ReadListEnd() { CheckValue(vaNull); }
  void ReadCollection(TCollection* Value);
  void ReadStrings(TStrings& Value);
  // Typed reads raise EReadError when the next value has another type.
  int32_t ReadInteger();        // any integer tag whose value fits in 32 bits
  int64_t ReadInt64();          // any integer tag
  double ReadFloat();           // vaDouble, vaDate or an integer
  double ReadDate();
  bool ReadBoolean();
  std::string ReadString();
  std::string ReadIdent();      // vaIdent; vaFalse/vaTrue/vaNil/vaNull give "False"/"True"/"nil"/"Null"
  uint64_t ReadSet(const TEnumInfo& Info);
  std::string ReadBinary();
  // Skips one value of any type, nested lists included.
  void SkipValue();

  // Bytes left between the read position and the end of the stream.
  int64_t GetBytesLeft() const { return static_cast<int64_t>(FBufEnd - FBufPos) + (FStreamEnd - FStreamPos); }

 private:
  struct TFixup {
    TPersistent* Instance;
    const TPropInfo* Prop;
    std::string Name;
  };

  struct TNestGuard;

  void Read(void* Data, size_t Size);
  uint8_t ReadByte();
  uint8_t PeekByte();
  uint64_t ReadVarUInt();
  std::string ReadRaw();
  void FillBuffer();
  [[noreturn]] void InvalidValue(const char* Expected, TValueType Found) const;
  void ReadComponentBody(TComponent* Component);
  void ReadChild(TComponent* Parent, TComponent* ChildOwner);
  void ReadPropValue(TPersistent* Instance, const TPropInfo& Prop);
  [[noreturn]] void UnknownProperty(const std::string& Name);

  std::function<void(std::string_view)> FStringCheck;
  std::vector<uint8_t> FBuffer;
  size_t FBufPos = 0;
  size_t FBufEnd = 0;
  int64_t FStreamPos = 0;  // stream position of the end of the buffered bytes
  int64_t FStreamEnd = 0;
  int FDepth = 0;
  bool FSkipUnknown = false;
  std::string FPropName;  // the defined property being looked for
  bool FPropHandled = false;
  std::string FCurrentProp;  // for messages
  std::vector<TFixup> FFixups;
  std::vector<TComponent*> FLoaded;    // every component read, in stream order
  std::vector<TComponent*> FNew;       // components created by this read
  std::vector<TComponent*> FAttached;  // new children given to components that existed before
};

// --- whole-object helpers ----------------------------------------------------------------------
// Writes the signature and Instance (class, Name, stored properties, children).
void WriteComponent(TStream& Stream, TComponent* Instance);
// Reads a component stream into Instance, or (Instance == nullptr) into a new object of the
// streamed class owned by AOwner (or by the caller). See TReader::ReadRootComponent.
TComponent* ReadComponent(TStream& Stream, TComponent* Instance, TComponent* AOwner = nullptr);
template <class T>
std::unique_ptr<T> ReadComponentAs(TStream& Stream) {
  std::unique_ptr<TComponent> C(ReadComponent(Stream, nullptr, nullptr));
  T& Typed = C->As<T>();
  C.release();
  return std::unique_ptr<T>(&Typed);
}
// A bare persistent object: signature, stored properties (defined ones included), end marker.
void WritePersistent(TStream& Stream, const TPersistent* Instance);
// Reads such a stream into Instance (inside its update bracket); component references are
// looked up from LookupRoot.
void ReadPersistent(TStream& Stream, TPersistent* Instance, TComponent* LookupRoot = nullptr);

}  // namespace ov
