/*
 * Converts between bytes and base64 text, and takes data: URIs apart or builds them on top of
 * that. The decoding entry points share one template that looks up each character in a table
 * computed at compile time, so the vector and string results follow the same rules. The encoding
 * overloads end in the one taking a pointer and a size. A URI goes through SplitDataURI first,
 * which leaves the payload encoded; DecodeDataURIPayload then picks base64 or percent decoding
 * from the flag found in the header.
 */
#include "platform/core/Base64.h"

#include <array>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/StrUtils.h"
#include "platform/core/Streams.h"

namespace ov {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Both markers are negative so that they cannot collide with the digit values 0 to 63.
constexpr int8_t kSkip = -2, kBad = -1;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = kBad;
  // The loop stops at 64 because the array also holds the literal's terminating zero, which must
  // stay kBad. Indexing by unsigned char keeps characters above 127 from becoming negative
  // indexes.
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = int8_t(i);
  for (char c : {' ', '\t', '\r', '\n', '\f', '\v'}) t[static_cast<unsigned char>(c)] = kSkip;
  return t;
}

constexpr auto kDecode = MakeDecodeTable();

// Appends the decoded bytes to out, gathering four 6-bit digits into 24 bits and emitting three
// bytes. On bad input it throws with the earlier groups already in out, so callers pass a local
// container that is dropped with the exception.
template <typename Out>
void DecodeInto(std::string_view text, Out& out) {
  // An upper bound: 7 characters reserve 6 bytes and yield at most 5.
  out.reserve(out.size() + text.size() / 4 * 3 + 3);
  uint32_t bits = 0;
  int count = 0;     // data characters seen
  int padding = 0;   // '=' seen
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int8_t v = kDecode[c];
    if (v == kSkip) continue;
    // This test must come before the kBad test, since '=' is not in the alphabet and would be
    // rejected there.
    if (c == '=') {
      ++padding;
      continue;
    }
    if (v == kBad) throw EBase64Error(Format("Invalid character in base64 data at position %d", i));
    if (padding > 0) throw EBase64Error("Base64 data continues after the padding");
    bits = (bits << 6) | uint32_t(v);
    if (++count % 4 == 0) {
      // The casts keep the low 8 bits, so the higher bits left by the shifts need no mask.
      out.push_back(static_cast<typename Out::value_type>(bits >> 16));
      out.push_back(static_cast<typename Out::value_type>(bits >> 8));
      out.push_back(static_cast<typename Out::value_type>(bits));
      bits = 0;
    }
  }
  const int rest = count % 4;
  // One leftover digit carries 6 bits, too few for a byte.
  if (rest == 1) throw EBase64Error("Truncated base64 data");
  // Padding is optional, but when present it must complete the last group exactly.
  if (padding > 0 && (rest == 0 || rest + padding != 4)) throw EBase64Error("Invalid base64 padding");
  // Two digits hold 12 bits, of which the last 4 are dropped: "QQ" gives 16 * 64 + 16 = 1040, and
  // 1040 >> 4 is 65, 'A'. Three digits hold 18 bits, of which the last 2 are dropped. The dropped
  // bits are not checked for being zero.
  if (rest == 2) {
    out.push_back(static_cast<typename Out::value_type>(bits >> 4));
  } else if (rest == 3) {
    out.push_back(static_cast<typename Out::value_type>(bits >> 10));
    out.push_back(static_cast<typename Out::value_type>(bits >> 2));
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::vector<uint8_t> Base64Decode(std::string_view text) {
  std::vector<uint8_t> out;
  DecodeInto(text, out);
  return out;
}

std::string Base64DecodeToString(std::string_view text) {
  std::string out;
  DecodeInto(text, out);
  return out;
}

// Decodes everything before writing, so malformed text throws without a partial write to dest.
void Base64Decode(std::string_view text, TStream& dest) {
  std::vector<uint8_t> bytes = Base64Decode(text);
  dest.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

std::string Base64Encode(const void* data, size_t size, bool lineBreaks) {
  const auto* p = static_cast<const uint8_t*>(data);
  std::string out;
  size_t encoded = (size + 2) / 3 * 4;
  out.reserve(encoded + (lineBreaks ? encoded / 76 * 2 : 0));
  size_t column = 0;
  // The break is written before the character that would be the 77th, so text of exactly 76
  // characters (57 bytes) gets none and the output never ends in CR LF.
  auto put = [&](char c) {
    if (lineBreaks && column == 76) {
      out += "\r\n";
      column = 0;
    }
    out += c;
    ++column;
  };
  size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2];
    put(kAlphabet[v >> 18]);
    put(kAlphabet[(v >> 12) & 63]);
    put(kAlphabet[(v >> 6) & 63]);
    put(kAlphabet[v & 63]);
  }
  // One leftover byte becomes two digits and "==", two bytes become three digits and "=". The
  // unused low bits are zero.
  if (size - i == 1) {
    uint32_t v = uint32_t(p[i]) << 16;
    put(kAlphabet[v >> 18]);
    put(kAlphabet[(v >> 12) & 63]);
    put('=');
    put('=');
  } else if (size - i == 2) {
    uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8);
    put(kAlphabet[v >> 18]);
    put(kAlphabet[(v >> 12) & 63]);
    put(kAlphabet[(v >> 6) & 63]);
    put('=');
  }
  return out;
}

