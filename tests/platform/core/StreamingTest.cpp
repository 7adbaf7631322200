/*
 * Saves component trees to bytes, reads them back and compares the result: property values,
 * children, references between components and the order of setter calls. The fixture's Save and
 * Load make up that round trip, and MakeRich supplies the tree most of the heavier tests start
 * from. Other tests feed in shortened, altered or foreign bytes, or drive TWriter and TReader
 * directly. Two pieces of global state link the tests: the class registry, filled again before
 * each one, and GLive, the count of living test components, which must be back at zero once a
 * test's objects are gone.
 */
#include "platform/core/Streaming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Colors.h"
#include "platform/core/DateTime.h"
#include "platform/core/Streams.h"
#include "platform/core/Strings.h"
#include "tests/fixtures/StreamingFixture.h"

namespace ov {
namespace {

using namespace streamtest;

// Lives in this anonymous namespace, so the fixture's registration function cannot know it. It can
// be written by name, but reading that name back fails.
class TUnregistered : public TTestBase {
  OV_CLASS(TUnregistered, TTestBase)
 public:
  using TTestBase::TTestBase;
};

class StreamingTest : public ::testing::Test {
 protected:
  // Registration is repeated for each test because UnknownPropertyIsAnErrorUnlessSkipped takes
  // classes out of the registry. Resetting GLive keeps a leak in one test from failing the next.
  void SetUp() override {
    RegisterStreamingClasses();
    GLive = 0;
  }
  // Runs after the test body has returned, so its local unique_ptrs have already freed their
  // trees. A positive count means a leak, a negative one a double free.
  void TearDown() override { EXPECT_EQ(GLive, 0) << "a test component leaked or was freed twice"; }

  static std::vector<uint8_t> Save(TComponent* C) {
    TBytesStream S;
    WriteComponent(S, C);
    return S.Bytes();
  }
  // Passing nullptr makes the reader create the root from the class name in the stream, and the
  // caller owns the result. If reading throws, no unique_ptr exists yet, so the reader itself has
  // to free the partial tree.
  static std::unique_ptr<TComponent> Load(const std::vector<uint8_t>& Bytes) {
    TBytesStream S(Bytes);
    return std::unique_ptr<TComponent>(ReadComponent(S, nullptr));
  }
  // A plain, case-sensitive search over the raw bytes. It also matches inside longer names, so
  // "Size" is found in "Font.Size": a miss proves absence, while a hit only shows that the text
  // occurs somewhere.
  static bool Contains(const std::vector<uint8_t>& Bytes, std::string_view Text) {
    return std::search(Bytes.begin(), Bytes.end(), Text.begin(), Text.end()) != Bytes.end();
  }

