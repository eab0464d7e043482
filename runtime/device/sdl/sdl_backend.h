// The SDL2 backend: SDL's windows on X11 (or SDL's own Wayland driver), the system's
// clock, the terminal's console and the desktop's dialogs.
#pragma once

#include "device/backend.h"

namespace qj {

extern const BackendRow kSdlBackend;

}  // namespace qj
