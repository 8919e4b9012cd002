#pragma once
// An animation out of the program: Play's walk of t drawn frame by frame,
// each frame the picture DrawPicture draws (as --output and a Start do) for
// the fields with t at the frame's value, and written as a looping GIF
// through giflib. Shared by the view window's File > Save Animation... and
// the command line's --animate.
//
// Colours: a GIF frame holds at most 256 colours. A frame whose picture has
// no more than 256 distinct colours (the plain wireframe has two; colour by
// height the map's colours it uses) is written exactly. One with more (the
// lit surface; colour by height, whose colour bar alone shows all 256
// colours of its map beside the white ground and the labels' shades) is
// reduced to 256 of its own colours: a median cut of its colours into 256
// boxes, each box represented by its most common colour, then rounds of
// moving each entry among the colours nearest to it (to the colour that
// holds at least half of their pixels, else to the one nearest to their
// mean), and each pixel taking the nearest entry (no dithering). The
// colours that cover most of the picture stay exact, the many shades of a
// lit surface come within a few levels, and the same picture always gives
// the same frame. Each frame after the first is written as the smallest
// rectangle that holds every pixel that changed, over the frame before,
// which stays; a decoder shows each frame as it was drawn.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/PictureFiles.h"
#include "view/Raster.h"

namespace zsurf {

// FROM:TO:FRAMES, as --animate takes it: t from FROM to TO in FRAMES frames.
struct AnimationRange {
  double From = 0, To = 0;
  int Frames = 0;
};
inline constexpr int MinAnimationFrames = 2, MaxAnimationFrames = 10000;

// Reads FROM:TO:FRAMES: two numbers as a field reads them (blanks around
// them, "," or "." as the point) and a whole number of frames from
// MinAnimationFrames to MaxAnimationFrames. A step (TO - FROM) / (FRAMES - 1)
// beyond the range of numbers is refused too. Nothing, and why, when refused.
struct AnimationRangeReading {
  std::optional<AnimationRange> range;
  std::string error;
};
AnimationRangeReading ReadAnimationRange(std::string_view text);

// The t of each frame as the t field would show it: frame k of n at
// FROM + k * (TO - FROM) / (n - 1), the difference, product, quotient and
// sum in extended precision and rounded to double once, written by
// ShortestText (which reads back as the same double). Empty when the
// difference or the step leaves the range of numbers.
std::vector<std::string> AnimationTTexts(const AnimationRange& range);

// The time each frame shows, in milliseconds, and the most a GIF can hold.
inline constexpr int DefaultFrameDelayMs = 100;
inline constexpr int MaxFrameDelayMs = 655350;
// A GIF counts the delay in hundredths of a second: the milliseconds rounded
// to the nearest hundredth, a half up (5 ms is 1, 4 ms is 0).
int GifDelayOf(int milliseconds);

// The colours a frame of a picture is written in, sorted: the picture's own
// when it has at most 256 distinct colours, else at most 256 of them chosen
// by the median cut and refined.
// Colours as 0xRRGGBB.
std::vector<std::uint32_t> FramePalette(const Raster& picture);

// Writes pictures as the frames of a GIF that loops for ever, each shown for
// the delay. The file appears whole when Finish succeeds, and not at all
// when the writer ends without it or a write fails: an existing file of the
// name is left as it was until then.
class GifAnimationWriter {
 public:
  GifAnimationWriter(const QString& path, int delayMs);
  ~GifAnimationWriter();
  GifAnimationWriter(const GifAnimationWriter&) = delete;
  GifAnimationWriter& operator=(const GifAnimationWriter&) = delete;

  // Adds the next frame, the size of the first; an empty text when added,
  // else why not (and nothing more is written).
  QString Add(const Raster& picture);
  // Ends the file and puts it in place; an empty text, or why not.
  QString Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// How an animation's writing ended.
struct AnimationOutcome {
  // The file's error, WriteStopped when the progress gave up, or empty.
  QString WriteError;
  // The frame whose drawing ended in a formula message or a fault, which
  // stopped the animation before anything was written, and its drawing.
  std::optional<int> FailedFrame;
  PictureDrawing Failure;
};

// Told after each frame is drawn and added, with how many are; false gives
// the animation up.
using AnimationProgress = std::function<bool(int framesDone)>;
// Told each frame's drawing, with its index, for a caller that reports gaps.
using FrameDrawn = std::function<void(int frame, const PictureDrawing& drawing)>;

// Draws a frame for each t text (read back as a field reads it, into the
// fields' t) into the view, sized and with its label painter set, as
// DrawPicture draws, and writes the frames into the file. A frame that ends
// in a formula message or a fault ends the animation, and nothing is
// written; so does the progress's giving up.
AnimationOutcome WriteAnimation(const QString& path, View3D& view, PlotFields fields,
                                const PictureOptions& options,
                                const std::vector<std::string>& tTexts, int delayMs,
                                const AnimationProgress& progress = {},
                                const FrameDrawn& drawn = {});

}  // namespace zsurf
