/*
 * Drives the panel and view windows with synthetic clicks, keys and wheel turns, and serves the
 * event loop so that their effects are in place before a test looks. Zero-interval timers do the
 * work that must happen while a modal dialog or a running loop holds the caller. The settings path
 * is process-wide, so it is switched for a fixture's life and then put back.
 */
#include "PanelWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QWheelEvent>
#include <utility>

namespace zsurf {

namespace {
QString programSettingsFolder;
}  // namespace

void SettingsFolder::PointAt(const QString& folder) {
  // QSettings keeps a path per format, so both are set; QSettings objects already built keep their
  // old one.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, folder);
  }
}

void SettingsFolder::SetProgramFolder(const QString& folder) {
  programSettingsFolder = folder;
  PointAt(folder);
}

SettingsFolder::SettingsFolder() {
  PointAt(folder_.path());
}

SettingsFolder::~SettingsFolder() {
  // Back to the program folder, not the previous one: with two nested lives, the inner's end also
  // ends the outer's redirection.
  PointAt(programSettingsFolder);
}

NextMessageBox::NextMessageBox(bool pressCopy)
    : pressCopy_(pressCopy), next_([this](QMessageBox& box) { Inspect(box); }) {}

void NextMessageBox::Inspect(QMessageBox& box) {
  seen = true;
  title = box.windowTitle();
  text = box.text();
  icon = box.icon();
  for (const QAbstractButton* button : box.buttons()) buttons << button->text();
  if (pressCopy_) {
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    clipboard = QGuiApplication::clipboard()->text();
  }
  box.button(QMessageBox::Ok)->click();
}

int RunEventLoop(const std::function<void()>& firstStep, int milliseconds) {
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(NotEnded); });
  giveUp.start(milliseconds);
  // Fires only once exec runs, so a step that quits ends this loop; a quit before exec would be
  // lost.
  QTimer::singleShot(0, firstStep);
  return QApplication::exec();
}

AtPass::AtPass(int n, std::function<void()> step) {
  tick_.setInterval(0);
  QObject::connect(&tick_, &QTimer::timeout, [this, n, step = std::move(step)] {
    // With n = 3, passes 1 and 2 return here and the third runs the step.
    if (++passes_ < n) return;
    // Stopped first, or a step that serves the event loop itself would be run again by the next
    // tick.
    tick_.stop();
    step();
  });
  tick_.start();
}

void ControlPanel::SetUp() {
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  panel.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
}

QStringList ControlPanel::Texts() const {
  QStringList texts;
  for (const QLineEdit* edit : panel.findChildren<QLineEdit*>()) texts << edit->text();
  return texts;
}

void ControlPanel::Type(const char* name, const QString& text) {
  QLineEdit* edit = Edit(name);
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->selectAll();
  // Clears the field even when text is empty and no key follows.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

void ControlPanel::Paste(const char* name, const QString& text) {
  QLineEdit* edit = Edit(name);
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->selectAll();
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

void ControlPanel::Leave(const char* name) {
  QTest::mouseClick(Edit(name), Qt::LeftButton);
  QTest::keyClick(Edit(name), Qt::Key_Tab);
}

::testing::AssertionResult ControlPanel::ScreenShowsTheRaster() const {
  return ShownOnScreen(View());
}

PlotFields WithFormula(const char* formula) {
  PlotFields fields = DefaultFields();
  fields.Formula = formula;
  return fields;
}

void ViewGestures::Settle() {
  for (int pass = 0; pass < 20; ++pass) QApplication::processEvents();
}

// The points must not be empty: the release happens at the last one.
void ViewGestures::Drag(Qt::MouseButton button, QPoint from, const std::vector<QPoint>& through) {
  QTest::mousePress(Image(), button, {}, from);
  for (const QPoint& to : through) {
    QMouseEvent move(QEvent::MouseMove, QPointF(to), Image()->mapToGlobal(QPointF(to)),
                     Qt::NoButton, button, {});
    QApplication::sendEvent(Image(), &move);
    Settle();
  }
  QTest::mouseRelease(Image(), button, {}, through.back());
  Settle();
}

void ViewGestures::Wheel(int delta, QPoint at) {
  // Only the angle is given, no pixel delta: 120 is 15 degrees, one notch of a usual wheel.
  QWheelEvent wheel(QPointF(at), Image()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                    Qt::NoButton, {}, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Image(), &wheel);
  Settle();
}

void ViewGestures::Key(int key) {
  QTest::keyClick(&View(), Qt::Key(key));
  Settle();
}

void FinishDrawing(const TControl_Panel& panel) {
  // Shared by all panels: a nested call returns at once for another panel too.
  static bool finishing = false;
  if (finishing) return;
  finishing = true;
  while (panel.Drawing()) QCoreApplication::processEvents();
  finishing = false;
}

}  // namespace zsurf
