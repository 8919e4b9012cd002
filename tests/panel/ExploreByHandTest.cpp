// Exploring by hand through the real windows, headless: every drag, wheel
// step, key and animation step leaves fields whose Start picture is the
// frame, bit for bit; errors are shown once; Escape stops a drawing and Enter
// starts one; and the fields keep and show exactly what they are given.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Drawings.h"
#include "PanelWindow.h"
#include "output/PictureFiles.h"
#include "plot/Explore.h"
#include "plot/PanelFields.h"
#include "plot/PointLookup.h"

namespace zsurf {
namespace {

// Closes every modal message box as it shows, and counts them.
class EveryMessageBox {
 public:
  EveryMessageBox() {
    poll_.setInterval(0);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      texts << box->text();
      box->button(QMessageBox::Ok)->click();
    });
    poll_.start();
  }
  QStringList texts;

 private:
  QTimer poll_;
};

class ExploreByHand : public ViewGestures {
 public:
  QString Status() const { return View().findChild<QStatusBar*>("StatusLine")->currentMessage(); }
  // The picture a click on Start draws for the fields as they are shown.
  std::vector<std::uint8_t> StartPicture() {
    ClickStart();
    return Raster();
  }
  // The View menu's command with this text, in the menu or a submenu of it.
  QAction* ViewCommand(const QString& text) const {
    for (QAction* action : View().ViewMenu()->actions()) {
      if (action->text() == text) return action;
      if (action->menu()) {
        for (QAction* inner : action->menu()->actions()) {
          if (inner->text() == text) return inner;
        }
      }
    }
    ADD_FAILURE() << "no command " << text.toStdString();
    return nullptr;
  }
  QString StatusLine() const {
    return View().findChild<QStatusBar*>("StatusLine")->currentMessage();
  }
};

QString DefaultTexts(const char* name) {
  const std::map<std::string, QString> texts = {{"EditAlfa", "30"}, {"EditBeta", "20"},
                                                {"EditX1", "-3"},   {"EditX2", "3"},
                                                {"EditY1", "-2"},   {"EditY2", "2"}};
  return texts.at(name);
}

struct Step {
  const char* name;
  std::function<void(ExploreByHand&)> act;
  // The angle and scale texts the step leaves, or nothing to skip the check.
  std::vector<QString> texts;
};

