// The portal module: the desktop portal's screenshot in a shared object of its own, so that
// only a process that reads the desktop under Wayland maps GIO and GLib.
#pragma once

namespace qj {

inline constexpr char kPortalModuleFile[] = "libquickjolt-portal.so";
inline constexpr char kPortalModuleEntry[] = "qj_portal_screenshot_rgb";

}  // namespace qj

// The module's one entry point, looked up by name: the rectangle (x, y, width, height) of a
// screenshot taken now into `rgb` (width x height x 3 bytes, rows of red, green, blue);
// false when none could be had or the rectangle lies outside it.
extern "C" __attribute__((visibility("default"))) bool qj_portal_screenshot_rgb(int x, int y, int width,
                                                                             int height, unsigned char* rgb);
