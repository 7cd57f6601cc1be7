// Numbers read from text a person typed or a file holds: the command line, scripts, the prefs
// command, the stored values on a tape, colours in scene files. The whole text is the number, with
// no spaces and no '+'; a refusal always reads `SUBJECT needs WHAT, not "TEXT"`.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace number_text_detail {
/// `SUBJECT needs WHAT, not "TEXT"` (without the subject when it is empty).
std::string Refusal(std::string_view subject, const std::string& what, std::string_view text);
/// "a whole number from LO to HI".
std::string WholeRange(unsigned long long lo, unsigned long long hi);
std::string WholeRange(long long lo, long long hi);
/// "a number", "a number of LO or more", "a number of HI or less", "a number from LO to HI"; a
/// bound at infinity or at the largest double is no bound.
std::string NumberRange(double lo, double hi);
}  // namespace number_text_detail

/// A whole number of type T from `text`, in decimal (or `base`), within [lo, hi]. Nothing when
/// `text` is not one; `error`, when given, then reads `SUBJECT needs a whole number from LO to HI,
/// not "TEXT"`.
template <class T>
std::optional<T> ParseWhole(std::string_view text, T lo, T hi, std::string_view subject = {},
                            std::string* error = nullptr, int base = 10) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  T value{};
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value, base);
  if (!text.empty() && ec == std::errc() && at == end && value >= lo && value <= hi) return value;
  if (error) {
    if constexpr (std::is_signed_v<T>)
      *error = number_text_detail::Refusal(subject, number_text_detail::WholeRange(static_cast<long long>(lo), static_cast<long long>(hi)), text);
    else
      *error = number_text_detail::Refusal(
          subject, number_text_detail::WholeRange(static_cast<unsigned long long>(lo), static_cast<unsigned long long>(hi)), text);
  }
  return std::nullopt;
}

/// The same over the whole range of T.
template <class T>
std::optional<T> ParseWhole(std::string_view text, std::string_view subject = {}, std::string* error = nullptr) {
  return ParseWhole<T>(text, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max(), subject, error);
}

/// A finite number of type T (float or double) from `text`, such as "3", "-0.25" or "1e3", within
/// [lo, hi] (an infinite bound is none) and within what T holds. Nothing when `text` is not one
/// ("nan" and "inf" are not); `error`, when given, then reads `SUBJECT needs a number from LO to HI,
/// not "TEXT"`, naming T's own limits only for a number beyond them.
template <class T>
std::optional<T> ParseNumber(std::string_view text, T lo, T hi, std::string_view subject = {},
                             std::string* error = nullptr) {
  static_assert(std::is_floating_point_v<T>);
  constexpr double most = std::numeric_limits<T>::max();
  // Checked as a double, so a float's range is told as such; the value itself is read as T, so it
  // is the nearest T to the text (as strtof gives), not the nearest T to the nearest double.
  double wide = 0;
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, wide);
  const bool number = !text.empty() && ec == std::errc() && at == end && std::isfinite(wide);
  const bool held = number && std::fabs(wide) <= most;
  if (held && wide >= lo && wide <= hi) {
    T value = static_cast<T>(wide);
    if constexpr (!std::is_same_v<T, double>) {
      T exact{};
      auto [at2, ec2] = std::from_chars(text.data(), end, exact);
      if (ec2 == std::errc() && at2 == end) value = exact;  // else too small for T: the cast's 0 or tiny value stands
    }
    return value;
  }
  if (error) {
    const double shownLo = number && !held ? std::max<double>(lo, -most) : lo;
    const double shownHi = number && !held ? std::min<double>(hi, most) : hi;
    *error = number_text_detail::Refusal(subject, number_text_detail::NumberRange(shownLo, shownHi), text);
  }
  return std::nullopt;
}

/// The same with no bounds but what T holds.
template <class T>
std::optional<T> ParseNumber(std::string_view text, std::string_view subject = {}, std::string* error = nullptr) {
  return ParseNumber<T>(text, -std::numeric_limits<T>::infinity(), std::numeric_limits<T>::infinity(), subject, error);
}
