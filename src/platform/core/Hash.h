// The engine's one hash, 64-bit FNV-1a: the scene digest that compares two runs, and the key and
// checksum of the navigation cache. It must never change: digests recorded in tests and the
// names of cache files already on disk are made with it. Not for anything secret.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace Hash {

/// Where a hash starts. Deliberately not FNV's published offset basis (14695981039346656037): its
/// last digit was cut off long ago, and every recorded digest and cached mesh name carries that.
inline constexpr std::uint64_t kStart = 1469598103934665603ull;

/// `h` with the `size` bytes at `data` folded in, in order.
std::uint64_t Add(std::uint64_t h, const void* data, std::size_t size);
/// `h` with the bytes of `value` folded in (native byte order: for values that stay on this machine).
template <typename T>
std::uint64_t AddValue(std::uint64_t h, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>, "hash a value by its bytes only when they are all of it");
  return Add(h, &value, sizeof(T));
}
/// The hash of `text`.
inline std::uint64_t Of(std::string_view text) { return Add(kStart, text.data(), text.size()); }
/// A hash as 16 lower-case hex digits, as digests and cache file names print it.
std::string Hex(std::uint64_t h);

}  // namespace Hash
