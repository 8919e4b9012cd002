#include "plot/PointLookup.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "numeric/Numeric.h"
#include "view/DepthBuffer.h"

namespace zsurf {

namespace {

struct Corner {
  PicturePoint p;
  double depth;
  double x, y, z;
};

// The barycentric weights of (px, py) in the triangle, when it lies inside.
std::optional<std::array<long double, 3>> Inside(const Corner& a, const Corner& b, const Corner& c,
                                                 double px, double py) {
  const long double area = (Extended(b.p.x) - a.p.x) * (Extended(c.p.y) - a.p.y) -
                           (Extended(c.p.x) - a.p.x) * (Extended(b.p.y) - a.p.y);
  if (area == 0 || !std::isfinite(double(area))) return std::nullopt;
  const long double wa = ((Extended(b.p.x) - px) * (Extended(c.p.y) - py) -
                          (Extended(c.p.x) - px) * (Extended(b.p.y) - py)) /
                         area;
  const long double wb = ((Extended(c.p.x) - px) * (Extended(a.p.y) - py) -
                          (Extended(a.p.x) - px) * (Extended(c.p.y) - py)) /
                         area;
  const long double wc = 1 - wa - wb;
  if (wa < 0 || wb < 0 || wc < 0) return std::nullopt;
  return std::array<long double, 3>{wa, wb, wc};
}

double Distance(const PicturePoint& a, double px, double py) {
  return std::hypot(a.x - px, a.y - py);
}

void AppendNumber(std::string& text, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, result.ptr);
}

// The cell whose triangle lies nearest the viewer at a picture point, of the
// cells tried, in the order tried: of equally near triangles the first
// keeps the point, as in the depth buffer.
class NearestCell {
 public:
  NearestCell(const View3D& view, const SurfaceHeights& heights, double column, double row)
      : view_(view), heights_(heights), towards_(view), column_(column), row_(row) {}

  // Tries the cell by its corner of least x and y, whose four points are
  // defined; picture(i, k) gives a point's picture point.
  template <typename PictureOfPoint>
  void Try(int i, int k, const PictureOfPoint& picture) {
    const auto corner = [&](int ci, int ck) {
      const SpacePoint s{heights_.X(ci), heights_.Y(ck), heights_.Z(ci, ck)};
      return Corner{picture(ci, ck), towards_.DepthOf(s), s.x, s.y, s.z};
    };
    const Corner c[4] = {corner(i, k), corner(i + 1, k), corner(i + 1, k + 1), corner(i, k + 1)};
    for (const auto& [a, b, d] : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
      const auto w = Inside(c[a], c[b], c[d], column_, row_);
      if (!w) continue;
      const double depth =
          double((*w)[0] * c[a].depth + (*w)[1] * c[b].depth + (*w)[2] * c[d].depth);
      if (best_ && depth <= bestDepth_) continue;
      bestDepth_ = depth;
      best_ = SurfacePointUnder{double((*w)[0] * c[a].x + (*w)[1] * c[b].x + (*w)[2] * c[d].x),
                                double((*w)[0] * c[a].y + (*w)[1] * c[b].y + (*w)[2] * c[d].y),
                                0,
                                i,
                                k,
                                0};
    }
  }
  PicturePoint PictureOf(int i, int k) const {
    return view_.UnroundedPictureOf({heights_.X(i), heights_.Y(k), heights_.Z(i, k)});
  }
  const std::optional<SurfacePointUnder>& Best() const { return best_; }

