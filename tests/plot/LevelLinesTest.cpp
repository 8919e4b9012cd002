// Level lines checked against the function itself: every vertex lies on its
// level as closely as the formula can tell, every line closes or ends where
// the grid ends or a point is left out, the levels are round numbers, and a
// saddle follows the function between the grid's points.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "Drawings.h"
#include "plot/LevelLines.h"
#include "plot/PlotDriver.h"

namespace zsurf {
namespace {

TEST(RoundLevels, StepsOfOneTwoOrFiveTimesAPowerOfTen) {
  const struct {
    double low, high;
    int count;
    std::vector<double> levels;
  } cases[] = {
      {0, 8, 10, {1, 2, 3, 4, 5, 6, 7}},
      {-2, 2, 10, {-1.5, -1, -0.5, 0, 0.5, 1, 1.5}},
      {0, 1, 4, {0.5}},  // a step of 0.25 is not round: 0.5
      {0.1, 0.45, 3, {0.2, 0.4}},
      {-0.07, 0.03, 5, {-0.06, -0.04, -0.02, 0, 0.02}},
      {1000, 3500, 2, {2000}},
      {1, 1, 10, {}},         // flat: no level crosses
      {0, 1, 0, {}},          // no count
      {0, INFINITY, 10, {}},  // no finite range
      {-1e-9, 1e-9, 2, {0}},  // levels strictly inside the range
      {0, 8, 1, {5}},         // a step of 10 leaves none inside: the next finer, 5
      {0, 1, 1, {0.5}},
      {0.1, 0.19, 1, {0.15}},  // 0.1, then 0.05
      {-2, 2, 1, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + " .. " + std::to_string(c.high));
    const std::vector<double> levels = RoundLevels(c.low, c.high, c.count);
    EXPECT_EQ(levels, c.levels);
    for (const double level : levels) EXPECT_FALSE(level == 0 && std::signbit(level));  // -0
  }
}

// Whenever the range is not empty, one level at least lies strictly inside.
TEST(RoundLevels, AtLeastOneLevelInsideAnyRange) {
  for (const auto& [low, high] : {std::pair{0.0, 8.0}, {0.0, 9.9}, {-0.3, 0.71}, {1.0, 1.0000001},
                                  {99.0, 101.0}, {-7e12, 3e12}, {0.0, 1e-300}}) {
    for (const int count : {1, 2, 3, 7}) {
      const std::vector<double> levels = RoundLevels(low, high, count);
      ASSERT_FALSE(levels.empty()) << low << " .. " << high << ", " << count;
      for (const double level : levels) {
        EXPECT_GT(level, low);
        EXPECT_LT(level, high);
      }
    }
  }
}

// Each level is the double nearest a short decimal.
TEST(RoundLevels, LevelsAreShortDecimals) {
  for (const auto& [low, high] : {std::pair{-0.3, 0.71}, {1e-7, 9e-7}, {-1234.5, 5e4}}) {
    const std::vector<double> levels = RoundLevels(low, high, 10);
    ASSERT_FALSE(levels.empty());
    for (const double level : levels) {
      char text[32];
      const auto end = std::to_chars(text, text + sizeof text, level).ptr;
      EXPECT_LE(end - text, 8) << std::string(text, end);
    }
  }
}

struct Surface {
  View3D view;
  SurfaceHeights heights;
  LevelSet set;
  double Value(double x, double y) const {
    PointFailure failure;
    return heights.Evaluate(x, y, failure);
  }
};

void MakeLevels(Surface& s, const char* formula, FunctionLimits limits, bool gaps, int count,
                int lines = GridIntervals + 1) {
  PlotFields fields = DefaultFields();
  fields.Formula = formula;
  fields.Limits = limits;
  PictureOptions options;
  options.Gaps = gaps;
  options.GridLines = lines;
  ProjectedBounds(s.view, fields, options, s.heights);
  ASSERT_FALSE(s.heights.FailedLine());
  s.set = ComputeLevelLines(s.heights, count);
}

// f at the vertex is within a few units in the last place of the level, or
// the level lies between f there and at the neighbouring double along x or y.
::testing::AssertionResult OnLevel(Surface& s, double level, const LevelVertex& v) {
  const double f = s.Value(v.x, v.y);
  const double ulp = std::nextafter(std::fabs(level), INFINITY) - std::fabs(level);
  if (std::fabs(f - level) <= 4 * ulp) return ::testing::AssertionSuccess();
  for (const double towards : {-INFINITY, INFINITY}) {
    const double fx = s.Value(std::nextafter(v.x, towards), v.y);
    const double fy = s.Value(v.x, std::nextafter(v.y, towards));
    for (const double g : {fx, fy}) {
      if ((f - level) * (g - level) <= 0) return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure()
         << "f(" << v.x << ", " << v.y << ") = " << f << " is off the level " << level;
}

struct SurfaceCase {
  const char* formula;
  FunctionLimits limits;
  bool gaps;
};

class LevelLinesOf : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(LevelLinesOf, EachVertexIsOnItsLevelAndEachLineClosesOrEndsAtTheBorderOrAGap) {
  const SurfaceCase& c = GetParam();
  Surface s;
  MakeLevels(s, c.formula, c.limits, c.gaps, 10);
  ASSERT_FALSE(s.set.lines.empty());
  const int lines = s.heights.Lines();
  const double dx = (c.limits.BoundX2 - c.limits.BoundX1) / (lines - 1);
  const double dy = (c.limits.BoundY2 - c.limits.BoundY1) / (lines - 1);
  const auto onBorder = [&](const LevelVertex& v) {
    return v.x == c.limits.BoundX1 || v.x == c.limits.BoundX2 || v.y == c.limits.BoundY1 ||
           v.y == c.limits.BoundY2;
  };
  // A point left out among the grid's points around the vertex.
  const auto byGap = [&](const LevelVertex& v) {
    for (int i = 0; i < lines; ++i) {
      for (int k = 0; k < lines; ++k) {
        if (!s.heights.Defined(i, k) && std::fabs(s.heights.X(i) - v.x) <= 1.01 * dx &&
            std::fabs(s.heights.Y(k) - v.y) <= 1.01 * dy) {
          return true;
        }
      }
    }
    return false;
  };
  for (const LevelLine& line : s.set.lines) {
    ASSERT_GE(line.vertices.size(), 2u);
    for (const LevelVertex& v : line.vertices) EXPECT_TRUE(OnLevel(s, line.level, v));
    if (line.closed) continue;
    for (const LevelVertex& end : {line.vertices.front(), line.vertices.back()}) {
      EXPECT_TRUE(onBorder(end) || (c.gaps && byGap(end)))
          << line.level << " ends at " << end.x << ", " << end.y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Functions, LevelLinesOf,
                         ::testing::Values(SurfaceCase{"x^2+y^2", {-2, 2, -2, 2}, false},
                                           SurfaceCase{"x+y", {-1, 1, -1, 1}, false},
                                           SurfaceCase{"x*y", {-1, 1, -1, 1}, false},
                                           SurfaceCase{"sin(x)*cos(y)", {-5, 5, -4, 4}, false},
                                           SurfaceCase{"exp(-x^2-y^2)", {-3, 3, -2, 2}, false},
                                           SurfaceCase{
                                               "sqrt(1-x^2-y^2)", {-1.5, 1.5, -1.5, 1.5}, true},
                                           SurfaceCase{"ln(x*y)", {-2, 2, -2, 2}, true},
                                           SurfaceCase{"sin(2*x)*cos(3*y)", {-2, 2, -2, 2}, false},
                                           SurfaceCase{"x^3-3*x*y^2", {-2, 2, -2, 2}, false},
                                           SurfaceCase{
                                               "y+sqrt(x^2+y^2-1)", {-2, 2, -2, 2}, true}));

// The lines between their vertices: at the midpoint m of every chord, the
// distance from the level's curve to first order, |f(m) - level| / |grad f(m)|
// (f by the formula, its gradient by the formula's derivative written out
// here), is within 1e-6 of the function limits' width.
struct TracedCase {
  const char* formula;
  double (*dx)(double x, double y);
  double (*dy)(double x, double y);
};

class TracedLinesOf : public ::testing::TestWithParam<TracedCase> {};

TEST_P(TracedLinesOf, EveryChordsMidpointLiesOnItsLevel) {
  const TracedCase& c = GetParam();
  for (const int lines : {41, 81}) {
    Surface s;
    MakeLevels(s, c.formula, {-2, 2, -2, 2}, false, 10, lines);
    ASSERT_FALSE(s.set.lines.empty());
    const double tolerance = 1e-6 * 4;
    double worst = 0;
    for (const LevelLine& line : s.set.lines) {
      const std::size_t n = line.vertices.size();
      for (std::size_t j = 0; j + 1 < n + (line.closed ? 1 : 0); ++j) {
        const LevelVertex& a = line.vertices[j];
        const LevelVertex& b = line.vertices[(j + 1) % n];
        const double x = (a.x + b.x) / 2, y = (a.y + b.y) / 2;
        const long double off = std::fabs((long double)(s.Value(x, y)) - line.level);
        const double distance = double(off / std::hypot(c.dx(x, y), c.dy(x, y)));
        worst = std::max(worst, distance);
        EXPECT_LE(distance, tolerance) << "level " << line.level << ", chord from " << a.x << ", "
                                       << a.y << " to " << b.x << ", " << b.y << " at " << lines;
      }
    }
    EXPECT_GT(worst, 0);  // the midpoints were measured
  }
}

INSTANTIATE_TEST_SUITE_P(
    Functions, TracedLinesOf,
    ::testing::Values(
        TracedCase{"sin(2*x)*cos(3*y)",
                   [](double x, double y) { return 2 * std::cos(2 * x) * std::cos(3 * y); },
                   [](double x, double y) { return -3 * std::sin(2 * x) * std::sin(3 * y); }},
        TracedCase{"exp(-x^2-y^2)",
                   [](double x, double y) { return -2 * x * std::exp(-x * x - y * y); },
                   [](double x, double y) { return -2 * y * std::exp(-x * x - y * y); }},
        TracedCase{"x^3-3*x*y^2", [](double x, double y) { return 3 * x * x - 3 * y * y; },
                   [](double x, double y) { return -6 * x * y; }}));

// Where a level passes exactly through grid points (every crossing of
// abs(x)+abs(y), the axes of x*y) a crossing is reached from more than one
// edge: still no line repeats a vertex, and no two open lines of a level end
// at one point, which would be one line.
TEST(LevelLines, NoRepeatedVertexAndNoTwoLinesEndingAtOnePoint) {
  const SurfaceCase cases[] = {
      {"abs(x)+abs(y)", {-2, 2, -2, 2}, false},     {"x*y", {-2, 2, -2, 2}, false},
      {"x+2*y", {-2, 2, -2, 2}, false},             {"abs(x)-abs(y)", {-2, 2, -2, 2}, false},
      {"y+sqrt(x^2+y^2-1)", {-2, 2, -2, 2}, true},
  };
  for (const SurfaceCase& c : cases) {
    for (const int count : {10, 20}) {
      SCOPED_TRACE(std::string(c.formula) + " at " + std::to_string(count) + " levels");
      Surface s;
      MakeLevels(s, c.formula, c.limits, c.gaps, count);
      ASSERT_FALSE(s.set.lines.empty());
      std::vector<std::pair<double, std::pair<double, double>>> ends;
      for (const LevelLine& line : s.set.lines) {
        const std::vector<LevelVertex>& v = line.vertices;
        ASSERT_GE(v.size(), 2u);
        for (std::size_t j = 0; j + 1 < v.size(); ++j) {
          EXPECT_FALSE(v[j] == v[j + 1]) << line.level << " repeats " << v[j].x << ", " << v[j].y;
        }
        if (line.closed) {
          EXPECT_FALSE(v.front() == v.back()) << line.level << " repeats its first vertex";
        } else {
          for (const LevelVertex& end : {v.front(), v.back()}) {
            ends.push_back({line.level, {end.x, end.y}});
          }
        }
      }
      std::sort(ends.begin(), ends.end());
      EXPECT_EQ(std::adjacent_find(ends.begin(), ends.end()), ends.end())
          << "two ends of level lines meet";
    }
  }
}

// x*y is exactly 0 along both axes and at the saddle (0, 0): the level 0 goes
// through that point rather than cutting the corner of a cell beside it.
TEST(LevelLines, ALevelThroughASaddlePointPassesThroughIt) {
  Surface s;
  MakeLevels(s, "x*y", {-2, 2, -2, 2}, false, 10);
  int through = 0;
  for (const LevelLine& line : s.set.lines) {
    if (line.level != 0) continue;
    for (const LevelVertex& v : line.vertices) {
      EXPECT_TRUE(v.x == 0 || v.y == 0) << v.x << ", " << v.y;
      through += v.x == 0 && v.y == 0;
    }
  }
  EXPECT_GE(through, 1);
}

// A single level lies inside the range of a paraboloid's heights, as every
// count does.
TEST(LevelLines, OneLevelDrawsALine) {
  Surface s;
  MakeLevels(s, "x^2+y^2", {-2, 2, -2, 2}, false, 1);
  EXPECT_EQ(s.set.levels, std::vector<double>{5});
  EXPECT_FALSE(s.set.lines.empty());
}

// Circles inside the square close; those that reach its border end there.
TEST(LevelLines, CirclesCloseInsideTheSquare) {
  Surface s;
  MakeLevels(s, "x^2+y^2", {-1, 1, -1, 1}, false, 10);
  EXPECT_EQ(s.set.levels, (std::vector<double>{0.2, 0.4, 0.6, 0.8, 1, 1.2, 1.4, 1.6, 1.8}));
  for (const LevelLine& line : s.set.lines) {
    SCOPED_TRACE(line.level);
    if (line.level < 1) {
      EXPECT_TRUE(line.closed);
    } else if (line.level > 1) {
      EXPECT_FALSE(line.closed);  // four arcs, one at each corner
    }
  }
  EXPECT_EQ(std::count_if(s.set.lines.begin(), s.set.lines.end(),
                          [](const LevelLine& l) { return l.level == 1.4; }),
            4);
}

// One straight line a level, from border to border.
TEST(LevelLines, APlaneHasOneLineALevel) {
  Surface s;
  MakeLevels(s, "x+y", {-1, 1, -1, 1}, false, 10);
  ASSERT_EQ(s.set.lines.size(), s.set.levels.size());
  for (std::size_t n = 0; n < s.set.lines.size(); ++n) {
    EXPECT_EQ(s.set.lines[n].level, s.set.levels[n]);
    EXPECT_FALSE(s.set.lines[n].closed);
  }
}

// (x - 0.01)(y - 0.01) + 0.00005 = 0 is a hyperbola whose centre lies inside
// the cell [0, 0.05]^2, where the corners alternate about the level: the
// value at the cell's centre is above it, so the branches stay apart, one
// from the top border to the left, the other from the bottom to the right.
// Joined the other way they would cross the square.
TEST(LevelLines, ASaddleCellFollowsTheFunctionAtItsCentre) {
  Surface s;
  MakeLevels(s, "(x-0.01)*(y-0.01)+0.00005", {-1, 1, -1, 1}, false, 10);
  int branches = 0;
  for (const LevelLine& line : s.set.lines) {
    if (line.level != 0) continue;
    ++branches;
    ASSERT_FALSE(line.closed);
    LevelVertex a = line.vertices.front(), b = line.vertices.back();
    if (a.x > b.x) std::swap(a, b);
    if (a.x == -1) {
      EXPECT_EQ(b.y, 1);  // left to top
    } else {
      EXPECT_EQ(a.y, -1);  // bottom to right
      EXPECT_EQ(b.x, 1);
    }
  }
  EXPECT_EQ(branches, 2);
}

// A vertex where the level passes through a grid point is that point.
TEST(LevelLines, ALevelThroughAGridPointMeetsItExactly) {
  Surface s;
  MakeLevels(s, "x", {-1, 1, -1, 1}, false, 4);
  for (const LevelLine& line : s.set.lines) {
    for (const LevelVertex& v : line.vertices) EXPECT_EQ(v.x, line.level);
  }
}

TEST(LevelLines, CsvHoldsEveryVertexWithBlankLinesBetweenLines) {
  LevelSet set;
  set.lines = {{0.5, {{0.1, 0.25}, {1.0 / 3, -2}}, false}, {1, {{0, 0}, {1, 0}, {1, 1}}, true}};
  EXPECT_EQ(LevelsCsv(set),
            "0.5,0.1,0.25\n"
            "0.5,0.3333333333333333,-2\n"
            "\n"
            "1,0,0\n1,1,0\n1,1,1\n1,0,0\n");
  // Zero is written 0 whatever its sign.
  set.lines = {{-0.0, {{-0.0, 1}, {1, -0.0}}, false}};
  EXPECT_EQ(LevelsCsv(set), "0,0,1\n0,1,0\n");
}

// The level of x at one level is 0, and 0 is +0.
TEST(LevelLines, TheLevelZeroIsPositive) {
  Surface s;
  MakeLevels(s, "x", {-2, 2, -2, 2}, false, 1);
  ASSERT_EQ(s.set.levels, std::vector<double>{0});
  EXPECT_FALSE(std::signbit(s.set.levels[0]));
  const std::string csv = LevelsCsv(s.set);
  ASSERT_FALSE(csv.empty());
  for (std::size_t start = 0; start < csv.size();) {
    const std::size_t end = std::min(csv.find_first_of(",\n", start), csv.size());
    EXPECT_NE(csv.substr(start, end - start), "-0");
    start = end + 1;
  }
}

// The levels are kept with the heights: the same lines until the heights or
// the count change, and they are the lines computed afresh.
TEST(LevelLines, TheCacheFollowsTheHeightsAndTheCount) {
  Surface s;
  MakeLevels(s, "sin(x)*cos(y)", {-3, 3, -3, 3}, false, 10);
  LevelCache cache;
  const LevelSet& first = cache.For(s.heights, 10);
  EXPECT_EQ(LevelsCsv(first), LevelsCsv(s.set));
  const LevelSet* kept = &cache.For(s.heights, 10);
  EXPECT_EQ(LevelsCsv(*kept), LevelsCsv(s.set));
  EXPECT_NE(LevelsCsv(cache.For(s.heights, 20)), LevelsCsv(s.set));
  MakeLevels(s, "sin(x)*cos(y)+1", {-3, 3, -3, 3}, false, 10);
  EXPECT_EQ(LevelsCsv(cache.For(s.heights, 10)), LevelsCsv(s.set));
}

// A picture with level lines drawn on kept heights (a frame) is the one drawn
// afresh (a Start), with each option that changes how they are drawn.
TEST(LevelLines, AFrameOnKeptHeightsIsTheFreshPicture) {
  const PictureOptions cases[] = {
      {.Levels = true},
      {.HiddenLines = true, .Box = true, .Levels = true},
      {.HiddenLines = true, .Colour = true, .Box = true, .Levels = true, .LevelCount = 20},
      {.Colour = true, .Gaps = true, .Surface = true, .Levels = true},
  };
  for (const PictureOptions& options : cases) {
    PlotFields fields = DefaultFields();
    fields.Formula = "sin(x)*cos(y)";
    View3D fresh, frame;
    fresh.SetImageSize(400, 300);
    frame.SetImageSize(400, 300);
    SurfaceHeights freshHeights, keptHeights;
    PictureScratch freshScratch, keptScratch;
    DrawSurface(fresh, fields, options, freshHeights, nullptr, &freshScratch);
    PlotFields turned = fields;
    turned.Alfa += 40;
    DrawSurface(frame, turned, options, keptHeights, nullptr, &keptScratch);
    DrawSurface(frame, fields, options, keptHeights, nullptr, &keptScratch);
    EXPECT_EQ(Pixels(fresh.Image()), Pixels(frame.Image()));
    // And the lines are there: the picture differs from one without them.
    View3D plain;
    plain.SetImageSize(400, 300);
    PictureOptions without = options;
    without.Levels = false;
    SurfaceHeights plainHeights;
    DrawSurface(plain, fields, without, plainHeights, nullptr);
    EXPECT_NE(Pixels(plain.Image()), Pixels(fresh.Image()));
  }
}

}  // namespace
}  // namespace zsurf
