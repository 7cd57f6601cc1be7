// The one way numbers are read from text: the whole text or nothing, decimal, within the range the
// caller names, and a refusal that says what was needed and what was found.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/NumberText.h"

namespace {
// An empty `value` means that the text must be refused.
struct WholeCase {
  const char* text;
  std::optional<int> value;
};

class WholeNumberText : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeNumberText, IsTheWholeTextInRangeOrARefusal) {
  std::string error;
  // `error` starts empty, so a success also shows that the parser left it untouched.
  EXPECT_EQ(ParseWhole<int>(GetParam().text, 1, 20, "--level", &error), GetParam().value);
  if (GetParam().value) {
    EXPECT_EQ(error, "");
  } else {
    EXPECT_EQ(error, std::string("--level needs a whole number from 1 to 20, not \"") + GetParam().text + "\"");
  }
}

// A leading zero does not switch to octal, so "010" is ten. Spaces, a plus sign and a 0x prefix
// are refused, as is a number too long for an int.
INSTANTIATE_TEST_SUITE_P(Cases, WholeNumberText,
                         testing::Values(WholeCase{"1", 1}, WholeCase{"20", 20}, WholeCase{"010", 10},
                                         WholeCase{"0", {}}, WholeCase{"21", {}}, WholeCase{"-1", {}},
                                         WholeCase{"", {}}, WholeCase{" 5", {}}, WholeCase{"5 ", {}},
                                         WholeCase{"+5", {}}, WholeCase{"3x", {}}, WholeCase{"3.0", {}},
                                         WholeCase{"0x10", {}}, WholeCase{"99999999999999999999", {}}));

TEST(NumberTextTest, WholeNumbersCoverTheirTypesRange) {
  EXPECT_EQ(ParseWhole<uint64_t>("18446744073709551615"), std::numeric_limits<uint64_t>::max());
  // This is 2^53 + 1, the first whole number a double cannot hold; reading it by way of a double
  // would lose the final 3.
  EXPECT_EQ(ParseWhole<uint64_t>("9007199254740993"), 9007199254740993ull) << "every digit counts";
  std::string error;
  // Some C readers of unsigned numbers accept a minus sign and wrap -1 round to the largest value.
  // Here it is refused, and the message names the type's own limits.
  EXPECT_EQ(ParseWhole<uint64_t>("-1", "--seed", &error), std::nullopt) << "no wrap-around";
  EXPECT_EQ(error, "--seed needs a whole number from 0 to 18446744073709551615, not \"-1\"");
  EXPECT_EQ(ParseWhole<int>("-2147483648"), std::numeric_limits<int>::min());
  // One more than the largest int, next to the smallest int that is accepted above.
  EXPECT_EQ(ParseWhole<int>("2147483648", "an int", &error), std::nullopt);
  EXPECT_EQ(error, "an int needs a whole number from -2147483648 to 2147483647, not \"2147483648\"");
  // The last argument is the base. With no name and a null error pointer, the caller asks for the
  // value alone.
  EXPECT_EQ(ParseWhole<int>("ff", 0, 255, {}, nullptr, 16), 255);
}

TEST(NumberTextTest, NumbersAreFiniteAndTellTheirRange) {
  EXPECT_EQ(ParseNumber<double>("0.25"), 0.25);
  EXPECT_EQ(ParseNumber<double>("-3"), -3.0);
  EXPECT_EQ(ParseNumber<double>("1e3"), 1000.0);
  EXPECT_EQ(ParseNumber<float>("0.1"), 0.1f) << "the nearest float to the text";
  struct Refused {
    const char* text;
    double lo, hi;
    const char* says;
  };
  // An infinite bound means no limit on that side, and the wording follows: two finite bounds give
  // "from ... to", one gives "or more" or "or less", none gives just "a number".
  const double inf = std::numeric_limits<double>::infinity();
  for (const Refused& r : {Refused{"nan", 0, 1e7, "--seconds needs a number from 0 to 10000000, not \"nan\""},
                           Refused{"inf", 0, 1e7, "--seconds needs a number from 0 to 10000000, not \"inf\""},
                           Refused{"-1", 0, inf, "--seconds needs a number of 0 or more, not \"-1\""},
                           Refused{"2", -inf, 1, "--seconds needs a number of 1 or less, not \"2\""},
                           Refused{"fast", -inf, inf, "--seconds needs a number, not \"fast\""},
                           Refused{"1,5", 0, 1e7, "--seconds needs a number from 0 to 10000000, not \"1,5\""},
                           Refused{"", 0, 0.5, "--seconds needs a number from 0 to 0.5, not \"\""}}) {
    std::string error;
    // "nan" and "inf" are refused like any other bad text, even though common number readers
    // accept them.
    EXPECT_EQ(ParseNumber<double>(r.text, r.lo, r.hi, "--seconds", &error), std::nullopt) << r.text;
    EXPECT_EQ(error, r.says);
  }
  std::string error;
  EXPECT_EQ(ParseNumber<float>("1e39", "a float", &error), std::nullopt) << "beyond what a float holds";
  EXPECT_EQ(error, "a float needs a number from -3.40282e+38 to 3.40282e+38, not \"1e39\"");
  // The caller sets no upper limit, but 1e39 is still more than a float holds, so the message
  // names the float's largest value in place of infinity.
  EXPECT_EQ(ParseNumber<float>("1e39", 0.0f, std::numeric_limits<float>::infinity(), "a float", &error), std::nullopt);
  EXPECT_EQ(error, "a float needs a number from 0 to 3.40282e+38, not \"1e39\"");
  EXPECT_EQ(ParseNumber<float>("x", "a float", &error), std::nullopt);
  EXPECT_EQ(error, "a float needs a number, not \"x\"") << "a float's limits are told only for a number beyond them";
  // The same size of number is no trouble for a double: the limit comes from the type asked for.
  EXPECT_EQ(ParseNumber<double>("1e300"), 1e300);
}
}  // namespace
