/*
 * Turns the POSIX locale environment variables into a comma-separated list of language tags, most
 * preferred first. GetUserUILanguages only reads the environment; UILanguagesFrom works from its
 * arguments alone, passing each name through LocaleToTag and AddTag.
 */
#include "platform/core/OSServices.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace ov {
namespace {

// "de_DE.UTF-8@euro" -> "de-DE"; "" for C/POSIX and empty names.
std::string LocaleToTag(std::string_view name) {
  // Cutting before the comparison makes "C.UTF-8" count as "C" and yield no tag.
  const size_t cut = name.find_first_of(".@");
  if (cut != std::string_view::npos) name = name.substr(0, cut);
  if (name.empty() || name == "C" || name == "POSIX") return {};
  std::string tag(name);
  for (char& c : tag)
    if (c == '_') c = '-';
  return tag;
}

void AddTag(std::vector<std::string>& tags, const std::string& tag) {
  if (tag.empty()) return;
  for (const std::string& t : tags)
    if (t == tag) return;
  tags.push_back(tag);
}

}  // namespace

std::string UILanguagesFrom(const char* Language, const char* LcAll, const char* LcMessages, const char* Lang) {
  // The locale that decides messages: LC_ALL beats LC_MESSAGES beats LANG.
  const char* locale = nullptr;
  // An empty variable counts as unset, so the next one decides.
  for (const char* v : {LcAll, LcMessages, Lang})
    if (v && *v) {
      locale = v;
      break;
    }
  std::vector<std::string> tags;
  // GNU gettext honours the LANGUAGE list only when the locale is not C/POSIX.
  const bool localeNamesLanguage = locale && !LocaleToTag(locale).empty();
  if (Language && *Language && localeNamesLanguage) {
    std::string_view list(Language);
    while (!list.empty()) {
      const size_t colon = list.find(':');
      // Empty entries, as in "de::fr", are dropped by AddTag.
      AddTag(tags, LocaleToTag(list.substr(0, colon)));
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  // The locale comes last as a fallback: LANGUAGE "de:en_US" with LANG "de_DE.UTF-8" gives
  // "de,en-US,de-DE".
  if (locale) AddTag(tags, LocaleToTag(locale));
  if (tags.empty()) return "en-US";
  std::string joined;
  for (const std::string& t : tags) {
    if (!joined.empty()) joined += ',';
    joined += t;
  }
  return joined;
}

std::string GetUserUILanguages() {
  return UILanguagesFrom(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                         std::getenv("LANG"));
}

}  // namespace ov
