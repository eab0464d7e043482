/*
 * Connects to the compositor, binds the globals it announces and holds their proxies until the
 * connection is destroyed. open() makes two round trips: in the first the registry listener binds
 * what it recognises, in the second the new outputs tell their mode and scale. From then on
 * dispatch() sends queued requests, waits on the socket and runs the listeners. It and flush()
 * report a broken connection through lost(), which clears alive_ for good, so later calls return
 * false at once.
 */
#include "device/wayland/wayland_connection.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <wayland-client.h>

#include "fractional-scale-v1-client.h"
#include "presentation-time-client.h"
#include "viewporter-client.h"
#include "xdg-shell-client.h"

namespace qj {

namespace {

// The pong must carry the ping's serial. It is only queued here and leaves with the next flush.
void ping(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }
const xdg_wm_base_listener kShellListener = {.ping = ping};

void outputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    const char*, const char*, std::int32_t) {}
void outputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
                std::int32_t refresh) {
  // An output may also announce modes it is not using; only the current one sets the size and
  // rate.
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  auto* out = static_cast<WaylandOutput*>(data);
  out->width = width;
  out->height = height;
  out->refreshMilliHz = refresh;
}
void outputDone(void*, wl_output*) {}
void outputScale(void* data, wl_output*, std::int32_t factor) {
  // Kept at 1 or more because desktop() divides the mode's size by it.
  static_cast<WaylandOutput*>(data)->scale = std::max(factor, 1);
}
// libwayland aborts on an event whose handler is null, so even the ignored events have an empty
// one.
const wl_output_listener kOutputListener = {
    .geometry = outputGeometry,
    .mode = outputMode,
    .done = outputDone,
    .scale = outputScale,
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {}};


}  // namespace

void WaylandConnection::global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                               std::uint32_t version) {
  auto* self = static_cast<WaylandConnection*>(data);
  const std::string_view which = interface;
  if (which == wl_compositor_interface.name) {
    // Binding above the announced version is a protocol error: an offer of 6 binds 4, an offer of
    // 3 binds 3. commit() reads the result to choose between buffer and surface damage.
    self->compositorVersion_ = std::min<std::uint32_t>(version, 4);
    self->compositor_ = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, self->compositorVersion_));
  } else if (which == wl_shm_interface.name) {
    self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (which == xdg_wm_base_interface.name) {
    self->shell_ = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(self->shell_, &kShellListener, nullptr);
  } else if (which == wp_presentation_interface.name) {
    self->presentation_ = static_cast<wp_presentation*>(wl_registry_bind(registry, name, &wp_presentation_interface, 1));
    // Static, since libwayland keeps the pointer to the listener and does not copy it.
    static const wp_presentation_listener listener = {.clock_id = [](void* data, wp_presentation*, std::uint32_t id) {
      static_cast<WaylandConnection*>(data)->presentationClock_ = static_cast<int>(id);
    }};
    wp_presentation_add_listener(self->presentation_, &listener, self);
  } else if (which == wp_viewporter_interface.name) {
    self->viewporter_ = static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
  } else if (which == wp_fractional_scale_manager_v1_interface.name) {
    self->fractionalScale_ = static_cast<wp_fractional_scale_manager_v1*>(
        wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
  } else if (which == wl_seat_interface.name && !self->seatName_) {
    // The first seat wins and is only noted here. Bound now, it would send its capabilities during
    // open()'s second round trip, with no listener yet to hear them.
    self->seatName_ = name;
    self->seatVersion_ = std::min<std::uint32_t>(version, 5);
  } else if (which == wl_output_interface.name) {
    // On the heap, because the listener keeps this address while outputs_ may grow and move its
    // elements.
    auto out = std::make_unique<WaylandOutput>();
    out->name = name;
    out->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface,
                                                           std::min<std::uint32_t>(version, 2)));
    wl_output_add_listener(out->output, &kOutputListener, out.get());
    self->outputs_.push_back(std::move(out));
  }
}

void WaylandConnection::globalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<WaylandConnection*>(data);
  std::erase_if(self->outputs_, [&](const std::unique_ptr<WaylandOutput>& out) {
    if (out->name != name) return false;
    // The proxy goes before its WaylandOutput is freed, so no later event can reach the freed
    // object. Removed globals that are not outputs match nothing here.
    wl_output_destroy(out->output);
    return true;
  });
}

