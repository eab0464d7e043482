/*
 * Gives a surface its toplevel role and passes the compositor's events to the owner's two
 * callbacks. A size from the toplevel's configure is only stored; the surface's configure that
 * follows acknowledges the set and hands the size over. The listeners get `this` as their data, so
 * the object must stay at one address while it lives.
 */
#include "device/wayland/plain_toplevel.h"

#include <utility>
#include <wayland-client.h>

#include "xdg-shell-client.h"

namespace qj {

PlainToplevel::PlainToplevel(xdg_wm_base* shell, wl_surface* surface, Configured configured,
                             CloseRequested closeRequested)
    : configured_(std::move(configured)), closeRequested_(std::move(closeRequested)) {
  xdgSurface_ = xdg_wm_base_get_xdg_surface(shell, surface);
  // Static because libwayland keeps the pointer to the listener, not a copy.
  static const xdg_surface_listener surfaceListener = {.configure = &PlainToplevel::surfaceConfigure};
  xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
  toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
  // The events without interest get empty handlers, since libwayland cannot dispatch an event to a
  // null one.
  static const xdg_toplevel_listener toplevelListener = {
      .configure = &PlainToplevel::toplevelConfigure,
      .close = &PlainToplevel::toplevelClose,
      .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
      .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {}};
  xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
}

PlainToplevel::~PlainToplevel() {
  // The role object goes before its xdg_surface, as the protocol demands. The wl_surface itself is
  // not destroyed here.
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(xdgSurface_);
}

void PlainToplevel::setTitle(const char* title) { xdg_toplevel_set_title(toplevel_, title); }

void PlainToplevel::setAppId(const char* appId) { xdg_toplevel_set_app_id(toplevel_, appId); }

void PlainToplevel::setFullScreen() { xdg_toplevel_set_fullscreen(toplevel_, nullptr); }

// The toplevel's state comes first; its surface's configure ends the set.
void PlainToplevel::toplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                                      wl_array*) {
  auto* self = static_cast<PlainToplevel*>(data);
  self->pendingWidth_ = width;
  self->pendingHeight_ = height;
}

void PlainToplevel::surfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto* self = static_cast<PlainToplevel*>(data);
  // Acknowledged before the callback, so that a commit the owner makes inside it already answers
  // this configure.
  xdg_surface_ack_configure(surface, serial);
  self->configured_(self->pendingWidth_, self->pendingHeight_);
}

void PlainToplevel::toplevelClose(void* data, xdg_toplevel*) { static_cast<PlainToplevel*>(data)->closeRequested_(); }

}  // namespace qj
