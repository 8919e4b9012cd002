// The picture out of the view window: the clipboard, the saved PNG, SVG and
// PDF, printing, a save that fails, the solid of the surface on show, and
// the Help menu's windows.

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "PanelWindow.h"
#include "PictureProbes.h"
#include "output/PictureFiles.h"
#include "output/SolidFiles.h"
#include "plot/SolidMesh.h"

namespace zsurf {
namespace {

class PictureOut : public ControlPanel {
 protected:
  QAction* Action(QMenu* menu, const QString& text) const {
    for (QAction* action : menu->actions()) {
      if (action->text() == text) return action;
    }
    ADD_FAILURE() << "no action " << text.toStdString();
    return nullptr;
  }
  // Save picture..., answering its file dialog with the path and filter
  // (none: the one it offers); the dialog as it showed is handed to inspect.
  void SaveThroughDialog(const QString& path, const QString& filter = {},
                         const std::function<void(QFileDialog&)>& inspect = {}) {
    const NextDialog<QFileDialog> dialog([&](QFileDialog& dialog) {
      if (inspect) inspect(dialog);
      if (!filter.isEmpty()) dialog.selectNameFilter(filter);
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
      // Typed, as a user would: the path need not exist.
      dialog.findChild<QLineEdit*>("fileNameEdit")->setText(path);
      static_cast<QDialog&>(dialog).accept();  // the file dialog's own accept checks the name
    });
    Action(View().FileMenu(), "&Save picture...")->trigger();
    EXPECT_TRUE(dialog.answered);
  }
  // Export solid..., answering its file dialog as SaveThroughDialog does.
  void ExportThroughDialog(const QString& path, const QString& filter = {}) {
    const NextDialog<QFileDialog> dialog([&](QFileDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), "Export solid");
      if (!filter.isEmpty()) dialog.selectNameFilter(filter);
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
      dialog.findChild<QLineEdit*>("fileNameEdit")->setText(path);
      static_cast<QDialog&>(dialog).accept();
    });
    Action(View().FileMenu(), "E&xport solid...")->trigger();
    EXPECT_TRUE(dialog.answered);
  }
  QString Path(const char* name) const { return folder.filePath(name); }

  QTemporaryDir folder;
};

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The solid of a surface with the default base and size, written by the
// core alone.
QByteArray SolidBytes(const QString& path, const std::string& formula,
                      const PictureOptions& options) {
  const PlotFields fields = DefaultFields();
  SurfaceHeights heights;
  heights.Prepare({formula, fields.Limits, fields.Parameters, options.GridLines, options.Gaps});
  heights.EvaluateLinesBefore(options.GridLines);
  const SolidBuild build = BuildSolid(heights, {});
  EXPECT_TRUE(build.Mesh) << build.Error;
  if (!build.Mesh) return {};
  EXPECT_EQ(WriteSolid(path, *SolidFormatOfFile(path), *build.Mesh, "z = " + formula), "");
  return FileBytes(path);
}

TEST_F(PictureOut, CopyPutsTheRasterOnTheClipboard) {
  Type("EditRov", "sin(3*x)*cos(y)");
  ClickStart();
  Action(View().FileMenu(), "&Copy picture")->trigger();
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), QSize(750, 500));
  EXPECT_PRED_FORMAT2(SameImage, copied, RasterImageCopy(View().Image()));
}

