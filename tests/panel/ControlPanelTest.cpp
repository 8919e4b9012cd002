#include "panel/ControlPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "Drawings.h"
#include "PanelWindow.h"

namespace zsurf {
namespace {

// A control of the panel: its name, its text at start-up, and for the
// design's controls the place the design gives it.
struct Control {
  const char* name;
  const char* text;
  std::optional<QRect> geometry = std::nullopt;
};

// The design's controls, where the design places them.
const Control DesignControls[] = {
    {"StaticText10", "Projection", QRect(26, 7, 64, 20)},
    {"StaticText5", "Horizont. angle", QRect(7, 33, 93, 20)},
    {"EditAlfa", "30", QRect(98, 33, 39, 21)},
    {"StaticText6", "Vertical angle", QRect(7, 59, 86, 20)},
    {"EditBeta", "20", QRect(98, 59, 39, 21)},
    {"StaticText14", "Scale", QRect(143, 7, 39, 20)},
    {"StaticText15", "x =", QRect(143, 33, 20, 20)},
    {"EditX1", "-3", QRect(163, 33, 39, 21)},
    {"EditX2", "3", QRect(208, 33, 40, 21)},
    {"StaticText16", "y =", QRect(143, 59, 21, 20)},
    {"EditY1", "-2", QRect(163, 59, 39, 21)},
    {"EditY2", "2", QRect(208, 59, 40, 21)},
    {"StaticText1", "Function limits", QRect(254, 7, 87, 20)},
    {"StaticText2", "x =", QRect(254, 33, 20, 20)},
    {"EditBoundX1", "-2", QRect(280, 33, 39, 21)},
    {"EditBoundX2", "2", QRect(325, 33, 40, 21)},
    {"StaticText3", "y =", QRect(254, 59, 21, 20)},
    {"EditBoundY1", "-2", QRect(280, 59, 39, 21)},
    {"EditBoundY2", "2", QRect(325, 59, 40, 21)},
    {"StaticText4", "f(x,y)=", QRect(7, 85, 38, 20)},
    {"EditRov", "exp(-x^2-y^2)", QRect(52, 85, 358, 21)},
    {"Start_Button", "Start", QRect(371, 33, 39, 20)},
    {"Exit_Button", "Exit", QRect(371, 59, 39, 20)},
};

// The parameters' row, beyond the design, left to right: each letter's label
// and field, then the range of t and Play.
const Control ParameterRow[] = {
    {"StaticText20", "k="}, {"EditK", "0"},    {"StaticText21", "n="},  {"EditN", "0"},
    {"StaticText22", "r="}, {"EditR", "0"},    {"StaticText23", "s="},  {"EditS", "0"},
    {"StaticText24", "z="}, {"EditZ", "0"},    {"StaticText25", "t="},  {"EditT", "0"},
    {"StaticText26", "to"}, {"EditTEnd", "1"}, {"Play_Button", "Play"},
};

TEST_F(ControlPanel, StartsWithBothWindowsAndTheDefaults) {
  EXPECT_EQ(panel.objectName(), "Control_Panel");
  EXPECT_EQ(panel.windowTitle(), "Control Panel");
  EXPECT_EQ(View().objectName(), "Draw3D");
  EXPECT_EQ(View().windowTitle(), "Orthographic Projection of z=f(x,y)");
  EXPECT_TRUE(View().isVisible());
  EXPECT_EQ(View().PictureArea()->size(), QSize(750, 500));
  EXPECT_EQ(View().Image().Width(), 750);
  EXPECT_EQ(View().Image().Height(), 500);
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), std::vector<std::uint8_t>(750 * 500 * 3, 255));

