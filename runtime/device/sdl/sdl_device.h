// The real device: SDL2 windows that show our finished pixels, the system clock, the
// real keyboard and mouse, the terminal and the desktop's dialogs.
#pragma once

#include <memory>

#include "device/device.h"

namespace qj {

std::unique_ptr<Device> makeRealDevice();

}  // namespace qj
