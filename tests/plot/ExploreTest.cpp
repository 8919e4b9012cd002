// The arithmetic of exploring by hand: each new field text is a short decimal
// that reads back as itself, the scale window never collapses, and zooming
// keeps the point under the pointer where it is.

#include "plot/Explore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numeric/Numeric.h"
#include "plot/PanelFields.h"

namespace zsurf {
namespace {

TEST(RoundedText, WritesTheRoundedDecimalAndNoLongTail) {
  const struct {
    double value;
    int exponent;
    const char* text;
  } cases[] = {
      {47.5, -1, "47.5"},
      {-1.25, -2, "-1.25"},
      {0.30000000000000004, -2, "0.3"},
      {-0.013, -3, "-0.013"},
      {2500, 2, "2500"},
      {2549, 2, "2500"},
      {0.0004, -3, "0"},
      {3e-25, -25, "3e-25"},
      {1.5e20, 19, "1.5e20"},
      {1.5e15, 14, "1.5e15"},
      {1234, 0, "1234"},
      {-0.008056607106961348, -18, "-8.056607106961348e-3"},  // the double's own digits
      {-8.84e299, 297, "-8.84e299"},
      {1.0 / 3, -20, "0.3333333333333333"},  // finer than the double: its shortest text
      {1.5e30, 29, "1.5e30"},
      {-0.5, 0, "-1"},  // a half away from zero
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundedText(c.value, c.exponent), c.text) << c.value << " at 1e" << c.exponent;
  }
}

// Whatever is written is a well-formed number for the fields.
TEST(RoundedText, ReadsBackAsTheDecimalItWrites) {
  for (double value : {1.0 / 3, -2.0 / 3, 123456.789, 1e-12, 7e15, -9.87654321e-7}) {
    for (int exponent = -20; exponent <= 16; ++exponent) {
      const std::string text = RoundedText(value, exponent);
      const std::optional<double> read = FieldNumber(text);
      ASSERT_TRUE(read) << text;
      EXPECT_LE(std::fabs(*read - value), std::pow(10.0, exponent) / 2 * (1 + 1e-12) + 1e-300)
          << text;
    }
  }
}

TEST(Turning, RoundsToATenthAndKeepsTheAnglesInTheirRange) {
  const struct {
    double degrees, by;
    const char *horizontal, *vertical;
  } cases[] = {
      {30, 0.5, "30.5", "30.5"},  {30, -40, "350", "-10"},  {359.9, 0.2, "0.1", "0.1"},
      {47.53, 0, "47.5", "47.5"}, {20, 170, "190", "-170"}, {-1.25, 0, "358.7", "-1.3"},
      {0.1, 0.2, "0.3", "0.3"},   {-180, 0, "180", "180"},  {720, 0, "0", "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TurnedHorizontal(c.degrees, c.by), c.horizontal) << c.degrees << " + " << c.by;
    EXPECT_EQ(TurnedVertical(c.degrees, c.by), c.vertical) << c.degrees << " + " << c.by;
  }
}

ScaleWindow Read(const ScaleTexts& texts, double y2) {
  return {*FieldNumber(texts.X1), *FieldNumber(texts.X2), *FieldNumber(texts.Y1), y2};
}

// The digits stop at the power of ten of one pixel; x from and x to never
// meet, however far the wheel goes in.
TEST(Zooming, RoundsToAPixelAndNeverCollapsesTheWindow) {
  ScaleWindow window{-3, 3, -2, 2};
  for (int step = 0; step < 200; ++step) {
    const auto texts = ZoomedWindow(window, 750, 500, 1, 375, 250);
    if (!texts) break;
    const ScaleWindow next = Read(*texts, 0);
    ASSERT_LT(next.X1, next.X2) << texts->X1 << " " << texts->X2;
    const double pixel = (next.X2 - next.X1) / 750;
    for (const std::string& text : {texts->X1, texts->X2, texts->Y1}) {
      const std::size_t point = text.find('.');
      if (point == std::string::npos || text.find('e') != std::string::npos) continue;
      EXPECT_GE(std::pow(10.0, -double(text.size() - point - 1)), pixel / 10 * 0.999)
          << text << " for a pixel of " << pixel;
    }
    window = next;
    window.Y2 = UpperY(next.X1, next.X2, next.Y1, 750, 500);
  }
  EXPECT_LT(window.X2 - window.X1, 1e-10);
}

// The plane point under the pointer stays under it, up to the rounding.
TEST(Zooming, KeepsThePointUnderThePointer) {
  const ScaleWindow window{-3, 3, -2, 2};
  for (const auto& [column, row] : {std::pair{0, 0}, {375, 250}, {600, 100}, {749, 499}}) {
    for (int steps : {1, 3, -1, -4}) {
      const auto texts = ZoomedWindow(window, 750, 500, steps, column, row);
      ASSERT_TRUE(texts);
      const ScaleWindow next = Read(*texts, 0);
      const double span = next.X2 - next.X1;
      EXPECT_NEAR(span, 6 * std::pow(ZoomPerStep, -steps), 2 * span / 750);
      const double before = -3 + 6.0 * column / 750;
      const double after = next.X1 + span * column / 750;
      EXPECT_NEAR(after, before, span / 750) << column << "," << row << " by " << steps;
      const double spanY = span * 500 / 750;
      const double beforeV = -2 + 4.0 * (500 - row) / 500;
      const double afterV = next.Y1 + spanY * (500 - row) / 500;
      EXPECT_NEAR(afterV, beforeV, span / 750) << column << "," << row << " by " << steps;
    }
  }
}

// Every text the wheel writes, as far in and as far out as it goes, is the
// shortest for its number in the one style of the fields.
TEST(Zooming, WritesShortTextsUpToItsLimits) {
  for (const int steps : {1, -1}) {
    ScaleWindow window{-3, 3, -2, 2};
    int notches = 0;
    for (; notches < 5000; ++notches) {
      const auto texts = ZoomedWindow(window, 750, 500, steps, 100, 400);
      if (!texts) break;
      for (const std::string& text : {texts->X1, texts->X2, texts->Y1}) {
        const std::optional<double> value = FieldNumber(text);
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(text, ShortestText(*value)) << "after " << notches << " notches by " << steps;
        if (text.find('e') != std::string::npos) {
          // One digit before the point, never a mantissa of many.
          EXPECT_EQ(text.find_first_of(".e"), text[0] == '-' ? 2u : 1u) << text;
        }
      }
      window = Read(*texts, 0);
      window.Y2 = UpperY(window.X1, window.X2, window.Y1, 750, 500);
    }
    EXPECT_LT(notches, 5000) << "the wheel has a limit by " << steps;
    EXPECT_GT(notches, 100) << steps;
  }
}

// Dragging right by a pixel moves the window left by a pixel's width: the
// picture follows the pointer; dragging down moves it up.
TEST(Moving, ThePictureFollowsThePointer) {
  const auto texts = MovedWindow({-3, 3, -2, 2}, 750, 500, 75, -50);
  ASSERT_TRUE(texts);
  EXPECT_EQ(*texts, (ScaleTexts{"-3.6", "2.4", "-2.4"}));
}

TEST(Fitting, HoldsTheWholeRectangleInThePicturesAspect) {
  const struct {
    double uMin, uMax, vMin, vMax;
  } cases[] = {{-1, 1, -0.2, 0.3}, {100, 106, 7, 8}, {0, 0.001, -5, 5}, {3, 3, 4, 4}};
  for (const auto& c : cases) {
    const auto texts = FittedWindow(c.uMin, c.uMax, c.vMin, c.vMax, 750, 500);
    ASSERT_TRUE(texts);
    const double x1 = *FieldNumber(texts->X1), x2 = *FieldNumber(texts->X2);
    const double y1 = *FieldNumber(texts->Y1);
    const double y2 = UpperY(x1, x2, y1, 750, 500);
    EXPECT_LT(x1, c.uMin);
    EXPECT_GT(x2, c.uMax);
    EXPECT_LT(y1, c.vMin);
    EXPECT_GT(y2, c.vMax);
  }
}

TEST(Exploring, RefusesWindowsBeyondTheFieldsRange) {
  EXPECT_FALSE(ZoomedWindow({-1e300, 1e300, -1e300, 1e300}, 750, 500, -3, 0, 0));
  EXPECT_FALSE(MovedWindow({-3, 3, -2, 2}, 0, 500, 1, 1));
}

}  // namespace
}  // namespace zsurf
