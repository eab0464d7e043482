/*
 * Closes a full screen's window at teardown, and finds the pixel format and target surface for
 * drawing.
 */
#include "graphics/graphics_state.h"

#include "device/device.h"

namespace qj {

GraphicsState::~GraphicsState() {
  if (screen.open && screen.fullScreen && hasDevices()) display().closeWindow(screen.deviceWindow);
}

PixelFormat screenFormat() {
  const Screen& s = graphics().screen;
  return s.open ? s.backEntry->pixels.format : PixelFormat::Rgb888;
}

SurfaceEntry* resolveTarget(HandleKind kind, int number) {
  // The back buffer comes from the screen itself; other kinds are looked up.
  if (kind == HandleKind::ScreenBack) {
    const Screen& s = graphics().screen;
    return s.open ? s.backEntry : nullptr;
  }
  return surfaces().find(kind, number);
}

}  // namespace qj