 private:
  const View3D& view_;
  const SurfaceHeights& heights_;
  const ViewingDirection towards_;
  const double column_, row_;
  std::optional<SurfacePointUnder> best_;
  double bestDepth_ = 0;
};

bool CellDefined(const SurfaceHeights& heights, int i, int k) {
  return heights.Defined(i, k) && heights.Defined(i + 1, k) && heights.Defined(i + 1, k + 1) &&
         heights.Defined(i, k + 1);
}

// The point found in the cell, moved on the function itself until it
// projects onto the picture point; nothing where f has no value there.
std::optional<SurfacePointUnder> MovedOntoThePoint(const View3D& view,
                                                   const SurfaceHeights& heights,
                                                   std::optional<SurfacePointUnder> best,
                                                   double column, double row) {
  if (!best) return std::nullopt;
  // Newton's method on the picture point of (x, y, f(x, y)), its derivatives
  // by differences a millionth of the cell across.
  const double hx = (heights.X(best->i + 1) - heights.X(best->i)) * 1e-6;
  const double hy = (heights.Y(best->k + 1) - heights.Y(best->k)) * 1e-6;
  double x = best->x, y = best->y;
  const auto picture = [&](double px, double py) -> std::optional<PicturePoint> {
    const std::optional<double> z = heights.ValueAt(px, py);
    if (!z) return std::nullopt;
    return view.UnroundedPictureOf({px, py, *z});
  };
  for (int step = 0; step < 30; ++step) {
    const std::optional<PicturePoint> p = picture(x, y);
    if (!p || Distance(*p, column, row) < 1e-6) break;
    const std::optional<PicturePoint> px = picture(x + hx, y), py = picture(x, y + hy);
    if (!px || !py) break;
    const double a = (px->x - p->x) / hx, b = (py->x - p->x) / hy;
    const double c = (px->y - p->y) / hx, d = (py->y - p->y) / hy;
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) break;
    const double rx = column - p->x, ry = row - p->y;
    const double nx = x + (d * rx - b * ry) / det, ny = y + (a * ry - c * rx) / det;
    // Stay near the cell found: beyond it another part of the surface may lie
    // nearer the viewer.
    const double cellX = heights.X(best->i + 1) - heights.X(best->i);
    const double cellY = heights.Y(best->k + 1) - heights.Y(best->k);
    if (!(std::fabs(nx - best->x) <= 2 * std::fabs(cellX)) ||
        !(std::fabs(ny - best->y) <= 2 * std::fabs(cellY))) {
      break;
    }
    x = nx;
    y = ny;
  }
  const std::optional<double> z = heights.ValueAt(x, y);
  if (z) {
    best->x = x;
    best->y = y;
    best->z = *z;
  } else {
    const std::optional<double> z0 = heights.ValueAt(best->x, best->y);
    if (!z0) return std::nullopt;
    best->z = *z0;
  }
  best->offset = Distance(view.UnroundedPictureOf({best->x, best->y, best->z}), column, row);
  return best;
}

}  // namespace

std::optional<SurfacePointUnder> SurfacePointAt(const View3D& view, const SurfaceHeights& heights,
                                                double column, double row) {
  const int lines = heights.Lines(), columns = std::min(heights.EvaluatedLines(), lines);
  NearestCell nearest(view, heights, column, row);
  const auto picture = [&](int i, int k) { return nearest.PictureOf(i, k); };
  for (int i = 0; i + 1 < columns; ++i) {
    for (int k = 0; k + 1 < lines; ++k) {
      if (CellDefined(heights, i, k)) nearest.Try(i, k, picture);
    }
  }
  return MovedOntoThePoint(view, heights, nearest.Best(), column, row);
}

SurfacePointFinder::Picture SurfacePointFinder::PictureOf(const View3D& view,
                                                          const SurfaceHeights& heights) {
  return {&heights,
          heights.CurrentSource(),
          heights.Lines(),
          heights.EvaluatedLines(),
          {view.Pxu, view.Pxv, view.Pyu, view.Pyv, view.Pzu, view.Pzv, view.MapKX, view.MapKY,
           view.MapQX, view.MapQY},
          view.Image().Width(),
          view.Image().Height()};
}

