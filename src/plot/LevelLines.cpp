#include "plot/LevelLines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "numeric/Numeric.h"

namespace zsurf {

namespace {

// m x 10^k, rounded once: the product of two exact integers, or their
// quotient where k < 0, so that a decimal level comes out as the double
// nearest it.
double DecimalValue(Extended m, int k) {
  if (k >= 0) return StoreDouble(m * std::pow(Extended{10}, Extended(k)));
  return StoreDouble(m / std::pow(Extended{10}, Extended(-k)));
}

// The level's crossings of one level, the cells' segments between them and
// the lines the segments join into.
class LevelTracer {
 public:
  explicit LevelTracer(const SurfaceHeights& heights)
      : heights_(heights),
        lines_(heights.Lines()),
        columns_(std::min(heights.EvaluatedLines(), heights.Lines())),
        crossing_(2 * std::size_t(lines_) * lines_),
        known_(crossing_.size(), 0),
        first_(crossing_.size(), -1),
        second_(crossing_.size(), -1),
        tolerance_(CurveTolerance(heights.X(0), heights.X(lines_ - 1), heights.Y(0),
                                  heights.Y(lines_ - 1))) {}

  void Trace(double level, std::vector<LevelLine>& out) {
    level_ = level;
    for (const int edge : touched_) {
      known_[edge] = 0;
      first_[edge] = second_[edge] = -1;
    }
    touched_.clear();
    segments_.clear();
    for (int i = 0; i + 1 < columns_; ++i) {
      for (int k = 0; k + 1 < lines_; ++k) Cell(i, k);
    }
    const std::size_t first = out.size();
    Join(out);
    Mend(out, first);
    // f - level in extended precision: its sign is f's side of the level.
    CurveTracer curve(
        [this](double x, double y) -> std::optional<Extended> {
          const std::optional<double> value = heights_.ValueAt(x, y);
          if (!value) return std::nullopt;
          return Extended(*value) - level_;
        },
        tolerance_);
    for (std::size_t n = first; n < out.size(); ++n) curve.Refine(out[n].vertices, out[n].closed);
  }

 private:
  // Edges along x, from (i, k) to (i + 1, k), then edges along y, from
  // (i, k) to (i, k + 1).
  int AlongX(int i, int k) const { return i * lines_ + k; }
  int AlongY(int i, int k) const { return lines_ * lines_ + i * lines_ + k; }
  bool Above(int i, int k) const { return heights_.Z(i, k) >= level_; }

  void Cell(int i, int k) {
    const int ci[4] = {i, i + 1, i + 1, i}, ck[4] = {k, k, k + 1, k + 1};
    bool above[4];
    for (int c = 0; c < 4; ++c) {
      if (!heights_.Defined(ci[c], ck[c])) return;
      above[c] = Above(ci[c], ck[c]);
    }
    // Edge e runs from corner e to corner e + 1 (mod 4).
    const int edges[4] = {AlongX(i, k), AlongY(i + 1, k), AlongX(i, k + 1), AlongY(i, k)};
    int crossed[4], count = 0;
    for (int e = 0; e < 4; ++e) {
      if (above[e] != above[(e + 1) % 4]) crossed[count++] = e;
    }
    if (count == 2) {
      Segment(edges[crossed[0]], edges[crossed[1]]);
      return;
    }
    if (count != 4) return;
    // A saddle: the corners on the other side from the centre are cut off,
    // each by the two edges that meet there.
    const std::optional<double> centre =
        heights_.ValueAt(StoreDouble((Extended(heights_.X(i)) + heights_.X(i + 1)) / 2),
                         StoreDouble((Extended(heights_.Y(k)) + heights_.Y(k + 1)) / 2));
    bool centreAbove;
    if (centre) {
      centreAbove = *centre >= level_;
    } else {
      Extended sum = 0;
      for (int c = 0; c < 4; ++c) sum += heights_.Z(ci[c], ck[c]);
      centreAbove = sum / 4 >= level_;
    }
    for (int c = 0; c < 4; ++c) {
      if (above[c] != centreAbove) Segment(edges[(c + 3) % 4], edges[c]);
    }
  }

