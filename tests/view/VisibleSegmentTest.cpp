// The depth buffer and the segments drawn where it does not hide them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "view/DepthBuffer.h"
#include "view/View3D.h"

namespace zsurf {
namespace {

constexpr double Nothing = -std::numeric_limits<double>::infinity();

TEST(DepthBuffer, KeepsTheNearestTriangleAtThePixelCentresItCovers) {
  DepthBuffer depth;
  depth.Reset(20, 10, {0, 0, 1});
  // Covers the centres with column + row <= 10 (its edges included).
  depth.AddTriangle({0, 0, 1}, {10, 0, 1}, {0, 10, 1});
  depth.AddTriangle({0, 0, 5}, {4, 0, 5}, {0, 4, 5});      // nearer, smaller
  depth.AddTriangle({0, 0, -5}, {19, 0, -5}, {0, 9, -5});  // farther, larger
  EXPECT_EQ(depth.Nearest(0, 0), 5);
  EXPECT_EQ(depth.Nearest(2, 2), 5);
  EXPECT_EQ(depth.Nearest(3, 2), 1);
  EXPECT_EQ(depth.Nearest(10, 0), 1);
  EXPECT_EQ(depth.Nearest(11, 0), -5);
  EXPECT_EQ(depth.Nearest(19, 9), Nothing);
  depth.Reset(20, 10, {0, 0, 1});
  EXPECT_EQ(depth.Nearest(0, 0), Nothing);
}

TEST(DepthBuffer, FollowsTheTrianglesPlaneAndIgnoresWhatItCannotPlace) {
  DepthBuffer depth;
  depth.Reset(10, 10, {0, 0, 1});
  depth.AddTriangle({-0.5, -0.5, 0}, {20, -0.5, 20.5}, {-0.5, 20, 0});  // depth = x + 0.5
  for (int column = 0; column < 9; ++column)
    EXPECT_DOUBLE_EQ(depth.Nearest(column, 1), column + 0.5);
  const double inf = std::numeric_limits<double>::infinity();
  DepthBuffer other;
  other.Reset(10, 10, {0, 0, 1});
  other.AddTriangle({0, 0, 1}, {inf, 0, 1}, {0, 9, 1});
  other.AddTriangle({0, 0, 1}, {9, 9, 1}, {4.5, 4.5, 1});  // no area
  other.AddTriangle({0, 0, std::nan("")}, {9, 0, 1}, {0, 9, 1});
  for (int row = 0; row < 10; ++row)
    for (int column = 0; column < 10; ++column) EXPECT_EQ(other.Nearest(column, row), Nothing);
}

// Owned triangles split into an earlier and a later part, each in its own
// buffer, then put together: every pixel's depth and owner, and the pixels
// reached, are those of one buffer given all of them in order, whatever the
// split. Many overlap with equal depths, where the first added keeps the
// pixel, so that a part taken in the wrong order would show.
TEST(DepthBuffer, TwoPartsPutTogetherAreOneBufferGivenEveryTriangleInOrder) {
  struct Owned {
    DepthCorner a, b, c;
  };
  std::vector<Owned> triangles;
  unsigned seed = 12345;
  const auto next = [&seed](int below) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % unsigned(below));
  };
  for (int n = 0; n < 60; ++n) {
    const double depth = next(3);  // few depths: many ties
    const double slope = next(2) == 0 ? 0 : 0.125;
    const double x = next(24) - 2, y = next(14) - 2;
    triangles.push_back({{x, y, depth},
                         {x + next(12) + 1, y + next(3), depth + slope},
                         {x + next(4), y + next(9) + 1, depth}});
  }
  const auto fill = [&](DepthBuffer& depth, std::size_t first, std::size_t end) {
    depth.Reset(20, 10, {0, 0, 1});
    for (std::size_t n = first; n < end; ++n)
      depth.AddOwnedTriangle(triangles[n].a, triangles[n].b, triangles[n].c, std::int32_t(n));
  };
  DepthBuffer whole;
  fill(whole, 0, triangles.size());
  for (const std::size_t split : {std::size_t(0), std::size_t(1), std::size_t(17), std::size_t(30),
                                  std::size_t(59), triangles.size()}) {
    SCOPED_TRACE(split);
    DepthBuffer earlier, later;
    fill(earlier, 0, split);
    fill(later, split, triangles.size());
    earlier.TakeNearer(later);
    EXPECT_EQ(earlier.Reached(), whole.Reached());
    for (int row = 0; row < 10; ++row) {
      for (int column = 0; column < 20; ++column) {
        EXPECT_EQ(earlier.Nearest(column, row), whole.Nearest(column, row));
        EXPECT_EQ(earlier.Owner(column, row), whole.Owner(column, row)) << column << ", " << row;
      }
    }
  }
}

