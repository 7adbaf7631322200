/*
 * Implements byte streams over growable memory, files and read-only resource data behind one
 * interface of Read, Write, Seek and SetSize. The base class builds its helpers from those virtual
 * calls: size comes from seeking, and the exact-count transfers turn a short count into an
 * exception. Memory and resource streams share the same bounds and position arithmetic, while file
 * streams leave the position to the operating system. Raw reads report the end of data by
 * returning fewer bytes than asked; failures raise exceptions.
 */
#include "platform/core/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Resources.h"

namespace ov {

namespace {

constexpr int64_t kCopyChunk = 64 * 1024;

// Shared by the memory-backed streams: the new position for a seek, never before the start.
int64_t SeekTarget(int64_t position, int64_t size, int64_t offset, TSeekOrigin origin) {
  // Any origin other than the first two counts from the end: with size 10, offset -3 gives 7. A
  // target past the end is allowed, so callers must cope with position > size.
  int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position : size;
  int64_t target = base + offset;
  if (target < 0) throw EStreamError("Seek before the beginning of the stream");
  return target;
}

int64_t ReadFromMemory(const uint8_t* memory, int64_t size, int64_t& position, void* buffer, int64_t count) {
  // The position may lie beyond the end after a seek; returning here keeps size - position
  // positive for the copy. With size 10, position 8 and count 5, two bytes are copied and position
  // becomes 10.
  if (count <= 0 || position >= size) return 0;
  int64_t n = std::min(count, size - position);
  std::memcpy(buffer, memory + position, size_t(n));
  position += n;
  return n;
}

std::string SystemMessage(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStream

int64_t TStream::GetSize() {
  // Needs a seekable stream, since the size is found by moving to the end and then restoring the
  // old position.
  int64_t position = Seek(0, soCurrent);
  int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  // A zero count succeeds without calling Read. On a short read the bytes already taken stay
  // consumed; the position is not put back.
  if (count < 0 || (count > 0 && Read(buffer, count) != count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count < 0 || (count > 0 && Write(buffer, count) != count)) throw EStreamError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // Zero or less means the whole source from its start, not "copy nothing". A positive count
  // copies from the source's current position.
  if (count <= 0) {
    source.SetPosition(0);
    count = source.GetSize();
  }
  std::vector<uint8_t> buffer(size_t(std::min(count, kCopyChunk)));
  // 150000 bytes go as 65536, 65536 and 18928. A source that runs out early raises, leaving the
  // earlier chunks written.
  for (int64_t left = count; left > 0;) {
    int64_t n = std::min(left, kCopyChunk);
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return count;
}

std::string TStream::ReadAll() {
  std::string out;
  // Only a hint for reserving memory; the loop below stops when Read returns nothing, whatever the
  // size said.
  int64_t remaining = GetSize() - GetPosition();
  if (remaining > 0) out.reserve(size_t(remaining));
  char buffer[16 * 1024];
  for (;;) {
    int64_t n = Read(buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, size_t(n));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// TMemoryStream

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  return ReadFromMemory(FData.data(), GetSize(), FPosition, buffer, count);
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  int64_t end = FPosition + count;
  // Writing after a seek past the end fills the gap with zeros: size 4, position 10 and 2 bytes
  // give size 12, with bytes 4 to 9 zero.
  if (end > GetSize()) FData.resize(size_t(end));
  std::memcpy(FData.data() + FPosition, buffer, size_t(count));
  FPosition = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  FPosition = SeekTarget(FPosition, GetSize(), offset, origin);
  return FPosition;
}

void TMemoryStream::SetSize(int64_t size) {
  if (size < 0) throw EStreamError("Invalid stream size");
  FData.resize(size_t(size));
  // Shrinking pulls the position back to the new end; growing leaves it alone and adds zero bytes.
  FPosition = std::min(FPosition, size);
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  // Read into a local buffer first, so a failed read leaves the current contents and position
  // untouched.
  std::vector<uint8_t> data(size_t(source.GetSize()));
  source.ReadBuffer(data.data(), int64_t(data.size()));
  FData = std::move(data);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

// Writes the full contents whatever the current position, starting where dest stands.
void TMemoryStream::SaveToStream(TStream& dest) const { dest.WriteBuffer(FData.data(), int64_t(FData.size())); }

void TMemoryStream::SaveToFile(const std::string& fileName) const {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

TBytesStream::TBytesStream(std::vector<uint8_t> bytes) { FData = std::move(bytes); }

TStringStream::TStringStream(std::string_view text) { FData.assign(text.begin(), text.end()); }

std::string TStringStream::DataString() const { return std::string(FData.begin(), FData.end()); }

std::string TStringStream::ReadString(int64_t count) {
  // Clamped because the position can be past the end, and a negative length would become huge as
  // size_t. A negative count asks for all that remains.
  int64_t remaining = std::max<int64_t>(0, GetSize() - FPosition);
  int64_t n = count < 0 ? remaining : std::min(count, remaining);
  std::string out(size_t(n), '\0');
  Read(out.data(), n);
  return out;
}

void TStringStream::WriteString(std::string_view text) { WriteBuffer(text.data(), int64_t(text.size())); }

// ---------------------------------------------------------------------------------------------
// TFileStream

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : FFileName(fileName) {
  // Creation is tested first and truncates an existing file; otherwise the low two bits pick the
  // access, with read-only as the fallback.
  const bool create = (mode & 0xFF00) == fmCreate;
  int flags = O_CLOEXEC;
  if (create) flags |= O_RDWR | O_CREAT | O_TRUNC;
  else if ((mode & 3) == fmOpenWrite) flags |= O_WRONLY;
  else if ((mode & 3) == fmOpenReadWrite) flags |= O_RDWR;
  else flags |= O_RDONLY;
  const char* what = create ? "Cannot create file \"%s\". %s" : "Cannot open file \"%s\". %s";
  do {
    FHandle = ::open(fileName.c_str(), flags, 0666);
  } while (FHandle < 0 && errno == EINTR);
  if (FHandle < 0) throw EFOpenError(Format(what, fileName, SystemMessage(errno)));
  // A directory opens read-only on Linux; it is not a file we can stream.
  struct stat info {};
  // The destructor does not run when a constructor throws, so the descriptor has to be closed here
  // or it would leak.
  if (::fstat(FHandle, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    throw EFOpenError(Format(what, fileName, SystemMessage(EISDIR)));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  int64_t done = 0;
  auto* p = static_cast<char*>(buffer);
  // Loops because ::read may deliver less than asked before the end of the file; a short result
  // from this method therefore means end of file, which ReadBuffer relies on.
  while (done < count) {
    ssize_t n = ::read(FHandle, p + done, size_t(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError(Format("Stream read error: %s", SystemMessage(errno)));
    if (n == 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  int64_t done = 0;
  auto* p = static_cast<const char*>(buffer);
  while (done < count) {
    ssize_t n = ::write(FHandle, p + done, size_t(count - done));
    if (n < 0 && errno == EINTR) continue;
    // Zero progress counts as failure too, as retrying it could loop forever.
    if (n <= 0) throw EStreamError(Format("Stream write error: %s", SystemMessage(errno)));
    done += n;
  }
  return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t result = ::lseek(FHandle, off_t(offset), whence);
  if (result < 0) throw EStreamError(Format("Cannot seek in file \"%s\". %s", FFileName, SystemMessage(errno)));
  return int64_t(result);
}

void TFileStream::SetSize(int64_t size) {
  // A negative size never reaches ftruncate, so errno would be unrelated; EINVAL supplies the
  // message instead.
  if (size < 0 || ::ftruncate(FHandle, off_t(size)) != 0)
    throw EStreamError(Format("Cannot resize file \"%s\". %s", FFileName, SystemMessage(size < 0 ? EINVAL : errno)));
  // ftruncate does not move the file offset; left past the end, the next write would leave a hole.
  if (GetPosition() > size) Seek(size, soBeginning);
}

// ---------------------------------------------------------------------------------------------
// TResourceStream

TResourceStream::TResourceStream(const std::string& name) {
  const unsigned char* data = nullptr;
  size_t size = 0;
  if (!FindResource(name, data, size)) throw EResNotFound(Format("Resource %s not found", name));
  // The data is borrowed, not copied, so it must outlive the stream.
  FMemory = data;
  FSize = int64_t(size);
}

int64_t TResourceStream::Read(void* buffer, int64_t count) {
  return ReadFromMemory(FMemory, FSize, FPosition, buffer, count);
}

int64_t TResourceStream::Write(const void*, int64_t) {
  throw EStreamError("Can't write to a read-only resource stream");
}

int64_t TResourceStream::Seek(int64_t offset, TSeekOrigin origin) {
  FPosition = SeekTarget(FPosition, FSize, offset, origin);
  return FPosition;
}

void TResourceStream::SetSize(int64_t) { throw EStreamError("Can't write to a read-only resource stream"); }

}  // namespace ov
