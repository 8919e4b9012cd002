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

// A control of the panel: its name and its text at start-up.
struct Control {
  const char* name;
  const char* text;
};

// The panel's rows as a user reads them, top to bottom, each left to right:
// the three headings, the angles' and the windows' upper and lower rows with
// Start and Exit at their ends, the formula, and, beyond the design, the
// parameters with the range of t and Play.
const std::vector<std::vector<Control>> Rows = {
    {{"StaticText10", "Projection"}, {"StaticText14", "Scale"}, {"StaticText1", "Function limits"}},
    {{"StaticText5", "Horizont. angle"},
     {"EditAlfa", "30"},
     {"StaticText15", "x ="},
     {"EditX1", "-3"},
     {"EditX2", "3"},
     {"StaticText2", "x ="},
     {"EditBoundX1", "-2"},
     {"EditBoundX2", "2"},
     {"Start_Button", "Start"}},
    {{"StaticText6", "Vertical angle"},
     {"EditBeta", "20"},
     {"StaticText16", "y ="},
     {"EditY1", "-2"},
     {"EditY2", "2"},
     {"StaticText3", "y ="},
     {"EditBoundY1", "-2"},
     {"EditBoundY2", "2"},
     {"Exit_Button", "Exit"}},
    {{"StaticText4", "f(x,y)="}, {"EditRov", "exp(-x^2-y^2)"}},
    {{"StaticText20", "k="},
     {"EditK", "0"},
     {"StaticText21", "n="},
     {"EditN", "0"},
     {"StaticText22", "r="},
     {"EditR", "0"},
     {"StaticText23", "s="},
     {"EditS", "0"},
     {"StaticText24", "z="},
     {"EditZ", "0"},
     {"StaticText25", "t="},
     {"EditT", "0"},
     {"StaticText26", "to"},
     {"EditTEnd", "1"},
     {"Play_Button", "Play"}},
};
constexpr std::size_t Headings = 0, UpperRow = 1, LowerRow = 2, FormulaRow = 3, ParameterRow = 4;

bool IsLabel(const QWidget* widget) {
  return qobject_cast<const QLabel*>(widget) != nullptr;
}

// Where a label's caption shows: from its left edge, as wide as the text.
QRect Caption(const QWidget* label) {
  const QString text = label->property("text").toString();
  return {label->pos(), QSize(QFontMetrics(label->font()).horizontalAdvance(text), label->height())};
}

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

  std::size_t controls = 0;
  for (const std::vector<Control>& row : Rows) {
    for (const Control& control : row) {
      ++controls;
      const QWidget* widget = panel.findChild<QWidget*>(control.name);
      if (!widget) {
        ADD_FAILURE() << "no " << control.name;
        continue;
      }
      EXPECT_TRUE(widget->isVisible()) << control.name;
      EXPECT_EQ(widget->property("text").toString(), control.text) << control.name;
      EXPECT_EQ(QFontInfo(widget->font()).pixelSize(), IsLabel(widget) ? 15 : 10) << control.name;
      EXPECT_EQ(widget->isEnabled(), control.name != std::string_view("EditY2")) << control.name;
      if (IsLabel(widget)) {
        EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << control.name;
      }
      // A field is wide enough to show its start-up text whole.
      if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
        EXPECT_LE(QFontMetrics(field->font()).horizontalAdvance(field->text()),
                  field->contentsRect().width() - field->textMargins().left() -
                      field->textMargins().right() - 4)
            << control.name;
      }
    }
  }
  EXPECT_EQ(panel.findChildren<QWidget*>().size(), qsizetype(controls));
}

