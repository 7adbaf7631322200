/*
 * Finds the property through run-time class information, so callers need no knowledge of the
 * concrete class.
 */
#include "collections/StringHashTables.h"

#include "platform/core/Properties.h"

namespace ov::detail {

bool AssignTextProperty(TPersistent* Dest, const std::string& Text) {
  if (Dest == nullptr) return false;
  const TPropInfo* prop = Dest->ClassType().FindProperty("Text");
  // The null test must stay first, since the later tests dereference prop.
  if (prop == nullptr || prop->Kind != pkString || !prop->SetStr || !prop->IsStreamed()) return false;
  prop->SetStr(*Dest, Text);
  return true;
}

}  // namespace ov::detail
