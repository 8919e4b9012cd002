// The command line parsed in the process: each option and the field or
// option it sets, the upper-y rule, and what is refused.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <algorithm>

#include "PanelWindow.h"
#include "app/StartUp.h"

namespace zsurf {
namespace {

// Puts the program's name in front, as the first argument of a real process would be, because
// ParseCommandLine is handed that name first (the panel tests below pass "zsurf" themselves). The
// list is taken by value, so the caller's copy keeps its contents and the test tables can still
// print their arguments unchanged.
CommandLine Parse(QStringList arguments) {
  arguments.prepend("zsurf");
  return ParseCommandLine(arguments);
}

TEST(CommandLine, EachFieldOptionFillsItsFieldWithTheTextAsGiven) {
  // Walks the table of fields itself, so a field added to PanelFieldInfos is tested here without a
  // change to this test.
  for (const PanelFieldInfo& field : PanelFieldInfos) {
    SCOPED_TRACE(field.option);
    // Every number a field accepts, as typed: blanks and a decimal comma stay.
    const QString text = field.IsNumber() ? " -1,25 " : "sin(x)*t";
    // Three spellings of one option: two dashes with the value as the next argument, two dashes
    // with an equals sign, and a single dash. The single dash must still read the whole word as
    // one name, so "-alfa" is the option alfa and not the letters a, l, f, a.
    for (const QStringList& form : {QStringList{QString("--") + field.option, text},
                                    {QString("--%1=%2").arg(field.option, text)},
                                    {QString("-") + field.option, text}}) {
      const CommandLine line = Parse(form);
      // Stops here on a refusal, since the field checks below mean something only for a line that
      // was accepted; the message printed is the parser's own error.
      ASSERT_EQ(line.action, CommandLine::Action::Start) << line.text.toStdString();
      EXPECT_EQ(line.Text(field.field), text);
      EXPECT_TRUE(line.given.contains(field.field));
      for (const PanelFieldInfo& other : PanelFieldInfos) {
        // A field that was not typed may still count as given: setting one of the scale fields
        // also works out the upper y. With --x1 at -1,25 the window is 4.25 wide, so Y2 becomes
        // about 0.83 and no longer holds its default. Such fields are left out here and tested in
        // the next test.
        if (&other == &field || line.given.contains(other.field)) continue;
        EXPECT_EQ(line.Text(other.field), other.defaultText);
      }
    }
  }
}

TEST(CommandLine, TheUpperYFollowsTheScaleAsTheViewWindowWouldWriteIt) {
  const struct {
    QStringList arguments;
    const char* y2;  // nothing: the field keeps its text and is not given
  } cases[] = {
      {{}, nullptr},
      {{"--x1", "-6", "--x2", "6"}, "6.00"},                   // 12 wide: 8 high from -2
      {{"--y1", "1"}, "5.00"},                                 // the default width, from 1
      {{"--x1", "0", "--x2", "0.01", "--y1", "0"}, "0.0067"},  // more decimals
      {{"--x1", "-6", "--y2", "7"}, "7"},                      // given: kept as typed
      {{"--alfa", "10", "--bx1", "-1"}, nullptr},              // not a scale field
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const CommandLine line = Parse(c.arguments);
    ASSERT_EQ(line.action, CommandLine::Action::Start);
    // "2" is the default text of the upper y, which stays when no scale field was given.
    EXPECT_EQ(line.Text(PanelField::Y2), c.y2 ? c.y2 : "2");
    // A value worked out by the rule counts as given, just like a typed one; otherwise code that
    // looks at the given fields could not tell it from the default.
    EXPECT_EQ(line.given.contains(PanelField::Y2), c.y2 != nullptr);
  }
}

// Each row sets out the complete result of one command line. Giving --output turns the action from
// Start to Draw, and the file's ending picks the format in either case of letters, so "dir/A.SVG"
// is an SVG.
TEST(CommandLine, ViewOptionsAndOutput) {
  const struct {
    QStringList arguments;
    // Only what differs from the defaults is named; members left out take their default values.
    // C++ wants designated members in the order they are declared, so a new row must keep that
    // order or it does not compile.
    PictureOptions options;
    CommandLine::Action action;
    PictureFormat format;
  } cases[] = {
      {{}, {}, CommandLine::Action::Start, PictureFormat::Png},
      {{"--hidden-lines"}, {.HiddenLines = true}, CommandLine::Action::Start, PictureFormat::Png},
      {{"--colour"}, {.Colour = true}, CommandLine::Action::Start, PictureFormat::Png},
      {{"--box"}, {.Box = true}, CommandLine::Action::Start, PictureFormat::Png},
      {{"--gaps"}, {.Gaps = true}, CommandLine::Action::Start, PictureFormat::Png},
      {{"--surface"}, {.Surface = true}, CommandLine::Action::Start, PictureFormat::Png},
      {{"--no-mesh"}, {.Mesh = false}, CommandLine::Action::Start, PictureFormat::Png},
      {{"--surface", "--no-mesh"},
       {.Surface = true, .Mesh = false},
       CommandLine::Action::Start,
       PictureFormat::Png},
      {{"--grid", "81"}, {.GridLines = 81}, CommandLine::Action::Start, PictureFormat::Png},
      {{"--grid", "161"}, {.GridLines = 161}, CommandLine::Action::Start, PictureFormat::Png},
      {{"--grid", "401"}, {.GridLines = 401}, CommandLine::Action::Start, PictureFormat::Png},
      {{"--grid=801", "--box"},
       {.Box = true, .GridLines = 801},
       CommandLine::Action::Start,
       PictureFormat::Png},
      // The level lines' count may be left out, then it is the default.
      {{"--levels"}, {.Levels = true}, CommandLine::Action::Start, PictureFormat::Png},
      {{"--levels", "20"},
       {.Levels = true, .LevelCount = 20},
       CommandLine::Action::Start,
       PictureFormat::Png},
      {{"--levels=3", "--box"},
       {.Box = true, .Levels = true, .LevelCount = 3},
       CommandLine::Action::Start,
       PictureFormat::Png},
      {{"--levels", "--box"},
       {.Box = true, .Levels = true},
       CommandLine::Action::Start,
       PictureFormat::Png},
      {{"--box", "-levels"},
       {.Box = true, .Levels = true},
       CommandLine::Action::Start,
       PictureFormat::Png},
      {{"--output", "a.png"}, {}, CommandLine::Action::Draw, PictureFormat::Png},
      {{"--output", "dir/A.SVG"}, {}, CommandLine::Action::Draw, PictureFormat::Svg},
      {{"--output=a.pdf", "--colour"},
       {.Colour = true},
       CommandLine::Action::Draw,
       PictureFormat::Pdf},
      // The height scale, read as the fields read numbers, or fitted.
      {{"--z-scale", "3"}, {.ZScale = {3, false}}, CommandLine::Action::Start, PictureFormat::Png},
      {{"--z-scale", " 0,25 ", "--box"},
       {.Box = true, .ZScale = {0.25, false}},
       CommandLine::Action::Start,
       PictureFormat::Png},
      {{"--z-scale=fit", "--output", "a.png"},
       {.ZScale = {1, true}},
       CommandLine::Action::Draw,
       PictureFormat::Png},
      {{"--z-scale", "1"}, {}, CommandLine::Action::Start, PictureFormat::Png},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const CommandLine line = Parse(c.arguments);
    EXPECT_EQ(line.action, c.action) << line.text.toStdString();
    // Compares the options as a whole, so a row also fails when its option changes something it
    // does not name. That is how "--z-scale 1" is shown to equal no option at all.
    EXPECT_EQ(line.options, c.options);
    EXPECT_EQ(line.format, c.format);
  }
  // From here on come results that are not picture options and so have no column in the table
  // above.
  EXPECT_EQ(Parse({"-platform", "offscreen"}).platform, "offscreen");
  EXPECT_EQ(Parse({"--levels-csv", "l.csv"}).levelsCsv, "l.csv");
  // Not given is kept apart from a given file name: without the option there is no value, rather
  // than an empty text.
  EXPECT_EQ(Parse({}).levelsCsv, std::nullopt);
  EXPECT_EQ(Parse({"--help"}).action, CommandLine::Action::Help);
  EXPECT_EQ(Parse({"-h"}).action, CommandLine::Action::Help);
  EXPECT_EQ(Parse({"--version"}).action, CommandLine::Action::Version);
  // ZSURF_VERSION has to be a string literal, since the compiler joins it with the literals on
  // both sides. The blank before it in the source is needed too: without it the name would be read
  // as a suffix of the first literal.
  EXPECT_EQ(Parse({"--version"}).text, "zsurf " ZSURF_VERSION "\n");
}

TEST(CommandLine, BadInputIsAnErrorWithTheUsage) {
  // Some limits in numbers: from -1e308 to 1e308 each end fits a double but the step, 2e308,
  // exceeds the largest, about 1.8e308. A GIF holds its delay as 16 bits of hundredths of a
  // second, so 65535 of them, 655350 ms, is the longest. Shown and hidden further surfaces share
  // one limit of 7, the formula field's surface being the eighth. A repeated option is reported by
  // its two-dash name whichever spelling was typed: "-h --help" gives "--help".
  const struct {
    QStringList arguments;
    // A part of the message that must appear somewhere in the text; rows that need no more give
    // just its start.
    const char* says;
  } cases[] = {
      {{"--bogus"}, "Unknown option 'bogus'"},
      {{"--alfa"}, "Missing value after '--alfa'"},
      {{"--alfa", "abc"}, "--alfa: \"abc\" is not a number"},
      {{"--x1", "1.5.2"}, "--x1: \"1.5.2\" is not a number"},
      {{"--t", ""}, "--t: \"\" is not a number"},
      {{"--by2", "1e999"}, "--by2: 1e999 is out of range"},  // well-formed, beyond a double
      {{"--alfa", " -1E400 "}, "--alfa: -1E400 is out of range"},
      {{"--t", "1e99999999999999999999"}, "--t: 1e99999999999999999999 is out of range"},
      {{"--x2", "1e400x"}, "--x2: \"1e400x\" is not a number"},  // malformed first
      {{"--k", "2x"}, "is not a number"},
      {{"--to", "end"}, "--to: \"end\" is not a number"},
      {{"--grid", "50"}, "--grid: \"50\" is not 41, 81, 161, 401 or 801"},
      {{"--grid", "many"}, "--grid"},
      {{"--levels", "0"}, "--levels: \"0\" is not 1 to 200"},
      {{"--levels", "201"}, "--levels: \"201\" is not 1 to 200"},
      {{"--levels", "many"}, "unexpected argument: many"},
      {{"--levels", "--levels", "5"}, "--levels is given more than once"},
      {{"--output", "picture.gif"}, "does not end in .png, .svg, .pdf, .stl or .obj"},
      {{"--output", "picture"}, "does not end in .png, .svg, .pdf, .stl or .obj"},
      {{"--output", ""}, "--output"},
      {{"stray"}, "unexpected argument: stray"},
      {{"--animate", "0:1:5"}, "--animate needs --output FILE.gif"},
      {{"--animate", "0:1:5", "--output", "a.png"}, "\"a.png\" does not end in .gif"},
      {{"--animate", "0:1:1", "--output", "a.gif"}, "--animate: FRAMES \"1\" is not a whole"},
      {{"--animate", "0:1:2.5", "--output", "a.gif"}, "--animate: FRAMES \"2.5\""},
      {{"--animate", "0:1", "--output", "a.gif"}, "--animate: \"0:1\" is not FROM:TO:FRAMES"},
      {{"--animate", "x:1:3", "--output", "a.gif"}, "--animate: FROM \"x\" is not a number"},
      {{"--animate", "0:1e999:3", "--output", "a.gif"}, "--animate: TO \"1e999\" is out of range"},
      {{"--animate", "-1e308:1e308:2", "--output", "a.gif"},
       "--animate: the step from FROM to TO is beyond the range of numbers"},
      {{"--animate", "0:1:3", "--output", "a.gif", "--t", "1"}, "--t cannot be given with it"},
      {{"--frame-delay", "50", "--output", "a.png"}, "--frame-delay needs --animate"},
      {{"--animate", "0:1:3", "--output", "a.gif", "--frame-delay", "-5"},
       "--frame-delay: \"-5\" is not a whole number of milliseconds from 0 to 655350"},
      {{"--animate", "0:1:3", "--output", "a.gif", "--frame-delay", "655351"}, "--frame-delay"},
      {{"--animate", "0:1:3", "--output", "a.gif", "--frame-delay", "1.5"}, "--frame-delay"},
      // A solid's options beside anything but a solid.
      {{"--base", "0"}, "--base needs --output FILE.stl or FILE.obj"},
      {{"--base", "0", "--output", "a.png"}, "--base needs --output FILE.stl or FILE.obj"},
      {{"--size", "50", "--output", "a.svg"}, "--size needs --output FILE.stl or FILE.obj"},
      {{"--size", "50", "--save-session", "a.zsurf"}, "--size needs --output"},
      {{"--base", "0", "--animate", "0:1:3", "--output", "a.gif"}, "--base needs --output"},
      {{"--animate", "0:1:3", "--output", "a.stl"}, "\"a.stl\" does not end in .gif"},
      {{"--output", "a.stl", "--base", "low"}, "--base: \"low\" is not a number"},
      {{"--output", "a.stl", "--base", "-1e400"}, "--base: -1e400 is out of range"},
      {{"--output", "a.obj", "--size", "0"},
       "--size: \"0\" is not a number of millimetres from 0.001 to 1000000"},
      {{"--output", "a.obj", "--size", "-5"}, "--size: \"-5\""},
      {{"--output", "a.obj", "--size", "1000001"}, "--size: \"1000001\""},
      {{"--output", "a.obj", "--size", "big"}, "--size: \"big\""},
      {{"--output", "a.stl", "--size", "5", "--size", "6"}, "--size is given more than once"},
      {{"--z-scale", "0"}, "--z-scale: \"0\" is neither a positive number nor fit"},
      {{"--z-scale", "-2"}, "--z-scale: \"-2\" is neither"},
      {{"--z-scale", "1e999"}, "--z-scale: \"1e999\" is neither"},
      {{"--z-scale", "fits"}, "--z-scale: \"fits\" is neither"},
      {{"--z-scale", ""}, "--z-scale: \"\" is neither"},
      {{"--z-scale"}, "Missing value after '--z-scale'"},
      {{"--z-scale", "2", "--z-scale", "fit"}, "--z-scale is given more than once"},
      // An option given twice, under any of its names, would leave one unused.
      {{"--output", "a.png", "--output", "b.png"}, "--output is given more than once"},
      {{"--output=a.png", "--output", "a.png"}, "--output is given more than once"},
      {{"-k", "1", "--k", "2"}, "--k is given more than once"},
      {{"--alfa", "1", "-alfa", "1"}, "--alfa is given more than once"},
      {{"--surface", "--box", "--surface"}, "--surface is given more than once"},
      {{"--no-mesh", "--no-mesh"}, "--no-mesh is given more than once"},
      {{"--grid", "81", "--grid=161"}, "--grid is given more than once"},
      {{"-h", "--help"}, "--help is given more than once"},
      {{"-platform", "xcb", "-platform", "offscreen"}, "--platform is given more than once"},
      {{"--with"}, "Missing value after '--with'"},
      {{"--with-hidden"}, "Missing value after '--with-hidden'"},
      {{"--with", "1", "--with", "2", "--with", "3", "--with", "4", "--with", "5", "--with", "6",
        "--with", "7", "--with", "8"},
       "--with: at most 7 further surfaces (8 in all)"},
      {{"--with-hidden", "1", "--with", "2", "--with", "3", "--with", "4", "--with", "5", "--with",
        "6", "--with", "7", "--with-hidden", "8", "--output", "a.png"},
       "--with-hidden: at most 7 further surfaces (8 in all)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const CommandLine line = Parse(c.arguments);
    EXPECT_EQ(line.action, CommandLine::Action::Error);
    // The program's name leads the message, and the tests of the running program expect the same
    // start on standard error.
    EXPECT_TRUE(line.text.startsWith("zsurf: ")) << line.text.toStdString();
    EXPECT_TRUE(line.text.contains(c.says)) << line.text.toStdString();
    EXPECT_TRUE(line.text.contains("Usage: zsurf [options]"));
  }
}

// --with and --with-hidden, under any of their names, once for each further
// surface: the surfaces in the order given, each formula as typed.
TEST(CommandLine, FurtherSurfacesInTheirOrder) {
  // In each expected surface, true is one given by --with and false one given by --with-hidden.
  // The parser takes formulas as they come: "x+" and an empty text are accepted here, and a
  // malformed formula is reported when it is to be drawn. The last row is the most that is
  // allowed, seven, with a hidden one counted in.
  const struct {
    QStringList arguments;
    std::vector<FurtherSurface> further;
  } cases[] = {
      {{}, {}},
      {{"--with", "1"}, {{"1", true}}},
      {{"--with-hidden", "x*y"}, {{"x*y", false}}},
      {{"--with", " sin(x) ", "--box", "-with-hidden", "2", "--with=y", "-with", "x+"},
       {{" sin(x) ", true}, {"2", false}, {"y", true}, {"x+", true}}},
      {{"--with", "", "--with", ""}, {{"", true}, {"", true}}},
      {{"--with", "1", "--with", "2", "--with", "3", "--with", "4", "--with", "5", "--with", "6",
        "--with-hidden", "7"},
       {{"1", true},
        {"2", true},
        {"3", true},
        {"4", true},
        {"5", true},
        {"6", true},
        {"7", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const CommandLine line = Parse(c.arguments);
    ASSERT_EQ(line.action, CommandLine::Action::Start) << line.text.toStdString();
    // The lists must agree in length and order as well as in content, since a surface is later
    // named by its place: the first further one is surface 2.
    EXPECT_EQ(line.options.Further, c.further);
  }
  // Intersection curves are on by default even with no further surface, so the option can only
  // turn them off.
  EXPECT_FALSE(Parse({"--no-intersections"}).options.Intersections);
  EXPECT_TRUE(Parse({}).options.Intersections);
}

// A session's further surfaces stay unless the command line gives its own,
// which take their place; the session written holds them in order.
TEST(CommandLine, FurtherSurfacesOfASession) {
  QTemporaryDir folder;
  const QString session = folder.filePath("s.zsurf");
  // Parsing only settles what is to be done; the test writes the session file itself, from the
  // text SessionOf returns.
  const CommandLine saved = Parse(
      {"--with", "x*y", "--with-hidden", "1", "--no-intersections", "--save-session", session});
  ASSERT_EQ(saved.action, CommandLine::Action::SaveSession) << saved.text.toStdString();
  const std::string text = SessionOf(saved);
  // The further surfaces come last in the file, in the order given, with --with and --with-hidden
  // mixed as typed and not sorted by kind.
  EXPECT_TRUE(text.ends_with("--no-intersections\n--with x*y\n--with-hidden 1\n")) << text;
  QFile file(session);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.c_str());
  // QFile holds written bytes in a buffer, so the file must be closed before Parse reads it back
  // by name.
  file.close();
  // The session is named by a bare argument here and by --session further down; both ways must
  // load it.
  const CommandLine kept = Parse({session, "--box"});
  ASSERT_EQ(kept.action, CommandLine::Action::Start) << kept.text.toStdString();
  // The parentheses around the expected vector are needed: the preprocessor does not see braces as
  // grouping, so the commas inside would split it into extra macro arguments.
  EXPECT_EQ(kept.options.Further, (std::vector<FurtherSurface>{{"x*y", true}, {"1", false}}));
  EXPECT_FALSE(kept.options.Intersections);
  // One surface on the command line drops both of the session's; the lists are not joined and not
  // matched up by position.
  const CommandLine replaced = Parse({"--session", session, "--with-hidden", "y"});
  EXPECT_EQ(replaced.options.Further, (std::vector<FurtherSurface>{{"y", false}}));
}

// --animate's range and the frame delay, a FROM with a minus sign too.
TEST(CommandLine, AnimateTakesItsRangeAndDelay) {
  // The range starts with a minus sign and must still be taken as the value of --animate. Colons
  // part its three numbers, which leaves the comma free to be a decimal sign: "2,5" is 2.5. Both
  // ends are frames, so 7 frames make 6 steps.
  const CommandLine line =
      Parse({"--animate", "-1:2,5:7", "--output", "a.GIF", "--frame-delay", "45", "--grid", "81"});
  ASSERT_EQ(line.action, CommandLine::Action::Draw) << line.text.toStdString();
  // The range is read through this value below, which is valid only if there is one.
  ASSERT_TRUE(line.animation);
  EXPECT_EQ(line.animation->From, -1);
  EXPECT_EQ(line.animation->To, 2.5);
  EXPECT_EQ(line.animation->Frames, 7);
  // Kept in milliseconds as typed; the rounding to a GIF's hundredths comes when the file is
  // written, where 45 ms becomes 5.
  EXPECT_EQ(line.frameDelayMs, 45);
  // The ending was recognised in capitals, yet the file name keeps the letters as typed.
  EXPECT_EQ(line.output, "a.GIF");
  EXPECT_EQ(line.options.GridLines, 81);
  const CommandLine plain = Parse({"--animate=0:1:2", "--output", "a.gif"});
  EXPECT_EQ(plain.action, CommandLine::Action::Draw) << plain.text.toStdString();
  EXPECT_EQ(plain.frameDelayMs, DefaultFrameDelayMs);
  EXPECT_FALSE(Parse({"--output", "a.png"}).animation);
}

// A solid's file, base and size; the scale window, which a solid does not
// use, is not checked for it.
TEST(CommandLine, ASolidTakesItsBaseAndSize) {
  const struct {
    QStringList arguments;
    SolidFormat format;
    // Empty when no base was given, which must stay distinct from a base of 0.
    std::optional<double> base;
    double size;
  } cases[] = {
      {{"--output", "h.stl"}, SolidFormat::Stl, {}, DefaultSolidSizeMm},
      {{"--output", "h.OBJ", "--base", " -0,25 ", "--size", "42.5"}, SolidFormat::Obj, -0.25, 42.5},
      {{"--base=-3", "--output", "h.stl", "--size", "0.001", "--grid", "81", "--gaps"},
       SolidFormat::Stl,
       -3,
       0.001},
      {{"--output", "h.stl", "--x1", "3", "--x2", "-3"}, SolidFormat::Stl, {}, DefaultSolidSizeMm},
  };
  // The row with 0.001 is the smallest size allowed. The last row runs its x from 3 down to -3,
  // which the program refuses for a picture but which a solid accepts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const CommandLine line = Parse(c.arguments);
    ASSERT_EQ(line.action, CommandLine::Action::Draw) << line.text.toStdString();
    EXPECT_EQ(line.solid, c.format);
    // Exact equality holds because the text is read to the nearest double, the same value the
    // compiler gives the literal.
    EXPECT_EQ(line.solidRequest.Base, c.base);
    EXPECT_EQ(line.solidRequest.SizeMm, c.size);
    EXPECT_FALSE(line.animation);
  }
  EXPECT_EQ(Parse({"--output", "a.png"}).solid, std::nullopt);
}

// One form of each option in --help, the one the README and the man page
// write: the parameters with two dashes like every other field.
TEST(CommandLine, HelpWritesEveryFieldWithTwoDashesInOneColumn) {
  const QStringList lines = Parse({"--help"}).text.split('\n');
  // -1 stands for no field looked at yet; the first one found sets the column that the others must
  // share.
  qsizetype column = -1;
  for (const PanelFieldInfo& field : PanelFieldInfos) {
    SCOPED_TRACE(field.option);
    // The two blanks in front and the one behind pin the whole name: the line must begin with
    // exactly this form, not with a one-dash spelling.
    const QString names = QString("  --%1 <%2> ").arg(field.option, field.valueName);
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const QString& l) { return l.startsWith(names); });
    // Must stop the test on failure, as the next line reads through the iterator.
    ASSERT_NE(line, lines.end());
    // Looks for the first two words of the description alone, so one that runs on over a line
    // break is still found.
    const qsizetype description = line->indexOf(QString(field.description).section(' ', 0, 1));
    // Also catches a description that is missing, as indexOf then returns -1. Being greater than
    // the length, which already counts one blank, leaves a gap of at least two characters; the
    // check against the man page splits names from descriptions at two or more blanks.
    ASSERT_GT(description, names.size());
    if (column < 0) column = description;
    EXPECT_EQ(description, column);
  }
}

// The defaults on the command line are the panel's own at start-up.
TEST_F(ControlPanel, TheCommandLinesDefaultsAreThePanels) {
  // The defaults stand in two places, the table the parser uses and the panel's own fields; a
  // change to one without the other fails here.
  for (const PanelFieldInfo& field : PanelFieldInfos) {
    EXPECT_EQ(panel.FieldText(field.field), field.defaultText) << field.option;
  }
  EXPECT_EQ(panel.Options(), ParseCommandLine({"zsurf"}).options);
}

TEST_F(ControlPanel, TheCommandLineFillsTheFieldsAndTheOptionsAndWaitsForStart) {
  // Taken before the panel is filled, as the empty picture to compare with at the end.
  const std::vector<std::uint8_t> white = Raster();
  // The --x1 here also brings in the upper y by the scale rule, though --y2 is not typed, and
  // --levels is left without a count.
  FillPanel(panel,
            ParseCommandLine({"zsurf", "--formula", "x*y", "--x1", "-6", "--gaps", "-t", "2",
                              "--grid", "161", "--levels", "--to", "3", "--z-scale", "fit"}));
  EXPECT_EQ(Edit("EditRov")->text(), "x*y");
  EXPECT_EQ(Edit("EditX1")->text(), "-6");
  EXPECT_EQ(Edit("EditY2")->text(), "4.00");  // 9 wide: 6 high from -2
  EXPECT_EQ(Edit("EditT")->text(), "2");
  EXPECT_EQ(Edit("EditTEnd")->text(), "3");
  // Not on the command line, so the field keeps its default.
  EXPECT_EQ(Edit("EditAlfa")->text(), "30");
  EXPECT_EQ(panel.Options(),
            (PictureOptions{.Gaps = true, .GridLines = 161, .Levels = true, .ZScale = {1, true}}));
  // The View menu marks what the options are; the mesh, on by default, is
  // greyed while the surface is off, Clear markers while there are none.
  QStringList checked, greyed;
  QList<QAction*> commands = View().ViewMenu()->actions();
  // Counts by index because the loop appends to the list it walks: each submenu's actions go to
  // the end and are visited in turn. Iterators would not survive the growth.
  for (qsizetype i = 0; i < commands.size(); ++i) {
    if (commands[i]->menu()) commands += commands[i]->menu()->actions();
    if (commands[i]->isChecked()) checked << commands[i]->text();
    if (!commands[i]->isEnabled()) greyed << commands[i]->text();
  }
  // The order is that of the walk: the menu's own entries first, then those of its submenus, which
  // is why the grid, level count and fit come last.
  EXPECT_EQ(checked, (QStringList{"&Mesh", "&Gaps where undefined", "&Intersection curves",
                                  "&Level lines", "161 x 161 lines", "About &10 levels", "&Fit"}));
  EXPECT_EQ(greyed, (QStringList{"&Mesh", "Clear mar&kers"}));
  // Lets queued events such as repaints run first, so that a drawing merely put off would show in
  // the comparison.
  QApplication::processEvents();
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), white);  // nothing drawn before Start
}

}  // namespace
}  // namespace zsurf
