// View > Surfaces...: the further surfaces added, edited, hidden and removed
// in their window, each change one step of undo, and the window showing the
// surfaces of whatever state undo, redo or a session brings back.

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <functional>
#include <string>
#include <vector>

#include "PanelWindow.h"
#include "panel/SurfacesDialog.h"
#include "plot/SurfacePalette.h"

namespace zsurf {
namespace {

using Surfaces = std::vector<FurtherSurface>;

class SurfacesWindow : public ViewGestures {
 public:
  using ControlPanel::panel;
  using ControlPanel::View;

  // A change's frame, or undo's drawing, has ended.
  void Settle() override {
    ViewGestures::Settle();
    FinishDrawing(panel);
  }
  QAction* Command(QMenu* menu, const QString& text) const {
    for (QAction* item : menu->actions()) {
      if (item->text() == text) return item;
    }
    ADD_FAILURE() << "no command " << text.toStdString();
    return nullptr;
  }
  SurfacesDialog* Open() {
    Command(View().ViewMenu(), "Surf&aces...")->trigger();
    auto* window = View().findChild<SurfacesDialog*>("Surfaces");
    EXPECT_NE(window, nullptr);
    if (window) EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
  }
  // The window's widget of that name; a row removed may linger, hidden,
  // until its deletion.
  template <typename Widget>
  Widget* In(const QString& name) const {
    for (Widget* widget : View().findChildren<Widget*>(name)) {
      if (widget->isVisible()) return widget;
    }
    return nullptr;
  }
  QLineEdit* Formula(int surface) const {
    return In<QLineEdit>(QString("SurfaceFormula%1").arg(surface));
  }
  // The rows the window shows, read back from its widgets.
  Surfaces Rows() const {
    Surfaces rows;
    for (int surface = 2; QLineEdit* edit = Formula(surface); ++surface) {
      rows.push_back({edit->text().toStdString(),
                      In<QCheckBox>(QString("SurfaceShown%1").arg(surface))->isChecked()});
    }
    return rows;
  }
  // Replaces the surface's formula by typing, and ends the edit with the key.
  void TypeFormula(int surface, const QString& text, Qt::Key end) {
    QLineEdit* edit = Formula(surface);
    ASSERT_NE(edit, nullptr);
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, end);
    Settle();
  }
  void Click(const QString& name) {
    auto* button = In<QAbstractButton>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
  }
};

struct Step {
  const char* name;
  std::function<void(SurfacesWindow&)> act;
  Surfaces after;
};

// Each change is one step: undone to the surfaces before it, redone to those
// after it, and the window's rows follow the options either way.
TEST_F(SurfacesWindow, EachChangeIsOneStepOfUndo) {
  Edit("EditRov")->setText("x^2+y^2");
  ClickStart();
  ASSERT_NE(Open(), nullptr);
  const Step steps[] = {
      {"add", [](SurfacesWindow& t) { t.Click("AddSurface"); }, {{"0", true}}},
      {"a formula typed and Enter",
       [](SurfacesWindow& t) { t.TypeFormula(2, "1", Qt::Key_Return); },
       {{"1", true}}},
      {"add another", [](SurfacesWindow& t) { t.Click("AddSurface"); }, {{"1", true}, {"0", true}}},
      {"a formula typed and the focus moved on",
       [](SurfacesWindow& t) { t.TypeFormula(3, "x*y", Qt::Key_Tab); },
       {{"1", true}, {"x*y", true}}},
      {"hidden",
       [](SurfacesWindow& t) { t.Click("SurfaceShown2"); },
       {{"1", false}, {"x*y", true}}},
      {"shown again",
       [](SurfacesWindow& t) { t.Click("SurfaceShown2"); },
       {{"1", true}, {"x*y", true}}},
      {"the first removed", [](SurfacesWindow& t) { t.Click("SurfaceRemove2"); }, {{"x*y", true}}},
      {"the last removed", [](SurfacesWindow& t) { t.Click("SurfaceRemove2"); }, {}},
  };
  QUndoStack& undo = panel.UndoSteps();
  std::vector<Surfaces> states = {{}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const int index = undo.index();
    step.act(*this);
    EXPECT_EQ(panel.Options().Further, step.after);
    EXPECT_EQ(Rows(), step.after);
    EXPECT_EQ(undo.index(), index + 1);
    EXPECT_EQ(undo.undoText(), "Surfaces");
    states.push_back(step.after);
  }
  // Back through every step, then forward again.
  for (std::size_t i = states.size() - 1; i > 0; --i) {
    SCOPED_TRACE("undo to " + std::to_string(i - 1));
    undo.undo();
    Settle();
    EXPECT_EQ(panel.Options().Further, states[i - 1]);
    EXPECT_EQ(Rows(), states[i - 1]);
  }
  for (std::size_t i = 1; i < states.size(); ++i) {
    SCOPED_TRACE("redo to " + std::to_string(i));
    undo.redo();
    Settle();
    EXPECT_EQ(panel.Options().Further, states[i]);
    EXPECT_EQ(Rows(), states[i]);
  }
}

// A formula is taken when its edit is finished, not at each key: typing is
// no step, the Enter that ends it one, and an edit that ends where it began
// none.
TEST_F(SurfacesWindow, AFormulaIsTakenWhenItsEditIsFinished) {
  ClickStart();
  ASSERT_NE(Open(), nullptr);
  Click("AddSurface");
  QUndoStack& undo = panel.UndoSteps();
  const int index = undo.index();
  QLineEdit* edit = Formula(2);
  ASSERT_NE(edit, nullptr);
  // The surface added starts as the plane z = 0, selected to be typed over.
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->selectedText(), SurfacesDialog::NewFormula);
  QTest::keyClicks(edit, "sin(x)");
  Settle();
  EXPECT_EQ(panel.Options().Further, (Surfaces{{"0", true}}));
  EXPECT_EQ(undo.index(), index);
  QTest::keyClick(edit, Qt::Key_Return);
  Settle();
  EXPECT_EQ(panel.Options().Further, (Surfaces{{"sin(x)", true}}));
  EXPECT_EQ(undo.index(), index + 1);
  QTest::keyClicks(edit, "+");
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Return);
  Settle();
  EXPECT_EQ(undo.index(), index + 1);
  // Enter in the window presses none of its buttons: the window stays open.
  EXPECT_TRUE(In<SurfacesDialog>("Surfaces")->isVisible());
}

