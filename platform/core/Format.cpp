#include "platform/core/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <vector>

#include "platform/core/Exceptions.h"

namespace ov {

// ---------------------------------------------------------------------------------------------
// Messages

std::string FormatV(std::string_view fmt, std::initializer_list<TFormatArg> args) {
  std::string out;
  out.reserve(fmt.size() + 16 * args.size());
  auto next = args.begin();
  auto fail = [&]() -> void { throw EFormatError("Format '" + std::string(fmt) + "' invalid or incompatible with argument"); };
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= fmt.size()) fail();
    char conversion = fmt[i];
    if (conversion == '%') {
      out += '%';
      continue;
    }
    if (next == args.end()) fail();
    const TFormatArg& arg = *next++;
    switch (conversion) {
      case 's':
        switch (arg.Kind()) {
          case TFormatArg::fkInt: out += IntToStr(arg.Int()); break;
          case TFormatArg::fkUInt: out += std::to_string(arg.UInt()); break;
          case TFormatArg::fkFloat: out += FloatToStr(arg.Float()); break;
          default: out += arg.Text(); break;
        }
        break;
      case 'd':
      case 'u':
        if (arg.Kind() == TFormatArg::fkInt) out += IntToStr(arg.Int());
        else if (arg.Kind() == TFormatArg::fkUInt) out += std::to_string(arg.UInt());
        else fail();
        break;
      case 'x':
      case 'X': {
        if (arg.Kind() != TFormatArg::fkInt && arg.Kind() != TFormatArg::fkUInt) fail();
        std::string hex = IntToHex(arg.Kind() == TFormatArg::fkInt ? uint64_t(arg.Int()) : arg.UInt(), 1);
        if (conversion == 'x')
          for (char& h : hex)
            if (h >= 'A' && h <= 'F') h = char(h - 'A' + 'a');
        out += hex;
        break;
      }
      case 'g':
        if (arg.Kind() == TFormatArg::fkFloat) out += FloatToStr(arg.Float());
        else if (arg.Kind() == TFormatArg::fkInt) out += IntToStr(arg.Int());
        else if (arg.Kind() == TFormatArg::fkUInt) out += std::to_string(arg.UInt());
        else fail();
        break;
      default: fail();
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Settings

const TFormatSettings& TFormatSettings::Invariant() {
  static const TFormatSettings settings;
  return settings;
}

namespace {

// numpunct<char> hands out single bytes; a byte that is not ASCII cannot be written as UTF-8
// on its own, and the locales that use one mean a (no-break) space.
std::string LocaleSeparator(char c, const char* fallback) {
  if (c == 0) return fallback;
  if (static_cast<unsigned char>(c) >= 0x80) return "\xC2\xA0";
  return std::string(1, c);
}

}  // namespace

TFormatSettings TFormatSettings::FromGlobalLocale() {
  const auto& punct = std::use_facet<std::numpunct<char>>(std::locale());
  TFormatSettings settings;
  settings.DecimalSeparator = LocaleSeparator(punct.decimal_point(), ".");
  settings.ThousandSeparator = LocaleSeparator(punct.thousands_sep(), "");
  return settings;
}

// ---------------------------------------------------------------------------------------------
// Parsing

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

std::string_view StripBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& settings) {
  s = StripBlanks(s);
  // Validate the grammar ourselves and hand from_chars a plain "-ddd.ddde-dd" text, so that
  // neither the locale nor from_chars' extensions (inf, nan) have a say.
  std::string buf;
  buf.reserve(s.size());
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (negative) buf += '-';
  int intDigits = 0, leadingIntZeros = 0, fracZerosBeforeFirst = 0;
  bool seenNonZero = false;
  size_t digitCount = 0;
  while (i < s.size() && IsDigitChar(s[i])) {
    if (s[i] != '0') seenNonZero = true;
    else if (!seenNonZero) ++leadingIntZeros;
    ++intDigits;
    buf += s[i++];
  }
  digitCount += intDigits;
  const std::string& sep = settings.DecimalSeparator;
  if (!sep.empty() && s.substr(i, sep.size()) == sep) {
    i += sep.size();
    buf += '.';
    while (i < s.size() && IsDigitChar(s[i])) {
      if (s[i] != '0') seenNonZero = true;
      else if (!seenNonZero) ++fracZerosBeforeFirst;
      ++digitCount;
      buf += s[i++];
    }
  }
  if (digitCount == 0) return false;
  long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    buf += 'e';
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      expNegative = s[i] == '-';
      buf += s[i++];
    }
    size_t expStart = i;
    while (i < s.size() && IsDigitChar(s[i])) {
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
      buf += s[i++];
    }
    if (i == expStart) return false;
    if (expNegative) exponent = -exponent;
  }
  if (i != s.size()) return false;

  double result = 0;
  auto [ptr, ec] = std::from_chars(buf.data(), buf.data() + buf.size(), result, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    if (!seenNonZero) {
      result = 0;
    } else {
      // Decimal exponent of the first significant digit tells overflow from underflow.
      long magnitude = (intDigits - leadingIntZeros > 0) ? (intDigits - leadingIntZeros - 1) + exponent
                                                         : -(fracZerosBeforeFirst + 1) + exponent;
      if (magnitude >= 0) return false;
      result = 0;
    }
    value = negative ? -result : result;
    return true;
  }
  if (ec != std::errc() || ptr != buf.data() + buf.size()) return false;
  value = result;
  return true;
}

