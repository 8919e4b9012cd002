#include "panel/ControlPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <functional>
#include <optional>
#include <random>

#include "Drawings.h"
#include "PanelWindow.h"

namespace zsurf {
namespace {

TEST_F(ControlPanel, StartsWithBothWindowsAndTheDefaults) {
  EXPECT_EQ(panel.objectName(), "Control_Panel");
  EXPECT_EQ(panel.windowTitle(), "Control Panel");
  // The parameters' row makes the panel 26 pixels taller, and the view moves
  // down by as much.
  EXPECT_EQ(panel.frameGeometry(), QRect(6, 1, 444, 175));
  EXPECT_EQ(View().objectName(), "Draw3D");
  EXPECT_EQ(View().windowTitle(), "Orthographic Projection of z=f(x,y)");
  EXPECT_TRUE(View().isVisible());
  EXPECT_EQ(View().pos(), QPoint(10, 176));
  EXPECT_EQ(View().PictureArea()->size(), QSize(750, 500));
  EXPECT_EQ(View().Image().Width(), 750);
  EXPECT_EQ(View().Image().Height(), 500);
  EXPECT_TRUE(Raster() == std::vector<std::uint8_t>(750 * 500 * 3, 255));

  const struct {
    const char* name;
    QRect geometry;
    const char* text;
  } controls[] = {
      {"StaticText10", {26, 7, 64, 20}, "Projection"},
      {"StaticText5", {7, 33, 93, 20}, "Horizont. angle"},
      {"EditAlfa", {98, 33, 39, 21}, "30"},
      {"StaticText6", {7, 59, 86, 20}, "Vertical angle"},
      {"EditBeta", {98, 59, 39, 21}, "20"},
      {"StaticText14", {143, 7, 39, 20}, "Scale"},
      {"StaticText15", {143, 33, 20, 20}, "x ="},
      {"EditX1", {163, 33, 39, 21}, "-3"},
      {"EditX2", {208, 33, 40, 21}, "3"},
      {"StaticText16", {143, 59, 21, 20}, "y ="},
      {"EditY1", {163, 59, 39, 21}, "-2"},
      {"EditY2", {208, 59, 40, 21}, "2"},
      {"StaticText1", {254, 7, 87, 20}, "Function limits"},
      {"StaticText2", {254, 33, 20, 20}, "x ="},
      {"EditBoundX1", {280, 33, 39, 21}, "-2"},
      {"EditBoundX2", {325, 33, 40, 21}, "2"},
      {"StaticText3", {254, 59, 21, 20}, "y ="},
      {"EditBoundY1", {280, 59, 39, 21}, "-2"},
      {"EditBoundY2", {325, 59, 40, 21}, "2"},
      {"StaticText4", {7, 85, 38, 20}, "f(x,y)="},
      {"EditRov", {52, 85, 358, 21}, "exp(-x^2-y^2)"},
      {"Start_Button", {371, 33, 39, 20}, "Start"},
      {"Exit_Button", {371, 59, 39, 20}, "Exit"},
      {"StaticText20", {7, 111, 22, 20}, "k="},
      {"EditK", {29, 111, 30, 21}, "0"},
      {"StaticText21", {62, 111, 22, 20}, "n="},
      {"EditN", {84, 111, 30, 21}, "0"},
      {"StaticText22", {117, 111, 22, 20}, "r="},
      {"EditR", {139, 111, 30, 21}, "0"},
      {"StaticText23", {172, 111, 22, 20}, "s="},
      {"EditS", {194, 111, 30, 21}, "0"},
      {"StaticText24", {227, 111, 22, 20}, "z="},
      {"EditZ", {249, 111, 30, 21}, "0"},
      {"StaticText25", {282, 111, 22, 20}, "t="},
      {"EditT", {304, 111, 43, 21}, "0"},
      {"StaticText26", {350, 111, 17, 20}, "to"},
      {"EditTEnd", {367, 111, 30, 21}, "1"},
      {"Play_Button", {400, 111, 39, 20}, "Play"},
  };
  for (const auto& control : controls) {
    const QWidget* widget = panel.findChild<QWidget*>(control.name);
    ASSERT_NE(widget, nullptr) << control.name;
    EXPECT_EQ(widget->geometry(), control.geometry) << control.name;
    EXPECT_EQ(widget->property("text").toString(), control.text) << control.name;
    const bool label = qobject_cast<const QLabel*>(widget) != nullptr;
    EXPECT_EQ(QFontInfo(widget->font()).pixelSize(), label ? 15 : 10) << control.name;
    EXPECT_EQ(widget->isEnabled(), control.name != std::string_view("EditY2")) << control.name;
    if (label) {
      EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << control.name;
    }
  }
  EXPECT_EQ(panel.findChildren<QWidget*>().size(), std::size(controls));
}

TEST_F(ControlPanel, UsesASansSerifWhereMsSansSerifIsMissing) {
  const QString family = QFontInfo(panel.findChild<QLabel*>("StaticText4")->font()).family();
  EXPECT_TRUE(family == "MS Sans Serif" || family == "DejaVu Sans") << family.toStdString();
}

TEST_F(ControlPanel, EveryLabelShowsItsWholeCaption) {
  for (const QLabel* label : panel.findChildren<QLabel*>()) {
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width())
        << label->objectName().toStdString();
    EXPECT_EQ(QFontInfo(label->font()).pixelSize(), 15) << label->objectName().toStdString();
  }
}

TEST_F(ControlPanel, TabsThroughTheFieldsInOrder) {
  QStringList order;
  QWidget* const first = Button("Start_Button");
  QWidget* widget = first;
  do {
    if (widget->focusPolicy() & Qt::TabFocus) order << widget->objectName();
    widget = widget->nextInFocusChain();
  } while (widget != first);
  EXPECT_EQ(order,
            QStringList({"Start_Button", "EditX1",      "EditX2",      "EditY1",      "EditY2",
                         "Exit_Button",  "EditBoundX1", "EditBoundX2", "EditBoundY1", "EditBoundY2",
                         "EditRov",      "EditAlfa",    "EditBeta",    "EditK",       "EditN",
                         "EditR",        "EditS",       "EditZ",       "EditT",       "EditTEnd",
                         "Play_Button"}));
  // The disabled EditY2 is skipped.
  QTest::mouseClick(Edit("EditY1"), Qt::LeftButton);
  QTest::keyClick(Edit("EditY1"), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Button("Exit_Button"));
}

TEST_F(ControlPanel, LeavingAScaleFieldSetsTheUpperY) {
  const struct {
    const char *x1, *x2, *y1, *y2;
  } cases[] = {
      {"-3", "3", "-2", "2.00"},
      {"-3", "4", "-2", "2.67"},
      {"0", "1", "-1", "-0.33"},
      {"-3", "3", "0.005", "4.00"},
      {"0", "1", "0.5", "1.17"},
      // A window below 0.5 high takes the fewest decimals within 1 % of its
      // height: two decimals would make 0.125 either 0.13 or 0.12.
      {"0", "0.375", "-0.125", "0.125"},
      {"0", "0.375", "-0.375", "-0.125"},
      {"0", "0.01", "0", "0.0067"},
      {"0", "1e-6", "0", "6.7e-7"},
      {"5", "5", "1", "1.00"},  // a window 0 high keeps two decimals
  };
  for (const char* source : {"EditX1", "EditX2", "EditY1", "EditBoundX1"}) {
    for (const auto& c : cases) {
      Edit("EditY2")->setText("2");
      Edit("EditX1")->setText(c.x1);
      Edit("EditX2")->setText(c.x2);
      Edit("EditY1")->setText(c.y1);
      Leave(source);
      EXPECT_EQ(Y2(), c.y2) << source << " " << c.x1 << " " << c.x2 << " " << c.y1;
    }
  }
}

TEST_F(ControlPanel, TheUpperYFollowsTheViewsClientArea) {
  View().ResizePictureArea({500, 500});
  Leave("EditBoundX1");
  EXPECT_EQ(Y2(), "4.00");
  EXPECT_EQ(View().Image().Width(), 750);
  EXPECT_EQ(View().Image().Height(), 500);
}

TEST_F(ControlPanel, OtherFieldsNeverChangeTheUpperY) {
  Edit("EditX2")->setText("4");  // leaving a scale field now would write 2.67
  for (const char* name :
       {"EditBoundX2", "EditBoundY1", "EditBoundY2", "EditRov", "EditAlfa", "EditBeta"}) {
    Type(name, Edit(name)->text() + "0");
    QTest::keyClick(Edit(name), Qt::Key_Tab);
    EXPECT_EQ(Y2(), "2") << name;
  }
}

TEST_F(ControlPanel, AMalformedScaleFieldLeavesTheUpperYAlone) {
  NextMessageBox box;
  for (const char* text : {"abc", "1e999", ""}) {
    Type("EditX2", text);
    QTest::keyClick(Edit("EditX2"), Qt::Key_Tab);
    EXPECT_EQ(Y2(), "2") << text;
  }
  QApplication::processEvents();
  EXPECT_FALSE(box.seen);
}

TEST_F(ControlPanel, AnUpperYBeyondTheDoubleRangeIsReported) {
  Edit("EditX1")->setText("-1e308");
  Edit("EditX2")->setText("1e308");
  Edit("EditY1")->setText("1e308");
  NextMessageBox box;
  Leave("EditY1");
  EXPECT_EQ(box.title, "zsurf");
  EXPECT_EQ(box.text, "Floating point overflow.");
  EXPECT_EQ(Y2(), "2");
}

TEST_F(ControlPanel, WithAnEmptyClientAreaTheUpperYStays) {
  // As while the window is minimised.
  View().PictureArea()->resize(750, 0);
  ASSERT_EQ(View().PictureArea()->height(), 0);
  NextMessageBox box;
  Edit("EditX2")->setText("4");
  Leave("EditX2");
  QApplication::processEvents();
  EXPECT_EQ(Y2(), "2");
  EXPECT_FALSE(box.seen);
}

TEST_F(ControlPanel, AValueTypedJustBeforeStartIsDrawn) {
  Type("EditX2", "4");
  ClickStart();
  EXPECT_EQ(Y2(), "2.67");
  PlotFields fields = DefaultFields();
  fields.ViewX2 = 4;
  fields.ViewY2 = 2.67;
  EXPECT_EQ(View().ViewY2, 2.67);
  EXPECT_TRUE(Raster() == DrawCore(fields).pixels);
}

// The click arrives while the view window is active: the focus moves to Start
// without a focus-out, so Start itself brings the upper y up to date.
TEST_F(ControlPanel, AValueTypedJustBeforeStartOnAnInactivePanelIsDrawn) {
  Type("EditX2", "4");
  View().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&View()));
  EXPECT_EQ(Y2(), "2");  // losing the activation is no focus-out for SetY2
  ClickStart();
  EXPECT_EQ(Y2(), "2.67");
  PlotFields fields = DefaultFields();
  fields.ViewX2 = 4;
  fields.ViewY2 = 2.67;
  EXPECT_TRUE(Raster() == DrawCore(fields).pixels);
}

