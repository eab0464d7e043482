// Application windows: a client area of our own pixels that the device shows, and the
// window events.
#include "device/device.h"
#include "graphics/window_hooks.h"
#include "window/windows_state.h"

using namespace qj;

namespace qj {

WindowsState::~WindowsState() {
  if (hasDevices()) windows.forEach([](int number, AppWindow&) { display().closeWindow(number); });
}

}  // namespace qj

Handle OpenAppWindow(int window, int x, int y, int width, int height, const std::string& title,
                     unsigned flags) {
  if (window < 0 && window != -1) return 0;
  if (operationFails(FailingOperation::OpenAppWindow)) return 0;
  if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return 0;
  int number = window;
  if (number != -1 && windows().find(number)) {
    display().closeWindow(number);
    windows().drop(number);
    dropViewsOf(number);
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
  request.style = WindowStyle::ofFlags(flags);
  if (!display().openWindow(number, request)) {
    windows().drop(number);
    return 0;
  }
  // Where the window system can read the client area in place, it lives there (and only
  // there: no heap copy is made first).
  Surface client = Surface::make(width, height, PixelFormat::Rgb888, 0,
                                 display().sharedPixels(number, width, height, PixelFormat::Rgb888));
  if (client.empty()) {  // no memory for the client area: no window
    display().closeWindow(number);
    windows().drop(number);
    return 0;
  }
  setWindowPainter(&showWindow);
  SurfaceEntry* area = runtime().surfaces().create(HandleKind::Window, number);
  area->pixels = std::move(client);
  // Painted when something first reads or shows the pixels: a screen over the whole
  // client area may mean they are never needed, and then never take memory.
  area->unpaintedPixel = area->pixels.pixelOf(w->background);
  area->flags |= kClientUnpainted;
  display().setWindowBackground(number, w->background);
  return encodeHandle(HandleKind::Window, number);
}

int NextWindowEvent() { return display().nextEvent(false).code; }

int AwaitWindowEvent() {
  // Without an open window no event can ever come: the program ends as a closed one would.
  bool anyOpen = false;
  windows().forEach([&](int, AppWindow&) { anyOpen = true; });
  if (!anyOpen) endProgram(0);
  const int code = display().nextEvent(true).code;
  if (code == kEventNone) endProgram(0);  // the device has nothing to wait on
  return code;
}

void SetWindowCaption(int window, const std::string& text) {
  if (windows().find(window)) display().setCaption(window, text);
}

// The background covers the whole client area at once, as a system window erases its
// background when it changes, and the window is shown again with the views over it. The
// pixels are written when something first reads or shows them: views over all of the
// client area may mean they never are.
void SetWindowBackground(int window, int colour) {
  AppWindow* w = windows().find(window);
  SurfaceEntry* client = runtime().surfaces().find(HandleKind::Window, window);
  if (!w || !client) return;
  w->background = colour == -1 ? kDefaultWindowBackground : colour & 0xFFFFFF;
  client->flags &= ~kClientBehindScreen;
  client->flags |= kClientUnpainted;
  client->unpaintedPixel = client->pixels.pixelOf(w->background);
  display().setWindowBackground(window, w->background);
  showWindow(window);
}

int WindowMouseX(int window) {
  int x, y;
  return windows().find(window) && display().mousePosition(window, x, y) ? x : -1;
}

int WindowMouseY(int window) {
  int x, y;
  return windows().find(window) && display().mousePosition(window, x, y) ? y : -1;
}

Handle WindowHandle(int window) {
  return windows().find(window) ? encodeHandle(HandleKind::Window, window) : 0;
}

Target WindowTarget(int window) { return WindowHandle(window); }

int WindowLeft(int window) {
  int x = 0, y = 0;
  return windows().find(window) && display().windowOuterPosition(window, x, y) ? x : 0;
}

int WindowTop(int window) {
  int x = 0, y = 0;
  return windows().find(window) && display().windowOuterPosition(window, x, y) ? y : 0;
}
