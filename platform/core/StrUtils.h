#pragma once
// Text helpers over UTF-8 std::string: trimming, ASCII case handling, Unicode white space,
// file extensions and UTF-8 <-> UTF-16 / code point conversion.

#include <cstddef>
#include <string>
#include <string_view>

namespace ov {

// Trim removes characters <= ' ' (control characters and the space) from both ends.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string_view TrimView(std::string_view s);

// ASCII case conversion; bytes >= 0x80 are left alone, so UTF-8 survives.
std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);
char LowerChar(char c);

// ASCII case-insensitive comparison (<0, 0, >0 like strcmp).
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// Does text start / end with sub, ignoring ASCII case.
bool StartsText(std::string_view sub, std::string_view text);
bool EndsText(std::string_view sub, std::string_view text);
// Case-sensitive forms.
bool StartsStr(std::string_view sub, std::string_view text);
bool EndsStr(std::string_view sub, std::string_view text);
// 1-based position of sub in s (searching from the 1-based offset), 0 when absent.
size_t Pos(std::string_view sub, std::string_view s, size_t offset = 1);

// Unicode white space: TAB..CR, space, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000.
bool IsWhiteSpace(char32_t cp);
// White space at the code point that starts at byte pos of s (false past the end).
bool IsWhiteSpaceAt(std::string_view s, size_t pos);
// Letters and digits: ASCII exactly; above U+00BF every code point outside the punctuation,
// symbol, space, control and private-use blocks counts as a letter (no full Unicode tables).
bool IsLetterOrDigit(char32_t cp);
bool IsLetter(char32_t cp);
bool IsDigit(char32_t cp);

// The extension including the dot ("a/b.svg" -> ".svg"); empty when the last path segment has none.
std::string ExtractFileExt(std::string_view path);
std::string ExtractFileName(std::string_view path);
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// UTF-8 decoding. Invalid, overlong, surrogate or truncated sequences decode as U+FFFD and
// consume one byte, so decoding always progresses and never reads past the end.
constexpr char32_t kReplacementChar = 0xFFFD;
// Decodes the code point at pos and advances pos past it. pos must be < s.size().
char32_t DecodeUtf8(std::string_view s, size_t& pos);
// Appends cp as UTF-8 (surrogates and values above U+10FFFF become U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

std::u32string Utf8ToCodePoints(std::string_view s);
std::string CodePointsToUtf8(std::u32string_view s);
std::u16string Utf8ToUtf16(std::string_view s);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view s);
// Number of UTF-16 code units needed for s.
size_t Utf16Length(std::string_view s);

}  // namespace ov
