#pragma once
// Byte streams: the abstract TStream and its memory, file, string and resource forms.

#include <cstdint>
#include <string>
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

}  // namespace ov