  std::vector<const QWidget*> widgets;
  const auto check = [&](const Control& control) {
    const QWidget* widget = panel.findChild<QWidget*>(control.name);
    if (!widget) {
      ADD_FAILURE() << "no " << control.name;
      return;
    }
    widgets.push_back(widget);
    if (control.geometry) {
      EXPECT_EQ(widget->geometry(), *control.geometry) << control.name;
    }
    EXPECT_EQ(widget->property("text").toString(), control.text) << control.name;
    const bool label = qobject_cast<const QLabel*>(widget) != nullptr;
    EXPECT_EQ(QFontInfo(widget->font()).pixelSize(), label ? 15 : 10) << control.name;
    EXPECT_EQ(widget->isEnabled(), control.name != std::string_view("EditY2")) << control.name;
    if (label) {
      EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << control.name;
    }
  };
  for (const Control& control : DesignControls) check(control);
  for (const Control& control : ParameterRow) check(control);
  ASSERT_EQ(widgets.size(), std::size(DesignControls) + std::size(ParameterRow));
  EXPECT_EQ(panel.findChildren<QWidget*>().size(), widgets.size());

  // Every control lies inside the panel's client area, and none beyond the
  // design covers another (the design's own labels touch two of its fields).
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const QString name = widgets[i]->objectName();
    EXPECT_TRUE(panel.rect().contains(widgets[i]->geometry())) << name.toStdString();
    for (std::size_t k = std::max(i + 1, std::size(DesignControls)); k < widgets.size(); ++k) {
      EXPECT_FALSE(widgets[i]->geometry().intersects(widgets[k]->geometry()))
          << name.toStdString() << " and " << widgets[k]->objectName().toStdString();
    }
  }
  // The parameters' row lies under the design's controls, in its order from
  // left to right, on one line; its fields share one size.
  const QWidget* formula = panel.findChild<QWidget*>("EditRov");
  const QWidget* previous = nullptr;
  for (const Control& control : ParameterRow) {
    const QWidget* widget = panel.findChild<QWidget*>(control.name);
    EXPECT_GT(widget->y(), formula->geometry().bottom()) << control.name;
    if (previous) {
      EXPECT_GT(widget->x(), previous->geometry().right()) << control.name;
      EXPECT_LE(std::abs(widget->y() - previous->y()), 1) << control.name;
    }
    if (qobject_cast<const QLineEdit*>(widget)) {
      EXPECT_EQ(widget->size(), Edit("EditK")->size()) << control.name;
    }
    previous = widget;
  }
  // The panel keeps the design's place and width and grows by the row's
  // pitch, and the view window below it moves down by as much.
  const int grown = Edit("EditK")->y() - formula->y();
  EXPECT_GT(grown, formula->height());
  EXPECT_EQ(panel.frameGeometry(), QRect(6, 1, 444, 149 + grown));
  EXPECT_EQ(View().pos(), QPoint(10, 150 + grown));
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
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(fields).pixels);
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
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(fields).pixels);
}

TEST_F(ControlPanel, StartDrawsWhatTheDriverAloneDraws) {
  ClickStart();
  EXPECT_FALSE(panel.Drawing());
  const CoreDrawing core = DrawCore(DefaultFields());
  EXPECT_EQ(core.polylines, AllPolylines);
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), core.pixels);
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
  EXPECT_PRED_FORMAT2(SamePixels, atFirstPolyline, DrawCore(DefaultFields(), 1).pixels);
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
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(WithFormula("1/x"), 20).pixels);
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
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), std::vector<std::uint8_t>(750 * 500 * 3, 255));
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
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(DefaultFields()).pixels);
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
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(fields).pixels);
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
  EXPECT_PRED_FORMAT2(SamePixels, atNextPolyline, DrawCore(WithFormula("x*y"), 1).pixels);
  EXPECT_FALSE(panel.Drawing());
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(WithFormula("x*y")).pixels);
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
    EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(DefaultFields()).pixels);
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
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(DefaultFields(), GetParam()).pixels);
}

TEST_P(DuringADrawing, ClosingTheViewEndsTheProgramAfterIt) {
  const int code = ActAfterPolyline([this] { View().close(); });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(panel.Drawing());
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(DefaultFields()).pixels);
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
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(DefaultFields()).pixels);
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
