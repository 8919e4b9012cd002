// The yardstick for zsurf's start-up: a bare Qt Widgets program that shows two
// empty windows of zsurf's sizes at zsurf's positions, and nothing else.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget view;
  view.setWindowTitle("Bare View");
  // The view window: the picture area with the menu bar and status line.
  view.move(10, 176);
  view.resize(750, 538);
  view.show();
  QWidget panel;
  panel.setWindowTitle("Bare Panel");
  panel.move(6, 1);
  panel.resize(444, 175);
  panel.show();
  return app.exec();
}
