#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <algorithm>

#include "plot/PanelFields.h"

namespace zsurf {

namespace {

std::optional<double> Number(const QString& text) {
  return FieldNumber(text.toStdString());
}

QString HelpText(const QCommandLineParser& parser) {
  // The program's name as typed, not the file's (or no name, before the
  // application object exists).
  QString text = parser.helpText();
  const qsizetype options = text.indexOf(" [options]");
  if (text.startsWith("Usage: ") && options > 0) text.replace(7, options - 7, "zsurf");
  return text;
}

CommandLine Failed(const QCommandLineParser& parser, const QString& error) {
  CommandLine line;
  line.action = CommandLine::Action::Error;
  line.text = "zsurf: " + error + "\n\n" + HelpText(parser);
  return line;
}

}  // namespace

QString ZsurfVersion() {
  return ZSURF_VERSION;
}

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Draws z = f(x,y) as a wireframe in orthographic projection. The options fill the\n"
      "control panel's fields, and the program waits for Start; with --output it draws\n"
      "the picture into the file without any window and ends.");
  // Qt's own -platform has one dash.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({"h", "help"}, "Shows this help and ends.");
  const QCommandLineOption version({"v", "version"}, "Shows the version and ends.");
  parser.addOption(help);
  parser.addOption(version);
  for (const FieldOption& field : FieldOptions) {
    parser.addOption({field.option, field.description, field.valueName, field.defaultText});
  }
  const QCommandLineOption hidden("hidden-lines", "View: hidden lines.");
  const QCommandLineOption colour("colour", "View: colour by height.");
  const QCommandLineOption box("box", "View: box and axes.");
  const QCommandLineOption grid("grid", "View: lines per family, 41, 81, 161, 401 or 801.", "lines",
                                "41");
  const QCommandLineOption gaps("gaps", "View: gaps where f is undefined.");
  const QCommandLineOption output(
      "output", "Draws into the file (.png, .svg or .pdf) without a window, and ends.", "file");
  QCommandLineOption platform("platform", "Qt's window system.", "name");
  platform.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOptions({hidden, colour, box, grid, gaps, output, platform});

  if (!parser.parse(arguments)) return Failed(parser, parser.errorText());
  CommandLine line;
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
  if (!parser.positionalArguments().isEmpty()) {
    return Failed(parser, "unexpected argument: " + parser.positionalArguments().constFirst());
  }
  for (const FieldOption& field : FieldOptions) {
    const QString text = parser.value(field.option);
    if (field.field != QStringLiteral("EditRov") && !Number(text)) {
      return Failed(parser, QString("--%1: \"%2\" is not a number").arg(field.option, text));
    }
    line.fields[field.field] = text;
    if (parser.isSet(field.option)) line.given << field.field;
  }
  // The upper y follows the other three as the panel's SetY2 writes it.
  const bool scaleGiven = parser.isSet("x1") || parser.isSet("x2") || parser.isSet("y1");
  if (scaleGiven && !parser.isSet("y2")) {
    const double x1 = *Number(line.fields["EditX1"]), x2 = *Number(line.fields["EditX2"]);
    const double y1 = *Number(line.fields["EditY1"]);
    try {
      const double y2 = UpperY(x1, x2, y1, PictureWidth, PictureHeight);
      line.fields["EditY2"] = QString::fromStdString(UpperYText(y2, y1));
      line.given << "EditY2";
    } catch (const FloatingPointFault&) {
      // The fields stay as given; Start or the drawing reports the fault.
    }
  }
  line.options.HiddenLines = parser.isSet(hidden);
  line.options.Colour = parser.isSet(colour);
  line.options.Box = parser.isSet(box);
  line.options.Gaps = parser.isSet(gaps);
  bool isNumber = false;
  line.options.GridLines = parser.value(grid).trimmed().toInt(&isNumber);
  if (!isNumber || std::find(GridLineChoices.begin(), GridLineChoices.end(),
                             line.options.GridLines) == GridLineChoices.end()) {
    return Failed(parser, "--grid: \"" + parser.value(grid) + "\" is not 41, 81, 161, 401 or 801");
  }
  if (parser.isSet(platform)) line.platform = parser.value(platform);
  if (parser.isSet(output)) {
    // Refused before the file is touched, as Start refuses it before clearing.
    const PlotFields fields = FieldsOf(line);
    if (const std::optional<ScaleWindowFault> fault =
            ScaleWindowFaultOf(fields.ViewX1, fields.ViewX2, fields.ViewY1, fields.ViewY2,
                               PictureWidth, PictureHeight)) {
      return Failed(parser, QString::fromStdString(ScaleWindowMessage(*fault)));
    }
  }
  if (parser.isSet(output)) {
    line.output = parser.value(output);
    const std::optional<PictureFormat> format = FormatOfFile(line.output);
    if (line.output.isEmpty() || !format) {
      return Failed(parser, "--output: \"" + line.output + "\" does not end in .png, .svg or .pdf");
    }
    line.format = *format;
    line.action = CommandLine::Action::Draw;
  }
  return line;
}

PlotFields FieldsOf(const CommandLine& line) {
  const auto number = [&](const char* field) { return Number(line.fields.at(field)).value_or(0); };
  PlotFields fields;
  fields.Formula = line.fields.at("EditRov").toStdString();
  fields.Alfa = number("EditAlfa");
  fields.Beta = number("EditBeta");
  fields.ViewX1 = number("EditX1");
  fields.ViewX2 = number("EditX2");
  fields.ViewY1 = number("EditY1");
  fields.ViewY2 = number("EditY2");
  fields.Limits = {number("EditBoundX1"), number("EditBoundX2"), number("EditBoundY1"),
                   number("EditBoundY2")};
  fields.Parameters.K = number("EditK");
  fields.Parameters.N = number("EditN");
  fields.Parameters.R = number("EditR");
  fields.Parameters.S = number("EditS");
  fields.Parameters.T = number("EditT");
  fields.Parameters.Z = number("EditZ");
  return fields;
}

}  // namespace zsurf
