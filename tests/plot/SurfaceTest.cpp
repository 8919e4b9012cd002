// The solid surface against checks of its own: at every pixel the nearest
// cell shows, found here by brute force over every triangle; the mesh shows
// only where the surface does not lie nearer than the tolerance; the light
// and the two sides; the vector output's order.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Drawings.h"
#include "SamePixels.h"
#include "plot/PlotDriver.h"
#include "plot/TwoThreads.h"
#include "view/DepthBuffer.h"

namespace zsurf {
namespace {

class Polygons : public PictureRecorder {
 public:
  void Line(const PictureLine&) override {}
  void Label(const PictureLabel&) override {}
  void Fill(const PictureFill& fill) override { fills.push_back(fill); }
  void Polygon(const PicturePolygon& polygon) override { polygons.push_back(polygon); }
  std::vector<PicturePolygon> polygons;
  std::vector<PictureFill> fills;
};

struct Case {
  const char* name;
  const char* formula;
  double alfa = 30, beta = 20;
  FunctionLimits limits{-2, 2, -2, 2};
  int lines = GridIntervals + 1;
  bool gaps = false, colour = false;
};

PlotFields FieldsOf(const Case& c) {
  PlotFields fields = DefaultFields();
  fields.Formula = c.formula;
  fields.Alfa = c.alfa;
  fields.Beta = c.beta;
  fields.Limits = c.limits;
  return fields;
}

PictureOptions SurfaceOptions(const Case& c, bool mesh) {
  PictureOptions options;
  options.Surface = true;
  options.Mesh = mesh;
  options.Colour = c.colour;
  options.Gaps = c.gaps;
  options.GridLines = c.lines;
  return options;
}

// A run by the plot driver alone; the scratch keeps the depth buffer and
// the owner of every pixel.
struct Drawn {
  Drawn(const PlotFields& fields, const PictureOptions& options) {
    view.SetImageSize(750, 500);
    view.SetRecorder(&recording);
    outcome = DrawSurface(view, fields, options, heights, {}, &scratch);
  }
  PixelColour At(int column, int row) const { return view.Image().Pixel(column, row); }
  View3D view;
  Polygons recording;
  SurfaceHeights heights;
  PictureScratch scratch;
  RunOutcome outcome;
};

constexpr PixelColour White{255, 255, 255};

// A triangle of a cell in picture coordinates, with its corners' depths.
struct Triangle {
  std::array<double, 3> x, y, depth;
  std::int32_t cell;
};

// The cells' triangles as the surface splits them, along the diagonal from
// (i, k) to (i + 1, k + 1), in unrounded picture coordinates.
std::vector<Triangle> TrianglesOf(const View3D& view, const SurfaceHeights& heights) {
  const int n = heights.Lines();
  const ViewingDirection towards(view);
  std::vector<Triangle> triangles;
  const auto point = [&](int i, int k) {
    return SpacePoint{heights.X(i), heights.Y(k), heights.Z(i, k)};
  };
  for (int i = 0; i + 1 < n; ++i) {
    for (int k = 0; k + 1 < n; ++k) {
      if (!heights.Defined(i, k) || !heights.Defined(i + 1, k) || !heights.Defined(i, k + 1) ||
          !heights.Defined(i + 1, k + 1))
        continue;
      const std::array<std::array<int, 2>, 6> corners = {
          {{i, k}, {i + 1, k}, {i + 1, k + 1}, {i, k}, {i + 1, k + 1}, {i, k + 1}}};
      for (int t = 0; t < 2; ++t) {
        Triangle triangle{};
        triangle.cell = i * (n - 1) + k;
        for (int c = 0; c < 3; ++c) {
          const SpacePoint p = point(corners[3 * t + c][0], corners[3 * t + c][1]);
          const PicturePoint q = view.UnroundedPictureOf(p);
          triangle.x[c] = q.x;
          triangle.y[c] = q.y;
          triangle.depth[c] = towards.DepthOf(p);
        }
        triangles.push_back(triangle);
      }
    }
  }
  return triangles;
}

// Where a point lies with respect to a triangle: its least distance inside
// the edges (negative outside) in pixels, and the depth of the triangle's
// plane there by barycentric weights.
struct Placement {
  double inside = -1, depth = 0;
  bool valid = false;
};
Placement Place(const Triangle& t, double px, double py) {
  const double area = (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.y[1] - t.y[0]) * (t.x[2] - t.x[0]);
  if (!(std::abs(area) > 1e-12) || !std::isfinite(area)) return {};
  Placement place;
  place.valid = true;
  place.inside = std::numeric_limits<double>::infinity();
  std::array<double, 3> weight{};
  for (int e = 0; e < 3; ++e) {
    const int a = (e + 1) % 3, b = (e + 2) % 3;  // the edge opposite corner e
    const double cross = (t.x[b] - t.x[a]) * (py - t.y[a]) - (t.y[b] - t.y[a]) * (px - t.x[a]);
    weight[e] = cross / area;
    const double length = std::hypot(t.x[b] - t.x[a], t.y[b] - t.y[a]);
    place.inside = std::min(place.inside, (area > 0 ? cross : -cross) / length);
  }
  place.depth = weight[0] * t.depth[0] + weight[1] * t.depth[1] + weight[2] * t.depth[2];
  return place;
}

// For each pixel centre of the raster, the nearest depth of the triangles
// that hold it clearly (more than OnEdge pixels inside), and the cells that
// may show there: those holding it or touching it within OnEdge whose depth
// is within a hair of the nearest.
constexpr double OnEdge = 1e-6;
struct Expected {
  int width = 0, height = 0;
  std::vector<double> nearest;                     // minus infinity where none holds it
  std::vector<std::vector<std::int32_t>> allowed;  // empty where nothing is near
  std::vector<std::uint8_t> clear;                 // held clearly by some triangle
};

template <typename EachPixel>
void ForPixelsNear(const Triangle& t, int width, int height, EachPixel each) {
  const double left = std::min({t.x[0], t.x[1], t.x[2]}),
               right = std::max({t.x[0], t.x[1], t.x[2]});
  const double top = std::min({t.y[0], t.y[1], t.y[2]}),
               bottom = std::max({t.y[0], t.y[1], t.y[2]});
  if (!std::isfinite(left + right + top + bottom)) return;
  const int c0 = int(std::max(0.0, std::floor(left - 1)));
  const int c1 = int(std::min(width - 1.0, std::ceil(right + 1)));
  const int r0 = int(std::max(0.0, std::floor(top - 1)));
  const int r1 = int(std::min(height - 1.0, std::ceil(bottom + 1)));
  for (int row = r0; row <= r1; ++row) {
    for (int column = c0; column <= c1; ++column) each(column, row);
  }
}

Expected Nearest(const std::vector<Triangle>& triangles, int width, int height, double epsilon) {
  Expected e;
  e.width = width;
  e.height = height;
  const std::size_t pixels = std::size_t(width) * height;
  e.nearest.assign(pixels, -std::numeric_limits<double>::infinity());
  e.allowed.resize(pixels);
  e.clear.assign(pixels, 0);
  for (const Triangle& t : triangles) {
    ForPixelsNear(t, width, height, [&](int column, int row) {
      const Placement p = Place(t, column, row);
      if (!p.valid || p.inside <= OnEdge) return;
      const std::size_t at = std::size_t(row) * width + column;
      e.nearest[at] = std::max(e.nearest[at], p.depth);
      e.clear[at] = 1;
    });
  }
  for (const Triangle& t : triangles) {
    ForPixelsNear(t, width, height, [&](int column, int row) {
      const Placement p = Place(t, column, row);
      if (!p.valid || p.inside < -OnEdge) return;
      const std::size_t at = std::size_t(row) * width + column;
      if (p.depth >= e.nearest[at] - epsilon) e.allowed[at].push_back(t.cell);
    });
  }
  return e;
}

// The cases: folds, a view from below, steep walls, gaps, finer grids.
const Case Cases[] = {
    {"fold seen low", "sin(3*x)*y", 30, 5},
    {"fold seen lower", "sin(3*x)*y", 200, 2},
    {"from below", "exp(-x^2-y^2)", 30, -30},
    {"fold from below", "sin(3*x)*y", 120, -25, {-2, 2, -2, 2}, GridIntervals + 1, false, true},
    {"steep plane", "10*x", 30, 20, {-0.2, 0.2, -2, 2}},
    {"steep wall", "x^9", 75, 10, {-1.1, 1.1, -2, 2}},
    {"gaps of ln", "ln(x)", 30, 20, {-2, 2, -2, 2}, GridIntervals + 1, true},
    {"gaps of a ball", "sqrt(1-x^2-y^2)", 30, 20, {-2, 2, -2, 2}, 81, true, true},
    {"fold, 81 lines", "sin(3*x)*y", 30, 8, {-2, 2, -2, 2}, 81},
    {"fold, 801 lines", "sin(3*x)*y", 30, 8, {-2, 2, -2, 2}, 801, false, true},
};

std::string Where(int column, int row) {
  return "(" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

// Every pixel shows the cell nearest the viewer at its centre, in the one
// colour of that cell; every pixel that no cell holds keeps the background,
// and every pixel one holds is filled.
TEST(Surface, EveryPixelShowsTheNearestCell) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    const Drawn run(FieldsOf(c), SurfaceOptions(c, false));
    ASSERT_EQ(run.outcome.End, RunEnd::Done);
    const int width = run.view.Image().Width(), height = run.view.Image().Height();
    const std::vector<Triangle> triangles = TrianglesOf(run.view, run.heights);
    ASSERT_FALSE(triangles.empty());
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const Triangle& t : triangles) {
      for (double d : t.depth) {
        low = std::min(low, d);
        high = std::max(high, d);
      }
    }
    const Expected expected = Nearest(triangles, width, height, 1e-9 * (high - low + 1));
    const DepthBuffer& depth = run.scratch.depth;
    // The colour bar's margin, with its ticks and labels, lies over the
    // surface beside its fills: the checks stop short of it.
    int barLeft = width;
    for (const PictureFill& fill : run.recording.fills)
      barLeft = std::min(barLeft, fill.rect.left - 10);
    std::map<std::int32_t, PixelColour> colours;
    long filled = 0, faults = 0;
    for (int row = 0; row < height && faults < 5; ++row) {
      for (int column = 0; column < std::min(width, barLeft) && faults < 5; ++column) {
        const std::size_t at = std::size_t(row) * width + column;
        const std::int32_t owner = depth.Owner(column, row);
        const PixelColour shown = run.At(column, row);
        const std::vector<std::int32_t>& allowed = expected.allowed[at];
        if (owner == DepthBuffer::NoOwner) {
          // Nothing may hold the pixel's centre clearly.
          if (expected.clear[at]) {
            ADD_FAILURE() << "a hole at " << Where(column, row);
            ++faults;
          } else if (allowed.empty() && shown != White && column < barLeft) {
            ADD_FAILURE() << "a pixel outside the surface filled at " << Where(column, row);
            ++faults;
          }
          continue;
        }
        ++filled;
        if (std::find(allowed.begin(), allowed.end(), owner) == allowed.end()) {
          ADD_FAILURE() << "cell " << owner << " shows at " << Where(column, row)
                        << ", where the nearest is "
                        << (allowed.empty() ? std::string("none") : std::to_string(allowed[0]));
          ++faults;
        }
        if (shown == White) {
          ADD_FAILURE() << "cell " << owner << " left unpainted at " << Where(column, row);
          ++faults;
        }
        const auto [known, fresh] = colours.insert({owner, shown});
        if (!fresh && known->second != shown) {
          ADD_FAILURE() << "cell " << owner << " in two colours, the second at "
                        << Where(column, row);
          ++faults;
        }
      }
    }
    EXPECT_GT(filled, 1000);
    // Cells of a few pixels go to the vector writers one by one, in the
    // colour they show.
    if (c.lines <= 81) {
      const int n = run.heights.Lines();
      std::map<std::pair<double, double>, int> gridPoint;
      for (int i = 0; i < n; ++i) {
        for (int k = 0; k < n; ++k) {
          if (!run.heights.Defined(i, k)) continue;
          const PicturePoint p = run.view.UnroundedPictureOf(
              {run.heights.X(i), run.heights.Y(k), run.heights.Z(i, k)});
          gridPoint[{p.x, p.y}] = i * n + k;
        }
      }
      long compared = 0;
      for (const PicturePolygon& polygon : run.recording.polygons) {
        const auto first = gridPoint.find({polygon.x[0], polygon.y[0]});
        const auto third = gridPoint.find({polygon.x[2], polygon.y[2]});
        ASSERT_TRUE(first != gridPoint.end() && third != gridPoint.end());
        const int i = first->second / n, k = first->second % n;
        if (third->second != (i + 1) * n + k + 1) continue;  // a block of cells
        const auto shown = colours.find(i * (n - 1) + k);
        if (shown == colours.end()) continue;
        EXPECT_EQ(shown->second, polygon.colour) << "cell " << i << ", " << k;
        ++compared;
      }
      EXPECT_GT(compared, 20);
    }
  }
}

