// The program itself, started as a script starts it: with no display, no
// QT_QPA_PLATFORM and no X server. Exit codes, standard output and error,
// the files --output writes, compared with what Start draws in the window,
// and the man page against --help.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "FullDisk.h"
#include "GifFrames.h"
#include "PanelWindow.h"
#include "PictureProbes.h"
#include "SolidCheck.h"
#include "app/CommandLine.h"
#include "app/StartUp.h"

namespace zsurf {
namespace {

struct Ran {
  int code = -1;
  QString out, err;
};

// zsurf with an environment that has no display of any kind, plus extra.
Ran Zsurf(const QStringList& arguments, const QStringList& extraEnvironment = {}) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
    environment.remove(name);
  }
  for (const QString& setting : extraEnvironment) {
    environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
  }
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(ZSURF_PROGRAM, arguments);
  EXPECT_TRUE(process.waitForFinished(60000));
  Ran run;
  run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

TEST(Program, ExitCodesAndWhatItSays) {
  QTemporaryDir folder;
  const QString png = folder.filePath("p.png");
  QFile regular(folder.filePath("regular"));
  ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
  regular.close();
  const QString noDisplay = "; use --output FILE to draw without one\n";
  const struct {
    QStringList arguments;
    QStringList environment;
    int code;
    QString out, err;  // the start of each (for err, anything it contains when it starts with *)
  } cases[] = {
      {{"--help"}, {}, 0, "Usage: zsurf [options]", ""},
      {{"--version"}, {}, 0, "zsurf " ZSURF_VERSION "\n", ""},
      {{"--output", png}, {}, 0, "", ""},
      {{"--output", png, "--formula", "sin(x)*cos(y)", "--alfa", "120", "--grid", "81"},
       {},
       0,
       "",
       ""},
      {{"--output", png, "--formula", "ln(x)"}, {}, 1, "", "Nepřípustný argument logaritmu\n"},
      {{"--output", png, "--formula", "1/(x-0.5)"}, {}, 1, "", "Dělení nulou\n"},
      {{"--output", png, "--formula", "2x"}, {}, 1, "", "Chybný výraz\n"},
      {{"--output", png, "--formula", "x$"}, {}, 1, "", "Chybny vyraz\n"},
      {{"--output", png, "--formula", "exp(800*x)"}, {}, 1, "", "Floating point overflow.\n"},
      {{"--output", png, "--x1", "1", "--x2", "1", "--y2", "3"},
       {},
       1,
       "",
       "Floating point division by zero.\n"},
      {{"--output", png, "--x1", "3", "--x2", "-3"},
       {},
       2,
       "",
       "zsurf: The scale window's x to is less than its x from."},
      {{"--output", png, "--x1", "-1e308", "--x2", "1e308"},
       {},
       2,
       "",
       "zsurf: The scale window's x from and x to lie too far apart"},
      {{"--output", png, "--x1", "0", "--x2", "1e-300"},
       {},
       2,
       "",
       "zsurf: The scale window is too small for where it lies"},
      {{"--output", folder.filePath("regular/p.png")}, {}, 1, "", "zsurf: cannot write "},
      {{"--output", folder.filePath("missing/p.svg")}, {}, 1, "", "zsurf: cannot write "},
      {{"--bogus"}, {}, 2, "", "zsurf: Unknown option 'bogus'."},
      {{"--output", png, "--alfa", "3O"}, {}, 2, "", "zsurf: --alfa: \"3O\" is not a number"},
      {{"--output", png, "--grid", "40"}, {}, 2, "", "zsurf: --grid"},
      {{"--output", png, "--alfa", "1e400"}, {}, 2, "", "zsurf: --alfa: 1e400 is out of range"},
      {{"--output", png, "--output", folder.filePath("q.png")},
       {},
       2,
       "",
       "zsurf: --output is given more than once"},
      {{"--output", folder.filePath("p.jpg")}, {}, 2, "", "zsurf: --output"},
      {{}, {}, 1, "", "zsurf: cannot open a display (DISPLAY is not set)" + noDisplay},
      {{"--alfa", "10"},
       {"DISPLAY=:93"},
       1,
       "",
       "zsurf: cannot open a display (no X server answers at DISPLAY=:93)" + noDisplay},
      {{},
       {"QT_QPA_PLATFORM=nosuch"},
       1,
       "",
       "zsurf: cannot open a display (the platform plugin \"nosuch\" is not installed)" +
           noDisplay},
      {{"-platform", "nosuch"},
       {"DISPLAY=:93"},
       1,
       "",
       "zsurf: cannot open a display (the platform plugin \"nosuch\" is not installed)" +
           noDisplay},
      {{},
       {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR=" + folder.path()},
       1,
       "",
       "zsurf: cannot open a display ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString() + " " + c.environment.join(' ').toStdString());
    QFile::remove(png);
    const Ran run = Zsurf(c.arguments, c.environment);
    EXPECT_EQ(run.code, c.code) << run.err.toStdString();
    EXPECT_TRUE(c.out.isEmpty() || run.out.startsWith(c.out)) << run.out.toStdString();
    if (c.err.isEmpty()) {
      EXPECT_EQ(run.err, "");
    }
    EXPECT_TRUE(c.err.isEmpty() || run.err.startsWith(c.err)) << run.err.toStdString();
    if (c.code == 2) {
      EXPECT_TRUE(run.err.contains("Usage: zsurf [options]"));
    }
    if (c.code == 1 && run.err.endsWith(noDisplay)) {
      EXPECT_EQ(run.err.count('\n'), 1);  // one line, and no abort
    }
    // A drawing that ends in a message still writes what it drew.
    const bool drew = c.code == 0 || (c.code == 1 && !run.err.startsWith("zsurf:"));
    if (c.arguments.contains(png)) {
      EXPECT_EQ(QFile::exists(png), drew);
    }
  }
}

// A malformed formula ends the drawing whether gaps are on or off; a point
// outside the formula's domain is a gap, told on standard error as the status
// line tells it, and a picture with every point left out fails. A formula
// message is followed by the formula and a caret line under where it was
// found.
TEST(Program, AFormulaErrorIsNeverAGap) {
  QTemporaryDir folder;
  const QString png = folder.filePath("g.png");
  const struct {
    QString formula;
    int code;
    QString err;  // a pattern of the whole of standard error
  } off[] = {
      {"2x", 1, "Chybný výraz\n2x\n \\^\n"},
      {"x+", 1, "Chybný výraz\nx\\+\n \\^\n"},
      {"x*", 1, "Chybný výraz\nx\\*\n \\^\n"},
      {"x$", 1, "Chybny vyraz\nx\\$\n \\^\n"},
      {"sinx", 1, "Chybny vyraz\nsinx\n\\^\\^\\^\\^\n"},
      {"1.2.3", 1, "Chybne cislo\n1\\.2\\.3\n\\^{5}\n"},
      {"ln(x)", 1, "Nepřípustný argument logaritmu\nln\\(x\\)\n\\^\\^\n"},
      {"sqrt(0-1)", 1, "Záporný argument odmocniny\nsqrt\\(0-1\\)\n\\^{4}\n"},
      {"exp(800)", 1, "Floating point overflow\\.\n"},
      {"sin(x)", 0, ""},
  };
  const struct {
    QString formula;
    int code;
    QString err;
  } on[] = {
      {"2x", 1, "Chybný výraz\n2x\n \\^\n"},
      {"x+", 1, "Chybný výraz\nx\\+\n \\^\n"},
      {"x*", 1, "Chybný výraz\nx\\*\n \\^\n"},
      {"x$", 1, "Chybny vyraz\nx\\$\n \\^\n"},
      {"ln(x)", 0, "[1-9][0-9]* points undefined: Nepřípustný argument logaritmu\n"},
      {"1/(x-0.5)", 0, "[1-9][0-9]* points? undefined: Dělení nulou\n"},
      {"sqrt(0-1)", 1, "1681 points undefined: Záporný argument odmocniny\n"},
      {"exp(800)", 1, "1681 points undefined: Floating point overflow\n"},
      {"sin(x)", 0, ""},
  };
  const auto check = [&](const QString& formula, bool gaps, int code, const QString& err) {
    SCOPED_TRACE(formula.toStdString() + (gaps ? " with gaps" : ""));
    QStringList arguments = {"--output", png, "--formula", formula};
    if (gaps) arguments << "--gaps";
    const Ran run = Zsurf(arguments);
    EXPECT_EQ(run.code, code);
    EXPECT_TRUE(QRegularExpression("\\A(?:" + err + ")\\z").match(run.err).hasMatch())
        << run.err.toStdString();
  };
  for (const auto& c : off) check(c.formula, false, c.code, c.err);
  for (const auto& c : on) check(c.formula, true, c.code, c.err);
}

// A further surface's formula is checked before anything is drawn: its
// message as the formula field's would be, then the surface's number beside
// the formula and the caret under the place; exit 1 and no file. A hidden
// surface is not drawn, and the formula field's own message comes first.
TEST(Program, AFurtherFormulaWithAMessageDrawsNothing) {
  QTemporaryDir folder;
  const QString png = folder.filePath("w.png"), gif = folder.filePath("w.gif");
  const QString huge = "1" + QString(400, '0');
  const struct {
    QStringList arguments;
    int code;
    QString err;  // the whole of standard error
    bool written;
  } cases[] = {
      {{"--with", "x+"}, 1, "Chybný výraz\nsurface 2: x+\n            ^\n", false},
      {{"--with", "1", "--with-hidden", "2x", "--with", "sinx"},
       1,
       "Chybny vyraz\nsurface 4: sinx\n           ^^^^\n",
       false},
      {{"--with", "1.2.3", "--with", "x$"},
       1,
       "Chybne cislo\nsurface 2: 1.2.3\n           ^^^^^\n",
       false},
      {{"--with", huge}, 1, "Floating point overflow.\nsurface 2: " + huge + "\n", false},
      {{"--with", "x*y", "--with-hidden", "x+"}, 0, "", true},
      {{"--formula", "2x", "--with", "x+"}, 1, "Chybný výraz\n2x\n ^\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QFile::remove(png);
    const Ran run = Zsurf(QStringList{"--output", png} + c.arguments);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(QFile::exists(png), c.written);
  }
  const Ran animated =
      Zsurf({"--animate", "0:1:3", "--output", gif, "--with", "1", "--with", "y*"});
  EXPECT_EQ(animated.code, 1);
  EXPECT_EQ(animated.err, "Chybný výraz\nsurface 3: y*\n            ^\n");
  EXPECT_FALSE(QFile::exists(gif));
}

// Each frame of --animate is the PNG that --output draws with --t at the
// frame's t as the t field writes it, pixel for pixel; the GIF loops and
// shows each frame for the delay.
TEST(Program, AnimateDrawsWhatOutputDrawsForEachT) {
  QTemporaryDir folder;
  const struct {
    QStringList arguments;
    QStringList ts;
    int delay;  // hundredths of a second
  } cases[] = {
      {{"--animate", "0:2:3", "--formula", "sin(x*t)*cos(y)"}, {"0", "1", "2"}, 10},
      {{"--animate", "-1:1:4", "--formula", "t*x*y", "--box", "--hidden-lines", "--frame-delay",
        "45"},
       {"-1", "-0.3333333333333333", "0.3333333333333333", "1"},
       5},
      {{"--animate", "0,5:0.25:2", "--formula", "x^2-t*y^2", "--levels", "--grid", "81",
        "--frame-delay", "1000"},
       {"0.5", "0.25"},
       100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const QString gif = folder.filePath("a.gif");
    const Ran run = Zsurf(QStringList{"--output", gif} + c.arguments);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
    const GifFrames read = ReadGifFrames(gif);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.loopCount, 0);
    EXPECT_EQ(read.delays, std::vector<int>(std::size_t(c.ts.size()), c.delay));
    ASSERT_EQ(read.frames.size(), std::size_t(c.ts.size()));
    for (qsizetype k = 0; k < c.ts.size(); ++k) {
      SCOPED_TRACE(c.ts[k].toStdString());
      QStringList single = c.arguments;
      const qsizetype at = single.indexOf("--animate");
      single.remove(at, 2);
      const qsizetype delay = single.indexOf("--frame-delay");
      if (delay >= 0) single.remove(delay, 2);
      const QString png = folder.filePath("p.png");
      ASSERT_EQ(Zsurf(QStringList{"--output", png, "--t", c.ts[k]} + single).code, 0);
      const QImage picture(png);
      EXPECT_LE(ColourCount(picture), 256);
      EXPECT_PRED_FORMAT2(SameImage, picture, read.frames[std::size_t(k)]);
    }
  }
}

// A frame that ends in a formula message or a fault writes nothing and
// says at which t; a frame with every point left out fails the run but
// is written, as --output writes it; a bad FROM:TO:FRAMES is a bad option.
TEST(Program, AnimateFailsAsOutputDoes) {
  QTemporaryDir folder;
  const QString gif = folder.filePath("a.gif");
  const struct {
    QStringList arguments;
    int code;
    QString err;  // a pattern of the start of standard error
    bool written;
  } cases[] = {
      {{"--animate", "0:2:5", "--formula", "sqrt(1-t)*x"},
       1,
       "zsurf: frame 4 of 5, t = 1\\.5, ended in a message; .*a\\.gif was not written\n"
       "Záporný argument odmocniny\nsqrt\\(1-t\\)\\*x\n\\^{4}\n\\z",
       false},
      {{"--animate", "0:1:3", "--formula", "exp(1600*t)"},
       1,
       "zsurf: frame 2 of 3, t = 0\\.5, .*\nFloating point overflow\\.\n\\z",
       false},
      {{"--animate", "0:1:3", "--formula", "x$"},
       1,
       "zsurf: frame 1 of 3, t = 0, .*\nChybny vyraz\n",
       false},
      {{"--animate", "0:1:2", "--formula", "ln(t)+x", "--gaps"},
       1,
       "t = 0: 1681 points undefined: Nepřípustný argument logaritmu\n\\z",
       true},
      {{"--animate", "0:1:1"}, 2, "zsurf: --animate: FRAMES \"1\"", false},
      {{"--animate", "a:1:3"}, 2, "zsurf: --animate: FROM \"a\" is not a number", false},
      {{"--animate", "0:1:3", "--t", "1"}, 2, "zsurf: --animate gives t its values", false},
      {{"--animate", "0:1:3", "--frame-delay", "x"}, 2, "zsurf: --frame-delay: \"x\"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QFile::remove(gif);
    const Ran run = Zsurf(QStringList{"--output", gif} + c.arguments);
    EXPECT_EQ(run.code, c.code);
    EXPECT_TRUE(QRegularExpression("\\A(?:" + c.err + ")").match(run.err).hasMatch())
        << run.err.toStdString();
    EXPECT_EQ(QFile::exists(gif), c.written);
  }
  const Ran unwritable =
      Zsurf({"--output", folder.filePath("missing/a.gif"), "--animate", "0:1:2"});
  EXPECT_EQ(unwritable.code, 1);
  EXPECT_TRUE(unwritable.err.startsWith("zsurf: cannot write ")) << unwritable.err.toStdString();
}

TEST(Program, SvgAndPdfHoldTheCoresPicture) {
  QTemporaryDir folder;
  const struct {
    QStringList arguments;
    PlotFields fields;
  } cases[] = {
      {{}, DefaultFields()},
      {{"--formula", "1/(x-0.5)"}, WithFormula("1/(x-0.5)")},  // ends half-way
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const QString svg = folder.filePath("p.svg"), pdf = folder.filePath("p.pdf");
    Zsurf(QStringList{"--output", svg} + c.arguments);
    Zsurf(QStringList{"--output", pdf} + c.arguments);
    const std::vector<PictureLine> core = CoreSegments(c.fields);
    const std::vector<PictureLine> written = SvgSegments(svg);
    ASSERT_EQ(written.size(), core.size());
    ASSERT_FALSE(core.empty());
    EXPECT_NEAR(written.back().x2, core.back().x2, 0.005 + 1e-9);  // in hundredths of a pixel
    EXPECT_NEAR(written.back().y2, core.back().y2, 0.005 + 1e-9);
    const QByteArray bytes = FileBytes(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_EQ(PdfPages(bytes), 1);
  }
}

// The PNG that --output writes is the raster a Start in the window draws
// for the same command line, pixel for pixel.
TEST_F(ControlPanel, OutputIsWhatStartDraws) {
  QTemporaryDir folder;
  const QStringList cases[] = {
      {},
      {"--formula", "sin(x*y)", "--alfa", "200", "--beta", "-30"},
      {"--x1", "-1", "--x2", "5", "--y1", "0"},  // the upper y by the rule
      {"--formula", "t*x*y+k", "-t", "0,5", "--k", "0.25", "--bx1", "0", "--by2", "3"},
      {"--formula", "1/(x-0.5)"},   // a message half-way
      {"--formula", "exp(800*x)"},  // a fault on a line
      {"--formula", "sqrt(x)", "--grid", "81", "--gaps"},
      {"--hidden-lines", "--colour", "--box"},
  };
  for (const QStringList& arguments : cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const QString png = folder.filePath("p.png");
    const Ran run = Zsurf(QStringList{"--output", png} + arguments);
    ASSERT_LE(run.code, 1) << run.err.toStdString();
    const CommandLine line = ParseCommandLine(QStringList{"zsurf"} + arguments);
    ASSERT_EQ(line.action, CommandLine::Action::Start);
    FillPanel(panel, line);
    NextMessageBox message;
    ClickStart();
    EXPECT_EQ(message.seen, run.code == 1);
    if (message.seen) {
      // The message's line; the place follows it (AFormulaErrorIsNeverAGap).
      EXPECT_EQ(message.text + '\n', run.err.left(run.err.indexOf('\n') + 1));
    }
    const QImage written(png);
    ASSERT_EQ(written.size(), QSize(750, 500));
    EXPECT_PRED_FORMAT2(SameImage, written, RasterImageCopy(View().Image()));
  }
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A session, written by --save-session or by hand, draws with --output what
// its options themselves draw, bit for bit; options after it override it.
TEST(Program, ASessionDrawsWhatItsOptionsDraw) {
  QTemporaryDir folder;
  const QStringList options = {
      "--formula", "sin(x*y)+k", "--alfa",         "75",     "--beta", " 35,5", "--x1", "-4",
      "--x2",      "4",          "--y2",           "3",      "--k",    "0.25",  "--to", "2",
      "--box",     "--colour",   "--hidden-lines", "--grid", "81"};
  const QString session = folder.filePath("s.zsurf");
  ASSERT_EQ(Zsurf(QStringList{"--save-session", session} + options).code, 0);
  const QByteArray text = Contents(session);
  EXPECT_TRUE(text.startsWith("zsurf-session 1\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\n--beta  35,5\n")) << text.toStdString();

  const QString direct = folder.filePath("direct.png"), viaSession = folder.filePath("via.png"),
                byName = folder.filePath("name.png");
  ASSERT_EQ(Zsurf(QStringList{"--output", direct} + options).code, 0);
  ASSERT_EQ(Zsurf({"--session", session, "--output", viaSession}).code, 0);
  ASSERT_EQ(Zsurf({session, "--output", byName}).code, 0);
  EXPECT_FALSE(Contents(direct).isEmpty());
  EXPECT_EQ(Contents(viaSession), Contents(direct));
  EXPECT_EQ(Contents(byName), Contents(direct));

  // An option after the session wins over its line.
  const QString overridden = folder.filePath("over.png"), expected = folder.filePath("exp.png");
  ASSERT_EQ(
      Zsurf({"--session", session, "--alfa", "120", "--grid", "41", "--output", overridden}).code,
      0);
  QStringList changed = options;
  changed[changed.indexOf("75")] = "120";
  changed[changed.indexOf("81")] = "41";
  ASSERT_EQ(Zsurf(QStringList{"--output", expected} + changed).code, 0);
  EXPECT_EQ(Contents(overridden), Contents(expected));
  EXPECT_NE(Contents(overridden), Contents(direct));

  // Further surfaces are written after the other lines, in their order, and
  // come back from the session as they were given.
  const QStringList surfaces = {"--with", "x*y", "--with-hidden", "1", "--with", "0.5"};
  const QString withSurfaces = folder.filePath("w.zsurf");
  ASSERT_EQ(Zsurf(QStringList{"--save-session", withSurfaces} + options + surfaces).code, 0);
  EXPECT_TRUE(
      Contents(withSurfaces).endsWith("\n--grid 81\n--with x*y\n--with-hidden 1\n--with 0.5\n"))
      << Contents(withSurfaces).toStdString();
  const QString again = folder.filePath("again.zsurf");
  ASSERT_EQ(Zsurf({withSurfaces, "--save-session", again}).code, 0);
  EXPECT_EQ(Contents(again), Contents(withSurfaces));
}

TEST(Program, ABadSessionIsRefusedWithItsFileAndLine) {
  QTemporaryDir folder;
  const struct {
    const char* name;
    QByteArray text;
    QString says;  // after "FILE:"
  } cases[] = {
      {"empty", "", "1: not a zsurf session"},
      {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "1: not a zsurf session"},
      {"newer", "zsurf-session 7\n--alfa 3\n", "1: a session of a newer zsurf"},
      {"unknown", "zsurf-session 1\n# fine\n--alfa 3\n--warp 9\n", "4: unknown option --warp"},
      {"number", "zsurf-session 1\n--x2 3..5\n", "2: --x2: \"3..5\" is not a number"},
      {"long", "zsurf-session 1\n--formula " + QByteArray(10000, 'x') + "\n",
       "2: the line is longer than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString session = folder.filePath(QString(c.name) + ".zsurf");
    QFile file(session);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.text);
    file.close();
    const QString png = folder.filePath(QString(c.name) + ".png");
    const Ran run = Zsurf({"--session", session, "--output", png});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.err.startsWith("zsurf: " + session + ":" + c.says)) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(png));
  }
  const Ran missing =
      Zsurf({"--session", folder.filePath("none.zsurf"), "--output", folder.filePath("none.png")});
  EXPECT_EQ(missing.code, 2);
  EXPECT_TRUE(missing.err.startsWith("zsurf: " + folder.filePath("none.zsurf") + ": "));
}

// The options that --help lists are those the man page describes.
TEST(Program, TheManPageAgreesWithHelp) {
  static const QRegularExpression helpOption(R"((?:^|[ ,])--?([a-z][a-z0-9-]*))");
  QSet<QString> help;
  for (const QString& line : Zsurf({"--help"}).out.split('\n')) {
    if (!line.startsWith("  -")) continue;
    const QString names = line.trimmed().section(QRegularExpression(R"(\s{2,})"), 0, 0);
    for (auto m = helpOption.globalMatch(names); m.hasNext();) help << m.next().captured(1);
  }
  QFile page(ZSURF_SOURCE "/packaging/zsurf.1");
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  // Each option is a tagged paragraph: .TP, then a line of its names in bold.
  static const QRegularExpression manOption(R"(\\fB-+([a-z][a-z0-9-]*))");
  QSet<QString> man;
  const QStringList lines = QString::fromUtf8(page.readAll()).split('\n');
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] != ".TP") continue;
    const QString names = QString(lines[i + 1]).replace("\\-", "-");
    for (auto m = manOption.globalMatch(names); m.hasNext();) man << m.next().captured(1);
  }
  EXPECT_GE(help.size(), qsizetype(PanelFieldCount));
  EXPECT_EQ(QStringList(help.begin(), help.end()).size(), help.size());
  QStringList onlyHelp(help.begin(), help.end()), onlyMan(man.begin(), man.end());
  onlyHelp.removeIf([&](const QString& name) { return man.contains(name); });
  onlyMan.removeIf([&](const QString& name) { return help.contains(name); });
  EXPECT_EQ(onlyHelp, QStringList{}) << "in --help, not in the man page";
  EXPECT_EQ(onlyMan, QStringList{}) << "in the man page, not in --help";
}

// Every kind of file the command line writes, over a file on a full disk
// and onto a device that is always full: exit 1, the system's reason with
// the file's name, and the file that was there byte for byte as it was.
TEST(Program, AFullDiskLosesNothing) {
  QTemporaryDir folder;
  const QString png = folder.filePath("p.png");
  const struct {
    const char* name;
    QStringList arguments;  // "@" is the file written
  } cases[] = {
      {"levels.csv", {"--levels", "10", "--levels-csv", "@", "--output", png}},
      {"s.zsurf", {"--formula", "x*y", "--save-session", "@"}},
      {"p.png", {"--output", "@"}},
      {"p.svg", {"--surface", "--box", "--output", "@"}},
      {"p.pdf", {"--output", "@"}},
      {"a.gif", {"--animate", "0:1:3", "--output", "@"}},
      {"s.stl", {"--output", "@"}},
      {"s.obj", {"--formula", "x*y", "--grid", "81", "--output", "@"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FullDisk disk(c.name);
    if (!disk.Ready()) GTEST_SKIP() << FullDisk::WhyNot();
    const QStringList before = disk.Names();
    QString device = folder.filePath(QString("full-") + c.name);
    ASSERT_TRUE(QFile::link("/dev/full", device));
    for (const QString& path : {disk.Old(), device}) {
      QStringList arguments = c.arguments;
      arguments.replaceInStrings(QRegularExpression("^@$"), path);
      const Ran run = Zsurf(arguments);
      EXPECT_EQ(run.code, 1);
      EXPECT_EQ(run.err, "zsurf: cannot write " + path + ": No space left on device\n");
    }
    EXPECT_TRUE(disk.OldIsAsItWas());
    EXPECT_EQ(disk.Names(), before);
    EXPECT_TRUE(QFileInfo(device).isSymLink());
  }
}

// --output FILE.stl and FILE.obj: the surface closed into a solid that a
// slicer reads as closed (each edge of two triangles running along it in
// opposite directions, the points shared by their coordinates), facing
// outwards, in as many parts as the surface has pieces, its longest side
// the size asked for.
TEST(Program, ASolidIsClosedAndOfTheSizeAsked) {
  QTemporaryDir folder;
  const struct {
    QStringList arguments;
    std::size_t parts;
    double size;
    QString err;
  } cases[] = {
      {{"--formula", "x+y"}, 1, 100, ""},
      {{"--formula", "x^2+y^2", "--grid", "81", "--size", "50"}, 1, 50, ""},
      {{"--formula", "sqrt(x^2+y^2-1)", "--gaps", "--base", "-0,25"},
       1,
       100,
       "[0-9]+ points undefined: Záporný argument odmocniny\n"},
      {{"--formula", "sqrt(x^2-1)", "--gaps", "--bx1", "-3", "--bx2", "3", "--size", "120.5"},
       2,
       120.5,
       "[0-9]+ points undefined: .*\n"},
  };
  for (const auto& c : cases) {
    for (const char* name : {"s.stl", "s.obj"}) {
      SCOPED_TRACE(c.arguments.join(' ').toStdString() + " " + name);
      const QString path = folder.filePath(name);
      const Ran run = Zsurf(QStringList{"--output", path} + c.arguments);
      EXPECT_EQ(run.code, 0);
      EXPECT_TRUE(QRegularExpression("\\A(?:" + c.err + ")\\z").match(run.err).hasMatch())
          << run.err.toStdString();
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const std::string bytes = file.readAll().toStdString();
      std::size_t normalsAgainst = 0;
      const ReadSolid read =
          path.endsWith(".stl") ? ReadBinaryStl(bytes, &normalsAgainst) : ReadObj(bytes);
      ASSERT_EQ(read.error, "");
      EXPECT_EQ(normalsAgainst, 0u);
      const SolidFacts facts = CheckSolid(read.points, read.triangles);
      EXPECT_GT(read.triangles.size(), 2u * 40 * 20);
      EXPECT_EQ(facts.edgesNotTwice, 0u);
      EXPECT_EQ(facts.edgesSameWay, 0u);
      EXPECT_EQ(facts.zeroArea, 0u);
      EXPECT_EQ(facts.parts, c.parts);
      EXPECT_GT(facts.volume, 0);
      float longest = 0;
      for (int d = 0; d < 3; ++d) longest = std::max(longest, facts.high[d] - facts.low[d]);
      EXPECT_NEAR(longest, c.size, c.size * 1e-6);
    }
  }
}

// A solid that cannot be made or written writes nothing, and a file of that
// name stays byte for byte as it was: a formula message (with its place, as
// --output gives it), no cell with four defined corners, a base that is not
// below the surface, a folder that is not there.
TEST(Program, ASolidThatFailsWritesNothing) {
  QTemporaryDir folder;
  const QString old = "an older file, which must stay as it is\n";
  const struct {
    QStringList arguments;
    QString err;  // a pattern of the whole of standard error; @ is the file
  } cases[] = {
      {{"--formula", "ln(x)"}, "Nepřípustný argument logaritmu\nln\\(x\\)\n\\^\\^\n"},
      {{"--formula", "x+", "--gaps"}, "Chybný výraz\nx\\+\n \\^\n"},
      {{"--formula", "exp(800*x)"}, "Floating point overflow\\.\n"},
      {{"--formula", "sqrt(0-x^2-y^2)", "--gaps"},
       "1680 points undefined: Záporný argument odmocniny\nzsurf: the surface has no cell with "
       "four defined corners; @ was not written\n"},
      {{"--formula", "x*y", "--base", "-3"},
       "zsurf: the base -3 does not lie below the surface's lowest height -4; @ was not "
       "written\n"},
  };
  for (const auto& c : cases) {
    for (const char* name : {"s.stl", "s.obj"}) {
      SCOPED_TRACE(c.arguments.join(' ').toStdString() + " " + name);
      const QString path = folder.filePath(name);
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(old.toUtf8());
      file.close();
      const Ran run = Zsurf(QStringList{"--output", path} + c.arguments);
      EXPECT_EQ(run.code, 1);
      QString err = c.err;
      err.replace("@", QRegularExpression::escape(path));
      EXPECT_TRUE(QRegularExpression("\\A(?:" + err + ")\\z").match(run.err).hasMatch())
          << run.err.toStdString();
      EXPECT_EQ(Contents(path), old.toUtf8());
      EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
      QFile::remove(path);
    }
  }
  const QString missing = folder.filePath("missing/s.stl");
  const Ran run = Zsurf({"--output", missing});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "zsurf: cannot write " + missing + ": No such file or directory\n");
}

// The level lines' file is written only for a formula that draws: a message
// that stops the heights is given, with its place, and nothing is written,
// display or none.
TEST(Program, LevelLinesOfAFormulaWithAMessageWriteNothing) {
  QTemporaryDir folder;
  const QString csv = folder.filePath("l.csv");
  const struct {
    QString formula;
    QString err;
  } cases[] = {
      {"sin(x", "Chybny vyraz\nsin(x\n"},
      {"ln(x)", "Nepřípustný argument logaritmu\nln(x)\n"},
      {"exp(800*x)", "Floating point overflow.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula.toStdString());
    for (const QStringList& more :
         {QStringList{}, QStringList{"--output", folder.filePath("p.png")}}) {
      const Ran run = Zsurf(QStringList{"--formula", c.formula, "--levels-csv", csv} + more);
      EXPECT_EQ(run.code, 1);
      EXPECT_TRUE(run.err.startsWith(c.err)) << run.err.toStdString();
      EXPECT_FALSE(run.err.contains("display")) << run.err.toStdString();
      EXPECT_FALSE(QFile::exists(csv));
      EXPECT_FALSE(QFile::exists(folder.filePath("p.png")));
    }
  }
}

// The curve where a paraboloid meets the plane z = 1: one closed curve whose
// points lie on the unit circle, each number read back as written.
TEST(Program, IntersectionsCsvHoldsTheCurveWhereTheSurfacesMeet) {
  QTemporaryDir folder;
  const QString csv = folder.filePath("c.csv");
  const QString png = folder.filePath("p.png");
  const Ran run =
      Zsurf({"--formula", "x^2+y^2", "--with", "1", "--intersections-csv", csv, "--output", png});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_GT(lines.size(), 100);
  for (const QString& line : lines) {
    const QStringList parts = line.split(',');
    ASSERT_EQ(parts.size(), 5) << line.toStdString();
    EXPECT_EQ(parts[0], "1");
    EXPECT_EQ(parts[1], "2");
    const long double x = std::strtold(parts[2].toLatin1().constData(), nullptr);
    const long double y = std::strtold(parts[3].toLatin1().constData(), nullptr);
    EXPECT_LE(std::fabs(x * x + y * y - 1), 1e-12L) << line.toStdString();
    EXPECT_NEAR(parts[4].toDouble(), 1.0, 1e-12);  // z on the first surface
  }
  EXPECT_EQ(lines.front(), lines.back());  // closed: it ends where it began

  // Surfaces that touch write no curve and say so; a further surface's
  // message names it and writes nothing.
  const Ran touch = Zsurf(
      {"--formula", "x^2+y^2", "--with", "0", "--intersections-csv", csv, "--output", png});
  EXPECT_EQ(touch.code, 0);
  EXPECT_TRUE(touch.err.contains("surfaces 1 and 2 touch")) << touch.err.toStdString();
  QFile::remove(csv);
  const Ran wrong =
      Zsurf({"--formula", "x", "--with", "sin(x", "--intersections-csv", csv, "--output", png});
  EXPECT_EQ(wrong.code, 1);
  EXPECT_TRUE(wrong.err.startsWith("Chybny vyraz\n")) << wrong.err.toStdString();
  EXPECT_TRUE(wrong.err.contains("surface 2")) << wrong.err.toStdString();
  EXPECT_FALSE(QFile::exists(csv));
}

}  // namespace
}  // namespace zsurf
