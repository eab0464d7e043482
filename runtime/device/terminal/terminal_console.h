// The console role on the terminal the program was started from (ncurses' terminfo for
// its capabilities, the view of terminal_view.h for its output).
#pragma once

#include <memory>

#include "device/console_device.h"

namespace qj {

std::unique_ptr<ConsoleDevice> makeTerminalConsole();

}  // namespace qj
