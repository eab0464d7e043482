// The Wayland backend: the display on the compositor WAYLAND_DISPLAY names (when it
// offers the desktop shell), the system's clock, the terminal's console and the
// desktop's dialogs.
#pragma once

#include "device/backend.h"

namespace qj {

extern const BackendRow kWaylandBackend;

}  // namespace qj
