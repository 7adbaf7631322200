/*
 * Supplies an object graph that exercises component streaming and records how it was treated.
 * PublishProperties in each class ties property names to accessors and, for many of them, to a
 * default that decides whether the value is written. Component setters store the value and then
 * usually log the call through Record, so a test can check both the data and the state in which it
 * arrived. RegisterStreamingClasses has to run before reading a stream that names these component
 * classes.
 */
#pragma once
// Test components for the binary component streaming, shared by its unit tests and the
// streaming fuzz target: one published property of every kind, a nested persistent object, a
// string list, a collection, a component reference, a defined (custom-streamed) property, and
// two registered component classes that record how their setters were called.

#include <string>
#include <vector>

#include "platform/core/Colors.h"
#include "platform/core/Component.h"
#include "platform/core/DateTime.h"
#include "platform/core/Streaming.h"
#include "platform/core/Strings.h"

namespace ov {

enum TShade : uint8_t { shLight, shMedium, shDark };
// The names stand in the same order as the enumerators, so a new shade needs its name at the
// matching place.
OV_ENUM_INFO(TShade, "shLight", "shMedium", "shDark")

namespace streamtest {

// Live instances of the component classes, so a test can check that nothing leaked or dangles.
inline int GLive = 0;

// A nested persistent object: written as "Font.Size", "Font.Family", "Font.Extra.Weight".
class TTestWeight : public TPersistent {
  OV_CLASS(TTestWeight, TPersistent)
 public:
  static void PublishProperties(TPropertyBuilder<TTestWeight>& B) {
    // The declared default must equal the field's initial value. A value equal to the default is
    // left out of the stream, so if the field started at 300, a saved 400 would come back as 300.
    B.Integer("Weight", &TTestWeight::GetWeight, &TTestWeight::SetWeight, 400);
  }
  int GetWeight() const { return FWeight; }
  void SetWeight(int V) { FWeight = V; }

 private:
  int FWeight = 400;
};

class TTestFont : public TPersistent {
  OV_CLASS(TTestFont, TPersistent)
 public:
  static void PublishProperties(TPropertyBuilder<TTestFont>& B) {
    // Size is a float here while Offset in TTestPoint is a double, so the Float kind is covered at
    // both widths. Extra has no setter: the nested object exists already and is filled in place.
    B.Float("Size", &TTestFont::GetSize, &TTestFont::SetSize, 12.0)
        .String("Family", &TTestFont::GetFamily, &TTestFont::SetFamily, "Sans")
        .Object("Extra", &TTestFont::GetExtra);
  }
  float GetSize() const { return FSize; }
  void SetSize(float V) { FSize = V; }
  const std::string& GetFamily() const { return FFamily; }
  void SetFamily(const std::string& V) { FFamily = V; }
  // Points at a member, so it is not null and lives exactly as long as the font.
  TTestWeight* GetExtra() { return &FExtra; }

 private:
  float FSize = 12;
  std::string FFamily = "Sans";
  TTestWeight FExtra;
};

class TTestPoint : public TCollectionItem {
  OV_CLASS(TTestPoint, TCollectionItem)
 public:
  static void PublishProperties(TPropertyBuilder<TTestPoint>& B) {
    B.Float("Offset", &TTestPoint::GetOffset, &TTestPoint::SetOffset, 0.0)
        .Color("Color", &TTestPoint::GetColor, &TTestPoint::SetColor, 0xFF000000u);
  }
  double GetOffset() const { return FOffset; }
  void SetOffset(double V) { FOffset = V; }
  TAlphaColor GetColor() const { return FColor; }
  void SetColor(TAlphaColor V) { FColor = V; }

