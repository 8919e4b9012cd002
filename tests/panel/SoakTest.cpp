// A thousand default drawings through the real window in one process: nothing
// may pile up from one drawing to the next.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>

#include "Drawings.h"
#include "PanelWindow.h"

namespace zsurf {
namespace {

// AddressSanitizer holds freed memory back in quarantine, so the peak grows.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// The value of a "Key:   N kB" line of /proc/self/status, in KiB.
long StatusKibibytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string name;
  long kibibytes = 0;
  while (status >> name) {
    if (name == key + ':' && status >> kibibytes) return kibibytes;
    status.ignore(1000, '\n');
  }
  ADD_FAILURE() << "no " << key << " in /proc/self/status";
  return 0;
}

using Soak = ControlPanel;

TEST_F(Soak, AThousandDrawingsKeepThePeakMemory) {
  constexpr int Drawings = 1000, Settling = 10;
  for (int drawing = 0; drawing < Settling; ++drawing) ClickStart();
  const long firstPeak = StatusKibibytes("VmHWM");
  for (int drawing = Settling; drawing < Drawings; ++drawing) ClickStart();
  const long lastPeak = StatusKibibytes("VmHWM");
  std::cout << "peak memory after " << Settling << " drawings: " << firstPeak << " KiB, after "
            << Drawings << ": " << lastPeak << " KiB (resident now " << StatusKibibytes("VmRSS")
            << " KiB)\n";
  RecordProperty("FirstPeakKiB", static_cast<int>(firstPeak));
  RecordProperty("LastPeakKiB", static_cast<int>(lastPeak));
  EXPECT_FALSE(panel.Drawing());
  EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(DefaultFields()).pixels);
  EXPECT_TRUE(ScreenShowsTheRaster());
  if (!UnderAddressSanitizer) {
    EXPECT_LE(lastPeak - firstPeak, 1024);
  }
}

}  // namespace
}  // namespace zsurf
