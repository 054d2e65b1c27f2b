#pragma once
// A set over an enumeration, as Pascal's "set of T": one bit per ordinal,
// stored in the smallest whole number of bytes that holds MaxOrdinal + 1 bits.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace korvane {

template <typename E, std::size_t MaxOrdinal>
class TEnumSet {
  static_assert(std::is_enum_v<E>, "TEnumSet is a set over an enumeration");

 public:
  static constexpr std::size_t kBits = MaxOrdinal + 1;
  static constexpr std::size_t kBytes = (kBits + 7) / 8;

  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }

  static constexpr TEnumSet All() {
    TEnumSet s;
    for (std::size_t i = 0; i < kBits; ++i) s.SetBit(i, true);
    return s;
  }

  constexpr bool Contains(E e) const { return GetBit(Ord(e)); }
  constexpr void Include(E e) { SetBit(Ord(e), true); }
  constexpr void Exclude(E e) { SetBit(Ord(e), false); }
  constexpr bool Empty() const {
    for (auto b : FBytes)
      if (b) return false;
    return true;
  }
  constexpr std::size_t Count() const {
    std::size_t n = 0;
    for (auto b : FBytes) n += static_cast<std::size_t>(__builtin_popcount(b));
    return n;
  }
  constexpr void Clear() { FBytes = {}; }

  constexpr TEnumSet operator+(const TEnumSet& o) const {
    TEnumSet r;
    for (std::size_t i = 0; i < kBytes; ++i) r.FBytes[i] = FBytes[i] | o.FBytes[i];
    return r;
  }
  constexpr TEnumSet operator-(const TEnumSet& o) const {
    TEnumSet r;
    for (std::size_t i = 0; i < kBytes; ++i)
      r.FBytes[i] = static_cast<std::uint8_t>(FBytes[i] & ~o.FBytes[i]);
    return r;
  }
  constexpr TEnumSet operator*(const TEnumSet& o) const {
    TEnumSet r;
    for (std::size_t i = 0; i < kBytes; ++i) r.FBytes[i] = FBytes[i] & o.FBytes[i];
    return r;
  }
  constexpr TEnumSet& operator+=(const TEnumSet& o) { return *this = *this + o; }
  constexpr TEnumSet& operator-=(const TEnumSet& o) { return *this = *this - o; }
  constexpr TEnumSet& operator*=(const TEnumSet& o) { return *this = *this * o; }
  constexpr TEnumSet& operator+=(E e) { Include(e); return *this; }
  constexpr TEnumSet& operator-=(E e) { Exclude(e); return *this; }
  constexpr bool operator==(const TEnumSet&) const = default;

  // True when every member of this set is in o (Pascal's <=).
  constexpr bool SubsetOf(const TEnumSet& o) const { return (*this - o).Empty(); }
  constexpr bool Intersects(const TEnumSet& o) const { return !(*this * o).Empty(); }

  const std::uint8_t* Bytes() const { return FBytes.data(); }
  std::uint8_t* Bytes() { return FBytes.data(); }

 private:
  static constexpr std::size_t Ord(E e) { return static_cast<std::size_t>(e); }
  constexpr bool GetBit(std::size_t i) const {
    return i < kBits && (FBytes[i >> 3] >> (i & 7)) & 1u;
  }
  constexpr void SetBit(std::size_t i, bool on) {
    if (i >= kBits) return;
    auto mask = static_cast<std::uint8_t>(1u << (i & 7));
    if (on)
      FBytes[i >> 3] |= mask;
    else
      FBytes[i >> 3] = static_cast<std::uint8_t>(FBytes[i >> 3] & ~mask);
  }

  std::array<std::uint8_t, kBytes> FBytes{};
};

}  // namespace korvane
