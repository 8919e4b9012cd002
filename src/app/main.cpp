// zsurf: draws z = f(x,y) as a wireframe. Start-up only: the command line
// either draws into a file without any window, or fills the control panel,
// which creates and shows the view window, the main window.

#include <QApplication>
#include <cstdio>

#include "app/StartUp.h"
#include "panel/ControlPanel.h"
#include "output/SessionFiles.h"

int main(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const zsurf::CommandLine line = zsurf::ParseCommandLine(arguments);
  using Action = zsurf::CommandLine::Action;
  if (line.action == Action::Draw) {
    if (const int code = zsurf::CheckFurtherFormulas(line)) return code;
  }
  if (line.action == Action::Draw || line.action == Action::Start) {
    if (const int code = zsurf::WriteLevelsCsv(line)) return code;
    if (const int code = zsurf::WriteIntersectionsCsv(line)) return code;
  }
  switch (line.action) {
    case Action::Help:
    case Action::Version:
      std::fputs(qPrintable(line.text), stdout);
      return 0;
    case Action::Error:
      std::fputs(qPrintable(line.text), stderr);
      return 2;
    case Action::SaveSession:
      if (const QString error = zsurf::WriteSessionFile(line.output, zsurf::SessionOf(line));
          !error.isEmpty()) {
        std::fprintf(stderr, "zsurf: cannot write %s: %s\n", qPrintable(line.output),
                     qPrintable(error));
        return 1;
      }
      return 0;
    case Action::Draw:
      return zsurf::DrawToFile(argv[0], line);
    case Action::Start:
      break;
  }
  if (const auto problem = zsurf::DisplayProblem(line.platform)) {
    std::fprintf(stderr, "%s\n", zsurf::NoDisplayMessage(*problem).c_str());
    return 1;
  }
  QApplication application(argc, argv);
  zsurf::SetUpApplication();
  zsurf::TControl_Panel Control_Panel;
  zsurf::FillPanel(Control_Panel, line);
  Control_Panel.show();
  return QApplication::exec();
}
