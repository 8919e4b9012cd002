#pragma once
// The two ways zsurf starts: drawing into a file without any window, or the
// windows, once a display is known to answer.

#include <QString>
#include <optional>
#include <string>

#include "app/CommandLine.h"

namespace zsurf {

// Draws the command line's picture into its file on Qt's offscreen platform:
// no display is needed. Returns the exit code: 0 drawn, 1 when the drawing
// ended in a formula message or a fault (the text on standard error, the
// picture up to there written) or the file could not be written. With
// --animate, the frames into a GIF: 1 when a frame's drawing ended in a
// formula message or a fault (nothing written, the frame's t on standard
// error), or the file could not be written.
int DrawToFile(const char* program, const CommandLine& line);

// With --output FILE.stl or FILE.obj: the surface closed into a solid (see
// SolidMesh.h), written into the file. Returns 0, or 1 when the formula's
// message or a fault stops the heights (the message and its place on
// standard error), when there is no sound solid (why, on standard error), or
// when the file could not be written; in each case nothing is written.
int SolidToFile(const CommandLine& line);

// With --levels-csv: writes the level lines of the command line's fields into
// the file. Returns 0, or 1 when the formula's message or a fault stops the
// heights (the message on standard error, nothing written) or the file could
// not be written (the reason on standard error, the old file as it was).
int WriteLevelsCsv(const CommandLine& line);
// With --intersections-csv: writes the curves where the command line's shown
// surfaces meet, "first,second,x,y,z" a line; says which pairs touch or
// coincide. 0 when written or not asked for; 1 after a formula's message
// (naming a further surface) or a failed write, with nothing written.
int WriteIntersectionsCsv(const CommandLine& line);

// Where a formula message points, for standard error after the message: the
// note on a formula refused for its length, then the formula with a caret
// line under the place.
void PrintFormulaPlace(const std::string& formula, const FormulaError& error);

// Where a further surface's message points, after the message: the note on
// a formula refused for its length, then "surface N: " and the formula with
// the caret line under the place; without a place (a fault), the surface's
// line alone.
void PrintSurfacePlace(int surface, const std::string& formula,
                       const std::optional<FormulaError>& error);

// Before --output draws: each shown further surface's formula compiled and
// its program checked for a missing operand or operator; the first wrong one
// reported as the formula field's message would be, with the surface's
// number (surface 2 for the first --with). Returns 0, or 1 once reported.
// A wrong formula field is left to the drawing to report, first; so are the
// messages of a point (ln(x)), which the drawing meets.
int CheckFurtherFormulas(const CommandLine& line);

// Why the windows cannot be shown: the platform requested (-platform, else
// QT_QPA_PLATFORM, else Qt's default) is not installed, or needs a display
// that is not there or does not answer. Nothing when they can.
std::optional<std::string> DisplayProblem(const std::optional<QString>& platformArgument);

// The one line zsurf prints for such a problem.
std::string NoDisplayMessage(const std::string& problem);

// Fills every field of the panel with the command line's text (the default
// where no option gave one) and sets its View options.
class TControl_Panel;
void FillPanel(TControl_Panel& panel, const CommandLine& line);

}  // namespace zsurf