TEST_F(ControlPanel, StartDrawsWhatTheDriverAloneDraws) {
  ClickStart();
  EXPECT_FALSE(panel.Drawing());
  const CoreDrawing core = DrawCore(DefaultFields());
  EXPECT_EQ(core.polylines, AllPolylines);
  EXPECT_TRUE(Raster() == core.pixels);
  EXPECT_TRUE(ScreenShowsTheRaster());
}

// Pending events are served after each polyline, once it is on the screen.
TEST_F(ControlPanel, TheDrawingGrowsOnTheScreenLineByLine) {
  bool shown = false;
  std::vector<std::uint8_t> atFirstPolyline;
  QTimer::singleShot(0, [&] {
    shown = ScreenShowsTheRaster();
    atFirstPolyline = Raster();
  });
  ClickStart();
  EXPECT_TRUE(atFirstPolyline == DrawCore(DefaultFields(), 1).pixels);
  EXPECT_TRUE(shown);
}

TEST_F(ControlPanel, AFormulaErrorIsShownAndTheLinesBeforeItStay) {
  Type("EditRov", "1/x");
  NextMessageBox box;
  ClickStart();
  ASSERT_TRUE(box.seen);
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.text, "Dělení nulou");
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.buttons, QStringList({"OK"}));
  // The 21st line, at x = 0, is not drawn.
  EXPECT_TRUE(Raster() == DrawCore(WithFormula("1/x"), 20).pixels);
}

