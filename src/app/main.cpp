// zsurf: draws z = f(x,y) as a red wireframe. Start-up only: the control panel
// creates and shows the view window, which is the main window.

#include <QApplication>

#include "panel/ControlPanel.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  zsurf::SetUpApplication();
  zsurf::TControl_Panel Control_Panel;
  Control_Panel.show();
  return QApplication::exec();
}