// Each step from the default picture: the frame it draws is the picture that
// Start draws for the fields it leaves.
TEST_F(ExploreByHand, EveryStepDrawsWhatStartDrawsForTheFieldsShown) {
  const std::vector<Step> steps = {
      {"left drag",
       [](ExploreByHand& t) {
         t.Drag(Qt::LeftButton, {300, 200}, {{320, 190}, {341, 180}});
       },
       {"9.5", "30", "-3", "3", "-2", "2"}},
      {"right drag",
       [](ExploreByHand& t) {
         t.Drag(Qt::RightButton, {300, 200}, {{375, 150}});
       },
       {"30", "20", "-3.6", "2.4", "-2.4", "1.60"}},
      {"middle drag",
       [](ExploreByHand& t) {
         t.Drag(Qt::MiddleButton, {10, 10}, {{11, 12}});
       },
       {}},
      {"wheel in",
       [](ExploreByHand& t) {
         t.Wheel(120, {375, 250});
       },
       {}},
      {"wheel out at a corner",
       [](ExploreByHand& t) {
         t.Wheel(-240, {0, 0});
       },
       {}},
      {"touchpad",
       [](ExploreByHand& t) {
         for (int k = 0; k < 5; ++k) t.Wheel(30, {600, 100});
       },
       {}},
      {"left arrow",
       [](ExploreByHand& t) { t.Key(Qt::Key_Left); },
       {"35", "20", "-3", "3", "-2", "2"}},
      {"down arrow",
       [](ExploreByHand& t) { t.Key(Qt::Key_Down); },
       {"30", "15", "-3", "3", "-2", "2"}},
      {"plus", [](ExploreByHand& t) { t.Key(Qt::Key_Plus); }, {}},
      {"minus", [](ExploreByHand& t) { t.Key(Qt::Key_Minus); }, {}},
      {"fit", [](ExploreByHand& t) { t.Key(Qt::Key_F); }, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    for (const char* name : {"EditAlfa", "EditBeta", "EditX1", "EditX2", "EditY1", "EditY2"}) {
      Edit(name)->setText(DefaultTexts(name));
    }
    ClickStart();
    const long frames = panel.FramesDrawn();
    step.act(*this);
    EXPECT_GT(panel.FramesDrawn(), frames);
    const std::vector<std::uint8_t> frame = Raster();
    EXPECT_TRUE(ScreenShowsTheRaster());
    if (!step.texts.empty()) {
      const char* names[] = {"EditAlfa", "EditBeta", "EditX1", "EditX2", "EditY1", "EditY2"};
      for (std::size_t i = 0; i < step.texts.size(); ++i) {
        EXPECT_EQ(Edit(names[i])->text(), step.texts[i]) << names[i];
      }
    }
    const QStringList texts = Texts();
    EXPECT_PRED_FORMAT2(SamePixels, StartPicture(), frame);
    EXPECT_EQ(Texts(), texts);  // Start found nothing to recompute
  }
}

// With level lines (on the surface, on the box's floor, hidden where the
// surface covers them, marked on the colour bar) a frame is Start's picture.
TEST_F(ExploreByHand, FramesWithLevelLinesAreStartsPictures) {
  panel.SetOptions({.HiddenLines = true, .Colour = true, .Box = true, .Levels = true});
  ClickStart();
  Drag(Qt::LeftButton, {300, 200}, {{320, 190}, {341, 180}});
  const std::vector<std::uint8_t> frame = Raster();
  EXPECT_PRED_FORMAT2(SamePixels, StartPicture(), frame);
  Key(Qt::Key_Down);
  const std::vector<std::uint8_t> next = Raster();
  EXPECT_PRED_FORMAT2(SamePixels, StartPicture(), next);
}

// With colour by height the window maps left of the colour bar's margin:
// the wheel zooms about the point under the pointer and a drag moves the
// picture with the pointer as without colour; F fits the surface left of
// the bar; over the bar the pointer reads nothing; every frame is Start's.
TEST_F(ExploreByHand, WithTheColourBarTheWindowMapsLeftOfIt) {
  Edit("EditRov")->setText("sin(3*x)*cos(3*y)");
  panel.SetOptions({.Colour = true});
  ClickStart();
  ASSERT_LT(View().WindowColumns(), 720);
  const auto planePoint = [this](QPoint at) {
    return std::pair{(at.x() - View().MapQX) / View().MapKX,
                     (View().MapQY - at.y()) / View().MapKY};
  };
  const auto staysUnder = [&](QPoint before, QPoint after, const std::pair<double, double>& p) {
    const auto q = planePoint(after);
    EXPECT_LT(std::abs(q.first - p.first) * View().MapKX, 1) << before.x() << "," << before.y();
    EXPECT_LT(std::abs(q.second - p.second) * View().MapKY, 1) << before.x() << "," << before.y();
  };
  for (const QPoint at : {QPoint(600, 120), QPoint(80, 400)}) {
    const auto p = planePoint(at);
    Wheel(120, at);
    staysUnder(at, at, p);
    EXPECT_PRED_FORMAT2(SamePixels, Raster(), StartPicture());
  }
  const auto p = planePoint({300, 200});
  Drag(Qt::RightButton, {300, 200}, {{360, 230}});
  staysUnder({300, 200}, {360, 230}, p);
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), StartPicture());

  // Zoomed in, the surface overflows the window, under the bar as well.
  Wheel(480, {360, 250});
  QMouseEvent move(QEvent::MouseMove, QPointF(740, 250), Image()->mapToGlobal(QPointF(740, 250)),
                   Qt::NoButton, Qt::NoButton, {});
  QApplication::sendEvent(Image(), &move);
  Settle();
  EXPECT_EQ(StatusLine(), QString::fromUtf8("\u2014"));

  Key(Qt::Key_F);
  const std::vector<std::uint8_t> fitted = Raster();
  EXPECT_PRED_FORMAT2(SamePixels, StartPicture(), fitted);
  const std::int32_t barFrom = View().WindowColumns();
  int left = 750, right = -1, top = 500, bottom = -1;
  for (int row = 0; row < 500; ++row) {
    for (int column = 0; column < barFrom; ++column) {
      if (View().Image().Pixel(column, row) == PixelColour{255, 255, 255}) continue;
      left = std::min(left, column);
      right = std::max(right, column);
      top = std::min(top, row);
      bottom = std::max(bottom, row);
    }
  }
  // The fitted surface keeps its twentieth of the window clear on every side.
  const double shrink = barFrom / 750.0;
  EXPECT_GT(left, 0);
  EXPECT_LT(right, barFrom - 1);
  EXPECT_GT(top, 250 - 250 * shrink);
  EXPECT_LT(bottom, 250 + 250 * shrink);
  EXPECT_GT(std::max((right - left) / (barFrom * 1.0), (bottom - top) / (500 * shrink)), 0.85);
}

