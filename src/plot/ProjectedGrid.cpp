#include "plot/ProjectedGrid.h"

namespace zsurf {

void ProjectedGrid::Reset(int lines, const ViewingDirection& towardsViewer) {
  lines_ = lines;
  projected_ = 0;
  towards_ = towardsViewer;
  points_.resize(std::size_t(lines) * lines);
  faults_.assign(std::size_t(lines) * lines, 0);
}

void ProjectedGrid::ProjectEvaluated(const View3D& view, const SurfaceHeights& heights) {
  for (; projected_ < heights.EvaluatedLines(); ++projected_) {
    const int i = projected_;
    for (int k = 0; k < lines_; ++k) {
      if (!heights.Defined(i, k)) continue;
      try {
        points_[Index(i, k)] = view.Project({heights.X(i), heights.Y(k), heights.Z(i, k)},
                                            towards_.x, towards_.y, towards_.z);
      } catch (const FloatingPointFault& fault) {
        faults_[Index(i, k)] = std::uint8_t(int(fault.kind()) + 1);
      }
    }
  }
}

}  // namespace zsurf
