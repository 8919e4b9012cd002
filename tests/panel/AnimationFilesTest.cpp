// Animations out without a window: FROM:TO:FRAMES read and walked, the GIF
// written (its colours, its rectangles, its loop and delays) and read back
// with giflib, and the frames drawn as DrawPicture draws them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>

#include "GifFrames.h"
#include "PanelWindow.h"
#include "PictureProbes.h"
#include "output/AnimationFiles.h"
#include "output/LabelPainter.h"
#include "plot/PanelFields.h"

namespace zsurf {
namespace {

TEST(AnimationRange, WhatIsReadAndWhatIsRefused) {
  const struct {
    const char* text;
    double from, to;
    int frames;
    const char* error;  // the start of the refusal; null when read
  } cases[] = {
      {"0:1:2", 0, 1, 2, nullptr},
      {"-1:1:5", -1, 1, 5, nullptr},
      {"0,5:1.5:3", 0.5, 1.5, 3, nullptr},
      {" 2 : -2 : 10 ", 2, -2, 10, nullptr},
      {"1:1:4", 1, 1, 4, nullptr},
      {"0:1:10000", 0, 1, 10000, nullptr},
      {"-1e308:1e308:3", -1e308, 1e308, 3, nullptr},  // a step of 1e308
      {"0:1", 0, 0, 0, "\"0:1\" is not FROM:TO:FRAMES"},
      {"0:1:2:3", 0, 0, 0, "\"0:1:2:3\" is not FROM:TO:FRAMES"},
      {"", 0, 0, 0, "\"\" is not FROM:TO:FRAMES"},
      {"0:1:1", 0, 0, 0, "FRAMES \"1\" is not a whole number from 2 to 10000"},
      {"0:1:0", 0, 0, 0, "FRAMES \"0\""},
      {"0:1:-3", 0, 0, 0, "FRAMES \"-3\""},
      {"0:1:2.5", 0, 0, 0, "FRAMES \"2.5\""},
      {"0:1:x", 0, 0, 0, "FRAMES \"x\""},
      {"0:1:", 0, 0, 0, "FRAMES \"\""},
      {"0:1:10001", 0, 0, 0, "FRAMES \"10001\""},
      {"a:1:3", 0, 0, 0, "FROM \"a\" is not a number"},
      {":1:3", 0, 0, 0, "FROM \"\" is not a number"},
      {"0:1e:3", 0, 0, 0, "TO \"1e\" is not a number"},
      {"1e999:0:3", 0, 0, 0, "FROM \"1e999\" is out of range"},
      {"-1e308:1e308:2", 0, 0, 0, "the step from FROM to TO is beyond the range of numbers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const AnimationRangeReading reading = ReadAnimationRange(c.text);
    if (!c.error) {
      ASSERT_TRUE(reading.range) << reading.error;
      EXPECT_EQ(reading.range->From, c.from);
      EXPECT_EQ(reading.range->To, c.to);
      EXPECT_EQ(reading.range->Frames, c.frames);
    } else {
      EXPECT_FALSE(reading.range);
      EXPECT_EQ(reading.error.rfind(c.error, 0), 0u) << reading.error;
    }
  }
}

// Frame k of n at FROM + k (TO - FROM) / (n - 1), written as the t field
// shows it; each text reads back as the value, and the last frame is TO.
TEST(AnimationRange, EachFramesTIsWrittenAsItsFieldShowsIt) {
  const struct {
    AnimationRange range;
    std::vector<std::string> texts;
  } cases[] = {
      {{0, 1, 5}, {"0", "0.25", "0.5", "0.75", "1"}},
      {{0, 1, 4}, {"0", "0.3333333333333333", "0.6666666666666666", "1"}},
      {{1, 0, 3}, {"1", "0.5", "0"}},
      {{-2, 2, 2}, {"-2", "2"}},
      {{3, 3, 3}, {"3", "3", "3"}},
      {{0, 2500, 3}, {"0", "1250", "2500"}},
      {{-1e308, 1e308, 3}, {"-1e308", "0", "1e308"}},
      {{0, 1e-20, 3}, {"0", "5e-21", "1e-20"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.range.From) + " to " + std::to_string(c.range.To));
    const std::vector<std::string> texts = AnimationTTexts(c.range);
    EXPECT_EQ(texts, c.texts);
    for (const std::string& text : texts) EXPECT_EQ(ShortestText(*FieldNumber(text)), text);
  }
  // Ranges whose steps do not come out round still end at TO.
  for (const AnimationRange range : {AnimationRange{0.1, 0.7, 7}, AnimationRange{-3.3, 9.1, 41},
                                     AnimationRange{1e-5, 3, 13}, AnimationRange{5, -0.35, 99}}) {
    const std::vector<std::string> texts = AnimationTTexts(range);
    ASSERT_EQ(texts.size(), std::size_t(range.Frames));
    EXPECT_EQ(FieldNumber(texts.front()), range.From);
    EXPECT_EQ(FieldNumber(texts.back()), range.To);
  }
  EXPECT_TRUE(AnimationTTexts({-1e308, 1e308, 2}).empty());  // the step is beyond the range
}

TEST(GifDelay, MillisecondsAreRoundedToTheNearestHundredthHalfUp) {
  const std::pair<int, int> cases[] = {{0, 0},          {4, 0},         {5, 1},    {14, 1},
                                       {15, 2},         {100, 10},      {104, 10}, {105, 11},
                                       {655340, 65534}, {655350, 65535}};
  for (const auto& [ms, hundredths] : cases) EXPECT_EQ(GifDelayOf(ms), hundredths) << ms;
}

// A raster of the given size, every pixel's colour from its place.
template <typename Colour>
Raster Painted(int width, int height, Colour colour) {
  Raster raster;
  raster.Resize(width, height);
  raster.Materialise();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) raster.SetPixel(x, y, colour(x, y));
  }
  return raster;
}

PixelColour FromRgb(std::uint32_t rgb) {
  return {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)};
}

