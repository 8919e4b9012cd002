#pragma once
// zsurf's command line: one option per field of the control panel
// (PanelFieldInfos), one per View option (OptionTable.h), --output, which
// draws without any window, --session, which starts from a session file (the
// options given with it override its lines), and --save-session, which writes
// the session the options describe without any window, and --animate, which
// draws Play's walk of t into a GIF with --output; --output FILE.stl or
// FILE.obj writes the surface closed into a solid, with --base and --size.
// Parsing is apart from start-up so that it can be tested without a display.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <set>

#include "output/AnimationFiles.h"
#include "output/PictureFiles.h"
#include "output/SolidFiles.h"
#include "plot/DrawingInputs.h"
#include "plot/PanelFieldId.h"
#include "plot/PictureOptions.h"

namespace zsurf {

// The picture area that the upper y follows when --y2 is not given: the
// view window's at start-up.

struct CommandLine {
  enum class Action { Start, Draw, SaveSession, Help, Version, Error };
  Action action = Action::Start;
  // Help: the help text; Version: the version line; Error: what is wrong,
  // then the usage.
  QString text;
  // Every field's text, in PanelField's order: the default or the option's.
  std::array<QString, PanelFieldCount> fields;
  // The fields given on the command line (Y2 also when the upper-y rule
  // filled it).
  std::set<PanelField> given;
  const QString& Text(PanelField field) const { return fields[IndexOf(field)]; }
  // The View options; their further surfaces are those of --with and
  // --with-hidden, given once for each in their order (more than
  // FurtherSurfacesMost is an Error), which take the place of a session's.
  PictureOptions options;
  QString output;  // Draw: the file; SaveSession: the session file
  PictureFormat format = PictureFormat::Png;
  // Draw with --animate: the frames' t, the output a GIF; and each frame's time.
  std::optional<AnimationRange> animation;
  int frameDelayMs = DefaultFrameDelayMs;
  // Draw into a .stl or .obj: the solid's format, and its base and size.
  std::optional<SolidFormat> solid;
  SolidRequest solidRequest;
  std::optional<QString> levelsCsv;  // where the level lines' vertices go
  std::optional<QString> intersectionsCsv;  // where the surfaces' curves go
  std::optional<QString> platform;   // -platform, which Qt reads itself
};

// The program's version, as CMake's project gives it.
QString ZsurfVersion();

// Parses the arguments (the program's name first). A lone argument ending in
// .zsurf is a session, as with --session; a session file that cannot be read
// or is refused is an Error naming the file and the line. A malformed number or one
// out of range (by the fields' own rule), an unknown grid, an unknown
// extension of --output, --base or --size without a solid's --output, or an
// option given twice is an Error, like an unknown option.
CommandLine ParseCommandLine(const QStringList& arguments);

// The session file's text for the line's fields and options.
std::string SessionOf(const CommandLine& line);

// The fields as numbers, for a drawing without the panel. Only for a parsed
// command line, whose numbers were checked.
PlotFields FieldsOf(const CommandLine& line);

}  // namespace zsurf