bool TryStrToFloat(std::string_view s, double& value) { return TryStrToFloat(s, value, TFormatSettings::Invariant()); }

bool TryStrToFloat(std::string_view s, float& value) {
  double d;
  if (!TryStrToFloat(s, d)) return false;
  if (std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
  value = static_cast<float>(d);
  return true;
}

double StrToFloat(std::string_view s, const TFormatSettings& settings) {
  double value;
  if (!TryStrToFloat(s, value, settings))
    throw EConversionError(Format("'%s' is not a valid floating point value", std::string(s)));
  return value;
}

double StrToFloat(std::string_view s) { return StrToFloat(s, TFormatSettings::Invariant()); }

double StrToFloatDef(std::string_view s, double def) {
  double value;
  return TryStrToFloat(s, value) ? value : def;
}

namespace {

// Integer text to a two's-complement value of `bits` width. Decimal values must fit the signed
// range; hex values may use the full unsigned width and wrap, so "$FFFFFFFF" reads as -1 in
// 32 bits (colours are written that way).
bool ParseInteger(std::string_view s, int bits, int64_t& value) {
  s = StripBlanks(s);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  if (i < s.size() && s[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == s.size()) return false;
  const uint64_t unsignedMax = bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
  const uint64_t limit = hex ? unsignedMax : (negative ? (uint64_t(1) << (bits - 1)) : (uint64_t(1) << (bits - 1)) - 1);
  const uint64_t base = hex ? 16 : 10;
  uint64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    uint64_t digit;
    if (c >= '0' && c <= '9') digit = uint64_t(c - '0');
    else if (hex && c >= 'a' && c <= 'f') digit = uint64_t(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F') digit = uint64_t(c - 'A' + 10);
    else return false;
    if (magnitude > (limit - digit) / base) return false;
    magnitude = magnitude * base + digit;
  }
  uint64_t bitsValue = negative ? (~magnitude + 1) : magnitude;
  if (bits < 64) {
    bitsValue &= unsignedMax;
    // Sign-extend from `bits`.
    if (bitsValue >> (bits - 1)) bitsValue |= ~unsignedMax;
  }
  value = static_cast<int64_t>(bitsValue);
  return true;
}

}  // namespace

bool TryStrToInt(std::string_view s, int& value) {
  int64_t v;
  if (!ParseInteger(s, 32, v)) return false;
  value = static_cast<int>(v);
  return true;
}

bool TryStrToInt64(std::string_view s, int64_t& value) { return ParseInteger(s, 64, value); }

int StrToInt(std::string_view s) {
  int value;
  if (!TryStrToInt(s, value)) throw EConversionError(Format("'%s' is not a valid integer value", std::string(s)));
  return value;
}

int64_t StrToInt64(std::string_view s) {
  int64_t value;
  if (!TryStrToInt64(s, value)) throw EConversionError(Format("'%s' is not a valid integer value", std::string(s)));
  return value;
}

int StrToIntDef(std::string_view s, int def) {
  int value;
  return TryStrToInt(s, value) ? value : def;
}

std::string IntToStr(int64_t value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string IntToHex(uint64_t value, int digits) {
  char buf[20];
  auto r = std::to_chars(buf, buf + sizeof buf, value, 16);
  std::string hex(buf, r.ptr);
  for (char& c : hex)
    if (c >= 'a' && c <= 'f') c = char(c - 'a' + 'A');
  if (int(hex.size()) < digits) hex.insert(0, size_t(digits) - hex.size(), '0');
  return hex;
}

// ---------------------------------------------------------------------------------------------
// Decimal digits of a double

namespace {

// A non-negative decimal 0.Digits x 10^Point; Digits has no leading zero and is empty for 0.
struct TDecimal {
  std::string Digits;
  int Point = 0;
  bool IsZero() const { return Digits.empty(); }
};

// The exact decimal expansion of any double has at most 767 significant digits.
constexpr int kExactDigits = 770;

// Parses to_chars' scientific output "d[.ddd]e±xx". Without keepZeros, trailing zeros (which
// carry no value) are dropped.
TDecimal ParseScientific(const char* first, const char* last, bool keepZeros) {
  TDecimal d;
  const char* p = first;
  for (; p != last && *p != 'e'; ++p)
    if (*p != '.') d.Digits += *p;
  int exponent = 0;
  if (p != last) std::from_chars(p + (p[1] == '+' ? 2 : 1), last, exponent);
  d.Point = exponent + 1;
  if (!keepZeros)
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  if (d.Digits.empty()) d.Point = 0;
  return d;
}

// a > 0 to `sig` significant digits, correctly rounded (to_chars rounds the exact value).
TDecimal SignificantDigits(double a, int sig) {
  char buf[kExactDigits + 32];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, sig - 1);
  return ParseScientific(buf, r.ptr, true);
}

// Shortest digits that read back to the same double.
TDecimal ShortestDigits(double a) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
  return ParseScientific(buf, r.ptr, false);
}

TDecimal ShortestDigits(float a) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
  return ParseScientific(buf, r.ptr, false);
}

// Rounds the digits of d to `keep` digits, half to even on those digits.
TDecimal RoundDigits(const TDecimal& d, int keep, bool fixed) {
  TDecimal result;
  if (keep < 0) return result;
  result.Point = d.Point;
  if (keep >= int(d.Digits.size())) {
    result.Digits = d.Digits;
    result.Digits.append(size_t(keep) - d.Digits.size(), '0');
  } else {
    result.Digits = d.Digits.substr(0, size_t(keep));
    char next = d.Digits[size_t(keep)];
    bool up;
    if (next != '5') {
      up = next > '5';
    } else {
      bool rest = d.Digits.find_first_not_of('0', size_t(keep) + 1) != std::string::npos;
      bool lastOdd = keep > 0 && ((d.Digits[size_t(keep) - 1] - '0') & 1);
      up = rest || lastOdd;
    }
    if (up) {
      int i = int(result.Digits.size()) - 1;
      while (i >= 0 && result.Digits[size_t(i)] == '9') result.Digits[size_t(i--)] = '0';
      if (i >= 0) {
        ++result.Digits[size_t(i)];
      } else {
        result.Digits.insert(result.Digits.begin(), '1');
        ++result.Point;
        if (!fixed) result.Digits.pop_back();  // keep the significant-digit count
      }
    }
  }
  // All-zero digits mean the value rounded to zero.
  if (result.Digits.find_first_not_of('0') == std::string::npos) return TDecimal();
  return result;
}

// Rounds a >= 0 half to even, on its exact value, keeping either `n` digits after the point
// (fixed) or `n` significant digits. Digits in the result may end with zeros.
TDecimal RoundDecimal(double a, bool fixed, int n) {
  if (a == 0) return TDecimal();
  // Fast path over the shortest round-trip digits S. No rounding boundary can lie strictly
  // between the exact value and S (it would be a representation at least as short and closer),
  // so rounding S gives the same digits unless S itself sits on the boundary. When S is
  // shorter than the kept digits, padding it is exact only up to 15 significant digits (and
  // only for normal numbers, whose spacing is relative).
  TDecimal s = ShortestDigits(a);
  int keep = fixed ? s.Point + n : n;
  const int len = int(s.Digits.size());
  const bool onBoundary = keep >= 0 && keep == len - 1 && s.Digits.back() == '5';
  if (a >= std::numeric_limits<double>::min() && (len <= keep ? keep <= 15 : !onBoundary))
    return RoundDigits(s, keep, fixed);

  // Otherwise ask to_chars (which rounds the exact value) for enough digits past the rounding
  // position to see which side of the tie the value lies on.
  int precision = std::clamp(keep + 21, 1, kExactDigits);
  TDecimal d = SignificantDigits(a, precision);
  keep = fixed ? d.Point + n : n;
  if (keep < 0) return TDecimal();
  const bool tieShaped = keep < int(d.Digits.size()) && d.Digits[size_t(keep)] == '5' &&
                         d.Digits.find_first_not_of('0', size_t(keep) + 1) == std::string::npos;
  if (precision < kExactDigits && tieShaped) {
    // "5000..." after rounding to `precision` digits may hide a value just below or above the
    // tie: look at the exact expansion.
    d = SignificantDigits(a, kExactDigits);
    keep = fixed ? d.Point + n : n;
  }
  return RoundDigits(d, keep, fixed);
}

// Integer part of d (no leading zeros, "" when below 1).
std::string IntegerDigits(const TDecimal& d) {
  if (d.Point <= 0 || d.IsZero()) return {};
  std::string s = d.Digits.substr(0, std::min(size_t(d.Point), d.Digits.size()));
  if (int(s.size()) < d.Point) s.append(size_t(d.Point) - s.size(), '0');
  return s;
}

// `count` digits after the point.
std::string FractionDigits(const TDecimal& d, int count) {
  std::string s;
  s.reserve(size_t(std::max(count, 0)));
  for (int j = 0; j < count; ++j) {
    int index = d.Point + j;
    s += (index >= 0 && index < int(d.Digits.size())) ? d.Digits[size_t(index)] : '0';
  }
  return s;
}

const char* NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value > 0 ? "INF" : "-INF";
}

