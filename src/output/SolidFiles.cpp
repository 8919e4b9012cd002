/*
 * Turns a triangle mesh into the bytes of a binary STL or a text OBJ. WriteSolid opens the checked
 * file and lets one format writer append records to the buffer owned by SolidOut, calling Flush
 * after each point or triangle. Flush passes on only full pieces, so the remainder needs a last
 * Write before Commit. A false result runs straight back up to WriteSolid, which asks Stopped
 * whether the progress gave up or the file failed.
 */
#include "output/SolidFiles.h"

#include <QFileInfo>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "output/CheckedFile.h"
#include "output/PictureFiles.h"

namespace zsurf {

namespace {

// What is gathered before it goes to the file.
constexpr std::size_t PieceBytes = std::size_t(1) << 20;

// Gathers the file's bytes and hands them to the checked file a large piece
// at a time, telling the progress how far it has come.
class SolidOut {
 public:
  SolidOut(CheckedFile& file, const WriteProgress& progress) : file_(file), progress_(progress) {
    // The size is tested only after a record has been appended, so the extra room lets a short
    // record overshoot PieceBytes without a reallocation.
    bytes_.reserve(PieceBytes + 256);
  }
  std::string& Bytes() { return bytes_; }
  // Hands the gathered bytes over once there are enough of them, this
  // fraction of the file made; false once the file failed or the progress
  // gave up.
  bool Flush(double done) {
    if (bytes_.size() < PieceBytes) return true;
    if (!Write()) return false;
    // An empty progress is never called and so never stops the writing.
    stopped_ = progress_ && !progress_(done);
    return !stopped_;
  }
  // Hands over what is left.
  bool Write() {
    // A short write counts as a failure too.
    const bool written = file_.write(bytes_.data(), qint64(bytes_.size())) == qint64(bytes_.size());
    bytes_.clear();
    return written;
  }
  bool Stopped() const { return stopped_; }

 private:
  CheckedFile& file_;
  const WriteProgress& progress_;
  std::string bytes_;
  bool stopped_ = false;
};

void PutWord(std::string& bytes, std::uint32_t word) {
  // Lowest byte first, whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
  for (int b = 0; b < 4; ++b) bytes.push_back(char(word >> (8 * b) & 0xFF));
}
void PutFloat(std::string& bytes, float value) {
  PutWord(bytes, std::bit_cast<std::uint32_t>(value));
}

// A line break in the description would end the OBJ's comment early and leave the rest to be read
// as data.
std::string OneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

bool WriteStl(SolidOut& out, const SolidMesh& mesh, const std::string& description) {
  std::string& bytes = out.Bytes();
  // A header that began with "solid" would be taken for a text STL.
  std::string header = "zsurf solid, millimetres: " + OneLine(description);
  // Pads or cuts to exactly 80 bytes, since the triangle count must follow at that offset.
  header.resize(80, ' ');
  bytes += header;
  PutWord(bytes, std::uint32_t(mesh.Triangles.size()));
  const double all = double(mesh.Triangles.size());
  for (std::size_t t = 0; t < mesh.Triangles.size(); ++t) {
    const SolidMesh::Triangle& triangle = mesh.Triangles[t];
    const SolidMesh::Point &a = mesh.Points[triangle[0]], &b = mesh.Points[triangle[1]],
                           &c = mesh.Points[triangle[2]];
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    // The cross product of two edges, so the corners' order decides the side: (0,0,0), (1,0,0),
    // (0,1,0) gives (0,0,1), towards a viewer who sees them counterclockwise.
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (const double d : n) PutFloat(bytes, float(d / length));
    for (const SolidMesh::Point* corner : {&a, &b, &c}) {
      for (const float coordinate : *corner) PutFloat(bytes, coordinate);
    }
    // Twelve floats make 48 bytes; these two complete the 50.
    bytes.append(2, '\0');
    if (!out.Flush(double(t) / all)) return false;
  }
  return true;
}

template <typename Number>
void PutNumber(std::string& bytes, Number value) {
  char text[32];
  // The shortest text that reads back as the same value, with a point in any locale; 32 characters
  // hold any float or 64-bit integer.
  bytes.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

bool WriteObj(SolidOut& out, const SolidMesh& mesh, const std::string& description) {
  std::string& bytes = out.Bytes();
  bytes += "# zsurf solid, millimetres: " + OneLine(description) + "\n";
  bytes += "# " + std::to_string(mesh.Points.size()) + " points, " +
           std::to_string(mesh.Triangles.size()) + " triangles, " +
           std::to_string(mesh.PieceEnds.size()) + " pieces; colour as r g b after each point\n";
  const double all = double(mesh.Points.size() + mesh.Triangles.size());
  for (std::size_t p = 0; p < mesh.Points.size(); ++p) {
    bytes += "v ";
    for (const float coordinate : mesh.Points[p]) {
      PutNumber(bytes, coordinate);
      bytes += ' ';
    }
    bytes += "1 0 0\n";
    if (!out.Flush(double(p) / all)) return false;
  }
  std::size_t first = 0;
  for (std::size_t piece = 0; piece < mesh.PieceEnds.size(); ++piece) {
    bytes += "o piece-" + std::to_string(piece + 1) + "\n";
    // PieceEnds holds running ends, each one past its piece's last triangle: ends 12 and 20 give
    // triangles 0 to 11, then 12 to 19. Triangles beyond the last end are not written.
    for (std::size_t t = first; t < mesh.PieceEnds[piece]; ++t) {
      bytes += 'f';
      for (const std::uint32_t corner : mesh.Triangles[t]) {
        bytes += ' ';
        // OBJ counts points from 1; the 64-bit one keeps the largest 32-bit index from wrapping to
        // 0.
        PutNumber(bytes, corner + std::uint64_t(1));
      }
      bytes += '\n';
      // Triangles go on from where the points left off: with 8 points and 12 triangles the first
      // stands at 8/20.
      if (!out.Flush(double(mesh.Points.size() + t) / all)) return false;
    }
    first = mesh.PieceEnds[piece];
  }
  return true;
}

}  // namespace

std::optional<SolidFormat> SolidFormatOfFile(const QString& path) {
  // Only what follows the last dot counts: "a.obj.STL" is an STL.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "stl") return SolidFormat::Stl;
  if (suffix == "obj") return SolidFormat::Obj;
  return std::nullopt;
}

QString WriteSolid(const QString& path, SolidFormat format, const SolidMesh& mesh,
                   const std::string& description, const WriteProgress& progress) {
  CheckedFile file(path);
  if (!file.Open()) return file.Error();
  SolidOut out(file, progress);
  const bool written = format == SolidFormat::Stl ? WriteStl(out, mesh, description)
                                                  : WriteObj(out, mesh, description);
  if (out.Stopped()) return WriteStopped;  // the file is dropped, the old one stays
  if (written && out.Write()) file.Commit();
  return file.Error();
}

}  // namespace zsurf
