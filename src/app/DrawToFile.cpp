#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "app/StartUp.h"
#include "view/LabelPainter.h"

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

}  // namespace

int DrawToFile(const char* program, const CommandLine& line) {
  // The offscreen platform draws text as any other; no display is asked for.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(OnlySevereMessages);
  int argc = 1;
  char* argv[] = {const_cast<char*>(program), nullptr};
  QGuiApplication application(argc, argv);
  QGuiApplication::setApplicationName("zsurf");

  View3D view;
  view.SetImageSize(PictureWidth, PictureHeight);
  QtLabelPainter labels;
  view.SetLabelPainter(&labels);
  PictureRecording recording;
  const bool vectors = line.format != PictureFormat::Png;
  const PictureDrawing drawing =
      DrawPicture(view, FieldsOf(line), line.options, std::nullopt, vectors ? &recording : nullptr);
  int code = 0;
  const QString error = WritePicture(line.output, line.format, view.Image(), recording);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "zsurf: cannot write %s: %s\n", qPrintable(line.output), qPrintable(error));
    code = 1;
  }
  if (const std::optional<std::string> ending = drawing.Ending()) {
    std::fprintf(stderr, "%s\n", ending->c_str());
    code = 1;
  }
  return code;
}

}  // namespace zsurf
