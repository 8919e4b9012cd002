// The box's axes in the picture: round ticks over each axis's whole range,
// at least two labels wherever the axis is long enough for two, labels that
// keep apart from one another, the names and the colour bar's margin, all
// inside the picture, from every side and at every scale.

#include "plot/BoxAxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zsurf {
namespace {

constexpr double Width = 750, Height = 500;
// The colour bar's margin, which the labels keep clear of.
constexpr LabelBox BarMargin{700, 0, Width, Height};

// Steps of 1, 2 or 5 times a power of ten, each value a multiple of its step.
::testing::AssertionResult IsRound(const AxisTick& tick) {
  const double exponent = std::floor(std::log10(tick.step) + 1e-12);
  const double mantissa = tick.step / std::pow(10.0, exponent);
  if (std::abs(mantissa - 1) > 1e-9 && std::abs(mantissa - 2) > 1e-9 &&
      std::abs(mantissa - 5) > 1e-9) {
    return ::testing::AssertionFailure() << "step " << tick.step;
  }
  const long double multiple = std::round((long double)tick.value / tick.step);
  if (std::abs(tick.value - multiple * tick.step) > 1e-9L * tick.step) {
    return ::testing::AssertionFailure() << tick.value << " is no multiple of " << tick.step;
  }
  return ::testing::AssertionSuccess();
}

struct Views {
  const char* name;
  double alfa, beta;
  // The window around the box's picture: 1 holds it just, the box's outline
  // on the picture's edges; larger values zoom out, smaller ones zoom in.
  double window;
};

// A view of the box whose window, of the picture's aspect, is `window`
// times the smallest that holds the whole box left of the colour bar's
// margin, centred there.
View3D ViewOf(const BoxRanges& box, const Views& views) {
  View3D view;
  view.SetImageSize(int(Width), int(Height));
  view.SetProjection(views.alfa, views.beta);
  double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
  for (int c = 0; c < 8; ++c) {
    const double x = box[0][c & 1], y = box[1][c >> 1 & 1], z = box[2][c >> 2];
    const double u = view.Pxu * x + view.Pyu * y + view.Pzu * z;
    const double v = view.Pxv * x + view.Pyv * y + view.Pzv * z;
    left = std::min(left, u), right = std::max(right, u);
    bottom = std::min(bottom, v), top = std::max(top, v);
  }
  // The part of the picture left of the colour bar's margin holds the box.
  const double shown = BarMargin.left;
  const double wide = std::max({right - left, (top - bottom) * shown / Height, 1e-300});
  const double middleU = left / 2 + right / 2, middleV = bottom / 2 + top / 2;
  const double perPixel = views.window * wide / shown, halfV = perPixel * Height / 2;
  view.SetViewport(middleU - perPixel * shown / 2, middleU + perPixel * (Width - shown / 2),
                   middleV - halfV, middleV + halfV);
  return view;
}

// Whether an axis whose edges are this long in the picture, seen at this
// slant, holds two labels of up to eight characters: some round step has
// two multiples at least a fifth of the range apart.
bool RoomForTwo(PicturePoint from, PicturePoint to) {
  const double length = std::hypot(to.x - from.x, to.y - from.y);
  if (!(length > 0)) return false;
  const double acrossX = std::abs(to.x - from.x) / length,
               acrossY = std::abs(to.y - from.y) / length;
  return length / 5 >= acrossX * 8 * LabelCharWidth + acrossY * LabelHeight + LabelGap;
}

TEST(BoxAxes, EveryAxisLongEnoughHasTwoRoundLabelsAndNoLabelsCrowd) {
  const struct {
    const char* name;
    BoxRanges box;
  } ranges[] = {
      {"usual", {{{-2, 2}, {-2, 2}, {0, 1}}}},
      {"across zero", {{{-2, 2}, {-2, 2}, {-4, 4}}}},
      {"negative", {{{-7.3, -7.2}, {-3, -1}, {-1, -0.000335}}}},
      {"tiny", {{{1e-9, 3e-9}, {-5e-10, 5e-10}, {1e-9, 3e-9}}}},
      {"huge", {{{-2e6, -1e6}, {1e5, 3e5}, {-4e6, -1e5}}}},
      {"huge heights", {{{-2, 2}, {-2, 2}, {-4e23, -1e22}}}},
      {"flat", {{{-2, 2}, {-2, 2}, {3, 3}}}},
      {"no width", {{{1, 1}, {-2, 2}, {0, 2}}}},
  };
  const Views views[] = {
      {"default", 30, 20, 1.3},
      {"box on the picture's edges", 30, 20, 1.04},
      {"zoomed out", 30, 20, 2.5},
      {"zoomed in", 30, 20, 0.6},
      {"side on, y end on", 90, 10, 1.3},
      {"side on, x end on", 0, 0, 1.3},
      {"z along the picture's edge", 45, 5, 1.04},
      {"from below", 30, -30, 1.3},
      {"from below, edges on the picture's", 210, -60, 1.04},
      {"from above", 120, 90, 1.3},
  };
  for (const auto& range : ranges) {
    for (const Views& seen : views) {
      const std::string name = std::string(range.name) + ", " + seen.name;
      const View3D view = ViewOf(range.box, seen);
      LabelPlacer placer(Width, Height);
      placer.Place(BarMargin);
      const std::array<BoxAxis, 3> axes = LayOutBoxAxes(view, range.box, placer);
      std::vector<PictureLabel> labels;
      for (int a = 0; a < 3; ++a) {
        const BoxAxis& axis = axes[a];
        const std::string axisName = name + ", axis " + "xyz"[a];
        const double low = std::min(range.box[a][0], range.box[a][1]);
        const double high = std::max(range.box[a][0], range.box[a][1]);
        const auto onPicture = [](PicturePoint p) {
          return p.x >= 0 && p.y >= 0 && p.x <= Width && p.y <= Height;
        };
        const bool inside = onPicture(axis.from) && onPicture(axis.to);
        if (seen.window >= 1 && low != high && RoomForTwo(axis.from, axis.to)) {
          EXPECT_GE(axis.ticks.size(), 2u) << axisName;
        }
        // One label at most where it is seen end on: two would lie on each other.
        if (std::hypot(axis.to.x - axis.from.x, axis.to.y - axis.from.y) < 1) {
          EXPECT_LE(axis.ticks.size(), 1u) << axisName << ": an axis seen end on";
        }
        for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
          const AxisTick& tick = axis.ticks[i];
          EXPECT_GE(tick.value, low) << axisName;
          EXPECT_LE(tick.value, high) << axisName;
          if (low != high) {
            EXPECT_TRUE(IsRound(tick)) << axisName;
          }
          // Every multiple of the step, none left out where it falls.
          if (i > 0 && low != high) {
            EXPECT_NEAR(tick.value - axis.ticks[i - 1].value, tick.step, 1e-9 * tick.step)
                << axisName;
          }
          labels.push_back(tick.label);
        }
        if (inside && low != high && axis.ticks.size() >= 2) {
          const double step = axis.ticks[0].step;
          EXPECT_LT(axis.ticks.front().value - step, low - 1e-9 * step) << axisName;
          EXPECT_GT(axis.ticks.back().value + step, high + 1e-9 * step) << axisName;
        }
        if (axis.name) labels.push_back(*axis.name);
      }
      for (std::size_t i = 0; i < labels.size(); ++i) {
        const LabelBox box = EstimatedBox(labels[i]);
        EXPECT_TRUE(box.left >= 0 && box.right <= Width && box.top >= 0 && box.bottom <= Height)
            << name << ": " << labels[i].text;
        EXPECT_FALSE(box.Crowds(BarMargin)) << name << ": " << labels[i].text;
        for (std::size_t j = 0; j < i; ++j) {
          EXPECT_FALSE(box.Crowds(EstimatedBox(labels[j])))
              << name << ": " << labels[i].text << " and " << labels[j].text;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zsurf
