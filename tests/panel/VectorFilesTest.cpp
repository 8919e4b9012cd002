// The vector files at their largest, and the filled polygons: files that
// stay small and readable, and polygons without seams. A program of its
// own: the finest grid and a renderer take their time.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "Drawings.h"
#include "PictureProbes.h"
#include "output/PictureFiles.h"

namespace zsurf {
namespace {

// The finest grid with every option: the vector files stay small enough to
// use, the SVG holds every recorded segment in its order and colour, and a
// common renderer reads it.
class FinestGrid : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PictureOptions options;
    options.HiddenLines = options.Colour = options.Box = true;
    options.GridLines = 801;
    View3D view;
    view.SetImageSize(750, 500);
    recording = new PictureRecording;
    DrawPicture(view, DefaultFields(), options, std::nullopt, recording);
    folder = new QTemporaryDir;
  }
  static void TearDownTestSuite() {
    delete recording;
    delete folder;
  }
  // The file of the picture in this format, written at the first call.
  static QString Path(PictureFormat format) {
    const QString path =
        folder->filePath(format == PictureFormat::Svg ? "finest.svg" : "finest.pdf");
    if (!QFile::exists(path)) {
      EXPECT_EQ(WriteVectorPicture(path, format, QSize(750, 500), *recording, {}), "");
    }
    return path;
  }
  static constexpr qint64 MostBytes = 20'000'000;

  static PictureRecording* recording;
  static QTemporaryDir* folder;
};
PictureRecording* FinestGrid::recording = nullptr;
QTemporaryDir* FinestGrid::folder = nullptr;

TEST_F(FinestGrid, TheFilesStaySmall) {
  for (const PictureFormat format : {PictureFormat::Svg, PictureFormat::Pdf}) {
    SCOPED_TRACE(Path(format).toStdString());
    EXPECT_GT(QFileInfo(Path(format)).size(), 0);
    EXPECT_LT(QFileInfo(Path(format)).size(), MostBytes);
  }
  const QByteArray pdf = FileBytes(Path(PictureFormat::Pdf));
  EXPECT_TRUE(pdf.startsWith("%PDF-"));
  EXPECT_EQ(PdfPages(pdf), 1);
}

