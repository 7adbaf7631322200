/*
 * Tests component ownership, naming, notifications and construction hooks, followed by collections
 * of items. Nodes write their destruction, and on request the inserts and removals they hear of,
 * to a shared event log, which lets the tests compare the exact order of events. Owned components
 * are created with a raw pointer and freed by their owner unless a test deletes them first. The
 * fixture empties the log before each test.
 */
#include "platform/core/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ov {
namespace {

// Kept outside the nodes because destructors write to it, and the entries are read after the nodes
// are gone.
std::vector<std::string> GEvents;

class TNode : public TComponent {
  OV_CLASS(TNode, TComponent)
 public:
  explicit TNode(TComponent* AOwner, std::string Label = "") : TComponent(AOwner), FLabel(std::move(Label)) {}
  ~TNode() override {
    // The destroying state has to be set before this body runs, so setting it in the base
    // destructor would be too late and the suffix would show up in the log.
    GEvents.push_back("free " + FLabel + (IsDestroying() ? "" : " (not destroying)"));
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    // The base call comes first and passes the event on to owned components, which is why a
    // child's entry precedes its owner's in the log.
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Target) Target = nullptr;
    // Reads the label of the other node, so that node must be complete: an insert may be announced
    // only after its constructor and a removal only before its destructor. The cast relies on
    // these tests using no components other than TNode and its descendants.
    if (Watch) GEvents.push_back(FLabel + (Operation == opInsert ? " sees insert " : " sees remove ") +
                                 static_cast<TNode*>(AComponent)->FLabel);
  }
  void SetTarget(TNode* V) {
    // The old target is released before the new one is registered, so each node is registered with
    // at most its current target. Setting the same target again removes and restores the
    // registration, and null on either side is skipped.
    if (Target) Target->RemoveFreeNotification(this);
    Target = V;
    if (Target) Target->FreeNotification(this);
  }
  const std::string& Label() const { return FLabel; }

  TNode* Target = nullptr;
  bool Watch = false;

 private:
  std::string FLabel;
};

// Records what the most-derived constructor had done when AfterConstruction ran.
class TTemplated : public TNode {
  OV_CLASS(TTemplated, TNode)
 public:
  // Assigned in the constructor body, after the TNode part is done, so a hook called from a base
  // constructor would still see an empty string.
  explicit TTemplated(TComponent* AOwner) : TNode(AOwner, "templated") { Template = "loaded by constructor"; }
  void AfterConstruction() override {
    SeenInAfterConstruction = Template;
    ++AfterConstructionCalls;
  }
  std::string Template;
  std::string SeenInAfterConstruction;
  int AfterConstructionCalls = 0;
};

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override { GEvents.clear(); }
};

TEST_F(ComponentTest, OwnerKeepsCreationOrderAndFreesItsComponents) {
  {
    auto Owner = MakeComponent<TNode>("owner");
    auto* A = CreateComponent<TNode>(Owner.get(), "a");
    auto* B = CreateComponent<TNode>(Owner.get(), "b");
    auto* C = CreateComponent<TNode>(B, "c");
    ASSERT_EQ(Owner->GetComponentCount(), 2);
    EXPECT_EQ(Owner->GetComponents(0), A);
    EXPECT_EQ(Owner->GetComponents(1), B);
    EXPECT_EQ(C->GetOwner(), B);
    EXPECT_EQ(B->GetComponentIndex(), 1);
    try {
      Owner->GetComponents(5);
      FAIL();
    } catch (const EListError& E) {
      EXPECT_STREQ(E.what(), "List index out of bounds (5)");
    }
    // Freeing an owned component yourself takes it out of its owner.
    delete A;
    EXPECT_EQ(Owner->GetComponentCount(), 1);
    EXPECT_EQ(Owner->GetComponents(0), B);
    // Moving ownership.
    Owner->InsertComponent(C);
    EXPECT_EQ(C->GetOwner(), Owner.get());
    EXPECT_EQ(B->GetComponentCount(), 0);
    // The owner already owns C, so the reverse link would close a cycle in which each would free
    // the other.
    EXPECT_THROW(C->InsertComponent(Owner.get()), EComponentError);
    // Drops the entry left by deleting A, so only the teardown is compared. At this point the
    // owner holds b and then c.
    GEvents.clear();
  }
  // The owner goes after its components, which go last first; each knows it is dying.
  EXPECT_EQ(GEvents, (std::vector<std::string>{"free c", "free b", "free owner"}));
}

