// The dialogs role on the desktop's toolkit (GTK), started the first time a dialog is
// asked for; without a display a message box's text goes to standard error.
#pragma once

#include <memory>

#include "device/dialog_device.h"

namespace qj {

std::unique_ptr<DialogDevice> makeDesktopDialogs();

}  // namespace qj