// The mesh: no pixel of it where the surface at that pixel lies nearer than
// every mesh segment through the pixel by more than the tolerance; and
// somewhere on each fold the surface does hide some of the mesh.
TEST(Surface, TheMeshShowsOnlyWhereTheSurfaceDoesNotHideIt) {
  const Case cases[] = {Cases[0], Cases[2], Cases[3], Cases[5], Cases[7], Cases[8]};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn bare(FieldsOf(c), SurfaceOptions(c, false));
    const Drawn meshed(FieldsOf(c), SurfaceOptions(c, true));
    const View3D& view = meshed.view;
    const SurfaceHeights& heights = meshed.heights;
    const int width = view.Image().Width(), height = view.Image().Height();
    const std::vector<Triangle> triangles = TrianglesOf(view, heights);
    const Expected surface = Nearest(triangles, width, height, 0);
    const double tolerance = LineDepthTolerance(view);
    const ViewingDirection towards(view);
    // The mesh's segments: every line on grids up to 41, every 2nd on 81.
    const int n = heights.Lines(), step = n > 41 ? (n - 1) / 40 : 1;
    struct Piece {
      double x1, y1, d1, x2, y2, d2;
    };
    std::vector<Piece> pieces;
    const auto add = [&](int i1, int k1, int i2, int k2) {
      if (!heights.Defined(i1, k1) || !heights.Defined(i2, k2)) return;
      const SpacePoint a{heights.X(i1), heights.Y(k1), heights.Z(i1, k1)};
      const SpacePoint b{heights.X(i2), heights.Y(k2), heights.Z(i2, k2)};
      const PicturePoint p = view.UnroundedPictureOf(a), q = view.UnroundedPictureOf(b);
      pieces.push_back({p.x, p.y, towards.DepthOf(a), q.x, q.y, towards.DepthOf(b)});
    };
    for (int line = 0; line < n; line += step) {
      for (int k = 0; k + 1 < n; ++k) {
        add(line, k, line, k + 1);
        add(k, line, k + 1, line);
      }
    }
    // The nearest depth of the mesh within a pixel and a half of each centre.
    std::vector<double> meshNearest(std::size_t(width) * height,
                                    -std::numeric_limits<double>::infinity());
    for (const Piece& s : pieces) {
      const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, length2 = dx * dx + dy * dy;
      const int c0 = std::max(0, int(std::floor(std::min(s.x1, s.x2) - 2)));
      const int c1 = std::min(width - 1, int(std::ceil(std::max(s.x1, s.x2) + 2)));
      const int r0 = std::max(0, int(std::floor(std::min(s.y1, s.y2) - 2)));
      const int r1 = std::min(height - 1, int(std::ceil(std::max(s.y1, s.y2) + 2)));
      for (int row = r0; row <= r1; ++row) {
        for (int column = c0; column <= c1; ++column) {
          const double t =
              length2 > 0
                  ? std::clamp(((column - s.x1) * dx + (row - s.y1) * dy) / length2, 0.0, 1.0)
                  : 0;
          if (std::hypot(s.x1 + t * dx - column, s.y1 + t * dy - row) > 1.5) continue;
          double& nearest = meshNearest[std::size_t(row) * width + column];
          nearest = std::max(nearest, s.d1 + t * (s.d2 - s.d1));
        }
      }
    }
    long meshPixels = 0, hiddenUnderMesh = 0, faults = 0;
    for (int row = 0; row < height && faults < 5; ++row) {
      for (int column = 0; column < width && faults < 5; ++column) {
        const std::size_t at = std::size_t(row) * width + column;
        const bool onMesh = bare.At(column, row) != meshed.At(column, row);
        if (meshNearest[at] + 2 * tolerance < surface.nearest[at]) ++hiddenUnderMesh;
        if (!onMesh) continue;
        ++meshPixels;
        if (meshNearest[at] + tolerance * (1 + 1e-9) < surface.nearest[at]) {
          ADD_FAILURE() << "the mesh shows at " << Where(column, row) << ", "
                        << (surface.nearest[at] - meshNearest[at]) / tolerance
                        << " tolerances behind the surface";
          ++faults;
        }
      }
    }
    EXPECT_GT(meshPixels, 500);
    EXPECT_GT(hiddenUnderMesh, 0);  // the case tests the rule
  }
}