// Row 1 is the formula field's surface in the design's red, read-only and
// following the field; each further row takes its colour from the palette
// by its place; Add is greyed once there are eight surfaces in all.
TEST_F(SurfacesWindow, TheRowsTheirColoursAndAtMostEightSurfaces) {
  Edit("EditRov")->setText("x*y");
  SurfacesDialog* window = Open();
  ASSERT_NE(window, nullptr);
  QLineEdit* first = Formula(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), "x*y");
  EXPECT_TRUE(first->isReadOnly());
  EXPECT_EQ(first->palette().color(QPalette::Text), QColor(255, 0, 0));
  Edit("EditRov")->setText("sin(x)");
  EXPECT_EQ(first->text(), "sin(x)");

  // Before any picture, changes set the options and draw nothing.
  auto* add = In<QPushButton>("AddSurface");
  for (int surfaces = 1; surfaces < SurfacesMost; ++surfaces) {
    ASSERT_TRUE(add->isEnabled()) << surfaces;
    Click("AddSurface");
  }
  EXPECT_FALSE(add->isEnabled());
  EXPECT_EQ(panel.Options().Further.size(), std::size_t(SurfacesMost - 1));
  EXPECT_EQ(panel.UndoSteps().count(), 0);
  for (int surface = 1; surface <= SurfacesMost; ++surface) {
    SCOPED_TRACE(surface);
    auto* swatch = In<QLabel>(QString("SurfaceColour%1").arg(surface));
    ASSERT_NE(swatch, nullptr);
    const QImage square = swatch->pixmap().toImage();
    const PixelColour colour =
        surface == 1 ? FirstSurfaceColour : FurtherSurfaceColours[std::size_t(surface - 2)];
    EXPECT_EQ(square.pixelColor(0, 0), QColor(colour.red, colour.green, colour.blue));
  }
  Click("SurfaceRemove4");
  EXPECT_TRUE(add->isEnabled());
  EXPECT_EQ(panel.Options().Further.size(), std::size_t(SurfacesMost - 2));
}

// A session holds the further surfaces, and opening one shows its surfaces
// in the window; a session without them leaves the formula field's alone.
TEST_F(SurfacesWindow, ASessionBringsItsSurfaces) {
  QTemporaryDir folder;
  const QString with = folder.filePath("with.zsurf"), without = folder.filePath("without.zsurf");
  ASSERT_EQ(panel.SaveSession(without), "");
  const Surfaces surfaces = {{"1", true}, {"x - y", false}, {"sqrt(x^2+y^2)", true}};
  panel.SetFurtherSurfaces(surfaces);
  ASSERT_EQ(panel.SaveSession(with), "");
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(panel.OpenSession(without), "");
  Settle();
  EXPECT_EQ(panel.Options().Further, Surfaces{});
  EXPECT_EQ(Rows(), Surfaces{});
  ASSERT_EQ(panel.OpenSession(with), "");
  Settle();
  EXPECT_EQ(panel.Options().Further, surfaces);
  EXPECT_EQ(Rows(), surfaces);
}

// What the window adds reaches the picture: the surface in its colour, the
// status line's word on surfaces that touch, and a further formula's error
// in the design's dialog with the surface named beside it.
TEST_F(SurfacesWindow, TheDrawingShowsTheSurfaceTheMeetingAndTheError) {
  const auto status = [&] { return View().findChild<QStatusBar*>("StatusLine")->currentMessage(); };
  const auto shows = [&](PixelColour colour) {
    const zsurf::Raster& image = View().Image();
    for (std::int32_t row = 0; row < image.Height(); ++row) {
      for (std::int32_t column = 0; column < image.Width(); ++column) {
        if (image.Pixel(column, row) == colour) return true;
      }
    }
    return false;
  };
  Edit("EditRov")->setText("x^2+y^2");
  ClickStart();
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(shows(SurfaceColour(1)));
  Click("AddSurface");  // z = 0, which touches the paraboloid at its lowest point
  EXPECT_TRUE(shows(SurfaceColour(1)));
  EXPECT_TRUE(status().contains("surfaces 1 and 2 touch")) << status().toStdString();
  {
    NextMessageBox message;
    TypeFormula(2, "sin(x", Qt::Key_Return);
    EXPECT_TRUE(message.seen);
    EXPECT_EQ(message.text, "Chybny vyraz");
  }
  EXPECT_TRUE(status().contains("surface 2")) << status().toStdString();
}

}  // namespace
}  // namespace zsurf
