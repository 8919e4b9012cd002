// Frames per second while the mouse turns the view, counted inside the
// program: the real control panel and view window under an X server, a drag
// sent by xdotool through the X server as a user's hand would, and the frames
// the panel drew counted over the drag's time.
//   drag_rate [MOVES] [--grid LINES] [--surface] [--colour] ...
// The options are the command line's flags of the View menu's options, so
// that the rate can be counted at every grid with every option on. (DISPLAY
// must name an X server; bench/drag/measure starts one.)

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "panel/ControlPanel.h"
#include "plot/OptionTable.h"

namespace {

// The options the flags set, or nothing after a message for one unknown.
bool ReadOptions(int argc, char* argv[], int& moves, zsurf::PictureOptions& options) {
  for (int a = 1; a < argc; ++a) {
    const std::string argument = argv[a];
    if (argument.rfind("--", 0) != 0) {
      moves = std::atoi(argv[a]);
      continue;
    }
    const std::string flag = argument.substr(2);
    bool known = false;
    for (const zsurf::SwitchOption& option : zsurf::SwitchOptions) {
      if (flag != option.flag) continue;
      options.*option.member = !option.flagTurnsOff;
      known = true;
    }
    for (const zsurf::CountOption& option : zsurf::CountOptions) {
      if (flag != option.flag || a + 1 >= argc) continue;
      options.*option.member = std::atoi(argv[++a]);
      known = true;
    }
    if (!known) {
      std::fprintf(stderr, "drag_rate: unknown option %s\n", argv[a]);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  zsurf::SetUpApplication();
  // The formulas drawn are remembered in a folder of this run, not in the
  // user's settings.
  const QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  int moves = 400;
  zsurf::PictureOptions options;
  if (!ReadOptions(argc, argv, moves, options)) return 2;
  zsurf::TControl_Panel panel;
  panel.SetOptions(options);
  panel.show();
  zsurf::TDraw3D& view = panel.View();
  if (!QTest::qWaitForWindowExposed(&view)) return 1;
  panel.findChild<QPushButton*>("Start_Button")->click();
  while (panel.Drawing()) QCoreApplication::processEvents();

  // Back and forth across the picture, a few pixels a move, a move every two
  // milliseconds: faster than frames can follow, so that the count shows how
  // many the program draws.
  const QPoint start = view.ImageWidget()->mapToGlobal(QPoint(200, 250));
  QStringList script{"mousemove", QString::number(start.x()), QString::number(start.y()),
                     "mousedown", "1"};
  for (int k = 0; k < moves; ++k) {
    const int step = (k / 50) % 2 == 0 ? 4 : -4;
    script << "mousemove_relative" << "--" << QString::number(step) << "0" << "sleep" << "0.002";
  }
  script << "mouseup" << "1";

  QProcess xdotool;
  QElapsedTimer clock;
  const long before = panel.FramesDrawn();
  QObject::connect(&xdotool, &QProcess::finished, &application, [&] {
    const double seconds = clock.elapsed() / 1000.0;
    const long frames = panel.FramesDrawn() - before;
    std::printf("%d moves, %d lines, %ld frames in %.2f s: %.0f frames/s\n", moves,
                options.GridLines, frames, seconds, frames / seconds);
    QCoreApplication::exit(0);
  });
  clock.start();
  xdotool.start("xdotool", script);
  return QApplication::exec();
}
