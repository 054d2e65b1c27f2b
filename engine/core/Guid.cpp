#include "engine/core/Guid.h"

namespace korvane {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads Digits hex digits at S[Pos]; false when one of them is not a digit.
bool ReadHex(std::string_view S, std::size_t Pos, int Digits, std::uint32_t& Value) {
  std::uint32_t v = 0;
  for (int k = 0; k < Digits; ++k) {
    int h = HexValue(S[Pos + static_cast<std::size_t>(k)]);
    if (h < 0) return false;
    v = (v << 4) | static_cast<std::uint32_t>(h);
  }
  Value = v;
  return true;
}

}  // namespace

bool TryStringToGUID(std::string_view S, TGuid& Guid) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  // 0         1         2         3
  // 01234567890123456789012345678901234567
  if (S.size() != 38 || S[0] != '{' || S[37] != '}' || S[9] != '-' || S[14] != '-' ||
      S[19] != '-' || S[24] != '-')
    return false;
  TGuid g;
  std::uint32_t v;
  if (!ReadHex(S, 1, 8, v)) return false;
  g.D1 = v;
  if (!ReadHex(S, 10, 4, v)) return false;
  g.D2 = static_cast<std::uint16_t>(v);
  if (!ReadHex(S, 15, 4, v)) return false;
  g.D3 = static_cast<std::uint16_t>(v);
  static constexpr std::size_t kD4Pos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int k = 0; k < 8; ++k) {
    if (!ReadHex(S, kD4Pos[k], 2, v)) return false;
    g.D4[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v);
  }
  Guid = g;
  return true;
}

std::string GUIDToString(const TGuid& Guid) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string r;
  r.reserve(38);
  auto put = [&](std::uint32_t v, int Digits) {
    for (int k = Digits - 1; k >= 0; --k) r.push_back(kHex[(v >> (4 * k)) & 0xF]);
  };
  r.push_back('{');
  put(Guid.D1, 8);
  r.push_back('-');
  put(Guid.D2, 4);
  r.push_back('-');
  put(Guid.D3, 4);
  r.push_back('-');
  put(Guid.D4[0], 2);
  put(Guid.D4[1], 2);
  r.push_back('-');
  for (std::size_t k = 2; k < 8; ++k) put(Guid.D4[k], 2);
  r.push_back('}');
  return r;
}

}  // namespace korvane
