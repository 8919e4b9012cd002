// The labels' text drawn by Qt into the raster's twin, and taken over into
// the 24-bit picture by the core's DrawLabel.

#include "output/LabelPainter.h"

#include "panel/TDraw3D.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace zsurf {
namespace {

// The raster of a view with the Qt painter installed, cleared to white.
class LabelOnView : public ::testing::Test {
 protected:
  void SetUp() override {
    view.SetImageSize(200, 100);
    view.ClearImage(255, 255, 255);
    view.TakeChanges();
    view.SetLabelPainter(&painter);
  }
  // The bounds of the pixels that are not white, in the 24-bit picture.
  PixelRect Ink() const {
    PixelRect ink{1 << 30, 1 << 30, -1, -1};
    const Raster& raster = view.Image();
    for (std::int32_t y = 0; y < raster.Height(); ++y) {
      for (std::int32_t x = 0; x < raster.Width(); ++x) {
        if (raster.Pixel(x, y) == PixelColour{255, 255, 255}) continue;
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
               std::max(ink.bottom, y + 1)};
      }
    }
    return ink;
  }
  bool PictureEqualsTwin() const {
    const Raster& raster = view.Image();
    for (std::int32_t y = 0; y < raster.Height(); ++y) {
      for (std::int32_t x = 0; x < raster.Width(); ++x) {
        if (raster.ScreenRow(y)[x] != Raster::ScreenWord(raster.Pixel(x, y))) return false;
      }
    }
    return true;
  }

  QtLabelPainter painter;
  View3D view;
};

// Whether the upper halves of the vector registers are marked in use, where
// the processor can tell (XGETBV with ECX = 1); nothing where it cannot.
std::optional<bool> UpperVectorHalvesInUse() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__builtin_cpu_supports("avx") || !__get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) ||
      !(eax & (1u << 2)))
    return std::nullopt;
  unsigned low = 0, high = 0;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
  return (low & (1u << 2)) != 0;
#else
  return std::nullopt;
#endif
}

// Qt's painter leaves the upper halves of the vector registers in use,
// and all the arithmetic after it then runs several times slower: the
// painter clears them before the picture goes on.
TEST_F(LabelOnView, LeavesTheVectorRegistersUpperHalvesUnused) {
  if (!UpperVectorHalvesInUse()) GTEST_SKIP() << "the processor does not tell";
  // A text drawn again comes from Qt's glyph cache, the way that leaves
  // them in use.
  for (int time = 0; time < 3; ++time) {
    for (const char* text : {"-1.25", "x", "0.000125"}) {
      view.DrawLabel({50, 40, text, LabelAnchor::Left, {0, 0, 0}});
      EXPECT_EQ(UpperVectorHalvesInUse(), false) << text << ", time " << time;
    }
  }
}

