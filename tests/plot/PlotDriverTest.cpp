#include "plot/PlotDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Drawings.h"
#include "SamePixels.h"
#include "formula/Messages.h"
#include "numeric/FloatingPointFault.h"

namespace zsurf {
namespace {

TEST(GridSample, ReachesBothLimitsAndSamplesZeroExactly) {
  EXPECT_EQ(GridSample(-2, 2, 0), -2);
  EXPECT_EQ(GridSample(-2, 2, 1), -1.9);
  EXPECT_EQ(GridSample(-2, 2, 20), 0);  // repeated addition of 0.1 gave about 6.4e-16
  EXPECT_EQ(GridSample(-2, 2, 39), 1.9);
  EXPECT_EQ(GridSample(-2, 2, 40), 2);
  EXPECT_EQ(GridSample(-3, 3, 40), 3);
  EXPECT_EQ(GridSample(0, 6.28, 40), 6.28);
  EXPECT_EQ(GridSample(0, 6.28, 20), 3.14);
}

TEST(GridSample, WalksReversedLimitsBackwardsAndEqualLimitsStandStill) {
  EXPECT_EQ(GridSample(2, -2, 10), 1);
  EXPECT_EQ(GridSample(2, -2, 40), -2);
  for (int k : {0, 17, 40}) EXPECT_EQ(GridSample(1.5, 1.5, k), 1.5);
}

// The nearest double to the exact sample; double arithmetic would give
// -0.30000000000000004, -0.10000000000000009, -0.4500000000000002 and
// 1.7269999999999999.
TEST(GridSample, RoundsTheExactSampleOnce) {
  EXPECT_EQ(GridSample(-2, 2, 17), -0.3);
  EXPECT_EQ(GridSample(-2, 2, 19), -0.1);
  EXPECT_EQ(GridSample(-3, 3, 17), -0.45);
  EXPECT_EQ(GridSample(0, 6.28, 11), 1.727);
}

// The grid of one default run, as the hook sees Points after each polyline.
class DefaultRun : public ::testing::Test {
 protected:
  void SetUp() override { view.SetImageSize(750, 500); }
  RunOutcome Run(const PlotFields& fields) {
    return DrawSurface(view, fields, [this] {
      lines.push_back({view.Points.begin(), view.Points.begin() + GridIntervals + 1});
      return HookAnswer::Continue;
    });
  }
  View3D view;
  std::vector<std::vector<SpacePoint>> lines;
};

TEST_F(DefaultRun, DrawsFortyOneLinesOfFortyOnePointsPerFamily) {
  EXPECT_EQ(Run(DefaultFields()).End, RunEnd::Done);
  ASSERT_EQ(lines.size(), AllPolylines);
  for (int line = 0; line <= GridIntervals; ++line) {
    for (int k = 0; k <= GridIntervals; ++k) {
      const SpacePoint& constantX = lines[line][k];
      EXPECT_EQ(constantX.x, GridSample(-2, 2, line));
      EXPECT_EQ(constantX.y, GridSample(-2, 2, k));
      const SpacePoint& constantY = lines[GridIntervals + 1 + line][k];
      EXPECT_EQ(constantY.x, GridSample(-2, 2, k));
      EXPECT_EQ(constantY.y, GridSample(-2, 2, line));
    }
  }
  EXPECT_EQ(lines[0][0].x, -2);
  EXPECT_EQ(lines[0][40].y, 2);
  EXPECT_EQ(lines[40][0].x, 2);
}

TEST_F(DefaultRun, LeavesTheViewStateOfTheRun) {
  Run(DefaultFields());
  EXPECT_EQ(view.ViewX1, -3);
  EXPECT_EQ(view.ViewX2, 3);
  EXPECT_EQ(view.ViewY1, -2);
  EXPECT_EQ(view.ViewY2, 2);
  EXPECT_EQ(view.MapKX, 125);
  EXPECT_EQ(view.MapQY, 250);
  EXPECT_EQ(view.ColorR, 255);
  EXPECT_EQ(view.ColorG, 0);
  EXPECT_EQ(view.ColorB, 0);
}

// The four corners of the grid, the upper limits included, land on red pixels.
TEST_F(DefaultRun, DrawsTheCornersOfTheGrid) {
  Run(DefaultFields());
  for (double x : {-2.0, 2.0}) {
    for (double y : {-2.0, 2.0}) {
      const SpacePoint corner{x, y, std::exp(-x * x - y * y)};
      const PlanePoint plane = view.ProjectPoint(corner);
      const std::uint8_t* pixel =
          view.Image().Row(view.MapToRow(plane.v)) + 3 * view.MapToColumn(plane.u);
      EXPECT_EQ(pixel[0], 0) << x << "," << y;
      EXPECT_EQ(pixel[1], 0) << x << "," << y;
      EXPECT_EQ(pixel[2], 255) << x << "," << y;
    }
  }
}

TEST_F(DefaultRun, EqualLimitsGiveDegenerateLinesAndEnd) {
  PlotFields fields = DefaultFields();
  fields.Limits = {1, 1, -2, 2};
  EXPECT_EQ(Run(fields).End, RunEnd::Done);
  ASSERT_EQ(lines.size(), AllPolylines);
  for (const SpacePoint& point : lines[GridIntervals + 1]) EXPECT_EQ(point.x, 1);
}

TEST_F(DefaultRun, ReversedLimitsWalkBackwards) {
  PlotFields fields = DefaultFields();
  fields.Limits = {2, -2, 2, -2};
  EXPECT_EQ(Run(fields).End, RunEnd::Done);
  ASSERT_EQ(lines.size(), AllPolylines);
  EXPECT_EQ(lines[0][0].x, 2);
  EXPECT_EQ(lines[0][40].y, -2);
  EXPECT_EQ(lines[40][0].x, -2);
}

TEST(DrawSurface, AFormulaMessageEndsTheRunBeforeTheLineBeingSampled) {
  const struct {
    const char* formula;
    int linesDrawn;
    Message message;
  } cases[] = {
      {"1/x", 20, Message::DivisionByZero},  // the 21st line lies at x = 0
      // Line 16 lies at x = -0.5; only its last point, y = 2, divides by zero.
      {"1/(x+y-1.5)", 15, Message::DivisionByZero},
      {"sqrt(-x)", 21, Message::NegativeRootArgument},  // x = 0 passes, x = 0.1 does not
      {"(", 0, Message::BadExpression},  // a compile error comes out at the first point
      {"1..2", 0, Message::BadNumber},
      {"2x", 0, Message::MalformedExpression},
  };
  for (const auto& c : cases) {
    PlotFields fields = DefaultFields();
    fields.Formula = c.formula;
    const CoreDrawing drawn = DrawCore(fields);
    EXPECT_EQ(drawn.outcome.End, RunEnd::FormulaError) << c.formula;
    EXPECT_EQ(drawn.outcome.Error, MessageText(c.message)) << c.formula;
    EXPECT_EQ(drawn.polylines, c.linesDrawn) << c.formula;
    // The same picture as a run stopped right after the lines drawn; with none,
    // the cleared raster.
    const CoreDrawing stopped = DrawCore(fields, std::max(c.linesDrawn, 1));
    if (c.linesDrawn == 0) {
      EXPECT_PRED_FORMAT2(SamePixels, drawn.pixels,
                          std::vector<std::uint8_t>(drawn.pixels.size(), 255))
          << c.formula;
    } else {
      EXPECT_PRED_FORMAT2(SamePixels, drawn.pixels, stopped.pixels) << c.formula;
    }
  }
}

TEST(DrawSurface, TheHookStopsTheRunAfterThePolylineJustDrawn) {
  const CoreDrawing drawn = DrawCore(DefaultFields(), 1);
  EXPECT_EQ(drawn.outcome.End, RunEnd::Stopped);
  EXPECT_EQ(drawn.polylines, 1);
  EXPECT_FALSE(drawn.pixels == DrawCore(DefaultFields()).pixels);
}

TEST(DrawSurface, FaultsPropagate) {
  const struct {
    std::string formula;
    double viewX2;
    FaultKind fault;
  } cases[] = {
      {"exp(800)", 3, FaultKind::Overflow},
      {"exp(-x^2-y^2)", -3, FaultKind::DivisionByZero},       // a scale window of no width
      {"1" + std::string(400, '0'), 3, FaultKind::Overflow},  // a number beyond the double range
  };
  for (const auto& c : cases) {
    PlotFields fields = DefaultFields();
    fields.Formula = c.formula;
    fields.ViewX2 = c.viewX2;
    try {
      DrawCore(fields);
      ADD_FAILURE() << c.formula << ": no fault";
    } catch (const FloatingPointFault& fault) {
      EXPECT_EQ(fault.kind(), c.fault) << c.formula;
    }
  }
}

}  // namespace
}  // namespace zsurf