std::string GeneralText(const TDecimal& d, bool negative, std::string_view decimalSeparator) {
  if (d.IsZero()) return "0";
  std::string out = negative ? "-" : "";
  int exponent = d.Point - 1;
  if (exponent > -5 && exponent < 15) {
    std::string integer = IntegerDigits(d);
    out += integer.empty() ? "0" : integer;
    int fraction = int(d.Digits.size()) - d.Point;
    if (fraction > 0) {
      out += decimalSeparator;
      out += FractionDigits(d, fraction);
    }
  } else {
    out += d.Digits[0];
    if (d.Digits.size() > 1) {
      out += decimalSeparator;
      out.append(d.Digits, 1);
    }
    out += 'E';
    out += IntToStr(exponent);
  }
  return out;
}

}  // namespace

std::string FloatToStr(double value) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  return GeneralText(ShortestDigits(std::fabs(value)), std::signbit(value), ".");
}

std::string SingleToStr(float value) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  return GeneralText(ShortestDigits(std::fabs(value)), std::signbit(value), ".");
}

std::string FloatToStrLocale(double value) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  return GeneralText(ShortestDigits(std::fabs(value)), std::signbit(value),
                     TFormatSettings::FromGlobalLocale().DecimalSeparator);
}

std::string FloatToFixed(double value, int decimals) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  decimals = std::max(decimals, 0);
  TDecimal d = RoundDecimal(std::fabs(value), true, decimals);
  std::string out = (std::signbit(value) && !d.IsZero()) ? "-" : "";
  std::string integer = IntegerDigits(d);
  out += integer.empty() ? "0" : integer;
  if (decimals > 0) {
    out += '.';
    out += FractionDigits(d, decimals);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// FormatFloat
//
// A format has up to three sections separated by ';' : positive;negative;zero. Within a
// section:
//   0      digit placeholder, always shows a digit
//   #      digit placeholder, shows a digit only when significant
//   .      the decimal separator (the first one; later ones are ignored)
//   ,      thousands grouping when it stands before the decimal point
//   E+0 E-0 e+0 e-0   scientific notation; the '0's give the minimum exponent digits;
//          '+' always shows the exponent's sign, '-' only a minus
//   '..' ".."   quoted literal text
//   anything else   literal text
// Integer digits beyond the placeholders are all shown at the first one. Fraction digits are
// rounded half to even to the number of fraction placeholders; trailing zeros are dropped down
// to the last '0'. The negative section prints no minus sign of its own; when the first
// section serves a negative value a '-' comes first. A value that rounds to zero uses the zero
// section when there is one, and never shows a minus sign. An empty negative or zero section
// falls back to the first. An empty format gives FloatToStr's text.
//
// A format is unusable (EFormatError) when:
//   - a quote is not closed;
//   - it has more than three sections;
//   - its first section has no digit placeholder, so no number would be shown;
//   - a section uses scientific notation without a mantissa placeholder, without an exponent
//     digit '0', more than once, or with digit placeholders or a '.' after the exponent.

namespace {

struct TToken {
  enum TKind : uint8_t { tkLiteral, tkIntDigit, tkFracDigit, tkPoint, tkExponent } Kind;
  std::string Text;  // literal text; for tkExponent the 'E'/'e'
};

struct TSection {
  std::vector<TToken> Tokens;
  int IntPlaceholders = 0;
  int FracPlaceholders = 0;
  int MinInt = 0;
  int MinFrac = 0;
  bool Grouping = false;
  bool Scientific = false;
  bool ExpPlus = false;
  int ExpDigits = 0;
  bool Empty = true;
};

[[noreturn]] void BadFormat(std::string_view format) {
  throw EFormatError("Invalid floating point format '" + std::string(format) + "'");
}

// Splits at ';' outside quotes.
std::vector<std::string_view> SplitSections(std::string_view format) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  if (quote) BadFormat(format);
  sections.push_back(format.substr(start));
  if (sections.size() > 3) BadFormat(format);
  return sections;
}

TSection ParseSection(std::string_view text, std::string_view format) {
  TSection s;
  s.Empty = text.empty();
  bool afterPoint = false, afterExponent = false;
  int firstIntZero = -1, lastFracZero = -1;
  auto literal = [&](std::string_view t) {
    if (!s.Tokens.empty() && s.Tokens.back().Kind == TToken::tkLiteral) s.Tokens.back().Text += t;
    else s.Tokens.push_back({TToken::tkLiteral, std::string(t)});
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    switch (c) {
      case '"':
      case '\'': {
        size_t close = text.find(c, i + 1);  // closed: SplitSections checked
        literal(text.substr(i + 1, close - i - 1));
        i = close;
        break;
      }
      case '0':
      case '#':
        if (afterExponent) BadFormat(format);
        if (afterPoint) {
          if (c == '0') lastFracZero = s.FracPlaceholders;
          ++s.FracPlaceholders;
          s.Tokens.push_back({TToken::tkFracDigit, {}});
        } else {
          if (c == '0' && firstIntZero < 0) firstIntZero = s.IntPlaceholders;
          ++s.IntPlaceholders;
          s.Tokens.push_back({TToken::tkIntDigit, {}});
        }
        break;
      case '.':
        if (afterExponent) BadFormat(format);
        if (!afterPoint) {
          afterPoint = true;
          s.Tokens.push_back({TToken::tkPoint, {}});
        }
        break;
      case ',':
        if (!afterPoint) s.Grouping = true;
        break;
      case 'E':
      case 'e':
        if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) {
          if (afterExponent) BadFormat(format);
          afterExponent = true;
          s.Scientific = true;
          s.ExpPlus = text[i + 1] == '+';
          i += 2;
          while (i < text.size() && text[i] == '0') {
            ++s.ExpDigits;
            ++i;
          }
          --i;
          if (s.ExpDigits == 0) BadFormat(format);
          s.Tokens.push_back({TToken::tkExponent, std::string(1, c)});
        } else {
          literal(text.substr(i, 1));
        }
        break;
      default: literal(text.substr(i, 1)); break;
    }
  }
  if (s.Scientific && s.IntPlaceholders + s.FracPlaceholders == 0) BadFormat(format);
  s.MinInt = firstIntZero < 0 ? 0 : s.IntPlaceholders - firstIntZero;
  s.MinFrac = lastFracZero + 1;
  return s;
}