// The brightness of a colour.
int Brightness(PixelColour colour) {
  return colour.red + colour.green + colour.blue;
}

// The light falls from the picture's upper left: cells that face the left
// are brighter than cells facing the right, on a dome and on a plane
// turned two ways; the side facing up and the side facing down differ in tint.
TEST(Surface, TheLightComesFromTheUpperLeftAndTheSidesDifferInTint) {
  for (bool colour : {false, true}) {
    SCOPED_TRACE(colour ? "colour" : "plain");
    // A dome: its cells facing the upper left against those facing the lower right.
    Case dome{"dome", "2-(x^2+y^2)/4"};
    dome.colour = colour;
    const Drawn run(FieldsOf(dome), SurfaceOptions(dome, false));
    const View3D& view = run.view;
    const int n = run.heights.Lines();
    double brightUpperLeft = 0, brightLowerRight = 0;
    long upperLeft = 0, lowerRight = 0;
    for (int row = 0; row < view.Image().Height(); ++row) {
      for (int column = 0; column < view.Image().Width(); ++column) {
        const std::int32_t owner = run.scratch.depth.Owner(column, row);
        if (owner == DepthBuffer::NoOwner) continue;
        const int i = owner / (n - 1), k = owner % (n - 1);
        // The dome's normal at the cell's centre, and where it points in the picture.
        const double x = (run.heights.X(i) + run.heights.X(i + 1)) / 2;
        const double y = (run.heights.Y(k) + run.heights.Y(k + 1)) / 2;
        const double nx = x / 2, ny = y / 2, nz = 1;
        const double right = nx * view.Pxu + ny * view.Pyu + nz * view.Pzu;
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (colour && std::abs(run.heights.Z(i, k) - 1.5) > 0.1) continue;  // one height
        if (-right / length > 0.3) {
          brightUpperLeft += Brightness(run.At(column, row));
          ++upperLeft;
        } else if (right / length > 0.3) {
          brightLowerRight += Brightness(run.At(column, row));
          ++lowerRight;
        }
      }
    }
    ASSERT_GT(upperLeft, 50);
    ASSERT_GT(lowerRight, 50);
    EXPECT_GT(brightUpperLeft / upperLeft, brightLowerRight / lowerRight + 30);

    // A plane tilted towards the picture's left, then towards its right.
    Case left{"left", "x*0.6"}, right{"right", "-x*0.6"};
    left.colour = right.colour = colour;
    const Drawn towardsLeft(FieldsOf(left), SurfaceOptions(left, false));
    const Drawn towardsRight(FieldsOf(right), SurfaceOptions(right, false));
    // Which way each faces in the picture: its normal (-0.6, 0, 1) or (0.6, 0, 1).
    const View3D& v = towardsLeft.view;
    const double leftFacing = -(-0.6 * v.Pxu + v.Pzu), rightFacing = -(0.6 * v.Pxu + v.Pzu);
    ASSERT_NE(leftFacing > 0, rightFacing > 0);
    const PixelColour a = towardsLeft.At(375, 250), b = towardsRight.At(375, 250);
    ASSERT_NE(a, White);
    ASSERT_NE(b, White);
    if (leftFacing > rightFacing) {
      EXPECT_GT(Brightness(a), Brightness(b) + 30);
    } else {
      EXPECT_GT(Brightness(b), Brightness(a) + 30);
    }

    // One plane from above and from below: as bright, in different tints.
    Case above{"above", "0"}, below{"below", "0"};
    above.colour = below.colour = colour;
    below.beta = -20;
    const Drawn fromAbove(FieldsOf(above), SurfaceOptions(above, false));
    const Drawn fromBelow(FieldsOf(below), SurfaceOptions(below, false));
    const PixelColour up = fromAbove.At(375, 250), down = fromBelow.At(375, 250);
    ASSERT_NE(up, White);
    ASSERT_NE(down, White);
    EXPECT_NE(up, down);
    if (!colour) {
      // A cool tint above, a warm one below.
      EXPECT_GT(up.blue, up.red);
      EXPECT_GT(down.red, down.blue);
    } else {
      // The underside is the upper side's colour half way to grey.
      const auto spread = [](PixelColour p) {
        return std::max({p.red, p.green, p.blue}) - std::min({p.red, p.green, p.blue});
      };
      EXPECT_LT(spread(down), spread(up));
    }
  }
}

