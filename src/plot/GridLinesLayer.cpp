// The grid's lines, one polyline a step: first the lines of constant x, each
// running along y, then the lines of constant y, each running along x; then
// the same for each further surface, in its own colour. The
// lines of constant x are evaluated as they come (a plain picture grows with
// its evaluation); a line whose evaluation failed ends the picture before it
// is drawn. Each line is drawn in its runs of defined points, so that no
// segment touches a point left out; each segment in red or its height's
// colour, whole or in the pieces the surface leaves visible.
//
// Over the solid surface the lines are its mesh: every line on grids up to
// MeshLines lines a family, every k-th on finer ones, k the whole number that
// brings the lines drawn nearest to MeshLines (81 lines: every 2nd, 161: 4th,
// 401: 10th, 801: 20th; each family's first and last line always among
// them), each line through every point it passes, in one dark colour that
// reads on every fill, the surface hiding what lies behind it. A segment of
// the mesh with an end off the raster is drawn as far as it lies on it, as
// the box's edges are, so that the mesh covers all the fill shows; the
// design's lines drop such a segment.
//
// A picture drawn in one go (a frame, a file), unless a projection fault or
// a failed line would end it half way: each family of lines is marked in a
// mask of its own, the lines of constant y walked along the grid's rows
// rather than down its columns, the two families on two threads on fine
// grids, and the marked pixels then take the colour. Lines of one colour
// (plain, or the mesh) are the same in any order; lines coloured by height
// keep at each pixel the number of the latest segment there, in the
// line-by-line drawing's order, and its colour, the segments' colours
// worked out once for each set of heights. The pixels are those of the
// line-by-line drawing.

#include <algorithm>
#include <cmath>
#include <vector>

#include "plot/PictureLayers.h"
#include "plot/SurfacePalette.h"
#include "plot/TwoThreads.h"
#include "view/LinePixels.h"

namespace zsurf {

namespace {

constexpr int MeshLines = 41;
constexpr PixelColour MeshColour{48, 48, 48};

// Every how many lines the mesh draws one.
int MeshStep(int lines) {
  return std::max(1, int(std::lround(double(lines - 1) / (MeshLines - 1))));
}

class GridLines : public PictureLayer {
 public:
  explicit GridLines(const PictureOptions& options)
      : step_(options.Surface ? MeshStep(options.GridLines) : 1) {}

  LayerStep DrawNext(PictureContext& context) override {
    context.Focus(surface_);
    const int lines = context.Lines();
    while (constantX_ && line_ == 0 && DrawnAtOnce(context)) {
      if (!NextSurface(context)) return LayerStep::Finished;
    }
    if (constantX_) {
      context.Heights().EvaluateLinesBefore(line_ + 1);
      if (context.Heights().FailedLine() == line_) return LayerStep::Failed;
      context.Grid().ProjectEvaluated(context.canvas, context.Heights());
    }
    DrawLine(context);
    if (line_ + 1 == lines) {
      if (constantX_) {
        constantX_ = false;
        line_ = 0;
      } else if (!NextSurface(context)) {
        return LayerStep::Finished;
      }
    } else {
      line_ = std::min(line_ + step_, lines - 1);
    }
    return LayerStep::More;
  }
  bool DrawsPolylines() const override { return true; }

 private:
  // On to the next surface's lines, in focus; false after the last.
  bool NextSurface(PictureContext& context) {
    if (std::size_t(surface_ + 1) >= context.surfaces.size()) {
      context.Focus(0);
      return false;
    }
    context.Focus(++surface_);
    constantX_ = true;
    line_ = 0;
    return true;
  }

  // The lines' one colour (the mesh's, or the plain lines'), by surface:
  // the formula field's the design's, each further one its own.
  static PixelColour OneColour(const PictureContext& context) {
    const int number = context.surfaces[context.Focused()].number;
    if (context.options.Surface) return number == 0 ? MeshColour : SurfaceColour(number);
    if (number == 0) return {context.canvas.ColorR, context.canvas.ColorG, context.canvas.ColorB};
    return SurfaceColour(number);
  }

