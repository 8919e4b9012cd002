#include "plot/PanelFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numeric/FloatingPointFault.h"

namespace zsurf {
namespace {

TEST(FieldNumber, AcceptsBlanksAroundAndACommaAsThePoint) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"2", 2},    {" -2 ", -2},  {"1,5", 1.5},       {"  +3.25  ", 3.25}, {"0,1", 0.1},
      {".5", 0.5}, {"1e3", 1000}, {"-2.5E-1", -0.25}, {"1e-999", 0.0},     {"5.", 5.0},
  };
  for (const auto& c : cases) {
    const std::optional<double> value = FieldNumber(c.text);
    ASSERT_TRUE(value.has_value()) << '"' << c.text << '"';
    EXPECT_EQ(*value, c.value) << '"' << c.text << '"';
  }
}

TEST(FieldNumber, RefusesEverythingElse) {
  for (const char* text : {"abc", "", "   ", "1e999", "-1e999", "1.5x", "1,5,0", "1 5", "--2",
                           "\t2", "2\t", "e5", "1e", "0x10", "1.5.", "−2"}) {
    EXPECT_FALSE(FieldNumber(text).has_value()) << '"' << text << '"';
  }
}

TEST(UpperY, FollowsTheClientAreasAspect) {
  EXPECT_EQ(UpperY(-3, 3, -2, 750, 500), 2);
  // The exact values 8/3 and -1/3, rounded once; in double arithmetic the
  // second would come out one unit in the last place lower.
  EXPECT_EQ(UpperY(-3, 4, -2, 750, 500), 8.0 / 3);
  EXPECT_EQ(UpperY(0, 1, -1, 750, 500), -1.0 / 3);
  EXPECT_EQ(UpperY(-3, 3, -2, 500, 500), 4);
}

TEST(UpperY, OverflowsLikeAnyStoredValue) {
  EXPECT_THROW(UpperY(-1e308, 1e308, 1e308, 500, 500), FloatingPointFault);
}

TEST(FormatHundredths, RoundsHalfAwayFromZeroOnTheTrueValue) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {2, "2.00"},
      {8.0 / 3, "2.67"},
      {-1.0 / 3, "-0.33"},
      {4, "4.00"},
      {0.125, "0.13"},  // exact ties go away from zero
      {-0.125, "-0.13"},
      {0.005, "0.01"},  // just above 0.005 in binary
      // Just below the tie in binary; a product rounded to double would hit the tie.
      {1.115, "1.11"},
      {2.675, "2.67"},
      {-0.004, "0.00"},  // no "-0.00"
      {-0.0, "0.00"},
      {0, "0.00"},
      {-0.005, "-0.01"},
      {123.456, "123.46"},
      {1e20, "100000000000000000000.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatHundredths(c.value), c.text) << c.value;
}

TEST(FormatHundredths, WritesEveryDigitOfTheLargestDouble) {
  const std::string text = FormatHundredths(-1.7976931348623157e308);
  EXPECT_EQ(text.size(), 1 + 309 + 3);
  EXPECT_EQ(text.substr(0, 8), "-1797693");
  EXPECT_EQ(text.substr(text.size() - 3), ".00");
}

// Two decimals where they lie within 1 % of the window's height; otherwise the
// fewest decimals that do, so that a small window keeps its height and its
// aspect.
TEST(UpperYText, KeepsSmallWindowsTheirHeight) {
  const struct {
    double upperY, viewY1;
    const char* text;
  } cases[] = {
      {2, -2, "2.00"},
      {2.6666666666666665, -2, "2.67"},
      {0.125, -0.125, "0.125"},  // 0.13 is 2 % of 0.25 away
      {-0.125, -0.375, "-0.125"},
      {0.0066666666666666671, 0, "0.0067"},
      {6.6666666666666668e-07, 0, "6.7e-7"},
      {1.0000066666666666, 1, "1.0000067"},
      {-0.0042, -0.0142, "-0.0042"},
      {1, 1, "1.00"},  // a window 0 high keeps two decimals
      {1e-300, 0, "1e-300"},
  };
  for (const auto& c : cases) {
    const std::string text = UpperYText(c.upperY, c.viewY1);
    EXPECT_EQ(text, c.text) << c.upperY << " from " << c.viewY1;
    const std::optional<double> read = FieldNumber(text);
    ASSERT_TRUE(read) << text;
    if (c.upperY != c.viewY1) {
      EXPECT_LE(std::fabs(*read - c.upperY), std::fabs(c.upperY - c.viewY1) / 100) << text;
    }
  }
}

}  // namespace
}  // namespace zsurf
