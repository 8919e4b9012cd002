// Frames per second while the mouse turns the view, counted inside the
// program: the real control panel and view window under an X server, a drag
// sent by xdotool through the X server as a user's hand would, and the frames
// the panel drew counted over the drag's time.
//   drag_rate [MOVES] [zsurf's options]
// The options are zsurf's own, read by its own command-line parser, so that
// the rate can be counted for any picture the window can show: every grid,
// every View option, a formula, a session. (DISPLAY must name an X server;
// bench/drag/measure starts one.)

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/StartUp.h"
#include "panel/ControlPanel.h"

namespace {

constexpr int DefaultMoves = 400;

}  // namespace

int main(int argc, char* argv[]) {
  // MOVES, when given, comes first; the rest is zsurf's command line.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  int moves = DefaultMoves;
  if (arguments.size() > 1) {
    bool isNumber = false;
    const int given = arguments[1].toInt(&isNumber);
    if (isNumber) {
      if (given < 1) {
        std::fprintf(stderr, "drag_rate: MOVES must be at least 1\n");
        return 2;
      }
      moves = given;
      arguments.removeAt(1);
    }
  }
  const zsurf::CommandLine line = zsurf::ParseCommandLine(arguments);
  using Action = zsurf::CommandLine::Action;
  switch (line.action) {
    case Action::Start:
      break;
    case Action::Help:
      std::printf("Usage: drag_rate [MOVES] [options]\n\nMOVES: the drag's moves, %d when not "
                  "given. The options are zsurf's:\n\n%s",
                  DefaultMoves, qPrintable(line.text));
      return 0;
    case Action::Version:
      std::fputs(qPrintable(line.text), stdout);
      return 0;
    case Action::Error:
      std::fprintf(stderr, "drag_rate: %s", qPrintable(line.text.mid(line.text.indexOf(' ') + 1)));
      return 2;
    case Action::Draw:
    case Action::SaveSession:
      std::fprintf(stderr, "drag_rate: --output and --save-session draw no frames to count\n");
      return 2;
  }
  if (line.levelsCsv) {
    std::fprintf(stderr, "drag_rate: --levels-csv draws no frames to count\n");
    return 2;
  }
  QApplication application(argc, argv);
  zsurf::SetUpApplication();
  // The formulas drawn are remembered in a folder of this run, not in the
  // user's settings.
  const QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  zsurf::TControl_Panel panel;
  zsurf::FillPanel(panel, line);
  const zsurf::PictureOptions& options = line.options;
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
