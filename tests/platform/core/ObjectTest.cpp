/*
 * Tests the run-time class system with a few small classes: identity and casts, creation by class,
 * Assign, published properties, nested updates and interface queries. TShapeB extends TShapeA and
 * republishes one property, while TShapeC stays unrelated so that casts and assignments between
 * them can fail or take a special path. Error cases compare the full message text, so the class
 * names inside it are part of what is checked.
 */
#include "platform/core/Object.h"

#include <gtest/gtest.h>

#include "platform/core/Component.h"

namespace ov {
namespace {

class TShapeA : public TPersistent {
  OV_CLASS(TShapeA, TPersistent)
 public:
  // Width is given a default and Caption none; the stored checks further down rely on that
  // difference.
  static void PublishProperties(TPropertyBuilder<TShapeA>& B) {
    B.Float("Width", &TShapeA::GetWidth, &TShapeA::SetWidth, 1.0)
        .String("Caption", &TShapeA::GetCaption, &TShapeA::SetCaption);
  }
  float GetWidth() const { return FWidth; }
  void SetWidth(float V) { FWidth = V; }
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& V) { FCaption = V; }
  // A knows how to copy itself into a C (C does not know A).
  void AssignTo(TPersistent* Dest) const override;

 private:
  float FWidth = 1;
  std::string FCaption;
};

// The published default of Width is 2 here while FWidth still starts at 1: a declared default
// decides what is stored, not what a new object holds.
class TShapeB : public TShapeA {
  OV_CLASS(TShapeB, TShapeA)
 public:
  static void PublishProperties(TPropertyBuilder<TShapeB>& B) {
    // Republishing an inherited property changes its default but keeps its place.
    B.Float("Width", &TShapeB::GetWidth, &TShapeB::SetWidth, 2.0).Integer("Depth", &TShapeB::GetDepth, &TShapeB::SetDepth, 0);
  }
  int GetDepth() const { return FDepth; }
  void SetDepth(int V) { FDepth = V; }
  void Draw() const { AbstractError(this, "Draw"); }

