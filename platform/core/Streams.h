#pragma once
// Byte streams: the abstract TStream and its memory, file, string and resource forms.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

enum TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;

  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes count bytes; returns how many were written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t GetSize();
  // Truncates or extends the stream.
  virtual void SetSize(int64_t size) = 0;

  int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, soBeginning); }

  // Exact-size forms: raise EReadError / EStreamError when the stream cannot satisfy them.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from source (all of it from the start when count is 0); returns the bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count = 0);
  // The remaining bytes from the current position.
  std::string ReadAll();
};

// A growable in-memory byte buffer. Seeking past the end is allowed; a write there fills the
// gap with zeros. Seeking before the beginning raises EStreamError.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return static_cast<int64_t>(FData.size()); }
  // A position past the new end moves to the end.
  void SetSize(int64_t size) override;

  uint8_t* Memory() { return FData.data(); }
  const uint8_t* Memory() const { return FData.data(); }
  // Empties the stream and rewinds it.
  void Clear();
  // Replaces the content with the whole of source (from its beginning); position 0.
  void LoadFromStream(TStream& source);
  void LoadFromFile(const std::string& fileName);
  // Writes the whole content into dest at dest's position.
  void SaveToStream(TStream& dest) const;
  void SaveToFile(const std::string& fileName) const;

 protected:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

// A memory stream over a copy of a byte vector.
class TBytesStream : public TMemoryStream {
 public:
  TBytesStream() = default;
  explicit TBytesStream(std::vector<uint8_t> bytes);
  const std::vector<uint8_t>& Bytes() const { return FData; }
};

// A memory stream holding text; created at position 0.
class TStringStream : public TMemoryStream {
 public:
  TStringStream() = default;
  explicit TStringStream(std::string_view text);
  std::string DataString() const;
  // Reads up to count bytes (all remaining when negative) as text.
  std::string ReadString(int64_t count = -1);
  void WriteString(std::string_view text);
};

// File open modes; the share flags of other platforms are accepted and ignored.
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmShareDenyNone = 0x0040;
// Create the file, or empty it when it exists; open for reading and writing.
inline constexpr uint16_t fmCreate = 0xFF00;

// A stream over an operating-system file. Failure to open raises EFOpenError naming the file
// and the system's reason.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& fileName, uint16_t mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;
  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;
  int FHandle = -1;
};

// A read-only stream over a program resource (see Resources.h). An unknown name raises
// EResNotFound "Resource %s not found"; writing raises EStreamError.
class TResourceStream : public TStream {
 public:
  explicit TResourceStream(const std::string& name);

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return FSize; }
  void SetSize(int64_t size) override;
  const uint8_t* Memory() const { return FMemory; }

 private:
  const uint8_t* FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

}  // namespace ov
