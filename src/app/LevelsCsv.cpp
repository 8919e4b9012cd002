// --levels-csv: the level lines of the command line's fields, written before
// the picture is drawn or the panel shown.

#include <QFile>
#include <cstdio>

#include "app/StartUp.h"
#include "plot/LevelLines.h"
#include "plot/PlotDriver.h"

namespace zsurf {

int WriteLevelsCsv(const CommandLine& line) {
  if (!line.levelsCsv) return 0;
  View3D view;
  SurfaceHeights heights;
  std::string text;
  try {
    // Evaluates the heights for the fields, as a drawing would.
    ProjectedBounds(view, FieldsOf(line), line.options, heights);
    text = LevelsCsv(ComputeLevelLines(view, heights, line.options.LevelCount));
  } catch (const FloatingPointFault&) {
    // The heights' projection left the double range: the lines are still the
    // function's, but the drawing reports the fault; nothing is written.
  }
  QFile file(*line.levelsCsv);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
    std::fprintf(stderr, "zsurf: cannot write %s: %s\n", qPrintable(*line.levelsCsv),
                 qPrintable(file.errorString()));
    return 1;
  }
  return 0;
}

}  // namespace zsurf
