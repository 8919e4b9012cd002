// --output FILE.stl or FILE.obj: the command line's surface closed into a
// solid, without any window.

#include <cstdio>

#include "app/StartUp.h"
#include "plot/GapText.h"
#include "plot/PlotDriver.h"
#include "plot/SolidMesh.h"

namespace zsurf {

int SolidToFile(const CommandLine& line) {
  const PlotFields fields = FieldsOf(line);
  SurfaceHeights heights;
  heights.Prepare({fields.Formula, fields.Limits, fields.Parameters, line.options.GridLines,
                   line.options.Gaps});
  heights.EvaluateLinesBefore(heights.Lines());
  // A formula message or a fault stops the heights as it stops a drawing:
  // the message with its place, and no file, since a part of a surface is
  // no solid of it.
  if (heights.FailedLine()) {
    const PointFailure& failure = heights.Failure();
    std::fprintf(stderr, "%s%s\n", failure.Text().c_str(), failure.Fault ? "." : "");
    if (failure.Error) PrintFormulaPlace(fields.Formula, *failure.Error);
    return 1;
  }
  if (heights.UndefinedPoints() > 0) {
    std::fprintf(
        stderr, "%s\n",
        UndefinedPointsText(heights.UndefinedPoints(), heights.FirstUndefined().Text()).c_str());
  }
  // In the picture's proportions: with --z-scale, heights as tall as it draws them.
  SolidRequest request = line.solidRequest;
  request.HeightFactor = PictureZScale(fields, line.options, heights);
  const SolidBuild build = BuildSolid(heights, request);
  if (!build.Mesh) {
    std::fprintf(stderr, "zsurf: %s; %s was not written\n", build.Error.c_str(),
                 qPrintable(line.output));
    return 1;
  }
  const QString error = WriteSolid(line.output, *line.solid, *build.Mesh, "z = " + fields.Formula);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "zsurf: cannot write %s: %s\n", qPrintable(line.output),
                 qPrintable(error));
    return 1;
  }
  return 0;
}

}  // namespace zsurf
