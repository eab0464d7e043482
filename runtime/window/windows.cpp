// Application windows: a client area of our own pixels that the device shows, and the
// window events.
#include "core/lifecycle.h"
#include "core/object_table.h"
#include "device/device.h"
#include "graphics/graphics_state.h"
#include "graphics/raster.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

constexpr int kDefaultBackground = 0xFFFFFF;
constexpr Handle kHandleBase = 0x51000;  // handles are distinct from small numbers

struct AppWindow {
  Handle handle = 0;
  Surface client;
  int background = kDefaultBackground;
};

ObjectTable<AppWindow>& windows() {
  static ObjectTable<AppWindow> table;
  return table;
}

}  // namespace

namespace qj {

void resetWindows() {
  windows().forEach([](int number, AppWindow&) { device().closeWindow(number); });
  windows().clear();
}

int programWindowOfHandle(Handle handle) {
  int found = -1;
  windows().forEach([&](int number, AppWindow& w) {
    if (w.handle == handle) found = number;
  });
  return found;
}

void presentInWindow(int window, const Surface& pixels, int x, int y) {
  AppWindow* w = windows().find(window);
  if (!w) return;
  // A screen over the whole client area hides all of it: it is shown as it stands,
  // which spares a copy of every frame.
  if (x == 0 && y == 0 && pixels.width == w->client.width && pixels.height == w->client.height &&
      pixels.format == w->client.format) {
    device().showPixels(window, pixels);
    return;
  }
  copySurface(w->client, pixels, x, y, false, 0);
  device().showPixels(window, w->client);
}

}  // namespace qj

Handle OpenAppWindow(int window, int x, int y, int width, int height, const std::string& title,
                     unsigned flags) {
  if (window < 0 && window != -1) return 0;
  Surface client = Surface::make(width, height, PixelFormat::Rgb888);
  if (client.empty()) return 0;
  int number = window;
  if (number != -1 && windows().find(number)) {
    device().closeWindow(number);
    windows().drop(number);
  }
  AppWindow* w = windows().create(number);
  if (!w) return 0;
  WindowRequest request;
  request.x = x;
  request.y = y;
  request.width = width;
  request.height = height;
  request.title = title;
  request.flags = flags;
  if (!device().openWindow(number, request)) {
    windows().drop(number);
    return 0;
  }
  w->handle = kHandleBase + static_cast<Handle>(number) * 16;
  w->client = std::move(client);
  fillSurface(w->client, w->client.pixelOf(w->background));
  return w->handle;
}

int NextWindowEvent() { return device().nextEvent(false); }
int AwaitWindowEvent() { return device().nextEvent(true); }

void SetWindowCaption(int window, const std::string& text) {
  if (windows().find(window)) device().setCaption(window, text);
}

void SetWindowBackground(int window, int colour) {
  if (AppWindow* w = windows().find(window)) w->background = colour == -1 ? kDefaultBackground : colour & 0xFFFFFF;
}

int WindowMouseX(int window) {
  int x, y;
  return windows().find(window) && device().mousePosition(window, x, y) ? x : -1;
}

int WindowMouseY(int window) {
  int x, y;
  return windows().find(window) && device().mousePosition(window, x, y) ? y : -1;
}

Handle WindowHandle(int window) {
  const AppWindow* w = windows().find(window);
  return w ? w->handle : 0;
}

int WindowLeft(int window) {
  int x = 0, y = 0;
  return windows().find(window) && device().windowPosition(window, x, y) ? x : 0;
}

int WindowTop(int window) {
  int x = 0, y = 0;
  return windows().find(window) && device().windowPosition(window, x, y) ? y : 0;
}
