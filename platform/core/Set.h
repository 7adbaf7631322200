/*
 * Stores a set of enumerators as one 64-bit mask in which an enumerator's numeric value is its bit
 * position. Single-element calls turn their argument into a mask through Bit, while the set
 * operators combine whole masks, so their cost does not depend on how many members are present.
 * The type holds no other state and is copied by value.
 */
#pragma once
// A small set of enumerators (up to 64 values), the C++ stand-in for a set-of-enum type.

#include <bit>
#include <cstdint>
#include <initializer_list>

namespace ov {

template <typename E, unsigned N = 64>
class TSet {
  static_assert(N <= 64, "TSet holds at most 64 enumerators");

 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) bits_ |= Bit(e);
  }
  // Takes the mask as given: bits at or above N are kept and show up in Count and comparisons.
  static constexpr TSet FromBits(uint64_t bits) { TSet s; s.bits_ = bits; return s; }

  constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
  constexpr bool Has(E e) const { return Contains(e); }
  constexpr void Include(E e) { bits_ |= Bit(e); }
  constexpr void Exclude(E e) { bits_ &= ~Bit(e); }
  constexpr void Set(E e, bool on) { on ? Include(e) : Exclude(e); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr void Clear() { bits_ = 0; }
  constexpr int Count() const { return std::popcount(bits_); }
  constexpr uint64_t Bits() const { return bits_; }

  constexpr TSet operator+(TSet o) const { return FromBits(bits_ | o.bits_); }  // union
  constexpr TSet operator-(TSet o) const { return FromBits(bits_ & ~o.bits_); }  // difference
  constexpr TSet operator*(TSet o) const { return FromBits(bits_ & o.bits_); }  // intersection
  constexpr TSet operator+(E e) const { return FromBits(bits_ | Bit(e)); }
  constexpr TSet operator-(E e) const { return FromBits(bits_ & ~Bit(e)); }
  constexpr TSet& operator+=(TSet o) { bits_ |= o.bits_; return *this; }
  constexpr TSet& operator-=(TSet o) { bits_ &= ~o.bits_; return *this; }
  constexpr TSet& operator*=(TSet o) { bits_ &= o.bits_; return *this; }
  constexpr TSet& operator+=(E e) { Include(e); return *this; }
  constexpr TSet& operator-=(E e) { Exclude(e); return *this; }
  constexpr bool operator==(const TSet&) const = default;
  // Subset test: every member of this set is in o.
  constexpr bool operator<=(TSet o) const { return (bits_ & ~o.bits_) == 0; }

 private:
  // The enumerator's value must lie in 0..63, since a wider shift of a 64-bit value is undefined.
  // Value 3 gives the mask 8.
  static constexpr uint64_t Bit(E e) { return uint64_t(1) << static_cast<unsigned>(e); }
  uint64_t bits_ = 0;
};

}  // namespace ov
