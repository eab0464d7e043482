// The connection to the compositor and the globals it offers: the surfaces' factory,
// shared memory, the desktop shell (xdg-shell), the seat, the outputs. Waiting for its
// events and noticing that it went away live here too.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wp_fractional_scale_manager_v1;
struct wp_presentation;
struct wp_viewporter;
struct xdg_wm_base;

namespace qj {

struct WaylandOutput {
  wl_output* output = nullptr;
  std::uint32_t name = 0;  // the registry's
  int width = 0, height = 0;  // the current mode, in device pixels
  int refreshMilliHz = 0;
  int scale = 1;
};

class WaylandConnection {
 public:
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;
  ~WaylandConnection();

  // A connection to the compositor WAYLAND_DISPLAY names, with its globals known and its
  // outputs described; nullptr when none answers or it offers no desktop shell (whose
  // toplevels the windows' frames make).
  static std::unique_ptr<WaylandConnection> open();

  // Waits up to timeoutMicros (negative: for ever, 0: not at all) for the compositor's
  // events and handles those that came; false once the connection is gone.
  bool dispatch(std::int64_t timeoutMicros);
  // Sends what is queued; false once the connection is gone.
  bool flush();
  bool alive() const { return alive_; }

  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  std::uint32_t compositorVersion() const { return compositorVersion_; }
  wl_shm* shm() const { return shm_; }
  // The desktop shell; its pings are answered here.
  xdg_wm_base* shell() const { return shell_; }
  // Optional globals: presentation times, surfaces shown at a size of their own, and the
  // outputs' fractional scale; nullptr when the compositor offers none.
  wp_presentation* presentation() const { return presentation_; }
  // The clock of the presentation times (a clock_gettime id; -1 until told).
  int presentationClock() const { return presentationClock_; }
  wp_viewporter* viewporter() const { return viewporter_; }
  wp_fractional_scale_manager_v1* fractionalScale() const { return fractionalScale_; }
  // The seat, bound on the first call: its events come to the listener added then.
  wl_seat* seat();
  const std::vector<std::unique_ptr<WaylandOutput>>& outputs() const { return outputs_; }

 private:
  WaylandConnection() = default;
  static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void globalRemove(void* data, wl_registry* registry, std::uint32_t name);
  void lost();

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  std::uint32_t compositorVersion_ = 0;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* shell_ = nullptr;
  wp_presentation* presentation_ = nullptr;
  int presentationClock_ = -1;
  wp_viewporter* viewporter_ = nullptr;
  wp_fractional_scale_manager_v1* fractionalScale_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::uint32_t seatName_ = 0, seatVersion_ = 0;
  std::vector<std::unique_ptr<WaylandOutput>> outputs_;
  bool alive_ = true;
};

}  // namespace qj
