// The panel's window tests run headless; gtest's test discovery runs this
// binary at build time, so the platform is chosen before QApplication exists.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "PanelWindow.h"
#include "panel/ControlPanel.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  zsurf::SetUpApplication();
  // Every settings file the tests write lands in a folder of this run.
  const QTemporaryDir settings;
  zsurf::SettingsFolder::SetProgramFolder(settings.path());
  return RUN_ALL_TESTS();
}
