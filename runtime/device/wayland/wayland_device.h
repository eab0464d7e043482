// The Wayland device: windows and full screens as xdg-shell toplevels showing our finished
// pixels from shared memory, paced by the compositor's frame callbacks, the seat's keys
// and pointer, the terminal and the desktop's dialogs.
#pragma once

#include <memory>

#include "device/device.h"

namespace qj {

// True when WAYLAND_DISPLAY names a compositor that answers and offers the desktop shell.
bool waylandDisplayUsable();

// The device on that compositor; nullptr when there is none.
std::unique_ptr<Device> makeWaylandDevice();

}  // namespace qj
