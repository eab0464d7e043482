// The backend of a run without a display: the system's clock, the terminal's console and
// the desktop's dialogs (a message box's text on standard error when they cannot show);
// no window, screen or key. It can always run: it is the table's last row.
#pragma once

#include "device/backend.h"

namespace qj {

extern const BackendRow kTerminalOnlyBackend;

}  // namespace qj
