// The engine's hash stays the one that made the recorded digests and the navigation cache's file
// names: FNV-1a's steps from the engine's own start value, printed as 16 hex digits.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/Hash.h"

namespace {
TEST(HashTest, TextHashesAsTheRecordedDigestsAndCacheNamesDid) {
  EXPECT_EQ(Hash::Hex(Hash::Of("")), "14650fb0739d0383");
  EXPECT_EQ(Hash::Hex(Hash::Of("a")), "44bd8ad473cd9906");
  EXPECT_EQ(Hash::Hex(Hash::Of("foobar")), "88fad7c0a8ff07f2");
  // Folding in pieces is folding in the whole.
  EXPECT_EQ(Hash::Add(Hash::Of("foo"), "bar", 3), Hash::Of("foobar"));
  EXPECT_EQ(Hash::AddValue(Hash::kStart, std::uint64_t{1}), Hash::Of(std::string_view("\1\0\0\0\0\0\0\0", 8)))
      << "a value folds in as its bytes, low byte first on this machine";
  EXPECT_EQ(Hash::Hex(0xabc), "0000000000000abc");
}
}  // namespace
