#include "export/LoadExport.h"

#include <dlfcn.h>

#include <mutex>

namespace zsurf {

// dlopen is called from here, in the program, so that the program's own
// search path applies (called from a Qt library, Qt's would).
const ExportFunctions* LoadExportModule(const char* file, QString& error) {
  void* module = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    error = QString("the export module could not be loaded (%1)").arg(dlerror());
    return nullptr;
  }
  const auto entry =
      reinterpret_cast<ZsurfExportFunctions*>(dlsym(module, "zsurf_export_functions"));
  const ExportFunctions* functions = entry ? entry() : nullptr;
  if (!functions || functions->version != ExportFunctions::CurrentVersion) {
    error = QString("%1 is not this zsurf's export module").arg(file);
    dlclose(module);
    return nullptr;
  }
  return functions;
}

const ExportFunctions* ExportModule(QString& error) {
  static std::mutex loading;
  static const ExportFunctions* loaded = nullptr;
  const std::lock_guard lock(loading);
  if (!loaded) loaded = LoadExportModule(ExportModuleName, error);
  return loaded;
}

}  // namespace zsurf
