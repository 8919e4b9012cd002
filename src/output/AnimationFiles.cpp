/*
 * Turns a range of T into the text of every frame's value, and draws and writes those frames as
 * one looping GIF. WriteAnimation draws a picture for each text and hands it to
 * GifAnimationWriter, which reduces it to at most 256 colours and stores just the rectangle that
 * changed since the frame before. The writer's State carries the output file, the giflib handle,
 * the frame now shown and the first error, which ends all further work. Add must come before
 * Finish, and the file is committed in Finish alone, so a writer dropped early commits nothing.
 */
#include "output/AnimationFiles.h"

#include <gif_lib.h>

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "numeric/Numeric.h"
#include "output/CheckedFile.h"
#include "plot/PanelFields.h"

namespace zsurf {

namespace {

// Blanks at both ends are dropped; a sign, a point or an empty text gives nothing.
std::optional<int> WholeNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Nine digits reach at most 999999999, which fits a 32-bit int, so the loop needs no overflow
  // test. Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// FROM + k * (TO - FROM) / (n - 1), rounded once; throws the fault of a
// value beyond the range of numbers.
double FrameT(const AnimationRange& range, int k) {
  // Widened before the subtraction, so two ends near opposite limits of double do not overflow
  // here. For 0 to 1 in 5 frames, k = 1 gives 0.25 and k = 4 gives 1. Frames must be at least 2,
  // or the division below is by zero.
  const Extended width = Extended{range.To} - range.From;
  return StoreDouble(Extended{range.From} + width * k / (range.Frames - 1));
}

}  // namespace

AnimationRangeReading ReadAnimationRange(std::string_view text) {
  AnimationRangeReading reading;
  const std::size_t first = text.find(':');
  const std::size_t second = first == text.npos ? text.npos : text.find(':', first + 1);
  // Exactly two colons are wanted: a missing first one also leaves second at npos, and a third one
  // is refused here.
  if (second == text.npos || text.find(':', second + 1) != text.npos) {
    reading.error.append("\"").append(text).append("\" is not FROM:TO:FRAMES");
    return reading;
  }
  const std::string_view parts[] = {
      text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
  AnimationRange range;
  const char* names[] = {"FROM", "TO"};
  double* values[] = {&range.From, &range.To};
  for (int i = 0; i < 2; ++i) {
    const FieldReading number = ReadFieldNumber(parts[i]);
    if (!number.value) {
      reading.error = std::string(names[i]) + " \"" + std::string(parts[i]) + "\" is " +
                      (number.outOfRange ? "out of range" : "not a number");
      return reading;
    }
    *values[i] = *number.value;
  }
  const std::optional<int> frames = WholeNumber(parts[2]);
  // The frame count is checked before the step below divides by Frames - 1.
  if (!frames || *frames < MinAnimationFrames || *frames > MaxAnimationFrames) {
    reading.error = "FRAMES \"" + std::string(parts[2]) + "\" is not a whole number from " +
                    std::to_string(MinAnimationFrames) + " to " +
                    std::to_string(MaxAnimationFrames);
    return reading;
  }
  range.Frames = *frames;
  try {
    // The result is dropped; the call is made for its fault. From -1e308 to 1e308, dividing by 1
    // gives 2e308, beyond a double, while dividing by 2 gives 1e308 and passes.
    StoreDouble((Extended{range.To} - range.From) / (range.Frames - 1));
  } catch (const FloatingPointFault&) {
    reading.error = "the step from FROM to TO is beyond the range of numbers";
    return reading;
  }
  // Set after the last check, so a reading that failed earlier carries its error and no range
  // taken from the text.
  reading.range = range;
  return reading;
}

// Gives one text for every frame or none at all: a fault part way through clears those already
// made.
std::vector<std::string> AnimationTTexts(const AnimationRange& range) {
  std::vector<std::string> texts;
  if (range.Frames < MinAnimationFrames) return texts;
  try {
    StoreDouble((Extended{range.To} - range.From) / (range.Frames - 1));
    for (int k = 0; k < range.Frames; ++k) texts.push_back(ShortestText(FrameT(range, k)));
  } catch (const FloatingPointFault&) {
    texts.clear();
  }
  return texts;
}

// GIF counts delays in hundredths of a second, so this rounds to the nearest, a half upwards: 24
// ms gives 2 and 25 ms gives 3. A negative delay becomes 0.
int GifDelayOf(int milliseconds) {
  return (std::clamp(milliseconds, 0, MaxFrameDelayMs) + 5) / 10;
}

namespace {

// The most a GIF colour table can hold, since a pixel is stored as a one-byte index.
constexpr std::size_t GifColours = 256;

// Drops the top byte, so that pixels differing only there count as one colour.
std::uint32_t Rgb(std::uint32_t screenWord) {
  return screenWord & 0xffffffu;
}
// Channel 0 is the highest of the three bytes: 0x123456 gives 0x12 for channel 0 and 0x56 for
// channel 2.
int Channel(std::uint32_t rgb, int channel) {
  return int(rgb >> (16 - 8 * channel)) & 0xff;
}

struct Counted {
  std::uint32_t rgb;
  std::uint64_t count;
};

// The picture's distinct colours with their pixel counts, by colour.
std::vector<Counted> ColoursOf(const Raster& picture) {
  std::unordered_map<std::uint32_t, std::uint64_t> counts;
  const std::uint32_t* pixel = picture.ScreenBits();
  const std::size_t size = std::size_t(picture.Width()) * std::size_t(picture.Height());
  std::uint32_t last = 0;
  // Remembers the counter of the last colour, so a run of equal pixels costs one lookup. The
  // pointer stays good while the map grows, because rehashing an unordered_map does not move its
  // elements.
  std::uint64_t* lastCount = nullptr;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint32_t rgb = Rgb(pixel[i]);
    if (!lastCount || rgb != last) {
      lastCount = &counts[rgb];
      last = rgb;
    }
    ++*lastCount;
  }
  std::vector<Counted> colours;
  colours.reserve(counts.size());
  for (const auto& [rgb, count] : counts) colours.push_back({rgb, count});
  // The map's order is unspecified; sorting makes the palette depend on the picture alone, and
  // PaletteOf passes this order on for a picture of few colours.
  std::sort(colours.begin(), colours.end(),
            [](const Counted& a, const Counted& b) { return a.rgb < b.rgb; });
  return colours;
}

// Median cut: the box of colours with the widest spread in one channel is
// split at its pixels' median along that channel, until there are as many
// boxes as colours wanted.
std::vector<std::uint32_t> MedianCut(std::vector<Counted> colours, std::size_t wanted) {
  // A half-open range of indexes into colours. The boxes together cover the whole vector without
  // overlapping, so sorting inside one leaves the others untouched.
  struct Box {
    std::size_t begin, end;
  };
  std::vector<Box> boxes = {{0, colours.size()}};
  while (boxes.size() < wanted) {
    int widest = 0, channel = 0;
    // One past the last box stands for "none found".
    std::size_t chosen = boxes.size();
    for (std::size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].end - boxes[b].begin < 2) continue;
      for (int c = 0; c < 3; ++c) {
        int low = 255, high = 0;
        for (std::size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
          low = std::min(low, Channel(colours[i].rgb, c));
          high = std::max(high, Channel(colours[i].rgb, c));
        }
        // A strict test: among equal spreads the earlier box, and in it the lower channel, is
        // kept.
        if (high - low > widest) {
          widest = high - low;
          channel = c;
          chosen = b;
        }
      }
    }
    // No box has two different colours left, so the result has fewer entries than wanted.
    if (chosen == boxes.size()) break;
    // A copy, because the entry is overwritten below while box.end is still needed.
    const Box box = boxes[chosen];
    const auto begin = colours.begin() + std::ptrdiff_t(box.begin);
    const auto end = colours.begin() + std::ptrdiff_t(box.end);
    // Equal channel values are ordered by the whole colour, which keeps the split repeatable.
    std::sort(begin, end, [channel](const Counted& a, const Counted& b) {
      const int ca = Channel(a.rgb, channel), cb = Channel(b.rgb, channel);
      return ca != cb ? ca < cb : a.rgb < b.rgb;
    });
    std::uint64_t total = 0;
    for (auto i = begin; i != end; ++i) total += i->count;
    // The first colour past half the pixels starts the upper box; both keep
    // at least one colour.
    std::uint64_t below = 0;
    std::size_t split = box.begin;
    // With four colours of one pixel each, total is 4: the first two pass (2 and 4), the third
    // would make 6, so the split is two and two.
    while (split + 1 < box.end && 2 * (below + colours[split].count) <= total) {
      below += colours[split++].count;
    }
    // With counts 5, 1, 1, 1 the first colour already exceeds half of 8 and the loop does not
    // move; this gives it a box of its own instead of leaving the lower box empty.
    split = std::max(split, box.begin + 1);
    boxes[chosen] = {box.begin, split};
    boxes.push_back({split, box.end});
  }
  // Each box is represented by its most common colour, a colour of the
  // picture: the colours that cover most of it (the ground, the lines, the
  // large areas) stay exact.
  std::vector<std::uint32_t> palette;
  for (const Box& box : boxes) {
    const Counted* most = &colours[box.begin];
    for (std::size_t i = box.begin + 1; i < box.end; ++i) {
      const Counted& colour = colours[i];
      // Equal counts go to the smaller colour value, whatever channel the box was last sorted by.
      if (colour.count > most->count || (colour.count == most->count && colour.rgb < most->rgb)) {
        most = &colour;
      }
    }
    palette.push_back(most->rgb);
  }
  std::sort(palette.begin(), palette.end());
  return palette;
}

