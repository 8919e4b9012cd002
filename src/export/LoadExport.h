#pragma once
// Loads the export module on first use (see ExportFunctions.h). The program
// finds it by its run-time search path: the build tree's module folder, or
// the installed one beside the program.

#include <QString>

#include "export/ExportFunctions.h"

namespace zsurf {

// The module's file name, searched for as a library is.
inline constexpr char ExportModuleName[] = "zsurf-export.so";

// The functions of the module in this file (a name searched for as a library
// is, or a path), loaded and kept loaded; nullptr when the file cannot be
// loaded or is not this program's export module, and why is written into error.
const ExportFunctions* LoadExportModule(const char* file, QString& error);

// zsurf's export module, loaded by the first call that finds it.
const ExportFunctions* ExportModule(QString& error);

}  // namespace zsurf
