#pragma once
// A picture is an ordered list of layers over one set of heights and one
// projection: the height scale, the depth of the surface's cells or the
// filled surface, the colour bar, the box with its axes, the grid's lines
// (or the mesh over the surface), the level lines, and last the pinned
// markers. Each layer does one job and reads what it needs from the
// picture's context; a layer draws in one go, except the lines, which draw
// one polyline a step so that a Start can show each as it comes.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plot/Intersections.h"
#include "plot/LevelLines.h"
#include "plot/PictureOptions.h"
#include "plot/ProjectedGrid.h"
#include "plot/SurfaceHeights.h"
#include "plot/TwoThreads.h"
#include "view/AxisTicks.h"
#include "view/DepthBuffer.h"
#include "view/View3D.h"

namespace zsurf {

struct HeightRange {
  double low = 0, high = 0;
};
// The range spanning both; nothing where neither is.
inline std::optional<HeightRange> Joined(const std::optional<HeightRange>& a,
                                         const std::optional<HeightRange>& b) {
  if (!a) return b;
  if (!b) return a;
  return HeightRange{std::min(a->low, b->low), std::max(a->high, b->high)};
}

// The range of the heights of every defined point evaluated, worked out
// once for each set of heights (a frame keeps them, and so the range).
class HeightRangeCache {
 public:
  const std::optional<HeightRange>& For(const SurfaceHeights& heights);

 private:
  struct Key {
    SurfaceHeights::Source source;
    int evaluated = 0;
    bool operator==(const Key&) const = default;
  };
  std::optional<Key> key_;
  std::optional<HeightRange> range_;
};

// The colours of the grid's segments by height, each family's kept for one
// set of heights and one colour scale, so that frames that only move the
// picture read them instead of working them out again. A family's
// segments are kept in the order its lines are walked: the lines of
// constant x line after line, the lines of constant y a row of the grid at
// a time.
class SegmentColourCache {
 public:
  // Whether the colours kept are those of these heights on this scale; if
  // not, they are forgotten, to be worked out again for them.
  bool Holds(const SurfaceHeights& heights, const HeightRange& scale);
  std::vector<PixelColour>& Family(bool constantX) { return families_[constantX ? 0 : 1]; }

 private:
  struct Key {
    SurfaceHeights::Source source;
    int evaluated = 0;
    double low = 0, high = 0;
    bool operator==(const Key&) const = default;
  };
  std::optional<Key> key_;
  std::array<std::vector<PixelColour>, 2> families_;
};

// The colours of the cells that a band of the surface's pixels shows, each
// worked out once a picture. A cell's word holds its colour in the low 24
// bits and above them the number of the picture that worked it out, so that
// one read tells both and a new picture clears nothing: the numbers run
// from 1 to 255, and only then are the words cleared.
class CellColours {
 public:
  // A new picture of this many cells: no colour known.
  void Begin(std::size_t cells) {
    if (words_.size() != cells || picture_ == 0xFF) {
      words_.assign(cells, 0);
      picture_ = 0;
    }
    ++picture_;
  }
  // The cell's colour, colourOf() where this picture has not worked it out.
  template <typename ColourOf>
  PixelColour Of(std::size_t cell, ColourOf colourOf) {
    std::uint32_t& word = words_[cell];
    if (word >> 24 == picture_) {
      return {std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word)};
    }
    const PixelColour colour = colourOf();
    word = picture_ << 24 | std::uint32_t(colour.red) << 16 | std::uint32_t(colour.green) << 8 |
           colour.blue;
    return colour;
  }

 private:
  std::vector<std::uint32_t> words_;
  std::uint32_t picture_ = 0;
};

// A further surface's heights and what is worked out from them, kept from
// one picture to the next as the formula field's are by the drawing's owner.
struct FurtherScratch {
  SurfaceHeights heights;
  ProjectedGrid grid;
  LevelCache levels;
  HeightRangeCache heightRange;
  SegmentColourCache segmentColours;
};

// Buffers kept from one picture to the next, so that frames after the first
// allocate nothing.
struct PictureScratch {
  ProjectedGrid grid;
  DepthBuffer depth;
  DepthBuffer laterDepth;  // the later half of the cells, filled on a second thread
  LevelCache levels;       // computed once for each set of heights
  HeightRangeCache heightRange;
  SegmentColourCache segmentColours;
  std::array<CellColours, 2> cellColours;  // one for each band painted
  std::array<PixelMask, 2> lineMasks;      // the pixels of each family of lines
  // The splits of the surface's cells and of its pixels between two threads.
  TwoThreadBalance cellRows, paintedRows;
  // Each further surface's, by its place among them (shown or not).
  std::vector<std::unique_ptr<FurtherScratch>> further;
  IntersectionCache intersections;
};

// What the layers of one picture share.
class PictureContext {
 public:
  PictureContext(View3D& canvas, const PictureOptions& options, SurfaceHeights& heights,
                 PictureScratch& scratch);

  View3D& canvas;  // the raster with its viewport and projection
  const PictureOptions& options;

