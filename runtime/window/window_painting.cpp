// Showing a client area: its own pixels as they stand, or, under image views, a picture
// composed of the own pixels with every view's image over them.
#include <algorithm>

#include "device/device.h"
#include "graphics/pixels/image_copies.h"
#include "graphics/window_hooks.h"
#include "window/windows_state.h"

namespace qj {

namespace {

// The rectangle a view covers: its own size, or its image's on an axis made with 0.
void paintView(Surface& into, const ImageView& view) {
  const SurfaceEntry* image = runtime().surfaces().find(view.image);
  if (!image || decodeHandle(view.image).kind != HandleKind::Image) return;
  const Surface& pixels = image->pixels;
  const int width = view.imageWidth ? pixels.width : view.width;
  const int height = view.imageHeight ? pixels.height : view.height;
  // A view larger than its image shows the image at its top-left, the window behind.
  copyRect(into, view.x, view.y, pixels, 0, 0, std::min(width, pixels.width),
           std::min(height, pixels.height));
}

}  // namespace

void showWindow(int window) {
  SurfaceEntry* client = runtime().surfaces().find(HandleKind::Window, window);
  AppWindow* w = windows().find(window);
  if (!client || !w || !hasDevices()) return;
  bringClientUpToDate(*client);
  if (!(client->flags & kClientHasViews)) {
    display().showPixels(window, client->pixels);
    return;
  }
  w->composed = client->pixels;  // same size every time: the storage is reused
  windowsState().views.forEach([&](int, ImageView& view) {
    if (view.window == window) paintView(w->composed, view);
  });
  display().showPixels(window, w->composed);
}

void dropViewsOf(int window) {
  std::vector<int> numbers;
  windowsState().views.forEach([&](int number, ImageView& view) {
    if (view.window == window) numbers.push_back(number);
  });
  for (int number : numbers) windowsState().views.drop(number);
  if (windowsState().gadgetWindow == window) windowsState().gadgetWindow = -1;
}

}  // namespace qj