// Cells added whole are their triangles added one by one, at every pixel
// centre that lies clear of the triangles' edges (on an edge either answer
// is right): cells of every size, from well under a pixel to several, some
// left out, some off the raster, some folded over others.
TEST(DepthBuffer, CellsAreTheirTrianglesClearOfTheirEdges) {
  struct Grid {
    double size;    // pixels between neighbouring corners
    double jitter;  // how far a corner strays from its place, in pixels
  };
  unsigned seed = 99;
  const auto random = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) % 65536) / 65536;
  };
  // The jitter of the second grid often folds a cell over its diagonal.
  for (const Grid grid : {Grid{0.37, 0.15}, Grid{0.6, 0.9}, Grid{0.8, 0.3}, Grid{1.7, 0.6},
                          Grid{3.1, 2.5}}) {
    SCOPED_TRACE(grid.size);
    const int lines = int(40 / grid.size) + 2, width = 32, height = 24;
    std::vector<std::vector<DepthCorner>> corners(lines);
    for (int i = 0; i < lines; ++i) {
      for (int k = 0; k < lines; ++k) {
        corners[i].push_back({-4 + k * grid.size + grid.jitter * (random() - 0.5),
                              -4 + i * grid.size + grid.jitter * (random() - 0.5), random() * 3});
      }
    }
    DepthBuffer cells, triangles, plainCells, plainTriangles;
    for (DepthBuffer* buffer : {&cells, &triangles, &plainCells, &plainTriangles})
      buffer->Reset(width, height, {0, 0, 1});
    std::vector<std::array<DepthCorner, 3>> all;
    for (int i = 0; i + 1 < lines; ++i) {
      for (int k = 0; k + 1 < lines; ++k) {
        if (random() < 0.05) continue;  // left out
        const DepthCorner a = corners[i][k], b = corners[i + 1][k], c = corners[i + 1][k + 1],
                          d = corners[i][k + 1];
        const auto owner = std::int32_t(i * (lines - 1) + k);
        cells.AddOwnedCell(a, b, c, d, owner);
        plainCells.AddCell(a, b, c, d);
        triangles.AddOwnedTriangle(a, b, c, owner);
        triangles.AddOwnedTriangle(a, c, d, owner);
        plainTriangles.AddTriangle(a, b, c);
        plainTriangles.AddTriangle(a, c, d);
        all.push_back({a, b, c});
        all.push_back({a, c, d});
      }
    }
    // Within a millionth of a pixel of an edge, either answer is right.
    const auto onAnEdge = [&](double px, double py) {
      for (const auto& t : all) {
        for (int e = 0; e < 3; ++e) {
          const DepthCorner &p = t[e], &q = t[(e + 1) % 3];
          const double length = std::hypot(q.x - p.x, q.y - p.y);
          const double along = ((px - p.x) * (q.x - p.x) + (py - p.y) * (q.y - p.y)) / length;
          const double across = ((q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x)) / length;
          if (std::abs(across) < 1e-6 && along > -1e-6 && along < length + 1e-6) return true;
        }
      }
      return false;
    };
    int compared = 0, drawn = 0;
    const PixelRect reached = cells.Reached();
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        if (cells.Owner(column, row) != DepthBuffer::NoOwner) {
          ++drawn;
          EXPECT_TRUE(column >= reached.left && column < reached.right && row >= reached.top &&
                      row < reached.bottom);
        }
        if (onAnEdge(column, row)) continue;
        ++compared;
        EXPECT_EQ(cells.Owner(column, row), triangles.Owner(column, row)) << column << ", " << row;
        EXPECT_EQ(cells.Nearest(column, row), triangles.Nearest(column, row));
        EXPECT_EQ(plainCells.Nearest(column, row), plainTriangles.Nearest(column, row));
      }
    }
    EXPECT_GT(compared, width * height / 2);
    EXPECT_GT(drawn, width * height / 2);
  }
}

