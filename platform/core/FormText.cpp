#include "platform/core/FormText.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "platform/core/PropertyText.h"
#include "platform/core/StrUtils.h"
#include "platform/core/Streaming.h"

namespace ov {

EFormTextError::EFormTextError(const std::string& Source, int Line, const std::string& What)
    : Exception(Source + ":" + std::to_string(Line) + ": " + What), FLine(Line), FWhat(What) {}

namespace {

// How deep objects may nest: a text cannot exhaust the stack.
constexpr int kMaxDepth = 64;

enum TTokenKind : uint8_t { tkEnd, tkIdent, tkNumber, tkHex, tkString, tkSymbol };

struct TToken {
  TTokenKind Kind = tkEnd;
  std::string Text;  // strings unquoted; symbols one character
  int Line = 1;
};

class TLexer {
 public:
  TLexer(std::string_view Text, const std::string& Source) : FText(Text), FSource(Source) { Advance(); }

  const TToken& Peek() const { return FToken; }
  TToken Take() {
    TToken T = FToken;
    Advance();
    return T;
  }
  [[noreturn]] void Fail(const std::string& What, int Line = 0) const {
    throw EFormTextError(FSource, Line ? Line : FToken.Line, What);
  }

 private:
  static bool IsIdentStart(char C) { return std::isalpha(uint8_t(C)) || C == '_'; }
  static bool IsIdentChar(char C) { return std::isalnum(uint8_t(C)) || C == '_' || C == '.'; }

  void SkipBlanks() {
    while (FPos < FText.size()) {
      const char C = FText[FPos];
      if (C == '\n') {
        ++FLine;
        ++FPos;
      } else if (C == ' ' || C == '\t' || C == '\r') {
        ++FPos;
      } else if (C == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '/') {
        while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
      } else {
        return;
      }
    }
  }

  void Advance() {
    SkipBlanks();
    FToken = TToken{};
    FToken.Line = FLine;
    if (FPos >= FText.size()) return;
    const char C = FText[FPos];
    const size_t Start = FPos;
    if (C == '\'') {
      FToken.Kind = tkString;
      ++FPos;
      for (;;) {
        if (FPos >= FText.size() || FText[FPos] == '\n') Fail("unterminated string");
        if (FText[FPos] == '\'') {
          if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
            FToken.Text += '\'';
            FPos += 2;
            continue;
          }
          ++FPos;
          break;
        }
        FToken.Text += FText[FPos++];
      }
      return;
    }
    if (C == '#' || (C == '0' && FPos + 1 < FText.size() && (FText[FPos + 1] == 'x' || FText[FPos + 1] == 'X'))) {
      FToken.Kind = tkHex;
      FPos += C == '#' ? 1 : 2;
      // Up to the end of the word, so a bad digit shows in the value's message.
      while (FPos < FText.size() && (std::isalnum(uint8_t(FText[FPos])) || FText[FPos] == '_')) ++FPos;
      FToken.Text = std::string(FText.substr(Start, FPos - Start));
      return;
    }
    if (std::isdigit(uint8_t(C)) || ((C == '-' || C == '+') && FPos + 1 < FText.size() &&
                                     (std::isdigit(uint8_t(FText[FPos + 1])) || FText[FPos + 1] == '.'))) {
      FToken.Kind = tkNumber;
      ++FPos;
      while (FPos < FText.size()) {
        const char D = FText[FPos];
        const bool Exponent = D == 'e' || D == 'E';
        if (std::isdigit(uint8_t(D)) || D == '.' || Exponent) {
          ++FPos;
          if (Exponent && FPos < FText.size() && (FText[FPos] == '-' || FText[FPos] == '+')) ++FPos;
        } else {
          break;
        }
      }
      FToken.Text = std::string(FText.substr(Start, FPos - Start));
      return;
    }
    if (IsIdentStart(C)) {
      FToken.Kind = tkIdent;
      while (FPos < FText.size() && IsIdentChar(FText[FPos])) ++FPos;
      FToken.Text = std::string(FText.substr(Start, FPos - Start));
      return;
    }
    if (C == ':' || C == '=' || C == '[' || C == ']' || C == '(' || C == ')' || C == ',') {
      FToken.Kind = tkSymbol;
      FToken.Text = std::string(1, C);
      ++FPos;
      return;
    }
    Fail(std::string("unexpected character '") + C + "'");
  }

  std::string_view FText;
  const std::string& FSource;
  size_t FPos = 0;
  int FLine = 1;
  TToken FToken;
};

bool IsKeyword(const TToken& T, std::string_view Word) { return T.Kind == tkIdent && SameText(T.Text, Word); }

}  // namespace