// Heights are kept while only angles and scale change, and the picture
// follows every move of a long drag.
TEST_F(ExploreByHand, ALongDragFollowsEveryMove) {
  ClickStart();
  std::vector<QPoint> path;
  for (int k = 1; k <= 30; ++k) path.push_back({300 + 7 * k, 200 - 3 * k});
  const long frames = panel.FramesDrawn();
  Drag(Qt::LeftButton, {300, 200}, path);
  EXPECT_EQ(panel.FramesDrawn(), frames + 30);
  const std::vector<std::uint8_t> frame = Raster();
  EXPECT_PRED_FORMAT2(SamePixels, StartPicture(), frame);
}

TEST_F(ExploreByHand, HomeBringsBackTheLastStartsTextsExactly) {
  Edit("EditAlfa")->setText("12.345");
  Edit("EditX2")->setText("3.0");
  ClickStart();
  const QStringList texts = Texts();
  const std::vector<std::uint8_t> start = Raster();
  Drag(Qt::LeftButton, {100, 100}, {{150, 80}});
  Wheel(240, {200, 200});
  ASSERT_NE(Texts(), texts);
  Key(Qt::Key_Home);
  EXPECT_EQ(Texts(), texts);
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), start);
}

// Home and F keep the height scale: Home brings back the last Start's
// picture at the scale on show, and F fits the window to the surface as
// drawn, whole.
TEST_F(ExploreByHand, HomeAndFitKeepTheHeightScale) {
  Edit("EditRov")->setText("1/(x^2+y^2+0,01)");
  panel.SetOptions({.ZScale = {1, true}});
  ClickStart();
  const std::vector<std::uint8_t> start = Raster();
  Wheel(240, {200, 200});
  Key(Qt::Key_Home);
  EXPECT_EQ(panel.Options().ZScale, (ZScaleChoice{1, true}));
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), start);
  // The needle at its true height reaches far beyond the window; fitted to
  // it at a fortieth of its height, it lies whole inside.
  panel.SetOptions({.ZScale = {0.025, false}});
  Settle();
  Key(Qt::Key_F);
  const auto& image = View().Image();
  int top = image.Height(), bottom = -1;
  for (std::int32_t row = 0; row < image.Height(); ++row) {
    for (std::int32_t column = 0; column < image.Width(); ++column) {
      if (image.Pixel(column, row) == PixelColour{255, 255, 255}) continue;
      top = std::min(top, int(row));
      bottom = std::max(bottom, int(row));
    }
  }
  // A twentieth of the window's height on either side, as F leaves it.
  EXPECT_GT(top, 10);
  EXPECT_LT(bottom, image.Height() - 10);
  EXPECT_GT(bottom - top, image.Height() / 2);
  EXPECT_PRED_FORMAT2(SamePixels, StartPicture(), Raster());
}

// A surface that lies off the window shows nothing; F brings it into view.
TEST_F(ExploreByHand, FitBringsASurfaceOffTheWindowIntoView) {
  Edit("EditX1")->setText("100");
  Edit("EditX2")->setText("106");
  Leave("EditX1");
  ClickStart();
  ASSERT_PRED_FORMAT2(SamePixels, Raster(), std::vector<std::uint8_t>(Raster().size(), 255));
  Key(Qt::Key_F);
  const std::vector<std::uint8_t> frame = Raster();
  EXPECT_FALSE(frame == std::vector<std::uint8_t>(frame.size(), 255));
  EXPECT_PRED_FORMAT2(SamePixels, StartPicture(), frame);
}

// A formula that fails shows its dialog once for a whole drag, not once per
// move; the next drag may show it again.
TEST_F(ExploreByHand, AnErrorDuringADragIsShownOnce) {
  Edit("EditRov")->setText("1/x");
  EveryMessageBox boxes;
  ClickStart();
  Settle();
  ASSERT_EQ(boxes.texts, QStringList{"Dělení nulou"});
  Drag(Qt::LeftButton, {300, 200}, {{310, 200}, {320, 200}, {330, 200}, {340, 200}});
  EXPECT_EQ(boxes.texts, QStringList({"Dělení nulou", "Dělení nulou"}));
  // The frame ends as Start ends: the lines before the failing one.
  const std::vector<std::uint8_t> frame = Raster();
  EXPECT_PRED_FORMAT2(SamePixels, StartPicture(), frame);
  Settle();
  EXPECT_EQ(boxes.texts.size(), 3);
  // The next drag may show it again, once.
  Drag(Qt::LeftButton, {300, 200}, {{310, 200}, {320, 200}});
  EXPECT_EQ(boxes.texts.size(), 4);
}

TEST_F(ExploreByHand, EscapeStopsADrawingAndWhatItDrewStays) {
  AtPass stop(3, [this] { QTest::keyClick(&View(), Qt::Key_Escape); });
  ClickStart();
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(DefaultFields(), 3).pixels);
  EXPECT_TRUE(ScreenShowsTheRaster());
}