std::unique_ptr<WaylandConnection> WaylandConnection::open() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  // Checked first because the library would fall back to a default socket name when the variable
  // is unset.
  if (!name || !*name) return nullptr;
  // Without a runtime directory only an absolute socket can be found (and the library
  // would complain on standard error).
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  if ((!runtimeDir || !*runtimeDir) && name[0] != '/') return nullptr;
  std::unique_ptr<WaylandConnection> c(new WaylandConnection());
  c->display_ = wl_display_connect(nullptr);
  if (!c->display_) return nullptr;
  static const wl_registry_listener listener = {.global = &WaylandConnection::global,
                                                .global_remove = &WaylandConnection::globalRemove};
  c->registry_ = wl_display_get_registry(c->display_);
  wl_registry_add_listener(c->registry_, &listener, c.get());
  // The globals, then the outputs' first descriptions.
  if (wl_display_roundtrip(c->display_) < 0 || wl_display_roundtrip(c->display_) < 0) return nullptr;
  // The other globals may stay null. An early return destroys the half-made connection, whose
  // destructor skips what was never bound.
  if (!c->compositor_ || !c->shm_ || !c->shell_) return nullptr;
  return c;
}

WaylandConnection::~WaylandConnection() {
  if (!display_) return;
  for (auto& out : outputs_) wl_output_destroy(out->output);
  if (seat_) wl_seat_destroy(seat_);
  if (shell_) xdg_wm_base_destroy(shell_);
  if (presentation_) wp_presentation_destroy(presentation_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (fractionalScale_) wp_fractional_scale_manager_v1_destroy(fractionalScale_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  // Sends the destroy requests queued above; pointless on a broken socket. The proxies must be
  // gone before the disconnect.
  if (alive_) wl_display_flush(display_);
  wl_display_disconnect(display_);
}

// Returns nullptr without a seat. The caller must add its listener before the next dispatch, or
// the first events are dropped.
wl_seat* WaylandConnection::seat() {
  if (!seat_ && seatName_)
    seat_ = static_cast<wl_seat*>(wl_registry_bind(registry_, seatName_, &wl_seat_interface, seatVersion_));
  return seat_;
}

void WaylandConnection::lost() {
  if (!alive_) return;
  alive_ = false;
  std::fprintf(stderr, "quickjolt: the Wayland compositor has gone\n");
}

bool WaylandConnection::flush() {
  if (!alive_) return false;
  // A full socket (EAGAIN) clears as the compositor reads: only a broken one is the end.
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) lost();
  return alive_;
}

// True means the connection stands, not that an event came: a timeout returns true as well.
bool WaylandConnection::dispatch(std::int64_t timeoutMicros) {
  if (!alive_) return false;
  // prepare_read refuses while events are still queued, so those are handled first. Once it
  // succeeds, each path must either read or cancel.
  while (wl_display_prepare_read(display_) != 0)
    if (wl_display_dispatch_pending(display_) < 0) {
      lost();
      return false;
    }
  // Requests go out before the sleep; otherwise the compositor could not answer what it has not
  // received.
  if (!flush()) {
    wl_display_cancel_read(display_);
    return false;
  }
  pollfd fd{wl_display_get_fd(display_), POLLIN, 0};
  // 1,500,000 µs becomes 1 s and 500,000,000 ns. A negative timeout never uses this value, as
  // ppoll gets a null pointer instead.
  const timespec timeout{static_cast<time_t>(timeoutMicros / 1000000), static_cast<long>(timeoutMicros % 1000000) * 1000};
  int ready;
  do ready = ppoll(&fd, 1, timeoutMicros < 0 ? nullptr : &timeout, nullptr);
  while (ready < 0 && errno == EINTR);
  // A hang-up or error also goes to the read, which fails and so marks the connection lost.
  if (ready > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR))) {
    if (wl_display_read_events(display_) < 0) {
      lost();
      return false;
    }
  } else {
    wl_display_cancel_read(display_);
  }
  // Reading only queues the events; the listeners run here.
  if (wl_display_dispatch_pending(display_) < 0 || wl_display_get_error(display_) != 0) {
    lost();
    return false;
  }
  return true;
}

}  // namespace qj