// The digits a section shows for a >= 0.
struct TRendered {
  std::string Integer;   // padded to MinInt
  std::string Fraction;  // trimmed to MinFrac
  int Exponent = 0;
  bool Zero = true;
};

TRendered Render(const TSection& s, double a) {
  TRendered r;
  if (!s.Scientific) {
    TDecimal d = RoundDecimal(a, true, s.FracPlaceholders);
    r.Zero = d.IsZero();
    r.Integer = IntegerDigits(d);
    r.Fraction = FractionDigits(d, s.FracPlaceholders);
  } else {
    const int n = s.IntPlaceholders, k = s.FracPlaceholders;
    TDecimal d = RoundDecimal(a, false, n + k);
    r.Zero = d.IsZero();
    if (!r.Zero) {
      r.Exponent = n >= 1 ? d.Point - n : d.Point;
      d.Point = n;  // the shown mantissa
      r.Integer = IntegerDigits(d);
      r.Fraction = FractionDigits(d, k);
    } else {
      r.Fraction = std::string(size_t(k), '0');
    }
  }
  if (int(r.Integer.size()) < s.MinInt) r.Integer.insert(0, size_t(s.MinInt) - r.Integer.size(), '0');
  while (int(r.Fraction.size()) > s.MinFrac && r.Fraction.back() == '0') r.Fraction.pop_back();
  return r;
}