// A table of pictures, each saved in the three formats: the PNG is the
// raster, the SVG holds exactly the core's segments, the PDF is one page.
TEST_F(PictureOut, SavedPicturesHoldWhatTheScreenShows) {
  const struct {
    const char* formula;
    std::optional<int> polylines;  // the core stops as the picture did
  } cases[] = {
      {"exp(-x^2-y^2)", std::nullopt},
      {"1/(x-0.5)", std::nullopt},   // "Dělení nulou" half-way: the lines before stay
      {"exp(800*x)", std::nullopt},  // a fault on the first line that overflows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    Type("EditRov", c.formula);
    NextMessageBox error;
    ClickStart();
    const std::vector<std::uint8_t> shown = Raster();
    for (const char* name : {"p.png", "p.svg", "p.pdf"}) {
      SaveThroughDialog(Path(name));
      EXPECT_PRED_FORMAT2(SamePixels, Raster(), shown);  // saving leaves the picture as it is
    }
    const QImage png(Path("p.png"));
    ASSERT_EQ(png.size(), QSize(750, 500));
    EXPECT_PRED_FORMAT2(SameImage, png, RasterImageCopy(View().Image()));

    const std::vector<PictureLine> core = CoreSegments(WithFormula(c.formula), c.polylines);
    const std::vector<PictureLine> svg = SvgSegments(Path("p.svg"));
    ASSERT_EQ(svg.size(), core.size());
    // Hundredths of a pixel, each point rounded on its own.
    for (std::size_t i = 0; i < core.size(); i += 97) {
      EXPECT_NEAR(svg[i].x1, core[i].x1, 0.005 + 1e-9);
      EXPECT_NEAR(svg[i].y1, core[i].y1, 0.005 + 1e-9);
      EXPECT_NEAR(svg[i].x2, core[i].x2, 0.005 + 1e-9);
      EXPECT_NEAR(svg[i].y2, core[i].y2, 0.005 + 1e-9);
      EXPECT_EQ(svg[i].colour, core[i].colour);
    }
    const QByteArray pdf = FileBytes(Path("p.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(PdfPages(pdf), 1);
  }
}

TEST_F(PictureOut, AStartStoppedEarlySavesOnlyWhatItDrew) {
  NextMessageBox none;
  std::optional<AtPass> stopping;
  stopping.emplace(10, [this] { QTest::keyClick(&View(), Qt::Key_Escape); });
  ClickStart();
  const std::vector<std::uint8_t> shown = Raster();
  std::optional<int> drawn;
  for (int polylines = 1; polylines < AllPolylines && !drawn; ++polylines) {
    if (DrawCore(DefaultFields(), polylines).pixels == shown) drawn = polylines;
  }
  ASSERT_TRUE(drawn) << "the Start was not stopped part-way";
  SaveThroughDialog(Path("stopped.svg"));
  EXPECT_EQ(SvgSegments(Path("stopped.svg")).size(), CoreSegments(DefaultFields(), drawn).size());
}

// Save during a Start writes what the drawing has drawn so far, in every
// format, and the drawing then goes on to its end.
TEST_F(PictureOut, SaveDuringADrawingSavesWhatItHasDrawnAndTheDrawingGoesOn) {
  std::vector<std::uint8_t> shown;
  QImage shownImage;
  AtPass save(7, [&] {
    shown = Raster();
    shownImage = RasterImageCopy(View().Image());
    SaveThroughDialog(Path("part.png"));
    SaveThroughDialog(Path("part.svg"));
  });
  ClickStart();
  EXPECT_PRED_FORMAT2(SamePixels, shown, DrawCore(DefaultFields(), 7).pixels);
  EXPECT_PRED_FORMAT2(SameImage, shownImage, QImage(Path("part.png")));
  EXPECT_EQ(SvgSegments(Path("part.svg")).size(), CoreSegments(DefaultFields(), 7).size());
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(DefaultFields()).pixels);
}

TEST_F(PictureOut, TheDialogRemembersTheFolderAndTheFormatForTheSession) {
  ClickStart();
  SaveThroughDialog(Path("first"), "SVG drawing (*.svg)");
  EXPECT_TRUE(QFile::exists(Path("first.svg")));  // the format's suffix is added
  SaveThroughDialog(Path("second.png"), {}, [&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.directory().absolutePath(), QDir(folder.path()).absolutePath());
    EXPECT_EQ(dialog.selectedNameFilter(), "SVG drawing (*.svg)");
  });
  EXPECT_TRUE(QFile::exists(Path("second.png")));
}

TEST_F(PictureOut, AFailedSaveSaysSoAndLeavesNoFile) {
  ClickStart();
  const std::vector<std::uint8_t> shown = Raster();
  QFile regular(Path("regular"));
  ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
  regular.close();
  const struct {
    QString path;
    const char* reason;
  } cases[] = {
      {Path("regular/picture.png"), "a folder that is a regular file"},
      {Path("regular/picture.svg"), "the same, as an SVG"},
      {Path("missing/picture.pdf"), "a folder that does not exist"},
      {Path("picture.gif"), "a format zsurf does not write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    NextMessageBox report;
    SaveThroughDialog(c.path);
    EXPECT_TRUE(report.seen);
    EXPECT_EQ(report.title, "zsurf");
    EXPECT_TRUE(report.text.startsWith("The picture could not be saved as " + c.path + ":"))
        << report.text.toStdString();
    EXPECT_EQ(report.icon, QMessageBox::Critical);
    EXPECT_PRED_FORMAT2(SamePixels, Raster(), shown);
  }
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
            QStringList{"regular"});
}

