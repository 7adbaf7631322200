#pragma once
// MIME base64 and data: URIs (RFC 2045 / RFC 2397).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

class TStream;

// Decodes MIME base64. Line breaks and other white space are skipped anywhere; any other
// character outside the alphabet, padding in the wrong place, data after the padding, or a
// length that leaves a lone character raises EBase64Error. Missing final padding is accepted.
std::vector<uint8_t> Base64Decode(std::string_view text);
std::string Base64DecodeToString(std::string_view text);
// Decodes into dest at its position.
void Base64Decode(std::string_view text, TStream& dest);

// Encodes with '=' padding; with lineBreaks, lines of 76 characters separated by CR LF.
std::string Base64Encode(const void* data, size_t size, bool lineBreaks = false);
std::string Base64Encode(std::string_view data, bool lineBreaks = false);
// Encodes the whole stream from its position.
std::string Base64Encode(TStream& source, bool lineBreaks = false);

// The parts of "data:[<media type>][;charset=...][;base64],<payload>".
struct TDataURI {
  std::string MediaType = "text/plain";  // default when absent
  std::string Charset;                   // value of a charset= piece, if any
  bool IsBase64 = false;
  std::string Payload;  // the text after the first ',' as it stands (not decoded)
};

// False when uri does not begin with "data:" (ignoring case) or has no ','. The header is
// cut at ';' strictly (no quoting): the first piece is the media type when it contains '/',
// a piece "base64" (ignoring case) sets IsBase64, a "charset=" piece is recorded.
bool SplitDataURI(std::string_view uri, TDataURI& parts);
// The payload's bytes: base64-decoded (EBase64Error on bad data) or percent-decoded.
std::string DecodeDataURIPayload(const TDataURI& parts);
// "%41" -> 'A'; a '%' not followed by two hex digits is kept as is.
std::string PercentDecode(std::string_view text);
// Builds "data:<mediaType>;base64,<base64>".
std::string MakeDataURI(std::string_view mediaType, const void* data, size_t size);

}  // namespace ov
