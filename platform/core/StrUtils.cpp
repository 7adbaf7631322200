/*
 * Implements stateless text helpers that treat strings as UTF-8 bytes. Case handling, trimming and
 * path splitting look at single bytes and touch ASCII alone, which works because the bytes of a
 * multi-byte sequence are all 0x80 or higher. Everything that needs code points goes through
 * DecodeUtf8, which advances a caller-held position, and AppendUtf8, which does the reverse; the
 * UTF-16 conversions are loops over these two.
 */
#include "platform/core/StrUtils.h"

#include <algorithm>

namespace ov {

namespace {
// The cast matters where char is signed: bytes from 0x80 up would be negative there, compare below
// the space and be trimmed, cutting into UTF-8 text.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

// The result points into the caller's characters, so it is valid just as long as they are.
std::string_view TrimView(std::string_view s) {
  while (!s.empty() && IsTrimmed(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsTrimmed(s.back())) s.remove_suffix(1);
  return s;
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string TrimLeft(std::string_view s) {
  while (!s.empty() && IsTrimmed(s.front())) s.remove_prefix(1);
  return std::string(s);
}

std::string TrimRight(std::string_view s) {
  while (!s.empty() && IsTrimmed(s.back())) s.remove_suffix(1);
  return std::string(s);
}

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerChar(c);
  return out;
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so non-ASCII bytes sort after ASCII whatever the signedness of char.
    unsigned char x = static_cast<unsigned char>(LowerChar(a[i]));
    unsigned char y = static_cast<unsigned char>(LowerChar(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With equal common parts the shorter text sorts first: "ab" against "ABC" gives -1.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

bool StartsText(std::string_view sub, std::string_view text) {
  return sub.size() <= text.size() && SameText(sub, text.substr(0, sub.size()));
}

bool EndsText(std::string_view sub, std::string_view text) {
  return sub.size() <= text.size() && SameText(sub, text.substr(text.size() - sub.size()));
}

bool StartsStr(std::string_view sub, std::string_view text) { return text.substr(0, sub.size()) == sub; }

bool EndsStr(std::string_view sub, std::string_view text) {
  return sub.size() <= text.size() && text.substr(text.size() - sub.size()) == sub;
}

// Converts between 1-based positions and the 0-based find. Pos("b", "abcb", 3) searches from index
// 2, finds index 3 and returns 4. An empty sub or an offset outside 1..size gives 0.
size_t Pos(std::string_view sub, std::string_view s, size_t offset) {
  if (offset == 0 || sub.empty() || offset > s.size()) return 0;
  size_t p = s.find(sub, offset - 1);
  return p == std::string_view::npos ? 0 : p + 1;
}

bool IsWhiteSpace(char32_t cp) {
  if (cp <= 0x20) return cp == 0x20 || (cp >= 0x09 && cp <= 0x0D);
  switch (cp) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    default: return cp >= 0x2000 && cp <= 0x200A;
  }
}

bool IsWhiteSpaceAt(std::string_view s, size_t pos) {
  if (pos >= s.size()) return false;
  // DecodeUtf8 advances pos, but it is this function's own copy, so the caller's position stays
  // put.
  return IsWhiteSpace(DecodeUtf8(s, pos));
}

bool IsDigit(char32_t cp) { return cp >= '0' && cp <= '9'; }

bool IsLetter(char32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
  if (cp < 0xC0) return cp == 0xAA || cp == 0xB5 || cp == 0xBA;
  if (cp == 0xD7 || cp == 0xF7) return false;
  // Blocks of punctuation, symbols, spaces, controls, combining marks and private use;
  // everything else above U+00BF is treated as a letter.
  struct TRange {
    char32_t First, Last;
  };
  static constexpr TRange kNotLetters[] = {
      {0x02C2, 0x02C5},   {0x02D2, 0x02DF},   {0x0300, 0x036F},   {0x2000, 0x206F},  {0x20A0, 0x20FF},
      {0x2100, 0x2101},   {0x2190, 0x2BFF},   {0x2E00, 0x2E7F},   {0x3000, 0x3004},  {0x3008, 0x3020},
      {0xD800, 0xF8FF},   {0xFE00, 0xFE6F},   {0xFF00, 0xFF0F},   {0xFF1A, 0xFF20},  {0xFF3B, 0xFF40},
      {0xFF5B, 0xFF65},   {0xFFF0, 0xFFFF},   {0x1F000, 0x1FAFF}, {0xE0000, 0x10FFFF},
  };
  for (const TRange& r : kNotLetters)
    if (cp >= r.First && cp <= r.Last) return false;
  return cp <= 0x10FFFF;
}

bool IsLetterOrDigit(char32_t cp) { return IsDigit(cp) || IsLetter(cp); }

namespace {
// Index where the last path segment begins; 0 without a slash, so callers can treat a bare file
// name like any path.
size_t LastSeparator(std::string_view path) {
  size_t p = path.find_last_of('/');
  return p == std::string_view::npos ? 0 : p + 1;
}
}  // namespace

std::string ExtractFileExt(std::string_view path) {
  size_t start = LastSeparator(path);
  size_t dot = path.find_last_of('.');
  // A dot before the last segment belongs to a directory: in "a.b/c" the dot is at 1 and the
  // segment starts at 4, so there is no extension.
  if (dot == std::string_view::npos || dot < start) return {};
  return std::string(path.substr(dot));
}

std::string ExtractFileName(std::string_view path) { return std::string(path.substr(LastSeparator(path))); }

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  size_t start = LastSeparator(path);
  size_t dot = path.find_last_of('.');
  std::string out(path.substr(0, (dot == std::string_view::npos || dot < start) ? path.size() : dot));
  out += ext;
  return out;
}

char32_t DecodeUtf8(std::string_view s, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int length;
  char32_t cp;
  char32_t minimum;
  // Lead bytes C0 and C1 could only begin overlong forms and F5 and above would exceed U+10FFFF,
  // so they fall through to the replacement branch.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, cp = b0 & 0x1F, minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, cp = b0 & 0x0F, minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, cp = b0 & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return kReplacementChar;
  }
  if (pos + size_t(length) > s.size()) {
    ++pos;
    return kReplacementChar;
  }
  for (int i = 1; i < length; ++i) {
    unsigned char b = byte(pos + size_t(i));
    if ((b & 0xC0) != 0x80) {
      // Just the lead byte is consumed, so the byte that broke the sequence is decoded afresh on
      // the next call and a following ASCII character is not lost.
      ++pos;
      return kReplacementChar;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // The minimum for the length catches overlong forms: E0 80 80 yields 0, which is below 0x800.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacementChar;
  }
  pos += size_t(length);
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC splits into 2, 0x02 and 0x2C, giving the bytes E2 82 AC.
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

std::u32string Utf8ToCodePoints(std::string_view s) {
  std::u32string out;
  // An upper bound on the count, since a decoded code point uses up at least one byte.
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) out += DecodeUtf8(s, pos);
  return out;
}

std::string CodePointsToUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) AppendUtf8(out, cp);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) {
    char32_t cp = DecodeUtf8(s, pos);
    if (cp >= 0x10000) {
      // U+1F600 becomes 0xF600 here; its top ten bits 0x3D give D83D and its low ten bits 0x200
      // give DE00.
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
      ++i;
    }
    AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD there
  }
  return out;
}

// Counts with the same split at 0x10000 as Utf8ToUtf16, so the result equals the length of that
// conversion, replacement characters included.
size_t Utf16Length(std::string_view s) {
  size_t n = 0;
  for (size_t pos = 0; pos < s.size();) n += DecodeUtf8(s, pos) >= 0x10000 ? 2 : 1;
  return n;
}

}  // namespace ov