// The vector writers get the cells farthest first: of any two recorded
// polygons that overlap in the picture, the later is the nearer there.
TEST(Surface, VectorPolygonsComeFarthestFirst) {
  const Case cases[] = {Cases[0], Cases[1], Cases[2], Cases[3], Cases[5], Cases[8]};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn run(FieldsOf(c), SurfaceOptions(c, false));
    const View3D& view = run.view;
    const SurfaceHeights& heights = run.heights;
    const ViewingDirection towards(view);
    const int n = heights.Lines();
    std::map<std::pair<double, double>, double> depthAt;
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < n; ++k) {
        if (!heights.Defined(i, k)) continue;
        const SpacePoint p{heights.X(i), heights.Y(k), heights.Z(i, k)};
        const PicturePoint q = view.UnroundedPictureOf(p);
        depthAt[{q.x, q.y}] = towards.DepthOf(p);
      }
    }
    // Each polygon as the two triangles of its corners, split as the surface splits its cells.
    const std::vector<PicturePolygon>& polygons = run.recording.polygons;
    ASSERT_GT(polygons.size(), 100u);
    std::vector<std::array<Triangle, 2>> halves;
    std::vector<std::array<double, 4>> bounds;
    for (const PicturePolygon& polygon : polygons) {
      ASSERT_EQ(polygon.corners, 4);
      std::array<Triangle, 2> two{};
      const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
      for (int t = 0; t < 2; ++t) {
        for (int j = 0; j < 3; ++j) {
          const int corner = order[t][j];
          const auto found = depthAt.find({polygon.x[corner], polygon.y[corner]});
          ASSERT_TRUE(found != depthAt.end());
          two[t].x[j] = polygon.x[corner];
          two[t].y[j] = polygon.y[corner];
          two[t].depth[j] = found->second;
        }
      }
      halves.push_back(two);
      bounds.push_back({*std::min_element(polygon.x.begin(), polygon.x.end()),
                        *std::max_element(polygon.x.begin(), polygon.x.end()),
                        *std::min_element(polygon.y.begin(), polygon.y.end()),
                        *std::max_element(polygon.y.begin(), polygon.y.end())});
    }
    // A point well inside both triangles, where they overlap: their
    // overlap clipped, and its centroid.
    const auto overlapPoint = [](const Triangle& a, const Triangle& b, double& px, double& py) {
      std::vector<std::pair<double, double>> shape;
      for (int j = 0; j < 3; ++j) shape.push_back({a.x[j], a.y[j]});
      const double sign =
          (b.x[1] - b.x[0]) * (b.y[2] - b.y[0]) - (b.y[1] - b.y[0]) * (b.x[2] - b.x[0]);
      if (sign == 0) return false;
      for (int e = 0; e < 3 && !shape.empty(); ++e) {
        const double ax = b.x[e], ay = b.y[e], bx = b.x[(e + 1) % 3], by = b.y[(e + 1) % 3];
        const auto side = [&](const std::pair<double, double>& p) {
          return ((bx - ax) * (p.second - ay) - (by - ay) * (p.first - ax)) * (sign > 0 ? 1 : -1);
        };
        std::vector<std::pair<double, double>> kept;
        for (std::size_t j = 0; j < shape.size(); ++j) {
          const auto& p = shape[j];
          const auto& q = shape[(j + 1) % shape.size()];
          const double sp = side(p), sq = side(q);
          if (sp >= 0) kept.push_back(p);
          if ((sp < 0) != (sq < 0)) {
            const double t = sp / (sp - sq);
            kept.push_back(
                {p.first + t * (q.first - p.first), p.second + t * (q.second - p.second)});
          }
        }
        shape = kept;
      }
      if (shape.size() < 3) return false;
      double area = 0, cx = 0, cy = 0;
      for (std::size_t j = 0; j < shape.size(); ++j) {
        const auto& p = shape[j];
        const auto& q = shape[(j + 1) % shape.size()];
        const double cross = p.first * q.second - q.first * p.second;
        area += cross;
        cx += (p.first + q.first) * cross;
        cy += (p.second + q.second) * cross;
      }
      if (std::abs(area) / 2 < 1e-3) return false;  // touching, not overlapping
      px = cx / (3 * area);
      py = cy / (3 * area);
      return true;
    };
    long overlaps = 0, faults = 0;
    for (std::size_t later = 0; later < halves.size() && faults < 5; ++later) {
      for (std::size_t earlier = 0; earlier < later && faults < 5; ++earlier) {
        const auto& p = bounds[later];
        const auto& q = bounds[earlier];
        if (p[1] <= q[0] || q[1] <= p[0] || p[3] <= q[2] || q[3] <= p[2]) continue;
        for (const Triangle& a : halves[later]) {
          for (const Triangle& b : halves[earlier]) {
            double x = 0, y = 0;
            if (!overlapPoint(a, b, x, y)) continue;
            const Placement onA = Place(a, x, y), onB = Place(b, x, y);
            if (!onA.valid || !onB.valid) continue;
            ++overlaps;
            const double scale = 1e-9 * (std::abs(onA.depth) + std::abs(onB.depth) + 1);
            if (onA.depth < onB.depth - scale) {
              ADD_FAILURE() << "polygon " << later << " lies behind polygon " << earlier << " at ("
                            << x << ", " << y << ") yet comes after it";
              ++faults;
            }
          }
        }
      }
    }
    EXPECT_GT(overlaps, 0);  // the case tests the order
  }
}