// Export solid writes the surface on show (not the formula typed since),
// with its grid and gaps, as the core closes it; the filter chooses the
// format of a name without an extension.
TEST_F(PictureOut, ExportSolidWritesTheSurfaceOnShow) {
  const struct {
    const char* formula;
    bool gaps;
    const char* name;
    const char* filter;
    const char* written;
  } cases[] = {
      {"x^2+y^2", false, "bowl.stl", nullptr, "bowl.stl"},
      {"sqrt(x^2-1)", true, "two", "OBJ solid with colours (*.obj)", "two.obj"},
      {"sin(x)*y", false, "wave.STL", nullptr, "wave.STL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    PictureOptions options = panel.Options();
    options.Gaps = c.gaps;
    options.GridLines = 81;
    panel.SetOptions(options);
    Type("EditRov", c.formula);
    ClickStart();
    Type("EditRov", "x*y");  // typed, not drawn
    NextMessageBox none;
    ExportThroughDialog(Path(c.name), c.filter ? c.filter : QString());
    EXPECT_FALSE(none.seen) << none.text.toStdString();
    const QString written = Path(c.written);
    const QString expected = Path("expected.") + QFileInfo(written).suffix().toLower();
    const QByteArray bytes = FileBytes(written);
    EXPECT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes, SolidBytes(expected, c.formula, options));
  }
}

TEST_F(PictureOut, AFailedExportSaysWhy) {
  QFile regular(Path("regular"));
  ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
  regular.close();
  const struct {
    const char* formula;
    bool gaps;
    QString path;
    QString says;
  } cases[] = {
      {"x*y", false, Path("missing/s.stl"), "No such file or directory"},
      {"x*y", false, Path("regular/s.obj"), "Not a directory"},
      {"x*y", false, Path("s.png"), "zsurf writes solids as .stl and .obj files"},
      {"sqrt(0-1)", true, Path("s.stl"), "the surface has no cell with four defined corners"},
      {"ln(x)", false, Path("s.stl"),
       "the surface's heights end in \"Nepřípustný argument logaritmu\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString() + " " + c.formula);
    PictureOptions options = panel.Options();
    options.Gaps = c.gaps;
    panel.SetOptions(options);
    Type("EditRov", c.formula);
    {
      NextMessageBox startMessage;  // ln(x) ends the drawing with its message
      ClickStart();
    }
    NextMessageBox report;
    ExportThroughDialog(c.path);
    EXPECT_TRUE(report.seen);
    EXPECT_EQ(report.icon, QMessageBox::Critical);
    EXPECT_EQ(report.text, "The solid could not be saved as " + c.path + ":\n" + c.says + ".");
  }
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"regular"});
}

// A disk that fills up while the picture is written: the writer reports it,
// for each format, and the device stays a device.
TEST(WritePicture, AFullDiskIsReported) {
  View3D view;
  view.SetImageSize(750, 500);
  PictureRecording recording;
  DrawPicture(view, DefaultFields(), PictureOptions{}, std::nullopt, &recording);
  // A name with a picture's extension that leads to the device.
  QTemporaryDir folder;
  const QString link = folder.filePath("full.png");
  ASSERT_TRUE(QFile::link("/dev/full", link));
  for (const QString& path : {QString("/dev/full"), link, QString("/dev/full/picture.png")}) {
    for (const PictureFormat format :
         {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf}) {
      SCOPED_TRACE(path.toStdString() + " " + std::to_string(int(format)));
      EXPECT_NE(WritePicture(path, format, view.Image(), recording), "");
    }
  }
  EXPECT_FALSE(QFileInfo("/dev/full").isFile());
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
            QStringList{"full.png"});
}

// Cancel while a large picture is saved: the window went on answering (the
// progress showed), and the file is as it was, or absent. The picture is the
// largest there is, so that its file takes well over the time after which
// the progress shows.
TEST_F(PictureOut, ACancelledSaveLeavesTheFileAsItWas) {
  PictureOptions options;
  options.HiddenLines = options.Colour = options.Box = true;
  options.GridLines = 801;
  panel.SetOptions(options);
  ClickStart();
  const std::vector<std::uint8_t> shown = Raster();
  const QByteArray old = "the picture before";
  QFile existing(Path("old.svg"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write(old);
  existing.close();
  for (const char* name : {"old.svg", "new.pdf"}) {
    SCOPED_TRACE(name);
    NextMessageBox none;
    const NextDialog<QProgressDialog> progress([](QProgressDialog& dialog) {
      QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton);
    });
    SaveThroughDialog(Path(name));
    EXPECT_TRUE(progress.answered);
    EXPECT_FALSE(none.seen);
    EXPECT_EQ(Raster(), shown);
  }
  EXPECT_EQ(FileBytes(Path("old.svg")), old);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
            QStringList{"old.svg"});
}

