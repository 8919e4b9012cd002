// The View menu built from the table of options, the options given to the
// panel and shown by the menu's marks, and the panel's fields reached by
// their names.

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <utility>

#include "PanelWindow.h"

namespace zsurf {
namespace {

struct MenuState {
  QStringList checked, greyed;
};

MenuState StateOf(QMenu* menu) {
  MenuState state;
  QList<QAction*> items = menu->actions();
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (items[i]->menu()) items += items[i]->menu()->actions();
    if (items[i]->isChecked()) state.checked << items[i]->text();
    if (!items[i]->isEnabled()) state.greyed << items[i]->text();
  }
  return state;
}

QAction* Item(QMenu* menu, const QString& text) {
  QList<QAction*> items = menu->actions();
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (items[i]->menu()) items += items[i]->menu()->actions();
    if (items[i]->text() == text) return items[i];
  }
  return nullptr;
}

TEST_F(ControlPanel, TheViewMenuHoldsTheOptionsInOrderWithTheirKeys) {
  const std::pair<QString, QString> view[] = {
      {"Control &Panel", ""}, {"", ""},  // the separator
      {"&Hidden lines", "H"}, {"&Colour by height", "C"},
      {"&Box and axes", "B"}, {"&Surface", "S"},
      {"&Mesh", ""},          {"&Gaps where undefined", "G"},
      {"G&rid", ""},          {"&Level lines", "L"},
      {"Level co&unt", ""},   {"", ""},
      {"Clear mar&kers", ""},
  };
  const QList<QAction*> items = View().ViewMenu()->actions();
  ASSERT_EQ(items.size(), qsizetype(std::size(view)));
  for (qsizetype i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i]->text(), view[i].first);
    EXPECT_EQ(items[i]->shortcut(), QKeySequence(view[i].second)) << view[i].first.toStdString();
    EXPECT_EQ(items[i]->isCheckable(), i >= 2 && i <= 10 && items[i]->menu() == nullptr);
  }
  ASSERT_NE(items[8]->menu(), nullptr);
  QStringList grid;
  for (const QAction* item : items[8]->menu()->actions()) {
    grid << item->text() + " " + item->shortcut().toString();
  }
  EXPECT_EQ(grid,
            (QStringList{"41 x 41 lines Ctrl+1", "81 x 81 lines Ctrl+2", "161 x 161 lines Ctrl+3",
                         "401 x 401 lines Ctrl+4", "801 x 801 lines Ctrl+5"}));
  QStringList levels;
  for (const QAction* item : items[10]->menu()->actions()) levels << item->text();
  EXPECT_EQ(levels, (QStringList{"About &5 levels", "About &10 levels", "About &20 levels",
                                 "About &40 levels"}));
}

// One panel through a series of options: each mark follows, on and off
// again. The mesh is greyed while the surface is off, the level count while
// level lines are off, and Clear markers while there are none.
TEST_F(ControlPanel, TheMenuMarksTheOptionsSetOnThePanel) {
  const QString mesh = "&Mesh", count = "Level co&unt", clear = "Clear mar&kers";
  // One case a call: a table of aggregates holding options draws false
  // warnings from the compiler.
  const auto marks = [&](const PictureOptions& options, const QStringList& checked,
                         const QStringList& greyed) {
    SCOPED_TRACE(checked.join(", ").toStdString());
    panel.SetOptions(options);
    EXPECT_EQ(panel.Options(), options);
    const MenuState state = StateOf(View().ViewMenu());
    EXPECT_EQ(state.checked, checked);
    EXPECT_EQ(state.greyed, greyed);
  };
  marks({}, {"&Mesh", "41 x 41 lines", "About &10 levels"}, {mesh, count, clear});
  marks({.Surface = true}, {"&Surface", "&Mesh", "41 x 41 lines", "About &10 levels"},
        {count, clear});
  marks({.Surface = true, .Mesh = false}, {"&Surface", "41 x 41 lines", "About &10 levels"},
        {count, clear});
  marks({.Mesh = false}, {"41 x 41 lines", "About &10 levels"}, {mesh, count, clear});
  marks({.HiddenLines = true, .Box = true, .GridLines = 801},
        {"&Hidden lines", "&Box and axes", "&Mesh", "801 x 801 lines", "About &10 levels"},
        {mesh, count, clear});
  marks(
      {.Colour = true, .Gaps = true, .GridLines = 81},
      {"&Colour by height", "&Mesh", "&Gaps where undefined", "81 x 81 lines", "About &10 levels"},
      {mesh, count, clear});
  marks({.Levels = true, .LevelCount = 20},
        {"&Mesh", "&Level lines", "41 x 41 lines", "About &20 levels"}, {mesh, clear});
  // A count that is none of the choices has an item of its own, checked.
  marks({.LevelCount = 7}, {"&Mesh", "41 x 41 lines", "About &7 levels"}, {mesh, count, clear});
  marks({.Levels = true, .LevelCount = 150},
        {"&Mesh", "&Level lines", "41 x 41 lines", "About &150 levels"}, {mesh, clear});
  marks({.Markers = {{0.5, 0.5}}}, {"&Mesh", "41 x 41 lines", "About &10 levels"}, {mesh, count});
  marks({}, {"&Mesh", "41 x 41 lines", "About &10 levels"}, {mesh, count, clear});
}