// What the panel shows where: every control inside it, no field or button
// covering another or any label's caption, the rows one under another with
// their controls side by side, the upper and lower rows in columns under
// their headings, and the view window right under the panel.
TEST_F(ControlPanel, ShowsItsControlsInRowsAndColumnsWithNoneHidden) {
  const auto at = [&](const Control& control) {
    return panel.findChild<QWidget*>(control.name);
  };
  std::vector<const QWidget*> widgets;
  for (const std::vector<Control>& row : Rows) {
    for (const Control& control : row) {
      ASSERT_NE(at(control), nullptr) << control.name;
      widgets.push_back(at(control));
    }
  }
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const std::string name = widgets[i]->objectName().toStdString();
    EXPECT_TRUE(panel.rect().contains(widgets[i]->geometry())) << name;
    const QRect shown = IsLabel(widgets[i]) ? Caption(widgets[i]) : widgets[i]->geometry();
    for (std::size_t k = 0; k < widgets.size(); ++k) {
      // Labels may touch; a field or a button is checked against each other
      // one once.
      if (k == i || IsLabel(widgets[k]) || (!IsLabel(widgets[i]) && k < i)) continue;
      EXPECT_FALSE(shown.intersects(widgets[k]->geometry()))
          << widgets[k]->objectName().toStdString() << " covers " << name;
    }
  }
  // Each row lies under the one before; its controls sit on one line, left
  // to right.
  int rowBottom = -1;
  for (const std::vector<Control>& row : Rows) {
    SCOPED_TRACE(row.front().name);
    int bottom = rowBottom;
    const QWidget* previous = nullptr;
    for (const Control& control : row) {
      const QWidget* widget = at(control);
      EXPECT_GT(widget->y(), rowBottom) << control.name;
      bottom = std::max(bottom, widget->geometry().bottom());
      if (previous) {
        EXPECT_GT(widget->x(), previous->x()) << control.name;
        EXPECT_LE(std::abs(widget->geometry().center().y() - previous->geometry().center().y()), 1)
            << control.name;
      }
      previous = widget;
    }
    rowBottom = bottom;
  }
  // The upper and lower rows make columns: the lower row's control under
  // the upper row's, starting where it starts, a field or button as wide.
  ASSERT_EQ(Rows[UpperRow].size(), Rows[LowerRow].size());
  for (std::size_t i = 0; i < Rows[UpperRow].size(); ++i) {
    const QWidget* upper = at(Rows[UpperRow][i]);
    const QWidget* lower = at(Rows[LowerRow][i]);
    EXPECT_EQ(lower->x(), upper->x()) << Rows[LowerRow][i].name;
    if (!IsLabel(upper)) {
      EXPECT_EQ(lower->width(), upper->width()) << Rows[LowerRow][i].name;
    }
  }
  // Each heading lies over its column group: the angles, the scale window
  // and the function limits (a label, then two fields but for the angles).
  const std::pair<std::size_t, std::size_t> groups[] = {{0, 1}, {2, 4}, {5, 7}};
  for (std::size_t heading = 0; heading < std::size(groups); ++heading) {
    const auto [first, last] = groups[heading];
    const int left = at(Rows[UpperRow][first])->x();
    const int right = at(Rows[UpperRow][last])->geometry().right();
    const QRect caption = Caption(at(Rows[Headings][heading]));
    EXPECT_GE(caption.left(), left) << Rows[Headings][heading].name;
    EXPECT_LE(caption.right(), right) << Rows[Headings][heading].name;
  }
  // The formula field runs from its label to the right edge of Start and Exit.
  EXPECT_EQ(at(Rows[FormulaRow][1])->geometry().right(),
            at(Rows[UpperRow].back())->geometry().right());
  // The parameters' fields share one size, but for t's, which is wider for
  // the values Play writes.
  const QSize size = Edit("EditK")->size();
  for (const Control& control : Rows[ParameterRow]) {
    const QWidget* widget = at(control);
    if (!qobject_cast<const QLineEdit*>(widget)) continue;
    if (widget == Edit("EditT")) {
      EXPECT_EQ(widget->height(), size.height());
      EXPECT_GT(widget->width(), size.width());
    } else {
      EXPECT_EQ(widget->size(), size) << control.name;
    }
  }
  // The view window starts right under the panel, at about its left edge.
  const QRect frame = panel.frameGeometry();
  EXPECT_EQ(View().frameGeometry().top(), frame.bottom() + 1);
  EXPECT_LE(std::abs(View().frameGeometry().left() - frame.left()), 10);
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
