#include "graphics/window_hooks.h"

#include "device/device.h"
#include "graphics/graphics_state.h"
#include "graphics/pixels/image_copies.h"

namespace qj {

namespace {
WindowPainter painter = nullptr;
}

void setWindowPainter(WindowPainter p) { painter = p; }

void paintWindow(int window) {
  if (painter) {
    painter(window);
  } else if (SurfaceEntry* client = surfaces().find(HandleKind::Window, window)) {
    display().showPixels(window, client->pixels);
  }
}

void takeScreenIntoClient(SurfaceEntry& client) {
  if (!(client.flags & kClientBehindScreen)) return;
  client.flags &= ~kClientBehindScreen;
  Screen& screen = graphics().screen;
  if (!screen.open || screen.fullScreen) return;
  const Surface& back = screen.back();
  copyRect(client.pixels, screen.offsetX, screen.offsetY, back, 0, 0, back.width, back.height);
}

}  // namespace qj
