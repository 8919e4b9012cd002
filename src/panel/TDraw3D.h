#pragma once
// The 3-D view window: the view state and operations of View3D, shown on the
// screen. Its layout (TDraw3D.ui): a main window whose menu bar holds the
// File, View and Help menus and whose status line is below; between them the
// picture area `Picture`, white, holding `Panel` at (0, 0); inside it
// `Image`, which shows the raster unscaled at (0, 0), every pixel of it, and
// `MemoryImage`, always hidden. The panel draws no bevel: one would either
// cover the raster's edges or push the raster beyond the picture area. No layout
// manager inside the picture area: once sized, panel and image keep their
// geometry whatever the window's size, and the white background shows
// around them.
//
// The window computes nothing from its input: mouse and keys become requests
// (signals) that the control panel, which owns the fields, carries out.

#include <QMainWindow>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "view/View3D.h"

class QMenu;

namespace zsurf {

namespace Ui {
class TDraw3D;
}

// Paints a raster unscaled from its own top-left corner, copied from the
// raster's 32-bit twin.
class RasterImage : public QWidget {
  Q_OBJECT

 public:
  explicit RasterImage(QWidget* parent = nullptr);
  // The raster and the record of its changes not yet shown must outlive the
  // widget; the raster may be resized in between.
  void SetRaster(const Raster* raster, const RasterChanges* pending) {
    raster_ = raster;
    pending_ = pending;
  }
  // Repaints at once what these changes of the raster cover: after a clear
  // the whole image, otherwise the bounds of what was drawn, copying only the
  // drawn part of each strip of rows.
  void RepaintChanges(const RasterChanges& changes);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Raster* raster_ = nullptr;
  const RasterChanges* pending_ = nullptr;
  // What RepaintChanges asks to repaint for these changes.
  QRect RepaintedRect(const RasterChanges& changes) const;

  const RasterChanges* repainting_ = nullptr;  // set only while RepaintChanges paints
};

class TDraw3D : public QMainWindow, public View3D {
  Q_OBJECT

 public:
  explicit TDraw3D(QWidget* parent = nullptr);
  ~TDraw3D() override;

  // View3D's SetImageSize, and the panel and the image take the same size.
  void SetImageSize(std::int32_t width, std::int32_t height);
  // Repaints at once the part of the image written since the last call; does
  // nothing when nothing was written.
  void RepaintImage();
  // The widget that shows the raster (e.g. to grab what is on the screen).
  QWidget* ImageWidget() const;
  // The picture area: the client area below the menu bar and above the
  // status line, whose size the upper y of the scale window follows.
  QWidget* PictureArea() const;
  // Sizes the window so that its picture area gets this size.
  void ResizePictureArea(QSize size);

  QMenu* FileMenu() const;
  QMenu* EditMenu() const;
  QMenu* ViewMenu() const;
  QMenu* HelpMenu() const;
  // A line under the picture, outside it; empty hides nothing.
  void ShowStatus(const QString& text);
  // The picture's accessible name: what it shows, from where.
  void DescribePicture(const QString& formula, double alfa, double beta);

  // How far a drag turns the view, and how far the arrow keys do.
  static constexpr double DegreesPerPixel = 0.5;
  static constexpr double DegreesPerKey = 5;
  // One wheel step is this many units of the wheel's angle delta.
  static constexpr int WheelStep = 120;

 signals:
  // Change the horizontal and the vertical angle by these many degrees.
  void TurnRequested(double horizontal, double vertical);
  // Zoom in (steps > 0) or out about this point of the image.
  void ZoomRequested(int steps, QPoint at);
  // Move the scale window with the mouse by this many pixels of the image.
  void MoveRequested(QPoint by);
  void HomeRequested();
  void FitRequested();
  void StopRequested();
  // The mouse button of a drag was released.
  void DragEnded();
  // The pointer moved over the image without a button, to this pixel; or
  // left the image.
  void PointerMoved(QPoint at);
  void PointerLeft();
  // A right click without a drag at this pixel (and this point of the screen).
  void MenuRequested(QPoint at, QPoint global);
  // A left click without a drag at this pixel: pin a marker there.
  void PinRequested(QPoint at);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool ImageMouse(QEvent* event);

  std::unique_ptr<Ui::TDraw3D> ui_;
  std::unique_ptr<LabelPainter> textPainter_;  // the labels' text, drawn by Qt
  QPoint dragFrom_;
  Qt::MouseButton dragButton_ = Qt::NoButton;
  bool dragMoved_ = false;  // the drag's button is down and it has moved
  int wheelRest_ = 0;       // wheel units not yet a whole step
};

}  // namespace zsurf
