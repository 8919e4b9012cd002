#include "plot/PointLookup.h"

#include <array>
#include <charconv>
#include <cmath>

#include "numeric/Numeric.h"
#include "view/DepthBuffer.h"

namespace zsurf {

namespace {

std::optional<double> ValueAt(View3D& view, const DecodedProgram& program, double x, double y) {
  view.VarX = x;
  view.VarY = y;
  try {
    const EvaluationResult result = view.EvaluateFormula(program);
    if (result.Error || !std::isfinite(result.Value)) return std::nullopt;
    return result.Value;
  } catch (const FloatingPointFault&) {
    return std::nullopt;
  }
}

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

}  // namespace

std::optional<SurfacePointUnder> SurfacePointAt(View3D& view, const SurfaceHeights& heights,
                                                double column, double row) {
  const int lines = heights.Lines(), columns = std::min(heights.EvaluatedLines(), lines);
  const ViewingDirection towards(view);
  const auto corner = [&](int i, int k) {
    const SpacePoint s{heights.X(i), heights.Y(k), heights.Z(i, k)};
    return Corner{view.UnroundedPictureOf(s), towards.DepthOf(s), s.x, s.y, s.z};
  };
  std::optional<SurfacePointUnder> best;
  double bestDepth = 0;
  for (int i = 0; i + 1 < columns; ++i) {
    for (int k = 0; k + 1 < lines; ++k) {
      if (!heights.Defined(i, k) || !heights.Defined(i + 1, k) || !heights.Defined(i + 1, k + 1) ||
          !heights.Defined(i, k + 1)) {
        continue;
      }
      const Corner c[4] = {corner(i, k), corner(i + 1, k), corner(i + 1, k + 1), corner(i, k + 1)};
      for (const auto& [a, b, d] : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
        const auto w = Inside(c[a], c[b], c[d], column, row);
        if (!w) continue;
        const double depth =
            double((*w)[0] * c[a].depth + (*w)[1] * c[b].depth + (*w)[2] * c[d].depth);
        if (best && depth <= bestDepth) continue;
        bestDepth = depth;
        best = SurfacePointUnder{double((*w)[0] * c[a].x + (*w)[1] * c[b].x + (*w)[2] * c[d].x),
                                 double((*w)[0] * c[a].y + (*w)[1] * c[b].y + (*w)[2] * c[d].y),
                                 0,
                                 i,
                                 k,
                                 0};
      }
    }
  }
  if (!best) return std::nullopt;
  const double savedX = view.VarX, savedY = view.VarY;
  const DecodedProgram& program = heights.Program();
  // Newton's method on the picture point of (x, y, f(x, y)), its derivatives
  // by differences a millionth of the cell across.
  const double hx = (heights.X(best->i + 1) - heights.X(best->i)) * 1e-6;
  const double hy = (heights.Y(best->k + 1) - heights.Y(best->k)) * 1e-6;
  double x = best->x, y = best->y;
  const auto picture = [&](double px, double py) -> std::optional<PicturePoint> {
    const std::optional<double> z = ValueAt(view, program, px, py);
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
  const std::optional<double> z = ValueAt(view, program, x, y);
  if (z) {
    best->x = x;
    best->y = y;
    best->z = *z;
  } else {
    const std::optional<double> z0 = ValueAt(view, program, best->x, best->y);
    if (!z0) {
      view.VarX = savedX;
      view.VarY = savedY;
      return std::nullopt;
    }
    best->z = *z0;
  }
  best->offset = Distance(view.UnroundedPictureOf({best->x, best->y, best->z}), column, row);
  view.VarX = savedX;
  view.VarY = savedY;
  return best;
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

}  // namespace zsurf
