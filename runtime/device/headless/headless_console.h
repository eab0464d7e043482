// The headless device's terminal and dialogs.
#pragma once

#include <memory>

#include "device/console_device.h"
#include "device/dialog_device.h"

namespace qj {

class HeadlessDevice;

class HeadlessConsole : public ConsoleDevice {
 public:
  // At a pause: the grid last presented when it differs from the last frame, else nullptr.
  virtual const ConsoleSnapshot* changedFrame() = 0;
};

std::unique_ptr<HeadlessConsole> makeHeadlessConsole(HeadlessDevice& owner, int columns, int rows);
std::unique_ptr<DialogDevice> makeHeadlessDialogs(HeadlessDevice& owner);

}  // namespace qj
