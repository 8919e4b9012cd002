/*
 * Projects a surface's grid points to pixels, depths and fault marks, held in flat arrays of lines
 * × lines entries, row by row. A picture starts with Reset; the axis terms are then worked out
 * once, and lines are projected either as they are evaluated or for chosen lines alone. Both ways
 * split the lines into bands that may run on two threads, each gathering its own fault flag and
 * bounds, joined afterwards. Within a line a quick pass in doubles settles most points, and those
 * it can't settle go one by one through the path that catches faults.
 */
#include "plot/ProjectedGrid.h"

#include <algorithm>

#include "plot/TwoThreads.h"

namespace zsurf {

// Resizing leaves old entries in place, so nothing here may be read for a point until its line has
// been projected again. Clearing termsReady_ is what makes a new view or new axis values take
// effect.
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

// Once the terms are ready the arguments are ignored, so a changed projection needs a Reset first.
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
  // Happens whenever no line has been evaluated since the last call.
  if (end <= first) return {};
  if (std::size_t(end - first) * pointsPerLine < ProjectionsForTwoThreads) {
    return project(first, end);
  }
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
  std::vector<View3D::AxisTerms> chosenTerms;
  // Kept in the order of chosen, since QuickLine pairs the nth term with the nth gathered height.
  for (const int column : chosen) chosenTerms.push_back(yTerms_[column]);
  chosenQuick_ = View3D::QuickColumnsOf(chosenTerms);
  // Stays 0 afterwards too, because the lines may be only partly filled; ProjectEvaluated must
  // start over from the first.
  projected_ = 0;
  anyFault_ = false;
  drawableBounds_ = {};
  Take(InBands(0, heights.EvaluatedLines(), every ? lines_ : chosen.size(),
               [&](int first, int last) {
                 return ProjectLines(view, heights, first, last, &whole, &chosen, pixelsOnly);
               }));
}

// An undefined point is still written, with both marks cleared, so no mark from an earlier picture
// survives. After a fault the point's pixel isn't usable, so readers must check Drawable first.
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
        // Right and bottom are exclusive: pixel (5, 7) gives the rectangle 5, 7, 6, 8.
        band.bounds =
            Joined(band.bounds, {pixel.column, pixel.row, pixel.column + 1, pixel.row + 1});
      }
    } catch (const FloatingPointFault& error) {
      // Shifted by one so that a kind numbered 0 differs from no fault.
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
  // Scratch space reused from line to line, and local so that two bands never share it.
  LineRoom room;
  for (int i = first; i < end; ++i) {
    QuickLine(view, heights, i, !whole || (*whole)[i] ? nullptr : columns, pixelsOnly, room,
              band);
  }
  return band;
}

// A pixel found in doubles: no fault, drawable where it lies on the image,
// the bounds taken without a branch.
void ProjectedGrid::NotePixel(PixelPoint pixel, std::int32_t width, std::int32_t height,
                              std::uint8_t& fault, std::uint8_t& drawable, PixelRect& bounds) {
  fault = 0;
  // As unsigned, a negative coordinate becomes huge (-1 turns into 4294967295), so one comparison
  // checks both ends.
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

// The line's pixels (and picture points) in doubles first, then each
// point's bookkeeping, with the few points left unsure projected by
// ProjectPoint. A line's listed columns have their heights gathered, and
// the chosen columns' terms, so that they go the same way as a whole line's.
void ProjectedGrid::QuickLine(const View3D& view, const SurfaceHeights& heights, int i,
                              const std::vector<int>* columns, bool pixelsOnly, LineRoom& room,
                              Band& band) {
  const int count = columns ? int(columns->size()) : lines_;
  const std::size_t start = Index(i, 0);
  const double* lineZ = heights.LineZ(i);
  const double* z = lineZ;
  // A whole line is written straight into its place; listed columns aren't adjacent there, so they
  // go through the scratch room.
  PixelPoint* pixels = pixels_.data() + start;
  if (columns) {
    room.z.resize(count);
    room.pixels.resize(count);
    for (int n = 0; n < count; ++n) room.z[n] = lineZ[(*columns)[n]];
    z = room.z.data();
    pixels = room.pixels.data();
  }
  const View3D::QuickColumns& quick = columns ? chosenQuick_ : yQuick_;
  view.QuickPixels(xTerms_[i], quick, z, count, pixels);
  if (!pixelsOnly) {
    room.columns.resize(count);
    room.rows.resize(count);
    view.QuickPicturePoints(xTerms_[i], quick, z, count, room.columns.data(), room.rows.data());
  }
  const std::uint8_t* defined = heights.LineDefined(i);
  const std::int32_t width = view.Image().Width(), height = view.Image().Height();
  const double x = heights.X(i);
  // Starts inside out so that the first pixel sets every side: on a 640-wide image, column 5 gives
  // left min(640, 5) = 5 and right max(0, 6) = 6.
  PixelRect bounds{width, height, 0, 0};
  for (int n = 0; n < count; ++n) {
    const int k = columns ? (*columns)[n] : n;
    if (!defined[k] || pixels[n].column == View3D::OffRaster) {
      ProjectPoint(view, heights, i, k, pixelsOnly, band);
      continue;
    }
    const std::size_t at = start + k;
    if (columns) pixels_[at] = pixels[n];  // a whole line's are there already
    if (!pixelsOnly) {
      // Project's depth, in its order.
      const double depth = towards_.x * x + towards_.y * heights.Y(k) + towards_.z * z[n];
      points_[at] = {pixels[n], room.columns[n], room.rows[n], depth};
    }
    NotePixel(pixels[n], width, height, faults_[at], drawable_[at], bounds);
  }
  // With no drawable pixel from the quick pass the bounds are still inside out and must not be
  // joined. Passing false keeps any fault ProjectPoint has already put in the band.
  if (!bounds.Empty()) band.Take({false, bounds});
}

}  // namespace zsurf
