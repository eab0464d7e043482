/*
 * Shows a window's client area through the installed painter or, without one, straight from its
 * own pixels, after settling the background fill and screen copy that the entry's flags had put
 * off.
 */
#include "graphics/window_hooks.h"

#include "device/device.h"
#include "graphics/graphics_state.h"
#include "graphics/pixels/image_copies.h"
#include "graphics/pixels/raster.h"

namespace qj {

namespace {
WindowPainter painter = nullptr;
}

void setWindowPainter(WindowPainter p) { painter = p; }

void paintWindow(int window) {
  // An installed painter takes over the whole job; nothing is brought up to date for it here.
  if (painter) {
    painter(window);
  } else if (SurfaceEntry* client = surfaces().find(HandleKind::Window, window)) {
    bringClientUpToDate(*client);
    display().showPixels(window, client->pixels);
  }
}

void bringClientUpToDate(SurfaceEntry& client) {
  const bool unpainted = client.flags & kClientUnpainted;
  const bool behind = client.flags & kClientBehindScreen;
  // Both flags are cleared even if no screen is left to copy, so a second call does nothing.
  client.flags &= ~(kClientUnpainted | kClientBehindScreen);
  Screen& screen = graphics().screen;
  // A screen the client lags behind covers all of it: the copy paints every pixel.
  const bool screenOver = behind && screen.open && !screen.fullScreen;
  if (unpainted && !screenOver) fillSurface(client.pixels, client.unpaintedPixel);
  if (!screenOver) return;
  const Surface& back = screen.back();
  copyRect(client.pixels, screen.offsetX, screen.offsetY, back, 0, 0, back.width, back.height);
}

}  // namespace qj