// Each defined cell goes to every tile that the bounds of its triangles
// reach (those with a corner that is not finite hold no point), widened a
// little for the rounding of the test inside: so a tile's cells are all that
// may hold a point of it. Cells that reach more tiles than the index can
// hold are tried everywhere instead, the largest first.
void SurfacePointFinder::Build(const View3D& view, const SurfaceHeights& heights) {
  const int lines = heights.Lines(), columns = std::min(heights.EvaluatedLines(), lines);
  const std::int32_t width = view.Image().Width(), height = view.Image().Height();
  tileColumns_ = (width + TilePixels - 1) / TilePixels;
  tileRows_ = (height + TilePixels - 1) / TilePixels;
  points_.assign(std::size_t(std::max(columns, 0)) * lines, PicturePoint{});
  for (int i = 0; i < columns; ++i) {
    for (int k = 0; k < lines; ++k) {
      if (heights.Defined(i, k)) {
        points_[std::size_t(i) * lines + k] =
            view.UnroundedPictureOf({heights.X(i), heights.Y(k), heights.Z(i, k)});
      }
    }
  }
  std::vector<Span>& spans = spans_;
  spans.clear();
  const auto finite = [](const PicturePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
  };
  const auto tileOf = [](double coordinate, std::int32_t tiles) {
    return std::int32_t(std::clamp(std::floor(coordinate / TilePixels), 0.0, double(tiles - 1)));
  };
  for (int i = 0; i + 1 < columns; ++i) {
    for (int k = 0; k + 1 < lines; ++k) {
      if (!CellDefined(heights, i, k)) continue;
      const PicturePoint c[4] = {
          points_[std::size_t(i) * lines + k], points_[std::size_t(i + 1) * lines + k],
          points_[std::size_t(i + 1) * lines + k + 1], points_[std::size_t(i) * lines + k + 1]};
      double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
      for (const auto& [a, b, d] : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
        if (!finite(c[a]) || !finite(c[b]) || !finite(c[d])) continue;
        for (const int corner : {a, b, d}) {
          left = std::min(left, c[corner].x);
          right = std::max(right, c[corner].x);
          top = std::min(top, c[corner].y);
          bottom = std::max(bottom, c[corner].y);
        }
      }
      if (!(left <= right)) continue;
      const double margin = 1e-3 + 1e-9 * std::max({std::fabs(left), std::fabs(right),
                                                    std::fabs(top), std::fabs(bottom)});
      if (right + margin < 0 || bottom + margin < 0 || left - margin >= width ||
          top - margin >= height) {
        continue;
      }
      spans.push_back({i * lines + k, tileOf(left - margin, tileColumns_),
                       tileOf(top - margin, tileRows_), tileOf(right + margin, tileColumns_),
                       tileOf(bottom + margin, tileRows_)});
    }
  }
  // The most tiles a cell may reach and be indexed: as many as keep the
  // index within its size.
  const std::int64_t tiles = std::int64_t(tileColumns_) * tileRows_;
  std::vector<std::int64_t> reaching(std::size_t(tiles) + 1, 0);
  for (const Span& span : spans) ++reaching[std::size_t(span.Tiles())];
  std::int64_t indexed = 0, most = 0;
  for (std::int64_t n = 1; n <= tiles; ++n) {
    if (indexed + n * reaching[std::size_t(n)] > MostIndexed) break;
    indexed += n * reaching[std::size_t(n)];
    most = n;
  }
  tileStart_.assign(std::size_t(tiles) + 1, 0);
  everywhere_.clear();
  for (const Span& span : spans) {
    if (span.Tiles() > most) {
      everywhere_.push_back(span.cell);
      continue;
    }
    for (std::int32_t r = span.top; r <= span.bottom; ++r) {
      for (std::int32_t t = r * tileColumns_ + span.left; t <= r * tileColumns_ + span.right; ++t) {
        ++tileStart_[std::size_t(t) + 1];
      }
    }
  }
  for (std::size_t t = 1; t < tileStart_.size(); ++t) tileStart_[t] += tileStart_[t - 1];
  tileCells_.resize(std::size_t(tileStart_.back()));
  std::vector<std::int32_t> next(tileStart_.begin(), tileStart_.end() - 1);
  // In the order of the cells, so that each tile's cells stay in it.
  for (const Span& span : spans) {
    if (span.Tiles() > most) continue;
    for (std::int32_t r = span.top; r <= span.bottom; ++r) {
      for (std::int32_t t = r * tileColumns_ + span.left; t <= r * tileColumns_ + span.right; ++t) {
        tileCells_[std::size_t(next[std::size_t(t)]++)] = span.cell;
      }
    }
  }
}

