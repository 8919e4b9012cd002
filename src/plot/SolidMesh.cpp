#include "plot/SolidMesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zsurf {

namespace {

constexpr std::uint32_t NoPoint = std::numeric_limits<std::uint32_t>::max();

std::string NumberText(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// Builds the solid in the grid's own terms: grid point (i, k) is
// (X(i), Y(k)), cell (i, k) the square from it to (i + 1, k + 1). The
// triangles are made counter-clockwise in the plane of i and k, which is
// the x-y plane's own sense unless one of the two runs backwards.
class SolidBuilder {
 public:
  explicit SolidBuilder(const SurfaceHeights& heights)
      : heights_(heights),
        lines_(heights.Lines()),
        cells_(std::max(heights.EvaluatedLines(), 1) - 1) {}

  SolidBuild Build(const SolidRequest& request);

 private:
  bool Used(int i, int k) const {
    return i >= 0 && k >= 0 && i < cells_ && k < lines_ - 1 &&
           used_[std::size_t(i) * std::size_t(lines_ - 1) + k] != 0;
  }
  std::size_t Cell(int i, int k) const { return std::size_t(i) * std::size_t(lines_ - 1) + k; }
  std::size_t Grid(int i, int k) const { return std::size_t(i) * std::size_t(lines_) + k; }

  void MarkUsedCells();
  void FindPieces();
  void NumberPoints();
  // The point of grid point (i, k) on the surface or the base as cell
  // (i, ck) or (i - 1, ck) sees it: where two cells touch only at that
  // corner, each has a point of its own there.
  std::uint32_t Point(const std::vector<std::uint32_t>& points, int i, int k, int ck) const {
    const std::size_t g = Grid(i, k);
    return points[g] + (pinch_[g] != 0 && ck == k - 1 ? 1 : 0);
  }
  void Add(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t piece) {
    triangles_.push_back({a, b, c});
    if (pieces_ > 1) trianglePiece_.push_back(piece);
  }
  void AddTopAndWalls();
  // The wall under the rim from grid point a to b, the surface on its left.
  void AddWall(int ai, int ak, int bi, int bk, int ck, std::int32_t piece);
  void AddBase();
  void AddBaseRun(int i, int k0, int k1);
  std::optional<std::string> Place(const SolidRequest& request, SolidMesh& mesh) const;
  void SortByPiece(SolidMesh& mesh);
  std::optional<std::string> CheckAreas(const SolidMesh& mesh) const;

  const SurfaceHeights& heights_;
  const int lines_;
  const int cells_;  // rows of cells whose lines are evaluated
  std::vector<std::uint8_t> used_;
  std::vector<std::int32_t> piece_;  // each cell's piece, -1 for a cell not used
  std::int32_t pieces_ = 0;
  std::vector<std::uint32_t> top_, bottom_;  // each grid point's first point, or NoPoint
  std::vector<std::uint8_t> pinch_;          // two cells touch there by a corner alone
  std::uint32_t points_ = 0;
  std::size_t rimPoints_ = 0;
  // The box of the surface's points.
  double xLow_ = INFINITY, xHigh_ = -INFINITY, yLow_ = INFINITY, yHigh_ = -INFINITY;
  double zLow_ = INFINITY, zHigh_ = -INFINITY;
  std::vector<SolidMesh::Triangle> triangles_;
  std::vector<std::int32_t> trianglePiece_;
  std::vector<int> lowerChain_, upperChain_;
};

void SolidBuilder::MarkUsedCells() {
  const int columns = lines_ - 1;
  used_.assign(std::size_t(std::max(cells_, 0)) * std::size_t(std::max(columns, 0)), 0);
  for (int i = 0; i < cells_; ++i) {
    const double *z0 = heights_.LineZ(i), *z1 = heights_.LineZ(i + 1);
    const std::uint8_t *d0 = heights_.LineDefined(i), *d1 = heights_.LineDefined(i + 1);
    const auto defined = [](const std::uint8_t* d, const double* z, int k) {
      return d[k] != 0 && std::isfinite(z[k]);
    };
    for (int k = 0; k < columns; ++k) {
      used_[Cell(i, k)] = defined(d0, z0, k) && defined(d0, z0, k + 1) && defined(d1, z1, k) &&
                          defined(d1, z1, k + 1);
    }
  }
}

void SolidBuilder::FindPieces() {
  piece_.assign(used_.size(), -1);
  std::vector<std::pair<int, int>> stack;
  for (int i = 0; i < cells_; ++i) {
    for (int k = 0; k < lines_ - 1; ++k) {
      if (!Used(i, k) || piece_[Cell(i, k)] >= 0) continue;
      const std::int32_t piece = pieces_++;
      piece_[Cell(i, k)] = piece;
      stack.emplace_back(i, k);
      while (!stack.empty()) {
        const auto [ci, ck] = stack.back();
        stack.pop_back();
        for (const auto& [ni, nk] :
             {std::pair{ci - 1, ck}, {ci + 1, ck}, {ci, ck - 1}, {ci, ck + 1}}) {
          if (!Used(ni, nk) || piece_[Cell(ni, nk)] >= 0) continue;
          piece_[Cell(ni, nk)] = piece;
          stack.emplace_back(ni, nk);
        }
      }
    }
  }
}

// A point on the surface for every corner of a used cell, and one on the
// base for every corner on the rim; two of each where cells touch by a
// corner alone.
void SolidBuilder::NumberPoints() {
  const std::size_t points = std::size_t(lines_) * std::size_t(lines_);
  top_.assign(points, NoPoint);
  bottom_.assign(points, NoPoint);
  pinch_.assign(points, 0);
  for (int i = 0; i <= cells_; ++i) {
    for (int k = 0; k < lines_; ++k) {
      const bool q0 = Used(i, k), q1 = Used(i - 1, k), q2 = Used(i - 1, k - 1), q3 = Used(i, k - 1);
      if (!(q0 || q1 || q2 || q3)) continue;
      const bool pinch = (q0 && q2 && !q1 && !q3) || (q1 && q3 && !q0 && !q2);
      const std::size_t g = Grid(i, k);
      pinch_[g] = pinch;
      top_[g] = points_;
      points_ += 1 + pinch;
      xLow_ = std::min(xLow_, heights_.X(i));
      xHigh_ = std::max(xHigh_, heights_.X(i));
      yLow_ = std::min(yLow_, heights_.Y(k));
      yHigh_ = std::max(yHigh_, heights_.Y(k));
      zLow_ = std::min(zLow_, heights_.Z(i, k));
      zHigh_ = std::max(zHigh_, heights_.Z(i, k));
      if (q0 && q1 && q2 && q3) continue;
      bottom_[g] = points_;
      points_ += 1 + pinch;
      rimPoints_ += 1 + pinch;
    }
  }
}

void SolidBuilder::AddWall(int ai, int ak, int bi, int bk, int ck, std::int32_t piece) {
  const std::uint32_t aTop = Point(top_, ai, ak, ck), aBase = Point(bottom_, ai, ak, ck);
  const std::uint32_t bTop = Point(top_, bi, bk, ck), bBase = Point(bottom_, bi, bk, ck);
  Add(aTop, aBase, bBase, piece);
  Add(aTop, bBase, bTop, piece);
}

void SolidBuilder::AddTopAndWalls() {
  for (int i = 0; i < cells_; ++i) {
    for (int k = 0; k < lines_ - 1; ++k) {
      if (!Used(i, k)) continue;
      const std::int32_t piece = piece_[Cell(i, k)];
      const std::uint32_t p00 = Point(top_, i, k, k), p10 = Point(top_, i + 1, k, k);
      const std::uint32_t p11 = Point(top_, i + 1, k + 1, k), p01 = Point(top_, i, k + 1, k);
      Add(p00, p10, p11, piece);
      Add(p00, p11, p01, piece);
      // The cell's sides counter-clockwise, each a rim where no cell lies beyond it.
      if (!Used(i, k - 1)) AddWall(i, k, i + 1, k, k, piece);
      if (!Used(i + 1, k)) AddWall(i + 1, k, i + 1, k + 1, k, piece);
      if (!Used(i, k + 1)) AddWall(i + 1, k + 1, i, k + 1, k, piece);
      if (!Used(i - 1, k)) AddWall(i, k + 1, i, k, k, piece);
    }
  }
}

// The base under a run of used cells k0..k1 of row i: the strip between
// grid lines i and i + 1, with a point on each only where the rim passes or
// a neighbouring row's strip has one, so that the strips and the walls meet
// edge to edge. The two chains of points are zipped into triangles facing
// down.
void SolidBuilder::AddBaseRun(int i, int k0, int k1) {
  const auto chain = [&](std::vector<int>& chain, int beyond) {
    chain.clear();
    for (int k = k0; k <= k1 + 1; ++k) {
      if (k == k0 || k == k1 + 1 || !(Used(beyond, k - 1) && Used(beyond, k))) chain.push_back(k);
    }
  };
  chain(lowerChain_, i - 1);
  chain(upperChain_, i + 1);
  const auto lower = [&](std::size_t a) {
    const int k = lowerChain_[a];
    return Point(bottom_, i, k, std::min(k, k1));
  };
  const auto upper = [&](std::size_t b) {
    const int k = upperChain_[b];
    return Point(bottom_, i + 1, k, std::min(k, k1));
  };
  const std::int32_t piece = piece_[Cell(i, k0)];
  std::size_t a = 0, b = 0;
  const std::size_t lastA = lowerChain_.size() - 1, lastB = upperChain_.size() - 1;
  while (a < lastA || b < lastB) {
    if (b == lastB || (a < lastA && lowerChain_[a + 1] < upperChain_[b + 1])) {
      Add(lower(a), lower(a + 1), upper(b), piece);
      ++a;
    } else {
      Add(lower(a), upper(b + 1), upper(b), piece);
      ++b;
    }
  }
}

void SolidBuilder::AddBase() {
  for (int i = 0; i < cells_; ++i) {
    int k = 0;
    while (k < lines_ - 1) {
      if (!Used(i, k)) {
        ++k;
        continue;
      }
      const int k0 = k;
      while (k + 1 < lines_ - 1 && Used(i, k + 1)) ++k;
      AddBaseRun(i, k0, k);
      ++k;
    }
  }
}

// The points' places in millimetres, once the base and the box are known;
// a reason when there is no sound solid.
std::optional<std::string> SolidBuilder::Place(const SolidRequest& request, SolidMesh& mesh) const {
  if (!(xHigh_ > xLow_) || !(yHigh_ > yLow_)) return "the function limits enclose no area";
  const long double width = (long double)xHigh_ - xLow_, depth = (long double)yHigh_ - yLow_;
  double base;
  if (request.Base) {
    base = *request.Base;
  } else {
    const long double range = (long double)zHigh_ - zLow_;
    base = double(zLow_ - range / 10);
    // A flat surface (or one whose heights differ by less than they can
    // tell) stands on a tenth of the limits' longer side.
    if (!(base < zLow_)) base = double(zLow_ - std::max(width, depth) / 10);
  }
  if (!std::isfinite(base)) return "the base would lie beyond the range of numbers";
  if (!(base < zLow_)) {
    return "the base " + NumberText(base) + " does not lie below the surface's lowest height " +
           NumberText(zLow_);
  }
  mesh.Base = base;
  // Times a height factor of 1 the heights are exactly as they are.
  const long double heightFactor = request.HeightFactor;
  const long double height = ((long double)zHigh_ - base) * heightFactor;
  const long double scale = request.SizeMm / std::max({width, depth, height});
  mesh.Points.resize(points_);
  for (int i = 0; i <= cells_; ++i) {
    const float x = float(((long double)heights_.X(i) - xLow_) * scale);
    const double* z = heights_.LineZ(i);
    for (int k = 0; k < lines_; ++k) {
      const std::size_t g = Grid(i, k);
      if (top_[g] == NoPoint) continue;
      const float y = float(((long double)heights_.Y(k) - yLow_) * scale);
      const SolidMesh::Point onTop{x, y, float(((long double)z[k] - base) * heightFactor * scale)};
      mesh.Points[top_[g]] = onTop;
      if (pinch_[g]) mesh.Points[top_[g] + 1] = onTop;
      if (bottom_[g] == NoPoint) continue;
      mesh.Points[bottom_[g]] = {x, y, 0};
      if (pinch_[g]) mesh.Points[bottom_[g] + 1] = {x, y, 0};
    }
  }
  return std::nullopt;
}

// Rounded to 32 bits, points of a very fine or very lopsided surface may
// fall together: such a triangle would have no area.
std::optional<std::string> SolidBuilder::CheckAreas(const SolidMesh& mesh) const {
  for (const SolidMesh::Triangle& t : mesh.Triangles) {
    const SolidMesh::Point &a = mesh.Points[t[0]], &b = mesh.Points[t[1]], &c = mesh.Points[t[2]];
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    if (u[1] * v[2] - u[2] * v[1] == 0 && u[2] * v[0] - u[0] * v[2] == 0 &&
        u[0] * v[1] - u[1] * v[0] == 0) {
      return "the surface's points lie too close together for the 32-bit numbers of a solid's "
             "file";
    }
  }
  return std::nullopt;
}

// The triangles piece by piece, each piece's in the order they were made;
// turned over where the grid's sense is not the x-y plane's.
void SolidBuilder::SortByPiece(SolidMesh& mesh) {
  const bool turned =
      (heights_.X(lines_ - 1) - heights_.X(0) < 0) != (heights_.Y(lines_ - 1) - heights_.Y(0) < 0);
  if (turned) {
    for (SolidMesh::Triangle& triangle : triangles_) std::swap(triangle[1], triangle[2]);
  }
  if (pieces_ == 1) {
    mesh.Triangles = std::move(triangles_);
    mesh.PieceEnds = {mesh.Triangles.size()};
    return;
  }
  std::vector<std::size_t> starts(std::size_t(pieces_) + 1, 0);
  for (const std::int32_t piece : trianglePiece_) ++starts[std::size_t(piece) + 1];
  for (std::size_t p = 1; p < starts.size(); ++p) starts[p] += starts[p - 1];
  mesh.PieceEnds.assign(starts.begin() + 1, starts.end());
  mesh.Triangles.resize(triangles_.size());
  for (std::size_t t = 0; t < triangles_.size(); ++t) {
    mesh.Triangles[starts[std::size_t(trianglePiece_[t])]++] = triangles_[t];
  }
}

SolidBuild SolidBuilder::Build(const SolidRequest& request) {
  SolidBuild build;
  if (lines_ >= 2 && cells_ >= 1) {
    MarkUsedCells();
    FindPieces();
  }
  if (pieces_ == 0) {
    build.Error = "the surface has no cell with four defined corners";
    return build;
  }
  NumberPoints();
  SolidMesh mesh;
  std::optional<std::string> error = Place(request, mesh);
  if (!error) {
    const std::size_t cellsUsed = std::size_t(std::count(used_.begin(), used_.end(), 1));
    // Two triangles a cell; about two for each rim point's wall, and as many for the base.
    triangles_.reserve(2 * cellsUsed + 4 * rimPoints_ + 16);
    if (pieces_ > 1) trianglePiece_.reserve(triangles_.capacity());
    AddTopAndWalls();
    AddBase();
    SortByPiece(mesh);
    error = CheckAreas(mesh);
  }
  if (error) {
    build.Error = *error;
  } else {
    build.Mesh = std::move(mesh);
  }
  return build;
}

}  // namespace

SolidBuild BuildSolid(const SurfaceHeights& heights, const SolidRequest& request) {
  return SolidBuilder(heights).Build(request);
}

}  // namespace zsurf
