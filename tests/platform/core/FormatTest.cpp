/*
 * Checks number formatting, number parsing and message formatting against tables of expected text
 * and against a slow exact rounding written here. The two table checks are plain functions because
 * they run twice: from ordinary tests and again after the process locale has been switched to
 * German, where the same text must come out. A random test compares FormatFloat with
 * ReferenceHashes, which rounds the full decimal expansion of the double. The locale test changes
 * state shared by the whole process, so it has to restore it.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <locale>
#include <random>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

using namespace ov;

namespace {

struct TFormatCase {
  const char* Format;
  double Value;
  const char* Text;
};

void CheckFormatTable() {
  // A few rows worth tracing: with "00-00", 1234 fills the digit places from the right, so 34
  // lands after the dash and 12 before it. The third section is chosen after rounding, so 0.3
  // under "0;-0;'zero'" counts as zero. An empty negative section falls back to the first one with
  // a minus sign. In "0.0E+00", 9.96 rounds to 10.0 and is scaled back to 1.0E+01.
  const TFormatCase cases[] = {
      // The formats the project writes with.
      {"0.###", 123.45, "123.45"},
      {"0.###", -0.0, "0"},
      {"0.#########", 1.0 / 3, "0.333333333"},
      {"0.##", 2, "2"},
      {"0.#", 0.96, "1"},
      {"0.00", 1, "1.00"},
      {"0.00", -0.001, "0.00"},  // rounds to zero: no minus sign
      // Half to even, decided on the exact binary value.
      {"0.##", 0.125, "0.12"},
      {"0.##", 0.375, "0.38"},
      {"0", 2.5, "2"},
      {"0", 3.5, "4"},
      {"0", -2.5, "-2"},
      {"0", -0.5, "0"},
      {"0.##", 1.015, "1.01"},  // 1.01499999999999990230037...
      {"0.##", 2.675, "2.67"},  // 2.67499999999999982236431...
      {"0.##", 0.165, "0.17"},  // 0.16500000000000000777156...
      {"0.#################", 0.1 + 0.2, "0.30000000000000004"},
      {"0.000000000000000000000000000000", 0.1, "0.100000000000000005551115123126"},
      {"0", 1e20, "100000000000000000000"},
      {"0.00", 1e-10, "0.00"},
      {"0.#", 9.96, "10"},
      {"0.0000000000000000", 1.0000000000000002, "1.0000000000000002"},  // 17 digits: exact path
      {"0.00E+00", 4.9406564584124654e-324, "4.94E-324"},                  // subnormal
      // Placeholders and literals.
      {"#", 0, ""},
      {"#.##", 0.5, ".5"},
      {"0000", 12, "0012"},
      {"00-00", 1234, "12-34"},
      {"0", 12345, "12345"},
      {"0 'kg'", 5, "5 kg"},
      {"\"abc\"0", 5, "abc5"},
      {"'$'#,##0.00", 1234.5, "$1,234.50"},
      {"'a;b'0", 1, "a;b1"},
      // Thousands.
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", 999.5, "1,000"},
      {"#,##0", 100, "100"},
      {"#,##0", -1234, "-1,234"},
      // Exponent.
      {"0.00E+00", 1234, "1.23E+03"},
      {"0.0E-0", 0.000123, "1.2E-4"},
      {"0.0E-0", 1230, "1.2E3"},
      {"0E+0", 0, "0E+0"},
      {"00.0E+0", 12345, "12.3E+3"},
      {"0.00e+00", 1.5e-300, "1.50e-300"},
      {"0.0E+00", 9.96, "1.0E+01"},
      // Sections.
      {"0.0;(0.0)", -1.25, "(1.2)"},
      {"0.0;(0.0)", 1.25, "1.2"},
      {"0;-0;'zero'", 0, "zero"},
      {"0;-0;'zero'", 0.3, "zero"},
      {"0;-0;'zero'", -7, "-7"},
      {"0.0;;'nil'", -2, "-2.0"},
      // Empty format: general text.
      {"", 1.5, "1.5"},
  };
  for (const TFormatCase& c : cases)
    EXPECT_EQ(FormatFloat(c.Format, c.Value), c.Text) << "format \"" << c.Format << "\" value " << c.Value;
  // The smallest subnormal at 330 decimals: digits of its exact value, not of "5e-324".
  EXPECT_EQ(FormatFloat("0." + std::string(330, '0'), 4.9406564584124654e-324),
            "0." + std::string(323, '0') + "4940656");
  // NaN and infinity have no digits to place, so fixed words replace the picture's output;
  // infinity keeps its sign.
  EXPECT_EQ(FormatFloat("0.0", std::nan("")), "NAN");
  EXPECT_EQ(FormatFloat("0.0", -HUGE_VAL), "-INF");
}

struct TParseCase {
  const char* Text;
  bool Ok;
  double Value;
};

void CheckParsing() {
  // Overflow and underflow differ: 1e-400 is accepted as 0, while 1e400 is refused. Blanks around
  // the number are allowed, but not between sign and digits.
  const TParseCase floats[] = {
      {"1.5", true, 1.5},     {" -2.5e3 ", true, -2500}, {"+.5", true, 0.5}, {"5.", true, 5},
      {"1E-2", true, 0.01},   {"1e-400", true, 0},       {"007", true, 7},   {"1e400", false, 0},
      {"", false, 0},         {"abc", false, 0},         {"1,5", false, 0},  {".", false, 0},
      {"1e", false, 0},       {"inf", false, 0},         {"nan", false, 0},  {"0x10", false, 0},
      {"1.5.2", false, 0},    {"- 1", false, 0},         {"1 2", false, 0},
  };
  for (const TParseCase& c : floats) {
    // Starts at a value no row expects, so a parser that reports success without storing a result
    // is caught.
    double v = -99;
    EXPECT_EQ(TryStrToFloat(c.Text, v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << c.Text;
    }
  }
  struct TIntCase {
    const char* Text;
    bool Ok;
    int Value;
  };
  // Hexadecimal input is taken as a 32-bit pattern, so $FFFFFFFF gives -1 and $100000000, which
  // needs 33 bits, fails. Decimal input is held to the signed range: 2147483647 passes and
  // 2147483648 does not.
  const TIntCase ints[] = {
      {"42", true, 42},           {" -17 ", true, -17},          {"$FF", true, 255},
      {"$FFFFFFFF", true, -1},    {"0x10", true, 16},            {"-$10", true, -16},
      {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1}, {"2147483648", false, 0},
      {"$100000000", false, 0},   {"12a", false, 0},             {"", false, 0},
      {"$", false, 0},            {"1.0", false, 0},
  };
  for (const TIntCase& c : ints) {
    int v = -99;
    EXPECT_EQ(TryStrToInt(c.Text, v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << c.Text;
    }
  }
}

}  // namespace

TEST(FormatFloat, Table) { CheckFormatTable(); }

// Reference for "0.###..." pictures: round the exact decimal expansion (to_chars with more
// decimals than any double has) half to even, then drop trailing zeros.
std::string ReferenceHashes(double value, int decimals) {
  // The random values stay within 1e13 in size, so at most 14 integer digits, a point and 1100
  // decimals fit easily.
  char buf[1500];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 1100);
  std::string exact(buf, r.ptr);
  size_t point = exact.find('.');
  std::string digits = exact.substr(0, point) + exact.substr(point + 1);
  // Index of the first dropped digit. For 2.5 with no decimals, digits is "25000..." and keep is
  // 1, so the dropped part starts at '5' with zeros behind it; the kept '2' is even, so it stays.
  size_t keep = point + size_t(decimals);
  bool up = digits[keep] > '5' ||
            (digits[keep] == '5' && (digits.find_first_not_of('0', keep + 1) != std::string::npos ||
                                     ((digits[keep - 1] - '0') & 1)));
  digits.resize(keep);
  if (up) {
    // Carries through trailing nines. 9.96 to one decimal keeps "99", which turns to "00" and
    // leaves i at -1; the inserted '1' makes "100" and point moves from 1 to 2, giving "10".
    int i = int(keep) - 1;
    while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
    if (i >= 0) ++digits[size_t(i)];
    else digits.insert(digits.begin(), '1'), ++point;
  }
  std::string integer = digits.substr(0, point), fraction = digits.substr(point);
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string text = integer + (fraction.empty() ? "" : "." + fraction);
  return (value < 0 && text != "0" ? "-" : "") + text;
}

TEST(FormatFloat, AgreesWithExactExpansionOnRandomValues) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-12, 12);
  std::uniform_int_distribution<int> places(0, 17);
  for (int i = 0; i < 20000; ++i) {
    double value = mantissa(random) * std::pow(10.0, exponent(random));
    int decimals = places(random);
    if (i % 3 == 0) {
      // Values on or next to a tie at the last kept digit, where shortcuts go wrong.
      value = std::round(value * 1000) / 1000 + 0.0005;
      // The added 0.0005 puts the tie in the fourth decimal, so three must be kept to hit it.
      decimals = 3;
    }
    std::string format = decimals ? "0." + std::string(size_t(decimals), '#') : "0";
    ASSERT_EQ(FormatFloat(format, value), ReferenceHashes(value, decimals)) << format << " " << value;
  }
}

TEST(FormatFloat, UnusableFormatsRaise) {
  for (const char* bad : {"abc", "'0.0", "0;0;0;0", "0.0E+", "0E+0E+0", "E+00", "0E+00.0", "0E+0#"})
    EXPECT_THROW(FormatFloat(bad, 123.45), EFormatError) << bad;
  EXPECT_NO_THROW(FormatFloat("0.00E+000", 123.45));
}

TEST(FloatToStr, ShortestRoundTripInvariant) {
  // Plain notation covers 0.0001 up to below 1e15; the rows on either side of those limits switch
  // to an exponent. Negative zero prints without a sign.
  const std::pair<double, const char*> cases[] = {
      {0, "0"},          {-0.0, "0"},        {1.5, "1.5"},     {0.1, "0.1"},     {-2.25, "-2.25"},
      {1e20, "1E20"},    {1.5e-7, "1.5E-7"}, {0.0001, "0.0001"}, {1e-5, "1E-5"}, {123456789012345, "123456789012345"},
      {1e15, "1E15"},    {0.1 + 0.2, "0.30000000000000004"}, {double(0.1f), "0.10000000149011612"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(FloatToStr(value), text) << value;
  EXPECT_EQ(SingleToStr(0.1f), "0.1");
  EXPECT_EQ(FloatToStr(std::nan("")), "NAN");
  EXPECT_EQ(FloatToFixed(1.0 / 3), "0.333333");
  EXPECT_EQ(FloatToFixed(-1e-7), "0.000000");
  EXPECT_EQ(FloatToFixed(2.5, 0), "2");
  EXPECT_EQ(FloatToFixed(-12.0625, 3), "-12.062");
}

TEST(StrToFloat, ParsesAndRejects) {
  CheckParsing();
  float f = 0;
  EXPECT_TRUE(TryStrToFloat("0.1", f));
  EXPECT_EQ(f, 0.1f);
  // 1e39 fits a double but exceeds the float range, so the check must be against the target type.
  EXPECT_FALSE(TryStrToFloat("1e39", f));
  try {
    StrToFloat("1,5");
    FAIL() << "no exception";
  } catch (const EConversionError& e) {
    EXPECT_STREQ(e.what(), "'1,5' is not a valid floating point value");
  }
  try {
    StrToInt("12a");
    FAIL() << "no exception";
  } catch (const EConversionError& e) {
    EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
  }
  EXPECT_EQ(StrToInt64("$FFFFFFFFFF"), 0xFFFFFFFFFFll);
  EXPECT_EQ(StrToIntDef("x", 7), 7);
}

TEST(Format, Messages) {
  EXPECT_EQ(Format("List index out of bounds (%d)", 5), "List index out of bounds (5)");
  EXPECT_EQ(Format("Cannot assign a %s to a %s", "TFoo", std::string("TBar")), "Cannot assign a TFoo to a TBar");
  EXPECT_EQ(Format("%s%% of %s, %x", 50, 1.5, 255u), "50% of 1.5, ff");
  EXPECT_EQ(Format("<%s>", 'c'), "<c>");
  EXPECT_THROW(Format("%d", "text"), EFormatError);
  EXPECT_THROW(Format("%s and %s", "one"), EFormatError);
  EXPECT_THROW(Format("100%"), EFormatError);
}

// SVG numbers must not follow the process locale; the *Locale forms must.
TEST(FormatFloat, CommaDecimalLocale) {
  std::locale german;
  try {
    german = std::locale("de_DE.UTF-8");
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  }
  const std::locale previous = std::locale::global(german);
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  CheckFormatTable();
  CheckParsing();
  EXPECT_EQ(FloatToStr(0.25), "0.25");
  EXPECT_EQ(FormatFloatLocale("#,##0.00", 1234.5), "1.234,50");
  EXPECT_EQ(FloatToStrLocale(0.25), "0,25");
  EXPECT_EQ(StrToFloat("0,25", TFormatSettings::FromGlobalLocale()), 0.25);
  // The checks above use EXPECT, which does not leave the function, so a failed one still reaches
  // this restore and later tests keep their locale.
  std::locale::global(previous);
  std::setlocale(LC_ALL, "C");
  // After the switch back the separator is a point again, so the locale must be looked up per
  // call, not remembered from the German run.
  EXPECT_EQ(FormatFloatLocale("0.0", 2.5), "2.5");
}