std::optional<SurfacePointUnder> SurfacePointFinder::At(const View3D& view,
                                                        const SurfaceHeights& heights,
                                                        double column, double row) {
  const std::int32_t width = view.Image().Width(), height = view.Image().Height();
  // The columns left out of the window hold the colour bar, not the surface.
  if (view.WindowColumns() < width && column >= view.WindowColumns() - 0.5) return std::nullopt;
  // Off the picture nothing is indexed: every cell is tried.
  if (!(column >= 0 && column < width && row >= 0 && row < height)) {
    return SurfacePointAt(view, heights, column, row);
  }
  Picture picture = PictureOf(view, heights);
  if (!built_ || !(*built_ == picture)) {
    Build(view, heights);
    built_ = std::move(picture);
  }
  const int lines = heights.Lines();
  NearestCell nearest(view, heights, column, row);
  const auto pictureOf = [&](int i, int k) { return points_[std::size_t(i) * lines + k]; };
  const std::size_t tile =
      std::size_t(std::int32_t(row / TilePixels)) * tileColumns_ + std::size_t(column / TilePixels);
  // Both lists in the cells' order, merged: the cells are tried in the order
  // SurfacePointAt tries them.
  const std::int32_t* a = tileCells_.data() + tileStart_[tile];
  const std::int32_t* const aEnd = tileCells_.data() + tileStart_[tile + 1];
  const std::int32_t* b = everywhere_.data();
  const std::int32_t* const bEnd = b + everywhere_.size();
  while (a != aEnd || b != bEnd) {
    const std::int32_t cell = b == bEnd || (a != aEnd && *a < *b) ? *a++ : *b++;
    nearest.Try(cell / lines, cell % lines, pictureOf);
  }
  return MovedOntoThePoint(view, heights, nearest.Best(), column, row);
}

std::array<std::string, 3> SurfacePointLines(const SurfacePointUnder& point) {
  std::array<std::string, 3> lines{"x = ", "y = ", "z = "};
  AppendNumber(lines[0], point.x);
  AppendNumber(lines[1], point.y);
  AppendNumber(lines[2], point.z);
  return lines;
}

std::string SurfacePointText(const std::optional<SurfacePointUnder>& point) {
  if (!point) return "\u2014";
  const std::array<std::string, 3> lines = SurfacePointLines(*point);
  return lines[0] + ", " + lines[1] + ", " + lines[2];
}

std::optional<SurfacesPointUnder> SurfacesPointFinder::At(
    const View3D& view, const std::vector<const SurfaceHeights*>& surfaces, double column,
    double row) {
  if (finders_.size() < surfaces.size()) finders_.resize(surfaces.size());
  const ViewingDirection towards(view);
  std::optional<SurfacesPointUnder> nearest;
  double nearestDepth = 0;
  for (std::size_t s = 0; s < surfaces.size(); ++s) {
    const std::optional<SurfacePointUnder> point = finders_[s].At(view, *surfaces[s], column, row);
    if (!point) continue;
    const double depth = towards.DepthOf({point->x, point->y, point->z});
    if (!nearest || depth > nearestDepth) {
      nearest = SurfacesPointUnder{s, *point};
      nearestDepth = depth;
    }
  }
  return nearest;
}

}  // namespace zsurf
