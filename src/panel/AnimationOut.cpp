// File > Save Animation...: Play's walk of t from the t field to "to",
// drawn frame by frame on a thread of its own and written as a GIF, while
// the windows go on answering and a progress dialog offers Cancel.

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <exception>

#include "output/AnimationFiles.h"
#include "panel/ControlPanel.h"
#include "panel/FieldText.h"
#include "panel/SavingAside.h"
#include "ui_ControlPanel.h"
#include "output/LabelPainter.h"

namespace zsurf {

namespace {

// What the last animation asked for, for this session only.
int lastFrames = 20;
int lastDelayMs = DefaultFrameDelayMs;
QString lastAnimationFolder;


// Asks for the number of frames and each one's time; false when cancelled.
bool AskFramesAndDelay(QWidget* parent, const QString& from, const QString& to, int& frames,
                       int& delayMs) {
  QDialog dialog(parent);
  dialog.setObjectName("AnimationDialog");
  dialog.setWindowTitle("Save animation");
  auto* form = new QFormLayout(&dialog);
  form->addRow(new QLabel(QString("t runs from %1 to %2.").arg(from, to)));
  auto* frameCount = new QSpinBox;
  frameCount->setObjectName("Frames");
  frameCount->setRange(MinAnimationFrames, MaxAnimationFrames);
  frameCount->setValue(frames);
  form->addRow("&Frames:", frameCount);
  auto* delay = new QSpinBox;
  delay->setObjectName("FrameDelay");
  delay->setRange(0, MaxFrameDelayMs);
  delay->setSingleStep(10);
  delay->setSuffix(" ms");
  delay->setValue(delayMs);
  form->addRow("&Each frame shows for:", delay);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  frames = frameCount->value();
  delayMs = delay->value();
  return true;
}

// Draws and writes the animation on a thread of its own, into a view of its
// own of the picture's size with its own label painter, while the event loop
// runs: the windows repaint, and a progress dialog offers Cancel.
AnimationOutcome WriteAnimationAside(QWidget* parent, const QString& path, QSize size,
                                     const PlotFields& fields, const PictureOptions& options,
                                     const std::vector<std::string>& texts, int delayMs) {
  AnimationOutcome outcome;
  // The thread works on copies of the fields and options, so nothing it
  // reads changes under it.
  SaveAside(parent, path, int(texts.size()), [&, fields, options](SavingProgress& progress) {
    try {
      View3D view;
      view.SetImageSize(size.width(), size.height());
      QtLabelPainter labels;
      view.SetLabelPainter(&labels);
      outcome = WriteAnimation(path, view, fields, options, texts, delayMs, [&](int frames) {
        progress.done = frames;
        return !progress.cancel;
      });
    } catch (const std::exception& fault) {
      outcome.WriteError = fault.what();
    }
  });
  return outcome;
}

}  // namespace

void TControl_Panel::SaveAnimation() {
  const DrawingHeld held(*this);
  // The fields as Start reads them, each refused as Start refuses it; t is
  // where the walk starts.
  const std::optional<PlotFields> fields = ReadFields();
  if (!fields) return;
  const std::optional<double> to = NumberIn(*ui_->EditTEnd);
  if (!to) {
    RefuseNumber(*ui_->EditTEnd);
    return;
  }
  int frames = lastFrames, delayMs = lastDelayMs;
  if (!AskFramesAndDelay(Draw3D.get(), ui_->EditT->text().trimmed(),
                         ui_->EditTEnd->text().trimmed(), frames, delayMs)) {
    return;
  }
  lastFrames = frames;
  lastDelayMs = delayMs;
  QFileDialog dialog(Draw3D.get(), "Save animation");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter("GIF animation (*.gif)");
  dialog.setDirectory(lastAnimationFolder.isEmpty() ? QDir::currentPath() : lastAnimationFolder);
  dialog.selectFile("zsurf.gif");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString path = dialog.selectedFiles().constFirst();
  if (QFileInfo(path).suffix().isEmpty()) path += ".gif";
  if (SaveAnimationAs(path, *fields, *to, frames, delayMs)) {
    lastAnimationFolder = QFileInfo(path).absolutePath();
  }
}

bool TControl_Panel::SaveAnimationAs(const QString& path, const PlotFields& fields, double to,
                                     int frames, int delayMs) {
  const std::vector<std::string> texts =
      AnimationTTexts(AnimationRange{fields.Parameters.T, to, frames});
  if (texts.empty()) {
    QMessageBox::critical(Draw3D.get(), ApplicationName,
                          "The animation cannot step from t to \"to\": the step is beyond the "
                          "range of numbers.");
    return false;
  }
  const Raster& raster = Draw3D->Image();
  const AnimationOutcome outcome = WriteAnimationAside(
      Draw3D.get(), path, QSize(raster.Width(), raster.Height()), fields, options_, texts, delayMs);
  if (outcome.WriteError == WriteStopped) return false;  // no file
  QString error = outcome.WriteError;
  if (outcome.FailedFrame) {
    const int frame = *outcome.FailedFrame;
    error = QString("frame %1 of %2, t = %3, ended in \"%4\"")
                .arg(frame + 1)
                .arg(texts.size())
                .arg(QString::fromStdString(texts[std::size_t(frame)]),
                     QString::fromStdString(outcome.Failure.Ending().value_or("")));
  }
  if (error.isEmpty()) return true;
  QMessageBox::critical(Draw3D.get(), ApplicationName,
                        QString("The animation could not be saved as %1:\n%2.")
                            .arg(QDir::toNativeSeparators(path), error));
  return false;
}

}  // namespace zsurf