 private:
  int FDepth = 0;
};

class TShapeC : public TPersistent {
  OV_CLASS(TShapeC, TPersistent)
 public:
  float Copied = 0;
};

// Defined after TShapeC because dynamic_cast needs the complete type.
void TShapeA::AssignTo(TPersistent* Dest) const {
  if (auto* C = dynamic_cast<TShapeC*>(Dest)) {
    C->Copied = FWidth;
    return;
  }
  // Any other target goes to the base method, which raises the conversion error.
  TPersistent::AssignTo(Dest);
}

class TAbstractThing : public TPersistent {
  OV_CLASS(TAbstractThing, TPersistent)
 public:
  virtual void Run() = 0;
};

TEST(ObjectTest, ClassIdentityAndChecks) {
  TShapeB B;
  const TObject& O = B;
  EXPECT_EQ(O.ClassName(), "TShapeB");
  EXPECT_EQ(O.ClassType().ClassParent(), &TShapeA::StaticClass());
  EXPECT_TRUE(O.InheritsFrom(&TPersistent::StaticClass()));
  EXPECT_FALSE(O.InheritsFrom(&TShapeC::StaticClass()));
  EXPECT_TRUE(O.Is<TShapeA>());
  EXPECT_FALSE(Is<TShapeA>(nullptr));
  EXPECT_EQ(&O.As<TShapeA>(), &B);
  EXPECT_EQ(As<TShapeA>(static_cast<TObject*>(nullptr)), nullptr);
  try {
    O.As<TShapeC>();
    FAIL();
  } catch (const EInvalidCast& E) {
    EXPECT_STREQ(E.what(), "Invalid class typecast: TShapeB is not a TShapeC");
  }
}

TEST(ObjectTest, NewInstanceMakesTheSameClass) {
  TShapeB B;
  std::unique_ptr<TObject> Fresh = static_cast<const TObject&>(B).NewInstance();
  EXPECT_EQ(Fresh->ClassName(), "TShapeB");
  // 1 is the field's initial value; the published default of 2 is not applied on creation.
  EXPECT_EQ(Fresh->As<TShapeB>().GetWidth(), 1.0f);
  EXPECT_FALSE(TAbstractThing::StaticClass().CanCreate());
  try {
    TAbstractThing::StaticClass().Create();
    FAIL();
  } catch (const EAbstractError& E) {
    EXPECT_STREQ(E.what(), "Cannot create an instance of abstract class TAbstractThing");
  }
  try {
    B.Draw();
    FAIL();
  } catch (const EAbstractError& E) {
    EXPECT_STREQ(E.what(), "Abstract method TShapeB.Draw called");
  }
}

TEST(ObjectTest, AssignFallsBackToAssignToThenFails) {
  TShapeA A;
  A.SetWidth(5);
  TShapeC C;
  C.Assign(&A);  // C cannot take an A, but A can give itself to a C
  EXPECT_EQ(C.Copied, 5);

  struct TCase {
    TPersistent* Dest;
    const TPersistent* Source;
    const char* Message;
  };
  TShapeB B;
  // A to B fails although B derives from A, because A's AssignTo accepts just a TShapeC. The
  // message names the source first, and a null source is called nil.
  const TCase Cases[] = {
      {&B, &A, "Cannot assign a TShapeA to a TShapeB"},
      {&A, &C, "Cannot assign a TShapeC to a TShapeA"},
      {&B, nullptr, "Cannot assign a nil to a TShapeB"},
  };
  for (const TCase& K : Cases) {
    try {
      K.Dest->Assign(K.Source);
      ADD_FAILURE() << K.Message;
    } catch (const EConversionError& E) {
      EXPECT_STREQ(E.what(), K.Message);
    }
  }
}

TEST(ObjectTest, PublishedPropertiesAreInheritedAndReachableByName) {
  // Inherited properties come first, so Width and Caption keep places 0 and 1 and Depth is added
  // last. The parent's own list must stay at two entries.
  const auto& Props = TShapeB::StaticClass().Properties();
  ASSERT_EQ(Props.size(), 3u);
  EXPECT_EQ(Props[0]->Name, "Width");
  EXPECT_EQ(Props[0]->FloatDefault, 2.0);
  EXPECT_EQ(Props[1]->Name, "Caption");
  EXPECT_EQ(Props[2]->Name, "Depth");
  EXPECT_EQ(TShapeA::StaticClass().Properties().size(), 2u);

  TShapeB B;
  // Lookup ignores case: "width" and "CAPTION" find their properties.
  SetFloatProp(&B, "width", 4.5);
  SetStrProp(&B, "Caption", "hi");
  SetFloatProp(&B, "Depth", 3);  // numbers convert into integer properties
  EXPECT_EQ(B.GetWidth(), 4.5f);
  EXPECT_EQ(GetStrProp(&B, "CAPTION"), "hi");
  EXPECT_EQ(GetOrdProp(&B, "Depth"), 3);
  EXPECT_TRUE(IsPublishedProp(&B, "Depth"));
  EXPECT_FALSE(IsPublishedProp(&B, "Height"));
  EXPECT_THROW(GetFloatProp(&B, "Height"), EPropertyError);
  EXPECT_THROW(GetStrProp(&B, "Depth"), EPropertyError);
  // Stored rule: a declared default is not stored; no default means always stored.
  EXPECT_TRUE(Props[0]->IsStored(B));
  B.SetWidth(2);
  EXPECT_FALSE(Props[0]->IsStored(B));
  EXPECT_TRUE(Props[1]->IsStored(TShapeB()));
}

class TCounter : public TUpdateBracket {
 public:
  int Begins = 0, Ends = 0;

 protected:
  void DoBeginUpdate() override { ++Begins; }
  void DoEndUpdate() override { ++Ends; }
};

TEST(ObjectTest, UpdateBracketNestsAndIgnoresStrayEnds) {
  TCounter C;
  // An unmatched end must not take the count below zero, or the next begin would fail to open the
  // bracket.
  C.EndUpdate();
  {
    // The guard raises the count to 1 and the inner begin to 2; the inner end brings it back to 1,
    // so DoEndUpdate waits until the guard is destroyed.
    TUpdateGuard Outer(&C);
    C.BeginUpdate();
    EXPECT_TRUE(C.IsUpdating());
    C.EndUpdate();
    EXPECT_EQ(C.Ends, 0);
  }
  EXPECT_FALSE(C.IsUpdating());
  EXPECT_EQ(C.Begins, 1);
  EXPECT_EQ(C.Ends, 1);
}

class IGreeter {
 public:
  virtual ~IGreeter() = default;
  virtual std::string Greet() const = 0;
};

class TGreeter : public TInterfacedObject, public IGreeter {
  OV_CLASS(TGreeter, TInterfacedObject)
 public:
  std::string Greet() const override { return "hello"; }
};

TEST(ObjectTest, InterfacesAreQueriedByCast) {
  auto G = std::make_shared<TGreeter>();
  // IGreeter has no tie to TObject, so the query has to cast across the two bases of TGreeter.
  std::shared_ptr<IGreeter> I = Supports<IGreeter>(G);
  ASSERT_NE(I, nullptr);
  EXPECT_EQ(I->Greet(), "hello");
  TShapeA A;
  EXPECT_EQ(Supports<IGreeter>(&A), nullptr);
}

}  // namespace
}  // namespace ov
