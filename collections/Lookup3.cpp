#include "collections/Lookup3.h"

#include "platform/core/StrUtils.h"

namespace ov {
namespace {

constexpr uint32_t Rot(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

inline void Mix(uint32_t& a, uint32_t& b, uint32_t& c) {
  a -= c; a ^= Rot(c, 4);  c += b;
  b -= a; b ^= Rot(a, 6);  a += c;
  c -= b; c ^= Rot(b, 8);  b += a;
  a -= c; a ^= Rot(c, 16); c += b;
  b -= a; b ^= Rot(a, 19); a += c;
  c -= b; c ^= Rot(b, 4);  b += a;
}

inline void Final(uint32_t& a, uint32_t& b, uint32_t& c) {
  c ^= b; c -= Rot(b, 14);
  a ^= c; a -= Rot(c, 11);
  b ^= a; b -= Rot(a, 25);
  c ^= b; c -= Rot(b, 16);
  a ^= c; a -= Rot(c, 4);
  b ^= a; b -= Rot(a, 14);
  c ^= b; c -= Rot(b, 24);
}

inline uint32_t Word(const uint8_t* k) {
  return uint32_t(k[0]) | uint32_t(k[1]) << 8 | uint32_t(k[2]) << 16 | uint32_t(k[3]) << 24;
}

// Feeds bytes one at a time. lookup3 mixes every full 12-byte block except the last one, which
// goes through the final step instead (even when it is full), so the total length must be known
// up front; it also enters the initial state.
class TLookup3 {
 public:
  TLookup3(size_t length, uint32_t initval) {
    a_ = b_ = c_ = 0xdeadbeefu + static_cast<uint32_t>(length) + initval;
  }

  void Put(uint8_t byte) {
    if (fill_ == 12) {  // a full block with more bytes behind it: not the last one
      Absorb();
      Mix(a_, b_, c_);
    }
    block_[fill_++] = byte;
  }

  uint32_t Finish() {
    if (fill_ == 0) return c_;  // empty input: no final mixing
    for (int i = fill_; i < 12; ++i) block_[i] = 0;
    Absorb();
    Final(a_, b_, c_);
    return c_;
  }

 private:
  void Absorb() {
    a_ += Word(block_);
    b_ += Word(block_ + 4);
    c_ += Word(block_ + 8);
    fill_ = 0;
  }

  uint32_t a_, b_, c_;
  uint8_t block_[12] = {};
  int fill_ = 0;
};

// ASCII text: each character is one code unit, so a 12-byte block holds six characters, each
// followed by a zero byte.
uint32_t HashAsciiAsUtf16(std::string_view text, uint32_t initval) {
  const auto* k = reinterpret_cast<const uint8_t*>(text.data());
  size_t n = text.size();
  uint32_t a, b, c;
  a = b = c = 0xdeadbeefu + static_cast<uint32_t>(n * 2) + initval;
  const auto two = [](const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 16; };
  while (n > 6) {
    a += two(k);
    b += two(k + 2);
    c += two(k + 4);
    Mix(a, b, c);
    n -= 6;
    k += 6;
  }
  if (n == 0) return c;
  uint8_t tail[6] = {};
  for (size_t i = 0; i < n; ++i) tail[i] = k[i];
  a += two(tail);
  b += two(tail + 2);
  c += two(tail + 4);
  Final(a, b, c);
  return c;
}

template <typename Sink>
void ForEachUtf16Unit(std::string_view text, Sink&& sink) {
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = DecodeUtf8(text, i);
    if (cp >= 0x10000) {
      sink(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      sink(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      sink(static_cast<char16_t>(cp));
    }
  }
}

}  // namespace

uint32_t HashLittle(const void* data, size_t length, uint32_t initval) {
  const auto* k = static_cast<const uint8_t*>(data);
  uint32_t a, b, c;
  a = b = c = 0xdeadbeefu + static_cast<uint32_t>(length) + initval;
  while (length > 12) {
    a += Word(k);
    b += Word(k + 4);
    c += Word(k + 8);
    Mix(a, b, c);
    length -= 12;
    k += 12;
  }
  if (length == 0) return c;
  uint8_t tail[12] = {};
  for (size_t i = 0; i < length; ++i) tail[i] = k[i];
  a += Word(tail);
  b += Word(tail + 4);
  c += Word(tail + 8);
  Final(a, b, c);
  return c;
}

uint32_t HashLittleUtf16(std::u16string_view text, uint32_t initval) {
  TLookup3 h(text.size() * 2, initval);
  for (const char16_t unit : text) {
    h.Put(static_cast<uint8_t>(unit & 0xFF));
    h.Put(static_cast<uint8_t>(unit >> 8));
  }
  return h.Finish();
}

uint32_t HashLittleUtf8AsUtf16(std::string_view text, uint32_t initval) {
  // ASCII is the common case (ids, selectors, property names): one unit per byte, no decoding.
  bool ascii = true;
  for (const char ch : text) {
    if (static_cast<uint8_t>(ch) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return HashAsciiAsUtf16(text, initval);
  size_t units = 0;
  ForEachUtf16Unit(text, [&](char16_t) { ++units; });
  TLookup3 h(units * 2, initval);
  ForEachUtf16Unit(text, [&](char16_t unit) {
    h.Put(static_cast<uint8_t>(unit & 0xFF));
    h.Put(static_cast<uint8_t>(unit >> 8));
  });
  return h.Finish();
}

}  // namespace ov
