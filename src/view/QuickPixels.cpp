// The quick pixels of a grid line: one loop of double arithmetic with no
// branch, which the compiler turns into vector instructions (this file is
// built with the vectoriser on; the results are those of the scalar
// instructions, operation by operation).

#include <algorithm>
#include <cmath>

#include "view/View3D.h"

namespace zsurf {

View3D::QuickColumns View3D::QuickColumnsOf(const std::vector<AxisTerms>& yTerms) {
  QuickColumns columns;
  columns.u.reserve(yTerms.size());
  columns.v.reserve(yTerms.size());
  for (const AxisTerms& terms : yTerms) {
    columns.u.push_back(double(terms.u));
    columns.v.push_back(double(terms.v));
    columns.uSize = std::max(columns.uSize, std::fabs(columns.u.back()));
    columns.vSize = std::max(columns.vSize, std::fabs(columns.v.back()));
  }
  // A term beyond the double range makes every size infinite: nothing is sure.
  return columns;
}

void View3D::QuickPixels(const AxisTerms& x, const QuickColumns& y, const double* z,
                         std::size_t n, PixelPoint* pixels) const {
  // The slack is 2^-46 of the magnitudes; the double sums are within about
  // ten roundings of 2^-53 of them. Least covers products that underflow.
  constexpr double Slack = 0x1p-46, Least = 0x1p-1000;
  // Sums of moderate terms stay far from the double range; Within keeps the
  // coordinates where adding and taking away 1.5 * 2^52 rounds them half to
  // even, and where they fit 32 bits.
  constexpr double Moderate = 0x1p900, Within = 0x1p30, Shift = 0x1.8p52;
  const double xu = double(x.u), xv = double(x.v);
  // The magnitudes of each sum's terms but the height's.
  const double uRest = std::fabs(xu) + y.uSize + Least, vRest = std::fabs(xv) + y.vSize + Least;
  // A height at or beyond zLimit is left to ProjectPixel; where the other
  // terms are not moderate, every height is. A height factor's larger z
  // coefficients lower the limit so that the height's term stays moderate.
  const bool moderate = uRest < Moderate && vRest < Moderate;
  const double zLimit = moderate ? Moderate / std::max({1.0, std::fabs(Pzu), std::fabs(Pzv)}) : 0;
  const double columnSlack = Slack * (std::fabs(MapKX) * uRest + std::fabs(MapQX));
  const double columnSlackPerZ = Slack * std::fabs(MapKX) * std::fabs(Pzu);
  const double rowSlack = Slack * (std::fabs(MapKY) * vRest + std::fabs(MapQY));
  const double rowSlackPerZ = Slack * std::fabs(MapKY) * std::fabs(Pzv);
  const double pzu = Pzu, pzv = Pzv, kx = MapKX, qx = MapQX, ky = MapKY, qy = MapQY;
  const double* yu = y.u.data();
  const double* yv = y.v.data();
  for (std::size_t k = 0; k < n; ++k) {
    const double height = z[k], size = std::fabs(height);
    const double u = (xu + yu[k]) + pzu * height, v = (xv + yv[k]) + pzv * height;
    const double column = kx * u + qx, row = qy - ky * v;
    const double wholeColumn = (column + Shift) - Shift, wholeRow = (row + Shift) - Shift;
    const bool ok = (size < zLimit) & (std::fabs(column) < Within) & (std::fabs(row) < Within) &
                    (std::fabs(column - wholeColumn) + (columnSlack + columnSlackPerZ * size) <
                     0.5) &
                    (std::fabs(row - wholeRow) + (rowSlack + rowSlackPerZ * size) < 0.5);
    pixels[k] = {ok ? std::int32_t(wholeColumn) : OffRaster, std::int32_t(ok ? wholeRow : 0.0)};
  }
}

void View3D::QuickPicturePoints(const AxisTerms& x, const QuickColumns& y, const double* z,
                                std::size_t n, double* columns, double* rows) const {
  const double xu = double(x.u), xv = double(x.v);
  const double pzu = Pzu, pzv = Pzv, kx = MapKX, qx = MapQX, ky = MapKY, qy = MapQY;
  const double* yu = y.u.data();
  const double* yv = y.v.data();
  for (std::size_t k = 0; k < n; ++k) {
    const double u = (xu + yu[k]) + pzu * z[k], v = (xv + yv[k]) + pzv * z[k];
    columns[k] = kx * u + qx;
    rows[k] = qy - ky * v;
  }
}

}  // namespace zsurf
