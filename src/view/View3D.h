#pragma once
// The 3-D view without any window: the 24-bit raster, the view state and the
// drawing operations (viewport mapping, line rasteriser, projection and
// segments). The formula's variables are the surface's (see
// plot/SurfaceHeights.h), not the view's.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "numeric/Numeric.h"
#include "view/Raster.h"

namespace zsurf {

struct SpacePoint {
  double x = 0, y = 0, z = 0;
};
inline constexpr std::size_t PointCount = 801;
using PointBuffer = std::array<SpacePoint, PointCount>;

struct PlanePoint {
  double u = 0, v = 0;
};
struct PixelPoint {
  std::int32_t column = 0, row = 0;
};

// A space point as a drawing places it, projected once: the pixel its plane
// point rounds to (OffRaster when none), the unrounded picture point there,
// and its depth towards the viewer.
struct ProjectedPoint {
  PixelPoint pixel;
  double x = 0, y = 0;
  double depth = 0;
};

// The unrounded picture point of a space point, in extended precision
// throughout: a coordinate beyond the double range comes out infinite.
struct PicturePoint {
  double x = 0, y = 0;
};

// Pixels [left, right) x [top, bottom) of the raster.
struct PixelRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  std::int64_t Area() const { return std::int64_t(right - left) * (bottom - top); }
  bool operator==(const PixelRect&) const = default;
};
// The bounds of both rectangles; an empty one adds nothing.
inline PixelRect Joined(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// What was written into the raster since it was last asked: whether it was
// cleared, and to which colour, the bounds of everything drawn since, and
// for each strip of StripRows rows the columns drawn in it, which cover a
// long slanted line far more tightly than its bounds. After a clear every
// pixel outside the drawn strips holds the clear colour. A fixed record:
// noting a line never allocates; rows beyond the last strip count to it.
struct RasterChanges {
  static constexpr std::int32_t StripRows = 32;
  static constexpr std::size_t Strips = 64;
  struct Columns {
    std::int32_t left = 0, right = 0;  // [left, right); empty when equal
  };

  bool cleared = false;
  PixelColour clearColour;
  PixelRect drawn;  // the bounds; empty when nothing was drawn
  std::array<Columns, Strips> strips{};

  bool Empty() const { return !cleared && drawn.Empty(); }
  void Add(const PixelRect& rect);
  // The drawn part of each strip, top to bottom, strips with the same
  // columns joined: disjoint rectangles that cover every pixel drawn.
  // Returns how many it wrote into rects.
  std::size_t StripRects(std::array<PixelRect, Strips>& rects) const;
};

// Pixels to be set in one colour, marked in a byte a pixel of the raster,
// row after row, by drawing operations that may run on several threads (one
// mask each) and in any order; View3D::PaintMasks then sets them. Nothing is
// marked outside the bounds, and a mask is clear again once painted.
struct PixelMask {
  // Clear, for a raster of this size; the memory is kept while it fits.
  void Resize(std::int32_t width, std::int32_t height) {
    if (marks.size() != std::size_t(width) * std::size_t(height) || this->width != width) {
      marks.assign(std::size_t(width) * std::size_t(height), 0);
      this->width = width;
    } else {
      // Marks left by a drawing that never painted them.
      for (std::int32_t row = bounds.top; row < bounds.bottom; ++row) {
        std::fill(marks.begin() + std::ptrdiff_t(row) * width + bounds.left,
                  marks.begin() + std::ptrdiff_t(row) * width + bounds.right, 0);
      }
    }
    bounds = {};
  }
  void Mark(std::int32_t column, std::int32_t row) { marks[std::size_t(row) * width + column] = 1; }
  // Where the lines differ in colour, a pixel keeps the colour of its
  // latest segment instead of a mark: the segment's order number (from 1;
  // 0 where none) and its colour.
  void ResizeOrdered(std::int32_t width, std::int32_t height) {
    const std::size_t size = std::size_t(width) * std::size_t(height);
    if (orders.size() != size || this->width != width) {
      orders.assign(size, 0);
      colours.resize(size);
    } else {
      for (std::int32_t row = bounds.top; row < bounds.bottom; ++row) {
        std::fill(orders.begin() + std::ptrdiff_t(row) * width + bounds.left,
                  orders.begin() + std::ptrdiff_t(row) * width + bounds.right, 0);
      }
    }
    this->width = width;
    bounds = {};
  }
  void Keep(std::int32_t column, std::int32_t row, std::uint32_t order, PixelColour colour) {
    const std::size_t at = std::size_t(row) * width + column;
    if (orders[at] < order) {
      orders[at] = order;
      colours[at] = colour;
    }
  }
  std::vector<std::uint32_t> orders;
  std::vector<PixelColour> colours;
  std::vector<std::uint8_t> marks;
  std::int32_t width = 0;
  PixelRect bounds;  // set by whoever marks, to cover every mark
};

// A picture's elements in floating-point picture coordinates (x to the right,
// y downwards, the centre of pixel (c, r) at (c, r)), for the vector writers.
struct PictureLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  PixelColour colour;
};
enum class LabelAnchor { Left, Centre, Right };  // which end of the text lies at x
struct PictureLabel {
  double x = 0, y = 0;  // y is the text's vertical middle
  std::string text;
  LabelAnchor anchor = LabelAnchor::Left;
  PixelColour colour;
};
struct PictureFill {
  PixelRect rect;
  PixelColour colour;
};
struct PicturePolygon {  // a filled convex polygon, picture coordinates
  std::array<double, 4> x{}, y{};
  int corners = 3;  // 3 or 4
  PixelColour colour;
};

