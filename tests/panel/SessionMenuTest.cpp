// Sessions in the windows: a saved session opens to the same texts, options
// and picture; a refused file changes nothing; the File menu offers the last
// ones again.

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include "FullDisk.h"
#include "PanelWindow.h"
#include "output/SessionFiles.h"

namespace zsurf {
namespace {

// Finds an action by its exact text, the ampersand included, in the File menu or its submenus;
// nullptr if there is none.
QAction* FileItem(TDraw3D& view, const QString& text) {
  QList<QAction*> items = view.FileMenu()->actions();
  // The list grows while it is walked, as each submenu's actions join its end. An index stays
  // valid when the list reallocates, where an iterator would not.
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (items[i]->menu()) items += items[i]->menu()->actions();
    if (items[i]->text() == text) return items[i];
  }
  return nullptr;
}

// The texts come in the order of PanelFieldInfos, so two such lists compare field by field.
QStringList AllTexts(const TControl_Panel& panel) {
  QStringList texts;
  for (const PanelFieldInfo& field : PanelFieldInfos) texts << panel.FieldText(field.field);
  return texts;
}

TEST_F(ControlPanel, ASavedSessionOpensToTheSameTextsOptionsAndPicture) {
  QTemporaryDir folder;
  PictureOptions options;
  options.Box = options.Colour = true;
  options.GridLines = 81;
  // The leading space and the comma in " 35,5" must come back as typed: the texts are compared,
  // not the numbers they stand for.
  const std::pair<PanelField, QString> texts[] = {
      {PanelField::Formula, "sin(x*y)+k"},
      {PanelField::Alfa, "75"},
      {PanelField::Beta, " 35,5"},
      {PanelField::X1, "-4"},
      {PanelField::Y2, "2.5"},
      {PanelField::K, "0.25"},
      {PanelField::TEnd, "3"},
  };
  for (const auto& [field, text] : texts) panel.SetFieldText(field, text);
  panel.SetOptions(options);
  ClickStart();
  const std::vector<std::uint8_t> drawn = Raster();
  const QStringList saved = AllTexts(panel);
  const QString path = folder.filePath("explored.zsurf");
  ASSERT_EQ(panel.SaveSession(path), "");

  // Elsewhere, then back.
  panel.SetFieldText(PanelField::Formula, "x");
  panel.SetFieldText(PanelField::Alfa, "10");
  panel.SetOptions({});
  ClickStart();
  // Without a different picture in between, the last comparison would pass even if opening the
  // session drew nothing.
  ASSERT_NE(Raster(), drawn);
  ASSERT_EQ(panel.OpenSession(path), "");
  // The raster is compared only once the drawing that OpenSession starts has ended.
  FinishDrawing(panel);
  EXPECT_EQ(AllTexts(panel), saved);
  EXPECT_EQ(panel.Options(), options);
  EXPECT_EQ(Raster(), drawn);
  // Saved and then opened, the path is still listed once.
  EXPECT_EQ(panel.RecentSessions(), QStringList{path});
}

TEST_F(ControlPanel, ARefusedSessionChangesNothing) {
  QTemporaryDir folder;
  panel.SetFieldText(PanelField::Formula, "x*y");
  ClickStart();
  const QStringList before = AllTexts(panel);
  const std::vector<std::uint8_t> drawn = Raster();
  const struct {
    const char* name;
    QByteArray text;
    QString says;
  } cases[] = {
      {"empty", "", ":1: not a zsurf session"},
      {"newer", "zsurf-session 2\n", ":1: a session of a newer zsurf"},
      {"late error", "zsurf-session 1\n--formula sin(x)\n--box\n--alfa x\n",
       ":4: --alfa: \"x\" is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = folder.filePath(QString(c.name) + ".zsurf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.text);
    file.close();
    // Only the start of the message is compared, the path followed by the line and reason; words
    // after that are free.
    EXPECT_EQ(panel.OpenSession(path).left(path.size() + c.says.size()), path + c.says);
    FinishDrawing(panel);
    EXPECT_EQ(AllTexts(panel), before);
    EXPECT_EQ(panel.Options(), PictureOptions{});
    EXPECT_EQ(Raster(), drawn);
  }
  EXPECT_TRUE(panel.RecentSessions().isEmpty());
  // From the menu, the refusal is a message box naming the file and line.
  NextMessageBox box;
  panel.SetFieldText(PanelField::Formula, "x*y");
  ASSERT_EQ(panel.SaveSession(folder.filePath("good.zsurf")), "");
  // Cut to three bytes, the file no longer has a whole first line, while its entry stays in the
  // menu. It is item 1 because the list was empty before this save.
  QFile::resize(folder.filePath("good.zsurf"), 3);
  FileItem(View(), "&1 good.zsurf")->trigger();
  ASSERT_TRUE(box.seen);
  EXPECT_TRUE(box.text.startsWith(folder.filePath("good.zsurf") + ":1: "))
      << box.text.toStdString();
}

TEST_F(ControlPanel, RecentSessionsAreTheLastFewMostRecentFirst) {
  QTemporaryDir folder;
  QStringList paths;
  // Two sessions more than the list holds are saved, each with its own number as Alfa, so that the
  // reopened one can be told by its text. The expected paths are built newest first, and the
  // resize below drops the two oldest.
  for (int i = 0; i < TControl_Panel::RecentSessionCount + 2; ++i) {
    panel.SetFieldText(PanelField::Alfa, QString::number(i));
    paths.prepend(folder.filePath(QString("s%1.zsurf").arg(i)));
    ASSERT_EQ(panel.SaveSession(paths.front()), "");
  }
  paths.resize(TControl_Panel::RecentSessionCount);
  EXPECT_EQ(panel.RecentSessions(), paths);
  // Reopening one moves it to the front, once.
  QAction* third = FileItem(View(), "&3 s7.zsurf");
  ASSERT_NE(third, nullptr);
  third->trigger();
  FinishDrawing(panel);
  EXPECT_EQ(panel.FieldText(PanelField::Alfa), "7");
  EXPECT_EQ(panel.RecentSessions().front(), folder.filePath("s7.zsurf"));
  // The entry has to move, not be copied: a second s7 further down would push out an older
  // session.
  EXPECT_EQ(panel.RecentSessions().count(folder.filePath("s7.zsurf")), 1);
  EXPECT_NE(FileItem(View(), "&1 s7.zsurf"), nullptr);
}

// Saving over a session on a full disk, or onto a device that is always
// full, says the system's reason and leaves the old session as it was.
TEST_F(ControlPanel, ASessionSavedOnAFullDiskLeavesTheOldOne) {
  FullDisk disk("s.zsurf");
  if (!disk.Ready()) GTEST_SKIP() << FullDisk::WhyNot();
  for (const QString& path : {disk.Old(), QString("/dev/full")}) {
    EXPECT_EQ(panel.SaveSession(path), "No space left on device") << path.toStdString();
  }
  EXPECT_TRUE(disk.OldIsAsItWas());
  // A save that fails must not enter its path among the recent sessions.
  EXPECT_FALSE(panel.RecentSessions().contains(disk.Old()));
}

}  // namespace
}  // namespace zsurf
