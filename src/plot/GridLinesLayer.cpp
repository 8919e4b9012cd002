// The grid's lines, one polyline a step: first the lines of constant x, each
// running along y, then the lines of constant y, each running along x. The
// lines of constant x are evaluated as they come (a plain picture grows with
// its evaluation); a line whose evaluation failed ends the picture before it
// is drawn. Each line is drawn in its runs of defined points, so that no
// segment touches a point left out; each segment in red or its height's
// colour, whole or in the pieces the surface leaves visible.

#include "plot/PictureLayers.h"

namespace zsurf {

namespace {

class GridLines : public PictureLayer {
 public:
  LayerStep DrawNext(PictureContext& context) override {
    const int lines = context.Lines();
    if (constantX_) {
      context.heights.EvaluateLinesBefore(context.canvas, line_ + 1);
      if (context.heights.FailedLine() == line_) return LayerStep::Failed;
      context.grid.ProjectEvaluated(context.canvas, context.heights);
    }
    DrawLine(context);
    if (++line_ == lines) {
      if (!constantX_) return LayerStep::Finished;
      constantX_ = false;
      line_ = 0;
    }
    return LayerStep::More;
  }
  bool DrawsPolylines() const override { return true; }

 private:
  // The points of the line in the view's buffer, a run at a time.
  void DrawLine(PictureContext& context) const {
    const int lines = context.Lines();
    PointBuffer& points = context.canvas.Points;
    int runStart = 0;
    for (int k = 0; k <= lines; ++k) {
      const int i = constantX_ ? line_ : k, j = constantX_ ? k : line_;
      if (k < lines && context.Defined(i, j)) {
        points[k - runStart] = context.Point(i, j);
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
        context.options.Colour
            ? context.ColourOf(SegmentMean(context.heights.Z(i1, k1), context.heights.Z(i2, k2)))
            : PixelColour{context.canvas.ColorR, context.canvas.ColorG, context.canvas.ColorB};
    if (context.options.HiddenLines) {
      context.canvas.DrawVisibleSegment(grid.At(i1, k1), grid.At(i2, k2), colour, context.depth,
                                        context.tolerance);
    } else {
      context.canvas.DrawProjectedSegment(grid.At(i1, k1), grid.At(i2, k2), colour);
    }
  }

  bool constantX_ = true;
  int line_ = 0;
};

}  // namespace

std::unique_ptr<PictureLayer> GridLinesLayer() {
  return std::make_unique<GridLines>();
}

}  // namespace zsurf
