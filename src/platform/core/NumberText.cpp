/*
 * Words the refusals of ParseWhole and ParseNumber: a range phrase is built first, and Refusal
 * then sets it between the subject and the rejected text.
 */
#include "platform/core/NumberText.h"

#include <cfloat>
#include <cstdio>

namespace number_text_detail {
namespace {
bool Bound(double b) { return std::isfinite(b) && std::fabs(b) < DBL_MAX; }

/// 10000000 as "10000000", not "1e+07"; 0.25 as "0.25"; the float range as "3.40282e+38".
std::string Shown(double v) {
  char text[32];
  // Below 1e15 a double holds whole numbers exactly, so all their digits can be shown; %g keeps
  // six.
  if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(text, sizeof text, "%.0f", v);
  else std::snprintf(text, sizeof text, "%g", v);
  return text;
}
}  // namespace

std::string Refusal(std::string_view subject, const std::string& what, std::string_view text) {
  std::string out;
  if (!subject.empty()) out.append(subject).append(" ");
  return out.append("needs ").append(what).append(", not \"").append(text).append("\"");
}

std::string WholeRange(long long lo, long long hi) {
  return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}
std::string WholeRange(unsigned long long lo, unsigned long long hi) {
  return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

std::string NumberRange(double lo, double hi) {
  // Tested from two bounds down to none: 0 and infinity fail here and give "a number of 0 or
  // more".
  if (Bound(lo) && Bound(hi)) return "a number from " + Shown(lo) + " to " + Shown(hi);
  if (Bound(lo)) return "a number of " + Shown(lo) + " or more";
  if (Bound(hi)) return "a number of " + Shown(hi) + " or less";
  return "a number";
}
}  // namespace number_text_detail
