// One toplevel of the Wayland display: its surface and roles, the size the compositor
// gave it, the outputs it is on (for their scale), its buffers and the frame callback of
// its last present. The compositor's events about it land here.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "device/clock_device.h"
#include "device/common/deadline_pacer.h"
#include "device/common/frame_scaler.h"
#include "device/display_device.h"
#include "device/wayland/shm_buffers.h"

struct wl_array;
struct wl_callback;
struct wl_output;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;
struct wl_compositor;

namespace qj {

struct WaylandWindow {
  // The surface and its toplevel, asked for as `request` says (not yet committed).
  WaylandWindow(int windowId, const WindowRequest& request, wl_compositor* compositor, xdg_wm_base* shell,
                std::deque<WindowEvent>& events, ClockDevice& clock);
  WaylandWindow(const WaylandWindow&) = delete;
  WaylandWindow& operator=(const WaylandWindow&) = delete;
  ~WaylandWindow();

  void setTitle(const std::string& text);
  // A frame callback with the next commit, unless one is on its way.
  void askForFrame();
  // True when the compositor's frame callbacks have come at the period lately.
  bool callbacksAt(std::uint64_t periodMicros) const;

  int id;
  wl_surface* surface = nullptr;
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  int width, height;  // the client area, or the full screen's logical size
  bool fullScreen;
  bool sizable;
  int pendingWidth = 0, pendingHeight = 0;  // the toplevel's configure, until the surface's
  int shownWidth = 0, shownHeight = 0;      // the surface's size in the compositor's units
  bool configured = false;
  bool focused = true;
  bool lost = false;  // the compositor has gone: nothing more is shown
  std::vector<wl_output*> outputs;
  ShmBufferRing buffers;
  FrameScaler scaler;
  wl_callback* frameCallback = nullptr;  // asked with the last commit, not yet done
  std::uint64_t lastDone = 0, doneBefore = 0;  // when the last two frame callbacks came
  DeadlinePacer pacer;

 private:
  static void surfaceEnter(void* data, wl_surface*, wl_output* output);
  static void surfaceLeave(void* data, wl_surface*, wl_output* output);
  static void toplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*);
  static void toplevelClose(void* data, xdg_toplevel*);
  static void surfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void frameDone(void* data, wl_callback* callback, std::uint32_t);

  std::deque<WindowEvent>& events_;
  ClockDevice& clock_;
  std::string title_;
};

}  // namespace qj