class GifFile : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return folder.filePath(name); }
  QStringList Files() const {
    return QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
  }
  QTemporaryDir folder;
};

// Frames of up to 256 colours come back exactly, whatever changed between
// them: each frame after the first only as the rectangle of its changes.
TEST_F(GifFile, FramesOfUpTo256ColoursComeBackExactly) {
  const std::vector<Raster> pictures = {
      Painted(40, 30,
              [](int, int) {
                return PixelColour{255, 255, 255};
              }),
      Painted(40, 30,
              [](int x, int y) { return FromRgb(std::uint32_t(7 * x + 3 * y) % 255 * 0x030201u); }),
      Painted(40, 30,
              [](int x, int y) { return FromRgb(std::uint32_t(7 * x + 3 * y) % 255 * 0x030201u); }),
      Painted(40, 30,
              [](int x, int y) {
                return x == 7 && y == 3 ? PixelColour{255, 0, 0}
                                        : FromRgb(std::uint32_t(7 * x + 3 * y) % 255 * 0x030201u);
              }),
      Painted(40, 30,  // 256 colours, the most a frame holds exactly
              [](int x, int y) {
                return PixelColour{std::uint8_t(x % 16 * 16), 0, std::uint8_t(y % 16 * 16)};
              }),
  };
  GifAnimationWriter writer(Path("a.gif"), 230);
  for (const Raster& picture : pictures) ASSERT_EQ(writer.Add(picture), "");
  ASSERT_EQ(writer.Finish(), "");
  const GifFrames read = ReadGifFrames(Path("a.gif"));
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.size, QSize(40, 30));
  ASSERT_EQ(read.frames.size(), pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_PRED_FORMAT2(SameImage, RasterAsImage(pictures[i]), read.frames[i]);
    EXPECT_EQ(read.delays[i], 23);
  }
  EXPECT_EQ(read.loopCount, 0);
  const std::vector<QRect> rectangles = {QRect(0, 0, 40, 30), QRect(0, 0, 40, 30),
                                         QRect(0, 0, 1, 1), QRect(7, 3, 1, 1)};
  EXPECT_EQ(std::vector<QRect>(read.rectangles.begin(), read.rectangles.begin() + 4), rectangles);
  // One colour in a table of two, the smallest GIF has.
  EXPECT_EQ(read.tableSizes[0], 2);
  EXPECT_EQ(read.tableSizes[3], 2);
  EXPECT_EQ(read.tableSizes[1], 256);
}