 private:
  double FOffset = 0;
  TAlphaColor FColor = 0xFF000000u;
};

class TTestBase : public TComponent, public TUpdateBracket {
  OV_CLASS(TTestBase, TComponent)
 public:
  // Derived components pass through this constructor and the destructor below, so GLive counts
  // them too.
  explicit TTestBase(TComponent* AOwner) : TComponent(AOwner) { ++GLive; }
  ~TTestBase() override { --GLive; }
  static void PublishProperties(TPropertyBuilder<TTestBase>& B) {
    B.Integer("Level", &TTestBase::GetLevel, &TTestBase::SetLevel, 0);
  }
  int GetLevel() const { return FLevel; }
  // The call is recorded even when the value does not change, so the log shows calls and not
  // changes.
  void SetLevel(int V) {
    FLevel = V;
    Record("Level");
  }
  void Loaded() override {
    // The base class handles the end of loading first; the counter then lets a test tell one call
    // from several.
    TComponent::Loaded();
    LoadedCalls++;
  }

  // What the setters saw: the property name and whether the component was in the loading
  // state, inside an update, in order.
  std::vector<std::string> Log;
  int LoadedCalls = 0;
  int EndUpdates = 0;

 protected:
  // Adds one suffix for each state that is missing. A plain "Level" means the component was
  // loading, reading and inside an update; a call from ordinary code with none of these gives
  // "Level!notloading!notreading!notupdating".
  void Record(const std::string& Name) {
    TComponentStates S = GetComponentState();
    Log.push_back(Name + (S.Contains(csLoading) ? "" : "!notloading") + (S.Contains(csReading) ? "" : "!notreading") +
                  (IsUpdating() ? "" : "!notupdating"));
  }
  void DoEndUpdate() override { EndUpdates++; }

 private:
  int FLevel = 0;
};

// One property of every kind.
class TTestAll : public TTestBase {
  OV_CLASS(TTestAll, TTestBase)
 public:
  explicit TTestAll(TComponent* AOwner) : TTestBase(AOwner), FPoints(&TTestPoint::StaticClass(), this) {}

  static void PublishProperties(TPropertyBuilder<TTestAll>& B) {
    // The defaults repeat the initial values of the fields at the end of the class, so a fresh
    // object writes few properties. For Single, 1.5 has an exact binary form and compares equal as
    // float and as double.
    B.Integer("Int", &TTestAll::GetInt, &TTestAll::SetInt, 7)
        .Int64("Big", &TTestAll::GetBig, &TTestAll::SetBig, 0)
        .Float("Single", &TTestAll::GetSingle, &TTestAll::SetSingle, 1.5)
        .Float("Double", &TTestAll::GetDouble, &TTestAll::SetDouble, 0.0)
        .Bool("Flag", &TTestAll::GetFlag, &TTestAll::SetFlag, true)
        .String("Text", &TTestAll::GetText, &TTestAll::SetText, "")
        .Enum("Shade", &TTestAll::GetShade, &TTestAll::SetShade, shMedium)
        .Set("Shades", &TTestAll::GetShades, &TTestAll::SetShades, TSet<TShade>{shLight})
        .Color("Color", &TTestAll::GetColor, &TTestAll::SetColor, claWhite)
        .DateTime("When", &TTestAll::GetWhen, &TTestAll::SetWhen, 0.0)
        .Object("Font", &TTestAll::GetFont)
        .Strings("Lines", &TTestAll::GetLines)
        .Collection("Points", &TTestAll::GetPoints)
        .Component("Buddy", &TTestAll::GetBuddy, &TTestAll::SetBuddy)
        // No declared default: always written.
        .Integer("Always", &TTestAll::GetAlways, &TTestAll::SetAlways)
        // Own stored rule: only when odd.
        .Integer("Odd", &TTestAll::GetOdd, &TTestAll::SetOdd).Stored([](const TTestAll& A) { return A.GetOdd() % 2 != 0; })
        // Read-only: visible by name, never streamed.
        .Integer("Computed", [](const TTestAll& A) { return A.GetInt() * 2; });
  }

