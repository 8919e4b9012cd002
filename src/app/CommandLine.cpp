/*
 * Turns the program's arguments into a CommandLine: what to do, the panel's field texts, the
 * picture options and the files asked for. ParseCommandLine first completes flags that came
 * without their count, lets QCommandLineParser sort the words, then fills the result in layers:
 * defaults, the session file's values over them, and the options given here on top. The steps
 * depend on their order, since the upper y needs the checked fields and the scale window's check
 * needs the upper y. A refusal returns at once with an Error action and its text, and nothing is
 * printed here. SessionOf and FieldsOf read a filled CommandLine back as a session's text or as
 * the drawing's numbers.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <map>

#include "output/SessionFiles.h"
#include "plot/OptionTable.h"
#include "plot/PanelFields.h"
#include "plot/Session.h"
#include "plot/ZScale.h"

namespace zsurf {

namespace {

// Passes the view's length along, because a string_view need not end in a zero byte.
QString Flag(std::string_view flag) {
  return QString::fromLatin1(flag.data(), qsizetype(flag.size()));
}

// Gives no reason when the text is refused; callers whose message tells "out of range" from "not a
// number" use ReadFieldNumber instead.
std::optional<double> Number(const QString& text) {
  return FieldNumber(text.toStdString());
}

// The one-letter options that --help would show with one dash, as "-k": the
// fields' parameters, which the README and the man page write "--k".
QString WithTwoDashes(QString help) {
  for (const PanelFieldInfo& field : PanelFieldInfos) {
    // Qt shows longer names with two dashes already, so only one-letter names need the change.
    if (std::strlen(field.option) != 1) continue;
    // The names' column is as wide as the longest names, which are longer:
    // the dash takes one of the blanks that pad this line's names.
    const QString one = QString("\n  -%1 <%2>  ").arg(field.option, field.valueName);
    // One dash more and one blank less keep the line's length, so the descriptions stay in their
    // column.
    help.replace(one, QString("\n  --%1 <%2> ").arg(field.option, field.valueName));
  }
  return help;
}

QString HelpText(const QCommandLineParser& parser) {
  // The program's name as typed, not the file's (or no name, before the
  // application object exists).
  QString text = parser.helpText();
  const qsizetype options = text.indexOf(" [options]");
  // "Usage: " is 7 characters long, so the name runs from position 7 up to " [options]". With
  // "Usage: ./zsurf [options]" that is found at 14, and the 7 characters of "./zsurf" are
  // replaced. A help text laid out otherwise stays as it is.
  if (text.startsWith("Usage: ") && options > 0) text.replace(7, options - 7, "zsurf");
  return WithTwoDashes(text);
}

// Starts from a new CommandLine, so whatever the parse had filled in before the refusal is
// dropped.
CommandLine Failed(const QCommandLineParser& parser, const QString& error) {
  CommandLine line;
  line.action = CommandLine::Action::Error;
  line.text = "zsurf: " + error + "\n\n" + HelpText(parser);
  return line;
}

// The first option given more than once, under any of its names; the
// further surfaces' options come once for each surface.
std::optional<QString> RepeatedOption(const QCommandLineParser& parser,
                                      const QList<QCommandLineOption>& options) {
  // Counts under an option's last name, so that its short and long names add up: for "-h --help"
  // both names count as "help", the second makes 2, and "help" is returned. This works because
  // optionNames lists a name once for each time it was given.
  std::map<QString, int> seen;
  for (const QString& name : parser.optionNames()) {
    if (name == Flag(WithFlag) || name == Flag(WithHiddenFlag)) continue;
    for (const QCommandLineOption& option : options) {
      if (!option.names().contains(name)) continue;
      if (++seen[option.names().constLast()] > 1) return option.names().constLast();
    }
  }
  return std::nullopt;
}

// A switched count's flag may come without its count: the parser wants a
// value, so the flag alone gets the count it stands for.
QStringList WithAloneCounts(QStringList arguments) {
  // Works on its own copy of the arguments. A flag followed by a whole number is left for the
  // parser to pair up; any other flag standing alone becomes "--flag=count". A following word that
  // is no number therefore stays a separate argument, and "--flag=5" matches neither spelling and
  // passes unchanged.
  for (const CountOption& option : CountOptions) {
    if (!option.Switched()) continue;
    const QString longName = QString("--") + option.flag, shortName = QString("-") + option.flag;
    // Starts at 1 because the first argument is the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
      // After "--" the parser takes everything as positional, so a word that looks like a flag
      // must not be rewritten there.
      if (arguments[i] == "--") break;
      if (arguments[i] != longName && arguments[i] != shortName) continue;
      bool isNumber = false;
      // Only whether the next word converts matters here; the parser reads its value later. At the
      // end of the list isNumber stays false, so a flag in last place gets its count too.
      if (i + 1 < arguments.size()) arguments[i + 1].trimmed().toInt(&isNumber);
      if (!isNumber) arguments[i] = longName + "=" + QString::number(option.aloneCount);
    }
  }
  return arguments;
}

}  // namespace

QString ZsurfVersion() {
  return ZSURF_VERSION;
}

// Expects the program's name as the first argument, as QCommandLineParser does. The checks run in
// the order written and the first one to fail decides the message, so moving one changes which
// error is shown when several apply.
CommandLine ParseCommandLine(const QStringList& givenArguments) {
  const QStringList arguments = WithAloneCounts(givenArguments);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Draws z = f(x,y) as a wireframe in orthographic projection. The options fill the\n"
      "control panel's fields, and the program waits for Start; with --output it draws\n"
      "the picture into the file without any window and ends.");
  // Qt's own -platform has one dash.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({"h", "help"}, "Shows this help and ends.");
  const QCommandLineOption version({"v", "version"}, "Shows the version and ends.");
  // This list goes both to the parser and to RepeatedOption, so a new option must be added to it
  // to be accepted and to be checked for repeats.
  QList<QCommandLineOption> options = {help, version};
  // The default text makes parser.value give something for a field that was not given, which the
  // loop over the fields below relies on.
  for (const PanelFieldInfo& field : PanelFieldInfos) {
    options.append(
        QCommandLineOption(field.option, field.description, field.valueName, field.defaultText));
  }
  for (const SwitchOption& option : SwitchOptions)
    options.append(QCommandLineOption(option.flag, option.help));
  // The default shown in the help is read from a fresh PictureOptions, so the two cannot drift
  // apart.
  for (const CountOption& option : CountOptions) {
    options.append(QCommandLineOption(
        option.flag, QString(option.help).arg(QString::fromStdString(option.AcceptedText())),
        option.valueName, QString::number(PictureOptions{}.*option.member)));
  }
  const QCommandLineOption with(
      Flag(WithFlag),
      QString("A further surface z = f(x,y), drawn beside the formula field's over the same "
              "limits, grid and parameters; once for each, in their order, at most %1.")
          .arg(FurtherSurfacesMost),
      "formula");
  const QCommandLineOption withHidden(
      Flag(WithHiddenFlag),
      "A further surface kept but not drawn, in its place among the --with surfaces.", "formula");
  options << with << withHidden;
  const QCommandLineOption zScale(
      ZScaleFlag,
      QString("View: heights drawn K times as tall (K > 0, as fields read numbers), or fit: as "
              "tall as makes them span %1 of the function limits' larger side; labels, the "
              "readout and files keep the true heights. 1 when not given.")
          .arg(ZScaleFitShare),
      "K|fit", "1");
  options.append(zScale);
  const QCommandLineOption levelsCsv(
      "levels-csv", "Writes the level lines' vertices into the file as level,x,y lines.", "file");
  const QCommandLineOption intersectionsCsv(
      "intersections-csv",
      "Writes the points of the curves where the shown surfaces meet into the file as "
      "first,second,x,y,z lines (surfaces numbered from 1, the formula's first).",
      "file");
  const QCommandLineOption output(
      "output",
      "Draws into the file (.png, .svg or .pdf; .gif with --animate) without a window, and "
      "ends; .stl or .obj write the surface closed into a solid for printing.",
      "file");
  const QCommandLineOption animate(
      "animate",
      QString("Draws t from FROM to TO in FRAMES frames (%1 to %2) into the --output GIF, which "
              "loops; each frame is what --output draws with --t at the frame's t.")
          .arg(MinAnimationFrames)
          .arg(MaxAnimationFrames),
      "FROM:TO:FRAMES");
  const QCommandLineOption frameDelay(
      "frame-delay",
      QString("--animate: shows each frame for this many milliseconds, rounded to hundredths "
              "of a second; %1 when not given.")
          .arg(DefaultFrameDelayMs),
      "ms", QString::number(DefaultFrameDelayMs));
  const QCommandLineOption base(
      "base",
      "--output FILE.stl or FILE.obj: the height of the solid's flat base, below the surface; "
      "by default the lowest height less a tenth of the heights' range.",
      "z");
  const QCommandLineOption size(
      "size",
      QString("--output FILE.stl or FILE.obj: the solid's longest side in millimetres (%1 to "
              "%2); %3 when not given.")
          .arg(SmallestSolidSizeMm)
          .arg(LargestSolidSizeMm, 0, 'f', 0)
          .arg(DefaultSolidSizeMm),
      "mm", QString::number(DefaultSolidSizeMm));
  const QCommandLineOption session(
      "session", "Starts from the session in the file; the options given override it.", "file");
  const QCommandLineOption saveSession(
      "save-session", "Writes the session the options describe into the file, and ends.", "file");
  // Registered so that parse does not refuse it as unknown; its value is only passed on in
  // line.platform.
  QCommandLineOption platform("platform", "Qt's window system.", "name");
  platform.setFlags(QCommandLineOption::HiddenFromHelp);
  options << output << animate << frameDelay << base << size << levelsCsv << intersectionsCsv
          << session << saveSession << platform;
  parser.addOptions(options);

  // parse, unlike process, neither prints nor ends the program on an error, so the caller decides
  // what to do with the text.
  if (!parser.parse(arguments)) return Failed(parser, parser.errorText());
  if (const std::optional<QString> repeated = RepeatedOption(parser, options)) {
    return Failed(parser, "--" + *repeated + " is given more than once");
  }
  CommandLine line;
  // Help and version are answered before the values are checked, so "--help" works beside a field
  // that is no number, though not beside an unknown or repeated option.
  if (parser.isSet(help)) {
    line.action = CommandLine::Action::Help;
    line.text = HelpText(parser);
    return line;
  }
  if (parser.isSet(version)) {
    line.action = CommandLine::Action::Version;
    line.text = "zsurf " + ZsurfVersion() + "\n";
    return line;
  }
  QStringList positional = parser.positionalArguments();
  std::optional<QString> sessionFile;
  if (parser.isSet(session)) sessionFile = parser.value(session);
  // A single argument ending in .zsurf stands for --session. With --session given too, or with a
  // second argument beside it, it stays in the list and is refused below as unexpected.
  if (!sessionFile && positional.size() == 1 && positional.constFirst().endsWith(".zsurf")) {
    sessionFile = positional.takeFirst();
  }
  if (!positional.isEmpty()) {
    return Failed(parser, "unexpected argument: " + positional.constFirst());
  }
  // The session's lines count as given, under the options given here.
  Session fromFile;
  if (sessionFile) {
    const SessionFileReading reading = ReadSessionFile(*sessionFile);
    // Built without Failed, so that the message about the file is not followed by the whole help.
    if (!reading.session) {
      CommandLine refused;
      refused.action = CommandLine::Action::Error;
      refused.text = "zsurf: " + reading.error + "\n";
      return refused;
    }
    fromFile = *reading.session;
    // Takes all of the session's options at once; the code below changes only those that were
    // given here.
    line.options = fromFile.options;
  }
  for (const PanelFieldInfo& field : PanelFieldInfos) {
    const std::optional<std::string>& saved = fromFile.fields[IndexOf(field.field)];
    const QString text = !parser.isSet(field.option) && saved ? QString::fromStdString(*saved)
                                                              : parser.value(field.option);
    // The number is only checked here. The text is kept as typed, and FieldsOf converts it again.
    if (field.IsNumber()) {
      const FieldReading number = ReadFieldNumber(text.toStdString());
      if (number.outOfRange) {
        return Failed(parser,
                      QString("--%1: %2 is out of range").arg(field.option, text.trimmed()));
      }
      if (!number.value) {
        return Failed(parser, QString("--%1: \"%2\" is not a number").arg(field.option, text));
      }
    }
    line.fields[IndexOf(field.field)] = text;
    // A field saved in the session counts as given. A saved upper y is therefore kept even when
    // --x1 or another of the three is given here.
    if (parser.isSet(field.option) || saved) line.given.insert(field.field);
  }
  // The upper y follows the other three as the panel's SetY2 writes it.
  const auto given = [&](PanelField field) { return line.given.contains(field); };
  // Dereferences without a test, so it may be used only after the loop above has refused texts
  // that are no numbers.
  const auto number = [&](PanelField field) { return *Number(line.Text(field)); };
  if ((given(PanelField::X1) || given(PanelField::X2) || given(PanelField::Y1)) &&
      !given(PanelField::Y2)) {
    const double y1 = number(PanelField::Y1);
    try {
      const double y2 =
          UpperY(number(PanelField::X1), number(PanelField::X2), y1, PictureWidth, PictureHeight);
      line.fields[IndexOf(PanelField::Y2)] = QString::fromStdString(UpperYText(y2, y1));
      line.given.insert(PanelField::Y2);
    } catch (const FloatingPointFault&) {
      // The fields stay as given; Start or the drawing reports the fault.
    }
  }
  for (const SwitchOption& option : SwitchOptions) {
    // A flag that is absent changes nothing, so the session's or the default setting stands.
    if (parser.isSet(option.flag)) line.options.*option.member = !option.flagTurnsOff;
  }
  for (const CountOption& option : CountOptions) {
    // Without this the parser's default would overwrite the session's count. With no session the
    // default goes on through the same checks.
    if (sessionFile && !parser.isSet(option.flag)) continue;
    const QString text = parser.value(option.flag);
    bool isNumber = false;
    const int count = text.trimmed().toInt(&isNumber);
    if (!isNumber || !option.Accepts(count)) {
      return Failed(parser,
                    QString("--%1: \"%2\" is not %3")
                        .arg(option.flag, text, QString::fromStdString(option.AcceptedText())));
    }
    line.options.*option.member = count;
    // The switch goes on only for a flag given here; a count that is merely the default leaves it
    // alone.
    if (option.Switched() && parser.isSet(option.flag)) line.options.*option.switchMember = true;
  }
  if (parser.isSet(zScale)) {
    const QString text = parser.value(zScale);
    const std::optional<ZScaleChoice> choice = ReadZScale(text.toStdString());
    if (!choice) {
      return Failed(parser,
                    QString("--z-scale: \"%1\" is neither a positive number nor fit").arg(text));
    }
    line.options.ZScale = *choice;
  }
  // The further surfaces given here take the place of the session's.
  if (parser.isSet(with) || parser.isSet(withHidden)) {
    // The parser keeps the values of the two options in separate lists, which loses their common
    // order. Walking optionNames with one index into each list restores it: shown A, hidden B,
    // shown C give the lists {A, C} and {B}, and the loop appends A, B, C.
    const QStringList shown = parser.values(with), hidden = parser.values(withHidden);
    qsizetype nextShown = 0, nextHidden = 0;
    line.options.Further.clear();
    for (const QString& name : parser.optionNames()) {
      const bool isShown = name == Flag(WithFlag);
      if (!isShown && name != Flag(WithHiddenFlag)) continue;
      // Tested before appending, so exactly FurtherSurfacesMost surfaces are accepted and the next
      // one is refused.
      if (line.options.Further.size() >= FurtherSurfacesMost) {
        return Failed(parser, "--" + name + ": " + QString::fromStdString(TooManySurfacesText()));
      }
      const QString& formula = isShown ? shown[nextShown++] : hidden[nextHidden++];
      line.options.Further.push_back({formula.toStdString(), isShown});
    }
  }
  if (parser.isSet(levelsCsv)) line.levelsCsv = parser.value(levelsCsv);
  if (parser.isSet(intersectionsCsv)) line.intersectionsCsv = parser.value(intersectionsCsv);
  if (parser.isSet(platform)) line.platform = parser.value(platform);
  // Both options store their file in line.output and set line.action, so only one of them may be
  // given.
  if (parser.isSet(output) && parser.isSet(saveSession)) {
    return Failed(parser, "--output and --save-session cannot be given together");
  }
  if (parser.isSet(saveSession)) {
    line.output = parser.value(saveSession);
    if (line.output.isEmpty()) return Failed(parser, "--save-session: no file");
    line.action = CommandLine::Action::SaveSession;
  }
  // Found out before line.output is set, because the scale window's check and those of --base and
  // --size depend on it. A solid skips the scale window's check.
  const std::optional<SolidFormat> solid =
      parser.isSet(output) ? SolidFormatOfFile(parser.value(output)) : std::nullopt;
  if (parser.isSet(output) && !solid) {
    // Refused before the file is touched, as Start refuses it before clearing.
    const PlotFields fields = FieldsOf(line);
    if (const std::optional<ScaleWindowFault> fault =
            ScaleWindowFaultOf(fields.ViewX1, fields.ViewX2, fields.ViewY1, fields.ViewY2,
                               PictureWidth, PictureHeight)) {
      return Failed(parser, QString::fromStdString(ScaleWindowMessage(*fault)));
    }
  }
  if (parser.isSet(animate)) {
    if (!parser.isSet(output)) return Failed(parser, "--animate needs --output FILE.gif");
    // Looks only at the command line, so a t that comes from the session is not refused.
    if (parser.isSet("t")) {
      return Failed(parser, "--animate gives t its values: --t cannot be given with it");
    }
    const AnimationRangeReading reading = ReadAnimationRange(parser.value(animate).toStdString());
    if (!reading.range) {
      return Failed(parser, "--animate: " + QString::fromStdString(reading.error));
    }
    line.animation = reading.range;
  }
  if (parser.isSet(frameDelay)) {
    if (!parser.isSet(animate)) return Failed(parser, "--frame-delay needs --animate");
    const QString text = parser.value(frameDelay);
    bool isNumber = false;
    line.frameDelayMs = text.trimmed().toInt(&isNumber);
    // A failed conversion gives 0, which is an accepted delay, so isNumber has to be tested as
    // well.
    if (!isNumber || line.frameDelayMs < 0 || line.frameDelayMs > MaxFrameDelayMs) {
      return Failed(parser, QString("--frame-delay: \"%1\" is not a whole number of "
                                    "milliseconds from 0 to %2")
                                .arg(text)
                                .arg(MaxFrameDelayMs));
    }
  }
  // With --animate these are refused even for a .stl or .obj file, before the file's ending is
  // checked against .gif.
  for (const QCommandLineOption* option : {&base, &size}) {
    if (parser.isSet(*option) && (!solid || parser.isSet(animate))) {
      return Failed(parser,
                    "--" + option->names().constFirst() + " needs --output FILE.stl or FILE.obj");
    }
  }
  if (parser.isSet(base)) {
    const QString text = parser.value(base);
    const FieldReading number = ReadFieldNumber(text.toStdString());
    if (!number.value) {
      return Failed(parser, number.outOfRange
                                ? QString("--base: %1 is out of range").arg(text.trimmed())
                                : QString("--base: \"%1\" is not a number").arg(text));
    }
    line.solidRequest.Base = *number.value;
  }
  if (parser.isSet(size)) {
    const QString text = parser.value(size);
    const std::optional<double> number = Number(text);
    // Written as a negated range so that a NaN, which fails both comparisons, would be refused
    // too.
    if (!number || !(*number >= SmallestSolidSizeMm && *number <= LargestSolidSizeMm)) {
      return Failed(parser, QString("--size: \"%1\" is not a number of millimetres from %2 to %3")
                                .arg(text)
                                .arg(SmallestSolidSizeMm)
                                .arg(LargestSolidSizeMm, 0, 'f', 0));
    }
    line.solidRequest.SizeMm = *number;
  }
  if (parser.isSet(output)) {
    line.output = parser.value(output);
    // Lower-cased, so "wave.GIF" counts as a GIF. The two checks below make .gif and --animate
    // require each other.
    const bool gif = QFileInfo(line.output).suffix().toLower() == "gif";
    if (line.animation && !gif) {
      return Failed(parser,
                    "--output: \"" + line.output + "\" does not end in .gif, as --animate needs");
    }
    if (gif && !line.animation) {
      return Failed(parser, "--output: \"" + line.output +
                                "\" does not end in .png, .svg, .pdf, .stl or .obj (a .gif needs "
                                "--animate)");
    }
    line.solid = solid;
    const std::optional<PictureFormat> format = FormatOfFile(line.output);
    // Animations and solids are let through because their endings have been settled above.
    if (!line.animation && !solid && (line.output.isEmpty() || !format)) {
      return Failed(parser, "--output: \"" + line.output +
                                "\" does not end in .png, .svg, .pdf, .stl or .obj");
    }
    // Only an animation or a solid can get here without a picture format; the field then holds
    // Png, and line.animation or line.solid tells what to write.
    line.format = format.value_or(PictureFormat::Png);
    line.action = CommandLine::Action::Draw;
  }
  // Without --output or --save-session the action is still the one a new CommandLine starts with.
  return line;
}

// Hands over the texts as typed rather than numbers, with defaults included, so what was given and
// what was not is no longer told apart.
std::string SessionOf(const CommandLine& line) {
  std::array<std::string, PanelFieldCount> texts;
  for (const PanelFieldInfo& field : PanelFieldInfos) {
    texts[IndexOf(field.field)] = line.Text(field.field).toStdString();
  }
  return WriteSession(texts, line.options);
}

PlotFields FieldsOf(const CommandLine& line) {
  PlotFields fields;
  fields.Formula = line.Text(PanelField::Formula).toStdString();
  for (const PanelField field : DrawingNumberFields) {
    // DrawingInput gives access to the field's place in fields. The 0 is for a text that is no
    // number, which ParseCommandLine refuses before it calls this.
    DrawingInput(fields, field) = Number(line.Text(field)).value_or(0);
  }
  return fields;
}

}  // namespace zsurf
