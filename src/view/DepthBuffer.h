#pragma once
// What hides a line: the depth, towards the viewer, of the nearest of a set
// of triangles at the centre of every pixel of the raster.
//
// Depth runs along the third axis of the projection, the cross product of
// its two rows (Pxu, Pyu, Pzu) x (Pxv, Pyv, Pzv): the direction from the
// picture towards the viewer, so a larger depth is nearer. With a height
// factor it is the depth of the point as drawn (see ViewingDirection).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "view/View3D.h"

namespace zsurf {

// The unit vector towards the viewer, and the depth of a point: its
// coordinate along that vector, in the units of x, y and z (in doubles: it
// only ever decides what hides what, within a tolerance). Under a height
// factor k the vector is the one towards the viewer in the space as drawn,
// with its z times k, so that the depth of (x, y, z) is that of
// (x, y, k z) as drawn; z / k gives back the drawn space's own.
struct ViewingDirection {
  explicit ViewingDirection(const View3D& view);
  ViewingDirection(double x, double y, double z) : x(x), y(y), z(z) {}
  double DepthOf(const SpacePoint& point) const { return x * point.x + y * point.y + z * point.z; }
  double x, y, z;
};
double ViewingDepth(const View3D& view, const SpacePoint& point);

// How far a line may lie behind the surface at a pixel and still show:
// LineDepthTolerancePixels pixels' worth of depth, the larger of a pixel's
// width and height in the units of the viewing plane. It keeps the lines of
// the surface itself from flickering: the line rasteriser puts a pixel up to
// half a pixel (plus the rounding of its ends) beside the line, where the
// surface's own cells lie nearer or farther by their slope. Three pixels
// cover a cell whose depth changes by up to about four pixels per pixel (a
// surface seen 15 degrees or more from edge-on); at 1 pixel about 10 % of
// the visible pixels of the usual views went missing, at 3 about 1 %.
inline constexpr double LineDepthTolerancePixels = 3;
double LineDepthTolerance(const View3D& view);

// A corner of a triangle: its unrounded picture point and its depth.
struct DepthCorner {
  double x = 0, y = 0, depth = 0;
};

class DepthBuffer {
 public:
  // Every pixel of a raster of this size holds nothing (the far end), for
  // depths along this direction. The memory is kept between uses.
  void Reset(std::int32_t width, std::int32_t height, const ViewingDirection& direction);
  const ViewingDirection& Direction() const { return direction_; }
  // Every pixel whose centre lies in the triangle (its edges included) keeps
  // the nearer of its depth and the triangle's there. A triangle with a
  // corner that is not finite, or with no area in the picture, adds nothing.
  void AddTriangle(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c);
  // The same, noting at every pixel where the triangle is nearer than all
  // added before it (strictly: the first of equals keeps the pixel) the
  // triangle's owner, a number of the caller's.
  void AddOwnedTriangle(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c,
                        std::int32_t owner);
  // The two triangles of a grid cell, (a, b, c) then (a, c, d), split along
  // its diagonal from a to c, as AddTriangle (AddOwnedTriangle) adds them;
  // but a cell whose corners' bounds hold one pixel centre, the commonest
  // cell of a grid finer than the pixels, has that centre tested directly:
  // against the diagonal first, then against the edges of the triangle on
  // its side (both where it lies on the diagonal), with a hair's breadth of
  // slack (HairPixels) so that a centre on an edge that two cells share goes
  // to either or both, never to neither. Its depth is the plane's, worked
  // out as for any pixel.
  void AddCell(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c,
               const DepthCorner& d);
  void AddOwnedCell(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c,
                    const DepthCorner& d, std::int32_t owner);
  static constexpr double HairPixels = 1e-9;
  // The sifting of cells for those that may hold a pixel centre reads each
  // grid point's coordinates as the whole numbers at and around them: the
  // floor and the ceiling of each coordinate, clamped to 16 bits. A cell's
  // bounds hold a whole number in a coordinate where the greatest of its
  // corners' floors is at least the least of their ceilings; clamping keeps
  // every cell whose bounds hold a whole number (floor, ceiling and clamp
  // are all monotone) and lets through a few far off any raster besides,
  // for the triangles to refuse. A coordinate that is not finite lets its
  // cells through.
  struct WholeBounds {
    std::vector<std::int16_t> floorX, ceilingX, floorY, ceilingY;
    // The bounds of count points' coordinates.
    void Fill(const double* x, const double* y, int count);
  };
  // Of the cells between two grid lines whose points' bounds are `near` and
  // `far`, cell k having the points k and k + 1 of each, those whose four
  // corners' bounds may hold a pixel centre in each coordinate, where
  // defined[k] is set: their numbers k, in order, into `may`; returns how
  // many. Eight cells at a time on the vector units, and without a branch:
  // on a fine grid whether a cell holds a centre is a coin toss, which a
  // branch predicts badly.
  static int CellsThatMayHoldACentre(const WholeBounds& near, const WholeBounds& far,
                                     const std::uint8_t* defined, int cells, int* may);
  // One grid line's corners as the cells between two lines read them: its
  // points' picture coordinates, depths and whole-number bounds.
  struct GridLine {
    const double* x;
    const double* y;
    const double* depth;
    const WholeBounds* bounds;
  };
  // The listed cells between two grid lines (numbers k, in order, as
  // CellsThatMayHoldACentre lists them), cell k being
  // AddCell(near k, far k, far k + 1, near k + 1): the buffer ends as it does
  // adding them one by one, but the cells whose bounds hold one centre are
  // tested a few at a time on the vector units, without a branch, before
  // their pixels are taken in order. Owned, cell k's owner is firstOwner + k.
  void AddCells(const GridLine& near, const GridLine& far, const int* cells, int count);
  void AddOwnedCells(const GridLine& near, const GridLine& far, const int* cells, int count,
                     std::int32_t firstOwner);
  // A band of the buffer's rows, [top, bottom), to which cells are added as
  // to the buffer but only within the band, noting what they reach in the
  // band. Bands that split the rows, each given every cell in order on a
  // thread of its own, fill the buffer as one thread would; Join then notes
  // what each reached. Made before the threads start.
  class Rows {
   public:
    Rows(DepthBuffer& buffer, std::int32_t top, std::int32_t bottom, bool owned);
    void AddCell(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c,
                 const DepthCorner& d);
    void AddOwnedCell(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c,
                      const DepthCorner& d, std::int32_t owner);
    void AddCells(const GridLine& near, const GridLine& far, const int* cells, int count);
    void AddOwnedCells(const GridLine& near, const GridLine& far, const int* cells, int count,
                       std::int32_t firstOwner);

