// The parsers and writers under a comma-decimal locale give the same numbers as under "C".

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "platform/core/Format.h"
#include "svg/values/SVGColors.h"
#include "svg/values/SVGLength.h"
#include "svg/values/SVGTransform.h"
#include "svg/values/SVGViewBox.h"

namespace ov {
namespace {

// Switches the C++ global locale (and with it the C locale) for the lifetime of the guard.
class LocaleGuard {
 public:
  explicit LocaleGuard(const char* name) : FOldC(std::setlocale(LC_ALL, nullptr)), FOldCpp(std::locale()) {
    for (const char* candidate : {name, "de_DE.utf8"}) {
      try {
        std::locale::global(std::locale(candidate));
        FActive = true;
        break;
      } catch (const std::runtime_error&) {
      }
    }
  }
  ~LocaleGuard() {
    std::locale::global(FOldCpp);
    std::setlocale(LC_ALL, FOldC.c_str());
  }
  bool Active() const { return FActive; }

 private:
  std::string FOldC;
  std::locale FOldCpp;
  bool FActive = false;
};

// Everything the locale could disturb, as one text.
std::string Sample() {
  std::string out;
  TSVGLength length;
  ParseLengthInRange("12.75mm", length, 0, 1);
  out += length.ToString("0.###", 0, 100) + "|" + SingleToStr(length.GetPixels()) + "|";
  ParseLengthInRange("37.5%", length, 0, 1);
  out += length.ToString("0.###", 0, 100) + "|";
  bool inh = false;
  out += SingleToStr(ParseNumber("1.5e1", inh, 0)) + "|";
  out += FormatNumberList(ParseNumberList("0.25,-1.125 3"), "0.###", " ") + "|";
  out += FormatTransform(ParseTransform("translate(1.5 2.25) scale(0.5)")) + "|";
  bool isNone = false;
  out += FormatColor(ParseColor("rgb(50.5%, 0, 0)", 0, isNone, 0, inh)) + "|";
  TSVGViewBox vb;
  out += ParseViewBox("0.5 0.25 100.5 50", vb).ToString("0.###", 0, 100);
  return out;
}

TEST(Locale, CommaDecimalLocaleGivesTheSameNumbers) {
  const std::string reference = Sample();
  EXPECT_EQ(reference.substr(0, 7), "12.75mm");
  LocaleGuard guard("de_DE.UTF-8");
  if (!guard.Active()) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  ASSERT_EQ(std::localeconv()->decimal_point[0], ',');  // the C locale follows the global one
  EXPECT_EQ(Sample(), reference);
}

}  // namespace
}  // namespace ov
