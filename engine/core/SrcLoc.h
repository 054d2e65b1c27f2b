#pragma once
// Source locations: a module of the run's module list and a line of that
// module's expanded text (include files put in place of their directives).
//
// TLoc is packed to byte alignment so that it can sit at any offset of the
// packed reference record without padding, and so that a reference to the
// location inside such a record is always valid. Its fields are whole 32-bit
// numbers; only their alignment is relaxed, so a field is read by value: a
// reference bound to one (an argument of std::max or std::lower_bound, say)
// may be misaligned. Copy it first (TExpandedLine{Loc.Line}).
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace korvane {

// Index of a source module in the run's module list; 1 is the System unit,
// -1 means no module.
using TModIndex = std::int32_t;
// Line number (0-based) in a module's expanded text.
using TExpandedLine = std::int32_t;
// Line number in the physical file.
using TRealLine = std::int32_t;

struct __attribute__((packed)) TLoc {
  TModIndex Module = -1;
  TExpandedLine Line = -1;

  constexpr bool operator==(const TLoc&) const = default;
};

static_assert(sizeof(TLoc) == 8, "a location is two 32-bit numbers");
static_assert(alignof(TLoc) == 1, "a location packs into any record");
static_assert(offsetof(TLoc, Module) == 0 && offsetof(TLoc, Line) == 4,
              "Module first, then Line");
static_assert(std::is_trivially_copyable_v<TLoc> && std::is_standard_layout_v<TLoc>);

// The undefined location (no module, no line). A default TLoc is undefined.
inline constexpr TLoc UndefinedLoc{-1, -1};

// The whole location as one 64-bit value: Module in the low half, Line in the
// high half (the byte image of the record read as a little-endian Int64).
constexpr std::int64_t ModuleLine(TLoc L) {
  return static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(static_cast<std::uint32_t>(L.Line)) << 32) |
      static_cast<std::uint32_t>(L.Module));
}

// The location whose 64-bit image is V (the inverse of ModuleLine).
constexpr TLoc LocFromModuleLine(std::int64_t V) {
  auto u = static_cast<std::uint64_t>(V);
  return TLoc{static_cast<TModIndex>(static_cast<std::uint32_t>(u & 0xFFFFFFFFu)),
              static_cast<TExpandedLine>(static_cast<std::uint32_t>(u >> 32))};
}

using TLocArray = std::vector<TLoc>;

}  // namespace korvane