// Every recorded segment is in the SVG, in its colour and in its run: the
// lines of one layer between two other elements, which the SVG writes as one
// path for each colour. Within a run the segments of each colour keep their
// order; the other elements keep theirs among the runs.
TEST_F(FinestGrid, TheSvgHoldsEverySegmentInItsRunColourAndOrder) {
  const auto& elements = recording->Elements();
  const std::vector<std::size_t>& layerEnds = recording->LayerEnds();
  std::vector<PictureLine> lines;
  std::vector<std::size_t> runStarts;  // where each run begins among the lines
  std::string order;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const bool afterLayerEnd = std::binary_search(layerEnds.begin(), layerEnds.end(), i);
    if (const auto* line = std::get_if<PictureLine>(&elements[i])) {
      if (i == 0 || afterLayerEnd || !std::holds_alternative<PictureLine>(elements[i - 1])) {
        runStarts.push_back(lines.size());
      }
      lines.push_back(*line);
    }
    order += "ltfp"[elements[i].index()];
  }
  runStarts.push_back(lines.size());
  ASSERT_GT(lines.size(), 500'000u);
  ASSERT_GT(runStarts.size(), 2u);  // the box's lines, the grid's, the colour bar's

  const SvgDrawing svg = ReadSvg(Path(PictureFormat::Svg));
  EXPECT_EQ(svg.order, order);
  ASSERT_EQ(svg.segments.size(), lines.size());
  // Hundredths of a pixel, each point rounded on its own.
  constexpr double Within = 0.005 + 1e-9;
  const auto same = [](const PictureLine& written, const PictureLine& line) {
    return std::abs(written.x1 - line.x1) <= Within && std::abs(written.y1 - line.y1) <= Within &&
           std::abs(written.x2 - line.x2) <= Within && std::abs(written.y2 - line.y2) <= Within &&
           written.colour == line.colour;
  };
  const auto key = [](PixelColour c) { return c.red << 16 | c.green << 8 | c.blue; };
  std::size_t wrong = 0, colours = 0;
  for (std::size_t run = 0; run + 1 < runStarts.size(); ++run) {
    // Each colour's segments of the run, in order, as recorded and as written.
    std::map<int, std::vector<std::size_t>> recorded, written;
    for (std::size_t i = runStarts[run]; i < runStarts[run + 1]; ++i) {
      recorded[key(lines[i].colour)].push_back(i);
      written[key(svg.segments[i].colour)].push_back(i);
    }
    colours += recorded.size();
    for (const auto& [colour, indices] : recorded) {
      const std::vector<std::size_t>& writtenIndices = written[colour];
      if (writtenIndices.size() != indices.size()) {
        wrong += indices.size();
        continue;
      }
      for (std::size_t j = 0; j < indices.size(); ++j) {
        wrong += !same(svg.segments[writtenIndices[j]], lines[indices[j]]);
      }
    }
    // Each colour of the run comes whole, one after the other.
    for (std::size_t i = runStarts[run] + 1; i < runStarts[run + 1]; ++i) {
      if (svg.segments[i].colour != svg.segments[i - 1].colour) {
        const auto& earlier = written[key(svg.segments[i].colour)];
        wrong += earlier.front() != i;
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
  // A path for each colour of each run.
  EXPECT_EQ(svg.linePaths, colours);
  EXPECT_LT(svg.linePaths, 2000u);
}

TEST_F(FinestGrid, ACommonRendererReadsTheSvg) {
  const QString renderer = QStandardPaths::findExecutable("rsvg-convert");
  if (renderer.isEmpty()) GTEST_SKIP() << "rsvg-convert is not installed";
  const QString png = folder->filePath("finest.png");
  QProcess process;
  QElapsedTimer clock;
  clock.start();
  process.start(renderer, {Path(PictureFormat::Svg), "-o", png});
  // A few seconds for a few hundred long paths, many times that on a
  // loaded machine: the limit is this test's own, the time is shown.
  EXPECT_TRUE(process.waitForFinished(200'000));
  std::cout << "rsvg-convert took " << clock.elapsed() << " ms\n";
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_EQ(QImage(png).size(), QSize(750, 500));
}

// Polygons among the other elements: written in their order, each one path
// with its corners and colour.
TEST(VectorFiles, PolygonsAreWrittenInOrderWithTheirCorners) {
  PictureRecording recording;
  const PixelColour blue{0, 0, 255}, green{0, 128, 0};
  recording.Fill({{2, 2, 20, 10}, {200, 200, 200}});
  recording.Polygon({{10, 30, 20, 0}, {10, 10, 30, 0}, 3, blue});
  recording.Polygon({{10.125, 30, 30, 10}, {10.5, 10, 30, 30}, 4, blue});
  recording.Line({1, 1, 50.004, 3, green});
  recording.Polygon({{40, 60, 50, 0}, {40, 40, 60, 0}, 3, green});
  recording.Label({70, 20, "1 < 2 & 3", LabelAnchor::Left, green});
  recording.Polygon({{-3.5, 0.25, 0.75, 0}, {0, 0, 99.99, 0}, 3, {1, 2, 3}});
  QTemporaryDir folder;
  const QString svg = folder.filePath("p.svg"), pdf = folder.filePath("p.pdf");
  EXPECT_EQ(WriteVectorPicture(svg, PictureFormat::Svg, QSize(100, 80), recording, {}), "");
  EXPECT_EQ(WriteVectorPicture(pdf, PictureFormat::Pdf, QSize(100, 80), recording, {}), "");
  EXPECT_TRUE(FileBytes(pdf).startsWith("%PDF-"));

  const SvgDrawing drawing = ReadSvg(svg);
  EXPECT_EQ(drawing.order, "fpplptp");
  std::vector<PicturePolygon> polygons;
  for (const auto& element : recording.Elements()) {
    if (const auto* polygon = std::get_if<PicturePolygon>(&element)) polygons.push_back(*polygon);
  }
  ASSERT_EQ(drawing.polygons.size(), polygons.size());
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    SCOPED_TRACE(i);
    const PicturePolygon &written = drawing.polygons[i], &polygon = polygons[i];
    EXPECT_EQ(written.corners, polygon.corners);
    EXPECT_EQ(written.colour, polygon.colour);
    for (int c = 0; c < polygon.corners; ++c) {
      EXPECT_NEAR(written.x[c], polygon.x[c], 0.005 + 1e-9);
      EXPECT_NEAR(written.y[c], polygon.y[c], 0.005 + 1e-9);
    }
  }
  // The label's text survives its escaping.
  EXPECT_TRUE(FileBytes(svg).contains(">1 &lt; 2 &amp; 3</text>"));
}

// The lines of a layer go as one path for each colour, the colours in the
// order they first came; the lines of a later layer, and those after
// another element, stay over them whatever their colour.
TEST(VectorFiles, LinesGoOnePathAColourWithinTheirLayer) {
  PictureRecording recording;
  const PixelColour red{255, 0, 0}, blue{0, 0, 255};
  const PictureLine lines[] = {
      {0, 0, 10, 0, red},   {10, 0, 20, 0, blue}, {20, 0, 30, 0, red},  // a polyline
      {30, 0, 40, 2, red},  {0, 5, 10, 5, blue},                        // red goes on
      {5, -5, 5, 10, red},                                              // the next layer
      {6, -5, 6, 10, blue}, {7, -5, 7, 10, red},                        // after a label
  };
  for (int i = 0; i < 5; ++i) recording.Line(lines[i]);
  recording.LayerEnd();
  recording.Line(lines[5]);
  recording.Label({70, 20, "z", LabelAnchor::Left, blue});
  recording.Line(lines[6]);
  recording.Line(lines[7]);
  QTemporaryDir folder;
  const QString svg = folder.filePath("l.svg");
  ASSERT_EQ(WriteVectorPicture(svg, PictureFormat::Svg, QSize(100, 80), recording, {}), "");

  const SvgDrawing drawing = ReadSvg(svg);
  EXPECT_EQ(drawing.order, "lllllltll");
  const int written[] = {0, 2, 3, 1, 4, 5, 6, 7};
  ASSERT_EQ(drawing.segments.size(), std::size(written));
  for (std::size_t i = 0; i < std::size(written); ++i) {
    SCOPED_TRACE(i);
    const PictureLine &segment = drawing.segments[i], &line = lines[written[i]];
    EXPECT_EQ(segment.x1, line.x1);
    EXPECT_EQ(segment.y1, line.y1);
    EXPECT_EQ(segment.x2, line.x2);
    EXPECT_EQ(segment.y2, line.y2);
    EXPECT_EQ(segment.colour, line.colour);
  }
  EXPECT_EQ(drawing.linePaths, 5u);
}

// Polygons that share edges, one colour: no antialiased seam lets the white
// ground through, on the painter that PDFs, printing and the screen use,
// and in a common SVG renderer.
TEST(VectorFiles, AbuttingPolygonsShowNoSeams) {
  PictureRecording recording;
  const PixelColour blue{0, 0, 255};
  // A square of 4 x 4 cells, each cut along a diagonal into two triangles,
  // the cells' corners off the pixel grid.
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const double x0 = 10.3 + column * 7.1, y0 = 10.6 + row * 7.1, d = 7.1;
      recording.Polygon({{x0, x0 + d, x0 + d, 0}, {y0, y0, y0 + d, 0}, 3, blue});
      recording.Polygon({{x0, x0 + d, x0, 0}, {y0, y0 + d, y0 + d, 0}, 3, blue});
    }
  }
  const QSize size(60, 60);
  // The pixels wholly inside the square where the ground shows through:
  // more than a rounding's few levels of white in the blue.
  const auto seams = [](const QImage& image) {
    int light = 0;
    for (int y = 12; y <= 38; ++y) {
      for (int x = 12; x <= 38; ++x) {
        const QRgb pixel = image.pixel(x, y);
        light += qRed(pixel) > 8 || qGreen(pixel) > 8 || qBlue(pixel) != 255;
      }
    }
    return light;
  };
  QImage painted(size, QImage::Format_RGB32);
  QPainter painter(&painted);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(0.5, 0.5);
  EXPECT_TRUE(PaintRecording(painter, recording, size));
  painter.end();
  EXPECT_EQ(seams(painted), 0);
  // Filled alone, the same polygons show their seams.
  QImage filledOnly(size, QImage::Format_RGB32);
  filledOnly.fill(Qt::white);
  painter.begin(&filledOnly);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(0.5, 0.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 255));
  for (const auto& element : recording.Elements()) {
    const auto& polygon = std::get<PicturePolygon>(element);
    const QPointF corners[] = {
        {polygon.x[0], polygon.y[0]}, {polygon.x[1], polygon.y[1]}, {polygon.x[2], polygon.y[2]}};
    painter.drawPolygon(corners, 3);
  }
  painter.end();
  EXPECT_GT(seams(filledOnly), 20);

  const QString renderer = QStandardPaths::findExecutable("rsvg-convert");
  if (renderer.isEmpty()) GTEST_SKIP() << "rsvg-convert is not installed";
  QTemporaryDir folder;
  const QString svg = folder.filePath("cells.svg"), png = folder.filePath("cells.png");
  ASSERT_EQ(WriteVectorPicture(svg, PictureFormat::Svg, size, recording, {}), "");
  EXPECT_EQ(QProcess::execute(renderer, {svg, "-o", png}), 0);
  const QImage rendered(png);
  ASSERT_EQ(rendered.size(), size);
  EXPECT_EQ(seams(rendered), 0);
}

}  // namespace
}  // namespace zsurf
