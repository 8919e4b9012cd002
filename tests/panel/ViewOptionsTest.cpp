// The View menu built from the table of options, the options given to the
// panel and shown by the menu's marks, and the panel's fields reached by
// their names.

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <functional>
#include <utility>
#include <vector>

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

// The View menu as it reads from top to bottom, its submenus after their
// titles, a separator as an empty text.
TEST_F(ControlPanel, TheViewMenuReadsTopToBottom) {
  QStringList texts;
  for (const QAction* item : View().ViewMenu()->actions()) {
    texts << item->text();
    if (item->menu()) {
      for (const QAction* inner : item->menu()->actions()) texts << "  " + inner->text();
    }
  }
  EXPECT_EQ(texts, (QStringList{"Control &Panel",
                                "Surf&aces...",
                                "",
                                "&Hidden lines",
                                "&Colour by height",
                                "&Box and axes",
                                "&Surface",
                                "&Mesh",
                                "&Gaps where undefined",
                                "&Intersection curves",
                                "G&rid",
                                "  41 x 41 lines",
                                "  81 x 81 lines",
                                "  161 x 161 lines",
                                "  401 x 401 lines",
                                "  801 x 801 lines",
                                "&Level lines",
                                "Level co&unt",
                                "  About &5 levels",
                                "  About &10 levels",
                                "  About &20 levels",
                                "  About &40 levels",
                                "&Height scale",
                                "  &True (1:1)",
                                "  &Fit",
                                "  F&actor...",
                                "",
                                "Clear mar&kers"}));
}

// Each View item that sets an option, found by its text: chosen from the
// menu it sets its option, the menu marks it, and the picture on show
// changes; its key, pressed on the view window, does the same.
TEST_F(ControlPanel, EachViewItemSetsItsOptionAndThePictureChanges) {
  // Serves the event loop until a frame asked for is drawn, answering the
  // message a formula's fault may show.
  const auto drawn = [&](const std::function<void()>& ask) {
    const long frames = panel.FramesDrawn();
    NextMessageBox fault;
    ask();
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.FramesDrawn() > frames; }, 10000));
  };
  // One case a call: a table of aggregates holding options draws false
  // warnings from the compiler.
  const auto item = [&](const QString& text, const QString& key, const char* formula,
                        const PictureOptions& before, const PictureOptions& after) {
    SCOPED_TRACE(text.toStdString());
    Edit("EditRov")->setText(formula);
    panel.SetOptions(before);
    {
      NextMessageBox fault;
      ClickStart();
    }
    const std::vector<std::uint8_t> start = Raster();
    QAction* action = Item(View().ViewMenu(), text);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(key));
    ASSERT_TRUE(action->isEnabled());
    const bool wasChecked = action->isChecked();
    drawn([&] { action->trigger(); });
    EXPECT_EQ(panel.Options(), after);
    if (action->isCheckable()) {
      EXPECT_NE(action->isChecked(), wasChecked);
    }
    const std::vector<std::uint8_t> chosen = Raster();
    EXPECT_NE(chosen, start) << "the picture did not change";
    if (key.isEmpty()) return;
    drawn([&] { panel.SetOptions(before); });
    EXPECT_EQ(Raster(), start);
    View().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&View()));
    drawn([&] { QTest::keySequence(&View(), QKeySequence(key)); });
    EXPECT_EQ(panel.Options(), after);
    EXPECT_EQ(Raster(), chosen);
  };
  const char* plain = "exp(-x^2-y^2)";
  item("&Hidden lines", "H", plain, {}, {.HiddenLines = true});
  item("&Colour by height", "C", plain, {}, {.Colour = true});
  item("&Box and axes", "B", plain, {}, {.Box = true});
  item("&Surface", "S", plain, {}, {.Surface = true});
  item("&Mesh", "", plain, {.Surface = true}, {.Surface = true, .Mesh = false});
  item("&Gaps where undefined", "G", "ln(x)", {}, {.Gaps = true});
  item("&Intersection curves", "", plain, {.Further = {{"0,3"}}},
       {.Further = {{"0,3"}}, .Intersections = false});
  item("81 x 81 lines", "Ctrl+2", plain, {}, {.GridLines = 81});
  item("161 x 161 lines", "Ctrl+3", plain, {}, {.GridLines = 161});
  item("401 x 401 lines", "Ctrl+4", plain, {}, {.GridLines = 401});
  item("801 x 801 lines", "Ctrl+5", plain, {}, {.GridLines = 801});
  item("41 x 41 lines", "Ctrl+1", plain, {.GridLines = 81}, {});
  item("&Level lines", "L", plain, {}, {.Levels = true});
  item("About &5 levels", "", plain, {.Levels = true}, {.Levels = true, .LevelCount = 5});
  item("About &20 levels", "", plain, {.Levels = true}, {.Levels = true, .LevelCount = 20});
  item("About &40 levels", "", plain, {.Levels = true}, {.Levels = true, .LevelCount = 40});
  item("About &10 levels", "", plain, {.Levels = true, .LevelCount = 40}, {.Levels = true});
  item("Clear mar&kers", "", plain, {.Markers = {{0.5, 0.5}}}, {});
  item("&Fit", "", plain, {}, {.ZScale = {1, true}});
  item("&True (1:1)", "", plain, {.ZScale = {3, false}}, {});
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
  marks({}, {"&Mesh", "&Intersection curves", "41 x 41 lines", "About &10 levels", "&True (1:1)"}, {mesh, count, clear});
  marks({.Surface = true}, {"&Surface", "&Mesh", "&Intersection curves", "41 x 41 lines", "About &10 levels", "&True (1:1)"},
        {count, clear});
  marks({.Surface = true, .Mesh = false}, {"&Surface", "&Intersection curves", "41 x 41 lines", "About &10 levels", "&True (1:1)"},
        {count, clear});
  marks({.Mesh = false}, {"&Intersection curves", "41 x 41 lines", "About &10 levels", "&True (1:1)"}, {mesh, count, clear});
  marks({.HiddenLines = true, .Box = true, .GridLines = 801},
        {"&Hidden lines", "&Box and axes", "&Mesh", "&Intersection curves", "801 x 801 lines", "About &10 levels", "&True (1:1)"},
        {mesh, count, clear});
  marks(
      {.Colour = true, .Gaps = true, .GridLines = 81},
      {"&Colour by height", "&Mesh", "&Gaps where undefined", "&Intersection curves", "81 x 81 lines", "About &10 levels", "&True (1:1)"},
      {mesh, count, clear});
  marks({.Levels = true, .LevelCount = 20},
        {"&Mesh", "&Intersection curves", "&Level lines", "41 x 41 lines", "About &20 levels", "&True (1:1)"},
        {mesh, clear});
  // A count that is none of the choices has an item of its own, checked.
  marks({.LevelCount = 7}, {"&Mesh", "&Intersection curves", "41 x 41 lines", "About &7 levels", "&True (1:1)"}, {mesh, count, clear});
  marks({.Levels = true, .LevelCount = 150},
        {"&Mesh", "&Intersection curves", "&Level lines", "41 x 41 lines", "About &150 levels", "&True (1:1)"},
        {mesh, clear});
  marks({.Markers = {{0.5, 0.5}}}, {"&Mesh", "&Intersection curves", "41 x 41 lines", "About &10 levels", "&True (1:1)"}, {mesh, count});
  marks({}, {"&Mesh", "&Intersection curves", "41 x 41 lines", "About &10 levels", "&True (1:1)"}, {mesh, count, clear});
}