std::string Emit(const TSection& s, const TRendered& r, bool minus, const TFormatSettings& settings) {
  std::string out = minus ? "-" : "";
  const int len = int(r.Integer.size()), n = s.IntPlaceholders;
  auto digit = [&](int p) {
    out += r.Integer[size_t(p)];
    int remaining = len - 1 - p;
    if (s.Grouping && remaining > 0 && remaining % 3 == 0) out += settings.ThousandSeparator;
  };
  int intIndex = 0, fracIndex = 0;
  for (const TToken& t : s.Tokens) {
    switch (t.Kind) {
      case TToken::tkLiteral: out += t.Text; break;
      case TToken::tkIntDigit: {
        int i = intIndex++;
        if (i == 0)
          for (int p = 0; p < len - n; ++p) digit(p);
        int p = len - n + i;
        if (p >= 0) digit(p);
        break;
      }
      case TToken::tkPoint:
        if (n == 0)
          for (int p = 0; p < len; ++p) digit(p);
        if (!r.Fraction.empty()) out += settings.DecimalSeparator;
        break;
      case TToken::tkFracDigit: {
        int j = fracIndex++;
        if (j < int(r.Fraction.size())) out += r.Fraction[size_t(j)];
        break;
      }
      case TToken::tkExponent: {
        out += t.Text;
        int e = r.Exponent;
        if (e < 0) out += '-';
        else if (s.ExpPlus) out += '+';
        std::string digits = IntToStr(e < 0 ? -int64_t(e) : e);
        if (int(digits.size()) < s.ExpDigits) out.append(size_t(s.ExpDigits) - digits.size(), '0');
        out += digits;
        break;
      }
    }
  }
  return out;
}