// Bands of rows, each given every cell, fill the buffer as the whole buffer
// given the cells does: every pixel's depth and owner, and what was reached,
// wherever the bands split the rows (a split on a cell's only centre, a band
// with no rows, the whole in one band).
TEST(DepthBuffer, BandsOfRowsFillTheBufferAsTheWholeDoes) {
  unsigned seed = 7;
  const auto random = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) % 65536) / 65536;
  };
  struct Cell {
    DepthCorner a, b, c, d;
  };
  std::vector<Cell> cells;
  for (int n = 0; n < 80; ++n) {
    const double x = random() * 30 - 3, y = random() * 22 - 3, size = random() < 0.5 ? 0.7 : 6;
    const double depth = std::floor(random() * 3);  // few depths: ties between cells
    cells.push_back({{x, y, depth},
                     {x + size * random(), y + size, depth + random()},
                     {x + size, y + size * random() + size, depth},
                     {x + size * (0.5 + random()), y - size * random(), depth}});
  }
  DepthBuffer whole;
  whole.Reset(28, 20, {0, 0, 1});
  for (std::size_t n = 0; n < cells.size(); ++n)
    whole.AddOwnedCell(cells[n].a, cells[n].b, cells[n].c, cells[n].d, std::int32_t(n));
  for (const std::int32_t split : {0, 1, 7, 10, 19, 20}) {
    SCOPED_TRACE(split);
    DepthBuffer banded;
    banded.Reset(28, 20, {0, 0, 1});
    DepthBuffer::Rows upper(banded, 0, split, true), lower(banded, split, 20, true);
    for (DepthBuffer::Rows* rows : {&lower, &upper}) {
      for (std::size_t n = 0; n < cells.size(); ++n)
        rows->AddOwnedCell(cells[n].a, cells[n].b, cells[n].c, cells[n].d, std::int32_t(n));
    }
    banded.Join(upper);
    banded.Join(lower);
    EXPECT_EQ(banded.Reached(), whole.Reached());
    for (int row = 0; row < 20; ++row) {
      for (int column = 0; column < 28; ++column) {
        EXPECT_EQ(banded.Nearest(column, row), whole.Nearest(column, row));
        EXPECT_EQ(banded.Owner(column, row), whole.Owner(column, row)) << column << ", " << row;
      }
    }
  }
}

// The sifting of a row of cells keeps exactly those whose corners' bounds
// hold a whole number in each coordinate, within the 16 bits it reads; lets
// through those whose bounds are not finite; leaves out those not defined;
// and beyond 16 bits keeps every cell that holds a whole number (besides a
// few that do not, far off any raster). Counts of cells below, at and past
// the eight the vector units take at once, bounds on and next to whole
// numbers, just inside and beyond the 16 bits, beyond 2^51, infinite, NaN.
TEST(DepthBuffer, SiftsTheCellsThatMayHoldACentre) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  unsigned seed = 3;
  const auto random = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) % 65536) / 65536;
  };
  const std::vector<double> odd = {2.0,      std::nextafter(2.0, 0.0), std::nextafter(2.0, 3.0),
                                   -1.0,     -1.5,       32767.0,    32766.5,   -32768.0,
                                   -32767.5, 40000.5,    -40000.5,   0x1p52 + 2, -0x1p60,
                                   inf,      -inf,       nan,        1e-310};
  const auto within16Bits = [](double value) { return value >= -32768 && value <= 32767; };
  for (int round = 0; round < 40; ++round) {
    const int cells = 1 + round * 3;
    std::vector<double> nearX, nearY, farX, farY;
    for (int k = 0; k <= cells; ++k) {
      for (std::vector<double>* values : {&nearX, &nearY, &farX, &farY}) {
        values->push_back(random() < 0.15 ? odd[std::size_t(random() * odd.size())]
                                          : 3 + random() * 2.4);
      }
    }
    std::vector<std::uint8_t> defined(cells);
    for (std::uint8_t& d : defined) d = random() < 0.9;
    DepthBuffer::WholeBounds near, far;
    near.Fill(nearX.data(), nearY.data(), cells + 1);
    far.Fill(farX.data(), farY.data(), cells + 1);
    std::vector<int> may(cells);
    may.resize(DepthBuffer::CellsThatMayHoldACentre(near, far, defined.data(), cells, may.data()));
    EXPECT_TRUE(std::is_sorted(may.begin(), may.end())) << "round " << round;
    for (int k = 0; k < cells; ++k) {
      const std::array<double, 4> xs{nearX[k], nearX[k + 1], farX[k], farX[k + 1]};
      const std::array<double, 4> ys{nearY[k], nearY[k + 1], farY[k], farY[k + 1]};
      bool beyond = false;
      const auto holds = [&beyond, &within16Bits](const std::array<double, 4>& v) {
        for (const double value : v) {
          if (!std::isfinite(value)) return true;
          beyond = beyond || !within16Bits(value);
        }
        const double least = *std::min_element(v.begin(), v.end());
        const double most = *std::max_element(v.begin(), v.end());
        return std::floor(most) >= least;
      };
      const bool expected = defined[k] && holds(xs) && holds(ys);
      const bool kept = std::binary_search(may.begin(), may.end(), k);
      // Beyond 16 bits a cell may be kept that holds no whole number.
      if (expected || !beyond) {
        EXPECT_EQ(kept, expected) << "round " << round << ", cell " << k;
      }
    }
  }
}

