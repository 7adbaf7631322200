#pragma once
// Published properties read and written as text, by dotted path ("Value", "Font.Size"): what a
// command line's PROP=VALUE and a text form description both need.
//
// Text per kind: numbers in invariant notation; booleans True/False (or 1/0); colours as
// #RRGGBB, #AARRGGBB, 0xAARRGGBB or a cla name (claRed); enumerations by value name;
// sets as [a,b]; strings as they stand; string lists with '|' between lines (or given as lines).
// Every failure raises ov::Exception with a message that names the property or the value.

#include <string>
#include <vector>

#include "platform/core/Properties.h"
#include "platform/core/Colors.h"

namespace ov {

// The object that holds the property at Path (Instance itself, or a nested persistent object
// such as its Font) and the property's entry. Raises for an unknown path, and for a path that
// ends at a nested object.
struct TPropertyRef {
  TObject* Instance = nullptr;
  const TPropInfo* Info = nullptr;
};
TPropertyRef FindPropertyPath(TObject* Instance, const std::string& Path);

// Sets the property at Path of Instance from Text by the property's type. Raises for an unknown
// property, a value of the wrong form, a read-only property, or a value its setter refuses.
void SetPropertyFromText(TObject* Instance, const std::string& Path, const std::string& Text);
// The same for a property already found (Path only names it in messages).
void SetPropertyValueText(const TPropertyRef& Ref, const std::string& Path, const std::string& Text);
// Replaces a string-list property's lines; raises when the property is not a string list.
void SetPropertyLines(const TPropertyRef& Ref, const std::string& Path, const std::vector<std::string>& Lines);

// The colour syntaxes above; false for anything else.
bool ParseColorText(const std::string& Text, TAlphaColor& Color);
// #AARRGGBB.
std::string ColorText(TAlphaColor Color);

// The property's value in the syntax SetPropertyFromText reads (strings quoted, lists joined by
// '|'); empty for object kinds.
std::string PropertyValueText(const TPropInfo& P, const TObject& Instance);
// The property's type as a user reads it ("Float", "TDecoration", "set of TGaugePart").
std::string PropertyKindName(const TPropInfo& P, const TObject& Instance);
// Whether the property can be set from text at all.
bool IsPropertyWritable(const TPropInfo& P);

}  // namespace ov
