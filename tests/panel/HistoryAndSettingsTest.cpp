// What zsurf remembers between runs: the formulas drawn, which Up and Down in
// the formula field walk; the recent sessions; the file dialogs' folders. And
// a settings store that cannot be read or written, which stops nothing.

#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <QFileDialog>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>

#include "FullDisk.h"
#include "PanelWindow.h"
#include "output/CheckedFile.h"
#include "panel/Settings.h"

namespace zsurf {
namespace {

TEST(FormulaList, NewestFirstWithoutDuplicatesUpToTheLimit) {
  const struct {
    const char* name;
    QStringList list;
    QString text;
    int limit;
    QStringList expected;
  } cases[] = {
      {"into an empty list", {}, "a", 3, {"a"}},
      {"a new text goes first", {"b", "a"}, "c", 3, {"c", "b", "a"}},
      {"a text further down moves first", {"c", "b", "a"}, "a", 3, {"a", "c", "b"}},
      {"the first stays first", {"c", "b", "a"}, "c", 3, {"c", "b", "a"}},
      {"the oldest falls off at the limit", {"c", "b", "a"}, "d", 3, {"d", "c", "b"}},
      {"texts differing in case are two", {"SIN(X)"}, "sin(x)", 3, {"sin(x)", "SIN(X)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithFirst(c.list, c.text, c.limit), c.expected);
  }
}

// The store keeps the limit, and what one Settings writes the next reads,
// whatever characters it holds.
TEST(KeptSettings, KeepTheLimitAndReadBackWhatWasWritten) {
  const SettingsFolder folder;
  EXPECT_EQ(Settings::File(), folder.Path() + "/zsurf/zsurf.conf");
  {
    Settings settings;
    for (int i = 0; i < Settings::FormulaLimit + 5; ++i) {
      settings.RememberFormula(QString("x+%1").arg(i));
    }
    EXPECT_EQ(settings.Formulas().size(), Settings::FormulaLimit);
    EXPECT_EQ(settings.Formulas().front(), QString("x+%1").arg(Settings::FormulaLimit + 4));
    EXPECT_EQ(settings.Formulas().back(), "x+5");
  }
  const QStringList odd = {"a,b", "\"q\"", "@Variant(x)", "ä+ß", "x;y", "back\\slash", " lead"};
  {
    Settings settings;
    for (const QString& text : odd) settings.RememberFormula(text);
    settings.RememberSession("/tmp/with, comma.zsurf");
    settings.RememberFolder(Settings::Folder::Picture, "/tmp/pictures, old");
  }
  Settings next;
  QStringList newestFirst(odd.rbegin(), odd.rend());
  EXPECT_EQ(next.Formulas().mid(0, odd.size()), newestFirst);
  EXPECT_EQ(next.Formulas().size(), Settings::FormulaLimit);
  EXPECT_EQ(next.RecentSessions(), QStringList{"/tmp/with, comma.zsurf"});
  EXPECT_EQ(next.LastFolder(Settings::Folder::Picture), "/tmp/pictures, old");
  EXPECT_EQ(next.LastFolder(Settings::Folder::Session), "");
}

// A single formula remembered is a list of one when read back, even one
// that looks like a list.
TEST(KeptSettings, AListOfOneReadsBackAsOne) {
  const SettingsFolder folder;
  Settings().RememberFormula("a,b");
  EXPECT_EQ(Settings().Formulas(), QStringList{"a,b"});
}

class History : public ControlPanel {
 protected:
  // Types the formula and draws it with Start, closing any message it meets.
  void Draw(const QString& formula) {
    Type("EditRov", formula);
    NextMessageBox message;
    ClickStart();
  }
  void Press(Qt::Key key) { QTest::keyClick(Edit("EditRov"), key); }
  QString Formula() const { return Edit("EditRov")->text(); }
};

TEST_F(History, AFormulaJoinsWhenDrawnWithoutAFormulaError) {
  const struct {
    QString formula;
    bool gaps;
    bool joins;
  } cases[] = {
      {"sin(x)*y", false, true},   {"x+", false, false},  // malformed
      {"2x", false, false},                               // met while evaluating
      {"1/x", false, false},                              // division by zero at x = 0
      {"1/x", true, true},                                // left out as gaps instead
      {"exp(800*x)", false, true},  // a floating-point fault is the arithmetic's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula.toStdString());
    PictureOptions options;
    options.Gaps = c.gaps;
    panel.SetOptions(options);
    Draw(c.formula);
    EXPECT_EQ(panel.FormulaHistory().contains(c.formula), c.joins)
        << panel.FormulaHistory().join(' ').toStdString();
    if (c.joins) {
      EXPECT_EQ(panel.FormulaHistory().front(), c.formula);
    }
  }
}

// Start, a frame and an opened session each draw a formula, which goes first,
// once.
TEST_F(History, TheMostRecentFormulaComesFirstAndOnlyOnce) {
  Draw("x");
  Draw("y");
  Draw("x*y");
  Draw("x");
  EXPECT_EQ(panel.FormulaHistory(), (QStringList{"x", "x*y", "y"}));
  // A frame draws what the field holds.
  Type("EditRov", "x-y");
  QTest::keyClick(View().ImageWidget(), Qt::Key_Left);
  FinishDrawing(panel);
  QTRY_COMPARE(panel.FormulaHistory().front(), QString("x-y"));
  // A session draws its own.
  const QTemporaryDir folder;
  panel.SetFieldText(PanelField::Formula, "y");
  ASSERT_EQ(panel.SaveSession(folder.filePath("y.zsurf")), "");
  panel.SetFieldText(PanelField::Formula, "sin(x)");
  ASSERT_EQ(panel.OpenSession(folder.filePath("y.zsurf")), "");
  FinishDrawing(panel);
  EXPECT_EQ(panel.FormulaHistory(), (QStringList{"y", "x-y", "x", "x*y"}));
}

TEST_F(History, UpAndDownWalkTheFormulasAndGiveBackWhatWasTyped) {
  for (const char* formula : {"x", "y", "x+y"}) Draw(formula);
  Type("EditRov", "x*(y");
  struct Step {
    Qt::Key key;
    QString shown;
  };
  const Step walk[] = {
      {Qt::Key_Up, "x+y"},    {Qt::Key_Up, "y"},     {Qt::Key_Up, "x"},
      {Qt::Key_Up, "x"},  // the oldest stays
      {Qt::Key_Down, "y"},    {Qt::Key_Down, "x+y"}, {Qt::Key_Down, "x*(y"},
      {Qt::Key_Down, "x*(y"},  // past the newest, what was typed, and no further
  };
  for (const Step& step : walk) {
    Press(step.key);
    EXPECT_EQ(Formula(), step.shown);
    EXPECT_EQ(Edit("EditRov")->cursorPosition(), step.shown.size());
  }
  // A formula edited on the way keeps its edit while the walk goes on.
  Press(Qt::Key_Up);
  Press(Qt::Key_Up);
  QTest::keyClicks(Edit("EditRov"), "+1");
  const Step edited[] = {
      {Qt::Key_Up, "x"}, {Qt::Key_Down, "y+1"}, {Qt::Key_Down, "x+y"}, {Qt::Key_Down, "x*(y"}};
  for (const Step& step : edited) {
    Press(step.key);
    EXPECT_EQ(Formula(), step.shown);
  }
  // Nothing of this was drawn: the history is as it was.
  EXPECT_EQ(panel.FormulaHistory(), (QStringList{"x+y", "y", "x"}));
  // A formula fetched, edited and drawn goes first and ends the walk; the
  // field shows it, so Up skips it and shows the one drawn before.
  Press(Qt::Key_Up);
  Press(Qt::Key_Up);
  ASSERT_EQ(Formula(), "y+1");
  ClickStart();
  EXPECT_EQ(panel.FormulaHistory(), (QStringList{"y+1", "x+y", "y", "x"}));
  const Step after[] = {
      {Qt::Key_Up, "x+y"}, {Qt::Key_Up, "y"}, {Qt::Key_Down, "x+y"}, {Qt::Key_Down, "y+1"}};
  for (const Step& step : after) {
    Press(step.key);
    EXPECT_EQ(Formula(), step.shown);
  }
}

// A frame drawn while the user walks (a turn, Play) draws the formula on
// show, which joins the history; the walk goes on, and what was typed stays.
TEST_F(History, AWalkGoesOnThroughAFrame) {
  Draw("x");
  Draw("y");
  Type("EditRov", "x*(y");
  Press(Qt::Key_Up);
  Press(Qt::Key_Up);
  ASSERT_EQ(Formula(), "x");
  QTest::keyClick(View().ImageWidget(), Qt::Key_Left);
  QTRY_COMPARE(panel.FramesDrawn(), 1);
  EXPECT_EQ(panel.FormulaHistory(), (QStringList{"x", "y"}));
  Press(Qt::Key_Down);
  EXPECT_EQ(Formula(), "y");
  Press(Qt::Key_Down);
  EXPECT_EQ(Formula(), "x*(y");
}

TEST_F(History, UpAndDownWithoutAHistoryChangeNothing) {
  Type("EditRov", "x*y");
  Press(Qt::Key_Up);
  Press(Qt::Key_Down);
  EXPECT_EQ(Formula(), "x*y");
  EXPECT_TRUE(panel.FormulaHistory().isEmpty());
}

// The second panel stands for the next run of zsurf.
TEST_F(History, ASecondPanelSeesWhatTheFirstRemembered) {
  const QTemporaryDir sessions, pictures;
  Draw("x*y");
  Draw("sin(x)");
  const QString session = sessions.filePath("kept.zsurf");
  ASSERT_EQ(panel.SaveSession(session), "");
  const auto answer = [](const QString& path) {
    return [path](QFileDialog& dialog) {
      dialog.findChild<QLineEdit*>("fileNameEdit")->setText(path);
      static_cast<QDialog&>(dialog).accept();
    };
  };
  const auto item = [](TDraw3D& view, const QString& text) {
    for (QAction* action : view.FileMenu()->actions()) {
      if (action->text() == text) return action;
    }
    return static_cast<QAction*>(nullptr);
  };
  {
    const NextDialog<QFileDialog> dialog(answer(sessions.filePath("saved.zsurf")));
    item(View(), "Save s&ession...")->trigger();
    ASSERT_TRUE(dialog.answered);
  }
  {
    const NextDialog<QFileDialog> dialog(answer(pictures.filePath("p.png")));
    item(View(), "&Save picture...")->trigger();
    ASSERT_TRUE(dialog.answered);
  }
  ASSERT_TRUE(QFile::exists(pictures.filePath("p.png")));

  // What the picture depends on is not remembered.
  PictureOptions options;
  options.Box = options.Colour = true;
  panel.SetOptions(options);
  Type("EditAlfa", "75");
  ClickStart();

  TControl_Panel next;
  EXPECT_EQ(next.Options(), PictureOptions{});
  for (const PanelFieldInfo& field : PanelFieldInfos) {
    EXPECT_EQ(next.FieldText(field.field), field.defaultText) << field.option;
  }
  EXPECT_EQ(next.FormulaHistory(), (QStringList{"sin(x)", "x*y"}));
  EXPECT_EQ(next.RecentSessions(), (QStringList{sessions.filePath("saved.zsurf"), session}));
  QLineEdit* formula = next.findChild<QLineEdit*>("EditRov");
  QTest::keyClick(formula, Qt::Key_Up);
  EXPECT_EQ(formula->text(), "sin(x)");
  // The File menu offers the sessions when it opens.
  emit next.View().FileMenu()->aboutToShow();
  EXPECT_NE(item(next.View(), "&Recent sessions")->menu()->actions().size(), 0);
  EXPECT_TRUE(item(next.View(), "&Recent sessions")->isEnabled());
  // Each dialog opens where it last opened.
  const struct {
    const char* item;
    QString folder;
  } dialogs[] = {{"&Open session...", sessions.path()},
                 {"Save s&ession...", sessions.path()},
                 {"&Save picture...", pictures.path()}};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.item);
    QString opened;
    const NextDialog<QFileDialog> dialog([&](QFileDialog& dialog) {
      opened = dialog.directory().absolutePath();
      dialog.reject();
    });
    item(next.View(), d.item)->trigger();
    ASSERT_TRUE(dialog.answered);
    EXPECT_EQ(opened, QDir(d.folder).absolutePath());
  }
}

QString StatusOf(const TControl_Panel& panel) {
  return panel.View().findChild<QStatusBar*>("StatusLine")->currentMessage();
}

void DrawIn(TControl_Panel& panel, const QString& formula) {
  panel.SetFieldText(PanelField::Formula, formula);
  panel.findChild<QPushButton*>("Start_Button")->click();
  FinishDrawing(panel);
}

// Whatever is wrong with the store, zsurf draws, remembers for the rest of
// the run, and says once that it does not keep it.
TEST(SpoiledSettings, StopNothingAndAreToldOnce) {
  static constexpr char garbageBytes[] = "[recent\nformulas=\"x\x00\xff\n";
  const QByteArray garbage(garbageBytes, sizeof garbageBytes - 1);  // the NUL inside kept
  const struct {
    const char* name;
    std::function<void(const QString& folder)> spoil;
    QString says;
  } cases[] = {
      {"the file is a folder",
       [](const QString& folder) { QDir(folder).mkpath("zsurf/zsurf.conf"); },
       "Settings not read from "},
      {"the file is no settings file",
       [&](const QString& folder) {
         QDir(folder).mkpath("zsurf");
         QFile file(folder + "/zsurf/zsurf.conf");
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write(garbage);
       },
       "Settings not read from "},
      {"the folder is a file",
       [](const QString& folder) {
         QFile file(folder + "/zsurf");
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       },
       "Settings not saved in "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsFolder folder;
    TControl_Panel panel;
    // Built before the store is spoiled: the panel reads nothing until it
    // needs it.
    c.spoil(folder.Path());
    DrawIn(panel, "x*y");
    EXPECT_TRUE(StatusOf(panel).startsWith(c.says + folder.Path() + "/zsurf/zsurf.conf ("))
        << StatusOf(panel).toStdString();
    DrawIn(panel, "x-y");
    EXPECT_EQ(StatusOf(panel), "");
    EXPECT_PRED_FORMAT2(SamePixels, Pixels(panel.View().Image()),
                        DrawCore(WithFormula("x-y")).pixels);
    EXPECT_EQ(panel.FormulaHistory(), (QStringList{"x-y", "x*y"}));
    const QTemporaryDir sessions;
    ASSERT_EQ(panel.SaveSession(sessions.filePath("s.zsurf")), "");
    EXPECT_EQ(panel.RecentSessions(), QStringList{sessions.filePath("s.zsurf")});
    QLineEdit* formula = panel.findChild<QLineEdit*>("EditRov");
    QTest::keyClick(formula, Qt::Key_Up);
    EXPECT_EQ(formula->text(), "x*y");
  }
  // A file zsurf cannot read is left as it was.
  const SettingsFolder folder;
  cases[1].spoil(folder.Path());
  {
    TControl_Panel panel;
    DrawIn(panel, "x*y");
  }
  QFile file(folder.Path() + "/zsurf/zsurf.conf");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), garbage);
}

// The store's text reads back through Qt's reader of settings files as it
// was written, whatever the values hold.
TEST(KeptSettings, TheStoresTextReadsBackThroughQtsReader) {
  const QStringList tricky = {"a,b",        "\"quoted\"", "back\\slash", "@at",     "@@twice",
                              "x;comment",  "k=v",          " spaces ",      "#hash",   "[section]",
                              "tab\there", "line\nbreak", "\x01" "abc",   "ünï ✓",   "end\\"};
  QTemporaryDir folder;
  const QString file = folder.filePath("s.conf");
  const std::map<QString, QStringList> values{{"recent/formulas", tricky},
                                              {"recent/sessions", {"/one"}},
                                              {"recent/empty", {}},
                                              {"folders/picture", {"/tmp/a, b"}}};
  ASSERT_EQ(WriteWholeFile(file, SettingsText(values).toStdString()), "");
  QSettings store(file, QSettings::IniFormat);
  EXPECT_EQ(store.status(), QSettings::NoError);
  EXPECT_EQ(store.value("recent/formulas").toStringList(), tricky);
  EXPECT_EQ(store.value("recent/sessions").toStringList(), QStringList{"/one"});
  EXPECT_EQ(store.value("folders/picture").toString(), "/tmp/a, b");
  EXPECT_EQ(store.allKeys().size(), 3) << store.allKeys().join(' ').toStdString();
}

// A store on a full disk stays byte for byte as it was; zsurf says why once
// and remembers for the rest of the run.
TEST(SpoiledSettings, AFullDiskLeavesTheStoreAsItWas) {
  FullDisk disk("zsurf/zsurf.conf", "[recent]\nformulas=\"x*y\"\n");
  if (!disk.Ready()) GTEST_SKIP() << FullDisk::WhyNot();
  const SettingsFolder restored;  // the settings' folder as before, at the end
  SettingsFolder::PointAt(disk.Path());
  {
    TControl_Panel panel;
    EXPECT_EQ(panel.FormulaHistory(), QStringList{"x*y"});
    DrawIn(panel, "x+y");
    EXPECT_EQ(StatusOf(panel), "Settings not saved in " + disk.Old() +
                                   " (No space left on device): what zsurf remembers now lasts "
                                   "until it ends.");
    DrawIn(panel, "x-y");
    EXPECT_EQ(panel.FormulaHistory(), (QStringList{"x-y", "x+y", "x*y"}));
  }
  EXPECT_TRUE(disk.OldIsAsItWas());
}

}  // namespace
}  // namespace zsurf
