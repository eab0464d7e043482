// Application windows: a client area of our own pixels that the device shows, and the
// window events.
#include "core/object_table.h"
#include "core/runtime_state.h"
#include "device/device.h"
#include "graphics/raster.h"
#include "quickjolt/quickjolt.h"

using namespace qj;

namespace {

constexpr int kDefaultBackground = 0xFFFFFF;

struct AppWindow {
  int background = kDefaultBackground;
};

// The windows of a run; their client areas are in the surface table.
struct WindowsState final : AreaState {
  static constexpr Area kArea = Area::Windows;
  ~WindowsState() override {
    if (hasDevice()) windows.forEach([](int number, AppWindow&) { device().closeWindow(number); });
  }
  ObjectTable<AppWindow> windows;
};

ObjectTable<AppWindow>& windows() { return runtime().area<WindowsState>().windows; }

}  // namespace

Handle OpenAppWindow(int window, int x, int y, int width, int height, const std::string& title,
                     unsigned flags) {
  if (window < 0 && window != -1) return 0;
  if (device().failsOperation("OpenAppWindow")) return 0;
  Surface client = Surface::make(width, height, PixelFormat::Rgb888);
  if (client.empty()) return 0;
  int number = window;
  if (number != -1 && windows().find(number)) {
    device().closeWindow(number);
    windows().drop(number);
    runtime().surfaces().drop(HandleKind::Window, number);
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
  SurfaceEntry* area = runtime().surfaces().create(HandleKind::Window, number);
  area->pixels = std::move(client);
  fillSurface(area->pixels, area->pixels.pixelOf(w->background));
  return encodeHandle(HandleKind::Window, number);
}

int NextWindowEvent() { return device().nextEvent(false).code; }
int AwaitWindowEvent() { return device().nextEvent(true).code; }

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
  return windows().find(window) ? encodeHandle(HandleKind::Window, window) : 0;
}

int WindowLeft(int window) {
  int x = 0, y = 0;
  return windows().find(window) && device().windowPosition(window, x, y) ? x : 0;
}

int WindowTop(int window) {
  int x = 0, y = 0;
  return windows().find(window) && device().windowPosition(window, x, y) ? y : 0;
}
