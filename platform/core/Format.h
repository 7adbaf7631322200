#pragma once
// Message building and number <-> text conversion.
//
// Every SVG number is read and written with '.' as the decimal separator and no grouping,
// whatever the process locale says: nothing here calls printf/strtod for numbers. The *Locale
// forms use the C++ global locale and are meant for labels a user reads.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace ov {

// One argument of Format(): text, a signed/unsigned integer or a floating-point number.
class TFormatArg {
 public:
  enum TKind : uint8_t { fkString, fkInt, fkUInt, fkFloat, fkChar };

  TFormatArg(std::string_view s) : FKind(fkString), FText(s) {}
  TFormatArg(const std::string& s) : FKind(fkString), FText(s) {}
  TFormatArg(const char* s) : FKind(fkString), FText(s ? s : "") {}
  TFormatArg(char c) : FKind(fkChar), FChar(c) {}
  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, char> && std::is_signed_v<T>, int> = 0>
  TFormatArg(T v) : FKind(fkInt), FInt(v) {}
  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, char> && !std::is_signed_v<T>, int> = 0>
  TFormatArg(T v) : FKind(fkUInt), FUInt(v) {}
  TFormatArg(double v) : FKind(fkFloat), FFloat(v) {}
  TFormatArg(float v) : FKind(fkFloat), FFloat(v) {}
  TKind Kind() const { return FKind == fkChar ? fkString : FKind; }
  std::string_view Text() const { return FKind == fkChar ? std::string_view(&FChar, 1) : FText; }
  int64_t Int() const { return FInt; }
  uint64_t UInt() const { return FUInt; }
  double Float() const { return FFloat; }

 private:
  TKind FKind;
  std::string_view FText;
  int64_t FInt = 0;
  uint64_t FUInt = 0;
  double FFloat = 0;
  char FChar = 0;
};

// Builds a message from a printf-like pattern: %s (any argument; numbers print as text),
// %d / %u (integers), %x / %X (hex integers), %g (FloatToStr of a number), %% (a '%').
// Flags, widths and precisions are not supported. A missing argument or an argument of the
// wrong kind raises EFormatError; arguments left over are ignored.
std::string FormatV(std::string_view fmt, std::initializer_list<TFormatArg> args);

template <typename... Args>
std::string Format(std::string_view fmt, const Args&... args) {
  return FormatV(fmt, {TFormatArg(args)...});
}

// Decimal and grouping separators used by FormatFloat and the parsers.
struct TFormatSettings {
  std::string DecimalSeparator = ".";
  std::string ThousandSeparator = ",";

  // '.' and ',' : what every SVG number uses.
  static const TFormatSettings& Invariant();
  // The separators of the C++ global locale (std::locale()), read at the time of the call.
  static TFormatSettings FromGlobalLocale();
};

// Float parsing. Grammar: optional spaces, optional sign, digits with an optional decimal
// separator (at least one digit overall), optional exponent (e/E, optional sign, digits),
// optional spaces. No hex, no "inf"/"nan". Results outside the double range fail; results
// below the smallest subnormal become zero.
bool TryStrToFloat(std::string_view s, double& value);
bool TryStrToFloat(std::string_view s, float& value);
bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& settings);
// Raises EConversionError "'%s' is not a valid floating point value".
double StrToFloat(std::string_view s);
double StrToFloat(std::string_view s, const TFormatSettings& settings);
// Like StrToFloat but returns def instead of raising.
double StrToFloatDef(std::string_view s, double def);

// Integer parsing: optional spaces, optional sign, decimal digits or a '$' / "0x" hex prefix
// followed by hex digits, optional spaces. Out-of-range values fail.
bool TryStrToInt(std::string_view s, int& value);
bool TryStrToInt64(std::string_view s, int64_t& value);
// Raise EConversionError "'%s' is not a valid integer value".
int StrToInt(std::string_view s);
int64_t StrToInt64(std::string_view s);
int StrToIntDef(std::string_view s, int def);

std::string IntToStr(int64_t value);
// Upper-case hex, zero-padded to digits.
std::string IntToHex(uint64_t value, int digits);

// General float-to-text: the shortest digits that read back to the same double, '.' decimal,
// plain notation for decimal exponents -5 < e < 15, otherwise "d.dddE+x"-style scientific
// ("1E20", "1.5E-7"). Negative zero prints "0"; NaN "NAN", infinities "INF" / "-INF".
std::string FloatToStr(double value);
// The same with the shortest digits that read back to the same float (0.1f prints "0.1").
std::string SingleToStr(float value);
std::string FloatToStrLocale(double value);

// Fixed notation with `decimals` digits after '.', rounded half to even on the exact value.
std::string FloatToFixed(double value, int decimals = 6);

// Formats value with a picture such as "0.###", "#,##0.00", "0.00E+00", "0;(0);'zero'".
// See Format.cpp for the rules, including when a picture is unusable (EFormatError).
// Digits are rounded half to even on the exact decimal value of the double.
std::string FormatFloat(std::string_view format, double value);
std::string FormatFloat(std::string_view format, double value, const TFormatSettings& settings);
// FormatFloat with the separators of the C++ global locale: for labels shown to the user.
std::string FormatFloatLocale(std::string_view format, double value);

}  // namespace ov
