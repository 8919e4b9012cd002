#pragma once
// Every grid point of a picture projected once, as the lines, the colour
// scale and the surface place it. A point whose projection leaves the double
// range keeps its fault, which is raised when a segment reaching it is
// drawn: where the plain drawing, projecting as it draws, would raise it.

#include <cstdint>
#include <optional>
#include <vector>

#include "numeric/FloatingPointFault.h"
#include "plot/SurfaceHeights.h"
#include "view/DepthBuffer.h"
#include "view/View3D.h"

namespace zsurf {

class ProjectedGrid {
 public:
  // Nothing projected yet, for a grid of this many lines a family and depths
  // along this direction. The memory is kept between pictures.
  void Reset(int lines, const ViewingDirection& towardsViewer);
  // Projects the defined points of the lines of constant x evaluated so far.
  void ProjectEvaluated(const View3D& view, const SurfaceHeights& heights);

  const ProjectedPoint& At(int i, int k) const { return points_[Index(i, k)]; }
  // The fault of the point's projection, if it left the double range.
  std::optional<FaultKind> Fault(int i, int k) const {
    const std::uint8_t fault = faults_[Index(i, k)];
    if (fault == 0) return std::nullopt;
    return FaultKind(fault - 1);
  }
  // On the raster: projected without a fault, to a pixel of the raster.
  bool OnRaster(const View3D& view, int i, int k) const {
    return faults_[Index(i, k)] == 0 && view.OnImage(At(i, k).pixel);
  }
  // Raises the fault of the point's projection, if it has one.
  void RaiseFaultOf(int i, int k) const {
    if (const std::uint8_t fault = faults_[Index(i, k)]) RaiseFault(FaultKind(fault - 1));
  }

 private:
  std::size_t Index(int i, int k) const { return std::size_t(i) * lines_ + k; }
  // Projects the defined points of lines [first, end).
  void ProjectLines(const View3D& view, const SurfaceHeights& heights, int first, int end);

  int lines_ = 0, projected_ = 0;
  ViewingDirection towards_{0, 0, 1};
  std::vector<ProjectedPoint> points_;
  std::vector<std::uint8_t> faults_;  // 0, or the fault's kind + 1
};

}  // namespace zsurf