// A friend of TComponent: it sets the loading states as the binary reader does.
class TFormTextReader {
 public:
  TFormTextReader(std::string_view Text, TComponent* Root, const TFormEvents& Events, const std::string& Source)
      : FLex(Text, Source), FRoot(Root), FEvents(Events), FSource(Source) {}

  void Read() {
    try {
      ReadRoot();
    } catch (...) {
      ClearStates();
      // Latest first: a component goes before the parent and owner it was given.
      for (auto It = FCreated.rbegin(); It != FCreated.rend(); ++It) delete *It;
      throw;
    }
    std::vector<TComponent*> Loaded = std::move(FLoaded);
    try {
      for (TComponent* C : Loaded) {
        C->Loaded();
        C->SetState(csLoading, false);
      }
    } catch (...) {
      for (TComponent* C : Loaded) C->SetState(csLoading, false);
      throw;
    }
  }

 private:
  void ClearStates() {
    for (TComponent* C : FLoaded) {
      C->SetState(csLoading, false);
      C->SetState(csReading, false);
    }
  }

  // `object Name: TClass`: answers the name and class name.
  std::pair<std::string, std::string> ReadHeader() {
    if (!IsKeyword(FLex.Peek(), "object")) FLex.Fail("expected 'object'");
    FLex.Take();
    TToken Name = FLex.Take();
    if (Name.Kind != tkIdent || !IsValidIdent(Name.Text)) FLex.Fail("expected a component name", Name.Line);
    if (FLex.Peek().Kind != tkSymbol || FLex.Peek().Text != ":") FLex.Fail("expected ':' after " + Name.Text);
    FLex.Take();
    TToken Class = FLex.Take();
    if (Class.Kind != tkIdent || !IsValidIdent(Class.Text)) FLex.Fail("expected a class name", Class.Line);
    return {Name.Text, Class.Text};
  }

  void ReadRoot() {
    const int Line = FLex.Peek().Line;
    const auto Header = ReadHeader();
    const std::string& Name = Header.first;
    const std::string& ClassName = Header.second;
    if (!SameText(FRoot->ClassName(), ClassName)) {
      TClass Class = GetClass(ClassName);
      if (!Class || !FRoot->InheritsFrom(Class))
        FLex.Fail("cannot read a " + ClassName + " into a " + FRoot->ClassName(), Line);
    }
    Guard(Line, [&] {
      if (FRoot->GetName() != Name) FRoot->SetName(Name);
    });
    FRoot->SetState(csLoading, true);
    FLoaded.push_back(FRoot);
    ReadBody(FRoot, 0);
    if (FLex.Peek().Kind != tkEnd) FLex.Fail("text after the last 'end'");
  }

  // Properties and inner objects up to the matching `end`.
  void ReadBody(TComponent* Component, int Depth) {
    Component->SetState(csReading, true);
    {
      TUpdateGuard Bracket(dynamic_cast<TUpdateBracket*>(Component));
      for (;;) {
        const TToken& T = FLex.Peek();
        if (T.Kind == tkEnd) FLex.Fail("missing 'end' of " + Component->GetName());
        if (IsKeyword(T, "end")) {
          FLex.Take();
          break;
        }
        if (IsKeyword(T, "object")) {
          Component->SetState(csReading, false);
          ReadChild(Component, Depth + 1);
          continue;
        }
        ReadProperty(Component);
      }
    }
    Component->SetState(csReading, false);
  }

  void ReadChild(TComponent* Parent, int Depth) {
    if (Depth > kMaxDepth) FLex.Fail("objects nested too deeply");
    const int Line = FLex.Peek().Line;
    const auto Header = ReadHeader();
    const std::string& Name = Header.first;
    const std::string& ClassName = Header.second;
    TComponent* Owner = Parent->GetChildOwner();
    if (!Owner) Owner = FRoot;
    // A component its owner made already (in its constructor, say) is read in place.
    if (TComponent* Existing = Owner->FindComponent(Name)) {
      const bool ReadBefore = std::find(FLoaded.begin(), FLoaded.end(), Existing) != FLoaded.end();
      if (ReadBefore || Existing->ClassName() != ClassName)
        FLex.Fail("a component named " + Name + " already exists", Line);
      Existing->SetState(csLoading, true);
      FLoaded.push_back(Existing);
      ReadBody(Existing, Depth);
      return;
    }
    TComponent* Child = nullptr;
    Guard(Line, [&] {
      TClass Class = FindClass(ClassName);
      std::unique_ptr<TObject> Made(Class->Create(nullptr));
      Child = dynamic_cast<TComponent*>(Made.get());
      if (!Child) throw Exception("class " + ClassName + " is not a component");
      Made.release();
      FCreated.push_back(Child);
      Child->SetName(Name);
    });
    Child->SetState(csLoading, true);
    FLoaded.push_back(Child);
    ReadBody(Child, Depth);
    Guard(Line, [&] {
      Owner->InsertComponent(Child);
      Child->SetParentComponent(Parent);
    });
  }

