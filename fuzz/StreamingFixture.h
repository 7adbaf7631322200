/*
 * Declares a small family of streamable classes whose static PublishProperties functions list
 * names, accessors and defaults for the streaming code. The panel holds its font, string list and
 * collection by value, and the font holds its inner object the same way, so the pointers their
 * getters return live no longer than the panel. The buddy is a plain pointer to another component,
 * kept valid through free notifications. Samples takes a separate path, through the read and write
 * callbacks in DefineProperties. RegisterFuzzClasses has to run before a stream that names the
 * panel or the leaf as a class can be read.
 */
#pragma once
// The component the binary reader is fuzzed with: one published property of every kind, a
// nested persistent object, a string list, a collection, a component reference, a defined
// (custom-streamed) property, and children of two registered classes.

#include <string>
#include <vector>

#include "platform/core/Colors.h"
#include "platform/core/Component.h"
#include "platform/core/DateTime.h"
#include "platform/core/Streaming.h"
#include "platform/core/Strings.h"

namespace ov {

enum TFuzzMood : uint8_t { fmCalm, fmBusy, fmStormy };
// The names stand in the order of the enumerators, which count up from zero, so a new mood needs
// its name at the same position.
OV_ENUM_INFO(TFuzzMood, "fmCalm", "fmBusy", "fmStormy")

namespace fuzzing {

class TFuzzInner : public TPersistent {
  OV_CLASS(TFuzzInner, TPersistent)
 public:
  // The last argument is the default and equals the initial value of FDepth. A value equal to its
  // default can be left out of a stream, so a new object must already hold it; change both
  // together.
  static void PublishProperties(TPropertyBuilder<TFuzzInner>& B) {
    B.Integer("Depth", &TFuzzInner::GetDepth, &TFuzzInner::SetDepth, 1);
  }
  int GetDepth() const { return FDepth; }
  void SetDepth(int V) { FDepth = V; }

 private:
  int FDepth = 1;
};

class TFuzzFont : public TPersistent {
  OV_CLASS(TFuzzFont, TPersistent)
 public:
  static void PublishProperties(TPropertyBuilder<TFuzzFont>& B) {
    // Inner has a getter and no setter: the reader fills the embedded object in place and cannot
    // replace it.
    B.Float("Size", &TFuzzFont::GetSize, &TFuzzFont::SetSize, 12.0)
        .String("Family", &TFuzzFont::GetFamily, &TFuzzFont::SetFamily, "Sans")
        .Object("Inner", &TFuzzFont::GetInner);
  }
  float GetSize() const { return FSize; }
  void SetSize(float V) { FSize = V; }
  const std::string& GetFamily() const { return FFamily; }
  void SetFamily(const std::string& V) { FFamily = V; }
  TFuzzInner* GetInner() { return &FInner; }

 private:
  float FSize = 12;
  std::string FFamily = "Sans";
  TFuzzInner FInner;
};

// Stops are not created by the panel directly: its collection is given this class and makes the
// items from it.
class TFuzzStop : public TCollectionItem {
  OV_CLASS(TFuzzStop, TCollectionItem)
 public:
  static void PublishProperties(TPropertyBuilder<TFuzzStop>& B) {
    B.Float("Offset", &TFuzzStop::GetOffset, &TFuzzStop::SetOffset, 0.0)
        .Color("Color", &TFuzzStop::GetColor, &TFuzzStop::SetColor, 0xFF000000u);
  }
  double GetOffset() const { return FOffset; }
  void SetOffset(double V) { FOffset = V; }
  TAlphaColor GetColor() const { return FColor; }
  void SetColor(TAlphaColor V) { FColor = V; }

 private:
  double FOffset = 0;
  TAlphaColor FColor = 0xFF000000u;
};

class TFuzzLeaf : public TComponent {
  OV_CLASS(TFuzzLeaf, TComponent)
 public:
  using TComponent::TComponent;
  static void PublishProperties(TPropertyBuilder<TFuzzLeaf>& B) {
    B.String("Caption", &TFuzzLeaf::GetCaption, &TFuzzLeaf::SetCaption, "");
  }
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& V) { FCaption = V; }

 private:
  std::string FCaption;
};

class TFuzzPanel : public TComponent {
  OV_CLASS(TFuzzPanel, TComponent)
 public:
  // Members are initialised in declaration order, so FBuddy and FAlways are not yet set when
  // FStops receives the pointer to this panel.
  explicit TFuzzPanel(TComponent* AOwner) : TComponent(AOwner), FStops(&TFuzzStop::StaticClass(), this) {}