// At most 3 * 255 * 255 = 195075, well within an int.
int SquaredDistance(std::uint32_t a, std::uint32_t b) {
  int distance = 0;
  for (int c = 0; c < 3; ++c) {
    const int d = Channel(a, c) - Channel(b, c);
    distance += d * d;
  }
  return distance;
}

// The index of the palette's colour nearest to rgb (squared distance, the
// first of equals).
std::size_t NearestIndex(const std::vector<std::uint32_t>& palette, std::uint32_t rgb) {
  std::size_t best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int distance = SquaredDistance(palette[i], rgb);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

// Rounds of moving each entry among the colours that take it (Lloyd's
// refinement, weighted by pixels, kept to the picture's own colours): an
// entry becomes the one colour that holds at least half of its pixels
// where one does, else the colour nearest to its pixels' mean. So the ground, the
// lines and the larger areas stay exact, and the many shades of a lit
// surface come within a few levels of their own.
constexpr int RefinementRounds = 12;

std::vector<std::uint32_t> Refined(const std::vector<Counted>& colours,
                                   std::vector<std::uint32_t> palette) {
  // What one palette entry gathers in a round. The pointers refer into colours, which is not
  // changed here.
  struct Taken {
    std::uint64_t pixels = 0, sum[3] = {0, 0, 0};
    const Counted* most = nullptr;
    std::uint32_t mean = 0;
    const Counted* nearest = nullptr;  // to the mean
  };
  std::vector<std::size_t> entryOf(colours.size());
  for (int round = 0; round < RefinementRounds; ++round) {
    // Fresh totals for every round, since the entries may have moved and the colours may now go
    // elsewhere.
    std::vector<Taken> taken(palette.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const Counted& colour = colours[i];
      entryOf[i] = NearestIndex(palette, colour.rgb);
      Taken& t = taken[entryOf[i]];
      t.pixels += colour.count;
      for (int c = 0; c < 3; ++c) t.sum[c] += colour.count * std::uint64_t(Channel(colour.rgb, c));
      if (!t.most || colour.count > t.most->count) t.most = &colour;
    }
    for (Taken& t : taken) {
      // An entry without pixels has no mean, and the division would be by zero.
      if (t.pixels == 0) continue;
      // Packs the three means into one colour, channel 0 first. Adding half the pixels rounds to
      // nearest: values 10 and 13 with one pixel each give (23 + 1) / 2 = 12.
      for (int c = 0; c < 3; ++c)
        t.mean = t.mean << 8 | std::uint32_t((t.sum[c] + t.pixels / 2) / t.pixels);
    }
    // A second pass, because the distance to the mean can be measured only once all the colours
    // are summed.
    for (std::size_t i = 0; i < colours.size(); ++i) {
      Taken& t = taken[entryOf[i]];
      if (!t.nearest ||
          SquaredDistance(colours[i].rgb, t.mean) < SquaredDistance(t.nearest->rgb, t.mean)) {
        t.nearest = &colours[i];
      }
    }
    bool moved = false;
    for (std::size_t e = 0; e < palette.size(); ++e) {
      const Taken& t = taken[e];
      if (t.pixels == 0) continue;
      // A colour with 5 of 10 pixels takes the entry; with 4 of 10 the colour nearest to the mean
      // does. Either way the entry remains a colour of the picture.
      const std::uint32_t now = 2 * t.most->count >= t.pixels ? t.most->rgb : t.nearest->rgb;
      moved = moved || now != palette[e];
      palette[e] = now;
    }
    // With the palette unchanged, another round would repeat this one exactly.
    if (!moved) break;
  }
  // Moved entries may no longer be in ascending order.
  std::sort(palette.begin(), palette.end());
  palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
  return palette;
}

// The palette must not be empty, since NearestIndex gives 0 even then.
std::uint32_t Nearest(const std::vector<std::uint32_t>& palette, std::uint32_t rgb) {
  return palette[NearestIndex(palette, rgb)];
}

// A picture of up to 256 colours keeps them all unaltered; the costly reduction runs just beyond
// that.
std::vector<std::uint32_t> PaletteOf(const std::vector<Counted>& colours) {
  if (colours.size() <= GifColours) {
    std::vector<std::uint32_t> palette;
    for (const Counted& colour : colours) palette.push_back(colour.rgb);
    return palette;
  }
  return Refined(colours, MedianCut(colours, GifColours));
}

}  // namespace