// The split between two threads follows the parts' times: run after run at
// the same costs per unit of work, it settles where both parts take as long
// (a first part three times as dear per unit gets a quarter), and within its
// bounds where either part costs next to nothing. The times are given, not
// measured, so that a busy machine changes nothing.
TEST(TwoThreadBalance, SplitsWhereBothPartsTakeAsLong) {
  const struct {
    const char* name;
    double firstCost, secondCost;  // per unit of work
    double settles;
  } cases[] = {
      {"equal costs", 1, 1, 0.5},
      {"first three times as dear", 3, 1, 0.25},
      {"second three times as dear", 1, 3, 0.75},
      {"first nearly free", 1e-9, 1, 1 - TwoThreadBalance::LeastShare},
      {"second nearly free", 1, 1e-9, TwoThreadBalance::LeastShare},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TwoThreadBalance balance;
    for (int run = 0; run < 40; ++run) {
      const double share = balance.FirstShare();
      balance.Update(test.firstCost * share, test.secondCost * (1 - share));
      ASSERT_GE(balance.FirstShare(), TwoThreadBalance::LeastShare);
      ASSERT_LE(balance.FirstShare(), 1 - TwoThreadBalance::LeastShare);
    }
    EXPECT_NEAR(balance.FirstShare(), test.settles, 1e-9);
    // A run in which a part was timed at nothing moves nothing.
    const double settled = balance.FirstShare();
    balance.Update(0, 1);
    balance.Update(1, 0);
    EXPECT_EQ(balance.FirstShare(), settled);
  }
}