// Cells listed between two grid lines and added at once fill the buffer as
// the same cells added one by one: every pixel's depth, to the bit, and
// owner, and what they reached; plain and owned, into the whole buffer and
// into bands of its rows. Cells from well under a pixel (most holding one
// centre) to several pixels, folded ones, corners on whole numbers (centres
// on edges and diagonals), corners off the raster, beyond 16 bits and not
// finite, ties between cells of equal depth, more cells a line than the
// buffer takes at once.
TEST(DepthBuffer, ListedCellsFillTheBufferAsOneByOne) {
  unsigned seed = 11;
  const auto random = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) % 65536) / 65536;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> odd = {NAN, inf, -inf, 40000.5, -33000, 1e300};
  struct Grid {
    double size, jitter;
    int lines;
  };
  constexpr std::int32_t width = 40, height = 30;
  for (const Grid grid : {Grid{0.23, 0.1, 170}, Grid{0.5, 0.6, 80}, Grid{0.5, 0, 90},
                          Grid{1.0, 0, 40}, Grid{2.5, 3, 20}}) {
    SCOPED_TRACE(grid.size);
    const int lines = grid.lines;
    struct Line {
      std::vector<double> x, y, depth;
      DepthBuffer::WholeBounds bounds;
      DepthBuffer::GridLine Corners() const { return {x.data(), y.data(), depth.data(), &bounds}; }
    };
    std::vector<Line> points(lines);
    for (int i = 0; i < lines; ++i) {
      Line& line = points[i];
      for (int k = 0; k < lines; ++k) {
        double x = -3 + k * grid.size + grid.jitter * (random() - 0.5);
        double y = -2 + i * grid.size * 0.7 + grid.jitter * (random() - 0.5);
        if (random() < 0.2) x = std::round(x * 2) / 2;  // on a centre or between two
        if (random() < 0.2) y = std::round(y * 2) / 2;
        if (random() < 0.005) x = odd[std::size_t(random() * odd.size())];
        line.x.push_back(x);
        line.y.push_back(y);
        line.depth.push_back(std::floor(random() * 4));  // few depths: ties
      }
      line.bounds.Fill(line.x.data(), line.y.data(), lines);
    }
    std::vector<std::uint8_t> defined(lines);
    std::vector<int> may(lines);
    for (const bool owned : {false, true}) {
      // The whole buffer at once (no split), or two bands split at a row.
      for (const std::int32_t split : {-1, 0, 13}) {
        SCOPED_TRACE(split);
        DepthBuffer listed, single;
        listed.Reset(width, height, {0, 0, 1});
        single.Reset(width, height, {0, 0, 1});
        DepthBuffer::Rows upper(listed, 0, split, owned), lower(listed, split, height, owned);
        for (int i = 0; i + 1 < lines; ++i) {
          for (std::uint8_t& d : defined) d = random() < 0.97;
          const Line &near = points[i], &far = points[i + 1];
          const int count = DepthBuffer::CellsThatMayHoldACentre(near.bounds, far.bounds,
                                                                 defined.data(), lines - 1,
                                                                 may.data());
          const auto first = std::int32_t(i * (lines - 1));
          if (split < 0 && owned) {
            listed.AddOwnedCells(near.Corners(), far.Corners(), may.data(), count, first);
          } else if (split < 0) {
            listed.AddCells(near.Corners(), far.Corners(), may.data(), count);
          }
          for (DepthBuffer::Rows* rows : {&lower, &upper}) {
            if (split < 0) break;
            if (owned) {
              rows->AddOwnedCells(near.Corners(), far.Corners(), may.data(), count, first);
            } else {
              rows->AddCells(near.Corners(), far.Corners(), may.data(), count);
            }
          }
          for (int n = 0; n < count; ++n) {
            const int k = may[n];
            const DepthCorner a{near.x[k], near.y[k], near.depth[k]},
                b{far.x[k], far.y[k], far.depth[k]},
                c{far.x[k + 1], far.y[k + 1], far.depth[k + 1]},
                d{near.x[k + 1], near.y[k + 1], near.depth[k + 1]};
            if (owned) {
              single.AddOwnedCell(a, b, c, d, first + k);
            } else {
              single.AddCell(a, b, c, d);
            }
          }
        }
        listed.Join(upper);
        listed.Join(lower);
        EXPECT_EQ(listed.Reached(), single.Reached());
        int drawn = 0;
        for (int row = 0; row < height; ++row) {
          for (int column = 0; column < width; ++column) {
            const double expected = single.Nearest(column, row);
            const double depth = listed.Nearest(column, row);
            drawn += expected != Nothing;
            EXPECT_EQ(std::memcmp(&depth, &expected, sizeof depth), 0)
                << column << ", " << row << ": " << depth << " for " << expected;
            if (owned) {
              EXPECT_EQ(listed.Owner(column, row), single.Owner(column, row))
                  << column << ", " << row;
            }
          }
        }
        EXPECT_GT(drawn, width * height / 2);
      }
    }
  }
}

