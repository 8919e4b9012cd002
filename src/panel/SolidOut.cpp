// File > Export solid...: the surface on show closed into a solid for
// printing (see SolidMesh.h), made and written as an STL or an OBJ on a
// thread of its own, while a progress dialog offers Cancel.

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <array>
#include <exception>

#include "output/SolidFiles.h"
#include "panel/ControlPanel.h"
#include "panel/SavingAside.h"
#include "plot/PlotDriver.h"
#include "plot/SolidMesh.h"

namespace zsurf {

namespace {

struct SolidChoice {
  const char* filter;
  const char* suffix;
};
constexpr std::array<SolidChoice, 2> SolidChoices = {{
    {"STL solid (*.stl)", "stl"},
    {"OBJ solid with colours (*.obj)", "obj"},
}};

// The last choices of Export solid, for this run only; the folder starts as
// the last picture's.
QString lastSolidFilter = SolidChoices[0].filter;
QString lastSolidFolder;

// The heights of the fields on the options' grid, evaluated afresh, closed
// into a solid with the default base and size and written: empty, why not,
// or WriteStopped.
QString WriteSolidOf(const QString& path, SolidFormat format, const PlotFields& fields,
                     const PictureOptions& options, SavingProgress& progress) {
  SurfaceHeights heights;
  heights.Prepare(
      {fields.Formula, fields.Limits, fields.Parameters, options.GridLines, options.Gaps});
  heights.EvaluateLinesBefore(heights.Lines());
  if (heights.FailedLine()) {
    return QString("the surface's heights end in \"%1\"")
        .arg(QString::fromStdString(heights.Failure().Text()));
  }
  // In the picture's proportions, heights as tall as its height scale draws them.
  SolidRequest request;
  request.HeightFactor = PictureZScale(fields, options, heights);
  const SolidBuild build = BuildSolid(heights, request);
  if (!build.Mesh) return QString::fromStdString(build.Error);
  return WriteSolid(path, format, *build.Mesh, "z = " + fields.Formula, [&](double done) {
    progress.done = int(done * 1000);
    return !progress.cancel;
  });
}

}  // namespace

bool TControl_Panel::ExportSolidAs(const QString& path, const PlotFields& fields,
                                   const PictureOptions& options) {
  const std::optional<SolidFormat> format = SolidFormatOfFile(path);
  QString error = format ? QString() : QStringLiteral("zsurf writes solids as .stl and .obj files");
  if (format) {
    // The thread works on copies, so nothing it reads changes under it.
    SaveAside(Draw3D.get(), path, 1000, [&, fields, options](SavingProgress& progress) {
      try {
        error = WriteSolidOf(path, *format, fields, options, progress);
      } catch (const std::exception& failure) {
        error = failure.what();
      }
    });
    if (error == WriteStopped) return false;  // the file is as it was
  }
  if (error.isEmpty()) return true;
  QMessageBox::critical(Draw3D.get(), ApplicationName,
                        QString("The solid could not be saved as %1:\n%2.")
                            .arg(QDir::toNativeSeparators(path), error));
  return false;
}

void TControl_Panel::ExportSolid() {
  const DrawingHeld held(*this);
  // The surface on show; before the first picture, the fields as Start
  // reads them, each refused as Start refuses it.
  std::optional<PlotFields> fields;
  PictureOptions options = options_;
  if (shown_) {
    fields = shown_->fields;
    options = shown_->options;
  } else {
    fields = ReadFields();
    if (!fields) return;
  }
  QStringList filters;
  for (const SolidChoice& choice : SolidChoices) filters << choice.filter;
  QFileDialog dialog(Draw3D.get(), "Export solid");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(lastSolidFilter);
  dialog.setDirectory(lastSolidFolder.isEmpty() ? DialogFolder(Settings::Folder::Picture)
                                                : lastSolidFolder);
  for (const SolidChoice& choice : SolidChoices) {
    if (lastSolidFilter == choice.filter) dialog.selectFile(QString("zsurf.") + choice.suffix);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  lastSolidFilter = dialog.selectedNameFilter();
  QString path = dialog.selectedFiles().constFirst();
  // A name without an extension takes the chosen format's.
  if (QFileInfo(path).suffix().isEmpty()) {
    for (const SolidChoice& choice : SolidChoices) {
      if (lastSolidFilter == choice.filter) path += QString(".") + choice.suffix;
    }
  }
  if (ExportSolidAs(path, *fields, options)) lastSolidFolder = QFileInfo(path).absolutePath();
}

}  // namespace zsurf