  void Segment(int a, int b) {
    const int index = int(segments_.size());
    segments_.push_back({a, b});
    for (const int edge : {a, b}) {
      if (first_[edge] < 0) touched_.push_back(edge);
      (first_[edge] < 0 ? first_[edge] : second_[edge]) = index;
    }
  }

  const LevelVertex& Crossing(int edge) {
    if (!known_[edge]) {
      crossing_[edge] = FindCrossing(edge);
      known_[edge] = 1;
    }
    return crossing_[edge];
  }

  // Bisection between the edge's end below the level and its end on or above
  // it, down to neighbouring doubles or a point where the formula fails;
  // then the end whose value is nearer the level.
  LevelVertex FindCrossing(int edge) {
    const bool alongX = edge < lines_ * lines_;
    const int base = alongX ? edge : edge - lines_ * lines_;
    const int i = base / lines_, k = base % lines_;
    const int i2 = alongX ? i + 1 : i, k2 = alongX ? k : k + 1;
    double low = alongX ? heights_.X(i) : heights_.Y(k);
    double high = alongX ? heights_.X(i2) : heights_.Y(k2);
    double lowValue = heights_.Z(i, k), highValue = heights_.Z(i2, k2);
    if (lowValue >= level_) {
      std::swap(low, high);
      std::swap(lowValue, highValue);
    }
    const auto at = [&](double t) {
      return alongX ? LevelVertex{t, heights_.Y(k)} : LevelVertex{heights_.X(i), t};
    };
    if (highValue == level_) return at(high);
    for (int step = 0; step < 200; ++step) {
      const double middle = StoreDouble((Extended(low) + high) / 2);
      if (middle == low || middle == high) break;
      const LevelVertex point = at(middle);
      const std::optional<double> value = heights_.ValueAt(point.x, point.y);
      if (!value) break;
      if (*value == level_) return point;
      if (*value > level_) {
        high = middle;
        highValue = *value;
      } else {
        low = middle;
        lowValue = *value;
      }
    }
    const Extended belowBy = Extended(level_) - lowValue, aboveBy = highValue - Extended(level_);
    return at(belowBy < aboveBy ? low : high);
  }

  int Other(int segment, int edge) const {
    return segments_[segment][0] == edge ? segments_[segment][1] : segments_[segment][0];
  }
  int Degree(int edge) const { return (first_[edge] >= 0) + (second_[edge] >= 0); }

  // Open lines first, each from an end (at the border or a gap), then the
  // closed ones.
  void Join(std::vector<LevelLine>& out) {
    std::vector<std::uint8_t> used(segments_.size(), 0);
    for (int pass = 0; pass < 2; ++pass) {
      for (int s = 0; s < int(segments_.size()); ++s) {
        if (used[s]) continue;
        int start = segments_[s][0];
        if (pass == 0) {
          if (Degree(start) != 1) start = segments_[s][1];
          if (Degree(start) != 1) continue;
        }
        LevelLine line{level_, {Crossing(start)}, pass == 1};
        int segment = s, edge = start;
        while (true) {
          used[segment] = 1;
          edge = Other(segment, edge);
          if (pass == 1 && edge == start) break;
          line.vertices.push_back(Crossing(edge));
          const int next = first_[edge] == segment ? second_[edge] : first_[edge];
          if (next < 0 || used[next]) break;
          segment = next;
        }
        out.push_back(std::move(line));
      }
    }
  }