// A drag during a Start abandons the drawing, and the frame draws alone.
TEST_F(ExploreByHand, ADragDuringAStartAbandonsIt) {
  AtPass drag(5, [this] { Drag(Qt::LeftButton, {300, 200}, {{340, 200}}); });
  ClickStart();
  Settle();
  const std::vector<std::uint8_t> frame = Raster();
  EXPECT_EQ(Edit("EditAlfa")->text(), "10");
  EXPECT_PRED_FORMAT2(SamePixels, StartPicture(), frame);
}

TEST_F(ExploreByHand, EnterInAnyFieldStarts) {
  for (const char* name : {"EditAlfa", "EditRov", "EditBoundY2", "EditK"}) {
    Type("EditAlfa", "45");
    QTest::mouseClick(Edit(name), Qt::LeftButton);
    QTest::keyClick(Edit(name), Qt::Key_Return);
    FinishDrawing(panel);
    PlotFields fields = DefaultFields();
    fields.Alfa = 45;
    EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(fields).pixels) << name;
  }
}

// The parameter letters read their fields; Play runs t and every frame is
// what Start draws for the t shown.
TEST_F(ExploreByHand, ParametersAndPlay) {
  Edit("EditRov")->setText("sin(x*t)*exp(-k*y^2)");
  Edit("EditK")->setText("0,5");
  Edit("EditT")->setText("1.5");
  ClickStart();
  PlotFields fields = WithFormula("sin(x*t)*exp(-k*y^2)");
  fields.Parameters.K = 0.5;
  fields.Parameters.T = 1.5;
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(fields).pixels);

  Edit("EditTEnd")->setText("2.5");
  QTest::mouseClick(Button("Play_Button"), Qt::LeftButton);
  EXPECT_EQ(Button("Play_Button")->text(), "Pause");
  const long frames = panel.FramesDrawn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.FramesDrawn() >= frames + 3; }, 5000));
  QTest::mouseClick(Button("Play_Button"), Qt::LeftButton);
  EXPECT_EQ(Button("Play_Button")->text(), "Play");
  Settle();
  EXPECT_NE(Edit("EditT")->text(), "1.5");
  EXPECT_EQ(Edit("EditT")->text().size(), 4) << Edit("EditT")->text().toStdString();  // "1.53"
  const std::vector<std::uint8_t> frame = Raster();
  EXPECT_PRED_FORMAT2(SamePixels, StartPicture(), frame);
}

// Play walks the range as the user set it: after a pause it goes on where it
// stopped and comes back to the start that was typed, and a t typed while
// paused is the new start.
TEST_F(ExploreByHand, PlayLoopsOverTheRangeTypedAndResumes) {
  QStringList written;
  QObject::connect(Edit("EditT"), &QLineEdit::textChanged,
                   [&](const QString& text) { written << text; });
  Edit("EditT")->setText("0.5");
  Edit("EditTEnd")->setText("0.6");
  written.clear();
  const auto play = [&](int frames) {
    QTest::mouseClick(Button("Play_Button"), Qt::LeftButton);
    ASSERT_EQ(Button("Play_Button")->text(), "Pause");
    const qsizetype from = written.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.size() >= from + frames; }, 20000));
    QTest::mouseClick(Button("Play_Button"), Qt::LeftButton);
    ASSERT_EQ(Button("Play_Button")->text(), "Play");
    Settle();
  };
  play(3);
  EXPECT_EQ(written.mid(0, 3), QStringList({"0.501", "0.502", "0.503"}));
  const qsizetype paused = written.size();
  play(100);  // once round the range
  ASSERT_GT(written.size(), paused);
  EXPECT_EQ(written[paused], "0." + QString::number(500 + paused + 1));
  const qsizetype wrapped = written.indexOf("0.5", paused);
  ASSERT_GE(wrapped, 0) << written.join(" ").toStdString();
  EXPECT_GE(written[wrapped - 1].toDouble(), 0.599);  // the end, up to the steps' rounding
  EXPECT_EQ(written[wrapped + 1], "0.501");

  Edit("EditT")->setText("0.55");
  written.clear();
  play(1);
  EXPECT_EQ(written[0], "0.5505");  // the new range's step is 0.0005
}

