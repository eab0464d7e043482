#include "device/wayland/wayland_window.h"

#include <algorithm>
#include <cstdlib>
#include <wayland-client.h>

#include "xdg-shell-client.h"

namespace qj {

WaylandWindow::WaylandWindow(int windowId, const WindowRequest& request, wl_compositor* compositor,
                             xdg_wm_base* shell, std::deque<WindowEvent>& events, ClockDevice& clock)
    : id(windowId),
      width(request.width),
      height(request.height),
      fullScreen(request.fullScreen),
      sizable(!request.fullScreen && request.style.sizable),
      events_(events),
      clock_(clock) {
  surface = wl_compositor_create_surface(compositor);
  static const wl_surface_listener surfaceListener = {.enter = &WaylandWindow::surfaceEnter,
                                                      .leave = &WaylandWindow::surfaceLeave};
  wl_surface_add_listener(surface, &surfaceListener, this);
  xdgSurface = xdg_wm_base_get_xdg_surface(shell, surface);
  static const xdg_surface_listener xdgSurfaceListener = {.configure = &WaylandWindow::surfaceConfigure};
  xdg_surface_add_listener(xdgSurface, &xdgSurfaceListener, this);
  toplevel = xdg_surface_get_toplevel(xdgSurface);
  static const xdg_toplevel_listener toplevelListener = {
      .configure = &WaylandWindow::toplevelConfigure,
      .close = &WaylandWindow::toplevelClose,
      .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
      .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {}};
  xdg_toplevel_add_listener(toplevel, &toplevelListener, this);
  setTitle(request.title);
  // The desktop entry's name, so that the desktop shows its icon and name.
  xdg_toplevel_set_app_id(toplevel, (std::string("quickjolt-") + program_invocation_short_name).c_str());
  if (fullScreen) {
    xdg_toplevel_set_fullscreen(toplevel, nullptr);
  } else if (!sizable) {
    xdg_toplevel_set_min_size(toplevel, width, height);
    xdg_toplevel_set_max_size(toplevel, width, height);
  }
}

WaylandWindow::~WaylandWindow() {
  if (frameCallback) wl_callback_destroy(frameCallback);
  buffers.clear();
  if (toplevel) xdg_toplevel_destroy(toplevel);
  if (xdgSurface) xdg_surface_destroy(xdgSurface);
  if (surface) wl_surface_destroy(surface);
}

// Some programs set their caption every frame: only a change goes to the compositor.
void WaylandWindow::setTitle(const std::string& text) {
  if (text == title_ && !text.empty()) return;
  title_ = text;
  xdg_toplevel_set_title(toplevel, text.c_str());
}

void WaylandWindow::askForFrame() {
  if (frameCallback) return;
  static const wl_callback_listener listener = {.done = &WaylandWindow::frameDone};
  frameCallback = wl_surface_frame(surface);
  wl_callback_add_listener(frameCallback, &listener, this);
}

bool WaylandWindow::callbacksAt(std::uint64_t periodMicros) const {
  const std::uint64_t beat = lastDone - doneBefore;
  return doneBefore != 0 && beat > periodMicros * 9 / 10 && beat < periodMicros * 11 / 10;
}

void WaylandWindow::surfaceEnter(void* data, wl_surface*, wl_output* output) {
  static_cast<WaylandWindow*>(data)->outputs.push_back(output);
}

void WaylandWindow::surfaceLeave(void* data, wl_surface*, wl_output* output) {
  std::erase(static_cast<WaylandWindow*>(data)->outputs, output);
}

void WaylandWindow::toplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
  auto* w = static_cast<WaylandWindow*>(data);
  w->pendingWidth = width;
  w->pendingHeight = height;
}

void WaylandWindow::toplevelClose(void* data, xdg_toplevel*) {
  static_cast<WaylandWindow*>(data)->events_.push_back(kEventClose);
}

void WaylandWindow::surfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto* w = static_cast<WaylandWindow*>(data);
  xdg_surface_ack_configure(surface, serial);
  w->configured = true;
  w->shownWidth = w->pendingWidth;
  w->shownHeight = w->pendingHeight;
}

void WaylandWindow::frameDone(void* data, wl_callback* callback, std::uint32_t) {
  auto* w = static_cast<WaylandWindow*>(data);
  wl_callback_destroy(callback);
  w->frameCallback = nullptr;
  w->doneBefore = w->lastDone;
  w->lastDone = w->clock_.nowMicros();
}

}  // namespace qj