// However a run ends, the screen shows the raster: here the cleared one
// instead of the drawing before.
TEST_F(ControlPanel, AfterACompileErrorTheScreenShowsTheClearedRaster) {
  ClickStart();
  ASSERT_TRUE(ScreenShowsTheRaster());
  Type("EditRov", "(");
  NextMessageBox box;
  ClickStart();
  EXPECT_EQ(box.text, "Chybny vyraz");
  EXPECT_TRUE(Raster() == std::vector<std::uint8_t>(750 * 500 * 3, 255));
  EXPECT_TRUE(ScreenShowsTheRaster());
}

TEST_F(ControlPanel, AFaultIsReportedAndTheProgramCarriesOn) {
  Type("EditRov", "exp(800)");
  {
    NextMessageBox box;
    ClickStart();
    EXPECT_EQ(box.title, "zsurf");
    EXPECT_EQ(box.text, "Floating point overflow.");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QStringList({"OK"}));
  }
  Type("EditRov", "exp(-x^2-y^2)");
  Type("EditX1", "3");  // a scale window of no width
  {
    NextMessageBox box;
    ClickStart();
    EXPECT_EQ(box.title, "zsurf");
    EXPECT_EQ(box.text, "Floating point division by zero.");
  }
  Type("EditX1", "-3");
  ClickStart();
  EXPECT_TRUE(Raster() == DrawCore(DefaultFields()).pixels);
}