// Run does both parts, on two threads, and leaves the split within its bounds
// whatever the parts took.
TEST(TwoThreadBalance, RunDoesBothParts) {
  TwoThreadBalance balance;
  for (int run = 0; run < 4; ++run) {
    bool first = false, second = false;
    balance.Run([&] { first = true; }, [&] { second = true; });
    EXPECT_TRUE(first && second);
    EXPECT_GE(balance.FirstShare(), TwoThreadBalance::LeastShare);
    EXPECT_LE(balance.FirstShare(), 1 - TwoThreadBalance::LeastShare);
  }
}

// A cell's colour is worked out once a picture and never carried into the
// next, across the wrap of the pictures' numbers and a change of grid.
TEST(CellColours, AColourIsWorkedOutOnceAPictureAndNeverCarriedOver) {
  CellColours colours;
  for (int picture = 0; picture < 700; ++picture) {
    colours.Begin(picture < 400 ? 5 : 9);
    const PixelColour fresh{std::uint8_t(picture), std::uint8_t(picture / 256), 7};
    for (const std::size_t cell : {std::size_t(0), std::size_t(4)}) {
      int workedOut = 0;
      const auto colourOf = [&] {
        ++workedOut;
        return fresh;
      };
      EXPECT_EQ(colours.Of(cell, colourOf), fresh) << picture;
      EXPECT_EQ(colours.Of(cell, colourOf), fresh) << picture;
      EXPECT_EQ(workedOut, 1) << "picture " << picture << ", cell " << cell;
    }
  }
}

