// A surface's toplevel straight from the desktop shell (xdg-shell), with no frame around
// it: full screens show none, so they need neither the frames' library nor the drawing
// libraries it loads. The compositor's configures and its close request come to the
// owner's callbacks.
#pragma once

#include <cstdint>
#include <functional>

struct wl_array;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;

namespace qj {

class PlainToplevel {
 public:
  // Called once the compositor's configure is acknowledged, with the size it gives
  // (0 where it leaves the size to us).
  using Configured = std::function<void(int width, int height)>;
  using CloseRequested = std::function<void()>;

  // The toplevel's role for the surface; nothing shows until the owner's first commit.
  PlainToplevel(xdg_wm_base* shell, wl_surface* surface, Configured configured, CloseRequested closeRequested);
  PlainToplevel(const PlainToplevel&) = delete;
  PlainToplevel& operator=(const PlainToplevel&) = delete;
  ~PlainToplevel();

  void setTitle(const char* title);
  void setAppId(const char* appId);
  // On the output the compositor picks.
  void setFullScreen();

 private:
  static void surfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void toplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*);
  static void toplevelClose(void* data, xdg_toplevel*);

  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  Configured configured_;
  CloseRequested closeRequested_;
  int pendingWidth_ = 0, pendingHeight_ = 0;  // the toplevel's configure, until its surface's
};

}  // namespace qj
