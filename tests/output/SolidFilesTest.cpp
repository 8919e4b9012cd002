// Solids in files: a binary STL's layout byte for byte, an OBJ that reads
// back to the same triangles, and neither written over an old file when the
// disk is full.

#include "output/SolidFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "FullDisk.h"
#include "SolidCheck.h"
#include "output/CheckedFile.h"

namespace zsurf {
namespace {

// An unreadable file gives an empty string, which then fails the size or header checks of the
// tests.
std::string Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Two pieces, so that an OBJ's objects and an STL's order are both seen.
SolidMesh TwoPieces() {
  // The root is undefined for x between -1 and 1, so the surface falls into one piece on each side
  // of that gap.
  SurfaceHeights heights;
  heights.Prepare({"sqrt(x^2-1)", {-2, 2, -1, 1}, {}, 41, true});
  // The bound equals the line count given to Prepare, so all 41 lines are evaluated before
  // BuildSolid uses the heights.
  heights.EvaluateLinesBefore(41);
  SolidBuild build = BuildSolid(heights, {std::nullopt, 80});
  EXPECT_TRUE(build.Mesh) << build.Error;
  EXPECT_EQ(build.Mesh->PieceEnds.size(), 2u);
  // The mesh is part of a local object, not the local itself, so without the move it would be
  // copied.
  return std::move(*build.Mesh);
}

// The corners of each triangle, in order.
std::vector<std::array<CheckPoint, 3>> Corners(const std::vector<CheckPoint>& points,
                                               const std::vector<CheckTriangle>& triangles) {
  // Indices are replaced by the points they stand for, so files that number their points
  // differently still compare equal. The order of triangles and of corners within each still
  // counts.
  std::vector<std::array<CheckPoint, 3>> corners;
  for (const CheckTriangle& t : triangles)
    corners.push_back({points[t[0]], points[t[1]], points[t[2]]});
  return corners;
}

TEST(SolidFiles, AnStlHoldsEachTriangleIn50Bytes) {
  const SolidMesh mesh = TwoPieces();
  QTemporaryDir folder;
  const QString path = folder.filePath("s.stl");
  ASSERT_EQ(WriteSolid(path, SolidFormat::Stl, mesh, "sqrt(x^2-1)\nsecond line"), QString());
  const std::string bytes = Contents(path);
  // A binary STL has an 80-byte header and a 4-byte count, then 50 bytes a triangle: twelve 4-byte
  // floats for the normal and three corners, and a 2-byte attribute.
  ASSERT_EQ(bytes.size(), 84 + 50 * mesh.Triangles.size());
  // The line break in the description must become a space, and the header is filled up to 80 bytes
  // with spaces.
  std::string header = "zsurf solid, millimetres: sqrt(x^2-1) second line";
  header.resize(80, ' ');
  EXPECT_EQ(bytes.substr(0, 80), header);
  // Going through uint8_t keeps bytes above 127 from being sign-extended before the shifts put the
  // little-endian count together.
  const auto byte = [&](std::size_t at) { return std::size_t(std::uint8_t(bytes[at])); };
  EXPECT_EQ(byte(80) | byte(81) << 8 | byte(82) << 16 | byte(83) << 24, mesh.Triangles.size());
  std::size_t normalsAgainst = 0;
  const ReadSolid read = ReadBinaryStl(bytes, &normalsAgainst);
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(normalsAgainst, 0u);
  // Exact equality means the mesh's coordinates must pass through the file's 32-bit floats
  // unchanged.
  EXPECT_EQ(Corners(read.points, read.triangles), Corners(mesh.Points, mesh.Triangles));
  for (std::size_t f = 0; f < mesh.Triangles.size(); ++f) {
    EXPECT_EQ(bytes.substr(84 + 50 * f + 48, 2), std::string(2, '\0'));
  }
  // Points shared by their coordinates, as a slicer reads them: closed.
  const SolidFacts facts = CheckSolid(read.points, read.triangles);
  // The counts are unsigned and cannot cancel out, so a zero sum means each of them is zero.
  EXPECT_EQ(facts.edgesNotTwice + facts.edgesSameWay + facts.zeroArea, 0u);
  EXPECT_EQ(facts.parts, 2u);
}

TEST(SolidFiles, AnObjReadsBackToTheSameTriangles) {
  const SolidMesh mesh = TwoPieces();
  QTemporaryDir folder;
  const QString path = folder.filePath("s.obj");
  ASSERT_EQ(WriteSolid(path, SolidFormat::Obj, mesh, "sqrt(x^2-1)"), QString());
  const std::string text = Contents(path);
  EXPECT_EQ(text.rfind("# zsurf solid, millimetres: sqrt(x^2-1)\n", 0), 0u);
  const ReadSolid read = ReadObj(text);
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(Corners(read.points, read.triangles), Corners(mesh.Points, mesh.Triangles));
  // An OBJ refers to its points by number, so shared points must be written once and not repeated
  // for each triangle.
  EXPECT_EQ(read.points.size(), mesh.Points.size());
  std::size_t red = 0, objects = 0;
  // Stops at each line break and looks at the line after it. The first line, the comment, is
  // passed over; after the last break the comparison starts at the end of the text, which compare
  // allows.
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) {
    // A vertex line has its colour after the coordinates, so its last six characters must be " 1 0
    // 0", red.
    if (text.compare(at + 1, 2, "v ") == 0)
      red += text.compare(text.find('\n', at + 1) - 6, 6, " 1 0 0") == 0;
    if (text.compare(at + 1, 8, "o piece-") == 0) ++objects;
  }
  EXPECT_EQ(red, mesh.Points.size());
  EXPECT_EQ(objects, 2u);
}

TEST(SolidFiles, AFullDiskLeavesTheOldFile) {
  const SolidMesh mesh = TwoPieces();
  for (const SolidFormat format : {SolidFormat::Stl, SolidFormat::Obj}) {
    // Each format gets a fresh full disk, so the second does not depend on what the first left.
    FullDisk disk("old.solid");
    if (!disk.Ready()) GTEST_SKIP() << FullDisk::WhyNot();
    EXPECT_EQ(WriteSolid(disk.Old(), format, mesh, ""), "No space left on device");
    EXPECT_TRUE(disk.OldIsAsItWas());
    EXPECT_EQ(disk.Names(), (QStringList{"filler", "old.solid"}));
    EXPECT_EQ(WriteSolid("/dev/full", format, mesh, ""), "No space left on device");
  }
  QTemporaryDir folder;
  EXPECT_EQ(WriteSolid(folder.filePath("none/s.stl"), SolidFormat::Stl, mesh, ""),
            "No such file or directory");
}

// A write given up half-way leaves the old file; one let through tells its
// progress rising to the end.
TEST(SolidFiles, AStoppedWriteLeavesTheOldFile) {
  SurfaceHeights heights;
  heights.Prepare({"x*y", {-2, 2, -2, 2}, {}, 161, false});
  heights.EvaluateLinesBefore(161);
  const SolidBuild build = BuildSolid(heights, {});
  ASSERT_TRUE(build.Mesh);
  QTemporaryDir folder;
  for (const SolidFormat format : {SolidFormat::Stl, SolidFormat::Obj}) {
    const QString path = folder.filePath("s");
    ASSERT_EQ(WriteWholeFile(path, "old"), QString());
    std::vector<double> told;
    const auto stopAtOnce = [&](double done) {
      told.push_back(done);
      return false;
    };
    EXPECT_EQ(WriteSolid(path, format, *build.Mesh, "", stopAtOnce), WriteStopped);
    // After the callback returns false it must not be called again.
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(Contents(path), "old");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"s"});
    told.clear();
    const auto goOn = [&](double done) {
      told.push_back(done);
      return true;
    };
    // The same path still holds "old", so this also checks that a finished write replaces it.
    EXPECT_EQ(WriteSolid(path, format, *build.Mesh, "", goOn), QString());
    EXPECT_GE(told.size(), 1u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GT(told.front(), 0);
    // Progress stays below 1 even in a completed write; the empty return value is what tells
    // success.
    EXPECT_LT(told.back(), 1);
    // A file above 1 MiB makes sure the progress checks ran on a write of some length.
    EXPECT_GT(Contents(path).size(), std::size_t(1) << 20);
  }
}

TEST(SolidFiles, TheExtensionChoosesTheFormat) {
  EXPECT_EQ(SolidFormatOfFile("a.stl"), SolidFormat::Stl);
  // The folder's own dot must not be taken for the start of the extension, and case does not
  // matter. A bare "stl" has no extension and gives nothing.
  EXPECT_EQ(SolidFormatOfFile("dir.x/A.STL"), SolidFormat::Stl);
  EXPECT_EQ(SolidFormatOfFile("a.Obj"), SolidFormat::Obj);
  EXPECT_EQ(SolidFormatOfFile("a.png"), std::nullopt);
  EXPECT_EQ(SolidFormatOfFile("stl"), std::nullopt);
}

}  // namespace
}  // namespace zsurf