// A range Play cannot walk is refused with a word in the status line.
TEST_F(ExploreByHand, PlayRefusesRangesItCannotWalk) {
  const struct {
    const char *from, *to;
    const char* status;
  } cases[] = {
      {"0.5", "0.5", "Play needs a range"},
      {"-1e308", "1e308", "beyond the range of numbers"},
      {"0", "1e-322", "too narrow"},
      {"1e20", "100000000000000100000", "too narrow"},
  };
  for (const auto& c : cases) {
    Edit("EditT")->setText(c.from);
    Edit("EditTEnd")->setText(c.to);
    const long frames = panel.FramesDrawn();
    QTest::mouseClick(Button("Play_Button"), Qt::LeftButton);
    EXPECT_EQ(Button("Play_Button")->text(), "Play") << c.from << " to " << c.to;
    EXPECT_TRUE(Status().contains(c.status)) << Status().toStdString();
    Settle();
    EXPECT_EQ(panel.FramesDrawn(), frames);
    EXPECT_EQ(Edit("EditT")->text(), c.from);
  }
}

// The t field shows the whole of every value Play writes for usual ranges.
TEST_F(ExploreByHand, TheTFieldShowsEveryValuePlayWrites) {
  QLineEdit* const edit = Edit("EditT");
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
  const int room =
      edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() -
      2 * 2;  // the line edit's own margin on either side
  const QFontMetrics metrics(edit->font());
  for (const auto& [from, to] : {std::pair{0.0, 1.0},
                                 {0.0, 0.5},
                                 {-1.0, 1.0},
                                 {-0.5, 0.5},
                                 {0.0, 10.0},
                                 {-10.0, 10.0},
                                 {100.0, 200.0},
                                 {-1000.0, 1000.0}}) {
    const PlayRange range = PlayRangeOf(from, to, TControl_Panel::PlayFrames);
    ASSERT_TRUE(range.Refusal.empty());
    double t = from;
    for (int frame = 0; frame < TControl_Panel::PlayFrames + 2; ++frame) {
      t = NextPlayT(t, from, to, range);
      const QString text = QString::fromStdString(RoundedText(t, range.Exponent));
      EXPECT_LE(metrics.horizontalAdvance(text), room) << text.toStdString();
    }
  }
}

// At the wheel's limits the fields stay readable and the status line says why
// the wheel does nothing more.
TEST_F(ExploreByHand, TheWheelsLimitsAreSaid) {
  for (const int notches : {20, -20}) {
    ClickStart();
    QString before;
    for (int turn = 0; turn < 400 && !Status().contains("as far as"); ++turn) {
      before = Edit("EditX1")->text();
      Wheel(120 * notches, {100, 400});
    }
    EXPECT_TRUE(Status().contains(notches > 0 ? "Zoomed in" : "Zoomed out")) << notches;
    EXPECT_EQ(Edit("EditX1")->text(), before);
    for (const char* name : {"EditX1", "EditX2", "EditY1", "EditY2"}) {
      const std::string text = Edit(name)->text().toStdString();
      const std::optional<double> value = FieldNumber(text);
      ASSERT_TRUE(value) << name << " " << text;
      EXPECT_LE(text.size(), 24u) << name << " " << text;
      if (name != std::string_view("EditY2")) {
        EXPECT_EQ(text, ShortestText(*value)) << name;
      }
    }
    for (const auto& [name, text] :
         {std::pair{"EditX1", "-3"}, {"EditX2", "3"}, {"EditY1", "-2"}}) {
      Edit(name)->setText(text);
    }
  }
}

// The fields keep every character they are given and hold none they do not
// show.
TEST_F(ExploreByHand, FieldsKeepAndShowExactlyWhatTheyAreGiven) {
  Paste("EditBoundX2", QString(40000, '0') + "2");
  EXPECT_EQ(Edit("EditBoundX2")->text().size(), 40001);
  ClickStart();
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(DefaultFields()).pixels);

  Paste("EditRov", "exp(-x^2-y^2)\n");
  EXPECT_EQ(Edit("EditRov")->text(), "exp(-x^2-y^2)");
  Paste("EditAlfa", "\r\n30\r\n");
  EXPECT_EQ(Edit("EditAlfa")->text(), "30");
  ClickStart();
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(DefaultFields()).pixels);

  Paste("EditBeta", "2\n0");
  EXPECT_EQ(Edit("EditBeta")->text(), "20");  // refused: the field keeps its text
}

// Leaving a field that makes the upper y overflow reports it, but a click on
// Exit still ends the program, and a click on Start still reads the fields
// (and refuses a window wider than the numbers reach).
TEST_F(ExploreByHand, ExitAndStartDoTheirJobWhenLeavingAFieldRaisesAReport) {
  Edit("EditX1")->setText("-1e308");
  Edit("EditY1")->setText("1e308");
  const int code = RunEventLoop(
      [this] {
        Type("EditX2", "1e308");
        QTest::mouseClick(Button("Exit_Button"), Qt::LeftButton);
      },
      3000);
  EXPECT_EQ(code, 0);

  EveryMessageBox boxes;
  Type("EditX2", "1e308");
  QTest::mouseClick(Button("Start_Button"), Qt::LeftButton);
  Settle();
  EXPECT_EQ(boxes.texts, QStringList({"Floating point overflow.",
                                      QString::fromStdString(ScaleWindowMessage(
                                          {ScaleWindowFault::BeyondRange, false}))}));
}

