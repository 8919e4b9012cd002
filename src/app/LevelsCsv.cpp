// --levels-csv and --intersections-csv: the level lines and the curves where
// the surfaces meet, for the command line's fields, written before the
// picture is drawn or the panel shown.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "output/CheckedFile.h"
#include "plot/Intersections.h"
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

int WriteIntersectionsCsv(const CommandLine& line) {
  if (!line.intersectionsCsv) return 0;
  const PlotFields fields = FieldsOf(line);
  // Every shown surface's heights, evaluated as a drawing evaluates them.
  std::vector<std::unique_ptr<SurfaceHeights>> heights;
  std::vector<NumberedHeights> surfaces;
  std::vector<std::string> formulas;
  for (std::size_t n = 0; n <= line.options.Further.size(); ++n) {
    if (n > 0 && !line.options.Further[n - 1].Shown) continue;
    const std::string& formula = n == 0 ? fields.Formula : line.options.Further[n - 1].Formula;
    auto surface = std::make_unique<SurfaceHeights>();
    surface->Prepare({formula, fields.Limits, fields.Parameters, line.options.GridLines,
                      line.options.Gaps});
    surface->EvaluateLinesBefore(surface->Lines());
    if (surface->FailedLine()) {
      const PointFailure& failure = surface->Failure();
      std::fprintf(stderr, "%s%s\n", failure.Text().c_str(), failure.Fault ? "." : "");
      if (n > 0) {
        PrintSurfacePlace(int(n) + 1, formula, failure.Error);
      } else if (failure.Error) {
        PrintFormulaPlace(formula, *failure.Error);
      }
      return 1;
    }
    surfaces.push_back({surface.get(), int(n)});
    heights.push_back(std::move(surface));
  }
  const IntersectionSet set = ComputeIntersections(surfaces);
  for (const std::string& meeting : MeetingTexts(set)) {
    std::fprintf(stderr, "zsurf: %s\n", meeting.c_str());
  }
  if (const QString error = WriteWholeFile(*line.intersectionsCsv, IntersectionsCsv(set));
      !error.isEmpty()) {
    std::fprintf(stderr, "zsurf: cannot write %s: %s\n", qPrintable(*line.intersectionsCsv),
                 qPrintable(error));
    return 1;
  }
  return 0;
}

}  // namespace zsurf
