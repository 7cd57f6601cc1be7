/*
 * Folds bytes one by one into a running 64-bit value, and prints such a value as fixed-width text.
 */
#include "platform/core/Hash.h"

#include <cstdio>

namespace Hash {

std::uint64_t Add(std::uint64_t h, const void* data, std::size_t size) {
  constexpr std::uint64_t kPrime = 1099511628211ull;
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= kPrime;
  }
  return h;
}

std::string Hex(std::uint64_t h) {
  // Sixteen digits and the terminating zero.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace Hash