// Beyond 256 colours the frame takes the 256 of a median cut, each pixel the
// nearest of them, the same every time.
TEST_F(GifFile, AFrameOfMoreColoursTakesTheNearestOf256) {
  const Raster many = Painted(64, 32, [](int x, int y) {
    return PixelColour{std::uint8_t(4 * x), std::uint8_t(8 * y), std::uint8_t(x * y)};
  });
  const std::vector<std::uint32_t> palette = FramePalette(many);
  EXPECT_EQ(palette.size(), 256u);
  const QImage original = RasterAsImage(many);
  for (const std::uint32_t colour : palette) {  // each a colour of the picture
    bool found = false;
    for (int y = 0; y < 32 && !found; ++y) {
      for (int x = 0; x < 64 && !found; ++x) found = (original.pixel(x, y) & 0xffffffu) == colour;
    }
    EXPECT_TRUE(found) << ColourName(colour);
  }
  for (const char* name : {"a.gif", "b.gif"}) {
    GifAnimationWriter writer(Path(name), 100);
    ASSERT_EQ(writer.Add(many), "");
    ASSERT_EQ(writer.Finish(), "");
  }
  EXPECT_EQ(FileBytes(Path("a.gif")), FileBytes(Path("b.gif")));
  const GifFrames read = ReadGifFrames(Path("a.gif"));
  ASSERT_EQ(read.frames.size(), 1u);
  EXPECT_EQ(read.tableSizes[0], 256);
  const QImage& frame = read.frames[0];
  const auto distance = [](std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift : {16, 8, 0}) {
      const int d = int(a >> shift & 0xff) - int(b >> shift & 0xff);
      sum += d * d;
    }
    return sum;
  };
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      const PixelColour p = many.Pixel(x, y);
      const std::uint32_t original = std::uint32_t(p.red) << 16 | p.green << 8 | p.blue;
      const std::uint32_t written = frame.pixel(x, y) & 0xffffffu;
      ASSERT_NE(std::find(palette.begin(), palette.end(), written), palette.end());
      for (const std::uint32_t colour : palette) {
        ASSERT_LE(distance(original, written), distance(original, colour)) << x << ", " << y;
      }
    }
  }
}