// View > Height scale: Fit and True chosen, a factor typed into its dialog
// (as fields read numbers, or "fit"), anything else refused with a word why
// and nothing changed; the factor item names the factor drawn.
TEST_F(ControlPanel, TheHeightScaleIsChosenOrTyped) {
  ClickStart();
  const std::vector<std::uint8_t> start = Raster();
  QAction* fit = Item(View().ViewMenu(), "&Fit");
  QAction* factor = Item(View().ViewMenu(), "F&actor...");
  QAction* trueHeights = Item(View().ViewMenu(), "&True (1:1)");
  ASSERT_TRUE(fit && factor && trueHeights);
  EXPECT_TRUE(trueHeights->isChecked());
  // Serves the event loop until the frame a change asks for is drawn.
  const auto drawn = [&](const std::function<void()>& ask) {
    const long frames = panel.FramesDrawn();
    ask();
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.FramesDrawn() > frames; }, 10000));
  };
  // The factor's dialog, answered with the text.
  const auto type = [&](const QString& text) {
    NextDialog<QInputDialog> dialog([&](QInputDialog& box) {
      box.setTextValue(text);
      box.accept();
    });
    factor->trigger();
    EXPECT_TRUE(dialog.answered);
  };
  drawn([&] { fit->trigger(); });
  EXPECT_EQ(panel.Options().ZScale, (ZScaleChoice{1, true}));
  EXPECT_TRUE(fit->isChecked());
  EXPECT_NE(Raster(), start);
  drawn([&] { type(" 2,5 "); });
  EXPECT_EQ(panel.Options().ZScale, (ZScaleChoice{2.5, false}));
  EXPECT_TRUE(factor->isChecked());
  EXPECT_EQ(factor->text(), "F&actor 2.5...");
  {
    NextMessageBox refusal;
    type("0");
    EXPECT_TRUE(refusal.seen);
    EXPECT_EQ(refusal.text, "The height scale is a number above 0, or fit.");
  }
  EXPECT_EQ(panel.Options().ZScale, (ZScaleChoice{2.5, false}));
  {
    NextDialog<QInputDialog> dialog([](QInputDialog& box) { box.reject(); });
    factor->trigger();
    EXPECT_TRUE(dialog.answered);
  }
  EXPECT_EQ(panel.Options().ZScale, (ZScaleChoice{2.5, false}));
  EXPECT_TRUE(factor->isChecked());
  drawn([&] { type("fit"); });
  EXPECT_EQ(panel.Options().ZScale, (ZScaleChoice{1, true}));
  EXPECT_EQ(factor->text(), "F&actor...");
  drawn([&] { trueHeights->trigger(); });
  EXPECT_EQ(panel.Options(), PictureOptions{});
  EXPECT_EQ(Raster(), start);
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
      {{.ZScale = {1, true}}, true},
      {{.ZScale = {3, false}}, false},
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