// A scale window the viewport cannot map as its numbers say is refused before
// anything is cleared, with the focus on the field to mend.
TEST_F(ControlPanel, RefusesScaleWindowsThatCannotBeMapped) {
  const struct {
    const char *x1, *x2;
    const char* message;
    const char* field;
  } cases[] = {
      {"3", "-3", "The scale window's x to is less than its x from.", "EditX1"},
      {"-1e308", "1e308", "The scale window's x from and x to lie too far apart", "EditX1"},
      // The upper y cannot move off y from at -2.
      {"0", "1e-300", "The scale window is too small for where it lies", "EditY1"},
      {"0", "1e-320", "The scale window is too small for where it lies", "EditX1"},
  };
  ClickStart();
  const std::vector<std::uint8_t> drawn = Raster();
  for (const auto& c : cases) {
    Type("EditX1", c.x1);
    Type("EditX2", c.x2);
    NextMessageBox box;
    ClickStart();
    EXPECT_EQ(box.title, "Error") << c.x1 << " " << c.x2;
    EXPECT_TRUE(box.text.startsWith(c.message)) << box.text.toStdString();
    EXPECT_TRUE(Raster() == drawn) << c.x1 << " " << c.x2;
    EXPECT_EQ(panel.focusWidget(), Edit(c.field)) << c.x1 << " " << c.x2;
    EXPECT_EQ(Edit(c.field)->selectedText(), Edit(c.field)->text());
  }
  Type("EditX1", "-3");
  Type("EditX2", "3");
  ClickStart();
  EXPECT_TRUE(Raster() == drawn);
}

TEST_F(ControlPanel, FieldsMayCarryBlanksAndADecimalComma) {
  Type("EditBoundX1", " -2 ");
  Type("EditBoundX2", "1,5");
  ClickStart();
  PlotFields fields = DefaultFields();
  fields.Limits.BoundX2 = 1.5;
  EXPECT_TRUE(Raster() == DrawCore(fields).pixels);
}

// The click comes after the first polyline; at the next one the new run has
// cleared the raster and drawn its own first line.
TEST_F(ControlPanel, StartDuringADrawingAbandonsIt) {
  std::vector<std::uint8_t> atNextPolyline;
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(panel.Drawing());
    Edit("EditRov")->setText("x*y");
    QTimer::singleShot(0, [&] { atNextPolyline = Raster(); });
    ClickStart();
  });
  ClickStart();
  EXPECT_TRUE(atNextPolyline == DrawCore(WithFormula("x*y"), 1).pixels);
  EXPECT_FALSE(panel.Drawing());
  EXPECT_TRUE(Raster() == DrawCore(WithFormula("x*y")).pixels);
}

// Clicks on Start, each while a drawing runs, after as many of its polylines
// as nextWait says; each click but the last puts another formula in first.
// What stays is the picture of the last run alone.
class AHundredStartClicks : public ControlPanel {
 protected:
  void ClickDuringDrawings(const std::function<int()>& nextWait) {
    const char* const formulas[] = {"x*y", "sin(3*x)*y", "x^2-y^2"};
    int clicks = 0;
    int wait = nextWait();
    QTimer clicker;
    clicker.setInterval(0);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
      if (--wait > 0) return;
      EXPECT_TRUE(panel.Drawing()) << "click " << clicks + 1;
      const bool last = ++clicks == 100;
      Edit("EditRov")->setText(last ? "exp(-x^2-y^2)" : formulas[clicks % std::size(formulas)]);
      if (last) clicker.stop();
      wait = nextWait();
      ClickStart();
    });
    clicker.start();
    ClickStart();
    EXPECT_EQ(clicks, 100);
    EXPECT_FALSE(panel.Drawing());
    EXPECT_TRUE(Raster() == DrawCore(DefaultFields()).pixels);
    EXPECT_TRUE(ScreenShowsTheRaster());
  }
};

