#include "PictureProbes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace zsurf {

std::vector<PictureLine> SvgSegments(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  QXmlStreamReader xml(&file);
  std::vector<PictureLine> segments;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"line") ADD_FAILURE() << "a line element";
    if (xml.name() != u"polyline") continue;
    const QStringList points =
        xml.attributes().value("points").toString().simplified().split(' ', Qt::SkipEmptyParts);
    EXPECT_EQ(points.size(), 2);
    if (points.size() != 2) continue;
    const QStringList a = points[0].split(','), b = points[1].split(',');
    segments.push_back({a[0].toDouble(), a[1].toDouble(), b[0].toDouble(), b[1].toDouble(), {}});
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return segments;
}

std::vector<PictureLine> CoreSegments(const PlotFields& fields, std::optional<int> polylines,
                                      const PictureOptions& options) {
  View3D view;
  view.SetImageSize(750, 500);
  PictureRecording recording;
  DrawPicture(view, fields, options, polylines, &recording);
  std::vector<PictureLine> lines;
  for (const auto& element : recording.Elements()) {
    if (const auto* line = std::get_if<PictureLine>(&element)) lines.push_back(*line);
  }
  return lines;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int PdfPages(const QByteArray& pdf) {
  static const QRegularExpression page(R"(/Type\s*/Page(?![a-zA-Z]))");
  int pages = 0;
  for (auto match = page.globalMatch(QString::fromLatin1(pdf)); match.hasNext(); match.next()) {
    ++pages;
  }
  return pages;
}

}  // namespace zsurf