TEST_F(GifFile, NoFileUnlessFinishedAndAnOldFileStaysUntilThen) {
  const Raster white = Painted(8, 8, [](int, int) { return PixelColour{255, 255, 255}; });
  {
    GifAnimationWriter writer(Path("dropped.gif"), 100);
    ASSERT_EQ(writer.Add(white), "");
  }
  EXPECT_EQ(Files(), QStringList{});
  QFile old(Path("old.gif"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("before");
  old.close();
  {
    GifAnimationWriter writer(Path("old.gif"), 100);
    ASSERT_EQ(writer.Add(white), "");
    EXPECT_EQ(FileBytes(Path("old.gif")), "before");
  }
  EXPECT_EQ(FileBytes(Path("old.gif")), "before");
  EXPECT_EQ(Files(), QStringList{"old.gif"});
  GifAnimationWriter unwritable(Path("missing/a.gif"), 100);
  EXPECT_NE(unwritable.Add(white), "");
  EXPECT_NE(unwritable.Finish(), "");
  GifAnimationWriter twoSizes(Path("sizes.gif"), 100);
  EXPECT_EQ(twoSizes.Add(white), "");
  EXPECT_EQ(twoSizes.Add(Painted(9, 8, [](int, int) { return PixelColour{}; })),
            "the frames are not all of one size");
  EXPECT_NE(twoSizes.Finish(), "");
  EXPECT_EQ(Files(), QStringList{"old.gif"});
}

// Each frame is the picture DrawPicture draws with t read from its text:
// exactly where the picture has at most 256 colours (two when plain); with
// colour by height (the colour bar shows all 256 of its map, beside the
// ground and the labels) and on the lit surface, in 256 of the picture's own
// colours, the most common of them exact.
TEST_F(GifFile, EachFrameIsThePictureDrawnForItsT) {
  const auto with = [](auto set) {
    PictureOptions options;
    set(options);
    return options;
  };
  const struct {
    const char* name;
    PictureOptions options;
    bool exact;
  } cases[] = {
      {"plain", {}, true},
      {"hidden lines, box", with([](PictureOptions& o) { o.HiddenLines = o.Box = true; }), true},
      {"level lines", with([](PictureOptions& o) { o.Levels = o.Box = true; }), true},
      {"colour", with([](PictureOptions& o) { o.Colour = o.HiddenLines = o.Box = true; }), false},
      {"surface", with([](PictureOptions& o) { o.Surface = true; }), false},
  };
  PlotFields fields = WithFormula("sin(x*t)*cos(y)");
  const std::vector<std::string> texts = AnimationTTexts({0, 2, 4});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path(c.name) + ".gif";
    View3D view;
    view.SetImageSize(750, 500);
    QtLabelPainter labels;
    view.SetLabelPainter(&labels);
    std::vector<int> told;
    const AnimationOutcome outcome =
        WriteAnimation(path, view, fields, c.options, texts, 70, [&](int done) {
          told.push_back(done);
          return true;
        });
    ASSERT_EQ(outcome.WriteError, "");
    EXPECT_FALSE(outcome.FailedFrame);
    EXPECT_EQ(told, (std::vector<int>{1, 2, 3, 4}));
    const GifFrames read = ReadGifFrames(path);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.frames.size(), texts.size());
    EXPECT_EQ(read.loopCount, 0);
    EXPECT_EQ(read.delays, std::vector<int>(texts.size(), 7));
    for (std::size_t k = 0; k < texts.size(); ++k) {
      SCOPED_TRACE(texts[k]);
      PlotFields at = fields;
      at.Parameters.T = *FieldNumber(texts[k]);
      View3D expected;
      expected.SetImageSize(750, 500);
      expected.SetLabelPainter(&labels);
      ASSERT_FALSE(DrawPicture(expected, at, c.options, std::nullopt, nullptr).Ending());
      const QImage picture = RasterAsImage(expected.Image());
      const int colours = ColourCount(picture);
      if (colours <= 256) {
        EXPECT_PRED_FORMAT2(SameImage, picture, read.frames[k]);
        continue;
      }
      EXPECT_FALSE(c.exact) << colours << " colours";
      EXPECT_EQ(ColourCount(read.frames[k]), 256);
      QSet<QRgb> pictureColours;
      long same = 0;
      for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 750; ++x) {
          pictureColours.insert(picture.pixel(x, y));
          same += picture.pixel(x, y) == read.frames[k].pixel(x, y);
        }
      }
      for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 750; ++x) {
          ASSERT_TRUE(pictureColours.contains(read.frames[k].pixel(x, y))) << x << ", " << y;
        }
      }
      // 97.4 % to 98.3 % of the pixels in these frames.
      EXPECT_GT(same, 375000 * 95 / 100);
    }
    if (c.options == PictureOptions{}) {
      EXPECT_EQ(read.tableSizes[0], 2);  // white and red
    } else {
      EXPECT_GT(read.tableSizes[0], 2);
      EXPECT_LE(read.tableSizes[0], 256);
    }
  }
}

