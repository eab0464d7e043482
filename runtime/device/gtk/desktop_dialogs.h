// The dialogs role on the desktop's toolkit (GTK). GTK lives in the dialogs module, loaded
// the first time a dialog is asked for; without a display a message box's text goes to
// standard error. A dialog that is up ends (cancelled, or answered) once `closeSignalFd`
// turns readable: a close signal came, and the program is to end; -1 watches nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/dialog_device.h"

namespace qj {

// The module is looked for beside the running program, then in lib/quickjolt/ above the
// program's folder, then where this runtime was installed.
std::unique_ptr<DialogDevice> makeDesktopDialogs(int closeSignalFd = -1);

// The same, looking for the module in `folders` alone, in order. When it cannot be loaded
// the first dialog says why on standard error, with the message box's text; the chooser
// then answers as cancelled and the box returns 0.
std::unique_ptr<DialogDevice> makeDesktopDialogsFrom(std::vector<std::string> folders,
                                                     int closeSignalFd = -1);

}  // namespace qj
