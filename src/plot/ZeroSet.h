#pragma once
// The zero set of a function g over a grid of its samples, as polylines:
// where g changes sign along an edge of the grid between two defined points
// the crossing is found on g itself, between the edge's two points, down to
// neighbouring doubles; a cell whose corners leave the curve's course open
// (a saddle) is settled by g at the cell's centre. A curve ends where the
// grid ends or where a point is left out; every other curve closes on
// itself. Between its vertices each curve is then traced on g (CurveTracer),
// so that every chord's midpoint too lies within the curves' tolerance.
//
// Level lines (g = f - level) and the curves where two surfaces meet
// (g = f1 - f2) are both such zero sets. The grid is a template parameter,
// read at every point of every cell:
//   int Lines() const;        points a line, and lines of constant x
//   int Columns() const;      lines of constant x that may be read
//   double X(int i) const, Y(int k) const;
//   bool Defined(int i, int k) const;
//   Extended Value(int i, int k) const;   g at a defined grid point
//   std::optional<Extended> At(double x, double y) const;   g anywhere
//   Extended CentreWithout(int i, int k) const;  the saddle's centre where
//                                                At fails there
// A point belongs to the side g >= 0.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "numeric/Numeric.h"
#include "plot/CurveTracer.h"

namespace zsurf {

struct TracedCurve {
  std::vector<CurvePoint> vertices;
  bool closed = false;  // the last vertex joins the first
};

template <typename Grid>
class ZeroSetTracer {
 public:
  ZeroSetTracer(const Grid& grid, double tolerance)
      : grid_(grid),
        lines_(grid.Lines()),
        columns_(std::min(grid.Columns(), grid.Lines())),
        crossing_(2 * std::size_t(lines_) * lines_),
        known_(crossing_.size(), 0),
        first_(crossing_.size(), -1),
        second_(crossing_.size(), -1),
        tolerance_(tolerance) {}

  // The zero set's curves, added to out. No two consecutive vertices of a
  // curve are one point, and no two open curves end at one point (they are
  // one curve).
  void Trace(std::vector<TracedCurve>& out) {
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
    CurveTracer curve([this](double x, double y) { return grid_.At(x, y); }, tolerance_);
    for (std::size_t n = first; n < out.size(); ++n) curve.Refine(out[n].vertices, out[n].closed);
  }

 private:
  // Edges along x, from (i, k) to (i + 1, k), then edges along y, from
  // (i, k) to (i, k + 1).
  int AlongX(int i, int k) const { return i * lines_ + k; }
  int AlongY(int i, int k) const { return lines_ * lines_ + i * lines_ + k; }