std::vector<std::uint32_t> FramePalette(const Raster& picture) {
  return PaletteOf(ColoursOf(picture));
}

// The error is sticky: once it is set, Add and Finish return it without touching the file again.
struct GifAnimationWriter::State {
  explicit State(const QString& path) : file(path) {}
  CheckedFile file;
  GifFileType* gif = nullptr;
  int delay = 0;
  QString error;
  int width = 0, height = 0;
  std::vector<std::uint32_t> shown;  // the frame a decoder shows now, 0xRRGGBB
  // Set before Start is tried; it also tells Finish whether a frame was ever offered.
  bool started = false;

  // The file's own error comes first, because a giflib write failure is then merely its
  // consequence. giflib has no text for an unknown code, hence the number.
  QString GifError(int code) const {
    if (!file.Error().isEmpty()) return file.Error();
    const char* text = GifErrorString(code);
    return text ? QString::fromUtf8(text) : QString("GIF error %1").arg(code);
  }
  // Keeps the first error and returns false, so that a caller can return the call itself.
  bool Failed(int code) {
    if (error.isEmpty()) error = GifError(code);
    return false;
  }
  bool Start(int pictureWidth, int pictureHeight);
  bool Put(const std::vector<std::uint32_t>& frame);
};

namespace {

// giflib's output callback; UserData is the file pointer given to EGifOpen. giflib compares the
// returned count with the length it asked for, which is how a failed write reaches its callers.
int WriteToFile(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* file = static_cast<CheckedFile*>(gif->UserData);
  return int(file->write(reinterpret_cast<const char*>(bytes), length));
}

}  // namespace