TEST_F(ComponentTest, NamesAreUniquePerOwnerAndValid) {
  auto Owner = MakeComponent<TNode>("owner");
  auto* A = CreateComponent<TNode>(Owner.get(), "a");
  auto* B = CreateComponent<TNode>(Owner.get(), "b");
  A->SetName("Button1");
  // Names keep their spelling but are compared without regard to case, which is also why "BUTTON1"
  // is refused next.
  EXPECT_EQ(Owner->FindComponent("button1"), A);
  try {
    B->SetName("BUTTON1");
    FAIL();
  } catch (const EComponentError& E) {
    EXPECT_STREQ(E.what(), "A component named BUTTON1 already exists");
  }
  // Refused are a leading digit, a blank, a hyphen and a letter outside ASCII. A failed call must
  // leave the old name, here the empty one, in place.
  for (const char* Bad : {"1abc", "a b", "a-b", "\xC3\xA9"}) EXPECT_THROW(B->SetName(Bad), EComponentError) << Bad;
  EXPECT_EQ(B->GetName(), "");
  // The same name is fine under another owner, but not when moved next to its twin.
  auto Other = MakeComponent<TNode>("other");
  auto* Twin = CreateComponent<TNode>(Other.get(), "twin");
  Twin->SetName("Button1");
  EXPECT_THROW(Owner->InsertComponent(Twin), EComponentError);
  // The clash has to be found before the component leaves its old owner, or a refused move would
  // orphan it.
  EXPECT_EQ(Twin->GetOwner(), Other.get());
  A->SetTag(-7);
  EXPECT_EQ(A->GetTag(), -7);
}

TEST_F(ComponentTest, FreeNotificationClearsReferences) {
  auto FormA = MakeComponent<TNode>("formA");
  auto FormB = MakeComponent<TNode>("formB");
  auto* Viewer = CreateComponent<TNode>(FormA.get(), "viewer");
  auto* Doc = CreateComponent<TNode>(FormB.get(), "doc");
  // The two nodes have different owners, so neither would hear of the other's removal through
  // ownership; the registration made here is the only link.
  Viewer->SetTarget(Doc);
  delete Doc;
  EXPECT_EQ(Viewer->Target, nullptr);

  // After RemoveFreeNotification no call arrives; the viewer dying first leaves the
  // document with no dangling entry (ASan would catch it at the document's death).
  auto* Doc2 = CreateComponent<TNode>(FormB.get(), "doc2");
  Viewer->SetTarget(Doc2);
  Viewer->Watch = true;
  // Goes round SetTarget in order to cut the notification while the viewer still points at the
  // document.
  Doc2->RemoveFreeNotification(Viewer);
  Viewer->Target = nullptr;  // the viewer no longer tracks it, so it must drop it itself
  GEvents.clear();
  delete Doc2;
  EXPECT_EQ(GEvents, (std::vector<std::string>{"free doc2"}));
  Viewer->Watch = false;
  auto* Doc3 = CreateComponent<TNode>(FormB.get(), "doc3");
  Viewer->SetTarget(Doc3);
  delete Viewer;
  delete Doc3;
}

TEST_F(ComponentTest, OwnerAndSiblingsHearInsertAndRemove) {
  auto Owner = MakeComponent<TNode>("owner");
  Owner->Watch = true;
  auto* A = CreateComponent<TNode>(Owner.get(), "a");
  // Switched on after its own insertion, so "a" logs only what happens to its sibling.
  A->Watch = true;
  auto* B = CreateComponent<TNode>(Owner.get(), "b");
  delete B;
  // The owner passes what it hears on to its other components; a removal arrives while the
  // dying component is still whole.
  std::vector<std::string> Expected = {"owner sees insert a", "a sees insert b", "owner sees insert b",
                                       "a sees remove b",     "owner sees remove b", "free b"};
  EXPECT_EQ(GEvents, Expected);
}