  // The points of the line in the view's buffer (where the drawing keeps
  // them), a run at a time.
  void DrawLine(PictureContext& context) const {
    const int lines = context.Lines();
    PointBuffer& points = context.canvas.Points;
    int runStart = 0;
    for (int k = 0; k <= lines; ++k) {
      const int i = constantX_ ? line_ : k, j = constantX_ ? k : line_;
      if (k < lines && context.Defined(i, j)) {
        if (context.fillsPoints) points[k - runStart] = context.Point(i, j);
        continue;
      }
      for (int n = runStart; n + 1 < k; ++n) {
        if (constantX_) {
          DrawSegment(context, line_, n, line_, n + 1);
        } else {
          DrawSegment(context, n, line_, n + 1, line_);
        }
      }
      runStart = k + 1;
    }
  }

  // The whole layer through masks, where its pixels do not depend on the
  // order of its segments; false, with nothing drawn, where they might.
  bool DrawnAtOnce(PictureContext& context) const {
    View3D& view = context.canvas;
    const bool oneColour = context.options.Surface || !context.options.Colour;
    const int lines = context.Lines();
    const std::size_t segments = (std::size_t(lines - 1) / step_ + 1) * std::size_t(lines - 1);
    // On coarse grids the lines drawn one by one cost less than the masks.
    if (!context.drawnWhole || view.Recorder() || segments < SegmentsForTwoThreads) return false;
    context.Heights().EvaluateLinesBefore(lines);
    if (context.Heights().EvaluatedLines() < lines) return false;
    std::vector<int> chosen;  // the lines of each family drawn
    for (int line = 0; line + 1 < lines; line += step_) chosen.push_back(line);
    chosen.push_back(lines - 1);
    // Without hidden lines only the points' pixels are read.
    context.Grid().ProjectChosen(view, context.Heights(), chosen, !context.hides);
    if (context.Grid().AnyFault()) return false;
    // Each thread works out its own family's colours where they are not kept.
    if (!oneColour) context.SegmentColours().Holds(context.Heights(), *context.colourScale);
    const Raster& image = view.Image();
    for (PixelMask& mask : context.lineMasks) {
      if (oneColour) {
        mask.Resize(image.Width(), image.Height());
      } else {
        mask.ResizeOrdered(image.Width(), image.Height());
      }
    }
    const auto constantX = [&] {
      MarkLines(context, true, chosen, !oneColour, context.lineMasks[0]);
    };
    const auto constantY = [&] {
      MarkLines(context, false, chosen, !oneColour, context.lineMasks[1]);
    };
    OnTwoThreads(constantX, constantY);
    PixelMask* masks[] = {&context.lineMasks[0], &context.lineMasks[1]};
    if (oneColour) {
      view.PaintMasks(masks, OneColour(context));
    } else {
      view.PaintOrderedMasks(masks);
    }
    return true;
  }