std::string Base64Encode(std::string_view data, bool lineBreaks) {
  return Base64Encode(data.data(), data.size(), lineBreaks);
}

std::string Base64Encode(TStream& source, bool lineBreaks) {
  std::string bytes = source.ReadAll();
  return Base64Encode(bytes.data(), bytes.size(), lineBreaks);
}

// Fills a local result and moves it into parts at the end, so parts is unchanged when false is
// returned.
bool SplitDataURI(std::string_view uri, TDataURI& parts) {
  if (!StartsText("data:", uri)) return false;
  size_t comma = uri.find(',', 5);
  if (comma == std::string_view::npos) return false;
  TDataURI result;
  std::string_view header = uri.substr(5, comma - 5);
  // The <= lets an empty header run once and ends the loop after the last piece, when start
  // becomes size + 1. "text/html;charset=utf-8;base64" gives three pieces; a first piece without
  // '/' is still tried as "base64" or a charset, and unknown pieces are ignored.
  for (size_t start = 0, index = 0; start <= header.size(); ++index) {
    size_t end = header.find(';', start);
    if (end == std::string_view::npos) end = header.size();
    std::string_view piece = header.substr(start, end - start);
    if (index == 0 && piece.find('/') != std::string_view::npos) result.MediaType = std::string(piece);
    else if (SameText(piece, "base64")) result.IsBase64 = true;
    else if (StartsText("charset=", piece)) result.Charset = std::string(piece.substr(8));
    start = end + 1;
  }
  result.Payload = std::string(uri.substr(comma + 1));
  parts = std::move(result);
  return true;
}

std::string DecodeDataURIPayload(const TDataURI& parts) {
  return parts.IsBase64 ? Base64DecodeToString(parts.Payload) : PercentDecode(parts.Payload);
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    int hi, lo;
    // The length test comes first so that both digits exist before they are read. For "%4" or
    // "%zz" the '%' is copied and the scan goes on with the next character. A '+' is not turned
    // into a space.
    if (text[i] == '%' && i + 2 < text.size() && (hi = HexValue(text[i + 1])) >= 0 &&
        (lo = HexValue(text[i + 2])) >= 0) {
      out += char(hi * 16 + lo);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// With an empty mediaType the result starts "data:;base64,", which SplitDataURI reads back as its
// default media type.
std::string MakeDataURI(std::string_view mediaType, const void* data, size_t size) {
  std::string out = "data:";
  out += mediaType;
  out += ";base64,";
  out += Base64Encode(data, size);
  return out;
}

}  // namespace ov