  static void PublishProperties(TPropertyBuilder<TFuzzPanel>& B) {
    // Single compares cleanly because 1.5 is exact in both float and double; a default such as 0.1
    // would differ from the float 0.1f once widened. Always is published without a default, so it
    // has no value that would let it be left out.
    B.Integer("Int", &TFuzzPanel::GetInt, &TFuzzPanel::SetInt, 7)
        .Int64("Big", &TFuzzPanel::GetBig, &TFuzzPanel::SetBig, 0)
        .Float("Single", &TFuzzPanel::GetSingle, &TFuzzPanel::SetSingle, 1.5)
        .Float("Double", &TFuzzPanel::GetDouble, &TFuzzPanel::SetDouble, 0.0)
        .Bool("Flag", &TFuzzPanel::GetFlag, &TFuzzPanel::SetFlag, true)
        .String("Text", &TFuzzPanel::GetText, &TFuzzPanel::SetText, "")
        .Enum("Mood", &TFuzzPanel::GetMood, &TFuzzPanel::SetMood, fmBusy)
        .Set("Moods", &TFuzzPanel::GetMoods, &TFuzzPanel::SetMoods, TSet<TFuzzMood>{fmCalm})
        .Color("Color", &TFuzzPanel::GetColor, &TFuzzPanel::SetColor, claWhite)
        .DateTime("When", &TFuzzPanel::GetWhen, &TFuzzPanel::SetWhen, 0.0)
        .Object("Font", &TFuzzPanel::GetFont)
        .Strings("Lines", &TFuzzPanel::GetLines)
        .Collection("Stops", &TFuzzPanel::GetStops)
        .Component("Buddy", &TFuzzPanel::GetBuddy, &TFuzzPanel::SetBuddy)
        .Integer("Always", &TFuzzPanel::GetAlways, &TFuzzPanel::SetAlways);
  }

  int GetInt() const { return FInt; }
  void SetInt(int V) { FInt = V; }
  int64_t GetBig() const { return FBig; }
  void SetBig(int64_t V) { FBig = V; }
  float GetSingle() const { return FSingle; }
  void SetSingle(float V) { FSingle = V; }
  double GetDouble() const { return FDouble; }
  void SetDouble(double V) { FDouble = V; }
  bool GetFlag() const { return FFlag; }
  void SetFlag(bool V) { FFlag = V; }
  const std::string& GetText() const { return FText; }
  void SetText(const std::string& V) { FText = V; }
  TFuzzMood GetMood() const { return FMood; }
  void SetMood(TFuzzMood V) { FMood = V; }
  TSet<TFuzzMood> GetMoods() const { return FMoods; }
  void SetMoods(TSet<TFuzzMood> V) { FMoods = V; }
  TAlphaColor GetColor() const { return FColor; }
  void SetColor(TAlphaColor V) { FColor = V; }
  TDateTime GetWhen() const { return FWhen; }
  void SetWhen(TDateTime V) { FWhen = V; }
  TFuzzFont* GetFont() { return &FFont; }
  TStringList* GetLines() { return &FLines; }
  TCollection* GetStops() { return &FStops; }
  TComponent* GetBuddy() const { return FBuddy; }
  // The old buddy is told to drop this panel before the pointer is overwritten, as afterwards it
  // could no longer be reached. Null clears the reference, and setting the same buddy again
  // removes and renews the registration.
  void SetBuddy(TComponent* V) {
    if (FBuddy) FBuddy->RemoveFreeNotification(this);
    FBuddy = V;
    if (FBuddy) FBuddy->FreeNotification(this);
  }
  int GetAlways() const { return FAlways; }
  void SetAlways(int V) { FAlways = V; }

  // Defined property "Samples": a list of integers.
  std::vector<int> Samples;
  // The base class goes first so that its own defined properties stay in the stream.
  void DefineProperties(TFiler& Filer) override {
    TComponent::DefineProperties(Filer);
    Filer.DefineProperty(
        "Samples",
        [this](TReader& R) {
          // Reading replaces the list: without the clear, values from the stream would be appended
          // to those already there.
          Samples.clear();
          R.ReadListBegin();
          while (!R.EndOfList()) Samples.push_back(R.ReadInteger());
          R.ReadListEnd();
        },
        [this](TWriter& W) {
          // No count is written; the end mark stops the reader's loop. The values 1, -2, 300000
          // become a list start, three integers and a list end.
          W.WriteListBegin();
          for (int S : Samples) W.WriteInteger(S);
          W.WriteListEnd();
        },
        !Samples.empty());
  }

  // Clears the buddy when that component is going away, so the pointer never outlives it. Removal
  // of some other component leaves it alone.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
  }

 private:
  // These initial values repeat the defaults given in PublishProperties and have to change with
  // them.
  int FInt = 7;
  int64_t FBig = 0;
  float FSingle = 1.5f;
  double FDouble = 0;
  bool FFlag = true;
  std::string FText;
  TFuzzMood FMood = fmBusy;
  TSet<TFuzzMood> FMoods{fmCalm};
  TAlphaColor FColor = claWhite;
  TDateTime FWhen = 0;
  TFuzzFont FFont;
  TStringList FLines;
  TCollection FStops;
  // Not owned: the panel only refers to it and never deletes it.
  TComponent* FBuddy = nullptr;
  int FAlways = 0;
};

// Only the two component classes are registered by name. The font and inner object exist inside
// their holders, and stops come from the class given to the collection.
inline void RegisterFuzzClasses() {
  RegisterClasses({&TFuzzPanel::StaticClass(), &TFuzzLeaf::StaticClass()});
}

}  // namespace fuzzing
}  // namespace ov
