/*
 * Reads a resource compiled into the program both as a stream and as raw memory, and compares it
 * with a file on disk. A second test covers a missing name and data registered while the program
 * runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/core/Resources.h"
#include "platform/core/Streams.h"

using namespace ov;

// CoreTestResource is compiled in by ov_add_resources() in this folder's CMakeLists.
TEST(Resources, CompiledResourceOpensAsReadOnlyStream) {
  TResourceStream res("CoreTestResource");
  TFileStream file(OV_TEST_DATA_DIR "/core/resource.txt", fmOpenRead);
  const std::string expected = file.ReadAll();
  // Two empty results would compare equal, so this stops a hollow pass; the read at position 7
  // further down also needs at least eight bytes.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(res.GetSize(), int64_t(expected.size()));
  EXPECT_EQ(res.ReadAll(), expected);
  res.SetPosition(7);
  char c;
  res.ReadBuffer(&c, 1);
  EXPECT_EQ(c, expected[7]);
  EXPECT_THROW(res.WriteBuffer("x", 1), EStreamError);
  EXPECT_THROW(res.SetSize(0), EStreamError);

  const unsigned char* data = nullptr;
  size_t size = 0;
  ASSERT_TRUE(FindResource("CoreTestResource", data, size));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), expected);
}

TEST(Resources, UnknownNameRaisesAndRegistrationAtRunTime) {
  try {
    TResourceStream res("NoSuchResource");
    FAIL() << "no exception";
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource NoSuchResource not found");
  }
  const unsigned char* data = nullptr;
  size_t size = 0;
  EXPECT_FALSE(FindResource("coretestresource", data, size));  // names are case-sensitive

  // The array is static, so its address stays valid after the test returns. It has no terminating
  // zero, and sizeof passes exactly two bytes.
  static const unsigned char bytes[] = {'o', 'k'};
  RegisterResource("CoreRuntimeResource", bytes, sizeof bytes);
  TResourceStream res("CoreRuntimeResource");
  EXPECT_EQ(res.ReadAll(), "ok");
  auto names = ResourceNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "CoreTestResource"), names.end());
}