// Cells tiling an area with their corners on the pixels' edges and centres,
// so that many centres lie exactly on edges two cells share, or on a cell's
// diagonal: every centre inside the area goes to some cell.
TEST(DepthBuffer, CellsThatTileAnAreaLeaveNoCentreOut) {
  for (const double size : {0.5, 0.25, 1.0 / 3, 0.75}) {
    SCOPED_TRACE(size);
    const int lines = int(std::lround(12 / size)) + 1;
    DepthBuffer depth;
    depth.Reset(20, 20, {0, 0, 1});
    const auto corner = [&](int i, int k) { return DepthCorner{2 + k * size, 3 + i * size, 1}; };
    for (int i = 0; i + 1 < lines; ++i) {
      for (int k = 0; k + 1 < lines; ++k) {
        depth.AddOwnedCell(corner(i, k), corner(i + 1, k), corner(i + 1, k + 1), corner(i, k + 1),
                           i * (lines - 1) + k);
      }
    }
    for (int row = 3; row <= 15; ++row) {
      for (int column = 2; column <= 14; ++column) {
        EXPECT_NE(depth.Owner(column, row), DepthBuffer::NoOwner) << column << ", " << row;
      }
    }
  }
}

// The default raster and scale window, with world x, y on the picture's
// axes and z towards the viewer: (c - 375, 250 - r) / 125 lands on (c, r).
class VisibleSegment : public ::testing::Test, public PictureRecorder {
 protected:
  void SetUp() override {
    MakeWhite(view, 750, 500);
    view.SetViewport(-3, 3, -2, 2);
    view.Pxu = 1;
    view.Pyv = 1;
    view.SetRecorder(this);
    depth.Reset(750, 500, ViewingDirection(view));
  }
  void Line(const PictureLine& line) override { lines.push_back(line); }
  void Label(const PictureLabel&) override {}
  void Fill(const PictureFill&) override {}
  void Polygon(const PicturePolygon&) override {}
  static SpacePoint At(double column, double row, double z) {
    return {(column - 375) / 125, (250 - row) / 125, z};
  }
  View3D view;
  DepthBuffer depth;
  std::vector<PictureLine> lines;
};

TEST_F(VisibleSegment, DepthRunsTowardsTheViewer) {
  EXPECT_EQ(ViewingDepth(view, {0, 0, 2}), 2);
  view.SetProjection(30, 20);
  const double a = std::acos(-1.0) / 6, b = std::acos(-1.0) / 9;
  const SpacePoint viewer{std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)};
  EXPECT_NEAR(ViewingDepth(view, viewer), 1, 1e-15);
  view.SetProjection(30, -20);
  EXPECT_NEAR(ViewingDepth(view, {viewer.x, viewer.y, -viewer.z}), 1, 1e-15);
}

