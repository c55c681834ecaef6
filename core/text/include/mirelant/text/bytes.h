#pragma once
// Comparing and copying the short byte strings of lines and marks without a
// call into the C library: some C libraries do these a byte at a time, and a
// call costs more than the work for a line of twenty bytes. Loads and stores
// of fixed sizes compile to single moves on every target.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mirelant {

// Whether the n bytes at a and at b are the same.
inline bool SameBytes(const char* a, const char* b, std::size_t n) {
  const auto load8 = [](const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  };
  const auto load4 = [](const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  };
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      if (load8(a + i) != load8(b + i)) return false;
    }
    return load8(a + n - 8) == load8(b + n - 8);  // the last eight, overlapping
  }
  if (n >= 4) return load4(a) == load4(b) && load4(a + n - 4) == load4(b + n - 4);
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Copies up to this many bytes without the C library. MinGW's C library (the
// system's msvcrt, or Wine's) makes a short move several times slower than a
// loop of 16-byte moves; glibc's is the faster one from 33 bytes on.
#if defined(_WIN32)
inline constexpr std::size_t kLongestOwnCopy = 512;
#else
inline constexpr std::size_t kLongestOwnCopy = 32;
#endif

namespace detail {

struct Bytes16 {
  std::uint64_t words[2];
};
struct Bytes32 {
  Bytes16 halves[2];
};

template <typename Block>
Block LoadBytes(const char* from) {
  Block block;
  std::memcpy(&block, from, sizeof block);
  return block;
}

template <typename Block>
void StoreBytes(char* to, const Block& block) {
  std::memcpy(to, &block, sizeof block);
}

// Copies n > 32 bytes 32 at a time: forward when to lies before from, else
// backward, so that each load comes before any store over its bytes. The last
// (or first) 32 bytes are loaded before the loop and stored after it,
// overlapping the loop's last store.
inline void CopyLongBytes(char* to, const char* from, std::size_t n) {
  if (to < from) {
    const auto last = LoadBytes<Bytes32>(from + n - 32);
    for (std::size_t i = 0; i + 32 < n; i += 32) StoreBytes(to + i, LoadBytes<Bytes32>(from + i));
    StoreBytes(to + n - 32, last);
  } else {
    const auto first = LoadBytes<Bytes32>(from);
    for (std::size_t i = n; i > 32; i -= 32) {
      StoreBytes(to + i - 32, LoadBytes<Bytes32>(from + i - 32));
    }
    StoreBytes(to, first);
  }
}

}  // namespace detail

// Copies n bytes from from to to, as memmove does (the two may overlap). Up to
// 32 bytes the copy is two loads of a fixed size, overlapping in the middle,
// and then two stores; up to kLongestOwnCopy a loop of such loads and stores;
// longer copies go to memmove.
inline void CopyBytes(char* to, const char* from, std::size_t n) {
  const auto two_moves = [&](auto buffer) {
    constexpr std::size_t kSize = sizeof buffer;
    decltype(buffer) tail;
    std::memcpy(&buffer, from, kSize);
    std::memcpy(&tail, from + n - kSize, kSize);
    std::memcpy(to, &buffer, kSize);
    std::memcpy(to + n - kSize, &tail, kSize);
  };
  if (n > kLongestOwnCopy) {
    std::memmove(to, from, n);
  } else if (n > 32) {
    detail::CopyLongBytes(to, from, n);
  } else if (n >= 16) {
    two_moves(detail::Bytes16{});
  } else if (n >= 8) {
    two_moves(std::uint64_t{});
  } else if (n >= 4) {
    two_moves(std::uint32_t{});
  } else if (n > 0) {
    // 1 to 3 bytes: the first, the middle and the last cover them all.
    const char first = from[0], middle = from[n / 2], last = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = last;
  }
}

}  // namespace mirelant
