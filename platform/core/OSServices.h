#pragma once
// What the operating system tells about the user: preferred user-interface languages.
// (The local date and time is Now() in DateTime.h.)

#include <string>

namespace ov {

// The user's interface languages, most preferred first, comma-separated, as BCP 47 tags
// ("de-DE,en"). Read from LANGUAGE, then LC_ALL, LC_MESSAGES and LANG; "C" and "POSIX" name
// no language. When nothing names one, the answer is "en-US", so that documents written for
// the common default still find their text.
std::string GetUserUILanguages();

// The same rules over given values (for tests and for hosts that know the locale otherwise).
std::string UILanguagesFrom(const char* Language, const char* LcAll, const char* LcMessages, const char* Lang);

}  // namespace ov