// A write that its progress stops leaves no file, or the old one unchanged,
// and nothing beside it.
TEST(WritePicture, AStoppedWriteLeavesTheFileAsItWas) {
  PictureRecording recording;
  for (int i = 0; i < 20000; ++i) recording.Line({i % 90 + 0.5, 10.25, i % 90 + 1.5, 20, {}});
  const QByteArray old = "the picture before";
  for (const PictureFormat format : {PictureFormat::Svg, PictureFormat::Pdf}) {
    for (const bool existed : {false, true}) {
      SCOPED_TRACE(std::to_string(int(format)) + (existed ? " over a file" : ""));
      QTemporaryDir folder;
      const QString path = folder.filePath("picture");
      if (existed) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
      }
      int asked = 0;
      EXPECT_EQ(WriteVectorPicture(path, format, QSize(100, 100), recording,
                                   [&](double) { return ++asked < 2; }),
                WriteStopped);
      EXPECT_EQ(asked, 2);  // it stopped when told, not at the end
      EXPECT_EQ(QFile::exists(path), existed);
      if (existed) {
        EXPECT_EQ(FileBytes(path), old);
      }
      EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(),
                existed ? 1 : 0);
    }
  }
}

TEST_F(PictureOut, PrintDrawsThePictureOnThePrintersPage) {
  Type("EditRov", "x*y");
  ClickStart();
  const QString pdf = Path("printed.pdf");
  const NextDialog<QPrintDialog> dialog([&](QPrintDialog& dialog) {
    dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog.printer()->setOutputFileName(pdf);
    dialog.done(QDialog::Accepted);
  });
  Action(View().FileMenu(), "&Print...")->trigger();
  EXPECT_TRUE(dialog.answered);
  EXPECT_TRUE(FileBytes(pdf).startsWith("%PDF-"));
}

TEST_F(PictureOut, TheHelpMenuExplainsTheKeysAndNamesTheVersionAndLicence) {
  const struct {
    const char* action;
    QStringList mentions;
  } cases[] = {
      {"&Mouse and keys",
       {"Left drag", "0.5 degree per pixel", "Right or middle drag", "Wheel", "about the pointer",
        "Arrow keys", "5 degrees", "+ and -", "Home", "last Start", "F", "fits", "Escape",
        "Enter in the panel", "H, C, B, G", "Ctrl+1 .. Ctrl+5"}},
      {"&About zsurf", {"zsurf " ZSURF_VERSION, "MIT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    NextMessageBox box;
    Action(View().HelpMenu(), c.action)->trigger();
    ASSERT_TRUE(box.seen);
    for (const QString& mention : c.mentions)
      EXPECT_TRUE(box.text.contains(mention)) << mention.toStdString();
  }
}

// Both windows carry the icon made with the desktop's, at its own size; and
// it is the same picture as the desktop's.
TEST_F(ControlPanel, TheWindowsCarryTheProgramsIcon) {
  QFile file(ZSURF_SOURCE "/packaging/zsurf-64.rgba");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pixels = file.readAll();
  ASSERT_EQ(pixels.size(), WindowIconSide * WindowIconSide * 4);
  const QImage expected = QImage(reinterpret_cast<const uchar*>(pixels.constData()), WindowIconSide,
                                 WindowIconSide, QImage::Format_RGBA8888)
                              .convertToFormat(QImage::Format_ARGB32);
  for (QWidget* window : {static_cast<QWidget*>(&panel), static_cast<QWidget*>(&View())}) {
    const QIcon icon = window->windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{expected.size()});
    EXPECT_EQ(icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32),
              expected);
  }
  const QImage desktop = QImage(ZSURF_SOURCE "/packaging/zsurf.png")
                             .scaled(expected.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(desktop.size(), expected.size());
  long difference = 0;
  for (int y = 0; y < desktop.height(); ++y) {
    for (int x = 0; x < desktop.width(); ++x)
      difference += std::abs(qAlpha(desktop.pixel(x, y)) - qAlpha(expected.pixel(x, y)));
  }
  // Two scalings of one drawing differ by a few levels of coverage at most.
  EXPECT_LT(double(difference) / (desktop.width() * desktop.height()), 4.0);
}

}  // namespace
}  // namespace zsurf