  void Cell(int i, int k) {
    const int ci[4] = {i, i + 1, i + 1, i}, ck[4] = {k, k, k + 1, k + 1};
    bool above[4];
    for (int c = 0; c < 4; ++c) {
      if (!grid_.Defined(ci[c], ck[c])) return;
      above[c] = grid_.Value(ci[c], ck[c]) >= 0;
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
    const std::optional<Extended> centre =
        grid_.At(StoreDouble((Extended(grid_.X(i)) + grid_.X(i + 1)) / 2),
                 StoreDouble((Extended(grid_.Y(k)) + grid_.Y(k + 1)) / 2));
    const bool centreAbove = (centre ? *centre : grid_.CentreWithout(i, k)) >= 0;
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

  const CurvePoint& Crossing(int edge) {
    if (!known_[edge]) {
      crossing_[edge] = FindCrossing(edge);
      known_[edge] = 1;
    }
    return crossing_[edge];
  }

  // Bisection between the edge's end below zero and its end on or above it,
  // down to neighbouring doubles or a point where g fails; then the end
  // whose value is nearer zero.
  CurvePoint FindCrossing(int edge) {
    const bool alongX = edge < lines_ * lines_;
    const int base = alongX ? edge : edge - lines_ * lines_;
    const int i = base / lines_, k = base % lines_;
    const int i2 = alongX ? i + 1 : i, k2 = alongX ? k : k + 1;
    double low = alongX ? grid_.X(i) : grid_.Y(k);
    double high = alongX ? grid_.X(i2) : grid_.Y(k2);
    Extended lowValue = grid_.Value(i, k), highValue = grid_.Value(i2, k2);
    if (lowValue >= 0) {
      std::swap(low, high);
      std::swap(lowValue, highValue);
    }
    const auto at = [&](double t) {
      return alongX ? CurvePoint{t, grid_.Y(k)} : CurvePoint{grid_.X(i), t};
    };
    if (highValue == 0) return at(high);
    for (int step = 0; step < 200; ++step) {
      const double middle = StoreDouble((Extended(low) + high) / 2);
      if (middle == low || middle == high) break;
      const CurvePoint point = at(middle);
      const std::optional<Extended> value = grid_.At(point.x, point.y);
      if (!value) break;
      if (*value == 0) return point;
      if (*value > 0) {
        high = middle;
        highValue = *value;
      } else {
        low = middle;
        lowValue = *value;
      }
    }
    return at(-lowValue < highValue ? low : high);
  }

  int Other(int segment, int edge) const {
    return segments_[segment][0] == edge ? segments_[segment][1] : segments_[segment][0];
  }
  int Degree(int edge) const { return (first_[edge] >= 0) + (second_[edge] >= 0); }

  // Open curves first, each from an end (at the border or a gap), then the
  // closed ones.
  void Join(std::vector<TracedCurve>& out) {
    std::vector<std::uint8_t> used(segments_.size(), 0);
    for (int pass = 0; pass < 2; ++pass) {
      for (int s = 0; s < int(segments_.size()); ++s) {
        if (used[s]) continue;
        int start = segments_[s][0];
        if (pass == 0) {
          if (Degree(start) != 1) start = segments_[s][1];
          if (Degree(start) != 1) continue;
        }
        TracedCurve curve{{Crossing(start)}, pass == 1};
        int segment = s, edge = start;
        while (true) {
          used[segment] = 1;
          edge = Other(segment, edge);
          if (pass == 1 && edge == start) break;
          curve.vertices.push_back(Crossing(edge));
          const int next = first_[edge] == segment ? second_[edge] : first_[edge];
          if (next < 0 || used[next]) break;
          segment = next;
        }
        out.push_back(std::move(curve));
      }
    }
  }

  // A crossing on a grid point exactly at zero is reached from each edge
  // through that point: consecutive vertices that are one point are kept
  // once, and open curves that end at one point are joined there (the
  // joined curve closed where its two ends meet). Curves of less than two
  // points are dropped.
  static void Mend(std::vector<TracedCurve>& curves, std::size_t first) {
    for (std::size_t n = first; n < curves.size(); ++n) {
      std::vector<CurvePoint>& v = curves[n].vertices;
      v.erase(std::unique(v.begin(), v.end()), v.end());
      if (curves[n].closed && v.size() > 1 && v.back() == v.front()) v.pop_back();
    }
    curves.erase(std::remove_if(curves.begin() + std::ptrdiff_t(first), curves.end(),
                                [](const TracedCurve& c) { return c.vertices.size() < 2; }),
                 curves.end());

    // Each open curve's two ends, 2 * (curve - first) + (0 front, 1 back),
    // sorted by point; equal points pair off in that order.
    const std::size_t count = curves.size() - first;
    const auto endPoint = [&](std::size_t end) {
      const TracedCurve& c = curves[first + end / 2];
      return end % 2 == 0 ? c.vertices.front() : c.vertices.back();
    };
    std::vector<std::size_t> ends;
    for (std::size_t n = 0; n < count; ++n) {
      if (!curves[first + n].closed) ends.insert(ends.end(), {2 * n, 2 * n + 1});
    }
    std::sort(ends.begin(), ends.end(), [&](std::size_t a, std::size_t b) {
      const CurvePoint p = endPoint(a), q = endPoint(b);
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

    // Chains of curves from an end without a partner, then the rings.
    std::vector<TracedCurve> mended;
    std::vector<std::uint8_t> used(count, 0);
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t n = 0; n < count; ++n) {
        if (used[n] || curves[first + n].closed) continue;
        std::size_t end = 2 * n;
        if (pass == 0 && partner[end] >= 0) end = 2 * n + 1;
        if (pass == 0 && partner[end] >= 0) continue;
        TracedCurve curve;
        while (true) {
          const std::size_t m = end / 2;
          used[m] = 1;
          std::vector<CurvePoint>& v = curves[first + m].vertices;
          if (end % 2 == 1) std::reverse(v.begin(), v.end());
          curve.vertices.insert(curve.vertices.end(), v.begin() + (curve.vertices.empty() ? 0 : 1),
                                v.end());
          const std::ptrdiff_t next = partner[end ^ 1];
          if (next < 0 || used[std::size_t(next) / 2]) break;
          end = std::size_t(next);
        }
        if (pass == 1 || curve.vertices.front() == curve.vertices.back()) {
          if (curve.vertices.size() > 1 && curve.vertices.front() == curve.vertices.back()) {
            curve.vertices.pop_back();
          }
          curve.closed = curve.vertices.size() > 2;
        }
        mended.push_back(std::move(curve));
      }
    }
    for (std::size_t n = 0; n < count; ++n) {
      if (curves[first + n].closed) mended.push_back(std::move(curves[first + n]));
    }
    curves.resize(first);
    for (TracedCurve& curve : mended) curves.push_back(std::move(curve));
  }

  const Grid& grid_;
  const int lines_, columns_;
  std::vector<CurvePoint> crossing_;
  std::vector<std::uint8_t> known_;
  std::vector<int> first_, second_;  // the segments at each edge
  std::vector<int> touched_;
  std::vector<std::array<int, 2>> segments_;
  const double tolerance_;
};

}  // namespace zsurf
