#include "plot/ProjectedGrid.h"

#include <algorithm>

#include "plot/TwoThreads.h"

namespace zsurf {

namespace {

// Fewer points than this stay on one thread: starting a second costs more
// than it saves.
constexpr std::size_t PointsForTwoThreads = 20000;

}  // namespace

void ProjectedGrid::Reset(int lines, const ViewingDirection& towardsViewer) {
  lines_ = lines;
  projected_ = 0;
  anyFault_ = false;
  termsReady_ = false;
  drawableBounds_ = {};
  towards_ = towardsViewer;
  // Each line's points and faults are written whole when it is projected.
  points_.resize(std::size_t(lines) * lines);
  pixels_.resize(std::size_t(lines) * lines);
  faults_.resize(std::size_t(lines) * lines);
  drawable_.resize(std::size_t(lines) * lines);
}

void ProjectedGrid::PrepareTerms(const View3D& view, const SurfaceHeights& heights) {
  if (termsReady_) return;
  xTerms_.resize(lines_);
  yTerms_.resize(lines_);
  for (int line = 0; line < lines_; ++line) {
    xTerms_[line] = view.XTerms(heights.X(line));
    yTerms_[line] = view.YTerms(heights.Y(line));
  }
  yQuick_ = View3D::QuickColumnsOf(yTerms_);
  termsReady_ = true;
}

void ProjectedGrid::Band::Take(const Band& other) {
  fault = fault || other.fault;
  bounds = Joined(bounds, other.bounds);
}

void ProjectedGrid::Take(const Band& band) {
  anyFault_ = anyFault_ || band.fault;
  Band all{false, drawableBounds_};
  all.Take(band);
  drawableBounds_ = all.bounds;
}

// Each point is projected on its own, so the lines may go in two bands on
// two threads with the very results of one: no point's projection reads
// another's, and each band writes only its own lines' points and faults.
template <typename Project>
ProjectedGrid::Band ProjectedGrid::InBands(int first, int end, std::size_t pointsPerLine,
                                           Project project) {
  if (end <= first) return {};
  if (std::size_t(end - first) * pointsPerLine < PointsForTwoThreads) return project(first, end);
  const int middle = first + (end - first + 1) / 2;
  Band band, later;
  OnTwoThreads([&] { band = project(first, middle); }, [&] { later = project(middle, end); });
  band.Take(later);
  return band;
}

void ProjectedGrid::ProjectEvaluated(const View3D& view, const SurfaceHeights& heights) {
  PrepareTerms(view, heights);
  const int end = heights.EvaluatedLines();
  Take(InBands(projected_, end, lines_,
               [&](int first, int last) { return ProjectLines(view, heights, first, last); }));
  projected_ = std::max(projected_, end);
}

void ProjectedGrid::ProjectChosen(const View3D& view, const SurfaceHeights& heights,
                                  const std::vector<int>& chosen, bool pixelsOnly) {
  PrepareTerms(view, heights);
  std::vector<std::uint8_t> whole(lines_, 0);
  for (const int line : chosen) whole[line] = 1;
  const bool every = chosen.size() == std::size_t(lines_);
  projected_ = 0;
  anyFault_ = false;
  drawableBounds_ = {};
  Take(InBands(0, heights.EvaluatedLines(), every ? lines_ : chosen.size(),
               [&](int first, int last) {
                 return ProjectLines(view, heights, first, last, &whole, &chosen, pixelsOnly);
               }));
}

void ProjectedGrid::ProjectPoint(const View3D& view, const SurfaceHeights& heights, int i, int k,
                                 bool pixelsOnly, Band& band) {
  const std::size_t at = Index(i, k);
  std::uint8_t fault = 0, drawable = 0;
  if (heights.Defined(i, k)) {
    try {
      if (pixelsOnly) {
        pixels_[at] = view.ProjectPixel(heights.Z(i, k), xTerms_[i], yTerms_[k]);
      } else {
        points_[at] = view.Project({heights.X(i), heights.Y(k), heights.Z(i, k)}, xTerms_[i],
                                   yTerms_[k], towards_.x, towards_.y, towards_.z);
        pixels_[at] = points_[at].pixel;
      }
      const PixelPoint pixel = pixels_[at];
      if (view.OnImage(pixel)) {
        drawable = 1;
        band.bounds =
            Joined(band.bounds, {pixel.column, pixel.row, pixel.column + 1, pixel.row + 1});
      }
    } catch (const FloatingPointFault& error) {
      fault = std::uint8_t(int(error.kind()) + 1);
      band.fault = true;
    }
  }
  faults_[at] = fault;
  drawable_[at] = drawable;
}

ProjectedGrid::Band ProjectedGrid::ProjectLines(const View3D& view, const SurfaceHeights& heights,
                                                int first, int end,
                                                const std::vector<std::uint8_t>* whole,
                                                const std::vector<int>* columns, bool pixelsOnly) {
  Band band;
  std::vector<double> pictureX, pictureY;  // room for QuickPoints
  for (int i = first; i < end; ++i) {
    if (!whole || (*whole)[i]) {
      if (pixelsOnly) {
        QuickPixels(view, heights, i, band);
      } else {
        QuickPoints(view, heights, i, pictureX, pictureY, band);
      }
    } else {
      for (const int k : *columns) ProjectPoint(view, heights, i, k, pixelsOnly, band);
    }
  }
  return band;
}

// A pixel found in doubles: no fault, drawable where it lies on the image,
// the bounds taken without a branch.
void ProjectedGrid::NotePixel(PixelPoint pixel, std::int32_t width, std::int32_t height,
                              std::uint8_t& fault, std::uint8_t& drawable, PixelRect& bounds) {
  fault = 0;
  const bool onImage = std::uint32_t(pixel.column) < std::uint32_t(width) &&
                       std::uint32_t(pixel.row) < std::uint32_t(height);
  drawable = onImage;
  if (onImage) {
    bounds.left = std::min(bounds.left, pixel.column);
    bounds.right = std::max(bounds.right, pixel.column + 1);
    bounds.top = std::min(bounds.top, pixel.row);
    bounds.bottom = std::max(bounds.bottom, pixel.row + 1);
  }
}

// The line's pixels in doubles first, then each point's bookkeeping, with
// the few points left unsure projected by ProjectPoint.
void ProjectedGrid::QuickPixels(const View3D& view, const SurfaceHeights& heights, int i,
                                Band& band) {
  const std::size_t start = Index(i, 0);
  PixelPoint* pixels = pixels_.data() + start;
  view.QuickPixels(xTerms_[i], yQuick_, heights.LineZ(i), lines_, pixels);
  const std::uint8_t* defined = heights.LineDefined(i);
  const std::int32_t width = view.Image().Width(), height = view.Image().Height();
  PixelRect bounds{width, height, 0, 0};
  for (int k = 0; k < lines_; ++k) {
    if (!defined[k] || pixels[k].column == View3D::OffRaster) {
      ProjectPoint(view, heights, i, k, true, band);
      continue;
    }
    NotePixel(pixels[k], width, height, faults_[start + k], drawable_[start + k], bounds);
  }
  if (!bounds.Empty()) band.Take({false, bounds});
}

void ProjectedGrid::QuickPoints(const View3D& view, const SurfaceHeights& heights, int i,
                                std::vector<double>& columns, std::vector<double>& rows,
                                Band& band) {
  const std::size_t start = Index(i, 0);
  columns.resize(lines_);
  rows.resize(lines_);
  const double* z = heights.LineZ(i);
  PixelPoint* pixels = pixels_.data() + start;
  view.QuickPixels(xTerms_[i], yQuick_, z, lines_, pixels);
  view.QuickPicturePoints(xTerms_[i], yQuick_, z, lines_, columns.data(), rows.data());
  const std::uint8_t* defined = heights.LineDefined(i);
  const std::int32_t width = view.Image().Width(), height = view.Image().Height();
  const double x = heights.X(i);
  PixelRect bounds{width, height, 0, 0};
  for (int k = 0; k < lines_; ++k) {
    if (!defined[k] || pixels[k].column == View3D::OffRaster) {
      ProjectPoint(view, heights, i, k, false, band);
      continue;
    }
    // Project's depth, in its order.
    const double depth = towards_.x * x + towards_.y * heights.Y(k) + towards_.z * z[k];
    points_[start + k] = {pixels[k], columns[k], rows[k], depth};
    NotePixel(pixels[k], width, height, faults_[start + k], drawable_[start + k], bounds);
  }
  if (!bounds.Empty()) band.Take({false, bounds});
}

}  // namespace zsurf
