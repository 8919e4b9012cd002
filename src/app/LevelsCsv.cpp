// --levels-csv: the level lines of the command line's fields, written before
// the picture is drawn or the panel shown.

#include <cstdio>

#include "app/StartUp.h"
#include "output/CheckedFile.h"
#include "plot/LevelLines.h"
#include "plot/PlotDriver.h"

namespace zsurf {

int WriteLevelsCsv(const CommandLine& line) {
  if (!line.levelsCsv) return 0;
  const PlotFields fields = FieldsOf(line);
  View3D view;
  SurfaceHeights heights;
  try {
    // Evaluates the heights for the fields, as a drawing would.
    ProjectedBounds(view, fields, line.options, heights);
  } catch (const FloatingPointFault& fault) {
    // The heights' projection left the double range: the drawing would end
    // in this fault, so no lines are written for it.
    std::fprintf(stderr, "%s.\n", fault.what());
    return 1;
  }
  // A formula message stops the heights as it stops a drawing: the message,
  // and no file.
  if (heights.FailedLine()) {
    const PointFailure& failure = heights.Failure();
    std::fprintf(stderr, "%s%s\n", failure.Text().c_str(), failure.Fault ? "." : "");
    if (failure.Error) PrintFormulaPlace(fields.Formula, *failure.Error);
    return 1;
  }
  const std::string text = LevelsCsv(ComputeLevelLines(heights, line.options.LevelCount));
  if (const QString error = WriteWholeFile(*line.levelsCsv, text); !error.isEmpty()) {
    std::fprintf(stderr, "zsurf: cannot write %s: %s\n", qPrintable(*line.levelsCsv),
                 qPrintable(error));
    return 1;
  }
  return 0;
}

}  // namespace zsurf
