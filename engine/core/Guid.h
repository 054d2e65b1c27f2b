#pragma once
// A 128-bit GUID in the layout of the platform's GUID record, with the
// conversions to and from the standard text form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

struct TGuid {
  std::uint32_t D1 = 0;
  std::uint16_t D2 = 0;
  std::uint16_t D3 = 0;
  std::array<std::uint8_t, 8> D4{};

  friend bool operator==(const TGuid&, const TGuid&) = default;
};
static_assert(sizeof(TGuid) == 16, "a GUID is 16 bytes");

// Parses the braced text form (38 characters, hex digits of either case).
// Returns false and leaves Guid unchanged for any other text.
bool TryStringToGUID(std::string_view S, TGuid& Guid);

// The braced text form with capital hex digits, 38 characters.
std::string GUIDToString(const TGuid& Guid);

}  // namespace korvane
