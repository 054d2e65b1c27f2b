#pragma once
// Small types and pure functions shared by the core containers.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/Utf16.h"

namespace korvane {

namespace detail {
// DJB2 over the UTF-16 code units of a UTF-8 text, one step per unit;
// runs of ASCII are hashed byte by byte without decoding.
template <bool Upper>
inline std::uint32_t Djb2Utf8(std::string_view S) {
  std::uint32_t h = 5381;
  std::size_t i = 0;
  const std::size_t n = S.size();
  while (i < n) {
    auto c = static_cast<unsigned char>(S[i]);
    if (c < 0x80) {
      if (Upper && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
      h = h * 33u + c;
      ++i;
      continue;
    }
    char32_t cp = DecodeUtf8(S, i);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      h = h * 33u + static_cast<std::uint32_t>(0xD800 + (cp >> 10));
      h = h * 33u + static_cast<std::uint32_t>(0xDC00 + (cp & 0x3FF));
    } else {
      h = h * 33u + static_cast<std::uint32_t>(cp);
    }
  }
  return h;
}
}  // namespace detail

// DJB2 over the UTF-16 code units of the text: start at 5381, then
// hash * 33 + unit for every unit, in wrapping 32-bit arithmetic. No case
// folding; the UTF-8 text and its UTF-16 form hash alike.
inline std::uint32_t HashString(std::string_view S) { return detail::Djb2Utf8<false>(S); }

inline std::uint32_t HashString(std::u16string_view S) {
  std::uint32_t h = 5381;
  for (char16_t u : S) h = h * 33u + u;
  return h;
}

// HashString of the text with the ASCII letters a..z turned to capitals,
// without making the upper-cased copy.
inline std::uint32_t HashStringAsciiUpper(std::string_view S) { return detail::Djb2Utf8<true>(S); }

// A value on cache lines of its own, so that one thread writing it costs
// nothing to threads that use what lies beside it: the slots of a parallel
// loop that neighbouring workers write at the same time, say.
template <typename T>
struct alignas(64) TOwnCacheLines {
  T Value;
};

// The hash of a pair of pointers (an element and a subprogram, say), for
// unordered containers keyed by such pairs.
struct TPointerPairHash {
  std::size_t operator()(const std::pair<const void*, const void*>& K) const {
    const auto A = reinterpret_cast<std::uintptr_t>(K.first);
    const auto B = reinterpret_cast<std::uintptr_t>(K.second);
    return static_cast<std::size_t>(A * 0x9E3779B97F4A7C15ull ^ B);
  }
};

// How an owning container frees one of the objects it holds (the items are
// untyped pointers). Never called with a null pointer.
using TObjectDeleter = void (*)(void*);

// The deleter for objects of class T created with new.
template <typename T>
inline void DeleteObject(void* P) {
  delete static_cast<T*>(P);
}

}  // namespace korvane