TEST_F(ComponentTest, AfterConstructionRunsOnceTheMostDerivedConstructorIsDone) {
  auto Owner = MakeComponent<TNode>("owner");
  auto* T = CreateComponent<TTemplated>(Owner.get());
  EXPECT_EQ(T->SeenInAfterConstruction, "loaded by constructor");
  EXPECT_EQ(T->AfterConstructionCalls, 1);
  // Through the metaclass ("a new object of the same class") as well.
  auto* T2 = static_cast<TTemplated*>(T->ClassType().Create(Owner.get()));
  EXPECT_EQ(T2->GetOwner(), Owner.get());
  EXPECT_EQ(T2->SeenInAfterConstruction, "loaded by constructor");
  EXPECT_EQ(T2->AfterConstructionCalls, 1);
}

TEST_F(ComponentTest, DesigningStatePropagates) {
  auto Owner = MakeComponent<TNode>("owner");
  auto* A = CreateComponent<TNode>(Owner.get(), "a");
  Owner->SetDesigning(true);
  EXPECT_TRUE(A->IsDesigning());
  // The second argument turns off passing the state on, so the child keeps what it was given
  // before.
  Owner->SetDesigning(false, false);
  EXPECT_FALSE(Owner->IsDesigning());
  EXPECT_TRUE(A->IsDesigning());
}

class TStop : public TCollectionItem {
  OV_CLASS(TStop, TCollectionItem)
 public:
  double GetOffset() const { return FOffset; }
  void SetOffset(double V) {
    FOffset = V;
    // False marks a change to this item alone, so the collection reports the item itself; a null
    // item in the update means the collection as a whole changed.
    Changed(false);
  }
  void Assign(const TPersistent* Source) override {
    // Goes through the setter, so a copied offset is reported like any other change. Any source
    // that is not a TStop, including null, is left to the base class.
    if (auto* S = dynamic_cast<const TStop*>(Source)) return SetOffset(S->FOffset);
    TCollectionItem::Assign(Source);
  }

 private:
  double FOffset = 0;
};

TEST_F(ComponentTest, CollectionCreatesItemsAndReportsChanges) {
  TCollection Stops(&TStop::StaticClass());
  std::vector<TCollectionItem*> Updates;
  Stops.OnUpdate = [&](TCollection*, TCollectionItem* Item) { Updates.push_back(Item); };
  auto* S0 = Stops.Add();
  EXPECT_EQ(S0->ClassName(), "TStop");
  EXPECT_EQ(S0->GetCollection(), &Stops);
  Stops.Item<TStop>(0)->SetOffset(0.5);
  // Adding gives the null entry, setting the offset gives the item.
  EXPECT_EQ(Updates, (std::vector<TCollectionItem*>{nullptr, S0}));

  Updates.clear();
  Stops.BeginUpdate();
  Stops.Add();
  Stops.Insert(0);
  Stops.EndUpdate();
  // Two structural changes inside the bracket collapse into one report. The insertion at 0 pushes
  // the first item to index 1, between the two new ones.
  EXPECT_EQ(Updates, (std::vector<TCollectionItem*>{nullptr}));
  EXPECT_EQ(Stops.GetCount(), 3);
  EXPECT_EQ(S0->GetIndex(), 1);
  EXPECT_THROW(Stops.GetItems(3), EListError);

  TCollection Copy(&TStop::StaticClass());
  Copy.Assign(&Stops);
  ASSERT_EQ(Copy.GetCount(), 3);
  EXPECT_EQ(Copy.Item<TStop>(1)->GetOffset(), 0.5);
  // The typed accessor checks the item's real class instead of casting blindly.
  EXPECT_THROW(Copy.Item<TNode>(0), EInvalidCast);

  delete S0;  // an item freed directly leaves its collection
  EXPECT_EQ(Stops.GetCount(), 2);
  Stops.Clear();
  EXPECT_EQ(Stops.GetCount(), 0);
}

}  // namespace
}  // namespace ov
