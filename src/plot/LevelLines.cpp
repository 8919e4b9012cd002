#include "plot/LevelLines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "numeric/Numeric.h"
#include "plot/ZeroSet.h"

namespace zsurf {

namespace {

// m x 10^k, rounded once: the product of two exact integers, or their
// quotient where k < 0, so that a decimal level comes out as the double
// nearest it.
double DecimalValue(Extended m, int k) {
  if (k >= 0) return StoreDouble(m * std::pow(Extended{10}, Extended(k)));
  return StoreDouble(m / std::pow(Extended{10}, Extended(-k)));
}

// The heights less a level, as the grid of a zero set.
class LevelGrid {
 public:
  explicit LevelGrid(const SurfaceHeights& heights) : heights_(heights) {}
  void SetLevel(double level) { level_ = level; }

  int Lines() const { return heights_.Lines(); }
  int Columns() const { return heights_.EvaluatedLines(); }
  double X(int i) const { return heights_.X(i); }
  double Y(int k) const { return heights_.Y(k); }
  bool Defined(int i, int k) const { return heights_.Defined(i, k); }
  // f - level in extended precision: its sign is f's side of the level.
  Extended Value(int i, int k) const { return Extended(heights_.Z(i, k)) - level_; }
  std::optional<Extended> At(double x, double y) const {
    const std::optional<double> value = heights_.ValueAt(x, y);
    if (!value) return std::nullopt;
    return Extended(*value) - level_;
  }
  // The mean of the cell's corners.
  Extended CentreWithout(int i, int k) const {
    const Extended sum = Extended(heights_.Z(i, k)) + heights_.Z(i + 1, k) +
                         heights_.Z(i + 1, k + 1) + heights_.Z(i, k + 1);
    return sum / 4 - level_;
  }

 private:
  const SurfaceHeights& heights_;
  double level_ = 0;
};

// Zero as 0, never -0.
void AppendNumber(std::string& text, double value) {
  if (value == 0) value = 0;
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, result.ptr);
}

}  // namespace

std::vector<double> RoundLevels(double low, double high, int count) {
  if (count < 1 || !std::isfinite(low) || !std::isfinite(high) || !(low < high)) return {};
  const Extended range = Extended(high) - low, raw = range / count;
  int k = int(std::floor(std::log10(raw)));
  const Extended power = std::pow(Extended{10}, Extended(k));
  int m = 10;
  for (const int factor : {1, 2, 5}) {
    // A step within rounding of the raw one is taken: 0.1 / 5 is 0.02.
    if (factor * power >= raw * (1 - 1e-12L)) {
      m = factor;
      break;
    }
  }
  if (m == 10) {
    m = 1;
    ++k;
  }
  std::vector<double> levels;
  while (true) {
    const Extended step = m * std::pow(Extended{10}, Extended(k));
    const Extended first = std::ceil(low / step), last = std::floor(high / step);
    for (Extended n = first; n <= last && levels.size() < std::size_t(4 * count + 4); ++n) {
      // + 0.0 turns a level of -0 (the first multiple of a range from below
      // zero) into +0.
      const double level = DecimalValue(n * m, k) + 0.0;
      if (level > low && level < high) levels.push_back(level);
    }
    // None strictly inside: the next finer step, until the step is so much
    // smaller than the range that only rounding can leave none.
    if (!levels.empty() || step < range / 4) return levels;
    if (m == 1) {
      m = 5;
      --k;
    } else {
      m = m == 5 ? 2 : 1;
    }
  }
}

LevelSet ComputeLevelLines(const SurfaceHeights& heights, int count) {
  LevelSet set;
  const int columns = std::min(heights.EvaluatedLines(), heights.Lines());
  bool any = false;
  for (int i = 0; i < columns; ++i) {
    for (int k = 0; k < heights.Lines(); ++k) {
      if (!heights.Defined(i, k)) continue;
      const double z = heights.Z(i, k);
      set.low = any ? std::min(set.low, z) : z;
      set.high = any ? std::max(set.high, z) : z;
      any = true;
    }
  }
  if (!any) return set;
  set.levels = RoundLevels(set.low, set.high, count);
  if (set.levels.empty()) return set;
  LevelGrid grid(heights);
  const int last = heights.Lines() - 1;
  ZeroSetTracer<LevelGrid> tracer(
      grid, CurveTolerance(heights.X(0), heights.X(last), heights.Y(0), heights.Y(last)));
  std::vector<TracedCurve> curves;
  for (const double level : set.levels) {
    grid.SetLevel(level);
    curves.clear();
    tracer.Trace(curves);
    for (TracedCurve& curve : curves) {
      set.lines.push_back({level, std::move(curve.vertices), curve.closed});
    }
  }
  return set;
}

std::string LevelsCsv(const LevelSet& set) {
  std::string text;
  for (std::size_t n = 0; n < set.lines.size(); ++n) {
    const LevelLine& line = set.lines[n];
    if (n > 0) text += '\n';
    const auto write = [&](const LevelVertex& vertex) {
      AppendNumber(text, line.level);
      text += ',';
      AppendNumber(text, vertex.x);
      text += ',';
      AppendNumber(text, vertex.y);
      text += '\n';
    };
    for (const LevelVertex& vertex : line.vertices) write(vertex);
    if (line.closed && !line.vertices.empty()) write(line.vertices.front());
  }
  return text;
}

const LevelSet& LevelCache::For(const SurfaceHeights& heights, int count) {
  const std::optional<SurfaceHeights::Source>& source = heights.CurrentSource();
  if (!source) {
    key_.reset();
    set_ = {};
    return set_;
  }
  Key key{*source, heights.EvaluatedLines(), count};
  if (key_ != key) {
    set_ = ComputeLevelLines(heights, count);
    key_ = std::move(key);
  }
  return set_;
}

}  // namespace zsurf
