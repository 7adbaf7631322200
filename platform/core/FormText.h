#pragma once
// Forms described as text, in the manner of a form designer's text form: nested
// `object Name: TClass` ... `end` blocks holding `Prop = value` lines.
//
//   object frmMain: TfrmMain
//     Caption = 'Main window'
//     ClientWidth = 752
//     OnCreate = FormCreate            // an event: the handler of that name
//     object Panel1: TPanel
//       Align = alLeft
//       Margins.Bottom = 5             // nested properties by dotted path
//       Anchors = [akTop, akRight]     // sets
//       Labels = ('0' '1' 'it''s')     // string lists (one or more lines)
//       Fill.Color = 0xFF2B3138        // colours: 0xAARRGGBB, #RRGGBB, #AARRGGBB, claName
//       object Anim1: TFloatAnimation
//         Duration = 0.5
//       end
//     end
//   end
//
// Values: numbers (-363, 42510.323), strings in single quotes ('' is a quote), identifiers
// (True, alLeft), sets and string lists as above. `//` starts a comment outside strings.
// Properties are set through the published-property tables (PropertyText.h), so the text
// follows the classes' own names and types.
//
// Reading mirrors the binary component reader: the outermost object is read into an existing
// root, whose class must be the named one or derive from it; every inner object is created by
// its registered class name (Streaming.h), named, loaded, then given to its owner (the parent's
// GetChildOwner(), else the root) and its parent (SetParentComponent). Components are in the
// loading state until the whole text is read; then Loaded runs on each in text order. On any
// error nothing the read created survives.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "platform/core/Exceptions.h"

namespace ov {

// Raised for any fault in a form text: "<source>:<line>: <what>".
class EFormTextError : public Exception {
 public:
  EFormTextError(const std::string& Source, int Line, const std::string& What);
  int GetLine() const { return FLine; }
  // The message without the place.
  const std::string& GetWhat() const { return FWhat; }

 private:
  int FLine;
  std::string FWhat;
};

// How `OnX = HandlerName` lines are bound: the handlers by name (the form's methods), and where
// an instance keeps an event (its member, or nullptr when its class has no such event).
struct TFormEvents {
  std::map<std::string, TNotifyEvent, std::less<>> Handlers;
  std::function<TNotifyEvent*(TObject& Instance, std::string_view EventName)> Slot;
};

// Reads Text into Root (see above). Source names the text in messages.
void ReadFormText(std::string_view Text, TComponent* Root, const TFormEvents& Events,
                  const std::string& Source = "form");

}  // namespace ov
