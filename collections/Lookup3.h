#pragma once
// Bob Jenkins' lookup3 hash (hashlittle, the little-endian byte form) and the key hash of the
// string tables. The tables iterate in slot order, so the order of their contents is only
// reproducible if this hash is exactly lookup3 over the UTF-16 LE bytes of the key.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ov {

// hashlittle(data, length, initval) over raw bytes.
uint32_t HashLittle(const void* data, size_t length, uint32_t initval = 0);

// lookup3 over the UTF-16 code units of a string, each unit as two little-endian bytes.
uint32_t HashLittleUtf16(std::u16string_view text, uint32_t initval = 0);

// The same, for a UTF-8 string: hashes the UTF-16 form without building it. Malformed UTF-8
// decodes as U+FFFD (see DecodeUtf8), so any byte string hashes deterministically.
uint32_t HashLittleUtf8AsUtf16(std::string_view text, uint32_t initval = 0);

}  // namespace ov
