#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/StartUp.h"
#include "formula/PlaceText.h"
#include "numeric/FloatingPointFault.h"
#include "plot/GapText.h"
#include "output/LabelPainter.h"

namespace zsurf {

namespace {

// Standard error carries zsurf's own messages only: Qt's warnings about the
// environment (no runtime folder, libpng's report of a failed write, which
// zsurf reports itself) are not for a script.
void OnlySevereMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
  }
}

// Qt's fonts need the application object, whose platform and font set-up
// cost more than a plain drawing: it is made when the first label is drawn,
// or before a vector picture is written, and never for a PNG without text.
class Application {
 public:
  explicit Application(const char* program) : program_(const_cast<char*>(program)) {}
  void Need() {
    if (application_) return;
    // The offscreen platform draws text as any other; no display is asked for.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    QGuiApplication::setApplicationName("zsurf");
  }

 private:
  char* program_;
  int argc_ = 1;
  char* argv_[2] = {program_, nullptr};
  std::unique_ptr<QGuiApplication> application_;
};

class LabelsWhenNeeded : public LabelPainter {
 public:
  explicit LabelsWhenNeeded(Application& application) : application_(application) {}
  PixelRect Paint(Raster& raster, const PictureLabel& label) override {
    application_.Need();
    return painter_.Paint(raster, label);
  }

 private:
  Application& application_;
  QtLabelPainter painter_;
};

// With gaps on, the points left out, as the status line tells them, after
// the lead; true for a picture that left out every point, which has nothing
// to show.
bool ReportGaps(const PictureDrawing& drawing, const PictureOptions& options,
                const std::string& lead = {}) {
  const RunOutcome& outcome = drawing.Outcome;
  if (outcome.UndefinedPoints == 0) return false;
  std::fprintf(stderr, "%s%s\n", lead.c_str(),
               UndefinedPointsText(outcome.UndefinedPoints, outcome.FirstUndefined).c_str());
  return outcome.UndefinedPoints >= options.GridLines * options.GridLines;
}

// The formula message or fault that ended the drawing, with its place in the
// formula and, for a further surface's, which surface; true when there was one.
bool ReportEnding(const PictureDrawing& drawing, const PlotFields& fields,
                  const PictureOptions& options) {
  const std::optional<std::string> ending = drawing.Ending();
  if (!ending) return false;
  std::fprintf(stderr, "%s\n", ending->c_str());
  const int further = drawing.Outcome.FailedSurface;
  const std::optional<FormulaError>& failure = drawing.Outcome.Failure;
  if (further > 0 && std::size_t(further) <= options.Further.size()) {
    const std::optional<FormulaError> place =
        drawing.Fault ? std::nullopt : std::optional<FormulaError>(failure);
    PrintSurfacePlace(further + 1, options.Further[further - 1].Formula, place);
  } else if (!drawing.Fault && failure) {
    PrintFormulaPlace(fields.Formula, *failure);
  }
  return true;
}

// The frames of --animate into the GIF. A frame that ends in a message
// writes nothing at all: a script gets no animation that stops short.
int AnimateToFile(View3D& view, const PlotFields& fields, const CommandLine& line) {
  const std::vector<std::string> texts = AnimationTTexts(*line.animation);
  bool empty = false;
  const AnimationOutcome outcome =
      WriteAnimation(line.output, view, fields, line.options, texts, line.frameDelayMs, {},
                     [&](int frame, const PictureDrawing& drawing) {
                       if (!drawing.Ending())
                         empty |= ReportGaps(drawing, line.options, "t = " + texts[frame] + ": ");
                     });
  if (outcome.FailedFrame) {
    std::fprintf(stderr, "zsurf: frame %d of %zu, t = %s, ended in a message; %s was not written\n",
                 *outcome.FailedFrame + 1, texts.size(), texts[*outcome.FailedFrame].c_str(),
                 qPrintable(line.output));
    ReportEnding(outcome.Failure, fields, line.options);
    return 1;
  }
  if (!outcome.WriteError.isEmpty()) {
    std::fprintf(stderr, "zsurf: cannot write %s: %s\n", qPrintable(line.output),
                 qPrintable(outcome.WriteError));
    return 1;
  }
  return empty ? 1 : 0;
}

}  // namespace

