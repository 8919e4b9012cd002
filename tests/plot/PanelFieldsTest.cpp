#include "plot/PanelFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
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

// The texts written into the fields: each is the shortest that reads back
// as its number, plain where short, otherwise one digit and an exponent.
TEST(ShortestText, WritesEachNumberShortlyInOneStyle) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {2, "2"},
      {-2.5, "-2.5"},
      {1000, "1000"},
      {12345678, "12345678"},
      {123456789, "123456789"},  // no shorter with an exponent
      {100000000, "1e8"},
      {0.1, "0.1"},
      {-0.0042, "-0.0042"},
      {0.00001, "0.00001"},
      {-0.0000001, "-1e-7"},
      {0.30000000000000004, "0.30000000000000004"},
      {-0.008056607106961348, "-8.056607106961348e-3"},
      {-8.84e299, "-8.84e299"},
      {1.5e15, "1.5e15"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {4.9406564584124654e-324, "5e-324"},
  };
  for (const auto& c : cases) {
    const std::string text = ShortestText(c.value);
    EXPECT_EQ(text, c.text) << c.value;
    const std::optional<double> read = FieldNumber(text);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(*read, c.value) << text;
  }
}

// Two decimals of a huge upper y give way to its shortest text; usual ones stay.
TEST(UpperYText, WritesHugeValuesShortly) {
  const struct {
    double upperY, viewY1;
    const char* text;
  } cases[] = {
      {2, -2, "2.00"},
      {-6, -2, "-6.00"},
      {123456789012.5, 0, "123456789012.50"},
      {5.87e299, -8.84e299, "5.87e299"},
      {1e17, 0, "1e17"},
  };
  for (const auto& c : cases) {
    const std::string text = UpperYText(c.upperY, c.viewY1);
    EXPECT_EQ(text, c.text) << c.upperY;
    EXPECT_EQ(FieldNumber(text), c.upperY) << text;
  }
}

// A scale window that the viewport cannot map as its numbers say is named
// before anything is drawn; a window of equal x is left to the viewport.
TEST(ScaleWindowFaultOf, FindsWindowsThatCannotBeMapped) {
  using F = ScaleWindowFault;
  const struct {
    double x1, x2, y1, y2;
    std::optional<ScaleWindowFault> fault;
  } cases[] = {
      {-3, 3, -2, 2, std::nullopt},
      {0, 1e-300, 0, 1e-300, std::nullopt},
      {0, 1.7e308, -2, 1.1e308, std::nullopt},
      {1, 1, 0, 3, std::nullopt},  // SetViewport's division by zero
      {1, 1, 3, 3, std::nullopt},
      {3, -3, -2, -6, F{F::Reversed, false}},
      {-3, 3, 2, -2, F{F::Reversed, true}},
      {-1e308, 1e308, -2, 1e308, F{F::BeyondRange, false}},
      {-3, 3, -1.7e308, 1.7e308, F{F::BeyondRange, true}},
      {0, 1e-320, -2, -2, F{F::TooSmall, false}},
      {0, 1e-300, -2, -2, F{F::TooSmall, true}},  // the upper y could not move off y from
      {-3, 3, 2, 2, F{F::TooSmall, true}},
      {0, 3e-306, 0, 2e-306, F{F::TooSmall, false}},
      {0, 5e-306, 0, 2e-306, F{F::TooSmall, true}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleWindowFaultOf(c.x1, c.x2, c.y1, c.y2, 750, 500), c.fault)
        << c.x1 << " " << c.x2 << " " << c.y1 << " " << c.y2;
  }
}

}  // namespace
}  // namespace zsurf