  // A root with every kind of property set away from its default, and two children.
  static std::unique_ptr<TTestAll> MakeRich() {
    auto Root = MakeComponent<TTestAll>();
    Root->SetName("Panel");
    Root->SetTag(-5);
    Root->SetLevel(3);
    Root->SetInt(-123456);
    // Needs more than 32 bits, so a value cut to int would not survive the round trip.
    Root->SetBig(int64_t(1) << 40);
    // 0.25 is exact in binary, which lets the tests compare it with EXPECT_EQ.
    Root->SetSingle(0.25f);
    Root->SetDouble(3.141592653589793);
    Root->SetFlag(false);
    Root->SetText("h\xC3\xA9llo, \"world\"\n");
    Root->SetShade(shDark);
    Root->SetShades({shMedium, shDark});
    Root->SetColor(0x80123456u);
    Root->SetWhen(-363.25);
    Root->GetFont()->SetSize(20);
    Root->GetFont()->SetFamily("Serif");
    Root->GetFont()->GetExtra()->SetWeight(700);
    Root->GetLines()->Add("first");
    // The empty line in the middle must survive: the list reads back as "first\r\n\r\nthird\r\n".
    Root->GetLines()->Add("");
    Root->GetLines()->Add("third");
    auto* P = static_cast<TTestPoint*>(Root->GetPoints()->Add());
    P->SetOffset(0.5);
    P->SetColor(claRed);
    // The second point keeps its defaults, so an item with nothing changed must still be counted
    // and recreated.
    Root->GetPoints()->Add();
    Root->SetAlways(0);
    Root->SetOdd(5);
    Root->Samples = {1, -2, 300000};
    // Both children are owned by Root, so the raw pointers need no delete and the returned
    // unique_ptr frees all three components.
    auto* A = CreateComponent<TTestAll>(Root.get());
    A->SetName("First");
    auto* B = CreateComponent<TTestLeaf>(Root.get());
    B->SetName("Second");
    B->SetLevel(9);
    // A forward reference (First points at Second, written later) and a reference to the root.
    A->SetBuddy(nullptr);
    Root->SetBuddy(A);
    return Root;
  }
};

TEST_F(StreamingTest, EveryPropertyKindRoundTrips) {
  auto Root = MakeRich();
  auto Bytes = Save(Root.get());
  auto Copy = Load(Bytes);
  auto& C = Copy->As<TTestAll>();

  EXPECT_EQ(C.GetName(), "Panel");
  EXPECT_EQ(C.GetTag(), -5);
  EXPECT_EQ(C.GetLevel(), 3);
  EXPECT_EQ(C.GetInt(), -123456);
  EXPECT_EQ(C.GetBig(), int64_t(1) << 40);
  EXPECT_EQ(C.GetSingle(), 0.25f);
  EXPECT_EQ(C.GetDouble(), 3.141592653589793);
  EXPECT_FALSE(C.GetFlag());
  EXPECT_EQ(C.GetText(), "h\xC3\xA9llo, \"world\"\n");
  EXPECT_EQ(C.GetShade(), shDark);
  EXPECT_EQ(C.GetShades(), (TSet<TShade>{shMedium, shDark}));
  EXPECT_EQ(C.GetColor(), 0x80123456u);
  EXPECT_EQ(C.GetWhen(), -363.25);
  EXPECT_EQ(C.GetFont()->GetSize(), 20);
  EXPECT_EQ(C.GetFont()->GetFamily(), "Serif");
  EXPECT_EQ(C.GetFont()->GetExtra()->GetWeight(), 700);
  EXPECT_EQ(C.GetLines()->GetText(), "first\r\n\r\nthird\r\n");
  ASSERT_EQ(C.GetPoints()->GetCount(), 2);
  EXPECT_EQ(C.GetPoints()->Item<TTestPoint>(0)->GetOffset(), 0.5);
  EXPECT_EQ(C.GetPoints()->Item<TTestPoint>(0)->GetColor(), claRed);
  EXPECT_EQ(C.GetPoints()->Item<TTestPoint>(1)->GetColor(), 0xFF000000u);
  EXPECT_EQ(C.GetOdd(), 5);
  EXPECT_EQ(C.Samples, (std::vector<int>{1, -2, 300000}));
  ASSERT_NE(C.GetBuddy(), nullptr);
  // The buddy must be the copy's own child, not the "First" of the original tree, which is still
  // alive here.
  EXPECT_EQ(C.GetBuddy(), C.FindComponent("First"));

  // Setters ran in stream order, in the loading and reading states, inside an update; the
  // reference was set after the whole stream (still loading); Loaded came once, last.
  std::vector<std::string> Expected = {"Level", "Int",   "Big",  "Single", "Double", "Flag",
                                       "Text",  "Shade", "Shades", "Color", "When",   "Always",
                                       "Buddy!notreading!notupdating"};
  // The log compares order as well as values seen: Buddy comes last because references wait until
  // the stream has been read. Odd and Samples do not appear in the log and are checked by value
  // above.
  EXPECT_EQ(C.Log, Expected);
  EXPECT_EQ(C.LoadedCalls, 1);
  EXPECT_EQ(C.EndUpdates, 1);
  EXPECT_FALSE(C.GetComponentState().Contains(csLoading));
  EXPECT_FALSE(C.GetComponentState().Contains(csReading));

  // Writing the copy gives the same bytes: nothing was lost or added.
  EXPECT_EQ(Save(Copy.get()), Bytes);
}

TEST_F(StreamingTest, PropertiesEqualToTheirDefaultAreNotWritten) {
  auto Fresh = MakeComponent<TTestAll>();
  auto Bytes = Save(Fresh.get());
  for (const char* Name : {"Level", "Int", "Big", "Single", "Double", "Flag", "Text", "Shade", "Shades", "Color",
                           "When", "Font", "Size", "Lines", "Buddy", "Odd", "Computed", "Samples", "Tag", "Name"})
    EXPECT_FALSE(Contains(Bytes, Name)) << Name;
  // No default: always there. A collection is always written, even empty.
  EXPECT_TRUE(Contains(Bytes, "Always"));
  EXPECT_TRUE(Contains(Bytes, "Points"));

  auto Rich = MakeRich();
  // Without the children, the names found below can only come from the root's own properties.
  Rich->DestroyComponents();
  EXPECT_GT(Save(Rich.get()).size(), Bytes.size() + 100);
  for (const char* Name : {"Font.Size", "Font.Family", "Font.Extra.Weight", "Samples", "Odd"})
    EXPECT_TRUE(Contains(Save(Rich.get()), Name)) << Name;

  // Each change away from the default adds exactly that one property.
  Fresh->GetFont()->SetSize(13);
  auto WithSize = Save(Fresh.get());
  EXPECT_TRUE(Contains(WithSize, "Font.Size"));
  EXPECT_FALSE(Contains(WithSize, "Font.Family"));
}

TEST_F(StreamingTest, ChildComponentsAreCreatedByClassName) {
  auto Root = MakeRich();
  // Owned by Second rather than by the root, so the stream is three levels deep.
  auto* Grand = CreateComponent<TTestLeaf>(Root->FindComponent("Second"));
  Grand->SetName("Grand");
  Grand->SetLevel(42);
  auto Copy = Load(Save(Root.get()));

  ASSERT_EQ(Copy->GetComponentCount(), 2);
  EXPECT_EQ(Copy->GetComponents(0)->ClassName(), "TTestAll");
  EXPECT_EQ(Copy->GetComponents(0)->GetName(), "First");
  EXPECT_EQ(Copy->GetComponents(1)->ClassName(), "TTestLeaf");
  EXPECT_EQ(Copy->GetComponents(1)->GetName(), "Second");
  EXPECT_EQ(Copy->GetComponents(1)->As<TTestLeaf>().GetLevel(), 9);
  EXPECT_EQ(Copy->GetComponents(0)->GetOwner(), Copy.get());
  TComponent* G = Copy->GetComponents(1)->FindComponent("Grand");
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->As<TTestLeaf>().GetLevel(), 42);
  for (TComponent* C : {Copy->GetComponents(0), Copy->GetComponents(1), G})
    EXPECT_EQ(static_cast<TTestBase*>(C)->LoadedCalls, 1) << C->GetName();
}

TEST_F(StreamingTest, ReferencesAreFixedUpAfterLoading) {
  auto Root = MakeComponent<TTestAll>();
  Root->SetName("Root");
  auto* A = CreateComponent<TTestAll>(Root.get());
  A->SetName("A");
  auto* B = CreateComponent<TTestAll>(Root.get());
  B->SetName("B");
  A->SetBuddy(B);     // forward: B is read after A
  B->SetBuddy(Root.get());
  auto Copy = Load(Save(Root.get()));
  auto* CA = &Copy->FindComponent("A")->As<TTestAll>();
  auto* CB = &Copy->FindComponent("B")->As<TTestAll>();
  EXPECT_EQ(CA->GetBuddy(), CB);
  EXPECT_EQ(CB->GetBuddy(), Copy.get());

  // The reference is live: freeing B clears it through free notification.
  delete CB;
  EXPECT_EQ(CA->GetBuddy(), nullptr);
}

TEST_F(StreamingTest, ReadsIntoAnExistingInstanceUnderAnOwner) {
  // Clone by streaming: write, create the same class under a new owner, read into it.
  auto Form = MakeComponent<TTestBase>();
  auto Stage = MakeComponent<TTestBase>();
  auto* Original = CreateComponent<TTestAll>(Form.get());
  Original->SetName("Gauge");
  Original->SetInt(99);
  CreateComponent<TTestLeaf>(Original)->SetName("Anim");
  auto Bytes = Save(Original);
  TBytesStream S(Bytes);
  // Stage owns the clone from here on, so the raw pointer needs no delete.
  auto* Clone = static_cast<TTestAll*>(Original->ClassType().Create(Stage.get()));
  EXPECT_EQ(ReadComponent(S, Clone), Clone);
  EXPECT_EQ(Clone->GetOwner(), Stage.get());
  EXPECT_EQ(Clone->GetName(), "Gauge");
  EXPECT_EQ(Clone->GetInt(), 99);
  ASSERT_EQ(Clone->GetComponentCount(), 1);
  EXPECT_EQ(Clone->GetComponents(0)->GetName(), "Anim");

  // Reading the same stream again reuses the existing child instead of duplicating it.
  TBytesStream Again(Bytes);
  ReadComponent(Again, Clone);
  EXPECT_EQ(Clone->GetComponentCount(), 1);

  // A second copy under the same owner gets a unique name.
  TBytesStream Third(Bytes);
  // With no instance but an owner given, the reader creates the root itself and Stage frees it.
  // "Gauge" is already taken there by Clone, hence the suffix.
  auto* Copy2 = ReadComponent(Third, nullptr, Stage.get());
  EXPECT_EQ(Copy2->GetOwner(), Stage.get());
  EXPECT_EQ(Copy2->GetName(), "Gauge_1");
}

TEST_F(StreamingTest, BarePersistentRoundTrips) {
  TTestFont Font;
  Font.SetSize(7.5f);
  Font.GetExtra()->SetWeight(100);
  TBytesStream S;
  WritePersistent(S, &Font);
  // Writing left the position at the end, so the stream is rewound before the same object reads
  // it.
  S.SetPosition(0);
  TTestFont Copy;
  ReadPersistent(S, &Copy);
  EXPECT_EQ(Copy.GetSize(), 7.5f);
  EXPECT_EQ(Copy.GetFamily(), "Sans");
  EXPECT_EQ(Copy.GetExtra()->GetWeight(), 100);
  // The reader must stop exactly at the end of the object, with no bytes left over.
  EXPECT_EQ(S.GetPosition(), S.GetSize());
}

TEST_F(StreamingTest, EveryTruncationRaisesReadErrorAndLeavesNothingBehind) {
  auto Root = MakeRich();
  auto Bytes = Save(Root.get());
  ASSERT_EQ(GLive, 3);
  auto Target = MakeComponent<TTestAll>();
  // Stops one short of the full size, because the complete stream would load without an error.
  for (size_t Len = 0; Len < Bytes.size(); ++Len) {
    std::vector<uint8_t> Cut(Bytes.begin(), Bytes.begin() + static_cast<long>(Len));
    EXPECT_THROW(Load(Cut), EReadError) << "length " << Len;
    EXPECT_EQ(GLive, 4) << "length " << Len;  // the three originals plus Target
    // Into an existing root: no new child stays attached, the states are cleared.
    TBytesStream S(Cut);
    EXPECT_THROW(ReadComponent(S, Target.get()), EReadError) << "length " << Len;
    EXPECT_EQ(Target->GetComponentCount(), 0) << "length " << Len;
    EXPECT_TRUE((Target->GetComponentState() * TComponentStates{csLoading, csReading}).Empty());
  }
}

TEST_F(StreamingTest, CorruptBytesRaiseCleanErrors) {
  auto Root = MakeRich();
  auto Bytes = Save(Root.get());
  // Starts after the four signature bytes and the version byte, which ForeignStreamsAreRejected
  // covers.
  for (size_t I = 5; I < Bytes.size(); ++I) {
    // Flipping the lowest bit always changes the byte, even where one of the fixed values equals
    // the original.
    for (uint8_t Value : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0xFF), uint8_t(Bytes[I] ^ 0x01)}) {
      auto Bad = Bytes;
      Bad[I] = Value;
      try {
        // A changed byte may still give a valid stream; the temporary unique_ptr then frees the
        // tree at once, so GLive is 3 either way.
        Load(Bad);
      } catch (const Exception&) {
        // Any of our errors is fine; a crash, a hang or a foreign exception is not.
      }
      EXPECT_EQ(GLive, 3) << "byte " << I;
    }
  }
}