void PrintFormulaPlace(const std::string& formula, const FormulaError& error) {
  if (const std::string note = LengthNote(error.Limit); !note.empty()) {
    std::fprintf(stderr, "%s\n", note.c_str());
  }
  std::fputs(CaretUnder(formula, error.Place).c_str(), stderr);
}

void PrintSurfacePlace(int surface, const std::string& formula,
                       const std::optional<FormulaError>& error) {
  const std::string lead = "surface " + std::to_string(surface) + ": ";
  if (!error) {
    std::fprintf(stderr, "%s%s\n", lead.c_str(), formula.c_str());
    return;
  }
  if (const std::string note = LengthNote(error->Limit); !note.empty()) {
    std::fprintf(stderr, "%s\n", note.c_str());
  }
  // The formula after the surface's name, the carets under it.
  const std::string lines = CaretUnder(formula, error->Place);
  const std::size_t formulaEnd = lines.find('\n') + 1;
  std::fputs((lead + lines.substr(0, formulaEnd)).c_str(), stderr);
  std::fputs((std::string(lead.size(), ' ') + lines.substr(formulaEnd)).c_str(), stderr);
}

namespace {

// What makes the formula itself wrong, whatever its points: the compiler's
// message, or the evaluator's for a malformed program. A number beyond the
// double range raises its fault.
std::optional<FormulaError> FormulaItselfWrong(const std::string& formula) {
  const CompileResult compiled = CompileFormula(formula);
  if (compiled.Error) return compiled.Error;
  return MalformedError(DecodedProgram(compiled.Program));
}

}  // namespace

int CheckFurtherFormulas(const CommandLine& line) {
  try {
    // The formula field's own message is the drawing's to report, first.
    if (FormulaItselfWrong(line.Text(PanelField::Formula).toStdString())) return 0;
  } catch (const FloatingPointFault&) {
    return 0;
  }
  const std::vector<FurtherSurface>& further = line.options.Further;
  for (std::size_t i = 0; i < further.size(); ++i) {
    if (!further[i].Shown) continue;
    const int surface = int(i) + 2;
    try {
      const std::optional<FormulaError> error = FormulaItselfWrong(further[i].Formula);
      if (!error) continue;
      std::fprintf(stderr, "%s\n", std::string(MessageText(error->What)).c_str());
      PrintSurfacePlace(surface, further[i].Formula, error);
    } catch (const FloatingPointFault& fault) {
      std::fprintf(stderr, "%s.\n", fault.what());
      PrintSurfacePlace(surface, further[i].Formula, std::nullopt);
    }
    return 1;
  }
  return 0;
}

int DrawToFile(const char* program, const CommandLine& line) {
  if (line.solid) return SolidToFile(line);
  qInstallMessageHandler(OnlySevereMessages);
  Application application(program);
  View3D view;
  view.SetImageSize(PictureWidth, PictureHeight);
  LabelsWhenNeeded labels(application);
  view.SetLabelPainter(&labels);
  const PlotFields fields = FieldsOf(line);
  if (line.animation) return AnimateToFile(view, fields, line);
  PictureRecording recording;
  const bool vectors = line.format != PictureFormat::Png;
  const PictureDrawing drawing =
      DrawPicture(view, fields, line.options, std::nullopt, vectors ? &recording : nullptr);
  if (vectors) application.Need();
  int code = 0;
  const QString error = WritePicture(line.output, line.format, view.Image(), recording);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "zsurf: cannot write %s: %s\n", qPrintable(line.output),
                 qPrintable(error));
    code = 1;
  }
  if (ReportGaps(drawing, line.options)) code = 1;
  if (ReportEnding(drawing, fields, line.options)) code = 1;
  return code;
}

}  // namespace zsurf
