#pragma once
// A solid out of the program, for a printer's slicer: a binary STL (an
// 80-byte header, the count of triangles, then each as its outward normal
// and its three corners in little-endian 32-bit floats and two bytes of
// attributes, 50 bytes a triangle) or an OBJ (each point once, as
// "v x y z r g b" with the surface's colour, the wireframe's red; each
// triangle as "f a b c" of those points, counted from 1; each piece an
// object "o piece-N" of its own). Units are millimetres. Written through the
// checked writer: the file appears whole or not at all.

#include <QString>
#include <optional>
#include <string>

#include "output/PictureFiles.h"
#include "plot/SolidMesh.h"

namespace zsurf {

enum class SolidFormat { Stl, Obj };
// The format of a file name's extension (.stl, .obj, any case).
std::optional<SolidFormat> SolidFormatOfFile(const QString& path);

// Writes the solid; description (such as the formula) goes into the STL's
// header, cut to its 80 bytes, and into an OBJ's first comment. The
// progress (if any) is told the fraction written after each large piece and
// may give up: the file is then as it was and WriteStopped returned.
// Returns an empty text when written, else why it could not be.
QString WriteSolid(const QString& path, SolidFormat format, const SolidMesh& mesh,
                   const std::string& description, const WriteProgress& progress = {});

}  // namespace zsurf