TEST_F(AHundredStartClicks, AfterEveryPolylineDrawOnePicture) {
  ClickDuringDrawings([] { return 1; });
}

TEST_F(AHundredStartClicks, AtRandomMomentsDrawOnePicture) {
  constexpr unsigned Seed = 5;
  std::mt19937 random(Seed);
  std::uniform_int_distribution<int> polylines(1, AllPolylines);
  ClickDuringDrawings([&] { return polylines(random); });
}

TEST_F(ControlPanel, ClosingThePanelOnlyHidesIt) {
  // Qt posts its quit on closing the last window; 100 ms leave it ample time.
  const int code = RunEventLoop([this] { panel.close(); }, 100);
  EXPECT_EQ(code, NotEnded);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_TRUE(View().isVisible());
}

TEST_F(ControlPanel, ClosingTheViewEndsTheProgram) {
  EXPECT_EQ(RunEventLoop([this] { View().close(); }), 0);
}

TEST_F(ControlPanel, ClosingThePanelThenTheViewEndsTheProgram) {
  const int code = RunEventLoop([this] {
    panel.close();
    QTimer::singleShot(0, [this] {
      EXPECT_TRUE(View().isVisible());
      View().close();
    });
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_FALSE(View().isVisible());
}

// The parameter is the polyline of the default drawing after which the user
// acts, in the first family, in the second, or after the last one.
class DuringADrawing : public ControlPanel, public ::testing::WithParamInterface<int> {
 protected:
  // Starts a drawing in the program's event loop and acts after the given
  // polyline; returns the exit code.
  int ActAfterPolyline(const std::function<void()>& act) {
    std::optional<AtPass> acting;
    return RunEventLoop([&] {
      acting.emplace(GetParam(), act);
      ClickStart();
    });
  }
};

TEST_P(DuringADrawing, ExitStopsItAndQuitsWithZero) {
  const int code =
      ActAfterPolyline([this] { QTest::mouseClick(Button("Exit_Button"), Qt::LeftButton); });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(View().isVisible());
  EXPECT_FALSE(panel.Drawing());
  EXPECT_TRUE(Raster() == DrawCore(DefaultFields(), GetParam()).pixels);
}

TEST_P(DuringADrawing, ClosingTheViewEndsTheProgramAfterIt) {
  const int code = ActAfterPolyline([this] { View().close(); });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(panel.Drawing());
  EXPECT_TRUE(Raster() == DrawCore(DefaultFields()).pixels);
}

TEST_P(DuringADrawing, ClosingThePanelThenTheViewEndsTheProgramAfterIt) {
  std::optional<AtPass> closingTheView;
  const int code = ActAfterPolyline([&] {
    panel.close();
    closingTheView.emplace(1, [this] {
      EXPECT_FALSE(panel.isVisible());
      EXPECT_TRUE(View().isVisible());
      View().close();
    });
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(panel.Drawing());
  EXPECT_TRUE(Raster() == DrawCore(DefaultFields()).pixels);
}

INSTANTIATE_TEST_SUITE_P(Polylines, DuringADrawing,
                         ::testing::Values(1, 20, 41, 42, 70, AllPolylines));

TEST_F(ControlPanel, CtrlCCopiesEachMessageBox) {
  Type("EditRov", "(");
  {
    NextMessageBox box(true);
    ClickStart();
    EXPECT_EQ(box.clipboard,
              "---------------------------\nError\n---------------------------\nChybny vyraz\n"
              "---------------------------\nOK   \n---------------------------\n");
  }
  Type("EditRov", "exp(800)");
  {
    NextMessageBox box(true);
    ClickStart();
    EXPECT_EQ(box.clipboard,
              "---------------------------\nzsurf\n---------------------------\n"
              "Floating point overflow.\n---------------------------\nOK   \n"
              "---------------------------\n");
  }
}

}  // namespace
}  // namespace zsurf
