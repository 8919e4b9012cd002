// The grid's lines, one polyline a step: first the lines of constant x, each
// running along y, then the lines of constant y, each running along x. The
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
// reads on every fill, the surface hiding what lies behind it.

#include <algorithm>
#include <cmath>

#include "plot/PictureLayers.h"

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
    const int lines = context.Lines();
    if (constantX_) {
      context.heights.EvaluateLinesBefore(context.canvas, line_ + 1);
      if (context.heights.FailedLine() == line_) return LayerStep::Failed;
      context.grid.ProjectEvaluated(context.canvas, context.heights);
    }
    DrawLine(context);
    if (line_ + 1 == lines) {
      if (!constantX_) return LayerStep::Finished;
      constantX_ = false;
      line_ = 0;
    } else {
      line_ = std::min(line_ + step_, lines - 1);
    }
    return LayerStep::More;
  }
  bool DrawsPolylines() const override { return true; }

 private:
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

  static void DrawSegment(PictureContext& context, int i1, int k1, int i2, int k2) {
    const ProjectedGrid& grid = context.grid;
    grid.RaiseFaultOf(i1, k1);
    grid.RaiseFaultOf(i2, k2);
    const PixelColour colour =
        context.options.Surface ? MeshColour
        : context.options.Colour
            ? context.ColourOf(SegmentMean(context.heights.Z(i1, k1), context.heights.Z(i2, k2)))
            : PixelColour{context.canvas.ColorR, context.canvas.ColorG, context.canvas.ColorB};
    if (context.hides) {
      context.canvas.DrawVisibleSegment(grid.At(i1, k1), grid.At(i2, k2), colour, context.depth,
                                        context.tolerance);
    } else {
      context.canvas.DrawProjectedSegment(grid.At(i1, k1), grid.At(i2, k2), colour);
    }
  }

  const int step_;
  bool constantX_ = true;
  int line_ = 0;
};

}  // namespace

std::unique_ptr<PictureLayer> GridLinesLayer(const PictureOptions& options) {
  return std::make_unique<GridLines>(options);
}

}  // namespace zsurf