// Receives every element drawn into the raster while it is installed.
class PictureRecorder {
 public:
  virtual ~PictureRecorder() = default;
  virtual void Line(const PictureLine& line) = 0;
  virtual void Label(const PictureLabel& label) = 0;
  virtual void Fill(const PictureFill& fill) = 0;
  virtual void Polygon(const PicturePolygon& polygon) = 0;
  // A layer of the picture is done: what comes after lies over it. Within a
  // layer only its own lines cross, and their order matters at no more than
  // the pixels where they do.
  virtual void LayerEnd() {}
};

// Writes a label's text into the raster's 32-bit twin and returns the pixels
// it touched; the core has no fonts, the window shell does.
class LabelPainter {
 public:
  virtual ~LabelPainter() = default;
  virtual PixelRect Paint(Raster& raster, const PictureLabel& label) = 0;
};

class DepthBuffer;

class View3D {
 public:
  // The view state, every field zero at creation.
  std::uint8_t ColorR = 0, ColorG = 0, ColorB = 0;
  double MapKX = 0, MapKY = 0, MapQX = 0, MapQY = 0;
  double Pxu = 0, Pxv = 0, Pyu = 0, Pyv = 0, Pzu = 0, Pzv = 0;
  double ViewX1 = 0, ViewX2 = 0, ViewY1 = 0, ViewY2 = 0;
  PointBuffer Points{};

