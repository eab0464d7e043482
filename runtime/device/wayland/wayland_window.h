// One toplevel of the Wayland display: a window's surface in a frame of libdecor's (which
// draws a title bar and a close box where the compositor draws none), a full screen's a
// plain xdg-shell toplevel (it shows no frame), the size the compositor
// gave it, the outputs it is on (for their scale) or the fractional scale it was told, its
// buffers and the homes of the surfaces drawn in place, the frame callback of its last
// present and its frames' presentation times. The compositor's events about it land here.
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
#include "device/wayland/plain_toplevel.h"
#include "device/wayland/shm_buffers.h"
#include "device/wayland/presentation_times.h"
#include "device/wayland/shm_pixel_home.h"

struct libdecor;
struct libdecor_configuration;
struct libdecor_frame;
struct wl_callback;
struct wl_compositor;
struct wl_output;
struct wl_surface;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct wp_viewporter;
struct xdg_wm_base;

namespace qj {

struct WaylandWindow {
  // The surface and its toplevel, asked for as `request` says and mapped (the compositor
  // configures it next): a full screen's from the shell, a window's framed by `decorations`.
  WaylandWindow(int windowId, const WindowRequest& request, wl_compositor* compositor, xdg_wm_base* shell,
                libdecor* decorations, std::deque<WindowEvent>& events, ClockDevice& clock);
  WaylandWindow(const WaylandWindow&) = delete;
  WaylandWindow& operator=(const WaylandWindow&) = delete;
  ~WaylandWindow();

  void setTitle(const std::string& text);
  // Where the compositor offers both, the surface is told its fractional scale and shown
  // through a viewport: its buffers are then of the device's size at that scale.
  void useFractionalScale(wp_viewporter* viewporter, wp_fractional_scale_manager_v1* manager);
  // Shows a buffer of the device's size at the fractional scale as the logical size.
  void showAtLogicalSize(int logicalWidth, int logicalHeight);
  // The buffer scale instead (integer output scales).
  void showAtBufferScale(int scale);
  // A frame callback with the next commit, unless one is on its way.
  void askForFrame();
  // True when the compositor's frame callbacks have come at the period lately.
  bool callbacksAt(std::uint64_t periodMicros) const;

  int id;
  wl_surface* surface = nullptr;
  libdecor_frame* frame = nullptr;  // a window's
  std::unique_ptr<PlainToplevel> plain;  // a full screen's
  int width, height;  // the client area, or the full screen's logical size
  bool fullScreen;
  bool sizable;
  int shownWidth = 0, shownHeight = 0;  // the content's size in the compositor's units
  bool configured = false;
  bool focused = true;
  int background = 0;  // shown beyond a window's picture when it is made larger
  bool lost = false;  // the compositor has gone: nothing more is shown
  std::vector<wl_output*> outputs;
  wp_viewport* viewport = nullptr;
  wp_fractional_scale_v1* fractionalScale = nullptr;
  int preferredScale120 = 0;  // the compositor's fractional scale for the surface; 0: not told
  ShmBufferRing buffers;  // for frames written by our scaler
  // The homes of surfaces the program draws in place (sharedPixels), and what the surface
  // showed last: one of them or the ring (for a home's damage against it).
  std::vector<std::shared_ptr<ShmPixelHome>> homes;
  const void* shownBy = nullptr;
  FrameScaler scaler;
  wl_callback* frameCallback = nullptr;  // asked with the last commit, not yet done
  std::uint64_t lastDone = 0, doneBefore = 0;  // when the last two frame callbacks came
  DeadlinePacer pacer;
  PresentationTimes presentation;

 private:
  void takeSize(int contentWidth, int contentHeight);
  void takeConfigure();
  static void surfaceEnter(void* data, wl_surface*, wl_output* output);
  static void surfaceLeave(void* data, wl_surface*, wl_output* output);
  static void frameConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void* data);
  static void frameClose(libdecor_frame* frame, void* data);
  static void frameCommit(libdecor_frame* frame, void* data);
  static void frameDone(void* data, wl_callback* callback, std::uint32_t);
  static void preferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale120);

  std::deque<WindowEvent>& events_;
  ClockDevice& clock_;
  std::string title_;
  int destinationWidth_ = -1, destinationHeight_ = -1;  // the viewport's, -1: none
};

}  // namespace qj