   private:
    friend class DepthBuffer;
    DepthBuffer& buffer_;
    std::int32_t top_, bottom_;
    PixelRect reached_;
  };
  void Join(const Rows& rows) { Reach(rows.reached_); }
  // Adds what `later` holds, a buffer of the same size (and direction) filled
  // with triangles that come after all of this one's: every pixel where it is
  // strictly nearer takes its depth and owner. The result is the one of
  // adding its triangles here, after this one's, so that two threads may each
  // fill a buffer with a part of the triangles in order.
  void TakeNearer(const DepthBuffer& later);
  // The owner of the nearest owned triangle at the pixel; NoOwner where none
  // lies. Meaningful after owned triangles only.
  static constexpr std::int32_t NoOwner = -1;
  std::int32_t Owner(std::int32_t column, std::int32_t row) const {
    return owner_[std::size_t(row) * width_ + column];
  }
  // The pixels that triangles reached since the reset.
  const PixelRect& Reached() const { return reached_; }
  // The nearest depth at the pixel; minus infinity where nothing lies.
  double Nearest(std::int32_t column, std::int32_t row) const {
    return depth_[std::size_t(row) * width_ + column];
  }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }

 private:
  std::int32_t width_ = 0, height_ = 0;
  // The rows a fill may write and where it notes what it reached.
  struct Window {
    std::int32_t top, bottom;
    PixelRect& reached;
  };
  Window Whole() { return {0, height_, reached_}; }
  template <typename TakePixel>
  void FillTriangle(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c,
                    TakePixel take, const Window& window);
  // The owner of every pixel, NoOwner until a triangle takes it.
  void PrepareOwners() {
    if (owner_.empty()) owner_.assign(depth_.size(), NoOwner);
  }
  auto KeepNearer() {
    return [depth = depth_.data()](std::size_t pixel, double nearness) {
      depth[pixel] = std::max(depth[pixel], nearness);
    };
  }
  // Without a branch: where triangles overlap, which is nearer at a pixel
  // is a coin toss that a branch predicts badly.
  auto TakeIfNearer(std::int32_t owner) {
    return [depth = depth_.data(), owners = owner_.data(), owner](std::size_t pixel,
                                                                   double nearness) {
      const double held = depth[pixel];
      const bool nearer = nearness > held;
      depth[pixel] = nearer ? nearness : held;
      owners[pixel] = nearer ? owner : owners[pixel];
    };
  }

  std::vector<double> depth_;
  std::vector<std::int32_t> owner_;  // sized at the first owned triangle
  ViewingDirection direction_{0, 0, 1};
  template <typename TakePixel>
  void FillCell(const DepthCorner& a, const DepthCorner& b, const DepthCorner& c,
                const DepthCorner& d, TakePixel take, const Window& window);
  template <typename TakeOf>
  void FillListedCells(const GridLine& near, const GridLine& far, const int* cells, int count,
                       TakeOf takeOf, const Window& window);
  static void Reach(PixelRect& reached, const PixelRect& rect);
  void Reach(const PixelRect& rect) { Reach(reached_, rect); }

  PixelRect reached_;  // the bounds of the pixels triangles reached since the reset
};

}  // namespace zsurf
