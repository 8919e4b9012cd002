#include "plot/ProjectedGrid.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace zsurf {

namespace {

// Fewer points than this stay on one thread: starting a second costs more
// than it saves.
constexpr std::size_t PointsForTwoThreads = 20000;

}  // namespace

void ProjectedGrid::Reset(int lines, const ViewingDirection& towardsViewer) {
  lines_ = lines;
  projected_ = 0;
  towards_ = towardsViewer;
  // Each line's points and faults are written whole when it is projected.
  points_.resize(std::size_t(lines) * lines);
  faults_.resize(std::size_t(lines) * lines);
}

// Each point is projected on its own, so the lines may go in two bands on
// two threads with the very results of one: no point's projection reads
// another's, and each band writes only its own lines' points and faults.
void ProjectedGrid::ProjectEvaluated(const View3D& view, const SurfaceHeights& heights) {
  const int end = heights.EvaluatedLines();
  if (std::size_t(end - projected_) * lines_ >= PointsForTwoThreads) {
    const int middle = projected_ + (end - projected_ + 1) / 2;
    std::jthread second;
    try {
      second = std::jthread([&] { ProjectLines(view, heights, middle, end); });
    } catch (const std::system_error&) {
      // No thread to be had: the second band follows the first on this one.
    }
    ProjectLines(view, heights, projected_, middle);
    if (!second.joinable()) ProjectLines(view, heights, middle, end);
  } else {
    ProjectLines(view, heights, projected_, end);
  }
  projected_ = std::max(projected_, end);
}

void ProjectedGrid::ProjectLines(const View3D& view, const SurfaceHeights& heights, int first,
                                 int end) {
  for (int i = first; i < end; ++i) {
    for (int k = 0; k < lines_; ++k) {
      std::uint8_t fault = 0;
      if (heights.Defined(i, k)) {
        try {
          points_[Index(i, k)] = view.Project({heights.X(i), heights.Y(k), heights.Z(i, k)},
                                              towards_.x, towards_.y, towards_.z);
        } catch (const FloatingPointFault& error) {
          fault = std::uint8_t(int(error.kind()) + 1);
        }
      }
      faults_[Index(i, k)] = fault;
    }
  }
}

}  // namespace zsurf