  // A crossing on a grid point exactly at the level is reached from each
  // edge through that point: consecutive vertices that are one point are
  // kept once, and open lines that end at one point are joined there (the
  // joined line closed where its two ends meet). Lines of less than two
  // points are dropped.
  static void Mend(std::vector<LevelLine>& lines, std::size_t first) {
    for (std::size_t n = first; n < lines.size(); ++n) {
      std::vector<LevelVertex>& v = lines[n].vertices;
      v.erase(std::unique(v.begin(), v.end()), v.end());
      if (lines[n].closed && v.size() > 1 && v.back() == v.front()) v.pop_back();
    }
    lines.erase(std::remove_if(lines.begin() + std::ptrdiff_t(first), lines.end(),
                               [](const LevelLine& l) { return l.vertices.size() < 2; }),
                lines.end());

    // Each open line's two ends, 2 * (line - first) + (0 front, 1 back),
    // sorted by point; equal points pair off in that order.
    const std::size_t count = lines.size() - first;
    const auto endPoint = [&](std::size_t end) {
      const LevelLine& l = lines[first + end / 2];
      return end % 2 == 0 ? l.vertices.front() : l.vertices.back();
    };
    std::vector<std::size_t> ends;
    for (std::size_t n = 0; n < count; ++n) {
      if (!lines[first + n].closed) ends.insert(ends.end(), {2 * n, 2 * n + 1});
    }
    std::sort(ends.begin(), ends.end(), [&](std::size_t a, std::size_t b) {
      const LevelVertex p = endPoint(a), q = endPoint(b);
      if (p.x != q.x) return p.x < q.x;
      if (p.y != q.y) return p.y < q.y;
      return a < b;
    });
    std::vector<std::ptrdiff_t> partner(2 * count, -1);
    bool joined = false;
    for (std::size_t e = 0; e + 1 < ends.size(); ++e) {
      if (endPoint(ends[e]) == endPoint(ends[e + 1])) {
        partner[ends[e]] = std::ptrdiff_t(ends[e + 1]);
        partner[ends[e + 1]] = std::ptrdiff_t(ends[e]);
        joined = true;
        ++e;
      }
    }
    if (!joined) return;

    // Chains of lines from an end without a partner, then the rings.
    std::vector<LevelLine> mended;
    std::vector<std::uint8_t> used(count, 0);
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t n = 0; n < count; ++n) {
        if (used[n] || lines[first + n].closed) continue;
        std::size_t end = 2 * n;
        if (pass == 0 && partner[end] >= 0) end = 2 * n + 1;
        if (pass == 0 && partner[end] >= 0) continue;
        LevelLine line{lines[first + n].level, {}, false};
        while (true) {
          const std::size_t m = end / 2;
          used[m] = 1;
          std::vector<LevelVertex>& v = lines[first + m].vertices;
          if (end % 2 == 1) std::reverse(v.begin(), v.end());
          line.vertices.insert(line.vertices.end(), v.begin() + (line.vertices.empty() ? 0 : 1),
                               v.end());
          const std::ptrdiff_t next = partner[end ^ 1];
          if (next < 0 || used[std::size_t(next) / 2]) break;
          end = std::size_t(next);
        }
        if (pass == 1 || line.vertices.front() == line.vertices.back()) {
          if (line.vertices.size() > 1 && line.vertices.front() == line.vertices.back()) {
            line.vertices.pop_back();
          }
          line.closed = line.vertices.size() > 2;
        }
        mended.push_back(std::move(line));
      }
    }
    for (std::size_t n = 0; n < count; ++n) {
      if (lines[first + n].closed) mended.push_back(std::move(lines[first + n]));
    }
    lines.resize(first);
    for (LevelLine& line : mended) lines.push_back(std::move(line));
  }

  const SurfaceHeights& heights_;
  const int lines_, columns_;
  double level_ = 0;
  std::vector<LevelVertex> crossing_;
  std::vector<std::uint8_t> known_;
  std::vector<int> first_, second_;  // the segments at each edge
  std::vector<int> touched_;
  std::vector<std::array<int, 2>> segments_;
  const double tolerance_;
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
  LevelTracer tracer(heights);
  for (const double level : set.levels) tracer.Trace(level, set.lines);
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
