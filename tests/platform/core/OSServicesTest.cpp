/*
 * Checks how the language list is built from the four locale variables, which are passed in as
 * values so that the real environment plays no part.
 */
#include <gtest/gtest.h>

#include "platform/core/OSServices.h"

using namespace ov;

TEST(OSServices, UILanguagesFromTheLocaleVariables) {
  // A null pointer stands for an unset variable. Encoding and modifier are cut off, so
  // it_IT.UTF-8@euro gives it-IT, and LANGUAGE entries come before the locale's own.
  struct Case {
    const char *Language, *LcAll, *LcMessages, *Lang, *Expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de-DE"},
      {nullptr, "fr_CA.UTF-8", "it_IT", "de_DE", "fr-CA"},  // LC_ALL first
      {nullptr, "", "it_IT.UTF-8@euro", "de_DE", "it-IT"},  // an empty value does not count
      {"en_GB:en:de", nullptr, nullptr, "de_DE.UTF-8", "en-GB,en,de,de-DE"},
      {"de:de", nullptr, nullptr, "de", "de"},              // no repeats
      {"fr", nullptr, nullptr, "C.UTF-8", "en-US"},         // LANGUAGE is ignored under C
      {nullptr, nullptr, nullptr, "POSIX", "en-US"},
      {nullptr, nullptr, nullptr, nullptr, "en-US"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UILanguagesFrom(c.Language, c.LcAll, c.LcMessages, c.Lang), c.Expected)
        << (c.Language ? c.Language : "-") << " / " << (c.Lang ? c.Lang : "-");
}
