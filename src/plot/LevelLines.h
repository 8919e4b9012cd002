#pragma once
// Lines of constant height over the sampled grid, at round levels. Where a
// level crosses an edge of the grid between two defined points the crossing
// is found on the function itself, between the edge's two points, so that
// each vertex lies on its level as closely as the formula can tell; a cell
// whose corners leave the level's course open (a saddle) is settled by the
// function's value at the cell's centre. A line ends where the grid ends or
// where a point is left out; every other line closes on itself. Between its
// vertices each line is then traced on the function (CurveTracer), so that
// every chord's midpoint too lies within the curves' tolerance of the level.

#include <optional>
#include <string>
#include <vector>

#include "plot/CurveTracer.h"
#include "plot/SurfaceHeights.h"

namespace zsurf {

// About count round levels (steps of 1, 2 or 5 x 10^k) strictly between low
// and high, ascending; at least one, by a finer step where the one nearest
// count leaves none, unless the range is empty or not finite, or count < 1,
// where there are none. Zero is +0.
std::vector<double> RoundLevels(double low, double high, int count);

// A point of a level line in the function's coordinates: z is the level.
using LevelVertex = CurvePoint;

struct LevelLine {
  double level = 0;
  std::vector<LevelVertex> vertices;
  bool closed = false;  // the last vertex joins the first
};

struct LevelSet {
  std::vector<double> levels;
  std::vector<LevelLine> lines;  // by level, ascending
  double low = 0, high = 0;      // the lowest and highest sampled heights
};

// The level lines of the heights, which must be evaluated to their end (or to
// their failure, where the lines stop). Evaluates the heights' own formula
// with their own parameters, and traces each line on it between its
// vertices (see CurveTracer.h). No two
// consecutive vertices of a line are one point, and no two open lines of a
// level end at one point (they are one line).
LevelSet ComputeLevelLines(const SurfaceHeights& heights, int count);

// Every vertex of every line, "level,x,y" a line, a blank line between lines;
// a closed line repeats its first vertex at its end. Shortest round-trip
// numbers; zero is written 0, never -0.
std::string LevelsCsv(const LevelSet& set);

// The level lines of the last heights they were computed for, kept until
// the heights' formula, limits, parameters, grid or the count change.
class LevelCache {
 public:
  const LevelSet& For(const SurfaceHeights& heights, int count);

 private:
  struct Key {
    SurfaceHeights::Source source;
    int evaluated = 0;
    int count = 0;
    bool operator==(const Key&) const = default;
  };
  std::optional<Key> key_;
  LevelSet set_;
};

}  // namespace zsurf