// An option changed during a Start abandons the drawing, as a drag does, and
// the frame drawn after it is the picture Start draws with the new option.
TEST_F(ExploreByHand, AnOptionChangedDuringADrawingGivesStartsPictureWithIt) {
  const struct {
    const char* command;
    const char* restore;  // the command that brings the option back to its start
    bool PictureOptions::*flag;
  } cases[] = {
      {"&Hidden lines", "&Hidden lines", &PictureOptions::HiddenLines},
      {"&Colour by height", "&Colour by height", &PictureOptions::Colour},
      {"&Box and axes", "&Box and axes", &PictureOptions::Box},
      {"&Gaps where undefined", "&Gaps where undefined", &PictureOptions::Gaps},
      {"81 x 81 lines", "41 x 41 lines", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const long frames = panel.FramesDrawn();
    AtPass change(5, [&] { ViewCommand(c.command)->trigger(); });
    ClickStart();
    Settle();
    EXPECT_EQ(panel.FramesDrawn(), frames + 1);
    if (c.flag) {
      EXPECT_TRUE(panel.Options().*c.flag);
    } else {
      EXPECT_EQ(panel.Options().GridLines, 81);
    }
    const std::vector<std::uint8_t> frame = Raster();
    EXPECT_TRUE(ScreenShowsTheRaster());
    EXPECT_PRED_FORMAT2(SamePixels, StartPicture(), frame);
    ViewCommand(c.restore)->trigger();
    Settle();
    ASSERT_EQ(panel.Options(), PictureOptions{});
  }
}

// F during a Start fits the scale window exactly as F after it does, and the
// frame is what Start draws for the fitted fields.
TEST_F(ExploreByHand, FitDuringADrawingFitsAsAfterIt) {
  ClickStart();
  Key(Qt::Key_F);
  const QStringList fitted = Texts();
  ASSERT_NE(Edit("EditX1")->text(), "-3");
  for (const char* name : {"EditAlfa", "EditBeta", "EditX1", "EditX2", "EditY1", "EditY2"}) {
    Edit(name)->setText(DefaultTexts(name));
  }
  AtPass fit(5, [this] { QTest::keyClick(&View(), Qt::Key_F); });
  ClickStart();
  Settle();
  EXPECT_EQ(Texts(), fitted);
  const std::vector<std::uint8_t> frame = Raster();
  EXPECT_PRED_FORMAT2(SamePixels, StartPicture(), frame);
}

// Escape during Play stops Play: no frame follows, and Play shows again.
TEST_F(ExploreByHand, EscapeDuringPlayStopsIt) {
  Edit("EditRov")->setText("sin(x*t)*cos(y)");
  Edit("EditT")->setText("1");
  Edit("EditTEnd")->setText("2");
  ClickStart();
  QTest::mouseClick(Button("Play_Button"), Qt::LeftButton);
  ASSERT_TRUE(panel.Playing());
  const long frames = panel.FramesDrawn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.FramesDrawn() >= frames + 2; }, 5000));
  QTest::keyClick(&View(), Qt::Key_Escape);
  EXPECT_FALSE(panel.Playing());
  EXPECT_EQ(Button("Play_Button")->text(), "Play");
  Settle();
  const long stopped = panel.FramesDrawn();
  const QString t = Edit("EditT")->text();
  QTest::qWait(300);
  EXPECT_EQ(panel.FramesDrawn(), stopped);
  EXPECT_EQ(Edit("EditT")->text(), t);
  const std::vector<std::uint8_t> frame = Raster();
  EXPECT_PRED_FORMAT2(SamePixels, StartPicture(), frame);
}

// With gaps, the status line under the picture says how many points were
// left out and why the first one was; a surface defined everywhere clears it.
TEST_F(ExploreByHand, TheGapLineSaysHowManyPointsAreLeftOutAndWhy) {
  ViewCommand("&Gaps where undefined")->trigger();
  const struct {
    const char* formula;
    const char* line;
  } cases[] = {
      {"ln(x)", "861 points undefined: Nepřípustný argument logaritmu"},
      {"1/x", "41 points undefined: Dělení nulou"},
      {"1/(x*x+y*y)", "1 point undefined: Dělení nulou"},
      {"exp(800*x)", "492 points undefined: Floating point overflow"},
      {"exp(-x^2-y^2)", ""},
  };
  for (const auto& c : cases) {
    NextMessageBox none;
    Edit("EditRov")->setText(c.formula);
    ClickStart();
    EXPECT_EQ(StatusLine(), QString(c.line)) << c.formula;
    EXPECT_FALSE(none.seen) << c.formula;
  }
}