TEST_F(VisibleSegment, UnhiddenItIsTheSegmentAsDrawSegmentDrawsAndRecordsIt) {
  View3D plain = view;
  std::vector<PictureLine> whole;
  plain.SetRecorder(nullptr);
  plain.DrawSegment(At(10.3, 20.8, 0), At(300.6, 123.1, 0), 1, 2, 3);
  view.DrawVisibleSegment(At(10.3, 20.8, 0), At(300.6, 123.1, 0), {1, 2, 3}, depth, 0);
  EXPECT_EQ(DrawnPixels(view.Image()), DrawnPixels(plain.Image()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].x1, 10.3, 1e-9);
  EXPECT_NEAR(lines[0].y2, 123.1, 1e-9);
  EXPECT_EQ(lines[0].colour, (PixelColour{1, 2, 3}));
}

// A square in front of the middle of a horizontal line, at depth 1: the line
// at depth 0 shows on either side of it, in two pieces; the tolerance
// decides about a line at depth 0.5.
TEST_F(VisibleSegment, ShowsThePiecesNothingHidesAndRecordsEachOne) {
  depth.AddTriangle({100, 50, 1}, {200, 50, 1}, {200, 150, 1});
  depth.AddTriangle({100, 50, 1}, {200, 150, 1}, {100, 150, 1});
  view.DrawVisibleSegment(At(50, 100, 0), At(250, 100, 0), {255, 0, 0}, depth, 0.1);
  PixelSet expected;
  for (int column = 50; column <= 250; ++column) {
    if (column < 100 || column > 200) expected.insert({column, 100});
  }
  EXPECT_EQ(DrawnPixels(view.Image()), expected);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0].x1, 50);
  EXPECT_DOUBLE_EQ(lines[0].x2, 99);
  EXPECT_DOUBLE_EQ(lines[1].x1, 201);
  EXPECT_DOUBLE_EQ(lines[1].x2, 250);

  MakeWhite(view, 750, 500);
  lines.clear();
  view.DrawVisibleSegment(At(50, 100, 0.5), At(250, 100, 0.5), {255, 0, 0}, depth, 0.6);
  EXPECT_EQ(DrawnPixels(view.Image()).size(), 201u);
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(VisibleSegment, WhollyHiddenOrWithAnEndOffTheRasterItDrawsAndRecordsNothing) {
  depth.AddTriangle({-10, -10, 1}, {800, -10, 1}, {-10, 600, 1});
  depth.AddTriangle({800, -10, 1}, {800, 600, 1}, {-10, 600, 1});
  view.DrawVisibleSegment(At(50, 100, 0), At(250, 300, 0), {255, 0, 0}, depth, 0.1);
  view.DrawVisibleSegment(At(50, 100, 2), At(900, 300, 2), {255, 0, 0}, depth, 0.1);
  EXPECT_EQ(DrawnPixels(view.Image()), PixelSet{});
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(view.TakeChanges().Empty());
}

// Segments whose ends fall in one pixel or in neighbouring ones, running
// every way across the edge of a square at depth 1 in front of them: only
// the end pixel outside the square is drawn, and it is recorded as that end.
TEST_F(VisibleSegment, AShortSegmentShowsTheEndPixelsNothingHidesAsItsEnds) {
  depth.AddTriangle({99.5, 49.5, 1}, {200.5, 49.5, 1}, {200.5, 150.5, 1});
  depth.AddTriangle({99.5, 49.5, 1}, {200.5, 150.5, 1}, {99.5, 150.5, 1});
  struct Case {
    const char* name;
    double shownX, shownY, hiddenX, hiddenY;  // the ends, the first outside the square
  };
  const Case cases[] = {
      {"rightwards", 99.2, 100, 100.3, 100.4},
      {"downwards", 150.1, 49.2, 149.8, 50.3},
      {"diagonal", 99.2, 49.2, 100.3, 50.3},
      {"upwards", 150.2, 150.6, 150.4, 149.7},
      {"leftwards", 200.7, 120.1, 199.6, 120.2},
  };
  for (const bool shownFirst : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (shownFirst ? ", from the shown end" : ", towards it"));
      MakeWhite(view, 750, 500);
      lines.clear();
      const SpacePoint shown = At(c.shownX, c.shownY, 0), hidden = At(c.hiddenX, c.hiddenY, 0);
      view.DrawVisibleSegment(shownFirst ? shown : hidden, shownFirst ? hidden : shown,
                              {255, 0, 0}, depth, 0.1);
      EXPECT_EQ(DrawnPixels(view.Image()),
                (PixelSet{{std::int32_t(std::lround(c.shownX)), std::int32_t(std::lround(c.shownY))}}));
      ASSERT_EQ(lines.size(), 1u);
      for (const double x : {lines[0].x1, lines[0].x2}) EXPECT_NEAR(x, c.shownX, 1e-9);
      for (const double y : {lines[0].y1, lines[0].y2}) EXPECT_NEAR(y, c.shownY, 1e-9);
    }
  }
  // Ends in one pixel, nothing hiding it: the pixel, recorded as the first end.
  MakeWhite(view, 750, 500);
  lines.clear();
  view.DrawVisibleSegment(At(99.3, 99.9, 0), At(99.1, 100.2, 0), {255, 0, 0}, depth, 0.1);
  EXPECT_EQ(DrawnPixels(view.Image()), (PixelSet{{99, 100}}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].x1, 99.3, 1e-9);
  EXPECT_NEAR(lines[0].x2, 99.3, 1e-9);
  EXPECT_NEAR(lines[0].y2, 99.9, 1e-9);
}

