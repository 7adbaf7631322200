/*
 * Exercises memory, string, byte-array and file streams through the interface they share: a
 * position that reads and writes advance, a size, and copying from one stream to another. The
 * tests separate Read, which may return fewer bytes than asked for, from ReadBuffer, which throws
 * unless it gets them all. Expected values depend on the position left by the preceding calls, so
 * statements within a test can't be reordered freely. The file test writes real files in the
 * temporary directory and reopens them to see what was stored.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/core/Exceptions.h"
#include "platform/core/Streams.h"

using namespace ov;

namespace {

// The process id keeps test processes running at the same time off each other's files. The name
// may contain slashes, which gives a path in a subdirectory that nothing here creates.
std::string TempPath(const char* name) {
  return testing::TempDir() + "ov_core_" + std::to_string(::getpid()) + "_" + name;
}

// The caller names E and lets F be deduced. An exception of another type isn't caught and fails
// the test, while a normal return yields a marker text that can't match an expected message.
template <typename E, typename F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "<no exception>";
}

}  // namespace

TEST(Streams, MemoryReadWriteSeekSize) {
  TMemoryStream m;
  m.WriteBuffer("abcdef", 6);
  EXPECT_EQ(m.GetSize(), 6);
  EXPECT_EQ(m.GetPosition(), 6);
  m.SetPosition(2);
  char buf[16] = {};
  EXPECT_EQ(m.Read(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "cde");
  // Short read at the end, nothing past it.
  EXPECT_EQ(m.Read(buf, 10), 1);
  EXPECT_EQ(buf[0], 'f');
  EXPECT_EQ(m.Read(buf, 10), 0);
  EXPECT_EQ(MessageOf<EReadError>([&] { m.ReadBuffer(buf, 1); }), "Stream read error");
  // Seek returns the resulting absolute position: 6 - 2 = 4 from the end, then 4 + 1 = 5 from
  // there.
  EXPECT_EQ(m.Seek(-2, soEnd), 4);
  EXPECT_EQ(m.Seek(1, soCurrent), 5);
  EXPECT_THROW(m.Seek(-1, soBeginning), EStreamError);
  // Writing past the end fills the gap with zeros.
  m.Seek(8, soBeginning);
  m.WriteBuffer("x", 1);
  EXPECT_EQ(m.GetSize(), 9);
  // The explicit length 9 is needed because the two zero bytes at offsets 6 and 7 would otherwise
  // end the literal early.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), 9), std::string("abcdef\0\0x", 9));
  // Truncating moves a position past the end back to the end; extending adds zeros.
  m.SetSize(3);
  EXPECT_EQ(m.GetPosition(), 3);
  m.SetSize(5);
  m.SetPosition(0);
  EXPECT_EQ(m.ReadAll(), std::string("abc\0\0", 5));
  m.Clear();
  EXPECT_EQ(m.GetSize(), 0);
  EXPECT_EQ(m.GetPosition(), 0);
}

TEST(Streams, CopyLoadSaveAndStringStream) {
  TStringStream text("h\xC3\xA9llo world");
  EXPECT_EQ(text.GetPosition(), 0);
  // Counts are in bytes, not characters: the accented letter takes two, so "h", those two and
  // "llo" make 6. The whole text is 12 bytes, and 13 once "!" is added.
  EXPECT_EQ(text.ReadString(6), "h\xC3\xA9llo");
  EXPECT_EQ(text.ReadString(), " world");
  text.WriteString("!");
  EXPECT_EQ(text.DataString(), "h\xC3\xA9llo world!");

  TMemoryStream copy;
  EXPECT_EQ(copy.CopyFrom(text), 13);  // 0 = whole source from its start
  EXPECT_EQ(copy.GetSize(), 13);
  text.SetPosition(1);
  TMemoryStream part;
  part.CopyFrom(text, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(part.Memory()), 2), "\xC3\xA9");
  // The previous copy left the source at 3 of 13, so only 10 bytes remain and an explicit count of
  // 100 can't be met.
  EXPECT_THROW(part.CopyFrom(text, 100), EReadError);

  TMemoryStream loaded;
  text.SetPosition(5);
  loaded.LoadFromStream(text);  // the whole source, whatever its position
  EXPECT_EQ(loaded.GetPosition(), 0);
  TStringStream out;
  loaded.SaveToStream(out);
  EXPECT_EQ(out.DataString(), text.DataString());

  TBytesStream bytes({1, 2, 3});
  EXPECT_EQ(bytes.GetSize(), 3);
  EXPECT_EQ(bytes.Bytes()[2], 3);
}

TEST(Streams, FileCreateReplaceAndErrors) {
  const std::string path = TempPath("file.bin");
  {
    // Each block destroys its stream before the next one opens the same path.
    TFileStream f(path, fmCreate);
    f.WriteBuffer("0123456789", 10);
    EXPECT_EQ(f.GetSize(), 10);
    f.SetSize(4);
    EXPECT_EQ(f.GetPosition(), 4);
  }
  {
    // Create replaces: the old, longer content is gone.
    TFileStream f(path, fmCreate);
    f.WriteBuffer("ab", 2);
  }
  {
    TFileStream f(path, fmOpenRead);
    EXPECT_EQ(f.GetSize(), 2);
    EXPECT_EQ(f.ReadAll(), "ab");
    char c;
    EXPECT_EQ(f.Read(&c, 1), 0);
    EXPECT_THROW(f.ReadBuffer(&c, 1), EReadError);
    EXPECT_THROW(f.WriteBuffer("x", 1), EStreamError);  // opened read-only
  }
  TMemoryStream m;
  m.LoadFromFile(path);
  EXPECT_EQ(m.GetSize(), 2);
  m.SaveToFile(path + ".copy");
  EXPECT_EQ(std::filesystem::file_size(path + ".copy"), 2u);
  std::filesystem::remove(path);
  std::filesystem::remove(path + ".copy");

  const std::string missing = TempPath("no/such/file.svg");
  std::string message = MessageOf<EFOpenError>([&] { TFileStream f(missing, fmOpenRead); });
  EXPECT_NE(message.find("Cannot open file \"" + missing + "\""), std::string::npos) << message;
  EXPECT_NE(message.find("No such file"), std::string::npos) << message;
  // Creating fails too, because the parent directory doesn't exist and isn't made on demand.
  EXPECT_THROW(TFileStream(missing, fmCreate), EFOpenError);
  EXPECT_THROW(TFileStream(testing::TempDir(), fmOpenRead), EFOpenError);  // a directory
}
