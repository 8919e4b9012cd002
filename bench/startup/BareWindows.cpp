// The yardstick for zsurf's start-up: a bare Qt Widgets program that shows two
// empty windows of zsurf's sizes at zsurf's positions, and nothing else.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget view;
  view.setWindowTitle("Bare View");
  view.move(10, 150);
  view.resize(750, 500);
  view.show();
  QWidget panel;
  panel.setWindowTitle("Bare Panel");
  panel.move(6, 1);
  panel.resize(444, 149);
  panel.show();
  return app.exec();
}