  // Marks the segments of the chosen lines of constant x (constantX) or of
  // constant y: between neighbouring points both defined, each as the
  // line-by-line drawing draws it. The lines of constant y are walked a row
  // of the grid at a time, so that memory is read in its order.
  // Where coloured, each pixel keeps its latest segment: the segments are
  // numbered in the order the line-by-line drawing draws them, the lines of
  // constant x first.
  void MarkLines(const PictureContext& context, bool constantX, const std::vector<int>& chosen,
                 bool coloured, PixelMask& mask) const {
    const View3D& view = context.canvas;
    const ProjectedGrid& grid = context.Grid();
    const int lines = context.Lines();
    mask.bounds = grid.DrawableBounds();
    const PixelColour* colours = coloured ? FamilyColours(context, constantX).data() : nullptr;
    const SurfaceHeights& heights = context.Heights();
    const auto mark = [&](int i1, int k1, int i2, int k2, std::uint32_t order,
                          std::size_t segment) {
      if (!grid.Drawable(i1, k1) || !grid.Drawable(i2, k2)) {
        if (ClipsToRaster(context) && heights.Defined(i1, k1) && heights.Defined(i2, k2)) {
          MarkPartOnRaster(context, grid.At(i1, k1), grid.At(i2, k2), mask);
        }
        return;
      }
      if (coloured) {
        const PixelColour colour = colours[segment];
        if (context.hides) {
          view.MaskVisibleSegment(mask, grid.At(i1, k1), grid.At(i2, k2), context.depth,
                                  context.tolerance, order, colour);
        } else {
          line_pixels::KeepLine(mask, grid.Pixel(i1, k1), grid.Pixel(i2, k2), order, colour);
        }
      } else if (context.hides) {
        view.MaskVisibleSegment(mask, grid.At(i1, k1), grid.At(i2, k2), context.depth,
                                context.tolerance);
      } else {
        line_pixels::MaskLine(mask, grid.Pixel(i1, k1), grid.Pixel(i2, k2));
      }
    };
    if (!coloured && !context.hides) {
      MarkPlainLines(grid, lines, constantX, chosen, mask);
      return;
    }
    const auto perLine = std::uint32_t(lines - 1);
    if (coloured && context.hides && chosen.size() == std::size_t(lines)) {
      // Every line drawn: a line's segments (or a row's) at once, straight
      // from the grid's lines.
      if (constantX) {
        for (int i = 0; i < lines; ++i) {
          const ProjectedPoint* points = &grid.At(i, 0);
          const std::uint8_t* drawable = grid.LineDrawable(i);
          view.KeepVisibleSegments(mask, points, drawable, points + 1, drawable + 1,
                                   std::size_t(lines - 1), std::uint32_t(i) * perLine + 1, 1,
                                   colours + std::size_t(i) * perLine, context.depth,
                                   context.tolerance);
        }
      } else {
        const std::uint32_t first = std::uint32_t(lines) * perLine;
        for (int i = 0; i + 1 < lines; ++i) {
          view.KeepVisibleSegments(
              mask, &grid.At(i, 0), grid.LineDrawable(i), &grid.At(i + 1, 0),
              grid.LineDrawable(i + 1), std::size_t(lines), first + std::uint32_t(i) + 1, perLine,
              colours + std::size_t(i) * lines, context.depth, context.tolerance);
        }
      }
      return;
    }
    if (constantX) {
      for (std::size_t a = 0; a < chosen.size(); ++a) {
        const int i = chosen[a];
        for (int k = 0; k + 1 < lines; ++k)
          mark(i, k, i, k + 1, std::uint32_t(a) * perLine + k + 1, std::size_t(i) * perLine + k);
      }
    } else {
      const std::uint32_t first = std::uint32_t(chosen.size()) * perLine;
      for (int i = 0; i + 1 < lines; ++i) {
        for (std::size_t b = 0; b < chosen.size(); ++b) {
          const int k = chosen[b];
          mark(i, k, i + 1, k, first + std::uint32_t(b) * perLine + i + 1,
               std::size_t(i) * lines + k);
        }
      }
    }
  }

  // The mesh over the filled surface: drawn as far as it lies on the raster.
  static bool ClipsToRaster(const PictureContext& context) {
    return context.options.Surface && context.hides;
  }

  // A mesh segment with an end off the raster, marked as far as it lies on
  // it, the mask's bounds widened to its part there.
  static void MarkPartOnRaster(const PictureContext& context, const ProjectedPoint& from,
                               const ProjectedPoint& to, PixelMask& mask) {
    const View3D& view = context.canvas;
    const auto part = view.PartOnRaster(from, to);
    if (!part) return;
    const auto& [p, q] = *part;
    mask.bounds = Joined(
        mask.bounds,
        {std::min(p.pixel.column, q.pixel.column), std::min(p.pixel.row, q.pixel.row),
         std::max(p.pixel.column, q.pixel.column) + 1, std::max(p.pixel.row, q.pixel.row) + 1});
    view.MaskVisibleSegment(mask, p, q, context.depth, context.tolerance);
  }

