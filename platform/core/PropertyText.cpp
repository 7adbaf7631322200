/*
 * Reads and writes published properties as text. Setting by path takes two steps: FindPropertyPath
 * walks the dotted path through nested objects to a TPropertyRef, then SetPropertyValueText parses
 * the text by the property's kind and calls its setter. Text that does not fit the kind raises
 * before the setter runs, so the property keeps its old value. Nothing is remembered between
 * calls.
 */
#include "platform/core/PropertyText.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/core/Colors.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/StrUtils.h"
#include "platform/core/Strings.h"

namespace ov {

namespace {

// Nested properties are followed this deep (Font.Size is 2).
constexpr int kMaxNesting = 4;

// Being noreturn lets a function that must return a value end in this call, as FindPropertyPath
// does.
[[noreturn]] void Refuse(const std::string& Message) { throw Exception(Message); }

// Keeps empty pieces: "a,,b" gives "a", "" and "b", and empty text gives one empty piece.
std::vector<std::string> Split(std::string_view Text, char Sep) {
  std::vector<std::string> Out;
  size_t Start = 0;
  for (;;) {
    const size_t At = Text.find(Sep, Start);
    Out.emplace_back(Text.substr(Start, At == std::string_view::npos ? std::string_view::npos : At - Start));
    if (At == std::string_view::npos) return Out;
    Start = At + 1;
  }
}

// Empty text is not hex. The cast matters because isxdigit is undefined for the negative values a
// plain char can have.
bool IsHex(std::string_view Text) {
  return !Text.empty() && std::all_of(Text.begin(), Text.end(), [](char c) { return std::isxdigit(uint8_t(c)) != 0; });
}

// Bit i stands for the name at index i: with names a, b, c the bits 101 give "[a,c]", and no bits
// give "[]". Bits past the last name are left out.
std::string SetText(uint64_t Bits, const TEnumInfo& Info) {
  std::string Out = "[";
  for (int i = 0; i < Info.Count() && i < 64; ++i)
    if (Bits & (uint64_t(1) << i)) {
      // A length above 1 means that a name already follows the bracket.
      if (Out.size() > 1) Out += ",";
      Out += Info.Names[size_t(i)];
    }
  return Out + "]";
}

// Reverses SetText. Spaces around the brackets and the names are dropped, and a repeated name sets
// the same bit again.
uint64_t ParseSet(const TPropInfo& P, const std::string& Path, const std::string& Text) {
  std::string_view T = TrimView(Text);
  if (T.size() < 2 || T.front() != '[' || T.back() != ']')
    Refuse(Path + ": bad set '" + Text + "' (write [a,b])");
  uint64_t Bits = 0;
  for (const std::string& Item : Split(T.substr(1, T.size() - 2), ',')) {
    std::string_view Name = TrimView(Item);
    // Skipping empty items is what makes "[]" the empty set.
    if (Name.empty()) continue;
    const int Index = P.EnumType->IndexOf(Name);
    if (Index < 0 || Index >= 64) Refuse(Path + ": unknown value '" + std::string(Name) + "'");
    Bits |= uint64_t(1) << Index;
  }
  return Bits;
}

// Returns the part of Path that starts at Pos and moves Pos behind the next dot. With "Font.Size"
// the first call returns "Font" and sets Pos to 5; the second returns "Size" and sets Pos to 9,
// the length, which tells the caller that the path is used up.
std::string ExtractName(const std::string& Path, size_t& Pos) {
  const size_t Dot = Path.find('.', Pos);
  std::string Part = Path.substr(Pos, Dot == std::string::npos ? std::string::npos : Dot - Pos);
  Pos = Dot == std::string::npos ? Path.size() : Dot + 1;
  return Part;
}

// Runs a setter; a refusal by the setter itself (an invalid FormatStr, say) names the property.
template <class F>
void Guarded(const std::string& Path, F&& Set) {
  try {
    Set();
  } catch (const Exception& E) {
    const std::string Message = E.Message();
    // A message that already starts with the path came from the parsing code inside Set; adding
    // the path again would double it.
    if (Message.rfind(Path + ":", 0) == 0) throw;
    Refuse(Path + ": " + Message);
  }
}

}  // namespace

// A string list needs no setter, because it is changed through the list object its getter returns.
bool IsPropertyWritable(const TPropInfo& P) { return P.Kind == pkStrings || P.SetOrd || P.SetFloat || P.SetStr; }

bool ParseColorText(const std::string& Text, TAlphaColor& Color) {
  std::string_view T(Text);
  // The hex test has to come before stoul, which would accept a sign or stop at the first bad
  // character. Six digits get full alpha: "#FF0000" becomes 0xFFFF0000.
  if (T.size() == 7 && T[0] == '#' && IsHex(T.substr(1))) {
    Color = 0xFF000000u | uint32_t(std::stoul(std::string(T.substr(1)), nullptr, 16));
    return true;
  }
  if (T.size() == 9 && T[0] == '#' && IsHex(T.substr(1))) {
    Color = uint32_t(std::stoul(std::string(T.substr(1)), nullptr, 16));
    return true;
  }
  if (T.size() == 10 && (T.substr(0, 2) == "0x" || T.substr(0, 2) == "0X") && IsHex(T.substr(2))) {
    Color = uint32_t(std::stoul(std::string(T.substr(2)), nullptr, 16));
    return true;
  }
  if (T.size() > 3 && SameText(T.substr(0, 3), "cla")) return ColorFromName(T.substr(3), Color);
  return false;
}

std::string ColorText(TAlphaColor Color) { return "#" + IntToHex(Color, 8); }

std::string PropertyKindName(const TPropInfo& P, const TObject& Instance) {
  switch (P.Kind) {
    case pkInteger: return "Integer";
    case pkInt64: return "Int64";
    case pkFloat: return "Float";
    case pkBool: return "Boolean";
    case pkString: return "String";
    case pkEnum: return P.EnumType ? P.EnumType->TypeName : "Enum";
    case pkSet: return "set of " + (P.EnumType ? P.EnumType->TypeName : std::string("?"));
    case pkColor: return "TAlphaColor";
    case pkDateTime: return "TDateTime";
    case pkStrings: return "TStrings";
    case pkCollection: return "TCollection";
    case pkComponent: return "TComponent";
    case pkPersistent: {
      // The class name comes from the object itself, so it can be asked for only when there is
      // one.
      TPersistent* Sub = P.GetObject(Instance);
      return Sub ? Sub->ClassName() : "TPersistent";
    }
  }
  return "?";
}

std::string PropertyValueText(const TPropInfo& P, const TObject& Instance) {
  switch (P.Kind) {
    case pkInteger:
    case pkInt64: return IntToStr(P.GetOrd(Instance));
    case pkFloat: return FloatToStr(P.GetFloat(Instance));
    case pkDateTime: return FloatToStr(P.GetFloat(Instance));
    case pkBool: return P.GetOrd(Instance) ? "True" : "False";
    case pkString: return "'" + P.GetStr(Instance) + "'";
    case pkEnum: return P.EnumType ? P.EnumType->NameOf(P.GetOrd(Instance)) : IntToStr(P.GetOrd(Instance));
    case pkSet: return P.EnumType ? SetText(uint64_t(P.GetOrd(Instance)), *P.EnumType) : "[]";
    case pkColor: return ColorText(TAlphaColor(P.GetOrd(Instance)));
    case pkStrings: {
      TStrings* S = P.GetStringList(Instance);
      std::string Out;
      // The lines "a" and "b" become 'a|b'; a missing list gives just the two quotes.
      for (int i = 0; S && i < S->GetCount(); ++i) Out += (i ? "|" : "") + (*S)[i];
      return "'" + Out + "'";
    }
    default: return "";
  }
}

// Each round takes one part of the path, and Target is the object reached so far. For "Font.Size"
// the first round steps into Font and the second returns that object with its Size entry, so the
// entry must be used with the returned object and not with the outer one.
TPropertyRef FindPropertyPath(TObject* Instance, const std::string& Path) {
  TObject* Target = Instance;
  size_t Pos = 0;
  for (int Depth = 0; Target; ++Depth) {
    const std::string Name = ExtractName(Path, Pos);
    const TPropInfo* P = Name.empty() ? nullptr : Target->ClassType().FindProperty(Name);
    if (!P) Refuse("unknown property '" + Path + "' of " + Instance->ClassName());
    if (Pos >= Path.size()) {
      if (P->Kind == pkPersistent) Refuse(Path + ": set its properties (" + Path + ".NAME=VALUE)");
      return {Target, P};
    }
    // Depth starts at 0, so a path can step into four objects and name a property of the fourth:
    // five parts at most.
    if (P->Kind != pkPersistent || Depth >= kMaxNesting) Refuse("unknown property '" + Path + "' of " + Instance->ClassName());
    Target = P->GetObject(*Target);
  }
  // A nested object that is null ends the loop and leads here.
  Refuse("unknown property '" + Path + "' of " + Instance->ClassName());
}

// Parsing and setting both run inside Guarded, so a refusal from either names the property.
void SetPropertyValueText(const TPropertyRef& Ref, const std::string& Path, const std::string& Text) {
  TObject* Instance = Ref.Instance;
  const TPropInfo& P = *Ref.Info;
  if (!IsPropertyWritable(P)) Refuse(Path + ": the property is read only");
  auto Bad = [&](const char* What) { Refuse(Path + ": bad " + What + " '" + Text + "'"); };
  Guarded(Path, [&] {
    switch (P.Kind) {
      case pkInteger: {
        int V = 0;
        if (!TryStrToInt(Text, V)) Bad("integer");
        P.SetOrd(*Instance, V);
        break;
      }
      case pkInt64: {
        int64_t V = 0;
        if (!TryStrToInt64(Text, V)) Bad("integer");
        P.SetOrd(*Instance, V);
        break;
      }
      case pkFloat:
      case pkDateTime: {
        double V = 0;
        if (!TryStrToFloat(Text, V)) Bad("number");
        P.SetFloat(*Instance, V);
        break;
      }
      case pkBool: {
        if (SameText(Text, "true") || Text == "1") P.SetOrd(*Instance, 1);
        else if (SameText(Text, "false") || Text == "0") P.SetOrd(*Instance, 0);
        else Bad("boolean");
        break;
      }
      case pkColor: {
        TAlphaColor C = 0;
        if (!ParseColorText(Text, C)) Bad("colour");
        P.SetOrd(*Instance, C);
        break;
      }
      case pkEnum: {
        // Without type information the index is -1, which is refused like an unknown name.
        const int Index = P.EnumType ? P.EnumType->IndexOf(TrimView(Text)) : -1;
        if (Index < 0) Refuse(Path + ": unknown value '" + Text + "'");
        P.SetOrd(*Instance, Index);
        break;
      }
      case pkSet: P.SetOrd(*Instance, int64_t(ParseSet(P, Path, Text))); break;
      case pkString: P.SetStr(*Instance, Text); break;
      case pkStrings: {
        // The new lines are collected first and handed over in one Assign. Empty text gives one
        // empty line, not an empty list.
        TStringList Lines;
        for (const std::string& Line : Split(Text, '|')) Lines.Add(Line);
        P.GetStringList(*Instance)->Assign(Lines);
        break;
      }
      default: Refuse(Path + ": properties of this kind cannot be set from text");
    }
  });
}

// Lines are taken whole here, so a line may itself contain '|'.
void SetPropertyLines(const TPropertyRef& Ref, const std::string& Path, const std::vector<std::string>& Lines) {
  if (Ref.Info->Kind != pkStrings) Refuse(Path + ": a list of strings is only for string-list properties");
  Guarded(Path, [&] {
    TStringList List;
    for (const std::string& Line : Lines) List.Add(Line);
    Ref.Info->GetStringList(*Ref.Instance)->Assign(List);
  });
}

void SetPropertyFromText(TObject* Instance, const std::string& Path, const std::string& Text) {
  SetPropertyValueText(FindPropertyPath(Instance, Path), Path, Text);
}

}  // namespace ov