TEST_F(StreamingTest, ForeignStreamsAreRejected) {
  struct TCase {
    std::vector<uint8_t> Bytes;
    const char* Message;
  };
  const TCase Cases[] = {
      {{}, "Invalid stream format"},
      {{'T', 'P', 'F', '0', 1, 0}, "Invalid stream format"},
      {{'O', 'V', 'C', 'S', 9}, "Unsupported stream version 9"},
      {{'O', 'V', 'C', 'S', 1, 0}, "Invalid stream format: expected a class name"},
      // A length that claims more bytes than the stream holds.
      {{'O', 'V', 'C', 'S', 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'T'}, "Unexpected end of stream"},
  };
  for (const TCase& C : Cases) {
    try {
      Load(C.Bytes);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << C.Message;
    } catch (const EReadError& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
  }
}

TEST_F(StreamingTest, UnknownClassNameRaisesClassNotFound) {
  auto Root = MakeComponent<TTestBase>();
  CreateComponent<TUnregistered>(Root.get())->SetName("Stranger");
  auto Bytes = Save(Root.get());
  try {
    Load(Bytes);
    FAIL();
  } catch (const EClassNotFound& E) {
    EXPECT_STREQ(E.what(), "Class TUnregistered not found");
  }
  EXPECT_THROW(FindClass("TNothing"), EClassNotFound);
  EXPECT_EQ(GetClass("TTestLeaf"), &TTestLeaf::StaticClass());
}

TEST_F(StreamingTest, UnknownPropertyIsAnErrorUnlessSkipped) {
  auto All = MakeComponent<TTestAll>();
  All->SetInt(1);
  All->SetLevel(4);
  // Level precedes Int in the stream, so the leaf class accepts the first and stops at the second,
  // which it lacks.
  auto Bytes = Save(All.get());
  // A build where "TTestAll" names a class with fewer properties.
  UnRegisterClass(&TTestAll::StaticClass());
  RegisterClassAlias(&TTestLeaf::StaticClass(), "TTestAll");
  try {
    Load(Bytes);
    ADD_FAILURE();
  } catch (const EReadError& E) {
    EXPECT_STREQ(E.what(), "Property Int does not exist");
  }
  TBytesStream S(Bytes);
  TReader R(S);
  R.SetSkipUnknownProperties(true);
  std::unique_ptr<TComponent> Leaf(R.ReadRootComponent(nullptr));
  EXPECT_EQ(Leaf->ClassName(), "TTestLeaf");
  EXPECT_EQ(Leaf->As<TTestLeaf>().GetLevel(), 4);
  // The registry outlives the test; the next SetUp registers the usual classes again.
  UnRegisterClass(&TTestLeaf::StaticClass());
}

TEST_F(StreamingTest, PrimitivesCheckTypesAndSkipValues) {
  TBytesStream S;
  {
    TWriter W(S);
    W.WriteInteger(-1);
    W.WriteInteger(40000);
    W.WriteInteger(int64_t(1) << 33);
    W.WriteFloat(2.5);
    W.WriteDate(-1.5);
    W.WriteBoolean(true);
    W.WriteString("text");
    W.WriteIdent("shDark");
    W.WriteSet(TSet<TShade>{shLight, shDark}.Bits(), GetEnumInfo(shLight));
    // The length is passed explicitly because the data starts with a zero byte.
    W.WriteBinary("\0\1\2", 3);
    W.WriteValue(vaNil);
    W.WriteListBegin();
    // A list inside a list: skipping must follow the nesting, or it would stop at the inner end
    // marker.
    W.WriteListBegin();
    W.WriteString("nested");
    W.WriteListEnd();
    W.WriteListEnd();
    W.WriteCollectionBegin();
    W.WriteListBegin();
    W.WritePropName("P");
    W.WriteInteger(1);
    W.WriteListEnd();
    W.WriteListEnd();
    W.WriteString("sentinel");
    W.FlushBuffer();
  }
  S.SetPosition(0);
  {
    TReader R(S);
    EXPECT_EQ(R.ReadInteger(), -1);
    EXPECT_EQ(R.ReadInteger(), 40000);
    EXPECT_THROW(R.ReadInteger(), EReadError);  // 2^33 does not fit
    // The failed read has consumed the oversized integer, so the float is next.
    EXPECT_EQ(R.NextValue(), vaDouble);
    EXPECT_EQ(R.ReadFloat(), 2.5);
    EXPECT_EQ(R.ReadDate(), -1.5);
    EXPECT_TRUE(R.ReadBoolean());
    EXPECT_THROW(R.ReadInteger(), EReadError);  // a string is next
  }
  S.SetPosition(0);
  {
    TReader R(S);
    // Skips the three integers, the float, the date and the boolean.
    for (int I = 0; I < 6; ++I) R.SkipValue();
    EXPECT_EQ(R.ReadString(), "text");
    EXPECT_EQ(R.ReadIdent(), "shDark");
    EXPECT_EQ(R.ReadSet(GetEnumInfo(shLight)), (TSet<TShade>{shLight, shDark}.Bits()));
    EXPECT_EQ(R.ReadBinary(), std::string("\0\1\2", 3));
    for (int I = 0; I < 3; ++I) R.SkipValue();  // nil, nested list, collection
    EXPECT_EQ(R.ReadString(), "sentinel");
    EXPECT_THROW(R.ReadValue(), EReadError);
  }
}

TEST_F(StreamingTest, ReaderLeavesTheStreamRightAfterWhatItRead) {
  TBytesStream S;
  {
    // There is no explicit flush, so the writer must push out its remaining bytes when the scope
    // ends.
    TWriter W(S, 16);  // a small buffer forces several refills
    for (int I = 0; I < 50; ++I) W.WriteString("value " + std::to_string(I));
  }
  S.SetPosition(0);
  {
    // The reader fetches ahead in blocks of 16 bytes, so on destruction it must move the stream
    // back to just after the tenth value. Otherwise the next reader would start too far on instead
    // of at "value 10".
    TReader R(S, 16);
    for (int I = 0; I < 10; ++I) R.SkipValue();
  }
  TReader R(S);
  EXPECT_EQ(R.ReadString(), "value 10");
}

}  // namespace
}  // namespace ov
