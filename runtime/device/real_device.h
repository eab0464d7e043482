// The device a deliverable runs on: the desktop's (SDL2, the terminal, GTK) or, in a web
// build, the page's.
#pragma once

#include <memory>

#include "device/device.h"

namespace qj {

std::unique_ptr<Device> makeRealDevice();

}  // namespace qj
