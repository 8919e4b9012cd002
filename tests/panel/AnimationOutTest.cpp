// File > Save animation... in the view window: the frames are the pictures
// Start draws for each t, a formula error half-way or Cancel leaves no file.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTemporaryDir>

#include "GifFrames.h"
#include "PanelWindow.h"
#include "PictureProbes.h"

namespace zsurf {
namespace {

class AnimationOut : public ControlPanel {
 protected:
  QAction* SaveAnimationItem() const {
    for (QAction* action : View().FileMenu()->actions()) {
      if (action->text() == "Save &animation...") return action;
    }
    ADD_FAILURE() << "no Save animation... in the File menu";
    return nullptr;
  }
  // Asks for the animation through the menu, answering the frames dialog
  // and then the file dialog.
  void SaveThroughDialogs(const QString& path, int frames, int delayMs) {
    const NextDialog<QDialog> ask([&](QDialog& dialog) {
      ASSERT_EQ(dialog.objectName(), "AnimationDialog");
      dialog.findChild<QSpinBox*>("Frames")->setValue(frames);
      dialog.findChild<QSpinBox*>("FrameDelay")->setValue(delayMs);
      dialog.accept();
    });
    const NextDialog<QFileDialog> file([&](QFileDialog& dialog) {
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
      dialog.findChild<QLineEdit*>("fileNameEdit")->setText(path);
      static_cast<QDialog&>(dialog).accept();
    });
    SaveAnimationItem()->trigger();
    EXPECT_TRUE(ask.answered);
    EXPECT_TRUE(file.answered);
  }
  QString Path(const char* name) const { return folder.filePath(name); }
  QStringList Files() const {
    return QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
  }
  QTemporaryDir folder;
};

TEST_F(AnimationOut, EachFrameIsWhatStartDrawsForItsT) {
  PictureOptions options;
  options.HiddenLines = options.Box = true;
  panel.SetOptions(options);
  Type("EditRov", "sin(x*t)*cos(y)");
  Type("EditT", "-1");
  Type("EditTEnd", "2");
  ClickStart();
  const std::vector<std::uint8_t> shown = Raster();
  NextMessageBox none;
  SaveThroughDialogs(Path("a"), 4, 120);  // the name takes .gif
  EXPECT_FALSE(none.seen) << none.text.toStdString();
  EXPECT_EQ(Raster(), shown);  // the picture on show stays
  EXPECT_EQ(Edit("EditT")->text(), "-1");
  const GifFrames read = ReadGifFrames(Path("a.gif"));
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.loopCount, 0);
  EXPECT_EQ(read.delays, std::vector<int>(4, 12));
  const QStringList ts = {"-1", "0", "1", "2"};
  ASSERT_EQ(read.frames.size(), std::size_t(ts.size()));
  for (qsizetype k = 0; k < ts.size(); ++k) {
    SCOPED_TRACE(ts[k].toStdString());
    Type("EditT", ts[k]);
    ClickStart();
    EXPECT_PRED_FORMAT2(SameImage, RasterAsImage(View().Image()), read.frames[std::size_t(k)]);
  }
}

// The fields are refused as Start refuses them, before anything is asked;
// a formula error half-way is told with its frame and t, and writes nothing.
TEST_F(AnimationOut, BadFieldsAndAFormulaErrorHalfWayWriteNothing) {
  Type("EditTEnd", "1x");
  {
    NextMessageBox box;
    SaveAnimationItem()->trigger();
    EXPECT_TRUE(box.seen);
    EXPECT_EQ(box.text, "Chybne cislo");
  }
  Type("EditRov", "sqrt(1-t)*x");
  Type("EditT", "0");
  Type("EditTEnd", "2");
  NextMessageBox box;
  SaveThroughDialogs(Path("a.gif"), 5, 100);
  EXPECT_TRUE(box.seen);
  EXPECT_TRUE(box.text.contains("frame 4 of 5, t = 1.5")) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains("Záporný argument odmocniny")) << box.text.toStdString();
  EXPECT_EQ(Files(), QStringList{});
}

// Cancel while a long animation is saved: the window went on answering
// (the progress showed), and no file is left.
TEST_F(AnimationOut, CancelLeavesNoFile) {
  PictureOptions options;
  options.Surface = options.Colour = true;
  options.GridLines = 401;
  panel.SetOptions(options);
  Type("EditRov", "sin(x*t)*cos(y)");
  ClickStart();
  const std::vector<std::uint8_t> shown = Raster();
  NextMessageBox none;
  const NextDialog<QProgressDialog> progress([](QProgressDialog& dialog) {
    QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton);
  });
  SaveThroughDialogs(Path("long.gif"), 200, 100);
  EXPECT_TRUE(progress.answered);
  EXPECT_FALSE(none.seen);
  EXPECT_EQ(Raster(), shown);
  EXPECT_EQ(Files(), QStringList{});
}

}  // namespace
}  // namespace zsurf
