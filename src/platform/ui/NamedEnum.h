// Enumeration fields that scene files may write by name ("MiddleCenter", "Capsule"; any letter
// case) or by number.
// The values of such an enumeration run 0, 1, 2, ... in the order of the names given.
//
//   SK_NAMED_ENUM(TextAnchor, "UpperLeft", "UpperCenter", ...);   // next to the enumeration
#pragma once

#include <cctype>
#include <cstddef>
#include <iterator>
#include <string>

#include "platform/scene/Fields.h"

namespace named_enum_detail {
// Turns a JSON value into an index into `names`. With the TextAnchor names, "middlecenter" and 4
// both give 4, while 9 fails as outside 0..8. A fraction such as 2.5 is neither an integer nor a
// string, so it reaches the last Fail. No return follows the Fail calls at the end: the code
// relies on Fail not returning.
inline int Read(const Json& j, LoadContext& ctx, const std::string& at, const char* const* names, size_t count) {
  if (j.is_number_integer()) {
    int v = j.get<int>();
    if (v < 0 || static_cast<size_t>(v) >= count) ctx.Fail(at, "value " + std::to_string(v) + " is out of range 0.." + std::to_string(count - 1));
    return v;
  }
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // Compares the whole text, ignoring letter case: the loop stops when `a` is too short, and the
    // final size check rejects an `a` that only begins with `b`. The casts matter because tolower
    // is undefined for a negative char.
    auto same = [](const std::string& a, const char* b) {
      size_t n = 0;
      for (; b[n]; ++n)
        if (n >= a.size() || std::tolower(static_cast<unsigned char>(a[n])) != std::tolower(static_cast<unsigned char>(b[n]))) return false;
      return n == a.size();
    };
    for (size_t i = 0; i < count; ++i)
      if (same(s, names[i])) return static_cast<int>(i);
    std::string known;
    for (size_t i = 0; i < count; ++i) known += (i ? ", " : "") + std::string(names[i]);
    ctx.Fail(at, "unknown value \"" + s + "\" (one of: " + known + ")");
  }
  ctx.Fail(at, "expected a name or a number, found " + std::string(j.type_name()));
}
// Gives the name for a value in range; other values go out as a plain number, so `names` is not
// read past its end.
inline Json Write(int v, const char* const* names, size_t count) {
  if (v >= 0 && static_cast<size_t>(v) < count) return names[v];
  return v;
}
}  // namespace named_enum_detail

// Use it at global scope, where FieldTraits lives, and before anything needs the traits of `Enum`.
// A name's position is its value, so inserting or reordering an enumerator means changing the list
// the same way. Reading assigns `v` only once the index is accepted.
#define SK_NAMED_ENUM(Enum, ...)                                                                  \
  template <>                                                                                     \
  struct FieldTraits<Enum> {                                                                      \
    static constexpr const char* names[] = {__VA_ARGS__};                                         \
    static void Read(Enum& v, const Json& j, LoadContext& ctx, const std::string& at) {           \
      v = static_cast<Enum>(named_enum_detail::Read(j, ctx, at, names, std::size(names)));        \
    }                                                                                             \
    static Json Write(Enum v) { return named_enum_detail::Write(static_cast<int>(v), names, std::size(names)); } \
  }