// The level lines and their count a session holds come back from it, the
// menu checks that count alone, and choosing another from the menu leaves
// that one alone checked.
TEST_F(ControlPanel, ExactlyOneLevelCountIsChecked) {
  QTemporaryDir folder;
  const QString path = folder.filePath("levels.zsurf");
  panel.SetOptions({.Levels = true, .LevelCount = 33});
  ASSERT_EQ(panel.SaveSession(path), "");
  panel.SetOptions({});
  ASSERT_EQ(panel.OpenSession(path), "");
  FinishDrawing(panel);
  EXPECT_EQ(panel.Options(), (PictureOptions{.Levels = true, .LevelCount = 33}));
  QMenu* levels = Item(View().ViewMenu(), "Level co&unt")->menu();
  ASSERT_NE(levels, nullptr);
  const auto checked = [&] {
    QStringList texts;
    for (const QAction* item : levels->actions()) {
      if (item->isChecked()) texts << item->text();
    }
    return texts;
  };
  EXPECT_TRUE(levels->menuAction()->isEnabled());
  EXPECT_EQ(checked(), QStringList{"About &33 levels"});
  Item(View().ViewMenu(), "About &40 levels")->trigger();
  EXPECT_EQ(panel.Options().LevelCount, 40);
  EXPECT_EQ(checked(), QStringList{"About &40 levels"});
  EXPECT_EQ(Item(View().ViewMenu(), "About &33 levels"), nullptr);
}

TEST_F(ControlPanel, TheMenuItemsAndTheirKeysSetTheOptions) {
  View().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&View()));
  QTest::keyClick(&View(), Qt::Key_S);
  EXPECT_EQ(panel.Options(), (PictureOptions{.Surface = true}));
  QAction* mesh = Item(View().ViewMenu(), "&Mesh");
  ASSERT_NE(mesh, nullptr);
  ASSERT_TRUE(mesh->isEnabled());
  mesh->trigger();
  EXPECT_EQ(panel.Options(), (PictureOptions{.Surface = true, .Mesh = false}));
  QTest::keyClick(&View(), Qt::Key_3, Qt::ControlModifier);
  QTest::keyClick(&View(), Qt::Key_S);
  EXPECT_EQ(panel.Options(), (PictureOptions{.GridLines = 161, .Mesh = false}));
  EXPECT_FALSE(mesh->isEnabled());
  EXPECT_FALSE(mesh->isChecked());
  QTest::keyClick(&View(), Qt::Key_H);
  EXPECT_TRUE(panel.Options().HiddenLines);
  QTest::keyClick(&View(), Qt::Key_L);
  EXPECT_TRUE(panel.Options().Levels);
  QAction* twenty = Item(View().ViewMenu(), "About &20 levels");
  ASSERT_NE(twenty, nullptr);
  twenty->trigger();
  EXPECT_EQ(panel.Options().LevelCount, 20);
  QTest::keyClick(&View(), Qt::Key_L);
  EXPECT_FALSE(panel.Options().Levels);
}

TEST(PictureOptions, TheSurfaceNeedsEveryHeightFirst) {
  const std::pair<PictureOptions, bool> cases[] = {
      {{}, false},
      {{.Surface = true}, true},
      {{.Surface = true, .Mesh = false}, true},
      {{.Mesh = false}, false},
      {{.Gaps = true, .GridLines = 801}, false},
      {{.HiddenLines = true}, true},
  };
  for (const auto& [options, needs] : cases) {
    EXPECT_EQ(options.NeedsEveryHeightFirst(), needs);
  }
}

// Each name reaches its own field, and only that one.
TEST_F(ControlPanel, EachFieldIsReachedByItsName) {
  const std::pair<PanelField, const char*> fields[] = {
      {PanelField::Formula, "EditRov"},
      {PanelField::Alfa, "EditAlfa"},
      {PanelField::Beta, "EditBeta"},
      {PanelField::X1, "EditX1"},
      {PanelField::X2, "EditX2"},
      {PanelField::Y1, "EditY1"},
      {PanelField::Y2, "EditY2"},
      {PanelField::BoundX1, "EditBoundX1"},
      {PanelField::BoundX2, "EditBoundX2"},
      {PanelField::BoundY1, "EditBoundY1"},
      {PanelField::BoundY2, "EditBoundY2"},
      {PanelField::K, "EditK"},
      {PanelField::N, "EditN"},
      {PanelField::R, "EditR"},
      {PanelField::S, "EditS"},
      {PanelField::T, "EditT"},
      {PanelField::Z, "EditZ"},
      {PanelField::TEnd, "EditTEnd"},
  };
  ASSERT_EQ(std::size(fields), PanelFieldCount);
  for (const auto& [field, name] : fields) {
    panel.SetFieldText(field, QString("%1 of %2").arg(IndexOf(field)).arg(name));
  }
  for (const auto& [field, name] : fields) {
    const QString text = QString("%1 of %2").arg(IndexOf(field)).arg(name);
    EXPECT_EQ(Edit(name)->text(), text);
    EXPECT_EQ(panel.FieldText(field), text);
    Edit(name)->setText("typed");
    EXPECT_EQ(panel.FieldText(field), "typed");
  }
}

}  // namespace
}  // namespace zsurf
