// Edit > Undo and Redo: each gesture is one step, undone to exactly the texts,
// options and picture before it, and redone to those after it.

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QUndoStack>
#include <functional>

#include "PanelWindow.h"

namespace zsurf {
namespace {

class Undo : public ViewGestures {
 public:
  using ControlPanel::ClickStart;
  using ControlPanel::Edit;
  using ControlPanel::panel;
  using ControlPanel::Type;
  using ControlPanel::View;
  // A step ends once a drawing it started has ended too.
  void Settle() override {
    ViewGestures::Settle();
    FinishDrawing(panel);
  }
  // A key in the view window, made active first as when the user presses
  // it there (in place of ViewGestures::Key): its menus' keys act only then.
  void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    if (!View().isActiveWindow()) {
      View().activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&View()));
    }
    QTest::keyClick(&View(), Qt::Key(key), modifiers);
    Settle();
  }
  QAction* Command(QMenu* menu, const QString& startOfText) const {
    QList<QAction*> items = menu->actions();
    for (qsizetype i = 0; i < items.size(); ++i) {
      if (items[i]->menu()) items += items[i]->menu()->actions();
      if (items[i]->text().startsWith(startOfText)) return items[i];
    }
    ADD_FAILURE() << "no command " << startOfText.toStdString();
    return nullptr;
  }
  struct Shown {
    QStringList texts;
    PictureOptions options;
    std::vector<std::uint8_t> pixels;
  };
  Shown Now() const {
    Shown shown;
    for (const PanelFieldInfo& field : PanelFieldInfos) shown.texts << panel.FieldText(field.field);
    shown.options = panel.Options();
    shown.pixels = Raster();
    return shown;
  }
  void ExpectShows(const Shown& expected) {
    const Shown now = Now();
    EXPECT_EQ(now.texts, expected.texts);
    EXPECT_EQ(now.options, expected.options);
    EXPECT_PRED_FORMAT2(SamePixels, now.pixels, expected.pixels);
  }
};

struct Gesture {
  const char* name;
  std::function<void(Undo&)> act;
};

TEST_F(Undo, EachGestureIsOneStepUndoneToExactlyWhatWasBefore) {
  QTemporaryDir folder;
  const QString session = folder.filePath("s.zsurf");
  const Gesture gestures[] = {
      {"a typed formula, then Start",
       [](Undo& t) {
         t.Type("EditRov", "sin(x)*y");
         t.ClickStart();
       }},
      {"a text typed and Enter",
       [](Undo& t) {
         t.Type("EditK", "2");
         QTest::keyClick(t.Edit("EditK"), Qt::Key_Return);
         t.Settle();
       }},
      {"a drag that turns",
       [](Undo& t) {
         t.Drag(Qt::LeftButton, {300, 200}, {{310, 195}, {330, 190}, {350, 170}});
       }},
      {"a drag that moves",
       [](Undo& t) {
         t.Drag(Qt::RightButton, {300, 200}, {{320, 210}, {360, 230}});
       }},
      {"a burst of wheel notches",
       [](Undo& t) {
         t.Wheel(120, {375, 250});
         t.Wheel(120, {375, 250});
         t.Wheel(-240, {100, 100});
         t.Wheel(120, {100, 100});
       }},
      {"a burst of keys",
       [](Undo& t) {
         t.Key(Qt::Key_Left);
         t.Key(Qt::Key_Left);
         t.Key(Qt::Key_Up);
         t.Key(Qt::Key_Plus);
       }},
      {"a View option",
       [](Undo& t) {
         t.Command(t.View().ViewMenu(), "&Box")->trigger();
         t.Settle();
       }},
      {"a height scale",
       [](Undo& t) {
         t.Command(t.View().ViewMenu(), "&Fit")->trigger();
         t.Settle();
       }},
      {"a grid",
       [](Undo& t) {
         t.Command(t.View().ViewMenu(), "81 x 81")->trigger();
         t.Settle();
       }},
      {"Home",
       [](Undo& t) {
         t.Drag(Qt::LeftButton, {300, 200}, {{340, 200}});
         t.Key(Qt::Key_Home);
       }},
      {"Fit", [](Undo& t) { t.Key(Qt::Key_F); }},
      {"opening a session",
       [&](Undo& t) {
         ASSERT_EQ(t.panel.OpenSession(session), "");
         t.Settle();
       }},
  };
  {
    // A session far from the start-up picture, written before any step.
    panel.SetFieldText(PanelField::Formula, "x*y");
    panel.SetFieldText(PanelField::Alfa, "100");
    ASSERT_EQ(panel.SaveSession(session), "");
    panel.SetFieldText(PanelField::Formula, "exp(-x^2-y^2)");
    panel.SetFieldText(PanelField::Alfa, "30");
  }
  ClickStart();
  QUndoStack& steps = panel.UndoSteps();
  for (const Gesture& gesture : gestures) {
    SCOPED_TRACE(gesture.name);
    // Each gesture starts a quiet moment after the last.
    QTest::qWait(TControl_Panel::BurstMilliseconds + 50);
    if (std::string(gesture.name) == "Home") {
      // Home returns to the last Start's texts: the drag before it is a step
      // of its own.
      Drag(Qt::LeftButton, {300, 200}, {{340, 200}});
      QTest::qWait(TControl_Panel::BurstMilliseconds + 50);
    }
    const Shown before = Now();
    const int count = steps.index();
    if (std::string(gesture.name) == "Home") {
      Key(Qt::Key_Home);
    } else {
      gesture.act(*this);
    }
    const Shown after = Now();
    ASSERT_NE(after.texts == before.texts && after.options == before.options, true);
    EXPECT_EQ(steps.index(), count + 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    ExpectShows(before);
    EXPECT_EQ(steps.index(), count);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ExpectShows(after);
    Key(Qt::Key_Z, Qt::ControlModifier);
    ExpectShows(before);
    Key(Qt::Key_Y, Qt::ControlModifier);
    ExpectShows(after);
    EXPECT_EQ(steps.index(), count + 1);
  }
}

TEST_F(Undo, PausesAndReleasesSplitGesturesAndNothingChangedIsNoStep) {
  ClickStart();
  QUndoStack& steps = panel.UndoSteps();
  const Shown start = Now();
  ClickStart();  // the same texts: no step
  EXPECT_EQ(steps.count(), 0);
  Wheel(120, {375, 250});
  const Shown first = Now();
  QTest::qWait(TControl_Panel::BurstMilliseconds + 100);
  Wheel(120, {375, 250});
  EXPECT_EQ(steps.count(), 2);
  QTest::qWait(TControl_Panel::BurstMilliseconds + 100);
  Drag(Qt::LeftButton, {300, 200}, {{340, 200}});
  Drag(Qt::LeftButton, {300, 200}, {{300, 240}});
  EXPECT_EQ(steps.count(), 4);
  // A drag back to where it began leaves no step.
  QTest::qWait(TControl_Panel::BurstMilliseconds + 100);
  Drag(Qt::LeftButton, {300, 200}, {{340, 200}, {300, 200}});
  EXPECT_EQ(steps.count(), 4);
  for (int i = 0; i < 3; ++i) Command(View().EditMenu(), "&Undo")->trigger();
  Settle();
  ExpectShows(first);
  Command(View().EditMenu(), "&Undo")->trigger();
  Settle();
  ExpectShows(start);
  EXPECT_FALSE(steps.canUndo());
}

}  // namespace
}  // namespace zsurf