  int GetInt() const { return FInt; }
  void SetInt(int V) { FInt = V; Record("Int"); }
  int64_t GetBig() const { return FBig; }
  void SetBig(int64_t V) { FBig = V; Record("Big"); }
  float GetSingle() const { return FSingle; }
  void SetSingle(float V) { FSingle = V; Record("Single"); }
  double GetDouble() const { return FDouble; }
  void SetDouble(double V) { FDouble = V; Record("Double"); }
  bool GetFlag() const { return FFlag; }
  void SetFlag(bool V) { FFlag = V; Record("Flag"); }
  const std::string& GetText() const { return FText; }
  void SetText(const std::string& V) { FText = V; Record("Text"); }
  TShade GetShade() const { return FShade; }
  void SetShade(TShade V) { FShade = V; Record("Shade"); }
  TSet<TShade> GetShades() const { return FShades; }
  void SetShades(TSet<TShade> V) { FShades = V; Record("Shades"); }
  TAlphaColor GetColor() const { return FColor; }
  void SetColor(TAlphaColor V) { FColor = V; Record("Color"); }
  TDateTime GetWhen() const { return FWhen; }
  void SetWhen(TDateTime V) { FWhen = V; Record("When"); }
  TTestFont* GetFont() { return &FFont; }
  TStringList* GetLines() { return &FLines; }
  TCollection* GetPoints() { return &FPoints; }
  TTestAll* GetBuddy() const { return FBuddy; }
  // The old buddy is released before the new one is stored, so this component stays registered
  // with the current buddy alone. Null simply clears the reference.
  void SetBuddy(TTestAll* V) {
    if (FBuddy) FBuddy->RemoveFreeNotification(this);
    FBuddy = V;
    if (FBuddy) FBuddy->FreeNotification(this);
    Record("Buddy");
  }
  int GetAlways() const { return FAlways; }
  void SetAlways(int V) { FAlways = V; Record("Always"); }
  int GetOdd() const { return FOdd; }
  // Unlike the setters above, this one leaves no entry in Log.
  void SetOdd(int V) { FOdd = V; }

  // Defined property "Samples": a list of integers, written only when there are some.
  std::vector<int> Samples;
  void DefineProperties(TFiler& Filer) override {
    TTestBase::DefineProperties(Filer);
    // The reader and the writer must mirror each other: for samples 3 and 5 the stream holds a
    // list begin, 3, 5 and a list end. The last argument leaves the property out when there are no
    // samples.
    Filer.DefineProperty(
        "Samples",
        [this](TReader& R) {
          // Clearing first makes the streamed list replace old samples instead of extending them.
          Samples.clear();
          R.ReadListBegin();
          while (!R.EndOfList()) Samples.push_back(R.ReadInteger());
          R.ReadListEnd();
        },
        [this](TWriter& W) {
          W.WriteListBegin();
          for (int S : Samples) W.WriteInteger(S);
          W.WriteListEnd();
        },
        !Samples.empty());
  }

  void Notification(TComponent* AComponent, TOperation Operation) override {
    TTestBase::Notification(AComponent, Operation);
    // Drops the reference when the buddy goes away. SetBuddy asked for this notice, and without it
    // FBuddy would dangle.
    if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
  }

 private:
  int FInt = 7;
  int64_t FBig = 0;
  float FSingle = 1.5f;
  double FDouble = 0;
  bool FFlag = true;
  std::string FText;
  TShade FShade = shMedium;
  TSet<TShade> FShades{shLight};
  TAlphaColor FColor = claWhite;
  TDateTime FWhen = 0;
  TTestFont FFont;
  TStringList FLines;
  TCollection FPoints;
  // A reference to another component, not owned: this class does not delete it.
  TTestAll* FBuddy = nullptr;
  int FAlways = 0;
  int FOdd = 0;
};

// Adds no properties of its own, so it streams just what it inherits, which gives a second
// component class with little data.
class TTestLeaf : public TTestBase {
  OV_CLASS(TTestLeaf, TTestBase)
 public:
  using TTestBase::TTestBase;
};

// Makes the component classes known to the reader.
inline void RegisterStreamingClasses() {
  // Only component classes are listed. The font, the weight and the points are reached through the
  // properties of a component.
  RegisterClasses({&TTestAll::StaticClass(), &TTestLeaf::StaticClass(), &TTestBase::StaticClass()});
}

}  // namespace streamtest
}  // namespace ov
