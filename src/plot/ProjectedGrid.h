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
  // Projects, of every line evaluated, only the points that the chosen lines
  // of each family pass through (all of them where every line is chosen):
  // the chosen lines of constant x whole, and of the others the points in
  // the chosen columns; where pixelsOnly, only their pixels. The rest is left
  // as it was; ProjectEvaluated then projects every line anew.
  void ProjectChosen(const View3D& view, const SurfaceHeights& heights,
                     const std::vector<int>& chosen, bool pixelsOnly);
  // The projection's products with each line's x and each column's y, worked
  // out once a picture (View3D::AxisTerms); before threads read them.
  void PrepareTerms(const View3D& view, const SurfaceHeights& heights);
  const View3D::AxisTerms& XTerms(int i) const { return xTerms_[i]; }
  const View3D::AxisTerms& YTerms(int k) const { return yTerms_[k]; }
  // The columns' terms in doubles (View3D::QuickColumns).
  const View3D::QuickColumns& QuickYTerms() const { return yQuick_; }

  const ProjectedPoint& At(int i, int k) const { return points_[Index(i, k)]; }
  // At's pixel, kept apart as well so that what reads pixels alone reads a
  // quarter of the memory; the one thing ProjectChosen's pixelsOnly keeps.
  PixelPoint Pixel(int i, int k) const { return pixels_[Index(i, k)]; }
  // The fault of the point's projection, if it left the double range.
  std::optional<FaultKind> Fault(int i, int k) const {
    const std::uint8_t fault = faults_[Index(i, k)];
    if (fault == 0) return std::nullopt;
    return FaultKind(fault - 1);
  }
  // Whether any point's projection left the double range.
  bool AnyFault() const { return anyFault_; }
  // Defined, projected without a fault, to a pixel of the raster: an end of
  // a segment that is drawn.
  bool Drawable(int i, int k) const { return drawable_[Index(i, k)] != 0; }
  // Pixel and Drawable for line i's points, in the order of k.
  const PixelPoint* LinePixels(int i) const { return pixels_.data() + Index(i, 0); }
  const std::uint8_t* LineDrawable(int i) const { return drawable_.data() + Index(i, 0); }
  // The bounds of the pixels of the drawable points projected.
  const PixelRect& DrawableBounds() const { return drawableBounds_; }
  // Raises the fault of the point's projection, if it has one.
  void RaiseFaultOf(int i, int k) const {
    if (const std::uint8_t fault = faults_[Index(i, k)]) RaiseFault(FaultKind(fault - 1));
  }

 private:
  std::size_t Index(int i, int k) const { return std::size_t(i) * lines_ + k; }
  // What a band of lines found: whether a point had a fault, and the
  // bounds of its drawable points' pixels.
  struct Band {
    bool fault = false;
    PixelRect bounds;
    void Take(const Band& other);
  };
  // Projects the defined points of lines [first, end), or only those in the
  // columns listed where a line is not whole.
  Band ProjectLines(const View3D& view, const SurfaceHeights& heights, int first, int end,
                    const std::vector<std::uint8_t>* whole = nullptr,
                    const std::vector<int>* columns = nullptr, bool pixelsOnly = false);
  void ProjectPoint(const View3D& view, const SurfaceHeights& heights, int i, int k,
                    bool pixelsOnly, Band& band);
  // Room for a line's points found in doubles.
  struct LineRoom {
    std::vector<double> z, columns, rows;
    std::vector<PixelPoint> pixels;
  };
  // The pixels of line i's points (or of those in the listed columns),
  // found in doubles where that is sure (View3D::QuickPixels), the rest by
  // ProjectPoint; unless pixelsOnly, the whole projected points too: their
  // unrounded picture points in doubles (View3D::QuickPicturePoints), which
  // only ever weigh what hides what within a tolerance.
  void QuickLine(const View3D& view, const SurfaceHeights& heights, int i,
                 const std::vector<int>* columns, bool pixelsOnly, LineRoom& room, Band& band);
  // Notes a quickly projected pixel: no fault, drawable where on the image.
  static void NotePixel(PixelPoint pixel, std::int32_t width, std::int32_t height,
                        std::uint8_t& fault, std::uint8_t& drawable, PixelRect& bounds);
  // Runs project(first, end) over lines [first, end) in two bands on two
  // threads when there are enough points.
  template <typename Project>
  Band InBands(int first, int end, std::size_t pointsPerLine, Project project);
  void Take(const Band& band);

  int lines_ = 0, projected_ = 0;
  bool anyFault_ = false, termsReady_ = false;
  std::vector<View3D::AxisTerms> xTerms_, yTerms_;
  View3D::QuickColumns yQuick_;
  View3D::QuickColumns chosenQuick_;  // of the columns ProjectChosen was given
  PixelRect drawableBounds_;
  ViewingDirection towards_{0, 0, 1};
  std::vector<ProjectedPoint> points_;
  std::vector<PixelPoint> pixels_;
  std::vector<std::uint8_t> faults_;  // 0, or the fault's kind + 1
  std::vector<std::uint8_t> drawable_;
};

}  // namespace zsurf