// Segments marked a run at once keep at every pixel the order and colour
// that marking each alone keeps: short and long, every way, in front of and
// behind a square at depth 1, some with an end that is not drawable.
TEST_F(VisibleSegment, SegmentsMarkedAtOnceAreEachMarkedAlone) {
  depth.AddTriangle({99.5, 49.5, 1}, {200.5, 49.5, 1}, {200.5, 150.5, 1});
  depth.AddTriangle({99.5, 49.5, 1}, {200.5, 150.5, 1}, {99.5, 150.5, 1});
  const auto point = [](double x, double y, double depth) {
    return ProjectedPoint{{std::int32_t(std::lround(x)), std::int32_t(std::lround(y))}, x, y, depth};
  };
  constexpr std::size_t Count = 300;
  constexpr std::uint32_t First = 7, Step = 801;
  std::vector<ProjectedPoint> from, to;
  std::vector<std::uint8_t> fromDrawable, toDrawable;
  std::vector<PixelColour> colours;
  for (std::size_t n = 0; n < Count; ++n) {
    const double x = 90.3 + double(n * 37 % 130), y = 40.6 + double(n * 53 % 120);
    const double length = std::array{0.2, 0.9, 1.3, 7.5}[n % 4], angle = 0.7 * double(n);
    const double near = std::array{0.0, 0.95, 1.5}[n % 3];
    from.push_back(point(x, y, near));
    to.push_back(point(x + length * std::cos(angle), y + length * std::sin(angle), near + 0.1));
    fromDrawable.push_back(n % 11 != 3);
    toDrawable.push_back(n % 13 != 5);
    colours.push_back({std::uint8_t(n), std::uint8_t(n / 2), std::uint8_t(n / 3)});
  }
  PixelMask alone, atOnce;
  alone.ResizeOrdered(750, 500);
  atOnce.ResizeOrdered(750, 500);
  for (std::size_t n = 0; n < Count; ++n) {
    if (!fromDrawable[n] || !toDrawable[n]) continue;
    view.MaskVisibleSegment(alone, from[n], to[n], depth, 0.1, First + std::uint32_t(n) * Step,
                            colours[n]);
  }
  view.KeepVisibleSegments(atOnce, from.data(), fromDrawable.data(), to.data(), toDrawable.data(),
                           Count, First, Step, colours.data(), depth, 0.1);
  EXPECT_TRUE(alone.orders == atOnce.orders);
  std::size_t kept = 0;
  for (std::size_t at = 0; at < alone.orders.size(); ++at) {
    if (alone.orders[at] == 0) continue;
    ++kept;
    EXPECT_EQ(alone.colours[at], atOnce.colours[at]) << at;
  }
  EXPECT_GT(kept, Count / 2);
}

TEST_F(VisibleSegment, APictureLineIsRasterisedBetweenItsRoundedEndsAndRecordedUnrounded) {
  View3D plain = view;
  plain.DrawLine({10, 21}, {300, 123}, 9, 9, 9);
  view.DrawPictureLine({10.4, 20.6, 299.7, 123.2, {9, 9, 9}});
  view.DrawPictureLine({10.4, 20.6, 750, 123.2, {9, 9, 9}});  // an end off the raster
  EXPECT_EQ(DrawnPixels(view.Image()), DrawnPixels(plain.Image()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].x1, 10.4);
}

}  // namespace
}  // namespace zsurf
