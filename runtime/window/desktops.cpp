// The displays: how many there are and the size of their current modes.
#include "device/device.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

int ScanDesktops() { return device().desktop() ? 1 : 0; }

int DesktopWidth(int desktop) {
  const auto mode = desktop == 0 ? device().desktop() : std::nullopt;
  return mode ? mode->width : 0;
}

int DesktopHeight(int desktop) {
  const auto mode = desktop == 0 ? device().desktop() : std::nullopt;
  return mode ? mode->height : 0;
}
