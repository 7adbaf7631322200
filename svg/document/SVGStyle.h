#pragma once
// TSVGStyle: a bag of property texts, name -> value exactly as written. Each CSS rule is one
// (its Name is the selector text) and so is every element's own set of attributes plus its
// `style` declarations.

#include <string>
#include <string_view>
#include <vector>

#include "collections/StringHashTables.h"
#include "platform/core/Events.h"
#include "platform/core/Object.h"
#include "platform/xml/XmlDom.h"
#include "svg/document/SVGSelectors.h"
#include "svg/values/SVGTypes.h"

namespace ov {

class TStrings;

// Removes every complete /* ... */ comment; an unterminated one is left in the text.
std::string StripComments(std::string_view Text);

// The first Delimiter at or after From that stands outside quoted strings (a backslash escapes
// the next character) and outside parentheses, npos when none (CSS 2, 4.1.8: a ";" inside
// url(...) or 'a;b' does not end a declaration).
size_t FindCSSDelimiter(std::string_view Text, char Delimiter, size_t From = 0);
// Text cut at each such ";" after a declaration's first ":" (a name is read as it stands, so
// that an odd one kept from elsewhere cannot take in the declarations after it): the
// declarations of a block or a style attribute, untrimmed, empty ones included; views into Text.
std::vector<std::string_view> SplitCSSDeclarations(std::string_view Text);
// Value as written after "name:" in a declaration so that it reads back whole: as it stands,
// unless it holds such a ";", leaves a string or parenthesis open, ends in "!important" or has
// blanks around it, then as a quoted string.
std::string CSSDeclarationValue(std::string_view Value);

class TSVGStyle : public TPersistent {
  OV_CLASS(TSVGStyle, TPersistent)

 public:
  using TStyleValues = TOvStringHashTable<std::string>;

  static void PublishProperties(TPropertyBuilder<TSVGStyle>& B);

  TSVGStyle();
  TSVGStyle(const std::string& aName, const std::string& aStyles);
  ~TSVGStyle() override;

  TStyleValues& GetStyleValues() { return *FStyleValues; }
  const TStyleValues& GetStyleValues() const { return *FStyleValues; }

  const std::string& GetName() const { return FName; }
  void SetName(const std::string& Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  // Empties the bag and adds the declarations of aStyles ("fill: red; stroke: blue").
  void SetStyle(const std::string& aStyles);
  // Empties the bag and adds the node's attributes.
  void LoadFromXML(const IXMLNode& Node);
  // Add (replacing) entries; the answer is the set of presentation properties among them.
  TSVGStyleProperties AddStyle(const IXMLNode& Node);
  TSVGStyleProperties AddStyle(std::string_view aStyles);

  // The entry of a presentation property's CSS name; empty when absent.
  std::string GetStyleProp(TSVGStyleProperty Index) const;
  // Adds or replaces the entry.
  void SetStyleProp(TSVGStyleProperty Index, const std::string& Value);
  // Any entry by name; empty when absent.
  std::string GetValue(const std::string& Name) const;
  bool HasValue(const std::string& Name) const { return FStyleValues->ContainsKey(Name); }
  bool IsEmpty() const { return FStyleValues->GetCount() == 0; }
  void Clear();

  // "name=value" entries joined by CR LF, in table order, trailing white space removed.
  std::string StylesToString() const;
  // Name, " { ", StylesToString, " }".
  std::string ToString() const;

  void Assign(const TPersistent* Source) override;
  void DefineProperties(TFiler& Filer) override;
  // From a string list: one key per line, with empty values (the table's rule).
  void Assign(const TStrings& Source);
  // Into a string list: its text becomes StylesToString.
  void AssignTo(TStrings& Dest) const;
  using TPersistent::AssignTo;

  static bool IsIgnoredAttribute(std::string_view Name) { return Name == "marker"; }

  // The tokens of the selector Name, split once: a cascade matches every rule against every
  // element. A selector that does not split raises each time it is asked.
  const TSVGSelectorTokens& GetSelectorTokens() const;

 private:
  void BagChanged();
  void DoChange();

  std::unique_ptr<TStyleValues> FStyleValues;
  std::string FName;
  TNotifyEvent FOnChange;
  bool FEnabled = true;
  mutable TSVGSelectorTokens FTokens;
  mutable bool FTokensValid = false;
};

}  // namespace ov