// Frames one after another in one scratch, so that the cells and the
// pixels split between the threads wherever the last frame's times put
// them, against each frame drawn afresh (split in the middle): the same
// pixels, and the same owner at every pixel.
TEST(Surface, FramesInOneScratchAreTheFreshPictures) {
  PlotFields fields = DefaultFields();
  fields.Formula = "sin(3*x)*y";
  PictureOptions options = SurfaceOptions(Case{"", "", 30, 20, {-2, 2, -2, 2}, 801}, true);
  options.Colour = options.Box = true;
  View3D view;
  view.SetImageSize(750, 500);
  SurfaceHeights heights;
  PictureScratch scratch;
  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(frame);
    fields.Alfa = 30 + 7 * (frame % 3);
    DrawSurface(view, fields, options, heights, {}, &scratch);
    const Drawn fresh(fields, options);
    ASSERT_PRED_FORMAT2(SamePixels, Pixels(fresh.view.Image()), Pixels(view.Image()));
    const DepthBuffer& kept = scratch.depth;
    const DepthBuffer& afresh = fresh.scratch.depth;
    int differ = 0;
    for (int row = 0; row < kept.Height(); ++row) {
      for (int column = 0; column < kept.Width(); ++column) {
        differ += kept.Owner(column, row) != afresh.Owner(column, row);
      }
    }
    EXPECT_EQ(differ, 0);
  }
}

// The mesh option alone changes nothing: without the surface the lines are
// the plain grid.
// The mesh over the fill is drawn as far as it lies on the picture, as the
// box's edges are: on a wall that leaves the picture at its top, the lines
// climbing it reach the top row, stepped or in one go (through masks on the
// finer grid). The design's lines, plain or hidden, still drop a segment
// with an end off the raster.
TEST(Surface, TheMeshReachesThePicturesEdgeWhereTheFillDoes) {
  constexpr PixelColour Mesh{48, 48, 48}, Red{255, 0, 0};
  PlotFields fields = DefaultFields();
  fields.Formula = "exp(x*50)";
  const auto draw = [&](const PictureOptions& options, bool stepped) {
    View3D view;
    view.SetImageSize(750, 500);
    SurfaceHeights heights;
    const PolylineHook hook = [] { return HookAnswer::Continue; };
    DrawSurface(view, fields, options, heights, stepped ? hook : PolylineHook{});
    return view;
  };
  // The runs of pixels of this colour along the top row.
  const auto runsOnTop = [](const View3D& view, PixelColour colour) {
    int runs = 0;
    for (int column = 0; column < view.Image().Width(); ++column) {
      runs += view.Image().Pixel(column, 0) == colour &&
              (column == 0 || view.Image().Pixel(column - 1, 0) != colour);
    }
    return runs;
  };
  for (const int lines : {41, 161}) {
    SCOPED_TRACE(lines);
    PictureOptions options;
    options.Surface = true;
    options.GridLines = lines;
    const View3D stepped = draw(options, true), whole = draw(options, false);
    EXPECT_PRED_FORMAT2(SamePixels, Pixels(stepped.Image()), Pixels(whole.Image()));
    EXPECT_GE(runsOnTop(whole, Mesh), 30);
    PictureOptions plain, hidden;
    plain.GridLines = hidden.GridLines = lines;
    hidden.HiddenLines = true;
    for (const PictureOptions& design : {plain, hidden}) {
      EXPECT_EQ(runsOnTop(draw(design, true), Red), 0);
      EXPECT_EQ(runsOnTop(draw(design, false), Red), 0);
    }
  }
}