// The lit surface coloured by height has thousands of colours (over ten
// thousand at 161 lines), far more than a frame's 256: decoded, each frame
// is the PNG of its picture within 8 levels in every channel on about 98 %
// of its pixels, exactly on as many as the picture's own most common colours
// allow, and in the picture's own colours only. Prints the figures.
TEST_F(GifFile, ALitColouredSurfaceComesWithinAFewLevelsOfItsPng) {
  const struct {
    int lines;
    bool box;
  } cases[] = {{41, false}, {41, true}, {161, false}, {161, true}};
  const PlotFields fields = WithFormula("sin(x*t)*cos(y)");
  const std::vector<std::string> texts = AnimationTTexts({0, 2, 4});
  QtLabelPainter labels;
  for (const auto& c : cases) {
    PictureOptions options;
    options.Surface = options.Colour = true;
    options.Box = c.box;
    options.GridLines = c.lines;
    const std::string name = std::to_string(c.lines) + (c.box ? " lines, box" : " lines");
    SCOPED_TRACE(name);
    View3D view;
    view.SetImageSize(750, 500);
    view.SetLabelPainter(&labels);
    ASSERT_EQ(WriteAnimation(Path("lit.gif"), view, fields, options, texts, 100).WriteError, "");
    const GifFrames read = ReadGifFrames(Path("lit.gif"));
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.frames.size(), texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k) {
      SCOPED_TRACE(texts[k]);
      PlotFields at = fields;
      at.Parameters.T = *FieldNumber(texts[k]);
      ASSERT_FALSE(DrawPicture(view, at, options, std::nullopt, nullptr).Ending());
      const QString png = Path("frame.png");
      ASSERT_EQ(WritePicture(png, PictureFormat::Png, view.Image(), {}), "");
      const QImage picture = QImage(png).convertToFormat(QImage::Format_RGB32);
      ASSERT_EQ(picture.size(), read.size);
      const QImage& frame = read.frames[k];
      std::map<QRgb, long> counts;
      long exact = 0, near = 0;
      for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
          const QRgb a = picture.pixel(x, y), b = frame.pixel(x, y);
          ++counts[a];
          exact += a == b;
          near += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                            std::abs(qBlue(a) - qBlue(b))}) <= 8;
        }
      }
      for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
          ASSERT_TRUE(counts.count(frame.pixel(x, y)))
              << "not the picture's colour " << x << ", " << y;
        }
      }
      // No 256 colours can be exact on more pixels than the picture's 256 commonest cover.
      std::vector<long> sizes;
      for (const auto& [colour, count] : counts) sizes.push_back(count);
      std::sort(sizes.rbegin(), sizes.rend());
      long commonest = 0;
      for (std::size_t i = 0; i < std::min<std::size_t>(256, sizes.size()); ++i)
        commonest += sizes[i];
      const double pixels = double(picture.width()) * picture.height();
      std::printf(
          "%s, t = %s: %zu colours; within 8 levels %.2f %%, exact %.2f %% (at most %.2f %%)\n",
          name.c_str(), texts[k].c_str(), counts.size(), 100 * near / pixels, 100 * exact / pixels,
          100 * commonest / pixels);
      EXPECT_GE(near, 0.975 * pixels);
      EXPECT_GE(exact, 0.9 * commonest);
    }
  }
}

// A frame whose drawing ends in a formula message ends the animation with
// nothing written, an old file left as it was; so does a progress that
// gives up.
TEST_F(GifFile, AFormulaErrorHalfWayOrAStopWritesNothing) {
  QFile old(Path("old.gif"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("before");
  old.close();
  View3D view;
  view.SetImageSize(750, 500);
  const std::vector<std::string> texts = AnimationTTexts({0, 2, 5});  // 0, 0.5, 1, 1.5, 2
  int drawn = 0;
  const AnimationOutcome failed =
      WriteAnimation(Path("old.gif"), view, WithFormula("sqrt(1-t)*x"), {}, texts, 100, {},
                     [&](int frame, const PictureDrawing&) { EXPECT_EQ(frame, drawn++); });
  ASSERT_EQ(failed.FailedFrame, 3);
  EXPECT_EQ(drawn, 4);
  EXPECT_EQ(failed.Failure.Ending(), "Záporný argument odmocniny");
  EXPECT_EQ(FileBytes(Path("old.gif")), "before");

  const AnimationOutcome faulted =
      WriteAnimation(Path("new.gif"), view, WithFormula("exp(800*t)"), {}, texts, 100);
  EXPECT_EQ(faulted.FailedFrame, 2);
  EXPECT_EQ(faulted.Failure.Ending(), "Floating point overflow.");

  const AnimationOutcome stopped = WriteAnimation(Path("new.gif"), view, WithFormula("x*t"), {},
                                                  texts, 100, [](int done) { return done < 2; });
  EXPECT_EQ(stopped.WriteError, WriteStopped);
  EXPECT_EQ(Files(), QStringList{"old.gif"});
}

}  // namespace
}  // namespace zsurf
