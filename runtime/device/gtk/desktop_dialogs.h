// The dialogs role on the desktop's toolkit (GTK), started the first time a dialog is
// asked for; without a display a message box's text goes to standard error. A dialog
// that is up ends (cancelled, or answered) once `closeSignalFd` turns readable: a close
// signal came, and the program is to end; -1 watches nothing.
#pragma once

#include <memory>

#include "device/dialog_device.h"

namespace qj {

std::unique_ptr<DialogDevice> makeDesktopDialogs(int closeSignalFd = -1);

}  // namespace qj
