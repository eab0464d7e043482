// The device a deliverable runs on: the desktop's (SDL2, the terminal, GTK) or, in a web
// build, the page's.
#pragma once

#include <memory>

#include "device/device.h"

namespace qj {

std::unique_ptr<Device> makeRealDevice();

// Runs `entry` on that device and returns its exit code (run_on_real_device.cpp).
int runOnRealDevice(int (*entry)());

}  // namespace qj
