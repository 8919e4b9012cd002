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
  anyFault_ = false;
  towards_ = towardsViewer;
  // Each line's points and faults are written whole when it is projected.
  points_.resize(std::size_t(lines) * lines);
  faults_.resize(std::size_t(lines) * lines);
}

// Each point is projected on its own, so the lines may go in two bands on
// two threads with the very results of one: no point's projection reads
// another's, and each band writes only its own lines' points and faults.
template <typename Project>
bool ProjectedGrid::InBands(int first, int end, std::size_t pointsPerLine, Project project) {
  if (end <= first) return false;
  if (std::size_t(end - first) * pointsPerLine < PointsForTwoThreads) return project(first, end);
  const int middle = first + (end - first + 1) / 2;
  bool laterFault = false;
  std::jthread second;
  try {
    second = std::jthread([&] { laterFault = project(middle, end); });
  } catch (const std::system_error&) {
    // No thread to be had: the second band follows the first on this one.
  }
  const bool fault = project(first, middle);
  if (second.joinable()) {
    second.join();
  } else {
    laterFault = project(middle, end);
  }
  return fault || laterFault;
}

void ProjectedGrid::ProjectEvaluated(const View3D& view, const SurfaceHeights& heights) {
  const int end = heights.EvaluatedLines();
  anyFault_ |= InBands(projected_, end, lines_, [&](int first, int last) {
    return ProjectLines(view, heights, first, last);
  });
  projected_ = std::max(projected_, end);
}

void ProjectedGrid::ProjectChosen(const View3D& view, const SurfaceHeights& heights,
                                  const std::vector<int>& chosen) {
  std::vector<std::uint8_t> whole(lines_, 0);
  for (const int line : chosen) whole[line] = 1;
  projected_ = 0;
  anyFault_ = InBands(0, heights.EvaluatedLines(), chosen.size(), [&](int first, int last) {
    return ProjectLines(view, heights, first, last, &whole, &chosen);
  });
}

bool ProjectedGrid::ProjectPoint(const View3D& view, const SurfaceHeights& heights, int i, int k) {
  std::uint8_t fault = 0;
  if (heights.Defined(i, k)) {
    try {
      points_[Index(i, k)] = view.Project({heights.X(i), heights.Y(k), heights.Z(i, k)}, towards_.x,
                                          towards_.y, towards_.z);
    } catch (const FloatingPointFault& error) {
      fault = std::uint8_t(int(error.kind()) + 1);
    }
  }
  faults_[Index(i, k)] = fault;
  return fault != 0;
}

bool ProjectedGrid::ProjectLines(const View3D& view, const SurfaceHeights& heights, int first,
                                 int end, const std::vector<std::uint8_t>* whole,
                                 const std::vector<int>* columns) {
  bool anyFault = false;
  for (int i = first; i < end; ++i) {
    if (!whole || (*whole)[i]) {
      for (int k = 0; k < lines_; ++k) anyFault |= ProjectPoint(view, heights, i, k);
    } else {
      for (const int k : *columns) anyFault |= ProjectPoint(view, heights, i, k);
    }
  }
  return anyFault;
}

}  // namespace zsurf