bool GifAnimationWriter::State::Start(int pictureWidth, int pictureHeight) {
  width = pictureWidth;
  height = pictureHeight;
  // GIF stores widths and heights in 16 bits.
  if (width < 1 || height < 1 || width > 65535 || height > 65535) {
    error = "a GIF frame is from 1 to 65535 pixels wide and high";
    return false;
  }
  int code = 0;
  gif = EGifOpen(&file, WriteToFile, &code);
  if (!gif) return Failed(code);
  // Must precede the screen descriptor, which writes the version stamp; the extensions used here
  // belong to GIF89a.
  EGifSetGifVersion(gif, true);
  // No global colour table: every frame brings its own in Put.
  if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) == GIF_ERROR) return Failed(gif->Error);
  // Loops for ever: the application extension every browser reads, a loop
  // count of 0.
  static const GifByteType netscape[] = "NETSCAPE2.0";
  // The sub-block's number, 1, then the loop count as two bytes, low byte first.
  static const GifByteType endlessly[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 11, netscape) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 3, endlessly) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif) == GIF_ERROR) {
    return Failed(gif->Error);
  }
  return true;
}

bool GifAnimationWriter::State::Put(const std::vector<std::uint32_t>& frame) {
  // The rectangle of the pixels that differ from those shown; the whole
  // picture for the first frame, one pixel when nothing changed.
  int left = 0, top = 0, right = width - 1, bottom = height - 1;
  // Empty until a first frame has been written, which therefore covers the whole picture.
  if (!shown.empty()) {
    // Starts as an inside-out rectangle, so the first differing pixel sets all four sides.
    left = width;
    top = height;
    right = bottom = -1;
    for (int y = 0; y < height; ++y) {
      const std::size_t row = std::size_t(y) * std::size_t(width);
      for (int x = 0; x < width; ++x) {
        if (frame[row + std::size_t(x)] == shown[row + std::size_t(x)]) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    // An unchanged frame is still written, as the single pixel at the top left, so that its delay
    // counts in the animation.
    if (right < 0) left = right = top = bottom = 0;
  }
  const int w = right - left + 1, h = bottom - top + 1;
  std::vector<std::uint32_t> colours;
  for (int y = top; y <= bottom; ++y) {
    const std::uint32_t* row = frame.data() + std::size_t(y) * std::size_t(width);
    colours.insert(colours.end(), row + left, row + right + 1);
    // Removing repeats along the way keeps the list to about a thousand entries plus one row,
    // rather than the whole rectangle.
    if (colours.size() > 4 * GifColours) {
      std::sort(colours.begin(), colours.end());
      colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    }
  }
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  // A colour table holds a power of two of colours, at least two.
  int entries = 2;
  while (entries < int(colours.size())) entries *= 2;
  // Spare entries stay black and no pixel refers to them: 5 colours give a table of 8 with 3
  // spare.
  std::vector<GifColorType> table(std::size_t(entries), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < colours.size(); ++i) {
    table[i] = {GifByteType(Channel(colours[i], 0)), GifByteType(Channel(colours[i], 1)),
                GifByteType(Channel(colours[i], 2))};
  }
  ColorMapObject* map = GifMakeMapObject(entries, table.data());
  if (!map) {
    error = "out of memory";
    return false;
  }
  GraphicsControlBlock control{};
  // Leaves the picture standing, which the next frame relies on when it stores just its changed
  // rectangle.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  // The control block applies to the image that follows it, so it goes out before the image
  // descriptor.
  const bool described = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_ERROR &&
                         EGifPutImageDesc(gif, left, top, w, h, false, map) != GIF_ERROR;
  // Freed before the result is looked at, so a failure does not leak the map; giflib has made its
  // own copy by then.
  GifFreeMapObject(map);
  if (!described) return Failed(gif->Error);
  std::vector<GifPixelType> line(std::size_t(w), 0);
  for (int y = top; y <= bottom; ++y) {
    const std::uint32_t* row = frame.data() + std::size_t(y) * std::size_t(width);
    for (int x = 0; x < w; ++x) {
      // The colours are sorted and without repeats, and the table was filled in the same order, so
      // the position found is the table index.
      line[std::size_t(x)] = GifPixelType(
          std::lower_bound(colours.begin(), colours.end(), row[left + x]) - colours.begin());
    }
    if (EGifPutLine(gif, line.data(), w) == GIF_ERROR) return Failed(gif->Error);
  }
  // Replaced after the last line is written, as the next frame's differences are measured against
  // it.
  shown = frame;
  return true;
}

// A file that does not open is not reported here; the error waits in the state for the first Add
// or Finish.
GifAnimationWriter::GifAnimationWriter(const QString& path, int delayMs)
    : state_(std::make_unique<State>(path)) {
  state_->delay = GifDelayOf(delayMs);
  if (!state_->file.Open()) state_->error = state_->file.Error();
}

GifAnimationWriter::~GifAnimationWriter() {
  // Reached with an open handle when Finish did not close it. Closing still writes through the
  // file, so it has to come before Cancel.
  if (state_->gif) {
    int code = 0;
    EGifCloseFile(state_->gif, &code);
  }
  // The file is dropped without being committed: the old one stays.
  state_->file.Cancel();
}

QString GifAnimationWriter::Add(const Raster& picture) {
  State& state = *state_;
  if (!state.error.isEmpty()) return state.error;
  if (!state.started) {
    state.started = true;
    if (!state.Start(picture.Width(), picture.Height())) return state.error;
  }
  // Put compares the frame with the shown one index by index, which needs equal sizes.
  if (picture.Width() != state.width || picture.Height() != state.height) {
    state.error = "the frames are not all of one size";
    return state.error;
  }
  const std::vector<Counted> counted = ColoursOf(picture);
  const std::vector<std::uint32_t> palette = PaletteOf(counted);
  // Maps each distinct colour to its palette colour once, so the search is not repeated for every
  // pixel.
  std::unordered_map<std::uint32_t, std::uint32_t> written;
  const bool exact = counted.size() <= GifColours;
  if (!exact) {
    for (const Counted& colour : counted) written[colour.rgb] = Nearest(palette, colour.rgb);
  }
  const std::uint32_t* pixel = picture.ScreenBits();
  // Holds the colours as they will be written, so that Put compares what a decoder really shows.
  std::vector<std::uint32_t> frame(std::size_t(state.width) * std::size_t(state.height));
  for (std::size_t i = 0; i < frame.size(); ++i) {
    frame[i] = exact ? Rgb(pixel[i]) : written[Rgb(pixel[i])];
  }
  // The result can be ignored, because a failing Put leaves its reason in state.error.
  state.Put(frame);
  return state.error;
}

QString GifAnimationWriter::Finish() {
  State& state = *state_;
  if (!state.error.isEmpty()) return state.error;
  if (!state.started) return state.error = "an animation needs a frame";
  int code = 0;
  // Closing writes the GIF's end, so it must succeed before the file is committed.
  const int closed = EGifCloseFile(state.gif, &code);
  // Cleared on failure too, so that the destructor does not close the handle a second time.
  state.gif = nullptr;
  if (closed == GIF_ERROR) {
    state.error = state.GifError(code);
    return state.error;
  }
  if (!state.file.Commit()) state.error = state.file.Error();
  return state.error;
}

// The fields are taken by value, so setting T for each frame does not reach the caller's copy.
// Every early return drops the writer without Finish, and the file is not committed.
AnimationOutcome WriteAnimation(const QString& path, View3D& view, PlotFields fields,
                                const PictureOptions& options,
                                const std::vector<std::string>& tTexts, int delayMs,
                                const AnimationProgress& progress, const FrameDrawn& drawn) {
  AnimationOutcome outcome;
  GifAnimationWriter writer(path, delayMs);
  for (std::size_t k = 0; k < tTexts.size(); ++k) {
    fields.Parameters.T = FieldNumber(tTexts[k]).value_or(0);
    PictureDrawing drawing = DrawPicture(view, fields, options, std::nullopt, nullptr);
    // Called before the check for an ending, so the callback sees a failed drawing as well, and
    // before that drawing is moved into the outcome.
    if (drawn) drawn(int(k), drawing);
    if (drawing.Ending()) {
      outcome.FailedFrame = int(k);
      outcome.Failure = std::move(drawing);
      return outcome;
    }
    if (const QString error = writer.Add(view.Image()); !error.isEmpty()) {
      outcome.WriteError = error;
      return outcome;
    }
    // The progress count starts at 1, whereas drawn gets the frame's index from 0. Returning false
    // stops the writing even after the last frame.
    if (progress && !progress(int(k) + 1)) {
      outcome.WriteError = WriteStopped;
      return outcome;
    }
  }
  // With no texts the loop does not run, and Finish reports that a frame is needed.
  outcome.WriteError = writer.Finish();
  return outcome;
}

}  // namespace zsurf
