// The export module is found through the program's search path, and a file
// that is missing or is some other library is refused with a reason.

#include <gtest/gtest.h>

#include "export/LoadExport.h"

namespace zsurf {
namespace {

TEST(ExportModule, LoadsOnlyThisProgramsModule) {
  const struct {
    const char* file;
    const char* reason;  // empty when it loads
  } cases[] = {
      {ExportModuleName, ""},
      {"zsurf-no-such-module.so", "could not be loaded"},
      {"libQt6Core.so.6", "is not this zsurf's export module"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QString error;
    const ExportFunctions* functions = LoadExportModule(c.file, error);
    if (*c.reason == 0) {
      ASSERT_NE(functions, nullptr) << error.toStdString();
      EXPECT_EQ(functions->version, ExportFunctions::CurrentVersion);
      EXPECT_NE(functions->Print, nullptr);
      EXPECT_EQ(error, "");
    } else {
      EXPECT_EQ(functions, nullptr);
      EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
  }
  QString error;
  EXPECT_EQ(ExportModule(error), ExportModule(error));  // loaded once and kept
}

}  // namespace
}  // namespace zsurf
