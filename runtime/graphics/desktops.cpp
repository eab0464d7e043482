// The desktop's display mode, and whether the open screen is in front.
#include "device/device.h"
#include "graphics/graphics_state.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

// Desktop n's mode as the device reports it now; only the primary display is known.
std::optional<DesktopMode> desktopMode(int n) {
  if (n != 0) return std::nullopt;
  return display().desktop();
}

}  // namespace

int ScanDesktops() { return desktopMode(0) ? 1 : 0; }

int DesktopWidth(int n) {
  const auto mode = desktopMode(n);
  return mode ? mode->width : 0;
}

int DesktopHeight(int n) {
  const auto mode = desktopMode(n);
  return mode ? mode->height : 0;
}

int DesktopDepth(int n) {
  const auto mode = desktopMode(n);
  return mode ? mode->depth : 0;
}

int ScreenHasFocus() {
  const Screen& s = graphics().screen;
  return s.open && display().windowHasFocus(s.deviceWindow) ? 1 : 0;
}
