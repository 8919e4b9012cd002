#include "plot/PlotDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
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

// A picture drawn in one go (no hook: a frame, a file) may draw its parts in
// another order than the line-by-line drawing; the pixels, and what the
// raster says was drawn, must be the same for every option and grid,
// through gaps and seen from below.
TEST(DrawSurface, InOneGoDrawsTheStepwisePicture) {
  struct Case {
    const char* name;
    const char* formula;
    double beta = 30;
    int lines = 41;
    bool hidden = false, surface = false, mesh = true, colour = false, gaps = false;
  };
  const Case cases[] = {
      {.name = "plain", .formula = "sin(x)*cos(y)"},
      {.name = "plain 161", .formula = "sin(x)*cos(y)", .lines = 161},
      {.name = "plain 401 gaps", .formula = "sqrt(1-x^2-y^2)", .lines = 401, .gaps = true},
      {.name = "hidden", .formula = "x*y", .hidden = true},
      {.name = "hidden from below 161",
       .formula = "x*y",
       .beta = -40,
       .lines = 161,
       .hidden = true},
      {.name = "hidden colour", .formula = "x*y", .hidden = true, .colour = true},
      {.name = "hidden colour from below 161",
       .formula = "sin(x)*cos(y)",
       .beta = -40,
       .lines = 161,
       .hidden = true,
       .colour = true},
      // The finest grid, then the same heights seen from below: the second
      // reads the segments' colours the first worked out.
      {.name = "hidden colour 801",
       .formula = "sin(x)*cos(y)",
       .lines = 801,
       .hidden = true,
       .colour = true},
      {.name = "hidden colour from below 801",
       .formula = "sin(x)*cos(y)",
       .beta = -40,
       .lines = 801,
       .hidden = true,
       .colour = true},
      {.name = "colour 401 gaps",
       .formula = "sqrt(1-x^2-y^2)",
       .lines = 401,
       .colour = true,
       .gaps = true},
      {.name = "colour 161", .formula = "sin(x)*cos(y)", .lines = 161, .colour = true},
      {.name = "surface mesh 401", .formula = "sin(x)*cos(y)", .lines = 401, .surface = true},
      {.name = "surface colour gaps",
       .formula = "sqrt(1-x^2-y^2)",
       .surface = true,
       .colour = true,
       .gaps = true},
      {.name = "surface no mesh", .formula = "x*y", .surface = true, .mesh = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlotFields fields = DefaultFields();
    fields.Formula = c.formula;
    fields.Beta = c.beta;
    PictureOptions options;
    options.GridLines = c.lines;
    options.HiddenLines = c.hidden;
    options.Surface = c.surface;
    options.Mesh = c.mesh;
    options.Colour = c.colour;
    options.Gaps = c.gaps;
    const auto draw = [&](const PolylineHook& hook) {
      View3D view;
      view.SetImageSize(750, 500);
      SurfaceHeights heights;
      const RunOutcome outcome = DrawSurface(view, fields, options, heights, hook);
      EXPECT_EQ(outcome.End, RunEnd::Done);
      return std::pair{Pixels(view.Image()), view.TakeChanges()};
    };
    const auto [stepwise, stepwiseChanges] = draw([] { return HookAnswer::Continue; });
    const auto [inOneGo, inOneGoChanges] = draw(nullptr);
    EXPECT_PRED_FORMAT2(SamePixels, stepwise, inOneGo);
    // Every pixel that differs from the clear colour lies in what was noted.
    std::array<PixelRect, RasterChanges::Strips> rects;
    const std::size_t count = inOneGoChanges.StripRects(rects);
    for (int row = 0; row < 500; ++row) {
      for (int column = 0; column < 750; ++column) {
        const std::size_t at = 3 * (std::size_t(row) * 750 + column);
        if (inOneGo[at] == 255 && inOneGo[at + 1] == 255 && inOneGo[at + 2] == 255) continue;
        const bool noted =
            std::any_of(rects.begin(), rects.begin() + count, [&](const PixelRect& r) {
              return column >= r.left && column < r.right && row >= r.top && row < r.bottom;
            });
        ASSERT_TRUE(noted) << "pixel " << column << "," << row << " drawn but not noted";
      }
    }
  }
}

}  // namespace
}  // namespace zsurf
