// Binary component reader: arbitrary bytes read three ways (a new root through the class
// registry, into an existing root, and as a bare persistent object), with the components of
// the streaming unit tests (tests/fixtures/StreamingFixture.h). The reader documents
// EReadError, and EClassNotFound for an unknown class name; anything else is a finding. A
// component that did read must write and read back to the same bytes.

#include <memory>

#include "fuzz/FuzzCommon.h"
#include "platform/core/Streams.h"
#include "tests/fixtures/StreamingFixture.h"

using namespace ov;
using namespace ov::streamtest;
using ovfuzz::Expect;

namespace {

std::vector<uint8_t> Save(TComponent* C) {
  TBytesStream S;
  WriteComponent(S, C);
  return S.Bytes();
}

void CheckRoundTrip(TComponent* C) {
  const std::vector<uint8_t> First = Save(C);
  TBytesStream In(First);
  std::unique_ptr<TComponent> Copy;
  try {
    Copy.reset(ReadComponent(In, nullptr));
  } catch (const Exception& E) {
    ovfuzz::Fail(__FILE__, __LINE__, "written stream reads back", E.Message());
  }
  FUZZ_CHECK(Save(Copy.get()) == First, "a second write differs from the first");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterStreamingClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::vector<uint8_t> Bytes(Data, Data + Size);

  Expect<EReadError, EClassNotFound>([&] {
    TBytesStream S(Bytes);
    std::unique_ptr<TComponent> C(ReadComponent(S, nullptr));
    CheckRoundTrip(C.get());
  });

  Expect<EReadError, EClassNotFound>([&] {
    auto Root = MakeComponent<TTestAll>();
    Root->SetName("Existing");
    TBytesStream S(Bytes);
    ReadComponent(S, Root.get());
    CheckRoundTrip(Root.get());
  });

  Expect<EReadError>([&] {
    TTestFont Font;
    TBytesStream S(Bytes);
    ReadPersistent(S, &Font);
  });
  return 0;
}