// The same few pictures are used over and over (every number of a written document), so the
// last one parsed on each thread is kept.
const std::vector<TSection>& ParsedSections(std::string_view format) {
  thread_local std::string cachedFormat;
  thread_local std::vector<TSection> cachedSections;
  thread_local bool cached = false;
  if (cached && cachedFormat == format) return cachedSections;
  std::vector<TSection> sections;
  for (std::string_view t : SplitSections(format)) sections.push_back(ParseSection(t, format));
  cachedSections = std::move(sections);
  cachedFormat.assign(format);
  cached = true;
  return cachedSections;
}

}  // namespace

std::string FormatFloat(std::string_view format, double value, const TFormatSettings& settings) {
  const std::vector<TSection>& sections = ParsedSections(format);
  if (sections[0].IntPlaceholders + sections[0].FracPlaceholders == 0) {
    if (format.empty()) {
      std::string text = FloatToStr(value);
      if (settings.DecimalSeparator != ".")
        if (size_t p = text.find('.'); p != std::string::npos) text.replace(p, 1, settings.DecimalSeparator);
      return text;
    }
    BadFormat(format);
  }
  if (!std::isfinite(value)) return NonFiniteText(value);

  const double a = std::fabs(value);
  const bool negative = value < 0;
  const bool hasNegative = sections.size() >= 2 && !sections[1].Empty;
  const bool hasZero = sections.size() >= 3 && !sections[2].Empty;
  const TSection& chosen = (negative && hasNegative) ? sections[1] : sections[0];
  TRendered r = Render(chosen, a);
  if (r.Zero && hasZero) return Emit(sections[2], Render(sections[2], 0), false, settings);
  return Emit(chosen, r, negative && !hasNegative && !r.Zero, settings);
}

std::string FormatFloat(std::string_view format, double value) {
  return FormatFloat(format, value, TFormatSettings::Invariant());
}

std::string FormatFloatLocale(std::string_view format, double value) {
  return FormatFloat(format, value, TFormatSettings::FromGlobalLocale());
}

}  // namespace ov