  // Replaces the raster by one of the new size (a negative size counts as 0).
  void SetImageSize(std::int32_t width, std::int32_t height);
  void ClearImage(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

  // Maps u = left to column 0, u = right to column W, v = top to row 0 and
  // v = bottom to row H. Equal edges raise the division-by-zero fault (0 / 0
  // on an empty raster the invalid-operation one), a scale beyond the double
  // range the overflow fault; the fields before the failing step are stored.
  void SetViewport(double left, double right, double bottom, double top);
  // Leaves the columns from this one rightwards to something else than the
  // window (the colour bar): SetViewport's mapping shrunk, its aspect kept,
  // towards the middle of the raster's left edge, so that the window's right
  // edge maps onto that column. SetViewport gives the whole raster back.
  void LeaveOutColumnsFrom(std::int32_t column);
  // The first column left out; the raster's width when none is.
  std::int32_t WindowColumns() const { return leftOutFrom_.value_or(image_.Width()); }
  // What the mapping is shrunk by (1 when nothing is left out), and the
  // picture point that SetViewport's own mapping gives where this one gives
  // (x, y): for arithmetic that knows the window and the raster alone.
  double MappingShrink() const;
  PicturePoint UnshrunkPoint(double x, double y) const;
  // Columns and rows in extended precision, rounded half to even. A value
  // that is not finite or rounds outside the 32-bit range gives OffRaster:
  // the point is simply off the raster and its line is dropped, no fault.
  static constexpr std::int32_t OffRaster = std::numeric_limits<std::int32_t>::min();
  std::int32_t MapToColumn(double u) const;
  // A picture coordinate in extended precision, rounded as MapToColumn and
  // MapToRow round: OffRaster when it is not finite or outside 32 bits.
  static std::int32_t RoundOntoRaster(Extended value) {
    return TryRoundToInteger(value).value_or(OffRaster);
  }
  std::int32_t MapToRow(double v) const;
  bool OnImage(PixelPoint point) const {
    return point.column >= 0 && point.column < image_.Width() && point.row >= 0 &&
           point.row < image_.Height();
  }
  // Sets max(dx, |dy|) + 1 pixels from one end to the other, the same set for
  // either order of the ends; a line with an end off the raster draws nothing.
  void DrawLine(PixelPoint first, PixelPoint second, std::uint8_t red, std::uint8_t green,
                std::uint8_t blue);

  // The parallel projection seen from the azimuth alfa and the elevation
  // beta, in degrees. Every angle is valid. Heights are drawn heightFactor
  // times as tall as they are (positive and finite): Pzu and Pzv hold the
  // projection's own coefficients times it, so that whatever is projected
  // (x, y, z) lands where (x, y, heightFactor * z) would; a factor of 1
  // leaves them exactly the projection's own.
  void SetProjection(double alfa, double beta, double heightFactor = 1);
  double HeightFactor = 1;  // as SetProjection last set it
  // A projected coordinate beyond the double range raises the overflow fault.
  PlanePoint ProjectPoint(const SpacePoint& point) const;
  void DrawSegment(const SpacePoint& from, const SpacePoint& to, std::uint8_t red,
                   std::uint8_t green, std::uint8_t blue);
  // The point as DrawSegment places it, with its depth along the direction
  // (x, y, z) towards the viewer; raises ProjectPoint's fault.
  ProjectedPoint Project(const SpacePoint& point, double towardsX, double towardsY,
                         double towardsZ) const;
  // The space point's picture point without rounding to doubles on the way
  // and without any fault: for what the plain drawing never projects (the
  // box's corners, the cells of the depth buffer).
  PicturePoint UnroundedPictureOf(const SpacePoint& point) const;

  // The projection's products with x alone and with y alone, in extended
  // precision. The points of a grid share them along its lines, and Project
  // and UnroundedPictureOf given them form the very sums they form from the
  // point alone, two multiplications fewer a coordinate.
  struct AxisTerms {
    Extended u = 0, v = 0;
  };
  AxisTerms XTerms(double x) const { return {Extended(Pxu) * x, Extended(Pxv) * x}; }
  AxisTerms YTerms(double y) const { return {Extended(Pyu) * y, Extended(Pyv) * y}; }
  // The point's plane coordinates in extended precision, unrounded.
  void PlaneSums(const AxisTerms& x, const AxisTerms& y, double z, Extended& u, Extended& v) const {
    u = x.u + y.u + Extended(Pzu) * z;
    v = x.v + y.v + Extended(Pzv) * z;
  }
  ProjectedPoint Project(const SpacePoint& point, const AxisTerms& x, const AxisTerms& y,
                         double towardsX, double towardsY, double towardsZ) const {
    Extended u, v;
    PlaneSums(x, y, point.z, u, v);
    const PlanePoint p{StoreDouble(u), StoreDouble(v)};
    // MapToColumn and MapToX (MapToRow and MapToY) round the same extended
    // value, worked out here once.
    const Extended column = Extended(MapKX) * p.u + MapQX;
    const Extended row = Extended(MapQY) - Extended(MapKY) * p.v;
    return {{RoundOntoRaster(column), RoundOntoRaster(row)},
            double(column),
            double(row),
            towardsX * point.x + towardsY * point.y + towardsZ * point.z};
  }
  // Project's pixel alone, with Project's faults.
  PixelPoint ProjectPixel(double z, const AxisTerms& x, const AxisTerms& y) const {
    Extended u, v;
    PlaneSums(x, y, z, u, v);
    const PlanePoint p{StoreDouble(u), StoreDouble(v)};
    return {RoundOntoRaster(Extended(MapKX) * p.u + MapQX),
            RoundOntoRaster(Extended(MapQY) - Extended(MapKY) * p.v)};
  }
  // ProjectPixel's pixels for the points of a grid line, found in doubles
  // where that is sure to give them. The double sums and mappings lie within
  // a small bound of the extended ones (a few roundings to double of each
  // term, far less than QuickSlack of the sum of the terms' magnitudes); a
  // coordinate farther than that from the half-way point between two whole
  // numbers rounds to the whole number the extended one rounds to. Where
  // that is unsure, where a sum may come near the double range, and for what
  // is not finite, the point is left to ProjectPixel: a fine grid's points
  // all but never go that way, at a fraction of the extended arithmetic's
  // cost (and the loop runs on the processor's vector units).
  struct QuickColumns {
    std::vector<double> u, v;  // each column's y terms, rounded to double
    double uSize = 0, vSize = 0;  // the largest of their magnitudes
  };
  static QuickColumns QuickColumnsOf(const std::vector<AxisTerms>& yTerms);
  // For the n points of the line through x's terms with heights z, column
  // k's pixel; a column of OffRaster (which no sure pixel has) leaves the
  // point to ProjectPixel.
  void QuickPixels(const AxisTerms& x, const QuickColumns& y, const double* z, std::size_t n,
                   PixelPoint* pixels) const;
  // UnroundedPictureOf for the n points of the line through x's terms with
  // heights z, in doubles: each sum rounded to double on the way, so within
  // a few of its last places of the extended one; what leaves the double
  // range comes out infinite or NaN. For what only places the cells of the
  // depth buffer, where that much never matters.
  void QuickPicturePoints(const AxisTerms& x, const QuickColumns& y, const double* z,
                          std::size_t n, double* columns, double* rows) const;
  PicturePoint UnroundedPictureOf(const SpacePoint& point, const AxisTerms& x,
                                  const AxisTerms& y) const {
    Extended u, v;
    PlaneSums(x, y, point.z, u, v);
    return {double(Extended(MapKX) * u + MapQX), double(Extended(MapQY) - Extended(MapKY) * v)};
  }
  // The part of the segment between two projected points that lies between
  // the raster's outermost pixel centres, where every point rounds onto the
  // raster, its ends' picture points and depths taken along the segment;
  // both points as they are when both lie on the raster, nothing when no
  // part does or a coordinate is not finite. For what is drawn as far as it
  // lies on the picture rather than dropped with an end off it.
  std::optional<std::array<ProjectedPoint, 2>> PartOnRaster(const ProjectedPoint& from,
                                                            const ProjectedPoint& to) const;
  // DrawSegment for two points already projected.
  void DrawProjectedSegment(const ProjectedPoint& from, const ProjectedPoint& to,
                            PixelColour colour);

  // Draws of the pixels DrawSegment would draw those that the depth buffer
  // does not hide: where the segment, at the point nearest the pixel's
  // centre, lies no more than tolerance behind the nearest depth there. The
  // recorder gets each run of visible pixels as a line of its own.
  void DrawVisibleSegment(const SpacePoint& from, const SpacePoint& to, PixelColour colour,
                          const DepthBuffer& depth, double tolerance);
  // The same for two points already projected along the depth buffer's direction.
  void DrawVisibleSegment(const ProjectedPoint& from, const ProjectedPoint& to, PixelColour colour,
                          const DepthBuffer& depth, double tolerance);
  // The pixels DrawVisibleSegment sets, marked in a mask of the raster's
  // size whose bounds the caller has made cover the segment's ends; the
  // raster is left alone.
  void MaskVisibleSegment(PixelMask& mask, const ProjectedPoint& from, const ProjectedPoint& to,
                          const DepthBuffer& depth, double tolerance) const;
  // Every pixel marked in any of the masks (each of the raster's size) takes
  // the colour and is noted as drawn, and the masks are cleared; the
  // recorder gets nothing.
  void PaintMasks(std::span<PixelMask* const> masks, PixelColour colour);
  // The same for masks that keep each pixel's latest segment: every pixel
  // takes the colour of the latest there in any of them.
  void MaskVisibleSegment(PixelMask& mask, const ProjectedPoint& from, const ProjectedPoint& to,
                          const DepthBuffer& depth, double tolerance, std::uint32_t order,
                          PixelColour colour) const;
  void PaintOrderedMasks(std::span<PixelMask* const> masks);
  // The ordered MaskVisibleSegment for count segments at once: segment n
  // from from[n] to to[n] where fromDrawable[n] and toDrawable[n] are both
  // set (each point's pixel on the raster), with order firstOrder + n *
  // orderStep and colour colours[n].
  void KeepVisibleSegments(PixelMask& mask, const ProjectedPoint* from,
                           const std::uint8_t* fromDrawable, const ProjectedPoint* to,
                           const std::uint8_t* toDrawable, std::size_t count,
                           std::uint32_t firstOrder, std::uint32_t orderStep,
                           const PixelColour* colours, const DepthBuffer& depth,
                           double tolerance) const;
  // A line between two picture points, rasterised between the pixels they
  // round to when both are on the raster, and recorded unrounded.
  void DrawPictureLine(const PictureLine& line);

  // Labels and filled rectangles, for what an option adds to a picture. A
  // label is drawn only where a painter is installed, and recorded always.
  void DrawLabel(const PictureLabel& label);
  void FillRect(const PixelRect& rect, PixelColour colour);
  // Count pixels of a row from the column rightwards set by a layer that
  // fills areas (the surface), which then notes the bounds of what it set
  // as drawn; the caller keeps them on the raster.
  void WriteRun(std::int32_t column, std::int32_t row, std::int32_t count, PixelColour colour) {
    image_.Materialise();
    Raster::Pen pen = image_.PenAt(column, row, colour);
    for (std::int32_t n = 0; n < count; ++n) {
      pen.Put();
      pen.Move(Raster::ColumnStep());
    }
  }
  void NoteDrawn(const PixelRect& bounds) { changes_.Add(bounds); }
  // Both stay installed until replaced; nullptr removes them.
  void SetRecorder(PictureRecorder* recorder) { recorder_ = recorder; }
  PictureRecorder* Recorder() const { return recorder_; }
  void SetLabelPainter(LabelPainter* painter) { labelPainter_ = painter; }

  // The picture point of a plane point, unrounded: where MapToColumn and
  // MapToRow round to a pixel.
  double MapToX(double u) const;
  double MapToY(double v) const;

  const Raster& Image() const { return image_; }
  // What was written since the last call; the window repaints just that part
  // of the screen.
  RasterChanges TakeChanges();
  // What was written since the last TakeChanges, without taking it.
  const RasterChanges& PendingChanges() const { return changes_; }

 private:
  void MarkChanged(PixelPoint first, PixelPoint second);

  Raster image_;
  std::optional<std::int32_t> leftOutFrom_;
  RasterChanges changes_;
  PictureRecorder* recorder_ = nullptr;
  LabelPainter* labelPainter_ = nullptr;
};

}  // namespace zsurf