  void ReadProperty(TComponent* Instance) {
    TToken Path = FLex.Take();
    if (Path.Kind != tkIdent) FLex.Fail("expected a property name, 'object' or 'end'", Path.Line);
    if (FLex.Peek().Kind != tkSymbol || FLex.Peek().Text != "=") FLex.Fail("expected '=' after " + Path.Text);
    FLex.Take();
    const int Line = FLex.Peek().Line;

    if (Path.Text.size() > 2 && Path.Text.find('.') == std::string::npos && SameText(Path.Text.substr(0, 2), "On") &&
        !Instance->ClassType().FindProperty(Path.Text)) {
      TToken Handler = FLex.Take();
      if (Handler.Kind != tkIdent) FLex.Fail(Path.Text + ": expected the name of a handler", Handler.Line);
      BindEvent(*Instance, Path.Text, Handler.Text, Line);
      return;
    }

    const TToken& First = FLex.Peek();
    if (First.Kind == tkSymbol && First.Text == "(") {
      FLex.Take();
      std::vector<std::string> Lines;
      while (FLex.Peek().Kind == tkString) Lines.push_back(FLex.Take().Text);
      if (FLex.Peek().Kind != tkSymbol || FLex.Peek().Text != ")") FLex.Fail(Path.Text + ": expected a string or ')'");
      FLex.Take();
      Guard(Line, [&] { SetPropertyLines(FindPropertyPath(Instance, Path.Text), Path.Text, Lines); });
      return;
    }
    std::string Text;
    bool IsString = false;
    if (First.Kind == tkSymbol && First.Text == "[") {
      FLex.Take();
      Text = "[";
      while (FLex.Peek().Kind == tkIdent) {
        Text += (Text.size() > 1 ? "," : "") + FLex.Take().Text;
        if (FLex.Peek().Kind == tkSymbol && FLex.Peek().Text == ",") FLex.Take();
        else break;
      }
      if (FLex.Peek().Kind != tkSymbol || FLex.Peek().Text != "]") FLex.Fail(Path.Text + ": expected a name or ']'");
      FLex.Take();
      Text += "]";
    } else if (First.Kind == tkIdent || First.Kind == tkNumber || First.Kind == tkHex || First.Kind == tkString) {
      IsString = First.Kind == tkString;
      Text = FLex.Take().Text;
    } else {
      FLex.Fail(Path.Text + ": expected a value");
    }
    Guard(Line, [&] {
      TPropertyRef Ref = FindPropertyPath(Instance, Path.Text);
      // A single string is one line of a list, never split.
      if (IsString && Ref.Info->Kind == pkStrings) SetPropertyLines(Ref, Path.Text, {Text});
      else SetPropertyValueText(Ref, Path.Text, Text);
    });
  }

  void BindEvent(TComponent& Instance, const std::string& Event, const std::string& Handler, int Line) {
    auto Found = FEvents.Handlers.find(Handler);
    if (Found == FEvents.Handlers.end()) FLex.Fail(Event + ": no handler named " + Handler, Line);
    TNotifyEvent* Slot = FEvents.Slot ? FEvents.Slot(Instance, Event) : nullptr;
    if (!Slot) FLex.Fail(Instance.ClassName() + " has no event " + Event, Line);
    *Slot = Found->second;
  }

  // Runs Fn; an error becomes an EFormTextError at Line.
  template <class F>
  void Guard(int Line, F&& Fn) {
    try {
      Fn();
    } catch (const EFormTextError&) {
      throw;
    } catch (const std::exception& E) {
      throw EFormTextError(FSource, Line, E.what());
    }
  }

  TLexer FLex;
  TComponent* FRoot;
  const TFormEvents& FEvents;
  const std::string& FSource;
  std::vector<TComponent*> FLoaded;   // every component read, in text order
  std::vector<TComponent*> FCreated;  // made by this read, in creation order
};

void ReadFormText(std::string_view Text, TComponent* Root, const TFormEvents& Events, const std::string& Source) {
  if (!Root) throw EFormTextError(Source, 1, "no root to read into");
  TFormTextReader(Text, Root, Events, Source).Read();
}

}  // namespace ov