// Moving over the picture without a button shows the surface's point under
// the pointer, which projects back onto the pointer, with z = f(x, y); off
// the surface a dash; leaving the picture brings back the drawing's line.
TEST_F(ExploreByHand, ThePointUnderThePointerIsInTheStatusLine) {
  Edit("EditRov")->setText("x+y");
  ClickStart();
  const auto moveTo = [&](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), Image()->mapToGlobal(QPointF(at)),
                     Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(Image(), &move);
    Settle();
  };
  for (const auto& [x, y] : {std::pair{0.5, -0.25}, {-1.5, 1.5}, {1.0, 1.0}}) {
    const PicturePoint p = View().UnroundedPictureOf({x, y, x + y});
    const QPoint at(int(std::lround(p.x)), int(std::lround(p.y)));
    moveTo(at);
    const QStringList parts = StatusLine().split(", ");
    ASSERT_EQ(parts.size(), 3) << StatusLine().toStdString();
    ASSERT_TRUE(parts[0].startsWith("x = ") && parts[1].startsWith("y = ") &&
                parts[2].startsWith("z = "));
    const double sx = parts[0].mid(4).toDouble(), sy = parts[1].mid(4).toDouble(),
                 sz = parts[2].mid(4).toDouble();
    EXPECT_EQ(sz, sx + sy);
    const PicturePoint back = View().UnroundedPictureOf({sx, sy, sz});
    EXPECT_LT(std::hypot(back.x - at.x(), back.y - at.y()), 1);
  }
  moveTo({2, 2});
  EXPECT_EQ(StatusLine(), QString::fromUtf8("\u2014"));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(Image(), &leave);
  EXPECT_EQ(StatusLine(), QString());
  // A drag still turns the view.
  const QString alfa = Edit("EditAlfa")->text();
  Drag(Qt::LeftButton, {300, 200}, {{340, 200}});
  EXPECT_NE(Edit("EditAlfa")->text(), alfa);
}

// Pinned markers. A click without a drag pins one at the surface's point
// under it, which every later picture draws at that point reprojected; a
// drag pins none.
class Markers : public ExploreByHand {
 public:
  void Click(QPoint at) {
    QTest::mouseClick(Image(), Qt::LeftButton, {}, at);
    Settle();
  }
  // The marker's dot: where its point, at this height, now projects, neither
  // the background nor the wireframe shows.
  bool MarkedAt(const MarkerPoint& marker, double z) const {
    const PicturePoint p = View().UnroundedPictureOf({marker.x, marker.y, z});
    const PixelColour shown =
        View().Image().Pixel(std::int32_t(std::lround(p.x)), std::int32_t(std::lround(p.y)));
    return shown != PixelColour{255, 255, 255} && shown != PixelColour{255, 0, 0};
  }
};

TEST_F(Markers, AClickPinsOneThatEveryPictureDrawsWhereItsPointNowLies) {
  Edit("EditRov")->setText("x*y");
  ClickStart();
  Drag(Qt::LeftButton, {300, 200}, {{330, 200}});
  EXPECT_TRUE(panel.Options().Markers.empty()) << "a drag pins nothing";
  const std::vector<std::uint8_t> turned = Raster();
  Click({380, 260});
  ASSERT_EQ(panel.Options().Markers.size(), 1u);
  const MarkerPoint marker = panel.Options().Markers[0];
  EXPECT_NE(Raster(), turned);
  EXPECT_TRUE(MarkedAt(marker, marker.x * marker.y));
  // Its point is the one the status line gives there.
  const PicturePoint at = View().UnroundedPictureOf({marker.x, marker.y, marker.x * marker.y});
  EXPECT_LT(std::hypot(at.x - 380, at.y - 260), 1);
  Click({2, 2});  // off the surface: nothing to pin
  EXPECT_EQ(panel.Options().Markers.size(), 1u);
  // Turned, zoomed, moved: each frame is Start's picture with the marker,
  // which stays and is drawn where its point now lies.
  const std::vector<std::function<void()>> steps = {
      [&] { Key(Qt::Key_Left); },
      [&] {
        Wheel(120, {200, 150});
      },
      [&] {
        Drag(Qt::RightButton, {300, 200}, {{340, 230}});
      },
      [&] { Key(Qt::Key_Up); }};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    steps[i]();
    const std::vector<std::uint8_t> frame = Raster();
    EXPECT_TRUE(MarkedAt(marker, marker.x * marker.y));
    EXPECT_PRED_FORMAT2(SamePixels, StartPicture(), frame);
    ASSERT_EQ(panel.Options().Markers, std::vector<MarkerPoint>{marker});
  }
}