  // The colours of the family's segments by height, in the order
  // SegmentColourCache keeps them, worked out where they are not kept yet.
  static const std::vector<PixelColour>& FamilyColours(const PictureContext& context,
                                                       bool constantX) {
    std::vector<PixelColour>& colours = context.SegmentColours().Family(constantX);
    if (!colours.empty()) return colours;
    const SurfaceHeights& heights = context.Heights();
    const int lines = context.Lines();
    colours.resize(std::size_t(lines - 1) * std::size_t(lines));
    PixelColour* colour = colours.data();
    if (constantX) {
      for (int i = 0; i < lines; ++i) {
        for (int k = 0; k + 1 < lines; ++k)
          *colour++ = context.ColourOf(SegmentMean(heights.Z(i, k), heights.Z(i, k + 1)));
      }
    } else {
      for (int i = 0; i + 1 < lines; ++i) {
        for (int k = 0; k < lines; ++k)
          *colour++ = context.ColourOf(SegmentMean(heights.Z(i, k), heights.Z(i + 1, k)));
      }
    }
    return colours;
  }

  // MarkLines for lines of one colour that nothing hides: the segments read
  // straight from the grid's lines.
  static void MarkPlainLines(const ProjectedGrid& grid, int lines, bool constantX,
                             const std::vector<int>& chosen, PixelMask& mask) {
    const auto mark = [&mask](const PixelPoint* from, const std::uint8_t* fromDrawable,
                              const PixelPoint* to, const std::uint8_t* toDrawable, int n) {
      if (fromDrawable[n] && toDrawable[n]) line_pixels::MaskLine(mask, from[n], to[n]);
    };
    if (constantX) {
      for (const int i : chosen) {
        const PixelPoint* pixels = grid.LinePixels(i);
        const std::uint8_t* drawable = grid.LineDrawable(i);
        for (int k = 0; k + 1 < lines; ++k) mark(pixels, drawable, pixels + 1, drawable + 1, k);
      }
    } else {
      for (int i = 0; i + 1 < lines; ++i) {
        const PixelPoint *pixels = grid.LinePixels(i), *next = grid.LinePixels(i + 1);
        const std::uint8_t *drawable = grid.LineDrawable(i),
                           *nextDrawable = grid.LineDrawable(i + 1);
        for (const int k : chosen) mark(pixels, drawable, next, nextDrawable, k);
      }
    }
  }

  static void DrawSegment(PictureContext& context, int i1, int k1, int i2, int k2) {
    const ProjectedGrid& grid = context.Grid();
    grid.RaiseFaultOf(i1, k1);
    grid.RaiseFaultOf(i2, k2);
    const PixelColour colour = !context.options.Surface && context.options.Colour
                                   ? context.ColourOf(SegmentMean(context.Heights().Z(i1, k1),
                                                                  context.Heights().Z(i2, k2)))
                                   : OneColour(context);
    if (ClipsToRaster(context)) {
      if (const auto part = context.canvas.PartOnRaster(grid.At(i1, k1), grid.At(i2, k2))) {
        context.canvas.DrawVisibleSegment((*part)[0], (*part)[1], colour, context.depth,
                                          context.tolerance);
      }
    } else if (context.hides) {
      context.canvas.DrawVisibleSegment(grid.At(i1, k1), grid.At(i2, k2), colour, context.depth,
                                        context.tolerance);
    } else {
      context.canvas.DrawProjectedSegment(grid.At(i1, k1), grid.At(i2, k2), colour);
    }
  }

  const int step_;
  int surface_ = 0;  // in the picture's surfaces
  bool constantX_ = true;
  int line_ = 0;
};

}  // namespace

std::unique_ptr<PictureLayer> GridLinesLayer(const PictureOptions& options) {
  return std::make_unique<GridLines>(options);
}

}  // namespace zsurf