// The text is the one Qt's drawText draws at the label's place (its
// baseline's start rounded to a pixel corner): every anchor, places between
// pixels, texts drawn the first time and again, on a picture that is not
// plain.
TEST_F(LabelOnView, TheTextIsWhatQtsDrawTextDraws) {
  const Raster& raster = view.Image();
  for (std::int32_t y = 0; y < raster.Height(); ++y) {
    for (std::int32_t x = 0; x < raster.Width(); ++x) {
      view.WriteRun(x, y, 1, {std::uint8_t(x * 3), std::uint8_t(y * 5), 200});
    }
  }
  const QFont font = LabelFont();
  int compared = 0;
  for (int time = 0; time < 2; ++time) {
    for (const char* text : {"-1.25", "x", "0.000125", "1e+300", "-7", "z"}) {
      for (const LabelAnchor anchor : {LabelAnchor::Left, LabelAnchor::Centre, LabelAnchor::Right}) {
        for (const double shift : {0.0, 0.3, 0.5, 0.71}) {
          const PictureLabel label{100 + shift, 50 - shift, text, anchor, {20, 40, 60}};
          QImage expected(reinterpret_cast<const uchar*>(raster.ScreenBits()), raster.Width(),
                          raster.Height(), raster.Width() * 4, QImage::Format_RGB32);
          expected = expected.copy();
          const QPointF exact = LabelOrigin(font, label) + QPointF(0.5, 0.5);
          {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setFont(font);
            painter.setPen(QColor(20, 40, 60));
            painter.drawText(QPointF(std::round(exact.x()), std::round(exact.y())),
                             QString::fromUtf8(text));
          }
          view.DrawLabel(label);
          const QImage drawn(reinterpret_cast<const uchar*>(raster.ScreenBits()), raster.Width(),
                             raster.Height(), raster.Width() * 4, QImage::Format_RGB32);
          EXPECT_TRUE(drawn == expected) << text << ", shift " << shift << ", time " << time;
          ++compared;
          // Back to the picture before the label.
          for (std::int32_t y = 0; y < raster.Height(); ++y) {
            for (std::int32_t x = 0; x < raster.Width(); ++x) {
              view.WriteRun(x, y, 1, {std::uint8_t(x * 3), std::uint8_t(y * 5), 200});
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(compared, 144);
}

TEST_F(LabelOnView, TheTextReachesThePictureInsideTheReportedRectangle) {
  view.DrawLabel({50, 40, "-1.25", LabelAnchor::Left, {0, 0, 0}});
  const PixelRect ink = Ink();
  ASSERT_FALSE(ink.Empty());
  EXPECT_TRUE(PictureEqualsTwin());
  const PixelRect changed = view.TakeChanges().drawn;
  EXPECT_LE(changed.left, ink.left);
  EXPECT_LE(changed.top, ink.top);
  EXPECT_GE(changed.right, ink.right);
  EXPECT_GE(changed.bottom, ink.bottom);
}

TEST_F(LabelOnView, EachAnchorPutsItsEndOfTheTextAtX) {
  struct Case {
    LabelAnchor anchor;
    const char* name;
  };
  for (const Case& c : {Case{LabelAnchor::Left, "left"}, Case{LabelAnchor::Centre, "centre"},
                        Case{LabelAnchor::Right, "right"}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    view.DrawLabel({100, 50, "888", c.anchor, {0, 0, 0}});
    const PixelRect ink = Ink();
    ASSERT_FALSE(ink.Empty());
    // Digits have a little side bearing: within two pixels of x.
    if (c.anchor == LabelAnchor::Left) {
      EXPECT_NEAR(ink.left, 100, 2);
    } else if (c.anchor == LabelAnchor::Right) {
      EXPECT_NEAR(ink.right - 1, 100, 2);
    } else {
      EXPECT_NEAR((ink.left + ink.right - 1) / 2.0, 100, 1.5);
    }
    // Digits stand on the baseline and reach nearly the ascent: their middle
    // is the text's vertical middle within about a pixel and a half.
    EXPECT_NEAR((ink.top + ink.bottom - 1) / 2.0, 50, 2);
    EXPECT_LE(ink.bottom - ink.top, LabelPixelSize);
  }
}

TEST_F(LabelOnView, TheTextHasTheLabelsColourMixedWithTheBackground) {
  view.DrawLabel({20, 50, "HH", LabelAnchor::Left, {0, 0, 200}});
  const Raster& raster = view.Image();
  int darkest = 255;
  for (std::int32_t y = 0; y < raster.Height(); ++y) {
    for (std::int32_t x = 0; x < raster.Width(); ++x) {
      const PixelColour pixel = raster.Pixel(x, y);
      darkest = std::min<int>(darkest, pixel.red);
      // Antialiasing mixes only the label's colour with the white below.
      if (pixel != PixelColour{255, 255, 255}) {
        EXPECT_EQ(pixel.red, pixel.green);
      }
    }
  }
  // The stems are solid: crisp text, not a grey smear.
  EXPECT_LT(darkest, 40);
}

TEST_F(LabelOnView, ALabelAtTheEdgeIsClippedToTheRaster) {
  const PictureLabel labels[] = {
      {-3, 50, "12345", LabelAnchor::Centre, {}}, {199, 50, "12345", LabelAnchor::Left, {}},
      {100, 0, "12345", LabelAnchor::Centre, {}}, {100, 99.6, "12345", LabelAnchor::Centre, {}},
      {-500, 50, "12345", LabelAnchor::Left, {}}, {100, 50, "", LabelAnchor::Left, {}}};
  for (const PictureLabel& label : labels) {
    SCOPED_TRACE(label.x);
    const PixelRect touched = painter.Paint(const_cast<Raster&>(view.Image()), label);
    EXPECT_GE(touched.left, 0);
    EXPECT_GE(touched.top, 0);
    EXPECT_LE(touched.right, 200);
    EXPECT_LE(touched.bottom, 100);
  }
  SetUp();
  view.DrawLabel({-500, 50, "12345", LabelAnchor::Left, {}});
  view.DrawLabel({100, 50, "", LabelAnchor::Left, {}});
  EXPECT_TRUE(Ink().Empty());
  EXPECT_TRUE(view.TakeChanges().Empty());
}

TEST_F(LabelOnView, TheSameLabelGivesTheSamePixels) {
  // The font is fixed in pixels, whatever the screen.
  view.DrawLabel({60, 30, "0.5", LabelAnchor::Right, {0, 0, 0}});
  const PixelRect first = Ink();
  ASSERT_FALSE(first.Empty());
  SetUp();
  view.DrawLabel({60, 30, "0.5", LabelAnchor::Right, {0, 0, 0}});
  EXPECT_EQ(Ink(), first);
}

// A painter that writes one word into the twin only: the core's DrawLabel
// must carry it into the 24-bit picture and report it as changed.
class TwinOnlyPainter : public LabelPainter {
 public:
  PixelRect Paint(Raster& raster, const PictureLabel& label) override {
    raster.ScreenBits()[int(label.y) * raster.Width() + int(label.x)] = 0xff102030u;
    return {int(label.x), int(label.y), int(label.x) + 1, int(label.y) + 1};
  }
};

TEST(DrawLabel, ThePictureTakesOverWhatThePainterWroteIntoTheTwin) {
  View3D view;
  view.SetImageSize(10, 10);
  view.ClearImage(255, 255, 255);
  view.TakeChanges();
  TwinOnlyPainter painter;
  view.SetLabelPainter(&painter);
  view.DrawLabel({3, 4, "x", LabelAnchor::Left, {}});
  EXPECT_EQ(view.Image().Pixel(3, 4), (PixelColour{0x10, 0x20, 0x30}));
  EXPECT_EQ(view.TakeChanges().drawn, (PixelRect{3, 4, 4, 5}));
}

TEST(TDraw3D, DrawsLabelsWithQtWithoutBeingShown) {
  TDraw3D window;
  window.SetImageSize(100, 50);
  window.ClearImage(255, 255, 255);
  window.DrawLabel({50, 25, "42", LabelAnchor::Centre, {0, 0, 0}});
  int inked = 0;
  for (std::int32_t y = 0; y < 50; ++y) {
    for (std::int32_t x = 0; x < 100; ++x)
      inked += window.Image().Pixel(x, y) != PixelColour{255, 255, 255};
  }
  EXPECT_GT(inked, 10);
}

}  // namespace
}  // namespace zsurf
