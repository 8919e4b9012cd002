// The solid surface through the real windows, headless: every frame the
// mouse and the keys draw is the picture Start draws for the fields shown,
// with the surface, colour, the mesh and the box on.

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <vector>

#include "PanelWindow.h"

namespace zsurf {
namespace {

using SurfaceFrames = ViewGestures;

TEST_F(SurfaceFrames, EveryFrameIsWhatStartDrawsForTheFieldsShown) {
  const struct {
    const char* name;
    std::function<void(SurfaceFrames&)> act;
  } steps[] = {
      {"left drag",
       [](SurfaceFrames& t) {
         t.Drag(Qt::LeftButton, {300, 200}, {{330, 215}, {372, 240}});
       }},
      {"right drag",
       [](SurfaceFrames& t) {
         t.Drag(Qt::RightButton, {300, 200}, {{360, 160}});
       }},
      {"wheel",
       [](SurfaceFrames& t) {
         t.Wheel(120, {200, 300});
       }},
      {"down arrow to below",
       [](SurfaceFrames& t) {
         for (int k = 0; k < 8; ++k) t.Key(Qt::Key_Down);
       }},
      {"left arrow", [](SurfaceFrames& t) { t.Key(Qt::Key_Left); }},
  };
  PictureOptions options;
  options.Surface = options.Colour = options.Box = true;
  options.GridLines = 81;
  panel.SetOptions(options);
  Edit("EditRov")->setText("sin(3*x)*y");
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    ClickStart();
    const long frames = panel.FramesDrawn();
    step.act(*this);
    EXPECT_GT(panel.FramesDrawn(), frames);
    const std::vector<std::uint8_t> frame = Raster();
    EXPECT_NE(frame, std::vector<std::uint8_t>(frame.size(), 255));
    ClickStart();
    EXPECT_PRED_FORMAT2(SamePixels, Raster(), frame);
  }
}

}  // namespace
}  // namespace zsurf
