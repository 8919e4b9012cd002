#pragma once
// What the window tests of the control panel share: a fixture with the panel
// shown and active, answers to the next modal dialog and message box, and the
// event loop run as the program's main runs it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPoint>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "Drawings.h"
#include "SameImage.h"
#include "panel/ControlPanel.h"

// Failure messages show a QString as its text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace zsurf {

// Answers the next modal dialog of this type as soon as it shows (the answer
// must close it); answered tells whether one showed.
template <typename Dialog>
class NextDialog {
 public:
  explicit NextDialog(std::function<void(Dialog&)> answer) : answer_(std::move(answer)) {
    poll_.setInterval(0);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      poll_.stop();
      answered = true;
      answer_(*dialog);
    });
    poll_.start();
  }
  bool answered = false;

 private:
  std::function<void(Dialog&)> answer_;
  QTimer poll_;
};

// Reads the next modal message box as soon as it shows, optionally presses
// Ctrl+C in it, and closes it with its OK button.
class NextMessageBox {
 public:
  explicit NextMessageBox(bool pressCopy = false);
  bool seen = false;
  QString title, text, clipboard;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;

 private:
  void Inspect(QMessageBox& box);
  bool pressCopy_;
  NextDialog<QMessageBox> next_;
};

// Runs the application's event loop as the program's main does, with the
// given first step; returns the exit code, or NotEnded when nothing has
// ended the loop after the given time.
constexpr int NotEnded = -1;
int RunEventLoop(const std::function<void()>& firstStep, int milliseconds = 10000);

// Runs the step at the n-th pass of the event loop from now on (n >= 1). A
// drawing passes through the loop once after each polyline, so inside a
// drawing the n-th pass follows its n-th polyline.
class AtPass {
 public:
  AtPass(int n, std::function<void()> step);

 private:
  QTimer tick_;
  int passes_ = 0;
};

// Serves the event loop, which steps a Start's drawing a polyline at a time,
// until the drawing has ended. Called again while it serves the loop (a
// click on Start during the drawing), it returns at once: the outer call
// waits for the new drawing.
void FinishDrawing(const TControl_Panel& panel);

// Points Qt's settings, zsurf's and those Qt's file dialog keeps, at a fresh
// folder for as long as it lives, then back at the test program's own: a test
// starts with nothing remembered, and no test touches the user's settings.
class SettingsFolder {
 public:
  SettingsFolder();
  ~SettingsFolder();
  SettingsFolder(const SettingsFolder&) = delete;
  SettingsFolder& operator=(const SettingsFolder&) = delete;
  QString Path() const { return folder_.path(); }
  // Where the settings point outside a SettingsFolder's life.
  static void PointAt(const QString& folder);
  static void SetProgramFolder(const QString& folder);

 private:
  QTemporaryDir folder_;
};

class ControlPanel : public ::testing::Test {
 protected:
  void SetUp() override;

  QLineEdit* Edit(const char* name) const { return panel.findChild<QLineEdit*>(name); }
  QPushButton* Button(const char* name) const { return panel.findChild<QPushButton*>(name); }
  TDraw3D& View() const { return panel.View(); }
  QString Y2() const { return Edit("EditY2")->text(); }
  std::vector<std::uint8_t> Raster() const { return Pixels(View().Image()); }
  QStringList Texts() const;

  // Clicks Start and serves the event loop until the drawing has ended, as
  // FinishDrawing does.
  void ClickStart() {
    QTest::mouseClick(Button("Start_Button"), Qt::LeftButton);
    FinishDrawing(panel);
  }
  // Clicks into the field, replaces its text by typing, and stays there.
  void Type(const char* name, const QString& text);
  // Clicks into the field, replaces its text by pasting it with Ctrl+V, and
  // stays there.
  void Paste(const char* name, const QString& text);
  // Moves the focus on from the field, as the Tab key does.
  void Leave(const char* name);
  // What the view window shows on the screen, read back from what was
  // flushed to it, is the raster, every pixel of it; on failure, where they
  // differ.
  ::testing::AssertionResult ScreenShowsTheRaster() const;

  SettingsFolder settings;  // before the panel, which may read them
  TControl_Panel panel;
};

// The panel with the user's gestures on the view window's picture, each
// followed by the event loop until the frames it asks for are drawn. Public:
// the tests' tables of steps call them on the fixture.
class ViewGestures : public ControlPanel {
 public:
  QWidget* Image() const { return View().ImageWidget(); }
  // Runs the event loop until the frames asked for are drawn.
  virtual void Settle();
  // Presses the button at from, moves through the points, each a frame,
  // and lets go at the last.
  void Drag(Qt::MouseButton button, QPoint from, const std::vector<QPoint>& through);
  // Turns the wheel by delta eighths of a degree with the pointer at at.
  void Wheel(int delta, QPoint at);
  void Key(int key);
};

PlotFields WithFormula(const char* formula);

}  // namespace zsurf