TEST(Surface, TheMeshOptionAloneLeavesThePictureAsItWas) {
  PictureOptions noMesh;
  noMesh.Mesh = false;
  for (const PictureOptions& options : {PictureOptions{}, noMesh}) {
    View3D view;
    view.SetImageSize(750, 500);
    SurfaceHeights heights;
    DrawSurface(view, DefaultFields(), options, heights, {});
    EXPECT_PRED_FORMAT2(SamePixels, DrawCore(DefaultFields()).pixels, Pixels(view.Image()));
  }
}


// Surfaces that pass through each other cut at the exact pixel: at every
// pixel the cell nearest the viewer of either surface shows, by the same
// brute force over both surfaces' triangles (the second's cells numbered
// after the first's), and each surface shows somewhere in its own tints.
TEST(Surface, CrossingSurfacesShowTheNearerAtEveryPixel) {
  struct Pair {
    const char* name;
    const char* first;
    const char* second;
    double alfa, beta;
    int lines;
  };
  const Pair pairs[] = {
      {"paraboloid and plane", "x^2+y^2-2", "0,5*x", 30, 20, 41},
      {"waves through a tilted plane", "sin(3*x)*y", "x-y/2", 200, 12, 81},
      {"seen from below", "exp(-x^2-y^2)", "0,3", 40, -25, 41},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    Case c{pair.name, pair.first, pair.alfa, pair.beta};
    c.lines = pair.lines;
    PictureOptions options = SurfaceOptions(c, false);
    options.Further = {{pair.second}};
    options.Intersections = false;
    const Drawn run(FieldsOf(c), options);
    ASSERT_EQ(run.outcome.End, RunEnd::Done);
    ASSERT_EQ(run.scratch.further.size(), 1u);
    const SurfaceHeights& second = run.scratch.further[0]->heights;
    const int width = run.view.Image().Width(), height = run.view.Image().Height();
    std::vector<Triangle> triangles = TrianglesOf(run.view, run.heights);
    const std::int32_t cells = (pair.lines - 1) * (pair.lines - 1);
    for (Triangle t : TrianglesOf(run.view, second)) {
      t.cell += cells;
      triangles.push_back(t);
    }
    const Expected expected = Nearest(triangles, width, height, 1e-9 * 10);
    const DepthBuffer& depth = run.scratch.depth;
    long faults = 0, firstShown = 0, secondShown = 0;
    std::map<std::int32_t, PixelColour> colours;
    for (int row = 0; row < height && faults < 5; ++row) {
      for (int column = 0; column < width && faults < 5; ++column) {
        const std::size_t at = std::size_t(row) * width + column;
        const std::int32_t owner = depth.Owner(column, row);
        if (owner == DepthBuffer::NoOwner) {
          if (expected.clear[at]) {
            ADD_FAILURE() << "a hole at " << Where(column, row);
            ++faults;
          }
          continue;
        }
        (owner < cells ? firstShown : secondShown) += 1;
        const std::vector<std::int32_t>& allowed = expected.allowed[at];
        if (std::find(allowed.begin(), allowed.end(), owner) == allowed.end()) {
          ADD_FAILURE() << "cell " << owner << " shows at " << Where(column, row)
                        << ", where the nearest is "
                        << (allowed.empty() ? std::string("none") : std::to_string(allowed[0]));
          ++faults;
        }
        const PixelColour shown = run.At(column, row);
        const auto [known, fresh] = colours.insert({owner, shown});
        if (!fresh && known->second != shown) {
          ADD_FAILURE() << "cell " << owner << " in two colours at " << Where(column, row);
          ++faults;
        }
      }
    }
    EXPECT_GT(firstShown, 1000);
    EXPECT_GT(secondShown, 1000);
  }
}

}  // namespace
}  // namespace zsurf