  // A surface of the picture: its heights (the plain lines evaluate them as
  // they go), each point projected once, and what is worked out once from
  // the heights. Every surface shares the function limits and the grid.
  struct Surface {
    SurfaceHeights* heights;
    ProjectedGrid* grid;
    LevelCache* levels;
    HeightRangeCache* heightRange;
    SegmentColourCache* segmentColours;
    int number;  // 0 for the formula field's, n for the n-th further one
  };
  // The surfaces shown, the formula field's first.
  std::vector<Surface> surfaces;
  void AddSurface(FurtherScratch& further, int number) {
    surfaces.push_back({&further.heights, &further.grid, &further.levels, &further.heightRange,
                        &further.segmentColours, number});
  }
  // The surface that Heights(), Grid(), Point() and Defined() read.
  void Focus(int surface) { focused_ = surface; }
  int Focused() const { return focused_; }
  SurfaceHeights& Heights() const { return *surfaces[focused_].heights; }
  ProjectedGrid& Grid() const { return *surfaces[focused_].grid; }
  SegmentColourCache& SegmentColours() const { return *surfaces[focused_].segmentColours; }

  DepthBuffer& depth;       // what hides what, once a layer has filled it
  bool hides = false;       // the depth buffer holds the surface's cells
  bool fillsPoints = true;  // the lines' points go into the view's Points buffer
  // Nothing is shown before the picture is done (a frame, a file), so that a
  // layer may draw its parts in any order that gives the same pixels.
  bool drawnWhole = false;
  DepthBuffer& laterDepth;  // the later cells' part, put into depth when done
  IntersectionCache& intersections;
  std::array<CellColours, 2>& cellColours;
  std::array<PixelMask, 2>& lineMasks;
  TwoThreadBalance& cellRows;
  TwoThreadBalance& paintedRows;
  LabelPlacer placer;  // the labels placed so far, which others keep clear of
  const double tolerance;

  // The heights of every defined point of the grid, which the box spans;
  // the colour scale, the same range where colour is on, so that a picture
  // keeps its colours when moved or zoomed. Set by the height scale.
  std::optional<HeightRange> drawnHeights, colourScale;
  // The heights of the level lines drawn, which the colour bar marks.
  std::vector<double> levelHeights;
  // The pairs of surfaces that touch or coincide, said in the status line.
  std::vector<std::string> meetings;

  int Lines() const { return Heights().Lines(); }
  bool Defined(int i, int k) const {
    return i < Heights().EvaluatedLines() && Heights().Defined(i, k);
  }
  SpacePoint Point(int i, int k) const {
    return {Heights().X(i), Heights().Y(k), Heights().Z(i, k)};
  }
  // The colour of a segment's mean height on the colour scale.
  PixelColour ColourOf(double mean) const;

 private:
  int focused_ = 0;
};

// The range of the heights of every defined point evaluated, over all the
// surfaces: what the height scale spans, and a fitted height factor fits.
std::optional<HeightRange> HeightsOfSurfaces(const std::vector<PictureContext::Surface>& surfaces);

// The mean height of a segment, which gives its colour.
double SegmentMean(double z1, double z2);

enum class LayerStep { More, Finished, Failed };

class PictureLayer {
 public:
  virtual ~PictureLayer() = default;
  // Draws the layer's next part: all of it, or its next polyline. Failed
  // where the heights failed before the part could be drawn.
  virtual LayerStep DrawNext(PictureContext& context) = 0;
  // Whether each part is a polyline, after which a Start shows the picture.
  virtual bool DrawsPolylines() const { return false; }
};

// Whether a further surface is shown beside the formula field's.
bool FurtherShown(const PictureOptions& options);

// The layers of a picture with these options, in the order they are drawn.
std::vector<std::unique_ptr<PictureLayer>> LayersFor(const PictureOptions& options);

// The layers, each on its own.
std::unique_ptr<PictureLayer> HeightScaleLayer();
std::unique_ptr<PictureLayer> DepthLayer();
std::unique_ptr<PictureLayer> SurfaceLayer();
// The depth buffer filled with the surface's cells, as the depth layer and
// the surface fill it (owned: each pixel notes its cell, i * (lines - 1) + k),
// and the context set to hide what lies behind them.
void FillCellDepths(PictureContext& context, bool owned);
// The colour bar's margin, kept clear of the labels drawn after it; the bar
// itself, drawn over whatever lies in its margin.
std::unique_ptr<PictureLayer> ColourBarMarginLayer();
// The viewport's mapping kept off the bar's margin for a colour scale,
// before anything of the picture is drawn.
void LeaveOutColourBar(View3D& view, const std::optional<HeightRange>& scale);
std::unique_ptr<PictureLayer> ColourBarLayer();
std::unique_ptr<PictureLayer> BoxLayer();
std::unique_ptr<PictureLayer> GridLinesLayer(const PictureOptions& options);
std::unique_ptr<PictureLayer> LevelLinesLayer();
// The curves where the surfaces meet.
std::unique_ptr<PictureLayer> IntersectionLayer();
// The pinned markers with their values, over everything else.
std::unique_ptr<PictureLayer> MarkersLayer();

}  // namespace zsurf