// Escape with nothing running, or View > Clear markers, takes every marker
// away: the picture is Start's without them. Escape during a drawing stops
// the drawing and keeps them.
TEST_F(Markers, EscapeOrClearMarkersTakesThemAway) {
  const std::vector<std::pair<const char*, std::function<void(Markers&)>>> ways = {
      {"Escape", [](Markers& t) { t.Key(Qt::Key_Escape); }},
      {"Clear markers", [](Markers& t) { t.ViewCommand("Clear mar&kers")->trigger(); }},
  };
  for (const auto& [name, clear] : ways) {
    SCOPED_TRACE(name);
    ClickStart();
    const std::vector<std::uint8_t> bare = Raster();
    EXPECT_FALSE(ViewCommand("Clear mar&kers")->isEnabled());
    Click({375, 250});
    Click({300, 280});
    ASSERT_EQ(panel.Options().Markers.size(), 2u);
    EXPECT_TRUE(ViewCommand("Clear mar&kers")->isEnabled());
    AtPass stop(3, [this] { QTest::keyClick(&View(), Qt::Key_Escape); });
    ClickStart();
    EXPECT_EQ(panel.Options().Markers.size(), 2u) << "Escape stopped the drawing only";
    ClickStart();
    clear(*this);
    Settle();
    EXPECT_TRUE(panel.Options().Markers.empty());
    EXPECT_PRED_FORMAT2(SamePixels, Raster(), bare);
    EXPECT_FALSE(ViewCommand("Clear mar&kers")->isEnabled());
  }
}

// A new formula clears the markers; another grid, other parameters or
// limits keep them, their z the new picture's f(x, y). Pinning and clearing
// are steps that Undo and Redo go over.
TEST_F(Markers, ANewFormulaClearsThemAndUndoGoesOverThem) {
  Edit("EditRov")->setText("x*y+k");
  ClickStart();
  const std::vector<std::uint8_t> bare = Raster();
  Click({375, 250});
  ASSERT_EQ(panel.Options().Markers.size(), 1u);
  const MarkerPoint marker = panel.Options().Markers[0];
  const std::vector<std::uint8_t> pinned = Raster();
  Edit("EditK")->setText("0.5");
  ClickStart();
  ViewCommand("161 x 161 lines")->trigger();
  Settle();
  ASSERT_EQ(panel.Options().Markers.size(), 1u);
  EXPECT_TRUE(MarkedAt(marker, marker.x * marker.y + 0.5));
  Edit("EditRov")->setText("x-y");
  ClickStart();
  EXPECT_TRUE(panel.Options().Markers.empty());
  QUndoStack& steps = panel.UndoSteps();
  steps.undo();  // the new formula: back with its marker
  FinishDrawing(panel);
  EXPECT_EQ(Edit("EditRov")->text(), "x*y+k");
  EXPECT_EQ(panel.Options().Markers.size(), 1u);
  steps.undo();  // the grid
  FinishDrawing(panel);
  steps.undo();  // the parameter
  FinishDrawing(panel);
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), pinned);
  EXPECT_EQ(steps.undoText(), "Pin marker");
  steps.undo();
  FinishDrawing(panel);
  EXPECT_TRUE(panel.Options().Markers.empty());
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), bare);
  steps.redo();
  FinishDrawing(panel);
  EXPECT_EQ(panel.Options().Markers, std::vector<MarkerPoint>{marker});
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), pinned);
  Key(Qt::Key_Escape);
  EXPECT_EQ(steps.undoText(), "Clear markers");
}

// The vector files hold the markers as the screen shows them: their values
// as text, each line as the status line writes it.
TEST_F(Markers, TheVectorFilesHoldThem) {
  ClickStart();
  Click({375, 250});
  ASSERT_EQ(panel.Options().Markers.size(), 1u);
  const MarkerPoint marker = panel.Options().Markers[0];
  View3D view;
  view.SetImageSize(750, 500);
  PictureRecording recording;
  DrawPicture(view, DefaultFields(), panel.Options(), std::nullopt, &recording);
  QTemporaryDir folder;
  const QString svg = folder.filePath("marked.svg");
  ASSERT_EQ(WriteVectorPicture(svg, PictureFormat::Svg, QSize(750, 500), recording, {}), "");
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  const double z = std::exp(-marker.x * marker.x - marker.y * marker.y);
  for (const std::string& line : SurfacePointLines(SurfacePointUnder{marker.x, marker.y, z})) {
    EXPECT_TRUE(text.contains(">" + QByteArray::fromStdString(line) + "</text>")) << line;
  }
}

}  // namespace
}  // namespace zsurf
