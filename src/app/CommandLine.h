#pragma once
// zsurf's command line: one option per field of the control panel, the View
// menu's options, and --output, which draws without any window. Parsing is
// apart from start-up so that it can be tested without a display.

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

#include "panel/PictureFiles.h"
#include "plot/PictureOptions.h"

namespace zsurf {

// A field option: its name on the command line, the panel's field, and the
// field's text at start-up.
struct FieldOption {
  const char* option;
  const char* field;
  const char* defaultText;
  const char* valueName;
  const char* description;
};
inline constexpr FieldOption FieldOptions[] = {
    {"formula", "EditRov", "exp(-x^2-y^2)", "formula", "The formula f(x,y)."},
    {"alfa", "EditAlfa", "30", "degrees", "The horizontal viewing angle."},
    {"beta", "EditBeta", "20", "degrees", "The vertical viewing angle."},
    {"x1", "EditX1", "-3", "number", "Scale: the window's left edge."},
    {"x2", "EditX2", "3", "number", "Scale: the window's right edge."},
    {"y1", "EditY1", "-2", "number", "Scale: the window's bottom edge."},
    {"y2", "EditY2", "2", "number",
     "Scale: the window's top edge (else it follows the picture's aspect)."},
    {"bx1", "EditBoundX1", "-2", "number", "Function limits: x from."},
    {"bx2", "EditBoundX2", "2", "number", "Function limits: x to."},
    {"by1", "EditBoundY1", "-2", "number", "Function limits: y from."},
    {"by2", "EditBoundY2", "2", "number", "Function limits: y to."},
    {"k", "EditK", "0", "number", "The parameter k."},
    {"n", "EditN", "0", "number", "The parameter n."},
    {"r", "EditR", "0", "number", "The parameter r."},
    {"s", "EditS", "0", "number", "The parameter s."},
    {"t", "EditT", "0", "number", "The parameter t."},
    {"z", "EditZ", "0", "number", "The parameter z."},
};

// The picture area that the upper y follows when --y2 is not given: the
// view window's at start-up.
inline constexpr int PictureWidth = 750, PictureHeight = 500;

struct CommandLine {
  enum class Action { Start, Draw, Help, Version, Error };
  Action action = Action::Start;
  // Help: the help text; Version: the version line; Error: what is wrong,
  // then the usage.
  QString text;
  // Every field's text, by the panel's field name: the default or the option's.
  std::map<QString, QString> fields;
  // The fields given on the command line (EditY2 also when the upper-y rule
  // filled it).
  QStringList given;
  PictureOptions options;
  QString output;  // Draw: the file
  PictureFormat format = PictureFormat::Png;
  std::optional<QString> platform;  // -platform, which Qt reads itself
};

// The program's version, as CMake's project gives it.
QString ZsurfVersion();

// Parses the arguments (the program's name first). A malformed number (by the
// fields' own rule), an unknown grid or an unknown extension of --output is an
// Error, like an unknown option.
CommandLine ParseCommandLine(const QStringList& arguments);

// The fields as numbers, for a drawing without the panel. Only for a parsed
// command line, whose numbers were checked.
PlotFields FieldsOf(const CommandLine& line);

}  // namespace zsurf
